#include "dokumenty.h"

#include "tdm.h"

#include <stdexcept>

namespace vimo::ksiega {

namespace {

QString c(Money m)
{
    return Tdm::cts(m);
}
QString s(const QString &t)
{
    return Tdm::sts(t);
}
QString d(TDate x)
{
    return Tdm::dts(x);
}
void a(asql &w, const char *pole, const QString &wart)
{
    Tdm::aadd(w, QString::fromLatin1(pole), wart);
}

// The dates a waiting entry leaves empty.
QString dataRej(TDate x, int war_rej)
{
    return war_rej == 4 ? QStringLiteral("NULL") : d(x);
}

void znaczniki(asql &w, const Znaczniki &z)
{
    for (const auto &[kolumna, jest] : z)
        Tdm::aadd(w, kolumna, jest ? QStringLiteral("1") : QStringLiteral("0"));
}

QString dataKursuTekst(TDate x)
{
    return Tdm::formdate(x, QStringLiteral("dd.mm.yyyy"));
}

QString kursFormy(Money kurs)
{
    return Tdm::myformatcurr(QStringLiteral("0.0000"), kurs);
}

// A converted amount of the book row (b) or of the register row (r).
struct Przelicznik
{
    const Waluta &w;
    Money b(Money x) const { return w.przeliczaj ? przelicz(x, w.kurs_kpr, w.przelicznik) : x; }
    Money r(Money x) const { return w.przeliczaj ? przelicz(x, w.kurs_rej, w.przelicznik) : x; }
    void kursKpr(asql &l, const char *uwagaPole, const QString &uwaga) const
    {
        if (!w.przeliczaj) {
            Tdm::aadd(l, QString::fromLatin1(uwagaPole), s(uwaga));
            return;
        }
        a(l, "kurs", kursTekst(w.kurs_kpr, w.przelicznik));
        a(l, "waluta", Tdm::sts(w.kod, 3));
        Tdm::aadd(l, QString::fromLatin1(uwagaPole),
                  s(uwagaKursu(uwaga, w.przelicznik, w.kod, kursFormy(w.kurs_kpr), dataKursuTekst(w.data_kpr))));
    }
    void kursRej(asql &l, const QString &uwaga) const
    {
        if (!w.przeliczaj) {
            a(l, "uwagi_vat", s(uwaga));
            return;
        }
        a(l, "kurs", kursTekst(w.kurs_rej, w.przelicznik));
        a(l, "waluta", Tdm::sts(w.kod, 3));
        a(l, "uwagi_vat", s(uwagaKursu(uwaga, w.przelicznik, w.kod, kursFormy(w.kurs_rej), dataKursuTekst(w.data_rej))));
    }
};

void poczatekKpr(asql &k, const Tryb &t, int coto, const QString &dowod, const Kontrahent &kon, const QString &opis)
{
    a(k, "data_kpr", d(t.data_kpr));
    a(k, "nr_kpr", QString::number(t.ksiega.id_ks));
    a(k, "coto", QString::number(coto));
    a(k, "dowod", s(dowod));
    a(k, "firma", s(kon.nazwa));
    a(k, "adres", s(kon.adres));
    a(k, "opis", s(opis));
}

void kontrahentRej(asql &r, const QString &dowod, const Kontrahent &kon)
{
    a(r, "dowod", s(dowod));
    a(r, "firma", s(kon.nazwa));
    a(r, "adres", s(kon.adres));
    a(r, "nip", s(kon.nip));
}

Zlecenie zlecenieTrybu(const Tryb &t)
{
    Zlecenie z;
    z.ksiega = t.ksiega;
    z.data_kpr = t.data_kpr;
    z.id_rej_z_generatora = t.wariant == '3';
    return z;
}

WierszRejestru wierszTrybu(const Tryb &t, const QString &typ, TDate dataVat)
{
    WierszRejestru w;
    w.typ_rej = typ;
    w.war_rej = t.war_rej;
    w.data_numeracji = dataVat;
    if (t.wariant == '4') {
        w.id_edycji = t.id_pozvat;
        w.stara_data = t.stara_data.isEmpty() ? dataVat : t.stara_data;
    }
    return w;
}

} // namespace

// ---- sale ----

Money sumaNetto(const Sprzedaz &x)
{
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

Money sumaBrutto(const Sprzedaz &x)
{
    Money m = x.v0 + x.zw + x.exp + x.wue + x.pjn + x.ptk + x.noV + x.marza;
    for (const auto &g : x.grupy)
        m += g.brutto;
    return m;
}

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
    const std::array<std::pair<Money, Money>, 13> pary{{
        {x.grupy[0].netto, r.netto[0]}, {x.grupy[0].vat, r.vat[0]},
        {x.grupy[1].netto, r.netto[1]}, {x.grupy[1].vat, r.vat[1]},
        {x.grupy[2].netto, r.netto[2]}, {x.grupy[2].vat, r.vat[2]},
        {x.v0, r.v0}, {x.zw, r.zw}, {x.exp, r.exp}, {x.wue, r.wue}, {x.pjn, r.pjn}, {x.ptk, r.ptk},
        {x.marza, r.marza},
    }};
    for (const auto &[nowa, stara] : pary) {
        if (nowa < zero)
            return QStringLiteral("Ujemnej kwoty nie można przenieść z pomniejszanego zapisu.");
        if (nowa > stara)
            return QStringLiteral("Kwota zapisu jest większa niż kwota pomniejszanego zapisu.");
    }
    for (const auto &g : x.grupy) {
        if (g.brutto != g.netto + g.vat)
            return QStringLiteral("Netto + VAT ≠ Brutto: pomniejszenie zapisu niemożliwe.");
    }
    return std::nullopt;
}

Zlecenie zlecenie(const Sprzedaz &x)
{
    if (const auto blad = bladRedukcji(x))
        throw std::invalid_argument(blad->toStdString());
    const Przelicznik p{x.waluta};
    Zlecenie z = zlecenieTrybu(x.tryb);
    if (x.tryb.wariant == 'K') {
        asql k;
        poczatekKpr(k, x.tryb, 1, x.dowod, x.kontrahent, x.opis);
        a(k, "sprzedaz", c(p.b(sumaNetto(x))));
        a(k, "pusta", c(p.b(x.pusta)));
        p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
        a(k, "uwagi", s(x.uwagi));
        a(k, "termin", d(x.termin));
        a(k, "data_zapl", d(x.data_zapl));
        a(k, "skasowany", QStringLiteral("'N'"));
        z.kpr = k;
    }
    WierszRejestru w = wierszTrybu(x.tryb, QStringLiteral("S"), x.data_vat);
    asql &r = w.kolumny;
    const int war = x.tryb.war_rej;
    a(r, "data_rej", dataRej(x.data_vat, war));
    a(r, "data_sprz", dataRej(x.data_sprz.isEmpty() ? x.data_vat : x.data_sprz, war));
    a(r, "data_wyst", dataRej(x.data_wyst.isEmpty() ? x.data_vat : x.data_wyst, war));
    kontrahentRej(r, x.dowod, x.kontrahent);
    a(r, "uwagi", s(x.uwagi));
    a(r, "j_mpp", x.mpp ? QStringLiteral("1") : QStringLiteral("0"));
    static const char *const kNetto[] = {"netto_a", "netto_b", "netto_c"};
    static const char *const kVat[] = {"vat_a", "vat_b", "vat_c"};
    static const char *const kSv[] = {"sv_a", "sv_b", "sv_c"};
    Money brutto;
    for (int i = 0; i < 3; ++i) {
        const Money n = p.r(x.grupy[i].netto);
        const Money v = p.r(x.grupy[i].vat);
        brutto += n + v;
        a(r, kNetto[i], c(n));
        a(r, kVat[i], c(v));
        a(r, kSv[i], c(x.stawki[i]));
    }
    const std::pair<const char *, Money> jedne[] = {
        {"netto_V0", x.v0},   {"netto_Vzw", x.zw},     {"netto_Vexp", x.exp},
        {"netto_VwUE", x.wue}, {"netto_Vpjn", x.pjn},   {"netto_Vptk", x.ptk},
        {"netto_VnoV", x.noV}, {"sp_vat_marza", x.marza},
    };
    for (const auto &[pole, kwota] : jedne) {
        const Money m = p.r(kwota);
        brutto += m;
        a(r, pole, c(m));
    }
    a(r, "netto_Vpjn8", c(p.r(x.pjn_usl)));
    a(r, "wart_br", c(x.waluta.przeliczaj ? brutto : sumaBrutto(x)));
    p.kursRej(r, x.uwagi_vat);
    a(r, "art100", Tdm::sts(Tdm::tnb2s(x.art100)));
    a(r, "art129", Tdm::sts(Tdm::tnb2s(x.art129)));
    a(r, "tr3str", Tdm::sts(Tdm::tnb2s(x.tr3str)));
    if (war == 2) {
        a(r, "zd_zdnia", d(x.zd_zdnia));
        a(r, "zd_term", d(x.zd_term));
    } else {
        a(r, "termin", d(x.termin));
        a(r, "data_zapl", d(x.data_zapl));
    }
    a(r, "rd", s(x.rd));
    a(r, "aktywnosc", s(x.maska));
    a(r, "skasowany", QStringLiteral("'N'"));
    znaczniki(r, x.znaczniki);
    z.rejestr.push_back(w);

    if (x.redukcja) {
        // What moves to the new row leaves the reduced one: the register's
        // totals stay as they were.
        const Redukcja &red = *x.redukcja;
        Aktualizacja u{QStringLiteral("rej"), red.id, {}};
        for (int i = 0; i < 3; ++i) {
            if (x.grupy[i].netto > Money() || x.grupy[i].vat > Money()) {
                a(u.kolumny, kNetto[i], c(red.netto[i] - x.grupy[i].netto));
                a(u.kolumny, kVat[i], c(red.vat[i] - x.grupy[i].vat));
            }
        }
        const std::tuple<const char *, Money, Money> pojedyncze[] = {
            {"netto_V0", x.v0, red.v0},     {"netto_Vzw", x.zw, red.zw},   {"netto_Vexp", x.exp, red.exp},
            {"netto_VwUE", x.wue, red.wue}, {"netto_Vpjn", x.pjn, red.pjn}, {"netto_Vptk", x.ptk, red.ptk},
            {"sp_vat_marza", x.marza, red.marza},
        };
        for (const auto &[pole, nowa, stara] : pojedyncze) {
            if (nowa > Money())
                a(u.kolumny, pole, c(stara - nowa));
        }
        if (!u.kolumny.empty()) {
            a(u.kolumny, "wart_br", c(red.br - sumaBrutto(x)));
            z.aktualizacje.push_back(u);
        }
    }
    return z;
}

// ---- book-only sale ----

Zlecenie zlecenie(const SprzedazKsiegi &x)
{
    Tryb t;
    t.ksiega = x.ksiega;
    t.data_kpr = x.data_kpr;
    Zlecenie z = zlecenieTrybu(t);
    asql k;
    poczatekKpr(k, t, 1, x.dowod, Kontrahent{}, x.opis);
    a(k, "sprzedaz", c(x.kwota));
    a(k, "pusta", c(Money()));
    a(k, "uwagi_pit", s(QString()));
    a(k, "uwagi", s(QString()));
    a(k, "termin", d(x.data_kpr));
    a(k, "data_zapl", d(x.data_kpr));
    a(k, "skasowany", QStringLiteral("'N'"));
    z.kpr = k;
    return z;
}

// ---- costs ----

Zlecenie zlecenie(const KosztyDokument &x)
{
    const Przelicznik p{x.waluta};
    Koszty kw = x.kwoty;
    kw.tryb_ksiegi = x.tryb.wariant == 'K';
    const KosztyWynik o = oblicz(kw);
    Zlecenie z = zlecenieTrybu(x.tryb);
    if (x.tryb.wariant == 'K') {
        asql k;
        poczatekKpr(k, x.tryb, 3, x.dowod, x.kontrahent, x.opis);
        const Money ksiegowane = procent(o.suma_netto_inne, o.proc_pit);
        a(k, "k_wynagr", c(p.b(kw.wynagr)));
        a(k, "k_inne", c(p.b(ksiegowane)));
        a(k, "pusta", c(p.b(x.pusta)));
        p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
        a(k, "pit_proc_odl", QString::fromStdString(Tdm::myround(o.proc_pit, 4).toString(4)));
        a(k, "uwagi", s(x.uwagi));
        a(k, "termin", d(x.termin));
        a(k, "data_zapl", d(x.data_zapl));
        a(k, "skasowany", QStringLiteral("'N'"));
        z.kpr = k;
        if (x.odl_vat == 4)
            return z;
    }
    WierszRejestru w = wierszTrybu(x.tryb, QStringLiteral("K"), x.data_vat);
    asql &r = w.kolumny;
    const int war = x.tryb.war_rej;
    a(r, "data_rej", dataRej(x.data_vat, war));
    a(r, "data_zaku", dataRej(x.data_zaku.isEmpty() ? x.data_vat : x.data_zaku, war));
    a(r, "data_wply", dataRej(x.data_wply.isEmpty() ? x.data_vat : x.data_wply, war));
    kontrahentRej(r, x.dowod, x.kontrahent);
    if (x.waluta.przeliczaj) {
        const Money W = p.r(kw.wynagr);
        const Money n = p.r(o.netto_do_rej);
        const Money v = p.r(o.vat_do_odl);
        a(r, "netto_koszt", c(W + n));
        a(r, "vat_koszt", c(v));
        a(r, "wart_br", c(W + n + v));
    } else {
        a(r, "netto_koszt", c(o.netto_koszt));
        a(r, "vat_koszt", c(o.vat_do_odl));
        a(r, "wart_br", c(o.suma_brutto));
    }
    p.kursRej(r, x.uwagi_vat);
    a(r, "uwagi", s(x.uwagi));
    // An edit shows the stored amounts at 100 %: writing that back would
    // lose the deduction the row was posted with.
    if (x.tryb.wariant != '4')
        a(r, "vat_proc_odl", QString::fromStdString(Tdm::myround(o.proc_vat, 4).toString(4)));
    a(r, "odl_vat", QString::number(x.odl_vat == 1 || x.odl_vat == 2 ? x.odl_vat : 3));
    a(r, "termin", d(x.termin));
    a(r, "data_zapl", d(x.data_zapl));
    if (war == 2) {
        a(r, "zd_zdnia", d(x.zd_zdnia));
        a(r, "zd_term", d(x.zd_term));
    }
    a(r, "rd", s(x.rd));
    a(r, "aktywnosc", s(x.maska));
    a(r, "skasowany", QStringLiteral("'N'"));
    znaczniki(r, x.znaczniki);
    z.rejestr.push_back(w);
    return z;
}

// ---- purchase ----

Money sumaNetto(const Zakup &x)
{
    Money m = x.nV0 + x.nVnoV + x.marza;
    for (const auto &g : x.grupy)
        m += g.netto;
    return m;
}

Money sumaBrutto(const Zakup &x)
{
    Money m = x.nV0 + x.vV0 + x.nVnoV + x.marza;
    for (const auto &g : x.grupy)
        m += g.brutto;
    return m;
}

Zlecenie zlecenie(const Zakup &x)
{
    const Przelicznik p{x.waluta};
    Zlecenie z = zlecenieTrybu(x.tryb);
    const int war = x.tryb.war_rej;
    if (x.tryb.wariant == 'K') {
        asql k;
        poczatekKpr(k, x.tryb, 2, x.dowod, x.kontrahent, x.opis);
        a(k, "zakup", c(p.b(sumaNetto(x))));
        a(k, "pusta", c(p.b(x.pusta)));
        p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
        a(k, x.koszty_uboczne ? "k_uboczny" : "k_inne", c(p.b(x.nK)));
        a(k, "uwagi", s(x.uwagi));
        a(k, "termin", d(x.termin));
        a(k, "data_zapl", d(x.data_zapl));
        a(k, "skasowany", QStringLiteral("'N'"));
        z.kpr = k;
        // Neither the purchase nor its costs go to the registers.
        if (x.nie_do_rejestru)
            return z;
    }
    auto wspolne = [&](WierszRejestru &w) {
        asql &r = w.kolumny;
        a(r, "data_rej", dataRej(x.data_vat, w.war_rej));
        a(r, "data_zaku", dataRej(x.data_zaku.isEmpty() ? x.data_vat : x.data_zaku, w.war_rej));
        a(r, "data_wply", dataRej(x.data_wply.isEmpty() ? x.data_vat : x.data_wply, w.war_rej));
        kontrahentRej(r, x.dowod, x.kontrahent);
    };
    WierszRejestru w = wierszTrybu(x.tryb, QStringLiteral("Z"), x.data_vat);
    wspolne(w);
    asql &r = w.kolumny;
    a(r, "uwagi", s(x.uwagi));
    static const char *const kNettoZ[] = {"netto_a", "netto_b", "netto_c"};
    static const char *const kVatZ[] = {"vat_a", "vat_b", "vat_c"};
    static const char *const kSvZ[] = {"sv_a", "sv_b", "sv_c"};
    Money brutto;
    for (int i = 0; i < 3; ++i) {
        const Money n = p.r(x.grupy[i].netto);
        const Money v = p.r(x.grupy[i].vat);
        brutto += n + v;
        a(r, kNettoZ[i], c(n));
        a(r, kVatZ[i], c(v));
    }
    const std::pair<const char *, Money> jedne[] = {
        {"netto_V0", x.nV0}, {"vat_V0", x.vV0}, {"netto_VnoV", x.nVnoV}, {"zak_vat_marza", x.marza}};
    for (const auto &[pole, kwota] : jedne) {
        const Money m = p.r(kwota);
        brutto += m;
        a(r, pole, c(m));
    }
    a(r, "wart_br", c(x.waluta.przeliczaj ? brutto : sumaBrutto(x)));
    p.kursRej(r, x.uwagi_vat);
    for (int i = 0; i < 3; ++i)
        a(r, kSvZ[i], c(x.stawki[i]));
    a(r, "art129", QStringLiteral("'N'"));
    a(r, "art100", QStringLiteral("'N'"));
    a(r, "termin", d(x.termin));
    a(r, "data_zapl", d(x.data_zapl));
    if (war == 2) {
        a(r, "zd_zdnia", d(x.zd_zdnia));
        a(r, "zd_term", d(x.zd_term));
    }
    a(r, "rd", s(x.rd));
    a(r, "aktywnosc", s(x.maska));
    a(r, "skasowany", QStringLiteral("'N'"));
    znaczniki(r, x.znaczniki);
    z.rejestr.push_back(w);

    // The costs register takes the incidental costs only when they carry VAT.
    if (x.tryb.wariant == 'K' && x.vK.abs() > Money::fromRaw(90) && !x.koszty_bez_rejestru) {
        WierszRejestru kw = wierszTrybu(x.tryb, QStringLiteral("K"), x.data_vat);
        wspolne(kw);
        asql &q = kw.kolumny;
        const Waluta &wal = x.waluta;
        if (wal.przeliczaj)
            a(q, "uwagi_vat", s((QString::number(wal.przelicznik) + u' ' + wal.kod + u'=' + kursFormy(wal.kurs_rej)).trimmed()
                                + (x.koszty_uboczne ? QStringLiteral(" K.ub.zak.") : QStringLiteral(" Pozost.w."))));
        else
            a(q, "uwagi_vat", s(x.koszty_uboczne ? QStringLiteral("Koszty uboczne zakupu") : QStringLiteral("Pozostałe wydatki")));
        const Money n = p.r(x.nK), v = p.r(x.vK);
        a(q, "wart_br", c(n + v));
        a(q, "netto_koszt", c(n));
        a(q, "vat_koszt", c(v));
        a(q, "odl_vat", QString::number(x.odl_vat_k == 2 || x.odl_vat_k == 3 ? x.odl_vat_k : 1));
        a(q, "vat_proc_odl", QStringLiteral("100"));
        a(q, "art129", QStringLiteral("'N'"));
        a(q, "art100", QStringLiteral("'N'"));
        a(q, "termin", d(x.termin));
        a(q, "data_zapl", d(x.data_zapl));
        a(q, "rd", s(x.rd));
        a(q, "aktywnosc", s(QString(20, u'X')));
        a(q, "skasowany", QStringLiteral("'N'"));
        znaczniki(q, x.znaczniki);
        z.rejestr.push_back(kw);
    }
    return z;
}

// ---- multi-line purchase ----

Zlecenie zlecenie(const ZakupMix &x)
{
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
    if (!N.isZero() || !sumaT.isZero())
        a(k, "zakup", c(p.b(N + sumaT)));
    if (!x.nK.isZero())
        a(k, "k_uboczny", c(p.b(x.nK)));
    if (!x.npw.isZero())
        a(k, "k_inne", c(p.b(x.npw)));
    a(k, "pusta", c(p.b(x.pusta)));
    p.kursKpr(k, "uwagi_pit", x.uwagi_pit);
    a(k, "uwagi", s(x.uwagi));
    a(k, "termin", d(x.termin));
    a(k, "data_zapl", d(x.data_zapl));
    a(k, "skasowany", QStringLiteral("'N'"));
    z.kpr = k;

    const int war = x.oczekuje ? 4 : x.war_rej;
    auto wspolne = [&](const QString &typ, int wariant) {
        WierszRejestru w;
        w.typ_rej = typ;
        w.war_rej = wariant;
        w.data_numeracji = x.data_vat;
        asql &r = w.kolumny;
        a(r, "data_rej", dataRej(x.data_vat, war));
        a(r, "data_zaku", dataRej(x.data_zaku.isEmpty() ? x.data_vat : x.data_zaku, war));
        a(r, "data_wply", dataRej(x.data_wply.isEmpty() ? x.data_vat : x.data_wply, war));
        kontrahentRej(r, x.dowod, x.kontrahent);
        a(r, "termin", d(x.termin));
        a(r, "data_zapl", d(x.data_zapl));
        a(r, "rd", s(x.rd));
        a(r, "skasowany", QStringLiteral("'N'"));
        znaczniki(r, x.znaczniki);
        return w;
    };

    const std::array<Money, 9> zakupy{x.na, x.va, x.nb, x.vb, x.nc, x.vc, x.nV0, x.vV0, x.nVnoV};
    bool saZakupy = false;
    for (Money m : zakupy)
        saZakupy = saZakupy || !m.isZero();
    if (saZakupy && !x.nie_do_rejestru) {
        WierszRejestru w = wspolne(QStringLiteral("Z"), war);
        asql &r = w.kolumny;
        a(r, "uwagi", s(x.uwagi));
        const char *const pola[] = {"netto_a", "vat_a", "netto_b", "vat_b", "netto_c",
                                    "vat_c",   "netto_V0", "vat_V0", "netto_VnoV"};
        Money br;
        for (size_t i = 0; i < zakupy.size(); ++i) {
            const Money m = p.r(zakupy[i]);
            br += m;
            a(r, pola[i], c(m));
        }
        a(r, "wart_br", c(br));
        p.kursRej(r, x.uwagi_vat);
        a(r, "sv_a", c(x.stawki[0]));
        a(r, "sv_b", c(x.stawki[1]));
        a(r, "sv_c", c(x.stawki[2]));
        a(r, "art129", QStringLiteral("'N'"));
        a(r, "art100", QStringLiteral("'N'"));
        a(r, "aktywnosc", s(x.maska));
        z.rejestr.push_back(w);
    }
    const Money prog = Money::fromRaw(90);
    auto kosztowy = [&](Money n, Money v, const QString &opis, const char *dopisek) {
        WierszRejestru w = wspolne(QStringLiteral("K"), x.oczekuje ? 4 : 0);
        asql &r = w.kolumny;
        a(r, "netto_koszt", c(p.r(n)));
        a(r, "vat_koszt", c(p.r(v)));
        a(r, "wart_br", c(p.r(n) + p.r(v)));
        if (wal.przeliczaj)
            a(r, "uwagi_vat", s((QString::number(wal.przelicznik) + u' ' + wal.kod + u'=' + kursFormy(wal.kurs_rej)).trimmed()
                                + QString::fromUtf8(dopisek)));
        else
            a(r, "uwagi_vat", s(opis));
        a(r, "odl_vat", QString::number(x.odl_vat_k == 2 || x.odl_vat_k == 3 ? x.odl_vat_k : 1));
        a(r, "vat_proc_odl", QStringLiteral("100"));
        a(r, "art129", QStringLiteral("'N'"));
        a(r, "art100", QStringLiteral("'N'"));
        a(r, "aktywnosc", s(QString(20, u'X')));
        z.rejestr.push_back(w);
    };
    if (!x.koszty_bez_rejestru && (x.nK.abs() > prog || x.vK.abs() > prog))
        kosztowy(x.nK, x.vK, QStringLiteral("Koszty uboczne zakupu"), " K.ub.zak.");
    if (!x.koszty_bez_rejestru && (x.npw.abs() > prog || x.vpw.abs() > prog))
        kosztowy(x.npw, x.vpw, QStringLiteral("Pozostałe wydatki"), " Pozost.w.");

    bool saT = false;
    for (int i = 0; i < 5; ++i)
        saT = saT || !x.nT[i].isZero() || !x.vT[i].isZero();
    if (saT) {
        WierszRejestru w = wspolne(QStringLiteral("T"), war);
        asql &r = w.kolumny;
        a(r, "data_rej_2", QStringLiteral("NULL"));
        a(r, "data_sprz", QStringLiteral("NULL"));
        a(r, "data_wyst", QStringLiteral("NULL"));
        a(r, "uwagi", s(x.uwagi));
        const char *const nPola[] = {"netto_a", "netto_b", "netto_c", "netto_d", "netto_e"};
        const char *const vPola[] = {"vat_a", "vat_b", "vat_c", "vat_d", "vat_e"};
        Money br;
        for (int i = 0; i < 5; ++i) {
            const Money n = p.r(x.nT[i]);
            const Money v = p.r(x.vT[i]);
            br += n + v;
            a(r, nPola[i], c(n));
            a(r, vPola[i], c(v));
        }
        a(r, "vat_V0", c(p.r(x.vndo)));
        a(r, "wart_br", c(br));
        p.kursRej(r, x.uwagi_vat);
        a(r, "tr3str", Tdm::sts(Tdm::tnb2s(x.tr3str)));
        a(r, "art28b", Tdm::sts(Tdm::tnb2s(x.art28b)));
        a(r, "art17ust1", x.pjn8 ? QStringLiteral("'8'") : QStringLiteral("'7'"));
        a(r, "st", QStringLiteral("'N'"));
        a(r, "odl_vat", QString::number(x.odl_vat_t == 1 || x.odl_vat_t == 2 ? x.odl_vat_t : 3));
        a(r, "aktywnosc", s(x.maska));
        z.rejestr.push_back(w);
    }
    return z;
}

// ---- stock-taking ----

Zlecenie zlecenie(const Remanent &x)
{
    Zlecenie z;
    z.ksiega = x.ksiega;
    z.data_kpr = x.data;
    asql k;
    a(k, "data_kpr", d(x.data));
    a(k, "dowod", s(x.dowod));
    a(k, "opis", s(x.opis));
    a(k, "zakup", c(x.wartosc));
    if (x.id_zmiany <= 0) {
        a(k, "nr_kpr", QString::number(x.ksiega.id_ks));
        a(k, "coto", QString::number(x.otwierajacy ? 99 : 98));
        a(k, "skasowany", QStringLiteral("'N'"));
        z.kpr = k;
        return z;
    }
    a(k, "kto", Tdm::sts(login_operatora));
    z.aktualizacje.push_back(Aktualizacja{QStringLiteral("kpr"), x.id_zmiany, k});
    const TDate stara = x.stara_data.isEmpty() ? x.data : x.stara_data;
    if (stara != x.data) {
        const raktywna_ksiega ks = x.ksiega;
        const TDate od = stara < x.data ? stara : x.data;
        z.w_transakcji = [ks, od](db::Transaction &t, int) {
            const refekt r = Tdm::numeruj_qx(t, ks, od);
            return r.ok ? QString() : (r.text.isEmpty() ? QStringLiteral("Numeracja księgi nie powiodła się") : r.text);
        };
    }
    return z;
}

} // namespace vimo::ksiega

