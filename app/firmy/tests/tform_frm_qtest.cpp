#include "klawisze_testowe.h"
#include "vimo_qtest.h"
#include "okno_glowne_testowe.h"
#include "tform_frm.h"
#include "globalne_testowe.h"
#include "tform_frm_edit.h"

#include <kwoty_wpisane.h>
#include <odmowa_pola.h>

#include <dbgrid.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_main.h>
#include <ustawgrid.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include "modalne.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <deque>
#include <memory>
#include "teksty_testowe.h"

using vimo::firmy::TForm_frm_edit;
using vimo::firmy::pokaz_firmy;

using namespace vimo;

namespace {

} // namespace

// The firm list docked in a real main window over a real main database;
// each firm gets its own database file in the test's folder.
class TFormFrmTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;
    QPointer<grids::TForm_grid> m_ramka;
    QPointer<firmy::TForm_frm> m_lista;

    int nowaFirma(const char *nazwa) { return m_t.nowaFirma(QString::fromUtf8(nazwa)); }
    bool otworzFirme(int id)
    {
        m_t.dm->firma.id = id;
        return m_t.dm->podlacz_baze_firmy(nullptr).ok;
    }
    // Opens the list from the firm panel, as the user does.
    bool otworzListe()
    {
        m_t.okno->Panel_firma->click();
        m_ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        m_lista = m_ramka ? m_ramka->findChild<firmy::TForm_frm *>() : nullptr;
        if (!m_lista)
            return false;
        m_ramka->grid->setFocus();
        return m_ramka->grid->hasFocus();
    }
    std::vector<int> idListy()
    {
        std::vector<int> w;
        dane::ClientDataSet &ds = m_ramka->CDS;
        const dane::TField *f = ds.findField("ID");
        for (int i = 0; f && i < ds.recordCount(); ++i)
            w.push_back(ds.row(i).at(static_cast<size_t>(f->index())).toInt());
        return w;
    }
    void naWiersz(int id)
    {
        QVERIFY(m_ramka->CDS.locate("ID", {db::Value(id)}));
    }
    // A key on the grid, once the main window is active again (a modal
    // dialog that has just closed gives the activation back later).
    void klawisz(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        vimo::testing::klawiszWOknie(m_t.okno.get(), m_ramka->grid, k, m);
    }
    // The messages, without the notice of the first opening by this
    // program version (the structure check of the firm's database).
    QStringList komunikaty() const
    {
        QStringList w;
        for (const QString &k : m_t.okna.komunikaty)
            if (!k.contains(QStringLiteral("nie była otwierana aktualną wersją programu")))
                w << k;
        return w;
    }
    // The docked list closes through the frame's timer.
    bool zamknieta()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !m_ramka && m_t.dm->stos_poziom == -1;
    }

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        m_t.okno->ustawListeFirm([this](QWidget *wroc) { pokaz_firmy(m_t.okno.get(), wroc); });
        QVERIFY(m_t.pokaz());
    }

    void cleanup() { m_t.sprzataj(); }

    // The frame, its title, the screen's buttons and its key table.
    void screenAndKeyTable()
    {
        const int id = nowaFirma("Piekarnia");
        QVERIFY(otworzListe());
        QCOMPARE(m_ramka->windowTitle(), QStringLiteral("FIRMY"));
        auto *pasek = m_ramka->findChild<QLabel *>(QStringLiteral("Panel_tytul"));
        QVERIFY(pasek);
        QCOMPARE(pasek->text(), QStringLiteral("FIRMY"));
        QCOMPARE(m_ramka->Label_tytul->text(), QStringLiteral("Lista firm"));
        QCOMPARE(m_ramka->grid->Hint, QStringLiteral("FIRMY"));
        QCOMPARE(m_lista->windowTitle(), QStringLiteral("Form_frm"));
        QCOMPARE(m_lista->forma_grida, m_ramka.data());
        QCOMPARE(idListy(), std::vector<int>{id});
        QVERIFY2(!grids::grid_kol_v(*m_ramka->grid, QStringLiteral("NUMER")), "no firm has an old number");

        struct Wpis
        {
            uint16_t klawisz;
            Qt::KeyboardModifiers kontrolne;
            QPushButton *przycisk;
            const char *tekst;
        };
        const Wpis oczekiwane[] = {
            {grids::vk::Esc, Qt::NoModifier, m_lista->Button_esc, "Zamknij [Esc]"},
            {grids::vk::Enter, Qt::NoModifier, m_lista->Button_enter_exit, "Wskazanie i wyjście [Enter]"},
            {grids::vk::Enter, Qt::ControlModifier, m_lista->Button_enter, "Wskazanie [^Enter]"},
            {grids::vk::F3, Qt::NoModifier, m_lista->Button_F3, "Nowa firma [F3]"},
            {grids::vk::F4, Qt::NoModifier, m_lista->Button_F4, "Modyfikacja [F4]"},
            {grids::vk::Del, Qt::NoModifier, m_lista->Button_Del, "Usunięcie [Del]"},
        };
        QCOMPARE(m_ramka->klawisze_aktywne.size(), std::size(oczekiwane));
        for (size_t i = 0; i < std::size(oczekiwane); ++i) {
            const grids::rklawisze_aktywne &k = m_ramka->klawisze_aktywne[i];
            QCOMPARE(k.klawisz, oczekiwane[i].klawisz);
            QCOMPARE(k.kontrolne, oczekiwane[i].kontrolne);
            QCOMPARE(k.przycisk, oczekiwane[i].przycisk);
            QCOMPARE(k.przycisk->text(), q(oczekiwane[i].tekst));
        }
        QCOMPARE(m_ramka->keyindex4doubleclick, 1);
    }

    // Ctrl+Enter opens the firm and keeps the list; Enter opens the other
    // and closes it. A firm another workstation holds is refused.
    void choosingAFirmOpensIt()
    {
        const int a = nowaFirma("Alfa");
        const int b = nowaFirma("Beta");
        const int c = nowaFirma("Cudza");
        m_t.conn->execute("UPDATE firmy_qx SET komp=2, operator='JAN', zywy=CURRENT_TIMESTAMP WHERE id=:x",
                        db::Params{{"x", c}});
        QVERIFY(otworzListe());
        QVERIFY(!m_lista->Button_F4->isEnabled());

        naWiersz(c);
        klawisz(Qt::Key_Return);
        QCOMPARE(komunikaty().value(0),
                 q("Komunikat/Firma jest aktualnie zablokowana/przez użytk. JAN na komp. nr 2"));
        QCOMPARE(m_t.dm->firma.id, 0);
        QVERIFY(m_ramka);

        naWiersz(b);
        klawisz(Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(m_t.dm->firma.id, b);
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Beta").arg(b));
        // The list closes only through its frame's close timer or a deletion:
        // neither is due.
        QVERIFY2(m_ramka && !m_ramka->Timer_close->isActive(), "Ctrl+Enter keeps the list open");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(m_ramka && m_ramka->isVisible(), "Ctrl+Enter keeps the list open");
        QVERIFY(m_lista->Button_F4->isEnabled());
        QVERIFY(m_lista->Button_Del->isEnabled());

        naWiersz(a);
        klawisz(Qt::Key_Return);
        QCOMPARE(m_t.dm->firma.id, a);
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Alfa").arg(a));
        QTRY_VERIFY(zamknieta());
        QCOMPARE(komunikaty().size(), 1);
    }

    // A row gone since the list was read is not chosen.
    void rowGoneSinceTheListWasRead()
    {
        const int a = nowaFirma("Alfa");
        QVERIFY(otworzListe());
        m_t.conn->execute("UPDATE firmy_qx SET skasowana='T' WHERE id=:x", db::Params{{"x", a}});
        klawisz(Qt::Key_Return);
        QCOMPARE(m_t.okna.komunikaty, QStringList{q("UWAGA/Lista firm uległa zmianie/Spróbuj ponownie")});
        QCOMPARE(m_t.dm->firma.id, 0);
        QVERIFY(idListy().empty());
        QVERIFY(!m_lista->Button_enter->isEnabled());
    }

    // F4 and Del act only on the open firm's row; elsewhere their buttons
    // are off, the keys do nothing and the commands refuse.
    void changeAndDeleteOnlyOnTheOpenFirm()
    {
        const int a = nowaFirma("Alfa");
        const int b = nowaFirma("Beta");
        QVERIFY(otworzFirme(a));
        QVERIFY(otworzListe());
        QCOMPARE(m_lista->biezace_id(), a);
        QVERIFY(m_lista->Button_F4->isEnabled());
        QVERIFY(m_lista->Button_Del->isEnabled());

        QVERIFY(m_lista->Button_F4->toolTip().isEmpty());
        naWiersz(b);
        QVERIFY(!m_lista->Button_F4->isEnabled());
        QVERIFY(!m_lista->Button_Del->isEnabled());
        // They say why.
        QVERIFY(m_lista->Button_F4->toolTip().startsWith(QStringLiteral("Zmienić lub usunąć można tylko firmę otwartą")));
        QCOMPARE(m_lista->Button_Del->toolTip(), m_lista->Button_F4->toolTip());
        QVERIFY(m_lista->Button_enter->isEnabled());
        klawisz(Qt::Key_F4);
        klawisz(Qt::Key_Delete);
        QVERIFY2(komunikaty().isEmpty(), "a disabled button's key does nothing");
        QVERIFY(m_t.okna.pytania.isEmpty());

        m_lista->Button_FxClick(m_lista->Button_F4);
        m_lista->Button_DelClick();
        QCOMPARE(komunikaty(),
                 (QStringList{q("Komunikat/Wybrana firma niezgodna z podświetloną/Modyfikacja danych niemożliwa"),
                              q("Komunikat/Wybrana firma niezgodna z podświetloną/Skasowanie niemożliwe")}));
        QCOMPARE(idListy(), (std::vector<int>{a, b}));
        QCOMPARE(m_t.dm->firma.id, a);
    }

    // Del asks twice with No as the default; after two Yes the firm is
    // left, its row disappears and its database file stays.
    void deletedFirmDisappearsAndItsFileStays()
    {
        const int a = nowaFirma("Alfa");
        const int b = nowaFirma("Beta");
        QVERIFY(otworzFirme(a));
        QVERIFY(otworzListe());

        struct Przypadek
        {
            std::deque<int> odpowiedzi;
            bool usunieta;
            const char *opis;
        };
        const Przypadek przypadki[] = {
            {{}, false, "the defaults are No"},
            {{1, 2}, false, "No to the second question"},
            {{1, 1}, true, "Yes twice"},
        };
        for (const Przypadek &p : przypadki) {
            m_t.okna.pytania.clear();
            m_t.okna.odpowiedzi = p.odpowiedzi;
            klawisz(Qt::Key_Delete);
            QVERIFY2(m_t.okna.pytania.value(0) == q("Usunąć firmę?"), p.opis);
            QCOMPARE(idListy() == std::vector<int>{b}, p.usunieta);
        }
        QCOMPARE(m_t.okna.pytania.value(1), q("Na pewno usunąć firmę wraz z danymi?"));
        QCOMPARE(m_t.dm->firma.id, 0);
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("<Firma>"));
        QVERIFY(QFile::exists(Tdm::sciezka_bazy_firmy(dane_bazy.baza, a)));
        QVERIFY(!m_lista->Button_Del->isEnabled());
        QVERIFY(m_ramka->grid->hasFocus());
    }

    // F3: the dialog refuses an empty name, then the new firm gets its row
    // and its file, the list stands on it, and its first opening makes
    // every table of a firm database.
    void addedFirmAppearsWithItsDatabase()
    {
        const int a = nowaFirma("Alfa");
        QVERIFY(otworzListe());
        QString tytul;
        bool widacCB = true;
        bool zostal = false;
        bool enterDalej = false;
        bool zostalPoZnaku = false;
        naModalnym<TForm_frm_edit>([&](TForm_frm_edit *d) {
            tytul = d->Label_tytul->text();
            widacCB = d->CB_aktywna->isVisible();
            QTest::keyClick(d->Edit_nazwa, Qt::Key_PageDown);
            zostal = d->isVisible();
            // A character the firm's database cannot hold: refused while
            // the dialog is open, the typed name kept.
            d->Edit_nazwa->setText(q("Søren ApS"));
            QTest::keyClick(d->Edit_nazwa, Qt::Key_PageDown);
            zostalPoZnaku = d->isVisible() && d->Edit_nazwa->text() == q("Søren ApS");
            d->Edit_nazwa->setText(q("Nowa Łąka Sp. z o.o."));
            QTest::keyClick(d->Edit_nazwa, Qt::Key_Return);
            enterDalej = d->focusWidget() == d->Edit_NIP;
            d->Edit_NIP->setText(QStringLiteral("5260250274"));
            QTest::keyClick(d->Edit_NIP, Qt::Key_PageDown);
        });
        klawisz(Qt::Key_F3);
        QCOMPARE(tytul, QStringLiteral("Nowa firma:"));
        QVERIFY(!widacCB);
        QVERIFY2(zostal, "an empty name is not saved");
        QVERIFY2(enterDalej, "Enter in an edit moves to the next control");
        QVERIFY2(zostalPoZnaku, "a name the firm database cannot hold is refused in the dialog");
        QCOMPARE(komunikaty(), (QStringList{q("UWAGA/Nazwa firmy nie może być pusta/"),
                                            q("UWAGA/Nazwa firmy zawiera znak spoza strony kodowej Windows-1250: \"ø\"/")}));

        const std::vector<int> lista = idListy();
        QCOMPARE(lista.size(), size_t(2));
        const int nowa = lista[0] == a ? lista[1] : lista[0];
        QCOMPARE(m_lista->biezace_id(), nowa);
        QVERIFY(QFile::exists(Tdm::sciezka_bazy_firmy(dane_bazy.baza, nowa)));

        klawisz(Qt::Key_Return);
        QCOMPARE(m_t.dm->firma.id, nowa);
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Nowa Łąka Sp. z o.o.").arg(nowa));
        QVERIFY(m_t.dm->FBCONNf);
        for (const TabelaDef &t : tabeleBazyFirmy())
            QVERIFY2(!m_t.dm->FBCONNf->query("SELECT 1 FROM rdb$relations WHERE rdb$relation_name=:x",
                                            db::Params{{"x", std::string(t.nazwa)}})
                          .empty(),
                     t.nazwa);
        QTRY_VERIFY(zamknieta());
    }

    // The firm's NIP under the program's keys rule: a letter refused at its
    // key, dashes and spaces taken; a NIP of eleven digits or a wrong check
    // digit refused at the save with its reason, the dialog kept; the
    // valid one saved as its digits, which the open firm carries (the
    // invoices, the declarations and the JPK files take it from there).
    void theFirmsNipIsTenDigitsWithAValidCheckDigit()
    {
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        QVERIFY(otworzListe());
        QString blad = QStringLiteral("the dialog never opened");
        QStringList zostal;
        naModalnym<TForm_frm_edit>([&](TForm_frm_edit *d) {
            d->Edit_nazwa->setText(q("Beta"));
            blad = testing::sprawdzKlawiszePola(
                QStringLiteral("NIP"), d->Edit_NIP, d->Edit_NIP,
                {{"a letter", QStringLiteral("526-025-02-51x9"), false, QStringLiteral("526-025-02-519"),
                  q("Niedozwolony znak „x”")},
                 {"pasted with a letter", QStringLiteral("526-025-02-51x9"), true, QString(), q("Niedozwolony znak „x”")},
                 {"dashes and spaces", QStringLiteral("526 025-02-74"), false, QStringLiteral("526 025-02-74"), {}}},
                [d] {
                    d->Edit_NIP->clear();
                    d->Edit_NIP->setFocus(Qt::TabFocusReason);
                });
            for (const char *nip : {"526-025-02-519", "526-025-02-75"}) {
                d->Edit_NIP->setText(QString::fromLatin1(nip));
                QTest::keyClick(d->Edit_NIP, Qt::Key_PageDown);
                if (d->isVisible())
                    zostal << QString::fromLatin1(nip);
            }
            d->Edit_NIP->setText(QStringLiteral("526-025-02-74"));
            QTest::keyClick(d->Edit_NIP, Qt::Key_PageDown);
        });
        klawisz(Qt::Key_F3);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QCOMPARE(zostal, (QStringList{QStringLiteral("526-025-02-519"), QStringLiteral("526-025-02-75")}));
        // The save's own box; the keys' refusals were read above.
        QStringList zapis = komunikaty();
        zapis.removeIf([](const QString &k) { return k.startsWith(q("Uwaga/Niedozwolony znak")); });
        QCOMPARE(zapis, (QStringList{q("UWAGA/NIP musi mieć 10 cyfr (wpisano 11)/"),
                                            q("UWAGA/Nieprawidłowy NIP: błędna cyfra kontrolna/")}));
        const int nowa = m_lista->biezace_id();
        QCOMPARE(m_t.dm->FBCONNm->queryValue("SELECT TRIM(nip) FROM firmy_qx WHERE id=:x", db::Params{{"x", nowa}})
                     .toString(),
                 std::string("5260250274"));
        klawisz(Qt::Key_Return);
        QCOMPARE(m_t.dm->firma.id, nowa);
        QCOMPARE(m_t.dm->firma.dane_listy.nip, QStringLiteral("5260250274"));
        QTRY_VERIFY(zamknieta());
    }

    // F4 on the open firm: the row's data in the dialog; Esc over nothing
    // changed closes without a word, over a change asks "Zapisać zmiany?"
    // ("Anuluj" stays with it, "Nie" changes nothing, "Tak" saves as PgDn
    // does); PgDn saves and the firm panel shows the new name.
    void changeOfTheOpenFirm()
    {
        const int a = nowaFirma("Alfa");
        QVERIFY(otworzFirme(a));
        QVERIFY(otworzListe());
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        const auto nazwaWBazie = [&] {
            return QString::fromStdString(
                m_t.dm->FBCONNm->queryValue("SELECT TRIM(nazwa) FROM firmy_qx WHERE id=:x", db::Params{{"x", a}})
                    .toString());
        };
        bool zamkniety = false;
        m_t.okna.pytania.clear();
        naModalnym<TForm_frm_edit>([&](TForm_frm_edit *d) {
            QTest::keyClick(d->Edit_nazwa, Qt::Key_Escape);
            zamkniety = !d->isVisible();
        });
        klawisz(Qt::Key_F4);
        QVERIFY(zamkniety);
        QCOMPARE(m_t.okna.pytania, QStringList());

        QStringList poAnuluj;
        naModalnym<TForm_frm_edit>([&](TForm_frm_edit *d) {
            d->Edit_nazwa->selectAll();
            QTest::keyClicks(d->Edit_nazwa, QStringLiteral("Nie zapisana"));
            m_t.okna.odpowiedzi = {3};
            QTest::keyClick(d->Edit_nazwa, Qt::Key_Escape);
            poAnuluj << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty")) << d->Edit_nazwa->text();
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(d->Edit_nazwa, Qt::Key_Escape);
            zamkniety = !d->isVisible();
        });
        klawisz(Qt::Key_F4);
        QCOMPARE(m_t.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        QCOMPARE(poAnuluj, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Nie zapisana")}));
        QVERIFY(zamkniety);
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Alfa").arg(a));
        QCOMPARE(nazwaWBazie(), QStringLiteral("Alfa"));

        // "Tak" over a name the save refuses keeps the dialog; a name saves.
        bool zostal = false;
        m_t.okna.pytania.clear();
        m_t.okna.komunikaty.clear();
        naModalnym<TForm_frm_edit>([&](TForm_frm_edit *d) {
            d->Edit_nazwa->selectAll();
            QTest::keyClick(d->Edit_nazwa, Qt::Key_Delete);
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(d->Edit_nazwa, Qt::Key_Escape);
            zostal = d->isVisible();
            QTest::keyClicks(d->Edit_nazwa, QStringLiteral("Alfa Ter"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(d->Edit_nazwa, Qt::Key_Escape);
            zamkniety = !d->isVisible();
        });
        klawisz(Qt::Key_F4);
        QCOMPARE(m_t.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
        QCOMPARE(komunikaty(), QStringList{q("UWAGA/Nazwa firmy nie może być pusta/")});
        QVERIFY(zostal);
        QVERIFY(zamkniety);
        QCOMPARE(nazwaWBazie(), QStringLiteral("Alfa Ter"));
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Alfa Ter").arg(a));

        QString tytul, nazwa, nip;
        bool widacCB = true;
        naModalnym<TForm_frm_edit>([&](TForm_frm_edit *d) {
            tytul = d->Label_tytul->text();
            nazwa = d->Edit_nazwa->text();
            nip = d->Edit_NIP->text();
            widacCB = d->CB_aktywna->isVisible();
            d->Edit_nazwa->setText(QStringLiteral("Alfa Bis"));
            d->Button_ok->click();
        });
        klawisz(Qt::Key_F4);
        QCOMPARE(tytul, QStringLiteral("Firma %1 - modyfikacja:").arg(a));
        QCOMPARE(nazwa, QStringLiteral("Alfa Ter"));
        QCOMPARE(nip, QStringLiteral("1234563218"));
        QVERIFY2(!widacCB, "the list is filtered to the active firms");
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Alfa Bis").arg(a));
        QCOMPARE(m_lista->biezace_id(), a);
        QCOMPARE(m_ramka->CDS.fieldByName("NAZWA").asString().trimmed(), QStringLiteral("Alfa Bis"));
    }

    // A change the database refuses (another station holds the firm's row)
    // keeps the dialog with the name typed and says why; once the station
    // lets go, PgDn saves it and the firm panel shows it.
    void aRefusedChangeKeepsTheDialog()
    {
        const int a = nowaFirma("Alfa");
        QVERIFY(otworzFirme(a));
        QVERIFY(otworzListe());
        const auto nazwaWBazie = [&] {
            return QString::fromStdString(
                m_t.dm->FBCONNm->queryValue("SELECT TRIM(nazwa) FROM firmy_qx WHERE id=:x", db::Params{{"x", a}})
                    .toString());
        };
        db::Connection druga = m_t.baza->connect();
        auto blokada = std::make_unique<db::Transaction>(druga);
        blokada->query("SELECT * FROM firmy_qx WHERE id=" + std::to_string(a) + " WITH LOCK");
        m_t.okna.komunikaty.clear();
        QStringList przebieg;
        naModalnym<TForm_frm_edit>([&](TForm_frm_edit *d) {
            d->Edit_nazwa->setFocus();
            d->Edit_nazwa->end(false);
            QTest::keyClicks(d->Edit_nazwa, QStringLiteral(" Nowa"));
            QTest::keyClick(d->Edit_nazwa, Qt::Key_PageDown);
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << d->Edit_nazwa->text() << nazwaWBazie();
            blokada->commit();
            QTest::keyClick(d->Edit_nazwa, Qt::Key_PageDown);
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            if (d->isVisible())
                d->zamknij(0);
        });
        klawisz(Qt::Key_F4);
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("Alfa Nowa"), QStringLiteral("Alfa"),
                                        QStringLiteral("zamknięty")}));
        const QStringList k = komunikaty();
        QCOMPARE(k.size(), 1);
        QVERIFY2(k.front().startsWith(QStringLiteral("BŁĄD/Operacja zakończona porażką/")), qPrintable(k.front()));
        QCOMPARE(nazwaWBazie(), QStringLiteral("Alfa Nowa"));
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Alfa Nowa").arg(a));
    }

    // The list starts filtered to the active firms, unless the open firm is hidden.
    void startsWithTheActiveFirms_data()
    {
        QTest::addColumn<bool>("otwartaUkryta");
        QTest::newRow("open firm active") << false;
        QTest::newRow("open firm hidden") << true;
    }
    void startsWithTheActiveFirms()
    {
        QFETCH(bool, otwartaUkryta);
        const int a = nowaFirma("Alfa");
        const int h = nowaFirma("Ukryta");
        m_t.conn->execute("UPDATE firmy_qx SET ukryta='T' WHERE id=:x", db::Params{{"x", h}});
        QVERIFY(otworzFirme(otwartaUkryta ? h : a));
        QVERIFY(otworzListe());
        QCOMPARE(m_ramka->def_flt.size(), size_t(1));
        QCOMPARE(m_ramka->def_flt[0].second, QStringLiteral("Firmy aktywne"));
        if (otwartaUkryta) {
            QCOMPARE(idListy(), (std::vector<int>{a, h}));
            QVERIFY(m_ramka->tabl_flt.empty());
            QCOMPARE(m_lista->biezace_id(), h);
        } else {
            QCOMPARE(idListy(), std::vector<int>{a});
            QCOMPARE(m_ramka->linieFiltrow().size(), 1);
            QVERIFY(m_ramka->linieFiltrow()[0]->text().startsWith(QStringLiteral("Filtr 1: Firmy aktywne")));
        }
    }

    // The quick search finds firms by their name and NIP (CHAR columns);
    // a text nothing matches empties the list and the next text brings
    // the matching rows back.
    void quickSearchFindsFirmsByName()
    {
        const int a = nowaFirma("Alfa Sp. z o.o.");
        const int b = nowaFirma("Beta Handel");
        QVERIFY(otworzFirme(a));
        QVERIFY(otworzListe());
        QCOMPARE(idListy(), (std::vector<int>{a, b}));
        const auto szukaj = [this](const QString &t) {
            m_ramka->Edit_filtr->setText(t);
            m_ramka->Edit_filtrChange(nullptr);
        };
        szukaj(QStringLiteral("zzz"));
        QVERIFY(idListy().empty());
        szukaj(QStringLiteral("alf"));
        QCOMPARE(idListy(), std::vector<int>{a});
        szukaj(QStringLiteral("HANDEL"));
        QCOMPARE(idListy(), std::vector<int>{b});
        szukaj(QString());
        QCOMPARE(idListy(), (std::vector<int>{a, b}));
    }

    // Esc closes the list and gives the main window back, the focus on
    // the control that opened it.
    void escClosesAndTheMainMenuComesBack()
    {
        nowaFirma("Alfa");
        const QList<QAction *> glowne = m_t.okno->akcjeGlowne();
        QVERIFY(otworzListe());
        QCOMPARE(m_t.dm->stos_poziom, int8_t(0));
        QVERIFY(!glowne[0]->isEnabled());
        QVERIFY(!m_t.okno->Panel_prawy->isVisible());
        klawisz(Qt::Key_Escape);
        QTRY_VERIFY(zamknieta());
        QVERIFY(glowne[0]->isEnabled());
        QVERIFY(m_t.okno->Panel_prawy->isVisible());
        QVERIFY(m_t.okno->Panel_firma->isEnabled());
        QTRY_VERIFY(m_t.okno->Panel_firma->hasFocus());
    }
};

VIMO_QTEST(TFormFrmTest)
#include "tform_frm_qtest.moc"
