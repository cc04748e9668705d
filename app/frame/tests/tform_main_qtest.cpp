#include "vimo_qtest.h"
#include "tdm.h"
#include "tform_main.h"
#include "tform_biuro.h"

#include <kolory.h>
#include <tform_conowego.h>
#include <tform_kalkulator.h>

#include "modalne.h"
#include "okna_testowe.h"

#include <QAction>
#include <QImage>
#include <QCheckBox>
#include <QLineEdit>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using vimo::dialogi::TForm_Kalkulator;
using vimo::dialogi::TForm_conowego;
using vimo::dialogi::qkolor;
using vimo::rama::TForm_biuro;
using vimo::rama::TMain_form;
using vimo::rama::informacja_o_systemie;
using vimo::rama::plik_pomocy_zdalnej;

using namespace vimo;

class TMainFormTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Tdm> m_dm;
    std::unique_ptr<TMain_form> m_okno;

    void poStarcie()
    {
        m_okno->Panel_prawy->setVisible(true);
        m_okno->setEnabled(true);
    }
    QWidget *ekran(const QString &nazwa, bool zPrzyciskiem)
    {
        auto *w = new QWidget;
        w->setWindowTitle(nazwa);
        if (zPrzyciskiem) {
            auto *b = new QPushButton(QStringLiteral("Zakończ [Esc]"), w);
            b->setProperty("przyciskZamkniecia", true);
        }
        return w;
    }
    void zamknijEkran(QWidget *w)
    {
        w->setProperty("zamykanieWolne", true);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init()
    {
        // Qt runs no cleanup() after a failed init(): what that one left goes
        // first, so that the new data module is the program's dm.
        m_okno.reset();
        m_dm.reset();
        qputenv("VIMO_HOME", m_dir.path().toUtf8());
        m_dm = std::make_unique<Tdm>();
        TMain_form::Opcje o;
        o.logowanieDoBazy = false;
        o.timerStartowy = false;
        m_okno = std::make_unique<TMain_form>(o);
        m_okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_okno.get()));
    }
    void cleanup()
    {
        m_okno.reset();
        m_dm.reset();
    }

    void closeBoxAndAltXBeforeAndAfterStartUp()
    {
        m_okno->setEnabled(true);
        QTest::keyClick(m_okno.get(), Qt::Key_X, Qt::AltModifier);
        QVERIFY(m_okno->isVisible());
        m_okno->close();
        QVERIFY(m_okno->isVisible());
        // After the start the close box ends the program as Alt+X does.
        poStarcie();
        m_okno->close();
        QVERIFY(m_okno->isVisible());
        QTRY_VERIFY(!m_okno->isVisible());
        QCOMPARE(m_okno->Panel_czekaj->text(), QStringLiteral("Zamykanie programu..."));
        // The end asked the application to quit; a short run of its loop
        // takes that back for the next tests.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }

    // The wait panel speaks while the window is still off (the start waits
    // for a killed session's mark): its text is drawn in a colour that can
    // be read on the status bar, not in a switched-off control's grey.
    void waitPanelIsReadableWhileTheWindowIsOff()
    {
        m_okno->setEnabled(false);
        const QString tekst = QStringLiteral("Poprzednia sesja programu zakończyła się nieprawidłowo – czekam …");
        m_dm->czekaj(true, tekst);
        QVERIFY(m_okno->Panel_czekaj->isVisible());
        QCOMPARE(m_okno->Panel_czekaj->text(), tekst);
        QVERIFY(!m_okno->Panel_czekaj->isEnabled());
        // The whole text has room in the window as the program shows it
        // (maximised), once the status bar is laid out again.
        m_okno->resize(1280, 800);
        QTRY_VERIFY2(m_okno->Panel_czekaj->width() >= m_okno->Panel_czekaj->fontMetrics().horizontalAdvance(tekst),
                     qPrintable(QString::number(m_okno->Panel_czekaj->width())));
        const QImage obraz = m_okno->Panel_czekaj->grab().toImage();
        auto jasnosc = [](QRgb c) {
            auto kanal = [](int v) {
                const double x = v / 255.0;
                return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
            };
            return 0.2126 * kanal(qRed(c)) + 0.7152 * kanal(qGreen(c)) + 0.0722 * kanal(qBlue(c));
        };
        const double tlo = jasnosc(obraz.pixel(0, 0));
        double najciemniejszy = tlo;
        for (int y = 0; y < obraz.height(); ++y)
            for (int x = 0; x < obraz.width(); ++x)
                najciemniejszy = std::min(najciemniejszy, jasnosc(obraz.pixel(x, y)));
        // The contrast a text must have to be read (4.5 : 1).
        const double kontrast = (tlo + 0.05) / (najciemniejszy + 0.05);
        QVERIFY2(kontrast >= 4.5, qPrintable(QStringLiteral("contrast %1 : 1").arg(kontrast)));
        m_dm->czekaj(false);
        m_okno->setEnabled(true);
    }

    void monthSwitches()
    {
        poStarcie();
        auto ustaw = [&](int rok, int mc) {
            m_okno->e_rokb->setValue(rok);
            m_okno->e_mb->setValue(mc);
        };
        ustaw(2100, 12);
        m_okno->Button_mcp->click();
        QCOMPARE(m_okno->e_rokb->value(), 2100);
        QCOMPARE(m_okno->e_mb->value(), 12);
        ustaw(2023, 12);
        m_okno->Button_mcp->click();
        QCOMPARE(m_okno->e_rokb->value(), 2024);
        QCOMPARE(m_okno->e_mb->value(), 1);
        QCOMPARE(okres.rok, 2024);
        QCOMPARE(okres.mc, 1);
    }

    // Whatever changes the work period, the hook hears the new one: the
    // month and year buttons, a month typed; a refused step says nothing.
    void periodHookHearsEveryChange()
    {
        poStarcie();
        m_okno->e_rokb->setValue(2021);
        m_okno->e_mb->setValue(12);
        m_okno->JvValidateEdit_Change();
        std::vector<std::pair<int, int>> slyszane;
        m_okno->ustawPoZmianieOkresu([&](rokres o) { slyszane.emplace_back(o.rok, o.mc); });
        m_okno->Button_mcp->click();
        m_okno->Button_rokmClick();
        m_okno->e_mb->setValue(5);
        m_okno->Button_rokpClick();
        m_okno->e_rokb->setValue(2100);
        m_okno->e_mb->setValue(12);
        m_okno->JvValidateEdit_Change();
        const std::size_t przed = slyszane.size();
        m_okno->Button_mcp->click(); // past the last month: refused
        QCOMPARE(slyszane.size(), przed);
        using Okresy = std::vector<std::pair<int, int>>;
        const Okresy poczatek{{2021, 12}, {2022, 1}, {2021, 1}};
        QVERIFY(slyszane.size() >= 5);
        QVERIFY(Okresy(slyszane.begin(), slyszane.begin() + 3) == poczatek);
        QVERIFY(std::find(slyszane.begin(), slyszane.end(), std::make_pair(2021, 5)) != slyszane.end());
        QVERIFY(std::find(slyszane.begin(), slyszane.end(), std::make_pair(2022, 5)) != slyszane.end());
        QVERIFY(slyszane.back() == std::make_pair(2100, 12));
        QVERIFY(slyszane.back() == std::make_pair(okres.rok, okres.mc));
        m_okno->ustawPoZmianieOkresu({});
    }

    void periodColours()
    {
        data_robocza = TDate::fromYmd(2024, 3, 10);
        const QColor zolty = qkolor(clYellow);
        auto ustaw = [&](int rok, int mc) {
            m_okno->e_rokb->setValue(rok);
            m_okno->e_mb->setValue(mc);
            m_okno->JvValidateEdit_Change();
        };
        auto mcZolty = [&] { return m_okno->e_mb->palette().color(QPalette::Base) == zolty; };
        auto rok = [&] {
            return m_okno->Panel_rokb->autoFillBackground() ? m_okno->Panel_rokb->palette().color(QPalette::Window)
                                                            : QColor();
        };
        ustaw(2024, 2);
        QVERIFY(!mcZolty());
        QCOMPARE(rok(), QColor());
        ustaw(2024, 1);
        QVERIFY(mcZolty());
        ustaw(2023, 6);
        QCOMPARE(rok(), zolty);
        ustaw(2022, 6);
        QCOMPARE(rok(), qkolor(clFuchsia));
        data_robocza = TDate::fromQDate(QDate::currentDate());
    }

    void dockingSwitchesTheMenu()
    {
        poStarcie();
        const QList<QAction *> glowne = m_okno->akcjeGlowne();
        QCOMPARE(glowne.size(), 8);
        QCOMPARE(glowne[3]->text(), QStringLiteral("&Ustawienia"));
        QList<QWidget *> ekrany;
        for (int i = 0; i < 6; ++i) {
            QWidget *w = ekran(QStringLiteral("Ekran %1").arg(i), i != 0);
            ekrany << w;
            m_dm->pokaz_forme_na_main_panelu(w, m_okno->Panel_login);
            for (int g = 0; g < glowne.size(); ++g)
                QCOMPARE(glowne[g]->isEnabled(), g >= 3 && g <= 5);
            QVERIFY(!m_okno->Panel_prawy->isVisible());
            // the work period can still be changed under the screen
            QVERIFY(m_okno->e_rokb->isEnabled() && m_okno->e_mb->isEnabled());
        }
        QCOMPARE(m_dm->stos_poziom, int8_t(4));

        // The first screen has no designated close button: the system close is refused.
        QPointer<QWidget> pierwszy = ekrany[0];
        pierwszy->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(pierwszy);
        QCOMPARE(m_dm->stos_poziom, int8_t(4));

        for (int i = 5; i >= 1; --i)
            zamknijEkran(ekrany[i]);
        QVERIFY2(glowne[0]->isEnabled(), "five closings give the menu back with one screen still docked");
        QVERIFY(m_okno->Panel_prawy->isVisible());
        zamknijEkran(ekrany[0]);
        QCOMPARE(m_dm->stos_poziom, int8_t(-1));
    }

    // The window can go with screens still docked (the program ending over
    // them): they go while the window is whole, each closing counted off.
    void windowGoesWithScreensDocked()
    {
        poStarcie();
        QList<QPointer<QWidget>> ekrany;
        for (int i = 0; i < 3; ++i) {
            QWidget *w = ekran(QStringLiteral("Ekran %1").arg(i), true);
            ekrany << w;
            m_dm->pokaz_forme_na_main_panelu(w, m_okno->Panel_login);
        }
        QCOMPARE(m_dm->stos_poziom, int8_t(2));
        m_okno.reset();
        for (const auto &e : ekrany)
            QVERIFY(!e);
        QCOMPARE(m_dm->stos_poziom, int8_t(-1));
    }

    // The program wires the book before the login enables the window; a firm
    // opened at the start (no screen docked and closed since) gets the book
    // by its button and by F5 all the same.
    void theBookWiredBeforeTheLoginOpensOnceTheWindowIsOn()
    {
        int otwarte = 0;
        m_okno->ustawKsiege([&](QWidget *) { ++otwarte; });
        poStarcie();
        QVERIFY(m_okno->Button_QX->isEnabled());
        m_okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_okno.get()));
        QTest::keyClick(m_okno.get(), Qt::Key_F5);
        QCOMPARE(otwarte, 1);
        // A docked screen takes it away until it closes.
        QWidget *w = ekran(QStringLiteral("Ekran"), true);
        m_dm->pokaz_forme_na_main_panelu(w, m_okno->Panel_login);
        QVERIFY(!m_okno->Button_QX->isEnabled());
        zamknijEkran(w);
        QVERIFY(m_okno->Button_QX->isEnabled());
    }

    // The docked screen's title strip follows the screen's width, so a
    // bold title set before the panel laid the screen out keeps its last letter.
    void dockedTitleSpansTheScreen()
    {
        poStarcie();
        QWidget *w = ekran(QStringLiteral("QX - SPRZEDAŻ"), true);
        m_dm->pokaz_forme_na_main_panelu(w, m_okno->Panel_login);
        auto *pasek = w->findChild<QLabel *>(QStringLiteral("Panel_tytul"));
        QVERIFY(pasek);
        QTRY_COMPARE(pasek->width(), w->width());
        QVERIFY(w->width() > 200);
        QFont pogrubiona = pasek->font();
        pogrubiona.setBold(true);
        QVERIFY(pasek->width() >= QFontMetrics(pogrubiona).horizontalAdvance(pasek->text()));
        m_okno->resize(m_okno->width() + 120, m_okno->height());
        QTRY_COMPARE(pasek->width(), w->width());
        zamknijEkran(w);
    }

    // A screen whose layout starts at its top edge keeps its first line
    // below the title strip; one that already leaves room keeps its margin.
    void dockedTitleHidesNoLineOfTheScreen()
    {
        poStarcie();
        for (const int gora : {0, 9, 26}) {
            QWidget *w = ekran(QStringLiteral("VAT-7"), true);
            auto *l = new QVBoxLayout(w);
            l->setContentsMargins(9, gora, 9, 9);
            auto *naglowek = new QLabel(QStringLiteral("VAT-7 za Listopad 2026r."), w);
            l->addWidget(naglowek);
            l->addStretch();
            m_dm->pokaz_forme_na_main_panelu(w, m_okno->Panel_login);
            auto *pasek = w->findChild<QLabel *>(QStringLiteral("Panel_tytul"));
            QVERIFY(pasek);
            QTRY_VERIFY(naglowek->isVisible());
            QVERIFY2(naglowek->geometry().top() >= pasek->geometry().bottom(), qPrintable(QString::number(gora)));
            QCOMPARE(l->contentsMargins().top(), qMax(gora, pasek->height() + 2));
            zamknijEkran(w);
        }
    }

    // F10 opens the menu bar as on Windows: on the bare window at its first
    // item, over a docked screen at the first item left enabled; a screen
    // that takes F10 for itself keeps it.
    void f10OpensTheMenuBarUnlessTheScreenTakesIt()
    {
        poStarcie();
        m_okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_okno.get()));
        const QList<QAction *> glowne = m_okno->akcjeGlowne();
        auto zamknijMenu = [] {
            while (QWidget *p = QApplication::activePopupWidget())
                p->close();
        };
        m_okno->Button_QX->setFocus();
        QTest::keyClick(m_okno->Button_QX, Qt::Key_F10);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QCOMPARE(m_okno->menuBar()->activeAction(), glowne[0]);
        zamknijMenu();

        QWidget *w = ekran(QStringLiteral("Ekran"), true);
        auto *pole = new QLineEdit(w);
        m_dm->pokaz_forme_na_main_panelu(w, m_okno->Panel_login);
        pole->setFocus();
        QTest::keyClick(pole, Qt::Key_F10);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        QCOMPARE(m_okno->menuBar()->activeAction(), glowne[3]);
        zamknijMenu();
        zamknijEkran(w);

        struct BierzeF10 : QWidget
        {
            int razy = 0;
            void keyPressEvent(QKeyEvent *e) override
            {
                if (e->key() == Qt::Key_F10)
                    ++razy;
                else
                    QWidget::keyPressEvent(e);
            }
        };
        auto *wlasny = new BierzeF10;
        auto *b = new QPushButton(QStringLiteral("Zakończ [Esc]"), wlasny);
        b->setProperty("przyciskZamkniecia", true);
        m_dm->pokaz_forme_na_main_panelu(wlasny, m_okno->Panel_login);
        wlasny->setFocusPolicy(Qt::StrongFocus);
        wlasny->setFocus();
        QTest::keyClick(wlasny, Qt::Key_F10);
        QCOMPARE(wlasny->razy, 1);
        QVERIFY(!QApplication::activePopupWidget());
        zamknijEkran(wlasny);
    }

    // A dialog of the menu left enabled over a docked screen gives the focus
    // back to the screen's control, so that its keys (Esc) work at once.
    void menuDialogOverADockedScreenGivesItsFocusBack()
    {
        poStarcie();
        m_okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_okno.get()));
        QWidget *w = ekran(QStringLiteral("Ekran"), true);
        auto *pole = new QLineEdit(w);
        m_dm->pokaz_forme_na_main_panelu(w, m_okno->Panel_login);
        pole->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), pole);
        QMenu *pomoc = m_okno->akcjeGlowne()[5]->menu();
        QVERIFY(pomoc);
        QAction *coNowego = nullptr;
        for (QAction *a : pomoc->actions())
            if (a->property("handler").toString() == QStringLiteral("Conowego1Click"))
                coNowego = a;
        QVERIFY(coNowego && coNowego->isEnabled());
        bool pokazany = false;
        naModalnym<TForm_conowego>([&](TForm_conowego *f) {
            pokazany = true;
            f->Button_zamknijClick();
        });
        QTest::keyClick(pole, Qt::Key_F10);
        m_okno->menuBar()->setActiveAction(m_okno->akcjeGlowne()[5]);
        QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(pomoc));
        pomoc->setActiveAction(coNowego);
        QTest::keyClick(pomoc, Qt::Key_Return);
        QVERIFY(pokazany);
        QTRY_COMPARE(QApplication::focusWidget(), pole);
        zamknijEkran(w);
    }

    // A screen opened from the menu names no control to return to: once it
    // is gone the focus is back where it was, or on the book's button, and
    // never in the year box (a digit typed there changes the work year).
    void aScreenOpenedFromTheMenuGivesTheFocusBackWhereItWas()
    {
        poStarcie();
        m_okno->ustawKsiege([](QWidget *) {});
        m_okno->Button_PIT5->setProperty("dostepny", true);
        m_okno->Button_PIT5->setEnabled(true);
        m_okno->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_okno.get()));
        struct Przypadek
        {
            const char *opis;
            QWidget *przed;
            QWidget *po;
        };
        const Przypadek przypadki[] = {
            {"a button of the right column", m_okno->Button_PIT5, m_okno->Button_PIT5},
            {"the month box", m_okno->e_mb, m_okno->e_mb},
            {"nothing in the window", nullptr, m_okno->Button_QX},
        };
        for (const Przypadek &p : przypadki) {
            if (p.przed) {
                p.przed->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), p.przed);
            } else if (QWidget *f = QApplication::focusWidget()) {
                f->clearFocus();
            }
            QWidget *w = ekran(QStringLiteral("Ekran"), true);
            m_dm->pokaz_forme_na_main_panelu(w, nullptr);
            auto *pole = new QLineEdit(w);
            pole->show();
            pole->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), pole);
            zamknijEkran(w);
            QTRY_VERIFY2(QApplication::focusWidget() == p.po, p.opis);
            QVERIFY2(QApplication::focusWidget() != m_okno->e_rokb, p.opis);
        }
    }

    void secondF2WhileCalculatorOpen()
    {
        poStarcie();
        int otwarte = -1;
        naModalnym<TForm_Kalkulator>([&](TForm_Kalkulator *k) {
            QTest::keyClick(k, Qt::Key_F2);
            otwarte = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                otwarte += qobject_cast<TForm_Kalkulator *>(w) && w->isVisible() ? 1 : 0;
            k->zamknij(0);
        });
        QTest::keyClick(m_okno.get(), Qt::Key_F2);
        QTRY_VERIFY(otwarte != -1);
        QCOMPARE(otwarte, 1);
    }

    // "Info system": the technical facts in the text viewer.
    void systemInformation()
    {
        poStarcie();
        dane_bazy.baza = QStringLiteral("/dane/main.fdb");
        dane_bazy.bazafirmy = QStringLiteral("/dane/FIRMA_3.FDB");
        konf.nazwa_stacji = QStringLiteral("Komputer_VIMO-VZ_nr_007");
        nr_stacji = 7;
        const QStringList linie = informacja_o_systemie();
        QCOMPARE(linie.size(), 7);
        QCOMPARE(linie.at(2), QStringLiteral("Lokalizacja głównej bazy danych: /dane/main.fdb"));
        QCOMPARE(linie.at(3), QStringLiteral("Lokalizacja bazy danych firmy: /dane/FIRMA_3.FDB"));
        QCOMPARE(linie.at(4), QStringLiteral("Nazwa stacji roboczej: Komputer_VIMO-VZ_nr_007 (nr 7)"));
        QVERIFY(linie.at(0).startsWith(QStringLiteral("Plik uruchomieniowy: /")));
        QVERIFY(QRegularExpression(QStringLiteral("^Wersja systemu: (\\d+\\.\\d+|\\?\\.\\?\\?)$")).match(linie.at(5)).hasMatch());
        QVERIFY(linie.at(6).startsWith(QStringLiteral("Adres IP: ")));
        QString tytul, tekst;
        naModalnym<TForm_conowego>([&](TForm_conowego *f) {
            tytul = f->windowTitle() + u'|' + f->Label_tytul->text();
            tekst = f->linie().join(u'\n');
            f->Button_zamknij->click();
        });
        m_okno->akcja(QStringLiteral("Infosystem1Click"))->trigger();
        QCOMPARE(tytul, QStringLiteral("Info System|Informacja o systemie"));
        QVERIFY2(tekst.startsWith(linie.join(u'\n')), qPrintable(tekst));
        dane_bazy = rdanebazy();
    }

    // "Biuro": the edition and the office's name and NIP, kept and written;
    // the version panel follows the edition.
    void officeData()
    {
        poStarcie();
        wariant_programu = 1;
        dane_biura = rdane_biura();
        // Without a main database the settings cannot be written: said, and
        // the form stays with what was typed (the choice held for the run).
        bool zostal = false;
        naModalnym<TForm_biuro>([&](TForm_biuro *f) {
            QVERIFY(!f->CB_biuro->isChecked());
            f->CB_biuro->setChecked(true);
            f->Edit_nazwa->setText(QStringLiteral("  Biuro Rachunkowe Łza  "));
            f->Edit_nip->setText(QStringLiteral(" 1234563218 "));
            f->Button_OK->click();
            zostal = f->isVisible();
            if (zostal)
                f->zamknij(QDialog::Rejected);
        });
        testing::OknaTestowe okna;
        m_dm->ustawOkna(&okna);
        m_okno->akcja(QStringLiteral("Biuro1Click"))->trigger();
        QVERIFY(zostal);
        QCOMPARE(wariant_programu, 2);
        QCOMPARE(dane_biura.nazwa, QStringLiteral("Biuro Rachunkowe Łza"));
        QCOMPARE(dane_biura.nip, QStringLiteral("1234563218"));
        QVERIFY(m_okno->Panel_wersja->text().endsWith(QStringLiteral(" [BR]")));
        QVERIFY(!okna.komunikaty.isEmpty());
        QCOMPARE(okna.komunikaty.last(), QStringLiteral("BŁĄD/Zapis danych biura zakończony porażką/"));

        zostal = false;
        naModalnym<TForm_biuro>([&](TForm_biuro *f) {
            QVERIFY(f->CB_biuro->isChecked());
            QCOMPARE(f->Edit_nazwa->text(), QStringLiteral("Biuro Rachunkowe Łza"));
            f->CB_biuro->setChecked(false);
            f->Button_OK->click();
            zostal = f->isVisible();
            if (zostal)
                f->zamknij(QDialog::Rejected);
        });
        m_okno->akcja(QStringLiteral("Biuro1Click"))->trigger();
        QVERIFY(zostal);
        QCOMPARE(wariant_programu, 1);
        QVERIFY(!m_okno->Panel_wersja->text().contains(QStringLiteral("[BR]")));

        // Esc: nothing changed closes without a question; a typed name asks
        // "Zapisać zmiany?", "Anuluj" stays with it, "Nie" keeps the office
        // as it was, "Tak" takes it as OK does (the write failing here, the
        // form stays).
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        okna.pytania.clear();
        bool zamkniete = false;
        naModalnym<TForm_biuro>([&](TForm_biuro *f) {
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
            zamkniete = !f->isVisible();
        });
        m_okno->akcja(QStringLiteral("Biuro1Click"))->trigger();
        QVERIFY(zamkniete);
        QCOMPARE(okna.pytania, QStringList());
        for (const int odpowiedz : {2, 1}) {
            QStringList poAnuluj;
            naModalnym<TForm_biuro>([&](TForm_biuro *f) {
                f->Edit_nazwa->selectAll();
                QTest::keyClicks(f->Edit_nazwa, QStringLiteral("Biuro Nowe"));
                okna.odpowiedzi = {3};
                QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
                poAnuluj << (f->isVisible() ? QStringLiteral("otwarte") : QStringLiteral("zamknięte"))
                         << f->Edit_nazwa->text();
                okna.odpowiedzi = {odpowiedz};
                QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
                zamkniete = !f->isVisible();
                if (!zamkniete)
                    f->zamknij(QDialog::Rejected);
            });
            okna.pytania.clear();
            m_okno->akcja(QStringLiteral("Biuro1Click"))->trigger();
            QCOMPARE(okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
            QCOMPARE(poAnuluj, (QStringList{QStringLiteral("otwarte"), QStringLiteral("Biuro Nowe")}));
            QCOMPARE(zamkniete, odpowiedz == 2);
            QCOMPARE(dane_biura.nazwa,
                     odpowiedz == 1 ? QStringLiteral("Biuro Nowe") : QStringLiteral("Biuro Rachunkowe Łza"));
        }
        m_dm->ustawOkna(nullptr);
        dane_biura = rdane_biura();
    }

    // The remote-help tool is a Windows program; without it the item says so.
    void remoteHelpWithoutTheTool()
    {
        poStarcie();
        testing::OknaTestowe okna;
        m_dm->ustawOkna(&okna);
        m_okno->akcja(QStringLiteral("Pomoczdalna1Click"))->trigger();
        QCOMPARE(okna.komunikaty, QStringList{QStringLiteral("KOMUNIKAT/Brak modułu pomocy zdalnej (plik: ")
                                              + plik_pomocy_zdalnej() + QStringLiteral(")/")});
        QVERIFY(plik_pomocy_zdalnej().endsWith(QStringLiteral("/UTILS/TeamViewer_vimo.exe")));
        QVERIFY(okna.pytania.isEmpty());
        m_dm->ustawOkna(nullptr);
    }
};

VIMO_QTEST(TMainFormTest)
#include "tform_main_qtest.moc"
