/*
 * Adds up the income figures of one or more books for the part of a year that ends on a given day,
 * and lays them out as lines for print. The constructor does all the reading: it parses the ids,
 * takes the year from maxdata, fetches the opening stock, sums the rows book by book and then
 * fetches the closing stocks. koszty() joins those sums with a closing stock. The two printing
 * functions work from values the caller hands them and never touch the database.
 */
#include "dochod_roczny.h"

#include <moje_drukowanie.h>
#include <vimo/db/db.h>

#include <QDate>
#include <QStringList>

#include <stdexcept>

namespace vimo::ksiega {

namespace {

db::Date doDb(TDate d)
{
    return db::Date::fromDayNumber(d.dayNumber());
}

// Spaces round an id are trimmed and empty parts skipped, so "3, 5" and "3,,5" both give 3 and 5,
// while "3, " throws because its last part is a lone space, not an empty one. An empty text gives
// no ids, which is an error for odp 1 only.
std::vector<int> idKsiag(const QString &tekst, int odp)
{
    std::vector<int> ids;
    const QStringList czesci = tekst.split(u',', Qt::SkipEmptyParts);
    for (const QString &c : czesci) {
        bool ok = false;
        const int id = c.trimmed().toInt(&ok);
        if (!ok)
            throw std::invalid_argument("'" + c.trimmed().toStdString() + "' is not a valid integer value");
        ids.push_back(id);
    }
    if (odp == 1 && ids.size() != 1)
        throw std::invalid_argument("'" + tekst.toStdString() + "' is not a valid integer value");
    return ids;
}

// The opening stock-taking (coto 99) of the book in the year `rok`.
Money remanentOtwierajacy(db::Connection &f, int idkp, int rok)
{
    const db::QueryResult r = f.query(
        "SELECT FIRST 1 zakup FROM kpr WHERE nr_kpr=:x_ks AND coto=99 AND NOT skasowany='T'"
        " AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 ORDER BY data_kpr, id",
        db::Params{{"x_ks", idkp}, {"x_d1", doDb(TDate::fromYmd(rok, 1, 1))}, {"x_d2", doDb(TDate::fromYmd(rok, 12, 31))}});
    return r.empty() ? Money() : r.rows[0][0].toMoney();
}

// The latest stock-taking (coto above 90) of the book from 1 January of
// the year of `przed` up to `przed`.
Money remanentKoncowy(db::Connection &f, int idkp, TDate przed)
{
    // coto>90 takes in the opening row (99) too, so a book with no later stock-taking returns its
    // opening value and the stock difference in the costs comes to zero.
    const int rok = przed.toQDate().year();
    const db::QueryResult r = f.query(
        "SELECT FIRST 1 zakup FROM kpr WHERE nr_kpr=:x_ks AND coto>90 AND NOT skasowany='T'"
        " AND data_kpr>=:x_d1 AND data_kpr<=:x_d2 ORDER BY data_kpr DESC, id DESC",
        db::Params{{"x_ks", idkp}, {"x_d1", doDb(TDate::fromYmd(rok, 1, 1))}, {"x_d2", doDb(przed)}});
    return r.empty() ? Money() : r.rows[0][0].toMoney();
}

} // namespace

// For odp 2 the sums run over the ids in ksiegidosumy but the stocks over the books in lista_qx,
// so both must name the same books.
TDochodRoczny::TDochodRoczny(db::Connection &f, const arlista_qx &lista_qx, int odp, const QString &ksiegidosumy,
                             TDate maxdata)
{
    const std::vector<int> ids = idKsiag(ksiegidosumy, odp);
    const int rok = maxdata.toQDate().year();
    if (odp == 1) {
        bo = remanentOtwierajacy(f, ids[0], rok);
    } else if (odp == 2) {
        for (const auto &k : lista_qx)
            bo += remanentOtwierajacy(f, k.id_ks, rok);
    } else {
        bo = Money::fromUnits(-1);
    }
    for (int id : ids) {
        // coto<90 keeps the stock-takings out: they hold their value in zakup too and would count
        // as purchases. An aggregate without GROUP BY returns one row even for a book with no
        // entries, so rows[0] exists.
        const db::QueryResult r = f.query(
            // A column left NULL by an older posting must not take its row's other
            // amount out of the year: each column is made 0 before they are added.
            "SELECT COALESCE(SUM(COALESCE(sprzedaz, 0) + COALESCE(przychod, 0)), 0), COALESCE(SUM(zakup), 0),"
            " COALESCE(SUM(k_uboczny), 0), COALESCE(SUM(COALESCE(k_wynagr, 0) + COALESCE(k_inne, 0)), 0) FROM kpr WHERE nr_kpr=:x_ks AND NOT skasowany='T' AND coto<90"
            " AND data_kpr>=:x_d1 AND data_kpr<=:x_d2",
            db::Params{{"x_ks", id}, {"x_d1", doDb(TDate::fromYmd(rok, 1, 1))}, {"x_d2", doDb(maxdata)}});
        przychod += r.rows[0][0].toMoney();
        zakup += r.rows[0][1].toMoney();
        k_uboczny += r.rows[0][2].toMoney();
        wydatki += r.rows[0][3].toMoney();
    }
    if (odp == 1) {
        zapasy.push_back(remanentKoncowy(f, ids[0], maxdata));
        QString nazwa = QStringLiteral("???");
        for (const auto &k : lista_qx) {
            if (k.id_ks == ids[0]) {
                nazwa = k.nazwa;
                break;
            }
        }
        opisy.push_back(nazwa);
    } else if (odp == 2) {
        // Both lists grow together, so one index means the same book in zapasy and opisy.
        for (const auto &k : lista_qx) {
            zapasy.push_back(remanentKoncowy(f, k.id_ks, maxdata));
            opisy.push_back(k.nazwa);
        }
    }
}

// A stock that has grown lowers the costs: 500 + 20 + 80 + (100 - 150) = 550.
Money TDochodRoczny::koszty(Money zakup, Money k_uboczny, Money wydatki, Money bo, Money zapas)
{
    return zakup + k_uboczny + wydatki + (bo - zapas);
}

QString naglowekDochodu(int rok, int mc)
{
    static const char *const kMiesiace[] = {"Stycznia", "Lutego",   "Marca",    "Kwietnia",    "Maja",      "Czerwca",
                                            "Lipca",    "Sierpnia", "Września", "Października", "Listopada", "Grudnia"};
    // A month outside 1..12 prints as blanks instead of reading past the table; the width of 12 is
    // that of the longest name, Października.
    const QString miesiac = mc >= 1 && mc <= 12 ? QString::fromUtf8(kMiesiace[mc - 1]) : QString();
    return QStringLiteral("Dochód roczny w ") + QString::number(rok) + QStringLiteral("r. do końca ")
           + printing::moje_drukowanie::dolewej(miesiac, 12);
}

QStringList linieDochodu(const WydrukDochodu &w)
{
    using printing::moje_drukowanie;
    // A year's figures reach ten digits and a sign: whole with their groups.
    constexpr int kKwota = 18;
    auto linia = [](const QString &opis, Money m) {
        return moje_drukowanie::dolewej(opis, 45) + moje_drukowanie::dodsp(m, kKwota, 2, false);
    };
    QStringList l{QStringLiteral(" "),
                  linia(QStringLiteral("Przychód wg księgi:"), w.przych),
                  linia(QStringLiteral("Zakup towarów"), w.zakup),
                  linia(QStringLiteral("Koszty uboczne zakupu"), w.k_ub),
                  linia(QStringLiteral("Wynagrodzenia i pozostałe wydatki "), w.wyd),
                  QStringLiteral(" "),
                  linia(QStringLiteral("Remanent początkowy"), w.bo),
                  moje_drukowanie::dolewej(QStringLiteral("Remanent końcowy"), 45)};
    // The indent of 2 and the width of 43 make up the 45 of the other labels, which keeps the
    // amounts in one column.
    for (const auto &[nazwa, zapas] : w.zapasy)
        l << QStringLiteral("  ") + moje_drukowanie::dolewej(nazwa.trimmed(), 43)
                 + moje_drukowanie::dodsp(zapas, kKwota, 2, false);
    l << QStringLiteral(" ") << linia(QStringLiteral("Koszty uzyskania przychodu"), w.koszty) << QStringLiteral(" ")
      << linia(QStringLiteral("Dochód"), w.dochod) << QStringLiteral("_______ KONIEC WYDRUKU ______ ");
    return l;
}

} // namespace vimo::ksiega
