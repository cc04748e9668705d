#include "odpowiedz_edek.h"

#include <inivalues.h>
#include <odpowiedz_posto.h>
#include <vimo/db/db.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vimo::edecl {

namespace {

int jakoLiczba(const QString &t)
{
    bool ok = false;
    const int v = t.trimmed().toInt(&ok);
    return ok ? v : 0;
}

int blad(int stary)
{
    return stary > 6 ? 10 : 6;
}

} // namespace

OdpowiedzPosto czytajOdpowiedzPosto(const QString &folder)
{
    // posto answers an e-declaration as it answers a JPK file: one reading
    const OdpowiedzJpk j = czytajOdpowiedz(folder);
    OdpowiedzPosto o;
    o.jestPlik = j.plik;
    if (!o.jestPlik)
        return o;
    o.test = j.test;
    o.kod = j.kod;
    o.opis = j.opis;
    o.szczegoly = j.szczegoly;
    o.upo = j.upo;
    o.nieprzyjety = j.nieprzyjety;
    o.bezOdpowiedzi = j.bezOdpowiedzi;
    o.wyslanaBezOdpowiedziUpo = j.wyslanaBezOdpowiedziUpo();
    o.wyslanieBezOdpowiedzi = j.wyslanieBezOdpowiedzi && j.postep < 3;
    o.wyslano = j.wyslano;
    o.uwagaUpo = j.uwagaUpo;
    // An answer that cannot be taken decides nothing: its reason stands
    // beside the row as posto's own reason does, without a code that would
    // read as the gateway's word on it.
    if (!j.blad.isEmpty()) {
        o.blad = j.blad;
        o.kod.clear();
        o.opis.clear();
        o.bezOdpowiedzi = j.blad;
    }
    return o;
}

int kodOdpowiedzi(const QString &kod)
{
    QString t;
    for (const QChar c : kod.trimmed()) {
        if ((c == u'-' || c == u'+') && t.isEmpty())
            t += c;
        else if (c.isDigit())
            t += c;
    }
    bool ok = false;
    const int v = t.toInt(&ok);
    return ok ? v : 0;
}

std::optional<Decyzja> decyzjaPosto(const OdpowiedzPosto &o, int stary)
{
    if (!o.jestPlik || o.test || !o.blad.isEmpty())
        return std::nullopt;
    // once the gateway gave its reference the filing is sent: a question
    // that failed asks again, it never sends again (no code of the
    // gateway's may have come yet)
    if (o.wyslanaBezOdpowiedziUpo)
        return Decyzja{14};
    if (o.kod.isEmpty() && o.opis.isEmpty())
        return std::nullopt;
    const int kod = kodOdpowiedzi(o.kod);
    if (kod == 200) {
        // what the receipt proves is decided as for a JPK file: confirmed
        // only with the receipt posto took, the ministry's refusal 13
        OdpowiedzJpk j;
        j.numer = kod;
        j.upo = o.upo;
        j.nieprzyjety = o.nieprzyjety;
        const int s = statusOdpowiedzi(j, stary);
        // awaiting the receipt: only the reference number proves the send
        if (s == 14 && o.szczegoly.trimmed().isEmpty())
            return std::nullopt;
        return Decyzja{s};
    }
    // Sent, its receipt not yet there: the reference number proves the send.
    if (kod < 200) {
        if (kod >= 100 && !o.szczegoly.trimmed().isEmpty())
            return Decyzja{14};
        return std::nullopt;
    }
    if (kod <= 299)
        return Decyzja{8};
    if (kod == 300)
        return Decyzja{blad(stary)};
    // (only a reference number proves the send that waits: a code of this
    // range without one reached no filing of the gateway)
    if (kod <= 399)
        return Decyzja{o.szczegoly.trimmed().isEmpty() ? blad(stary) : 14};
    return Decyzja{blad(stary)};
}

QStringList liniePosto(const OdpowiedzPosto &o, int kodLiczba)
{
    QStringList l;
    l << QStringLiteral("Status: ") + (o.test ? QStringLiteral("[TEST] ") : QString())
             + (o.kod.isEmpty() ? QStringLiteral("?") : o.kod);
    l << QStringLiteral("Opis: ") + (o.opis.isEmpty() ? QStringLiteral("?") : o.opis);
    if (kodLiczba == 200)
        l << QStringLiteral("Identyfikator: ")
                 + (o.szczegoly.trimmed().isEmpty() ? QStringLiteral("?") : o.szczegoly.trimmed());
    else if (o.wyslanaBezOdpowiedziUpo)
        l << QStringLiteral("Identyfikator: ") + o.szczegoly.trimmed();
    // posto's reason (a receipt question that failed) stands in the closing
    // pane as beside the row
    if (!o.bezOdpowiedzi.isEmpty())
        l << QStringLiteral("Ostatnie zapytanie bez odpowiedzi: ") + o.bezOdpowiedzi;
    return l;
}

std::optional<OdpowiedzEdek> czytajOdpowiedzEdek(const QString &folder, bool test)
{
    // read as every settings file is: a fifo or a folder at its name is
    // refused at once (and told), never waited on
    const IniBytes f = readIniBytes(QFile::encodeName(QDir(folder).filePath(QStringLiteral("dokument.ini"))).toStdString());
    if (f.status != IniBytes::Status::Read)
        return std::nullopt;
    const QString naglowek = test ? QStringLiteral("[eDeklaracjeTest]") : QStringLiteral("[eDeklaracje]");
    OdpowiedzEdek o;
    bool w = false;
    const QStringList linie = QString::fromLatin1(f.bytes.data(), qsizetype(f.bytes.size())).split(QLatin1Char('\n'));
    for (QString l : linie) {
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.left(5) == QLatin1String("[eDek")) {
            w = l == naglowek;
            continue;
        }
        if (!w)
            continue;
        auto znaki = [&l](int od, int ile) { return l.mid(od - 1, ile); };
        if (l.startsWith(QLatin1String("OdpowiedzWyslanyStatusKod=")))
            o.kodWysylki = jakoLiczba(znaki(27, 3));
        else if (l.startsWith(QLatin1String("OdpowiedzWyslanyStatusOpis=")))
            o.opisWysylki = znaki(28, 200);
        else if (l.startsWith(QLatin1String("OdpowiedzUPOStatusKod=")))
            o.kodUpo = jakoLiczba(znaki(23, 3));
        else if (l.startsWith(QLatin1String("OdpowiedzUPOStatusOpis="))) {
            o.opisUpo = znaki(24, 2000).trimmed();
            if (!znaki(2001, 20).trimmed().isEmpty())
                o.opisUpo += QStringLiteral("...");
        } else if (l.startsWith(QLatin1String("OdpowiedzWyslanyRefID=")))
            o.ref = znaki(23, 60).trimmed();
    }
    return o;
}

std::optional<Decyzja> decyzjaEdek(const OdpowiedzEdek &o, int stary)
{
    const int u = o.kodUpo, w = o.kodWysylki;
    if (u < 200)
        return std::nullopt;
    if (u == 200)
        return Decyzja{16};
    if (u <= 299)
        return Decyzja{w == 200 ? 11 : w >= 400 ? blad(stary) : 8};
    if (u <= 399)
        return Decyzja{14};
    return Decyzja{blad(stary)};
}

QStringList linieOpisu(const QString &opis)
{
    QStringList l;
    QString reszta = opis;
    while (!reszta.isEmpty() && l.size() < 40) {
        l << reszta.left(80);
        reszta = reszta.mid(80).trimmed();
    }
    return l;
}

Wynik<> zapiszStatus(db::Connection &f, Rodzaj r, int id, int nowy, int stary, const QString &kodUs,
                     const QString &ref, const std::optional<QString> &edekZal, const UpoWiersza *wysylka,
                     const UwagaWiersza *uwaga, const QDateTime &wyslano)
{
    return naKrawedzi([&] {
        std::string sql = std::string("UPDATE ") + tabelaRodzaju(r) + " SET status=:x_s, edek_ref=:x_ref";
        db::Params p{{"x_s", nowy}, {"x_ref", ref.trimmed().left(40).toStdString()}, {"x_id", id}};
        // The answer to a document this run sent (a refused one sent anew is
        // a transmission of its own): the time it went and the office it
        // went to. A question for a filing that waits keeps both.
        // (the time posto sent it, not when it ended)
        if (stary <= 13) {
            sql += wyslano.isValid() ? ", kiedy_edek=:x_kiedy, edek_idus=:x_us" : ", kiedy_edek=CURRENT_TIMESTAMP, edek_idus=:x_us";
            if (wyslano.isValid())
                p.add("x_kiedy", czasDoBazy(wyslano));
            p.add("x_us", kodUs.toStdString());
        }
        if (edekZal && r == Rodzaj::vat7) {
            sql += ", edek_zal=:x_zal";
            p.add("x_zal", edekZal->toStdString());
        }
        db::Transaction t(f);
        t.execute(sql + " WHERE id=:x_id", p);
        if (wysylka)
            zapiszUpo(t, QString::fromLatin1(tabelaRodzaju(r)), id, *wysylka);
        // every end of an attempt the gateway did not accept stays in the
        // row's history, whatever its code
        if (uwaga && nowy <= 13 && !uwaga->tekst().isEmpty())
            zapiszOdmowe(t, QString::fromLatin1(tabelaRodzaju(r)), id, ref, *uwaga);
        if (uwaga && stary <= 13)
            usunUwage(t, QString::fromLatin1(tabelaRodzaju(r)), id);
        if (uwaga)
            zapiszUwage(t, QString::fromLatin1(tabelaRodzaju(r)), id, *uwaga);
        t.commit();
    });
}

Wynik<> zapiszUwageWiersza(db::Connection &f, Rodzaj r, int id, const UwagaWiersza &uwaga)
{
    return naKrawedzi([&] {
        db::Transaction t(f);
        zapiszUwage(t, QString::fromLatin1(tabelaRodzaju(r)), id, uwaga);
        t.commit();
    });
}

QString folderBledu(const QString &folder, const QDateTime &kiedy)
{
    return folder + QStringLiteral("_Err_") + kiedy.date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("_")
           + kiedy.time().toString(QStringLiteral("HHmmss"));
}

Wynik<QString> odlozFolder(const QString &folder, const QDateTime &kiedy)
{
    const QString cel = folderBledu(folder, kiedy);
    if (std::rename(QFile::encodeName(folder).constData(), QFile::encodeName(cel).constData()) != 0)
        return Blad{QStringLiteral("Nr błędu:") + QString::number(errno)};
    return cel;
}

} // namespace vimo::edecl
