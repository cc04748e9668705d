/*
 * Turns the collected firm results into in-memory tables for the overview lists, and supplies the
 * list's filter and the period lines for printing. Each table is a set of field definitions plus
 * rows of values matched to them by position, so a column added, dropped or moved must change in
 * both places. Nothing here reads a database; the callers pass in finished data.
 */
#include "przeglad_deklaracji.h"

namespace vimo::overview {

namespace {

dane::TFieldDef poleTekstu(const std::string &nazwa, int rozmiar)
{
    return {nazwa, dane::TFieldType::ftString, rozmiar, 0, {}, false};
}

dane::TFieldDef poleLiczby(const std::string &nazwa)
{
    return {nazwa, dane::TFieldType::ftInteger, 0, 0, {}, false};
}

db::Value wartoscTekstu(const QString &t)
{
    return db::Value(t.toStdString());
}

} // namespace

ZbiorPrzegladu zbiorPrzegladu(const std::vector<Tinfo_dekl> &dane)
{
    ZbiorPrzegladu z;
    z.pola = {poleLiczby("ID"), poleTekstu("NIP", 20), poleTekstu("NAZWA", 250)};
    // Four columns for each of four declarations follow the three firm columns, 19 in all. The
    // prefixes become part of the field names, which filtrDoWykonania relies on.
    for (const char *k : {"V7", "VUE", "V27", "JPK"}) {
        const std::string r(k);
        // the status holds the row's note after it, as long as the lists' one
        z.pola.insert(z.pola.end(), {poleTekstu(r + "DEKL", 30), poleTekstu(r + "STAT", 1100), poleLiczby(r + "STAT_N"),
                                     poleTekstu(r + "NADA", 30)});
    }
    for (const Tinfo_dekl &i : dane) {
        const Trec_dekl &t = i.dekl;
        // When the firm's data could not be read, the name column carries the error text instead,
        // so the row still appears and says why.
        std::vector<db::Value> w{db::Value(i.ident_frm.id), wartoscTekstu(i.ident_frm.nip),
                                 wartoscTekstu(t.daneok ? i.ident_frm.logo : t.blad)};
        // The order must match the prefixes above: dv7 fills the V7 columns, dvjpk the JPK ones.
        for (const Tstatusdekl *d : {&t.dv7, &t.dvue, &t.dv27, &t.dvjpk}) {
            const TekstStanu s = tekstStanu(t, *d);
            w.push_back(wartoscTekstu(s.dekl));
            w.push_back(wartoscTekstu(s.stat));
            // A declaration that does not exist gets 0, whatever its status field holds.
            w.push_back(db::Value(d->jest ? d->status : 0));
            w.push_back(wartoscTekstu(s.nada));
        }
        z.wiersze.push_back(std::move(w));
    }
    return z;
}

std::pair<QString, QString> filtrDoWykonania()
{
    // The condition names the NADA columns built in zbiorPrzegladu, so a changed prefix there must
    // be changed here too. JPKNADA is not tested: a firm with only that column set is not
    // selected.
    return {QStringLiteral("(v7nada = 'W*') or (vuenada = 'W*') or (v27nada = 'W*')"), QStringLiteral("Do wykonania")};
}

ZbiorPrzegladu zbiorLiczbKsiegowan(const std::vector<rama::Tile_ks> &dane)
{
    ZbiorPrzegladu z;
    z.pola = {poleLiczby("ID"),   poleTekstu("NIP", 20), poleTekstu("NAZWA", 250), poleLiczby("IKPR"),
              poleLiczby("SKPR"), poleLiczby("IREJ"),    poleLiczby("SREJ")};
    for (const rama::Tile_ks &t : dane) {
        // Counts of a firm not read to the end are not shown.
        const auto ile = [&t](int n) { return db::Value(t.daneok ? n : 0); };
        // Seven values in the order of the fields above; the id, NIP and name stay even when the
        // counts are zeroed.
        z.wiersze.push_back({db::Value(t.ident_frm.id), wartoscTekstu(t.ident_frm.nip), wartoscTekstu(t.ident_frm.logo),
                             ile(t.w_kpr), ile(t.w_kprs), ile(t.w_rej), ile(t.w_rejs)});
    }
    return z;
}

QString linieMiesiacaDruku(rokres o)
{
    static const char *const kMiesiace[12] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec",
                                              "Lipiec", "Sierpień", "Wrzesień", "Październik", "Listopad",
                                              "Grudzień"};
    // Months run from 1 and the array from 0, so mc = 3 takes index 2, "Marzec", and with rok =
    // 2024 the line ends "Marzec 2024". A month outside 1..12 leaves the name empty instead of
    // reading past the array.
    const QString mc = o.mc >= 1 && o.mc <= 12 ? QString::fromUtf8(kMiesiace[o.mc - 1]) : QString();
    return QStringLiteral("\"mc\" - ") + mc + u' ' + QString::number(o.rok);
}

QString linieRokuDruku(rokres o)
{
    static const char *const kDopelniacz[12] = {"stycznia", "lutego", "marca", "kwietnia", "maja", "czerwca",
                                                "lipca", "sierpnia", "września", "października", "listopada",
                                                "grudnia"};
    // The genitive is needed after "do końca": mc = 3 ends the line with "marca". An invalid month
    // leaves the ending blank.
    const QString mc = o.mc >= 1 && o.mc <= 12 ? QString::fromUtf8(kDopelniacz[o.mc - 1]) : QString();
    return QStringLiteral("\"rok\" - od początku roku do końca ") + mc;
}

} // namespace vimo::overview
