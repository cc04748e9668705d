#include "vimo_qtest.h"
#include "kolko_testowe.h"
#include "okna_testowe.h"
#include "pole_daty.h"
#include "pole_kwoty.h"

#include <kolko_pol.h>
#include <tdm.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>

#include <cstring>
#include <memory>

using vimo::dialogi::PoleDaty;
using vimo::kwoty::PoleKwoty;

using namespace vimo;

namespace {

// A form taller than its scroll area, as a screen's: a line edit and the
// field at the top, room below to scroll into.
struct Formularz
{
    QScrollArea okno;
    QLineEdit *inne = nullptr;
    QWidget *pole = nullptr;
    std::function<QString()> wartosc;

    explicit Formularz(const QString &rodzaj)
    {
        auto *tresc = new QWidget;
        auto *l = new QVBoxLayout(tresc);
        inne = new QLineEdit(tresc);
        l->addWidget(inne);
        if (rodzaj == u"data") {
            auto *p = new PoleDaty(QStringLiteral("DE_data"), true, tresc);
            p->ustaw(QDate(1980, 3, 15));
            wartosc = [p] { return p->date().toString(Qt::ISODate); };
            pole = p;
        } else if (rodzaj == u"kwota") {
            auto *p = new PoleKwoty(QStringLiteral("VE_kwota"), kwoty::ZakresKwoty::ksiegi(), tresc);
            p->ustawKwote(Money::fromUnits(1811));
            wartosc = [p] { return p->text(); };
            pole = p;
        } else if (rodzaj == u"licznik" || rodzaj == u"ulamek") {
            QAbstractSpinBox *p = nullptr;
            if (rodzaj == u"licznik") {
                auto *s = new QSpinBox(tresc);
                s->setRange(1, 9999);
                s->setValue(1811);
                p = s;
            } else {
                auto *s = new QDoubleSpinBox(tresc);
                s->setRange(0, 9999);
                s->setValue(4.25);
                p = s;
            }
            wartosc = [p] { return p->text(); };
            pole = p;
        } else if (rodzaj == u"suwak") {
            auto *p = new QSlider(Qt::Horizontal, tresc);
            p->setRange(5, 20);
            p->setValue(10);
            wartosc = [p] { return QString::number(p->value()); };
            pole = p;
        } else {
            auto *p = new QComboBox(tresc);
            p->addItems({QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("GBP"), QStringLiteral("USD")});
            p->setEditable(rodzaj == u"lista z tekstem");
            p->setCurrentIndex(1);
            wartosc = [p] { return p->currentText(); };
            pole = p;
        }
        l->addWidget(pole);
        l->addSpacing(1500);
        okno.setWidget(tresc);
        okno.setWidgetResizable(true);
        okno.resize(320, 240);
    }
};

} // namespace

// The wheel over a form scrolls it and changes no field that has not the
// focus: the program's date and amount fields, Qt's spin and combo boxes
// and sliders under the rule both programs install; a field with the focus
// takes it.
class KolkoPolTest : public QObject
{
    Q_OBJECT
private slots:
    void init() { dm().ustawOkna(&m_okna); }
    void cleanup() { dm().ustawOkna(nullptr); }

    void wheelOverAFieldScrollsTheFormUnlessFocused_data()
    {
        QTest::addColumn<QString>("rodzaj");
        QTest::addColumn<bool>("zasada");  // the programs' rule installed
        QTest::addColumn<bool>("fokus");
        QTest::addColumn<bool>("zmienia");
        for (const char *rodzaj : {"data", "kwota", "licznik", "ulamek", "lista", "lista z tekstem", "suwak"}) {
            const bool kroki = std::strcmp(rodzaj, "kwota") != 0;  // a line edit has no steps
            QTest::newRow((QByteArray(rodzaj) + ", another field focused").constData())
                << QString::fromLatin1(rodzaj) << true << false << false;
            QTest::newRow((QByteArray(rodzaj) + ", focused").constData())
                << QString::fromLatin1(rodzaj) << true << true << kroki;
        }
        // The date field keeps the rule itself, in a window of any program.
        QTest::newRow("data on its own, another field focused") << QStringLiteral("data") << false << false << false;
        QTest::newRow("data on its own, focused") << QStringLiteral("data") << false << true << true;
    }
    void wheelOverAFieldScrollsTheFormUnlessFocused()
    {
        QFETCH(QString, rodzaj);
        QFETCH(bool, zasada);
        QFETCH(bool, fokus);
        QFETCH(bool, zmienia);
        // taken off again at the end of the case
        const std::unique_ptr<QObject> filtr(zasada ? kolko::zmianaKolkiemTylkoZFokusem(*qApp) : nullptr);
        Formularz f(rodzaj);
        f.okno.show();
        f.okno.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.okno, 30000));
        QWidget *zFokusem = fokus ? f.pole : f.inne;
        zFokusem->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(zFokusem->hasFocus());
        const QString przed = f.wartosc();
        QScrollBar *pasek = f.okno.verticalScrollBar();
        QVERIFY(pasek->maximum() > 0);
        QCOMPARE(pasek->value(), 0);

        QVERIFY(testing::kolkoNad(f.pole, -1));
        if (zmienia) {
            QVERIFY2(f.wartosc() != przed, qPrintable(f.wartosc()));
            QCOMPARE(pasek->value(), 0);
        } else {
            QCOMPARE(f.wartosc(), przed);
            QVERIFY(pasek->value() > 0);
        }
        // The wheel gave the focus to no one.
        QVERIFY(zFokusem->hasFocus());
        // Reached by Tab the field takes the wheel from then on.
        if (!fokus && rodzaj != u"kwota") {
            pasek->setValue(0);
            QTest::keyClick(f.inne, Qt::Key_Tab);
            QTRY_VERIFY(f.pole->hasFocus());
            QVERIFY(testing::kolkoNad(f.pole, 1));
            QVERIFY2(f.wartosc() != przed, qPrintable(f.wartosc()));
            QCOMPARE(pasek->value(), 0);
        }
    }

private:
    testing::OknaTestowe m_okna;
};

VIMO_QTEST(KolkoPolTest)
#include "kolko_pol_qtest.moc"
