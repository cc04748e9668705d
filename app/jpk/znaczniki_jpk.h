#pragma once

// The JPK_V7 markers of one sales or purchase document: the marker tables,
// the sets and their conversions to texts, descriptions and the marker
// columns of a register row.

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace vimo::db { class Connection; class Transaction; }
namespace vimo::dane { class ClientDataSet; }

namespace vimo::jpk {

enum class TProcedureID : uint8_t {
    KOR, SW, EE, TP, TT_WNT, TT_D, MR_T, MR_UZ, I_42, I_63, B_SPV, B_SPV_DOSTAWA, B_MPV_PROWIZJA, RO, MK, VAT_RR,
    WEW, FP, MPP, IMP, WSTO_EE, IED, PUNKNOWN
};
enum class TGtuID : uint8_t {
    GTU_01, GTU_02, GTU_03, GTU_04, GTU_05, GTU_06, GTU_07, GTU_08, GTU_09, GTU_10, GTU_11, GTU_12, GTU_13, GUNKNOWN
};

// A set of markers; bit n is the member with value n.
template<typename E, typename Bity>
class ZbiorZnacznikow
{
public:
    ZbiorZnacznikow() = default;
    ZbiorZnacznikow(std::initializer_list<E> l)
    {
        for (E e : l)
            dodaj(e);
    }
    static ZbiorZnacznikow zBitow(Bity b)
    {
        ZbiorZnacznikow z;
        z.m_bity = b;
        return z;
    }
    Bity bity() const { return m_bity; }
    bool zawiera(E e) const { return bit(e) && (m_bity & bit(e)); }
    void dodaj(E e) { m_bity |= bit(e); }
    void usun(E e) { m_bity &= static_cast<Bity>(~bit(e)); }
    bool pusty() const { return m_bity == 0; }
    bool operator==(const ZbiorZnacznikow &) const = default;

private:
    static Bity bit(E e)
    {
        const unsigned n = static_cast<unsigned>(e);
        return n < sizeof(Bity) * 8 ? static_cast<Bity>(Bity{1} << n) : Bity{0};
    }
    Bity m_bity = 0;
};

using TGTUSet = ZbiorZnacznikow<TGtuID, uint16_t>;
using TProcedureSet = ZbiorZnacznikow<TProcedureID, uint32_t>;
// Only MK, VAT_RR, WEW, MPP and IMP occur.
using TZakupySet = TProcedureSet;

struct TGtuItem
{
    TGtuID ID = TGtuID::GUNKNOWN;
    QString symbol;
    QString description;
};
struct TProcedureItem
{
    TProcedureID ID = TProcedureID::PUNKNOWN;
    QString symbol;
    QString description;
};
using TGTUArray = std::vector<TGtuItem>;
using TProcedureArray = std::vector<TProcedureItem>;
using TZakupyArray = std::vector<TProcedureItem>;

// The live tables; the procedure table follows the marker year.
const TGTUArray &gtuTable();
const TProcedureArray &procedureTable();
const TZakupyArray &zakupyTable();
void buildJpkAttrTables();
// Stores the year and rebuilds the tables; returns the previous year.
int setJpkAttrYear(int rok);
int jpkAttrYear();

// Lookups by ID; a marker the current table lacks gives the unknown ID and
// empty texts.
TGtuItem gtuItemByCode(TGtuID id);
TProcedureItem procedureItemByCode(TProcedureID id);
TProcedureItem zakupItemByCode(TProcedureID id);

// Each member's symbol followed by ";", in ID order.
QString gtuSetToText(TGTUSet s);
QString procedureSetToText(TProcedureSet s);
QString zakupySetToText(TZakupySet s);
// Per member: symbol, CR, description, CR.
QString gtuSetToDescription(TGTUSet s);
QString procedureSetToDescription(TProcedureSet s);
QString zakupySetToDescription(TZakupySet s);

// A row's field by the marker's symbol, read as an integer; a missing field
// is the caller's error and throws.
using CzytajPole = std::function<int(const QString &symbol)>;
using PiszPole = std::function<void(const QString &symbol, int wartosc)>;

TGTUSet gtuSetFromFields(const CzytajPole &pole);
TProcedureSet procedureSetFromFields(const CzytajPole &pole);
TZakupySet zakupySetFromFields(const CzytajPole &pole);
void procedureSetToFields(TProcedureSet s, const PiszPole &pole);
void zakupySetToFields(TZakupySet s, const PiszPole &pole);
void gtuSetToFields(TGTUSet s, const PiszPole &pole);

// The same over a dataset positioned on a row (in edit or insert state to
// write); fields named by the symbol, DataSetError when one is missing.
TGTUSet gtuSetFromFields(dane::ClientDataSet &ds);
TProcedureSet procedureSetFromFields(dane::ClientDataSet &ds);
TZakupySet zakupySetFromFields(dane::ClientDataSet &ds);
void gtuSetToFields(TGTUSet s, dane::ClientDataSet &ds);
void procedureSetToFields(TProcedureSet s, dane::ClientDataSet &ds);
void zakupySetToFields(TZakupySet s, dane::ClientDataSet &ds);

// ---- the marker columns of a register row (table rej) ----

// The column of a symbol as a statement writes it: MPP lives in J_MPP.
QString kolumnaRej(const QString &symbol);
// The column pairs the posting service writes into a new register row:
// every marker of the current tables, 1 or 0 (the shape of the book's
// Znaczniki).
using KolumnyZnacznikow = std::vector<std::pair<QString, bool>>;
KolumnyZnacznikow kolumnySprzedazy(TGTUSet gtu, TProcedureSet procedury);
KolumnyZnacznikow kolumnyZakupu(TZakupySet zakupy);

// The symbols of a set, as the register browser's marker update names them.
std::set<QString> symbole(TGTUSet s);
std::set<QString> symbole(TProcedureSet s, bool zakup);

// The markers one register row carries.
struct ZnacznikiDokumentu
{
    TGTUSet gtu;
    TProcedureSet procedury;
    TZakupySet zakupy;
    bool operator==(const ZnacznikiDokumentu &) const = default;
};
// Register letters whose rows carry sales or purchase markers.
bool rejestrSprzedazy(const QString &litera);
bool rejestrZakupu(const QString &litera);

// Reads register row `id`; nullopt when it does not exist. DbError from below.
std::optional<ZnacznikiDokumentu> czytaj_znaczniki_rej(db::Connection &f, int64_t id);
// The markers of a book entry: those of its first register row (id_wkpr).
std::optional<ZnacznikiDokumentu> czytaj_znaczniki_wpisu(db::Connection &f, int64_t id_kpr);
// Writes the sales (GTU and procedure) or purchase markers of register row
// `id` in the caller's transaction; returns the rows changed.
int64_t zapisz_znaczniki_rej(db::Transaction &t, int64_t id, const ZnacznikiDokumentu &z, bool sprzedaz);

} // namespace vimo::jpk
