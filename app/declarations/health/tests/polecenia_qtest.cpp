/*
 * Drives the PIT-5 and health commands through a real main window: each test triggers a menu
 * action, answers the month dialog, reads the docked screen, closes it and then checks the firm's
 * database. Every test starts with a new firm in March 2026, and the global period it changes is
 * put back afterwards.
 */
#include "vimo_qtest.h"

#include <polecenia_pit5.h>
#include <polecenia_zdrowotne.h>
#include <tform_pit5.h>
#include <tform_zdrowotne.h>

#include <modalne_vdialog.h>
#include <okno_glowne_testowe.h>
#include <tdm.h>
#include <tform_mce.h>

#include <vimo/db/db.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>

#include <memory>

using vimo::health::TForm_zdrowotne;
using vimo::health::wlacz_zdrowotne;
using vimo::pit5::TForm_PIT5;
using vimo::pit5::wlacz_pit5;

using namespace vimo;

namespace {

// The main window's PIT-5 and health commands over a new firm on the book
// with its one partner: the month chosen, the screen docked, Esc back.
class PoleceniaDeklaracjiTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;
    rokres m_okres;

    // Chooses month `mc`, then closes the docked screen of type T once it
    // shows, noting the text `tekst` gives of it.
    template <class T>
    QString otworzIZamknij(const char *handler, int mc, std::function<QString(T *)> tekst,
                           std::function<void(T *)> zamknij)
    {
        // Both helpers are set up before the action is triggered, because the month dialog is
        // modal and trigger() does not return while it is open.
        naModalnymVDialog<dialogi::TForm_mce>([mc](dialogi::TForm_mce *d) {
            d->e_od->setValue(mc);
            d->Button_OKClick();
        });
        // Shared with the helper: a command that never docks its screen
        // returns before the helper has gone.
        auto widziany = std::make_shared<QString>();
        // The lookup gives null while another screen is docked, so a screen of the wrong type is
        // never read as T.
        gdyWidoczny<T>([this] { return m_t.okno ? qobject_cast<T *>(m_t.okno->Panel_main->currentWidget()) : nullptr; },
                       [widziany, tekst, zamknij](T *e) {
                           *widziany = tekst(e);
                           zamknij(e);
                       });
        QAction *a = m_t.okno->akcja(QString::fromLatin1(handler));
        if (a)
            a->trigger();
        return *widziany;
    }

private slots:
    void init()
    {
        // The period is a global, kept here because the tests move it, one of them as far back as
        // 2021.
        m_okres = okres;
        QVERIFY(m_t.przygotuj());
        wlacz_pit5(*m_t.okno);
        wlacz_zdrowotne(*m_t.okno);
        QVERIFY(m_t.pokaz());
        {
            // The block ends the transaction before the firm is opened, so the rates are already
            // committed when its screens look for them.
            db::Transaction t(*m_t.conn);
            Tdm::zapisz_pit(t);
            Tdm::zapisz_zdr(t);
            Tdm::zapisz_skale_lat(t);
            t.commit();
        }
        const refekt r = m_t.otworzNowaFirme(QStringLiteral("Firma deklaracji"));
        QVERIFY2(r.ok, qPrintable(r.text));
        okres = rokres{2026, 3};
    }

    void cleanup()
    {
        m_t.sprzataj();
        okres = m_okres;
    }

    void pit5FromTheMenuAndTheButton()
    {
        QVERIFY(m_t.okno->Button_PIT5->isEnabled());
        const QString okresPit = otworzIZamknij<TForm_PIT5>(
            "Deklaracja_PIT5_Click", 2, [](TForm_PIT5 *e) { return e->Label_okres->text(); },
            [](TForm_PIT5 *e) { e->Button_esc->click(); });
        QCOMPARE(okresPit, QStringLiteral("PIT-5 za Luty 2026r."));
        QVERIFY2(m_t.okna.komunikaty.isEmpty(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(m_t.dm->FBCONNf->queryValue("SELECT COUNT(*) FROM pit5 WHERE rok=2026 AND mc_kw=2").toInt(), 1);
        QTRY_VERIFY(!qobject_cast<TForm_PIT5 *>(m_t.okno->Panel_main->currentWidget()));
    }

    void healthFromTheMenu()
    {
        QVERIFY(m_t.okno->Button_zdrow->isEnabled());
        const QString tytul = otworzIZamknij<TForm_zdrowotne>(
            "ZdrowotneClick", 3, [](TForm_zdrowotne *e) { return e->Label_tytul->text(); },
            [](TForm_zdrowotne *e) { e->Button_Esc->click(); });
        QVERIFY2(tytul.endsWith(QStringLiteral(" - składka zdrowotna za 2026r. (zas.og.skala)")), qPrintable(tytul));
        // Opening one month's screen leaves a row for each of the year's 12 months, not for March
        // alone.
        QCOMPARE(m_t.dm->FBCONNf->queryValue("SELECT COUNT(*) FROM zdrow2 WHERE rok=2026").toInt(), 12);
        // Before 2022 the contribution is not computed here.
        okres = rokres{2021, 5};
        // No month dialog helper is needed: the year is checked before the partner and the month
        // are asked for.
        m_t.okno->akcja(QStringLiteral("ZdrowotneClick"))->trigger();
        // The message is recorded as title/text/second text; the final slash stands before the
        // empty second text.
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/UWAGA: funkcja działa od 2022r./")});
    }
};

} // namespace

VIMO_QTEST(PoleceniaDeklaracjiTest)
#include "polecenia_qtest.moc"
