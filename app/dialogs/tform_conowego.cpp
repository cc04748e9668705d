/*
 * Shows a text in a modal window where it can be searched, printed and, in edit mode, changed and
 * handed back. pokaz_tekst builds the dialog, loads it through ustaw, sizes it with
 * rozmiarDlaTekstu, runs it and then reads efekt and linie. RichEdit1 holds the text itself:
 * printing, sizing and the result each take it from there line by line. Two static hooks decide
 * where a print goes, so a change to either applies to every viewer in the program.
 */
#include "tform_conowego.h"

#include "kolory.h"
#include "teksty.h"
#include "tform_get_edit.h"
#include "wydruk_tekstu.h"

#include <surface.h>
#include <tdm_types.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QFontMetrics>
#include <QLayout>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace vimo::dialogi {

namespace {
std::unique_ptr<print::Surface> drukarka(QWidget *owner, bool poziomo, bool domyslna)
{
    // The printer outlives the dialog; the surface keeps painting on it.
    static QPrinter *p = nullptr;
    // Frees the printer of the previous call, so a surface made on it must be finished with by
    // now. After a cancelled print dialog the new printer simply stays until the next call.
    delete p;
    p = new QPrinter(QPrinter::HighResolution);
    if (!domyslna) {
        QPrintDialog d(p, owner);
        if (d.exec() != QDialog::Accepted)
            return nullptr;
    }
    return print::powierzchniaDrukarki(p, poziomo);
}
} // namespace

TForm_conowego::FabrykaWydruku &TForm_conowego::fabrykaWydruku()
{
    // Returned by reference so that a caller can replace the default, drukarka, for the rest of
    // the run.
    static FabrykaWydruku f = drukarka;
    return f;
}

TForm_conowego::DrukTekstu &TForm_conowego::drukTekstu()
{
    // Empty until something is installed; Button_drukClick tests for that before calling it.
    static DrukTekstu d;
    return d;
}

TForm_conowego::TForm_conowego(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Nagłówek"));
    // CustomizeWindowHint drops the default title bar buttons and no close button is asked for, so
    // the user leaves through the dialog's own buttons and keys.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(clMoneyGreen));
    setPalette(pal);

    Label_tytul = new QLabel(this);
    RichEdit1 = new QTextEdit(this);
    RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
    // Pasted text arrives without its formatting, which keeps the document to plain lines.
    RichEdit1->setAcceptRichText(false);
    RichEdit1->setLineWrapMode(QTextEdit::NoWrap);
    // Both scroll bars, each once the text outgrows the window (the window
    // is sized to its text, so a short text shows none).
    RichEdit1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    RichEdit1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Right clicks are sent to pokazMenu instead of opening the built-in menu of the editor.
    RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
    Button_zamknij = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_OK = przycisk(QStringLiteral("OK [PgDn]"));
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"));
    CB_def_prin = new QCheckBox(QStringLiteral("Drukuj na drukarce domyślnej"), this);
    Button_szukaj = przycisk(QStringLiteral("Znajdź [S][^S]"));
    Label_jest = new QLabel(this);
    Label_jest->hide();
    Label_zmieniono = new QLabel(QStringLiteral("Tekst zmieniono"), this);
    Label_zmieniono->hide();
    PopupMenu1 = new QMenu(this);

    auto *v = new QVBoxLayout(this);
    v->addWidget(Label_tytul);
    v->addWidget(RichEdit1, 1);
    auto *h = new QHBoxLayout;
    h->addWidget(Button_szukaj);
    h->addWidget(Label_jest);
    h->addWidget(Label_zmieniono);
    h->addStretch();
    h->addWidget(CB_def_prin);
    h->addWidget(Button_druk);
    h->addWidget(Button_OK);
    h->addWidget(Button_zamknij);
    v->addLayout(h);

    connect(Button_zamknij, &QPushButton::clicked, this, &TForm_conowego::Button_zamknijClick);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_conowego::Button_OKClick);
    connect(Button_szukaj, &QPushButton::clicked, this, &TForm_conowego::Button_szukajClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_conowego::Button_drukClick);
    connect(RichEdit1, &QTextEdit::customContextMenuRequested, this, &TForm_conowego::pokazMenu);
}

void TForm_conowego::ustaw(const QString &caption, const QString &tytul, const QString &tekst, bool edytowalny,
                           const QString &czcionka)
{
    setWindowTitle(caption);
    Label_tytul->setText(tytul);
    QFont f(print::czcionka(czcionka));
    // The hint matters when the named font is not installed: a Courier name is then replaced by
    // another typewriter font, which keeps columns aligned.
    f.setStyleHint(czcionka.startsWith(QLatin1String("Courier"), Qt::CaseInsensitive) ? QFont::TypeWriter
                                                                                         : QFont::AnyStyle);
    RichEdit1->setFont(f);
    m_edytowalny = edytowalny;
    m_przepuscEnter = edytowalny;
    RichEdit1->setReadOnly(!edytowalny);
    Button_OK->setVisible(edytowalny);
    // Each line becomes one text block, the unit in which linie() reads the text back.
    RichEdit1->setPlainText(liniePokazTekstu(tekst).join(QLatin1Char('\n')));
    // Set before showing too, so that activating the window keeps it.
    (edytowalny ? static_cast<QWidget *>(RichEdit1) : Button_zamknij)->setFocus();
}

QStringList TForm_conowego::linie() const
{
    // Even an empty document has one block, so the list has at least one entry, possibly an empty
    // string.
    QStringList l;
    for (QTextBlock b = RichEdit1->document()->begin(); b.isValid(); b = b.next())
        l << b.text();
    return l;
}

// Runs on each showing: the check box is set again from the configuration, and the unique
// connection keeps repeated showings from connecting the change signal twice.
void TForm_conowego::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    CB_def_prin->setChecked(konf.druk_def);
    if (m_edytowalny)
        RichEdit1->setFocus();
    else
        Button_zamknij->setFocus();
    // Only now, so that loading the text does not count as a change.
    connect(RichEdit1, &QTextEdit::textChanged, this, &TForm_conowego::RichEdit1Change, Qt::UniqueConnection);
}

void TForm_conowego::RichEdit1Change()
{
    // Colouring a search hit also counts as a change of the document, so without this check the
    // label would appear in a text that is only being read.
    if (m_edytowalny)
        Label_zmieniono->show();
}

void TForm_conowego::Button_zamknijClick()
{
    efekt = 0;
    zamknij(QDialog::Rejected);
}

void TForm_conowego::Button_OKClick()
{
    // Set before closing, because pokaz_tekst reads efekt once exec() returns; its other value, 0,
    // means the text was not accepted.
    efekt = 1;
    zamknij(QDialog::Accepted);
}

void TForm_conowego::Button_szukajClick()
{
    refekt r;
    podaj_tekst(this, QStringLiteral("Wpisz tekst, który chcesz znaleźć"), m_szukanie.szukaj_co, 1, 20, r);
    if (!r.ok) {
        Label_jest->hide();
        return;
    }
    // toPlainText() has one character for each line break, just as the document does, so the
    // position found can be used as a cursor position.
    const SzukanieTekstu::Wynik w = m_szukanie.szukaj(RichEdit1->toPlainText(), r.text);
    // Strips the formatting from the whole text and puts the cursor at the start, so that an
    // earlier hit does not stay blue and bold.
    if (w.wyczysc) {
        QTextCursor c(RichEdit1->document());
        c.select(QTextCursor::Document);
        c.setCharFormat(QTextCharFormat());
        c.clearSelection();
        c.movePosition(QTextCursor::Start);
        RichEdit1->setTextCursor(c);
    }
    Label_jest->setText(w.komunikat);
    Label_jest->show();
    if (w.znaleziono) {
        QTextCursor c(RichEdit1->document());
        c.setPosition(static_cast<int>(w.pozycja));
        // Keeping the anchor selects the hit: "abc" found at 3 selects positions 3 to 6. The hit
        // is taken to be as long as the text searched for.
        c.setPosition(static_cast<int>(w.pozycja + r.text.size()), QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setForeground(qkolor(kolory::clBlue));
        f.setFontWeight(QFont::Bold);
        // Merging changes only the colour and the weight and leaves the rest of the format as it
        // was.
        c.mergeCharFormat(f);
        RichEdit1->setTextCursor(c);
    } else {
        QApplication::beep();
    }
    RichEdit1->setFocus();
}

void TForm_conowego::Button_drukClick()
{
    // Prints the text as it stands now, edits included; its lines also decide the orientation and
    // the pitch. An installed drukTekstu goes first, and a null surface, as after a cancelled
    // print dialog, prints nothing.
    const QStringList l = linie();
    const UkladWydruku u = ukladDlaLinii(l);
    if (drukTekstu())
        drukTekstu()(*this, l, u.poziomo, u.cpi, CB_def_prin->isChecked());
    else if (auto s = fabrykaWydruku()(this, u.poziomo, CB_def_prin->isChecked()))
        drukujTekst(*s, Label_tytul->text(), data_robocza.toQDate(), l, u.cpi);
    Button_zamknij->setFocus();
}

void TForm_conowego::pokazMenu(const QPoint &p)
{
    // The menu is rebuilt at each opening, so its entries follow the present selection, clipboard
    // and edit mode.
    PopupMenu1->clear();
    const bool zaznaczone = RichEdit1->textCursor().hasSelection();
    QAction *kopiuj = PopupMenu1->addAction(QStringLiteral("Kopiuj [Ctrl-C]"), RichEdit1, &QTextEdit::copy);
    kopiuj->setEnabled(zaznaczone);
    QAction *wklej = PopupMenu1->addAction(QStringLiteral("Wklej [Ctrl-V]"), RichEdit1, &QTextEdit::paste);
    wklej->setEnabled(m_edytowalny && !QGuiApplication::clipboard()->text().isEmpty());
    QAction *wytnij = PopupMenu1->addAction(QStringLiteral("Wytnij [Ctrl-X]"), RichEdit1, &QTextEdit::cut);
    wytnij->setEnabled(m_edytowalny && zaznaczone);
    // textCursor() returns a copy, but removing text through it still changes the document.
    QAction *usun = PopupMenu1->addAction(QStringLiteral("Usuń [Del]"), this,
                                          [this] { RichEdit1->textCursor().removeSelectedText(); });
    usun->setEnabled(m_edytowalny && zaznaczone);
    // The point comes in viewport coordinates, so it is the viewport that maps it to the screen.
    PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(p));
}

// Returns true for a key it has dealt with and false for one left to others.
bool TForm_conowego::FormKeyDown(QKeyEvent *e)
{
    const int key = e->key();
    const auto mod = e->modifiers();
    if (key == Qt::Key_Escape) {
        nacisnij(Button_zamknij);
        return true;
    }
    // In read-only mode ustaw hides the OK button, and PgDn is then not taken here.
    if (key == Qt::Key_PageDown && Button_OK->isVisibleTo(this)) {
        nacisnij(Button_OK);
        return true;
    }
    if (key == Qt::Key_S) {
        // While editing, a bare S must reach the text, so Ctrl is required. Alt is ruled out
        // because Windows reports AltGr as Ctrl+Alt, and AltGr+S types a Polish letter. In
        // read-only mode S searches with or without modifiers.
        const bool wolno = m_edytowalny ? (mod & Qt::ControlModifier) && !(mod & Qt::AltModifier) : true;
        if (wolno) {
            nacisnij(Button_szukaj);
            return true;
        }
    }
    return false;
}

QSize TForm_conowego::rozmiarDlaTekstu(int szerokosc) const
{
    // Sized from the metrics of the font the text is drawn in: a height
    // fixed in pixels for one platform's fonts hid the last lines elsewhere.
    // The window grows to its text up to most of the screen and scrolls past it.
    const QFontMetrics m(RichEdit1->font());
    const QStringList wiersze = linie();
    int najdluzszy = 0;
    for (const QString &w : wiersze)
        najdluzszy = std::max(najdluzszy, m.horizontalAdvance(w));
    const int margines = 2 * RichEdit1->frameWidth() + 2 * int(RichEdit1->document()->documentMargin());
    const int pasek = RichEdit1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, RichEdit1);
    // Room for a scroll bar is counted in even if none shows. For example, 20 lines at 16 pixels
    // with margins of 10 and a bar of 16 need 320 + 10 + 16 = 346 pixels.
    const int tekstW = int(std::max<qsizetype>(1, wiersze.size())) * m.lineSpacing() + margines + pasek;
    const int tekstS = najdluzszy + margines + pasek;
    // Brings the layout up to date with the title, font and button visibility set by ustaw before
    // its hints are read.
    layout()->activate();
    const QSize calosc = layout()->sizeHint();
    const QSize pole = RichEdit1->sizeHint();
    QSize ekran(1024, 768);
    if (const QScreen *s = screen())
        ekran = s->availableGeometry().size();
    const int w = std::min(std::max({szerokosc, calosc.width() - pole.width() + tekstS, calosc.width()}),
                           ekran.width() * 9 / 10);
    // The total hint less the editor's own hint is the height of everything around the text; the
    // height the text needs is added to that. The result stops at nine tenths of the screen, 691
    // pixels of 768, and the next line keeps it from falling below the layout's minimum.
    const int h = std::min(calosc.height() - pole.height() + tekstW, ekran.height() * 9 / 10);
    return {w, std::max(h, minimumSizeHint().height())};
}

void pokaz_tekst(QWidget *owner, const QString &caption, const QString &tytul, const QString &tekst,
                 bool edytowalny, int maksDlugosc, const QString &czcionka, int szerokosc, refekt &wynik)
{
    TForm_conowego f(owner);
    f.ustaw(caption, tytul, tekst, edytowalny, czcionka);
    // Pixel sizes meant for other font metrics would hide lines: the
    // window takes the size its text needs at this system's metrics.
    const QSize rozmiar = f.rozmiarDlaTekstu(szerokosc);
    int wysokosc = rozmiar.height();
    // A positive maksDlugosc sets a least height. The division is done in whole hundreds: 250
    // gives 2 * 30 + 200 = 260 pixels.
    if (maksDlugosc > 0)
        wysokosc = std::max(wysokosc, maksDlugosc / 100 * 30 + 200);
    f.resize(rozmiar.width(), wysokosc);
    f.exec();
    wynik.ok = f.efekt == 1;
    // Filled in after a cancel as well, so a caller must look at wynik.ok before using the text.
    wynik.text = f.linie().join(QLatin1Char('\r'));
}

} // namespace vimo::dialogi
