/*
 * Saves print templates through SzablonyStamp into an ini file, reads them back, lists and deletes
 * them, and checks what the file holds. Most cases work on a PlikStamp, a temporary directory of
 * their own, so they share nothing. The last case works instead on the settings paths of the
 * program's own directory and installs a process-wide refusal handler, which it takes off again at
 * its end.
 */
#include "pyx_drukuj.h"
#include "szablony_stamp.h"

#include <inifile.h>
#include <sciezki.h>
#include <pliki_nie_zwykle.h>
#include <w_terminie.h>

#include <QDir>
#include <QFile>

#include <functional>
#include <memory>
#include <mutex>

#include <gtest/gtest.h>

#include <algorithm>

#include <QTemporaryDir>
#include "teksty_testowe.h"

using namespace vimo;
using namespace vimo::printing;

namespace {

// One ini path in a directory that is created with the object and removed with it. The file itself
// does not exist until a template is saved.
struct PlikStamp
{
    // Must stay declared before plik, whose initialiser asks this directory for its path.
    QTemporaryDir dom;
    QString plik = dom.filePath(QStringLiteral("stamp.ini"));
    // Opens the file anew on each call, so the sections are those on disk and not something
    // SzablonyStamp may hold.
    std::vector<std::string> sekcje() const { return IniFile(plik.toStdString()).readSections(); }
};

} // namespace

TEST(SzablonyStamp, SavedColumnsAndTextsComeBackInFileOrder)
{
    PlikStamp p;
    SzablonyStamp s(p.plik, q("KPR"));
    // Field order of the template is the order of the rows, not of the alphabet.
    ASSERT_TRUE(s.zapisz(q("Miesięczny"), {q("lp"), q("Data"), q("kwota"), q("opis")}, q("1121"),
                         {q("Nad tabelą"), q("druga linia")}, {q("Pod tabelą")}));
    // "Krótki" sorts before "Miesięczny" but is saved second, so the list below can only match if
    // it follows the file and not the alphabet.
    ASSERT_TRUE(s.zapisz(q("Krótki"), {q("kwota")}, q("2"), {}, {}));
    EXPECT_EQ(s.lista(), (QStringList{q("Miesięczny"), q("Krótki")}));

    const SzablonyStamp::Szablon w = s.wczytaj(q("Miesięczny"));
    // Column names come back in upper case, "lp" as "LP", while the template's name and its texts
    // keep their case.
    EXPECT_EQ(w.pole, (QStringList{q("LP"), q("DATA"), q("KWOTA"), q("OPIS")}));
    EXPECT_EQ(w.aa, q("1121"));
    EXPECT_EQ(w.gora, (QStringList{q("Nad tabelą"), q("druga linia")}));
    EXPECT_EQ(w.dol, QStringList{q("Pod tabelą")});

    const std::vector<std::string> sek = p.sekcje();
    // A template with columns and both texts spreads over three sections that share the prefix and
    // the name and differ only in the middle part.
    EXPECT_NE(std::find(sek.begin(), sek.end(), "GRID_KPR____Miesięczny"), sek.end());
    EXPECT_NE(std::find(sek.begin(), sek.end(), "GRID_KPR_TG_Miesięczny"), sek.end());
    EXPECT_NE(std::find(sek.begin(), sek.end(), "GRID_KPR_TD_Miesięczny"), sek.end());
}

TEST(SzablonyStamp, ATakenNameWritesNothingAndDeletionErasesTheThreeSections)
{
    PlikStamp p;
    SzablonyStamp s(p.plik, q("REJ_S"));
    ASSERT_TRUE(s.zapisz(q("A"), {q("netto")}, q("2"), {q("g")}, {q("d")}));
    // The name is trimmed before it is compared, so " A " is the taken "A". The save answers false
    // and the columns stay NETTO, not VAT and BRUTTO.
    EXPECT_FALSE(s.zapisz(q(" A "), {q("vat"), q("brutto")}, q("11"), {}, {}));
    EXPECT_EQ(s.wczytaj(q("A")).pole, QStringList{q("NETTO")});

    s.skasuj(q("A"));
    EXPECT_TRUE(s.lista().isEmpty());
    // The text sections have to go with the columns; the list alone would not show one left
    // behind.
    EXPECT_TRUE(p.sekcje().empty());
}

TEST(SzablonyStamp, NamesAreCutAndMadeSafeBeforeTheyBecomeSections)
{
    struct P
    {
        const char *hint, *nazwa, *sekcja;
    };
    // Names are trimmed and cut to 15 characters, so "Szablon numer pierwszy" ends at "Szablon
    // numer p". Each bracket, line break or slash becomes one underscore: the four characters of
    // "]\r\n[" give four, while the dots of "../.." stay.
    const P przypadki[] = {
        {"KPR", "  Szablon numer pierwszy  ", "GRID_KPR____Szablon numer p"},
        {"", "X", "GRID_____X"}, // an empty hint gives five underscores
        {"KPR]\r\n[inna", "a]b", "GRID_KPR____inna____a_b"},
        {"../../x", "../../etc", "GRID_.._.._x____.._.._etc"},
    };
    for (const P &c : przypadki) {
        PlikStamp p;
        SzablonyStamp s(p.plik, q(c.hint));
        EXPECT_EQ(s.sekcja(q(c.nazwa)), q(c.sekcja)) << c.hint;
        ASSERT_TRUE(s.zapisz(q(c.nazwa), {q("pole")}, q("1"), {q("t")}, {}));
        // Nothing else appeared in the file: no section broke out of the name.
        const std::vector<std::string> sek = p.sekcje();
        // Two sections, the columns and the one text that was given: an empty list of texts gets
        // no section.
        ASSERT_EQ(sek.size(), 2u) << c.hint;
        EXPECT_EQ(QString::fromStdString(sek.front()), q(c.sekcja));
        // The list gives the name as cleaned by nazwaSzablonu, not as it was typed.
        EXPECT_EQ(s.lista(), QStringList{SzablonyStamp::nazwaSzablonu(q(c.nazwa))});
    }
}

TEST(SzablonyStamp, ATemplateWithoutColumnsIsNotListed)
{
    PlikStamp p;
    SzablonyStamp s(p.plik, q("KPR"));
    // The save itself succeeds, with a text and no columns; only the list leaves the template out.
    ASSERT_TRUE(s.zapisz(q("Pusty"), {}, QString(), {q("tylko tekst")}, {}));
    EXPECT_TRUE(s.lista().isEmpty());
}

// A fifo, a folder or a device at the printouts' settings files (the
// templates' stamp.ini, the printers' config_vz.ini): read at once as no
// file, told by name, and a template's save refused, nothing written over.
TEST(SzablonyStamp, PrintoutSettingsThatAreNoRegularFileAreRefusedAtOnce)
{
    // The handler keeps its own share of the list and the mutex, so both stay valid even when the
    // test returns early with the handler still installed.
    auto powiedziane = std::make_shared<std::vector<std::string>>();
    auto mutex = std::make_shared<std::mutex>();
    setIniRefusalHandler([powiedziane, mutex](const std::string &t) {
        std::lock_guard lock(*mutex);
        powiedziane->push_back(t);
    });
    // The directory has to exist before a fifo or a folder can be made in it.
    ASSERT_TRUE(QDir().mkpath(katalogProgramu()));
    const QString stamp = plikWKataloguProgramu(q("stamp.ini")), config = PYX_moje_drukowanie::pyx_config_ini();
    const struct
    {
        QString plik;
        std::function<void()> czytaj;
    } pliki[] = {
        {stamp,
         [stamp] {
             SzablonyStamp s(stamp, q("KPR"));
             EXPECT_TRUE(s.lista().isEmpty());
             // A refused file is an exception, which keeps it apart from the false that means a
             // taken name.
             EXPECT_THROW(s.zapisz(q("Nowy"), {q("NAZWA")}, q("L"), {}, {}), std::exception);
         }},
        {config,
         [config] {
             // the menu's slots as with no file: the first printer alone
             const QList<SlotDrukarki> sloty = slotyMenu(IniFile(config.toStdString()), q("drukarki"), false);
             EXPECT_EQ(sloty.size(), 1);
         }},
    };
    for (const auto &p : pliki) {
        for (const auto &r : vimo::testing::plikiNieZwykle()) {
            SCOPED_TRACE(p.plik.toStdString() + ": " + r.rodzaj);
            {
                std::lock_guard lock(*mutex);
                // Emptied for each kind of file, so the comparison below sees the messages of this
                // round alone.
                powiedziane->clear();
            }
            const QByteArray sciezka = QFile::encodeName(p.plik);
            ASSERT_TRUE(r.utworz(sciezka.constData()));
            // Opening a fifo that nobody writes to can block for good, so the read gets ten
            // seconds instead of hanging the whole run.
            const bool skonczone = vimo::testing::wTerminie("reading " + p.plik.toStdString(), std::chrono::seconds(10), p.czytaj);
            // Removed before the outcome is looked at, so the path is free again even after a read
            // that ran out of time.
            vimo::testing::usunNieZwykly(sciezka.constData());
            if (!skonczone)
                return;
            std::lock_guard lock(*mutex);
            // Exactly one message is expected, although the stamp reader both lists and tries to
            // save.
            EXPECT_EQ(*powiedziane, std::vector<std::string>{vimo::testing::odmowaPlikuUstawien(p.plik.toStdString(), r)});
        }
    }
    setIniRefusalHandler(nullptr);
}
