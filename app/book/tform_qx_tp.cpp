/*
 * Builds the entry form with five rows of net and VAT plus a part that is not deducted, and turns
 * its contents into a TransakcjePozostale for posting. The constructor lays out the fields and
 * ties them to mask places; FormShow then prepares them for a new entry or fills them from a
 * register row. After that dokument() is the one snapshot of the form, taken by the recount, by
 * the checks for an empty form and by the posting. DE_vat leads DE_vat_2, which in turn leads the
 * sale and issue dates, and pokaz_inna_date decides which of these show.
 */
#include "tform_qx_tp.h"

#include "dokument_wpisu_p.h"
#include "pola_wpisu.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <pole_daty.h>
#include <kolory.h>
#include <tform_rej.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <utility>

namespace vimo::ksiega {

namespace {

// Lies just under one hundredth, and the comparisons are strict: an amount of 0.01 or -0.01 counts
// as entered, 0.00 does not.
const Money kProgTp = Money::fromRaw(90); // 0.009

// The two buttons share their own group box, so choosing one releases only the other. The second
// button starts checked, which makes its answer the default: "Nie" for most groups, but "pkt.7"
// for GB_pjn. The buttons come back through the reference parameters and belong to the box.
QGroupBox *grupaTakNie(QWidget *rodzic, const QString &tytul, const char *nazwa, QRadioButton *&tak,
                       const QString &podpisTak, QRadioButton *&nie, const QString &podpisNie)
{
    auto *g = new QGroupBox(tytul, rodzic);
    g->setObjectName(QString::fromLatin1(nazwa));
    auto *l = new QHBoxLayout(g);
    tak = new QRadioButton(podpisTak, g);
    nie = new QRadioButton(podpisNie, g);
    l->addWidget(tak);
    l->addWidget(nie);
    nie->setChecked(true);
    return g;
}

// Disabling the box also disables its buttons but does not change which one is checked, so
// dokument() reads the same answer as before.
void szaryGdyWylaczona(QGroupBox *g, bool wlaczona)
{
    g->setEnabled(wlaczona);
    // A disabled group's choice is still written: it only shows grey.
    g->setStyleSheet(wlaczona ? QString() : QStringLiteral("QGroupBox { color: #808080 }"));
}

} // namespace

// In the mask 0000XXXX0000X the places 5 to 8 and 13 are ticked. By the pole_maski calls at the
// end of this constructor these are rows a to d and row e, so all five rows start open while the
// optional texts and dates start closed.
TForm_QX_TP::TForm_QX_TP(QWidget *owner)
    : TForm_QX_wpis_zakupu(owner, {QStringLiteral("QX - TRANSAKCJE POZOSTAŁE"), QStringLiteral("Transakcje pozostałe"), u'T',
                            QStringLiteral("TRANSAKCJA"), QStringLiteral("QX_A_TP"), QStringLiteral("0000XXXX0000X"),
                            QStringLiteral("XXXXXXXXXXXXX"), 0xAA8899})
{
    setObjectName(QStringLiteral("Form_QX_TP"));
    QGridLayout *g = Siatka_kwot;
    const char *const podpisy[] = {"Wewnątrzwsp. nabycie tow.", "Import towarów (art.33a) ", "Import usług",
                                   "Podatn. jest nabywca (pkt. 5)", "Podatn. jest nabywca (pkt. 7 lub 8)"};
    const char *const netto[] = {"CE_na", "CE_nb", "CE_nc", "CE_n_tp", "CE_n_rc"};
    const char *const vat[] = {"CE_va", "CE_vb", "CE_vc", "CE_v_tp", "CE_v_rc"};
    const char *const pola[] = {"CB_VA", "CB_VB", "CB_VC", "CB_VD", "CB_VE"};
    g->addWidget(new QLabel(QStringLiteral("Netto"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("VAT"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Razem"), this), 0, 3);
    // Index i is row a to e everywhere in this class: it sits on grid line i + 1 under the
    // headings, its fields carry the tag i + 1, and netto[i] and vat[i] of the document belong to
    // it. The order of the captions and names must therefore stay in step.
    for (size_t i = 0; i < 5; ++i) {
        CB_V[i] = new QCheckBox(QString::fromUtf8(podpisy[i]), this);
        CB_V[i]->setObjectName(QString::fromLatin1(pola[i]));
        // The nets of rows a to c end sooner than the book's columns.
        CE_n[i] = nowa_kwota(QString::fromLatin1(netto[i]), int(i) + 1,
                             i < 3 ? kwoty::ZakresKwoty::nettoKsiegi() : kwoty::ZakresKwoty::ksiegi());
        CE_v[i] = nowa_kwota(QString::fromLatin1(vat[i]), int(i) + 1);
        Label_w[i] = new QLabel(tekstSumy(Money()), this);
        Label_w[i]->setObjectName(QStringLiteral("Label_") + QChar(u'a' + int(i)));
        Label_w[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(CB_V[i], int(i) + 1, 0);
        g->addWidget(CE_n[i], int(i) + 1, 1);
        g->addWidget(CE_v[i], int(i) + 1, 2);
        g->addWidget(Label_w[i], int(i) + 1, 3);
    }
    CB_Vndo = new QCheckBox(QStringLiteral("Kwoty nie podlegające naliczeniu "), this);
    CB_Vndo->setObjectName(QStringLiteral("CB_Vndo"));
    CE_Nndo = nowa_kwota(QStringLiteral("CE_Nndo"), 6);
    CE_vndo = nowa_kwota(QStringLiteral("CE_vndo"), 6);
    g->addWidget(CB_Vndo, 6, 0);
    g->addWidget(CE_Nndo, 6, 1);
    g->addWidget(CE_vndo, 6, 2);
    auto *pozostale = new QHBoxLayout;
    pozostale->addWidget(new QLabel(QStringLiteral("Kwoty pozostające jako naliczone"), this));
    Label_Nndo = new QLabel(tekstSumy(Money()), this);
    Label_Nndo->setObjectName(QStringLiteral("Label_Nndo"));
    Label_vndo = new QLabel(tekstSumy(Money()), this);
    Label_vndo->setObjectName(QStringLiteral("Label_vndo"));
    pozostale->addWidget(Label_Nndo);
    pozostale->addWidget(Label_vndo);
    g->addLayout(pozostale, 7, 0, 1, 4);
    Button_vat_a = new QPushButton(this);
    Button_vat_a->setObjectName(QStringLiteral("Button_vat_a"));
    // Without focus the button is skipped by Tab, and a click on it does not itself pull the focus
    // out of the amount being typed; the click handler moves the focus as it needs.
    Button_vat_a->setFocusPolicy(Qt::NoFocus);
    g->addWidget(Button_vat_a, 0, 4);
    connect(Button_vat_a, &QPushButton::clicked, this, &TForm_QX_TP::Button_vat_aClick);

    auto *grupy = new QVBoxLayout;
    GB_3str = grupaTakNie(this, QStringLiteral(" Trójstronna "), "GB_3str", RB_3s_tak, QStringLiteral("Tak"), RB_3s_nie,
                          QStringLiteral("Nie"));
    GB_V0 = grupaTakNie(this, QStringLiteral(" Art.28b "), "GB_V0", RB_V0_tak, QStringLiteral("Tak"), RB_V0_nie,
                        QStringLiteral("Nie"));
    GB_pjn = grupaTakNie(this, QStringLiteral(" Ust.1 "), "GB_pjn", RB_pjn_8, QStringLiteral("pkt.8"), RB_pjn_7,
                         QStringLiteral("pkt.7"));
    GB_st = grupaTakNie(this, QStringLiteral(" Środek trwały "), "GB_st", RB_st_tak, QStringLiteral("Tak"), RB_st_nie,
                        QStringLiteral("Nie"));
    RB_st_tak->setObjectName(QStringLiteral("RB_st_tak"));
    RB_st_nie->setObjectName(QStringLiteral("RB_st_nie"));
    RB_3s_tak->setObjectName(QStringLiteral("RB_3s_tak"));
    RB_pjn_8->setObjectName(QStringLiteral("RB_pjn_8"));
    for (QGroupBox *b : {GB_3str, GB_V0, GB_pjn, GB_st})
        grupy->addWidget(b);
    GB_odl = new QGroupBox(QStringLiteral(" VAT dotyczy obrotu "), this);
    auto *lo = new QVBoxLayout(GB_odl);
    const char *const odl[] = {"Opodatkowanego", "Opodatk. i niepodlegającego opodatk.", "Niepodlegającego opodatkowaniu"};
    // Button i stands for the stored value i + 1; dokument() writes it and the loading of a
    // register row reads it by the same rule.
    for (size_t i = 0; i < 3; ++i) {
        RB_odl[i] = new QRadioButton(QString::fromUtf8(odl[i]), GB_odl);
        RB_odl[i]->setObjectName(QStringLiteral("RadioButton") + QString::number(i + 1));
        lo->addWidget(RB_odl[i]);
    }
    RB_odl[0]->setChecked(true);
    grupy->addWidget(GB_odl);
    GB_QX = new QGroupBox(QStringLiteral(" Wpis do księgi "), this);
    GB_QX->setObjectName(QStringLiteral("GB_QX"));
    auto *lq = new QVBoxLayout(GB_QX);
    RB_QX_zakup = new QRadioButton(QStringLiteral("Zakup"), GB_QX);
    RB_QX_zakup->setObjectName(QStringLiteral("RB_QX_zakup"));
    RB_QX_koszt = new QRadioButton(QStringLiteral("Koszt"), GB_QX);
    RB_QX_koszt->setObjectName(QStringLiteral("RB_QX_koszt"));
    RB_QX_brak = new QRadioButton(QStringLiteral("bez wpisu do QX"), GB_QX);
    RB_QX_brak->setObjectName(QStringLiteral("RB_QX_brak"));
    for (QRadioButton *r : {RB_QX_zakup, RB_QX_koszt, RB_QX_brak})
        lq->addWidget(r);
    RB_QX_zakup->setChecked(true);
    grupy->addWidget(GB_QX);
    Label_st = new QLabel(QStringLiteral("Zapis tylko do rej. VAT"), this);
    Label_st->setObjectName(QStringLiteral("Label_st"));
    Label_st->hide();
    grupy->addWidget(Label_st);
    auto *daty = new QHBoxLayout;
    CB_vat_2 = new QCheckBox(QStringLiteral("Inna data"), this);
    CB_vat_2->setObjectName(QStringLiteral("CB_vat_2"));
    DE_vat_2 = new dialogi::PoleDaty(this);
    DE_vat_2->setObjectName(QStringLiteral("DE_vat_2"));
    DE_vat_2->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DE_vat_2->setToolTip(QStringLiteral("VAT należny"));
    DE_vat_2->hide();
    daty->addWidget(CB_vat_2);
    daty->addWidget(new QLabel(QStringLiteral("VATu należnego"), this));
    daty->addWidget(DE_vat_2);
    grupy->addLayout(daty);
    Label_daty_dop = new QLabel(this);
    Label_daty_dop->setObjectName(QStringLiteral("Label_daty_dop"));
    Label_daty_dop->hide();
    grupy->addWidget(Label_daty_dop);
    grupy->addStretch();
    g->addLayout(grupy, 0, 5, 9, 1);
    korekta = panel_korekty(this);
    g->addWidget(korekta.Panel_kor, 9, 0, 1, 5);
    DE_vat->setToolTip(QStringLiteral("VAT naliczony"));
    // The purchase and receipt dates follow the input VAT date, the sale
    // and issue dates the output one; none of the four is in the mask.
    daty_zakupu(0);
    CB_dsprz = new QCheckBox(QStringLiteral("D.sprzed."), this);
    CB_dsprz->setObjectName(QStringLiteral("CB_dsprz"));
    DE_sprz = new dialogi::PoleDaty(this);
    DE_sprz->setObjectName(QStringLiteral("DE_sprz"));
    DE_sprz->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    CB_dwyst = new QCheckBox(QStringLiteral("D.wystaw."), this);
    CB_dwyst->setObjectName(QStringLiteral("CB_dwyst"));
    DE_wyst = new dialogi::PoleDaty(this);
    DE_wyst->setObjectName(QStringLiteral("DE_wyst"));
    DE_wyst->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    // Place 0 means no mask place. With DE_vat_2 as the date to follow, a change of DE_vat reaches
    // these two only through DE_vat_2, which copies DE_vat as long as CB_vat_2 is unticked.
    data_dodatkowa(0, CB_dsprz, DE_sprz, QStringLiteral("sprzedaży"), DE_vat_2);
    data_dodatkowa(0, CB_dwyst, DE_wyst, QStringLiteral("wystawienia"), DE_vat_2);

    // The first argument is the place in the mask string, counted from 1. Saved masks and the
    // place numbers in wczytaj_pozycje_rejestru use the same numbers, so a renumbered field would
    // open according to the tick of another one. Row e stands at 13, apart from rows a to d at 5
    // to 8.
    pole_maski(1, CB_termin, {DE_termin});
    pole_maski(2, CB_zapl, {DE_zapl});
    pole_maski(3, CB_uwagi_PIT, {Edit_uwagi_pit});
    pole_maski(4, CB_uwagi_VAT, {Edit_uwagi_vat});
    for (size_t i = 0; i < 4; ++i)
        pole_maski(int(i) + 5, CB_V[i], {CE_n[i], CE_v[i]});
    pole_maski(9, CB_Vndo, {CE_Nndo, CE_vndo});
    pole_maski(10, CB_pusta, {CE_pusta});
    pole_maski(11, CB_rd, {Edit_rd});
    pole_maski(12, CB_uwagi, {Edit_uwagi});
    pole_maski(13, CB_V[4], {CE_n[4], CE_v[4]});
    for (QGroupBox *b : {GB_3str, GB_V0, GB_pjn})
        szaryGdyWylaczona(b, false);

    // A fixed asset is a register-only entry: the book group is left alone.
    connect(RB_st_tak, &QRadioButton::toggled, this, [this](bool tak) {
        if (wariant != 'K')
            return;
        Label_st->setVisible(tak);
        if (tak)
            RB_QX_brak->setChecked(true);
        // Going back to "Nie" opens the group again but leaves "bez wpisu do QX" checked until the
        // user picks another entry.
        GB_QX->setEnabled(!tak);
    });
    // Either way the second date starts again from DE_vat, so ticking the box never brings back a
    // date typed earlier. Code that sets both must tick the box first and set the date afterwards.
    connect(CB_vat_2, &QCheckBox::toggled, this, [this] {
        DE_vat_2->setDate(DE_vat->date());
        pokaz_inna_date();
    });
    connect(DE_vat, &QDateEdit::dateChanged, this, [this](const QDate &q) {
        if (!CB_vat_2->isChecked())
            DE_vat_2->setDate(q);
    });
    connect(DE_vat_2, &QDateEdit::dateChanged, this, [this](const QDate &q) {
        // An output VAT date apart from the input one shows green.
        DE_vat_2->setStyleSheet(q == DE_vat->date() ? QString() : QStringLiteral("background: #C0DCC0"));
    });
}

// The inherited FormShow has to come first: the rates in sv, the date range and the mask are set
// up there, and the steps below read or override them. Loading a register row comes next, and only
// then can the visibility of dates and rows be settled from what was loaded.
void TForm_QX_TP::FormShow()
{
    TForm_QX_wpis_zakupu::FormShow();
    m_vat_a = sv[0];
    Button_vat_a->setText(Tdm::myformatcurr(QStringLiteral("0.##"), m_vat_a) + u'%');
    if (wariant != 'K') {
        ustaw_tryb_rejestru(*this, rejestr, Label_daty_dop);
        GB_QX->hide();
        pokaz_zakup_w_rejestrze(*this, QStringLiteral("Rejestr transakcji pozostałych VAT"),
                                [this](int id, const QString &maska) { return wczytaj_pozycje_rejestru(id, maska); });
        // Hiding the box would not be enough: pokaz_inna_date goes by its tick when it decides
        // whether the output VAT, sale and issue dates show.
        if (rejestr.war_rej == 2) {
            CB_vat_2->setChecked(false);
            CB_vat_2->hide();
        }
    }
    if (!CB_vat_2->isChecked())
        DE_vat_2->setDate(DE_vat->date());
    // Must run before the check for stored sale and issue dates below, because that check skips
    // dates which are hidden.
    pokaz_inna_date();
    if (wariant == '4') {
        // The sale and issue dates stored apart from the output VAT date
        // show ticked, so that the edit keeps them.
        for (auto [cb, de] : {std::pair{CB_dsprz, DE_sprz}, std::pair{CB_dwyst, DE_wyst}})
            if (!de->isHidden() && de->date() != DE_vat_2->date())
                cb->setChecked(true);
    }
    // From 2020 the row of points 7 and 8 shows only where it has amounts.
    if (okres.rok >= 2020 && CE_n[4]->kwota().isZero() && CE_v[4]->kwota().isZero()) {
        // Hidden only when both amounts are zero, so dokument() still reads the row but gets
        // nothing from it. A row with just a net or just a VAT stays on screen.
        for (QWidget *w : std::initializer_list<QWidget *>{CB_V[4], CE_n[4], CE_v[4], Label_w[4], GB_pjn})
            w->hide();
    }
    // Amounts put in with setText do not pass through the recount on leaving a field, so totals,
    // groups and panel colours are brought up to date here.
    przelicz_kwoty(nullptr);
    pokaz_znaczniki_jpk();
    fokus_w_rejestrze(*this);
}

void TForm_QX_TP::pokaz_inna_date()
{
    // DE_wyst is null until the constructor makes it, and it is the last of the fields used below
    // to be made, so a call that comes earlier ends here.
    if (!DE_wyst)
        return;
    // The second VAT date and the waiting box exclude each other by hiding: a ticked CB_oczekuj
    // hides CB_vat_2 with its dates, and a ticked CB_vat_2 hides CB_oczekuj. The sale and issue
    // dates show only together with DE_vat_2.
    const bool czeka = CB_oczekuj->isChecked();
    const bool inna = CB_vat_2->isChecked() && !czeka;
    CB_vat_2->setVisible(!czeka && rejestr.war_rej != 2);
    DE_vat_2->setVisible(inna);
    for (QWidget *w : std::initializer_list<QWidget *>{CB_dsprz, DE_sprz, CB_dwyst, DE_wyst})
        w->setVisible(inna);
    // The waiting register knows no second VAT date.
    if (rejestr.war_rej != 2)
        CB_oczekuj->setVisible(!CB_vat_2->isChecked());
}

// The base class calls this at the end of a DE_vat change and of CB_oczekujClick. The latter has
// just shown or hidden all additional dates alike, so the narrower rule for the sale and issue
// dates has to be applied after it.
void TForm_QX_TP::zmiana_daty_vat()
{
    // The frame shows the four additional dates with the VAT date; the
    // sale and issue dates belong to the output VAT date.
    pokaz_inna_date();
}

// The shared loader hands the row and a sign to the lambda, which fills the fields of this form
// and answers with pairs of mask place and "in use". What the loader keeps in m_wczytane goes back
// out with the order in zlecenie_formy.
QString TForm_QX_TP::wczytaj_pozycje_rejestru(int id, const QString &domyslna)
{
    return wczytaj_wiersz_zakupu(
        *this, id, domyslna, {4, 11, 12, 0, 0}, m_wczytane, [this](const db::QueryResult &r, int64_t s) {
            const char *const netto[] = {"netto_a", "netto_b", "netto_c", "netto_d", "netto_e"};
            const char *const vat[] = {"vat_a", "vat_b", "vat_c", "vat_d", "vat_e"};
            // Rows a..d are places 5..8 of the mask, row e place 13.
            const int miejsca[] = {5, 6, 7, 8, 13};
            std::vector<std::pair<int, bool>> uzyte;
            for (size_t i = 0; i < 5; ++i) {
                // The sign s turns the amounts round for a correcting row: with s = -1 a stored
                // 100.00 shows as -100.00.
                const Money n = kwota_pola(r, netto[i]) * s, v = kwota_pola(r, vat[i]) * s;
                // One amount other than zero is enough to keep the place in use. This matters
                // because unticking a place sets its amounts to zero, so a row with VAT alone
                // would otherwise lose it.
                uzyte.emplace_back(miejsca[i], !n.isZero() || !v.isZero());
                CE_n[i]->setText(tekstKwoty(n));
                CE_v[i]->setText(tekstKwoty(v));
            }
            const Money nn = kwota_pola(r, "netto_n0") * s, vn = kwota_pola(r, "vat_V0") * s;
            CE_Nndo->setText(tekstKwoty(nn));
            CE_vndo->setText(tekstKwoty(vn));
            uzyte.emplace_back(9, !nn.isZero() || !vn.isZero());
            (tekst_pola(r, "tr3str").startsWith(u'T') ? RB_3s_tak : RB_3s_nie)->setChecked(true);
            (tekst_pola(r, "art28b").startsWith(u'T') ? RB_V0_tak : RB_V0_nie)->setChecked(true);
            (tekst_pola(r, "st").startsWith(u'T') ? RB_st_tak : RB_st_nie)->setChecked(true);
            (tekst_pola(r, "art17ust1").startsWith(u'8') ? RB_pjn_8 : RB_pjn_7)->setChecked(true);
            const int odl = tekst_pola(r, "odl_vat").toInt();
            // A turnover outside 1..3 ticks none of the three.
            for (QRadioButton *b : RB_odl)
                b->setAutoExclusive(false);
            // An exclusive group refuses to untick its checked button. That is why the exclusion
            // is lifted around this loop; with a stored 0 all three buttons really end up
            // unticked.
            for (size_t i = 0; i < 3; ++i)
                RB_odl[i]->setChecked(odl == int(i) + 1);
            for (QRadioButton *b : RB_odl)
                b->setAutoExclusive(true);
            const TDate rej2 = data_pola(r, "data_rej_2"), rej = data_pola(r, "data_rej");
            const TDate sprz = data_pola(r, "data_sprz"), wyst = data_pola(r, "data_wyst");
            // The second date counts only if it is present, falls after 2010 and differs from the
            // register date. With both dates on 5 March 2024 vat2 stays empty; with 5 March and 7
            // March it becomes the second one.
            const TDate vat2 = !rej2.isEmpty() && rej2.toQDate().year() > 2010 && rej2 != rej ? rej2 : TDate();
            // A sale or issue date stored apart from the VAT date shows
            // with the output VAT date, or the edit would drop it.
            const bool osobne = (!sprz.isEmpty() && sprz != rej) || (!wyst.isEmpty() && wyst != rej);
            if (!vat2.isEmpty() || (osobne && rejestr.war_rej != 2)) {
                // The tick comes before the date, since its handler copies DE_vat into DE_vat_2
                // and would overwrite a date set earlier.
                CB_vat_2->setChecked(true);
                DE_vat_2->setDate((vat2.isEmpty() ? TDate::fromQDate(DE_vat->date()) : vat2).toQDate());
            }
            // Set after DE_vat_2, because each change of that date moves the sale and issue dates
            // along while their boxes are unticked.
            if (!sprz.isEmpty())
                DE_sprz->setDate(sprz.toQDate());
            if (!wyst.isEmpty())
                DE_wyst->setDate(wyst.toQDate());
            return uzyte;
        });
}

// The first group belongs to row a, the second to row c and the third to row e. Absolute values
// are compared, so a correcting row with negative amounts opens its group too.
void TForm_QX_TP::wlacz_grupy()
{
    auto jest = [this](size_t i) { return CE_n[i]->kwota().abs() > kProgTp || CE_v[i]->kwota().abs() > kProgTp; };
    szaryGdyWylaczona(GB_3str, jest(0));
    szaryGdyWylaczona(GB_V0, jest(2));
    szaryGdyWylaczona(GB_pjn, jest(4));
}

// The argument is ignored and the whole form is read again, so callers may pass null. The last two
// labels show the totals less the part that is not deducted: a net total of 150.00 with 30.00 in
// CE_Nndo leaves 120.00.
void TForm_QX_TP::przelicz_kwoty(QLineEdit *)
{
    const TransakcjePozostale x = dokument();
    for (size_t i = 0; i < 5; ++i)
        Label_w[i]->setText(tekstSumy(x.netto[i] + x.vat[i]));
    const Money n = sumaNetto(x), v = sumaVat(x);
    Label_Snetto->setText(tekstSumy(n));
    Label_Svat->setText(tekstSumy(v));
    Label_Sbrutto->setText(tekstSumy(n + v));
    Label_Nndo->setText(tekstSumy(n - x.netto_ndo));
    Label_vndo->setText(tekstSumy(v - x.vat_ndo));
    wlacz_grupy();
    pokaz_panele_sum();
}

void TForm_QX_TP::Button_vat_aClick()
{
    // Each VAT of a row that can take it becomes its net at the standard rate.
    const Money st = Tdm::myround(iloraz(m_vat_a, 100), 2);
    // At a rate of 23 the factor st is 0.23, so a net of 10.55 gives 2.4265 and the field gets
    // 2.43.
    for (size_t i = 0; i < 5; ++i) {
        // Skips rows whose box is unticked, as their fields are disabled, and row e while it is
        // hidden.
        if (!CE_v[i]->isEnabled() || !CE_v[i]->isVisible())
            continue;
        // Taking the focus before the text changes lets eventFilter note the old VAT on the way in
        // and recount when the focus moves on to the next row.
        CE_v[i]->setFocus();
        CE_v[i]->setText(tekstKwoty(Tdm::myround(iloczyn(CE_n[i]->kwota(), st), 2)));
        CE_v[i]->selectAll();
    }
    // The last field filled still holds the focus, so its change has not been recounted yet.
    przelicz_kwoty(nullptr);
}

// Looks at the net total and not at single rows. The result colours the net panel and takes part
// in the question asked on closing.
bool TForm_QX_TP::jcosn() const
{
    return sumaNetto(dokument()).abs() > kProgTp;
}

bool TForm_QX_TP::jcosv() const
{
    return sumaVat(dokument()).abs() > kProgTp;
}

// Reads the fields and changes nothing, since it runs at each recount as well as for the posting;
// it must therefore cope with a form that is only partly filled.
TransakcjePozostale TForm_QX_TP::dokument() const
{
    TransakcjePozostale x;
    naglowek_dokumentu(x, rejestr);
    // Outside the book the variant comes from the opened register and replaces the one in the
    // header, so this has to follow naglowek_dokumentu.
    if (wariant != 'K')
        x.tryb.war_rej = rejestr.war_rej;
    x.data_zaku = TDate::fromQDate(DE_zaku->date());
    x.data_wply = TDate::fromQDate(DE_wply->date());
    // isHidden tells whether the box itself was hidden, whatever the state of the window around
    // it, so the date does not drop out while the form is off screen.
    if (CB_vat_2->isChecked() && !CB_vat_2->isHidden())
        x.data_vat_2 = TDate::fromQDate(DE_vat_2->date());
    // Shown only with the output VAT date; the posting leaves out a date
    // equal to it.
    if (!DE_sprz->isHidden())
        x.data_sprz = TDate::fromQDate(DE_sprz->date());
    if (!DE_wyst->isHidden())
        x.data_wyst = TDate::fromQDate(DE_wyst->date());
    x.zd_zdnia = zd_zdnia(korekta);
    x.zd_term = zd_term(korekta);
    x.znaczniki = znacznikiZakupu(ZakupyAtr);
    for (size_t i = 0; i < 5; ++i) {
        x.netto[i] = CE_n[i]->kwota();
        x.vat[i] = CE_v[i]->kwota();
    }
    x.netto_ndo = CE_Nndo->kwota();
    x.vat_ndo = CE_vndo->kwota();
    x.pusta = CE_pusta->kwota();
    x.tr3str = RB_3s_tak->isChecked();
    x.art28b = RB_V0_tak->isChecked();
    x.pkt8 = RB_pjn_8->isChecked();
    x.st = RB_st_tak->isChecked();
    // With none of the three buttons ticked the value remains 3, the same as for the third button.
    x.odl_vat = 3;
    for (size_t i = 0; i < 3; ++i)
        if (RB_odl[i]->isChecked())
            x.odl_vat = int(i) + 1;
    x.wpis = RB_QX_zakup->isChecked() ? WpisTp::zakup : RB_QX_koszt->isChecked() ? WpisTp::koszt : WpisTp::brak;
    x.waluta = waluta();
    // A ticked conversion box counts only while the currency group is on screen, so amounts are
    // not converted at a rate the user cannot see.
    x.waluta.przeliczaj = x.waluta.przeliczaj && ComboBox_waluta->parentWidget()->isVisible();
    x.maska = maska_pol();
    return x;
}

// Called inside the try block of Button_OKClick, so an exception thrown while the order is built
// is shown like a failed save.
Zlecenie TForm_QX_TP::zlecenie_formy() const
{
    // Only a book row: the lump-sum register keeps no other transactions.
    return zlecenie_z_powiazanym(dokument(), wariant, m_wczytane, false);
}

// The form deletes itself on closing, as pokaz_w_ksiedze sets WA_DeleteOnClose; the caller must
// not delete it or use the pointer after that.
TForm_QX_TP *pokaz_tp(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day)
{
    auto *f = new TForm_QX_TP(owner);
    f->pokaz_w_ksiedze(wroc_do, ksiega, min_day);
    return f;
}

TForm_QX_TP *pokaz_tp_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                 const rpaczka_dat &daty, int korekta_do_id)
{
    return pokaz_z_rejestru(new TForm_QX_TP(owner), wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
}

} // namespace vimo::ksiega
