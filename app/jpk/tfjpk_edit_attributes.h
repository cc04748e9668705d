#pragma once

// The marker panel: columns of check boxes for the procedure, GTU and
// purchase markers of one document, built on any parent widget.
//
// Embedding (an entry form): create it on an empty widget of the form,
// assign the sets the document carries (setGTU / setProcedres for a sale,
// setZakupy for a purchase: only assigned columns are shown), and read the
// same properties back when saving; kolumnySprzedazy / kolumnyZakupu of
// znaczniki_jpk.h turn them into the register row's columns. zmieniono()
// is emitted after every change by the user.

#include "znaczniki_jpk.h"

#include <QCheckBox>
#include <QObject>

class QLabel;
class QPushButton;
class QTextEdit;
class QWidget;

namespace vimo::jpk {

// One marker box; in three-state mode it starts grayed, and a click makes
// it checked or unchecked, never grayed again.
class TGTUedit : public QCheckBox
{
    Q_OBJECT
public:
    TGTUedit(QWidget *parent, const QString &symbol, const QString &opis, int id, bool gtu);
    QString description;
    int ID = 0;
    bool isGtu = false;
    QLabel *lblHelp = nullptr;
    // The information window with the whole description.
    void ClickC();

protected:
    void nextCheckState() override;
};

class TFJpkEditAttributes : public QObject
{
    Q_OBJECT
public:
    explicit TFJpkEditAttributes(QWidget *parent);
    ~TFJpkEditAttributes() override;

    TGTUSet GTU() const;
    void setGTU(TGTUSet s);
    TProcedureSet Procedres() const;
    void setProcedres(TProcedureSet s);
    TZakupySet zakupy() const;
    void setZakupy(TZakupySet s);

    bool readOnly() const { return FReadOnly; }
    void setReadOnly(bool r);
    // Takes effect when a set is assigned next; ignored while read-only.
    bool Grayed() const { return FGrayed; }
    void setGrayed(bool g);

    bool isGTU() const { return FIsGTU; }
    bool isSprzedaz() const { return FIsProcedure; }
    bool isZakup() const { return FIsZakup; }

    // The boxes left in the unchecked state (neither checked nor grayed).
    TGTUSet uncheckedGTU() const;
    TProcedureSet uncheckedProcedures() const;
    TZakupySet uncheckedZakup() const;

    // For tests and the forms' keys: a box by column and symbol, or nullptr.
    TGTUedit *pole(char kolumna, const QString &symbol) const; // 'P', 'G', 'Z'
    QPushButton *kasuj(char kolumna) const;
    QTextEdit *info() const { return FEdit; }

signals:
    void zmieniono();

private:
    void zbudujKolumne(char kolumna);
    void klik(TGTUedit *b);
    void wyczysc(char kolumna);
    void uloz();
    void odswiezInfo();
    std::vector<TGTUedit *> &kolumna(char k);
    const std::vector<TGTUedit *> &kolumna(char k) const;
    uint32_t zaznaczone(char k, Qt::CheckState stan) const;

    QWidget *FParent;
    bool FIsGTU = false, FIsProcedure = false, FIsZakup = false;
    bool FReadOnly = false, FGrayed = false;
    TGTUSet FGtuSet;
    TProcedureSet FProcedureSet, FZakupySet;
    QTextEdit *FEdit = nullptr;
    QLabel *FTitleProcedures = nullptr, *FTitleGTU = nullptr, *FTitleInfo = nullptr, *FTitleZakup = nullptr;
    QPushButton *FBtnClearGtu = nullptr, *FBtnClearProcedures = nullptr, *FBtnClearZakup = nullptr;
    std::vector<TGTUedit *> GTUEditArray, ProcedureEditArray, ZakupEditArray;
    int FOstatnieX = 0;
};

} // namespace vimo::jpk
