#pragma once

#include <surface.h>

#ifndef Q_MOC_RUN
#include <money.h>
#include <tdm_types.h>
#endif

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace vimo::printing {

inline constexpr QChar ESC(u'\x1b');

// A font state of the character-cell engines.
struct rczcionka
{
    int cpi = 10;
    bool bold = false;
    bool underline = false;
    bool wide = false;
    int lfwidth = 0; // cell width in device units of the font last made for it
};

// The character-cell print engine of the report screens: lines of text in a
// fixed-pitch face laid out in columns, control sequences in the text (ESC
// and a short code), automatic page breaks, the page footer, the firm's page
// header and the closing line of every printout. Positions are device units
// of 1/720 inch from the top left of the printable area.
//
// Every drawing call takes `drukowac`: with false it does all the
// bookkeeping and draws nothing, so a report can be laid out to count pages.
class moje_drukowanie
{
public:
    static constexpr int kDpi = 720;

    // Where a job prints: (owner, printer settings, show the printer dialog).
    // nullptr means the job did not start. Tests put a recording surface here.
    using Fabryka = std::function<std::unique_ptr<print::Surface>(QWidget *, const print::UstawieniaDrukarki &, bool)>;
    static Fabryka &fabryka();
    // A job of its own for a printout drawn straight on a surface (a form,
    // a transfer), through the same factory: nullptr when it did not start.
    // A printer that would not start (none on the machine among them) has
    // been told of then; a cancelled printer dialog says nothing.
    static std::unique_ptr<print::Surface> zadanieDrukarki(QWidget *owner, const print::UstawieniaDrukarki &u,
                                                           bool pytaj);

    explicit moje_drukowanie(QWidget *owner = nullptr);
    virtual ~moje_drukowanie();
    moje_drukowanie(const moje_drukowanie &) = delete;
    moje_drukowanie &operator=(const moje_drukowanie &) = delete;

    bool winprin = false;
    double szerokosc = 0, wysokosc = 0;
    double kondensacja = 1.0;
    int interlinia = 0;
    int maxkolumn = 0, maxlinii = 0;
    int xpos = 0, ypos = 0;
    int wysstr = 0, szerstr = 0;
    int numerstrony = 0;

    virtual bool druk_start(const QString &uklad, bool domyslna);
    virtual int druk_stop(bool stopka);
    virtual int druk(const QString &tekst, bool drukowac = true);
    virtual int drukln(const QString &linia, bool drukowac = true);
    int drukl(const QString &linia, bool drukowac = true);
    void ustawpen(int x, int y);
    virtual bool eop_win(int za_ile_linii);
    virtual int wolnych_linii();
    void druk_naglowek(const QString &s1, const QString &s2, const QString &s3, TDate data, bool drukowac = true);
    // The header's firm block: characters a line (at 10 cpi, bold) and the
    // room kept on either side, in characters, between the frame and the
    // rule after the block.
    static constexpr int kZnakowFirmy = 19;
    static constexpr double kMarginesFirmy = 0.45;
    // A name in lines of at most `szer` characters, broken after a blank or
    // a hyphen; a word longer than a line is cut where the line ends.
    static QStringList linieNazwy(const QString &nazwa, int szer);
    // The firm's block of a heading: its name over at least two lines, then
    // its NIP whole.
    static QStringList linieFirmy(const QString &nazwa, const QString &nip);
    void w_biurze(bool drukowac);
    virtual void druk_rect(int wlinii, int wkolumnie, int linii, int kolumn, bool drukowac = true);
    virtual void druk_prostokata(const QRect &rr, TColor kolor);
    virtual void druk_obrazka(const QRect &rr, const QImage &gr, bool drukowac = true);
    virtual void zlam_strone(int linii_na_akapit, const QString &tekst, const rczcionka &tekstf);
    static void ustaw_stopke(const QString &tekst, bool numeruj);
    void drukreset(bool firsttime, bool poziomo, int8_t duplex);
    QString czcionka(const QString &nazwa);
    int wspx(const QString &procent) const;
    int wspx(int procent) const;
    int wspy(const QString &procent) const;
    int wspy(int procent) const;
    bool druk_formatki(const QString &plik, const QStringList &zmienne, int nre);

    static QString centruj(const QString &tekst, int dlugosc);
    static QString doprawej(const QString &tekst, int dlugosc);
    static QString dolewej(const QString &tekst, int dlugosc);
    // An amount right-aligned in a cell of `dlugosc`: whole with every group
    // of thousands, or "*" and its last characters when it cannot be, never
    // a group dropped to fit.
    static QString dodsp(Money wart, int dlugosc, int poprzecinku, bool pustezero);
    // The same in a column with no bar before it: two blanks always first,
    // wider than the blank between two groups, so that a figure never reads
    // as one with the one on its left ("0,00 80 000 149,00").
    static QString kolumnaKwoty(Money wart, int dlugosc, int poprzecinku);
    static QString dodsp(const QString &tekst, int dlugosc, int poprzecinku);
    // An amount with every group of thousands and its decimals, in no cell:
    // what a column must hold to print it whole.
    static QString kwotaCala(Money wart, int poprzecinku);
    static QString formilosc(double ilosc, int dlugosc);
    static QString drukarka_domyslna();

    // Why the last start opened no job; empty when the printer dialog was
    // cancelled (or the job started). druk_start has shown it already.
    const QString &bladStartu() const { return m_bladStartu; }

    // The pitch (characters per inch) at which a line of `znakow`
    // characters fits the printable width of the running job: `cpi` when it
    // fits, else the nearest narrower pitch that does. A printer clips what
    // lies beyond its printable area.
    int pitchMieszczacy(int znakow, int cpi) const;

    // The surface of the running job (nullptr outside one).
    print::Surface *surface() const { return m_surface.get(); }
    const rczcionka &biezacaCzcionka() const { return m_curfont; }

protected:
    // The footer line of an eject, or empty when no footer is set.
    static QString liniaStopki(int strona);
    static bool stopkaUstawiona();
    static void wyczyscStopke();
    void wybierz_czcionke();
    rczcionka przelacz_czcionke(const rczcionka &r);
    void przeliczKolumny();
    void wyrzucStrone(bool drukowac);
    void wyrzucDokument(bool drukowac);
    int szerokoscTekstu(const QString &t) const;
    int wysokoscTekstu() const;
    void rysujTekst(int x, int y, const QString &t);
    // The frame of druk_rect, `wysokosc` lines high (druk_rect adds 0.3 to
    // its count of lines).
    void ramkaWLiniach(int wlinii, int wkolumnie, double wysokosc, int kolumn, bool drukowac);
    void ustawPlotno();
    // The job's layout letters, read once at start.
    struct Uklad
    {
        bool poziomo = false;
        int8_t duplex = 0;
        double kondensacja = 1.0;
    };
    static Uklad czytajUklad(const QString &uklad);
    bool otworzPowierzchnie(const print::UstawieniaDrukarki &u, bool pytaj);
    void pokazBladStartu();
    // Number rules of the form templates (the two engines differ).
    virtual int liczbaZ(const QString &t) const;
    virtual double rzeczywistaZ(const QString &t) const;
    virtual void bladFormatki(const QString &tekst);

    QWidget *m_owner;
    std::unique_ptr<print::Surface> m_surface;
    rczcionka m_curfont;
    print::Czcionka m_plotno;      // the canvas's own font
    bool m_naPlotnie = false;      // the canvas font is selected, not a pitch font
    bool m_win_font = false;       // "WP" has a canvas font to go back to
    QString m_bladStartu;
};

} // namespace vimo::printing
