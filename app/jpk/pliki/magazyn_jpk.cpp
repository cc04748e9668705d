/*
 * Keeps the versions of JPK files as rows of table jpk and works out the texts shown around them.
 * A file is found by year, month and typ; otworzPlik sees to it that it has an empty row, whose id
 * goes to zapiszWersje to be filled. That save moves the row from status 0 to 4, adds the next
 * empty row if none is left and, for a correction, locks the earlier ones. Writes go through a
 * transaction and last only once it is committed, while the overviews and summaries just read.
 */
#include "magazyn_jpk.h"

#include <QDateTime>

#include <tdm.h>
#include <upo_wiersza.h>

#include <vimo/db/db.h>

#include <QRegularExpression>

namespace vimo::jpk {

namespace {

std::string u8s(const QString &s) { return s.toUtf8().toStdString(); }

QString tekstZ(const db::Value &v) { return v.isNull() ? QString() : QString::fromUtf8(v.toString()).trimmed(); }

QString czasZ(const db::Value &v)
{
    if (v.isNull())
        return QString();
    // Nineteen characters are exactly "yyyy-MM-dd HH:mm:ss"; a fraction of a second after them
    // would make the parsing by that format fail.
    return QString::fromStdString(v.toString()).left(19);
}

// One empty row of the file with `cel`, in the caller's transaction.
void nowaWersja(db::Transaction &t, const PlikJpk &p, int cel, const AutorJpk &a)
{
    // The id is drawn first because the row is inserted with it. The schema version set here is
    // the one in force for the year, and a later save replaces it with its own.
    const int64_t id = t.nextId("JPK_ID_GEN");
    t.execute("INSERT INTO jpk (id, rok, verdekl, verkp, mc_kw, status, cel, kto, kiedy, kiedy_edek, rodz_pod,"
              " typ_m_k, typ) VALUES (?, ?, ?, ?, ?, 0, ?, ?, NULL, NULL, ?, 1, ?)",
              {db::Value(id), db::Value(p.rok), db::Value(verdeklObowiazujaca(p.rodzaj, p.rok)), db::Value(a.verkp),
               db::Value(p.mc), db::Value(cel), db::Value(u8s(a.kto.left(5))), db::Value(a.rodz_pod),
               db::Value(u8s(p.typ()))});
}

// czytajWersje reads these columns by position, so a change in their order must be made there too.
// The order by cel is what lets otworzPlik take the last row as the newest version.
const std::string kZapytanieWersji =
    "SELECT id, cel, status, verdekl, verkp, opis, kto, kiedy, kiedy_edek, edek_idus, edek_ref, " + kolumnyUwagi("jpk")
    + " FROM jpk WHERE rok = ? AND typ_m_k = 1 AND mc_kw = ? AND typ = ? ORDER BY cel";

std::vector<WersjaJpk> czytajWersje(db::QueryResult r)
{
    std::vector<WersjaJpk> w;
    w.reserve(r.size());
    for (const auto &row : r.rows) {
        WersjaJpk v;
        v.id = row[0].toInt();
        v.cel = row[1].isNull() ? 0 : row[1].toInt();
        v.status = row[2].isNull() ? 0 : row[2].toInt();
        v.verdekl = row[3].isNull() ? 0 : row[3].toInt();
        v.verkp = row[4].isNull() ? 0 : row[4].toInt();
        v.opis = tekstZ(row[5]);
        v.kto = tekstZ(row[6]);
        // A missing stamp stays a null value instead of being converted, so the list can tell it
        // from a real time.
        v.kiedy = row[7].isNull() ? db::Value() : db::Value(row[7].toTimestamp());
        v.kiedy_edek = row[8].isNull() ? db::Value() : db::Value(row[8].toTimestamp());
        v.edek_idus = tekstZ(row[9]);
        v.edek_ref = tekstZ(row[10]);
        // The eleven named columns take positions 0 to 10, so the note's columns start at 11. A
        // column added before them moves this offset.
        v.uwaga = uwagaListy([&](int i) { return row[size_t(11 + i)]; }, v.status);
        w.push_back(std::move(v));
    }
    return w;
}

// The order year, month, typ must match the question marks of the queries that use it;
// zapiszWersje appends cel as a fourth value.
db::Params kluczPliku(const PlikJpk &p)
{
    return {db::Value(p.rok), db::Value(p.mc), db::Value(u8s(p.typ()))};
}

} // namespace

QString PlikJpk::typ() const
{
    // The book id counts only for the book kinds: "PKPIR" with " 3 " gives "PKPIR3", while VAT
    // drops whatever id was set. This text is part of the key, so a changed form would no longer
    // find the stored rows.
    return rodzajJpk(rodzaj) == u"VAT" ? QStringLiteral("VAT") : rodzajJpk(rodzaj) + id_ks.trimmed();
}

QString rodzajJpk(const QString &tekst)
{
    if (tekst.contains(QStringLiteral("PKPIR"), Qt::CaseInsensitive))
        return QStringLiteral("PKPIR");
    if (tekst.contains(QStringLiteral("EWP"), Qt::CaseInsensitive))
        return QStringLiteral("EWP");
    return QStringLiteral("VAT");
}

int verdeklObowiazujaca(const QString &rodzaj, int rok)
{
    // The kind is normalised first, so a longer text such as "JPK_EWP" works as well. For EWP,
    // 2020 gives 1, 2021 gives 2 and 2022 gives 3.
    const QString r = rodzajJpk(rodzaj);
    if (r == u"PKPIR")
        return 2;
    if (r == u"EWP")
        return rok <= 2020 ? 1 : rok == 2021 ? 2 : 3;
    return rok >= 2018 ? 3 : 2;
}

QString celTekst(int cel)
{
    return cel == 0 ? QStringLiteral("Złożenie") : QStringLiteral("Korekta ") + QString::number(cel);
}

QString statusTekst(int status)
{
    switch (status) {
    // The status itself is the index into the shared names, so only the listed values reach the
    // array and a negative or unknown one falls to the default.
    case 0: case 4: case 6: case 8: case 10: case 11: case 13: case 14: case 16:
        return nazwy_statusow[size_t(status)];
    default:
        return QStringLiteral("???     ");
    }
}

QString WersjaJpk::celText() const { return celTekst(cel); }
QString WersjaJpk::statusText() const { return statusTekst(status); }
QString WersjaJpk::statusListy() const { return statusZUwaga(statusText(), uwaga); }

AutorJpk autorJpk()
{
    AutorJpk a;
    a.kto = login_operatora;
    // The two parts of the version are joined before being turned into a number; a text that
    // yields none is stored as 0.
    a.verkp = int(Tdm::wylicz_ver(wersja_programu.wersja.trimmed() + wersja_programu.podwersja.trimmed())
                      .value_or(0));
    // Without a running instance there is no firm to ask, and its kind and tax office stay 0.
    if (Tdm::hasInstance()) {
        a.rodz_pod = Tdm::instance().firma.rodzaj;
        a.id_us = Tdm::instance().firma.id_us;
    }
    return a;
}

std::vector<WersjaJpk> wersjeJpk(db::Connection &f, const PlikJpk &p)
{
    return czytajWersje(f.query(kZapytanieWersji, kluczPliku(p)));
}

// Reading and adding share one transaction. With saved versions of cel 0 and 1 and no row of
// status 0, a row of cel 2 is added; a file that already has an empty row is returned as it is.
Wynik<std::vector<WersjaJpk>> otworzPlik(db::Connection &f, const PlikJpk &p, const AutorJpk &a)
{
    return naKrawedzi([&] {
        db::Transaction t(f);
        std::vector<WersjaJpk> w = czytajWersje(t.query(kZapytanieWersji, kluczPliku(p)));
        bool pusty = false;
        for (const WersjaJpk &v : w)
            pusty = pusty || v.status == 0;
        if (!pusty) {
            nowaWersja(t, p, w.empty() ? 0 : w.back().cel + 1, a);
            // Read again so that the returned list holds the new row with its id, which a save
            // needs.
            w = czytajWersje(t.query(kZapytanieWersji, kluczPliku(p)));
        }
        t.commit();
        return w;
    });
}

QString gdziePlikiV7(db::Connection &f, const PlikJpk &p)
{
    // The kind is compared as it stands, not through rodzajJpk, so the caller passes exactly
    // "VAT". September 2020 gives an empty text, October 2020 goes on to the query.
    if (p.rodzaj != QStringLiteral("VAT") || p.rok < 2020 || (p.rok == 2020 && p.mc < 10))
        return QString();
    const db::QueryResult r = f.query("SELECT COUNT(*) AS ile, MAX(kiedy) AS kiedy FROM vat7 WHERE rok=:x_rok AND mc_kw=:x_mc"
                                      " AND typ STARTING WITH 'V7' AND status>0",
                                      db::Params{{"x_rok", p.rok}, {"x_mc", p.mc}});
    const int ile = r.empty() ? 0 : r.at(0, "ile").toInt();
    QString t = QStringLiteral("Pliki JPK_V7M / JPK_V7K tego miesiąca są zapisywane razem z deklaracją: "
                               "Podatki / VAT-7 / Deklaracja (wysyłka: e-Wyslo [F6]). ");
    // With no saved version the newest stamp is null, so the answer ends before that stamp is
    // formatted.
    if (ile == 0)
        return t + QStringLiteral("Nie zapisano jeszcze żadnej wersji.");
    return t + QStringLiteral("Zapisane wersje: ") + QString::number(ile) + QStringLiteral(", ostatnia: ")
           + czasProgramu(QDateTime::fromString(czasZ(r.at(0, "kiedy")), QStringLiteral("yyyy-MM-dd HH:mm:ss")))
           + u'.';
}

QString pierwszaOpcjaZapisu(int cel, int status)
{
    // The status is tested before cel, so a correction saved once already, say cel 2 with status
    // 4, gets the overwrite text and not the warning about locking.
    if (status > 0)
        return QStringLiteral("Nadpisz. (Uwaga: Plik był już poprzednio zapisany)");
    if (cel > 0)
        return QStringLiteral("Zapisz. (Uwaga: zapisanie spowoduje zablokowanie poprzednich wersji pliku)");
    return QStringLiteral("Zapisz");
}

bool zapisBezPytania(int cel, int status) { return cel == 0 && status == 0; }

// The row is found by z.id, but its neighbours by the key of p, so p must be the file that row
// belongs to. The status read at the start, before the update, decides whether the chain of
// versions grows.
Wynik<> zapiszWersje(db::Connection &f, const PlikJpk &p, const ZapisJpk &z, const AutorJpk &a)
{
    return naKrawedzi([&]() -> Wynik<> {
        db::Transaction t(f);
        const db::QueryResult r = t.query("SELECT cel, status FROM jpk WHERE id = ?", {db::Value(z.id)});
        if (r.empty())
            return Blad{QStringLiteral("Nie znaleziono wersji pliku (Id=%1)").arg(z.id)};
        const int cel = r.rows[0][0].isNull() ? 0 : r.rows[0][0].toInt();
        const int status = r.rows[0][1].isNull() ? 0 : r.rows[0][1].toInt();
        // Asked inside the transaction, from the row itself and not from the list on screen, which
        // may be older. Returning here leaves before anything is written.
        if (status >= 8)
            return Blad{QStringLiteral("Wersja pliku jest zablokowana")};
        std::string sql = "UPDATE jpk SET edek_idus = ?, rodz_pod = ?, verdekl = ?, status = 4, kto = ?,"
                          " kiedy = CURRENT_TIMESTAMP, verkp = ?, tekst = ?";
        // The values follow the question marks of the statement above. The optional description
        // and then the id are appended in the same order as their pieces of SQL.
        db::Params prm{db::Value(std::to_string(a.id_us)), db::Value(a.rodz_pod), db::Value(z.verdekl),
                       db::Value(u8s(a.kto.left(5))), db::Value(a.verkp), db::Value(u8s(z.tekst))};
        // A blank description leaves the stored one in place; to clear it there is zapiszOpisJpk.
        if (!z.opis.trimmed().isEmpty()) {
            sql += ", opis = ?";
            prm.add(db::Value(u8s(z.opis.trimmed().left(60))));
        }
        sql += " WHERE id = ?";
        prm.add(db::Value(z.id));
        t.execute(sql, prm);
        // the answer's note belongs to the file that was sent, not to this one
        usunUwage(t, QStringLiteral("jpk"), z.id);
        // This is the status from before the update. Saving over a row of status 4 or 6 therefore
        // adds no row and locks nothing.
        if (status == 0) {
            const db::Value wiecej = t.queryValue(
                "SELECT COUNT(*) FROM jpk WHERE rok = ? AND typ_m_k = 1 AND mc_kw = ? AND typ = ? AND status = 0",
                kluczPliku(p));
            // The row just saved has status 4 by now and is not counted, so zero means the file
            // has no empty row left. Any other empty row found is kept as the next one, and no
            // second is made.
            if (wiecej.toInt() == 0) {
                const db::Value ostatni = t.queryValue(
                    "SELECT MAX(cel) FROM jpk WHERE rok = ? AND typ_m_k = 1 AND mc_kw = ? AND typ = ?", kluczPliku(p));
                // Saving the first filing, cel 0, adds cel 1; saving that one later adds cel 2 and
                // locks cel 0.
                nowaWersja(t, p, (ostatni.isNull() ? cel : ostatni.toInt()) + 1, a);
            }
            if (cel > 0) {
                db::Params k = kluczPliku(p);
                k.add(db::Value(cel));
                // The strict cel < ? spares both the row just saved and the new empty one after
                // it. The limit on the status keeps 10 and above from being set back to 8.
                t.execute("UPDATE jpk SET status = 8 WHERE rok = ? AND typ_m_k = 1 AND mc_kw = ? AND typ = ?"
                          " AND cel < ? AND status < 8",
                          k);
            }
        }
        t.commit();
        return Wynik<>();
    });
}

// Unlike a full save, a blank text here clears the description. The status is not asked, so a
// locked version can be described too.
Wynik<> zapiszOpisJpk(db::Connection &f, int id, const QString &opis)
{
    return naKrawedzi([&] {
        db::Transaction t(f);
        t.execute("UPDATE jpk SET opis = ? WHERE id = ?", {db::Value(u8s(opis.trimmed().left(60))), db::Value(id)});
        t.commit();
    });
}

Wynik<QString> tekstWersji(db::Connection &f, const QString &tabela, int id)
{
    return naKrawedzi([&]() -> Wynik<QString> {
        const QString t = tabela.trimmed().toLower();
        // A table name cannot be bound as a parameter and is joined into the SQL, so nothing but
        // these two names may pass. Case and outer blanks are evened out first.
        if (t != u"jpk" && t != u"vat7")
            return Blad{QStringLiteral("Nieznana tabela ") + tabela};
        const db::Value v = f.queryValue("SELECT tekst FROM " + t.toStdString() + " WHERE id = ?", {db::Value(id)});
        return v.isNull() ? QString() : QString::fromUtf8(v.toString());
    });
}

// Builds the twelve months first and then fills in their states from one query, so a month without
// rows still has its place in the list.
std::vector<MiesiacPrzegladu> przegladMiesiecy(db::Connection &f, const PlikJpk &p)
{
    std::vector<MiesiacPrzegladu> w;
    // the window ends with the month after the current one
    QDate d = QDate(p.rok, p.mc, 1).addMonths(-10);
    // For March 2019 the list runs from May 2018 to April 2019, and the eleventh item is the
    // current month.
    for (int i = 0; i < 12; ++i, d = d.addMonths(1))
        w.push_back({d.year(), d.month(), d.year() == p.rok && d.month() == p.mc, QString()});
    // The range is by whole years, so the answer may hold months outside the window; the matching
    // below passes over them. Empty rows are left out by the status, so a month merely opened
    // counts as having no version.
    const db::QueryResult r = f.query(
        "SELECT rok, mc_kw, MAX(cel) FROM jpk WHERE typ_m_k = 1 AND typ = ? AND status > 0 AND rok BETWEEN ? AND ?"
        " GROUP BY rok, mc_kw",
        {db::Value(u8s(p.typ())), db::Value(w.front().rok), db::Value(w.back().rok)});
    for (MiesiacPrzegladu &m : w) {
        if (m.biezacy) {
            m.stan = QStringLiteral("Tabela powyżej");
            continue;
        }
        // Stands unless a saved version is found; a highest cel of 2 turns it into "Korekta 2".
        m.stan = QStringLiteral("Pusta");
        for (const auto &row : r.rows)
            if (row[0].toInt() == m.rok && row[1].toInt() == m.mc)
                m.stan = celTekst(row[2].toInt());
    }
    return w;
}

// Takes the newest row by its stamp from the source table of the kind. Removed rows stay in these
// tables with a mark, so a removal can be the newest change as well. An empty period gives a
// warning text in place of the change.
OstatniaZmiana ostatniaZmiana(db::Connection &f, const PlikJpk &p)
{
    const QDate d1(p.rok, p.mc, 1);
    // The last day comes from stepping a month on and a day back, which suits months of any
    // length: February 2019 ends on the 28th.
    const QDate d2 = d1.addMonths(1).addDays(-1);
    const db::Value od(db::Date{d1.year(), d1.month(), d1.day()}), doo(db::Date{d2.year(), d2.month(), d2.day()});
    const QString rodzaj = rodzajJpk(p.rodzaj);
    OstatniaZmiana z;
    // A null stamp becomes an invalid time, which is then shown as an empty text and does not
    // count as late.
    auto czasBazy = [](const db::Value &v) {
        return v.isNull() ? QDateTime()
                          : QDateTime::fromString(QString::fromStdString(v.toString()).left(19),
                                                  QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    auto czas = [&czasBazy](const db::Value &v) { return czasProgramu(czasBazy(v)); };
    auto usuniety = [](const db::Value &v) { return QString::fromStdString(v.toString()).trimmed() == u"T"; };
    if (rodzaj == u"PKPIR") {
        const db::QueryResult r = f.query("SELECT FIRST 1 kto, kiedy, skasowany FROM kpr WHERE nr_kpr = ? AND data_kpr"
                                          " BETWEEN ? AND ? ORDER BY kiedy DESC",
                                          {db::Value(p.id_ks.toInt()), od, doo});
        if (r.empty())
            return {QStringLiteral("UWAGA: brak zapisów w księgach podatkowych."), false};
        const auto &w = r.rows[0];
        z.tekst = QStringLiteral("Ostatni zapis: ") + tekstZ(w[0]) + QStringLiteral(", ") + czas(w[1]) + QStringLiteral(" (")
                  + (usuniety(w[2]) ? QStringLiteral("Usunięcie") : QStringLiteral("Modyfikacja")) + u')';
        return z;
    }
    if (rodzaj == u"EWP") {
        const db::QueryResult r = f.query("SELECT FIRST 1 id, lp_rycz, kto, kiedy, skasowany FROM rycz WHERE nr_rycz = ?"
                                          " AND data_rycz BETWEEN ? AND ? ORDER BY kiedy DESC",
                                          {db::Value(p.id_ks.toInt()), od, doo});
        if (r.empty())
            return {QStringLiteral("UWAGA: brak wpisów."), false};
        const auto &w = r.rows[0];
        // A removed entry is named by its row id, a live one by its number in the register.
        z.tekst = (usuniety(w[4]) ? QStringLiteral("Usunięcie zapisu (Id=") + QString::number(w[0].toInt()) + u')'
                                  : QStringLiteral("Nowy wpis/Modyfikacja Lp.=") + QString::number(w[1].toInt()))
                  // what was done and who did it when: two lines, as the
                  // lump-sum register's own message shows them
                  + u'\n' + QStringLiteral("Wykonana przez ") + tekstZ(w[2]) + QStringLiteral(", w dniu ") + czas(w[3]);
        return z;
    }
    // A VAT row carries two dates, and either one within the month is enough to count it, so each
    // bound is passed twice.
    const db::QueryResult r = f.query(
        "SELECT FIRST 1 kto, kiedy, skasowany, typ_rej FROM rej WHERE ((data_rej BETWEEN ? AND ?) OR"
        " (data_rej_2 BETWEEN ? AND ?)) AND war_rej < 3 ORDER BY kiedy DESC",
        {od, doo, od, doo});
    if (r.empty())
        return {QStringLiteral("UWAGA: brak zapisów w rejestrach."), false};
    const auto &w = r.rows[0];
    const QString typ = QString::fromStdString(w[3].toString()).left(1);
    const QString nazwa = typ == u"S" ? QStringLiteral("sprzedaży") : typ == u"Z" ? QStringLiteral("zakupu")
                          : typ == u"K" ? QStringLiteral("kosztów") : typ == u"I" ? QStringLiteral("inwestycji krajowych")
                          : typ == u"T" ? QStringLiteral("transakcji pozostałych")
                          : typ == u"P" ? QStringLiteral("zapisów pomocniczych") : QStringLiteral("???");
    z.tekst = QStringLiteral("Ostatni zapis: ") + tekstZ(w[0]) + QStringLiteral(", ") + czas(w[1]) + QStringLiteral(" (")
              + (usuniety(w[2]) ? QStringLiteral("Usunięcie") : QStringLiteral("Modyfikacja")) + QStringLiteral(", Rejestr ")
              + nazwa + u')';
    // Set for VAT alone, since the two book kinds have returned by now.
    z.poTerminie = zmianaPoTerminie(d2, czasBazy(w[1]));
    return z;
}

QString czasProgramu(const QDateTime &t)
{
    // the program's own format whatever the workstation's locale says
    return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QString();
}

QString naglowekOkresu(db::Connection &f, const PlikJpk &p)
{
    static const char *const miesiace[] = {"Styczeń", "Luty", "Marzec", "Kwiecień", "Maj", "Czerwiec", "Lipiec",
                                           "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    const QString rodzaj = rodzajJpk(p.rodzaj);
    QString ksiega;
    // VAT has no book, so nothing is asked. For the others a missing or blank name just drops the
    // part after the dash.
    if (rodzaj != u"VAT") {
        try {
            const db::QueryResult r = f.query("SELECT nazwa FROM ksiegi WHERE id = ?", {db::Value(p.id_ks.toInt())});
            if (!r.empty())
                ksiega = QString::fromStdString(r.rows[0][0].toString()).trimmed();
        } catch (const std::exception &) {
            // a firm database without its books: the kind alone
        }
    }
    // The month is held within 1 to 12 before it becomes an index, so a value out of range shows
    // the nearest month instead of reading past the table.
    return QStringLiteral("JPK_") + rodzaj + (ksiega.isEmpty() ? QString() : QStringLiteral(" - ") + ksiega)
           + QStringLiteral(" za ") + QString::fromUtf8(miesiace[qBound(1, p.mc, 12) - 1]) + u' ' + QString::number(p.rok)
           + QStringLiteral("r.");
}

bool zmianaPoTerminie(const QDate &koniecMiesiaca, const QDateTime &kiedy)
{
    // For March 2019 the limit is 28 April: a change on that day is still in time, one on the 29th
    // is late. The time of day plays no part.
    return kiedy.isValid() && kiedy.date() > koniecMiesiaca.addDays(28);
}

// Searches the text for the two tax totals without parsing the XML, so a tag is found only when
// written without prefix or attributes. Each total adds its own piece to the result.
QString podsumowanieJpk(const QString &rodzaj, const QString &xml)
{
    if (rodzajJpk(rodzaj) != u"VAT")
        return QString();
    QString wynik;
    std::optional<Money> a, b;
    auto kwota = [&](const QString &znacznik, const QString &etykieta, std::optional<Money> &m) {
        const QString otw = u'<' + znacznik + u'>';
        const int p = xml.indexOf(otw);
        const int k = xml.indexOf(QStringLiteral("</") + znacznik + u'>');
        // A missing or misplaced pair adds nothing and leaves the amount unset, which also
        // suppresses the difference at the end.
        if (p < 0 || k < 0 || p > k)
            return;
        const QString t = xml.mid(p + otw.size(), k - p - otw.size()).trimmed();
        m = Money::parse(t.toStdString());
        if (!m) {
            // An amount that cannot be read is shown in brackets as it stands in the file, so the
            // fault can be seen in the summary.
            wynik += QStringLiteral("Błąd [") + t + QStringLiteral("] ");
            return;
        }
        wynik += etykieta + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), *m) + u' ';
    };
    kwota(QStringLiteral("PodatekNalezny"), QStringLiteral("Sprzedaż: "), a);
    kwota(QStringLiteral("PodatekNaliczony"), QStringLiteral("Zakupy: "), b);
    // The difference needs both amounts: 123.00 and 45.00 give 78.00, and it is negative when the
    // input tax is the greater.
    if (a && b)
        wynik += QStringLiteral("VAT=") + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), *a - *b);
    return wynik.trimmed();
}

} // namespace vimo::jpk
