#include "vimo_qtest.h"

#include <polecenia_przegladu.h>

#include <modalne_vdialog.h>
#include <okno_glowne_testowe.h>
#include <tdm.h>
#include <tform_dekl_info.h>

#include <vimo/db/db.h>

#include <QAction>
#include <QLabel>
#include <QTest>

using namespace vimo;

namespace {

// "Podatki → Status deklaracji" over the open firm: its saved declarations
// with their statuses, what is still due.
class StatusDeklaracjiTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;
    rokres m_okres;

private slots:
    void init()
    {
        m_okres = okres;
        QVERIFY(m_t.przygotuj());
        wlacz_przeglad_deklaracji(*m_t.okno);
        QVERIFY(m_t.pokaz());
        const refekt r = m_t.otworzNowaFirme(QStringLiteral("Firma statusów"));
        QVERIFY2(r.ok, qPrintable(r.text));
        okres = rokres{2019, 5};
    }

    void cleanup()
    {
        m_t.sprzataj();
        okres = m_okres;
    }

    void showsTheSavedStatuses()
    {
        db::Connection &f = *m_t.dm->FBCONNf;
        f.execute("INSERT INTO vat7 (rok, mc_kw, typ_m_k, cel, status, e_wplata) VALUES (2019, 5, 1, 1, 16, 100)");
        QStringList stany;
        naModalnymVDialog<rama::TForm_dekl_info>([&](rama::TForm_dekl_info *d) {
            for (QLabel *l : d->Label_stan)
                stany << l->text();
        });
        m_t.okno->akcja(QStringLiteral("Statusdeklaracji1Click"))->trigger();
        QCOMPARE(stany.size(), 4);
        QCOMPARE(stany[0], QStringLiteral("Korekta 1   OK - potwierdzona"));
        QCOMPARE(stany[1], QStringLiteral("BRAK   (?)"));
        QCOMPARE(stany[3], QStringLiteral("BRAK   Wykonaj"));
        QVERIFY(m_t.okna.komunikaty.isEmpty());
    }
};

} // namespace

VIMO_QTEST(StatusDeklaracjiTest)
#include "status_deklaracji_qtest.moc"
