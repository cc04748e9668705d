#pragma once

#include <vdialog.h>

class QLabel;

namespace vimo::uslugi { struct TBIR1RegonNip; }

namespace vimo::registers {

// "Pobrane informacje": what the company register answered for one NIP;
// a right click on a value offers to copy it (or to count with it).
class TForm_GUS : public dialogi::VDialog
{
    Q_OBJECT
public:
    TForm_GUS(QWidget *owner, const QString &nip, const uslugi::TBIR1RegonNip &r);

    QLabel *Label_NIP = nullptr;
    QLabel *Label_vat_stat = nullptr;
    QLabel *Label_vat_opis = nullptr;
    QLabel *Label_end = nullptr;
    QLabel *Label_nazwa = nullptr;
    QLabel *Label_REGON = nullptr;
    QLabel *Label_kod = nullptr;
    QLabel *Label_ulica = nullptr;
    QLabel *Label_woj = nullptr;
    QLabel *Label_powiat = nullptr;
    QLabel *Label_gmina = nullptr;
    QLabel *Label_miejscowosc = nullptr;
    QLabel *Label_nrd = nullptr;
    QLabel *Label_nrl = nullptr;
    QLabel *Label_tel = nullptr;
    QLabel *Label_email = nullptr;
    QPushButton *Button_esc = nullptr;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
};

} // namespace vimo::registers
