/*
 * Carries what the lists across firms have in common: the frame, the button line, the keys, the
 * print and the close. A caller makes the frame with nowaRamaPrzegladu, builds a derived list over
 * it and ends with pokazListePrzegladu, which loads the rows, docks the list and shows the frame.
 * FormShow lays out the columns from the loaded data set, so loading has to come first.
 */
#include "tform_lista_przegladu.h"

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

namespace vimo::overview {

// The owner must not be null: it is kept as forma_grida, which the handlers use without a check.
TForm_lista_przegladu::TForm_lista_przegladu(grids::TForm_grid *owner, Opis opis)
    : dialogi::EkranDokowany(owner), forma_grida(owner), m_opis(std::move(opis))
{
    setObjectName(m_opis.nazwa);
    setWindowTitle(m_opis.tytul_okna);
    setAutoFillBackground(true);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(6, 4, 6, 4);
    const auto przycisk = [&](const QString &tekst, const char *nazwa) {
        auto *b = new QPushButton(tekst, this);
        b->setObjectName(QString::fromLatin1(nazwa));
        // Without auto-default and focus, Enter does not press a button and a click leaves the
        // keyboard in the grid.
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        l->addWidget(b);
        return b;
    };
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"), "Button_druk");
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"), "Button_esc");
    l->addStretch();
    connect(Button_druk, &QPushButton::clicked, this, &TForm_lista_przegladu::Button_drukClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_lista_przegladu::Button_escClick);
}

void TForm_lista_przegladu::FormShow()
{
    grids::TForm_grid &fg = *forma_grida;
    fg.Label_tytul->setText(m_opis.tytul_listy);
    fg.grid->Hint = m_opis.kolumny;
    if (fg.CDS.active())
        grids::ustawgrid(*fg.grid, grids::ustaw_nagl(m_opis.kolumny), m_opis.parametry);
    // Scrolling is passed to the frame only while the grid has the focus. The handler captures
    // this, which is why Button_escClick removes it.
    fg.CDS.afterScroll = [this](dane::ClientDataSet &zbior) {
        if (forma_grida->grid->hasFocus())
            forma_grida->CDS_AfterScroll(zbior);
    };
    dm().czekaj(false);
    fg.grid->setFocus();
}

void TForm_lista_przegladu::Button_escClick()
{
    // The button and the Esc key both lead here, so a second call during closing has to do
    // nothing.
    if (zakonczonyJuz())
        return;
    forma_grida->CDS.afterScroll = nullptr;
    forma_grida->Timer_close->start();
    zamknij();
}

void TForm_lista_przegladu::Button_drukClick()
{
    grids::rparamstamp p;
    p.tyt1 = forma_grida->Label_tytul->text();
    linieDruku(p);
    p.pole = m_opis.pola_druku;
    p.str_od = 1;
    p.str_do = 9999;
    p.filtry = forma_grida->tabl_flt;
    refekt w;
    // Preset to true, so an error is shown only if the print turns it to false.
    w.ok = true;
    printing::druk_tabeli(this, true, *forma_grida->grid, p, w);
    if (!w.ok)
        dialogi::pokazBlad(this, QStringLiteral("Wystąpił błąd podczas druku"), w.text);
    forma_grida->grid->setFocus();
}

grids::TForm_grid *nowaRamaPrzegladu(QWidget *owner, const QString &tytul_okna)
{
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(tytul_okna);
    fg->il_linii_buttonow = 1;
    return fg;
}

grids::TForm_grid *pokazListePrzegladu(TForm_lista_przegladu *f, QWidget *wroc_do, ZbiorPrzegladu z)
{
    Tdm &d = dm();
    grids::TForm_grid *fg = f->forma_grida;
    namespace vk = grids::vk;
    // The keys call the same handlers as the buttons. They hold f as a bare pointer, so f must
    // live as long as the frame can receive keys.
    fg->klawisze_aktywne = {
        {vk::Esc, f->Button_esc, Qt::NoModifier, [f](QObject *) { f->Button_escClick(); }},
        {'P', f->Button_druk, Qt::ControlModifier, [f](QObject *) { f->Button_drukClick(); }},
    };
    fg->CDS.load(std::move(z.pola), std::move(z.wiersze));
    fg->CDS.first();
    if (!fg->Panel_dolny->layout()) {
        auto *l = new QVBoxLayout(fg->Panel_dolny);
        l->setContentsMargins(0, 0, 0, 0);
    }
    d.dokuj_forme_na_panelu(f, fg->Panel_dolny);
    // Closing f must not delete it, because the frame's key table still points to it.
    f->setAttribute(Qt::WA_DeleteOnClose, false);
    d.pokaz_forme_na_main_panelu(fg, wroc_do);
    return fg;
}

} // namespace vimo::overview
