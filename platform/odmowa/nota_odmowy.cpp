#include "nota_odmowy.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace vimo::odmowa {

namespace {

constexpr const char *kNota = "vimo_powod_odmowy";

// The reason of a refusal beside its field, in the window's own area: it
// never takes the focus, so the key after the refused one lands where it
// is typed. In sight while the field is being typed in (a note gone at the
// next key would not be read by one typing on); gone when the field is
// left for another of its window, or with the field. The next refusal in
// the window moves it there.
class NotaOdmowy : public QLabel
{
public:
    explicit NotaOdmowy(QWidget *okno) : QLabel(okno)
    {
        setObjectName(QLatin1String(kNota));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setTextFormat(Qt::PlainText);
        setMargin(3);
        // the colours of the programs' warnings
        setStyleSheet(QStringLiteral("QLabel { background: #ffff80; color: black; border: 1px solid #a0a000; }"));
        hide();
    }

    void pokaz(QWidget *pole, const QString &powod)
    {
        if (m_pole != pole) {
            if (m_pole)
                m_pole->removeEventFilter(this);
            m_pole = pole;
            pole->installEventFilter(this);
        }
        setText(powod);
        setWordWrap(false);
        adjustSize();
        // a window narrower than the reason (a small dialog) has it in lines
        const QWidget *okno = parentWidget();
        if (width() > okno->width()) {
            setWordWrap(true);
            resize(okno->width(), heightForWidth(okno->width()));
        }
        move(miejsce(pole, okno));
        raise();
        show();
    }

    void schowaj(const QWidget *pole)
    {
        if (pole && pole == m_pole)
            hide();
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o != m_pole)
            return false;
        if (e->type() == QEvent::Hide || e->type() == QEvent::Destroy)
            hide();
        // another window in front (a menu, a message) is no leaving
        if (e->type() == QEvent::FocusOut) {
            const Qt::FocusReason r = static_cast<QFocusEvent *>(e)->reason();
            if (r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason)
                hide();
        }
        return false;
    }

private:
    // Below the field, above it, or beside it: the first place within the
    // window that covers none of its other controls (a button under the
    // field stays in sight); below it, or above where the window ends, when
    // none does.
    QPoint miejsce(const QWidget *pole, const QWidget *okno) const
    {
        const QRect p(pole->mapTo(okno, QPoint(0, 0)), pole->size());
        const QSize r = size();
        const QRect ramy = okno->rect();
        const auto wOknie = [&](QPoint g) {
            g.setX(std::clamp(g.x(), 0, std::max(0, ramy.width() - r.width())));
            g.setY(std::clamp(g.y(), 0, std::max(0, ramy.height() - r.height())));
            return g;
        };
        const QPoint kandydaci[] = {
            {p.left(), p.bottom() + 2},
            {p.left(), p.top() - r.height() - 1},
            {p.right() + 4, p.top() + (p.height() - r.height()) / 2},
            {p.left() - r.width() - 4, p.top() + (p.height() - r.height()) / 2},
        };
        for (const QPoint &k : kandydaci) {
            const QRect m(k, r);
            if (ramy.contains(m) && !m.intersects(p) && !zakrywa(m, pole, okno))
                return k;
        }
        QPoint g(p.left(), p.bottom() + 2);
        if (g.y() + r.height() > ramy.height())
            g.setY(p.top() - r.height() - 1);
        return wOknie(g);
    }

    // Whether the place covers a control of the window other than the field.
    bool zakrywa(const QRect &m, const QWidget *pole, const QWidget *okno) const
    {
        for (const QWidget *w : okno->findChildren<const QWidget *>()) {
            if (w == this || w == pole || !w->isVisible() || pole->isAncestorOf(w) || w->isAncestorOf(pole)
                || w->focusPolicy() == Qt::NoFocus || !w->isVisibleTo(okno))
                continue;
            if (QRect(w->mapTo(okno, QPoint(0, 0)), w->size()).intersects(m))
                return true;
        }
        return false;
    }

    QPointer<QWidget> m_pole;
};

bool pokazPrzyPolu(QWidget *pole, const QString &powod, const QString &)
{
    if (!pole)
        return false;
    QWidget *okno = pole->window();
    auto *nota = okno->findChild<NotaOdmowy *>(QLatin1String(kNota), Qt::FindDirectChildrenOnly);
    if (!nota)
        nota = new NotaOdmowy(okno);
    nota->pokaz(pole, powod);
    return true;
}

PokazOdmowy &biezacyPokaz()
{
    static PokazOdmowy pokaz = pokazPrzyPolu;
    return pokaz;
}

class ZjadaczKlawisza : public QObject
{
public:
    explicit ZjadaczKlawisza(int klawisz) : QObject(qApp), m_klawisz(klawisz)
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(0, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(e)->key() != m_klawisz)
            return false;
        qApp->removeEventFilter(this);
        deleteLater();
        e->accept();
        return true;
    }

private:
    int m_klawisz;
};

} // namespace

void ustawPokazOdmowy(PokazOdmowy pokaz)
{
    biezacyPokaz() = pokaz ? std::move(pokaz) : PokazOdmowy(pokazPrzyPolu);
}

const PokazOdmowy &pokazOdmowy()
{
    return biezacyPokaz();
}

bool pokazOdmowe(QWidget *pole, const QString &powod, const QString &wpisane)
{
    // a copy: the box shown may change the program's way meanwhile
    const PokazOdmowy pokaz = biezacyPokaz();
    return pokaz(pole, powod, wpisane);
}

void schowajOdmowe(QWidget *pole)
{
    if (!pole)
        return;
    if (auto *nota = pole->window()->findChild<NotaOdmowy *>(QLatin1String(kNota), Qt::FindDirectChildrenOnly))
        nota->schowaj(pole);
}

const QLabel *notaOdmowy(const QWidget *okno)
{
    return okno ? okno->findChild<const QLabel *>(QLatin1String(kNota), Qt::FindDirectChildrenOnly) : nullptr;
}

void zjedzNacisniecie(int klawisz)
{
    new ZjadaczKlawisza(klawisz);
}

} // namespace vimo::odmowa
