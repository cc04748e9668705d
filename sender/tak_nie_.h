#pragma once
// The two-button confirmation box.

#include <QColor>
#include <QDialog>

class QLabel;
class QPushButton;

namespace posto {

class TForm_tak_nie : public QDialog {
    Q_OBJECT
public:
    explicit TForm_tak_nie(QWidget *owner);
    int sel = 1;
    QLabel *Label1;
    QPushButton *Button1;
    QPushButton *Button2;
    // The label, buttons and box laid out for the label's text.
    void ulozDlaTekstu();

protected:
    void showEvent(QShowEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    int wysokoscTekstu = 56;
};

// 1 after the first button, 2 after the second, 27 after Esc.
int askConfirmation(QWidget *owner, const QString &title, const QString &text, const QString &first,
                    const QString &second, int focus, const QColor &color);

} // namespace posto
