/*
 * Checks contractor records and writes them to the database. Saving runs blad_numeru first, so a
 * refused NIP or REGON opens no transaction; the empty-field check and the length mark are
 * separate calls that saving does not repeat. On the way to SQL, texts pass through t and markers
 * through z. Errors thrown while writing come back as text in refekt, and ok turns true once the
 * commit has succeeded.
 */
#include "kontrahenci.h"

#include <bledy_bazy.h>

#include "tdm.h"

#include <vimo/db/db.h>

namespace vimo::registers {

QString znak_za_dlugi(const QString &tekst, bool rodzaj_meski)
{
    const qsizetype nadmiar = tekst.trimmed().size() - kDlugoscNazwy;
    // Length is counted after trimming: 55 characters give 5 and "za długa (5)", while 50 or fewer
    // give an empty mark.
    if (nadmiar <= 0)
        return {};
    return (rodzaj_meski ? QStringLiteral("za długi (") : QStringLiteral("za długa (")) + QString::number(nadmiar) + u')';
}

QString brak_pola(const rkontr &k)
{
    if (k.logo.trimmed().isEmpty())
        return QStringLiteral("Pole \"LOGO\" nie może być puste");
    if (k.nazwa.trimmed().isEmpty())
        return QStringLiteral("Pole \"NAZWA\" nie może być puste");
    return {};
}

BladNumeru blad_numeru(const rkontr &k)
{
    // NIP is judged before REGON, so when both are wrong the caller learns of the NIP first.
    if (QString p = Tdm::powod_nip_kontrahenta(k.nip); !p.isEmpty())
        return {BladNumeru::Nip, p};
    if (QString p = Tdm::powod_regon(k.regon); !p.isEmpty())
        return {BladNumeru::Regon, p};
    return {};
}

namespace {

std::string t(const QString &s, int n)
{
    // Trimming comes before the cut, so leading spaces take no room in the column; n counts
    // characters of the QString, not bytes of the UTF-8 result.
    return s.trimmed().left(n).toStdString();
}
int z(int8_t v)
{
    // A marker other than 1, such as 2 or -1, is stored as 0.
    return v == 1 ? 1 : 0;
}

} // namespace

refekt zapisz_kontrahenta(db::Connection &firma, const rkontr &k, const QString &login)
{
    refekt r;
    if (const BladNumeru b = blad_numeru(k); b.pole != BladNumeru::Brak) {
        r.text = b.powod;
        return r;
    }
    try {
        db::Transaction tr(firma);
        int id = k.id;
        const bool nowy = id < 1;
        if (nowy)
            id = Tdm::get_id(QStringLiteral("kontrahenci"), tr);
        // One parameter set serves both statements, so a column added here has to appear in the
        // INSERT and in the UPDATE.
        db::Params p{{"x_logo", t(k.logo, 20)},         {"x_nazwa", t(k.nazwa, kDlugoscNazwy)},
                     {"x_adres", t(k.adres, kDlugoscNazwy)}, {"x_nip", t(k.nip, 15)},
                     {"x_opis", t(k.opis, 30)},         {"x_def_nr", t(k.nr_dok, 40)},
                     {"x_regon", t(k.regon, 15)},       {"x_pesel", t(k.pesel, 15)},
                     {"x_tel1", t(k.tel, 30)},          {"x_konto", t(k.konto, 40)},
                     {"x_email", t(k.email, 50)},       {"x_nazwa_pelna", t(k.nazwa_plus, 100)},
                     {"x_adres_pelny", t(k.adres_plus, 100)}, {"x_uwagi", t(k.uwagi, 100)},
                     {"x_g_tp", z(k.tp)},               {"x_g_mk", z(k.mk)},
                     {"x_g_vat_rr", z(k.vat_rr)},       {"x_g_imp", z(k.imp)},
                     {"x_g_ro", z(k.ro)},               {"x_kto", t(login, 5)},
                     {"x_id", id}};
        if (nowy) {
            tr.execute("INSERT INTO kontrahenci (logo, nazwa, adres, nip, opis, def_nr, regon, pesel, tel1, konto, email,"
                       " nazwa_pelna, adres_pelny, uwagi, g_tp, g_mk, g_vat_rr, g_imp, g_ro, skasowany, kto, kiedy, id)"
                       " VALUES (:x_logo, :x_nazwa, :x_adres, :x_nip, :x_opis, :x_def_nr, :x_regon, :x_pesel, :x_tel1,"
                       " :x_konto, :x_email, :x_nazwa_pelna, :x_adres_pelny, :x_uwagi, :x_g_tp, :x_g_mk, :x_g_vat_rr,"
                       " :x_g_imp, :x_g_ro, 'N', :x_kto, CURRENT_TIMESTAMP, :x_id)",
                       p);
        } else {
            // Setting skasowany to 'N' also brings back a contractor that was marked deleted
            // before.
            tr.execute("UPDATE kontrahenci SET logo=:x_logo, nazwa=:x_nazwa, adres=:x_adres, nip=:x_nip, opis=:x_opis,"
                       " def_nr=:x_def_nr, regon=:x_regon, pesel=:x_pesel, tel1=:x_tel1, konto=:x_konto,"
                       " email=:x_email, nazwa_pelna=:x_nazwa_pelna, adres_pelny=:x_adres_pelny, uwagi=:x_uwagi,"
                       " g_tp=:x_g_tp, g_mk=:x_g_mk, g_vat_rr=:x_g_vat_rr, g_imp=:x_g_imp, g_ro=:x_g_ro,"
                       " skasowany='N', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                       p);
        }
        tr.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.ok = false;
        r.text = tekstBledu(e);
    }
    return r;
}

refekt skasuj_kontrahenta(db::Connection &firma, int id, const QString &login)
{
    refekt r;
    try {
        db::Transaction tr(firma);
        // The row itself stays, so a later save under the same id can restore it.
        tr.execute("UPDATE kontrahenci SET skasowany='T', kto=:x_kto, kiedy=CURRENT_TIMESTAMP WHERE id=:x_id",
                   db::Params{{"x_kto", t(login, 5)}, {"x_id", id}});
        tr.commit();
        r.ok = true;
        r.id = id;
    } catch (const std::exception &e) {
        r.text = tekstBledu(e);
    }
    return r;
}

} // namespace vimo::registers
