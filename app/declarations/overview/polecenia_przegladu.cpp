/*
 * Runs two overviews across firms and hooks them to the main window's commands. Each takes a
 * choice of firms, stops if none comes back, reads the firms one after another for the work
 * period, and passes the collected results to a window or list. The commands work only after
 * wlacz_przeglad_deklaracji has registered them.
 */
#include "polecenia_przegladu.h"

#include "stan_deklaracji.h"
#include "tform_dekl_info.h"
#include "tform_dekl_infall.h"
#include "tform_liczba_ks.h"

#include <sciezki.h>
#include <polecenia_przegladu_firm.h>
#include <tdm.h>
#include <tform_main.h>

#include <QApplication>
#include <QDir>
#include <QPushButton>

using vimo::rama::firmy_przegladu;
using vimo::rama::firmy_z_wyboru;
using vimo::rama::liczba_ksiegowan;

namespace vimo::overview {

namespace {

QString folderEJpk()
{
    return QDir(katalogProgramu()).filePath(QStringLiteral("eJPK"));
}

} // namespace

void pokaz_status_deklaracji(QWidget *owner, QWidget *wroc_do)
{
    Tdm &d = dm();
    const auto wybrane = firmy_przegladu(owner);
    if (!wybrane)
        return;
    d.czekaj(true);
    QApplication::setOverrideCursor(Qt::BlankCursor);
    std::vector<overview::Tinfo_dekl> stany;
    // Each firm is read in full before any window opens; the firm's identity travels with its
    // state because the list needs both.
    for (const rident_frm &f : *wybrane)
        stany.push_back({f, overview::czytaj_deklaracje(dane_bazy, f.id, okres, folderEJpk())});
    // Qt stacks override cursors, so this must pair with the set above, and come before exec() or
    // the dialog would run with a blank cursor.
    QApplication::restoreOverrideCursor();
    d.czekaj(false);

    // Exactly one firm gets the modal window; an empty choice goes on to the list, like several.
    if (stany.size() == 1) {
        TForm_dekl_info f(owner, stany.front().ident_frm, okres);
        f.wypelnij(stany.front().dekl);
        f.exec();
        return;
    }
    d.czekaj(true);
    show_declaration_overview(owner, wroc_do, stany);
}

void pokaz_liczbe_ksiegowan(QWidget *owner, QWidget *wroc_do)
{
    Tdm &d = dm();
    const auto wybrane = firmy_z_wyboru(owner);
    if (!wybrane)
        return;
    d.czekaj(true);
    QApplication::setOverrideCursor(Qt::BlankCursor);
    std::vector<rama::Tile_ks> liczby;
    for (const rident_frm &f : *wybrane)
        liczby.push_back(liczba_ksiegowan(dane_bazy, f, okres.rok, okres.mc));
    QApplication::restoreOverrideCursor();
    show_booking_counts(owner, wroc_do, liczby);
}

void wlacz_przeglad_deklaracji(rama::TMain_form &okno)
{
    rama::TMain_form *o = &okno;
    // Button_QX is read when the command runs, not at registration; the captured pointer needs the
    // window to outlive its commands.
    okno.ustawPolecenie(QStringLiteral("Statusdeklaracji1Click"), [o] { pokaz_status_deklaracji(o, o->Button_QX); });
    okno.ustawPolecenie(QStringLiteral("Liczbaksigowa1Click"), [o] { pokaz_liczbe_ksiegowan(o, o->Button_QX); });
}

} // namespace vimo::overview
