/*
 * Entry screen for a lump-sum sale: the user picks a contractor, fills a grid of net amounts by
 * lump-sum rate and VAT treatment, and books the entry. Amounts go from the fields through
 * eventFilter and przelicz_kwoty into m_siatka, and pokaz_sumy writes VAT, gross and totals back
 * from it. Dates work alike: m_daty holds them and pokaz_daty displays them. FormShow has to run
 * before anything is typed, because it loads the rates, rebuilds m_siatka from them and restores
 * the ticked boxes. Button_OKClick then checks the fields, gathers them with dane and hands them
 * over with m_siatka for booking.
 */
#include "tform_qx_ryczalt.h"

#include "kurs_waluty.h"
#include "kwoty.h"
#include "tdm.h"

#include <dlugosc_pola.h>
#include <pole_dnia.h>
#include <odmowa_pola.h>
#include <pokaz_bledu.h>
#include "podsumowanie.h"
#include "pola_wpisu.h"
#include "tfedit_dok_jpk_attr.h"
#include "tform_kontr_wybor.h"
#include "tform_qx_wpis.h"

#include <pole_daty.h>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QAbstractSpinBox>
#include <QSpinBox>
#include <QVBoxLayout>
#include "ryczalt_p.h"

using vimo::kwoty::PoleKwoty;
using vimo::kwoty::ZakresKwoty;
using vimo::dialogi::pokazBlad;

namespace vimo::ryczalt {

namespace {

// The minimum width is measured in the label's own font from a sample with nine digits, a minus
// sign and two decimals, plus 4 pixels to spare.
void szerokoscSumy(QLabel *e)
{
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-999 999 999,00")) + 4);
}

using ryczalt_p::sumaTekst;

// These names become part of the cells' object names, such as CE_nV0_A, and przelicz_kwoty
// recognises a net cell by the "_n" in that name. Renaming the prefix or a column has to keep that
// test working.
const char *const kNazwyKolumn[10] = {"a", "b", "c", "V0", "Vzw", "Vexp", "VwUE", "Vpjn", "Vptk", "VnoV"};
// The first three captions are empty because their VAT rates depend on the year; FormShow writes
// them once the rates are read.
const char *const kPodpisyKolumn[10] = {"", "", "", "VAT 0%", "Zwolniony", "Export 0%", "Wewnątrzwspólnotowa",
                                        "Podatnikiem jest nabywca", "Poza terytorium kraju", "Nie podlega VAT"};
// One letter per grid row, used in upper case for the cell names and in lower case for the row
// check boxes.
const char *const kLiteryPol = "ABCDEFG";

QString kwotaTekst(Money m)
{
    return Tdm::myformatcurr(QStringLiteral(",0.00"), m);
}

QString stawkaTekst(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("0.##"), m) + u'%';
}

TDate zQDate(const QDate &d)
{
    return TDate::fromQDate(d);
}

// Why the services amount cannot stand against the reverse-charge sum:
// "Kwota spoza zakresu od -50,00 do 0,00"; empty when it can, or when the
// group takes no amount at all.
QString powodUslug(Money uslugi, Money suma_pjn)
{
    // Both bounds belong to the range. With a reverse-charge sum of -50,00 the bounds are -50,00
    // and 0,00, so -50,00 passes and 10,00 gets the message. A group that takes no amount gives no
    // reason here, as ustaw_zalezne clears its field instead.
    const GraniceUslug g = graniceUslug(suma_pjn);
    if (!g.dostepne || (uslugi >= g.od && uslugi <= g.do_))
        return {};
    return kwoty::komunikatKwoty(kwoty::StanKwoty::PozaZakresem, ZakresKwoty{g.od, g.do_, 2});
}

} // namespace

// The order of the build steps matters, since later ones use widgets made by earlier ones:
// budujZalezne connects to the grid cells, budujZnacznikiJpk to the currency buttons, and
// budujWyborKontrahenta passes on the day, the document number and the hidden markers.
TForm_QX_ryczalt::TForm_QX_ryczalt(QWidget *parent) : dialogi::EkranDokowany(parent)
{
    setWindowTitle(QStringLiteral("QX - RYCZAŁT"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(102, 153, 187));
    setPalette(pal);

    auto *glowny = new QVBoxLayout(this);
    // Docked, the frame lays its title strip over the form's top.
    glowny->setContentsMargins(6, 24, 6, 6);
    auto *tytul = new QLabel(QStringLiteral("Sprzedaż - ryczałt"));
    tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont f = tytul->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 3);
    tytul->setFont(f);
    glowny->addWidget(tytul);
    // The empty panel reserves the place above the header for the contractor chooser, which can be
    // built only at the end, when the fields it is given exist.
    Panel_kon = new QWidget;
    auto *lk = new QVBoxLayout(Panel_kon);
    lk->setContentsMargins(0, 0, 0, 0);
    glowny->addWidget(Panel_kon);
    budujNaglowek(glowny);
    budujSiatke(glowny);
    budujZalezne(glowny);
    budujWalute(glowny);
    budujZnacznikiJpk(glowny);
    budujPrzyciski(glowny);
    budujWyborKontrahenta(lk);
    // PgDn saves from the day and the date fields too: a spin box would take
    // it for its own stepping, saving nothing.
    for (QAbstractSpinBox *b : findChildren<QAbstractSpinBox *>())
        if (!Form_kontr_wybor->isAncestorOf(b))
            b->installEventFilter(this);
}

// The day, the document, the dates and the optional fields above the amounts.
void TForm_QX_ryczalt::budujNaglowek(QVBoxLayout *glowny)
{
    auto *gora = new QGridLayout;
    glowny->addLayout(gora);
    JE_dzien = new QSpinBox;
    // The real limits of the day depend on the month, so FormShow sets them later.
    dialogi::pilnujDnia(JE_dzien);
    JE_dzien->setObjectName(QStringLiteral("JE_dzien"));
    Label_mc_rok = new QLabel;
    Edit_dowod = new QLineEdit;
    Edit_dowod->setObjectName(QStringLiteral("Edit_dowod"));
    dialogi::wKolumnach(Edit_dowod, {{"RYCZ", "DOWOD"}, {"REJ", "DOWOD"}});
    DE_vat = new dialogi::PoleDaty;
    CB_oczekuj = new QCheckBox(QStringLiteral("Do rej. oczekującego"));
    gora->addWidget(new QLabel(QStringLiteral("Dzień")), 0, 0);
    auto *dz = new QHBoxLayout;
    dz->addWidget(JE_dzien);
    dz->addWidget(Label_mc_rok);
    gora->addLayout(dz, 0, 1);
    gora->addWidget(new QLabel(QStringLiteral("Nr dowodu")), 0, 2);
    gora->addWidget(Edit_dowod, 0, 3);
    gora->addWidget(new QLabel(QStringLiteral("Data rej.VAT")), 0, 4);
    gora->addWidget(DE_vat, 0, 5);
    gora->addWidget(CB_oczekuj, 0, 6);

    // Builds an optional text field behind a check box. The parameters are references to the
    // members, so the lambda fills those in; the inner handler copies the pointer instead, because
    // the references are gone by the time it runs.
    auto pole = [&](QCheckBox *&cb, QLineEdit *&e, const char *podpis, std::initializer_list<dialogi::KolumnaTekstu> kolumny,
                    int wiersz, int kol) {
        cb = new QCheckBox(QString::fromUtf8(podpis));
        e = new QLineEdit;
        dialogi::wKolumnach(e, kolumny);
        e->setEnabled(false);
        // Unticking clears the text as well as disabling the field. dane reads these fields
        // without looking at their boxes, so a text left behind in a disabled field would be
        // saved.
        connect(cb, &QCheckBox::toggled, this, [e](bool on) {
            e->setEnabled(on);
            if (!on)
                e->clear();
        });
        gora->addWidget(cb, wiersz, kol);
        gora->addWidget(e, wiersz, kol + 1);
    };
    pole(CB_rd, Edit_rd, "Rodzaj dok.", {{"REJ", "RD"}}, 1, 0);
    pole(CB_uwagi, Edit_uwagi, "Uwagi", {{"RYCZ", "UWAGI"}, {"REJ", "UWAGI"}}, 1, 2);
    pole(CB_uwagi_PIT, Edit_uwagi_pit, "Uwagi ryczałt", {{"RYCZ", "UWAGI_RYCZ"}}, 2, 0);
    pole(CB_uwagi_VAT, Edit_uwagi_vat, "Uwagi VAT", {{"REJ", "UWAGI_VAT"}}, 2, 2);
    // Unlike the text fields, a date keeps its value when its box is unticked. dane therefore has
    // to test the box before it takes the date.
    auto data = [&](QCheckBox *&cb, QDateEdit *&e, const char *podpis, const char *nazwa, int kol) {
        cb = new QCheckBox(QString::fromUtf8(podpis));
        e = new dialogi::PoleDaty(QString::fromLatin1(nazwa), false, nullptr);
        e->setEnabled(false);
        connect(cb, &QCheckBox::toggled, e, &QWidget::setEnabled);
        gora->addWidget(cb, 3, kol);
        gora->addWidget(e, 3, kol + 1);
    };
    data(CB_termin, DE_termin, "Termin", "DE_termin", 0);
    data(CB_zapl, DE_zapl, "Zapłacono", "DE_zapl", 2);
}

void TForm_QX_ryczalt::budujSiatke(QVBoxLayout *glowny)
{
    // The amount grid: a row per lump-sum rate, a column per VAT treatment.
    auto *siatka = new QGridLayout;
    glowny->addLayout(siatka);
    // Columns are counted from 0 in the arrays but from 1 in the tags and in m_siatka, hence the k
    // + 1 throughout.
    for (int k = 0; k < 10; ++k) {
        CB_kolumna[size_t(k)] = new QCheckBox(QString::fromUtf8(kPodpisyKolumn[k]));
        CB_kolumna[size_t(k)]->setProperty("tag", 10 * (k + 1));
        siatka->addWidget(CB_kolumna[size_t(k)], 0, k + 1);
        connect(CB_kolumna[size_t(k)], &QCheckBox::toggled, this, [this] { ustaw_komorki(); });
    }
    for (int w = 0; w < 7; ++w) {
        CB_netto[size_t(w)] = new QCheckBox;
        CB_netto[size_t(w)]->setObjectName(QStringLiteral("CB_netto_") + QChar(kLiteryPol[w]).toLower());
        siatka->addWidget(CB_netto[size_t(w)], w + 1, 0);
        connect(CB_netto[size_t(w)], &QCheckBox::toggled, this, [this] { ustaw_komorki(); });
        for (int k = 0; k < 10; ++k) {
            // Columns 1 to 3 end sooner than the others.
            auto *e = new PoleKwoty(QStringLiteral("CE_n") + QString::fromLatin1(kNazwyKolumn[k]) + u'_' + QChar(kLiteryPol[w]),
                                    k < 3 ? ZakresKwoty::nettoKsiegi() : ZakresKwoty::ksiegi(), nullptr);
            e->setText(kwotaTekst(Money()));
            // The tag carries the cell's position: tens for the column, units for the row, both
            // from 1. Column 4, row 3 gives 43, and przelicz_kwoty gets them back as 43 / 10 = 4
            // and 43 % 10 = 3. Column 10, row 7 gives 107, which still splits correctly. This
            // holds while there are fewer than ten rows.
            e->setProperty("tag", 10 * (k + 1) + w + 1);
            e->setAlignment(Qt::AlignRight);
            e->setEnabled(false);
            // The filter notes the amount when the cell is entered and passes a change on to
            // m_siatka when it is left.
            e->installEventFilter(this);
            CE_n[size_t(k)][size_t(w)] = e;
            siatka->addWidget(e, w + 1, k + 1);
        }
        Label_Snetto_w[size_t(w)] = new QLabel(sumaTekst(Money()));
        siatka->addWidget(Label_Snetto_w[size_t(w)], w + 1, 11);
    }
    // Only the first three columns have editable VAT and gross fields. Their units digits 8 and 9
    // follow the seven rows, so VAT of the second column is tagged 28; for these fields
    // przelicz_kwoty uses the column alone and tells VAT from gross by the object name.
    for (int k = 0; k < 3; ++k) {
        CE_v[size_t(k)] = new PoleKwoty(QStringLiteral("CE_v") + QChar(u'a' + k), ZakresKwoty::ksiegi(), nullptr);
        CE_v[size_t(k)]->setText(kwotaTekst(Money()));
        CE_v[size_t(k)]->setProperty("tag", 10 * (k + 1) + 8);
        CE_b[size_t(k)] = new PoleKwoty(QStringLiteral("CE_b") + QChar(u'a' + k), ZakresKwoty::ksiegi(), nullptr);
        CE_b[size_t(k)]->setText(kwotaTekst(Money()));
        CE_b[size_t(k)]->setProperty("tag", 10 * (k + 1) + 9);
        for (PoleKwoty *e : {CE_v[size_t(k)], CE_b[size_t(k)]})
            e->installEventFilter(this);
        // The mark stays hidden until m_siatka.uwaga returns a remark on the column; pokaz_sumy
        // then shows it with that remark as its tooltip.
        Label_uwaga[size_t(k)] = new QLabel(QStringLiteral("!!"));
        Label_uwaga[size_t(k)]->setStyleSheet(QStringLiteral("color: #FF00FF; font-weight: bold"));
        Label_uwaga[size_t(k)]->hide();
        siatka->addWidget(new QLabel(QStringLiteral("VAT")), 8 + 0, 0);
        siatka->addWidget(new QLabel(QStringLiteral("Brutto")), 9, 0);
        siatka->addWidget(CE_v[size_t(k)], 8, k + 1);
        siatka->addWidget(CE_b[size_t(k)], 9, k + 1);
        siatka->addWidget(Label_uwaga[size_t(k)], 10, k + 1);
    }
    auto *sumy = new QHBoxLayout;
    Label_Snetto = new QLabel;
    Label_Svat = new QLabel;
    Label_Sbrutto = new QLabel;
    // Wide enough for the largest total before the layout catches up with
    // a new text, so that no decimal is ever cut off.
    for (QLabel *e : Label_Snetto_w)
        szerokoscSumy(e);
    for (QLabel *e : {Label_Snetto, Label_Svat, Label_Sbrutto})
        szerokoscSumy(e);
    sumy->addWidget(new QLabel(QStringLiteral("Netto:")));
    sumy->addWidget(Label_Snetto);
    sumy->addWidget(new QLabel(QStringLiteral("VAT:")));
    sumy->addWidget(Label_Svat);
    sumy->addWidget(new QLabel(QStringLiteral("Brutto:")));
    sumy->addWidget(Label_Sbrutto);
    sumy->addStretch();
    glowny->addLayout(sumy);
}

// The groups that follow the cells: services, Art.129, Art.100.
void TForm_QX_ryczalt::budujZalezne(QVBoxLayout *glowny)
{
    auto *zalezne = new QHBoxLayout;
    GB_pjn = new QGroupBox(QStringLiteral(" w tym usługi "));
    CE_pjn_usl = new PoleKwoty(QStringLiteral("CE_pjn_usl"), ZakresKwoty::ksiegi(), nullptr);
    CE_pjn_usl->setText(kwotaTekst(Money()));
    (new QHBoxLayout(GB_pjn))->addWidget(CE_pjn_usl);
    // "Nie" is ticked from the start, so an answer of yes is there only when the user has given
    // it.
    auto takNie = [](QGroupBox *&gb, const char *tytul, QRadioButton *&tak, QRadioButton *&nie) {
        gb = new QGroupBox(QString::fromUtf8(tytul));
        tak = new QRadioButton(QStringLiteral("Tak"));
        nie = new QRadioButton(QStringLiteral("Nie"));
        nie->setChecked(true);
        auto *l = new QHBoxLayout(gb);
        l->addWidget(tak);
        l->addWidget(nie);
    };
    takNie(GB_V0, " Art.129 ", RB_V0_tak, RB_V0_nie);
    takNie(GB_ptk, " Art.100 ", RB_ptk_tak, RB_ptk_nie);
    zalezne->addWidget(GB_pjn);
    zalezne->addWidget(GB_V0);
    zalezne->addWidget(GB_ptk);
    zalezne->addStretch();
    glowny->addLayout(zalezne);
    // The groups follow the cells as they are typed, not only when left.
    for (int k : {4, 8, 9})
        for (PoleKwoty *e : CE_n[size_t(k - 1)])
            connect(e, &QLineEdit::textChanged, this, [this] { ustaw_zalezne(); });
    // Past the part of the reverse-charge sum it can be, the amount is
    // refused at its key with its bounds, never cut to them when left.
    CE_pjn_usl->ustawWarunek([this](const Money &m) { return powodUslug(m, sumaKomorek(8)); });
    // The cells are still zero at this point, so this first call puts the groups into their
    // disabled state without waiting for a text change.
    ustaw_zalezne();
}

void TForm_QX_ryczalt::budujWalute(QVBoxLayout *glowny)
{
    // The currency widgets come from utworz, so it has to run before the row can take them, and
    // before budujZnacznikiJpk connects the buttons.
    auto *waluta = new QGroupBox(QStringLiteral(" Waluta / kurs "));
    auto *lw = new QHBoxLayout(waluta);
    // Parented as the row below takes them, which is also their Tab order.
    pola_waluty().utworz(nullptr);
    lw->addWidget(ComboBox_waluta);
    lw->addWidget(new QLabel(QStringLiteral("KPR")));
    lw->addWidget(CE_waluta_qx);
    lw->addWidget(DE_zdnia_qx);
    lw->addWidget(new QLabel(QStringLiteral("Rej.VAT")));
    lw->addWidget(CE_waluta_rej);
    lw->addWidget(DE_zdnia_rej);
    lw->addWidget(VE_waluta_przelicznik);
    lw->addWidget(CB_waluta);
    lw->addWidget(Button_waluta);
    lw->addWidget(Button_waluta_suma);
    lw->addWidget(Label_czekaj);
    glowny->addWidget(waluta);
}

// MPP, GTU and the hidden markers the contractor chooser fills.
void TForm_QX_ryczalt::budujZnacznikiJpk(QVBoxLayout *glowny)
{
    auto *lz = new QHBoxLayout;
    CB_MPP = new QCheckBox(QStringLiteral("mechanizm podzielonej płatności (MPP)"));
    Panel_gtu = new QWidget;
    auto *lg = new QHBoxLayout(Panel_gtu);
    lg->setContentsMargins(0, 0, 0, 0);
    Button_GTU = new QPushButton(QStringLiteral("GTU"));
    Label_GTU = new QLabel;
    Label_sprz = new QLabel;
    Label_GTU->hide();
    Label_sprz->hide();
    lg->addWidget(Button_GTU);
    lg->addWidget(Label_GTU);
    lg->addWidget(Label_sprz);
    lz->addWidget(CB_MPP);
    lz->addWidget(Panel_gtu);
    lz->addStretch();
    glowny->addLayout(lz);
    connect(Button_GTU, &QPushButton::clicked, this, &TForm_QX_ryczalt::Button_GTUClick);
    // Keeps the MPP code in SprzAttr in step with the box. Code that sets the box with its signals
    // blocked must do the font and the labels itself, as Button_GTUClick does.
    connect(CB_MPP, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SprzAttr.dodaj(jpk::TProcedureID::MPP);
        else
            SprzAttr.usun(jpk::TProcedureID::MPP);
        QFont f = CB_MPP->font();
        f.setBold(on);
        CB_MPP->setFont(f);
        pokaz_znaczniki_jpk();
    });
    // The markers are never put in a layout; they are parented to the form and serve as text
    // holders through which the chooser can pass its values.
    auto znacznik = [this] {
        auto *e = new QLineEdit(this);
        e->hide();
        return e;
    };
    G_TP = znacznik();
    G_MK = znacznik();
    G_VAT_RR = znacznik();
    G_IMP = znacznik();
    G_RO = znacznik();
    // A text change in this marker is turned at once into the TP code of SprzAttr, so the labels
    // and the saved entry follow the chosen contractor.
    connect(G_TP, &QLineEdit::textChanged, this, [this](const QString &t) {
        SprzAttr = ksiega::zEdytuZnacznika(SprzAttr, jpk::TProcedureID::TP, t);
        pokaz_znaczniki_jpk();
    });
    connect(Button_waluta, &QPushButton::clicked, this, &TForm_QX_ryczalt::Button_walutaClick);
    connect(Button_waluta_suma, &QPushButton::clicked, this, &TForm_QX_ryczalt::Button_waluta_sumaClick);
}

void TForm_QX_ryczalt::budujPrzyciski(QVBoxLayout *glowny)
{
    auto *przyciski = new QHBoxLayout;
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"));
    Button_ESC = new QPushButton(QStringLiteral("Zamknij [Esc]"));
    przyciski->addStretch();
    przyciski->addWidget(Button_OK);
    przyciski->addWidget(Button_ESC);
    glowny->addLayout(przyciski);
    glowny->addStretch();
    connect(Button_OK, &QPushButton::clicked, this, &TForm_QX_ryczalt::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_QX_ryczalt::Button_ESCClick);
    // An entry meant for the waiting register shows no VAT register date. The field is only
    // hidden: dane still passes its date along with the oczekujacy flag.
    connect(CB_oczekuj, &QCheckBox::toggled, DE_vat, &QWidget::setHidden);
}

void TForm_QX_ryczalt::budujWyborKontrahenta(QVBoxLayout *lk)
{
    // The chooser receives plain pointers to this form's widgets, so they must already exist and
    // have to live as long as it uses them.
    Form_kontr_wybor = new registers::TForm_kontr_wybor(this);
    Form_kontr_wybor->skocz_do = JE_dzien;
    Form_kontr_wybor->nr_dokumentu = Edit_dowod;
    Form_kontr_wybor->G_TP = G_TP;
    Form_kontr_wybor->G_MK = G_MK;
    Form_kontr_wybor->G_VAT_RR = G_VAT_RR;
    Form_kontr_wybor->G_IMP = G_IMP;
    Form_kontr_wybor->G_RO = G_RO;
    lk->addWidget(Form_kontr_wybor);
}

void TForm_QX_ryczalt::FormShow()
{
    Tdm &d = dm();
    // The lump-sum rates need both connections, so neither set of rates is read unless both are
    // open; sv and sr then keep the values they had.
    if (d.FBCONNm && d.FBCONNf) {
        const astawkivat v = Tdm::get_stawki_vat(*d.FBCONNm, okres.rok);
        sv = {v[0], v[1], v[2]};
        sr = Tdm::get_stawki_rycz(*d.FBCONNm, *d.FBCONNf, okres.rok);
    }
    // m_siatka is built from the VAT rates just read and starts afresh here. It has to come before
    // ustaw_maske, whose call to ustaw_komorki reads the cells from it.
    m_siatka = ryczalt::SiatkaRyczaltu(sv);
    for (int k = 0; k < 3; ++k)
        CB_kolumna[size_t(k)]->setText(QStringLiteral("VAT ") + stawkaTekst(sv[size_t(k)]));
    for (int w = 0; w < 7; ++w)
        CB_netto[size_t(w)]->setText(QStringLiteral("Netto ") + stawkaTekst(sr[size_t(w)]));
    // The number of days follows the year as well, so February gives 29 in 2024 and 28 in 2025.
    const int ostatni = QDate(okres.rok, okres.mc, 1).daysInMonth();
    // The spin box holds a value within its range, so a day past the end of the month cannot
    // remain. The change handler is connected further down and does not react to this first value.
    JE_dzien->setRange(1, ostatni);
    JE_dzien->setValue(d.FBCONNf ? Tdm::get_last_day_rycz(*d.FBCONNf, akt_ksiega.id_ks) : 1);
    Label_mc_rok->setText(dialogi::miesiacIRok(okres.mc, okres.rok));
    const QDate data_qx(okres.rok, okres.mc, JE_dzien->value());
    // The VAT date may run past the month by the configured number of days: for March with
    // dni_vat_po_qx equal to 5 the range is 1 March to 5 April.
    DE_vat->setDateRange(QDate(okres.rok, okres.mc, 1), QDate(okres.rok, okres.mc, ostatni).addDays(konf.dni_vat_po_qx));
    m_daty.zacznij(data_qx);
    pokaz_daty();
    // A new day may move the dates that depend on it. m_daty decides which ones, and pokaz_daty
    // then shows the outcome.
    connect(JE_dzien, &QSpinBox::valueChanged, this, [this](int dzien) {
        m_daty.zmienDzien(QDate(okres.rok, okres.mc, dzien));
        pokaz_daty();
    });
    // editingFinished fires when the user finishes with the field, not on setDate, so a half-typed
    // date is not taken and the writes in pokaz_daty do not come back here.
    connect(DE_vat, &QDateEdit::editingFinished, this, [this] {
        m_daty.zmienVat(DE_vat->date());
        pokaz_daty();
    });
    connect(DE_termin, &QDateEdit::editingFinished, this, [this] {
        m_daty.zmienTermin(DE_termin->date());
        pokaz_daty();
    });
    // The payment date is only stored; no other date is worked out from it here, so nothing is
    // shown anew.
    connect(DE_zapl, &QDateEdit::editingFinished, this, [this] { m_daty.zapl = DE_zapl->date(); });
    // The ticked boxes are remembered per company, under its id. The default mask leaves the due
    // date, payment date and lump-sum remarks off, ticks all ten columns, the general remarks and
    // the first five rows, and leaves rows six and seven off because positions 19 and 20 hold a
    // dash.
    if (d.FBCONNm)
        ustaw_maske(d.konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(d.firma.id),
                                          QStringLiteral("QX_A_ryczalt"),
                                          QStringLiteral("000XXXXXXXXXX-0X0---XXXXX")));
    else
        ustaw_maske(QStringLiteral("000XXXXXXXXXX-0X0---XXXXX"));
    // Year and month make one number that compares in calendar order: December 2021 is 202112 and
    // still shows the MPP box, January 2022 is 202201 and does not.
    const int ym = okres.rok * 100 + okres.mc;
    CB_MPP->setVisible(ym >= 201911 && ym <= 202112);
    Panel_gtu->setVisible(okres.rok >= 2020);
    // isVisibleTo asks whether the box would be visible once the form is, so the answer is right
    // even before the form appears. A hidden box must not leave its MPP code in SprzAttr.
    if (CB_MPP->isVisibleTo(this) && CB_MPP->isChecked())
        SprzAttr.dodaj(jpk::TProcedureID::MPP);
    else
        SprzAttr.usun(jpk::TProcedureID::MPP);
    pokaz_znaczniki_jpk();
    pokaz_sumy();
    // Connected only now, so that the dates set above are not taken as typed.
    for (QDateEdit *e : {DE_zdnia_qx, DE_zdnia_rej})
        connect(e, &QDateEdit::dateChanged, this, [this] {
            // pokaz_daty sets the rate dates too, and that also emits dateChanged. Without this
            // test each automatic update would count as a typed date and stop the rate dates from
            // following the others.
            if (m_datyAutomatem)
                return;
            m_daty.zdnia_qx = DE_zdnia_qx->date();
            m_daty.zdnia_rej = DE_zdnia_rej->date();
            kurs_recznie();
        });
    // textEdited reports the user's typing but not setText, so these fields need no guard flag
    // like the one for the dates.
    for (PoleKwoty *e : {CE_waluta_qx, CE_waluta_rej})
        connect(e, &QLineEdit::textEdited, this, [this] { kurs_recznie(); });
    Form_kontr_wybor->Edit_logo->setFocus();
}

// The flag is up while the dates are written, so the dateChanged handlers of the rate dates ignore
// them. The VAT date is read back because the field may have limited it: with a range ending 5
// April, 10 April comes back as 5 April, and m_daty must hold what the user sees.
void TForm_QX_ryczalt::pokaz_daty()
{
    m_datyAutomatem = true;
    DE_vat->setDate(m_daty.vat);
    m_daty.vat = DE_vat->date(); // held within its bounds
    DE_termin->setDate(m_daty.termin);
    DE_zapl->setDate(m_daty.zapl);
    DE_zdnia_qx->setDate(m_daty.zdnia_qx);
    DE_zdnia_rej->setDate(m_daty.zdnia_rej);
    m_datyAutomatem = false;
}

// Marks the rate as entered by hand, after which m_daty no longer moves the rate dates by itself,
// and has the date fields redrawn to show it.
void TForm_QX_ryczalt::kurs_recznie()
{
    m_daty.kursRecznie();
    pola_waluty().pogrub_daty();
}

// Writes the boxes as 25 characters, X for ticked and 0 for not, with dashes at positions 14 and
// 18. The order must match the positions read by ustaw_maske, and changing it would misread the
// masks already stored.
QString TForm_QX_ryczalt::pobierz_maske() const
{
    auto x = [](const QCheckBox *c) { return c->isChecked() ? u'X' : u'0'; };
    QString m;
    m += x(CB_termin);
    m += x(CB_zapl);
    m += x(CB_uwagi_PIT);
    for (int k = 0; k < 10; ++k)
        m += x(CB_kolumna[size_t(k)]);
    m += u'-';
    m += x(CB_rd);
    m += x(CB_uwagi);
    m += x(CB_uwagi_VAT);
    m += u'-';
    // Rows six and seven stand before the first five: they take positions 19 and 20, and rows one
    // to five take 21 to 25.
    m += x(CB_netto[5]);
    m += x(CB_netto[6]);
    for (int w = 0; w < 5; ++w)
        m += x(CB_netto[size_t(w)]);
    return m;
}

void TForm_QX_ryczalt::ustaw_maske(const QString &maska)
{
    // A shorter stored mask ticks the positions it lacks.
    const QString m = maska + QString(42, u'X');
    // Positions count from 1. The highest one read is 25, so thanks to the padding even an empty
    // mask can be indexed; it would tick all the boxes. Any character other than X, a dash
    // included, unticks.
    auto ust = [&](QCheckBox *c, int poz) { c->setChecked(m.at(poz - 1) == u'X'); };
    ust(CB_termin, 1);
    ust(CB_zapl, 2);
    ust(CB_uwagi_PIT, 3);
    for (int k = 0; k < 10; ++k)
        ust(CB_kolumna[size_t(k)], 4 + k);
    ust(CB_rd, 15);
    ust(CB_uwagi, 16);
    ust(CB_uwagi_VAT, 17);
    ust(CB_netto[5], 19);
    ust(CB_netto[6], 20);
    for (int w = 0; w < 5; ++w)
        ust(CB_netto[size_t(w)], 21 + w);
    // setChecked emits toggled only on a real change. A mask that matches the boxes as they stand
    // would leave the fields' enabled state untouched, so the cells are refreshed here in any
    // case.
    ustaw_komorki();
}

// A cell is open only where its column and its row are both ticked. Closing one that holds an
// amount sets both the field and m_siatka to zero, so no hidden amount stays in the totals: with
// 100,00 in column 2, row 3, unticking either box removes it.
void TForm_QX_ryczalt::ustaw_komorki()
{
    for (int k = 0; k < 10; ++k)
        for (int w = 0; w < 7; ++w) {
            PoleKwoty *e = CE_n[size_t(k)][size_t(w)];
            const bool on = CB_kolumna[size_t(k)]->isChecked() && CB_netto[size_t(w)]->isChecked();
            e->setEnabled(on);
            if (!on && !m_siatka.netto(k + 1, w + 1).isZero()) {
                e->setText(kwotaTekst(Money()));
                m_siatka.ustawNetto(k + 1, w + 1, Money());
            }
        }
    // VAT and gross belong to a whole column, so the row boxes have no say in them.
    for (int k = 0; k < 3; ++k) {
        const bool on = CB_kolumna[size_t(k)]->isChecked();
        CE_v[size_t(k)]->setEnabled(on);
        CE_b[size_t(k)]->setEnabled(on);
    }
    pokaz_sumy();
}

bool TForm_QX_ryczalt::eventFilter(QObject *obj, QEvent *ev)
{
    // PgDn in a spin box is sent to the form's own key handling and stopped here. The keypad
    // modifier is allowed, so PgDn on the numeric keypad works too; with Ctrl, Shift or Alt the
    // key goes on to the field.
    if (ev->type() == QEvent::KeyPress && qobject_cast<QAbstractSpinBox *>(obj)) {
        auto *k = static_cast<QKeyEvent *>(ev);
        if (k->key() == Qt::Key_PageDown && !(k->modifiers() & ~Qt::KeypadModifier)) {
            keyPressEvent(k);
            return true;
        }
    }
    // CE_ent_val holds the amount the field had on entry. On leaving, a difference of up to
    // Money::fromRaw(90) counts as no change, so merely passing through a cell does not write it
    // to m_siatka again. One value is enough, as only one field has the focus at a time.
    auto *e = qobject_cast<PoleKwoty *>(obj);
    if (e && ev->type() == QEvent::FocusIn)
        CE_ent_val = e->kwota();
    // a cell that cannot be read ("-") is refused and put back by the cell
    // itself; the totals keep what it held before
    else if (e && ev->type() == QEvent::FocusOut && e->czytelna()
             && (e->kwota() - CE_ent_val).abs() > Money::fromRaw(90))
        przelicz_kwoty(e);
    return QWidget::eventFilter(obj, ev);
}

// Takes one changed field into m_siatka and refreshes the totals. The object name decides whether
// the amount is net, VAT or gross, and the tag gives the place: CE_nV0_C has tag 43 and sets
// column 4, row 3, while CE_vb has tag 28 and sets the VAT of column 2.
void TForm_QX_ryczalt::przelicz_kwoty(PoleKwoty *e)
{
    const int tag = e->property("tag").toInt();
    const int kol = tag / 10;
    const QString nazwa = e->objectName().toLower();
    const Money m = e->kwota();
    e->setText(kwotaTekst(m));
    if (nazwa.contains(QLatin1String("_n")))
        m_siatka.ustawNetto(kol, tag % 10, m);
    else if (nazwa.startsWith(QLatin1String("ce_v")))
        m_siatka.ustawVat(kol, m);
    else if (nazwa.startsWith(QLatin1String("ce_b")))
        m_siatka.ustawBrutto(kol, m);
    pokaz_sumy();
}

// VAT and gross are rewritten from m_siatka except in the field that has the focus, where new text
// would replace what the user is typing.
void TForm_QX_ryczalt::pokaz_sumy()
{
    for (int k = 0; k < 3; ++k) {
        if (!CE_v[size_t(k)]->hasFocus())
            CE_v[size_t(k)]->setText(kwotaTekst(m_siatka.vat(k + 1)));
        if (!CE_b[size_t(k)]->hasFocus())
            CE_b[size_t(k)]->setText(kwotaTekst(m_siatka.brutto(k + 1)));
        const QString u = m_siatka.uwaga(k + 1);
        Label_uwaga[size_t(k)]->setToolTip(u);
        Label_uwaga[size_t(k)]->setVisible(!u.isEmpty());
    }
    for (int w = 0; w < 7; ++w)
        Label_Snetto_w[size_t(w)]->setText(sumaTekst(m_siatka.sumaWiersza(w + 1)));
    Label_Snetto->setText(sumaTekst(m_siatka.sumaNetto()));
    Label_Svat->setText(sumaTekst(m_siatka.sumaVat()));
    Label_Sbrutto->setText(sumaTekst(m_siatka.sumaBrutto()));
}

// Collects the screen into one record for booking. The grid amounts are not in it: Button_OKClick
// passes m_siatka beside it.
ryczalt::DaneWpisu TForm_QX_ryczalt::dane() const
{
    ryczalt::DaneWpisu d;
    d.ksiega = akt_ksiega;
    d.data_qx = TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value());
    d.data_vat = zQDate(DE_vat->date());
    d.oczekujacy = CB_oczekuj->isChecked();
    d.dowod = Edit_dowod->text();
    d.firma = Form_kontr_wybor->Edit_nazwa->text();
    d.adres = Form_kontr_wybor->Edit_adres->text();
    d.nip = Form_kontr_wybor->Edit_NIP->text();
    d.uwagi = Edit_uwagi->text();
    d.uwagi_rycz = Edit_uwagi_pit->text();
    d.uwagi_vat = Edit_uwagi_vat->text();
    d.rd = Edit_rd->text();
    d.sr = sr;
    d.sv = sv;
    d.maska = pobierz_maske();
    d.konwersja = CB_waluta->isChecked();
    d.waluta = ComboBox_waluta->currentText().trimmed();
    d.k1 = CE_waluta_qx->kwota();
    d.k2 = CE_waluta_rej->kwota();
    d.przelicznik = VE_waluta_przelicznik->value();
    d.k1_tekst = CE_waluta_qx->text();
    d.k2_tekst = CE_waluta_rej->text();
    d.data_k1_tekst = DE_zdnia_qx->text();
    d.data_k2_tekst = DE_zdnia_rej->text();
    // Without a tick the date keeps the record's default, even though the disabled field still
    // shows a date.
    if (CB_termin->isChecked())
        d.termin = zQDate(DE_termin->date());
    if (CB_zapl->isChecked())
        d.data_zapl = zQDate(DE_zapl->date());
    // The amount is fitted to the current reverse-charge sum. When saving, Button_OKClick has
    // already refused an amount outside the bounds.
    d.pjn_usl = ryczalt::wGranicachUslug(CE_pjn_usl->kwota(), sumaKomorek(8));
    // A radio button keeps its tick when its group is disabled. If "Tak" was chosen and the VAT 0%
    // amounts were then removed, the answer must not be saved, so the group's state is tested
    // first; the same goes for Art. 100.
    d.art129 = GB_V0->isEnabled() && RB_V0_tak->isChecked();
    d.art100 = GB_ptk->isEnabled() && RB_ptk_tak->isChecked();
    d.mpp = CB_MPP->isChecked();
    d.znaczniki = ksiega::znacznikiSprzedazy(gtuattr, SprzAttr);
    return d;
}

// Bundles the currency widgets for the shared currency code. The values are matched by position,
// so their order has to stay as it is.
ksiega::PolaWaluty TForm_QX_ryczalt::pola_waluty()
{
    return {ComboBox_waluta, VE_waluta_przelicznik, CE_waluta_qx, CE_waluta_rej, DE_zdnia_qx,
            DE_zdnia_rej,    CB_waluta,             Button_waluta, Button_waluta_suma, Label_czekaj};
}

// Fetches the ledger and VAT register rates for the two dates shown and writes them into the
// fields. Rates written by code do not emit textEdited, so the handlers from FormShow do not
// notice them and the change to manual has to be made here.
void TForm_QX_ryczalt::Button_walutaClick()
{
    const ksiega::PolaWaluty w = pola_waluty();
    const ryczalt::PobraneKursy p = ryczalt::pobierz_kursy(&uslugi::get_kurs, w.zacznij(), TDate::fromQDate(DE_zdnia_qx->date()),
                                                           TDate::fromQDate(DE_zdnia_rej->date()));
    w.wpisz(p.qx, p.rej);
    // A rate brought in counts as typed: the rate dates stop following.
    if (p.qx.ok || p.rej.ok)
        kurs_recznie();
    if (w.zakoncz(p.przeliczaj, p.blad))
        m_daty.kursRecznie();
}

void TForm_QX_ryczalt::Button_GTUClick()
{
    // SprzAttr and gtuattr are handed to the dialog to be edited in place; the box and the labels
    // are brought up to date only when it returns 13.
    if (jpk::editSprzedazDokJPKAttr(this, gtuattr, SprzAttr, false, false) == 13) {
        // The box shows what the dialog chose, also while it is hidden.
        const QSignalBlocker b(CB_MPP);
        CB_MPP->setChecked(SprzAttr.zawiera(jpk::TProcedureID::MPP));
        // With its signals blocked the box does not run its toggled handler, so the bold font is
        // set here by hand.
        QFont f = CB_MPP->font();
        f.setBold(CB_MPP->isChecked());
        CB_MPP->setFont(f);
        pokaz_znaczniki_jpk();
    }
    if (Button_OK->isEnabled() && Button_OK->isVisible())
        Button_OK->setFocus();
}

// The labels appear only together with a usable GTU button, and only when their text is longer
// than two characters; a shorter one counts as having nothing to show. isVisibleTo lets this work
// from FormShow, before the form is on screen.
void TForm_QX_ryczalt::pokaz_znaczniki_jpk()
{
    const bool przycisk = Panel_gtu->isVisibleTo(this) && Button_GTU->isEnabled();
    Label_GTU->setText(ksiega::etykietaZnacznikow(jpk::gtuSetToText(gtuattr)));
    Label_GTU->setToolTip(jpk::gtuSetToDescription(gtuattr));
    Label_GTU->setVisible(przycisk && Label_GTU->text().size() > 2);
    Label_sprz->setText(ksiega::etykietaZnacznikow(jpk::procedureSetToText(SprzAttr)));
    Label_sprz->setToolTip(jpk::procedureSetToDescription(SprzAttr));
    Label_sprz->setVisible(przycisk && Label_sprz->text().size() > 2);
}

// Shows what the present amounts come to at the entered rates, without booking anything. The zero
// line named "-" separates the ledger amount from the three VAT register amounts.
void TForm_QX_ryczalt::Button_waluta_sumaClick()
{
    const auto p = m_siatka.wgKursu(CE_waluta_qx->kwota(), CE_waluta_rej->kwota(), VE_waluta_przelicznik->value());
    auto poz = [](const char *opis, Money m) { return printing::rpozycja{QString::fromUtf8(opis), QString(), m.toDouble(), 2}; };
    const printing::tlista l{poz("Rej.prz. (netto)", p.rej_prz), poz("-", Money()), poz("Rejestr VAT (netto)", p.netto),
                             poz("Rejestr VAT (VAT)", p.vat), poz("Rejestr VAT (brutto)", p.brutto)};
    printing::pokaz_podsumowanie(this, QStringLiteral("Podsumowanie wg kursu walutowego"), l, false, {});
    if (Edit_dowod->isEnabled())
        Edit_dowod->setFocus();
}

// Adds up the fields themselves, not m_siatka, so an amount still being typed counts before its
// cell is left. The column is counted from 1: 8 reads CE_n[7].
Money TForm_QX_ryczalt::sumaKomorek(int kolumna) const
{
    Money s;
    for (const PoleKwoty *e : CE_n[size_t(kolumna - 1)])
        s += e->kwota();
    return s;
}

// Opens or closes the dependent groups from the amounts now in the cells. It runs on each text
// change in columns 4, 8 and 9.
void TForm_QX_ryczalt::ustaw_zalezne()
{
    auto grupa = [](QGroupBox *gb, bool on) {
        gb->setEnabled(on);
        QPalette p = gb->palette();
        p.setColor(QPalette::WindowText, on ? QColor(Qt::black) : QColor(Qt::gray));
        gb->setPalette(p);
    };
    // Each cell is tested by its absolute value, so 100,00 and -100,00 in one column still open
    // the group although they add up to zero. The services group goes by the sum instead, since
    // its bounds are part of that sum.
    auto ktorasNiezerowa = [this](int kolumna) {
        for (const PoleKwoty *e : CE_n[size_t(kolumna - 1)])
            if (e->kwota().abs() > ryczalt_p::kProg)
                return true;
        return false;
    };
    grupa(GB_V0, ktorasNiezerowa(4));
    grupa(GB_ptk, ktorasNiezerowa(9));
    const Money t = sumaKomorek(8);
    const ryczalt::GraniceUslug g = ryczalt::graniceUslug(t);
    grupa(GB_pjn, g.dostepne);
    // A sum that no longer holds the services typed leaves them as typed,
    // to be refused when the entry is saved; a group that takes none
    // shows none.
    if (!g.dostepne && !CE_pjn_usl->kwota().isZero())
        CE_pjn_usl->setText(kwotaTekst(Money()));
}

void TForm_QX_ryczalt::Button_OKClick()
{
    // A cell still being typed counts; one that cannot be read is refused.
    if (auto *e = qobject_cast<PoleKwoty *>(focusWidget()); e && !e->przyjmij())
        return;
    // The focus may still be in a cell, whose change has then not reached m_siatka. The tag test
    // leaves out amounts outside the grid, such as CE_pjn_usl. CE_ent_val is moved on afterwards
    // so that leaving the cell later does not take the same change twice.
    if (auto *e = qobject_cast<PoleKwoty *>(focusWidget()); e && e->property("tag").isValid()
        && (e->kwota() - CE_ent_val).abs() > Money::fromRaw(90)) {
        przelicz_kwoty(e);
        CE_ent_val = e->kwota();
    }
    // The services typed before the reverse-charge sum was changed below
    // them are refused with their bounds, not saved cut to them.
    if (const QString p = powodUslug(CE_pjn_usl->kwota(), sumaKomorek(8)); !p.isEmpty()) {
        // The user is taken back to the field with its amount selected and the reason shown, and
        // nothing is saved.
        CE_pjn_usl->setFocus(Qt::OtherFocusReason);
        CE_pjn_usl->selectAll();
        CE_pjn_usl->odrzuc(p);
        return;
    }
    // The code of a currency converted at is its column's three letters
    // (blanks around it are none of them): a longer one is refused with
    // its reason, not saved cut.
    if (const QString kod = ComboBox_waluta->currentText().trimmed(); CB_waluta->isChecked() && kod.size() > 3) {
        ComboBox_waluta->setFocus(Qt::OtherFocusReason);
        kwoty::pokazOdmowe(ComboBox_waluta, kwoty::komunikatDlugosci(3), ComboBox_waluta->currentText());
        return;
    }
    Tdm &d = dm();
    if (!Form_kontr_wybor->przyjmij())
        return;
    // The answer 1 goes on to save, 2 closes the form without saving, and anything else returns to
    // the document number with the entry intact.
    const int8_t o = pola_waluty().zapytaj_o_zapis();
    if (o == 2) {
        zamknij(0);
        return;
    }
    if (o != 1) {
        Edit_dowod->setFocus();
        return;
    }
    if (!d.FBCONNf)
        return;
    // dane is called only now, after the focused cell has been taken in and the checks have
    // passed, so the record and m_siatka agree with the screen.
    const ksiega::Wynik w = ksiega::ksieguj(d, *d.FBCONNf, ryczalt::zlecenieWpisu(dane(), m_siatka));
    // On failure the form stays open with everything typed, so the user can correct the entry and
    // try again.
    if (!w.ok) {
        pokazBlad(Edit_dowod, QStringLiteral("Zapis zakończony porażką"), w.text);
        return;
    }
    // The choice of boxes is stored only after a successful booking; FormShow reads it under the
    // same key for the next entry.
    if (d.FBCONNm)
        d.konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(d.firma.id), QStringLiteral("QX_A_ryczalt"),
                            pobierz_maske());
    // Closing hands over the id of the booked entry, where closing without saving gives 0.
    zamknij(w.id_rycz);
}

// If any net or VAT amount or other input is present, powrocicDoEdycji decides whether the user
// goes back to editing; otherwise the form closes with 0.
void TForm_QX_ryczalt::Button_ESCClick()
{
    if (powrocicDoEdycji(m_siatka.jcosn() || m_siatka.jcosv() || wpisanoCos(), Edit_dowod, 2))
        return;
    zamknij(0);
}

// Esc and PgDn move the focus to their button before acting. The cell being edited thus loses the
// focus, and eventFilter takes in its amount before the save or the closing test looks at
// m_siatka. Enter goes to the next field instead of saving.
void TForm_QX_ryczalt::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        if (Button_ESC->isEnabled()) {
            Button_ESC->setFocus();
            Button_ESCClick();
        }
        return;
    case Qt::Key_PageDown:
        if (Button_OK->isEnabled()) {
            Button_OK->setFocus();
            Button_OKClick();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}

TForm_QX_ryczalt *pokaz_wpis_ryczaltu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega)
{
    auto *f = new TForm_QX_ryczalt(owner);
    // The ledger has to be set before the form is shown, because FormShow looks up the last day
    // used by its id.
    f->akt_ksiega = ksiega;
    f->pokaz(wroc_do);
    return f;
}

} // namespace vimo::ryczalt
