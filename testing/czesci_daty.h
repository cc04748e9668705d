#pragma once

// The table of a date field typed part by part (`czesci_daty_pola.h`) over
// the program's date fields, their warnings shown in the program's real
// message box and answered.

#include "czesci_daty_pola.h"
#include "odmowy_pokazane.h"
#include "vimo_qtest.h"

#include <pole_daty.h>
#include <tdm.h>
#include <tform_info.h>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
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

// A day of a month typed over the whole day of a day box (`pilnujDnia`),
// come by Tab: the keys ("\t" Tab, "\b" Backspace, "\x01" a click on
// another field, then one back on the box, "\x02" Ctrl+V of `schowek`), the
// refusals said beside the box in their order ("reason/what was typed") and
// the day it holds once left.
struct DzienCyframi
{
    const char *opis;
    QString klawisze;
    QStringList odmowy;
    int wynik;
    QString schowek = {};
};

// The cases of a box of the days `od` to `do_` (a month of 30 days or 31),
// holding `przed` before each.
inline std::vector<DzienCyframi> dniCyframi(int od, int do_, int przed)
{
    const QString poza = QStringLiteral("Dzień spoza zakresu od %1 do %2/").arg(od).arg(do_);
    const QString p = QString::number(przed);
    std::vector<DzienCyframi> w = {
        // "31" of November is kept as typed and said whole, never left as
        // the 3rd: a digit more is refused, and so is Tab, until it is put
        // right
        {"the day after the last, kept whole, put right",
         QString::number(do_ + 1) + QStringLiteral("0\t\b") + QString::number(do_ % 10) + u'\t',
         {poza + QString::number(do_ + 1), poza + QString::number(do_ + 1) + u'0', poza + QString::number(do_ + 1)}, do_},
        {"a day of two digits, the first one of no day, put right", QStringLiteral("45\b\b20\t"), {poza + QStringLiteral("45")}, 20},
        {"a letter", QStringLiteral("a") + p + u'\t', {QStringLiteral("Niedozwolony znak „a”/a")}, przed},
        {"the last day", QString::number(do_) + u'\t', {}, do_},
        {"the first day", QString::number(od) + u'\t', {}, od},
        {"emptied and left by Tab, then typed", QStringLiteral("\b\t") + p + u'\t', {poza}, przed},
        {"a day past the last pasted, kept whole, typed anew", QStringLiteral("\x02\t\b\b") + p + u'\t',
         {poza + QString::number(do_ + 1), poza + QString::number(do_ + 1)}, przed, QString::number(do_ + 1)},
        {"a day pasted", QStringLiteral("\x02\t"), {}, do_ - 1, QString::number(do_ - 1)},
        {"emptied and left by a click elsewhere, then typed", QStringLiteral("\b\x01") + p + u'\t', {poza}, przed},
    };
    if (od > 1)
        w.push_back({"a day before the first, left by Tab, put right", QStringLiteral("1\t5\t"), {poza + u'1'}, 15});
    return w;
}

// Types a case into `dzien` (its window active), come by Tab from
// `gdzieIndziej`: each refusal said whole beside the box, no message box,
// the text, the cursor and the focus as they were before the refused key
// (or the refused leaving), the keys after it landing; then the day.
inline void typujDzien(const DzienCyframi &c, QSpinBox *dzien, QWidget *gdzieIndziej, int przed)
{
    dzien->setValue(przed);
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
    const QLineEdit *tekst = dzien->findChild<QLineEdit *>();
    QVERIFY2(tekst, c.opis);
    PudelkoKomunikatow pudelko;
    PudloOdmow odmowy;
    QString slad;
    for (const QChar k : c.klawisze) {
        const QString przedKlawiszem = tekst->text();
        const int kursor = tekst->cursorPosition();
        const qsizetype ile = odmowy.pokazane.size();
        if (k == u'\t') {
            QTest::keyClick(dzien, Qt::Key_Tab);
        } else if (k == u'\b') {
            QTest::keyClick(dzien, Qt::Key_Backspace);
        } else if (k == u'\x02') {
            QGuiApplication::clipboard()->setText(c.schowek);
            QTest::keyClick(dzien, Qt::Key_V, Qt::ControlModifier);
        } else if (k == u'\x01') {
            gdzieIndziej->setFocus(Qt::MouseFocusReason);
            // refused beside the box once the focus has settled, the focus
            // where it was put, the text typed kept; then back on the box
            QTRY_VERIFY2(odmowy.pokazane.size() != ile, fokus().constData());
            QVERIFY2(gdzieIndziej->hasFocus(), fokus().constData());
            QVERIFY2(tekst->text() == przedKlawiszem, c.opis);
            dzien->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY2(dzien->hasFocus(), fokus().constData());
            continue;
        } else {
            QTest::keyClick(dzien, k.toLatin1());
        }
        QCoreApplication::processEvents();
        // refused, the key changes nothing, or leaves what it made shown as
        // typed (a day past the month's last, said whole)
        const bool jakWpisany = odmowy.pokazane.size() != ile && !odmowy.pokazane.last().isEmpty()
                                && odmowy.pokazane.last().endsWith(u'/' + tekst->text().trimmed());
        if (odmowy.pokazane.size() != ile
            && ((tekst->text() != przedKlawiszem && !jakWpisany) || (tekst->cursorPosition() != kursor && !jakWpisany)
                || !dzien->hasFocus()))
            slad += QStringLiteral("\"%1\" refused left \"%2\" at %3%4; ")
                        .arg(k == u'\t' ? QStringLiteral("Tab") : QString(k), tekst->text())
                        .arg(tekst->cursorPosition())
                        .arg(dzien->hasFocus() ? QString() : QStringLiteral(", the focus gone"));
    }
    const QString opis = QString::fromLatin1(c.opis) + QStringLiteral(": ");
    QVERIFY2(slad.isEmpty(), qPrintable(opis + slad));
    QVERIFY2(odmowy.pokazane == c.odmowy, qPrintable(opis + odmowy.pokazane.join(u'|')));
    QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(opis + odmowy.niewidoczne.join(u'|')));
    QVERIFY2(pudelko.pokazane.isEmpty(), qPrintable(opis + QStringLiteral("a box: ") + pudelko.pokazane.join(u'|')));
    QVERIFY2(pudelko.pytania.isEmpty(), qPrintable(opis + pudelko.pytania.join(u'|')));
    QVERIFY2(dzien->value() == c.wynik, qPrintable(opis + QString::number(dzien->value())));
    QVERIFY2(!dzien->hasFocus(), c.opis);
}

inline void typujKazdaCzesc(QDateEdit *pole, QWidget *gdzieIndziej, const std::vector<QDateEdit *> &za = {},
                            bool strzalkami = true)
{
    typujKazdaCzescPola<PudelkoKomunikatow>(pole, gdzieIndziej, za, strzalkami, 2026);
}

} // namespace vimo::testing
