/*
 * Holds what the entry forms of the book share: the header fields, the grid for amounts, the
 * markers, the totals, the currency group, the keys and the saving. Derived forms add their rows
 * to Siatka_kwot, register fields with pole_maski and data_dodatkowa, and supply the document and
 * the recount through virtual methods. The constructor builds the widgets, FormShow fills them for
 * the period and applies the firm's field mask, and from then on signals and an application-wide
 * event filter keep dates, totals and colours in step. Button_OKClick checks, asks, posts and only
 * then stores the mask and closes.
 */
#include "tform_qx_wpis.h"

#include "klawisze_wpisu_p.h"
#include "kontrolki_wpisu_p.h"
#include "pola_wpisu.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"
#include "zapis_wpisu_p.h"

#include <dlugosc_pola.h>
#include <bledy_bazy.h>
#include <pole_dnia.h>
#include <pole_daty.h>
#include <pole_kwoty.h>
#include <kurs_waluty.h>
#include <podsumowanie.h>

#include <kolory.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

using vimo::kwoty::PoleKwoty;
using vimo::kwoty::StanKwoty;
using vimo::kwoty::ZakresKwoty;
using vimo::dialogi::qkolor;

namespace vimo::ksiega {

namespace {

// The panel colours of the book mode.
constexpr TColor kKolorKsiegi = 0x6699BB;
constexpr TColor kKolorSumy = 0x558866;

QDateEdit *nowaData(QWidget *rodzic, const char *nazwa)
{
    return new dialogi::PoleDaty(QString::fromLatin1(nazwa), false, rodzic);
}

} // namespace

// Places that hold zero are dropped, so a rate of 23.00 reads 23%.
QString tekstStawki(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("0.##"), m) + u'%';
}

// Used for the texts put into amount fields, which are read back through kwota(). The second
// section of the format gives negative amounts a minus and the same two places, as correcting rows
// need.
QString TForm_QX_wpis::tekstKwoty(Money m)
{
    return Tdm::myformatcurr(QStringLiteral(",0.00;-,0.00"), m);
}

// For labels only: nothing reads these texts back as amounts.
QString TForm_QX_wpis::tekstSumy(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

// The order of the build steps matters. The currency step connects to DE_vat and CB_oczekuj from
// the header step, and the contractor chooser comes last because it is given pointers to the day,
// the description, the document number and the marker fields. Its panel is still placed at the
// top, which is why Panel_kon goes into the layout empty and is filled at the end.
TForm_QX_wpis::TForm_QX_wpis(QWidget *owner, const Opis &opis) : dialogi::EkranDokowany(owner), m_opis(opis)
{
    setWindowTitle(opis.caption);
    koloruj_tlo(this, kKolorKsiegi);
    auto *zewn = new QVBoxLayout(this);
    // The docking puts its title strip over the top of the form.
    zewn->setContentsMargins(0, 24, 0, 0);
    // A small screen scrolls the form instead of squeezing its fields.
    auto *przewijanie = new QScrollArea(this);
    przewijanie->setWidgetResizable(true);
    przewijanie->setFrameShape(QFrame::NoFrame);
    auto *tresc = new QWidget(przewijanie);
    // Kept because the scrolled content has a background of its own, which FormShow has to
    // recolour together with the form.
    m_tresc = tresc;
    koloruj_tlo(tresc, kKolorKsiegi);
    przewijanie->setWidget(tresc);
    zewn->addWidget(przewijanie);
    auto *glowny = new QVBoxLayout(tresc);
    glowny->setContentsMargins(8, 6, 8, 8);
    Label_tytul = tytul_formy(opis.tytul, this);
    glowny->addWidget(Label_tytul);

    Panel_kon = new QWidget(this);
    auto *lk = new QVBoxLayout(Panel_kon);
    lk->setContentsMargins(0, 0, 0, 0);
    glowny->addWidget(Panel_kon);
    budujNaglowek(glowny);
    budujPanelKwot(glowny);
    budujZnacznikiJpk(glowny);
    budujSumy(glowny);
    budujWalute(glowny);
    budujPrzyciski(glowny, zewn);
    budujWyborKontrahenta(lk);
}

// The day, the document, the VAT date, the description and the optional fields.
void TForm_QX_wpis::budujNaglowek(QVBoxLayout *glowny)
{
    auto *gora = new QGridLayout;
    glowny->addLayout(gora);
    JE_dzien = new QSpinBox(this);
    dialogi::pilnujDnia(JE_dzien);
    JE_dzien->setObjectName(QStringLiteral("JE_dzien"));
    Label_mc_rok = new QLabel(this);
    Label_mc_rok->setMinimumWidth(70);
    Edit_dowod = pole_dowodu(this);
    CB_opis = new QComboBox(this);
    CB_opis->setObjectName(QStringLiteral("CB_opis"));
    CB_opis->setEditable(true);
    CB_opis->setMinimumWidth(220);
    dialogi::wKolumnach(CB_opis, {{"KPR", "OPIS"}});
    DE_vat = nowaData(this, "DE_vat");
    gora->addWidget(new QLabel(QStringLiteral("Data zdarzenia"), this), 0, 0);
    auto *dz = new QHBoxLayout;
    dz->addWidget(JE_dzien);
    dz->addWidget(Label_mc_rok);
    dz->addStretch();
    gora->addLayout(dz, 0, 1);
    gora->addWidget(new QLabel(QStringLiteral("Nr dowodu"), this), 0, 2);
    gora->addWidget(Edit_dowod, 0, 3);
    gora->addWidget(new QLabel(QStringLiteral("Data rej.VAT"), this), 0, 4);
    Panel_data_vat = new QWidget(this);
    Panel_data_vat->setObjectName(QStringLiteral("Panel_data_vat"));
    auto *ldv = new QHBoxLayout(Panel_data_vat);
    ldv->setContentsMargins(2, 2, 2, 2);
    ldv->addWidget(DE_vat);
    // Shares the panel with DE_vat: CB_oczekujClick shows one and hides the other, so an entry for
    // the waiting register shows this text in place of a date.
    Label_oczekujacy = new QLabel(QStringLiteral("Rej. oczekujący"), Panel_data_vat);
    Label_oczekujacy->setObjectName(QStringLiteral("Label_oczekujacy"));
    Label_oczekujacy->hide();
    ldv->addWidget(Label_oczekujacy);
    gora->addWidget(Panel_data_vat, 0, 5);
    gora->addWidget(new QLabel(QStringLiteral("Opis zdarzenia"), this), 1, 0);
    gora->addWidget(CB_opis, 1, 1, 1, 3);
    CB_oczekuj = new QCheckBox(QStringLiteral("Do rej. oczekującego"), this);
    CB_oczekuj->setObjectName(QStringLiteral("CB_oczekuj"));
    gora->addWidget(CB_oczekuj, 1, 4, 1, 2);

    // Puts a box and its field side by side and nothing more. What the tick does comes from
    // pole_maski, which the derived form calls with its own place number.
    auto para = [&](QCheckBox *&cb, const QString &podpis, QWidget *pole, int w, int k) {
        cb = new QCheckBox(podpis, this);
        gora->addWidget(cb, w, k);
        gora->addWidget(pole, w, k + 1);
    };
    DE_termin = nowaData(this, "DE_termin");
    DE_zapl = nowaData(this, "DE_zapl");
    auto tekst = [&](const char *nazwa, std::initializer_list<dialogi::KolumnaTekstu> kolumny) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        dialogi::wKolumnach(e, kolumny);
        return e;
    };
    Edit_uwagi_pit = tekst("Edit_uwagi_pit", {{"KPR", "UWAGI_PIT"}});
    Edit_uwagi = tekst("Edit_uwagi", {{"KPR", "UWAGI"}, {"REJ", "UWAGI"}});
    Edit_uwagi_vat = tekst("Edit_uwagi_vat", {{"REJ", "UWAGI_VAT"}});
    Edit_rd = tekst("Edit_rd", {{"REJ", "RD"}});
    para(CB_termin, QStringLiteral("Termin"), DE_termin, 2, 0);
    para(CB_zapl, QStringLiteral("Zapłacono"), DE_zapl, 2, 2);
    para(CB_rd, QStringLiteral("Rodzaj dok."), Edit_rd, 2, 4);
    para(CB_uwagi_PIT, QStringLiteral("Uwagi PIT"), Edit_uwagi_pit, 3, 0);
    para(CB_uwagi, QStringLiteral("Uwagi"), Edit_uwagi, 3, 2);
    para(CB_uwagi_VAT, QStringLiteral("Uwagi VAT"), Edit_uwagi_vat, 3, 4);
    CB_termin->setObjectName(QStringLiteral("CB_termin"));
    CB_zapl->setObjectName(QStringLiteral("CB_zapl"));
    CB_uwagi_PIT->setObjectName(QStringLiteral("CB_uwagi_PIT"));
    CB_uwagi->setObjectName(QStringLiteral("CB_uwagi"));
    CB_uwagi_VAT->setObjectName(QStringLiteral("CB_uwagi_VAT"));
    CB_rd->setObjectName(QStringLiteral("CB_rd"));
    // The additional dates of a form go into this row.
    m_siatkaDat = new QGridLayout;
    gora->addLayout(m_siatkaDat, 4, 0, 1, 6);
    // Its line stays while it is hidden: shown and hidden with a date's
    // focus it moved every amount below by a line, and a click aimed at the
    // net where it had just been fell between the fields.
    Label_help_data = pomoc_daty(this);
    gora->addWidget(Label_help_data, 5, 0, 1, 6);
}

void TForm_QX_wpis::budujPanelKwot(QVBoxLayout *glowny)
{
    Panel_kwoty = new QWidget(this);
    // Stays empty here. Derived forms place their own rows in it, or call wiersze_stawek for the
    // usual three.
    Siatka_kwot = new QGridLayout(Panel_kwoty);
    Siatka_kwot->setContentsMargins(0, 0, 0, 0);
    glowny->addWidget(Panel_kwoty);
}

void TForm_QX_wpis::budujZnacznikiJpk(QVBoxLayout *glowny)
{
    Panel_gtu = new QWidget(this);
    Panel_gtu->setObjectName(QStringLiteral("Panel_gtu"));
    auto *lg = new QHBoxLayout(Panel_gtu);
    lg->setContentsMargins(0, 0, 0, 0);
    Button_GTU = new QPushButton(QStringLiteral("GTU"), Panel_gtu);
    Button_GTU->setObjectName(QStringLiteral("Button_GTU"));
    Label_GTU = new QLabel(Panel_gtu);
    Label_GTU->setObjectName(QStringLiteral("Label_GTU"));
    Label_sprz = new QLabel(Panel_gtu);
    Label_sprz->setObjectName(QStringLiteral("Label_sprz"));
    Label_GTU->hide();
    Label_sprz->hide();
    lg->addWidget(Button_GTU);
    lg->addWidget(Label_GTU);
    lg->addWidget(Label_sprz);
    lg->addStretch();
    glowny->addWidget(Panel_gtu);
    connect(Button_GTU, &QPushButton::clicked, this, &TForm_QX_wpis::Button_GTUClick);
    // These hidden fields carry messages: the contractor chooser holds pointers to them, and a
    // change of their text calls the virtual zmiana_znacznika, where a form takes the marker into
    // its own set.
    auto znacznik = [this](const char *nazwa) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->hide();
        connect(e, &QLineEdit::textChanged, this, [this, e] { zmiana_znacznika(e); });
        return e;
    };
    G_TP = znacznik("G_TP");
    G_MK = znacznik("G_MK");
    G_VAT_RR = znacznik("G_VAT_RR");
    G_IMP = znacznik("G_IMP");
    G_RO = znacznik("G_RO");
}

void TForm_QX_wpis::budujSumy(QVBoxLayout *glowny)
{
    auto *dol = new QHBoxLayout;
    CB_pusta = new QCheckBox(QStringLiteral("[ pusta ]"), this);
    CB_pusta->setObjectName(QStringLiteral("CB_pusta"));
    CE_pusta = nowa_kwota(QStringLiteral("CE_pusta"), 11);
    dol->addWidget(CB_pusta);
    dol->addWidget(CE_pusta);
    dol->addStretch();
    // Returns the panel so that the net and VAT ones can be recoloured in pokaz_panele_sum. The
    // gross panel is not coloured there, so its pointer is not kept.
    auto panelSumy = [&](const QString &podpis, QLabel *&l, const char *nazwa) {
        auto *p = new QWidget(this);
        auto *lp = new QHBoxLayout(p);
        lp->setContentsMargins(4, 2, 4, 2);
        lp->addWidget(new QLabel(podpis, p));
        l = new QLabel(tekstSumy(Money()), p);
        l->setObjectName(QString::fromLatin1(nazwa));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(110);
        lp->addWidget(l);
        dol->addWidget(p);
        return p;
    };
    Panel_netto = panelSumy(QStringLiteral("Netto:"), Label_Snetto, "Label_Snetto");
    Panel_VAT = panelSumy(QStringLiteral("VAT:"), Label_Svat, "Label_Svat");
    panelSumy(QStringLiteral("Brutto:"), Label_Sbrutto, "Label_Sbrutto");
    glowny->addLayout(dol);
}

// The currency group; the VAT date's and the waiting box's followers.
void TForm_QX_wpis::budujWalute(QVBoxLayout *glowny)
{
    GroupBox_waluta = new QGroupBox(QStringLiteral(" Waluta / kurs "), this);
    GroupBox_waluta->setObjectName(QStringLiteral("GroupBox_waluta"));
    QGroupBox *waluta = GroupBox_waluta;
    auto *lw = new QGridLayout(waluta);
    // Must precede the addWidget calls: it creates the widgets and sets the form's own pointers,
    // ComboBox_waluta and the others, through the references in PolaWaluty.
    pola_waluty().utworz(waluta);
    lw->addWidget(ComboBox_waluta, 0, 0);
    lw->addWidget(VE_waluta_przelicznik, 1, 0);
    lw->addWidget(new QLabel(QStringLiteral("KPR"), waluta), 0, 1);
    lw->addWidget(CE_waluta_qx, 0, 2);
    lw->addWidget(DE_zdnia_qx, 0, 3);
    lw->addWidget(new QLabel(QStringLiteral("Rej.VAT"), waluta), 1, 1);
    lw->addWidget(CE_waluta_rej, 1, 2);
    lw->addWidget(DE_zdnia_rej, 1, 3);
    lw->addWidget(Button_waluta, 0, 4);
    lw->addWidget(Button_waluta_suma, 1, 4);
    lw->addWidget(CB_waluta, 0, 5);
    lw->addWidget(Label_czekaj, 1, 5);
    lw->setColumnStretch(6, 1);
    glowny->addWidget(waluta);
    connect(CB_waluta, &QCheckBox::toggled, waluta, [this, waluta](bool on) {
        waluta->setAutoFillBackground(on);
        QPalette p = waluta->palette();
        p.setColor(QPalette::Window, on ? qkolor(0xFFCCCC) : qkolor(kolorTrybu()));
        waluta->setPalette(p);
        QFont f = CB_waluta->font();
        f.setBold(on);
        CB_waluta->setFont(f);
    });
    connect(Button_waluta, &QPushButton::clicked, this, &TForm_QX_wpis::Button_walutaClick);
    connect(Button_waluta_suma, &QPushButton::clicked, this, &TForm_QX_wpis::Button_waluta_sumaClick);
    // A rate or a rate date changed by hand stops them following the entry's dates.
    for (QLineEdit *e : {CE_waluta_qx, CE_waluta_rej})
        connect(e, &QLineEdit::textEdited, this, &TForm_QX_wpis::kurs_recznie);
    // The rate fields above use textEdited, which comes only from typing. dateChanged comes from
    // setDate as well, so m_ustawiamKursy marks the changes made by the program, and those do not
    // count as made by hand.
    for (QDateEdit *e : {DE_zdnia_qx, DE_zdnia_rej})
        connect(e, &QDateEdit::dateChanged, this, [this] {
            if (!m_ustawiamKursy)
                kurs_recznie();
        });
    connect(CB_oczekuj, &QCheckBox::toggled, this, &TForm_QX_wpis::CB_oczekujClick);
    // Moves only the dates that follow DE_vat directly; a date with another model has its own
    // connection from data_dodatkowa. zmiana_daty_vat comes last, so a derived form sees all these
    // dates already moved.
    connect(DE_vat, &QDateEdit::dateChanged, this, [this](QDate d) {
        // The additional dates follow the VAT date until their box is ticked.
        for (DataDodatkowa &x : m_daty)
            if (!x.cb->isChecked() && x.wzor == DE_vat)
                x.de->setDate(d);
        pokaz_date_vat();
        if (podstaw_date_kursu)
            ustaw_daty_kursu();
        zmiana_daty_vat();
    });
}

void TForm_QX_wpis::budujPrzyciski(QVBoxLayout *glowny, QVBoxLayout *zewn)
{
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_ESC = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    Button_ESC->setObjectName(QStringLiteral("Button_ESC"));
    glowny->addStretch();
    // Save and close stay on the screen below the scrolled fields: on a
    // screen of 1000 lines they were out of sight under the currency group.
    auto *przyciski = wiersz_przyciskow(Button_OK, Button_ESC);
    przyciski->setContentsMargins(8, 2, 8, 6);
    zewn->addLayout(przyciski);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_QX_wpis::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_QX_wpis::Button_ESCClick);
    connect(Edit_dowod, &QLineEdit::textChanged, this, [this](const QString &t) {
        Edit_dowod->setStyleSheet(t.trimmed().isEmpty() ? QStringLiteral("background: yellow") : QString());
    });
    // An empty field sends no textChanged at the start, so the mark for a missing document number
    // has to be set once by hand.
    Edit_dowod->setStyleSheet(QStringLiteral("background: yellow"));
}

// The chooser gets the fields themselves and not copies of their values, so they must exist before
// this step and live as long as the chooser does.
void TForm_QX_wpis::budujWyborKontrahenta(QVBoxLayout *lk)
{
    Form_kontr_wybor = new registers::TForm_kontr_wybor(Panel_kon);
    Form_kontr_wybor->skocz_do = JE_dzien;
    Form_kontr_wybor->opis_zd_gosp = CB_opis;
    Form_kontr_wybor->nr_dokumentu = Edit_dowod;
    Form_kontr_wybor->G_TP = G_TP;
    Form_kontr_wybor->G_MK = G_MK;
    Form_kontr_wybor->G_VAT_RR = G_VAT_RR;
    Form_kontr_wybor->G_IMP = G_IMP;
    Form_kontr_wybor->G_RO = G_RO;
    lk->addWidget(Form_kontr_wybor);

    // Every key of the form and its chooser passes here first, also those
    // a date or day edit would take for itself (PgDn).
    qApp->installEventFilter(this);
}

// Taken off first, before the members begin to go, so that no event of the application reaches
// eventFilter on a half-destroyed form.
TForm_QX_wpis::~TForm_QX_wpis()
{
    qApp->removeEventFilter(this);
}

// Ties a box to its fields and to place poz of the mask, counted from 1. The fields start disabled
// and open with the tick. Unticking also empties them: amounts go to zero, texts are cleared and
// ordinary dates return to the event date, so nothing is posted from a closed field. Additional
// dates are left to the handler in data_dodatkowa.
void TForm_QX_wpis::pole_maski(int poz, QCheckBox *cb, std::vector<QWidget *> pola)
{
    m_maska.push_back({poz, {cb, pola}});
    for (QWidget *w : pola)
        w->setEnabled(false);
    connect(cb, &QCheckBox::toggled, this, [this, pola](bool on) {
        // Remembers whether some amount really changed, so that a row of several amounts is
        // recounted once at the end, when all of them are zero.
        bool kwoty = false;
        for (QWidget *w : pola) {
            w->setEnabled(on);
            if (on)
                continue;
            // PoleKwoty has to be tried before QLineEdit, because it is one. In the other order an
            // amount would be left blank instead of zero and the totals would not be recounted.
            if (auto *k = qobject_cast<PoleKwoty *>(w)) {
                if (!k->kwota().isZero()) {
                    k->setText(tekstKwoty(Money()));
                    kwoty = true;
                }
            } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
                e->clear();
            } else if (auto *d = qobject_cast<QDateEdit *>(w); d && !d->property("dodatkowa").toBool()) {
                // An unticked date is written as no date.
                d->setDate(data_qx().toQDate());
            }
        }
        if (kwoty)
            przelicz_kwoty(nullptr);
    });
}

PoleKwoty *TForm_QX_wpis::nowa_kwota(const QString &nazwa, int tag, const ZakresKwoty &zakres)
{
    auto *e = new PoleKwoty(nazwa, zakres, this);
    e->setText(tekstKwoty(Money()));
    // The tag marks the field as an amount of the entry: eventFilter, klawisz and maska_pol only
    // ask whether it is there. Without it the field would not be recounted, and its text "0,00"
    // would count as typed by the user.
    e->setProperty("tag", tag);
    e->setMaximumWidth(120);
    e->installEventFilter(this);
    return e;
}

// Row i lies on grid line wiersz + i and at mask place poz + i: with poz = 5 rows a, b and c take
// the places 5, 6 and 7. Net, VAT and gross of a row share one box, so unticking it sets all three
// to zero.
void TForm_QX_wpis::wiersze_stawek(std::array<QCheckBox *, 3> &cb, std::array<PoleKwoty *, 3> &n,
                                   std::array<PoleKwoty *, 3> &v, std::array<PoleKwoty *, 3> &b,
                                   std::array<QLabel *, 3> &uwaga, int wiersz, int poz)
{
    QGridLayout *g = Siatka_kwot;
    static const char *const kLitery = "abc";
    for (int i = 0; i < 3; ++i) {
        const QString l = QString(QChar::fromLatin1(kLitery[i]));
        const size_t k = size_t(i);
        cb[k] = new QCheckBox(QStringLiteral("VAT"), this);
        cb[k]->setObjectName(QStringLiteral("CB_V") + l.toUpper());
        // The nets of the rate rows end sooner than the book's columns.
        n[k] = nowa_kwota(QStringLiteral("CE_n") + l, i + 1, ZakresKwoty::nettoKsiegi());
        v[k] = nowa_kwota(QStringLiteral("CE_v") + l, i + 1);
        b[k] = nowa_kwota(QStringLiteral("CE_b") + l, i + 1);
        uwaga[k] = new QLabel(QStringLiteral("!!"), this);
        uwaga[k]->setObjectName(QStringLiteral("Label_uwaga_") + l);
        uwaga[k]->setStyleSheet(QStringLiteral("color: #FF00FF; font-weight: bold"));
        uwaga[k]->hide();
        g->addWidget(cb[k], wiersz + i, 0);
        g->addWidget(n[k], wiersz + i, 1);
        g->addWidget(v[k], wiersz + i, 2);
        g->addWidget(b[k], wiersz + i, 3);
        g->addWidget(uwaga[k], wiersz + i, 4);
        pole_maski(poz + i, cb[k], {n[k], v[k], b[k]});
    }
}

// Adds a date that copies another one, wzor or else DE_vat, until its box is ticked. With poz
// above 0 the box also has a place in the mask; with 0 it only opens the date.
void TForm_QX_wpis::data_dodatkowa(int poz, QCheckBox *cb, QDateEdit *de, const QString &nazwa, QDateEdit *wzor)
{
    if (!wzor)
        wzor = DE_vat;
    // pole_maski and maska_pol know an additional date by this property: the first then leaves it
    // alone when unticked, the second treats it as used once it differs from DE_vat.
    de->setProperty("dodatkowa", true);
    const int k = int(m_daty.size()) * 2;
    m_siatkaDat->addWidget(cb, 0, k);
    m_siatkaDat->addWidget(de, 0, k + 1);
    // The room left over stays right of the last date.
    m_siatkaDat->setColumnStretch(k, 0);
    // Each date takes two columns. The second one gets k = 2 and lies in columns 2 and 3; column
    // 2, stretched for the first date, is set back to 0 and column 4 takes the free room.
    m_siatkaDat->setColumnStretch(k + 2, 1);
    m_daty.push_back({cb, de, nazwa, wzor});
    if (poz > 0) {
        pole_maski(poz, cb, {de});
    } else {
        de->setEnabled(false);
        connect(cb, &QCheckBox::toggled, de, &QWidget::setEnabled);
    }
    // Unticked, the date takes the date it follows again.
    connect(cb, &QCheckBox::toggled, this, [de, wzor](bool on) {
        if (!on)
            de->setDate(wzor->date());
    });
    // Dates that follow DE_vat are moved by the handler in budujWalute, so only another model
    // needs a connection here.
    if (wzor != DE_vat)
        connect(wzor, &QDateEdit::dateChanged, this, [cb, de](QDate d) {
            if (!cb->isChecked())
                de->setDate(d);
        });
}

// The base form has no rows to sum. A form that offers the summary under Button_waluta_suma
// overrides this.
std::vector<printing::rpozycja> TForm_QX_wpis::suma_wg_kursu() const
{
    return {};
}

// Writes the state of the boxes as a string of X and 0, one character for each place. With 13
// places and only 5 and 12 in use the result is 0000X000000X0. Places without a field stay 0.
QString TForm_QX_wpis::maska_pol() const
{
    // The length is the default mask's or the highest place in use, whichever is greater, so
    // writing at poz - 1 below stays inside the string.
    int dl = m_opis.maska_domyslna.size();
    for (const auto &p : m_maska)
        dl = std::max(dl, p.first);
    QString m(dl, u'0');
    for (const auto &[poz, para] : m_maska) {
        // Amounts count by their box alone. They are text fields too, but their tag keeps them out
        // of the check for typed text.
        bool x = para.first->isChecked();
        // A text typed counts as ticked even where its box was not.
        for (QWidget *w : para.second)
            if (auto *e = qobject_cast<QLineEdit *>(w); e && !e->property("tag").isValid() && !e->text().trimmed().isEmpty())
                x = true;
            else if (auto *d = qobject_cast<QDateEdit *>(w); d && d->property("dodatkowa").toBool() && d->date() != DE_vat->date())
                x = true;
        m[poz - 1] = x ? u'X' : u'0';
    }
    return m;
}

// A box that is already ticked goes off and on again, and going off empties its fields. What was
// loaded therefore survives this call only where the box was unticked before and its place holds
// X; load after the mask, or start from unticked boxes.
void TForm_QX_wpis::ustaw_pola_wg_maski(const QString &maska, bool z_datami_dodatkowymi)
{
    // A mask shorter than the form is continued by the filler: after a saved mask of 12 places,
    // place 13 takes the first character of wypelnienie. A place beyond both counts as unticked.
    const QString m = maska + m_opis.wypelnienie;
    for (const auto &[poz, para] : m_maska) {
        const bool dodatkowa = std::any_of(m_daty.begin(), m_daty.end(),
                                           [cb = para.first](const DataDodatkowa &x) { return x.cb == cb; });
        const bool on = (z_datami_dodatkowymi || !dodatkowa) && poz <= m.size() && m.at(poz - 1) == u'X';
        // The click rule runs also when the box keeps its state.
        para.first->setChecked(!on);
        para.first->setChecked(on);
    }
}

// Prepares the form for the period in steps that build on each other: first the rates and the day
// with its limits, then the dates derived from that day, then the descriptions, then the mask, and
// last the totals and colours, which depend on all of it.
void TForm_QX_wpis::FormShow()
{
    // The form shows whether it writes into the book or into a register.
    koloruj_tlo(this, kolorTrybu());
    koloruj_tlo(m_tresc, kolorTrybu());
    Tdm &d = dm();
    if (d.FBCONNm)
        sv = Tdm::get_stawki_vat(*d.FBCONNm, okres.rok);
    const int ostatni = QDate(okres.rok, okres.mc, 1).daysInMonth();
    // The lowest day is held within the month: 0 becomes 1, and 31 in a month of 30 days becomes
    // 30. The range is set before the value, so the spin box keeps the last day read from the book
    // within it.
    JE_dzien->setRange(std::clamp(min_day, 1, ostatni), ostatni);
    JE_dzien->setValue(d.FBCONNf ? Tdm::get_last_day_qx(*d.FBCONNf, akt_ksiega.id_ks) : 1);
    m_dzien = JE_dzien->value();
    Label_mc_rok->setText(dialogi::miesiacIRok(okres.mc, okres.rok));
    const QDate q = data_qx().toQDate();
    // Allows VAT dates from the first day of the month to dni_vat_po_qx days past its end: with
    // 25, March reaches to 25 April. The range comes before the date, so the limits of the new
    // period already apply to it.
    DE_vat->setDateRange(QDate(okres.rok, okres.mc, 1), QDate(okres.rok, okres.mc, ostatni).addDays(konf.dni_vat_po_qx));
    DE_vat->setDate(q);
    DE_termin->setDate(q);
    DE_zapl->setDate(q);
    for (DataDodatkowa &x : m_daty)
        x.de->setDate(q);
    ustaw_daty_kursu();
    // Connected only now that m_dzien and the dates hold their starting values; the day set above
    // would otherwise run zmiana_dnia against dates not yet filled.
    connect(JE_dzien, &QSpinBox::valueChanged, this, &TForm_QX_wpis::zmiana_dnia);
    // The markers belong to the years of the JPK_V7 files.
    Panel_gtu->setVisible(okres.rok >= 2020);

    // Offers the descriptions of firm 0 and of the current firm whose dotyczy contains the form's
    // letter, in the order of priorytet, and puts the first one into the field. Without a
    // connection, after a failed query or with no rows, opis_domyslny is the single choice.
    QStringList opisy;
    if (d.FBCONNm) {
        try {
            const db::QueryResult r = d.FBCONNm->query(
                "SELECT opis FROM opisy WHERE (firma = 0 OR firma = :x_firma) AND UPPER(dotyczy) CONTAINING :x_litera"
                " ORDER BY priorytet",
                db::Params{{"x_firma", d.firma.id}, {"x_litera", QString(m_opis.litera.toUpper()).toStdString()}});
            for (const auto &w : r.rows)
                if (!w.at(0).isNull())
                    opisy << QString::fromStdString(w.at(0).toString()).trimmed();
        } catch (const std::exception &) {
            // Without the list the form still takes a description typed.
        }
    }
    if (opisy.isEmpty())
        opisy << m_opis.opis_domyslny;
    CB_opis->addItems(opisy);
    CB_opis->setCurrentIndex(0);

    // The firm's mask brings the fields the entries before used, but not
    // their own sale, issue, purchase or receipt dates: ticked, such a date
    // would stay at the day the form opened with and be posted although
    // nobody typed it, while the VAT date typed moved on.
    ustaw_pola_wg_maski(d.FBCONNm ? d.konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(d.firma.id),
                                                          m_opis.klucz_maski, m_opis.maska_domyslna)
                                  : m_opis.maska_domyslna,
                        false);
    // Repeated after the mask, because unticking a box recounts only if it cleared an amount.
    przelicz_kwoty(nullptr);
    pokaz_date_vat();
    pokaz_znaczniki_jpk();
    Form_kontr_wybor->Edit_logo->setFocus();
}

// The book rate takes its date from the event date, the register rate from the VAT date. The flag
// around both calls tells the date handlers that no user typed this; otherwise the first automatic
// date would stop the following for good.
void TForm_QX_wpis::ustaw_daty_kursu()
{
    m_ustawiamKursy = true;
    DE_zdnia_qx->setDate(dataKursu(data_qx()).toQDate());
    DE_zdnia_rej->setDate(dataKursu(TDate::fromQDate(DE_vat->date())).toQDate());
    m_ustawiamKursy = false;
}

// From here on a new day or VAT date leaves the rate dates alone; nothing in this class switches
// the following on again. The bold dates show this to the user.
void TForm_QX_wpis::kurs_recznie()
{
    podstaw_date_kursu = false;
    pola_waluty().pogrub_daty();
}

// The panel takes the register's colour as soon as the entry goes to the waiting register or its
// VAT date differs from the event date, and the form's own colour otherwise.
void TForm_QX_wpis::pokaz_date_vat()
{
    const bool inna = CB_oczekuj->isChecked() || DE_vat->date() != data_qx().toQDate();
    koloruj_tlo(Panel_data_vat, inna ? m_opis.kolor_rejestru : kolorTrybu());
}

// Ticked, the entry gets register variant 4 and loses its VAT date and additional dates on screen;
// unticked, it goes back to 0. The variant reaches the posting through tryb().
void TForm_QX_wpis::CB_oczekujClick()
{
    const bool czeka = CB_oczekuj->isChecked();
    DE_vat->setVisible(!czeka);
    Label_oczekujacy->setVisible(czeka);
    for (DataDodatkowa &x : m_daty) {
        x.cb->setVisible(!czeka);
        x.de->setVisible(!czeka);
    }
    war_rej = czeka ? 4 : 0;
    pokaz_date_vat();
    // Has to stay last, as it lets a derived form hide again some of the dates which the loop has
    // just shown.
    zmiana_daty_vat();
}

// Compares the date with the one it follows, not always with DE_vat, and warns once: pokazano
// stays set, so leaving the field again is silent.
void TForm_QX_wpis::opuszczono_date(DataDodatkowa &x)
{
    if (x.pokazano || !dataDaleko(TDate::fromQDate(x.de->date()), TDate::fromQDate(x.wzor->date())))
        return;
    x.pokazano = true;
    // Not from inside the focus change itself.
    QPointer<QDateEdit> de = x.de;
    const QString nazwa = x.nazwa;
    QTimer::singleShot(0, this, [de, nazwa] {
        if (de)
            dm().pokaz_info(de, QStringLiteral("Uwaga"), QStringLiteral("Sprawdź datę"), nazwa, clYellow, clBlack);
    });
}

// D gives the current date, minus and plus move by one day, so plus on 31 March gives 1 April.
// With Ctrl or Alt the key is left to others. True means that the key has been used up and the
// edit does not see it.
bool TForm_QX_wpis::klawisz_daty(QDateEdit *de, QKeyEvent *e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const QString t = e->text().toUpper();
    if (t == u"D") {
        de->setDate(QDate::currentDate());
        return true;
    }
    if (t == u"-" || t == u"+") {
        de->setDate(de->date().addDays(t == u"-" ? -1 : 1));
        return true;
    }
    return false;
}

// The order must match the members of PolaWaluty. Several neighbours have the same type, for
// example the two rates and the two dates, so a swapped pair would still compile and exchange book
// and register.
PolaWaluty TForm_QX_wpis::pola_waluty()
{
    return {ComboBox_waluta, VE_waluta_przelicznik, CE_waluta_qx, CE_waluta_rej, DE_zdnia_qx,
            DE_zdnia_rej,    CB_waluta,             Button_waluta, Button_waluta_suma, Label_czekaj};
}

// Although const, it fills the pointers of the form that built the bundle, since the members refer
// to them. It has to run once before another method of the bundle is used.
void PolaWaluty::utworz(QWidget *grupa) const
{
    waluta = new QComboBox(grupa);
    waluta->setObjectName(QStringLiteral("ComboBox_waluta"));
    // A currency outside the list can be typed as well; zacznij() and waluta() trim it and put it
    // in capitals.
    waluta->setEditable(true);
    waluta->addItems({QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("CHF"), QStringLiteral("GBP"),
                      QStringLiteral("USD"), QStringLiteral("DKK"), QStringLiteral("ISK"), QStringLiteral("HUF"),
                      QStringLiteral("CZK"), QStringLiteral("UAH"), QStringLiteral("NOK"), QStringLiteral("HRK"),
                      QStringLiteral("RON"), QStringLiteral("BGN"), QStringLiteral("TRY"), QStringLiteral("RUB"),
                      QStringLiteral("JPY"), QStringLiteral("CNY")});
    waluta->setCurrentText(QStringLiteral("EUR"));
    przelicznik = new QSpinBox(grupa);
    przelicznik->setObjectName(QStringLiteral("VE_waluta_przelicznik"));
    przelicznik->setRange(1, 100000);
    // "0" left is refused, not the units before put back over it unsaid
    dialogi::pilnujLiczby(przelicznik);
    // The rates keep four places; none is below 0.1.
    const ZakresKwoty zakresKursu{Money::fromRaw(Money::kScale / 10), Money::fromUnits(999999), 4};
    // The rate fields get no tag, so leaving them does not start a recount of the entry's amounts.
    kurs_qx = new PoleKwoty(QStringLiteral("CE_waluta_qx"), zakresKursu, grupa);
    kurs_qx->setText(QStringLiteral("1,0000"));
    kurs_qx->setAlignment(Qt::AlignLeft);
    kurs_rej = new PoleKwoty(QStringLiteral("CE_waluta_rej"), zakresKursu, grupa);
    kurs_rej->setText(QStringLiteral("1,0000"));
    kurs_rej->setAlignment(Qt::AlignLeft);
    zdnia_qx = nowaData(grupa, "DE_zdnia_qx");
    zdnia_rej = nowaData(grupa, "DE_zdnia_rej");
    przeliczaj = new QCheckBox(QStringLiteral("Księguj z zastosowaniem w/w kursu"), grupa);
    przeliczaj->setObjectName(QStringLiteral("CB_waluta"));
    pobierz = new QPushButton(QStringLiteral("Pobierz kurs"), grupa);
    pobierz->setObjectName(QStringLiteral("Button_waluta"));
    suma = new QPushButton(QStringLiteral("Suma wg podanego kursu"), grupa);
    suma->setObjectName(QStringLiteral("Button_waluta_suma"));
    czekaj = new QLabel(QStringLiteral("Czekaj..."), grupa);
    czekaj->setObjectName(QStringLiteral("Label_czekaj"));
    czekaj->hide();
}

// The fetch follows in the same call and keeps the event loop from painting, so the notice is
// repainted at once. The returned code is trimmed and in capitals: " eur" becomes "EUR".
QString PolaWaluty::zacznij() const
{
    czekaj->setText(QStringLiteral("Czekaj..."));
    czekaj->show();
    czekaj->repaint();
    return waluta->currentText().trimmed().toUpper();
}

// A rate that was not found leaves its old values in place, and one can succeed without the other.
// Unit count and currency come from the register rate. The caller sets m_ustawiamKursy around
// this, since the dates set here would otherwise count as changed by hand.
void PolaWaluty::wpisz(const rwaluta_info &qx, const rwaluta_info &rej) const
{
    if (qx.ok) {
        kurs_qx->setText(Tdm::myformatcurr(QStringLiteral("0.0000"), qx.kurs));
        zdnia_qx->setDate(qx.zdnia.toQDate());
    }
    if (rej.ok) {
        // The spin box starts at 1, so a unit count of 0 is taken as 1.
        przelicznik->setValue(std::max(1, rej.przelicznik));
        waluta->setCurrentText(rej.waluta);
        kurs_rej->setText(Tdm::myformatcurr(QStringLiteral("0.0000"), rej.kurs));
        zdnia_rej->setDate(rej.zdnia.toQDate());
    }
}

// Sets the conversion box in both cases. After an error the notice stays visible with the error
// mark until the next attempt, and false tells the caller not to count the rates as fetched.
bool PolaWaluty::zakoncz(bool przeliczaj_wg_kursu, const QString &blad) const
{
    przeliczaj->setChecked(przeliczaj_wg_kursu);
    if (!blad.isEmpty()) {
        czekaj->setText(QStringLiteral("*BŁĄD*"));
        dm().pokaz_info(pobierz, QStringLiteral("UWAGA"), QStringLiteral("Błąd pobierania kursu"), blad, clYellow,
                        clBlack);
        return false;
    }
    czekaj->hide();
    return true;
}

void PolaWaluty::pogrub_daty() const
{
    for (QDateEdit *e : {zdnia_qx, zdnia_rej}) {
        QFont f = e->font();
        f.setBold(true);
        e->setFont(f);
    }
}

// The wording depends on the conversion box, so the user confirms either the amounts as typed or
// their conversion from the named currency. ikona_pytania goes by the same box and has to change
// together with it.
QString PolaWaluty::pytanie_o_zapis() const
{
    return przeliczaj->isChecked() ? QStringLiteral("Czy zarejestrować wartości podane w ")
                                         + waluta->currentText().trimmed()
                                         + QStringLiteral("\rpo przeliczeniu wg podanego kursu?")
                                   : QStringLiteral("Czy zarejestrować podane wartości?");
}

QChar PolaWaluty::ikona_pytania() const
{
    return przeliczaj->isChecked() ? u'!' : u'?';
}

int8_t PolaWaluty::zapytaj_o_zapis() const
{
    return dm().taknieesc(QStringLiteral("Podejmij decyzję"), pytanie_o_zapis(), 1, ikona_pytania());
}

// Fetches the rates for the two dates on screen. After a success the rate dates stop following the
// entry, so that a later change of day does not put a new date beside a rate fetched for the old
// one; after an error they go on following.
void TForm_QX_wpis::Button_walutaClick()
{
    const PolaWaluty w = pola_waluty();
    const PobraneKursy p = pobierz_kursy(&uslugi::get_kurs, w.zacznij(), TDate::fromQDate(DE_zdnia_qx->date()),
                                         TDate::fromQDate(DE_zdnia_rej->date()), wariant == 'K');
    m_ustawiamKursy = true;
    w.wpisz(p.kpr, p.rej);
    m_ustawiamKursy = false;
    if (w.zakoncz(p.przeliczaj, p.blad))
        podstaw_date_kursu = false;
}

void TForm_QX_wpis::Button_waluta_sumaClick()
{
    printing::pokaz_podsumowanie(this, tytulSumyWgKursu(Edit_dowod->text()), suma_wg_kursu(), true, {});
    Edit_dowod->setFocus();
}

void TForm_QX_wpis::Button_GTUClick()
{
    edytuj_znaczniki();
    pokaz_znaczniki_jpk();
    // Moves on to saving only if the button can take the focus.
    if (Button_OK->isEnabled() && Button_OK->isVisible())
        Button_OK->setFocus();
}

// With the day going from 5 to 8, a VAT date of the 5th moves to the 8th, while a due date of the
// 20th stays as someone set it. The old day comes from m_dzien, so that is updated only after the
// loop. Additional dates move through the change of DE_vat.
void TForm_QX_wpis::zmiana_dnia(int dzien)
{
    // The dates that still held the old event date move with it.
    const QDate stara(okres.rok, okres.mc, m_dzien);
    const QDate nowa(okres.rok, okres.mc, dzien);
    for (QDateEdit *e : {DE_vat, DE_termin, DE_zapl})
        if (e->date() == stara)
            e->setDate(nowa);
    m_dzien = dzien;
    // Needed even if DE_vat did not move, because the book rate depends on the event date itself.
    if (podstaw_date_kursu)
        ustaw_daty_kursu();
    pokaz_date_vat();
}

TDate TForm_QX_wpis::data_qx() const
{
    return TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value());
}

// A closed date field still shows some date, so the box decides: unticked gives an empty TDate,
// which stands for no date. data_zapl follows the same rule.
TDate TForm_QX_wpis::termin() const
{
    return CB_termin->isChecked() ? TDate::fromQDate(DE_termin->date()) : TDate();
}

TDate TForm_QX_wpis::data_zapl() const
{
    return CB_zapl->isChecked() ? TDate::fromQDate(DE_zapl->date()) : TDate();
}

Tryb TForm_QX_wpis::tryb() const
{
    Tryb t;
    t.wariant = wariant;
    t.ksiega = akt_ksiega;
    t.data_kpr = data_qx();
    t.war_rej = war_rej;
    return t;
}

Kontrahent TForm_QX_wpis::kontrahent() const
{
    return {Form_kontr_wybor->Edit_nazwa->text().trimmed(), Form_kontr_wybor->Edit_adres->text().trimmed(),
            Form_kontr_wybor->Edit_NIP->text().trimmed()};
}

// Reads the group as it stands, whether conversion is ticked or not. The rates are filled in
// either way, and przeliczaj tells the user's choice.
Waluta TForm_QX_wpis::waluta() const
{
    Waluta w;
    w.przeliczaj = CB_waluta->isChecked();
    w.kod = ComboBox_waluta->currentText().trimmed().toUpper();
    w.przelicznik = VE_waluta_przelicznik->value();
    // A rate left blank converts at 1.
    auto kurs = [](const PoleKwoty *e) {
        const StanKwoty s = e->odczyt().stan;
        return s == StanKwoty::Pusta || s == StanKwoty::Niepelna ? Money::fromUnits(1) : e->kwota();
    };
    w.kurs_kpr = kurs(CE_waluta_qx);
    w.kurs_rej = kurs(CE_waluta_rej);
    w.data_kpr = TDate::fromQDate(DE_zdnia_qx->date());
    w.data_rej = TDate::fromQDate(DE_zdnia_rej->date());
    return w;
}

TColor TForm_QX_wpis::kolorTrybu() const
{
    return wariant == 'K' ? kKolorKsiegi : m_opis.kolor_rejestru;
}

// Yellow marks a total that jcosn or jcosv regards as empty. Derived forms call this at the end of
// their recount, when the fields behind both answers are up to date.
void TForm_QX_wpis::pokaz_panele_sum()
{
    koloruj_tlo(Panel_netto, jcosn() ? kolorTrybu() : clYellow);
    koloruj_tlo(Panel_VAT, jcosv() ? kKolorSumy : clYellow);
}

// Installed on the whole application, so events of other windows pass through as well;
// klawisz_formy and the isAncestorOf checks pick out those of this form. Returning true stops a
// key before the field sees it. Focus changes are only watched and go on to the field.
bool TForm_QX_wpis::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        if (klawisz_formy(this, obj)) {
            auto *de = qobject_cast<QDateEdit *>(obj);
            // Typing in a date edit arrives at the line edit inside it, so the parent is tried
            // when the object is no date edit itself.
            if (!de && obj->parent())
                de = qobject_cast<QDateEdit *>(obj->parent());
            if (de && de->isEnabled() && klawisz_daty(de, static_cast<QKeyEvent *>(ev)))
                return true;
            return klawisz(obj, static_cast<QKeyEvent *>(ev));
        }
        return false;
    }
    if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut) {
        if (auto *de = qobject_cast<QDateEdit *>(obj); de && isAncestorOf(de)) {
            Label_help_data->setVisible(ev->type() == QEvent::FocusIn);
            if (de == DE_termin) {
                if (ev->type() == QEvent::FocusIn) {
                    // The due date on entering the field is kept, so that on leaving it
                    // zaplataPoTerminie can compare old and new and decide whether the payment
                    // date changes too.
                    m_termin_wejscia = TDate::fromQDate(de->date());
                } else {
                    const TDate zapl = TDate::fromQDate(DE_zapl->date());
                    const TDate z = zaplataPoTerminie(zapl, m_termin_wejscia, TDate::fromQDate(de->date()));
                    if (z != zapl)
                        DE_zapl->setDate(z.toQDate());
                    m_termin_wejscia = TDate();
                }
            }
            if (ev->type() == QEvent::FocusOut)
                for (DataDodatkowa &x : m_daty)
                    if (x.de == de)
                        opuszczono_date(x);
        }
    }
    auto *e = qobject_cast<PoleKwoty *>(obj);
    // The chooser tags its own fields too: they are no amounts. The filter
    // runs before the chooser is built, too.
    if (e && e->property("tag").isValid() && isAncestorOf(e)
        && !(Form_kontr_wybor && Form_kontr_wybor->isAncestorOf(e))) {
        // CE_ent_val holds the amount from before the edit. On leaving, 100.00 changed to 100.01
        // is recounted, while an unchanged amount is only formatted again. Text that cannot be
        // read as an amount stays as typed and changes no totals.
        if (ev->type() == QEvent::FocusIn) {
            CE_ent_val = e->kwota();
        } else if (ev->type() == QEvent::FocusOut && e->czytelna()) {
            if ((e->kwota() - CE_ent_val).abs() > Money::fromRaw(90))
                przelicz_kwoty(e);
            e->setText(tekstKwoty(e->kwota()));
        }
    }
    return false;
}

bool TForm_QX_wpis::klawisz(QObject *obj, QKeyEvent *e)
{
    // Up from the day goes back to the contractor's address.
    if (e->key() == Qt::Key_Up && obj == JE_dzien && !(e->modifiers() & Qt::ShiftModifier) && Form_kontr_wybor) {
        Form_kontr_wybor->Edit_adres->setFocus();
        return true;
    }
    // Saving from the keyboard does not take the focus away, so the recount on leaving a field
    // would be missed. The save callback therefore does it for the amount under the cursor before
    // it calls Button_OKClick.
    return klawisz_wpisu(obj, e, Form_kontr_wybor,
                         {Button_OK, Button_ESC,
                          [this] {
                              // A value still being typed counts.
                              if (auto *k = qobject_cast<PoleKwoty *>(QApplication::focusWidget());
                                  k && k->property("tag").isValid() && k->czytelna()
                                  && !(Form_kontr_wybor && Form_kontr_wybor->isAncestorOf(k))) {
                                  if ((k->kwota() - CE_ent_val).abs() > Money::fromRaw(90))
                                      przelicz_kwoty(k);
                                  // Noted as the new starting value, so that leaving the field
                                  // later does not recount the same change again.
                                  CE_ent_val = k->kwota();
                              }
                              Button_OKClick();
                          },
                          [this] { Button_ESCClick(); }},
                         [this](bool dalej) { dalej ? focusNextChild() : focusPreviousChild(); });
}

// Runs through the fields, the contractor and the question in this order; a refusal at one of them
// returns with the form open and nothing posted.
void TForm_QX_wpis::Button_OKClick()
{
    Tdm &d = dm();
    const PolaWaluty pw = pola_waluty();
    if (!przyjmij_pola_formy())
        return;
    if (!Form_kontr_wybor->przyjmij())
        return;
    if (!zapytaj_o_zapis(Edit_dowod, [this] { zamknij(0); }, pw.pytanie_o_zapis(), pw.ikona_pytania()))
        return;
    Wynik w;
    // An exception from building the order or from posting is turned into a failed result, so it
    // takes the same way as a refusal by ksieguj: the message is shown and the form stays open
    // with its data.
    try {
        const Zlecenie z = zlecenie_formy();
        d.czekaj(true);
        w = ksieguj(d, *d.FBCONNf, z);
        d.czekaj(false);
    } catch (const std::exception &e) {
        w.ok = false;
        w.text = tekstBledu(e);
    }
    if (!w.ok) {
        pokaz_blad_zapisu(Edit_dowod, w.text);
        return;
    }
    // Written only after a successful save. FormShow reads it under the same key, so the next
    // entry of this firm opens with the same fields.
    if (d.FBCONNm)
        d.konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(d.firma.id), m_opis.klucz_maski, maska_pol());
    po_zapisie();
    // Hands back the id of the book row and, for a form opened from a register, the first register
    // row; from the book, or with no register row, the second value is 0.
    zamknij(dialogi::WynikEkranu{w.id_kpr, wariant != 'K' && !w.id_rej.empty() ? w.id_rej.front() : 0});
}

// In variant '4' the form closes without a question. In the others the user is asked first if the
// form holds an amount or something else was typed, and may go back to editing.
void TForm_QX_wpis::Button_ESCClick()
{
    if (wariant != '4' && powrocicDoEdycji(jcosn() || jcosv() || wpisanoCos(), Edit_dowod, 2, u'?'))
        return;
    zamknij();
}

// The variant, the book and the lowest day are set before pokaz, because FormShow depends on them
// for colours, day limits and masks.
void TForm_QX_wpis::pokaz_w_ksiedze(QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day_)
{
    setAttribute(Qt::WA_DeleteOnClose);
    wariant = 'K';
    akt_ksiega = ksiega;
    min_day = min_day_;
    pokaz(wroc_do);
}

void TForm_QX_wpis::pokaz_znaczniki_zakupu(jpk::TZakupySet s)
{
    const QString t = jpk::zakupySetToText(s);
    Label_sprz->setText(etykietaZnacznikow(t));
    Label_sprz->setToolTip(t);
    // isVisibleTo asks about the panel relative to the form, so the answer also holds while the
    // form itself is not on screen. The label stays hidden if its text has fewer than three
    // characters.
    Label_sprz->setVisible(Panel_gtu->isVisibleTo(this) && Button_GTU->isEnabled() && Label_sprz->text().size() >= 3);
}

// Takes over only the MK, VAT_RR and IMP fields; a change in another marker field returns with the
// set as it was. The labels are redrawn after the set has changed.
void TForm_QX_wpis::zmiana_znacznika_zakupu(jpk::TZakupySet &s, QLineEdit *e)
{
    using P = jpk::TProcedureID;
    const P id = e == G_MK ? P::MK : e == G_VAT_RR ? P::VAT_RR : e == G_IMP ? P::IMP : P::PUNKNOWN;
    if (id == P::PUNKNOWN)
        return;
    s = zEdytuZnacznika(s, id, e->text());
    pokaz_znaczniki_jpk();
}

} // namespace vimo::ksiega
