#pragma once
// The plain text viewer of the document, dokument.ini and the journal.

#include <QDialog>

#include <optional>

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
    // "Zapisz jako": the file shown is saved as the bytes it holds (its BOM
    // and line ends kept, so that its digest is still the one sent); a text
    // edited in the viewer as its text. A write that fails says so and why.
    void btnSaveAsClick();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    // the file shown, as it was read; none for a text given
    std::optional<QByteArray> m_bajty;
    void resizeEvent(QResizeEvent *e) override;
};

// More than any document, dokument.ini or journal posto shows.
inline constexpr qint64 kMaksPodgladu = qint64(256) << 20;

// A text file as UTF-8, or in the system's code page (windows-1250); it is a
// file from outside, read only when it is a regular file of at most
// kMaksPodgladu bytes: nothing otherwise, `powod` saying why, naming it
// ("Plik „…” nie został odczytany: to nie jest zwykły plik, lecz kolejka FIFO").
std::optional<QString> wczytajTekst(const QString &plik, bool utf8, QString &powod);

int showText(const QString &title, const QString &text, const QString &fileName, TFtextViewOptions options,
             QWidget *parent = nullptr);

} // namespace posto
