/*
 * Modal editor for one equipment item, with the two functions that open it for a new item or for
 * the current row of a dataset. They fill the fields, run the dialog and return idk, which is the
 * row to update on the way in and the result on the way out: the saved key, or 0 after a cancel.
 * Saving goes through wyposazenie::zapisz, and the dialog closes with 1 only when that succeeds.
 * The field values at the first show are the baseline that decides whether a cancel has changes to
 * ask about.
 */
#include "tform_wypos_edit.h"

#include "tform_st_edit.h"
#include "wyposazenie.h"

#include "ekrany_p.h"
#include "tdm.h"

#include <client_dataset.h>
#include <kolory.h>
#include <stan_pol.h>

#include <QDateEdit>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vimo::srodki {

TForm_wypos_edit::TForm_wypos_edit(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_wypos_edit"));
    setWindowTitle(QStringLiteral("Wyposażenie"));
    auto *g = new QGridLayout(this);
    int w = 0;
    // Puts a labelled field on grid row w and moves w on, so the order of the calls below is the
    // order of the rows.
    auto pole = [&](const QString &napis, const char *nazwa, int max) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        if (max)
            e->setMaxLength(max);
        g->addWidget(new QLabel(napis, this), w, 0);
        g->addWidget(e, w++, 1);
        return e;
    };
    auto data = [&](const QString &napis, const char *nazwa) {
        dialogi::PoleDaty *e = ekrany_p::poleDaty(this, nazwa);
        g->addWidget(new QLabel(napis, this), w, 0);
        g->addWidget(e, w++, 1);
        return e;
    };
    DE_nab = data(QStringLiteral("Data nabycia"), "DE_nab");
    // The limits of the text fields equal the lengths passed to Tdm::sts in wyposazenie::zapisz
    // (30, 40, 10, 20 and 40); change both together.
    Edit_fv = pole(QStringLiteral("Nr faktury"), "Edit_fv", 30);
    Edit_nazwa = pole(QStringLiteral("Nazwa"), "Edit_nazwa", 40);
    CE_wart = ekrany_p::poleKwoty(this, "CE_wart");
    g->addWidget(new QLabel(QStringLiteral("Wartość"), this), w, 0);
    g->addWidget(CE_wart, w++, 1);
    Edit_poz = pole(QStringLiteral("Poz w QX"), "Edit_poz", 10);
    Edit_nr_ewid = pole(QStringLiteral("Nr ewidencyjny"), "Edit_nr_ewid", 20);
    DE_likw = data(QStringLiteral("Data likwidacji"), "DE_likw");
    Edit_przycz = pole(QStringLiteral("Przyczyna"), "Edit_przycz", 40);
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_ESC = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    // A push button in a QDialog is auto-default unless told otherwise, and Enter in a field could
    // then press it.
    Button_OK->setAutoDefault(false);
    Button_ESC->setAutoDefault(false);
    g->addWidget(Button_OK, w, 0);
    g->addWidget(Button_ESC, w, 1);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_wypos_edit::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, [this] {
        // The save goes in as a callback. On false nothing more may run here: if that save was
        // made, it has already set idk and called done(1), and the lines below would turn it into
        // a cancel.
        if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(); }))
            return;
        idk = 0;
        done(0);
    });
    ekrany_p::zapisPgDnZPol(*this, Button_OK);
}

void TForm_wypos_edit::Button_OKClick()
{
    Tdm &d = dm();
    if (Edit_nazwa->text().trimmed().isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Pole \"Nazwa\" nie może być puste"), QString(),
                     clYellow, clBlack);
        return;
    }
    wyposazenie::Skladnik s;
    s.data_nab = DE_nab->data();
    s.faktura = Edit_fv->text();
    s.nazwa = Edit_nazwa->text();
    s.cena = CE_wart->kwota();
    s.poz_qx = Edit_poz->text();
    s.nr_ewid = Edit_nr_ewid->text();
    s.data_likw = DE_likw->data();
    s.przyczyna = Edit_przycz->text();
    // Key 0 makes zapisz insert; otherwise idk names the row to update. A missing connection
    // becomes an ordinary failed result and reaches the same message below.
    const refekt r = d.FBCONNf ? wyposazenie::zapisz(d, *d.FBCONNf, nowy ? 0 : idk, s)
                               : refekt{false, 0, 0, 0, QStringLiteral("Brak połączenia z bazą firmy"), 0};
    if (!r.ok) {
        // The editor stays with what was typed: closed, it would be lost.
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Zapis danych napotkał błąd:"), r.text, clRed,
                     dialogi::kolory::clWhite);
        return;
    }
    idk = r.id;
    done(1);
}

void TForm_wypos_edit::keyPressEvent(QKeyEvent *e)
{
    if (!ekrany_p::klawiszEdytora(*this, e, Button_OK, Button_ESC))
        QDialog::keyPressEvent(e);
}

void TForm_wypos_edit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Taken at the show and not in the constructor, because the callers fill the fields between
    // the two. The test keeps a later show from replacing the baseline with edited values.
    if (m_naWejsciu.isEmpty())
        m_naWejsciu = dialogi::stanPol(this);
}

// QDialog calls this for Esc and for the window's close button. Doing nothing leaves the two
// buttons as the way out, so idk is set before the dialog ends.
void TForm_wypos_edit::reject()
{
}

int dodaj_wyposazenie(QWidget *owner)
{
    TForm_wypos_edit f(owner);
    f.setWindowTitle(QStringLiteral("Nowy składnik wyposażenia"));
    f.DE_nab->ustawDate(data_robocza);
    f.CE_wart->setText(QStringLiteral("0,00"));
    f.exec();
    return f.idk;
}

// Fills the editor from the current row of ds but does not write to ds, so the caller has to read
// the list again to show a change.
int edytuj_wyposazenie(QWidget *owner, dane::ClientDataSet &ds)
{
    TForm_wypos_edit f(owner);
    f.setWindowTitle(QStringLiteral("Edycja danych"));
    f.nowy = false;
    // A column that is absent or NULL gives an empty text.
    auto tekst = [&](const char *n) {
        const dane::TField *p = ds.findField(n);
        return p && !p->isNull() ? p->asString().trimmed() : QString();
    };
    auto data = [&](const char *n) {
        const dane::TField *p = ds.findField(n);
        return p && !p->isNull() ? TDate(p->asDate().dayNumber()) : TDate();
    };
    f.DE_nab->ustawDate(data("DATA_NAB"));
    f.Edit_fv->setText(tekst("FAKTURA"));
    f.Edit_nazwa->setText(tekst("NAZWA"));
    const dane::TField *c = ds.findField("CENA");
    f.CE_wart->ustawKwote(c ? c->asCurrency() : Money());
    f.Edit_poz->setText(tekst("POZ_QX"));
    f.Edit_nr_ewid->setText(tekst("NR_EWID"));
    f.DE_likw->ustawDate(data("DATA_LIKW"));
    f.Edit_przycz->setText(tekst("PRZYCZYNA"));
    const dane::TField *id = ds.findField("ID");
    f.idk = id ? id->asInteger() : 0;
    f.exec();
    return f.idk;
}

} // namespace vimo::srodki
