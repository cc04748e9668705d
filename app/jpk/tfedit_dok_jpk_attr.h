#pragma once

#include "vdialog.h"
#include "znaczniki_jpk.h"

#include <optional>
#include <set>
#include <utility>

class QPushButton;
class QWidget;

namespace vimo::jpk {

class TFJpkEditAttributes;

// The modal marker dialog hosting the marker panel.
class TFEditDokJPKAttr : public dialogi::VDialog
{
    Q_OBJECT
public:
    explicit TFEditDokJPKAttr(QWidget *owner);
    ~TFEditDokJPKAttr() override;

    void setReadOnly(bool r);
    void setGrayed(bool g);
    void setGtuATRset(TGTUSet s);
    TGTUSet gtuATRset() const;
    void setProcedureATRset(TProcedureSet s);
    TProcedureSet procedureATRset() const;
    void setZakupyATRset(TZakupySet s);
    TZakupySet zakupyATRset() const;
    TGTUSet uncheckedGTU() const;
    TProcedureSet uncheckedProcedures() const;
    TZakupySet uncheckedZakup() const;

    TFJpkEditAttributes *panel() const { return FJPKAtr; }
    QWidget *Panel1 = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCAncel = nullptr;

protected:
    bool FormKeyDown(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void uloz();
    TFJpkEditAttributes *FJPKAtr = nullptr;
};

// Modal results: 13 OK, 27 cancelled, 2 closed from the window's menu.
// Only 13 writes the sets back and records the last unchecked sets.
int editSprzedazDokJPKAttr(QWidget *owner, TGTUSet &gtu, TProcedureSet &procedury, bool readOnly, bool grayed);
int editZakupyDokJPKAttr(QWidget *owner, TZakupySet &zakupy, bool readOnly, bool grayed);
TGTUSet lastUncheckedGTU();
TProcedureSet lastUncheckedProcedures();
TZakupySet lastUncheckedZakup();

// The register browser's change of many documents: the three-state dialog
// for register `litera`; the symbols to set and to clear, nullopt when
// cancelled or when the register carries no markers.
std::optional<std::pair<std::set<QString>, std::set<QString>>> znacznikiWieluDokumentow(QWidget *owner,
                                                                                         const QString &litera);

} // namespace vimo::jpk
