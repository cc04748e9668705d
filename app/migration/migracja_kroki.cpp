// The firm's own data, its partners, contractors, books and lump-sum rates.
#include "migracja.h"
#include "migracja_p.h"

#include <QFileInfo>

#include <bledy_bazy.h>
#include <tdm.h>
#include "migracja_p.h"

namespace vimo::migracja {

using namespace migracja_p;

namespace {

} // namespace

// Carries master data from the old DBF tables into the new database through the transaction held
// in Stan. The partner, contractor and book steps index the live rows by lp_migr and pass each
// source record as a Wiersz to Zapis, updating the row an earlier run wrote or inserting one. The
// firm step instead overwrites an existing row and then fills the firm list. Two steps leave
// results for krokZapisy: s.mapa, from old book numbers to new ids, and s.stawki, so they must run
// before it. The firm and partner steps resolve the tax office through urzadZRekordu, which takes
// a record position.
int Migracja::urzadZRekordu(int mg)
{
    // A number of zero or below points at no record and goes back unchanged, without opening the
    // table.
    if (mg <= 0)
        return mg;
    dbf::TabelaDbf us;
    // A table that cannot be opened ends the run; a record that is not there gives none.
    otworzGlowny(us, QStringLiteral("kpr_us.dbf"));
    try {
        if (!us.idz_do(uint32_t(mg)))
            return 0;
        // Nine characters at most keep the value within int, since 999999999 is below 2147483647.
        // Text that makes no number gives 0, the same result as a missing record.
        return Tdm::stringcyfrowy(qtekst(us, "rez1")).left(9).toInt();
    } catch (const dbf::DbfError &) {
        return 0;
    }
}

// The flags and nrf, nip and uzytkownik are not read here, so they must be set before this step
// runs.
void Migracja::krokFirma(Stan &s)
{
    // The row in force is the newest one starting no later than the work year: with rows from 2019
    // and 2023, a run for 2022 takes the one from 2019.
    const db::Value id = s.t->queryValue("SELECT FIRST 1 id FROM firma WHERE od_r<=:x_rok ORDER BY od_r DESC",
                                         {{"x_rok", m_rok}});
    if (id.isNull())
        throw BladMigracji(q("Błąd: Tabela FIRMA jest pusta."));
    dbf::TabelaDbf u;
    otworzFirmy(u, QStringLiteral("user.dbf"));
    u.pierwszy();
    const auto t = [&](const char *pole, int n) { return tekst(u, u.indeks(pole), n); };
    const QString nazwaPeln = qtekst(u, "nazwa_peln");
    const int mg = int(u.liczba("mg"));
    // nazwa, imie and nazwisko all take the start of nazwa_peln, cut to 60, 30 and 40 characters,
    // while the birth date is looked for in the uncut text.
    const Wiersz w = {
        {"nazwa", t("nazwa_peln", 60)},
        {"regon", t("kgn_podst", 9)},
        {"imie", t("nazwa_peln", 30)},
        {"nazwisko", t("nazwa_peln", 40)},
        {"data_ur", data(data_urodzenia(nazwaPeln))},
        {"lp_migr", 1},
        {"kraj", t("kraj", 20)},
        {"woj", t("wojew", 30)},
        {"powiat", t("drug_rodz", 40)},
        {"gmina", t("gmina", 40)},
        {"ulica", t("ulica", 40)},
        {"nr_d", t("nr_domu", 10)},
        {"nr_l", t("nr_lokalu", 10)},
        {"miasto", t("miejsc", 40)},
        {"kod_p", t("kod", 10)},
        {"poczta", t("poczta", 40)},
        {"konto", t("konto_frm", 40)},
        {"nazwa_b", t("nazwa_frm", 50)},
        {"adres_b", t("adres_frm", 50)},
        {"osf", flaga(u.liczba("dz") == 2)},
        {"vat3", flaga(v3)},
        {"mp", flaga(mp)},
        {"ryczalt", flaga(rycz)},
        {"id_us", urzadZRekordu(mg)},
    };
    try {
        // The audit columns are switched off, so no step time is needed. lp_migr travels in the
        // row itself because aktualizuj, unlike wstaw, has no argument for it.
        Zapis(*s.t, "firma", QString(), false).aktualizuj(id.toInt(), w);
    } catch (const db::DbError &e) {
        throw BladMigracji(q("Dane firmy (local) ") + tekstBledu(e));
    }

    // The firm list lives in the main database, outside the run's transaction.
    if (!m_dm.FBCONNm || m_dm.firma.id <= 0)
        return;
    try {
        // These updates are committed together here, so a later failure of the run does not take
        // them back.
        db::Transaction m(*m_dm.FBCONNm);
        m.execute("UPDATE firmy_qx SET numer=:x_nr WHERE id=:x_id", {{"x_nr", nrf}, {"x_id", m_dm.firma.id}});
        m_dm.firma.old_id = nrf;
        const QString staryNip = nip.left(15).trimmed();
        // The number is only filled in where the list has none; one already entered there is kept.
        // The same rule holds for the name below.
        if (m_dm.firma.dane_listy.nip.trimmed().isEmpty() && !staryNip.isEmpty()) {
            m.execute("UPDATE firmy_qx SET nip=:x_nip WHERE id=:x_id",
                      {{"x_nip", staryNip.toStdString()}, {"x_id", m_dm.firma.id}});
            m_dm.firma.dane_listy.nip = staryNip;
        }
        const QString staraNazwa = uzytkownik.left(40).trimmed();
        if (m_dm.firma.dane_listy.nazwa.trimmed().isEmpty() && !staraNazwa.isEmpty()) {
            m.execute("UPDATE firmy_qx SET nazwa=:x_nazwa WHERE id=:x_id",
                      {{"x_nazwa", staraNazwa.toStdString()}, {"x_id", m_dm.firma.id}});
            m_dm.firma.dane_listy.nazwa = staraNazwa;
        }
        m.commit();
    } catch (const db::DbError &e) {
        throw BladMigracji(q("Dane firmy (lista_frm) ") + tekstBledu(e));
    }
}

// Partners are matched by their lp field. Each one is written together with its wsp_pit settings,
// and only after the last is the default partner removed and the sum of shares checked.
void Migracja::krokWspolnicy(Stan &s)
{
    dbf::TabelaDbf w;
    otworzFirmy(w, QStringLiteral("kpr_wsp.dbf"));
    Wyszukiwarka byli;
    // Rows marked as deleted stay out of the index, so their partners are inserted anew instead of
    // being updated unseen. If two rows share an lp_migr, emplace keeps the first one read.
    for (const auto &r : s.t->query("SELECT id, lp_migr FROM wspolnicy WHERE NOT skasowany='T'").rows)
        if (!r[1].isNull())
            byli.emplace(r[1].toInt64(), r[0].toInt());
    Zapis zapis(*s.t, "wspolnicy", m_dm.teraz());
    // The tax office of each partner is read through a table of its own.
    for (bool jest = w.pierwszy(); jest; jest = w.nastepny()) {
        const auto t = [&](const char *pole, int n) { return tekst(w, w.indeks(pole), n); };
        const int lp = int(w.liczba("lp"));
        const Wiersz wiersz = {
            {"imie", t("imie1", 30)},
            {"imie2", t("imie2", 30)},
            {"nazwisko", t("nazwisko", 40)},
            {"data_ur", data(w.data("data"))},
            {"udzial", kwota(w.kwota("udzial"))},
            {"nip", t("nip", 15)},
            {"pesel", t("pesel", 15)},
            {"id_us", urzadZRekordu(int(w.liczba("id_us")))},
            {"kraj", t("kraj", 20)},
            {"woj", t("wojewodztw", 30)},
            {"powiat", t("znakowa2", 40)},
            {"gmina", t("gmina", 40)},
            {"ulica", t("ulica", 40)},
            {"nr_d", t("nr_domu", 10)},
            {"nr_l", t("nr_lokalu", 10)},
            {"miasto", t("miejscowos", 40)},
            {"kod_p", t("kod_poczt", 10)},
            {"poczta", t("poczta", 40)},
            {"tel1", t("tel", 40)},
            {"konto", t("konto_pw", 40)},
            {"nazwa_b", t("nazwa_pw", 50)},
            {"adres_b", t("adres_pw", 50)},
        };
        int id = 0;
        try {
            const auto it = byli.find(lp);
            if (it != byli.end()) {
                id = it->second;
                zapis.aktualizuj(id, wiersz);
            } else {
                // The key is taken before the insert, not left to the trigger, because the wsp_pit
                // row below has to refer to it.
                id = Tdm::get_id(QStringLiteral("wspolnicy"), *s.t);
                zapis.wstaw(id, lp, wiersz);
                // A further record with the same lp then updates this row instead of adding a
                // second partner.
                byli.emplace(lp, id);
            }
        } catch (const db::DbError &e) {
            throw BladMigracji(q("Lista wspólników: ") + tekstBledu(e));
        }
        try {
            // The old flags have the opposite sense: a true one is written as N, a false one as T.
            const auto odT = [](bool b) { return b ? "N" : "T"; };
            const db::Params p = {{"x_typ", odT(w.logiczna("logiczna1"))},
                                  {"x_ulga", odT(w.logiczna("logiczna2"))},
                                  {"x_okres", odT(w.logiczna("logiczna3"))},
                                  {"x_wsp", id}};
            const db::Value pit = s.t->queryValue(
                "SELECT FIRST 1 id FROM wsp_pit WHERE id_wsp=:x_wsp AND od_roku<=:x_rok ORDER BY od_roku DESC",
                {{"x_wsp", id}, {"x_rok", m_rok}});
            if (!pit.isNull()) {
                s.t->execute("UPDATE wsp_pit SET typ=:x_typ, ulga=:x_ulga, okres=:x_okres WHERE id=:x_id",
                             {{"x_typ", odT(w.logiczna("logiczna1"))},
                              {"x_ulga", odT(w.logiczna("logiczna2"))},
                              {"x_okres", odT(w.logiczna("logiczna3"))},
                              {"x_id", pit.toInt()}});
            } else {
                // With od_roku 0 the row lies below any work year, so the query above finds it in
                // later runs until a row with a newer od_roku takes precedence.
                s.t->execute("INSERT INTO wsp_pit (id, id_wsp, od_roku, typ, ulga, okres)"
                             " VALUES (-1, :x_wsp, 0, :x_typ, :x_ulga, :x_okres)", p);
            }
        } catch (const db::DbError &e) {
            throw BladMigracji(q("Błąd podtabeli wspólnika ") + tekstBledu(e));
        }
    }
    // The new firm's default partner goes with its PIT settings: a row left
    // behind would belong to no partner.
    s.t->execute("DELETE FROM wsp_pit WHERE id_wsp IN"
                 " (SELECT id FROM wspolnicy WHERE udzial=100 AND COALESCE(lp_migr, 0)<=0)");
    // A migrated sole partner also holds 100, but its positive lp_migr keeps it. The settings had
    // to go first, as their subquery finds them through the rows deleted here.
    s.t->execute("DELETE FROM wspolnicy WHERE udzial=100 AND COALESCE(lp_migr, 0)<=0");
    const db::Value suma = s.t->queryValue("SELECT SUM(udzial) AS udzialy FROM wspolnicy");
    const Money udzialy = suma.isNull() ? Money() : suma.toMoney();
    // Rounded shares need a tolerance: three of 33.33 add up to 99.99. A larger difference is only
    // warned of, and an empty table counts as a sum of zero.
    if ((udzialy - Money::fromUnits(100)).abs() > Money::fromRaw(5000))
        ostrzezenie(s, q("Suma udziałów wspólników różna od 100%"));
}

// The record number serves as lp_migr here, so a repeated run finds its rows only while the old
// file keeps its record order; packing that file would shift the numbers.
void Migracja::krokKontrahenci(Stan &s)
{
    dbf::TabelaDbf k;
    otworzFirmy(k, QStringLiteral("kpr_kont.dbf"));
    if (k.pusta())
        return;
    Wyszukiwarka byli;
    for (const auto &r : s.t->query("SELECT id, lp_migr FROM kontrahenci WHERE NOT skasowany='T'").rows)
        if (!r[1].isNull())
            byli.emplace(r[1].toInt64(), r[0].toInt());
    dopisz(q("Migruję kontrahentów..."));
    PostepTabeli postep(*m_widok, k);
    Zapis zapis(*s.t, "kontrahenci", m_dm.teraz());
    // Field positions are looked up once, before the loop, and not by name for every record.
    const int nazwa = k.indeks("nazwa"), adres = k.indeks("adres"), nip = k.indeks("nip"),
              regon = k.indeks("regon"), pesel = k.indeks("pesel"), telefon = k.indeks("telefon"),
              konto = k.indeks("konto"), naz_roz = k.indeks("naz_roz"), uwagi = k.indeks("uwagi");
    for (bool jest = k.pierwszy(); jest; jest = k.nastepny()) {
        const uint32_t n = k.recno();
        s.pozycja = q(" Kontr.") + QString::number(n);
        postep.krok();
        // logo and nazwa are the first 20 and 50 characters of the same field. opis and
        // adres_pelny have no source and get a single blank.
        const Wiersz w = {
            {"logo", tekstCiety(k, nazwa, 20)},
            {"nazwa", tekstCiety(k, nazwa, 50)},
            {"adres", tekstCiety(k, adres, 50)},
            {"nip", tekstCiety(k, nip, 15)},
            {"opis", " "},
            {"regon", tekstCiety(k, regon, 15)},
            {"pesel", tekstCiety(k, pesel, 15)},
            {"tel1", tekstCiety(k, telefon, 30)},
            {"konto", tekstCiety(k, konto, 35)},
            {"nazwa_pelna", tekstCiety(k, naz_roz, 100)},
            {"adres_pelny", " "},
            {"uwagi", tekstCiety(k, uwagi, 100)},
        };
        // Record 7 is first written with id -7, which leaves the key to the trigger, and lp_migr
        // 7; the next run finds 7 in the index and updates that row.
        const auto it = byli.find(n);
        if (it != byli.end())
            zapis.aktualizuj(it->second, w);
        else
            zapis.wstaw(-int(n), int(n), w);
    }
    // Deleted records at the end are counted only here: if the last two of ten are deleted, the
    // loop stops at 8 and this adds 2.
    postep.koniec();
}

void Migracja::krokKsiegi(Stan &s)
{
    dbf::TabelaDbf k;
    otworzFirmy(k, QStringLiteral("kpr_ksi.dbf"));
    Wyszukiwarka byli;
    for (const auto &r : s.t->query("SELECT id, lp_migr FROM ksiegi WHERE NOT skasowany='T'").rows)
        if (!r[1].isNull())
            byli.emplace(r[1].toInt64(), r[0].toInt());
    // krokZapisy takes the first entry with a matching old number, so one left from before would
    // win over the new one.
    s.mapa.clear();
    Zapis zapis(*s.t, "ksiegi", m_dm.teraz());
    for (bool jest = k.pierwszy(); jest; jest = k.nastepny()) {
        const int lp = int(k.liczba("lp"));
        const QString opis = qtekst(k, "opis").trimmed();
        // The outer trim drops the joining space when the title or the description is empty, so it
        // does not count towards the 50 characters.
        const QString nazwa = utnij(k, "tytul+opis", (qtekst(k, "tytul").trimmed() + u' ' + opis).trimmed(), 50);
        const Wiersz w = {
            {"nazwa", tekst(nazwa)},
            {"od_roku", std::to_string(k.liczba("rok_begin"))},
            {"do_roku", std::to_string(k.liczba("rok_end"))},
        };
        Stan::Mapa m{lp, 0};
        try {
            const auto it = byli.find(lp);
            if (it != byli.end()) {
                m.new_id = it->second;
                zapis.aktualizuj(m.new_id, w);
            } else {
                // The id must be known at once, because the entries written later carry it as
                // their book number.
                m.new_id = Tdm::get_id(QStringLiteral("ksiegi"), *s.t);
                zapis.wstaw(m.new_id, lp, w);
                byli.emplace(lp, m.new_id);
            }
        } catch (const db::DbError &e) {
            throw BladMigracji(q("Lista ksiąg: ") + tekstBledu(e));
        }
        // Entries whose old book number is not in this map are skipped by krokZapisy with a
        // warning.
        s.mapa.push_back(m);
    }
}

void Migracja::krokStawkiRycz(Stan &s)
{
    dbf::TabelaDbf r;
    otworzGlowny(r, QStringLiteral("kpr_rycz.dbf"));
    // Without a row for exactly this year the run ends, as no other year's rates are taken
    // instead.
    if (!r.znajdz("rok", std::to_string(m_rok), true))
        throw BladMigracji(q("Nie znaleziono stawek ryczałtowych roku %1 w tabeli %2").arg(m_rok).arg(
            QFileInfo(plikGlowny(QStringLiteral("kpr_rycz.dbf"))).fileName().toUpper()));
    // Fields wart1 to wart5 go to indexes 0 to 4, which krokZapisy writes as stawka_a to stawka_e.
    // The factor turns a fraction into a percentage: 0.085 becomes 8.5.
    for (int i = 0; i < 5; ++i)
        s.stawki[size_t(i)] = r.kwota("wart" + std::to_string(i + 1)) * 100;
}

} // namespace vimo::migracja
