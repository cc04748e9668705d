/*
 * Checks the version sheet TForm_V7 as a widget, for several form versions and years and without a
 * database. A typical test builds a sheet from a version and a year, fills it through pokaz or
 * pokazZd or by typing into it, then looks at the controls and, in some tests, reads a fresh
 * ArkuszV7 back through czytaj. Controls are fetched by column or object name through para, pole,
 * flaga, grupa, etykieta and findChild, and a null pointer is how the sheet says that its version
 * lacks one. Tests that type or follow the focus must show and activate the window first, and
 * bring the right page of PC to the front.
 */
#include "vimo_qtest.h"

#include <pole_daty.h>
#include <kwoty_wpisane.h>
#include <pole_kwoty.h>
#include <tform_v7.h>
#include <zrzuty_testowe.h>

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QClipboard>
#include <QToolButton>

#include <cstring>

using vimo::vat7::TForm_V7;

using vimo::dialogi::PoleDaty;
using vimo::kwoty::PoleKwoty;

using namespace vimo;

// The version sheet on its own: the behaviour of its controls, without the
// screen and its database.
class ArkuszV7Test : public QObject
{
    Q_OBJECT

    static void pokazOkno(TForm_V7 &a)
    {
        a.resize(900, 700);
        a.show();
        // QVERIFY returns from the function it stands in, so after a failed wait the window is not
        // activated here, while the calling test goes on with the failure recorded.
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        a.activateWindow();
    }
    static void wpisz(PoleKwoty *p, const QString &tekst)
    {
        // The field needs the focus and its whole text selected before the keys arrive: the typed
        // amount then replaces the old one instead of being inserted into it. Real key events also
        // take the path of a user's typing, which ustawKwote does not.
        p->setFocus();
        p->selectAll();
        QTest::keyClicks(p, tekst);
    }

private slots:
    // Sends each letter the whole way round: the row goes through pokaz into the two radio buttons
    // and comes back through czytaj. The later blocks check what enables a pair, what moves it,
    // and which versions have it.
    void paryTakNieJakWiersz()
    {
        struct P
        {
            QChar wartosc;
            bool tak, nie;
        };
        TForm_V7 a(17, 2023);
        const TForm_V7::ParaTakNie zd = a.para(QStringLiteral("jvat_zd"));
        QVERIFY(zd.grupa && zd.tak && zd.nie);
        QCOMPARE(zd.grupa->objectName(), QStringLiteral("GB_ZD"));
        QCOMPARE(zd.tak->objectName(), QStringLiteral("RB_ZD_tak"));
        // A column shown as a pair is reached through para alone; flaga gives null for it, so the
        // two lookups do not overlap here.
        QVERIFY(!a.flaga(QStringLiteral("jvat_zd")));
        // a blank or anything but "T" and "N" checks neither button
        for (const P &p : {P{u'T', true, false}, P{u'N', false, true}, P{u' ', false, false}}) {
            vat7::ArkuszV7 w;
            w.zd = p.wartosc;
            // The refund request is enabled through gb_zwrot, so its pair is tried in its usable
            // state; the false case comes after the loop.
            w.gb_zwrot = true;
            w.zwrot = p.wartosc;
            a.pokaz({}, w, {});
            QCOMPARE(zd.tak->isChecked(), p.tak);
            QCOMPARE(zd.nie->isChecked(), p.nie);
            QCOMPARE(a.para(QStringLiteral("jwn_zwr")).tak->isChecked(), p.tak);
            // A fresh row, so what it holds after czytaj comes from the buttons and not from the
            // values put in.
            vat7::ArkuszV7 od;
            a.czytaj(od);
            // The blank must come back as a blank: an unanswered question is not the same as "N".
            QCOMPARE(od.zd, p.wartosc);
            QCOMPARE(od.zwrot, p.wartosc);
        }
        // the refund request follows the recompute's decision
        vat7::ArkuszV7 w;
        // The two flags are set against each other, so a sheet that took one group's flag for the
        // other would fail both checks.
        w.gb_zwrot = false;
        w.gb_przysp = true;
        a.pokaz({}, w, {});
        QVERIFY(!a.para(QStringLiteral("jwn_zwr")).grupa->isEnabled());
        QVERIFY(a.para(QStringLiteral("jwn_przysp")).grupa->isEnabled());

        // the number of VAT-ZD attachments chooses the pair
        a.para(QStringLiteral("jvat_zd")).nie->setChecked(true);
        // "Nie" has just been checked, so the 2 has to move the pair to "tak" and the 0 has to
        // move it back. Both directions are tried.
        auto *ile = a.findChild<QSpinBox *>(QStringLiteral("CE_ZD"));
        QVERIFY(ile);
        ile->setValue(2);
        QVERIFY(zd.tak->isChecked());
        ile->setValue(0);
        QVERIFY(zd.nie->isChecked());

        // split payment starts at "nie"; the pairs of other versions
        TForm_V7 v20(20, 2023);
        QVERIFY(v20.para(QStringLiteral("j_mpp")).nie->isChecked());
        QCOMPARE(v20.para(QStringLiteral("j_mpp")).grupa->title(), QStringLiteral(" 69. MPP"));
        // Version 20 has no such pair, and para answers with null members, which a caller has to
        // test before using them.
        QVERIFY(!v20.para(QStringLiteral("jwn_zwr")).grupa);
        // The temporary sheet lives to the end of this statement, so its button is only tested for
        // null and no pointer to it is kept.
        QVERIFY(TForm_V7(15, 2016).para(QStringLiteral("jart89b")).tak);
        QVERIFY(!TForm_V7(22, 2023).para(QStringLiteral("jvat_zd")).grupa);
    }

    // ORD-ZU with a correction; VAT-ZZ and VAT-ZT while their requests are
    // made, up to version 18.
    void zalacznikiWgWnioskow()
    {
        TForm_V7 a(18, 2023);
        vat7::ArkuszV7 w;
        w.gb_zwrot = true;
        w.zwrot = u'T';
        // The column counts reasons from 1 and the combo box counts its items from 0, so reason 3
        // is expected at index 2, under a text that starts with "3.".
        w.powod_zz = 3;
        w.uzas_zz = QStringLiteral("zakup z pomocy zagranicznej");
        a.pokaz({}, w, {});
        a.ustawKorekte(false);
        // The sheet is never shown in this test, so isVisible() would be false for everything.
        // isHidden() tells whether the panel itself was hidden, which is what the requests decide.
        QVERIFY(a.Panel_uzasadnienie->isHidden());
        QVERIFY(!a.Panel_ZZ->isHidden());
        // Nothing in the row asks for the accelerated refund, so its panel stays hidden while the
        // other one shows.
        QVERIFY(a.Panel_ZT->isHidden());
        QCOMPARE(a.CB_ZZ->count(), 4);
        QCOMPARE(a.CB_ZZ->currentIndex(), 2);
        QVERIFY(a.CB_ZZ->currentText().startsWith(QStringLiteral("3. zwrot podatnikowi, który dokonywał nabycia")));
        a.ustawKorekte(true);
        QVERIFY(!a.Panel_uzasadnienie->isHidden());
        // "nie" hides the request; "tak" again shows it with a reason
        a.para(QStringLiteral("jwn_zwr")).nie->setChecked(true);
        QVERIFY(a.Panel_ZZ->isHidden());
        // Clearing the choice makes sure that the index 0 found below was set by checking "tak"
        // again and is not left over from before.
        a.CB_ZZ->setCurrentIndex(-1);
        a.para(QStringLiteral("jwn_przysp")).tak->setChecked(true);
        QVERIFY(!a.Panel_ZT->isHidden());
        a.para(QStringLiteral("jwn_zwr")).tak->setChecked(true);
        QCOMPARE(a.CB_ZZ->currentIndex(), 0);
        // Set from code, 3000 characters are more than the column holds. The row read back has
        // exactly the column's width, so the value cannot overflow it.
        a.Memo_ZT->setPlainText(QString(3000, u'x'));
        vat7::ArkuszV7 od;
        a.czytaj(od);
        // Index 0 goes back as reason 1, the reverse of the shift seen with reason 3.
        QCOMPARE(od.powod_zz, 1);
        // The note was hidden and shown again in between; its text has to survive that.
        QCOMPARE(od.uzas_zz, w.uzas_zz);
        QCOMPARE(od.uzas_zt.size(), vat7::szerokoscKolumny("uzas_zt"));
        a.Memo_uzasadnienie->setPlainText(QString(2000, u'y'));
        // This note is held to its bound in the field itself: of 2000 characters set from code,
        // 1500 remain on the screen.
        QCOMPARE(a.Memo_uzasadnienie->toPlainText().size(), 1500);
        // from version 19 the requests have no attachments on the sheet
        QVERIFY(!TForm_V7(21, 2023).Panel_ZZ);
    }

    // The justification and the requests' notes typed or pasted past their
    // column: refused with the bound beside the note, the text and the
    // cursor as they were (never cut at the bound in silence), and typing
    // on goes in where it is typed.
    void notatkiPonadKolumneOdmawiaja()
    {
        TForm_V7 a(18, 2023);
        vat7::ArkuszV7 w;
        w.gb_zwrot = true;
        w.zwrot = u'T';
        a.pokaz({}, w, {});
        a.ustawKorekte(true);
        // The note of this request sits in a panel hidden until the request is made, and a hidden
        // field cannot take the focus.
        a.para(QStringLiteral("jwn_przysp")).tak->setChecked(true);
        a.show();
        QVERIFY(QTest::qWaitForWindowExposed(&a));
        a.activateWindow();
        // A widget has the focus only while its window is the active one, so the hasFocus checks
        // below depend on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&a));
        for (auto [m, najwyzej] : {std::pair{a.Memo_uzasadnienie, 1500},
                                   std::pair{a.Memo_ZT, int(vat7::szerokoscKolumny("uzas_zt"))}}) {
            const QString nazwa = m->objectName();
            const QString powod = kwoty::komunikatDlugosci(najwyzej);
            m->setFocus();
            QTRY_VERIFY2(m->hasFocus(), qPrintable(nazwa));
            // One character short of the bound: the "a" typed below still fits and the "b" is the
            // first to be refused. For the justification that is 1499 characters, then 1500.
            const QString pelny = QString(najwyzej - 1, u'y');
            m->setPlainText(pelny);
            QTextCursor k = m->textCursor();
            // Position 10 is inside the text, neither its start nor its end, so a refusal that put
            // the whole text in anew would be seen by the cursor moving.
            k.setPosition(10);
            m->setTextCursor(k);
            // Made anew for each note, before the typing, so the counts below start from zero for
            // each of them.
            testing::PudloOdmow odmowy;
            QTest::keyClicks(m, QStringLiteral("ab"));
            QCOMPARE(odmowy.pokazane.size(), 1);
            // The message is the part of the entry before the first slash, and it must name the
            // bound of this very note.
            QCOMPARE(odmowy.pokazane.value(0).section(u'/', 0, 0), powod);
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            // Ten old characters, the accepted "a", then the rest. The refused "b" leaves no
            // trace, and the cursor stands at 11, just after the "a".
            const QString zA = pelny.left(10) + u'a' + pelny.mid(10);
            QCOMPARE(m->toPlainText(), zA);
            QCOMPARE(m->textCursor().position(), 11);
            QVERIFY(m->hasFocus());
            // a paste past the bound refused whole, a line break or not
            QGuiApplication::clipboard()->setText(QStringLiteral("x\nz"));
            // The text is at its bound already, so not one of the three pasted characters fits,
            // and nothing of them may go in.
            QTest::keySequence(m, QKeySequence::Paste);
            QCOMPARE(odmowy.pokazane.size(), 2);
            QCOMPARE(m->toPlainText(), zA);
            QCOMPARE(m->textCursor().position(), 11);
            // what the bookkeeper does next: a sign taken back, another typed
            QTest::keyClick(m, Qt::Key_Backspace);
            // Backspace took the "a" away and freed one place, so the "c" fits at position 10 and
            // the count of refusals stays at 2.
            QTest::keyClicks(m, QStringLiteral("c"));
            QCOMPARE(m->toPlainText(), pelny.left(10) + u'c' + pelny.mid(10));
            QCOMPARE(odmowy.pokazane.size(), 2);
        }
        vat7::ArkuszV7 od;
        a.czytaj(od);
        // The accepted text is 1499 characters and the "c", so the row gets all 1500, with the "c"
        // at index 10.
        QCOMPARE(od.uzasadnienie.size(), 1500);
        QCOMPARE(od.uzasadnienie.at(10), u'c');
    }

    // Shows the same sheet for both kinds of taxpayer and compares which identification fields are
    // hidden with the table. Kind 2 brings the given name; in version 19 kind 1 has the REGON and
    // kind 2 the birth date, and the cases of versions 20 and 22 have neither.
    void identyfikacjaWgRodzajuPodatnika()
    {
        struct P
        {
            int wersja, rodzaj;
            bool imie, regon, dataUr;
        };
        for (const P &p : {P{19, 1, false, true, false}, P{19, 2, true, false, true}, P{20, 1, false, false, false},
                           P{22, 2, true, false, false}}) {
            TForm_V7 a(p.wersja, 2023);
            vat7::ArkuszV7 w;
            w.rodz_pod = p.rodzaj;
            a.pokaz({}, w, {});
            QCOMPARE(a.Label_nazwa_zu->text(), p.rodzaj == 1 ? QStringLiteral("Nazwa pełna") : QStringLiteral("Nazwisko"));
            QCOMPARE(!a.Edit_imie_zu->isHidden(), p.imie);
            QCOMPARE(!a.Label_imie_ZU->isHidden(), p.imie);
            QCOMPARE(!a.Edit_REGON_zu->isHidden(), p.regon);
            QCOMPARE(!a.DE_data_ur->isHidden(), p.dataUr);
            QCOMPARE(!a.Label_data_ur->isHidden(), p.dataUr);
            // each shown field and label on a place of its own
            a.show();
            // Positions are final only after the window has been laid out, so the geometry is
            // compared once it is exposed.
            QVERIFY(QTest::qWaitForWindowExposed(&a));
            const QList<QWidget *> pola{a.Label_nazwa_zu, a.Edit_nazwa_zu, a.Label_imie_ZU, a.Edit_imie_zu,
                                        a.Label_regon, a.Edit_REGON_zu, a.Label_data_ur, a.DE_data_ur};
            // Starting j at i + 1 compares each pair once, 28 pairs for the 8 widgets. Hidden ones
            // are passed over, since their geometry takes no room on the screen.
            for (qsizetype i = 0; i < pola.size(); ++i)
                for (qsizetype j = i + 1; j < pola.size(); ++j)
                    if (!pola[i]->isHidden() && !pola[j]->isHidden())
                        QVERIFY2(!pola[i]->geometry().intersects(pola[j]->geometry()),
                                 qPrintable(pola[i]->objectName() + u'/' + pola[j]->objectName()));
        }
    }

    // The bound is on the size of the amount, whatever its sign, and 0.90 itself is still below
    // notice: 0.90 hides both labels, while 0.91 and -0.91 show them.
    void niepodlegajaceTylkoPowyzej90Groszy()
    {
        TForm_V7 a(20, 2023);
        for (const char *n : {"0.90", "0.91", "-0.91"}) {
            vat7::KwotyV7 k;
            k.nnp = *Money::parse(n);
            a.pokaz(k, {}, {});
            const bool widac = std::strcmp(n, "0.90") != 0;
            QCOMPARE(!a.Label_nnp->isHidden(), widac);
            QCOMPARE(!a.Label_dno->isHidden(), widac);
        }
    }

    // Feeds lists of VAT-ZD rows and checks the totals, the number of attachments and, on version
    // 17, the lowest count that can be entered.
    void wierszeVatZd()
    {
        TForm_V7 a(20, 2023);
        a.pokazZd({});
        QVERIFY(a.Label_liczba_ZD->isHidden());
        QCOMPARE(a.Label_nZD->text(), QStringLiteral("0"));
        QCOMPARE(a.Label_vZD->text(), QStringLiteral("0"));
        // Nine rows are one more than the eight that go with a single attachment. Row 0 has no
        // amounts, so it counts as a row but adds nothing to the totals.
        std::vector<Tdm::rvat_zd> zd(9);
        for (size_t i = 0; i < zd.size(); ++i) {
            zd[i].dluznik = QStringLiteral("Dłużnik ") + QString::number(i);
            zd[i].kwota_netto = Money::fromUnits(i == 0 ? 0 : 1000);
            zd[i].kwota_vat = *Money::parse(i == 0 ? "0" : "230.50");
        }
        // The first eight rows: one empty and seven of 1000 net, hence -7 000 and one attachment.
        a.pokazZd({zd.begin(), zd.begin() + 8});
        QCOMPARE(a.Label_liczba_ZD->text(), QStringLiteral("Liczba załączników: 1"));
        // only the rows with a net above 0 lower the base
        QCOMPARE(a.Label_nZD->text(), QStringLiteral("-7 000"));
        // Seven times 230.50 is 1 613.50, shown as 1 614. The sum is rounded and not the rows:
        // rounding each one first would give 1 617 or 1 610.
        QCOMPARE(a.Label_vZD->text(), QStringLiteral("-1 614"));
        a.pokazZd(zd);
        // The ninth row no longer fits the first attachment, so the count goes to 2.
        QCOMPARE(a.Label_liczba_ZD->text(), QStringLiteral("Liczba załączników: 2"));
        QCOMPARE(a.grid_zd->rowCount(), 9);
        QCOMPARE(a.grid_zd->item(1, 0)->text(), QStringLiteral("Dłużnik 1"));
        QVERIFY(!TForm_V7(22, 2023).Label_liczba_ZD);
        TForm_V7 v17(17, 2023);
        auto *ile = v17.findChild<QSpinBox *>(QStringLiteral("CE_ZD"));
        v17.pokazZd(zd);
        // While there are rows, the count cannot go down to zero: 0 ends as 1. After the empty
        // list below, 0 is accepted again.
        ile->setValue(0);
        QCOMPARE(ile->value(), 1);
        v17.pokazZd({});
        ile->setValue(0);
        QCOMPARE(ile->value(), 0);
    }

    // Checks which sections of part 2 start folded, which labels lie in which section, and that
    // the button folds and unfolds them.
    void sekcjeCzesci2()
    {
        TForm_V7 a(22, 2023);
        for (int nr = 1; nr <= 4; ++nr) {
            const TForm_V7::Sekcja s = a.sekcja(nr);
            QVERIFY(s.przycisk && s.panel);
            QCOMPARE(s.przycisk->objectName(), QStringLiteral("SpButt_D") + QString::number(nr));
            // the art. 89b sections start folded
            QCOMPARE(s.przycisk->text(), nr <= 2 ? QStringLiteral("Zwiń") : QStringLiteral("Rozwiń"));
            QCOMPARE(s.panel->isHidden(), nr > 2);
        }
        // The panel's name does not follow the section's number as the button's does: section 4
        // has SpButt_D4 but Panel_D3b.
        QCOMPARE(a.sekcja(4).panel->objectName(), QStringLiteral("Panel_D3b"));
        // isAncestorOf finds the label at any depth, so the test does not depend on the layouts
        // between the panel and the label.
        QVERIFY(a.sekcja(1).panel->isAncestorOf(a.etykieta(QStringLiteral("vst_op"))));
        QVERIFY(a.sekcja(2).panel->isAncestorOf(a.etykieta(QStringLiteral("v_zakup"))));
        QVERIFY(a.sekcja(3).panel->isAncestorOf(a.etykieta(QStringLiteral("zv_zd_tow_handl"))));
        QVERIFY(a.sekcja(4).panel->isAncestorOf(a.etykieta(QStringLiteral("zv_zd4_rej"))));
        // Section 1 starts open and section 3 starts folded, so the two clicks try both
        // directions. click() works on a window that is not shown.
        a.sekcja(1).przycisk->click();
        QVERIFY(a.sekcja(1).panel->isHidden());
        QCOMPARE(a.sekcja(1).przycisk->text(), QStringLiteral("Rozwiń"));
        a.sekcja(3).przycisk->click();
        QVERIFY(!a.sekcja(3).panel->isHidden());
        QCOMPARE(a.sekcja(3).przycisk->text(), QStringLiteral("Zwiń"));
        // versions 15 and 16 have no art. 89b ust. 4 breakdown
        TForm_V7 v16(16, 2016);
        QVERIFY(v16.sekcja(3).panel);
        QVERIFY(!v16.sekcja(4).panel);
    }

    // Types the bank refund and watches the choice of route: an amount opens the group with d180
    // chosen, and a zero closes it with no route left.
    void trasaZwrotuIdzieZaKwota()
    {
        TForm_V7 a(22, 2023);
        pokazOkno(a);
        // An empty row first, so the group is known to start closed, from an amount of zero.
        a.pokaz({}, {}, {});
        PoleKwoty *bank = a.pole(QStringLiteral("e_do_zwr"));
        QVERIFY(bank);
        QVERIFY(!a.GB_do_zwr->isEnabled());
        wpisz(bank, QStringLiteral("500"));
        QVERIFY(a.GB_do_zwr->isEnabled());
        // Checked straight after the keys, without leaving the field: the route has to react to
        // the typing itself.
        QVERIFY(a.trasa(vat7::Trasa::d180)->isChecked());
        // Another route than the default one is chosen, so clearing it below is more than undoing
        // what the sheet has set.
        a.trasa(vat7::Trasa::d15)->setChecked(true);
        QVERIFY(!a.trasa(vat7::Trasa::d180)->isChecked());
        wpisz(bank, QStringLiteral("0"));
        QVERIFY(!a.GB_do_zwr->isEnabled());
        // Qt does not let the checked button of an exclusive group be unchecked in the plain way,
        // so each of the six routes is looked at for one that stayed on.
        for (auto t : {vat7::Trasa::na_rach, vat7::Trasa::d15, vat7::Trasa::d25, vat7::Trasa::d40, vat7::Trasa::d60,
                       vat7::Trasa::d180})
            QVERIFY(!a.trasa(t)->isChecked());
        // a route without a refund does not stay chosen
        a.trasa(vat7::Trasa::d60)->setChecked(true);
        // setChecked works from code on a disabled button too, so the group being closed is not
        // enough: the sheet itself has to take the choice back.
        QVERIFY(!a.trasa(vat7::Trasa::d60)->isChecked());
        // the percentage of a JPK_V7 month is never typed
        QVERIFY(!a.pole(QStringLiteral("proc"))->isEnabled());
        QVERIFY(TForm_V7(20, 2023).pole(QStringLiteral("proc"))->isEnabled());
    }

    // Follows one tick that opens two fields, gives them starting values and takes these away
    // again when it is cleared.
    void przyszleZobowiazania()
    {
        TForm_V7 a(21, 2023);
        PoleKwoty *kwota = a.pole(QStringLiteral("kwota_pzob"));
        auto *rodzaj = a.findChild<QLineEdit *>(QStringLiteral("Edit_przyszle_zob"));
        QVERIFY(kwota && rodzaj && a.CB_przyszle_zobow);
        QVERIFY(!kwota->isEnabled());
        QVERIFY(!rodzaj->isEnabled());
        a.CB_przyszle_zobow->setChecked(true);
        QCOMPARE(rodzaj->text(), QStringLiteral("-"));
        QVERIFY(kwota->isEnabled());
        QCOMPARE(kwota->zakres().od, Money::fromUnits(1));
        // With the tick the lowest amount becomes 1, and the amount of 0 moves up to it at once,
        // so the field never shows a value outside its range.
        QCOMPARE(kwota->kwota(), Money::fromUnits(1));
        kwota->ustawKwote(Money::fromUnits(300));
        a.CB_przyszle_zobow->setChecked(false);
        // The amount and its lower bound go back together: a 0 would not be valid under a bound of
        // 1.
        QCOMPARE(kwota->kwota(), Money());
        QCOMPARE(kwota->zakres().od, Money());
        QVERIFY(!rodzaj->isEnabled());
    }

    // Follows the tick for a refund to the VAT account: an amount sets it, and clearing it while
    // the amount stays is marked by colour.
    void zwrotNaRachunekVat()
    {
        TForm_V7 a(20, 2023);
        pokazOkno(a);
        a.pokaz({}, {}, {});
        PoleKwoty *rach = a.pole(QStringLiteral("e_do_zwr_vat"));
        QVERIFY(rach && a.CB_zwrot_rachVAT);
        QCOMPARE(a.CB_zwrot_rachVAT->objectName(), QStringLiteral("CB_zwrot_rachVAT"));
        // The ordinary colour is taken before anything is marked, so the last check compares with
        // the style in use and not with a fixed colour.
        const QColor zwykly = a.CB_zwrot_rachVAT->palette().color(QPalette::WindowText);
        // The amount is on this page, and typing needs a visible field that can take the focus.
        a.PC->setCurrentIndex(3);
        wpisz(rach, QStringLiteral("1200"));
        QVERIFY(a.CB_zwrot_rachVAT->isChecked());
        // cleared by hand while the amount stays: the caption turns red
        a.CB_zwrot_rachVAT->click();
        QVERIFY(!a.CB_zwrot_rachVAT->isChecked());
        QCOMPARE(a.CB_zwrot_rachVAT->palette().color(QPalette::WindowText), QColor(Qt::red));
        a.CB_zwrot_rachVAT->click();
        QCOMPARE(a.CB_zwrot_rachVAT->palette().color(QPalette::WindowText), zwykly);
        // version 18 also asks for the refund (VAT-ZZ) with it
        TForm_V7 v18(18, 2023);
        // Set from code on a sheet that is never shown, so the ticks must follow the value itself
        // and not only the keys.
        v18.pole(QStringLiteral("e_do_zwr_vat"))->ustawKwote(Money::fromUnits(50));
        QVERIFY(v18.CB_zwrot_rachVAT->isChecked());
        QVERIFY(v18.para(QStringLiteral("jwn_zwr")).tak->isChecked());
    }

    // The taxpayer's ticks sit in their groups as each version's form has
    // them; what is ticked still goes to its column.
    void grupyPodatnika()
    {
        struct P
        {
            int wersja;
            const char *obnizenie;       // group of CB_obnizenie, "" on a row of its own
            const char *tytulObnizenia;
            const char *podpisObnizenia;
            const char *zwrotRachVat;    // group of CB_zwrot_rachVAT, nullptr: none in the version
            bool wyk;                    // GB_wyk with the ticks of art. 119 ff.
        };
        const P przypadki[] = {
            {17, nullptr, nullptr, nullptr, nullptr, false},
            {18, "GB_korzysta", " Podatnik ", "67. korzysta z obniżenia zobowiązania podatkowego (art. 108d)",
             "GB_korzysta", false},
            {19, "GB_korzysta", " Podatnik ", "67. korzysta z obniżenia zobowiązania podatkowego (art. 108d)",
             "GB_korzysta", false},
            {20, "GB_korzysta", " Podatnik ", "67. korzysta z obniżenia zobowiązania podatkowego (art. 108d)",
             "GB_korzysta", false},
            {21, "GB_korzysta", " Podatnik korzysta z obniżenia (108d) ", "67. tak", nullptr, true},
            {22, "GB_wyk", " Podatnik ", "67. korzysta z obniżenia zobowiązania podatkowego (art. 108d)", nullptr, true},
        };
        for (const P &p : przypadki) {
            // The version as text goes with the checks as their message, so a failure inside the
            // loop tells which row of the table it came from.
            const QByteArray w = QByteArray::number(p.wersja);
            TForm_V7 a(p.wersja, 2023);
            QCheckBox *obn = a.flaga(QStringLiteral("art108d"));
            if (!p.obnizenie) {
                // Version 17 has neither the tick nor the two groups, so nothing is left to check
                // for it.
                QVERIFY2(!obn && !a.grupa(QStringLiteral("GB_korzysta")) && !a.grupa(QStringLiteral("GB_wyk")), w);
                continue;
            }
            QVERIFY2(obn, w);
            QCOMPARE(obn->objectName(), QStringLiteral("CB_obnizenie"));
            // Looks at the direct parent: if the tick stood on a plain widget, the cast would give
            // null and the next check would say so.
            QGroupBox *g = qobject_cast<QGroupBox *>(obn->parentWidget());
            QVERIFY2(g, w);
            QCOMPARE(g->objectName(), QString::fromLatin1(p.obnizenie));
            QCOMPARE(g, a.grupa(QString::fromLatin1(p.obnizenie)));
            QCOMPARE(g->title(), QString::fromUtf8(p.tytulObnizenia));
            QCOMPARE(obn->text(), QString::fromUtf8(p.podpisObnizenia));
            QCheckBox *rach = a.flaga(QStringLiteral("jwn_zwr_vat"));
            QCOMPARE(rach != nullptr, p.zwrotRachVat != nullptr);
            if (rach) {
                // The cast gives QCOMPARE two arguments of one type, which its template needs.
                QCOMPARE(rach->parentWidget(), static_cast<QWidget *>(g));
                QCOMPARE(rach->text(), QStringLiteral("68. wnioskuje o zwrot (poz.58)"));
            }
            QGroupBox *wyk = a.grupa(QStringLiteral("GB_wyk"));
            QCOMPARE(wyk != nullptr, p.wyk);
            for (const char *k : {"art119", "art120", "art122", "art136"}) {
                QCheckBox *c = a.flaga(QString::fromLatin1(k));
                QVERIFY2(c, k);
                // In a version without GB_wyk this compares a real parent with null and gives
                // false, which is the p.wyk of that row. One line thus covers both layouts.
                QCOMPARE(c->parentWidget() == wyk, p.wyk);
            }
            if (wyk)
                QCOMPARE(a.flaga(QStringLiteral("art119"))->text(),
                         QStringLiteral("63. wykonywał czynności, o których mowa w art. 119"));
            QCheckBox *a109 = a.flaga(QStringLiteral("art109b"));
            QCOMPARE(a109 != nullptr, p.wersja == 22);
            if (a109) {
                QCOMPARE(a109->parentWidget(), static_cast<QWidget *>(wyk));
                // the group lists its ticks in the order of the boxes
                QCOMPARE(wyk->layout()->indexOf(a109), 4);
                // The four ticks of the loop above fill places 0 to 3, art109b takes 4 and the
                // reduction tick 5, being in this group in version 22.
                QCOMPARE(wyk->layout()->indexOf(obn), 5);
            }
            // the ticks read back into their columns and go read-only in a view
            vat7::ArkuszV7 z;
            z.obnizenie = true;
            z.a119 = true;
            a.pokaz({}, z, {});
            QVERIFY(obn->isChecked());
            vat7::ArkuszV7 od;
            a.czytaj(od);
            // a136 was left false, so a tick read into a neighbouring column would be noticed.
            QVERIFY(od.obnizenie && od.a119 && !od.a136);
            pokazOkno(a);
            a.PC->setCurrentIndex(3);
            // The scroll area is optional here. Where it exists, the group is scrolled into view
            // so that the screenshot contains it.
            if (auto *sb = a.findChild<QScrollArea *>(QStringLiteral("SB3")))
                sb->ensureWidgetVisible(g);
            testing::zrzutOkna(&a, QStringLiteral("arkusz_v7_podatnik_") + QString::fromLatin1(w));
            a.ustawTylkoOdczyt(true);
            QVERIFY(!obn->isEnabled());
        }
    }

    // The address is judged when the field is left, so the test moves the focus to the next field
    // and back after each change.
    void emailSprawdzanyPrzyWyjsciu()
    {
        TForm_V7 a(19, 2023);
        pokazOkno(a);
        QVERIFY(a.Edit_email);
        vat7::ArkuszV7 w;
        w.email = QStringLiteral("biuro@firma.pl");
        a.pokaz({}, w, {});
        // Taken while a good address is shown, this is the colour the field has to return to; the
        // check below makes sure it is not the warning colour already.
        const QColor zwykly = a.Edit_email->palette().color(QPalette::Base);
        QVERIFY(zwykly != QColor(Qt::yellow));
        auto *nastepny = a.findChild<QLineEdit *>(QStringLiteral("Edit_tel"));
        a.PC->setCurrentIndex(3);
        a.Edit_email->setFocus();
        QTRY_VERIFY(a.Edit_email->hasFocus());
        a.Edit_email->selectAll();
        QTest::keyClicks(a.Edit_email, QStringLiteral("biuro-firma.pl"));
        // Leaving the field is what starts the check; the keys alone are not expected to colour
        // it.
        nastepny->setFocus();
        QCOMPARE(a.Edit_email->palette().color(QPalette::Base), QColor(Qt::yellow));
        // left without a change: the colour stays
        a.Edit_email->setFocus();
        nastepny->setFocus();
        QCOMPARE(a.Edit_email->palette().color(QPalette::Base), QColor(Qt::yellow));
        a.Edit_email->setFocus();
        a.Edit_email->selectAll();
        QTest::keyClicks(a.Edit_email, QStringLiteral("biuro@firma.pl"));
        nastepny->setFocus();
        QCOMPARE(a.Edit_email->palette().color(QPalette::Base), zwykly);
        // a stored address that is no address shows so at once
        w.email = QStringLiteral("brak");
        a.pokaz({}, w, {});
        QCOMPARE(a.Edit_email->palette().color(QPalette::Base), QColor(Qt::yellow));
        QVERIFY(!TForm_V7(21, 2023).Edit_email);
        // version 19 takes no filling date before 2019
        auto *data = a.findChild<PoleDaty *>(QStringLiteral("DE_wypelnienie"));
        QVERIFY(data);
        data->ustawDate(TDate::fromYmd(2018, 12, 31));
        QCOMPARE(data->date(), QDate(2019, 1, 1));
        QCOMPARE(TForm_V7(20, 2023).findChild<PoleDaty *>(QStringLiteral("DE_wypelnienie"))->minimumDate(),
                 PoleDaty::dzienZero());
    }

    // A lone "-" left by a click is refused by the field, which shows again
    // what it held: the declaration is not recomputed as if it held 0.
    void samMinusNiePrzeliczaDeklaracji()
    {
        // The year matters: the version 17 sheet has sp_spis in 2016, as used here, but not in
        // 2017.
        TForm_V7 a(17, 2016);
        pokazOkno(a);
        a.PC->setCurrentIndex(1);
        PoleKwoty *paliw = a.pole(QStringLiteral("sp_paliw"));
        PoleKwoty *spis = a.pole(QStringLiteral("sp_spis"));
        QVERIFY(paliw && spis);
        // The signal stands for a request to recompute, so its count shows whether the lone "-"
        // would have reached the declaration.
        QSignalSpy zmiany(&a, &TForm_V7::kwotaZmieniona);
        wpisz(paliw, QStringLiteral("500"));
        // Leaving the field commits the 500 and gives the single signal that the later count is
        // compared with.
        spis->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(spis->hasFocus());
        QCOMPARE(zmiany.count(), 1);
        // The helper answers with an empty text when the refusal went as expected, and otherwise
        // with what went wrong.
        const QString blad = vimo::testing::odmowaPoKliknieciu(paliw, QStringLiteral("-"), spis);
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QCOMPARE(paliw->text(), QStringLiteral("500,00"));
        // Still the one signal of the 500: neither the "-" nor putting the old amount back may
        // send another.
        QCOMPARE(zmiany.count(), 1);
    }

    // Walks the sheet with Enter forwards and with Up backwards, across the borders between its
    // parts.
    void enterPrzechodziNaNastepnaCzesc()
    {
        {
            // The inner block destroys this sheet before the second one is shown, so the two
            // windows do not compete for the focus.
            TForm_V7 a(17, 2016);
            pokazOkno(a);
            a.PC->setCurrentIndex(0);
            a.Edit_REGON_zu->setFocus();
            // Enter in the last field of a part turns the page and puts the focus in the first
            // field of the next part: from the REGON to sp_spis, and below from sp_paliw to
            // z_zprz.
            QTest::keyClick(a.Edit_REGON_zu, Qt::Key_Return);
            QCOMPARE(a.PC->currentIndex(), 1);
            QTRY_VERIFY(a.pole(QStringLiteral("sp_spis"))->hasFocus());
            PoleKwoty *paliw = a.pole(QStringLiteral("sp_paliw"));
            QVERIFY(paliw);
            paliw->setFocus();
            QTest::keyClick(paliw, Qt::Key_Return);
            QCOMPARE(a.PC->currentIndex(), 2);
            QTRY_VERIFY(a.pole(QStringLiteral("z_zprz"))->hasFocus());
        }
        TForm_V7 a(17, 2017);
        pokazOkno(a);
        // Up: back one field, from a part's first field to the part before
        a.PC->setCurrentIndex(3);
        PoleKwoty *zaniech = a.pole(QStringLiteral("e_zaniech"));
        zaniech->setFocus();
        // With Shift the key is not a step back, so the focus has to stay where it is.
        QTest::keyClick(zaniech, Qt::Key_Up, Qt::ShiftModifier);
        QVERIFY(zaniech->hasFocus());
        QTest::keyClick(zaniech, Qt::Key_Up);
        QTRY_VERIFY(a.pole(QStringLiteral("e_kasy_odl"))->hasFocus());
        QTest::keyClick(a.pole(QStringLiteral("e_kasy_odl")), Qt::Key_Up);
        QCOMPARE(a.PC->currentIndex(), 2);
        // The key is sent straight to the field, the first one of part 2, and the page goes back
        // to 1.
        QTest::keyClick(a.pole(QStringLiteral("z_zprz")), Qt::Key_Up);
        QCOMPARE(a.PC->currentIndex(), 1);
        QVERIFY(!a.pole(QStringLiteral("sp_spis")));
        a.PC->setCurrentIndex(0);
        a.Edit_REGON_zu->setFocus();
        // Without sp_spis the next part begins with another field, and Enter still has to turn the
        // page.
        QTest::keyClick(a.Edit_REGON_zu, Qt::Key_Return);
        QCOMPARE(a.PC->currentIndex(), 1);
    }
};

// The Q_OBJECT class is declared in this source, so the output of moc has to be included after it;
// without that its meta-object would be missing at link time.
VIMO_QTEST(ArkuszV7Test)
#include "tform_v7_qtest.moc"
