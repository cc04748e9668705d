#pragma once

#include <QDate>
#include <QStringList>

namespace vimo::printing {

class moje_drukowanie;

// The viewer's text on a started engine: header with the title and the
// date, the lines at their pitch, the closing line; ends the job.
void drukujTekstWidoku(moje_drukowanie &e, const QString &tytul, const QStringList &linie, int cpi);

// Hands the printing subsystem to the screens that waited for it: the list
// picker's table print and the text viewer's print.
void zainstalujDrukowanie();

} // namespace vimo::printing
