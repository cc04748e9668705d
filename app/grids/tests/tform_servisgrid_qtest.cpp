#include "vimo_qtest.h"
#include "dbgrid.h"
#include "tform_servisgrid.h"

#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <utility>

using namespace vimo;
using namespace vimo::grids;

namespace {

// The data module's windows: questions answered with `odpowiedz`, every
// question and plain message recorded.
struct OknaSerwisu : Okna
{
    QStringList pytania;
    QStringList komunikaty;
    int odpowiedz = 1;
    int pytanie(const QString &tytul, const QString &t, bool trzy, int, Ikona) override
    {
        pytania << tytul + u'/' + t + (trzy ? QStringLiteral("/3") : QString());
        return odpowiedz;
    }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, TColor, TColor) override
    {
        komunikaty << t + u'/' + l1 + u'/' + l2;
    }
    void qq(const QString &t) override { komunikaty << t; }
};

} // namespace

// The service screen over a real main database and a real firm database,
// both fresh for every test.
class TForm_servisgridTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dom;
    std::unique_ptr<db::testing::TempDatabase> m_glowna, m_firmowa;
    std::unique_ptr<db::Connection> m_connM, m_connF;
    std::unique_ptr<Tdm> m_dm;
    OknaSerwisu m_okna;
    std::unique_ptr<TForm_servisgrid> m_f;

    TForm_servisgrid &f() { return *m_f; }

    int64_t liczba(db::Connection &c, const char *sql) { return c.queryValue(sql).toInt64(); }

    QList<QPushButton *> przyciskiWyniku()
    {
        return {f().Button_commit, f().Button_delete, f().Button_refresh, f().Button_next};
    }

    // Go in "v.1" on the firm database.
    void idz(const QString &tabela, const QString &warunek = {}, const QString &quoted = {})
    {
        f().RadioButton_simple->setChecked(true);
        f().Edit_tabela->setText(tabela);
        f().Edit_WHERE->setText(warunek);
        f().Edit_quoted->setText(quoted);
        QTest::mouseClick(f().Button_show, Qt::LeftButton);
    }

private slots:
    void initTestCase() { db::testing::prepareEmbeddedEngine(); }

    void init()
    {
        // Qt runs no cleanup() after a failed init(): what that one left goes
        // first, so that the new data module is the program's dm.
        if (m_dm)
            cleanup();
        m_dom = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dom->isValid());
        qputenv("VIMO_HOME", m_dom->path().toUtf8());
        m_glowna = std::make_unique<db::testing::TempDatabase>();
        m_firmowa = std::make_unique<db::testing::TempDatabase>();
        m_connM = std::make_unique<db::Connection>(m_glowna->connect());
        m_connF = std::make_unique<db::Connection>(m_firmowa->connect());
        m_connM->execute("create table OPERATORZY (ID integer not null primary key, LOGIN varchar(20))");
        m_connM->execute("insert into OPERATORZY values (1, 'ADM')");
        m_connF->execute("create table KONTRAHENCI (ID integer not null primary key, "
                         "NAZWA varchar(200), ILOSC integer check (ILOSC >= 0), DATA_DOK date)");
        m_connF->execute("insert into KONTRAHENCI values (1, 'Kowalski', 1, '2024-03-01')");
        m_connF->execute("insert into KONTRAHENCI values (2, 'O''Brien', 2, '2024-03-02')");
        m_connF->execute("insert into KONTRAHENCI values (3, 'Nowak', 3, null)");

        m_dm = std::make_unique<Tdm>();
        m_dm->ustawOkna(&m_okna);
        m_dm->FBCONNm = m_connM.get();
        m_dm->FBCONNf = m_connF.get();
        m_okna.odpowiedz = 1;

        m_f = std::make_unique<TForm_servisgrid>(nullptr);
        m_f->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_f.get()));
        m_f->activateWindow();
        QTRY_VERIFY(m_f->isActiveWindow());
    }

    void cleanup()
    {
        if (m_f && m_f->isVisible())
            m_f->Button_escClick();
        m_f.reset();
        m_dm->FBCONNm = nullptr;
        m_dm->FBCONNf = nullptr;
        m_dm->ustawOkna(nullptr);
        m_dm.reset();
        m_connF.reset();
        m_connM.reset();
        m_firmowa.reset();
        m_glowna.reset();
        m_dom.reset();
        qunsetenv("VIMO_HOME");
        m_okna.pytania.clear();
        m_okna.komunikaty.clear();
    }

    // What a freshly opened screen shows: captions, defaults, the four
    // result buttons disabled, the table edit holding the focus, and the
    // system close refused.
    void openedScreen()
    {
        const std::pair<QString, QString> napisy[] = {
            {f().Panel_GORNY->text(), QStringLiteral("TRYB SERWISOWY - ZACHOWAJ OSTROŻNOŚĆ")},
            {f().GroupBox_conn->title(), QStringLiteral("Connection")},
            {f().RadioButton_wspolne->text(), QStringLiteral("Common")},
            {f().RadioButton_frm->text(), QStringLiteral("Firma")},
            {f().GroupBox_command1->title(), QStringLiteral("Command")},
            {f().RadioButton_simple->text(), QStringLiteral("v.1")},
            {f().Label_select->text(), QStringLiteral("SELECT")},
            {f().Edit_rubryki->text(), QStringLiteral("*")},
            {f().Label_FROM->text(), QStringLiteral("FROM")},
            {f().Edit_tabela->text(), QStringLiteral("TABELA")},
            {f().Label_WHERE->text(), QStringLiteral("WHERE")},
            {f().Edit_WHERE->text(), QString()},
            {f().Label_quoted->text(), QStringLiteral("Quoted")},
            {f().Edit_quoted->text(), QString()},
            {f().RadioButton_free->text(), QStringLiteral("v.2")},
            {f().Edit_free->text(), QString()},
            {f().Button_show->text(), QStringLiteral("Go")},
            {f().Label_komenda->text(), QStringLiteral("COMMAND")},
            {f().Label_wait->text(), QStringLiteral("WAIT...")},
            {f().Button_commit->text(), QStringLiteral("Commit")},
            {f().Button_delete->text(), QStringLiteral("Delete record")},
            {f().Button_refresh->text(), QStringLiteral("Refresh")},
            {f().Button_next->text(), QStringLiteral("Next command")},
            {f().Button_esc->text(), QStringLiteral("Exit [Esc]")},
        };
        for (const auto &[jest, ma] : napisy)
            QCOMPARE(jest, ma);
        QVERIFY(f().Panel_GORNY->font().bold() && f().Panel_GORNY->font().underline());
        QVERIFY(f().RadioButton_frm->isChecked() && !f().RadioButton_wspolne->isChecked());
        QVERIFY(f().RadioButton_simple->isChecked() && !f().RadioButton_free->isChecked());
        QVERIFY(f().width() >= 1000 && f().height() >= 650);
        QVERIFY(!f().Label_wait->isVisible());
        QVERIFY(f().Button_show->isEnabled());
        QVERIFY(f().Button_esc->isEnabled());
        for (QPushButton *b : przyciskiWyniku())
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QCOMPARE(QApplication::focusWidget(), f().Edit_tabela);

        f().close();
        QVERIFY(f().isVisible());
        QVERIFY(m_okna.komunikaty.isEmpty() && m_okna.pytania.isEmpty());
    }

    // Enter in each of the four "v.1" edits moves on to the next control and
    // runs nothing; Esc closes the screen.
    void enterMovesOnEscCloses()
    {
        for (QLineEdit *e : {f().Edit_rubryki, f().Edit_tabela, f().Edit_WHERE, f().Edit_quoted}) {
            e->setFocus();
            QCOMPARE(QApplication::focusWidget(), e);
            QTest::keyClick(e, Qt::Key_Return);
            QVERIFY2(QApplication::focusWidget() != e, qPrintable(e->text()));
            QVERIFY(f().isVisible());
        }
        QCOMPARE(f().Label_komenda->text(), QStringLiteral("COMMAND"));
        QVERIFY(f().Button_show->isEnabled());
        QVERIFY(m_okna.komunikaty.isEmpty());

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!f().isVisible());
        QCOMPARE(f().result(), int(QDialog::Rejected));
    }

    // "v.1" with a condition that ends in "=" and a quoted value holding an
    // apostrophe; the result in the grid, the buttons switched over, narrow
    // columns and a size 10 font. Go stays disabled until "Next command";
    // after it a "v.2" statement with other columns shows them.
    void goShowsTheResultAndNextCommandTakesOtherColumns()
    {
        idz(QStringLiteral(" KONTRAHENCI "), QStringLiteral("NAZWA="), QStringLiteral("O'Brien"));
        QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(m_okna.komunikaty.join(u'|')));
        QCOMPARE(f().Label_komenda->text(), QStringLiteral("SELECT * FROM KONTRAHENCI WHERE NAZWA='O''Brien'"));
        dane::ClientDataSet *ds = f().serwis().zbior();
        QVERIFY(ds && ds->active());
        QCOMPARE(f().JvDBGrid1->DataSet(), ds);
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->fieldByName("ID").value().toInt64(), int64_t(2));
        QVERIFY(!f().JvDBGrid1->ReadOnly());
        QVERIFY(!f().Label_wait->isVisible());
        QVERIFY(!f().Button_show->isEnabled());
        for (QPushButton *b : przyciskiWyniku())
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
        QCOMPARE(QApplication::focusWidget(), f().JvDBGrid1);
        QCOMPARE(f().JvDBGrid1->Font().font.pointSize(), 10);

        // Widths against the grid's own over the same result: capped at 120,
        // a date column 20 wider.
        {
            TJvDBGrid wlasny;
            wlasny.setDataSet(ds);
            QCOMPARE(f().JvDBGrid1->Columns.Count(), 4);
            for (int i = 0; i < f().JvDBGrid1->Columns.Count(); ++i) {
                const TColumn &k = f().JvDBGrid1->Columns[i];
                const int zapas = k.FieldName == u"DATA_DOK" ? 20 : 0;
                QCOMPARE(k.Width, std::min(wlasny.Columns[i].Width, 120) + zapas);
            }
            QVERIFY(wlasny.Columns[1].Width > 120);  // NAZWA is capped indeed
            wlasny.setDataSet(nullptr);
        }

        // Go is disabled: the statement cannot be run again over this result.
        QTest::mouseClick(f().Button_show, Qt::LeftButton);
        QCOMPARE(f().Label_komenda->text(), QStringLiteral("SELECT * FROM KONTRAHENCI WHERE NAZWA='O''Brien'"));

        QTest::mouseClick(f().Button_next, Qt::LeftButton);
        QVERIFY(f().Button_show->isEnabled());
        for (QPushButton *b : przyciskiWyniku())
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QCOMPARE(QApplication::focusWidget(), f().Edit_tabela);
        QVERIFY(!f().serwis().otwarty());

        f().RadioButton_free->setChecked(true);
        f().Edit_free->setText(QStringLiteral("select NAZWA, ID * 10 as X from KONTRAHENCI order by ID"));
        QTest::mouseClick(f().Button_show, Qt::LeftButton);
        QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(m_okna.komunikaty.join(u'|')));
        QCOMPARE(f().Label_komenda->text(), QStringLiteral("select NAZWA, ID * 10 as X from KONTRAHENCI order by ID"));
        QCOMPARE(f().JvDBGrid1->Columns.Count(), 2);
        QCOMPARE(f().JvDBGrid1->Columns[1].FieldName, QStringLiteral("X"));
        QCOMPARE(f().serwis().zbior()->recordCount(), 3);
        QCOMPARE(f().JvDBGrid1->displayText(2, f().JvDBGrid1->Columns[1]), QStringLiteral("30"));
    }

    // "Common" runs on the main database and "Firma" on the firm's; a
    // statement the server refuses gives the plain message with its error
    // in brackets and leaves the screen composing.
    void connectionChoiceAndCommandError()
    {
        f().RadioButton_wspolne->setChecked(true);
        idz(QStringLiteral("OPERATORZY"));
        QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(m_okna.komunikaty.join(u'|')));
        QCOMPARE(f().serwis().zbior()->recordCount(), 1);
        QTest::mouseClick(f().Button_next, Qt::LeftButton);

        f().RadioButton_frm->setChecked(true);
        idz(QStringLiteral("OPERATORZY"));
        QCOMPARE(m_okna.komunikaty.size(), 1);
        const QString m = m_okna.komunikaty.takeFirst();
        QVERIFY2(m.startsWith(QStringLiteral("Command Error. [")) && m.endsWith(u']'), qPrintable(m));
        QVERIFY2(m.contains(QStringLiteral("OPERATORZY")), qPrintable(m));
        QVERIFY(m.size() > QStringLiteral("Command Error. []").size());
        QCOMPARE(f().Label_komenda->text(), QStringLiteral("COMMAND"));
        QVERIFY(!f().Label_wait->isVisible());
        QVERIFY(f().Button_show->isEnabled());
        for (QPushButton *b : przyciskiWyniku())
            QVERIFY2(!b->isEnabled(), qPrintable(b->text()));
        QVERIFY(f().isVisible());

        // The screen is still usable: the same statement on the right base.
        f().RadioButton_wspolne->setChecked(true);
        idz(QStringLiteral("OPERATORZY"));
        QVERIFY(m_okna.komunikaty.isEmpty());
        QVERIFY(!f().Button_show->isEnabled());
    }

    // "Commit" asks first; No writes nothing. Yes writes the rows the server
    // accepts and counts the refused one.
    void commitAsksAndCountsRefusedRows()
    {
        idz(QStringLiteral("KONTRAHENCI order by ID"));
        QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(m_okna.komunikaty.join(u'|')));
        dane::ClientDataSet &ds = *f().serwis().zbior();
        ds.first();
        ds.edit();
        ds.fieldByName("ILOSC").setValue(10);
        ds.post();
        ds.next();
        ds.edit();
        ds.fieldByName("ILOSC").setValue(-1);  // breaks the check
        ds.post();

        m_okna.odpowiedz = 2;
        QTest::mouseClick(f().Button_commit, Qt::LeftButton);
        QCOMPARE(m_okna.pytania, QStringList{QStringLiteral("Confirm:/Really COMMIT?")});
        QVERIFY(m_okna.komunikaty.isEmpty());
        QCOMPARE(liczba(*m_connF, "select ILOSC from KONTRAHENCI where ID = 1"), int64_t(1));

        m_okna.odpowiedz = 1;
        QTest::mouseClick(f().Button_commit, Qt::LeftButton);
        QCOMPARE(m_okna.komunikaty, QStringList{QStringLiteral("1 error(s)")});
        QCOMPARE(liczba(*m_connF, "select ILOSC from KONTRAHENCI where ID = 1"), int64_t(10));
        QCOMPARE(liczba(*m_connF, "select ILOSC from KONTRAHENCI where ID = 2"), int64_t(2));
        QCOMPARE(QApplication::focusWidget(), f().JvDBGrid1);
        QVERIFY(f().isVisible());
    }

    // "Delete record" asks, deletes the current row and writes it back.
    void deleteAsksAndWritesBack()
    {
        idz(QStringLiteral("KONTRAHENCI order by ID"));
        f().serwis().zbior()->setRecNo(2);
        m_okna.odpowiedz = 2;
        QTest::mouseClick(f().Button_delete, Qt::LeftButton);
        QCOMPARE(m_okna.pytania, QStringList{QStringLiteral("Confirm:/Really DELETE?")});
        QCOMPARE(liczba(*m_connF, "select count(*) from KONTRAHENCI"), int64_t(3));
        QCOMPARE(f().serwis().zbior()->recordCount(), 3);

        m_okna.odpowiedz = 1;
        QTest::mouseClick(f().Button_delete, Qt::LeftButton);
        QCOMPARE(m_okna.komunikaty, QStringList{QStringLiteral("OK")});
        QCOMPARE(liczba(*m_connF, "select count(*) from KONTRAHENCI where ID = 2"), int64_t(0));
        QCOMPARE(liczba(*m_connF, "select count(*) from KONTRAHENCI"), int64_t(2));
        QCOMPARE(QApplication::focusWidget(), f().JvDBGrid1);
    }

    // "Refresh" re-reads what others wrote meanwhile and leaves the result
    // buttons enabled and "WAIT..." hidden; Esc then closes the result.
    void refreshRereadsThenEscClosesTheResult()
    {
        idz(QStringLiteral("KONTRAHENCI"));
        QCOMPARE(f().serwis().zbior()->recordCount(), 3);
        {
            db::Connection inne = m_firmowa->connect();
            inne.execute("insert into KONTRAHENCI values (4, 'Zielińska', 4, null)");
        }
        QTest::mouseClick(f().Button_refresh, Qt::LeftButton);
        QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(m_okna.komunikaty.join(u'|')));
        QCOMPARE(f().serwis().zbior()->recordCount(), 4);
        QVERIFY(!f().Label_wait->isVisible());
        for (QPushButton *b : przyciskiWyniku())
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
        QVERIFY(!f().Button_show->isEnabled());

        QTest::keyClick(f().JvDBGrid1, Qt::Key_Escape);
        QVERIFY(!f().isVisible());
        QVERIFY(!f().serwis().otwarty());
        QCOMPARE(f().JvDBGrid1->DataSet(), nullptr);
    }

    // A re-read the server refuses shows its error, and the result buttons
    // come back enabled with "WAIT..." hidden, so the user can go on.
    void failedRefreshShowsTheErrorAndKeepsTheButtons()
    {
        f().RadioButton_free->setChecked(true);
        // Runs with three rows; a fourth makes it divide by zero.
        f().Edit_free->setText(
            QStringLiteral("select 1 / (4 - (select count(*) from KONTRAHENCI)) as Y from RDB$DATABASE"));
        QTest::mouseClick(f().Button_show, Qt::LeftButton);
        QVERIFY2(m_okna.komunikaty.isEmpty(), qPrintable(m_okna.komunikaty.join(u'|')));
        {
            db::Connection inne = m_firmowa->connect();
            inne.execute("insert into KONTRAHENCI values (4, 'Zielińska', 4, null)");
        }
        QTest::mouseClick(f().Button_refresh, Qt::LeftButton);
        QCOMPARE(m_okna.komunikaty.size(), 1);
        QVERIFY2(m_okna.komunikaty[0].contains(QStringLiteral("divide"), Qt::CaseInsensitive),
                 qPrintable(m_okna.komunikaty[0]));
        QVERIFY(!f().Label_wait->isVisible());
        for (QPushButton *b : przyciskiWyniku())
            QVERIFY2(b->isEnabled(), qPrintable(b->text()));
        QVERIFY(f().isVisible());

        // "Next command" still starts over.
        QTest::mouseClick(f().Button_next, Qt::LeftButton);
        QVERIFY(f().Button_show->isEnabled());
        QCOMPARE(m_okna.komunikaty.size(), 1);
    }
};

VIMO_QTEST(TForm_servisgridTest)
#include "tform_servisgrid_qtest.moc"
