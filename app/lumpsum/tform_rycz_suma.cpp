/*
 * Shows the lump-sum revenue of a period by rate, the chosen partner's share of it and the tax
 * due, and saves, previews or prints the result. FormShow sets the window up for the period and
 * passes control to CB_podatnikChange, which picks the partner, decides whether tax can be counted
 * and loads the stored payments. From there wylicz turns the edits and the shared state into m_w,
 * the result that the labels, the save and the printouts all use. m_ent_val holds the insurance
 * amount last counted, so saving, printing and leaving an edit recalculate only after a change.
 */
#include "tform_rycz_suma.h"

#include <bledy_bazy.h>
#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <przelew_us.h>
#include <report.h>
#include <surface.h>
#include <tdm.h>
#include <tform_druk.h>
#include <tform_empty.h>
#include <tform_mce.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QVBoxLayout>

using vimo::kwoty::PoleKwoty;
using vimo::dialogi::VDialog;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokazBladLog;

namespace vimo::ryczalt {

namespace {

// The insurance paid: to the grosz; shown as the amounts beside it,
// "1 234,56".
PoleKwoty *poleUbezpieczenia(QWidget *rodzic)
{
    return new PoleKwoty(rodzic, kwoty::ZakresKwoty::od_do(-999999999, 999999999, 2));
}

QLabel *etykieta(const QString &t, QWidget *rodzic, bool wPrawo = false)
{
    auto *l = new QLabel(t, rodzic);
    if (wPrawo)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// FormShow puts one of these two texts in Label_metoda, and daneWydruku reads it back from the
// label, so a change here also changes the printout.
const QString kMetodaNarast = QStringLiteral("Metoda wyliczenia: Narastająco od początku roku");
const QString kMetodaOkres = QStringLiteral("Metoda wyliczenia: Za podany okres (nienarastająco)");

} // namespace

// Builds the controls without data: captions that depend on the period, the rates or the partner
// stay empty until FormShow and CB_podatnikChange fill them.
TForm_rycz_suma::TForm_rycz_suma(QWidget *owner) : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_rycz_suma"));
    setWindowTitle(QStringLiteral("Ryczałt podsumowanie"));
    auto *v = new QVBoxLayout(this);
    Label_tytul = etykieta(QString(), this);
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    Label_metoda = etykieta(QString(), this);
    Label_wariant = etykieta(QStringLiteral("UWAGA: wybrana metoda niezgodna z ustawieniem (Podatki/Ryczałt/Wariant)"), this);
    Label_nie_cala = etykieta(QStringLiteral("UWAGA: podsumowanie obejmuje tylko część przychodów firmy"), this);
    Label_uwaga = etykieta(QStringLiteral("UWAGA: są przychody w stawkach niedozwolonych"), this);
    Label_wspolnicy = etykieta(QStringLiteral("UWAGA: brak wspólników (podatników) w danych firmy"), this);
    Label_udzialy = etykieta(QStringLiteral("UWAGA: udziały wspólników nie sumują się do 100%"), this);
    Label_okres = etykieta(QString(), this);
    // The warnings start hidden because their conditions are not known yet. Label_okres gets the
    // same style here but is left out of the next loop, as it is placed below the grid.
    for (QLabel *l : {Label_wariant, Label_nie_cala, Label_uwaga, Label_wspolnicy, Label_udzialy, Label_okres}) {
        l->setStyleSheet(QStringLiteral("color: #c00000;"));
        l->hide();
    }
    v->addWidget(Label_tytul);
    v->addWidget(Label_metoda);
    for (QLabel *l : {Label_wariant, Label_nie_cala, Label_uwaga, Label_wspolnicy, Label_udzialy})
        v->addWidget(l);

    auto *siatka = new QGridLayout;
    // amounts of neighbouring rates right-aligned side by side: a gap keeps
    // "800,00" and "4 500,00" apart
    siatka->setHorizontalSpacing(16);
    v->addLayout(siatka);
    siatka->addWidget(etykieta(QStringLiteral("Stawka"), this), 0, 0);
    for (int i = 0; i < 7; ++i) {
        Label_st[size_t(i)] = etykieta(QString(), this, true);
        siatka->addWidget(Label_st[size_t(i)], 0, i + 1);
    }
    siatka->addWidget(etykieta(QStringLiteral("RAZEM"), this, true), 0, 8);
    Label_sti = etykieta(QStringLiteral("Inne"), this, true);
    siatka->addWidget(Label_sti, 0, 9);
    // Adds one grid row: the caption in column 0, the seven rates in columns 1 to 7 and the total
    // in column 8. Column 9 is for revenue outside the seven rates and is filled separately. The
    // array and the total pointer are filled by reference, so the labels can be reached later.
    auto wiersz = [&](int r, const QString &t, std::array<QLabel *, 7> &tab, QLabel **razem) {
        siatka->addWidget(etykieta(t, this), r, 0);
        for (int i = 0; i < 7; ++i) {
            tab[size_t(i)] = etykieta(QString(), this, true);
            siatka->addWidget(tab[size_t(i)], r, i + 1);
        }
        // Rows without a total pass nullptr and leave column 8 empty.
        if (razem) {
            *razem = etykieta(QString(), this, true);
            siatka->addWidget(*razem, r, 8);
        }
    };
    wiersz(1, QStringLiteral("Przychód firmy"), Label_s, &Label_s_r);
    Label_pi = etykieta(QString(), this, true);
    siatka->addWidget(Label_pi, 1, 9);

    Panel_podatnik = new QFrame(this);
    auto *pp = new QHBoxLayout(Panel_podatnik);
    pp->setContentsMargins(0, 0, 0, 0);
    pp->addWidget(etykieta(QStringLiteral("Podatnik:"), Panel_podatnik));
    CB_podatnik = new QComboBox(Panel_podatnik);
    CB_podatnik->setObjectName(QStringLiteral("CB_podatnik"));
    CB_podatnik->setMinimumContentsLength(60);
    pp->addWidget(CB_podatnik, 1);
    siatka->addWidget(Panel_podatnik, 2, 0, 1, 10);
    wiersz(3, QStringLiteral("Przychód podatnika"), Label_p, &Label_p_r);
    Label_ppi = etykieta(QString(), this, true);
    siatka->addWidget(Label_ppi, 3, 9);

    Panel_podatek = new QFrame(this);
    auto *pg = new QGridLayout(Panel_podatek);
    pg->setContentsMargins(0, 0, 0, 0);
    auto edycja = [&](const char *nazwa) {
        auto *e = poleUbezpieczenia(Panel_podatek);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setMaximumWidth(120);
        return e;
    };
    auto podglad = [&](const char *nazwa, KolumnaUbezp k) {
        QPushButton *b = przycisk(QStringLiteral("Podgląd"), Panel_podatek);
        b->setObjectName(QString::fromLatin1(nazwa));
        // Without focus of its own the button leaves the cursor in the insurance edit when
        // clicked, so Button_ZUSClick can still find that edit through focusWidget and count what
        // was just typed.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, k] { Button_ZUSClick(k); });
        return b;
    };
    CE_ZUS = edycja("CE_ZUS");
    CE_zdr = edycja("CE_zdr");
    CE_zdr_pl = edycja("CE_zdr_pl");
    Button_ZUS = podglad("Button_ZUS", KolumnaUbezp::spoleczne);
    Button_zdr = podglad("Button_zdr", KolumnaUbezp::zdrowotne);
    Button_zdr_pl = podglad("Button_zdr_pl", KolumnaUbezp::zdrow_pl);
    // A share past 0 to 100 is refused at its key with its bounds, never
    // held at the bound without a word (a 150 saved as 100 for the year).
    JV_zdrpl_proc = new PoleKwoty(Panel_podatek, kwoty::ZakresKwoty::od_do(0, 100, 0));
    JV_zdrpl_proc->setObjectName(QStringLiteral("JV_zdrpl_proc"));
    JV_zdrpl_proc->ustawOdstepy(false);
    JV_zdrpl_proc->setMaximumWidth(60);
    JV_zdrpl_proc->ustawKwote(Money());
    // textEdited comes only from the user's typing, so the tax follows each keystroke.
    // editingFinished below counts once more on Enter or when the edit loses focus.
    connect(JV_zdrpl_proc, &QLineEdit::textEdited, this, [this] { wylicz(); });
    connect(JV_zdrpl_proc, &QLineEdit::editingFinished, this, [this] { wylicz(); });
    Label_zdr_t = etykieta(QStringLiteral("Ubezp. zdrowotne"), Panel_podatek);
    Label_zdr_pl_t = etykieta(QStringLiteral("Ubezp. zdrowotne (PŁ)"), Panel_podatek);
    Label_proc_t = etykieta(QStringLiteral("% odliczenia"), Panel_podatek);
    pg->addWidget(etykieta(QStringLiteral("Ubezp. społeczne"), Panel_podatek), 0, 0);
    pg->addWidget(CE_ZUS, 0, 1);
    pg->addWidget(Button_ZUS, 0, 2);
    pg->addWidget(Label_zdr_pl_t, 1, 0);
    pg->addWidget(CE_zdr_pl, 1, 1);
    pg->addWidget(Button_zdr_pl, 1, 2);
    pg->addWidget(Label_proc_t, 1, 3);
    pg->addWidget(JV_zdrpl_proc, 1, 4);
    pg->addWidget(Label_zdr_t, 2, 0);
    pg->addWidget(CE_zdr, 2, 1);
    pg->addWidget(Button_zdr, 2, 2);
    pg->setColumnStretch(5, 1);
    siatka->addWidget(Panel_podatek, 4, 0, 1, 10);
    wiersz(5, QStringLiteral("Ubezp. społ."), Label_usp, nullptr);
    wiersz(6, QStringLiteral("Ubezp. zdrow."), Label_zdrpl, nullptr);
    // wiersz keeps no pointer to the caption it creates, so the caption is fetched back from row
    // 6, column 0. It must be hidden and shown with the rest of the health section, and the row
    // number must match the call above.
    Label_zdrpl_t = qobject_cast<QLabel *>(siatka->itemAtPosition(6, 0)->widget());
    wiersz(7, QStringLiteral("Podst. opodatkow."), Label_pop, nullptr);
    wiersz(8, QStringLiteral("Podatek od podst."), Label_pod, &Label_pod_r);
    Label_pdt_t = etykieta(QStringLiteral("Podatek narast. (zaokrągl.)"), this);
    Label_pdt = etykieta(QString(), this, true);
    Label_zaplacono_t = etykieta(QStringLiteral("Zapłacono"), this);
    Label_zaplacono = etykieta(QString(), this, true);
    Label_dozap_t = etykieta(QStringLiteral("Podatek do wpłacenia"), this);
    Label_dozap = etykieta(QString(), this, true);
    siatka->addWidget(Label_pdt_t, 9, 6, 1, 2);
    siatka->addWidget(Label_pdt, 9, 8);
    siatka->addWidget(Label_zaplacono_t, 10, 6, 1, 2);
    siatka->addWidget(Label_zaplacono, 10, 8);
    siatka->addWidget(Label_dozap_t, 11, 6, 1, 2);
    siatka->addWidget(Label_dozap, 11, 8);
    v->addWidget(Label_okres);

    Label_zapisano = etykieta(QStringLiteral("Zapisano"), this);
    Label_zapisano->hide();
    auto *przyciski = new QHBoxLayout;
    Button_OK = przycisk(QStringLiteral("Zapisz [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), this);
    Button_druk->setObjectName(QStringLiteral("Button_druk"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    przyciski->addWidget(Label_zapisano);
    przyciski->addStretch();
    przyciski->addWidget(Button_OK);
    przyciski->addWidget(Button_druk);
    przyciski->addWidget(Button_esc);
    v->addLayout(przyciski);
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_druk, &QPushButton::clicked, this, [this] { Button_drukClick(); });
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(0); });
    // Filling the list before the first showing also changes its index. Until m_pokazana is set
    // such changes are ignored, because FormShow makes the first call itself once the rates and
    // the period are ready.
    connect(CB_podatnik, &QComboBox::currentIndexChanged, this, [this] {
        if (m_pokazana)
            CB_podatnikChange();
    });
}

// findChildren goes down through all levels, so the edits inside Panel_podatek are cut off as well
// as the direct children.
TForm_rycz_suma::~TForm_rycz_suma()
{
    // The controls are deleted only after this part of the screen is gone:
    // the focus change their deletion causes (an edit losing focus finishes
    // its editing) must not reach the screen's handlers any more.
    for (QObject *o : findChildren<QObject *>())
        disconnect(o, nullptr, this, nullptr);
}

// Gives the share as a whole number from 0 to 100, whatever the edit holds: -5 gives 0, 150 gives
// 100, and the integer division drops any fraction. The calculation, the saved setting and the
// printout all take the share from here.
int TForm_rycz_suma::procentZdrowotnej() const
{
    const Money p = JV_zdrpl_proc->kwota();
    if (p.isNegative())
        return 0;
    return p > Money::fromUnits(100) ? 100 : int(p.raw() / Money::kScale);
}

void TForm_rycz_suma::ustawProcentZdrowotnej(int procent)
{
    // Signals are held back while the value is set from code, so the handlers connected to the
    // edit cannot start wylicz halfway through loading a partner.
    const QSignalBlocker b(JV_zdrpl_proc);
    JV_zdrpl_proc->ustawKwote(Money::fromUnits(qBound(0, procent, 100)));
}

void TForm_rycz_suma::pierwszePokazanie()
{
    // The flag is set after FormShow, so a change of the list's index during the setup cannot run
    // CB_podatnikChange a second time.
    FormShow();
    m_pokazana = true;
}

// Sets what depends on the period alone, then hands over to CB_podatnikChange for what depends on
// the partner. s, si, okres and okres_podsumowania have to be filled before this runs, since their
// values are read here.
void TForm_rycz_suma::FormShow()
{
    Tdm &d = Tdm::instance();
    const bool narast = okres_podsumowania.narastajaco;
    Label_metoda->setText(narast ? kMetodaNarast : kMetodaOkres);
    // For a single period there is no list of earlier periods to preview and no amount left to pay
    // is shown. What remains is the rounded tax beside what has been paid so far.
    if (!narast) {
        for (QPushButton *b : {Button_ZUS, Button_zdr, Button_zdr_pl})
            b->hide();
        Label_dozap_t->hide();
        Label_dozap->hide();
        Label_pdt_t->setText(QStringLiteral("Podatek (zaokrągl.)"));
        Label_zaplacono_t->setText(QStringLiteral("Dotychczas zapłacono"));
    }
    // From 2022 the health insurance goes through CE_zdr_pl instead. The old edit is zeroed as
    // well as hidden, because the save and the printout still read it.
    if (okres.rok >= 2022) {
        CE_zdr->setText(QStringLiteral("0,00"));
        CE_zdr->hide();
        Label_zdr_t->hide();
        Button_zdr->hide();
    }
    // The section shows once the period calls for it.
    for (QWidget *w : {static_cast<QWidget *>(Label_zdr_pl_t), static_cast<QWidget *>(CE_zdr_pl),
                       static_cast<QWidget *>(Label_proc_t), static_cast<QWidget *>(JV_zdrpl_proc),
                       static_cast<QWidget *>(Label_zdrpl_t), static_cast<QWidget *>(Button_zdr_pl)})
        w->hide();
    for (QLabel *l : Label_zdrpl)
        l->hide();
    // The warning appears when the method chosen for this summary differs from the one in the
    // settings, whichever of the two is cumulative.
    Label_wariant->setVisible(narast != konf.rycz_narast);
    if (d.FBCONNm && d.FBCONNf)
        m_sr = Tdm::get_stawki_rycz(*d.FBCONNm, *d.FBCONNf, okres.rok);
    // s_r adds up the seven rates only, and si joins it just for display. With 1 000 in the rates
    // and 200 in si, s_r is 1 000 and the label shows 1 200. daneWydruku adds si again in the same
    // way.
    s_r = Money();
    for (size_t i = 0; i < 7; ++i) {
        Label_st[i]->setText(stawka(m_sr[i]));
        Label_s[i]->setText(kwota2(s[i]));
        s_r += s[i];
    }
    Label_pi->setText(kwota2(si));
    Label_s_r->setText(kwota2(s_r + si));
    CB_podatnikChange();
}

// Loads everything that belongs to the chosen partner: the shares of revenue, the settlement
// period, the stored payments and the tax. It also decides which parts of the window are visible
// and whether saving is allowed.
void TForm_rycz_suma::CB_podatnikChange()
{
    Tdm &d = Tdm::instance();
    ukryjZapisano();
    const QString item = CB_podatnik->currentData().toString().isEmpty() ? CB_podatnik->currentText()
                                                                          : CB_podatnik->currentData().toString();
    // The partner's id is carried in the item after the mark "[[[-", in the five characters that
    // follow it. With the mark at position 10, positions 14 to 18 are read. An item without the
    // mark gives 0, which is handled below as no partner.
    const qsizetype gdzie = item.indexOf(QStringLiteral("[[[-"));
    const int id = gdzie < 0 ? 0 : Tdm::stringint(item.mid(gdzie + 4, 5)).toInt();
    bool pasuje = false;
    // An empty list ends here without a message, while an item that yields no id is reported.
    // Either way the tax is switched off, so the panel is hidden and the save button disabled.
    if (id < 1) {
        if (CB_podatnik->count() > 0)
            d.pokaz_info_log(this, QStringLiteral("BŁĄD"), QStringLiteral("Nieprawidłowy identyfikator podatnika"),
                             QString(), clRed, clBlack, QStringLiteral("Form_rycz_suma.CB_podatnikChange"));
        mozna_liczyc_podatek = false;
    } else {
        // From here on the firm database must be open, as its connection is dereferenced.
        podatnik = d.podatnik_deklaracji(*d.FBCONNf, id);
        Money pr;
        for (size_t i = 0; i < 7; ++i) {
            Label_p[i]->setText(kwota2(udzialPodatnika(s[i], podatnik.udzial)));
            // The total is the sum of the shares shown, not a share of the total, so the row adds
            // up to its RAZEM.
            pr += udzialPodatnika(s[i], podatnik.udzial);
        }
        const Money pi = udzialPodatnika(si, podatnik.udzial);
        Label_ppi->setText(kwota2(pi));
        Label_p_r->setText(kwota2(pr + pi));
        m_miesiecznie = Tdm::get_typ_pit(*d.FBCONNf, podatnik.id_wsp, okres.rok).miesiecznie;
        pasuje = okresPasuje(okres_podsumowania.narastajaco, m_miesiecznie, okres_podsumowania.mc1,
                             okres_podsumowania.mc2);
        // The partner's monthly or quarterly settlement is applied to the period before
        // typ_faktyczny and nrokr are taken from it to read the stored rows.
        ustawOkres(okres_podsumowania, m_miesiecznie);
    }
    // Tax is shown only when it may be counted and the summary covers exactly the kind of period
    // this partner settles by. When only the second condition fails, Label_okres says which period
    // is expected.
    const bool podatek = mozna_liczyc_podatek && pasuje;
    Panel_podatek->setVisible(podatek);
    for (auto *tab : {&Label_usp, &Label_pop, &Label_pod})
        for (QLabel *l : *tab)
            l->setVisible(podatek);
    for (QLabel *l : {Label_pod_r, Label_pdt, Label_pdt_t, Label_zaplacono, Label_zaplacono_t})
        l->setVisible(podatek);
    Label_dozap->setVisible(podatek && okres_podsumowania.narastajaco);
    Label_dozap_t->setVisible(podatek && okres_podsumowania.narastajaco);
    Label_okres->setText(QStringLiteral("UWAGA: Okres podsumowania niezgodny z okresem rozliczeniowym podatnika")
                         + QStringLiteral(" - jeden ") + (m_miesiecznie ? QStringLiteral("miesiąc") : QStringLiteral("kwartał")));
    Label_okres->setVisible(mozna_liczyc_podatek && !pasuje);
    if (podatek) {
        // The previous partner's amounts are cleared before the reading, so a failed read leaves
        // zeros and not someone else's payments.
        m_zaplacono = Money();
        for (PoleKwoty *e : {CE_ZUS, CE_zdr, CE_zdr_pl})
            e->ustawKwote(Money());
        // The health section is opened once and then stays. While m_zdrowotna is set this block is
        // skipped, so a share the user has typed survives a change of partner and is not replaced
        // from the settings.
        if (!m_zdrowotna && jestSekcjaZdrowotna(okres.rok, m_miesiecznie, okres_podsumowania.nrokr)) {
            m_zdrowotna = true;
            for (QWidget *w : {static_cast<QWidget *>(Label_zdr_pl_t), static_cast<QWidget *>(CE_zdr_pl),
                               static_cast<QWidget *>(Label_proc_t), static_cast<QWidget *>(JV_zdrpl_proc),
                               static_cast<QWidget *>(Label_zdrpl_t)})
                w->show();
            for (QLabel *l : Label_zdrpl)
                l->show();
            Button_zdr_pl->setVisible(okres_podsumowania.narastajaco);
            // The share comes from this year's setting, else from last year's, else it is 50. For
            // 2023 the key r2023 is tried first, then r2022.
            const QString poprz = d.konfiguracja_czytaj(QStringLiteral("zdrowotne_pl_odl"),
                                                        QStringLiteral("r") + QString::number(okres.rok - 1),
                                                        QStringLiteral("50"));
            const QString biez = d.konfiguracja_czytaj(QStringLiteral("zdrowotne_pl_odl"),
                                                       QStringLiteral("r") + QString::number(okres.rok), poprz);
            ustawProcentZdrowotnej(Tdm::stringcyfrowy(biez).toInt());
        }
        // The id is reset before the reading, so after an error a save cannot carry the row id of
        // the partner shown before.
        okres_podsumowania.id = -1;
        try {
            const auto wiersze = czytajPitRycz(*d.FBCONNf, podatnik.id_wsp, okres.rok, okres_podsumowania.typ_faktyczny);
            const StanOkresu st = stanOkresu(wiersze, okres_podsumowania.narastajaco, okres_podsumowania.nrokr);
            CE_ZUS->ustawKwote(st.spoleczne);
            // Only one health edit is filled, depending on the year. The other keeps the zero set
            // above.
            if (okres.rok <= 2021)
                CE_zdr->ustawKwote(st.zdrowotne);
            else
                CE_zdr_pl->ustawKwote(st.zdrow_pl);
            okres_podsumowania.id = st.id;
            m_zaplacono = st.zaplacono;
        } catch (const std::exception &e) {
            pokazBladLog(this, QStringLiteral("Wystąpił błąd"), tekstBledu(e),
                         QStringLiteral("Form_rycz_suma.CB_podatnikChange"));
        }
        Label_zaplacono->setText(kwota2(m_zaplacono));
        // Has to follow the reading, as it takes both the edits and m_zaplacono.
        wylicz();
        CE_ZUS->setFocus();
        // Set directly because no FocusIn arrives when CE_ZUS already had the focus, and m_ent_val
        // would then keep the old amount.
        m_ent_val = CE_ZUS->kwota();
    } else {
        Button_esc->setFocus();
    }
    Button_OK->setEnabled(podatek);
}

// Gathers the edits and the period into one input, lets the free function of the same name do the
// arithmetic, and writes the result to m_w and the labels. The namespace in that call is needed,
// since the member hides the free function.
void TForm_rycz_suma::wylicz()
{
    WejscieWyliczenia we;
    we.s = s;
    we.sr = m_sr;
    we.udzial = podatnik.udzial;
    we.zus = CE_ZUS->kwota();
    we.zdr = okres.rok <= 2021 ? CE_zdr->kwota() : Money();
    // The limit depends on the number of months covered. For April to June the cumulative method
    // passes 6, the months since January, and the single period passes 6 - 4 + 1 = 3.
    we.lim_zdr = limitZdrowotnej(okres.rok, okres_podsumowania.narastajaco
                                                 ? okres_podsumowania.mc2
                                                 : okres_podsumowania.mc2 - okres_podsumowania.mc1 + 1);
    we.zdrowotnaPl = m_zdrowotna;
    we.zdr_pl = CE_zdr_pl->kwota();
    we.procent = procentZdrowotnej();
    we.narastajaco = okres_podsumowania.narastajaco;
    we.zaplacono = m_zaplacono;
    m_w = ryczalt::wylicz(we);
    if (m_w.zdr < we.zdr) {
        // What passes the limit is not deducted: the edit shows the limit.
        CE_zdr->ustawKwote(m_w.zdr);
        // If 900 was typed and the limit is 700, the edit now holds 700. m_ent_val follows only
        // while CE_zdr has the focus, so leaving it does not count again. Otherwise m_ent_val
        // belongs to another edit and must stay.
        m_ent_val = CE_zdr->hasFocus() ? m_w.zdr : m_ent_val;
        Tdm::instance().pokaz_info(nullptr, QStringLiteral("UWAGA"), Tdm::zdrowotna_ponad_limit(m_w.zdr),
                                   QStringLiteral("Odliczono kwotę graniczną"), clYellow, clBlack);
    }
    for (size_t i = 0; i < 7; ++i) {
        Label_usp[i]->setText(kwota2(m_w.usp[i]));
        Label_zdrpl[i]->setText(kwota2(m_w.zdrpl[i]));
        Label_pop[i]->setText(kwota0(m_w.pop[i]));
        Label_pod[i]->setText(kwota2(m_w.pod[i]));
    }
    Label_pod_r->setText(kwota2(m_w.pod_r));
    Label_pdt->setText(kwota0(m_w.pdt));
    Label_dozap->setText(kwota2(m_w.dozap));
}

// Stores the partner's payments and tax for the period, then remembers the health share for the
// year. PgDn leads here as well as the button, so the button's state is checked first.
void TForm_rycz_suma::Button_OKClick()
{
    Tdm &d = Tdm::instance();
    if (!Button_OK->isEnabled() || !Button_OK->isVisible())
        return;
    // PgDn saves without leaving the edit: what was typed counts.
    przeliczZmieniona();
    // The window is blocked for the time of the write. This must come after przeliczZmieniona,
    // which looks for the focused edit, because disabling takes the focus away.
    setEnabled(false);
    ZapisPitRycz z;
    z.id = okres_podsumowania.id;
    z.id_wsp = podatnik.id_wsp;
    z.rok = okres.rok;
    z.typ_m_k = okres_podsumowania.typ_faktyczny;
    z.mc_kw = okres_podsumowania.nrokr;
    z.kto = login_operatora;
    z.spoleczne = CE_ZUS->kwota();
    z.zdrow_pl = CE_zdr_pl->kwota();
    z.zdrowotne = CE_zdr->kwota();
    z.podatek = m_w.pdt;
    z.dozap = m_w.dozap;
    const refekt r = zapiszPitRycz(*d.FBCONNf, z);
    if (r.ok) {
        // The id of the stored row is kept, so saving again in this window passes that row's id.
        okres_podsumowania.id = r.id;
        Label_zapisano->show();
        Button_esc->setText(QStringLiteral("Zamknij [Esc]"));
    } else {
        pokazBladLog(this, QStringLiteral("Wystąpił błąd"), r.text, QStringLiteral("Form_rycz_suma.Button_OKClick"));
    }
    // The share is kept in the settings, not only in the row, and is written even if the row could
    // not be saved. CB_podatnikChange reads it back for this year and as the default for the next.
    if (JV_zdrpl_proc->isVisible())
        d.konfiguracja_pisz(QStringLiteral("zdrowotne_pl_odl"), QStringLiteral("r") + QString::number(okres.rok),
                            QString::number(procentZdrowotnej()));
    // The window has to be enabled again before a button is given the focus, as a disabled control
    // cannot take it.
    setEnabled(true);
    (Button_druk->isVisible() && Button_druk->isEnabled() ? Button_druk : Button_esc)->setFocus();
}

// Collects what the window shows into plain data for the text printout. m_w is taken as it stands,
// so pending typing has to be counted first, as Button_drukClick does.
DaneWydrukuSumy TForm_rycz_suma::daneWydruku() const
{
    DaneWydrukuSumy w;
    w.metoda = Label_metoda->text();
    w.stawki = m_sr;
    w.s = s;
    w.si = si;
    w.s_razem = s_r + si;
    w.pokazInne = !si.isZero();
    // isHidden tells whether the panel itself was hidden, whereas isVisible would also depend on
    // the window being on screen.
    w.panelPodatnika = !Panel_podatnik->isHidden();
    for (size_t i = 0; i < 7; ++i) {
        w.p[i] = udzialPodatnika(s[i], podatnik.udzial);
        w.p_razem += w.p[i];
    }
    // Revenue outside the seven rates belongs to the partner's total too, just as in the label
    // filled by CB_podatnikChange.
    w.p_razem += udzialPodatnika(si, podatnik.udzial);
    w.panelPodatku = !Panel_podatek->isHidden();
    w.w = m_w;
    w.zus = CE_ZUS->kwota();
    w.zdr = CE_zdr->kwota();
    w.zdr_pl = CE_zdr_pl->kwota();
    w.zdrowotnaPl = m_zdrowotna;
    w.procent = procentZdrowotnej();
    w.rok = okres.rok;
    w.zaplacono = m_zaplacono;
    return w;
}

void TForm_rycz_suma::drukujTekst(printing::moje_drukowanie &e)
{
    const QString p = Panel_podatnik->isHidden() ? QString() : CB_podatnik->currentText().left(50).trimmed();
    e.druk_naglowek(Label_tytul->text(), p, QString(), data_robocza);
    for (const QString &l : linieWydrukuSumy(daneWydruku())) {
        // A line that starts with ESC carries a printer control sequence and not text, so it takes
        // a different call from the ordinary lines.
        if (l.startsWith(printing::ESC))
            e.druk(l);
        else
            e.drukln(l);
    }
    e.druk_stop(true);
}

// Describes the tax transfer for the current partner and period. The amount and the cash choice
// come from the print dialog, so they may differ from the tax counted here. Without the shared
// database the tax office stays empty.
QMap<QString, QString> TForm_rycz_suma::parametryPrzelewu(Money kwota, bool gotowka) const
{
    Tdm &d = Tdm::instance();
    DanePrzelewu p;
    p.podatnik = podatnik;
    if (d.FBCONNm)
        p.urzad = Tdm::get_urz_sk(*d.FBCONNm, podatnik.id_urzsk);
    p.rokDatyRoboczej = data_robocza.toQDate().year();
    p.rok = okres.rok;
    p.typ_faktyczny = okres_podsumowania.typ_faktyczny;
    p.nrokr = okres_podsumowania.nrokr;
    p.kwota = kwota;
    p.gotowka = gotowka;
    return ryczalt::parametryPrzelewu(p);
}

// Asks what to print and then follows one of two ways: the text summary, which ends the method, or
// the transfer form drawn from a template.
void TForm_rycz_suma::Button_drukClick()
{
    Tdm &d = Tdm::instance();
    if (!Button_druk->isEnabled())
        return;
    // Comes before the dialog because the dialog is given m_w.dozap as its proposed amount.
    przeliczZmieniona();
    printing::rretvalprin rv;
    {
        printing::TForm_druk dlg(this);
        dlg.paramwe = QStringLiteral("P");
        dlg.Edit_kwota_p5->ustawKwote(m_w.dozap);
        // Without the tax only the text printout can be chosen.
        dlg.RB_p5_kwota->setEnabled(!Panel_podatek->isHidden());
        dlg.exec();
        rv = dlg.retval;
    }
    if (!rv.drukuj)
        return;
    if (rv.war_p5 == 1) {
        try {
            printing::moje_drukowanie e(this);
            if (e.druk_start(QStringLiteral("L"), rv.defaultpr))
                drukujTekst(e);
        } catch (const std::exception &e) {
            pokazBlad(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), e);
        }
        return;
    }
    // A transfer needs a tax office, so the printing stops here if none is chosen for the partner.
    if (podatnik.id_wsp > 0 && !dialogi::urzadWybrany(this, podatnik.id_wsp))
        return;
    print::UstawieniaDrukarki u;
    u.tytulZadania = QStringLiteral("Przelew_US");
    if (rv.defaultpr)
        u.nazwaDrukarki = printing::moje_drukowanie::drukarka_domyslna();
    // With the default printer its name is already set and the last argument is false; otherwise
    // it is true. From here on s is the print surface and hides the member s with the revenue. No
    // surface means no job, and the method leaves before drukuje(true).
    std::unique_ptr<print::Surface> s = printing::moje_drukowanie::zadanieDrukarki(this, u, !rv.defaultpr);
    if (!s)
        return;
    d.drukuje(true);
    try {
        QString blad;
        const std::optional<report::Szablon> sz = report::szablon(QStringLiteral("Przelew_US"), &blad);
        // A template that cannot be loaded is turned into an exception, so it is reported by the
        // same handler as a printing error and still reaches drukuje(false) below.
        if (!sz)
            throw std::runtime_error(blad.toStdString());
        // The parameters fill our template's boxes as the PIT-5 transfer does.
        report::drukuj(*sz, printing::polaPrzelewuUS(parametryPrzelewu(rv.kwota_p7, rv.gotowka), rv.gotowka), *s);
        s->zakoncz();
    } catch (const std::exception &e) {
        pokazBladLog(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), tekstBledu(e),
                     QStringLiteral("Druk przelewu PIT"));
    }
    d.drukuje(false);
}

// Maps a column to its edit. The last value leaves the switch by break to reach the return below,
// so a value added to KolumnaUbezp without a case would also get CE_zdr_pl.
PoleKwoty *TForm_rycz_suma::edycjaKolumny(KolumnaUbezp k) const
{
    switch (k) {
    case KolumnaUbezp::spoleczne:
        return CE_ZUS;
    case KolumnaUbezp::zdrowotne:
        return CE_zdr;
    case KolumnaUbezp::zdrow_pl:
        break;
    }
    return CE_zdr_pl;
}

// The counterpart of edycjaKolumny for the preview buttons. The two must pair the same columns,
// since F10 goes from the focused edit to its button through them.
QPushButton *TForm_rycz_suma::przyciskKolumny(KolumnaUbezp k) const
{
    switch (k) {
    case KolumnaUbezp::spoleczne:
        return Button_ZUS;
    case KolumnaUbezp::zdrowotne:
        return Button_zdr;
    case KolumnaUbezp::zdrow_pl:
        break;
    }
    return Button_zdr_pl;
}

// Compares pointers only, so it accepts any object, including the null that focusWidget gives when
// nothing has the focus. Anything but the three insurance edits gives nullopt.
std::optional<KolumnaUbezp> TForm_rycz_suma::kolumnaEdycji(const QObject *o) const
{
    for (KolumnaUbezp k : {KolumnaUbezp::spoleczne, KolumnaUbezp::zdrowotne, KolumnaUbezp::zdrow_pl})
        if (o && o == edycjaKolumny(k))
            return k;
    return std::nullopt;
}

// Opens a list of the amounts of the earlier periods with the current one editable, and on
// acceptance writes the new sum back to the column's edit.
void TForm_rycz_suma::Button_ZUSClick(KolumnaUbezp k)
{
    Tdm &d = Tdm::instance();
    PoleKwoty *edycja = edycjaKolumny(k);
    if (!d.FBCONNf)
        return;
    przeliczZmieniona();
    try {
        const auto wiersze = czytajPitRycz(*d.FBCONNf, podatnik.id_wsp, okres.rok, okres_podsumowania.typ_faktyczny,
                                           okres_podsumowania.nrokr);
        const Zestawienie z = zestawienie(wartosciKolumny(wiersze, k), okres_podsumowania.typ_faktyczny == 1,
                                          okres_podsumowania.nrokr, edycja->kwota());
        dialogi::TForm_empty f(this);
        f.setWindowTitle(QStringLiteral("Zestawienie"));
        f.Label_tytul->setText(naglowekKolumny(k));
        int y = 20;
        // y is captured by reference, so each caption lands in the row being built. Rows start at
        // 20 and are 25 apart.
        auto nazwa = [&](const QString &t) {
            auto *l = new QLabel(t, f.SB);
            l->move(40, y);
        };
        for (const LiniaZestawienia &l : z.linie) {
            nazwa(l.okres);
            auto *w = new QLabel(kwota2(l.kwota), f.SB);
            w->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            w->setGeometry(260, y, 120, w->sizeHint().height());
            y += 25;
        }
        nazwa(z.biezacy);
        auto *e = poleUbezpieczenia(f.SB);
        e->setObjectName(QStringLiteral("Edit_biezacy"));
        e->setGeometry(260, y, 123, e->sizeHint().height());
        e->ustawKwote(z.biezaca);
        const int linii = int(z.linie.size()) + 1;
        const QRect ekran = screen()->availableGeometry();
        // The height grows with the rows but not past the screen: two earlier periods and the
        // current one make 20 + 25 * 3 + 150 = 245.
        f.resize(std::min(ekran.width(), 450), std::min(ekran.height(), 20 + 25 * linii + 150));
        e->setFocus();
        f.exec();
        if (f.ico) {
            // The edit holds the sum of all periods, while the list asks for the current one
            // alone. With 1 000 from earlier periods and 350 entered, the edit gets 1 350.
            edycja->ustawKwote(z.poprzednio + e->kwota());
            wylicz();
        }
    } catch (const std::exception &e) {
        pokazBladLog(this, QStringLiteral("Wystąpił błąd"), tekstBledu(e),
                     QStringLiteral("Form_rycz_suma.Button_ZUSClick"));
    }
    edycja->setFocus();
    // Read after wylicz, which may have cut CE_zdr to its limit, so that leaving the edit does not
    // count the same amount again.
    m_ent_val = edycja->kwota();
}

void TForm_rycz_suma::przeliczZmieniona(PoleKwoty *edycja)
{
    // what cannot be read the edit refuses itself; the figures stay
    const kwoty::StanKwoty stan = edycja ? edycja->odczyt().stan : kwoty::StanKwoty::Bledna;
    // A null edit was given the state Bledna above, so this return also guards the dereference
    // below. An empty edit passes and counts as an amount.
    if (stan != kwoty::StanKwoty::Dobra && stan != kwoty::StanKwoty::Pusta)
        return;
    if (edycja->kwota() != m_ent_val) {
        // Stored before the calculation, because wylicz may itself replace m_ent_val with the
        // limit and that value must not be overwritten.
        m_ent_val = edycja->kwota();
        wylicz();
    }
}

// For actions that leave the cursor where it is, such as PgDn, Ctrl+P or a preview button: no
// FocusOut comes, so the focused edit is counted here. With the focus elsewhere nothing happens.
void TForm_rycz_suma::przeliczZmieniona()
{
    if (const auto k = kolumnaEdycji(focusWidget()))
        przeliczZmieniona(edycjaKolumny(*k));
}

bool TForm_rycz_suma::eventFilter(QObject *o, QEvent *e)
{
    // The form watches every event of the program (the key filter of its
    // frame); the insurance edits' focus changes are the ones it acts on.
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
        if (const auto k = kolumnaEdycji(o)) {
            auto *edycja = edycjaKolumny(*k);
            if (e->type() == QEvent::FocusIn) {
                // Remembers the amount on entry, to be compared on leaving. Qt sends FocusOut to
                // the old edit before FocusIn to the new one, so the comparison still uses the old
                // edit's amount.
                m_ent_val = edycja->kwota();
                // Only the button beside the focused edit shows F10, since the key acts on that
                // column alone.
                for (KolumnaUbezp i : {KolumnaUbezp::spoleczne, KolumnaUbezp::zdrowotne, KolumnaUbezp::zdrow_pl})
                    przyciskKolumny(i)->setText(i == *k ? QStringLiteral("Podgląd [F10]") : QStringLiteral("Podgląd"));
            } else {
                for (QPushButton *b : {Button_ZUS, Button_zdr, Button_zdr_pl})
                    b->setText(QStringLiteral("Podgląd"));
                przeliczZmieniona(edycja);
            }
        }
    }
    // The event is passed on in every case, so the edits still handle their own focus and the
    // frame's key filter keeps working.
    return VDialog::eventFilter(o, e);
}

// Takes back the mark of a finished save as soon as a key is pressed or another partner is chosen.
// The button returns to Anuluj only if the mark was showing.
void TForm_rycz_suma::ukryjZapisano()
{
    if (Label_zapisano->isVisible()) {
        Label_zapisano->hide();
        Button_esc->setText(QStringLiteral("Anuluj [Esc]"));
    }
}

// Returns true for a key that has been dealt with here, and leaves the rest to VDialog.
bool TForm_rycz_suma::FormKeyDown(QKeyEvent *e)
{
    ukryjZapisano();
    if (e->key() == Qt::Key_Escape) {
        zamknij(0);
        return true;
    }
    // PgDn is consumed even when saving is not possible, so it never goes on to the base class.
    // Ctrl+P and F10 below work the same way.
    if (e->key() == Qt::Key_PageDown) {
        if (Button_OK->isEnabled() && Button_OK->isVisible())
            Button_OKClick();
        return true;
    }
    // The modifiers must be Ctrl alone, so Ctrl+Shift+P is not taken as print.
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier) {
        if (Button_druk->isEnabled())
            Button_drukClick();
        return true;
    }
    if (e->key() == Qt::Key_F10) {
        if (const auto k = kolumnaEdycji(focusWidget()))
            nacisnij(przyciskKolumny(*k));
        return true;
    }
    // Enter, also the one on the keypad, moves on from the three insurance edits. In other
    // controls, such as the share edit, it is left to the base class.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
        && (focusWidget() == CE_ZUS || focusWidget() == CE_zdr || focusWidget() == CE_zdr_pl)) {
        focusNextChild();
        return true;
    }
    return VDialog::FormKeyDown(e);
}

} // namespace vimo::ryczalt
