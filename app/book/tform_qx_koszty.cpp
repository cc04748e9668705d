/*
 * Builds and runs the entry form for wages and other expenses, both as a book entry (wariant 'K')
 * and as a row of the costs VAT register. The constructor lays out the fields and binds them to
 * places of the field mask; FormShow then picks the default turnover choice and, outside the book,
 * hides the book's fields and has a register row loaded. Edits pass through przelicz_kwoty to
 * pokaz_sumy, which computes the totals from dokument(). zlecenie_formy starts from the same
 * dokument(), so totals and posting read the fields in one way. The flag licz_wprzod carries the
 * direction of calculation from an edit to the next rate button click.
 */
#include "tform_qx_koszty.h"

#include "dokument_wpisu_p.h"
#include "kwoty.h"
#include "pola_wpisu.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"

#include <tform_rej.h>
#include <odmowa_pola.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vimo::ksiega {

namespace {

// Money counts in ten-thousandths, so 0.01 is 100 raw units and passes a "> 90" test while 0 does
// not: the smallest amount that can be booked already counts as something entered.
const Money kProgKosztow = Money::fromRaw(90); // 0.009

// The offered shares are padded with blanks and others can be typed, so the text has to be parsed
// (procentVat, procentPit, liczbaProcentu) and not compared with the items.
QComboBox *procenty(QWidget *rodzic, const char *nazwa, const QStringList &pozycje, const QString &podpowiedz)
{
    auto *c = new QComboBox(rodzic);
    c->setObjectName(QString::fromLatin1(nazwa));
    naPoleProcentu(c, 3);
    c->addItems(pozycje);
    // The change signals are connected at the end of the form's constructor, so setting the start
    // value here starts no calculation on a half-built form.
    c->setCurrentText(QStringLiteral("100"));
    c->setToolTip(podpowiedz);
    return c;
}

} // namespace

TForm_QX_koszty::TForm_QX_koszty(QWidget *owner)
    : TForm_QX_wpis_zakupu(owner, {QStringLiteral("QX - koszty"), QStringLiteral("Koszty"), u'K', QStringLiteral("KOSZT"),
                            QStringLiteral("QX_A_koszty"), QStringLiteral("0000XX0000000"),
                            QStringLiteral("XXXXXXXXXXXXX"), 0x669933})
{
    setObjectName(QStringLiteral("Form_QX_koszty"));
    QGridLayout *g = Siatka_kwot;
    CB_wynagr = new QCheckBox(QStringLiteral("Wynagrodzenia"), this);
    CB_wynagr->setObjectName(QStringLiteral("CB_wynagr"));
    // Wages and the net of other expenses end sooner than the book's columns.
    CE_wynagr = nowa_kwota(QStringLiteral("CE_wynagr"), 1, kwoty::ZakresKwoty::nettoKsiegi());
    CB_k_inne = new QCheckBox(QStringLiteral("Pozostałe wydatki"), this);
    CB_k_inne->setObjectName(QStringLiteral("CB_k_inne"));
    CEn_k_inne = nowa_kwota(QStringLiteral("CEn_k_inne"), 2, kwoty::ZakresKwoty::nettoKsiegi());
    CEv_k_inne = nowa_kwota(QStringLiteral("CEv_k_inne"), 2);
    CEb_k_inne = nowa_kwota(QStringLiteral("CEb_k_inne"), 2);
    g->addWidget(new QLabel(QStringLiteral("Netto"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("VAT"), this), 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Brutto"), this), 0, 3);
    g->addWidget(CB_wynagr, 1, 0);
    g->addWidget(CE_wynagr, 1, 1);
    g->addWidget(CB_k_inne, 2, 0);
    g->addWidget(CEn_k_inne, 2, 1);
    g->addWidget(CEv_k_inne, 2, 2);
    g->addWidget(CEb_k_inne, 2, 3);
    auto *stawki = new QHBoxLayout;
    // The captions wait for FormShow, where the rates in sv are read. The index is captured by
    // value because the loop variable is gone by the time of a click.
    for (int i = 0; i < 3; ++i) {
        Button_vat[size_t(i)] = new QPushButton(this);
        Button_vat[size_t(i)]->setObjectName(QStringLiteral("Button_vat_") + QChar(u'a' + i));
        // A click must not pull the focus out of the field being edited; Button_vatClick moves it
        // to the VAT field itself.
        Button_vat[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        stawki->addWidget(Button_vat[size_t(i)]);
        connect(Button_vat[size_t(i)], &QPushButton::clicked, this, [this, i] { Button_vatClick(i); });
    }
    g->addLayout(stawki, 2, 4);
    Label_uwaga_a = new QLabel(QStringLiteral("!!"), this);
    Label_uwaga_a->setObjectName(QStringLiteral("Label_uwaga_a"));
    Label_uwaga_a->setStyleSheet(QStringLiteral("color: #FF00FF; font-weight: bold"));
    Label_uwaga_a->hide();
    stawki->addWidget(Label_uwaga_a);
    CB_odl_VAT = new QCheckBox(QStringLiteral("Odl.VAT"), this);
    CB_odl_VAT->setObjectName(QStringLiteral("CB_odl_VAT"));
    CB_proc_vat = procenty(this, "CB_proc_vat", {QStringLiteral("100"), QStringLiteral("  50"), QStringLiteral("    0")},
                           QStringLiteral("(Vxx) w opisie ustawia \r\nodliczenie na xx%"));
    CB_odl_pit = new QCheckBox(QStringLiteral("Odl.PIT"), this);
    CB_odl_pit->setObjectName(QStringLiteral("CB_odl_pit"));
    CB_proc_pit = procenty(this, "CB_proc_pit", {QStringLiteral("100"), QStringLiteral("  75"), QStringLiteral("  20")},
                           QStringLiteral("(Pxx) w opisie ustawia \r\nodliczenie na xx%"));
    g->addWidget(CB_odl_VAT, 3, 0);
    g->addWidget(CB_proc_vat, 3, 1);
    g->addWidget(CB_odl_pit, 3, 2);
    g->addWidget(CB_proc_pit, 3, 3);
    g->addWidget(new QLabel(QStringLiteral("Korekta VATu"), this), 4, 0);
    Label_v = new QLabel(this);
    Label_v->setObjectName(QStringLiteral("Label_v"));
    g->addWidget(Label_v, 4, 1);
    auto *kpr = new QLabel(QStringLiteral("KPR:"), this);
    // FormShow finds this caption by its object name to hide it and uses the result unchecked, so
    // the name here and the one there have to stay equal.
    kpr->setObjectName(QStringLiteral("Label_kpr"));
    g->addWidget(kpr, 4, 2);
    Label_Snetto_kpr = new QLabel(this);
    Label_Snetto_kpr->setObjectName(QStringLiteral("Label_Snetto_kpr"));
    g->addWidget(Label_Snetto_kpr, 4, 3);
    // Being children of one group box makes the four radio buttons exclude one another.
    auto *odl = new QGroupBox(QStringLiteral(" VAT dotyczy obrotu "), this);
    auto *lo = new QVBoxLayout(odl);
    const char *const podpisy[] = {"Opodatkowanego", "Opodatk. i niepodlegającego opodatk.",
                                   "Niepodlegającego opodatkowaniu", "NIE zapisywać do rejestru VAT"};
    for (int i = 0; i < 4; ++i) {
        RadioButton[size_t(i)] = new QRadioButton(QString::fromUtf8(podpisy[i]), odl);
        RadioButton[size_t(i)]->setObjectName(QStringLiteral("RadioButton") + QString::number(i + 1));
        lo->addWidget(RadioButton[size_t(i)]);
    }
    // With one button ticked from the start, dokument() finds a choice from 1 to 4 even when
    // nobody touches the group.
    RadioButton[0]->setChecked(true);
    connect(RadioButton[3], &QRadioButton::toggled, this, [this](bool on) {
        RadioButton[3]->setStyleSheet(on ? QStringLiteral("color: red; font-weight: bold") : QString());
    });
    CB_deftypvat = new QCheckBox(QStringLiteral("Ustaw jako domyślny"), odl);
    CB_deftypvat->setObjectName(QStringLiteral("CB_deftypvat"));
    lo->addWidget(CB_deftypvat);
    Label_info_niepelny_VAT = new QLabel(this);
    Label_info_niepelny_VAT->setObjectName(QStringLiteral("Label_info_niepelny_VAT"));
    Label_info_niepelny_VAT->hide();
    g->addWidget(Label_info_niepelny_VAT, 5, 0, 1, 5);
    g->addWidget(odl, 0, 5, 5, 1);
    Label_daty_dop = new QLabel(this);
    Label_daty_dop->setObjectName(QStringLiteral("Label_daty_dop"));
    Label_daty_dop->hide();
    g->addWidget(Label_daty_dop, 5, 5);
    korekta = panel_korekty(this);
    g->addWidget(korekta.Panel_kor, 6, 0, 1, 6);

    // The first argument is the place in the field mask, counted from 1. The register loader names
    // the same places, and rows can bring a mask of their own, so renumbering a field would tick
    // the wrong ones.
    pole_maski(1, CB_termin, {DE_termin});
    pole_maski(2, CB_zapl, {DE_zapl});
    pole_maski(3, CB_uwagi_PIT, {Edit_uwagi_pit});
    pole_maski(4, CB_uwagi_VAT, {Edit_uwagi_vat});
    pole_maski(5, CB_wynagr, {CE_wynagr});
    pole_maski(6, CB_k_inne, {CEn_k_inne, CEv_k_inne, CEb_k_inne});
    pole_maski(7, CB_odl_VAT, {CB_proc_vat});
    pole_maski(8, CB_pusta, {CE_pusta});
    pole_maski(9, CB_rd, {Edit_rd});
    pole_maski(10, CB_uwagi, {Edit_uwagi});
    pole_maski(11, CB_odl_pit, {CB_proc_pit});
    daty_zakupu(12);
    // Passing nullptr means that no amount was typed: the totals are refreshed, but licz_wprzod
    // keeps its direction.
    for (QCheckBox *cb : {CB_odl_VAT, CB_odl_pit})
        connect(cb, &QCheckBox::toggled, this, [this] { przelicz_kwoty(nullptr); });
    for (QComboBox *c : {CB_proc_vat, CB_proc_pit})
        connect(c, &QComboBox::currentTextChanged, this, [this] { przelicz_kwoty(nullptr); });
    connect(CB_opis, &QComboBox::currentTextChanged, this, &TForm_QX_koszty::z_opisu);
}

void TForm_QX_koszty::FormShow()
{
    TForm_QX_wpis_zakupu::FormShow();
    for (int i = 0; i < 3; ++i)
        Button_vat[size_t(i)]->setText(tekstStawki(sv[size_t(i)]));
    Tdm &d = dm();
    if (d.FBCONNm) {
        // The default turnover choice is looked up in two steps: the firm's own setting wins, then
        // the one shared by all firms, then "1". po_zapisie writes both.
        const QString wsp = d.konfiguracja_czytaj(QStringLiteral("FIRMA_all"), QStringLiteral("DEF_TYP_VAT_K"),
                                                  QStringLiteral("1"));
        const int t = d.konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(d.firma.id),
                                            QStringLiteral("DEF_TYP_VAT_K"), wsp)
                          .trimmed()
                          .toInt();
        // The register has no row to leave out: at most the third button.
        const int najwyzej = wariant == 'K' ? 4 : 3;
        // Settings count from 1 and buttons from 0. A stored 4 ticks the fourth button in the
        // book, but in the register min(4, 3) - 1 = 2 ticks the third. Text that is no number
        // gives 0 and so the first button.
        RadioButton[size_t(t >= 2 && t <= 4 ? std::min(t, najwyzej) - 1 : 0)]->setChecked(true);
    }
    if (wariant == 'K') {
        // Applies the percentage tokens of a description that is already there. It ends in
        // przelicz_kwoty, so a book entry has its totals without the steps below.
        z_opisu(CB_opis->currentText());
        return;
    }
    ustaw_tryb_rejestru(*this, rejestr, Label_daty_dop);
    // No book row: neither wages nor the book's share, and a register row
    // is always written.
    for (QWidget *w : std::initializer_list<QWidget *>{CB_odl_pit, CB_proc_pit, CB_wynagr, CE_wynagr, RadioButton[3],
                                                       Label_Snetto_kpr, findChild<QLabel *>(QStringLiteral("Label_kpr"))})
        w->hide();
    // The percentage belongs to a new row; an edit shows the stored,
    // already deducted VAT.
    const bool procent = wariant == '3' && rejestr.war_rej != 2;
    CB_odl_VAT->setVisible(procent);
    CB_proc_vat->setVisible(procent);
    pokaz_zakup_w_rejestrze(*this, QStringLiteral("Rejestr kosztów VAT"),
                            [this](int id, const QString &maska) { return wczytaj_pozycje_rejestru(id, maska); });
    // Loading sets only net and VAT; the gross and the totals are derived here, so this has to
    // follow the load.
    przelicz_kwoty(nullptr);
    pokaz_znaczniki_jpk();
    fokus_w_rejestrze(*this);
}

// wczytaj_wiersz_zakupu handles the part shared by purchase rows and calls back with the query
// result and a factor s for the amounts. The callback fills what is special to costs and reports
// which mask places its amounts use.
QString TForm_QX_koszty::wczytaj_pozycje_rejestru(int id, const QString &domyslna)
{
    return wczytaj_wiersz_zakupu(
        *this, id, domyslna, {4, 9, 10, 12, 13}, m_wczytane, [this](const db::QueryResult &r, int64_t s) {
            // The stored amounts are the deductible ones: shown at 100 %, with
            // the deduction they were posted with beside them.
            const Money n = kwota_pola(r, "netto_koszt") * s, v = kwota_pola(r, "vat_koszt") * s;
            CEn_k_inne->setText(tekstKwoty(n));
            CEv_k_inne->setText(tekstKwoty(v));
            CB_proc_vat->setCurrentText(QStringLiteral("100"));
            CB_proc_pit->setCurrentText(QStringLiteral("100"));
            // The percentage is passed without the factor s: a correcting row turns its amounts
            // negative, not its share.
            pokaz_niepelny_VAT(kwota_pola(r, "vat_proc_odl"), v);
            // Stored choices 1 to 3 tick the matching button. A null becomes 0, which matches
            // none, so the default picked in FormShow stays.
            const int odl = r.at(0, "odl_vat").isNull() ? 0 : r.at(0, "odl_vat").toInt();
            for (int i = 0; i < 3; ++i)
                if (odl == i + 1)
                    RadioButton[size_t(i)]->setChecked(true);
            // Place 6 is the net, VAT and gross group of the other expenses; it is reported as
            // used when either stored amount is not zero.
            return std::vector<std::pair<int, bool>>{{6, !n.isZero() || !v.isZero()}};
        });
}

// A description with "(V50)" ticks the VAT deduction and sets it to 50, and "(P75)" does the same
// for PIT. A description without a token changes neither box, so deleting the token later does not
// restore 100.
void TForm_QX_koszty::z_opisu(const QString &opis)
{
    // The description and its tokens belong to the book.
    if (wariant != 'K')
        return;
    // Only "(V" or "(P" followed by digits sets a percentage: "(VIES)" is a word.
    if (const auto v = procentZOpisu(opis, u'V')) {
        CB_odl_VAT->setChecked(true);
        CB_proc_vat->setCurrentText(Tdm::myformatcurr(QStringLiteral("0.###"), *v));
    }
    if (const auto p = procentZOpisu(opis, u'P')) {
        CB_odl_pit->setChecked(true);
        CB_proc_pit->setCurrentText(Tdm::myformatcurr(QStringLiteral("0.###"), *p));
    }
    przelicz_kwoty(nullptr);
}

// Called with the amount field that was edited, or nullptr when something else changed. A typed
// gross returns before pokaz_sumy, which could replace it with net + VAT before it is split; a
// typed net or VAT sets the rate buttons back to working from the net.
void TForm_QX_koszty::przelicz_kwoty(QLineEdit *e)
{
    if (e == CEb_k_inne) {
        // A gross typed waits for a rate button to split it.
        licz_wprzod = false;
        Label_uwaga_a->setVisible(bruttoZaNiskie({CEn_k_inne->kwota(), CEv_k_inne->kwota(), CEb_k_inne->kwota()}));
        return;
    }
    if (e)
        licz_wprzod = true;
    pokaz_sumy();
}

// Applies rate i to the other expenses. After a typed gross it splits that amount, for example
// 123.00 at 23 % into 100.00 and 23.00; otherwise it computes the VAT from the net. Once the VAT
// has changed, przelicz_kwoty sets licz_wprzod again, so a second button then works from the net
// just found.
void TForm_QX_koszty::Button_vatClick(int i)
{
    if (!CEv_k_inne->isEnabled() || !CEv_k_inne->isVisible())
        return;
    // Moving the focus off the gross field matters: pokaz_sumy leaves that field alone while it
    // has the focus.
    CEv_k_inne->setFocus();
    const Money przed = CEv_k_inne->kwota();
    const GrupaStawki g =
        kosztZeStawki({CEn_k_inne->kwota(), przed, CEb_k_inne->kwota()}, sv[size_t(i)], licz_wprzod);
    CEv_k_inne->setText(tekstKwoty(g.vat));
    if (!licz_wprzod) {
        CEn_k_inne->setText(tekstKwoty(g.netto));
        // The net may change while the VAT stays the same, and then the threshold test below would
        // not refresh the totals.
        pokaz_sumy();
    }
    // As if the VAT edit were left: a changed VAT recomputes the totals.
    if ((g.vat - przed).abs() > kProgKosztow)
        przelicz_kwoty(CEv_k_inne);
    // Keeps the remembered entry value equal to the VAT just written into the field.
    CE_ent_val = g.vat;
    CEv_k_inne->selectAll();
}

void TForm_QX_koszty::pokaz_niepelny_VAT(Money proc, Money vat)
{
    // A share below 0.3 is taken as no share stored and shown as 100, which also keeps the
    // division below from meeting zero.
    const Money p = proc < Money::fromRaw(3000) ? Money::fromUnits(100) : proc;
    // The VAT before the deduction: vat * 100 / p.
    const __int128 x = static_cast<__int128>(vat.raw()) * 100 * Money::kScale / p.raw();
    // With a stored VAT of 11.50 and a share of 50, the text names 50% and 23.00: 11.50 * 100 /
    // 50. The product is formed in 128 bits so that large amounts do not overflow.
    Label_info_niepelny_VAT->setText(QStringLiteral("Księgowano z odliczeniem VAT ") + Tdm::myformatcurr(QStringLiteral("0.##"), p)
                                     + QStringLiteral("% z ")
                                     + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"),
                                                         Tdm::myround(Money::fromWide(x), 2)));
    Label_info_niepelny_VAT->setVisible((Money::fromUnits(100) - p).abs() > Money::fromRaw(3000));
}

std::vector<printing::rpozycja> TForm_QX_koszty::suma_wg_kursu() const
{
    return sumaWgKursu(dokument());
}

// Stores the turnover choice as 1 to 4 if the user asked for it. It goes to the firm and to the
// shared section, so a firm without a setting of its own starts with the choice last stored by any
// firm.
void TForm_QX_koszty::po_zapisie()
{
    if (!CB_deftypvat->isChecked())
        return;
    int t = 1;
    for (int i = 1; i < 4; ++i)
        if (RadioButton[size_t(i)]->isChecked())
            t = i + 1;
    Tdm &d = dm();
    d.konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(d.firma.id), QStringLiteral("DEF_TYP_VAT_K"),
                        QString::number(t));
    d.konfiguracja_pisz(QStringLiteral("FIRMA_all"), QStringLiteral("DEF_TYP_VAT_K"), QString::number(t));
}

// Works on a copy of the amounts with book mode switched on, so the totals are computed alike in
// the register, where dokument() itself leaves that mode off.
void TForm_QX_koszty::pokaz_sumy()
{
    const KosztyDokument k = dokument();
    Koszty kw = k.kwoty;
    kw.tryb_ksiegi = true;
    const KosztyWynik o = oblicz(kw);
    // The gross follows net + VAT unless the user is typing in it; in that case the check below
    // compares the typed gross with net and VAT.
    if (!CEb_k_inne->hasFocus())
        CEb_k_inne->setText(tekstKwoty(kw.netto + kw.vat));
    Label_uwaga_a->setVisible(bruttoZaNiskie({kw.netto, kw.vat, CEb_k_inne->kwota()}));
    Label_Snetto->setText(tekstSumy(o.netto_koszt));
    Label_Svat->setText(tekstSumy(o.vat_do_odl));
    Label_Sbrutto->setText(tekstSumy(o.suma_brutto));
    Label_v->setText(tekstSumy(o.vat_nieodl));
    Label_Snetto_kpr->setText(tekstSumy(kw.wynagr + o.k_inne));
    pokaz_panele_sum();
}

// Computes afresh from the fields, so the answer does not depend on pokaz_sumy having run. The
// absolute value lets negative corrections count.
bool TForm_QX_koszty::jcosn() const
{
    const KosztyWynik o = oblicz(dokument().kwoty);
    return o.netto_koszt.abs() > kProgKosztow;
}

bool TForm_QX_koszty::jcosv() const
{
    return oblicz(dokument().kwoty).suma_brutto.abs() > kProgKosztow;
}

// The single reading of the form, used for totals, checks and posting alike. It changes no widget,
// so it may be called at any time after the constructor.
KosztyDokument TForm_QX_koszty::dokument() const
{
    KosztyDokument k;
    naglowek_dokumentu(k, rejestr);
    k.data_zaku = TDate::fromQDate(DE_zaku->date());
    k.data_wply = TDate::fromQDate(DE_wply->date());
    k.znaczniki = znacznikiZakupu(ZakupyAtr);
    k.zd_zdnia = zd_zdnia(korekta);
    k.zd_term = zd_term(korekta);
    k.kwoty.wynagr = CE_wynagr->kwota();
    k.kwoty.netto = CEn_k_inne->kwota();
    k.kwoty.vat = CEv_k_inne->kwota();
    // An unticked deduction means the full 100 percent, whatever the box beside it still shows;
    // the same holds for PIT.
    k.kwoty.proc_vat = CB_odl_VAT->isChecked() ? procentVat(CB_proc_vat->currentText()) : Money::fromUnits(100);
    k.kwoty.proc_pit = CB_odl_pit->isChecked() ? procentPit(CB_proc_pit->currentText()) : Money::fromUnits(100);
    k.kwoty.tryb_ksiegi = wariant == 'K';
    k.pusta = CE_pusta->kwota();
    for (int i = 0; i < 4; ++i)
        if (RadioButton[size_t(i)]->isChecked())
            k.odl_vat = i + 1;
    k.waluta = waluta();
    k.maska = maska_pol();
    return k;
}

// The PIT share the box gives: it takes 0 to 100 at its keys, and a share
// of 0 (or a box emptied) would be booked as the whole cost, which no one typed.
bool TForm_QX_koszty::przyjmij_pola_formy()
{
    // A share that is switched off or hidden is not checked. Visibility is asked relative to the
    // form, so the answer does not depend on the form itself being on screen.
    if (!CB_odl_pit->isChecked() || !CB_proc_pit->isVisibleTo(this)
        || liczbaProcentu(CB_proc_pit->currentText(), 3) > Money())
        return true;
    CB_proc_pit->setFocus(Qt::OtherFocusReason);
    kwoty::pokazOdmowe(CB_proc_pit->lineEdit(), QStringLiteral("Procent odliczenia musi być większy od 0 (do 100)"),
                       CB_proc_pit->currentText());
    return false;
}

Zlecenie TForm_QX_koszty::zlecenie_formy() const
{
    // The costs form links to a book row only, whatever the firm's kind.
    return zlecenie_z_powiazanym(dokument(), wariant, m_wczytane, false);
}

TForm_QX_koszty *pokaz_koszty(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day)
{
    auto *f = new TForm_QX_koszty(owner);
    f->pokaz_w_ksiedze(wroc_do, ksiega, min_day);
    return f;
}

TForm_QX_koszty *pokaz_koszty_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat, int war_rej,
                                         const rpaczka_dat &daty, int korekta_do_id)
{
    auto *f = new TForm_QX_koszty(owner);
    // The variant and the caption are set before pokaz_z_rejestru shows the form.
    f->war_rej = war_rej;
    // The docked form's title strip takes the caption it has when docked.
    f->setWindowTitle(QStringLiteral("Rejestr kosztów VAT"));
    return pokaz_z_rejestru(f, wroc_do, id_pozvat, war_rej, daty, korekta_do_id);
}

} // namespace vimo::ksiega
