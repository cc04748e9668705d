#include "class_jpk.h"

#include "fiskwire_api.h"
#include "pliki_posto.h"
#include <czytnik_xml_qt.h>
#include <odczyt_pliku_qt.h>
#include <zapis_pliku_qt.h>

#include <fiskwire.h>
#include <inifile.h>
#include <protect.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <sys/stat.h>

namespace posto {

namespace {

// (the process's: main tells the desktop program by the exit code)
std::atomic<bool> g_folderBezBlokady{false};

const char *const ODPOWIEDZ = "VIMO_JPK";
// how far from the sending a receipt's arrival may lie, before or after it:
// more than a station's clock is off by, or any two zones differ, less than
// a day (the gateway stamps the arrival as the document comes in)
constexpr qint64 ZAPAS_ZEGARA_S = 16 * 3600;
const char *const DANE = "VIMO_JPK_SIGN_DATA";
// a receipt question that failed: the document was sent, only its receipt
// is still to come
const QString BEZ_UPO = QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): ");
const char *const BRAK_ODPOWIEDZI_UPO = "Brak odpowiedzi na zapytanie o UPO: posto zakończył pracę przed odpowiedzią";

// Whether a send the library ended without an answer of the service may
// have reached it: only a connection never made (refused, no such host, its
// TLS or certificate refused, a bad address), a file never read or a cancel
// before the request left proves that nothing went out; a request sent whole
// or in part and left unanswered, cancelled or not, proves nothing.
bool wyslanieMogloDotrzec(const QString &blad)
{
    static const QString polaczenie = QStringLiteral("Błąd połączenia HTTP: ");
    const qsizetype i = blad.indexOf(polaczenie);
    if (i < 0)
        return false;
    const QString powod = blad.mid(i + polaczenie.size());
    static const char *const przedWyslaniem[] = {
        "serwer odmówił połączenia",  "nie odnaleziono serwera",        "certyfikat serwera",
        "nie udało się nawiązać połączenia", "nie można odczytać pliku", "nieprawidłowy adres usługi",
        "nie wysłano żądania",
    };
    for (const char *p : przedWyslaniem)
        if (powod.startsWith(QString::fromUtf8(p)))
            return false;
    return true;
}

std::string s(const QString &t)
{
    return t.toStdString();
}

QString q(const std::string &t)
{
    return QString::fromStdString(t);
}

vimo::IniFile ansi(const QString &plik)
{
    return vimo::IniFile(QFile::encodeName(plik).toStdString(), vimo::IniEncoding::Ansi);
}

// The element after `biezacy` below `korzen`, depth-first in document
// order; walked without recursion: a document's depth is its sender's.
QDomElement nastepnyElement(const QDomNode &biezacy, const QDomNode &korzen)
{
    if (const QDomElement c = biezacy.firstChildElement(); !c.isNull())
        return c;
    for (QDomNode n = biezacy; !n.isNull() && n != korzen; n = n.parentNode())
        if (const QDomElement s = n.nextSiblingElement(); !s.isNull())
            return s;
    return {};
}

// Depth-first, in document order, below `od` (itself not compared); the name
// compared with the element's qualified name, prefix included.
QDomElement znajdz(const QDomNode &od, const QString &nazwa)
{
    for (QDomElement e = nastepnyElement(od, od); !e.isNull(); e = nastepnyElement(e, od))
        if (e.tagName() == nazwa)
            return e;
    return {};
}

bool wczytajXml(const QString &plik, QDomDocument &doc, QString &blad)
{
    // a file from outside: a fifo or a folder at its name is refused at
    // once, never waited on
    QFile f(plik);
    QString powod;
    if (!vimo::pliki::otworzDoOdczytu(f, &powod)) {
        blad = "Nie można otworzyć pliku " + plik + ": " + powod;
        return false;
    }
    const QByteArray tresc = f.readAll();
    // The tree's reader expands a DTD's entities, is slow past the markup's
    // bounds and recurses over its depth: the bounded reader goes first.
    if (const QString w = vimo::CzytnikXml::wadaTekstu(tresc); !w.isEmpty()) {
        blad = "Plik " + plik + " nie jest poprawnym dokumentem XML: dokument " + w;
        return false;
    }
    QString komunikat;
    int wiersz = 0;
    if (!doc.setContent(tresc, false, &komunikat, &wiersz)) {
        blad = "Plik " + plik + " nie jest poprawnym dokumentem XML: " + komunikat + " (wiersz "
            + QString::number(wiersz) + ")";
        return false;
    }
    return true;
}

const char *const NAZWY_UPO[] = {"NazwaPodmiotuPrzyjmujacego", "NumerReferencyjny", "SkrotZlozonejStruktury",
                                 "SkrotDokumentu", "NazwaStrukturyLogicznej", "DataWplyniecia", "StempelCzasu",
                                 "NIP1", "NIP2", "KodUrzedu", "KodFormularza", "Przyjeto", "xades:SigningTime"};

// The first element of that local name below `e`, depth-first in document
// order: the one the receipt's view shows. In a document read without its
// namespaces the name goes with any prefix.
QDomElement potomek(const QDomNode &e, const QString &nazwa)
{
    for (QDomElement c = nastepnyElement(e, e); !c.isNull(); c = nastepnyElement(c, e))
        if (c.localName() == nazwa
            || (c.localName().isEmpty() && (c.tagName() == nazwa || c.tagName().endsWith(u':' + nazwa))))
            return c;
    return {};
}

// The local part of a name read without namespaces ("ds:Object": "Object").
QString bezPrzedrostka(const QString &nazwa)
{
    return nazwa.mid(nazwa.indexOf(u':') + 1);
}

// A field of a receipt read without its namespaces, from where the check
// takes it: a child of Potwierdzenie (the root, or in the ds:Object of the
// enveloping signature). The signing time lies in the signature's
// properties and is looked for anywhere, and so is every field of a
// document without Potwierdzenie.
QDomElement poleUpo(const QDomElement &korzen, const QString &nazwa)
{
    QDomElement p;
    if (bezPrzedrostka(korzen.tagName()) == u"Potwierdzenie") {
        p = korzen;
    } else if (bezPrzedrostka(korzen.tagName()) == u"Signature") {
        for (QDomElement o = korzen.firstChildElement(); !o.isNull() && p.isNull(); o = o.nextSiblingElement())
            if (bezPrzedrostka(o.tagName()) == u"Object")
                for (QDomElement c = o.firstChildElement(); !c.isNull() && p.isNull(); c = c.nextSiblingElement())
                    if (bezPrzedrostka(c.tagName()) == u"Potwierdzenie")
                        p = c;
    }
    if (p.isNull() || nazwa.contains(u':'))
        return znajdz(korzen, nazwa);
    for (QDomElement c = p.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        if (bezPrzedrostka(c.tagName()) == nazwa)
            return c;
    return {};
}

// A form's code compared without its spaces and letter case: "VAT-7 (20)"
// and "VAT-7(20)" are one code.
QString kodPorownywany(const QString &kod)
{
    QString t;
    for (const QChar c : kod)
        if (!c.isSpace())
            t += c.toUpper();
    return t;
}


// Whether a receipt's NazwaStrukturyLogicznej ("JPK_V7M(2)_v1-0E.xsd",
// "Schemat_JPK_V7M(2)_v1-0E.xsd", "VAT-7(20)_v1-0E.xsd") names the schema of
// the form `kodSystemowy` ("JPK_V7M (2)"): its form code and variant, the
// first "(digits)" of the name and the code before it, after a "_" or at the
// start.
bool strukturaFormularza(const QString &nazwa, const QString &kodSystemowy)
{
    const QString oczekiwany = kodPorownywany(kodSystemowy);
    const qsizetype nawias = oczekiwany.indexOf(u'(');
    if (nawias <= 0 || !oczekiwany.endsWith(u')'))
        return false;
    static const QRegularExpression wariant(QStringLiteral("^(.*?)\\((\\d+)\\)"));
    const QString t = kodPorownywany(nazwa.mid(nazwa.lastIndexOf(u'/') + 1));
    const QRegularExpressionMatch m = wariant.match(t);
    if (!m.hasMatch())
        return false;
    const QString przed = m.captured(1), kod = oczekiwany.left(nawias);
    if (m.captured(2).toInt() != oczekiwany.mid(nawias + 1, oczekiwany.size() - nawias - 2).toInt())
        return false;
    return przed == kod || przed.endsWith(u'_' + kod);
}

} // namespace

namespace {

// The receipt's fields as the check reads them: the child elements of its
// Potwierdzenie (the root, or in the first ds:Object of the enveloping
// signature that holds one) by their local name, each with the text of
// everything inside it, in document order.
struct PotwierdzenieUpo {
    enum Stan { Jest, Wada, NieXml, BrakPotwierdzenia } stan = NieXml;
    QString wada;
    QHash<QString, QStringList> pola;
    QStringList teksty(const QString &nazwa) const { return pola.value(nazwa); }
    bool ma(const QString &nazwa) const { return pola.contains(nazwa); }
    // the first field of that name, empty when none
    QString tekst(const QString &nazwa) const
    {
        const auto it = pola.constFind(nazwa);
        return it == pola.constEnd() || it->isEmpty() ? QString() : it->front();
    }
};

// One pass of the bounded reader over the whole text: the bounds, the
// markup's faults and the fields at once. A receipt may be megabytes of
// signature; a tree of it only to read a dozen fields would be a second
// reading.
PotwierdzenieUpo czytajPotwierdzenie(const QByteArray &upo)
{
    PotwierdzenieUpo w;
    if (upo.trimmed().isEmpty())
        return w;
    static const QString dsig = QStringLiteral("http://www.w3.org/2000/09/xmldsig#");
    vimo::CzytnikXml c(upo);
    const QXmlStreamReader &r = c.r();
    int glebokosc = 0;
    bool podpis = false;       // the root is ds:Signature
    int obiekt = 0;            // depth of the ds:Object being read, 0 outside one
    int potwierdzenie = 0;     // depth of the Potwierdzenie read, 0 before it
    bool przeczytane = false;  // its end passed: later ones are no fields
    QStringList *pole = nullptr;
    QString *tekst = nullptr;
    while (c.readNext() != QXmlStreamReader::Invalid && !r.atEnd()) {
        if (r.isStartElement()) {
            ++glebokosc;
            const QStringView nazwa = r.name();
            if (glebokosc == 1) {
                podpis = nazwa == u"Signature" && r.namespaceUri() == dsig;
                if (nazwa == u"Potwierdzenie")
                    potwierdzenie = 1;
            } else if (!przeczytane && potwierdzenie == 0) {
                if (podpis && glebokosc == 2 && nazwa == u"Object" && r.namespaceUri() == dsig)
                    obiekt = 2;
                else if (obiekt == 2 && glebokosc == 3 && nazwa == u"Potwierdzenie")
                    potwierdzenie = 3;
            } else if (!przeczytane && glebokosc == potwierdzenie + 1) {
                pole = &w.pola[nazwa.toString()];
                pole->append(QString());
                tekst = &pole->back();
            }
        } else if (r.isEndElement()) {
            if (glebokosc == potwierdzenie + 1)
                tekst = nullptr;
            if (glebokosc == potwierdzenie && potwierdzenie > 0)
                przeczytane = true;
            if (glebokosc == obiekt)
                obiekt = 0;
            --glebokosc;
        } else if (tekst && r.isCharacters()) {
            *tekst += r.text();
        }
    }
    if (!c.wada().isEmpty()) {
        w.stan = PotwierdzenieUpo::Wada;
        w.wada = c.wada();
    } else if (c.hasError()) {
        w.stan = PotwierdzenieUpo::NieXml;
    } else {
        w.stan = przeczytane ? PotwierdzenieUpo::Jest : PotwierdzenieUpo::BrakPotwierdzenia;
    }
    if (w.stan != PotwierdzenieUpo::Jest)
        w.pola.clear();
    return w;
}

} // namespace

OcenaUpo ocenUpo(const QByteArray &upo, const Zlozenie &z)
{
    OcenaUpo o;
    auto odmowa = [&o](const QString &t) {
        o.braki = t;
        return o;
    };
    const QString &ref = z.ref;
    const PotwierdzenieUpo p = czytajPotwierdzenie(upo);
    if (p.stan == PotwierdzenieUpo::Wada)
        return odmowa(QStringLiteral("odpowiedź nie jest dokumentem UPO: dokument ") + p.wada);
    if (p.stan == PotwierdzenieUpo::NieXml)
        return odmowa(QStringLiteral("odpowiedź nie zawiera dokumentu UPO"));
    if (p.stan == PotwierdzenieUpo::BrakPotwierdzenia)
        return odmowa(QStringLiteral("odpowiedź nie zawiera elementu Potwierdzenie"));
    // Each field once, a child of Potwierdzenie: a receipt with two of one
    // field says two things, and the check cannot tell which is the gateway's.
    const QStringList identyfikatory{QStringLiteral("NIP1"), QStringLiteral("PESEL1"),
                                     QStringLiteral("NumerIdentyfikacyjny")};
    QStringList podatnik;
    QStringList nazwyPodatnika;
    for (const QString &n : identyfikatory)
        for (const QString &t : p.teksty(n)) {
            podatnik << t;
            nazwyPodatnika << n;
        }
    QStringList brak;
    for (const char *pole : {"NumerReferencyjny", "SkrotDokumentu", "DataWplyniecia", "NazwaStrukturyLogicznej"})
        if (p.tekst(QString::fromLatin1(pole)).trimmed().isEmpty())
            brak << QString::fromLatin1(pole);
    if (podatnik.isEmpty() || (podatnik.size() == 1 && podatnik.front().trimmed().isEmpty()))
        brak << QStringLiteral("NIP1");
    if (p.tekst(QStringLiteral("KodFormularza")).trimmed().isEmpty())
        brak << QStringLiteral("KodFormularza");
    // a JPK file's receipt (UPO 5.0, 6.0) always gives the ministry's
    // verdict: one without it is not whole
    if (!z.edeklaracja && !p.ma(QStringLiteral("Przyjeto")))
        brak << QStringLiteral("Przyjeto");
    if (!brak.isEmpty())
        return odmowa(QStringLiteral("w UPO brak pól: ") + brak.join(QStringLiteral(", ")));
    QStringList powtorzone;
    for (const char *pole : {"NumerReferencyjny", "SkrotDokumentu", "NazwaStrukturyLogicznej", "DataWplyniecia",
                             "KodFormularza", "KodUrzedu", "Przyjeto"})
        if (p.teksty(QString::fromLatin1(pole)).size() > 1)
            powtorzone << QString::fromLatin1(pole);
    if (podatnik.size() > 1) {
        QStringList nazwy = nazwyPodatnika;
        nazwy.removeDuplicates();
        powtorzone.prepend(nazwy.join(u'/'));
    }
    if (!powtorzone.isEmpty())
        return odmowa(QStringLiteral("w UPO więcej niż jedno pole: ") + powtorzone.join(QStringLiteral(", ")));
    const QString numer = p.tekst(QStringLiteral("NumerReferencyjny")).trimmed();
    if (numer != ref.trimmed())
        return odmowa(QStringLiteral("UPO dotyczy innej wysyłki (numer referencyjny ") + numer
                      + QStringLiteral(", oczekiwany ") + ref.trimmed() + u')');
    if (z.bezNip || z.nip.isEmpty())
        return odmowa(QStringLiteral("nie można odczytać NIP podatnika z wysłanego dokumentu"));
    // The filing names its taxpayer by NIP: a receipt naming one by PESEL or
    // another number is another taxpayer's.
    const QString nazwaPodatnika = nazwyPodatnika.front();
    const QString identyfikator = podatnik.front().trimmed();
    if (nazwaPodatnika != u"NIP1")
        return odmowa(QStringLiteral("UPO dotyczy innego podatnika (") + nazwaPodatnika + u' ' + identyfikator
                      + QStringLiteral(", oczekiwany NIP1 ") + tylkoCyfry(z.nip) + u')');
    if (tylkoCyfry(identyfikator) != tylkoCyfry(z.nip))
        return odmowa(QStringLiteral("UPO dotyczy innego podatnika (NIP1 ") + identyfikator
                      + QStringLiteral(", oczekiwany ") + tylkoCyfry(z.nip) + u')');
    if (z.kodyFormularza.isEmpty() || z.struktura.trimmed().isEmpty())
        return odmowa(QStringLiteral("nie można odczytać kodu formularza z wysłanego dokumentu"));
    const QString kod = p.tekst(QStringLiteral("KodFormularza")).trimmed();
    bool ten = false;
    for (const QString &k : z.kodyFormularza)
        ten = ten || kodPorownywany(k) == kodPorownywany(kod);
    if (!ten)
        return odmowa(QStringLiteral("UPO dotyczy innego formularza (KodFormularza ") + kod
                      + QStringLiteral(", oczekiwany ") + z.kodyFormularza.front() + u')');
    const QString struktura = p.tekst(QStringLiteral("NazwaStrukturyLogicznej")).trimmed();
    // (the e-declaration's schema may go by its address as well: its
    // namespace and "schemat.xsd")
    const QString adres = z.przestrzen.trimmed().isEmpty()
        ? QString()
        : (z.przestrzen.trimmed().endsWith(u'/') ? z.przestrzen.trimmed() : z.przestrzen.trimmed() + u'/')
            + QStringLiteral("schemat.xsd");
    if (!strukturaFormularza(struktura, z.struktura) && (adres.isEmpty() || struktura != adres))
        return odmowa(QStringLiteral("UPO dotyczy innej struktury logicznej (NazwaStrukturyLogicznej ") + struktura
                      + QStringLiteral(", oczekiwana ") + z.struktura.trimmed() + u')');
    // the office the document is filed with: a receipt of another office is another filing's
    const QString urzad = p.tekst(QStringLiteral("KodUrzedu")).trimmed();
    if (!urzad.isEmpty() && !z.kodUrzedu.trimmed().isEmpty() && urzad != z.kodUrzedu.trimmed())
        return odmowa(QStringLiteral("UPO dotyczy innego urzędu skarbowego (KodUrzedu ") + urzad
                      + QStringLiteral(", oczekiwany ") + z.kodUrzedu.trimmed() + u')');
    // (a receipt without the office proves the rest; that the office was
    // not checked is said beside the row)
    if (urzad.isEmpty() && !z.kodUrzedu.trimmed().isEmpty())
        o.uwaga = QStringLiteral("UPO nie podaje kodu urzędu skarbowego (KodUrzedu): nie sprawdzono, czy dokument "
                                 "trafił do urzędu ")
                  + z.kodUrzedu.trimmed() + u'.';
    const QString wplyniecie = p.tekst(QStringLiteral("DataWplyniecia")).simplified();
    const QDate dzien = QDate::fromString(wplyniecie.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!dzien.isValid() || (wplyniecie.size() > 10 && wplyniecie.at(10) != u'T'))
        return odmowa(QStringLiteral("UPO podaje nieprawidłową datę wpłynięcia (DataWplyniecia ") + wplyniecie + u')');
    // a day's leeway for the clocks of the station and of the gateway
    if (z.wyslano.isValid() && dzien < z.wyslano.addDays(-1))
        return odmowa(QStringLiteral("UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia ") + wplyniecie
                      + QStringLiteral(", wysłano ") + z.wyslano.toString(QStringLiteral("yyyy-MM-dd")) + u')');
    // Where the sending's time is known, the arrival's is compared with it:
    // more than any station's clock is off by (hours, never a day) before
    // or after the sending, it is no arrival of this document (the gateway
    // stamps a document as it comes in). (An arrival without its zone is
    // the station's time.)
    const QDateTime kiedy = QDateTime::fromString(wplyniecie, Qt::ISODate);
    const bool porownanie = z.wyslanoCzas.isValid() && kiedy.isValid() && wplyniecie.size() > 10;
    const qint64 roznica = porownanie ? kiedy.secsTo(z.wyslanoCzas) : 0;
    const QString wyslano = z.wyslanoCzas.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (roznica > ZAPAS_ZEGARA_S)
        return odmowa(QStringLiteral("UPO podaje datę wpłynięcia sprzed wysyłki (DataWplyniecia ") + wplyniecie
                      + QStringLiteral(", wysłano ") + wyslano + u')');
    // nor later than the day after the receipt came: no arrival yet
    const QDate pobrano = z.pobrano.isValid() ? z.pobrano : QDate::currentDate();
    if (dzien > pobrano.addDays(1))
        return odmowa(QStringLiteral("UPO podaje datę wpłynięcia późniejszą niż dzień pobrania (DataWplyniecia ")
                      + wplyniecie + QStringLiteral(", pobrano ") + pobrano.toString(QStringLiteral("yyyy-MM-dd")) + u')');
    if (-roznica > ZAPAS_ZEGARA_S)
        return odmowa(QStringLiteral("UPO podaje datę wpłynięcia o ponad 16 godzin późniejszą niż wysyłka "
                                     "(DataWplyniecia ")
                      + wplyniecie + QStringLiteral(", wysłano ") + wyslano + u')');
    // The ministry's own verdict on this document, once the receipt is known
    // to be its receipt, whole: a verdict that is no xsd:boolean says nothing.
    const bool przyjeto = p.ma(QStringLiteral("Przyjeto"));
    const QString werdykt = p.tekst(QStringLiteral("Przyjeto")).simplified();
    if (przyjeto && werdykt != u"true" && werdykt != u"1" && werdykt != u"false" && werdykt != u"0")
        return odmowa(QStringLiteral("UPO podaje nieprawidłową wartość pola Przyjeto (") + werdykt + u')');
    if (przyjeto && !przyjetoTak(werdykt)) {
        o.nieprzyjety = true;
        for (const QString &b : p.teksty(QStringLiteral("Blad")))
            if (const QString t = b.simplified(); !t.isEmpty())
                o.bledy << t;
        return odmowa(QStringLiteral("ministerstwo nie przyjęło dokumentu (Przyjeto: ") + werdykt + u')');
    }
    return o;
}

QString brakiUpo(const QByteArray &upo, const Zlozenie &z)
{
    return ocenUpo(upo, z).braki;
}

QString OcenaUpo::opisOdmowy() const
{
    if (!nieprzyjety)
        return {};
    return bledy.isEmpty() ? QStringLiteral("Ministerstwo nie przyjęło dokumentu")
                           : QStringLiteral("Ministerstwo nie przyjęło dokumentu: ") + bledy.join(QStringLiteral("; "));
}

bool przyjetoTak(const QString &przyjeto)
{
    const QString t = przyjeto.simplified();
    return t == u"true" || t == u"1";
}

void Toperation::saveToIniFile() const
{
    const QString plik = path + "log.INI";
    vimo::IniFile log = ansi(plik);
    const int numer = log.readInteger("counter", "counter", 0) + 1;
    const std::string sekcja = "VIMO_JKP_EVENT_" + std::to_string(numer);
    (void)log.writeString(sekcja, "name", s(name));
    (void)log.writeString(sekcja, "data", s(krotkaData(date)));
    (void)log.writeString(sekcja, "time", s(dlugiCzas(time)));
    (void)log.writeInteger(sekcja, "progressStart", progressStart);
    (void)log.writeInteger(sekcja, "progressStop", progressStop);
    for (int i = 0; i < content.size(); ++i)
        (void)log.writeString(sekcja, "line" + std::to_string(i), s(content[i]));
    (void)log.writeInteger("counter", "counter", numer);
}

TJPK::TJPK(int aType, int aSerwerType, const QString &aPath)
{
    setSHAType(2);
    FTYpe = aType;
    Fpath = aPath;
    if (!Fpath.endsWith('/'))
        Fpath += '/';
    FdirExists = !aPath.isEmpty() && QFileInfo(aPath).isDir();
    if (!FdirExists)
        return;
    // one posto a folder: a second one would send what the first may be sending
    FBlokada = std::make_unique<vimo::pliki::BlokadaFolderu>(s(Fpath));
    if (FBlokada->zajety()) {
        FBladDokumentu = "Nad tym folderem roboczym pracuje już inny program posto"
                         + (FBlokada->wlasciciel() > 0 ? " (PID " + QString::number(FBlokada->wlasciciel()) + ")" : QString())
                         + ": zamknij go albo poczekaj na jego zakończenie.";
        return;
    }
    // No lock at all is no second posto: it is said as it is. Without the
    // lock nothing keeps a second posto off this folder (one left running by
    // a desktop program that ended goes unseen), so nothing is sent from it.
    if (!FBlokada->trzyma()) {
        const int e = FBlokada->blad();
        FBladDokumentu = "Nie można założyć blokady folderu roboczego " + aPath + ": "
                         + (e == ENOLCK ? QStringLiteral("system plików tego folderu nie obsługuje blokad plików")
                                        : "błąd systemu " + QString::number(e) + " (" + q(std::strerror(e)) + ")")
                         + ". Bez niej nie można wykluczyć, że nad folderem pracuje drugi program posto, więc dokument "
                           "nie został wysłany. Przenieś folder danych programu na dysk obsługujący blokady plików.";
        g_folderBezBlokady = true;
        return;
    }
    const int serwer = ansi(Fpath + "dokument.ini").readInteger(ODPOWIEDZ, "serwer", -1);
    czytajZadanie();
    // a job whose state says nothing either way is not taken up, nor its
    // file written over
    if (!FBladZadania.isEmpty()) {
        FBladDokumentu = FBladZadania;
        return;
    }
    // The document's NIP names the section of the remembered data, so a
    // folder without a readable document cannot hold a job.
    QString blad;
    if (FFilename.isEmpty()) {
        FBladDokumentu = "W folderze roboczym nie ma dokumentu XML do wysłania";
        return;
    }
    if (!wczytajDokument(&blad)) {
        FBladDokumentu = blad;
        // A sent file that cannot be read back asks for no receipt: the
        // desktop program keeps the row waiting, and says why beside it.
        if (FProgress == 3)
            zapiszPowodBezOdpowiedzi("Nie można wczytać dokumentu: " + blad);
        return;
    }
    czytajCertIni();
    if (serwer == -1)
        FserwerType = aSerwerType;
    zapiszOdpowiedz();
}

bool TJPK::odrzucony() const
{
    if (FProgress != 3)
        return false;
    if (FNieprzyjety)
        return true;
    // the send's own answer with its reference number: the gateway took the
    // document (an e-declaration's 100 is "processing started"), and only a
    // receipt question can tell more
    if (FOdpowiedzWysylki && !FRefNo.trimmed().isEmpty())
        return false;
    bool ok = false;
    const int kod = FOdpowiedzStatusCode.trimmed().toInt(&ok);
    return ok && ((kod >= 100 && kod <= 119) || kod >= 400);
}

void TJPK::wczytajCertyfikaty()
{
    ceryficates.clear();
    const int n = edekCertyfikatIlosc();
    for (int i = 0; i < n; ++i) {
        TCertificate c;
        c.id = i;
        QString *pola[] = {&c.name, &c.dateFrom, &c.dateTo, &c.serial};
        for (int p = 0; p < 4; ++p) {
            char16_t *t = nullptr;
            edekCertyfikatDane(i, p + 1, &t);
            *pola[p] = przejmij(t);
        }
        ceryficates.push_back(c);
    }
    char16_t *t = nullptr;
    pominieteDoPonowienia = edekCertyfikatPominiete(&t);
    const QString powody = przejmij(t);
    pominieteCertyfikaty = powody.isEmpty() ? QStringList() : powody.split('\n');
}

TJPK::~TJPK()
{
    if (FdirExists && FBladDokumentu.isEmpty() && FProgress == 2) {
        // Signed but not sent: the next run signs again.
        FProgress = 1;
        zapiszOdpowiedz();
    }
    // the cancel was this job's: a later job of the process may transfer
    if (FPrzerwij)
        edekPrzerwij(0);
}

void TJPK::przerwij()
{
    FPrzerwij = true;
    edekPrzerwij(1);
}

void TJPK::setSHAType(int)
{
    FSHAType = 2;
    edekInicjuj(0, 2, 2);
}

void TJPK::setSignDataNIP(const QString &t)
{
    FSignDataNIP = tylkoCyfry(t);
}

void TJPK::czytajZadanie()
{
    const vimo::IniFile ini = ansi(Fpath + "dokument.ini");
    FProgress = ini.readInteger(ODPOWIEDZ, "progress", 0);
    const int serwer = ini.readInteger(ODPOWIEDZ, "serwer", -1);
    FserwerType = serwer;
    FRefNo = q(ini.readString(ODPOWIEDZ, "ReferenceNumber"));
    FRefWysylki = q(ini.readString(ODPOWIEDZ, "REF_WYSYLKI"));
    QString nazwa = q(ini.readString("WysloJPKPliki", "PlikXMLNazwa"));
    if (nazwa.isEmpty()) {
        const QStringList xml = QDir(Fpath).entryList({"*.xml", "*.XML", "*.Xml"}, QDir::Files | QDir::Hidden | QDir::System,
                                                       QDir::Name);
        if (!xml.isEmpty())
            nazwa = xml.front();
    }
    const QString naDysku = plikBezWielkosciLiter(Fpath, nazwa);
    FFilename = naDysku.isEmpty() ? nazwa : naDysku;
    const std::string sekcja = serwer == 0 ? "WysloJPK" : "WysloJPKTest";
    FSendDate = dataZTekstu(q(ini.readString(sekcja, "Odpowiedz_InitUploadSigned_Data")));
    FSendTime = czasZTekstu(q(ini.readString(sekcja, "Odpowiedz_InitUploadSigned_Czas")));
    FUpoDate = dataZTekstu(q(ini.readString(sekcja, "Odpowiedz_Status_Data")));
    FUpoTime = czasZTekstu(q(ini.readString(sekcja, "Odpowiedz_Status_Czas")));
    FUpoStatus = q(ini.readString(sekcja, "Odpowiedz_Status_Upo"));
    FOdpowiedzStatusDescription = q(ini.readString(sekcja, "Odpowiedz_Status_Description"));
    // the answer section's number wins; without one the number of the send
    // stays, so that a receipt can be matched to it
    if (const QString szczegoly = q(ini.readString(sekcja, "Odpowiedz_Status_Details")); !szczegoly.isEmpty())
        FRefNo = szczegoly;
    FOdpowiedzStatusCode = q(ini.readString(sekcja, "Odpowiedz_Status_Code"));
    FBezOdpowiedzi = q(ini.readString(ODPOWIEDZ, "BEZ_ODPOWIEDZI"));
    FOdmowaHttp = ini.readInteger(sekcja, "Odpowiedz_HTTP_Status", 0);
    // (taken as 0, the ministry's refusal would be asked about again and a
    // send the gateway took would read as none)
    std::string odmowa;
    FNieprzyjety = ini.readBool(ODPOWIEDZ, "NIEPRZYJETY", false, &odmowa);
    FUwagaUpo = q(ini.readString(ODPOWIEDZ, "UWAGA_UPO"));
    FOdpowiedzWysylki = ini.readBool(ODPOWIEDZ, "ODPOWIEDZ_WYSYLKI", false, &odmowa);
    FWyslanoBezOdpowiedzi = ini.readBool(ODPOWIEDZ, "WYSLANO_BEZ_ODPOWIEDZI", false, &odmowa);
    FBladZadania = q(odmowa);
    FSignMode = ini.readInteger(ODPOWIEDZ, "signmode", 0);
    if (FProgress == 1)
        FSignMode = 0;
}

void TJPK::czytajCertIni()
{
    const vimo::IniFile ini = ansi(folderProgramu() + "cert.ini");
    FLastSelectedCertificateIndex = ini.readInteger("COMMON", "lastcertificateindex", -1);
    const std::string sekcja = DANE + s(NIP());
    SignDataNazwisko = q(ini.readString(sekcja, "nazwisko"));
    SignDataImie = q(ini.readString(sekcja, "imie"));
    FSignDataNIP = tylkoCyfry(q(ini.readString(sekcja, "NIP")));
    SignDataUr = dataZTekstu(q(ini.readString(sekcja, "data_ur", "1899-12-30")));
    SignDataEmail = q(ini.readString(sekcja, "email"));
    const QString kwota = q(ini.readString(sekcja, "kwota", "0"));
    // A plain number is the amount itself (a file written without
    // protection); anything else is the sealed form. One that opens to no
    // amount, or does not open, is no 0: it is asked for again.
    SignDataKwota = vimo::Money();
    SignDataKwotaNieczytelna = false;
    if (const auto jawna = kwotaZTekstu(kwota)) {
        SignDataKwota = *jawna;
    } else if (const auto otwarta = vimo::protect::Sejf().otworz(s(kwota)); otwarta && kwotaZTekstu(q(*otwarta))) {
        SignDataKwota = *kwotaZTekstu(q(*otwarta));
    } else {
        SignDataKwotaNieczytelna = true;
    }
}

void TJPK::zapiszCertIni()
{
    vimo::pliki::utworzFolder(folderProgramu());
    const QString plik = folderProgramu() + "cert.ini";
    // A fifo, a folder or a device at its name was refused by name when it
    // was read; it is never written over either (a link to a file of its
    // own is replaced, as every file posto writes).
    struct stat st {};
    if (::stat(QFile::encodeName(plik).constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return;
    plikPrywatny(plik);
    vimo::IniFile ini = ansi(plik);
    (void)ini.writeInteger("COMMON", "lastcertificateindex", FLastSelectedCertificateIndex);
    const std::string sekcja = DANE + s(NIP());
    (void)ini.writeString(sekcja, "nazwisko", s(SignDataNazwisko));
    (void)ini.writeString(sekcja, "imie", s(SignDataImie));
    (void)ini.writeString(sekcja, "NIP", s(FSignDataNIP));
    (void)ini.writeString(sekcja, "data_ur", s(tekstDaty(SignDataUr)));
    // The amount never lies in the file in clear; one that could not be read
    // stays as it was, for no 0 to take its place.
    if (!SignDataKwotaNieczytelna) {
        const auto zapieczona = vimo::protect::Sejf().zapiecz(s(tekstKwoty(SignDataKwota)));
        (void)ini.writeString(sekcja, "kwota", zapieczona ? *zapieczona : std::string());
    }
    (void)ini.writeString(sekcja, "email", s(SignDataEmail));
}

bool TJPK::zapiszOdpowiedz()
{
    zapiszCertIni();
    // The whole answer goes into a private copy that replaces the file at
    // once: the desktop program never reads half an answer.
    const QString plik = Fpath + "dokument.ini";
    const QString tymczasowy = Fpath + ".dokument.ini.posto";
    // Every failed write is said: an answer of the gateway lost here would
    // leave the folder as it was before the send, and the desktop program
    // would send the document again.
    QString blad;
    auto zapis = [&](const vimo::IniWriteResult &w) {
        if (!w && blad.isEmpty())
            blad = q(w.error);
    };
    QFile::remove(tymczasowy);
    if (QFileInfo::exists(plik))
        if (const QString powod = kopiaPrywatna(plik, tymczasowy); !powod.isEmpty()) {
            QFile::remove(tymczasowy);
            return bladZapisuOdpowiedzi(plik, powod);
        }
    if (!plikPrywatny(tymczasowy)) {
        const QString powod = q(std::strerror(errno));
        QFile::remove(tymczasowy);
        return bladZapisuOdpowiedzi(plik, powod);
    }
    {
        vimo::IniFile ini = ansi(tymczasowy);
        const std::string odp = s(sekcjaOdpowiedzi());
        zapis(ini.writeInteger(ODPOWIEDZ, "progress", FProgress));
        zapis(ini.writeInteger(ODPOWIEDZ, "serwer", FserwerType));
        zapis(ini.writeString("WysloJPKPliki", "PlikXMLNazwa", s(FFilename)));
        zapis(ini.writeString(ODPOWIEDZ, "ReferenceNumber", s(FRefNo)));
        zapis(ini.writeString(ODPOWIEDZ, "REF_WYSYLKI", s(FRefWysylki)));
        zapis(ini.writeString(ODPOWIEDZ, "data_wysylki", s(tekstDaty(FSendDate) + "T" + tekstCzasu(FSendTime))));
        zapis(ini.writeString(ODPOWIEDZ, "STATUS_WYSYLKI_DESC", s(FOdpowiedzStatusDescription)));
        zapis(ini.writeString(ODPOWIEDZ, "STATUS_WYSYLKI_CODE", s(FOdpowiedzStatusCode)));
        zapis(ini.writeString(odp, "Odpowiedz_InitUploadSigned_Data", s(tekstDaty(FSendDate))));
        zapis(ini.writeString(odp, "Odpowiedz_InitUploadSigned_Czas", s(tekstCzasu(FSendTime))));
        zapis(ini.writeString(odp, "Odpowiedz_Status_Data", s(tekstDaty(FUpoDate))));
        zapis(ini.writeString(odp, "Odpowiedz_Status_Czas", s(tekstCzasu(FUpoTime))));
        zapis(ini.writeString(odp, "Odpowiedz_Status_Upo", s(FUpoStatus)));
        zapis(ini.writeString(odp, "Odpowiedz_Status_Description", s(FOdpowiedzStatusDescription)));
        zapis(ini.writeString(odp, "Odpowiedz_Status_Details", s(FRefNo)));
        zapis(ini.writeString(odp, "Odpowiedz_Status_Code", s(FOdpowiedzStatusCode)));
        zapis(ini.writeString(odp, "Odpowiedz_Status_Status", s(FOdpowiedzStatusCode)));
        zapis(ini.writeInteger(ODPOWIEDZ, "signmode", FSignMode));
        zapis(ini.writeString(odp, "Odpowiedz_HTTP_Status", FOdmowaHttp ? std::to_string(FOdmowaHttp) : std::string()));
        zapis(ini.writeString(ODPOWIEDZ, "BEZ_ODPOWIEDZI", s(FBezOdpowiedzi)));
        zapis(ini.writeInteger(ODPOWIEDZ, "NIEPRZYJETY", FNieprzyjety ? 1 : 0));
        zapis(ini.writeString(ODPOWIEDZ, "UWAGA_UPO", s(FUwagaUpo)));
        zapis(ini.writeInteger(ODPOWIEDZ, "ODPOWIEDZ_WYSYLKI", FOdpowiedzWysylki ? 1 : 0));
        zapis(ini.writeInteger(ODPOWIEDZ, "WYSLANO_BEZ_ODPOWIEDZI", FWyslanoBezOdpowiedzi ? 1 : 0));
        zapis(ini.writeString(DANE, "nazwisko", s(SignDataNazwisko)));
        zapis(ini.writeString(DANE, "imie", s(SignDataImie)));
        zapis(ini.writeString(DANE, "NIP", s(FSignDataNIP)));
        zapis(ini.writeString(DANE, "data_ur", s(tekstDaty(SignDataUr))));
        zapis(ini.writeString(DANE, "email", s(SignDataEmail)));
    }
    if (!blad.isEmpty()) {
        QFile::remove(tymczasowy);
        return bladZapisuOdpowiedzi(plik, blad);
    }
    if (std::rename(QFile::encodeName(tymczasowy).constData(), QFile::encodeName(plik).constData()) != 0) {
        const QString powod = q(std::strerror(errno));
        QFile::remove(tymczasowy);
        return bladZapisuOdpowiedzi(plik, powod);
    }
    return true;
}

namespace {
std::atomic<bool> g_odpowiedzNiezapisana{false};
// the job whose upload the library runs now (one at a time: the library is
// used from one thread at a time)
std::atomic<TJPK *> g_wysylajacy{nullptr};
} // namespace

bool folderBezBlokady()
{
    return g_folderBezBlokady.load();
}

bool TJPK::zapamietajNumerWysylki(const QString &ref)
{
    FRefWysylki = ref.trimmed();
    return zapiszOdpowiedz();
}

bool odpowiedzNiezapisana()
{
    return g_odpowiedzNiezapisana.load();
}

bool TJPK::bladZapisuOdpowiedzi(const QString &plik, const QString &powod)
{
    // (before the send the folder only lacks a step posto takes again: the
    // gateway has said nothing the desktop program must know)
    if (FProgress >= 3)
        g_odpowiedzNiezapisana = true;
    if (FBladZapisu.isEmpty())
        FBladZapisu = "Nie można zapisać odpowiedzi w pliku " + plik + ": " + powod;
    return false;
}

void TJPK::zapiszPowodBezOdpowiedzi(const QString &powod)
{
    // the answer the folder holds stays whole: only the reason is added, in
    // a private copy that replaces the file at once
    const QString plik = Fpath + "dokument.ini";
    const QString tymczasowy = Fpath + ".dokument.ini.posto";
    QFile::remove(tymczasowy);
    if (const QString powod = kopiaPrywatna(plik, tymczasowy); !powod.isEmpty()) {
        QFile::remove(tymczasowy);
        bladZapisuOdpowiedzi(plik, powod);
        return;
    }
    QString blad;
    if (!plikPrywatny(tymczasowy)) {
        blad = q(std::strerror(errno));
    } else {
        vimo::IniFile ini = ansi(tymczasowy);
        if (const vimo::IniWriteResult w = ini.writeString(ODPOWIEDZ, "BEZ_ODPOWIEDZI", s(powod)); !w)
            blad = q(w.error);
    }
    if (blad.isEmpty() && std::rename(QFile::encodeName(tymczasowy).constData(), QFile::encodeName(plik).constData()) != 0)
        blad = q(std::strerror(errno));
    if (!blad.isEmpty()) {
        QFile::remove(tymczasowy);
        bladZapisuOdpowiedzi(plik, blad);
    }
}

bool TJPK::wczytajDokument(QString *blad)
{
    if (FBodyWczytany)
        return true;
    QString b;
    if (!wczytajXml(plikDokumentu(), FBody, b)) {
        if (blad)
            *blad = b;
        return false;
    }
    FBodyWczytany = true;
    return true;
}

QString TJPK::NIP()
{
    if (!wczytajDokument())
        return "??";
    const QDomElement podmiot = znajdz(FBody, "Podmiot1");
    if (podmiot.isNull())
        return "??";
    QDomElement nip = znajdz(podmiot, "NIP");
    if (nip.isNull())
        nip = znajdz(podmiot, "etd:NIP");
    return nip.isNull() ? QString("??") : nip.text();
}

int TJPK::action()
{
    edekInicjuj(0, 2, 2);
    if (!FdirExists)
        return 0;
    if (!FBladDokumentu.isEmpty())
        return FProgress;
    Toperation op;
    op.path = Fpath;
    op.date = QDate::currentDate();
    op.time = QTime::currentTime();
    op.progressStart = FProgress;
    op.progressStop = -1;
    op.saveToIniFile();

    switch (FProgress) {
    case 0:
        op.name = "LOADFILE";
        krokWczytania();
        break;
    case 1:
        krokPodpisu(op);
        break;
    case 2:
        krokWysylki(op);
        break;
    case 3:
        op.name = "GETSTATUS/UPO";
        krokStatusu();
        break;
    default:
        listaUpo();
        break;
    }
    if (!FBladZapisu.isEmpty() && !FText.contains(FBladZapisu)) {
        FText << FBladZapisu;
        // the gateway's reference is this screen's alone now: the bookkeeper
        // keeps it, and the desktop program takes the filing as sent
        if (FProgress >= 3 && !FRefNo.trimmed().isEmpty())
            FText << "Bramka przyjęła dokument, numer referencyjny: " + FRefNo.trimmed()
                         + " – nie wysyłaj dokumentu ponownie.";
    }
    op.content = FText;
    op.progressStop = FProgress;
    op.saveToIniFile();
    return FProgress;
}

void TJPK::krokWczytania()
{
    QString blad;
    if (!wczytajDokument(&blad)) {
        FText = QStringList{blad};
        return;
    }
    FText = QStringList{"Pomyślnie wczytano plik"};
    FProgress = 1;
    zapiszOdpowiedz();
}

void TJPK::krokPodpisu(Toperation &op)
{
    validateWithSchema();
    const std::u16string plik = u16(plikDokumentu());
    const std::u16string sig = u16(plikDokumentu() + ".sig");
    if (FSignMode == 0) {
        op.name = "SIGN";
        // Read when the bookkeeper signs with a certificate, not at the
        // start: a file put into the store while posto is open is listed,
        // and a key's password is asked for only now, over posto's window.
        wczytajCertyfikaty();
        const int wynik = dialogCertyfikatow ? dialogCertyfikatow(*this) : ANULOWANO;
        if (wynik != WYBRANO || FLastSelectedCertificateIndex < 0) {
            zapiszOdpowiedz();
            return;
        }
        // The chosen certificate goes by its serial as well as its place, so
        // a store that changed since the list was read signs with nothing.
        QString serial;
        for (const TCertificate &c : ceryficates)
            if (c.id == FLastSelectedCertificateIndex)
                serial = c.serial;
        const std::u16string nr = u16(serial);
        const char16_t *nrWsk = serial.isEmpty() ? nullptr : nr.c_str();
        const int r = FTYpe == 0 ? jpkPodpisz(plik.c_str(), FLastSelectedCertificateIndex, testowy() ? -1 : 0, nrWsk)
                                 : edekPodpisz(plik.c_str(), sig.c_str(), FLastSelectedCertificateIndex, nrWsk);
        if (r == 0) {
            FOdpowiedzStatusDescription = "Plik  " + FFilename + " prawidłowo podpisany certyfikatem ";
            FText = QStringList{FOdpowiedzStatusDescription};
            FProgress = 2;
        } else {
            const QString blad = ostatniBladBiblioteki();
            FText = QStringList{"Błąd podpisywania " + blad};
            FOdpowiedzStatusDescription = blad;
        }
        zapiszOdpowiedz();
        return;
    }
    op.name = "SIGNWITHDATA";
    const int wynik = dialogDanych ? dialogDanych(*this) : ANULOWANO;
    zapiszOdpowiedz();
    if (wynik != WYBRANO) {
        FSignMode = 0;
        zapiszOdpowiedz();
        return;
    }
    const std::u16string nip = u16(FSignDataNIP), imie = u16(SignDataImie), nazwisko = u16(SignDataNazwisko),
                         data = u16(tekstDaty(SignDataUr)), kwota = u16(tekstKwoty(doGroszy(SignDataKwota)));
    const int r = FTYpe == 0 ? jpkPodpiszAut(plik.c_str(), FserwerType != 0 ? -1 : 0, 0, nip.c_str(), imie.c_str(),
                                             nazwisko.c_str(), data.c_str(), kwota.c_str())
                             : edekPodpiszAut(plik.c_str(), sig.c_str(), nip.c_str(), imie.c_str(), nazwisko.c_str(),
                                              data.c_str(), kwota.c_str());
    if (r == 0) {
        FOdpowiedzStatusDescription = "Plik  " + FFilename + " prawidłowo podpisany danymi autoryzującymi ";
        FText = QStringList{FOdpowiedzStatusDescription};
        FProgress = 2;
        FSignMode = 1;
    } else {
        FOdpowiedzStatusDescription = "Błąd podpisywania " + ostatniBladBiblioteki();
        FText = QStringList{FOdpowiedzStatusDescription};
        FSignMode = 0;
    }
    zapiszOdpowiedz();
}

void TJPK::krokWysylki(Toperation &op)
{
    op.name = "SEND";
    const QDate dataPrzed = FSendDate;
    const QTime czasPrzed = FSendTime;
    const QString refPrzed = FRefWysylki;
    FSendDate = QDate::currentDate();
    FSendTime = QTime::currentTime();
    // Cancelled before the request went out: the answer of the previous step
    // stays in the folder, and the desktop program sees no send. Cancelled
    // after, it is a send left unanswered like any other. (An upload
    // cancelled before its FinishUpload filed nothing: the reference it was
    // given, kept meanwhile, goes with it.)
    auto przerwanaBezOdpowiedzi = [&](const QString &blad) {
        FSendDate = dataPrzed;
        FSendTime = czasPrzed;
        if (FRefWysylki != refPrzed) {
            FRefWysylki = refPrzed;
            zapiszOdpowiedz();
        }
        FText = QStringList{"Wysyłanie przerwano na żądanie użytkownika", "Błąd wysyłania:  " + blad};
    };
    if (FTYpe == 0) {
        // The library keeps its last text across a call that succeeds: a text
        // left from an earlier failure is no status of this send.
        const QString przed = ostatniBladBiblioteki();
        char16_t *ref = nullptr;
        g_wysylajacy = this;
        const int r = jpkWyslij(u16(plikDokumentu() + ".env.sig").c_str(), testowy() ? -1 : 0, &ref);
        g_wysylajacy = nullptr;
        const QString nrRef = przejmij(ref);
        QString tekst = ostatniBladBiblioteki();
        // (only the request that finishes the upload can have filed it: the
        // library hands back its reference when that one went unanswered)
        const bool mogloDotrzec = r == 0 && !nrRef.isEmpty() && wyslanieMogloDotrzec(tekst);
        if (r == 0 && przerwano() && !mogloDotrzec)
            return przerwanaBezOdpowiedzi(tekst);
        if (r == 200 && tekst == przed)
            tekst.clear();
        FOdpowiedzStatusDescription = tekst;
        // Only a finished upload is sent: a refused request answers with its
        // HTTP status, which is 100 or more as well, but no code of the
        // gateway's processing (a 302 is no "being verified"): it goes to a
        // key of its own, the code stays that of the step before.
        FOdmowaHttp = r >= 100 && r != 200 ? r : 0;
        if (FOdmowaHttp == 0)
            FOdpowiedzStatusCode = QString::number(r);
        FBezOdpowiedzi = r < 100 ? tekst : QString();
        FWyslanoBezOdpowiedzi = mogloDotrzec;
        if (r != 200) {
            FText = QStringList{"Status: " + QString::number(r), "Nr ref: " + nrRef, "Błąd wysyłania:  " + tekst};
        } else {
            FText = QStringList{"Pomyślnie wysłano plik", "Status: " + QString::number(r), "Nr ref: " + nrRef};
            dopiszTekstStatusu(tekst);
            FRefNo = nrRef;
            FProgress = 3;
            FOdpowiedzWysylki = true;
            // Sent and waiting for its receipt, until the status query says
            // more: no code of the gateway's yet (the upload's 200 would read
            // as a receipt, and a code of posto's own as the gateway's).
            FOdpowiedzStatusCode.clear();
        }
    } else {
        char16_t *ref = nullptr, *opis = nullptr;
        int32_t status = 0;
        const int res = edekWyslij(u16(plikDokumentu() + ".sig").c_str(), testowy() ? -1 : 0, FSignMode == 0 ? -1 : 0,
                                   &ref, &status, &opis);
        const QString nrRef = przejmij(ref), tekst = przejmij(opis);
        if (res != 0 && przerwano() && !wyslanieMogloDotrzec(ostatniBladBiblioteki()))
            return przerwanaBezOdpowiedzi(ostatniBladBiblioteki());
        if (res != 0)
            status = res;  // below 100: no answer of the gateway
        FOdpowiedzStatusDescription = tekst;
        FOdpowiedzStatusCode = QString::number(status);
        if (status < 100 || res != 0) {
            FText = QStringList{"Status: " + QString::number(status), "Nr ref: " + nrRef,
                                "Błąd wysyłania:  " + ostatniBladBiblioteki()};
            if (FOdpowiedzStatusDescription.isEmpty())
                FOdpowiedzStatusDescription = ostatniBladBiblioteki();
            FBezOdpowiedzi = ostatniBladBiblioteki();
            FWyslanoBezOdpowiedzi = res != 0 && wyslanieMogloDotrzec(FBezOdpowiedzi);
        } else {
            FWyslanoBezOdpowiedzi = false;
            FBezOdpowiedzi.clear();
            FText = QStringList{"Pomyślnie wysłano plik", "Status: " + QString::number(status), "Nr ref: " + nrRef};
            dopiszTekstStatusu(tekst);
            FRefNo = nrRef;
            FProgress = 3;
            FOdpowiedzWysylki = true;
        }
    }
    if (przerwano() && FWyslanoBezOdpowiedzi) {
        FPrzerwanoPoWyslaniu = true;
        FText.prepend(QString::fromUtf8(PRZERWANO_PO_WYSLANIU));
    }
    zapiszOdpowiedz();
    if (FProgress == 3) {
        op.name = "GETSTATUS/UPO";
        krokStatusu();
    }
}

void TJPK::krokStatusu()
{
    const QString upo = Fpath + "upo.xml";
    // Not taken yet: whatever lies there is no answer to this question (the
    // e-declaration gateway's empty receipt leaves the file as it was).
    QFile::remove(upo);
    // Until the question is answered the folder says it is unanswered: a
    // posto closed, killed or stopped meanwhile leaves the sent filing with
    // its reference and this reason, never as a send to make again.
    FBezOdpowiedzi = BRAK_ODPOWIEDZI_UPO;
    zapiszOdpowiedz();
    int r = 0;
    QString opis;
    if (FTYpe == 0) {
        r = jpkPobierzUPO(u16(FRefNo).c_str(), u16(upo).c_str(), testowy() ? -1 : 0);
        opis = ostatniBladBiblioteki();
    } else {
        char16_t *t = nullptr;
        int32_t status = 0;
        const int res = edekPobierzUPO(u16(FRefNo).c_str(), testowy() ? -1 : 0, u16(upo).c_str(), &status, &t);
        opis = przejmij(t);
        r = res == 0 ? status : res;
    }
    if (r < 100) {
        // No answer: the code and description stay those of the previous
        // step; only the reason goes to the desktop program.
        FText << "Błąd pobrania UPO: " + ostatniBladBiblioteki();
        // (a question the bookkeeper cancelled is no fault of the service:
        // it stays unanswered)
        if (!przerwano())
            FBezOdpowiedzi = BEZ_UPO + ostatniBladBiblioteki();
        zapiszOdpowiedz();
        return;
    }
    FBezOdpowiedzi.clear();
    FOdpowiedzWysylki = false;
    FOdpowiedzStatusDescription = opis;
    FOdpowiedzStatusCode = QString::number(r);
    FText << "Pobrano status" << "Status: " + QString::number(r) << "Nr ref: " + FRefNo;
    dopiszTekstStatusu(opis);
    QString braki;
    const QString obok = Fpath + "upo_nieprzyjete.xml";
    FNieprzyjety = false;
    if (r == 200) {
        // The receipt is the bookkeeper's only proof of filing: one that
        // proves nothing is kept aside, not as upo.xml, and the next run
        // asks again. The filing's own receipt that says the ministry did
        // not accept the document is kept aside as well, and is its answer:
        // asking again would only repeat it.
        QFile f(upo);
        Zlozenie z = zlozenie();
        z.pobrano = QDate::currentDate();
        const OcenaUpo ocena = ocenUpo(vimo::pliki::otworzDoOdczytu(f) ? f.readAll() : QByteArray(), z);
        braki = ocena.braki;
        FUwagaUpo = braki.isEmpty() ? ocena.uwaga : QString();
        f.close();
        if (!braki.isEmpty()) {
            QFile::remove(obok);
            if (!QFile::rename(upo, obok))
                QFile::remove(upo);
            FNieprzyjety = ocena.nieprzyjety;
            FOdpowiedzStatusDescription = FNieprzyjety ? ocena.opisOdmowy() : "Nie przyjęto UPO: " + braki;
            FText << FOdpowiedzStatusDescription;
        }
    }
    if (r == 200 && braki.isEmpty()) {
        FOdpowiedzStatusDescription = "Pobrano UPO";
        FText << "Pobrano UPO";
        if (!FUwagaUpo.isEmpty())
            FText << FUwagaUpo;
        FProgress = 4;
        FUpoDate = QDate::currentDate();
        FUpoTime = QTime::currentTime();
        // a receipt refused before is no longer the folder's answer
        QFile::remove(obok);
        usunPlikiPosrednie();
    } else {
        FText << "NIE pobrano UPO";
    }
    zapiszOdpowiedz();
}

void TJPK::dopiszTekstStatusu(const QString &tekst)
{
    if (!tekst.trimmed().isEmpty())
        FText << "Status tekst: " + tekst;
}

void TJPK::usunPlikiPosrednie()
{
    // Only once the receipt is in the folder: until then a new status
    // question may still need what was sent.
    if (FTYpe != 0 || QFileInfo(Fpath + "upo.xml").size() <= 0)
        return;
    const QString dokument = QFileInfo(plikDokumentu()).fileName();
    QStringList posrednie{dokument + ".env.xml", dokument + ".env.sig"};
    // The compressed and the encrypted parts: <document>.00.zip, .00.zip.aes, ...
    for (const QString &czesc : QDir(Fpath).entryList({dokument + ".??.zip", dokument + ".??.zip.aes"}, QDir::Files))
        posrednie << czesc;
    for (const QString &plik : posrednie)
        QFile::remove(Fpath + plik);
}

void TJPK::listaUpo()
{
    FText << "============  UPO =============";
    QDomDocument doc;
    QString blad;
    if (!wczytajXml(Fpath + "upo.xml", doc, blad)) {
        FText << "ERROR " + blad;
        return;
    }
    const QDomElement korzen = doc.documentElement();
    for (const char *nazwa : NAZWY_UPO) {
        const QDomElement e = poleUpo(korzen, QString::fromLatin1(nazwa));
        if (!e.isNull())
            FText << e.tagName() + " : " + e.text();
    }
    FText << "===============================";
}

TUPORec TJPK::UPOInfo()
{
    TUPORec r;
    QDomDocument doc;
    QString blad;
    if (!wczytajXml(Fpath + "upo.xml", doc, blad))
        throw std::runtime_error(blad.toStdString());
    r.Status = true;
    QString *pola[] = {&r.NazwaPodmiotuPrzyjmujacego, &r.NumerReferencyjny, &r.SkrotZlozonejStruktury, &r.SkrotDokumentu,
                       &r.NazwaStrukturyLogicznej, &r.DataWplyniecia, &r.StempelCzasu, &r.NIP1, &r.NIP2, &r.KodUrzedu,
                       &r.KodFormularza, &r.Przyjeto, &r.DataICzas};
    const QDomElement korzen = doc.documentElement();
    for (int i = 0; i < 13; ++i) {
        const QDomElement e = poleUpo(korzen, QString::fromLatin1(NAZWY_UPO[i]));
        if (e.isNull())
            continue;
        FText << e.tagName() + " : " + e.text();
        *pola[i] = e.text();
    }
    // (an empty Przyjeto says no as well)
    if (!poleUpo(korzen, QStringLiteral("Przyjeto")).isNull())
        r.Przyjeto = przyjetoTak(r.Przyjeto) ? "tak" : "nie";
    r.serwerProducyjny = !r.NazwaPodmiotuPrzyjmujacego.toUpper().contains("TEST");
    okres(r.dataOd, r.dataDo);
    r.nazwaPodmiotu = nazwaPodmiotu();
    return r;
}

void TJPK::okres(QString &od, QString &do_)
{
    od = do_ = "??";
    QString blad;
    if (!wczytajDokument(&blad)) {
        FText << "ERROR " + blad;
        return;
    }
    const QDomElement naglowek = znajdz(FBody, "Naglowek");
    const QDomElement rok = naglowek.isNull() ? QDomElement() : znajdz(naglowek, "Rok");
    const QDomElement miesiac = naglowek.isNull() ? QDomElement() : znajdz(naglowek, "Miesiac");
    bool okR = false, okM = false;
    const int r = rok.text().trimmed().toInt(&okR);
    const int m = miesiac.text().trimmed().toInt(&okM);
    const QDate pierwszy(r, okM ? m : 0, 1);
    if (!okR || !okM || !pierwszy.isValid()) {
        FText << "ERROR brak roku lub miesiąca w nagłówku dokumentu";
        return;
    }
    od = krotkaData(pierwszy);
    do_ = krotkaData(pierwszy.addMonths(1).addDays(-1));
}

Zlozenie TJPK::zlozenie()
{
    Zlozenie z;
    z.ref = FRefNo;
    z.edeklaracja = FTYpe != 0;
    if (FSendDate.isValid() && FSendDate != dataZTekstu(QString())) {
        z.wyslano = FSendDate;
        // (a folder that records the day alone reads as midnight)
        if (FSendTime.isValid() && FSendTime != QTime(0, 0))
            z.wyslanoCzas = QDateTime(FSendDate, FSendTime);
    }
    if (!wczytajDokument()) {
        z.bezNip = true;
        return z;
    }
    const QDomElement podmiot = potomek(FBody, "Podmiot1");
    if (!podmiot.isNull())
        z.nip = tylkoCyfry(potomek(podmiot, "NIP").text());
    // (nothing else tells whose filing a receipt proves)
    z.bezNip = z.nip.isEmpty();
    const QDomElement naglowek = potomek(FBody, "Naglowek");
    if (!naglowek.isNull())
        z.kodUrzedu = potomek(naglowek, "KodUrzedu").text().trimmed();
    const QDomElement kod = naglowek.isNull() ? QDomElement() : potomek(naglowek, "KodFormularza");
    if (kod.isNull())
        return z;
    const QString systemowy = kod.attribute("kodSystemowy").trimmed();
    z.struktura = systemowy;
    z.przestrzen = FBody.documentElement().attribute("xmlns").trimmed();
    if (!systemowy.isEmpty()) {
        z.kodyFormularza << systemowy;
        // the name without its version, as a receipt may give it
        if (const qsizetype nawias = systemowy.indexOf(u'('); nawias > 0)
            z.kodyFormularza << systemowy.left(nawias).trimmed();
    }
    if (!kod.text().trimmed().isEmpty())
        z.kodyFormularza << kod.text().trimmed();
    return z;
}

QString TJPK::dataOd()
{
    QString od, do_;
    okres(od, do_);
    return od;
}

QString TJPK::dataDo()
{
    QString od, do_;
    okres(od, do_);
    return do_;
}

QString TJPK::nazwaPodmiotu()
{
    if (!wczytajDokument())
        return "??";
    const QDomElement naglowek = znajdz(FBody, "Naglowek");
    const QDomElement kod = naglowek.isNull() ? QDomElement() : znajdz(naglowek, "KodFormularza");
    const QString kodSystemowy = kod.attribute("kodSystemowy");
    const QDomElement podmiot = znajdz(FBody, "Podmiot1");
    if (podmiot.isNull())
        return "??";
    const bool v7 = kodSystemowy == "JPK_V7M (1)" || kodSystemowy == "JPK_V7K (1)" || kodSystemowy == "JPK_V7M (2)"
        || kodSystemowy == "JPK_V7K (2)";
    const QDomElement fiz = znajdz(podmiot, v7 ? "OsobaFizyczna" : "etd:OsobaFizyczna");
    if (!fiz.isNull())
        return znajdz(fiz, "etd:ImiePierwsze").text() + " " + znajdz(fiz, "etd:Nazwisko").text();
    const QDomElement niefiz = znajdz(podmiot, v7 ? "OsobaNiefizyczna" : "etd:OsobaNiefizyczna");
    if (!niefiz.isNull()) {
        const QDomElement nazwa = znajdz(niefiz, v7 ? "PelnaNazwa" : "etd:PelnaNazwa");
        if (!nazwa.isNull())
            return nazwa.text();
    }
    return "??";
}

} // namespace posto

// ---- The library's host hook: the upload's reference as it begins ----

extern "C" int32_t fiskwireNumerWysylki(const char16_t *ANrRef)
{
    posto::TJPK *job = posto::g_wysylajacy.load();
    if (!job || !ANrRef)
        return 1;
    return job->zapamietajNumerWysylki(QString::fromUtf16(ANrRef)) ? 1 : 0;
}
