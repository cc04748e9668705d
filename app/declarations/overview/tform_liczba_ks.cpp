#include "tform_liczba_ks.h"

#include "przeglad_deklaracji.h"

#include <dbgrid.h>
#include <druk_tabeli.h>
#include <katalog_kolumn.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_grid.h>
#include <ustawgrid.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;

namespace vimo::overview {

TForm_liczba_ks::TForm_liczba_ks(grids::TForm_grid *owner) : dialogi::EkranDokowany(owner), forma_grida(owner)
{
    setObjectName(QStringLiteral("Form_liczba_ks"));
    setWindowTitle(QStringLiteral("Liczba ksiegowań"));
    setAutoFillBackground(true);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    const auto przycisk = [&](const QString &tekst, const char *nazwa) {
        auto *b = new QPushButton(tekst, this);
        b->setObjectName(QString::fromLatin1(nazwa));
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
        return b;
    };
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), "Button_druk");
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"), "Button_esc");
    l->addStretch();
    connect(Button_druk, &QPushButton::clicked, this, &TForm_liczba_ks::Button_drukClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_liczba_ks::Button_escClick);
}

void TForm_liczba_ks::FormShow()
{
    grids::TForm_grid &fg = *forma_grida;
    fg.Label_tytul->setText(QStringLiteral("Liczba księgowań"));
    fg.grid->Hint = QStringLiteral("BLK");
    if (fg.CDS.active())
        grids::ustawgrid(*fg.grid, grids::ustaw_nagl(QStringLiteral("BLK")), QString());
    fg.CDS.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
    };
    dm().czekaj(false);
    fg.grid->setFocus();
}

void TForm_liczba_ks::Button_escClick()
{
    if (zakonczonyJuz())
        return;
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
    zamknij();
}

void TForm_liczba_ks::Button_drukClick()
{
    grids::rparamstamp p;
    p.tyt1 = forma_grida->Label_tytul->text();
    p.tyt2 = overview::linieMiesiacaDruku(okres);
    p.tyt3 = overview::linieRokuDruku(okres);
    p.pole = QStringList{QStringLiteral("id"),   QStringLiteral("nip"),  QStringLiteral("nazwa"), QStringLiteral("IKPR"),
                         QStringLiteral("SKPR"), QStringLiteral("IREJ"), QStringLiteral("SREJ")};
    p.str_od = 1;
    p.str_do = 9999;
    p.filtry = forma_grida->tabl_flt;
    refekt w;
    w.ok = true;
    printing::druk_tabeli(this, true, *forma_grida->grid, p, w);
    if (!w.ok)
        pokazBlad(this, QStringLiteral("Wystąpił błąd podczas druku"), w.text);
    forma_grida->grid->setFocus();
}

grids::TForm_grid *show_booking_counts(QWidget *owner, QWidget *wroc_do, const std::vector<rama::Tile_ks> &dane)
{
    Tdm &d = dm();
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("Liczba ksiegowań"));
    fg->il_linii_buttonow = 1;
    auto *f = new TForm_liczba_ks(fg);
    namespace vk = grids::vk;
    fg->klawisze_aktywne = {
        {vk::Esc, f->Button_esc, Qt::NoModifier, [f](QObject *) { f->Button_escClick(); }},
        {'P', f->Button_druk, Qt::ControlModifier, [f](QObject *) { f->Button_drukClick(); }},
    };
    overview::ZbiorPrzegladu z = overview::zbiorLiczbKsiegowan(dane);
    fg->CDS.load(std::move(z.pola), std::move(z.wiersze));
    fg->CDS.first();
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    return fg;
}

} // namespace vimo::overview
