/*
 * Gives an import test its starting state: two connected databases, a data module tied to them and
 * a work period of March 2024. The constructor does the wiring, and the destructor undoes the part
 * that lives in the data module. The insert helpers write invoices and book rows through the firm
 * connection `f`, the same one `ile` counts through, and return the new id so that a test can
 * refer to the row later.
 */
#include "baza_importu.h"

#include <globalne_testowe.h>

namespace vimo::testy {

// The databases are declared before the connections in the struct, so both exist by the time
// connect() is called here, and they outlive the connections on the way down.
BazaImportu::BazaImportu() : m(glowna.connect()), f(baza.connect())
{
    vimo::testing::ustawGlobalneLogowania(glowna);
    okres = rokres{2024, 3};
    // Rates are added just when the table has none, so a scale already seeded is kept.
    if (m.queryValue("SELECT COUNT(*) FROM skala_vat").toInt() == 0)
        m.execute("INSERT INTO skala_vat (od_roku, vat_a, vat_b, vat_c, vat_d, vat_e) VALUES (0, 23, 8, 5, 0, 0)");
    dm.FBCONNm = &m;
    dm.FBCONNf = &f;
    dm.firma.id = 3;
    dm.ustawOkna(&okna);
    ksiega.id_ks = f.queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    sv = {Money::fromUnits(23), Money::fromUnits(8), Money::fromUnits(5), Money(), Money()};
}

BazaImportu::~BazaImportu()
{
    // The data module holds plain pointers to the fixture's members, so they are taken back while
    // those members are still alive.
    dm.ustawOkna(nullptr);
    dm.FBCONNf = nullptr;
    dm.FBCONNm = nullptr;
}

int64_t BazaImportu::ile(const std::string &sql, const db::Params &p)
{
    return f.queryValue(sql, p).toInt64();
}

int BazaImportu::dodajFakture(TDate data, const QString &numer1, int numer2, bool wprzod,
                              const std::vector<Linia> &linie, const QString &forma, TDate termin,
                              const QString &skasowany)
{
    const int id = static_cast<int>(f.queryValue("SELECT GEN_ID(FV_LISTA_ID_GEN, 1) FROM RDB$DATABASE").toInt64());
    Money netto, brutto;
    for (const Linia &l : linie) {
        // Quantity times price is summed into the header: 1 x 100.00 and 2 x 50.00 give a net of
        // 200.00. The division keeps whole units, so a fractional quantity would make the header
        // disagree with its lines.
        const Money il = *Money::parse(l.ilosc);
        // The fixture's quantities are whole.
        netto += *Money::parse(l.cn) * (il.raw() / Money::kScale);
        brutto += *Money::parse(l.cb) * (il.raw() / Money::kScale);
    }
    f.execute("INSERT INTO fv_lista (id, data_fv, data_wyst, termin, forma, numer1, numer2, numer3, nabywca_nzw, "
              "nabywca_adr, nabywca_nip, netto, brutto, wprzod, skasowany, mpp) VALUES (:id, :d, :d, :t, :fo, :n1, "
              ":n2, '/2024', 'Nabywca sp. z o.o.', 'Kwiatowa 1, 00-001 Warszawa', '5260250274', :ne, :br, :wp, :sk, 0)",
              db::Params{{"id", id},
                         {"d", dataBazy(data)},
                         {"t", dataBazy(termin.isEmpty() ? data : termin)},
                         {"fo", forma.toStdString()},
                         {"n1", numer1.toStdString()},
                         {"n2", numer2},
                         {"ne", netto},
                         {"br", brutto},
                         {"wp", std::string(wprzod ? "T" : "N")},
                         {"sk", skasowany.toStdString()}});
    for (const Linia &l : linie)
        f.execute("INSERT INTO fv_zawartosc (id, id_fv, nazwa, ilosc, cn, cb, stvatc) VALUES (-1, :id, 'Towar', "
                  ":il, :cn, :cb, :st)",
                  db::Params{{"id", id},
                             {"il", Money::parse(l.ilosc)->toDouble()},
                             {"cn", *Money::parse(l.cn)},
                             {"cb", *Money::parse(l.cb)},
                             {"st", std::string(l.stvatc)}});
    return id;
}

int BazaImportu::dodajWpis(TDate data, const QString &dowod, int lp)
{
    // The number is stored as given, even a repeated one, which lets a test start from a badly
    // numbered book and watch the renumbering.
    const int id = static_cast<int>(f.queryValue("SELECT GEN_ID(KPR_ID_GEN, 1) FROM RDB$DATABASE").toInt64());
    f.execute("INSERT INTO kpr (id, lp_kpr, data_kpr, nr_kpr, coto, dowod, opis, sprzedaz, skasowany) VALUES "
              "(:id, :lp, :d, :k, 1, :dw, 'SPRZEDAŻ', 10, 'N')",
              db::Params{{"id", id}, {"lp", lp}, {"d", dataBazy(data)}, {"k", ksiega.id_ks}, {"dw", dowod.toStdString()}});
    return id;
}

} // namespace vimo::testy
