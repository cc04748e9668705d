#pragma once

#include <functional>

#include <vdialog.h>

#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace vimo { class Tdm; }

namespace vimo::rama {

// "Firma" / "Biuro": the edition of the installation (one firm or an
// accounting office) and the office's name and NIP.
class TForm_biuro : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_biuro(QWidget *owner);

    QCheckBox *CB_biuro = nullptr;
    QLineEdit *Edit_nazwa = nullptr;
    QLineEdit *Edit_nip = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;
    // The caller's save of what is typed, run by OK (and Esc's "Tak") before
    // the form closes: false (the save failed and said so) keeps the form
    // open with what was typed, to be saved again.
    std::function<bool()> zapis;

protected:
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    // OK: the NIP refused with its reason (Tdm::powod_nip), the form kept
    // open at it; else saved (zapis) and closed as accepted.
    void przyjmij();
    // The fields as they opened (dialogi::stanPol): Esc asks about a
    // change, as an entry form does.
    QStringList m_naWejsciu;
};

// Keeps the choice in wariant_programu (2 for the office edition, else 1)
// and the trimmed name and the NIP's digits (one the form took: dashes and
// spaces dropped) in dane_biura, and writes the three settings; false when a
// write failed.
bool zapisz_dane_biura(Tdm &dm, bool biuro, const QString &nazwa, const QString &nip);

} // namespace vimo::rama
