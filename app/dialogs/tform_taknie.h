#pragma once

#include "kolory.h"
#include "vdialog.h"

#include <QLabel>
#include <QList>
#include <QStringList>

class QPushButton;

namespace vimo::dialogi {

// One choice of the choice dialog: a focusable panel that reports entering,
// leaving and clicks.
class PanelWyboru : public QLabel
{
    Q_OBJECT
public:
    explicit PanelWyboru(QWidget *rodzic);
    int tag = 0;
    QString caption;  // with its "&"

signals:
    void wszedl(Qt::FocusReason powod);
    void wyszedl();
    void klikniety();

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};

// The choice dialog: one panel per caption, the highlighted one is the answer.
class TForm_taknie : public VDialog
{
    Q_OBJECT
public:
    explicit TForm_taknie(QWidget *owner);
    ~TForm_taknie() override;

    // Builds the panels; `pomoc` empty hides "?".
    void ustaw(const QString &tytul, const QStringList &captions, int domyslny, int naEsc, TColor kolorFormy,
               TColor kolorTytulu, const QStringList &pomoc);

    QLabel *Label_tytul = nullptr;
    QPushButton *Button_help = nullptr;
    int efekt = 1;
    int nr_esc = 0;
    QList<PanelWyboru *> pan;
    QList<int> przyciski;
    QStringList sl_dopokazania;
    QWidget *to_focus = nullptr;

    void PanelEnter(PanelWyboru *p);
    void PanelExit(PanelWyboru *p);
    void PanelClick(PanelWyboru *p);
    void Button_helpClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
    // The height beside the panels' (the title's line, the margins); a
    // wrapped title adds its further lines to it.
    int m_nadPanelami = 78;
    void ulozTytul();

private:
    void podswietl(PanelWyboru *p, bool tak);
};

// The 1-based number of the chosen caption, or `naEsc` on Esc (a negative
// `naEsc` disables Esc).
int wybor(QWidget *owner, const QString &tytul, const QStringList &captions, int domyslny, int naEsc);
int wybor_kolor(QWidget *owner, const QString &tytul, const QStringList &captions, int domyslny, int naEsc,
                TColor kolorFormy, TColor kolorTytulu);
int wybor_pomoc(QWidget *owner, const QString &tytul, const QStringList &captions, int domyslny, int naEsc,
                TColor kolorFormy, TColor kolorTytulu, const QStringList &pomoc);

// The question before posting in a work month the book already holds later
// entries after: the warning `tytul` on `kolor` (black title), "Potwiedzam
// potrzebę księgowania" or "Rezygnuję [Esc]", the second the default and
// Esc's. True when the posting goes on. Every book's new-entry path asks it.
bool potwierdz_pozniejsze_ksiegowanie(QWidget *owner, const QString &tytul, TColor kolor);

} // namespace vimo::dialogi
