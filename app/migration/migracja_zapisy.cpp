// The year's book or lump-sum entries with their VAT register rows, the
// corrections register, the renumbering and the removal of empty books.
#include "migracja.h"
#include "migracja_p.h"
#include "potok.h"

#include <bledy_bazy.h>
#include <tdm.h>

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace vimo::migracja {

using namespace migracja_p;

namespace {

constexpr const char kLitery[] = "SZKITP";

// The register fields of the yearly file and of the corrections register,
// looked up once per file.
struct PolaRejestru
{
    explicit PolaRejestru(const dbf::TabelaDbf &t)
    {
        const auto i = [&](const char *n) { return t.indeks(n); };
        rejestr = i("rejestr"); data2x = i("data2x"); dowod = i("dowod"); firma = i("firma");
        adres = i("adres"); nip = i("nip"); uwagi = i("uwagi"); uwagi_vat = i("uwagi_vat");
        sb = i("sb"); zb = i("zb"); zakup_b = i("zakup_b");
        s22 = i("s22"); z22 = i("z22"); v22 = i("v22");
        s12 = i("s12"); s12x = i("s12x"); z12 = i("z12"); z12x = i("z12x"); v12 = i("v12"); v12x = i("v12x");
        s7 = i("s7"); z7 = i("z7"); v7 = i("v7"); s0 = i("s0"); z0 = i("z0"); v0 = i("v0");
        szw = i("szw"); sexp = i("sexp"); s0ue = i("s0ue"); s0np = i("s0np"); zzw = i("zzw");
        net_r1 = i("net_r1"); net_r2 = i("net_r2"); vat_r2 = i("vat_r2");
        tp_net1 = i("tp_net1"); tp_net2 = i("tp_net2"); tp_net3 = i("tp_net3");
        tp_vat1 = i("tp_vat1"); tp_vat2 = i("tp_vat2"); tp_vat3 = i("tp_vat3");
        zakup_n = i("zakup_n"); vat = i("vat"); vat_odl = i("vat_odl"); konto = i("konto");
        rezc = i("rezc"); tp_srtrw = i("tp_srtrw"); termin = i("termin"); data_zapl = i("data_zapl"); rd = i("rd");
    }
    int rejestr, data2x, dowod, firma, adres, nip, uwagi, uwagi_vat, sb, zb, zakup_b, s22, z22, v22, s12, s12x,
        z12, z12x, v12, v12x, s7, z7, v7, s0, z0, v0, szw, sexp, s0ue, s0np, zzw, net_r1, net_r2, vat_r2, tp_net1,
        tp_net2, tp_net3, tp_vat1, tp_vat2, tp_vat3, zakup_n, vat, vat_odl, konto, rezc, tp_srtrw, termin,
        data_zapl, rd;
};

// A due date or a date of payment that makes no day is written as none
// (and told: sprawdzTerminy).
db::Value dataLubBrak(const dbf::TabelaDbf &t, int pole)
{
    return stanDaty(t, pole) == StanDaty::Dzien ? data(t.data(pole)) : db::Value(db::Null{});
}

// The record's due date and date of payment that make no day, told.
// Zeros are told too: the old program wrote a due date that way only when
// one was entered and lost, and none is written in its place.
QStringList zleTerminy(const dbf::TabelaDbf &t, const PolaRejestru &p)
{
    QStringList w;
    for (const int pole : {p.termin, p.data_zapl}) {
        const StanDaty d = stanDaty(t, pole);
        if (d == StanDaty::Zla || (d == StanDaty::Brak && t.tekst(pole).find('0') != std::string::npos))
            w << opisDaty(t, pole) + q(" nie jest datą – zapisano bez daty");
    }
    return w;
}

bool znakX(const QString &rezc, int pozycja)
{
    return rezc.size() >= pozycja && rezc.at(pozycja - 1) == u'X';
}

// The columns of a register row that the yearly file and the corrections
// register share: the sums and choices of the amounts, the flags and the dates.
Wiersz kolumnyRejestru(const dbf::TabelaDbf &t, const PolaRejestru &p, int pjn, int rejestr)
{
    const auto k = [&](int pole) { return t.kwota(pole); };
    const QString rezc = QString::fromStdString(t.tekst(p.rezc));
    const int64_t konto = t.liczba(p.konto);
    const bool pjnX = znakX(rezc, 3);
    const bool pkt5 = pjn == 5;
    return {
        {"lp_rej", 0},
        {"data_rej", data(t.data(p.data2x))},
        {"typ_rej", std::string(1, kLitery[rejestr - 1])},
        {"wart_br", kwota(k(p.sb) + k(p.zb) + k(p.zakup_b))},
        {"netto_a", kwota(k(p.s22) + k(p.z22) + k(p.tp_net1))},
        {"vat_a", kwota(k(p.v22) + k(p.tp_vat1))},
        {"sv_a", 0},
        {"netto_b", kwota(k(p.s12) + k(p.s12x) + k(p.z12) + k(p.z12x) + k(p.net_r2))},
        {"vat_b", kwota(k(p.v12) + k(p.v12x) + k(p.vat_r2))},
        {"sv_b", 0},
        {"netto_c", kwota(k(p.s7) + k(p.z7) + k(p.tp_net2))},
        {"vat_c", kwota(k(p.v7) + k(p.tp_vat2))},
        {"sv_c", 0},
        {"netto_V0", kwota(k(p.s0) + k(p.z0))},
        {"vat_V0", kwota(k(p.v0) + (rejestr == 5 ? k(p.vat_odl) : Money()))},
        {"art129", flaga(konto == 11)},
        {"netto_Vzw", kwota(k(p.szw))},
        {"netto_Vexp", kwota(k(p.sexp))},
        {"netto_VwUE", kwota(k(p.s0ue))},
        {"netto_Vpjn", kwota(pjnX ? k(p.s0np) : Money())},
        {"netto_Vptk", kwota(k(p.net_r1))},
        {"art100", flaga(znakX(rezc, 1))},
        {"netto_VnoV", kwota(k(p.zzw) + (pjnX ? Money() : k(p.s0np)))},
        {"netto_koszt", kwota(k(p.zakup_n))},
        {"vat_koszt", kwota(k(p.vat))},
        {"vat_proc_odl", kwota(Money::fromUnits(100))},
        {"odl_vat", rejestr >= 3 ? int(konto) : 0},
        {"art28b", flaga(znakX(rezc, 2))},
        {"netto_d", kwota(pkt5 ? k(p.tp_net3) : Money())},
        {"vat_d", kwota(pkt5 ? k(p.tp_vat3) : Money())},
        {"netto_e", kwota(pkt5 ? Money() : k(p.tp_net3))},
        {"vat_e", kwota(pkt5 ? Money() : k(p.tp_vat3))},
        {"art17ust1", pjn == 7 ? "7" : "8"},
        {"st", flaga(t.liczba(p.tp_srtrw) == 1)},
        {"termin", dataLubBrak(t, p.termin)},
        {"data_zapl", dataLubBrak(t, p.data_zapl)},
        {"aktywnosc", "XXXXXXXXXXXXXXXXXXXX"},
    };
}

// The numbers the renumbering at the end of a run gives the rows of one file
// when they are all the rows of their book (or register month): a group's
// rows in the order of their day and then of their record, which is the
// order of the ids they get. Written with the rows, they leave the
// renumbering nothing to rewrite; into a year that held nothing before the
// run the renumbering is left out, otherwise it mends any other order.
class Numery
{
public:
    explicit Numery(uint32_t rekordow) : m_lp(size_t(rekordow) + 1, 0) {}
    void dodaj(int grupa, TDate dzien, uint32_t n) { m_wiersze.push_back({grupa, dzien.dayNumber(), n}); }
    // `baza`: the number before a group's first row.
    template<typename Baza> void nadaj(Baza baza)
    {
        std::sort(m_wiersze.begin(), m_wiersze.end());
        int grupa = 0, nr = 0;
        for (size_t i = 0; i < m_wiersze.size(); ++i) {
            const Wiersz &w = m_wiersze[i];
            if (i == 0 || w.grupa != grupa) {
                grupa = w.grupa;
                nr = baza(grupa);
            }
            if (w.n < m_lp.size())
                m_lp[w.n] = ++nr;
        }
    }
    int operator[](uint32_t n) const { return n < m_lp.size() ? m_lp[n] : 0; }

private:
    struct Wiersz
    {
        int grupa;
        int dzien;
        uint32_t n;
        friend auto operator<=>(const Wiersz &, const Wiersz &) = default;
    };
    std::vector<Wiersz> m_wiersze;
    std::vector<int> m_lp;
};

// A register row's numbering group: its letter and month.
int grupaRejestru(int rejestr, TDate d)
{
    return rejestr * 16 + d.toQDate().month();
}

bool wRoku(TDate d, int rok)
{
    return d.dayNumber() >= 1 && d.toQDate().year() == rok;
}

} // namespace

void Migracja::krokZapisy(Stan &s, const OpcjeMigracji &o)
{
    const bool ksiega = o.ksiega;
    dbf::TabelaDbf t;
    otworzFirmy(t, QStringLiteral("qx0_%1.dbf").arg(m_rok));
    const char *tabela = ksiega ? "kpr" : "rycz";
    const int od = kluczRoku(m_rok, 0), doK = m_rok * kRekordowNaRok + (kRekordowNaRok - 1);

    // The rows of an earlier run of this year: found by the year's keys, so
    // that rows of another year (and register rows dated in another year) are
    // never taken for this year's records.
    Wyszukiwarka wpisy;
    for (const auto &r : s.t->query(std::string("SELECT id, lp_migr FROM ") + tabela +
                                        " WHERE lp_migr BETWEEN :x_od AND :x_do AND NOT skasowany='T'",
                                    {{"x_od", od}, {"x_do", doK}}).rows)
        wpisy.emplace(r[1].toInt64(), r[0].toInt());
    s.rejestr.clear();
    for (const auto &r : s.t->query("SELECT id, lp_migr, war_rej FROM rej WHERE lp_migr BETWEEN :x_od AND :x_do"
                                    " AND NOT skasowany='T'",
                                    {{"x_od", od}, {"x_do", doK}}).rows)
        s.rejestr.emplace(kluczRej(r[1].toInt64(), r[2].toInt()), r[0].toInt());
    s.rejestrWczytany = true;
    {
        // Whether the year's book and register hold a live row before the
        // run writes any: only then can the numbers written be wrong.
        const std::string sql = std::string("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ") + tabela
                                + " WHERE " + (ksiega ? "data_kpr" : "data_rycz")
                                + " BETWEEN :x_od AND :x_do AND NOT skasowany='T') OR EXISTS (SELECT 1 FROM rej"
                                  " WHERE data_rej BETWEEN :x_od AND :x_do AND war_rej IN (0, 2) AND NOT skasowany='T')";
        const db::Params rok{{"x_od", data(TDate::fromYmd(m_rok, 1, 1))}, {"x_do", data(TDate::fromYmd(m_rok, 12, 31))}};
        s.numeryGotowe = s.t->queryValue(sql, rok).toInt() == 0;
    }

    dopisz(ksiega ? q("Migruję księgę...") : q("Migruję ewidencję..."));
    m_widok->postepStart(2 * int(t.liczbaRekordow()));
    const QString kiedy = m_dm.teraz();
    Zapis zapisWpisu(*s.t, tabela, kiedy);
    Zapis zapisRej(*s.t, "rej", kiedy);

    const PolaRejestru p(t);
    const int qx = t.indeks("qx"), nr_qx = t.indeks("nr_qx"), lp_kpr = t.indeks("lp_kpr"), dataP = t.indeks("data"),
              coto = t.indeks("coto"), opis = t.indeks("opis"), sp_wyroby = t.indeks("sp_wyroby"),
              p_przychod = t.indeks("p_przychod"), za_towar = t.indeks("za_towar"), za_koszt = t.indeks("za_koszt"),
              k_wynagr_g = t.indeks("k_wynagr_g"), k_inne = t.indeks("k_inne"), k_reklama = t.indeks("k_reklama"),
              uwagi_pit = t.indeks("uwagi_pit");

    auto ksiegaWpisu = [&]() -> int {
        const int nrKsiegi = int(t.liczba(nr_qx));
        const auto m = std::find_if(s.mapa.begin(), s.mapa.end(),
                                    [&](const Stan::Mapa &e) { return e.old_nr == nrKsiegi; });
        return m == s.mapa.end() ? 0 : m->new_id;
    };
    auto bezDaty = [](const dbf::DataDbf &d) { return d.pusta() || d.rok <= 1900; };
    Numery numeryWpisow(t.liczbaRekordow()), numeryRej(t.liczbaRekordow());
    int noweWpisy = 0, noweRej = 0;
    // An entry without a day would stand outside every month and total: the
    // year's entries are not migrated while one is (the bookkeeper mends it
    // in the old version). A register row without one waits for its period.
    QStringList bezDnia;
    for (bool jest = t.pierwszy(); jest; jest = t.nastepny()) {
        const int ks = t.liczba(qx) == 1 ? ksiegaWpisu() : 0;
        const bool wRejestrze = t.liczba(p.rejestr) >= 1 && t.liczba(p.rejestr) <= 5;
        if (ks >= 1 && stanDaty(t, dataP) != StanDaty::Dzien)
            bezDnia << opisDaty(t, dataP);
        if (ks >= 1 || wRejestrze)
            for (const QString &l : zleTerminy(t, p))
                ostrzezenie(s, l);
        if (wRejestrze && stanDaty(t, p.data2x) == StanDaty::Zla)
            ostrzezenie(s, opisDaty(t, p.data2x) + q(" nie jest datą – pozycja w rejestrze oczekujących"));
        if (ks >= 1 && !wpisy.count(kluczRoku(m_rok, t.recno())))
            ++noweWpisy;
        if (const TDate d = naDate(t.data(dataP)); ks >= 1 && wRoku(d, m_rok))
            numeryWpisow.dodaj(ks, d, t.recno());
        const int rejestr = int(t.liczba(p.rejestr));
        const dbf::DataDbf dr = t.data(p.data2x);
        if (const TDate d = naDate(dr); rejestr >= 1 && rejestr <= 5 && !bezDaty(dr) && wRoku(d, m_rok))
            numeryRej.dodaj(grupaRejestru(rejestr, d), d, t.recno());
        if (rejestr >= 1 && rejestr <= 5
            && !s.rejestr.count(kluczRej(kluczRoku(m_rok, t.recno()), bezDaty(dr) ? 4 : 0)))
            ++noweRej;
    }
    if (!bezDnia.isEmpty()) {
        for (const QString &l : bezDnia)
            dopisz(q("Wpis bez poprawnej daty: ") + l);
        throw BladMigracji(q("%1: wpisów bez poprawnej daty: %2 – popraw je w starej wersji programu i uruchom "
                             "migrację ponownie")
                               .arg(nazwaTabeli(t))
                               .arg(bezDnia.size()));
    }
    {
        std::unordered_map<int, int> bazy;
        for (const raktywna_ksiega &k : Tdm::get_ksiegi(*s.f, m_rok))
            bazy.emplace(k.id_ks, k.nr_baz);
        numeryWpisow.nadaj([&](int ks) { return bazy.count(ks) ? bazy.at(ks) : 0; });
        numeryRej.nadaj([](int) { return 0; });
    }

    // The keys of the new entries taken at once, in the order of the records.
    int nastepnyId = noweWpisy > 0 ? Tdm::get_id(QString::fromLatin1(tabela), *s.t, noweWpisy) - noweWpisy + 1 : 0;
    const int ostatniId = nastepnyId + noweWpisy - 1;
    int nastepnyIdRej = noweRej > 0 ? Tdm::get_id(QStringLiteral("rej"), *s.t, noweRej) - noweRej + 1 : 0;
    const int ostatniIdRej = nastepnyIdRej + noweRej - 1;

    // What the database is to do with one record of one pass, made from
    // the old file on a thread of its own while the rows made before are
    // written (the reading and converting is a tenth of the step).
    struct Operacja
    {
        enum Rodzaj { Postep, Ostrzezenie, Wpis, Rejestr };
        Rodzaj rodzaj = Postep;
        uint32_t n = 0;
        int kroki = 0;      // records passed since the operation before, this one included
        int id = 0;         // the row's key; an insert's new key, or none (0 or below)
        bool aktualizacja = false;
        Wiersz w;
        QString tekst;      // a warning
        std::vector<QString> uciecia;  // the texts of the record cut to their columns
    };
    // The record the making has reached, for the error text of a record
    // that cannot be read (read only once the making has ended).
    uint32_t czytany = 0;

    // The book entries first, then the register rows: written together, the
    // indexes of both tables would have to share the page cache, and once
    // they outgrow it every row reads and writes index pages again.
    Potok<Operacja> potok([&](const auto &oddaj) {
        // Told by the writer, with the record's row.
        Uciecia uciecia;
        for (int przebieg = 0; przebieg < 2; ++przebieg) {
            // Every record passed counts, the deleted ones too, so that the
            // progress reaches the record count it was set to.
            int kroki = 0;
            uint32_t poprzedni = 0;
            for (bool jest = t.pierwszy(); jest; jest = t.nastepny()) {
                const uint32_t n = t.recno();
                czytany = n;
                const int klucz = kluczRoku(m_rok, n);
                kroki += int(n - poprzedni);
                poprzedni = n;
                Operacja op;
                op.n = n;
                if (przebieg == 0 && t.liczba(qx) == 1) {
                    const int nrKsiegi = int(t.liczba(nr_qx));
                    const auto m = std::find_if(s.mapa.begin(), s.mapa.end(),
                                                [&](const Stan::Mapa &e) { return e.old_nr == nrKsiegi; });
                    if (m == s.mapa.end() || m->new_id < 1) {
                        const TDate d = naDate(t.data(dataP));
                        op.rodzaj = Operacja::Ostrzezenie;
                        op.tekst = q("Nie zapisano poz.") + QString::number(t.liczba(lp_kpr)) + q(" z ") +
                                   (d.isEmpty() ? QString() : d.toQDate().toString(QStringLiteral("dd.MM.yyyy")));
                    } else {
                        op.rodzaj = Operacja::Wpis;
                        if (ksiega) {
                            op.w = {
                                {"lp_kpr", numeryWpisow[n]},
                                {"data_kpr", data(t.data(dataP))},
                                {"nr_kpr", m->new_id},
                                {"coto", int(t.liczba(coto))},
                                {"dowod", tekst(t, p.dowod, 30)},
                                {"firma", tekst(t, p.firma, 50)},
                                {"adres", tekst(t, p.adres, 50)},
                                {"nip", tekst(t, p.nip, 15)},
                                {"opis", tekst(t, opis, 30)},
                                {"sprzedaz", kwota(t.kwota(sp_wyroby))},
                                {"przychod", kwota(t.kwota(p_przychod))},
                                {"zakup", kwota(t.kwota(za_towar))},
                                {"k_uboczny", kwota(t.kwota(za_koszt))},
                                {"k_wynagr", kwota(t.kwota(k_wynagr_g))},
                                {"k_inne", kwota(t.kwota(k_inne))},
                                {"pusta", kwota(t.kwota(k_reklama))},
                                {"uwagi", tekst(t, p.uwagi, 30)},
                                {"uwagi_pit", tekst(t, uwagi_pit, 30)},
                                {"termin", dataLubBrak(t, p.termin)},
                                {"data_zapl", dataLubBrak(t, p.data_zapl)},
                                {"zd_nr", " "},
                            };
                        } else {
                            op.w = {
                                {"lp_rycz", numeryWpisow[n]},
                                {"data_rycz", data(t.data(dataP))},
                                {"nr_rycz", m->new_id},
                                {"dowod", tekst(t, p.dowod, 30)},
                                {"firma", tekst(t, p.firma, 50)},
                                {"adres", tekst(t, p.adres, 50)},
                                {"nip", tekst(t, p.nip, 15)},
                                {"opis", tekst(t, opis, 30)},
                                {"sprzedaz_a", kwota(t.kwota(sp_wyroby))},
                                {"sprzedaz_b", kwota(t.kwota(p_przychod))},
                                {"sprzedaz_c", kwota(t.kwota(za_towar))},
                                {"sprzedaz_d", kwota(t.kwota(za_koszt))},
                                {"sprzedaz_e", kwota(t.kwota(k_reklama))},
                                {"stawka_a", kwota(s.stawki[0])},
                                {"stawka_b", kwota(s.stawki[1])},
                                {"stawka_c", kwota(s.stawki[2])},
                                {"stawka_d", kwota(s.stawki[3])},
                                {"stawka_e", kwota(s.stawki[4])},
                                {"uwagi", tekst(t, p.uwagi, 30)},
                                {"uwagi_rycz", tekst(t, uwagi_pit, 30)},
                                {"termin", dataLubBrak(t, p.termin)},
                                {"data_zapl", dataLubBrak(t, p.data_zapl)},
                            };
                        }
                        if (const auto it = wpisy.find(klucz); it != wpisy.end()) {
                            op.aktualizacja = true;
                            op.id = it->second;
                        } else if (nastepnyId <= ostatniId && nastepnyId > 0) {
                            op.id = nastepnyId++;
                        }
                    }
                }
                const int rejestr = przebieg == 1 ? int(t.liczba(p.rejestr)) : 0;
                if (rejestr >= 1 && rejestr <= 5) {
                    const int war = bezDaty(t.data(p.data2x)) ? 4 : 0;
                    op.rodzaj = Operacja::Rejestr;
                    op.w = kolumnyRejestru(t, p, o.pjn, rejestr);
                    op.w[0].second = numeryRej[n];
                    if (war == 4)
                        op.w[1].second = db::Value(db::Null{});
                    // The entry's key is the writer's to fill in.
                    op.w.insert(op.w.begin() + 3, {
                        {"war_rej", war},
                        {"id_wkpr", 0},
                        {"id_wrycz", 0},
                        {"dowod", tekst(t, p.dowod, 30)},
                        {"firma", tekst(t, p.firma, 50)},
                        {"adres", tekst(t, p.adres, 50)},
                        {"nip", tekst(t, p.nip, 15)},
                    });
                    op.w.push_back({"uwagi", tekst(t, p.uwagi, 30)});
                    op.w.push_back({"uwagi_vat", tekst(t, p.uwagi_vat, 30)});
                    op.w.push_back({"rd", tekst(t, p.rd, 5)});
                    if (const auto it = s.rejestr.find(kluczRej(klucz, war)); it != s.rejestr.end()) {
                        op.aktualizacja = true;
                        op.id = it->second;
                    } else {
                        op.id = nastepnyIdRej <= ostatniIdRej && nastepnyIdRej > 0 ? nastepnyIdRej++ : -int(n);
                    }
                }
                if (op.rodzaj != Operacja::Postep) {
                    op.uciecia = uciecia.wez();
                    op.kroki = kroki;
                    kroki = 0;
                    oddaj(std::move(op));
                }
            }
            Operacja reszta;
            reszta.kroki = kroki + int(t.liczbaRekordow() - poprzedni);
            oddaj(std::move(reszta));
        }
    });

    std::vector<int> idWpisow(size_t(t.liczbaRekordow()) + 1, 0);
    const size_t poleWpisu = ksiega ? 4 : 5; // id_wkpr or id_wrycz, after lp_rej, data_rej, typ_rej, war_rej
    for (Operacja op;;) {
        try {
            if (!potok.nastepny(op))
                break;
        } catch (...) {
            s.pozycja = q(" Księga.") + QString::number(czytany);
            throw;
        }
        for (int i = 0; i < op.kroki; ++i)
            m_widok->postepKrok();
        if (op.rodzaj == Operacja::Postep)
            continue;
        s.pozycja = q(" Księga.") + QString::number(op.n);
        for (const QString &u : op.uciecia)
            dopisz(u);
        const int klucz = kluczRoku(m_rok, op.n);
        switch (op.rodzaj) {
        case Operacja::Ostrzezenie:
            ostrzezenie(s, op.tekst);
            break;
        case Operacja::Wpis:
            if (op.aktualizacja) {
                zapisWpisu.aktualizuj(op.id, op.w);
            } else {
                if (op.id <= 0)
                    op.id = Tdm::get_id(QString::fromLatin1(tabela), *s.t);
                zapisWpisu.wstaw(op.id, klucz, op.w);
            }
            idWpisow[op.n] = op.id;
            break;
        case Operacja::Rejestr:
            op.w[poleWpisu].second = idWpisow[op.n];
            if (op.aktualizacja)
                zapisRej.aktualizuj(op.id, op.w);
            else
                zapisRej.wstaw(op.id, klucz, op.w);
            break;
        case Operacja::Postep:
            break;
        }
    }
    if (czytany > 0)
        s.pozycja = q(" Księga.") + QString::number(czytany);
    m_widok->postepKoniec();
}

void Migracja::krokKorekty(Stan &s, const OpcjeMigracji &o)
{
    const QString plik = plikFirmy(QStringLiteral("kpr_rkv.dbf"));
    if (plik.isEmpty())
        return;
    dbf::TabelaDbf t;
    otworz(t, plik, QStringLiteral("kpr_rkv.dbf"), firma);
    if (t.pusta())
        return;
    dopisz(q("Rejestr korekt..."));
    PostepTabeli postep(*m_widok, t);
    // The corrections register is not kept per year: a run takes the
    // corrections dated in its year (keyed by year and record) and those
    // without a date (keyed by the record alone, found again by every year).
    Wyszukiwarka byli;
    for (const auto &r : s.t->query("SELECT id, lp_migr FROM rej WHERE war_rej=2 AND NOT skasowany='T' AND"
                                    " (lp_migr BETWEEN :x_od AND :x_do OR lp_migr BETWEEN 1 AND :x_bez)",
                                    {{"x_od", kluczRoku(m_rok, 0)},
                                     {"x_do", m_rok * kRekordowNaRok + kRekordowNaRok - 1},
                                     {"x_bez", kRekordowNaRok - 1}}).rows)
        byli.emplace(r[1].toInt64(), r[0].toInt());
    Zapis zapis(*s.t, "rej", m_dm.teraz());
    const PolaRejestru p(t);
    Numery numery(t.liczbaRekordow());
    for (bool jest = t.pierwszy(); jest; jest = t.nastepny()) {
        const int rejestr = int(t.liczba(p.rejestr));
        const dbf::DataDbf d = t.data(p.data2x);
        if (const TDate dzien = naDate(d); rejestr >= 1 && rejestr <= 5 && !d.pusta() && d.rok > 1900
                                           && wRoku(dzien, m_rok))
            numery.dodaj(grupaRejestru(rejestr, dzien), dzien, t.recno());
    }
    numery.nadaj([](int) { return 0; });
    for (bool jest = t.pierwszy(); jest; jest = t.nastepny()) {
        const uint32_t n = t.recno();
        postep.krok();
        const int rejestr = int(t.liczba(p.rejestr));
        if (rejestr < 1 || rejestr > 5)
            continue;
        const dbf::DataDbf d = t.data(p.data2x);
        const bool bezDaty = d.pusta() || d.rok <= 1900;
        if (!bezDaty && d.rok != m_rok)
            continue; // another year's correction: that year's run takes it
        if (stanDaty(t, p.data2x) == StanDaty::Zla)
            ostrzezenie(s, opisDaty(t, p.data2x) + q(" nie jest datą – korekta bez daty rejestru"));
        for (const QString &l : zleTerminy(t, p))
            ostrzezenie(s, l);
        if (bezDaty && n >= uint32_t(kRekordowNaRok))
            throw BladMigracji(q("Rej.kor. (%1): zbyt wiele rekordów").arg(n));
        const int klucz = bezDaty ? int(n) : kluczRoku(m_rok, n);
        const auto tt = [&](int pole, int dl) {
            return utnij(t, t.pola()[size_t(pole)].nazwa.c_str(), QString::fromStdString(t.tekst(pole)).trimmed(), dl)
                .trimmed();
        };
        const QString dowod = utnij(t, "dowod+uwagi", (tt(p.dowod, 1000) + u' ' + tt(p.uwagi, 1000)).trimmed(), 30).trimmed();
        const QString notka = QString::fromStdString(t.tekst(p.uwagi_vat));
        Wiersz w = kolumnyRejestru(t, p, o.pjn, rejestr);
        w[0].second = numery[n];
        if (bezDaty)
            w[1].second = db::Value(db::Null{});
        w.insert(w.begin() + 3, {
            {"war_rej", 2},
            {"id_wkpr", 0},
            {"id_wrycz", 0},
            {"dowod", tekst(dowod)},
            {"firma", tekst(tt(p.firma, 50))},
            {"adres", tekst(tt(p.adres, 50))},
            {"nip", tekst(tt(p.nip, 15))},
        });
        w.push_back({"uwagi", tekst(tt(p.uwagi, 30))});
        w.push_back({"uwagi_vat", tekst(tt(p.uwagi_vat, 30))});
        w.push_back({"rd", tekst(tt(p.rd, 5))});
        w.push_back({"zd_zdnia", data(data_zdnia(notka))});
        w.push_back({"zd_term", data(data_terminu(notka))});
        try {
            const auto it = byli.find(klucz);
            if (it != byli.end())
                zapis.aktualizuj(it->second, w);
            else
                zapis.wstaw(-int(n), klucz, w);
        } catch (const db::DbError &e) {
            throw BladMigracji(q("Rej.kor. (%1): ").arg(n) + tekstBledu(e));
        }
    }
    postep.koniec();
}

void Migracja::krokNumeracja(Stan &s, bool ksiega)
{
    dopisz(q("Przenumerowuję..."));
    m_widok->odswiez();
    // Into a year that held nothing, every row went in with its final number:
    // the pass would only read the whole year to find nothing to change.
    if (s.numeryGotowe)
        return;
    const arlista_qx ksiegi = Tdm::get_ksiegi(*s.f, m_rok);
    m_widok->postepStart(int(ksiegi.size()) + 1);
    const TDate poczatek = TDate::fromYmd(m_rok, 1, 1);
    for (const raktywna_ksiega &k : ksiegi) {
        m_widok->postepKrok();
        // The old rows came with numbers of their own, beside the year's.
        const refekt r = ksiega ? Tdm::przenumeruj_qx(*s.t, k, poczatek) : Tdm::przenumeruj_rycz(*s.t, k, poczatek);
        if (!r.ok)
            throw BladMigracji(q("Numerowanie ") + (ksiega ? q("KPR: ") : q("Ewid.: ")) + r.text);
    }
    // Every register month of the year, basic and correcting variants (the
    // waiting variant is numbered with the basic one), in one pass.
    m_widok->postepKrok();
    const QString litery = QString::fromLatin1(kLitery, 5);
    const refekt razem = Tdm::numeruj_vat_rok(*s.t, litery, m_rok);
    if (razem.ok) {
        m_widok->postepKoniec();
        return;
    }
    // The pass failed and took back what it did: month by month, the failure
    // is named by the variant whose numbering fails.
    const char *bledy[] = {"Numerowanie rej. podst.: ", "Numerowanie rej. korekt: "};
    for (const QChar litera : litery) {
        for (int mc = 1; mc <= 12; ++mc) {
            const TDate dzien = TDate::fromYmd(m_rok, mc, 1);
            const int warianty[] = {0, 2};
            for (int i = 0; i < 2; ++i) {
                const refekt r = Tdm::numeruj_vat(*s.t, QString(litera), warianty[i], dzien);
                if (!r.ok)
                    throw BladMigracji(q(bledy[i]) + r.text);
            }
        }
    }
    throw BladMigracji(q(bledy[0]) + razem.text);
}

void Migracja::krokUsunKsiegi(Stan &s, bool /*ksiega*/)
{
    // A book goes only when neither the book nor the lump-sum register holds
    // an entry of it: a firm may have kept both over the years.
    try {
        s.t->execute("DELETE FROM ksiegi WHERE id IN (SELECT id FROM ksiegi WHERE"
                     " ((SELECT COUNT(id) FROM kpr WHERE nr_kpr=ksiegi.id)=0) AND"
                     " ((SELECT COUNT(id) FROM rycz WHERE nr_rycz=ksiegi.id)=0) AND (COALESCE(lp_migr, 0)=0))");
    } catch (const db::DbError &e) {
        Tdm::error_log(QStringLiteral("migracja"), tekstBledu(e));
    }
}

} // namespace vimo::migracja
