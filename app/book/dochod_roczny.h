#pragma once

#include <tdm_types.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace vimo::db { class Connection; }

namespace vimo::ksiega {

// The figures of the book's income for the part of a year up to `maxdata`.
// The book rows and the stock-takings are both those of the year of
// `maxdata`, so a date in another year than the work year still gives that
// year's stocks.
class TDochodRoczny
{
public:
    // odp 1: one book (ksiegidosumy one id), 2: several (ids separated by
    // ", "), anything else: no stock figures (bo -1). Throws
    // std::invalid_argument for ids that are not integers and db::DbError
    // when the database cannot be read.
    TDochodRoczny(db::Connection &f, const arlista_qx &lista_qx, int odp, const QString &ksiegidosumy, TDate maxdata);

    Money przychod, zakup, k_uboczny, wydatki;
    Money bo;
    std::vector<Money> zapasy;
    std::vector<QString> opisy;

    // costs = purchases + incidental + expenses + opening - closing stock.
    static Money koszty(Money zakup, Money k_uboczny, Money wydatki, Money bo, Money zapas);
};

// What the yearly income's printout shows: the screen's figures, with the
// closing stock of each book as corrected there.
struct WydrukDochodu
{
    int rok = 0, mc = 0;
    Money przych, zakup, k_ub, wyd, bo, koszty, dochod;
    std::vector<std::pair<QString, Money>> zapasy; // book name, closing stock
};
// The first header line: "Dochód roczny w 2024r. do końca Marca       ".
QString naglowekDochodu(int rok, int mc);
// The printout's lines after the header, the closing line last.
QStringList linieDochodu(const WydrukDochodu &w);

} // namespace vimo::ksiega
