/*
 * Turns a filled-in document into a Zlecenie, the order that says what is to be written: a book
 * row (kpr), register rows (rejestr), updates of existing rows (aktualizacje) and, for a moved
 * stock-taking, a step to run inside the transaction. The zlecenie() overloads only build columns
 * and run no query themselves. Sales and purchases are checked first and throw
 * std::invalid_argument before anything is built. Book amounts pass through the converter's b()
 * and register amounts through its r(), so the two sides of one document can be converted
 * differently.
 */
#include "dokumenty.h"

#include "kolumny_p.h"
#include "tdm.h"

#include <stdexcept>

namespace vimo::ksiega {


// ---- sale ----

Money sumaNetto(const Sprzedaz &x)
{
    // pjn_usl and pusta are in none of the totals; each goes to a column of its own.
    Money m = x.v0 + x.zw + x.exp + x.wue + x.pjn + x.ptk + x.noV + x.marza;
    for (const auto &g : x.grupy)
        m += g.netto;
    return m;
}

Money sumaVat(const Sprzedaz &x)
{
    Money m;
    for (const auto &g : x.grupy)
        m += g.vat;
    return m;
}

// Takes the gross of each rate group as entered, not net plus VAT, so a gross that was rounded
// differently is kept. The amounts outside the groups have no VAT here and count at their net
// value.
Money sumaBrutto(const Sprzedaz &x)
{
    Money m = x.v0 + x.zw + x.exp + x.wue + x.pjn + x.ptk + x.noV + x.marza;
    for (const auto &g : x.grupy)
        m += g.brutto;
    return m;
}

namespace {

// Tests each amount by itself, because a sum would call an entry of 100 and -100 empty.
bool wszystkieZerowe(std::initializer_list<Money> kwoty, const std::array<GrupaStawki, 3> &grupy)
{
    for (const Money &m : kwoty)
        if (!m.isZero())
            return false;
    for (const auto &g : grupy)
        if (!g.netto.isZero() || !g.vat.isZero() || !g.brutto.isZero())
            return false;
    return true;
}

// An entry that names nothing and carries nothing would take a book and a
// register number of its own.
std::optional<QString> pustyZapis(const Kontrahent &k, const QString &dowod, bool bezKwot)
{
    // Any one of the four is enough to pass: a name, a NIP, a document number or a single non-zero
    // amount. nullopt means there is no objection.
    if (!k.nazwa.trimmed().isEmpty() || !k.nip.trimmed().isEmpty() || !dowod.trimmed().isEmpty() || !bezKwot)
        return std::nullopt;
    return QStringLiteral("Zapis jest pusty: brak kontrahenta, numeru dowodu i kwot.\n"
                          "Wpisz przynajmniej numer dowodu lub kontrahenta i kwotę.");
}

} // namespace

// Also looks at pjn_usl and pusta, which the totals leave out, so an entry holding just one of
// them is not empty.
std::optional<QString> bladPustegoZapisu(const Sprzedaz &x)
{
    return pustyZapis(
        x.kontrahent, x.dowod,
        wszystkieZerowe({x.v0, x.zw, x.exp, x.wue, x.pjn, x.pjn_usl, x.ptk, x.noV, x.marza, x.pusta}, x.grupy));
}

// The incidental costs nK and vK count here although sumaNetto() and sumaBrutto() skip them: a
// purchase document may carry costs alone.
std::optional<QString> bladPustegoZapisu(const Zakup &x)
{
    return pustyZapis(x.kontrahent, x.dowod,
                      wszystkieZerowe({x.nV0, x.vV0, x.nVnoV, x.marza, x.pusta, x.nK, x.vK}, x.grupy));
}

// Checks that the amounts of the new sale can be taken out of an existing register row; without a
// reduction there is nothing to check. A converted document is refused because the subtraction in
// zlecenie() uses the amounts as entered, while the new row would hold converted ones.
std::optional<QString> bladRedukcji(const Sprzedaz &x)
{
    if (!x.redukcja)
        return std::nullopt;
    const Redukcja &r = *x.redukcja;
    if (x.waluta.przeliczaj)
        return QStringLiteral("Nie można pomniejszyć zapisu o kwoty przeliczane wg kursu waluty.");
    // The reduced row gives up exactly what the new one takes, group by
    // group; an amount that is not moved would make its gross disagree
    // with its amounts.
    if (!x.noV.isZero())
        return QStringLiteral("Kwoty \"Nie podlega VAT\" nie można przenieść z pomniejszanego zapisu.");
    const Money zero;
    // These pairs must cover every column that zlecenie() subtracts from the reduced row; a column
    // added there and not here would go unchecked.
    const std::array<std::pair<Money, Money>, 13> pary{{
        {x.grupy[0].netto, r.netto[0]}, {x.grupy[0].vat, r.vat[0]},
        {x.grupy[1].netto, r.netto[1]}, {x.grupy[1].vat, r.vat[1]},
        {x.grupy[2].netto, r.netto[2]}, {x.grupy[2].vat, r.vat[2]},
        {x.v0, r.v0}, {x.zw, r.zw}, {x.exp, r.exp}, {x.wue, r.wue}, {x.pjn, r.pjn}, {x.ptk, r.ptk},
        {x.marza, r.marza},
    }};
    // Zero passes and means that nothing moves. A negative amount would make the old row grow, and
    // one above the stored amount would turn it negative: 120 taken from 100 leaves -20.
    for (const auto &[nowa, stara] : pary) {
        if (nowa < zero)
            return QStringLiteral("Ujemnej kwoty nie można przenieść z pomniejszanego zapisu.");
        if (nowa > stara)
            return QStringLiteral("Kwota zapisu jest większa niż kwota pomniejszanego zapisu.");
    }
    // The old row loses net and VAT in their own columns but the entered gross in wart_br, so the
    // three must agree or its gross would stop matching its parts.
    for (const auto &g : x.grupy) {
        if (g.brutto != g.netto + g.vat)
            return QStringLiteral("Netto + VAT ≠ Brutto: pomniejszenie zapisu niemożliwe.");
    }
    return std::nullopt;
}

// Builds a book row for variant 'K' only, then one "S" register row, and, when the sale is split
// off an existing row, an update that lowers that row. Both checks run first, and their text
// becomes the message of the exception.
Zlecenie zlecenie(const Sprzedaz &x)
{
    if (const auto blad = bladPustegoZapisu(x))
        throw std::invalid_argument(blad->toStdString());
    if (const auto blad = bladRedukcji(x))
        throw std::invalid_argument(blad->toStdString());
    const Przelicznik p{x.waluta};
    Zlecenie z = zlecenieRejestru(x.tryb);
    if (x.tryb.wariant == 'K') {
        asql k;
        poczatekKpr(k, x.tryb, 1, x.dowod, x.kontrahent, x.opis);
        // The book takes the net total, with no VAT. It is converted once as a sum, whereas the
        // register below converts amount by amount.
        kol(k, "sprzedaz", kwotaSql(p.b(sumaNetto(x))));
        kol(k, "pusta", kwotaSql(p.b(x.pusta)));
        p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
        koniecKpr(k, x.uwagi, x.termin, x.data_zapl);
        z.kpr = k;
    }
    WierszRejestru w = wierszRejestru(x.tryb, QStringLiteral("S"), x.data_vat);
    asql &r = w.kolumny;
    const int war = x.tryb.war_rej;
    kol(r, "data_rej", dataOczekujacego(x.data_vat, war));
    // A missing sale or issue date falls back to the VAT date.
    kol(r, "data_sprz", dataOczekujacego(x.data_sprz.isEmpty() ? x.data_vat : x.data_sprz, war));
    kol(r, "data_wyst", dataOczekujacego(x.data_wyst.isEmpty() ? x.data_vat : x.data_wyst, war));
    kontrahentWiersza(r, x.dowod, x.kontrahent);
    kol(r, "uwagi", tekstSql(x.uwagi));
    kol(r, "j_mpp", x.mpp ? QStringLiteral("1") : QStringLiteral("0"));
    static const char *const kNetto[] = {"netto_a", "netto_b", "netto_c"};
    static const char *const kVat[] = {"vat_a", "vat_b", "vat_c"};
    static const char *const kSv[] = {"sv_a", "sv_b", "sv_c"};
    // Sums the converted amounts exactly as they are written, so that in a converted row wart_br
    // equals its columns. Without conversion the gross entered on the form is used instead.
    Money brutto;
    for (int i = 0; i < 3; ++i) {
        const Money n = p.r(x.grupy[i].netto);
        const Money v = p.r(x.grupy[i].vat);
        brutto += n + v;
        kol(r, kNetto[i], kwotaSql(n));
        kol(r, kVat[i], kwotaSql(v));
        kol(r, kSv[i], kwotaSql(x.stawki[i]));
    }
    const std::pair<const char *, Money> jedne[] = {
        {"netto_V0", x.v0},   {"netto_Vzw", x.zw},     {"netto_Vexp", x.exp},
        {"netto_VwUE", x.wue}, {"netto_Vpjn", x.pjn},   {"netto_Vptk", x.ptk},
        {"netto_VnoV", x.noV}, {"sp_vat_marza", x.marza},
    };
    for (const auto &[pole, kwota] : jedne) {
        const Money m = p.r(kwota);
        brutto += m;
        kol(r, pole, kwotaSql(m));
    }
    // Written after the loop so that it stays out of brutto, as it stays out of sumaBrutto().
    kol(r, "netto_Vpjn8", kwotaSql(p.r(x.pjn_usl)));
    kol(r, "wart_br", kwotaSql(x.waluta.przeliczaj ? brutto : sumaBrutto(x)));
    p.kursRej(r, x.uwagi_vat);
    kol(r, "art100", Tdm::sts(Tdm::tnb2s(x.art100)));
    kol(r, "art129", Tdm::sts(Tdm::tnb2s(x.art129)));
    kol(r, "tr3str", Tdm::sts(Tdm::tnb2s(x.tr3str)));
    // Variant 2 stores zd_zdnia and zd_term in place of the due and payment dates; the row never
    // gets both pairs.
    if (war == 2) {
        kol(r, "zd_zdnia", dataKol(x.zd_zdnia));
        kol(r, "zd_term", dataKol(x.zd_term));
    } else {
        kol(r, "termin", dataKol(x.termin));
        kol(r, "data_zapl", dataKol(x.data_zapl));
    }
    kol(r, "rd", tekstSql(x.rd));
    kol(r, "aktywnosc", tekstSql(x.maska));
    kol(r, "skasowany", QStringLiteral("'N'"));
    znacznikiWiersza(r, x.znaczniki);
    z.rejestr.push_back(w);

    if (x.redukcja) {
        // What moves to the new row leaves the reduced one: the register's
        // totals stay as they were.
        const Redukcja &red = *x.redukcja;
        // Example: a row of 100 + 23 = 123 gives up 40 + 9.20. The new row holds 49.20, the old
        // one keeps 60 + 13.80 = 73.80, and together they still make 123. Columns from which
        // nothing moves are not written at all.
        Aktualizacja u{QStringLiteral("rej"), red.id, {}};
        for (int i = 0; i < 3; ++i) {
            // Net and VAT are rewritten as a pair even if just one of them moves. Testing for more
            // than zero is enough, since bladRedukcji() has already refused negative amounts.
            if (x.grupy[i].netto > Money() || x.grupy[i].vat > Money()) {
                kol(u.kolumny, kNetto[i], kwotaSql(red.netto[i] - x.grupy[i].netto));
                kol(u.kolumny, kVat[i], kwotaSql(red.vat[i] - x.grupy[i].vat));
            }
        }
        const std::tuple<const char *, Money, Money> pojedyncze[] = {
            {"netto_V0", x.v0, red.v0},     {"netto_Vzw", x.zw, red.zw},   {"netto_Vexp", x.exp, red.exp},
            {"netto_VwUE", x.wue, red.wue}, {"netto_Vpjn", x.pjn, red.pjn}, {"netto_Vptk", x.ptk, red.ptk},
            {"sp_vat_marza", x.marza, red.marza},
        };
        for (const auto &[pole, nowa, stara] : pojedyncze) {
            if (nowa > Money())
                kol(u.kolumny, pole, kwotaSql(stara - nowa));
        }
        // When no amount moves, the old row is left alone and no update is ordered.
        if (!u.kolumny.empty()) {
            kol(u.kolumny, "wart_br", kwotaSql(red.br - sumaBrutto(x)));
            z.aktualizacje.push_back(u);
        }
    }
    return z;
}

// ---- book-only sale ----

Zlecenie zlecenie(const SprzedazKsiegi &x)
{
    // Only the book and the date are set; the rest of Tryb keeps its defaults. The order gets a
    // book row without a contractor and no register row is added.
    Tryb t;
    t.ksiega = x.ksiega;
    t.data_kpr = x.data_kpr;
    Zlecenie z = zlecenieRejestru(t);
    asql k;
    poczatekKpr(k, t, 1, x.dowod, Kontrahent{}, x.opis);
    kol(k, "sprzedaz", kwotaSql(x.kwota));
    kol(k, "pusta", kwotaSql(Money()));
    kol(k, "uwagi_pit", tekstSql(QString()));
    kol(k, "uwagi", tekstSql(QString()));
    // A sale booked without its buyer is settled on the spot (the day's
    // takings, receipts): it is due and paid at its own date.
    kol(k, "termin", dataKol(x.data_kpr));
    kol(k, "data_zapl", dataKol(x.data_kpr));
    kol(k, "skasowany", QStringLiteral("'N'"));
    z.kpr = k;
    return z;
}

// ---- costs ----

Zlecenie zlecenie(const KosztyDokument &x)
{
    // Books the costs for variant 'K' and adds one "K" register row, unless the book is all that
    // is wanted. The shares and sums come from oblicz(), which works on a copy of the amounts
    // because tryb_ksiegi must be set from the variant before the call.
    const Przelicznik p{x.waluta};
    Koszty kw = x.kwoty;
    kw.tryb_ksiegi = x.tryb.wariant == 'K';
    const KosztyWynik o = oblicz(kw);
    Zlecenie z = zlecenieRejestru(x.tryb);
    if (x.tryb.wariant == 'K') {
        asql k;
        poczatekKpr(k, x.tryb, 3, x.dowod, x.kontrahent, x.opis);
        // Only the proc_pit share of the other costs reaches the book; wynagr goes in whole. The
        // share itself is stored in pit_proc_odl, rounded to four places.
        const Money ksiegowane = procent(o.suma_netto_inne, o.proc_pit);
        kol(k, "k_wynagr", kwotaSql(p.b(kw.wynagr)));
        kol(k, "k_inne", kwotaSql(p.b(ksiegowane)));
        kol(k, "pusta", kwotaSql(p.b(x.pusta)));
        p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
        kol(k, "pit_proc_odl", QString::fromStdString(Tdm::myround(o.proc_pit, 4).toString(4)));
        koniecKpr(k, x.uwagi, x.termin, x.data_zapl);
        z.kpr = k;
        // With 4 a book entry ends here and has no register row. In the other variants the row is
        // still built, and 4 is stored as 3 below.
        if (x.odl_vat == 4)
            return z;
    }
    WierszRejestru w = wierszRejestru(x.tryb, QStringLiteral("K"), x.data_vat);
    asql &r = w.kolumny;
    const int war = x.tryb.war_rej;
    datyZakupuWiersza(r, x.data_vat, x.data_zaku, x.data_wply, war);
    kontrahentWiersza(r, x.dowod, x.kontrahent);
    // The parts are converted one by one and the gross is added up from the results, so the row
    // agrees with itself. Without conversion the sums of oblicz() are stored as they are.
    if (x.waluta.przeliczaj) {
        const Money W = p.r(kw.wynagr);
        const Money n = p.r(o.netto_do_rej);
        const Money v = p.r(o.vat_do_odl);
        kol(r, "netto_koszt", kwotaSql(W + n));
        kol(r, "vat_koszt", kwotaSql(v));
        kol(r, "wart_br", kwotaSql(W + n + v));
    } else {
        kol(r, "netto_koszt", kwotaSql(o.netto_koszt));
        kol(r, "vat_koszt", kwotaSql(o.vat_do_odl));
        kol(r, "wart_br", kwotaSql(o.suma_brutto));
    }
    p.kursRej(r, x.uwagi_vat);
    kol(r, "uwagi", tekstSql(x.uwagi));
    // An edit shows the stored amounts at 100 %: writing that back would
    // lose the deduction the row was posted with.
    if (x.tryb.wariant != '4')
        kol(r, "vat_proc_odl", QString::fromStdString(Tdm::myround(o.proc_vat, 4).toString(4)));
    // Only 1 and 2 are kept; any other choice is stored as 3.
    kol(r, "odl_vat", QString::number(x.odl_vat == 1 || x.odl_vat == 2 ? x.odl_vat : 3));
    terminyWiersza(r, x.termin, x.data_zapl, war, x.zd_zdnia, x.zd_term);
    koniecWiersza(r, x.rd, x.maska, x.znaczniki);
    z.rejestr.push_back(w);
    return z;
}

// ---- purchase ----

Money sumaNetto(const Zakup &x)
{
    // vV0 is VAT and is left out here, as are the incidental costs, which have a book column and a
    // register row of their own.
    Money m = x.nV0 + x.nVnoV + x.marza;
    for (const auto &g : x.grupy)
        m += g.netto;
    return m;
}

// Unlike the net sum it includes vV0, since that VAT belongs to the gross of the purchase. The
// groups give their gross as entered.
Money sumaBrutto(const Zakup &x)
{
    Money m = x.nV0 + x.vV0 + x.nVnoV + x.marza;
    for (const auto &g : x.grupy)
        m += g.brutto;
    return m;
}

// One document can give up to three rows: the book row for variant 'K', the "Z" register row for
// the purchase and a "K" row for its incidental costs. The last needs variant 'K' too, so a
// register-only entry gives the "Z" row alone.
Zlecenie zlecenie(const Zakup &x)
{
    if (const auto blad = bladPustegoZapisu(x))
        throw std::invalid_argument(blad->toStdString());
    const Przelicznik p{x.waluta};
    Zlecenie z = zlecenieRejestru(x.tryb);
    const int war = x.tryb.war_rej;
    if (x.tryb.wariant == 'K') {
        asql k;
        poczatekKpr(k, x.tryb, 2, x.dowod, x.kontrahent, x.opis);
        kol(k, "zakup", kwotaSql(p.b(sumaNetto(x))));
        kol(k, "pusta", kwotaSql(p.b(x.pusta)));
        p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
        // nK fills one column or the other, never both; the same flag later picks the remark on
        // the costs row.
        kol(k, x.koszty_uboczne ? "k_uboczny" : "k_inne", kwotaSql(p.b(x.nK)));
        koniecKpr(k, x.uwagi, x.termin, x.data_zapl);
        z.kpr = k;
        // Neither the purchase nor its costs go to the registers.
        if (x.nie_do_rejestru)
            return z;
    }
    // The dates and the contractor are the same on both register rows, so they are set in one
    // place. Amounts and remarks differ and are added by each row itself.
    auto wspolne = [&](WierszRejestru &w) {
        asql &r = w.kolumny;
        datyZakupuWiersza(r, x.data_vat, x.data_zaku, x.data_wply, w.war_rej);
        kontrahentWiersza(r, x.dowod, x.kontrahent);
    };
    WierszRejestru w = wierszRejestru(x.tryb, QStringLiteral("Z"), x.data_vat);
    wspolne(w);
    asql &r = w.kolumny;
    kol(r, "uwagi", tekstSql(x.uwagi));
    static const char *const kNettoZ[] = {"netto_a", "netto_b", "netto_c"};
    static const char *const kVatZ[] = {"vat_a", "vat_b", "vat_c"};
    static const char *const kSvZ[] = {"sv_a", "sv_b", "sv_c"};
    Money brutto;
    for (int i = 0; i < 3; ++i) {
        const Money n = p.r(x.grupy[i].netto);
        const Money v = p.r(x.grupy[i].vat);
        brutto += n + v;
        kol(r, kNettoZ[i], kwotaSql(n));
        kol(r, kVatZ[i], kwotaSql(v));
    }
    // vat_V0 belongs in this table because brutto must hold the same parts as sumaBrutto().
    const std::pair<const char *, Money> jedne[] = {
        {"netto_V0", x.nV0}, {"vat_V0", x.vV0}, {"netto_VnoV", x.nVnoV}, {"zak_vat_marza", x.marza}};
    for (const auto &[pole, kwota] : jedne) {
        const Money m = p.r(kwota);
        brutto += m;
        kol(r, pole, kwotaSql(m));
    }
    kol(r, "wart_br", kwotaSql(x.waluta.przeliczaj ? brutto : sumaBrutto(x)));
    p.kursRej(r, x.uwagi_vat);
    for (int i = 0; i < 3; ++i)
        kol(r, kSvZ[i], kwotaSql(x.stawki[i]));
    kol(r, "art129", QStringLiteral("'N'"));
    kol(r, "art100", QStringLiteral("'N'"));
    terminyWiersza(r, x.termin, x.data_zapl, war, x.zd_zdnia, x.zd_term);
    koniecWiersza(r, x.rd, x.maska, x.znaczniki);
    z.rejestr.push_back(w);

    // The costs register takes the incidental costs only when they carry VAT.
    if (x.tryb.wariant == 'K' && x.vK.abs() > Money::fromRaw(90) && !x.koszty_bez_rejestru) {
        // The limit is tested on the absolute value, so a correction with negative VAT gets its
        // row as well. Costs that stay under it are still in the book row above.
        WierszRejestru kw = wierszRejestru(x.tryb, QStringLiteral("K"), x.data_vat);
        wspolne(kw);
        asql &q = kw.kolumny;
        const Waluta &wal = x.waluta;
        // The remark is built here and x.uwagi_vat is not copied. With conversion it opens with
        // the rate, for example "100 HUF=" and the figure, and ends with a short mark for the kind
        // of cost; otherwise the kind is spelled out.
        if (wal.przeliczaj)
            kol(q, "uwagi_vat", tekstSql((QString::number(wal.przelicznik) + u' ' + wal.kod + u'=' + kursFormy(wal.kurs_rej)).trimmed()
                                + (x.koszty_uboczne ? QStringLiteral(" K.ub.zak.") : QStringLiteral(" Pozost.w."))));
        else
            kol(q, "uwagi_vat", tekstSql(x.koszty_uboczne ? QStringLiteral("Koszty uboczne zakupu") : QStringLiteral("Pozostałe wydatki")));
        const Money n = p.r(x.nK), v = p.r(x.vK);
        kol(q, "wart_br", kwotaSql(n + v));
        kol(q, "netto_koszt", kwotaSql(n));
        kol(q, "vat_koszt", kwotaSql(v));
        // Here 2 and 3 are kept and anything else becomes 1, while a costs document falls back to
        // 3.
        kol(q, "odl_vat", QString::number(x.odl_vat_k == 2 || x.odl_vat_k == 3 ? x.odl_vat_k : 1));
        kol(q, "vat_proc_odl", QStringLiteral("100"));
        kol(q, "art129", QStringLiteral("'N'"));
        kol(q, "art100", QStringLiteral("'N'"));
        kol(q, "termin", dataKol(x.termin));
        kol(q, "data_zapl", dataKol(x.data_zapl));
        kol(q, "rd", tekstSql(x.rd));
        // A fixed mask of twenty X; x.maska goes with the purchase row only.
        kol(q, "aktywnosc", tekstSql(QString(20, u'X')));
        kol(q, "skasowany", QStringLiteral("'N'"));
        znacznikiWiersza(q, x.znaczniki);
        z.rejestr.push_back(kw);
    }
    return z;
}

// ---- multi-line purchase ----

Zlecenie zlecenie(const ZakupMix &x)
{
    // Posts one book row and up to four register rows: "Z" for purchases, two "K" rows for
    // incidental and other costs, and "T" for the nT and vT amounts. There is no variant to test,
    // so the book row is always built and the order is filled by hand.
    const Waluta &wal = x.waluta;
    const Przelicznik p{wal};
    Zlecenie z;
    z.ksiega = x.ksiega;
    z.data_kpr = x.data_kpr;
    asql k;
    Tryb t;
    t.ksiega = x.ksiega;
    t.data_kpr = x.data_kpr;
    poczatekKpr(k, t, 0, x.dowod, x.kontrahent, x.opis);
    Money sumaT;
    for (int i = 0; i < 5; ++i)
        sumaT += x.nT[i];
    const Money N = x.na + x.nb + x.nc + x.nV0 + x.nVnoV;
    // A column whose amount is zero is left out of the row instead of being written as 0. The two
    // sums are tested apart, so 100 and -100 still write the column.
    if (!N.isZero() || !sumaT.isZero())
        kol(k, "zakup", kwotaSql(p.b(N + sumaT)));
    if (!x.nK.isZero())
        kol(k, "k_uboczny", kwotaSql(p.b(x.nK)));
    if (!x.npw.isZero())
        kol(k, "k_inne", kwotaSql(p.b(x.npw)));
    kol(k, "pusta", kwotaSql(p.b(x.pusta)));
    p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
    koniecKpr(k, x.uwagi, x.termin, x.data_zapl);
    z.kpr = k;

    // A waiting document takes variant 4 whatever war_rej says.
    const int war = x.oczekuje ? 4 : x.war_rej;
    // Gives a row the columns shared by all the types. The type and the variant are parameters
    // because the costs rows do not follow war_rej: they take 4 for a waiting document and 0
    // otherwise.
    auto wspolne = [&](const QString &typ, int wariant) {
        WierszRejestru w;
        w.typ_rej = typ;
        w.war_rej = wariant;
        w.data_numeracji = x.data_vat;
        asql &r = w.kolumny;
        datyZakupuWiersza(r, x.data_vat, x.data_zaku, x.data_wply, war);
        kontrahentWiersza(r, x.dowod, x.kontrahent);
        kol(r, "termin", dataKol(x.termin));
        kol(r, "data_zapl", dataKol(x.data_zapl));
        kol(r, "rd", tekstSql(x.rd));
        kol(r, "skasowany", QStringLiteral("'N'"));
        znacznikiWiersza(r, x.znaczniki);
        return w;
    };

    // The order must match the column names in pola, index by index: 6 is nV0 and goes to
    // netto_V0, 7 is vV0 and goes to vat_V0. An amount added to one list needs its name at the
    // same place in the other.
    const std::array<Money, 9> zakupy{x.na, x.va, x.nb, x.vb, x.nc, x.vc, x.nV0, x.vV0, x.nVnoV};
    bool saZakupy = false;
    for (Money m : zakupy)
        saZakupy = saZakupy || !m.isZero();
    if (saZakupy && !x.nie_do_rejestru) {
        WierszRejestru w = wspolne(QStringLiteral("Z"), war);
        asql &r = w.kolumny;
        kol(r, "uwagi", tekstSql(x.uwagi));
        const char *const pola[] = {"netto_a", "vat_a", "netto_b", "vat_b", "netto_c",
                                    "vat_c",   "netto_V0", "vat_V0", "netto_VnoV"};
        Money br;
        for (size_t i = 0; i < zakupy.size(); ++i) {
            const Money m = p.r(zakupy[i]);
            br += m;
            kol(r, pola[i], kwotaSql(m));
        }
        // The gross is added up from the converted columns, with or without a foreign currency.
        kol(r, "wart_br", kwotaSql(br));
        p.kursRej(r, x.uwagi_vat);
        kol(r, "sv_a", kwotaSql(x.stawki[0]));
        kol(r, "sv_b", kwotaSql(x.stawki[1]));
        kol(r, "sv_c", kwotaSql(x.stawki[2]));
        kol(r, "art129", QStringLiteral("'N'"));
        kol(r, "art100", QStringLiteral("'N'"));
        kol(r, "aktywnosc", tekstSql(x.maska));
        z.rejestr.push_back(w);
    }
    const Money prog = Money::fromRaw(90);
    // Appends one costs row for a net and VAT pair. It is called once for each kind of cost, so a
    // document with both gets two "K" rows, told apart by uwagi_vat.
    auto kosztowy = [&](Money n, Money v, const QString &opis, const char *dopisek) {
        WierszRejestru w = wspolne(QStringLiteral("K"), x.oczekuje ? 4 : 0);
        asql &r = w.kolumny;
        kol(r, "netto_koszt", kwotaSql(p.r(n)));
        kol(r, "vat_koszt", kwotaSql(p.r(v)));
        kol(r, "wart_br", kwotaSql(p.r(n) + p.r(v)));
        if (wal.przeliczaj)
            kol(r, "uwagi_vat", tekstSql((QString::number(wal.przelicznik) + u' ' + wal.kod + u'=' + kursFormy(wal.kurs_rej)).trimmed()
                                + QString::fromUtf8(dopisek)));
        else
            kol(r, "uwagi_vat", tekstSql(opis));
        kol(r, "odl_vat", QString::number(x.odl_vat_k == 2 || x.odl_vat_k == 3 ? x.odl_vat_k : 1));
        kol(r, "vat_proc_odl", QStringLiteral("100"));
        kol(r, "art129", QStringLiteral("'N'"));
        kol(r, "art100", QStringLiteral("'N'"));
        kol(r, "aktywnosc", tekstSql(QString(20, u'X')));
        z.rejestr.push_back(w);
    };
    // Net or VAT above the limit is enough here, whereas the plain purchase looks at the VAT
    // alone.
    if (!x.koszty_bez_rejestru && (x.nK.abs() > prog || x.vK.abs() > prog))
        kosztowy(x.nK, x.vK, QStringLiteral("Koszty uboczne zakupu"), " K.ub.zak.");
    if (!x.koszty_bez_rejestru && (x.npw.abs() > prog || x.vpw.abs() > prog))
        kosztowy(x.npw, x.vpw, QStringLiteral("Pozostałe wydatki"), " Pozost.w.");

    // Neither nie_do_rejestru nor koszty_bez_rejestru holds this row back: one non-zero amount in
    // the five pairs is enough to write it.
    bool saT = false;
    for (int i = 0; i < 5; ++i)
        saT = saT || !x.nT[i].isZero() || !x.vT[i].isZero();
    if (saT) {
        WierszRejestru w = wspolne(QStringLiteral("T"), war);
        asql &r = w.kolumny;
        kol(r, "data_rej_2", QStringLiteral("NULL"));
        kol(r, "data_sprz", QStringLiteral("NULL"));
        kol(r, "data_wyst", QStringLiteral("NULL"));
        kol(r, "uwagi", tekstSql(x.uwagi));
        const char *const nPola[] = {"netto_a", "netto_b", "netto_c", "netto_d", "netto_e"};
        const char *const vPola[] = {"vat_a", "vat_b", "vat_c", "vat_d", "vat_e"};
        Money br;
        for (int i = 0; i < 5; ++i) {
            const Money n = p.r(x.nT[i]);
            const Money v = p.r(x.vT[i]);
            br += n + v;
            kol(r, nPola[i], kwotaSql(n));
            kol(r, vPola[i], kwotaSql(v));
        }
        // In a "T" row vat_V0 carries vndo, which is written after the loop and so is not part of
        // wart_br. In the "Z" row the same column carries vV0 and does count.
        kol(r, "vat_V0", kwotaSql(p.r(x.vndo)));
        kol(r, "wart_br", kwotaSql(br));
        p.kursRej(r, x.uwagi_vat);
        kol(r, "tr3str", Tdm::sts(Tdm::tnb2s(x.tr3str)));
        kol(r, "art28b", Tdm::sts(Tdm::tnb2s(x.art28b)));
        kol(r, "art17ust1", x.pjn8 ? QStringLiteral("'8'") : QStringLiteral("'7'"));
        kol(r, "st", QStringLiteral("'N'"));
        kol(r, "odl_vat", QString::number(x.odl_vat_t == 1 || x.odl_vat_t == 2 ? x.odl_vat_t : 3));
        kol(r, "aktywnosc", tekstSql(x.maska));
        z.rejestr.push_back(w);
    }
    return z;
}

// ---- stock-taking ----

Zlecenie zlecenie(const Remanent &x)
{
    // A new stock-taking becomes a book row, a changed one an update of row id_zmiany. Both share
    // the date, document number, description and value. The book, the kind and the deletion mark
    // are set only on a new row, so a change cannot turn an opening stock into a closing one.
    Zlecenie z;
    z.ksiega = x.ksiega;
    z.data_kpr = x.data;
    asql k;
    kol(k, "data_kpr", dataKol(x.data));
    kol(k, "dowod", tekstSql(x.dowod));
    kol(k, "opis", tekstSql(x.opis));
    kol(k, "zakup", kwotaSql(x.wartosc));
    if (x.id_zmiany <= 0) {
        kol(k, "nr_kpr", QString::number(x.ksiega.id_ks));
        // TDochodRoczny relies on these codes: 99 is read as the opening stock, both can serve as
        // the closing one, and both lie outside the coto<90 of its sums.
        kol(k, "coto", QString::number(x.otwierajacy ? 99 : 98));
        kol(k, "skasowany", QStringLiteral("'N'"));
        z.kpr = k;
        return z;
    }
    // The posting service adds kto and kiedy.
    z.aktualizacje.push_back(Aktualizacja{QStringLiteral("kpr"), x.id_zmiany, k});
    const TDate stara = x.stara_data.isEmpty() ? x.data : x.stara_data;
    // Moving the date changes the row's place among the others, so the book is renumbered from the
    // earlier of the two dates: a move from 31 to 15 January or back starts at the 15th. An empty
    // stara_data counts as no move.
    if (stara != x.data) {
        const raktywna_ksiega ks = x.ksiega;
        const TDate od = stara < x.data ? stara : x.data;
        // Runs later, when x may be gone, so the book and the date are captured by value. An empty
        // string reports success; a failure without a text of its own gets a general one, as it
        // would otherwise pass for success.
        z.w_transakcji = [ks, od](db::Transaction &t, int) {
            const refekt r = Tdm::numeruj_qx(t, ks, od);
            return r.ok ? QString() : (r.text.isEmpty() ? QStringLiteral("Numeracja księgi nie powiodła się") : r.text);
        };
    }
    return z;
}

} // namespace vimo::ksiega

