/*
 * Looks up the exchange rate of one currency for a chosen day and shows it as selectable text. The
 * dialog gets its rate source as a function, pobierz_kurs_nbp by default, and calls it
 * synchronously when the fetch button is pressed. Enter leads from the currency to the date, then
 * to the button, and a successful lookup returns to the currency, so several rates can be fetched
 * in a row from the keyboard. One label serves both as the waiting notice and as the place for an
 * error.
 */
#include "tform_waluty.h"

#include "polecenia_uslug.h"
#include "sciezki.h"
#include "tdm.h"

#include <formaty.h>
#include <kolory.h>
#include <kursy_nbp.h>
#include <pokaz_bledu.h>
#include <pole_daty.h>
#include <ustawienia_uslug.h>

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

using vimo::dialogi::VDialog;
using vimo::dialogi::kFormatDaty;
using vimo::dialogi::kPrzecinek;

namespace vimo::rama {

// Asks for the service settings at each lookup and builds a KursyNbp object just for this one
// call, so nothing is kept here between lookups.
rwaluta_info pobierz_kurs_nbp(const QString &waluta, TDate data)
{
    const uslugi::UstawieniaUslug u = uslugi::czytaj_ustawienia_uslug(dm());
    return uslugi::KursyNbp(u.nbp_adres, katalogProgramu(), nr_stacji, u.siec).get_kurs(waluta, data);
}

// The rate source is moved into the dialog and kept as long as it lives; whatever the function
// captures must stay valid for that time.
TForm_waluty::TForm_waluty(QWidget *owner, Kurs kurs)
    : VDialog(owner)
    , m_kurs(std::move(kurs))
{
    setObjectName(QStringLiteral("Form_waluty"));
    setWindowTitle(QStringLiteral("Kursy walut"));
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(240, 202, 166));
    setPalette(p);
    setAutoFillBackground(true);

    auto *g = new QGridLayout(this);
    Label1 = new QLabel(QStringLiteral("Wybierz lub \nwpisz kod waluty"), this);
    ComboBox_waluta = new QComboBox(this);
    ComboBox_waluta->setObjectName(QStringLiteral("ComboBox_waluta"));
    ComboBox_waluta->setEditable(true);
    // By default Qt adds a typed entry to the list on Enter. Here a typed code is only used for
    // the lookup and the list stays as given.
    ComboBox_waluta->setInsertPolicy(QComboBox::NoInsert);
    ComboBox_waluta->addItems({QStringLiteral("PLN"), QStringLiteral("EUR"), QStringLiteral("CHF"), QStringLiteral("GBP"),
                               QStringLiteral("USD"), QStringLiteral("DKK"), QStringLiteral("ISK"), QStringLiteral("HUF"),
                               QStringLiteral("CZK"), QStringLiteral("UAH"), QStringLiteral("NOK"), QStringLiteral("HRK"),
                               QStringLiteral("RON"), QStringLiteral("BGN"), QStringLiteral("TRY"), QStringLiteral("RUB"),
                               QStringLiteral("JPY"), QStringLiteral("CNY")});
    // The list counts from zero, so the dialog opens on EUR, the second entry.
    ComboBox_waluta->setCurrentIndex(1);
    Label2 = new QLabel(QStringLiteral("Sprawdź tabelę \nkursów z dnia"), this);
    DE_zdnia = new dialogi::PoleDaty(QStringLiteral("DE_zdnia"), false, this);
    DE_zdnia->setCalendarPopup(true);
    Label_help_data = new QLabel(QStringLiteral("[D] dziś, [-] wczoraj, [+] jutro"), this);
    Label_help_data->setVisible(false);
    Button_waluta = przycisk(QStringLiteral("Pobierz kurs"));
    Button_waluta->setObjectName(QStringLiteral("Button_waluta"));
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    Label_waluta = new QLabel(this);
    Label_kurs = new QLabel(this);
    Label_tabela = new QLabel(this);
    QFont f = Label_kurs->font();
    f.setBold(true);
    // Scaled from the label's own font, so a 10 point font becomes 14 point.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    Label_kurs->setFont(f);
    Label_waluta->setFont(f);
    // The answer labels stay hidden until a lookup succeeds. Plain text format shows the received
    // text literally, without reading markup in it.
    for (QLabel *l : {Label_waluta, Label_kurs, Label_tabela}) {
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setVisible(false);
        // The answer can be copied from the labels' right-button menu.
        l->installEventFilter(this);
    }
    Label_czekaj = new QLabel(QStringLiteral("Proszę czekać..."), this);
    Label_czekaj->setTextFormat(Qt::PlainText);
    // This label also carries error messages, which can be longer than one line.
    Label_czekaj->setWordWrap(true);
    Label_czekaj->setVisible(false);

    g->addWidget(Label1, 0, 0);
    g->addWidget(ComboBox_waluta, 0, 1);
    g->addWidget(Label2, 1, 0);
    g->addWidget(DE_zdnia, 1, 1);
    g->addWidget(Label_help_data, 2, 1);
    g->addWidget(Button_waluta, 3, 0);
    g->addWidget(Button_esc, 3, 1);
    g->addWidget(Label_waluta, 4, 0, Qt::AlignRight);
    g->addWidget(Label_kurs, 4, 1);
    g->addWidget(Label_tabela, 5, 0, 1, 2);
    g->addWidget(Label_czekaj, 6, 0, 1, 2);
    setMinimumWidth(360);

    connect(Button_waluta, &QPushButton::clicked, this, &TForm_waluty::Button_walutaClick);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

// Sets the date again at every show event, starting from the day before data_robocza: for 2 May
// the dialog offers 1 May.
void TForm_waluty::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    DE_zdnia->setDate(data_robocza.toQDate().addDays(-1));
    ComboBox_waluta->setFocus();
}

// Gives the left side of the answer, for example "100 HUF =" where the rate is quoted for 100
// units.
QString TForm_waluty::opisWaluty(const rwaluta_info &w)
{
    return QString::number(w.przelicznik) + u' ' + w.waluta + QStringLiteral(" =");
}

QString TForm_waluty::opisKursu(Money kurs)
{
    return QString::fromStdString(kurs.toString(4)).replace(u'.', kPrzecinek);
}

QString TForm_waluty::opisTabeli(const rwaluta_info &w)
{
    return QStringLiteral("Tabela ") + w.tabela.trimmed() + QStringLiteral(" z dnia ")
           + w.zdnia.toQDate().toString(kFormatDaty);
}

// Runs the whole lookup inside the click, so the window does not react until m_kurs returns. The
// outcome replaces the waiting notice: either the three answer labels or an error text.
void TForm_waluty::Button_walutaClick()
{
    Label_czekaj->setText(QStringLiteral("Czekaj..."));
    Label_czekaj->setVisible(true);
    // The call below blocks the event loop, so the notice has to be painted now or it would not be
    // seen.
    Label_czekaj->repaint();
    // User input is held back during this round of events, so that a second click or key cannot
    // start another lookup from within this one.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // A typed " eur " is looked up as "EUR".
    const QString kod = ComboBox_waluta->currentText().trimmed().toUpper();
    const rwaluta_info w = m_kurs(kod, TDate::fromQDate(DE_zdnia->date()));
    if (w.ok) {
        Label_waluta->setText(opisWaluty(w));
        Label_kurs->setText(opisKursu(w.kurs));
        Label_tabela->setText(opisTabeli(w));
        Label_waluta->setVisible(true);
        Label_kurs->setVisible(true);
        Label_tabela->setVisible(true);
        Label_czekaj->setVisible(false);
        // Ready for the next currency without touching the mouse.
        ComboBox_waluta->setFocus();
        return;
    }
    // An earlier answer is hidden on failure, so that its rate is not taken for the one just asked
    // for. The notice label stays visible and turns into the error message.
    Label_waluta->setVisible(false);
    Label_kurs->setVisible(false);
    Label_tabela->setVisible(false);
    Label_czekaj->setText(QStringLiteral("*BŁĄD* ") + wNawiasach(w.blad));
}

bool TForm_waluty::FormKeyDown(QKeyEvent *e)
{
    QWidget *f = focusWidget();
    // The keyboard focus may sit in a widget inside the field, such as its line edit, so
    // descendants count as the field too.
    const bool wDacie = f && (f == DE_zdnia || DE_zdnia->isAncestorOf(f));
    const bool wWalucie = f && (f == ComboBox_waluta || ComboBox_waluta->isAncestorOf(f));
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (wWalucie) {
            DE_zdnia->setFocus();
            return true;
        }
        if (wDacie) {
            Button_waluta->setFocus();
            return true;
        }
        // On a button Enter presses it. Together with the two steps above this gives the chain
        // currency, date, fetch.
        if (f == Button_waluta)
            return nacisnij(Button_waluta);
        if (f == Button_esc)
            return nacisnij(Button_esc);
        return false;
    case Qt::Key_Escape:
        return nacisnij(Button_esc);
    default:
        break;
    }
    if (wDacie && e->modifiers() == Qt::NoModifier) {
        const QString t = e->text().toUpper();
        if (t == u"D") {
            DE_zdnia->setDate(QDate::currentDate());
            return true;
        }
        if (t == u"-" || t == u"+") {
            // Steps from the date in the field and not from today, so repeated keys walk on: from
            // 10 May, "-" twice gives 8 May.
            DE_zdnia->setDate(DE_zdnia->date().addDays(t == u"-" ? -1 : 1));
            return true;
        }
    }
    return false;
}

bool TForm_waluty::eventFilter(QObject *o, QEvent *e)
{
    if (o == DE_zdnia && (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut))
        Label_help_data->setVisible(e->type() == QEvent::FocusIn);
    if (e->type() == QEvent::MouseButtonPress && (o == Label_waluta || o == Label_kurs || o == Label_tabela)) {
        const auto *m = static_cast<QMouseEvent *>(e);
        // The hook is tested before it is called. Without one the press goes on to the base class
        // and the label keeps its usual behaviour.
        if (m->button() == Qt::RightButton && hakMenuEtykiety()) {
            hakMenuEtykiety()(*static_cast<QLabel *>(o), m->position().toPoint());
            return true;
        }
    }
    return VDialog::eventFilter(o, e);
}

// The dialog lives on the stack: exec() returns when it is closed, and the chosen currency and
// date go with it.
void Kursywalut1Click(QWidget *owner)
{
    TForm_waluty f(owner);
    f.exec();
}

} // namespace vimo::rama
