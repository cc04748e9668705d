#include "przebieg_edek.h"

#include "wiersze_edek.h"

#include <bledy_bazy.h>
#include <instalacja.h>
#include <niezgodnosc_schematu.h>
#include <odpowiedz_posto.h>
#include <schemacheck.h>
#include <zapis_pliku_qt.h>

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace vimo::edecl {

Transmiter::Transmiter(db::Connection &f, Rodzaj rodzaj, int id, UstawieniaTransmitera u)
    : m_f(f), m_rodzaj(rodzaj), m_id(id), m_u(std::move(u)), m_lokalizacjaOdczytana(m_u.lokalizacjaEdek)
{
}

Wynik<> Transmiter::przygotuj()
{
    return naKrawedzi([&]() -> Wynik<> {
        const auto w = wczytajWiersz(m_f, m_rodzaj, m_id);
        if (!w)
            return Blad{QStringLiteral("Baza danych nie zawiera zapisanych informacji.")};
        m_w = *w;
        switch (m_rodzaj) {
        case Rodzaj::vat7: m_zd = wczytajLinieZd(m_f, m_id); break;
        case Rodzaj::vatUe: m_ue = wczytajLinieUe(m_f, m_id); break;
        case Rodzaj::vat27: m_27 = wczytajLinie27(m_f, m_id); break;
        }
        m_r.wersja = wersjaFormularza(m_rodzaj, m_w);
        m_r.firma = QString::number(m_u.firma.id);
        m_r.rok = QString::number(m_u.rokPracy);
        m_r.okres = QString::number(m_w.mc_kw);
        m_r.nr_dekl = QString::number(m_w.cel);
        m_r.xmldir = QDir(m_u.katalogDanych).filePath(folderRoboczy(m_rodzaj, m_u.firma.id, m_u.rokPracy, m_w));
        if (!pliki::utworzFolder(m_r.xmldir))
            return Blad{QStringLiteral("Nie można utworzyć foldera ") + m_r.xmldir};
        m_gotowy = true;
        // (a folder posto still works is left as it is)
        if (postoWFolderze(m_r.xmldir) == 0)
            bezNumeruReferencyjnego();
        return {};
    });
}

void Transmiter::bezNumeruReferencyjnego()
{
    // Only the gateway's reference number proves a filing that waits for its
    // receipt. A row left waiting without one (a redirect read once as the
    // gateway's code) waits for nothing: it is a failed send, its folder
    // goes aside, and F6 sends it. (A filing of the older sender keeps its
    // number in its own request.)
    if (m_w.status != 14 || !m_w.edek_ref.trimmed().isEmpty() || !maZnacznikPosto(m_r.xmldir))
        return;
    const OdpowiedzPosto o = czytajOdpowiedzPosto(m_r.xmldir);
    const QString powod = QStringLiteral("Brak numeru referencyjnego wysyłki: bramka nie przyjęła dokumentu")
                          + (o.opis.isEmpty() ? QString() : QStringLiteral(" (") + o.opis + u')');
    const int nowy = statusBleduWysylki(m_w.status);
    // (the code the folder holds is no code of the gateway's; nothing of an
    // earlier note belongs to a send that reached nothing)
    const UwagaWiersza uwaga{0, powod, {}};
    const QString tabela = QString::fromLatin1(tabelaRodzaju(m_rodzaj));
    const Wynik<> czysta = naKrawedzi([&] {
        db::Transaction t(m_f);
        usunUwage(t, tabela, m_id);
        t.commit();
    });
    if (!czysta || !zapiszStatus(m_f, m_rodzaj, m_id, nowy, m_w.status, kodUrzedu(m_u.firma.id_us), QString(), std::nullopt,
                      nullptr, &uwaga))
        return;
    m_w.status = nowy;
    if (QFileInfo::exists(QDir(m_r.xmldir).filePath(QStringLiteral("dokument.ini"))))
        (void)odlozFolder(m_r.xmldir, m_u.teraz());
    pliki::utworzFolder(m_r.xmldir);
}

QString Transmiter::tytul() const
{
    return edecl::tytul(m_rodzaj, m_u.firma.id, m_u.rokPracy, m_w);
}

bool Transmiter::tylkoPonow() const
{
    // A refused filing (13) is built and sent anew, as a failed send is:
    // its folder went aside with the refusal.
    return m_w.status > 13 || postepWysylki(m_r.xmldir) >= 3;
}

int Transmiter::bladPodatnika() const
{
    if (!m_gotowy || tylkoPonow())
        return bezBledu;
    Rpodmiot p;
    return sprawdzPodatnika(m_u.firma, m_w, m_u.rokPracy, p);
}

Nadawca Transmiter::nadawca() const
{
    if (!tylkoPonow() || maZnacznikPosto(m_r.xmldir))
        return Nadawca::posto;
    // A filing of posto's whose folder this station lacks is rebuilt for
    // posto from the firm database when the run starts; a folder holding
    // the older sender's request stays with that sender.
    if (QFileInfo::exists(QDir(m_r.xmldir).filePath(QStringLiteral("dokument.ini"))))
        return Nadawca::edek;
    std::optional<UpoWiersza> u;
    try {
        u = wczytajUpo(m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id);
    } catch (const std::exception &) {
    }
    return u && !u->ref.trimmed().isEmpty() && !u->dokument.isEmpty() ? Nadawca::posto : Nadawca::edek;
}

QString literyZalacznikow(const Zalaczniki &z)
{
    QString t;
    if (z.zu)
        t += u'U';
    if (z.zd)
        t += u'D';
    if (z.zz)
        t += u'Z';
    if (z.zt)
        t += u'T';
    return t;
}

int Transmiter::zbuduj(const Zalaczniki &z, WynikPrzebiegu &out)
{
    Rpodmiot p;
    int kod = sprawdzPodatnika(m_u.firma, m_w, m_u.rokPracy, p);
    if (m_rodzaj == Rodzaj::vat7 && kod == bezBledu)
        kod = sprawdzZalaczniki(z, m_w);
    if (kod != bezBledu)
        return kod;
    // A row saved without its fill date is filled the day its document is
    // made: the document needs a date, and day zero of the date scale is
    // no date the office takes. The row itself keeps what was saved.
    WierszDeklaracji w = m_w;
    if (w.data.isEmpty())
        w.data = TDate::fromQDate(m_u.teraz().date());
    xb::XmlDocument doc;
    doc.options().nodeAutoIndent = true;
    const xb::UnitInfo *unit = nullptr;
    try {
        if (m_rodzaj == Rodzaj::vat7) {
            DaneV7 d{m_r, p, kodUrzedu(m_u.firma.id_us), w, m_zd, z};
            kod = zbudujV7(doc, d);
            if (const WersjaV7 *v = wersjaV7(m_r.wersja))
                unit = v->unit;
        } else {
            DaneUe d{m_r, p, kodUrzedu(m_u.firma.id_us), w, m_ue, m_27};
            kod = m_rodzaj == Rodzaj::vatUe ? zbudujUe(doc, d) : zbudujV27(doc, d);
            unit = m_rodzaj == Rodzaj::vatUe ? unitUe(d) : unitV27(d);
        }
    } catch (const xb::BindingError &e) {
        out.memo << tekstBledu(e);
        return bladDanych;
    }
    if (kod != bezBledu)
        return kod;
    const std::string xml = doc.saveToText();
    // Nothing that its schema refuses leaves the program. A form whose
    // schema the installation cannot hold goes on, the bookkeeper told that
    // the gateway alone checks it; any other missing schema is a fault of
    // the installation.
    m_uwaga.clear();
    if (!m_u.katalogSchematow.isEmpty() && unit) {
        const std::string dir = m_u.katalogSchematow.toStdString();
        if (xb::schemaUnavailable(dir, unit->schema).empty()) {
            const std::string bledy = xb::validateAgainstSchema(xml, dir, unit->schema);
            if (!bledy.empty()) {
                out.memo << opisNiezgodnosci(QString::fromStdString(bledy));
                return bladSchematu;
            }
        } else if (const std::string nazwa = instalacja::schematNiepubliczny(unit->schema); !nazwa.empty()) {
            m_uwaga = QString::fromStdString(instalacja::schematNiedostepny(nazwa)) + u'.';
        } else {
            out.memo << QString::fromStdString(xb::missingSchema(dir, unit->schema)) + u'.';
            return brakSchematu;
        }
    }
    QFile plik(QDir(m_r.xmldir).filePath(QStringLiteral("deklaracja.xml")));
    errno = 0;
    if (!pliki::zapiszPlik(plik.fileName(), QByteArray::fromRawData(xml.data(), qsizetype(xml.size()))).isEmpty()) {
        if (const int kod = errno; brakMiejscaNaDysku(kod))
            out.memo << bladZapisuPliku(plik.fileName(), kod, QString());
        return bladZapisu;
    }
    out.zbudowano = true;
    return bezBledu;
}

void Transmiter::wyslanaBezNumeru(WynikPrzebiegu &out)
{
    m_bezNumeru = true;
    (void)wysylkaBezNumeru(m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id, m_u.stanowisko.komp);
    out.blad = true;
    out.komunikat = bezZapisuPosto() + QStringLiteral(" Dokument nie zostanie wysłany ponownie bez Twojej zgody.");
    out.memo << bezZapisuPosto();
    if (const Wynik<> z = zapiszUwageWiersza(m_f, m_rodzaj, m_id, UwagaWiersza{0, bezZapisuPosto(), {}}); !z)
        out.bladZapisu = z.blad();
}

void Transmiter::wyslanaBezOdpowiedzi(const QString &co, const QString &powod, WynikPrzebiegu &out)
{
    m_bezNumeru = true;
    (void)wysylkaBezOdpowiedzi(m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id, m_u.stanowisko.komp);
    out.blad = true;
    out.komunikat = co + QStringLiteral(" Dokument nie zostanie wysłany ponownie bez Twojej zgody.");
    out.memo << co;
    if (!powod.isEmpty())
        out.memo << powod;
    const QString uwaga = co + (powod.isEmpty() ? QString() : u' ' + powod);
    if (const Wynik<> z = zapiszUwageWiersza(m_f, m_rodzaj, m_id, UwagaWiersza{0, uwaga, {}}); !z)
        out.bladZapisu = z.blad();
}

bool Transmiter::zajmij(WynikPrzebiegu &out)
{
    const QString tabela = QString::fromLatin1(tabelaRodzaju(m_rodzaj));
    const ZajecieWysylki c = zajmijDoWysylki(m_f, tabela, m_id, m_u.stanowisko, m_u.oknoZajecia,
                                             postepWysylki(m_r.xmldir) >= 3, m_pytanieOZajecie, m_r.xmldir,
                                             folderRoboczy(m_rodzaj, m_u.firma.id, m_u.rokPracy, m_w), out.komunikat);
    if (c.wynik != ZajecieWysylki::Wynik::zajete) {
        out.blad = true;
        out.zajete = c.wynik != ZajecieWysylki::Wynik::blad;
        return false;
    }
    // another station filed the row meanwhile: what it recorded decides
    if (c.status != m_w.status) {
        const Wynik<> w = naKrawedzi([&] {
            if (const auto w = wczytajWiersz(m_f, m_rodzaj, m_id))
                m_w = *w;
        });
        if (!w) {
            (void)zwolnijWysylke(m_f, tabela, m_id, m_u.stanowisko.komp);
            out.komunikat = w.blad();
            out.blad = true;
            return false;
        }
    }
    return true;
}

void Transmiter::wTrakcie(const Zalaczniki &)
{
    const QString tabela = QString::fromLatin1(tabelaRodzaju(m_rodzaj));
    (void)odswiezWysylke(m_f, tabela, m_id, m_u.stanowisko.komp);
    // The firm database learns the gateway's reference the moment posto
    // writes it, not when posto ends: a program killed meanwhile leaves a
    // row that every station reads as sent.
    const OdpowiedzPosto o = czytajOdpowiedzPosto(m_r.xmldir);
    const QString ref = o.szczegoly.trimmed();
    if (!o.wyslanaBezOdpowiedziUpo || o.test || ref.isEmpty() || ref == m_zapisanyRef)
        return;
    if (m_w.status > 13 && ref == m_w.edek_ref.trimmed())
        return;
    const UpoWiersza wysylka{ref, plikFolderu(m_r.xmldir, QStringLiteral("deklaracja.xml")), {}};
    // with the gateway's code of the send, so that a station that goes on
    // with the filing from the firm database notes its failed question as
    // this one does; posto's reason only once it has ended
    const int kod = kodOdpowiedzi(o.kod);
    const UwagaWiersza zKodem{kod >= 100 ? kod : 0, {}};
    if (zapiszStatus(m_f, m_rodzaj, m_id, 14, m_w.status, kodUrzedu(m_u.firma.id_us), ref, std::nullopt, &wysylka,
                     &zKodem, o.wyslano))
        m_zapisanyRef = ref;
}

WynikPrzebiegu Transmiter::uruchom(const Zalaczniki &z, bool transmisja)
{
    WynikPrzebiegu out;
    if (!m_gotowy || m_w.status < 4) {
        out.komunikat = QStringLiteral("Baza danych nie zawiera zapisanych informacji.");
        out.blad = true;
        out.kod = bladDanych;
        return out;
    }
    // A posto left running by a program that ended still works the folder:
    // a second one would send what it may be sending.
    if (const long pid = postoWFolderze(m_r.xmldir); transmisja && pid != 0) {
        out.komunikat = postoPracuje(pid, m_r.xmldir);
        out.blad = true;
        out.zajete = true;
        return out;
    }
    // A filing is one station's from the claim until its answer is recorded.
    if (transmisja && !zajmij(out))
        return out;
    m_zapisanyRef.clear();
    m_bezNumeru = false;
    m_drugieZlozenie.clear();
    uruchomZajety(z, transmisja, out);
    // (a second filing found on the way is what the bookkeeper must read)
    if (!m_drugieZlozenie.isEmpty())
        out.komunikat = m_drugieZlozenie;
    if (transmisja && !m_bezNumeru)
        (void)zwolnijWysylke(m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id, m_u.stanowisko.komp);
    return out;
}

void Transmiter::uruchomZajety(const Zalaczniki &z, bool transmisja, WynikPrzebiegu &out)
{
    Nadawca n = Nadawca::posto;
    if (tylkoPonow()) {
        // The firm database decides, not the folder: a row filed since (from
        // another station) is never sent from a folder of an earlier attempt
        // that does not hold its reference; that folder goes aside.
        QString odlozony;
        if (m_w.status > 13 && maZnacznikPosto(m_r.xmldir)) {
            const QString ref = czytajOdpowiedzPosto(m_r.xmldir).szczegoly.trimmed();
            if (ref.isEmpty() || (!m_w.edek_ref.trimmed().isEmpty() && ref != m_w.edek_ref.trimmed())) {
                // (a receipt posto took for that attempt is a second filing: kept, and told)
                const std::optional<DrugieZlozenie> d = drugieZlozenie(
                    m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id, m_r.xmldir, m_w.edek_ref);
                if (d)
                    m_drugieZlozenie = d->komunikat;
                if (d && !d->odlozony) {
                    out.blad = true;
                    out.komunikat = m_drugieZlozenie;
                    return;
                }
                const Wynik<QString> f = d ? Wynik<QString>(d->folder) : odlozFolder(m_r.xmldir, m_u.teraz());
                if (!f) {
                    out.blad = true;
                    out.bladFolderu = f.blad();
                    out.komunikat = QStringLiteral("Nie można odłożyć foldera roboczego ") + m_r.xmldir
                                    + QStringLiteral(" wcześniejszej próby wysyłki. ") + f.blad();
                    return;
                }
                odlozony = *f;
                pliki::utworzFolder(m_r.xmldir);
            }
        }
        // a filing of posto's that this station does not hold: its folder is
        // rebuilt from the firm database and posto goes on with it
        if (!maZnacznikPosto(m_r.xmldir)) {
            const QString tabela = QString::fromLatin1(tabelaRodzaju(m_rodzaj));
            std::optional<UpoWiersza> u;
            QDateTime wyslano;
            int kod = 0;
            try {
                u = wczytajUpo(m_f, tabela, m_id);
                wyslano = czasWysylki(m_f, tabela, m_id);
                kod = wczytajUwage(m_f, tabela, m_id).kod;
            } catch (const std::exception &) {
                u.reset();
            }
            if (u)
                odtworzFolderPosto(m_r.xmldir, QStringLiteral("DEKLARACJA.XML"), *u, kod, m_u.test, wyslano);
        }
        if (!odlozony.isEmpty() && !maZnacznikPosto(m_r.xmldir)) {
            out.komunikat = m_drugieZlozenie.isEmpty() ? folderInnejProby(m_w.edek_ref.trimmed(), odlozony) : m_drugieZlozenie;
            return;
        }
        n = maZnacznikPosto(m_r.xmldir) ? Nadawca::posto : Nadawca::edek;
    } else {
        // The old request goes with a new document, unless its document has
        // already reached the gateway (tylkoPonow above keeps such a folder).
        usunDokumentIni(m_r.xmldir);
        out.kod = zbuduj(z, out);
        out.blad = out.kod != bezBledu;
        out.komunikat = komunikatBledu(out.kod, m_r.xmldir);
        zapiszZnacznikPosto(m_r.xmldir);
    }
    if (!transmisja || out.kod != bezBledu)
        return;
    if (out.zbudowano && m_poZbudowaniu)
        m_poZbudowaniu(out.komunikat);
    if (out.zbudowano && !m_uwaga.isEmpty() && m_przedWysylka)
        m_przedWysylka(m_uwaga);
    // (a message left open past the lock window let another station take
    // the filing over: this one sends nothing)
    // (from here on the filing may reach the gateway)
    if (!przekazanieWysylki(m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id, m_u.stanowisko.komp)) {
        out.blad = true;
        out.zajete = true;
        out.komunikat = zajeciePrzejete();
        return;
    }
    przekaz(n, z, out);
}

void Transmiter::przekaz(Nadawca n, const Zalaczniki &z, WynikPrzebiegu &out)
{
    const auto numer = numerKomunikatu(m_r);
    Polecenie pol;
    if (n == Nadawca::posto) {
        pol = poleceniePosto(m_u.programPosto, m_u.biuro ? m_u.nipBiura : m_u.firma.dane_listy.nip, m_u.biuro, m_u.test,
                             m_r.xmldir);
        if (!QFileInfo(pol.program).isFile()) {
            out.kod = -1;
            out.blad = true;
            out.komunikat = QStringLiteral("Niestety, nie znaleziono programu komunikacyjnego Wyslo E-Deklaracje (posto).");
            return;
        }
    } else {
        pol = polecenieEdek(m_u.lokalizacjaEdek, m_u.test, m_r.xmldir, m_u.katalogDanych);
        if (!QFileInfo(pol.program).isFile()) {
            out.kod = -1;
            out.blad = true;
            out.komunikat = QStringLiteral("Niestety, nie znaleziono programu komunikacyjnego e-Deklaracje.");
            return;
        }
        ustawRejestrEdek();
    }
    if (!numer || !zapiszDokumentIni(m_r.xmldir, n, m_u.test, *numer)) {
        out.blad = true;
        out.komunikat = QStringLiteral("Błąd programu komunikacyjnego e-Wyslo. [dokument.ini]");
        return;
    }
    if (n == Nadawca::posto)
        pol.wTrakcie = [this, &z] { wTrakcie(z); };
    const Wynik<int> wynik = m_u.uruchom(pol);
    out.wyslano = wynik.ok();
    if (n == Nadawca::posto)
        wTrakcie(z);
    // A send whose request went out and was never answered may have been
    // taken: never a send that reached nothing, whichever way posto ended.
    if (n == Nadawca::posto && postepWysylki(m_r.xmldir) < 3) {
        if (const OdpowiedzPosto o = czytajOdpowiedzPosto(m_r.xmldir); o.wyslanieBezOdpowiedzi) {
            wyslanaBezOdpowiedzi(bezOdpowiedziBramki(), o.bezOdpowiedzi, out);
            return;
        }
        // (a posto that ended abnormally with its document signed may have
        // been sending it: only one that ends normally puts it back unsent)
        if (!wynik && postepWysylki(m_r.xmldir) == 2) {
            wyslanaBezOdpowiedzi(postoPodczasWysylki(true), QString(), out);
            return;
        }
    }
    if (!wynik) {
        // A posto that ended abnormally after the gateway took the document
        // has left its reference in the folder: the filing is read as sent,
        // or the next run would send it a second time.
        if (n == Nadawca::posto && postepWysylki(m_r.xmldir) >= 3) {
            out.wyslano = true;
            out.komunikat = postoPrzedUpo(true);
        } else {
            out.blad = true;
            out.komunikat = n == Nadawca::posto
                                ? QStringLiteral("Błąd procedury ShellExecuteEx(@SEInfo) przy wywołaniu programu POSTO.")
                                : QStringLiteral("Błąd procedury ShellExecuteEx(@SEInfo) przy wywołaniu programu e-Deklaracje.");
            return;
        }
    } else if (n == Nadawca::posto && *wynik == kKodPostoBezBlokady) {
        // posto could not lock its folder and touched nothing: the row stays
        // as it was, the true reason beside it on every station
        out.komunikat = postoBezBlokady(m_r.xmldir);
        if (const Wynik<> u = zapiszUwageWiersza(m_f, m_rodzaj, m_id, {0, out.komunikat, {}}); !u)
            out.bladZapisu = u.blad();
        return;
    } else if (n == Nadawca::posto && *wynik == kKodPostoBezZapisu && postepWysylki(m_r.xmldir) < 3) {
        // posto had the gateway's answer and could not write it: the filing
        // may have been sent, its reference unknown. It is never read as a
        // send the gateway did not take: the claim stays, and only the
        // bookkeeper's word sends it again.
        wyslanaBezNumeru(out);
        return;
    }
    const int stary = m_w.status;
    std::optional<Decyzja> d;
    QString ref;
    std::optional<QString> zal;
    UwagaWiersza uwaga;   // the refusal's code and reason
    QString bezOdpowiedzi;
    QDateTime wyslano;
    QString uwagaUpo;
    if (n == Nadawca::posto) {
        if (wynik)
            out.komunikat = QStringLiteral("Program komunikacyjny Wyslo E-Deklaracje (posto) został zakończony.");
        if (wynik && *wynik == kKodPostoBezZapisu)
            out.memo << bezZapisuPosto();
        const OdpowiedzPosto o = czytajOdpowiedzPosto(m_r.xmldir);
        if (!o.jestPlik) {
            out.memo << QStringLiteral("Brak pliku DOKUMENT.INI");
            return;
        }
        // (a filing the gateway took has its lines, its reference among them)
        if (o.kod.isEmpty() && o.opis.isEmpty() && !o.wyslanaBezOdpowiedziUpo)
            out.memo << QStringLiteral("Status: ?");
        d = decyzjaPosto(o, stary);
        ref = o.szczegoly;
        uwaga = {kodOdpowiedzi(o.kod), o.opis};
        bezOdpowiedzi = o.bezOdpowiedzi;
        wyslano = o.wyslano;
        uwagaUpo = o.uwagaUpo;
        if (d || o.test)
            out.memo = liniePosto(o, kodOdpowiedzi(o.kod)) + out.memo;
        if (!d)
            out.odpowiedz = o.test ? QStringLiteral("Odpowiedź serwera testowego nie zmienia statusu deklaracji.")
                                   : QStringLiteral("Brak odpowiedzi z e-Wyslo JPK");
        // posto's own reason for a send that reached nothing (no answer, a
        // request the gateway refused or redirected): the row stays as it
        // was, its note says why, on every station
        if (!d && !o.test && !bezOdpowiedzi.isEmpty()) {
            out.memo = QStringList{QStringLiteral("Status: ") + (o.kod.isEmpty() ? QStringLiteral("?") : o.kod),
                                   QStringLiteral("Opis: ") + bezOdpowiedzi}
                       + out.memo;
            // (below 100 a code is posto's own result, not the gateway's)
            const UwagaWiersza bez{uwaga.kod >= 100 ? uwaga.kod : 0, bezOdpowiedzi, {}};
            if (const Wynik<> zapis = zapiszUwageWiersza(m_f, m_rodzaj, m_id, bez); !zapis)
                out.bladZapisu = zapis.blad();
        }
    } else {
        out.komunikat = QStringLiteral("Program komunikacyjny e-Deklaracje został zakończony.");
        const auto o = czytajOdpowiedzEdek(m_r.xmldir, m_u.test);
        if (!o) {
            out.blad = true;
            out.komunikat = QStringLiteral("Błąd programu komunikacyjnego e-Deklaracje. [dokument.ini]");
            return;
        }
        // The test gateway confirms nothing.
        d = m_u.test ? std::nullopt : decyzjaEdek(*o, stary);
        ref = o->ref;
        uwaga = {o->kodUpo, o->opisUpo};
        if (m_rodzaj == Rodzaj::vat7)
            zal = literyZalacznikow(z);
        if (o->kodUpo == 0) {
            out.odpowiedz = QStringLiteral("Brak odpowiedzi z e-Deklaracje");
        } else {
            out.odpowiedz = QStringLiteral("Status wysyłki:") + QString::number(o->kodWysylki) + QStringLiteral(" / ")
                            + o->opisWysylki;
            out.potwierdzenie = true;
            out.memo << QStringLiteral("Kod odpowiedzi: ") + QString::number(o->kodUpo);
            out.memo << linieOpisu(o->opisUpo);
        }
        // Only a path the sender ran from is kept for the station, stripped
        // of its quotes.
        if (pol.program != m_lokalizacjaOdczytana && m_u.zapiszLokalizacjeEdek) {
            if (const Wynik<> z = m_u.zapiszLokalizacjeEdek(pol.program); !z)
                out.bladLokalizacji = QStringLiteral("Błąd zapisu lokalizacji e-Deklaracji. [") + z.blad() + u']';
            else
                m_lokalizacjaOdczytana = pol.program;
        }
    }
    out.serwis = QStringLiteral("Status: ") + QString::number(stary) + QStringLiteral(" => ")
                 + QString::number(d ? d->status : stary);
    if (!d)
        return;
    out.nowyStatus = d->status;
    // A confirmed filing looked at again (its receipt shown): nothing of the
    // row changes, its send and its receipt stay as they were taken.
    if (stary == 16 && d->status == 16)
        return;
    // posto's filing that reached the gateway: the document and its receipt
    // are kept with the row for every station
    std::optional<UpoWiersza> wysylka;
    if (n == Nadawca::posto && (d->status == 14 || d->status == 16) && !ref.trimmed().isEmpty())
        wysylka = UpoWiersza{ref.trimmed(), plikFolderu(m_r.xmldir, QStringLiteral("deklaracja.xml")),
                             d->status == 16 ? plikFolderu(m_r.xmldir, QStringLiteral("upo.xml")) : QByteArray()};
    // kept for a refused filing and for a receipt posto did not take (with
    // that receipt); any other answer clears the note, or stands beside a
    // receipt refused before until one is taken
    if (n == Nadawca::posto && (d->status == 14 || d->status == 13) && uwaga.kod == 200)
        uwaga.nieprzyjete = plikFolderu(m_r.xmldir, QStringLiteral("upo_nieprzyjete.xml"));
    else if (n == Nadawca::posto && d->status == 14 && !bezOdpowiedzi.isEmpty())
        // posto's own reason beside a filing that waits (a sent file it
        // could not read back, a question left unanswered)
        // the code stays the gateway's last one
        uwaga = {uwaga.kod, bezOdpowiedzi, {}};
    else if (d->status > 13)
        uwaga.powod.clear();
    const Wynik<> zapis = zapiszStatus(m_f, m_rodzaj, m_id, d->status, stary, kodUrzedu(m_u.firma.id_us), ref, zal,
                                       wysylka ? &*wysylka : nullptr, &uwaga, wyslano);
    // what posto could not check of the receipt it took stands beside the
    // confirmed row on every station
    if (zapis && d->status == 16 && !uwagaUpo.isEmpty())
        if (const Wynik<> u = zapiszUwageWiersza(m_f, m_rodzaj, m_id, {0, uwagaUpo, {}}); !u)
            out.bladZapisu = u.blad();
    if (zapis)
        out.bylaZmiana = true;
    else
        out.bladZapisu = zapis.blad();
    // the filing's history beside its receipt, or beside the wait for it
    if (d->status == 14 || d->status == 16)
        (void)naKrawedzi([&] { out.memo << linieOdmow(wczytajOdmowy(m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id)); });
    if (d->status <= 13) {
        const Wynik<QString> f = odlozFolder(m_r.xmldir, m_u.teraz());
        if (!f)
            out.bladFolderu = f.blad();
    }
}

} // namespace vimo::edecl
