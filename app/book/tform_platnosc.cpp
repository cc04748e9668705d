/*
 * Edits the due date and the payment date of one book row in a modal dialog. edytuj_platnosci
 * reads the row, fills the dialog and hands it a `zapisz` callback; the dialog checks the dates,
 * warns about odd ones and calls back when they are confirmed. Page Down goes through zatwierdz,
 * which first moves the focus so that a half-typed date is either taken or refused, and then
 * presses the save button. Escape compares the fields with the snapshot taken at the first
 * showing. The result is true just when the dialog was confirmed and a changed date was written.
 */
#include "tform_platnosc.h"

#include "kontrolki_wpisu_p.h"
#include "przegladarka_kpr.h"
#include "tdm.h"

#include <kolory.h>
#include <pokaz_bledu.h>
#include <pole_daty.h>
#include <stan_pol.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using vimo::dialogi::PoleDaty;

using vimo::dialogi::VDialog;
using vimo::dialogi::pokazBlad;

namespace vimo::ksiega {

namespace {

const QString kFormatPlatnosci = QStringLiteral("dd.MM.yyyy");

// A NULL column becomes the empty TDate, the value that uwagiPlatnosci leaves out of its
// comparisons.
TDate dataWartosci(const db::Value &v)
{
    if (v.isNull())
        return TDate();
    const db::Date d = v.toDate();
    return TDate::fromYmd(d.year, d.month, d.day);
}

QString tekstPlatnosci(const db::Value &v)
{
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
}

} // namespace

// The two tests are independent, so both warnings can appear. Booked on the 10th, due on the 5th
// and paid on the 3rd gives both; equal dates give none. Each warning ends in a carriage return,
// which sprawdz_daty turns into a line feed for the label.
QString uwagiPlatnosci(TDate data_ksiegowania, TDate termin, TDate data_zapl)
{
    QString u;
    if (!termin.isEmpty() && termin < data_ksiegowania)
        u = QStringLiteral("Termin wcześniejszy niż data księgowania\r");
    if (!termin.isEmpty() && !data_zapl.isEmpty() && termin > data_zapl)
        u += QStringLiteral("Zapłata wcześniejsza niż termin") + u'\r';
    return u;
}

TForm_platnosc::TForm_platnosc(QWidget *owner) : VDialog(owner)
{
    setObjectName(QStringLiteral("Form_platnosc"));
    setWindowTitle(QStringLiteral("Płatności"));
    // No close box: only the two buttons close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xC0, 0xDC, 0xC0));
    setPalette(p);

    auto etykieta = [this](const char *nazwa) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nazwa));
        return l;
    };
    Label1 = etykieta("Label1");
    Label2 = etykieta("Label2");
    Label3 = etykieta("Label3");
    Label4 = etykieta("Label4");
    auto data = [this](const char *nazwa) {
        auto *e = new PoleDaty(QString::fromLatin1(nazwa), true, this);
        e->installEventFilter(this);
        // The field reports a date it refuses, and zatwierdz reads this flag after taking the
        // focus away from the field.
        connect(e, &PoleDaty::odrzucono, this, [this] { m_odrzucona = true; });
        return e;
    };
    // The fields and then the buttons are created in the order in which Qt passes the focus on,
    // and Enter in FormKeyDown relies on it: due date, payment date, save, cancel.
    DE_termin = data("DE_termin");
    DE_zapl = data("DE_zapl");
    Label_uwaga = etykieta("Label_uwaga");
    Label_uwaga->setStyleSheet(QStringLiteral("color: red"));
    // Room for both warnings, so the dialog does not jump when they show.
    Label_uwaga->setMinimumHeight(2 * Label_uwaga->fontMetrics().lineSpacing() + 4);
    Label_help_data = pomoc_daty(this);
    Button_OK = przycisk(QStringLiteral("Zapisz [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    auto *g = new QGridLayout(this);
    int w = 0;
    for (auto [podpis, l] : {std::pair{"Firma:", Label1}, {"Adres:", Label2}, {"Nr dowodu", Label3},
                             {"Data księgowania", Label4}}) {
        g->addWidget(new QLabel(QString::fromUtf8(podpis), this), w, 0);
        g->addWidget(l, w++, 1, 1, 2);
    }
    g->addWidget(new QLabel(QStringLiteral("Termin:"), this), w, 0);
    g->addWidget(DE_termin, w++, 1);
    g->addWidget(new QLabel(QStringLiteral("Data zapłaty:"), this), w, 0);
    g->addWidget(DE_zapl, w, 1);
    g->addWidget(Label_help_data, w++, 2);
    g->addWidget(Label_uwaga, w++, 0, 1, 3);
    g->addWidget(Button_OK, w, 1);
    g->addWidget(Button_esc, w, 2);

    connect(Button_OK, &QPushButton::clicked, this, &TForm_platnosc::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_platnosc::Button_escClick);
}

TDate TForm_platnosc::data(const PoleDaty *e)
{
    return e->data();
}

void TForm_platnosc::ustaw(PoleDaty *e, TDate d)
{
    e->ustawDate(d);
}

// Warnings inform and do not block: nothing here disables the save button or changes a date.
void TForm_platnosc::sprawdz_daty()
{
    Label_uwaga->setText(uwagiPlatnosci(data_ksiegowania, data(DE_termin), data(DE_zapl))
                             .replace(u'\r', u'\n')
                             .trimmed());
}

void TForm_platnosc::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // Centred over the window that holds the owner; without a parent the position is left alone.
    if (QWidget *glowne = parentWidget() ? parentWidget()->window() : nullptr)
        move(glowne->geometry().center() - rect().center());
    sprawdz_daty();
    DE_termin->setFocus();
    DE_termin->selectAll();
}

// Without a `zapisz` callback the dates are accepted at once. `ico` is set before closing because
// edytuj_platnosci reads it once exec returns.
void TForm_platnosc::Button_OKClick()
{
    // Dates the book could not write keep the dialog with what was typed;
    // the save has said why.
    if (zapisz && !zapisz())
        return;
    ico = 1;
    zamknij(QDialog::Accepted);
}

void TForm_platnosc::pierwszePokazanie()
{
    VDialog::pierwszePokazanie();
    // The caller fills the dates before exec, so this snapshot holds the values as loaded and
    // Escape can tell whether something was changed since.
    m_naWejsciu = dialogi::stanPol(this);
}

void TForm_platnosc::zatwierdz()
{
    if (!Button_OK->isEnabled())
        return;
    // Leaving the field ends a date being typed; a refused one is typed
    // again, never confirmed as the date before.
    auto *pole = qobject_cast<PoleDaty *>(QApplication::focusWidget());
    // Cleared before the focus moves, because leaving the field is what may set it again. Clearing
    // it afterwards would lose the refusal and save the earlier date.
    m_odrzucona = false;
    Button_OK->setFocus();
    // Checked again after the focus has moved, since the check in eventFilter runs before the
    // field itself has handled losing the focus.
    sprawdz_daty();
    if (m_odrzucona) {
        if (pole)
            pole->setFocus();
        return;
    }
    nacisnij(Button_OK);
}

// A false answer keeps the dialog open. The callback lets the question about changes confirm the
// dates by the same route as Page Down.
void TForm_platnosc::Button_escClick()
{
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { zatwierdz(); }))
        return;
    ico = 0;
    zamknij(QDialog::Rejected);
}

// Returning true means the key was used up here. Enter presses a focused button and otherwise
// moves to the next field.
bool TForm_platnosc::FormKeyDown(QKeyEvent *e)
{
    auto *pole = qobject_cast<PoleDaty *>(QApplication::focusWidget());
    const bool data = pole && (pole == DE_termin || pole == DE_zapl);
    switch (e->key()) {
    case Qt::Key_Escape:
        nacisnij(Button_esc);
        return true;
    case Qt::Key_PageDown:
        zatwierdz();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<QPushButton *>(QApplication::focusWidget())) {
            nacisnij(static_cast<QPushButton *>(QApplication::focusWidget()));
            return true;
        }
        focusNextChild();
        return true;
    case Qt::Key_D:
    case Qt::Key_Minus:
    case Qt::Key_Plus:
        // The date keys work in the two date fields alone, and with Ctrl or Alt held they are
        // passed on.
        if (!data || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        {
            const QDate dzis = QDate::currentDate();
            // Plus and minus count from today and not from the date in the field: on the 15th,
            // minus gives the 14th and plus the 16th, however often they are pressed.
            const QDate d = e->key() == Qt::Key_D ? dzis : dzis.addDays(e->key() == Qt::Key_Minus ? -1 : 1);
            ustaw(pole, TDate::fromQDate(d));
            pole->selectAll();
            sprawdz_daty();
        }
        return true;
    default:
        return false;
    }
}

bool TForm_platnosc::eventFilter(QObject *o, QEvent *e)
{
    // The key help is shown while a date field has the focus. The event is passed on with false,
    // since the field still has to handle the focus change itself.
    if ((o == DE_termin || o == DE_zapl) && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut)) {
        Label_help_data->setVisible(e->type() == QEvent::FocusIn);
        if (e->type() == QEvent::FocusOut)
            sprawdz_daty();
        return false;
    }
    return VDialog::eventFilter(o, e);
}

// Returns false when the row does not exist, when the dialog is cancelled and when it is confirmed
// with unchanged dates.
bool edytuj_platnosci(QWidget *owner, db::Connection &f, int id)
{
    Tdm &d = dm();
    const db::QueryResult r =
        f.query("SELECT firma, adres, dowod, data_kpr, termin, data_zapl FROM kpr WHERE id=?", db::Params{id});
    if (r.empty())
        return false;
    const auto &w = r.rows[0];
    const TDate termin = dataWartosci(w[4]), zapl = dataWartosci(w[5]);
    TForm_platnosc dlg(owner);
    dlg.Label1->setText(tekstPlatnosci(w[0]));
    dlg.Label2->setText(tekstPlatnosci(w[1]));
    dlg.Label3->setText(tekstPlatnosci(w[2]));
    dlg.data_ksiegowania = dataWartosci(w[3]);
    dlg.Label4->setText(dlg.data_ksiegowania.toQDate().toString(kFormatPlatnosci));
    TForm_platnosc::ustaw(dlg.DE_termin, termin);
    TForm_platnosc::ustaw(dlg.DE_zapl, zapl);
    bool zapisano = false;
    // The lambda holds references to locals of this function, which is sound because exec below
    // returns before they go out of scope.
    dlg.zapisz = [&] {
        const TDate t1 = TForm_platnosc::data(dlg.DE_termin);
        const TDate z1 = TForm_platnosc::data(dlg.DE_zapl);
        // Unchanged dates close the dialog without a write. `zapisano` stays false, so the caller
        // learns that the row is as it was.
        if (t1 == termin && z1 == zapl)
            return true;
        d.czekaj(true);
        const refekt z = zapiszPlatnosci(f, id, t1, z1);
        d.czekaj(false);
        if (!z.ok) {
            pokazBlad(&dlg, QStringLiteral("Zapis zakończony porażką"), z.text);
            return false;
        }
        zapisano = true;
        return true;
    };
    dlg.exec();
    return dlg.ico == 1 && zapisano;
}

} // namespace vimo::ksiega
