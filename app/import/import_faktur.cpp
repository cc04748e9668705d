/*
 * Takes the user from a choice of days to booked invoices. importZListyFaktur checks that there
 * are invoices and asks for the range, then import_wystawionych_faktur reads them under a progress
 * dialog, lists the skipped ones and opens the review form. The form's ksiegowano flag is the
 * final answer. Both functions work on the current month in okres and on the data module's firm
 * connection.
 */
#include "import_faktur.h"

#include "faktury_wlasne.h"
#include "tform_imp_ub.h"
#include "tform_import_zakres.h"

#include <pokaz_bledu.h>
#include <tdm.h>

#include <QDate>
#include <QLabel>
#include <QProgressDialog>

using vimo::dialogi::pokazBlad;

namespace vimo::import {

bool import_wystawionych_faktur(QWidget *owner, int od, int do_, const raktywna_ksiega &ksiega, int minday,
                                int defday)
{
    Tdm &d = dm();
    d.czekaj(true);
    TForm_imp_UB s(owner);
    s.setWindowTitle(QStringLiteral("Import wystawionych faktur"));
    s.mode = 10;
    s.importuj_gtu = false;
    s.minday = minday;
    s.defday = defday;
    s.akt_ksiega = ksiega;
    s.data1 = TDate::fromYmd(okres.rok, okres.mc, od);
    s.Label_tytul->setText(tytulImportu(QStringLiteral("Import wystawionych faktur"), od, do_, okres));
    // A long month shows how far the reading got and may be given up.
    QProgressDialog postep(QStringLiteral("Czytam faktury"), QStringLiteral("Anuluj [Esc]"), 0, 0, owner);
    postep.setWindowModality(Qt::WindowModal);
    postep.setMinimumDuration(500);
    // Two kinds of failure come out of t: an exception thrown inside, reported through blad(), and
    // a table that is absent because the user cancelled, which ends without a message.
    const auto t = naKrawedzi([&] {
        if (!d.FBCONNf)
            throw std::runtime_error("Brak połączenia z bazą firmy");
        return czytajFakturyWlasne(*d.FBCONNf, okres, od, do_, [&](int przeczytane, int wszystkie) {
            postep.setMaximum(wszystkie);
            // On a window-modal dialog setValue also processes events, so the cancel button and
            // Esc are noticed by the next line.
            postep.setValue(przeczytane);
            return !postep.wasCanceled();
        });
    });
    postep.reset();
    d.czekaj(false);
    if (!t) {
        pokazBlad(owner, QStringLiteral("Wystąpił błąd"), t.blad());
        return false;
    }
    if (!t->has_value())
        return false;
    if (!(*t)->pominiete().empty())
        d.pokaz_info(owner, QStringLiteral("UWAGA"), QStringLiteral("Nie zaimportowano:"),
                     opisPominietych((*t)->pominiete()), clYellow, clBlack);
    if (!(*t)->wiersze().empty()) {
        // The table is moved away here, so the skipped list has to be shown before this point.
        s.ustawTabele(std::move(**t));
        s.ustawKolumny(QStringLiteral("IMP_FV"), QStringLiteral("IMPUB-S"));
    }
    s.exec();
    return s.ksiegowano;
}

bool importZListyFaktur(QWidget *owner, const raktywna_ksiega &ksiega, int minday)
{
    Tdm &d = dm();
    if (!d.FBCONNf || !d.sa_faktury()) {
        d.pokaz_info(owner, QStringLiteral("Komunikat"), QStringLiteral("Brak faktur w bieżącym miesiącu"),
                     QStringLiteral("Import niemożliwy"), clMoneyGreen, clBlack);
        return false;
    }
    const int defday = Tdm::get_last_day_qx(*d.FBCONNf, ksiega.id_ks);
    const QDate pierwszy(okres.rok, okres.mc, 1);
    // The current day is cut to the month's length, then raised to defday and minday. On the 31st,
    // in a month of 30 days with defday 12 and minday 1, the dialog starts at 30.
    int dzien = std::min(QDate::currentDate().day(), pierwszy.daysInMonth());
    dzien = std::max({dzien, defday, minday});
    int od = dzien, do_ = dzien;
    if (podaj_zakres_importu(owner, od, do_, minday, kZrodloFaktury, false) & kAnulowano)
        return false;
    return import_wystawionych_faktur(owner, od, do_, ksiega, minday, defday);
}

} // namespace vimo::import
