#include "transmisja_jpk.h"

#include "dokument_v7.h"
#include "kontrola_jpk.h"

#include <bledy_bazy.h>
#include <zapis_pliku_qt.h>
#include <foldery_jpk.h>
#include <magazyn_jpk.h>
#include <tdm.h>
#include <odpowiedz_posto.h>
#include <upo_wiersza.h>
#include <vimo/db/transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vimo::jpk {

QString uwagaWersjiV7(int rok, int mc, const QString &wersja)
{
    if (rok * 100 + mc < 202602 || (wersja != u"22" && wersja != u"16K"))
        return {};
    const QString forma = wersja.endsWith(u'K') ? QStringLiteral("JPK_V7K") : QStringLiteral("JPK_V7M");
    return QStringLiteral("Plik ") + forma + QStringLiteral(" jest w wersji 2, a za okresy od lutego 2026 r. ministerstwo "
                                                           "oczekuje wersji 3 (")
           + forma + QStringLiteral(" (3)) – bramka ministerstwa odrzuci ten plik.");
}

TransmisjaJpk::TransmisjaJpk(db::Connection &f, UstawieniaTransmisji u, QObject *parent)
    : QObject(parent), m_f(f), m_u(std::move(u))
{
    connect(&m_posto, &UruchomieniePosto::zakonczono, this, &TransmisjaJpk::poZakonczeniu);
    m_zegar = new QTimer(this);
    m_zegar->setInterval(500);
    connect(m_zegar, &QTimer::timeout, this, &TransmisjaJpk::wTrakcie);
}

bool TransmisjaJpk::wyslanyWFolderze() const
{
    if (m_xmldir.isEmpty())
        return false;
    const OdpowiedzJpk o = czytajOdpowiedz(m_xmldir);
    return o.postep >= 3 && !o.pytanieOWysylke;
}

bool TransmisjaJpk::zajmij()
{
    // (the reference of an upload this station's folder began and never ended)
    const OdpowiedzJpk wFolderze = czytajOdpowiedz(m_xmldir);
    const ZajecieWysylki c = zajmijDoWysylki(
        m_f, m_u.tabela, m_u.id, m_u.stanowisko, m_u.oknoZajecia, wyslanyWFolderze(),
        [this](const QString &pytanie) { return m_uwaga && m_uwaga(pytanie, true); }, m_xmldir,
        QDir(m_u.katalogProgramu).relativeFilePath(m_xmldir), m_komunikat,
        wFolderze.postep < 3 || wFolderze.pytanieOWysylke ? wFolderze.refWysylki : QString());
    if (c.wynik != ZajecieWysylki::Wynik::zajete)
        return false;
    m_zajete = true;
    m_pytanieRef = m_stary ? QString() : c.ref;
    m_pytanieBezBramki = c.pytanie;
    m_zajecie = c;
    // another station filed the row meanwhile: what it recorded decides
    if (c.status != m_status0) {
        try {
            m_wiersz = wczytajWierszTransmisji(m_f, m_u.tabela, m_u.id);
            m_status0 = m_wiersz.status();
        } catch (const std::exception &e) {
            m_komunikat = QStringLiteral("BŁĄD: ") + tekstBledu(e);
            zwolnij();
            return false;
        }
    }
    return true;
}

void TransmisjaJpk::zwolnij()
{
    if (m_zajete)
        (void)zwolnijWysylke(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp);
    m_zajete = false;
}

KontekstOdpowiedzi TransmisjaJpk::kontekst() const
{
    KontekstOdpowiedzi k;
    k.tabela = m_u.tabela;
    k.id = m_u.id;
    k.status0 = m_status0;
    k.xmldir = m_xmldir;
    k.dekl = m_u.dekl;
    k.ewid = m_u.ewid;
    k.id_us = m_u.firma.id_us;
    return k;
}

void TransmisjaJpk::wTrakcie()
{
    if (!m_zajete)
        return;
    (void)odswiezWysylke(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp);
    // The firm database learns the gateway's reference the moment posto
    // writes it, not when posto ends: a program killed meanwhile leaves a
    // row that every station reads as sent.
    const OdpowiedzJpk o = czytajOdpowiedz(m_xmldir);
    // and the upload's reference as it begins, before the file goes up:
    // whatever becomes of its end, every station can ask the gateway by it
    if (!m_stary && !o.test && !o.pytanieOWysylke && o.postep < 3 && !o.refWysylki.isEmpty()
        && o.refWysylki != m_zapisanyRefWysylki
        && zapiszRefWysylki(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp, o.refWysylki))
        m_zapisanyRefWysylki = o.refWysylki;
    const QString ref = o.szczegoly.trimmed();
    if (m_stary || o.test || !o.wyslanaBezOdpowiedziUpo() || ref == m_zapisanyRef)
        return;
    if (m_status0 > 13 && ref == m_wiersz.tekst("EDEK_REF").trimmed()) {
        m_zapisanyRef = ref;
        return;
    }
    // what is true while posto waits: the reference and "sent, awaiting its
    // receipt"; posto's reason only once it has ended
    KontekstOdpowiedzi k = kontekst();
    k.postoPracuje = m_posto.trwa();
    if (sprawdzStatus(m_f, k).zapisano)
        m_zapisanyRef = ref;
}

bool TransmisjaJpk::przygotuj()
{
    m_gotowa = false;
    m_xmldir.clear();
    try {
        m_wiersz = wczytajWierszTransmisji(m_f, m_u.tabela, m_u.id);
    } catch (const std::exception &e) {
        m_komunikat = QStringLiteral("BŁĄD: ") + tekstBledu(e);
        return false;
    }
    m_ver = m_wiersz.verdekl();
    m_cel = m_wiersz.cel();
    m_status0 = m_wiersz.status();
    const QString typ = m_wiersz.tekst("TYP");
    m_typ.clear();
    m_idKs.clear();
    if (!typ.startsWith(QStringLiteral("V7"))) {
        for (QChar c : typ)
            (c.isDigit() ? m_idKs : m_typ) += c;
    } else {
        m_typ = typ;
    }
    if (m_status0 < 4) {
        m_komunikat = QStringLiteral("Baza danych nie zawiera zapisanych informacji.");
        return false;
    }
    // A file written on one line is a whole file: only one with nothing in
    // it is empty; one that is not XML is refused by the file's own check.
    if (m_wiersz.tekst("TEKST").trimmed().isEmpty()) {
        m_komunikat = QStringLiteral("Plik do wysyłki jest pusty.");
        return false;
    }
    // the row's own year: a correction of an earlier year keeps its folder
    m_xmldir = folderRoboczy(m_u.katalogProgramu, m_u.firma.id, m_typ, m_idKs, m_wiersz.rok(), m_wiersz.mc(), m_cel);
    if (!pliki::utworzFolder(m_xmldir)) {
        m_komunikat = QStringLiteral("BŁĄD - brak foldera ") + m_xmldir;
        m_xmldir.clear();
        return false;
    }
    // (a folder posto still works is left as it is)
    if (postoWFolderze(m_xmldir) == 0 && !bezNumeruReferencyjnego())
        return false;
    // The file built at the run names the taxpayer: data it cannot name
    // them with are said now, with the run off, not only once it is asked for.
    if (m_status0 <= 13 && m_u.tabela.toLower() == u"vat7" && !wyslanyWFolderze()) {
        PodmiotV7 pd;
        if (const int kod = sprawdzPodmiotV7(m_wiersz, m_u.firma, pd); kod != 0) {
            m_komunikat = QStringLiteral("BŁĄD: ") + komunikatV7(kod, m_u.jaka_dekl);
            return false;
        }
    }
    UwagaWiersza uwaga;
    try {
        uwaga = wczytajUwage(m_f, m_u.tabela, m_u.id);
    } catch (const std::exception &) {
    }
    m_komunikat = QStringLiteral("Parametry prawidłowe. Status: ") + statusZUwaga(statusTekst(m_status0), uwaga).trimmed();
    m_gotowa = true;
    return true;
}

bool TransmisjaJpk::bezNumeruReferencyjnego()
{
    // Only the gateway's reference number proves a file that waits for its
    // receipt. A row of posto's left waiting without one (a redirect read
    // once as the gateway's code) waits for nothing: it is a failed send
    // with the reason, its folder goes aside, and the run sends it anew.
    if (m_status0 != 14 || !m_wiersz.tekst("EDEK_REF").trimmed().isEmpty()
        || !QFile::exists(m_xmldir + QStringLiteral("/posto.ini")))
        return true;
    const OdpowiedzJpk o = czytajOdpowiedz(m_xmldir);
    const QString powod = QStringLiteral("Brak numeru referencyjnego wysyłki: bramka nie przyjęła dokumentu")
                          + (o.opis.isEmpty() ? QString() : QStringLiteral(" (") + o.opis + u')');
    const int nowy = statusBleduWysylki(m_status0);
    const QString tabela = m_u.tabela.trimmed().toLower();
    const Wynik<> zapis = naKrawedzi([&] {
        db::Transaction t(m_f);
        t.execute("UPDATE " + tabela.toStdString() + " SET status = ? WHERE id = ?", {db::Value(nowy), db::Value(m_u.id)});
        // (the code the folder holds is no code of the gateway's)
        usunUwage(t, tabela, m_u.id);
        zapiszUwage(t, tabela, m_u.id, {0, powod, {}});
        t.commit();
    });
    if (!zapis) {
        m_komunikat = QStringLiteral("Błąd zapisu statusu JPK [") + zapis.blad() + u']';
        return false;
    }
    m_status0 = nowy;
    const QString cel = m_xmldir + sufiksBledu(QDateTime::currentDateTime());
    if (std::rename(QFile::encodeName(m_xmldir).constData(), QFile::encodeName(cel).constData()) == 0)
        pliki::utworzFolder(m_xmldir);
    return true;
}

void TransmisjaJpk::koniecBezPosto(const QString &tekst)
{
    zwolnij();
    m_komunikat = tekst;
    StanOdpowiedzi s;
    s.status = m_status0;
    s.folder = m_xmldir;
    emit zakonczono(false, s);
}

void TransmisjaJpk::uruchom()
{
    if (!m_gotowa)
        return koniecBezPosto(m_komunikat);
    m_gotowa = false;
    m_zapisanyRef.clear();
    m_zapisanyRefWysylki.clear();
    m_pytanieTrwa = false;
    m_drugieZlozenie.clear();
    // A posto left running by a program that ended still works the folder:
    // a second one would send what it may be sending.
    if (const long pid = postoWFolderze(m_xmldir); pid != 0)
        return koniecBezPosto(postoPracuje(pid, m_xmldir));
    // A filing is one station's from the claim until its answer is recorded.
    if (!zajmij())
        return koniecBezPosto(m_komunikat);
    // an upload of the row left unanswered: the gateway is asked first
    if (!m_pytanieRef.isEmpty())
        return zapytajOWysylke();
    przekaz();
}

bool TransmisjaJpk::nowyPlik(QString &uwaga, bool &pytanie)
{
    const QString plik = m_xmldir + QStringLiteral("/JPK.XML");
    if (m_u.tabela.toLower() == u"vat7") {
        emit postep(QStringLiteral("Generuję plik XML..."));
        if (!m_u.dekl && !m_u.ewid) {
            koniecBezPosto(QStringLiteral("BŁĄD: ") + komunikatV7(4, m_u.jaka_dekl));
            return false;
        }
        DokumentV7 d;
        try {
            d = dokumentV7(m_wiersz, m_u.firma, m_u.jaka_dekl, m_u.dekl, m_u.ewid);
        } catch (const std::exception &e) {
            // a value the form cannot hold: nothing written, nothing handed on
            (void)nowaTransmisja(m_xmldir);
            koniecBezPosto(QStringLiteral("BŁĄD: ") + tekstBledu(e));
            return false;
        }
        int kod = d.kod;
        int kodSystemu = 0;
        if (kod == 0) {
            QFile f(plik);
            const std::string t = plikJpkXml(d.xml);
            errno = 0;
            if (!pliki::zapiszPlik(f.fileName(), QByteArray::fromRawData(t.data(), qsizetype(t.size()))).isEmpty()) {
                kodSystemu = errno;
                kod = 3;
            }
        }
        (void)nowaTransmisja(m_xmldir);
        if (kod != 0) {
            koniecBezPosto(QStringLiteral("BŁĄD: ")
                           + bladZapisuPliku(plik, kodSystemu, komunikatV7(kod, m_u.jaka_dekl, d.powod, d.wpis)));
            return false;
        }
        emit postep(komunikatV7(0, m_u.jaka_dekl));
        uwaga = uwagaWersjiV7(m_wiersz.rok(), m_wiersz.mc(), wersjaV7(m_wiersz));
        pytanie = true;
        return true;
    }
    // Checked against its form's schema before posto signs it.
    emit postep(QStringLiteral("Sprawdzam plik XML ze schematem..."));
    if (const QString k = kontrolaPlikuJpk(m_wiersz.tekst("TEKST"), &uwaga); !k.isEmpty()) {
        koniecBezPosto(QStringLiteral("BŁĄD: ") + k);
        return false;
    }
    QFile f(plik);
    const QByteArray t = QByteArray("\xEF\xBB\xBF") + m_wiersz.tekst("TEKST").toUtf8();
    errno = 0;
    if (!pliki::zapiszPlik(f.fileName(), t).isEmpty()) {
        koniecBezPosto(QStringLiteral("BŁĄD: ") + bladZapisuPliku(plik, errno, komunikatV7(3, m_u.jaka_dekl)));
        return false;
    }
    (void)nowaTransmisja(m_xmldir);
    return true;
}

void TransmisjaJpk::przekaz()
{
    // said once, before posto starts on a new file
    QString uwaga;
    bool pytanie = false;
    bool nowy = false;
    // (a file the folder says the gateway took is only asked about, also
    // when the program died before the row learnt it)
    if (m_status0 <= 13 && !wyslanyWFolderze()) {
        if (!nowyPlik(uwaga, pytanie))
            return;
        nowy = true;
    } else if (const Wynik<QString> odlozony = odlozInnaProbe(); !odlozony || !odlozony->isEmpty()) {
        if (!odlozony)
            return koniecBezPosto(odlozony.blad());
        if (!odtworzFolder())
            return koniecBezPosto(m_drugieZlozenie.isEmpty()
                                      ? folderInnejProby(m_wiersz.tekst("EDEK_REF").trimmed(), *odlozony)
                                      : m_drugieZlozenie);
    } else if (!QFile::exists(m_xmldir + QStringLiteral("/posto.ini")) && odtworzFolder()) {
        // a filing sent from another station or whose folder was lost: posto
        // goes on with it from what the firm database keeps
    } else if (!QFile::exists(m_xmldir + QStringLiteral("/posto.ini"))) {
        // begun by the older outside sender: it goes on with it
        m_stary = true;
        if (m_u.programStary.isEmpty() || !QFileInfo(m_u.programStary).isExecutable())
            return koniecBezPosto(QStringLiteral("Nie znaleziono programu komunikacyjnego"));
        if (const Wynik<> z = zapiszZadanie(m_xmldir, m_typ); !z)
            return koniecBezPosto(z.blad());
        m_argumenty = argumentyStaregoNadawcy(m_u.test, m_xmldir);
        if (!przekazanieWysylki(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp)) {
            m_zajete = false;
            return koniecBezPosto(zajeciePrzejete());
        }
        emit postep(QStringLiteral("Czekaj na zakończenie programu komunikacyjnego Wyslo JPK."));
        m_zegar->start();
        m_posto.uruchom(m_u.programStary, m_argumenty);
        return;
    }
    if (!QFileInfo(m_u.programPosto).isExecutable())
        return koniecBezPosto(QStringLiteral("Nie znaleziono programu komunikacyjnego"));
    if (!uwaga.isEmpty() && m_uwaga && !m_uwaga(uwaga, pytanie) && pytanie)
        return koniecBezPosto(QStringLiteral("Plik nie został przekazany do wysyłki."));
    // a built JPK_V7 file's message stays a moment before posto takes over
    startPosto(nowy && m_u.tabela.toLower() == u"vat7");
}

void TransmisjaJpk::startPosto(bool pauza)
{
    if (!QFileInfo(m_u.programPosto).isExecutable())
        return koniecBezPosto(QStringLiteral("Nie znaleziono programu komunikacyjnego"));
    if (const Wynik<> z = zapiszZadanie(m_xmldir, m_typ); !z)
        return koniecBezPosto(z.blad());
    m_argumenty = argumentyPosto(m_u.firma.dane_listy.nip, m_u.wariant, m_u.nipBiura, m_u.test, m_xmldir);
    auto start = [this] {
        // (a question or message left open past the lock window let another
        // station take the filing over: this one sends nothing)
        // (from here on the filing may reach the gateway)
        if (!przekazanieWysylki(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp)) {
            m_zajete = false;
            return koniecBezPosto(zajeciePrzejete());
        }
        emit postep(QStringLiteral("Czekaj na zakończenie programu komunikacyjnego Wyslo JPK (posto)."));
        m_zegar->start();
        m_posto.uruchom(m_u.programPosto, m_argumenty);
    };
    if (m_pauzaMs > 0 && pauza)
        // precise: a coarse timer may fire up to 5 % early, and this is a minimum
        QTimer::singleShot(m_pauzaMs, Qt::PreciseTimer, this, start);
    else
        start();
}

void TransmisjaJpk::zapytajOWysylke()
{
    // The document of that upload: the folder's own where it began here,
    // else the row's file as it stands (closed to editing since)
    const OdpowiedzJpk o = czytajOdpowiedz(m_xmldir);
    if (o.refWysylki != m_pytanieRef || plikFolderu(m_xmldir, QStringLiteral("JPK.XML")).isEmpty()) {
        QString uwaga;
        bool pytanie = false;
        if (!nowyPlik(uwaga, pytanie))
            return;
    }
    if (const Wynik<> z = folderPytania(m_xmldir, m_pytanieRef, m_u.test); !z)
        return koniecBezPosto(z.blad());
    m_pytanieTrwa = true;
    emit postep(QStringLiteral("Pytam bramkę ministerstwa o wcześniejszą wysyłkę tego pliku (numer referencyjny ")
                + m_pytanieRef + QStringLiteral(")..."));
    startPosto(false);
}

void TransmisjaJpk::poPytaniu()
{
    m_pytanieTrwa = false;
    const QString ref = m_pytanieRef;
    m_pytanieRef.clear();
    const OdpowiedzJpk o = czytajOdpowiedz(m_xmldir);
    const int n = o.blad.isEmpty() && !o.test && o.postep >= 3 ? o.numer : 0;
    if (n == 200 || n == 120 || (n >= 301 && n <= 303) || n >= 400) {
        // The gateway holds that upload: the filing goes on by its
        // reference, its answer recorded as any other (a refusal too)
        if (n < 400)
            (void)oznaczWyslany(m_xmldir);
        const StanOdpowiedzi s = sprawdzStatus(m_f, kontekst());
        m_komunikat = n >= 400 ? QStringLiteral("Program komunikacyjny Wyslo JPK (posto) został zakończony.")
                               : QStringLiteral("Bramka ministerstwa przyjęła wcześniejszą wysyłkę tego pliku (numer "
                                                "referencyjny ")
                                     + ref + QStringLiteral("): plik nie został wysłany ponownie.");
        zwolnij();
        emit zakonczono(true, s);
        return;
    }
    if (n >= 100 && n <= 119) {
        // that upload was never finished: nothing of it was taken, and the
        // file goes anew under the same claim
        (void)naKrawedzi([&] {
            db::Transaction t(m_f);
            zapiszWpis(t, m_u.tabela, m_u.id, RodzajHistorii::odmowa, ref,
                       UwagaWiersza{n, QStringLiteral("bramka nie ma zakończonej wysyłki o tym numerze") +
                                           (o.opis.isEmpty() ? QString() : QStringLiteral(" (") + o.opis + u')'), {}}
                           .tekst());
            t.commit();
        });
        return przekaz();
    }
    // The gateway could not say: the bookkeeper decides, as ever
    if (m_uwaga && m_uwaga(m_pytanieBezBramki, true)) {
        ZajecieWysylki z;
        z.ref = ref;
        z.kto = m_zajecie.ktoPrzed;
        z.kiedy = m_zajecie.kiedyPrzed;
        zapiszPonowienie(m_f, m_u.tabela, m_u.id, z);
        return przekaz();
    }
    // the claim as it was: the outcome as unknown as before, nothing sent
    (void)przywrocZajecie(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp, m_zajecie);
    m_zajete = false;
    m_komunikat = m_pytanieBezBramki.section(QStringLiteral("\n\n"), 0, 0) + QStringLiteral(" Dokument nie został wysłany.");
    StanOdpowiedzi s;
    s.status = m_status0;
    s.folder = m_xmldir;
    s.memo << m_komunikat;
    if (!o.bezOdpowiedzi.isEmpty())
        s.memo << QStringLiteral("Ostatnie zapytanie bez odpowiedzi: ") + o.bezOdpowiedzi;
    emit zakonczono(true, s);
}

Wynik<QString> TransmisjaJpk::odlozInnaProbe()
{
    // The firm database decides, not the folder: a row filed since (from
    // another station) is never sent from a folder of an earlier attempt
    // that does not hold its reference.
    if (m_status0 <= 13 || !QFile::exists(m_xmldir + QStringLiteral("/posto.ini")))
        return QString();
    const OdpowiedzJpk o = czytajOdpowiedz(m_xmldir);
    const QString ref = m_wiersz.tekst("EDEK_REF").trimmed();
    if (!o.szczegoly.trimmed().isEmpty() && (ref.isEmpty() || o.szczegoly.trimmed() == ref))
        return QString();
    // A receipt posto took for an earlier upload of this row is proof of a
    // second filing the ministry holds: kept (never a failed attempt), in
    // the row's history for every station, and told at once.
    if (const std::optional<DrugieZlozenie> d = drugieZlozenie(m_f, m_u.tabela, m_u.id, m_xmldir, ref)) {
        m_drugieZlozenie = d->komunikat;
        if (!d->odlozony)
            return Blad{m_drugieZlozenie};
        pliki::utworzFolder(m_xmldir);
        return d->folder;
    }
    const QString cel = m_xmldir + sufiksBledu(QDateTime::currentDateTime());
    if (std::rename(QFile::encodeName(m_xmldir).constData(), QFile::encodeName(cel).constData()) != 0)
        return Blad{QStringLiteral("BŁĄD: nie można odłożyć foldera roboczego ") + m_xmldir
               + QStringLiteral(" wcześniejszej próby wysyłki: ") + QString::fromLocal8Bit(std::strerror(errno))};
    pliki::utworzFolder(m_xmldir);
    return cel;
}

bool TransmisjaJpk::odtworzFolder()
{
    if (QFile::exists(m_xmldir + QStringLiteral("/dokument.ini")))
        return false;
    std::optional<UpoWiersza> u;
    QDateTime wyslano;
    int kod = 0;
    try {
        u = wczytajUpo(m_f, m_u.tabela, m_u.id);
        wyslano = czasWysylki(m_f, m_u.tabela, m_u.id);
        kod = wczytajUwage(m_f, m_u.tabela, m_u.id).kod;
    } catch (const std::exception &) {
        u.reset();
    }
    // (a row of upo with a note alone holds no sent file)
    if (!u || u->dokument.isEmpty()) {
        // sent before the database kept the file: the reference number of
        // the row and the file as it is stored
        const QString ref = m_wiersz.tekst("EDEK_REF").trimmed();
        if (ref.isEmpty() || m_status0 != 14 || m_u.tabela.toLower() != u"jpk")
            return false;
        u = UpoWiersza{ref, QByteArray("\xEF\xBB\xBF") + m_wiersz.tekst("TEKST").toUtf8(), {}};
    }
    if (u->ref.isEmpty())
        u->ref = m_wiersz.tekst("EDEK_REF").trimmed();
    return odtworzFolderPosto(m_xmldir, QStringLiteral("JPK.XML"), *u, kod, m_u.test, wyslano);
}

void TransmisjaJpk::wyslanyNiepewnie(const QString &uwaga, const QStringList &memo)
{
    m_zajete = false;
    StanOdpowiedzi s;
    s.status = m_status0;
    s.folder = m_xmldir;
    s.memo = memo;
    s.servis = QStringLiteral("Status: ") + QString::number(m_status0) + QStringLiteral(" => ")
               + QString::number(m_status0);
    const Wynik<> zapis = naKrawedzi([&] {
        db::Transaction t(m_f);
        zapiszUwage(t, m_u.tabela, m_u.id, {0, uwaga, {}});
        t.commit();
    });
    s.zapisano = zapis.ok();
    if (!zapis)
        s.blad = QStringLiteral("Błąd zapisu statusu JPK [") + zapis.blad() + u']';
    m_komunikat = memo.front() + QStringLiteral(" Plik nie zostanie wysłany ponownie bez Twojej zgody.");
    emit zakonczono(true, s);
}

void TransmisjaJpk::poZakonczeniu(bool udane, const QString &tekst)
{
    m_zegar->stop();
    if (!udane) {
        return koniecBezPosto(
            QStringLiteral("Błąd programu komunikacyjnego e-Wyslo. [") + tekst + u']');
    }
    wTrakcie();
    if (m_pytanieTrwa)
        return poPytaniu();
    if (!m_stary && !m_posto.awaria() && m_posto.kodWyjscia() == kKodPostoBezBlokady) {
        // posto could not lock its folder and touched nothing: the row stays
        // as it was, the true reason beside it on every station
        StanOdpowiedzi s;
        s.status = m_status0;
        s.folder = m_xmldir;
        s.memo = QStringList{postoBezBlokady(m_xmldir)};
        const Wynik<> zapis = naKrawedzi([&] {
            db::Transaction t(m_f);
            zapiszUwage(t, m_u.tabela, m_u.id, {0, s.memo.front(), {}});
            t.commit();
        });
        s.zapisano = zapis.ok();
        if (!zapis)
            s.blad = QStringLiteral("Błąd zapisu statusu JPK [") + zapis.blad() + u']';
        zwolnij();
        m_komunikat = s.memo.front();
        emit zakonczono(true, s);
        return;
    }
    if (!m_stary && !m_posto.awaria() && m_posto.kodWyjscia() == kKodPostoBezZapisu && !wyslanyWFolderze()) {
        // posto had the gateway's answer and could not write it: the file
        // may have been sent, its reference unknown. It is never read as a
        // send the gateway did not take: the claim stays, and only the
        // bookkeeper's word sends it again.
        (void)wysylkaBezNumeru(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp);
        return wyslanyNiepewnie(bezZapisuPosto(), QStringList{bezZapisuPosto()});
    }
    if (const OdpowiedzJpk o = czytajOdpowiedz(m_xmldir); !m_stary && o.wyslanieBezOdpowiedzi && o.postep < 3) {
        // the upload's request went out and its answer never came: as above,
        // whichever way posto ended
        (void)wysylkaBezOdpowiedzi(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp);
        QStringList memo{bezOdpowiedziBramki()};
        if (!o.bezOdpowiedzi.isEmpty())
            memo << o.bezOdpowiedzi;
        return wyslanyNiepewnie(memo.join(u' '), memo);
    }
    // (a posto that ended abnormally with its file signed may have been
    // sending it: only one that ends normally puts it back unsent)
    if (!m_stary && m_posto.awaria() && czytajOdpowiedz(m_xmldir).postep == 2) {
        (void)wysylkaBezOdpowiedzi(m_f, m_u.tabela, m_u.id, m_u.stanowisko.komp);
        return wyslanyNiepewnie(postoPodczasWysylki(), QStringList{postoPodczasWysylki()});
    }
    const StanOdpowiedzi s = sprawdzStatus(m_f, kontekst());
    m_komunikat = m_stary ? QStringLiteral("Program komunikacyjny e-Wyslo został zakończony.")
                          : QStringLiteral("Program komunikacyjny Wyslo JPK (posto) został zakończony.");
    if (!m_stary && m_posto.awaria() && s.status == 14)
        m_komunikat = postoPrzedUpo();
    // (a second filing found on the way is what the bookkeeper must read)
    if (!m_drugieZlozenie.isEmpty())
        m_komunikat = m_drugieZlozenie;
    zwolnij();
    emit zakonczono(true, s);
}

} // namespace vimo::jpk
