/*
 * Joins a line edit and a browse button in one row, the path living in the edit alone. A click on
 * the button runs przegladaj(), which tells the owner first, then builds a dialog from the kind of
 * edit, the filter and the save flag, and writes a confirmed choice back. Leaving or confirming
 * the edit is passed on as opuszczony().
 */
#include "edytor_sciezki.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace vimo::dialogi {

EdytorSciezki::EdytorSciezki(Rodzaj rodzaj, QWidget *rodzic)
    : QWidget(rodzic)
    , m_rodzaj(rodzaj)
{
    m_edit = new QLineEdit(this);
    m_przycisk = new QToolButton(this);
    m_przycisk->setText(QStringLiteral("..."));
    // Clicking the button leaves the focus in the edit, so the click does not count as leaving it.
    m_przycisk->setFocusPolicy(Qt::NoFocus);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    h->addWidget(m_edit, 1);
    h->addWidget(m_przycisk);
    // Focus given to the whole widget lands in the line edit.
    setFocusProxy(m_edit);
    connect(m_przycisk, &QToolButton::clicked, this, &EdytorSciezki::przegladaj);
    connect(m_edit, &QLineEdit::editingFinished, this, &EdytorSciezki::opuszczony);
}

QString EdytorSciezki::text() const
{
    return m_edit->text();
}

void EdytorSciezki::setText(const QString &tekst)
{
    m_edit->setText(tekst);
}

void EdytorSciezki::przegladaj()
{
    // Sent before the filter and the save flag are read, so what a directly connected slot sets
    // still applies to this dialog.
    emit przedDialogiem();
    const QString biezacy = m_edit->text().trimmed();
    QFileDialog d(this);
    // The non-native dialog behaves the same everywhere and matches name
    // filters without regard to letter case.
    d.setOption(QFileDialog::DontUseNativeDialog);
    if (m_rodzaj == Rodzaj::Folder) {
        d.setFileMode(QFileDialog::Directory);
        d.setOption(QFileDialog::ShowDirsOnly);
        if (!biezacy.isEmpty())
            d.setDirectory(biezacy);
    } else {
        // A new export file may be named here, so the file need not exist.
        d.setFileMode(QFileDialog::AnyFile);
        d.setAcceptMode(m_zapis ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        if (m_zapis) {
            d.setWindowTitle(QStringLiteral("Zapisz jako"));
            d.setLabelText(QFileDialog::Accept, QStringLiteral("Zapisz"));
            // the screen that asked asks about an existing file itself
            d.setOption(QFileDialog::DontConfirmOverwrite);
        }
        if (!m_filtr.isEmpty())
            d.setNameFilter(m_filtr);
        if (!biezacy.isEmpty()) {
            // The typed path is split, so the dialog opens in its folder with the file name filled
            // in: "/dane/a.txt" opens "/dane" with "a.txt".
            const QFileInfo fi(biezacy);
            d.setDirectory(fi.absolutePath());
            d.selectFile(fi.fileName());
        }
    }
    // A cancelled dialog leaves the typed text untouched.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return;
    m_edit->setText(d.selectedFiles().constFirst());
    m_edit->setFocus();
}

} // namespace vimo::dialogi
