/*
 * Settles which firms an overview covers and hands them back as a list. firmy_przegladu asks
 * whether one firm or several are wanted, and either returns the open firm or passes on to
 * firmy_z_wyboru, which runs the chooser and stores its ticks in the configuration. An empty
 * optional means the caller should stop without a message of its own.
 */
#include "polecenia_przegladu_firm.h"
#include "tform_firmy_wybor.h"

#include "tdm.h"

#include <kolory.h>
#include <pokaz_bledu.h>
#include <tform_taknie.h>

#include <QApplication>

#include <algorithm>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor;

namespace vimo::rama {

namespace {

void uwaga(const QString &tekst, TColor kolor = clYellow)
{
    dm().pokaz_info(nullptr, QStringLiteral("UWAGA"), tekst, QString(), kolor, clBlack);
}

constexpr TColor kSzary = 0xC0C0C0;

} // namespace

std::optional<std::vector<rident_frm>> firmy_z_wyboru(QWidget *owner)
{
    // Without a main database connection the list stays empty and the chooser still opens.
    std::vector<rident_frm> lista;
    try {
        if (dm().FBCONNm)
            lista = firmy_do_wyboru(*dm().FBCONNm);
    } catch (const std::exception &e) {
        pokazBlad(nullptr, QStringLiteral("Wystąpił błąd"), e);
        return std::nullopt;
    }
    Tdm &d = dm();
    const QString klucz = kluczWyboruFirm(login_operatora);
    TForm_firmy_wybor f(owner, std::move(lista), d.konfiguracja_czytaj(QStringLiteral("firmy"), klucz, QString()));
    f.exec();
    if (f.ico != 1)
        return std::nullopt;
    // Stored before the check for an empty choice, so that unticking everything is remembered as
    // well, even though the command then ends.
    d.konfiguracja_pisz(QStringLiteral("firmy"), klucz, f.zapis);
    if (f.ident_frm.empty()) {
        uwaga(QStringLiteral("Nie wskazano firm"), kSzary);
        return std::nullopt;
    }
    return f.ident_frm;
}

std::optional<std::vector<rident_frm>> firmy_przegladu(QWidget *owner)
{
    Tdm &d = dm();
    bool wiele = false;
    // Only this program variant is asked; in the others `wiele` stays false and the open firm is
    // used.
    if (wariant_programu == 2) {
        const int w = wybor(owner, QStringLiteral("Wybierz"),
                            {QStringLiteral("Dla wskazanej &firmy"), QStringLiteral("Dla &wielu firm"),
                             QStringLiteral("Anuluj [Esc]")},
                            1, 3);
        // The answers are numbered from 1 in the order of the buttons: 2 is several firms, 3 is
        // cancel.
        if (w == 3)
            return std::nullopt;
        wiele = w == 2;
    }
    if (wiele)
        return firmy_z_wyboru(owner);
    // An id of 0 means that no firm is open.
    if (d.firma.id == 0) {
        uwaga(wariant_programu == 2 ? QStringLiteral("Brak aktywnych firm") : QStringLiteral("Brak aktywnej firmy"));
        return std::nullopt;
    }
    return std::vector<rident_frm>{rident_frm{d.firma.id, d.firma.dane_listy.nazwa, d.firma.dane_listy.nip}};
}

} // namespace vimo::rama
