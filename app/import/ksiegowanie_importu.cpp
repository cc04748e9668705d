/*
 * Writes an import plan to the firm's database in a single posting. Amounts are checked first;
 * then a callback given to ksiega::ksieguj inserts each document's book row and register rows, and
 * renumbers the book and the registers once all rows are in. The shared krok always holds the step
 * in hand, so that a failure can say how far the work got. A step that fails throws
 * PrzerwanieKsiegowania, which the callback catches and hands to the posting service as text; an
 * empty text means success.
 */
#include "ksiegowanie_importu.h"

#include "kwoty_kolumn.h"
#include "tdm.h"

#include <vimo/db/db.h>

namespace vimo::import {

namespace {

// A failure inside the booking's transaction, with the step it reached.
struct PrzerwanieKsiegowania : std::runtime_error
{
    PrzerwanieKsiegowania(QString k, const QString &t) : std::runtime_error(t.toStdString()), krok(std::move(k)), tekst(t) {}
    QString krok;
    QString tekst;
};

// Turns a failed result into the exception, so the sequence of inserts needs no check of its own
// after each step. The prefix tells the user which table or register refused, such as "kpr " or
// "sprz ".
void wymagaj(const refekt &r, const QString &krok, const QString &przedrostek)
{
    if (!r.ok)
        throw PrzerwanieKsiegowania(krok, przedrostek + r.text);
}

asql zAudytem(asql k, const QString &kiedy)
{
    Tdm::aadd(k, QStringLiteral("kto"), Tdm::sts(login_operatora));
    Tdm::aadd(k, QStringLiteral("kiedy"), kiedy);
    return k;
}

// The time comes from the server, not from the station's clock, and is read once per run, so all
// rows of an import carry the same stamp. RDB$DATABASE holds exactly one row. The result is
// already a quoted SQL literal, ready for zAudytem.
QString czasSerwera(db::Transaction &t)
{
    const db::Value v = t.queryValue("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
    return QStringLiteral("'") + QString::fromStdString(v.toTimestamp().toIsoString()) + u'\'';
}

} // namespace

WynikKsiegowania ksiegujPlan(Tdm &dm, db::Connection &f, const PlanImportu &plan,
                             const std::function<void(int, int)> &postep)
{
    WynikKsiegowania wynik;
    QString krok = QStringLiteral("0");
    // The plan refuses such amounts already; a plan made otherwise is held
    // to the same columns before anything is written.
    for (const DokumentPlanu &d : plan.dokumenty) {
        // The first reason found is kept: the book row is checked before the registers, and a
        // document without a book row is checked on its registers alone.
        QString powod = d.ksiega ? kwotyPozaKolumnami(plan.ryczalt ? "RYCZ" : "KPR", *d.ksiega) : QString();
        for (const ksiega::WierszRejestru &r : d.rejestr)
            if (powod.isEmpty())
                powod = kwotyPozaKolumnami("REJ", r.kolumny);
        if (!powod.isEmpty()) {
            wynik.blad = {QStringLiteral("13"), QStringLiteral("Dokument ") + d.dowod + QStringLiteral(": ") + powod};
            return wynik;
        }
    }
    BladImportu porazka;
    ksiega::Zlecenie z;
    // The rows of the whole import go in the posting's own transaction,
    // after the firm's lock, so that no other station numbers the same
    // stretch meanwhile.
    z.w_transakcji = [&](db::Transaction &t, int) -> QString {
        // Cleared on entry, so that a failure left by an earlier call cannot be reported for this
        // one.
        porazka = {};
        const QString tabela = plan.ryczalt ? QStringLiteral("rycz") : QStringLiteral("kpr");
        try {
            const QString kiedy = czasSerwera(t);
            const int ile = static_cast<int>(plan.dokumenty.size());
            int zrobione = 0;
            for (const DokumentPlanu &d : plan.dokumenty) {
                krok = QStringLiteral("11");
                // Stays 0 for a document with no book row, and the register rows below then carry
                // that 0 as their link.
                int id = 0;
                if (d.ksiega) {
                    // The id is taken before the insert because the register rows need it as their
                    // link to the book row.
                    id = Tdm::get_id(tabela, t);
                    asql k;
                    Tdm::aadd(k, QStringLiteral("id"), QString::number(id));
                    k.insert(k.end(), d.ksiega->begin(), d.ksiega->end());
                    // Step 11 covers taking the id, step 20 the insert itself; krok must move
                    // before the call it describes.
                    krok = QStringLiteral("20");
                    wymagaj(dm.insert(t, tabela, zAudytem(std::move(k), kiedy)), krok, tabela + u' ');
                }
                for (const ksiega::WierszRejestru &r : d.rejestr) {
                    krok = r.typ_rej == QLatin1String("S")   ? QStringLiteral("30")
                           : r.typ_rej == QLatin1String("Z") ? QStringLiteral("40")
                                                              : QStringLiteral("50");
                    // Only S rows of a plan with ryczalt set link through id_wrycz; all other rows
                    // use id_wkpr.
                    asql k;
                    Tdm::aadd(k, QStringLiteral("id"), QStringLiteral("-1"));
                    // A document without its book row links to none.
                    Tdm::aadd(k, plan.ryczalt && r.typ_rej == QLatin1String("S") ? QStringLiteral("id_wrycz")
                                                                                : QStringLiteral("id_wkpr"),
                              QString::number(id));
                    Tdm::aadd(k, QStringLiteral("typ_rej"), Tdm::sts(r.typ_rej));
                    Tdm::aadd(k, QStringLiteral("war_rej"), QString::number(r.war_rej));
                    k.insert(k.end(), r.kolumny.begin(), r.kolumny.end());
                    const QString p = r.typ_rej == QLatin1String("S")   ? QStringLiteral("sprz ")
                                      : r.typ_rej == QLatin1String("Z") ? QStringLiteral("zak ")
                                                                         : QStringLiteral("tp ");
                    wymagaj(dm.insert(t, QStringLiteral("rej"), zAudytem(std::move(k), kiedy)), krok, p);
                }
                ++zrobione;
                if (postep)
                    postep(zrobione, ile);
            }
            krok = QStringLiteral("60");
            // Renumbering waits until every document is inserted, since it has to take in all the
            // new rows from the plan's earliest date on.
            wymagaj(plan.ryczalt ? Tdm::numeruj_rycz(t, plan.ksiega, plan.od) : Tdm::numeruj_qx(t, plan.ksiega, plan.od),
                    krok, QStringLiteral("(K) "));
            krok = QStringLiteral("70");
            // Each entry's key starts with the register type and its value is the date to renumber
            // from.
            for (const auto &[m, od] : plan.miesiace) {
                const QString &typ = std::get<0>(m);
                krok = typ == QLatin1String("S") ? QStringLiteral("72")
                       : typ == QLatin1String("Z") ? QStringLiteral("74")
                                                   : QStringLiteral("76");
                wymagaj(Tdm::numeruj_vat(t, typ, 0, od), krok, u'(' + typ + QStringLiteral(") "));
            }
            // Set before the transaction has ended, so a later failure must reset it to 0, as is
            // done below.
            wynik.dokumenty = ile;
        } catch (const PrzerwanieKsiegowania &e) {
            // Only the failures raised by wymagaj are caught here; other exceptions, such as a
            // database error, leave the callback.
            porazka = {e.krok, e.tekst};
            return e.tekst;
        }
        return QString();
    };
    const ksiega::Wynik w = ksiega::ksieguj(dm, f, z);
    wynik.ok = w.ok;
    if (!w.ok) {
        wynik.dokumenty = 0;
        // An empty porazka means the failure did not come through wymagaj, so the last krok is
        // used: "0" if the callback never began, "11" if taking an id threw.
        wynik.blad = porazka.krok.isEmpty() ? BladImportu{krok, w.text} : porazka;
    }
    return wynik;
}

} // namespace vimo::import
