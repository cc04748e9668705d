#include "polecenia_przegladu_firm.h"
#include "tform_firmy_wybor.h"
#include "tform_lista_firm_info.h"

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

namespace vimo {

namespace {

void uwaga(const QString &tekst, TColor kolor = clYellow)
{
    dm().pokaz_info(nullptr, QStringLiteral("UWAGA"), tekst, QString(), kolor, clBlack);
}

constexpr TColor kSzary = 0xC0C0C0;

// The chosen firms, or nullopt when the chooser was cancelled.
std::optional<std::vector<rident_frm>> wybierz_firmy(QWidget *owner)
{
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
    d.konfiguracja_pisz(QStringLiteral("firmy"), klucz, f.zapis);
    return f.ident_frm;
}

} // namespace

std::optional<std::vector<rident_frm>> firmy_przegladu(QWidget *owner)
{
    Tdm &d = dm();
    bool wiele = false;
    if (wariant_programu == 2) {
        const int w = wybor(owner, QStringLiteral("Wybierz"),
                            {QStringLiteral("Dla wskazanej &firmy"), QStringLiteral("Dla &wielu firm"),
                             QStringLiteral("Anuluj [Esc]")},
                            1, 3);
        if (w == 3)
            return std::nullopt;
        wiele = w == 2;
    }
    if (wiele) {
        auto wybrane = wybierz_firmy(owner);
        if (wybrane && wybrane->empty()) {
            uwaga(QStringLiteral("Nie wskazano firm"), kSzary);
            return std::nullopt;
        }
        return wybrane;
    }
    if (d.firma.id == 0) {
        uwaga(wariant_programu == 2 ? QStringLiteral("Brak aktywnych firm") : QStringLiteral("Brak aktywnej firmy"));
        return std::nullopt;
    }
    return std::vector<rident_frm>{rident_frm{d.firma.id, d.firma.dane_listy.nazwa, d.firma.dane_listy.nip}};
}

void Liczbaksigowa1Click(QWidget *owner)
{
    Tdm &d = dm();
    const auto wybrane = wybierz_firmy(owner);
    if (!wybrane)
        return;
    if (wybrane->empty()) {
        uwaga(QStringLiteral("Nie wskazano firm"), kSzary);
        return;
    }
    d.czekaj(true);
    QApplication::setOverrideCursor(Qt::BlankCursor);
    std::vector<QStringList> wiersze;
    for (const rident_frm &f : *wybrane) {
        const Tile_ks t = liczba_ksiegowan(dane_bazy, f, okres.rok, okres.mc);
        // Counts of a firm not read to the end are not shown.
        const auto ile = [&t](int n) { return QString::number(t.daneok ? n : 0); };
        wiersze.push_back({QString::number(f.id), f.nip, t.ident_frm.logo, ile(t.w_kpr), ile(t.w_kprs), ile(t.w_rej),
                           ile(t.w_rejs)});
    }
    QApplication::restoreOverrideCursor();
    d.czekaj(false);
    TForm_lista_firm_info l(owner, QStringLiteral("Liczba ksiegowań"),
                            {QStringLiteral("ID"), QStringLiteral("NIP"), QStringLiteral("NAZWA"), QStringLiteral("IKPR"),
                             QStringLiteral("SKPR"), QStringLiteral("IREJ"), QStringLiteral("SREJ")},
                            wiersze);
    l.exec();
}

} // namespace vimo
