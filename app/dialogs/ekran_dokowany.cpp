#include "ekran_dokowany.h"

#include "bledy_bazy.h"
#include "pokaz_bledu.h"
#include "tdm.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QShowEvent>

namespace vimo::dialogi {

EkranDokowany::EkranDokowany(QWidget *owner, Qt::WindowFlags flagi) : QWidget(owner, flagi) {}

EkranDokowany::~EkranDokowany()
{
    // Gone without closing (its frame went first): whoever waits gets what
    // the screen had set, usually nothing.
    zakoncz();
}

void EkranDokowany::pokaz(QWidget *wroc_do)
{
    m_wrocDo = wroc_do;
    setAttribute(Qt::WA_DeleteOnClose);
    Tdm &d = dm();
    if (d.oknoGlowne()) {
        m_nadokowany = true;
        d.pokaz_forme_na_main_panelu(this, wroc_do);
    } else {
        show();
    }
}

void EkranDokowany::zamknij(const WynikEkranu &wynik)
{
    m_wynik = wynik;
    m_zamykam = true;
    // The main window lets a docked screen close only by its own way out.
    setProperty("zamykanieWolne", true);
    close();
}

void EkranDokowany::setZamykanieWolne(bool wolne)
{
    m_zamykanieWolne = wolne;
    setProperty("zamykanieWolne", wolne);
}

bool EkranDokowany::powrocicDoEdycji(bool zmiany, QWidget *fokus, int domyslny, QChar ikona)
{
    if (!zmiany
        || !dm().taknie(QStringLiteral("Podejmij decyzję"), QStringLiteral("Powrócić do edycji?"), int8_t(domyslny), ikona))
        return false;
    if (fokus)
        fokus->setFocus();
    return true;
}

void EkranDokowany::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (m_pokazana) {
        ponownePokazanie();
        return;
    }
    m_pokazana = true;
    // A show event is no place for an exception: the screen stays, with
    // what it could set up, and the user learns why the rest is missing.
    try {
        FormShow();
    } catch (const std::exception &blad) {
        const QString tekst = tekstBledu(blad);
        Tdm::error_log(QString::fromLatin1(metaObject()->className()) + QStringLiteral(".FormShow"), tekst);
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), tekst);
    }
    for (QLineEdit *e : findChildren<QLineEdit *>())
        connect(e, &QLineEdit::textEdited, this, [this] { m_wpisano = true; });
}

void EkranDokowany::closeEvent(QCloseEvent *e)
{
    if (!m_zamykam && !m_zamykanieWolne && !zamkniecieZZewnatrz()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    if (!e->isAccepted())
        return;
    zakoncz();
    // Docked, the main window gives the focus back once the screen is gone
    // and the window is on again; alone, the screen does it.
    if (!m_nadokowany && m_wrocDo && m_wrocDo->isVisible() && m_wrocDo->isEnabled())
        m_wrocDo->setFocus();
}

void EkranDokowany::zakoncz()
{
    if (m_zakonczony)
        return;
    m_zakonczony = true;
    emit zakonczony(m_wynik);
}

WynikEkranu czekajNaWynik(EkranDokowany *ekran)
{
    if (!ekran)
        return {};
    if (ekran->zakonczonyJuz())
        return ekran->wynik();
    WynikEkranu w;
    QEventLoop petla;
    QObject::connect(ekran, &EkranDokowany::zakonczony, &petla, [&](const WynikEkranu &r) {
        w = r;
        petla.quit();
    });
    petla.exec();
    return w;
}

void poZamknieciu(EkranDokowany *ekran, QObject *kontekst, std::function<void(const WynikEkranu &)> dalej)
{
    if (!ekran) {
        dalej(WynikEkranu{});
        return;
    }
    if (ekran->zakonczonyJuz()) {
        dalej(ekran->wynik());
        return;
    }
    QObject::connect(ekran, &EkranDokowany::zakonczony, kontekst ? kontekst : ekran, std::move(dalej),
                     Qt::SingleShotConnection);
}

void OdbiorWyniku::sluchaj(EkranDokowany *ekran)
{
    m_stan = std::make_shared<Stan>();
    if (!ekran)
        return;
    if (ekran->zakonczonyJuz()) {
        m_stan->jest = true;
        m_stan->wynik = ekran->wynik();
        return;
    }
    QObject::connect(ekran, &EkranDokowany::zakonczony, ekran, [s = m_stan](const WynikEkranu &r) {
        s->jest = true;
        s->wynik = r;
    });
}

} // namespace vimo::dialogi
