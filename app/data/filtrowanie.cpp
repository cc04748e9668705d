/*
 * Builds the text of a list's filter and applies it to a ClientDataSet. Hard, predefined and soft
 * filters and the quick search boxes each yield a parenthesised condition, and
 * TFiltrowanie::filtruj() joins the non-empty ones with "and". Column filters derive their text
 * when it is read, while quick boxes store theirs when text, column or mode changes. Filter
 * setters report back through applyFilteres(), which does nothing while m_updating is raised, so
 * several changes can end in one filtering. Filters and boxes are owned by their lists, so
 * pointers handed out die when an entry is erased.
 */
#include "filtrowanie.h"

#include "wyrazenie_filtra.h"

#include <money.h>

#include <algorithm>

namespace vimo::dane {

namespace {

// Doubles apostrophes so that a typed value stays inside its quoted literal: "O'Neil" becomes
// "O''Neil".
QString cytuj(const QString &s)
{
    QString w = s;
    w.replace(u'\'', QStringLiteral("''"));
    return w;
}

// Narrower than jestTekstowy(): ftFixedChar is not counted, so a CHAR column takes the non-text
// branch of TBasicFiltr::odbuduj().
bool kolumnaTekstowa(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftWideString;
}

// Optional sign, digits, at most one "," or "." with digits: what the filter
// language reads as a number, so a typed value never becomes anything else.
bool jestLiczba(const QString &v)
{
    qsizetype i = 0;
    if (i < v.size() && (v[i] == u'-' || v[i] == u'+'))
        ++i;
    bool cyfra = false, separator = false;
    for (; i < v.size(); ++i) {
        // A separator counts only after a digit and only once, so "-1,5" passes while ",5" and
        // "1,2,3" are refused.
        if (v[i] >= u'0' && v[i] <= u'9')
            cyfra = true;
        else if ((v[i] == u',' || v[i] == u'.') && !separator && cyfra)
            separator = true;
        else
            return false;
    }
    // The loop lets "12," and a lone "-" through; they are refused here, the first for its
    // trailing separator and the second for having no digit.
    return cyfra && !(v.endsWith(u',') || v.endsWith(u'.'));
}

QString zlacz(const QStringList &czesci, const QString &sep)
{
    return czesci.join(sep);
}

} // namespace

void Tfiltr::clear()
{
    // The condition and value are left as they are: without a column TBasicFiltr::odbuduj() does
    // not read them.
    FfilterExpression.clear();
    FfilterDescripction.clear();
    column.reset();
    ok = true;
}

// ------------------------------------------------------------- TBasicFiltr ----

TBasicFiltr::TBasicFiltr(TFiltrowanie *filtrowanie) : m_filtrowanie(filtrowanie) {}

// Without a manager a change is only stored. With one it filters at once, unless m_updating is
// raised.
void TBasicFiltr::przefiltruj()
{
    if (m_filtrowanie)
        m_filtrowanie->applyFilteres();
}

void TBasicFiltr::setActive(bool on)
{
    m_active = on;
    przefiltruj();
}

void TBasicFiltr::setVisible(bool on)
{
    m_visible = on;
    przefiltruj();
}

void TBasicFiltr::setFiltr(const Tfiltr &f)
{
    // All parts are copied before the single przefiltruj(), so the rows are never filtered by a
    // half-replaced condition.
    m_expression = f.FfilterExpression;
    m_description = f.FfilterDescripction;
    m_condition = f.condition;
    m_value = f.Value;
    m_column = f.column;
    przefiltruj();
}

void TBasicFiltr::setFilterExpression(const QString &e)
{
    // This text lasts only while the filter has no column; with one, the next read rebuilds it
    // from column, condition and value.
    m_expression = e;
    przefiltruj();
}

void TBasicFiltr::setColumn(const std::optional<KolumnaFiltru> &c)
{
    m_column = c;
    przefiltruj();
}

int TBasicFiltr::saveActive()
{
    m_oldActive = m_active ? 1 : 0;
    return m_oldActive;
}

bool TBasicFiltr::restoreActive()
{
    // Anything saved other than 1 comes back as inactive.
    m_active = m_oldActive == 1;
    przefiltruj();
    return m_active;
}

// Runs from both text getters, so expression and description follow the current column, condition
// and value without the setters having to rebuild them. A combination it cannot express leaves the
// expression empty, and TSimpleFilter then skips the filter instead of failing.
void TBasicFiltr::odbuduj() const
{
    if (!m_column)
        return; // a ready expression keeps its text and its name
    const KolumnaFiltru &k = *m_column;
    const QString F = k.fieldName;
    const QString C = m_condition.trimmed();
    const QString V = m_value;
    const QString Vt = V.trimmed();
    // Lower-cased here because the text conditions compare it with lower(field); that is what
    // makes them ignore case.
    const QString v = cytuj(Vt.toLower());
    const QString T = k.title.trimmed();
    QString e;
    static const QStringList porownania{QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<"),
                                        QStringLiteral("<=")};
    static const QStringList szesc{QStringLiteral("="), QStringLiteral(">"), QStringLiteral(">="),
                                   QStringLiteral("<"), QStringLiteral("<="), QStringLiteral("<>")};
    if (kolumnaTekstowa(k.typ)) {
        if (!Vt.isEmpty()) {
            // "zawiera" with "Kow" on NAZWA gives (lower(NAZWA) like '%kow%' ). Passing both
            // strings to one arg() call fills the places in a single pass, so a "%1" typed by the
            // user is not taken for a placeholder.
            if (C == u"zawiera")
                e = QStringLiteral("(lower(%1) like '%%2%' )").arg(F, v);
            else if (C == u"nie zawiera")
                e = QStringLiteral("(not (lower(%1) like '%%2%' ))").arg(F, v);
            else if (C == u"=")
                e = QStringLiteral("(lower(%1) like '%2%' )").arg(F, v);
            else if (porownania.contains(C))
                e = QStringLiteral("(lower(%1) %2 '%3' )").arg(F, C, v);
        } else {
            // With no value, "=" means blank: an empty or all-blank text, or NULL. "zawiera" and
            // "nie zawiera" match no branch here, so they restrict nothing.
            if (C == u"=")
                e = QStringLiteral("((trim(%1) = '' ) or (%1 is null))").arg(F);
            else if (C == u"nie jest pusty")
                e = QStringLiteral(" (not ((trim(%1) = '' ) or (%1 is null)))").arg(F);
            else if (porownania.contains(C))
                e = QStringLiteral("(lower(%1) %2 '' )").arg(F, C);
        }
        // "nie jest pusty" needs no value and is described without one. The other descriptions
        // quote the value as typed, neither trimmed nor lower-cased.
        m_description = C == u"nie jest pusty" ? QStringLiteral("%1 %2").arg(T, C)
                                               : QStringLiteral("%1 %2 '%3'").arg(T, C, V);
    } else {
        if (szesc.contains(C)) {
            // The number goes into the expression unquoted, so only text that passes jestLiczba()
            // may get this far. ILOSC, ">" and "12" give ((ILOSC > 12 ) and (not (ILOSC is
            // null))); the second part keeps rows without a value out of the result.
            if (jestLiczbowy(k.typ) && jestLiczba(Vt))
                e = QStringLiteral("((%1 %2 %3 ) and (not (%1 is null)))").arg(F, C, Vt);
            else if (jestDatowy(k.typ)
                     && (k.typ == TFieldType::ftTime ? czytajCzasFiltra(Vt).has_value()
                                                     : czytajDateCzasFiltra(Vt).has_value()))
                e = QStringLiteral("((%1 %2 '%3' ) and (not (%1 is null)))").arg(F, C, cytuj(Vt));
        }
        m_description = QStringLiteral("%1 %2 %3").arg(T, C, V);
    }
    m_expression = e;
}

QString TBasicFiltr::filterDescripction() const
{
    odbuduj();
    QString d = m_description;
    // The result doubles as the filter's name in the searches by name, so a name holding a
    // carriage return has to be looked up with a space in its place.
    d.replace(u'\r', u' ');
    return d;
}

QString TBasicFiltr::filterExpression() const
{
    odbuduj();
    return m_expression;
}

// ----------------------------------------------------------- TSimpleFilter ----

TSimpleFilter::TSimpleFilter(TFiltrowanie *f, TComplexFilter *owner) : ownerFilters(owner), filtrowanie(f) {}

int TSimpleFilter::activeCount() const
{
    return int(std::count_if(filters.begin(), filters.end(), [](const auto &f) { return f->active(); }));
}

int TSimpleFilter::activeAndVisibleCount() const
{
    return int(std::count_if(filters.begin(), filters.end(),
                             [](const auto &f) { return f->active() && f->visible(); }));
}

bool TSimpleFilter::active() const
{
    return activeCount() > 0;
}

void TSimpleFilter::clear()
{
    filters.clear();
}

// Inactive and empty filters are left out before joining, so no operator is left dangling. The
// outer parentheses keep an "or" group whole when filtruj() adds "and" after it: MAG=1 and MAG=2
// become (MAG=1 or  MAG=2). An empty result means no restriction.
QString TSimpleFilter::filterExpression() const
{
    QStringList czesci;
    for (const auto &f : filters) {
        if (!f->active())
            continue;
        const QString e = f->filterExpression().trimmed();
        if (!e.isEmpty())
            czesci << e;
    }
    if (czesci.isEmpty())
        return {};
    return u'(' + zlacz(czesci, booleanOr ? QStringLiteral(" or  ") : QStringLiteral(" and ")) + u')';
}

QString TSimpleFilter::filterDescription() const
{
    QStringList czesci;
    for (const auto &f : filters) {
        // Visibility matters only for the description: an active but hidden filter still takes
        // part in filterExpression().
        if (!f->active() || !f->visible())
            continue;
        const QString d = f->filterDescripction();
        if (!d.trimmed().isEmpty())
            czesci << d;
    }
    return zlacz(czesci, booleanOr ? QStringLiteral(" lub  ") : QStringLiteral(" i "));
}

TBasicFiltr *TSimpleFilter::findBasicFiltrByName(const QString &aName) const
{
    // Descriptions need not be unique; the first match in order of adding wins.
    for (const auto &f : filters)
        if (f->filterDescripction() == aName)
            return f.get();
    return nullptr;
}

TBasicFiltr *TSimpleFilter::newBasicFilter()
{
    // The filters are held by pointer, so the address returned stays good while the list grows,
    // until this filter is erased.
    filters.push_back(std::make_unique<TBasicFiltr>(filtrowanie));
    filters.back()->id = int(filters.size()) - 1;
    return filters.back().get();
}

void TSimpleFilter::deleteFiltr(TBasicFiltr *aFiltr)
{
    // Destroys the filter, so the caller's pointer is dead afterwards; a pointer not in the list
    // changes nothing. The rows are not filtered again here.
    std::erase_if(filters, [&](const auto &f) { return f.get() == aFiltr; });
}

TBasicFiltr *TSimpleFilter::addFiltr(const Tfiltr &aFiltr)
{
    TBasicFiltr *f = newBasicFilter();
    // This reaches applyFilteres() before the caller has activated the filter, which is why
    // pushSoftFilter() raises m_updating around the call.
    f->setFiltr(aFiltr);
    return f;
}

// ---------------------------------------------------------- TComplexFilter ----

int TComplexFilter::activeCount() const
{
    return int(std::count_if(filters.begin(), filters.end(), [](const auto &g) { return g->active(); }));
}

void TComplexFilter::clear()
{
    filters.clear();
}

void TComplexFilter::deleteFiltr(TSimpleFilter *aFiltr)
{
    std::erase_if(filters, [&](const auto &g) { return g.get() == aFiltr; });
}

// Groups are always joined with "and", whatever booleanOr says inside them: a row has to satisfy
// each active group that yields a condition.
QString TComplexFilter::filterExpression() const
{
    QStringList czesci;
    for (const auto &g : filters) {
        if (!g->active())
            continue;
        const QString e = g->filterExpression().trimmed();
        if (!e.isEmpty())
            czesci << e;
    }
    if (czesci.isEmpty())
        return {};
    return u'(' + czesci.join(QStringLiteral(" and ")) + u')';
}

TSimpleFilter *TComplexFilter::newSimpleFilter()
{
    filters.push_back(std::make_unique<TSimpleFilter>(filtrowanie, this));
    return filters.back().get();
}

// ---------------------------------------------------------- quick filters ----

OdczytySzukania odczytajSzukanie(const QString &t)
{
    // Works out once which kinds of field the typed text could be compared with, so that the quick
    // filter adds no term a column could not hold. Several flags can be set together.
    OdczytySzukania o;
    // Only digits, "-" and "," count as numeric; a dot rules the number readings out.
    const bool cyfrowy = !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || c == u'-' || c == u',';
    });
    if (cyfrowy) {
        if (t != u",") {
            QString n = t;
            n.remove(u'+');
            // Keeps the search going while a decimal is being typed: "12," is read as "12,0".
            if (n.endsWith(u','))
                n += u'0';
            if (Money::parse(n.toStdString())) {
                o.money = true;
                o.liczba = n;
            }
        }
        bool ok = false;
        // A decimal comma makes this conversion fail, so "12,5" is read only as an amount, while
        // "12" is read both as an amount and as a whole number.
        const qlonglong l = t.toLongLong(&ok);
        if (ok) {
            o.largeint = true;
            // The ranges follow the column widths: "40000" fits integer and largeint fields but
            // not smallint ones.
            o.integer = l >= INT32_MIN && l <= INT32_MAX;
            o.smallint = l >= -32768 && l <= 32767;
            o.calkowita = QString(t).replace(u',', u'.');
        }
    }
    o.date = czytajDateFiltra(t).has_value();
    o.time = czytajCzasFiltra(t).has_value();
    o.dateTime = czytajDateCzasFiltra(t).has_value();
    return o;
}

TBrowseFilter::TBrowseFilter(TFiltrowanie *f) : m_filtrowanie(f) {}

void TBrowseFilter::odbuduj()
{
    // Blank text leaves the expression empty, and browseFiltersExpression() passes over such a
    // box.
    m_expression.clear();
    if (m_text.trimmed().isEmpty())
        return;
    const QString t = cytuj(m_text.trimmed());
    const OdczytySzukania o = odczytajSzukanie(t);
    QStringList terminy;
    // Adds at most one term per column. Columns tagged 1 are skipped, even when one of them is the
    // chosen column, and so are kinds without a case below, such as boolean and binary BLOB.
    auto dodaj = [&](const KolumnaFiltru &k) {
        if (k.tag == 1)
            return;
        const QString &F = k.fieldName;
        switch (k.typ) {
        case TFieldType::ftString:
        case TFieldType::ftWideString:
        case TFieldType::ftWideMemo:
            terminy << QStringLiteral("( (lower(%1) like '%%2%') )").arg(F, t.toLower());
            break;
        case TFieldType::ftSmallint:
            if (o.smallint)
                terminy << QStringLiteral("( (%1 = %2) )").arg(F, o.calkowita);
            break;
        case TFieldType::ftInteger:
            if (o.integer)
                terminy << QStringLiteral("( (%1 = %2) )").arg(F, o.calkowita);
            break;
        case TFieldType::ftLargeint:
            if (o.largeint)
                terminy << QStringLiteral("( (%1 = %2) )").arg(F, o.calkowita);
            break;
        case TFieldType::ftFloat:
        case TFieldType::ftCurrency:
        case TFieldType::ftBCD:
        case TFieldType::ftFMTBcd:
            if (o.money)
                terminy << QStringLiteral("( (%1 = %2) )").arg(F, o.liczba);
            break;
        case TFieldType::ftDateTime:
        case TFieldType::ftTimeStamp:
            if (o.dateTime)
                terminy << QStringLiteral("( %1='%2'  )").arg(F, t);
            break;
        case TFieldType::ftTime:
            if (o.time)
                terminy << QStringLiteral("( %1='%2'  )").arg(F, t);
            break;
        case TFieldType::ftDate:
            if (o.date)
                terminy << QStringLiteral("( %1='%2'  )").arg(F, t);
            break;
        default:
            break;
        }
    };
    if (m_column) {
        dodaj(*m_column);
    } else if (m_filtrowanie) {
        for (const auto &k : m_filtrowanie->columns())
            dodaj(k);
    }
    if (terminy.isEmpty()) {
        // No column can hold this text, so the condition is false for all rows: the list goes
        // empty instead of showing everything as if nothing had been typed.
        m_expression = QStringLiteral(" 1=2 ");
        return;
    }
    // "12" over a VARCHAR NAZWA and an integer ILOSC gives (( (lower(NAZWA) like '%12%') ) or (
    // (ILOSC = 12) )).
    m_expression = u'(' + terminy.join(QStringLiteral(" or ")) + u')';
    m_description = (m_column ? QStringLiteral("Kolumna") : QStringLiteral("Tabela"))
        + (m_contains ? QStringLiteral(" zawiera : ") : QStringLiteral(" nie zawiera : ")) + u'"' + t + u'"';
    // The negation wraps the whole "or", so a row passes only when none of the searched columns
    // matches.
    if (!m_contains)
        m_expression = QStringLiteral("(not ") + m_expression + u')';
}

void TBrowseFilter::setText(const QString &t)
{
    m_text = t;
    odbuduj();
    // a closed box goes away in prepareBrowseFilters: nothing of it is used after that
    if (TFiltrowanie *f = m_filtrowanie) {
        // Called directly as well as through applyFilteres(), so a blank box follows the filled
        // one even while m_updating holds the filtering back.
        f->prepareBrowseFilters();
        f->applyFilteres();
    }
}

void TBrowseFilter::setColumn(const std::optional<KolumnaFiltru> &c)
{
    m_column = c;
    // Only the text is rebuilt; TFiltrowanie::setColumn() filters once after all boxes have been
    // told.
    odbuduj();
}

void TBrowseFilter::setContains(bool on)
{
    m_contains = on;
    odbuduj();
    if (!m_text.trimmed().isEmpty())
        setText(m_text);
}

void TBrowseFilter::close()
{
    // The box is only hidden, which already takes it out of the expression. Erasing it is left to
    // prepareBrowseFilters(), as this method is still running on it.
    m_visible = false;
    if (m_filtrowanie) {
        m_filtrowanie->numerujBoxy();
        m_filtrowanie->filtruj();
    }
}

int TBrowseFilters::activeFiltersCount() const
{
    return int(std::count_if(boxes.begin(), boxes.end(),
                             [](const auto &b) { return !b->text().trimmed().isEmpty(); }));
}

TBrowseFilter *TBrowseFilters::newBrowseFilter()
{
    boxes.push_back(std::make_unique<TBrowseFilter>(filtrowanie));
    // Assigned directly, not through setColumn(): a new box has no text yet, so there is nothing
    // to rebuild.
    boxes.back()->m_column = column;
    return boxes.back().get();
}

void TBrowseFilters::setColumn(const std::optional<KolumnaFiltru> &c)
{
    column = c;
    for (auto &b : boxes)
        b->setColumn(c);
}

// ------------------------------------------------------------ TFiltrowanie ----

TFiltrowanie::TFiltrowanie()
    : softFilters(this), hardFilters(this), preDefinedFilters(this), m_browseFilters(this)
{
    // A row needs to satisfy just one of the active hard filters, but all of the active predefined
    // ones.
    hardFilters.booleanOr = true;
    hardFilters.fixed = true;
    preDefinedFilters.booleanOr = false;
}

TFiltrowanie::~TFiltrowanie() = default;

void TFiltrowanie::setColumns(std::vector<KolumnaFiltru> columns)
{
    // The old boxes hold expressions naming the former columns, so they go before the list is
    // replaced. Nothing is filtered here.
    m_browseFilters.boxes.clear();
    m_columns = std::move(columns);
    prepareBrowseFilters();
}

void TFiltrowanie::setDataset(ClientDataSet *aDataset)
{
    // Does not filter: the current conditions reach the new dataset at the next filtruj().
    m_dataset = aDataset;
}

void TFiltrowanie::setColumn(const std::optional<KolumnaFiltru> &c)
{
    // Columns are the same when their field names match without regard to case; setting the same
    // one again costs no filtering.
    const bool inna = c.has_value() != m_column.has_value()
        || (c && m_column && c->fieldName.compare(m_column->fieldName, Qt::CaseInsensitive) != 0);
    if (!inna)
        return;
    m_column = c;
    m_browseFilters.setColumn(c);
    filtruj();
}

void TFiltrowanie::applyFilteres()
{
    // Whoever raises m_updating has to lower it and call this again, or the changes made meanwhile
    // do not reach the rows.
    if (m_updating)
        return;
    filtruj();
    prepareBrowseFilters();
}

// Does not look at m_updating, so methods that call it directly filter even during a held-back
// update.
void TFiltrowanie::filtruj()
{
    // Runs before the expression is put together, so filters changed by the callback still count
    // in this pass.
    if (m_before)
        m_before(*this);

    QStringList czesci;
    for (const QString &e : {hardFilters.filterExpression(), preDefinedFilters.filterExpression(),
                             softFilters.filterExpression()})
        if (!e.isEmpty())
            czesci << e;
    // The other groups bring their own parentheses; the quick boxes come joined but bare, so they
    // are wrapped here.
    const QString szybkie = browseFiltersExpression();
    if (!szybkie.isEmpty())
        czesci << u'(' + szybkie + u')';
    m_filterExpression = czesci.join(QStringLiteral(" and "));

    const auto start = std::chrono::steady_clock::now();
    if (m_dataset) {
        ClientDataSet &ds = *m_dataset;
        // Screens bound to the current row follow it once per filtering, not per move.
        struct Przywroc
        {
            ClientDataSet &ds;
            ClientDataSet::Zdarzenie zachowany;
            // A destructor, so that the handler is put back even when setFiltered() throws on an
            // expression it cannot read. For the same reason the handler must not let an exception
            // out.
            ~Przywroc()
            {
                ds.afterScroll = std::move(zachowany);
                if (ds.afterScroll)
                    ds.afterScroll(ds);
            }
        } przywroc{ds, std::move(ds.afterScroll)};
        // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
        // to keep the moves below silent.
        ds.afterScroll = nullptr;

        const TBookmark zakladka = ds.active() && !ds.isEmpty() ? ds.bookmark() : 0;
        // Default options: case is ignored only where the expression itself uses lower().
        ds.setFilterOptions({});
        if (!m_filterExpression.trimmed().isEmpty()) {
            ds.setFiltered(false);
            ds.setFilter(m_filterExpression);
            ds.setFiltered(true);
        } else {
            ds.setFiltered(false);
        }
        // Keeps the user on the same row if it is still shown; if it was filtered out,
        // gotoBookmark() leaves the cursor where the filtering put it.
        if (zakladka != 0 && ds.bookmarkValid(zakladka))
            ds.gotoBookmark(zakladka);
    }
    // The handler has been restored and called by now, so the time includes that one afterScroll
    // call, but neither m_before nor m_after.
    m_filterTime = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

    if (m_after)
        m_after(*this);
}

TBasicFiltr *TFiltrowanie::pushHardFilter(const Tfiltr &aFilter, bool aVisible)
{
    // Nested in a caller's own update, the filtering waits for the caller.
    const bool bylo = m_updating;
    // The three setters below would otherwise filter three times, the first time with the filter
    // not yet fully set up.
    m_updating = true;
    TBasicFiltr *f = hardFilters.newBasicFilter();
    f->setFiltr(aFilter);
    f->setVisible(aVisible);
    f->setActive(true);
    m_updating = bylo;
    applyFilteres();
    return f;
}

TBasicFiltr *TFiltrowanie::pushHardFilter(const QString &aExpression, const QString &aName, bool aVisible)
{
    // No column is set, so odbuduj() leaves the given expression and name untouched.
    Tfiltr t;
    t.FfilterExpression = aExpression;
    t.FfilterDescripction = aName;
    return pushHardFilter(t, aVisible);
}

int TFiltrowanie::deleteHardFilter(int aId)
{
    // The id is taken as the current position in the list. One out of range deletes nothing, and
    // the count returned is then unchanged.
    if (aId >= 0 && aId < hardFiltersCount()) {
        hardFilters.filters.erase(hardFilters.filters.begin() + aId);
        filtruj();
    }
    return hardFiltersCount();
}

int TFiltrowanie::deleteHardFilterByName(const QString &aName)
{
    for (size_t i = 0; i < hardFilters.filters.size(); ++i)
        if (hardFilters.filters[i]->filterDescripction() == aName)
            return deleteHardFilter(int(i));
    // The same 0 comes back when the last hard filter has been deleted, so it does not by itself
    // mean that the name was missing.
    return 0;
}

TBasicFiltr *TFiltrowanie::findHardFilterByName(const QString &aName) const
{
    return hardFilters.findBasicFiltrByName(aName);
}

void TFiltrowanie::clearHardFilters()
{
    // Unlike clearSoftFilters(), this does not filter: the rows keep the old condition until the
    // next filtruj().
    hardFilters.clear();
}

TBasicFiltr *TFiltrowanie::pushPreDefinedFilter(const Tfiltr &aFilter, bool aActive)
{
    const bool bylo = m_updating;
    m_updating = true;
    TBasicFiltr *f = preDefinedFilters.newBasicFilter();
    f->setFiltr(aFilter);
    f->setVisible(true);
    // May be added switched off; a later setActive(true) on the returned filter brings it into
    // force.
    f->setActive(aActive);
    m_updating = bylo;
    applyFilteres();
    return f;
}

TBasicFiltr *TFiltrowanie::pushPreDefinedFilter(const QString &aExpression, const QString &aName, bool aActive)
{
    Tfiltr t;
    t.FfilterExpression = aExpression;
    t.FfilterDescripction = aName;
    return pushPreDefinedFilter(t, aActive);
}

TBasicFiltr *TFiltrowanie::findPreDefinedFilterByName(const QString &aName) const
{
    return preDefinedFilters.findBasicFiltrByName(aName);
}

void TFiltrowanie::clearAllPredefinedFilters()
{
    preDefinedFilters.clear();
}

TBasicFiltr *TFiltrowanie::pushSoftFilter(TSimpleFilter *aSoftFilter, const Tfiltr &aFilter)
{
    if (!aSoftFilter)
        return nullptr;
    const bool bylo = m_updating;
    m_updating = true;
    TBasicFiltr *f = aSoftFilter->addFiltr(aFilter);
    f->setActive(true);
    m_updating = bylo;
    applyFilteres();
    return f;
}

int TFiltrowanie::popSoftFilter()
{
    if (!softFilters.filters.empty()) {
        // Removes the whole last group with all its conditions, not just one condition; the result
        // is the number of groups left.
        softFilters.filters.pop_back();
        filtruj();
    }
    return int(softFilters.filters.size());
}

void TFiltrowanie::clearSoftFilters()
{
    softFilters.clear();
    filtruj();
}

void TFiltrowanie::setBrowseNoWaitFilter(const QString &aFilter)
{
    m_browseFilters.boxes.clear();
    prepareBrowseFilters();
    if (TBrowseFilter *b = lastEditBrowseFiltr())
        b->setTextNoWait(aFilter);
}

void TFiltrowanie::clearBrowseFilters()
{
    m_browseFilters.boxes.clear();
    filtruj();
    prepareBrowseFilters();
}

TBrowseFilter *TFiltrowanie::LastBrowseFiltr() const
{
    const auto &b = m_browseFilters.boxes;
    const bool jakis = std::any_of(b.begin(), b.end(), [](const auto &x) { return x->visible(); });
    return jakis ? b.back().get() : nullptr;
}

TBrowseFilter *TFiltrowanie::firstBrowseEmptyFiltr() const
{
    for (const auto &b : m_browseFilters.boxes)
        if (b->visible() && b->text().isEmpty())
            return b.get();
    return nullptr;
}

TBrowseFilter *TFiltrowanie::lastEditBrowseFiltr() const
{
    // The box marked as last edited comes first, so that typing continues there; the last box is
    // only the fallback.
    for (const auto &b : m_browseFilters.boxes)
        if (b->visible() && b->lastEdit)
            return b.get();
    return LastBrowseFiltr();
}

void TFiltrowanie::clearLastEdit()
{
    for (auto &b : m_browseFilters.boxes)
        b->lastEdit = false;
}

QString TFiltrowanie::browseFiltersExpression() const
{
    QStringList czesci;
    for (const auto &b : m_browseFilters.boxes)
        if (b->visible() && !b->filterExpression().isEmpty())
            czesci << b->filterExpression();
    // Further boxes narrow the result: with "kow" and "12" a row must match both, though possibly
    // in different columns.
    return czesci.join(QStringLiteral(" and "));
}

void TFiltrowanie::numerujBoxy()
{
    int n = 0;
    for (auto &b : m_browseFilters.boxes)
        if (b->visible())
            b->number = ++n;
}

// Restores the rules of the box list: closed boxes are gone, the last box is blank and ready for
// typing, and only the boxes before it can be closed. Filling the only box adds a second one and
// makes the first closable. Pointers to closed boxes are dead after this call.
void TFiltrowanie::prepareBrowseFilters()
{
    auto &boxes = m_browseFilters.boxes;
    std::erase_if(boxes, [](const auto &b) { return !b->visible(); });
    if (boxes.empty() || !boxes.back()->text().trimmed().isEmpty())
        m_browseFilters.newBrowseFilter()->m_column = m_column;
    for (size_t i = 0; i < boxes.size(); ++i)
        boxes[i]->closeOptionVisible = i + 1 < boxes.size();
    numerujBoxy();
}

void TFiltrowanie::clearUserFilters()
{
    m_browseFilters.boxes.clear();
    softFilters.clear();
    preDefinedFilters.clear();
    // the rows follow what the manager now holds: only the hard filters
    filtruj();
    prepareBrowseFilters();
}

void TFiltrowanie::clearAllFilters()
{
    softFilters.clear();
    m_browseFilters.boxes.clear();
    hardFilters.clear();
    if (m_dataset)
        filtruj();
    prepareBrowseFilters();
}

bool TFiltrowanie::isUserFilter() const
{
    // Not the opposite of isEmptyUserFilteres(), which also counts predefined filters: with a
    // predefined filter alone, both return false.
    return m_browseFilters.activeFiltersCount() > 0 || !softFilters.filters.empty();
}

bool TFiltrowanie::isEmptyUserFilteres() const
{
    return preDefinedFilters.filters.empty() && softFilters.filters.empty()
        && m_browseFilters.activeFiltersCount() == 0;
}

QStringList TFiltrowanie::astext(bool withBrowseFilter) const
{
    QStringList t;
    if (withBrowseFilter)
        for (const auto &b : m_browseFilters.boxes)
            if (b->visible() && !b->text().trimmed().isEmpty())
                t << b->filterDescription();
    int n = 1;
    for (const auto &f : hardFilters.filters) {
        const QString d = f->filterDescripction();
        // A hard filter is listed only when its name starts with "#", and the mark is cut off. The
        // counter runs on through the three groups and grows only for listed entries: hard
        // "#Magazyn" and an active predefined "Otwarte" give "Filtr 1: Magazyn" and "Filtr 2:
        // Otwarte".
        if (d.startsWith(u'#'))
            t << QStringLiteral("Filtr %1: %2").arg(n++).arg(d.mid(1));
    }
    for (const auto &f : preDefinedFilters.filters) {
        const QString d = f->filterDescripction();
        if (f->active() && !d.trimmed().isEmpty())
            t << QStringLiteral("Filtr %1: %2").arg(n++).arg(d);
    }
    for (const auto &g : softFilters.filters) {
        // The group has already dropped its inactive and hidden conditions, so a group made only
        // of those is blank and takes no number.
        const QString d = g->filterDescription();
        if (!d.trimmed().isEmpty())
            t << QStringLiteral("Filtr %1: %2").arg(n++).arg(d);
    }
    return t;
}

} // namespace vimo::dane
