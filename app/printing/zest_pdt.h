#pragma once

#include <vdialog.h>

#ifndef Q_MOC_RUN
#include <money.h>
#include <tdm_types.h>
#endif

#include <QStringList>

#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vimo::db {
class Connection;
}

namespace vimo::printing {

class moje_drukowanie;

extern const QString kBrakDanych; // "Brak danych"

QString nazwaMiesiaca(int mc);
// The period number: the month when settled monthly, else the quarter.
int numerOkresu(int mc, bool miesiecznie);
QString naglowekVat(int rok, int mc, bool miesiecznie);
QString naglowekPit(int rok, int mc, bool miesiecznie);
// An amount with the currency mask "# ### ### ##0.00".
QString kwotaPodatku(Money m);

// The VAT of the period from the latest saved VAT-7 (status 4 or later).
struct rvat_okresu
{
    Money dozap, dozwr, doprzen;
};
std::optional<rvat_okresu> vatOkresu(db::Connection &f, int rok, int mc, bool miesiecznie);

// The income tax of a partner, each value empty where nothing is saved.
struct rpit_okresu
{
    std::optional<Money> dochodOkres, dochodNarast, podatekOkres, podatekNarast;
};
rpit_okresu pitOgolny(db::Connection &f, int id_wsp, int rok, int mc, const rtyp_pit &t);
rpit_okresu pitRyczalt(db::Connection &f, int id_wsp, int rok, int mc, bool miesiecznie, bool narastajaco);

// What the window shows, ready for the print.
struct rinformacje
{
    QString naglowekVat;
    QString dozap = kBrakDanych, dozwr = kBrakDanych, doprzen = kBrakDanych;
    bool jestPodatnik = false;
    QString naglowekPit, podatnik;
    bool ogolne = true;
    QString dochodOkres = kBrakDanych, dochodNarast = kBrakDanych, podatekOkres = kBrakDanych,
            podatekNarast = kBrakDanych;
    QStringList uwagi;
};
void drukujInformacje(moje_drukowanie &e, const rinformacje &i);

// "Informacje podatkowe": the saved tax figures of the work period.
class TForm_zest_pdt : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_zest_pdt(QWidget *owner, db::Connection *firma = nullptr);

    QLabel *Label_tytul = nullptr;
    QLabel *Label_VAT = nullptr;
    QLabel *Label_Vdozap = nullptr, *Label_Vdozwr = nullptr, *Label_Vdoprzen = nullptr;
    QLabel *Label_PIT = nullptr, *Label_metoda = nullptr;
    QLabel *Label_d1 = nullptr, *Label_d2 = nullptr, *Label_d3 = nullptr, *Label_d4 = nullptr;
    QLabel *Label_Pdzo = nullptr, *Label_Pdn = nullptr, *Label_Ppzo = nullptr, *Label_Ppn = nullptr;
    QFrame *Panel_podatnik = nullptr;
    QComboBox *CB_podatnik = nullptr;
    QPlainTextEdit *Memo_uwagi = nullptr;
    QCheckBox *CB_def_prin = nullptr;
    QPushButton *Button_druk = nullptr;
    QPushButton *Button_esc = nullptr;
    arlista_wsp lista_wsp;

    void pokaz_pit(int id_wsp);
    rinformacje informacje() const;
    void CB_podatnikChange();
    void Button_drukClick();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    db::Connection *m_firma;
};

void informacje_podatkowe(QWidget *owner);

} // namespace vimo::printing
