#include "odmowa_pola.h"

#include "kwota_pola.h"
#include "pole_kwoty.h"

#include <pole_daty_czesciami.h>

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFocusEvent>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <utility>

namespace vimo::kwoty {

namespace {

// A field the rule looks after: a line edit of its own or the one of a
// spin box (whose keys come to the box).
struct PoleRegul
{
    QLineEdit *tekst = nullptr;
    QAbstractSpinBox *liczba = nullptr;
    QComboBox *lista = nullptr;  // an editable combo box, its line edit's keys
    QWidget *pole() const
    {
        if (liczba)
            return liczba;
        return lista ? static_cast<QWidget *>(lista) : tekst;
    }
};

constexpr const char *kWlasne = "vimo_klawisze_wlasne";

PoleRegul poleRegul(QObject *o)
{
    if (o->property(kWlasne).toBool())
        return {};
    if (auto *sb = qobject_cast<QAbstractSpinBox *>(o)) {
        // the date field refuses its keys itself
        if (qobject_cast<QDateTimeEdit *>(o))
            return {};
        auto *e = sb->findChild<QLineEdit *>();
        return e ? PoleRegul{e, sb, nullptr} : PoleRegul{};
    }
    if (auto *c = qobject_cast<QComboBox *>(o)) {
        auto *e = c->lineEdit();
        return e && !qobject_cast<PoleKwoty *>(e) ? PoleRegul{e, nullptr, c} : PoleRegul{};
    }
    auto *e = qobject_cast<QLineEdit *>(o);
    // the amount field refuses its keys itself; a box's own line edit gets
    // its keys through the box
    if (!e || qobject_cast<PoleKwoty *>(e) || qobject_cast<QAbstractSpinBox *>(e->parent())
        || qobject_cast<QComboBox *>(e->parent()))
        return {};
    return {e, nullptr, nullptr};
}

// The noun after a number, as Polish says it: 1 znak, 2 znaki, 5 znaków.
QString liczebnik(int n, const char *jeden, const char *kilka, const char *wiele)
{
    const int r10 = n % 10, r100 = n % 100;
    const char *s = n == 1 ? jeden : (r10 >= 2 && r10 <= 4 && (r100 < 12 || r100 > 14)) ? kilka : wiele;
    return QString::fromUtf8(s);
}

QString liczbaPola(const QAbstractSpinBox *sb, double v)
{
    int miejsca = 0;
    if (const auto *d = qobject_cast<const QDoubleSpinBox *>(sb))
        miejsca = d->decimals();
    QString t = QString::number(v, 'f', miejsca);
    t.replace(u'.', u',');
    return t;
}

// A sign a number of the box may have: a whole number no separator.
bool znakLiczby(const QAbstractSpinBox *sb, QChar c)
{
    const bool ulamek = qobject_cast<const QDoubleSpinBox *>(sb);
    return c.isDigit() || c == u'-' || c == u'+' || (ulamek && (c == u',' || c == u'.'));
}

// Why `znak`, the sign of `tekst` at which the field's check fails, is
// refused.
QString powodZnaku(const PoleRegul &p, const QString &tekst, QChar znak)
{
    if (p.liczba) {
        if (!znakLiczby(p.liczba, znak))
            return komunikatZnaku(znak);
        double od = 0, do_ = 0;
        if (const auto *s = qobject_cast<const QSpinBox *>(p.liczba)) {
            od = s->minimum();
            do_ = s->maximum();
        } else if (const auto *d = qobject_cast<const QDoubleSpinBox *>(p.liczba)) {
            od = d->minimum();
            do_ = d->maximum();
            // a place past the box's ones
            const qsizetype sep = std::max(tekst.lastIndexOf(u','), tekst.lastIndexOf(u'.'));
            if (znak.isDigit() && sep >= 0) {
                qsizetype k = sep + 1;
                while (k < tekst.size() && tekst.at(k).isDigit())
                    ++k;
                if (k - sep - 1 > d->decimals())
                    return komunikatKwoty(StanKwoty::ZaDuzoMiejsc, ZakresKwoty{Money(), Money(), d->decimals()});
            }
        }
        return QStringLiteral("Liczba spoza zakresu od %1 do %2").arg(liczbaPola(p.liczba, od), liczbaPola(p.liczba, do_));
    }
    if (!znak.isDigit())
        return komunikatZnaku(znak);
    if (const auto *iv = qobject_cast<const QIntValidator *>(p.tekst->validator()))
        return QStringLiteral("Liczba spoza zakresu od %1 do %2").arg(iv->bottom()).arg(iv->top());
    // a digit past the ones the field holds
    const auto cyfry = int(std::count_if(tekst.begin(), tekst.end(), [](QChar c) { return c.isDigit(); })) - 1;
    return QStringLiteral("Najwyżej %1 %2").arg(cyfry).arg(liczebnik(cyfry, "cyfra", "cyfry", "cyfr"));
}

bool odrzucony(const PoleRegul &p, QString t)
{
    int poz = 0;
    if (p.liczba)
        return p.liczba->validate(t, poz) == QValidator::Invalid;
    const QValidator *v = p.tekst->validator();
    return v && v->validate(t, poz) == QValidator::Invalid;
}

// What `wstaw` typed or pasted at the cursor (over the selection) makes of
// the field's text, and why it is refused (empty when it is taken).
std::pair<QString, QString> poWstawieniu(const PoleRegul &p, const QString &wstaw, int kursor = -1)
{
    const QLineEdit *e = p.tekst;
    QString t = e->text();
    int poz = kursor >= 0 ? kursor : e->cursorPosition();
    if (kursor < 0 && e->hasSelectedText()) {
        poz = e->selectionStart();
        t.remove(poz, e->selectedText().size());
    }
    const QString przed = t.left(poz);
    const QString po = t.mid(poz);
    const QString caly = przed + wstaw + po;
    if (!p.liczba && caly.size() > e->maxLength())
        return {caly, komunikatDlugosci(e->maxLength())};
    if (!odrzucony(p, caly))
        return {caly, {}};
    // refused at the first sign the field cannot take, as typed key by key
    for (qsizetype i = 0; i < wstaw.size(); ++i) {
        const QString czesc = przed + wstaw.left(i + 1);
        if (odrzucony(p, czesc + po))
            return {caly, powodZnaku(p, czesc, wstaw.at(i))};
    }
    return {caly, komunikatZnaku(wstaw.isEmpty() ? QChar(u' ') : wstaw.back())};
}

class RegulaKlawiszy : public QObject
{
public:
    explicit RegulaKlawiszy(QApplication *app) : QObject(app)
    {
        setObjectName(QLatin1String(kNazwa));
        app->installEventFilter(this);
    }

    static constexpr const char *kNazwa = "vimo_odmowa_klawiszy_pol";

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            return klawisz(poleRegul(o), static_cast<QKeyEvent *>(e));
        case QEvent::ContextMenu:
            return menu(poleRegul(o), static_cast<QContextMenuEvent *>(e));
        case QEvent::MouseButtonRelease: {
            const auto *m = static_cast<QMouseEvent *>(e);
            const PoleRegul p = poleRegul(o);
            if (m->button() != Qt::MiddleButton || !p.tekst || p.liczba || p.lista || p.tekst->isReadOnly()
                || !QGuiApplication::clipboard()->supportsSelection())
                return false;
            // X11's paste of the selection, where the click is
            wklej(p, QGuiApplication::clipboard()->text(QClipboard::Selection),
                  p.tekst->cursorPositionAt(m->position().toPoint()));
            return true;
        }
        default:
            return false;
        }
    }

private:
    static bool czynne(const PoleRegul &p)
    {
        return p.tekst && p.tekst->isEnabled() && !p.tekst->isReadOnly() && p.tekst->inputMask().isEmpty();
    }

    static bool klawisz(const PoleRegul &p, QKeyEvent *e)
    {
        if (!czynne(p))
            return false;
        if (e->matches(QKeySequence::Paste)) {
            // a box pastes what it takes itself
            if (p.liczba) {
                const auto [t, powod] = poWstawieniu(p, QGuiApplication::clipboard()->text());
                return !powod.isEmpty() && (pokazOdmowe(p.pole(), powod, t), true);
            }
            wklej(p, QGuiApplication::clipboard()->text());
            return true;
        }
        const QString znak = e->text();
        if (znak.size() != 1 || !znak.at(0).isPrint()
            || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const auto [t, powod] = poWstawieniu(p, znak);
        if (powod.isEmpty())
            return false;
        pokazOdmowe(p.pole(), powod, t);
        return true;
    }

    static bool menu(const PoleRegul &p, QContextMenuEvent *e)
    {
        if (!czynne(p) || p.liczba || p.lista)
            return false;
        QMenu *m = p.tekst->createStandardContextMenu();
        m->setAttribute(Qt::WA_DeleteOnClose);
        if (QAction *a = daty::akcjaWklejenia(m)) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            connect(a, &QAction::triggered, p.tekst, [e = QPointer<QLineEdit>(p.tekst)] {
                // once the menu is gone, so that a refusal is said with the field focused
                QTimer::singleShot(0, e, [e] {
                    if (e)
                        wklej(PoleRegul{e.data(), nullptr, nullptr}, QGuiApplication::clipboard()->text());
                });
            });
        }
        m->popup(e->globalPos());
        return true;
    }

    static void wklej(const PoleRegul &p, const QString &schowek, int kursor = -1)
    {
        const QString czysty = bezZnakowNiedozwolonych(schowek);
        const auto [t, powod] = poWstawieniu(p, czysty, kursor);
        if (!powod.isEmpty()) {
            pokazOdmowe(p.pole(), powod, t);
            return;
        }
        if (kursor >= 0) {
            p.tekst->deselect();
            p.tekst->setCursorPosition(kursor);
        }
        p.tekst->insert(czysty);
    }
};

} // namespace

QString komunikatDlugosci(int najwyzej)
{
    return QStringLiteral("Najwyżej %1 %2").arg(najwyzej).arg(liczebnik(najwyzej, "znak", "znaki", "znaków"));
}

bool znakNiedozwolonyWPliku(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x01 && u <= 0x1F) || u == 0xFFFE || u == 0xFFFF;
}

QString bezZnakowNiedozwolonych(const QString &tekst)
{
    // A line break or a tab between words is a separator: dropped, it ran
    // them together ("ul. Długa 1⇥2⏎26-600 Radom" saved as "ul. Długa
    // 1226-600 Radom"). At the ends (the break a copied cell ends with) it
    // separates nothing.
    const auto odstep = [](QChar c) { return c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f'; };
    qsizetype od = 0, do_ = tekst.size();
    while (od < do_ && (odstep(tekst.at(od)) || znakNiedozwolonyWPliku(tekst.at(od))))
        ++od;
    while (do_ > od && (odstep(tekst.at(do_ - 1)) || znakNiedozwolonyWPliku(tekst.at(do_ - 1))))
        --do_;
    QString t;
    t.reserve(do_ - od);
    bool poOdstepie = false;
    for (qsizetype i = od; i < do_; ++i) {
        const QChar c = tekst.at(i);
        if (odstep(c)) {
            // CR LF, or a tab and a break, is one separator
            if (!poOdstepie)
                t += u' ';
            poOdstepie = true;
            continue;
        }
        if (znakNiedozwolonyWPliku(c))
            continue;
        poOdstepie = false;
        t += c;
    }
    return t;
}

void ograniczDlugosc(QPlainTextEdit *pole, int najwyzej)
{
    if (najwyzej <= 0)
        return;
    // The text and the cursor as last taken: every way in (a key, a paste
    // by a key or the menu, a drop) ends in a change of the text, seen here.
    struct Stan
    {
        QString tekst;
        int kursor = 0;
        bool cofam = false;
    };
    auto stan = std::make_shared<Stan>(Stan{pole->toPlainText(), pole->textCursor().position()});
    QObject::connect(pole, &QPlainTextEdit::cursorPositionChanged, pole, [pole, stan] {
        if (!stan->cofam && pole->toPlainText() == stan->tekst)
            stan->kursor = pole->textCursor().position();
    });
    QObject::connect(pole, &QPlainTextEdit::textChanged, pole, [pole, stan, najwyzej] {
        if (stan->cofam)
            return;
        const QString t = pole->toPlainText();
        if (t.size() <= najwyzej) {
            stan->tekst = t;
            stan->kursor = pole->textCursor().position();
            return;
        }
        const QScopedValueRollback cofam(stan->cofam, true);
        if (!pole->hasFocus()) {
            // set by the program, not typed: what its column holds
            pole->setPlainText(t.left(najwyzej));
            pole->moveCursor(QTextCursor::End);
            stan->tekst = pole->toPlainText();
            stan->kursor = pole->textCursor().position();
            return;
        }
        {
            pole->setPlainText(stan->tekst);
            QTextCursor k = pole->textCursor();
            k.setPosition(std::min<int>(stan->kursor, int(stan->tekst.size())));
            pole->setTextCursor(k);
        }
        pole->viewport()->update();
        pokazOdmowe(pole, komunikatDlugosci(najwyzej), t);
    });
}

void klawiszeWlasne(QWidget *pole)
{
    pole->setProperty(kWlasne, true);
}

QObject *odmowaKlawiszyPol(QApplication &app)
{
    if (auto *r = app.findChild<QObject *>(QLatin1String(RegulaKlawiszy::kNazwa), Qt::FindDirectChildrenOnly))
        return r;
    return new RegulaKlawiszy(&app);
}

} // namespace vimo::kwoty
