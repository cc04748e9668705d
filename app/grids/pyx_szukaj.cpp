/*
 * Asks for a value to search for and closes with 13 only when the text can be read as the column's
 * type, or with 27 on cancel. The field type given to the constructor decides which controls exist
 * or show and which check runs on OK. The text and the options are not returned: they stay in the
 * public controls, and the tolerance is read through odchylenie.
 */
#include "pyx_szukaj.h"

#include "mgrid_szukaj.h"
#include "wyrazenie_filtra.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

using vimo::dane::TFieldType;
using vimo::dane::czytajCzasFiltra;
using vimo::dane::czytajDateCzasFiltra;
using vimo::dane::czytajDateFiltra;

namespace vimo::grids {

namespace {

bool tekstowy(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftWideString;
}

} // namespace

TPYXForm_szukaj::TPYXForm_szukaj(QWidget *owner, TFieldType typ, const QString &tytul, const QString &wartosc)
    : dialogi::VDialog(owner), m_typ(typ)
{
    setObjectName(QStringLiteral("PYXForm_szukaj"));
    setWindowTitle(QStringLiteral("Szukanie"));
    auto *g = new QGridLayout(this);
    QString t = tytul;
    // A title broken over lines in the grid header is put on one line here.
    t.replace(u'\r', u' ');
    Label1 = new QLabel(t, this);
    g->addWidget(Label1, 0, 0, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("Szukaj:"), this), 1, 0);
    edit = new QLineEdit(wartosc.trimmed(), this);
    // Setting the limit also cuts a starting value that is longer than 80 characters.
    edit->setMaxLength(80);
    g->addWidget(edit, 1, 1);
    const bool liczba = typ == TFieldType::ftFloat || typ == TFieldType::ftCurrency || typ == TFieldType::ftBCD
        || typ == TFieldType::ftFMTBcd;
    if (liczba) {
        g->addWidget(new QLabel(QStringLiteral("+/-"), this), 1, 2);
        // Created for fractional number types only. For other types the pointer stays null, so
        // code that uses it has to test it first.
        JvValidateEditOdchylenie = new QLineEdit(QStringLiteral("0,0000"), this);
        g->addWidget(JvValidateEditOdchylenie, 1, 3);
    }
    CheckBoxCaseSensitive = new QCheckBox(QStringLiteral("rozróżniaj małe i duże litery"), this);
    CheckBoxOdLewej = new QCheckBox(QStringLiteral("szukaj od lewej"), this);
    CheckBoxTylkoCyfryLitery = new QCheckBox(QStringLiteral("pomiń spacje i znaki specjalne"), this);
    CheckBoxSkipSpaces = new QCheckBox(QStringLiteral("pomiń spację, myślnik i znaki podkreślenia "), this);
    // Rows 0 and 1 are taken, so the four boxes get rows 2 to 5, the defaults button 6 and the
    // closing buttons 7. Hidden widgets keep their row number but take no space in the grid.
    int w = 2;
    for (QCheckBox *c : {CheckBoxCaseSensitive, CheckBoxOdLewej, CheckBoxTylkoCyfryLitery, CheckBoxSkipSpaces}) {
        c->setVisible(tekstowy(typ));
        g->addWidget(c, w++, 0, 1, 4);
    }
    // Skipping every special character includes the blanks, dashes and
    // underscores, so that box is ticked and held while the wider one is.
    connect(CheckBoxTylkoCyfryLitery, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            CheckBoxSkipSpaces->setChecked(true);
        // Unticking the wider option only releases this box; it stays ticked until the user or
        // domyslneParametry changes it.
        CheckBoxSkipSpaces->setEnabled(!on);
    });
    btnSetParams = przycisk(QStringLiteral("zastosuj domyślne parametry szukania"), this);
    btnSetParams->setVisible(tekstowy(typ));
    g->addWidget(btnSetParams, w++, 0, 1, 4);
    connect(btnSetParams, &QPushButton::clicked, this, [this] { domyslneParametry(); });
    Button_OK = przycisk(QStringLiteral("Szukaj [Enter,PgDn]"), this);
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    g->addWidget(Button_OK, w, 1);
    g->addWidget(Button_anuluj, w, 2);
    connect(Button_OK, &QPushButton::clicked, this, [this] { Button_OKClick(); });
    connect(Button_anuluj, &QPushButton::clicked, this, [this] { zamknij(27); });
}

void TPYXForm_szukaj::domyslneParametry()
{
    CheckBoxCaseSensitive->setChecked(false);
    CheckBoxOdLewej->setChecked(false);
    // If this box was ticked, unticking it runs the toggled handler, which enables the box set on
    // the next line.
    CheckBoxTylkoCyfryLitery->setChecked(false);
    CheckBoxSkipSpaces->setChecked(true);
    edit->setFocus();
}

Money TPYXForm_szukaj::odchylenie() const
{
    if (!JvValidateEditOdchylenie)
        return {};
    // The sign is dropped, so -0,5 and 0,5 mean the same tolerance. Text that cannot be read
    // counts as a default Money, as does a column type without the tolerance edit.
    return czytajKwoteUzytkownika(JvValidateEditOdchylenie->text()).value_or(Money{}).abs();
}

// Checks the trimmed text against the column's type and closes only if it can be read. Otherwise
// it warns, puts the focus back in the edit and leaves the window open for a correction.
void TPYXForm_szukaj::Button_OKClick()
{
    const QString t = edit->text().trimmed();
    bool ok = true;
    switch (m_typ) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
        // Only the success flag matters here; the number itself is thrown away. Empty text fails
        // the conversion, so a whole-number search needs a value.
        t.toLongLong(&ok);
        break;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
    case TFieldType::ftFMTBcd:
        // Both the value and the tolerance must be readable; one bad entry is enough to refuse the
        // search.
        ok = czytajKwoteUzytkownika(t).has_value()
            && (!JvValidateEditOdchylenie || czytajKwoteUzytkownika(JvValidateEditOdchylenie->text()).has_value());
        break;
    case TFieldType::ftDate: ok = czytajDateFiltra(t).has_value(); break;
    case TFieldType::ftTime: ok = czytajCzasFiltra(t).has_value(); break;
    case TFieldType::ftDateTime:
    case TFieldType::ftTimeStamp: ok = czytajDateCzasFiltra(t).has_value(); break;
    // Text and memo columns accept whatever was typed, even nothing. A type not handled in this
    // switch is refused, so a new searchable type needs a case here.
    default: ok = tekstowy(m_typ) || m_typ == TFieldType::ftWideMemo || m_typ == TFieldType::ftMemo; break;
    }
    if (!ok) {
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Nieprawidłowy format danych !!"));
        edit->setFocus();
        return;
    }
    zamknij(13);
}

bool TPYXForm_szukaj::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        Button_OKClick();
        return true;
    case Qt::Key_Escape:
        zamknij(27);
        return true;
    default:
        return false;
    }
}

} // namespace vimo::grids
