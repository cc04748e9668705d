#pragma once

#include <tform_getfile.h>
#include <tform_info.h>
#include <tform_taknie.h>

#ifndef Q_MOC_RUN
#include <lokalizacja.h>
#include <tdm_types.h>
#endif

#include <QStringList>

namespace vimo::printing {

// The message box of the grid and print units ("INFO PROGRAMU").
class TPYXfrm_info : public dialogi::TForm_info
{
    Q_OBJECT
public:
    explicit TPYXfrm_info(QWidget *owner);
};

// The choice dialog of the grid and print units ("Wybierz:").
class TForm_taknie_PYX : public dialogi::TForm_taknie
{
    Q_OBJECT
public:
    explicit TForm_taknie_PYX(QWidget *owner);
    // The height of this dialog, after `ustaw`.
    void ukladOpcji();
};

// The file picker of the newer print engine.
class TPYXForm_getfile : public dialogi::TForm_getfile
{
    Q_OBJECT
public:
    explicit TPYXForm_getfile(QWidget *owner);
};

// A message line as the box shows it: line feeds become blanks, carriage
// returns ", ", trimmed, a leading and then a trailing comma cut.
QString liniaKomunikatu(const QString &linia);

void pyx_pokaz_info(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                    TColor kolorPanelu, TColor kolorTytulu);
void pyx_pokaz_info_czas(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                         TColor kolorPanelu, TColor kolorTytulu, int sekundy);
int pyx_wybor(QWidget *owner, const QString &tytul, const QStringList &opcje, int domyslna, int nr_esc);
int pyx_wybor_kolor(QWidget *owner, const QString &tytul, const QStringList &opcje, int domyslna, int nr_esc,
                    TColor kolorFormy, TColor kolorTytulu);
// Folder and file come back exactly as typed (quotes kept, nothing added).
void pyx_podaj_lokalizacje(QWidget *owner, const QString &tytul, const QString &folder, const QString &plik,
                           dialogi::rfolder &wynik);

} // namespace vimo::printing
