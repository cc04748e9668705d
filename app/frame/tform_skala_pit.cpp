/*
 * Builds the editor of a year's income-tax scale: four bracket rows, the deduction under them and
 * a box for the flat rate. An upper limit drives the rest of the scale: its change is copied as
 * the lower limit of the next row and makes pokazProgi decide again which rows show. Saving,
 * cancelling and the check of the fields come from TForm_skala.
 */
#include "tform_skala_pit.h"
#include "skale_p.h"

#include "tdm.h"

#include <kolory.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo::rama {

// ---- income tax ----

TForm_skala_pit::TForm_skala_pit(QWidget *owner, int rok)
    : TForm_skala(owner)
{
    setObjectName(QStringLiteral("Form_skala_pit"));
    setWindowTitle(QStringLiteral("Skala podatkowa PIT"));
    Label_tytul->setText(QStringLiteral("Stawki podatku dochodowego w %1 roku").arg(rok));
    auto *l = new QVBoxLayout(this);
    l->addWidget(Label_tytul);

    auto *skala = new QGroupBox(QStringLiteral(" Skala podatkowa "), this);
    auto *g = new QGridLayout(skala);
    g->addWidget(etykieta(QStringLiteral("Podstawa"), skala), 0, 0);
    g->addWidget(etykieta(QStringLiteral("ponad"), skala), 0, 1);
    g->addWidget(etykieta(QStringLiteral("do"), skala), 0, 2);
    g->addWidget(etykieta(QStringLiteral("Podatek [%]"), skala), 0, 3);
    for (int k = 0; k < 4; ++k) {
        const std::string n = std::to_string(k + 1);
        CurrencyEdit_od[size_t(k)] = pole(("CurrencyEdit" + n + "_od").c_str(), 2);
        // The lower limit is derived from the row above, so it can be neither typed into nor
        // reached with Enter or Tab.
        CurrencyEdit_od[size_t(k)]->setReadOnly(true);
        CurrencyEdit_od[size_t(k)]->setFocusPolicy(Qt::NoFocus);
        CurrencyEdit_do[size_t(k)] = pole(("CurrencyEdit" + n + "_do").c_str(), 2);
        // A bracket limit lies between -1 and "no limit".
        CurrencyEdit_do[size_t(k)]->ustawZakres({Money::fromUnits(-1), kBezLimitu, 2});
        JvValidateEdit[size_t(k)] = pole(("JvValidateEdit" + n).c_str());
        Button_inf[size_t(k)] = przycisk(QStringLiteral("∞"), skala);
        Button_inf[size_t(k)]->setObjectName(QString::fromStdString("Button" + n + "inf"));
        Button_inf[size_t(k)]->setFocusPolicy(Qt::NoFocus);
        auto *nr = etykieta(QString::number(k + 1) + QStringLiteral(" próg"), skala);
        g->addWidget(nr, k + 1, 0);
        g->addWidget(CurrencyEdit_od[size_t(k)], k + 1, 1);
        g->addWidget(CurrencyEdit_do[size_t(k)], k + 1, 2);
        g->addWidget(JvValidateEdit[size_t(k)], k + 1, 3);
        g->addWidget(Button_inf[size_t(k)], k + 1, 4);
        // Everything belonging to the row, its label and button included, is kept together so that
        // pokazProgi can hide it as a whole.
        m_wiersze[size_t(k)] = {nr, CurrencyEdit_od[size_t(k)], CurrencyEdit_do[size_t(k)], JvValidateEdit[size_t(k)],
                                Button_inf[size_t(k)]};
        // Writing the limit as text also sets off the textChanged handler below, which updates the
        // next row and the visible brackets.
        connect(Button_inf[size_t(k)], &QPushButton::clicked, this, [this, k] {
            ustaw(CurrencyEdit_do[size_t(k)], kBezLimitu);
        });
        // No limit may change until the loop has ended: pokazProgi walks all four rows, and the
        // fields of later ones are still null.
        connect(CurrencyEdit_do[size_t(k)], &QLineEdit::textChanged, this, [this, k] {
            // 120 000,00 typed as the upper limit of row 1 appears as the lower limit of row 2.
            // The fourth row has none after it.
            if (k < 3)
                CurrencyEdit_od[size_t(k + 1)]->setText(CurrencyEdit_do[size_t(k)]->text());
            pokazProgi();
        });
    }
    // The first row has no row above to copy from, so its lower limit is set to zero here.
    ustaw(CurrencyEdit_od[0], Money());
    g->addWidget(etykieta(QStringLiteral("Minus"), skala), 5, 0);
    CurrencyEdit_minus = pole("CurrencyEdit_minus", 2);
    g->addWidget(CurrencyEdit_minus, 5, 2);
    CB_wolna = new QCheckBox(QStringLiteral("tylko dla 1 progu"), skala);
    CB_wolna->setObjectName(QStringLiteral("CB_wolna"));
    CB_wolna->setToolTip(QStringLiteral("W przypaku zaznaczenia:\nUlga nie będzie naliczana jeśli \npodstawa przekroczy 1 próg."));
    // For years up to 2016 the box is hidden but still created, so CB_wolna can be used for any
    // year.
    CB_wolna->setVisible(rok > 2016);
    g->addWidget(CB_wolna, 5, 3, 1, 2);
    l->addWidget(skala);

    auto *liniowa = new QGroupBox(QStringLiteral(" Stawka liniowa "), this);
    auto *gl = new QGridLayout(liniowa);
    gl->addWidget(etykieta(QStringLiteral("Podatek [%]"), liniowa), 0, 0);
    JvValidateEdit_lin = pole("JvValidateEdit_lin");
    gl->addWidget(JvValidateEdit_lin, 0, 1);
    gl->addWidget(etykieta(QStringLiteral("Limit odliczenia składki zdrowotnej [zł]"), liniowa), 1, 0);
    CurrencyEdit_lim_zdr = pole("CurrencyEdit_lim_zdr", 2);
    gl->addWidget(CurrencyEdit_lim_zdr, 1, 1);
    l->addWidget(liniowa);

    dodajPrzyciski(l);
    // Sets the first view of the rows, as the handlers run only on a later change.
    pokazProgi();
}

// A row is shown before its own limit is tested, so the one that ends the scale stays visible. If
// row 2 is the first with a limit above kKoniecSkali, rows 1 and 2 show and 3 and 4 are hidden.
// Hidden rows keep their values and return when that limit is lowered.
void TForm_skala_pit::pokazProgi()
{
    bool dalej = true;
    for (size_t k = 0; k < 4; ++k) {
        for (QWidget *w : m_wiersze[k])
            w->setVisible(dalej);
        if (dalej && CurrencyEdit_do[k]->kwota() > kKoniecSkali)
            dalej = false;
    }
}

} // namespace vimo::rama
