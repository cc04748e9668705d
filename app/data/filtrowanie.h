#pragma once

#include "client_dataset.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

// The filter manager of one list of the newer grid: hard filters fixed by the
// screen, predefined filters the user switches, the user's own groups of
// column conditions and the quick-filter boxes, turned into one expression
// of the dataset's filter language and applied to the list's rows in memory.
// Plain logic: the panels that show it belong to the grid.

namespace vimo::dane {

class TFiltrowanie;
class TComplexFilter;

// What the manager needs to know of a grid column.
struct KolumnaFiltru
{
    QString fieldName;
    QString title;
    TFieldType typ = TFieldType::ftUnknown;
    int tag = 0; // 1: the quick filters skip the column
};

// One condition handed in or out.
struct Tfiltr
{
    QString FfilterExpression;
    QString FfilterDescripction;
    std::optional<KolumnaFiltru> column;
    QString condition;
    QString Value;
    bool active = false;
    bool ok = false;

    void clear();
};

class TBasicFiltr
{
public:
    explicit TBasicFiltr(TFiltrowanie *filtrowanie);

    bool active() const { return m_active; }
    void setActive(bool on);
    bool visible() const { return m_visible; }
    void setVisible(bool on);
    void setFiltr(const Tfiltr &f);
    // Setting the expression or the column re-applies the manager's filters.
    void setFilterExpression(const QString &e);
    void setColumn(const std::optional<KolumnaFiltru> &c);

    int saveActive();
    bool restoreActive();

    QString filterDescripction() const;
    QString filterExpression() const;
    const std::optional<KolumnaFiltru> &column() const { return m_column; }
    const QString &condition() const { return m_condition; }
    const QString &value() const { return m_value; }

    int id = 0; // its position in its group when it was added

private:
    void odbuduj() const;
    void przefiltruj();

    TFiltrowanie *m_filtrowanie;
    mutable QString m_expression;
    mutable QString m_description;
    std::optional<KolumnaFiltru> m_column;
    QString m_condition;
    QString m_value;
    int m_oldActive = -1;
    bool m_active = true;
    bool m_visible = false;
};

// A group of conditions joined by OR or by AND.
class TSimpleFilter
{
public:
    TSimpleFilter(TFiltrowanie *filtrowanie, TComplexFilter *owner = nullptr);

    int activeCount() const;
    int activeAndVisibleCount() const;
    bool active() const;
    void clear();
    QString filterExpression() const;
    QString filterDescription() const;
    TBasicFiltr *findBasicFiltrByName(const QString &aName) const;
    TBasicFiltr *newBasicFilter();
    void deleteFiltr(TBasicFiltr *aFiltr);
    TBasicFiltr *addFiltr(const Tfiltr &aFiltr);

    std::vector<std::unique_ptr<TBasicFiltr>> filters;
    bool booleanOr = true;
    TComplexFilter *ownerFilters = nullptr;
    TFiltrowanie *filtrowanie = nullptr;
    bool singleLine = false;
    bool fixed = false;
};

// The user's groups.
class TComplexFilter
{
public:
    explicit TComplexFilter(TFiltrowanie *filtrowanie) : filtrowanie(filtrowanie) {}

    int activeCount() const;
    void clear();
    void deleteFiltr(TSimpleFilter *aFiltr);
    QString filterExpression() const;
    TSimpleFilter *newSimpleFilter();

    std::vector<std::unique_ptr<TSimpleFilter>> filters;
    TFiltrowanie *filtrowanie = nullptr;
    bool include = true;
};

// One quick-filter box: its text searched in one column or in every column.
class TBrowseFilter
{
public:
    explicit TBrowseFilter(TFiltrowanie *filtrowanie);

    const QString &text() const { return m_text; }
    // Applies at once: the expression is rebuilt and the manager filters.
    void setText(const QString &t);
    void setTextNoWait(const QString &t) { setText(t.trimmed()); }
    const std::optional<KolumnaFiltru> &column() const { return m_column; }
    void setColumn(const std::optional<KolumnaFiltru> &c);
    bool contains() const { return m_contains; }
    void setContains(bool on);
    bool visible() const { return m_visible; }
    // The close button: hidden, the others renumbered, the manager filters.
    void close();

    const QString &filterExpression() const { return m_expression; }
    const QString &filterDescription() const { return m_description; }

    int number = 0;
    bool lastEdit = false;
    bool closeOptionVisible = false;

private:
    friend class TFiltrowanie;
    friend class TBrowseFilters;
    void odbuduj();

    TFiltrowanie *m_filtrowanie;
    QString m_text;
    QString m_expression;
    QString m_description;
    std::optional<KolumnaFiltru> m_column;
    bool m_contains = true;
    bool m_visible = true;
};

class TBrowseFilters
{
public:
    explicit TBrowseFilters(TFiltrowanie *filtrowanie) : filtrowanie(filtrowanie) {}
    int activeFiltersCount() const;
    TBrowseFilter *newBrowseFilter();
    void setColumn(const std::optional<KolumnaFiltru> &c);

    std::vector<std::unique_ptr<TBrowseFilter>> boxes;
    std::optional<KolumnaFiltru> column;
    TFiltrowanie *filtrowanie = nullptr;
};

class TFiltrowanie
{
public:
    using Zdarzenie = std::function<void(TFiltrowanie &)>;

    TFiltrowanie();
    ~TFiltrowanie();
    TFiltrowanie(const TFiltrowanie &) = delete;
    TFiltrowanie &operator=(const TFiltrowanie &) = delete;

    // ---- binding ----
    // The grid's columns, in column order; empties the box list.
    void setColumns(std::vector<KolumnaFiltru> columns);
    const std::vector<KolumnaFiltru> &columns() const { return m_columns; }
    void setDataset(ClientDataSet *aDataset);
    ClientDataSet *dataset() const { return m_dataset; }
    void setAfterFiltr(Zdarzenie e) { m_after = std::move(e); }
    void setBeforeFiltr(Zdarzenie e) { m_before = std::move(e); }
    const std::optional<KolumnaFiltru> &column() const { return m_column; }
    void setColumn(const std::optional<KolumnaFiltru> &c);

    // ---- applying ----
    void beginUpdate() { m_updating = true; }
    void endUpdate() { m_updating = false; }
    bool updating() const { return m_updating; }
    void applyFilteres();
    // Runs the filtering now: callbacks, expression, dataset. A bad
    // expression throws DataSetError to the caller.
    void filtruj();
    const QString &filterExpression() const { return m_filterExpression; }
    std::chrono::microseconds filterTime() const { return m_filterTime; }

    // ---- hard filters ----
    TBasicFiltr *pushHardFilter(const Tfiltr &aFilter, bool aVisible);
    TBasicFiltr *pushHardFilter(const QString &aExpression, const QString &aName, bool aVisible);
    int deleteHardFilter(int aId);
    int deleteHardFilterByName(const QString &aName);
    TBasicFiltr *findHardFilterByName(const QString &aName) const;
    int hardFiltersCount() const { return int(hardFilters.filters.size()); }
    void clearHardFilters();

    // ---- predefined filters ----
    TBasicFiltr *pushPreDefinedFilter(const Tfiltr &aFilter, bool aActive);
    TBasicFiltr *pushPreDefinedFilter(const QString &aExpression, const QString &aName, bool aActive);
    TBasicFiltr *findPreDefinedFilterByName(const QString &aName) const;
    void clearAllPredefinedFilters();

    // ---- soft filters ----
    TBasicFiltr *pushSoftFilter(TSimpleFilter *aSoftFilter, const Tfiltr &aFilter);
    int popSoftFilter();
    void clearSoftFilters();

    // ---- quick filters ----
    // Empties the boxes and applies the text at once in the box to type into.
    void setBrowseNoWaitFilter(const QString &aFilter);
    void clearBrowseFilters();
    TBrowseFilter *firstBrowseFiltr() const { return LastBrowseFiltr(); }
    TBrowseFilter *LastBrowseFiltr() const;
    TBrowseFilter *firstBrowseEmptyFiltr() const;
    TBrowseFilter *lastEditBrowseFiltr() const;
    void clearLastEdit();
    QString browseFiltersExpression() const;
    // Boxes closed by the user go; an empty box waits at the end.
    void prepareBrowseFilters();
    const std::vector<std::unique_ptr<TBrowseFilter>> &browseFilters() const { return m_browseFilters.boxes; }

    // ---- all user filters ----
    void clearUserFilters();
    void clearAllFilters();
    bool isUserFilter() const;
    bool isEmptyUserFilteres() const;

    // ---- texts ----
    QStringList astext(bool withBrowseFilter) const;
    int newId() { return ++m_id; }

    TComplexFilter softFilters;
    TSimpleFilter hardFilters;
    TSimpleFilter preDefinedFilters;

private:
    friend class TBrowseFilter;
    void numerujBoxy();

    QString m_filterExpression;
    int m_id = 0;
    ClientDataSet *m_dataset = nullptr;
    std::vector<KolumnaFiltru> m_columns;
    Zdarzenie m_after;
    Zdarzenie m_before;
    TBrowseFilters m_browseFilters;
    std::optional<KolumnaFiltru> m_column;
    std::chrono::microseconds m_filterTime{0};
    bool m_updating = false;
};

// How a quick-filter box reads its text: which kinds of field it can be compared with.
struct OdczytySzukania
{
    bool money = false;     // amount (decimal comma, at most four places)
    bool integer = false;   // 32-bit
    bool smallint = false;  // 16-bit
    bool largeint = false;  // 64-bit
    bool date = false;
    bool time = false;
    bool dateTime = false;
    QString liczba;   // the amount's literal ("12," reads as "12,0")
    QString calkowita; // the integer's literal
};
OdczytySzukania odczytajSzukanie(const QString &t);

} // namespace vimo::dane
