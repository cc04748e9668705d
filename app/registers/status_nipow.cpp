/*
 * Examines the tax numbers in a register's rows and collects those with a problem. sprawdz_nipy
 * walks the dataset, passes over rows without VAT outside register S by means of
 * kwotaVatDoSprawdzenia, and hands each number not yet listed to opisProblemuNip. That function
 * asks VIES about EU numbers and the register about valid Polish ones, and returns an empty text
 * when nothing is wrong. Numbers with an empty text stay in the working list until the end, so
 * they are not asked twice.
 */
#include "status_nipow.h"

#include "uslugi_nip.h"

#include <eksport_listy.h>
#include <tdm.h>

namespace vimo::registers {

namespace {

// A missing or null field counts as zero. The sign is dropped so that amounts in different fields
// cannot cancel out: 23.00 and -23.00 add up to 46.00, and the row is still examined.
Money bezwzgl(dane::ClientDataSet &cds, const char *pole)
{
    const dane::TField *f = cds.findField(pole);
    if (!f || f->isNull())
        return Money{};
    const Money m = f->asCurrency();
    return m < Money{} ? -m : m;
}

} // namespace

Money kwotaVatDoSprawdzenia(dane::ClientDataSet &cds, const QString &litera)
{
    // A letter not listed here gets a non-zero amount, so its rows are not skipped for lack of
    // VAT.
    std::vector<const char *> pola;
    if (litera == u"S")
        pola = {"VAT_A", "VAT_B", "VAT_C"};
    else if (litera == u"Z")
        pola = {"VAT_A", "VAT_B", "VAT_C", "VAT_V0"};
    else if (litera == u"K" || litera == u"I")
        pola = {"VAT_KOSZT"};
    else if (litera == u"T")
        pola = {"SVAT", "VAT_UE", "VAT_IT", "VAT_IU", "VAT_TP", "VAT_RC"};
    else if (litera == u"P")
        pola = {"VAT_S", "VAT_Z", "VAT_I"};
    else
        return Money::fromUnits(1);
    Money s;
    for (const char *p : pola)
        s += bezwzgl(cds, p);
    return s;
}

QString opisProblemuNip(UslugiNip &uslugi, const QString &nip, int rok)
{
    const TNIPUE ue = Tdm::jnip_ue(nip, rok);
    if (ue.ok) {
        uslugi::TVatEuStatus s;
        try {
            s = uslugi.vies(ue.kraj, ue.numer);
        } catch (const std::exception &) {
            // A failed call becomes a line in the list, and the walk goes on to the next number.
            s.ok = false;
        }
        if (!s.ok)
            return QStringLiteral("? BŁĄD / Serwis niedostępny");
        if (!s.valid)
            return QStringLiteral("Nieważny numer VAT dla transakcji transgranicznych w obrębie UE");
        return {};
    }
    const QString cyfry = Tdm::stringcyfrowy(nip);
    if (!Tdm::nip_pl_ok(cyfry))
        return QStringLiteral("? Błąd w NIP (lub poza UE)");
    uslugi::TBIR1RegonNip r;
    try {
        r = uslugi.rejestr(cyfry);
    } catch (const std::exception &) {
        r.ok = false;
    }
    if (!r.ok)
        return QStringLiteral("? BŁĄD / Serwis niedostępny");
    if (r.NIP.trimmed().startsWith(u'?'))
        return QStringLiteral("? UWAGA - Błędne dane");
    QString opis;
    // A status starting with C adds no text, while Z gives "Z - Zwolniony". An end date is added
    // in either case, and the trim removes its leading spaces when it stands alone.
    if (!r.statusVat.trimmed().startsWith(u'C'))
        opis = r.statusVat.trimmed() + QStringLiteral(" - ") + r.opisVat.trimmed();
    if (zakonczylDzialalnosc(r))
        opis = (opis + QStringLiteral("  Data zak. działaln.: ")
                + Tdm::formdate(r.DataZakonczeniaDzialalnosci.date, QStringLiteral("dd.mm.yyyy")))
                   .trimmed();
    return opis;
}

WynikStatusow sprawdz_nipy(dane::ClientDataSet &cds, const QString &litera, UslugiNip &uslugi, int rok,
                           const std::function<bool(int, int)> &postep)
{
    WynikStatusow w;
    // The window's list: the first row holds the progress text, new numbers
    // go in under it.
    std::vector<WierszStatusu> lista{{QStringLiteral("Sprawdzam NIP..."), QString()}};
    if (!cds.active())
        return w;
    const grids::cds_stan stan = grids::freeze_on(cds);
    try {
        const int wszystkich = cds.recordCount();
        int nr = 0;
        for (cds.first(); !cds.eof(); cds.next()) {
            ++nr;
            if (postep && !postep(nr, wszystkich)) {
                w.przerwano = true;
                break;
            }
            const bool sprzedaz = litera == u"S";
            if (!sprzedaz && kwotaVatDoSprawdzenia(cds, litera).isZero())
                continue;
            const dane::TField *pole = cds.findField("NIP");
            const QString nip = pole ? pole->asString().trimmed().toUpper() : QString();
            if (nip.isEmpty()) {
                if (sprzedaz)
                    continue;
                const dane::TField *lp = cds.findField("LP_REJ");
                const dane::TField *dr = cds.findField("DATA_REJ");
                QString data;
                if (dr && !dr->isNull()) {
                    const db::Date d = dr->asDate();
                    data = Tdm::formdate(TDate::fromYmd(d.year, d.month, d.day), QStringLiteral("dd.mm.yyyy"));
                }
                // Goes in under the progress row at index 0. Rows without a number are not merged:
                // each gets its own entry.
                lista.insert(lista.begin() + 1,
                             {QStringLiteral("? Brak NIPu"),
                              QStringLiteral("Poz. ") + (lp ? lp->asString().trimmed() : QString())
                                  + QStringLiteral(" z ") + data});
                continue;
            }
            // Plain text is compared, so 725-000-00-16 and 7250000016 count as two numbers and
            // both are looked up.
            bool juz = false;
            for (const WierszStatusu &x : lista)
                juz = juz || x.nip.trimmed() == nip;
            if (juz)
                continue;
            lista.insert(lista.begin() + 1, {nip, opisProblemuNip(uslugi, nip, rok)});
        }
    } catch (...) {
        // An exception, for example one thrown by postep, must not leave the grid frozen.
        grids::freeze_off(stan, true);
        throw;
    }
    grids::freeze_off(stan, true);
    // The progress row has an empty description, so it drops out here with the numbers that have
    // no problem.
    for (const WierszStatusu &x : lista)
        if (!x.opis.isEmpty())
            w.lista.push_back(x);
    return w;
}

} // namespace vimo::registers
