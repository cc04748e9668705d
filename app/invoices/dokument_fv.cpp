/*
 * Works out the prices and values of invoice lines, checks them, and writes lines and header
 * changes to the database. Amounts run in one of two directions, chosen by wprzod: from net to
 * gross or from gross to net. The checks return a text, empty when there is nothing to object to,
 * or a Wynik with the message lines ready. Each write runs in its own transaction, and a failure
 * inside it comes back as a Wynik instead of an exception.
 */
#include "dokument_fv.h"

#include <bledy_bazy.h>
#include <kwoty_kolumn.h>
#include <pokaz_bledu.h>
#include <tdm.h>

#include <stdexcept>

#include <vimo/db/db.h>

#include <cmath>

namespace vimo::faktury {

namespace {

// Trims first and cuts afterwards, so leading spaces do not use up the column's width. The cut
// counts characters before the conversion to UTF-8, not bytes: a Polish letter counts as one.
std::string dokTekst(const QString &t, int dl)
{
    return t.trimmed().left(dl).toStdString();
}

db::Value dokData(TDate d)
{
    return d.isEmpty() ? db::Value{} : db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

Money dwaMiejsca(Money m)
{
    return Tdm::myround(m, 2);
}

// Sets only the texts, with the reason in the second line; ok is set to true solely on the paths
// that succeed.
Wynik bladZapisu(const char *linia1, const std::exception &e)
{
    Wynik w;
    w.tytul = QStringLiteral("BŁĄD");
    w.linia1 = QString::fromUtf8(linia1);
    w.linia2 = wNawiasach(tekstBledu(e));
    return w;
}

// One statement in a transaction of its own; when it fails, the result
// says `linia1` and why.
Wynik jednaZmiana(db::Connection &c, std::string_view sql, const db::Params &p, const char *linia1)
{
    // Only an exception counts as failure here. The number of rows touched is not looked at, so
    // the result does not tell whether the id existed.
    db::Transaction t(c);
    try {
        t.execute(sql, p);
        t.commit();
    } catch (const std::exception &e) {
        t.rollback();
        return bladZapisu(linia1, e);
    }
    Wynik w;
    w.ok = true;
    return w;
}

} // namespace

Money cenaBrutto(Money cn, const QString &stvatc)
{
    return bruttoZNetto(cn, wartoscStawki(stvatc));
}

Money cenaNetto(Money cb, const QString &stvatc)
{
    return nettoZBrutto(cb, wartoscStawki(stvatc));
}

// The product of quantity and price is taken on one side only, and the other side is worked out
// from that product, not from the other price. For 3 pieces at a net price of 10.00 the net is
// 30.00 and the gross is computed from 30.00, so cb plays no part; with wprzod false it is cn that
// is ignored.
Sumy wartosciLinii(const CenyLinii &c, bool wprzod)
{
    const Money r = wartoscStawki(c.stvatc);
    if (wprzod) {
        const Money n = iloczyn2(c.ilosc, c.cn);
        return {n, bruttoZNetto(n, r)};
    }
    const Money b = iloczyn2(c.ilosc, c.cb);
    return {nettoZBrutto(b, r), b};
}

QString uwagaLinii(const CenyLinii &c, bool wprzod)
{
    // Whether the amounts fit their columns is asked first, with the values rounded to two places
    // as a save would round them. Only when they fit does uwagaWartosci look at the line's value.
    const QString poza = kwotyPozaKolumnami(
        "FV_ZAWARTOSC", db::Params{{"cn", dwaMiejsca(c.cn)}, {"cb", dwaMiejsca(c.cb)}, {"ilosc", dwaMiejsca(c.ilosc)}});
    return poza.isEmpty() ? uwagaWartosci(c.ilosc, c.cn, c.cb, c.stvatc, wprzod) : poza;
}

// Tries out an amount before it is accepted. The line is passed by value, so the caller's copy
// stays as it was. A typed price brings the other price along through the rate, in either
// direction; a typed quantity leaves both prices alone.
QString uwagaWpisanej(CenyLinii c, PoleLinii pole, Money kwota, bool wprzod)
{
    try {
        switch (pole) {
        case PoleLinii::CenaNetto:
            c.cn = kwota;
            c.cb = cenaBrutto(kwota, c.stvatc);
            break;
        case PoleLinii::CenaBrutto:
            c.cb = kwota;
            c.cn = cenaNetto(kwota, c.stvatc);
            break;
        case PoleLinii::Ilosc:
            c.ilosc = kwota;
            break;
        }
    } catch (const std::range_error &e) {
        // a price the rate takes past what an amount holds
        return QString::fromUtf8(e.what());
    }
    return uwagaLinii(c, wprzod);
}

// Inserts the line when its id is zero or negative, otherwise updates the row with that id. Both
// statements share one set of parameters, so a new column has to be added to the parameters and to
// both SQL texts.
Wynik zapiszLinieTresci(db::Connection &c, Linia &l)
{
    Wynik w;
    db::Transaction t(c);
    try {
        const bool nowa = l.id <= 0;
        // The new id is drawn within the same transaction as the insert that uses it.
        const int64_t id = nowa ? Tdm::get_id(QStringLiteral("fv_tresc"), t) : l.id;
        // Texts are cut to the lengths given here and amounts rounded to two places. x_svn is the
        // whole part of the rate, since the integer division drops any fraction, while x_svc keeps
        // the rate as text.
        const db::Params p{{"x_id", id},
                           {"x_nazwa", dokTekst(l.nazwa, 35)},
                           {"x_sym", dokTekst(l.symbol, 10)},
                           {"x_pkwiu", dokTekst(l.pkwiu, 15)},
                           {"x_jm", dokTekst(l.jm, 5)},
                           {"x_cn", dwaMiejsca(l.cn)},
                           {"x_cb", dwaMiejsca(l.cb)},
                           {"x_il", dwaMiejsca(l.ilosc)},
                           {"x_svn", static_cast<int>(wartoscStawki(l.stvatc).raw() / Money::kScale)},
                           {"x_svc", dokTekst(Tdm::standard_vat(l.stvatc.trimmed()), 5)}};
        if (nowa)
            t.execute("INSERT INTO fv_tresc (id, nazwa, symbol, pkwiu, jm, cn, cb, ilosc, stvatn, stvatc) VALUES"
                      " (:x_id, :x_nazwa, :x_sym, :x_pkwiu, :x_jm, :x_cn, :x_cb, :x_il, :x_svn, :x_svc)",
                      p);
        else
            t.execute("UPDATE fv_tresc SET nazwa=:x_nazwa, symbol=:x_sym, pkwiu=:x_pkwiu, jm=:x_jm, cn=:x_cn,"
                      " cb=:x_cb, ilosc=:x_il, stvatn=:x_svn, stvatc=:x_svc WHERE id=:x_id",
                      p);
        t.commit();
        // The id goes into the caller's line only after the commit. After a failed insert the line
        // still counts as new, and another attempt inserts it instead of updating a row that does
        // not exist.
        l.id = id;
        w.ok = true;
        w.id = id;
    } catch (const std::exception &e) {
        t.rollback();
        return bladZapisu("Wystąpił błąd zapisu do tabeli", e);
    }
    return w;
}

Wynik usunLinieTresci(db::Connection &c, int64_t id)
{
    return jednaZmiana(c, "DELETE FROM fv_tresc WHERE id=:x_id", {{"x_id", id}}, "Kasowanie zakończone błędem");
}

Wynik ustawIloscTresci(db::Connection &c, int64_t id, Money ilosc)
{
    return jednaZmiana(c, "UPDATE fv_tresc SET ilosc=:x_il WHERE id=:x_id", {{"x_il", Tdm::myround(ilosc, 2)}, {"x_id", id}},
                       "Wystąpił błąd zapisu do tabeli");
}

// Title and second line are filled in beforehand, so each refusal below only adds its reason. The
// first reason found is the one reported.
Wynik sprawdzZatwierdzenie(const Faktura &f)
{
    Wynik w;
    w.tytul = QStringLiteral("UWAGA");
    w.linia2 = QStringLiteral("Zatwierdzenie niemożliwe");
    // Comes before the total, so that przelicz only adds up lines whose amounts raised no
    // objection.
    w.linia1 = uwagaWartosci(f.linie, f.nagl.wprzod);
    if (!w.linia1.isEmpty())
        return w;
    // The limit is in raw units of Money: 89 is refused and 90 passes. A negative total is refused
    // here too.
    if (przelicz(f.linie, f.nagl.wprzod).netto < Money::fromRaw(90)) {
        w.linia1 = QStringLiteral("Zerowa wartość faktury");
        return w;
    }
    if (f.nagl.nabywca_nzw.trimmed().isEmpty() || f.nagl.nabywca_adr.trimmed().isEmpty()) {
        w.linia1 = QStringLiteral("Pusta nazwa lub adres kontrahenta");
        return w;
    }
    // A fresh result, because w already carries the texts of a refusal.
    return Wynik{true, 0, {}, {}, {}};
}

Sprzedawca sprzedawcaZUstawien(const rfv_konf &k, const QString &nip)
{
    return Sprzedawca{k.nazwa, k.adres, k.konto, nip, k.miasto};
}

QStringList symboleOdwrotne(const rfv_konf &k)
{
    return {k.vat_rc_1, k.vat_rc_2, k.vat_rc_3};
}

// Changes only the numbering, payment and date columns; the buyer's columns belong to
// zmienNabywce, so saving one group does not overwrite the other. Texts are cut but not trimmed,
// and an empty date is written as NULL.
Wynik zmienNaglowek(db::Connection &c, int64_t id, const Naglowek &n)
{
    Wynik w = jednaZmiana(c,
                          "UPDATE fv_lista SET numer1=:x_n1, numer2=:x_n2, numer3=:x_n3, forma=:x_forma, data_fv=:x_dfv,"
                          " data_wyst=:x_dw, termin=:x_term, mpp=:x_mpp WHERE id=:x_id",
                          {{"x_n1", n.numer1.left(10).toStdString()},
                           {"x_n2", n.numer2},
                           {"x_n3", n.numer3.left(10).toStdString()},
                           {"x_forma", n.forma.left(15).toStdString()},
                           {"x_dfv", dokData(n.data_fv)},
                           {"x_dw", dokData(n.data_wyst)},
                           {"x_term", dokData(n.termin)},
                           {"x_mpp", n.mpp ? 1 : 0},
                           {"x_id", id}},
                          "Problem z zapisem");
    // The id is filled in only on success, so a failed result does not point to an invoice.
    if (w.ok)
        w.id = id;
    return w;
}

// Writes the buyer's columns alone. The name and address fields are cut to 50 characters and their
// cd_ counterparts to 100; what goes beyond is dropped without a message, so longer text must be
// divided between them beforehand.
Wynik zmienNabywce(db::Connection &c, int64_t id, const Naglowek &n)
{
    Wynik w = jednaZmiana(c,
                          "UPDATE fv_lista SET nabywca_nip=:x_nip, nabywca_nzw=:x_nzw, cd_nabywca_nzw=:x_cdn,"
                          " nabywca_adr=:x_adr, cd_nabywca_adr=:x_cda WHERE id=:x_id",
                          {{"x_nip", n.nabywca_nip.left(15).toStdString()},
                           {"x_nzw", n.nabywca_nzw.left(50).toStdString()},
                           {"x_cdn", n.cd_nabywca_nzw.left(100).toStdString()},
                           {"x_adr", n.nabywca_adr.left(50).toStdString()},
                           {"x_cda", n.cd_nabywca_adr.left(100).toStdString()},
                           {"x_id", id}},
                          "Problem z zapisem");
    if (w.ok)
        w.id = id;
    return w;
}

} // namespace vimo::faktury
