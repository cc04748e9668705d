#pragma once

#include "szukanie_tekstu.h"
#include "vdialog.h"

#include <QSize>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTextEdit;

namespace vimo { struct refekt; }
namespace vimo::print {
class Surface;
}

namespace vimo::dialogi {

// The text viewer with search and print.
class TForm_conowego : public VDialog
{
    Q_OBJECT
public:
    explicit TForm_conowego(QWidget *owner);

    void ustaw(const QString &caption, const QString &tytul, const QString &tekst, bool edytowalny,
               const QString &czcionka);

    QLabel *Label_tytul = nullptr;
    QTextEdit *RichEdit1 = nullptr;
    QPushButton *Button_zamknij = nullptr;
    QPushButton *Button_OK = nullptr;
    QPushButton *Button_druk = nullptr;
    QCheckBox *CB_def_prin = nullptr;
    QPushButton *Button_szukaj = nullptr;
    QLabel *Label_jest = nullptr;
    QLabel *Label_zmieniono = nullptr;
    QMenu *PopupMenu1 = nullptr;
    int efekt = 0;

    SzukanieTekstu &szukanie() { return m_szukanie; }
    // The size that shows the whole text without scrolling, at least the
    // given width, at most most of the screen.
    QSize rozmiarDlaTekstu(int szerokosc) const;
    QStringList linie() const;

    void Button_zamknijClick();
    void Button_OKClick();
    void Button_szukajClick();
    void Button_drukClick();
    void RichEdit1Change();

    // Where a print goes: (owner, landscape, on the default printer without
    // asking). nullptr means the job did not start. Tests put a recording
    // surface here.
    using FabrykaWydruku = std::function<std::unique_ptr<print::Surface>(QWidget *, bool, bool)>;
    static FabrykaWydruku &fabrykaWydruku();
    // The character-cell print of the printing subsystem: (viewer, lines,
    // landscape, pitch, on the default printer). When installed it prints
    // instead of the surface above.
    using DrukTekstu = std::function<void(TForm_conowego &, const QStringList &, bool, int, bool)>;
    static DrukTekstu &drukTekstu();

protected:
    void showEvent(QShowEvent *e) override;
    bool FormKeyDown(QKeyEvent *e) override;

private:
    void pokazMenu(const QPoint &p);
    bool m_edytowalny = false;
    SzukanieTekstu m_szukanie;
};

// Shows the text; in edit mode hands the edited text back. wynik.ok is true
// when left with "OK [PgDn]"; wynik.text is the text's lines joined by
// carriage returns.
void pokaz_tekst(QWidget *owner, const QString &caption, const QString &tytul, const QString &tekst,
                 bool edytowalny, int maksDlugosc, const QString &czcionka, int szerokosc, refekt &wynik);

} // namespace vimo::dialogi
