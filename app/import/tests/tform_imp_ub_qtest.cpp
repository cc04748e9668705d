/*
 * Drives the import review screen, and at the end the dialog that picks the range of days, through
 * their real widgets and keys against a test database. A table of documents, made in memory or
 * read from invoices in the database, goes to the screen through ustawTabele. The test then maps
 * source rates to register rates in the combos, presses F9 and answers the confirmation. The
 * outcome is read back from the screen's table, from the recorded message boxes and from the rows
 * counted in kpr, rej and rycz. Since a modal dialog blocks its caller, its handler is registered
 * with naModalnym before the call that opens it.
 */
#include "baza_importu.h"

#include <faktury_wlasne.h>
#include <import_faktur.h>
#include <tform_imp_f4.h>
#include <tform_imp_ub.h>
#include <tform_import_zakres.h>

#include <czesci_daty.h>
#include <modalne.h>
#include <uslugi_nip.h>
#include <vimo_qtest.h>

#include <QComboBox>
#include <QScopeGuard>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <dbgrid.h>
#include <QTest>

using namespace vimo;
using namespace vimo::import;
using vimo::testy::BazaImportu;

namespace {

// Documents of one bucket each, at the given source rates.
TabelaImportu dokumenty(const QStringList &stawki)
{
    TabelaImportu t(RodzajeKolumn{-1, -1});
    int id = 0;
    for (const QString &s : stawki) {
        WierszImportu w;
        w.id_ub = ++id;
        w.dokument = QStringLiteral("FV/%1").arg(id);
        w.data = TDate::fromYmd(2024, 3, 10);
        w.kontrahent = QStringLiteral("Odbiorca");
        // Two buckets per document, 100 at the given rate and 5 exempt, so n rates give 2n rows.
        // Document i (from zero) starts at row 2i, its exempt row follows at 2i+1, and the list
        // has one source rate more than the distinct ones passed in. The tests below address rows
        // by these indexes.
        const TabelaImportu::Kubelek k[] = {{s, Money::fromUnits(100), Money()},
                                            {QStringLiteral("zw"), Money::fromUnits(5), Money()}};
        t.dodajDokument(w, k);
    }
    return t;
}

// Counts with isHidden, which tells whether the combo itself was hidden. isVisible would also be
// false for each combo while the screen is not shown.
int widoczneCombo(const TForm_imp_UB &s)
{
    int n = 0;
    for (QComboBox *c : s.CB)
        n += c->isHidden() ? 0 : 1;
    return n;
}

// The register as the test wants it: an address for the NIPs it knows; a
// hook run on every question (the user's click meanwhile).
struct RejestrTestowy : registers::UslugiNip
{
    std::function<void()> przyPytaniu;
    // Owned by the test and dereferenced without a check, so it has to be set before the first
    // question.
    QStringList *pytania = nullptr;
    uslugi::TVatEuStatus vies(const QString &, const QString &) override { return {}; }
    uslugi::TBIR1RegonNip rejestr(const QString &cyfry) override
    {
        *pytania << cyfry;
        // The question is logged before the hook runs, so a run interrupted from the hook still
        // counts the question it was interrupted in.
        if (przyPytaniu)
            przyPytaniu();
        uslugi::TBIR1RegonNip r;
        r.ok = true;
        // An unknown NIP still gets ok = true and a full address, but with "?" in place of the
        // number asked for, so such an answer can be told apart only by its NIP.
        r.NIP = cyfry == QLatin1String("5260250274") || cyfry == QLatin1String("7740001454") ? cyfry
                                                                                            : QStringLiteral("?");
        r.KodPocztowy = QStringLiteral("00-001");
        r.Miejscowosc = QStringLiteral("Warszawa");
        r.Ulica = QStringLiteral("Kwiatowa");
        r.NrNieruchomosci = QStringLiteral("1");
        return r;
    }
};

} // namespace

// Qt Test runs each private slot as a test of its own. Each builds a fresh BazaImportu first,
// declared before the screen so that it outlives it.
class TForm_imp_UBTest : public QObject
{
    Q_OBJECT
private slots:
    // The screen of a long list takes seconds to build, under a progress
    // window: each step reports its work as it goes, so that its last report
    // comes once its rows are in the grid's dataset (the remembered mapping
    // on them at 100 %), nothing of it left behind that report; "Przerwij"
    // (false from a report) ends the step at that report, nothing shown.
    void theBuildingReportsItsWorkAsItGoesAndStopsWhereItIsGivenUp()
    {
        BazaImportu b;
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_F"), QStringLiteral("23.0"), QStringLiteral("0"));
        // 300 documents of two rows each make the 600 rows expected at 50 %. The repeated rate and
        // "zw" are still just two source rates.
        const QStringList stawki(300, QStringLiteral("23.0"));
        {
            TForm_imp_UB s(nullptr);
            s.mode = 10;
            QList<int> wartosci;
            int wierszePrzy50 = -1;
            QString stawkaPrzy100;
            const auto postep = [&](int procent) {
                // Samples the first report of 50 alone: the value is appended to the list after
                // this check, so a repeated 50 no longer matches.
                if (procent == 50 && !wartosci.contains(50))
                    wierszePrzy50 = s.source.recordCount();
                // Overwritten at each report of 100, so the value compared below is the one seen
                // at the last of them.
                if (procent == 100)
                    stawkaPrzy100 = s.source.fieldByName("VAT_QX").asString();
                wartosci << procent;
                return true;
            };
            QVERIFY(s.ustawTabele(dokumenty(stawki), postep));
            QCOMPARE(wierszePrzy50, 600);
            QVERIFY(s.przygotuj(postep));
            QCOMPARE(stawkaPrzy100, QStringLiteral("Kraj 23% -S"));
            // Equal neighbours pass, a step backwards does not. The two calls share one scale, so
            // the second must not start again from zero.
            QVERIFY(std::is_sorted(wartosci.begin(), wartosci.end()));
            QVERIFY2(wartosci.size() > 100, qPrintable(QString::number(wartosci.size())));
            QCOMPARE(wartosci.last(), 100);
        }
        // 20 comes before the report of 50 at which all rows are in the dataset, 70 after it. The
        // giving up is thus tried both while the rows are being loaded and once they are there.
        for (const int przy : {20, 70}) {
            TForm_imp_UB s(nullptr);
            s.mode = 10;
            QList<int> wartosci;
            const auto postep = [&](int procent) {
                wartosci << procent;
                return procent < przy;
            };
            // The && matters: a step given up in ustawTabele must not be followed by przygotuj,
            // which would send further reports.
            const bool zbudowany = s.ustawTabele(dokumenty(stawki), postep) && s.przygotuj(postep);
            QVERIFY(!zbudowany);
            QCOMPARE(wartosci.last(), przy);
            // The refused report has to be the last and its value the only one of its kind, so no
            // step may ask again after a false.
            QCOMPARE(wartosci.count(przy), 1);
            // Also holds for 70, where the 600 rows were in already: giving up empties the dataset
            // again.
            QCOMPARE(s.source.recordCount(), 0);
        }
    }

    // The screen has ten combos for source rates, so an eleventh rate has nowhere to be mapped and
    // must block the booking however the others are set.
    void elevenSourceRatesGetTenCombosAndCannotBeBooked()
    {
        BazaImportu b;
        QStringList st;
        for (int i = 1; i <= 10; ++i)
            st << QStringLiteral("s%1").arg(i);   // with "zw": eleven
        TForm_imp_UB s(nullptr);
        s.mode = 10;
        s.ustawTabele(dokumenty(st));
        s.show();
        QCOMPARE(s.tabela().stawki().size(), size_t{11});
        QCOMPARE(widoczneCombo(s), 10);
        QVERIFY(!s.Label_il_st_ok->isHidden());
        // Each combo gets a choice, so that the count of rates remains the reason for the refusal
        // and not a rate left unmapped.
        for (QComboBox *c : s.CB)
            c->setCurrentIndex(0);
        // Called directly because setCurrentIndex does not emit activated, the signal of a choice
        // made by the user.
        s.sprawdz_stawki_importu();
        QVERIFY(!s.Button_OK->isEnabled());
        // The key is tried apart from the button: a disabled button does not by itself stop a
        // shortcut handled by the form.
        QTest::keyClick(&s, Qt::Key_F9);
        QVERIFY(s.isVisible());
    }

    void aRememberedMappingPreselectsTheCombosWithoutAQuestion()
    {
        BazaImportu b;
        // Another firm's own choice does not count; the all-firms one does.
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_F"), QStringLiteral("23.0"), QStringLiteral("0"));
        // The test database's firm is number 3, so this section is its own, while the one ending
        // in _9 belongs to another firm. "23.0" therefore resolves to 0 from the section without a
        // number and not to 2.
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_F_3"), QStringLiteral("zw"), QStringLiteral("4"));
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_F_9"), QStringLiteral("23.0"), QStringLiteral("2"));
        TForm_imp_UB s(nullptr);
        s.mode = 10;
        TabelaImportu t = dokumenty({QStringLiteral("23.0")});
        t.wiersze()[1].edytowano = QStringLiteral("*");   // edited by hand: mapped on show all the same
        s.ustawTabele(std::move(t));
        s.show();
        QCOMPARE(widoczneCombo(s), 2);
        QCOMPARE(s.CB[0]->currentIndex(), 0);
        QCOMPARE(s.CB[1]->currentIndex(), 4);
        QCOMPARE(s.tabela().wiersze()[0].vat_qx, QStringLiteral("Kraj 23% -S"));
        QCOMPARE(s.tabela().wiersze()[1].vat_qx, QStringLiteral("Zwolniona -S"));
        QVERIFY(s.Label_st_ok->isHidden());
        QVERIFY(s.Button_OK->isEnabled());
        QVERIFY(b.okna.boxy.isEmpty());
        // The section name comes without the firm's number. Mode 10 uses stawki_ub_F, whereas the
        // tests in mode 1 prepare stawki_ub_S.
        QCOMPARE(s.sekcjaStawek(), QStringLiteral("stawki_ub_F"));
    }

    // The screen is shown without any call to ustawTabele, so it has no table of its own to fall
    // back on and must cope with no rows.
    void anEmptyImportOffersOnlyClosing()
    {
        BazaImportu b;
        TForm_imp_UB s(nullptr);
        s.show();
        QVERIFY(s.grid->isHidden());
        QVERIFY(!s.Panel_grida->isHidden());
        QCOMPARE(s.Panel_grida->text(), QStringLiteral("Brak danych w podanym okresie"));
        QVERIFY(!s.Button_OK->isEnabled());
        QVERIFY(!s.Button_F4->isEnabled());
        QVERIFY(!s.Button_ignoruj->isEnabled());
        QVERIFY(s.GB_stawki->isHidden());
        QTest::keyClick(&s, Qt::Key_Escape);
        QVERIFY(!s.isVisible());
        QVERIFY(!s.ksiegowano);
    }

    // An invoice of the list whose lines cancel out makes no row: it is
    // told before the review as not taken, the other offered.
    void anOwnInvoiceOfNoAmountIsToldBeforeTheReview()
    {
        BazaImportu b;
        b.dodajFakture(TDate::fromYmd(2024, 3, 4), QStringLiteral("FV"), 1, false, {{"1", "100.00", "123.00", "23"}});
        // The lines of 10.00 and -10.00 net, 12.30 and -12.30 gross, add up to zero both in net
        // and in VAT.
        b.dodajFakture(TDate::fromYmd(2024, 3, 6), QStringLiteral("FV"), 2, true,
                       {{"1", "10.00", "12.30", "23"}, {"1", "-10.00", "-12.30", "23"}});
        size_t wiersze = 0;
        QStringList boxy;
        naModalnym<TForm_imp_UB>([&](TForm_imp_UB *s) {
            wiersze = s->tabela().wiersze().size();
            // The boxes are copied while the review is open, which proves that the message came
            // before it and not after it was closed.
            boxy = b.okna.boxy;
            s->Button_escClick();
        });
        // False because the handler leaves the review without booking. The call returns only after
        // that, so the handler had to be registered first.
        QVERIFY(!import_wystawionych_faktur(nullptr, 1, 31, b.ksiega, 1, 0));
        QCOMPARE(wiersze, size_t(1));
        QCOMPARE(boxy, QStringList{QStringLiteral("UWAGA|Nie zaimportowano:|Dokumenty bez kwot (netto i VAT 0,00): 1 "
                                                  "dok. (FV2/2024)")});
    }

    // FV1 has two rates and FV2 is in the books already. The test goes from unmapped rates through
    // the warning and the skip box to the rows written and the mapping remembered.
    void f9BooksAfterTheConfirmationAndClosesTheScreen()
    {
        BazaImportu b;
        b.dodajFakture(TDate::fromYmd(2024, 3, 4), QStringLiteral("FV"), 1, false,
                       {{"1", "100.00", "123.00", "23"}, {"2", "50.00", "54.00", "8"}});
        b.dodajFakture(TDate::fromYmd(2024, 3, 6), QStringLiteral("FV"), 2, true, {{"1", "10.00", "12.30", "23"}});
        b.dodajWpis(TDate::fromYmd(2024, 3, 1), QStringLiteral("FV2/2024"), 1);   // booked already
        TForm_imp_UB s(nullptr);
        s.mode = 10;
        s.akt_ksiega = b.ksiega;
        s.ustawTabele(*czytajFakturyWlasne(b.f, okres, 1, 31));
        s.show();
        QVERIFY(!s.Button_OK->isEnabled());
        s.CB[0]->setCurrentIndex(0);
        // Setting the index in code emits no activated, so the signal is invoked by name to make
        // the screen take the choice as a user's.
        QMetaObject::invokeMethod(s.CB[0], "activated", Q_ARG(int, 0));
        s.CB[1]->setCurrentIndex(1);
        QMetaObject::invokeMethod(s.CB[1], "activated", Q_ARG(int, 1));
        QVERIFY(s.Button_OK->isEnabled());

        QString przycisk;
        bool pomin = false;
        naModalnym<TForm_imp_F9>([&](TForm_imp_F9 *f) {
            // The button is not enabled at once when the dialog opens. The macro keeps the event
            // loop running until it is, and a T pressed earlier would be lost.
            QTRY_VERIFY(f->Button_tak->isEnabled());
            // Read before the skip box is clicked, because the click changes the caption: with the
            // booked document skipped there is nothing left to warn about.
            przycisk = f->Button_tak->text();
            pomin = !f->CheckBox_skip->isHidden();
            f->CheckBox_skip->click();
            QCOMPARE(f->Button_tak->text(), QStringLiteral("Księgować [T]"));
            QTest::keyClick(f, Qt::Key_T);
        });
        QTest::keyClick(&s, Qt::Key_F9);
        QCOMPARE(przycisk, QStringLiteral("Księgować pomimo powyższego ostrzeżenia"));
        QVERIFY(pomin);
        QVERIFY(s.ksiegowano);
        QVERIFY(!s.isVisible());
        // FV1 is written as one kpr row though it has two rates. FV2 keeps the single row put
        // there by dodajWpis, and the one rej row is that of FV1, so the skip held in both
        // registers.
        QCOMPARE(b.ile("SELECT COUNT(*) FROM kpr WHERE dowod='FV1/2024'"), int64_t{1});
        QCOMPARE(b.ile("SELECT COUNT(*) FROM kpr WHERE dowod='FV2/2024'"), int64_t{1});
        QCOMPARE(b.ile("SELECT COUNT(*) FROM rej"), int64_t{1});
        // The mapping is remembered for this firm and for all.
        QCOMPARE(b.dm.konfiguracja_czytaj(QStringLiteral("stawki_ub_F_3"), s.tabela().stawki()[1].ub, QString()),
                 QStringLiteral("1"));
        QCOMPARE(b.dm.konfiguracja_czytaj(QStringLiteral("stawki_ub_F"), s.tabela().stawki()[0].ub, QString()),
                 QStringLiteral("0"));
    }

    // A number booked before under what the column cut the document's
    // number to is no proof that it was this document: the confirmation
    // names it, skips nothing, and the document is booked.
    void aCutNumberBookedBeforeIsNamedAndTheDocumentBooked()
    {
        BazaImportu b;
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_S"), QStringLiteral("23.0"), QStringLiteral("0"));
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_S"), QStringLiteral("zw"), QStringLiteral("4"));
        const QString pelny = QStringLiteral("FV/SKLEP-INTERNETOWY/ODDZIAŁ-ŁÓDŹ/2024/03/000002");
        // Thirty characters, Polish letters counting as one each: the cut falls inside the last
        // word before the date and leaves "FV/SKLEP-INTERNETOWY/ODDZIAŁ-Ł". The part that tells
        // one document from another is lost.
        const QString uciety = pelny.left(30);
        b.dodajWpis(TDate::fromYmd(2024, 3, 1), uciety, 1);
        TForm_imp_UB s(nullptr);
        s.mode = 1;
        s.akt_ksiega = b.ksiega;
        TabelaImportu t = dokumenty({QStringLiteral("23.0")});
        // A half-open range of the rows of one document, here 0 and 1, so z is the first row past
        // it. The full number goes on each of them.
        const auto [a, z] = t.dokumentWiersza(0);
        for (size_t i = a; i < z; ++i)
            t.wiersze()[i].numer_zrodla = pelny;
        t.wiersze()[0].dokument = uciety;
        s.ustawTabele(std::move(t));
        s.show();
        QString tytul, uciete;
        // Starts as the opposite of what is expected, so the check below fails if the handler did
        // not run.
        bool pomin = true;
        naModalnym<TForm_imp_F9>([&](TForm_imp_F9 *f) {
            QTRY_VERIFY(f->Button_tak->isEnabled());
            tytul = f->Label_tytul->text();
            const QLabel *l = f->findChild<QLabel *>(QStringLiteral("Label_uciete"));
            // A missing label and a hidden one both give an empty text, which then fails the
            // comparison below instead of crashing the handler.
            uciete = l && !l->isHidden() ? l->text() : QString();
            pomin = !f->CheckBox_skip->isHidden();
            f->Button_tak->click();
        });
        QTest::keyClick(&s, Qt::Key_F9);
        QCOMPARE(tytul, QStringLiteral("Ostrzeżenie: "));
        QVERIFY(!pomin);
        // Compared by its beginning, as the id of the earlier kpr row follows and depends on the
        // database.
        QVERIFY2(uciete.startsWith(QStringLiteral("Numery ucięte do 30 znaków, pod którymi już coś zaksięgowano; to nie "
                                                  "dowodzi, że to te same dokumenty (zostaną zaksięgowane):\n")
                                   + pelny + QStringLiteral(" (ucięty do ") + uciety + QStringLiteral(") (Id.KPR=")),
                 qPrintable(uciete));
        QVERIFY(s.ksiegowano);
        const db::Params nr{{"d", uciety.toStdString()}};
        QCOMPARE(b.ile("SELECT COUNT(*) FROM rej WHERE dowod=:d", nr), int64_t{1});
        // Two rows under the cut number: the earlier entry and the document booked now. One row
        // would mean that it had been skipped as a duplicate.
        QCOMPARE(b.ile("SELECT COUNT(*) FROM kpr WHERE dowod=:d", nr), int64_t{2});
    }

    // The plan is refused after the user has confirmed, so this covers the last point at which
    // nothing may be written yet. The review stays open and unbooked, with one error box.
    void aRefusedPlanShowsItsStepAndWritesNothing()
    {
        BazaImportu b;
        TForm_imp_UB s(nullptr);
        s.mode = 1;
        s.akt_ksiega = b.ksiega;
        TabelaImportu t = dokumenty({QStringLiteral("23.0")});
        t.wiersze()[1].kwota_vat = Money::fromRaw(100);  // 0.01 VAT on the exempt rate
        s.ustawTabele(std::move(t));
        s.show();
        s.CB[0]->setCurrentIndex(0);
        QMetaObject::invokeMethod(s.CB[0], "activated", Q_ARG(int, 0));
        s.CB[1]->setCurrentIndex(4);
        QMetaObject::invokeMethod(s.CB[1], "activated", Q_ARG(int, 4));
        naModalnym<TForm_imp_F9>([&](TForm_imp_F9 *f) {
            QTRY_VERIFY(f->Button_tak->isEnabled());
            f->Button_tak->click();
        });
        QTest::keyClick(&s, Qt::Key_F9);
        QVERIFY(s.isVisible());
        QVERIFY(!s.ksiegowano);
        QCOMPARE(b.okna.boxy.size(), 1);
        QVERIFY2(b.okna.boxy[0].startsWith(QStringLiteral("BŁĄD|Wystąpił błąd importu #13|[Niezerowa kwota VAT")),
                 qPrintable(b.okna.boxy[0]));
        // Counts cannot be negative, so a sum of zero proves both tables empty.
        QCOMPARE(b.ile("SELECT COUNT(*) FROM kpr") + b.ile("SELECT COUNT(*) FROM rej"), int64_t{0});
        s.close();
        QTest::keyClick(&s, Qt::Key_Escape);
    }

    void aLumpSumImportNeedsItsRateAndRemembersIt()
    {
        BazaImportu b;
        // The scale is inserted only when the table is empty, so rates already in the database are
        // left as they are.
        if (b.m.queryValue("SELECT COUNT(*) FROM skala_rycz").toInt() == 0)
            b.m.execute("INSERT INTO skala_rycz (od_roku, st_a, st_b, st_c, st_d, st_e, st_f, st_g, st_h, st_i, st_j,"
                        " st_k, st_l) VALUES (2022, 17, 15, 14, 12.5, 12, 10, 8.5, 5.5, 3, 2, 0, 0)");
        const astawkirycz sr = Tdm::get_stawki_rycz(b.m, b.f, 2024);
        // The seventh rate of the year's scale. The combo shows it at index 7, one further,
        // because index 0 stands for no rate chosen.
        const Money ostatnia = sr[6];
        QVERIFY(!ostatnia.isZero());
        // A remembered rate that matches no entry of the list must not preselect anything: the
        // combo stays at 0 and the warning label is shown.
        b.dm.konfiguracja_pisz(QStringLiteral("stawka_rycz_def"), QStringLiteral("IMP"), QStringLiteral("1,23 %"));
        {
            TForm_imp_UB s(nullptr);
            s.ryczalt = true;
            s.ustawTabele(dokumenty({QStringLiteral("23.0")}));
            s.show();
            QVERIFY(!s.GB_rycz->isHidden());
            QCOMPARE(s.CB_rycz->count(), 8);
            QCOMPARE(s.CB_rycz->currentIndex(), 0);
            QVERIFY(!s.Label_rycz_ok->isHidden());
            s.zamknij(0);
        }
        // The remembered rate is kept as text, so it is built with the same two-decimal format and
        // " %" ending as the value above. This section carries the firm's number and wins over the
        // default, which is still in place.
        b.dm.konfiguracja_pisz(QStringLiteral("stawka_rycz_3"), QStringLiteral("IMP"),
                               Tdm::myformatcurr(QStringLiteral("#0.00"), ostatnia) + QStringLiteral(" %"));
        TForm_imp_UB s(nullptr);
        s.ryczalt = true;
        s.mode = 1;
        s.akt_ksiega = b.ksiega;
        s.ustawTabele(dokumenty({QStringLiteral("23.0")}));
        s.show();
        QCOMPARE(s.CB_rycz->currentIndex(), 7);
        QVERIFY(s.Label_rycz_ok->isHidden());
        // The lump-sum rate does not replace the VAT mapping: both source rates have to be mapped
        // as well, 23.0 to index 0 and zw to index 4.
        for (int k : {0, 1}) {
            s.CB[static_cast<size_t>(k)]->setCurrentIndex(k == 0 ? 0 : 4);
            QMetaObject::invokeMethod(s.CB[static_cast<size_t>(k)], "activated", Q_ARG(int, k == 0 ? 0 : 4));
        }
        QVERIFY(s.Button_OK->isEnabled());
        naModalnym<TForm_imp_F9>([&](TForm_imp_F9 *f) {
            QTRY_VERIFY(f->Button_tak->isEnabled());
            f->Button_tak->click();
        });
        QTest::keyClick(&s, Qt::Key_F9);
        QVERIFY(s.ksiegowano);
        QCOMPARE(b.f.queryValue("SELECT stawka_a FROM rycz WHERE dowod='FV/1'").toMoney(), ostatnia);
        // 100 from the first bucket plus 5 from the exempt one: both fall under the single
        // lump-sum rate.
        QCOMPARE(b.f.queryValue("SELECT sprzedaz_a FROM rycz WHERE dowod='FV/1'").toMoney(), Money::fromUnits(105));
        // The VAT register row points to its rycz row through id_wrycz. In this mode the sale goes
        // to rycz and kpr stays empty.
        QCOMPARE(b.ile("SELECT COUNT(*) FROM rej r JOIN rycz y ON y.id=r.id_wrycz"), int64_t{1});
        QCOMPARE(b.ile("SELECT COUNT(*) FROM kpr"), int64_t{0});
    }

    void aReportBeforeTheLowestDayCannotBeConfirmed()
    {
        BazaImportu b;
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_S"), QStringLiteral("23.0"), QStringLiteral("0"));
        b.dm.konfiguracja_pisz(QStringLiteral("stawki_ub_S"), QStringLiteral("zw"), QStringLiteral("4"));
        TForm_imp_UB s(nullptr);
        s.mode = 1;
        // The documents made by dokumenty are dated the 10th, so a lowest day of 15 puts them too
        // early.
        s.minday = 15;
        s.akt_ksiega = b.ksiega;
        s.ustawTabele(dokumenty({QStringLiteral("23.0")}));
        s.show();
        bool tak = true, rem = false;
        naModalnym<TForm_imp_F9>([&](TForm_imp_F9 *f) {
            // Waits on the refusing button, because the confirming one stays disabled here and
            // waiting for it would time out.
            QTRY_VERIFY(f->Button_nie->isEnabled());
            tak = f->Button_tak->isEnabled();
            rem = !f->Label_rem->isHidden();
            QTest::keyClick(f, Qt::Key_T);
            // T has to be ignored together with its disabled button. If it closed the dialog, the
            // N below would have nothing to answer.
            QVERIFY(f->isVisible());
            QTest::keyClick(f, Qt::Key_N);
        });
        QTest::keyClick(&s, Qt::Key_F9);
        QVERIFY(!tak);
        QVERIFY(rem);
        // Answering no closes the review as well, unlike a refused plan, which leaves it open.
        QVERIFY(!s.isVisible());
        QVERIFY(!s.ksiegowano);
        QCOMPARE(b.ile("SELECT COUNT(*) FROM rej"), int64_t{0});
    }

    // Three documents make rows 0-1, 2-3 and 4-5. The second click must add its document to the
    // one already kept, not replace it.
    void bookOnlyThisTwiceLeavesExactlyThoseTwoDocuments()
    {
        BazaImportu b;
        TForm_imp_UB s(nullptr);
        s.ustawTabele(dokumenty({QStringLiteral("23.0"), QStringLiteral("23.0"), QStringLiteral("23.0")}));
        s.show();
        s.ustawWiersz(1);
        s.Button_to_ksieguj->click();
        // Row 1 above is the second row of its document and row 4 the first of another, so the
        // choice has to cover the whole document from either row.
        s.ustawWiersz(4);
        s.Button_to_ksieguj->click();
        QString znaki;
        for (const auto &w : s.tabela().wiersze())
            znaki += w.ignoruj;
        // One character per row, a space for a row to be booked and X for an ignored one: only the
        // middle document is left out.
        QCOMPARE(znaki, QStringLiteral("  XX  "));
        // Today lies outside March 2024: the user is told to check the date.
        QCOMPARE(b.okna.boxy.size(), 2);
        QVERIFY(b.okna.boxy[0].startsWith(QStringLiteral("UWAGA|Sprawdź datę księgowania")));
        s.zamknij(0);
    }

    void addressesAreCompletedByNipAndTheRunCanBeInterrupted()
    {
        BazaImportu b;
        QStringList pytania;
        std::function<void()> hak;
        // The factory is global and its lambda holds references to pytania and hak, locals of this
        // test. It is therefore cleared at the end, before they go out of scope.
        registers::fabrykaUslugNip() = [&] {
            auto r = std::make_unique<RejestrTestowy>();
            r->pytania = &pytania;
            // The hook is copied when the service is made, so hak has to be set before the click
            // that starts the run.
            r->przyPytaniu = hak;
            return std::unique_ptr<registers::UslugiNip>(std::move(r));
        };
        const auto wzor = [] {
            TabelaImportu t = dokumenty({QStringLiteral("23.0"), QStringLiteral("23.0"), QStringLiteral("23.0"),
                                         QStringLiteral("23.0")});
            auto &w = t.wiersze();
            // Written with dashes, yet the register is asked for the bare digits 5260250274.
            w[0].nip = QStringLiteral("526-025-02-74");            // completed
            w[2].nip = QStringLiteral("5260250274");
            w[2].adres = QStringLiteral("Już jest");              // has an address: not asked
            // The weighted sum of the first nine digits is 169, and 169 mod 11 is 4, so a last
            // digit of 5 is wrong where the 4 of the NIP above is right.
            w[4].nip = QStringLiteral("5260250275");              // bad checksum: not asked
            w[6].nip = QStringLiteral("7740001454");              // completed
            return t;
        };
        {
            TForm_imp_UB s(nullptr);
            s.ustawTabele(wzor());
            s.show();
            s.Button_adresy->click();
            // Checked straight after the click: the run goes on in the event loop, editing is
            // locked meanwhile and the same button now interrupts it.
            QVERIFY(!s.Button_F4->isEnabled());
            QCOMPARE(s.Button_adresy->text(), QStringLiteral("Przerwij"));
            // The caption coming back marks the end of the run. Results read before that could be
            // incomplete.
            QTRY_COMPARE(s.Button_adresy->text(), QStringLiteral("Uzupełnij adresy"));
            QCOMPARE(pytania.join(u','), QStringLiteral("5260250274,7740001454"));
            QCOMPARE(s.tabela().wiersze()[0].adres, QStringLiteral("00-001 Warszawa, Kwiatowa 1"));
            QCOMPARE(s.tabela().wiersze()[2].adres, QStringLiteral("Już jest"));
            QCOMPARE(s.tabela().wiersze()[6].adres, QStringLiteral("00-001 Warszawa, Kwiatowa 1"));
            QVERIFY(s.Button_F4->isEnabled());
            s.zamknij(0);
        }
        pytania.clear();
        TForm_imp_UB s(nullptr);
        s.ustawTabele(wzor());
        s.show();
        // Clicks the button from inside the first question, when it means "Przerwij". The second
        // NIP is then not asked, and the row that needed it stays without an address.
        hak = [&s] { s.Button_adresy->click(); };
        s.Button_adresy->click();
        QTRY_COMPARE(s.Button_adresy->text(), QStringLiteral("Uzupełnij adresy"));
        QCOMPARE(pytania.size(), 1);
        QVERIFY(s.tabela().wiersze()[6].adres.isEmpty());
        QVERIFY(s.Button_F4->isEnabled());
        QVERIFY(s.Button_ignoruj->isEnabled());
        registers::fabrykaUslugNip() = {};
        s.zamknij(0);
    }

    // Row 1 continues the document begun in row 0. Deleting is offered from the first row, and a
    // new number given there is carried to the continuation row.
    void deleteIsOnlyOnAFirstRowAndF4LimitsTheNumber()
    {
        BazaImportu b;
        TForm_imp_UB s(nullptr);
        s.mode = 10;
        s.ustawTabele(dokumenty({QStringLiteral("23.0"), QStringLiteral("8.0")}));
        s.show();
        s.ustawWiersz(1);
        QVERIFY(!s.Button_del->isEnabled());
        s.ustawWiersz(0);
        QVERIFY(s.Button_del->isEnabled());
        int dlugosc = 0;
        bool skladowa = true;
        naModalnym<TForm_imp_F4>([&](TForm_imp_F4 *f) {
            dlugosc = f->Edit_dokument->maxLength();
            skladowa = !f->Label_skladowa->isHidden();
            f->Edit_dokument->setText(QStringLiteral("NOWY/1"));
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        QTest::keyClick(&s, Qt::Key_F4);
        QCOMPARE(dlugosc, 30);
        QVERIFY(!skladowa);
        QCOMPARE(s.tabela().wiersze()[0].dokument, QStringLiteral("NOWY/1"));
        // The continuation row takes the new number with its own ending, but the edit mark goes
        // just to the row that was edited.
        QCOMPARE(s.tabela().wiersze()[1].dokument, QStringLiteral("NOWY/1 - c.d."));
        QCOMPARE(s.tabela().wiersze()[0].edytowano, QStringLiteral("*"));
        QCOMPARE(s.tabela().wiersze()[1].edytowano, QStringLiteral(" "));
        s.zamknij(0);
    }
};
VIMO_QTEST(TForm_imp_UBTest)

class TForm_import_zakresTest : public QObject
{
    Q_OBJECT
private slots:
    void ownInvoicesShowNoGroupsAndTheWholeMonthStartsAtTheLowestDay()
    {
        BazaImportu b;
        // Both days start at 14 and the lowest allowed day is 12. Hence M gives 12 to 31 and not 1
        // to 31.
        TForm_import_zakres z(nullptr, 14, 14, 12, kZrodloFaktury, false);
        z.show();
        QVERIFY(z.GroupBox_zs->isHidden());
        QVERIFY(z.GroupBox_rodzaj->isHidden());
        QTest::keyClick(&z, Qt::Key_M);
        QCOMPARE(z.od(), 12);
        QCOMPARE(z.do_(), 31);
        QTest::keyClick(&z, Qt::Key_PageDown);
        QCOMPARE(z.retval, 2);
    }

    // Both days of the range typed over the day shown: a day past the
    // month's last, or before the first that may be imported, was dropped or
    // put back without a word; now refused beside the box, a day left below
    // the first when the box is left, the focus kept.
    void theDaysOfTheRangeAreTypedOrRefused()
    {
        BazaImportu b;
        const rokres bylo = okres;
        // The period is a global shared with the other tests. The guard puts it back even when a
        // failed check leaves the test early.
        const auto przywroc = qScopeGuard([bylo] { okres = bylo; });
        // November has 30 days, the upper limit passed to dniCyframi below, so a typed 31 lies
        // past the end of the month.
        okres = rokres{2026, 11};
        TForm_import_zakres z(nullptr, 14, 14, 12, kZrodloFaktury, false);
        z.show();
        z.activateWindow();
        // Typed keys and the focus checks need an active window, so the test waits for it before
        // the first digit.
        QVERIFY(QTest::qWaitForWindowActive(&z));
        for (QSpinBox *dzien : {z.e_od, z.e_do})
            for (const vimo::testing::DzienCyframi &c : vimo::testing::dniCyframi(12, 30, 17)) {
                vimo::testing::typujDzien(c, dzien, dzien == z.e_od ? z.e_do : z.e_od, 17);
                // A check that fails inside the helper returns from the helper alone. Without this
                // test the loops would go on typing into boxes left in an unknown state.
                if (QTest::currentTestFailed())
                    return;
            }
    }

    void aJpkSaleOffersOnlyAllOrWithoutReceiptsAndEscCancels()
    {
        BazaImportu b;
        b.dm.konfiguracja_pisz(QStringLiteral("imp_zjpk_3"), QStringLiteral("wariant"), QStringLiteral("2"));
        TForm_import_zakres z(nullptr, 5, 5, 1, kZrodloJpk, false);
        z.show();
        QVERIFY(z.RB_NO_PG->isChecked());
        QVERIFY(!z.RB_NO_PGF->isEnabled());
        QTest::keyClick(&z, Qt::Key_Escape);
        // Tests the cancel flag by its bits, as retval may hold other bits next to it.
        QCOMPARE(z.retval & kAnulowano, kAnulowano);
    }
};
VIMO_QTEST(TForm_import_zakresTest)

#include "tform_imp_ub_qtest.moc"
