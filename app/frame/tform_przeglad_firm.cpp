/*
 * Carries two commands that look across firms and the three modal windows they use.
 * Statusdeklaracji1Click takes the firms from the chooser or from the active firm in dm(); one
 * firm opens TForm_dekl_info, several open TForm_lista_firm_info. Liczbaksigowa1Click goes through
 * the chooser, counts each ticked firm for the global period okres and shows the same kind of
 * list. The windows live on the stack, so a command reads the chooser's result after exec()
 * returns and before the window goes out of scope.
 */
#include "tform_przeglad_firm.h"

#include "tdm.h"

#include <kolory.h>
#include <tform_taknie.h>

#include <QApplication>

#include <algorithm>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vimo {

namespace {

// Plain text is forced because a QLabel otherwise detects rich text by itself, and a firm name
// with markup characters in it would not show as it was entered.
QLabel *napis(const QString &t, QWidget *rodzic)
{
    auto *l = new QLabel(t, rodzic);
    l->setTextFormat(Qt::PlainText);
    return l;
}

void uwaga(const QString &tekst, TColor kolor = clYellow)
{
    dm().pokaz_info(nullptr, QStringLiteral("UWAGA"), tekst, QString(), kolor, clBlack);
}

// All three bytes are equal, so the grey is the same whichever way round a TColor holds red and
// blue.
constexpr TColor kSzary = 0xC0C0C0;

// The chosen firms, or nullopt when the chooser was cancelled.
std::optional<std::vector<rident_frm>> wybierz_firmy(QWidget *owner)
{
    // Without a connection the list stays empty and the chooser still opens; OK then returns an
    // empty vector, which the callers answer with their own notice.
    std::vector<rident_frm> lista;
    try {
        if (dm().FBCONNm)
            lista = firmy_do_wyboru(*dm().FBCONNm);
    } catch (const std::exception &e) {
        // A failed read is reported here and then returned like a cancel, so the callers end
        // without a second message.
        dm().pokaz_info(nullptr, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"),
                        u'[' + QString::fromUtf8(e.what()) + u']', clRed, clBlack);
        return std::nullopt;
    }
    TForm_firmy_wybor f(owner, std::move(lista));
    f.exec();
    // The test is for 1 and not for 0: a window closed without either button still has ico at -1
    // and must count as cancelled too.
    if (f.ico != 1)
        return std::nullopt;
    return f.ident_frm;
}

} // namespace

TForm_firmy_wybor::TForm_firmy_wybor(QWidget *owner, std::vector<rident_frm> lista_firm)
    : VDialog(owner)
    , m_lista(std::move(lista_firm))
{
    setObjectName(QStringLiteral("Form_firmy_wybor"));
    setWindowTitle(QStringLiteral("Wybór firm"));
    auto *l = new QVBoxLayout(this);
    l->addWidget(napis(QStringLiteral("Zaznacz firmy [Spacja]"), this));
    CheckListBox = new QListWidget(this);
    CheckListBox->setObjectName(QStringLiteral("CheckListBox"));
    // Row i of the list stands for m_lista[i], and the OK handler relies on it. Sorting or
    // filtering the rows would make it return other firms than those ticked.
    for (const rident_frm &f : m_lista) {
        auto *it = new QListWidgetItem(QStringLiteral("[%1] ").arg(f.id) + f.logo + QStringLiteral("  ") + f.nip, CheckListBox);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        // Qt draws no box for an item that has no check state, so unticked has to be set
        // explicitly.
        it->setCheckState(Qt::Unchecked);
    }
    // Space acts on the current row, so the first one is made current to let the keyboard work at
    // once.
    if (CheckListBox->count() > 0)
        CheckListBox->setCurrentRow(0);
    l->addWidget(CheckListBox);
    Button_OK = przycisk(QStringLiteral("OK [PgDn]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    auto *p = new QHBoxLayout;
    p->addStretch();
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);
    setMinimumSize(420, 320);
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        // The result is gathered before zamknij, since the caller reads it as soon as exec()
        // returns. With rows 0 and 2 ticked, ident_frm holds m_lista[0] and m_lista[2].
        ident_frm.clear();
        for (int i = 0; i < CheckListBox->count(); ++i)
            if (CheckListBox->item(i)->checkState() == Qt::Checked)
                ident_frm.push_back(m_lista[size_t(i)]);
        ico = 1;
        zamknij(QDialog::Accepted);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        ico = 0;
        zamknij(QDialog::Rejected);
    });
}

// Esc and PgDn press the buttons instead of closing directly, so ico and ident_frm are set in one
// place for keyboard and mouse alike.
bool TForm_firmy_wybor::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    case Qt::Key_PageDown:
        return nacisnij(Button_OK);
    case Qt::Key_Space:
        if (QListWidgetItem *it = CheckListBox->currentItem()) {
            // A Qt list also toggles a checkable row on Space by itself; true reports the key as
            // used, because a second toggle would put the box back as it was.
            it->setCheckState(it->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return true;
        }
        return false;
    default:
        return false;
    }
}

// Shows one firm for the period o. All four rows are built whatever the period, and those that do
// not apply are then hidden, so the label arrays hold no null pointers.
TForm_dekl_info::TForm_dekl_info(QWidget *owner, const rident_frm &firma, rokres o)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_dekl_info"));
    setWindowTitle(QStringLiteral("Informacja o deklaracjach."));
    auto *l = new QVBoxLayout(this);
    Label_id = napis(QStringLiteral("ID: ") + QString::number(firma.id), this);
    Label_nazwa = napis(QStringLiteral("Nazwa: ") + firma.logo, this);
    Label_nip = napis(QStringLiteral("NIP: ") + firma.nip, this);
    l->addWidget(Label_id);
    l->addWidget(Label_nazwa);
    l->addWidget(Label_nip);
    auto *g = new QGridLayout;
    // True from October 2020: 9/2020 fails the month test, 10/2020 passes it, and 1/2021 passes on
    // the year alone. So 12/2019 shows all four rows, 5/2020 hides VAT-27, and 10/2020 leaves the
    // renamed first row and VAT-UE.
    const bool vdek = o.rok > 2020 || (o.rok == 2020 && o.mc > 9);
    const QString typy[4] = {vdek ? QStringLiteral("VAT-7/JPK_VDEK") : QStringLiteral("VAT-7"), QStringLiteral("VAT-UE"),
                             QStringLiteral("VAT-27"), QStringLiteral("JPK")};
    // The index is both the grid row and the place in typy; the hiding below picks rows 2 and 3 by
    // number, so a change of order has to be made there too.
    for (int i = 0; i < 4; ++i) {
        Label_typ[i] = napis(typy[i], this);
        // The declarations and JPK files are not read by the program yet.
        Label_stan[i] = napis(brakDanych(), this);
        g->addWidget(Label_typ[i], i, 0);
        g->addWidget(Label_stan[i], i, 1);
    }
    l->addLayout(g);
    // VAT-27 is not filed from 2020; after September 2020 the JPK is the declaration.
    for (QLabel *w : {Label_typ[2], Label_stan[2]})
        w->setVisible(o.rok < 2020);
    for (QLabel *w : {Label_typ[3], Label_stan[3]})
        w->setVisible(!vdek);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    l->addWidget(Button_esc, 0, Qt::AlignRight);
    setMinimumWidth(vdek ? 568 : 420);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

bool TForm_dekl_info::FormKeyDown(QKeyEvent *e)
{
    return e->key() == Qt::Key_Escape && nacisnij(Button_esc);
}

TForm_lista_firm_info::TForm_lista_firm_info(QWidget *owner, const QString &tytul, const QStringList &kolumny,
                                             const std::vector<QStringList> &wiersze)
    : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_lista_firm_info"));
    setWindowTitle(tytul);
    auto *l = new QVBoxLayout(this);
    Grid = new QTableWidget(int(wiersze.size()), int(kolumny.size()), this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setHorizontalHeaderLabels(kolumny);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->setVisible(false);
    // A row shorter than the headings leaves its last cells empty, and texts beyond the last
    // heading are dropped.
    for (int r = 0; r < int(wiersze.size()); ++r)
        for (int c = 0; c < int(kolumny.size()) && c < wiersze[size_t(r)].size(); ++c)
        {
            auto *it = new QTableWidgetItem(wiersze[size_t(r)].at(c));
            it->setToolTip(it->text());
            Grid->setItem(r, c, it);
        }
    // Widths are fitted to the contents first and capped afterwards: a column of 450 pixels
    // becomes 300, one of 80 stays at 80.
    Grid->resizeColumnsToContents();
    // A long name or reason is cut, with the whole text in its tooltip, so
    // that the columns after it stay in sight.
    for (int c = 0; c < Grid->columnCount(); ++c)
        Grid->setColumnWidth(c, std::min(Grid->columnWidth(c), 300));
    Grid->setWordWrap(false);
    // The last column takes the width left over, so the cap of 300 does not bind it.
    Grid->horizontalHeader()->setStretchLastSection(true);
    l->addWidget(Grid);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    l->addWidget(Button_esc, 0, Qt::AlignRight);
    setMinimumSize(640, 300);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

bool TForm_lista_firm_info::FormKeyDown(QKeyEvent *e)
{
    return e->key() == Qt::Key_Escape && nacisnij(Button_esc);
}

// Gathers the firms first and chooses the window afterwards, by how many there are.
void Statusdeklaracji1Click(QWidget *owner)
{
    Tdm &d = dm();
    bool wiele = false;
    // Only variant 2 asks for one firm or many; otherwise the active firm is used. The answer
    // counts the buttons from 1: 2 is many firms, 3 is cancel.
    if (wariant_programu == 2) {
        const int w = wybor(owner, QStringLiteral("Wybierz"),
                            {QStringLiteral("Dla wskazanej &firmy"), QStringLiteral("Dla &wielu firm"),
                             QStringLiteral("Anuluj [Esc]")},
                            1, 3);
        if (w == 3)
            return;
        wiele = w == 2;
    }
    std::vector<rident_frm> firmy;
    if (wiele) {
        // No value means the chooser was cancelled and ends the command silently; an empty vector
        // means OK with nothing ticked and gets a notice.
        const auto wybrane = wybierz_firmy(owner);
        if (!wybrane)
            return;
        firmy = *wybrane;
        if (firmy.empty()) {
            uwaga(QStringLiteral("Nie wskazano firm"), kSzary);
            return;
        }
    } else {
        // An id of 0 stands for no active firm.
        if (d.firma.id == 0) {
            uwaga(wariant_programu == 2 ? QStringLiteral("Brak aktywnych firm") : QStringLiteral("Brak aktywnej firmy"));
            return;
        }
        firmy.push_back(rident_frm{d.firma.id, d.firma.dane_listy.nazwa, d.firma.dane_listy.nip});
    }
    // The number decides, not the way the firms were chosen: a single firm ticked in the chooser
    // gets the one-firm window as well.
    if (firmy.size() == 1) {
        TForm_dekl_info f(owner, firmy.front(), okres);
        f.exec();
        return;
    }
    std::vector<QStringList> wiersze;
    // The seven cells follow the order of the seven headings given below; a column added to one
    // has to be added to the other.
    for (const rident_frm &f : firmy)
        wiersze.push_back({QString::number(f.id), f.nip, f.logo, brakDanych(), brakDanych(), brakDanych(), brakDanych()});
    TForm_lista_firm_info l(owner, QStringLiteral("Status deklaracji"),
                            {QStringLiteral("ID"), QStringLiteral("NIP"), QStringLiteral("NAZWA"), QStringLiteral("VAT-7"),
                             QStringLiteral("VAT-UE"), QStringLiteral("VAT-27"), QStringLiteral("JPK")},
                            wiersze);
    l.exec();
}

// Unlike the declaration status, this asks for the firms in every program variant and shows a list
// even for one firm.
void Liczbaksigowa1Click(QWidget *owner)
{
    Tdm &d = dm();
    const auto wybrane = wybierz_firmy(owner);
    if (!wybrane)
        return;
    if (wybrane->empty()) {
        uwaga(QStringLiteral("Nie wskazano firm"), kSzary);
        return;
    }
    d.czekaj(true);
    // Qt keeps override cursors on a stack, so this call needs its one restoreOverrideCursor, made
    // before the result window opens so that the pointer is visible there.
    QApplication::setOverrideCursor(Qt::BlankCursor);
    std::vector<QStringList> wiersze;
    for (const rident_frm &f : *wybrane) {
        const Tile_ks t = liczba_ksiegowan(dane_bazy, f, okres.rok, okres.mc);
        // Counts of a firm not read to the end are not shown.
        const auto ile = [&t](int n) { return QString::number(t.daneok ? n : 0); };
        // The name comes from the counting result, the id and NIP from the chosen firm. With
        // daneok false all four counts read 0.
        wiersze.push_back({QString::number(f.id), f.nip, t.ident_frm.logo, ile(t.w_kpr), ile(t.w_kprs), ile(t.w_rej),
                           ile(t.w_rejs)});
    }
    QApplication::restoreOverrideCursor();
    d.czekaj(false);
    TForm_lista_firm_info l(owner, QStringLiteral("Liczba ksiegowań"),
                            {QStringLiteral("ID"), QStringLiteral("NIP"), QStringLiteral("NAZWA"), QStringLiteral("IKPR"),
                             QStringLiteral("SKPR"), QStringLiteral("IREJ"), QStringLiteral("SREJ")},
                            wiersze);
    l.exec();
}

} // namespace vimo
