// The yearly income screen the browser's F7 opens.
#include "tform_doch_r.h"

#include "dochod_roczny.h"
#include "podsumowanie_mcy.h"
#include "przegladarka_kpr.h"
#include "tform_kpr.h"

#include <bledy_bazy.h>
#include <dbgrid.h>
#include <kolory.h>
#include <moje_drukowanie.h>
#include <ustawgrid.h>
#include <tdm.h>
#include <tform_grid.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <pole_kwoty.h>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vimo::ksiega {

namespace {

// Groups the thousands with spaces and keeps two decimals; the trim drops blanks at the ends. The
// figures on the screen that are not typed go through here.
QString kwotaDochodu(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("### ### ##0.00"), m).trimmed();
}

} // namespace

// The flags give the window a title but no close button, so leaving goes through Esc or
// Button_esc. The body is built from top to bottom: the book's figures, one field for each closing
// stock, the results, the buttons.
TForm_doch_r::TForm_doch_r(const TDochodRoczny &d, const QString &tytul, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , przych(d.przychod), zakup(d.zakup), k_ub(d.k_uboczny), wyd(d.wydatki), bo(d.bo), zapasy(d.zapasy), opisy(d.opisy)
{
    setWindowTitle(QStringLiteral("Dochód roczny"));
    setObjectName(QStringLiteral("TForm_doch_r"));
    auto *uklad = new QVBoxLayout(this);
    Label_tytul = new QLabel(tytul, this);
    QFont gruby = Label_tytul->font();
    gruby.setBold(true);
    Label_tytul->setFont(gruby);
    uklad->addWidget(Label_tytul);

    auto *siatka = new QGridLayout;
    int w = 0;
    // wartosc is a reference to the label member, so the call both creates the label and stores it
    // there. w is captured by reference and moves on one row with each call.
    auto para = [&](const QString &opis, bool pogrubiony, QLabel *&wartosc, Money m) {
        auto *l = new QLabel(opis, this);
        wartosc = new QLabel(kwotaDochodu(m), this);
        wartosc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (pogrubiony)
            l->setFont(gruby);
        siatka->addWidget(l, w, 0);
        siatka->addWidget(wartosc, w, 1);
        ++w;
    };
    para(QStringLiteral("Przychód wg księgi:"), true, Label_przych, przych);
    para(QStringLiteral("Zakup towarów"), false, Label_zak, zakup);
    para(QStringLiteral("Koszty uboczne zakupu"), false, Label_kub, k_ub);
    para(QStringLiteral("Wynagrodzenia i pozostałe wydatki "), false, Label_wydatki, wyd);
    para(QStringLiteral("Remanent początkowy"), false, Label_bo, bo);
    // Caption only: the closing stock is typed in the fields of the scroll area below.
    siatka->addWidget(new QLabel(QStringLiteral("Remanent końcowy"), this), w++, 0);
    uklad->addLayout(siatka);

    auto *SB = new QScrollArea(this);
    auto *wnetrze = new QWidget;
    auto *zapasyUklad = new QGridLayout(wnetrze);
    // opisy may be shorter than zapasy; a stock without a description still gets its field, with
    // an empty caption.
    for (size_t i = 0; i < zapasy.size(); ++i) {
        zapasyUklad->addWidget(new QLabel(i < opisy.size() ? opisy[i].trimmed() : QString(), wnetrze), int(i), 0);
        // A stock typed that is not an amount counts as nothing until corrected.
        auto *ce = new kwoty::PoleKwoty(wnetrze, kwoty::ZakresKwoty::od_do(-999999999, 999999999));
        // Filled before textChanged is connected. Otherwise this would call przelicz_dochod()
        // while Label_koszty and Label_dochod do not exist yet.
        ce->ustawKwote(zapasy[i]);
        ce->setProperty("tag", int(i) + 1);
        connect(ce, &QLineEdit::textChanged, this, [this] { przelicz_dochod(); });
        // Enter goes on to the next stock, as the other forms do.
        connect(ce, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
        zapasyUklad->addWidget(ce, int(i), 1);
        // ace keeps the order of zapasy and opisy, and wydruk() pairs fields with descriptions by
        // that index.
        ace.push_back(ce);
    }
    SB->setWidget(wnetrze);
    SB->setWidgetResizable(true);
    // 40 pixels plus 30 for each stock, at most 160: two stocks ask for 100, four or more for 160,
    // and the rest can be scrolled to.
    SB->setMinimumHeight(std::min<int>(40 + 30 * int(zapasy.size()), 160));
    uklad->addWidget(SB);

    auto *wynik = new QGridLayout;
    // The results have a grid of their own, so the row count starts again.
    w = 0;
    // Value labels start empty; przelicz_dochod() fills them at the end of the constructor.
    auto wynikowa = [&](const QString &opis, QLabel *&wartosc, bool grubaWartosc) {
        auto *l = new QLabel(opis, this);
        l->setFont(gruby);
        wartosc = new QLabel(this);
        wartosc->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (grubaWartosc)
            wartosc->setFont(gruby);
        wynik->addWidget(l, w, 0);
        wynik->addWidget(wartosc, w, 1);
        ++w;
    };
    wynikowa(QStringLiteral("Koszty uzyskania przychodu"), Label_koszty, false);
    wynikowa(QStringLiteral("Dochód"), Label_dochod, true);
    uklad->addLayout(wynik);

    auto *dol = new QHBoxLayout;
    CB_def_prin = new QCheckBox(QStringLiteral("Na druk.  domyślnej"), this);
    CB_def_prin->setChecked(konf.druk_def);
    Button_esc = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    // In a QDialog push buttons are auto-default, and Enter in a stock field would press one. With
    // this off on both buttons, Enter only moves to the next field.
    Button_esc->setAutoDefault(false);
    connect(Button_esc, &QPushButton::clicked, this, [this] { Button_escClick(); });
    Button_druk = new QPushButton(QStringLiteral("Drukuj [^P]"), this);
    Button_druk->setObjectName(QStringLiteral("Button_druk"));
    Button_druk->setAutoDefault(false);
    connect(Button_druk, &QPushButton::clicked, this, [this] { Button_drukClick(); });
    dol->addWidget(CB_def_prin);
    dol->addStretch();
    dol->addWidget(Button_druk);
    dol->addWidget(Button_esc);
    uklad->addLayout(dol);
    // Every label's value can be copied or taken to the calculator.
    for (QLabel *l : findChildren<QLabel *>())
        l->installEventFilter(this);
    // Comes last because it reads every field in ace and writes both result labels.
    przelicz_dochod();
}

// Adds up the stocks as they stand in the fields and derives the costs from that sum. The income
// is revenue less costs, so 100.00 against 140.00 shows a loss of -40.00. Both results are kept in
// members, from which wydruk() takes them.
void TForm_doch_r::przelicz_dochod()
{
    Money zapas;
    for (const kwoty::PoleKwoty *e : ace)
        zapas = zapas + e->kwota();
    koszty = TDochodRoczny::koszty(zakup, k_ub, wyd, bo, zapas);
    dochod = przych - koszty;
    Label_koszty->setText(kwotaDochodu(koszty));
    Label_dochod->setText(kwotaDochodu(dochod));
}

// Gathers what the screen shows now, stocks corrected by hand included. The year and month come
// from the current period, okres, not from the figures passed to the constructor.
WydrukDochodu TForm_doch_r::wydruk() const
{
    WydrukDochodu w;
    w.rok = okres.rok;
    w.mc = okres.mc;
    w.przych = przych;
    w.zakup = zakup;
    w.k_ub = k_ub;
    w.wyd = wyd;
    w.bo = bo;
    w.koszty = koszty;
    w.dochod = dochod;
    for (size_t i = 0; i < ace.size(); ++i)
        w.zapasy.emplace_back(i < opisy.size() ? opisy[i] : QString(), ace[i]->kwota());
    return w;
}

void TForm_doch_r::Button_drukClick()
{
    Tdm &d = dm();
    printing::moje_drukowanie e(this);
    // When the job does not start, nothing has been opened and there is nothing to stop.
    if (!e.druk_start(QString(), CB_def_prin->isChecked()))
        return;
    try {
        const WydrukDochodu w = wydruk();
        e.druk_naglowek(naglowekDochodu(w.rok, w.mc), d.firma.nazwaf_1_2, Label_tytul->text(), data_robocza);
        for (const QString &l : linieDochodu(w))
            e.drukln(l);
        e.druk_stop(true);
    } catch (const std::exception &ex) {
        // The job is ended before the message is shown, so it does not stay open while the user
        // reads.
        e.druk_stop(true);
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Drukowanie przerwane z powodu błędu:"),
                     QStringLiteral("[") + tekstBledu(ex) + u']', clRed, clBlack);
    }
}

// A right click on any label goes to Label_MouseDown() with the position inside that label and
// stops here. The cast to QLabel gives null for other objects, and their events take the usual
// way.
bool TForm_doch_r::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::MouseButtonPress) {
        auto *l = qobject_cast<QLabel *>(obj);
        auto *m = static_cast<QMouseEvent *>(ev);
        if (l && m->button() == Qt::RightButton) {
            grids::Label_MouseDown(*l, Qt::RightButton, m->position().toPoint());
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void TForm_doch_r::Button_escClick()
{
    // Set before done(), as closeEvent() and reject() turn away any attempt to close while it is
    // false.
    m_zamknij = true;
    done(QDialog::Accepted);
}

void TForm_doch_r::keyPressEvent(QKeyEvent *e)
{
    // Esc is handled here because QDialog would answer it with reject(), which does nothing until
    // m_zamknij is set. Clicking the button takes the same way out as the mouse.
    if (e->key() == Qt::Key_Escape) {
        Button_esc->setFocus();
        Button_esc->click();
        return;
    }
    // Ctrl alone with P prints; Ctrl+Shift+P does not.
    if (e->key() == Qt::Key_P && e->modifiers() == Qt::ControlModifier) {
        // With the button hidden or disabled the shortcut prints nothing, but the key is still
        // consumed.
        if (Button_druk->isVisible() && Button_druk->isEnabled()) {
            Button_druk->setFocus();
            Button_druk->click();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

// Only Esc and the close button end the screen.
void TForm_doch_r::closeEvent(QCloseEvent *e)
{
    if (!m_zamknij)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

// Keeps other routes to a rejection, such as QDialog's own Esc handling, from ending the screen
// before Button_escClick() has run.
void TForm_doch_r::reject()
{
    if (m_zamknij)
        QDialog::reject();
}

// Fills the browser's two hooks and must run before the browser calls them. The lambdas capture
// nothing and work on the browser passed to them, so they may outlive any single window.
void ustawEkranyPodsumowan()
{
    hakiPrzegladarki().dochod_roczny = [](TForm_KPR &kpr, const TDochodRoczny &d, const QString &tytul) {
        TForm_doch_r okno(d, tytul, &kpr);
        // Runs modally over the browser; the dialog lives on the stack and is gone when the hook
        // returns.
        okno.exec();
    };
    hakiPrzegladarki().wg_miesiecy = [](TForm_KPR &kpr, const QString &ids, const QString &tytul) {
        pokaz_podsumowanie_ksiegi(kpr.window(), kpr.forma_grida->grid, ids, tytul);
    };
}

} // namespace vimo::ksiega
