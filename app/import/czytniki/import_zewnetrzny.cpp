#include "import_zewnetrzny.h"

#include "czytnik_bazy.h"
#include "czytnik_jpk.h"
#include "czytnik_xml.h"
#include "czytniki_p.h"

#include <bledy_bazy.h>
#include <faktury_wlasne.h>
#include <lokalizacja.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_getfile.h>
#include <tform_imp_ub.h>
#include <tform_import_zakres.h>
#include <zrodla_importu.h>

#include <vimo/db/db.h>

#include <algorithm>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QEventLoop>
#include <QLabel>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QScopeGuard>

#include <atomic>
#include <functional>
#include <optional>

using vimo::dialogi::podaj_lokalizacje;

namespace vimo::import {

namespace {

PytaniaJpk pytaniaEkranu(QWidget *owner)
{
    Tdm &d = dm();
    PytaniaJpk p;
    p.pytaj = [&d](const QString &tytul, const QString &tekst) {
        d.czekaj(false);
        return d.taknie(tytul, tekst, 2, u'!');
    };
    p.info = [&d, owner](const QString &tytul, const QString &l1, const QString &l2, TColor kolor) {
        d.czekaj(false);
        d.pokaz_info(owner, tytul, l1, l2, kolor, clBlack);
    };
    return p;
}

// A file the user named but that is gone by now, or is no file (a fifo, a
// device, a folder), is not read at all: said with what is wrong.
bool brakPliku(Tdm &d, QWidget *owner, const QString &plik)
{
    const QString powod = czytniki_p::powodPlikuImportu(plik);
    if (powod.isEmpty())
        return false;
    d.pokaz_info(owner, QStringLiteral("BŁĄD"), powod, QString(), clYellow, clBlack);
    return true;
}

// The three readers share one review screen; only its title tells them apart.
void ustawEkran(TForm_imp_UB &s, const QString &tytul, int od, int do_, int wariant, const raktywna_ksiega &ksiega,
                int minday, int defday, bool ryczalt)
{
    s.ryczalt = ryczalt;
    s.data1 = TDate::fromYmd(okres.rok, okres.mc, od);
    s.setWindowTitle(tytul);
    s.mode = wariant;
    s.minday = minday;
    s.defday = defday;
    s.akt_ksiega = ksiega;
    s.Label_tytul->setText(
        tytulImportu(wariant == 0 ? QStringLiteral("Zakupy") : QStringLiteral("Sprzedaż"), od, do_, okres));
}

UstawieniaJpk ustawieniaOdczytu(const TForm_imp_UB &s, int od, int do_, int wariant)
{
    UstawieniaJpk u;
    u.okres = okres;
    u.od = od;
    u.do_ = do_;
    u.wariant = wariant;
    u.importuj_gtu = s.importuj_gtu;
    return u;
}

// The grid key names the saved layout; the catalogue code picks the columns
// of purchases or sales, and of the JPK markers when they are imported.
void ustawKolumny(TForm_imp_UB &s, const QString &klucz, const QString &rodzaj, int wariant)
{
    s.ustawKolumny(klucz + (klucz == QLatin1String("IMP_UB") || klucz == QLatin1String("IMP_XML")
                                ? QString()
                                : wariant == 0 ? QStringLiteral("_Z") : QStringLiteral("_S")),
                   QStringLiteral("IMPUB") + rodzaj + (wariant == 0 ? QStringLiteral("-Z") : QStringLiteral("-S"))
                       + (s.importuj_gtu ? QStringLiteral("-G") : QString()));
}

// The progress window of an import from a file: the reading's, then the
// building of the review screen's. The button, Esc and the window's closing
// all give up the step under way.
class OknoPostepu
{
public:
    OknoPostepu(QWidget *owner, const QString &tekst, const QString &tytul)
        : m_okno(tekst, QStringLiteral("Przerwij"), 0, 100, owner)
    {
        m_okno.setWindowTitle(tytul);
        m_okno.setWindowModality(Qt::ApplicationModal);
        m_okno.setAutoClose(false);
        m_okno.setAutoReset(false);
        m_okno.setMinimumDuration(0);
        m_okno.setValue(0);
        QObject::connect(&m_okno, &QProgressDialog::canceled, &m_okno, [this] { czyPrzerwac(); });
    }

    QProgressDialog &okno() { return m_okno; }
    const std::atomic<bool> &przerwij() const { return m_przerwij; }
    // Once given up, the window says so until it goes.
    void czyPrzerwac()
    {
        if (m_okno.wasCanceled() && !m_przerwij) {
            m_przerwij = true;
            m_okno.setLabelText(QStringLiteral("Przerywam wczytywanie pliku…"));
        }
    }
    // The next step under the same window, from 0 %.
    void etap(const QString &tekst)
    {
        m_okno.setLabelText(tekst);
        m_okno.setValue(0);
        m_okno.show();
    }
    // A step of work on the window's own thread: the window answers, and
    // false once it has been given up.
    bool krok(int procent)
    {
        QCoreApplication::processEvents();
        czyPrzerwac();
        if (m_przerwij)
            return false;
        m_okno.setValue(procent);
        return true;
    }

private:
    QProgressDialog m_okno;
    std::atomic<bool> m_przerwij{false};
};

// The file is read on a thread of its own while the window shows how far it
// got; "Przerwij" gives the reading up at its next step, and nothing of it
// comes back. The reading's questions are asked here, on the window's
// thread. The window is hidden when the reading ends.
template <class W>
Wynik<W> czytajWTle(OknoPostepu &okno, const PytaniaJpk &p,
                    const std::function<Wynik<W>(const PytaniaJpk &, const PostepOdczytu &)> &czytaj)
{
    QProgressDialog &postep = okno.okno();
    std::atomic<int> procent{0};
    // A question of the reading waits for its answer on the window's thread.
    QObject watekOkna;
    const auto naOknie = [&](const std::function<void()> &f) {
        QMetaObject::invokeMethod(&watekOkna, [&] {
            postep.hide();
            f();
            okno.czyPrzerwac();
            if (!okno.przerwij())
                postep.show();
        }, Qt::BlockingQueuedConnection);
    };
    PytaniaJpk pw;
    pw.pytaj = [&](const QString &tytul, const QString &tekst) {
        bool tak = false;
        naOknie([&] { tak = p.pytaj && p.pytaj(tytul, tekst); });
        return tak;
    };
    pw.info = [&](const QString &tytul, const QString &l1, const QString &l2, TColor kolor) {
        naOknie([&] {
            if (p.info)
                p.info(tytul, l1, l2, kolor);
        });
    };
    PostepOdczytu po;
    po.przerwij = &okno.przerwij();
    po.postep = [&procent](int x) { procent = x; };
    std::optional<Wynik<W>> wynik;
    std::unique_ptr<QThread> watek(QThread::create([&] { wynik = czytaj(pw, po); }));
    QEventLoop petla;
    QObject::connect(watek.get(), &QThread::finished, &petla, &QEventLoop::quit);
    QTimer zegar;
    QObject::connect(&zegar, &QTimer::timeout, &postep, [&] {
        okno.czyPrzerwac();
        if (!okno.przerwij())
            postep.setValue(procent);
    });
    zegar.start(100);
    watek->start();
    petla.exec();
    watek->wait();
    zegar.stop();
    postep.hide();
    return wynik ? std::move(*wynik) : Wynik<W>(Blad{kPrzerwano});
}

// The review screen of a large table takes seconds to build: it is built
// under the reading's window, which "Przerwij" gives up as it gives up the
// reading (nothing is shown then). The window goes before the screen is shown.
bool budujPrzeglad(OknoPostepu &okno, TForm_imp_UB &s, TabelaImportu t, const QString &klucz, const QString &rodzaj,
                   int wariant)
{
    okno.etap(QStringLiteral("Przygotowuję dokumenty do przeglądu"));
    const auto krok = [&okno](int procent) { return okno.krok(procent); };
    // A source without documents leaves the screen's own empty table.
    if (!t.wiersze().empty()) {
        if (!s.ustawTabele(std::move(t), krok))
            return false;
        ustawKolumny(s, klucz, rodzaj, wariant);
    }
    if (!s.przygotuj(krok))
        return false;
    okno.okno().hide();
    return true;
}

// An empty file, one that is no text, or one that holds nothing of the
// kinds expected, is told in the green "Komunikat"; any other refusal is an
// error with its reason.
void komunikatOdmowy(Tdm &d, QWidget *owner, const QString &blad, const QString &tytulBledu)
{
    if (blad == kPlikPusty || blad == kNieTekstowy) {
        d.pokaz_info(owner, QStringLiteral("Komunikat"), blad, QString(), clMoneyGreen, clBlack);
    } else if (komunikatRozpoznania(blad)) {
        d.pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Wskazany plik nie zawiera oczekiwanych danych"),
                     QStringLiteral("lub nieobsługiwany wariant pliku."), clMoneyGreen, clBlack);
    } else {
        d.pokaz_info(owner, QStringLiteral("BŁĄD"), tytulBledu, wNawiasach(blad), clRed, clBlack);
    }
}

// The numbers the table's column cut, told before the review: the review
// and the booking show only what is left of them.
void pokazUciete(Tdm &d, QWidget *owner, const TabelaImportu &t)
{
    const QString uciete = opisUcietych(t);
    if (!uciete.isEmpty())
        d.pokaz_info(owner, QStringLiteral("UWAGA"), QStringLiteral("Numery dokumentów ucięte w tabeli importu:"), uciete,
                     clYellow, clBlack);
}

// What the reading found and did not take, told before the review.
void pokazPominiete(Tdm &d, QWidget *owner, const TabelaImportu &t)
{
    if (!t.pominiete().empty())
        d.pokaz_info(owner, QStringLiteral("UWAGA"), QStringLiteral("Z pliku nie zaimportowano:"),
                     opisPominietych(t.pominiete()), clYellow, clBlack);
    pokazUciete(d, owner, t);
}

bool pokazDoKsiegowania(TForm_imp_UB &s)
{
    s.exec();
    QApplication::processEvents();
    return s.ksiegowano;
}

} // namespace

bool import_z_pliku_jpk(QWidget *owner, const QString &plik, int od, int do_, int wariant, const QString &rodzaj,
                        const raktywna_ksiega &ksiega, int minday, int defday, bool ryczalt)
{
    Tdm &d = dm();
    if (brakPliku(d, owner, plik))
        return false;
    TForm_imp_UB s(owner);
    s.zjpk = true;
    ustawEkran(s, QStringLiteral("Import z pliku JPK"), od, do_, wariant, ksiega, minday, defday, ryczalt);
    const auto ukryj = qScopeGuard([&d] { d.czekaj(false); });
    const UstawieniaJpk u = ustawieniaOdczytu(s, od, do_, wariant);
    OknoPostepu okno(owner, QStringLiteral("Wczytuję plik JPK"), QStringLiteral("Import z pliku JPK"));
    Wynik<TabelaImportu> t = czytajWTle<TabelaImportu>(
        okno, pytaniaEkranu(owner),
        [&](const PytaniaJpk &p, const PostepOdczytu &o) { return czytajPlikJpk(plik, rodzaj, u, p, o); });
    if (!t && t.blad() == kPrzerwano)
        return false;
    if (!t) {
        // Nothing of a file that fails is shown, so nothing of it can be booked.
        komunikatOdmowy(d, owner, t.blad(), QStringLiteral("Wystąpił błąd importu z JPK"));
        return false;
    }
    pokazPominiete(d, owner, *t);
    if (!budujPrzeglad(okno, s, std::move(t.wartosc()),
                       rodzaj.startsWith(u'J') ? QStringLiteral("IMP_V7") : QStringLiteral("IMP_JPK"),
                       wariant == 0 ? QStringLiteral("JPKZ") : QStringLiteral("JPKS"), wariant))
        return false;
    return pokazDoKsiegowania(s);
}

bool import_z_pliku_xml(QWidget *owner, const QString &plik, int od, int do_, int wariant,
                        const raktywna_ksiega &ksiega, int minday, int defday, bool ryczalt)
{
    Tdm &d = dm();
    if (brakPliku(d, owner, plik))
        return false;
    TForm_imp_UB s(owner);
    ustawEkran(s, QStringLiteral("Import z pliku XML"), od, do_, wariant, ksiega, minday, defday, ryczalt);
    const auto ukryj = qScopeGuard([&d] { d.czekaj(false); });
    const UstawieniaJpk u = ustawieniaOdczytu(s, od, do_, wariant);
    OknoPostepu okno(owner, QStringLiteral("Wczytuję plik XML"), QStringLiteral("Import z pliku XML"));
    Wynik<OdczytTransferu> t = czytajWTle<OdczytTransferu>(
        okno, pytaniaEkranu(owner),
        [&](const PytaniaJpk &p, const PostepOdczytu &o) { return czytajPlikTransferu(plik, u, p, o); });
    if (!t && t.blad() == kPrzerwano)
        return false;
    if (!t) {
        // Nothing of a file that fails is shown, so nothing of it can be booked.
        komunikatOdmowy(d, owner, t.blad(), QStringLiteral("Wystąpił błąd importu z XMLa"));
        return false;
    }
    if (t->odrzucony)
        return false;
    if (!t->tabela.wiersze().empty() && !t->bledy.isEmpty())
        d.pokaz_info(owner, QStringLiteral("UWAGA, wystąpiły błędy:"), t->bledy.mid(1), QString(), clYellow, clBlack);
    pokazPominiete(d, owner, t->tabela);
    if (!budujPrzeglad(okno, s, std::move(t->tabela), QStringLiteral("IMP_XML"), QString(), wariant))
        return false;
    return pokazDoKsiegowania(s);
}

bool import_z_bazy(QWidget *owner, const rdanebazy &zrodlo, int od, int do_, int wariant,
                   const raktywna_ksiega &ksiega, int minday, int defday, bool ryczalt)
{
    Tdm &d = dm();
    db::ConnectParams p;
    p.database = zrodlo.baza.toStdString();
    p.userName = zrodlo.user.toStdString();
    p.password = zrodlo.password.toStdString();
    p.serverCharSet = "UTF8";
    p.waitOnLocks = false;
    db::Connection mag(p);
    try {
        mag.open();
    } catch (const db::DbError &e) {
        d.pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Błąd połączenia z bazą VIMO-VZ"),
                     wNawiasach(tekstBleduBazy(e)), clRed, clBlack);
        return false;
    }
    const auto zamknij = qScopeGuard([&mag, &d] {
        d.czekaj(false);
        try {
            mag.close();
        } catch (const db::DbError &) {
            // A connection that failed to close holds nothing of ours.
        }
    });
    TForm_imp_UB s(owner);
    ustawEkran(s, QStringLiteral("Import z bazy VIMO-VZ"), od, do_, wariant, ksiega, minday, defday, ryczalt);
    const UstawieniaJpk u = ustawieniaOdczytu(s, od, do_, wariant);
    d.czekaj(true);
    const Wynik<TabelaImportu> t = czytajBazeSiostry(mag, u);
    d.czekaj(false);
    if (!t) {
        // Nothing was read into the screen, so nothing can be booked.
        d.pokaz_info(owner, QStringLiteral("BŁĄD"), QStringLiteral("Błąd odczytu danych z bazy VIMO-VZ."),
                     wNawiasach(t.blad()), clRed, clBlack);
        return false;
    }
    pokazUciete(d, owner, *t);
    if (!t->wiersze().empty()) {
        s.ustawTabele(*t);
        ustawKolumny(s, QStringLiteral("IMP_UB"), QString(), wariant);
    }
    return pokazDoKsiegowania(s);
}

bool importZZewnatrz(QWidget *owner, const raktywna_ksiega &ksiega, int minday, bool ryczalt)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return false;
    const rdanebazy zrodlo = danebazy_czytaj();
    const int defday = Tdm::get_last_day_qx(*d.FBCONNf, ksiega.id_ks);
    const QDate pierwszy(okres.rok, okres.mc, 1);
    // The whole work month from the first day that may still be booked: a
    // month's documents are imported together, today's day says nothing
    // about which of them came.
    int od = std::clamp(minday, 1, pierwszy.daysInMonth()), do_ = pierwszy.daysInMonth();
    if (zrodlo.typ == kZrodloBaza) {
        const int wynik = podaj_zakres_importu(owner, od, do_, minday, kZrodloBaza, ryczalt);
        if (wynik & kAnulowano)
            return false;
        const refekt r = sprawdz_polaczenie(zrodlo);
        if (!r.ok) {
            d.pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Nie można rozpocząć importu danych"),
                         r.text, clMoneyGreen, clBlack);
            return false;
        }
        return import_z_bazy(owner, zrodlo, od, do_, wynik & 0x7f, ksiega, minday, defday, ryczalt);
    }
    const bool xml = zrodlo.typ == kZrodloPlik;
    const int wynik = podaj_zakres_importu(owner, od, do_, minday, xml ? kZrodloPlik : kZrodloJpk, ryczalt);
    if (wynik & kAnulowano)
        return false;
    // The file edit, whose browse button picks a file, starts at the
    // settings' place; a blank one still shows.
    const QString domyslny = xml ? zrodlo.plik : zrodlo.plik_jpk;
    dialogi::rfolder f;
    podaj_lokalizacje(owner,
                      xml ? QStringLiteral("Wskaż plik XML z dokumentami do importu ")
                          : QStringLiteral("Wskaż plik JPK (XML) z dokumentami do importu "),
                      QString(), domyslny.isEmpty() ? QStringLiteral(" ") : domyslny, f);
    if (!f.ok)
        return false;
    const QString plik = QFileInfo(f.plik).isAbsolute() ? f.plik : QDir(f.folder).filePath(f.plik);
    // The folder it started in, confirmed as it stood, names no file either;
    // a name holding anything but a file is refused with what stands there.
    const bool bezPliku = QFileInfo(plik).isDir() && QDir::cleanPath(plik) == QDir::cleanPath(domyslny.trimmed());
    if (const QString powod = bezPliku ? QStringLiteral("Brak wskazanego pliku") : czytniki_p::powodPlikuImportu(plik);
        !powod.isEmpty()) {
        d.pokaz_info(owner, QStringLiteral("Komunikat"), powod, QString(), clMoneyGreen, clBlack);
        return false;
    }
    if (xml)
        return import_z_pliku_xml(owner, plik, od, do_, wynik & 0x7f, ksiega, minday, defday, ryczalt);
    const Wynik<QString> rodzaj = rozpoznajPlikJpk(plik);
    if (!rodzaj) {
        komunikatOdmowy(d, owner, rodzaj.blad(), QStringLiteral("Wystąpił błąd importu z JPK"));
        return false;
    }
    return import_z_pliku_jpk(owner, plik, od, do_, wynik & 0x7f, *rodzaj, ksiega, minday, defday, ryczalt);
}

} // namespace vimo::import
