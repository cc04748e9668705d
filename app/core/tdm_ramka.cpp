#include "tdm.h"

#include "dokowanie.h"
#include "watek.h"

#include <protect.h>


namespace vimo {

namespace {

// Distinguishes a stored password from one typed into the file by hand.
const QString kZnacznik = QStringLiteral("~Q~");

} // namespace

QString Tdm::szyfruj(const QString &tekst)
{
    const auto z = protect::Sejf().zapiecz(tekst.toStdString());
    if (!z)
        return QString();
    return kZnacznik + QString::fromStdString(*z);
}

QString Tdm::deszyfruj(const QString &tekst)
{
    if (!tekst.startsWith(kZnacznik))
        return tekst;
    const auto j = protect::Sejf().otworz(tekst.mid(kZnacznik.size()).toStdString());
    return j ? QString::fromStdString(*j) : QString();
}

void Tdm::wstrzymaj_watek()
{
    if (watek_2)
        watek_2->wstrzymaj();
}

void Tdm::wznow_watek()
{
    if (watek_2)
        watek_2->wznow();
}

void Tdm::wyrejestruj_hosta()
{
    Mthread *w = watek_2;
    lock_time = 2;
    if (!w)
        return;
    // The thread ends first (it leaves its wait at once, or after the pass it
    // is in), then the last pass, which clears the workstation's alive time,
    // runs here: waiting for the thread to notice lock_juz cost seconds at
    // every exit.
    w->requestInterruption();
    w->wait();
    w->ostatni_przebieg();
    watek_2 = nullptr;
    delete w;
}

void Tdm::pokaz_forme_na_main_panelu(QWidget *forma, QWidget *wroc_do)
{
    if (!forma || !m_oknoGlowne)
        return;
    if (stos::dokuj(stos_poziom))
        main_endis(false);
    m_oknoGlowne->dokujNaMain(forma, wroc_do);
}

void Tdm::dokuj_forme_na_panelu(QWidget *forma, QWidget *panel)
{
    if (forma && panel && m_oknoGlowne)
        m_oknoGlowne->dokujNaPanelu(forma, panel);
}

void Tdm::FormClose(QWidget *)
{
    if (stos::zamknij(stos_poziom))
        main_endis(true);
}

bool Tdm::FormCloseQuery(QWidget *forma)
{
    return forma && m_oknoGlowne && m_oknoGlowne->mozeZamknac(forma);
}

void Tdm::main_endis(bool en)
{
    if (m_oknoGlowne)
        m_oknoGlowne->wlaczOkno(en);
}

void Tdm::czekaj(bool onm, const QString &text)
{
    if (m_oknoGlowne)
        m_oknoGlowne->czekaj(onm, text);
}

void Tdm::czekaj(bool onm)
{
    czekaj(onm, QStringLiteral("Proszę czekać"));
}

void Tdm::drukuje(bool onm)
{
    if (m_oknoGlowne)
        m_oknoGlowne->drukuje(onm);
}

} // namespace vimo
