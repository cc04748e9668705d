/*
 * Seeds the table of offices from the program's register, looks one office up by its number, and
 * tells a confirmed office from the default one. The confirmation is a configuration text kept per
 * firm: potwierdz_urzad writes it and urzad_wybrany compares against it, so both work on the firm
 * open at that moment and need FBCONNm.
 */
#include "tdm.h"

#include <vimo/db/db.h>

namespace vimo {

int Tdm::zapisz_us(db::Transaction &m)
{
    const RejestrUrzedow r = rejestr_urzedow();
    int dodane = 0;
    try {
        for (size_t i = 0; i < r.ile; ++i) {
            const db::Params kod{{"x_ident", r.dane[i].kod}};
            // Deleted rows count as present, so that an office the user
            // removed does not come back.
            if (!m.query("SELECT id, nr_ident, nazwa FROM urz_sk WHERE nr_ident=:x_ident", kod).empty())
                continue;
            m.execute("INSERT INTO urz_sk (nazwa,nr_ident, skasowany) VALUES (:x_nazwa, :x_ident, 'N')",
                      db::Params{{"x_nazwa", r.dane[i].nazwa}, {"x_ident", r.dane[i].kod}});
            // Counted only once the insert has returned, so after a database error the caller
            // still gets the number of rows added before it. Nothing is committed here; that stays
            // with the owner of the transaction.
            ++dodane;
        }
    } catch (const db::DbError &) {
        // The remaining offices wait for the next start; nothing the user
        // could act on now.
    }
    return dodane;
}

namespace {

QString kluczUrzedu(int idw)
{
    // Index 0 gives "US_WYBRANY", index 3 gives "US_WYBRANY_WSP3". Writer and reader both take the
    // key from here, or a confirmation would never be found again.
    return idw == 0 ? QStringLiteral("US_WYBRANY") : QStringLiteral("US_WYBRANY_WSP") + QString::number(idw);
}

} // namespace

bool Tdm::urzad_wybrany(int idw, int id_us)
{
    if (id_us <= 0)
        return false;
    // Only the default number is ambiguous, so any other positive number counts as chosen without
    // a lookup.
    if (id_us != kUrzadDomyslny)
        return true;
    return FBCONNm
           && konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(firma.id), kluczUrzedu(idw), QString())
                      .trimmed()
                  == QString::number(id_us);
}

void Tdm::potwierdz_urzad(int idw, int id_us)
{
    if (FBCONNm)
        konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(firma.id), kluczUrzedu(idw), QString::number(id_us));
}

rurz_sk Tdm::get_urz_sk(db::Connection &m, int ident)
{
    rurz_sk u;
    const db::QueryResult r =
        m.query("SELECT FIRST 1 * FROM urz_sk WHERE nr_ident=:x_ident", db::Params{{"x_ident", ident}});
    if (r.empty()) {
        u.jest = false;
        u.ident = 0;
        u.nazwa = QStringLiteral("<BRAK>");
        return u;
    }
    auto t = [&](const char *kol) { return QString::fromStdString(r.at(0, kol).toTrimmed()).trimmed(); };
    u.jest = true;
    u.ident = r.at(0, "nr_ident").toInt();
    u.nazwa = t("nazwa");
    u.adres = t("adres");
    u.konto = t("konto");
    u.konto_pit = t("konto_pit");
    return u;
}

} // namespace vimo
