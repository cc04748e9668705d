/*
 * Builds a VAT-7 or VAT-7K declaration as an XML document by combining fixed tables with one saved
 * declaration row. The edition text selects a kWersje entry, whose number then decides which box
 * each column has and which rule in kReguly applies to it. zbudujV7 writes header, taxpayer,
 * positions, statements and attachments in that order, while wartosc decides for each position
 * whether it appears and as what text. The tables are constant, so a build keeps no state beyond
 * the document it fills. Bad VAT-ZD lines change only the result code, not what is written.
 */
#include "deklaracja_v7_edek.h"

#include "edek_p.h"
#include "wezel_edek.h"

#include <pola_v7.h>
#include <tdm.h>

#include <schemat_VAT7K_10.h>
#include <schemat_VAT7K_11.h>
#include <schemat_VAT7K_12_v2.h>
#include <schemat_VAT7K_13.h>
#include <schemat_VAT7K_14_1.h>
#include <schemat_VAT7K_9.h>
#include <schemat_VAT7_15.h>
#include <schemat_VAT7_16.h>
#include <schemat_VAT7_17.h>
#include <schemat_VAT7_18_v1.h>
#include <schemat_VAT7_19.h>
#include <schemat_VAT7_20_1.h>

#include <cstring>
#include <map>

namespace vimo::edecl {

using edp::u8;

namespace {

// Its null kodSystemowy is what zbudujV7 tests to leave out VAT-ZZ and VAT-ZT for an edition that
// has none.
constexpr ZalacznikV7 brak{};
// The number in these names is the first monthly edition that uses the entry: the 15 set also
// serves 16, and the quarterly 9K and 10K.
constexpr ZalacznikV7 zz15{"VAT-ZZ (5)", "1-0E", 5}, zt15{"VAT-ZT (5)", "1-0E", 5}, zd15{"VAT-ZD (1)", "1-0E", 1},
    zu15{"ORD-ZU (2)", "2-0E", 2};
// VAT-ZZ, VAT-ZT and VAT-ZD keep the form code and variant of the 15 set but differ in
// wersjaSchemy, so the two sets can't be merged.
constexpr ZalacznikV7 zz17{"VAT-ZZ (5)", "2-1E", 5}, zt17{"VAT-ZT (5)", "2-0E", 5}, zd17{"VAT-ZD (1)", "2-0E", 1},
    zu17{"ORD-ZU (3)", "1-0E", 3};
constexpr ZalacznikV7 zd19{"VAT-ZD (1)", "3-0E", 1}, zu19{"ORD-ZU (3)", "2-0E", 3};

// A quarterly edition shares numer with its monthly counterpart, because boxes and rules are
// looked up by the monthly number; wariant holds the form's own number. For example "12K" has
// numer 18 and wariant 12, is quarterly, writes the birth date but no REGON, and uses statement
// kind 3. The entries are positional, so the two adjacent flags must stay in the order
// dataUrodzenia, regon.
const WersjaV7 kWersje[] = {
    {"15", 15, &schemat_VAT7_15::unitInfo, "VAT-7 (15)", "1-1E", "VAT-7", 15, false, "2011/06/21", true, true, 1, zz15, zt15, zd15, zu15},
    {"9K", 15, &schemat_VAT7K_9::unitInfo, "VAT-7K (9)", "1-0E", "VAT-7K", 9, true, "2011/06/21", true, true, 1, zz15, zt15, zd15, zu15},
    {"16", 16, &schemat_VAT7_16::unitInfo, "VAT-7 (16)", "1-0E", "VAT-7", 16, false, "2011/06/21", true, true, 2, zz15, zt15, zd15, zu15},
    {"10K", 16, &schemat_VAT7K_10::unitInfo, "VAT-7K (10)", "1-0E", "VAT-7K", 10, true, "2011/06/21", true, true, 2, zz15, zt15, zd15, zu15},
    {"17", 17, &schemat_VAT7_17::unitInfo, "VAT-7 (17)", "1-0E", "VAT-7", 17, false, "2016/01/25", true, true, 3, zz17, zt17, zd17, zu17},
    {"11K", 17, &schemat_VAT7K_11::unitInfo, "VAT-7K (11)", "1-0E", "VAT-7K", 11, true, "2016/01/25", true, true, 3, zz17, zt17, zd17, zu17},
    {"18", 18, &schemat_VAT7_18_v1::unitInfo, "VAT-7 (18)", "1-1E", "VAT-7", 18, false, "2016/01/25", true, false, 3, zz17, zt17, zd17, zu17},
    {"12K", 18, &schemat_VAT7K_12_v2::unitInfo, "VAT-7K (12)", "1-2E", "VAT-7K", 12, true, "2016/01/25", true, false, 3, zz17, zt17, zd17, zu17},
    {"19", 19, &schemat_VAT7_19::unitInfo, "VAT-7 (19)", "1-0E", "VAT-7", 19, false, "2018/08/24", true, false, 3, brak, brak, zd19, zu19},
    {"13K", 19, &schemat_VAT7K_13::unitInfo, "VAT-7K (13)", "1-0E", "VAT-7K", 13, true, "2018/08/24", true, false, 3, brak, brak, zd19, zu19},
    {"20", 20, &schemat_VAT7_20_1::unitInfo, "VAT-7 (20)", "1-0E", "VAT-7", 20, false, "2018/08/24", false, false, 3, brak, brak, zd19, zu19},
    {"14K", 20, &schemat_VAT7K_14_1::unitInfo, "VAT-7K (14)", "1-0E", "VAT-7K", 14, true, "2018/08/24", false, false, 3, brak, brak, zd19, zu19},
};

// How the e-declaration writes a column of its positions.
enum class Regula {
    kwota,          // whole zloty, always
    niezerowa,      // whole zloty, only when not 0
    zwrot180,       // not 0, or 0 when no other refund term is
    flaga,          // 1 when set, else absent
    takNie,         // 1 set, 2 not
    zwrotNaVat,     // 1 when set and a refund to the VAT account is due
    przyspieszenie, // yes/no, only with a refund to the VAT account or in 25 days
    email,          // the trimmed address when it is one
    telefon,        // trimmed, "-" when empty
    data,           // rrrr-mm-dd
    spis,           // z_spis for rows saved before the totals of art. 89b, else z_spis_suma
    pominieta,      // a box of the paper form only
};

// Column, the monthly form numbers it holds for, the rule. A column of the
// declarations' table with a box in the version and no rule here is an
// amount written always; a box no rule names and no amount holds is left
// out.
struct RegulaV7
{
    // Compared letter by letter with PoleV7::kolumna. A misspelt name is not reported: the column
    // is just treated as one without a rule.
    const char *kolumna;
    // Both ends are included, and quarterly editions count by their monthly number, so 14K is
    // tested as 20.
    int od, do_;
    Regula regula;
};

// A column may have several entries as long as their ranges don't overlap, since the first match
// wins. jwn_przysp is a plain yes/no for 15 to 17, conditional for 18, and has no rule for 19 and
// 20.
const RegulaV7 kReguly[] = {
    {"e_do_zwr_vat", 18, 20, Regula::niezerowa},
    {"jwn_zwr_vat", 18, 20, Regula::zwrotNaVat},
    {"e_do_zwr_25", 18, 20, Regula::niezerowa},
    {"e_do_zwr_60", 18, 20, Regula::niezerowa},
    {"e_do_zwr_180", 18, 20, Regula::zwrot180},
    {"e_do_przen", 18, 20, Regula::niezerowa},
    {"z_spis_suma", 15, 16, Regula::spis},
    {"art119", 15, 20, Regula::flaga},
    {"art120", 15, 20, Regula::flaga},
    {"art122", 15, 20, Regula::flaga},
    {"art136", 15, 20, Regula::flaga},
    {"art108d", 15, 20, Regula::flaga},
    {"j_mpp", 15, 20, Regula::flaga},
    {"jart89b", 15, 20, Regula::takNie},
    {"jwn_zwr", 15, 20, Regula::takNie},
    {"jwn_przysp", 15, 17, Regula::takNie},
    {"jwn_przysp", 18, 18, Regula::przyspieszenie},
    {"jvat_zd", 15, 20, Regula::takNie},
    {"email", 15, 20, Regula::email},
    {"tel", 15, 20, Regula::telefon},
    {"data", 15, 20, Regula::data},
    {"imie", 15, 20, Regula::pominieta},
    {"nazwisko", 15, 20, Regula::pominieta},
    {"vat_zd", 15, 20, Regula::pominieta},
};

const RegulaV7 *regula(const char *kolumna, int numer)
{
    for (const RegulaV7 &r : kReguly)
        if (std::strcmp(r.kolumna, kolumna) == 0 && numer >= r.od && numer <= r.do_)
            return &r;
    // Not an error: wartosc takes a missing rule to mean a plain amount, or no position if the
    // column holds none.
    return nullptr;
}

// The single %1 receives box 51 or 52 when the statement is written. The text has Polish letters
// and is read as UTF-8, so the source must keep that encoding.
const char kPouczenie1[] =
    "W przypadku niewpłacenia w obowiązującym terminie kwoty z poz. %1 lub wpłacenia jej w niepełnej wysokości, "
    "niniejsza deklaracja stanowi podstawę do wystawienia tytułu wykonawczego zgodnie z przepisami ustawy z dnia "
    "17 czerwca 1966 r. o postępowaniu egzekucyjnym w administracji (Dz. U. z 2014 r. poz. 1619, z późn. zm.).";
const char kPouczenie2[] = "Za podanie nieprawdy lub zatajenie prawdy i przez to narażenie podatku na uszczuplenie "
                           "grozi odpowiedzialność przewidziana w Kodeksie karnym skarbowym.";

bool zero(Money m)
{
    // Tests the amount after conversion to whole zloty, as it would be filed, so a remainder in
    // grosze that converts to 0 counts as no amount.
    return vat7::naZlote(m).raw() == 0;
}

// The value of one position, or nothing when the rule leaves it out.
std::optional<QString> wartosc(const vat7::PoleV7 &p, const RegulaV7 *r, const WierszDeklaracji &w)
{
    const char *k = p.kolumna;
    if (!r) {
        // Without this test a text or flag column that has a box but no rule would be written as
        // an amount.
        if (!p.kwota && !p.wpis)
            return std::nullopt;
        return calkowite(w.kwota(k));
    }
    switch (r->regula) {
    case Regula::kwota: return calkowite(w.kwota(k));
    case Regula::niezerowa:
        if (zero(w.kwota(k)))
            return std::nullopt;
        return calkowite(w.kwota(k));
    case Regula::zwrot180:
        if (!zero(w.kwota(k)))
            return calkowite(w.kwota(k));
        // With all four refund terms at zero the 180-day box carries an explicit "0". If
        // e_do_zwr_25 is 500 and this one is 0, the box is left out instead.
        if (zero(w.kwota("e_do_zwr_vat")) && zero(w.kwota("e_do_zwr_25")) && zero(w.kwota("e_do_zwr_60")))
            return QStringLiteral("0");
        return std::nullopt;
    case Regula::flaga:
        if (!w.flaga(k))
            return std::nullopt;
        return QStringLiteral("1");
    case Regula::takNie: return w.flaga(k) ? QStringLiteral("1") : QStringLiteral("2");
    case Regula::zwrotNaVat:
        // The flag alone is not enough: a row with it set but no amount in e_do_zwr_vat gets no
        // position.
        if (zero(w.kwota("e_do_zwr_vat")) || !w.flaga(k))
            return std::nullopt;
        return QStringLiteral("1");
    case Regula::przyspieszenie:
        // Either refund makes the answer required, and then "2" is written for an unset flag; with
        // neither, the question is left out altogether.
        if (zero(w.kwota("e_do_zwr_vat")) && zero(w.kwota("e_do_zwr_25")))
            return std::nullopt;
        return w.flaga(k) ? QStringLiteral("1") : QStringLiteral("2");
    case Regula::email: {
        const QString e = w.tekst(k).trimmed();
        // An address that fails the check is dropped silently, without affecting the result code.
        if (!Tdm::emailok(e))
            return std::nullopt;
        return e;
    }
    case Regula::telefon: {
        const QString t = w.tekst(k).trimmed();
        return t.isEmpty() ? QStringLiteral("-") : t;
    }
    // Reads the row's date member directly, not by column name as the other rules do.
    case Regula::data: return dataTekst(w.data);
    case Regula::spis:
        // Both sources go into the box of z_spis_suma. A row with verkp 10100599 still takes
        // z_spis, one with 10100600 takes the total.
        return calkowite(w.verkp < 10100600 ? w.kwota("z_spis") : w.kwota("z_spis_suma"));
    case Regula::pominieta: return std::nullopt;
    }
    return std::nullopt;
}

// Shared by all four attachments. The caller passes the short form code as the element's text,
// while the edition's table entry supplies the attributes and the variant.
void naglowekZalacznika(Wezel z, const ZalacznikV7 &a, const char *kod)
{
    Wezel n = z["Naglowek"];
    Wezel kf = n["KodFormularza"];
    kf.ustaw("kodSystemowy", a.kodSystemowy);
    kf.ustaw("wersjaSchemy", a.wersjaSchemy);
    kf.setText(kod);
    n.ustaw("WariantFormularza", std::to_string(a.wariant));
}

} // namespace

std::span<const WersjaV7> wersjeV7()
{
    return kWersje;
}

// The match is exact, including case and spaces: "14K" is found, "14k" is not. The result points
// into the constant table, so it stays valid and must not be freed.
const WersjaV7 *wersjaV7(const QString &wersja)
{
    for (const WersjaV7 &v : kWersje)
        if (wersja == QLatin1String(v.wersja))
            return &v;
    return nullptr;
}

// The date is inserted as it stands, so it must already use slashes, as in "2018/08/24", to form
// the path segments.
QString przestrzenEtd(const char *data)
{
    return QStringLiteral("http://crd.gov.pl/xml/schematy/dziedzinowe/mf/") + QLatin1String(data)
           + QStringLiteral("/eD/DefinicjeTypy/");
}

int zbudujV7(xb::XmlDocument &doc, const DaneV7 &d)
{
    const WersjaV7 *v = wersjaV7(d.rvat7.wersja);
    // Leaves before the document is touched, so an unknown edition adds nothing to it.
    if (!v)
        return nieobslugiwanaWersja;
    const WierszDeklaracji &w = d.wiersz;
    int kod = bezBledu;

    Wezel root(doc.docBinding(v->unit->rootTag, v->unit->ns, *v->unit->rootClass));
    root.declareNamespace("etd", u8(przestrzenEtd(v->etd)));

    Wezel nagl = root["Naglowek"];
    Wezel kf = nagl["KodFormularza"];
    kf.ustaw("kodPodatku", "VAT");
    kf.ustaw("kodSystemowy", v->kodSystemowy);
    kf.ustaw("rodzajZobowiazania", "Z");
    kf.ustaw("wersjaSchemy", v->wersjaSchemy);
    kf.setText(v->kod);
    nagl.ustaw("WariantFormularza", std::to_string(v->wariant));
    Wezel cel = nagl["CelZlozenia"];
    cel.ustaw("poz", "P_7");
    cel.setText(w.cel == 0 ? "1" : "2");
    nagl.ustaw("Rok", u8(d.rvat7.rok));
    nagl.ustaw(v->kwartal ? "Kwartal" : "Miesiac", u8(d.rvat7.okres.trimmed()));
    nagl.ustaw("KodUrzedu", u8(d.kodUrzedu));

    Wezel podm = root["Podmiot1"];
    podm.ustaw("rola", "Podatnik");
    // A row with no taxpayer kind counts as 0 and is therefore filed as a natural person.
    if (w.rodz_pod.value_or(0) == 1) {
        Wezel o = podm["OsobaNiefizyczna"];
        o.ustaw("NIP", u8(d.podmiot.nip));
        o.ustaw("PelnaNazwa", u8(d.podmiot.nazwa));
        if (v->regon)
            o.ustaw("REGON", u8(d.podmiot.regon));
    } else {
        Wezel o = podm["OsobaFizyczna"];
        o.ustaw("NIP", u8(d.podmiot.nip));
        o.ustaw("ImiePierwsze", u8(d.podmiot.imie));
        o.ustaw("Nazwisko", u8(d.podmiot.nazwisko));
        if (v->dataUrodzenia)
            o.ustaw("DataUrodzenia", u8(d.podmiot.dataur));
    }

    // The positions in the order of the version's schema, each from the
    // column whose box it is in this version.
    std::map<std::string, const vat7::PoleV7 *> kolumny;
    for (const vat7::PoleV7 &p : vat7::polaV7())
        if (const int n = vat7::pozycja(p, v->numer); n > 0 && n < 100)
            kolumny.emplace("P_" + std::to_string(n), &p);
    Wezel poz = root["PozycjeSzczegolowe"];
    const xb::ClassInfo *klasa = poz.classInfo();
    const xb::MemberInfo *czlonki[512];
    const std::size_t ile = xb::flattenMembers(*klasa, czlonki, 512);
    // The loop follows the schema's members rather than the map, whose text order would put "P_10"
    // before "P_9". Members with no matching column are passed over.
    for (std::size_t i = 0; i < ile; ++i) {
        const auto it = kolumny.find(czlonki[i]->name);
        if (it == kolumny.end())
            continue;
        // A position left out by its rule gets no element at all, not an empty one.
        if (const auto t = wartosc(*it->second, regula(it->second->kolumna, v->numer), w))
            poz.ustaw(czlonki[i]->name, u8(*t));
    }

    if (v->pouczenie == 3) {
        root.ustaw("Pouczenia", "1");
    } else {
        root.ustaw("Pouczenie1", u8(QString::fromUtf8(kPouczenie1).arg(v->pouczenie == 1 ? 51 : 52)));
        root.ustaw("Pouczenie2", kPouczenie2);
    }

    // Free texts of the later forms carry their form codes with "_".
    const auto wolny = [&](const char *kolumna) {
        const QString t = w.tekst(kolumna).trimmed();
        // The test uses the monthly number, so 11K, which has numer 17, gets the underscores and
        // 10K does not.
        return u8(v->numer >= 17 ? kodyZPodkreslnikiem(t) : t);
    };
    const Zalaczniki &z = d.zalaczniki;
    // Both the request and the edition's table entry are needed; from 19 and 13K on, a requested
    // VAT-ZZ is skipped without an error code.
    if (z.zz && v->zz.kodSystemowy) {
        Wezel a = root["Zalaczniki"]["Wniosek_VAT-ZZ"];
        naglowekZalacznika(a, v->zz, "VAT-ZZ");
        Wezel p = a["PozycjeSzczegolowe"];
        p.ustaw("P_8", std::to_string(w.powod_zz));
        p.ustaw("P_9", u8(calkowite(w.kwota("e_do_zwr"))));
        p["P_10"].setText(wolny("uzas_zz"));
    }
    if (z.zt && v->zt.kodSystemowy) {
        Wezel a = root["Zalaczniki"]["Wniosek_VAT-ZT"];
        naglowekZalacznika(a, v->zt, "VAT-ZT");
        Wezel p = a["PozycjeSzczegolowe"];
        p.ustaw("P_10", u8(calkowite(w.kwota("e_do_zwr_25"))));
        p["P_11"].setText(wolny("uzas_zt"));
    }
    // Unlike VAT-ZZ and VAT-ZT, no check of the table entry is made here or for ORD-ZU, because
    // every row of kWersje fills both. A new edition must keep that true.
    if (z.zd) {
        Wezel a = root["Zalaczniki"]["Wniosek_VAT-ZD"];
        naglowekZalacznika(a, v->zd, "VAT-ZD");
        Wezel p = a["PozycjeSzczegolowe"];
        Money netto, vat;
        for (const WierszZd &r : d.zd) {
            Wezel b = p.dodaj("P_B");
            b.ustaw("typ", "G");
            b.ustaw("P_BB", u8(r.dluznik.trimmed()));
            const QString nip = Tdm::stringcyfrowy(r.nip).trimmed();
            b.ustaw("P_BC", u8(nip));
            // The number is already written at this point and stays in the document. A later
            // failing check overwrites the code, so a line with both a bad NIP and a bad date
            // yields zlaDataZd.
            if (!nip_ok(nip))
                kod = zlyNipZd;
            b.ustaw("P_BD1", u8(r.dokument.trimmed()));
            b.ustaw("P_BD2", u8(dataTekst(r.data)));
            // The empty test comes first so that the year is read only from a date that is
            // present. 2011-12-31 sets the code, 2012-01-01 does not.
            if (r.data.isEmpty() || r.data.toQDate().year() < 2012)
                kod = zlaDataZd;
            b.ustaw("P_BE", u8(dataTekst(r.termin)));
            if (r.termin.isEmpty() || r.termin.toQDate().year() < 2012)
                kod = zlaDataZd;
            b.ustaw("P_BF", u8(zGroszami(r.kwota_netto)));
            b.ustaw("P_BG", u8(zGroszami(r.kwota_vat)));
            // Exact amounts are summed and converted to whole zloty once, after the loop: three
            // lines of 0.40 are converted as 1.20, not as three separate amounts.
            netto = netto + r.kwota_netto;
            vat = vat + r.kwota_vat;
        }
        p.ustaw("P_10", u8(calkowite(netto)));
        p.ustaw("P_11", u8(calkowite(vat)));
    }
    if (z.zu) {
        Wezel a = root["Zalaczniki"]["Zalacznik_ORD-ZU"];
        naglowekZalacznika(a, v->zu, "ORD-ZU");
        a["PozycjeSzczegolowe"]["P_13"].setText(wolny("uzasadnienie"));
    }
    return kod;
}

} // namespace vimo::edecl
