#include "vimo_qtest.h"
#include "tlumaczenia_qt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPushButton>
#include <QTest>
#include <QTranslator>

using vimo::dialogi::folder_tlumaczen_qt;
using vimo::dialogi::zaladuj_tlumaczenia_qt;

using namespace vimo;

// Qt's own dialogs as the program shows them once it has loaded Qt's
// Polish translations (the translations package of the install script).
class TlumaczeniaQtTest : public QObject
{
    Q_OBJECT
private slots:
    void qtsOwnDialogsSpeakPolish()
    {
        QVERIFY2(zaladuj_tlumaczenia_qt(*qApp), qPrintable(QStringLiteral("no qtbase_pl in ") + folder_tlumaczen_qt()));
        struct
        {
            const char *kontekst, *tekst, *polski;
        } const przypadki[] = {
            {"QFileDialog", "Open", "Otwórz"},
            {"QPrintDialog", "Print", "Drukowanie"},
            {"QPrintDialog", "Print to File (PDF)", "Drukuj do pliku (PDF)"},
            {"QPlatformTheme", "Cancel", "Anuluj"},
        };
        for (const auto &p : przypadki)
            QCOMPARE(QCoreApplication::translate(p.kontekst, p.tekst), QString::fromUtf8(p.polski));

        // The file chooser drawn by Qt itself.
        QFileDialog f(nullptr, QString(), QDir::tempPath());
        f.setOption(QFileDialog::DontUseNativeDialog);
        f.setAcceptMode(QFileDialog::AcceptOpen);
        auto *przyciski = f.findChild<QDialogButtonBox *>();
        QVERIFY(przyciski);
        QCOMPARE(przyciski->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Anuluj"));

        // Gone again for the other tests of the process.
        for (QTranslator *t : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(t);
    }
};

VIMO_QTEST(TlumaczeniaQtTest)
#include "tlumaczenia_qt_qtest.moc"
