#pragma once

#include <tdm_types.h>

#include <QObject>

#include <functional>

class QWidget;

namespace vimo::dialogi {

// Keeps a docked screen that shows a part of the work period (a month, a
// year's table) on the period its keys act on. Each change of the work
// period for which `inny` is true runs `odczytaj` with the new period: at
// once while the screen is in sight, else when it is shown again, since a
// screen docked over it may be working on its rows. Nothing runs before
// the screen's first show.
class ZaOkresemPracy : public QObject
{
    Q_OBJECT
public:
    ZaOkresemPracy(QWidget *ekran, std::function<bool(rokres)> inny, std::function<void(rokres)> odczytaj);

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void zmiana(rokres o);

    QWidget *m_ekran;
    std::function<bool(rokres)> m_inny;
    std::function<void(rokres)> m_odczytaj;
    bool m_pokazany = false;
    bool m_czeka = false;
};

} // namespace vimo::dialogi
