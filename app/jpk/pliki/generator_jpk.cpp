/*
 * Generates one JPK file for a firm and a span of months, and supplies the texts that go with it.
 * generujJpk checks the request, picks the document builder by kind and version, then writes the
 * result under a stamped temporary name and also returns its text. For the VAT kinds it may first
 * sum the purchase tax with kwotaDoStruktury and ask the caller's hook for the percentage.
 * podsumowanieGeneratora works from the finished XML text alone, and the pozycjaKsiegi and
 * ksiegaZPozycji pair carries a book's id inside a list line.
 */
#include "generator_jpk.h"

#include "magazyn_jpk.h"

#include <bledy_bazy.h>
#include <zapis_pliku_qt.h>
#include <ewidencja_v7.h>
#include <jpk_ewp.h>
#include <jpk_pkpir.h>
#include <jpk_vat.h>
#include <tdm.h>

#include <vimo/db/db.h>

#include <QDir>

#include <cerrno>
#include <optional>
#include <QFile>

namespace vimo::jpk {

QString nazwaPlikuJpk(const QString &rodzaj)
{
    const QString r = rodzajJpk(rodzaj);
    return r == u"PKPIR" ? QStringLiteral("JPK_PKPiR") : r == u"EWP" ? QStringLiteral("JPK_EWP") : QStringLiteral("JPK_VAT");
}

QString nazwaJpk(const QString &rodzaj, int firma, const QString &id_ks, const QDate &d1, const QDate &d2,
                 const QString &stempel, int wersja)
{
    const QString r = rodzajJpk(rodzaj);
    // The book's id follows the firm's number for PKPIR and EWP only: firm 5 with book 3 gives
    // F5K3 or F5E3, while VAT gives plain F5.
    const QString czesc = QStringLiteral("F") + QString::number(firma)
                          + (r == u"PKPIR" ? QStringLiteral("K") + id_ks : r == u"EWP" ? QStringLiteral("E") + id_ks : QString());
    QString n = nazwaPlikuJpk(rodzaj) + u'_' + czesc + u'_' + d1.toString(QStringLiteral("yyyyMMdd")) + u'_'
                + d2.toString(QStringLiteral("yyyyMMdd"));
    // Without a stamp this is the final name, such as JPK_VAT_F5_20240101_20240131.XML. With one
    // it is the temporary name, and VAT versions 3, 21 and 22 add a suffix such as _v22; version 2
    // adds none.
    if (!stempel.isEmpty()) {
        n += u'_' + stempel;
        if (r == u"VAT" && (wersja == 3 || wersja == 21 || wersja == 22))
            n += QStringLiteral("_v") + QString::number(wersja);
    }
    return n + QStringLiteral(".XML");
}

Money kwotaDoStruktury(db::Connection &f, const QDate &d1, const QDate &d2)
{
    const db::Params p{db::Value(db::Date{d1.year(), d1.month(), d1.day()}),
                       db::Value(db::Date{d2.year(), d2.month(), d2.day()})};
    // Shared by both sums, so they cover the same rows apart from typ_rej. Both end dates are
    // included.
    const char *warunek = " FROM rej WHERE data_rej BETWEEN ? AND ? AND war_rej IN (0, 2) AND odl_vat = 2"
                          " AND skasowany = 'N'";
    const db::Value k = f.queryValue(std::string("SELECT SUM(vat_koszt)") + warunek + " AND typ_rej IN ('K', 'I')", p);
    Money m = k.isNull() ? Money() : k.toMoney();
    // A first sum within 90 raw units of zero, either way, is replaced by the sum of the T
    // entries, not added to it. COALESCE is needed per column, as a single NULL would drop the
    // whole row from the sum.
    if (m.abs() <= Money::fromRaw(90)) {
        const db::Value t = f.queryValue(
            std::string("SELECT SUM(COALESCE(vat_a, 0) + COALESCE(vat_b, 0) + COALESCE(vat_c, 0) + COALESCE(vat_d, 0)"
                        " + COALESCE(vat_e, 0) - COALESCE(vat_V0, 0))")
                + warunek + " AND typ_rej = 'T'",
            p);
        m = t.isNull() ? Money() : t.toMoney();
    }
    return m;
}

PodsumowanieJpk podsumowanieGeneratora(const QString &xml)
{
    PodsumowanieJpk p;
    // Finds the first opening and the first closing tag written exactly so, without prefix or
    // attributes. No value means the element is absent or the tags are out of order; an empty
    // element gives an empty string.
    auto miedzy = [&xml](const QString &znacznik) -> std::optional<QString> {
        const QString o = u'<' + znacznik + u'>';
        const int a = xml.indexOf(o);
        const int b = xml.indexOf(QStringLiteral("</") + znacznik + u'>');
        if (a < 0 || b < 0 || a > b)
            return std::nullopt;
        return xml.mid(a + o.size(), b - a - o.size()).trimmed();
    };
    const auto od = miedzy(QStringLiteral("DataOd")), doo = miedzy(QStringLiteral("DataDo"));
    if (od && doo) {
        const QDate d1 = QDate::fromString(od->left(10), QStringLiteral("yyyy-MM-dd"));
        const QDate d2 = QDate::fromString(doo->left(10), QStringLiteral("yyyy-MM-dd"));
        // One whole calendar month gets the short form: 2024-02-01 to 2024-02-29 gives "Za:
        // 2024-02". A span of 2024-01-01 to 2024-03-31 shows both dates.
        if (!d1.isValid() || !d2.isValid())
            p.za = QStringLiteral("Błędna data");
        else if (d1.year() == d2.year() && d1.month() == d2.month() && d1.day() == 1 && d2.day() == d2.daysInMonth())
            p.za = QStringLiteral("Za: ") + od->left(7);
        else
            p.za = QStringLiteral("Od: ") + od->left(10) + QStringLiteral("\nDo: ") + doo->left(10);
    }
    // These stay empty when an amount is absent or cannot be parsed. Unparsed text is shown as it
    // stands, and no difference is worked out.
    std::optional<Money> sp, za;
    if (const auto t = miedzy(QStringLiteral("PodatekNalezny"))) {
        sp = Money::parse(t->toStdString());
        p.sprzedaz = sp ? QStringLiteral("Sprzedaż: ") + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), *sp) : *t;
    }
    if (const auto t = miedzy(QStringLiteral("PodatekNaliczony"))) {
        za = Money::parse(t->toStdString());
        p.zakup = za ? QStringLiteral("Zakupy: ") + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), *za) : *t;
    }
    if (sp && za) {
        // The amount loses its sign here, so the colour tells the direction: 1230 against 1000
        // shows 230 in bordowy, the reverse shows 230 in zielony, and equal sums have no colour.
        p.vat = Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), (*sp - *za).abs());
        p.kolor = *sp > *za ? PodsumowanieJpk::Kolor::bordowy
                  : *za > *sp ? PodsumowanieJpk::Kolor::zielony
                              : PodsumowanieJpk::Kolor::brak;
    }
    return p;
}

QString pozycjaKsiegi(const raktywna_ksiega &k)
{
    // The name is padded or cut to exactly 100 characters, so the id always starts at position
    // 100, where ksiegaZPozycji reads it. Change both together.
    return k.nazwa.leftJustified(100, u' ', true) + QString::number(k.id_ks);
}

int ksiegaZPozycji(const QString &pozycja)
{
    bool ok = false;
    // Ten characters hold the largest int, 2147483647. A line too short or without a number there
    // gives -1.
    const int id = pozycja.mid(100, 10).trimmed().toInt(&ok);
    return ok ? id : -1;
}

Wynik<WygenerowanyJpk> generujJpk(db::Connection &f, const rdanefirmy &firma, const ZlecenieJpk &z,
                                  const QString &folderTemp, const HakiGeneratora &haki, const QDateTime &teraz)
{
    return naKrawedzi([&]() -> Wynik<WygenerowanyJpk> {
        if (!pliki::utworzFolder(folderTemp))
            return Blad{QStringLiteral("BŁĄD - brak foldera: ") + folderTemp};
        WygenerowanyJpk w;
        // A bad span of months is not an error: the result goes back with no text and no paths, so
        // callers must check for that.
        if (z.m1 < 1 || z.m2 < z.m1 || z.m2 > 12)
            return w;
        const QDate d1(z.rok, z.m1, 1);
        // The day before the first of the next month, which copes with leap years and December:
        // month 2 of 2024 gives 29 February.
        const QDate d2 = QDate(z.rok, z.m2, 1).addMonths(1).addDays(-1);
        const OkresJpk okres{d1, d2};
        const QString r = rodzajJpk(z.rodzaj);
        DokumentJpk d;
        if (r == u"PKPIR" || r == u"EWP") {
            const int ks = Tdm::stringint(z.id_ks).toInt();
            if (ks < 0)
                return w;
            // PKPIR is fixed at version 2; EWP takes the version asked for, or the one in force
            // for the year when none is given.
            w.wersja = r == u"PKPIR" ? 2 : (z.wersja > 0 ? z.wersja : verdeklObowiazujaca(r, z.rok));
            d = r == u"PKPIR" ? jpkPkpir(f, okres, firma, ks, haki.postep) : jpkEwp(f, okres, firma, ks, w.wersja, haki.postep);
            if (d.liczbaWierszy == 0) {
                w.brakZapisow = true;
                return w;
            }
        } else {
            int proc = z.struktura;
            // A negative percentage means it was not given. It becomes 100 unless the sum exceeds
            // 90 raw units and a hook is set; then the hook decides.
            if (proc < 0) {
                const Money m = kwotaDoStruktury(f, d1, d2);
                proc = 100;
                if (m.abs() > Money::fromRaw(90) && haki.struktura) {
                    proc = haki.struktura(m);
                    if (proc < 0) {
                        // A negative answer from the hook stops the work: version -1 marks it, and
                        // no file is written.
                        w.wersja = -1;
                        return w;
                    }
                }
            }
            w.wersja = z.wersja;
            if (z.wersja == 2 || z.wersja == 3) {
                OpcjeJpkVat o;
                o.proc_stru = proc;
                o.deklaracja = z.deklaracja;
                o.rokPracy = z.rok;
                d = z.wersja == 2 ? jpkVat2(f, okres, firma, o, haki.postep) : jpkVat3(f, okres, firma, o, haki.postep);
            } else if (z.wersja == 21 || z.wersja == 22) {
                OpcjeEwidencjiV7 o;
                o.wersja = z.wersja == 22 ? 2 : 1;
                o.proc_stru = proc;
                o.tez_netto = z.tez_netto;
                o.deklaracja = z.deklaracja;
                o.podatnik_kwartalny = z.kwartalny;
                o.nip = firma.dane_listy.nip;
                o.rokPracy = z.rok;
                d = ewidencjaV7(f, okres, o, haki.postep);
            } else {
                return w;
            }
        }
        const std::string tekst = d.tekst();
        w.xml = QString::fromStdString(tekst);
        w.ostrzezenia = d.ostrzezenia;
        const QString stempel = QString::number(teraz.toSecsSinceEpoch());
        // Only the stamped temporary file is written here; plikxml is just the final name for
        // later use.
        w.plikxml = folderTemp + u'/' + nazwaJpk(r, firma.id, z.id_ks, d1, d2);
        w.plikxmltemp = folderTemp + u'/' + nazwaJpk(r, firma.id, z.id_ks, d1, d2, stempel, w.wersja);
        QFile plik(w.plikxmltemp);
        errno = 0;
        // fromRawData does not copy the bytes, so tekst must outlive this call.
        if (!pliki::zapiszPlik(plik.fileName(), QByteArray::fromRawData(tekst.data(), qsizetype(tekst.size()))).isEmpty()) {
            // Saved at once, since building the message below could change errno.
            const int kod = errno;
            return Blad{bladZapisuPliku(w.plikxmltemp, kod, QStringLiteral("Błąd zapisu pliku ") + w.plikxmltemp)};
        }
        return w;
    });
}

} // namespace vimo::jpk
