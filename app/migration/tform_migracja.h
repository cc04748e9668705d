#pragma once

#include <QDialog>

#include <memory>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolButton;

namespace vimo { class Tdm; }

namespace vimo::migracja {

class Migracja;

// "Migracja z VIMO-QX": the source folder, its check, the boxes of what to
// migrate, the run and its log. What it does lives in Migracja.
class TForm_migracja : public QDialog
{
    Q_OBJECT
public:
    TForm_migracja(Tdm &dm, QWidget *owner);
    ~TForm_migracja() override;

    QLabel *Label_tytul = nullptr;
    QLabel *Label_naglowek = nullptr;
    QLabel *Label_dir = nullptr;
    QLineEdit *DE_zrodlo = nullptr;
    QToolButton *DE_zrodlo_wybierz = nullptr;
    QLabel *Panel_status = nullptr;
    QPushButton *Button_sprawdz = nullptr;
    QPlainTextEdit *Memo_komunikat = nullptr;
    QWidget *ScrollBox_migracji = nullptr;
    QCheckBox *CB_firma = nullptr;
    QCheckBox *CB_wspolnicy = nullptr;
    QCheckBox *CB_kon = nullptr;
    QCheckBox *CB_ksiega = nullptr;
    QCheckBox *CB_ryczalt = nullptr;
    QGroupBox *GB_pjn = nullptr;
    QRadioButton *RB_5 = nullptr;
    QRadioButton *RB_7 = nullptr;
    QRadioButton *RB_8 = nullptr;
    QCheckBox *CB_st = nullptr;
    QCheckBox *CB_wyposazenie = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QPushButton *Button_migruj = nullptr;
    QPushButton *Button_esc = nullptr;

    void FormShow();
    void Button_sprawdzClick();
    void Button_migrujClick();
    void Button_escClick();
    void CB_Click();

    const Migracja &migracja() const { return *m_migracja; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void reject() override;

private:
    class Widok;
    void ustawStatus(unsigned kolor, const QString &tekst);
    // The old program's folder as the last check that passed left it in the
    // program's settings, while it still exists; else the home folder.
    QString ostatniFolder() const;
    static QString domowy();

    Tdm &m_dm;
    std::unique_ptr<Widok> m_widok;
    std::unique_ptr<Migracja> m_migracja;
    bool m_moznaZamknac = false;
};

// Creates the screen, shows it modally and frees it.
void pokaz_migracje(Tdm &dm, QWidget *owner);

} // namespace vimo::migracja
