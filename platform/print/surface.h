#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>

class QPrinter;
class QWidget;

namespace vimo::print {

// The family the program asks for, mapped to one installed here with the
// same metrics: Courier New and Courier become Liberation Mono.
QString czcionka(const QString &rodzina);

// A font as the prints ask for it. `szerokoscZnaku` (points per character)
// makes a fixed pitch: every character takes that advance whatever the
// face's own, the glyphs stretched to it. 0 keeps the face's advance.
struct Czcionka
{
    QString rodzina = QStringLiteral("Courier New");
    double punkty = 10;
    bool pogrubiona = false;
    bool kursywa = false;
    bool podkreslona = false;
    double szerokoscZnaku = 0;
};

// One drawing surface for every printed page: positions and sizes in points
// (1/72 inch) from the top left of the printable area.
class Surface
{
public:
    virtual ~Surface();

    virtual QSizeF rozmiarStrony() const = 0;
    void ustawCzcionke(const QString &rodzina, double punkty, bool pogrubiona = false);
    virtual void ustawCzcionke(const Czcionka &c) = 0;
    virtual Czcionka czcionkaBiezaca() const = 0;
    // The distance from one line's top to the next one's.
    virtual double wysokoscLinii() const = 0;
    // The height of a line of text in the current font (ascent and descent).
    virtual double wysokoscTekstu() const = 0;
    virtual double szerokoscTekstu(const QString &tekst) const = 0;
    // `y` is the top of the line.
    virtual void tekst(double x, double y, const QString &tekst) = 0;
    // An outline in black, `grubosc` points wide.
    virtual void ramka(const QRectF &r, double grubosc = 0.5) = 0;
    virtual void wypelnij(const QRectF &r, const QColor &kolor) = 0;
    virtual void linia(double x1, double y1, double x2, double y2, double grubosc = 0.5) = 0;
    // The picture stretched into the rectangle.
    virtual void obrazek(const QRectF &r, const QImage &obraz) = 0;
    virtual void nowaStrona() = 0;
    // Ends the job; false when it could not be completed.
    virtual bool zakoncz() = 0;
};

// What a printer job is started with.
struct UstawieniaDrukarki
{
    bool poziomo = false;
    // 0 leaves the printer's setting; 1 one-sided, 2 long edge, 3 short
    // edge, 4 the edge that suits the orientation.
    int duplex = 0;
    QString tytulZadania;
    // Empty: the system's default printer.
    QString nazwaDrukarki;
};

// On a printer the caller has set up (and possibly shown in its dialog). A
// printer given a file (the dialog's output to a file) makes a PDF file
// written as `powierzchniaPdf` writes one. nullptr when it cannot start,
// `blad` (when given) saying why.
std::unique_ptr<Surface> powierzchniaDrukarki(QPrinter *drukarka, bool poziomo, QString *blad = nullptr);
// A printer job of its own: with `pytaj` the printer dialog is shown first;
// the surface owns the printer. nullptr both when the dialog was cancelled
// and when the printer could not be opened: `blad` (when given) is left
// empty for the first and says why for the second.
std::unique_ptr<Surface> powierzchniaDrukarki(QWidget *owner, const UstawieniaDrukarki &u, bool pytaj,
                                              QString *blad = nullptr);
// The names of the installed printers, and the default one's.
QStringList drukarki();
QString drukarkaDomyslna();
// Into a PDF file, A4, written as every file of the program is: under a fresh
// name of the owner's alone (0600 from the first byte) beside `plik`, put in
// its place by `zakoncz` once whole, so that a printout not ended leaves the
// file as it was. A name holding a link, a fifo or a folder is refused at
// once. nullptr when the file cannot be written, `blad` (when given) saying
// why and naming the file.
std::unique_ptr<Surface> powierzchniaPdf(const QString &plik, bool poziomo, const QString &tytul = {},
                                         QString *blad = nullptr);

// Records what would be drawn, with fixed metrics that do not depend on the
// fonts installed: an A4 page, every character 0.6 of the point size wide
// (or the fixed pitch asked for), lines and text 1.2 of it high.
class SurfaceZapisu : public Surface
{
public:
    struct Napis
    {
        int strona = 0;
        double x = 0;
        double y = 0;
        QString rodzina;
        double punkty = 0;
        QString tekst;
        bool pogrubiona = false;
        double szerokoscZnaku = 0;
    };
    enum class Rodzaj { Ramka, Wypelnienie, Linia, Obrazek };
    struct Ksztalt
    {
        int strona = 0;
        Rodzaj rodzaj = Rodzaj::Ramka;
        QRectF r;
        QColor kolor;
    };

    explicit SurfaceZapisu(bool poziomo = false);

    using Surface::ustawCzcionke;
    QSizeF rozmiarStrony() const override;
    void ustawCzcionke(const Czcionka &c) override;
    Czcionka czcionkaBiezaca() const override { return m_czcionka; }
    double wysokoscLinii() const override;
    double wysokoscTekstu() const override;
    double szerokoscTekstu(const QString &tekst) const override;
    void tekst(double x, double y, const QString &tekst) override;
    void ramka(const QRectF &r, double grubosc) override;
    void wypelnij(const QRectF &r, const QColor &kolor) override;
    void linia(double x1, double y1, double x2, double y2, double grubosc) override;
    void obrazek(const QRectF &r, const QImage &obraz) override;
    void nowaStrona() override;
    bool zakoncz() override;

    const QList<Napis> &napisy() const { return m_napisy; }
    const QList<Ksztalt> &ksztalty() const { return m_ksztalty; }
    int strony() const { return m_strona + 1; }
    bool zakonczona() const { return m_zakonczona; }
    // The texts of one page, top to bottom, as lines of text.
    QStringList tekstStrony(int strona) const;

private:
    bool m_poziomo;
    Czcionka m_czcionka;
    int m_strona = 0;
    bool m_zakonczona = false;
    QList<Napis> m_napisy;
    QList<Ksztalt> m_ksztalty;
};

} // namespace vimo::print
