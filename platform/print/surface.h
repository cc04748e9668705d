#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

#include <memory>

class QPrinter;

namespace vimo::print {

// The family the program asks for, mapped to one installed here with the
// same metrics: Courier New and Courier become Liberation Mono.
QString czcionka(const QString &rodzina);

// One drawing surface for every printed page: positions and sizes in points
// (1/72 inch) from the top left of the printable area.
class Surface
{
public:
    virtual ~Surface();

    virtual QSizeF rozmiarStrony() const = 0;
    virtual void ustawCzcionke(const QString &rodzina, double punkty, bool pogrubiona = false) = 0;
    // The distance from one line's top to the next one's.
    virtual double wysokoscLinii() const = 0;
    virtual double szerokoscTekstu(const QString &tekst) const = 0;
    // `y` is the top of the line.
    virtual void tekst(double x, double y, const QString &tekst) = 0;
    virtual void nowaStrona() = 0;
    // Ends the job; false when it could not be completed.
    virtual bool zakoncz() = 0;
};

// On a printer the caller has set up (and possibly shown in its dialog).
std::unique_ptr<Surface> powierzchniaDrukarki(QPrinter *drukarka, bool poziomo);
// Into a PDF file, A4; nullptr when the file cannot be written.
std::unique_ptr<Surface> powierzchniaPdf(const QString &plik, bool poziomo);

// Records what would be drawn, with fixed metrics that do not depend on the
// fonts installed: an A4 page, every character 0.6 of the point size wide,
// lines 1.2 of it high.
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
    };

    explicit SurfaceZapisu(bool poziomo = false);

    QSizeF rozmiarStrony() const override;
    void ustawCzcionke(const QString &rodzina, double punkty, bool pogrubiona = false) override;
    double wysokoscLinii() const override;
    double szerokoscTekstu(const QString &tekst) const override;
    void tekst(double x, double y, const QString &tekst) override;
    void nowaStrona() override;
    bool zakoncz() override;

    const QList<Napis> &napisy() const { return m_napisy; }
    int strony() const { return m_strona + 1; }
    bool zakonczona() const { return m_zakonczona; }

private:
    bool m_poziomo;
    QString m_rodzina;
    double m_punkty = 10;
    int m_strona = 0;
    bool m_zakonczona = false;
    QList<Napis> m_napisy;
};

} // namespace vimo::print
