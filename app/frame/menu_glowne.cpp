/*
 * Builds the main menu as a tree of plain data and prepares captions for display. Items refer to
 * their commands by handler name only, so whoever shows the menu has to find the command under
 * that text; dodaj_polecenia_uslug registers some of them under the same strings. The tree holds
 * captions without shortcut markers: zAkceleratorami adds them for one menu level at a time, and
 * bezSkrotu escapes text that must carry none.
 */
#include "menu_glowne.h"

namespace vimo::rama {

namespace {

// A leaf: its submenu stays empty. The tag lets several items share one handler, as the six
// registers do with Button_rVAT_Click and the tags 1 to 6.
PozycjaMenu p(const char *caption, const char *handler, int tag = 0)
{
    return PozycjaMenu{QString::fromUtf8(caption), QString::fromUtf8(handler), tag, {}};
}

// A submenu: the empty handler is what tells it from a command.
PozycjaMenu pod(const char *caption, std::vector<PozycjaMenu> pozycje)
{
    return PozycjaMenu{QString::fromUtf8(caption), QString(), 0, std::move(pozycje)};
}

} // namespace

const std::vector<PozycjaMenu> &menuGlowne()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. A handler renamed here must be renamed where its command is registered too, since
    // the compiler does not compare the two strings.
    static const std::vector<PozycjaMenu> menu = {
        pod("Książka",
            {p("Książka [F5]", "KsiakaKsiazkaClick"),
             pod("Rejestry",
                 {p("Sprzedaży", "Button_rVAT_Click", 1), p("Zakupu", "Button_rVAT_Click", 2),
                  p("Kosztów", "Button_rVAT_Click", 3), p("Inwestycji krajowych", "Button_rVAT_Click", 4),
                  p("Transakcji pozostałych", "Button_rVAT_Click", 5), p("Pomocniczy", "Button_rVAT_Click", 6)}),
             p("Kontrahenci", "Kontrahenci1Click"), p("Środki trwałe", "SrodkitrwClick"),
             p("Wyposażenie", "WyposazenieClick"), p("Analiza", "Analiza1Click")}),
        pod("Podatki",
            {pod("PIT-5", {p("Deklaracja", "Deklaracja_PIT5_Click"), p("Stawki", "PIT1Click"),
                           p("Wariant", "Wariant1Click")}),
             pod("VAT-7", {p("Deklaracja", "Deklaracja_VAT7_Click"), p("Stawki", "Stawki2Click")}),
             pod("Ryczałt", {p("Stawki", "Ryczat1Click"), p("Wariant", "Wariant2Click")}),
             pod("Deklaracje inne", {p("VAT-UE", "VATUE1Click"), p("VAT-27", "VAT271Click")}),
             pod("Zdrowotne", {p("Wylicz", "ZdrowotneClick"), p("Parametry", "Parametry1Click")}),
             p("JPK", "JPK1Click"), p("Urzędy Skarbowe", "UrzdySkarbowe1Click"),
             p("Zestawienie", "Zestawienie1Click"), p("Status deklaracji", "Statusdeklaracji1Click")}),
        pod("Firma", {p("Lista firm", "ListafirmClick"), p("Dane firmy", "Danefirmy1Click"), p("Biuro", "Biuro1Click")}),
        pod("Ustawienia",
            {p("Operatorzy   ", "Operatorzy1Click"), p("Konfiguracja   ", "Konfiguracja1Click"),
             p("Lista opisów", "Listaopisw1Click"), p("Lokalizacja plików importu", "LokalizacjaVIMOVZ1Click"),
             pod("Serwis", {p("Lokalizacja bazy danych", "Lokalizacjabazydanych1Click"),
                            p("Import ze starej wersji", "ImportzestarejwersjiClick")})}),
        pod("Inne",
            {p("Kopia bazy danych", "Kopiabazy1Click"), p("Aktywne stacje", "Aktywnestacje1Click"),
             p("Sprawdź aktualizacje", "Panel_wersjaClick"), p("Kursy walut", "Kursywalut1Click"),
             p("Liczba księgowań", "Liczbaksigowa1Click"),
             pod("Funkcje serwisowe",
                 {p("Przenumeruj rejestry", "Przenumerujrejestry1Click"),
                  p("Odtworzenie bazy z kopii", "Odtworzeniebazyzkopii1Click"),
                  p("Porządkowanie bazy", "Porzdkowaniebazy1Click"), p("Service-grid", "Servicegrid1Click")})}),
        pod("Pomoc",
            {p("O programie", "O_programie"), p("Co nowego", "Conowego1Click"), p("Jak zacząć?", "JakzaczacClick"),
             p("Info system", "Infosystem1Click"), p("Pomoc zdalna", "Pomoczdalna1Click")}),
        pod("Faktury", {p("Fakturowanie", "Fakturowanie1Click"), p("Dane / ustawienia", "Daneustawienia1Click"),
                        p("Przelew", "Przelew1Click")}),
        pod("Zakończenie", {p("Wyloguj [F12]", "Wyloguj1Click"), p("Zakończ [Alt-X]", "Button_koniecClick")}),
    };
    return menu;
}

std::vector<QString> zAkceleratorami(const std::vector<QString> &captions)
{
    std::vector<QString> wynik;
    // The letters taken so far on this level, in lower case so that "K" and "k" count as the same
    // key. For Książka, Podatki, Pomoc the results are "&Książka", "&Podatki" and "P&omoc",
    // because "p" is already gone by the third.
    QString uzyte;
    for (const QString &c : captions) {
        // Stays -1 when no character is free; the copying loop below then never meets that index
        // and adds no marker.
        qsizetype gdzie = -1;
        for (qsizetype i = 0; i < c.size() && gdzie < 0; ++i)
            if (c.at(i).isLetterOrNumber() && !uzyte.contains(c.at(i).toLower()))
                gdzie = i;
        QString t;
        for (qsizetype i = 0; i < c.size(); ++i) {
            if (i == gdzie)
                t += u'&';
            // A literal "&" is doubled while copying, after the search, so that the index found
            // still refers to the original caption.
            t += c.at(i) == u'&' ? QStringLiteral("&&") : QString(c.at(i));
        }
        if (gdzie >= 0)
            uzyte += c.at(gdzie).toLower();
        wynik.push_back(t);
    }
    return wynik;
}

QString bezSkrotu(const QString &tekst)
{
    // replace() changes the string it is called on, hence the copy of the const argument.
    return QString(tekst).replace(u'&', QStringLiteral("&&"));
}

} // namespace vimo::rama
