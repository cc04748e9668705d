#pragma once

#include "moje_drukowanie.h"

#ifndef Q_MOC_RUN
#include <lokalizacja.h>
#endif

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class QLabel;
class QDialog;

namespace vimo {
class IniFile;
namespace pliki {
class NowyPlik;
}
}

namespace vimo::printing {

// One printer slot of config_vz.ini as the menu offers it.
struct SlotDrukarki
{
    int nr = 0;
    QString linia; // "Drukarka &A - opis (√ domyślna)"
};
// The slots offered in the menu; `bezEmail` hides the e-mail ones.
QList<SlotDrukarki> slotyMenu(const IniFile &ini, const QString &sekcja, bool bezEmail);

// The Polish letters replaced for a text printer: 0 the plain letter, 1 the
// code page 852 byte, 2 the Mazovia byte (any other value counts as 0); the
// rest goes out in the Windows code page.
QByteArray konwertuj_znaki(const QString &tekst, int znaki);

// The print engine of the data grids: the character-cell model of
// moje_drukowanie with up to five printer slots per station, text printers
// driven with escape sequences, and PDF files.
class PYX_moje_drukowanie : public moje_drukowanie
{
public:
    explicit PYX_moje_drukowanie(QWidget *owner = nullptr);
    ~PYX_moje_drukowanie() override;

    int fstationId = 1;
    QString podmiotMiasto, podmiotFirma, podmiotNip;
    QString mynr;
    QString port;
    bool dopliku = false;
    bool orykop = false;
    int8_t znaki = 0;
    int8_t ilekopii = 1;
    double cofanie = 0, wysuw = 0, linii = 60;
    // The file a PDF or e-mail job writes (empty for other jobs).
    QString plikPdf;

    // Seams of the dialogs a job start may show; tests replace them.
    using WyborDrukarki = std::function<int(const QString &tytul, const QStringList &opcje, int domyslna, int esc)>;
    static WyborDrukarki &wyborDrukarki();
    using PytanieOPlik = std::function<dialogi::rfolder(QWidget *owner, const QString &tytul, const QString &plik)>;
    static PytanieOPlik &pytanieOPlik();
    using Komunikat = std::function<void(const QString &tytul, const QString &l1, const QString &l2)>;
    static Komunikat &komunikat();

    bool druk_start(const QString &uklad, QLabel *Komunikat, const QString &oznaczenie_wydruku,
                    const QString &fixprin, const QString &tyt_wydr);
    int druk_stop(bool stopka) override;
    int druk(const QString &tekst, bool drukowac = true) override;
    int drukln(const QString &linia, bool drukowac = true) override;
    bool eop_win(int za_ile_linii) override;
    int wolnych_linii() override;
    void druk_rect(int wlinii, int wkolumnie, int linii, int kolumn, bool drukowac = true) override;
    void druk_prostokata(const QRect &rr, TColor kolor) override;
    void druk_obrazka(const QRect &rr, const QImage &gr, bool drukowac = true) override;
    void zlam_strone(int linii_na_akapit, const QString &tekst, const rczcionka &tekstf) override;
    void druk_naglowek(const QString &title, const QString &s1, const QString &s2, const QString &s3, TDate data,
                       bool drukowac = true);
    QString getStrStationId() const;
    static QString pyx_config_ini();
    static QString pyx_stringint(const QString &t);
    static QString pyx_stringcyfrowy(const QString &t);
    static QString pyx_stringwaluty(const QString &t);
    static double pyx_myround(double x, int8_t poprz);

protected:
    int liczbaZ(const QString &t) const override;
    double rzeczywistaZ(const QString &t) const override;
    void bladFormatki(const QString &tekst) override;

private:
    void pisz(const QByteArray &b);
    void pokazCzekaj(QLabel *komunikat);
    bool m_toPdf = false, m_toEmail = false, m_fixedPdf = false;
    QFile m_urzadzenie;
    // a printout to a file is written to a fresh name, renamed over the
    // chosen one at its end (never through a link planted there)
    std::unique_ptr<pliki::NowyPlik> m_plikWydruku;
    QDialog *m_czekajw = nullptr;
};

} // namespace vimo::printing
