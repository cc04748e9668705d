#include "vimo_qtest.h"
#include "tlumaczenia_qt.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QPrintDialog>
#include <QPrinter>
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
            // the printer dialog's options, which Qt's Polish file lacks
            {"QPrintSettingsOutput", "Pages", "Strony"},
            {"QPrintSettingsOutput", "Double Sided Printing", "Drukowanie dwustronne"},
            {"QPrintSettingsOutput", "Off", "Wyłączone"},
            {"QPrintSettingsOutput", "Long side binding", "Zszycie wzdłuż dłuższej krawędzi"},
            {"QPrintSettingsOutput", "Short side binding", "Zszycie wzdłuż krótszej krawędzi"},
            // Qt's own translation still answers for what it has
            {"QPrintSettingsOutput", "Copies", "Kopie"},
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

        // The printer dialog's options part as the bookkeeper opens it by
        // "Opcje >>": no text of it left in English.
        QPrinter drukarka;
        drukarka.setOutputFormat(QPrinter::PdfFormat);
        QPrintDialog d(&drukarka);
        QStringList teksty;
        for (const QGroupBox *g : d.findChildren<QGroupBox *>())
            teksty << g->title();
        for (const QAbstractButton *b : d.findChildren<QAbstractButton *>())
            teksty << b->text();
        for (const char *angielski : {"Pages", "Double Sided Printing", "Off", "Long side binding", "Short side binding"})
            QVERIFY2(!teksty.contains(QString::fromLatin1(angielski)), angielski);
        QVERIFY2(teksty.contains(QStringLiteral("Drukowanie dwustronne")), qPrintable(teksty.join(u'|')));

        // Gone again for the other tests of the process.
        for (QTranslator *t : qApp->findChildren<QTranslator *>())
            QCoreApplication::removeTranslator(t);
    }
};

VIMO_QTEST(TlumaczeniaQtTest)
#include "tlumaczenia_qt_qtest.moc"
