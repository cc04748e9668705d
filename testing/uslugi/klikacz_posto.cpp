// A Qt plugin the whole-filing tests load into the real posto program
// (QT_QPA_GENERIC_PLUGINS=vimoklikacz): it does what the bookkeeper does in
// posto's window, found by the buttons' texts: signs with the first
// certificate, confirms the sending, asks for the receipt, closes the
// receipt window and, once the receipt is there, posto. Every step goes to
// the file $VIMO_KLIKACZ_DZIENNIK. With $VIMO_KLIKACZ_BEZ_UPO set it closes
// posto once the document is sent, without asking for the receipt again (the
// bookkeeper who does not wait for it). While posto waits on the server it
// waits too; with $VIMO_KLIKACZ_ZAMKNIJ_W_TRAKCIE set it closes posto's
// window once the wait has lasted two seconds, and with
// $VIMO_KLIKACZ_ZAMKNIJ_NA_ZNAK (a file's name) once that file is there
// while posto waits (the test makes it when it has seen what it waits
// for, such as the request held by the gateway). An action that posto offers
// again after it ran (a refused upload, a receipt not ready or refused) is
// not pressed twice: the bookkeeper reads the answer and closes posto, whose
// window text goes to the journal first. With $VIMO_KLIKACZ_HASLA (lines) it
// types posto's password questions those lines in turn, key by key (the
// journal names the question, never the password), "<anuluj>" giving up,
// and asks again from the certificate list ("Podaj hasło ponownie") while
// lines are left; once they are used up and the file is not signed, it
// cancels the list and closes posto. posto itself is not changed.

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGenericPlugin>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QWidget>

#include <algorithm>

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

QString jednymWierszem(QString t)
{
    return t.replace(u'\n', u' ');
}

class Klikacz : public QObject
{
public:
    Klikacz()
    {
        if (qEnvironmentVariableIsSet("VIMO_KLIKACZ_HASLA"))
            m_hasla = qEnvironmentVariable("VIMO_KLIKACZ_HASLA").split(u'\n');
        // A look every 10 ms: a step waits for the look after its window
        // showed, and a filing takes some ten steps. Its bounds are times.
        m_zegar.setInterval(10);
        connect(&m_zegar, &QTimer::timeout, this, &Klikacz::krok);
        m_zegar.start();
        m_odStartu.start();
        m_bezAkcji.start();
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

    void kliknij(QAbstractButton *b)
    {
        m_bezAkcji.start();
        zapiszKrok(QStringLiteral("klik: ") + b->text());
        // Queued: the click may open a modal loop of its own. Until its
        // handler has returned, the window the button is on is not read
        // again: a password question answered inside the handler closes
        // before the handler has updated that window, and a loaded machine
        // can let the timer in between (the list would still show the
        // answer before).
        QPointer<QWidget> okno(b->window());
        m_wKliku.append(okno);
        QTimer::singleShot(0, b, [this, b, okno] {
            b->click();
            m_wKliku.removeOne(okno);
        });
    }

    bool wKliku(const QWidget *w) const
    {
        return std::any_of(m_wKliku.begin(), m_wKliku.end(), [w](const QPointer<QWidget> &o) { return o == w; });
    }

    void krok()
    {
        if (m_odStartu.hasExpired(60000)) {  // a minute: give up rather than hang the test
            zapiszKrok(QStringLiteral("koniec czasu"));
            QApplication::closeAllWindows();
            QApplication::quit();
            return;
        }
        if (QWidget *m = QApplication::activeModalWidget()) {
            if (auto *d = qobject_cast<QInputDialog *>(m))
                return odpowiedzHasla(d);
            if (wKliku(m))
                return;
            if (auto *t = m->findChild<QTableWidget *>(); t && przycisk(m, QStringLiteral("Wybierz certyfikat"))) {
                t->setCurrentCell(0, 0);
                return kliknij(przycisk(m, QStringLiteral("Wybierz certyfikat")));
            }
            if (m->inherits("posto::TFCertificates")) {
                // No certificate to choose: what the list says, then a new
                // question for the password while answers are left.
                QStringList teksty;
                for (const QLabel *l : m->findChildren<QLabel *>())
                    if (l->isVisible())
                        teksty << jednymWierszem(l->text());
                zapiszKrok(QStringLiteral("lista: ") + teksty.join(QStringLiteral(" | ")));
                QAbstractButton *ponownie = przycisk(m, QStringLiteral("Podaj hasło ponownie"));
                if (ponownie && m_haslo < m_hasla.size())
                    return kliknij(ponownie);
                if (QAbstractButton *anuluj = przycisk(m, QStringLiteral("Anuluj")))
                    return kliknij(anuluj);
                return;
            }
            for (const char *tekst : {"TAK", "Zamknij", "OK", "&OK"})
                if (QAbstractButton *b = przycisk(m, QString::fromUtf8(tekst))) {
                    // the first label with a text (a message box's icon is a label too)
                    QString napis;
                    for (const QLabel *l : m->findChildren<QLabel *>())
                        if (!l->text().isEmpty()) {
                            napis = l->text();
                            break;
                        }
                    zapiszKrok(QStringLiteral("okno: ") + m->windowTitle() + u' ' + napis);
                    return kliknij(b);
                }
            return;
        }
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || !w->inherits("posto::TFJPK"))
                continue;
            if (const QLabel *stan = w->findChild<QLabel *>(QStringLiteral("lblStatus"));
                stan && stan->text().contains(QStringLiteral("oczekiwanie na odpowiedź serwera"))) {
                m_bezAkcji.start();
                const auto sekundy = QRegularExpression(QStringLiteral("\\((\\d+) s\\)")).match(stan->text());
                const QString znak = qEnvironmentVariable("VIMO_KLIKACZ_ZAMKNIJ_NA_ZNAK");
                const bool poDwoch = qEnvironmentVariableIsSet("VIMO_KLIKACZ_ZAMKNIJ_W_TRAKCIE") && sekundy.hasMatch()
                                     && sekundy.captured(1).toInt() >= 2;
                if (!m_zamkniete && (poDwoch || (!znak.isEmpty() && QFileInfo::exists(znak)))) {
                    m_zamkniete = true;
                    zapiszKrok(QStringLiteral("zamykam posto w trakcie: ") + stan->text());
                    w->close();
                }
                return;
            }
            const bool bezUpo = qEnvironmentVariableIsSet("VIMO_KLIKACZ_BEZ_UPO");
            if (const auto *wiad = w->findChild<QTextEdit *>(QStringLiteral("RichEdit1"));
                wiad && wiad->toPlainText() != m_wiadomosci) {
                m_wiadomosci = wiad->toPlainText();
                zapiszKrok(QStringLiteral("wiadomości: ") + jednymWierszem(m_wiadomosci));
            }
            // the answers used up and the file still not signed: the bookkeeper gives up
            const bool poddaje = !m_hasla.isEmpty() && m_haslo >= m_hasla.size() && m_podpisy > 0;
            for (const char *tekst : {"Podpisz certyfikatem", "Wyślij", "Pobierz status/UPO"}) {
                if (bezUpo && qstrcmp(tekst, "Pobierz status/UPO") == 0)
                    continue;
                QAbstractButton *b = przycisk(w, QString::fromUtf8(tekst));
                if (!b)
                    continue;
                if (qstrcmp(tekst, "Podpisz certyfikatem") == 0) {
                    if (poddaje)
                        break;
                    ++m_podpisy;
                } else if (b->text() == m_ostatnia) {
                    return zamknij(w, QStringLiteral("ta sama czynność ponownie: zamykam posto"));
                }
                m_ostatnia = b->text();
                return kliknij(b);
            }
            if (poddaje && przycisk(w, QStringLiteral("Podpisz certyfikatem")))
                return zamknij(w, QStringLiteral("zamykam posto"));
            // While posto works (signing, sending, asking for the receipt on
            // its worker thread) its buttons are off: that is no idleness,
            // however long a loaded machine makes it.
            if (const auto *przyciskZamknij = w->findChild<QAbstractButton *>(QStringLiteral("btnClose"));
                przyciskZamknij && !przyciskZamknij->isEnabled())
                return;
            if (const auto *akcja = w->findChild<QAbstractButton *>(QStringLiteral("btnAction"));
                akcja && akcja->isVisible() && !akcja->isEnabled())
                return;
            const QAbstractButton *zamykanie = przycisk(w, QStringLiteral("Zamknij"));
            // posto offers nothing more (a file refused for good): the bookkeeper closes it
            if (const auto *akcja = w->findChild<QAbstractButton *>(QStringLiteral("btnAction"));
                akcja && !akcja->isVisible() && zamykanie)
                return zamknij(w, QStringLiteral("nic więcej do zrobienia: zamykam posto"));
            if (przycisk(w, QStringLiteral("Wyświetl UPO")) || (bezUpo && przycisk(w, QStringLiteral("Pobierz status/UPO")))
                || (zamykanie && m_bezAkcji.hasExpired(2000)))
                zamknij(w, QStringLiteral("zamykam posto"));
            return;
        }
    }

    // The next answer typed as a person would and confirmed, or giving up
    // when none is left. A question is answered once: its Enter is queued.
    void odpowiedzHasla(QInputDialog *d)
    {
        if (d->property("vimoOdpowiedziano").toBool())
            return;
        d->setProperty("vimoOdpowiedziano", true);
        zapiszKrok(QStringLiteral("hasło: ") + jednymWierszem(d->labelText()));
        const QString odp = m_haslo < m_hasla.size() ? m_hasla[m_haslo++] : QStringLiteral("<anuluj>");
        if (odp == u"<anuluj>") {
            zapiszKrok(QStringLiteral("anuluj hasło"));
            QTimer::singleShot(0, d, &QDialog::reject);
            return;
        }
        auto *pole = d->findChild<QLineEdit *>();
        if (!pole) {
            d->setTextValue(odp);
        } else {
            pole->setFocus();
            pole->clear();
            for (const QChar c : odp) {
                QKeyEvent wcisniety(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
                QKeyEvent puszczony(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(pole, &wcisniety);
                QApplication::sendEvent(pole, &puszczony);
            }
        }
        zapiszKrok(QStringLiteral("wpisano hasło"));
        QTimer::singleShot(0, d, &QDialog::accept);
    }

    QTimer m_zegar;
    QList<QPointer<QWidget>> m_wKliku;  // windows whose button's click has not returned yet
    QElapsedTimer m_odStartu;
    QElapsedTimer m_bezAkcji;  // since the last action (or posto's wait on the server)
    bool m_zamkniete = false;
    QString m_ostatnia;  // the last action pressed in posto's window
    QStringList m_hasla;
    int m_haslo = 0;
    int m_podpisy = 0;
    QString m_wiadomosci;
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
