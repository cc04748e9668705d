#include "vimo_qtest.h"
#include "migracja.h"
#include "tform_migracja.h"

#include <globalne_testowe.h>
#include <modalne.h>
#include <stare_dane.h>
#include <struktura_upgrade.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>
#include <memory>
#include "teksty_testowe.h"
#include "okna_testowe.h"

using vimo::migracja::TForm_migracja;
using vimo::migracja::testy::StareDane;

using namespace vimo;
using vimo::migracja::testy::StareDane;

namespace {

using vimo::testing::OknaTestowe;

} // namespace

// The migration screen over a real main database and a new firm opened in it.
class TFormMigracjaTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::testing::TempDatabase> m_baza;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<StareDane> m_stare;
    OknaTestowe m_okna;
    QString m_folder;
    // The main database after the start-up's structure check with the firm
    // "Nowa" added, and that firm's database after its first opening (the
    // structure pass, the seed rows, the version key): made once, each
    // test gets its own copy of both files and opens the firm in it.
    QTemporaryDir m_domWzoru;
    std::unique_ptr<db::testing::TempDatabase> m_wzor;
    int m_idFirmy = 0;

    bool zbudujWzor()
    {
        if (!m_domWzoru.isValid())
            return false;
        qputenv("VIMO_HOME", m_domWzoru.path().toUtf8());
        auto wzor = std::make_unique<db::testing::TempDatabase>();
        {
            db::Connection upgrade = wzor->connect("NONE");
            if (!sprawdzStrukture(upgrade, tabeleBazyGlownej()))
                return false;
        }
        db::Connection c = wzor->connect();
        vimo::testing::ustawGlobalneLogowania(*wzor);
        okres = rokres{2024, 5};
        OknaTestowe okna;
        Tdm d;
        d.ustawOkna(&okna);
        d.lock_interval = 10;
        d.FBCONNm = &c;
        const refekt r = Tdm::dodaj_firme(c, q("Nowa"), QString(), 1, q("ADM"));
        if (!r.ok) {
            qWarning() << r.text;
            return false;
        }
        d.firma.id = r.id;
        const refekt o = d.podlacz_baze_firmy(nullptr);
        d.zamknij_firme();
        d.FBCONNm = nullptr;
        d.ustawOkna(nullptr);
        if (!o.ok) {
            qWarning() << o.text;
            return false;
        }
        m_idFirmy = r.id;
        m_wzor = std::move(wzor);
        return true;
    }

    QString ostatnia(const TForm_migracja &f) const
    {
        const QStringList l = f.Memo_komunikat->toPlainText().split(u'\n');
        return l.isEmpty() ? QString() : l.last();
    }

private slots:
    void initTestCase()
    {
        db::testing::prepareEmbeddedEngine();
        m_folder = QDir::currentPath();
    }

    void cleanupTestCase() { m_wzor.reset(); }

    void init()
    {
        QVERIFY(m_dir.isValid());
        if (!m_wzor)
            QVERIFY2(zbudujWzor(), "the main and firm databases of the tests could not be made");
        qputenv("VIMO_HOME", m_dir.path().toUtf8());
        QDir::setCurrent(m_dir.path());
        m_baza = std::make_unique<db::testing::TempDatabase>();
        {
            namespace fs = std::filesystem;
            const QString wzor = QString::fromStdString(m_wzor->path());
            const QString baza = QString::fromStdString(m_baza->path());
            fs::copy_file(wzor.toStdString(), baza.toStdString(), fs::copy_options::overwrite_existing);
            fs::copy_file(Tdm::sciezka_bazy_firmy(wzor, m_idFirmy).toStdString(),
                          Tdm::sciezka_bazy_firmy(baza, m_idFirmy).toStdString());
        }
        m_conn = std::make_unique<db::Connection>(m_baza->connect());
        vimo::testing::ustawGlobalneLogowania(*m_baza);
        okres = rokres{2024, 5};
        m_dm = std::make_unique<Tdm>();
        m_dm->ustawOkna(&m_okna);
        m_dm->lock_interval = 10;
        m_dm->FBCONNm = m_conn.get();
        m_dm->firma.id = m_idFirmy;
        const refekt o = m_dm->podlacz_baze_firmy(nullptr);
        QVERIFY2(o.ok, qPrintable(o.text));
        m_stare = std::make_unique<StareDane>(m_dir.filePath(q("VIMO-QX")).toStdString(), 7, 2024);
    }

    void cleanup()
    {
        m_dm->ustawOkna(nullptr);
        m_dm.reset();
        m_conn.reset();
        m_baza.reset();
        m_stare.reset();
        m_okna.komunikaty.clear();
        QDir::setCurrent(m_folder);
    }

    // The folder proposed from the old number; a name without FIRMA fails
    // in red and leaves the run off.
    void wrongFolderNameFailsTheCheck()
    {
        m_dm->firma.old_id = 7;
        TForm_migracja f(*m_dm, nullptr);
        QCOMPARE(f.Label_tytul->text(), q("Migracja danych z roku 2024"));
        QVERIFY(f.Label_naglowek->text().startsWith(q("Do firmy nr: %1, nazwa: Nowa").arg(m_dm->firma.id)));
        m_stare->zapisz();
        f.DE_zrodlo->setText(QString::fromStdString(m_stare->folderGlowny()));
        QTest::mouseClick(f.Button_sprawdz, Qt::LeftButton);
        QCOMPARE(ostatnia(f), q("Nieprawidłowa nazwa foldera (musi zawierać \"FIRMAnn\")"));
        QCOMPARE(f.Panel_status->palette().color(QPalette::Window), QColor(Qt::red));
        QVERIFY(f.ScrollBox_migracji->isHidden());
        QVERIFY(!f.Button_migruj->isEnabled());
        QVERIFY(f.Button_sprawdz->isEnabled());
    }

    // The folder proposed is one of this system: the home folder until a
    // check has passed, then the firm's folder under the old program's
    // folder that check used (remembered in the program's settings), and the
    // home folder again once that folder is gone.
    void proposedFolderIsTheLastUsedOrHome()
    {
        m_dm->firma.old_id = 7;
        const QString dom = QDir::toNativeSeparators(QDir::homePath());
        {
            TForm_migracja f(*m_dm, nullptr);
            QCOMPARE(f.DE_zrodlo->text(), dom);
        }
        // a Windows folder left in the settings is not proposed here
        QVERIFY(m_dm->konfiguracja_pisz(q("migracja"), q("source_m"), q("C:\\VIMO\\VIMO-QX")));
        {
            TForm_migracja f(*m_dm, nullptr);
            QCOMPARE(f.DE_zrodlo->text(), dom);
        }
        m_stare->qx0.dodaj(StareDane::zapis(1, 1, "20240110", 2, "20240110"));
        m_stare->zapisz();
        const QString firmy = QString::fromStdString(m_stare->folderFirmy());
        {
            TForm_migracja f(*m_dm, nullptr);
            f.show();
            QVERIFY(QTest::qWaitForWindowExposed(&f));
            f.DE_zrodlo->setText(firmy);
            QTest::mouseClick(f.Button_sprawdz, Qt::LeftButton);
            QVERIFY2(f.migracja().migracja_mozliwa, qPrintable(f.Memo_komunikat->toPlainText()));
        }
        {
            TForm_migracja f(*m_dm, nullptr);
            QCOMPARE(f.DE_zrodlo->text(), firmy);
        }
        QVERIFY(QDir(QString::fromStdString(m_stare->folderGlowny())).removeRecursively());
        TForm_migracja f(*m_dm, nullptr);
        QCOMPARE(f.DE_zrodlo->text(), dom);
    }

    // Where the old data's letters read alike in two pages, the screen asks
    // with the texts in each: the page taken reads them, named in the log.
    void theBookkeeperChoosesTheCodePageTheLettersLeaveOpen()
    {
        m_stare->user.wyczysc();
        m_stare->user.dodaj({{"NAZWA_PELN", "Jan Kowalski 1975-03-12"}, {"NIP", "1234563218"},
                             {"UZYTKOWNIK", "Jan Kowalski"}, {"MIASTO", "Lodz"}, {"DZ", "2"}, {"MG", "0"}});
        // "ó" and "ś" of CP852 are "ó" and "Ś" in Mazovia.
        m_stare->kont.dodaj({{"NAZWA", "Wójt ś. Kot"}});
        m_stare->zapisz();
        TForm_migracja f(*m_dm, nullptr);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.DE_zrodlo->setText(QString::fromStdString(m_stare->folderFirmy()));
        QString pytanie;
        QStringList przyciski;
        naModalnym<QMessageBox>([&](QMessageBox *m) {
            pytanie = m->text();
            for (QAbstractButton *b : m->buttons())
                przyciski << b->text();
            for (QAbstractButton *b : m->buttons())
                if (b->text() == q("CP852"))
                    b->click();
        });
        QTest::mouseClick(f.Button_sprawdz, Qt::LeftButton);
        QCOMPARE(pytanie, q("Litery danych starej wersji nie rozstrzygają jej strony kodowej. Wybierz stronę, w której "
                            "teksty czytają się poprawnie:\nCP852: „Wójt ś. Kot”\nMazovia: „Wójt Ś. Kot”"));
        przyciski.sort();
        QCOMPARE(przyciski, (QStringList{q("Anuluj"), q("CP852"), q("Mazovia")}));
        QVERIFY2(f.migracja().migracja_mozliwa, qPrintable(f.Memo_komunikat->toPlainText()));
        QVERIFY(f.Memo_komunikat->toPlainText().contains(q("Strona kodowa danych: CP852 (wybrana przez użytkownika)")));
    }

    // A passed check shows the boxes; one box without a book leaves the
    // reverse-charge group off; the run warns about the shares and ends yellow.
    void checkBoxesAndARunWithWarnings()
    {
        m_stare->wsp.dodaj({{"LP", "1"}, {"IMIE1", "Jan"}, {"UDZIAL", "50.000"}});
        m_stare->wsp.dodaj({{"LP", "2"}, {"IMIE1", "Anna"}, {"UDZIAL", "49.000"}});
        m_stare->kont.dodaj({{"NAZWA", "Kontrahent"}});
        m_stare->ksi.dodaj({{"LP", "1"}, {"TYTUL", "KPiR"}, {"ROK_BEGIN", "2020"}, {"ROK_END", "2030"}});
        m_stare->qx0.dodaj(StareDane::zapis(1, 1, "20240110", 2, "20240110"));
        m_stare->zapisz();
        TForm_migracja f(*m_dm, nullptr);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.DE_zrodlo->setText(QString::fromStdString(m_stare->folderFirmy()));
        QTest::mouseClick(f.Button_sprawdz, Qt::LeftButton);
        QVERIFY2(f.migracja().migracja_mozliwa, qPrintable(f.Memo_komunikat->toPlainText()));
        QVERIFY(f.ScrollBox_migracji->isVisible());
        QVERIFY(!f.Button_sprawdz->isEnabled());
        QVERIFY(!f.DE_zrodlo->isEnabled());
        QVERIFY(f.CB_ksiega->isChecked());
        QVERIFY(!f.CB_ryczalt->isEnabled());
        QVERIFY(f.Button_migruj->isEnabled());
        QVERIFY(f.GB_pjn->isEnabled());

        for (QCheckBox *c : {f.CB_firma, f.CB_wspolnicy, f.CB_kon, f.CB_ksiega, f.CB_wyposazenie})
            if (c->isChecked())
                c->click();
        QVERIFY(f.CB_st->isChecked());
        QVERIFY(f.Button_migruj->isEnabled());
        QVERIFY(!f.GB_pjn->isEnabled());
        QCOMPARE(f.GB_pjn->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
        f.CB_st->click();
        QVERIFY(!f.Button_migruj->isEnabled());

        for (QCheckBox *c : {f.CB_wspolnicy, f.CB_kon, f.CB_ksiega})
            c->click();
        QTest::mouseClick(f.Button_migruj, Qt::LeftButton);
        QCOMPARE(f.Panel_status->text(), q("UWAGA - ostrzeżenia"));
        QCOMPARE(f.Panel_status->palette().color(QPalette::Window), QColor(Qt::yellow));
        QCOMPARE(ostatnia(f), q("============= KONIEC ============="));
        QCOMPARE(f.Button_esc->text(), q("Zamknij [Esc]"));
        QVERIFY(!f.Button_migruj->isEnabled());
        QCOMPARE(m_dm->FBCONNf->queryValue("SELECT COUNT(*) FROM kpr").toInt(), 1);
        QCOMPARE(m_dm->FBCONNf->queryValue("SELECT COUNT(*) FROM kontrahenci").toInt(), 1);
        QVERIFY(QFile::exists(m_dir.filePath(q("Migr.7.log"))));
        const QString zrzut = qEnvironmentVariable("VIMO_ZRZUT_MIGRACJI");
        if (!zrzut.isEmpty())
            f.grab().save(zrzut);

        // Only its close button closes the screen; Esc presses it.
        f.close();
        QVERIFY(f.isVisible());
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }

    // No firm open and a firm list with firms: nothing but closing.
    void withoutAFirmAndWithAListOnlyClosing()
    {
        m_dm->zamknij_firme();
        TForm_migracja f(*m_dm, nullptr);
        QCOMPARE(f.Label_tytul->text(), q("Migracja niemożliwa - najpierw wybierz firmę"));
        QVERIFY(f.Button_sprawdz->isHidden());
        QVERIFY(f.Button_migruj->isHidden());
        QVERIFY(f.DE_zrodlo->isHidden());
        QCOMPARE(ostatnia(f), q("Błąd, najpierw należy wybrać firmę."));
    }

    // No firm and an empty list: the firm-list run, from the home folder
    // proposed at first, creates the firms; the folder it used is proposed
    // the next time.
    void firmListRunFromTheScreen()
    {
        m_dm->zamknij_firme();
        m_conn->execute("DELETE FROM firmy_qx");
        m_stare->zapisz();
        TForm_migracja f(*m_dm, nullptr);
        QCOMPARE(f.Label_tytul->text(), q("Migracja listy firm"));
        QCOMPARE(f.Button_migruj->text(), q("Migruj listę firm"));
        QCOMPARE(f.DE_zrodlo->text(), QDir::toNativeSeparators(QDir::homePath()));
        f.DE_zrodlo->setText(QString::fromStdString(m_stare->folderGlowny()));
        QTest::mouseClick(f.Button_sprawdz, Qt::LeftButton);
        QVERIFY(f.Button_migruj->isEnabled());
        QVERIFY(f.ScrollBox_migracji->isHidden());
        QTest::mouseClick(f.Button_migruj, Qt::LeftButton);
        QCOMPARE(f.Panel_status->text(), q("SUKCES"));
        QCOMPARE(m_conn->queryValue("SELECT COUNT(*) FROM firmy_qx").toInt(), 1);
        QCOMPARE(m_conn->queryValue("SELECT numer FROM firmy_qx").toInt(), 7);
        m_conn->execute("DELETE FROM firmy_qx");
        TForm_migracja nastepny(*m_dm, nullptr);
        QCOMPARE(nastepny.DE_zrodlo->text(), QString::fromStdString(m_stare->folderGlowny()));
    }
};

VIMO_QTEST(TFormMigracjaTest)
#include "tform_migracja_qtest.moc"
