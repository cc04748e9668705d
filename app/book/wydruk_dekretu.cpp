/*
 * Prints two kinds of one-entry document, a posting and a stock-taking row, as plain text lines.
 * Each entry point first runs the print dialog, copies its result and starts a job only if
 * printing was confirmed. The line builders linieDekretu and linieRemanentu touch neither printer
 * nor dialog, so the layout can be changed apart from the job. On the job the order is druk_start,
 * header, lines, druk_stop; a std::exception on the way is shown to the user and goes no further.
 */
#include "wydruk_dekretu.h"

#include <kolory.h>
#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_druk.h>

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

using vimo::dialogi::pokazBlad;

namespace vimo::ksiega {

namespace {

// Formats with two decimals and pads to 15 characters, so the amounts line up as long as the
// captions before them keep equal length.
QString kwotaDekretu(Money m)
{
    return printing::moje_drukowanie::doprawej(Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m), 15);
}

} // namespace

QStringList linieDekretu(const DaneDekretu &d, const QStringList &dokument)
{
    QStringList l;
    // Without document text the caption and its closing blank line drop out too, and the document
    // begins with the entry itself.
    if (!dokument.isEmpty()) {
        l << QStringLiteral("Dokument:");
        for (const QString &w : dokument)
            l << QString(9, u' ') + w;
        l << QString();
    }
    // A row number of 0 or less counts as not given, and its line is left out rather than printed
    // as 0.
    if (d.lp > 0)
        l << QStringLiteral("Lp.              :") + QString::number(d.lp);
    l << QStringLiteral("Data zdarzenia   :") + d.data.toQDate().toString(QStringLiteral("dd.MM.yyyy"))
      << QStringLiteral("Nr dowodu        :") + d.dowod.trimmed()
      << QStringLiteral("Opis zdarzenia   :") + d.opis.trimmed() << QString()
      << QStringLiteral("Firma            :") + d.firma.trimmed()
      << QStringLiteral("Adres            :") + d.adres.trimmed() << QString();
    const KwotyZapisu &k = d.kwoty;
    // The two totals are worked out here from their parts: sales 100.00 and other revenue 20.00
    // give 120.00. Purchases and side costs stay outside the expenses total, which adds only wages
    // and other expenses.
    l << QStringLiteral("Sprzedaż            :") + kwotaDekretu(k.sprzedaz)
      << QStringLiteral("Przychody pozostałe :") + kwotaDekretu(k.przychod)
      << QStringLiteral("Razem przychód      :") + kwotaDekretu(k.sprzedaz + k.przychod) << QString()
      << QStringLiteral("Zakup               :") + kwotaDekretu(k.zakup)
      << QStringLiteral("Koszty uboczne      :") + kwotaDekretu(k.k_uboczny) << QString()
      << QStringLiteral("Wynagrodzenia       :") + kwotaDekretu(k.k_wynagr)
      << QStringLiteral("Pozostałe wydatki   :") + kwotaDekretu(k.k_inne)
      << QStringLiteral("Razem wydatki       :") + kwotaDekretu(k.k_wynagr + k.k_inne) << QString()
      << QStringLiteral("[pusta]             :") + kwotaDekretu(k.pusta)
      << QStringLiteral("Koszty B+R opis     :") + d.opis_bir.trimmed()
      << QStringLiteral("Koszty B+R kwota    :") + kwotaDekretu(k.ulga_bir) << QString()
      << QStringLiteral("Uwagi               :") + d.uwagi.trimmed();
    return l;
}

void drukujDekret(printing::moje_drukowanie &e, const DaneDekretu &d, const QString &symbol, TDate dataDruku,
                  const QStringList &dokument)
{
    e.druk_naglowek(QStringLiteral("Rok bieżący: ") + QString::number(d.rok),
                    symbol.trimmed().isEmpty() ? QString() : QStringLiteral("Symbol wydruku: ") + symbol.trimmed(),
                    QStringLiteral("Księga: ") + d.ksiega.trimmed(), dataDruku);
    for (const QString &w : linieDekretu(d, dokument))
        e.drukln(w);
    e.druk_stop(true);
}

void drukuj_dekret(QWidget *owner, const DaneDekretu &d)
{
    printing::rretvalprin wynik;
    {
        printing::TForm_druk f(owner);
        f.paramwe = QStringLiteral("D");
        // The dialog dates its print by the work date when shown; the
        // posting document is dated as the entry.
        QTimer::singleShot(0, &f, [&f, &d] { f.DE_data->setDate(d.data.toQDate()); });
        // exec runs the event loop in which the zero timer fires, so the date is set once the
        // dialog is running; f and d are captured by reference and both outlive the call.
        f.exec();
        // Copied out because the dialog is destroyed at the end of this block, before the job
        // starts.
        wynik = f.retval;
    }
    if (!wynik.drukuj)
        return;
    try {
        printing::moje_drukowanie e(owner);
        if (!e.druk_start(QStringLiteral("P"), wynik.defaultpr))
            return;
        drukujDekret(e, d, wynik.symbol, wynik.datadr, wynik.strl);
    } catch (const std::exception &ex) {
        pokazBlad(owner, QStringLiteral("Drukowanie przerwane z powodu błędu:"), ex, dialogi::kolory::clWhite);
    }
}

QStringList linieRemanentu(const DaneRemanentu &d, const QStringList &uwagi)
{
    QStringList l{QStringLiteral(" "),
                  QStringLiteral("REMANENT") + (d.otwierajacy ? QStringLiteral(" otwierający.") : QStringLiteral(".")),
                  QStringLiteral(" "),
                  QStringLiteral("Nr dowodu:         ") + d.dowod.trimmed(),
                  QStringLiteral("Opis:              ") + d.opis.trimmed(),
                  QStringLiteral("Wartość remanentu: ") + Tdm::myformatcurr(QStringLiteral("# ### ### ### ##0.00"), d.wartosc),
                  QStringLiteral(" ")};
    // Blank notes are cut from the end only; one between two filled notes keeps its line. If
    // nothing is left, the caption goes as well.
    QStringList notatki = uwagi;
    while (!notatki.isEmpty() && notatki.last().trimmed().isEmpty())
        notatki.removeLast();
    if (!notatki.isEmpty()) {
        l << QStringLiteral("Uwagi :  ");
        for (const QString &w : notatki)
            l << QString(9, u' ') + w;
    }
    return l;
}

void drukuj_remanent(QWidget *owner, const DaneRemanentu &d)
{
    printing::rretvalprin wynik;
    {
        printing::TForm_druk f(owner);
        f.paramwe = QStringLiteral("D");
        // The caption is found by its present text, so a change of that text in the dialog would
        // leave the title as it is.
        for (QLabel *l : f.GB_dane->findChildren<QLabel *>())
            if (l->text() == QStringLiteral("Tytuł dokumentu"))
                l->setText(QStringLiteral("Uwagi"));
        QTimer::singleShot(0, &f, [&f, &d] { f.DE_data->setDate(d.data.toQDate()); });
        f.exec();
        wynik = f.retval;
    }
    if (!wynik.drukuj)
        return;
    try {
        printing::moje_drukowanie e(owner);
        if (!e.druk_start(QStringLiteral("P"), wynik.defaultpr))
            return;
        e.druk_naglowek(QStringLiteral("Rok bieżący: ") + QString::number(d.rok),
                        wynik.symbol.trimmed().isEmpty() ? QString()
                                                         : QStringLiteral("Symbol wydruku: ") + wynik.symbol.trimmed(),
                        QStringLiteral("Księga: ") + d.ksiega.trimmed(), wynik.datadr);
        for (const QString &w : linieRemanentu(d, wynik.strl))
            e.drukln(w);
        e.druk_stop(true);
    } catch (const std::exception &ex) {
        pokazBlad(owner, QStringLiteral("Drukowanie przerwane z powodu błędu:"), ex, dialogi::kolory::clWhite);
    }
}

} // namespace vimo::ksiega
