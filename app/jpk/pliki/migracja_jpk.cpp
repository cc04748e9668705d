#include "migracja_jpk.h"

#include "przekazanie_jpk.h"

#include <tdm.h>
#include <zapis_pliku_qt.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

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
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(("Nie można odczytać pliku " + plik + " (" + f.errorString() + ")").toStdString());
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
            if (c.status <= 13 && o.numer != 0) {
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

Wynik<int> migrujDoMagazynu(db::Connection &f, const PlikJpk &p, int idPustego, const PlanMigracji &plan,
                  const QString &katalogProgramu, int firma, const AutorJpk &a)
{
    std::vector<std::pair<QString, QString>> kopie;
    const Wynik<int> w = naKrawedzi([&]() -> Wynik<int> {
        db::Transaction t(f);
        int id = idPustego;
        const size_t n = plan.kandydaci.size();
        for (size_t i = 0; i < n; ++i) {
            const KandydatMigracji &c = plan.kandydaci[i];
            const QString cel = folderRoboczy(katalogProgramu, firma, rodzajJpk(p.rodzaj), p.id_ks, p.rok, p.mc, c.cel);
            if (!pliki::utworzFolder(cel))
                return Blad{QStringLiteral("BŁĄD - brak foldera ") + cel};
            QFile xml(staryXml(c.folder, rodzajJpk(p.rodzaj)));
            if (!xml.open(QIODevice::ReadOnly))
                return Blad{QStringLiteral("Błąd aktualizacji bloba  w rec. ") + QString::number(i + 1) + u' '
                            + xml.errorString()};
            const QByteArray tresc = xml.readAll();
            const int status = i + 1 == n ? c.status : std::max(c.status, 8);
            t.execute("UPDATE jpk SET rok = ?, verdekl = ?, verkp = ?, mc_kw = ?, status = ?, cel = ?, kto = ?,"
                      " kiedy = NULL, kiedy_edek = NULL, rodz_pod = ?, typ_m_k = 1, typ = ?, tekst = ? WHERE id = ?",
                      {db::Value(p.rok), db::Value(verdeklObowiazujaca(p.rodzaj, p.rok)), db::Value(a.verkp),
                       db::Value(p.mc), db::Value(status), db::Value(c.cel), db::Value(a.kto.left(5).toStdString()),
                       db::Value(a.rodz_pod), db::Value(p.typ().toStdString()), db::Value(tresc.toStdString()),
                       db::Value(id)});
            // the refusal's reasons stand beside the row on every station
            if (!c.uwaga.powod.isEmpty() && status <= 13)
                zapiszUwage(t, QStringLiteral("jpk"), id, c.uwaga);
            id = int(t.nextId("JPK_ID_GEN"));
            t.execute("INSERT INTO jpk (id, rok, verdekl, verkp, mc_kw, status, cel, kto, kiedy, kiedy_edek, rodz_pod,"
                      " typ_m_k, typ) VALUES (?, ?, ?, ?, ?, 0, ?, ?, NULL, NULL, ?, 1, ?)",
                      {db::Value(id), db::Value(p.rok), db::Value(verdeklObowiazujaca(p.rodzaj, p.rok)),
                       db::Value(a.verkp), db::Value(p.mc), db::Value(c.cel + 1),
                       db::Value(a.kto.left(5).toStdString()), db::Value(a.rodz_pod), db::Value(p.typ().toStdString())});
            kopie.push_back({c.folder, cel});
        }
        t.commit();
        return int(n);
    });
    if (!w)
        return Blad{QStringLiteral("Migracja nie powiodła się [") + w.blad() + u']'};
    // the files after the rows: a copy that fails leaves the row as it is
    for (const auto &[z, d] : kopie) {
        const QString xml = staryXml(z, rodzajJpk(p.rodzaj));
        QFile::remove(d + QStringLiteral("/JPK.xml"));
        QFile::copy(xml, d + QStringLiteral("/JPK.xml"));
        for (const QFileInfo &fi : QDir(z).entryInfoList(QDir::Files | QDir::Hidden)) {
            if (fi.fileName().startsWith(u'.'))
                continue;
            QFile::remove(d + u'/' + fi.fileName());
            QFile::copy(fi.absoluteFilePath(), d + u'/' + fi.fileName());
        }
    }
    return w;
}

} // namespace vimo::jpk
