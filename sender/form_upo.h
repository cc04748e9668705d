#pragma once
// The receipt window and the receipt printout.

#include "class_jpk.h"

#include <QDialog>

#include <functional>
#include <memory>


class QLabel;
class QPushButton;
class QTableWidget;

namespace vimo::print {
class Surface;
}

class QPrinter;

namespace posto {

class TFUPO : public QDialog {
    Q_OBJECT
public:
    explicit TFUPO(QWidget *parent = nullptr);
    void setUpoinfo(const TUPORec &r);
    const TUPORec &upoinfo() const { return FUPOInfo; }
    std::function<void()> printUpoProcedure;

    QLabel *lblInfo;
    QPushButton *btnPrint, *btnClose;
    QTableWidget *StringGrid1;

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    TUPORec FUPOInfo;
};

// The printout's fields by name: upo, podmiot, ident, dnia, skrot_dok,
// skrot_zloz, zweryf, nip1, us, nip2, stempel, dataiczas, linia1, linia2.
std::vector<std::pair<QString, QString>> parametryUpo(const TUPORec &r);
// Draws the one-page receipt summary; false when the job failed.
bool drukujUpo(vimo::print::Surface &s, const TUPORec &r);

// The receipt's page on a printer the user has set up, or in a PDF file;
// nullptr when it cannot be drawn on.
std::unique_ptr<vimo::print::Surface> powierzchniaUpo(QPrinter *drukarka, QString *blad = nullptr);
std::unique_ptr<vimo::print::Surface> powierzchniaUpoPdf(const QString &plik, QString *blad = nullptr);

} // namespace posto
