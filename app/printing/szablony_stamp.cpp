/*
 * Keeps print templates of grids in an ini file, each spread over three sections: the fields with
 * a one-character flag, the top texts and the bottom texts. The section names are built from the
 * hint and the cleaned template name, so both must pass through the same cleaning on writing,
 * reading and deleting. Each operation opens the file anew, and the object itself holds just the
 * path and the hint. Saving refuses an existing name; to replace a template, call skasuj before
 * zapisz.
 */
#include "szablony_stamp.h"

#include <inifile.h>

#include <stdexcept>
#include "druk_p.h"

namespace vimo::printing {

namespace {

using druk_p::s8;
QString q8(const std::string &s)
{
    return QString::fromStdString(s);
}
// Turns a failed write into an exception, so zapisz and skasuj stop at the first one.
void sprawdz(const IniWriteResult &r)
{
    if (!r.ok())
        throw std::runtime_error(r.error);
}
} // namespace

// Brackets, equals signs and line breaks would upset the ini syntax, so they become underscores:
// "a]b=1" gives "a_b_1". Different names can meet in one result, as "a/b" and "a:b" do.
QString bezpiecznaNazwa(const QString &nazwa)
{
    QString out;
    for (QChar c : nazwa)
        out += (c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u' ') ? c : QChar(u'_');
    return out;
}

QString SzablonyStamp::nazwaSzablonu(const QString &nazwa)
{
    // Names that share their first 15 characters after trimming mean the same template.
    return bezpiecznaNazwa(nazwa.trimmed().left(15));
}

SzablonyStamp::SzablonyStamp(QString plik, const QString &hint)
    : m_plik(std::move(plik))
    , m_hint(bezpiecznaNazwa(hint))
{
}

QString SzablonyStamp::sekcja(const QString &nazwa) const
{
    return QStringLiteral("GRID_") + m_hint + QStringLiteral("____") + nazwaSzablonu(nazwa);
}

QStringList SzablonyStamp::lista() const
{
    const IniFile f(m_plik.toStdString());
    const QString przedrostek = QStringLiteral("GRID_") + m_hint + QStringLiteral("____");
    QStringList out;
    for (const std::string &s : f.readSections()) {
        const QString n = q8(s).trimmed();
        // The four underscores keep the text sections out: "GRID_FAK_TG_x" does not start with
        // "GRID_FAK____".
        if (n.startsWith(przedrostek, Qt::CaseInsensitive))
            out << n.mid(przedrostek.size(), 100);
    }
    return out;
}

bool SzablonyStamp::istnieje(const QString &nazwa) const
{
    return IniFile(m_plik.toStdString()).sectionExists(s8(sekcja(nazwa)));
}

bool SzablonyStamp::zapisz(const QString &nazwa, const QStringList &pole, const QString &aa, const QStringList &gora,
                           const QStringList &dol)
{
    IniFile f(m_plik.toStdString());
    if (f.sectionExists(s8(sekcja(nazwa))))
        return false;
    const QString n = nazwaSzablonu(nazwa);
    // A field without a character in `aa` gets 1: three fields with "10" are stored as 1, 0, 1.
    for (int i = 0; i < pole.size(); ++i)
        sprawdz(f.writeString(s8(sekcja(nazwa)), s8(pole.at(i).toUpper()),
                              s8(QString(i < aa.size() ? aa.at(i) : QChar(u'1')))));
    const QString tg = QStringLiteral("GRID_") + m_hint + QStringLiteral("_TG_") + n;
    const QString td = QStringLiteral("GRID_") + m_hint + QStringLiteral("_TD_") + n;
    for (int i = 0; i < gora.size(); ++i)
        sprawdz(f.writeString(s8(tg), "text_top_" + std::to_string(i), s8(gora.at(i))));
    for (int i = 0; i < dol.size(); ++i)
        sprawdz(f.writeString(s8(td), "text_bottom_" + std::to_string(i), s8(dol.at(i))));
    return true;
}

SzablonyStamp::Szablon SzablonyStamp::wczytaj(const QString &nazwa) const
{
    const IniFile f(m_plik.toStdString());
    Szablon s;
    const std::string sek = s8(sekcja(nazwa));
    // Adds one character to `aa` per field, so both stay parallel; an empty value counts as 0.
    for (const std::string &k : f.readSection(sek)) {
        s.pole << q8(k);
        const QString v = q8(f.readString(sek, k));
        s.aa += v.isEmpty() ? QChar(u'0') : v.at(0);
    }
    const QString n = nazwaSzablonu(nazwa);
    const std::string tg = s8(QStringLiteral("GRID_") + m_hint + QStringLiteral("_TG_") + n);
    const std::string td = s8(QStringLiteral("GRID_") + m_hint + QStringLiteral("_TD_") + n);
    for (const std::string &k : f.readSection(tg))
        s.gora << q8(f.readString(tg, k));
    for (const std::string &k : f.readSection(td))
        s.dol << q8(f.readString(td, k));
    return s;
}

void SzablonyStamp::skasuj(const QString &nazwa)
{
    IniFile f(m_plik.toStdString());
    const QString n = nazwaSzablonu(nazwa);
    // The field section goes first, so the template leaves lista even if a later erase throws.
    sprawdz(f.eraseSection(s8(sekcja(nazwa))));
    sprawdz(f.eraseSection(s8(QStringLiteral("GRID_") + m_hint + QStringLiteral("_TG_") + n)));
    sprawdz(f.eraseSection(s8(QStringLiteral("GRID_") + m_hint + QStringLiteral("_TD_") + n)));
}

} // namespace vimo::printing
