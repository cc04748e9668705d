/*
 * Lets the user check and correct a prepared depreciation posting before it is made. The
 * constructor fills the fields from the prepared record; wynik() and dzien() read them back. OK
 * asks for confirmation and then calls zaksieguj(), which runs the zapis callback, if one is set,
 * and closes the form unless that fails. ico tells the outcome: 1 once zaksieguj() has gone
 * through, 0 when the entries were dropped.
 */
#include "tform_st_zaksieguj.h"

#include "ekrany_p.h"
#include "tdm.h"

#include <pole_dnia.h>
#include <stan_pol.h>

#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace vimo::srodki {

namespace {

// The field and wynik() share these bounds, so an amount of 1 000 000 000 would come back as 999
// 999 999.
const Money kMin = Money::fromUnits(-900000000);
const Money kMax = Money::fromUnits(999999999);

} // namespace

TForm_st_zaksieguj::TForm_st_zaksieguj(QWidget *owner, const srodki::rdo_zaksiegowania &d)
    : QDialog(owner), do_zaksiegowania(d)
{
    setObjectName(QStringLiteral("Form_st_zaksieguj"));
    setWindowTitle(QStringLiteral("Zaksięguj amortyzację"));
    const QDate data = d.data.toQDate();
    auto *g = new QGridLayout(this);
    VE_dz = new QSpinBox(this);
    VE_dz->setObjectName(QStringLiteral("VE_dz"));
    // The first day allowed is d.mind, but at least 1: mind 10 in February 2024 gives days 10 to
    // 29. The spin box keeps its value within the range, so a prepared day 5 would then show as
    // 10.
    VE_dz->setRange(std::max(1, d.mind), data.daysInMonth());
    VE_dz->setValue(data.day());
    dialogi::pilnujDnia(VE_dz);
    Label_mc_rok = new QLabel(dialogi::miesiacIRok(data.month(), data.year()), this);
    auto edycja = [this](const char *nazwa, const QString &t, int max) {
        auto *e = new QLineEdit(t, this);
        e->setObjectName(QString::fromLatin1(nazwa));
        if (max)
            e->setMaxLength(max);
        return e;
    };
    Edit_nr = edycja("Edit_nr", d.nr, 30);
    Edit_opis = edycja("Edit_opis", d.opis, 30);
    VE_kwota = ekrany_p::poleKwoty(this, "VE_kwota", 2, kMin, kMax);
    VE_kwota->ustawKwote(d.kwota);
    Edit_uwagi = edycja("Edit_uwagi", d.uwagi, 30);
    g->addWidget(new QLabel(QStringLiteral("Data"), this), 0, 0);
    g->addWidget(VE_dz, 0, 1);
    g->addWidget(Label_mc_rok, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("Nr dowodu"), this), 1, 0);
    g->addWidget(Edit_nr, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Opis"), this), 2, 0);
    g->addWidget(Edit_opis, 2, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Kwota"), this), 3, 0);
    g->addWidget(VE_kwota, 3, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Uwagi"), this), 4, 0);
    g->addWidget(Edit_uwagi, 4, 1, 1, 2);
    Button_OK = new QPushButton(QStringLiteral("OK [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_anuluj = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    Button_OK->setAutoDefault(false);
    Button_anuluj->setAutoDefault(false);
    g->addWidget(Button_OK, 5, 1);
    g->addWidget(Button_anuluj, 5, 2);
    // The day's spin box and the edits would take PgDn, Esc and Enter for
    // themselves (PgDn turned the day back by ten): the form sees them first.
    for (QWidget *w : std::initializer_list<QWidget *>{VE_dz, Edit_nr, Edit_opis, VE_kwota, Edit_uwagi})
        w->installEventFilter(this);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_st_zaksieguj::Button_OKClick);
    connect(Button_anuluj, &QPushButton::clicked, this, [this] {
        // "Tak" to "Zapisać zmiany?" is the answer to OK's own question
        if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { zaksieguj(); }))
            return;
        ico = 0;
        done(0);
    });
    // Taken here because the fields are already filled and the day already fitted to its range, so
    // neither counts as a change.
    m_naWejsciu = dialogi::stanPol(this);
}

// wynik() leaves the prepared date as it was, so the chosen day has to be taken from here.
int TForm_st_zaksieguj::dzien() const
{
    return VE_dz->value();
}

srodki::rdo_zaksiegowania TForm_st_zaksieguj::wynik() const
{
    srodki::rdo_zaksiegowania w = do_zaksiegowania;
    w.nr = Edit_nr->text();
    w.opis = Edit_opis->text();
    w.uwagi = Edit_uwagi->text();
    w.kwota = std::clamp(VE_kwota->kwota(), kMin, kMax);
    return w;
}

void TForm_st_zaksieguj::Button_OKClick()
{
    switch (dm().taknieesc(QStringLiteral("Podejmij decyzję"), QStringLiteral("Czy zarejestrować podane wartości?"), 1)) {
    case 1:
        zaksieguj();
        break;
    case 2:
        ico = 0;
        done(0);
        break;
    // Neither yes nor no: the form stays open with the entries kept.
    default:
        Edit_nr->setFocus();
    }
}

// zapis runs while the form is still open, so a false result keeps the typed values for another
// try. Without a callback the form closes at once with ico 1.
void TForm_st_zaksieguj::zaksieguj()
{
    if (zapis && !zapis())
        return;
    ico = 1;
    done(1);
}

void TForm_st_zaksieguj::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape:
        Button_anuluj->click();
        return;
    case Qt::Key_PageDown:
        Button_OK->click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

// Returning true keeps the key from the field itself, so one press acts once; other keys go on to
// the field as usual.
bool TForm_st_zaksieguj::eventFilter(QObject *o, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(e)->key();
        if (k == Qt::Key_PageDown || k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) {
            keyPressEvent(static_cast<QKeyEvent *>(e));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Empty so that the window's close box cannot end the form past the question about changes.
void TForm_st_zaksieguj::reject()
{
}

} // namespace vimo::srodki
