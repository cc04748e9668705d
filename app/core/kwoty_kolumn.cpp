#include "kwoty_kolumn.h"

#include "struktura.h"
#include "tdm.h"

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

namespace {

// The DECIMAL column `nazwa` of the firm table `t`; nullopt when it is not one.
std::optional<DecimalColumn> kolumnaDziesietna(const TabelaDef *t, const QString &nazwa)
{
    if (t)
        for (const rectyp &p : t->pola)
            if (nazwa.compare(QLatin1String(p.nazwa), Qt::CaseInsensitive) == 0)
                return std::strcmp(p.typ, "DECIMAL") == 0 ? std::optional(DecimalColumn{p.szer, p.decszer})
                                                          : std::nullopt;
    return std::nullopt;
}

} // namespace

QString kwotyPozaKolumnami(std::string_view tabela, const asql &kolumny)
{
    const TabelaDef *t = tabelaBazyFirmy(tabela);
    for (const auto &[nazwa, literal] : kolumny) {
        const auto c = kolumnaDziesietna(t, nazwa);
        // A literal that is no number (NULL, an expression) is the engine's to judge.
        const int cyfry = c ? cyfryCalosci(literal) : -1;
        if (cyfry < 0)
            continue;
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
    const TabelaDef *t = tabelaBazyFirmy(tabela);
    for (const db::Params::Item &i : wartosci.items()) {
        const QString nazwa = QString::fromStdString(i.name);
        const auto c = kolumnaDziesietna(t, nazwa);
        if (c && i.value.kind() == db::Value::Kind::Scaled) {
            const db::ScaledInt v = i.value.toScaledInt();
            const std::optional<Money> m = Money::fromScaled(v.value, v.scale);
            if (!m)
                return przekracza(QString::fromStdString(v.toString()), nazwa, *c);
            if (!c->holds(*m))
                return kwotaPozaKolumna(*m, nazwa, *c);
        }
    }
    return QString();
}

} // namespace vimo
