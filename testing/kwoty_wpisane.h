#pragma once

// One table of amounts typed over the amount fields of both programs: the
// same keys give the same amount in every field, what cannot be read is
// refused with its reason and never taken as 0, and the field is left by a
// mouse click on what the screen does next (print, sign, another cell).

#include "odmowy_pokazane.h"
#include "tekst_widoczny.h"

#include <kwota_pola.h>
#include <odmowa_pola.h>
#include <pole_kwoty.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QSignalSpy>
#include <QToolTip>
#include <QString>
#include <QStringList>
#include <QTest>

#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace vimo::testing {

// Typed into `p` key by key as the bookkeeper types, on past a refused
// key: it takes nothing, and the keys after it land in the field as if it
// had not come.
inline void wpiszKlawiszami(QWidget *p, const QString &klawisze)
{
    for (const QChar c : klawisze) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(p, QString(c));
        } else {
            // a letter of no key of QTest's own (Polish "ó"), with its text
            QKeyEvent wcisniety(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(p, &wcisniety);
            QKeyEvent puszczony(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(p, &puszczony);
        }
    }
}

// `klawisze` typed into `pole` one by one under `pudlo`: what a refused key
// changed (the text, the cursor) or a key that took the focus away, said
// as "\"9\" refused left \"…\" at 3; ", empty when each refusal left the
// field as it was.
inline QString wpiszBezSladuOdmow(QLineEdit *pole, const QString &klawisze, const PudloOdmow &pudlo)
{
    QString bledy;
    for (const QChar c : klawisze) {
        const QString przed = pole->text();
        const int kursor = pole->cursorPosition();
        const qsizetype ile = pudlo.pokazane.size();
        wpiszKlawiszami(pole, QString(c));
        if (pudlo.pokazane.size() != ile && (pole->text() != przed || pole->cursorPosition() != kursor))
            bledy += QStringLiteral("\"%1\" refused left \"%2\" at %3; ").arg(c).arg(pole->text()).arg(pole->cursorPosition());
        if (!pole->hasFocus())
            bledy += QStringLiteral("\"%1\" took the focus; ").arg(c);
    }
    return bledy;
}

struct KwotaWpisana
{
    const char *opis;
    QString klawisze;   // typed over the field's whole text
    QString tekst;      // what the field shows once left; empty: what it held before the keys
    QString kwota;      // what the screen takes ("1234.56"); empty: nothing, refused on leaving
    QStringList powody; // the refusals said, in their order
    // Where the field takes nothing below zero (and holds 0,00 before), the
    // minus is refused at its key with the field's bounds: what it shows and
    // takes then.
    bool minus = false;
    QString tekstBezUjemnych = {};
    QString kwotaBezUjemnych = {};
    // Pasted by Ctrl+V over the whole text, not typed: refused whole at the
    // sign its keys are refused at, the text held before kept.
    bool wklejone = false;
};

// `zakres`: the field's bounds, for the row typed one digit past them.
inline std::vector<KwotaWpisana> kwotyWpisane(const kwoty::ZakresKwoty &zakres)
{
    const QString miejsca = QStringLiteral("Najwyżej 2 miejsca po przecinku");
    const QString zla = QStringLiteral("Nieprawidłowa kwota");
    const QString poza = kwoty::komunikatKwoty(kwoty::StanKwoty::PozaZakresem, zakres);
    const QString litera = kwoty::komunikatZnaku(u'e');
    // the digits of the largest amount, and a 9 more
    const Money najwieksza = Money::fromRaw(zakres.do_.raw() / Money::kScale * Money::kScale);
    const QString cyfry = QString::fromStdString(najwieksza.toString(0));
    const QString ponad = cyfry + QStringLiteral("9,12");
    // the ",12" typed on after the digit refused: taken where the bound has grosze
    const Money zGroszami = najwieksza + Money::fromRaw(1200) <= zakres.do_ ? najwieksza + Money::fromRaw(1200) : najwieksza;
    std::vector<KwotaWpisana> w{
        {"thousands with blanks", QStringLiteral("1 234,56"), QStringLiteral("1 234,56"), QStringLiteral("1234.56"), {}},
        {"the keypad's point", QStringLiteral("1234.56"), QStringLiteral("1 234,56"), QStringLiteral("1234.56"), {}},
        {"a third place refused at its key", QStringLiteral("12,345"), QStringLiteral("12,34"),
         QStringLiteral("12.34"), {miejsca}},
        {"a third place of a grosz", QStringLiteral("0,005"), QStringLiteral("0,00"), QStringLiteral("0"), {miejsca}},
        // the keys after the refused digit land as if it had not come: the
        // comma is the amount's first (no "Nieprawidłowa kwota"), each grosz
        // past the bounds as the digit was
        {"a digit past the bounds", ponad, kwoty::tekstKwoty(zGroszami, 2), QString::fromStdString(zGroszami.toString(2)),
         zGroszami == najwieksza ? QStringList{poza, poza, poza} : QStringList{poza}},
        {"a letter of an exponent", QStringLiteral("1e5"), QStringLiteral("15,00"), QStringLiteral("15"), {litera}},
        {"a letter among the places", QStringLiteral("12,3e4"), QStringLiteral("12,34"), QStringLiteral("12.34"), {litera}},
        {"a bare minus", QStringLiteral("-"), QString(), QString(), {zla}, true, QStringLiteral("0,00"),
         QStringLiteral("0")},
        {"a bare comma", QStringLiteral(","), QString(), QString(), {zla}},
        // refused at its minus where nothing below zero is taken: the grosz typed on
        {"a grosz below zero", QStringLiteral("-0,01"), QStringLiteral("-0,01"), QStringLiteral("-0.01"), {}, true,
         QStringLiteral("0,01"), QStringLiteral("0.01")},
        // the second point, then each digit of the year a place too many
        {"a date", QStringLiteral("18.12.2026"), QStringLiteral("18,12"), QStringLiteral("18.12"),
         {zla, miejsca, miejsca, miejsca, miejsca}},
    };
    // pasted: the amount held stays, whatever the paste held before the sign
    KwotaWpisana wklejona{"pasted thousands", QStringLiteral("1 234,56"), QStringLiteral("1 234,56"),
                          QStringLiteral("1234.56"), {}};
    wklejona.wklejone = true;
    w.push_back(wklejona);
    // pasted with a control character: it goes, the rest is the amount
    KwotaWpisana sterujacy{"pasted with a control character", QStringLiteral("12\u0001,5\n"), QStringLiteral("12,50"),
                           QStringLiteral("12.5"), {}};
    sterujacy.wklejone = true;
    w.push_back(sterujacy);
    for (auto [opis, klawisze, powod] : {std::tuple{"pasted past the bounds", ponad, poza},
                                         std::tuple{"pasted with a point for the thousands", QStringLiteral("5.000,00"), zla},
                                         std::tuple{"pasted with an exponent", QStringLiteral("1e5"), litera},
                                         std::tuple{"pasted with a third place", QStringLiteral("0,005"), miejsca}}) {
        KwotaWpisana r{opis, klawisze, QStringLiteral("="), QStringLiteral("="), {powod}};
        r.wklejone = true;
        w.push_back(r);
    }
    return w;
}

// A row typed (or pasted by Ctrl+V) over the whole text of a field that
// the keys rule of both programs guards (`kwoty::odmowaKlawiszyPol`: a spin
// box, a digit field): what it shows after, and the reason said at each
// the key refused (empty: none).
struct KlawiszePola
{
    const char *opis;
    QString klawisze;
    bool wklejone;
    QString tekst;
    QString powod;
};

// Empty when all holds, else what did not, naming the row. `przed` gives
// the field its held value and the focus; `tekstPola` is the line edit
// whose text the field shows. A refused key keeps the text typed before
// it and the keys after it land in the field; a refused paste keeps the
// text held. The focus stays in the field.
inline QString sprawdzKlawiszePola(const QString &nazwa, QWidget *pole, const QLineEdit *tekstPola,
                                   const std::vector<KlawiszePola> &wiersze, const std::function<void()> &przed)
{
    for (const KlawiszePola &w : wiersze) {
        const QString gdzie = nazwa + QStringLiteral(", ") + QString::fromUtf8(w.opis) + QStringLiteral(": ");
        przed();
        if (!QTest::qWaitFor([pole] { return pole->hasFocus(); }, 5000))
            return gdzie + QStringLiteral("the field never got the focus");
        PudloOdmow pudlo;
        if (w.wklejone) {
            QGuiApplication::clipboard()->setText(w.klawisze);
            QTest::keySequence(pole, QKeySequence::Paste);
        } else {
            wpiszKlawiszami(pole, w.klawisze);
        }
        QStringList przyPolu;
        for (const QString &b : pudlo.pokazane)
            przyPolu << b.section(u'/', 0, 0);
        if (w.powod.isEmpty() != przyPolu.isEmpty()
            || std::any_of(przyPolu.begin(), przyPolu.end(), [&w](const QString &b) { return b != w.powod; }))
            return gdzie + QStringLiteral("said [%1], not \"%2\"").arg(przyPolu.join(u'|'), w.powod);
        if (!pudlo.niewidoczne.isEmpty())
            return gdzie + pudlo.niewidoczne.join(u'|');
        if (tekstPola->text() != w.tekst)
            return gdzie + QStringLiteral("shows \"%1\", not \"%2\"").arg(tekstPola->text(), w.tekst);
        if (!pole->hasFocus())
            return gdzie + QStringLiteral("the focus left the field");
    }
    return {};
}

// Types each row into `pole` and leaves it by a click on `klik`. `przed`
// makes the screen ready for a row (a dialog anew) and gives the field and
// what to click; `trzymana` is the amount the screen holds before the keys,
// `wziete` what it took after the click (nullopt: nothing). A row refused
// on leaving is then typed over with "5" and clicked again: the screen
// takes 5,00. Empty when all holds, else what did not, naming the row.
struct EkranKwoty
{
    kwoty::PoleKwoty *pole = nullptr;
    QWidget *klik = nullptr;
    Money trzymana;
    std::function<std::optional<Money>()> wziete;
};

inline QString sprawdzKwotyWpisane(const QString &nazwa, const std::function<EkranKwoty()> &przed)
{
    const auto czekaj = [](const std::function<bool()> &warunek) { return QTest::qWaitFor(warunek, 5000); };
    std::optional<kwoty::ZakresKwoty> zakres;
    for (std::size_t i = 0;; ++i) {
        EkranKwoty e = przed();
        kwoty::PoleKwoty *p = e.pole;
        if (!zakres)
            zakres = p->zakres();
        const std::vector<KwotaWpisana> wiersze = kwotyWpisane(*zakres);
        if (i >= wiersze.size())
            break;
        const KwotaWpisana &w = wiersze[i];
        const QString gdzie = nazwa + QStringLiteral(", ") + QString::fromUtf8(w.opis) + QStringLiteral(": ");
        const bool bezMinusa = w.minus && p->zakres().od >= Money();
        QString tekst = bezMinusa ? w.tekstBezUjemnych : w.tekst;
        QString kwota = bezMinusa ? w.kwotaBezUjemnych : w.kwota;
        // a paste refused: the amount held, as shown
        if (tekst == u"=") {
            tekst = p->text();
            kwota = QString::fromStdString(e.trzymana.toString(2));
        }
        const QStringList powody =
            bezMinusa ? QStringList{kwoty::komunikatKwoty(kwoty::StanKwoty::PozaZakresem, p->zakres())} : w.powody;
        p->window()->activateWindow();
        p->setFocus(Qt::TabFocusReason);
        if (!czekaj([p] { return p->hasFocus(); }))
            return gdzie + QStringLiteral("the field never got the focus");
        p->selectAll();
        const QString trzymany = p->text();
        QSignalSpy odrzucenia(p, &kwoty::PoleKwoty::odrzucono);
        PudloOdmow pudlo;
        if (w.wklejone) {
            QGuiApplication::clipboard()->setText(w.klawisze);
            QTest::keySequence(p, QKeySequence::Paste);
        } else {
            wpiszKlawiszami(p, w.klawisze);
        }
        // a refusal at a key is said beside the field, whole, the text as it was
        QStringList przyPolu;
        for (const QString &b : pudlo.pokazane)
            przyPolu << b.section(u'/', 0, 0);
        if (!pudlo.niewidoczne.isEmpty())
            return gdzie + pudlo.niewidoczne.join(u'|');
        // through the window, as the window system delivers a click: the
        // window gets it first and passes it on to the widget under it
        const auto kliknij = [&e] {
            QWidget *okno = e.klik->window();
            QTest::mouseClick(okno->windowHandle(), Qt::LeftButton, {},
                              e.klik->mapTo(okno, e.klik->rect().center()));
        };
        kliknij();
        QStringList said;
        const auto zebrane = [&] {
            said.clear();
            for (const QList<QVariant> &a : odrzucenia)
                said << a.at(0).toString();
            return said;
        };
        if (kwota.isEmpty()) {
            if (!czekaj([p] { return p->hasFocus(); }))
                return gdzie + QStringLiteral("the focus did not come back to the field");
            // the reason stays in sight beside the field the focus is back in
            if (!czekaj([&] { return QToolTip::isVisible() && QToolTip::text() == powody.value(0); }))
                return gdzie + QStringLiteral("\"%1\" is not shown beside the field (%2)")
                                   .arg(powody.value(0), QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("none"));
            if (const auto *b = qobject_cast<const QAbstractButton *>(e.klik); b && b->isDown())
                return gdzie + QStringLiteral("the button clicked stays pressed");
            // for a look by eye: the screen with the refusal beside the field
            if (const QByteArray zrzuty = qgetenv("VIMO_ZRZUTY"); !zrzuty.isEmpty() && w.klawisze == u",")
                if (QScreen *s = p->screen())
                    s->grabWindow(0).save(QString::fromLocal8Bit(zrzuty) + QStringLiteral("/kwota_") + nazwa
                                          + QStringLiteral("_odmowa.png"));
            if (const QString t = tekst.isEmpty() ? trzymany : tekst; p->text() != t)
                return gdzie + QStringLiteral("shows \"%1\", not \"%2\"").arg(p->text(), t);
            if (const auto t = e.wziete(); t && *t != e.trzymana)
                return gdzie + QStringLiteral("the screen took %1").arg(QString::fromStdString(t->toString(2)));
            if (zebrane() != powody)
                return gdzie + QStringLiteral("said [%1], not [%2]").arg(said.join(u'|'), powody.join(u'|'));
            if (!przyPolu.isEmpty())
                return gdzie + QStringLiteral("a key was refused at its key: [%1]").arg(przyPolu.join(u'|'));
            // what the bookkeeper does next: the amount typed anew is taken
            QTest::keyClicks(p, QStringLiteral("5"));
            kliknij();
            if (!czekaj([&] { return e.wziete() == std::optional<Money>(Money::fromUnits(5)); }))
                return gdzie + QStringLiteral("5 typed after the refusal was not taken");
            continue;
        }
        const Money m = *Money::parse(kwota.toStdString());
        if (!czekaj([&] { return e.wziete() == std::optional<Money>(m); })) {
            const auto t = e.wziete();
            return gdzie + QStringLiteral("the screen took %1, not %2")
                               .arg(t ? QString::fromStdString(t->toString(2)) : QStringLiteral("nothing"), kwota);
        }
        if (p->text() != tekst)
            return gdzie + QStringLiteral("shows \"%1\", not \"%2\"").arg(p->text(), tekst);
        if (zebrane() != powody)
            return gdzie + QStringLiteral("said [%1], not [%2]").arg(said.join(u'|'), powody.join(u'|'));
        if (przyPolu != powody)
            return gdzie + QStringLiteral("beside the field: [%1], not [%2]").arg(przyPolu.join(u'|'), powody.join(u'|'));
    }
    return {};
}

// The reason of a refusal in sight, whole: the tip beside the field shows
// `powod` and is as wide as its text, within the screen.
inline bool powodWidocznyCaly(const QString &powod)
{
    if (!QToolTip::isVisible() || QToolTip::text() != powod)
        return false;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->inherits("QTipLabel") || !w->isVisible())
            continue;
        const QRect tekst = w->fontMetrics().boundingRect(powod);
        const QScreen *s = w->screen();
        return w->contentsRect().width() >= tekst.width() && (!s || s->geometry().contains(w->frameGeometry()));
    }
    return false;
}

// Types `klawisze` (what cannot be read) over the whole text of `p` and
// clicks `gdzie`: empty when the field refuses it with "Nieprawidłowa
// kwota" in sight whole, the focus back in it and the amount it held shown
// again; else what did not hold.
inline QString odmowaPoKliknieciu(kwoty::PoleKwoty *p, const QString &klawisze, QWidget *gdzie)
{
    const auto czekaj = [](const std::function<bool()> &warunek) { return QTest::qWaitFor(warunek, 20000); };
    const QString zla = QStringLiteral("Nieprawidłowa kwota");
    const QString trzymany = p->text();
    p->setFocus(Qt::TabFocusReason);
    if (!czekaj([p] { return p->hasFocus(); }))
        return QStringLiteral("the field never got the focus");
    p->selectAll();
    QTest::keyClicks(p, klawisze);
    QTest::mouseClick(gdzie, Qt::LeftButton);
    if (!czekaj([p] { return p->hasFocus(); }))
        return QStringLiteral("the focus did not come back to the field");
    if (!czekaj([&] { return powodWidocznyCaly(zla); }))
        return QStringLiteral("\"%1\" is not in sight beside the field").arg(zla);
    if (p->text() != trzymany)
        return QStringLiteral("shows \"%1\", not the \"%2\" it held").arg(p->text(), trzymany);
    return {};
}

// A lone "-" typed over the amount a screen holds and left by each way out
// of the field: Tab, Enter, a click on what saves. Each is refused with
// "Nieprawidłowa kwota" in sight whole, the focus back in the field showing
// again what it held, all selected, the window's figures as they were and
// nothing saved. "5" typed then and left the same way is taken: by Tab and
// Enter the figures follow it, the click saves it.
struct EkranMinusa
{
    kwoty::PoleKwoty *pole = nullptr;  // holding an amount, not the focus
    QWidget *zapisz = nullptr;          // what saves the screen
    std::function<QStringList()> sumy;  // the window's figures as shown
    QStringList sumyPo5;                // the same with 5 in the field
    // The field's amount as saved; nullopt while nothing is.
    std::function<std::optional<Money>()> zapisane;
};

// Empty when all holds, else what did not, naming the way out. `przed`
// makes the screen ready for a way (Tab, Enter, then the click, which saves
// and so comes last).
inline QString sprawdzMinusPrzyWyjsciu(const QString &nazwa, const std::function<EkranMinusa()> &przed)
{
    const auto czekaj = [](const std::function<bool()> &warunek) { return QTest::qWaitFor(warunek, 20000); };
    const QString zla = QStringLiteral("Nieprawidłowa kwota");
    enum class Wyjscie { Tab, Enter, Klik };
    for (const auto &[wyjscie, opis] : {std::pair{Wyjscie::Tab, "Tab"}, std::pair{Wyjscie::Enter, "Enter"},
                                        std::pair{Wyjscie::Klik, "a click on the save"}}) {
        const QString gdzie = nazwa + QStringLiteral(", \"-\" left by ") + QString::fromLatin1(opis) + QStringLiteral(": ");
        const EkranMinusa e = przed();
        kwoty::PoleKwoty *p = e.pole;
        const QString trzymany = p->text();
        const QStringList sumy = e.sumy();
        p->window()->activateWindow();
        p->setFocus(Qt::TabFocusReason);
        if (!czekaj([p] { return p->hasFocus(); }))
            return gdzie + QStringLiteral("the field never got the focus");
        p->selectAll();
        QSignalSpy odrzucenia(p, &kwoty::PoleKwoty::odrzucono);
        const auto wyjdz = [&] {
            if (wyjscie == Wyjscie::Tab) {
                QTest::keyClick(p, Qt::Key_Tab);
            } else if (wyjscie == Wyjscie::Enter) {
                QTest::keyClick(p, Qt::Key_Return);
            } else {
                // through the window, as the window system delivers a click
                QWidget *okno = e.zapisz->window();
                QTest::mouseClick(okno->windowHandle(), Qt::LeftButton, {},
                                  e.zapisz->mapTo(okno, e.zapisz->rect().center()));
            }
        };
        QTest::keyClicks(p, QStringLiteral("-"));
        if (p->text() != QStringLiteral("-"))
            return gdzie + QStringLiteral("\"-\" typed shows \"%1\"").arg(p->text());
        wyjdz();
        if (!czekaj([p] { return p->hasFocus(); }))
            return gdzie + QStringLiteral("the focus did not stay in the field");
        if (!czekaj([&] { return powodWidocznyCaly(zla); }))
            return gdzie + QStringLiteral("\"%1\" is not in sight beside the field (%2)")
                               .arg(zla, QToolTip::isVisible() ? QToolTip::text() : QStringLiteral("none"));
        if (odrzucenia.count() != 1 || odrzucenia.at(0).at(0).toString() != zla)
            return gdzie + QStringLiteral("refused %1 times").arg(odrzucenia.count());
        if (p->text() != trzymany || p->selectedText() != trzymany)
            return gdzie + QStringLiteral("shows \"%1\" (\"%2\" selected), not the \"%3\" it held")
                               .arg(p->text(), p->selectedText(), trzymany);
        if (e.sumy() != sumy)
            return gdzie + QStringLiteral("the figures show [%1], not [%2]").arg(e.sumy().join(u'|'), sumy.join(u'|'));
        if (const auto z = e.zapisane())
            return gdzie + QStringLiteral("%1 was saved").arg(QString::fromStdString(z->toString(2)));
        if (const auto *b = qobject_cast<const QAbstractButton *>(e.zapisz); b && b->isDown())
            return gdzie + QStringLiteral("the button clicked stays pressed");
        // what the bookkeeper does next: the amount typed anew is taken
        QTest::keyClicks(p, QStringLiteral("5"));
        wyjdz();
        if (wyjscie == Wyjscie::Klik) {
            if (!czekaj([&] { return e.zapisane() == std::optional<Money>(Money::fromUnits(5)); }))
                return gdzie + QStringLiteral("5 typed after the refusal was not saved");
            continue;
        }
        if (!czekaj([p] { return !p->hasFocus(); }))
            return gdzie + QStringLiteral("5 typed after the refusal did not leave the field");
        if (p->text() != QStringLiteral("5,00"))
            return gdzie + QStringLiteral("5 typed after the refusal shows \"%1\"").arg(p->text());
        if (e.sumy() != e.sumyPo5)
            return gdzie + QStringLiteral("with 5 the figures show [%1], not [%2]")
                               .arg(e.sumy().join(u'|'), e.sumyPo5.join(u'|'));
    }
    return {};
}

} // namespace vimo::testing
