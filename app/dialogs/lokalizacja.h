#pragma once

#include <QString>

#include <vector>

namespace vimo::dialogi {

// What the folder and file picker answers.
struct rfolder
{
    bool ok = false;     // confirmed with OK
    QString folder;
    QString plik;
    int iityp = 0;       // index of the chosen file type; set only when types were offered
};

// The rules of the picker that need no window.
class Lokalizacja
{
public:
    // The file dialog's filter for one export type, and the one without types.
    static QString filtrTypu(const QString &typ);
    static QString filtrWszystkie();

    // The file as the export picker hands it back: one pair of surrounding
    // double quotes removed; for the type "XLS" ".xls" is appended unless
    // the extension already is .xls or .xlsx (any case). An empty name stays
    // empty rather than becoming the hidden file ".xls".
    static QString plikEksportu(const QString &plik, const QString &typ);

    // The extension with its dot, as the last "." after the last "/" starts it.
    static QString rozszerzenie(const QString &plik);

    // Whether a type name can serve as a folder name under the program folder:
    // one plain path component, nothing that climbs out or goes elsewhere.
    static bool bezpiecznaNazwaKatalogu(const QString &typ);

    // Creates a folder named after each type in `baza` when it is missing.
    // Names that are not a single plain component are skipped.
    static void utworzKatalogiTypow(const QString &baza, const std::vector<QString> &typy);
};

// The export picker's file types and the file name kept for each, so that
// switching types back and forth keeps what was typed for every type.
class TypyPlikow
{
public:
    TypyPlikow() = default;
    TypyPlikow(std::vector<QString> typy, std::vector<QString> nazwy);

    const std::vector<QString> &typy() const { return m_typy; }
    bool puste() const { return m_typy.empty(); }

    // "XLS" when offered, else the first; never beyond the default names.
    int wybrany() const { return m_wybrany; }
    QString typ() const;
    QString nazwa() const;

    // Selects another type and returns the name kept for it.
    QString wybierz(int indeks);
    // Keeps the trimmed text as the current type's name.
    void zapiszNazwe(const QString &tekst);

private:
    std::vector<QString> m_typy;
    std::vector<QString> m_nazwy;
    int m_wybrany = 0;
};

} // namespace vimo::dialogi
