#pragma once

#include <bazy_testowe.h>
#include <globalne_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDate>

#include <string>
#include <utility>
#include <vector>

namespace vimo::testy {

inline Money kwota(const char *t)
{
    return *Money::parse(t);
}

// A firm database as the structure pass makes it, with a data module on
// it and a firm that is a natural person.
struct BazaDeklaracji
{
    // `nazwa`: also the seed rows of a new firm of that name (the book's posting needs them).
    explicit BazaDeklaracji(const QString &nazwa = {}) : baza(vimo::testing::opcjeBazyFirmy(nazwa))
    {
        vimo::testing::ustawGlobalneLogowania(baza);
        dm.FBCONNf = &f;
        firma.rodzaj = 2;
        firma.nazwisko = QStringLiteral("Kowalski");
        firma.imie = QStringLiteral("Jan");
        firma.urz_sk = QStringLiteral("Urząd Skarbowy Warszawa-Śródmieście");
        firma.data_ur = TDate::fromYmd(1970, 5, 4);
    }
    ~BazaDeklaracji() { dm.FBCONNf = nullptr; }

    // One register row with the named columns; skasowany 'N' unless given.
    int rej(const std::string &typ, int war, QDate data, std::vector<std::pair<std::string, db::Value>> kolumny)
    {
        db::Transaction t(f);
        const int id = int(t.nextId("REJ_ID_GEN"));
        bool skasowany = false;
        for (auto &[k, v] : kolumny)
            skasowany = skasowany || k == "skasowany";
        std::string nazwy = skasowany ? "id, typ_rej, war_rej, data_rej" : "id, typ_rej, war_rej, data_rej, skasowany";
        std::string znaki = skasowany ? "?, ?, ?, ?" : "?, ?, ?, ?, 'N'";
        db::Params p{id, typ, war, db::Date{data.year(), data.month(), data.day()}};
        for (auto &[k, v] : kolumny) {
            nazwy += ", " + k;
            znaki += ", ?";
            p.add(std::move(v));
        }
        t.execute("INSERT INTO rej (" + nazwy + ") VALUES (" + znaki + ")", p);
        t.commit();
        return id;
    }

    db::testing::TempDatabase baza;
    db::Connection f{baza.connect()};
    Tdm dm;
    rdanefirmy firma;
};

} // namespace vimo::testy
