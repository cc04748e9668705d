/*
 * Shows the stored versions of one JPK file in a grid and lets the user build, preview, send,
 * describe or write out the current one. The list is read into m_wersje and copied into CDS;
 * biezaca() maps the grid's row back to its entry by ID, and ustawPrzyciski() opens the buttons by
 * that entry's status. Building starts in Button_F4Click, which must set m_verdekl and m_za_okres2
 * before generuj() reads them, and then goes through preview, check and confirmation to the store.
 * After a change odswiez() reads the list again, which ends the life of pointers got from
 * biezaca(). The free functions at the end check the open firm, settle month, kind and book, and
 * dock the screen.
 */
#include "tform_jpk_v2.h"

#include "generator_jpk.h"
#include "kontrola_jpk.h"
#include "migracja_jpk.h"
#include "tform_ejpk.h"
#include "tform_jpk.h"
#include "tform_jpk_dialogi.h"

#include <bledy_bazy.h>
#include <zapis_pliku_qt.h>
#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <lokalizacja.h>
#include <pokaz_bledu.h>
#include <sciezki.h>
#include <tdm.h>
#include <tform_conowego.h>
#include <tform_empty.h>
#include <tform_getfile.h>
#include <tform_mce.h>
#include <tform_info.h>
#include <tform_taknie.h>
#include <upo_nieprzyjete.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>

#include <QCoreApplication>
#include <QFile>
#include <QProgressDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>

using vimo::dialogi::EkranDokowany;
using vimo::dialogi::podaj_lokalizacje;
using vimo::dialogi::podaj_miesiac;
using vimo::dialogi::wybierz_okres_deklaracji;
using vimo::dialogi::podaj_zakres_miesiecy;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokaz_info;
using vimo::dialogi::wybor_kolor;

namespace vimo::jpk {

namespace {

// A file whose schema this installation does not hold is kept unchecked:
// said when it is saved or written out, as before it is sent.
void uwagaBezSchematu(QWidget *w, const QString &co, const QString &uwaga)
{
    // With an empty `uwaga` nothing is shown, so callers pass on what the check left without
    // testing it first.
    if (!uwaga.isEmpty())
        dm().pokaz_info(w, QStringLiteral("UWAGA"), co, uwaga, clYellow, clBlack);
}

// The genitive forms, for a description such as "do końca Marca"; the index is the month less one,
// so a month must be 1 to 12.
const char *const kMiesiaceDop[] = {"Stycznia", "Lutego", "Marca", "Kwietnia", "Maja", "Czerwca", "Lipca",
                                    "Sierpnia", "Września", "Października", "Listopada", "Grudnia"};
// The nominative forms for the month overview, indexed the same way.
const char *const kMiesiace[] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                                 "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};

// The buttons take no focus, so a click leaves the keyboard on the grid, where eventFilter()
// catches the form's keys.
QPushButton *przyciskEkranu(QWidget *rodzic, QLayout *l, const QString &tekst)
{
    auto *b = new QPushButton(tekst, rodzic);
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    l->addWidget(b);
    return b;
}

} // namespace

// Fields and values are matched by position alone, so a column added or moved in `pola` must be
// added or moved in the rows too. ID has to stay last: biezaca() reads it from there.
void zaladujListeJpk(dane::ClientDataSet &cds, const std::vector<WersjaJpk> &wersje)
{
    using dane::TFieldType;
    const auto tekst = [](const char *nazwa, int rozmiar) {
        return dane::TFieldDef{nazwa, TFieldType::ftWideString, rozmiar};
    };
    const auto liczba = [](const char *nazwa) { return dane::TFieldDef{nazwa, TFieldType::ftInteger}; };
    // Stamps go to the grid as stamps, so it writes them in the program's
    // date and gives their column a stamp's width.
    const auto znacznik = [](const char *nazwa) { return dane::TFieldDef{nazwa, TFieldType::ftTimeStamp}; };
    std::vector<dane::TFieldDef> pola = {liczba("CEL"),        tekst("CEL_TEXT", 20),   liczba("STATUS"),
                                          tekst("STATUS_TEXT", 1100), tekst("OPIS", 60),     tekst("KTO", 5),
                                          znacznik("KIEDY"),    znacznik("KIEDY_EDEK"), tekst("VERDEKL", 10),
                                          tekst("EDEKLAR", 50), liczba("VERQX"),         liczba("ID")};
    std::vector<std::vector<db::Value>> wiersze;
    wiersze.reserve(wersje.size());
    // Texts go in as UTF-8; VERDEKL is a number but is declared as text, so it is turned into a
    // string on the way.
    const auto u8 = [](const QString &t) { return db::Value(t.toStdString()); };
    for (const WersjaJpk &w : wersje)
        wiersze.push_back({db::Value(w.cel), u8(w.celText()), db::Value(w.status), u8(w.statusListy()), u8(w.opis),
                           u8(w.kto), w.kiedy, w.kiedy_edek, u8(QString::number(w.verdekl)),
                           u8(w.eDeklar()), db::Value(w.verkp), db::Value(w.id)});
    cds.load(std::move(pola), std::move(wiersze));
}

// Builds the widgets and their connections but loads no versions; the rows come in FormShow(). The
// connection is kept by reference and must outlive the screen.
TForm_JPK_v2::TForm_JPK_v2(QWidget *owner, db::Connection &f, const PlikJpk &plik, int id_vat7)
    : EkranDokowany(owner), m_f(f), m_plik(plik), m_idVat7(id_vat7)
{
    setObjectName(QStringLiteral("TForm_JPK_v2"));
    setWindowTitle(QStringLiteral("JPK_") + rodzajJpk(plik.rodzaj));
    auto *l = new QVBoxLayout(this);
    // the main window lays its 22-pixel title bar over the docked screen's top
    l->setContentsMargins(8, 26, 8, 8);
    Label_okres = new QLabel(this);
    QFont f14 = Label_okres->font();
    f14.setPointSize(14);
    f14.setBold(true);
    Label_okres->setFont(f14);
    Label_okres->setText(naglowekOkresu(f, plik));
    Label_last = new QLabel(this);
    l->addWidget(Label_okres);
    l->addWidget(Label_last);
    Label_v7 = new QLabel(this);
    Label_v7->setObjectName(QStringLiteral("Label_v7"));
    Label_v7->setWordWrap(true);
    Label_v7->setStyleSheet(QStringLiteral("font-weight: bold;"));
    try {
        Label_v7->setText(gdziePlikiV7(m_f, plik));
    } catch (const std::exception &) {
        // an older firm database without the VAT-7 table's JPK columns says nothing
    }
    // An empty answer hides the label, and so does a failed query, which leaves it without text; a
    // hidden widget takes no room in the layout.
    Label_v7->setVisible(!Label_v7->text().isEmpty());
    l->addWidget(Label_v7);
    Grid = new grids::TJvDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setReadOnly(true);
    Grid->setDataSet(&CDS);
    // Without the filter the grid would get Enter, Esc, F4 and F6 first and could use them up
    // before keyPressEvent() sees them.
    Grid->installEventFilter(this);
    l->addWidget(Grid, 1);
    Panel_przeglad = new QWidget(this);
    // pokazPrzeglad() places its labels by hand, so the layout cannot work out the height: six
    // rows of 25 pixels and a margin of 20 make 170.
    Panel_przeglad->setMinimumHeight(6 * 25 + 20);
    l->addWidget(Panel_przeglad);
    auto *p = new QHBoxLayout;
    Button_F4 = przyciskEkranu(this, p, QStringLiteral("Generuj [F4]"));
    Button_view = przyciskEkranu(this, p, QStringLiteral("Podgląd [Enter]"));
    Button_edek = przyciskEkranu(this, p, QStringLiteral("e-Wyslo [F6]"));
    Button_opis = przyciskEkranu(this, p, QStringLiteral("Opis"));
    Button_zapisz = przyciskEkranu(this, p, QStringLiteral("Zapisz do pliku"));
    Button_upo = przyciskEkranu(this, p, QString::fromUtf8(dialogi::kUpoNieprzyjete));
    Button_upo->setObjectName(QStringLiteral("Button_upo"));
    // Stays hidden until ustawPrzyciski() finds a row whose note holds a refused receipt.
    Button_upo->hide();
    Button_old = przyciskEkranu(this, p, QStringLiteral("Poprzednia wersja"));
    Button_esc = przyciskEkranu(this, p, QStringLiteral("Zamknij [Esc]"));
    l->addLayout(p);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_JPK_v2::Button_F4Click);
    connect(Button_view, &QPushButton::clicked, this, &TForm_JPK_v2::Button_viewClick);
    connect(Button_edek, &QPushButton::clicked, this, &TForm_JPK_v2::Button_edekClick);
    connect(Button_opis, &QPushButton::clicked, this, &TForm_JPK_v2::Button_opisClick);
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_JPK_v2::Button_zapiszClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_JPK_v2::Button_escClick);
    connect(Button_old, &QPushButton::clicked, this, &TForm_JPK_v2::Button_oldClick);
    connect(Button_upo, &QPushButton::clicked, this, &TForm_JPK_v2::Button_upoClick);
    // Ties the buttons to the current row: each scroll of the data set sets them anew.
    CDS.afterScroll = [this](dane::ClientDataSet &) { ustawPrzyciski(); };
    // A double click previews a version that has a text; on an empty one (status 0) the preview is
    // off, so it starts the build instead.
    Grid->OnDblClick = [this](grids::TJvDBGrid &) {
        if (Button_view->isEnabled())
            Button_viewClick();
        else if (Button_F4->isEnabled())
            Button_F4Click();
    };
}

// CDS is a member and is destroyed before the base class deletes the child widgets, so the grid
// outlives its data set for a while. It must let go of it here, and the callbacks holding `this`
// are dropped as well.
TForm_JPK_v2::~TForm_JPK_v2()
{
    CDS.afterScroll = nullptr;
    Grid->OnDblClick = nullptr;
    Grid->setDataSet(nullptr);
}

// Relies on the list ending with the empty version: with three rows last() stops on the third and
// prior() goes back to the second. A single row stays current, since there is nothing before it.
void TForm_JPK_v2::naOstatniaZapisana()
{
    CDS.last();
    if (CDS.recordCount() > 1)
        CDS.prior();
    ustawPrzyciski();
}

// The list has to be loaded before naOstatniaZapisana() can move in it.
void TForm_JPK_v2::FormShow()
{
    setStyleSheet(QStringLiteral("TForm_JPK_v2 { background: #A6CAF0; }"));
    const OstatniaZmiana z = ostatniaZmiana(m_f, m_plik);
    Label_last->setText(z.tekst);
    if (z.poTerminie)
        Label_last->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    odswiez(0);
    pokazPrzeglad();
    naOstatniaZapisana();
    Grid->Hint = QStringLiteral("JPK2");
    grids::ustawgrid(*Grid, grids::ustaw_nagl(QStringLiteral("JPK2")), QStringLiteral("M"));
    Grid->setFocus();
    // The migration may open dialogs, so it runs from the event loop after this show has ended.
    // With `this` as the timer's context the call is dropped if the screen is gone by then.
    QTimer::singleShot(50, this, &TForm_JPK_v2::migruj);
}

void TForm_JPK_v2::pokazPrzeglad()
{
    // Removes the labels of an earlier call, which would otherwise lie under the new ones.
    qDeleteAll(Panel_przeglad->findChildren<QLabel *>(Qt::FindDirectChildrenOnly));
    const auto p = przegladMiesiecy(m_f, m_plik);
    for (int i = 0; i < int(p.size()); ++i) {
        const MiesiacPrzegladu &m = p[size_t(i)];
        // Two columns of six months, filled downwards: entry 7 goes to the right column (350) in
        // its second row, at 1 * 25 + 15 = 40.
        const int top = (i % 6) * 25 + 15;
        const int lewa = i < 6 ? 20 : 350;
        auto *a = new QLabel(QString::number(m.rok) + QStringLiteral("r. ") + QString::fromUtf8(kMiesiace[m.mc - 1]),
                             Panel_przeglad);
        auto *b = new QLabel(m.stan, Panel_przeglad);
        for (QLabel *e : {a, b}) {
            QFont f = e->font();
            f.setPointSize(10);
            // The month's name is bold for the current month, its state for a month that is not
            // "Pusta".
            f.setBold(e == a ? m.biezacy : m.stan != u"Pusta");
            e->setFont(f);
        }
        a->move(lewa, top);
        b->move(lewa + 160, top);
        a->show();
        b->show();
    }
}

// Goes on just for a file whose single row is still empty (status 0); once anything is stored the
// question is not asked again.
void TForm_JPK_v2::migruj()
{
    const WersjaJpk *w = biezaca();
    if (m_wersje.size() > 1 || !w || w->status != 0)
        return;
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    PlanMigracji plan;
    try {
        plan = planMigracji(katalogProgramu(), firma, m_plik);
    } catch (const std::exception &e) {
        return pokazBlad(this, QStringLiteral("Migracja nie powiodła się"), e);
    }
    // A period kept in the older VAT version is not taken over: after the message the old manager
    // is offered, and Button_oldClick() asks for consent itself.
    if (plan.staraWersjaVat) {
        pokaz_info(this, QStringLiteral("komunikat"), QStringLiteral("Okres bieżący dotyczy JPK_VAT w wer.2"),
                   QStringLiteral("Uruchom \"Poprzednią wersję\""), clMoneyGreen, clBlack);
        return Button_oldClick();
    }
    if (plan.kandydaci.empty())
        return;
    if (!Tdm::instance().taknie(QStringLiteral("Komunikat"),
                                QStringLiteral("Znaleziono pliki typu JPK z poprzedniej wersji programu. Wykonać migrację?"),
                                1))
        return Grid->setFocus();
    // There are two kinds of failure: `m` without a value means the migration failed as a whole,
    // while `bledyKopii` names, one a line, what was not copied in a migration that otherwise went
    // through.
    QStringList bledyKopii;
    const Wynik<int> m = migrujDoMagazynu(m_f, m_plik, w->id, plan, katalogProgramu(), firma, autorJpk(), &bledyKopii);
    if (!m)
        pokazBlad(this, QStringLiteral("Migracja nie powiodła się"), m.blad());
    else if (!bledyKopii.isEmpty())
        pokazBlad(this, QStringLiteral("Migracja: nie skopiowano wszystkich plików"), bledyKopii.join(u'\n'));
    // Read again after a failure too, so the grid shows what the store really holds. `w` must not
    // be used from here on.
    odswiez(0);
    naOstatniaZapisana();
    Grid->setFocus();
}

// Reads the list again and returns to the row with the given id; 0, or an id no longer in the
// list, leads to the last row. Replacing m_wersje invalidates pointers from biezaca(), so callers
// copy the id before they call this.
void TForm_JPK_v2::odswiez(int idDoPokazania)
{
    m_wersje = wersjeJpk(m_f, m_plik);
    zaladujListeJpk(CDS, m_wersje);
    if (idDoPokazania <= 0 || !CDS.locate("ID", {db::Value(idDoPokazania)}))
        CDS.last();
    ustawPrzyciski();
}

// Returns a pointer into m_wersje, good until the next odswiez(), or nullptr when the list is
// closed, has no current row or the id is not found. Going by id and not by position keeps the
// match independent of the grid's row order.
const WersjaJpk *TForm_JPK_v2::biezaca() const
{
    if (!CDS.active() || CDS.position() < 0)
        return nullptr;
    // ID is the list's last field
    const int id = CDS.row(CDS.position()).at(CDS.fieldDefs().size() - 1).toInt();
    for (const WersjaJpk &w : m_wersje)
        if (w.id == id)
            return &w;
    return nullptr;
}

// No row counts as -1. Status 0 leaves just F4 open, 1 to 7 open F4 and the rest, and from 8 on
// the version can be viewed, sent, described and written out but not built again.
void TForm_JPK_v2::ustawPrzyciski()
{
    const WersjaJpk *w = biezaca();
    const int s = w ? w->status : -1;
    Button_F4->setEnabled(w && s < 8);
    Button_view->setEnabled(s > 0);
    Button_edek->setEnabled(s > 0);
    Button_opis->setEnabled(s > 0);
    Button_zapisz->setEnabled(s > 0);
    // shown only beside such a version: the row of buttons keeps its width
    Button_upo->setVisible(w && w->uwaga.odrzuconeUpo());
}

void TForm_JPK_v2::Button_upoClick()
{
    const WersjaJpk *w = biezaca();
    if (!w || !w->uwaga.odrzuconeUpo())
        return;
    dialogi::pokazUpoNieprzyjete(this, m_f, QStringLiteral("jpk"), w->id);
    Grid->setFocus();
}

// Builds the text for the current row from m_verdekl and m_za_okres2, which the caller must have
// set. A failed build gives an empty text and the reason in `blad`; a period without entries fills
// `blad` but still returns the text. `blad` must not be null, and it is left untouched when all
// went well.
QString TForm_JPK_v2::generuj(QString *blad)
{
    const WersjaJpk *w = biezaca();
    ZlecenieJpk z;
    z.rodzaj = m_plik.rodzaj;
    z.rok = m_plik.rok;
    z.m1 = m_plik.mc;
    z.m2 = m_za_okres2;
    z.wersja = m_verdekl;
    z.deklaracja = w ? w->cel : 0;
    z.id_ks = m_plik.id_ks;
    const rdanefirmy firma = Tdm::hasInstance() ? Tdm::instance().firma : rdanefirmy{};
    // the build keeps the window painted and can be stopped
    QProgressDialog postep(QStringLiteral("JPK jest generowany..."), QStringLiteral("Anuluj"), 0, 0, this);
    postep.setWindowModality(Qt::WindowModal);
    postep.setMinimumDuration(300);
    HakiGeneratora haki;
    // The build runs in the GUI thread, so events have to be pumped here; otherwise the window
    // would freeze and the click on "Anuluj" would not reach wasCanceled().
    haki.postep.pokaz = [&postep](int licznik, const QString &tekst) {
        postep.setLabelText(tekst + QStringLiteral(" (") + QString::number(licznik) + u')');
        QCoreApplication::processEvents();
    };
    haki.postep.przerwac = [&postep] { return postep.wasCanceled(); };
    // Called by the builder in the middle of its work when it needs the sales proportion. The
    // amount it passes is not used; the answer is what the dialog leaves in `procent`, which
    // starts at 100.
    haki.struktura = [this](Money) {
        TForm_stru_jpk d(this, m_f, m_plik.rok);
        d.idv7 = m_idVat7;
        d.exec();
        return d.procent;
    };
    const Wynik<WygenerowanyJpk> g =
        generujJpk(m_f, firma, z, katalogProgramu() + QStringLiteral("/JPK_temp_") + nr_stacji_tekst, haki);
    if (!g) {
        *blad = g.blad();
        return QString();
    }
    if (g->brakZapisow)
        *blad = QStringLiteral("Brak zapisów w podanym okresie");
    pokazOstrzezeniaDat(this, g->ostrzezenia);
    return g->xml;
}

// Leads one version from build to store; leaving at any question before zapiszWersje() keeps the
// stored row as it was.
void TForm_JPK_v2::Button_F4Click()
{
    const WersjaJpk *w = biezaca();
    if (!w || w->status >= 8)
        return;
    // A copy, because dialogs and pumped events follow and a pointer into m_wersje would not
    // survive a reload of the list.
    const WersjaJpk wiersz = *w;
    int verdekl = verdeklObowiazujaca(m_plik.rodzaj, m_plik.rok);
    // A version saved earlier under another schema number may keep it. With 2 stored and 3 in
    // force, the first choice builds by 2, the second by 3, and anything else gives up.
    if (wiersz.status > 0 && wiersz.verdekl > 0 && wiersz.verdekl != verdekl) {
        const int c = wybor_kolor(this, QStringLiteral("Deklaracja zapisana w innej wersji niż obowiązująca"),
                                  {QStringLiteral("Wybieram dotychczasową wersję (") + QString::number(wiersz.verdekl) + u')',
                                   QStringLiteral("Wybieram obowiązującą wersję."), QStringLiteral("Anuluj [Esc]")},
                                  2, 3, clSkyBlue, clBlack);
        if (c == 1)
            verdekl = wiersz.verdekl;
        else if (c != 2)
            return Grid->setFocus();
    }
    m_verdekl = verdekl;
    m_za_okres2 = m_plik.mc;
    QString opis;
    // VAT files cover one month. Other kinds may run on to a later month, which is not asked in
    // December as none is left in the year.
    if (rodzajJpk(m_plik.rodzaj) != u"VAT" && m_plik.mc != 12) {
        refekt r;
        podaj_zakres_miesiecy(this, m_plik.mc, false, r);
        if (!r.ok)
            return Grid->setFocus();
        // Keeps the end between the file's month and December: for a file of March an answer of 1
        // becomes 3, and 6 stays 6 and gives the description "do końca Czerwca". A single month
        // leaves the description empty.
        m_za_okres2 = qBound(m_plik.mc, r.m2, 12);
        if (m_za_okres2 != m_plik.mc)
            opis = QStringLiteral("do końca ") + QString::fromUtf8(kMiesiaceDop[m_za_okres2 - 1]);
    }
    QString blad;
    const QString tekst = generuj(&blad);
    if (!blad.isEmpty())
        pokazBlad(this, QStringLiteral("Plik JPK nie został zapisany"), blad);
    dialogi::TForm_conowego podglad(this);
    podglad.ustaw(QStringLiteral("JPK_") + rodzajJpk(m_plik.rodzaj), podsumowanieJpk(m_plik.rodzaj, tekst), tekst,
                  false, QStringLiteral("Courier"));
    podglad.Button_OK->setText(QStringLiteral("Zapisz [PgDn]"));
    podglad.Button_OK->show();
    podglad.exec();
    // Saving needs efekt 1 from the preview; an empty text, left by a failed or stopped build, is
    // not saved whatever was pressed.
    if (podglad.efekt != 1 || tekst.isEmpty())
        return Grid->setFocus();
    // The preview's lines joined with CRLF, not the builder's `tekst`, are both checked and
    // stored, so the check sees exactly what is kept.
    const QString doZapisu = podglad.linie().join(QStringLiteral("\r\n"));
    // What the hand-off would refuse is not kept: the bookkeeper hears now
    // which field to fill in and where, not when the file is to be sent,
    // in Polish, without the validator's own English.
    QString bezSchematu;
    if (const QString k = kontrolaPlikuJpk(doZapisu, &bezSchematu); !k.isEmpty()) {
        pokazBlad(this, QStringLiteral("Plik JPK nie został zapisany"), k);
        return Grid->setFocus();
    }
    // zapisBezPytania() decides from the row's purpose and status whether the save needs a
    // question; when it does, the first choice alone goes on.
    if (!zapisBezPytania(wiersz.cel, wiersz.status)) {
        const int c = wybor_kolor(this, QStringLiteral("ZAPIS DEKLARACJI"),
                                  {pierwszaOpcjaZapisu(wiersz.cel, wiersz.status), QStringLiteral("Nie zapisuj"),
                                   QStringLiteral("Anuluj [Esc]")},
                                  1, 3, clSkyBlue, clBlack);
        if (c != 1)
            return Grid->setFocus();
    }
    const Wynik<> z = zapiszWersje(m_f, m_plik, ZapisJpk{wiersz.id, verdekl, opis, doZapisu}, autorJpk());
    if (!z)
        pokazBlad(this, QStringLiteral("Plik JPK nie został zapisany"), z.blad());
    else
        uwagaBezSchematu(this, QStringLiteral("Plik JPK został zapisany bez sprawdzenia ze schematem"), bezSchematu);
    // Reloads after a failed save too, and comes back to the same row.
    odswiez(wiersz.id);
    Grid->setFocus();
}

// Repeats the rule of ustawPrzyciski(), since the handler is public and can be called without its
// button.
void TForm_JPK_v2::Button_viewClick()
{
    const WersjaJpk *w = biezaca();
    if (!w || w->status <= 0)
        return;
    const Wynik<QString> t = tekstWersji(m_f, QStringLiteral("jpk"), w->id);
    if (!t)
        return pokazBlad(this, QStringLiteral("Błąd wczytania danych do podglądu"), t.blad());
    dialogi::TForm_conowego podglad(this);
    podglad.ustaw(QStringLiteral("JPK_") + rodzajJpk(m_plik.rodzaj), podsumowanieJpk(m_plik.rodzaj, *t), *t, false,
                  QStringLiteral("Courier"));
    podglad.exec();
    Grid->setFocus();
}

void TForm_JPK_v2::Button_edekClick()
{
    const WersjaJpk *w = biezaca();
    if (!w || w->status <= 0)
        return;
    // Copied before the dialog opens: odswiez() replaces the list `w` points into.
    const int id = w->id;
    TForm_eJPK t(this, m_f, ustawieniaProgramu(QStringLiteral("jpk"), id, rodzajJpk(m_plik.rodzaj)));
    t.exec();
    if (t.byla_zmiana)
        odswiez(id);
    Grid->setFocus();
}

void TForm_JPK_v2::Button_opisClick()
{
    const WersjaJpk *w = biezaca();
    if (!w || w->status <= 0)
        return;
    const int id = w->id;
    dialogi::TForm_empty d(this);
    d.resize(350, 200);
    d.Label_tytul->setText(QStringLiteral("Opis pliku"));
    auto *e = new QLineEdit(d.SB);
    e->setGeometry(20, 20, 280, e->sizeHint().height());
    // The same limit as the OPIS field of the list, which is declared with 60 characters.
    e->setMaxLength(60);
    e->setText(w->opis.trimmed());
    d.uzyjEdit_KeyPress(e);
    // Returns whether the store took the description, so the dialog learns of a failure. The
    // lambda holds `e` and `id` by reference, and both live until exec() has returned.
    d.zapisz = [&] {
        const Wynik<> z = zapiszOpisJpk(m_f, id, e->text());
        if (!z)
            pokazBlad(&d, QStringLiteral("Opis nie został zapisany"), z.blad());
        return bool(z);
    };
    d.exec();
    // the edit goes before the dialog: the dialog's Enter handling forgets it
    // when it is destroyed, and that list is gone once the dialog's children go
    delete e;
    // The list is read again when the dialog reports a result other than 0.
    if (d.ico)
        odswiez(id);
    Grid->setFocus();
}

void TForm_JPK_v2::Button_zapiszClick()
{
    const WersjaJpk *w = biezaca();
    if (!w || w->status <= 0)
        return;
    dialogi::rfolder r;
    podaj_lokalizacje(this, QStringLiteral("Zapis JPK do pliku:"), QString(),
                      katalogProgramu() + QStringLiteral("/JPK_temp_") + nr_stacji_tekst + QStringLiteral("/JPK.XML"), r,
                      true);
    if (!r.ok || r.plik.isEmpty())
        return Grid->setFocus();
    const Wynik<QString> t = tekstWersji(m_f, QStringLiteral("jpk"), w->id);
    QFile f(r.plik);
    // The file starts with the UTF-8 byte order mark, which the stored text is given only here.
    const QByteArray b = QByteArray("\xEF\xBB\xBF") + (t ? t->toUtf8() : QByteArray());
    // Cleared first, so that bladZapisuPliku() does not get a code left by some earlier call.
    errno = 0;
    // When the text could not be read the condition ends at `!t` and no file is written; the
    // message then gives the reading error, not one of writing.
    if (QString blad; !t || !(blad = pliki::zapiszPlik(f.fileName(), b)).isEmpty()) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), t ? bladZapisuPliku(r.plik, errno, blad) : t.blad());
    } else {
        // Run for its note alone: the file is already written, so the returned message is dropped.
        QString bezSchematu;
        (void)kontrolaPlikuJpk(*t, &bezSchematu);
        uwagaBezSchematu(this, QStringLiteral("Plik JPK zapisano do pliku bez sprawdzenia ze schematem"), bezSchematu);
    }
    Grid->setFocus();
}

// Also reached from migruj(), so the question here covers both ways into the old manager.
void TForm_JPK_v2::Button_oldClick()
{
    if (Tdm::instance().taknie(QStringLiteral("POTWIERDŹ"), QStringLiteral("Uruchomić managera JPK w starej wersji?"), 2))
        show_jpk_generator(this);
    Grid->setFocus();
}

void TForm_JPK_v2::Button_escClick()
{
    zamknij(dialogi::WynikEkranu{0, 0});
}

// The key is reported as handled even when its button is hidden or disabled: F6 on an empty
// version does nothing and is not passed on to the grid.
bool TForm_JPK_v2::klawiszFormy(QKeyEvent *e)
{
    auto nacisnij = [](QPushButton *b) {
        if (b->isVisible() && b->isEnabled())
            b->click();
        return true;
    };
    switch (e->key()) {
    case Qt::Key_F4: return nacisnij(Button_F4);
    case Qt::Key_F6: return nacisnij(Button_edek);
    case Qt::Key_Return:
    case Qt::Key_Enter: return nacisnij(Button_view);
    case Qt::Key_Escape: return nacisnij(Button_esc);
    default: return false;
    }
}

// For keys that arrive at the form itself; those pressed in the grid come through eventFilter().
void TForm_JPK_v2::keyPressEvent(QKeyEvent *e)
{
    if (!klawiszFormy(e))
        EkranDokowany::keyPressEvent(e);
}

// The event type is tested before the cast to QKeyEvent. Returning true keeps the key from the
// grid; others, such as the arrows, go on to it.
bool TForm_JPK_v2::eventFilter(QObject *o, QEvent *e)
{
    if (o == Grid && e->type() == QEvent::KeyPress && klawiszFormy(static_cast<QKeyEvent *>(e)))
        return true;
    return EkranDokowany::eventFilter(o, e);
}

TForm_JPK_v2 *show_jpk_manager(QWidget *owner, QWidget *wroc_do, int mc, const QString &rodzaj, int id_vat7,
                               const QString &id_ks)
{
    Tdm &dm = Tdm::instance();
    if (!dm.FBCONNf) {
        dm.info_brak_firmy(owner);
        return nullptr;
    }
    // The year comes from the global work period, not from the caller. A VAT file belongs to no
    // book, so `id_ks` is dropped for it and one month always leads to the same file.
    const PlikJpk plik{okres.rok, mc, rodzajJpk(rodzaj), rodzajJpk(rodzaj) == u"VAT" ? QString() : id_ks};
    // Must come before the screen is built: it sees to the empty row that the list shows, and
    // without it there is nothing to build a version in.
    const auto w = otworzPlik(*dm.FBCONNf, plik, autorJpk());
    if (!w) {
        pokazBlad(owner, QStringLiteral("Utworzenie nowej deklaracji zakończone porażką"), w.blad());
        return nullptr;
    }
    auto *ekran = new TForm_JPK_v2(owner, *dm.FBCONNf, plik, id_vat7);
    ekran->pokaz(wroc_do);
    return ekran;
}

void otworz_jpk_z_menu(QWidget *owner, QWidget *wroc_do)
{
    Tdm &dm = Tdm::instance();
    if (!dm.FBCONNf) {
        dm.info_brak_firmy(owner);
        return;
    }
    if (okres.rok <= 2016) {
        dm.pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Funkcja aktywna od 2017r."), QString(),
                      clMoneyGreen, clBlack);
        return;
    }
    refekt r;
    wybierz_okres_deklaracji(owner, true, r);
    if (!r.ok)
        return;
    // The period dialog returns the chosen month in `id`; it is handed on from m1.
    r.m1 = r.id;
    const QString ksiegowy = dm.firma.zas_og ? QStringLiteral("PKPIR") : QStringLiteral("EWP");
    const int c = wybor_kolor(owner, QStringLiteral("Wybierz typ JPK"),
                              {QStringLiteral("VAT"), ksiegowy, QStringLiteral("Anuluj [Esc]")}, 2, 3, clSkyBlue, clBlack);
    if (c == 1) {
        // In 2020 month 9 brings no note and month 10 does, as does any later year. It is just a
        // hint: the manager opens either way.
        if (okres.rok > 2020 || (okres.rok == 2020 && okres.mc > 9))
            dm.pokaz_info(owner, QStringLiteral("UWAGA"), QStringLiteral("Od Października 2020r."),
                          QStringLiteral("prawdopodobnie należy skorzystać z JPK_VDEK"), clYellow, clBlack);
        show_jpk_manager(owner, wroc_do, r.m1, QStringLiteral("VAT"), -1);
    } else if (c == 2) {
        // A negative id means that no book was chosen, and the command ends without opening the
        // manager.
        const raktywna_ksiega k = dialogi::get_ksiege(owner);
        if (k.id_ks < 0)
            return;
        show_jpk_manager(owner, wroc_do, r.m1, ksiegowy, -1, QString::number(k.id_ks));
    }
}

} // namespace vimo::jpk
