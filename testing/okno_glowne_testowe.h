#pragma once

#include "bazy_testowe.h"
#include "globalne_testowe.h"
#include "okna_testowe.h"

#include <tdm.h>
#include <tform_main.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QTemporaryDir>
#include <QTest>

#include <deque>
#include <functional>
#include <string>
#include <filesystem>
#include <memory>

namespace vimo::testing {

class WzorFirmy;

// A real main window over a real main database as a finished start-up
// leaves them (station 1, operator ADM, no firm open), in a data folder of
// its own that is also the current folder. For the init() and cleanup() of
// a Qt Test class: przygotuj(), what the test installs, pokaz(); sprzataj().
class OknoGlowneTestowe
{
public:
    // Qt Test runs no cleanup() after an init() that failed: what that test
    // left (its window, data module, open firm and databases) is put away
    // here first, in cleanup's order. Made over it instead, the new data
    // module would come while the old one was still the program's dm, and
    // once the old one went every dm() of the window and the screens would
    // reach a module of nobody's: one opening of the book that failed under
    // load made every later test of the class fail, one of them waiting in
    // the engine until the runner's limit.
    bool przygotuj()
    {
        if (okno || dm || conn || baza)
            sprzataj();
        db::testing::prepareEmbeddedEngine();
        if (!dir.isValid())
            return false;
        folder = QDir::currentPath();
        qputenv("VIMO_HOME", dir.path().toUtf8());
        QDir::setCurrent(dir.path());
        baza = std::make_unique<db::testing::TempDatabase>(opcjeBazyGlownej());
        conn = std::make_unique<db::Connection>(baza->connect());
        ustawGlobalneLogowania(*baza);

        dm = std::make_unique<Tdm>();
        dm->ustawOkna(&okna);
        dm->lock_interval = 10;
        rama::TMain_form::Opcje o;
        o.logowanieDoBazy = false;
        o.timerStartowy = false;
        okno = std::make_unique<rama::TMain_form>(o);
        dm->FBCONNm = conn.get();
        return true;
    }

    // Shows the window active, with the right-hand column as the operator
    // login leaves it. Each wait has a bound that a loaded machine leaves
    // room for (Qt's own is 5 s, and the event handlers run while it waits
    // reach the database) and names what did not come.
    static constexpr int kTerminOkna = 30000;
    bool pokaz()
    {
        okno->show();
        if (!QTest::qWaitForWindowExposed(okno.get(), kTerminOkna)) {
            qWarning("the main window was not exposed within %d ms", kTerminOkna);
            return false;
        }
        okno->activateWindow();
        if (!QTest::qWaitForWindowActive(okno.get(), kTerminOkna)) {
            qWarning("the main window was not active within %d ms", kTerminOkna);
            return false;
        }
        okno->Panel_prawy->setVisible(true);
        okno->setEnabled(true);
        return true;
    }

    void sprzataj()
    {
        okno.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (dm) {
            dm->zamknij_firme();
            dm->ustawOkna(nullptr);
        }
        dm.reset();
        conn.reset();
        baza.reset();
        okna = OknaTestowe();
        data_robocza = TDate::fromQDate(QDate::currentDate());
        if (!folder.isEmpty())
            QDir::setCurrent(folder);
    }

    // A new firm in the main database's list; its id, or 0 with the reason
    // as a warning. Its file is a copy of a template with the tables made
    // once per process: the opening's structure check then finds them in
    // place and only seeds the firm, instead of a full pass (about a second)
    // per test.
    int nowaFirma(const QString &nazwa) { return dodajFirme(nazwa, opcjeBazyFirmy()); }

    // A new firm opened as the program opens a firm that this version has
    // opened before: its file a copy of a template with every table and the
    // seed rows of the firm's name (what the first opening's pass and seeding
    // make, made once per process) and the version key the first opening
    // writes; the opening's result, its notices dropped. The first opening
    // itself is core_gtest's PodlaczFirmeTest's.
    refekt otworzNowaFirme(const QString &nazwa)
    {
        dm->firma.id = dodajFirme(nazwa, opcjeBazyFirmy(nazwa.trimmed()));
        if (dm->firma.id > 0
            && !dm->konfiguracja_pisz(QStringLiteral("wersja"), QStringLiteral("firma") + QString::number(dm->firma.id),
                                      wersja_programu.wersja.trimmed()))
            qWarning("the version key of the new firm was not written");
        const refekt r = dm->podlacz_baze_firmy(nullptr);
        okna.komunikaty.clear();
        return r;
    }

    // After przygotuj(): the main database and the firm's database become
    // copies of those of `wzor`, and the firm is opened as the program opens
    // it; the opening's result.
    refekt otworzFirmeZWzoru(const WzorFirmy &wzor);

    // The row as the program adds it (dodaj_firme's checks and row), and as
    // its file, instead of the empty database dodaj_firme makes, a copy of
    // the template of `plik`; the id, or 0 with the reason as a warning.
    int dodajFirme(const QString &nazwa, const db::testing::TempDatabase::Options &plik)
    {
        try {
            db::Transaction t(*conn);
            const refekt r = Tdm::dopisz_firme(t, nazwa, QStringLiteral("1234563218"), 1, QStringLiteral("ADM"));
            if (!r.ok) {
                qWarning() << r.text;
                return 0;
            }
            const db::testing::TempDatabase wzor(plik);
            const QString cel = Tdm::sciezka_bazy_firmy(QString::fromStdString(conn->params().database), r.id);
            std::filesystem::copy_file(wzor.filePath("test.fdb"), cel.toStdString(),
                                       std::filesystem::copy_options::overwrite_existing);
            t.commit();
            return r.id;
        } catch (const std::exception &e) {
            qWarning("the new firm was not added: %s", e.what());
            return 0;
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<db::testing::TempDatabase> baza;
    std::unique_ptr<db::Connection> conn;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<rama::TMain_form> okno;
    OknaTestowe okna;
    QString folder;
};

// A main database with one new firm added and opened once (its first
// opening's structure check, seed rows and version key), kept as two
// closed files, so that a class whose every test opens the same new firm
// makes it once: about a second of the engine's time per test under load.
// Made through a fixture of its own, so build it before the test's
// przygotuj(), while no other data module is the program's. With a key the
// two files are shared by the test run's processes of the same program (as
// the database templates are): one process makes them, the others copy them.
class WzorFirmy
{
public:
    // `przed` runs on the main database before the firm is added. `klucz`
    // names what is made (the firm and `przed`): one key, one content, in
    // every class of the program.
    bool zbuduj(const QString &nazwa, const std::function<void(db::Connection &)> &przed = {},
                const std::string &klucz = {})
    {
        namespace fs = std::filesystem;
        if (!m_dir.isValid())
            return false;
        const fs::path cel = m_dir.path().toStdString();
        if (!klucz.empty() && wspolny(klucz, cel))
            return true;
        OknoGlowneTestowe t;
        if (!t.przygotuj())
            return false;
        if (przed)
            przed(*t.conn);
        const refekt r = t.otworzNowaFirme(nazwa);
        if (!r.ok) {
            qWarning() << r.text;
            t.sprzataj();
            return false;
        }
        const int firma = t.dm->firma.id;
        t.dm->zamknij_firme();
        t.dm->FBCONNm = nullptr;
        t.conn->close();
        const std::string glowna = t.baza->path();
        fs::copy_file(glowna, cel / "glowna.fdb", fs::copy_options::overwrite_existing);
        fs::copy_file(Tdm::sciezka_bazy_firmy(QString::fromStdString(glowna), firma).toStdString(),
                      cel / "firma.fdb", fs::copy_options::overwrite_existing);
        t.sprzataj();
        m_glowna = (cel / "glowna.fdb").string();
        m_firma = (cel / "firma.fdb").string();
        m_id = firma;
        if (!klucz.empty()) {
            // The number last: a process that finds it finds both files.
            QFile numer(QString::fromStdString((cel / "id").string()));
            if (numer.open(QIODevice::WriteOnly) && numer.write(QByteArray::number(firma)) > 0) {
                numer.close();
                db::testing::shareRunFile(m_glowna, "wzor-" + klucz + "-glowna");
                db::testing::shareRunFile(m_firma, "wzor-" + klucz + "-firma");
                db::testing::shareRunFile(numer.fileName().toStdString(), "wzor-" + klucz + "-id");
            }
        }
        return true;
    }

    bool zbudowany() const { return m_id != 0; }
    int id() const { return m_id; }
    const std::string &glowna() const { return m_glowna; }
    const std::string &firma() const { return m_firma; }

private:
    // The files another process of the run made under `klucz`, copied into
    // `cel`; false when there are none yet.
    bool wspolny(const std::string &klucz, const std::filesystem::path &cel)
    {
        namespace fs = std::filesystem;
        QFile numer(QString::fromStdString(db::testing::sharedRunFile("wzor-" + klucz + "-id")));
        if (numer.fileName().isEmpty() || !numer.open(QIODevice::ReadOnly))
            return false;
        const int id = numer.readAll().toInt();
        std::error_code ec;
        if (id <= 0
            || !fs::copy_file(db::testing::sharedRunFile("wzor-" + klucz + "-glowna"), cel / "glowna.fdb",
                              fs::copy_options::overwrite_existing, ec)
            || !fs::copy_file(db::testing::sharedRunFile("wzor-" + klucz + "-firma"), cel / "firma.fdb",
                              fs::copy_options::overwrite_existing, ec))
            return false;
        m_glowna = (cel / "glowna.fdb").string();
        m_firma = (cel / "firma.fdb").string();
        m_id = id;
        return true;
    }

    QTemporaryDir m_dir;
    std::string m_glowna;
    std::string m_firma;
    int m_id = 0;
};

inline refekt OknoGlowneTestowe::otworzFirmeZWzoru(const WzorFirmy &wzor)
{
    namespace fs = std::filesystem;
    conn->close();
    fs::copy_file(wzor.glowna(), baza->path(), fs::copy_options::overwrite_existing);
    fs::copy_file(wzor.firma(),
                  Tdm::sciezka_bazy_firmy(QString::fromStdString(baza->path()), wzor.id()).toStdString());
    conn->open();
    dm->firma.id = wzor.id();
    return dm->podlacz_baze_firmy(nullptr);
}

} // namespace vimo::testing
