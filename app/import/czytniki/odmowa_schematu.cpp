/*
 * Turns what a parser or checker found into the Polish message shown for a refused file. Each
 * function supplies its own sentence, and all but the control character's end in one helper, which
 * adds the place in brackets, the full stop and the technical text on a second line. Nothing is
 * kept between calls.
 */
#include "odmowa_schematu.h"

#include <charconv>

namespace vimo::import {

namespace {

// "Zdanie (wiersz 3, element K_19)." and the text on the next line.
QString odmowa(const QString &zdanie, int wiersz, std::string_view element, std::string_view tekst)
{
    QString gdzie;
    if (wiersz > 0)
        gdzie = QStringLiteral("wiersz ") + QString::number(wiersz);
    if (!element.empty())
        gdzie += (gdzie.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("element ")
                 + QString::fromUtf8(element.data(), qsizetype(element.size()));
    // `zdanie` must come without its full stop, which is put after the brackets. An empty `tekst`
    // leaves the message ending in the line break.
    return zdanie + (gdzie.isEmpty() ? QString() : QStringLiteral(" (") + gdzie + u')') + QStringLiteral(".\n")
           + QString::fromUtf8(tekst.data(), qsizetype(tekst.size())).trimmed();
}

} // namespace

QString odmowaSchematu(const QString &rodzaj, int wiersz, std::string_view element, std::string_view tekst)
{
    return odmowa(QStringLiteral("Plik nie jest zgodny ze schematem pliku ") + rodzaj, wiersz, element, tekst);
}

QString odmowaParsera(int wiersz, std::string_view tekst)
{
    return odmowa(QStringLiteral("Plik jest uszkodzony – nie jest poprawnym plikiem XML"), wiersz, {}, tekst);
}

QString odmowaParsera(std::string_view tekst)
{
    int wiersz = 0;
    constexpr std::string_view z = " (line ";
    // The last " (line " counts, so the same words quoted earlier in the text are passed over.
    if (const size_t a = tekst.rfind(z); a != std::string_view::npos && tekst.ends_with(')')) {
        const char *b = tekst.data() + a + z.size();
        const char *e = tekst.data() + tekst.size() - 1;
        if (std::from_chars(b, e, wiersz).ptr != e)
            wiersz = 0;
    }
    return odmowaParsera(wiersz, tekst);
}

QString odmowaDtd(int wiersz)
{
    return odmowa(QStringLiteral("Plik zawiera niedozwoloną konstrukcję XML – deklarację typu dokumentu"), wiersz, {},
                  "A document type declaration (DTD) is not accepted");
}

QString odmowaKodowania(const QString &kodowanie, bool deklarowane, int wiersz, std::string_view tekst)
{
    return odmowa(deklarowane ? QStringLiteral("Znaki pliku nie odpowiadają jego deklarowanemu kodowaniu ") + kodowanie
                              : QStringLiteral("Znaki pliku nie odpowiadają kodowaniu ") + kodowanie
                                    + QStringLiteral(", które obowiązuje plik bez deklaracji kodowania"),
                  wiersz, {}, tekst);
}

QString odmowaNieobslugiwanegoKodowania(const QString &kodowanie, int wiersz, std::string_view tekst)
{
    return odmowa(QStringLiteral("Plik jest zapisany w kodowaniu ") + kodowanie
                      + QStringLiteral(", którego program nie obsługuje"),
                  wiersz, {}, tekst);
}

QString odmowaZnaku(unsigned char znak, int wiersz, int kolumna)
{
    // Upper case and padding touch the digits alone, so 11 reads "0x0B".
    const QString nazwa = znak == 0 ? QStringLiteral("znak NUL")
                                    : QStringLiteral("znak sterujący 0x")
                                          + QString::number(znak, 16).toUpper().rightJustified(2, u'0');
    return QStringLiteral("Plik zawiera %1, którego nie może zawierać plik XML (wiersz %2, kolumna %3).")
        .arg(nazwa)
        .arg(wiersz)
        .arg(kolumna);
}

} // namespace vimo::import
