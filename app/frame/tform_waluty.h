#pragma once

#include <vdialog.h>

#include <tdm_types.h>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;

namespace vimo::rama {

// The bank's average rate of one currency on a day: the newest table A
// published on or before it, from the installation's rate service.
rwaluta_info pobierz_kurs_nbp(const QString &waluta, TDate data);

// "Kursy walut": looks up the rate of one currency for a chosen day.
class TForm_waluty : public dialogi::VDialog
{
    Q_OBJECT
public:
    using Kurs = std::function<rwaluta_info(const QString &waluta, TDate data)>;
    explicit TForm_waluty(QWidget *owner, Kurs kurs = pobierz_kurs_nbp);

    QComboBox *ComboBox_waluta = nullptr;
    QDateEdit *DE_zdnia = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label_help_data = nullptr;
    QPushButton *Button_waluta = nullptr;
    QPushButton *Button_esc = nullptr;
    QLabel *Label_waluta = nullptr;
    QLabel *Label_kurs = nullptr;
    QLabel *Label_tabela = nullptr;
    QLabel *Label_czekaj = nullptr;

    void Button_walutaClick();

    // The three answer lines of a found rate.
    static QString opisWaluty(const rwaluta_info &w);
    static QString opisKursu(Money kurs);
    static QString opisTabeli(const rwaluta_info &w);

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    Kurs m_kurs;
};

void Kursywalut1Click(QWidget *owner);

} // namespace vimo::rama
