/*
 * Keeps the VAT-7 filings in table vat7: lists a period, makes sure it has a working row (status
 * 0), saves a sheet and loads it back. Saving builds a column list from the computed amounts and
 * the sheet's entries, writes it with the debtor rows, and opens the next working row when none is
 * left, all in one transaction. The form version and the year decide which columns are used and
 * whether an amount is computed or typed in. Loading mirrors those choices, so a rule changed on
 * one side has to be changed on the other.
 */
#include "deklaracje_v7.h"
#include <bledy_bazy.h>

#include "v7_p.h"

#include <vimo/db/db.h>

#include <QRegularExpression>

namespace vimo::vat7 {

namespace {

// The column helpers, the author's program version and the taxpayer's
// identification are every declaration's.
db::Value tekst(const QString &s, const char *kolumna)
{
    return deklaracje::tekstKolumny("vat7", kolumna, s);
}

using deklaracje::czas;
using deklaracje::Identyfikacja;
using deklaracje::identyfikacjaFirmy;

db::Value data(TDate d)
{
    return deklaracje::dataKolumny(d);
}

db::Value tn(bool b)
{
    // Flags are stored as the letters T and N; wczytajDeklaracje recognises them by the first
    // letter.
    return db::Value(b ? "T" : "N");
}

using v7p::dzien;
using v7p::txt;

int verkpBiezacy(const Autor &a)
{
    return deklaracje::verkp(a);
}

// A text of the sheet's memos as stored: without line feeds.
QString bezLf(const QString &s)
{
    QString t = s;
    // Carriage returns stay in the text, and they are what linieTekstu later splits on: "a\r\nb"
    // is stored as "a\rb".
    t.remove(u'\n');
    return t;
}

// Split at carriage returns outside quotes, each line without its leading blanks.
QStringList linieTekstu(const QString &s)
{
    QStringList l;
    QString biezaca;
    // Holds the quote that is open, or null outside quotes. Only the same character closes it, so
    // an apostrophe inside double quotes changes nothing, and a quote that is never closed keeps
    // the rest of the text on one line.
    QChar cudzyslow;
    for (QChar c : s.trimmed()) {
        if (cudzyslow.isNull() && (c == u'"' || c == u'\''))
            cudzyslow = c;
        else if (c == cudzyslow)
            cudzyslow = QChar();
        if (c == u'\r' && cudzyslow.isNull()) {
            l << biezaca;
            biezaca.clear();
            continue;
        }
        if (c != u'\n')
            biezaca += c;
    }
    // The last line has no carriage return after it, so it is added here; an empty text therefore
    // gives one empty line, not an empty list.
    l << biezaca;
    for (QString &x : l) {
        qsizetype i = 0;
        while (i < x.size() && x.at(i) == u' ')
            ++i;
        x = x.mid(i);
    }
    return l;
}

} // namespace

QString WierszListyV7::celText() const
{
    return deklaracje::tekstCelu(cel);
}

QString WierszListyV7::statusText() const
{
    return deklaracje::tekstStatusu(status);
}

std::vector<WierszListyV7> wczytajListe(db::Connection &f, const OkresV7 &o)
{
    // Fields are read below by position. The 26 columns named here take 0 to 25 and the note's
    // columns follow from 26, so a column inserted here shifts the indexes after it, including the
    // offset given to uwagaListy.
    db::Statement st(f, "SELECT id, cel, status, verdekl, typ_m_k, typfirmamk, verkp, opis, kto, kiedy, kiedy_edek,"
                        " edek_idus, edek_ref, edek_zal, d_i_e, typ, sp_nrazem, sp_vrazem, z_razem, e_wplata, e_nadw,"
                        " e_do_przen, vat_zd, powod_zz, jwn_zwr, jwn_przysp, " + kolumnyUwagi("vat7") + " FROM vat7"
                        " WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m ORDER BY cel, id");
    st.bind("x_r", o.rok).bind("x_t", o.typ_m_k).bind("x_m", o.za_okres);
    st.execute();
    std::vector<WierszListyV7> w;
    while (st.fetch()) {
        WierszListyV7 r;
        r.id = st[0].toInt();
        r.cel = st[1].toInt();
        r.status = st[2].toInt();
        r.verdekl = st[3].toInt();
        r.typ_m_k = st[4].toInt();
        r.typfirmamk = st[5].toInt();
        r.verkp = st[6].toInt();
        r.opis = txt(st[7]);
        r.kto = txt(st[8]);
        r.kiedy = czas(st[9]);
        r.kiedy_edek = czas(st[10]);
        r.edek_idus = txt(st[11]);
        r.edek_ref = txt(st[12]);
        r.edek_zal = QString::fromUtf8(st[13].toString());
        r.d_i_e = QString::fromUtf8(st[14].toString());
        r.typ = txt(st[15]);
        r.sp_nrazem = st[16].toMoney();
        r.sp_vrazem = st[17].toMoney();
        r.z_razem = st[18].toMoney();
        r.e_wplata = st[19].toMoney();
        r.e_nadw = st[20].toMoney();
        r.e_do_przen = st[21].toMoney();
        r.vat_zd = st[22].toInt();
        r.powod_zz = st[23].toInt();
        r.jwn_zwr = txt(st[24]);
        r.jwn_przysp = txt(st[25]);
        r.uwaga = uwagaListy([&](int i) { return st[26 + i]; }, r.status);
        w.push_back(std::move(r));
    }
    return w;
}

int dopiszPusta(db::Transaction &t, const OkresV7 &o, int cel, const rdanefirmy &firma, const Autor &a)
{
    // Works inside the caller's transaction and does not commit, so the new row lasts only if the
    // caller's other changes do.
    const int id = int(t.nextId("VAT7_ID_GEN"));
    const Identyfikacja i = identyfikacjaFirmy(firma);
    db::Params p;
    std::string kolumny = "id, rok, verdekl, verkp, mc_kw, status, cel, kto, kiedy, kiedy_edek, edek_zal, urz_sk,"
                          " rodz_pod, typ_m_k, nazwisko_ZU, imie_ZU, data_ur, regon, art119, art120, art122, art136,"
                          " jart89b, jwn_zwr, jwn_przysp, jvat_zd";
    // Fourteen question marks stand for the fourteen values added below, in the same order as the
    // column names. Status 0, the empty times and the eight N flags are literals and take no
    // parameter.
    std::string znaki = "?, ?, ?, ?, ?, 0, ?, ?, NULL, NULL, ' ', ?, ?, ?, ?, ?, ?, ?, 'N', 'N', 'N', 'N', 'N', 'N', 'N', 'N'";
    p.add(id).add(o.rok).add(o.verdeklWiersza()).add(verkpBiezacy(a)).add(o.za_okres).add(cel);
    p.add(tekst(a.kto, "kto")).add(tekst(firma.urz_sk, "urz_sk")).add(firma.rodzaj).add(o.typ_m_k);
    p.add(tekst(i.nazwisko_zu, "nazwisko_ZU")).add(tekst(i.imie_zu, "imie_ZU")).add(data(i.data_ur));
    p.add(db::Value(i.regon.left(15).toStdString()));
    if (o.typfirmamk == 3) {
        kolumny += ", typfirmamk";
        // A literal, not a question mark, so the parameter order is the same with and without this
        // column; the value of typ can then simply be added last.
        znaki += ", 3";
    }
    if (o.wersja.verdekl_obow > 20) {
        kolumny += ", typ";
        znaki += ", ?";
        p.add(db::Value(o.mies ? "V7M" : "V7K"));
    }
    t.execute("INSERT INTO vat7 (" + kolumny + ") VALUES (" + znaki + ")", p);
    return id;
}

refekt zapewnijWierszRoboczy(db::Connection &f, const OkresV7 &o, const rdanefirmy &firma, const Autor &a)
{
    refekt w;
    try {
        db::Transaction t(f);
        const db::Params okres{{"x_r", o.rok}, {"x_t", o.typ_m_k}, {"x_m", o.za_okres}};
        // One query answers three things: the lowest id with status 0, the highest cel and the
        // number of rows. An existing working row is returned as it is, which makes repeated calls
        // harmless to the list.
        const db::QueryResult r = t.query("SELECT MIN(CASE WHEN status=0 THEN id END), MAX(cel), COUNT(*) FROM vat7"
                                          " WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m", okres);
        if (!r.rows[0][0].isNull()) {
            w.id = r.rows[0][0].toInt();
        } else {
            // MAX is null when the period has no rows, so the count decides: an empty period
            // starts at cel 0, and one whose highest cel is 1 gets 2.
            const int cel = r.rows[0][2].toInt() == 0 ? 0 : r.rows[0][1].toInt() + 1;
            w.id = dopiszPusta(t, o, cel, firma, a);
        }
        t.commit();
        w.ok = true;
    } catch (const std::exception &e) {
        w.ok = false;
        w.text = tekstBledu(e);
    }
    return w;
}

int liczbaZalacznikowZd(Money ce_zd)
{
    // The 1000 raw units are added before the fraction is cut off, so an amount that falls short
    // of a whole number by no more than that still counts as the whole number.
    return int((ce_zd + Money::fromRaw(1000)).raw() / Money::kScale);
}

std::vector<std::pair<std::string, db::Value>> kolumnyZapisu(const ZapisV7 &z, const rdanefirmy &firma,
                                                             const Autor &autor)
{
    // Pairs of column and value in the order they are added. Nothing is written to the database
    // here; zapiszDeklaracje does that.
    std::vector<std::pair<std::string, db::Value>> w;
    auto dodaj = [&w](const char *kol, db::Value v) { w.emplace_back(kol, std::move(v)); };
    const int v = z.wersja;
    const int rok = z.okres.rok;
    const KwotyV7 &k = z.k;
    const ArkuszV7 &a = z.a;
    dodaj("verkp", verkpBiezacy(autor));
    dodaj("verdekl", z.verdekl_edytowana);
    if (v > 20) {
        dodaj("typ", db::Value(z.okres.mies ? "V7M" : "V7K"));
        dodaj("typfirmamk", z.okres.mies ? 0 : 3);
    }
    dodaj("urz_sk", tekst(firma.urz_sk, "urz_sk"));
    dodaj("rodz_pod", firma.rodzaj);
    dodaj("nazwisko_zu", tekst(a.nazwa_zu, "nazwisko_ZU"));
    dodaj("imie_zu", tekst(a.imie_zu, "imie_ZU"));
    dodaj("regon", tekst(a.regon_zu, "regon"));
    dodaj("data_ur", data(a.data_ur));
    // A period kept only for the JPK stores the versions and the taxpayer's identification; no
    // amount column is in the list, so amounts already in the row are not touched.
    if (z.okres.tylko_jpk)
        return w;
    // A box of the form is whole zloty as the sheet shows it and the ministry's
    // file carries it; the breakdowns beside it keep their grosze.
    auto kwota = [&](const char *kol) {
        // The result is used without a check, so each name passed to kwota must be in the field
        // map. An entry points either to a computed amount in k or to a typed one in a, and the
        // computed one wins.
        const PoleV7 *p = poleV7(kol);
        const Money m = p->kwota ? k.*(p->kwota) : a.*(p->wpis);
        // Whether a column is a box depends on the version: with a position above 0 in version v
        // it is rounded to whole zloty, otherwise to grosze.
        dodaj(kol, db::Value(pozycja(*p, v) > 0 ? naZlote(m) : naGrosze(m)));
    };
    auto kw = [&](const char *kol, Money m) { dodaj(kol, db::Value(naGrosze(m))); };
    for (const char *kol : {"sp_zw", "sp_ptk", "sp_a100", "sp_0", "sp_a129", "sp_nc", "sp_vc", "sp_nb", "sp_vb",
                            "sp_na", "sp_va", "sp_ue", "sp_exp", "sp_nnt", "sp_vnt", "sp_nit", "sp_vit", "sp_niu_bez",
                            "sp_viu_bez", "sp_niu_28b", "sp_viu_28b", "sp_npjn_sp", "sp_npjn_tp", "sp_vpjn_tp",
                            "sp_npjn_rc", "sp_vpjn_rc", "sp_nrazem", "sp_vrazem", "sp_np"})
        kwota(kol);
    // From 2017 these amounts are computed; for earlier years they are what the user typed, and
    // the last two exist only from versions 16 and 17. wczytajDeklaracje puts them back in k or a
    // by the same year.
    if (rok >= 2017) {
        kw("sp_spis", k.v_rem_s);
        kw("sp_zwrot_kas", k.v_zwr_kas);
        kw("sp_transp", k.v_transp);
        kw("sp_paliw", k.v_paliw);
    } else {
        kw("sp_spis", a.rem_s);
        kw("sp_transp", a.transp);
        if (v >= 16)
            kw("sp_zwrot_kas", a.zwr_kas);
        if (v >= 17)
            kw("sp_paliw", a.paliw);
    }
    kw("z_zprz", a.z_prz);
    kw("proc", a.proc);
    for (const char *kol : {"nst_op", "nst_opizw", "nst_zw", "nst_opue", "nst_opizwue", "nst_zwue", "z_nst", "vst_op",
                            "vst_opizw", "vst_doold", "vst_nodl", "vst_zw", "vst_opue", "vst_opizwue", "vst_dooldue",
                            "vst_niepue", "vst_nodlue", "vst_zwue", "z_vst", "nin_op", "nin_opizw", "nin_zw", "nin_opue",
                            "nin_opizwue", "nin_zwue", "n_zakup", "z_nin", "vin_op", "vin_opizw", "vin_doold",
                            "vin_nodl", "vin_zw", "vin_opue", "vin_opizwue", "vin_dooldue", "vin_niepue", "vin_nodlue",
                            "vin_zwue", "v_zakup", "z_vin", "z_vnodl"})
        kwota(kol);
    kw("z_kst", rok >= 2017 ? k.zkor_st_v7 : a.kor_st);
    kw("z_kin", rok >= 2017 ? k.zkor_in_v7 : a.kor_in);
    for (const char *kol : {"zv_zd_st_op", "zv_zd_st_kwota", "zv_zd_st_doodl", "zv_zd_st_noodl", "zv_zd_st_zw",
                            "zv_zd_in_op", "zv_zd_in_kwota", "zv_zd_in_doodl", "zv_zd_in_noodl", "zv_zd_in_zw",
                            "zv_zd_tow_handl", "z_spis_zd", "z_spis_suma"})
        kwota(kol);
    // From 2017 this column is written as zero. A value other than zero found there while editing
    // makes wczytajDeklaracje ask the user to check the amount; zv_zd4_uzytk below works the same
    // way.
    kw("z_spis", rok >= 2017 ? Money() : a.rem_z);
    if (v >= 17) {
        for (const char *kol : {"zv_zd4_st_op", "zv_zd4_st_kwota", "zv_zd4_st_doodl", "zv_zd4_st_noodl", "zv_zd4_st_zw",
                                "zv_zd4_in_op", "zv_zd4_in_kwota", "zv_zd4_in_doodl", "zv_zd4_in_noodl", "zv_zd4_in_zw",
                                "zv_zd4_tow_handl", "zv_zd4_rej", "zv_zd4_suma"})
            kwota(kol);
        kw("zv_zd4_uzytk", rok >= 2017 ? Money() : a.rem_z4);
    }
    for (const char *kol : {"z_razem", "e_wplata", "e_nadw", "e_do_przen", "e_kasy_odl", "e_zaniech", "e_kasy_zwr",
                            "e_do_zwr"})
        kwota(kol);
    if (v >= 18 && v <= 20)
        kw("e_do_zwr_vat", a.rach_vat);
    // Up to version 20 each refund term has its own typed amount, so several can be filled at
    // once; later versions have a single amount and a chosen route.
    if (v <= 20) {
        kw("e_do_zwr_25", a.bank25);
        kw("e_do_zwr_60", a.bank60);
        kw("e_do_zwr_180", a.bank180);
    } else {
        // The chosen route carries the whole refund, the others nothing.
        auto trasa = [&](const char *kol, Trasa t) { kw(kol, a.bank > Money() && a.trasa == t ? a.bank : Money()); };
        trasa("e_do_zwr_vat", Trasa::na_rach);
        trasa("e_do_zwr_25", Trasa::d25);
        trasa("e_do_zwr_60", Trasa::d60);
        trasa("e_do_zwr_180", Trasa::d180);
        if (v == 22) {
            trasa("e_do_zwr_15", Trasa::d15);
            trasa("e_do_zwr_40", Trasa::d40);
        }
        dodaj("wnio_pzob", tn(a.przyszle_zobow));
        kw("kwota_pzob", a.przyszle_zob);
        dodaj("rodzaj_pzob", tekst(a.przyszle_zob_rodzaj, "rodzaj_pzob"));
    }
    dodaj("art119", tn(a.a119));
    dodaj("art120", tn(a.a120));
    dodaj("art122", tn(a.a122));
    dodaj("art136", tn(a.a136));
    // From version 17 the flag follows from the computed sum being other than zero; before that it
    // is the user's answer.
    dodaj("jart89b", tn(v >= 17 ? !k.zv_zd4_suma.isZero() : a.rb89b == u'T'));
    if (v >= 18)
        dodaj("art108d", tn(a.obnizenie));
    if (v >= 18 && v <= 20)
        dodaj("jwn_zwr_vat", tn(a.zwrot_rachVAT));
    if (v == 22)
        dodaj("art109b", tn(a.a109));
    if (v <= 20) {
        // Only T counts as yes, so an unanswered question, held as a blank, is stored as N.
        dodaj("jwn_zwr", tn(a.zwrot == u'T'));
        dodaj("jwn_przysp", tn(a.przysp == u'T'));
    }
    if (v == 20)
        dodaj("j_mpp", tn(a.mpp == u'T'));
    if (v <= 20) {
        dodaj("jvat_zd", tn(a.zd == u'T'));
        dodaj("vat_zd", a.ce_zd);
        dodaj("imie", tekst(a.imie, "imie"));
        dodaj("nazwisko", tekst(a.nazwisko, "nazwisko"));
        dodaj("tel", tekst(a.tel, "tel"));
        dodaj("data", data(a.data_wyp));
    }
    if (v >= 18 && v <= 20)
        dodaj("email", tekst(a.email, "email"));
    if (v >= 21) {
        kw("kornet89a1", k.net89a1);
        kw("korvat89a1", k.vat89a1);
    }
    dodaj("uzasadnienie", tekst(bezLf(a.uzasadnienie), "uzasadnienie"));
    if (v <= 20) {
        // When the sheet's panel flag is off, the reason and its text are stored as 0 and empty,
        // which also clears what an earlier save left in the row.
        dodaj("powod_zz", a.panel_zz ? a.powod_zz : 0);
        dodaj("uzas_zz", a.panel_zz ? tekst(bezLf(a.uzas_zz), "uzas_zz") : db::Value(""));
        dodaj("uzas_zt", a.panel_zt ? tekst(bezLf(a.uzas_zt), "uzas_zt") : db::Value(""));
    }
    return w;
}

refekt zapiszDeklaracje(db::Connection &f, const ZapisV7 &z, const rdanefirmy &firma, const Autor &autor)
{
    refekt w;
    try {
        db::Transaction t(f);
        // what the list showed may have changed since (another station, an
        // earlier save of this one)
        const deklaracje::WierszDoZapisu r = deklaracje::wierszDoZapisu(t, "vat7", z.id);
        const int status = r.status;
        const int cel = r.cel;
        const db::Params okres{{"x_r", r.okres.rok}, {"x_t", r.okres.typ_m_k}, {"x_m", r.okres.mc_kw}};
        deklaracje::Kolumny kolumny{{"kto", tekst(autor.kto, "kto")}};
        const auto reszta = kolumnyZapisu(z, firma, autor);
        kolumny.insert(kolumny.end(), reszta.begin(), reszta.end());
        deklaracje::zapiszKolumny(t, "vat7", z.id, kolumny);
        if (z.wersja > 20) {
            // The text is stored with a UTF-8 byte order mark in front; wczytajDeklaracje takes it
            // off again, so it does not pile up over repeated saves.
            std::string tresc = "\xEF\xBB\xBF" + z.a.memo_jpk.toStdString();
            t.execute("UPDATE vat7 SET tekst=? WHERE id=?", db::Params{db::Value(db::Bytes{std::move(tresc)}), z.id});
        }
        // The debtor list is replaced as a whole: the old rows go first, then z.zd is inserted
        // with new ids. An empty z.zd leaves the filing with no debtors.
        t.execute("DELETE FROM vat_zd WHERE id_vat7=?", db::Params{z.id});
        for (const Tdm::rvat_zd &zd : z.zd) {
            t.execute("INSERT INTO vat_zd (id, id_vat7, dluznik, nip, dokument, data, termin, kwota_netto, kwota_vat)"
                      " VALUES (GEN_ID(VAT_ZD_ID_GEN, 1), ?, ?, ?, ?, ?, ?, ?, ?)",
                      db::Params{z.id, db::Value(zd.dluznik.trimmed().left(50).toStdString()),
                                 db::Value(zd.nip.trimmed().left(15).toStdString()),
                                 db::Value(zd.dokument.trimmed().left(30).toStdString()),
                                 data(zd.data), data(zd.termin), naGrosze(zd.kwota_netto), naGrosze(zd.kwota_vat)});
        }
        if (status == 0) {
            // One working row closes the list: never a second one.
            const db::QueryResult rob = t.query("SELECT COUNT(*), MAX(cel) FROM vat7 WHERE rok=:x_r AND typ_m_k=:x_t"
                                                " AND mc_kw=:x_m AND status=0", okres);
            if (rob.rows[0][0].toInt() == 0) {
                const int maks = t.queryValue("SELECT MAX(cel) FROM vat7 WHERE rok=:x_r AND typ_m_k=:x_t AND mc_kw=:x_m",
                                              okres).toInt();
                // The new row takes its period from the stored row, so it joins the same list even
                // if z.okres says otherwise; the rest of z.okres, such as the version, is kept.
                OkresV7 o = z.okres;
                o.rok = r.okres.rok;
                o.typ_m_k = r.okres.typ_m_k;
                o.za_okres = r.okres.mc_kw;
                // The next number lies above both the saved row and the whole period: saving cel 1
                // when the highest is 1 opens cel 2.
                dopiszPusta(t, o, std::max(cel, maks) + 1, firma, autor);
            }
            // Cel 0 is the first filing of a period and has no earlier one to deal with.
            if (cel > 0)
                deklaracje::zablokujPoprzednie(t, "vat7", r.okres, cel);
        }
        // The filing's columns, its debtors and the next working row become permanent together; w
        // reports success only after this line.
        t.commit();
        w.ok = true;
        w.id = z.id;
    } catch (const std::exception &e) {
        w.ok = false;
        w.text = tekstBledu(e);
    }
    return w;
}

namespace {

refekt naRefekt(const Wynik<> &w)
{
    // Only the outcome and the message are carried over; id is left as refekt initialises it.
    refekt r;
    r.ok = w.ok();
    r.text = w.blad();
    return r;
}

} // namespace

refekt odblokuj(db::Connection &f, int id)
{
    return naRefekt(deklaracje::odblokuj(f, "vat7", id));
}

refekt zapiszOpis(db::Connection &f, int id, const QString &opis)
{
    return naRefekt(deklaracje::zapiszOpis(f, "vat7", id, opis));
}

std::optional<DeklaracjaV7> wczytajDeklaracje(db::Connection &f, int id, int wersja, int rok, bool edycja,
                                              const rdanefirmy &firma)
{
    const db::QueryResult r = f.query("SELECT * FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        return std::nullopt;
    auto kol = [&r](const char *nazwa) -> const db::Value & { return r.at(0, nazwa); };
    // All columns are selected, so this tells whether the table has a given one; the amount loop
    // uses it to skip map entries without a column.
    auto ma = [&r](const char *nazwa) { return r.findColumn(nazwa).has_value(); };
    DeklaracjaV7 d;
    d.id = id;
    d.cel = kol("cel").toInt();
    d.status = kol("status").toInt();
    d.verkp = kol("verkp").toInt();
    d.urz_sk = txt(kol("urz_sk"));
    KwotyV7 &k = d.k;
    ArkuszV7 &a = d.a;
    // every amount of the map as stored
    for (const PoleV7 &p : polaV7()) {
        // Entries with neither target have nothing to load into and are skipped. The amounts first
        // land where the map says; the year rules further down then move some of them.
        if ((!p.kwota && !p.wpis) || !ma(p.kolumna))
            continue;
        const Money m = kol(p.kolumna).toMoney();
        if (p.kwota)
            k.*(p.kwota) = m;
        else if (p.wpis)
            a.*(p.wpis) = m;
    }
    // a row never saved has no percentage of its own: all is deducted, not nothing
    if (ma("proc") && kol("proc").isNull())
        a.proc = Money::fromUnits(100);
    // An edited filing takes the identification from the firm's current data, while a viewed one
    // shows what was stored with it.
    if (edycja) {
        const Identyfikacja i = identyfikacjaFirmy(firma);
        a.nazwa_zu = (firma.rodzaj == 1 ? firma.nazwa : firma.nazwisko).trimmed();
        a.imie_zu = firma.imie.trimmed();
        a.regon_zu = firma.regon.trimmed();
        a.data_ur = firma.data_ur;
        a.rodz_pod = firma.rodzaj;
        (void)i;
    } else {
        a.nazwa_zu = txt(kol("nazwisko_ZU"));
        a.imie_zu = txt(kol("imie_ZU"));
        a.regon_zu = txt(kol("regon"));
        a.data_ur = dzien(kol("data_ur"));
        a.rodz_pod = kol("rodz_pod").toInt();
    }
    if (rok >= 2017) {
        a.rem_s = a.zwr_kas = a.transp = a.paliw = Money();
    } else {
        // The map loaded these into k. Before 2017 they are typed entries, so they move to a and
        // are zeroed in k; otherwise the same amount would be held twice. The two correction
        // amounts below are treated alike.
        a.rem_s = k.v_rem_s;
        a.transp = k.v_transp;
        a.zwr_kas = wersja >= 16 ? k.v_zwr_kas : Money();
        a.paliw = wersja >= 17 ? k.v_paliw : Money();
        k.v_rem_s = k.v_zwr_kas = k.v_transp = k.v_paliw = Money();
    }
    if (rok < 2017) {
        a.kor_st = k.zkor_st_v7;
        a.kor_in = k.zkor_in_v7;
        k.zkor_st_v7 = k.zkor_in_v7 = Money();
    }
    // Has to follow the moves above, so that for years before 2017 the helper amounts are derived
    // from a k without the typed entries.
    d.pomocnicze = kwotyPomocnicze(k);
    // art. 89b ust. 1
    const Money z_spis = kol("z_spis").toMoney();
    // Rows stamped with a lower program version keep the whole amount in z_spis, so it serves as
    // both the typed entry and the sum, and nothing is credited to the register.
    if (d.verkp < 10100600) {
        k.zv_zd_zrej = Money();
        a.rem_z = z_spis;
        k.zv_zd_suma = z_spis;
    } else if (rok >= 2017) {
        k.zv_zd_zrej = kol("z_spis_zd").toMoney();
        a.rem_z = Money();
        if (edycja) {
            // Only editing resets the sum to the register's amount; when viewing, the stored sum
            // stays as the map loaded it.
            k.zv_zd_suma = k.zv_zd_zrej;
            if (!z_spis.isZero())
                d.uwagi << QStringLiteral("Sprawdź kwotę podatku naliczonego, o której mowa w art. 89b ust.1");
        }
    }
    // art. 89b ust. 4
    if (wersja >= 17) {
        const Money uzytk = kol("zv_zd4_uzytk").toMoney();
        k.zv_zd4_zrej = kol("zv_zd4_rej").toMoney();
        if (rok >= 2017) {
            a.rem_z4 = Money();
            if (edycja) {
                k.zv_zd4_suma = k.zv_zd4_zrej;
                if (!uzytk.isZero())
                    d.uwagi << QStringLiteral("Sprawdź kwotę podatku naliczonego, o której mowa w art. 89b ust.4");
            }
        } else {
            // Before 2017 the column holds the user's own entry, so it goes back to the sheet with
            // no note.
            a.rem_z4 = uzytk;
        }
    }
    // refund routes of the JPK_V7 versions
    if (wersja >= 21) {
        a.trasa = Trasa::brak;
        const std::pair<const char *, Trasa> trasy[] = {{"e_do_zwr_15", Trasa::d15},   {"e_do_zwr_40", Trasa::d40},
                                                        {"e_do_zwr_vat", Trasa::na_rach}, {"e_do_zwr_25", Trasa::d25},
                                                        {"e_do_zwr_60", Trasa::d60},   {"e_do_zwr_180", Trasa::d180}};
        // A positive amount marks the chosen route. If several were positive, the last in the
        // table would win. Routes d15 and d40 count only in version 22, and the test on the
        // version comes first, so their columns are not read for other versions.
        for (const auto &[nazwa, t] : trasy)
            if ((wersja == 22 || t != Trasa::d15) && (wersja == 22 || t != Trasa::d40) && kol(nazwa).toMoney() > Money())
                a.trasa = t;
        a.przyszle_zobow = txt(kol("wnio_pzob")).startsWith(u'T');
        a.przyszle_zob_rodzaj = txt(kol("rodzaj_pzob"));
        a.nadwyzka_reczna = k.nadwyzka;
    }
    auto flaga = [&](const char *nazwa) { return txt(kol(nazwa)).startsWith(u'T'); };
    // Keeps three states apart: yes, no and not answered, the last as a blank. flaga above has
    // two, so null or any other text is simply false there.
    auto para = [&](const char *nazwa) -> QChar {
        const QString t = txt(kol(nazwa));
        return t.startsWith(u'T') ? u'T' : t.startsWith(u'N') ? u'N' : u' ';
    };
    a.a119 = flaga("art119");
    a.a120 = flaga("art120");
    a.a122 = flaga("art122");
    a.a136 = flaga("art136");
    a.rb89b = para("jart89b");
    a.obnizenie = flaga("art108d");
    a.zwrot_rachVAT = flaga("jwn_zwr_vat");
    a.a109 = flaga("art109b");
    a.zwrot = para("jwn_zwr");
    a.przysp = para("jwn_przysp");
    a.mpp = flaga("j_mpp") ? u'T' : u'N';
    a.zd = para("jvat_zd");
    a.ce_zd = kol("vat_zd").toInt();
    a.imie = txt(kol("imie"));
    a.nazwisko = txt(kol("nazwisko"));
    a.email = txt(kol("email"));
    // Only an edited filing borrows the firm's address when it has none; a viewed one shows the
    // field empty.
    if (edycja && a.email.isEmpty())
        a.email = firma.email.trimmed();
    a.tel = txt(kol("tel"));
    a.data_wyp = dzien(kol("data"));
    // A filing without a stored date shows data_robocza, in viewing as well as in editing.
    if (a.data_wyp.isEmpty())
        a.data_wyp = data_robocza;
    // Stored carriage returns become line feeds for the sheet, and the leading blanks of each line
    // are dropped.
    a.uzasadnienie = linieTekstu(txt(kol("uzasadnienie"))).join(u'\n');
    a.powod_zz = kol("powod_zz").toInt();
    a.uzas_zz = linieTekstu(txt(kol("uzas_zz"))).join(u'\n');
    a.uzas_zt = linieTekstu(txt(kol("uzas_zt"))).join(u'\n');
    if (wersja > 20) {
        const db::Value &b = kol("tekst");
        // A null column gives an empty text. The mark added on saving is one character after
        // decoding, so a single one is removed; text without it is kept whole.
        QString t = b.isNull() ? QString() : QString::fromUtf8(b.toBytes().data);
        if (t.startsWith(QChar(0xFEFF)))
            t.remove(0, 1);
        a.memo_jpk = t;
    }
    return d;
}

} // namespace vimo::vat7
