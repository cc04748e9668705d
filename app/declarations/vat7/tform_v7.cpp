/*
 * Builds and runs the entry form of a VAT-7 return for one form version and one year. The
 * constructor makes the tab pages, passes each row of polaV7() to dodajPole, which creates the
 * matching control and mostly files it in a map by column, and then wires up the fields that
 * depend on each other. pokaz fills the controls from the sheet and the computed amounts, czytaj
 * reads them back; both look controls up by column and pass over those the version lacks. Signals
 * keep refund, VAT-account and attachment controls in step, while eventFilter moves the focus and
 * emits kwotaZmieniona once a changed amount is left.
 */
#include "tform_v7.h"

#include <odmowa_pola.h>

#include <pole_daty.h>
#include <pole_kwoty.h>
#include <katalog_kolumn.h>
#include <tdm.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QHeaderView>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

using vimo::kwoty::PoleKwoty;
using vimo::kwoty::ZakresKwoty;

namespace vimo::vat7 {

namespace {

// One pair of the table below: a column of the declaration and the object name its control gets on
// the form.
struct NazwaKontrolki
{
    const char *kolumna;
    const char *nazwa;
};

// The sheet's names of the edits and check boxes, by column.
const NazwaKontrolki kNazwyArkusza[] = {
    {"z_zprz", "CE_z_prz"},         {"proc", "CE_proc"},           {"e_kasy_odl", "CE_kas_odl"},
    {"e_zaniech", "CE_zaniech"},    {"e_kasy_zwr", "CE_kas_zwr"},  {"e_do_zwr", "CE_bank"},
    {"e_do_zwr_vat", "CE_rach_VAT"}, {"e_do_zwr_25", "CE_bank25"}, {"e_do_zwr_60", "CE_bank60"},
    {"e_do_zwr_180", "CE_bank180"}, {"kwota_pzob", "CE_przyszle_zob"}, {"z_spis", "CE_rem_z"},
    {"zv_zd4_uzytk", "CE_rem_z4"},  {"sp_spis", "CE_rem_s"},       {"sp_zwrot_kas", "CE_zwr_kas"},
    {"sp_transp", "CE_transp"},     {"sp_paliw", "CE_paliw"},      {"z_kst", "CE_kor_st"},
    {"z_kin", "CE_kor_in"},         {"e_nadw", "CE_nadwyzka"},     {"art119", "CB_a119"},
    {"art120", "CB_a120"},          {"art122", "CB_a122"},         {"art136", "CB_a136"},
    {"art108d", "CB_obnizenie"},    {"art109b", "CB_a109"},        {"jwn_zwr_vat", "CB_zwrot_rachVAT"},
    {"jwn_zwr", "RB_zwrot_tak"},    {"jwn_przysp", "RB_przysp_tak"}, {"j_mpp", "RB_mpp_tak"},
    {"jvat_zd", "RB_ZD_tak"},       {"jart89b", "RB_89b_tak"},     {"wnio_pzob", "CB_przyszle_zobow"},
    {"imie", "Edit_imie"},          {"nazwisko", "Edit_nazwisko"}, {"email", "Edit_email"},
    {"tel", "Edit_tel"},            {"rodzaj_pzob", "Edit_przyszle_zob"}, {"data", "DE_wypelnienie"},
    {"vat_zd", "CE_ZD"},
};

// Linear search of kNazwyArkusza. przejdzEnterem and eventFilter compare these object names in
// upper case, so renaming an entry here also changes the Enter and Up navigation.
QString nazwaKontrolki(const char *kolumna)
{
    for (const NazwaKontrolki &n : kNazwyArkusza)
        if (std::strcmp(n.kolumna, kolumna) == 0)
            return QString::fromLatin1(n.nazwa);
    // A column without an entry is named after itself: a column "abc" gives "Label_abc".
    return QStringLiteral("Label_") + QString::fromLatin1(kolumna);
}

// Up to 2016 these amounts are typed on the sheet, from 2017 they come
// from the auxiliary register.
Money ArkuszV7::*wpisanaDo2016(const char *kolumna)
{
    // The result is a pointer to a member of ArkuszV7, or null for a column not listed. dodajPole,
    // pokaz and czytaj all consult it when the year is before 2017, so an entry added here makes
    // the column editable, shown and read back together.
    static const std::pair<const char *, Money ArkuszV7::*> t[] = {
        {"sp_spis", &ArkuszV7::rem_s},  {"sp_zwrot_kas", &ArkuszV7::zwr_kas}, {"sp_transp", &ArkuszV7::transp},
        {"sp_paliw", &ArkuszV7::paliw}, {"z_kst", &ArkuszV7::kor_st},         {"z_kin", &ArkuszV7::kor_in}};
    for (const auto &[k, w] : t)
        if (std::strcmp(k, kolumna) == 0)
            return w;
    return nullptr;
}

// Tells the receiver of kwotaZmieniona which amount changed. The four bank and VAT-account refund
// columns have their own source, everything else is reported as inne.
Zrodlo zrodloKolumny(const QString &kolumna)
{
    if (kolumna == u"e_do_zwr_25")
        return Zrodlo::bank25;
    if (kolumna == u"e_do_zwr_60")
        return Zrodlo::bank60;
    if (kolumna == u"e_do_zwr_180")
        return Zrodlo::bank180;
    if (kolumna == u"e_do_zwr_vat")
        return Zrodlo::rach_vat;
    return Zrodlo::inne;
}

// The folding section of part 2 a breakdown belongs to (0: none).
int sekcjaKolumny(const QString &k)
{
    // The number returned is the nr of panelSekcji, which uses it less one as an index. The
    // closing underscore in the prefixes keeps "zv_zd4_" and "zv_zd_" apart, so the order of those
    // two tests does not matter.
    if (k.startsWith(u"nst_") || k.startsWith(u"vst_"))
        return 1;
    if (k.startsWith(u"nin_") || k.startsWith(u"vin_") || k == u"n_zakup" || k == u"v_zakup")
        return 2;
    if (k.startsWith(u"zv_zd4_"))
        return 4;
    if (k.startsWith(u"zv_zd_") || k == u"z_spis_zd" || k == u"z_spis")
        return 3;
    return 0;
}

// The yes/no pairs: column, group and the stem of its two buttons.
struct NazwyPary
{
    // dodajPare appends "_tak" and "_nie" to the stem, so "RB_mpp" names the buttons RB_mpp_tak
    // and RB_mpp_nie.
    const char *kolumna, *grupa, *przyciski;
};
// A column listed here becomes a yes/no pair in dodajPole and is filed in m_pary. dodajPare
// searches the same table again for the names.
const NazwyPary kPary[] = {{"jwn_zwr", "GB_zwrot", "RB_zwrot"}, {"jwn_przysp", "GB_przysp", "RB_przysp"},
                           {"j_mpp", "GB_MPP", "RB_mpp"},        {"jvat_zd", "GB_ZD", "RB_ZD"},
                           {"jart89b", "GB_89b", "RB_89b"}};

// Refund columns that dodajPole turns into radio buttons from version 21 on. The Trasa value, cast
// to int, is the key under which the button is kept in m_trasy.
const std::pair<const char *, Trasa> kTrasy[] = {{"e_do_zwr_vat", Trasa::na_rach}, {"e_do_zwr_25", Trasa::d25},
                                                 {"e_do_zwr_60", Trasa::d60},      {"e_do_zwr_180", Trasa::d180},
                                                 {"e_do_zwr_15", Trasa::d15},      {"e_do_zwr_40", Trasa::d40}};

} // namespace

// The order matters: pages first, because dodajWiersz needs their grids; then the fields of
// polaV7(); then the wiring, which looks those fields up by column and skips what the version did
// not create.
TForm_V7::TForm_V7(int wersja, int rok, QWidget *rodzic) : QWidget(rodzic), m_wersja(wersja), m_rok(rok)
{
    setObjectName(QStringLiteral("Form_V7"));
    setWindowTitle(QStringLiteral("Form VAT-7 (") + QString::number(wersja) + u')');
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    PC = new QTabWidget(this);
    PC->setObjectName(QStringLiteral("PC"));
    l->addWidget(PC);
    // Versions above 20 are the JPK_V7 ones. They get the automatic surplus box, the refund routes
    // and the JPK tab, while the older ones get the warnings, the VAT-ZD totals and the VAT-ZZ and
    // VAT-ZT panels.
    const bool jpk = wersja > 20;
    // The order of these calls fixes the tab indexes 0 to 4. przejdzEnterem, tylkoJpk and the Up
    // key switch tabs by index, and the names "0" to "4" are the keys of m_strony, which dodajPole
    // matches with the part of a field.
    strona(QStringLiteral("0"), QStringLiteral("Część 0 [Alt 0]"), QStringLiteral("SB5"));
    strona(QStringLiteral("1"), QStringLiteral("Część 1 [Alt 1]"), QStringLiteral("SB1"));
    strona(QStringLiteral("2"), QStringLiteral("Część 2 [Alt 2]"), QStringLiteral("SB2"));
    strona(QStringLiteral("3"), QStringLiteral("Część 3 [Alt 3]"), QStringLiteral("SB3"));
    strona(QStringLiteral("4"), QStringLiteral("Załączniki [Alt 4]"), QStringLiteral("SB4"));

    // identification
    QWidget *s0 = m_strony.value(QStringLiteral("0"));
    Label_RODZAJ = new QLabel(s0);
    Label_RODZAJ->setObjectName(QStringLiteral("Label_RODZAJ"));
    dodajWiersz(s0, 0, QString(), Label_RODZAJ);
    // Makes an edit limited to the width of its database column and watched by eventFilter, which
    // gives it the Enter and Up navigation. The caller still has to place it in a row.
    auto tekstowe = [&](QLineEdit *&e, const char *nazwa, const char *kolumna) {
        e = new QLineEdit(s0);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setMaxLength(szerokoscKolumny(kolumna));
        e->installEventFilter(this);
    };
    tekstowe(Edit_nazwa_zu, "Edit_nazwa_zu", "nazwisko_ZU");
    // a row of its own: the rows below are counted after it
    Label_nazwa_zu = dodajWiersz(s0, 0, QStringLiteral("Nazwisko"), Edit_nazwa_zu);
    Label_nazwa_zu->setObjectName(QStringLiteral("Label_nazwa_zu"));
    tekstowe(Edit_imie_zu, "Edit_imie_zu", "imie_ZU");
    Label_imie_ZU = dodajWiersz(s0, 0, QStringLiteral("Pierwsze imię"), Edit_imie_zu);
    Label_imie_ZU->setObjectName(QStringLiteral("Label_imie_ZU"));
    tekstowe(Edit_REGON_zu, "Edit_REGON_zu", "regon");
    Label_regon = dodajWiersz(s0, 0, QStringLiteral("REGON"), Edit_REGON_zu);
    Label_regon->setObjectName(QStringLiteral("Label_regon"));
    DE_data_ur = new dialogi::PoleDaty(QStringLiteral("DE_data_ur"), true, s0);
    DE_data_ur->installEventFilter(this);
    Label_data_ur = dodajWiersz(s0, 0, QStringLiteral("Data urodzenia"), DE_data_ur);
    Label_data_ur->setObjectName(QStringLiteral("Label_data_ur"));

    // Everything below that asks for a field by column depends on this loop having run.
    for (const PoleV7 &p : polaV7())
        dodajPole(p);

    QWidget *s2 = m_strony.value(QStringLiteral("2"));
    Label_uwaga_proc = new QLabel(QStringLiteral("UWAGA: procent odliczenia inny niż 100"), s2);
    Label_uwaga_proc->setObjectName(QStringLiteral("Label_uwaga_proc"));
    Label_uwaga_proc->hide();
    dodajWiersz(s2, 0, QString(), Label_uwaga_proc);

    QWidget *s3 = m_strony.value(QStringLiteral("3"));
    if (jpk) {
        CB_nadwyzka = new QCheckBox(QStringLiteral("wylicz automatycznie"), s3);
        CB_nadwyzka->setObjectName(QStringLiteral("CB_nadwyzka"));
        CB_nadwyzka->setChecked(true);
        dodajWiersz(s3, 0, QString(), CB_nadwyzka);
        // The box was checked before the connection exists, so no toggled signal reaches the field
        // and it has to be disabled by hand here. Later the signal keeps the field editable
        // exactly while the box is unchecked.
        if (PoleKwoty *n = pole(QStringLiteral("e_nadw"))) {
            n->setEnabled(false);
            connect(CB_nadwyzka, &QCheckBox::toggled, n, [n](bool tak) { n->setEnabled(!tak); });
        }
    } else {
        Label_zwrot_uwaga = new QLabel(s3);
        Label_zwrot_uwaga->setObjectName(QStringLiteral("Label_zwrot_uwaga"));
        Label_zwrot_uwaga->hide();
        dodajWiersz(s3, 0, QString(), Label_zwrot_uwaga);
        Label_komunikat1 = new QLabel(QStringLiteral("Proszę sprawdzić prawidłowość\nzwrotu podatku"), s3);
        Label_komunikat1->setObjectName(QStringLiteral("Label_komunikat1"));
        Label_komunikat1->hide();
        dodajWiersz(s3, 0, QString(), Label_komunikat1);
    }
    CB_przyszle_zobow = flaga(QStringLiteral("wnio_pzob"));
    if (CB_przyszle_zobow) {
        QLineEdit *rodzaj = m_teksty.value(QStringLiteral("rodzaj_pzob"));
        PoleKwoty *kwota = pole(QStringLiteral("kwota_pzob"));
        if (rodzaj) {
            // a disabled kind is not to be read at all
            QPalette pal = rodzaj->palette();
            // The disabled text takes the colour of the disabled background, so it vanishes from
            // sight although text() still returns it.
            pal.setColor(QPalette::Disabled, QPalette::Text, pal.color(QPalette::Disabled, QPalette::Base));
            rodzaj->setPalette(pal);
        }
        // Switches the future-liability fields with their check box. When on, the amount must be
        // at least 1 and an empty kind becomes "-"; when off, the minimum falls to 0 and the
        // amount is cleared. The range is set before the amount, so an amount of 0 is raised to 1
        // on switching on, and the clearing to 0 already falls within the range.
        auto wlacz = [rodzaj, kwota](bool tak) {
            if (rodzaj) {
                rodzaj->setEnabled(tak);
                if (tak && rodzaj->text().trimmed().isEmpty())
                    rodzaj->setText(QStringLiteral("-"));
            }
            if (kwota) {
                kwota->setEnabled(tak);
                ZakresKwoty z = kwota->zakres();
                z.od = Money::fromUnits(tak ? 1 : 0);
                kwota->ustawZakres(z);
                if (!tak)
                    kwota->ustawKwote(Money());
                else if (kwota->kwota() < z.od)
                    kwota->ustawKwote(z.od);
            }
        };
        connect(CB_przyszle_zobow, &QCheckBox::toggled, this, wlacz);
        // The box starts unchecked and sends no signal for that, so the off state is applied once
        // directly.
        wlacz(false);
    }

    if (jpk) {
        // the percentage of a JPK_V7 month is the one the structure gave
        if (PoleKwoty *p = pole(QStringLiteral("proc")))
            p->setEnabled(false);
        // odswiezTrasy reads the refund to the bank and enables or clears the refund routes
        // accordingly.
        for (const char *k : {"e_do_zwr", "kwota_pzob"})
            if (PoleKwoty *p = pole(QString::fromLatin1(k)))
                connect(p, &QLineEdit::textChanged, this, &TForm_V7::odswiezTrasy);
    }
    CB_zwrot_rachVAT = flaga(QStringLiteral("jwn_zwr_vat"));
    // clicked is sent for the user's own click, not for setChecked. zmianaRachunkuVat sets the box
    // from code and therefore calls kolorZwrotuRachVat itself.
    if (PoleKwoty *rach = pole(QStringLiteral("e_do_zwr_vat")); rach && CB_zwrot_rachVAT) {
        connect(rach, &QLineEdit::textChanged, this, &TForm_V7::zmianaRachunkuVat);
        connect(CB_zwrot_rachVAT, &QCheckBox::clicked, this, &TForm_V7::kolorZwrotuRachVat);
    }
    // A count above 0 answers the VAT-ZD question with "T", zero with "N". pokazZd can set this
    // off as well, since raising the minimum of the box to 1 lifts a count of 0. pokaz blocks the
    // signal, so that the stored answer stands.
    if (CE_ZD)
        connect(CE_ZD, &QSpinBox::valueChanged, this,
                [this](int n) { ustawPare(para(QStringLiteral("jvat_zd")), n > 0 ? u'T' : u'N'); });
    // Edit_email is the pointer sprawdzEmail and the focus handling test, so the address is
    // checked in versions 18 to 20 and in no other.
    if (m_wersja >= 18 && m_wersja <= 20)
        Edit_email = m_teksty.value(QStringLiteral("email"));
    // the art. 89b breakdowns start folded
    przelaczSekcje(3);
    // przelaczSekcje toggles, and a panel just built is not hidden yet, so one call folds it.
    // Where the version has no such section the call returns without effect.
    przelaczSekcje(4);

    QWidget *s4 = m_strony.value(QStringLiteral("4"));
    // a memo holds no more than its column takes: a key or a paste past it
    // is refused with the bound, never cut in silence
    auto ograniczony = [](QWidget *rodzic, const char *nazwa, int najwyzej) {
        auto *m = new QPlainTextEdit(rodzic);
        m->setObjectName(QString::fromLatin1(nazwa));
        kwoty::ograniczDlugosc(m, najwyzej);
        return m;
    };
    // Adds a titled group across all four grid columns of the attachments page. The next free row
    // is kept in the property "wiersze" of the layout, the same counter dodajWiersz uses, so both
    // can add to one page in turn. A property not set yet reads as 0.
    auto panel = [s4](const char *nazwa, const QString &tytul) {
        auto *g = new QGroupBox(tytul, s4);
        g->setObjectName(QString::fromLatin1(nazwa));
        new QVBoxLayout(g);
        auto *l = static_cast<QGridLayout *>(s4->layout());
        const int w = l->property("wiersze").toInt();
        l->addWidget(g, w, 0, 1, 4);
        l->setProperty("wiersze", w + 1);
        return g;
    };
    Panel_ZD = panel("Panel_ZD", QStringLiteral(" VAT-ZD: korekta podstawy opodatkowania i podatku należnego (art. 89a) "));
    grid_zd = new QTableWidget(Panel_ZD);
    grid_zd->setObjectName(QStringLiteral("grid_zd"));
    grid_zd->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_zd->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_zd->verticalHeader()->hide();
    grid_zd->setMinimumHeight(120);
    Panel_ZD->layout()->addWidget(grid_zd);
    // From version 21 these labels do not exist, and pokazZd stops at the missing Label_liczba_ZD
    // before it writes the totals.
    if (m_wersja <= 20) {
        auto *sumy = new QWidget(Panel_ZD);
        auto *h = new QHBoxLayout(sumy);
        h->setContentsMargins(0, 0, 0, 0);
        Label_liczba_ZD = new QLabel(sumy);
        Label_liczba_ZD->setObjectName(QStringLiteral("Label_liczba_ZD"));
        Label_liczba_ZD->hide();
        Label_nZD = new QLabel(QStringLiteral("0"), sumy);
        Label_nZD->setObjectName(QStringLiteral("Label_nZD"));
        Label_vZD = new QLabel(QStringLiteral("0"), sumy);
        Label_vZD->setObjectName(QStringLiteral("Label_vZD"));
        h->addWidget(Label_liczba_ZD);
        h->addStretch(1);
        h->addWidget(new QLabel(QStringLiteral("Razem netto:"), sumy));
        h->addWidget(Label_nZD);
        h->addWidget(new QLabel(QStringLiteral("VAT:"), sumy));
        h->addWidget(Label_vZD);
        Panel_ZD->layout()->addWidget(sumy);
    }
    Panel_uzasadnienie = panel("Panel_uzasadnienie", QStringLiteral(" ORD-ZU: uzasadnienie przyczyn korekty "));
    Memo_uzasadnienie = ograniczony(Panel_uzasadnienie, "Memo_uzasadnienie", 1500);
    Panel_uzasadnienie->layout()->addWidget(Memo_uzasadnienie);
    // The panels are built up to version 20, but pokazZalaczniki shows them below version 19 only.
    // In 19 and 20 they stay hidden, while pokaz and czytaj still carry their contents.
    if (m_wersja <= 20) {
        Panel_ZZ = panel("Panel_ZZ", QStringLiteral(" VAT-ZZ: wniosek o zwrot podatku "));
        CB_ZZ = new QComboBox(Panel_ZZ);
        CB_ZZ->setObjectName(QStringLiteral("CB_ZZ"));
        for (const char *p : powodyZwrotu())
            CB_ZZ->addItem(QString::fromUtf8(p));
        Memo_ZZ = ograniczony(Panel_ZZ, "Memo_ZZ", szerokoscKolumny("uzas_zz"));
        Panel_ZZ->layout()->addWidget(CB_ZZ);
        Panel_ZZ->layout()->addWidget(Memo_ZZ);
        Panel_ZT = panel("Panel_ZT", QStringLiteral(" VAT-ZT: wniosek o przyspieszenie zwrotu "));
        Memo_ZT = ograniczony(Panel_ZT, "Memo_ZT", szerokoscKolumny("uzas_zt"));
        Panel_ZT->layout()->addWidget(Memo_ZT);
        Panel_ZZ->hide();
        Panel_ZT->hide();
        // This covers a button changed by the user. ustawPare blocks the signals, so code that
        // sets a pair has to call pokazZalaczniki afterwards, as pokaz and zmianaRachunkuVat do.
        for (const char *k : {"jwn_zwr", "jwn_przysp"})
            if (QRadioButton *tak = para(QString::fromLatin1(k)).tak)
                connect(tak, &QRadioButton::toggled, this, &TForm_V7::pokazZalaczniki);
    }

    // The JPK text gets the sixth tab, index 5, which tylkoJpk selects. Its page is not entered in
    // m_strony, so the loops of ustawTylkoOdczyt do not touch the memo.
    if (jpk) {
        auto *ts5 = new QWidget(PC);
        ts5->setObjectName(QStringLiteral("TS5"));
        auto *v = new QVBoxLayout(ts5);
        Label_podsum_jpk = new QLabel(ts5);
        Label_podsum_jpk->setObjectName(QStringLiteral("Label_podsum_jpk"));
        Label_edycja = new QLabel(QStringLiteral("Tryb edycji\nzostał\nwłączony"), ts5);
        Label_edycja->setObjectName(QStringLiteral("Label_edycja"));
        Label_edycja->hide();
        Label_zmieniono = new QLabel(QStringLiteral("Tekst\nzmieniono"), ts5);
        Label_zmieniono->setObjectName(QStringLiteral("Label_zmieniono"));
        Label_zmieniono->hide();
        Memo_JPK = new QPlainTextEdit(ts5);
        Memo_JPK->setObjectName(QStringLiteral("Memo_JPK"));
        Memo_JPK->setReadOnly(true);
        Memo_JPK->setLineWrapMode(QPlainTextEdit::NoWrap);
        Button_edytuj_JPK = new QPushButton(QStringLiteral("Edytuj_JPK"), ts5);
        Button_edytuj_JPK->setObjectName(QStringLiteral("Button_edytuj_JPK"));
        connect(Button_edytuj_JPK, &QPushButton::clicked, this, &TForm_V7::Button_edytuj_JPKClick);
        // Label_edycja doubles as the flag of the edit mode. Text that pokaz loads while the label
        // is still hidden is therefore not marked as changed.
        connect(Memo_JPK, &QPlainTextEdit::textChanged, this, [this] {
            if (Label_edycja->isVisibleTo(this))
                Label_zmieniono->show();
        });
        v->addWidget(Label_podsum_jpk);
        v->addWidget(Label_edycja);
        v->addWidget(Label_zmieniono);
        v->addWidget(Memo_JPK, 1);
        v->addWidget(Button_edytuj_JPK);
        PC->addTab(ts5, QStringLiteral("JPK_VAT [Alt 5]"));
    }
    // The form filters its own events too, so a key press that its controls leave unhandled and
    // pass up still reaches the screen shortcuts.
    installEventFilter(this);
}

// Makes a tab whose contents scroll, and files the inner widget, not the tab page, in m_strony,
// since rows are added to its grid. The stretch on row 999 takes the spare height and keeps the
// real rows at the top, as long as a page has fewer rows than that.
QWidget *TForm_V7::strona(const QString &nazwa, const QString &tytul, const QString &sb)
{
    auto *ts = new QWidget(PC);
    ts->setObjectName(QStringLiteral("TS") + nazwa);
    auto *v = new QVBoxLayout(ts);
    v->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(ts);
    scroll->setObjectName(sb);
    scroll->setWidgetResizable(true);
    auto *wnetrze = new QWidget(scroll);
    auto *g = new QGridLayout(wnetrze);
    g->setColumnStretch(1, 1);
    g->setRowStretch(999, 1);
    scroll->setWidget(wnetrze);
    v->addWidget(scroll);
    PC->addTab(ts, tytul);
    m_strony.insert(nazwa, wnetrze);
    return wnetrze;
}

// Appends a row: box number, caption, value and the optional *RK mark in grid columns 0 to 3. The
// caption label is returned so that callers can hide or rename it with its field; it is null for
// an empty caption. A position of 0 leaves out the number.
QLabel *TForm_V7::dodajWiersz(QWidget *strona, int pozycja, const QString &etykieta, QWidget *wartosc, QLabel *rk)
{
    // The layout of the page passed in must be a QGridLayout, as strona and panelSekcji create it.
    // The row counter lives on the layout as a property and starts from 0 when absent.
    auto *g = static_cast<QGridLayout *>(strona->layout());
    const int w = g->property("wiersze").toInt();
    g->setProperty("wiersze", w + 1);
    if (pozycja > 0)
        g->addWidget(new QLabel(QString::number(pozycja) + u'.', strona), w, 0);
    QLabel *e = nullptr;
    if (!etykieta.isEmpty()) {
        e = new QLabel(etykieta, strona);
        e->setWordWrap(true);
        g->addWidget(e, w, 1);
    }
    g->addWidget(wartosc, w, 2);
    if (rk)
        g->addWidget(rk, w, 3);
    return e;
}

// Turns one row of polaV7() into a control. It picks the page or section, then the first kind that
// fits: refund route, typed amount, computed amount, and last the dates, texts, pairs and flags. A
// field whose box number is 0 in this version is dropped, unless it is a breakdown or the
// percentage.
void TForm_V7::dodajPole(const PoleV7 &p)
{
    const int poz = pozycja(p, m_wersja);
    const bool szczegol = p.czesc == 'r';
    // the deduction percentage has no box of its own, but is typed on part 2
    if (!poz && !szczegol && std::strcmp(p.kolumna, "proc") != 0)
        return;
    const QString kol = QString::fromLatin1(p.kolumna);
    QWidget *s = nullptr;
    // The part character is also the page's name, so part '2' goes to m_strony "2". A breakdown
    // goes to its folding section, or without one to part 2, except sp_np, which stands on part 1.
    // Section 4 is left out below version 17; the null page then ends the method.
    if (!szczegol)
        s = m_strony.value(QString(QChar::fromLatin1(p.czesc)));
    else if (const int nr = sekcjaKolumny(kol); nr > 0)
        s = m_wersja < 17 && nr == 4 ? nullptr : panelSekcji(nr);
    else
        s = m_strony.value(kol == u"sp_np" ? QStringLiteral("1") : QStringLiteral("2"));
    if (!s)
        return;
    // the form of version 21 words the request differently
    const QString etykieta = m_wersja == 21 && kol == u"wnio_pzob"
                                 ? QStringLiteral("Podatnik wnioskuje o zaliczenie zwrotu podatku na poczet przyszłych "
                                                  "zobowiązań podatkowych")
                                 : QString::fromUtf8(p.etykieta);
    const QString nazwa = nazwaKontrolki(p.kolumna);
    // the refund route of the JPK_V7 versions is a choice
    if (m_wersja > 20) {
        // A route column ends here with a radio button and never reaches m_pola. The handlers of
        // the VAT-account amount therefore find no such field from version 21 on and return.
        for (const auto &[k, t] : kTrasy) {
            if (kol == QLatin1String(k)) {
                // The first route met creates the shared group, disabled until there is a refund
                // to route. Later routes are added to it in the order of polaV7().
                if (!GB_do_zwr) {
                    GB_do_zwr = new QGroupBox(QStringLiteral(" Sposób zwrotu: "), s);
                    GB_do_zwr->setObjectName(QStringLiteral("GB_do_zwr"));
                    new QVBoxLayout(GB_do_zwr);
                    GB_do_zwr->setEnabled(false);
                    dodajWiersz(s, 0, QString(), GB_do_zwr);
                }
                static const std::pair<Trasa, const char *> nazwy[] = {
                    {Trasa::na_rach, "RB_zwr_na_rach"}, {Trasa::d25, "RB_zwr_25"}, {Trasa::d60, "RB_zwr_60"},
                    {Trasa::d180, "RB_zwr_180"},        {Trasa::d15, "RB_zwr_15"}, {Trasa::d40, "RB_zwr_40"}};
                auto *rb = new QRadioButton(QString::number(poz) + QStringLiteral(". ") + etykieta, GB_do_zwr);
                for (const auto &[tt, n] : nazwy)
                    if (tt == t)
                        rb->setObjectName(QString::fromLatin1(n));
                // Qt does not let the user or the code clear the last checked button of an
                // exclusive group. Here it must be possible to have no route at all, so
                // exclusivity is off and the handler below unchecks the other buttons.
                rb->setAutoExclusive(false);
                connect(rb, &QRadioButton::toggled, this, [this, rb](bool tak) {
                    if (!tak)
                        return;
                    // a route without a refund does not stay chosen
                    if (PoleKwoty *b = pole(QStringLiteral("e_do_zwr")); b && b->kwota() < Money::fromRaw(10)) {
                        // This sends toggled again with false, and the handler returns at once for
                        // that, so there is no loop. The same holds for the buttons cleared below.
                        rb->setChecked(false);
                        return;
                    }
                    for (QRadioButton *inny : std::as_const(m_trasy))
                        if (inny != rb)
                            inny->setChecked(false);
                });
                GB_do_zwr->layout()->addWidget(rb);
                m_trasy.insert(int(t), rb);
                return;
            }
        }
    }
    // Decides which sheet member the column edits: the one from the table, before 2017 the one of
    // wpisanaDo2016, and for e_nadw above version 20 the manual surplus. pokaz and czytaj repeat
    // the same choice, and all three have to agree or a field would show one member and store
    // another.
    Money ArkuszV7::*wpis = p.wpis;
    if (m_rok < 2017)
        if (Money ArkuszV7::*w = wpisanaDo2016(p.kolumna))
            wpis = w;
    // From 2017 these two columns get no control of any kind, so pokaz and czytaj pass over them.
    if (m_rok >= 2017 && (kol == u"z_spis" || kol == u"zv_zd4_uzytk"))
        return;
    if (m_wersja > 20 && kol == u"e_nadw")
        wpis = &ArkuszV7::nadwyzka_reczna;
    if (wpis) {
        // The percentage is confined to 0 to 100, other amounts to the range ZakresKwoty::ksiegi()
        // gives.
        const bool procent = kol == u"proc";
        auto *e = new PoleKwoty(nazwa, procent ? ZakresKwoty::od_do(0, 100) : ZakresKwoty::ksiegi(), s);
        // eventFilter reads this property when the field is left and passes it to zrodloKolumny,
        // so the signal can name the source.
        e->setProperty("kolumna", kol);
        e->installEventFilter(this);
        m_pola.insert(kol, e);
        // Up to version 20 the percentage shares one grid cell with its button. The field moves
        // into the small container, and the container is what goes into the row.
        if (procent && m_wersja <= 20) {
            auto *z = new QWidget(s);
            auto *h = new QHBoxLayout(z);
            h->setContentsMargins(0, 0, 0, 0);
            e->setParent(z);
            Button_proc = new QPushButton(QStringLiteral("Wylicz %"), z);
            Button_proc->setObjectName(QStringLiteral("Button_proc"));
            h->addWidget(Button_proc);
            h->addWidget(e);
            dodajWiersz(s, poz, etykieta, z);
            return;
        }
        dodajWiersz(s, poz, etykieta, e);
        return;
    }
    // An amount that is computed and not typed becomes a label, which pokaz fills through the
    // p.kwota member pointer.
    if (p.kwota) {
        auto *l = new QLabel(QStringLiteral("0"), s);
        l->setObjectName(nazwa);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QLabel *rk = nullptr;
        // Marks the computed amounts that can carry *RK. The marks with index 10 and 18 are left
        // out above version 20. The index is the key in m_rk, and pokaz turns it back into a
        // position in its array of 51 flags, so it has to lie between 0 and 50.
        for (const ZnacznikRk &z : znacznikiRk())
            if (kol == QLatin1String(z.kolumna) && (m_wersja <= 20 || (z.indeks != 10 && z.indeks != 18))) {
                rk = new QLabel(QStringLiteral("*RK"), s);
                rk->setObjectName(QString::fromLatin1(z.etykieta));
                rk->hide();
                m_rk.insert(QString::number(z.indeks), rk);
            }
        m_etykiety.insert(kol, l);
        QLabel *podpis = dodajWiersz(s, poz, etykieta, l, rk);
        // The value and its caption are both kept, because pokaz hides the two together while the
        // amount is small.
        if (kol == u"sp_np") {
            Label_nnp = l;
            Label_dno = podpis;
            Label_dno->setObjectName(QStringLiteral("Label_dno"));
        }
        return;
    }
    if (kol == u"data") {
        DE_wypelnienie = new dialogi::PoleDaty(nazwa, true, s);
        DE_wypelnienie->installEventFilter(this);
        // the form of version 19 takes no filling date before its year
        if (m_wersja == 19)
            DE_wypelnienie->setMinimumDate(QDate(2019, 1, 1));
        dodajWiersz(s, poz, etykieta, DE_wypelnienie);
    } else if (kol == u"vat_zd") {
        CE_ZD = new QSpinBox(s);
        CE_ZD->setObjectName(nazwa);
        CE_ZD->setRange(0, 999);
        dodajWiersz(s, poz, etykieta, CE_ZD);
    } else if (kol == u"imie" || kol == u"nazwisko" || kol == u"email" || kol == u"tel" || kol == u"rodzaj_pzob") {
        auto *e = new QLineEdit(s);
        e->setObjectName(nazwa);
        e->setMaxLength(szerokoscKolumny(p.kolumna));
        e->installEventFilter(this);
        m_teksty.insert(kol, e);
        dodajWiersz(s, poz, etykieta, e);
    } else if (std::any_of(std::begin(kPary), std::end(kPary), [&](const NazwyPary &n) { return kol == QLatin1String(n.kolumna); })) {
        dodajPare(s, poz, kol, etykieta);
    } else if (const MiejsceFlagi m = miejsceFlagi(kol); !m.grupa.isEmpty()) {
        QGroupBox *g = m_grupy.value(m.grupa);
        // Flags of one group share a box, created by the first of them that comes along, so the
        // place of the whole group on the page follows that flag.
        if (!g) {
            g = new QGroupBox(m.tytul, s);
            g->setObjectName(m.grupa);
            new QVBoxLayout(g);
            m_grupy.insert(m.grupa, g);
            dodajWiersz(s, 0, QString(), g);
        }
        auto *c = new QCheckBox(m.podpis.isEmpty() ? QString::number(poz) + QStringLiteral(". ") + etykieta : m.podpis, g);
        c->setObjectName(nazwa);
        m_flagi.insert(kol, c);
        // in the order of the boxes: a box of three digits (660) is one
        // inserted after the box of its first two (66), before 67
        const int kolejnosc = poz >= 100 ? poz + 5 : poz * 10;
        // Box 66 gets the key 660, box 660 gets 665 and box 67 gets 670, which sorts 660 between
        // the two. The key stays on the check box, so flags created later can be compared with it.
        c->setProperty("kolejnosc", kolejnosc);
        auto *v = static_cast<QVBoxLayout *>(g->layout());
        // Walks past the boxes with a smaller key and inserts before the first that is not
        // smaller, so the group is sorted whatever the order of polaV7(). The layout holds check
        // boxes alone, so every item has a widget.
        int i = 0;
        while (i < v->count() && v->itemAt(i)->widget()->property("kolejnosc").toInt() < kolejnosc)
            ++i;
        v->insertWidget(i, c);
    } else {
        // A flag outside any group carries its question as the row's caption, and the box itself
        // says just "tak".
        auto *c = new QCheckBox(QStringLiteral("tak"), s);
        c->setObjectName(nazwa);
        m_flagi.insert(kol, c);
        dodajWiersz(s, poz, etykieta, c);
    }
}

// Says in which group a flag belongs, with the group's title and the flag's own caption. An empty
// group name tells dodajPole to give the flag a plain row. In version 19, for example, art108d
// goes to GB_korzysta; in 22 it goes to GB_wyk.
TForm_V7::MiejsceFlagi TForm_V7::miejsceFlagi(const QString &kol) const
{
    // The forms of versions 18 to 20 group the taxpayer's reduction and his
    // request of a VAT-account refund; 21 words the reduction as a question
    // of its own; 21 and 22 group what the taxpayer did in the period, and
    // 22 puts the reduction among them.
    const QString podatnik = QStringLiteral(" Podatnik ");
    if (m_wersja >= 18 && m_wersja <= 20) {
        if (kol == u"art108d")
            return {QStringLiteral("GB_korzysta"), podatnik,
                    QStringLiteral("67. korzysta z obniżenia zobowiązania podatkowego (art. 108d)")};
        if (kol == u"jwn_zwr_vat")
            return {QStringLiteral("GB_korzysta"), podatnik, QStringLiteral("68. wnioskuje o zwrot (poz.58)")};
        return {};
    }
    // This test has to come before the table below, which also lists art108d: version 21 takes the
    // group returned here, and the table's entry serves the versions above it.
    if (m_wersja == 21 && kol == u"art108d")
        return {QStringLiteral("GB_korzysta"), QStringLiteral(" Podatnik korzysta z obniżenia (108d) "),
                QStringLiteral("67. tak")};
    if (m_wersja < 21)
        return {};
    static const std::pair<const char *, const char *> wyk[] = {
        {"art119", "63. wykonywał czynności, o których mowa w art. 119"},
        {"art120", "64. wykonywał czynności, o których mowa w art. 120 ust. 4 lub 5"},
        {"art122", "65. wykonywał czynności, o których mowa w art. 122"},
        {"art136", "66. wykonywał czynności, o których mowa w art. 136"},
        {"art109b", "660. ułatwiał dokonanie czynności, o których mowa w art. 109b ust. 4"},
        {"art108d", "67. korzysta z obniżenia zobowiązania podatkowego (art. 108d)"}};
    for (const auto &[k, podpis] : wyk)
        if (kol == QLatin1String(k))
            return {QStringLiteral("GB_wyk"), podatnik, QString::fromUtf8(podpis)};
    return {};
}

// Returns the panel of section 1 to 4 and builds it on the first request, so a section without
// breakdowns in this version does not appear. It is placed at the row reached at that moment;
// later breakdowns of the section go inside it, whatever was added to the page in between.
QWidget *TForm_V7::panelSekcji(int nr)
{
    Sekcja &sk = m_sekcje[size_t(nr - 1)];
    if (sk.panel)
        return sk.panel;
    static const char *const tytuly[] = {"Nabycie środków trwałych - szczegóły", "Nabycie pozostałe - szczegóły",
                                         "Korekta art. 89b ust. 1 - szczegóły", "Korekta art. 89b ust. 4 - szczegóły"};
    static const char *const panele[] = {"Panel_D1", "Panel_D2", "Panel_D3", "Panel_D3b"};
    QWidget *s2 = m_strony.value(QStringLiteral("2"));
    auto *naglowek = new QWidget(s2);
    auto *h = new QHBoxLayout(naglowek);
    h->setContentsMargins(0, 6, 0, 0);
    auto *t = new QLabel(QString::fromUtf8(tytuly[nr - 1]), naglowek);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    sk.przycisk = new QToolButton(naglowek);
    sk.przycisk->setObjectName(QStringLiteral("SpButt_D") + QString::number(nr));
    sk.przycisk->setText(QStringLiteral("Zwiń"));
    // The button takes no focus, so it is not a stop when Enter, Up or Tab walk through the
    // fields.
    sk.przycisk->setFocusPolicy(Qt::NoFocus);
    connect(sk.przycisk, &QToolButton::clicked, this, [this, nr] { przelaczSekcje(nr); });
    h->addWidget(sk.przycisk);
    h->addWidget(t, 1);
    auto *g = static_cast<QGridLayout *>(s2->layout());
    // The section uses two rows of the page: the heading with the button, which stays visible, and
    // the panel below it, which folds. The panel has its own grid and row counter, so dodajWiersz
    // can fill it like a page.
    int w = g->property("wiersze").toInt();
    g->addWidget(naglowek, w++, 0, 1, 4);
    sk.panel = new QWidget(s2);
    sk.panel->setObjectName(QString::fromLatin1(panele[nr - 1]));
    auto *gp = new QGridLayout(sk.panel);
    gp->setContentsMargins(12, 0, 0, 0);
    gp->setColumnStretch(1, 1);
    g->addWidget(sk.panel, w++, 0, 1, 4);
    g->setProperty("wiersze", w);
    return sk.panel;
}

// Folds an open section and opens a folded one. The button shows the action the next click will
// take. A section that was not built is ignored.
void TForm_V7::przelaczSekcje(int nr)
{
    const Sekcja sk = sekcja(nr);
    if (!sk.panel)
        return;
    // the layout moves what lies below by the section's height
    const bool zwin = !sk.panel->isHidden();
    // The state comes from isHidden, not isVisible: while another tab is in front nothing on part
    // 2 is visible, and an open section would be taken for a folded one.
    sk.panel->setHidden(zwin);
    sk.przycisk->setText(zwin ? QStringLiteral("Rozwiń") : QStringLiteral("Zwiń"));
}

// The column must be one of kPary. dodajPole checks that before the call, and the entry found here
// is used without a further test.
void TForm_V7::dodajPare(QWidget *s, int poz, const QString &kol, const QString &etykieta)
{
    const NazwyPary *n = nullptr;
    for (const NazwyPary &np : kPary)
        if (kol == QLatin1String(np.kolumna))
            n = &np;
    ParaTakNie p;
    p.grupa = new QGroupBox(s);
    p.grupa->setObjectName(QString::fromLatin1(n->grupa));
    // The title of the group carries the box number for split payment; the other pairs have an
    // untitled frame.
    if (kol == u"j_mpp")
        p.grupa->setTitle(QStringLiteral(" ") + QString::number(poz) + QStringLiteral(". MPP"));
    auto *h = new QHBoxLayout(p.grupa);
    h->setContentsMargins(6, 2, 6, 2);
    const QString stem = QString::fromLatin1(n->przyciski);
    p.tak = new QRadioButton(QStringLiteral("tak"), p.grupa);
    p.tak->setObjectName(stem + QStringLiteral("_tak"));
    p.nie = new QRadioButton(QStringLiteral("nie"), p.grupa);
    p.nie->setObjectName(stem + QStringLiteral("_nie"));
    h->addWidget(p.tak);
    h->addWidget(p.nie);
    h->addStretch(1);
    // split payment starts at "nie"; the others show what the row holds
    if (kol == u"j_mpp")
        p.nie->setChecked(true);
    // The pair is stored by value, but it holds pointers to the widgets, so the copies para()
    // hands out act on the same buttons.
    m_pary.insert(kol, p);
    dodajWiersz(s, poz, etykieta, p.grupa);
}

// Shows a stored answer without telling anyone. Since the signals are blocked, whatever depends on
// the pair must be refreshed by the caller. A pair the version does not have is ignored.
void TForm_V7::ustawPare(const ParaTakNie &p, QChar wartosc)
{
    if (!p.tak)
        return;
    // neither button for anything but "T" and "N"
    QSignalBlocker bt(p.tak), bn(p.nie);
    // An exclusive pair would refuse to uncheck its last checked button, so exclusivity is lifted
    // while both are set and restored afterwards. That is how a value of ' ' ends with neither
    // checked.
    p.tak->setAutoExclusive(false);
    p.nie->setAutoExclusive(false);
    p.tak->setChecked(wartosc == u'T');
    p.nie->setChecked(wartosc == u'N');
    p.tak->setAutoExclusive(true);
    p.nie->setAutoExclusive(true);
}

// The counterpart of ustawPare: 'T', 'N', or a space when neither button is checked. A pair that
// is not on the form gives back dotad, so the stored answer survives a reading.
QChar TForm_V7::wartoscPary(const ParaTakNie &p, QChar dotad)
{
    if (!p.tak)
        return dotad;
    return p.tak->isChecked() ? u'T' : p.nie->isChecked() ? u'N' : u' ';
}

// Keeps the routes in line with the refund to the bank. A refund other than zero opens the group
// and, if no route is chosen, proposes 180 days; a route already chosen is kept. With a zero
// refund every route is cleared and the group is closed.
void TForm_V7::odswiezTrasy()
{
    PoleKwoty *bank = pole(QStringLiteral("e_do_zwr"));
    if (!GB_do_zwr || !bank)
        return;
    if (!bank->kwota().isZero()) {
        GB_do_zwr->setEnabled(true);
        const bool wybrana = std::any_of(m_trasy.cbegin(), m_trasy.cend(), [](QRadioButton *r) { return r->isChecked(); });
        if (!wybrana)
            if (QRadioButton *r = trasa(Trasa::d180))
                r->setChecked(true);
    } else {
        // The signals are blocked while clearing, so toggled does not run for buttons that are
        // merely being reset.
        for (QRadioButton *r : std::as_const(m_trasy)) {
            QSignalBlocker b(r);
            r->setChecked(false);
        }
        GB_do_zwr->setEnabled(false);
    }
}

// An amount on the VAT account implies both the request box and "T" for the refund. When the
// amount goes, a "T" falls back to no answer, while an "N" is left as it was.
void TForm_V7::zmianaRachunkuVat()
{
    PoleKwoty *rach = pole(QStringLiteral("e_do_zwr_vat"));
    if (!rach || !CB_zwrot_rachVAT)
        return;
    const bool jest = rach->kwota() > Money();
    CB_zwrot_rachVAT->setChecked(jest);
    const ParaTakNie z = para(QStringLiteral("jwn_zwr"));
    if (jest)
        ustawPare(z, u'T');
    else if (z.tak && z.tak->isChecked())
        ustawPare(z, u' ');
    // Both calls are needed: ustawPare changed the pair with its signals blocked, and setChecked
    // does not send the clicked signal that recolours the box.
    pokazZalaczniki();
    kolorZwrotuRachVat();
}

// Turns the caption red when the amount and the box disagree, that is, an amount without the box
// or the box without an amount. The normal colour comes from the form's palette, so the red goes
// away once they match.
void TForm_V7::kolorZwrotuRachVat()
{
    PoleKwoty *rach = pole(QStringLiteral("e_do_zwr_vat"));
    if (!rach || !CB_zwrot_rachVAT)
        return;
    const bool kwota = !rach->kwota().isZero();
    const bool zgodne = kwota == CB_zwrot_rachVAT->isChecked();
    QPalette pal = CB_zwrot_rachVAT->palette();
    pal.setColor(QPalette::WindowText, zgodne ? palette().color(QPalette::WindowText) : QColor(Qt::red));
    CB_zwrot_rachVAT->setPalette(pal);
}

// Fills the VAT-ZD table and its totals. The columns and their order come from the catalogue
// "VZD", or from a fixed list of seven if that gives none. Each cell is chosen by the column's
// name in upper case, and a name not known here leaves the cell empty.
void TForm_V7::pokazZd(const std::vector<Tdm::rvat_zd> &zd)
{
    // Cuts a closing group of digits and dots in braces off a heading, so "NIP {12.5}" is shown as
    // "NIP" once the space is trimmed.
    static const QRegularExpression kSzerokosc(QStringLiteral("\\{[0-9.]*\\}$"));
    aos kolumny;
    try {
        kolumny = grids::ustaw_nagl(QStringLiteral("VZD"));
    } catch (const std::exception &) {
        // the headers are the catalogue's; without it the fields name them
    }
    if (kolumny.empty())
        for (const char *k : {"DLUZNIK", "NIP", "DOKUMENT", "DATA", "TERMIN", "KWOTA_NETTO", "KWOTA_VAT"})
            kolumny.push_back({QString::fromLatin1(k), QString::fromLatin1(k)});
    // clear() drops the old items and headings but keeps the size of the table, which is why both
    // counts are set again.
    grid_zd->clear();
    grid_zd->setColumnCount(int(kolumny.size()));
    grid_zd->setRowCount(int(zd.size()));
    QStringList naglowki;
    for (const auto &[pole, tytul] : kolumny)
        naglowki << QString(tytul).remove(kSzerokosc).trimmed();
    grid_zd->setHorizontalHeaderLabels(naglowki);
    Money netto, vat;
    for (size_t i = 0; i < zd.size(); ++i) {
        const Tdm::rvat_zd &z = zd[i];
        // The totals are a reduction, so they are shown with a minus: a row of 100 net and 23 VAT
        // adds -100 and -23. A row whose net amount is zero or negative is listed but not counted,
        // and neither is its VAT.
        if (z.kwota_netto > Money()) {
            netto -= z.kwota_netto;
            vat -= z.kwota_vat;
        }
        for (size_t c = 0; c < kolumny.size(); ++c) {
            const QString pole = kolumny[c].first.toUpper();
            QString t;
            bool kwota = false;
            if (pole == u"DLUZNIK")
                t = z.dluznik;
            else if (pole == u"NIP")
                t = z.nip;
            else if (pole == u"DOKUMENT")
                t = z.dokument;
            else if (pole == u"DATA")
                t = Tdm::formdate(z.data, QStringLiteral("dd-mm-rrrr"));
            else if (pole == u"TERMIN")
                t = Tdm::formdate(z.termin, QStringLiteral("dd-mm-rrrr"));
            else if ((kwota = pole == u"KWOTA_NETTO"))
                t = tekstSzczegolu(z.kwota_netto);
            else if ((kwota = pole == u"KWOTA_VAT"))
                t = tekstSzczegolu(z.kwota_vat);
            // The table takes ownership of the item in setItem and deletes it with the next
            // clear(). The flag kwota, set inside the conditions above, aligns the two amounts to
            // the right.
            auto *it = new QTableWidgetItem(t);
            if (kwota)
                it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid_zd->setItem(int(i), int(c), it);
        }
    }
    // A column whose catalogue title is empty is filled but not shown. The test looks at the raw
    // title, before the braces are cut off.
    for (size_t c = 0; c < kolumny.size(); ++c)
        grid_zd->setColumnHidden(int(c), kolumny[c].second.isEmpty());
    grid_zd->resizeColumnsToContents();
    // with VAT-ZD rows at least one attachment
    if (CE_ZD)
        CE_ZD->setMinimum(zd.empty() ? 0 : 1);
    if (!Label_liczba_ZD)
        return;
    Label_liczba_ZD->setVisible(!zd.empty());
    // Eight rows fit one attachment and the division rounds up: 8 rows give 1, 9 rows give 2.
    Label_liczba_ZD->setText(QStringLiteral("Liczba załączników: ") + QString::number((zd.size() + 7) / 8));
    Label_nZD->setText(tekstPozycji(netto));
    Label_vZD->setText(tekstPozycji(vat));
}

void TForm_V7::ustawKorekte(bool korekta)
{
    // Just the visibility changes. The text stays in the memo, and czytaj returns it even when the
    // panel is hidden.
    Panel_uzasadnienie->setVisible(korekta);
}

// Shows the VAT-ZZ and VAT-ZT panels according to the two "tak" buttons, below version 19 only.
// Above version 20 the panels do not exist and the method returns.
void TForm_V7::pokazZalaczniki()
{
    if (!Panel_ZZ)
        return;
    const ParaTakNie zwrot = para(QStringLiteral("jwn_zwr")), przysp = para(QStringLiteral("jwn_przysp"));
    const bool zz = zwrot.tak && zwrot.tak->isChecked() && m_wersja < 19;
    Panel_ZZ->setVisible(zz);
    // a request has a reason: the first one until another is chosen
    if (zz && CB_ZZ->currentIndex() < 0)
        CB_ZZ->setCurrentIndex(0);
    Panel_ZT->setVisible(przysp.tak && przysp.tak->isChecked() && m_wersja < 19);
}

// Colours the address yellow when Tdm::emailok rejects it and restores the form's colour when it
// passes. Text equal to email0, taken when the field got the focus, is not checked again. Nothing
// is blocked: the address can be kept as it is.
void TForm_V7::sprawdzEmail()
{
    if (!Edit_email || Edit_email->text() == email0)
        return;
    QPalette pal = Edit_email->palette();
    pal.setColor(QPalette::Base, Tdm::emailok(Edit_email->text()) ? palette().color(QPalette::Base) : QColor(Qt::yellow));
    Edit_email->setPalette(pal);
}

// Carries Enter from the last field of a part to the start of the next. True means the move was
// made here; false leaves the caller to go to the next control. Which field is last depends on the
// version: part 1 ends with CE_TRANSP up to 16 and with CE_PALIW from 17.
bool TForm_V7::przejdzEnterem(QWidget *w)
{
    const QString n = w->objectName().toUpper();
    // The tab is switched first, because a field on a tab that is not in front counts as hidden in
    // isVisibleTo. Without a column, or without a visible field for it, the tab changes and no
    // field is given the focus here.
    auto idz = [this](int strona, const char *kolumna) {
        PC->setCurrentIndex(strona);
        if (PoleKwoty *p = kolumna ? pole(QString::fromLatin1(kolumna)) : nullptr; p && p->isVisibleTo(this))
            p->setFocus(Qt::TabFocusReason);
        return true;
    };
    if (n == u"EDIT_REGON_ZU" || n == u"DE_DATA_UR")
        return idz(1, m_wersja <= 17 ? "sp_spis" : nullptr);
    if ((n == u"CE_TRANSP" && m_wersja <= 16) || (n == u"CE_PALIW" && m_wersja >= 17))
        return idz(2, "z_zprz");
    if ((n == u"CE_REM_Z" && m_wersja <= 16) || (n == u"CE_REM_Z4" && m_wersja >= 17))
        return idz(3, "e_kasy_odl");
    return false;
}

QRadioButton *TForm_V7::trasa(Trasa t) const
{
    return m_trasy.value(int(t));
}

// Loads the whole form. The amounts go first, since setting them can start the handlers that
// change refund pairs, flags and routes; the stored values of those are written afterwards and so
// have the last word.
void TForm_V7::pokaz(const KwotyV7 &k, const ArkuszV7 &a, const std::array<bool, 51> &rk)
{
    m_arkusz = a;
    for (const PoleV7 &p : polaV7()) {
        const QString kol = QString::fromLatin1(p.kolumna);
        if (QLabel *l = m_etykiety.value(kol)) {
            // A label is entered in m_etykiety only for a row that has p.kwota, so the member
            // pointer is not null here. Breakdown rows and numbered boxes are formatted by
            // different functions.
            const Money m = k.*(p.kwota);
            l->setText(p.czesc == 'r' ? tekstSzczegolu(m) : tekstPozycji(m));
        }
        if (PoleKwoty *e = m_pola.value(kol)) {
            Money ArkuszV7::*w = p.wpis;
            // The same choice of member as in dodajPole and czytaj: the pre-2017 table first, then
            // the manual surplus above version 20.
            if (m_rok < 2017)
                if (Money ArkuszV7::*w16 = wpisanaDo2016(p.kolumna))
                    w = w16;
            if (m_wersja > 20 && kol == u"e_nadw")
                w = &ArkuszV7::nadwyzka_reczna;
            if (w)
                e->ustawKwote(a.*w);
        }
    }
    // The amount and its caption appear when its absolute value is above Money::fromRaw(9000), so
    // a negative amount counts as well.
    if (Label_nnp) {
        const bool nnp = k.nnp.abs() > Money::fromRaw(9000);
        Label_nnp->setVisible(nnp);
        Label_dno->setVisible(nnp);
    }
    for (auto it = m_rk.cbegin(); it != m_rk.cend(); ++it)
        it.value()->setVisible(rk[size_t(it.key().toInt())]);
    // Kind 1 is a taxpayer who is not a natural person: one full name, no first name, no date of
    // birth. Other kinds show the surname, first name and, below version 20, the date of birth.
    const bool osobaPrawna = a.rodz_pod == 1;
    Label_RODZAJ->setText(osobaPrawna ? QStringLiteral("1. podatnik niebędący osoba fizyczna")
                                      : QStringLiteral("2. osoba fizyczna"));
    Label_nazwa_zu->setText(osobaPrawna ? QStringLiteral("Nazwa pełna") : QStringLiteral("Nazwisko"));
    // the identification a taxpayer of the kind gives; from version 20 no
    // REGON and no date of birth
    for (QWidget *w : {static_cast<QWidget *>(Label_imie_ZU), static_cast<QWidget *>(Edit_imie_zu)})
        w->setVisible(!osobaPrawna);
    for (QWidget *w : {static_cast<QWidget *>(Label_data_ur), static_cast<QWidget *>(DE_data_ur)})
        w->setVisible(!osobaPrawna && m_wersja < 20);
    for (QWidget *w : {static_cast<QWidget *>(Label_regon), static_cast<QWidget *>(Edit_REGON_zu)})
        w->setVisible(osobaPrawna && m_wersja < 20);
    Edit_nazwa_zu->setText(a.nazwa_zu);
    Edit_imie_zu->setText(a.imie_zu);
    Edit_REGON_zu->setText(a.regon_zu);
    DE_data_ur->ustawDate(a.data_ur);
    // Flags that have no check box in this version are skipped, so the calls below need no test of
    // the version.
    auto ustawFlage = [this](const char *kol, bool tak) {
        if (QCheckBox *c = m_flagi.value(QString::fromLatin1(kol)))
            c->setChecked(tak);
    };
    ustawFlage("art119", a.a119);
    ustawFlage("art120", a.a120);
    ustawFlage("art122", a.a122);
    ustawFlage("art136", a.a136);
    ustawFlage("art108d", a.obnizenie);
    ustawFlage("art109b", a.a109);
    ustawFlage("jwn_zwr_vat", a.zwrot_rachVAT);
    ustawPare(para(QStringLiteral("jwn_zwr")), a.zwrot);
    ustawPare(para(QStringLiteral("jwn_przysp")), a.przysp);
    // Split payment has no empty state on the form: a stored value other than 'T' shows as "nie",
    // and czytaj stores it as 'N'.
    ustawPare(para(QStringLiteral("j_mpp")), a.mpp == u'T' ? u'T' : u'N');
    ustawPare(para(QStringLiteral("jvat_zd")), a.zd);
    ustawPare(para(QStringLiteral("jart89b")), a.rb89b);
    if (QGroupBox *g = para(QStringLiteral("jwn_zwr")).grupa)
        g->setEnabled(a.gb_zwrot);
    if (QGroupBox *g = para(QStringLiteral("jwn_przysp")).grupa)
        g->setEnabled(a.gb_przysp);
    // The flag goes before the texts on purpose. Its handler may put "-" into an empty kind, and
    // the stored kind written below then replaces it.
    ustawFlage("wnio_pzob", a.przyszle_zobow);
    auto ustawTekst = [this](const char *kol, const QString &t) {
        if (QLineEdit *e = m_teksty.value(QString::fromLatin1(kol)))
            e->setText(t);
    };
    ustawTekst("imie", a.imie);
    ustawTekst("nazwisko", a.nazwisko);
    ustawTekst("email", a.email);
    ustawTekst("tel", a.tel);
    ustawTekst("rodzaj_pzob", a.przyszle_zob_rodzaj);
    // the stored e-mail is checked as if it had just been typed
    email0.clear();
    sprawdzEmail();
    if (DE_wypelnienie)
        DE_wypelnienie->ustawDate(a.data_wyp);
    if (CE_ZD) {
        // Without the blocker a changed count would run the handler of CE_ZD and overwrite the
        // VAT-ZD answer shown above from a.zd.
        QSignalBlocker b(CE_ZD);
        CE_ZD->setValue(a.ce_zd);
    }
    // setPlainText resets the cursor and the undo history, so the memo is left alone when the text
    // is the same. The other memos follow the same rule.
    if (Memo_uzasadnienie->toPlainText() != a.uzasadnienie)
        Memo_uzasadnienie->setPlainText(a.uzasadnienie);
    if (CB_ZZ) {
        // The sheet counts reasons from 1, the combo box from 0: a stored 3 selects index 2. Zero
        // or a number past the list selects nothing, and pokazZalaczniki then picks the first
        // reason if the panel is shown.
        CB_ZZ->setCurrentIndex(a.powod_zz >= 1 && a.powod_zz <= CB_ZZ->count() ? a.powod_zz - 1 : -1);
        if (Memo_ZZ->toPlainText() != a.uzas_zz)
            Memo_ZZ->setPlainText(a.uzas_zz);
        if (Memo_ZT->toPlainText() != a.uzas_zt)
            Memo_ZT->setPlainText(a.uzas_zt);
        pokazZalaczniki();
    }
    if (Memo_JPK && Memo_JPK->toPlainText() != a.memo_jpk)
        Memo_JPK->setPlainText(a.memo_jpk);
    if (CB_nadwyzka)
        CB_nadwyzka->setChecked(a.nadwyzka_auto);
    if (GB_do_zwr) {
        // Overrides what odswiezTrasy may have chosen while the amounts were loaded. Without a
        // positive refund no route is checked, even if one is stored. The signals are blocked so
        // that the choice is shown as it stands.
        GB_do_zwr->setEnabled(a.bank > Money());
        for (auto it = m_trasy.cbegin(); it != m_trasy.cend(); ++it) {
            QSignalBlocker b(it.value());
            it.value()->setChecked(Trasa(it.key()) == a.trasa && a.bank > Money());
        }
    }
    // Exists up to version 20, and the text of uwagaZwrotu is asked for in versions 17 and 18
    // alone; an empty text hides the label.
    if (Label_zwrot_uwaga) {
        const QString u = m_wersja == 17 || m_wersja == 18 ? uwagaZwrotu(a) : QString();
        Label_zwrot_uwaga->setText(u);
        Label_zwrot_uwaga->setVisible(!u.isEmpty());
    }
    if (Label_komunikat1)
        Label_komunikat1->setVisible(a.komunikat1 && m_wersja >= 18);
    kolorZwrotuRachVat();
}

// The reverse of pokaz. A value whose control is missing in this version keeps what the caller
// passed in, so a should hold the current sheet and not a blank one.
void TForm_V7::czytaj(ArkuszV7 &a) const
{
    const ArkuszV7 przed = a;
    for (const PoleV7 &p : polaV7()) {
        const QString kol = QString::fromLatin1(p.kolumna);
        PoleKwoty *e = m_pola.value(kol);
        if (!e)
            continue;
        // The member has to be chosen exactly as in pokaz, or the amount shown from one member
        // would be written to another.
        Money ArkuszV7::*w = p.wpis;
        if (m_rok < 2017)
            if (Money ArkuszV7::*w16 = wpisanaDo2016(p.kolumna))
                w = w16;
        if (m_wersja > 20 && kol == u"e_nadw")
            w = &ArkuszV7::nadwyzka_reczna;
        if (w)
            a.*w = e->kwota();
    }
    a.nazwa_zu = Edit_nazwa_zu->text();
    a.imie_zu = Edit_imie_zu->text();
    a.regon_zu = Edit_REGON_zu->text();
    a.data_ur = DE_data_ur->data();
    // Each flag is passed with its present value, which comes back unchanged when the form has no
    // such box. tekst below works the same way for the edits.
    auto flaga = [this](const char *kol, bool dotad) {
        QCheckBox *c = m_flagi.value(QString::fromLatin1(kol));
        return c ? c->isChecked() : dotad;
    };
    a.a119 = flaga("art119", a.a119);
    a.a120 = flaga("art120", a.a120);
    a.a122 = flaga("art122", a.a122);
    a.a136 = flaga("art136", a.a136);
    a.obnizenie = flaga("art108d", a.obnizenie);
    a.a109 = flaga("art109b", a.a109);
    a.zwrot_rachVAT = flaga("jwn_zwr_vat", a.zwrot_rachVAT);
    a.zwrot = wartoscPary(para(QStringLiteral("jwn_zwr")), a.zwrot);
    a.przysp = wartoscPary(para(QStringLiteral("jwn_przysp")), a.przysp);
    a.mpp = wartoscPary(para(QStringLiteral("j_mpp")), a.mpp) == u'T' ? u'T' : u'N';
    a.zd = wartoscPary(para(QStringLiteral("jvat_zd")), a.zd);
    a.rb89b = wartoscPary(para(QStringLiteral("jart89b")), a.rb89b);
    a.przyszle_zobow = flaga("wnio_pzob", a.przyszle_zobow);
    auto tekst = [this](const char *kol, const QString &dotad) {
        QLineEdit *e = m_teksty.value(QString::fromLatin1(kol));
        return e ? e->text() : dotad;
    };
    a.imie = tekst("imie", a.imie);
    a.nazwisko = tekst("nazwisko", a.nazwisko);
    a.email = tekst("email", a.email);
    a.tel = tekst("tel", a.tel);
    a.przyszle_zob_rodzaj = tekst("rodzaj_pzob", a.przyszle_zob_rodzaj);
    if (DE_wypelnienie)
        a.data_wyp = DE_wypelnienie->data();
    if (CE_ZD)
        a.ce_zd = CE_ZD->value();
    a.uzasadnienie = Memo_uzasadnienie->toPlainText();
    if (CB_ZZ) {
        // Back to counting from 1; no selection, index -1, is stored as 0.
        a.powod_zz = CB_ZZ->currentIndex() + 1;
        a.uzas_zz = Memo_ZZ->toPlainText();
        a.uzas_zt = Memo_ZT->toPlainText();
    }
    if (Memo_JPK)
        a.memo_jpk = Memo_JPK->toPlainText();
    if (CB_nadwyzka)
        a.nadwyzka_auto = CB_nadwyzka->isChecked();
    if (GB_do_zwr) {
        // Starting from brak makes a cleared choice count: with no button checked the earlier
        // route is dropped.
        a.trasa = Trasa::brak;
        for (auto it = m_trasy.cbegin(); it != m_trasy.cend(); ++it)
            if (it.value()->isChecked())
                a.trasa = Trasa(it.key());
    }
    (void)przed;
}

// Walks the controls of pages 0 to 4. Edits, memos and counts become read-only, so their text can
// still be selected, while boxes, buttons and lists are disabled. Enabling a control inside a
// group that is itself disabled does not make it usable.
void TForm_V7::ustawTylkoOdczyt(bool tylko)
{
    for (QWidget *s : std::as_const(m_strony)) {
        for (QLineEdit *e : s->findChildren<QLineEdit *>())
            e->setReadOnly(tylko);
        for (QPlainTextEdit *e : s->findChildren<QPlainTextEdit *>())
            e->setReadOnly(tylko);
        for (QSpinBox *e : s->findChildren<QSpinBox *>())
            e->setReadOnly(tylko);
        for (QCheckBox *c : s->findChildren<QCheckBox *>())
            c->setEnabled(!tylko);
        for (QRadioButton *r : s->findChildren<QRadioButton *>())
            r->setEnabled(!tylko);
        for (QComboBox *c : s->findChildren<QComboBox *>())
            c->setEnabled(!tylko);
    }
    // Closes the way into the edit mode of the JPK text. Calling with false does not enable the
    // button again.
    if (tylko && Button_edytuj_JPK)
        Button_edytuj_JPK->setEnabled(false);
}

// Leaves the identification tab and the JPK tab. The others are hidden and not removed, so the
// indexes used elsewhere stay valid. A form without the sixth tab keeps its current one.
void TForm_V7::tylkoJpk()
{
    for (int i = 1; i <= 4; ++i) {
        PC->setTabVisible(i, false);
        PC->setTabText(i, QString());
    }
    if (PC->count() > 5)
        PC->setCurrentIndex(5);
}

// Opens the JPK text for editing after a confirmation; a refusal changes nothing. The label is
// shown before typing is possible, because the textChanged handler takes it as the sign of the
// edit mode. The button is disabled, so the mode is entered once.
void TForm_V7::Button_edytuj_JPKClick()
{
    if (!dm().taknie(QStringLiteral("UWAGA"), QStringLiteral("Potwierdź potrzebę edycji treści"), 2, u'!'))
        return;
    Label_edycja->show();
    Button_edytuj_JPK->setEnabled(false);
    Memo_JPK->setReadOnly(false);
    Memo_JPK->setFocus();
}

// Serves the edits, amount fields and dates it was installed on, and the form itself. Focus events
// are observed and passed on, so the controls still handle them; the keys dealt with here return
// true and go no further.
bool TForm_V7::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::FocusIn) {
        // The amount at entry is the reference for FocusOut. One member is enough, as a single
        // field has the focus at a time.
        if (auto *p = qobject_cast<PoleKwoty *>(o))
            m_naWejsciu = p->kwota();
        if (o == Edit_email)
            email0 = Edit_email->text();
    } else if (e->type() == QEvent::FocusOut) {
        if (o == Edit_email)
            sprawdzEmail();
        if (QLineEdit *r = m_teksty.value(QStringLiteral("rodzaj_pzob")); r && o == r && r->text().trimmed().isEmpty())
            r->setText(QStringLiteral("-"));
        // Recalculation is asked for when the field is left, not with each key, and only if its
        // content is readable and differs from the amount at entry by more than
        // Money::fromRaw(90). Smaller differences stay in the field without a signal.
        if (auto *p = qobject_cast<PoleKwoty *>(o); p && p->czytelna()) {
            if ((p->kwota() - m_naWejsciu).abs() > Money::fromRaw(90)) {
                // Moves the reference on before emitting, so leaving the field once more with the
                // same amount does not signal again.
                m_naWejsciu = p->kwota();
                emit kwotaZmieniona(zrodloKolumny(p->property("kolumna").toString()));
            }
        }
    } else if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        const bool alt = k->modifiers() & Qt::AltModifier;
        // Escape, F9 and Alt with 0 to 5 belong to the screen around the form: they are passed on
        // as a signal and kept from the control. The range test works because Qt's codes for the
        // digit keys are consecutive.
        if (k->key() == Qt::Key_Escape || k->key() == Qt::Key_F9 || (alt && k->key() >= Qt::Key_0 && k->key() <= Qt::Key_5)) {
            emit klawiszEkranu(k->key(), k->modifiers());
            return true;
        }
        // Up goes back one field, and from the first field of a part to the
        // part before; a date keeps its arrows, Shift leaves the key alone
        if (k->key() == Qt::Key_Up && !(k->modifiers() & Qt::ShiftModifier) && qobject_cast<QLineEdit *>(o)) {
            auto *w = static_cast<QWidget *>(o);
            const QString n = w->objectName().toUpper();
            if (n == u"CE_KAS_ODL")
                PC->setCurrentIndex(2);
            else if (n == u"CE_Z_PRZ")
                PC->setCurrentIndex(1);
            else if (n == u"CE_REM_S")
                PC->setCurrentIndex(0);
            else {
                // Goes back along the focus chain past controls that take no Tab focus, are
                // disabled or lie hidden, for instance in a folded section or on another tab. The
                // chain is a ring, so the loop stops at w when nothing else fits, and the focus
                // stays.
                QWidget *p = w->previousInFocusChain();
                while (p && p != w && (!(p->focusPolicy() & Qt::TabFocus) || !p->isEnabled() || !p->isVisibleTo(this)))
                    p = p->previousInFocusChain();
                if (p)
                    p->setFocus(Qt::BacktabFocusReason);
            }
            return true;
        }
        // The form itself is left out, as Enter moves on from a field. The memos have no filter
        // installed here, so Enter still starts a new line in them.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && o != this) {
            auto *w = qobject_cast<QWidget *>(o);
            // The jump between parts is tried first; otherwise the focus moves forward by the same
            // rules as the Up key uses backwards.
            if (w && !przejdzEnterem(w)) {
                QWidget *n = w->nextInFocusChain();
                while (n && n != w && (!(n->focusPolicy() & Qt::TabFocus) || !n->isEnabled() || !n->isVisibleTo(this)))
                    n = n->nextInFocusChain();
                if (n)
                    n->setFocus(Qt::TabFocusReason);
            }
            // Enter is consumed even if the focus could not move, so the edit does not act on it
            // as well.
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

} // namespace vimo::vat7
