#pragma once

#include "vdialog.h"

class QFontMetrics;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

namespace vimo::grids {

// Shows the whole content of one cell in a single read-only line, as wide as
// the text needs (never wider than the screen less 40 pixels).
class TForm_show_edit : public dialogi::VDialog
{
    Q_OBJECT
public:
    static constexpr int kMinimum = 100;

    explicit TForm_show_edit(QWidget *owner);

    // The text shown (the caller trims it) and the window's width for it.
    void ustawTekst(const QString &tekst);
    // The width the window takes for `tekst` on a screen `szerokoscEkranu` wide.
    static int szerokoscDla(const QFontMetrics &fm, const QString &tekst, int szerokoscEkranu);

    QLineEdit *Edit_tekst = nullptr;
    QPushButton *Button1 = nullptr;

    void Button1Click();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
};

// Shows the trimmed text; afterwards `kontrolka` gets the focus back when it
// can take it.
void pokaz_pole(QWidget *kontrolka, const QString &tekst);

// An empty list window: the caller sets the title, puts one label per line
// into ScrollBox_PZnaFV and shows it modally. 13 for OK, 27 for Esc.
class TForm_lista : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_lista(QWidget *owner);

    QLabel *Label_tyt_panelu = nullptr;
    QWidget *ScrollBox_PZnaFV = nullptr;
    QPushButton *Button_panel_OK = nullptr;
    QPushButton *Button_panel_esc = nullptr;

    void Button_panel_OKClick();
    void Button_panel_escClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    QScrollArea *m_przewijanie = nullptr;
};

// "Inne" / "Aktywne stacje": the live workstations in the list window, this
// one in bold; a message when none can be read.
void pokaz_aktywne_stacje(QWidget *owner);

} // namespace vimo::grids
