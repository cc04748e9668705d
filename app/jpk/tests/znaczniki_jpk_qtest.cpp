/*
 * Drives the marker dialog and its panel with simulated mouse and key events and checks the sets
 * that come back. A dialog test first registers a callback through naModalnymVDialog and then
 * calls the edit function, which blocks in exec() while the callback clicks and closes the dialog.
 * Two tests put the panel on a plain window instead, to follow the rules between boxes click by
 * click. The marker year and the last unchecked sets are shared state: cleanup() resets the year,
 * and the sets are read right after the dialog that recorded them.
 */
#include "tfedit_dok_jpk_attr.h"
#include "tfjpk_edit_attributes.h"

#include <modalne_vdialog.h>
#include <vimo_qtest.h>

#include <QPushButton>
#include <QTextEdit>
#include <QTest>

using namespace vimo;
using namespace vimo::jpk;
using P = TProcedureID;

namespace {

// With VIMO_ZRZUTY set to a folder, the dialog is saved there as a PNG file
// for a person to look at.
void zrzutZnacznikow(QWidget *w, const char *nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    if (folder.isEmpty())
        return;
    // Lets pending layout and paint events run first, so the picture shows the finished dialog.
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

// Clicks near the left edge, where the check mark is. The box is 110 wide whatever its text, and a
// QCheckBox ignores clicks beyond its mark and label, so a click in the centre could miss a short
// symbol.
void kliknij(TFJpkEditAttributes *p, char kolumna, const char *symbol)
{
    TGTUedit *b = p->pole(kolumna, QString::fromLatin1(symbol));
    // A failed check returns from this helper only; the calling test goes on.
    QVERIFY2(b, symbol);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
}

} // namespace

class ZnacznikiJpkTest : public QObject
{
    Q_OBJECT
private slots:
    void cleanup() { setJpkAttrYear(0); }

    void salesDialogShowsTheMarkersAndTheirWording()
    {
        TGTUSet gtu{TGtuID::GTU_05};
        TProcedureSet proc{P::KOR};
        QString info;
        // A failed check inside the callback leaves just the callback, so this flag, set near its
        // end, tells whether it ran that far.
        bool sprawdzone = false;
        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            TFJpkEditAttributes *p = f->panel();
            QCOMPARE(f->windowTitle(), QStringLiteral("Schemat JPK "));
            // Handing over GTU and procedures builds those two columns. No purchase column exists,
            // so pole('Z', "MK") gives null below.
            QVERIFY(p->isGTU() && p->isSprzedaz() && !p->isZakup());
            QVERIFY(p->pole('G', "GTU_05")->isChecked());
            QVERIFY(p->pole('P', "KOR")->isChecked());
            QVERIFY(!p->pole('G', "GTU_01")->isChecked());
            QVERIFY(!p->pole('Z', "MK"));
            // Taken before the clicks, so the text describes the sets passed in: KOR and GTU_05.
            info = p->info()->toPlainText();
            zrzutZnacznikow(f, "znaczniki_sprzedaz");
            kliknij(p, 'G', "GTU_12");
            kliknij(p, 'G', "GTU_05"); // unchecks
            sprawdzone = true;
            // The key goes to the Cancel button, yet Page Down still counts as OK and the result
            // is 13.
            QTest::keyClick(f->btnCAncel, Qt::Key_PageDown);
        });
        QCOMPARE(editSprzedazDokJPKAttr(nullptr, gtu, proc, false, false), 13);
        QVERIFY(sprawdzone);
        const qsizetype typ = info.indexOf(QStringLiteral("-- TYP TRANSAKCJI --"));
        const qsizetype kor = info.indexOf(QStringLiteral("KOR:\nKorekta podstawy"));
        const qsizetype tow = info.indexOf(QStringLiteral("-- TOWARY/USŁUGI --"));
        const qsizetype g5 = info.indexOf(QStringLiteral("GTU_05:\nDostawa odpadów"));
        // indexOf gives -1 for a missing text, which breaks the ascending chain, so this one check
        // covers presence as well as order.
        QVERIFY2(typ == 0 && typ < kor && kor < tow && tow < g5, qPrintable(info));
        QVERIFY(!info.contains(QStringLiteral("NABYCIE")));
        QCOMPARE(gtu, TGTUSet({TGtuID::GTU_12}));
        QCOMPARE(proc, TProcedureSet({P::KOR}));
        QCOMPARE(lastUncheckedZakup(), TZakupySet{});
        QVERIFY(lastUncheckedGTU().zawiera(TGtuID::GTU_05));
    }

    void purchaseKindsExcludeEachOther()
    {
        // The window is declared before the panel so that the panel is destroyed first. As the
        // panel's QObject parent, the window would otherwise delete an object that lives on the
        // stack.
        QWidget okno;
        okno.resize(976, 394);
        okno.show();
        TFJpkEditAttributes p(&okno);
        p.setZakupy({P::MK, P::MPP});
        QVERIFY(!p.isGTU() && p.isZakup());
        struct Krok
        {
            const char *klik;
            TZakupySet po;
        };
        // Each step starts from the state the previous one left. VAT_RR, MK and WEW replace one
        // another while MPP and IMP keep their state; the second click on WEW unchecks it and
        // brings no other kind back.
        const Krok kroki[] = {
            {"VAT_RR", {P::VAT_RR, P::MPP}},
            {"MK", {P::MK, P::MPP}},
            {"VAT_RR", {P::VAT_RR, P::MPP}},
            {"WEW", {P::WEW, P::MPP}},
            {"IMP", {P::WEW, P::MPP, P::IMP}},
            {"WEW", {P::MPP, P::IMP}},
        };
        for (const Krok &k : kroki) {
            kliknij(&p, 'Z', k.klik);
            QCOMPARE(p.zakupy(), k.po);
        }
        // MPP and IMP are left, and MPP comes first because the info text is sorted by id.
        QVERIFY(p.info()->toPlainText().startsWith(QStringLiteral("-- NABYCIE --\nMPP:\nTransakcja")));
        QTest::mouseClick(p.kasuj('Z'), Qt::LeftButton);
        QCOMPARE(p.zakupy(), TZakupySet{});
        QCOMPARE(p.info()->toPlainText(), QString());
    }

    void sameSymbolFollowsAndSalesKindsExclude()
    {
        QWidget okno;
        okno.resize(976, 394);
        okno.show();
        TFJpkEditAttributes p(&okno);
        // Puts all three columns on one panel, which neither edit function does, so the links
        // between sales and purchase boxes come into play.
        p.setGTU({});
        p.setProcedres({P::RO});
        p.setZakupy({P::MK});
        kliknij(&p, 'P', "WEW");
        // WEW stands in both columns and excludes RO, FP and MK, VAT_RR.
        QCOMPARE(p.Procedres(), TProcedureSet({P::WEW}));
        QCOMPARE(p.zakupy(), TZakupySet({P::WEW}));
        // An excluded box is unchecked in its own column only.
        kliknij(&p, 'P', "FP");
        QCOMPARE(p.Procedres(), TProcedureSet({P::FP}));
        QCOMPARE(p.zakupy(), TZakupySet({P::WEW}));
        // The link works from the purchase side too: MPP becomes checked in the P column.
        kliknij(&p, 'Z', "MPP");
        QCOMPARE(p.Procedres(), TProcedureSet({P::FP, P::MPP}));
        // Clearing a column runs the click rule for each box.
        QTest::mouseClick(p.kasuj('P'), Qt::LeftButton);
        // WEW and MPP go out in Z because each cleared box in P passes its state to the box with
        // the same symbol.
        QCOMPARE(p.zakupy(), TZakupySet({}));
        QCOMPARE(p.GTU(), TGTUSet{});
    }

    void readOnlyDialogChangesNothing()
    {
        TZakupySet z{P::MK};
        bool sprawdzone = false;
        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            QVERIFY(f->btnOK->isHidden());
            TFJpkEditAttributes *p = f->panel();
            for (const char *s : {"MK", "VAT_RR", "WEW", "MPP", "IMP"})
                QVERIFY2(!p->pole('Z', s)->isEnabled(), s);
            QVERIFY(!p->kasuj('Z')->isEnabled());
            // There is no OK to press with Page Down.
            QTest::keyClick(f, Qt::Key_PageDown);
            QVERIFY(f->isVisible());
            sprawdzone = true;
            QTest::keyClick(f, Qt::Key_Escape);
        });
        // Both flags are true here: read-only wins over grayed, and Escape ends the dialog with
        // 27.
        QCOMPARE(editZakupyDokJPKAttr(nullptr, z, true, true), 27);
        QVERIFY(sprawdzone);
        QCOMPARE(z, TZakupySet({P::MK}));
    }

    void cancelledDialogWritesNothingBack()
    {
        TGTUSet gtu{TGtuID::GTU_01};
        TProcedureSet proc;
        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            kliknij(f->panel(), 'G', "GTU_02");
            QTest::mouseClick(f->btnCAncel, Qt::LeftButton);
        });
        QCOMPARE(editSprzedazDokJPKAttr(nullptr, gtu, proc, false, false), 27);
        QCOMPARE(gtu, TGTUSet({TGtuID::GTU_01}));
    }

    void threeStateChangesOnlyWhatWasClicked()
    {
        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            TFJpkEditAttributes *p = f->panel();
            QCOMPARE(p->pole('G', "GTU_01")->checkState(), Qt::PartiallyChecked);
            QCOMPARE(p->pole('P', "KOR")->checkState(), Qt::PartiallyChecked);
            kliknij(p, 'G', "GTU_01");
            kliknij(p, 'G', "GTU_02");
            kliknij(p, 'G', "GTU_02"); // checked, then cleared: never grayed again
            QCOMPARE(p->pole('G', "GTU_02")->checkState(), Qt::Unchecked);
            zrzutZnacznikow(f, "znaczniki_wiele");
            QTest::mouseClick(f->btnOK, Qt::LeftButton);
        });
        const auto w = znacznikiWieluDokumentow(nullptr, QStringLiteral("S"));
        QVERIFY(w);
        // GTU_01 is to be set and GTU_02 to be cleared; KOR was never clicked, stays grayed and is
        // in neither set.
        QCOMPARE(w->first, (std::set<QString>{"GTU_01"}));
        QCOMPARE(w->second, (std::set<QString>{"GTU_02"}));
        QCOMPARE(lastUncheckedGTU(), TGTUSet({TGtuID::GTU_02}));
        QCOMPARE(lastUncheckedProcedures(), TProcedureSet{});

        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            TFJpkEditAttributes *p = f->panel();
            QVERIFY(!p->isGTU());
            kliknij(p, 'Z', "VAT_RR"); // and MK, WEW leave their grayed state as cleared
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        const auto z = znacznikiWieluDokumentow(nullptr, QStringLiteral("K"));
        QVERIFY(z);
        // MPP and IMP stay grayed, so both are left out of the answer.
        QCOMPARE(z->first, (std::set<QString>{"VAT_RR"}));
        QCOMPARE(z->second, (std::set<QString>{"MK", "WEW"}));

        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) { QTest::keyClick(f, Qt::Key_Escape); });
        QVERIFY(!znacznikiWieluDokumentow(nullptr, QStringLiteral("Z")));
        // The register P carries no markers: no dialog at all.
        QVERIFY(!znacznikiWieluDokumentow(nullptr, QStringLiteral("P")));
    }

    void aYearDroppedMarkerHasNoBox()
    {
        // Comes before the dialog, because the boxes are made from the table of the year in force
        // when a set is handed over.
        setJpkAttrYear(2022);
        TGTUSet gtu;
        TProcedureSet proc{P::SW, P::TP};
        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            QVERIFY(!f->panel()->pole('P', "SW"));
            QVERIFY(f->panel()->pole('P', "TP")->isChecked());
            QTest::keyClick(f->panel()->pole('P', "TP"), Qt::Key_PageDown);
        });
        QCOMPARE(editSprzedazDokJPKAttr(nullptr, gtu, proc, false, false), 13);
        // SW had no box to read back, so OK drops it from the set while TP stays.
        QCOMPARE(proc, TProcedureSet({P::TP}));
    }

    // A firm's 2020 period offers the procedures of that year: SW, EE and
    // MPP, not the markers that came in 2021 and 2022.
    void theProcedureListFollowsA2020Period()
    {
        setJpkAttrYear(2020);
        TGTUSet gtu;
        TProcedureSet proc;
        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            for (const char *jest : {"SW", "EE", "MPP", "TP"})
                QVERIFY2(f->panel()->pole('P', QString::fromLatin1(jest)), jest);
            for (const char *brak : {"WSTO_EE", "IED"})
                QVERIFY2(!f->panel()->pole('P', QString::fromLatin1(brak)), brak);
            kliknij(f->panel(), 'P', "SW");
            QTest::keyClick(f->panel()->pole('P', "SW"), Qt::Key_PageDown);
        });
        QCOMPARE(editSprzedazDokJPKAttr(nullptr, gtu, proc, false, false), 13);
        QCOMPARE(proc, TProcedureSet({P::SW}));
    }

    void windowCloseIsTheCancelValue()
    {
        TZakupySet z{P::IMP};
        naModalnymVDialog<TFEditDokJPKAttr>([&](TFEditDokJPKAttr *f) {
            kliknij(f->panel(), 'Z', "IMP");
            // Closing the window ends exec() with neither 13 nor 27, so the edit function returns
            // 2 and the unchecked IMP isn't written back.
            f->close();
        });
        QCOMPARE(editZakupyDokJPKAttr(nullptr, z, false, false), 2);
        QCOMPARE(z, TZakupySet({P::IMP}));
    }
};

VIMO_QTEST(ZnacznikiJpkTest)
#include "znaczniki_jpk_qtest.moc"
