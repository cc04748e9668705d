// A Qt plugin the whole-filing tests load into the real posto program
// (QT_QPA_GENERIC_PLUGINS=vimoklikacz): it does what the bookkeeper does in
// posto's window, found by the buttons' texts: signs with the first
// certificate, confirms the sending, asks for the receipt, closes the
// receipt window and, once the receipt is there, posto. Every step goes to
// the file $VIMO_KLIKACZ_DZIENNIK. With $VIMO_KLIKACZ_BEZ_UPO set it closes
// posto once the document is sent, without asking for the receipt again (the
// bookkeeper who does not wait for it). While posto waits on the server it
// waits too; with $VIMO_KLIKACZ_ZAMKNIJ_W_TRAKCIE set it closes posto's
// window once the wait has lasted two seconds. An action that posto offers
// again after it ran (a refused upload, a receipt not ready or refused) is
// not pressed twice: the bookkeeper reads the answer and closes posto, whose
// window text goes to the journal first. A key's password dialog gets
// $VIMO_KLIKACZ_HASLO typed key by key and OK pressed (the journal names
// the dialog, never the password). posto itself is not changed.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

namespace {

void zapiszKrok(const QString &tekst)
{
    QFile f(QString::fromLocal8Bit(qgetenv("VIMO_KLIKACZ_DZIENNIK")));
    if (f.fileName().isEmpty() || !f.open(QIODevice::Append))
        return;
    f.write(tekst.toUtf8() + '\n');
}

QAbstractButton *przycisk(QWidget *okno, const QString &poczatek)
{
    for (QAbstractButton *b : okno->findChildren<QAbstractButton *>())
        if (b->isVisible() && b->isEnabled() && b->text().startsWith(poczatek))
            return b;
    return nullptr;
}

class Klikacz : public QObject
{
public:
    Klikacz()
    {
        m_zegar.setInterval(40);
        connect(&m_zegar, &QTimer::timeout, this, &Klikacz::krok);
        m_zegar.start();
    }

private:
    // What posto's window shows when the bookkeeper closes it.
    static void zapiszOkno(QWidget *w)
    {
        const auto *status = w->findChild<QLabel *>(QStringLiteral("lblStatus"));
        const auto *tekst = w->findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
        zapiszKrok(QStringLiteral("okno posto: ") + (status ? status->text() : QString()) + u'\n'
                   + (tekst ? tekst->toPlainText() : QString()));
    }

    void zamknij(QWidget *w, const QString &dlaczego)
    {
        zapiszOkno(w);
        zapiszKrok(dlaczego);
        m_zegar.stop();
        w->close();
    }

    // Types the password into a key's password dialog as a person would and
    // confirms it; false for any other window.
    bool wpiszHaslo(QWidget *m)
    {
        auto *d = qobject_cast<QInputDialog *>(m);
        auto *pole = d ? d->findChild<QLineEdit *>() : nullptr;
        if (!pole || pole->echoMode() != QLineEdit::Password || !qEnvironmentVariableIsSet("VIMO_KLIKACZ_HASLO"))
            return false;
        if (d->property("vimoHasloWpisane").toBool())
            return true;
        d->setProperty("vimoHasloWpisane", true);
        zapiszKrok(QStringLiteral("hasło: ") + d->windowTitle() + u' ' + d->labelText().section(u'\n', 0, 0));
        pole->setFocus();
        for (const QChar c : QString::fromLocal8Bit(qgetenv("VIMO_KLIKACZ_HASLO"))) {
            QKeyEvent wcisniety(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent puszczony(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(pole, &wcisniety);
            QApplication::sendEvent(pole, &puszczony);
        }
        QTimer::singleShot(0, d, [d] {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(d->findChild<QLineEdit *>(), &enter);
        });
        return true;
    }

    void kliknij(QAbstractButton *b)
    {
        zapiszKrok(QStringLiteral("klik: ") + b->text());
        // queued: the click may open a modal loop of its own
        QTimer::singleShot(0, b, &QAbstractButton::click);
    }

    void krok()
    {
        if (++m_kroki > 1500) {  // a minute: give up rather than hang the test
            zapiszKrok(QStringLiteral("koniec czasu"));
            QApplication::closeAllWindows();
            QApplication::quit();
            return;
        }
        if (QWidget *m = QApplication::activeModalWidget()) {
            if (wpiszHaslo(m))
                return;
            if (auto *t = m->findChild<QTableWidget *>(); t && przycisk(m, QStringLiteral("Wybierz certyfikat"))) {
                t->setCurrentCell(0, 0);
                return kliknij(przycisk(m, QStringLiteral("Wybierz certyfikat")));
            }
            for (const char *tekst : {"TAK", "Zamknij", "OK", "&OK"})
                if (QAbstractButton *b = przycisk(m, QString::fromUtf8(tekst))) {
                    const auto *etykieta = m->findChild<QLabel *>();
                    zapiszKrok(QStringLiteral("okno: ") + m->windowTitle() + u' '
                               + (etykieta ? etykieta->text() : QString()));
                    return kliknij(b);
                }
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->inherits("posto::TFJPK"))
                continue;
            if (const QLabel *stan = w->findChild<QLabel *>(QStringLiteral("lblStatus"));
                stan && stan->text().contains(QStringLiteral("oczekiwanie na odpowiedź serwera"))) {
                m_bezAkcji = 0;
                const auto sekundy = QRegularExpression(QStringLiteral("\\((\\d+) s\\)")).match(stan->text());
                if (qEnvironmentVariableIsSet("VIMO_KLIKACZ_ZAMKNIJ_W_TRAKCIE") && !m_zamkniete && sekundy.hasMatch()
                    && sekundy.captured(1).toInt() >= 2) {
                    m_zamkniete = true;
                    zapiszKrok(QStringLiteral("zamykam posto w trakcie: ") + stan->text());
                    w->close();
                }
                return;
            }
            const bool bezUpo = qEnvironmentVariableIsSet("VIMO_KLIKACZ_BEZ_UPO");
            for (const char *tekst : {"Podpisz certyfikatem", "Wyślij", "Pobierz status/UPO"}) {
                if (bezUpo && qstrcmp(tekst, "Pobierz status/UPO") == 0)
                    continue;
                if (QAbstractButton *b = przycisk(w, QString::fromUtf8(tekst))) {
                    if (b->text() == m_ostatnia)
                        return zamknij(w, QStringLiteral("ta sama czynność ponownie: zamykam posto"));
                    m_ostatnia = b->text();
                    return kliknij(b);
                }
            }
            // While posto waits for the gateway on its worker thread its
            // buttons are off: that is no idleness, however long a loaded
            // machine makes it.
            if (const auto *przyciskZamknij = w->findChild<QAbstractButton *>(QStringLiteral("btnClose"));
                przyciskZamknij && !przyciskZamknij->isEnabled())
                return;
            const QAbstractButton *zamykanie = przycisk(w, QStringLiteral("Zamknij"));
            if (przycisk(w, QStringLiteral("Wyświetl UPO")) || (bezUpo && przycisk(w, QStringLiteral("Pobierz status/UPO")))
                || (zamykanie && ++m_bezAkcji > 50))
                zamknij(w, QStringLiteral("zamykam posto"));
            return;
        }
    }

    QTimer m_zegar;
    int m_kroki = 0;
    int m_bezAkcji = 0;
    bool m_zamkniete = false;
    QString m_ostatnia;  // the last action pressed in posto's window
};

} // namespace

class KlikaczPosto : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "klikacz_posto.json")
public:
    QObject *create(const QString &, const QString &) override { return new Klikacz; }
};

#include "klikacz_posto.moc"
