#include "form_jpk_sign_data.h"

#include "class_jpk.h"
#include "pliki_posto.h"
#include "tak_nie_.h"

#include <numery_qt.h>
#include <pole_daty_czesciami.h>
#include <pole_kwoty.h>

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// The amount of the authorisation data: the income of a tax return, in
// złoty and grosze, never below zero.
vimo::kwoty::ZakresKwoty zakresKwotyPrzychodu()
{
    return {vimo::Money(), vimo::kAmountColumn.largest(), 2};
}

} // namespace

namespace posto {

TFJPK_sign_data::TFJPK_sign_data(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName("FJPK_sign_data");
    setWindowTitle("Podpis danymi autoryzacyjnymi ");
    resize(482, 302);
    setStyleSheet("QDialog { background: white; }");
    QFont f = font();
    f.setPixelSize(16);
    setFont(f);
    auto pole = [this](const char *etykieta, const char *nazwa, int y, int szer) {
        auto *l = new QLabel(QString::fromUtf8(etykieta), this);
        l->setGeometry(16, y, 130, 24);
        auto *e = new QLineEdit(this);
        e->setObjectName(nazwa);
        e->setGeometry(152, y, szer, 26);
        return e;
    };
    edtImie = pole("Imię", "edtImie", 38, 281);
    edtNazwisko = pole("Nazwisko", "edtNazwisko", 75, 281);
    edtNIP = pole("NIP", "edtNIP", 108, 169);
    // Digits only, but a NIP pasted with dashes keeps its digits.
    edtNIP->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9\\-\\s]*"), edtNIP));
    auto *ld = new QLabel("Data urodzenia", this);
    ld->setGeometry(16, 143, 130, 24);
    // Empty until a birth date is held: the dates a person alive can have
    // been born on, none put in its place.
    dtEditData = new vimo::daty::PoleDatyCzesciami(this, true);
    dtEditData->setObjectName("dtEditData");
    dtEditData->ustawZakres(QDate(1900, 1, 1), QDate::currentDate());
    dtEditData->setGeometry(152, 143, 121, 26);
    auto *lk = new QLabel("Kwota", this);
    lk->setGeometry(16, 178, 130, 24);
    currEditKwota = new vimo::kwoty::PoleKwoty("currEditKwota", zakresKwotyPrzychodu(), this);
    currEditKwota->setGeometry(152, 178, 121, 26);
    lblKwota = new QLabel(this);
    lblKwota->setObjectName("lblKwota");
    lblKwota->setWordWrap(true);
    lblKwota->setStyleSheet("color: #C00000; font-size: 12px;");
    lblKwota->setGeometry(280, 172, 190, 38);
    lblKwota->hide();
    edtEmail = pole("e-mail", "edtEmail", 213, 281);
    Button1 = new QPushButton("Podpisz", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(226, 261, 92, 25);
    Button2 = new QPushButton("Anuluj", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(341, 261, 92, 25);
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);
    connect(Button1, &QPushButton::clicked, this, &TFJPK_sign_data::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFJPK_sign_data::anuluj);
}

QStringList TFJPK_sign_data::stan() const
{
    // the amount by its value: the field writes it anew as it is left
    const QString kwota =
        currEditKwota->czytelna() ? QString::number(currEditKwota->kwota().raw()) : currEditKwota->text();
    return {edtImie->text(), edtNazwisko->text(), edtNIP->text(), edtEmail->text(), kwota, dtEditData->text()};
}

void TFJPK_sign_data::anuluj()
{
    // posto remembers the taxpayer's data only when it signs with them:
    // what was typed goes with the window, so closing it is asked about.
    // The question never signs; "NIE" and Esc keep the window as it is.
    if (!m_naWejsciu.isEmpty() && stan() != m_naWejsciu
        && askConfirmation(this, "POTWIERDŹ:",
                           "Zamknąć bez podpisu? Wpisane dane nie zostaną zapamiętane.",
                           "TAK - Zamknij", "NIE - Wróć", 2, QColor(0, 0, 128))
               != 1)
        return;
    done(TJPK::ANULOWANO);
}

void TFJPK_sign_data::reject()
{
    anuluj();
}

void TFJPK_sign_data::setJpk(TJPK *jpk)
{
    FJPK = jpk;
    edtNazwisko->setText(jpk->SignDataNazwisko);
    edtImie->setText(jpk->SignDataImie);
    edtNIP->setText(jpk->SignDataNIP());
    edtEmail->setText(jpk->SignDataEmail);
    // An amount kept that cannot be read is typed again, never signed as 0.
    if (jpk->SignDataKwotaNieczytelna) {
        currEditKwota->clear();
        lblKwota->setText(QStringLiteral("Zapisanej kwoty nie można odczytać: wpisz ją ponownie"));
        lblKwota->show();
    } else {
        currEditKwota->ustawKwote(jpk->SignDataKwota);
        lblKwota->hide();
    }
    // A date the field cannot show (none held, the day 0 of the file) leaves
    // it empty, to be typed, rather than another date in its place.
    const QDate ur = jpk->SignDataUr;
    const bool wZakresie = ur.isValid() && ur >= dtEditData->najwczesniejsza() && ur <= dtEditData->maximumDate();
    dtEditData->ustaw(wZakresie ? ur : QDate());
    m_naWejsciu = stan();
}

void TFJPK_sign_data::Button1Click()
{
    // An amount the field cannot read ("-", ",") would be signed as 0: it is
    // refused and the one held stays. A blank field is 0, as it always was,
    // unless the amount kept could not be read: then it is asked for.
    if (!currEditKwota->przyjmij())
        return;
    if (FJPK && FJPK->SignDataKwotaNieczytelna && currEditKwota->text().trimmed().isEmpty()) {
        currEditKwota->setFocus();
        currEditKwota->odrzuc(QStringLiteral("Podaj kwotę"));
        return;
    }
    // a date being typed is taken, or refused with the dialog kept
    if (!dtEditData->zakonczWpisywanie())
        return;
    if (dtEditData->pusta()) {
        const QPointer<QWidget> pole(dtEditData);
        QMessageBox okno(QMessageBox::Warning, "Uwaga", "Podaj datę urodzenia", QMessageBox::Ok, this);
        okno.exec();
        vimo::daty::wrocDoPola(pole);
        return;
    }
    // the NIP signs for the taxpayer: one the gateway would refuse is refused
    // here, with why, as the program refuses the firm's own
    if (const QString powod = vimo::powodNip(edtNIP->text()); !powod.isEmpty()) {
        const QPointer<QWidget> pole(edtNIP);
        QMessageBox okno(QMessageBox::Warning, "Uwaga", powod, QMessageBox::Ok, this);
        okno.exec();
        vimo::daty::wrocDoPola(pole);
        return;
    }
    if (FJPK) {
        FJPK->SignDataNazwisko = edtNazwisko->text();
        FJPK->SignDataImie = edtImie->text();
        FJPK->setSignDataNIP(edtNIP->text());
        FJPK->SignDataEmail = edtEmail->text();
        FJPK->SignDataKwota = currEditKwota->kwota();
        FJPK->SignDataKwotaNieczytelna = false;
        FJPK->SignDataUr = dtEditData->date();
    }
    done(TJPK::WYBRANO);
}

void TFJPK_sign_data::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        anuluj();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
            b->click();
            return;
        }
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

int pokazDaneAutoryzacji(QWidget *parent, TJPK &jpk)
{
    TFJPK_sign_data okno(parent);
    okno.setJpk(&jpk);
    return okno.exec() == TJPK::WYBRANO ? TJPK::WYBRANO : TJPK::ANULOWANO;
}

} // namespace posto
