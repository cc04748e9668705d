/*
 * Decides which parts of a saved VAT-7 version are offered for sending and prepares the texts
 * shown around it. For a correction, czesciJpk loads the stored text of both versions through
 * linieBloba, compares it with rozneEwidencje, compares the table columns with rozneDeklaracje and
 * turns the answers into flags. The transmitter, the records builder and the structure dialog are
 * reached through process-wide slots that start empty and have to be filled before they are
 * called. The yearly summary is built separately, straight from the vat7 table.
 */
#include "wysylka_v7.h"

#include <bledy_bazy.h>

#include <vimo/db/db.h>

namespace vimo::vat7 {

namespace {

// The declaration columns the comparison walks, the first one left out.
const char *const kKolumnyPorownania
    = "rodz_pod, nazwisko_ZU, imie_ZU, data_ur, regon, sp_zw, sp_ptk, sp_a100, sp_0, sp_a129, sp_nc, sp_vc, sp_nb,"
      " sp_vb, sp_na, sp_va, sp_ue, sp_exp, sp_nnt, sp_vnt, sp_nit, sp_vit, sp_niu_bez, sp_viu_bez, sp_niu_28b,"
      " sp_viu_28b, sp_npjn_sp, sp_npjn_tp, sp_vpjn_tp, sp_npjn_rc, sp_vpjn_rc, sp_spis, sp_zwrot_kas, sp_transp,"
      " sp_paliw, sp_nrazem, sp_vrazem, sp_np, z_zprz, z_nst, z_vst, z_nin, z_vin, z_kst, z_kin, zv_zd_tow_handl,"
      " z_spis_zd, z_spis, z_spis_suma, zv_zd4_suma, z_razem, e_kasy_odl, e_zaniech, e_wplata, e_kasy_zwr, e_nadw,"
      " e_do_zwr, e_do_zwr_vat, e_do_zwr_25, e_do_zwr_60, e_do_zwr_180, e_do_zwr_15, e_do_zwr_40, wnio_pzob,"
      " kwota_pzob, rodzaj_pzob, kornet89a1, korvat89a1, e_do_przen, art119, art120, art122, art136, art108d,"
      " art109b, jwn_zwr_vat, jart89b, jwn_zwr, jwn_przysp, j_mpp, jvat_zd, vat_zd, imie, nazwisko, email, tel,"
      " uzasadnienie";

// An amount as the bookkeeper reads it, "1 234,56".
QString kwotaPl(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), naGrosze(m));
}

// Brings the stored text to comparable lines whatever its byte order mark, line ends or bytes
// after a NUL. A NULL column ends as an empty list: split gives one empty line and the last step
// removes it.
QStringList linieBloba(db::Connection &f, int id)
{
    const db::Value v = f.queryValue("SELECT tekst FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}});
    QString t = v.isNull() ? QString() : QString::fromUtf8(v.toBytes().data);
    if (t.startsWith(QChar(0xFEFF)))
        t.remove(0, 1);
    const qsizetype nul = t.indexOf(QChar(u'\0'));
    if (nul >= 0)
        t.truncate(nul);
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList l = t.split(u'\n');
    // A closing newline leaves an empty string after split. Without this step, two texts differing
    // just in that newline would have different sizes in rozneEwidencje.
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

TransmiterEdeklaracji &transmiterEdeklaracji()
{
    // Created on the first call and returned by reference, so assigning to the result installs the
    // function for later callers. Until then it is an empty std::function, and calling one throws
    // std::bad_function_call.
    static TransmiterEdeklaracji t;
    return t;
}

GeneratorRejestruJpk &generatorRejestruJpk()
{
    static GeneratorRejestruJpk g;
    return g;
}

OknoStrukturyJpk &oknoStrukturyJpk()
{
    static OknoStrukturyJpk o;
    return o;
}

QString tekstJpkDoArkusza(const QString &xml)
{
    QStringList l = xml.split(u'\n');
    // An empty text splits into one empty line and has to stay empty, not become "<JPK>".
    if (!l.isEmpty() && !(l.size() == 1 && l[0].isEmpty()))
        l[0] = QStringLiteral("<JPK>");
    return l.join(u'\n');
}

QString podsumujJpk(const QString &tekst)
{
    QString wynik;
    // Has three outcomes: an amount; nullopt with `blad` untouched when a tag is absent; nullopt
    // with a message when the number does not parse. The code below prints the message but passes
    // over an absent tag in silence.
    auto czytaj = [&tekst](const QString &od, const QString &doTagu, QString *blad) -> std::optional<Money> {
        const qsizetype a = tekst.indexOf(od);
        if (a < 0)
            return std::nullopt;
        const qsizetype b = tekst.indexOf(doTagu, a + 1);
        if (b <= a)
            return std::nullopt;
        const QString liczba = Tdm::stringwaluty(tekst.mid(a, b - a)).replace(u',', u'.');
        const auto m = Money::parse(liczba.toStdString());
        if (!m) {
            *blad = QStringLiteral("'") + liczba + QStringLiteral("' is not a valid number");
            return std::nullopt;
        }
        return m;
    };
    QString blad;
    const auto s = czytaj(QStringLiteral("<PodatekNalezny>"), QStringLiteral("</PodatekNalezny>"), &blad);
    if (s)
        wynik += QStringLiteral("Sprzedaż: ") + kwotaPl(*s) + u' ';
    else if (!blad.isEmpty())
        wynik += QStringLiteral("Błąd [") + blad + QStringLiteral("] ");
    // czytaj writes `blad` just on a parse failure, so a message left from the sales part would be
    // printed again if the purchases tag were absent.
    blad.clear();
    const auto z = czytaj(QStringLiteral("<PodatekNaliczony>"), QStringLiteral("</PodatekNaliczony>"), &blad);
    if (z)
        wynik += QStringLiteral("Zakupy: ") + kwotaPl(*z) + u' ';
    else if (!blad.isEmpty())
        wynik += QStringLiteral("Błąd [") + blad + QStringLiteral("] ");
    // The difference needs both amounts: 123.00 less 45.00 gives 78.00.
    if (s && z)
        wynik += QStringLiteral("VAT=") + kwotaPl(*s - *z);
    return wynik;
}

QString parametrEdeklaracji(const WierszListyV7 &w)
{
    QString p;
    if (w.cel > 0)
        p += u'U';
    if (w.vat_zd > 0)
        p += u'D';
    // The flag alone adds nothing; powod_zz has to be above 0 too. Letters are appended in the
    // order U, D, Z, T, so cel 1 with vat_zd 1 gives "UD".
    if (w.jwn_zwr.startsWith(u'T') && w.powod_zz > 0)
        p += u'Z';
    if (w.jwn_przysp.startsWith(u'T'))
        p += u'T';
    return p;
}

bool rozneDeklaracje(db::Connection &f, int id1, int id2)
{
    const std::string sql = std::string("SELECT ") + kKolumnyPorownania + " FROM vat7 WHERE id=:x_id";
    const db::QueryResult a = f.query(sql, db::Params{{"x_id", id1}});
    const db::QueryResult b = f.query(sql, db::Params{{"x_id", id2}});
    // A missing row counts as a difference, so czesciJpk offers the declaration part.
    if (a.empty() || b.empty())
        return true;
    // Both rows come from the same SELECT, so index i means the same column in each. Starting at 1
    // skips rodz_pod, which therefore has to stay first in the list.
    for (size_t i = 1; i < a.columns.size(); ++i) {
        const db::Value &x = a.rows[0][i];
        const db::Value &y = b.rows[0][i];
        // NULL against a value is a difference, even when that value is 0 or an empty text.
        if (x.isNull() != y.isNull())
            return true;
        if (x.isNull())
            continue;
        // Values, not texts: 100 and 100.00 are equal.
        const bool liczby = x.kind() == db::Value::Kind::Scaled || x.kind() == db::Value::Kind::Int64;
        if (liczby ? x.toMoney() != y.toMoney() : x.toTrimmed() != y.toTrimmed())
            return true;
    }
    return false;
}

bool rozneEwidencje(const QStringList &a, const QStringList &b)
{
    // The line count covers the whole text, so an extra line ahead of the records part also makes
    // the versions differ.
    if (a.size() != b.size())
        return true;
    bool porownuj = false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // The test stands before the switch below, so comparing begins on the line after the one
        // holding "<ewidencja". Differences in the header lines above are ignored.
        if (porownuj && a[i].trimmed() != b[i].trimmed())
            return true;
        if (!porownuj && a[i].contains(QStringLiteral("<ewidencja"), Qt::CaseInsensitive))
            porownuj = true;
    }
    return false;
}

NadawcyV7 &nadawcyV7()
{
    static NadawcyV7 n;
    return n;
}

CzesciJpk czesciJpk(db::Connection &f, const WierszListyV7 &w, const WierszListyV7 *poprzedni, bool mies,
                    int za_okres)
{
    CzesciJpk c;
    // A filer who is not monthly has a declaration part when za_okres divides by 3: period 6 has
    // one, period 5 does not.
    const bool zDeklaracja = mies || za_okres % 3 == 0;
    // Above status 13 the parts are read from the letters saved in d_i_e and nothing is compared;
    // the *_wlaczona flags stay false.
    if (w.status > 13) {
        c.ewid = w.d_i_e.contains(u'E', Qt::CaseInsensitive);
        c.dekl = w.d_i_e.contains(u'D', Qt::CaseInsensitive);
    } else if (w.cel != 0 && poprzedni) {
        try {
            c.ewid = rozneEwidencje(linieBloba(f, poprzedni->id), linieBloba(f, w.id));
        } catch (const std::exception &) {
            // When the texts cannot be read or compared, the records part is offered rather than
            // left out.
            c.ewid = true;
        }
        c.ewid_wlaczona = true;
        c.dekl_wlaczona = zDeklaracja;
        if (zDeklaracja) {
            try {
                c.dekl = rozneDeklaracje(f, poprzedni->id, w.id);
            } catch (const std::exception &e) {
                c.dekl = true; // a failed comparison offers the part
                c.bladPorownania = tekstBledu(e);
            }
            c.bez_roznic = !c.dekl && !c.ewid;
        } else {
            c.bez_roznic = !c.ewid;
        }
    } else {
        // A first filing, or a correction with no version before it, has nothing to compare with,
        // so the records are offered whole.
        c.ewid = true;
        c.dekl = zDeklaracja;
    }
    return c;
}

ZestawienieV7 zestawienieRoczne(db::Connection &f, int rok, bool mies)
{
    const int okresy = mies ? 12 : 4;
    // The name column is 11 wide for months, which with 20, 19 and 12 makes the 62 of the ruled
    // line; "Kwartał 1" takes 9.
    const int szerNazwy = mies ? 11 : 9;
    auto nazwa = [mies](int p) {
        return mies ? Tdm::dolewej(nazwaMiesiaca(p), 11) : QStringLiteral("Kwartał ") + QString::number(p);
    };
    QString t = QStringLiteral("Okres rozl.          Do zapłaty   Do przeniesienia   Do zwrotu\r");
    bool bylaLinia = false;
    bool poprzedniMialDane = false;
    for (int r : {rok - 1, rok}) {
        const db::QueryResult q
            = f.query("SELECT status, cel, mc_kw, e_wplata, e_do_zwr, e_do_przen FROM vat7 WHERE rok=:x_r"
                      " AND typ_m_k=:x_t AND status>0 ORDER BY mc_kw, cel",
                      db::Params{{"x_r", r}, {"x_t", mies ? 1 : 3}});
        Money sw, sp, sz;
        bool naglowek = false;
        // The asked year gets its heading at once, the year before it when its first period with
        // data turns up.
        if (r == rok) {
            t += QString(62, u'-') + u'\r' + QString::number(r) + QStringLiteral("r.\r");
            naglowek = true;
        }
        for (int p = 1; p <= okresy; ++p) {
            int najCel = -1;
            Money w, prz, zw;
            // The row with the highest cel wins, so a correction replaces the filing it corrects.
            // Starting from -1 lets cel 0 count: of 0, 1 and 2 the amounts of 2 are taken.
            for (const auto &row : q.rows)
                if (row[2].toInt() == p && row[1].toInt() > najCel) {
                    najCel = row[1].toInt();
                    w = row[3].toMoney();
                    zw = row[4].toMoney();
                    prz = row[5].toMoney();
                }
            if (najCel >= 0) {
                if (!naglowek) {
                    t += QString(62, u'-') + u'\r' + QString::number(r) + QStringLiteral("r.\r");
                    naglowek = true;
                }
                t += nazwa(p) + Tdm::doprawej(kwotaPl(w), 20) + Tdm::doprawej(kwotaPl(prz), 19)
                     + Tdm::doprawej(kwotaPl(zw), 12) + u'\r';
                sw += w, sp += prz, sz += zw;
                bylaLinia = true;
                if (r == rok - 1)
                    poprzedniMialDane = true;
            } else if (bylaLinia) {
                t += nazwa(p) + Tdm::doprawej(QStringLiteral("brak danych"), 20) + u'\r';
            }
        }
        t += Tdm::dolewej(QStringLiteral("RAZEM"), szerNazwy) + Tdm::doprawej(kwotaPl(sw), 20)
             + Tdm::doprawej(kwotaPl(sp), 19) + Tdm::doprawej(kwotaPl(sz), 12) + u'\r';
    }
    ZestawienieV7 z;
    z.tekst = t;
    z.tytul = QStringLiteral("VAT-7 ") + QString::number(rok) + QStringLiteral("r.")
              + (poprzedniMialDane ? QStringLiteral(" (i poprzedni)") : QString());
    return z;
}

} // namespace vimo::vat7
