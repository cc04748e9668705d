#include "vimo_qtest.h"

#include "folder_danych.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace vimo::testing {

namespace {

std::map<std::string, FabrykaTestu> &rejestr()
{
    static std::map<std::string, FabrykaTestu> r;
    return r;
}

// Closes `w` as cancelled past the program's close guard (which refuses Esc
// and the close box): a dialog through done(), which eats its close event,
// any other window with its close event eaten the same way, so that a
// window that deletes itself on closing goes too.
void zamknijMimoStrazy(QWidget *w)
{
    if (auto *d = qobject_cast<QDialog *>(w)) {
        d->done(QDialog::Rejected);
        return;
    }
    struct ZjadaZamkniecie : QObject
    {
        bool eventFilter(QObject *, QEvent *e) override { return e->type() == QEvent::Close; }
    } zjada;
    QPointer<QWidget> zyje(w);
    w->installEventFilter(&zjada);
    w->close();
    if (zyje)
        w->removeEventFilter(&zjada);
}

// A check that fails inside a modal dialog's callback returns from the
// callback and leaves the dialog open: the routine under test would wait in
// its modal loop until CTest's timeout. Once the current test has failed,
// every modal dialog and popup still open is closed as cancelled, so the
// blocked call returns and the test ends with its failure at once. A
// routine that waits in a loop of its own for a window to go (a docked
// screen's hand-back, a list's end) is let go the same way: with no modal
// window left and a loop still running, the windows and docked screens that
// go on closing (the program's own, handed over to their closing; a test's
// own screen has no such mark) are closed.
//
// Each look sets the next before it closes anything: closing a window may
// open another one or wait in a loop (a slot of its end, a continuation), and
// Qt never runs a timer's slot again while that slot is still running.
void zamykajOknaPoBledzie()
{
    QTimer::singleShot(20, qApp, [] {
        zamykajOknaPoBledzie();
        if (!QTest::currentTestFunction() || !QTest::currentTestFailed())
            return;
        if (QWidget *p = QApplication::activePopupWidget()) {
            p->close();
            return;
        }
        if (QWidget *m = QApplication::activeModalWidget()) {
            zamknijMimoStrazy(m);
            return;
        }
        if (QThread::currentThread()->loopLevel() == 0)
            return;
        std::vector<QPointer<QWidget>> odchodzace;
        for (QWidget *w : QApplication::allWidgets())
            if (w->isVisible() && w->testAttribute(Qt::WA_DeleteOnClose))
                odchodzace.emplace_back(w);
        for (const QPointer<QWidget> &w : odchodzace)
            if (w && w->isVisible())
                zamknijMimoStrazy(w);
    });
}

} // namespace

bool zarejestrujTest(const char *nazwa, FabrykaTestu fabryka)
{
    rejestr().emplace(nazwa, std::move(fabryka));
    return true;
}

} // namespace vimo::testing

// program [Class] [Qt Test options]: one class, or every class in turn.
// --lista-klas prints the registered classes, one a line.
int main(int argc, char *argv[])
{
    auto &rejestr = vimo::testing::rejestr();
    if (argc > 1 && std::strcmp(argv[1], "--lista-klas") == 0) {
        for (const auto &[nazwa, fabryka] : rejestr)
            std::printf("%s\n", nazwa.c_str());
        return 0;
    }
    vimo::testing::FolderDanychTestow dane;
    vimo::testing::konczZUruchamiajacym();
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    vimo::testing::zamykajOknaPoBledzie();

    std::vector<std::string> klasy;
    std::vector<char *> argumenty{argv[0]};
    int i = 1;
    if (argc > 1 && argv[1][0] != '-') {
        if (!rejestr.count(argv[1])) {
            std::fprintf(stderr, "no test class %s\n", argv[1]);
            return 2;
        }
        klasy.push_back(argv[1]);
        i = 2;
    } else {
        for (const auto &[nazwa, fabryka] : rejestr)
            klasy.push_back(nazwa);
    }
    for (; i < argc; ++i)
        argumenty.push_back(argv[i]);

    int bledy = 0;
    for (const std::string &nazwa : klasy) {
        std::unique_ptr<QObject> test = rejestr.at(nazwa)();
        bledy += QTest::qExec(test.get(), int(argumenty.size()), argumenty.data());
    }
    return bledy;
}
