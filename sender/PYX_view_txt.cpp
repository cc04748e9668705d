#include "PYX_view_txt.h"

#include <odczyt_pliku_qt.h>
#include <zapis_pliku_qt.h>

#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>

namespace posto {

namespace {

// The file whole, or nothing with `powod` naming it.
std::optional<QByteArray> bajtyPodgladu(const QString &plik, QString &powod)
{
    std::optional<QByteArray> bajty = vimo::pliki::czytajPlik(plik, kMaksPodgladu, powod);
    if (!bajty)
        powod = QStringLiteral("Plik „") + plik + QStringLiteral("” nie został odczytany: ") + powod;
    return bajty;
}

QString tekstPodgladu(const QByteArray &bajty, bool utf8)
{
    if (utf8)
        return QString::fromUtf8(bajty.startsWith("\xEF\xBB\xBF") ? bajty.mid(3) : bajty);
    QStringDecoder dekoder("windows-1250");
    return dekoder.isValid() ? QString(dekoder(bajty)) : QString::fromLatin1(bajty);
}

} // namespace

std::optional<QString> wczytajTekst(const QString &plik, bool utf8, QString &powod)
{
    const std::optional<QByteArray> bajty = bajtyPodgladu(plik, powod);
    if (!bajty)
        return std::nullopt;
    return tekstPodgladu(*bajty, utf8);
}

TF_text_view::TF_text_view(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("F_text_view");
    setWindowTitle("Tekst");
    resize(1053, 605);
    setStyleSheet("QDialog { background: white; }");
    lblFileName = new QLabel(this);
    lblFileName->setObjectName("lblFileName");
    QFont f = lblFileName->font();
    f.setPixelSize(16);
    f.setBold(true);
    lblFileName->setFont(f);
    lblFileName->setGeometry(16, 8, 1000, 24);
    btnSaveAs = new QPushButton("Zapisz jako", this);
    btnSaveAs->setObjectName("btnSaveAs");
    btnSaveAs->setGeometry(8, 41, 140, 25);
    btnClose = new QPushButton("Zamknij", this);
    btnClose->setObjectName("btnClose");
    btnClose->setGeometry(166, 41, 140, 25);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    QFont m("Liberation Mono");
    m.setPixelSize(11);
    Memo1->setFont(m);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(27); });
    connect(btnSaveAs, &QPushButton::clicked, this, &TF_text_view::btnSaveAsClick);
}

void TF_text_view::ustaw(const QString &title, const QString &text, const QString &fileName, TFtextViewOptions options)
{
    textOptions = options;
    m_bajty.reset();
    btnSaveAs->setVisible(options & txtSave);
    Memo1->setReadOnly(!(options & txtEdit));
    if (!fileName.isEmpty()) {
        // a file that is not there shows empty; one that cannot be read says
        // why in place of its text, and there is nothing to save
        if (QFile::exists(fileName)) {
            QString powod;
            m_bajty = bajtyPodgladu(fileName, powod);
            if (m_bajty) {
                Memo1->setPlainText(tekstPodgladu(*m_bajty, options & txtUTF8));
            } else {
                Memo1->setPlainText(powod);
                Memo1->setReadOnly(true);
                btnSaveAs->setVisible(false);
            }
        }
        lblFileName->setText(title.isEmpty() ? "Plik : " + fileName : title);
    } else {
        Memo1->setPlainText(text);
        lblFileName->setText(title);
    }
}

void TF_text_view::btnSaveAsClick()
{
    // Qt's own dialog, the same on every desktop
    QFileDialog wybor(this, "Zapisz jako");
    wybor.setObjectName("dlgZapiszJako");
    wybor.setAcceptMode(QFileDialog::AcceptSave);
    wybor.setFileMode(QFileDialog::AnyFile);
    wybor.setOption(QFileDialog::DontUseNativeDialog);
    if (wybor.exec() != QDialog::Accepted || wybor.selectedFiles().isEmpty())
        return;
    const QString plik = wybor.selectedFiles().constFirst();
    if (plik.isEmpty())
        return;
    // the file as it was read, unless its text was changed here: a copy kept
    // as proof must be the very file that was sent
    QByteArray tresc;
    if (m_bajty && !Memo1->document()->isModified()) {
        tresc = *m_bajty;
    } else if (textOptions & txtUTF8) {
        tresc = Memo1->toPlainText().toUtf8();
    } else {
        QStringEncoder koder("windows-1250");
        tresc = koder(Memo1->toPlainText());
    }
    if (const QString powod = vimo::pliki::zapiszPlik(plik, tresc); !powod.isEmpty())
        QMessageBox::critical(this, "Błąd", "Nie można zapisać pliku " + plik + ": " + powod + ". Kopia nie została zapisana.");
}

void TF_text_view::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        done(27);
        return;
    }
    QDialog::keyPressEvent(e);
}

void TF_text_view::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    Memo1->setGeometry(8, 80, width() - 16, height() - 88);
}

int showText(const QString &title, const QString &text, const QString &fileName, TFtextViewOptions options,
             QWidget *parent)
{
    TF_text_view okno(parent);
    okno.ustaw(title, text, fileName, options);
    okno.setWindowState(Qt::WindowMaximized);
    okno.exec();
    return 0;
}

} // namespace posto
