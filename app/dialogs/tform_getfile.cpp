/*
 * Runs one dialog in two modes: a plain folder and file location, or an export file with a list of
 * types. The visibility of ComboBox_typy is the mode switch; the constructor hides it,
 * ustawEksport() shows it, and wynik() and the file edit's handlers test it. In export mode pliki0
 * keeps the file names by type, and the handlers move them between it and the edit. A caller runs
 * one of the two setup methods, then exec(), then wynik().
 */
#include "tform_getfile.h"

#include "edytor_sciezki.h"

#include <sciezki.h>
#include <tdm.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vimo::dialogi {

TForm_getfile::TForm_getfile(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Lokalizacja foldera/pliku:"));
    setMinimumWidth(520);

    Label_tytul = new QLabel(this);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    QPalette p = Label_tytul->palette();
    p.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    Label_tytul->setPalette(p);
    DirectoryEdit1 = new EdytorSciezki(EdytorSciezki::Rodzaj::Folder, this);
    DirectoryEdit1->setObjectName(QStringLiteral("DirectoryEdit1"));
    FilenameEdit1 = new EdytorSciezki(EdytorSciezki::Rodzaj::Plik, this);
    FilenameEdit1->setObjectName(QStringLiteral("FilenameEdit1"));
    Label_typ = new QLabel(QStringLiteral("Typ pliku:"), this);
    Label_typ->setObjectName(QStringLiteral("Label_typ"));
    ComboBox_typy = new QComboBox(this);
    ComboBox_typy->setObjectName(QStringLiteral("ComboBox_typy"));
    Label_typ->hide();
    ComboBox_typy->hide();
    Button_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    auto *g = new QGridLayout(this);
    g->addWidget(Label_tytul, 0, 0, 1, 2);
    g->addWidget(DirectoryEdit1, 1, 0, 1, 2);
    g->addWidget(FilenameEdit1, 2, 0, 1, 2);
    g->addWidget(Label_typ, 3, 0);
    g->addWidget(ComboBox_typy, 3, 1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button_OK);
    h->addWidget(Button_esc);
    g->addLayout(h, 4, 0, 1, 2);
    g->setColumnStretch(1, 1);

    connect(Button_OK, &QPushButton::clicked, this, &TForm_getfile::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_getfile::Button_escClick);
    connect(ComboBox_typy, &QComboBox::currentIndexChanged, this, &TForm_getfile::ComboBox_typyChange);
    connect(FilenameEdit1, &EdytorSciezki::opuszczony, this, &TForm_getfile::FilenameEdit1Exit);
    connect(FilenameEdit1, &EdytorSciezki::przedDialogiem, this, &TForm_getfile::FilenameEdit1BeforeDialog);
}

void TForm_getfile::ustawLokalizacje(const QString &tytul, const QString &folder, const QString &plik)
{
    Label_tytul->setText(tytul);
    DirectoryEdit1->setVisible(!folder.isEmpty());
    FilenameEdit1->setVisible(!plik.isEmpty());
    DirectoryEdit1->setText(folder);
    FilenameEdit1->setText(plik);
}

void TForm_getfile::ustawEksport(const QString &tytul, const aostring &pliki, const aostring &typy)
{
    Label_tytul->setText(tytul);
    Lokalizacja::utworzKatalogiTypow(katalogProgramu(), typy);
    pliki0 = TypyPlikow(typy, pliki);
    {
        // Clearing the list and adding the first item both change the current index. Without the
        // blocker ComboBox_typyChange() would run on those passing values and feed them to pliki0.
        const QSignalBlocker blokada(ComboBox_typy);
        ComboBox_typy->clear();
        for (const QString &t : typy)
            ComboBox_typy->addItem(t);
        // An index of -1 leaves the list with nothing selected when there are no types.
        ComboBox_typy->setCurrentIndex(pliki0.puste() ? -1 : pliki0.wybrany());
    }
    Label_typ->show();
    ComboBox_typy->show();
    DirectoryEdit1->hide();
    FilenameEdit1->show();
    // Set by hand because the blocked signal kept ComboBox_typyChange() from doing it.
    FilenameEdit1->setText(pliki0.nazwa());
}

rfolder TForm_getfile::wynik() const
{
    rfolder r;
    // enter is false until OK, so r.ok is too. The folder and file are filled in after a cancel as
    // well, and a caller has to look at ok first.
    r.ok = enter;
    r.folder = Tdm::unquoteplik(DirectoryEdit1->text());
    // By now exec() has returned and the window is hidden, so isVisible() would be false in both
    // modes. isVisibleTo() disregards the window's own state.
    if (ComboBox_typy->isVisibleTo(this)) {
        r.iityp = pliki0.wybrany();
        r.plik = Lokalizacja::plikEksportu(FilenameEdit1->text(), pliki0.typ());
    } else {
        r.plik = Tdm::unquoteplik(FilenameEdit1->text());
    }
    return r;
}

void TForm_getfile::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    if (FilenameEdit1->isVisible())
        FilenameEdit1->setFocus();
    // Asked second, so the folder edit gets the focus when both are shown.
    if (DirectoryEdit1->isVisible())
        DirectoryEdit1->setFocus();
}

void TForm_getfile::ComboBox_typyChange()
{
    // The new index must reach pliki0 before typ() is read for the filter on the next line.
    FilenameEdit1->setText(pliki0.wybierz(ComboBox_typy->currentIndex()));
    FilenameEdit1->setFiltr(Lokalizacja::filtrTypu(pliki0.typ()));
}

void TForm_getfile::FilenameEdit1Exit()
{
    // Stores the typed name when the edit is left, so that it is not lost when another type is
    // chosen. In location mode pliki0 plays no part. wynik() reads the edit itself and does not
    // depend on this having run.
    if (ComboBox_typy->isVisibleTo(this))
        pliki0.zapiszNazwe(FilenameEdit1->text());
}

void TForm_getfile::FilenameEdit1BeforeDialog()
{
    // Set again just before browsing, because the type chosen in ustawEksport() did not pass
    // through ComboBox_typyChange() and set no filter.
    FilenameEdit1->setFiltr(ComboBox_typy->isVisibleTo(this) ? Lokalizacja::filtrTypu(pliki0.typ())
                                                              : Lokalizacja::filtrWszystkie());
}

void TForm_getfile::Button_OKClick()
{
    enter = true;
    zamknij(QDialog::Accepted);
}

void TForm_getfile::Button_escClick()
{
    enter = false;
    zamknij(QDialog::Rejected);
}

bool TForm_getfile::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Button_OKClick();
        return true;
    case Qt::Key_Escape:
        Button_escClick();
        return true;
    default:
        return false;
    }
}

void podaj_lokalizacje(QWidget *owner, const QString &tytul, const QString &folder, const QString &plik,
                       rfolder &wynik, bool zapis)
{
    TForm_getfile f(owner);
    f.ustawLokalizacje(tytul, folder, plik);
    // Has to come before exec(), since the browse dialog is opened while that runs.
    f.FilenameEdit1->setZapis(zapis);
    f.exec();
    const rfolder r = f.wynik();
    // Copied field by field, which leaves the caller's iityp untouched; the export variant below
    // replaces the whole structure, iityp included.
    wynik.ok = r.ok;
    wynik.folder = r.folder;
    wynik.plik = r.plik;
}

void podaj_plik_eksportu(QWidget *owner, const QString &tytul, const aostring &pliki, rfolder &wynik,
                         const aostring &typy, bool zapis)
{
    TForm_getfile f(owner);
    f.ustawEksport(tytul, pliki, typy);
    f.FilenameEdit1->setZapis(zapis);
    f.exec();
    wynik = f.wynik();
}

} // namespace vimo::dialogi
