/*
 * Reads, merges and writes a grid's layout file, an XML document with a part shared by everybody,
 * one part per operator and one per station. wczytajUklad loads the file into a small element
 * tree, then fills an UkladSiatki from it; zapiszUklad writes the same structure back. In between,
 * column gathers one field's settings from the three parts and setColumnParams spreads them out
 * again. The shared part is the master list: a field absent from it has no layout, and the reader
 * drops operator and station entries for it.
 */
#include "mgrid_uklad.h"
#include "plik_xml_siatki.h"

#include <bledy_bazy.h>
#include <sciezki.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <zapis_pliku_qt.h>
#include <QXmlStreamWriter>

#include <stdexcept>

namespace vimo::grids {

namespace {

// A tiny element tree: the file is small and read whole.
struct WezelUkladu
{
    QString nazwa;
    QString tekst;
    std::vector<WezelUkladu> dzieci;

    // Looks at direct children only and returns the first of that name, or null. The pointer goes
    // into dzieci, so it holds only while the tree is not changed.
    const WezelUkladu *dziecko(QStringView n) const
    {
        for (const auto &d : dzieci)
            if (d.nazwa == n)
                return &d;
        return nullptr;
    }
    // For elements the layout cannot do without. The exception is caught in wczytajUklad, where
    // one missing element makes the whole layout bledny.
    const WezelUkladu &wymagane(QStringView n) const
    {
        if (const WezelUkladu *d = dziecko(n))
            return *d;
        throw std::runtime_error(QStringLiteral("Brak elementu <%1> w <%2>").arg(n, nazwa).toStdString());
    }
    QString tekstDziecka(QStringView n) const { return wymagane(n).tekst.trimmed(); }
};

// Text that is not a whole number leaves the value as it was.
void liczba(const QString &t, int &v)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    if (ok)
        v = n;
}

bool rowne(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

// A refused name gives an empty path, which callers have to check for before reading or writing.
QString plikUkladu(const QString &gridName)
{
    // the grid's name is a file name in that folder and never a way out of it
    if (gridName.trimmed().isEmpty() || gridName.contains(u'/') || gridName.contains(u'\\') || gridName.startsWith(u'.'))
        return {};
    return katalogProgramu() + QStringLiteral("/gridxmlV2/") + gridName + QStringLiteral(".xml");
}

// Title, print settings and xls come from the shared part, colour and index from the operator's
// part, size from the station's. Without an entry in the latter two the size stays 0 and the index
// -1. Field names match without regard to case, operator and station names exactly.
TxmlColumnParams UkladSiatki::column(const QString &field, const QString &user, const QString &station) const
{
    TxmlColumnParams p;
    for (const auto &w : wspolne)
        if (rowne(w.field, field)) {
            p.ok = true;
            p.field = w.field;
            p.title = w.title;
            p.printsize = w.printsize;
            p.print = w.print;
            p.xls = w.xls;
            // A known column starts with colour 0 rather than the struct's -1; the operator's
            // entry can then replace it.
            p.kolor = 0;
            break;
        }
    // A field unknown to the shared part is returned with ok false, and the other two parts are
    // not consulted.
    if (!p.ok)
        return p;
    for (const auto &[nazwa, kolumny] : uzytkownicy)
        if (nazwa == user) {
            for (const auto &k : kolumny)
                if (rowne(k.field, field)) {
                    p.kolor = k.color;
                    p.index = k.index;
                }
            break; // later parts of the same operator are not looked at
        }
    for (const auto &[nazwa, kolumny] : stanowiska)
        if (nazwa == station)
            for (const auto &k : kolumny)
                if (rowne(k.field, field))
                    p.size = k.size; // a later matching part overrides
    return p;
}

void UkladSiatki::setColumnParams(const TxmlColumnParams &p, const QString &user, const QString &station)
{
    auto wsp = std::find_if(wspolne.begin(), wspolne.end(), [&](const auto &w) { return w.field == p.field; });
    if (wsp == wspolne.end()) {
        { UkladSiatki::Wspolna w; w.field = p.field; wspolne.push_back(w); }
        // push_back may move the elements and invalidate the iterator, so it is taken again from
        // the end. The same holds for the two lists below.
        wsp = wspolne.end() - 1;
    }
    wsp->title = p.title;
    wsp->printsize = p.printsize;
    wsp->print = p.print;
    wsp->xls = p.xls;

    // Finds the columns of the named part or appends an empty part. The result is a reference into
    // the list, so it must not be used after another part is added to that list; here each list is
    // extended at most once, before its reference is used.
    auto czesc = [](auto &lista, const QString &nazwa) -> auto & {
        for (auto &[n, kolumny] : lista)
            if (n == nazwa)
                return kolumny;
        lista.push_back({nazwa, {}});
        return lista.back().second;
    };
    auto &uz = czesc(uzytkownicy, user);
    auto u = std::find_if(uz.begin(), uz.end(), [&](const auto &k) { return k.field == p.field; });
    if (u == uz.end()) {
        { UkladSiatki::Uzytkownika k; k.field = p.field; uz.push_back(k); }
        u = uz.end() - 1;
    }
    u->color = p.kolor;
    u->index = p.index;
    auto &st = czesc(stanowiska, station);
    auto s = std::find_if(st.begin(), st.end(), [&](const auto &k) { return k.field == p.field; });
    if (s == st.end()) {
        { UkladSiatki::Stanowiska k; k.field = p.field; st.push_back(k); }
        s = st.end() - 1;
    }
    s->size = p.size;
}

// Ends in one of three ways: wczytany with the layout filled, bledny with a message in blad, or,
// when the file was missing and could be created, an empty layout with stan left at its initial
// value.
WynikUkladu wczytajUklad(const QString &plik)
{
    WynikUkladu w;
    QFile f(plik);
    if (!f.exists()) {
        // the first opening of a grid leaves an empty layout behind
        const QString blad = zapiszUklad(plik, {});
        if (!blad.isEmpty()) {
            w.stan = StanUkladu::bledny;
            w.blad = blad;
        }
        return w;
    }
    QByteArray tresc;
    // An empty string means success here, the same convention as in zapiszUklad.
    if (const QString blad = czytajPlikXmlSiatki(plik, tresc); !blad.isEmpty()) {
        w.stan = StanUkladu::bledny;
        w.blad = blad;
        return w;
    }
    CzytnikXml r(tresc, kMaksPlikuXmlSiatki);
    WezelUkladu korzen;
    if (r.readNextStartElement())
        czytajDrzewo(r, korzen);
    r.doKonca();
    // A document without any root element leaves nazwa empty and so fails here too. The reader's
    // own error is preferred for the message, as it tells more than a missing root.
    if (r.hasError() || korzen.nazwa != u"grid") {
        w.stan = StanUkladu::bledny;
        w.blad = r.hasError() ? bladXmlSiatki(r) : QStringLiteral("Brak elementu <grid>");
        return w;
    }
    // Inside this block a missing required element throws, which ends the reading of all parts at
    // once.
    try {
        UkladSiatki &u = w.uklad;
        if (const WezelUkladu *common = korzen.dziecko(u"common")) {
            if (const WezelUkladu *p = common->dziecko(u"picturexls"))
                liczba(p->tekst, u.pictureToXls);
            if (const WezelUkladu *cols = common->dziecko(u"columns"))
                for (const WezelUkladu &c : cols->dzieci) {
                    // Elements of other names are skipped rather than refused.
                    if (c.nazwa != u"column")
                        continue;
                    UkladSiatki::Wspolna k;
                    // fieldname, printsize, print and xls are required, while a missing title just
                    // stays empty. A required number may still be unreadable: liczba then keeps
                    // the default.
                    k.field = c.tekstDziecka(u"fieldname");
                    if (const WezelUkladu *t = c.dziecko(u"title"))
                        k.title = t->tekst;
                    liczba(c.tekstDziecka(u"printsize"), k.printsize);
                    // A print width below 10 characters is raised, so 4 or 0 in the file becomes
                    // 10.
                    k.printsize = std::max(k.printsize, 10);
                    liczba(c.tekstDziecka(u"print"), k.print);
                    liczba(c.tekstDziecka(u"xls"), k.xls);
                    auto jest = std::find_if(u.wspolne.begin(), u.wspolne.end(),
                                             [&](const auto &x) { return rowne(x.field, k.field); });
                    // A repeated field replaces the earlier entry but keeps its place, so the list
                    // holds each field once and the order of first appearance.
                    if (jest != u.wspolne.end())
                        *jest = k;
                    else
                        u.wspolne.push_back(k);
                }
        }
        // Needs the shared columns to be complete, so they are read before users and stations. The
        // order of these sections in the file does not matter, because the whole tree is already
        // in memory.
        auto znana = [&](const QString &f) {
            return std::any_of(w.uklad.wspolne.begin(), w.uklad.wspolne.end(),
                               [&](const auto &x) { return rowne(x.field, f); });
        };
        if (const WezelUkladu *users = korzen.dziecko(u"users"))
            for (const WezelUkladu &us : users->dzieci) {
                if (us.nazwa != u"user")
                    continue;
                std::vector<UkladSiatki::Uzytkownika> kolumny;
                if (const WezelUkladu *cols = us.dziecko(u"columns"))
                    for (const WezelUkladu &c : cols->dzieci) {
                        if (c.nazwa != u"column")
                            continue;
                        UkladSiatki::Uzytkownika k;
                        k.field = c.tekstDziecka(u"fieldname");
                        liczba(c.tekstDziecka(u"color"), k.color);
                        liczba(c.tekstDziecka(u"index"), k.index);
                        // The check comes after the required elements are read, so an entry for an
                        // unknown field still fails the load when one of them is missing.
                        if (znana(k.field))
                            kolumny.push_back(k);
                    }
                // The operator's part is kept even with no columns left. Parts with the same name
                // are not merged; column then uses the first one.
                u.uzytkownicy.push_back({us.tekstDziecka(u"username"), std::move(kolumny)});
            }
        if (const WezelUkladu *stations = korzen.dziecko(u"stations"))
            for (const WezelUkladu &st : stations->dzieci) {
                if (st.nazwa != u"station")
                    continue;
                std::vector<UkladSiatki::Stanowiska> kolumny;
                if (const WezelUkladu *cols = st.dziecko(u"columns"))
                    for (const WezelUkladu &c : cols->dzieci) {
                        if (c.nazwa != u"column")
                            continue;
                        UkladSiatki::Stanowiska k;
                        k.field = c.tekstDziecka(u"fieldname");
                        liczba(c.tekstDziecka(u"size"), k.size);
                        if (znana(k.field))
                            kolumny.push_back(k);
                    }
                // Unlike username, the station's name may be missing; the part is then filed under
                // an empty name.
                const WezelUkladu *n = st.dziecko(u"stationname");
                u.stanowiska.push_back({n ? n->tekst.trimmed() : QString(), std::move(kolumny)});
            }
    } catch (const std::exception &e) {
        w.stan = StanUkladu::bledny;
        w.blad = tekstBledu(e);
        // Drops what was read before the exception, so a bledny result does not carry half a
        // layout.
        w.uklad = {};
        return w;
    }
    w.stan = StanUkladu::wczytany;
    return w;
}

// Returns an empty string on success and a message otherwise. The document is built in memory
// first, so a failure to create the folder or to produce the XML leaves an existing file
// untouched.
QString zapiszUklad(const QString &plik, const UkladSiatki &u)
{
    const QString folder = QFileInfo(plik).absolutePath();
    if (!QDir().mkpath(folder))
        return QStringLiteral("Nie można utworzyć foldera ") + folder;
    QByteArray tresc;
    QXmlStreamWriter x(&tresc);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("grid"));
    // With no shared columns and pictureToXls at 1 the section is left out, and on reading
    // pictureToXls then keeps its default. Any other value forces the section out even with an
    // empty column list.
    if (!u.wspolne.empty() || u.pictureToXls != 1) {
        x.writeStartElement(QStringLiteral("common"));
        x.writeTextElement(QStringLiteral("picturexls"), QString::number(u.pictureToXls));
        x.writeStartElement(QStringLiteral("columns"));
        for (const auto &k : u.wspolne) {
            x.writeStartElement(QStringLiteral("column"));
            // The element names must agree with those in wczytajUklad, and the numbers have to be
            // written even when they are 0: a column lacking printsize, print or xls makes the
            // next load fail.
            x.writeTextElement(QStringLiteral("fieldname"), k.field);
            x.writeTextElement(QStringLiteral("title"), k.title);
            x.writeTextElement(QStringLiteral("printsize"), QString::number(k.printsize));
            x.writeTextElement(QStringLiteral("print"), QString::number(k.print));
            x.writeTextElement(QStringLiteral("xls"), QString::number(k.xls));
            x.writeEndElement();
        }
        x.writeEndElement();
        x.writeEndElement();
    }
    if (!u.uzytkownicy.empty()) {
        x.writeStartElement(QStringLiteral("users"));
        for (const auto &[nazwa, kolumny] : u.uzytkownicy) {
            x.writeStartElement(QStringLiteral("user"));
            x.writeTextElement(QStringLiteral("username"), nazwa);
            x.writeStartElement(QStringLiteral("columns"));
            for (const auto &k : kolumny) {
                // fieldname, color and index are all required on reading, as is the username above
                // them.
                x.writeStartElement(QStringLiteral("column"));
                x.writeTextElement(QStringLiteral("fieldname"), k.field);
                x.writeTextElement(QStringLiteral("color"), QString::number(k.color));
                x.writeTextElement(QStringLiteral("index"), QString::number(k.index));
                x.writeEndElement();
            }
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    if (!u.stanowiska.empty()) {
        x.writeStartElement(QStringLiteral("stations"));
        for (const auto &[nazwa, kolumny] : u.stanowiska) {
            x.writeStartElement(QStringLiteral("station"));
            // An empty station name is written as an empty element and comes back as an empty
            // name.
            x.writeTextElement(QStringLiteral("stationname"), nazwa);
            x.writeStartElement(QStringLiteral("columns"));
            for (const auto &k : kolumny) {
                x.writeStartElement(QStringLiteral("column"));
                x.writeTextElement(QStringLiteral("fieldname"), k.field);
                x.writeTextElement(QStringLiteral("size"), QString::number(k.size));
                x.writeEndElement();
            }
            x.writeEndElement();
            x.writeEndElement();
        }
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndDocument();
    // Checked before the file is touched, so a document the writer could not finish does not
    // replace the stored layout.
    if (x.hasError())
        return QStringLiteral("Błąd zapisu układu");
    return pliki::zapiszPlik(plik, tresc, pliki::Dostep::jakDotad);
}

} // namespace vimo::grids
