/*
 * Shows a modal message with a coloured title and two lines, in a box sized to its text, that can
 * close by itself. The three functions at the end meet in pokaz_info_czas(), which builds the
 * form, calls ustaw() and runs exec(). ustaw() keeps the seconds in eet, and showEvent() decides
 * from it: a positive value counts down, kZamknijOdRazu closes almost at once, and 0 waits for the
 * user. While a database damage report is pending, the message goes to the log instead.
 */
#include "tform_info.h"

#include <tdm.h>
#include "teksty.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vimo::dialogi {

namespace {
constexpr int kSzerokosc = 370;
constexpr int kWysokosc = 175;

QString tekstOdliczania(int s)
{
    return QStringLiteral("Zamknięcie za ") + QString::number(s) + QStringLiteral(" s.");
}
} // namespace

TForm_info::TForm_info(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("INFO PROGRAMU"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // The close box closes the message box like OK does.
    setZamykanieWolne(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 225));  // tooltip yellow
    setPalette(pal);
    setMinimumSize(kSzerokosc, kWysokosc);
    resize(kSzerokosc, kWysokosc);

    QFont f = font();
    f.setPixelSize(16);

    Panel1 = new QLabel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setAutoFillBackground(true);
    Panel1->setMinimumHeight(34);
    QFont fb = f;
    fb.setBold(true);
    Panel1->setFont(fb);

    auto linia = [&](const char *nazwa) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(nazwa));
        l->setAlignment(Qt::AlignCenter);
        l->setWordWrap(false);
        l->setFont(f);
        l->setFixedHeight(QFontMetrics(f).height() + 4);
        l->setMinimumWidth(1);  // clipped, never widening the box by itself
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    Label_info1 = linia("Label_info1");
    Label_info2 = linia("Label_info2");

    Button_ok = przycisk(QStringLiteral("OK"));
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    CheckBox_close = new QCheckBox(this);
    CheckBox_close->setObjectName(QStringLiteral("CheckBox_close"));
    // Ticked means that the countdown is running; unticking it stops the closing.
    CheckBox_close->setChecked(true);
    CheckBox_close->hide();
    Timer_autoclose = new QTimer(this);
    // One tick a second, matching the seconds that tekstOdliczania() writes out.
    Timer_autoclose->setInterval(1000);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Panel1);
    v->addWidget(Label_info1);
    v->addWidget(Label_info2);
    v->addStretch();
    auto *dol = new QHBoxLayout;
    dol->addStretch();
    dol->addWidget(Button_ok);
    dol->addStretch();
    dol->addWidget(CheckBox_close);
    v->addLayout(dol);

    connect(Button_ok, &QPushButton::clicked, this, &TForm_info::Button_okClick);
    connect(Timer_autoclose, &QTimer::timeout, this, &TForm_info::Timer_autocloseTimer);
    connect(CheckBox_close, &QCheckBox::clicked, this, &TForm_info::CheckBox_closeClick);
}

void TForm_info::ustaw(const QString &tytul, const QString &linia1, const QString &linia2, TColor kolorPanelu,
                       TColor kolorTytulu, int sekundy)
{
    // Only stored here; the timer starts in showEvent(), so time spent before the box appears does
    // not count.
    eet = sekundy;
    QPalette p = Panel1->palette();
    p.setColor(QPalette::Window, qkolor(kolorPanelu));
    p.setColor(QPalette::WindowText, qkolor(kolorTytulu));
    Panel1->setPalette(p);
    Panel1->setText(tytul);

    const QString l1 = jednaLinia(linia1);
    const QString l2 = jednaLinia(linia2);
    Label_info1->setText(l1);
    Label_info2->setText(l2);

    // Six spare characters leave some air around the widest text. The fixed width is the floor:
    // texts measuring 200, 310 and 150 still give 370.
    const QString zapas = QStringLiteral("XXXXXX");
    const QFontMetrics fl(Label_info1->font());
    const QFontMetrics ft(Panel1->font());
    int w = std::max({fl.horizontalAdvance(l1 + zapas), fl.horizontalAdvance(l2 + zapas),
                      ft.horizontalAdvance(tytul + zapas), kSzerokosc});
    if (const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen())
        w = std::min(w, static_cast<int>(ekran->geometry().width() * 0.95));
    // A line wider than the box (up to the screen) wraps instead of being
    // cut off at the edge: the box grows down to show all of it.
    int wiecej = 0;
    // The width left for text once the margins are off, with the left one standing for both sides,
    // and 8 pixels to spare. With margins of 11 a box of 370 leaves 340.
    const int szerokoscLinii = w - 2 * layout()->contentsMargins().left() - 8;
    for (QLabel *l : {Label_info1, Label_info2}) {
        // The same height that the constructor gives a line. The name hides the function
        // jednaLinia() within this loop.
        const int jednaLinia = fl.height() + 4;
        const bool zawin = fl.horizontalAdvance(l->text()) > szerokoscLinii;
        // Set both ways, so a second ustaw() with a shorter text turns wrapping off again.
        l->setWordWrap(zawin);
        const int wysokosc =
            zawin ? fl.boundingRect(QRect(0, 0, szerokoscLinii, 100000), Qt::TextWordWrap | Qt::AlignCenter, l->text())
                            .height()
                      + 4
                  : jednaLinia;
        l->setFixedHeight(wysokosc);
        // Collects the growth over a single line. With a font height of 20 and a wrapped text
        // measuring 60, the label gets 64 instead of 24, so the box grows by 40, from 175 to 215.
        wiecej += wysokosc - jednaLinia;
    }
    setMinimumWidth(w);
    setMinimumHeight(kWysokosc + wiecej);
    resize(w, kWysokosc + wiecej);
}

void TForm_info::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    if (eet > 0) {
        Timer_autoclose->start();
        pokazOdliczanie();
        CheckBox_close->show();
        QApplication::beep();
    } else if (eet == kZamknijOdRazu) {
        // start(1) also replaces the one-second interval. The closing is left to the first tick,
        // when exec() has its event loop running, rather than done while the box is still being
        // shown.
        Timer_autoclose->start(1);
    }
    Button_ok->setFocus();
}

void TForm_info::pokazOdliczanie()
{
    CheckBox_close->setText(tekstOdliczania(eet));
}

void TForm_info::Timer_autocloseTimer()
{
    // The text is written before eet drops. With 3 seconds it reads 3 on showing and again at the
    // first tick, then 2, then 1, and the fourth tick finds 0 and closes.
    if (eet > 0) {
        pokazOdliczanie();
        --eet;
        return;
    }
    // Stopped before closing, so that no further tick can call zamknij() a second time.
    Timer_autoclose->stop();
    zamknij(QDialog::Accepted);
}

void TForm_info::CheckBox_closeClick()
{
    if (CheckBox_close->isChecked())
        return;
    // Stopping is final: the box is hidden along with the timer, and this form offers no way to
    // resume the countdown.
    Timer_autoclose->stop();
    CheckBox_close->hide();
    // The click put the focus on the check box that has just been hidden, so it goes back to OK.
    Button_ok->setFocus();
}

void TForm_info::Button_okClick()
{
    Timer_autoclose->stop();
    zamknij(QDialog::Accepted);
}

bool TForm_info::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Space:
        Button_okClick();
        return true;
    default:
        return false;
    }
}

void pokaz_info(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                TColor kolorPanelu, TColor kolorTytulu)
{
    // With 0 seconds showEvent() starts no timer, and the box stays until the user closes it.
    pokaz_info_czas(owner, tytul, linia1, linia2, kolorPanelu, kolorTytulu, 0);
}

void pokaz_info_czas(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                     TColor kolorPanelu, TColor kolorTytulu, int sekundy)
{
    // A screen's own word of the failure a damaged firm caused: the box
    // that says the firm is closed comes once the screen's call returned.
    if (Tdm::hasInstance() && dm().uszkodzenie_czeka()) {
        // The title and both lines are kept in the log, and the caller gets no sign that no box
        // was shown. hasInstance() is tested first so that dm() is not called without an instance.
        Tdm::error_log(QStringLiteral("baza_uszkodzona"), tytul + u' ' + linia1 + u' ' + linia2);
        return;
    }
    {
        // The inner block destroys the form before the focus is handed back to the owner below.
        TForm_info f(owner);
        f.ustaw(tytul, linia1, linia2, kolorPanelu, kolorTytulu, sekundy);
        f.exec();
    }
    // The owner may be null, or may have been hidden or disabled while the box was open; the focus
    // is then left alone.
    if (owner && owner->isVisible() && owner->isEnabled())
        owner->setFocus();
}

void pokaz_info_log(QWidget *owner, const QString &tytul, const QString &linia1, const QString &linia2,
                    TColor kolorPanelu, TColor kolorTytulu, const QString &miejsce)
{
    pokaz_info(owner, tytul, linia1, linia2, kolorPanelu, kolorTytulu);
    // Written after the user has closed the box, since pokaz_info() blocks until then. While
    // damage is pending the message is logged twice, once there under baza_uszkodzona and once
    // here under miejsce.
    Tdm::error_log(miejsce, linia1 + QLatin1Char(' ') + linia2);
}

} // namespace vimo::dialogi
