#pragma once
// How the book's screen tests start: the test main window over a fresh
// main database with one firm and its book, March 2024 as the period.
#include "klawisze_testowe.h"
#include "vimo_qtest.h"
#include "kwoty_testowe.h"
#include "modalne.h"
#include "okno_glowne_testowe.h"
#include "zrzuty_testowe.h"
#include "zwroty_ekranow.h"

#include "formularze_rejestru.h"
#include "tform_kpr.h"

#include <tdm.h>
#include <tform_main.h>
#include <tform_grid.h>
#include <tform_rej.h>
#include <tform_taknie.h>

#include <dbgrid.h>
#include <rejestr_w_ramce.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace vimo::ksiega::testy {

struct UstawieniaKsiegi
{
    bool stawki_vat = true;   // the main database's VAT rates
    bool przegladarka = false; // the main window's book opens the book browser
    bool zdnr = false;
};

// The main database (with or without its VAT rates) and the firm "Firma
// testowa" added and opened once per process: each test opens its own
// copy of both, the tables, seed rows and version key in place, instead of
// a new firm's database made and checked whole for every test.
inline const vimo::testing::WzorFirmy *wzor_ksiegi(bool stawki_vat)
{
    static vimo::testing::WzorFirmy wzory[2];
    vimo::testing::WzorFirmy &w = wzory[stawki_vat ? 1 : 0];
    if (!w.zbudowany()) {
        const bool ok = w.zbuduj(QStringLiteral("Firma testowa"), [stawki_vat](db::Connection &c) {
            if (!stawki_vat)
                return;
            db::Transaction tr(c);
            Tdm::zapisz_vat(tr);
            tr.commit();
        }, stawki_vat ? "ksiega-stawki-vat" : "ksiega");
        if (!ok)
            return nullptr;
    }
    return &w;
}

// Prepares `t` as above; returns the book's id, 0 when a step failed (the
// step and its reason go to the test's log).
inline int otworz_ksiege(vimo::testing::OknoGlowneTestowe &t, const UstawieniaKsiegi &u = {})
{
    // What a failed test left goes first: the template is made through a
    // data module of its own, while no other is the program's.
    if (t.okno || t.dm || t.conn || t.baza)
        t.sprzataj();
    const vimo::testing::WzorFirmy *wzor = wzor_ksiegi(u.stawki_vat);
    if (!wzor) {
        qWarning("otworz_ksiege: the template databases were not made");
        return 0;
    }
    if (!t.przygotuj()) {
        qWarning("otworz_ksiege: the main database and window were not prepared");
        return 0;
    }
    if (const refekt r = t.otworzFirmeZWzoru(*wzor); !r.ok) {
        qWarning("otworz_ksiege: the firm did not open: %s", qPrintable(r.text));
        return 0;
    }
    if (u.zdnr)
        konf.zdnr = true;
    konf.tab_pelna = true;
    const int ks = t.dm->FBCONNf->queryValue("SELECT MIN(id) FROM ksiegi").toInt();
    if (u.przegladarka)
        t.okno->ustawKsiege([&t](QWidget *wroc) { pokaz_ksiege_firmy(t.okno.get(), wroc); });
    if (!t.pokaz()) {
        qWarning("otworz_ksiege: the main window was not shown active");
        return 0;
    }
    okres.rok = 2024;
    okres.mc = 3;
    return ks;
}

// What the book's screen test classes start from: the window that
// otworz_ksiege prepares, the book it gives, reads of the firm database
// and the bookkeeper's ways of typing and choosing.
class EkranKsiegi
{
protected:
    vimo::testing::OknoGlowneTestowe m_t;
    int m_ks = 0;
    // What the docked screens handed back.
    vimo::testing::ZwrotyEkranow m_zwroty;

    raktywna_ksiega ksiega() const { return raktywna_ksiega{m_ks, 0, QStringLiteral("Księga")}; }
    db::Connection &f() { return *m_t.dm->FBCONNf; }
    // One value of the row `id`, trimmed; "NULL" for a null.
    QString tekst(const char *sql, int id)
    {
        const db::Value v = f().queryValue(sql, {id});
        return v.isNull() ? QStringLiteral("NULL") : QString::fromStdString(v.toTrimmed());
    }
    Money kwota(const char *sql, int id) { return f().queryValue(sql, {id}).toMoney(); }
    // The amount of the first row `sql` gives; nullopt while it gives none.
    std::optional<Money> pierwszaKwota(const char *sql)
    {
        const db::QueryResult r = f().query(sql);
        if (r.size() == 0)
            return std::nullopt;
        return r.rows[0][0].toMoney();
    }
    // A row the register's own F3 posted: the first of its register,
    // nothing in the book, the browser standing on it.
    void wierszTylkoRejestru(registers::TForm_rej *r, int id)
    {
        QCOMPARE(tekst("SELECT lp_rej FROM rej WHERE id=?", id), QStringLiteral("1"));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
        QCOMPARE(r->biezace_id(), id);
    }
    // The last message tells of a failed save and names `powod`; when it
    // does not, the messages go to the test's log.
    bool zapisNieudany(const char *powod) const
    {
        const QStringList &k = m_t.okna.komunikaty;
        if (!k.isEmpty() && k.last().startsWith(QStringLiteral("BŁĄD/Zapis zakończony porażką/["))
            && k.last().contains(QString::fromUtf8(powod)))
            return true;
        qWarning("%s", qPrintable(k.join(u'|')));
        return false;
    }

    // A form the book's call gave, once its window shows; nullptr when it
    // does not.
    template<typename F>
    static F *pokazana(F *w)
    {
        if (!QTest::qWaitForWindowExposed(w->window()))
            return nullptr;
        return w;
    }
    // Types into an amount edit and leaves it with Tab, as a bookkeeper
    // does: the form's arithmetic runs when the edit loses the focus.
    static void wpisz(QLineEdit *e, const char *tekst)
    {
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(tekst));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static void zrzut(QWidget *w, const char *nazwa) { vimo::testing::zrzutOkna(w, QString::fromLatin1(nazwa)); }
    // Answers the choice of the kind of entry with `klawisz`, and any
    // question before it with its first answer.
    static void wybierz(Qt::Key klawisz)
    {
        naModalnym<dialogi::TForm_taknie>([klawisz](dialogi::TForm_taknie *t) {
            const bool rodzaj = t->Label_tytul->text().contains(QStringLiteral("Rodzaj zdarzenia"));
            QTest::keyClick(t, rodzaj ? klawisz : Qt::Key_Return);
            if (!rodzaj)
                wybierz(klawisz);
        });
    }
};

// The book browser's tests: the frame the main window's book opens in,
// the browser in it, its keys and the rows it shows.
class PrzegladarkaTestowa : protected EkranKsiegi
{
protected:
    QPointer<grids::TForm_grid> m_ramka;
    QPointer<TForm_KPR> m_kpr;

    // A row of book `ks` as a form posts it, numbered in its month.
    int wpisKsiegi(int ks, int mc, int dzien, const char *dowod, const char *firma, const char *sprzedaz,
                   const char *zakup, int coto)
    {
        const int id = static_cast<int>(f().nextId("KPR_ID_GEN"));
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, firma, zakup, sprzedaz, przychod, k_uboczny, "
                    "k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy) VALUES (?, ?, ?, 0, ?, ?, ?, "
                    "?, 0, 0, 0, 0, 0, 0, ?, 'N', 'ADM', CURRENT_TIMESTAMP)",
                    {id, ks, db::Date{2024, mc, dzien}, QString::fromUtf8(dowod).toStdString(),
                     QString::fromUtf8(firma).toStdString(), *Money::parse(zakup), *Money::parse(sprzedaz), coto});
        db::Transaction t(f());
        Tdm::numeruj_qx(t, raktywna_ksiega{ks, 0, {}}, TDate::fromYmd(2024, mc, dzien));
        t.commit();
        return id;
    }
    // The main window's book, opened as from its menu.
    void otworz()
    {
        m_t.okno->KsiakaKsiazkaClick();
        m_ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        QVERIFY2(m_ramka, qPrintable(m_t.okna.komunikaty.join(u'|')));
        m_kpr = m_ramka->findChild<TForm_KPR *>();
        QVERIFY(m_kpr);
    }
    // A key on the browser's grid, with the focus where a bookkeeper has it.
    void klawisz(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        vimo::testing::klawiszWOknie(m_t.okno.get(), m_ramka->grid, k, m);
    }
};

// Wires the register browsers' F3 and F4 to the book's entry forms as the
// program does; returns the hooks it replaced, for the test's clean-up.
inline registers::HakiRejestru podlacz_formularze_rejestru()
{
    registers::HakiRejestru stare = registers::hakiRejestru();
    registers::HakiRejestru h = stare;
    h.formaWpisu = [](registers::TForm_rej &r, const QString &litera, int id, int id_rfd, int korekta,
                      const registers::rpaczka_dat &daty, int war) {
        return otworz_formularz_rejestru(&r, r.forma_grida, litera, id, korekta, daty, war, id_rfd);
    };
    registers::ustawHakiRejestru(h);
    return stare;
}

// The browser of register `indeks` for March, docked in its frame as the
// program docks it, shown.
inline std::pair<std::unique_ptr<grids::TForm_grid>, registers::TForm_rej *> otworz_rejestr(int indeks)
{
    auto p = registers::testy::rejestrWRamce(indeks, 3, 3);
    p.first->activateWindow();
    if (!QTest::qWaitForWindowActive(p.first.get()))
        qWarning("the browser's window is not active");
    return p;
}

// The browser waits for the form while its key is handled: the form is
// driven from the event loop it waits in. A form never found leaves the
// key's wait to the test's time-out; a test that ended before its form
// came leaves the next test's forms alone.
template<class Forma>
void na_formie(std::function<void(Forma *)> akcja)
{
    gdyWidoczny<Forma>(
        [] {
            for (QWidget *w : QApplication::allWidgets())
                if (auto *s = qobject_cast<Forma *>(w); s && s->isVisible() && s->Edit_dowod->isVisible())
                    return s;
            return static_cast<Forma *>(nullptr);
        },
        [akcja](Forma *s) {
            // Its fields take the focus, and leave it, only in the
            // active window.
            s->window()->activateWindow();
            if (!QTest::qWaitForWindowActive(s->window()))
                qWarning("the form's window is not active");
            akcja(s);
        });
}

// A key of the browser, the form that it opens driven meanwhile.
template<class Forma>
void klawisz_rejestru(grids::TForm_grid &fg, Qt::Key k, std::function<void(Forma *)> akcja)
{
    na_formie<Forma>(std::move(akcja));
    fg.activateWindow();
    if (!QTest::qWaitForWindowActive(&fg))
        qWarning("the browser's window is not active");
    fg.grid->setFocus();
    QTest::keyClick(fg.grid, k);
}

} // namespace vimo::ksiega::testy
