#pragma once

#include <QImage>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace vimo::print {
class Surface;
}

namespace vimo::report {

// A report template of ours: pages of fixed elements placed in millimetres
// from the top left of the printable area. Text boxes either hold a fixed
// text or take the value of a named parameter.
enum class Wyrownanie { Lewo, Prawo, Srodek };

struct Element
{
    enum class Rodzaj { Tekst, Pole, Linia, Ramka, Obrazek };
    Rodzaj rodzaj = Rodzaj::Tekst;
    double x = 0, y = 0, w = 0, h = 0; // a line runs from (x, y) to (x + w, y + h)
    QString tekst;                      // fixed text, or the picture's file
    QString parametr;                   // the parameter a box shows
    QString czcionka = QStringLiteral("Arial");
    double punkty = 9;
    bool pogrubiona = false;
    Wyrownanie wyrownanie = Wyrownanie::Lewo;
    // Boxes: lines the text may wrap onto (1: cut at the box's width).
    int wiersze = 1;
    // Boxes printed in character cells (the squares of a bank form): the
    // box is split into this many cells, one character in each.
    int komorki = 0;
    double grubosc = 0.3;
};

struct Strona
{
    QList<Element> elementy;
};

struct Szablon
{
    QString nazwa;
    bool poziomo = false;
    QList<Strona> strony;
};

using Parametry = QMap<QString, QString>;

// Reads a template from its text (JSON); the error text says what is wrong.
std::optional<Szablon> czytajSzablon(const QByteArray &tekst, QString *blad = nullptr);
// A template shipped with the program, by name ("Przelew_US"): first the
// share folder's raporty/ (VIMO_SHARE or the install prefix), then the
// built-in copies. A name that is not a plain file name is refused.
std::optional<Szablon> szablon(const QString &nazwa, QString *blad = nullptr);

// Millimetres to the surface's points.
double mm(double milimetry);

// Draws every page of the template on the surface, filling the boxes from
// the parameters (a missing parameter leaves its box empty). The surface is
// not ended: several forms may follow on one job.
void drukuj(const Szablon &s, const Parametry &p, print::Surface &surface);

// The rectangle of a parameter's box on the first page that has one, in
// points; empty when none.
QRectF polePrzelewu(const Szablon &s, const QString &parametr);

} // namespace vimo::report
