#include "vimo_qtest.h"
#include "okno_glowne_testowe.h"
#include "modalne_vdialog.h"
#include "pki_uslug.h"
#include "polecenia_uslug.h"
#include "sprawdzanie_nip.h"
#include "standin_uslug.h"
#include "tdm.h"
#include "tform_gus.h"
#include "tform_main.h"
#include "tform_waluty.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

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

QJsonObject odpPost(const char *zawiera, const QString &t, int status = 200, const char *typ = "application/json")
{
    return QJsonObject{{QStringLiteral("contains"), QString::fromUtf8(zawiera)}, {QStringLiteral("status"), status},
                       {QStringLiteral("text"), t}, {QStringLiteral("type"), QString::fromLatin1(typ)}};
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

QString soap(const QString &tresc)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body>%1"
                          "</env:Body></env:Envelope>").arg(tresc);
}

QString odpVies(const char *numer, bool wazny)
{
    return soap(QStringLiteral("<ns2:checkVatResponse xmlns:ns2=\"urn:ec.europa.eu:taxud:vies:services:checkVat:types\">"
                               "<ns2:countryCode>DE</ns2:countryCode><ns2:vatNumber>%1</ns2:vatNumber>"
                               "<ns2:requestDate>2024-05-06+02:00</ns2:requestDate><ns2:valid>%2</ns2:valid>"
                               "<ns2:name>Müller GmbH</ns2:name><ns2:address>Berlin</ns2:address></ns2:checkVatResponse>")
                    .arg(QString::fromLatin1(numer), wazny ? QStringLiteral("true") : QStringLiteral("false")));
}

QJsonObject trasyVies()
{
    QJsonArray post;
    post.append(odpPost("<urn:vatNumber>123456789</urn:vatNumber>", odpVies("123456789", true), 200, "text/xml"));
    post.append(odpPost("<urn:vatNumber>000000000</urn:vatNumber>", odpVies("000000000", false), 200, "text/xml"));
    post.append(odpPost("", soap(QStringLiteral("<env:Fault><faultcode>env:Server</faultcode>"
                                                "<faultstring>MS_UNAVAILABLE</faultstring></env:Fault>")),
                        500, "text/xml"));
    return QJsonObject{{QStringLiteral("POST /vies"), post}};
}

QString json(const QJsonObject &o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QJsonObject wynikRejestru(const QJsonValue &v)
{
    return QJsonObject{{QStringLiteral("result"), QJsonArray{v}}};
}

QJsonObject firmaRejestru(const char *koniec)
{
    return QJsonObject{{QStringLiteral("nip"), QStringLiteral("5260250274")},
                       {QStringLiteral("nazwa"), QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Żółw i Wspólnicy Spółka Jawna")},
                       {QStringLiteral("regon"), QStringLiteral("012345678")}, {QStringLiteral("wojewodztwo"), QStringLiteral("MAZOWIECKIE")},
                       {QStringLiteral("powiat"), QStringLiteral("Warszawa")}, {QStringLiteral("gmina"), QStringLiteral("Śródmieście")},
                       {QStringLiteral("miejscowosc"), QStringLiteral("Warszawa")}, {QStringLiteral("kodpocztowy"), QStringLiteral("00-950")},
                       {QStringLiteral("ulica"), QStringLiteral("ul. Długa")}, {QStringLiteral("nrnieruchomosci"), QStringLiteral("12")},
                       {QStringLiteral("nrlokalu"), QStringLiteral("3a")}, {QStringLiteral("telefon"), QStringLiteral("221234567")},
                       {QStringLiteral("email"), QStringLiteral("biuro@zolw.pl")}, {QStringLiteral("aktywny"), QStringLiteral("A")},
                       {QStringLiteral("info"), QStringLiteral("")},
                       {QStringLiteral("datazakonczeniadzialalnosci"), QString::fromLatin1(koniec)},
                       {QStringLiteral("statusVat"), QStringLiteral("Czynny")},
                       {QStringLiteral("opisVat"), QStringLiteral("Podatnik VAT czynny")}};
}

QJsonObject trasyRejestru()
{
    QJsonObject t;
    t[QStringLiteral("POST /datasnap/rest/TServerMethods1/getSessionId")] =
        QJsonArray{odpPost("", json(wynikRejestru(QStringLiteral("AAAA"))))};
    QJsonArray dane;
    dane.append(odpPost("\"5260250274\"", json(wynikRejestru(QJsonArray{firmaRejestru("2021-06-30")}))));
    dane.append(odpPost("\"2222222222\"", json(wynikRejestru(QJsonArray{QJsonObject{
        {QStringLiteral("nip"), QStringLiteral("?brak")}, {QStringLiteral("info"), QStringLiteral("Nie znaleziono podmiotu")}}}))));
    dane.append(odpPost("\"3333333333\"", QStringLiteral("<html>not json</html>")));
    t[QStringLiteral("POST /datasnap/rest/TServerMethods1/getDataByDate")] = dane;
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

    // VIES: valid, invalid and an outage each get their own message; the
    // wait label is hidden again in every case.
    void viesAnswersAreShownAsSuch()
    {
        Standin vies{trasyVies()};
        ustaw("vies_adres", vies.adres() + QStringLiteral("/vies"));
        QLabel czekaj(QStringLiteral("Proszę czekać..."));
        czekaj.show();
        const struct { const char *nip; const char *komunikat; } przypadki[] = {
            {"DE123456789", "Komunikat/Tak, numer VAT aktywny/w obrębie UE"},
            {"de 000000000", "Komunikat/Nieważny numer VAT dla transakcji/transgranicznych w obrębie UE"},
            {"FR12345678901", "Komunikat/Nie udało się sprawdzić/statusu firmy VIES"},
        };
        for (const auto &p : przypadki) {
            m_t.okna.komunikaty.clear();
            sprawdz_nip(m_t.okno.get(), QString::fromUtf8(p.nip), &czekaj);
            QCOMPARE(m_t.okna.komunikaty, QStringList{QString::fromUtf8(p.komunikat)});
            QVERIFY(!czekaj.isVisible());
        }
        // Nobody listening is an outage too.
        ustaw("vies_adres", QStringLiteral("https://127.0.0.1:%1/vies").arg(uslugitest::wolnyPort()));
        m_t.okna.komunikaty.clear();
        sprawdz_nip(m_t.okno.get(), QStringLiteral("DE123456789"), nullptr);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Nie udało się sprawdzić/statusu firmy VIES")});
    }

    // The register: checks before any request; a found firm in "Pobrane
    // informacje" with its end of activity, and the contractor fields it
    // fills; "?" answers and unreadable answers are errors shown, never an
    // empty firm.
    void registerLookUpShowsAndFillsTheContractor()
    {
        Standin serwer{trasyRejestru()};
        ustaw("gus_host", serwer.host());
        ustaw("gus_port", QString::number(serwer.port()));
        ustaw("gus_klucz_dostepu", QStringLiteral("ABCDEFGHIJKLMNOP"));
        ustaw("gus_klucz_sesji", QStringLiteral("klucz-sesji-22-znakowy"));
        ustaw("gus_identyfikator", QStringLiteral("F12"));

        const struct { const char *nip; const char *komunikat; } odmowy[] = {
            {"  ", "UWAGA/Pusty NIP/"},
            {"5260250275", "UWAGA/Błąd w NIP/(lub poza UE)"},
            {"DE123456789", "UWAGA/NIP kraju UE - niezweryfikowany/"},
        };
        for (const auto &p : odmowy) {
            m_t.okna.komunikaty.clear();
            const uslugi::TBIR1RegonNip r = dane_gus(m_t.okno.get(), QString::fromUtf8(p.nip), nullptr);
            QVERIFY(!r.ok);
            QCOMPARE(m_t.okna.komunikaty, QStringList{QString::fromUtf8(p.komunikat)});
        }
        QVERIFY(serwer.dziennik().isEmpty());

        m_t.okna.komunikaty.clear();
        bool widziany = false;
        naModalnymVDialog<TForm_GUS>([&](TForm_GUS *f) {
            widziany = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Pobrane informacje"));
            QCOMPARE(f->Label_NIP->text(), QStringLiteral("PL 526-025-02-74"));
            QCOMPARE(f->Label_vat_stat->text(), QStringLiteral("Czynny"));
            QCOMPARE(f->Label_vat_stat->palette().color(QPalette::WindowText), QColor(0, 128, 0));
            QVERIFY(f->Label_end->isVisible());
            QCOMPARE(f->Label_end->text(), QStringLiteral("Data zakończenia działalności: 30.06.2021"));
            QCOMPARE(f->Label_REGON->text(), QStringLiteral("012345678"));
            QCOMPARE(f->Label_gmina->text(), QStringLiteral("Śródmieście"));
            QCOMPARE(f->Label_nrl->text(), QStringLiteral("3a"));
            zrzutUslug(f, "pobrane_informacje");
            QTest::keyClick(f, Qt::Key_Escape);
        });
        const uslugi::TBIR1RegonNip r = dane_gus(m_t.okno.get(), QStringLiteral(" PL 526-025-02-74 "), nullptr);
        QVERIFY(widziany);
        QVERIFY2(r.ok, qPrintable(r.Info));
        QCOMPARE(m_t.okna.komunikaty, QStringList());
        // Only the ten digits were asked for.
        const QJsonArray dz = serwer.dziennik();
        QVERIFY(dz.last().toObject().value(QStringLiteral("body")).toString().contains(QStringLiteral("\"5260250274\"")));

        const KontrahentZRejestru k = kontrahent_z_rejestru(r);
        QCOMPARE(k.nazwa, QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Żółw i Wspólnic"));
        QVERIFY(k.nazwaObcieta);
        QCOMPARE(k.adres, Tdm::make_adres(QStringLiteral("00-950"), QStringLiteral("Warszawa"), QStringLiteral("ul. Długa"),
                                          QStringLiteral("12"), QStringLiteral("3a")).trimmed().left(50));
        QVERIFY(k.adres.contains(QStringLiteral("Długa")));
        QCOMPARE(k.nip, QStringLiteral("5260250274"));
        QCOMPARE(k.regon, QStringLiteral("012345678"));
        QCOMPARE(k.tel, QStringLiteral("221234567"));
        QCOMPARE(k.email, QStringLiteral("biuro@zolw.pl"));

        m_t.okna.komunikaty.clear();
        QVERIFY(dane_gus(m_t.okno.get(), QStringLiteral("2222222222"), nullptr).ok);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Błędne dane/Nie znaleziono podmiotu")});

        m_t.okna.komunikaty.clear();
        const uslugi::TBIR1RegonNip zle = dane_gus(m_t.okno.get(), QStringLiteral("3333333333"), nullptr);
        QVERIFY(!zle.ok);
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY2(m_t.okna.komunikaty.at(0).startsWith(QStringLiteral("BŁĄD/Wystąpił błąd/[")),
                 qPrintable(m_t.okna.komunikaty.at(0)));
        QVERIFY(kontrahent_z_rejestru(zle).nazwa.isEmpty());
    }
};

VIMO_QTEST(UslugiEkranyTest)
#include "uslugi_qtest.moc"
