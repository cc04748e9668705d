/*
 * Prints the viewer's text and plugs the printing code into two screens by storing lambdas in
 * their function slots. The table slot gets its outcome back in a result object and shows its text
 * on failure. The text slot starts the engine and hands it to drukujTekstWidoku, which ends the
 * job on success and on failure, and an exception that comes back becomes a message.
 */
#include "wydruki.h"

#include "druk_tabeli.h"
#include "moje_drukowanie.h"

#include <bledy_bazy.h>
#include <wynik.h>
#include <surface.h>
#include <tdm.h>
#include <tform_conowego.h>
#include <tform_grid_easy.h>
#include <tform_info.h>

#include <QLabel>
#include <QPushButton>

using vimo::dialogi::pokaz_info;

namespace vimo::printing {

namespace {
QString bezKoncowychSpacji(const QString &l)
{
    qsizetype k = l.size();
    // Cuts spaces but not tabs; a line made of spaces alone becomes empty.
    while (k > 0 && l.at(k - 1) == u' ')
        --k;
    return l.left(k);
}

void pokazBladDruku(QWidget *owner, const QString &tekst)
{
    pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Drukowanie przerwane z powodu błędu:"),
               wNawiasach(tekst), clRed, clBlack);
}
} // namespace

void drukujTekstWidoku(moje_drukowanie &e, const QString &tytul, const QStringList &linie, int cpi)
{
    try {
        e.druk_naglowek(tytul, QString(), QString(), data_robocza);
        e.druk(QString(ESC) + QString::number(cpi));
        for (const QString &l : linie)
            e.drukln(bezKoncowychSpacji(l));
        // The pitch goes back to 10 before the closing line, so that line doesn't take the cpi of
        // the text.
        e.druk(QString(ESC) + QStringLiteral("10"));
        e.drukln(QStringLiteral("=============== Koniec wydruku ==============="));
    } catch (...) {
        // A failed job still has to be ended. An error from druk_stop is dropped here so that the
        // rethrow carries the original one.
        try {
            e.druk_stop(true);
        } catch (...) {
        }
        throw;
    }
    e.druk_stop(true);
}

void zainstalujDrukowanie()
{
    grids::TForm_grid_easy::drukTabeli() = [](QWidget *owner, grids::TJvDBGrid &grid, const grids::rparamstamp &p) {
        refekt w;
        druk_tabeli(owner, true, grid, p, w);
        if (!w.ok)
            pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd podczas druku"), w.text, clRed,
                       clBlack);
    };
    dialogi::TForm_conowego::drukTekstu() = [](dialogi::TForm_conowego &f, const QStringList &linie, bool poziomo,
                                               int cpi,
                                      bool domyslna) {
        moje_drukowanie e(&f);
        try {
            // A job that cannot start is said by the engine itself.
            if (e.druk_start(poziomo ? QStringLiteral("L") : QString(), domyslna))
                drukujTekstWidoku(e, f.Label_tytul->text(), linie, cpi);
        } catch (const std::exception &ex) {
            pokazBladDruku(&f, tekstBledu(ex));
        }
    };
}

} // namespace vimo::printing
