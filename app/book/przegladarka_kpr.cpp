/*
 * Builds the SQL that lists a month of the book, brings a loaded month in step with the database
 * after a row changed, and saves or deletes book rows along with their linked register rows. The
 * month's list and the one-row refresh share one query builder, so a fresh row fits the loaded
 * dataset field by field. Saving and deleting each run in one transaction: the row is written,
 * then the numbering is redone, then comes the commit, and a failure before it ends as an error
 * text. The dataset shows such a write only after odswiezWiersz has run.
 */
#include "przegladarka_kpr.h"
#include "ksiega_p.h"

#include <bledy_bazy.h>
#include <client_dataset.h>
#include <tdm.h>
#include <vimo/db/db.h>

#include <QDate>

#include <stdexcept>

namespace vimo::ksiega {

namespace {

db::Value dataLubNull(TDate d)
{
    return d.isEmpty() ? db::Value(db::Null{}) : db::Value(dbDate(d));
}

// The month's rows of the book, for the outer query (alias kpr) and for
// the duplicate look-ups (alias k2).
QString warunekMiesiaca(const char *alias)
{
    // Each use of this text brings three placeholders in the order book id, first day, last day,
    // and needs one call of parametryMiesiaca to fill them. A row whose skasowany is NULL falls
    // out as well, because NOT NULL='T' is not true in SQL.
    const QString a = QString::fromLatin1(alias);
    if (a == QLatin1String("k2")) {
        // The look-up of a repeated value goes through the number's index
        // alone: "+0" keeps the engine from adding the whole month's index
        // range to every row's look-up.
        return QStringLiteral("k2.nr_kpr+0=? AND k2.data_kpr+0 BETWEEN ? AND ? AND NOT k2.skasowany='T'");
    }
    return a + QStringLiteral(".nr_kpr=? AND ") + a + QStringLiteral(".data_kpr BETWEEN ? AND ? AND NOT ") + a
        + QStringLiteral(".skasowany='T'");
}

void parametryMiesiaca(db::Params &p, const raktywna_ksiega &ks, int rok, int mc)
{
    const QDate pierwszy(rok, mc, 1);
    p.add(ks.id_ks);
    p.add(db::Date{rok, mc, 1});
    p.add(db::Date{rok, mc, pierwszy.daysInMonth()});
}

// A mark column: "*" when another row of the month holds the same value.
// The comparison of texts ignores trailing blanks, as the engine compares
// them, and the leading ones through TRIM; an empty number or a zero
// amount is never a duplicate.
struct Znacznik
{
    const char *kolumna;
    const char *wartosc;   // over kpr
    const char *wartosc2;  // the same over k2
    bool tekst;
};
// The order of the entries is shared: wlaczony and the fZn and fWart arrays of odswiezWiersz use
// the same index 0 to 3, so a change here has to be made there too.
const Znacznik kZnaczniki[] = {
    {"zd_nr", "kpr.dowod", "k2.dowod", true},
    {"zd_za", "kpr.zakup", "k2.zakup", false},
    {"zd_pr", "(kpr.sprzedaz+kpr.przychod)", "(k2.sprzedaz+k2.przychod)", false},
    {"zd_ko", "(kpr.k_wynagr+kpr.k_inne)", "(k2.k_wynagr+k2.k_inne)", false},
};

bool wlaczony(const UstawieniaPrzegladarki &u, int i)
{
    switch (i) {
    case 0: return u.zdnr;
    case 1: return u.zdza;
    case 2: return u.zdpr;
    default: return u.zdko;
    }
}

// The plain form shows one live register row and gives NULL when there is none. With `dwa` the two
// live rows with the lowest ids are joined by a comma, a third is not shown, and no row at all
// gives an empty text. The register's date follows in brackets when it differs from the book's, in
// the longer form for the first row alone.
QString wRej(bool dwa)
{
    const QString jeden = QStringLiteral(
        "(SELECT FIRST 1 TRIM(r.typ_rej) || ' / ' || COALESCE(r.lp_rej, '') || CASE WHEN r.data_rej<>kpr.data_kpr "
        "THEN ' (' || r.data_rej || ')' ELSE '' END FROM rej r WHERE r.id_wkpr=kpr.id AND NOT r.skasowany='T')");
    if (!dwa)
        return jeden;
    return QStringLiteral(
        "COALESCE((SELECT FIRST 1 r.typ_rej || ' / ' || COALESCE(r.lp_rej, '') || CASE WHEN r.data_rej<>kpr.data_kpr "
        "THEN ' (' || r.data_rej || ')' ELSE '' END FROM rej r WHERE r.id_wkpr=kpr.id AND NOT r.skasowany='T' "
        "ORDER BY r.id), '') || COALESCE((SELECT FIRST 1 ', ' || r.typ_rej || ' / ' || COALESCE(r.lp_rej, '') "
        "FROM rej r WHERE r.id_wkpr=kpr.id AND NOT r.skasowany='T' AND r.id>(SELECT MIN(r3.id) FROM rej r3 "
        "WHERE r3.id_wkpr=kpr.id AND NOT r3.skasowany='T') ORDER BY r.id), '')");
}

// Parameters are positional, so they are added in the order their question marks enter the text:
// three for each enabled mark, then those of the final WHERE. With one mark on, a month takes
// 3+3=6 values and a single row 3+1=4.
Zapytanie zapytanie(const raktywna_ksiega &ks, int rok, int mc, const UstawieniaPrzegladarki &u, int id)
{
    Zapytanie z;
    QString s = QStringLiteral(
        "SELECT kpr.lp_kpr, EXTRACT(DAY FROM kpr.data_kpr) AS dzien, kpr.dowod, kpr.firma, kpr.adres, kpr.opis, "
        "kpr.sprzedaz, kpr.przychod, kpr.sprzedaz+kpr.przychod AS razem_prz, kpr.zakup, kpr.k_uboczny, "
        "kpr.k_wynagr, kpr.k_inne, COALESCE(kpr.pit_proc_odl, 100) AS pit_proc_odl, "
        "kpr.k_wynagr+kpr.k_inne AS k_razem, kpr.pusta, kpr.opis_bir, kpr.ulga_bir, kpr.uwagi, kpr.uwagi_pit, ");
    s += wRej(u.rej_vat) + QStringLiteral(" AS w_rej, kpr.termin, kpr.data_zapl, "
                                          "CASE WHEN kpr.data_zapl IS NULL AND CURRENT_DATE-kpr.termin>30 "
                                          "THEN CURRENT_DATE-kpr.termin END AS d30, "
                                          "kpr.nr_kpr, kpr.coto, kpr.data_kpr, ");
    for (int i = 0; i < 4; ++i) {
        const Znacznik &zn = kZnaczniki[i];
        if (!wlaczony(u, i)) {
            // A mark switched off still yields a blank column of the same name and type, so the
            // column order does not depend on the settings.
            s += QStringLiteral("CAST(' ' AS CHAR(1)) AS ") + QString::fromLatin1(zn.kolumna) + QStringLiteral(", ");
            continue;
        }
        const QString w = QString::fromLatin1(zn.wartosc), w2 = QString::fromLatin1(zn.wartosc2);
        const QString niepusty = zn.tekst ? QStringLiteral("TRIM(") + w + QStringLiteral(")<>''")
                                          : w + QStringLiteral("<>0");
        // Plain equality: the engine pads the shorter text with blanks, so
        // "FV 1" meets "FV 1 ", and the number's index serves the look-up.
        const QString rowny = w2 + u'=' + w;
        s += QStringLiteral("CAST(CASE WHEN ") + niepusty + QStringLiteral(" AND EXISTS(SELECT 1 FROM kpr k2 WHERE ")
            + warunekMiesiaca("k2") + QStringLiteral(" AND k2.id<>kpr.id AND ");
        s += rowny + QStringLiteral(") THEN '*' ELSE ' ' END AS CHAR(1)) AS ") + QString::fromLatin1(zn.kolumna)
            + QStringLiteral(", ");
        parametryMiesiaca(z.parametry, ks, rok, mc);
    }
    s += QStringLiteral("kpr.skasowany, kpr.id FROM kpr ");
    if (id > 0) {
        // The row is taken by id alone, even when it is deleted or lies in another book or month;
        // odswiezWiersz checks that itself.
        s += QStringLiteral("WHERE kpr.id=?");
        z.parametry.add(id);
    } else {
        // The book's column leads the order although the filter fixes it, so
        // the order is the book-date-id index's own and the engine may walk
        // that index instead of sorting the month; the rows come in the same
        // order (date, then id). Whether it does rests on the index's
        // statistics: from an index built on an empty table it still sorts.
        s += QStringLiteral("WHERE ") + warunekMiesiaca("kpr")
            + QStringLiteral(" ORDER BY kpr.nr_kpr, kpr.data_kpr, kpr.id");
        parametryMiesiaca(z.parametry, ks, rok, mc);
    }
    z.sql = s;
    return z;
}

// The row's values by field name.
int pole(dane::ClientDataSet &cds, const char *nazwa)
{
    return cds.fieldByName(nazwa).index();
}

// Gives the text by which rows are compared: NULL and blanks both become empty, and outer blanks
// are cut, so "FV 1 " and "FV 1" are one value.
QString klucz(const db::Value &v)
{
    return v.isNull() ? QString() : QString::fromStdString(v.toString()).trimmed();
}

} // namespace

UstawieniaPrzegladarki ustawieniaZKonfiguracji()
{
    UstawieniaPrzegladarki u;
    u.zdnr = konf.zdnr;
    u.zdza = konf.zdza;
    u.zdpr = konf.zdpr;
    u.zdko = konf.zdko;
    u.rej_vat = konf.rej_vat;
    return u;
}

Zapytanie zapytanieMiesiaca(const raktywna_ksiega &ks, int rok, int mc, const UstawieniaPrzegladarki &u)
{
    return zapytanie(ks, rok, mc, u, 0);
}

Zapytanie zapytanieWiersza(const raktywna_ksiega &ks, int rok, int mc, const UstawieniaPrzegladarki &u, int id)
{
    return zapytanie(ks, rok, mc, u, id);
}

QString nazwaMiesiaca(int mc)
{
    static const char *const nazwy[] = {"Styczeń", "Luty",     "Marzec",   "Kwiecień", "Maj",      "Czerwiec",
                                        "Lipiec",  "Sierpień", "Wrzesień", "Październik", "Listopad", "Grudzień"};
    return mc >= 1 && mc <= 12 ? QString::fromUtf8(nazwy[mc - 1]) : QString();
}

QString tytulPrzegladarki(int mc, bool pelna)
{
    return QStringLiteral("Księga przychodów-rozchodów, ") + nazwaMiesiaca(mc)
        + (pelna ? QString() : QStringLiteral(" (tabela skrócona)"));
}

// Reads the row afresh, removes, replaces or adds it, corrects the running numbers from that row's
// known number, then recounts the marks of its old and new values. The dataset must have been
// loaded with the columns of zapytanieMiesiaca, since its field indexes are used on the fresh row
// too. An id of 0 or less stands for the row at the dataset's position, and a closed dataset
// counts as success.
refekt odswiezWiersz(db::Connection &f, dane::ClientDataSet &cds, const raktywna_ksiega &ks, int rok, int mc,
                     const UstawieniaPrzegladarki &u, int id)
{
    refekt r;
    r.ok = true;
    if (!cds.active())
        return r;
    try {
        const int fId = pole(cds, "ID"), fLp = pole(cds, "LP_KPR"), fSkas = pole(cds, "SKASOWANY");
        const int fDowod = pole(cds, "DOWOD"), fZakup = pole(cds, "ZAKUP"), fPrz = pole(cds, "RAZEM_PRZ"),
                  fKo = pole(cds, "K_RAZEM");
        const int fZn[4] = {pole(cds, "ZD_NR"), pole(cds, "ZD_ZA"), pole(cds, "ZD_PR"), pole(cds, "ZD_KO")};
        const int fWart[4] = {fDowod, fZakup, fPrz, fKo};

        const QString filtr = cds.filter();
        const bool filtrowany = cds.filtered();
        cds.disableControls();
        // Renumbering and counting duplicates need the whole month: with the filter on, hidden
        // rows would be missed and positions would not match the running numbers.
        cds.setFiltered(false);
        // Restores the filter and the controls on each way out, early returns and exceptions
        // included. Filter errors are swallowed because an exception leaving a destructor ends the
        // program, and enableControls still has to follow.
        struct Przywroc
        {
            dane::ClientDataSet &c;
            QString f;
            bool on;
            ~Przywroc()
            {
                try {
                    c.setFilter(f);
                    c.setFiltered(on && !f.isEmpty());
                } catch (...) {
                }
                c.enableControls();
            }
        } przywroc{cds, filtr, filtrowany};

        const int biezace = cds.isEmpty() ? 0 : cds.row(cds.position()).at(size_t(fId)).toInt();
        const int szukane = id > 0 ? id : biezace;
        if (szukane <= 0)
            return r;

        // The row as the database holds it now, with its month's marks.
        const Zapytanie z = zapytanieWiersza(ks, rok, mc, u, szukane);
        db::Statement st(f, z.sql.toStdString());
        st.bind(z.parametry);
        st.execute();
        std::optional<std::vector<db::Value>> swiezy;
        if (st.fetch())
            swiezy = st.row();
        st.close();
        // A row that was deleted, moved to another book or dated into another month counts as
        // gone, just like one the query did not find.
        if (swiezy) {
            const QString sk = klucz(swiezy->at(size_t(fSkas)));
            const QDate d = QDate(swiezy->at(pole(cds, "DATA_KPR")).toDate().year,
                                  swiezy->at(pole(cds, "DATA_KPR")).toDate().month, 1);
            if (sk.startsWith(u'T') || swiezy->at(pole(cds, "NR_KPR")).toInt() != ks.id_ks || d.year() != rok
                || d.month() != mc)
                swiezy.reset();
        }

        // The old values are needed for the marks and have to be read before the row is replaced
        // or removed. A row new to the dataset leaves `stare` empty, a row gone leaves `nowe`
        // empty.
        std::vector<QString> stare(4), nowe(4);
        const bool bylo = cds.locate("ID", {db::Value(szukane)});
        if (bylo)
            for (int i = 0; i < 4; ++i)
                stare[i] = klucz(cds.row(cds.position()).at(size_t(fWart[i])));
        int znanyLp = 0, znanaPozycja = -1;
        // Sorted by date and id, as the month's query sorts, a row's position and its running
        // number rise together; the renumbering below rests on that.
        cds.setIndexFieldNames("DATA_KPR;ID");
        if (!swiezy) {
            if (!bylo)
                return r;
            znanyLp = cds.row(cds.position()).at(size_t(fLp)).toInt();
            znanaPozycja = cds.position();
            cds.deleteRecord();
            cds.mergeChangeLog();
        } else {
            if (bylo) {
                cds.replaceRow(cds.bookmark(), *swiezy);
            } else {
                cds.append();
                for (int i = 0; i < cds.fieldCount(); ++i)
                    cds.field(i).setValue(swiezy->at(size_t(i)));
                cds.post();
                cds.mergeChangeLog();
            }
            // A changed date or an added row can land elsewhere in the index order, so the row is
            // looked up again before its position is taken.
            cds.locate("ID", {db::Value(szukane)});
            znanyLp = swiezy->at(size_t(fLp)).toInt();
            znanaPozycja = cds.position();
            for (int i = 0; i < 4; ++i)
                nowe[i] = klucz(swiezy->at(size_t(fWart[i])));
        }

        // The numbers run on without gaps through the month, as the
        // renumbering of the book left them in the database.
        const int n = cds.recordCount();
        // `baza` is the number due at position 0. A row numbered 57 at position 4 gives 53, so
        // position 5 gets 58. If row 57 was removed, the next one has slid into position 4 and
        // gets 57.
        const int baza = znanyLp - znanaPozycja;
        for (int p = 0; p < n; ++p) {
            const dane::WierszZbioru w = cds.row(p);
            if (w.at(size_t(fLp)).toInt() == baza + p)
                continue;
            std::vector<db::Value> kopia(w.begin(), w.end());
            kopia[size_t(fLp)] = db::Value(baza + p);
            cds.replaceRow(cds.bookmarkAt(p), std::move(kopia));
        }

        // The marks of the values that left or joined the month.
        for (int i = 0; i < 4; ++i) {
            if (!wlaczony(u, i))
                continue;
            // Both values are recounted: when a number changes from "FV 1" to "FV 2" and one "FV
            // 1" remains, that one loses its star, while "FV 2" is starred if at least two rows
            // now hold it.
            for (const QString &wart : {stare[i], nowe[i]}) {
                const bool pusty = i == 0 ? wart.isEmpty() : (wart.isEmpty() || Money::parse(wart.toStdString()).value_or(Money()) == Money());
                std::vector<int> pozycje;
                for (int p = 0; p < n && !pusty; ++p)
                    if (klucz(cds.row(p).at(size_t(fWart[i]))) == wart)
                        pozycje.push_back(p);
                const db::Value znak(pozycje.size() >= 2 ? "*" : " ");
                for (int p : pozycje) {
                    if (cds.row(p).at(size_t(fZn[i])) == znak)
                        continue;
                    auto kopia = std::vector<db::Value>(cds.row(p));
                    kopia[size_t(fZn[i])] = znak;
                    cds.replaceRow(cds.bookmarkAt(p), std::move(kopia));
                }
            }
        }
        // After a removal the cursor goes to the row that took the place. If the last of 10 rows
        // went, position 9 is held at 8, which is record 9, as setRecNo counts from 1.
        if (swiezy)
            cds.locate("ID", {db::Value(szukane)});
        else if (n > 0)
            cds.setRecNo(std::min(znanaPozycja, n - 1) + 1);
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

QString powodBrakuEdycjiPlatnosci(int id, int coto)
{
    if (id <= 0)
        return QStringLiteral("Pozycja pusta");
    if (coto >= 90)
        return QStringLiteral("Pozycja jest remanentem");
    return QString();
}

// The same three values serve both updates, the id being the key in kpr and the link id_wkpr in
// rej. Register rows marked deleted get the dates too. The commit is reached only after both
// updates went through.
refekt zapiszPlatnosci(db::Connection &f, int id, TDate termin, TDate data_zapl)
{
    refekt r;
    try {
        db::Transaction t(f);
        const db::Params p{dataLubNull(termin), dataLubNull(data_zapl), id};
        t.execute("UPDATE kpr SET termin=?, data_zapl=? WHERE id=?", p);
        t.execute("UPDATE rej SET termin=?, data_zapl=? WHERE id_wkpr=?", p);
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.text = tekstBledu(e);
    }
    return r;
}

// Tests which amounts differ from zero, so negative ones count too. What fits none of the single
// kinds gives 4: przychod alone, a mix such as zakup 100 with k_uboczny 10, or no amounts at all.
// The fields pusta and ulga_bir play no part.
int rodzajZapisu(const KwotyZapisu &k, bool edycja, int coto_edytowanego)
{
    const Money zero;
    const bool s = k.sprzedaz != zero, p = k.przychod != zero, z = k.zakup != zero, u = k.k_uboczny != zero,
               w = k.k_wynagr != zero, i = k.k_inne != zero;
    if (s && !p && !z && !u && !w && !i)
        return 1;
    if ((u || w || i) && !s && !p && !z)
        return 3;
    if (z && !s && !p && !u && !w && !i)
        return edycja && coto_edytowanego == 5 ? 5 : 2;
    return 4;
}

namespace {

// Turns a failed result into an exception, so the caller's catch returns the text and the commit
// is skipped.
void wymagajWyniku(const refekt &r)
{
    if (!r.ok)
        throw std::runtime_error(r.text.toStdString());
}

// Takes the database's clock, not the workstation's, to whole seconds. The text carries its own
// quotes, such as '2024-03-05 09:07:02', ready for the statement.
QString teraz(db::Transaction &t)
{
    const db::Value v = t.queryValue("SELECT CAST(CURRENT_TIMESTAMP AS TIMESTAMP) FROM rdb$database");
    const db::Timestamp ts = v.toTimestamp();
    return QStringLiteral("'%1-%2-%3 %4:%5:%6'")
        .arg(ts.date.year, 4, 10, QChar(u'0'))
        .arg(ts.date.month, 2, 10, QChar(u'0'))
        .arg(ts.date.day, 2, 10, QChar(u'0'))
        .arg(ts.time.hour, 2, 10, QChar(u'0'))
        .arg(ts.time.minute, 2, 10, QChar(u'0'))
        .arg(ts.time.second, 2, 10, QChar(u'0'));
}

// kwota x procent / 100, to the grosz.
Money czescOdliczana(Money kwota, Money procent)
{
    // Both raw values carry the scale, so it is divided out once along with the 100; the 128-bit
    // product cannot overflow. 33.33 at 75% is 333300 x 750000 / 1000000 = 249975, that is
    // 24.9975, rounded to 25.00.
    const __int128 raw = static_cast<__int128>(kwota.raw()) * procent.raw() / (100 * Money::kScale);
    return Tdm::myround(Money::fromWide(raw), 2);
}

QString dataSql(TDate d)
{
    return d.isEmpty() ? QStringLiteral("NULL") : Tdm::dts(d);
}

} // namespace

// Collects columns with ready SQL texts in one list, which serves either the insert or the update.
// The row is written before the renumbering, so that the numbering works on its new date.
WynikZapisu zapiszZapis(Tdm &dm, db::Connection &f, const ZapisEdytora &z)
{
    WynikZapisu w;
    const bool edycja = z.id > 0;
    const KwotyZapisu &k = z.kwoty;
    try {
        db::Transaction t(f);
        asql a;
        int id = z.id;
        if (!edycja) {
            id = Tdm::get_id(QStringLiteral("kpr"), t);
            Tdm::aadd(a, QStringLiteral("id"), QString::number(id));
        }
        Tdm::aadd(a, QStringLiteral("data_kpr"), Tdm::dts(z.data_kpr));
        Tdm::aadd(a, QStringLiteral("nr_kpr"), QString::number(z.ksiega.id_ks));
        Tdm::aadd(a, QStringLiteral("coto"), QString::number(rodzajZapisu(k, edycja, z.coto_edytowanego)));
        Tdm::aadd(a, QStringLiteral("dowod"), Tdm::sts(z.dowod.trimmed()));
        Tdm::aadd(a, QStringLiteral("opis"), Tdm::sts(z.opis.trimmed()));
        Tdm::aadd(a, QStringLiteral("uwagi"), Tdm::sts(z.uwagi.trimmed()));
        Tdm::aadd(a, QStringLiteral("uwagi_pit"), Tdm::sts(z.uwagi_pit.trimmed()));
        Tdm::aadd(a, QStringLiteral("opis_bir"), Tdm::sts(z.opis_bir.trimmed()));
        Tdm::aadd(a, QStringLiteral("firma"), Tdm::sts(z.firma.trimmed()));
        Tdm::aadd(a, QStringLiteral("adres"), Tdm::sts(z.adres.trimmed()));
        Tdm::aadd(a, QStringLiteral("sprzedaz"), Tdm::cts(k.sprzedaz));
        Tdm::aadd(a, QStringLiteral("przychod"), Tdm::cts(k.przychod));
        Tdm::aadd(a, QStringLiteral("zakup"), Tdm::cts(k.zakup));
        Tdm::aadd(a, QStringLiteral("k_uboczny"), Tdm::cts(k.k_uboczny));
        Tdm::aadd(a, QStringLiteral("k_wynagr"), Tdm::cts(k.k_wynagr));
        Tdm::aadd(a, QStringLiteral("pusta"), Tdm::cts(k.pusta));
        Tdm::aadd(a, QStringLiteral("ulga_bir"), Tdm::cts(k.ulga_bir));
        if (edycja) {
            // The booked amount stays as entered and the percentage it was
            // booked at stays stored: the edit offers no percentage.
            Tdm::aadd(a, QStringLiteral("k_inne"), Tdm::cts(k.k_inne));
        } else {
            // A percentage of zero, below zero or above 100 is taken as 100. An amount of 200.00
            // at 75 is stored as 150.00, with the 75 beside it.
            const Money procent = z.procent > Money() && z.procent <= Money::fromUnits(100) ? z.procent
                                                                                            : Money::fromUnits(100);
            Tdm::aadd(a, QStringLiteral("k_inne"), Tdm::cts(czescOdliczana(k.k_inne, procent)));
            Tdm::aadd(a, QStringLiteral("pit_proc_odl"), Tdm::cts(Tdm::myround(procent, 4)));
        }
        Tdm::aadd(a, QStringLiteral("termin"), dataSql(z.termin));
        Tdm::aadd(a, QStringLiteral("data_zapl"), dataSql(z.data_zapl));
        // Written on an edit too, so saving a row marked deleted makes it live again.
        Tdm::aadd(a, QStringLiteral("skasowany"), QStringLiteral("'N'"));
        Tdm::aadd(a, QStringLiteral("kto"), Tdm::sts(login_operatora));
        Tdm::aadd(a, QStringLiteral("kiedy"), teraz(t));
        if (!edycja) {
            wymagajWyniku(dm.insert(t, QStringLiteral("kpr"), a));
        } else {
            wymagajWyniku(dm.update(t, id, QStringLiteral("kpr"), a));
            // The register rows are touched only if one of these texts or dates changed, outer
            // blanks aside. The caller has to fill in the old values for this to work.
            const bool zmiana = z.uwagi.trimmed() != z.stare_uwagi.trimmed() || z.dowod.trimmed() != z.stary_dowod.trimmed()
                || z.firma.trimmed() != z.stara_firma.trimmed() || z.adres.trimmed() != z.stary_adres.trimmed()
                || z.termin != z.stary_termin || z.data_zapl != z.stara_data_zapl;
            if (zmiana) {
                // Caught here and not by the outer catch, so the renumbering and the commit still
                // follow.
                try {
                    db::Params p{std::string(z.uwagi.trimmed().toStdString()), z.dowod.trimmed().toStdString(),
                                 z.firma.trimmed().toStdString(), z.adres.trimmed().toStdString(),
                                 dataLubNull(z.termin), dataLubNull(z.data_zapl)};
                    std::string sql = "UPDATE rej SET uwagi=?, dowod=?, firma=?, adres=?, termin=?, data_zapl=?";
                    // An empty nip leaves the one in the registers as it is. Otherwise its value
                    // must be added before the id, whose placeholder comes last.
                    if (!z.nip.trimmed().isEmpty()) {
                        sql += ", nip=?";
                        p.add(z.nip.trimmed().toStdString());
                    }
                    sql += " WHERE id_wkpr=?";
                    p.add(id);
                    t.execute(sql, p);
                } catch (const std::exception &e) {
                    w.uwaga_rejestru = tekstBledu(e);
                }
            }
        }
        const QDate q = z.data_kpr.toQDate();
        // A row moved from 5 to 20 March leaves a gap at the 5th, which numbering from the 20th
        // would not close; numbering from the 1st does.
        const TDate od = z.od_poczatku_miesiaca ? TDate::fromYmd(q.year(), q.month(), 1) : z.data_kpr;
        wymagajWyniku(Tdm::numeruj_qx(t, z.ksiega, od));
        t.commit();
        w.ok = true;
        w.id = id;
    } catch (const std::exception &e) {
        w.text = tekstBledu(e);
    }
    return w;
}

// The rows stay in the tables, marked 'T' in skasowany with the operator and the time. Without
// `zRejestrami` the register rows stay live and linked to the marked book row.
refekt usunZapis(Tdm &dm, db::Connection &f, const raktywna_ksiega &ks, int id, bool zRejestrami)
{
    refekt r;
    try {
        db::Transaction t(f);
        const QString kiedy = teraz(t);
        const db::Value data = t.queryValue("SELECT data_kpr FROM kpr WHERE id=?", {id});
        if (data.isNull())
            throw std::runtime_error("Brak zapisu w księdze");
        asql a;
        Tdm::aadd(a, QStringLiteral("skasowany"), QStringLiteral("'T'"));
        Tdm::aadd(a, QStringLiteral("kto"), Tdm::sts(login_operatora));
        Tdm::aadd(a, QStringLiteral("kiedy"), kiedy);
        wymagajWyniku(dm.update(t, id, QStringLiteral("kpr"), a));
        wymagajWyniku(Tdm::numeruj_qx(t, ks, TDate(data.toDate().dayNumber())));
        if (zRejestrami) {
            // Read before the marking, as the condition on skasowany would not find these rows
            // afterwards.
            const db::QueryResult rej = t.query(
                "SELECT id, typ_rej, war_rej, data_rej FROM rej WHERE id_wkpr=? AND NOT skasowany='T' ORDER BY id", {id});
            for (const auto &w : rej.rows)
                wymagajWyniku(dm.update(t, w[0].toInt(), QStringLiteral("rej"), a));
            // A separate pass, because two of the rows may share a register: both are marked
            // before it is renumbered.
            for (const auto &w : rej.rows)
                wymagajWyniku(Tdm::numeruj_vat(t, QString::fromStdString(w[1].toString()).trimmed(), w[2].toInt(),
                                         TDate(w[3].toDate().dayNumber())));
        }
        t.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.text = tekstBledu(e);
    }
    return r;
}

HakiPrzegladarki &hakiPrzegladarki()
{
    // One instance serves the whole program, so a hook set through one call is seen by later ones.
    static HakiPrzegladarki h;
    return h;
}

} // namespace vimo::ksiega
