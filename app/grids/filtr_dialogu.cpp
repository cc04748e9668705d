/*
 * Turns the dialog's rows and boxes into filters on the list's manager and can take them back.
 * Construction saves the predefined filters' states. test() collects the valid rows, replaces the
 * group it added earlier and sets the predefined filters from the boxes, while anuluj() restores
 * the saved states and removes that group. Both change the manager between beginUpdate() and
 * endUpdate() and call applyFilteres() afterwards.
 */
#include "filtr_dialogu.h"

#include <QLocale>

using vimo::dane::TFieldType;
using vimo::dane::Tfiltr;
using vimo::dane::jestLiczbowy;

namespace vimo::grids {

bool kolumnaTekstowaDialogu(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftWideString;
}

QStringList operatoryKolumny(TFieldType t)
{
    // getFiltr() passes the chosen text on with its blanks, whereas isValid() trims it before
    // comparing.
    if (kolumnaTekstowaDialogu(t))
        return {QStringLiteral(" = "),  QStringLiteral(" zawiera "), QStringLiteral(" nie zawiera "),
                QStringLiteral(" > "),  QStringLiteral(" >= "),      QStringLiteral(" < "),
                QStringLiteral(" <= "), QStringLiteral("nie jest pusty")};
    return {QStringLiteral(" = "), QStringLiteral(" > "),  QStringLiteral(" >= "),
            QStringLiteral(" < "), QStringLiteral(" <= "), QStringLiteral(" <> ")};
}

RodzajWartosci rodzajWartosci(TFieldType t)
{
    if (kolumnaTekstowaDialogu(t))
        return RodzajWartosci::tekst;
    if (jestLiczbowy(t))
        return RodzajWartosci::liczba;
    if (t == TFieldType::ftDate || t == TFieldType::ftDateTime || t == TFieldType::ftTimeStamp)
        return RodzajWartosci::data;
    // Types outside the groups above get the text edit, but isValid() does not demand a value for
    // them, as it does for string columns.
    return RodzajWartosci::tekst;
}

int miejscaDziesietne(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftLargeint ? 0 : 4;
}

FiltrDialogu::FiltrDialogu(dane::TFiltrowanie &manager) : m_manager(manager)
{
    for (const auto &f : m_manager.preDefinedFilters.filters) {
        f->saveActive();
        predefiniowane.push_back(f->active());
    }
}

void FiltrDialogu::setSoftFilter(dane::TSimpleFilter *g)
{
    // Clearing the flag keeps usunWlasnaGrupe() from deleting a group that was handed in.
    m_grupa = g;
    m_wlasnaGrupa = false;
}

bool FiltrDialogu::isValid(const WierszWarunku &w) const
{
    const auto &kol = m_manager.columns();
    // The range test has to come first, because the column is then looked up by this index; -1,
    // the empty entry, ends here.
    if (w.kolumna < 0 || size_t(w.kolumna) >= kol.size() || w.operacja.trimmed().isEmpty())
        return false;
    if (!kolumnaTekstowaDialogu(kol[size_t(w.kolumna)].typ))
        return true;
    // a blank "=" asks for rows whose text is empty or missing
    const QString op = w.operacja.trimmed();
    return !w.tekst.trimmed().isEmpty() || op == u"nie jest pusty" || op == u"=";
}

Tfiltr FiltrDialogu::getFiltr(const WierszWarunku &w) const
{
    Tfiltr f;
    f.clear();
    if (!isValid(w))
        return f;
    const dane::KolumnaFiltru &k = m_manager.columns()[size_t(w.kolumna)];
    f.column = k;
    f.condition = w.operacja;
    switch (rodzajWartosci(k.typ)) {
    case RodzajWartosci::tekst:
        f.Value = w.tekst;
        break;
    case RodzajWartosci::liczba: {
        // the workstation's number format is the Polish one, without grouping
        QLocale pl(QLocale::Polish, QLocale::Poland);
        pl.setNumberOptions(QLocale::OmitGroupSeparator);
        // With four places 12.5 becomes "12,5000"; in a whole-number column 12 stays "12".
        f.Value = pl.toString(w.liczba, 'f', miejscaDziesietne(k.typ));
        break;
    }
    case RodzajWartosci::data:
        f.Value = w.data.isValid() ? w.data.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        break;
    }
    f.active = true;
    f.ok = true;
    return f;
}

void FiltrDialogu::usunWlasnaGrupe()
{
    // The flag starts as true while the pointer is still null, so both are tested. Resetting the
    // pointer afterwards prevents a second deletion when anuluj() follows test().
    if (m_grupa && m_wlasnaGrupa)
        m_manager.softFilters.deleteFiltr(m_grupa);
    if (m_wlasnaGrupa)
        m_grupa = nullptr;
}

void FiltrDialogu::test()
{
    m_manager.beginUpdate();
    // Conditions are gathered first, so that no empty group is added when every row is invalid;
    // the earlier group is then only removed.
    std::vector<Tfiltr> warunki;
    for (const WierszWarunku &w : wiersze)
        if (isValid(w))
            warunki.push_back(getFiltr(w));
    if (!warunki.empty()) {
        usunWlasnaGrupe();
        dane::TSimpleFilter *g = m_manager.softFilters.newSimpleFilter();
        g->booleanOr = lubOraz;
        g->singleLine = true;
        for (const Tfiltr &t : warunki) {
            dane::TBasicFiltr *b = m_manager.pushSoftFilter(g, t);
            b->setVisible(true);
        }
        m_grupa = g;
        m_wlasnaGrupa = true;
    } else {
        usunWlasnaGrupe();
    }
    const auto &p = m_manager.preDefinedFilters.filters;
    for (size_t i = 0; i < p.size() && i < predefiniowane.size(); ++i)
        p[i]->setActive(predefiniowane[i]);
    m_manager.endUpdate();
    m_manager.applyFilteres();
    // Reached only if filtering did not throw.
    tested = true;
}

void FiltrDialogu::anuluj()
{
    m_manager.beginUpdate();
    for (const auto &f : m_manager.preDefinedFilters.filters)
        f->restoreActive();
    usunWlasnaGrupe();
    m_manager.endUpdate();
    m_manager.applyFilteres();
}

void FiltrDialogu::wyczysc()
{
    // The saved states must be back before the boxes are refilled below, otherwise the boxes would
    // show what the last test switched on.
    anuluj();
    for (WierszWarunku &w : wiersze)
        w.clear();
    predefiniowane.clear();
    for (const auto &f : m_manager.preDefinedFilters.filters) {
        f->saveActive();
        predefiniowane.push_back(f->active());
    }
}

bool FiltrDialogu::cyfra(int n)
{
    if (n < 1 || size_t(n) > predefiniowane.size())
        return false;
    // Key 3 sets box index 2; the other boxes keep their state and are applied with it.
    predefiniowane[size_t(n - 1)] = true;
    test();
    return true;
}

} // namespace vimo::grids
