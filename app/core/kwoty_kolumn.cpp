/*
 * Checks amounts against the DECIMAL columns they are meant for and words the refusal. The two
 * kwotyPozaKolumnami overloads find the column definitions by table and name, turn each literal or
 * bound value into Money and pass one that is too large to kwotaPozaKolumna; groszePozaKolumna
 * does the same check on whole grosze. Every refusal is worded by przekracza. An empty result also
 * covers an unknown table and columns that are not DECIMAL, so it means no objection was found.
 */
#include "kwoty_kolumn.h"

#include "struktura.h"
#include "tdm.h"

#include <QHash>

#include <cstring>
#include <optional>

namespace vimo {

namespace {

const QString kWzor = QStringLiteral(",0.00;-,0.00");

QString przekracza(const QString &kwota, const QString &kolumna, DecimalColumn c)
{
    return QStringLiteral("Kwota %1 (%2) przekracza największą kwotę, jaką mieści baza danych (%3)")
        .arg(kwota, kolumna, Tdm::myformatcurr(kWzor, c.largest()));
}

// "-123.45", "7": a number as an SQL literal writes it; the number of its
// whole digits (leading zeros not counted), -1 when it is none.
int cyfryCalosci(const QString &t)
{
    // Examples: "-0012.5" gives 2 and "0.75" gives 0, while "NULL", "1+2" and a lone "-" give -1.
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    const qsizetype od = i;
    int cyfry = 0;
    for (; i < t.size() && t.at(i).isDigit(); ++i)
        if (cyfry > 0 || t.at(i) != u'0')
            ++cyfry;
    if (i == od)
        return -1;
    if (i < t.size() && t.at(i) == u'.')
        for (++i; i < t.size() && t.at(i).isDigit();)
            ++i;
    return i == t.size() ? cyfry : -1;
}

} // namespace

QString kwotaPozaKolumna(Money kwota, const QString &kolumna, DecimalColumn c)
{
    if (c.holds(kwota))
        return QString();
    return przekracza(Tdm::myformatcurr(kWzor, kwota), kolumna, c);
}

QString groszePozaKolumna(__int128 grosze, const QString &kolumna, DecimalColumn c)
{
    // Money::kScale / 100 raw units make one grosz, so the column's limit is brought down to
    // grosze rather than the value up to raw units, which might overflow.
    const __int128 najwiecej = c.largest().raw() / (Money::kScale / 100);
    if (grosze <= najwiecej && grosze >= -najwiecej)
        return QString();
    // as the amounts are written, "1 844 674 407 400 000,00"
    unsigned __int128 m = grosze < 0 ? static_cast<unsigned __int128>(-grosze) : static_cast<unsigned __int128>(grosze);
    // Worked example: -1234567 gives g = 67 and m = 12345; the loop puts 5, 4, 3 in front of each
    // other, then a space before 2 and 1, for "12 345", and the result is "-12 345,67".
    const int g = static_cast<int>(m % 100);
    m /= 100;
    QString tekst;
    // The test cyfry == 0 lets the loop run once even for m = 0, so a whole part of zero is
    // written as "0".
    for (int cyfry = 0; cyfry == 0 || m != 0; ++cyfry, m /= 10) {
        if (cyfry && cyfry % 3 == 0)
            tekst.prepend(u' ');
        tekst.prepend(QChar(u'0' + static_cast<char16_t>(m % 10)));
    }
    tekst = (grosze < 0 ? QStringLiteral("-") : QString()) + tekst + u',' + QChar(u'0' + g / 10) + QChar(u'0' + g % 10);
    return przekracza(tekst, kolumna, c);
}

namespace {

// The DECIMAL columns of each firm table by their names in capitals, made
// once: a booking of many documents asks for each of their columns.
using KolumnyTabeli = QHash<QString, DecimalColumn>;

const KolumnyTabeli *kolumnyDziesietne(std::string_view tabela)
{
    // The map is built on the first call and not changed afterwards, which is why the pointer
    // returned below into it stays valid. Keys are put in capitals here, so every lookup has to do
    // the same.
    static const QHash<QString, KolumnyTabeli> tabele = [] {
        QHash<QString, KolumnyTabeli> w;
        for (const TabelaDef &t : tabeleBazyFirmy()) {
            KolumnyTabeli &k = w[QString::fromLatin1(t.nazwa).toUpper()];
            for (const rectyp &p : t.pola)
                if (std::strcmp(p.typ, "DECIMAL") == 0)
                    k.insert(QString::fromLatin1(p.nazwa).toUpper(), DecimalColumn{p.szer, p.decszer});
        }
        return w;
    }();
    const auto it = tabele.constFind(QString::fromLatin1(tabela.data(), qsizetype(tabela.size())).toUpper());
    return it == tabele.constEnd() ? nullptr : &*it;
}

// The DECIMAL column `nazwa` of the table; nullopt when it is not one.
std::optional<DecimalColumn> kolumnaDziesietna(const KolumnyTabeli *t, const QString &nazwa)
{
    if (!t)
        return std::nullopt;
    const auto it = t->constFind(nazwa.toUpper());
    return it == t->constEnd() ? std::nullopt : std::optional(*it);
}

} // namespace

QString kwotyPozaKolumnami(std::string_view tabela, const asql &kolumny)
{
    const KolumnyTabeli *t = kolumnyDziesietne(tabela);
    for (const auto &[nazwa, literal] : kolumny) {
        // An unknown table gives a null t, which makes every column nullopt; cyfry is then -1 and
        // the literal is skipped.
        const auto c = kolumnaDziesietna(t, nazwa);
        // A literal that is no number (NULL, an expression) is the engine's to judge.
        const int cyfry = c ? cyfryCalosci(literal) : -1;
        if (cyfry < 0)
            continue;
        // When Money cannot parse the number, its whole digits decide: a column of precision 15
        // and scale 2 has room for 13, so a number with 14 is refused and shown as it was written.
        if (const auto m = Money::parse(literal.toStdString())) {
            if (!c->holds(*m))
                return kwotaPozaKolumna(*m, nazwa, *c);
        } else if (cyfry > c->precision - c->scale) {
            return przekracza(literal, nazwa, *c);  // beyond Money itself
        }
    }
    return QString();
}

QString kwotyPozaKolumnami(std::string_view tabela, const db::Params &wartosci)
{
    const KolumnyTabeli *t = kolumnyDziesietne(tabela);
    for (const db::Params::Item &i : wartosci.items()) {
        const QString nazwa = QString::fromStdString(i.name);
        const auto c = kolumnaDziesietna(t, nazwa);
        // Only scaled numbers are compared; a value of another kind passes without a check, even
        // in a DECIMAL column.
        if (c && i.value.kind() == db::Value::Kind::Scaled) {
            const db::ScaledInt v = i.value.toScaledInt();
            const std::optional<Money> m = Money::fromScaled(v.value, v.scale);
            // A value Money cannot take is refused at once, shown with its own digits because
            // there is no Money to format.
            if (!m)
                return przekracza(QString::fromStdString(v.toString()), nazwa, *c);
            if (!c->holds(*m))
                return kwotaPozaKolumna(*m, nazwa, *c);
        }
    }
    return QString();
}

} // namespace vimo
