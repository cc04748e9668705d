/*
 * Builds the on-screen sheet of one declaration and the small dialog that edits a line of its
 * section F. The sheet keeps a pointer to the caller's line lists: pokaz() fills the grids and
 * sums from them, while edytujF() and Button_delClick() write section F changes back, redraw with
 * pokazF() and then emit zmienionoF(). The dialog is used in a fixed order: ustaw(), exec(), a
 * look at retval, then czytaj(). Its flag m_zamykam ties the closing paths to the number check, so
 * that no warning pops up while the dialog is being left.
 */
#include "tform_vue.h"

#include <stan_pol.h>
#include <tdm.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vimo::vatue {

namespace {

// The signature fields are numbered 13 to 16 in version 3 and 9 to 12 otherwise. Both lists keep
// the same order of fields.
QStringList podpisyWersji(int wersja)
{
    if (wersja == 3)
        return {QStringLiteral("13. Imię"), QStringLiteral("14. Nazwisko"), QStringLiteral("15. Telefon"),
                QStringLiteral("16. Data wypełnienia")};
    return {QStringLiteral("9. Imię"), QStringLiteral("10. Nazwisko"), QStringLiteral("11. Telefon"),
            QStringLiteral("12. Data wypełnienia")};
}

// The grid starts without headers, because pokazSekcje() and pokazF() set the columns anew at each
// refresh, depending on whether a correction is shown. The page passed in must already have a
// layout.
QTableWidget *siatka(QWidget *strona, const char *nazwa)
{
    QTableWidget *g = deklaracje::siatkaWierszy(strona, nazwa, {});
    strona->layout()->addWidget(g);
    return g;
}

// Grid cells and the sums below them both go through this function, so they show alike, without
// decimal places.
QString kwota(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0"), deklaracje::naZlote(m));
}

} // namespace

// The line lists stay owned by the caller and must outlive the sheet, since section F edits are
// written straight through the stored pointer.
TForm_VUE::TForm_VUE(QWidget *rodzic, int wersja, int rok, PozycjeVue *pozycje)
    : ArkuszDeklaracji(rodzic, "vat_ue_l", podpisyWersji(wersja)), m_wersja(wersja), m_rok(rok), m_p(pozycje)
{
    setObjectName(QStringLiteral("TForm_VUE_%1").arg(wersja));
    Grid_c = siatka(dodajStrone(1, QStringLiteral("C. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH DOSTAWACH TOWARÓW")), "Grid_c");
    grid_d = siatka(dodajStrone(2, QStringLiteral("D. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYCH NABYCIACH TOWARÓW")), "grid_d");
    Grid_e = siatka(dodajStrone(3, QStringLiteral("E. INFORMACJA O WEWNĄTRZWSPÓLNOTOWYM ŚWIADCZENIU USŁUG")), "Grid_e");
    // Below version 5 grid_f and its three buttons stay null, which is why pokazF(), edytujF() and
    // Button_delClick() test grid_f before doing anything.
    if (wersja > 4) {
        QWidget *s = dodajStrone(4, QStringLiteral("F. INFORMACJA O PRZEMIESZCZENIACH TOWARÓW W PROCEDURZE MAGAZYNU "
                                                   "TYPU CALL-OFF STOCK\n   NA TERYTORIUM PAŃSTWA CZŁONKOWSKIEGO "
                                                   "INNE NIŻ TERYTORIUM KRAJU"));
        grid_f = siatka(s, "grid_f");
        auto *lb = new QHBoxLayout;
        auto przycisk = [&](const char *nazwa, const QString &tekst, int tag) {
            auto *b = new QPushButton(tekst, s);
            b->setObjectName(QString::fromLatin1(nazwa));
            b->setProperty("tag", tag);
            lb->addWidget(b);
            return b;
        };
        Button_F3 = przycisk("Button_F3", QStringLiteral("Dopisz [F3]"), 3);
        Button_F4 = przycisk("Button_F4", QStringLiteral("Modyfikuj [F4]"), 4);
        Button_del = przycisk("Button_del", QStringLiteral("Usuń [Del]"), 5);
        lb->addStretch(1);
        // The cast is unchecked: it relies on dodajStrone() giving the page a vertical box layout.
        // The buttons land under the grid because siatka() has added that first.
        static_cast<QVBoxLayout *>(s->layout())->addLayout(lb);
        connect(Button_F3, &QPushButton::clicked, this, &TForm_VUE::Button_F3Click);
        connect(Button_F4, &QPushButton::clicked, this, &TForm_VUE::Button_F4Click);
        connect(Button_del, &QPushButton::clicked, this, &TForm_VUE::Button_delClick);
    }
    auto *sumy = new QHBoxLayout;
    // The label pointer is taken by reference, so the new label is stored in the member that
    // pokaz() later writes to.
    auto suma = [&](QLabel *&l, const char *nazwa, const QString &podpis) {
        sumy->addWidget(new QLabel(podpis, Panel_dolny));
        l = new QLabel(Panel_dolny);
        l->setObjectName(QString::fromLatin1(nazwa));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sumy->addWidget(l);
    };
    suma(Label_C, "Label_C", QStringLiteral("C:"));
    suma(Label_D, "Label_D", QStringLiteral("D:"));
    suma(Label_E, "Label_E", QStringLiteral("E:"));
    // The three attachment counters exist in version 3 alone; pokaz() repeats the same test before
    // it touches them. The tuples hold addresses of the members, so that the loop can fill them
    // in.
    if (wersja == 3) {
        for (auto [l, nazwa, tekst] : {std::tuple{&Label_zal_a, "Label_zal_a", "VAT-UE/A: 0"},
                                       std::tuple{&Label_zal_b, "Label_zal_b", "VAT-UE/B: 0"},
                                       std::tuple{&Label_zal_c, "Label_zal_c", "VAT-UE/C: 0"}}) {
            *l = new QLabel(QString::fromUtf8(tekst), Panel_dolny);
            (*l)->setObjectName(QString::fromLatin1(nazwa));
            sumy->addWidget(*l);
        }
    }
    // The sums share one row across eight columns of the bottom panel, whose layout has to be a
    // grid for this cast to hold.
    static_cast<QGridLayout *>(Panel_dolny->layout())->addLayout(sumy, 2, 0, 1, 8);
}

QWidget *TForm_VUE::pierwszy() const
{
    return Grid_c;
}

// Rebuilds one of the grids C, D or E from scratch. A correction doubles the columns after the row
// number: C and D go from 5 to 9, and E, which has no flag column, from 4 to 7.
void TForm_VUE::pokazSekcje(QTableWidget *g, char s, bool korekta)
{
    const bool zFlaga = s != 'E';
    QStringList naglowki{QStringLiteral("Lp."), QStringLiteral("Kod kraju"), QStringLiteral("NIP"),
                         QStringLiteral("Kwota transakcji")};
    if (zFlaga)
        naglowki << QStringLiteral("Tr.3str.");
    if (korekta) {
        naglowki << QStringLiteral("Kod kraju (było)") << QStringLiteral("NIP (było)")
                 << QStringLiteral("Kwota transakcji (było)");
        if (zFlaga)
            naglowki << QStringLiteral("Tr.3str. (było)");
    }
    g->clear();
    g->setColumnCount(int(naglowki.size()));
    g->setHorizontalHeaderLabels(naglowki);
    // Lines are filtered first so that the row count is known before filling. The row number
    // counts the shown lines: if the second of three is hidden, the other two are numbered 1 and
    // 2.
    std::vector<const PozycjaUe *> widoczne;
    for (const PozycjaUe &l : m_p->sekcja(s))
        if (widoczna(s, l))
            widoczne.push_back(&l);
    g->setRowCount(int(widoczne.size()));
    for (int r = 0; r < int(widoczne.size()); ++r) {
        const PozycjaUe &l = *widoczne[size_t(r)];
        QStringList t{QString::number(r + 1)};
        // Appends the cells of one half in the order of the headers; the flag cell must appear
        // under the same condition as its header, or the later columns would shift. An amount is
        // left blank when the number is empty and the value is zero, so an absent half does not
        // read as a real zero.
        auto polowa = [&](const QString &nip, Money w, QChar tr) {
            const rnip n = Tdm::rozbijnip(nip, m_rok);
            t << n.kraj << n.cyfry << (nip.isEmpty() && w.isZero() ? QString() : kwota(w));
            if (zFlaga)
                t << QString(tr);
        };
        polowa(l.nip, l.wartosc, l.tr3s);
        if (korekta)
            polowa(l.nip_bylo, l.wartosc_bylo, l.tr3s_bylo);
        for (int c = 0; c < t.size(); ++c) {
            auto *it = new QTableWidgetItem(t[c]);
            // The prefix matches the amount headers of both halves, so the alignment does not
            // depend on column positions, which differ between sections.
            if (naglowki[c].startsWith(QLatin1String("Kwota")))
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, it);
        }
    }
    g->resizeColumnsToContents();
}

// Unlike the other sections, F shows its whole list without a filter. Row r of the grid is
// therefore element r of the list, and edytujF() and Button_delClick() depend on that when they
// use the current row as an index.
void TForm_VUE::pokazF()
{
    if (!grid_f)
        return;
    QStringList naglowki{QStringLiteral("Lp."), QStringLiteral("NIP kontr."), QStringLiteral("NIP kontr.zast."),
                         QStringLiteral("Powr.")};
    if (tokorekta)
        naglowki << QStringLiteral("NIP kontr. (było)") << QStringLiteral("NIP kontr.zast. (było)")
                 << QStringLiteral("Powr. (było)");
    // The selected row is read before the grid is cleared, to be restored at the end.
    const int wiersz = grid_f->currentRow();
    grid_f->clear();
    grid_f->setColumnCount(int(naglowki.size()));
    grid_f->setHorizontalHeaderLabels(naglowki);
    grid_f->setRowCount(int(m_p->f.size()));
    for (int r = 0; r < int(m_p->f.size()); ++r) {
        const PozycjaUe &l = m_p->f[size_t(r)];
        QStringList t{QString::number(r + 1), l.nip, l.nip2, l.powrotne == u'T' ? QStringLiteral("T") : QString()};
        if (tokorekta)
            t << l.nip_bylo << l.nip2_bylo << (l.powrotne_bylo == u'T' ? QStringLiteral("T") : QString());
        for (int c = 0; c < t.size(); ++c)
            grid_f->setItem(r, c, new QTableWidgetItem(t[c]));
    }
    grid_f->resizeColumnsToContents();
    // The old row may no longer exist. After the last of three lines is deleted, row 2 is clamped
    // to 1; with nothing selected, -1 becomes 0. The empty list is kept out because the upper
    // bound would be -1, below the lower one.
    if (!m_p->f.empty())
        grid_f->setCurrentCell(std::clamp(wiersz, 0, int(m_p->f.size()) - 1), 0);
}

void TForm_VUE::pokaz(bool korekta, const Zalaczniki &zal)
{
    // Must be stored before pokazF() runs, which picks its columns by it. Later edits also read
    // it, both for redrawing and for opening the line dialog.
    tokorekta = korekta;
    pokazSekcje(Grid_c, 'C', korekta);
    pokazSekcje(grid_d, 'D', korekta);
    pokazSekcje(Grid_e, 'E', korekta);
    pokazF();
    Label_C->setText(kwota(sumaSekcji(*m_p, 'C')));
    Label_D->setText(kwota(sumaSekcji(*m_p, 'D')));
    Label_E->setText(kwota(sumaSekcji(*m_p, 'E')));
    if (m_wersja == 3) {
        const std::pair<QLabel *, std::pair<const char *, int>> liczniki[] = {
            {Label_zal_a, {"VAT-UE/A:", zal.a}}, {Label_zal_b, {"VAT-UE/B:", zal.b}}, {Label_zal_c, {"VAT-UE/C:", zal.c}}};
        for (const auto &[l, t] : liczniki) {
            // The attachment counters are hidden for a correction. The number is padded to four
            // characters, so 2 gets three blanks in front.
            l->setVisible(!korekta);
            l->setText(QString::fromLatin1(t.first) + QString::number(t.second).rightJustified(4, u' '));
        }
    }
    PC->setCurrentIndex(1);
}

// Adds a line or changes the selected one, working on a copy, so a cancelled dialog leaves the
// list as it was.
void TForm_VUE::edytujF(bool dopisz)
{
    if (!grid_f)
        return;
    const int r = grid_f->currentRow();
    // Changing needs an existing row; with none selected currentRow() is -1. Adding ignores the
    // selection, so it also works on an empty list.
    if (!dopisz && (r < 0 || r >= int(m_p->f.size())))
        return;
    TForm_UE_F f(this, tokorekta, m_rok);
    f.dopisz = dopisz;
    PozycjaUe l;
    // A changed line starts from the stored one, so fields the dialog does not handle are carried
    // over. A new line starts from the defaults.
    if (!dopisz)
        l = m_p->f[size_t(r)];
    f.ustaw(l);
    f.exec();
    // The dialog still exists after exec() returns, so its fields can be read here. The status is
    // worked out after czytaj(), because it has to reflect the new values.
    if (f.retval) {
        f.czytaj(l);
        l.stat_poz = statusLiniiF(l);
        l.old_id = 0;
        if (dopisz) {
            m_p->f.push_back(l);
            pokazF();
            // pokazF() restores the previous row, so the added line has to be selected afterwards.
            grid_f->setCurrentCell(int(m_p->f.size()) - 1, 0);
        } else {
            m_p->f[size_t(r)] = l;
            pokazF();
        }
        // Sent after the list and the grid agree, so a receiver finds the change already in both.
        emit zmienionoF();
    }
    grid_f->setFocus();
}

void TForm_VUE::Button_delClick()
{
    if (!grid_f)
        return;
    const int r = grid_f->currentRow();
    // The range is tested before the question, so nothing is asked when no line is selected.
    if (r >= 0 && r < int(m_p->f.size())
        && dm().taknie(QStringLiteral("Potwierdź"), QStringLiteral("Skasować pozycję?"), 2, u'!')) {
        m_p->f.erase(m_p->f.begin() + r);
        pokazF();
        emit zmienionoF();
    }
    grid_f->setFocus();
}

// ---- the line editor ----

TForm_UE_F::TForm_UE_F(QWidget *rodzic, bool kor, int rok) : QDialog(rodzic), korekta(kor), m_rok(rok)
{
    setObjectName(QStringLiteral("TForm_UE_F"));
    setWindowTitle(QStringLiteral("VAT-UE_F"));
    // Naming the window hints explicitly leaves a title bar without the usual close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("JEST"), this), 0, 1);
    Label_bylo = new QLabel(QStringLiteral("BYŁO"), this);
    g->addWidget(Label_bylo, 0, 2);
    auto edit = [&](const char *nazwa) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        // The limit also applies to text set by ustaw(), not just to typing.
        e->setMaxLength(15);
        return e;
    };
    // Creation order is also the tab order, which Enter follows through focusNextChild(). The
    // disabled fields of the before half are skipped on the way.
    Edit_NIP1 = edit("Edit_NIP1");
    Edit_NIP2 = edit("Edit_NIP2");
    Edit_NIP1_bylo = edit("Edit_NIP1_bylo");
    Edit_NIP2_bylo = edit("Edit_NIP2_bylo");
    CB_powrotne = new QCheckBox(QStringLiteral("Powrotne przemieszczenie"), this);
    CB_powrotne->setObjectName(QStringLiteral("CB_powrotne"));
    CB_powrotne_bylo = new QCheckBox(QStringLiteral("Powrotne przemieszczenie"), this);
    CB_powrotne_bylo->setObjectName(QStringLiteral("CB_powrotne_bylo"));
    g->addWidget(new QLabel(QStringLiteral("Numer identyfikacyjny \nVAT kontrahenta"), this), 1, 0);
    g->addWidget(Edit_NIP1, 1, 1);
    g->addWidget(Edit_NIP1_bylo, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Numer identyfikacyjny \nVAT kontrahenta zastąpionego"), this), 2, 0);
    g->addWidget(Edit_NIP2, 2, 1);
    g->addWidget(Edit_NIP2_bylo, 2, 2);
    g->addWidget(CB_powrotne, 3, 1);
    g->addWidget(CB_powrotne_bylo, 3, 2);
    // the before half is what was filed: it cannot be typed
    for (QWidget *w : {static_cast<QWidget *>(Edit_NIP1_bylo), static_cast<QWidget *>(Edit_NIP2_bylo),
                       static_cast<QWidget *>(CB_powrotne_bylo)})
        w->setEnabled(false);
    // Without a correction the before half is hidden but still filled, so czytaj() can hand its
    // values back.
    for (QWidget *w : {static_cast<QWidget *>(Label_bylo), static_cast<QWidget *>(Edit_NIP1_bylo), static_cast<QWidget *>(Edit_NIP2_bylo),
                       static_cast<QWidget *>(CB_powrotne_bylo)})
        w->setVisible(korekta);
    Button_OK = new QPushButton(QStringLiteral("Akceptuj [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    // An auto-default button would react to Enter, which in this dialog moves to the next field.
    Button_OK->setAutoDefault(false);
    Button_esc->setAutoDefault(false);
    g->addWidget(Button_OK, 4, 1);
    g->addWidget(Button_esc, 4, 2);
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        retval = true;
        // Set before accept(), because closeEvent() turns a close away while this is false and
        // because the focus lost on hiding would start the number check.
        m_zamykam = true;
        accept();
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        // no warning while the question is in front; back with what was
        // typed, the line is checked again as it is left
        const bool zamykal = m_zamykam;
        m_zamykam = true;
        // A false result means the dialog must not be rejected here: either it stays open, or the
        // callback has clicked OK and retval is already true. Going on would overwrite that with
        // false.
        if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OK->click(); })) {
            // Restored just when the dialog is still open. After a mouse click the old value is
            // false, so checking resumes; after Esc it is true, and keyPressEvent() clears it
            // itself.
            if (isVisible())
                m_zamykam = zamykal;
            return;
        }
        retval = false;
        reject();
    });
    connect(Edit_NIP2, &QLineEdit::textChanged, this, [this](const QString &t) {
        // a return movement has no replaced contractor
        if (!t.isEmpty())
            CB_powrotne->setChecked(false);
        // Emptying the field makes the box available again but does not bring back a tick that was
        // removed.
        CB_powrotne->setEnabled(t.isEmpty());
    });
    for (QWidget *w : {static_cast<QWidget *>(Edit_NIP1), static_cast<QWidget *>(Edit_NIP2),
                       static_cast<QWidget *>(CB_powrotne)})
        w->installEventFilter(this);
}

// Has to run before exec(), since it also records the state that Esc compares with.
void TForm_UE_F::ustaw(const PozycjaUe &l)
{
    Edit_NIP1->setText(l.nip.trimmed());
    Edit_NIP2->setText(l.nip2.trimmed());
    // Comes after Edit_NIP2, whose change handler may clear the box; in the reverse order a stored
    // tick could be lost while loading.
    CB_powrotne->setChecked(l.powrotne == u'T');
    Edit_NIP1_bylo->setText(l.nip_bylo.trimmed());
    Edit_NIP2_bylo->setText(l.nip2_bylo.trimmed());
    CB_powrotne_bylo->setChecked(l.powrotne_bylo == u'T');
    // Taken last, when all the fields hold the line's values; taken earlier, Esc would see the
    // loading itself as a change.
    m_naWejsciu = dialogi::stanPol(this);
}

// Overwrites just the six edited fields. A box that is not ticked is written as '-', whatever
// other character the line held before.
void TForm_UE_F::czytaj(PozycjaUe &l) const
{
    l.nip = Edit_NIP1->text();
    l.nip2 = Edit_NIP2->text();
    l.powrotne = CB_powrotne->isChecked() ? u'T' : u'-';
    l.nip_bylo = Edit_NIP1_bylo->text();
    l.nip2_bylo = Edit_NIP2_bylo->text();
    l.powrotne_bylo = CB_powrotne_bylo->isChecked() ? u'T' : u'-';
}

// Gives a warning but neither changes the text nor keeps the focus in the field.
void TForm_UE_F::sprawdzNip(QLineEdit *e, QLineEdit *drugi)
{
    if (m_zamykam)
        return;
    const bool pierwszy = e == Edit_NIP1;
    // An empty second number is not checked. An empty first number is checked except in a
    // correction.
    if (e->text().trimmed().isEmpty() && (!pierwszy || korekta))
        return;
    const UwagaNipu u = uwagaNipuF(e->text(), drugi->text(), m_rok);
    if (!u.linia1.isEmpty())
        dm().pokaz_info(this, QStringLiteral("UWAGA"), u.linia1, u.linia2, clYellow, clBlack);
}

// Watches the three input fields. Losing focus starts the check, with the other number passed
// along, and the event still goes on to its normal handling.
bool TForm_UE_F::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusOut && !m_zamykam) {
        if (o == Edit_NIP1)
            sprawdzNip(Edit_NIP1, Edit_NIP2);
        else if (o == Edit_NIP2)
            sprawdzNip(Edit_NIP2, Edit_NIP1);
    }
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            focusNextChild();
            // Swallowed here, so that Enter does not travel on to the dialog.
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TForm_UE_F::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        // no warning on the way out, nor while it asks about a change
        m_zamykam = true;
        Button_esc->click();
        // Still visible means the user has gone back to editing, so the checks are switched on
        // again.
        if (isVisible())
            m_zamykam = false;
        // The base class would answer Esc with its own reject() and skip the question about
        // changes.
        return;
    }
    if (e->key() == Qt::Key_PageDown) {
        m_zamykam = true;
        Button_OK->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The buttons and their keys set m_zamykam before closing; a close request from the window system
// finds it false and is ignored.
void TForm_UE_F::closeEvent(QCloseEvent *e)
{
    // only its two buttons close it
    if (!m_zamykam)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

} // namespace vimo::vatue
