/*
 * Runs the entry form for a sale, opened either from the book or from the VAT register for a new
 * row, an edit or a correction. The constructor builds the widgets and ties the boxes to numbered
 * mask positions, then FormShow loads a row or a template and brings the dates, markers and totals
 * into line. When an amount is recalculated, przelicz_kwoty settles its rate group and pokaz_sumy
 * refreshes the dependent fields and sums. The sums and the posting order both read the form
 * through dokument, so what is shown and what is posted come from the same values. SprzAttr,
 * m_wczytane and m_rfd carry state between these steps, and several of them work only in the order
 * FormShow calls them.
 */
#include "tform_qx_sprzedaz.h"

#include "dokument_wpisu_p.h"
#include "pola_wpisu.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <pokaz_bledu.h>
#include <pole_daty.h>
#include <tfedit_dok_jpk_attr.h>
#include <tform_rej.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using vimo::dialogi::PoleDaty;
using vimo::dialogi::pokazBlad;

namespace vimo::ksiega {

namespace {

// Used with a strict "greater than" on absolute values to ask whether there is an amount at all:
// 0.01 passes, 0.00 does not, and -0.01 counts as much as 0.01.
const Money kProgSprz = Money::fromRaw(90); // 0.009

// Hands back just the "Tak" button, because "Nie" is its exclusive opposite and starts checked.
// The group starts disabled; pokaz_sumy enables it once the amount it qualifies is entered, and
// dokument ignores the answer while it is disabled.
QGroupBox *takNie(QWidget *rodzic, const QString &tytul, QRadioButton *&tak)
{
    auto *g = new QGroupBox(tytul, rodzic);
    auto *l = new QHBoxLayout(g);
    l->setContentsMargins(4, 0, 4, 0);
    tak = new QRadioButton(QStringLiteral("Tak"), g);
    auto *nie = new QRadioButton(QStringLiteral("Nie"), g);
    nie->setChecked(true);
    l->addWidget(tak);
    l->addWidget(nie);
    g->setEnabled(false);
    return g;
}

} // namespace

// The base class gets the titles, the type letter and two strings of 20 characters, as many as the
// mask positions, which run up to 20 in the pole_maski and data_dodatkowa calls below. The widgets
// made here have the form or one of its panels as parent, so Qt deletes them with it.
TForm_QX_sprzedaz::TForm_QX_sprzedaz(QWidget *owner)
    : TForm_QX_wpis(owner, {QStringLiteral("QX - SPRZEDAŻ"), QStringLiteral("Sprzedaż"), u'S', QStringLiteral("SPRZEDAŻ"),
                            QStringLiteral("QX_A_sprzedaz"), QStringLiteral("000XXXXXXXXXX00X0000"),
                            QStringLiteral("00XXXXXXXXXXXXXXXXXX")})
{
    setObjectName(QStringLiteral("Form_QX_sprzedaz"));
    QGridLayout *g = Siatka_kwot;
    g->addWidget(new QLabel(QStringLiteral("Netto"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("VAT"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Brutto"), this), 0, 3);
    wiersze_stawek(CB_V, CE_n, CE_v, CE_b, Label_uwaga, 1, 4);
    int w = 4;
    // Adds one single-amount row at grid row w and moves w on, so the order of the calls is the
    // order on screen. `poz` is the row's position in the mask and `tag` the number its amount
    // field carries. The optional `extra` widget fills the columns that VAT and gross take in the
    // rate rows.
    auto jedna = [&](QCheckBox *&cb, const QString &podpis, kwoty::PoleKwoty *&e, const char *nazwa, int tag, int poz,
                     QWidget *extra = nullptr) {
        cb = new QCheckBox(podpis, this);
        // Drops the first four characters of the field's name, so "CE_nV0" gives the box "CB_V0".
        cb->setObjectName(QStringLiteral("CB_") + QString::fromLatin1(nazwa).mid(4));
        e = nowa_kwota(QString::fromLatin1(nazwa), tag);
        g->addWidget(cb, w, 0);
        g->addWidget(e, w, 1);
        if (extra)
            g->addWidget(extra, w, 2, 1, 3);
        ++w;
        std::vector<QWidget *> pola{e};
        pole_maski(poz, cb, pola);
    };
    // The three question boxes and the services field are built before the rows, since jedna takes
    // the finished widget and places it beside the amount.
    GB_V0 = takNie(this, QStringLiteral(" Art.129 "), RB_V0_tak);
    GB_3str = takNie(this, QStringLiteral(" Trójstronna "), RB_3s_tak);
    GB_ptk = takNie(this, QStringLiteral(" Art.100 "), RB_ptk_tak);
    auto *usl = new QWidget(this);
    auto *lu = new QHBoxLayout(usl);
    lu->setContentsMargins(0, 0, 0, 0);
    lu->addWidget(new QLabel(QStringLiteral(" w tym usługi "), usl));
    // Has the same tag, 8, as the reverse-charge amount it is part of. It starts disabled and
    // stays so until pokaz_sumy finds a non-zero CE_nVpjn.
    CE_pjn_usl = nowa_kwota(QStringLiteral("CE_pjn_usl"), 8);
    CE_pjn_usl->setEnabled(false);
    lu->addWidget(CE_pjn_usl);
    jedna(CB_V0, QStringLiteral("VAT 0%"), CE_nV0, "CE_nV0", 4, 7, GB_V0);
    jedna(CB_Vzw, QStringLiteral("Zwolniony"), CE_nVzw, "CE_nVzw", 5, 8);
    jedna(CB_Vexp, QStringLiteral("Export 0%"), CE_nVexp, "CE_nVexp", 6, 9);
    jedna(CB_VwUE, QStringLiteral("Wewnątrzwspólnotowa"), CE_nVwUE, "CE_nVwUE", 7, 10, GB_3str);
    jedna(CB_Vpjn, QStringLiteral("Podatnikiem jest nabywca"), CE_nVpjn, "CE_nVpjn", 8, 11, usl);
    jedna(CB_Vptk, QStringLiteral("Poza terytorium kraju"), CE_nVptk, "CE_nVptk", 9, 12, GB_ptk);
    jedna(CB_VnoV, QStringLiteral("Nie podlega VAT"), CE_nVnoV, "CE_nVnoV", 10, 13);
    jedna(CB_Vmarza, QStringLiteral("VAT Marża"), CE_Vmarza, "CE_Vmarza", 15, 18);
    CB_MPP = new QCheckBox(QStringLiteral("mechanizm podzielonej płatności (MPP)"), this);
    CB_MPP->setObjectName(QStringLiteral("CB_MPP"));
    g->addWidget(CB_MPP, w, 0, 1, 3);
    CB_FP = new QCheckBox(QStringLiteral("faktura do paragonu (FP)"), this);
    CB_FP->setObjectName(QStringLiteral("CB_FP"));
    g->addWidget(CB_FP, w, 3, 1, 2);
    // The box and the MPP marker in SprzAttr change together here, also when the row loader ticks
    // the box. Code that sets the box from SprzAttr has to block this signal.
    connect(CB_MPP, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            SprzAttr.dodaj(jpk::TProcedureID::MPP);
        else
            SprzAttr.usun(jpk::TProcedureID::MPP);
        pogrub(CB_MPP);
        pokaz_znaczniki_jpk();
    });
    connect(CB_FP, &QCheckBox::toggled, this, [this](bool on) {
        SprzAttr = poFP(SprzAttr, on);
        pogrub(CB_FP);
        pokaz_znaczniki_jpk();
    });

    CB_dsprz = new QCheckBox(QStringLiteral("D.sprzed."), this);
    CB_dsprz->setObjectName(QStringLiteral("CB_dsprz"));
    DE_sprz = new PoleDaty(this);
    DE_sprz->setObjectName(QStringLiteral("DE_sprz"));
    DE_sprz->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    CB_dwyst = new QCheckBox(QStringLiteral("D.wystaw."), this);
    CB_dwyst->setObjectName(QStringLiteral("CB_dwyst"));
    DE_wyst = new PoleDaty(this);
    DE_wyst->setObjectName(QStringLiteral("DE_wyst"));
    DE_wyst->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    data_dodatkowa(19, CB_dsprz, DE_sprz, QStringLiteral("sprzedaży"));
    data_dodatkowa(20, CB_dwyst, DE_wyst, QStringLiteral("wystawienia"));

    // The correcting register's dates go above the amounts, the reduction
    // of an earlier row below them.
    auto *glowny = qobject_cast<QBoxLayout *>(Panel_kwoty->parentWidget()->layout());
    // Stays hidden unless pokaz_korekte shows it for a register of kind 2. Its two dates enter the
    // document under the same condition on war_rej.
    Panel_kor = new QWidget(this);
    Panel_kor->setObjectName(QStringLiteral("Panel_kor"));
    auto *lk = new QHBoxLayout(Panel_kor);
    lk->setContentsMargins(0, 0, 0, 0);
    auto *kor = new QLabel(QStringLiteral("Rej. korygujący"), Panel_kor);
    QFont fk = kor->font();
    fk.setBold(true);
    kor->setFont(fk);
    Label_zd_zdnia = new QLabel(QStringLiteral("z dnia"), Panel_kor);
    Label_zd_zdnia->setObjectName(QStringLiteral("Label_zd_zdnia"));
    DE_zd_zdnia = new PoleDaty(Panel_kor);
    DE_zd_zdnia->setObjectName(QStringLiteral("DE_zd_zdnia"));
    DE_zd_zdnia->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Label_zd_term = new QLabel(QStringLiteral("Termin do"), Panel_kor);
    Label_zd_term->setObjectName(QStringLiteral("Label_zd_term"));
    DE_zd_term = new PoleDaty(Panel_kor);
    DE_zd_term->setObjectName(QStringLiteral("DE_zd_term"));
    DE_zd_term->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    lk->addWidget(kor);
    lk->addSpacing(12);
    lk->addWidget(Label_zd_zdnia);
    lk->addWidget(DE_zd_zdnia);
    lk->addSpacing(12);
    lk->addWidget(Label_zd_term);
    lk->addWidget(DE_zd_term);
    lk->addStretch();
    Panel_kor->hide();
    // Inserting at the index of Panel_kwoty pushes the amounts down by one, which puts this panel
    // directly above them.
    glowny->insertWidget(glowny->indexOf(Panel_kwoty), Panel_kor);
    // Right after the VAT date, as the due date follows it elsewhere.
    setTabOrder(DE_vat, DE_zd_zdnia);
    // Continues the chain begun by the call before it, so the order of the two matters: VAT date,
    // then DE_zd_zdnia, then DE_zd_term.
    setTabOrder(DE_zd_zdnia, DE_zd_term);

    GB_RFD = new QGroupBox(QStringLiteral(" Jednocześnie skoryguj zapis: "), this);
    GB_RFD->setObjectName(QStringLiteral("GB_RFD"));
    auto *lr = new QGridLayout(GB_RFD);
    Label_nr_rfd = new QLabel(GB_RFD);
    Label_nr_rfd->setObjectName(QStringLiteral("Label_nr_rfd"));
    Label_data_rfd = new QLabel(GB_RFD);
    Label_data_rfd->setObjectName(QStringLiteral("Label_data_rfd"));
    Label_br_rfd = new QLabel(GB_RFD);
    Label_br_rfd->setObjectName(QStringLiteral("Label_br_rfd"));
    CB_rfd = new QCheckBox(QStringLiteral("Skorygować"), GB_RFD);
    CB_rfd->setObjectName(QStringLiteral("CB_rfd"));
    Panel_rfd = new QWidget(GB_RFD);
    Panel_rfd->setObjectName(QStringLiteral("Panel_rfd"));
    auto *lp = new QHBoxLayout(Panel_rfd);
    lp->setContentsMargins(4, 4, 4, 4);
    Label_uwaga_rfd = new QLabel(Panel_rfd);
    Label_uwaga_rfd->setObjectName(QStringLiteral("Label_uwaga_rfd"));
    Label_uwaga_rfd->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold"));
    lp->addWidget(Label_uwaga_rfd);
    Panel_rfd->hide();
    lr->addWidget(new QLabel(QStringLiteral("Nr dok.:"), GB_RFD), 0, 0);
    lr->addWidget(Label_nr_rfd, 0, 1);
    lr->addWidget(new QLabel(QStringLiteral("Data:"), GB_RFD), 0, 2);
    lr->addWidget(Label_data_rfd, 0, 3);
    lr->addWidget(new QLabel(QStringLiteral("Brutto:"), GB_RFD), 0, 4);
    lr->addWidget(Label_br_rfd, 0, 5);
    lr->addWidget(CB_rfd, 0, 6);
    lr->addWidget(Panel_rfd, 1, 0, 1, 8);
    lr->setColumnStretch(7, 1);
    GB_RFD->hide();
    // The index is looked up again because the insertion of Panel_kor has moved Panel_kwoty;
    // adding 1 places the box directly below the amounts.
    glowny->insertWidget(glowny->indexOf(Panel_kwoty) + 1, GB_RFD);
    // The warning follows the tick, so it also disappears when sprawdz_korekte_rfd unticks the box
    // by itself.
    connect(CB_rfd, &QCheckBox::toggled, Panel_rfd, &QWidget::setVisible);
    // A converted entry cannot reduce a row of złoty amounts.
    connect(CB_waluta, &QCheckBox::toggled, this, [this] { sprawdz_korekte_rfd(); });

    // These numbers are places in the mask that a row keeps in `aktywnosc`. Renumbering one would
    // apply the masks of rows already stored to the wrong boxes.
    pole_maski(1, CB_termin, {DE_termin});
    pole_maski(2, CB_zapl, {DE_zapl});
    pole_maski(3, CB_uwagi_PIT, {Edit_uwagi_pit});
    pole_maski(14, CB_pusta, {CE_pusta});
    pole_maski(15, CB_rd, {Edit_rd});
    pole_maski(16, CB_uwagi, {Edit_uwagi});
    pole_maski(17, CB_uwagi_VAT, {Edit_uwagi_vat});
}

// The base part runs first, as the rates in sv and the register data are used right after it.
// Variant 'K' skips the whole register part and goes straight to the marker boxes at the end; '4'
// is an edit, and '3' is a new register row.
void TForm_QX_sprzedaz::FormShow()
{
    TForm_QX_wpis::FormShow();
    for (int i = 0; i < 3; ++i)
        CB_V[i]->setText(QStringLiteral("VAT ") + tekstStawki(sv[size_t(i)]));
    if (wariant != 'K') {
        ustaw_tryb_rejestru(*this, rejestr, nullptr);
        Label_tytul->setText(rejestr.id_pozvat < 1 ? QStringLiteral("Nowy zapis") : QStringLiteral("Edycja zapisu"));
        setWindowTitle(QStringLiteral("Rejestr sprzedaży VAT"));
        // Both dates start from the register's default date, so they hold something sensible when
        // the loaded row has none of its own.
        DE_zd_zdnia->setDate(rejestr.data_def.toQDate());
        DE_zd_term->setDate(rejestr.data_def.toQDate());
        QString maska;
        const bool wzor = wariant != '4' && rejestr.war_rej == 2 && rejestr.korekta_do_id != 0;
        // Picks the row to load: the edited one, the one being corrected, or none. A new row in
        // register 2 with korekta_do_id 57 loads row 57 as a template, while the same form without
        // korekta_do_id gets 0 and starts from dm().rfd.
        const int wczytany = wariant == '4' ? rejestr.id_pozvat : wzor ? rejestr.korekta_do_id : 0;
        // Tested against 0 and not "above 0", because a negative id is valid here: the loader
        // takes it as a request for negated amounts.
        if (wczytany != 0) {
            wczytaj_pozycje_rejestru(wczytany, maska);
        } else {
            // The last book-only sale marked for the register, once.
            Tdm &d = dm();
            Edit_dowod->setText(d.rfd.nr_dok);
            CE_n[0]->setText(tekstKwoty(d.rfd.kwota));
            if (!d.rfd.kwota.isZero())
                CB_V[0]->setChecked(true);
            d.rfd = r_rfd();
        }
        if (!maska.isEmpty()) {
            // Applying a mask clears what its boxes switch off: the row is
            // loaded again into the boxes it leaves on. A correction starts
            // with the boxes of the row it corrects.
            ustaw_pola_wg_maski(maska);
            wczytaj_pozycje_rejestru(wczytany, maska);
        }
        // Has to come after the loading, which may have put the corrected row's own dates into the
        // same fields. Without a due date in that row, DE_zd_term keeps what it had.
        if (wzor) {
            // The correction is dated by the register, its term by the
            // corrected document's due date.
            DE_zd_zdnia->setDate(rejestr.data_def.toQDate());
            if (!m_wczytane.termin.isEmpty())
                DE_zd_term->setDate(m_wczytane.termin.toQDate());
            DE_vat->setDate(rejestr.data_def.toQDate());
        }
        if (rejestr.war_rej == 2) {
            CB_oczekuj->setChecked(false);
            CB_oczekuj->hide();
            pokaz_korekte();
        } else if (rejestr.war_rej == 4) {
            CB_oczekuj->setChecked(true);
        }
        // Must follow pokaz_korekte, which hides the due date and payment boxes:
        // zaznacz_wg_wiersza skips hidden boxes, so a correction does not get them ticked.
        if (wariant == '4')
            zaznacz_wg_wiersza();
        // Recounts from the VAT field on purpose. That path takes net and VAT without the rate, so
        // a VAT amount stored in the row is kept and not replaced by one worked out from the net.
        for (int i = 0; i < 3; ++i)
            przelicz_kwoty(CE_v[size_t(i)]);
        if (wariant == '3' && id_rfd > 0)
            przygotuj_rfd();
        // Refreshes the totals without touching a group. It comes after przygotuj_rfd so that the
        // limits of the reduced row are checked against the amounts already in the form.
        przelicz_kwoty(nullptr);
        if (wariant == '4') {
            if (rejestr.war_rej == 4)
                Edit_dowod->setFocus();
            else
                DE_vat->setFocus();
        }
        // The stored markers replace what loading the row left in SprzAttr. When none are found,
        // gtuattr and SprzAttr stay as they are.
        if (wariant == '4' && dm().FBCONNf) {
            try {
                if (const auto z = jpk::czytaj_znaczniki_rej(*dm().FBCONNf, rejestr.id_pozvat)) {
                    gtuattr = z->gtu;
                    SprzAttr = z->procedury;
                }
            } catch (const std::exception &e) {
                // Posted without them the row would lose its markers.
                Button_OK->setEnabled(false);
                pokazBlad(Edit_dowod, QStringLiteral("Błąd odczytu znaczników JPK"), e);
            }
        } else if (wariant == '3' && rejestr.war_rej == 2) {
            // A new correction does not inherit the markers of the row it corrects: the set is
            // emptied and starts with KOR alone.
            SprzAttr = jpk::TProcedureSet();
            SprzAttr.dodaj(jpk::TProcedureID::KOR);
        }
    }
    // The split payment box belongs to the months it was in force.
    const int ym = okres.rok * 100 + okres.mc;
    CB_MPP->setVisible(ym >= 201911 && ym <= 202112);
    CB_FP->setVisible(ym >= 202010);
    // The box decides over the marker set, which may just have been read or emptied above; outside
    // those months the marker is removed. isVisibleTo is used because the window itself may not be
    // on screen yet, and isVisible would then be false.
    if (CB_MPP->isVisibleTo(this) && CB_MPP->isChecked())
        SprzAttr.dodaj(jpk::TProcedureID::MPP);
    else
        SprzAttr.usun(jpk::TProcedureID::MPP);
    {
        // FP goes the other way, from the markers to the box. The blocker keeps the toggled
        // handler from changing SprzAttr again, which is why the bold font and the labels are
        // refreshed by hand below.
        const QSignalBlocker b(CB_FP);
        CB_FP->setChecked(SprzAttr.zawiera(jpk::TProcedureID::FP));
    }
    pogrub(CB_FP);
    pokaz_znaczniki_jpk();
}

void TForm_QX_sprzedaz::pogrub(QCheckBox *cb)
{
    QFont f = cb->font();
    f.setBold(cb->isChecked());
    cb->setFont(f);
}

void TForm_QX_sprzedaz::edytuj_znaczniki()
{
    // The dialog gets both marker sets to edit. With any result other than 13 the boxes are left
    // alone.
    if (jpk::editSprzedazDokJPKAttr(this, gtuattr, SprzAttr, false, false) != 13)
        return;
    // The boxes show what the dialog chose, the hidden MPP box included.
    const QSignalBlocker b1(CB_MPP), b2(CB_FP);
    CB_MPP->setChecked(SprzAttr.zawiera(jpk::TProcedureID::MPP));
    CB_FP->setChecked(SprzAttr.zawiera(jpk::TProcedureID::FP));
    pogrub(CB_MPP);
    pogrub(CB_FP);
}

void TForm_QX_sprzedaz::pokaz_znaczniki_jpk()
{
    // The labels belong to the GTU button: they show while it is available and there is text of at
    // least three characters. The tooltips carry the full descriptions.
    const bool przycisk = Panel_gtu->isVisibleTo(this) && Button_GTU->isEnabled();
    Label_GTU->setText(etykietaZnacznikow(jpk::gtuSetToText(gtuattr)));
    Label_GTU->setToolTip(jpk::gtuSetToDescription(gtuattr));
    Label_GTU->setVisible(przycisk && Label_GTU->text().size() >= 3);
    Label_sprz->setText(etykietaZnacznikow(jpk::procedureSetToText(SprzAttr)));
    Label_sprz->setToolTip(jpk::procedureSetToDescription(SprzAttr));
    Label_sprz->setVisible(przycisk && Label_sprz->text().size() >= 3);
}

// Responds to the RO and TP fields; any other field leaves both the markers and the labels as they
// were.
void TForm_QX_sprzedaz::zmiana_znacznika(QLineEdit *e)
{
    if (e == G_RO)
        SprzAttr = zEdytuZnacznika(SprzAttr, jpk::TProcedureID::RO, e->text());
    else if (e == G_TP)
        SprzAttr = zEdytuZnacznika(SprzAttr, jpk::TProcedureID::TP, e->text());
    else
        return;
    pokaz_znaczniki_jpk();
}

std::vector<printing::rpozycja> TForm_QX_sprzedaz::suma_wg_kursu() const
{
    return sumaWgKursu(dokument());
}

GrupaStawki TForm_QX_sprzedaz::grupa(int i) const
{
    return {CE_n[i]->kwota(), CE_v[i]->kwota(), CE_b[i]->kwota()};
}

// `e` is the field just changed, or null to refresh the totals alone. Tags 1 to 3 mark the rate
// rows, and the letter after the underscore in the object name tells which amount leads. With tag
// 2 and "_v" in the name, group 1 keeps its net and takes the new VAT; a field with tag 4, such as
// VAT 0%, goes straight to the totals.
void TForm_QX_sprzedaz::przelicz_kwoty(QLineEdit *e)
{
    if (e) {
        const int tag = e->property("tag").toInt();
        const QString n = e->objectName().toLower();
        if (tag >= 1 && tag <= 3 && n != QLatin1String("ce_pjn_usl")) {
            const int i = tag - 1;
            const Money r = sv[size_t(i)];
            GrupaStawki g = grupa(i);
            if (n.contains(QLatin1String("_n")))
                g = poNetto(g.netto, r);
            else if (n.contains(QLatin1String("_v")))
                g = poVat(g.netto, g.vat);
            else if (n.contains(QLatin1String("_b")))
                g = poBrutto(grupa(i), g.brutto, r);
            CE_n[i]->setText(tekstKwoty(g.netto));
            CE_v[i]->setText(tekstKwoty(g.vat));
            CE_b[i]->setText(tekstKwoty(g.brutto));
        }
    }
    pokaz_sumy();
}

// The order matters: the question boxes are enabled and the services amount is limited before
// dokument is read, as dokument counts an answer only in an enabled box and takes the services
// amount as it stands.
void TForm_QX_sprzedaz::pokaz_sumy()
{
    for (int i = 0; i < 3; ++i) {
        const QString u = uwagaGrupy(grupa(i), sv[size_t(i)]);
        Label_uwaga[i]->setToolTip(u);
        Label_uwaga[i]->setVisible(!u.isEmpty());
    }
    GB_V0->setEnabled(CE_nV0->kwota().abs() > kProgSprz);
    GB_ptk->setEnabled(CE_nVptk->kwota().abs() > kProgSprz);
    GB_3str->setEnabled(CE_nVwUE->kwota().abs() > kProgSprz);
    const Money pjn = CE_nVpjn->kwota();
    if (pjn.isZero()) {
        CE_pjn_usl->setText(tekstKwoty(Money()));
        CE_pjn_usl->setEnabled(false);
    } else {
        CE_pjn_usl->setEnabled(true);
        // The services part lies between 0 and the reverse-charge amount.
        const Money u = CE_pjn_usl->kwota();
        // The range follows the sign of the reverse-charge amount. For 100.00 it is 0 to 100.00,
        // so 150.00 becomes 100.00; for a correction of -100.00 it is -100.00 to 0, so -150.00
        // becomes -100.00 and 20.00 becomes 0.
        const Money lo = pjn > Money() ? Money() : pjn, hi = pjn > Money() ? pjn : Money();
        if (u < lo || u > hi)
            CE_pjn_usl->setText(tekstKwoty(u < lo ? lo : hi));
    }
    const Sprzedaz s = dokument();
    Label_Snetto->setText(tekstSumy(sumaNetto(s)));
    Label_Svat->setText(tekstSumy(sumaVat(s)));
    Label_Sbrutto->setText(tekstSumy(sumaBrutto(s)));
    pokaz_panele_sum();
    if (war_rej == 2 && okres.rok >= 2022) {
        // A correction raising the VAT is due by its term, one lowering it
        // counts from its payment.
        const bool wzrost = sumaVat(s) > Money();
        QFont f = Label_zd_term->font();
        f.setBold(wzrost);
        Label_zd_term->setFont(f);
        f.setBold(!wzrost);
        Label_zd_zdnia->setFont(f);
    }
    sprawdz_korekte_rfd();
}

// Swaps the ordinary due date and payment fields for the correcting register's two dates. The
// label text is set before the widths are measured, since it depends on the year.
void TForm_QX_sprzedaz::pokaz_korekte()
{
    for (QWidget *w : std::initializer_list<QWidget *>{CB_termin, DE_termin, CB_zapl, DE_zapl})
        w->hide();
    Label_zd_zdnia->setText(okres.rok >= 2022 ? QStringLiteral("Data zapł.") : QStringLiteral("z dnia"));
    // Room for either of the two in bold.
    QFont f = Label_zd_zdnia->font();
    f.setBold(true);
    const QFontMetrics m(f);
    // pokaz_sumy moves the bold font from one label to the other as the VAT sum changes sign; the
    // reserved width keeps the fields beside them from shifting.
    for (QLabel *l : {Label_zd_zdnia, Label_zd_term})
        l->setMinimumWidth(m.horizontalAdvance(l->text()) + 4);
    Panel_kor->show();
}

void TForm_QX_sprzedaz::zaznacz_wg_wiersza()
{
    // What the row holds shows in ticked boxes whatever mask it was posted
    // with: a box left unticked would drop its value on posting, and a sale
    // date apart from the VAT date would follow a change of the VAT date.
    if (!m_wczytane.termin.isEmpty() && CB_termin->isVisibleTo(this))
        CB_termin->setChecked(true);
    if (!m_wczytane.zaplata.isEmpty() && CB_zapl->isVisibleTo(this))
        CB_zapl->setChecked(true);
    if (!Edit_uwagi->text().trimmed().isEmpty())
        CB_uwagi->setChecked(true);
    if (!Edit_uwagi_vat->text().trimmed().isEmpty())
        CB_uwagi_VAT->setChecked(true);
    // A date equal to the VAT date needs no tick, as following the VAT date gives the same result.
    for (const auto &[cb, de] : {std::pair{CB_dsprz, DE_sprz}, std::pair{CB_dwyst, DE_wyst}})
        if (de->isVisibleTo(this) && de->date() != DE_vat->date())
            cb->setChecked(true);
}

// Reads the earlier row that this sale may reduce and keeps its amounts in m_rfd as upper limits.
// If the row is missing or its gross is not above zero, m_rfd stays unset and the box hidden, so
// no reduction is offered.
void TForm_QX_sprzedaz::przygotuj_rfd()
{
    const db::QueryResult r = wiersz_rejestru(id_rfd);
    const Money br = kwota_pola(r, "wart_br");
    if (r.empty() || br <= Money())
        return;
    Redukcja red;
    red.id = id_rfd;
    const char *const netto[] = {"netto_a", "netto_b", "netto_c"};
    const char *const vat[] = {"vat_a", "vat_b", "vat_c"};
    for (size_t i = 0; i < 3; ++i) {
        red.netto[i] = kwota_pola(r, netto[i]);
        red.vat[i] = kwota_pola(r, vat[i]);
    }
    red.v0 = kwota_pola(r, "netto_V0");
    red.zw = kwota_pola(r, "netto_Vzw");
    red.exp = kwota_pola(r, "netto_Vexp");
    red.wue = kwota_pola(r, "netto_VwUE");
    red.pjn = kwota_pola(r, "netto_Vpjn");
    red.ptk = kwota_pola(r, "netto_Vptk");
    red.marza = kwota_pola(r, "sp_vat_marza");
    red.br = br;
    m_rfd = red;
    const QString nr = tekst_pola(r, "dowod");
    Label_nr_rfd->setText(nr);
    Label_uwaga_rfd->setText(QStringLiteral("UWAGA: wprowadzany zapis spowoduje \n"
                                            "pomniejszenie zaksięgowanego uprzednio\n"
                                            "dokumentu nr {nr_dok}.\n"
                                            "Podsumowanie rejestru nie ulegnie zmianie.")
                                 .replace(QStringLiteral("{nr_dok}"), nr));
    const TDate data = data_pola(r, "data_rej");
    Label_data_rfd->setText(data.isEmpty() ? QString() : data.toQDate().toString(QStringLiteral("dd.MM.yyyy")));
    Label_br_rfd->setText(Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), br));
    GB_RFD->show();
}

void TForm_QX_sprzedaz::sprawdz_korekte_rfd()
{
    if (!m_rfd || !GB_RFD->isVisibleTo(this))
        return;
    const Redukcja &r = *m_rfd;
    const std::pair<kwoty::PoleKwoty *, Money> pary[] = {
        {CE_n[0], r.netto[0]}, {CE_n[1], r.netto[1]}, {CE_n[2], r.netto[2]},
        {CE_v[0], r.vat[0]},   {CE_v[1], r.vat[1]},   {CE_v[2], r.vat[2]},
        {CE_nV0, r.v0},        {CE_nVzw, r.zw},       {CE_nVexp, r.exp},
        {CE_nVwUE, r.wue},     {CE_nVpjn, r.pjn},     {CE_nVptk, r.ptk},
        {CE_Vmarza, r.marza},
    };
    bool mozna = !CB_waluta->isChecked();
    for (const auto &[e, stara] : pary)
        mozna = mozna && e->kwota() <= stara;
    // Unticks before disabling, so that dokument cannot pick up a reduction that is no longer
    // possible. When the amounts fit again the box is enabled but stays unticked, and the user has
    // to choose it anew.
    if (!mozna)
        CB_rfd->setChecked(false);
    CB_rfd->setEnabled(mozna);
}

// Tests the absolute value, so a correction with a negative net sum counts as an entry too.
bool TForm_QX_sprzedaz::jcosn() const
{
    return sumaNetto(dokument()).abs() > kProgSprz;
}

bool TForm_QX_sprzedaz::jcosv() const
{
    const Sprzedaz s = dokument();
    return sumaVat(s).abs() > kProgSprz || sumaBrutto(s).abs() > kProgSprz;
}

// Takes a snapshot of the form without changing it. It is rebuilt on each call, so callers needing
// several sums keep one copy, as pokaz_sumy does.
Sprzedaz TForm_QX_sprzedaz::dokument() const
{
    Sprzedaz s;
    naglowek_dokumentu(s, rejestr);
    s.data_sprz = TDate::fromQDate(DE_sprz->date());
    s.data_wyst = TDate::fromQDate(DE_wyst->date());
    s.znaczniki = znacznikiSprzedazy(gtuattr, SprzAttr);
    for (int i = 0; i < 3; ++i) {
        s.stawki[size_t(i)] = sv[size_t(i)];
        s.grupy[size_t(i)] = grupa(i);
    }
    s.v0 = CE_nV0->kwota();
    s.zw = CE_nVzw->kwota();
    s.exp = CE_nVexp->kwota();
    s.wue = CE_nVwUE->kwota();
    s.pjn = CE_nVpjn->kwota();
    s.pjn_usl = CE_pjn_usl->kwota();
    s.ptk = CE_nVptk->kwota();
    s.noV = CE_nVnoV->kwota();
    s.marza = CE_Vmarza->kwota();
    s.pusta = CE_pusta->kwota();
    // The button alone is not enough: "Tak" may still be selected after the amount was cleared,
    // and the disabled group then keeps the old answer out of the document.
    s.art129 = GB_V0->isEnabled() && RB_V0_tak->isChecked();
    s.art100 = GB_ptk->isEnabled() && RB_ptk_tak->isChecked();
    s.tr3str = GB_3str->isEnabled() && RB_3s_tak->isChecked();
    s.mpp = CB_MPP->isChecked();
    s.waluta = waluta();
    s.maska = maska_pol();
    if (war_rej == 2) {
        s.zd_zdnia = TDate::fromQDate(DE_zd_zdnia->date());
        s.zd_term = TDate::fromQDate(DE_zd_term->date());
    }
    // All three conditions are needed: m_rfd holds the limits as soon as the row is read, but the
    // reduction is the user's choice and enters the document only with the tick.
    if (m_rfd && GB_RFD->isVisibleTo(this) && CB_rfd->isChecked())
        s.redukcja = m_rfd;
    return s;
}

// m_wczytane passes on the links read with the row. The last argument is the same !zas_og test
// that decides in wczytaj_pozycje_rejestru where the link comes from.
Zlecenie TForm_QX_sprzedaz::zlecenie_formy() const
{
    return zlecenie_z_powiazanym(dokument(), wariant, m_wczytane, !dm().firma.zas_og);
}

// Fills the form from a register row and returns its mask through `maska`; when there is no such
// row, the form and the mask are left unchanged. FormShow may call it twice, so it has to set the
// fields afresh and add nothing to what they hold.
void TForm_QX_sprzedaz::wczytaj_pozycje_rejestru(int id, QString &maska)
{
    const db::QueryResult r = wiersz_rejestru(id);
    if (r.empty())
        return;
    // A re-included row comes in with its amounts negated.
    const int64_t s = id < 1 ? -1 : 1;
    const QString uwagi = wczytaj_naglowek_wiersza(*this, r, s < 0);
    const char *const netto[] = {"netto_a", "netto_b", "netto_c"};
    const char *const vat[] = {"vat_a", "vat_b", "vat_c"};
    for (size_t i = 0; i < 3; ++i) {
        CE_n[i]->setText(tekstKwoty(kwota_pola(r, netto[i]) * s));
        CE_v[i]->setText(tekstKwoty(kwota_pola(r, vat[i]) * s));
        // The gross is the sum of the stored net and VAT. With the sign reversed, 100.00 and 23.00
        // come in as -100.00, -23.00 and -123.00.
        CE_b[i]->setText(tekstKwoty((kwota_pola(r, netto[i]) + kwota_pola(r, vat[i])) * s));
    }
    const std::pair<QLineEdit *, const char *> jedne[] = {
        {CE_nV0, "netto_V0"},   {CE_nVzw, "netto_Vzw"},   {CE_nVexp, "netto_Vexp"},   {CE_nVwUE, "netto_VwUE"},
        {CE_nVpjn, "netto_Vpjn"}, {CE_pjn_usl, "netto_Vpjn8"}, {CE_nVptk, "netto_Vptk"}, {CE_nVnoV, "netto_VnoV"},
        {CE_Vmarza, "sp_vat_marza"},
    };
    for (const auto &[e, pole] : jedne)
        e->setText(tekstKwoty(kwota_pola(r, pole) * s));
    RB_V0_tak->setChecked(tekst_pola(r, "art129").startsWith(u'T'));
    RB_3s_tak->setChecked(tekst_pola(r, "tr3str").startsWith(u'T'));
    RB_ptk_tak->setChecked(tekst_pola(r, "art100").startsWith(u'T'));
    wczytaj_terminy_wiersza(*this, r);
    // An empty date in the row leaves the field as FormShow preset it; the sale and issue dates
    // below are treated the same way.
    const TDate zd_zdnia = data_pola(r, "zd_zdnia"), zd_term = data_pola(r, "zd_term");
    if (!zd_zdnia.isEmpty())
        DE_zd_zdnia->setDate(zd_zdnia.toQDate());
    if (!zd_term.isEmpty())
        DE_zd_term->setDate(zd_term.toQDate());
    const TDate sprz = data_pola(r, "data_sprz"), wyst = data_pola(r, "data_wyst");
    if (!sprz.isEmpty())
        DE_sprz->setDate(sprz.toQDate());
    if (!wyst.isEmpty())
        DE_wyst->setDate(wyst.toQDate());
    // Setting the box also runs its handler when the state changes, so SprzAttr is touched here.
    // FormShow settles the markers afterwards.
    CB_MPP->setChecked(tekst_pola(r, "j_mpp").toInt() > 0);
    maska = tekst_pola(r, "aktywnosc");
    // Must precede the lump-sum case below, which overwrites id_wkpr in this result; a NULL link
    // becomes 0 there.
    m_wczytane = powiazane_z_wiersza(r);
    // A lump-sum firm's sale is linked to its lump-sum row instead.
    if (!dm().firma.zas_og && r.findColumn("id_wrycz")) {
        const db::Value &w = r.at(0, "id_wrycz");
        m_wczytane.id_wkpr = w.isNull() ? 0 : w.toInt();
    }
}

TForm_QX_sprzedaz *pokaz_sprzedaz(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day)
{
    auto *f = new TForm_QX_sprzedaz(owner);
    f->pokaz_w_ksiedze(wroc_do, ksiega, min_day);
    return f;
}

// id_rfd and war_rej are set before pokaz_z_rejestru, so they are in place when FormShow and the
// first totals read them. For an edited row id_rfd is forced to 0, whatever the caller passed.
TForm_QX_sprzedaz *pokaz_sprzedaz_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                             const rpaczka_dat &daty, int korekta_do_id, int id_rfd)
{
    auto *f = new TForm_QX_sprzedaz(owner);
    // Only a new row may reduce another.
    f->id_rfd = id_pozvat < 1 ? id_rfd : 0;
    f->war_rej = war_rej;
    return pokaz_z_rejestru(f, wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
}

} // namespace vimo::ksiega
