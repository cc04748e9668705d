#include "przyjecie_pol.h"

#include "nota_odmowy.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QRadioButton>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

namespace vimo::odmowa {

namespace {

constexpr const char *kNieCzyta = "vimo_nie_czyta_pol";

struct Pilnowane
{
    QPointer<QWidget> pole;
    Przyjecie p;
};


// One filter over the application: sees a press or a key before the
// window's own filters, shortcuts and buttons do.
class Straz : public QObject
{
public:
    Straz() : QObject(qApp) { qApp->installEventFilter(this); }

    void dodaj(QWidget *pole, Przyjecie p)
    {
        wyczysc();
        m_pola.push_back({QPointer<QWidget>(pole), std::move(p)});
    }

    // `pomin`: the widget the event goes to; a watched field that is it
    // or holds it sees the event itself.
    bool przyjmij(const QWidget *okno, const QObject *pomin)
    {
        if (!okno)
            return true;
        okno = okno->window();
        wyczysc();
        // a copy: a refusal shown may add or take fields meanwhile
        const std::vector<Pilnowane> pola = m_pola;
        for (const Pilnowane &w : pola) {
            QWidget *pole = w.pole.data();
            if (!pole || pole->window() != okno || !pole->isVisible() || !pole->isEnabled())
                continue;
            if (pomin && (pomin == pole || (pomin->isWidgetType() && pole->isAncestorOf(static_cast<const QWidget *>(pomin)))))
                continue;
            if (w.p.czeka && w.p.czeka() && w.p.przyjmij && !w.p.przyjmij())
                return false;
        }
        return true;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (static_cast<QMouseEvent *>(e)->button() != Qt::LeftButton)
                return false;
            auto *b = qobject_cast<QAbstractButton *>(o);
            if (!b || !b->isEnabled() || qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b)
                || b->property(kNieCzyta).toBool() || przyjmij(b, b))
                return false;
            // the release that ends the click would click it
            m_zwolnienie = b;
            e->accept();
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (!m_zwolnienie || o != m_zwolnienie.data())
                return false;
            m_zwolnienie.clear();
            e->accept();
            return true;
        case QEvent::ShortcutOverride: {
            auto *k = static_cast<QKeyEvent *>(e);
            if (!o->isWidgetType() || !kluczOkna(k) || przyjmij(static_cast<QWidget *>(o), o))
                return false;
            // the press that follows is the refused key's
            zjedzNacisniecie(k->key());
            e->accept();
            return true;
        }
        default:
            return false;
        }
    }

private:
    void wyczysc()
    {
        m_pola.erase(std::remove_if(m_pola.begin(), m_pola.end(), [](const Pilnowane &w) { return w.pole.isNull(); }),
                     m_pola.end());
    }

    std::vector<Pilnowane> m_pola;
    QPointer<QAbstractButton> m_zwolnienie;
};

Straz *straz()
{
    static QPointer<Straz> s;
    if (!s && qApp)
        s = new Straz;
    return s.data();
}

} // namespace

bool kluczOkna(const QKeyEvent *e)
{
    for (const auto wlasny : {QKeySequence::Paste, QKeySequence::SelectAll, QKeySequence::Cut, QKeySequence::Copy,
                              QKeySequence::Undo, QKeySequence::Redo, QKeySequence::DeleteStartOfWord,
                              QKeySequence::DeleteEndOfWord, QKeySequence::DeleteEndOfLine,
                              QKeySequence::DeleteCompleteLine})
        if (e->matches(wlasny))
            return false;
    const int k = e->key();
    if (k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_AltGr)
        return false;
    return k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_PageDown || k == Qt::Key_PageUp
           || (k >= Qt::Key_F1 && k <= Qt::Key_F35) || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

void pilnujPrzyjecia(QWidget *pole, Przyjecie p)
{
    if (Straz *s = pole ? straz() : nullptr)
        s->dodaj(pole, std::move(p));
}

bool przyjmijPola(const QWidget *okno)
{
    Straz *s = straz();
    return !s || s->przyjmij(okno, nullptr);
}

void nieCzytaPol(QWidget *przycisk)
{
    if (przycisk)
        przycisk->setProperty(kNieCzyta, true);
}

} // namespace vimo::odmowa
