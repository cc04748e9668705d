#pragma once
// The plain text viewer of the document, dokument.ini and the journal.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace posto {

enum TFtextViewOption { txtSave = 1, txtEdit = 2, txtUTF8 = 4 };
using TFtextViewOptions = int;

class TF_text_view : public QDialog {
    Q_OBJECT
public:
    explicit TF_text_view(QWidget *parent = nullptr);
    void ustaw(const QString &title, const QString &text, const QString &fileName, TFtextViewOptions options);
    TFtextViewOptions textOptions = 0;
    QLabel *lblFileName;
    QPushButton *btnSaveAs, *btnClose;
    QPlainTextEdit *Memo1;

public slots:
    void btnSaveAsClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
};

// Reads a text file as UTF-8, or in the system's code page (windows-1250).
QString wczytajTekst(const QString &plik, bool utf8);

int showText(const QString &title, const QString &text, const QString &fileName, TFtextViewOptions options,
             QWidget *parent = nullptr);

} // namespace posto
