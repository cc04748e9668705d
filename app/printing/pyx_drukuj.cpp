/*
 * Runs a print job over one of two back ends: a drawing surface for system printers and PDF files,
 * or a byte stream of escape sequences for a text printer or text file. druk_start reads the
 * printer slot from the ini file, opens the back end and sets `winprin`; the output methods branch
 * on that flag, handing surface work to the base class and doing the text work here. On the text
 * path `ypos`, `maxlinii` and `numerstrony` carry the page state, and druk is where codes and text
 * become bytes for pisz. Output belongs between a druk_start that returned true and druk_stop,
 * which closes the back end and, for a text file, commits it.
 */
#include "pyx_drukuj.h"

#include <algorithm>

#include "pyx_dialogi.h"

#include <wynik.h>
#include <codepage.h>
#include <inifile.h>
#include <sciezki.h>
#include <tdm.h>
#include <zapis_pliku.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>

#include <cmath>
#include <stdexcept>
#include "druk_p.h"

using vimo::dialogi::rfolder;

namespace vimo::printing {

namespace {

using druk_p::tytulAplikacji;
using druk_p::s8;

// Runs parallel to kProste: the letter at an index here is replaced by the letter at the same
// index there (ł and l both stand at 3). Both strings must keep the same length and order.
const QString kPolskie = QStringLiteral("ąćęłńóśżźĄĆĘŁŃÓŚŻŹ");
const QString kProste = QStringLiteral("acelnoszzACELNOSZZ");

// Takes the low eight bits of `c`. The count-and-fill constructor keeps a zero byte as data, where
// a C string would end at it.
QByteArray bajt(int c)
{
    return QByteArray(1, char(c & 0xFF));
}

// The raw byte 27 sent to a text printer. The ESC that callers put before a code is a marker for
// druk, which translates the code instead of passing it on.
const QByteArray kEsc = bajt(27);

} // namespace

QByteArray konwertuj_znaki(const QString &tekst, int znaki)
{
    // Each character gives one byte, so column counts made on the QString still hold for the bytes
    // sent.
    QByteArray out;
    for (QChar c : tekst) {
        const qsizetype i = kPolskie.indexOf(c);
        if (i >= 0) {
            if (znaki == 1)
                out += char(codePageByte(c.unicode(), CodePage::Cp852));
            else if (znaki == 2)
                out += char(codePageByte(c.unicode(), CodePage::Mazovia));
            else
                out += char(kProste.at(i).toLatin1());
        } else {
            // Characters outside the Polish table ignore `znaki` and go out in the Windows code
            // page in every mode.
            out += char(codePageByte(c.unicode(), CodePage::Cp1250));
        }
    }
    return out;
}

// Walks the five possible slots in order and builds a menu line for each active one. The result
// may be empty, which druk_start treats as a reason not to print.
QList<SlotDrukarki> slotyMenu(const IniFile &ini, const QString &sekcja, bool bezEmail)
{
    QList<SlotDrukarki> out;
    const std::string sek = s8(sekcja);
    for (int n = 1; n <= 5; ++n) {
        const std::string d = "druk" + std::to_string(n);
        // The default of `_nic` is true for slots 2 to 5 and false for slot 1, so an ini file
        // without these keys still offers one printer.
        if (ini.readBool(sek, d + "_nic", n != 1))
            continue;
        const int kind = ini.readInteger(sek, d + "_def", 1);
        const bool win = ini.readBool(sek, d + "_win", true);
        if (win && kind == 3 && bezEmail)
            continue;
        QString linia = QStringLiteral("Drukarka &") + QChar(u'A' + n - 1) + QStringLiteral(" - ")
                        + QString::fromStdString(ini.readString(sek, d + "_opis"));
        // The mark reads "_win" with false as its default.
        if (ini.readBool(sek, d + "_win", false)) {
            linia += kind == 1   ? QStringLiteral(" (√ domyślna)")
                     : kind == 2 ? QStringLiteral(" (PDF)")
                     : kind == 3 ? QStringLiteral(" (eMail)")
                                 : QStringLiteral(" (wybierz...)");
        } else if (ini.readBool(sek, d + "_dopliku", false)) {
            linia += QStringLiteral(" (TXT)");
        } else {
            // The port is stored from zero and shown from one: 0 reads as LPT1.
            linia += QStringLiteral(" (LPT") + QString::number(ini.readInteger(sek, d + "_port", 0) + 1) + u')';
        }
        // The slot number travels with the line because skipped slots leave gaps: the second menu
        // line may be slot 4.
        out << SlotDrukarki{n, linia};
    }
    return out;
}

PYX_moje_drukowanie::PYX_moje_drukowanie(QWidget *owner)
    : moje_drukowanie(owner)
{
}

PYX_moje_drukowanie::~PYX_moje_drukowanie()
{
    // The pointer is null when no waiting box was made or druk_stop has already removed it;
    // deleting null does nothing. The device is closed in this body because m_plikWydruku is
    // declared after m_urzadzenie and so is destroyed before it, while buffered bytes still need
    // its descriptor.
    delete m_czekajw;
    if (m_urzadzenie.isOpen())
        m_urzadzenie.close();
    // a printout left unfinished leaves no file (m_plikWydruku removes its fresh name)
}

PYX_moje_drukowanie::WyborDrukarki &PYX_moje_drukowanie::wyborDrukarki()
{
    // The function object is static and returned by reference, so assigning to it replaces the
    // dialog for all print objects in the process. The same holds for the two seams below.
    static WyborDrukarki w = [](const QString &t, const QStringList &o, int d, int e) {
        return pyx_wybor(nullptr, t, o, d, e);
    };
    return w;
}

PYX_moje_drukowanie::PytanieOPlik &PYX_moje_drukowanie::pytanieOPlik()
{
    static PytanieOPlik p = [](QWidget *owner, const QString &t, const QString &plik) {
        rfolder r;
        pyx_podaj_lokalizacje(owner, t, QString(), plik, r);
        return r;
    };
    return p;
}

PYX_moje_drukowanie::Komunikat &PYX_moje_drukowanie::komunikat()
{
    static Komunikat k = [](const QString &t, const QString &l1, const QString &l2) {
        pyx_pokaz_info(nullptr, t, l1, l2, 0x00FFFF, clBlack);
    };
    return k;
}

QString PYX_moje_drukowanie::pyx_config_ini()
{
    return plikWKataloguProgramu(QStringLiteral("config_vz.ini"));
}

QString PYX_moje_drukowanie::getStrStationId() const
{
    // Pads a single digit to two places: 7 gives "07", 12 stays "12".
    const QString s = QString::number(fstationId);
    return s.size() == 1 ? u'0' + s : s;
}

// Keeps the digits and drops signs and separators, so "-12,5" gives "125". Unlike the two methods
// below, it returns an empty string when no digit is found.
QString PYX_moje_drukowanie::pyx_stringcyfrowy(const QString &t)
{
    QString out;
    for (QChar c : t)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// A sign counts only as the very first character; other non-digits are skipped, so "12a3" gives
// "123" and " -5" gives "5". Text with nothing usable gives "0".
QString PYX_moje_drukowanie::pyx_stringint(const QString &t)
{
    QString out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if ((c >= u'0' && c <= u'9') || (i == 0 && (c == u'-' || c == u'+')))
            out += c;
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

// Reads up to the second separator and writes the first one as a comma: "1 234.50" gives
// "1234,50", while "1.234,50" stops early and gives "1,234".
QString PYX_moje_drukowanie::pyx_stringwaluty(const QString &t)
{
    QString out;
    bool separator = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= u'0' && c <= u'9')
            out += c;
        else if (i == 0 && (c == u'-' || c == u'+'))
            out += c;
        else if (c == u'.' || c == u',') {
            if (separator)
                break;
            separator = true;
            out += u','; // the decimal separator of the Polish locale
        }
    }
    return out.isEmpty() ? QStringLiteral("0") : out;
}

double PYX_moje_drukowanie::pyx_myround(double x, int8_t poprz)
{
    // The printout's sums round as the program does everywhere else (the magnitude,
    // a half away from zero): a printed correction mirrors its original.
    return Tdm::myround(x, poprz);
}

int PYX_moje_drukowanie::liczbaZ(const QString &t) const
{
    // A lone sign or a number beyond the int range passes the filter, but toInt then fails and
    // yields 0.
    return pyx_stringint(t).toInt();
}

double PYX_moje_drukowanie::rzeczywistaZ(const QString &t) const
{
    return pyx_stringwaluty(t).replace(u',', u'.').toDouble();
}

void PYX_moje_drukowanie::bladFormatki(const QString &tekst)
{
    // Goes straight to the dialog with this object's owner, so a replaced komunikat() does not
    // catch these messages.
    pyx_pokaz_info(m_owner, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), wNawiasach(tekst), clRed,
                   clBlack);
}

// Chooses the target in this order: a printer fixed by name, a fixed PDF, then the slots of the
// ini file. Returns false when no target is found, the user cancels or the file cannot be opened;
// the waiting box appears after success alone.
bool PYX_moje_drukowanie::druk_start(const QString &uklad, QLabel *Komunikat, const QString &oznaczenie_wydruku,
                                     const QString &fixprin, const QString &tyt_wydr)
{
    // The object can serve several jobs, so the marks of the previous one are cleared before any
    // early return.
    m_toPdf = m_toEmail = false;
    plikPdf.clear();
    // An `@` anywhere in the layout string takes the e-mail slots off the menu.
    const bool bezEmail = uklad.contains(u'@');
    m_fixedPdf = fixprin.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0;
    QString nazwaDrukarki;
    const bool stala = !fixprin.isEmpty() && !m_fixedPdf;
    if (stala) {
        // The first printer whose name contains `fixprin` wins, without regard to case: "laser"
        // finds "Biuro Laser 2".
        for (const QString &d : print::drukarki())
            if (d.contains(fixprin, Qt::CaseInsensitive)) {
                nazwaDrukarki = d;
                break;
            }
        if (nazwaDrukarki.isEmpty()) {
            komunikat()(QStringLiteral("BŁĄD ...\nBrak zdefiniowanej drukarki..\nNazwa drukarki: ") + fixprin,
                        QString(), QString());
            return false;
        }
    }
    const Uklad u = czytajUklad(uklad);
    m_win_font = false;
    kondensacja = u.kondensacja;
    wyczyscStopke();
    // Starts at 0 because the page-end code raises the number before it prints the footer, so the
    // first page is numbered 1.
    numerstrony = 0;

    const IniFile ini(pyx_config_ini().toStdString());
    const std::string sek = s8(QStringLiteral("drukarki") + mynr);
    // Stays 0 for a fixed printer or a fixed PDF. Those jobs set `winprin` without looking at the
    // slot, and no slot key is read for them.
    int slot = 0;
    if (!stala && !m_fixedPdf) {
        const QList<SlotDrukarki> sloty = slotyMenu(ini, QString::fromStdString(sek), bezEmail);
        if (sloty.isEmpty()) {
            komunikat()(QStringLiteral("Informacja systemu:"),
                        QStringLiteral("Brak aktywnych drukarek (sprawdź w konfiguracji)."), QString());
            return false;
        }
        // A single active slot is taken without asking.
        if (sloty.size() == 1) {
            slot = sloty.first().nr;
        } else {
            QStringList linie;
            for (const SlotDrukarki &s : sloty)
                linie << s.linia;
            linie << QStringLiteral("Anuluj [Esc]");
            // The cancel line stands last, at the slot count plus one, and the same number is
            // passed as the Esc answer. With slots 1 and 4 active, answer 2 gives slot 4 and
            // answer 3 ends the start with false.
            const int w = wyborDrukarki()(oznaczenie_wydruku.trimmed() + QStringLiteral(" - Wybierz drukarkę"), linie,
                                          1, int(sloty.size()) + 1);
            if (w < 1 || w > sloty.size())
                return false;
            slot = sloty.at(w - 1).nr;
        }
    }
    const std::string d = "druk" + std::to_string(slot);
    winprin = stala || m_fixedPdf || ini.readBool(sek, d + "_win", true);

    bool ok = false;
    if (winprin) {
        int rodzaj = 1;
        if (m_fixedPdf) {
            rodzaj = 2;
            orykop = false;
            ilekopii = 1;
        } else if (!stala) {
            rodzaj = ini.readInteger(sek, d + "_def", 0);
            orykop = ini.readBool(sek, d + "_orko", false);
            ilekopii = int8_t(ini.readInteger(sek, d + "_kopie", 1));
        }
        print::UstawieniaDrukarki ust;
        ust.poziomo = u.poziomo;
        ust.duplex = u.duplex;
        ust.nazwaDrukarki = nazwaDrukarki;
        ust.tytulZadania = QStringLiteral("Wydruk z ") + tytulAplikacji()
                           + (tyt_wydr.isEmpty() ? QString() : QStringLiteral(" (") + tyt_wydr + u')');
        if (rodzaj == 2 || rodzaj == 3) {
            // A PDF or e-mail slot writes a real file the user names (the
            // e-mail is then sent by hand with it); no file, no job.
            m_toPdf = rodzaj == 2;
            m_toEmail = rodzaj == 3;
            const rfolder r = pytanieOPlik()(m_owner, QStringLiteral("Podaj nazwę pliku:"),
                                             plikWKataloguProgramu(QStringLiteral("wydruk.pdf")));
            if (!r.ok || r.plik.trimmed().isEmpty())
                return false;
            QString plik = Tdm::unquoteplik(r.plik.trimmed());
            QString powod;
            auto s = print::powierzchniaPdf(plik, u.poziomo, ust.tytulZadania, &powod);
            if (!s) {
                // the reason names the file and what stands at its name
                komunikat()(QStringLiteral("BŁĄD"), QStringLiteral("Nie można zapisać pliku PDF:"), powod);
                return false;
            }
            // A surface left from an earlier job is finished before it is replaced, and not until
            // the new PDF has opened: a failure above leaves it in place.
            if (m_surface)
                m_surface->zakoncz();
            m_surface = std::move(s);
            plikPdf = plik;
            ok = true;
        } else {
            ok = otworzPowierzchnie(ust, !stala && rodzaj != 1);
        }
        if (ok) {
            drukreset(true, u.poziomo, u.duplex);
            // The page size comes in points, 72 to the inch, and is turned into units of kDpi. A
            // width of 595 points is about 8.26 inches.
            const QSizeF r = m_surface->rozmiarStrony();
            szerstr = int(r.width() * kDpi / 72.0);
            wysstr = int(r.height() * kDpi / 72.0);
            szerokosc = szerstr;
            wysokosc = wysstr;
            // The default font must be selected before the measuring below, since the column and
            // line limits are worked out from its text size.
            m_curfont = rczcionka{};
            wybierz_czcionke();
            maxkolumn = int(szerokosc / szerokoscTekstu(QStringLiteral("A")));
            // A line is counted as 1.2 text heights. A page 1000 units high with text 10 high
            // holds 83 lines.
            maxlinii = int(wysokosc / wysokoscTekstu() / 1.2);
        }
    } else {
        orykop = ini.readBool(sek, d + "_orko", true);
        ilekopii = int8_t(ini.readInteger(sek, d + "_kopie", 1));
        // The ini values may use a decimal comma; it becomes a point so that "1,5" parses as 1.5.
        cofanie = QString::fromStdString(ini.readString(sek, d + "_cofanie", "0")).replace(u',', u'.').toDouble();
        wysuw = QString::fromStdString(ini.readString(sek, d + "_wysuw", "0")).replace(u',', u'.').toDouble();
        znaki = int8_t(ini.readInteger(sek, d + "_znaki", 0));
        linii = QString::fromStdString(ini.readString(sek, d + "_linii", "60")).replace(u',', u'.').toDouble();
        dopliku = ini.readBool(sek, d + "_dopliku", false);
        szerokosc = 78;
        wysokosc = linii;
        maxkolumn = 78;
        maxlinii = int(linii);
        if (dopliku) {
            const rfolder r = pytanieOPlik()(m_owner, QStringLiteral("Podaj nazwę pliku:"),
                                             plikWKataloguProgramu(QStringLiteral("wydruk.txt")));
            // A cancelled question leaves `port` empty, and the test below turns that into false
            // before anything is opened.
            port = r.ok ? Tdm::unquoteplik(r.plik.trimmed()) : QString();
        } else {
            // LPTn is a device path of this station; /dev/lp(n-1) unless set.
            const int p = ini.readInteger(sek, d + "_port", 0);
            port = QString::fromStdString(
                ini.readString(sek, d + "_urzadzenie", "/dev/lp" + std::to_string(p)));
        }
        if (port.isEmpty())
            return false;
        if (dopliku) {
            // The device writes through the descriptor of m_plikWydruku. DontCloseHandle leaves
            // that descriptor open when m_urzadzenie closes, so m_plikWydruku can still finish the
            // file afterwards in druk_stop.
            m_plikWydruku = std::make_unique<pliki::NowyPlik>(QFile::encodeName(port).toStdString());
            if (m_plikWydruku->fd() < 0
                || !m_urzadzenie.open(m_plikWydruku->fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
                m_plikWydruku.reset();
                return false;
            }
        } else {
            m_urzadzenie.setFileName(port);
            if (!m_urzadzenie.open(QIODevice::WriteOnly | QIODevice::Truncate))
                return false;
        }
        interlinia = 1;
        // On the text path this code sends no bytes; it sets the line step to 1 and the position
        // to the top of the page. It needs `winprin` already set to false and the device open.
        druk(QString(ESC) + u'@');
        // Shifts the paper by `cofanie` before the first line; at zero the command is left out
        // altogether.
        if (cofanie != 0)
            druk(QString(ESC) + QStringLiteral("RW"));
        szerstr = 80;
        wysstr = int(linii);
        ok = true;
    }
    if (ok)
        pokazCzekaj(Komunikat);
    return ok;
}

// Shows the caller's label if there is one, otherwise a box of its own that druk_stop or the
// destructor deletes. A QDialog needs a QApplication, so a program with a plain QCoreApplication
// prints without the box.
void PYX_moje_drukowanie::pokazCzekaj(QLabel *komunikat)
{
    if (komunikat) {
        komunikat->show();
    } else if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        m_czekajw = new QDialog(QApplication::activeWindow(), Qt::Dialog | Qt::WindowStaysOnTopHint
                                                                  | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        m_czekajw->setWindowTitle(QStringLiteral("Informacja systemu:"));
        m_czekajw->resize(350, 150);
        auto *l = new QLabel(QStringLiteral("Drukuję - proszę czekać..."), m_czekajw);
        l->setGeometry(20, 40, 310, 100);
        QFont f = l->font();
        f.setPointSize(14);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #FF00FF"));
        m_czekajw->show();
    }
    // Gives the label or box a chance to be painted before printing keeps this thread busy. Other
    // waiting events run here too.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

// A short write throws, and the exception passes through druk and drukln to the caller. QFile
// buffers its writes, so some failures show up later, in the flush of druk_stop.
void PYX_moje_drukowanie::pisz(const QByteArray &b)
{
    if (m_urzadzenie.write(b) != b.size())
        throw std::runtime_error(("Błąd zapisu na " + port + ": " + m_urzadzenie.errorString()).toStdString());
}

// Text that starts with ESC is a command, named by the one or two characters after it; the rest is
// printed as it stands. With `drukowac` false no bytes go out on the text path, but pitch, page
// number and position still change, so a trial run counts pages as the real one does.
int PYX_moje_drukowanie::druk(const QString &tekst, bool drukowac)
{
    if (winprin) {
        // Only the four pitches of the table switch the pitch here.
        if (tekst.startsWith(ESC)) {
            const QString kod = tekst.mid(1, 2);
            // Codes that do not read as a number, such as "B" or "EJ", go on to the base class. A
            // number outside the four, such as "15", is dropped here.
            const bool liczbowy = Tdm::stringint(kod).toInt() >= 1;
            if (liczbowy && kod != QLatin1String("10") && kod != QLatin1String("12") && kod != QLatin1String("17")
                && kod != QLatin1String("20"))
                return 0;
        }
        return moje_drukowanie::druk(tekst, drukowac);
    }
    if (!tekst.startsWith(ESC)) {
        if (drukowac)
            pisz(konwertuj_znaki(tekst, znaki));
        return 0;
    }
    const QString kod = tekst.mid(1, 2);
    QByteArray b;
    if (kod == QLatin1String("10")) {
        // In these four sequences ESC P and ESC M select 10 or 12 characters per inch, while byte
        // 15 turns condensed print on and byte 18 turns it off. 17 is therefore condensed 10 and
        // 20 is condensed 12, and `maxkolumn` follows the pitch.
        b = kEsc + "P" + bajt(18);
        maxkolumn = 78;
    } else if (kod == QLatin1String("12")) {
        b = kEsc + "M" + bajt(18);
        maxkolumn = 94;
    } else if (kod == QLatin1String("17")) {
        b = kEsc + "P" + bajt(15);
        maxkolumn = 130;
    } else if (kod == QLatin1String("20")) {
        b = kEsc + "M" + bajt(15);
        maxkolumn = 176;
    } else if (kod == QLatin1String("B")) {
        b = kEsc + "G";
    } else if (kod == QLatin1String("W")) {
        b = kEsc + "W1";
    } else if (kod.startsWith(u'N')) {
        // "NB" ends bold, "NW" ends wide print, and "N" with anything else or nothing after it
        // ends both.
        if (kod.mid(1) == QLatin1String("B"))
            b = kEsc + "H";
        else if (kod.mid(1) == QLatin1String("W"))
            b = kEsc + "W0";
        else
            b = kEsc + "H" + kEsc + "W0";
    } else if (kod == QLatin1String("EJ")) {
        // The footer is put straight into the bytes before the form feed. Sent through drukln it
        // would raise `ypos` and could set off another page end from inside this one.
        ++numerstrony;
        if (stopkaUstawiona())
            b = konwertuj_znaki(liniaStopki(numerstrony), znaki) + "\r\n";
        b += bajt(12);
        ypos = 0;
    } else if (kod == QLatin1String("FF")) {
        // From 39 upwards the end feed is a full form feed and the position returns to the top.
        // Below that the paper moves by trunc(wysuw * 85) steps, 170 for a value of 2, and `ypos`
        // is left alone.
        if (wysuw >= 39) {
            b = bajt(12);
            ypos = 0;
        } else {
            b = kEsc + "J" + bajt(int(std::trunc(wysuw * 85)));
        }
    } else if (kod == QLatin1String("RW")) {
        // A positive value moves the paper back and a negative one moves it forward: 1.5 gives 127
        // steps back, -1 gives 85 forward.
        b = cofanie >= 0 ? kEsc + "j" + bajt(int(std::trunc(cofanie * 85)))
                         : kEsc + "J" + bajt(int(std::trunc(-cofanie * 85)));
    } else if (kod == QLatin1String("@")) {
        interlinia = 1;
        xpos = ypos = 0;
    }
    // A code that is not in the list leaves `b` empty, so it is dropped without a trace in the
    // output.
    if (drukowac && !b.isEmpty())
        pisz(b);
    return 0;
}

// Returns 1 when this line filled the page and the page end was sent, otherwise 0. With `maxlinii`
// at 60, the sixtieth line does so. A line that begins with ESC would be taken by druk as a
// command and its text not printed.
int PYX_moje_drukowanie::drukln(const QString &linia, bool drukowac)
{
    if (winprin)
        return moje_drukowanie::drukln(linia, drukowac);
    druk(linia + QStringLiteral("\r\n"), drukowac);
    ++ypos;
    if (ypos >= maxlinii) {
        druk(QString(ESC) + QStringLiteral("EJ"), drukowac);
        return 1;
    }
    return 0;
}

bool PYX_moje_drukowanie::eop_win(int n)
{
    if (winprin)
        return moje_drukowanie::eop_win(n);
    // With 60 lines to the page and `n` at 3, this is true from `ypos` 57 on.
    return ypos >= maxlinii - n;
}

int PYX_moje_drukowanie::wolnych_linii()
{
    if (winprin)
        return moje_drukowanie::wolnych_linii();
    return maxlinii - ypos + 1;
}

// Positive row and column numbers count from 1 at the page's edge; zero or negative ones are
// offsets from the current position. Text printers draw nothing here.
void PYX_moje_drukowanie::druk_rect(int wlinii, int wkolumnie, int linii, int kolumn, bool drukowac)
{
    if (!winprin || !m_surface)
        return;
    const double L = interlinia;
    const double C = szerokoscTekstu(QStringLiteral("z"));
    auto zaokr = [](double x) { return int(std::nearbyint(x)); };
    int top = qMax(1, wlinii > 0 ? zaokr(L * (wlinii - 1) + 0.01) : zaokr(L * 1.08 * wlinii + ypos));
    int left = qMax(1, wkolumnie > 0 ? zaokr(C * (wkolumnie - 1.1)) : zaokr(C * (wkolumnie - 0.1) + xpos));
    // A size of zero lines or columns collapses the frame to a thin rule. Sizes past the page are
    // cut at its edge, which is why druk_naglowek can ask for 1000 columns to get a full-width
    // rule.
    int bottom = qMin(wysstr - 1, top + (linii != 0 ? zaokr((linii + 0.3) * L) : zaokr(0.02 * L)));
    int right = qMin(szerstr - 1, left + (kolumn != 0 ? zaokr((kolumn + 0.3) * C) : zaokr(0.02 * C)));
    if (drukowac) {
        // Turns the internal units back into the points that the surface takes.
        const double k = 72.0 / kDpi;
        m_surface->ramka(QRectF(left * k, top * k, (right - left) * k, (bottom - top) * k), 0.5);
    }
}

// Text printers have no counterpart for fills or pictures among the codes used here, so both calls
// do nothing for them.
void PYX_moje_drukowanie::druk_prostokata(const QRect &rr, TColor kolor)
{
    if (winprin)
        moje_drukowanie::druk_prostokata(rr, kolor);
}

void PYX_moje_drukowanie::druk_obrazka(const QRect &rr, const QImage &gr, bool drukowac)
{
    if (winprin)
        moje_drukowanie::druk_obrazka(rr, gr, drukowac);
}

void PYX_moje_drukowanie::zlam_strone(int linii_na_akapit, const QString &tekst, const rczcionka &tekstf)
{
    if (winprin) {
        moje_drukowanie::zlam_strone(linii_na_akapit, tekst, tekstf);
        return;
    }
    // Breaks the page when fewer than the wanted lines remain: with 60 lines and a paragraph of 5,
    // from `ypos` 55 on.
    if (!(maxlinii - linii_na_akapit - 1 < ypos))
        return;
    // Matches the column limit that code 17 sets below; bold and wide print are switched off first
    // so that the rules fit that width.
    const int W = 130;
    druk(QString(ESC) + u'N');
    druk(QString(ESC) + QStringLiteral("17"));
    // If this rule happens to fill the page, drukln has already sent the page end and returned 1;
    // the test avoids a second, empty page. `numerstrony` counts finished pages, so plus one names
    // the current page here and the next page after the break.
    if (drukln((QStringLiteral(" ---------- Koniec strony ") + QString::number(numerstrony + 1) + u' '
                + QString(W, u'-'))
                   .left(W))
        == 0)
        druk(QString(ESC) + QStringLiteral("EJ"));
    drukln((QStringLiteral(" ---------- Strona ") + QString::number(numerstrony + 1) + u' ' + QString(W, u'-')).left(W));
    drukl(tekst);
    drukln((QStringLiteral(" ========== C.d. wydruku ") + QString(W, u'=')).left(W));
    drukln(QStringLiteral(" "));
}

void PYX_moje_drukowanie::druk_naglowek(const QString &title, const QString &s1, const QString &s2,
                                        const QString &s3, TDate data, bool drukowac)
{
    const QString dzien = data.toQDate().toString(QStringLiteral("dd.MM.yyyy"));
    if (winprin) {
        druk(QString(ESC) + QStringLiteral("10"), drukowac);
        druk(QString(ESC) + u'B', drukowac);
        const QString miejsce = podmiotMiasto.isEmpty() ? dzien : podmiotMiasto + QStringLiteral(", ") + dzien;
        drukln(doprawej(QString(80, u' ') + miejsce, 80 + 80).right(80), drukowac);
        drukln(podmiotFirma.trimmed() + QStringLiteral(" / NIP: ") + podmiotNip, drukowac);
        druk_rect(0, 0, 0, 1000, drukowac);
        druk(QString(ESC) + QStringLiteral("12"), drukowac);
        // L is the row of the lower rule, counted from the top of the page, so the header is
        // expected to be the first thing printed there. A title and two filled subtitles give 4 +
        // 2 = 6.
        int L = 3;
        if (!title.trimmed().isEmpty()) {
            drukln(title, drukowac);
            L = 4;
        }
        druk(QString(ESC) + u'N', drukowac);
        for (const QString &s : {s1, s2, s3})
            if (!s.trimmed().isEmpty()) {
                drukln(QString(7, u' ') + s, drukowac);
                ++L;
            }
        druk_rect(L, 0, 0, 1000, drukowac);
        drukln(QStringLiteral(" "), drukowac);
        return;
    }
    druk(QString(ESC) + QStringLiteral("10"), drukowac);
    druk(QString(ESC) + u'N', drukowac);
    // 20 and 57 characters plus three bars make 80, the same width as the rows built below.
    const QString rule = u'|' + QString(20, u'-') + u'|' + QString(57, u'-') + u'|';
    drukln(druk_p::miejsceIData(podmiotMiasto, dzien, 66), drukowac);
    drukln(rule, drukowac);
    // The firm's name wraps in its box after a blank or a hyphen, over as
    // many rows as it takes, centred on the three of the titles.
    const QStringList firma = linieNazwy(podmiotFirma, 20);
    const int wierszy = std::max(3, int(firma.size()));
    // A name of one row gives 1 and lands in the middle row; two rows give 0. With five rows the
    // box grows to five and the titles keep the first three. QList::value returns an empty string
    // for an index outside the list, negative ones included.
    const int od = (wierszy - int(firma.size())) / 2;
    const QString opisy[3] = {s1, s2, s3};
    for (int i = 0; i < wierszy; ++i)
        drukln(u'|' + centruj(firma.value(i - od), 20) + u'|' + centruj(i < 3 ? opisy[i] : QString(), 57) + u'|',
               drukowac);
    drukln(rule, drukowac);
    drukln(QString(), drukowac);
}

// Returns 0 after a finished job or when none is open, and 1 when the text output could not be
// flushed or committed. A surface that fails to finish throws instead.
int PYX_moje_drukowanie::druk_stop(bool stopka)
{
    // The box goes first, so it does not stay on the screen if something below throws.
    delete m_czekajw;
    m_czekajw = nullptr;
    if (winprin) {
        if (!m_surface)
            return 0;
        if (stopka) {
            moje_drukowanie::druk(QString(ESC) + QStringLiteral("20"));
            rysujTekst(0, wysstr - interlinia - 45,
                       QStringLiteral("======= Wydruk z ") + tytulAplikacji() + QStringLiteral(", VIMO ")
                           + QString(150, u'='));
        }
        const bool ok = m_surface->zakoncz();
        // The surface is released before the throw, so a repeated call finds no job and returns 0.
        m_surface.reset();
        if (!ok)
            throw std::runtime_error("Nie udało się zakończyć wydruku");
        return 0;
    }
    if (!m_urzadzenie.isOpen())
        return 0;
    if (stopka) {
        druk(QString(ESC) + QStringLiteral("20"));
        // Pitch 20 allows 176 columns, so the rule cut to 156 stays on one line.
        drukln((QStringLiteral("======= Wydruk z ") + tytulAplikacji() + QStringLiteral(", by VIMO ")
                + QString(150, u'='))
                   .left(156));
    }
    druk(QString(ESC) + QStringLiteral("FF"));
    // The flush brings out write errors still hidden in the buffer, and must come before the
    // close.
    bool ok = m_urzadzenie.flush() && m_urzadzenie.error() == QFileDevice::NoError;
    m_urzadzenie.close();
    if (m_plikWydruku) {
        // The file is committed after flush and close, and not at all if the flush failed;
        // dropping m_plikWydruku then leaves no file under the chosen name.
        ok = ok && m_plikWydruku->zatwierdz();
        m_plikWydruku.reset();
    }
    return ok ? 0 : 1;
}

} // namespace vimo::printing
