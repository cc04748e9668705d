#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "okno_glowne_testowe.h"
#include "modalne_vdialog.h"
#include "pki_uslug.h"
#include "polecenia_uslug.h"
#include "standin_uslug.h"
#include "tdm.h"
#include "tform_main.h"
#include "tform_waluty.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

using vimo::rama::TForm_waluty;
using vimo::rama::dodaj_polecenia_uslug;
using vimo::rama::hakMenuEtykiety;
using vimo::rama::hakSprawdzaniaNip;
using vimo::rama::sprawdz_nip;

using namespace vimo;
using uslugitest::Standin;

namespace {

void zrzutUslug(QWidget *w, const char *nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

QJsonObject odpTekst(const QString &t, const char *typ = "text/plain")
{
    return QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("text"), t}, {QStringLiteral("type"), QString::fromLatin1(typ)}};
}

QString pozycjaNbp(const char *kod, int przelicznik, const char *kurs)
{
    return QStringLiteral("<pozycja><nazwa_waluty>w</nazwa_waluty><przelicznik>%1</przelicznik>"
                          "<kod_waluty>%2</kod_waluty><kurs_sredni>%3</kurs_sredni></pozycja>")
        .arg(przelicznik).arg(QString::fromLatin1(kod), QString::fromLatin1(kurs));
}

QString tabelaNbp(const char *numer, const char *data, const QString &pozycje)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tabela_kursow typ=\"A\" uid=\"x\">"
                          "<numer_tabeli>%1</numer_tabeli><data_publikacji>%2</data_publikacji>%3</tabela_kursow>\n")
        .arg(QString::fromLatin1(numer), QString::fromLatin1(data), pozycje);
}

// The bank: the first week of 2024 and the end of 2023.
QJsonObject trasyNbp()
{
    QJsonObject t;
    t[QStringLiteral("GET /nbp/dir2024.txt")] =
        odpTekst(QStringLiteral("a001z240102\r\nb001z240103\r\na002z240103\r\na003z240104\r\na004z240105\r\na005z240108\r\n"));
    t[QStringLiteral("GET /nbp/dir2023.txt")] = odpTekst(QStringLiteral("a250z231228\r\na251z231229\r\n"));
    t[QStringLiteral("GET /nbp/a004z240105.xml")] = odpTekst(tabelaNbp("004/A/NBP/2024", "2024-01-05",
        pozycjaNbp("USD", 1, "3,9850") + pozycjaNbp("EUR", 1, "4,3565") + pozycjaNbp("HUF", 100, "1,1346")));
    t[QStringLiteral("GET /nbp/a251z231229.xml")] =
        odpTekst(tabelaNbp("251/A/NBP/2023", "2023-12-29", pozycjaNbp("EUR", 1, "4,3480")));
    return t;
}

} // namespace

// The rate dialog and the tax-number look-ups over their clients, against
// the loopback stand-in of the outside services.
class UslugiEkranyTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;
    TDate m_data;

    void ustaw(const char *klucz, const QString &wartosc)
    {
        QVERIFY(m_t.dm->konfiguracja_pisz(QStringLiteral("konfiguracja"), QString::fromLatin1(klucz), wartosc));
    }

    QJsonArray sciezki(const Standin &s)
    {
        QJsonArray p;
        for (const QJsonValue &v : s.dziennik())
            p.append(v.toObject().value(QStringLiteral("path")));
        return p;
    }

private slots:
    void init()
    {
        m_data = data_robocza;
        QVERIFY(m_t.przygotuj());
        dodaj_polecenia_uslug(*m_t.okno);
        QVERIFY(m_t.pokaz());
        ustaw("siec_ca", uslugitest::pki().caCert);
    }

    void cleanup()
    {
        m_t.sprzataj();
        data_robocza = m_data;
    }

    // "Kursy walut" from the menu: a Monday's work date proposes Sunday,
    // which gets Friday's table; typed " usd " is USD; złoty needs no
    // traffic; 1 January takes the previous year's list; a code the bank
    // does not publish shows the reason and hides the previous answer.
    void rateDialogShowsTheTableOnOrBeforeTheDay()
    {
        Standin bank{trasyNbp()};
        ustaw("nbp_adres", bank.adres() + QStringLiteral("/nbp/"));
        data_robocza = TDate::fromYmd(2024, 1, 8);
        bool widziany = false;
        naModalnymVDialog<TForm_waluty>([&](TForm_waluty *f) {
            widziany = true;
            QVERIFY(QTest::qWaitForWindowActive(f));
            QCOMPARE(f->windowTitle(), QStringLiteral("Kursy walut"));
            QCOMPARE(f->DE_zdnia->date(), QDate(2024, 1, 7));
            QCOMPARE(f->ComboBox_waluta->currentText(), QStringLiteral("EUR"));
            QVERIFY(!f->Label_kurs->isVisible());
            // Enter moves from the currency to the date, which shows its keys.
            QTRY_VERIFY(f->ComboBox_waluta->hasFocus());
            QTest::keyClick(f->ComboBox_waluta, Qt::Key_Return);
            QTRY_VERIFY(f->DE_zdnia->hasFocus());
            QVERIFY(f->Label_help_data->isVisible());
            QTest::mouseClick(f->Button_waluta, Qt::LeftButton);
            QVERIFY(f->Label_kurs->isVisible());
            QCOMPARE(f->Label_waluta->text(), QStringLiteral("1 EUR ="));
            QCOMPARE(f->Label_kurs->text(), QStringLiteral("4,3565"));
            QCOMPARE(f->Label_tabela->text(), QStringLiteral("Tabela 004/A/NBP/2024 z dnia 05.01.2024"));
            QVERIFY(!f->Label_czekaj->isVisible());
            QVERIFY(f->ComboBox_waluta->hasFocus());
            zrzutUslug(f, "kursy_walut");

            f->ComboBox_waluta->lineEdit()->selectAll();
            QTest::keyClicks(f->ComboBox_waluta, QStringLiteral(" usd "));
            QTest::mouseClick(f->Button_waluta, Qt::LeftButton);
            QCOMPARE(f->Label_waluta->text(), QStringLiteral("1 USD ="));
            QCOMPARE(f->Label_kurs->text(), QStringLiteral("3,9850"));

            f->ComboBox_waluta->lineEdit()->selectAll();
            QTest::keyClicks(f->ComboBox_waluta, QStringLiteral("HUF"));
            QTest::mouseClick(f->Button_waluta, Qt::LeftButton);
            QCOMPARE(f->Label_waluta->text(), QStringLiteral("100 HUF ="));
            QCOMPARE(f->Label_kurs->text(), QStringLiteral("1,1346"));

            const qsizetype przed = bank.dziennik().size();
            f->ComboBox_waluta->lineEdit()->selectAll();
            QTest::keyClicks(f->ComboBox_waluta, QStringLiteral("PLN"));
            QTest::mouseClick(f->Button_waluta, Qt::LeftButton);
            QCOMPARE(f->Label_waluta->text(), QStringLiteral("1 PLN ="));
            QCOMPARE(f->Label_kurs->text(), QStringLiteral("1,0000"));
            QCOMPARE(bank.dziennik().size(), przed);

            // 1 January: the previous year's list and its last table A.
            f->ComboBox_waluta->lineEdit()->selectAll();
            QTest::keyClicks(f->ComboBox_waluta, QStringLiteral("EUR"));
            f->DE_zdnia->setDate(QDate(2024, 1, 1));
            QTest::mouseClick(f->Button_waluta, Qt::LeftButton);
            QCOMPARE(f->Label_kurs->text(), QStringLiteral("4,3480"));
            QCOMPARE(f->Label_tabela->text(), QStringLiteral("Tabela 251/A/NBP/2023 z dnia 29.12.2023"));

            f->ComboBox_waluta->lineEdit()->selectAll();
            QTest::keyClicks(f->ComboBox_waluta, QStringLiteral("XYZ"));
            QTest::mouseClick(f->Button_waluta, Qt::LeftButton);
            QVERIFY(!f->Label_kurs->isVisible());
            QVERIFY(!f->Label_waluta->isVisible());
            QVERIFY(!f->Label_tabela->isVisible());
            QVERIFY(f->Label_czekaj->isVisible());
            QCOMPARE(f->Label_czekaj->text(), QStringLiteral("*BŁĄD* [Kursu nie pobrano]"));
            zrzutUslug(f, "kursy_walut_blad");

            // The date field's own keys: "-" a day back, "+" forward, D today.
            f->DE_zdnia->setFocus();
            f->DE_zdnia->setDate(QDate(2024, 3, 1));
            QTest::keyClick(f->DE_zdnia, Qt::Key_Minus, Qt::NoModifier);
            QCOMPARE(f->DE_zdnia->date(), QDate(2024, 2, 29));
            QTest::keyClick(f->DE_zdnia, Qt::Key_Plus, Qt::NoModifier);
            QCOMPARE(f->DE_zdnia->date(), QDate(2024, 3, 1));
            QTest::keyClick(f->DE_zdnia, Qt::Key_D, Qt::NoModifier);
            QCOMPARE(f->DE_zdnia->date(), QDate::currentDate());
            QTest::keyClick(f, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
        });
        QAction *a = m_t.okno->akcja(QStringLiteral("Kursywalut1Click"));
        QVERIFY(a);
        a->trigger();
        QVERIFY(widziany);
        QVERIFY(sciezki(bank).contains(QStringLiteral("/nbp/dir2023.txt")));
    }

    // No answer from the rate service: the list download failed, said so.
    void rateDialogWithoutAnAnswer()
    {
        ustaw("nbp_adres", QStringLiteral("https://127.0.0.1:%1/nbp/").arg(uslugitest::wolnyPort()));
        TForm_waluty f(m_t.okno.get());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        f.DE_zdnia->setDate(QDate(2024, 1, 5));
        QTest::mouseClick(f.Button_waluta, Qt::LeftButton);
        QVERIFY(f.Label_czekaj->text().startsWith(QStringLiteral("*BŁĄD* [Błąd pliku TXT")));
        QVERIFY(!f.Label_kurs->isVisible());
        f.zamknij();
    }

    // The table's date typed part by part: a day not in the month refused
    // with the warning and the earlier day back, so that no table is asked
    // for a day the bookkeeper did not type.
    void rateDatePartTyped()
    {
        TForm_waluty f(m_t.okno.get());
        f.show();
        f.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        // "-" is the rate date's day back, but not within a date being typed
        testing::typujKazdaCzesc(f.DE_zdnia, f.ComboBox_waluta);
        f.zamknij();
    }

    // The three answer labels hand a right click to the program's label
    // menu, with the label and the place; other clicks and labels do not.
    void rateLabelsOpenTheLabelMenu()
    {
        TForm_waluty f(m_t.okno.get());
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QList<QPair<QLabel *, QPoint>> wywolania;
        hakMenuEtykiety() = [&](QLabel &l, QPoint p) { wywolania.append({&l, p}); };
        for (QLabel *l : {f.Label_waluta, f.Label_kurs, f.Label_tabela}) {
            l->setText(QStringLiteral("4,3565"));
            l->show();
        }
        const auto klik = [](QLabel *l, Qt::MouseButton b) {
            QMouseEvent e(QEvent::MouseButtonPress, QPointF(3, 4), l->mapToGlobal(QPointF(3, 4)), b, b, Qt::NoModifier);
            QApplication::sendEvent(l, &e);
        };
        klik(f.Label_kurs, Qt::LeftButton);
        klik(f.Label_czekaj, Qt::RightButton);
        QVERIFY(wywolania.isEmpty());
        for (QLabel *l : {f.Label_waluta, f.Label_kurs, f.Label_tabela})
            klik(l, Qt::RightButton);
        hakMenuEtykiety() = nullptr;
        QCOMPARE(wywolania.size(), 3);
        QCOMPARE(wywolania.at(0).first, f.Label_waluta);
        QCOMPARE(wywolania.at(1).first, f.Label_kurs);
        QCOMPARE(wywolania.at(2).first, f.Label_tabela);
        QCOMPARE(wywolania.at(1).second, QPoint(3, 4));
        // Without the program's menu a right click is only a click.
        klik(f.Label_kurs, Qt::RightButton);
        f.zamknij();
    }

    // The tax-number look-up lives with the contractors: until the program
    // hands it over, asking says the function is not there yet, and it
    // reaches no service.
    void taxNumberLookUpWaitsForTheProgramsHook()
    {
        QVERIFY(!hakSprawdzaniaNip());
        m_t.okna.komunikaty.clear();
        sprawdz_nip(m_t.okno.get(), QStringLiteral("DE123456789"), nullptr);
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("Komunikat/Funkcja \"Sprawdzenie NIP\" nie jest jeszcze dostępna./"
                                            "Zostanie udostępniona w kolejnej wersji programu.")});
        QString zapytany;
        QLabel czekaj;
        QLabel *podany = nullptr;
        hakSprawdzaniaNip() = [&](QWidget *, const QString &nip, QLabel *l) {
            zapytany = nip;
            podany = l;
        };
        m_t.okna.komunikaty.clear();
        sprawdz_nip(m_t.okno.get(), QStringLiteral(" PL5260250274 "), &czekaj);
        hakSprawdzaniaNip() = nullptr;
        QCOMPARE(zapytany, QStringLiteral(" PL5260250274 "));
        QCOMPARE(podany, &czekaj);
        QVERIFY(m_t.okna.komunikaty.isEmpty());
    }
};

VIMO_QTEST(UslugiEkranyTest)
#include "uslugi_qtest.moc"
