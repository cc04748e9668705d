#include "upo_pola.h"

#include <QMap>
#include <QXmlStreamReader>

#include <czytnik_xml_qt.h>

namespace vimo::dialogi {

namespace {

// The receipt's fields in the order and with the labels of posto's window.
struct Pole
{
    const char *nazwa;
    const char *etykieta;
};
const Pole kPola[] = {
    {"NazwaPodmiotuPrzyjmujacego", "Nazwa pełna podmiotu, któremu doręczono dokument elektroniczny:"},
    {"NumerReferencyjny", "Identyfikator dokumentu:"},
    {"DataWplyniecia", "Dnia (data,czas):"},
    {"SkrotDokumentu", "Skrót złożonego dokumentu - identyczny z wartością użytą do podpisu dokumentu:"},
    {"SkrotZlozonejStruktury", "Skrót dokumentu w postaci otrzymanej przez system (łącznie z podpisem elektronicznym):"},
    {"NazwaStrukturyLogicznej", "Dokument zweryfikowano pod względem zgodności ze strukturą logiczną:"},
    {"NIP1", "Identyfikator podatkowy podmiotu występującego jako pierwszy na dokumencie:"},
    {"NIP2", "Identyfikator podatkowy podmiotu występującego jako drugi na dokumencie:"},
    {"KodUrzedu", "Urząd skarbowy, do którego został złożony dokument:"},
    {"StempelCzasu", "Stempel czasu:"},
    {"SigningTime", "Data i czas wystawienia dokumentu"},
};

bool znanePole(const QString &nazwa)
{
    if (nazwa == u"Blad" || nazwa == u"Przyjeto")
        return true;
    for (const Pole &p : kPola)
        if (nazwa == QLatin1String(p.nazwa))
            return true;
    return false;
}

// The fields found in one place: the first of each name, every Blad.
struct Zebrane
{
    QMap<QString, QString> pola;
    QStringList bledy;
    void dodaj(const QString &nazwa, const QString &tekst)
    {
        if (nazwa == u"Blad") {
            if (!tekst.isEmpty())
                bledy << tekst;
        } else if (!pola.contains(nazwa)) {
            pola.insert(nazwa, tekst);
        }
    }
};

} // namespace

PolaUpo polaUpo(const QByteArray &upo)
{
    PolaUpo w;
    // as posto reads a receipt: the children of its Potwierdzenie; the
    // signing time, and every field of a document without Potwierdzenie,
    // wherever they are
    Zebrane wPotwierdzeniu, gdziekolwiek;
    bool jestPotwierdzenie = false;
    // The reader expands a DTD's entities and is slow past many attributes:
    // it reads within the bounds.
    CzytnikXml czytnik(upo);
    const QXmlStreamReader &r = czytnik.r();
    QStringList sciezka;  // local names of the open elements
    qsizetype potwierdzenie = 0;  // its depth while it is open
    while (!r.atEnd()) {
        czytnik.readNext();
        if (r.isEndElement()) {
            if (sciezka.size() == potwierdzenie)
                potwierdzenie = 0;
            sciezka.removeLast();
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QString nazwa = r.name().toString();
        sciezka << nazwa;
        if (!jestPotwierdzenie && nazwa == u"Potwierdzenie"
            && (sciezka.size() == 1 || (sciezka.size() == 3 && sciezka[0] == u"Signature" && sciezka[1] == u"Object"))) {
            jestPotwierdzenie = true;
            potwierdzenie = sciezka.size();
            continue;
        }
        if (!znanePole(nazwa))
            continue;
        const bool pole = potwierdzenie > 0 && sciezka.size() == potwierdzenie + 1;
        // a field holding elements is shown with the text they hold
        // (the reader's own gathering recurses per element: walked here)
        QString tekst;
        for (int glebokosc = 1; glebokosc > 0 && !r.atEnd();) {
            czytnik.readNext();
            if (r.isStartElement())
                ++glebokosc;
            else if (r.isEndElement())
                --glebokosc;
            else if (r.isCharacters())
                tekst += r.text();
        }
        tekst = tekst.simplified();
        sciezka.removeLast();
        if (r.hasError())
            break;
        (pole ? wPotwierdzeniu : gdziekolwiek).dodaj(nazwa, tekst);
    }
    if (!czytnik.wada().isEmpty()) {
        w.blad = QStringLiteral("To nie jest UPO: dokument ") + czytnik.wada();
        return w;
    }
    if (r.hasError()) {
        w.blad = QStringLiteral("UPO nie jest poprawnym dokumentem XML: ") + bladXmlPoPolsku(r) + QStringLiteral(" (wiersz ")
                 + QString::number(r.lineNumber()) + u')';
        return w;
    }
    const Zebrane &z = jestPotwierdzenie ? wPotwierdzeniu : gdziekolwiek;
    for (const Pole &p : kPola) {
        const QString nazwa = QLatin1String(p.nazwa);
        const QString wartosc = nazwa == u"SigningTime" ? gdziekolwiek.pola.value(nazwa) : z.pola.value(nazwa);
        w.wiersze.append({QString::fromUtf8(p.etykieta), wartosc});
    }
    if (z.pola.contains(QStringLiteral("Przyjeto"))) {
        const QString werdykt = z.pola.value(QStringLiteral("Przyjeto"));
        w.wiersze.append({QStringLiteral("Przyjęto:"),
                          werdykt == u"true" || werdykt == u"1" ? QStringLiteral("tak") : QStringLiteral("nie")});
    }
    w.bledy = z.bledy;
    return w;
}

} // namespace vimo::dialogi
