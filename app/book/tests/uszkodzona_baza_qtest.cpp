// A firm whose database has a damaged page opens as any other; the first
// read of that page, here the book's browser, tells the bookkeeper in
// Polish that the database is damaged and what to do, and the firm is
// closed with its screens: nothing more reaches its file.

#include "vimo_qtest.h"
#include "ksiega_testowa.h"

#include <vimo/db/testing/tempdatabase.h>

#include <QFile>
#include <QTest>

using namespace vimo;
using namespace vimo::ksiega;

class UszkodzonaBazaFirmy : public QObject, testy::PrzegladarkaTestowa
{
    Q_OBJECT

private:
    static QByteArray bajty(const std::string &plik)
    {
        QFile f(QString::fromStdString(plik));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() { QVERIFY((m_ks = testy::otworz_ksiege(m_t, {.stawki_vat = false, .przegladarka = true})) > 0); }
    void cleanup() { m_t.sprzataj(); }

    void damagedPageIsToldInPolishAndTheFirmClosed()
    {
        // A book of a firm long in use: its rows fill many pages, more than
        // the opening measures again.
        {
            db::Transaction t(f());
            for (int i = 1; i <= 1100; ++i)
                t.execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, firma, zakup, sprzedaz, przychod,"
                          " k_uboczny, k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy)"
                          " VALUES (GEN_ID(KPR_ID_GEN, 1), ?, ?, ?, ?, 'Hurtownia Sp. z o.o.', 100, 0, 0, 0, 0, 0, 0,"
                          " 0, 2, 'N', 'ADM', CURRENT_TIMESTAMP)",
                          {m_ks, db::Date{2024, 12, 1 + i % 28}, i, QStringLiteral("FV %1/12").arg(i).toStdString()});
            t.commit();
        }
        const int id = m_t.dm->firma.id;
        const db::ConnectParams plik = f().params();
        // Opened once more, so that the opening has measured the grown book
        // already and reads none of its rows the next time.
        m_t.dm->zamknij_firme();
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        m_t.dm->zamknij_firme();
        QVERIFY(db::testing::zeroDataPage(plik, "KPR") > 0);

        // It opens without a word: nothing has read the page yet.
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        QVERIFY2(!m_t.okna.komunikaty.join(u'|').contains(QStringLiteral("uszkodzona")),
                 qPrintable(m_t.okna.komunikaty.join(u'|')));
        m_t.okna.komunikaty.clear();
        otworz();

        const QString firmaZamknieta =
            QStringLiteral("BŁĄD/Baza danych firmy [") + QString::number(id)
            + QStringLiteral("] Firma testowa jest uszkodzona. Firma została zamknięta, aby nic więcej nie zostało w "
                             "niej zapisane./Odtwórz bazę firmy z kopii bezpieczeństwa albo zleć jej sprawdzenie i "
                             "naprawę.");
        QTRY_VERIFY_WITH_TIMEOUT(m_t.okna.komunikaty.contains(firmaZamknieta), 30000);
        const QByteArray poKomunikacie = bajty(plik.database);
        QCOMPARE(m_t.okna.komunikaty,
                 (QStringList{QStringLiteral("BŁĄD/Wystąpił błąd/[Baza danych jest uszkodzona. Odtwórz ją z kopii "
                                             "bezpieczeństwa albo zleć jej sprawdzenie i naprawę.]"),
                              firmaZamknieta}));
        QCOMPARE(m_t.dm->firma.id, 0);
        QVERIFY(m_t.dm->FBCONNf == nullptr);
        // The book's screen went with its firm.
        QTRY_VERIFY_WITH_TIMEOUT(m_ramka.isNull(), 30000);

        // What the bookkeeper may still press reaches nothing of the file:
        // the book again finds no firm.
        m_t.okna.komunikaty.clear();
        m_t.okno->KsiakaKsiazkaClick();
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("UWAGA/Brak aktywnej firmy/Użyj przycisku <Firma>")});
        QVERIFY(poKomunikacie == bajty(plik.database));
    }
};

VIMO_QTEST(UszkodzonaBazaFirmy)
#include "uszkodzona_baza_qtest.moc"
