#pragma once

#include "filtrowanie.h"

#include <QString>

#include <vector>

namespace vimo::db {
class Connection;
}

// The user filters of a newer grid written as one XML document, and the
// named documents of a grid kept in the main database's table gridfilters.

namespace vimo::grids {

// The user form: predefined filters with their state, soft groups and
// quick-filter boxes (no hard filters). `pelna` adds the hard filters.
QString filtryJakoXml(const dane::TFiltrowanie &f, const QString &gridName, const QString &filterName,
                      bool pelna = false);
// Replaces the user filters (and with `pelna` the hard ones) by those of the
// document and applies them once; a blank text empties them. A document that
// cannot be read throws DataSetError; the filters emptied before stay empty.
void filtryZXml(dane::TFiltrowanie &f, const QString &xml, bool pelna = false);

// One saved filter set.
struct TGridFilter
{
    int64_t id = 0; // 0 while new
    QString name;
    QString content{};
    bool nowy = false;
    bool selected = false;
    bool deleted = false;
};

// The sets of a grid, in creation order; sets with a blank content are
// skipped. Throws db::DbError; the sets read so far come back in `wynik`.
void wczytajZestawy(db::Connection &c, const QString &gridName, std::vector<TGridFilter> &wynik);
// Writes the list in one transaction: deleted sets lose their rows, new ones
// get an id from GRIDFILTERS_ID_GEN, the others are updated (or added again
// when their row is gone). Every name and content goes as a bound parameter.
// On an error everything is rolled back and the error thrown.
void zapiszZestawy(db::Connection &c, const QString &gridName, std::vector<TGridFilter> &zestawy);

// The first set whose trimmed name is blank (-1: none): the dialog refuses
// to confirm with "Pusta nazwa filtru !!!".
int pustaNazwaZestawu(const std::vector<TGridFilter> &zestawy);

} // namespace vimo::grids
