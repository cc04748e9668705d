#pragma once

#include "vdialog.h"

#include "client_dataset.h"
#include <tdm_types.h>
#include <vimo/db/params.h>

#include <QStringList>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace vimo::db { class Connection; }

namespace vimo::grids {

class TJvDBGrid;

// The print parameters of a table print.
struct rparamstamp
{
    QString pars;
    bool jlp = false;
    QString tyt1, tyt2, tyt3;
    int def_printer = 0;
    QStringList pole; // the field of each grid column
    QString aa;       // per column: "0" left out, "2" summed, "1" printed
    int str_od = 1;
    int str_do = 9999;
    aos filtry;       // the filter table, whose descriptions the print lists
    QStringList texttop, textbottom;
};

// "Tabela/Lista": a modal list of one query's rows from which the user
// picks one.
class TForm_grid_easy : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TForm_grid_easy(QWidget *owner);
    ~TForm_grid_easy() override;

    QLabel *Label_tytul = nullptr;
    QFrame *Panel_grida = nullptr;
    TJvDBGrid *grid = nullptr;
    QLabel *Label_szukaj = nullptr;
    QPushButton *Button_szukaj = nullptr;
    QPushButton *Button_kontynuuj = nullptr;
    QPushButton *Button_filtr = nullptr;
    QPushButton *Button_formularz = nullptr;
    QPushButton *Button_export = nullptr;
    QFrame *Panel_dolny = nullptr;
    QPushButton *Button_enter = nullptr;
    QPushButton *Button_esc = nullptr;
    QPushButton *Button_druk = nullptr;
    dane::ClientDataSet CDS;

    aos tabl_flt;
    aos def_flt;
    int ico = 0;   // 1 picked, 0 cancelled
    QString bezrubr = QStringLiteral("#ID#");
    bool maksi = true;

    // The caller's query on the open firm's database (or another connection).
    refekt otworz(const QString &sql, const db::Params &parametry = {});
    refekt otworz(db::Connection &polaczenie, const QString &sql, const db::Params &parametry = {});

    // What "Drukuj [^P]" hands to the table print.
    rparamstamp parametryDruku() const;
    // The table print of the printing subsystem; nothing is printed until it is installed.
    static std::function<void(QWidget *owner, TJvDBGrid &grid, const rparamstamp &parametry)> &drukTabeli();

    void Button_szukajClick();
    void Button_kontynuujClick();
    void Button_filtrClick();
    void Button_formularzClick();
    void Button_exportClick();
    void Button_enterClick();
    void Button_escClick();
    void Button_drukClick();

protected:
    void pierwszePokazanie() override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
};

} // namespace vimo::grids
