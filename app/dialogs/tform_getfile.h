#pragma once

#include "lokalizacja.h"
#include "vdialog.h"

#include <tdm_types.h>

class QComboBox;
class QLabel;
class QPushButton;

namespace vimo::dialogi {

class EdytorSciezki;

// Asks for a folder and/or a file, or for an export file of one of several types.
class TForm_getfile : public VDialog
{
    Q_OBJECT
public:
    explicit TForm_getfile(QWidget *owner);

    // A folder or file given as empty hides its edit; blanks count as given.
    void ustawLokalizacje(const QString &tytul, const QString &folder, const QString &plik);
    // One default file name per type; shows the type list, hides the folder.
    void ustawEksport(const QString &tytul, const aostring &pliki, const aostring &typy);

    QLabel *Label_tytul = nullptr;
    EdytorSciezki *DirectoryEdit1 = nullptr;
    EdytorSciezki *FilenameEdit1 = nullptr;
    QLabel *Label_typ = nullptr;
    QComboBox *ComboBox_typy = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_esc = nullptr;

    // The answer as the routines hand it back.
    rfolder wynik() const;

    void Button_OKClick();
    void Button_escClick();
    void ComboBox_typyChange();
    void FilenameEdit1Exit();
    void FilenameEdit1BeforeDialog();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    bool enter = false;
    TypyPlikow pliki0;
};

// `zapis`: the file is to be written, its browse dialog a save dialog.
void podaj_lokalizacje(QWidget *owner, const QString &tytul, const QString &folder, const QString &plik,
                       rfolder &wynik, bool zapis = false);
void podaj_plik_eksportu(QWidget *owner, const QString &tytul, const aostring &pliki, rfolder &wynik,
                         const aostring &typy, bool zapis = true);

} // namespace vimo::dialogi
