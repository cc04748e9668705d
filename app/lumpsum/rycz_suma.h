#pragma once

#include <money.h>
#include <tdm_types.h>

#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::ryczalt {

// The period a lump-sum summary covers and how it is settled.
struct rokres_podsumowania
{
    bool narastajaco = false;
    int typ_faktyczny = 0; // 1, 3 cumulative; 11, 13 period alone (monthly, quarterly)
    int mc1 = 1;
    int mc2 = 1;
    int nrokr = 0;         // month 1..12, or quarter 1..4
    int id = -1;           // the stored pit_rycz row, -1 when none
};

using asumy7 = std::array<Money, 7>;

// Whether the summed months fit a partner's settlement period.
bool okresPasuje(bool narastajaco, bool miesiecznie, int mc1, int mc2);
// The summary kind and period number of the summary for that partner.
void ustawOkres(rokres_podsumowania &o, bool miesiecznie);
// Whether the paid health contribution lowers the base in that period.
bool jestSekcjaZdrowotna(int rok, bool miesiecznie, int nrokr);
// The period code of the transfer form: year (two digits), M or K, period.
QString kodOkresu(int rok, int typ_faktyczny, int nrokr);

// One partner's tax of one period, every amount to four places.
struct WejscieWyliczenia
{
    asumy7 s{};      // firm revenue per current rate
    asumy7 sr{};     // the current rates in percent
    Money udzial;    // partner's share in percent
    Money zus;       // social insurance (CE_ZUS)
    Money zdr;       // health deduction from the tax, up to 2021 (CE_zdr)
    Money lim_zdr;   // the most of it deductible in the period (0: no limit)
    bool zdrowotnaPl = false; // the health-paid section applies
    Money zdr_pl;    // health contribution paid (CE_zdr_pl)
    int procent = 0; // the part of it that lowers the base
    bool narastajaco = false;
    Money zaplacono; // amounts to pay of earlier periods
};

struct WynikWyliczenia
{
    asumy7 p{}, f{}, usp{}, zdrpl{}, pop{}, pod{};
    Money s_r;
    Money zdr_pl_doodl;
    Money zdr;       // the health deduction taken, held to lim_zdr
    Money pod_r;
    Money pdt;
    Money dozap;
};

WynikWyliczenia wylicz(const WejscieWyliczenia &we);

// The health deduction from the tax of `rok` allowed in a period of
// `miesiecy` months: 7.75 % of the contribution base a month (2019-2021).
Money limitZdrowotnej(int rok, int miesiecy);

// The partner's share of one amount, to grosze.
Money udzialPodatnika(Money kwota, Money udzial);

// A row of pit_rycz as the summary reads it.
struct rpit_rycz
{
    int id = 0;
    int mc_kw = 0;
    Money spoleczne, zdrow_pl, zdrowotne, podatek, dozap;
};
std::vector<rpit_rycz> czytajPitRycz(db::Connection &f, int id_wsp, int rok, int typ, std::optional<int> do_okresu = {});

// What a stored period gives the screen: start values and the paid amount.
struct StanOkresu
{
    int id = -1;
    Money spoleczne, zdrow_pl, zdrowotne;
    Money zaplacono;
};
StanOkresu stanOkresu(const std::vector<rpit_rycz> &wiersze, bool narastajaco, int nrokr);

// The cumulative insurance amount split by periods: each earlier period's
// own part, and what the current one starts with (the running total less
// the last earlier period's total).
struct LiniaZestawienia
{
    QString okres;
    Money kwota;
};
struct Zestawienie
{
    std::vector<LiniaZestawienia> linie;
    QString biezacy;
    Money poprzednio; // the last listed period's running total
    Money biezaca;
};
// The three insurance amounts a summary stores, and the heading of each.
enum class KolumnaUbezp { spoleczne, zdrowotne, zdrow_pl };
QString naglowekKolumny(KolumnaUbezp k);
// One column of the stored rows, by period number.
std::vector<std::pair<int, Money>> wartosciKolumny(const std::vector<rpit_rycz> &wiersze, KolumnaUbezp k);

// `wartosci`: the stored running totals by period number, in order.
Zestawienie zestawienie(const std::vector<std::pair<int, Money>> &wartosci, bool miesiecznie, int nrokr,
                        Money wartoscEdycji);

// Saves the period: updates row `id` when it is above 0, else inserts a new
// row, in one transaction. ok true with the row's id, or false with the text.
struct ZapisPitRycz
{
    int id = -1;
    int id_wsp = 0;
    int rok = 0;
    int typ_m_k = 0;
    int mc_kw = 0;
    QString kto;
    Money spoleczne, zdrow_pl, zdrowotne, podatek, dozap;
};
refekt zapiszPitRycz(db::Connection &f, const ZapisPitRycz &z);

// The lines of the summary's text printout (after the page header), as the
// screen shows its values.
struct DaneWydrukuSumy
{
    QString metoda;
    asumy7 stawki{};
    asumy7 s{};
    Money si, s_razem;
    bool pokazInne = false;
    bool panelPodatnika = false;
    asumy7 p{};
    Money p_razem;
    bool panelPodatku = false;
    WynikWyliczenia w;
    Money zus, zdr, zdr_pl;
    bool zdrowotnaPl = false;
    int procent = 0;
    int rok = 0;
    Money zaplacono;
};
QStringList linieWydrukuSumy(const DaneWydrukuSumy &d);

// The parameters of the "Przelew_US" form.
struct DanePrzelewu
{
    rwspolnik podatnik;
    rurz_sk urzad;
    int rokDatyRoboczej = 0;
    int rok = 0;
    int typ_faktyczny = 0;
    int nrokr = 0;
    Money kwota;
    bool gotowka = false;
};
QMap<QString, QString> parametryPrzelewu(const DanePrzelewu &d);

// "# ### ### ##0.00" and "# ### ### ##0." of the summary screen.
QString kwota2(Money m);
QString kwota0(Money m);
// A rate as the rate captions show it ("0.##%").
QString stawka(Money m);

} // namespace vimo::ryczalt
