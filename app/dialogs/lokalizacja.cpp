/*
 * Handles export names and type folders as plain strings, and keeps one file name per export type.
 * The chosen index in TypyPlikow links its two parallel lists, and the constructor pads the names
 * so that each type has a slot. Reading with an index past the end gives an empty string, which
 * covers a picker without types.
 */
#include "lokalizacja.h"

#include <tdm.h>

#include <QDir>

#include <algorithm>

namespace vimo::dialogi {

QString Lokalizacja::filtrTypu(const QString &typ)
{
    // The non-native file dialog matches name filters without regard to case,
    // so "*.XLS" also lists the ".xls" files the program writes itself.
    return QStringLiteral("Pliki typu (*.") + typ + QStringLiteral(")");
}

QString Lokalizacja::filtrWszystkie()
{
    return QStringLiteral("Wszystkie pliki (*.*)");
}

QString Lokalizacja::rozszerzenie(const QString &plik)
{
    const qsizetype kropka = plik.lastIndexOf(u'.');
    const qsizetype ukosnik = plik.lastIndexOf(u'/');
    // A dot before the last slash belongs to a folder: "a.b/plik" has no extension.
    if (kropka < 0 || kropka < ukosnik)
        return QString();
    return plik.mid(kropka);
}

QString Lokalizacja::plikEksportu(const QString &plik, const QString &typ)
{
    QString p = Tdm::unquoteplik(plik);
    if (typ == QLatin1String("XLS") && !p.isEmpty()) {
        // Another extension is kept and extended: "raport.txt" becomes "raport.txt.xls".
        const QString r = rozszerzenie(p).toUpper();
        if (r != QLatin1String(".XLS") && r != QLatin1String(".XLSX"))
            p += QStringLiteral(".xls");
    }
    return p;
}

bool Lokalizacja::bezpiecznaNazwaKatalogu(const QString &typ)
{
    if (typ.trimmed().isEmpty() || typ == QLatin1String(".") || typ == QLatin1String(".."))
        return false;
    return !typ.contains(u'/') && !typ.contains(u'\\') && !typ.contains(QChar(0));
}

void Lokalizacja::utworzKatalogiTypow(const QString &baza, const std::vector<QString> &typy)
{
    for (const QString &typ : typy) {
        if (!bezpiecznaNazwaKatalogu(typ))
            continue;
        // mkpath also creates missing parent folders and succeeds when the folder already exists.
        QDir().mkpath(baza + u'/' + typ);
    }
}

TypyPlikow::TypyPlikow(std::vector<QString> typy, std::vector<QString> nazwy)
    : m_typy(std::move(typy))
    , m_nazwy(std::move(nazwy))
{
    // Counted before the padding below, because only the names the caller gave may bound the
    // choice.
    const int nazw = int(m_nazwy.size());
    m_nazwy.resize(std::max(m_nazwy.size(), m_typy.size()));
    const auto xls = std::find(m_typy.begin(), m_typy.end(), QStringLiteral("XLS"));
    int i = xls == m_typy.end() ? 0 : int(xls - m_typy.begin());
    // The caller's list of default names bounds the choice as well.
    const int gorna = std::min<int>(int(m_typy.size()), nazw) - 1;
    // With types PDF and XLS but one name, i is 1 and gorna 0, so PDF is chosen. With empty lists
    // gorna is -1 and the outer max gives 0.
    m_wybrany = std::max(0, std::min(i, gorna));
}

QString TypyPlikow::typ() const
{
    return m_wybrany < int(m_typy.size()) ? m_typy[size_t(m_wybrany)] : QString();
}

QString TypyPlikow::nazwa() const
{
    return m_wybrany < int(m_nazwy.size()) ? m_nazwy[size_t(m_wybrany)] : QString();
}

// Does not store the text being edited: call zapiszNazwe() first, while the old type is still
// current. An index out of range leaves the choice as it was.
QString TypyPlikow::wybierz(int indeks)
{
    if (indeks >= 0 && indeks < int(m_typy.size()))
        m_wybrany = indeks;
    return nazwa();
}

void TypyPlikow::zapiszNazwe(const QString &tekst)
{
    if (m_wybrany < int(m_nazwy.size()))
        m_nazwy[size_t(m_wybrany)] = tekst.trimmed();
}

} // namespace vimo::dialogi
