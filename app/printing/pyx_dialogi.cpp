/*
 * Gives the printing screens their own variants of the program's shared message, choice and file
 * dialogs, wrapped in functions that build one, run it modally and hand back its result. The
 * subclasses change titles and layout; the behaviour stays in the base classes.
 */
#include "pyx_dialogi.h"

#include <edytor_sciezki.h>

#include <QCheckBox>
#include <QLabel>
#include <QWidget>

namespace vimo::printing {

TPYXfrm_info::TPYXfrm_info(QWidget *owner)
    : dialogi::TForm_info(owner)
{
    setWindowTitle(QStringLiteral("INFO PROGRAMU"));
    // This box has no "do not close" box of its own.
    CheckBox_close->hide();
}

TForm_taknie_PYX::TForm_taknie_PYX(QWidget *owner)
    : dialogi::TForm_taknie(owner)
{
    setWindowTitle(QStringLiteral("Wybierz:"));
}

void TForm_taknie_PYX::ukladOpcji()
{
    // This dialog is 10 pixels lower than the program's own.
    m_nadPanelami = 33 + 35;
    // Must follow the new offset, and the height is fitted only after the title is laid out.
    ulozTytul();
    resize(width(), minimumHeight());
}

TPYXForm_getfile::TPYXForm_getfile(QWidget *owner)
    : dialogi::TForm_getfile(owner)
{
    setWindowTitle(QStringLiteral("Lokalizacja foldera/pliku:"));
}

// Joins a many-line message into one line: "A\r" becomes "A, ", is trimmed to "A," and ends as
// "A". Without the trim the closing comma would hide behind a blank. At most one comma goes from
// each end.
QString liniaKomunikatu(const QString &linia)
{
    QString t = linia;
    t.replace(u'\n', u' ');
    t.replace(u'\r', QStringLiteral(", "));
    t = t.trimmed();
    if (t.startsWith(u','))
        t.remove(0, 1);
    if (t.endsWith(u','))
        t.chop(1);
    return t;
}

void pyx_pokaz_info_czas(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                         TColor kolorPanelu, TColor kolorTytulu, int sekundy)
{
    TPYXfrm_info f(owner);
    f.ustaw(tytul, liniaKomunikatu(linia1), liniaKomunikatu(linia2), kolorPanelu, kolorTytulu, sekundy);
    f.exec();
    // The focus returns only to an owner that is visible and accepts it.
    if (owner && owner->isVisible() && owner->focusPolicy() != Qt::NoFocus)
        owner->setFocus();
}

void pyx_pokaz_info(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                    TColor kolorPanelu, TColor kolorTytulu)
{
    pyx_pokaz_info_czas(owner, tytul, linia1, linia2, kolorPanelu, kolorTytulu, 0);
}

int pyx_wybor_kolor(QWidget *owner, const QString &tytul, const QStringList &opcje, int domyslna, int nr_esc,
                    TColor kolorFormy, TColor kolorTytulu)
{
    TForm_taknie_PYX f(owner);
    f.ustaw(tytul, opcje, domyslna, nr_esc, kolorFormy, kolorTytulu, {});
    // Comes after ustaw has filled the dialog and before exec shows it.
    f.ukladOpcji();
    f.exec();
    return f.efekt;
}

int pyx_wybor(QWidget *owner, const QString &tytul, const QStringList &opcje, int domyslna, int nr_esc)
{
    return pyx_wybor_kolor(owner, tytul, opcje, domyslna, nr_esc, 0xF0F0F0, clBlack);
}

void pyx_podaj_lokalizacje(QWidget *owner, const QString &tytul, const QString &folder, const QString &plik,
                           dialogi::rfolder &wynik)
{
    TPYXForm_getfile f(owner);
    f.ustawLokalizacje(tytul, folder, plik);
    // the printout goes into that file
    f.FilenameEdit1->setZapis(true);
    f.exec();
    // The folder and file are copied even when the dialog was cancelled, so the caller must look
    // at `ok` first.
    wynik.ok = f.wynik().ok;
    wynik.folder = f.DirectoryEdit1->text();
    wynik.plik = f.FilenameEdit1->text();
}

} // namespace vimo::printing
