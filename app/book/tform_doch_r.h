#pragma once

#include <pole_kwoty.h>

#include <money.h>

#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QCheckBox;
class QScrollArea;

#include "dochod_roczny.h"

namespace vimo::ksiega {

// "Dochód roczny": the year's figures of the book, the closing stock of each
// book open to correction, and the costs and income they give. A corrected
// stock lives only on this screen.
class TForm_doch_r : public QDialog
{
    Q_OBJECT

public:
    TForm_doch_r(const TDochodRoczny &d, const QString &tytul, QWidget *parent = nullptr);

    QLabel *Label_tytul, *Label_przych, *Label_zak, *Label_kub, *Label_wydatki, *Label_bo, *Label_koszty, *Label_dochod;
    QPushButton *Button_esc, *Button_druk;
    QCheckBox *CB_def_prin;
    std::vector<kwoty::PoleKwoty *> ace;

    Money przych, zakup, k_ub, wyd, bo, koszty, dochod;
    std::vector<Money> zapasy;
    std::vector<QString> opisy;

    void przelicz_dochod();
    // Ctrl+P: the figures as shown, on the default printer when
    // "Na druk. domyślnej" is ticked.
    void Button_drukClick();
    WydrukDochodu wydruk() const;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void closeEvent(QCloseEvent *e) override;
    void reject() override;

private:
    bool m_zamknij = false;
    void Button_escClick();
};

// The book browser's F7 and F8 screens, hooked into its keys.
void ustawEkranyPodsumowan();

} // namespace vimo::ksiega
