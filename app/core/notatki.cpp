/*
 * Stores free text in a line-based ini file: zapisz folds the line breaks through doIni, czytaj
 * unfolds them through zIni, and each builds its own IniFile, so only the path outlives a call.
 */
#include "notatki.h"

#include "logowanie_bazy.h"

#include <inifile.h>

#include <QFile>

namespace vimo {

namespace {

constexpr char16_t kZnakLinii = u'\u02D9';

std::string klucz(int idFirmy)
{
    return "F" + std::to_string(idFirmy);
}

} // namespace

Notatki::Notatki(QString sciezkaIni)
    : m_sciezka(std::move(sciezkaIni))
{
}

QString Notatki::doIni(const QString &tekst)
{
    QString t = tekst;
    // The pair goes first: were the single characters replaced before it, "a\r\nb" would get two
    // marks and read back with an empty line.
    t.replace(QStringLiteral("\r\n"), QString(QChar(kZnakLinii)));
    t.replace(u'\n', QChar(kZnakLinii));
    t.replace(u'\r', QChar(kZnakLinii));
    return t;
}

QString Notatki::zIni(const QString &wartosc)
{
    QString t = wartosc;
    // Whichever break was folded, "\r\n" and "\r" included, it comes back as "\n".
    t.replace(QChar(kZnakLinii), u'\n');
    return t;
}

QString Notatki::czytaj(int idFirmy) const
{
    const IniFile ini(QFile::encodeName(m_sciezka).toStdString());
    return zIni(QString::fromStdString(ini.readString("notes", klucz(idFirmy))));
}

QString Notatki::zapisz(int idFirmy, const QString &tekst) const
{
    // The same file holds the database password.
    if (!plikTylkoDlaWlasciciela(m_sciezka))
        return QStringLiteral("Nie można ustawić praw dostępu do pliku ") + m_sciezka;
    IniFile ini(QFile::encodeName(m_sciezka).toStdString());
    const IniWriteResult r = ini.writeString("notes", klucz(idFirmy), doIni(tekst).toStdString());
    return r ? QString() : QString::fromStdString(r.error);
}

} // namespace vimo
