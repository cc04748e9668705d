#include "odpowiedz_posto.h"

#include <tdm.h>

#include <inifile.h>

#include <QFile>
#include <QFileInfo>

#include <vimo/db/db.h>

#include <cstdio>

namespace vimo {

OdpowiedzJpk czytajOdpowiedz(const QString &xmldir)
{
    OdpowiedzJpk o;
    const QString d = Tdm::unquoteplik(xmldir);
    const QString plik = d + QStringLiteral("/dokument.ini");
    if (!QFileInfo::exists(plik))
        return o;
    o.plik = true;
    const IniFile ini(QFile::encodeName(plik).toStdString(), IniEncoding::Ansi);
    auto czytaj = [&](const char *sekcja) {
        o.kod = QString::fromStdString(ini.readString(sekcja, "Odpowiedz_Status_Code", "")).trimmed();
        o.opis = QString::fromStdString(ini.readString(sekcja, "Odpowiedz_Status_Description", "")).trimmed();
        o.szczegoly = QString::fromStdString(ini.readString(sekcja, "Odpowiedz_Status_Details", "")).trimmed();
        o.odmowaHttp = ini.readInteger(sekcja, "Odpowiedz_HTTP_Status", 0);
        // (posto writes its day 0, 1899-12-30, for no sending)
        const QDate dzien = QDate::fromString(
            QString::fromStdString(ini.readString(sekcja, "Odpowiedz_InitUploadSigned_Data", "")).trimmed(),
            QStringLiteral("yyyy-MM-dd"));
        const QTime godzina = QTime::fromString(
            QString::fromStdString(ini.readString(sekcja, "Odpowiedz_InitUploadSigned_Czas", "")).trimmed(),
            QStringLiteral("HH:mm:ss"));
        o.wyslano = dzien.isValid() && dzien.year() >= 2000 && godzina.isValid() ? QDateTime(dzien, godzina) : QDateTime();
    };
    czytaj("WysloJPK");
    // (a filing the gateway took holds its reference before any code of the
    // gateway's: that is production's answer too)
    if (o.kod.isEmpty() && o.opis.isEmpty() && o.szczegoly.isEmpty() && o.odmowaHttp == 0) {
        czytaj("WysloJPKTest");
        o.test = true;
    }
    if (o.kod.isEmpty() && o.opis.isEmpty())
        o.numer = 0;
    else
        o.numer = Tdm::stringint(o.kod).toInt();
    o.bezOdpowiedzi = QString::fromStdString(ini.readString("VIMO_JPK", "BEZ_ODPOWIEDZI", "")).trimmed();
    // (taken as 0, a refusal would read as a receipt and a send as none)
    std::string odmowa;
    o.nieprzyjety = ini.readBool("VIMO_JPK", "NIEPRZYJETY", false, &odmowa);
    o.postep = ini.readInteger("VIMO_JPK", "progress", 0);
    o.wyslanieBezOdpowiedzi = ini.readBool("VIMO_JPK", "WYSLANO_BEZ_ODPOWIEDZI", false, &odmowa);
    o.odpowiedzWysylki = ini.readBool("VIMO_JPK", "ODPOWIEDZ_WYSYLKI", false, &odmowa);
    o.uwagaUpo = QString::fromStdString(ini.readString("VIMO_JPK", "UWAGA_UPO", "")).trimmed();
    o.refWysylki = QString::fromStdString(ini.readString("VIMO_JPK", "REF_WYSYLKI", "")).trimmed();
    o.pytanieOWysylke = ini.readBool("VIMO_JPK", "PYTANIE_O_WYSYLKE", false, &odmowa);
    o.blad = QString::fromStdString(odmowa);
    const QFileInfo upo(d + QStringLiteral("/upo.xml"));
    o.upo = upo.exists() && upo.size() > 0;
    return o;
}

QString liniaStatusu(const OdpowiedzJpk &o)
{
    return QStringLiteral("Status: ") + (o.test ? QStringLiteral("[TEST] ") : QString())
           + (o.odmowaHttp != 0 ? QStringLiteral("HTTP ") + QString::number(o.odmowaHttp)
              : o.kod.isEmpty() ? QStringLiteral("?")
                                : o.kod);
}

int nowyStatusJpk(int numer, int stary, bool upoZapisane)
{
    if (numer == 0)
        return stary;
    // confirmed only with the receipt in hand; without it the file still waits for it
    if (numer == 200)
        return upoZapisane ? 16 : 14;
    // sent, being processed: the reference number is kept and the receipt asked for again
    if (numer == 120 || (numer >= 301 && numer <= 303))
        return 14;
    // refused: this version goes aside and can be corrected and sent again
    if ((numer >= 100 && numer <= 119) || numer >= 400)
        return statusBleduWysylki(stary);
    return 8;
}

int statusBleduWysylki(int stary)
{
    return stary > 6 ? 10 : 6;
}

int statusOdpowiedzi(const OdpowiedzJpk &o, int stary)
{
    if (o.test || !o.blad.isEmpty())
        return stary;
    // the request itself was refused: nothing reached the gateway to wait for
    if (o.odmowaHttp != 0)
        return statusBleduWysylki(stary);
    if (o.wyslanaBezOdpowiedziUpo())
        return 14;
    // the ministry's refusal ends the waiting: a corrected file may be sent;
    // a receipt file lying beside it proves nothing against posto's word
    if (o.numer == 200 && o.nieprzyjety)
        return 13;
    return nowyStatusJpk(o.numer, stary, o.upo);
}

UwagaWiersza uwagaOdpowiedzi(const OdpowiedzJpk &o, int nowy)
{
    if (o.test)
        return {};
    if (!o.blad.isEmpty())
        return {0, o.blad, {}};
    if (o.numer == 0 && o.odmowaHttp == 0) {
        // (a description without a code is what a signing left, no reason)
        return {0, !o.bezOdpowiedzi.isEmpty() ? o.bezOdpowiedzi : o.kod.isEmpty() ? QString() : o.opis, {}};
    }
    if (nowy <= 13 || (o.numer == 200 && nowy != 16))
        return {o.numer, o.opis, {}};
    if (!o.bezOdpowiedzi.isEmpty())
        return {o.numer, o.bezOdpowiedzi, {}};
    return {o.numer, QString(), {}};
}

QString postoBezBlokady(const QString &folder)
{
    return QStringLiteral("Program posto nie mógł założyć blokady folderu roboczego ") + folder
           + QStringLiteral(" (system plików tego folderu nie obsługuje blokad plików): dokument nie został wysłany. "
                            "Przenieś folder danych programu na dysk obsługujący blokady plików.");
}

std::optional<DrugieZlozenie> drugieZlozenie(db::Connection &f, const QString &tabela, int id, const QString &folder,
                                             const QString &refWiersza)
{
    const OdpowiedzJpk o = czytajOdpowiedz(folder);
    const QString drugi = o.szczegoly.trimmed(), ref = refWiersza.trimmed();
    if (o.test || !o.blad.isEmpty() || o.numer != 200 || !o.upo || o.nieprzyjety || drugi.isEmpty() || drugi == ref)
        return std::nullopt;
    const QString uwagi = QStringLiteral("UPO wcześniejszej wysyłki tego dokumentu, obok złożenia o numerze referencyjnym ")
                          + ref + QStringLiteral(": ministerstwo ma dwa złożenia tej deklaracji");
    const Wynik<> zapis = naKrawedzi([&] {
        if (jestWpis(f, tabela, id, RodzajHistorii::drugieZlozenie, drugi))
            return;
        db::Transaction t(f);
        zapiszWpis(t, tabela, id, RodzajHistorii::drugieZlozenie, drugi, uwagi);
        t.commit();
    });
    DrugieZlozenie d;
    const QString cel = folder + QStringLiteral("_UPO_") + drugi;
    d.odlozony = !QFileInfo::exists(cel)
                 && std::rename(QFile::encodeName(folder).constData(), QFile::encodeName(cel).constData()) == 0;
    d.folder = d.odlozony ? cel : folder;
    d.komunikat = QStringLiteral("UWAGA: ministerstwo ma drugie złożenie tej deklaracji. Wcześniejsza wysyłka (numer "
                                 "referencyjny ")
                  + drugi + QStringLiteral(") została przyjęta obok złożenia o numerze referencyjnym ") + ref
                  + QStringLiteral(" – jej UPO jest w folderze ") + d.folder
                  + QStringLiteral(". Sprawdź, czy potrzebna jest korekta deklaracji.")
                  + (zapis ? QString() : QStringLiteral(" (Nie zapisano tego w historii deklaracji: ") + zapis.blad() + u')');
    return d;
}

} // namespace vimo
