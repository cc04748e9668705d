/*
 * Asks for a work date and leaves the answer in efekt. The three buttons stand for a typed date,
 * the system date and no change; each stores its result through ZmianaDaty and then closes the
 * dialog, so efekt is to be read after exec() returns. The keyboard shortcuts in FormKeyDown lead
 * to the same buttons, which keeps one path for mouse and keys.
 */
#include "tform_data.h"

#include "kolory.h"
#include "pole_daty.h"

#include <przyjecie_pol.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo::dialogi {

TForm_data::TForm_data(QWidget *owner, QDate dzis)
    : VDialog(owner)
    , m_dzis(dzis)
{
    setWindowTitle(QStringLiteral("Zmiana daty"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(240, 251, 255));
    setPalette(p);

    Label_data_sys = new QLabel(this);
    Label_data_sys->setObjectName(QStringLiteral("Label_data_sys"));
    DateEdit_data = new PoleDaty(QStringLiteral("DateEdit_data"), false, this);
    DateEdit_data->setCalendarPopup(true);
    // The limits come from ZmianaDaty, so the field and the date rules share one range.
    DateEdit_data->setDateRange(ZmianaDaty::najwczesniejsza(), ZmianaDaty::najpozniejsza());
    Button_zmien_date = przycisk(QStringLiteral("Ustaw podaną datę [PgDn]"));
    Button_zmien_date->setObjectName(QStringLiteral("Button_zmien_date"));
    Button_systemowa = przycisk(QStringLiteral("Ustaw datę systemową [S]"));
    Button_systemowa->setObjectName(QStringLiteral("Button_systemowa"));
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_anuluj->setObjectName(QStringLiteral("Button_anuluj"));
    // neither reads the date typed: each acts though the date is refused
    odmowa::nieCzytaPol(Button_systemowa);
    odmowa::nieCzytaPol(Button_anuluj);

    // Wide enough for this message on one line in the current font, plus 40 pixels to spare.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Dzień spoza zakresu od 1 do 31")) + 40);
    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_data_sys);
    v->addWidget(DateEdit_data);
    // room under the date for the reason of a date refused, in two lines at
    // most, so that it covers none of the buttons
    v->addSpacing(2 * fontMetrics().height() + 14);
    v->addWidget(Button_zmien_date);
    v->addWidget(Button_systemowa);
    v->addWidget(Button_anuluj);

    connect(Button_zmien_date, &QPushButton::clicked, this, &TForm_data::Button_zmien_dateClick);
    connect(Button_systemowa, &QPushButton::clicked, this, &TForm_data::Button_systemowaClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_data::Button_anulujClick);
}

// The label and the proposed date are filled in here rather than in the constructor, so each
// showing starts afresh from m_dzis and drops a date typed earlier.
void TForm_data::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    Label_data_sys->setText(ZmianaDaty::opisDatySystemowej(m_dzis));
    DateEdit_data->setDate(ZmianaDaty::propozycja(m_dzis));
    DateEdit_data->setFocus();
}

void TForm_data::Button_zmien_dateClick()
{
    // The result must be in place before zamknij, since closing ends exec().
    efekt = ZmianaDaty::podana(DateEdit_data->date());
    zamknij(QDialog::Accepted);
}

void TForm_data::Button_systemowaClick()
{
    efekt = ZmianaDaty::systemowa(m_dzis);
    zamknij(QDialog::Accepted);
}

void TForm_data::Button_anulujClick()
{
    efekt = ZmianaDaty::anulowana();
    zamknij(QDialog::Rejected);
}

bool TForm_data::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        // PgDn goes through the button, so it does nothing while the button is disabled, yet the
        // key still counts as handled.
        if (Button_zmien_date->isEnabled())
            Button_zmien_date->click();
        return true;
    case Qt::Key_S:
        nacisnij(Button_systemowa);
        return true;
    case Qt::Key_Escape:
        Button_anuluj->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget *f = focusWidget();
        // The focus may sit on the line edit inside the date field, hence the ancestor test. Enter
        // there only moves on to the button, so a second Enter is needed to set the date.
        if (f && (f == DateEdit_data || DateEdit_data->isAncestorOf(f))) {
            Button_zmien_date->setFocus();
            return true;
        }
        // A focused button answers Enter as it would its click.
        if (auto *b = qobject_cast<QPushButton *>(f))
            nacisnij(b);
        // Enter is reported as handled whichever widget had the focus.
        return true;
    }
    default:
        return false;
    }
}

} // namespace vimo::dialogi
