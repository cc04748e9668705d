/*
 * Prices a proforma's lines, turns them into a numbered invoice and reads invoices back for
 * viewing and for the year's list. Line values are grouped by rate in stawkiFaktury, and przelicz
 * adds those groups up, so the stored totals and the rate breakdown come from one calculation.
 * zatwierdz checks the figures first, then writes number, header, lines and seller in one
 * transaction, retrying when another station took the number. Deletion just marks the header, and
 * numbering still counts marked rows. Money is kept in ten-thousandths; the arithmetic runs on
 * 128-bit whole grosze and is brought back to Money at the end.
 */
#include "faktury.h"

#include <bledy_bazy.h>
#include <kwoty_kolumn.h>
#include <pokaz_bledu.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/metadata.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include <chrono>
#include <thread>

namespace vimo::faktury {

namespace {

using i128 = __int128;

// num / den in grosze, rounded once, a half away from zero. A value Money
// cannot hold is refused ("Kwota zbyt duża"), never narrowed: the screens
// check the line against its columns first (uwagaWartosci).
Money zGroszy(i128 num, i128 den)
{
    const i128 grosze = roundedQuotient(num, den);
    // The bound is a hundredth of the 64-bit range because the result is multiplied by 100 below,
    // from grosze to Money's ten-thousandths; without it that product could overflow.
    if (grosze > INT64_MAX / 100 || grosze < INT64_MIN / 100)
        Money::pozaZakresem();
    return Money::fromRaw(static_cast<int64_t>(grosze) * 100);
}

// The line's net and gross values exactly in grosze, by the direction in
// which its prices were typed; nothing here can overflow (the prices and
// quantity are below 10^13 ten-thousandths).
std::pair<i128, i128> groszeLinii(Money ilosc, Money cn, Money cb, const QString &stvatc, bool wprzod)
{
    // The rate's raw value has four places and is a percentage, so it already counts millionths of
    // the price: 23 % is raw 230000, and the factor 1230000 stands for 1.23.
    const i128 czynnik = 1000000 + wartoscStawki(stvatc).raw(); // (1 + r/100), 6 places
    if (wprzod) {
        // Two raw values multiplied count 10^-8, so dividing by 10^6 leaves grosze. For 3 pieces
        // at 9.99: 30000 * 99900 / 1000000 = 2997.
        const i128 n = roundedQuotient(static_cast<i128>(ilosc.raw()) * cn.raw(), 1000000);
        // The gross follows from the net already rounded, not from the exact product: 2997 * 1.23
        // = 3686.31, kept as 3686.
        return {n, roundedQuotient(n * czynnik, 1000000)};
    }
    const i128 b = roundedQuotient(static_cast<i128>(ilosc.raw()) * cb.raw(), 1000000);
    // The way back divides by the factor: 3686 * 1000000 / 1230000 = 2996.7, so 2997. A factor of
    // zero or less has no net, and the gross is returned in its place.
    return {czynnik <= 0 ? b : roundedQuotient(b * 1000000, czynnik), b};
}

// "1 844 674 407 400 000,00": grosze as the screens write amounts.
QString tekstGroszy(i128 grosze)
{
    const bool ujemna = grosze < 0;
    unsigned __int128 m = ujemna ? static_cast<unsigned __int128>(-grosze) : static_cast<unsigned __int128>(grosze);
    const int g = static_cast<int>(m % 100);
    m /= 100;
    QString calosc;
    int cyfry = 0;
    // Digits are taken from the right and put in front, with a space ahead of each further group
    // of three. The loop runs at least once, so 5 grosze give "0,05" and not ",05".
    do {
        if (cyfry && cyfry % 3 == 0)
            calosc.prepend(u' ');
        calosc.prepend(QChar(u'0' + static_cast<char16_t>(m % 10)));
        m /= 10;
        ++cyfry;
    } while (m != 0);
    return (ujemna ? QStringLiteral("-") : QString()) + calosc + u',' + QChar(u'0' + g / 10) + QChar(u'0' + g % 10);
}

QString q(const std::string &s)
{
    return QString::fromStdString(s);
}

// Trimming comes before the cut, so leading spaces do not use up the column's width. The length
// counts QString's UTF-16 units, not the bytes of the UTF-8 result.
std::string s(const QString &t, int dl)
{
    return t.trimmed().left(dl).toStdString();
}

// An empty date is stored as NULL; the overload below turns NULL back into an empty date, so the
// two undo each other.
db::Value data(TDate d)
{
    if (d.isEmpty())
        return db::Value{};
    return db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

TDate data(const db::Value &v)
{
    if (v.isNull())
        return {};
    return TDate(v.toDate().dayNumber());
}

// A quantity is kept exactly with two decimals. A database whose column the
// structure check could not change yet still holds FLOAT: read as it always
// was, the nearest hundredth.
Money ilosc(const db::Value &v)
{
    if (v.isNull())
        return {};
    // A FLOAT may hold 1.1 as slightly more or less; rounding to whole hundredths first gives 110,
    // then raw 11000, which is exactly 1.10.
    if (v.kind() == db::Value::Kind::Double)
        return Money::fromRaw(std::llround(v.toDouble() * 100.0) * 100);
    return Tdm::myround(v.toMoney(), 2);
}

// Numbers run per calendar year of data_fv, not of the issue date; the queries on fv_lista take
// the year from the same column.
int rokFaktury(const Naglowek &n)
{
    return n.data_fv.toQDate().year();
}

// As kwotaPozaKolumna says it of an amount Money may not hold.
QString przekracza(const QString &kwota, const QString &kolumna)
{
    return QStringLiteral("Kwota %1 (%2) przekracza największą kwotę, jaką mieści baza danych (%3)")
        .arg(kwota, kolumna, tekstGroszy(kAmountColumn.largest().raw() / 100));
}

} // namespace

// The product of two 64-bit raw values fits in 128 bits, so only the final result can be out of
// range, and zGroszy refuses that.
Money iloczyn2(Money a, Money b)
{
    return zGroszy(static_cast<i128>(a.raw()) * b.raw(), 1000000);
}

Money wartoscStawki(const QString &stvatc)
{
    return Tdm::myround(Tdm::wart_vat(stvatc), 2);
}

Money bruttoZNetto(Money netto, Money stawka)
{
    const i128 czynnik = 1000000 + stawka.raw(); // (1 + r/100), 6 places
    // Raw net (10^-4) times the factor (10^-6) counts 10^-10, hence the division by 10^8 to reach
    // grosze: 100.00 at 23 % is 1000000 * 1230000 / 100000000 = 12300, or 123.00.
    return zGroszy(static_cast<i128>(netto.raw()) * czynnik, 100000000);
}

Money nettoZBrutto(Money brutto, Money stawka)
{
    const i128 czynnik = 1000000 + stawka.raw();
    // A rate of -100 % or below has no net; such a line is refused
    // (uwagaWartosci), this only keeps the screen from dividing by it.
    if (czynnik <= 0)
        return brutto;
    // The reverse of bruttoZNetto: 123.00 at 23 % is 1230000 * 10000 / 1230000 = 10000 grosze, or
    // 100.00.
    return zGroszy(static_cast<i128>(brutto.raw()) * 10000, czynnik);
}

// Returns the message to show, or an empty text when the rate is accepted. Both ends, 0 and 100,
// are accepted.
QString uwagaStawki(const QString &stvatc)
{
    // No tax is below zero; a line of such a rate (typed before the rate
    // field refused the minus) is refused with it.
    const Money r = wartoscStawki(stvatc);
    if (r.isNegative())
        return QStringLiteral("Stawka VAT nie może być ujemna (") + stvatc.trimmed() + u')';
    // No rate of the law takes more than the price itself.
    if (r > Money::fromUnits(100))
        return QStringLiteral("Stawka VAT spoza zakresu od 0 do 100 (") + stvatc.trimmed() + u')';
    return QString();
}

QString uwagaWartosci(Money ilosc, Money cn, Money cb, const QString &stvatc, bool wprzod)
{
    // The rate goes first: once it is known to lie between 0 and 100, the factor in groszeLinii is
    // between 1 and 2 and the division there is sound.
    if (QString u = uwagaStawki(stvatc); !u.isEmpty())
        return u;
    // The values stay in 128-bit grosze instead of Money, so an amount far too large can still be
    // written out in the message rather than end in an exception.
    const auto [n, b] = groszeLinii(ilosc, cn, cb, stvatc, wprzod);
    // The invoice's totals are kept in DECIMAL(12,2) columns (FV_LISTA NETTO
    // and BRUTTO): a line worth more could never be approved or listed.
    // The value typed from comes first: the other one follows from it.
    const i128 najwiecej = kAmountColumn.largest().raw() / 100;
    const std::pair<const char *, i128> wartosci[] = {{"netto", n}, {"brutto", b}};
    for (int i = 0; i < 2; ++i) {
        // Index 0 is the net and 1 the gross; typing from the gross swaps the order, so the
        // message names the value the user's own price led to.
        const auto &[nazwa, grosze] = wartosci[wprzod ? i : 1 - i];
        if (grosze > najwiecej || grosze < -najwiecej)
            return przekracza(tekstGroszy(grosze), QLatin1String(nazwa));
    }
    return QString();
}

// Looks at the lines one by one, then at the totals, and returns the first objection or an empty
// text. Lines that are not priced are passed over, as they are in the totals.
QString uwagaWartosci(const std::vector<Linia> &linie, bool wprzod)
{
    for (const Linia &l : linie)
        if (wyceniona(l))
            if (QString u = uwagaWartosci(l.ilosc, l.cn, l.cb, l.stvatc, wprzod); !u.isEmpty())
                return u;
    // Each line fits, their sums may not: the totals are the stored columns.
    Sumy s;
    // Adding up many large lines can leave the range of Money itself. There is then no figure to
    // print, so the message speaks of the sum of the items instead of an amount.
    try {
        s = przelicz(linie, wprzod);
    } catch (const std::range_error &) {
        return przekracza(QStringLiteral("sumy pozycji"), QStringLiteral("netto"));
    }
    // The net is reported first; the gross is looked at only when the net fits its column.
    const QString netto = kwotaPozaKolumna(s.netto, QStringLiteral("netto"));
    return netto.isEmpty() ? kwotaPozaKolumna(s.brutto, QStringLiteral("brutto")) : netto;
    return QString();
}

// The test that decides whether a line counts in the rate groups and in the value checks. A zero
// quantity or a zero gross price leaves it out; a negative one does not.
bool wyceniona(const Linia &l)
{
    return l.ilosc != Money() && l.cb != Money();
}

// Groups the priced lines by rate, in the order the rates first appear, and works out the tax once
// on each group's sum. Three lines of 0.33 net at 23 % make 0.99 and a gross of 1.22; rounding
// line by line would give 3 * 0.41 = 1.23.
std::vector<StawkaFaktury> stawkiFaktury(const std::vector<Linia> &linie, bool wprzod)
{
    std::vector<StawkaFaktury> w;
    for (const Linia &l : linie) {
        if (!wyceniona(l))
            continue;
        const QString klucz = kluczStawki(l.stvatc);
        auto it = std::find_if(w.begin(), w.end(), [&](const StawkaFaktury &s) { return s.klucz == klucz; });
        if (it == w.end()) {
            w.push_back({klucz, l.stvatc.trimmed(), {}, {}, {}});
            // Adding to the vector may move its elements, so the iterator is taken anew after
            // push_back.
            it = w.end() - 1;
        }
        // Only the side the prices were typed from is summed here; the other side and the tax are
        // derived in the second pass, once the sums are complete.
        if (wprzod)
            it->netto += wartoscNetto(l);
        else
            it->brutto += wartoscBrutto(l);
    }
    for (StawkaFaktury &s : w) {
        // The rate of the group's first line stands for all: they share its key.
        const auto pierwsza = std::find_if(linie.begin(), linie.end(), [&](const Linia &l) {
            // This condition must stay the same as the one that formed the groups. The result is
            // used without comparing it to the end, which holds because every group was opened by
            // such a line.
            return wyceniona(l) && kluczStawki(l.stvatc) == s.klucz;
        });
        const Money r = wartoscStawki(pierwsza->stvatc);
        if (wprzod) {
            s.brutto = bruttoZNetto(s.netto, r);
            // The tax is the difference of two rounded amounts, so net plus tax equals gross to
            // the grosz; the other branch keeps the same rule by subtracting the tax from the
            // gross.
            s.vat = s.brutto - s.netto;
        } else {
            // The tax contained in the gross sum: gross * r / (100 + r).
            const i128 czynnik = static_cast<i128>(1000000) + r.raw();
            // Worked through for a gross of 123.00 at 23 %: 1230000 * 230000 / (1230000 * 100) =
            // 2300 grosze, so the tax is 23.00 and the net 100.00.
            s.vat = czynnik <= 0 ? Money() : zGroszy(static_cast<i128>(s.brutto.raw()) * r.raw(), czynnik * 100);
            s.netto = s.brutto - s.vat;
        }
    }
    return w;
}

// The totals are sums of the amounts already rounded per rate, so they agree with the breakdown
// that stawkiFaktury gives. No priced lines give zeros.
Sumy przelicz(const std::vector<Linia> &linie, bool wprzod)
{
    Sumy w;
    for (const StawkaFaktury &s : stawkiFaktury(linie, wprzod)) {
        w.netto += s.netto;
        w.brutto += s.brutto;
    }
    return w;
}

QString stawkaNaEkranie(const QString &stvatc)
{
    QString t = stvatc.trimmed();
    return t.replace(u'.', u',');
}

QString kluczStawki(const QString &stvatc)
{
    const Money r = wartoscStawki(stvatc);
    // Rates above zero are compared by value, so one rate written in two ways falls into one
    // group. The rest are compared by their text, since different symbols can have the same zero
    // value and must stay apart.
    if (r > Money())
        return Tdm::myformatcurr(QStringLiteral("#0.00"), r);
    return stvatc.trimmed();
}

QString numerFaktury(const Naglowek &n)
{
    return n.numer1.trimmed() + QString::number(n.numer2) + n.numer3.trimmed();
}

// Creates the two helper tables when they are missing. Called before anything reads or writes
// them, and does nothing but look when both exist.
void zapewnijTabele(db::Connection &c)
{
    // The primary key on year and number is what stops two stations from approving the same
    // number; zatwierdz relies on the violation it raises. The names are in capitals because
    // unquoted identifiers are stored that way.
    const std::pair<const char *, const char *> tabele[] = {
        {"FV_NUMERY", "CREATE TABLE fv_numery (rok INTEGER NOT NULL, numer2 INTEGER NOT NULL, id_fv BIGINT,"
                      " CONSTRAINT pk_fv_numery PRIMARY KEY (rok, numer2))"},
        {"FV_SPRZEDAWCA", "CREATE TABLE fv_sprzedawca (id_fv BIGINT NOT NULL PRIMARY KEY,"
                          " nazwa VARCHAR(130) CHARACTER SET UTF8, adres VARCHAR(130) CHARACTER SET UTF8,"
                          " konto VARCHAR(40) CHARACTER SET UTF8, nip VARCHAR(20) CHARACTER SET UTF8,"
                          " miasto VARCHAR(30) CHARACTER SET UTF8)"},
    };
    for (const auto &[nazwa, ddl] : tabele) {
        // Each table has its own transaction, so a failure on one does not undo the other.
        db::Transaction t(c);
        if (db::tableExists(t, nazwa))
            continue;
        try {
            t.execute(ddl);
            t.commit();
        } catch (const db::DbError &) {
            // Another station is making it at the same moment: its table is
            // there once its transaction ends, which may take a moment.
            bool jest = false;
            // Looks up to 100 times, the first time at once and then every 50 ms, so about five
            // seconds in all. A new transaction is opened for each look, so that it can see a
            // commit made since the last one.
            for (int proba = 0; proba < 100 && !jest; ++proba) {
                if (proba)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
                db::Transaction t2(c);
                jest = db::tableExists(t2, nazwa);
            }
            // The table never appeared, so the cause was something other than a second station,
            // and the original error goes to the caller.
            if (!jest)
                throw;
        }
    }
}

namespace {

// The highest number the year ever gave out.
int najwyzszyNumer(db::Transaction &t, int rok)
{
    const db::Params p{{"x_rok", rok}};
    // Deleted invoices are not filtered out, and fv_numery is asked as well, so a number once
    // given is not handed out again. With 41 in one table and 43 in the other the result is 43; a
    // year with no invoices gives 0.
    const db::Value a = t.queryValue("SELECT MAX(numer2) FROM fv_lista WHERE EXTRACT(YEAR FROM data_fv)=:x_rok", p);
    const db::Value b = t.queryValue("SELECT MAX(numer2) FROM fv_numery WHERE rok=:x_rok", p);
    return std::max(a.isNull() ? 0 : a.toInt(), b.isNull() ? 0 : b.toInt());
}

// Free means absent from both tables for that year. Deleted invoices still occupy their number,
// and the parts before and after it are not compared.
bool numerWolny(db::Transaction &t, int rok, int numer)
{
    const db::Params p{{"x_rok", rok}, {"x_nr", numer}};
    return t.queryValue("SELECT COUNT(*) FROM fv_lista WHERE EXTRACT(YEAR FROM data_fv)=:x_rok AND numer2=:x_nr", p)
                   .toInt64()
               == 0
           && t.queryValue("SELECT COUNT(*) FROM fv_numery WHERE rok=:x_rok AND numer2=:x_nr", p).toInt64() == 0;
}

} // namespace

// Only a suggestion for the form: nothing is reserved, and zatwierdz decides the final number when
// the invoice is stored.
Propozycja proponujNumer(db::Connection &c, int rok)
{
    zapewnijTabele(c);
    db::Transaction t(c);
    Propozycja p;
    // The prefix, suffix and MPP mark are copied from the year's highest-numbered invoice that is
    // not deleted, while the number itself also counts the deleted ones. In a new year the copied
    // parts stay at their defaults.
    const auto r = t.query("SELECT FIRST 1 numer1, numer3, mpp FROM fv_lista WHERE EXTRACT(YEAR FROM data_fv)=:x_rok"
                           " AND NOT skasowany='T' ORDER BY numer2 DESC, id DESC",
                           {{"x_rok", rok}});
    if (!r.rows.empty()) {
        p.numer1 = q(r.rows[0][0].toTrimmed()).trimmed();
        p.numer3 = q(r.rows[0][1].toTrimmed()).trimmed();
        p.mpp = !r.rows[0][2].isNull() && r.rows[0][2].toInt() > 0;
    }
    p.numer2 = najwyzszyNumer(t, rok) + 1;
    return p;
}

namespace {

// Columns are read by position, so both queries that feed this, on fv_tresc and on fv_zawartosc,
// must list the same nine columns in the same order.
std::vector<Linia> linie(const db::QueryResult &r)
{
    std::vector<Linia> w;
    for (const auto &row : r.rows) {
        Linia l;
        l.id = row[0].toInt64();
        l.nazwa = q(row[1].toTrimmed());
        l.symbol = q(row[2].toTrimmed());
        l.pkwiu = q(row[3].toTrimmed());
        l.jm = q(row[4].toTrimmed());
        l.cn = row[5].isNull() ? Money() : row[5].toMoney();
        l.cb = row[6].isNull() ? Money() : row[6].toMoney();
        l.ilosc = ilosc(row[7]);
        l.stvatc = q(row[8].toTrimmed());
        w.push_back(l);
    }
    return w;
}

} // namespace

std::vector<Linia> wczytajTresc(db::Connection &c)
{
    return linie(c.query("SELECT id, nazwa, symbol, pkwiu, jm, cn, cb, ilosc, stvatc FROM fv_tresc ORDER BY id"));
}

// An id that is not found gives an invoice with that id, the caller's seller and no header or
// lines, not an error.
Faktura wczytajFakture(db::Connection &c, int64_t id, const Sprzedawca &gdyBrak)
{
    zapewnijTabele(c);
    Faktura f;
    f.id = id;
    f.sprzedawca = gdyBrak;
    const auto r = c.query("SELECT data_fv, data_wyst, termin, forma, numer1, numer2, numer3, nabywca_nzw,"
                           " nabywca_adr, nabywca_nip, cd_nabywca_nzw, cd_nabywca_adr, typdok, wprzod, mpp"
                           " FROM fv_lista WHERE id=:x_id",
                           {{"x_id", id}});
    if (r.rows.empty())
        return f;
    const auto &w = r.rows[0];
    Naglowek &n = f.nagl;
    n.data_fv = data(w[0]);
    n.data_wyst = data(w[1]);
    // A missing issue date, or one before 2000, is replaced by data_fv. The emptiness test comes
    // first, so the year is not asked of an empty date.
    if (n.data_wyst.isEmpty() || n.data_wyst.toQDate().year() < 2000)
        n.data_wyst = n.data_fv;
    n.termin = data(w[2]);
    n.forma = q(w[3].toTrimmed());
    n.numer1 = q(w[4].toTrimmed()).trimmed();
    n.numer2 = w[5].isNull() ? 0 : w[5].toInt();
    n.numer3 = q(w[6].toTrimmed()).trimmed();
    n.nabywca_nzw = q(w[7].toTrimmed());
    n.nabywca_adr = q(w[8].toTrimmed());
    n.nabywca_nip = q(w[9].toTrimmed());
    n.cd_nabywca_nzw = q(w[10].toTrimmed());
    n.cd_nabywca_adr = q(w[11].toTrimmed());
    n.typdok = q(w[12].toTrimmed());
    // NULL counts as pricing from the net, the same as "T"; wczytajListe reads the column by the
    // same rule, so both work out the same amounts.
    n.wprzod = w[13].isNull() || w[13].toTrimmed() == "T";
    n.mpp = !w[14].isNull() && w[14].toInt() > 0;
    f.linie = linie(c.query("SELECT id, nazwa, symbol, pkwiu, jm, cn, cb, ilosc, stvatc FROM fv_zawartosc"
                            " WHERE id_fv=:x_id ORDER BY id",
                            {{"x_id", id}}));
    // The seller stored at approval replaces the one passed in; invoices without such a row keep
    // the caller's.
    const auto sp = c.query("SELECT nazwa, adres, konto, nip, miasto FROM fv_sprzedawca WHERE id_fv=:x_id", {{"x_id", id}});
    if (!sp.rows.empty()) {
        const auto &x = sp.rows[0];
        f.sprzedawca = {q(x[0].toTrimmed()), q(x[1].toTrimmed()), q(x[2].toTrimmed()), q(x[3].toTrimmed()),
                        q(x[4].toTrimmed())};
    }
    return f;
}

// Failures come back in the result with a title and two lines of text, not as exceptions. The
// caller's invoice gets its id and final number only after the commit.
Wynik zatwierdz(db::Connection &c, Faktura &f, const QString &login)
{
    Wynik w;
    // This has to precede przelicz below, which is outside the try block and would throw on sums
    // beyond the range of Money.
    if (const QString u = uwagaWartosci(f.linie, f.nagl.wprzod); !u.isEmpty()) {
        w.tytul = QStringLiteral("UWAGA");
        w.linia1 = u;
        w.linia2 = QStringLiteral("Zatwierdzenie niemożliwe");
        return w;
    }
    const Sumy sumy = przelicz(f.linie, f.nagl.wprzod);
    // The limit is 0.0090, just under one grosz: 0.01 is raw 100 and passes, while zero and
    // negative net totals are refused.
    if (sumy.netto < Money::fromRaw(90)) {
        w.tytul = QStringLiteral("UWAGA");
        w.linia1 = QStringLiteral("Zerowa wartość faktury");
        w.linia2 = QStringLiteral("Zatwierdzenie niemożliwe");
        return w;
    }
    // The engine would keep an amount beyond its column as written; no list,
    // printout or register could show it.
    QString poza = kwotyPozaKolumnami("FV_LISTA", db::Params{{"netto", sumy.netto}, {"brutto", sumy.brutto}});
    // The first objection is kept: once a message is set, the remaining lines are no longer
    // checked.
    for (const Linia &l : f.linie)
        if (poza.isEmpty())
            poza = kwotyPozaKolumnami("FV_ZAWARTOSC",
                                      db::Params{{"cn", l.cn}, {"cb", l.cb}, {"ilosc", Tdm::myround(l.ilosc, 2)}});
    if (!poza.isEmpty()) {
        w.tytul = QStringLiteral("UWAGA");
        w.linia1 = poza;
        w.linia2 = QStringLiteral("Zatwierdzenie niemożliwe");
        return w;
    }
    if (f.nagl.nabywca_nzw.trimmed().isEmpty() || f.nagl.nabywca_adr.trimmed().isEmpty()) {
        w.tytul = QStringLiteral("UWAGA");
        w.linia1 = QStringLiteral("Pusta nazwa lub adres kontrahenta");
        w.linia2 = QStringLiteral("Zatwierdzenie niemożliwe");
        return w;
    }
    // The seller is kept with the invoice: one without a name or address
    // could never be printed as a valid invoice.
    if (f.sprzedawca.nazwa.trimmed().isEmpty() || f.sprzedawca.adres.trimmed().isEmpty()) {
        w.tytul = QStringLiteral("UWAGA");
        w.linia1 = QStringLiteral("Pusta nazwa lub adres sprzedawcy (Faktury - Dane / ustawienia)");
        w.linia2 = QStringLiteral("Zatwierdzenie niemożliwe");
        return w;
    }
    const int rok = rokFaktury(f.nagl);
    try {
        zapewnijTabele(c);
        // A number met by another station's approval is tried again with the
        // next free one; a station waits for the other's commit, never longer
        // than the lock time-out.
        for (int proba = 0;; ++proba) {
            db::Transaction t(c, db::TransactionOptions::waitFor(30));
            try {
                int numer = f.nagl.numer2;
                // The number from the form is kept when it is positive and still unused; otherwise
                // the one after the year's highest is taken. On a repeated try this is what moves
                // on to the next number.
                if (numer <= 0 || !numerWolny(t, rok, numer))
                    numer = najwyzszyNumer(t, rok) + 1;
                const int64_t id = Tdm::get_id(QStringLiteral("fv_lista"), t);
                // Claiming the number comes before the invoice rows, so a clash on the primary key
                // shows up before anything else is written in this try.
                t.execute("INSERT INTO fv_numery (rok, numer2, id_fv) VALUES (:x_rok, :x_nr, :x_id)",
                          {{"x_rok", rok}, {"x_nr", numer}, {"x_id", id}});
                const Naglowek &n = f.nagl;
                // The totals stored are those checked above, not sums of the stored lines. Texts
                // longer than their column are cut by s() rather than refused.
                t.execute("INSERT INTO fv_lista (id, data_fv, data_wyst, termin, forma, numer1, numer2, numer3,"
                          " nabywca_nzw, nabywca_adr, nabywca_nip, typdok, netto, brutto, wprzod, skasowany, kto,"
                          " kiedy, mpp, cd_nabywca_nzw, cd_nabywca_adr) VALUES (:x_id, :x_dfv, :x_dw, :x_term,"
                          " :x_forma, :x_n1, :x_n2, :x_n3, :x_nzw, :x_adr, :x_nip, :x_typ, :x_netto, :x_brutto,"
                          " :x_wp, 'N', :x_kto, CURRENT_TIMESTAMP, :x_mpp, :x_cdn, :x_cda)",
                          {{"x_id", id},
                           {"x_dfv", data(n.data_fv)},
                           {"x_dw", data(n.data_wyst)},
                           {"x_term", data(n.termin)},
                           {"x_forma", s(n.forma, 15)},
                           {"x_n1", s(n.numer1, 10)},
                           {"x_n2", numer},
                           {"x_n3", s(n.numer3, 10)},
                           {"x_nzw", s(n.nabywca_nzw, 50)},
                           {"x_adr", s(n.nabywca_adr, 50)},
                           {"x_nip", s(n.nabywca_nip, 15)},
                           {"x_typ", s(n.typdok, 20)},
                           {"x_netto", sumy.netto},
                           {"x_brutto", sumy.brutto},
                           {"x_wp", n.wprzod ? "T" : "N"},
                           {"x_kto", s(login, 5)},
                           {"x_mpp", n.mpp ? 1 : 0},
                           {"x_cdn", s(n.cd_nabywca_nzw, 100)},
                           {"x_cda", s(n.cd_nabywca_adr, 100)}});
                for (const Linia &l : f.linie) {
                    if (l.ilosc == Money() || l.cn == Money())
                        continue;
                    // stvatn takes only the whole part of the rate, so 8.50 is stored as 8; the
                    // full rate stays in the text column stvatc, which is the one read back here.
                    t.execute("INSERT INTO fv_zawartosc (id, id_fv, nazwa, symbol, pkwiu, jm, cn, cb, ilosc, stvatn,"
                              " stvatc) VALUES (0, :x_fv, :x_nazwa, :x_sym, :x_pkwiu, :x_jm, :x_cn, :x_cb, :x_il,"
                              " :x_svn, :x_svc)",
                              {{"x_fv", id},
                               {"x_nazwa", s(l.nazwa, 35)},
                               {"x_sym", s(l.symbol, 10)},
                               {"x_pkwiu", s(l.pkwiu, 15)},
                               {"x_jm", s(l.jm, 5)},
                               {"x_cn", l.cn},
                               {"x_cb", l.cb},
                               {"x_il", Tdm::myround(l.ilosc, 2)},
                               {"x_svn", static_cast<int>(wartoscStawki(l.stvatc).raw() / Money::kScale)},
                               {"x_svc", s(l.stvatc, 5)}});
                }
                const Sprzedawca &sp = f.sprzedawca;
                // A copy of the seller as of approval, written in the same transaction, so that
                // later changes to the settings do not alter an invoice already issued.
                t.execute("INSERT INTO fv_sprzedawca (id_fv, nazwa, adres, konto, nip, miasto) VALUES (:x_id, :x_n,"
                          " :x_a, :x_k, :x_nip, :x_m)",
                          {{"x_id", id},
                           {"x_n", s(sp.nazwa, 130)},
                           {"x_a", s(sp.adres, 130)},
                           {"x_k", s(sp.konto, 40)},
                           {"x_nip", s(sp.nip, 20)},
                           {"x_m", s(sp.miasto, 30)}});
                t.commit();
                f.id = id;
                f.nagl.numer2 = numer;
                w.ok = true;
                w.id = id;
                return w;
            } catch (const db::DbError &e) {
                // Rolling back releases the claimed number and removes the partial rows before the
                // next try starts with a new transaction.
                t.rollback();
                const bool inna_stacja = e.category() == db::ErrorCategory::ConstraintViolation || e.isLockConflict();
                // Only a constraint violation or a lock conflict is tried again, at most 100 times
                // after the first; another kind of error leaves the loop at once and becomes the
                // message below.
                if (!inna_stacja || proba >= 100)
                    throw;
            }
        }
    } catch (const std::exception &e) {
        w.tytul = QStringLiteral("BŁĄD");
        w.linia1 = QStringLiteral("Wystąpił błąd przy zatwierdzaniu faktury");
        w.linia2 = wNawiasach(tekstBledu(e));
        return w;
    }
}

Wynik usun(db::Connection &c, int64_t id, const QString &login)
{
    Wynik w;
    if (id <= 0) {
        w.tytul = QStringLiteral("Komunikat");
        w.linia1 = QStringLiteral("Pozycja pusta");
        return w;
    }
    try {
        db::Transaction t(c);
        // The row is marked, not removed, so its number stays taken. The login and time of the
        // deletion overwrite those of the approval.
        t.execute("UPDATE fv_lista SET skasowany='T', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                  {{"x_kto", s(login, 5)}, {"x_id", id}});
        t.commit();
        w.ok = true;
        w.id = id;
    } catch (const std::exception &e) {
        w.tytul = QStringLiteral("BŁĄD");
        w.linia1 = QStringLiteral("Wystąpił błąd kasowania");
        w.linia2 = wNawiasach(tekstBledu(e));
    }
    return w;
}

// Builds the list from two queries, headers and lines, matched in memory by invoice id, which
// spares a query for each invoice.
std::vector<WierszListy> wczytajListe(db::Connection &c, int rok)
{
    const auto naglowki = c.query("SELECT id, data_fv, data_wyst, termin, forma, mpp, numer1, numer2, numer3,"
                                  " nabywca_nzw, nabywca_adr, nabywca_nip, typdok, netto, brutto, wprzod,"
                                  " cd_nabywca_nzw, cd_nabywca_adr FROM fv_lista"
                                  " WHERE NOT skasowany='T' AND EXTRACT(YEAR FROM data_fv)=:x_rok"
                                  " ORDER BY data_fv, id",
                                  {{"x_rok", rok}});
    // The lines of the year's invoices, by invoice.
    std::map<int64_t, std::vector<Linia>> linieFaktur;
    // The year and deletion conditions repeat those of the header query and have to change
    // together with them, or invoices would be listed without their rates.
    const auto l = c.query("SELECT z.id_fv, z.nazwa, z.cn, z.cb, z.ilosc, z.stvatc FROM fv_zawartosc z"
                           " JOIN fv_lista f ON f.id=z.id_fv WHERE NOT f.skasowany='T'"
                           " AND EXTRACT(YEAR FROM f.data_fv)=:x_rok ORDER BY z.id",
                           {{"x_rok", rok}});
    for (const auto &row : l.rows) {
        Linia x;
        x.nazwa = q(row[1].toTrimmed());
        x.cn = row[2].isNull() ? Money() : row[2].toMoney();
        x.cb = row[3].isNull() ? Money() : row[3].toMoney();
        x.ilosc = ilosc(row[4]);
        x.stvatc = q(row[5].isNull() ? std::string() : row[5].toString());
        linieFaktur[row[0].toInt64()].push_back(x);
    }

    std::vector<WierszListy> w;
    for (const auto &row : naglowki.rows) {
        WierszListy f;
        const int64_t id = row[0].toInt64();
        f.id = static_cast<double>(id);
        f.data_fv = f.data_fv_hidden = data(row[1]);
        f.data_wyst = row[2].isNull() ? f.data_fv : data(row[2]);
        f.termin = data(row[3]);
        f.forma = q(row[4].toTrimmed());
        f.mpp = row[5].isNull() ? 0 : row[5].toInt();
        f.numer1 = q(row[6].toTrimmed());
        f.numer2 = row[7].isNull() ? 0 : row[7].toInt();
        f.numer3 = q(row[8].toTrimmed());
        f.numer = f.numer1.trimmed() + QString::number(f.numer2) + f.numer3.trimmed();
        f.nabywca_nzw = q(row[9].toTrimmed());
        f.nabywca_adr = q(row[10].toTrimmed());
        f.nabywca_nip = q(row[11].toTrimmed());
        f.typdok = q(row[12].toTrimmed());
        f.netto = row[13].isNull() ? Money() : row[13].toMoney();
        f.brutto = row[14].isNull() ? Money() : row[14].toMoney();
        // The tax follows from the stored totals, not from the lines, so the invoice's row shows
        // what was approved.
        f.vat = f.brutto - f.netto;
        const bool wprzod = row[15].isNull() || row[15].toTrimmed() == "T";
        f.cd_nabywca_nzw = q(row[16].toTrimmed());
        f.cd_nabywca_adr = q(row[17].toTrimmed());

        // The rates with the tax on each rate's sum, as printed and stored,
        // in the order the list sorts them.
        std::vector<StawkaFaktury> stawki = stawkiFaktury(linieFaktur[id], wprzod);
        // The order is that of text, not of value: "23" comes before "8".
        std::stable_sort(stawki.begin(), stawki.end(),
                         [](const StawkaFaktury &a, const StawkaFaktury &b) { return a.stvatc < b.stvatc; });
        // With one rate, or no priced line at all, the invoice is a single row of type 1 and its
        // rate, possibly empty, stands in that row.
        if (stawki.size() <= 1) {
            f.stvatc = stawki.empty() ? QString() : stawki.front().stvatc;
            f.typ_linii = 1;
            w.push_back(f);
            continue;
        }
        f.stvatc = QStringLiteral("....");
        // Several rates give a row of type 11 followed by one row of type 2 for each rate. Both
        // invoice types end in 1, which is how the export picks out invoices.
        f.typ_linii = 11;
        w.push_back(f);
        for (const StawkaFaktury &g : stawki) {
            WierszListy b;
            b.data_fv_hidden = f.data_fv;
            b.numer1 = f.numer1;
            b.numer2 = f.numer2;
            b.numer3 = f.numer3;
            b.mpp = f.mpp;
            b.typdok = QStringLiteral(" - w tym    ");
            b.typ_linii = 2;
            // A nonzero count marks the row as a breakdown, and sumujListe uses it to keep the
            // amounts out of the grand total.
            b.ilst = static_cast<int>(stawki.size());
            // The fraction ties the row to its invoice while keeping the ids distinct: invoice 57
            // has breakdown rows of 57.1, and cutting the fraction gives 57 again.
            b.id = static_cast<double>(id) + 0.1;
            b.stvatc = g.stvatc;
            b.netto = g.netto;
            b.brutto = g.brutto;
            b.vat = g.vat;
            w.push_back(b);
        }
    }
    return w;
}

SumyListy sumujListe(const std::vector<WierszListy> &wiersze)
{
    SumyListy s;
    for (const WierszListy &w : wiersze) {
        // Breakdown rows repeat amounts already in their invoice's row. An invoice of 300 net
        // split into 100 and 200 adds 300 here, and 100 and 200 to the rates below.
        if (w.ilst == 0) {
            s.netto += w.netto;
            s.vat += w.vat;
            s.brutto += w.brutto;
        }
        const QString st = w.stvatc.trimmed();
        // The dots stand for several rates, so such a row has no rate of its own to add to; its
        // breakdown rows supply them.
        if (st == QLatin1String("...."))
            continue;
        // Rates are matched by their trimmed text and not by kluczStawki, so two spellings of one
        // rate make two entries. Rows without a rate gather under an empty text.
        auto it = std::find_if(s.stawki.begin(), s.stawki.end(), [&](const StawkaListy &x) { return x.stawka == st; });
        if (it == s.stawki.end()) {
            s.stawki.push_back({st, {}, {}, {}});
            it = s.stawki.end() - 1;
        }
        it->netto += w.netto;
        it->vat += w.vat;
        it->brutto += w.brutto;
    }
    return s;
}

} // namespace vimo::faktury
