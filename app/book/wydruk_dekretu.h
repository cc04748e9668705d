#pragma once

#include "przegladarka_kpr.h"

#include <QStringList>

class QWidget;

namespace vimo::printing {
class moje_drukowanie;
}

namespace vimo::ksiega {

// What the posting document of one entry shows, as the editor holds it.
struct DaneDekretu
{
    int rok = 0;
    QString ksiega;
    int lp = 0;
    TDate data;
    QString dowod, opis, firma, adres, opis_bir, uwagi;
    KwotyZapisu kwoty; // other expenses as entered, before the deductible share
};

// The document's lines after the header: the dialog's document text, then
// the entry's captions and values in groups.
QStringList linieDekretu(const DaneDekretu &d, const QStringList &dokument);
// The whole print on a started job, ended with the footer.
void drukujDekret(printing::moje_drukowanie &e, const DaneDekretu &d, const QString &symbol, TDate dataDruku,
                  const QStringList &dokument);
// Ctrl+P of the editor: the print options (kind "D", dated as the entry),
// then the job; an error is said and ends the print.
void drukuj_dekret(QWidget *owner, const DaneDekretu &d);

// What the printout of a stock-taking row shows.
struct DaneRemanentu
{
    int rok = 0;
    QString ksiega;
    bool otwierajacy = false;
    TDate data;
    QString dowod, opis;
    Money wartosc;
};

// The printout's lines after the header; `uwagi` the dialog's notes.
QStringList linieRemanentu(const DaneRemanentu &d, const QStringList &uwagi);
// F4's "Wydruk" on a stock-taking row: the print options (kind "D", dated
// as the row, the notes titled "Uwagi"), then the job.
void drukuj_remanent(QWidget *owner, const DaneRemanentu &d);

} // namespace vimo::ksiega
