/*
 * Takes one job through loading, signing, sending and collecting the UPO, the confirmation shown
 * at the end. The constructor turns the command line into settings, and setFolder makes the job
 * and may run its first step. After that the job's progress() decides everything: updateButtons
 * turns it into captions, and btnActionClick runs the step it calls for through wykonajKrok. Steps
 * 2 and 3 run in a second thread while a local event loop serves the window. FCzeka marks that
 * time, and closeEvent then cancels the transfer instead of destroying a job still in use.
 */
#include "form_jpk.h"

#include "class_jpk.h"
#include "form_certs.h"
#include "form_jpk_sign_data.h"
#include "form_upo.h"
#include "PYX_view_txt.h"
#include "pliki_posto.h"
#include "tak_nie_.h"

#include <inifile.h>
#include <zapis_pliku_qt.h>
#include <surface.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

#include <atomic>
#include <exception>
#include <thread>

#ifndef POSTO_WERSJA
// Four values separated by commas, so that the macro fills all four parameters of tekstWersji; a
// definition given by the build must have the same shape.
#define POSTO_WERSJA 1, 1, 10, 2
#endif

namespace posto {

// Pads with zeros to widths 2, 3, 3 and 3. A longer number is not cut: 1234 in a three-digit place
// stays 1234.
QString tekstWersji(int a, int b, int c, int d)
{
    return QString("%1.%2.%3.%4")
        .arg(a, 2, 10, QChar('0'))
        .arg(b, 3, 10, QChar('0'))
        .arg(c, 3, 10, QChar('0'))
        .arg(d, 3, 10, QChar('0'));
}

namespace {

// All buttons share the left column, 4 pixels in and 240 wide, so only the vertical place and the
// height vary. The parent widget owns the button.
QPushButton *przycisk(QWidget *w, const char *nazwa, const QString &tekst, int y, int h)
{
    auto *b = new QPushButton(tekst, w);
    b->setObjectName(nazwa);
    b->setGeometry(4, y, 240, h);
    b->setAutoDefault(false);
    return b;
}

void kolor(QLabel *l, const QColor &c)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, c);
    l->setPalette(p);
}

} // namespace

// Parameters by position: 0 the NIP, 1 the value saved as "usertype", 2 "-E" for e-declarations
// and anything else for JPK, 3 "-P" for the production server, 4 the working folder.
TFJPK::TFJPK(const QStringList &parametry, QWidget *parent)
    : QWidget(parent)
{
    setObjectName("FJPK");
    setWindowTitle("WYSLO JPK  (VIMO)  ");
    resize(983, 585);
    setMinimumSize(300, 585);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    QFont f("Tahoma");
    f.setPixelSize(11);
    setFont(f);

    auto *panel = new QWidget(this);
    // resizeEvent finds the panel by this name; under another one it would keep its first width.
    panel->setObjectName("Panel1");
    panel->setGeometry(0, 0, 983, 161);
    panel->setAutoFillBackground(true);
    QPalette pp = panel->palette();
    pp.setColor(QPalette::Window, QColor(170, 232, 255));
    panel->setPalette(pp);
    QFont f16("Tahoma");
    f16.setPixelSize(16);
    auto etykieta = [&](const char *nazwa, int y) {
        auto *l = new QLabel(panel);
        l->setObjectName(nazwa);
        l->setFont(f16);
        l->setGeometry(8, y, 960, 26);
        return l;
    };
    lblSerwerType = etykieta("lblSerwerType", 29);
    lblFile = etykieta("lblFile", 64);
    lblStatus = etykieta("lblStatus", 104);

    btnAction = przycisk(this, "btnAction", QString(), 167, 41);
    btnAction1 = przycisk(this, "btnAction1", "Podpisz danymi ", 214, 41);
    btnAction1->hide();
    btnVieJPK = przycisk(this, "btnVieJPK", "Dokument XML", 312, 25);
    Button1 = przycisk(this, "Button1", "Dokument.ini", 343, 25);
    Button2 = przycisk(this, "Button2", "Log.txt", 374, 25);
    btnClose = przycisk(this, "btnClose", "Zamknij ", 424, 25);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setGeometry(4, 471, 240, 106);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName("RichEdit1");
    RichEdit1->setReadOnly(true);
    RichEdit1->setGeometry(246, 165, 730, 412);

    connect(btnAction, &QPushButton::clicked, this, &TFJPK::btnActionClick);
    connect(btnAction1, &QPushButton::clicked, this, &TFJPK::btnAction1Click);
    connect(btnVieJPK, &QPushButton::clicked, this, &TFJPK::btnVieJPKClick);
    connect(Button1, &QPushButton::clicked, this, &TFJPK::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFJPK::Button2Click);
    // "Zamknij " goes through close(), so it meets the same closeEvent as the window's frame: the
    // settings are saved, or a running transfer is cancelled first.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    // Start-up.
    Memo1->appendPlainText("Parametry");
    for (int i = 0; i < parametry.size(); ++i)
        Memo1->appendPlainText("P" + QString::number(i + 1) + " : " + parametry[i]);
    FSHAType = 2;
    przygotujXsd(folderProgramu());
    // Without parameters no job is made. FJPK stays null, which the click handlers test for, and
    // FParametry stays false, so closing writes no settings. Only the parameter list, the message
    // and "Zamknij " remain.
    if (parametry.isEmpty()) {
        lblSerwerType->setText("Pusta lista parametrów ");
        lblFile->clear();
        lblStatus->clear();
        for (QWidget *w : {static_cast<QWidget *>(btnAction), static_cast<QWidget *>(btnAction1),
                           static_cast<QWidget *>(btnVieJPK), static_cast<QWidget *>(Button1),
                           static_cast<QWidget *>(Button2), static_cast<QWidget *>(RichEdit1)})
            w->hide();
        return;
    }
    FParametry = true;
    // A parameter left out reads as an empty text instead of running past the list.
    auto parametr = [&parametry](int i) { return i < parametry.size() ? parametry[i] : QString(); };
    FInifileName = folderProgramu() + "posto.ini";
    FNip = tylkoCyfry(parametr(0));
    FBiuro = parametr(1);
    if (parametr(2) == "-E") {
        FTYpe = 1;
        setWindowTitle("WYSLO E-Deklaracje  (VIMO)");
    } else {
        FTYpe = 0;
        setWindowTitle("WYSLO JPK  (VIMO)");
    }
    lblFile->setText(parametr(4));
    // Only an exact "-P" chooses production (0); a missing or different fourth parameter gives the
    // test server (1).
    serwerType = parametr(3) == "-P" ? 0 : 1;
    setWindowTitle(windowTitle() + " (v. " + tekstWersji(POSTO_WERSJA) + ")");
    // Comes last: it uses FTYpe and serwerType set above and may run the loading step before the
    // constructor returns.
    setFolder(parametr(4));
}

// Defined here, where TJPK is a complete type, because destroying the unique_ptr needs that.
TFJPK::~TFJPK() = default;

void TFJPK::setFolder(const QString &folder)
{
    FFolder = folder;
    // (the job before lets go of its folder's lock first: the lock is the process's)
    FJPK.reset();
    FJPK = std::make_unique<TJPK>(FTYpe, serwerType, folder);
    // Both dialogs are connected before any step runs, since the job calls back through them when
    // it needs a certificate or the taxpayer's data.
    FJPK->dialogCertyfikatow = [this](TJPK &j) { return pokazListeCertyfikatow(this, j); };
    FJPK->dialogDanych = [this](TJPK &j) { return pokazDaneAutoryzacji(this, j); };
    // Read back from the job, so that the label and the question before sending speak of the
    // server the job holds, not only the one asked for.
    serwerType = FJPK->serwerType();
    FJPK->setSHAType(FSHAType);
    // A fresh job is loaded without a click. One already further on waits for the user, and a bad
    // folder or an unreadable document goes straight to the message in updateButtons.
    if (FJPK->dirOk() && FJPK->bladDokumentu().isEmpty() && FJPK->progress() == 0)
        FJPK->action();
    updateButtons();
}

// Redraws the window from the job's state and changes nothing in the job. A folder or document
// error replaces the whole view with one large red message; otherwise the captions follow
// progress().
void TFJPK::updateButtons()
{
    if (!FJPK)
        return;
    if (!FJPK->dirOk() || !FJPK->bladDokumentu().isEmpty()) {
        for (QWidget *w : {static_cast<QWidget *>(btnAction), static_cast<QWidget *>(btnAction1),
                           static_cast<QWidget *>(btnVieJPK), static_cast<QWidget *>(Button1),
                           static_cast<QWidget *>(Button2), static_cast<QWidget *>(lblFile),
                           static_cast<QWidget *>(lblSerwerType), static_cast<QWidget *>(RichEdit1)})
            w->hide();
        // A busy folder already has its full message in bladDokumentu(), so only other document
        // errors get the introductory words.
        const QString tekst = !FJPK->dirOk()        ? "Nieprawidłowy folder roboczy:   '" + FFolder + "'"
                              : FJPK->folderZajety() ? FJPK->bladDokumentu()
                                                     : "Nie można wczytać dokumentu: " + FJPK->bladDokumentu();
        lblStatus->setText(tekst);
        lblStatus->setToolTip(tekst);
        kolor(lblStatus, Qt::red);
        QFont f = lblStatus->font();
        f.setPointSize(16);
        lblStatus->setFont(f);
        lblStatus->move(100, 45);
        lblStatus->setWordWrap(true);
        lblStatus->resize(width() - 110, 100);
        return;
    }
    // Starts from one state for both buttons: signing with data is offered only at progress 1, and
    // the action button may have been hidden by an earlier refusal.
    btnAction1->hide();
    btnAction->show();
    switch (FJPK->progress()) {
    case 0:
        btnAction->setText("Wczytaj plik");
        lblStatus->setText("Pusty wyslo");
        break;
    case 1:
        btnAction->setText("Podpisz certyfikatem");
        lblStatus->setText("Plik wczytany ");
        btnAction1->show();
        break;
    case 2:
        btnAction->setText("Wyślij");
        lblStatus->setText(FJPK->signMode() == 0 ? "Plik podpisany ceryfikatem kwalifikowanym"
                                                 : "Plik podpisany  danymi autoryzującymi");
        break;
    case 3:
        btnAction->setText("Pobierz status/UPO");
        lblStatus->setText("Plik wysłany");
        // refused for good: the desktop program sets the file aside, and
        // asking again would only repeat the refusal
        if (FJPK->odrzucony()) {
            btnAction->hide();
            lblStatus->setText(FJPK->nieprzyjety() ? QString("Ministerstwo nie przyjęło dokumentu")
                                                   : "Plik odrzucony przez serwer MF (status " + FJPK->statusCode() + ")");
        }
        break;
    default:
        btnAction->setText("Wyświetl UPO");
        lblStatus->setText("Odebrano UPO");
        break;
    }
    lblStatus->setToolTip(lblStatus->text());
    if (serwerType != 0) {
        lblSerwerType->setText("SERWER:  TESTOWY");
        kolor(lblSerwerType, Qt::red);
    } else {
        lblSerwerType->setText("SERWER:  PRODUKCYJNY");
        kolor(lblSerwerType, Qt::black);
    }
    lblFile->setText("Plik:  " + FJPK->path() + FJPK->filename());
}

// Leaves out Button1 and Button2, the views of dokument.ini and the log; wykonajKrok switches
// those off itself while a transfer runs.
void TFJPK::wlacz(bool tak)
{
    for (QPushButton *b : {btnAction, btnClose, btnVieJPK, btnAction1})
        b->setEnabled(tak);
}

void TFJPK::btnActionClick()
{
    if (!FJPK)
        return;
    wlacz(false);
    // Lets the disabled buttons be painted, and clicks already waiting in the queue fall on them
    // without effect, so a double click does not run two steps.
    QApplication::processEvents();
    bool wykonaj = true;
    // Only sending is confirmed. The question names the server, in red for the test one, and
    // anything but the answer 1 leaves the job as it was.
    if (FJPK->progress() == 2) {
        const bool test = serwerType != 0;
        // a send left unanswered may have been taken: sending again is the
        // bookkeeper's word on what they know, never a retry of course
        const QString uwaga = FJPK->wyslanoBezOdpowiedzi()
                                  ? QString("Bramka nie odpowiedziała na poprzednie wysłanie tego pliku: mógł on do niej "
                                            "dotrzeć. Wyślij go ponownie tylko wtedy, gdy wiesz, że bramka go nie przyjęła.\n\n")
                                  : QString();
        wykonaj = askConfirmation(this, "POTWIERDŹ:",
                                  uwaga + QString("Czy wysłać plik do serwera ") + (test ? "TESTOWEGO " : "") + "MF?",
                                  "TAK - Wyślij", "NIE - Nie wysyłaj", 2, test ? QColor(Qt::red) : QColor(0, 0, 128))
            == 1;
    }
    if (wykonaj) {
        wykonajKrok();
        if (FZamykanie) {
            // closed during the transfer: now that it has ended, the window
            // goes, once a bookkeeper whose send may have reached the gateway
            // knows it
            if (FJPK->przerwanoPoWyslaniu())
                QMessageBox::warning(this, "Uwaga", QString::fromUtf8(PRZERWANO_PO_WYSLANIU));
            // FCzeka is false again by now, so this close goes through. closeEvent destroys the
            // job, hence the return before anything below could use FJPK.
            close();
            return;
        }
        // True both when the step has just fetched the UPO and when the user asks to see one
        // received earlier. A failure while reading or showing it ends in a message, and the log
        // and buttons are still refreshed.
        if (FJPK->progress() == 4) {
            try {
                TFUPO okno(this);
                okno.setUpoinfo(FJPK->UPOInfo());
                okno.printUpoProcedure = [this] { printUpo(); };
                okno.exec();
            } catch (const std::exception &e) {
                QMessageBox::critical(this, "Błąd", QString::fromStdString(e.what()));
            }
        }
        RichEdit1->setPlainText(FJPK->text().join('\n'));
        updateButtons();
    }
    // Reached after a refused confirmation too, so the buttons never stay disabled because of a
    // "NIE".
    wlacz(true);
    if (btnAction->isVisible())
        btnAction->setFocus();
}

// Returns only when the step has ended, whichever thread ran it. An exception thrown in the second
// thread is thrown again here, so the caller sees it as if the step had run in place.
void TFJPK::wykonajKrok()
{
    const int krok = FJPK->progress();
    // Loading and signing may ask (certificate, password): they stay here.
    if (krok != 2 && krok != 3) {
        FJPK->action();
        return;
    }
    const QString co = krok == 2 ? QString("Wysyłanie pliku do serwera MF") : QString("Pobieranie statusu i UPO z serwera MF");
    std::atomic<bool> gotowe{false};
    std::exception_ptr blad;
    // A plain pointer for the thread: FJPK must not be reset while it runs, which closeEvent
    // ensures by refusing to close while FCzeka is set.
    TJPK *job = FJPK.get();
    QEventLoop petla;
    std::thread watek([job, &gotowe, &blad, &petla] {
        try {
            job->action();
        } catch (...) {
            // An exception leaving a thread's function would end the program. It is stored before
            // gotowe is set and read after join().
            blad = std::current_exception();
        }
        gotowe = true;
        // Queued, so the call runs in the window's thread once the loop turns. A quit called
        // directly before exec() had started would be lost.
        QMetaObject::invokeMethod(&petla, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // The thread already runs, but closeEvent can only come from this thread's event loop, which
    // has not started yet, so no close slips in between.
    FCzeka = true;
    // The window takes input meanwhile, but only "Zamknij " (and the
    // window's own close) can act: it cancels the transfer.
    const bool widoki = Button1->isEnabled();
    // btnActionClick has left these two enabled. The state of Button1 stands for both and is put
    // back afterwards.
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    btnClose->setEnabled(true);
    const QString poprzedni = lblStatus->text();
    lblStatus->setText(co + " - oczekiwanie na odpowiedź serwera...");
    QElapsedTimer czas;
    czas.start();
    QTimer zegar;
    zegar.setInterval(100);
    // Ten times a second the timer also checks gotowe, a second way out of the loop beside the
    // queued quit. The seconds are cut, not rounded: 2950 ms shows as 2 s. Once a close has been
    // asked for, the text about cancelling is left in place.
    connect(&zegar, &QTimer::timeout, &petla, [&] {
        if (gotowe) {
            petla.quit();
            return;
        }
        if (!FZamykanie)
            lblStatus->setText(co + " - oczekiwanie na odpowiedź serwera (" + QString::number(czas.elapsed() / 1000)
                               + " s)...");
    });
    zegar.start();
    if (!gotowe)
        petla.exec();
    // The thread holds references to gotowe, blad and petla, so it has to end before these locals
    // do.
    watek.join();
    FCzeka = false;
    // Back to the state wlacz(false) had set; btnActionClick enables all four buttons together
    // when it finishes.
    btnClose->setEnabled(false);
    Button1->setEnabled(widoki);
    Button2->setEnabled(widoki);
    lblStatus->setText(poprzedni);
    // Thrown only after the buttons, the status text and FCzeka are restored.
    if (blad)
        std::rethrow_exception(blad);
}

void TFJPK::btnAction1Click()
{
    if (!FJPK)
        return;
    btnAction->setEnabled(false);
    QApplication::processEvents();
    // The mode must be set before the step, since the same action() signs either way. If the job
    // has not reached progress 2, for instance after a cancelled dialog, the mode returns to 0 and
    // the main button signs with a certificate again.
    FJPK->setSignMode(1);
    FJPK->action();
    if (FJPK->progress() != 2)
        FJPK->setSignMode(0);
    RichEdit1->setPlainText(FJPK->text().join('\n'));
    updateButtons();
    btnAction->setEnabled(true);
}

void TFJPK::btnVieJPKClick()
{
    if (FJPK)
        showText(QString(), QString(), FJPK->path() + FJPK->filename(), txtSave | txtUTF8, this);
}

void TFJPK::Button1Click()
{
    if (FJPK)
        showText(QString(), QString(), FJPK->path() + "dokument.ini", 0, this);
}

void TFJPK::Button2Click()
{
    if (FJPK)
        showText(QString(), QString(), FJPK->path() + "log.INI", 0, this);
}

// Called from the UPO window through printUpoProcedure. With plikWydruku set it draws to that PDF
// without asking; otherwise the user picks a printer, and cancelling that dialog ends quietly.
void TFJPK::printUpo()
{
    if (!FJPK)
        return;
    try {
        const TUPORec r = FJPK->UPOInfo();
        std::unique_ptr<vimo::print::Surface> s;
        QPrinter drukarka;
        QString powod;
        if (!plikWydruku.isEmpty()) {
            s = powierzchniaUpoPdf(plikWydruku, &powod);
        } else {
            drukarka.setDocName("UPO");
            drukarka.setFromTo(1, 1);
            QPrintDialog dialog(&drukarka, this);
            dialog.setWindowTitle("Opcje wydruku");
            if (dialog.exec() != QDialog::Accepted)
                return;
            s = powierzchniaUpo(&drukarka, &powod);
        }
        // A surface that could not be made and a drawing that failed share one message; the reason
        // is added on a new line only when one was given.
        if (!s || !drukujUpo(*s, r))
            QMessageBox::critical(this, "Błąd",
                                  "Wystąpił błąd: nie udało się wydrukować UPO" + (powod.isEmpty() ? QString() : "\n" + powod));
    } catch (const std::exception &e) {
        QMessageBox::critical(this, "Błąd", QString("Wystąpił błąd: ") + e.what());
    }
}

// The office value is kept per taxpayer: digits 123 give the section "NIP123". The results of the
// writes are dropped, so a failed save does not stop the window from closing.
void TFJPK::zapiszUstawienia()
{
    if (!FParametry)
        return;
    vimo::pliki::utworzFolder(folderProgramu());
    vimo::IniFile ini(QFile::encodeName(FInifileName).toStdString(), vimo::IniEncoding::Ansi);
    (void)ini.writeString("NIP" + FNip.toStdString(), "usertype", FBiuro.toStdString());
    (void)ini.writeInteger("COMMON", "SHA", FSHAType);
}

void TFJPK::closeEvent(QCloseEvent *e)
{
    // The job is in use in another thread until its transfer ends: the
    // transfer is cancelled, and btnActionClick closes the window again as
    // soon as the step has returned (a fraction of a second).
    if (FCzeka) {
        e->ignore();
        // Only the first request cancels the transfer; further ones while it winds down are just
        // ignored.
        if (!FZamykanie && FJPK) {
            FZamykanie = true;
            FJPK->przerwij();
            lblStatus->setText("Przerywanie połączenia z serwerem MF...");
        }
        return;
    }
    zapiszUstawienia();
    // The job goes while the window still exists, because its dialog callbacks hold this window's
    // pointer. Handlers called later find FJPK null and return.
    FJPK.reset();
    QWidget::closeEvent(e);
}

void TFJPK::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (auto *panel = findChild<QWidget *>("Panel1"))
        panel->resize(width(), 161);
    // Offsets taken from the window's edges: at the starting height of 585 the close button stands
    // at 585 - 161 = 424 and the memo at 585 - 114 = 471, as in the constructor.
    RichEdit1->setGeometry(246, 165, width() - 252, height() - 171);
    btnClose->move(4, height() - 161);
    Memo1->move(4, height() - 114);
}

void TFJPK::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Only the first showing sizes the window, so later ones keep what the user chose. It is 200
    // pixels smaller than the free screen area each way, but not below the minimum: 1024 by 700
    // gives 824 by 585.
    if (FPierwszyPokaz) {
        FPierwszyPokaz = false;
        if (const QScreen *ekran = screen()) {
            const QRect r = ekran->availableGeometry();
            resize(qMax(300, r.width() - 200), qMax(585, r.height() - 200));
            // rect() already has the new size here, so the window is centred only because resize()
            // came first.
            move(r.center() - rect().center());
        }
    }
}

} // namespace posto
