#pragma once

// The hand-backs of the docked screens a test opens, however they were
// opened (from a browser's key, a hook, directly): for tests that look at
// what a screen handed back after it has gone.

#include <ekran_dokowany.h>

#include <QApplication>
#include <QEvent>

namespace vimo::testing {

// Records the hand-back of every docked screen shown while it lives; id()
// and id_rej() are those of the last screen that ended, -1 after czekaj()
// until one ends.
class ZwrotyEkranow : public QObject
{
public:
    ZwrotyEkranow() { qApp->installEventFilter(this); }
    ~ZwrotyEkranow() override { qApp->removeEventFilter(this); }

    // Forgets what was handed back before: -1 until the next screen ends.
    void czekaj()
    {
        m_wynik = dialogi::WynikEkranu{-1, -1};
        m_ile = 0;
    }
    int id() const { return m_wynik.id; }
    int id_rej() const { return m_wynik.id_rej; }
    const dialogi::WynikEkranu &wynik() const { return m_wynik; }
    // Screens ended since czekaj().
    int ile() const { return m_ile; }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() != QEvent::Show)
            return false;
        auto *ekran = qobject_cast<dialogi::EkranDokowany *>(o);
        if (!ekran || ekran->property("zwrotySledzone").toBool())
            return false;
        ekran->setProperty("zwrotySledzone", true);
        connect(ekran, &dialogi::EkranDokowany::zakonczony, this, [this](const dialogi::WynikEkranu &w) {
            m_wynik = w;
            ++m_ile;
        });
        return false;
    }

private:
    dialogi::WynikEkranu m_wynik;
    int m_ile = 0;
};

} // namespace vimo::testing
