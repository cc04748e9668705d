/*
 * Shows a modal picker with a scrolled list of colour panels and the current choice below it, and
 * returns the chosen TColor or the cancel value. OknoKolorow does the work: a click on a panel or
 * an accepted colour dialog goes through pokazWybrany into m_wybrany, and only OK copies that into
 * retv. The two derived forms differ in how they prepare the custom colours of the colour dialog.
 * Those colours belong to the whole process, so KoloryUzytkownika swaps the program's set in while
 * that dialog is open.
 */
#include "tform_kolory.h"

#include "kolory.h"

#include <QApplication>
#include <QColorDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <vector>

namespace vimo::dialogi {

namespace {
const QString kWybrany = QStringLiteral("Wybrany");

// Shows only on a label that fills its own background, so a label passed here needs
// setAutoFillBackground(true), as the panels and Panel_wybrany have.
void pomaluj(QLabel *l, TColor kolor)
{
    QPalette p = l->palette();
    p.setColor(QPalette::Window, qkolor(kolor));
    l->setPalette(p);
}
} // namespace

PanelKoloru::PanelKoloru(QWidget *rodzic)
    : QLabel(rodzic)
{
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    setFocusPolicy(Qt::StrongFocus);
}

// Reacts to the press of whichever mouse button, without waiting for the release.
void PanelKoloru::mousePressEvent(QMouseEvent *e)
{
    QLabel::mousePressEvent(e);
    emit klikniety();
}

// kolors is settled here, and each panel's tag is an index into it, so its order must not change
// afterwards. The choice begins as the start colour: OK without a click returns that colour.
OknoKolorow::OknoKolorow(QWidget *owner, const std::vector<TColor> &oferowane, TColor start, bool wlasne)
    : VDialog(owner)
    , kolors(ListaKolorow::koloryDoPokazania(oferowane, start))
    , startowy(start)
    , m_wybrany(start)
{
    setWindowTitle(QStringLiteral("Kolory"));
    // CustomizeWindowHint drops the default title bar buttons, and no close button is asked for.
    // Should the window be closed another way, retv still holds its initial kKolorAnulowany.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, qkolor(kolory::clBtnFace));
    setPalette(p);
    resize(300, 420);

    auto *labelLista = new QLabel(QStringLiteral("Lista kolorów"), this);
    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(true);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lista = new QWidget;
    // The scroll area stretches the list to its own size but not below this height, and that makes
    // a long list scroll.
    m_lista->setMinimumHeight(ListaKolorow::wysokoscListy(int(kolors.size())));
    ScrollBox1->setWidget(m_lista);
    m_lista->installEventFilter(this);
    auto *labelWybrany = new QLabel(QStringLiteral("Kolor wybrany"), this);
    Panel_wybrany = new QLabel(this);
    Panel_wybrany->setObjectName(QStringLiteral("Panel_wybrany"));
    Panel_wybrany->setAutoFillBackground(true);
    Panel_wybrany->setAlignment(Qt::AlignCenter);
    Panel_wybrany->setFrameShape(QFrame::Panel);
    Panel_wybrany->setMinimumHeight(30);
    Panel_wybrany->setFocusPolicy(Qt::ClickFocus);
    Button_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    Button_wlasne = przycisk(QStringLiteral("Więcej kolorów"));
    Button_wlasne->setObjectName(QStringLiteral("Button_wlasne"));
    for (auto *b : {Button_OK, Button_esc, Button_wlasne})
        b->setFocusPolicy(Qt::ClickFocus);
    Button_wlasne->setVisible(wlasne);
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    // Qt's own dialog is the one that offers the custom colours set through QColorDialog.
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);

    auto *v = new QVBoxLayout(this);
    v->addWidget(labelLista);
    v->addWidget(ScrollBox1, 1);
    v->addWidget(labelWybrany);
    v->addWidget(Panel_wybrany);
    v->addWidget(Button_wlasne);
    auto *h = new QHBoxLayout;
    h->addWidget(Button_OK);
    h->addWidget(Button_esc);
    v->addLayout(h);

    for (size_t i = 0; i < kolors.size(); ++i) {
        // The list widget owns the panels; aop only points to them.
        auto *pk = new PanelKoloru(m_lista);
        pk->tag = int(i);
        pomaluj(pk, kolors[i]);
        aop.push_back(pk);
        connect(pk, &PanelKoloru::klikniety, this, [this, pk] { PanelClick(pk); });
    }
    pokazWybrany(startowy);
    // Marked by comparing colours, while PanelClick marks by panel, so that a click leaves a
    // single mark.
    for (auto *pk : aop)
        pk->setText(kolors[size_t(pk->tag)] == startowy ? kWybrany : QString());

    connect(Button_OK, &QPushButton::clicked, this, &OknoKolorow::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &OknoKolorow::Button_escClick);
    connect(Button_wlasne, &QPushButton::clicked, this, &OknoKolorow::Button_wlasneClick);
}

// Keeps m_wybrany, the painted sample and its text in step; a new way of choosing a colour should
// go through here.
void OknoKolorow::pokazWybrany(TColor kolor)
{
    m_wybrany = kolor;
    pomaluj(Panel_wybrany, kolor);
    Panel_wybrany->setText(ListaKolorow::hex8(kolor));
    Panel_wybrany->setToolTip(ListaKolorow::hex8(kolor));
}

bool OknoKolorow::listaPrzewijana() const
{
    // maximumViewportSize is the viewport's size as if no scroll bar were shown, so the answer
    // does not change when the bar itself appears.
    return m_lista->minimumHeight() > ScrollBox1->maximumViewportSize().height();
}

void OknoKolorow::ulozPanele()
{
    // Measured against the box, not the viewport, so that the panels keep
    // the margins they were laid out with whatever the scroll bar takes.
    const bool pasek = listaPrzewijana();
    for (auto *pk : aop)
        pk->setGeometry(ListaKolorow::panel(pk->tag, ScrollBox1->width(), pasek));
}

void OknoKolorow::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // Size and place are worked out at the first showing only; a later one keeps what the user has
    // set.
    if (m_pokazany)
        return;
    m_pokazany = true;
    // Forces the layout now, as the viewport's height read below would otherwise be out of date.
    // After a resize it is needed again, before the panels are placed.
    layout()->activate();
    const QScreen *ekran = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect obszar = ekran ? ekran->geometry() : QRect(0, 0, 1024, 768);
    const int h = ListaKolorow::wysokoscFormy(height(), ScrollBox1->viewport()->height(),
                                              m_lista->minimumHeight(), obszar.height());
    if (h != height()) {
        resize(width(), h);
        layout()->activate();
    }
    // On a 1920 x 1080 screen at the origin, a 300 x 420 window goes to 959 - 149 = 810 and 539 -
    // 209 = 330.
    move(obszar.center() - rect().center());
    ulozPanele();
    if (!aop.empty())
        aop.front()->setFocus();
}

bool OknoKolorow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        ulozPanele();
    return VDialog::event(e);
}

bool OknoKolorow::eventFilter(QObject *o, QEvent *e)
{
    // The panels are in no layout, so they have to be placed again when the list changes size.
    // Moving them does not resize the list, so this does not call itself. The event is passed on.
    if (o == m_lista && e->type() == QEvent::Resize)
        ulozPanele();
    return VDialog::eventFilter(o, e);
}

void OknoKolorow::PanelClick(PanelKoloru *p)
{
    pokazWybrany(kolors[size_t(p->tag)]);
    for (auto *pk : aop)
        pk->setText(pk == p ? kWybrany : QString());
}

void OknoKolorow::Button_OKClick()
{
    retv = m_wybrany;
    zamknij(QDialog::Accepted);
}

void OknoKolorow::Button_escClick()
{
    retv = kKolorAnulowany;
    zamknij(QDialog::Rejected);
}

namespace {

// Qt keeps the colour dialog's custom colours for the whole process and
// writes them into the user's own Qt settings at exit, where every other Qt
// program of that user reads them. The program's custom colours live here
// instead; the user's are put back as soon as the dialog closes.
std::vector<QColor> &wlasneKoloryProgramu()
{
    static std::vector<QColor> kolory(size_t(QColorDialog::customCount()), QColor(Qt::white));
    return kolory;
}

// Swaps the custom colours for as long as the object lives: the constructor saves the user's and
// installs the program's, the destructor does the reverse. It must therefore exist before the
// first custom colour is set and outlive the dialog's exec().
struct KoloryUzytkownika
{
    std::vector<QColor> zachowane;
    KoloryUzytkownika()
    {
        std::vector<QColor> &program = wlasneKoloryProgramu();
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            zachowane.push_back(QColorDialog::customColor(i));
            QColorDialog::setCustomColor(i, program[size_t(i)]);
        }
    }
    ~KoloryUzytkownika()
    {
        std::vector<QColor> &program = wlasneKoloryProgramu();
        for (int i = 0; i < QColorDialog::customCount(); ++i) {
            // Read before the slot is overwritten, or what was edited in the dialog would be lost.
            program[size_t(i)] = QColorDialog::customColor(i);
            QColorDialog::setCustomColor(i, zachowane[size_t(i)]);
        }
    }
};

} // namespace

void OknoKolorow::Button_wlasneClick()
{
    {
        // Has to precede ustawWlasneKolory: in the other order the preset would land among the
        // user's colours and then be replaced by the program's. The block ends the swap as soon as
        // the dialog is done.
        const KoloryUzytkownika uzytkownika;
        ustawWlasneKolory(m_wybrany);
        ColorDialog1->setCurrentColor(qkolor(m_wybrany));
        if (ColorDialog1->exec() == QDialog::Accepted) {
            pokazWybrany(tkolor(ColorDialog1->selectedColor()));
            // The colour now comes from outside the list, so no panel stays marked, even one of
            // the same colour.
            for (auto *pk : aop)
                pk->setText(QString());
        }
    }
    Panel_wybrany->setFocus();
}

bool OknoKolorow::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Button_OKClick();
        return true;
    case Qt::Key_Escape:
        Button_escClick();
        return true;
    default:
        return false;
    }
}

// Starts from an empty palette: the slots turn white and the first takes the current choice. Both
// pickers share the program's set, so this also clears what TFkolory kept there.
void TForm_kolory::ustawWlasneKolory(TColor wybrany)
{
    for (int i = 0; i < QColorDialog::customCount(); ++i)
        QColorDialog::setCustomColor(i, Qt::white);
    QColorDialog::setCustomColor(0, qkolor(wybrany));
}

// Replaces the first slot only; the others keep what was put there earlier in the same run of the
// program.
void TFkolory::ustawWlasneKolory(TColor wybrany)
{
    QColorDialog::setCustomColor(0, qkolor(wybrany));
}

namespace {
// Forma has to be one of the derived forms, since OknoKolorow leaves ustawWlasneKolory abstract.
// retv is read while the form still exists.
template<typename Forma>
TColor wybierz(QWidget *owner, const std::vector<TColor> &kolory, TColor start, bool wiecej)
{
    Forma f(owner, kolory, start, wiecej);
    QApplication::processEvents();
    f.exec();
    return f.retv;
}
} // namespace

TColor wybierz_kolor(QWidget *owner, const std::vector<TColor> &kolory, TColor start, bool wiecej)
{
    return wybierz<TForm_kolory>(owner, kolory, start, wiecej);
}

TColor pyx_wybierz_kolor(QWidget *owner, const std::vector<TColor> &kolory, TColor start, bool wiecej)
{
    return wybierz<TFkolory>(owner, kolory, start, wiecej);
}

} // namespace vimo::dialogi
