#pragma once
// Field makers the invoice screens share.
#include <dbgrid.h>
#include <dlugosc_pola.h>
#include <pole_daty.h>

#include <QCheckBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <initializer_list>

namespace vimo::faktury {

inline QLineEdit *poleFv(QWidget *rodzic, const char *nazwa, int dlugosc)
{
    auto *e = new QLineEdit(rodzic);
    e->setObjectName(QString::fromLatin1(nazwa));
    if (dlugosc > 0)
        e->setMaxLength(dlugosc);
    return e;
}

// A text of the invoice's `kolumna` of `tabela`: no more than the column holds.
inline QLineEdit *poleFv(QWidget *rodzic, const char *nazwa, const char *tabela, const char *kolumna)
{
    auto *e = poleFv(rodzic, nazwa, 0);
    dialogi::wKolumnach(e, {{tabela, kolumna}});
    return e;
}

inline QDateEdit *dataFv(QWidget *rodzic, const char *nazwa)
{
    auto *e = new dialogi::PoleDaty(QString::fromLatin1(nazwa), false, rodzic);
    e->setCalendarPopup(true);
    return e;
}

// The invoice header's fields (number in three parts, the three dates, the
// payment form, MPP) made on `f`, the document's lower panel or the
// header-correction dialog, each of which lays them out its own way;
// `data` makes a date field. Returns the number's three parts in a row.
template <class Forma>
QHBoxLayout *polaNaglowkaFv(Forma &f, QDateEdit *(*data)(QWidget *, const char *))
{
    f.Edit_numer_1 = poleFv(&f, "Edit_numer_1", 10);
    f.VE_numer_2 = new QSpinBox(&f);
    f.VE_numer_2->setObjectName(QStringLiteral("VE_numer_2"));
    f.VE_numer_2->setRange(0, 999999999);
    f.Edit_numer_3 = poleFv(&f, "Edit_numer_3", 10);
    f.DE_sprz = data(&f, "DE_sprz");
    f.DE_wyst = data(&f, "DE_wyst");
    f.DE_termin = data(&f, "DE_termin");
    f.Edit_forma = poleFv(&f, "Edit_forma", 15);
    f.CB_mpp = new QCheckBox(QStringLiteral("MPP"), &f);
    auto *nr = new QHBoxLayout;
    nr->addWidget(f.Edit_numer_1);
    nr->addWidget(f.VE_numer_2);
    nr->addWidget(f.Edit_numer_3);
    return nr;
}

// An invoice dialog's save and cancel buttons in a row of their own
// (`Button_OK` captioned `ok`, "Anuluj [Esc]"), pushed to the right when
// `doPrawej`.
template <class Dialog>
QHBoxLayout *przyciskiFv(Dialog &d, const QString &ok, bool doPrawej)
{
    auto *r = new QHBoxLayout;
    d.Button_OK = d.przycisk(ok, &d);
    d.Button_esc = d.przycisk(QStringLiteral("Anuluj [Esc]"), &d);
    if (doPrawej)
        r->addStretch();
    r->addWidget(d.Button_OK);
    r->addWidget(d.Button_esc);
    return r;
}

// How a line's VAT is worked out: from the net or back from the gross.
inline QGroupBox *grupaWyliczaniaVat(QWidget *rodzic, const QString &tytul, QRadioButton *&wprzod, QRadioButton *&wtyl)
{
    auto *g = new QGroupBox(tytul, rodzic);
    auto *l = new QVBoxLayout(g);
    wprzod = new QRadioButton(QStringLiteral("Netto->Brutto"), g);
    wtyl = new QRadioButton(QStringLiteral("Brutto->Netto"), g);
    l->addWidget(wprzod);
    l->addWidget(wtyl);
    return g;
}

// The amount columns `pola` of a grid widened where a row's figure, grouped,
// would be cut ("8 024 690 700,00" shown "8 024 690 70…"): measured bold, as
// a marked row may be drawn, with the cell's margins. Narrower than the
// catalogue's width they never get.
inline void poszerzKolumnyKwot(grids::TJvDBGrid &g, std::initializer_list<const char *> pola)
{
    const dane::ClientDataSet *ds = g.DataSet();
    if (!ds || !ds->active())
        return;
    QFont pismo = g.Font().font;
    pismo.setBold(true);
    const QFontMetrics miara(pismo);
    bool poszerzona = false;
    for (const char *pole : pola) {
        grids::TColumn *c = g.Columns.findByField(QLatin1String(pole));
        if (!c || !c->Visible)
            continue;
        int potrzeba = 0;
        for (int i = 0; i < ds->recordCount(); ++i)
            potrzeba = std::max(potrzeba, miara.horizontalAdvance(g.displayText(i, *c)) + 10);
        if (c->Width < potrzeba) {
            c->Width = potrzeba;
            poszerzona = true;
        }
    }
    if (poszerzona)
        g.Columns.changed();
}

} // namespace vimo::faktury
