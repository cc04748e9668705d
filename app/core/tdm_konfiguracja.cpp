// Tdm: the configuration store, table konfiguracja_qx of the main database.

#include "tdm.h"

#include "bledy_bazy.h"
#include "tdm_p.h"

#include <vimo/db/db.h>

#include <chrono>
#include <random>
#include <thread>

namespace vimo {

namespace {

constexpr int kProbyZapisu = 6;

// TrimRight: blanks and control characters go from the end.
QString bezKoncowychSpacji(const QString &s)
{
    qsizetype e = s.size();
    while (e > 0 && s.at(e - 1).unicode() <= u' ')
        --e;
    return s.left(e);
}

void krotkaPrzerwa()
{
    // A random 1 to 5 ms, so that two workstations that collided do not
    // collide again on the next attempt.
    thread_local std::minstd_rand los{std::random_device{}()};
    std::this_thread::sleep_for(std::chrono::milliseconds(1 + los() % 5));
}

QString sekcjaFV(int idFirmy)
{
    return QStringLiteral("FV_Firma_") + QString::number(idFirmy);
}

} // namespace

QString Tdm::konfiguracja_czytaj(const QString &sekcja, const QString &klucz, const QString &wartosc)
{
    QString wynik = bezKoncowychSpacji(wartosc);
    try {
        if (!FBCONNm)
            throw db::DbError::usage("the main connection is not set");
        // The first row found, should two workstations have stored the key at once.
        db::Statement st(*FBCONNm,
                         "SELECT wartosc FROM konfiguracja_qx WHERE sekcja = :x_sekcja AND klucz = :x_klucz"
                         " ORDER BY id");
        st.bind("x_sekcja", sekcja.toStdString()).bind("x_klucz", klucz.toStdString());
        st.execute();
        if (st.fetch())
            wynik = bezKoncowychSpacji(QString::fromStdString(st[0].toString()));
        st.close();
    } catch (const std::exception &) {
        // A setting that cannot be read takes its default; the reader has
        // nothing to show the user and nothing to decide.
        wynik = tdm_p::trimmed(wartosc);
    }
    return wynik;
}

bool Tdm::konfiguracja_pisz(const QString &sekcja, const QString &klucz, const QString &wartosc)
{
    for (int proba = 0; proba < kProbyZapisu; ++proba) {
        try {
            if (!FBCONNm)
                throw db::DbError::usage("the main connection is not set");
            db::Transaction t(*FBCONNm);
            const db::Params klucze{{"x_sekcja", sekcja.toStdString()}, {"x_klucz", klucz.toStdString()}};
            const db::Value znaleziony = t.queryValue(
                "SELECT FIRST 1 id FROM konfiguracja_qx WHERE sekcja = :x_sekcja AND klucz = :x_klucz ORDER BY id",
                klucze);
            const int64_t id = znaleziony.isNull() ? -1 : znaleziony.toInt64();
            if (id <= 0) {
                t.execute("INSERT INTO konfiguracja_qx (sekcja, klucz, wartosc) VALUES (:x_sekcja, :x_klucz, :x_wartosc)",
                          {{"x_sekcja", sekcja.toStdString()}, {"x_klucz", klucz.toStdString()}, {"x_wartosc", wartosc.toStdString()}});
            } else {
                t.execute("UPDATE konfiguracja_qx SET wartosc = :x_wartosc WHERE id = :x_id",
                          {{"x_wartosc", wartosc.toStdString()}, {"x_id", id}});
            }
            t.commit();
            return true;
        } catch (const std::exception &e) {
            // The transaction rolled back as it went out of scope.
            qq(tekstBledu(e));
            krotkaPrzerwa();
        }
    }
    return false;
}

rfv_konf Tdm::konfFV()
{
    const QString s = sekcjaFV(firma.id);
    const QString fc = QStringLiteral("FV_common");
    auto czytaj = [&](const QString &sekcja, const char *klucz, const QString &domyslna) {
        return tdm_p::trimmed(konfiguracja_czytaj(sekcja, QString::fromUtf8(klucz), domyslna));
    };
    // A firm never set up proposes its own data and the operator, never
    // words that would print as the seller of a real invoice.
    QString nazwaFirmy = tdm_p::trimmed(firma.nazwa);
    if (nazwaFirmy.isEmpty())
        nazwaFirmy = tdm_p::trimmed(firma.nazwaf_1_2);
    const QString kontoFirmy = tdm_p::trimmed(firma.knaprz);
    rfv_konf r;
    r.nazwa = czytaj(s, "nazwa", nazwaFirmy);
    r.miasto = czytaj(s, "miasto", tdm_p::trimmed(firma.miasto));
    r.adres = czytaj(s, "adres", make_adres(firma.kod_p, tdm_p::trimmed(firma.miasto), firma.ulica, firma.nr_d, firma.nr_l));
    r.konto = czytaj(s, "konto", kontoFirmy);
    r.konto1 = czytaj(s, "konto1", kontoFirmy);
    r.konto2 = czytaj(s, "konto2", QString());
    r.konto3 = czytaj(s, "konto3", QString());
    r.nazwisko = czytaj(s, "nazwisko", tdm_p::trimmed(nazwa_operatora));
    r.forma = czytaj(s, "forma", QStringLiteral("Gotówka"));
    r.wprzod = tns2b(czytaj(s, "wprzod", QStringLiteral("T")));
    bool liczba = false;
    r.dni = czytaj(s, "dni", QStringLiteral("0")).toInt(&liczba);
    if (!liczba)
        r.dni = 0;
    r.vat_rc_1 = czytaj(fc, "VAT_rc_1", QStringLiteral("OOt"));
    r.vat_rc_2 = czytaj(fc, "VAT_rc_2", QStringLiteral("OOu"));
    r.vat_rc_3 = czytaj(fc, "VAT_rc_3", QStringLiteral("n/p"));
    return r;
}

bool Tdm::konfFV(const rfv_konf &wsad)
{
    const QString s = sekcjaFV(firma.id);
    const QString fc = QStringLiteral("FV_common");
    const std::pair<QString, std::pair<const char *, QString>> klucze[] = {
        {s, {"nazwa", wsad.nazwa}},
        {s, {"miasto", wsad.miasto}},
        {s, {"adres", wsad.adres}},
        {s, {"konto", wsad.konto}},
        {s, {"konto1", wsad.konto1}},
        {s, {"konto2", wsad.konto2}},
        {s, {"konto3", wsad.konto3}},
        {s, {"nazwisko", wsad.nazwisko}},
        {s, {"forma", wsad.forma}},
        {s, {"wprzod", tnb2s(wsad.wprzod)}},
        {s, {"dni", QString::number(wsad.dni)}},
        {fc, {"VAT_rc_1", wsad.vat_rc_1}},
        {fc, {"VAT_rc_2", wsad.vat_rc_2}},
        {fc, {"VAT_rc_3", wsad.vat_rc_3}},
    };
    for (const auto &[sekcja, para] : klucze) {
        if (!konfiguracja_pisz(sekcja, QString::fromUtf8(para.first), para.second))
            return false;
    }
    return true;
}

} // namespace vimo
