#include "vimo_qtest.h"
#include "okno_glowne_testowe.h"
#include "notatki.h"
#include "globalne_testowe.h"
#include "logowanie_bazy.h"
#include "obsluga_bazy.h"
#include "start_programu.h"
#include "struktura_upgrade.h"
#include "tdm.h"
#include "tform_main.h"
#include "tform_operatorzy.h"

#include <kolory.h>
#include <tform_conowego.h>
#include <tform_data.h>
#include <tform_kolory.h>
#include <tform_okna.h>
#include <vdialog.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include "modalne.h"
#include "czytnik_komunikatow.h"
#include "tekst_widoczny.h"
#include "zrzuty_testowe.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateEdit>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTimer>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>

#include <deque>
#include <memory>
#include <vector>

using vimo::dialogi::TForm_data;
using vimo::dialogi::TForm_kolory;
using vimo::dialogi::qkolor;

using namespace vimo;

namespace {

// The main window while the restore tool writes its file `cel` (the
// restore's unfinished name; the result box comes after it): how often the
// window's loop ran and the window repainted, whether it was enabled before
// the restore had returned, and the busy panel's text with what of it was
// out of view.
class OknoWTrakcie : public QObject
{
public:
    OknoWTrakcie(rama::TMain_form *okno, const QString &cel)
        : m_okno(okno)
    {
        m_okno->installEventFilter(this);
        m_zegar.setInterval(5);
        connect(&m_zegar, &QTimer::timeout, this, [this, cel] {
            m_wTrakcie = QFile::exists(cel) && !QApplication::activeModalWidget() && !m_okno->isEnabled();
            if (!m_wTrakcie) {
                m_wlaczona = m_wlaczona || QFile::exists(cel);
                return;
            }
            ++tykniecia;
            wlaczonaWTrakcie = wlaczonaWTrakcie || m_wlaczona;
            czekanie = m_okno->Panel_czekaj->isVisible() ? m_okno->Panel_czekaj->text() : QString();
            if (!czekanie.isEmpty())
                czekanieNiewidoczny = testing::tekstNiewidoczny(m_okno->Panel_czekaj);
            m_okno->update();
        });
        m_zegar.start();
    }
    ~OknoWTrakcie() override { m_okno->removeEventFilter(this); }

    // What the bookkeeper would have missed, empty when the window lived.
    QString blad() const
    {
        if (tykniecia == 0)
            return QStringLiteral("the window's loop stood still while the restore tool ran");
        if (malowania == 0)
            return QStringLiteral("the window was not repainted while the restore tool ran");
        if (wlaczonaWTrakcie)
            return QStringLiteral("the window was enabled while the restore tool ran");
        if (czekanie != QStringLiteral("Proszę czekać"))
            return QStringLiteral("the busy panel said \"%1\"").arg(czekanie);
        if (!czekanieNiewidoczny.isEmpty())
            return QStringLiteral("the busy panel was cut: ") + czekanieNiewidoczny;
        return {};
    }

    int tykniecia = 0;
    int malowania = 0;
    bool wlaczonaWTrakcie = false;
    QString czekanie;
    QString czekanieNiewidoczny;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        malowania += m_wTrakcie && e->type() == QEvent::Paint;
        return false;
    }

private:
    rama::TMain_form *m_okno;
    QTimer m_zegar;
    bool m_wTrakcie = false;
    bool m_wlaczona = false;
};

} // namespace

// The main window as the data module's view of the open firm, with a real
// main database and a real firm database for each test.
class TMainFormFirmaTest : public QObject
{
    Q_OBJECT

private:
    vimo::testing::OknoGlowneTestowe m_t;

    int nowaFirma(const char *nazwa) { return m_t.nowaFirma(QString::fromUtf8(nazwa)); }

    // The service menu's restore of `plik`, typed into the file dialog's name
    // box as the bookkeeper does, the questions answered from `odpowiedzi`.
    void odtworzZMenu(const QString &plik, std::deque<int> odpowiedzi = {1})
    {
        m_t.okna.komunikaty.clear();
        m_t.okna.pytania.clear();
        m_t.okna.odpowiedzi = std::move(odpowiedzi);
        naModalnym<QFileDialog>([plik](QFileDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(plik);
            QMetaObject::invokeMethod(d, "accept");
        });
        m_t.okno->Odtworzeniebazyzkopii1Click();
    }
    static QString pytanieOdtworzenia(const QString &plik)
    {
        return QStringLiteral("Wykonać odtworzenie bazy z kopii zapasowej \"") + plik + QStringLiteral("\"?");
    }
    static QString poOdtworzeniu(const QString &cel, const QString &kopiaZawiera, const QString &zastap)
    {
        return QStringLiteral("Informacja/Zakończono, sprawdź plik: /") + cel + u'\n' + kopiaZawiera
               + QStringLiteral("\nBaza w użyciu nie została zmieniona. Aby pracować na odtworzonej bazie, zamknij program "
                                "na wszystkich stanowiskach i zastąp tym plikiem plik ")
               + zastap + QStringLiteral(".");
    }
    static QByteArray tresc(const QString &plik)
    {
        QFile f(plik);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static bool zapisz(const QString &plik, const QByteArray &t)
    {
        QFile f(plik);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(t) == t.size();
    }
    QString glownaDoLogowania()
    {
        // The login the next start would use: the restore reads it.
        const QString glowna = QString::fromStdString(m_t.baza->path());
        const QString blad = PlikLogowania().zapisz(glowna, QStringLiteral("SYSDBA"), PlikLogowania::NoweHaslo{});
        return blad.isEmpty() ? glowna : QString();
    }

private slots:
    void init()
    {
        QVERIFY(m_t.przygotuj());
        QVERIFY(m_t.pokaz());
    }

    void cleanup() { m_t.sprzataj(); }

    // After a test whose init() failed (Qt runs no cleanup() then) the next
    // init() finds that test's window, data module and open firm: it starts
    // from nothing all the same, its data module the program's, and the
    // window shows the firm that module opens.
    void theNextInitAfterAFailedOneStartsFromNothing()
    {
        const int id = nowaFirma("Piekarnia Łódź");
        QVERIFY(id > 0);
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        // the failed init's test ends here, without its cleanup
        QVERIFY(m_t.przygotuj());
        QVERIFY(m_t.pokaz());
        QCOMPARE(&Tdm::instance(), m_t.dm.get());
        const int nowa = nowaFirma("Kwiaciarnia Kraków");
        QVERIFY(nowa > 0);
        m_t.dm->firma.id = nowa;
        const refekt r = m_t.dm->podlacz_baze_firmy(nullptr);
        QVERIFY2(r.ok, qPrintable(r.text));
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Kwiaciarnia Kraków").arg(nowa));
    }

    // Opening a firm shows it in the firm panel and its note in the right
    // column; closing it gives "<Firma>" on olive back and hides the note.
    void firmPanelAndNoteFollowTheOpenFirm()
    {
        const int id = nowaFirma("Piekarnia Łódź");
        QVERIFY(id > 0);
        QVERIFY(Notatki(PlikLogowania().sciezka()).zapisz(id, QStringLiteral("pierwsza\ndruga")).isEmpty());
        m_t.dm->firma.id = id;
        const refekt r = m_t.dm->podlacz_baze_firmy(nullptr);
        QVERIFY2(r.ok, qPrintable(r.text));
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] Piekarnia Łódź").arg(id));
        QCOMPARE(m_t.okno->Panel_firma->toolTip(), QStringLiteral("[%1] Piekarnia Łódź\nWybierz (zmień) firmę").arg(id));
        QVERIFY(m_t.okno->Panel_firma->font().bold());
        QVERIFY(m_t.okno->Panel_notes->isVisible());
        QVERIFY(m_t.okno->Memo_notes->isVisible());
        QCOMPARE(m_t.okno->Memo_notes->toPlainText(), QStringLiteral("pierwsza\ndruga"));
        QVERIFY2(m_t.okno->Panel_notes->isFlat(), "a note with text has no bevel");

        // A firm that cannot be opened leaves none open.
        m_t.dm->firma.id = 999;
        QVERIFY(!m_t.dm->podlacz_baze_firmy(nullptr).ok);
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("<Firma>"));
        QCOMPARE(m_t.okno->Panel_firma->toolTip(), QStringLiteral("Wybierz (ustaw) firmę"));
        QVERIFY(!m_t.okno->Panel_firma->font().bold());
        QCOMPARE(m_t.okno->Panel_firma->palette().color(QPalette::Button), qkolor(0x808000));
        QVERIFY(!m_t.okno->Panel_notes->isVisible());
        QVERIFY(!m_t.okno->Memo_notes->isVisible());
    }

    // The work year and month are read whole at every width the window
    // takes, from the program's smallest to the size it opens at under a
    // plain X server, beside a firm of a long name and with every panel of
    // the status bar shown: the names give way, cut with "…", and the
    // firm's hint brings its name whole.
    void thePeriodStaysWholeBesideALongFirmName()
    {
        const QString nazwa = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe „Zielona Łąka” Sp. z o.o.");
        QCOMPARE(nazwa.size(), 60);
        // the firm list keeps 40 characters of a name; the panel shows
        // whatever name the data module hands it
        const int id = nowaFirma("Zielona Łąka");
        QVERIFY(id > 0);
        m_t.dm->firma.id = id;
        const refekt r = m_t.dm->podlacz_baze_firmy(nullptr);
        QVERIFY2(r.ok, qPrintable(r.text));
        m_t.dm->zapisz_firme(nazwa);
        rama::TMain_form &o = *m_t.okno;
        o.e_rokb->setValue(2026);
        o.e_mb->setValue(12);
        const QString pelna = QStringLiteral("[%1] ").arg(id) + nazwa;
        QCOMPARE(o.Panel_firma->text(), pelna);
        struct Rozmiar
        {
            const char *opis;
            int szerokosc;
            bool przyciety;
            // while it prints and waits, the calculator's key and the new
            // version's mark shown, a station and operator of long names
            bool tlok;
        };
        const Rozmiar rozmiary[] = {
            {"the smallest the program allows", o.minimumWidth(), true, false},
            {"the smallest, printing and waiting", o.minimumWidth(), true, true},
            {"as it opens without a window manager", 850, true, false},
            {"wide enough for the whole name", 1600, false, false},
        };
        for (const Rozmiar &z : rozmiary) {
            for (QWidget *w : std::initializer_list<QWidget *>{o.Panel_czekaj, o.Panel_druk, o.SpeedButton_kalkulator,
                                                               o.Image_new_ver})
                w->setVisible(z.tlok);
            o.Panel_login->setText(z.tlok ? QStringLiteral("12. KSIEGOWA2/Małgorzata Brzęczyszczykiewicz-Wiśniewska")
                                          : QStringLiteral("1. ADM/Administrator"));
            o.resize(z.szerokosc, 480);
            QTRY_COMPARE(o.centralWidget()->width(), z.szerokosc);
            // the layouts the new name and width asked for, done
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCOMPARE(o.Panel_status->width(), o.width());
            for (const QWidget *pole : std::initializer_list<const QWidget *>{o.e_rokb, o.e_mb}) {
                const QString blad = vimo::testing::tekstPolaNiewidoczny(pole);
                QVERIFY2(blad.isEmpty(), qPrintable(QString::fromLatin1(z.opis) + QStringLiteral(": ") + blad));
            }
            QCOMPARE(o.e_rokb->text(), QStringLiteral("2026"));
            QCOMPARE(o.e_mb->text(), QStringLiteral("12"));
            // the period's buttons keep their captions too
            for (const QPushButton *b : {o.Button_rokm, o.Button_rokp, o.Button_mcm, o.Button_mcp})
                QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) < b->width(),
                         qPrintable(QString::fromLatin1(z.opis) + b->objectName()));
            QVERIFY2(o.Panel_firma->przyciety() == z.przyciety, z.opis);
            // the hint names the firm whole, cut or not, before what a
            // click on the panel does
            QToolTip::hideText();
            const QPoint srodek = o.Panel_firma->rect().center();
            QHelpEvent pomoc(QEvent::ToolTip, srodek, o.Panel_firma->mapToGlobal(srodek));
            QApplication::sendEvent(o.Panel_firma, &pomoc);
            QTRY_VERIFY2(QToolTip::isVisible(), z.opis);
            QCOMPARE(QToolTip::text(), pelna + QStringLiteral("\nWybierz (zmień) firmę"));
            if (!z.przyciety) {
                QCOMPARE(o.Panel_firma->widocznyTekst(), pelna);
                continue;
            }
            const QString widoczny = o.Panel_firma->widocznyTekst();
            QVERIFY2(widoczny.endsWith(u'…') && pelna.startsWith(widoczny.chopped(1)), qPrintable(widoczny));
            QVERIFY2(o.Panel_firma->fontMetrics().horizontalAdvance(widoczny) <= o.Panel_firma->width(), z.opis);
        }
        vimo::testing::zrzutOkna(m_t.okno.get(), QStringLiteral("okres_obok_dlugiej_nazwy"));

        // Given more room than they need, the period's fields and buttons
        // keep the width of their text: what the status bar has to spare is
        // the firm name's, never a wider year box.
        const QWidgetList okresu{o.Button_rokm, o.e_rokb, o.Button_rokp, o.Button_mcm, o.e_mb, o.Button_mcp};
        std::vector<int> szerokosci;
        for (const QWidget *w : okresu)
            szerokosci.push_back(w->width());
        // the panel's layout places them as the resize comes
        o.Panel_rokb->resize(o.Panel_rokb->width() + 300, o.Panel_rokb->height());
        for (qsizetype i = 0; i < okresu.size(); ++i)
            QVERIFY2(okresu.at(i)->width() == szerokosci[size_t(i)],
                     qPrintable(okresu.at(i)->objectName() + QStringLiteral(": %1 px, was %2 px")
                                                                 .arg(okresu.at(i)->width())
                                                                 .arg(szerokosci[size_t(i)])));
    }

    // A note of several lines typed into the memo is stored on one ini
    // line when the memo loses the focus and comes back with its breaks.
    void multiLineNoteRoundTrip()
    {
        const int id = nowaFirma("Notatnik");
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        m_t.okno->Memo_notes->setPlainText(QStringLiteral("linia 1\nlinia 2\n\nlinia 4"));
        m_t.okno->Memo_notesExit();
        QFile f(PlikLogowania().sciezka());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString tekst = QString::fromUtf8(f.readAll());
        QVERIFY2(tekst.contains(QStringLiteral("F%1=linia 1˙linia 2˙˙linia 4\r\n").arg(id)), qPrintable(tekst));
        m_t.okno->Memo_notes->clear();
        m_t.okno->pokazNotatke();
        QCOMPARE(m_t.okno->Memo_notes->toPlainText(), QStringLiteral("linia 1\nlinia 2\n\nlinia 4"));
    }

    // The firm's tax settings are per year: switching the work year reads
    // the row valid in the new year; a month switch reads nothing.
    void yearSwitchReloadsTheFirmData()
    {
        const int id = nowaFirma("Sklep");
        m_t.okno->e_rokb->setValue(2024);
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        QVERIFY(m_t.dm->firma.zas_og);
        m_t.dm->FBCONNf->execute("INSERT INTO firma (od_r, osf, ryczalt, mp, vat3, id_us, nazwa) "
                               "VALUES (2025, 'N', 'T', 'N', 'T', 1811, 'Sklep od 2025')");
        m_t.okno->e_mb->setValue(okres.mc == 12 ? 11 : okres.mc + 1);
        QVERIFY2(m_t.dm->firma.zas_og, "a month switch keeps the year's data");
        m_t.okno->e_rokb->setValue(2025);
        QCOMPARE(okres.rok, 2025);
        QVERIFY(!m_t.dm->firma.zas_og);
        QVERIFY(!m_t.dm->firma.vat1m);
        QCOMPARE(m_t.dm->firma.nazwa, QStringLiteral("Sklep od 2025"));
        m_t.okno->Button_rokmClick();
        QCOMPARE(okres.rok, 2024);
        QVERIFY(m_t.dm->firma.zas_og);
        QCOMPARE(m_t.dm->firma.nazwa, QStringLiteral("Sklep"));
    }

    // The period the operator leaves is the one the next login and the next
    // start open (read as they read it), whatever month the work date has.
    void theNextLoginOpensThePeriodLeft()
    {
        QCOMPARE(login_operatora, QStringLiteral("ADM"));
        m_t.okno->e_rokb->setValue(2024);
        m_t.okno->e_mb->setValue(3);
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("konfiguracja"), QStringLiteral("my_okres_ADM"), QString()),
                 QStringLiteral("20243"));
        m_t.okno->Button_mcpClick();
        m_t.okno->Button_rokpClick();
        data_robocza = TDate::fromYmd(2026, 12, 16);
        const rokres o = StartProgramu(*m_t.dm).okresOperatora();
        QCOMPARE(o.rok, 2025);
        QCOMPARE(o.mc, 4);
        // Another operator keeps a period of their own.
        login_operatora = QStringLiteral("JAN");
        QCOMPARE(StartProgramu(*m_t.dm).okresOperatora().mc, 12);
        m_t.okno->Button_mcmClick();
        login_operatora = QStringLiteral("ADM");
        QCOMPARE(StartProgramu(*m_t.dm).okresOperatora().mc, 4);
        // Before anyone signed in nothing is stored.
        login_operatora.clear();
        m_t.okno->Button_mcmClick();
        login_operatora = QStringLiteral("ADM");
        QCOMPARE(StartProgramu(*m_t.dm).okresOperatora().mc, 4);
    }

    // The work-date panel uses the common work-date dialog.
    void workDateThroughTheCommonDialog()
    {
        const QDate inna = QDate::currentDate().addDays(-40);
        naModalnym<TForm_data>([&](TForm_data *f) {
            f->DateEdit_data->setDate(inna);
            f->Button_zmien_date->click();
        });
        m_t.okno->Panel_dzis->click();
        QCOMPARE(data_robocza.toQDate(), inna);
        QCOMPARE(m_t.okno->Panel_dzis->text(), inna.toString(QStringLiteral("dd.MM.yyyy")));
        QVERIFY(m_t.okno->Panel_dzis->font().bold());
        QCOMPARE(m_t.okno->Panel_dzis->palette().color(QPalette::Button), qkolor(clYellow));

        naModalnym<TForm_data>([](TForm_data *f) { f->Button_anulujClick(); });
        m_t.okno->Panel_dzis->click();
        QCOMPARE(data_robocza.toQDate(), inna);

        naModalnym<TForm_data>([](TForm_data *f) { f->Button_systemowaClick(); });
        m_t.okno->Panel_dzis->click();
        QCOMPARE(data_robocza.toQDate(), QDate::currentDate());
        QVERIFY(!m_t.okno->Panel_dzis->font().bold());
    }

    // The service commands on the open firm: the housekeeping leaves the
    // firm working, the copy makes both files of the day; without a firm
    // each says so; a name with "&" is shown as written.
    void serviceCommandsOfTheOpenFirm()
    {
        m_t.okno->Przenumerujrejestry1Click();
        m_t.okno->Porzdkowaniebazy1Click();
        m_t.okno->Kopiabazy1Click();
        QCOMPARE(m_t.okna.komunikaty.count(QStringLiteral("UWAGA/Brak aktywnej firmy/Użyj przycisku <Firma>")), 3);
        m_t.okna.komunikaty.clear();

        const int id = nowaFirma("O'Brien & Syn");
        QVERIFY(id > 0);
        m_t.dm->firma.id = id;
        const refekt r = m_t.dm->podlacz_baze_firmy(nullptr);
        QVERIFY2(r.ok, qPrintable(r.text));
        QCOMPARE(m_t.okno->Panel_firma->text(), QStringLiteral("[%1] O'Brien && Syn").arg(id));
        QVERIFY(QKeySequence::mnemonic(m_t.okno->Panel_firma->text()).isEmpty());
        m_t.okna.komunikaty.clear();

        m_t.okno->Porzdkowaniebazy1Click();
        QCOMPARE(m_t.okna.komunikaty.value(0), QStringLiteral("Komunikat/Porządkowanie wykonane poprawnie/"));
        QVERIFY(m_t.dm->FBCONNf && m_t.dm->FBCONNf->isOpen());
        QCOMPARE(m_t.dm->firma.id, id);
        QVERIFY(m_t.dm->get_dane_firmy(2024).ok);

        m_t.okno->Przenumerujrejestry1Click();
        QCOMPARE(m_t.okna.komunikaty.value(1), QStringLiteral("Komunikat/Przenumerowanie zakończone pomyślnie/"));

        konf.sciezka_backup = m_t.dir.filePath(QStringLiteral("backup"));
        m_t.okno->Kopiabazy1Click();
        QVERIFY2(m_t.okna.komunikaty.value(2).startsWith(QStringLiteral("Kopia została pomyślnie wykonana.")),
                 qPrintable(m_t.okna.komunikaty.join(u'|')));
        const PlikiKopii p = KopiaBazy::pliki(konf.sciezka_backup, id, QDate::currentDate());
        QVERIFY(QFile::exists(p.glowna));
        QVERIFY(QFile::exists(p.firmy));
        m_t.dm->zamknij_firme();
    }

    // The restore from the service menu: a copy cut to half its length is
    // refused in Polish and leaves no file; a whole one is restored beside
    // the databases, and the message says what to do with the new file.
    void restoreRefusesACopyCutShortAndTellsWhatToDoWithAWholeOne()
    {
        QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Odtwarzana")).ok);
        const int id = m_t.dm->firma.id;
        konf.sciezka_backup = m_t.dir.filePath(QStringLiteral("backup"));
        m_t.okno->Kopiabazy1Click();
        const PlikiKopii p = KopiaBazy::pliki(konf.sciezka_backup, id, QDate::currentDate());
        QVERIFY2(QFile::exists(p.firmy), qPrintable(m_t.okna.komunikaty.join(u'|')));
        m_t.dm->zamknij_firme();
        const QString glowna = glownaDoLogowania();
        QVERIFY(!glowna.isEmpty());
        const QString polowa = QDir(konf.sciezka_backup).filePath(KopiaBazy::nazwa_kopii_firmy(id, QDate(2024, 5, 7)));
        QVERIFY(zapisz(polowa, tresc(p.firmy).left(QFileInfo(p.firmy).size() / 2)));
        const QString cel = OdtworzenieBazy::cel(glowna, p.firmy);
        QCOMPARE(OdtworzenieBazy::cel(glowna, polowa), cel);

        // A copy cut short, made by hand: no digest, so the warning first.
        odtworzZMenu(polowa);
        QCOMPARE(m_t.okna.pytania, QStringList{pytanieOdtworzenia(polowa)});
        QCOMPARE(m_t.okna.komunikaty.size(), 2);
        QCOMPARE(m_t.okna.komunikaty.value(0),
                 QStringLiteral("UWAGA/Kopii nie można sprawdzić./Plik kopii ") + polowa
                     + QStringLiteral(" nie ma sumy kontrolnej (") + polowa
                     + QStringLiteral(".sha256): nie można sprawdzić, czy nie zmienił się od wykonania kopii."));
        const QString blad = m_t.okna.komunikaty.value(1);
        const QString poczatek = QStringLiteral("BŁĄD/Wystąpił błąd./[ Plik kopii ") + polowa
                                 + QStringLiteral(" jest niepełny albo uszkodzony – baza nie została odtworzona i nie "
                                                  "powstał żaden plik. (the backup tool did not finish its run; its last "
                                                  "line: gbak:");
        QVERIFY2(blad.startsWith(poczatek) && blad.endsWith(QStringLiteral(") ]")), qPrintable(blad));
        QVERIFY(!QFile::exists(cel));
        QVERIFY(m_t.okno->isEnabled());

        // While the tool writes the new file the window lives: its loop
        // runs, it repaints, and it shows that it is busy.
        {
            const OknoWTrakcie okno(m_t.okno.get(), OdtworzenieBazy::niedokonczona(cel));
            odtworzZMenu(p.firmy);
            QVERIFY2(okno.blad().isEmpty(), qPrintable(okno.blad()));
        }
        QVERIFY(m_t.okno->isEnabled());
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{poOdtworzeniu(cel, QStringLiteral("Kopia zawiera firmę nr %1 „Odtwarzana” (NIP 1234563218).").arg(id),
                                           Tdm::sciezka_bazy_firmy(glowna, id))});
        // The new file is the firm's database: it opens, with the firm's tables.
        db::ConnectParams pc = m_t.baza->params();
        pc.database = QFile::encodeName(cel).toStdString();
        db::Connection c(pc);
        c.open();
        QVERIFY(c.queryValue("SELECT COUNT(*) FROM rdb$relations WHERE rdb$relation_name = 'KPR'").toInt() == 1);
        c.close();
        QVERIFY(QFile::remove(cel));
    }

    // The embedded restore of a firm of years of filings (a 40 MB backup),
    // through the service menu, the program's own boxes: while the tool
    // runs on its thread the window's loop goes on, the window repaints,
    // disabled, "Proszę czekać" in sight whole; then the result box is read
    // whole and the restored file opens with every document.
    void restoreOfALargeBackupKeepsTheWindowAlive()
    {
        QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Archiwum")).ok);
        const int id = m_t.dm->firma.id;
        constexpr int kDokumentow = 400;
        constexpr size_t kDokument = 100 * 1024;
        {
            db::Transaction t(*m_t.dm->FBCONNf);
            std::string dokument(kDokument, ' ');
            for (int i = 1; i <= kDokumentow; ++i) {
                for (size_t k = 0; k < dokument.size(); ++k)
                    dokument[k] = char('a' + (k * 7 + size_t(i)) % 26);
                t.execute("INSERT INTO upo (tabela, id_wiersza, edek_ref, kiedy, dokument) VALUES ('vat7', ?, ?,"
                          " CURRENT_TIMESTAMP, ?)",
                          {i, "ref-" + std::to_string(i), db::Bytes{dokument}});
            }
            t.commit();
        }
        konf.sciezka_backup = m_t.dir.filePath(QStringLiteral("backup"));
        m_t.okno->Kopiabazy1Click();
        const PlikiKopii p = KopiaBazy::pliki(konf.sciezka_backup, id, QDate::currentDate());
        QVERIFY2(QFileInfo(p.firmy).size() > 40'000'000, qPrintable(m_t.okna.komunikaty.join(u'|')));
        m_t.dm->zamknij_firme();
        const QString glowna = glownaDoLogowania();
        QVERIFY(!glowna.isEmpty());
        const QString cel = OdtworzenieBazy::cel(glowna, p.firmy);

        rama::OknaQt oknaProgramu;
        m_t.dm->ustawOkna(&oknaProgramu);
        testing::CzytnikKomunikatow czytnik;
        auto okno = std::make_unique<OknoWTrakcie>(m_t.okno.get(), OdtworzenieBazy::niedokonczona(cel));
        naModalnym<QFileDialog>([&](QFileDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(p.firmy);
            QMetaObject::invokeMethod(d, "accept");
        });
        QString pytanie;
        naModalnym<QMessageBox>([&](QMessageBox *m) {
            pytanie = m->text();
            for (QAbstractButton *b : m->buttons())
                if (b->text() == QStringLiteral("Tak"))
                    b->click();
        });
        QElapsedTimer czas;
        czas.start();
        m_t.okno->akcja(QStringLiteral("Odtworzeniebazyzkopii1Click"))->trigger();
        const qint64 ms = czas.elapsed();
        QCOMPARE(pytanie, pytanieOdtworzenia(p.firmy));
        QVERIFY2(okno->blad().isEmpty(), qPrintable(okno->blad()));
        QVERIFY2(okno->malowania > 10, qPrintable(QStringLiteral("the window was repainted %1 times in %2 ms of the restore")
                                                     .arg(okno->malowania)
                                                     .arg(ms)));
        okno.reset();
        QTRY_COMPARE(czytnik.widziane.size(), 1);
        // The box shows each of its two lines on one line of its own.
        QCOMPARE(czytnik.widziane,
                 QStringList{QStringLiteral("Informacja/Zakończono, sprawdź plik:/%1 Kopia zawiera firmę nr %2 „Archiwum” "
                                            "(NIP 1234563218). Baza w użyciu nie została zmieniona. Aby pracować na "
                                            "odtworzonej bazie, zamknij program na wszystkich stanowiskach i zastąp tym "
                                            "plikiem plik %3.")
                                 .arg(cel)
                                 .arg(id)
                                 .arg(Tdm::sciezka_bazy_firmy(glowna, id))});
        QVERIFY2(czytnik.niewidoczny.isEmpty(), qPrintable(czytnik.niewidoczny));
        QVERIFY(m_t.okno->isEnabled());
        QVERIFY(!m_t.okno->Panel_czekaj->isVisible());
        m_t.dm->ustawOkna(&m_t.okna);
        {
            db::ConnectParams pc = m_t.baza->params();
            pc.database = QFile::encodeName(cel).toStdString();
            db::Connection c(pc);
            c.open();
            QCOMPARE(c.queryValue("SELECT COUNT(*) FROM upo WHERE OCTET_LENGTH(dokument) = ?", {int(kDokument)}).toInt(),
                     kDokumentow);
        }
        QVERIFY(QFile::remove(cel));
        qInfo("the restore of %lld bytes took %lld ms", qlonglong(QFileInfo(p.firmy).size()), ms);
    }

    // A backup whose bytes changed on disk after it was made (one byte of an
    // amount: the tool would restore another amount and say it finished) is
    // refused before anything is written, the firm's file as it was; the
    // copy as made restores with the amount as written; one without its
    // digest restores after the warning, over the earlier restored file
    // when the bookkeeper chooses so.
    void restoreChecksTheBackupsDigest()
    {
        QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Kwoty")).ok);
        const int id = m_t.dm->firma.id;
        m_t.dm->FBCONNf->execute("INSERT INTO kpr (id, nr_kpr, data_kpr, coto, dowod, sprzedaz, skasowany)"
                                 " VALUES (1, 1, '2024-05-05', 1, 'FV 1/05', 987654321.12, 'N')");
        konf.sciezka_backup = m_t.dir.filePath(QStringLiteral("backup"));
        m_t.okno->Kopiabazy1Click();
        const PlikiKopii p = KopiaBazy::pliki(konf.sciezka_backup, id, QDate::currentDate());
        QVERIFY2(QFile::exists(p.firmy), qPrintable(m_t.okna.komunikaty.join(u'|')));
        m_t.dm->zamknij_firme();
        // Both digests in the form the system's tool checks.
        for (const QString &k : {p.glowna, p.firmy}) {
            QProcess sha;
            sha.setWorkingDirectory(konf.sciezka_backup);
            sha.start(QStringLiteral("sha256sum"), {QStringLiteral("-c"), QFileInfo(k).fileName() + QStringLiteral(".sha256")});
            QVERIFY2(sha.waitForFinished(60000), "sha256sum did not end within 60 s");
            QVERIFY2(sha.exitCode() == 0, sha.readAll().constData());
        }
        const QString glowna = glownaDoLogowania();
        QVERIFY(!glowna.isEmpty());
        const QString cel = OdtworzenieBazy::cel(glowna, p.firmy);
        const QString plikFirmy = Tdm::sciezka_bazy_firmy(glowna, id);
        const QByteArray firmaPrzed = QCryptographicHash::hash(tresc(plikFirmy), QCryptographicHash::Sha256);

        // The amount as the backup holds it: hundredths, big-endian, the
        // leading zero bytes in a run of their own (the records are packed).
        const QByteArray dobra = tresc(p.firmy);
        QByteArray kwota;
        for (int i = 4; i >= 0; --i)
            kwota += char((98765432112LL >> (8 * i)) & 0xFF);
        const qsizetype gdzie = dobra.indexOf(kwota);
        QVERIFY2(gdzie > 0, "the amount's bytes are not in the backup");
        QCOMPARE(dobra.indexOf(kwota, gdzie + 1), qsizetype(-1));
        QByteArray zmieniona = dobra;
        zmieniona[gdzie + 3] = char(zmieniona[gdzie + 3] + 1);
        QVERIFY(zapisz(p.firmy, zmieniona));

        odtworzZMenu(p.firmy);
        QCOMPARE(m_t.okna.pytania, QStringList());
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{QStringLiteral("BŁĄD/Wystąpił błąd./[ Plik kopii ") + p.firmy
                             + QStringLiteral(" nie zgadza się ze swoją sumą kontrolną (") + p.firmy
                             + QStringLiteral(".sha256): zmienił się po wykonaniu kopii (uszkodzony dysk, nieudane "
                                              "kopiowanie) – baza nie została odtworzona i nie powstał żaden plik. Użyj "
                                              "innej kopii. ]")});
        QVERIFY(!QFile::exists(cel));
        QCOMPARE(QCryptographicHash::hash(tresc(plikFirmy), QCryptographicHash::Sha256), firmaPrzed);

        const auto kwotaW = [&](const QString &plik) {
            db::ConnectParams pc = m_t.baza->params();
            pc.database = QFile::encodeName(plik).toStdString();
            db::Connection c(pc);
            c.open();
            return QString::fromStdString(c.queryValue("SELECT sprzedaz FROM kpr WHERE id = 1").toString());
        };
        QVERIFY(zapisz(p.firmy, dobra));
        odtworzZMenu(p.firmy);
        QCOMPARE(m_t.okna.pytania, QStringList{pytanieOdtworzenia(p.firmy)});
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{poOdtworzeniu(cel, QStringLiteral("Kopia zawiera firmę nr %1 „Kwoty” (NIP 1234563218).").arg(id),
                                           plikFirmy)});
        QCOMPARE(kwotaW(cel), QStringLiteral("987654321.12"));

        // Without its digest: the warning, then the target an earlier restore
        // left, replaced from here ("Tak"), the amount as written.
        QVERIFY(QFile::remove(OdtworzenieBazy::plik_sumy(p.firmy)));
        {
            db::ConnectParams pc = m_t.baza->params();
            pc.database = QFile::encodeName(cel).toStdString();
            db::Connection c(pc);
            c.open();
            c.execute("DELETE FROM kpr");
        }
        odtworzZMenu(p.firmy, {1, 1});
        QCOMPARE(m_t.okna.komunikaty.value(0),
                 QStringLiteral("UWAGA/Kopii nie można sprawdzić./Plik kopii ") + p.firmy
                     + QStringLiteral(" nie ma sumy kontrolnej (") + p.firmy
                     + QStringLiteral(".sha256): nie można sprawdzić, czy nie zmienił się od wykonania kopii."));
        QCOMPARE(m_t.okna.pytania,
                 (QStringList{pytanieOdtworzenia(p.firmy),
                              QStringLiteral("Plik ") + cel
                                  + QStringLiteral(" już istnieje – pozostał po wcześniejszym odtworzeniu.\nTak – zastąp ten "
                                                   "plik kopią odtworzoną teraz,\nNie – odtwórz kopię pod nową nazwą (")
                                  + OdtworzenieBazy::nowa_nazwa(cel, 2)
                                  + QStringLiteral(" lub następną wolną),\nAnuluj – zakończ bez odtwarzania.")}));
        QCOMPARE(m_t.okna.komunikaty.value(1),
                 poOdtworzeniu(cel, QStringLiteral("Kopia zawiera firmę nr %1 „Kwoty” (NIP 1234563218).").arg(id), plikFirmy));
        QCOMPARE(m_t.okna.komunikaty.size(), 2);
        QCOMPARE(kwotaW(cel), QStringLiteral("987654321.12"));
        // "Nie": under the next free name, the earlier file left as it was.
        odtworzZMenu(p.firmy, {1, 2});
        const QString drugi = OdtworzenieBazy::nowa_nazwa(cel, 2);
        QCOMPARE(m_t.okna.komunikaty.value(1),
                 poOdtworzeniu(drugi, QStringLiteral("Kopia zawiera firmę nr %1 „Kwoty” (NIP 1234563218).").arg(id), plikFirmy));
        QCOMPARE(kwotaW(drugi), QStringLiteral("987654321.12"));
        QCOMPARE(QCryptographicHash::hash(tresc(plikFirmy), QCryptographicHash::Sha256), firmaPrzed);
        QVERIFY(QFile::remove(cel));
        QVERIFY(QFile::remove(drugi));
        // The firm opens as before.
        m_t.dm->firma.id = id;
        QVERIFY(m_t.dm->podlacz_baze_firmy(nullptr).ok);
        QCOMPARE(QString::fromStdString(m_t.dm->FBCONNf->queryValue("SELECT sprzedaz FROM kpr WHERE id = 1").toString()),
                 QStringLiteral("987654321.12"));
        m_t.dm->zamknij_firme();
    }

    // One firm's backup under another firm's name: the message names the
    // firm inside (its name, from the list its NIP), the file to replace
    // is that firm's, never the one the name points at, and the restored
    // file is named after the firm inside too.
    void restoreNamesTheFirmInsideTheBackup()
    {
        const int pierwsza = nowaFirma("Firma Pierwsza");
        QVERIFY(m_t.otworzNowaFirme(QStringLiteral("Firma Ryczalt")).ok);
        const int druga = m_t.dm->firma.id;
        QVERIFY(pierwsza > 0 && druga != pierwsza);
        QVERIFY(m_t.conn->execute("UPDATE firmy_qx SET nip = '5260250274' WHERE id = ?", {db::Value(druga)}) == 1);
        konf.sciezka_backup = m_t.dir.filePath(QStringLiteral("backup"));
        m_t.okno->Kopiabazy1Click();
        const PlikiKopii p = KopiaBazy::pliki(konf.sciezka_backup, druga, QDate::currentDate());
        QVERIFY2(QFile::exists(p.firmy), qPrintable(m_t.okna.komunikaty.join(u'|')));
        m_t.dm->zamknij_firme();
        const QString glowna = glownaDoLogowania();
        QVERIFY(!glowna.isEmpty());
        // Copied by hand, with its digest, under the first firm's name.
        const QString obca = QDir(konf.sciezka_backup).filePath(QStringLiteral("vimo_QX_F%1_other.fbk").arg(pierwsza));
        QVERIFY(QFile::copy(p.firmy, obca));
        QVERIFY(QFile::copy(OdtworzenieBazy::plik_sumy(p.firmy), OdtworzenieBazy::plik_sumy(obca)));
        const QString cel = OdtworzenieBazy::cel(glowna, obca);
        const QString rdzen = glowna.left(glowna.size() - 4);
        const QString celDrugiej = rdzen + QStringLiteral("_F%1_restored.fdb").arg(druga);
        odtworzZMenu(obca);
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{poOdtworzeniu(celDrugiej,
                                           QStringLiteral("UWAGA: nazwa pliku kopii wskazuje firmę nr %1 „Firma Pierwsza”, a "
                                                          "kopia zawiera firmę nr %2 „Firma Ryczalt” (NIP 5260250274).")
                                               .arg(pierwsza)
                                               .arg(druga),
                                           Tdm::sciezka_bazy_firmy(glowna, druga))});
        QVERIFY(!m_t.okna.komunikaty.value(0).contains(QFileInfo(Tdm::sciezka_bazy_firmy(glowna, pierwsza)).fileName()));
        QVERIFY(!QFile::exists(cel));
        {
            // It opens, with the firm inside.
            db::ConnectParams pc = m_t.baza->params();
            pc.database = QFile::encodeName(celDrugiej).toStdString();
            db::Connection c(pc);
            c.open();
            QCOMPARE(QString::fromStdString(c.queryValue("SELECT FIRST 1 nazwa FROM firma ORDER BY od_r DESC").toTrimmed()),
                     QStringLiteral("Firma Ryczalt"));
        }
        // An earlier file of that name is never replaced: the next free name.
        odtworzZMenu(obca);
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY2(m_t.okna.komunikaty.value(0).contains(u'/' + OdtworzenieBazy::nowa_nazwa(celDrugiej, 2) + u'\n'),
                 qPrintable(m_t.okna.komunikaty.value(0)));
        QVERIFY(!QFile::exists(cel));
        QVERIFY(QFile::remove(celDrugiej));
        QVERIFY(QFile::remove(OdtworzenieBazy::nowa_nazwa(celDrugiej, 2)));
        // The main database's backup under a firm's name is told as such too.
        const QString glownaJakoFirma = QDir(konf.sciezka_backup).filePath(QStringLiteral("vimo_QX_F%1_x.fbk").arg(pierwsza));
        QVERIFY(QFile::copy(p.glowna, glownaJakoFirma));
        QVERIFY(QFile::copy(OdtworzenieBazy::plik_sumy(p.glowna), OdtworzenieBazy::plik_sumy(glownaJakoFirma)));
        odtworzZMenu(glownaJakoFirma);
        const QString celGlownej = rdzen + QStringLiteral("_main_restored.fdb");
        QCOMPARE(m_t.okna.komunikaty,
                 QStringList{poOdtworzeniu(celGlownej,
                                           QStringLiteral("UWAGA: nazwa pliku kopii wskazuje firmę nr %1 „Firma Pierwsza”, a "
                                                          "kopia zawiera bazę główną programu.")
                                               .arg(pierwsza),
                                           glowna)});
        QVERIFY(!QFile::exists(cel));
        QVERIFY(QFile::remove(celGlownej));
    }

    // Alt+X on a registered station: the window says it is closing while
    // the heartbeat ends, the station's alive time is cleared and the window
    // closes. How long the end takes is the benchmark's figure
    // (bench_zakonczenie): a loaded machine stretches any bound set here.
    void altXShowsTheClosingAndEndsTheStation()
    {
        StartProgramu start(*m_t.dm);
        QCOMPARE(start.zarejestrujStacje(0, QStringLiteral("stacja-alt-x"), nullptr, 30), StartProgramu::Wynik::Dalej);
        QVERIFY(m_t.dm->watek_2);
        const int stacja = nr_stacji;
        QTRY_VERIFY(!m_t.conn->queryValue("SELECT zywy FROM komputery_qx WHERE id=:x", db::Params{{"x", stacja}})
                         .isNull());
        QTest::keyClick(m_t.okno.get(), Qt::Key_X, Qt::AltModifier);
        // The program's end asked the application to quit; a short run of
        // the application's loop takes that back for the next tests.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
        QCOMPARE(m_t.okno->Panel_czekaj->text(), QStringLiteral("Zamykanie programu..."));
        QVERIFY(!m_t.okno->isVisible());
        QVERIFY(!m_t.dm->watek_2);
        const db::Value zywy = m_t.conn->queryValue("SELECT zywy FROM komputery_qx WHERE id=:x", db::Params{{"x", stacja}});
        QVERIFY(zywy.isNull() || zywy.toTimestamp().isDayZero());
    }

    // The help texts of the menu show every line at this system's font
    // metrics: nothing is left below the window's edge.
    void helpTextsShowEveryLine()
    {
        for (const char *polecenie : {"JakzaczacClick", "Conowego1Click"}) {
            QAction *a = m_t.okno->akcja(QString::fromLatin1(polecenie));
            QVERIFY(a);
            bool widziany = false;
            naModalnym<dialogi::TForm_conowego>([&](dialogi::TForm_conowego *f) {
                widziany = true;
                // Measured either way: a window never exposed shows as lines that do not fit.
                (void)QTest::qWaitForWindowExposed(f);
                QTextEdit *t = f->RichEdit1;
                const int linii = t->document()->blockCount();
                const bool mieszczaSie = t->verticalScrollBar()->maximum() == 0
                                         && t->document()->size().height() <= t->viewport()->height()
                                         && !t->horizontalScrollBar()->isVisible() && !t->verticalScrollBar()->isVisible();
                const QString opis = QStringLiteral("%1: %2 lines, document %3 px, view %4 px")
                                         .arg(QString::fromLatin1(polecenie)).arg(linii)
                                         .arg(t->document()->size().height()).arg(t->viewport()->height());
                f->Button_zamknijClick();
                QVERIFY2(mieszczaSie, qPrintable(opis));
            });
            a->trigger();
            QVERIFY(widziany);
        }
    }

    // The main menu from the keyboard: Alt with a menu's letter opens it,
    // as a Windows menu does.
    void altAndTheLetterOpenTheMenu()
    {
        const QList<QAction *> glowne = m_t.okno->menuBar()->actions();
        QVERIFY(glowne.size() > 2);
        for (QAction *a : {glowne.at(0), glowne.at(2)}) {
            const QKeySequence litera = QKeySequence::mnemonic(a->text());
            QVERIFY2(!litera.isEmpty(), qPrintable(a->text()));
            m_t.okno->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(m_t.okno.get()));
            QTest::keySequence(m_t.okno.get(), litera);
            QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(a->menu()));
            a->menu()->close();
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }

    // Menu items whose screens are not built yet answer with a message.
    void unbuiltMenuItemsSaySo()
    {
        QAction *a = m_t.okno->akcja(QStringLiteral("Kursywalut1Click"));
        QVERIFY(a);
        QVERIFY(a->isEnabled());
        a->trigger();
        QCOMPARE(m_t.okna.komunikaty.value(0),
                 QStringLiteral("Komunikat/Funkcja \"Kursy walut\" nie jest jeszcze dostępna./Zostanie udostępniona w kolejnej wersji programu."));
    }

    // A right click on the right column opens "Ustaw kolor"; the chosen
    // colour paints the window and is stored for the operator in the
    // Windows byte order; the same colour again writes nothing.
    void colourMenuOfTheMainWindow()
    {
        QTest::mouseClick(m_t.okno->Panel_prawy, Qt::RightButton, {}, QPoint(3, 3));
        QVERIFY2(!m_t.okno->PopupMenu_formy->isVisible(), "no colour menu before an operator signed in");

        m_t.okno->ustawMenuKolorow();
        QTest::mouseClick(m_t.okno->Panel_prawy, Qt::RightButton, {}, QPoint(3, 3));
        QTRY_VERIFY(m_t.okno->PopupMenu_formy->isVisible());
        QCOMPARE(m_t.okno->PopupMenu_formy->actions().value(0)->text(), QStringLiteral("Ustaw kolor"));
        m_t.okno->PopupMenu_formy->hide();

        // The first offered colour, $FFFBF0 in the settings' order.
        naModalnym<TForm_kolory>([](TForm_kolory *k) {
            k->PanelClick(k->aop.at(k->kolors.front() == 0xF0FBFF ? 0 : 1));
            k->Button_OKClick();
        });
        m_t.okno->PopupMenu_formy->actions().value(0)->trigger();
        QCOMPARE(m_t.okno->palette().color(QPalette::Window), qkolor(0xF0FBFF));
        const QString klucz = QStringLiteral("kolor_desk_ADM");
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("ustawienia"), klucz, QString()),
                 QString::number(0xFFFBF0));

        m_t.dm->konfiguracja_pisz(QStringLiteral("ustawienia"), klucz, QStringLiteral("x"));
        naModalnym<TForm_kolory>([](TForm_kolory *k) { k->Button_OKClick(); });
        m_t.okno->Ustawkolor1Click();
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("ustawienia"), klucz, QString()), QStringLiteral("x"));

        naModalnym<TForm_kolory>([](TForm_kolory *k) { k->Button_escClick(); });
        m_t.okno->Ustawkolor1Click();
        QCOMPARE(m_t.okno->palette().color(QPalette::Window), qkolor(0xF0FBFF));
    }

    // The operator's edit panel: Esc over nothing typed closes it without a
    // word; over what was typed asks "Zapisać zmiany?": "Anuluj" stays with
    // it, "Nie" writes nothing, "Tak" saves as PgDn does (an empty login
    // refused, the panel kept).
    void operatorsPanelAsksBeforeDroppingWhatWasTyped()
    {
        login_operatora = QStringLiteral("ADM");
        const auto ile = [this](const char *nazwa) {
            return m_t.conn->queryValue("SELECT COUNT(*) FROM loginy_qx WHERE TRIM(username)=:n",
                                        db::Params{{"n", std::string(nazwa)}})
                .toInt();
        };
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        m_t.okna.pytania.clear();
        m_t.okna.komunikaty.clear();
        QStringList przebieg;
        naModalnym<rama::TForm_operatorzy>([&](rama::TForm_operatorzy *f) {
            const auto stan = [&](const char *krok) {
                przebieg << QString::fromLatin1(krok) + u':' + (f->Panel_edycja->isVisible() ? u'P' : u'-')
                                + QString::number(m_t.okna.pytania.size());
            };
            QTest::keyClick(f->DBGrid1, Qt::Key_F3);
            QTest::keyClick(f->Edit_login, Qt::Key_Escape);
            stan("bez zmian");
            QTest::keyClick(f->DBGrid1, Qt::Key_F3);
            QTest::keyClicks(f->Edit_nazwa, QStringLiteral("Jan Nowak"));
            m_t.okna.odpowiedzi = {3};
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
            stan("anuluj");
            przebieg << f->Edit_nazwa->text();
            m_t.okna.odpowiedzi = {2};
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
            stan("nie");
            QTest::keyClick(f->DBGrid1, Qt::Key_F3);
            f->Edit_login->clear();
            QTest::keyClicks(f->Edit_nazwa, QStringLiteral("Jan Nowak"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
            stan("tak pusty login");
            QTest::keyClicks(f->Edit_login, QStringLiteral("JN"));
            m_t.okna.odpowiedzi = {1};
            QTest::keyClick(f->Edit_nazwa, Qt::Key_Escape);
            stan("tak");
            f->Button_zakoncz->click();
        });
        m_t.okno->Operatorzy1Click();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("bez zmian:-0"), QStringLiteral("anuluj:P1"),
                                        QStringLiteral("Jan Nowak"), QStringLiteral("nie:-2"),
                                        QStringLiteral("tak pusty login:P3"), QStringLiteral("tak:-4")}));
        QCOMPARE(m_t.okna.pytania, QStringList(4, pytanie.first()));
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/LOGIN nie może byc pusty!/")});
        QCOMPARE(ile("Jan Nowak"), 1);
        QCOMPARE(QString::fromStdString(
                     m_t.conn->queryValue("SELECT TRIM(login) FROM loginy_qx WHERE TRIM(username)='Jan Nowak'").toString()),
                 QStringLiteral("JN"));
    }

    // An operator the database refuses is said, and the panel stays with
    // what was typed; once the database takes it, OK saves it and the panel
    // closes.
    void operatorTheDatabaseRefusesStaysToBeSavedAgain()
    {
        login_operatora = QStringLiteral("ADM");
        m_t.conn->execute("CREATE EXCEPTION test_operator 'zapis operatora'");
        m_t.conn->execute("CREATE TRIGGER test_operator_bi FOR loginy_qx ACTIVE BEFORE INSERT"
                          " AS BEGIN EXCEPTION test_operator; END");
        m_t.okna.komunikaty.clear();
        QStringList przebieg;
        naModalnym<rama::TForm_operatorzy>([&](rama::TForm_operatorzy *f) {
            QTest::keyClick(f->DBGrid1, Qt::Key_F3);
            f->Edit_login->clear();
            QTest::keyClicks(f->Edit_login, QStringLiteral("JK"));
            QTest::keyClicks(f->Edit_nazwa, QStringLiteral("Jan Kowalski"));
            f->Button_OK->click();
            przebieg << (f->Panel_edycja->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"))
                     << f->Edit_login->text() + u'|' + f->Edit_nazwa->text();
            if (f->Panel_edycja->isVisible()) {
                m_t.conn->execute("DROP TRIGGER test_operator_bi");
                f->Button_OK->click();
                przebieg << (f->Panel_edycja->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            }
            f->Button_zakoncz->click();
        });
        m_t.okno->Operatorzy1Click();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("JK|Jan Kowalski"),
                                        QStringLiteral("zamknięty")}));
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY2(m_t.okna.komunikaty.front().startsWith(QStringLiteral("BŁĄD/Wystąpił błąd/")),
                 qPrintable(m_t.okna.komunikaty.front()));
        QCOMPARE(QString::fromStdString(
                     m_t.conn->queryValue("SELECT TRIM(username) FROM loginy_qx WHERE TRIM(login)='JK'").toString()),
                 QStringLiteral("Jan Kowalski"));
        m_t.conn->execute("DROP EXCEPTION test_operator");
    }
};

VIMO_QTEST(TMainFormFirmaTest)
#include "tform_main_firma_qtest.moc"
