#include "migracja_jpk.h"

#include "przekazanie_jpk.h"

#include <odczyt_pliku_qt.h>
#include <tdm.h>
#include <zapis_pliku_qt.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace vimo::jpk {

namespace {

QString ksiegaX(const PlikJpk &p)
{
    const QString r = rodzajJpk(p.rodzaj);
    return r == u"PKPIR" ? QStringLiteral("K") + p.id_ks : r == u"EWP" ? QStringLiteral("E") + p.id_ks : QString();
}

// The old XML of a folder: "jpk_" + kind + ".xml" in any letter case.
QString staryXml(const QString &folder, const QString &rodzaj)
{
    const QString szukany = (QStringLiteral("jpk_") + rodzaj + QStringLiteral(".xml")).toLower();
    for (const QFileInfo &fi : QDir(folder).entryInfoList(QDir::Files))
        if (fi.fileName().toLower() == szukany)
            return fi.absoluteFilePath();
    return QString();
}

} // namespace

int liczbaZNaglowka(const QString &plik, const QString &nazwa)
{
    QFile f(plik);
    if (QString powod; !pliki::otworzDoOdczytu(f, &powod))
        throw std::runtime_error(("Nie można odczytać pliku " + plik + " (" + powod + ")").toStdString());
    const QString znacznik = nazwa + u'>';
    for (int i = 0; i < 11 && !f.atEnd(); ++i) {
        const QString linia = QString::fromUtf8(f.readLine());
        if (!linia.contains(znacznik, Qt::CaseInsensitive))
            continue;
        const int p = linia.indexOf(znacznik);
        if (p < 0)
            return 0;
        const int k = linia.indexOf(QStringLiteral("</"), p);
        const QString t = linia.mid(p + znacznik.size(), k < 0 ? -1 : k - p - znacznik.size());
        return Tdm::stringint(t).toInt();
    }
    return 0;
}

PlanMigracji planMigracji(const QString &katalogProgramu, int firma, const PlikJpk &p)
{
    PlanMigracji plan;
    const QString rodzaj = rodzajJpk(p.rodzaj);
    const QString stary = katalogProgramu + QStringLiteral("/eJPK/firma") + QString::number(firma);
    const QString maska = QStringLiteral("jpk_") + rodzaj + QStringLiteral("_f") + QString::number(firma) + ksiegaX(p)
                          + u'_' + QString::number(p.rok) + (QStringLiteral("0") + QString::number(p.mc)).right(2)
                          + u'*';
    QDir d(stary);
    d.setNameFilters({maska});
    d.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    d.setSorting(QDir::Name | QDir::IgnoreCase);
    std::vector<KandydatMigracji> k;
    for (const QFileInfo &fi : d.entryInfoList()) {
        const QString xml = staryXml(fi.absoluteFilePath(), rodzaj);
        if (xml.isEmpty())
            continue;
        KandydatMigracji c;
        c.folder = fi.absoluteFilePath();
        c.czas = fi.lastModified();
        c.status = 4;
        const OdpowiedzJpk o = czytajOdpowiedz(c.folder);
        if (o.plik) {
            // the older sender's 200 proves nothing without the receipt in
            // the folder: the file waits for it, as one the transmitter sent
            c.status = std::max(4, statusOdpowiedzi(o, 0));
            if (c.status > 13 && !o.test)
                c.ref = o.szczegoly.trimmed();
            // Sent, and no reference to ask for its receipt by: it waits for
            // nothing. Locked, so that nobody edits what may have been
            // filed, and said beside the row before it is sent again.
            if (c.status == 14 && c.ref.isEmpty() && !o.test) {
                c.status = 8;
                c.uwaga = {o.numer, QStringLiteral("Folder ") + c.folder + QStringLiteral(" podaje status ")
                                        + (o.kod.isEmpty() ? QStringLiteral("?") : o.kod)
                                        + QStringLiteral(" bez numeru referencyjnego wysyłki: nie można zapytać bramki o "
                                                         "UPO. Sprawdź, czy plik został złożony, zanim wyślesz go ponownie."),
                           {}};
            }
            if (c.status <= 13 && o.numer != 0 && c.uwaga.powod.isEmpty()) {
                c.uwaga = {o.numer, o.opis};
                if (o.numer == 200)
                    c.uwaga.nieprzyjete = plikFolderu(c.folder, QStringLiteral("upo_nieprzyjete.xml"));
            }
        }
        c.cel = liczbaZNaglowka(xml, QStringLiteral("CelZlozenia"));
        c.wariant = liczbaZNaglowka(xml, QStringLiteral("WariantFormularza"));
        if (c.cel >= 0 && c.wariant >= 1)
            k.push_back(std::move(c));
    }
    if (k.empty())
        return plan;
    if (rodzaj != u"VAT") {
        std::stable_sort(k.begin(), k.end(), [](const auto &a, const auto &b) { return a.czas < b.czas; });
        for (size_t i = 0; i < k.size(); ++i)
            k[i].cel = int(i);
        plan.kandydaci = std::move(k);
        return plan;
    }
    if (p.rok < 2018 || (p.rok == 2018 && p.mc == 1)) {
        plan.staraWersjaVat = true;
        return plan;
    }
    for (int cel = 0; cel <= 99; ++cel) {
        auto it = std::find_if(k.begin(), k.end(), [cel](const auto &c) { return c.cel == cel && c.wariant == 3; });
        if (it != k.end())
            plan.kandydaci.push_back(*it);
    }
    return plan;
}

namespace {

// more than any file of a JPK folder (the largest JPK files are some hundred MB)
constexpr qint64 kMaksPlikuMigracji = qint64(2) << 30;

// A failed system call of the copy in Polish words (the file engine's own
// are English), its number for whoever mends it.
QString powodKopii(int kod)
{
    switch (kod) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("dysk jest pełny – zwolnij miejsce na dysku i uruchom przeniesienie ponownie");
    case EACCES:
    case EPERM:
        return QStringLiteral("brak uprawnień do zapisu w tym folderze");
    case EROFS:
        return QStringLiteral("dysk jest tylko do odczytu");
    case EIO:
        return QStringLiteral("błąd odczytu lub zapisu dysku");
    case EISDIR:
        return QStringLiteral("w tym miejscu jest folder");
    default:
        return QStringLiteral("błąd systemu nr ") + QString::number(kod);
    }
}

// One file copied over the working folder's (written whole under a fresh
// name, renamed over it); the reason when it could not be.
QString kopiuj(const QString &z, const QString &d)
{
    const QString nie = QStringLiteral("Nie skopiowano pliku ") + z + QStringLiteral(" do ") + d + QStringLiteral(": ");
    if (QFileInfo::exists(d) && !QFile::remove(d))
        return nie + QStringLiteral("nie można usunąć pliku, który tam jest.");
    QString powod;
    const std::optional<QByteArray> tresc = pliki::czytajPlik(z, kMaksPlikuMigracji, powod);
    if (!tresc)
        return nie + powod + u'.';
    errno = 0;
    if (pliki::zapiszPlik(d, *tresc).isEmpty())
        return {};
    return nie + powodKopii(errno) + u'.';
}

} // namespace

Wynik<int> migrujDoMagazynu(db::Connection &f, const PlikJpk &p, int idPustego, const PlanMigracji &plan,
                  const QString &katalogProgramu, int firma, const AutorJpk &a, QStringList *bledyKopii)
{
    // The files first: each row is written knowing what its folder holds,
    // and a copy that failed is told, never left for a row to contradict.
    const size_t n = plan.kandydaci.size();
    std::vector<QStringList> bledy(n);
    for (size_t i = 0; i < n; ++i) {
        const KandydatMigracji &c = plan.kandydaci[i];
        const QString d = folderRoboczy(katalogProgramu, firma, rodzajJpk(p.rodzaj), p.id_ks, p.rok, p.mc, c.cel);
        if (!pliki::utworzFolder(d))
            return Blad{QStringLiteral("Migracja nie powiodła się [BŁĄD - brak foldera ") + d + QStringLiteral("]")};
        if (const QString b = kopiuj(staryXml(c.folder, rodzajJpk(p.rodzaj)), d + QStringLiteral("/JPK.xml")); !b.isEmpty())
            bledy[i] << b;
        for (const QFileInfo &fi : QDir(c.folder).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (fi.fileName().startsWith(u'.'))
                continue;
            if (const QString b = kopiuj(fi.absoluteFilePath(), d + u'/' + fi.fileName()); !b.isEmpty())
                bledy[i] << b;
        }
    }
    const Wynik<int> w = naKrawedzi([&]() -> Wynik<int> {
        db::Transaction t(f);
        int id = idPustego;
        for (size_t i = 0; i < n; ++i) {
            const KandydatMigracji &c = plan.kandydaci[i];
            QFile xml(staryXml(c.folder, rodzajJpk(p.rodzaj)));
            if (QString powod; !pliki::otworzDoOdczytu(xml, &powod))
                return Blad{QStringLiteral("Błąd aktualizacji bloba  w rec. ") + QString::number(i + 1) + u' '
                            + powod};
            const QByteArray tresc = xml.readAll();
            // What the copies prove: confirmed only with the receipt in the
            // working folder (then it goes with the row as well); one whose
            // copy failed waits for it, asked for by its reference.
            const QString d = folderRoboczy(katalogProgramu, firma, rodzajJpk(p.rodzaj), p.id_ks, p.rok, p.mc, c.cel);
            const QByteArray upo = c.status == 16 ? plikFolderu(d, QStringLiteral("upo.xml")) : QByteArray();
            const int stan = c.status == 16 && upo.isEmpty() ? 14 : c.status;
            const int status = i + 1 == n ? stan : std::max(stan, 8);
            // (a sent file's reference with the row: the program finds it
            // there also when the folder's answer was not copied)
            t.execute("UPDATE jpk SET rok = ?, verdekl = ?, verkp = ?, mc_kw = ?, status = ?, cel = ?, kto = ?,"
                      " kiedy = NULL, kiedy_edek = NULL, rodz_pod = ?, typ_m_k = 1, typ = ?, tekst = ?, edek_ref = ?"
                      " WHERE id = ?",
                      {db::Value(p.rok), db::Value(verdeklObowiazujaca(p.rodzaj, p.rok)), db::Value(a.verkp),
                       db::Value(p.mc), db::Value(status), db::Value(c.cel), db::Value(a.kto.left(5).toStdString()),
                       db::Value(a.rodz_pod), db::Value(p.typ().toStdString()), db::Value(tresc.toStdString()),
                       c.ref.isEmpty() ? db::Value() : db::Value(c.ref.toStdString()), db::Value(id)});
            // the refusal's reasons stand beside the row on every station,
            // and so does a copy that failed
            // the sent file and its receipt with the row, as the transmitter
            // keeps them: every station holds the proof of filing
            if ((stan == 14 || stan == 16) && !c.ref.isEmpty())
                zapiszUpo(t, QStringLiteral("jpk"), id, {c.ref, plikFolderu(d, QStringLiteral("JPK.xml")), upo});
            UwagaWiersza u = status <= 13 ? c.uwaga : UwagaWiersza{};
            if (!bledy[i].isEmpty())
                u.powod = (u.powod.isEmpty() ? QString() : u.powod + u' ') + bledy[i].join(u' ');
            if (!u.powod.isEmpty())
                zapiszUwage(t, QStringLiteral("jpk"), id, u);
            id = int(t.nextId("JPK_ID_GEN"));
            t.execute("INSERT INTO jpk (id, rok, verdekl, verkp, mc_kw, status, cel, kto, kiedy, kiedy_edek, rodz_pod,"
                      " typ_m_k, typ) VALUES (?, ?, ?, ?, ?, 0, ?, ?, NULL, NULL, ?, 1, ?)",
                      {db::Value(id), db::Value(p.rok), db::Value(verdeklObowiazujaca(p.rodzaj, p.rok)),
                       db::Value(a.verkp), db::Value(p.mc), db::Value(c.cel + 1),
                       db::Value(a.kto.left(5).toStdString()), db::Value(a.rodz_pod), db::Value(p.typ().toStdString())});
        }
        t.commit();
        return int(n);
    });
    if (!w)
        return Blad{QStringLiteral("Migracja nie powiodła się [") + w.blad() + u']'};
    if (bledyKopii)
        for (const QStringList &b : bledy)
            *bledyKopii << b;
    return w;
}

} // namespace vimo::jpk
