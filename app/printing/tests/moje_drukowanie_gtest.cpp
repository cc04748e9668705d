#include "formatka.h"
#include "moje_drukowanie.h"

#include <tdm.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include "teksty_testowe.h"

using namespace vimo;
using namespace vimo::printing;

namespace {

// Every job of these tests goes to a recording surface the test can read
// after the engine ended it.
struct Zapis
{
    std::vector<print::SurfaceZapisu *> powierzchnie;
    std::vector<print::UstawieniaDrukarki> ustawienia;
    std::vector<bool> pytania;
    Zapis()
    {
        moje_drukowanie::fabryka() = [this](QWidget *, const print::UstawieniaDrukarki &u, bool pytaj) {
            auto s = std::make_unique<print::SurfaceZapisu>(u.poziomo);
            powierzchnie.push_back(s.get());
            ustawienia.push_back(u);
            pytania.push_back(pytaj);
            // The test keeps the surface alive past the job.
            return std::unique_ptr<print::Surface>(new Trzymana(*this, std::move(s)));
        };
    }
    ~Zapis() { moje_drukowanie::fabryka() = {}; }

    // Passes everything to a surface that outlives the engine's handle.
    class Trzymana : public print::Surface
    {
    public:
        Trzymana(Zapis &z, std::unique_ptr<print::SurfaceZapisu> s) : m_s(s.get()) { z.trzymane.push_back(std::move(s)); }
        QSizeF rozmiarStrony() const override { return m_s->rozmiarStrony(); }
        void ustawCzcionke(const print::Czcionka &c) override { m_s->ustawCzcionke(c); }
        print::Czcionka czcionkaBiezaca() const override { return m_s->czcionkaBiezaca(); }
        double wysokoscLinii() const override { return m_s->wysokoscLinii(); }
        double wysokoscTekstu() const override { return m_s->wysokoscTekstu(); }
        double szerokoscTekstu(const QString &t) const override { return m_s->szerokoscTekstu(t); }
        void tekst(double x, double y, const QString &t) override { m_s->tekst(x, y, t); }
        void ramka(const QRectF &r, double g) override { m_s->ramka(r, g); }
        void wypelnij(const QRectF &r, const QColor &k) override { m_s->wypelnij(r, k); }
        void linia(double a, double b, double c, double d, double g) override { m_s->linia(a, b, c, d, g); }
        void obrazek(const QRectF &r, const QImage &o) override { m_s->obrazek(r, o); }
        void nowaStrona() override { m_s->nowaStrona(); }
        bool zakoncz() override { return m_s->zakoncz(); }

    private:
        print::SurfaceZapisu *m_s;
    };
    std::vector<std::unique_ptr<print::SurfaceZapisu>> trzymane;
};

} // namespace

TEST(PolaDruku, FixedWidthFields)
{
    EXPECT_EQ(moje_drukowanie::centruj(q("ab"), 5), q(" ab  "));
    EXPECT_EQ(moje_drukowanie::centruj(q("  abc  "), 2), q("ab"));
    EXPECT_EQ(moje_drukowanie::dolewej(q("abc"), 5), q("abc  "));
    EXPECT_EQ(moje_drukowanie::doprawej(q("abcdef"), 4), q("abcd"));
    EXPECT_EQ(moje_drukowanie::doprawej(q("ab"), 4), q("  ab"));
}

TEST(PolaDruku, AmountFields)
{
    struct P
    {
        const char *t;
        int n, d;
        const char *w;
    };
    const P przypadki[] = {
        {"1234567,891", 14, 2, "  1 234 567,89"},
        {"12.5", 8, 2, "   12,50"},
        {"", 6, 2, "  0,00"},
        {"123456789", 5, 0, " *789"},
        {"-1234,5", 10, 2, " -1 234,50"},
        {"-123,5", 10, 2, "   -123,50"},
        // no room for every group: marked as cut, never a group dropped
        // ("1234567", "12345 678")
        {"1234567", 8, 0, "*234 567"},
        {"1234567", 9, 0, "1 234 567"},
        {"12345678", 9, 0, " *345 678"},
        {"12345678,00", 13, 2, "12 345 678,00"},
        {"12345678,00", 12, 2, " *345 678,00"},
        {"15,999", 8, 0, "      15"},
    };
    for (const P &p : przypadki)
        EXPECT_EQ(moje_drukowanie::dodsp(q(p.t), p.n, p.d), q(p.w)) << p.t << " in " << p.n;
    // 8- and 9-digit amounts in every width a printout gives them: each
    // group of thousands there with a blank before the figure, or the cell
    // marked as cut
    for (const char *kwota : {"12345678.00", "99999999.99", "-12345678.90", "123456789.00", "-999999999.99"})
        for (int d : {0, 2})
            for (int n = 6; n <= 18; ++n) {
                const Money m = *Money::parse(kwota);
                const QString w = moje_drukowanie::dodsp(m, n, d, false);
                EXPECT_EQ(w.size(), n) << kwota << " in " << n;
                QString cala = q(kwota).replace(u'.', u',');
                if (d == 0)
                    cala = cala.left(cala.indexOf(u','));
                const bool minus = cala.startsWith(u'-');
                QString cyfry = minus ? cala.mid(1) : cala;
                const qsizetype przecinek = cyfry.contains(u',') ? cyfry.indexOf(u',') : cyfry.size();
                for (qsizetype p = przecinek - 3; p > 0; p -= 3)
                    cyfry.insert(p, u' ');
                const QString wzor = (minus ? QStringLiteral("-") : QString()) + cyfry;
                EXPECT_TRUE(w.trimmed().startsWith(u'*') || w.trimmed() == wzor)
                    << kwota << " in " << n << ": \"" << w.toStdString() << "\"";
                // in a column with no bar before it, two blanks before the
                // figure: one would read as a blank between its groups
                const QString k = moje_drukowanie::kolumnaKwoty(m, n, d);
                EXPECT_EQ(k.size(), n);
                EXPECT_TRUE(k.startsWith(QStringLiteral("  ")) && (k.trimmed().startsWith(u'*') || k.trimmed() == wzor))
                    << kwota << " in " << n << ": \"" << k.toStdString() << "\"";
            }
    EXPECT_EQ(moje_drukowanie::dodsp(Money(), 7, 2, true), q("       "));
    EXPECT_EQ(moje_drukowanie::dodsp(*Money::parse("1234.5"), 10, 2, false), q("  1 234,50"));
}

// The heading's firm block: the NIP whole whatever its length (15 signs
// with its caption are wider than the block), every line within it.
TEST(PolaDruku, HeadingFirmBlockHoldsTheNipWhole)
{
    struct P
    {
        const char *nip;
        QStringList ogon;
    };
    const P przypadki[] = {
        {"526-025-02-74", {q("NIP: 526-025-02-74")}},
        {"5260250274", {q("NIP: 5260250274")}},
        {"526-02-50-27-41", {q("NIP:"), q("526-02-50-27-41")}},
        {"DE 123456789012", {q("NIP:"), q("DE 123456789012")}},
    };
    for (const P &p : przypadki) {
        const QStringList l = moje_drukowanie::linieFirmy(q("Hurtownia Spożywcza Kowalski i Synowie"), q(p.nip));
        ASSERT_GE(l.size(), 2 + p.ogon.size()) << p.nip;
        EXPECT_EQ(l.mid(l.size() - p.ogon.size()), p.ogon) << p.nip;
        for (const QString &x : l)
            EXPECT_LE(x.size(), moje_drukowanie::kZnakowFirmy) << p.nip << ": " << x.toStdString();
    }
}

TEST(PolaDruku, Quantities)
{
    EXPECT_EQ(moje_drukowanie::formilosc(3, 8), q("  3,-   "));
    EXPECT_EQ(moje_drukowanie::formilosc(2.5, 8), q("  2,5   "));
    EXPECT_EQ(moje_drukowanie::formilosc(1.125, 8), q("  1,125 "));
    EXPECT_EQ(moje_drukowanie::formilosc(12345, 4), q("-   "));
}

namespace {
// A report long enough for several pages, with a footer.
std::vector<int> uklad(moje_drukowanie &e, bool drukowac, int linii)
{
    std::vector<int> przerwy;
    for (int i = 0; i < linii; ++i)
        if (e.drukln(QStringLiteral("linia ") + QString::number(i), drukowac) == 1)
            przerwy.push_back(i);
    return przerwy;
}
} // namespace

TEST(Silnik, DryRunBreaksPagesAsTheRealOne)
{
    Zapis z;
    moje_drukowanie e;
    ASSERT_TRUE(e.druk_start(QString(), true));
    EXPECT_FALSE(z.pytania.back());
    moje_drukowanie::ustaw_stopke(q("Księga"), true);
    const auto sucho = uklad(e, false, 200);
    const int stronSucho = e.numerstrony;
    e.druk_stop(false);

    moje_drukowanie f;
    ASSERT_TRUE(f.druk_start(QString(), true));
    moje_drukowanie::ustaw_stopke(q("Księga"), true);
    const auto naprawde = uklad(f, true, 200);
    EXPECT_EQ(f.numerstrony, stronSucho);
    f.druk_stop(false);
    EXPECT_EQ(sucho, naprawde);
    ASSERT_GE(sucho.size(), 2u);

    // The dry run drew nothing; the real one drew every line and the footers.
    EXPECT_TRUE(z.powierzchnie[0]->napisy().isEmpty());
    const auto *p = z.powierzchnie[1];
    EXPECT_EQ(p->strony(), int(naprawde.size()) + 1);
    int stopki = 0;
    for (const auto &n : p->napisy())
        stopki += n.tekst.startsWith(q("Strona ")) && n.tekst.endsWith(q(", Księga"));
    EXPECT_EQ(stopki, int(naprawde.size()));
    moje_drukowanie::ustaw_stopke(QString(), false);
}

TEST(Silnik, AutomaticEjectWhenTheBottomReserveIsReached)
{
    Zapis z;
    moje_drukowanie e;
    ASSERT_TRUE(e.druk_start(QString(), false));
    EXPECT_TRUE(z.pytania.back()); // not the default printer: the dialog is asked for
    int ostatnia = 0;
    while (true) {
        const int przed = e.ypos;
        const int wynik = e.drukln(q("x"));
        if (wynik == 1) {
            // The line that ended within two lines of the bottom ejected.
            EXPECT_GE(przed + e.interlinia, e.wysstr - e.interlinia * 2);
            EXPECT_EQ(e.ypos, 0);
            EXPECT_EQ(e.numerstrony, 1);
            break;
        }
        ostatnia = e.ypos;
        ASSERT_LT(ostatnia, e.wysstr);
    }
    EXPECT_LT(ostatnia, e.wysstr - e.interlinia * 2);
    EXPECT_LE(e.wolnych_linii(), 100);
    e.druk_stop(true);
}

TEST(Silnik, ControlCodesSwitchPitchAndAttributes)
{
    Zapis z;
    moje_drukowanie e;
    ASSERT_TRUE(e.druk_start(q("L4"), true));
    EXPECT_TRUE(z.ustawienia.back().poziomo);
    EXPECT_EQ(z.ustawienia.back().duplex, 4);
    e.druk(QString(ESC) + q("15"));
    EXPECT_EQ(e.biezacaCzcionka().cpi, 15);
    e.druk(QString(ESC) + q("BU"));
    EXPECT_TRUE(e.biezacaCzcionka().bold);
    EXPECT_TRUE(e.biezacaCzcionka().underline);
    e.druk(QString(ESC) + q("NU"));
    EXPECT_EQ(e.biezacaCzcionka().cpi, 10);
    EXPECT_FALSE(e.biezacaCzcionka().bold || e.biezacaCzcionka().underline || e.biezacaCzcionka().wide);
    e.druk(QString(ESC) + q("20"));
    // A twentieth of an inch a character.
    EXPECT_EQ(e.maxkolumn, int(e.szerokosc / (moje_drukowanie::kDpi / 20)));
    e.druk(QString(ESC) + q("W"));
    EXPECT_TRUE(e.biezacaCzcionka().wide);
    EXPECT_EQ(e.biezacaCzcionka().lfwidth, moje_drukowanie::kDpi / 5);
    e.druk(QString(ESC) + q("NB"));
    EXPECT_TRUE(e.biezacaCzcionka().wide);
    e.druk_stop(false);
    EXPECT_TRUE(z.powierzchnie.back()->zakonczona());
}

// The closing footer's rule runs to the printable width and no further,
// on a portrait page as on a landscape one: a printer clips what lies
// beyond; a pitch that would let a line run past it gives way to the
// nearest one that holds it.
TEST(Silnik, TheFooterAndAWideLineStayWithinThePrintableWidth)
{
    for (const char *uklad : {"", "L"}) {
        SCOPED_TRACE(uklad);
        Zapis z;
        moje_drukowanie e;
        ASSERT_TRUE(e.druk_start(q(uklad), true));
        EXPECT_EQ(e.pitchMieszczacy(100, 20), 20);
        // 289 characters at 25 an inch: 294 mm, not on landscape A4 less 10 mm
        const int pitch = e.pitchMieszczacy(289, 25);
        EXPECT_GE(pitch * e.szerokosc, 289.0 * moje_drukowanie::kDpi);
        EXPECT_LT((pitch - 1) * e.szerokosc, 289.0 * moje_drukowanie::kDpi);
        e.drukln(q("x"));
        e.druk_stop(true);
        print::SurfaceZapisu *s = z.powierzchnie.back();
        const auto &n = s->napisy().back();
        ASSERT_TRUE(n.tekst.startsWith(q("________ Wydruk z "))) << n.tekst.toStdString();
        const double koniec = n.x + n.tekst.size() * n.szerokoscZnaku;
        EXPECT_LE(koniec, s->rozmiarStrony().width());
        // the rule still reaches across the page
        EXPECT_GT(koniec, s->rozmiarStrony().width() - 2 * n.szerokoscZnaku);
    }
}

TEST(Silnik, DuplexThatDoesNotFitAByteIsRefusedBeforeAnythingOpens)
{
    Zapis z;
    moje_drukowanie e;
    EXPECT_THROW(e.druk_start(q("L300"), true), std::range_error);
    EXPECT_TRUE(z.powierzchnie.empty());
}

TEST(Silnik, CancelledPrinterDialogStartsNothing)
{
    moje_drukowanie::fabryka() = [](QWidget *, const print::UstawieniaDrukarki &, bool) {
        return std::unique_ptr<print::Surface>();
    };
    moje_drukowanie e;
    EXPECT_FALSE(e.druk_start(QString(), false));
    moje_drukowanie::fabryka() = {};
}

TEST(Silnik, FirmHeaderWrapsALongNameAndCentresTheTitles)
{
    Zapis z;
    dm().firma.nazwa = q("Przedsiębiorstwo Handlowe Zenon");
    dm().firma.dane_listy.nip = q("1234563218");
    dm().firma.miasto = q("Radom");
    moje_drukowanie e;
    ASSERT_TRUE(e.druk_start(QString(), true));
    const QString dlugi(60, u'T');
    e.druk_naglowek(q("KSIĘGA"), dlugi, QString(), TDate::fromYmd(2024, 3, 5));
    e.druk_stop(false);
    const QStringList l = z.powierzchnie.back()->tekstStrony(0);
    ASSERT_GE(l.size(), 6);
    // The frame needs a line height first: a blank line opens the page.
    EXPECT_EQ(l[0], q(" "));
    EXPECT_EQ(l[1], QString(64 - 5, u' ') + q("Radom, 05.03.2024"));
    // Each line of the firm centred in its box, the titles in theirs.
    const int n = moje_drukowanie::kZnakowFirmy;
    EXPECT_EQ(l[2], moje_drukowanie::centruj(q("Przedsiębiorstwo"), n) + moje_drukowanie::centruj(q("KSIĘGA"), 59));
    EXPECT_EQ(l[3], moje_drukowanie::centruj(q("Handlowe Zenon"), n) + moje_drukowanie::centruj(dlugi, 110));
    EXPECT_TRUE(l[4].startsWith(moje_drukowanie::centruj(q("NIP: 1234563218"), n))) << l[4].toStdString();
    // The frame and the rule after the firm block.
    EXPECT_EQ(z.powierzchnie.back()->ksztalty().size(), 2);
    dm().firma = rdanefirmy{};
}

// The owner's name on the header's last line keeps clear of the frame and of
// the rule after the firm block: half a line is left under it.
TEST(Silnik, HeaderFrameLeavesRoomUnderTheLastLine)
{
    Zapis z;
    dm().firma.nazwa = q("Piekarnia");
    moje_drukowanie e;
    ASSERT_TRUE(e.druk_start(QString(), true));
    e.druk_naglowek(q("PIT-5 za Styczeń 2024r."), q("Cel: Złożenie"), q("Anna Kowalska, NIP: 5260001246"),
                    TDate::fromYmd(2024, 1, 31));
    e.druk_stop(false);
    const print::SurfaceZapisu &s = *z.powierzchnie.back();
    const auto n = std::find_if(s.napisy().begin(), s.napisy().end(),
                                [](const print::SurfaceZapisu::Napis &x) { return x.tekst.contains(q("Anna Kowalska")); });
    ASSERT_NE(n, s.napisy().end());
    const double linia = n->punkty * 1.2; // the recording surface's line of text
    ASSERT_EQ(s.ksztalty().size(), 2);
    for (const print::SurfaceZapisu::Ksztalt &k : s.ksztalty())
        EXPECT_GE(k.r.bottom() - (n->y + linia), 0.45 * linia) << k.r.bottom() << " " << n->y;
    // The place and date, the first line, keeps clear of the frame's top.
    const auto data = std::find_if(s.napisy().begin(), s.napisy().end(),
                                   [](const print::SurfaceZapisu::Napis &x) { return x.tekst.contains(q("31.01.2024")); });
    ASSERT_NE(data, s.napisy().end());
    for (const print::SurfaceZapisu::Ksztalt &k : s.ksztalty())
        EXPECT_GE(data->y - k.r.top(), 0.25 * linia) << k.r.top() << " " << data->y;
    dm().firma = rdanefirmy{};
}

// The firm's name is drawn whole in the frame's left box, every line half a
// character clear of the frame and of the rule after the block, broken
// only after a blank or a hyphen; a word wider than the box, which has no
// such place, is cut where the box ends. The frame grows with the lines.
TEST(Silnik, FirmHeaderWrapsTheNameAtWordsInsideTheFrame)
{
    struct Przypadek
    {
        const char *nazwa;
        int linii;         // of the name
        bool przerwy;      // every break after a blank or a hyphen
    };
    const Przypadek przypadki[] = {
        {"Piekarnia", 1, true},
        {"Usługi Remontowe Anna Nowak", 2, true},
        {"Usługi Remontowo-Budowlane i Handel Hurtowy", 3, true},
        {"Przedsiębiorstwo Usług Remontowo-Budowlanych i Handlu Hurtowego Jan Kowalski-Nowak", 5, true},
        {"  Firma   Handlowa  ", 1, true},
        {"PrzedsiębiorstwoHandloweZenonKowalski", 2, false},
    };
    for (const Przypadek &p : przypadki) {
        SCOPED_TRACE(p.nazwa);
        Zapis z;
        dm().firma.nazwa = q(p.nazwa);
        dm().firma.dane_listy.nip = q("5260001246");
        moje_drukowanie e;
        ASSERT_TRUE(e.druk_start(QString(), true));
        e.druk_naglowek(q("PIT-5 za Styczeń 2024r."), q("Cel: Złożenie"), q("Anna Kowalska, NIP: 5260001246"),
                        TDate::fromYmd(2024, 1, 31));
        e.druk_stop(false);
        const print::SurfaceZapisu &s = *z.powierzchnie.back();
        ASSERT_EQ(s.ksztalty().size(), 2);
        const QRectF ramka = s.ksztalty()[0].r;
        const QRectF regula = s.ksztalty()[1].r;
        ASSERT_LT(regula.width(), 1.0);
        QStringList linie;
        double dolOstatniej = 0;
        for (const print::SurfaceZapisu::Napis &n : s.napisy()) {
            if (!n.pogrubiona || n.x >= regula.left() || n.tekst.trimmed().isEmpty())
                continue;
            const QString t = n.tekst;
            const qsizetype przed = t.size() - QString(t).remove(QRegularExpression(q("^ +"))).size();
            const qsizetype po = t.size() - QString(t).remove(QRegularExpression(q(" +$"))).size();
            const double lewy = n.x + double(przed) * n.szerokoscZnaku;
            const double prawy = n.x + double(t.size() - po) * n.szerokoscZnaku;
            EXPECT_GE(lewy - ramka.left(), 0.4 * n.szerokoscZnaku) << t.toStdString();
            EXPECT_GE(regula.left() - prawy, 0.4 * n.szerokoscZnaku) << t.toStdString();
            dolOstatniej = n.y + n.punkty * 1.2;
            if (!t.trimmed().startsWith(q("NIP:")))
                linie << t.trimmed();
        }
        // the NIP under the name, and half a line of the frame under it
        EXPECT_GE(ramka.bottom() - dolOstatniej, 0.45 * 12) << ramka.bottom() << " " << dolOstatniej;
        ASSERT_EQ(linie.size(), p.linii) << linie.join(u'|').toStdString();
        // the lines read back as the name
        QString calosc;
        for (const QString &l : linie)
            calosc += (calosc.isEmpty() || calosc.endsWith(u'-') || !p.przerwy ? QString() : q(" ")) + l;
        EXPECT_EQ(calosc, q(p.nazwa).simplified());
    }
    dm().firma = rdanefirmy{};
}

TEST(Silnik, HeaderDateStandsInItsColumnWithOrWithoutATown)
{
    struct Przypadek
    {
        const char *miasto;
        QString linia;
    };
    const Przypadek przypadki[] = {
        {"Radom", QString(64 - 5, u' ') + q("Radom, 15.12.2026")},
        // No town: the date alone, where it stands after one, no comma before it.
        {"", QString(66, u' ') + q("15.12.2026")},
        {"   ", QString(66, u' ') + q("15.12.2026")},
    };
    for (const Przypadek &p : przypadki) {
        Zapis z;
        dm().firma.nazwa = q("Firma");
        dm().firma.miasto = q(p.miasto);
        moje_drukowanie e;
        ASSERT_TRUE(e.druk_start(QString(), true));
        e.druk_naglowek(q("A"), QString(), QString(), TDate::fromYmd(2026, 12, 15));
        e.druk_stop(false);
        const QStringList l = z.powierzchnie.back()->tekstStrony(0);
        ASSERT_GE(l.size(), 2);
        EXPECT_EQ(l[1], p.linia) << p.miasto;
    }
    dm().firma = rdanefirmy{};
}

TEST(Formatki, FieldsAreSplitAsTheTemplatesExpect)
{
    EXPECT_EQ(polaFormatki(q("10;;20;30")), (QStringList{q("10"), q("20"), q("30")}));
    EXPECT_EQ(polaFormatki(q("  5; 'a;b' ;x")), (QStringList{q("5"), q("a;b "), q("x")}));
}

TEST(Formatki, FormsFillTheGridAndTurnPages)
{
    QTemporaryDir dir;
    const QString plik = dir.filePath(q("etykieta.txt"));
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\xEF\xBB\xBF# etykieta\n"
                "[W_POZIOMIE]2\n[W_PIONIE]3\n"
                "10;10;brak sekcji\n"
                "[TEXT]\n20;10;Stały\n"
                "[ALTER_ON]\n[TEXT]\n20;10;ukryty\n[OFFSETX]0\n[ALTER_OFF]\n"
                "[VARS]\n25;10;0\n25;10;5\n"
                "[BOX]\n0;0;30;40\n");
    }
    Zapis z;
    moje_drukowanie e;
    ASSERT_TRUE(e.druk_start(QString(), true));
    for (int nre = 1; nre <= 7; ++nre)
        ASSERT_TRUE(e.druk_formatki(plik, {QStringLiteral("zm%1").arg(nre)}, nre));
    e.druk_stop(false);
    const auto *s = z.powierzchnie.back();
    EXPECT_EQ(s->strony(), 2);
    QList<QPointF> stale;
    for (const auto &n : s->napisy()) {
        EXPECT_NE(n.tekst, q("ukryty"));
        EXPECT_NE(n.tekst, q("brak sekcji"));
        if (n.tekst == q("Stały"))
            stale << QPointF(n.x, n.strona);
    }
    ASSERT_EQ(stale.size(), 7);
    const double w = s->rozmiarStrony().width();
    // Form 2 sits half a page to the right of form 1, form 7 back at the start of page 2.
    EXPECT_NEAR(stale[1].x() - stale[0].x(), w / 2, 1.0);
    EXPECT_NEAR(stale[2].x(), stale[0].x(), 0.01);
    EXPECT_NEAR(stale[6].x(), stale[0].x(), 0.01);
    EXPECT_EQ(stale[6].y(), 1);
    EXPECT_EQ(s->ksztalty().size(), 7);
}

TEST(Formatki, MissingTemplateReportsFailure)
{
    Zapis z;
    moje_drukowanie e;
    ASSERT_TRUE(e.druk_start(QString(), true));
    // The error box needs a screen; the failure itself is what counts here.
    struct Cichy : moje_drukowanie
    {
        QString blad;
        void bladFormatki(const QString &t) override { blad = t; }
    };
    Cichy c;
    ASSERT_TRUE(c.druk_start(QString(), true));
    EXPECT_FALSE(c.druk_formatki(q("/nie/ma/takiego/pliku.txt"), {}, 1));
    EXPECT_FALSE(c.blad.isEmpty());
    c.druk_stop(false);
    e.druk_stop(false);
}
