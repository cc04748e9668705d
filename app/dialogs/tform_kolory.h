#pragma once

#include "vdialog.h"

#include "lista_kolorow.h"

#include <QLabel>

#include <vector>

class QColorDialog;
class QPushButton;
class QScrollArea;

namespace vimo::dialogi {

// One offered colour in the picker's list.
class PanelKoloru : public QLabel
{
    Q_OBJECT
public:
    explicit PanelKoloru(QWidget *rodzic);
    int tag = 0;

signals:
    void klikniety();

protected:
    void mousePressEvent(QMouseEvent *e) override;
};

// The colour picker both colour routines show; they differ only in what
// they do with the colour dialog's custom colours.
class OknoKolorow : public VDialog
{
    Q_OBJECT
public:
    OknoKolorow(QWidget *owner, const std::vector<TColor> &oferowane, TColor start, bool wlasne);

    QScrollArea *ScrollBox1 = nullptr;
    QLabel *Panel_wybrany = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    QPushButton *Button_wlasne = nullptr;
    QColorDialog *ColorDialog1 = nullptr;

    std::vector<TColor> kolors;
    std::vector<PanelKoloru *> aop;
    TColor startowy = 0;
    TColor retv = kKolorAnulowany;

    // The colour Panel_wybrany shows.
    TColor wybrany() const { return m_wybrany; }

    void PanelClick(PanelKoloru *p);
    void Button_OKClick();
    void Button_escClick();
    void Button_wlasneClick();

protected:
    // Prepares the colour dialog's custom colours before it opens.
    virtual void ustawWlasneKolory(TColor wybrany) = 0;

    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void pokazWybrany(TColor kolor);
    void ulozPanele();
    bool listaPrzewijana() const;

    QWidget *m_lista = nullptr;
    TColor m_wybrany = 0;
    bool m_pokazany = false;
};

// The picker of the data module's colour settings.
class TForm_kolory : public OknoKolorow
{
    Q_OBJECT
public:
    using OknoKolorow::OknoKolorow;

protected:
    void ustawWlasneKolory(TColor wybrany) override;
};

// The picker of the newer grids' column colours.
class TFkolory : public OknoKolorow
{
    Q_OBJECT
public:
    using OknoKolorow::OknoKolorow;

protected:
    void ustawWlasneKolory(TColor wybrany) override;
};

// The chosen colour, or kKolorAnulowany when the picker was cancelled.
TColor wybierz_kolor(QWidget *owner, const std::vector<TColor> &kolory, TColor start, bool wiecej);
TColor pyx_wybierz_kolor(QWidget *owner, const std::vector<TColor> &kolory, TColor start, bool wiecej);

} // namespace vimo::dialogi
