// The run on a real firm database and real working folders, with stand-in
// senders (scripts that answer as posto and the older sender do): the
// document saved, the request written, the answer mapped to the status and
// written into the row, failed folders moved aside, a sent request kept.

#include <przebieg_edek.h>
#include <odpowiedz_posto.h>

#include <bazy_testowe.h>
#include <inifile.h>
#include <inivalues.h>
#include <w_terminie.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

using namespace vimo;
using namespace vimo::edecl;

namespace {

void zapisz(const QString &plik, const QByteArray &tekst, bool wykonywalny = false)
{
    QFile f(plik);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(tekst);
    f.close();
    if (wykonywalny)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

QByteArray czytaj(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(brak)");
}

} // namespace

class Przebieg : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction t(f);
        t.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_ZU, regon, "
                  "sp_nc, e_nadw, tel, data) VALUES (5, 2019, 1, 3, 20, 0, ?, 1, 'Firma sp. z o.o.', '123456785', "
                  "1234.50, -17.00, '22 1', '2019-04-20')",
                  db::Params{stary});
        t.commit();
    }

    void ustawStatus(int s)
    {
        db::Transaction t(f);
        t.execute("UPDATE vat7 SET status=? WHERE id=5", db::Params{s});
        t.commit();
    }

    // A stand-in sender: records its arguments and answers with `odp`,
    // leaving a receipt as posto leaves one it took.
    QString nadawca(const char *nazwa, const QByteArray &odp)
    {
        const QString odpowiedz = tmp.filePath(QString::fromLatin1(nazwa) + ".odp");
        zapisz(odpowiedz, odp);
        const QString s = tmp.filePath(QString::fromLatin1(nazwa));
        zapisz(s,
               "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + tmp.filePath("argumenty").toUtf8()
                   + "\"\nfor a in \"$@\"; do d=\"$a\"; done\ncp \"" + odpowiedz.toUtf8() + "\" \"$d/dokument.ini\"\n"
                   + "echo '<Potwierdzenie/>' > \"$d/upo.xml\"\n",
               true);
        return s;
    }

    UstawieniaTransmitera ustawienia()
    {
        UstawieniaTransmitera u;
        u.katalogDanych = tmp.path();
        u.programPosto = tmp.filePath("brak_posto");
        u.test = false;
        u.rokPracy = 2019;
        u.firma.id = 12;
        u.firma.id_us = 1471;
        u.firma.dane_listy.nip = QStringLiteral("526-025-02-74");
        u.teraz = [] { return QDateTime(QDate(2019, 4, 25), QTime(14, 30, 12)); };
        return u;
    }

    db::QueryResult wiersz()
    {
        return f.query("SELECT status, edek_ref, kiedy_edek, edek_idus, edek_zal FROM vat7 WHERE id=5");
    }

    int stary = 4;
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f{baza.connect()};
    QTemporaryDir tmp;
};


TEST_F(Przebieg, OnlyXmlSavesTheDocumentAndTheMarkerAndStartsNothing)
{
    Transmiter t(f, Rodzaj::vat7, 5, ustawienia());
    ASSERT_TRUE(t.przygotuj());
    EXPECT_EQ(t.rvat7().xmldir, tmp.filePath("eVAT/firma12/2019-03_0"));
    EXPECT_EQ(t.tytul(), "VAT-7 (20) za miesiąc 3.2019 - Firma12  Cel: Złożenie");
    ASSERT_TRUE(t.moznaUruchomic());
    const WynikPrzebiegu w = t.uruchom({}, false);
    EXPECT_EQ(w.kod, 0) << w.memo.join(u'\n').toStdString();
    EXPECT_EQ(w.komunikat, "Plik XML został zapisany w " + t.rvat7().xmldir + "/deklaracja.xml");
    const QByteArray xml = czytaj(t.rvat7().xmldir + "/deklaracja.xml");
    EXPECT_TRUE(xml.contains("<P_15>1235</P_15>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<P_56>-17</P_56>"));
    EXPECT_TRUE(xml.contains("<P_74>22 1</P_74>"));
    EXPECT_EQ(czytaj(t.rvat7().xmldir + "/posto.ini"), "; Plik kontrolny - NIE KASUJ\r\n");
    EXPECT_FALSE(w.wyslano);
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 4);
}

// A row saved without its fill date: the document carries the day it is
// made, never day zero of the date scale; the row keeps its empty date.
TEST_F(Przebieg, AMissingFillDateIsTheDayOfTheDocument)
{
    {
        db::Transaction t(f);
        t.execute("UPDATE vat7 SET data = NULL WHERE id = 5");
        t.execute("INSERT INTO vat_27_l (id, rok, typ_m_k, mc_kw, verdekl, cel, status, rodz_pod, nazwisko_ZU, regon) "
                  "VALUES (6, 2019, 1, 3, 2, 0, 4, 1, 'Firma sp. z o.o.', '123456785')");
        t.commit();
    }
    const struct { Rodzaj rodzaj; int id; const char *tabela, *data; } p[] = {
        {Rodzaj::vat7, 5, "vat7", "<P_75>2019-04-25</P_75>"},
        {Rodzaj::vat27, 6, "vat_27_l", ">2019-04-25</"},
    };
    for (const auto &x : p) {
        Transmiter t(f, x.rodzaj, x.id, ustawienia());
        ASSERT_TRUE(t.przygotuj()) << x.tabela;
        const WynikPrzebiegu w = t.uruchom({}, false);
        ASSERT_EQ(w.kod, 0) << x.tabela << " " << w.memo.join(u'\n').toStdString();
        const QByteArray xml = czytaj(t.rvat7().xmldir + "/deklaracja.xml");
        EXPECT_TRUE(xml.contains(x.data)) << xml.constData();
        EXPECT_FALSE(xml.contains("1899-12-30")) << x.tabela;
        EXPECT_TRUE(f.queryValue(std::string("SELECT data FROM ") + x.tabela + " WHERE id = ?", {db::Value(x.id)}).isNull())
            << x.tabela;
    }
}

TEST_F(Przebieg, PostosConfirmationGivesSixteenAndItsReference)
{
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Description=Przyjęto\r\n"
                                      "Odpowiedz_Status_Details=ABC123\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    const WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_TRUE(w.wyslano) << w.komunikat.toStdString();
    EXPECT_EQ(czytaj(tmp.filePath("argumenty")), "5260250274\n01\n-E\n-P\n" + t.rvat7().xmldir.toUtf8() + "\n");
    EXPECT_EQ(w.nowyStatus, 16);
    EXPECT_EQ(w.serwis, "Status: 4 => 16");
    EXPECT_EQ(w.memo.value(0), "Status: 200");
    EXPECT_EQ(w.memo.value(2), "Identyfikator: ABC123");
    const db::QueryResult r = wiersz();
    EXPECT_EQ(r.at(0, "status").toInt(), 16);
    EXPECT_EQ(r.at(0, "edek_ref").toTrimmed(), "ABC123");
    EXPECT_FALSE(r.at(0, "kiedy_edek").isNull());
    EXPECT_EQ(r.at(0, "edek_idus").toTrimmed(), "1471");
    EXPECT_TRUE(QDir(t.rvat7().xmldir).exists());
}

// The row's send time is when posto sent the document (its answer says),
// not when posto ended: a posto left open past midnight files nothing on
// another day; an answer that records no sending takes the server's time.
// What posto could not check of the receipt it took stands beside the row.
TEST_F(Przebieg, TheSendTimeIsPostosOwnAndAnUncheckedOfficeIsNoted)
{
    const QString uwaga = QStringLiteral("UPO nie podaje kodu urzędu skarbowego (KodUrzedu): nie sprawdzono, czy "
                                         "dokument trafił do urzędu 1471.");
    const struct
    {
        const char *nazwa;
        QByteArray odp;
        QDateTime kiedy;  // invalid: the server's time now
        QString uwaga;
    } przypadki[] = {
        {"sent before midnight, posto closed after it",
         "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=ABC123\r\n"
         "Odpowiedz_InitUploadSigned_Data=2019-04-24\r\nOdpowiedz_InitUploadSigned_Czas=23:59:10\r\n"
         "[VIMO_JPK]\r\nUWAGA_UPO=" + QStringEncoder("windows-1250")(uwaga) + "\r\n",
         QDateTime(QDate(2019, 4, 24), QTime(23, 59, 10)), uwaga},
        {"no sending recorded",
         "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=ABC123\r\n"
         "Odpowiedz_InitUploadSigned_Data=1899-12-30\r\nOdpowiedz_InitUploadSigned_Czas=00:00:00\r\n",
         QDateTime(), QString()},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        ustawStatus(4);
        UstawieniaTransmitera u = ustawienia();
        u.programPosto = nadawca("posto", c.odp);
        Transmiter t(f, Rodzaj::vat7, 5, u);
        ASSERT_TRUE(t.przygotuj());
        const WynikPrzebiegu w = t.uruchom({}, true);
        EXPECT_EQ(w.nowyStatus, 16) << w.komunikat.toStdString();
        db::Connection druga = baza.connect();
        const db::Value kiedy = druga.queryValue("SELECT kiedy_edek FROM vat7 WHERE id = 5");
        ASSERT_FALSE(kiedy.isNull());
        const db::Timestamp z = kiedy.toTimestamp();
        const QDateTime zapisany(QDate(z.date.year, z.date.month, z.date.day), QTime(z.time.hour, z.time.minute, z.time.second));
        if (c.kiedy.isValid())
            EXPECT_EQ(zapisany, c.kiedy);
        else
            EXPECT_GT(zapisany.date().year(), 2020);
        EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).powod, c.uwaga);
        QDir(t.rvat7().xmldir).removeRecursively();
    }
}

TEST_F(Przebieg, ATestServersAnswerLeavesTheRowAsItWas)
{
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[WysloJPKTest]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=T1\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    const WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_TRUE(w.wyslano);
    EXPECT_FALSE(w.nowyStatus);
    EXPECT_EQ(w.memo.value(0), "Status: [TEST] 200");
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 4);
    EXPECT_TRUE(wiersz().at(0, "edek_ref").isNull());
}

TEST_F(Przebieg, SentWithoutReceiptWaitsAndKeepsTheReference)
{
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=120\r\nOdpowiedz_Status_Details=REF9\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    EXPECT_EQ(t.uruchom({}, true).nowyStatus, 14);
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 14);
    EXPECT_EQ(wiersz().at(0, "edek_ref").toTrimmed(), "REF9");

    // Without a reference a code below 200 decides nothing.
    OdpowiedzPosto o{true, false, "150", "w toku", "", ""};
    EXPECT_FALSE(decyzjaPosto(o, 4));
}

// A switch of posto's answer holding neither 0 nor 1 says nothing either
// way: the row stays as it was (not confirmed by the receipt beside a
// refusal, not failed after a send the gateway took), its note naming the key.
TEST_F(Przebieg, PostosSwitchThatIsNeitherZeroNorOneLeavesTheRowWithTheReason)
{
    const struct
    {
        const char *dlaczego;
        QByteArray odpowiedz;
        const char *powod;
    } przypadki[] = {
        {"the ministry's refusal", "[VIMO_JPK]\r\nNIEPRZYJETY=tak\r\n[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n"
                                   "Odpowiedz_Status_Details=ABC123\r\n",
         "Nieprawidłowa wartość „tak” ustawienia [VIMO_JPK] NIEPRZYJETY w dokument.ini (dozwolone: 0 lub 1)"},
        {"a send the gateway took", "[VIMO_JPK]\r\nprogress=3\r\nODPOWIEDZ_WYSYLKI=2\r\n[WysloJPK]\r\n"
                                    "Odpowiedz_Status_Code=400\r\nOdpowiedz_Status_Details=ABC123\r\n",
         "Nieprawidłowa wartość „2” ustawienia [VIMO_JPK] ODPOWIEDZ_WYSYLKI w dokument.ini (dozwolone: 0 lub 1)"},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.dlaczego);
        ustawStatus(4);
        UstawieniaTransmitera u = ustawienia();
        u.programPosto = nadawca("posto", c.odpowiedz);
        Transmiter t(f, Rodzaj::vat7, 5, u);
        ASSERT_TRUE(t.przygotuj());
        const WynikPrzebiegu w = t.uruchom({}, true);
        EXPECT_TRUE(w.wyslano) << w.komunikat.toStdString();
        EXPECT_FALSE(w.nowyStatus);
        EXPECT_EQ(wiersz().at(0, "status").toInt(), 4);
        EXPECT_TRUE(w.memo.contains(QStringLiteral("Opis: ") + QString::fromUtf8(c.powod)))
            << w.memo.join(u'|').toStdString();
        const UwagaWiersza uwaga = wczytajUwage(f, QStringLiteral("vat7"), 5);
        EXPECT_EQ(uwaga.tekst(), QString::fromUtf8(c.powod));
        EXPECT_FALSE(uwaga.odrzuconeUpo());
    }
}

// A row left waiting (14) without the gateway's reference number, by an
// earlier reading of a redirect as the gateway's code: no filing is in
// progress. Looked at, it takes the status of a failed send with the
// reason, its folder goes aside, and the run builds and sends it.
TEST_F(Przebieg, ARowWaitingWithoutAReferenceIsAFailedSendAndIsSentAgain)
{
    ustawStatus(14);
    const QString folder = tmp.filePath("eVAT/firma12/2019-03_0");
    ASSERT_TRUE(QDir().mkpath(folder));
    zapisz(folder + "/posto.ini", "; Plik kontrolny - NIE KASUJ\r\n");
    zapisz(folder + "/dokument.ini", "[VIMO_JPK]\r\nprogress=3\r\nReferenceNumber=\r\n[WysloJPK]\r\n"
                                     "Odpowiedz_Status_Code=302\r\nOdpowiedz_Status_Description=HTTP 302\r\n");
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Description=Przyjęto\r\n"
                                      "Odpowiedz_Status_Details=ABC123\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 10);
    db::Connection druga = baza.connect();
    const UwagaWiersza uwaga = wczytajUwage(druga, QStringLiteral("vat7"), 5);
    EXPECT_EQ(uwaga.powod, QStringLiteral("Brak numeru referencyjnego wysyłki: bramka nie przyjęła dokumentu (HTTP 302)"));
    // an HTTP status is no code of the gateway's
    EXPECT_EQ(uwaga.kod, 0);
    EXPECT_TRUE(QDir(folder + "_Err_2019-04-25_143012").exists());
    EXPECT_FALSE(t.tylkoPonow());

    // F6: built and sent as a transmission of its own
    const WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_TRUE(w.zbudowano);
    EXPECT_TRUE(w.wyslano) << w.komunikat.toStdString();
    EXPECT_EQ(w.serwis, "Status: 10 => 16");
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 16);
    EXPECT_EQ(wiersz().at(0, "edek_ref").toTrimmed(), "ABC123");
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).powod, QString());

    // nor does such a code make a row wait without a reference
    const OdpowiedzPosto o{true, false, "302", "HTTP 302", "", ""};
    ASSERT_TRUE(decyzjaPosto(o, 4));
    EXPECT_EQ(decyzjaPosto(o, 4)->status, 6);
}

// The filing taken over by another station while this one's message was
// still open (its claim past the lock window, that bookkeeper's explicit
// word): nothing is handed to posto here.
// A filing broken off before posto was started (its program killed while
// it built the document, on this station or another) sent nothing: the
// lists say so, and the next F6 files the row without asking whether the
// document may have reached the gateway. One handed to posto is still asked
// about, by default sending nothing.
TEST_F(Przebieg, AFilingBrokenOffBeforePostoStartedSentNothingAndIsNotAskedAbout)
{
    const struct
    {
        const char *nazwa;
        int stan;       // the claim left behind
        int komp;       // by which station
        bool pytanie;   // F6 asks first
    } przypadki[] = {
        {"another station died preparing it", int(StanWysylki::przygotowanie), 2, false},
        {"this station's earlier session, killed preparing it", int(StanWysylki::przygotowanie), 1, false},
        {"another station died with posto started", int(StanWysylki::wTrakcie), 2, true},
    };
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        ustawStatus(4);
        f.execute("UPDATE vat7 SET wysyla_stan = ?, wysyla_komp = ?, wysyla_stacja = ?, "
                  "wysyla_zywy = DATEADD(-120 SECOND TO CURRENT_TIMESTAMP) WHERE id = 5",
                  {db::Value(c.stan), db::Value(c.komp), db::Value(c.komp == 1 ? "S1" : "S2")});
        db::Connection druga = baza.connect();
        const QString opis = uwagaZZajeciem(druga, QStringLiteral("vat7"), 5).powod;
        if (c.pytanie) {
            EXPECT_TRUE(opis.endsWith(QStringLiteral(" – dokument mógł dotrzeć do bramki"))) << opis.toStdString();
        } else {
            EXPECT_TRUE(opis.startsWith(QStringLiteral("wysyłka przerwana na stanowisku ") + (c.komp == 1 ? "S1" : "S2")
                                        + QStringLiteral(" (ID=") + QString::number(c.komp) + QStringLiteral(") ("))
                        && opis.endsWith(QStringLiteral(") przed uruchomieniem programu posto – nic nie wysłano")))
                << opis.toStdString();
        }
        UstawieniaTransmitera u = ustawienia();
        u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=ABC123\r\n");
        u.stanowisko = {1, QStringLiteral("S1")};
        Transmiter t(f, Rodzaj::vat7, 5, u);
        QStringList pytania;
        t.pytanieOZajecie([&](const QString &p) {
            pytania << p;
            return false;
        });
        ASSERT_TRUE(t.przygotuj());
        const WynikPrzebiegu w = t.uruchom({}, true);
        EXPECT_EQ(pytania.size(), c.pytanie ? 1 : 0) << pytania.join(u'\n').toStdString();
        EXPECT_EQ(w.wyslano, !c.pytanie) << w.komunikat.toStdString();
        EXPECT_EQ(wiersz().at(0, "status").toInt(), c.pytanie ? 4 : 16);
        // filed: nothing of a filing under way stands beside the row
        if (!c.pytanie) {
            EXPECT_EQ(uwagaZZajeciem(druga, QStringLiteral("vat7"), 5).powod, QString());
        }
        QDir(t.rvat7().xmldir).removeRecursively();
        QFile::remove(tmp.filePath("argumenty"));
        f.execute("UPDATE vat7 SET wysyla_stan = 0 WHERE id = 5");
    }
}

// posto that could not lock its working folder (exit code 4) touched
// nothing: the row stays as it was, free, with the true reason naming the
// folder beside it on every station; the next F6 files it without a question.
TEST_F(Przebieg, APostoThatCouldNotLockItsFolderLeavesTheRowWithTheReason)
{
    UstawieniaTransmitera u = ustawienia();
    const QString s = tmp.filePath("posto_bez_blokady");
    zapisz(s, "#!/bin/sh\nexit 4\n", true);
    u.programPosto = s;
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    const WynikPrzebiegu w = t.uruchom({}, true);
    const QString powod = postoBezBlokady(t.rvat7().xmldir);
    EXPECT_EQ(w.komunikat, powod);
    EXPECT_FALSE(w.nowyStatus);
    db::Connection druga = baza.connect();
    EXPECT_EQ(druga.queryValue("SELECT status FROM vat7 WHERE id = 5").toInt(), 4);
    EXPECT_EQ(druga.queryValue("SELECT COALESCE(wysyla_stan, 0) FROM vat7 WHERE id = 5").toInt(), 0);
    EXPECT_EQ(uwagaZZajeciem(druga, QStringLiteral("vat7"), 5).powod, powod);

    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=ABC123\r\n");
    Transmiter d(f, Rodzaj::vat7, 5, u);
    QStringList pytania;
    d.pytanieOZajecie([&](const QString &p) {
        pytania << p;
        return false;
    });
    ASSERT_TRUE(d.przygotuj());
    EXPECT_EQ(d.uruchom({}, true).nowyStatus, 16);
    EXPECT_EQ(pytania, QStringList());
    EXPECT_EQ(uwagaZZajeciem(druga, QStringLiteral("vat7"), 5).powod, QString());
}

TEST_F(Przebieg, AFilingTakenOverMeanwhileIsNotHandedToPosto)
{
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=ABC123\r\n");
    u.stanowisko = {1, QStringLiteral("S1")};
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    db::Connection druga = baza.connect();
    t.poZbudowaniu([&](const QString &) {
        druga.execute("UPDATE vat7 SET wysyla_zywy = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP) WHERE id = 5");
        ASSERT_EQ(int(zajmijWysylke(druga, QStringLiteral("vat7"), 5, {2, QStringLiteral("S2")}, 12, true).wynik),
                  int(ZajecieWysylki::Wynik::zajete));
    });
    const WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_EQ(w.komunikat, "Wysyłkę tego dokumentu przejęło w międzyczasie inne stanowisko – dokument nie został wysłany.");
    EXPECT_TRUE(w.blad);
    EXPECT_FALSE(w.wyslano);
    EXPECT_FALSE(QFile::exists(tmp.filePath("argumenty")));
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 4);
    // the claim stays the other station's
    EXPECT_EQ(f.queryValue("SELECT wysyla_komp FROM vat7 WHERE id = 5").toInt(), 2);
}

// posto that ended abnormally after the gateway took the document (its
// receipt question had failed): the filing waits for its receipt, said as
// such, with posto's reason in the closing pane and beside the row, and no
// code the gateway never gave.
TEST_F(Przebieg, PostoEndedBeforeTheReceiptLeavesTheFilingWaitingSaidAsSuch)
{
    const QString powod = QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): Błąd zapytania o UPO: "
                                         "nieprawidłowa odpowiedź bramki (HTTP 503)");
    // posto's answer as it writes it (the folder's files are CP1250)
    const QString odp = tmp.filePath("odp.ini");
    {
        IniFile ini(QFile::encodeName(odp).toStdString(), IniEncoding::Ansi);
        ASSERT_TRUE(ini.writeInteger("VIMO_JPK", "progress", 3));
        ASSERT_TRUE(ini.writeString("VIMO_JPK", "ReferenceNumber", "REF5"));
        ASSERT_TRUE(ini.writeInteger("VIMO_JPK", "ODPOWIEDZ_WYSYLKI", 1));
        ASSERT_TRUE(ini.writeString("VIMO_JPK", "BEZ_ODPOWIEDZI", powod.toStdString()));
        ASSERT_TRUE(ini.writeString("WysloJPK", "Odpowiedz_Status_Details", "REF5"));
    }
    const QString s = tmp.filePath("posto");
    zapisz(s, "#!/bin/sh\nfor a in \"$@\"; do d=\"$a\"; done\ncp \"" + odp.toUtf8() + "\" \"$d/dokument.ini\"\nkill -9 $$\n", true);
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = s;
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    const WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_EQ(w.komunikat, "Program komunikacyjny Wyslo E-Deklaracje (posto) zakończył pracę przed otrzymaniem UPO: dokument "
                           "został wysłany i czeka na UPO.");
    EXPECT_FALSE(w.blad);
    EXPECT_TRUE(w.wyslano);
    EXPECT_EQ(w.nowyStatus, 14);
    EXPECT_EQ(w.memo, (QStringList{"Status: ?", "Opis: ?", "Identyfikator: REF5",
                                   "Ostatnie zapytanie bez odpowiedzi: " + powod}));
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 14);
    EXPECT_EQ(wiersz().at(0, "edek_ref").toTrimmed(), "REF5");
    db::Connection druga = baza.connect();
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).tekst(), powod);
    // the row is free: the next F6 only asks
    EXPECT_EQ(f.queryValue("SELECT COALESCE(wysyla_stan, 0) FROM vat7 WHERE id = 5").toInt(), 0);
    EXPECT_TRUE(t.tylkoPonow());
}

// posto's own reason beside a filing that waits (a sent file it could not
// read back) is the row's note for every station; the ministry's refusal in
// the filing's own receipt ends the waiting, and a corrected file sent anew
// keeps nothing of it.
TEST_F(Przebieg, PostosReasonAndTheMinistrysRefusalAreTheRowsNote)
{
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[VIMO_JPK]\r\nBEZ_ODPOWIEDZI=Nie mozna wczytac dokumentu: Plik uszkodzony\r\n"
                                      "[WysloJPK]\r\nOdpowiedz_Status_Code=301\r\nOdpowiedz_Status_Details=REF9\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    EXPECT_EQ(t.uruchom({}, true).nowyStatus, 14);
    db::Connection druga = baza.connect();
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).powod,
              QStringLiteral("Nie mozna wczytac dokumentu: Plik uszkodzony"));
    // the gateway's last code stays the note's
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).kod, 301);

    ustawStatus(4);
    // (posto takes the folder's receipt away before each question)
    QFile::remove(t.rvat7().xmldir + "/upo.xml");
    u.programPosto = nadawca("posto", "[VIMO_JPK]\r\nNIEPRZYJETY=1\r\n[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n"
                                      "Odpowiedz_Status_Description=Ministerstwo nie przyjelo dokumentu: Zla kwota\r\n"
                                      "Odpowiedz_Status_Details=REF9\r\n");
    // (posto keeps the refusing receipt aside, not as upo.xml)
    const QByteArray odmowa = "<Potwierdzenie><Przyjeto>false</Przyjeto><Blad>Zla kwota</Blad></Potwierdzenie>";
    {
        QString s = QString::fromUtf8(czytaj(u.programPosto));
        s.replace(QStringLiteral("echo '<Potwierdzenie/>' > \"$d/upo.xml\""),
                  QStringLiteral("echo '") + QString::fromUtf8(odmowa) + QStringLiteral("' > \"$d/upo_nieprzyjete.xml\""));
        zapisz(u.programPosto, s.toUtf8(), true);
    }
    Transmiter r(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(r.przygotuj());
    EXPECT_EQ(r.uruchom({}, true).nowyStatus, 13);
    EXPECT_TRUE(QDir(r.rvat7().xmldir + "_Err_2019-04-25_143012").exists());
    const UwagaWiersza uwaga = wczytajUwage(druga, QStringLiteral("vat7"), 5);
    EXPECT_EQ(uwaga.powod, QStringLiteral("Ministerstwo nie przyjelo dokumentu: Zla kwota"));
    EXPECT_EQ(uwaga.nieprzyjete, odmowa + "\n");

    // the corrected file sent anew, waiting for its receipt
    ustawStatus(13);
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=301\r\nOdpowiedz_Status_Details=REF10\r\n");
    Transmiter n(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(n.przygotuj());
    const WynikPrzebiegu wn = n.uruchom({}, true);
    EXPECT_EQ(wn.nowyStatus, 14);
    // (the first file's refusal under the wait, as under the receipt below)
    ASSERT_FALSE(wn.memo.isEmpty());
    EXPECT_TRUE(wn.memo.last().startsWith(QStringLiteral("Wcześniej nie przyjęto: "))) << wn.memo.join(u'|').toStdString();
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).powod, QString());
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).nieprzyjete, QByteArray());

    // its receipt taken: the refusal of the first file stays beside it, for
    // every station, and the closing pane shows it
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Description=Pobrano UPO\r\n"
                                      "Odpowiedz_Status_Details=REF10\r\n");
    Transmiter p(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(p.przygotuj());
    const WynikPrzebiegu w = p.uruchom({}, true);
    EXPECT_EQ(w.nowyStatus, 16);
    const QStringList odmowy = wczytajOdmowy(druga, QStringLiteral("vat7"), 5);
    ASSERT_EQ(odmowy.size(), 1);
    EXPECT_TRUE(odmowy[0].endsWith(QStringLiteral(", nr ref. REF9: Ministerstwo nie przyjelo dokumentu: Zla kwota")))
        << odmowy[0].toStdString();
    EXPECT_EQ(w.memo.last(), QStringLiteral("Wcześniej nie przyjęto: ") + odmowy[0]);
}

// A send the gateway took nothing of (no answer, or a request it refused
// or redirected, which posto follows nowhere): the row stays as it was, and
// posto's reason is shown and kept as the row's note for every station;
// posto's own result below 100 is no code of the gateway.
TEST_F(Przebieg, AGatewayThatTookNothingLeavesTheRowWithPostosReason)
{
    const QString powod = QStringLiteral("Wyjatek podczas wysylania dokumentu: nieprawidlowa odpowiedz bramki (HTTP 302)");
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[VIMO_JPK]\r\nBEZ_ODPOWIEDZI=" + powod.toUtf8()
                                          + "\r\n[WysloJPK]\r\nOdpowiedz_Status_Code=3\r\nOdpowiedz_Status_Description="
                                          + powod.toUtf8() + "\r\nOdpowiedz_Status_Details=\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    const WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_FALSE(w.nowyStatus);
    EXPECT_EQ(w.odpowiedz, QStringLiteral("Brak odpowiedzi z e-Wyslo JPK"));
    EXPECT_EQ(w.memo.mid(0, 2), (QStringList{QStringLiteral("Status: 3"), QStringLiteral("Opis: ") + powod}));
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 4);
    EXPECT_TRUE(wiersz().at(0, "edek_ref").isNull());
    db::Connection druga = baza.connect();
    const UwagaWiersza uwaga = wczytajUwage(druga, QStringLiteral("vat7"), 5);
    EXPECT_EQ(uwaga.powod, powod);
    EXPECT_EQ(uwaga.kod, 0);
    EXPECT_EQ(uwaga.tekst(), powod);
    // the folder stays for the next send, which answers for itself
    EXPECT_TRUE(QDir(t.rvat7().xmldir).exists());
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=301\r\nOdpowiedz_Status_Details=REF11\r\n");
    Transmiter n(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(n.przygotuj());
    EXPECT_EQ(n.uruchom({}, true).nowyStatus, 14);
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).powod, QString());
}

TEST_F(Przebieg, AnErrorMovesTheFolderAside)
{
    UstawieniaTransmitera u = ustawienia();
    // (the answer file is posto's ANSI: a reason without diacritics reads the same)
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=400\r\nOdpowiedz_Status_Description=Zly podpis\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    EXPECT_EQ(t.uruchom({}, true).nowyStatus, 6);
    EXPECT_FALSE(QDir(t.rvat7().xmldir).exists());
    EXPECT_TRUE(QDir(t.rvat7().xmldir + "_Err_2019-04-25_143012").exists());
    // the refusal's code and reason stay with the row for every station
    db::Connection druga = baza.connect();
    const UwagaWiersza uwaga = wczytajUwage(druga, QStringLiteral("vat7"), 5);
    EXPECT_EQ(uwaga.kod, 400);
    EXPECT_EQ(uwaga.powod, QStringLiteral("Zly podpis"));

    // a confirmation of the next filing has nothing left to explain
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Description=Pobrano UPO\r\n"
                                      "Odpowiedz_Status_Details=REF9\r\n");
    Transmiter p(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(p.przygotuj());
    EXPECT_EQ(p.uruchom({}, true).nowyStatus, 16);
    EXPECT_EQ(wczytajUwage(druga, QStringLiteral("vat7"), 5).powod, QString());
}

TEST_F(Przebieg, ARequestThatReachedTheGatewayIsNeverRemoved)
{
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[VIMO_JPK]\r\nprogress=4\r\n[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n"
                                      "Odpowiedz_Status_Details=XYZ\r\n");
    const QString folder = tmp.filePath("eVAT/firma12/2019-03_0");
    QDir().mkpath(folder);
    zapisz(folder + "/dokument.ini", "[VIMO_JPK]\r\nprogress=3\r\n");
    zapisz(folder + "/deklaracja.xml", "<stara/>");
    zapisz(folder + "/posto.ini", "; Plik kontrolny - NIE KASUJ\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    EXPECT_TRUE(t.tylkoPonow());
    EXPECT_FALSE(usunDokumentIni(folder));
    const WynikPrzebiegu w = t.uruchom({}, false);
    EXPECT_FALSE(w.zbudowano);
    EXPECT_EQ(czytaj(folder + "/deklaracja.xml"), "<stara/>");
    EXPECT_TRUE(czytaj(folder + "/dokument.ini").contains("progress=3"));
    // Asked again: posto gets the same folder, its answer decides.
    EXPECT_EQ(t.uruchom({}, true).nowyStatus, 16);
    EXPECT_EQ(wiersz().at(0, "edek_ref").toTrimmed(), "XYZ");
}

TEST_F(Przebieg, TheOlderSenderIsAskedForARowSentWithoutTheMarker)
{
    ustawStatus(14);
    UstawieniaTransmitera u = ustawienia();
    u.lokalizacjaEdek = "\"" + nadawca("edek.sh", "[eDeklaracje]\r\nOdpowiedzWyslanyStatusKod=200\r\n"
                                                    "OdpowiedzWyslanyRefID=R-77\r\nOdpowiedzUPOStatusKod=200\r\n"
                                                    "OdpowiedzUPOStatusOpis=Przyjęto\r\n[eDeklaracjeTest]\r\n") + "\"";
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    Zalaczniki z;
    z.zd = true;
    const WynikPrzebiegu w = t.uruchom(z, true);
    EXPECT_FALSE(w.zbudowano);
    EXPECT_EQ(czytaj(tmp.filePath("argumenty")), "-P\n" + t.rvat7().xmldir.toUtf8() + "\n");
    EXPECT_EQ(w.nowyStatus, 16);
    const db::QueryResult r = wiersz();
    EXPECT_EQ(r.at(0, "edek_ref").toTrimmed(), "R-77");
    EXPECT_EQ(r.at(0, "edek_zal").toTrimmed(), "D");
    EXPECT_TRUE(r.at(0, "edek_idus").isNull()); // written only up to status 11
}

// The older sender leaving a fifo or a folder where its answer goes: the
// answer is refused at once and told by name, the filing a failed send, the
// row as it was, instead of the program waiting on it for ever.
TEST_F(Przebieg, AnAnswerThatIsNoRegularFileIsRefusedAtOnce)
{
    std::vector<std::string> powiedziane;
    setIniRefusalHandler([&powiedziane](const std::string &t) { powiedziane.push_back(t); });
    for (const char *polecenie : {"mkfifo", "mkdir"}) {
        SCOPED_TRACE(polecenie);
        ustawStatus(14);
        powiedziane.clear();
        const QString s = tmp.filePath(QStringLiteral("edek_%1.sh").arg(QString::fromLatin1(polecenie)));
        zapisz(s,
               QByteArray("#!/bin/sh\nfor a in \"$@\"; do d=\"$a\"; done\nrm -f \"$d/dokument.ini\"\n") + polecenie
                   + " \"$d/dokument.ini\"\n",
               true);
        UstawieniaTransmitera u = ustawienia();
        u.lokalizacjaEdek = "\"" + s + "\"";
        Transmiter t(f, Rodzaj::vat7, 5, u);
        ASSERT_TRUE(t.przygotuj());
        WynikPrzebiegu w;
        ASSERT_TRUE(vimo::testing::wTerminie("the older sender's answer", std::chrono::seconds(20), [&] {
            Zalaczniki z;
            w = t.uruchom(z, true);
        }));
        EXPECT_TRUE(w.blad);
        EXPECT_EQ(w.komunikat, QStringLiteral("Błąd programu komunikacyjnego e-Deklaracje. [dokument.ini]"));
        EXPECT_EQ(wiersz().at(0, "edek_ref").toTrimmed(), "");
        ASSERT_EQ(powiedziane.size(), 1u);
        EXPECT_NE(powiedziane.front().find("dokument.ini” nie został odczytany: to nie jest zwykły plik"), std::string::npos)
            << powiedziane.front();
    }
    setIniRefusalHandler(nullptr);
}

TEST_F(Przebieg, AChangedOlderSendersPathIsStoredOnceItRan)
{
    ustawStatus(14);
    const QString edek = nadawca("edek.sh", "[eDeklaracje]\r\nOdpowiedzUPOStatusKod=301\r\n");
    struct Przypadek
    {
        const char *opis;
        QString odczytana;      // the setting's
        QString wpisana;        // as typed on the screen
        bool zapisOk;
        QStringList zapisane;   // what the setting got
        bool blad;
    } przypadki[] = {
        {"typed in quotes: stored stripped", "C:\\stary\\edek.exe", "\"" + edek + "\"", true, {edek}, false},
        {"unchanged: nothing stored", edek, edek, true, {}, false},
        {"the sender is missing: nothing stored", edek, tmp.filePath("brak.exe"), true, {}, false},
        {"the store fails: said so, the answer stays", "C:\\stary\\edek.exe", edek, false, {edek}, true},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.opis);
        UstawieniaTransmitera u = ustawienia();
        u.lokalizacjaEdek = p.odczytana;
        QStringList zapisane;
        u.zapiszLokalizacjeEdek = [&](const QString &s) -> Wynik<> {
            zapisane << s;
            if (!p.zapisOk)
                return Blad{QStringLiteral("baza niedostępna")};
            return {};
        };
        Transmiter t(f, Rodzaj::vat7, 5, u);
        ASSERT_TRUE(t.przygotuj());
        t.ustawLokalizacjeEdek(p.wpisana);
        const WynikPrzebiegu w = t.uruchom({}, true);
        EXPECT_EQ(w.wyslano, !p.wpisana.endsWith("brak.exe"));
        EXPECT_EQ(zapisane, p.zapisane);
        EXPECT_EQ(w.bladLokalizacji.isEmpty(), !p.blad);
        if (p.blad) {
            EXPECT_EQ(w.bladLokalizacji, "Błąd zapisu lokalizacji e-Deklaracji. [baza niedostępna]");
        }
        if (w.wyslano) {
            EXPECT_EQ(w.nowyStatus, 14);
            EXPECT_TRUE(w.potwierdzenie);
        }
    }
}

TEST_F(Przebieg, AMissingSenderOrAFailedCheckStartsNothing)
{
    Transmiter t(f, Rodzaj::vat7, 5, ustawienia());
    ASSERT_TRUE(t.przygotuj());
    WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_EQ(w.kod, -1);
    EXPECT_EQ(w.komunikat, "Niestety, nie znaleziono programu komunikacyjnego Wyslo E-Deklaracje (posto).");

    UstawieniaTransmitera u = ustawienia();
    u.firma.id_us = 3024;
    u.programPosto = nadawca("posto", "");
    Transmiter zly(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(zly.przygotuj());
    w = zly.uruchom({}, true);
    EXPECT_EQ(w.kod, zlyKodUrzedu);
    EXPECT_EQ(w.komunikat, "Nieprawidłowy kod Urzędu Skarbowego.");
    EXPECT_FALSE(w.wyslano);
    EXPECT_TRUE(QFile::exists(zly.rvat7().xmldir + "/posto.ini"));
}

TEST_F(Przebieg, ADocumentItsSchemaRefusesIsNeverHandedOff)
{
    // A schema folder of the test's own whose VAT-7 (20) accepts another
    // content only.
    const QString ns = QStringLiteral("http://crd.gov.pl/wzor/2019/11/08/8836/");
    QDir().mkpath(tmp.filePath("schematy"));
    zapisz(tmp.filePath("schematy/catalog.xml"),
           "<catalog xmlns=\"urn:oasis:names:tc:entity:xmlns:xml:catalog\"><uri name=\"" + ns.toUtf8()
               + "schemat.xsd\" uri=\"v20.xsd\"/><system systemId=\"" + ns.toUtf8()
               + "schemat.xsd\" uri=\"v20.xsd\"/></catalog>");
    zapisz(tmp.filePath("schematy/v20.xsd"),
           "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" targetNamespace=\"" + ns.toUtf8()
               + "\" elementFormDefault=\"qualified\"><xsd:element name=\"Deklaracja\"><xsd:complexType>"
                 "<xsd:sequence><xsd:element name=\"Inny\" type=\"xsd:string\"/></xsd:sequence></xsd:complexType>"
                 "</xsd:element></xsd:schema>");
    UstawieniaTransmitera u = ustawienia();
    u.katalogSchematow = tmp.filePath("schematy");
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    const WynikPrzebiegu w = t.uruchom({}, true);
    EXPECT_EQ(w.kod, bladSchematu);
    EXPECT_EQ(w.komunikat, "Plik XML jest niezgodny ze schematem formularza.");
    // the refused field in Polish alone, nothing of the validator's English
    EXPECT_EQ(w.memo.join(u'\n').toStdString(), "Plik XML niezgodny ze schematem. Pole Naglowek jest puste lub błędne.");
    EXPECT_FALSE(w.wyslano);
    EXPECT_FALSE(QFile::exists(t.rvat7().xmldir + "/deklaracja.xml"));
    EXPECT_FALSE(QFile::exists(tmp.filePath("argumenty")));
    EXPECT_EQ(wiersz().at(0, "status").toInt(), 4);
}

TEST(EdekOdpowiedz, CodesOfBothSendersOnTheStatusScale)
{
    // (with the receipt posto took in the folder)
    // (a code of the gateway's processing waits only with the reference number)
    const struct { const char *kod; int stary; int nowy; const char *ref = ""; } posto[] = {
        {"200", 4, 16}, {"250", 4, 8}, {"300", 8, 10}, {"300", 4, 6}, {"302", 11, 14, "REF9"}, {"302", 11, 10},
        {"400", 8, 10}, {"x401", 4, 6},
    };
    for (const auto &p : posto) {
        const auto d = decyzjaPosto({true, false, p.kod, "opis", p.ref, "", true}, p.stary);
        ASSERT_TRUE(d) << p.kod;
        EXPECT_EQ(d->status, p.nowy) << p.kod;
    }
    // a 200 whose receipt posto did not take: sent, the receipt still awaited
    EXPECT_EQ(decyzjaPosto({true, false, "200", "Nie przyjęto UPO: w UPO brak pól: NumerReferencyjny", "REF9", "", false}, 4)
                  ->status,
              14);
    const struct { int u, w, stary, nowy; } edek[] = {
        {200, 0, 4, 16}, {250, 200, 4, 11}, {250, 400, 8, 10}, {250, 100, 4, 8}, {300, 0, 4, 14}, {400, 0, 4, 6},
    };
    for (const auto &e : edek) {
        const auto d = decyzjaEdek({e.u, e.w, {}, {}, {}}, e.stary);
        ASSERT_TRUE(d) << e.u;
        EXPECT_EQ(d->status, e.nowy) << e.u << " " << e.w;
    }
    EXPECT_FALSE(decyzjaEdek({150, 200, {}, {}, {}}, 4));
    EXPECT_EQ(linieOpisu(QString(200, u'a')).size(), 3);
    EXPECT_EQ(linieOpisu(QString(200, u'a')).value(2).size(), 40);
    Rvat7 r;
    r.firma = "12";
    r.rok = "2016";
    r.okres = "3";
    r.nr_dekl = "0";
    EXPECT_EQ(numerKomunikatu(r), 122016030);
    r.firma = "9223372036854775807";
    EXPECT_FALSE(numerKomunikatu(r));
    const Polecenie p = poleceniePosto("posto", "123-456-78-90", true, true, "/x y");
    EXPECT_EQ(p.argumenty, QStringList({"1234567890", "02", "-E", "-T", "/x y"}));
}

TEST(EdekOdpowiedz, RequestFilesOfBothSenders)
{
    QTemporaryDir d;
    ASSERT_TRUE(zapiszDokumentIni(d.path(), Nadawca::edek, false, 122016030));
    const QByteArray t = czytaj(d.filePath("dokument.ini"));
    EXPECT_TRUE(t.startsWith("; Dodatkowe informacje dotyczace dokumentu\r\n[eDeklaracje]\r\nPlikXMLNazwa=deklaracja.xml\r\n"
                             "MessageID=122016030\r\nOdpowiedzWyslanySerwer=\r\n"));
    EXPECT_TRUE(t.contains("[eDeklaracjeTest]\r\nPlikXMLNazwa=deklaracja.xml\r\nMessageID=\r\n"));
    EXPECT_TRUE(t.endsWith("[WydrukDrukarka]\r\n[WydrukAcrobat]\r\n"));
    // An existing request is kept.
    ASSERT_TRUE(zapiszDokumentIni(d.path(), Nadawca::posto, false, 1));
    EXPECT_EQ(czytaj(d.filePath("dokument.ini")), t);
    QFile::remove(d.filePath("dokument.ini"));
    ASSERT_TRUE(zapiszDokumentIni(d.path(), Nadawca::posto, false, 1));
    EXPECT_TRUE(czytaj(d.filePath("dokument.ini")).contains("[WysloJPKPliki]\r\nPlikXMLNazwa=DEKLARACJA.XML\r\n"));
}

// Links planted in the working folder before the filing, at each name the
// program writes there, pointing at files elsewhere or at nothing: each
// file is written in the link's place, no target touched. The folder and
// the files holding the taxpayer's data are the owner's alone whatever the
// umask.
TEST_F(Przebieg, LinksPlantedInTheWorkingFolderAreReplacedNeverWrittenThrough)
{
    const mode_t umaskDotad = ::umask(022);
    UstawieniaTransmitera u = ustawienia();
    u.programPosto = nadawca("posto", "[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=ABC123\r\n");
    Transmiter t(f, Rodzaj::vat7, 5, u);
    ASSERT_TRUE(t.przygotuj());
    const QString folder = t.rvat7().xmldir;
    const char *const nazwy[] = {"deklaracja.xml", "posto.ini", "dokument.ini"};
    for (const char *n : nazwy) {
        const QString ofiara = tmp.filePath(QStringLiteral("ofiara_") + QString::fromLatin1(n));
        zapisz(ofiara, "cudze");
        ASSERT_TRUE(QFile::link(ofiara, folder + u'/' + QString::fromLatin1(n))) << n;
    }
    ASSERT_TRUE(QFile::link(tmp.filePath("nic_tu_nie_ma"), folder + "/deklaracja.xml.sig"));
    const WynikPrzebiegu w = t.uruchom({}, true);
    ::umask(umaskDotad);
    EXPECT_EQ(w.nowyStatus, 16) << w.komunikat.toStdString();
    for (const char *n : nazwy) {
        SCOPED_TRACE(n);
        const QString plik = folder + u'/' + QString::fromLatin1(n);
        EXPECT_EQ(czytaj(tmp.filePath(QStringLiteral("ofiara_") + QString::fromLatin1(n))), "cudze");
        EXPECT_FALSE(QFileInfo(plik).isSymLink());
        EXPECT_TRUE(QFileInfo(plik).isFile());
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(plik).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
    EXPECT_TRUE(czytaj(folder + "/deklaracja.xml").contains("<P_15>1235</P_15>"));
    EXPECT_EQ(czytaj(folder + "/posto.ini"), "; Plik kontrolny - NIE KASUJ\r\n");
    EXPECT_FALSE(QFile::exists(tmp.filePath("nic_tu_nie_ma")));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
}
