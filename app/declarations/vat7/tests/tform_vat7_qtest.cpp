#include "baza_v7.h"

#include "modalne.h"
#include "okna_testowe.h"
#include "vimo_qtest.h"

#include <pole_kwoty.h>
#include <tform_taknie.h>
#include <tform_v7.h>
#include <tform_vat7.h>
#include <wysylka_v7.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

using namespace vimo;

namespace {

// Answers the next choice box (wybor_kolor) with its n-th panel, 0 for Esc,
// and keeps its title.
void wybierzPanel(int n, QString *tytul = nullptr)
{
    naModalnym<TForm_taknie>([n, tytul](TForm_taknie *f) {
        if (tytul)
            *tytul = f->Label_tytul->text();
        if (n == 0)
            QTest::keyClick(f, Qt::Key_Escape);
        else
            QTest::mouseClick(f->pan.at(n - 1), Qt::LeftButton);
    });
}

} // namespace

class TFormVat7Test : public QObject
{
    Q_OBJECT

    std::unique_ptr<testy::BazaV7> m_b;
    testing::NagraneOkna m_okna;
    QPointer<TForm_VAT7> m_ekran;

    void otworz(int mc = 3)
    {
        m_ekran = show_vat7_declarations(nullptr, nullptr, mc);
        QVERIFY(m_ekran);
        m_ekran->resize(1000, 700);
        QVERIFY(QTest::qWaitForWindowExposed(m_ekran));
    }
    void klawisz(QWidget *w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(w, k, m); }

private slots:
    void init()
    {
        m_b = std::make_unique<testy::BazaV7>();
        m_okna.boxy.clear();
        m_b->dm.ustawOkna(&m_okna);
        m_b->firma.vat1m = true;
        m_b->dm.firma = m_b->firma;
        okres = rokres{2023, 3};
        vat7::generatorRejestruJpk() = [](db::Connection &, const vat7::OpcjeRejestruJpk &o, QString *) {
            return std::optional<QString>(QStringLiteral("<?xml version=\"1.0\"?>\n<Ewidencja>\n<PodatekNalezny>")
                                          + QString::number(o.miesiac * 100)
                                          + QStringLiteral("</PodatekNalezny>\n</Ewidencja>"));
        };
        m_b->rej("S", 0, {2023, 3, 5}, {{"netto_a", testy::kw("1000")}, {"vat_a", testy::kw("230")}});
        m_b->rej("K", 0, {2023, 3, 6}, {{"netto_koszt", testy::kw("100")}, {"vat_koszt", testy::kw("23")}, {"odl_vat", 1}});
    }
    void cleanup()
    {
        delete m_ekran.data();
        vat7::generatorRejestruJpk() = nullptr;
        m_b->dm.ustawOkna(nullptr);
        m_b.reset();
    }

    void okresSprzedWersji15JestOdmowiony()
    {
        okres = rokres{2015, 6};
        m_b->dm.firma.vat1m = false;
        QVERIFY(!show_vat7_declarations(nullptr, nullptr, 2));
        QCOMPARE(m_okna.boxy.value(0), QStringLiteral("UWAGA|Program obsługuje deklaracje VAT-7 począwszy od "
                                                      "Ver.15/9K|tj. od VII 2015r."));
    }

    void nowyOkresEdycjaZapisIKorekta()
    {
        otworz();
        QCOMPARE(m_ekran->Label_okres->text(), QStringLiteral("VAT-7 za Marzec 2023r."));
        QCOMPARE(m_ekran->Grid->rowCount(), 1);
        QCOMPARE(m_ekran->Grid->item(0, 0)->text(), QStringLiteral("Złożenie"));
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Pusta"));
        QVERIFY(m_ekran->Button_F4->isEnabled());
        QVERIFY(!m_ekran->Button_view->isEnabled());
        QVERIFY(m_ekran->Label_last->text().startsWith(QStringLiteral("Ostatni zapis: ")));

        QString tytul;
        wybierzPanel(1, &tytul);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QCOMPARE(tytul, QStringLiteral("Wariant edycji:"));
        QVERIFY(m_ekran->wEdycji());
        TForm_V7 *a = m_ekran->arkusz();
        QVERIFY(a);
        QCOMPARE(a->etykieta(QStringLiteral("sp_va"))->text(), QStringLiteral("230"));
        QCOMPARE(a->etykieta(QStringLiteral("e_wplata"))->text(), QStringLiteral("207"));
        QVERIFY(a->Memo_JPK->toPlainText().startsWith(QStringLiteral("<JPK>\n<Ewidencja>")));
        QCOMPARE(a->Label_podsum_jpk->text(), QStringLiteral("Sprzedaż: 300,00 "));
        QVERIFY(m_ekran->Label_tytul->text().startsWith(QStringLiteral("[EDYCJA]    VAT-7 za Marzec 2023r.")));

        // the sheet's keys: Alt with a digit turns the page
        klawisz(a->PC, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(a->PC->currentIndex(), 3);
        klawisz(a->PC, Qt::Key_5, Qt::AltModifier);
        QCOMPARE(a->PC->currentIndex(), 5);

        // F9 saves after its question
        wybierzPanel(1, &tytul);
        klawisz(a->PC, Qt::Key_F9);
        QCOMPARE(tytul, QStringLiteral("ZAPIS DEKLARACJI"));
        QVERIFY(!m_ekran->wEdycji());
        QCOMPARE(m_ekran->Grid->rowCount(), 2);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Zapisana"));
        QCOMPARE(m_ekran->Grid->item(1, 0)->text(), QStringLiteral("Korekta 1"));
        QCOMPARE(m_ekran->Grid->currentRow(), 0);
        QVERIFY(m_ekran->Button_view->isEnabled());
        QCOMPARE(m_b->f.queryValue("SELECT e_wplata FROM vat7 WHERE cel=0").toMoney(), testy::kw("207"));

        // the correction: Esc asks, "Powróć" keeps the edit, "Wyjdź" leaves it
        m_ekran->Grid->setCurrentCell(1, 0);
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        wybierzPanel(1, &tytul);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_Escape);
        QCOMPARE(tytul, QStringLiteral("UWAGA: deklaracja w trybie EDYCJI"));
        QVERIFY(m_ekran->wEdycji());
        wybierzPanel(2);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_Escape);
        QVERIFY(!m_ekran->wEdycji());
        QCOMPARE(m_ekran->Grid->rowCount(), 2);

        // Enter views the saved filing read-only
        m_ekran->Grid->setCurrentCell(0, 0);
        klawisz(m_ekran->Grid, Qt::Key_Return);
        QVERIFY(m_ekran->Panel_dekl->isVisible());
        QVERIFY(!m_ekran->Button_zapisz->isEnabled());
        QVERIFY(m_ekran->Label_tytul->text().startsWith(QStringLiteral("[PODGLĄD]")));
        QVERIFY(m_ekran->arkusz()->pole(QStringLiteral("e_kasy_odl"))->isReadOnly());
        klawisz(m_ekran->arkusz()->PC, Qt::Key_Escape);
        QVERIFY(!m_ekran->Panel_dekl->isVisible());

        // Esc on the list closes the screen and hands back nothing
        OdbiorWyniku odbior(m_ekran);
        klawisz(m_ekran->Grid, Qt::Key_Escape);
        QTRY_VERIFY(odbior.jest());
        QCOMPARE(odbior.id(), 0);
    }

    void zapisDrugiegoRoboczegoBlokujeIZostawiaJeden()
    {
        otworz();
        auto edytujIZapisz = [&](int wiersz) {
            m_ekran->Grid->setCurrentCell(wiersz, 0);
            wybierzPanel(1);
            klawisz(m_ekran->Grid, Qt::Key_F4);
            QVERIFY(m_ekran->wEdycji());
            wybierzPanel(1);
            klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
            QVERIFY(!m_ekran->wEdycji());
        };
        edytujIZapisz(0);
        edytujIZapisz(1);
        QCOMPARE(m_ekran->Grid->rowCount(), 3);
        QCOMPARE(m_ekran->Grid->item(0, 1)->text(), QStringLiteral("Blokada"));
        QVERIFY(m_ekran->Grid->item(2, 1)->text() == QStringLiteral("Pusta"));
        m_ekran->Grid->setCurrentCell(0, 0);
        QVERIFY(!m_ekran->Button_F4->isEnabled());
        QVERIFY(m_ekran->Button_status->isVisibleTo(m_ekran));
    }

    void nieudanyZapisZostajeWEdycjiZWpisanymi()
    {
        otworz();
        wybierzPanel(1);
        klawisz(m_ekran->Grid, Qt::Key_F4);
        QVERIFY(m_ekran->wEdycji());
        PoleKwoty *kasy = m_ekran->arkusz()->pole(QStringLiteral("e_kasy_odl"));
        kasy->ustawKwote(testy::kw("50"));
        // another station saved and locked the row meanwhile
        m_b->f.execute("UPDATE vat7 SET status=8");
        wybierzPanel(1);
        klawisz(m_ekran->arkusz()->PC, Qt::Key_F9);
        QVERIFY(m_ekran->wEdycji());
        QCOMPARE(m_ekran->arkusz()->pole(QStringLiteral("e_kasy_odl"))->kwota(), testy::kw("50"));
        QVERIFY(m_okna.boxy.last().startsWith(QStringLiteral("BŁĄD|Deklaracja nie została zapisana|")));
    }

    void arkuszEnterPrzechodziDalej()
    {
        TForm_V7 a(22, 2023);
        a.resize(800, 600);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        a.activateWindow();
        a.Edit_nazwa_zu->setFocus();
        QTRY_VERIFY(a.Edit_nazwa_zu->hasFocus());
        QTest::keyClick(a.Edit_nazwa_zu, Qt::Key_Return);
        QVERIFY(!a.Edit_nazwa_zu->hasFocus());
        a.PC->setCurrentIndex(0);
        QTest::keyClick(a.Edit_REGON_zu, Qt::Key_Return);
        QCOMPARE(a.PC->currentIndex(), 1);
        QVERIFY(a.trasa(vat7::Trasa::d15));
        TForm_V7 v21(21, 2023);
        QVERIFY(!v21.trasa(vat7::Trasa::d15));
        QVERIFY(v21.trasa(vat7::Trasa::d180));
    }
};

VIMO_QTEST(TFormVat7Test)
#include "tform_vat7_qtest.moc"
