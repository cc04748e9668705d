/*
 * Asks which rows of the import table a mark should touch and whether to clear, set or reverse it;
 * the table itself is left to the caller. One form serves two marks, chosen by the tag, which also
 * picks the settings section. The constructor builds the controls, proposes a change from the
 * document's present state and restores the last condition. After the dialog closes with ico equal
 * to 1, the caller stores the condition with zapamietaj and reads zakres, warunek and rodzaj.
 */
#include "tform_imp_opusc.h"

#include <tdm.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vimo::import {

TForm_imp_opusc::TForm_imp_opusc(QWidget *owner, int tag, const QString &dokument, bool oznaczony, bool maFP)
    : dialogi::VDialog(owner), m_tag(tag), m_sekcja(tag == 2 ? QStringLiteral("filtr_fisk") : QStringLiteral("filtr_imp"))
{
    const bool fisk = tag == 2;
    setWindowTitle(fisk ? QStringLiteral("Dokumenty fiskalne") : QStringLiteral("Wyłącz z księgowania"));
    auto *l = new QVBoxLayout(this);
    auto *panel = new QWidget(this);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, fisk ? QColor(0xC8, 0xD8, 0x9E) : QColor(0xBD, 0xDE, 0xDE));
    panel->setAutoFillBackground(true);
    panel->setPalette(p);
    auto *pl = new QVBoxLayout(panel);
    pl->addWidget(new QLabel(QStringLiteral("Wskazany dokument:"), panel));
    Label_dok = new QLabel(dokument.trimmed(), panel);
    pl->addWidget(Label_dok);
    Label_status = new QLabel(panel);
    pl->addWidget(Label_status);
    l->addWidget(panel);

    auto *gz = new QGroupBox(QStringLiteral(" Zakres: "), this);
    auto *z = new QGridLayout(gz);
    RB_z_1 = new QRadioButton(QStringLiteral("Tylko wskazany dokument"), gz);
    RB_z_nn = new QRadioButton(QStringLiteral("Wszystkie spełniające warunek:"), gz);
    CB_z_nagl = new QComboBox(gz);
    CB_z_nagl->addItems({QStringLiteral("Nr Faktury"), QStringLiteral("NIP")});
    // The third condition exists only for tag 2 and a table with that column, so the number of
    // entries differs between openings and a stored index must be checked against it.
    if (fisk && maFP)
        CB_z_nagl->addItem(QStringLiteral("FP"));
    CB_z_relacja = new QComboBox(gz);
    CB_z_relacja->addItems({QStringLiteral("="), QStringLiteral("zawiera")});
    Edit_wart = new QLineEdit(gz);
    RB_z_all = new QRadioButton(QStringLiteral("Wszystkie"), gz);
    RB_z_1->setChecked(true);
    z->addWidget(RB_z_1, 0, 0, 1, 3);
    z->addWidget(RB_z_nn, 1, 0, 1, 3);
    z->addWidget(CB_z_nagl, 2, 0);
    z->addWidget(CB_z_relacja, 2, 1);
    z->addWidget(Edit_wart, 2, 2);
    z->addWidget(RB_z_all, 3, 0, 1, 3);
    l->addWidget(gz);
    auto *gr = new QGroupBox(QStringLiteral(" Rodzaj zmiany: "), this);
    auto *r = new QVBoxLayout(gr);
    RB_r_ksieguj = new QRadioButton(fisk ? QStringLiteral("Oznacz jako NIEFISKALNY") : QStringLiteral("Księguj"), gr);
    RB_r_opusc = new QRadioButton(fisk ? QStringLiteral("Oznacz jako FISKALNY")
                                       : QStringLiteral("Oznacz do opuszczenia podczas księgowania"),
                                  gr);
    RB_r_odwroc = new QRadioButton(QStringLiteral("Odwróć oznaczenie"), gr);
    for (QRadioButton *b : {RB_r_ksieguj, RB_r_opusc, RB_r_odwroc})
        r->addWidget(b);
    l->addWidget(gr);
    auto *pp = new QHBoxLayout;
    Button_OK = przycisk(QStringLiteral("OK [PgDn]"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    pp->addWidget(Button_OK);
    pp->addWidget(Button_esc);
    l->addLayout(pp);

    // The change proposed reverses the document's present state.
    if (oznaczony) {
        Label_status->setText(fisk ? QStringLiteral("Jest fiskalny.") : QStringLiteral("Będzie opuszczony podczas księgowania."));
        RB_r_ksieguj->setChecked(true);
    } else {
        Label_status->setText(fisk ? QStringLiteral("Jest niefiskalny.") : QStringLiteral("Jest przygotowany do zaksięgowania."));
        RB_r_opusc->setChecked(true);
    }

    Tdm &d = dm();
    const QString t = QString::number(tag);
    const QString f = QStringLiteral("_firma_") + QString::number(d.firma.id) + u'_' + t;
    // Reads in two steps: the all-firms value serves as the default for the per-firm one. With
    // firm 7 and tag 1, "RB_firmy_1" is read first and then "RB_firma_7_1", so a firm without its
    // own setting takes the last one used anywhere.
    const auto czytaj = [&](const char *klucz, const char *domyslna) {
        const QString o = d.konfiguracja_czytaj(m_sekcja, QLatin1String(klucz) + QStringLiteral("_firmy_") + t,
                                                QLatin1String(domyslna));
        return d.konfiguracja_czytaj(m_sekcja, QLatin1String(klucz) + f, o);
    };
    const bool jeden = czytaj("RB", "1") == QLatin1String("1");
    const int nagl = czytaj("ZN", "0").toInt();
    const int rel = czytaj("ZR", "0").toInt();
    const QString wart = czytaj("ED", "");
    // A stored index 2 falls back to 0 when this opening has just two entries.
    CB_z_nagl->setCurrentIndex(nagl >= 0 && nagl < CB_z_nagl->count() ? nagl : 0);
    CB_z_relacja->setCurrentIndex(rel >= 0 && rel < 2 ? rel : 0);
    // Sets the relation's enabled state for the restored heading, but also writes a default value
    // and checks RB_z_nn. The stored text and the scope button must therefore be set after it, or
    // they would be lost.
    CB_z_Change(CB_z_nagl);
    Edit_wart->setText(wart);
    (jeden ? RB_z_1 : RB_z_nn)->setChecked(true);

    // These signals come from the user's actions, not from setCurrentIndex or setText, so
    // restoring the settings and the writes inside CB_z_Change do not call it again.
    connect(CB_z_nagl, &QComboBox::activated, this, [this] { CB_z_Change(CB_z_nagl); });
    connect(CB_z_relacja, &QComboBox::activated, this, [this] { CB_z_Change(CB_z_relacja); });
    connect(Edit_wart, &QLineEdit::textEdited, this, [this] { CB_z_Change(Edit_wart); });
    connect(Button_OK, &QPushButton::clicked, this, [this] {
        ico = 1;
        zamknij(1);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(0); });
}

// Touching a part of the condition selects the condition scope. A new heading also replaces the
// value with that heading's default, while a change of relation or text leaves the rest alone.
void TForm_imp_opusc::CB_z_Change(QObject *zrodlo)
{
    RB_z_nn->setChecked(true);
    if (zrodlo != CB_z_nagl)
        return;
    if (CB_z_nagl->currentIndex() == 0) {
        Edit_wart->setText(QStringLiteral("FR"));
        CB_z_relacja->setEnabled(true);
    } else if (CB_z_nagl->currentIndex() == 1) {
        Edit_wart->clear();
        CB_z_relacja->setEnabled(true);
    } else {
        // This heading is compared for equality with 1, so the relation is forced to "=" and
        // locked; the other two headings unlock it.
        Edit_wart->setText(QStringLiteral("1"));
        CB_z_relacja->setCurrentIndex(0);
        CB_z_relacja->setEnabled(false);
    }
}

ZakresZmiany TForm_imp_opusc::zakres() const
{
    return RB_z_1->isChecked() ? ZakresZmiany::Wskazany
           : RB_z_all->isChecked() ? ZakresZmiany::Wszystkie
                                   : ZakresZmiany::Warunek;
}

RodzajZmiany TForm_imp_opusc::rodzaj() const
{
    return RB_r_ksieguj->isChecked() ? RodzajZmiany::Ksieguj
           : RB_r_odwroc->isChecked() ? RodzajZmiany::Odwroc
                                      : RodzajZmiany::Oznacz;
}

// The first two values are positions in the combo lists: heading 0 is the invoice number, 1 the
// NIP, 2 FP; relation 0 is "=", 1 is "zawiera". The same numbers are stored, so reordering the
// lists would change what saved conditions mean.
WarunekZmiany TForm_imp_opusc::warunek() const
{
    return {CB_z_nagl->currentIndex(), CB_z_relacja->currentIndex(), Edit_wart->text()};
}

// Writes under the keys the constructor reads, the firm's own and the shared one, so the two key
// formats must stay in step.
void TForm_imp_opusc::zapamietaj() const
{
    Tdm &d = dm();
    const QString t = QString::number(m_tag);
    const QString f = QStringLiteral("_firma_") + QString::number(d.firma.id) + u'_' + t;
    const auto pisz = [&](const char *klucz, const QString &w) {
        d.konfiguracja_pisz(m_sekcja, QLatin1String(klucz) + f, w);
        d.konfiguracja_pisz(m_sekcja, QLatin1String(klucz) + QStringLiteral("_firmy_") + t, w);
    };
    // Both other scopes are stored as 2, so "Wszystkie" comes back as the condition scope at the
    // next opening.
    pisz("RB", RB_z_1->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    pisz("ZN", QString::number(CB_z_nagl->currentIndex()));
    pisz("ZR", QString::number(CB_z_relacja->currentIndex()));
    pisz("ED", Edit_wart->text());
}

bool TForm_imp_opusc::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return nacisnij(Button_esc);
    case Qt::Key_PageDown: return nacisnij(Button_OK);
    // Enter moves on to the next field, so finishing the value does not confirm the change.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    default: return false;
    }
}

} // namespace vimo::import
