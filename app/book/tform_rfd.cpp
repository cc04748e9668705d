/*
 * Lets the user enter a day, document number, amount and description of a sale and posts them as
 * one row of the book. pokaz_rfd fills akt_ksiega and min_day between construction and exec(),
 * because pierwszePokazanie reads them when the dialog first appears. Clicks, and the keys caught
 * by eventFilter, lead to Button_OKClick, which posts through ksieguj and closes with the new
 * row's id, or to Button_ESCClick, which closes with 0. A refused or failed posting leaves the
 * dialog open with its fields as typed.
 */
#include "tform_rfd.h"

#include "dokumenty.h"
#include "klawisze_wpisu_p.h"
#include "kontrolki_wpisu_p.h"
#include "tdm.h"
#include "tform_qx_wpis.h"
#include "zapis_wpisu_p.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vimo::ksiega {

TForm_rfd::TForm_rfd(QWidget *owner) : DialogDniaKsiegi(owner)
{
    setObjectName(QStringLiteral("Form_rfd"));
    setWindowTitle(QStringLiteral("Sprzedaż"));
    koloruj_tlo(this, 0xCC9966);
    auto *g = new QGridLayout(this);
    Edit_dowod = pole_dowodu(this);
    CE_ba = pole_kwoty(this, QStringLiteral("CE_ba"));
    Edit_opis = new QLineEdit(QStringLiteral("Sprzedaż"), this);
    Edit_opis->setObjectName(QStringLiteral("Edit_opis"));
    Edit_opis->setMaxLength(30);
    CB_rfd = new QCheckBox(QStringLiteral("Zapamiętaj do księgowania w rejestrze."), this);
    CB_rfd->setObjectName(QStringLiteral("CB_rfd"));
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_ESC = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    auto *dz = wiersz_dnia();
    dz->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Data zdarzenia"), this), 0, 0);
    g->addLayout(dz, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nr dowodu"), this), 1, 0);
    g->addWidget(Edit_dowod, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Wartość"), this), 2, 0);
    g->addWidget(CE_ba, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Opis zdarzenia"), this), 3, 0);
    g->addWidget(Edit_opis, 3, 1);
    g->addWidget(CB_rfd, 4, 0, 1, 2);
    g->addLayout(wiersz_przyciskow(Button_OK, Button_ESC), 5, 0, 1, 2);
    zolty_gdy_pusty(Edit_dowod);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_rfd::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_rfd::Button_ESCClick);
    for (QWidget *w : std::initializer_list<QWidget *>{JE_dzien, Edit_dowod, CE_ba, Edit_opis, CB_rfd, Button_OK, Button_ESC})
        w->installEventFilter(this);
}

void TForm_rfd::pierwszePokazanie()
{
    Tdm &d = dm();
    ustaw_dzien(min_day, akt_ksiega.id_ks);
    // The stored setting is restored before zapamietajWpis, so the remembered state already holds
    // the tick and not the unticked box of the constructor. Only "T", in either case and with
    // spaces around it, ticks the box.
    if (d.FBCONNm)
        CB_rfd->setChecked(d.konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(d.firma.id),
                                                 QStringLiteral("rfd"), QStringLiteral("N"))
                               .trimmed()
                               .toUpper()
                           == QLatin1String("T"));
    zapamietajWpis();
    JE_dzien->setFocus();
}

QStringList TForm_rfd::stanWpisu() const
{
    return {JE_dzien->text(), Edit_dowod->text(), stanKwoty(CE_ba), Edit_opis->text(),
            CB_rfd->isChecked() ? QStringLiteral("T") : QStringLiteral("N")};
}

bool TForm_rfd::eventFilter(QObject *obj, QEvent *ev)
{
    // Leaving the amount rewrites it in the common format, but text that cannot be read as an
    // amount stays as typed. The event is not consumed, so the field still handles its own loss of
    // focus.
    if (obj == CE_ba && ev->type() == QEvent::FocusOut && CE_ba->czytelna())
        CE_ba->setText(TForm_QX_wpis::tekstKwoty(CE_ba->kwota()));
    if (ev->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(ev);
    // The button shortcuts are tried first; only a key they do not take is offered to the movement
    // between fields.
    return klawisz_przyciskow(k, {Button_OK, Button_ESC, [this] { Button_OKClick(); }, [this] { Button_ESCClick(); }})
           || ruch_w_dialogu(obj, k, {Edit_dowod, CE_ba, Edit_opis},
                             [this](bool dalej) { dalej ? focusNextChild() : focusPreviousChild(); });
}

void TForm_rfd::Button_OKClick()
{
    Tdm &d = dm();
    const Money wartosc = CE_ba->kwota();
    // A number of spaces alone counts as empty. Either gap needs a confirmation, and a refusal
    // puts the focus on the number if that is missing, otherwise on the amount.
    if ((Edit_dowod->text().trimmed().isEmpty() || wartosc.isZero())
        && !d.taknie(QStringLiteral("POTWIERDŹ"), QStringLiteral("Nr dowodu lub wartość pusta. Potwierdzasz księgowanie?"),
                     2, u'!')) {
        if (Edit_dowod->text().trimmed().isEmpty())
            Edit_dowod->setFocus();
        else
            CE_ba->setFocus();
        return;
    }
    if (!d.FBCONNf)
        return;
    SprzedazKsiegi s;
    s.ksiega = akt_ksiega;
    // Only the day comes from the dialog; the year and month are those of okres.
    s.data_kpr = TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value());
    s.dowod = Edit_dowod->text().trimmed();
    s.opis = Edit_opis->text().trimmed();
    s.kwota = wartosc;
    d.czekaj(true);
    const Wynik w = ksieguj(d, *d.FBCONNf, zlecenie(s));
    d.czekaj(false);
    if (!w.ok) {
        // kept open with what was typed, as the entry forms are
        pokaz_blad_zapisu(Edit_dowod, w.text);
        return;
    }
    // Reached only after a successful posting, so a failed one changes neither the stored setting
    // nor d.rfd.
    if (d.FBCONNm)
        d.konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(d.firma.id), QStringLiteral("rfd"),
                            CB_rfd->isChecked() ? QStringLiteral("T") : QStringLiteral("N"));
    // Without the tick d.rfd is left as it was, not cleared.
    if (CB_rfd->isChecked()) {
        d.rfd.nr_dok = s.dowod;
        d.rfd.kwota = wartosc;
    }
    zamknij(w.id_kpr);
}

void TForm_rfd::Button_ESCClick()
{
    // Button_OKClick is handed over as the way to save, and it closes the dialog itself with the
    // row's id; zamknij(0) is only for leaving with nothing posted.
    if (zamknacBezZmian([this] { Button_OKClick(); }))
        zamknij(0);
}

int pokaz_rfd(QWidget *owner, const raktywna_ksiega &ksiega, int min_day)
{
    TForm_rfd f(owner);
    f.akt_ksiega = ksiega;
    f.min_day = min_day;
    f.exec();
    return f.zwrot();
}

} // namespace vimo::ksiega
