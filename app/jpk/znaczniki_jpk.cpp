/*
 * Turns sets of JPK markers into texts, dataset fields and columns of table rej, and reads or
 * updates those columns. Constant arrays feed one shared set of live tables, which the marker year
 * filters and setJpkAttrYear rebuilds. Texts, field conversions, column lists and row updates go
 * through the live tables, so for sales procedures their result depends on the year set
 * beforehand. Reading a register row goes by the constant arrays instead, and so also returns
 * markers the current year does not offer.
 */
#include "znaczniki_jpk.h"

#include "client_dataset.h"

#include <vimo/db/db.h>

namespace vimo::jpk {

namespace {

using P = TProcedureID;

// The symbol is more than a label. As it stands it names the dataset field, lower-cased it is the
// column czytaj looks up, and passed through kolumnaRej it is the column written to rej, so
// changing one changes the SQL.
struct Wpis
{
    P id;
    const char *symbol;
    const char *opis;
};

// WEW and MPP appear both here and in kProcedury, with the same ID but other descriptions. A set
// alone does not tell which is meant, so look its members up in the table of its own kind. The
// year does not filter this array.
const Wpis kZakupy[] = {
    {P::MK, "MK",
     "faktura wystawiona przez podatnika będącego dostawcą lub usługodawcą, który wybrał metodę kasową rozliczeń "
     "określoną w art. 21 ustawy;"},
    {P::VAT_RR, "VAT_RR", "faktura VAT RR, o której mowa w art. 116 ustawy"},
    {P::WEW, "WEW", "dokument wewnętrzneny"},
    {P::MPP, "MPP", "Transakcja objęta obowiązkiem stosowania mechanizmu podzielonej płatności."},
    {P::IMP, "IMP",
     "Oznaczenie dotyczące podatku naliczonego z tytułu importu towarów, w tym importu towarów rozliczanego zgodnie z "
     "art. 33a ustawy"},
};

// Array order, not ID order, decides the order in which fields and columns are visited: KOR has
// value 0 but stands near the end. A new entry also needs a column in rej, because sqlCzytania
// selects every symbol listed here.
const Wpis kProcedury[] = {
    {P::SW, "SW", "Dostawa w ramach sprzedaży wysyłkowej z terytorium kraju, o której mowa w art. 23 ustawy."},
    {P::EE, "EE", "Dostawa towarów, o których mowa w art. 103 ust. 5aa ustawy."},
    {P::TP, "TP",
     "Istniejące powiązania między nabywcą a dokonującym dostawy towarów lub usługodawcą, \ro których mowa w art. 32 "
     "ust. 2 pkt 1 ustawy."},
    {P::TT_WNT, "TT_WNT",
     "Wewnątrzwspólnotowe nabycie towarów dokonane przez drugiego w kolejności podatnika VAT w ramach transakcji "
     "trójstronnej \rw procedurze uproszczonej, o której mowa w dziale XII rozdziale 8 ustawy."},
    {P::TT_D, "TT_D",
     "Dostawa towarów poza terytorium kraju dokonana przez drugiego w kolejności podatnika VAT w ramach transakcji "
     "trójstronnej \rw procedurze uproszczonej, o której mowa w dziale XII rozdziale 8 ustawy."},
    {P::MR_T, "MR_T", "Świadczenie usług turystyki opodatkowane na zasadach marży zgodnie z art. 119 ustawy."},
    {P::MR_UZ, "MR_UZ",
     "Dostawa towarów używanych, dzieł sztuki, przedmiotów kolekcjonerskich i antyków, \ropodatkowana na zasadach "
     "marży zgodnie z art. 120 ustawy."},
    {P::I_42, "I_42",
     "Wewnątrzwspólnotowa dostawa towarów następująca po imporcie tych towarów w ramach procedury celnej 42 (import)."},
    {P::I_63, "I_63",
     "Wewnątrzwspólnotowa dostawa towarów następująca po imporcie tych towarów w ramach procedury celnej 63 (import)."},
    {P::B_SPV, "B_SPV",
     "Transfer bonu jednego przeznaczenia dokonany przez podatnika działającego we własnym imieniu, \ropodatkowany "
     "zgodnie z art. 8a ust. 1 ustawy."},
    {P::B_SPV_DOSTAWA, "B_SPV_DOSTAWA",
     "Dostawa towarów oraz świadczenie usług, których dotyczy bon jednego przeznaczenia na rzecz podatnika, \rktóry "
     "wyemitował bon zgodnie z art. 8a ust. 4 ustawy."},
    {P::B_MPV_PROWIZJA, "B_MPV_PROWIZJA",
     "Świadczenie usług pośrednictwa oraz innych usług dotyczących transferu bonu różnego przeznaczenia, "
     "\ropodatkowane zgodnie z art. 8b ust. 2 ustawy."},
    {P::MPP, "MPP",
     "Transakcja objęta obowiązkiem stosowania mechanizmu podzielonej płatności. \rOznaczenie MPP należy stosować do "
     "faktur o kwocie brutto wyższej niż 15 000,00 zł, które dokumentują dostawę towarów lub świadczenie usług "
     "wymienionych w załączniku nr 15 do ustawy."},
    {P::RO, "RO", "dokument zbiorczy wewnętrzny zawierającey informację o sprzedaży z kas rejestrujących "},
    {P::WEW, "WEW", "dokumentu wewnętrzny "},
    {P::FP, "FP", "faktury, o której mowa w art. 109 ust. 3d ustawy "},
    {P::KOR, "KOR",
     "Korekta podstawy opodatkowania oraz podatku należnego, o której mowa w art. 89a ust. 1 i 4 ustawy "},
    {P::WSTO_EE, "WSTO_EE", "Procedura WSTOIE"},
    {P::IED, "IED", "Procedura IED"},
};

// The position is the ID: entry 0 describes GTU_01 and entry 12 describes GTU_13. The count of 13
// is repeated in zbuduj, sqlCzytania and czytaj, so the array and those loops must change
// together.
const char *const kGtu[] = {
    "Dostawa napojów alkoholowych - alkoholu etylowego, piwa, wina, napojów fermentowanych i wyrobów pośrednich, \rw "
    "rozumieniu przepisów o podatku akcyzowym.",
    "Dostawa towarów, o których mowa w art. 103 ust. 5a ustawy.",
    "Dostawa oleju opałowego w rozumieniu przepisów o podatku akcyzowym oraz olejów smarowych, \rpozostałych olejów o "
    "kodach CN od 2710 19 71 do 2710 19 99, z wyłączeniem wyrobów o kodzie CN 2710 19 85 (oleje białe, parafina "
    "ciekła) \roraz smarów plastycznych zaliczanych do kodu CN 2710 19 99, olejów smarowych o kodzie CN 2710 20 90, "
    "\rpreparatów smarowych objętych pozycją CN 3403, z wyłączeniem smarów plastycznych objętych tą pozycją.",
    "Dostawa wyrobów tytoniowych, suszu tytoniowego, płynu do papierosów elektronicznych i wyrobów nowatorskich, \rw "
    "rozumieniu przepisów o podatku akcyzowym.",
    "Dostawa odpadów - wyłącznie określonych w poz. 79-91 załącznika nr 15 do ustawy.",
    "Dostawa urządzeń elektronicznych oraz części i materiałów do nich,\rwyłącznie określonych w poz. 7-9, 59-63, 65, "
    "66, 69 i 94-96 załącznika nr 15 do ustawy",
    "Dostawa pojazdów oraz części samochodowych o kodach wyłącznie CN 8701 - 8708 oraz CN 8708 10",
    "Dostawa metali szlachetnych oraz nieszlachetnych - wyłącznie określonych w poz. 1-3 załącznika nr 12 do ustawy "
    "oraz w poz. 12-25, \r33-40, 45, 46, 56 i 78 załącznika nr 15 do ustawy.",
    "Dostawa leków oraz wyrobów medycznych - produktów leczniczych, \rśrodków spożywczych specjalnego przeznaczenia "
    "żywieniowego oraz wyrobów medycznych, \robjętych obowiązkiem zgłoszenia, \ro którym mowa w art. 37av ust. 1 "
    "ustawy z dnia 6 września 2001 r. - Prawo farmaceutyczne (Dz. U. z 2019 r. poz. 499, z późn. zm.).",
    "Dostawa budynków, budowli i gruntów.",
    "Świadczenie usług w zakresie przenoszenia uprawnień do emisji gazów cieplarnianych, \ro których mowa w ustawie z "
    "dnia 12 czerwca 2015 r. o systemie handlu uprawnieniami do emisji gazów cieplarnianych \r(Dz. U. z 2018 r. poz. "
    "1201 i 2538 oraz z 2019 r. poz. 730, 1501 i 1532).",
    "Świadczenie usług o charakterze niematerialnym - wyłącznie: doradczych, \rksięgowych, prawnych, zarządczych, "
    "szkoleniowych, marketingowych, firm centralnych (head offices), reklamowych, \rbadania rynku i opinii publicznej, "
    "w zakresie badań naukowych i prac rozwojowych.",
    "Świadczenie usług transportowych i gospodarki magazynowej - Sekcja H PKWiU 2015 symbol ex 49.4, ex 52.1.",
};

struct Tabele
{
    TGTUArray gtu;
    TProcedureArray procedury;
    TZakupyArray zakupy;
    // Zero means that no year was chosen, and the procedure table then keeps all its entries. The
    // initializer runs before the constructor body, so the first zbuduj already sees it.
    int rok = 0;
    Tabele() { zbuduj(); }
    // Refills the same vectors in place. References from gtuTable() and its siblings stay valid,
    // but references or iterators to single items do not survive a rebuild.
    void zbuduj()
    {
        zakupy.clear();
        for (const Wpis &w : kZakupy)
            zakupy.push_back({w.id, QString::fromUtf8(w.symbol), QString::fromUtf8(w.opis)});
        gtu.clear();
        // The number is padded to two digits to match the column names: i = 8 gives GTU_09 and i =
        // 9 gives GTU_10.
        for (int i = 0; i < 13; ++i)
            gtu.push_back({static_cast<TGtuID>(i), QStringLiteral("GTU_%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                           QString::fromUtf8(kGtu[i])});
        procedury.clear();
        for (const Wpis &w : kProcedury) {
            // From 2022 the distance-selling and split-payment markers of
            // sales are gone; up to 2021 the two later procedures did not exist.
            if (rok > 2021 && (w.id == P::SW || w.id == P::EE || w.id == P::MPP))
                continue;
            // Year 0 has to be excluded here, as it would otherwise pass for an early year. Of the
            // 19 entries, year 0 keeps all, 2021 keeps 17 and 2022 keeps 16.
            if (rok != 0 && rok <= 2021 && (w.id == P::WSTO_EE || w.id == P::IED))
                continue;
            procedury.push_back({w.id, QString::fromUtf8(w.symbol), QString::fromUtf8(w.opis)});
        }
    }
};

// The tables are built on the first call, so code that runs during static initialization elsewhere
// can use them too.
Tabele &tabele()
{
    static Tabele t;
    return t;
}

// Returns a copy, so the result outlives a later rebuild of the tables. When nothing matches, the
// item has empty texts and the ID given as brak.
template<typename Item, typename Id>
Item szukaj(const std::vector<Item> &tab, Id id, Id brak)
{
    for (const Item &i : tab)
        if (i.ID == id)
            return i;
    Item n;
    n.ID = brak;
    return n;
}

// Counts through the IDs instead of the table, which gives ID order: KOR and TP together yield
// "KOR;TP;". The limit ile must exceed the highest ID in use. A member the current table lacks
// still adds its separators, because szukaj returns empty texts for it.
template<typename Zbior, typename Item, typename Id>
QString tekst(Zbior s, const std::vector<Item> &tab, int ile, Id brak, bool opis)
{
    QString w;
    for (int n = 0; n < ile; ++n) {
        const Id id = static_cast<Id>(n);
        if (!s.zawiera(id))
            continue;
        const Item i = szukaj(tab, id, brak);
        if (opis)
            w += i.symbol + u'\r' + i.description + u'\r';
        else
            w += i.symbol + u';';
    }
    return w;
}

// Asks only for symbols in the given table, so markers filtered out by the year are not requested
// from the row. Just the value 1 counts as set; 0 and any other number leave the marker out.
template<typename Zbior, typename Item>
Zbior zPol(const std::vector<Item> &tab, const CzytajPole &pole)
{
    Zbior s;
    for (const Item &i : tab)
        if (pole(i.symbol) == 1)
            s.dodaj(i.ID);
    return s;
}

// Writes a 0 for each absent marker as well, so a marker the user cleared does not keep its old 1.
// Members of the set that the table lacks are not written at all.
template<typename Zbior, typename Item>
void doPol(Zbior s, const std::vector<Item> &tab, const PiszPole &pole)
{
    for (const Item &i : tab)
        pole(i.symbol, s.zawiera(i.ID) ? 1 : 0);
}

// The returned function holds a reference to the dataset and must not outlive it. NULL reads as 0,
// that is, as not marked.
CzytajPole czytajZbior(dane::ClientDataSet &ds)
{
    return [&ds](const QString &s) {
        const dane::TField &f = ds.fieldByName(s.toStdString());
        return f.isNull() ? 0 : f.asInteger();
    };
}
PiszPole piszZbior(dane::ClientDataSet &ds)
{
    return [&ds](const QString &s, int v) { ds.fieldByName(s.toStdString()).setValue(db::Value(v)); };
}

// The columns a register row's markers are read from, MPP under its own alias.
std::string sqlCzytania(const std::string &warunek)
{
    std::string sql = "SELECT FIRST 1 ";
    for (int i = 1; i <= 13; ++i)
        sql += QStringLiteral("gtu_%1, ").arg(i, 2, 10, QLatin1Char('0')).toStdString();
    for (const Wpis &w : kProcedury)
        if (w.id != P::MPP)
            sql += QString::fromUtf8(w.symbol).toLower().toStdString() + ", ";
    sql += "mk, vat_rr, imp, j_mpp AS mpp FROM rej WHERE " + warunek + " ORDER BY id";
    return sql;
}

std::optional<ZnacznikiDokumentu> czytaj(db::Connection &f, const std::string &sql, int64_t id)
{
    db::Statement st(f, sql);
    st.bind("x_id", id).execute();
    if (!st.fetch())
        return std::nullopt;
    // Every marker is read whatever the year: a row keeps what it was given.
    const CzytajPole pole = [&st](const QString &s) {
        // The lower-cased symbol must equal a column name or alias of sqlCzytania; this is why
        // j_mpp is selected as mpp.
        const db::Value &v = st[s.toLower().toStdString()];
        return v.isNull() ? 0 : v.toInt();
    };
    ZnacznikiDokumentu z;
    for (int i = 0; i < 13; ++i)
        if (pole(QStringLiteral("GTU_%1").arg(i + 1, 2, 10, QLatin1Char('0'))) == 1)
            z.gtu.dodaj(static_cast<TGtuID>(i));
    for (const Wpis &w : kProcedury)
        if (pole(QString::fromUtf8(w.symbol)) == 1)
            z.procedury.dodaj(w.id);
    // WEW and MPP are shared columns, so a row with j_mpp = 1 gets MPP in both procedury and
    // zakupy. The caller has to choose the set that suits the register.
    for (const Wpis &w : kZakupy)
        if (pole(QString::fromUtf8(w.symbol)) == 1)
            z.zakupy.dodaj(w.id);
    st.close();
    return z;
}

} // namespace

const TGTUArray &gtuTable() { return tabele().gtu; }
const TProcedureArray &procedureTable() { return tabele().procedury; }
const TZakupyArray &zakupyTable() { return tabele().zakupy; }
void buildJpkAttrTables() { tabele().zbuduj(); }
int jpkAttrYear() { return tabele().rok; }

// The year must be stored before zbuduj, which filters by it. The returned value lets a caller
// switch the year for a while and then restore it with a second call.
int setJpkAttrYear(int rok)
{
    const int poprzedni = tabele().rok;
    tabele().rok = rok;
    tabele().zbuduj();
    return poprzedni;
}

TGtuItem gtuItemByCode(TGtuID id) { return szukaj(gtuTable(), id, TGtuID::GUNKNOWN); }
TProcedureItem procedureItemByCode(TProcedureID id) { return szukaj(procedureTable(), id, P::PUNKNOWN); }
TProcedureItem zakupItemByCode(TProcedureID id) { return szukaj(zakupyTable(), id, P::PUNKNOWN); }

// The limit 16 is the number of bits in a TGTUSet. The 23 used for the other sets covers the
// values 0 to 22, up to and including PUNKNOWN.
QString gtuSetToText(TGTUSet s) { return tekst(s, gtuTable(), 16, TGtuID::GUNKNOWN, false); }
QString procedureSetToText(TProcedureSet s) { return tekst(s, procedureTable(), 23, P::PUNKNOWN, false); }
QString zakupySetToText(TZakupySet s) { return tekst(s, zakupyTable(), 23, P::PUNKNOWN, false); }
QString gtuSetToDescription(TGTUSet s) { return tekst(s, gtuTable(), 16, TGtuID::GUNKNOWN, true); }
QString procedureSetToDescription(TProcedureSet s) { return tekst(s, procedureTable(), 23, P::PUNKNOWN, true); }
QString zakupySetToDescription(TZakupySet s) { return tekst(s, zakupyTable(), 23, P::PUNKNOWN, true); }

TGTUSet gtuSetFromFields(const CzytajPole &pole) { return zPol<TGTUSet>(gtuTable(), pole); }
TProcedureSet procedureSetFromFields(const CzytajPole &pole) { return zPol<TProcedureSet>(procedureTable(), pole); }
TZakupySet zakupySetFromFields(const CzytajPole &pole) { return zPol<TZakupySet>(zakupyTable(), pole); }
void gtuSetToFields(TGTUSet s, const PiszPole &pole) { doPol(s, gtuTable(), pole); }
void procedureSetToFields(TProcedureSet s, const PiszPole &pole) { doPol(s, procedureTable(), pole); }
void zakupySetToFields(TZakupySet s, const PiszPole &pole) { doPol(s, zakupyTable(), pole); }

TGTUSet gtuSetFromFields(dane::ClientDataSet &ds) { return gtuSetFromFields(czytajZbior(ds)); }
TProcedureSet procedureSetFromFields(dane::ClientDataSet &ds) { return procedureSetFromFields(czytajZbior(ds)); }
TZakupySet zakupySetFromFields(dane::ClientDataSet &ds) { return zakupySetFromFields(czytajZbior(ds)); }
void gtuSetToFields(TGTUSet s, dane::ClientDataSet &ds) { gtuSetToFields(s, piszZbior(ds)); }
void procedureSetToFields(TProcedureSet s, dane::ClientDataSet &ds) { procedureSetToFields(s, piszZbior(ds)); }
void zakupySetToFields(TZakupySet s, dane::ClientDataSet &ds) { zakupySetToFields(s, piszZbior(ds)); }

QString kolumnaRej(const QString &symbol)
{
    return symbol.compare(u"MPP", Qt::CaseInsensitive) == 0 ? QStringLiteral("J_MPP") : symbol.toUpper();
}

// GTU columns come first, then the procedures of the current year. Without a year that makes 13 +
// 19 = 32 pairs; for 2022 it is 13 + 16 = 29, with no J_MPP among them.
KolumnyZnacznikow kolumnySprzedazy(TGTUSet gtu, TProcedureSet procedury)
{
    KolumnyZnacznikow k;
    gtuSetToFields(gtu, [&k](const QString &s, int v) { k.emplace_back(kolumnaRej(s), v == 1); });
    procedureSetToFields(procedury, [&k](const QString &s, int v) { k.emplace_back(kolumnaRej(s), v == 1); });
    return k;
}

// Gives the same five columns in any year, with MPP as J_MPP.
KolumnyZnacznikow kolumnyZakupu(TZakupySet zakupy)
{
    KolumnyZnacznikow k;
    zakupySetToFields(zakupy, [&k](const QString &s, int v) { k.emplace_back(kolumnaRej(s), v == 1); });
    return k;
}

std::set<QString> symbole(TGTUSet s)
{
    std::set<QString> w;
    for (const TGtuItem &i : gtuTable())
        if (s.zawiera(i.ID))
            w.insert(i.symbol);
    return w;
}

// Returns plain symbols, so MPP stays MPP and is not turned into J_MPP. The flag matters because
// both kinds of set share one C++ type; with the wrong table, members such as MK or IMP would be
// dropped silently.
std::set<QString> symbole(TProcedureSet s, bool zakup)
{
    std::set<QString> w;
    for (const TProcedureItem &i : zakup ? zakupyTable() : procedureTable())
        if (s.zawiera(i.ID))
            w.insert(i.symbol);
    return w;
}

// The comparison is exact: a lower-case or padded letter matches neither this test nor the next
// one.
bool rejestrSprzedazy(const QString &litera) { return litera == u"S"; }
bool rejestrZakupu(const QString &litera)
{
    return litera == u"Z" || litera == u"K" || litera == u"I" || litera == u"T";
}

std::optional<ZnacznikiDokumentu> czytaj_znaczniki_rej(db::Connection &f, int64_t id)
{
    return czytaj(f, sqlCzytania("id = :x_id"), id);
}

std::optional<ZnacznikiDokumentu> czytaj_znaczniki_wpisu(db::Connection &f, int64_t id_kpr)
{
    return czytaj(f, sqlCzytania("id_wkpr = :x_id"), id_kpr);
}

// Updates only the columns of the chosen kind, and for sales only those of the current year. With
// the year 2022, SW, EE and J_MPP are not in the statement and keep their stored values. WEW
// belongs to both kinds, so either call overwrites it.
int64_t zapisz_znaczniki_rej(db::Transaction &t, int64_t id, const ZnacznikiDokumentu &z, bool sprzedaz)
{
    const KolumnyZnacznikow k = sprzedaz ? kolumnySprzedazy(z.gtu, z.procedury) : kolumnyZakupu(z.zakupy);
    std::string sql = "UPDATE rej SET ";
    for (size_t i = 0; i < k.size(); ++i)
        sql += (i ? ", " : "") + k[i].first.toStdString() + " = :p" + std::to_string(i);
    sql += " WHERE id = :x_id";
    db::Statement st(t, sql);
    // Parameter names follow the index in k, so :p0 belongs to the first column. Both loops must
    // walk the same unchanged list.
    for (size_t i = 0; i < k.size(); ++i)
        st.bind("p" + std::to_string(i), db::Value(k[i].second ? 1 : 0));
    st.bind("x_id", id).execute(t);
    // Zero means that no row has this id; it is not reported as an error here.
    return st.affectedRows();
}

} // namespace vimo::jpk
