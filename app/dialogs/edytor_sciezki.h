#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace vimo::dialogi {

// A path edit with a browse button beside it: a folder edit or a file edit.
class EdytorSciezki : public QWidget
{
    Q_OBJECT
public:
    enum class Rodzaj { Folder, Plik };

    EdytorSciezki(Rodzaj rodzaj, QWidget *rodzic);

    QString text() const;
    void setText(const QString &tekst);

    // The file dialog's name filter ("Opis (*.ext)"); file edits only.
    QString filtr() const { return m_filtr; }
    void setFiltr(const QString &filtr) { m_filtr = filtr; }

    // A file to be written: the browse dialog is a save dialog, titled and
    // buttoned so; file edits only.
    bool zapis() const { return m_zapis; }
    void setZapis(bool zapis) { m_zapis = zapis; }

    QLineEdit *edit() const { return m_edit; }
    QToolButton *przycisk() const { return m_przycisk; }

    // Opens the browse dialog; a confirmed choice replaces the text.
    void przegladaj();

signals:
    // Before the browse dialog opens, so that the owner can set the filter.
    void przedDialogiem();
    // The edit lost the focus or its text was confirmed.
    void opuszczony();

private:
    Rodzaj m_rodzaj;
    QLineEdit *m_edit = nullptr;
    QToolButton *m_przycisk = nullptr;
    QString m_filtr;
    bool m_zapis = false;
};

} // namespace vimo::dialogi
