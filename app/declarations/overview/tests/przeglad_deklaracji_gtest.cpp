/*
 * Builds declaration results of four firms by hand, with no database, and turns them into the
 * columns and rows of the overview list. A ClientDataSet takes these over and the test walks them
 * in input order. The to-do filter then narrows that same dataset, so the checks of the rows have
 * to come before it.
 */
#include <przeglad_deklaracji.h>

#include <client_dataset.h>
#include <tabela_filtrow.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::overview;

namespace {

// A filing that exists: with cel 2 the list says "Korekta 2", with 0 "Złożenie"; status 16 reads
// "OK - potwierdzona".
Tstatusdekl znaleziona(int cel, int status)
{
    Tstatusdekl d;
    d.jest = true;
    d.cel = cel;
    d.status = status;
    return d;
}

// No filing found; trzeba tells how due it is: 1 reads "(?)" in the list, 2 reads "Wykonaj".
Tstatusdekl brak(int trzeba)
{
    Tstatusdekl d;
    d.trzeba = trzeba;
    return d;
}

// A firm read without error. Its JPK is due, so a filter that looked at JPK would wrongly let Alfa
// through.
Tinfo_dekl firma(int id, const char *nazwa, Tstatusdekl v7, Tstatusdekl vue, Tstatusdekl v27)
{
    Tinfo_dekl i;
    i.ident_frm = rident_frm{id, QString::fromUtf8(nazwa), QStringLiteral("1234563218")};
    i.dekl.daneok = true;
    i.dekl.id_f = id;
    i.dekl.dv7 = v7;
    i.dekl.dvue = vue;
    i.dekl.dv27 = v27;
    i.dekl.dvjpk = brak(2);
    return i;
}

std::string pole(dane::ClientDataSet &ds, const char *nazwa)
{
    return ds.fieldByName(nazwa).asString().toStdString();
}

// The grid's rows per firm and kind; "Do wykonania" keeps the firms with a
// VAT-7, VAT-UE or VAT-27 to make, whatever their JPK says.
TEST(PrzegladDeklaracji, RowsAndTheFilterOfWhatIsToBeDone)
{
    std::vector<Tinfo_dekl> dane{
        firma(1, "Alfa", znaleziona(2, 16), brak(1), brak(1)),
        firma(2, "Beta", znaleziona(0, 4), brak(2), brak(1)),
        firma(3, "Gamma", brak(2), znaleziona(1, 8), brak(1)),
    };
    Tinfo_dekl zla;
    zla.ident_frm = rident_frm{4, QStringLiteral("Delta"), QString()};
    zla.dekl.blad = QStringLiteral("Błąd odczytu bazy firmy: brak pliku");
    dane.push_back(zla);

    ZbiorPrzegladu z = zbiorPrzegladu(dane);
    // Three columns outside the kinds, then four for each of the four kinds: 19.
    ASSERT_EQ(z.pola.size(), 3u + 4 * 4);
    dane::ClientDataSet ds;
    // The columns and rows are moved out, so z is spent after this.
    ds.load(std::move(z.pola), std::move(z.wiersze));
    ASSERT_EQ(ds.recordCount(), 4);
    ds.first();
    EXPECT_EQ(pole(ds, "V7DEKL"), "Korekta 2");
    EXPECT_EQ(pole(ds, "V7STAT"), "OK - potwierdzona");
    EXPECT_EQ(ds.fieldByName("V7STAT_N").asInteger(), 16);
    EXPECT_EQ(pole(ds, "V7NADA"), "");
    EXPECT_EQ(pole(ds, "VUEDEKL"), "BRAK");
    EXPECT_EQ(pole(ds, "VUENADA"), "(?)");
    EXPECT_EQ(pole(ds, "JPKNADA"), "Wykonaj");
    ds.next();
    EXPECT_EQ(pole(ds, "V7DEKL"), "Złożenie");
    EXPECT_EQ(pole(ds, "VUENADA"), "Wykonaj");
    ds.next();
    EXPECT_EQ(pole(ds, "V7NADA"), "Wykonaj");
    EXPECT_EQ(pole(ds, "VUESTAT"), "Blokada");
    ds.next();
    // The firm whose database could not be opened: the reason in place of
    // its name, every kind failed.
    EXPECT_EQ(pole(ds, "NAZWA"), "Błąd odczytu bazy firmy: brak pliku");
    EXPECT_EQ(pole(ds, "V27STAT"), "Błąd");
    EXPECT_EQ(pole(ds, "JPKNADA"), "(X)");

    aos tabela;
    const auto [warunek, opis] = filtrDoWykonania();
    EXPECT_EQ(opis, QStringLiteral("Do wykonania"));
    ASSERT_EQ(grids::dodaj_wpis_filtra(tabela, warunek, opis, ds), QString());
    std::vector<int> ids;
    for (ds.first(); !ds.eof(); ds.next())
        ids.push_back(ds.fieldByName("ID").asInteger());
    // Beta stays for its VAT-UE and Gamma for its VAT-7. Alfa's "(?)" is not enough, and neither
    // is the failed firm's "(X)".
    EXPECT_EQ(ids, (std::vector<int>{2, 3}));
}

} // namespace
