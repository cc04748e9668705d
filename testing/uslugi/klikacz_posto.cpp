// A Qt plugin the whole-filing tests load into the real posto program
// (QT_QPA_GENERIC_PLUGINS=vimoklikacz): it does what the bookkeeper does in
// posto's window, found by the buttons' texts: signs with the first
// certificate, confirms the sending, asks for the receipt, closes the
// receipt window and, once the receipt is there, posto. Every step goes to
// the file $VIMO_KLIKACZ_DZIENNIK. With $VIMO_KLIKACZ_BEZ_UPO set it closes
// posto once the document is sent, without asking for the receipt again (the
// bookkeeper who does not wait for it). With $VIMO_KLIKACZ_HASLA (lines) it
// answers posto's password questions with those lines in turn, "<anuluj>"
// giving up, and asks again from the certificate list ("Podaj hasło
// ponownie") while lines are left; once they are used up and the file is not
// signed, it cancels the list and closes posto. posto itself is not changed.

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QGenericPlugin>
#include <QInputDialog>
#include <QLabel>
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
        m_zegar.setInterval(40);
        connect(&m_zegar, &QTimer::timeout, this, &Klikacz::krok);
        m_zegar.start();
    }

private:
    void kliknij(QAbstractButton *b)
    {
        m_bezAkcji = 0;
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
            if (auto *d = qobject_cast<QInputDialog *>(m))
                return odpowiedzHasla(d);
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
                }
                return kliknij(b);
            }
            if (poddaje && przycisk(w, QStringLiteral("Podpisz certyfikatem"))) {
                zapiszKrok(QStringLiteral("zamykam posto"));
                m_zegar.stop();
                w->close();
                return;
            }
            // posto at work (sending, asking for the receipt) has its buttons
            // off: that is no idle window, however slow the machine
            if (const auto *akcja = w->findChild<QAbstractButton *>(QStringLiteral("btnAction"));
                akcja && akcja->isVisible() && !akcja->isEnabled())
                return;
            if (przycisk(w, QStringLiteral("Wyświetl UPO")) || (bezUpo && przycisk(w, QStringLiteral("Pobierz status/UPO")))
                || ++m_bezAkcji > 50) {
                zapiszKrok(QStringLiteral("zamykam posto"));
                m_zegar.stop();
                w->close();
            }
            return;
        }
    }

    // The next answer, or giving up when none is left.
    void odpowiedzHasla(QInputDialog *d)
    {
        zapiszKrok(QStringLiteral("hasło: ") + jednymWierszem(d->labelText()));
        const QString odp = m_haslo < m_hasla.size() ? m_hasla[m_haslo++] : QStringLiteral("<anuluj>");
        if (odp == u"<anuluj>") {
            zapiszKrok(QStringLiteral("anuluj hasło"));
            QTimer::singleShot(0, d, &QDialog::reject);
            return;
        }
        d->setTextValue(odp);
        zapiszKrok(QStringLiteral("wpisano hasło"));
        QTimer::singleShot(0, d, &QDialog::accept);
    }

    QTimer m_zegar;
    int m_kroki = 0;
    int m_bezAkcji = 0;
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
