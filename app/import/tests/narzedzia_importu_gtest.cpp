/*
 * Tests the functions behind the import review: marking rows, editing one row and choosing the
 * rows whose address is looked up. Most tests build a small table in which a document spans two
 * rows, one per rate bucket, call a function on it and read the result through wiersze(). An edit
 * takes two steps: doEdycji reads a row into an EdycjaWiersza, the test alters that, and
 * zapiszEdycje writes it back. The marker tests depend on a global year, so they set it through
 * RokZnacznikow before building the table.
 */
#include "narzedzia_importu.h"

#include <kwoty_testowe.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

namespace {

// Four documents of two buckets give eight rows: document i has rows 2i and 2i+1, the odd one
// being its continuation. FRA/1 and fr/2 have no NIP, and fr/2 is in lower case, which lets the
// conditions show prefix, case and empty-field matching.
TabelaImportu tabelaNarzedzi()
{
    TabelaImportu t(RodzajeKolumn{-1, 1});
    const char *numery[] = {"FR/1", "FRA/1", "KOR/1", "fr/2"};
    const char *nipy[] = {"5260250274", "", "1234567890", ""};
    int id = 0;
    for (int i = 0; i < 4; ++i) {
        WierszImportu w;
        w.id_ub = ++id;
        w.dokument = QLatin1String(numery[i]);
        w.nip = QLatin1String(nipy[i]);
        w.data = TDate::fromYmd(2024, 3, 5);
        w.data2 = w.data;
        const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                            {QStringLiteral(" 8.0"), zl("10"), zl("0.80")}};
        t.dodajDokument(w, k);
    }
    return t;
}

QString znaki(const TabelaImportu &t, bool fisk = false)
{
    QString s;
    for (const auto &w : t.wiersze())
        s += fisk ? w.fisk : w.ignoruj;
    return s;
}

TEST(NarzedziaImportuTest, MarksFollowTheChosenChange)
{
    EXPECT_EQ(znak_wykluczenia(RodzajZmiany::Ksieguj, QStringLiteral("X"), false), QStringLiteral(" "));
    EXPECT_EQ(znak_wykluczenia(RodzajZmiany::Oznacz, QStringLiteral(" "), false), QStringLiteral("X"));
    // The last argument picks the mark to set, X or $. Odwroc goes by the current mark: X turns
    // into a space, a space into the mark.
    EXPECT_EQ(znak_wykluczenia(RodzajZmiany::Oznacz, QStringLiteral(" "), true), QStringLiteral("$"));
    EXPECT_EQ(znak_wykluczenia(RodzajZmiany::Odwroc, QStringLiteral("X"), false), QStringLiteral(" "));
    EXPECT_EQ(znak_wykluczenia(RodzajZmiany::Odwroc, QStringLiteral(" "), true), QStringLiteral("$"));
}

TEST(NarzedziaImportuTest, ScopesAndConditionsChooseTheRows)
{
    TabelaImportu t = tabelaNarzedzi();
    // A continuation row points at its whole document.
    EXPECT_EQ(oznaczWiersze(t, 3, ZakresZmiany::Wskazany, {}, RodzajZmiany::Oznacz, false), 2);
    EXPECT_EQ(znaki(t), QStringLiteral("  XX    "));
    t = tabelaNarzedzi();
    // "=" "fr": numbers beginning with FR, continuation rows included, FRA/1 too.
    oznaczWiersze(t, 0, ZakresZmiany::Warunek, {0, 0, QStringLiteral("fr")}, RodzajZmiany::Oznacz, false);
    EXPECT_EQ(znaki(t), QStringLiteral("XXXX  XX"));
    t = tabelaNarzedzi();
    // "zawiera" and no text: the rows without a NIP.
    oznaczWiersze(t, 0, ZakresZmiany::Warunek, {1, 1, QString()}, RodzajZmiany::Oznacz, false);
    EXPECT_EQ(znaki(t), QStringLiteral("  XX  XX"));
    // Reversing everything turns each row on its own.
    oznaczWiersze(t, 0, ZakresZmiany::Wszystkie, {}, RodzajZmiany::Odwroc, false);
    EXPECT_EQ(znaki(t), QStringLiteral("XX  XX  "));
    // Row 4 opens KOR/1, so rows 4 and 5 get $ in fisk. The X marks in ignoruj stay, because the
    // two marks are separate columns.
    oznaczWiersze(t, 4, ZakresZmiany::Wskazany, {}, RodzajZmiany::Oznacz, true);
    EXPECT_EQ(znaki(t, true), QStringLiteral("    $$  "));
    EXPECT_EQ(znaki(t), QStringLiteral("XX  XX  "));
}

TEST(NarzedziaImportuTest, EditingAContinuationRowChangesOnlyItsAmounts)
{
    TabelaImportu t = tabelaNarzedzi();
    // Row 1 continues FR/1. Its amounts and vat_qx are taken from the edit, but the number INNY is
    // dropped, since the number belongs to the first row.
    EdycjaWiersza e = doEdycji(t, 1);
    EXPECT_EQ(e.dokument, QStringLiteral("FR/1"));     // the document's, from its first row
    e.netto = zl("12");
    e.vat = zl("0.96");
    e.vat_qx = QStringLiteral("Kraj 8% -S");
    e.dokument = QStringLiteral("INNY");
    zapiszEdycje(t, 1, e);
    const auto &w = t.wiersze();
    EXPECT_EQ(w[1].kwota_netto, zl("12"));
    EXPECT_EQ(w[1].vat_qx, QStringLiteral("Kraj 8% -S"));
    EXPECT_EQ(w[1].edytowano, QStringLiteral("*"));
    EXPECT_EQ(w[1].dokument, QStringLiteral("FR/1 - c.d."));
    EXPECT_EQ(w[0].dokument, QStringLiteral("FR/1"));
}

TEST(NarzedziaImportuTest, EditingAFirstRowRenamesItsContinuationsAndDropsOldDates)
{
    TabelaImportu t = tabelaNarzedzi();
    EdycjaWiersza e = doEdycji(t, 2);
    // A number holds at most 30 characters. The continuation must fit its 7-character " - c.d."
    // into the same 30, so it keeps 23 of the N's.
    e.dokument = QString(40, u'N');
    e.data2 = TDate::fromYmd(1949, 12, 31);
    e.kontrahent = QStringLiteral("  Nowy  ");
    e.vat_qx.clear();
    zapiszEdycje(t, 2, e);
    const auto &w = t.wiersze();
    EXPECT_EQ(w[2].dokument, QString(30, u'N'));
    EXPECT_EQ(w[3].dokument.size(), 30);
    EXPECT_TRUE(w[3].dokument.startsWith(QString(23, u'N')));
    EXPECT_TRUE(w[2].data2.isEmpty());
    EXPECT_TRUE(w[3].data2.isEmpty());
    EXPECT_EQ(w[3].kontrahent, QStringLiteral("Nowy"));
    EXPECT_EQ(w[2].vat_qx, QStringLiteral("???"));
    // The continuation took over the number, date and contractor, but was not edited itself, so
    // its mark stays blank and its net stays 10.
    EXPECT_EQ(w[3].edytowano, QStringLiteral(" "));
    EXPECT_EQ(w[3].kwota_netto, zl("10"));
    EXPECT_EQ(w[4].dokument, QStringLiteral("KOR/1"));
}

} // namespace

namespace {

TEST(NarzedziaImportuTest, OnlyRowsWithoutAnAddressAndWithAPolishNipAreLookedUp)
{
    // A NIP ends in a check digit: the first nine digits, weighted 6, 5, 7, 2, 3, 4, 5, 6, 7 and
    // summed, modulo 11. For 526025027 the sum is 169, and 169 mod 11 is 4, so 5260250274 passes
    // and 5260250275 fails. An address of one space counts as none.
    struct P { const char *nip, *adres; bool pyta; };
    for (const P &p : {P{"5260250274", "", true}, P{"PL 526-025-02-74", " ", true}, P{"5260250274", "Adres", false},
                       P{"", "", false}, P{"5260250275", "", false}, P{"DE5260250274", "", false},
                       P{"526025027", "", false}}) {
        WierszImportu w;
        w.nip = QLatin1String(p.nip);
        w.adres = QLatin1String(p.adres);
        EXPECT_EQ(doUzupelnieniaAdresu(w), p.pyta) << p.nip;
    }
}

} // namespace

namespace {

// Holds the marker year for one test and puts the previous one back.
struct RokZnacznikow
{
    int poprzedni;
    // setJpkAttrYear returns the year it replaces. The destructor puts it back even when an ASSERT
    // leaves the test early, so later tests are not affected.
    explicit RokZnacznikow(int rok) : poprzedni(jpk::setJpkAttrYear(rok)) {}
    ~RokZnacznikow() { jpk::setJpkAttrYear(poprzedni); }
};

// A sale of two buckets with GTU_06, RO and a source's SW (a marker the
// tables of 2024 no longer have).
TabelaImportu sprzedazZnacznikow()
{
    TabelaImportu t(RodzajeKolumn{1, 1});
    WierszImportu w;
    w.id_ub = 1;
    w.dokument = QStringLiteral("FS/1");
    w.data = TDate::fromYmd(2024, 3, 5);
    // Starting the columns at 0 keeps a marker that is off distinct from one that is absent, for
    // which znacznik returns -1.
    for (const QString &s : kolumnyZnacznikow(1))
        w.znaczniki[s] = 0;
    w.znaczniki[QStringLiteral("GTU_06")] = 1;
    w.znaczniki[QStringLiteral("RO")] = 1;
    w.znaczniki[QStringLiteral("SW")] = 1;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")},
                                        {QStringLiteral(" 8.0"), zl("10"), zl("0.80")}};
    t.dodajDokument(w, k);
    return t;
}

int znacznik(const WierszImportu &w, const char *s)
{
    const auto it = w.znaczniki.find(QLatin1String(s));
    return it == w.znaczniki.end() ? -1 : it->second;
}

TEST(ZnacznikiEdycjiTest, TheDocumentsMarkersAreReadOnlyWhenImported)
{
    RokZnacznikow rok(2024);
    TabelaImportu t = sprzedazZnacznikow();
    EXPECT_FALSE(doEdycji(t, 1).znaczniki);
    EXPECT_TRUE(doEdycji(t, 1).kolumnaFP);
    // A continuation row shows its document's markers.
    const EdycjaWiersza e = doEdycji(t, 1, true);
    ASSERT_TRUE(e.znaczniki);
    // SW is set in the table too, yet it appears in neither set, as the year 2024 does not know
    // it.
    EXPECT_EQ(e.znaczniki->gtu, jpk::TGTUSet({jpk::TGtuID::GTU_06}));
    EXPECT_EQ(e.znaczniki->procedury, jpk::TProcedureSet({jpk::TProcedureID::RO}));
    EXPECT_FALSE(TabelaImportu(RodzajeKolumn{-1, -1}).maKolumne(QStringLiteral("FP")));

    TabelaImportu z(RodzajeKolumn{0, 0});
    WierszImportu w;
    w.id_ub = 1;
    w.mpp = 1;
    w.znaczniki[QStringLiteral("MK")] = 1;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), zl("100"), zl("23")}};
    z.dodajDokument(w, k);
    const EdycjaWiersza ez = doEdycji(z, 0, true, true);
    ASSERT_TRUE(ez.znaczniki);
    // MPP lives in its own column and is read with the purchase markers.
    EXPECT_EQ(ez.znaczniki->zakupy, jpk::TZakupySet({jpk::TProcedureID::MK, jpk::TProcedureID::MPP}));
    EXPECT_FALSE(ez.kolumnaFP);
}

TEST(ZnacznikiEdycjiTest, AFirstRowsMarkersGoToEveryRowOfTheDocument)
{
    RokZnacznikow rok(2024);
    TabelaImportu t = sprzedazZnacznikow();
    EdycjaWiersza e = doEdycji(t, 0, true);
    e.znaczniki->gtu = jpk::TGTUSet({jpk::TGtuID::GTU_01});
    e.znaczniki->procedury = jpk::TProcedureSet({jpk::TProcedureID::FP, jpk::TProcedureID::TP});
    zapiszEdycje(t, 0, e);
    for (const WierszImportu &w : t.wiersze()) {
        EXPECT_EQ(znacznik(w, "GTU_01"), 1);
        EXPECT_EQ(znacznik(w, "GTU_06"), 0);
        EXPECT_EQ(znacznik(w, "FP"), 1);
        EXPECT_EQ(znacznik(w, "TP"), 1);
        EXPECT_EQ(znacznik(w, "RO"), 0);
        // Not a marker of 2024: as the source gave it.
        EXPECT_EQ(znacznik(w, "SW"), 1);
    }
    // An edit of the continuation row leaves the document's markers alone.
    EdycjaWiersza c = doEdycji(t, 1, true);
    c.znaczniki->gtu = jpk::TGTUSet();
    zapiszEdycje(t, 1, c);
    EXPECT_EQ(znacznik(t.wiersze()[1], "GTU_01"), 1);
}

TEST(ZnacznikiEdycjiTest, AnEditWithoutMarkersTouchesNoMarkerColumn)
{
    RokZnacznikow rok(2024);
    TabelaImportu t = sprzedazZnacznikow();
    // This has to be a copy, because zapiszEdycje changes the table in place. Comparing whole maps
    // also catches a column added or lost.
    const auto przed = t.wiersze()[0].znaczniki;
    EdycjaWiersza e = doEdycji(t, 0);
    e.dokument = QStringLiteral("FS/1A");
    zapiszEdycje(t, 0, e);
    EXPECT_EQ(t.wiersze()[0].znaczniki, przed);
    EXPECT_EQ(t.wiersze()[1].znaczniki, przed);
    EXPECT_EQ(t.wiersze()[1].dokument, QStringLiteral("FS/1A - c.d."));
}

} // namespace
