/*
 * Lets the user pick the certificate that signs a job, and answers the library when it asks for a
 * key's password or has certificate details to show. pokazListeCertyfikatow builds the dialog,
 * setJpk fills it from the job, and the buttons, a double click or Escape end its exec(). The
 * choice reaches the job only after WYBRANO. The dialog works on the caller's job through a plain
 * pointer, so the job must outlive it. The two extern "C" functions at the end stand apart from
 * the dialog and open message windows of their own.
 */
#include "form_certs.h"

#include "class_jpk.h"
#include "fiskwire_api.h"
#include "pliki_posto.h"

#include <fiskwire.h>

#include <QApplication>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

namespace posto {

TFCertificates::TFCertificates(QWidget *parent)
    : QDialog(parent)
{
    setObjectName("FCertificates");
    setWindowTitle("Podpisz dokument");
    resize(982, 379);
    setStyleSheet("QDialog { background: white; }");
    Label1 = new QLabel("Lista ceryfikatów", this);
    Label1->setObjectName("Label1");
    QFont f = Label1->font();
    f.setPixelSize(19);
    Label1->setFont(f);
    Label1->setGeometry(18, 16, 600, 30);
    Button1 = new QPushButton("Wybierz certyfikat", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(18, 56, 140, 25);
    Button3 = new QPushButton("Szczegóły certyfikatu ", this);
    Button3->setObjectName("Button3");
    Button3->setGeometry(164, 56, 140, 25);
    Button2 = new QPushButton("Anuluj", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(310, 56, 140, 25);
    ButtonHaslo = new QPushButton("Podaj hasło ponownie", this);
    ButtonHaslo->setObjectName("ButtonHaslo");
    ButtonHaslo->setGeometry(456, 56, 160, 25);
    ButtonHaslo->hide();
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter pressed in the
    // list would then click one of them.
    for (QPushButton *b : {Button1, Button2, Button3, ButtonHaslo})
        b->setAutoDefault(false);
    LabelPominiete = new QLabel(this);
    LabelPominiete->setObjectName("LabelPominiete");
    LabelPominiete->setGeometry(18, 348, 946, 28);
    LabelPominiete->setWordWrap(true);
    QPalette pp = LabelPominiete->palette();
    pp.setColor(QPalette::WindowText, Qt::red);
    LabelPominiete->setPalette(pp);
    LabelPominiete->hide();
    // Where the list comes from, so that a new user knows where a
    // certificate goes; the folder is read again at every signing.
    LabelFolder = new QLabel(this);
    LabelFolder->setObjectName("LabelFolder");
    LabelFolder->setGeometry(18, 82, 946, 18);
    // Plain text, because a label left to detect the format could take a folder name holding
    // markup characters for rich text.
    LabelFolder->setTextFormat(Qt::PlainText);
    StringGrid1 = new QTableWidget(this);
    StringGrid1->setObjectName("StringGrid1");
    StringGrid1->setGeometry(18, 101, 946, 245);
    QFont g = StringGrid1->font();
    g.setPixelSize(13);
    StringGrid1->setFont(g);
    StringGrid1->setColumnCount(5);
    StringGrid1->setHorizontalHeaderLabels({"Index", "Nazwa", "Ważny od", "Ważny do", "Serial"});
    StringGrid1->horizontalHeader()->setFixedHeight(25);
    // Widths in the order of the headers; together they take 935 of the table's 946 pixels.
    const int szer[] = {53, 250, 91, 103, 438};
    for (int i = 0; i < 5; ++i)
        StringGrid1->setColumnWidth(i, szer[i]);
    StringGrid1->verticalHeader()->hide();
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells stay read-only because numerWiersza reads the certificate's number back from the text
    // of the first column.
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setShowGrid(true);
    connect(Button1, &QPushButton::clicked, this, &TFCertificates::Button1Click);
    connect(Button3, &QPushButton::clicked, this, &TFCertificates::Button3Click);
    connect(Button2, &QPushButton::clicked, this, &TFCertificates::Button2Click);
    connect(ButtonHaslo, &QPushButton::clicked, this, &TFCertificates::ButtonHasloClick);
    connect(StringGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Button1Click(); });
}

// Runs again on the same open dialog after a repeated password, so each text and visibility set
// here is set for both outcomes and nothing lingers from the previous filling.
void TFCertificates::setJpk(TJPK &jpk)
{
    FJPK = &jpk;
    StringGrid1->clearContents();
    StringGrid1->setRowCount(int(jpk.ceryficates.size()));
    int w = 0;
    for (const TCertificate &c : jpk.ceryficates) {
        const QString pola[] = {QString::number(c.id), c.name, c.dateFrom, c.dateTo, c.serial};
        // The table takes ownership of the items. The order of pola has to follow the headers,
        // with the number in column 0.
        for (int k = 0; k < 5; ++k)
            StringGrid1->setItem(w, k, new QTableWidgetItem(pola[k]));
        ++w;
    }
    const bool pusta = jpk.ceryficates.empty();
    // Disabled as well as hidden: Button1Click is also reached by a double click and tests
    // isEnabled() itself.
    Button1->setEnabled(!pusta);
    Button1->setVisible(!pusta);
    Button3->setVisible(!pusta);
    // A file left out for its password holds a certificate all the same: the
    // list never claims there is none, and says what went wrong instead.
    if (!pusta)
        Label1->setText("Lista ceryfikatów");
    else
        Label1->setText(jpk.pominieteCertyfikaty.isEmpty() ? "Nie odnaleziono ceryfikatów" : "Nie odczytano certyfikatu");
    LabelPominiete->setText(jpk.pominieteCertyfikaty.join('\n'));
    // The label is 28 pixels high and cannot show a long list of files, so the tooltip repeats the
    // whole text.
    LabelPominiete->setToolTip(LabelPominiete->text());
    LabelPominiete->setVisible(!jpk.pominieteCertyfikaty.isEmpty());
    ButtonHaslo->setVisible(jpk.pominieteDoPonowienia > 0);
    LabelFolder->setText("Pliki certyfikatów (.p12, .pfx, .pem, .crt) są odczytywane z folderu: " + folderCertyfikatow());
    LabelFolder->setToolTip(LabelFolder->text());
    // A remembered index outside the table falls back to the first row: with 3 rows, 2 selects the
    // last one, while -1 or 3 selects row 0. An empty table selects nothing.
    const int ostatni = jpk.LastSelectedCertificateIndex();
    if (ostatni >= 0 && ostatni < StringGrid1->rowCount())
        StringGrid1->selectRow(ostatni);
    else if (StringGrid1->rowCount() > 0)
        StringGrid1->selectRow(0);
}

void TFCertificates::ButtonHasloClick()
{
    if (!FJPK)
        return;
    // The job reads its certificates anew, and setJpk then rebuilds the rows, the messages and
    // this button's visibility from the result. The selection goes back to the job's last choice,
    // not to the row marked a moment ago.
    FJPK->wczytajCertyfikaty();
    setJpk(*FJPK);
    StringGrid1->setFocus();
}

// Gives the number shown in the "Index" column of the current row, not the row's position. It is
// -1 when there is no current row, no item in it, or a text that is not a number.
int TFCertificates::numerWiersza() const
{
    const int w = StringGrid1->currentRow();
    if (w < 0 || !StringGrid1->item(w, 0))
        return -1;
    bool ok = false;
    const int n = StringGrid1->item(w, 0)->text().toInt(&ok);
    return ok ? n : -1;
}

void TFCertificates::Button1Click()
{
    if (!Button1->isEnabled())
        return;
    // Set before done(), because pokazListeCertyfikatow reads it as soon as exec() returns.
    // Without a usable row the dialog stays open.
    selectedCertificateIndex = numerWiersza();
    if (selectedCertificateIndex < 0)
        return;
    done(TJPK::WYBRANO);
}

void TFCertificates::Button3Click()
{
    // The library is given the number from the "Index" column; with no row selected nothing
    // happens.
    const int n = numerWiersza();
    if (n >= 0)
        edekCertyfikatPokaz(n);
}

void TFCertificates::Button2Click()
{
    selectedCertificateIndex = -1;
    done(TJPK::ANULOWANO);
}

// Keeps the constructor's layout at other sizes: at 982 by 379 the list gets 982 - 36 = 946 by 379
// - 134 = 245, and the line of left-out files starts at 379 - 31 = 348.
void TFCertificates::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    // the list and the lines beside it keep to the window's edges
    const int w = width() - 36;
    LabelFolder->resize(w, LabelFolder->height());
    StringGrid1->setGeometry(18, 101, w, height() - 134);
    LabelPominiete->setGeometry(18, height() - 31, w, LabelPominiete->height());
}

void TFCertificates::keyPressEvent(QKeyEvent *e)
{
    // Escape goes the same way as "Anuluj", so the index is cleared and the result is ANULOWANO
    // rather than QDialog's own reject code.
    if (e->key() == Qt::Key_Escape) {
        Button2Click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TFCertificates::showEvent(QShowEvent *e)
{
    // never wider than the screen: the folder's line and the list's right
    // columns would lie past its edge
    if (const QScreen *ekran = screen(); ekran && width() > ekran->availableGeometry().width())
        resize(ekran->availableGeometry().width(), height());
    QDialog::showEvent(e);
    // The list takes the focus so that the arrow keys move through certificates at once.
    StringGrid1->setFocus();
}

int pokazListeCertyfikatow(QWidget *parent, TJPK &jpk)
{
    TFCertificates okno(parent);
    okno.setJpk(jpk);
    const int wynik = okno.exec();
    if (wynik == TJPK::WYBRANO)
        jpk.setLastSelectedCertificateIndex(okno.selectedCertificateIndex);
    // Closing the window by its frame ends exec() with QDialog's own code; whatever is not WYBRANO
    // is reported as ANULOWANO, and the job's last index stays as it was.
    return wynik == TJPK::WYBRANO ? TJPK::WYBRANO : TJPK::ANULOWANO;
}

} // namespace posto

// ---- The library's host hooks: the key's password and the details ----

extern "C" int32_t fiskwireHasloKlucza(const char16_t *APlik, int32_t APonownie, char16_t *AHaslo, int32_t ARozmiar)
{
    // Returns 1 with a zero-terminated password in AHaslo, or 0 when the user cancels or nothing
    // can be asked; on 0 the buffer is left unwritten. ARozmiar counts char16_t units including
    // the terminator, so below 1 there is no room even for an empty text. Without a QApplication
    // no window can be shown.
    if (!APlik || !AHaslo || ARozmiar <= 0 || !qApp)
        return 0;
    const QString plik = QString::fromUtf16(APlik);
    QString pytanie = "Hasło klucza prywatnego certyfikatu z pliku:\n" + plik;
    if (APonownie)
        pytanie = "Nieprawidłowe hasło. Podaj hasło ponownie.\n\n" + pytanie;
    // Over posto's own window (the certificate list, or the main window),
    // raised and active: posto is started from the desktop program, whose
    // waiting window may have the user's focus meanwhile.
    QWidget *nad = QApplication::activeModalWidget();
    // The main window is found by its class name among the top-level ones, which spares this file
    // its header. If there is none visible, the active window is used, and that may be null: the
    // question then has no parent.
    if (!nad)
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->inherits("posto::TFJPK"))
                nad = w;
    if (!nad)
        nad = QApplication::activeWindow();
    QInputDialog okno(nad);
    okno.setWindowTitle("Hasło klucza prywatnego");
    okno.setLabelText(pytanie);
    okno.setTextEchoMode(QLineEdit::Password);
    // What the library's buffer cannot hold would be cut off without a word
    // and the key then refuse the password as wrong: the field holds no
    // more, a key past it refused with its reason.
    if (auto *pole = okno.findChild<QLineEdit *>(); pole && ARozmiar - 1 < pole->maxLength())
        pole->setMaxLength(int(ARozmiar) - 1);
    okno.setWindowModality(Qt::ApplicationModal);
    // Shown before exec(), because raising and activating need a window that is already on the
    // screen.
    okno.show();
    okno.raise();
    okno.activateWindow();
    const bool ok = okno.exec() == QDialog::Accepted;
    QString haslo = okno.textValue();
    // The field is emptied once its text is taken, and haslo is filled with zeros on both ways
    // out, after a cancel too.
    okno.setTextValue(QString());
    if (!ok) {
        haslo.fill(QChar(0));
        return 0;
    }
    // This bound holds the write inside the buffer whatever the field let through: with ARozmiar 8
    // at most 7 units are copied and the terminator lands at index 7 or earlier.
    const int n = qMin(int(haslo.size()), int(ARozmiar) - 1);
    for (int i = 0; i < n; ++i)
        AHaslo[i] = char16_t(haslo[i].unicode());
    AHaslo[n] = 0;
    haslo.fill(QChar(0));
    return 1;
}

// Blocks until the user closes the message; a null text or a missing QApplication returns without
// showing one.
extern "C" void fiskwirePokazCertyfikat(const char16_t *ASzczegoly)
{
    if (!ASzczegoly || !qApp)
        return;
    QMessageBox okno(QMessageBox::Information, "Szczegóły certyfikatu", QString::fromUtf16(ASzczegoly), QMessageBox::Ok,
                     QApplication::activeWindow());
    okno.exec();
}
