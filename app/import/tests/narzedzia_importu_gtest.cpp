#include "narzedzia_importu.h"

#include <kwoty_testowe.h>

#include <gtest/gtest.h>

using namespace vimo;
using namespace vimo::import;

namespace {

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
    oznaczWiersze(t, 4, ZakresZmiany::Wskazany, {}, RodzajZmiany::Oznacz, true);
    EXPECT_EQ(znaki(t, true), QStringLiteral("    $$  "));
    EXPECT_EQ(znaki(t), QStringLiteral("XX  XX  "));
}

TEST(NarzedziaImportuTest, EditingAContinuationRowChangesOnlyItsAmounts)
{
    TabelaImportu t = tabelaNarzedzi();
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
    EXPECT_EQ(w[3].edytowano, QStringLiteral(" "));
    EXPECT_EQ(w[3].kwota_netto, zl("10"));
    EXPECT_EQ(w[4].dokument, QStringLiteral("KOR/1"));
}

} // namespace

namespace {

TEST(NarzedziaImportuTest, OnlyRowsWithoutAnAddressAndWithAPolishNipAreLookedUp)
{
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
