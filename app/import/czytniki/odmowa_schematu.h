#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace vimo::import {

// The refusals of a file, each in the bookkeeper's words first, with the
// line and, where there is one, the element, and on the next line what the
// parser or the checker said. `wiersz` 0 and an empty `element` are left
// out.

// A file its schema refuses: "Plik nie jest zgodny ze schematem pliku
// JPK_V7M (2) (wiersz 12, element K_19)."
QString odmowaSchematu(const QString &rodzaj, int wiersz, std::string_view element, std::string_view tekst);

// A file that is no well-formed XML (cut off, its tags crossed): "Plik jest
// uszkodzony – nie jest poprawnym plikiem XML (wiersz 3)."
QString odmowaParsera(int wiersz, std::string_view tekst);
// The same for a parser's text that ends with " (line N)".
QString odmowaParsera(std::string_view tekst);

// A file with a document type declaration, which no format of the import
// has and through which entities would come in (one outside the file, or
// one that grows into gigabytes): "Plik zawiera niedozwoloną konstrukcję XML
// – deklarację typu dokumentu (wiersz 1)."
QString odmowaDtd(int wiersz);

// A file whose characters are not those of the encoding it declares (or,
// declaring none, of UTF-8, as XML reads such a file): "Znaki pliku nie
// odpowiadają jego deklarowanemu kodowaniu UTF-8 (wiersz 3)."
QString odmowaKodowania(const QString &kodowanie, bool deklarowane, int wiersz, std::string_view tekst);

// A file written in an encoding that the program does not read: "Plik jest
// zapisany w kodowaniu XYZ, którego program nie obsługuje (wiersz 1)."
QString odmowaNieobslugiwanegoKodowania(const QString &kodowanie, int wiersz, std::string_view tekst);

// A file holding a control character that no text of XML holds (a NUL in
// its middle): "Plik zawiera znak NUL, którego nie może zawierać plik XML
// (wiersz 1, kolumna 523)."; other such characters by their code.
QString odmowaZnaku(unsigned char znak, int wiersz, int kolumna);

} // namespace vimo::import
