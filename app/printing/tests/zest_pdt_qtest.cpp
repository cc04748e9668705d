#include "vimo_qtest.h"
#include "moje_drukowanie.h"
#include "zest_pdt.h"

#include <tdm.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace vimo;
using namespace vimo::printing;

class ZestPdtTest : public QObject
{
    Q_OBJECT
private slots:
    void withoutSavedFiguresEverythingReadsBrakDanych()
    {
        okres = {2024, 5};
        dm().firma.vat1m = false;
        dm().firma.zas_og = false;
        TForm_zest_pdt f(nullptr, nullptr);
        f.show();
        QCOMPARE(f.Label_VAT->text(), QStringLiteral("VAT - kwartał 2/2024r."));
        QCOMPARE(f.Label_PIT->text(), QStringLiteral("Lista podatników pusta"));
        QVERIFY(!f.Panel_podatnik->isVisible());
        QVERIFY(!f.Label_Pdzo->isVisible()); // a lump-sum firm has no income rows
        QCOMPARE(f.Label_Vdozap->text(), kBrakDanych);

        f.Memo_uwagi->setPlainText(QStringLiteral("Zapłacić do 20."));
        QStringList linie;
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
        moje_drukowanie::fabryka() = {};
        QVERIFY(linie.contains(QStringLiteral("VAT - kwartał 2/2024r.")));
        QVERIFY(linie.contains(moje_drukowanie::dolewej(QStringLiteral("Do zapłaty:"), 30)
                               + moje_drukowanie::doprawej(kBrakDanych, 20)));
        QVERIFY(!linie.contains(QStringLiteral(" Podatnik:")));
        QVERIFY(linie.contains(QStringLiteral("Uwagi:")));
        QVERIFY(linie.contains(QStringLiteral("________________ KONIEC WYDRUKU ________________")));
        dm().firma = rdanefirmy{};
    }
};

VIMO_QTEST(ZestPdtTest)
#include "zest_pdt_qtest.moc"
