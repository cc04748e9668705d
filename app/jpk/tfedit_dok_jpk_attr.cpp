/*
 * Runs the marker editor as a modal dialog, for the sets of one document or, with grayed boxes,
 * for many documents at once. An edit function builds the dialog, hands the sets to the panel,
 * blocks in exec() and on OK copies the sets back and records which boxes ended unchecked. That
 * record is shared by the whole process; znacznikiWieluDokumentow reads it right after its dialog
 * to learn which symbols to clear.
 */
#include "tfedit_dok_jpk_attr.h"

#include "tfjpk_edit_attributes.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QResizeEvent>

namespace vimo::jpk {

namespace {

struct OstatnieOdznaczone
{
    TGTUSet gtu;
    TProcedureSet procedury;
    TZakupySet zakupy;
};
// One record for the process, made on first use and replaced as a whole by the next dialog that
// ends with OK.
OstatnieOdznaczone &ostatnie()
{
    static OstatnieOdznaczone o;
    return o;
}

constexpr int kOK = 13;
constexpr int kAnuluj = 27;
constexpr int kZamknieto = 2;

} // namespace

TFEditDokJPKAttr::TFEditDokJPKAttr(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Schemat JPK "));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // uloz() measures its offsets from 992 by 473. The larger minimum below raises the real size
    // to 1000 by 500, so the offsets start at 8 and 27.
    resize(992, 473);
    setMinimumSize(1000, 500);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(240, 251, 255));
    setPalette(pal);
    setZamykanieWolne(true);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setAutoFillBackground(true);
    QPalette p1 = Panel1->palette();
    p1.setColor(QPalette::Window, QColor(176, 255, 255));
    Panel1->setPalette(p1);

    btnOK = przycisk(QStringLiteral("OK [PgDn]"), this);
    btnCAncel = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    connect(btnOK, &QPushButton::clicked, this, [this] { zamknij(kOK); });
    connect(btnCAncel, &QPushButton::clicked, this, [this] { zamknij(kAnuluj); });
    // Panel1 needs its geometry before the marker panel is created, because that panel reads its
    // parent's width and height while placing controls.
    uloz();
    FJPKAtr = new TFJpkEditAttributes(Panel1);
}

// A resize event can arrive before the constructor has made the children, hence the null check.
void TFEditDokJPKAttr::uloz()
{
    // The panel keeps its margins and the buttons stay at the bottom right.
    if (!Panel1 || !btnOK || !btnCAncel)
        return;
    // At 1000 by 500, dx is 8 and dy is 27: the panel becomes 984 by 421, OK moves to 815, 467,
    // and Cancel still ends 8 pixels from the right edge.
    const int dx = width() - 992, dy = height() - 473;
    Panel1->setGeometry(8, 40, 976 + dx, 394 + dy);
    btnOK->setGeometry(807 + dx, 440 + dy, 89, 25);
    btnCAncel->setGeometry(902 + dx, 440 + dy, 82, 25);
}

void TFEditDokJPKAttr::resizeEvent(QResizeEvent *e)
{
    dialogi::VDialog::resizeEvent(e);
    uloz();
}

TFEditDokJPKAttr::~TFEditDokJPKAttr() = default;

void TFEditDokJPKAttr::setReadOnly(bool r)
{
    btnOK->setVisible(!r);
    FJPKAtr->setReadOnly(r);
}
void TFEditDokJPKAttr::setGrayed(bool g) { FJPKAtr->setGrayed(g); }
void TFEditDokJPKAttr::setGtuATRset(TGTUSet s) { FJPKAtr->setGTU(s); }
TGTUSet TFEditDokJPKAttr::gtuATRset() const { return FJPKAtr->GTU(); }
void TFEditDokJPKAttr::setProcedureATRset(TProcedureSet s) { FJPKAtr->setProcedres(s); }
TProcedureSet TFEditDokJPKAttr::procedureATRset() const { return FJPKAtr->Procedres(); }
void TFEditDokJPKAttr::setZakupyATRset(TZakupySet s) { FJPKAtr->setZakupy(s); }
TZakupySet TFEditDokJPKAttr::zakupyATRset() const { return FJPKAtr->zakupy(); }
TGTUSet TFEditDokJPKAttr::uncheckedGTU() const { return FJPKAtr->uncheckedGTU(); }
TProcedureSet TFEditDokJPKAttr::uncheckedProcedures() const { return FJPKAtr->uncheckedProcedures(); }
TZakupySet TFEditDokJPKAttr::uncheckedZakup() const { return FJPKAtr->uncheckedZakup(); }

// Returning true marks the key as handled. Escape gives the same result as the Cancel button,
// unlike closing the window.
bool TFEditDokJPKAttr::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        zamknij(kAnuluj);
        return true;
    }
    if (e->key() == Qt::Key_PageDown) {
        // A read-only dialog has no OK to press.
        nacisnij(btnOK);
        return true;
    }
    return false;
}

namespace {

int wynik(int r)
{
    return r == kOK || r == kAnuluj ? r : kZamknieto;
}

} // namespace

int editSprzedazDokJPKAttr(QWidget *owner, TGTUSet &gtu, TProcedureSet &procedury, bool readOnly, bool grayed)
{
    TFEditDokJPKAttr f(owner);
    // The order matters: setGrayed() has no effect on a read-only panel, and the boxes take their
    // state from the grayed flag at the moment the sets arrive.
    f.setReadOnly(readOnly);
    f.setGrayed(grayed);
    f.setGtuATRset(gtu);
    f.setProcedureATRset(procedury);
    const int r = wynik(f.exec());
    if (r == kOK) {
        // Built from the checked boxes alone, so grayed boxes and members that had no box are not
        // in it.
        gtu = f.gtuATRset();
        procedury = f.procedureATRset();
        // After a cancel the record still holds the sets of an earlier dialog. The kind not edited
        // here is stored empty.
        ostatnie() = {f.uncheckedGTU(), f.uncheckedProcedures(), TZakupySet{}};
    }
    return r;
}

int editZakupyDokJPKAttr(QWidget *owner, TZakupySet &zakupy, bool readOnly, bool grayed)
{
    TFEditDokJPKAttr f(owner);
    f.setReadOnly(readOnly);
    f.setGrayed(grayed);
    f.setZakupyATRset(zakupy);
    const int r = wynik(f.exec());
    if (r == kOK) {
        zakupy = f.zakupyATRset();
        ostatnie() = {TGTUSet{}, TProcedureSet{}, f.uncheckedZakup()};
    }
    return r;
}

TGTUSet lastUncheckedGTU() { return ostatnie().gtu; }
TProcedureSet lastUncheckedProcedures() { return ostatnie().procedury; }
TZakupySet lastUncheckedZakup() { return ostatnie().zakupy; }

std::optional<std::pair<std::set<QString>, std::set<QString>>> znacznikiWieluDokumentow(QWidget *owner,
                                                                                         const QString &litera)
{
    std::set<QString> ustaw, usun;
    auto dolacz = [](std::set<QString> &do_, const std::set<QString> &z) { do_.insert(z.begin(), z.end()); };
    if (rejestrSprzedazy(litera)) {
        // Stays empty because grayed boxes ignore the set they are given; it is still passed,
        // since receiving a set is what builds a column.
        TGTUSet gtu;
        TProcedureSet procedury;
        // Leaves before the record is read, as after a cancel it would describe an earlier dialog.
        if (editSprzedazDokJPKAttr(owner, gtu, procedury, false, true) != kOK)
            return std::nullopt;
        dolacz(ustaw, symbole(gtu));
        dolacz(ustaw, symbole(procedury, false));
        dolacz(usun, symbole(lastUncheckedGTU()));
        dolacz(usun, symbole(lastUncheckedProcedures(), false));
    } else if (rejestrZakupu(litera)) {
        TZakupySet zakupy;
        if (editZakupyDokJPKAttr(owner, zakupy, false, true) != kOK)
            return std::nullopt;
        dolacz(ustaw, symbole(zakupy, true));
        dolacz(usun, symbole(lastUncheckedZakup(), true));
    } else {
        return std::nullopt;
    }
    // OK without a single click returns two empty sets, which is not the same as the nullopt of a
    // cancel.
    return std::make_pair(std::move(ustaw), std::move(usun));
}

} // namespace vimo::jpk
