/*
 * Keeps files for transmission as folders on disk: dodajDoWyslo copies a generated XML into a
 * folder of its own, listaFolderow lists the folders, statusFolderu reads the answer left in one,
 * and odsunFolder renames one out of the list. The folder tree is the state they share. The
 * remaining functions serve the older outside sender: its request file, its arguments, and
 * settings reached through the Tdm instance. The request names an XML in the folder, so
 * dodajDoWyslo comes before zadanieStaregoNadawcy.
 */
#include "foldery_jpk.h"

#include "przekazanie_jpk.h"

#include <bledy_bazy.h>
#include <zapis_pliku_qt.h>
#include <tdm.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace vimo::jpk {

QString folderWyslo(const QString &katalogProgramu, int firma)
{
    return katalogProgramu + QStringLiteral("/eJPK/firma") + QString::number(firma);
}

QString tytulWyslo(int firma)
{
    return QStringLiteral("Wyslo elektroniczny\n")
           + QDir::toNativeSeparators(QStringLiteral("./eJPK/FIRMA") + QString::number(firma) + u'/');
}

std::vector<FolderJpk> listaFolderow(const QString &katalogProgramu, int firma, const QString &rodzaj)
{
    // Upper-casing makes the kind match in any letter case; a kind with neither PKPIR nor EWP in
    // it falls to the JPK_VAT mask.
    const QString r = rodzaj.toUpper();
    const QString maska = r.contains(QStringLiteral("PKPIR")) ? QStringLiteral("JPK_PKPIR*")
                          : r.contains(QStringLiteral("EWP")) ? QStringLiteral("JPK_EWP*")
                                                              : QStringLiteral("JPK_VAT*");
    QDir d(folderWyslo(katalogProgramu, firma));
    d.setNameFilters({maska});
    d.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    std::vector<FolderJpk> w;
    int id = 0;
    for (const QFileInfo &fi : d.entryInfoList()) {
        FolderJpk f;
        // Numbers start at 1 and follow the name order, before the sort by time below, so in the
        // returned list they need not ascend.
        f.id = ++id;
        f.folder = fi.fileName();
        // Some file systems record no creation time; the metadata change time then stands in, so
        // the sort still has a date to use.
        f.utworzono = fi.birthTime().isValid() ? fi.birthTime() : fi.metadataChangeTime();
        f.zmodyfikowano = fi.lastModified();
        w.push_back(std::move(f));
    }
    std::stable_sort(w.begin(), w.end(), [](const FolderJpk &a, const FolderJpk &b) {
        return a.utworzono != b.utworzono ? a.utworzono < b.utworzono : a.id < b.id;
    });
    return w;
}

QStringList statusFolderu(const QString &folder)
{
    const OdpowiedzJpk o = czytajOdpowiedz(folder);
    if (!o.plik)
        return {QStringLiteral("Status: Oczekuje na wysyłkę")};
    // An answer file is there but gives no code, no description and no HTTP refusal, so the state
    // is unknown rather than waiting.
    if (o.kod.isEmpty() && o.opis.isEmpty() && o.odmowaHttp == 0)
        return {QStringLiteral("Status: ?")};
    QStringList l{liniaStatusu(o), QStringLiteral("Opis: ") + (o.opis.isEmpty() ? QStringLiteral("?") : o.opis)};
    if (o.numer == 200)
        l << QStringLiteral("Identyfikator: ") + (o.szczegoly.isEmpty() ? QStringLiteral("?") : o.szczegoly);
    return l;
}

Wynik<QString> odsunFolder(const QString &folder)
{
    const QFileInfo fi(folder);
    const QString rodzic = fi.absolutePath();
    // The new name no longer begins with JPK_, so the masks of listaFolderow pass it by. For
    // JPK_VAT_X the names tried are DELETED_JPK_VAT_X, DELETED_1_JPK_VAT_X, DELETED_2_JPK_VAT_X
    // and so on, until one is free.
    QString cel = rodzic + QStringLiteral("/DELETED_") + fi.fileName();
    for (int n = 1; QFileInfo::exists(cel); ++n)
        cel = rodzic + QStringLiteral("/DELETED_") + QString::number(n) + u'_' + fi.fileName();
    if (!QDir().rename(fi.absoluteFilePath(), cel))
        return Blad{QStringLiteral("Wystąpił błąd kasowania nr -1")};
    return cel;
}

Wynik<QString> dodajDoWyslo(const QString &katalogProgramu, int firma, const QString &plikxmltemp,
                            const QString &plikxml, const QString &nazwaBazowa, int wersja, bool nadpisz)
{
    const QString wyslo = folderWyslo(katalogProgramu, firma);
    if (!pliki::utworzFolder(wyslo))
        return Blad{QStringLiteral("BŁĄD - brak foldera eJPK/firma") + QString::number(firma)};
    const QString nazwa = QFileInfo(plikxml).completeBaseName();
    QString cel = wyslo + u'/' + nazwa;
    const QString xml = nazwaBazowa + QStringLiteral(".xml");
    if (QFileInfo::exists(cel)) {
        if (nadpisz) {
            // QFile::copy does not overwrite, so the old XML has to go first. The old request goes
            // too, because zadanieStaregoNadawcy keeps any dokument.ini it finds.
            QFile::remove(cel + u'/' + xml);
            QFile::remove(cel + QStringLiteral("/dokument.ini"));
        } else {
            int n = 1;
            // Takes the first free number: with X and X_1 present the new folder is X_2. The XML
            // inside keeps its base name without the number.
            while (QFileInfo::exists(wyslo + u'/' + nazwa + u'_' + QString::number(n)))
                ++n;
            cel = wyslo + u'/' + nazwa + u'_' + QString::number(n);
        }
    }
    if (!pliki::utworzFolder(cel))
        return Blad{QStringLiteral("BŁĄD - brak foldera ") + cel};
    if (!QFile::exists(cel + u'/' + xml) && !QFile::copy(plikxmltemp, cel + u'/' + xml))
        return Blad{QStringLiteral("Nie można skopiować pliku ") + plikxmltemp};
    (void)pliki::zapiszPlik(cel + u'/' + nazwaBazowa + QStringLiteral("_info.txt"), QByteArray::number(wersja) + "\r\n \r\n");
    // The name can differ from the one asked for by its number, so the caller should use this one.
    // It is a name, not a path.
    return QFileInfo(cel).fileName();
}

Wynik<> zadanieStaregoNadawcy(const QString &folder, const QString &nazwaXml, const QString &rodzaj)
{
    const QString plik = folder + QStringLiteral("/dokument.ini");
    // A request already there counts as success and keeps its contents, even if nazwaXml or rodzaj
    // differ now.
    if (QFile::exists(plik))
        return Wynik<>();
    const bool vat = !rodzaj.toUpper().contains(QStringLiteral("PKPIR")) && !rodzaj.toUpper().contains(QStringLiteral("EWP"));
    const QByteArray t = "; Dodatkowe informacje dotyczace dokumentu\r\n[WysloJPKPliki]\r\nPlikXMLNazwa="
                         + nazwaXml.toLocal8Bit() + "\r\n[WysloJPKOpcje]\r\nWRamachKontroli=" + (vat ? "0" : "1")
                         + "\r\n[WysloJPK]\r\n[WysloJPKTest]\r\n[OpisZlozonegoPodpisu]\r\n[WydrukDrukarka]\r\n"
                           "[WydrukAcrobat]\r\n";
    // Cleared so that a value left by an earlier call is not taken for the cause of this write's
    // failure.
    errno = 0;
    if (!pliki::zapiszPlik(plik, t).isEmpty())
        return Blad{bladZapisuPliku(plik, errno, QStringLiteral("Nie można zapisać pliku ") + plik)};
    return Wynik<>();
}

QStringList argumentyStaregoNadawcy(bool test, const QString &folder)
{
    return {test ? QStringLiteral("-T") : QStringLiteral("-P"), folder};
}

QString programStaregoNadawcy()
{
    if (!Tdm::hasInstance())
        return QString();
    return Tdm::unquoteplik(Tdm::instance()
                                .konfiguracja_czytaj(QStringLiteral("jpk"), QStringLiteral("plik_edek_") + nr_stacji_tekst,
                                                     QString())
                                .trimmed());
}

bool zapiszProgramStaregoNadawcy(const QString &sciezka)
{
    // Without a Tdm instance nothing is written and the result is false. The path is stored as
    // given; trimming and unquoteplik are applied on reading, in programStaregoNadawcy.
    return Tdm::hasInstance()
           && Tdm::instance().konfiguracja_pisz(QStringLiteral("jpk"), QStringLiteral("plik_edek_") + nr_stacji_tekst,
                                                sciezka);
}

QString stronaStaregoNadawcy()
{
    // No address is built in: the older sender's maker and page are the
    // office's to set, and a guessed one would send the user astray.
    const QString brak = QStringLiteral("Brak adresu strony programu w ustawieniach");
    if (!Tdm::hasInstance())
        return brak;
    // A setting of blanks alone counts as missing, and the caller then gets the message text in
    // place of an address.
    const QString adres =
        Tdm::instance().konfiguracja_czytaj(QStringLiteral("jpk"), QStringLiteral("strona_edek"), QString()).trimmed();
    return adres.isEmpty() ? brak : adres;
}

} // namespace vimo::jpk
