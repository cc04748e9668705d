#pragma once

// Stand-ins of the data module's message boxes and questions, for tests
// without a screen to show them on.

#include <dokowanie.h>
#include <tdm.h>

#include <QStringList>

#include <cstdio>
#include <deque>

namespace vimo::testing {

// Questions recorded and answered from a queue (the default button once it
// is empty).
struct KolejkaOdpowiedzi
{
    QStringList pytania;
    std::deque<int> odpowiedzi;

    int odpowiedz(const QString &tekst, int domyslny)
    {
        pytania << tekst;
        if (odpowiedzi.empty())
            return domyslny;
        const int o = odpowiedzi.front();
        odpowiedzi.pop_front();
        return o;
    }
};

// The data module's messages recorded as "title/line 1/line 2"; questions
// recorded and answered from a queue (the default button once it is empty).
struct OknaTestowe : Okna, KolejkaOdpowiedzi
{
    QStringList komunikaty;

    int pytanie(const QString &, const QString &tekst, bool, int domyslny, Ikona) override
    {
        return odpowiedz(tekst, domyslny);
    }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, TColor, TColor) override
    {
        komunikaty << t + u'/' + l1 + u'/' + l2;
    }
    void qq(const QString &t) override { komunikaty << t; }
};

// For the child programs of the multi-process tests: every question answered
// with its default button, every message written to the standard error.
struct OknaNaStderr : Okna
{
    int pytanie(const QString &, const QString &, bool, int domyslny, Ikona) override { return domyslny; }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, TColor, TColor) override
    {
        std::fprintf(stderr, "%s: %s %s\n", qPrintable(t), qPrintable(l1), qPrintable(l2));
    }
    void qq(const QString &t) override { std::fprintf(stderr, "%s\n", qPrintable(t)); }
};

// The data module's messages recorded as "title|line 1|line 2"; questions
// recorded and answered from a queue (the default button once it is empty).
struct NagraneOkna : Okna, KolejkaOdpowiedzi
{
    QStringList boxy;
    int pytanie(const QString &, const QString &tekst, bool, int domyslny, Ikona) override
    {
        return odpowiedz(tekst, domyslny);
    }
    void pokaz_info(QObject *, const QString &tytul, const QString &l1, const QString &l2, TColor, TColor) override
    {
        boxy << tytul + u'|' + l1 + u'|' + l2;
    }
    void qq(const QString &tekst) override { boxy << tekst; }
};

// The main window as the data module sees it, keeping only every text its
// wait line was shown with.
struct PanelCzekania : OknoGlowne
{
    void dokujNaMain(QWidget *, QWidget *) override {}
    void dokujNaPanelu(QWidget *, QWidget *) override {}
    void wlaczOkno(bool) override {}
    void oddajFokus(QWidget *) override {}
    bool mozeZamknac(QWidget *) override { return true; }
    void czekaj(bool onm, const QString &text) override
    {
        if (onm)
            teksty << text;
    }
    void drukuje(bool) override {}
    QStringList teksty;
};

} // namespace vimo::testing
