// The sending job without a window, against the library's stand-in servers.
#include "class_jpk.h"
#include "PYX_view_txt.h"
#include "pliki_posto.h"
#include "srodowisko_posto.h"
#include "uslugi_standin.h"
#include "uslugi_testpki.h"
#include "xades_testowe.h"

#include <gtest/gtest.h>
#include <utf7_testowe.h>
#include <vimo/db/testing/tempdatabase.h>
#include <w_terminie.h>

#include <inivalues.h>
#include <pliki_nie_zwykle.h>

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTimeZone>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <functional>
#include <memory>
#include <mutex>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

using namespace postotest;
using posto::TJPK;
using uslugitest::Standin;

namespace {

int wybierzPierwszy(TJPK &j)
{
    j.setLastSelectedCertificateIndex(0);
    return TJPK::WYBRANO;
}

int tryb(const QString &plik)
{
    struct stat st {};
    ::stat(QFile::encodeName(plik).constData(), &st);
    return int(st.st_mode & 0777);
}

int uruchom(const std::vector<std::string> &argv, std::string *wyjscie = nullptr)
{
    return uslugitest::uruchom(argv, wyjscie);
}

TEST(PostoZadanie, FreshFolderAnswersAtOnceAndTwoRunsJournalOneToEight)
{
    Srodowisko sr;
    const QString f = sr.folder("JPK.XML", JPK_V7M2);
    {
        TJPK job(0, 1, f);
        ASSERT_TRUE(job.bladDokumentu().isEmpty()) << job.bladDokumentu().toStdString();
        EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "progress"), "0");
        EXPECT_EQ(job.action(), 1);
        EXPECT_EQ(job.text(), QStringList{"Pomyślnie wczytano plik"});
        const QString d = f + "dokument.ini";
        EXPECT_EQ(ini(d, "VIMO_JPK", "progress"), "1");
        EXPECT_EQ(ini(d, "VIMO_JPK", "serwer"), "1");
        EXPECT_EQ(ini(d, "VIMO_JPK", "ReferenceNumber"), "");
        EXPECT_EQ(ini(d, "VIMO_JPK", "data_wysylki"), "1899-12-30T00:00:00");
        EXPECT_EQ(ini(d, "WysloJPKTest", "Odpowiedz_Status_Code"), "");
        EXPECT_EQ(ini(d, "WysloJPKTest", "Odpowiedz_Status_Description"), "");
        EXPECT_EQ(ini(d, "WysloJPK", "Odpowiedz_Status_Code"), "<brak>");
        // The desktop program's request survives, the marker is not touched.
        EXPECT_EQ(ini(d, "WysloJPKOpcje", "WRamachKontroli"), "1");
        EXPECT_EQ(wczytaj(f + "posto.ini"), "; Plik kontrolny - NIE KASUJ\r\n");
        EXPECT_EQ(tryb(d), 0600);
        EXPECT_NE(wczytaj(d).find("\r\n"), std::string::npos);
        // Cancelling the certificate list leaves progress 1.
        job.dialogCertyfikatow = [](TJPK &) { return TJPK::ANULOWANO; };
        EXPECT_EQ(job.action(), 1);
        EXPECT_EQ(job.text(), QStringList{"Pomyślnie wczytano plik"});
    }
    EXPECT_EQ(ini(f + "log.INI", "counter", "counter"), "4");
    EXPECT_EQ(ini(f + "log.INI", "VIMO_JKP_EVENT_1", "progressStop"), "-1");
    EXPECT_EQ(ini(f + "log.INI", "VIMO_JKP_EVENT_2", "name"), "LOADFILE");
    EXPECT_EQ(ini(f + "log.INI", "VIMO_JKP_EVENT_2", "line0"), "Pomyślnie wczytano plik");
    EXPECT_EQ(ini(f + "log.INI", "VIMO_JKP_EVENT_4", "name"), "SIGN");
    {
        TJPK job(0, 1, f);
        EXPECT_EQ(job.progress(), 1);
        job.dialogCertyfikatow = [](TJPK &) { return TJPK::ANULOWANO; };
        job.action();
        job.action();
    }
    EXPECT_EQ(ini(f + "log.INI", "counter", "counter"), "8");
    EXPECT_EQ(ini(f + "log.INI", "VIMO_JKP_EVENT_5", "progressStart"), "1");
    EXPECT_EQ(ini(f + "log.INI", "VIMO_JKP_EVENT_8", "progressStop"), "1");
}

TEST(PostoZadanie, JpkUploadGoesFromOneToThreeWith120ThenToTheReceipt)
{
    const mode_t umaskDotad = ::umask(022);
    Srodowisko sr;
    Standin s(nlohmann::json{{"upo", UPO_TESTOWE}});
    sr.uslugi(s);
    const QString f = sr.folder("JPK.XML", JPK_V7M2);
    TJPK job(0, 1, f);
    // the store is read when the file is signed, not at the start
    EXPECT_TRUE(job.ceryficates.empty());
    job.dialogCertyfikatow = wybierzPierwszy;
    ASSERT_EQ(job.action(), 1);
    ASSERT_EQ(job.action(), 2) << job.text().join("\n").toStdString();
    EXPECT_EQ(job.ceryficates.size(), 1u);
    EXPECT_EQ(job.text(), QStringList{"Plik  JPK.XML prawidłowo podpisany certyfikatem "});
    EXPECT_TRUE(QFile::exists(f + "JPK.XML.env.sig"));
    EXPECT_EQ(uslugitest::bladCertyfikatuXades(wczytaj(f + "JPK.XML.env.sig"), uslugitest::testPki().certPodpisu), "");

    ASSERT_EQ(job.action(), 3) << job.text().join("\n").toStdString();
    // the upload's own answer has no text: no empty "Status tekst:" line
    EXPECT_EQ(job.text(), (QStringList{"Pomyślnie wysłano plik", "Status: 200", "Nr ref: REF-0001", "Pobrano status",
                                       "Status: 120", "Nr ref: REF-0001", "Status tekst: Opis statusu 120",
                                       "NIE pobrano UPO"}));
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "progress"), "3");
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "120");
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Details"), "REF-0001");
    EXPECT_EQ(ini(f + "log.INI", "VIMO_JKP_EVENT_6", "name"), "GETSTATUS/UPO");
    // Still awaiting the receipt: what was sent stays.
    const QStringList posrednie{"JPK.XML.00.zip", "JPK.XML.00.zip.aes", "JPK.XML.env.xml", "JPK.XML.env.sig"};
    for (const QString &p : posrednie)
        EXPECT_TRUE(QFile::exists(f + p)) << p.toStdString();
    // every file of the working folder holds the taxpayer's data, the packed
    // JPK too, and dokument.ini the desktop program wrote readable by others
    // becomes the owner's alone once posto has written it; the JPK and the
    // control file are the desktop program's, which posto never writes
    for (const QString &p : QDir(f).entryList(QDir::Files | QDir::Hidden)) {
        if (p == "JPK.XML" || p == "posto.ini")
            continue;
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(f + p).constData(), &st), 0) << p.toStdString();
        EXPECT_EQ(st.st_mode & 07777, 0600u) << p.toStdString();
    }
    ::umask(umaskDotad);

    ASSERT_EQ(job.action(), 4) << job.text().join("\n").toStdString();
    EXPECT_EQ(job.text().last(), "Pobrano UPO");
    // The receipt saved, the intermediates go; the document and the receipt stay.
    for (const QString &p : posrednie)
        EXPECT_FALSE(QFile::exists(f + p)) << p.toStdString();
    EXPECT_TRUE(QFile::exists(f + "JPK.XML"));
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "200");
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"), "Pobrano UPO");
    EXPECT_EQ(wczytaj(f + "upo.xml"), UPO_TESTOWE);

    // At progress 4 each step lists the receipt.
    EXPECT_EQ(job.action(), 4);
    EXPECT_TRUE(job.text().contains("NumerReferencyjny : REF-0001"));
    EXPECT_TRUE(job.text().contains("xades:SigningTime : 2021-04-20T10:16:00"));
    EXPECT_EQ(job.text().last(), "===============================");
}

// The window cancels a stalled JPK send from its own thread. Cancelled in
// a request that files nothing (the upload's start, a part), nothing reached
// the desktop program: the folder keeps what the signing wrote, and a later
// run signs and sends again. Cancelled in FinishUpload, which reached the
// service, the upload may be filed: the folder marks the send unanswered. A
// send already answered is kept; only its receipt query is cancelled.
TEST(PostoZadanie, CancelledJpkSendLeavesTheSignedFolderAndAnAnsweredOneIsKept)
{
    const struct {
        const char *metoda, *sciezka, *tryb;
        int postep;          // after the cancelled step
        const char *kod;     // the folder's answer code then
        bool mogloDotrzec;   // the cancelled request may have filed the upload
    } przypadki[] = {
        {"POST", "/api/Storage/InitUploadSigned", "silent", 2, "", false},
        {"PUT", "/blob/", "trickle", 2, "", false},
        {"POST", "/api/Storage/FinishUpload", "silent", 2, "0", true},
        {"GET", "/api/Storage/Status/", "trickle", 3, "", false},
    };
    // one stand-in, each case's script given anew
    Standin s;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.sciezka);
        Srodowisko sr;
        // a stalled upload is uploaded again under a number of its own: the
        // receipt is that upload's
        std::string upo = UPO_TESTOWE;
        upo.replace(upo.find("REF-0001"), 8, "{NumerReferencyjny}");
        s.skrypt(nlohmann::json{{"upo", upo}, {"stall", {{"path", p.sciezka}, {"mode", p.tryb}, {"times", 1}}}});
        sr.uslugi(s);
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        std::string podpisany;
        {
            TJPK job(0, 1, f);
            job.dialogCertyfikatow = wybierzPierwszy;
            job.action();
            ASSERT_EQ(job.action(), 2) << job.text().join("\n").toStdString();
            podpisany = wczytaj(f + "dokument.ini");
            // what the folder says while the service holds the request
            std::string wTrakcie;
            // The window's thread cancels once the request reached the
            // stand-in, or at its own bound (the job then ends cancelled
            // wherever it stands), or when the job came back without it.
            std::atomic<bool> wrocil{false};
            bool dotarlo = false;
            std::thread okno([&] {
                const auto granica = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!(dotarlo = !s.zadania(p.metoda, p.sciezka).empty()) && !wrocil
                       && std::chrono::steady_clock::now() < granica)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                wTrakcie = ini(f + "dokument.ini", "VIMO_JPK", "progress") + " "
                           + ini(f + "dokument.ini", "VIMO_JPK", "ReferenceNumber") + " "
                           + ini(f + "dokument.ini", "VIMO_JPK", "ODPOWIEDZ_WYSYLKI") + " "
                           + ini(f + "dokument.ini", "VIMO_JPK", "BEZ_ODPOWIEDZI");
                job.przerwij();
            });
            EXPECT_EQ(job.action(), p.postep);
            wrocil = true;
            okno.join();
            ASSERT_TRUE(dotarlo) << p.metoda << ' ' << p.sciezka << " did not reach the stand-in within 60 s";
            EXPECT_EQ(job.przerwanoPoWyslaniu(), p.mogloDotrzec);
            if (p.mogloDotrzec) {
                EXPECT_EQ(job.text().value(0), "Wysyłanie przerwano po wysłaniu dokumentu do bramki: mógł on do niej "
                                               "dotrzeć. Nie zostanie wysłany ponownie bez Twojej decyzji.");
                EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "WYSLANO_BEZ_ODPOWIEDZI"), "1");
                EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "BEZ_ODPOWIEDZI"),
                          "Błąd połączenia HTTP: przesyłanie przerwano na żądanie użytkownika");
            } else if (p.postep == 2) {
                EXPECT_EQ(job.text().value(0), "Wysyłanie przerwano na żądanie użytkownika");
                EXPECT_EQ(wczytaj(f + "dokument.ini"), podpisany);
            } else {
                EXPECT_EQ(job.text().last(),
                          "Błąd pobrania UPO: Błąd połączenia HTTP: przesyłanie przerwano na żądanie użytkownika");
                EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "ReferenceNumber"), "REF-0001");
                // The reference was in the folder before the receipt was asked
                // for, the question said to be unanswered: a posto that ends
                // while it waits leaves a filing the desktop program reads as
                // sent. Cancelled, it stays so.
                const std::string bez = "Brak odpowiedzi na zapytanie o UPO: posto zakończył pracę przed odpowiedzią";
                EXPECT_EQ(wTrakcie, "3 REF-0001 1 " + bez);
                EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "ODPOWIEDZ_WYSYLKI"), "1");
                EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "BEZ_ODPOWIEDZI"), bez);
            }
            EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), p.kod);
            EXPECT_FALSE(QFile::exists(f + "upo.xml"));
        }
        // the next run goes on from the folder, and reaches the receipt
        TJPK job(0, 1, f);
        job.dialogCertyfikatow = wybierzPierwszy;
        EXPECT_EQ(job.progress(), p.postep == 2 ? 1 : 3);
        for (int krok = 0; krok < 4 && job.progress() < 4; ++krok)
            job.action();
        EXPECT_EQ(job.progress(), 4) << job.text().join("\n").toStdString();
        EXPECT_EQ(wczytaj(f + "upo.xml"), upo.replace(upo.find("{NumerReferencyjny}"), 19, job.refNo().toStdString()));
        // signed and uploaded again, or only the receipt asked for
        EXPECT_EQ(s.zadania("POST", "/api/Storage/InitUploadSigned").size(), p.postep == 2 ? 2u : 1u);
    }
}

// A request of the upload the service refuses (the storage of a part as
// well), a redirect among the refusals: nothing was sent, and the HTTP status goes to a key of its own,
// never as the gateway's code (whose 301-303 mean "being verified"). No
// redirect is followed, to another host least of all. The same job sends
// again once the service takes the file, and nothing of the refusal stays.
TEST(PostoZadanie, RefusedUploadIsAFailureNotASend)
{
    const struct
    {
        const char *krok;
        int status;
    } przypadki[] = {
        {"InitUploadSigned", 400}, {"InitUploadSigned", 301}, {"InitUploadSigned", 302}, {"InitUploadSigned", 303},
        {"InitUploadSigned", 307}, {"FinishUpload", 301},     {"FinishUpload", 302},     {"FinishUpload", 303},
        {"FinishUpload", 307},     {"PUT", 302},              {"PUT", 307},              {"PUT", 403},
        // "not now" at any step is a refused request as well
        {"InitUploadSigned", 503}, {"PUT", 503},              {"FinishUpload", 503},
    };
    Srodowisko sr;
    // where a redirect points: another host, which must see nothing
    Standin inny;
    // the service that takes the file the next time
    Standin dobra(nlohmann::json{{"status_script", {120}}});
    // the refusing service, each case's script given anew
    Standin s;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(std::string(p.krok) + " " + std::to_string(p.status));
        const bool init = std::string(p.krok) == "InitUploadSigned", czesc = std::string(p.krok) == "PUT";
        nlohmann::json bramka{{init ? "init_status" : czesc ? "part_status" : "finish_status", p.status},
                              {"location", inny.origin() + "/api/Storage/" + p.krok}};
        if (init)
            bramka["init_body"] = "";
        s.skrypt(bramka);
        sr.uslugi(s);
        QDir(sr.praca).removeRecursively();
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        TJPK job(0, 1, f);
        job.dialogCertyfikatow = wybierzPierwszy;
        job.action();
        ASSERT_EQ(job.action(), 2);
        EXPECT_EQ(job.action(), 2);
        // the storage of a part answers in XML, which is no text for the user
        const QString powod = (p.status == 503 ? QStringLiteral("Usługa chwilowo niedostępna")
                               : czesc         ? QStringLiteral("Plik nie został przyjęty")
                                               : QStringLiteral("Usługa odrzuciła żądanie ") + p.krok)
                              + QStringLiteral(" (HTTP ") + QString::number(p.status) + u')';
        EXPECT_EQ(job.text(), (QStringList{"Status: " + QString::number(p.status), "Nr ref: ", "Błąd wysyłania:  " + powod}));
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_HTTP_Status"), std::to_string(p.status));
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "");
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"), powod.toStdString());
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Details"), "");
        EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "ReferenceNumber"), "");
        EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "BEZ_ODPOWIEDZI"), "");
        if (czesc) {
            EXPECT_EQ(s.zadania("PUT", "/").size(), 1u);
            EXPECT_TRUE(s.zadania("POST", "/api/Storage/FinishUpload").empty());
        } else {
            EXPECT_EQ(s.zadania("POST", std::string("/api/Storage/") + p.krok).size(), 1u);
        }
        EXPECT_TRUE(s.zadania("GET", "/api/Storage/Status/").empty());

        // taken the next time: the refusal is gone from the folder
        sr.uslugi(dobra);
        EXPECT_EQ(job.action(), 3) << job.text().join("\n").toStdString();
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_HTTP_Status"), "");
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "120");
        EXPECT_FALSE(job.refNo().isEmpty());
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Details"), job.refNo().toStdString());
    }
    EXPECT_TRUE(inny.dziennik().empty());
}

TEST(PostoZadanie, SentButNoStatusAnswerIsAwaitingTheReceipt)
{
    Srodowisko sr;
    Standin s(nlohmann::json{{"status_http", 503}});
    sr.uslugi(s);
    const QString f = sr.folder("JPK.XML", JPK_V7M2);
    TJPK job(0, 1, f);
    job.dialogCertyfikatow = wybierzPierwszy;
    job.action();
    job.action();
    ASSERT_EQ(job.action(), 3) << job.text().join("\n").toStdString();
    EXPECT_TRUE(job.text().last().startsWith("Błąd pobrania UPO: "));
    // Never the upload's 200, which the desktop program reads as confirmed,
    // nor a code the gateway never gave: the reference and the send's mark
    // say it waits.
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "");
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "ODPOWIEDZ_WYSYLKI"), "1");
    // the reason goes to the desktop program, said as what it is: the
    // document went, its receipt question failed
    EXPECT_EQ(job.text().last().toStdString(), "Błąd pobrania UPO: Usługa chwilowo niedostępna (HTTP 503)");
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "BEZ_ODPOWIEDZI"),
              "Nie pobrano UPO (dokument wysłany, czeka na UPO): Usługa chwilowo niedostępna (HTTP 503)");
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "ReferenceNumber"), "REF-0001");
    // A later run on the folder asks for that reference number.
    TJPK ponownie(0, 1, f);
    EXPECT_EQ(ponownie.progress(), 3);
    EXPECT_EQ(ponownie.refNo(), "REF-0001");
}

// The receipt's question answered by a server that floods its answer or
// drips it: left at the bound of posto's settings (small here, through the
// library's keys in fiskwire.dll.ini), with the bound named, and the filing
// still awaits its receipt (the answer code of the send, no receipt); the
// next run asks again. A flood is given a time bound it cannot reach however
// busy the machine: the size bound alone must end it.
TEST(PostoZadanie, AnAnswerPastItsBoundIsLeftAndTheFilingStillAwaitsItsReceipt)
{
    using zegar = std::chrono::steady_clock;
    const std::string zaDuza = "Błąd pobrania UPO: Błąd połączenia HTTP: odpowiedź serwera przekracza 1 MB, odbieranie "
                               "przerwano (ustawienie [Uslugi] RozmiarOdpowiedzi w fiskwire.dll.ini)";
    const char *nieosiagalny = "600";
    const struct {
        const char *nazwa;
        nlohmann::json stall;
        const char *czasZadania;
        std::string tekst;
    } przypadki[] = {
        {"three megabytes at once, their length announced",
         {{"path", "/api/Storage/Status/"}, {"mode", "flood"}, {"size", 3 << 20}, {"announced", true}, {"times", 1}},
         nieosiagalny, zaDuza},
        {"three megabytes at once up to the end of the connection",
         {{"path", "/api/Storage/Status/"}, {"mode", "flood"}, {"size", 3 << 20}, {"times", 1}}, nieosiagalny, zaDuza},
        {"a byte every fifth of a second",
         {{"path", "/api/Storage/Status/"}, {"mode", "trickle"}, {"times", 1}}, "2",
         "Błąd pobrania UPO: Błąd połączenia HTTP: wymiana z serwerem nie zakończyła się w ciągu 2 s, połączenie przerwano "
         "(ustawienie [Uslugi] CzasZadania w fiskwire.dll.ini)"},
    };
    Standin s;
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Srodowisko sr;
        s.skrypt(nlohmann::json{{"upo", UPO_TESTOWE}, {"status_script", {200}}, {"stall", p.stall}});
        sr.uslugi(s);
        const QString plikIni = QString::fromStdString(sr.katalog + "/fiskwire.dll.ini");
        zapisz(plikIni, wczytaj(plikIni) + "[Uslugi]\r\nRozmiarOdpowiedzi=1\r\nCzasZadania=" + p.czasZadania + "\r\n");
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        {
            TJPK job(0, 1, f);
            job.dialogCertyfikatow = wybierzPierwszy;
            job.action();
            ASSERT_EQ(job.action(), 2) << job.text().join("\n").toStdString();
            // the question on a thread of its own, as posto's window runs
            // it: a request that is not left is cancelled at the test's bound
            const auto przed = zegar::now();
            std::atomic<bool> skonczony{false};
            int postep = -1;
            std::thread pytanie([&] {
                postep = job.action();
                skonczony = true;
            });
            while (!skonczony && zegar::now() - przed < std::chrono::seconds(30))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const bool wGranicy = skonczony;
            const auto trwalo = std::chrono::duration_cast<std::chrono::milliseconds>(zegar::now() - przed).count();
            if (!wGranicy)
                job.przerwij();
            pytanie.join();
            ASSERT_TRUE(wGranicy) << "the receipt's question was not left within 30 s";
            EXPECT_EQ(postep, 3);
            EXPECT_EQ(job.text().last().toStdString(), p.tekst);
            // the drip is left at its bound (the test's own is for a busy machine)
            if (p.tekst != zaDuza) {
                EXPECT_GE(trwalo, 2000);
            }
            EXPECT_EQ(s.zadania("GET", "/api/Storage/Status/").size(), 1u);
            EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "");
            EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "ReferenceNumber"), "REF-0001");
            EXPECT_FALSE(QFile::exists(f + "upo.xml"));
        }
        TJPK ponownie(0, 1, f);
        EXPECT_EQ(ponownie.progress(), 3);
        EXPECT_EQ(ponownie.action(), 4) << ponownie.text().join("\n").toStdString();
        EXPECT_EQ(wczytaj(f + "upo.xml"), UPO_TESTOWE);
    }
}

// The status's text is printed when it has one; a status without a text
// gives no "Status tekst:" line at all.
TEST(PostoZadanie, StatusTextLineOnlyWhenTheStatusHasOne)
{
    const struct
    {
        const char *opis;
        QStringList linie;
    } przypadki[] = {
        {"Trwa weryfikacja pliku",
         {"Pobrano status", "Status: 120", "Nr ref: REF-7", "Status tekst: Trwa weryfikacja pliku", "NIE pobrano UPO"}},
        {"", {"Pobrano status", "Status: 120", "Nr ref: REF-7", "NIE pobrano UPO"}},
    };
    Standin s;
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.opis);
        Srodowisko sr;
        s.skrypt(nlohmann::json{{"status_script", {120}}, {"status_description", c.opis}});
        sr.uslugi(s);
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nserwer=1\r\nprogress=3\r\nReferenceNumber=REF-7\r\n[WysloJPKTest]\r\n"
                                   "Odpowiedz_Status_Details=REF-7\r\nOdpowiedz_Status_Code=120\r\n");
        TJPK job(0, 1, f);
        ASSERT_EQ(job.action(), 3);
        EXPECT_EQ(job.text(), c.linie);
    }
}

// What a receipt must hold to prove the filing of its reference number:
// the fields of its Potwierdzenie, bare or inside the enveloping signature,
// each once and where its schema puts them, and each the filing's.
TEST(PostoZadanie, ReceiptProvesTheFilingOnlyWithItsFields)
{
    const std::string pola = "<NazwaPodmiotuPrzyjmujacego>Ministerstwo Finansów</NazwaPodmiotuPrzyjmujacego>"
                             "<NumerReferencyjny>REF-0001</NumerReferencyjny><SkrotDokumentu>QUJD</SkrotDokumentu>"
                             "<SkrotZlozonejStruktury>REVG</SkrotZlozonejStruktury>"
                             "<NazwaStrukturyLogicznej>JPK_V7M(2)_v1-0E.xsd</NazwaStrukturyLogicznej>"
                             "<DataWplyniecia>2024-06-20T10:15:07+02:00</DataWplyniecia>"
                             "<StempelCzasu>AAAA</StempelCzasu><NIP1>5260250274</NIP1><KodUrzedu>1471</KodUrzedu>"
                             "<KodFormularza>JPK_V7M</KodFormularza><Przyjeto>true</Przyjeto>";
    const std::string podpis = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ds:Signature "
                               "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Signature\"><ds:SignedInfo/>"
                               "<ds:SignatureValue>AAAA</ds:SignatureValue><ds:Object><Potwierdzenie>"
                               + pola + "</Potwierdzenie></ds:Object></ds:Signature>";
    const std::string dobre = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Potwierdzenie>" + pola + "</Potwierdzenie>";
    auto zamiast = [&](const std::string &co, const std::string &czym) {
        std::string t = dobre;
        return t.replace(t.find(co), co.size(), czym);
    };
    auto bez = [&](const std::string &pole) {
        const size_t a = dobre.find("<" + pole + ">"), b = dobre.find("</" + pole + ">") + pole.size() + 3;
        return zamiast(dobre.substr(a, b - a), "");
    };
    const std::string nip = "<NIP1>5260250274</NIP1>", kod = "<KodFormularza>JPK_V7M</KodFormularza>";
    const QString nie = QStringLiteral("ministerstwo nie przyjęło dokumentu (Przyjeto: false)");
    const struct
    {
        const char *nazwa;
        std::string upo;
        QString braki;
    } przypadki[] = {
        {"production, inside its signature", podpis, ""},
        {"test gateway, bare", dobre, ""},
        {"the schema's published name", zamiast("JPK_V7M(2)_v1-0E.xsd", "Schemat_JPK_V7M(2)_v1-0E.xsd"), ""},
        {"the form's code with its version", zamiast(kod, "<KodFormularza>JPK_V7M (2)</KodFormularza>"), ""},
        // a JPK file's receipt gives the ministry's verdict always
        {"no verdict", bez("Przyjeto"), "w UPO brak pól: Przyjeto"},
        {"empty body", "", "odpowiedź nie zawiera dokumentu UPO"},
        {"a text only", "<Potwierdzenie>tekst</Potwierdzenie>",
         "w UPO brak pól: NumerReferencyjny, SkrotDokumentu, DataWplyniecia, NazwaStrukturyLogicznej, NIP1, "
         "KodFormularza, Przyjeto"},
        {"not XML", "Potwierdzenie", "odpowiedź nie zawiera dokumentu UPO"},
        {"another element", "<Odpowiedz>" + pola + "</Odpowiedz>", "odpowiedź nie zawiera elementu Potwierdzenie"},
        {"no reference number", bez("NumerReferencyjny"), "w UPO brak pól: NumerReferencyjny"},
        {"no receipt date", bez("DataWplyniecia"), "w UPO brak pól: DataWplyniecia"},
        {"another filing", zamiast("REF-0001", "REF-0002"),
         "UPO dotyczy innej wysyłki (numer referencyjny REF-0002, oczekiwany REF-0001)"},
        // the ministry's verdict, once and its own
        {"not accepted", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto>false</Przyjeto>"), nie},
        {"Przyjeto twice", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto>true</Przyjeto><Przyjeto>false</Przyjeto>"),
         "w UPO więcej niż jedno pole: Przyjeto"},
        {"Przyjeto empty", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto/>"),
         "UPO podaje nieprawidłową wartość pola Przyjeto ()"},
        {"Przyjeto no boolean", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto>tak</Przyjeto>"),
         "UPO podaje nieprawidłową wartość pola Przyjeto (tak)"},
        // the taxpayer: NIP1, once, in its place, the filing's
        {"no NIP1", bez("NIP1"), "w UPO brak pól: NIP1"},
        {"NIP1 only nested", zamiast(nip, "<Dodatek>" + nip + "</Dodatek>"), "w UPO brak pól: NIP1"},
        {"the firm's NIP1 nested, another taxpayer's in its place",
         zamiast(nip, "<Dodatek>" + nip + "</Dodatek><NIP1>1111111111</NIP1>"),
         "UPO dotyczy innego podatnika (NIP1 1111111111, oczekiwany 5260250274)"},
        {"NIP1 twice, the filing's first", zamiast(nip, nip + "<NIP1>1111111111</NIP1>"),
         "w UPO więcej niż jedno pole: NIP1"},
        {"PESEL1 in place of NIP1", zamiast(nip, "<PESEL1>70010112345</PESEL1>"),
         "UPO dotyczy innego podatnika (PESEL1 70010112345, oczekiwany NIP1 5260250274)"},
        {"NIP1 and PESEL1", zamiast(nip, nip + "<PESEL1>70010112345</PESEL1>"),
         "w UPO więcej niż jedno pole: NIP1/PESEL1"},
        // the form: KodFormularza, once, in its place
        {"no KodFormularza", bez("KodFormularza"), "w UPO brak pól: KodFormularza"},
        {"KodFormularza only nested", zamiast(kod, "<Dodatek>" + kod + "</Dodatek>"), "w UPO brak pól: KodFormularza"},
        {"KodFormularza twice, the filing's first", zamiast(kod, kod + "<KodFormularza>JPK_MAG</KodFormularza>"),
         "w UPO więcej niż jedno pole: KodFormularza"},
        // the schema of the file sent: its form code and variant
        {"no NazwaStrukturyLogicznej", bez("NazwaStrukturyLogicznej"), "w UPO brak pól: NazwaStrukturyLogicznej"},
        {"another form's schema", zamiast("JPK_V7M(2)_v1-0E.xsd", "Schemat_JPK_MAG(1)_v1-0.xsd"),
         "UPO dotyczy innej struktury logicznej (NazwaStrukturyLogicznej Schemat_JPK_MAG(1)_v1-0.xsd, oczekiwana "
         "JPK_V7M (2))"},
        {"another variant's schema", zamiast("JPK_V7M(2)_v1-0E.xsd", "JPK_V7M(1)_v1-2E.xsd"),
         "UPO dotyczy innej struktury logicznej (NazwaStrukturyLogicznej JPK_V7M(1)_v1-2E.xsd, oczekiwana "
         "JPK_V7M (2))"},
        // the arrival: no earlier than the day before the sending
        {"arrived the day before the sending", zamiast("2024-06-20T10:15:07", "2024-06-19T23:59:07"), ""},
        {"arrived days before the sending", zamiast("2024-06-20T10:15:07", "2024-06-17T10:15:07"),
         "UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia 2024-06-17T10:15:07+02:00, wysłano 2024-06-20)"},
        {"arrived years before the sending", zamiast("2024-06-20T10:15:07+02:00", "2016-09-24T10:15:07"),
         "UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia 2016-09-24T10:15:07, wysłano 2024-06-20)"},
        // and no later than the day after the receipt came (fetched on the 22nd)
        {"arrived the day after it was fetched", zamiast("2024-06-20T10:15:07", "2024-06-23T00:15:07"), ""},
        {"arrived two days after it was fetched", zamiast("2024-06-20T10:15:07", "2024-06-24T10:15:07"),
         "UPO podaje datę wpłynięcia późniejszą niż dzień pobrania (DataWplyniecia 2024-06-24T10:15:07+02:00, "
         "pobrano 2024-06-22)"},
        {"arrived a year after the sending", zamiast("2024-06-20T10:15:07", "2025-06-20T10:15:07"),
         "UPO podaje datę wpłynięcia późniejszą niż dzień pobrania (DataWplyniecia 2025-06-20T10:15:07+02:00, "
         "pobrano 2024-06-22)"},
        {"an arrival that is no date", zamiast("2024-06-20T10:15:07+02:00", "20.06.2024"),
         "UPO podaje nieprawidłową datę wpłynięcia (DataWplyniecia 20.06.2024)"},
    };
    const posto::Zlozenie z{"REF-0001", "526-025-02-74", {"JPK_V7M (2)", "JPK_V7M", "JPK_VAT"}, false,
                            "JPK_V7M (2)", "http://crd.gov.pl/wzor/2021/12/27/11148/", QDate(2024, 6, 20), false,
                            QDate(2024, 6, 22)};
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(c.upo), z), c.braki);
        // only the ministry's verdict in a whole receipt of the filing is its refusal
        EXPECT_EQ(posto::ocenUpo(QByteArray::fromStdString(c.upo), z).nieprzyjety, c.braki == nie);
    }
    // a sent document that names no taxpayer: no receipt proves whose filing it is
    posto::Zlozenie bezNip = z;
    bezNip.nip.clear();
    bezNip.bezNip = true;
    EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(podpis), bezNip),
              "nie można odczytać NIP podatnika z wysłanego dokumentu");
    // a folder that records no sending compares no date before it, and the
    // day the receipt came is today where none is given
    posto::Zlozenie bezDaty = z;
    bezDaty.wyslano = QDate();
    bezDaty.pobrano = QDate();
    EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(zamiast("2024-06-20", "2016-09-24")), bezDaty), "");
    const QString jutro = QDate::currentDate().addDays(1).toString("yyyy-MM-dd"),
                  pojutrze = QDate::currentDate().addDays(2).toString("yyyy-MM-dd");
    EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(zamiast("2024-06-20", jutro.toStdString())), bezDaty), "");
    EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(zamiast("2024-06-20", pojutrze.toStdString())), bezDaty),
              "UPO podaje datę wpłynięcia późniejszą niż dzień pobrania (DataWplyniecia " + pojutrze
                  + "T10:15:07+02:00, pobrano " + QDate::currentDate().toString("yyyy-MM-dd") + ")");
    // an e-declaration's receipt may hold no verdict
    posto::Zlozenie edeklaracja = z;
    edeklaracja.edeklaracja = true;
    EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(bez("Przyjeto")), edeklaracja), "");

    // The sending's time known (12:00 of the station, its clock in the
    // receipt's zone) and the office the file names: a receipt is this
    // filing's only for its office, and when it arrived no more than a
    // station's clock is off by before the sending (hours, never a day).
    posto::Zlozenie oUrzedzie = z;
    oUrzedzie.wyslanoCzas = QDateTime(QDate(2024, 6, 20), QTime(12, 0), QTimeZone(7200));
    oUrzedzie.kodUrzedu = QStringLiteral("1471");
    const std::string urzad = "<KodUrzedu>1471</KodUrzedu>";
    std::string innyUrzad = zamiast(urzad, "<KodUrzedu>0202</KodUrzedu>");
    innyUrzad.replace(innyUrzad.find("T10:15:07"), 9, "T11:05:00");
    const struct
    {
        const char *nazwa;
        std::string upo;
        QString braki;
    } czasy[] = {
        {"its office, before the sending within a station's clock", dobre, ""},
        {"55 minutes before the sending, another office", innyUrzad,
         "UPO dotyczy innego urzędu skarbowego (KodUrzedu 0202, oczekiwany 1471)"},
        {"KodUrzedu twice", zamiast(urzad, urzad + "<KodUrzedu>0202</KodUrzedu>"),
         "w UPO więcej niż jedno pole: KodUrzedu"},
        {"the day before, 15 hours before the sending", zamiast("2024-06-20T10:15:07", "2024-06-19T21:00:00"), ""},
        {"the day before, 17 hours before the sending", zamiast("2024-06-20T10:15:07", "2024-06-19T19:00:00"),
         "UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia 2024-06-19T19:00:00+02:00, wysłano "
             + oUrzedzie.wyslanoCzas.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + ")"},
        // (in another zone: the same moment)
        {"17 hours before, in UTC", zamiast("2024-06-20T10:15:07+02:00", "2024-06-19T17:00:00Z"),
         "UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia 2024-06-19T17:00:00Z, wysłano "
             + oUrzedzie.wyslanoCzas.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + ")"},
        {"15 hours before, in UTC", zamiast("2024-06-20T10:15:07+02:00", "2024-06-19T19:00:00Z"), ""},
        // the gateway stamps the document as it comes in: as far after the
        // sending as before it
        {"15 hours after the sending", zamiast("2024-06-20T10:15:07", "2024-06-21T03:00:00"), ""},
        {"20 hours after the sending", zamiast("2024-06-20T10:15:07", "2024-06-21T08:00:00"),
         "UPO podaje datę wpłynięcia o ponad 16 godzin późniejszą niż wysyłka (DataWplyniecia "
         "2024-06-21T08:00:00+02:00, wysłano "
             + oUrzedzie.wyslanoCzas.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + ")"},
        {"17 hours after, in UTC", zamiast("2024-06-20T10:15:07+02:00", "2024-06-21T03:00:00Z"),
         "UPO podaje datę wpłynięcia o ponad 16 godzin późniejszą niż wysyłka (DataWplyniecia 2024-06-21T03:00:00Z, "
         "wysłano "
             + oUrzedzie.wyslanoCzas.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + ")"},
    };
    for (const auto &c : czasy) {
        SCOPED_TRACE(c.nazwa);
        EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(c.upo), oUrzedzie), c.braki);
    }
    // A receipt that names no office is taken for the rest it proves, and
    // says that the office the document names was not checked; a document
    // that names none has nothing to check.
    const std::string bezKodu = zamiast(urzad, "");
    const posto::OcenaUpo bezKoduUrzedu = posto::ocenUpo(QByteArray::fromStdString(bezKodu), oUrzedzie);
    EXPECT_EQ(bezKoduUrzedu.braki, "");
    EXPECT_EQ(bezKoduUrzedu.uwaga, "UPO nie podaje kodu urzędu skarbowego (KodUrzedu): nie sprawdzono, czy dokument "
                                   "trafił do urzędu 1471.");
    EXPECT_EQ(posto::ocenUpo(QByteArray::fromStdString(dobre), oUrzedzie).uwaga, "");
    // a document that names no office compares none
    posto::Zlozenie bezUrzedu = oUrzedzie;
    bezUrzedu.kodUrzedu.clear();
    EXPECT_EQ(posto::brakiUpo(QByteArray::fromStdString(zamiast(urzad, "<KodUrzedu>0202</KodUrzedu>")), bezUrzedu), "");
    EXPECT_EQ(posto::ocenUpo(QByteArray::fromStdString(bezKodu), bezUrzedu).uwaga, "");
}

// The e-declaration gateway's receipt is taken as the JPK one is, and must
// name the filing's taxpayer and form besides: one that proves nothing
// leaves the job at "Pobierz status/UPO" with the reason, kept aside beside
// the folder's answer; the next question that brings a good one takes it and
// leaves no refused one behind.
TEST(PostoZadanie, EDeclarationReceiptTakenOnlyWithItsFields)
{
    const std::string dobre = UPO_EDEK;
    auto bez = [&](const std::string &pole) {
        std::string t = dobre;
        const size_t a = t.find("<" + pole + ">"), b = t.find("</" + pole + ">") + pole.size() + 3;
        return t.erase(a, b - a);
    };
    auto zamiast = [&](const std::string &co, const std::string &czym) {
        std::string t = dobre;
        return t.replace(t.find(co), co.size(), czym);
    };
    const std::string pola = dobre.substr(dobre.find("<NazwaPodmiotu"), dobre.find("</Potwierdzenie>") - dobre.find("<NazwaPodmiotu"));
    const std::string wPodpisie = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ds:Signature "
                                  "xmlns:ds=\"http://www.w3.org/2000/09/xmldsig#\" Id=\"Signature\"><ds:SignedInfo/>"
                                  "<ds:SignatureValue>AAAA</ds:SignatureValue><ds:Object><Potwierdzenie "
                                  "xmlns=\"http://e-deklaracje.mf.gov.pl/Repozytorium/Definicje/Potwierdzenie/\">"
                                  + pola + "</Potwierdzenie></ds:Object></ds:Signature>";
    const std::string PRZED =
        QDate::fromString(QString::fromStdString(DZIS), "yyyy-MM-dd").addDays(-5).toString("yyyy-MM-dd").toStdString();
    const std::string ZA_ROK =
        QDate::fromString(QString::fromStdString(DZIS), "yyyy-MM-dd").addYears(1).toString("yyyy-MM-dd").toStdString();
    std::string bezNip = DEKLARACJA;
    bezNip.erase(bezNip.find("<etd:NIP>"), std::string("<etd:NIP>5260250274</etd:NIP>").size());
    const struct
    {
        const char *nazwa;
        std::string upo;
        std::string braki;   // empty: taken
        std::string dokument = DEKLARACJA;
        // the filing's own receipt says the ministry did not accept it
        bool nieprzyjety = false;
        // a refused receipt is followed by a good one (the class's time is bounded)
        bool ponow = true;
    } przypadki[] = {
        {"test gateway", dobre, ""},
        {"production, inside its signature", wPodpisie, ""},
        {"the form's name without its version", zamiast("VAT-7 (17)", "VAT-7"), ""},
        {"no receipt at all", "", "odpowiedź nie zawiera dokumentu UPO"},
        {"an empty receipt", "<Potwierdzenie>tekst</Potwierdzenie>",
         "w UPO brak pól: NumerReferencyjny, SkrotDokumentu, DataWplyniecia, NazwaStrukturyLogicznej, NIP1, KodFormularza"},
        {"no reference number", bez("NumerReferencyjny"), "w UPO brak pól: NumerReferencyjny"},
        {"no document digest", bez("SkrotDokumentu"), "w UPO brak pól: SkrotDokumentu"},
        {"no receipt date", bez("DataWplyniecia"), "w UPO brak pól: DataWplyniecia"},
        {"another filing", zamiast("{NumerReferencyjny}", "REF-INNY"),
         "UPO dotyczy innej wysyłki (numer referencyjny REF-INNY, oczekiwany REF-E1)"},
        {"another taxpayer", zamiast("5260250274", "1111111111"),
         "UPO dotyczy innego podatnika (NIP1 1111111111, oczekiwany 5260250274)"},
        {"another form", zamiast("VAT-7 (17)", "VAT-UE (4)"),
         "UPO dotyczy innego formularza (KodFormularza VAT-UE (4), oczekiwany VAT-7 (17))"},
        {"another version of the form", zamiast("VAT-7 (17)", "VAT-7 (16)"),
         "UPO dotyczy innego formularza (KodFormularza VAT-7 (16), oczekiwany VAT-7 (17))"},
        // the ministry's verdict, as xsd:boolean reads it, once
        {"not accepted", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto>false</Przyjeto>"),
         "ministerstwo nie przyjęło dokumentu (Przyjeto: false)", DEKLARACJA, true},
        {"not accepted, as a digit", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto> 0 </Przyjeto>"),
         "ministerstwo nie przyjęło dokumentu (Przyjeto: 0)", DEKLARACJA, true},
        {"Przyjeto twice", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto>true</Przyjeto><Przyjeto>false</Przyjeto>"),
         "w UPO więcej niż jedno pole: Przyjeto", DEKLARACJA, false, false},
        // the taxpayer: NIP1 once, in its place
        {"no NIP1", bez("NIP1"), "w UPO brak pól: NIP1", DEKLARACJA, false, false},
        {"NIP1 only nested", zamiast("<NIP1>5260250274</NIP1>", "<Dodatek><NIP1>5260250274</NIP1></Dodatek>"),
         "w UPO brak pól: NIP1", DEKLARACJA, false, false},
        {"NIP1 twice, the filing's first",
         zamiast("<NIP1>5260250274</NIP1>", "<NIP1>5260250274</NIP1><NIP1>1111111111</NIP1>"),
         "w UPO więcej niż jedno pole: NIP1", DEKLARACJA, false, false},
        {"PESEL1 in place of NIP1", zamiast("<NIP1>5260250274</NIP1>", "<PESEL1>70010112345</PESEL1>"),
         "UPO dotyczy innego podatnika (PESEL1 70010112345, oczekiwany NIP1 5260250274)", DEKLARACJA, false, false},
        // the form: KodFormularza once, in its place
        {"no KodFormularza", bez("KodFormularza"), "w UPO brak pól: KodFormularza", DEKLARACJA, false, false},
        {"KodFormularza only nested",
         zamiast("<KodFormularza>VAT-7 (17)</KodFormularza>", "<Dodatek><KodFormularza>VAT-7 (17)</KodFormularza></Dodatek>"),
         "w UPO brak pól: KodFormularza", DEKLARACJA, false, false},
        {"KodFormularza twice, the filing's first",
         zamiast("<KodFormularza>VAT-7 (17)</KodFormularza>",
                 "<KodFormularza>VAT-7 (17)</KodFormularza><KodFormularza>VAT-UE (4)</KodFormularza>"),
         "w UPO więcej niż jedno pole: KodFormularza", DEKLARACJA, false, false},
        // the schema of the document sent, by its name or its address
        {"another form's schema", zamiast("VAT-7(17)_v1-0E.xsd", "VAT-UE(4)_v1-0E.xsd"),
         "UPO dotyczy innej struktury logicznej (NazwaStrukturyLogicznej VAT-UE(4)_v1-0E.xsd, oczekiwana VAT-7 (17))", DEKLARACJA, false, false},
        {"the schema by its address", zamiast("VAT-7(17)_v1-0E.xsd", "http://crd.gov.pl/wzor/2016/08/05/3412/schemat.xsd"),
         "", DEKLARACJA, false, false},
        {"another schema's address", zamiast("VAT-7(17)_v1-0E.xsd", "http://crd.gov.pl/wzor/2019/11/19/8869/schemat.xsd"),
         "UPO dotyczy innej struktury logicznej (NazwaStrukturyLogicznej "
         "http://crd.gov.pl/wzor/2019/11/19/8869/schemat.xsd, oczekiwana VAT-7 (17))", DEKLARACJA, false, false},
        // the arrival, no earlier than the day before the sending
        {"arrived days before the sending", zamiast(DZIS + "T10:15:07", PRZED + "T10:15:07"),
         "UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia " + PRZED + "T10:15:07, wysłano " + DZIS
             + ")", DEKLARACJA, false, false},
        {"arrived a year after the sending", zamiast(DZIS + "T10:15:07", ZA_ROK + "T10:15:07"),
         "UPO podaje datę wpłynięcia późniejszą niż dzień pobrania (DataWplyniecia " + ZA_ROK + "T10:15:07, pobrano "
             + DZIS + ")", DEKLARACJA, false, false},
        {"accepted, as a digit among blanks", zamiast("<Przyjeto>true</Przyjeto>", "<Przyjeto>\n 1 </Przyjeto>"), ""},
        {"no verdict at all", bez("Przyjeto"), ""},
        // a field is the child of Potwierdzenie its schema puts there, not
        // an element of that name deeper down
        {"the firm's NIP nested, another taxpayer's in its place",
         zamiast("<NIP1>5260250274</NIP1>", "<Dodatek><NIP1>5260250274</NIP1></Dodatek><NIP1>1111111111</NIP1>"),
         "UPO dotyczy innego podatnika (NIP1 1111111111, oczekiwany 5260250274)"},
        {"the form nested, another one in its place",
         zamiast("<KodFormularza>VAT-7 (17)</KodFormularza>",
                 "<Dodatek><KodFormularza>VAT-7 (17)</KodFormularza></Dodatek><KodFormularza>VAT-UE (4)</KodFormularza>"),
         "UPO dotyczy innego formularza (KodFormularza VAT-UE (4), oczekiwany VAT-7 (17))"},
        {"the verdict nested only", zamiast("<Przyjeto>true</Przyjeto>", "<Dodatek><Przyjeto>false</Przyjeto></Dodatek>"),
         ""},
        // the document names no taxpayer: nothing tells whose receipt it is
        {"a document without its NIP", dobre, "nie można odczytać NIP podatnika z wysłanego dokumentu", bezNip},
    };
    // one gateway, each case's receipt (and the good one after it) its script anew
    Standin s;
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.nazwa);
        Srodowisko sr;
        s.skrypt(nlohmann::json{{"gate_upo", c.upo}});
        sr.uslugi(s);
        const QString f = sr.folder("deklaracja.xml", c.dokument);
        zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nserwer=1\r\nprogress=3\r\nReferenceNumber=REF-E1\r\n[WysloJPKTest]\r\n"
                                   "Odpowiedz_Status_Details=REF-E1\r\nOdpowiedz_Status_Code=300\r\n"
                                   "Odpowiedz_InitUploadSigned_Data=" + DZIS + "\r\n");
        std::string przyjete = c.upo;
        if (const size_t m = przyjete.find("{NumerReferencyjny}"); m != std::string::npos)
            przyjete.replace(m, 19, "REF-E1");
        {
            TJPK job(1, 1, f);
            const int postep = job.action();
            EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "200");
            if (c.braki.empty()) {
                EXPECT_EQ(postep, 4) << job.text().join("\n").toStdString();
                EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"), "Pobrano UPO");
                EXPECT_EQ(wczytaj(f + "upo.xml"), przyjete);
                continue;
            }
            EXPECT_EQ(postep, 3);
            EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "progress"), "3");
            EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"),
                      c.nieprzyjety ? "Ministerstwo nie przyjęło dokumentu" : "Nie przyjęto UPO: " + c.braki);
            EXPECT_FALSE(QFile::exists(f + "upo.xml"));
            EXPECT_EQ(wczytaj(f + "upo_nieprzyjete.xml"), przyjete);
            // the ministry's refusal ends the waiting, anything else asks again
            EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "NIEPRZYJETY"), c.nieprzyjety ? "1" : "0");
            EXPECT_EQ(job.odrzucony(), c.nieprzyjety);
        }
        if (c.dokument != DEKLARACJA || c.nieprzyjety || !c.ponow)
            continue;
        // asked again, the gateway's receipt proves it now
        s.skrypt(nlohmann::json{{"gate_upo", dobre}});
        sr.uslugi(s);
        TJPK job(1, 1, f);
        EXPECT_EQ(job.action(), 4) << job.text().join("\n").toStdString();
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"), "Pobrano UPO");
        EXPECT_FALSE(QFile::exists(f + "upo_nieprzyjete.xml"));
    }
}

// The filing's own whole receipt saying the ministry did not accept the
// document is its answer: posto asks no more, the receipt is kept aside and
// the description gives the ministry's reasons, each Blad text. A later run
// on the folder knows it.
TEST(PostoZadanie, MinistryRefusalEndsTheWaitingWithItsReasons)
{
    std::string upo = UPO_TESTOWE;
    upo.replace(upo.find("<Przyjeto>true</Przyjeto>"), 25,
                "<Przyjeto>false</Przyjeto><Blad>Błąd weryfikacji: P_10 zawiera niedozwoloną wartość</Blad>"
                "<Blad>  Niezgodna   suma kontrolna  </Blad>");
    Srodowisko sr;
    Standin s(nlohmann::json{{"status_script", {200}}, {"upo", upo}});
    sr.uslugi(s);
    const QString f = sr.folder("JPK.XML", JPK_V7M2);
    zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nserwer=1\r\nprogress=3\r\nReferenceNumber=REF-0001\r\n[WysloJPKTest]\r\n"
                               "Odpowiedz_Status_Details=REF-0001\r\nOdpowiedz_Status_Code=120\r\n"
                               "Odpowiedz_InitUploadSigned_Data=" + DZIS + "\r\n");
    const std::string opis =
        "Ministerstwo nie przyjęło dokumentu: Błąd weryfikacji: P_10 zawiera niedozwoloną wartość; Niezgodna suma kontrolna";
    {
        TJPK job(0, 1, f);
        EXPECT_FALSE(job.odrzucony());
        EXPECT_EQ(job.action(), 3);
        EXPECT_TRUE(job.odrzucony());
        EXPECT_TRUE(job.nieprzyjety());
        EXPECT_EQ(job.text().value(job.text().size() - 2).toStdString(), opis);
    }
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "200");
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"), opis);
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "NIEPRZYJETY"), "1");
    EXPECT_FALSE(QFile::exists(f + "upo.xml"));
    EXPECT_EQ(wczytaj(f + "upo_nieprzyjete.xml"), upo);
    const posto::OcenaUpo o = posto::ocenUpo(QByteArray::fromStdString(upo), TJPK(0, 1, f).zlozenie());
    EXPECT_TRUE(o.nieprzyjety);
    EXPECT_EQ(o.bledy, (QStringList{"Błąd weryfikacji: P_10 zawiera niedozwoloną wartość", "Niezgodna suma kontrolna"}));
    // a later run on the folder offers nothing more to ask
    EXPECT_TRUE(TJPK(0, 1, f).odrzucony());
}

// posto's switches in its folder say yes or no: one that holds neither 0
// nor 1 (a ministry's refusal, a send the gateway took) is never taken as
// 0. The job is not taken up, nothing is asked of the gateway, the folder's
// file stays as it was, and the window says which key.
TEST(PostoZadanie, ASwitchThatIsNeitherZeroNorOneStartsNoJob)
{
    const struct
    {
        const char *przelacznik;
        std::string powod;
    } przypadki[] = {
        {"NIEPRZYJETY=tak", "Nieprawidłowa wartość „tak” ustawienia [VIMO_JPK] NIEPRZYJETY w dokument.ini (dozwolone: 0 lub 1)"},
        {"ODPOWIEDZ_WYSYLKI=2",
         "Nieprawidłowa wartość „2” ustawienia [VIMO_JPK] ODPOWIEDZ_WYSYLKI w dokument.ini (dozwolone: 0 lub 1)"},
    };
    Standin s;
    for (const auto &c : przypadki) {
        SCOPED_TRACE(c.przelacznik);
        Srodowisko sr;
        s.skrypt(nlohmann::json{{"status_script", {200}}, {"upo", UPO_TESTOWE}});
        sr.uslugi(s);
        const QString f = sr.folder("JPK.XML", JPK_V7M2);
        zapisz(f + "dokument.ini", std::string("[VIMO_JPK]\r\nserwer=1\r\nprogress=3\r\nReferenceNumber=REF-0001\r\n")
                                       + c.przelacznik + "\r\n[WysloJPKTest]\r\nOdpowiedz_Status_Details=REF-0001\r\n"
                                       + "Odpowiedz_Status_Code=120\r\nOdpowiedz_InitUploadSigned_Data=" + DZIS + "\r\n");
        const std::string przed = wczytaj(f + "dokument.ini");
        {
            TJPK job(0, 1, f);
            EXPECT_EQ(job.bladDokumentu().toStdString(), c.powod);
            EXPECT_EQ(job.action(), 3);
        }
        EXPECT_TRUE(s.dziennik().empty());
        EXPECT_EQ(wczytaj(f + "dokument.ini"), przed);
        EXPECT_FALSE(QFile::exists(f + "upo.xml"));
    }
}

// A sent file that posto cannot read back asks for nothing: the folder's
// answer stays, and posto's reason goes beside it for the desktop program.
TEST(PostoZadanie, SentFileUnreadableLeavesItsReasonBesideTheAnswer)
{
    Srodowisko sr;
    const QString f = sr.folder("JPK.XML", "<JPK><Naglowek></JPK>");
    zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nserwer=1\r\nprogress=3\r\nReferenceNumber=REF-7\r\n[WysloJPKTest]\r\n"
                               "Odpowiedz_Status_Details=REF-7\r\nOdpowiedz_Status_Code=120\r\n"
                               "Odpowiedz_Status_Description=Opis statusu 120\r\n");
    TJPK job(0, 1, f);
    ASSERT_FALSE(job.bladDokumentu().isEmpty());
    EXPECT_EQ(job.action(), 3);
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "BEZ_ODPOWIEDZI"),
              "Nie można wczytać dokumentu: " + job.bladDokumentu().toStdString());
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "120");
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"), "Opis statusu 120");
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "progress"), "3");
    EXPECT_FALSE(QFile::exists(f + "log.INI"));
}

TEST(PostoZadanie, EDeclarationSignedSentAndConfirmedWithAVerifiableSignature)
{
    Srodowisko sr;
    Standin s(nlohmann::json{{"gate_upo", UPO_EDEK}});
    sr.uslugi(s);
    // The request names the file in capitals; it lies in small letters.
    const QString f = sr.folder("deklaracja.xml", DEKLARACJA);
    TJPK job(1, 1, f);
    EXPECT_EQ(job.filename(), "deklaracja.xml");
    EXPECT_EQ(job.NIP(), "5260250274");
    job.dialogCertyfikatow = wybierzPierwszy;
    job.action();
    ASSERT_EQ(job.action(), 2) << job.text().join("\n").toStdString();
    ASSERT_EQ(job.action(), 4) << job.text().join("\n").toStdString();
    EXPECT_TRUE(job.text().contains("Pomyślnie wysłano plik"));
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "200");
    EXPECT_FALSE(job.refNo().isEmpty());
    std::string upo = UPO_EDEK;
    upo.replace(upo.find("{NumerReferencyjny}"), 19, job.refNo().toStdString());
    EXPECT_EQ(wczytaj(f + "upo.xml"), upo);

    const auto wyslane = s.zadania("POST", "/uslugi/dokumenty");
    ASSERT_FALSE(wyslane.empty());
    EXPECT_EQ(wyslane.front()["op"], "sendDocument");
    const QByteArray podpisany =
        QByteArray::fromBase64(QByteArray::fromStdString(wyslane.front()["document_b64"].get<std::string>()));
    zapisz(QString::fromStdString(sr.katalog) + "/wyslany.xml", podpisany.toStdString());
    std::string out;
    EXPECT_EQ(uruchom({"xmlsec1", "--verify", "--trusted-pem", uslugitest::testPki().caCert, "--id-attr:Id",
                       "http://uri.etsi.org/01903/v1.3.2#:SignedProperties", "--id-attr:Id",
                       "http://www.w3.org/2000/09/xmldsig#:Object", sr.katalog + "/wyslany.xml"},
                      &out),
              0)
        << out;
    // The signed properties name the signer's certificate, issued by the CA.
    EXPECT_EQ(uslugitest::bladCertyfikatuXades(podpisany.toStdString(), uslugitest::testPki().certPodpisu), "");
}

// Links planted before the filing at each name posto writes, in the working
// folder and in its own, pointing at files elsewhere or at nothing: each
// file is written in the link's place, no target touched; what holds the
// taxpayer's data is the owner's alone whatever the umask.
TEST(PostoZadanie, LinksPlantedAtPostosFilesAreReplacedNeverWrittenThrough)
{
    const mode_t umaskDotad = ::umask(022);
    Srodowisko sr;
    Standin s(nlohmann::json{{"gate_upo", UPO_EDEK}});
    sr.uslugi(s);
    const QString f = sr.folder("deklaracja.xml", DEKLARACJA);
    const QString posto = QString::fromStdString(sr.katalog) + "/posto/";
    const QString obce = QString::fromStdString(sr.katalog) + "/obce/";
    QDir().mkpath(obce);
    const struct
    {
        QString plik;
        bool prywatny;
    } nazwy[] = {
        {f + "deklaracja.xml.sig", true}, {f + "upo.xml", true},     {f + "log.INI", true},
        {f + ".dokument.ini.posto", true}, {posto + "cert.ini", true}, {posto + "xsd/JPKVAT3.xsd", false},
    };
    QDir().mkpath(posto + "xsd");
    int i = 0;
    for (const auto &n : nazwy) {
        // every other one dangling
        const QString ofiara = obce + QString::number(i);
        if (i++ % 2 == 0)
            zapisz(ofiara, "cudze");
        ASSERT_TRUE(QFile::link(ofiara, n.plik)) << n.plik.toStdString();
    }
    ASSERT_TRUE(posto::przygotujXsd(posto));
    TJPK job(1, 1, f);
    job.dialogCertyfikatow = wybierzPierwszy;
    job.action();
    ASSERT_EQ(job.action(), 2) << job.text().join("\n").toStdString();
    ASSERT_EQ(job.action(), 4) << job.text().join("\n").toStdString();
    ::umask(umaskDotad);
    i = 0;
    for (const auto &n : nazwy) {
        SCOPED_TRACE(n.plik.toStdString());
        const QString ofiara = obce + QString::number(i);
        if (i++ % 2 == 0)
            EXPECT_EQ(wczytaj(ofiara), "cudze");
        else
            EXPECT_FALSE(QFileInfo::exists(ofiara));
        // the temporary copy is renamed over dokument.ini once whole
        if (n.plik.endsWith(".posto")) {
            EXPECT_FALSE(QFileInfo(n.plik).isSymLink() && QFileInfo::exists(n.plik));
            continue;
        }
        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(n.plik).constData(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        if (n.prywatny) {
            EXPECT_EQ(st.st_mode & 07777, 0600u);
        }
    }
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(f + "dokument.ini").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Code"), "200");
}

// A fifo, a folder or a device at each settings name posto reads or writes
// (the request and answer in the working folder, its log there, its own
// cert.ini): the job goes on at once instead of waiting on it, the file is
// told by name, and what stands at the name stays as it was.
TEST(PostoZadanie, ASettingsFileThatIsNoRegularFileIsRefusedAtOnceNamingIt)
{
    Srodowisko sr;
    Standin s(nlohmann::json{{"upo", UPO_TESTOWE}});
    sr.uslugi(s);
    auto powiedziane = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    vimo::setIniRefusalHandler([powiedziane, mutex](const std::string &t) {
        std::lock_guard lock(*mutex);
        powiedziane->push_back(t);
    });
    const QString posto = posto::folderProgramu();
    for (const char *nazwa : {"dokument.ini", "log.INI", "cert.ini"}) {
        for (const auto &r : vimo::testing::plikiNieZwykle()) {
            SCOPED_TRACE(std::string(nazwa) + ": " + r.rodzaj);
            QDir(sr.praca).removeRecursively();
            const QString f = sr.folder("JPK.XML", JPK_V7M2);
            const QString plik = (nazwa == std::string("cert.ini") ? posto : f) + nazwa;
            const QByteArray sciezka = QFile::encodeName(plik);
            vimo::testing::usunNieZwykly(sciezka.constData());
            QDir().mkpath(QFileInfo(plik).path());
            ASSERT_TRUE(r.utworz(sciezka.constData()));
            {
                std::lock_guard lock(*mutex);
                powiedziane->clear();
            }
            const bool skonczone = vimo::testing::wTerminie("posto's job", std::chrono::seconds(20), [f] {
                TJPK job(0, 1, f);
                job.dialogCertyfikatow = wybierzPierwszy;
                job.action();
                job.action();
            });
            if (!skonczone)
                return;
            const std::string odmowa = vimo::testing::odmowaPlikuUstawien(plik.toStdString(), r);
            {
                std::lock_guard lock(*mutex);
                EXPECT_NE(std::find(powiedziane->begin(), powiedziane->end(), odmowa), powiedziane->end())
                    << (powiedziane->empty() ? std::string("nothing told") : powiedziane->front());
            }
            struct stat st {};
            ASSERT_EQ(::lstat(sciezka.constData(), &st), 0);
            EXPECT_TRUE(r.rodzaj == std::string("fifo") ? S_ISFIFO(st.st_mode)
                        : r.rodzaj == std::string("folder") ? S_ISDIR(st.st_mode) : S_ISLNK(st.st_mode));
            vimo::testing::usunNieZwykly(sciezka.constData());
        }
    }
    vimo::setIniRefusalHandler(nullptr);
}

// The document, its receipt, dokument.ini or the journal standing at its
// name as a fifo, a folder or a link to a device: the job and the viewer
// refuse it at once, naming it, never waiting on it nor reading endless
// bytes; a regular file put at the same name afterwards is read.
TEST(PostoZadanie, AFileOfTheFolderThatIsNoRegularFileIsRefusedAtOnceNamingIt)
{
    Srodowisko sr;
    for (const char *nazwa : {"JPK.XML", "upo.xml", "dokument.ini", "log.INI"}) {
        for (const auto &r : vimo::testing::plikiNieZwykle()) {
            SCOPED_TRACE(std::string(nazwa) + ": " + r.rodzaj);
            QDir(sr.praca).removeRecursively();
            const QString f = sr.folder("JPK.XML", JPK_V7M2);
            zapisz(f + "upo.xml", UPO_TESTOWE);
            zapisz(f + "log.INI", "[counter]\r\ncounter=1\r\n");
            const QString plik = f + nazwa;
            const std::string tresc = wczytaj(plik);
            const QByteArray sciezka = QFile::encodeName(plik);
            ASSERT_EQ(::unlink(sciezka.constData()), 0);
            ASSERT_TRUE(r.utworz(sciezka.constData()));
            const QString rodzaj = QString::fromUtf8("to nie jest zwykły plik, lecz ") + QString::fromUtf8(r.opis);
            const std::string n = nazwa;
            const bool skonczone = vimo::testing::wTerminie("reading " + plik.toStdString(), std::chrono::seconds(20),
                                                            [f, plik, rodzaj, n] {
                QString powod;
                EXPECT_FALSE(posto::wczytajTekst(plik, n == "JPK.XML", powod));
                EXPECT_EQ(powod, QString::fromUtf8("Plik „") + plik + QString::fromUtf8("” nie został odczytany: ") + rodzaj);
                TJPK job(0, 1, f);
                if (n == "JPK.XML") {
                    EXPECT_EQ(job.bladDokumentu(), "Nie można otworzyć pliku " + plik + ": " + rodzaj);
                } else if (n == "upo.xml") {
                    try {
                        (void)job.UPOInfo();
                        ADD_FAILURE() << "the receipt was read";
                    } catch (const std::exception &e) {
                        EXPECT_EQ(QString::fromStdString(e.what()), "Nie można otworzyć pliku " + plik + ": " + rodzaj);
                    }
                }
            });
            vimo::testing::usunNieZwykly(sciezka.constData());
            if (!skonczone)
                return;
            // the same name a regular file again: read as ever
            zapisz(plik, tresc);
            QString powod;
            const std::optional<QString> tekst = posto::wczytajTekst(plik, true, powod);
            ASSERT_TRUE(tekst) << powod.toStdString();
            EXPECT_EQ(tekst->toStdString(), tresc.starts_with("\xEF\xBB\xBF") ? tresc.substr(3) : tresc);
            TJPK job(0, 1, f);
            EXPECT_EQ(job.bladDokumentu(), "");
            EXPECT_EQ(job.NIP(), "1234563218");
            EXPECT_TRUE(job.UPOInfo().Status);
        }
    }
}

TEST(PostoZadanie, AuthorisationDataAreRoundedRememberedAndProtected)
{
    Srodowisko sr;
    Standin s;
    sr.uslugi(s);
    const QString f = sr.folder("deklaracja.xml", DEKLARACJA);
    {
        TJPK job(1, 1, f);
        job.action();
        job.dialogDanych = [](TJPK &j) {
            j.SignDataImie = "Jan";
            j.SignDataNazwisko = "Kowalski";
            j.setSignDataNIP("123-456-32-18");
            j.SignDataUr = QDate(1970, 1, 2);
            j.SignDataKwota = *posto::kwotaZTekstu("1234.565");
            j.SignDataEmail = "jan@example.pl";
            return TJPK::WYBRANO;
        };
        job.setSignMode(1);
        ASSERT_EQ(job.action(), 2) << job.text().join("\n").toStdString();
        EXPECT_EQ(job.signMode(), 1);
        const std::string podpisany = wczytaj(f + "deklaracja.xml.sig");
        EXPECT_NE(podpisany.find("<podp:Kwota>1234.57</podp:Kwota>"), std::string::npos) << podpisany;
        EXPECT_NE(podpisany.find("<podp:NIP>1234563218</podp:NIP>"), std::string::npos);
        // Closing at progress 2 stores progress 1: the next run signs again.
    }
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "progress"), "1");
    EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK_SIGN_DATA", "NIP"), "1234563218");
    EXPECT_EQ(wczytaj(f + "dokument.ini").find("1234.5"), std::string::npos);
    const QString cert = QString::fromStdString(sr.katalog) + "/posto/cert.ini";
    EXPECT_EQ(tryb(cert), 0600);
    const std::string kwota = ini(cert, "VIMO_JPK_SIGN_DATA5260250274", "kwota");
    EXPECT_EQ(kwota.find("1234"), std::string::npos) << kwota;
    EXPECT_EQ(wczytaj(cert).find("1234.565"), std::string::npos);
    // Offered again for the same taxpayer, the amount as it was typed.
    TJPK ponownie(1, 1, f);
    EXPECT_EQ(ponownie.SignDataKwota.raw(), 12345650);
    EXPECT_EQ(ponownie.SignDataImie, "Jan");
    EXPECT_EQ(ponownie.SignDataUr, QDate(1970, 1, 2));
    EXPECT_EQ(ponownie.signMode(), 0);
}

TEST(PostoZadanie, AmountTextsAndPlainAmountsInCertIni)
{
    EXPECT_EQ(posto::tekstKwoty(posto::doGroszy(*posto::kwotaZTekstu("1234.565"))), "1234.57");
    EXPECT_EQ(posto::tekstKwoty(posto::doGroszy(*posto::kwotaZTekstu("1000"))), "1000");
    EXPECT_EQ(posto::tekstKwoty(*posto::kwotaZTekstu("12345,6")), "12345.6");
    EXPECT_EQ(posto::tekstKwoty(posto::doGroszy(*posto::kwotaZTekstu("-0.005"))), "-0.01");

    Srodowisko sr;
    const QString f = sr.folder("JPK.XML", JPK_V7M2);
    zapisz(QString::fromStdString(sr.katalog) + "/posto/cert.ini",
           "[COMMON]\r\nlastcertificateindex=3\r\n[VIMO_JPK_SIGN_DATA1234563218]\r\nkwota=100,5\r\nimie=Anna\r\n");
    TJPK job(0, 1, f);
    EXPECT_EQ(job.SignDataKwota.raw(), 1005000);
    EXPECT_EQ(job.SignDataImie, "Anna");
    EXPECT_EQ(job.LastSelectedCertificateIndex(), 3);
}

TEST(PostoZadanie, StoredServerWinsAndAMissingFolderDoesNothing)
{
    Srodowisko sr;
    const QString f = sr.folder("JPK.XML", JPK_V7M2);
    zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nserwer=0\r\nprogress=3\r\n[WysloJPK]\r\nOdpowiedz_Status_Details=REF-7\r\n");
    TJPK job(0, 1, f);
    EXPECT_EQ(job.serwerType(), 0);
    EXPECT_EQ(job.progress(), 3);
    EXPECT_EQ(job.refNo(), "REF-7");

    TJPK brak(0, 1, QString::fromStdString(sr.katalog) + "/nie-ma");
    EXPECT_FALSE(brak.dirOk());
    EXPECT_EQ(brak.action(), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(sr.katalog) + "/nie-ma"));
}

TEST(PostoZadanie, UnreadableDocumentStartsNoJobAndWritesNothing)
{
    Srodowisko sr;
    const QString f = sr.folder("JPK.XML", "<JPK><Naglowek></JPK>");
    const std::string przed = wczytaj(f + "dokument.ini");
    TJPK job(0, 1, f);
    EXPECT_FALSE(job.bladDokumentu().isEmpty());
    EXPECT_EQ(job.action(), 0);
    EXPECT_EQ(wczytaj(f + "dokument.ini"), przed);
    EXPECT_FALSE(QFile::exists(f + "log.INI"));
}

// A receipt nested or attributed past any real one, from the JPK status or
// from the e-declaration gateway, is no receipt: refused at once with the
// reason, kept aside, the filing still waits for its receipt (progress 3).
TEST(PostoZadanie, AReceiptPastTheBoundsIsRefusedAndTheFilingStillWaits)
{
    const std::string glebokie = [] {
        std::string t;
        for (int i = 0; i < 100000; ++i)
            t += "<a>";
        for (int i = 0; i < 100000; ++i)
            t += "</a>";
        return t;
    }();
    std::string atrybuty;
    for (int i = 0; i < 100000; ++i)
        atrybuty += " a" + std::to_string(i) + "=\"x\"";
    const auto wBledzie = [&](std::string upo) {
        return upo.replace(upo.find("</Potwierdzenie>"), 0, "<Blad>" + glebokie + "</Blad>");
    };
    const auto zAtrybutami = [&](std::string upo) {
        return upo.replace(upo.find("<Potwierdzenie") + 14, 0, atrybuty);
    };
    const std::string glebiej = "odpowiedź nie jest dokumentem UPO: dokument ma elementy zagnieżdżone głębiej niż 64 poziomy",
                      wiecej = "odpowiedź nie jest dokumentem UPO: dokument ma element z więcej niż 64 atrybutami",
                      kodowanie = "odpowiedź nie jest dokumentem UPO: dokument ma niedozwolone kodowanie znaków (dozwolone: "
                                  "UTF-8, UTF-16, ISO-8859-2, windows-1250)",
                      deklaracja = "odpowiedź nie jest dokumentem UPO: dokument ma nieprawidłową deklarację XML (dozwolone "
                                   "po kolei: version, encoding, standalone, każde najwyżej raz)";
    const struct
    {
        const char *nazwa;
        bool jpk;
        std::string upo, powod;
    } przypadki[] = {
        {"JPK, 100 000 elements nested in Blad", true, wBledzie(UPO_TESTOWE), glebiej},
        {"JPK, 100 000 attributes on Potwierdzenie", true, zAtrybutami(UPO_TESTOWE), wiecej},
        {"e-declaration, 100 000 elements nested in Blad", false, wBledzie(UPO_EDEK), glebiej},
        {"e-declaration, 100 000 attributes on Potwierdzenie", false, zAtrybutami(UPO_EDEK), wiecej},
        // in UTF-7 no '<' byte is left for a scan of bytes to see
        {"JPK, UTF-7, 100 000 elements nested in Blad", true, vimo::testing::dokumentUtf7(wBledzie(UPO_TESTOWE)), kodowanie},
        {"e-declaration, UTF-7, 100 000 elements nested in Blad", false, vimo::testing::dokumentUtf7(wBledzie(UPO_EDEK)),
         kodowanie},
        {"e-declaration, UTF-7, 100 000 attributes on Potwierdzenie", false,
         vimo::testing::dokumentUtf7(zAtrybutami(UPO_EDEK)), kodowanie},
        {"JPK, UTF-7, an external entity", true,
         vimo::testing::dokumentUtf7("<!DOCTYPE Potwierdzenie [<!ENTITY e SYSTEM \"file:///etc/hostname\">]>"
                                     + std::string(UPO_TESTOWE).replace(std::string(UPO_TESTOWE).find("</Potwierdzenie>"), 0,
                                                                        "<Blad>&e;</Blad>")),
         kodowanie},
        // a scan of the first encoding sees UTF-8, Qt decodes by the last
        {"JPK, two encodings, UTF-7, 100 000 elements nested in Blad", true,
         vimo::testing::dokumentDwaKodowania(wBledzie(UPO_TESTOWE)), deklaracja},
        {"e-declaration, two encodings, UTF-7, 100 000 attributes on Potwierdzenie", false,
         vimo::testing::dokumentDwaKodowania(zAtrybutami(UPO_EDEK)), deklaracja},
    };
    // one stand-in, each case's receipt its script anew; a case past its bound
    // leaves its question running, and the cases after it get one of their own
    auto s = std::make_unique<Standin>();
    for (const auto &c : przypadki) {
        Srodowisko sr;
        s->skrypt(c.jpk ? nlohmann::json{{"status_script", {200}}, {"upo", c.upo}} : nlohmann::json{{"gate_upo", c.upo}});
        sr.uslugi(*s);
        const QString f = c.jpk ? sr.folder("JPK.XML", JPK_V7M2) : sr.folder("deklaracja.xml", DEKLARACJA);
        const std::string ref = c.jpk ? "REF-0001" : "REF-E1";
        zapisz(f + "dokument.ini", "[VIMO_JPK]\r\nserwer=1\r\nprogress=3\r\nReferenceNumber=" + ref
                                       + "\r\n[WysloJPKTest]\r\nOdpowiedz_Status_Details=" + ref
                                       + "\r\nOdpowiedz_Status_Code=" + (c.jpk ? "120" : "300")
                                       + "\r\nOdpowiedz_InitUploadSigned_Data=" + DZIS + "\r\n");
        const bool wTerminie = vimo::testing::wTerminie(c.nazwa, std::chrono::seconds(60), [f, c] {
            TJPK job(c.jpk ? 0 : 1, 1, f);
            EXPECT_EQ(job.action(), 3) << job.text().join("\n").toStdString();
            EXPECT_FALSE(job.nieprzyjety());
        });
        if (!wTerminie) {
            s = std::make_unique<Standin>();
            continue;
        }
        SCOPED_TRACE(c.nazwa);
        EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "progress"), "3");
        EXPECT_EQ(ini(f + "dokument.ini", "WysloJPKTest", "Odpowiedz_Status_Description"), "Nie przyjęto UPO: " + c.powod);
        EXPECT_EQ(ini(f + "dokument.ini", "VIMO_JPK", "NIEPRZYJETY"), "0");
        EXPECT_FALSE(QFile::exists(f + "upo.xml"));
        EXPECT_TRUE(QFile::exists(f + "upo_nieprzyjete.xml"));
    }
}

TEST(PostoZadanie, ReceiptSummaryFromTheReceiptAndTheDocument)
{
    Srodowisko sr;
    const QString f = sr.folder("JPK.XML", JPK_V7M2);
    zapisz(f + "upo.xml", UPO_TESTOWE);
    TJPK job(0, 1, f);
    const posto::TUPORec r = job.UPOInfo();
    EXPECT_TRUE(r.Status);
    EXPECT_FALSE(r.serwerProducyjny);
    EXPECT_EQ(r.Przyjeto, "tak");
    EXPECT_EQ(r.NumerReferencyjny, "REF-0001");
    EXPECT_EQ(r.DataICzas, "2021-04-20T10:16:00");
    EXPECT_EQ(r.NIP2, "");
    EXPECT_EQ(r.dataOd, "01.02.2021");
    EXPECT_EQ(r.dataDo, "28.02.2021");
    EXPECT_EQ(r.nazwaPodmiotu, "Jan Kowalski");

    const QString d = sr.folder("deklaracja.xml", DEKLARACJA);
    std::string upo = UPO_TESTOWE;
    upo.replace(upo.find("true"), 4, "false");
    upo.replace(upo.find(" - TEST"), 7, "");
    zapisz(d + "upo.xml", upo);
    TJPK dek(1, 0, d);
    const posto::TUPORec p = dek.UPOInfo();
    EXPECT_TRUE(p.serwerProducyjny);
    EXPECT_EQ(p.Przyjeto, "nie");
    EXPECT_EQ(p.nazwaPodmiotu, "Firma Testowa Sp. z o.o.");
    EXPECT_EQ(p.dataOd, "01.04.2021");

    QFile::remove(d + "upo.xml");
    EXPECT_THROW(dek.UPOInfo(), std::runtime_error);
}

} // namespace

// A full disk just after the gateway gave the reference: no answer can be
// written, the folder stays as before the send, and posto says so on its
// screen with the reference the bookkeeper must keep, and in its exit code
// (KOD_BEZ_ZAPISU_ODPOWIEDZI), which the desktop program takes as "sent,
// reference unknown", never as a send to make again.
TEST(PostoZadanie, AnAnswerThatCannotBeWrittenIsSaidOnTheScreenAndInTheExitCode)
{
    vimo::db::testing::SmallFilesystem dysk(4);
    if (!dysk.mounted())
        GTEST_SKIP() << dysk.reason();
    Srodowisko sr;
    Standin s(nlohmann::json{{"gate_upo", UPO_EDEK}});
    sr.uslugi(s);
    const QString zrodlo = sr.folder("deklaracja.xml", DEKLARACJA);
    // the working folder on the small disk
    const QString f = QString::fromStdString(dysk.folder()) + "/eVAT/";
    ASSERT_TRUE(QDir().mkpath(f));
    for (const QString &p : QDir(zrodlo).entryList(QDir::Files | QDir::Hidden))
        ASSERT_TRUE(QFile::copy(zrodlo + p, f + p)) << p.toStdString();
    {
        TJPK job(1, 1, f);
        job.dialogCertyfikatow = wybierzPierwszy;
        job.action();
        ASSERT_EQ(job.action(), 2) << job.text().join("\n").toStdString();
        EXPECT_FALSE(posto::odpowiedzNiezapisana());
        const std::string przed = wczytaj(f + "dokument.ini");
        dysk.fill();
        job.action();
        EXPECT_FALSE(s.zadania("POST", "/uslugi/dokumenty").empty());
        EXPECT_EQ(wczytaj(f + "dokument.ini"), przed);
        const QStringList t = job.text();
        // the system's reason alone, without Qt's English frame of a copy
        EXPECT_TRUE(t.contains("Nie można zapisać odpowiedzi w pliku " + f
                               + "dokument.ini: " + QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << t.join("\n").toStdString();
        EXPECT_TRUE(t.contains("Bramka przyjęła dokument, numer referencyjny: " + job.refNo()
                               + " – nie wysyłaj dokumentu ponownie."))
            << t.join("\n").toStdString();
        EXPECT_FALSE(job.refNo().isEmpty());
        EXPECT_TRUE(posto::odpowiedzNiezapisana());
        dysk.freeUp();
    }
}
