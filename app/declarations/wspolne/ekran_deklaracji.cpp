/*
 * Builds the screen shared by the periodic declarations: a list of versions and, in its place, the
 * docked sheet of one version being edited or viewed. otworzEkran() makes sure of the working row,
 * creates the screen, fills it and shows it. From the list a button or key leads to edytuj(),
 * podgladaj(), drukuj() or zapisz(), which the particular declaration supplies; zostawArkusz()
 * leads back. The mode is not stored but read from the widgets: the visible Panel_dekl means a
 * version is open, and an enabled Button_zapisz means it is being edited. The free functions at
 * the start hold the questions, grids and buttons used to build such screens.
 */
#include "ekran_deklaracji.h"

#include <pokaz_bledu.h>
#include <zajecie_wysylki.h>
#include <pole_daty.h>
#include <stan_pol.h>
#include <tdm.h>
#include <tform_mce.h>
#include <tform_taknie.h>
#include <upo_nieprzyjete.h>

#include <QDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

using vimo::dialogi::pokazBladLog;

using vimo::dialogi::EkranDokowany;
using vimo::dialogi::podaj_kwartal;
using vimo::dialogi::podaj_miesiac;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor_kolor;

namespace vimo::deklaracje {

// Rows are selected whole and one at a time, and cells cannot be typed into, so the current row
// alone tells which record a button acts on.
QTableWidget *siatkaWierszy(QWidget *rodzic, const char *nazwa, const QStringList &naglowki)
{
    auto *g = new QTableWidget(rodzic);
    g->setObjectName(QString::fromLatin1(nazwa));
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->setColumnCount(int(naglowki.size()));
    g->setHorizontalHeaderLabels(naglowki);
    return g;
}

// Gives the "Status" column just the width of the status itself, the part before " – ", so that a
// long note after it does not push the other columns away. The grid must already hold its texts,
// because widths are measured from the cells.
void dopasujKolumnyWierszy(QTableWidget *g)
{
    g->resizeColumnsToContents();
    const QFontMetrics fm(g->font());
    // a cell's margins and its focus frame around the text
    const int margines = 2 * g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 10;
    for (int c = 0; c < g->columnCount(); ++c) {
        const QTableWidgetItem *h = g->horizontalHeaderItem(c);
        if (!h || h->text() != u"Status")
            continue;
        // The header's own text is the least width, so the caption stays readable when the
        // statuses are shorter or the grid is empty.
        int szer = g->horizontalHeader()->fontMetrics().horizontalAdvance(h->text()) + margines;
        for (int r = 0; r < g->rowCount(); ++r)
            if (const QTableWidgetItem *it = g->item(r, c))
                szer = std::max(szer, fm.horizontalAdvance(it->text().section(QStringLiteral(" – "), 0, 0)) + margines);
        // The column is only ever narrowed here; one that already fits its contents keeps its
        // width and gets no tooltips.
        if (szer >= g->columnWidth(c))
            continue;
        g->setColumnWidth(c, szer);
        // A cell whose full text no longer fits shows it as a tooltip; for one that fits the
        // tooltip is cleared.
        for (int r = 0; r < g->rowCount(); ++r)
            if (QTableWidgetItem *it = g->item(r, c))
                it->setToolTip(fm.horizontalAdvance(it->text()) + margines > szer ? it->text() : QString());
    }
}

QLabel *etykietaOkresu(QWidget *rodzic, QLayout *l, const QString &tytul)
{
    auto *e = new QLabel(tytul, rodzic);
    e->setObjectName(QStringLiteral("Label_okres"));
    QFont duza = e->font();
    duza.setPointSize(duza.pointSize() + 4);
    duza.setBold(true);
    e->setFont(duza);
    l->addWidget(e);
    return e;
}

// Creates the four header labels of an open version in the order they appear. All but the office's
// are empty at first, and the caller fills them when a version is opened.
EtykietyWersji etykietyWersji(QWidget *rodzic, QLayout *l, const QFont &duza, const QString &us)
{
    EtykietyWersji e;
    e.tytul = new QLabel(rodzic);
    e.tytul->setObjectName(QStringLiteral("Label_tytul"));
    e.tytul->setFont(duza);
    e.us = new QLabel(us, rodzic);
    e.us->setObjectName(QStringLiteral("Label_US"));
    e.rodz_p = new QLabel(rodzic);
    e.rodz_p->setObjectName(QStringLiteral("Label_rodz_p"));
    e.nazwa_p = new QLabel(rodzic);
    e.nazwa_p->setObjectName(QStringLiteral("Label_nazwa_p"));
    for (QLabel *k : {e.tytul, e.us, e.rodz_p, e.nazwa_p})
        l->addWidget(k);
    return e;
}

// Answers 1 to save, 2 to leave without saving and 3 to go back to the sheet. The first choice's
// wording depends on the row, its number does not.
int pytanieZapisu(QWidget *rodzic, int cel, int status, TColor kolor)
{
    return wybor_kolor(rodzic, QStringLiteral("ZAPIS DEKLARACJI"),
                       {pierwszaOpcjaZapisu(cel, status), QStringLiteral("Nie zapisuj"), QStringLiteral("Anuluj [Esc]")},
                       1, 3, kolor, clBlack);
}

// True means stay in the edit. Only the first answer counts as that; leaving is the other outcome.
bool wrocDoEdycji(QWidget *rodzic, TColor kolor)
{
    return wybor_kolor(rodzic, QStringLiteral("UWAGA: deklaracja w trybie EDYCJI"),
                       {QStringLiteral("Powróć do edytowanej deklaracji"), QStringLiteral("Wyjdź [Esc]")}, 1, 2, kolor,
                       clBlack)
           == 1;
}

bool potwierdzOdblokowanie()
{
    return dm().taknie(QStringLiteral("Potwierdź"),
                       QStringLiteral("Odblokować deklarację?\rStatus zostanie zmieniony na \"Zapisana\"\rUżyć tylko w "
                                      "sytuacji awaryjnej"),
                       2, u'!');
}

// Both ends of the range are supported versions. The refusal is told to the user here, so a caller
// only has to stop when it gets false.
bool wersjaObslugiwana(QWidget *rodzic, int wersja, int od, int do_)
{
    if (wersja >= od && wersja <= do_)
        return true;
    dm().pokaz_info(rodzic, QStringLiteral("BŁĄD"), QStringLiteral("Niepoprawny numer deklaracji"),
                    QStringLiteral("Ta wersja programu nie obsługuje dekl. v.") + QString::number(wersja), clRed,
                    clBlack);
    return false;
}

QPushButton *przyciskListy(QWidget *rodzic, QLayout *l, const char *nazwa, const QString &tekst)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setObjectName(QString::fromLatin1(nazwa));
    l->addWidget(b);
    return b;
}

// A button that takes no focus leaves it where it was, so clicking it does not pull the keyboard
// away from the grid or field in use.
QPushButton *przyciskBezFokusu(QWidget *rodzic, QLayout *l, const char *nazwa, const QString &tekst)
{
    QPushButton *b = przyciskListy(rodzic, l, nazwa, tekst);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The check of `jest` beside each flag is needed: with no row the status passed is -1, which
// stanPrzyciskow() would still accept for editing, being below 8.
void ustawPrzyciskiListy(const PrzyciskiListy &p, bool jest, int status, bool pokazStatus)
{
    const StanPrzyciskow s = stanPrzyciskow(jest ? status : -1);
    p.F4->setEnabled(jest && s.edycja);
    p.druk->setEnabled(jest && s.druk);
    p.view->setEnabled(jest && s.podglad);
    p.edek->setEnabled(jest && s.edek);
    p.opis->setEnabled(jest && s.opis);
    p.status->setEnabled(jest && s.odblokuj);
    // Without `pokazStatus` the button's visibility is left as the caller set it.
    if (pokazStatus)
        p.status->setVisible(jest && s.odblokujWidoczny);
}

namespace {

// The description's prompt: Esc, "Anuluj" or the window's close over a
// description typed asks "Zapisać zmiany?" first; "Tak" confirms it.
class OknoOpisu : public QDialog
{
public:
    using QDialog::QDialog;
    // The fields' contents at opening, compared on closing to tell whether something was typed.
    QStringList naWejsciu;
    // Writes the description; false means it was not saved. An empty function lets the prompt
    // close at once.
    std::function<bool()> zapisz;
    // A description not saved keeps the prompt with what was typed.
    void accept() override
    {
        if (zapisz && !zapisz())
            return;
        QDialog::accept();
    }
    void reject() override
    {
        if (dialogi::zamknacBezZmian(this, naWejsciu, [this] { accept(); }))
            QDialog::reject();
    }
};

} // namespace

// The caller's `zapisz` runs while the prompt is still open and receives it as the parent for
// messages. The result is true only when the prompt was accepted, which means the save went
// through.
bool zapytajOpis(QWidget *rodzic, const QString &opis, int szer, bool tytulWOknie,
                 const std::function<bool(QWidget &, const QString &)> &zapisz)
{
    OknoOpisu d(rodzic);
    d.setObjectName(QStringLiteral("TForm_empty"));
    if (tytulWOknie)
        d.setWindowTitle(QStringLiteral("Opis deklaracji"));
    d.resize(350, 200);
    auto *l = new QVBoxLayout(&d);
    if (!tytulWOknie) {
        auto *tytul = new QLabel(QStringLiteral("Opis deklaracji"), &d);
        tytul->setObjectName(QStringLiteral("Label_tytul"));
        l->addWidget(tytul);
    }
    auto *edit = new QLineEdit(opis.trimmed(), &d);
    edit->setObjectName(QStringLiteral("Edit_opis"));
    edit->setMaxLength(szer);
    auto *ok = new QPushButton(QStringLiteral("OK [PgDn]"), &d);
    auto *anuluj = new QPushButton(QStringLiteral("Anuluj [Esc]"), &d);
    l->addWidget(edit);
    auto *lb = new QHBoxLayout;
    lb->addWidget(ok);
    lb->addWidget(anuluj);
    l->addLayout(lb);
    // Enter in the edit is OK's, once: the save it runs may keep the prompt
    // open, and a second OK would save and say a failure twice.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &d, &QDialog::accept);
    QObject::connect(anuluj, &QPushButton::clicked, &d, &QDialog::reject);
    // Taken after the edit has its text; earlier, the stored description itself would look like a
    // change and closing would ask about it.
    d.naWejsciu = dialogi::stanPol(&d);
    // The lambda refers to the local dialog and edit, which is sound because exec() returns before
    // they go out of scope.
    d.zapisz = [&] { return zapisz(d, edit->text()); };
    return d.exec() == QDialog::Accepted;
}

// An empty reason means editing is open. When the check itself fails, its error text becomes the
// reason, so a row whose state could not be read is not edited.
bool edycjaZablokowana(QWidget *owner, db::Connection &f, const QString &tabela, int id)
{
    QString zablokowana;
    try {
        zablokowana = powodBlokadyEdycji(f, tabela, id);
    } catch (const std::exception &e) {
        zablokowana = tekstBledu(e);
    }
    if (zablokowana.isEmpty())
        return false;
    pokazBlad(owner, QStringLiteral("Edycja deklaracji zablokowana"), zablokowana);
    return true;
}

// Both are needed, an open firm database and a chosen firm; otherwise the user is told and the
// caller should stop.
bool firmaWybrana(QWidget *owner)
{
    Tdm &d = dm();
    if (d.FBCONNf && d.firma.id > 0)
        return true;
    d.info_brak_firmy(owner);
    return false;
}

// True lets the opening go on. Only the first answer stops it, and then the settings are opened if
// a handler for that has been set; without one the screen simply does not open.
bool kwartalnieDalej(QWidget *owner, QWidget *wroc_do, const QString &deklaracja)
{
    const int odp = wybor_kolor(owner, QStringLiteral("Wybrana firma ma ustawione rozliczenie ") + deklaracja
                                           + QStringLiteral(" kwartalnie"),
                                {QStringLiteral("Chcę zmienić ustawienie"), QStringLiteral("Kontynuuję")}, 1, 2,
                                clSkyBlue, clBlack);
    if (odp != 1)
        return true;
    if (zmianaRozliczenia())
        zmianaRozliczenia()(owner, wroc_do, deklaracja == u"VAT-UE" ? QStringLiteral("VATUE-01") : QStringLiteral("VAT27-01"));
    return false;
}

// Holds the handler that opens the settings. It is returned by reference so that another module
// can set it, and stays empty until then; being a local static, it exists from the first call on.
ZmianaRozliczenia &zmianaRozliczenia()
{
    static ZmianaRozliczenia z;
    return z;
}

// Returns the number of the period, not its first month. For a quarter the dialog's first month is
// converted: 7 gives (7-1)/3+1 = 3. A cancelled question gives nullopt.
std::optional<int> zapytajOkres(QWidget *owner, bool miesiac)
{
    refekt w;
    if (miesiac)
        podaj_miesiac(owner, okres.mc, w);
    else
        podaj_kwartal(owner, w);
    if (!w.ok)
        return std::nullopt;
    return miesiac ? w.m1 : (w.m1 - 1) / 3 + 1;
}

// Runs the steps in a fixed order: the working row, the screen, its data, and only then the
// showing. Each way out switches the waiting state off before a message appears. nullptr means
// nothing was opened and the user already knows why.
EkranDokowany *otworzEkranOkresu(QWidget *owner, QWidget *wroc_do, const std::function<std::optional<QString>()> &zapewnij,
                                 const std::function<EkranDokowany *()> &utworz,
                                 const std::function<void(EkranDokowany &)> &wczytaj)
{
    Tdm &d = dm();
    d.czekaj(true);
    if (const std::optional<QString> blad = zapewnij()) {
        d.czekaj(false);
        pokazBlad(owner, QStringLiteral("Utworzenie nowej deklaracji zakończone porażką"), *blad);
        return nullptr;
    }
    EkranDokowany *ekran = utworz();
    try {
        wczytaj(*ekran);
    } catch (const std::exception &e) {
        // a failing query shows nothing half-made
        delete ekran;
        d.czekaj(false);
        pokazBlad(owner, QStringLiteral("Odczyt deklaracji zakończony porażką"), e);
        return nullptr;
    }
    d.czekaj(false);
    ekran->pokaz(wroc_do);
    return ekran;
}

namespace {

// Takes red from the highest of the three bytes: 0x336699 becomes rgb(51, 102, 153). The result is
// a bare style rule, to be wrapped in a selector by the caller.
QString tlo(TColor k)
{
    return QStringLiteral("background-color: rgb(%1, %2, %3);").arg((k >> 16) & 0xFF).arg((k >> 8) & 0xFF).arg(k & 0xFF);
}

// A width of 0 means the column's size is not known, and the edit then keeps Qt's own limit;
// setting 0 would let nothing be typed.
QLineEdit *edycja(QWidget *rodzic, const char *nazwa, int szer)
{
    auto *e = new QLineEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    if (szer > 0)
        e->setMaxLength(szer);
    return e;
}

} // namespace

// A row of status 0 without a sheet version gives 0. A working row inserted with a version returns
// it even though nothing has been saved, so the status has to be checked separately where that
// matters.
int wersjaWiersza(const WierszListy &w)
{
    return w.status > 0 || w.verdekl > 0 ? w.verdekl : 0;
}

// ---- the sheet ----

ArkuszDeklaracji::ArkuszDeklaracji(QWidget *rodzic, const std::string &tabela, const QStringList &podpisy)
    : QWidget(rodzic)
{
    // Lays out page 0 with the taxpayer's data and, below the tabs, the signature that stays
    // visible on whichever page is open. `tabela` supplies the column widths; `podpisy` gives the
    // captions of the signature fields.
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    l->addWidget(PC, 1);
    // Page 0 is made first because Alt+digit uses the digit as the tab's index; further pages have
    // to be added in the order of their numbers too.
    QWidget *s0 = dodajStrone(0, QStringLiteral("DANE IDENTYFIKACYJNE PODATNIKA"));
    auto *g = new QGridLayout;
    static_cast<QVBoxLayout *>(s0->layout())->addLayout(g);
    Label_RODZAJ = new QLabel(s0);
    Label_RODZAJ->setObjectName(QStringLiteral("Label_RODZAJ"));
    g->addWidget(Label_RODZAJ, 0, 0, 1, 2);
    // Puts a caption and its field in one row and hands the label back through the reference,
    // since pokazRodzaj() later changes or hides it.
    auto para = [&](int r, QLabel *&lab, const char *nl, QWidget *pole) {
        lab = new QLabel(s0);
        lab->setObjectName(QString::fromLatin1(nl));
        g->addWidget(lab, r, 0);
        g->addWidget(pole, r, 1);
    };
    // the column widths of the filing table bound what the edits take
    Edit_nazwa_zu = edycja(s0, "Edit_nazwa_zu", szerokoscKolumny(tabela, "nazwisko_ZU"));
    Edit_imie_zu = edycja(s0, "Edit_imie_zu", szerokoscKolumny(tabela, "imie_ZU"));
    Edit_REGON_zu = edycja(s0, "Edit_REGON_zu", szerokoscKolumny(tabela, "regon"));
    DE_data_ur = new dialogi::PoleDaty(QStringLiteral("DE_data_ur"), true, s0);
    para(1, Label_nazwa_zu, "Label_nazwa_zu", Edit_nazwa_zu);
    para(2, Label_imie_ZU, "Label_imie_ZU", Edit_imie_zu);
    para(3, Label_regon, "Label_regon", Edit_REGON_zu);
    para(4, Label_data_ur, "Label_data_ur", DE_data_ur);
    Label_imie_ZU->setText(QStringLiteral("Pierwsze imię"));
    Label_regon->setText(QStringLiteral("REGON"));
    Label_data_ur->setText(QStringLiteral("Data urodzenia"));
    static_cast<QVBoxLayout *>(s0->layout())->addStretch(1);

    Panel_dolny = new QWidget(this);
    Panel_dolny->setObjectName(QStringLiteral("Panel_dolny"));
    auto *ld = new QGridLayout(Panel_dolny);
    auto *tyt = new QLabel(QStringLiteral("PODPIS PODATNIKA LUB OSOBY REPREZENTUJĄCEJ PODATNIKA"), Panel_dolny);
    ld->addWidget(tyt, 0, 0, 1, 8);
    Edit_imie = edycja(Panel_dolny, "Edit_imie", szerokoscKolumny(tabela, "imie"));
    Edit_nazwisko = edycja(Panel_dolny, "Edit_nazwisko", szerokoscKolumny(tabela, "nazwisko"));
    Edit_tel = edycja(Panel_dolny, "Edit_tel", szerokoscKolumny(tabela, "tel"));
    DE_wypelnienie = new dialogi::PoleDaty(QStringLiteral("DE_wypelnienie"), true, Panel_dolny);
    // The order matches the captions in `podpisy`: first name, surname, telephone, date. A caption
    // missing from the list leaves an empty label.
    QWidget *pola[] = {Edit_imie, Edit_nazwisko, Edit_tel, DE_wypelnienie};
    for (int i = 0; i < 4; ++i) {
        // Caption i goes to column 2i and its field to 2i+1, so the four pairs fill the columns
        // 0..7 that the heading spans.
        ld->addWidget(new QLabel(podpisy.value(i), Panel_dolny), 1, 2 * i);
        ld->addWidget(pola[i], 1, 2 * i + 1);
    }
    l->addWidget(Panel_dolny);
    for (QWidget *w : {static_cast<QWidget *>(Edit_nazwa_zu), static_cast<QWidget *>(Edit_imie_zu),
                       static_cast<QWidget *>(Edit_REGON_zu), static_cast<QWidget *>(DE_data_ur),
                       static_cast<QWidget *>(Edit_imie), static_cast<QWidget *>(Edit_nazwisko),
                       static_cast<QWidget *>(Edit_tel), static_cast<QWidget *>(DE_wypelnienie)})
        w->installEventFilter(this);
}

// Returns the page with a vertical layout already holding its title, and callers add to that
// layout. `n` only names the page and its tab, it does not place it.
QWidget *ArkuszDeklaracji::dodajStrone(int n, const QString &tytul)
{
    auto *s = new QWidget(PC);
    s->setObjectName(QStringLiteral("Strona_%1").arg(n));
    auto *l = new QVBoxLayout(s);
    auto *t = new QLabel(tytul, s);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    l->addWidget(t);
    PC->addTab(s, QStringLiteral("Część %1 [Alt %1]").arg(n));
    return s;
}

// Kind 1 shows the full name and REGON, the other kind the surname, first name and birth date.
// Hidden fields keep their contents, and naglowek() still returns them.
void ArkuszDeklaracji::pokazRodzaj(int rodzaj)
{
    const bool firma = rodzaj == 1;
    Label_RODZAJ->setText(firma ? QStringLiteral("1. podatnik niebędący osoba fizyczna")
                                : QStringLiteral("2. osoba fizyczna"));
    Label_nazwa_zu->setText(firma ? QStringLiteral("Nazwa pełna") : QStringLiteral("Nazwisko"));
    for (QWidget *w : {static_cast<QWidget *>(Label_imie_ZU), static_cast<QWidget *>(Edit_imie_zu),
                       static_cast<QWidget *>(Label_data_ur), static_cast<QWidget *>(DE_data_ur)})
        w->setVisible(!firma);
    Label_regon->setVisible(firma);
    Edit_REGON_zu->setVisible(firma);
}

// In an edit the taxpayer's data come from the firm's present settings, in a view from the stored
// row, so an old filing shows what was saved with it. The signature comes from the row in both
// cases.
void ArkuszDeklaracji::wypelnij(bool edycja, const rdanefirmy &firma, const WierszListy &w)
{
    if (edycja) {
        Edit_nazwa_zu->setText((firma.rodzaj == 1 ? firma.nazwa : firma.nazwisko).trimmed());
        Edit_imie_zu->setText(firma.imie.trimmed());
        Edit_REGON_zu->setText(firma.regon.trimmed());
        DE_data_ur->ustawDate(firma.data_ur);
    } else {
        Edit_nazwa_zu->setText(w.nazwisko_zu);
        Edit_imie_zu->setText(w.imie_zu);
        Edit_REGON_zu->setText(w.regon);
        DE_data_ur->ustawDate(w.data_ur);
    }
    Edit_imie->setText(w.imie);
    Edit_nazwisko->setText(w.nazwisko);
    Edit_tel->setText(w.tel);
    // A row without a date of its own starts with today's calendar date; przeniesPodpis() may
    // replace it with the work date.
    DE_wypelnienie->ustawDate(w.data.isEmpty() ? TDate::fromQDate(QDate::currentDate()) : w.data);
}

// The date is changed only when the signature comes from another period; for a correction the one
// set by wypelnij() stays.
void ArkuszDeklaracji::przeniesPodpis(const Podpis &p)
{
    Edit_imie->setText(p.imie);
    Edit_nazwisko->setText(p.nazwisko);
    Edit_tel->setText(p.tel);
    if (p.nowyOkres)
        DE_wypelnienie->ustawDate(data_robocza);
}

// The signature has to be carried over after wypelnij(), which would otherwise overwrite it with
// that of the row. A view ignores `podpis`.
void ArkuszDeklaracji::wypelnijWersje(bool edycja, const rdanefirmy &firma, const WierszListy &w,
                                      const std::optional<Podpis> &podpis)
{
    wypelnij(edycja, firma, w);
    if (edycja && podpis)
        przeniesPodpis(*podpis);
    pokazRodzaj(edycja ? firma.rodzaj : w.rodz_pod);
}

// Handles Alt with a digit from 0 to `ostatnia`, which can be 9 at most. The key counts as used
// even when the sheet has no such tab, so it does not go on to other handlers.
bool ArkuszDeklaracji::stronaKlawiszem(QKeyEvent *e, int ostatnia)
{
    const int k = e->key();
    // The modifiers must be exactly Alt; a combination with Shift or Ctrl is left to others.
    if (e->modifiers() != Qt::AltModifier || k < Qt::Key_0 || k > Qt::Key_0 + ostatnia)
        return false;
    const int strona = k - Qt::Key_0;
    if (strona < PC->count())
        PC->setCurrentIndex(strona);
    return true;
}

// The texts are returned as typed; trimming and cutting to the column happen in tekstKolumny() at
// the save.
Naglowek ArkuszDeklaracji::naglowek() const
{
    Naglowek n;
    n.nazwisko_zu = Edit_nazwa_zu->text();
    n.imie_zu = Edit_imie_zu->text();
    n.regon = Edit_REGON_zu->text();
    n.data_ur = DE_data_ur->data();
    n.imie = Edit_imie->text();
    n.nazwisko = Edit_nazwisko->text();
    n.tel = Edit_tel->text();
    n.data = DE_wypelnienie->data();
    return n;
}

// Walks through the nested children too, so it must run after the pages are complete; a field
// added later stays editable. Text and spin fields remain selectable, while buttons are disabled
// unless `zostawOznaczone` is set and the button has a non-zero "tag" property.
void ArkuszDeklaracji::ustawTylkoOdczyt(bool zostawOznaczone)
{
    for (QWidget *w : findChildren<QWidget *>()) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(true);
        else if (auto *d = qobject_cast<QAbstractSpinBox *>(w))
            d->setReadOnly(true);
        else if (auto *b = qobject_cast<QPushButton *>(w))
            b->setEnabled(zostawOznaczone && b->property("tag").toInt() != 0);
    }
}

bool ArkuszDeklaracji::eventFilter(QObject *o, QEvent *e)
{
    // Enter in an edit goes on to the next control.
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if ((k == Qt::Key_Return || k == Qt::Key_Enter) && static_cast<QKeyEvent *>(e)->modifiers() == Qt::NoModifier) {
            // The key is consumed after moving on, so the same press does not also reach the
            // screen's key handling.
            focusNextChild();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

// The control that showEvent() gives the focus to.
QWidget *ArkuszDeklaracji::pierwszy() const
{
    return PC;
}

void ArkuszDeklaracji::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (QWidget *p = pierwszy())
        p->setFocus();
}

// ---- the screen ----

EkranDeklaracji::EkranDeklaracji(QWidget *owner, db::Connection &f, Opis opis, const rdanefirmy &firma)
    : EkranDokowany(owner), m_f(f), m_opis(std::move(opis)), m_firma(firma)
{
    // Builds both faces of the screen in one layout: Panel_pitow with the list and Panel_dekl with
    // the sheet. They are shown in turn, and the second starts hidden.
    setWindowTitle(m_opis.nazwa);
    auto *glowny = new QVBoxLayout(this);
    const QString akcent = tlo(m_opis.kolor);

    Panel_pitow = new QWidget(this);
    Panel_pitow->setObjectName(QStringLiteral("Panel_pitow"));
    // The selector limits the colour to the panel itself; a bare rule would be taken over by the
    // widgets inside it.
    Panel_pitow->setStyleSheet(QStringLiteral("#Panel_pitow {") + akcent + u'}');
    auto *lp = new QVBoxLayout(Panel_pitow);
    Label_okres = etykietaOkresu(Panel_pitow, lp, m_opis.tytul);
    Label_last = new QLabel(Panel_pitow);
    Label_last->setObjectName(QStringLiteral("Label_last"));
    lp->addWidget(Label_last);
    Grid = siatkaWierszy(Panel_pitow, "Grid", m_opis.kolumny);
    // The grid has the focus most of the time and handles keys such as Enter itself, so the screen
    // has to see them before it does.
    Grid->installEventFilter(this);
    lp->addWidget(Grid, 1);
    auto *przyciski = new QHBoxLayout;
    Button_F4 = przyciskListy(Panel_pitow, przyciski, "Button_F4", QStringLiteral("Edycja [F4]"));
    Button_view = przyciskListy(Panel_pitow, przyciski, "Button_view", QStringLiteral("Podgląd [Enter]"));
    Button_druk = przyciskListy(Panel_pitow, przyciski, "Button_druk", QStringLiteral("Druk [^P]"));
    Button_edek = przyciskListy(Panel_pitow, przyciski, "Button_edek", QStringLiteral("e-Wyslo [F6]"));
    Button_opis = przyciskListy(Panel_pitow, przyciski, "Button_opis", QStringLiteral("Opis"));
    Button_status = przyciskListy(Panel_pitow, przyciski, "Button_status", m_opis.przyciskStatusu);
    Button_upo = przyciskListy(Panel_pitow, przyciski, "Button_upo", QString::fromUtf8(dialogi::kUpoNieprzyjete));
    Button_upo->hide();
    Button_esc = przyciskListy(Panel_pitow, przyciski, "Button_esc", QStringLiteral("Zamknij [Esc]"));
    lp->addLayout(przyciski);
    glowny->addWidget(Panel_pitow);

    Panel_dekl = new QWidget(this);
    Panel_dekl->setObjectName(QStringLiteral("Panel_dekl"));
    auto *ld = new QVBoxLayout(Panel_dekl);
    Panel_mode = new QWidget(Panel_dekl);
    Panel_mode->setObjectName(QStringLiteral("Panel_mode"));
    auto *lm = new QVBoxLayout(Panel_mode);
    // Borrows the font of the period label, which therefore has to exist by now.
    const EtykietyWersji et = etykietyWersji(Panel_mode, lm, Label_okres->font(), QString());
    Label_tytul = et.tytul;
    Label_US = et.us;
    Label_rodz_p = et.rodz_p;
    Label_nazwa_p = et.nazwa_p;
    ld->addWidget(Panel_mode);
    Panel_arkusza = new QWidget(Panel_dekl);
    Panel_arkusza->setObjectName(QStringLiteral("Panel_arkusza"));
    // A layout created with a widget as its parent becomes that widget's layout; dokuj() later
    // puts the sheet in it.
    new QVBoxLayout(Panel_arkusza);
    Panel_arkusza->layout()->setContentsMargins(0, 0, 0, 0);
    ld->addWidget(Panel_arkusza, 1);
    auto *panelPrzyciskow = new QWidget(Panel_dekl);
    panelPrzyciskow->setObjectName(QStringLiteral("Panel_przyciskow"));
    panelPrzyciskow->setStyleSheet(QStringLiteral("#Panel_przyciskow {") + akcent + u'}');
    auto *lpp = new QHBoxLayout(panelPrzyciskow);
    Label_jest_cos = new QLabel(QStringLiteral("Brak informacji (tabele puste)"), panelPrzyciskow);
    Label_jest_cos->setObjectName(QStringLiteral("Label_jest_cos"));
    lpp->addWidget(Label_jest_cos, 1);
    Button_anuluj = przyciskListy(panelPrzyciskow, lpp, "Button_anuluj", QStringLiteral("Anuluj [Esc]"));
    Button_zapisz = przyciskListy(panelPrzyciskow, lpp, "Button_zapisz", QStringLiteral("Zapisz [F9]"));
    ld->addWidget(panelPrzyciskow);
    glowny->addWidget(Panel_dekl, 1);
    Panel_dekl->hide();

    connect(Button_F4, &QPushButton::clicked, this, &EkranDeklaracji::Button_F4Click);
    connect(Button_view, &QPushButton::clicked, this, &EkranDeklaracji::Button_viewClick);
    connect(Button_druk, &QPushButton::clicked, this, &EkranDeklaracji::Button_drukClick);
    connect(Button_edek, &QPushButton::clicked, this, &EkranDeklaracji::Button_edekClick);
    connect(Button_opis, &QPushButton::clicked, this, &EkranDeklaracji::Button_opisClick);
    connect(Button_status, &QPushButton::clicked, this, &EkranDeklaracji::Button_statusClick);
    connect(Button_esc, &QPushButton::clicked, this, &EkranDeklaracji::Button_escClick);
    connect(Button_upo, &QPushButton::clicked, this, &EkranDeklaracji::Button_upoClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &EkranDeklaracji::Button_anulujClick);
    connect(Button_zapisz, &QPushButton::clicked, this, &EkranDeklaracji::Button_zapiszClick);
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { CDSAfterScroll(); });
    // A double click opens the view where there is something to view and otherwise goes to the
    // edit, which is the case for a working row of status 0.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] {
        if (Button_view->isEnabled())
            Button_viewClick();
        else if (Button_F4->isEnabled())
            Button_F4Click();
    });
}

void EkranDeklaracji::FormShow()
{
    Grid->setFocus();
}

// The pointer leads into m_wiersze and stops being valid once odswiez() reads the list again. A
// handler that goes on after that, or through a dialog, copies the row or its id first.
const WierszListy *EkranDeklaracji::biezacy() const
{
    const int r = biezacyWiersz();
    return r >= 0 ? &m_wiersze[size_t(r)] : nullptr;
}

// Gives -1 when the grid has no current row or its row lies beyond the rows that were read.
int EkranDeklaracji::biezacyWiersz() const
{
    const int r = Grid->currentRow();
    return r >= 0 && r < int(m_wiersze.size()) ? r : -1;
}

// Asks about visibility relative to the screen, so the answer is right even while the screen
// itself is not on display.
bool EkranDeklaracji::wWersji() const
{
    return Panel_dekl->isVisibleTo(this);
}

// A view has the same panel open but a disabled save button, and that button is the only thing
// telling the two apart.
bool EkranDeklaracji::wEdycji() const
{
    return wWersji() && Button_zapisz->isEnabled();
}

// Reads the list anew and selects the row with the given id, or the default row when the id is not
// positive or no longer in the list.
void EkranDeklaracji::odswiez(int id)
{
    m_wiersze = wczytajListe(m_f, m_opis.tabela, m_opis.klucz);
    // Filling the grid would emit changes of the current cell, and CDSAfterScroll() would then
    // react to a half-filled grid.
    QSignalBlocker b(Grid);
    Grid->setRowCount(int(m_wiersze.size()));
    // The last row is normally the working one, so the row before it, the latest saved version, is
    // chosen: index 1 of three rows. A single row gives 0 and an empty list -1.
    int wybrany = int(m_wiersze.size()) >= 2 ? int(m_wiersze.size()) - 2 : int(m_wiersze.size()) - 1;
    for (size_t i = 0; i < m_wiersze.size(); ++i) {
        const QStringList t = tekstyWiersza(m_wiersze[i]);
        for (int c = 0; c < t.size() && c < Grid->columnCount(); ++c)
            Grid->setItem(int(i), c, new QTableWidgetItem(t[c]));
        if (id > 0 && m_wiersze[i].id == id)
            wybrany = int(i);
    }
    dopasujKolumnyWierszy(Grid);
    Grid->setCurrentCell(wybrany, 0);
    b.unblock();
    // The change of row was silenced by the blocker, so the buttons are brought up to date by
    // hand.
    CDSAfterScroll();
}

// Sets the buttons for the current row; with no row they are disabled and the two optional ones
// hidden.
void EkranDeklaracji::CDSAfterScroll()
{
    const WierszListy *w = biezacy();
    ustawPrzyciskiListy({Button_F4, Button_druk, Button_view, Button_edek, Button_opis, Button_status}, w != nullptr,
                        w ? w->status : -1, m_opis.odblokowanie);
    // shown only beside such a row: the row of buttons keeps its width
    Button_upo->setVisible(w && w->uwaga.odrzuconeUpo());
}

void EkranDeklaracji::Button_upoClick()
{
    const WierszListy *w = biezacy();
    if (!w || !w->uwaga.odrzuconeUpo())
        return;
    dialogi::pokazUpoNieprzyjete(this, m_f, QString::fromStdString(m_opis.tabela), w->id);
    Grid->setFocus();
}

// Takes the sheet over and removes an earlier one. Call it when the sheet is fully built: the key
// filter is put only on the children that exist now.
void EkranDeklaracji::dokuj(ArkuszDeklaracji *a)
{
    if (m_arkusz)
        delete m_arkusz.data();
    m_arkusz = a;
    Panel_arkusza->layout()->addWidget(a);
    // The screen's keys work while the sheet has the focus.
    a->installEventFilter(this);
    // Qt runs the filter installed last first, so the screen sees a key before the sheet's own
    // filter, which turns Enter into a move to the next field.
    for (QWidget *w : a->findChildren<QWidget *>())
        w->installEventFilter(this);
}

// An edit describes the firm as it is now, a view the taxpayer stored in the row, the same choice
// that wypelnij() makes for the fields.
void EkranDeklaracji::pokazNaglowek(bool edycja, const WierszListy &w)
{
    const int rodzaj = edycja ? m_firma.rodzaj : w.rodz_pod;
    Label_US->setText(QStringLiteral("Urząd skarbowy: ") + (edycja ? m_firma.urz_sk : w.urz_sk).trimmed());
    Label_rodz_p->setText(QStringLiteral("Rodzaj podatn.: ")
                          + (rodzaj == 1 ? QStringLiteral("Niebędący os. fiz.") : QStringLiteral("Osoba fizyczna")));
    const Identyfikacja i = edycja ? identyfikacjaFirmy(m_firma) : Identyfikacja{w.nazwisko_zu, w.imie_zu, w.regon, w.data_ur};
    if (rodzaj == 1)
        Label_nazwa_p->setText(QStringLiteral("Nazwa, REGON: ") + i.nazwisko_zu.left(60).trimmed()
                               + QStringLiteral(", ") + i.regon.left(15).trimmed());
    else
        Label_nazwa_p->setText(QStringLiteral("Imię i nazwisko, data ur.: ") + i.imie_zu.left(30).trimmed() + u' '
                               + i.nazwisko_zu.left(60).trimmed() + QStringLiteral(", ")
                               + (i.data_ur.isEmpty() ? QString() : Tdm::formdate(i.data_ur, QStringLiteral("dd-mm-rrrr"))));
}

// Opens the current row for editing. The checks for a lock and the choice of the sheet's version
// come before edytuj() builds anything, so cancelling there leaves the list untouched.
void EkranDeklaracji::Button_F4Click()
{
    const WierszListy *wsk = biezacy();
    if (!wsk || !Button_F4->isEnabled() || wWersji())
        return;
    // A copy, since the dialogs that follow may outlive the list the pointer leads into.
    const WierszListy w = *wsk;
    if (w.id > 0 && edycjaZablokowana(this, m_f, QString::fromStdString(m_opis.tabela), w.id)) {
        Grid->setFocus();
        return;
    }
    int wersja = m_opis.wersjaObowiazujaca;
    const int zapisana = wersjaWiersza(w);
    // The question is asked only of a row that was saved. A working row takes the version in force
    // without asking, even if it was inserted under another one.
    if (zapisana > 0 && zapisana != wersja && w.status > 0) {
        const int odp = wybor_kolor(this, QStringLiteral("Deklaracja zapisana w innej wersji niż obowiązująca"),
                                    {QStringLiteral("Wybieram dotychczasową wersję (") + QString::number(zapisana)
                                         + u')',
                                     QStringLiteral("Wybieram obowiązującą wersję."), QStringLiteral("Anuluj [Esc]")},
                                    2, 3, m_opis.kolor, clBlack);
        // 1 keeps the stored version, 2 leaves `wersja` at the one in force, and every other
        // answer gives the edit up.
        if (odp == 1)
            wersja = zapisana;
        else if (odp != 2) {
            Grid->setFocus();
            return;
        }
    }
    dm().czekaj(true);
    bool zapisMozliwy = true;
    // Set before edytuj(), so the version is already in place while the sheet is being built.
    m_wersja = wersja;
    const bool ok = edytuj(w, wersja, zapisMozliwy);
    dm().czekaj(false);
    // edytuj() may have docked a sheet before it gave up; zostawArkusz() removes it and restores
    // the list.
    if (!ok) {
        zostawArkusz();
        return;
    }
    m_idWersji = w.id;
    // edytuj() can clear the flag. The sheet then opens with the save button disabled, and
    // wEdycji() treats it as a view: closing it asks no question.
    Button_zapisz->setEnabled(zapisMozliwy);
    Panel_mode->setStyleSheet(QStringLiteral("#Panel_mode {") + tlo(m_opis.kolor) + u'}');
    Label_tytul->setText(QStringLiteral("[EDYCJA]    ") + Label_okres->text().trimmed() + QStringLiteral("    (wer.")
                         + QString::number(wersja) + u')');
    pokazNaglowek(true, w);
    Panel_pitow->hide();
    Panel_dekl->show();
    if (m_arkusz)
        m_arkusz->setFocus();
}

// Follows the same path as the edit, but without the lock check or the version question: the row
// is shown in the version it was stored with.
void EkranDeklaracji::Button_viewClick()
{
    const WierszListy *wsk = biezacy();
    if (!wsk || !Button_view->isEnabled() || wWersji())
        return;
    const WierszListy w = *wsk;
    m_wersja = wersjaWiersza(w);
    dm().czekaj(true);
    const bool ok = podgladaj(w);
    dm().czekaj(false);
    if (!ok) {
        zostawArkusz();
        return;
    }
    // Done after podgladaj() has built the sheet, because only the fields present at that moment
    // become read-only.
    if (m_arkusz)
        m_arkusz->ustawTylkoOdczyt(false);
    m_idWersji = 0;
    // Besides blocking F9, the disabled button marks the mode as a view for wEdycji() and
    // Button_anulujClick().
    Button_zapisz->setEnabled(false);
    Label_jest_cos->hide();
    Panel_mode->setStyleSheet(QString());
    Label_tytul->setText(QStringLiteral("[PODGLĄD]    ") + Label_okres->text().trimmed() + QStringLiteral("    (wer.")
                         + QString::number(m_wersja) + u')');
    pokazNaglowek(false, w);
    Panel_pitow->hide();
    Panel_dekl->show();
    if (m_arkusz)
        m_arkusz->setFocus();
}

// Asks, saves and returns to the list. Choosing not to save also ends the edit, dropping what was
// typed, while cancelling the question keeps the sheet open.
void EkranDeklaracji::Button_zapiszClick()
{
    if (!wEdycji())
        return;
    const WierszListy *wsk = biezacy();
    if (!wsk)
        return;
    const WierszListy w = *wsk;
    const int odp = pytanieZapisu(this, w.cel, w.status, m_opis.kolor);
    if (odp != 1 && odp != 2) {
        Button_zapisz->setFocus();
        return;
    }
    if (odp == 1) {
        dm().czekaj(true);
        // Without a docked sheet there is nothing to read the values from, so that case is made an
        // ordinary failure and reported like the others.
        const Wynik<> z = m_arkusz ? zapisz(w) : Wynik<>(Blad{QStringLiteral("Brak arkusza deklaracji")});
        dm().czekaj(false);
        if (!z) {
            // nothing was written: the edit stays as it was typed
            pokazBlad(this, QStringLiteral("Deklaracja nie została zapisana"), z);
            Button_zapisz->setFocus();
            return;
        }
    }
    // The id is needed to select this row again: the first save of a working row adds another row
    // after it, and positions in the list shift.
    const int id = w.id;
    zostawArkusz();
    odswiez(id);
}

// The one way back from a sheet, used after a save, a cancel and a failed opening alike. It leaves
// the screen as the list expects it: no sheet, the save button disabled and the focus in the grid.
void EkranDeklaracji::zostawArkusz()
{
    // the sheet closes itself once the mode is left
    if (m_arkusz)
        m_arkusz->deleteLater();
    // The sheet is deleted only once control returns to the event loop, since the key that led
    // here may still be on its way through one of its fields. Clearing the pointer at once keeps
    // the screen from using it meanwhile.
    m_arkusz = nullptr;
    m_idWersji = 0;
    Button_zapisz->setEnabled(false);
    Label_jest_cos->show();
    Panel_dekl->hide();
    Panel_pitow->show();
    Grid->setFocus();
}

// An enabled save button means an edit, and only then is the user asked; a view closes at once.
void EkranDeklaracji::Button_anulujClick()
{
    if (Button_zapisz->isEnabled()) {
        if (wrocDoEdycji(this, m_opis.kolor)) {
            Button_anuluj->setFocus();
            return;
        }
    }
    zostawArkusz();
}

void EkranDeklaracji::Button_statusClick()
{
    const WierszListy *w = biezacy();
    if (!w || !m_opis.odblokowanie || !Button_status->isVisible())
        return;
    if (potwierdzOdblokowanie()) {
        const int id = w->id;
        const Wynik<> r = odblokuj(m_f, m_opis.tabela, id);
        if (!r)
            pokazBlad(this, QStringLiteral("Błąd zapisu statusu"), r);
        // The list is read again after a failure as well, so that it shows the status the row
        // really has.
        odswiez(id);
    }
    Grid->setFocus();
}

// The save runs inside the prompt. On an error the message appears over it and the false result
// keeps it open with the typed text; the list is read again only after success.
void EkranDeklaracji::Button_opisClick()
{
    const WierszListy *w = biezacy();
    if (!w || !Button_opis->isEnabled())
        return;
    const int id = w->id;
    const auto zapisz = [&](QWidget &okno, const QString &opis) {
        const Wynik<> r = zapiszOpis(m_f, m_opis.tabela, id, opis);
        if (!r)
            pokazBlad(&okno, QStringLiteral("Opis nie został zapisany"), r);
        return bool(r);
    };
    if (zapytajOpis(this, w->opis, szerokoscKolumny(m_opis.tabela, "opis"), true, zapisz))
        odswiez(id);
    Grid->setFocus();
}

// Holds the function that sends a declaration. Another module sets it through the reference; while
// it is empty, Button_edekClick() says that sending is not available.
TransmiterDeklaracji &transmiterDeklaracji()
{
    static TransmiterDeklaracji t;
    return t;
}

void EkranDeklaracji::Button_edekClick()
{
    const WierszListy *w = biezacy();
    if (!w || !Button_edek->isEnabled())
        return;
    if (const TransmiterDeklaracji &t = transmiterDeklaracji()) {
        // The id is taken before the call because the row pointer may not survive it. The list is
        // read again only when the transmitter returns true.
        const int id = w->id;
        if (t(this, m_f, m_opis.tabela, id))
            odswiez(id);
    } else {
        dm().pokaz_info(this, QStringLiteral("Komunikat"),
                        QStringLiteral("Funkcja \"eDeklaracje - transmiter\" nie jest jeszcze dostępna."),
                        QStringLiteral("Zostanie udostępniona w kolejnej wersji programu."), clMoneyGreen, clBlack);
    }
    Grid->setFocus();
}

void EkranDeklaracji::Button_escClick()
{
    zamknij();
}

void EkranDeklaracji::Button_drukClick()
{
    const WierszListy *w = biezacy();
    if (!w || !Button_druk->isEnabled())
        return;
    // The print gets its own copy of the row, independent of what happens to the list in the
    // meantime.
    const WierszListy kopia = *w;
    drukuj(kopia);
    Grid->setFocus();
}

// Maps the keys of the list to its buttons. True means the key is used up and goes no further.
bool EkranDeklaracji::klawiszListy(QKeyEvent *e)
{
    // A key whose button is hidden or disabled is still consumed, so it does nothing instead of
    // acting on the grid. Otherwise the button gets the focus first, as it would from a mouse
    // click.
    auto nacisnij = [](QPushButton *b, void (EkranDeklaracji::*f)(), EkranDeklaracji *t) {
        if (!b->isVisible() || !b->isEnabled())
            return true;
        b->setFocus();
        (t->*f)();
        return true;
    };
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    switch (e->key()) {
    case Qt::Key_Escape:
        return nacisnij(Button_esc, &EkranDeklaracji::Button_escClick, this);
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return nacisnij(Button_view, &EkranDeklaracji::Button_viewClick, this);
    case Qt::Key_F4:
        return nacisnij(Button_F4, &EkranDeklaracji::Button_F4Click, this);
    case Qt::Key_F6:
        return nacisnij(Button_edek, &EkranDeklaracji::Button_edekClick, this);
    case Qt::Key_P:
        // Without Ctrl the letter is not a command and is passed on.
        if (ctrl)
            return nacisnij(Button_druk, &EkranDeklaracji::Button_drukClick, this);
        return false;
    default:
        return false;
    }
}

// The screen's own keys come first, then the page digits, and what is left goes to the declaration
// through klawiszArkusza(). In a view F9 falls through, its button being disabled.
bool EkranDeklaracji::klawiszWersji(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && Button_anuluj->isVisible() && Button_anuluj->isEnabled()) {
        Button_anulujClick();
        return true;
    }
    if (e->key() == Qt::Key_F9 && Button_zapisz->isVisible() && Button_zapisz->isEnabled()) {
        Button_zapiszClick();
        return true;
    }
    // With no last page set, the declaration has no page keys and Alt with a digit goes on to
    // klawiszArkusza().
    if (m_arkusz && m_opis.ostatniaStrona > 0 && m_arkusz->stronaKlawiszem(e, m_opis.ostatniaStrona))
        return true;
    return klawiszArkusza(e);
}

// Receives the keys that the focused widget did not take; those from the grid and the sheet have
// usually met the same handlers in eventFilter() already.
void EkranDeklaracji::keyPressEvent(QKeyEvent *e)
{
    if (wWersji() ? klawiszWersji(e) : klawiszListy(e))
        return;
    EkranDokowany::keyPressEvent(e);
}

bool EkranDeklaracji::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        // The grid's keys count only in list mode, the sheet's only while a version is open, so a
        // key never reaches the handler of the hidden face.
        if (o == Grid && !wWersji())
            if (klawiszListy(k))
                return true;
        // Objects outside the docked sheet are left alone, including something that is not a
        // widget: the cast then gives null, which is nobody's descendant.
        if (o != Grid && wWersji() && m_arkusz && (o == m_arkusz || m_arkusz->isAncestorOf(qobject_cast<QWidget *>(o))))
            if (klawiszWersji(k))
                return true;
    }
    return EkranDokowany::eventFilter(o, e);
}

bool EkranDeklaracji::wersjaObslugiwana(int wersja, int od, int do_)
{
    // The namespace is written out because the member hides the free function of the same name;
    // without it the method would call itself.
    return deklaracje::wersjaObslugiwana(this, wersja, od, do_);
}

void EkranDeklaracji::bladDruku(const QString &tekst, const QString &tytulLogu)
{
    pokazBladLog(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), tekst, tytulLogu);
}

// Adapts otworzEkranOkresu() to this kind of screen. The casts down are sound because the screen
// they receive is the one `utworz` made, an EkranDeklaracji.
EkranDeklaracji *otworzEkran(QWidget *owner, QWidget *wroc_do, db::Connection &f, TDate data1, TDate data2,
                             const std::function<Wynik<int>()> &zapewnij,
                             const std::function<EkranDeklaracji *()> &utworz)
{
    return static_cast<EkranDeklaracji *>(otworzEkranOkresu(
        owner, wroc_do,
        [&]() -> std::optional<QString> {
            // The row's id is not needed here; only the error text is passed on, and nullopt
            // stands for success.
            const Wynik<int> r = zapewnij();
            if (!r)
                return r.blad();
            return std::nullopt;
        },
        [&]() -> EkranDokowany * { return utworz(); },
        [&](EkranDokowany &e) {
            auto &ekran = static_cast<EkranDeklaracji &>(e);
            // Both reads query the database, and an exception from either is caught by
            // otworzEkranOkresu(), which deletes the screen before it is ever shown.
            ekran.Label_last->setText(ostatniZapisSprzedazy(f, data1, data2));
            ekran.odswiez();
        }));
}

} // namespace vimo::deklaracje
