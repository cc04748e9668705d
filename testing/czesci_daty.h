#pragma once

// The table of a date field typed part by part (`czesci_daty_pola.h`) over
// the program's date fields, their warnings shown in the program's real
// message box and answered.

#include "czesci_daty_pola.h"

#include <pole_daty.h>
#include <tdm.h>
#include <tform_info.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <vector>

namespace vimo::testing {

// The data module's messages shown in the program's own message box, which
// the test answers; each is recorded as "title/line 1/line 2" as the box
// showed it. The answering only reads and presses OK, so that no check can
// leave the box open and the test hanging.
class PudelkoKomunikatow : public Okna
{
public:
    PudelkoKomunikatow() : m_poprzednie(&dm().okna())
    {
        dm().ustawOkna(this);
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            auto *f = qobject_cast<dialogi::TForm_info *>(m);
            // Any other window is none the case expects: closed and named,
            // so that the case fails instead of waiting for it.
            if (auto *d = qobject_cast<QDialog *>(m); d && !f && d->isVisible()) {
                pytania << QStringLiteral("okno: ") + d->metaObject()->className() + u' ' + d->windowTitle();
                d->reject();
                return;
            }
            if (!f || !f->isVisible() || f->property("odpowiedziany").toBool())
                return;
            f->setProperty("odpowiedziany", true);
            pokazane << f->Panel1->text() + u'/' + f->Label_info1->text() + u'/' + f->Label_info2->text();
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
    return typujCzesciPolaWZakresie<PudelkoKomunikatow>(pole, gdzieIndziej, za);
}

inline void typujKazdaCzesc(QDateEdit *pole, QWidget *gdzieIndziej, const std::vector<QDateEdit *> &za = {})
{
    typujKazdaCzescPola<PudelkoKomunikatow>(pole, gdzieIndziej, za);
}

} // namespace vimo::testing
