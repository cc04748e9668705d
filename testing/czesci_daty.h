#pragma once

// The table of a date field typed part by part (`czesci_daty_pola.h`) over
// the program's date fields, their warnings shown in the program's real
// message box and answered.

#include "czesci_daty_pola.h"
#include "vimo_qtest.h"

#include <pole_daty.h>
#include <tdm.h>
#include <tform_info.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <vector>

namespace vimo::testing {

// The data module's messages shown in the program's own message box, which
// the test answers; each is recorded as "title/line 1/line 2" as the box
// showed it, a line the box does not show whole named in `pytania`. The answering only reads and presses OK, so that no check can
// leave the box open and the test hanging.
class PudelkoKomunikatow : public Okna
{
public:
    PudelkoKomunikatow() : m_poprzednie(&dm().okna()), m_gospodarz(QApplication::activeModalWidget())
    {
        dm().ustawOkna(this);
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            auto *f = qobject_cast<dialogi::TForm_info *>(m);
            // Any other window is none the case expects: closed and named,
            // so that the case fails instead of waiting for it.
            if (auto *d = qobject_cast<QDialog *>(m); d && !f && d->isVisible() && d != m_gospodarz) {
                pytania << QStringLiteral("okno: ") + d->metaObject()->className() + u' ' + d->windowTitle();
                d->reject();
                return;
            }
            if (!f || !f->isVisible() || f->property("odpowiedziany").toBool())
                return;
            f->setProperty("odpowiedziany", true);
            pokazane << f->Panel1->text() + u'/' + f->Label_info1->text() + u'/' + f->Label_info2->text();
            // the reason and what was typed shown whole, as posto's box is checked
            for (const QLabel *l : {f->Label_info1, f->Label_info2})
                if (const QString w = tekstNiewidoczny(l); !w.isEmpty())
                    pytania << w;
            f->Button_ok->click();
        });
        m_zegar.start();
    }
    ~PudelkoKomunikatow() override { dm().ustawOkna(m_poprzednie); }

    QStringList pokazane;
    QStringList pytania;

    int pytanie(const QString &, const QString &tekst, bool, int domyslny, Ikona) override
    {
        pytania << tekst;
        return domyslny;
    }
    void pokaz_info(QObject *owner, const QString &t, const QString &l1, const QString &l2, TColor p,
                    TColor k) override
    {
        QWidget *w = qobject_cast<QWidget *>(owner);
        dialogi::pokaz_info(w ? w->window() : QApplication::activeWindow(), t, l1, l2, p, k);
    }
    void qq(const QString &t) override { pytania << t; }

private:
    Okna *m_poprzednie;
    // the modal dialog the field is in, none the case opened
    QPointer<QWidget> m_gospodarz;
    QTimer m_zegar;
};

// A case typed into one of the program's date fields, its warnings in the
// program's own box.
inline void typujCzesc(const CzescDaty &c, QDateEdit *pole, QWidget *gdzieIndziej,
                       const std::vector<QDateEdit *> &za = {})
{
    typujCzescPola<PudelkoKomunikatow>(c, pole, gdzieIndziej, za);
}

// The table's cases that fit the field, typed one after the other; a failed
// case ends them. The number of cases typed.
inline int typujCzesciWZakresie(QDateEdit *pole, QWidget *gdzieIndziej, const std::vector<QDateEdit *> &za = {})
{
    return typujCzesciPolaWZakresie<PudelkoKomunikatow>(pole, gdzieIndziej, za, 2026);
}

// A day of a month typed over the whole day of a day box (`pilnujDnia`):
// the keys ("\t" leaves by Tab) and what comes of it, the day taken or
// the day before kept with the warning.
struct DzienCyframi
{
    const char *opis;
    QString klawisze;
    int wynik;
    QString ostrzezenie; // "Uwaga/<reason>/<typed>", empty when taken without a word
};

// The cases of a box of the days `od` to `do_`, holding `przed` before each.
inline std::vector<DzienCyframi> dniCyframi(int od, int do_, int przed)
{
    const QString uwaga = QStringLiteral("Uwaga/Dzień spoza zakresu od %1 do %2/").arg(od).arg(do_);
    std::vector<DzienCyframi> w = {
        {"the day after the last", QString::number(do_ + 1), przed, uwaga + QString::number(do_ + 1)},
        {"a day of two digits, the first one of no day", QStringLiteral("45"), przed, uwaga + QStringLiteral("45")},
        {"the last day", QString::number(do_) + u'\t', do_, {}},
        {"the first day", QString::number(od) + u'\t', od, {}},
    };
    if (od > 1)
        w.push_back({"a day before the first, left by Tab", QStringLiteral("1\t"), przed, uwaga + QStringLiteral("1")});
    return w;
}

// Types a case into `dzien` (its window active), come by Tab from
// `gdzieIndziej`, and checks the day, the warning whole and the focus kept
// after a refusal.
inline void typujDzien(const DzienCyframi &c, QSpinBox *dzien, QWidget *gdzieIndziej, int przed)
{
    dzien->setValue(przed);
    // a box shown as the case before left the field leaves no window active
    dzien->window()->activateWindow();
    QTRY_VERIFY2(dzien->window()->isActiveWindow(), c.opis);
    gdzieIndziej->setFocus(Qt::TabFocusReason);
    const auto fokus = [&c] {
        const QWidget *f = QApplication::focusWidget();
        return QByteArray(c.opis) + ", the focus on " + (f ? f->metaObject()->className() : "none") + ' '
               + (f ? f->objectName().toUtf8() : QByteArray());
    };
    QTRY_VERIFY2(gdzieIndziej->hasFocus(), fokus().constData());
    dzien->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY2(dzien->hasFocus(), c.opis);
    dzien->selectAll();
    PudelkoKomunikatow pudelko;
    for (const QChar k : c.klawisze) {
        if (k == u'\t')
            QTest::keyClick(dzien, Qt::Key_Tab);
        else
            QTest::keyClick(dzien, k.toLatin1());
        QCoreApplication::processEvents();
        if (!pudelko.pokazane.isEmpty())
            break;
    }
    const QStringList oczekiwane = c.ostrzezenie.isEmpty() ? QStringList() : QStringList{c.ostrzezenie};
    // a day left below the first is named once the focus has settled
    if (!c.ostrzezenie.isEmpty())
        QTRY_VERIFY2(!pudelko.pokazane.isEmpty(), c.opis);
    QVERIFY2(pudelko.pokazane == oczekiwane, qPrintable(QString::fromLatin1(c.opis) + QStringLiteral(": ") + pudelko.pokazane.join(u'|')));
    QVERIFY2(pudelko.pytania.isEmpty(), qPrintable(pudelko.pytania.join(u'|')));
    QTRY_VERIFY2(dzien->value() == c.wynik, qPrintable(QString::fromLatin1(c.opis) + QStringLiteral(": ") + QString::number(dzien->value())));
    // the focus back after every refusal, one brought by Tab too
    if (!c.ostrzezenie.isEmpty())
        QTRY_VERIFY2(dzien->hasFocus(), c.opis);
}

inline void typujKazdaCzesc(QDateEdit *pole, QWidget *gdzieIndziej, const std::vector<QDateEdit *> &za = {},
                            bool strzalkami = true)
{
    typujKazdaCzescPola<PudelkoKomunikatow>(pole, gdzieIndziej, za, strzalkami, 2026);
}

} // namespace vimo::testing
