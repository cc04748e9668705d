/*
 * Converts a grid's filters to an XML text and back, and stores named sets of such texts in the
 * gridfilters table. Writing joins strings; reading parses the text into a small element tree and
 * then fills the filter groups inside one update, so the filters are applied once at the end. The
 * element names are the contract between the two directions and must change in both together. The
 * database functions carry a set's content as plain text and do not parse it.
 */
#include "mgrid_filtry.h"
#include "plik_xml_siatki.h"

#include <vimo/db/db.h>


using vimo::dane::TFiltrowanie;

namespace vimo::grids {

namespace {

QString esc(const QString &s)
{
    QString w = s;
    // The ampersand goes first; done later it would turn "&lt;" into "&amp;lt;".
    w.replace(u'&', QStringLiteral("&amp;"));
    w.replace(u'<', QStringLiteral("&lt;"));
    w.replace(u'>', QStringLiteral("&gt;"));
    return w;
}

QString el(const char *nazwa, const QString &tekst)
{
    // Both values go into one arg call, so a "%1" inside the filter's text is not taken for a
    // placeholder.
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(nazwa), esc(tekst));
}

const QString CR = QStringLiteral("\r");

QString filtrXml(const dane::TBasicFiltr &b)
{
    QString d = b.filterDescripction();
    // An XML reader would turn a raw carriage return into a line feed, so it is saved as a space.
    d.replace(u'\r', u' ');
    return QStringLiteral("<filtr>") + CR + el("nazwa", d) + CR + el("warunek", b.filterExpression()) + CR
        + el("column", b.column() ? b.column()->fieldName : QString()) + CR + el("value", b.value().trimmed()) + CR
        + el("condition", b.condition().trimmed()) + CR + el("id", QString::number(b.id)) + CR
        + el("active", b.active() ? QStringLiteral("1") : QStringLiteral("0")) + CR
        + el("visible", b.visible() ? QStringLiteral("1") : QStringLiteral("0")) + CR + QStringLiteral("</filtr>")
        + CR;
}

QString grupaXml(const dane::TSimpleFilter &g)
{
    // A group with no filters is not written at all, so its "or" setting is not kept either.
    if (g.filters.empty())
        return {};
    QString w = QStringLiteral("<simplefilter>") + CR + el("active", g.active() ? QStringLiteral("1") : QStringLiteral("0"))
        + CR + el("or", g.booleanOr ? QStringLiteral("1") : QStringLiteral("0")) + CR + QStringLiteral("<filters>") + CR;
    for (const auto &b : g.filters)
        w += filtrXml(*b);
    return w + QStringLiteral("</filters>") + CR + QStringLiteral("</simplefilter>") + CR;
}

// A small element tree of the document; whitespace-only text is no child.
struct Wezel
{
    QString nazwa;
    QString tekst;
    std::vector<Wezel> dzieci;
    // Gives the first child of that exact name, or null. The pointer refers into dzieci and lasts
    // only as long as the vector is unchanged.
    const Wezel *dziecko(QStringView n) const
    {
        for (const auto &d : dzieci)
            if (d.nazwa == n)
                return &d;
        return nullptr;
    }
    // A missing element reads as empty text, so an absent "active" or "visible" counts as off.
    QString tekstDziecka(QStringView n) const
    {
        const Wezel *d = dziecko(n);
        return d ? d->tekst : QString();
    }
};

// Ignores case and surrounding blanks, and returns a copy of the column; a blank or unknown name
// gives nothing.
std::optional<dane::KolumnaFiltru> kolumnaONazwie(const TFiltrowanie &f, const QString &nazwa)
{
    if (nazwa.trimmed().isEmpty())
        return std::nullopt;
    for (const auto &k : f.columns())
        if (k.fieldName.compare(nazwa.trimmed(), Qt::CaseInsensitive) == 0)
            return k;
    return std::nullopt;
}

void czytajGrupe(TFiltrowanie &f, dane::TSimpleFilter &g, const Wezel &w)
{
    g.booleanOr = w.tekstDziecka(u"or").trimmed() == u"1";
    const Wezel *lista = w.dziecko(u"filters");
    if (!lista)
        return;
    for (const Wezel &x : lista->dzieci) {
        // Other elements in the list are skipped without an error.
        if (x.nazwa != u"filtr")
            continue;
        dane::TBasicFiltr *b = g.newBasicFilter();
        dane::Tfiltr t;
        t.FfilterDescripction = x.tekstDziecka(u"nazwa");
        t.FfilterExpression = x.tekstDziecka(u"warunek");
        t.condition = x.tekstDziecka(u"condition");
        t.Value = x.tekstDziecka(u"value");
        // a column that is gone leaves the saved expression working
        t.column = kolumnaONazwie(f, x.tekstDziecka(u"column"));
        b->setFiltr(t);
        b->setActive(x.tekstDziecka(u"active").trimmed() == u"1");
        b->setVisible(x.tekstDziecka(u"visible").trimmed() == u"1");
    }
}

} // namespace

QString filtryJakoXml(const TFiltrowanie &f, const QString &gridName, const QString &filterName, bool pelna)
{
    QString w = QStringLiteral("<gridfiltr>") + CR + el("gridname", gridName) + CR + el("filtername", filterName) + CR;
    // Hard filters are written only for a full document; filtryZXml takes the same switch, and
    // without it leaves the grid's hard filters untouched.
    if (pelna)
        w += QStringLiteral("<hardfilters>") + CR + grupaXml(f.hardFilters) + CR + QStringLiteral("</hardfilters>") + CR;
    w += QStringLiteral("<predefinedfilters>") + CR + grupaXml(f.preDefinedFilters) + CR
        + QStringLiteral("</predefinedfilters>") + CR;
    w += QStringLiteral("<browsefilters>") + CR + el("column", f.column() ? f.column()->fieldName : QString()) + CR
        + QStringLiteral("<filters>") + CR;
    // Hidden and empty boxes are left out. The tag is spelled "browseFiter" here and in
    // filtryZXml, and a different spelling in either place would lose the saved texts.
    for (const auto &b : f.browseFilters())
        if (b->visible() && !b->text().isEmpty())
            w += QStringLiteral("<browseFiter>") + CR + el("text", b->text()) + CR
                + el("contains", b->contains() ? QStringLiteral("1") : QStringLiteral("0")) + CR
                + QStringLiteral("</browseFiter>") + CR;
    w += QStringLiteral("</filters>") + CR + QStringLiteral("</browsefilters>") + CR;
    QString miekkie;
    // With no soft groups <softfilters> stays empty; the reader then finds no <complexfilter> and
    // adds nothing.
    if (!f.softFilters.filters.empty()) {
        miekkie = QStringLiteral("<complexfilter>") + CR;
        for (const auto &g : f.softFilters.filters)
            miekkie += grupaXml(*g);
        miekkie += QStringLiteral("</complexfilter>") + CR;
    }
    w += QStringLiteral("<softfilters>") + CR + miekkie + CR + QStringLiteral("</softfilters>");
    return w + QStringLiteral("</gridfiltr>");
}

void filtryZXml(TFiltrowanie &f, const QString &xml, bool pelna)
{
    // Ends the update when an exception leaves the function early. With bylo true it does nothing:
    // either the caller had an update open already, or the normal path below has ended this one.
    struct Aktualizacja
    {
        TFiltrowanie &f;
        bool bylo;
        ~Aktualizacja()
        {
            if (!bylo)
                f.endUpdate();
        }
    } akt{f, f.updating()};
    // akt has to read updating() before this call, to tell the caller's update from the one opened
    // here.
    f.beginUpdate();
    // emptied first: a document that cannot be read leaves them empty
    f.softFilters.clear();
    f.preDefinedFilters.clear();
    if (pelna)
        f.hardFilters.clear();
    // The column and box texts are only collected during reading and set after it. A blank
    // document leaves both empty, so the grid's column and boxes are cleared too.
    std::vector<std::pair<QString, bool>> boksy;
    std::optional<dane::KolumnaFiltru> kolumna;
    if (!xml.trimmed().isEmpty()) {
        CzytnikXml r(xml.toUtf8(), kMaksPlikuXmlSiatki);
        Wezel korzen;
        if (r.readNextStartElement())
            czytajDrzewo(r, korzen);
        r.doKonca();
        // All checks come before the first group is filled, so a rejected document never leaves a
        // half-read set of filters.
        if (!r.wada().isEmpty())
            throw dane::DataSetError(QStringLiteral("Błąd zestawu filtrów: %1").arg(bladXmlSiatki(r)).toStdString());
        if (r.hasError() || korzen.nazwa != u"gridfiltr")
            throw dane::DataSetError(QStringLiteral("Błąd zestawu filtrów: %1")
                                         .arg(r.hasError() ? r.bladSkladni()
                                                           : QStringLiteral("to nie jest zestaw filtrów (brak elementu <gridfiltr>)"))
                                         .toStdString());
        if (pelna)
            if (const Wezel *h = korzen.dziecko(u"hardfilters"))
                if (const Wezel *g = h->dziecko(u"simplefilter"))
                    czytajGrupe(f, f.hardFilters, *g);
        if (const Wezel *p = korzen.dziecko(u"predefinedfilters"))
            if (const Wezel *g = p->dziecko(u"simplefilter"))
                czytajGrupe(f, f.preDefinedFilters, *g);
        if (const Wezel *b = korzen.dziecko(u"browsefilters")) {
            kolumna = kolumnaONazwie(f, b->tekstDziecka(u"column"));
            if (const Wezel *lista = b->dziecko(u"filters"))
                for (const Wezel &x : lista->dzieci)
                    if (x.nazwa == u"browseFiter")
                        boksy.push_back({x.tekstDziecka(u"text").trimmed(), x.tekstDziecka(u"contains").trimmed() == u"1"});
        }
        // Each <simplefilter> gets a new soft group, in document order.
        if (const Wezel *s = korzen.dziecko(u"softfilters"))
            if (const Wezel *c = s->dziecko(u"complexfilter"))
                for (const Wezel &g : c->dzieci)
                    if (g.nazwa == u"simplefilter")
                        czytajGrupe(f, *f.softFilters.newSimpleFilter(), g);
    }
    // the boxes: the column first, then one box per saved text
    f.setColumn(kolumna);
    f.clearBrowseFilters();
    for (const auto &[tekst, zawiera] : boksy) {
        // The last box is asked for again in each round, after prepareBrowseFilters has run for
        // the previous text; when there is none, the remaining texts are dropped.
        dane::TBrowseFilter *b = f.LastBrowseFiltr();
        if (!b)
            break;
        b->setContains(zawiera);
        b->setText(tekst);
        f.prepareBrowseFilters();
    }
    // Applied here only if the update was opened here; inside a caller's update that is left to
    // the caller. bylo is set first so that akt does not call endUpdate a second time, even if
    // applying throws.
    if (!akt.bylo) {
        akt.bylo = true;
        f.endUpdate();
        f.applyFilteres();
    }
}

void wczytajZestawy(db::Connection &c, const QString &gridName, std::vector<TGridFilter> &wynik)
{
    wynik.clear();
    db::Transaction t(c);
    const db::QueryResult r = t.query("select id, filtername, status from gridfilters where gridname = ? order by id",
                                      {gridName.toStdString()});
    for (size_t i = 0; i < r.size(); ++i) {
        TGridFilter z;
        z.id = r.at(i, "ID").toInt64();
        z.name = QString::fromStdString(r.at(i, "FILTERNAME").toTrimmed());
        const db::Value tresc = t.queryValue("select filtercontent from gridfilters where id = ?", {z.id});
        // Decoded as UTF-8, the form in which zapiszZestawy stores it.
        z.content = QString::fromUtf8(tresc.toString()).trimmed();
        // A set with blank content is not handed to the caller, though its row stays in the table.
        if (!z.content.isEmpty())
            wynik.push_back(std::move(z));
    }
    t.commit();
}

void zapiszZestawy(db::Connection &c, const QString &gridName, std::vector<TGridFilter> &zestawy)
{
    // All the sets are saved in one transaction, so either every change is kept or none.
    db::Transaction t(c);
    try {
        const std::string grid = gridName.toStdString();
        for (TGridFilter &z : zestawy) {
            // A set deleted before it was ever saved has no id and needs no statement. Otherwise
            // the delete also checks the grid's name, so it cannot remove another grid's row.
            if (z.deleted) {
                if (z.id > 0)
                    t.execute("delete from gridfilters where id = ? and gridname = ?", {z.id, grid});
                continue;
            }
            bool jest = false;
            // No row updated means the row has gone from the table; the set is then inserted again
            // under a new id.
            if (!z.nowy && z.id > 0)
                jest = t.execute("update gridfilters set gridname = ?, filtername = ? where id = ?",
                                 {grid, z.name.trimmed().toStdString(), z.id}) > 0;
            if (!jest) {
                z.id = t.nextId("GRIDFILTERS_ID_GEN");
                t.execute("insert into gridfilters (id, gridname, filtername, status) values (?, ?, ?, 0)",
                          {z.id, grid, z.name.trimmed().toStdString()});
            }
            // The content is written by its own statement for new and existing rows alike, as
            // UTF-8 bytes.
            t.execute("update gridfilters set filtercontent = ? where id = ?",
                      {db::Bytes{z.content.toUtf8().toStdString()}, z.id});
        }
        t.commit();
    } catch (...) {
        // A failed statement or commit may already have ended the transaction, so it is rolled
        // back only while active; the original exception then goes on to the caller.
        if (t.isActive())
            t.rollback();
        throw;
    }
    // Reached only after the commit: when saving fails, the deleted and nowy marks stay, and
    // another call can repeat the work.
    std::erase_if(zestawy, [](const TGridFilter &z) { return z.deleted; });
    for (TGridFilter &z : zestawy)
        z.nowy = z.selected = false;
}

// Index of the first set that is not deleted and has a blank name, or -1. Deleted sets are skipped
// but still counted: a deleted one, "A" and " " give 2.
int pustaNazwaZestawu(const std::vector<TGridFilter> &zestawy)
{
    for (size_t i = 0; i < zestawy.size(); ++i)
        if (!zestawy[i].deleted && zestawy[i].name.trimmed().isEmpty())
            return int(i);
    return -1;
}

} // namespace vimo::grids
