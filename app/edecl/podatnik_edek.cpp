/*
 * Checks the taxpayer and attachment data of a saved declaration and derives the texts made from
 * its row: version, working folder, title, amounts and dates. `sprawdzPodatnika` pads the office
 * number with `kodUrzedu`, tests it through `urzadZnany` and fills `Rpodmiot`;
 * `Transmiter::zbuduj` goes on to `sprawdzZalaczniki` only for a VAT-7 whose taxpayer passed. Both
 * report a `KodBledu`, which `komunikatBledu` turns into the message. Nothing here keeps state
 * between calls, so the same row and arguments lead to the same folder again.
 */
#include "podatnik_edek.h"

#include <pola_v7.h>
#include <tdm.h>

namespace vimo::edecl {

const char *tabelaRodzaju(Rodzaj r)
{
    switch (r) {
    case Rodzaj::vat7: return "vat7";
    case Rodzaj::vatUe: return "vat_ue_l";
    case Rodzaj::vat27: return "vat_27_l";
    }
    // Reached only by a value outside the enumerators, which then reads as a VAT-7.
    return "vat7";
}

Money WierszDeklaracji::kwota(const char *kolumna) const
{
    // `find` rather than `[]`, which would insert a missing column and cannot be used in a const
    // method. Keys match by exact case.
    const auto it = kwoty.find(kolumna);
    return it == kwoty.end() ? Money() : it->second;
}

QString WierszDeklaracji::tekst(const char *kolumna) const
{
    const auto it = teksty.find(kolumna);
    return it == teksty.end() ? QString() : it->second;
}

bool WierszDeklaracji::flaga(const char *kolumna) const
{
    const QString t = tekst(kolumna);
    // The emptiness test must come first, since `at(0)` needs at least one character.
    return !t.isEmpty() && t.at(0) == u'T';
}

QString komunikatBledu(int kod, const QString &xmldir)
{
    switch (kod) {
    case bezBledu: return QStringLiteral("Plik XML został zapisany w ") + xmldir + QStringLiteral("/deklaracja.xml");
    case nieobslugiwanaWersja: return QStringLiteral("Nieobsługiwana wersja formularza.");
    case brakUrzedu: return QStringLiteral("Brak Kodu Urzędu Skarbowego.");
    case bladZapisu: return QStringLiteral("Błąd zapisu pliku XML.");
    case bladDanych: return QStringLiteral("Błąd danych.");
    case zlyKodUrzedu: return QStringLiteral("Nieprawidłowy kod Urzędu Skarbowego.");
    case zlyNip: return QStringLiteral("Nieprawidłowy NIP podatnika.");
    case brakNazwiska: return QStringLiteral("Brak nazwiska podatnika.");
    case brakNazwy: return QStringLiteral("Brak nazwy podatnika.");
    case zlyRegon: return QStringLiteral("Nieprawidłowy REGON.");
    case zlaDataUrodzenia: return QStringLiteral("Nieprawidłowa data urodzenia.");
    case zlyNipZd: return QStringLiteral("Nieprawidłowy NIP na VAT-ZD.");
    case zlaDataZd: return QStringLiteral("Nieprawidłowa data lub termin na VAT-ZD.");
    case niekompletnyZalacznik: return QStringLiteral("Niekompletny załącznik (ZU lub ZZ lub ZT).");
    case bladSchematu: return QStringLiteral("Plik XML jest niezgodny ze schematem formularza.");
    case okresKwartalny: return QStringLiteral("Ta wersja formularza nie obejmuje kwartału.");
    case brakSchematu: return QStringLiteral("Brak schematu formularza – zainstaluj program ponownie.");
    }
    // A code outside the list gives an empty text; `przekaz` sets -1 together with its own
    // message.
    return {};
}

QString kodUrzedu(int id_us)
{
    // Pads by prefixing zeros and keeping the last four characters: 202 becomes "0000202", then
    // "0202"; 0 becomes "00000", then "0000", which `sprawdzPodatnika` reads as no office.
    const QString t = QStringLiteral("0000") + QString::number(id_us).trimmed();
    return t.right(4);
}

namespace {

// Voivodeship prefix, last ordinary office, the special offices (71 and up).
struct Wojewodztwo
{
    int prefiks, ostatni;
    // The list does not own its elements; they last here because the table itself is static.
    std::initializer_list<int> specjalne;
};

// Ordinary offices count from 2, so {14, 49, {71, 72, 73}} accepts 1402 to 1449 and 1471 to 1473.
const Wojewodztwo kUrzedy[] = {
    {2, 34, {71}},  {4, 23, {71}},  {6, 22, {71}},  {8, 14, {71}},  {10, 29, {71}},
    {12, 28, {71}}, {14, 49, {71, 72, 73}}, {16, 13, {71}}, {18, 23, {71}}, {20, 15, {71}},
    {22, 21, {71}}, {24, 36, {71, 72}}, {26, 15, {71}}, {28, 16, {71}}, {30, 39, {71, 72}},
    {32, 20, {71}},
};

} // namespace

bool urzadZnany(const QString &kod)
{
    if (kod.size() != 4)
        return false;
    bool ok = false;
    const int n = kod.toInt(&ok);
    if (!ok)
        return false;
    const int pref = n / 100, nr = n % 100;
    // Must precede the table, whose row for 30 would accept 24 as lying between 2 and 39.
    if (n == 3024) // a closed office
        return false;
    for (const Wojewodztwo &w : kUrzedy) {
        if (w.prefiks != pref)
            continue;
        if (nr >= 2 && nr <= w.ostatni)
            return true;
        for (int s : w.specjalne)
            if (s == nr)
                return true;
    }
    return false;
}

int sprawdzPodatnika(const rdanefirmy &firma, const WierszDeklaracji &w, int rokPracy, Rpodmiot &p)
{
    int kod = bezBledu;
    const QString us = kodUrzedu(firma.id_us);
    if (us == QLatin1String("0000"))
        kod = brakUrzedu;
    else if (!urzadZnany(us))
        kod = zlyKodUrzedu;
    p.nip = Tdm::stringcyfrowy(firma.dane_listy.nip).trimmed();
    // The one check that ends the run of checks: it hides an office error found above and leaves
    // only `nip` filled in `p`.
    if (!nip_ok(p.nip))
        return zlyNip;
    // A row without `rodz_pod` takes the other branch, which needs a surname and a birth date.
    if (w.rodz_pod.value_or(0) == 1) {
        p.nazwa = w.tekst("nazwisko_zu").trimmed();
        if (p.nazwa.isEmpty())
            kod = brakNazwy;
        p.regon = w.tekst("regon").trimmed();
        // After 2019 the REGON is still stored, but no longer checked.
        if (rokPracy <= 2019 && !Tdm::regon_ok(p.regon))
            kod = zlyRegon;
    } else {
        p.nazwisko = w.tekst("nazwisko_zu").trimmed();
        p.imie = w.tekst("imie_zu").trimmed();
        if (p.nazwisko.isEmpty())
            kod = brakNazwiska;
        else if (p.imie.isEmpty())
            p.imie = QStringLiteral("X");
        p.dataur = dataTekst(w.data_ur);
        if (p.dataur.isEmpty() || !data_ok(w.data_ur))
            kod = zlaDataUrodzenia;
    }
    return kod;
}

int sprawdzZalaczniki(const Zalaczniki &z, const WierszDeklaracji &w)
{
    // ZZ needs both a nonzero reason and a text; a text of spaces counts as missing. `zd` is not
    // examined here.
    if (z.zz && (w.powod_zz == 0 || w.tekst("uzas_zz").trimmed().isEmpty()))
        return niekompletnyZalacznik;
    if (z.zt && w.tekst("uzas_zt").trimmed().isEmpty())
        return niekompletnyZalacznik;
    if (z.zu && w.tekst("uzasadnienie").trimmed().isEmpty())
        return niekompletnyZalacznik;
    return bezBledu;
}

QString wersjaFormularza(Rodzaj r, const WierszDeklaracji &w)
{
    QString v = QString::number(w.verdekl);
    // Only a VAT-7 gets the suffix: 14 for a quarter gives "14K", while the other kinds keep the
    // bare number.
    if (r == Rodzaj::vat7 && w.typ_m_k != 1)
        v += u'K';
    return v;
}

namespace {

const char *folderRodzaju(Rodzaj r)
{
    switch (r) {
    case Rodzaj::vat7: return "eVAT";
    case Rodzaj::vatUe: return "eUE";
    case Rodzaj::vat27: return "eV27";
    }
    return "eVAT";
}

} // namespace

QString folderRoboczy(Rodzaj r, int firmaId, int rokPracy, const WierszDeklaracji &w)
{
    // Months are padded and quarters are not, which keeps their folders apart: January gives
    // "2016-01_0", the first quarter "2016-1_0".
    const QString okres = w.typ_m_k == 1 ? QStringLiteral("%1").arg(w.mc_kw, 2, 10, QLatin1Char('0'))
                                         : QString::number(w.mc_kw);
    return QStringLiteral("%1/firma%2/%3-%4_%5")
        .arg(QLatin1String(folderRodzaju(r)))
        .arg(firmaId)
        .arg(rokPracy)
        .arg(okres)
        .arg(w.cel);
}

QString tytul(Rodzaj r, int firmaId, int rokPracy, const WierszDeklaracji &w)
{
    const bool miesiac = w.typ_m_k == 1;
    QString t;
    // "K" marks a quarter on a VAT-7 but a correction on the other kinds; a VAT-7 correction shows
    // only in the "Cel" part.
    if (r == Rodzaj::vat7)
        t = (miesiac ? QStringLiteral("VAT-7 (") : QStringLiteral("VAT-7K (")) + QString::number(w.verdekl) + u')';
    else
        t = QLatin1String(r == Rodzaj::vatUe ? "VAT-UE" : "VAT-27") + (w.cel != 0 ? QStringLiteral("K") : QString())
            + QStringLiteral(" (") + QString::number(w.verdekl) + u')';
    t += QStringLiteral(" za ") + (miesiac ? QStringLiteral("miesiąc ") : QStringLiteral("kwartał "))
         + QString::number(w.mc_kw) + u'.' + QString::number(rokPracy);
    t += QStringLiteral(" - Firma") + QString::number(firmaId) + QStringLiteral("  ")
         + (w.cel == 0 ? QStringLiteral("Cel: Złożenie") : QStringLiteral("Cel: Korekta ") + QString::number(w.cel));
    return t;
}

QString kodyZPodkreslnikiem(const QString &tekst)
{
    QString t = tekst;
    for (const char *kod : {"VAT-7", "VAT-ZZ", "VAT-ZT", "ORD-ZU", "VAT-ZD"}) {
        QString z = QLatin1String(kod);
        z.replace(u'-', u'_');
        // Matching ignores case but the replacement is upper case, so "vat-7k" becomes "VAT_7k".
        // Other hyphens stay.
        t.replace(QLatin1String(kod), z, Qt::CaseInsensitive);
    }
    return t;
}

QString calkowite(Money m)
{
    // Rounding comes before the division, which alone would cut 1.50 down to 1 instead of giving
    // 2.
    return QString::number(vat7::naZlote(m).raw() / Money::kScale);
}

QString zGroszami(Money m)
{
    // Whatever separator `toString` uses, a comma leaves here as a point.
    return QString::fromStdString(vat7::naGrosze(m).toString(2)).replace(u',', u'.');
}

QString dataTekst(TDate d)
{
    return Tdm::formdate(d, QStringLiteral("rrrr-mm-dd"));
}

} // namespace vimo::edecl
