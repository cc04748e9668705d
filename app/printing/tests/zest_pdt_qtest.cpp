/*
 * Opens the tax summary window and checks its labels, its list of taxpayers and the text it
 * prints. The window takes its period from the global okres and the firm's settings from
 * dm().firma, so each case sets both before building it. Printing is caught by swapping the
 * factory of print surfaces for one that collects the lines. These globals outlive a case, so the
 * firm's data and the factory are put back afterwards.
 */
#include "vimo_qtest.h"
#include <bazy_testowe.h>
#include "moje_drukowanie.h"
#include "zest_pdt.h"

#include <tdm.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <vimo/db/testing/tempdatabase.h>

using namespace vimo;
using namespace vimo::printing;

// The temporary directory is a member so that it lasts for all the slots, as the home directory
// named in the environment.
class ZestPdtTest : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dom;

private slots:
    void initTestCase()
    {
        // Set before the first database or window is made, so that whatever looks up the home
        // directory finds the temporary one.
        qputenv("VIMO_HOME", m_dom.path().toUtf8());
        db::testing::prepareEmbeddedEngine();
    }

    // A new firm's seeded partner, still with its placeholder names, is
    // offered as the owner entered in the firm's data, as the declarations
    // name the taxpayer, with the firm's NIP.
    void theSeededPartnerIsOfferedAsTheFirmsOwner()
    {
        db::testing::TempDatabase baza(vimo::testing::opcjeBazyFirmy(QStringLiteral("Zakład Stolarski")));
        db::Connection f = baza.connect();
        okres = {2024, 5};
        const rdanefirmy bylo = dm().firma;
        // A failed check returns at once, so the firm's data is put back by a guard and not by a
        // last line that might be skipped.
        const auto przywroc = qScopeGuard([bylo] { dm().firma = bylo; });
        dm().firma.zas_og = true;
        dm().firma.vat1m = true;
        dm().firma.imie = QStringLiteral("Łukasz");
        dm().firma.nazwisko = QStringLiteral("Nowak");
        dm().firma.dane_listy.nip = QStringLiteral("1234563218");
        TForm_zest_pdt okno(nullptr, &f);
        okno.show();
        QVERIFY(okno.Panel_podatnik->isVisible());
        QCOMPARE(okno.CB_podatnik->count(), 1);
        // The surname comes before the first name, then the NIP, all taken from the firm's data
        // set above.
        QCOMPARE(okno.CB_podatnik->itemText(0), QStringLiteral("Nowak Łukasz, NIP:1234563218"));
    }

    void withoutSavedFiguresEverythingReadsBrakDanych()
    {
        // May with monthly VAT switched off falls into the 2nd quarter, hence "2/2024r." in the
        // heading.
        okres = {2024, 5};
        dm().firma.vat1m = false;
        dm().firma.zas_og = false;
        // Without a connection there is nothing to read, and the window still has to open and say
        // so.
        TForm_zest_pdt f(nullptr, nullptr);
        f.show();
        QCOMPARE(f.Label_VAT->text(), QStringLiteral("VAT - kwartał 2/2024r."));
        QCOMPARE(f.Label_PIT->text(), QStringLiteral("Lista podatników pusta"));
        QVERIFY(!f.Panel_podatnik->isVisible());
        QVERIFY(!f.Label_Pdzo->isVisible()); // a lump-sum firm has no income rows
        QCOMPARE(f.Label_Vdozap->text(), kBrakDanych);

        f.Memo_uwagi->setPlainText(QStringLiteral("Zapłacić do 20."));
        QStringList linie;
        // Copies the text of every page when the print is finished, before the base class ends it.
        // The target list belongs to the test and must outlive the surface.
        struct Zbierz : print::SurfaceZapisu
        {
            QStringList *cel = nullptr;
            bool zakoncz() override
            {
                for (int i = 0; i < strony(); ++i)
                    *cel << tekstStrony(i);
                return SurfaceZapisu::zakoncz();
            }
        };
        moje_drukowanie::fabryka() = [&](QWidget *, const print::UstawieniaDrukarki &, bool) {
            auto *z = new Zbierz;
            z->cel = &linie;
            return std::unique_ptr<print::Surface>(z);
        };
        f.Button_drukClick();
        // The factory captures local variables by reference, so it must be emptied before they go
        // out of scope.
        moje_drukowanie::fabryka() = {};
        QVERIFY(linie.contains(QStringLiteral("VAT - kwartał 2/2024r.")));
        // The line is compared whole, padding included: the label is laid out over 30 places and
        // the value over 20.
        QVERIFY(linie.contains(moje_drukowanie::dolewej(QStringLiteral("Do zapłaty:"), 30)
                               + moje_drukowanie::doprawej(kBrakDanych, 20)));
        // With no taxpayer to choose, the print leaves out that heading just as the window hides
        // the panel.
        QVERIFY(!linie.contains(QStringLiteral(" Podatnik:")));
        QVERIFY(linie.contains(QStringLiteral("Uwagi:")));
        QVERIFY(linie.contains(QStringLiteral("________________ KONIEC WYDRUKU ________________")));
        dm().firma = rdanefirmy{};
    }
};

VIMO_QTEST(ZestPdtTest)
#include "zest_pdt_qtest.moc"
