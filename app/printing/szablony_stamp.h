#pragma once

#include <QString>
#include <QStringList>

namespace vimo::printing {

// A name made safe to stand in an ini section or a file name: characters
// other than letters, digits, "_", "-", "." and blanks become "_".
QString bezpiecznaNazwa(const QString &nazwa);

// The saved table-print templates of one grid in stamp.ini: three sections
// per template, read and written in file order.
class SzablonyStamp
{
public:
    struct Szablon
    {
        QStringList pole; // field names in file order
        QString aa;       // one mode per field
        QStringList gora, dol;
    };

    SzablonyStamp(QString plik, const QString &hint);

    QStringList lista() const;
    bool istnieje(const QString &nazwa) const;
    // False when a template of that name exists (nothing is written).
    // Throws when the file cannot be written.
    bool zapisz(const QString &nazwa, const QStringList &pole, const QString &aa, const QStringList &gora,
                const QStringList &dol);
    Szablon wczytaj(const QString &nazwa) const;
    void skasuj(const QString &nazwa);

    QString sekcja(const QString &nazwa) const;

    // A template's name as the dialog keeps it: trimmed, at most 15 characters.
    static QString nazwaSzablonu(const QString &nazwa);

private:
    QString m_plik;
    QString m_hint;
};

} // namespace vimo::printing
