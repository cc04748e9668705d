/*
 * Exercises the freeze and restore of a dataset around bulk work, then a handful of small number,
 * text and resource helpers. pyx_freeze_on() fills a cds_stan from the FakeDataset, the test moves
 * the record by hand, and pyx_freeze_off() gets only that cds_stan, so whatever the way back needs
 * has to be reachable through it. The switches in the fake make single routes back throw, which
 * shows what the restore does when one is closed.
 */
#include <pyx_functions.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>
#include "teksty_testowe.h"

using namespace vimo;

namespace {

// A list of `count` records with a five-row grid buffer; bookmarks are the
// record numbers, so deleting rows invalidates them.
struct FakeDataset : ZbiorZamrazany
{
    int count = 100;
    int rec = 1;
    int bufferRow = 0;
    // Net count: a disable adds one and an enable takes one away, so the expected 0 catches a
    // missing enable as well as a doubled one.
    int disabled = 0;
    bool setRecNoFails = false;
    bool gotoFails = false;
    QByteArray deleted;
    int freed = 0;
    int scrolls = 0;
    AfterScroll handler;

    void disableControls() override { ++disabled; }
    void enableControls() override { --disabled; }
    int recNo() const override { return rec; }
    void setRecNo(int r) override
    {
        if (setRecNoFails)
            throw std::runtime_error("no record numbers");
        rec = r;
    }
    int recordCount() const override { return count; }
    int activeRecord() const override { return bufferRow; }
    QByteArray bookmark() const override { return QByteArray::number(rec); }
    bool bookmarkValid(const QByteArray &b) const override { return b != deleted && b.toInt() <= count; }
    void gotoBookmark(const QByteArray &b) override
    {
        if (gotoFails)
            throw std::runtime_error("lost");
        rec = b.toInt();
        bufferRow = 0; // a jump puts the record at the top of the buffer
    }
    void freeBookmark(const QByteArray &) override { ++freed; }
    void leaveEdit() override {}
    void first() override { rec = 1; }
    void moveBy(int d) override
    {
        rec += d;
        // Only the row is clamped, to 0..4, not the record. After a jump to 40 (row 0), moveBy(-3)
        // gives record 37 still on row 0, and moveBy(3) then gives record 40 on row 3.
        bufferRow = qBound(0, bufferRow + d, 4);
    }
    void resync() override {}
    AfterScroll afterScroll() const override { return handler; }
    void setAfterScroll(AfterScroll h) override { handler = std::move(h); }
};

} // namespace

TEST(Freeze, RestoresTheGridRowAndTheHandler)
{
    FakeDataset ds;
    ds.rec = 40;
    ds.bufferRow = 3;
    // The fake never calls its handler itself, so the count of 1 at the end has to come from
    // pyx_freeze_off().
    ds.handler = [&](ZbiorZamrazany &) { ++ds.scrolls; };
    cds_stan stan;
    pyx_freeze_on(ds, stan);
    EXPECT_EQ(ds.disabled, 1);
    EXPECT_FALSE(ds.handler);
    ds.rec = 90; // the bulk walk
    ds.bufferRow = 0;
    pyx_freeze_off(stan, true);
    EXPECT_EQ(ds.bufferRow, 3);   // the same row of the grid is active again
    EXPECT_EQ(ds.freed, 1);
    EXPECT_EQ(ds.disabled, 0);
    ASSERT_TRUE(ds.handler);
    EXPECT_EQ(ds.scrolls, 1);     // called once on the way out
}

TEST(Freeze, WithoutRestoreKeepsThePosition)
{
    FakeDataset ds;
    ds.rec = 40;
    cds_stan stan;
    pyx_freeze_on(ds, stan);
    ds.rec = 90;
    pyx_freeze_off(stan, false);
    EXPECT_EQ(ds.rec, 90);
    EXPECT_EQ(ds.disabled, 0);
}

TEST(Freeze, LostBookmarkFallsBackToTheRememberedRecord)
{
    FakeDataset ds;
    ds.rec = 40;
    cds_stan stan;
    pyx_freeze_on(ds, stan);
    ds.rec = 90;
    ds.deleted = "40";
    // With the bookmark invalid and setRecNo() throwing, first() and moveBy() are left: from
    // record 1, moveBy(39) reaches 40, while moveBy(40) would overshoot to 41.
    ds.setRecNoFails = true;
    pyx_freeze_off(stan, true);
    EXPECT_EQ(ds.rec, 40); // not one past it
    EXPECT_EQ(ds.disabled, 0);
}

TEST(Freeze, FailuresStillEnableTheControls)
{
    FakeDataset ds;
    ds.rec = 40;
    cds_stan stan;
    pyx_freeze_on(ds, stan);
    // The bookmark is still valid here, but the jump to it throws. An exception leaving
    // pyx_freeze_off() would fail the test.
    ds.gotoFails = true;
    ds.setRecNoFails = true;
    pyx_freeze_off(stan, true);
    EXPECT_EQ(ds.freed, 1); // freed also when the jump failed
    EXPECT_EQ(ds.disabled, 0);
}

TEST(PyxHelpers, RoundChooseAndPad)
{
    EXPECT_DOUBLE_EQ(pyx_myround(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(pyx_myround(2.5, 0), 3);
    EXPECT_EQ(pyx_iif(false, q("a"), q("b")), q("b"));
    EXPECT_EQ(pyx_iif_int(true, 1, 2), 1);
    EXPECT_EQ(pyx_dopelnij(q("  abc"), 6, q(".")), q("abc..."));
    EXPECT_EQ(pyx_dopelnij(q("abcdefgh"), 5, q(".")), q("abcde"));
    // The filler goes in whole, once for each missing place: two are missing, so "-=" is added
    // twice and the result is six long.
    EXPECT_EQ(pyx_dopelnij(q("ab"), 4, q("-=")), q("ab-=-="));
}

TEST(PyxHelpers, DecimalSeparatorSwapReturnsTheOldOne)
{
    EXPECT_EQ(getDecimalSep(), QChar(u','));
    const QChar old = setDecimalSep(u'.');
    EXPECT_EQ(old, QChar(u','));
    EXPECT_EQ(getDecimalSep(), QChar(u'.'));
    // The separator outlives the test, so the comma is put back for whatever runs next.
    setDecimalSep(old);
    EXPECT_EQ(getDecimalSep(), QChar(u','));
}

TEST(PyxHelpers, ResourcesFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"Print_24px_png", "First_24px_bmp"}) {
        QFile f(dir.filePath(q(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(pyx_zasob_istnieje(q("PRINT_24PX_PNG"), dir.path()));
    // The path comes back in the spelling found on disk, which a case-sensitive file system needs.
    EXPECT_EQ(pyx_zasob_sciezka(q("print_24px_png"), dir.path()), dir.filePath(q("Print_24px_png")));
    EXPECT_FALSE(pyx_zasob_istnieje(q("Happy_24px_png"), dir.path()));
    EXPECT_TRUE(pyx_zasob_png(q("Print_24px_png")));
    EXPECT_FALSE(pyx_zasob_png(q("First_24px_bmp")));
}
