/*
 * Fills an XML document from a DaneUe for two kinds of filing: VAT-UE with its correction VAT-UEK,
 * and VAT-27. Each kind has a table of editions, and one lookup serves both the builder and the
 * function that gives out the schema unit, so the two agree. A builder writes the header, the
 * taxpayer, the detail lines and the notice in that order. An unknown edition, or a quarter in a
 * monthly one, returns its code before the document is touched.
 */
#include "deklaracja_ue_edek.h"

#include "deklaracja_v7_edek.h"
#include "edek_p.h"
#include "wezel_edek.h"

#include <tdm.h>

#include <schemat_UEK_3.h>
#include <schemat_UEK_4.h>
#include <schemat_UEK_5.h>
#include <schemat_UE_3.h>
#include <schemat_UE_4.h>
#include <schemat_UE_5.h>
#include <schemat_V27K_1.h>
#include <schemat_V27_1.h>
#include <schemat_V27_2.h>

#include <cstring>

namespace vimo::edecl {

using edp::u8;

namespace {

// Written out in edition (3) of VAT-UE and VAT-UEK and edition (1) of VAT-27; the later editions
// get "1" instead.
const char kPouczenieS4[] = "Za podanie nieprawdy lub zatajenie prawdy grozi odpowiedzialność przewidziana w "
                            "Kodeksie karnym skarbowym.";

// One edition of the form; wydanie and korekta together are the key. regon tells whether a
// company's REGON is written, which edition (5) no longer does.
struct DokumentUe
{
    int wydanie;
    bool korekta;
    const xb::UnitInfo *unit;
    const char *kodSystemowy;
    const char *kod;
    const char *etd;
    bool regon;
};

const DokumentUe kUe[] = {
    {3, false, &schemat_UE_3::unitInfo, "VAT-UE (3)", "VAT-UE", "2011/06/21", true},
    {3, true, &schemat_UEK_3::unitInfo, "VATUEK (3)", "VAT-UEK", "2011/06/21", true},
    {4, false, &schemat_UE_4::unitInfo, "VAT-UE (4)", "VAT-UE", "2016/01/25", true},
    {4, true, &schemat_UEK_4::unitInfo, "VATUEK (4)", "VAT-UEK", "2016/01/25", true},
    {5, false, &schemat_UE_5::unitInfo, "VAT-UE (5)", "VAT-UE", "2020/03/11", false},
    {5, true, &schemat_UEK_5::unitInfo, "VATUEK (5)", "VAT-UEK", "2020/03/11", false},
};

// A section of the form: its group and the letter of its elements.
struct Sekcja
{
    char litera;   // C, D, E, F of the lines
    const char *grupa;
    char el;       // D, N, U, C of the elements
    // Which values follow the number: kwota writes ending c, trojstronna ending d, and zwrot one
    // of those two. So zwrot must not be set together with the others.
    bool kwota, trojstronna, zwrot;
};

const Sekcja kSekcje[] = {
    {'C', "Grupa1", 'D', true, true, false},
    {'D', "Grupa2", 'N', true, true, false},
    {'E', "Grupa3", 'U', true, false, false},
    {'F', "Grupa4", 'C', false, false, true},
};

// The prefixes rozbijNip() accepts. Greece is EL here, as in VAT numbers, so one starting with GR
// comes out with no country.
const char *const kKraje[] = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "EL", "ES", "NL", "IE", "LT",
                              "LU", "LV", "MT", "DE", "PL", "PT", "RO", "SK", "SI", "SE", "HU", "GB", "IT", "XI"};

QString bezKresek(QString s)
{
    return s.remove(u'-').remove(u'_');
}

// Version "5" with a cel other than 0 gives VATUEK (5). An unknown version becomes edition 0,
// which no entry has, so the result is nullptr.
const DokumentUe *dokumentUe(const DaneUe &d)
{
    const int wydanie = d.rvat7.wersja == QLatin1String("3") ? 3
                        : d.rvat7.wersja == QLatin1String("4") ? 4
                        : d.rvat7.wersja == QLatin1String("5") ? 5 : 0;
    for (const DokumentUe &u : kUe)
        if (u.wydanie == wydanie && u.korekta == (d.wiersz.cel != 0))
            return &u;
    return nullptr;
}

// A missing rodz_pod counts as 0 and so is filed as a natural person, whose branch never writes a
// REGON.
void podmiot(Wezel root, const DaneUe &d, bool dataUr, bool regon)
{
    Wezel p = root["Podmiot1"];
    p.ustaw("rola", "Podatnik");
    if (d.wiersz.rodz_pod.value_or(0) == 1) {
        Wezel o = p["OsobaNiefizyczna"];
        o.ustaw("NIP", u8(d.podmiot.nip));
        o.ustaw("PelnaNazwa", u8(d.podmiot.nazwa));
        if (regon)
            o.ustaw("REGON", u8(d.podmiot.regon));
    } else {
        Wezel o = p["OsobaFizyczna"];
        o.ustaw("NIP", u8(d.podmiot.nip));
        o.ustaw("ImiePierwsze", u8(d.podmiot.imie));
        o.ustaw("Nazwisko", u8(d.podmiot.nazwisko));
        if (dataUr)
            o.ustaw("DataUrodzenia", u8(d.podmiot.dataur));
    }
}

// For section C, whose elements use D, the country is P_Da in a filing, P_DBa before a correction
// and P_DJa after it.
std::string el(const Sekcja &s, const char *srodek, char koniec)
{
    return std::string("P_") + s.el + srodek + koniec;
}

// One half of a line (before: "B", after: "J", a filing: "").
void polowa(Wezel g, const Sekcja &s, const char *srodek, const QString &nip, Money wartosc, const QString &tr3s,
            const QString &nip2, const QString &powrotne)
{
    const auto [kraj, reszta] = rozbijNip(nip);
    g.ustaw(el(s, srodek, 'a'), u8(kraj));
    g.ustaw(el(s, srodek, 'b'), u8(reszta));
    if (s.kwota)
        g.ustaw(el(s, srodek, 'c'), u8(calkowite(wartosc)));
    // Any value but T, a blank one included, is filed as "1".
    if (s.trojstronna)
        g.ustaw(el(s, srodek, 'd'), tr3s.trimmed() == QLatin1String("T") ? "2" : "1");
    if (s.zwrot) {
        // nip2 goes in without its country prefix. Only when nothing is left of it is ending d
        // written, so a line holds one of the two and never both.
        const QString zast = rozbijNip(nip2).second.trimmed();
        if (!zast.isEmpty())
            g.ustaw(el(s, srodek, 'c'), u8(zast));
        else
            g.ustaw(el(s, srodek, 'd'), powrotne.startsWith(u'T') ? "2" : "1");
    }
}

} // namespace

// Splits a VAT number into country and the rest: "de 123-456" gives DE and 123456. With no known
// prefix the country is empty and the whole number is the rest, which zbudujUe() relies on to tell
// an empty half of a correction.
std::pair<QString, QString> rozbijNip(const QString &nip)
{
    QString t = nip;
    t.remove(u' ');
    t = t.toUpper();
    const QString pref = t.left(2);
    for (const char *k : kKraje)
        if (pref == QLatin1String(k))
            return {pref, bezKresek(t.mid(2, 30))};
    // British numbers of government departments (GD) and health authorities (HA): the letters
    // belong to the number, so GD001 gives GB and GD001.
    if (pref == QLatin1String("GD") || pref == QLatin1String("HA"))
        return {QStringLiteral("GB"), bezKresek(t)};
    return {QString(), bezKresek(t)};
}

const xb::UnitInfo *unitUe(const DaneUe &d)
{
    const DokumentUe *u = dokumentUe(d);
    return u ? u->unit : nullptr;
}

int zbudujUe(xb::XmlDocument &doc, const DaneUe &d)
{
    const DokumentUe *u = dokumentUe(d);
    if (!u)
        return nieobslugiwanaWersja;
    // Any typ_m_k other than 1 counts as a quarter.
    const bool kwartal = d.wiersz.typ_m_k != 1;
    // Editions (4) and (5) know only months: a quarter is never filed as one.
    if (kwartal && u->wydanie >= 4)
        return okresKwartalny;

    Wezel root(doc.docBinding(u->unit->rootTag, u->unit->ns, *u->unit->rootClass));
    root.declareNamespace("etd", u8(przestrzenEtd(u->etd)));
    Wezel n = root["Naglowek"];
    Wezel kf = n["KodFormularza"];
    kf.ustaw("kodSystemowy", u->kodSystemowy);
    kf.ustaw("wersjaSchemy", "1-0E");
    kf.setText(u->kod);
    n.ustaw("WariantFormularza", std::to_string(u->wydanie));
    n.ustaw("Rok", u8(d.rvat7.rok));
    n.ustaw(kwartal ? "Kwartal" : "Miesiac", u8(d.rvat7.okres.trimmed()));
    // Stays "1" for a correction too, which is told apart by its own form, picked in dokumentUe().
    n.ustaw("CelZlozenia", "1");
    n.ustaw("KodUrzedu", u8(d.kodUrzedu));
    podmiot(root, d, true, u->regon);

    // Counts the groups written in all sections; at zero the positions element is given an empty
    // text.
    int licznik = 0;
    Wezel poz = root["PozycjeSzczegolowe"];
    for (const Sekcja &s : kSekcje) {
        if (!poz.ma(s.grupa))
            continue;
        for (const WierszUe &l : d.linie) {
            if (l.sekcja.trimmed() != QChar(QLatin1Char(s.litera)))
                continue;
            if (!u->korekta) {
                polowa(poz.dodaj(s.grupa), s, "", l.nip, l.wartosc, l.tr3s, l.nip2, l.powrotne);
                ++licznik;
                continue;
            }
            // A half exists when its number has a country. Only the old half withdraws a line,
            // only the new one adds it, and both change it; with neither the line gets no group
            // and is not counted.
            const bool przed = !rozbijNip(l.nip_bylo).first.trimmed().isEmpty();
            const bool po = !rozbijNip(l.nip).first.trimmed().isEmpty();
            if (!przed && !po)
                continue;
            Wezel g = poz.dodaj(s.grupa);
            ++licznik;
            if (przed)
                polowa(g, s, "B", l.nip_bylo, l.wartosc_bylo, l.tr3s_bylo, l.nip2_bylo, l.powrotne_bylo);
            if (po)
                polowa(g, s, "J", l.nip, l.wartosc, l.tr3s, l.nip2, l.powrotne);
        }
    }
    if (licznik == 0)
        poz.setText("");
    root.ustaw("Pouczenie", u->wydanie == 3 ? kPouczenieS4 : "1");
    return bezBledu;
}

namespace {

// One edition of VAT-27. The field names are kept here because edition (2) numbers them one lower:
// the total of section C is P_11 in edition (1) and P_10 in (2).
struct Dokument27
{
    const char *wersja;
    bool kwartal; // the row's typ_m_k decides between the two of edition (1)
    const xb::UnitInfo *unit;
    const char *kodSystemowy;
    int wariant;
    const char *poz;
    const char *etd; // nullptr: none declared
    bool nipCyfry;
    const char *sumaC, *sumaD, *tel, *data;
    bool pouczenieS4;
};

const Dokument27 k27[] = {
    {"1", false, &schemat_V27_1::unitInfo, "VAT-27 (1)", 1, "P_8", nullptr, true, "P_11", "P_12", "P_15", "P_16", true},
    {"1", true, &schemat_V27K_1::unitInfo, "VAT27K (1)", 1, "P_8", "2011/06/21", false, "P_11", "P_12", "P_15", "P_16", true},
    {"2", false, &schemat_V27_2::unitInfo, "VAT-27 (2)", 2, "P_7", "2016/01/25", true, "P_10", "P_11", "P_14", "P_15", false},
};

const Dokument27 *dokument27(const DaneUe &d)
{
    const bool kwartal = d.wiersz.typ_m_k != 1;
    // Edition (2) matches whatever the period, so that zbudujV27() can answer a quarter with
    // okresKwartalny and not as an unknown version. In edition (1) the period picks between the
    // monthly and the quarterly form.
    for (const Dokument27 &u : k27)
        if (d.rvat7.wersja == QLatin1String(u.wersja) && (u.wariant == 2 || u.kwartal == kwartal))
            return &u;
    return nullptr;
}

} // namespace

const xb::UnitInfo *unitV27(const DaneUe &d)
{
    const Dokument27 *u = dokument27(d);
    return u ? u->unit : nullptr;
}

int zbudujV27(xb::XmlDocument &doc, const DaneUe &d)
{
    const Dokument27 *u = dokument27(d);
    if (!u)
        return nieobslugiwanaWersja;
    const bool kwartal = d.wiersz.typ_m_k != 1;
    // VAT-27 (2) is a monthly form: a quarter is never filed as a month.
    if (u->wariant == 2 && kwartal)
        return okresKwartalny;

    Wezel root(doc.docBinding(u->unit->rootTag, u->unit->ns, *u->unit->rootClass));
    if (u->etd)
        root.declareNamespace("etd", u8(przestrzenEtd(u->etd)));
    Wezel n = root["Naglowek"];
    Wezel kf = n["KodFormularza"];
    kf.ustaw("kodPodatku", "VAT");
    kf.ustaw("kodSystemowy", u->kodSystemowy);
    kf.ustaw("rodzajZobowiazania", "Z");
    kf.ustaw("wersjaSchemy", u->wariant == 2 ? "1-0E" : "1-1E");
    kf.setText("VAT-27");
    n.ustaw("WariantFormularza", std::to_string(u->wariant));
    Wezel cel = n["CelZlozenia"];
    cel.ustaw("poz", u->poz);
    // Unlike VAT-UE, a correction uses the same form and is marked only here and on its changed
    // lines.
    cel.setText(d.wiersz.cel == 0 ? "1" : "2");
    n.ustaw("Rok", u8(d.rvat7.rok));
    n.ustaw(u->kwartal ? "Kwartal" : "Miesiac", u8(d.rvat7.okres.trimmed()));
    n.ustaw("KodUrzedu", u8(d.kodUrzedu));
    podmiot(root, d, true, true);

    Wezel poz = root["PozycjeSzczegolowe"];
    for (const char litera : {'C', 'D'}) {
        const std::string grupa = std::string("Grupa_") + litera;
        const std::string p = std::string("P_") + litera;
        // Starts anew for each section. The total is written after the lines, also for a section
        // that has none.
        Money suma;
        for (const Wiersz27 &l : d.linie27) {
            if (l.sekcja.trimmed() != QChar(QLatin1Char(litera)))
                continue;
            Wezel g = poz.dodaj(grupa);
            g.ustaw("typ", "G");
            // The change mark is left out altogether in a first filing and on lines without T.
            if (d.wiersz.cel > 0 && l.zmiana.startsWith(u'T'))
                g.ustaw(p + "1", "1");
            g.ustaw(p + "2", u8(l.nazwa.trimmed()));
            // nipCyfry passes the number through stringcyfrowy(); the quarterly form takes it as
            // entered, only trimmed.
            g.ustaw(p + "3", u8(u->nipCyfry ? Tdm::stringcyfrowy(l.nip).trimmed() : l.nip.trimmed()));
            g.ustaw(p + "4", u8(zGroszami(l.wartosc)));
            suma = suma + l.wartosc;
        }
        poz.ustaw(litera == 'C' ? u->sumaC : u->sumaD, u8(zGroszami(suma)));
    }
    const QString tel = d.wiersz.tekst("tel").trimmed();
    // A missing telephone is filed as "0", so the element is never empty.
    poz.ustaw(u->tel, tel.isEmpty() ? "0" : u8(tel));
    poz.ustaw(u->data, u8(dataTekst(d.wiersz.data)));
    root.ustaw("Pouczenie", u->pouczenieS4 ? kPouczenieS4 : "1");
    return bezBledu;
}

} // namespace vimo::edecl
