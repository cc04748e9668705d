/*
 * Turns a saved vat7 row, and the data handed in with it, into maps of named texts that fill the
 * printed declaration, its attachments and the bank transfer. The builders for the declaration and
 * attachments read the row from the database, so they print what was saved, not what a sheet holds
 * in memory; a missing row throws. The transfer is built from its argument alone. Amounts pass
 * through wzorKwoty and dates through dataFormularza, while box numbers come from the column table
 * by version.
 */
#include "raport_v7.h"
#include "pola_v7.h"
#include "v7_p.h"

#include <tdm.h>

#include <vimo/db/db.h>

namespace vimo::vat7 {

namespace {

// One row feeds up to two parameters: the amount under parametr and its box number under "poz_"
// plus parametr. kolumna has to be a column of vat7, since it is read from the row by that name.
struct ParametrKwoty
{
    const char *parametr;
    const char *kolumna;
    // The first form version that has the amount; for an older version the parameter is not set at
    // all.
    int odWersji;
};

// The amount parameters of the declaration and their columns.
const ParametrKwoty kKwotyRaportu[] = {
    {"nzw", "sp_zw", 15},        {"nptk", "sp_ptk", 15},       {"a100", "sp_a100", 15},   {"n0", "sp_0", 15},
    {"a129", "sp_a129", 15},     {"na", "sp_na", 15},          {"va", "sp_va", 15},       {"nb", "sp_nb", 15},
    {"vb", "sp_vb", 15},         {"nc", "sp_nc", 15},          {"vc", "sp_vc", 15},       {"ue", "sp_ue", 15},
    {"exp", "sp_exp", 15},       {"nwnt", "sp_nnt", 15},       {"vwnt", "sp_vnt", 15},    {"nit", "sp_nit", 15},
    {"vit", "sp_vit", 15},       {"niu", "sp_niu_bez", 15},    {"viu", "sp_viu_bez", 15}, {"n28b", "sp_niu_28b", 15},
    {"v28b", "sp_viu_28b", 15},  {"npjn_sp", "sp_npjn_sp", 15}, {"npjn_tp", "sp_npjn_tp", 15},
    {"vpjn_tp", "sp_vpjn_tp", 15}, {"npjn_rc", "sp_npjn_rc", 15}, {"vpjn_rc", "sp_vpjn_rc", 15},
    {"rem_s", "sp_spis", 15},    {"zwr_kas", "sp_zwrot_kas", 16}, {"transp", "sp_transp", 15},
    {"paliw", "sp_paliw", 17},   {"nrazem_sp", "sp_nrazem", 15}, {"vrazem_sp", "sp_vrazem", 15},
    {"z_prz", "z_zprz", 15},     {"zn_st", "z_nst", 15},       {"zv_st", "z_vst", 15},    {"zn_in", "z_nin", 15},
    {"zv_in", "z_vin", 15},      {"kor_st", "z_kst", 15},      {"kor_in", "z_kin", 15},   {"rem_z4", "zv_zd4_suma", 17},
    {"zv_razem", "z_razem", 15}, {"kas_odl", "e_kasy_odl", 15}, {"zaniech", "e_zaniech", 15},
    {"do_US", "e_wplata", 15},   {"kas_zwr", "e_kasy_zwr", 15}, {"nadwyzka", "e_nadw", 15}, {"bank", "e_do_zwr", 15},
    {"rach_vat", "e_do_zwr_vat", 18}, {"bank25", "e_do_zwr_25", 15}, {"bank60", "e_do_zwr_60", 15},
    {"bank180", "e_do_zwr_180", 15}, {"do_przen", "e_do_przen", 15},
};

QString podstawa(bool mies, int wersja)
{
    const QString art = mies ? QStringLiteral("Art. 99 ust. 1 ustawy") : QStringLiteral("Art. 99 ust. 2 lub 3 ustawy");
    // The cited publication of the act changes with the version: one up to 17, one for 18 and one
    // for 19 and later.
    const QString dz = wersja <= 17 ? QStringLiteral("Dz.U.z 2011r. Nr 177, poz. 1054")
                       : wersja == 18 ? QStringLiteral("Dz.U.z 2017r. poz. 1221")
                                      : QStringLiteral("Dz.U.z 2018r. poz. 2174");
    return art + QStringLiteral(" z dnia 11 marca 2004r. o podatku od towarów i usług (") + dz
           + QStringLiteral(", z późn. zm.), zwanej dalej \"ustawą\".");
}

} // namespace

QString projektRaportu(int wersja)
{
    // Versions 15 to 19 have a project of their own; any other number, 21 and 22 included, uses
    // VAT7_20.
    return QStringLiteral("VAT7_") + QString::number(wersja >= 15 && wersja <= 19 ? wersja : 20);
}

QString szablonRaportu(int wersja, const QString &raport)
{
    (void)wersja;
    // one layout for every project: the version's box numbers are parameters
    return QStringLiteral("VAT7.") + raport;
}

// Gives the amount padded by the pattern: 1234 becomes "  1 234", because the blanks of the unused
// groups stay. Callers that want no padding trim the result.
QString wzorKwoty(Money m, bool grosze)
{
    // "# ### ### ##0": the pattern's blanks are literal, a digit only where
    // the amount has one
    const Money r = grosze ? naGrosze(m) : naZlote(m);
    // Digits are taken from the magnitude of the rounded amount and the sign is added last, so
    // -0.40 in whole zloty prints as 0 without a minus.
    const std::string s = r.abs().toString(grosze ? 2 : 0);
    const size_t kropka = s.find('.');
    const std::string cale = s.substr(0, kropka);
    static const QString wzor = QStringLiteral("# ### ### ##0");
    QString wynik;
    int cyfra = int(cale.size()) - 1;
    // The pattern is walked from the right, with cyfra pointing at the next digit to place. A
    // blank uses up no digit, which is what groups the digits in threes.
    for (qsizetype i = wzor.size() - 1; i >= 0; --i) {
        const QChar c = wzor.at(i);
        if (c == u' ') {
            wynik.prepend(u' ');
        } else if (cyfra >= 0) {
            wynik.prepend(QChar::fromLatin1(cale[size_t(cyfra--)]));
        } else if (c == u'0') {
            wynik.prepend(u'0');
        }
    }
    // The pattern has room for ten digits; further ones go in front without grouping, so a large
    // amount is not cut short.
    while (cyfra >= 0)
        wynik.prepend(QChar::fromLatin1(cale[size_t(cyfra--)]));
    // leading "#" positions without digits vanish, their blanks stay
    if (grosze)
        wynik += u',' + QString::fromStdString(s.substr(kropka + 1));
    // The minus goes before the padding, so -1234 gives "-  1 234".
    return (r.isNegative() ? QStringLiteral("-") : QString()) + wynik;
}

// d supplies the period, the version and the kind of firm, while amounts, names and answers come
// from the saved row. Parameters that a version does not have are left out of the map rather than
// set empty.
QMap<QString, QString> parametryDeklaracji(db::Connection &f, int id, const DaneRaportu &d)
{
    const db::QueryResult r = f.query("SELECT * FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        throw std::runtime_error("Deklaracja nie istnieje (id=" + std::to_string(id) + ")");
    auto t = [&r](const char *k) { return v7p::txt(r.at(0, k)); };
    auto m = [&r](const char *k) { return r.at(0, k).toMoney(); };
    // x fills the "yes" box and nieX the "no" box of one answer. Anything that does not start with
    // 'T' counts as no, so an unset answer prints its X in the "no" box.
    auto x = [&t](const char *k) { return t(k).startsWith(u'T') ? QStringLiteral("X") : QStringLiteral(" "); };
    auto nieX = [&t](const char *k) { return t(k).startsWith(u'T') ? QStringLiteral(" ") : QStringLiteral("X"); };
    const int v = d.wersja;
    QMap<QString, QString> p;
    p[QStringLiteral("nip")] = d.nip.trimmed();
    // Only status 16 prints this, as the text after the first slash, at most 50 characters.
    // Without a slash indexOf gives -1, and the text is taken from its start.
    p[QStringLiteral("edek")] = d.status == 16 ? d.eDeklar.mid(d.eDeklar.indexOf(u'/') + 1).left(50).trimmed() : QString();
    p[QStringLiteral("okres")] = d.mies ? QStringLiteral("Miesiąc") : QStringLiteral("Kwartał");
    p[QStringLiteral("vat7")] = d.mies ? QString() : QStringLiteral("K");
    p[QStringLiteral("mc_kw")] = d.mies ? QString::asprintf("%02d", d.za_okres) : QString::number(d.za_okres);
    p[QStringLiteral("podstawa")] = podstawa(d.mies, v);
    p[QStringLiteral("skladajacy")]
        = d.mies ? QStringLiteral("Podatnicy, o których mowa w art. 15 ustawy, obowiązani do składania deklaracji za "
                                  "okresy miesięczne zgodnie z art. 99 ust. 1 ustawy.")
                 : QStringLiteral("Mali podatnicy, o których mowa w art. 2 pkt 25 ustawy, obowiązani do składania "
                                  "deklaracji za okresy kwartalne zgodnie z art. 99 ust. 2 lub 3 ustawy.");
    p[QStringLiteral("ver")] = Tdm::stringcyfrowy(t("verdekl"));
    p[QStringLiteral("rok")] = QString::number(d.rok);
    p[QStringLiteral("us")] = t("urz_sk");
    const bool korekta = r.at(0, "cel").toInt() > 0;
    p[QStringLiteral("cel_1")] = korekta ? QStringLiteral(" ") : QStringLiteral("X");
    p[QStringLiteral("cel_2")] = korekta ? QStringLiteral("X") : QStringLiteral(" ");
    const bool prawna = d.rodzajFirmy == 1;
    p[QStringLiteral("rodzaj_1")] = prawna ? QStringLiteral("X") : QStringLiteral(" ");
    p[QStringLiteral("rodzaj_2")] = prawna ? QStringLiteral(" ") : QStringLiteral("X");
    if (prawna) {
        // Heading and content switch at the same version: REGON, and for a person the date of
        // birth, are printed up to version 19 only. Change both lines together.
        p[QStringLiteral("opis9")] = v <= 19 ? QStringLiteral("Nazwa pełna, REGON") : QStringLiteral("Nazwa pełna");
        p[QStringLiteral("tresc9")] = v <= 19 ? t("nazwisko_ZU") + QStringLiteral(", ") + t("regon") : t("nazwisko_ZU");
    } else {
        p[QStringLiteral("opis9")] = v <= 19 ? QStringLiteral("Nazwisko, pierwsze imię, data urodzenia")
                                             : QStringLiteral("Nazwisko, pierwsze imię");
        p[QStringLiteral("tresc9")] = t("nazwisko_ZU") + u' ' + t("imie_ZU")
                                      + (v <= 19 ? QStringLiteral(", ")
                                                       + v7p::dataFormularza(v7p::dzien(r.at(0, "data_ur")))
                                                 : QString());
    }
    for (const ParametrKwoty &k : kKwotyRaportu) {
        if (v < k.odWersji)
            continue;
        const QString nazwa = QString::fromLatin1(k.parametr);
        p[nazwa] = wzorKwoty(m(k.kolumna), false);
        // The box number is printed only if the column is in the table and has a box in this
        // version; 0 means none, so no "0." appears.
        if (const PoleV7 *pole = poleV7(k.kolumna))
            if (const int n = pozycja(*pole, v))
                p[QStringLiteral("poz_") + nazwa] = QString::number(n) + u'.';
    }
    // Kept out of the table because its column depends on the row: verkp decides between z_spis
    // and z_spis_suma. The box number is looked up under z_spis_suma in both cases.
    p[QStringLiteral("rem_z")] = wzorKwoty(r.at(0, "verkp").toInt() < 10100600 ? m("z_spis") : m("z_spis_suma"), false);
    if (const int n = pozycja(*poleV7("z_spis_suma"), v))
        p[QStringLiteral("poz_rem_z")] = QString::number(n) + u'.';
    p[QStringLiteral("a119")] = x("art119");
    p[QStringLiteral("a120")] = x("art120");
    p[QStringLiteral("a122")] = x("art122");
    p[QStringLiteral("a136")] = x("art136");
    // From here on the answers follow the form's version: the art. 89b pair ends with 16, the
    // refund pairs end with 18, art108d starts with 18 and j_mpp with 20.
    if (v <= 16) {
        p[QStringLiteral("a89b_1")] = x("jart89b");
        p[QStringLiteral("a89b_2")] = nieX("jart89b");
    }
    if (v >= 18) {
        p[QStringLiteral("art108d")] = x("art108d");
        p[QStringLiteral("jwn_zwr_vat")] = x("jwn_zwr_vat");
    }
    if (v <= 18) {
        p[QStringLiteral("zwrot_1")] = x("jwn_zwr");
        p[QStringLiteral("zwrot_2")] = nieX("jwn_zwr");
        p[QStringLiteral("przysp_1")] = x("jwn_przysp");
        p[QStringLiteral("przysp_2")] = nieX("jwn_przysp");
    }
    if (v >= 20)
        p[QStringLiteral("j_mpp")] = x("j_mpp");
    p[QStringLiteral("zd_1")] = x("jvat_zd");
    p[QStringLiteral("zd_2")] = nieX("jvat_zd");
    if (v <= 17)
        p[QStringLiteral("ZD")] = QString::number(r.at(0, "vat_zd").toInt());
    p[QStringLiteral("imie")] = t("imie");
    p[QStringLiteral("nazwisko")] = t("nazwisko");
    if (v >= 18)
        p[QStringLiteral("email")] = t("email");
    p[QStringLiteral("tel")] = t("tel");
    p[QStringLiteral("wypelnienie")] = v7p::dataFormularza(v7p::dzien(r.at(0, "data")));
    return p;
}

namespace {

// Throws when the id has no row, so the attachment builders can read row 0 without testing.
db::QueryResult wiersz(db::Connection &f, int id)
{
    db::QueryResult r = f.query("SELECT * FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        throw std::runtime_error("Deklaracja nie istnieje (id=" + std::to_string(id) + ")");
    return r;
}

} // namespace

// Strips the leading blanks of a line and ends each line with a carriage return: "a\r  b" becomes
// "a\rb\r". An empty text still gives one "\r", because the split returns one empty part.
QString tekstUzasadnienia(const QString &t)
{
    QString wynik;
    for (QString l : t.trimmed().split(u'\r')) {
        qsizetype i = 0;
        while (i < l.size() && l.at(i) == u' ')
            ++i;
        wynik += l.mid(i) + u'\r';
    }
    // Line feeds go last, so a "\r\n" pair ends up as the single "\r" added in the loop.
    wynik.remove(u'\n');
    return wynik;
}

// zalacznik is 'U' for ORD-ZU and 'Z' for VAT-ZZ; any other value gives VAT-ZT. The letter sets
// the parameter prefix, the number of the first name line, and which amount and reason text are
// read.
QMap<QString, QString> parametryZalacznika(db::Connection &f, int id, const DaneRaportu &d, QChar zalacznik)
{
    const db::QueryResult r = wiersz(f, id);
    auto t = [&r](const char *k) { return v7p::txt(r.at(0, k)); };
    const QString pre = zalacznik == u'U' ? QStringLiteral("ZU") : zalacznik == u'Z' ? QStringLiteral("ZZ")
                                                                                  : QStringLiteral("ZT");
    // the name lines: 5 to 8 on ORD-ZU, 4 to 7 on VAT-ZZ and VAT-ZT
    const int n = zalacznik == u'U' ? 5 : 4;
    // Builds names such as "opisZZ4" or "trescZU5" from the kind, the form and the line number.
    auto nazwa = [&pre](const char *rodzaj, int nr) { return QString::fromLatin1(rodzaj) + pre + QString::number(nr); };
    QMap<QString, QString> p;
    p[QStringLiteral("nip")] = d.nip.trimmed();
    if (d.rodzajFirmy == 1) {
        p[nazwa("opis", n)] = QStringLiteral("Nazwa pełna");
        p[nazwa("opis", n + 1)] = QStringLiteral("Nazwa skrócona");
        p[nazwa("tresc", n)] = t("nazwisko_ZU");
        p[nazwa("tresc", n + 1)] = t("nazwisko_ZU");
        p[nazwa("tresc", n + 3)] = t("regon");
    } else {
        p[nazwa("opis", n)] = QStringLiteral("Nazwisko");
        p[nazwa("opis", n + 1)] = QStringLiteral("Pierwsze imię");
        p[nazwa("tresc", n)] = t("nazwisko_ZU");
        p[nazwa("tresc", n + 1)] = t("imie_ZU");
        const QString ur = v7p::dataFormularza(v7p::dzien(r.at(0, "data_ur")));
        // A missing date of birth is passed as one blank, not as an empty text.
        p[nazwa("tresc", n + 2)] = ur.isEmpty() ? QStringLiteral(" ") : ur;
    }
    if (zalacznik == u'U') {
        p[QStringLiteral("uzasadnienie")] = tekstUzasadnienia(t("uzasadnienie"));
    } else if (zalacznik == u'Z') {
        // VAT-ZZ shows the whole refund, VAT-ZT below only the part in e_do_zwr_25, both with
        // grosze; ORD-ZU has no amount.
        p[QStringLiteral("kwota")] = wzorKwoty(r.at(0, "e_do_zwr").toMoney(), true);
        const int powod = r.at(0, "powod_zz").toInt();
        // Reasons 1 to 4 map to indexes 0 to 3. The range test keeps an unset 0 from indexing
        // before the list, and such a row prints no reason.
        p[QStringLiteral("powod")] = powod >= 1 && powod <= 4 ? QString::fromUtf8(powodyZwrotu()[size_t(powod - 1)]) : QString();
        p[QStringLiteral("uzasadnienie")] = tekstUzasadnienia(t("uzas_zz"));
    } else {
        p[QStringLiteral("kwota")] = wzorKwoty(r.at(0, "e_do_zwr_25").toMoney(), true);
        p[QStringLiteral("uzasadnienie")] = tekstUzasadnienia(t("uzas_zt"));
    }
    return p;
}

// Returns one map for each page, in page order. Nine rows give (9 + 7) / 8 = 2 pages, and no rows
// give an empty list.
QList<QMap<QString, QString>> parametryVatZd(db::Connection &f, int id, const DaneRaportu &d,
                                             const std::vector<Tdm::rvat_zd> &pozycje)
{
    const db::QueryResult r = wiersz(f, id);
    auto t = [&r](const char *k) { return v7p::txt(r.at(0, k)); };
    const int kopii = int(pozycje.size() + 7) / 8;
    QList<QMap<QString, QString>> wynik;
    Money netto, vat;
    // i runs on across the pages while j restarts at 1, so the ninth row is printed as row 1 of
    // page 2.
    size_t i = 0;
    for (int kopia = 1; kopia <= kopii; ++kopia) {
        QMap<QString, QString> p;
        p[QStringLiteral("nip")] = d.nip.trimmed();
        p[QStringLiteral("mc")] = d.mies ? QString::asprintf("%02d", d.za_okres) : QStringLiteral("--");
        p[QStringLiteral("kw")] = d.mies ? QStringLiteral("-") : QString::asprintf("%02d", d.za_okres);
        p[QStringLiteral("rok")] = QString::number(d.rok);
        const bool prawna = d.rodzajFirmy == 1;
        p[QStringLiteral("rodzaj_1")] = prawna ? QStringLiteral("X") : QStringLiteral(" ");
        p[QStringLiteral("rodzaj_2")] = prawna ? QStringLiteral(" ") : QStringLiteral("X");
        if (prawna) {
            p[QStringLiteral("opis9")] = QStringLiteral("Nazwa pełna, REGON");
            p[QStringLiteral("tresc9")] = t("nazwisko_ZU") + QStringLiteral(", ") + t("regon");
        } else {
            p[QStringLiteral("opis9")] = QStringLiteral("Nazwisko, pierwsze imię, data urodzenia");
            p[QStringLiteral("tresc9")] = t("nazwisko_ZU") + u' ' + t("imie_ZU") + QStringLiteral(", ")
                                          + v7p::dataFormularza(v7p::dzien(r.at(0, "data_ur")));
        }
        p[QStringLiteral("nr_zal")] = QString::number(kopia);
        // Numbered parameters exist only for rows that are present: a last page with one row has
        // "dluznik1" but no "dluznik2". The number also keeps a debtor's "nip1" apart from the
        // taxpayer's "nip".
        for (int j = 1; j <= 8 && i < pozycje.size(); ++j, ++i) {
            const Tdm::rvat_zd &z = pozycje[i];
            const QString n = QString::number(j);
            p[QStringLiteral("dluznik") + n] = z.dluznik.trimmed();
            p[QStringLiteral("nip") + n] = z.nip.trimmed();
            p[QStringLiteral("dokument") + n] = z.dokument.trimmed();
            p[QStringLiteral("data") + n] = v7p::dataFormularza(z.data);
            p[QStringLiteral("termin") + n] = v7p::dataFormularza(z.termin);
            p[QStringLiteral("Kwota_netto") + n] = wzorKwoty(z.kwota_netto, true);
            p[QStringLiteral("Kwota_vat") + n] = wzorKwoty(z.kwota_vat, true);
            netto += z.kwota_netto;
            vat += z.kwota_vat;
        }
        // The sums gather over all pages and are printed on the last one only. They add exact
        // amounts and round once, so 10.40 and 10.40 print as 21.
        if (kopia == kopii) {
            p[QStringLiteral("Kwota_netto_razem")] = wzorKwoty(netto, false) + QStringLiteral("   ");
            p[QStringLiteral("Kwota_vat_razem")] = wzorKwoty(vat, false) + QStringLiteral("   ");
        }
        wynik << p;
    }
    return wynik;
}

QMap<QString, QString> parametryPrzelewuV7(const DanePrzelewuV7 &d)
{
    QMap<QString, QString> p;
    const QString us = d.urzad.trimmed();
    // The office name fills two lines of 40 characters; anything past 80 is not printed.
    p[QStringLiteral("US1")] = us.left(40).trimmed();
    p[QStringLiteral("US2")] = us.mid(40, 40).trimmed();
    // The account is chosen by rokDaty, not by the year of the period: a 2019 declaration with
    // rokDaty 2020 uses mikrorachunek.
    p[QStringLiteral("kontoUS")] = (d.rokDaty >= 2020 ? d.mikrorachunek : d.kontoUrzedu).trimmed();
    // Trimming drops the pattern's padding, so 1234.50 becomes "*** 1 234,50".
    p[QStringLiteral("kwota")] = QStringLiteral("*** ") + wzorKwoty(d.kwota, true).trimmed();
    // For cash the X lands on przel and kontopdt carries the amount in words; for a transfer it
    // lands on got and kontopdt carries the payer's account number.
    if (d.gotowka) {
        p[QStringLiteral("przel")] = QStringLiteral("X");
        p[QStringLiteral("got")] = QString();
        p[QStringLiteral("forma")] = QStringLiteral("kwota słownie (wpłata)");
        p[QStringLiteral("kontopdt")] = d.slownie;
    } else {
        p[QStringLiteral("przel")] = QString();
        p[QStringLiteral("got")] = QStringLiteral("X");
        p[QStringLiteral("forma")] = QStringLiteral("nr rachunku bankowego zobowiązanego (przelew)");
        p[QStringLiteral("kontopdt")] = d.knaprz.trimmed();
    }
    p[QStringLiteral("pdt1")] = d.nnaprz.trimmed();
    p[QStringLiteral("pdt2")] = d.anaprz.trimmed();
    p[QStringLiteral("nip")] = d.nip.trimmed();
    // a quarterly firm of the JPK_V7 era names a month: the transfer names its quarter
    const int okresPrzelewu = !d.mies && d.jjpk ? (d.za_okres + 2) / 3 : d.za_okres;
    // Two digits of the year, the letter of the period kind and two digits of the period: May 2021
    // gives "21M05". For a quarterly firm with jjpk set, month 5 becomes (5 + 2) / 3 = 2, so
    // "21K02".
    p[QStringLiteral("okr")] = QString::asprintf("%02d", d.rok % 100) + (d.mies ? u'M' : u'K')
                               + QString::asprintf("%02d", okresPrzelewu);
    const QString forma = d.mies ? QStringLiteral("VAT-7") : QStringLiteral("VAT-7K");
    p[QStringLiteral("formularz")] = forma;
    p[QStringLiteral("ident_zobow")] = QStringLiteral("Deklaracja ") + forma + (d.korekta ? QStringLiteral(" - korekta") : QString());
    return p;
}

namespace v7p {

// An empty date gives an empty text, which parametryZalacznika tests for.
QString dataFormularza(TDate d)
{
    return d.isEmpty() ? QString() : Tdm::formdate(d, QStringLiteral("dd-mm-rrrr"));
}

} // namespace v7p

} // namespace vimo::vat7
