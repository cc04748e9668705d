/*
 * Exercises the in-memory dataset through its three ways of loading: rows handed over in vectors,
 * rows fetched from an executed statement, and rows written into cells by a callback. Many tests
 * start from the same five rows and check the visible order by reading the IDs back by position.
 * The change log is followed through edits, inserts and deletes, then undone, committed or merged.
 * Sorting and filtering are checked together with the cursor and bookmarks, which must keep to
 * their rows. The tests with a query need a database; the others run in memory alone.
 */
#include "client_dataset.h"

#include <vimo/db/testing/dbtest.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <ctime>

using vimo::dane::ClientDataSet;
using vimo::dane::DataSetError;
using vimo::dane::TBookmark;
using vimo::dane::TFieldType;
using vimo::dane::TUpdateStatus;
using vimo::dane::typPola;

using namespace vimo;
using namespace vimo::dane;
using db::Value;

namespace {

// Column positions matter: the tests read ID as 0, NAZWA as 1, KWOTA as 2 and DATA as 3. The rows
// given to load must have their values in this order.
std::vector<dane::TFieldDef> pola()
{
    return {
        {"ID", TFieldType::ftInteger, 0, 0, "T", true},
        {"NAZWA", TFieldType::ftWideString, 40, 0, "T", false},
        {"KWOTA", TFieldType::ftFMTBcd, 0, 2, "T", false},
        {"DATA", TFieldType::ftDate, 0, 0, "T", false},
    };
}

// Builds an amount from hundredths: kwota(1250) is 12.50 and kwota(-50) is -0.50.
Value kwota(int64_t grosze) { return db::ScaledInt{grosze, 2}; }

// Five rows in load order; names chosen so that code point and
// case-insensitive orders differ.
void wczytaj(ClientDataSet &ds)
{
    // IDs follow load order, so an expected ID list also shows whether equal rows kept their
    // places. Rows 1 and 4 share an amount, rows 1 and 5 share a date, row 3 has no amount and row
    // 4 no date. Changing a value here shifts the expectations of many tests.
    std::vector<std::vector<Value>> wiersze;
    wiersze.push_back({1, "beta", kwota(1250), db::Date{2024, 3, 1}});
    wiersze.push_back({2, "Alfa", kwota(-50), db::Date{2024, 1, 15}});
    wiersze.push_back({3, "ćma", db::Null{}, db::Date{2023, 12, 31}});
    wiersze.push_back({4, "alfa", kwota(1250), db::Null{}});
    wiersze.push_back({5, "Zeta", kwota(100000), db::Date{2024, 3, 1}});
    ds.load(pola(), std::move(wiersze));
}

// Goes by visible position, so the list reflects the current sort and filter, and the cursor does
// not move while it is read.
std::vector<int> identyfikatory(ClientDataSet &ds)
{
    std::vector<int> ids;
    for (int i = 0; i < ds.recordCount(); ++i)
        ids.push_back(static_cast<int>(ds.row(i)[0].toInt64()));
    return ids;
}

// Counts the three notifications separately, so a test can tell a reload or a new sort from an
// edit or a mere cursor move.
struct LicznikObserwatora : dane::ObserwatorZbioru
{
    int dane = 0, rekordy = 0, przewiniecia = 0;
    void dataChanged() override { ++dane; }
    void recordChanged() override { ++rekordy; }
    void scrolled() override { ++przewiniecia; }
};

} // namespace

TEST(ClientDataSet, EmptyDatasetIsAtBothEnds)
{
    ClientDataSet ds;
    EXPECT_FALSE(ds.active());
    // eof is already true on a closed dataset, so a loop from first() until eof ends without
    // running its body.
    EXPECT_TRUE(ds.eof());
    ds.createDataSet(pola());
    EXPECT_TRUE(ds.active());
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.isEmpty());
    // With no current row the record number is -1 and the bookmark 0, a value gotoBookmark
    // refuses. Fields can still be asked for and read as NULL.
    EXPECT_EQ(ds.recNo(), -1);
    EXPECT_EQ(ds.bookmark(), 0u);
    EXPECT_TRUE(ds.fieldByName("nazwa").isNull());
    ds.next();
    EXPECT_TRUE(ds.eof());
}

TEST(ClientDataSet, NavigationSetsEofAndBofPastTheEnds)
{
    ClientDataSet ds;
    wczytaj(ds);
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    int widziane = 0;
    // eof turns true when next() finds no further row, not on arrival at the last one, so the
    // fifth row is still visited.
    for (ds.first(); !ds.eof(); ds.next())
        ++widziane;
    EXPECT_EQ(widziane, 5);
    EXPECT_EQ(ds.recNo(), 5); // stays on the last row
    ds.prior();
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 4);
    // moveBy returns the steps really taken, with their sign. From row 4 a move by 10 gets one
    // step to row 5; from there a move by -10 gets four steps back to row 1.
    EXPECT_EQ(ds.moveBy(10), 1);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.moveBy(-10), -4);
    EXPECT_TRUE(ds.bof());
    ds.setRecNo(3);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    // Unlike arriving by next(), last() sets eof at once although the cursor stands on a real row.
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.fieldByName("id").asInteger(), 5);
}

TEST(ClientDataSet, FieldByNameUnknownFieldThrows)
{
    ClientDataSet ds;
    wczytaj(ds);
    // Caught by hand because the message is checked too: it quotes the name as the caller wrote
    // it. findField answers the same miss with nullptr.
    try {
        ds.fieldByName("BRAK");
        FAIL();
    } catch (const DataSetError &e) {
        EXPECT_STREQ(e.what(), "Field 'BRAK' not found");
    }
    EXPECT_EQ(ds.findField("brak"), nullptr);
}

TEST(ClientDataSet, AsStringFormatsEachKind)
{
    struct Przypadek { TFieldType typ; Value v; const char *tekst; const char *dlaczego; };
    // The value's own scale decides the decimals: 1250 at scale 3 is 1.250 and prints as 1,25. The
    // 18-digit amount keeps four decimals although the field below is defined with two, and it has
    // more digits than a double can hold exactly.
    const Przypadek przypadki[] = {
        {TFieldType::ftFMTBcd, db::ScaledInt{1250, 3}, "1,25", "trailing zeros dropped"},
        {TFieldType::ftFMTBcd, db::ScaledInt{1200, 2}, "12", "whole number: no comma"},
        {TFieldType::ftFMTBcd, db::ScaledInt{-5, 2}, "-0,05", "negative below one"},
        {TFieldType::ftFMTBcd, db::ScaledInt{123456789012345678, 4}, "12345678901234,5678", "exact, no double"},
        {TFieldType::ftFloat, 0.1, "0,1", "shortest form of a float"},
        {TFieldType::ftInteger, 42, "42", "integer plain"},
        {TFieldType::ftDate, db::Date{2024, 3, 5}, "05.03.2024", "date"},
        {TFieldType::ftDate, db::Date::dayZero(), "", "day 0 is the empty date"},
        {TFieldType::ftTime, db::Time{7, 5, 9, 0}, "07:05:09", "time"},
        {TFieldType::ftTimeStamp, db::Timestamp{{2024, 3, 5}, {}}, "05.03.2024", "midnight: date only"},
        {TFieldType::ftTimeStamp, db::Timestamp{{2024, 3, 5}, {13, 4, 0, 0}}, "05.03.2024 13:04:00", "with time"},
        {TFieldType::ftFixedChar, "AB  ", "AB", "CHAR trimmed"},
        {TFieldType::ftWideString, "AB  ", "AB  ", "VARCHAR as stored"},
        {TFieldType::ftWideString, db::Null{}, "", "NULL empty"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        ClientDataSet ds;
        ds.load({{"X", p.typ, 10, 2, "", false}}, {{p.v}});
        EXPECT_EQ(ds.field(0).asString(), QString::fromUtf8(p.tekst));
    }
}

TEST(ClientDataSet, EditPostCancelAndChangeLogKeepsOriginalOnce)
{
    ClientDataSet ds;
    wczytaj(ds);
    LicznikObserwatora obs;
    ds.addObserver(&obs);
    // Values can be set only between edit or insert and the matching post or cancel; outside of
    // that the assignment throws.
    EXPECT_THROW(ds.fieldByName("NAZWA").setValue("x"), DataSetError);

    ds.edit();
    EXPECT_EQ(ds.state(), dane::TDataSetState::dsEdit);
    ds.fieldByName("NAZWA").setValue("gamma");
    ds.post();
    // A second edit of the same row must not start a second log entry. The entry keeps "beta", the
    // value as loaded, and takes "delta" as the current one, so an update is still compared with
    // what the database held.
    ds.edit();
    ds.fieldByName("NAZWA").setValue("delta");
    ds.fieldByName("KWOTA").setValue("7,5"); // text typed into a decimal field
    ds.post();
    // A cancelled edit goes back to the last posted values, not to the loaded ones, and leaves the
    // log as it was.
    ds.edit();
    ds.fieldByName("NAZWA").setValue("bez zmian");
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("NAZWA").asString(), "delta");
    // Money counts in ten-thousandths, so the typed 7,5 is raw 75000.
    EXPECT_EQ(ds.fieldByName("KWOTA").asCurrency(), Money::fromRaw(75000));
    EXPECT_GT(obs.rekordy, 0);

    ASSERT_EQ(ds.changeCount(), 1);
    const auto zmiany = ds.changes();
    EXPECT_EQ(zmiany[0].kind, TUpdateStatus::usModified);
    EXPECT_EQ(zmiany[0].original[1], Value("beta"));
    EXPECT_EQ(zmiany[0].current[1], Value("delta"));
    EXPECT_EQ(ds.updateStatus(), TUpdateStatus::usModified);

    ds.edit();
    // Text that is no number is refused at the assignment, before any post. The row is still being
    // edited then, hence the cancel.
    EXPECT_THROW(ds.fieldByName("KWOTA").setValue("abc"), DataSetError);
    ds.cancel();

    // The log entry carries the row's bookmark, so one change can be undone without moving the
    // cursor. The original values return and the entry disappears.
    ds.revertChange(zmiany[0].row);
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.fieldByName("NAZWA").asString(), "beta");
    // The observer is declared after the dataset and so destroyed before it; it has to be taken
    // off the list while it still exists.
    ds.removeObserver(&obs);
}

TEST(ClientDataSet, InsertAppendDeleteAndTheLog)
{
    ClientDataSet ds;
    wczytaj(ds);
    ds.setRecNo(2);
    ds.insert();
    EXPECT_EQ(ds.state(), dane::TDataSetState::dsInsert);
    ds.fieldByName("ID").setValue(10);
    ds.post();
    // An inserted row goes before the current one and the cursor stays on it.
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 10);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(identyfikatory(ds), (std::vector<int>{1, 10, 2, 3, 4, 5}));

    // append ignores the cursor and adds at the end: five loaded rows and one inserted before make
    // this the seventh.
    ds.append();
    ds.fieldByName("ID").setValue(11);
    ds.post();
    EXPECT_EQ(ds.recNo(), 7);
    EXPECT_EQ(ds.changeCount(), 2);

    // Inserted, edited, then deleted: never reached the database, leaves the log.
    ds.edit();
    ds.fieldByName("NAZWA").setValue("x");
    ds.post();
    // Editing an inserted row leaves it an insert, since the database has no row yet that an
    // update could name.
    EXPECT_EQ(ds.updateStatus(), TUpdateStatus::usInserted);
    ds.deleteRecord();
    EXPECT_EQ(ds.changeCount(), 1);
    // Deleting the last row moves to the one before it.
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 5);

    // Deleting in the middle moves to the next row.
    ds.setRecNo(3);
    // The order is now 1, 10, 2, 3, 4, 5, so the third row is ID 2 and the cursor goes on to ID 3.
    ds.deleteRecord();
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3);
    const auto zmiany = ds.changes();
    ASSERT_EQ(zmiany.size(), 2u);
    EXPECT_EQ(zmiany[0].kind, TUpdateStatus::usInserted);
    // An insert has no original values and a delete no current ones; code reading the log must
    // look at the kind before indexing either.
    EXPECT_TRUE(zmiany[0].original.empty());
    EXPECT_EQ(zmiany[1].kind, TUpdateStatus::usDeleted);
    EXPECT_EQ(zmiany[1].original[0], Value(2));
    EXPECT_TRUE(zmiany[1].current.empty());

    // Undoing everything removes the inserted row and brings the deleted one back to its old
    // place, not to the end.
    ds.cancelUpdates();
    EXPECT_EQ(identyfikatory(ds), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST(ClientDataSet, CommitAndReplaceRowTakeTheRowOutOfTheLog)
{
    ClientDataSet ds;
    wczytaj(ds);
    ds.edit();
    ds.fieldByName("NAZWA").setValue("nowa");
    ds.post();
    const TBookmark b = ds.bookmark();
    ds.next();
    ds.deleteRecord();
    ASSERT_EQ(ds.changeCount(), 2);
    // Commits the edit of row 1 alone: the new name becomes the row's accepted value, while the
    // delete of row 2 stays in the log.
    ds.commitChange(b);
    EXPECT_EQ(ds.changeCount(), 1);
    // The delete left the cursor on another row, so the committed one has to be found again by its
    // bookmark.
    ASSERT_TRUE(ds.gotoBookmark(b));
    EXPECT_EQ(ds.fieldByName("NAZWA").asString(), "nowa");
    EXPECT_EQ(ds.updateStatus(), TUpdateStatus::usUnmodified);

    ds.replaceRow(b, {1, "z bazy", kwota(1), db::Null{}});
    EXPECT_EQ(ds.fieldByName("NAZWA").asString(), "z bazy");
    // Accepts what is still logged, here the delete, so four rows remain and nothing is left to
    // write.
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 4);
}

TEST(ClientDataSet, SortOrders)
{
    struct Przypadek { const char *pola; bool malejaco; bool bezWielkosci; const char *malejace; std::vector<int> ids; const char *dlaczego; };
    // Expected IDs follow from the five loaded rows. By code point the names run Alfa, Zeta, alfa,
    // beta, ćma, which is 2, 5, 4, 1, 3. Descending by amount is not the ascending list reversed:
    // rows 1 and 4 both hold 12.50 and stay in load order, giving 5, 1, 4, 2, 3. In DATA;ID the
    // date ascends, and the two rows of 1 March come as 5, 1 because ID alone descends.
    const Przypadek przypadki[] = {
        {"NAZWA", false, false, "", {2, 5, 4, 1, 3}, "code points: upper case first, ć after z"},
        {"NAZWA", false, true, "", {2, 4, 1, 5, 3}, "case-insensitive, stable for the equal Alfa/alfa"},
        {"KWOTA", false, false, "", {3, 2, 1, 4, 5}, "NULL first, stable for equal amounts"},
        {"KWOTA", true, false, "", {5, 1, 4, 2, 3}, "descending keeps equal rows in load order"},
        {"DATA;ID", false, false, "ID", {4, 3, 2, 5, 1}, "second field descending only"},
        {"ID", false, false, "", {1, 2, 3, 4, 5}, "rows loaded in key order stay as they are"},
        {"ID", true, false, "", {5, 4, 3, 2, 1}, "rows loaded in key order, sorted the other way"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        ClientDataSet ds;
        wczytaj(ds);
        ds.addIndex({"IX", p.pola, p.malejaco, p.bezWielkosci, p.malejace});
        ds.setIndexName("IX");
        EXPECT_EQ(identyfikatory(ds), p.ids);
    }
    ClientDataSet ds;
    wczytaj(ds);
    ds.setRecNo(3);
    // Sorting moves rows under the cursor, which stays with its row: ID 3 was third and is fifth
    // once the names are in order.
    ds.setIndexFieldNames("NAZWA");
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 3); // the current row is kept
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_THROW(ds.setIndexName("BRAK"), DataSetError);
    EXPECT_THROW(ds.setIndexFieldNames("BRAK"), DataSetError);
    ds.setIndexFieldNames("");
    EXPECT_EQ(identyfikatory(ds), (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(ClientDataSet, ReloadedRowsFollowTheIndexSetBefore)
{
    // A list re-read with its sort already chosen: rows that come in key
    // order but for one pair, in key order with ties, or all in order.
    struct Przypadek { std::vector<std::pair<int, int>> wiersze; std::vector<int> ids; const char *dlaczego; };
    const Przypadek przypadki[] = {
        {{{1, 10}, {2, 20}, {3, 40}, {4, 30}, {5, 50}}, {1, 2, 4, 3, 5}, "one pair out of order deep inside"},
        {{{1, 10}, {2, 10}, {3, 10}, {4, 5}}, {4, 1, 2, 3}, "the last row first, ties in load order"},
        {{{1, 7}, {2, 7}, {3, 7}}, {1, 2, 3}, "all keys equal"},
        {{{1, 1}, {2, 2}}, {1, 2}, "in order"},
        {{}, {}, "no rows"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        ClientDataSet ds;
        // The index is chosen while the dataset is still closed, so load itself has to put the
        // rows in order.
        ds.setIndexFieldNames("KWOTA");
        std::vector<std::vector<Value>> wiersze;
        for (const auto &[id, k] : p.wiersze)
            wiersze.push_back({id, "x", kwota(k), db::Null{}});
        ds.load(pola(), std::move(wiersze));
        EXPECT_EQ(identyfikatory(ds), p.ids);
    }
}

// Posting a changed key moves the row at once. ID 1 becomes 9, goes from first to last place among
// five rows, and the cursor goes along.
TEST(ClientDataSet, EditedRowMovesToItsSortedPlace)
{
    ClientDataSet ds;
    wczytaj(ds);
    ds.setIndexFieldNames("ID");
    ds.first();
    ds.edit();
    ds.fieldByName("ID").setValue(9);
    ds.post();
    EXPECT_EQ(ds.recNo(), 5);
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 9);
}

TEST(ClientDataSet, LocateComparesAsTheFieldsKind)
{
    struct Przypadek { const char *pola; std::vector<Value> wartosci; dane::TLocateOptions opcje; int id; const char *dlaczego; };
    // An ID of 0 means that nothing is found. The first option ignores case, the second accepts
    // the beginning of a text. Amounts compare by value across types: raw -5000 in ten-thousandths
    // equals -50 in hundredths.
    const Przypadek przypadki[] = {
        {"KWOTA", {"12,5"}, {}, 1, "text for a decimal compares as a number"},
        {"KWOTA", {Money::fromRaw(-5000)}, {}, 2, "money against a decimal of two places"},
        {"ID", {"4"}, {}, 4, "text for an integer"},
        {"NAZWA", {"alfa"}, {}, 4, "case-sensitive by default"},
        {"NAZWA", {"ALFA"}, {true, false}, 2, "case-insensitive finds the first"},
        {"NAZWA", {"Ze"}, {false, true}, 5, "partial key"},
        {"NAZWA", {"ze"}, {true, true}, 5, "partial and case-insensitive"},
        {"NAZWA;KWOTA", {"alfa", kwota(1250)}, {}, 4, "two fields"},
        {"KWOTA", {db::Null{}}, {}, 3, "NULL finds NULL"},
        {"DATA", {"15.01.2024"}, {}, 2, "text date for a date field"},
        {"ID", {99}, {}, 0, "not found"},
        {"KWOTA", {"abc"}, {}, 0, "text that is no number finds nothing"},
    };
    for (const auto &p : przypadki) {
        SCOPED_TRACE(p.dlaczego);
        ClientDataSet ds;
        wczytaj(ds);
        // Starting in the middle shows that the search begins at the first row, since IDs 1 and 2
        // are found behind the cursor. For the NULL amount the wanted row is already current, so
        // there only the result tells success from failure.
        ds.setRecNo(3);
        const bool znaleziony = ds.locate(p.pola, p.wartosci, p.opcje);
        EXPECT_EQ(znaleziony, p.id != 0);
        EXPECT_EQ(ds.fieldByName("ID").asInteger(), p.id != 0 ? p.id : 3); // not found: cursor unchanged
    }
    ClientDataSet ds;
    wczytaj(ds);
    // A missing field is a mistake in the call and throws, whereas a missing value just gives
    // false.
    EXPECT_THROW(ds.locate("BRAK", {1}), DataSetError);
}

TEST(ClientDataSet, BookmarksSurviveSortAndDelete)
{
    ClientDataSet ds;
    wczytaj(ds);
    ds.setRecNo(4);
    // A bookmark names the row, not its position: ID 4 is fourth here and third after the sort by
    // name.
    const TBookmark b = ds.bookmark();
    ds.setIndexFieldNames("NAZWA");
    ds.first();
    EXPECT_TRUE(ds.bookmarkValid(b));
    ASSERT_TRUE(ds.gotoBookmark(b));
    EXPECT_EQ(ds.fieldByName("ID").asInteger(), 4);
    ds.deleteRecord();
    // Taken after the delete, which itself moves the cursor, so that the comparison shows the
    // failed jumps alone.
    const int przed = ds.recNo();
    EXPECT_FALSE(ds.bookmarkValid(b));
    EXPECT_FALSE(ds.gotoBookmark(b));
    EXPECT_EQ(ds.recNo(), przed);
    EXPECT_FALSE(ds.gotoBookmark(0));
    EXPECT_FALSE(ds.gotoBookmark(12345));
}

TEST(ClientDataSet, ControlsHoldBackNotificationsAndAfterScroll)
{
    ClientDataSet ds;
    wczytaj(ds);
    LicznikObserwatora obs;
    ds.addObserver(&obs);
    int przewiniecia = 0;
    ds.afterScroll = [&](ClientDataSet &) { ++przewiniecia; };
    ds.next();
    EXPECT_EQ(przewiniecia, 1);
    EXPECT_EQ(obs.przewiniecia, 1);

    ds.disableControls();
    // Disabling nests, so notifications stay held back until enableControls has been called as
    // many times.
    ds.disableControls();
    EXPECT_TRUE(ds.controlsDisabled());
    for (ds.first(); !ds.eof(); ds.next()) {
    }
    ds.setIndexFieldNames("NAZWA");
    EXPECT_EQ(przewiniecia, 1);
    EXPECT_EQ(obs.dane, 0);
    ds.enableControls();
    EXPECT_EQ(obs.dane, 0);
    ds.enableControls();
    EXPECT_FALSE(ds.controlsDisabled());
    EXPECT_EQ(obs.dane, 1); // once, for everything held back
    // Cursor moves made meanwhile are not replayed to the observer; one dataChanged stands for
    // them and for the new sort.
    EXPECT_EQ(obs.przewiniecia, 1);
    ds.enableControls(); // one level too many is harmless
    EXPECT_FALSE(ds.controlsDisabled());
    ds.removeObserver(&obs);
}

TEST(ClientDataSet, SortsAHundredThousandRowsQuickly)
{
    std::vector<std::vector<Value>> wiersze;
    wiersze.reserve(100000);
    // A fixed seed and unsigned arithmetic, which wraps at 32 bits, give the same rows on every
    // run. At most 9973 different names over 100000 rows means about ten rows per name, so the
    // second sort field is really used.
    uint32_t x = 12345;
    for (int i = 0; i < 100000; ++i) {
        x = x * 1103515245u + 12345u;
        wiersze.push_back({i, "kontrahent " + std::to_string(x % 9973), db::ScaledInt{int64_t(x % 100000), 2},
                           db::Date{2024, 1 + int(x % 12), 1}});
    }
    ClientDataSet ds;
    ds.load(pola(), std::move(wiersze));
    // The sort's own processor time: on a machine busy with other tests the
    // wall clock also counts the time this thread waited for a core.
    auto czasWatku = [] {
        // Measures the calling thread alone; work a sort handed to other threads would not show up
        // in this time.
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    // Even that grows when every core is busy (shared caches), so the best
    // of three sorts is held to the limit.
    ds.addIndex({"IX", "NAZWA;KWOTA", false, true, "KWOTA"});
    double sekundy = 1e9;
    for (int proba = 0; proba < 3; ++proba) {
        // Drops the index before the clock starts, so that choosing it again has to sort anew.
        ds.setIndexName(std::string());
        const double start = czasWatku();
        ds.setIndexName("IX");
        sekundy = std::min(sekundy, czasWatku() - start);
    }
    EXPECT_LT(sekundy, 1.0);
    // Comparing neighbours is enough to prove the whole order: names ascend without regard to
    // case, and within equal names the amounts descend.
    for (int i = 1; i < ds.recordCount(); ++i) {
        const auto &a = ds.row(i - 1);
        const auto &b = ds.row(i);
        const int c = QString::fromUtf8(a[1].toString()).compare(QString::fromUtf8(b[1].toString()), Qt::CaseInsensitive);
        ASSERT_LE(c, 0);
        if (c == 0) {
            ASSERT_GE(a[2].toMoney(), b[2].toMoney());
        }
    }
}

TEST(ClientDataSet, FilterHidesRowsAndBookmarksFollow)
{
    ClientDataSet ds;
    wczytaj(ds);
    ds.setRecNo(4);
    // One bookmark is taken on a row that will pass the filter and one on a row that will not.
    const TBookmark czwarty = ds.bookmark();
    ds.setRecNo(5);
    const TBookmark piaty = ds.bookmark();
    // The first option makes the comparison ignore case, which is why both Alfa and alfa pass.
    ds.setFilterOptions({true, false});
    ds.setFilter(QStringLiteral("NAZWA like 'alfa%'"));
    ds.setFiltered(true);
    EXPECT_EQ(identyfikatory(ds), (std::vector<int>{2, 4}));
    EXPECT_EQ(ds.recNo(), 1); // a new filter starts at the first row
    EXPECT_TRUE(ds.bookmarkValid(czwarty));
    EXPECT_TRUE(ds.gotoBookmark(czwarty));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.bookmarkValid(piaty)); // filtered out
    // A row the filter hides cannot be reached by bookmark, and the failed jump leaves the cursor
    // where it was.
    EXPECT_FALSE(ds.gotoBookmark(piaty));
    EXPECT_EQ(ds.recNo(), 2);

    // A row edited so that it no longer passes leaves the view.
    ds.edit();
    ds.fieldByName("NAZWA").setValue("omega");
    ds.post();
    EXPECT_EQ(identyfikatory(ds), (std::vector<int>{2}));
    // The row is hidden, not lost: its change stays in the log and would still be written.
    EXPECT_EQ(ds.changeCount(), 1);

    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
    // The bookmark refused under the filter works again, as the row was there all the time.
    EXPECT_TRUE(ds.gotoBookmark(piaty));

    // An expression that cannot be read leaves the rows unfiltered.
    ds.setFilter(QStringLiteral("NAZWA like"));
    // Setting the text while filtering is off does not report the broken expression; the error
    // comes when the filter is turned on.
    EXPECT_THROW(ds.setFiltered(true), DataSetError);
    EXPECT_FALSE(ds.filtered());
    EXPECT_EQ(ds.recordCount(), 5);
}

// Rows read straight from a query into the dataset.
class ZbiorZZapytania : public db::testing::DatabaseTest
{
protected:
    static constexpr int kWierszy = 60000; // values of several megabytes: the large blocks too

    void SetUp() override
    {
        conn.execute("CREATE TABLE w (id INTEGER NOT NULL PRIMARY KEY, nazwa VARCHAR(60), kwota DECIMAL(12,2),"
                     " data DATE, kiedy TIMESTAMP)");
        // Long names (no inline text), short ones and NULLs in turn.
        conn.execute("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN"
                     " WHILE (i <= 60000) DO BEGIN"
                     "  INSERT INTO w VALUES (:i,"
                     "   CASE MOD(:i, 3) WHEN 0 THEN NULL WHEN 1 THEN 'Kontrahent długiej nazwy nr ' || :i ELSE 'k' || :i END,"
                     "   :i * 0.01, DATEADD(MOD(:i, 365) DAY TO DATE '2024-01-01'),"
                     "   CASE WHEN MOD(:i, 7) = 0 THEN NULL ELSE TIMESTAMP '2024-03-01 12:30:00' END);"
                     "  i = i + 1;"
                     " END END");
    }

    // Repeats the CASE of the insert in C++ and must change along with it. Multiples of 3 are NULL
    // in the table, which this cannot express, so callers have to leave those rows out.
    static std::string nazwa(int i)
    {
        return i % 3 == 1 ? "Kontrahent długiej nazwy nr " + std::to_string(i) : "k" + std::to_string(i);
    }

    void wczytajZapytanie(ClientDataSet &ds, const std::string &sql)
    {
        db::Statement st(conn, sql);
        st.execute();
        std::vector<dane::TFieldDef> defs;
        // The table was created with unquoted names, which Firebird stores in upper case, hence
        // the comparison with "ID". The field list must have one entry per column.
        for (const db::Column &k : st.columns())
            defs.push_back({k.alias, typPola(k), 60, k.scale, "W", k.alias == "ID"});
        ds.load(std::move(defs), st);
    }
};

TEST_F(ZbiorZZapytania, KeepsEveryRowAndValueAndEditsThemInPlace)
{
    ClientDataSet ds;
    wczytajZapytanie(ds, "SELECT id, nazwa, kwota, data, kiedy FROM w ORDER BY id");
    ASSERT_TRUE(ds.active());
    ASSERT_EQ(ds.recordCount(), kWierszy);
    for (int p = 0; p < kWierszy; ++p) {
        const int i = p + 1;
        const dane::WierszZbioru w = ds.row(p);
        ASSERT_EQ(w.size(), 5u);
        ASSERT_EQ(w[0].toInt(), i);
        if (i % 3 == 0)
            ASSERT_TRUE(w[1].isNull()) << i;
        else
            ASSERT_EQ(w[1].toString(), nazwa(i)) << i;
        // fromScaled gives an optional, dereferenced here because amounts up to 600.00 fit.
        ASSERT_EQ(w[2].toMoney(), *Money::fromScaled(i, 2)) << i;
        ASSERT_FALSE(w[3].isNull()) << i;
        ASSERT_EQ(w[4].isNull(), i % 7 == 0) << i;
    }
    // There are five values, so 5 is the first index out of range, and at() checks it.
    EXPECT_THROW(static_cast<void>(ds.row(0).at(5)), std::out_of_range);

    // Sorted by a text, the NULLs first, as with rows handed over in vectors.
    ds.setIndexFieldNames("NAZWA;ID");
    EXPECT_TRUE(ds.row(0)[1].isNull());
    // NULL names belong to multiples of 3, and ID breaks the tie, so 3 leads.
    EXPECT_EQ(ds.row(0)[0].toInt(), 3);
    // Names compare as text, so k9998 stands after k59999, and 9999 is a multiple of 3 and has no
    // name.
    EXPECT_EQ(ds.row(kWierszy - 1)[1].toString(), "k9998");
    ds.setIndexFieldNames("");

    // Edited, deleted and new rows, and every change undone.
    ds.setRecNo(2);
    ds.edit();
    // Replaces the short text k2 with one too long to be kept inline, and the original must
    // survive in the log.
    ds.fieldByName("NAZWA").setValue(std::string(50, 'z'));
    ds.post();
    ds.setRecNo(1);
    ds.deleteRecord();
    ds.append();
    ds.fieldByName("ID").setValue(kWierszy + 1);
    ds.fieldByName("NAZWA").setValue("nowy wiersz z długą nazwą, żeby nie zmieścił się w środku");
    ds.post();
    EXPECT_EQ(ds.changeCount(), 3);
    // With ID 1 deleted, the edited ID 2 has moved to position 0, and the appended row takes the
    // last of again 60000 positions.
    EXPECT_EQ(ds.row(0)[1].toString(), std::string(50, 'z'));
    EXPECT_EQ(ds.row(kWierszy - 1)[1].toString(), "nowy wiersz z długą nazwą, żeby nie zmieścił się w środku");
    const auto zmiany = ds.changes();
    ASSERT_EQ(zmiany.size(), 3u);
    EXPECT_EQ(zmiany[0].original.at(1).toString(), nazwa(2));
    EXPECT_EQ(zmiany[1].kind, TUpdateStatus::usDeleted);
    EXPECT_EQ(zmiany[1].original.at(1).toString(), nazwa(1));
    EXPECT_EQ(zmiany[2].current.at(0).toInt(), kWierszy + 1);
    ds.cancelUpdates();
    ASSERT_EQ(ds.recordCount(), kWierszy);
    EXPECT_EQ(ds.row(0)[1].toString(), nazwa(1));
    EXPECT_EQ(ds.row(1)[1].toString(), nazwa(2));
    EXPECT_EQ(ds.row(kWierszy - 1)[0].toInt(), kWierszy);

    // A row refreshed from the database replaces the values where they lie.
    const auto kopia = std::vector<db::Value>(ds.row(5));
    std::vector<db::Value> nowe = kopia;
    nowe[1] = db::Value("odświeżony");
    ds.replaceRow(ds.bookmarkAt(5), std::move(nowe));
    EXPECT_EQ(ds.row(5)[1].toString(), "odświeżony");
    EXPECT_EQ(ds.row(5)[2], kopia[2]);
    // Values coming from the database are no edit and add nothing to the log.
    EXPECT_EQ(ds.changeCount(), 0);

    // Read again: the same rows, nothing of the old ones left over.
    wczytajZapytanie(ds, "SELECT id, nazwa, kwota, data, kiedy FROM w WHERE id <= 10 ORDER BY id DESC");
    // IDs run from 10 down to 1, so position 5 holds ID 5.
    ASSERT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.row(0)[0].toInt(), 10);
    EXPECT_EQ(ds.row(5)[1].toString(), nazwa(5));
    EXPECT_EQ(ds.changeCount(), 0);
}

TEST_F(ZbiorZZapytania, AFetchThatFailsLeavesTheDatasetClosed)
{
    ClientDataSet ds;
    LicznikObserwatora obserwator;
    ds.addObserver(&obserwator);
    wczytajZapytanie(ds, "SELECT id, nazwa FROM w WHERE id <= 3");
    ASSERT_EQ(ds.recordCount(), 3);

    // Fewer fields than columns: refused before anything changes.
    {
        db::Statement st(conn, "SELECT id, nazwa FROM w");
        st.execute();
        EXPECT_THROW(ds.load({{"ID", TFieldType::ftInteger}}, st), DataSetError);
        EXPECT_EQ(ds.recordCount(), 3);
    }

    // The engine fails on the 50th row, after many were read.
    const int przed = obserwator.dane;
    EXPECT_THROW(wczytajZapytanie(ds, "SELECT id, 100 / (id - 50) FROM w"), db::DbError);
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(obserwator.dane, przed + 1); // told once, of the close

    // A failed load does not spoil the object: the next one opens it as usual.
    wczytajZapytanie(ds, "SELECT id, nazwa FROM w WHERE id <= 2");
    EXPECT_EQ(ds.recordCount(), 2);
    ds.removeObserver(&obserwator);
}

// Rows written straight into their cells: as written, a field left alone
// NULL, the sort set before opening holding; given up (false or an error
// from the writer) at a row, nothing more is written and the dataset is
// closed, its observers told once.
TEST(ClientDataSet, RowsWrittenIntoTheirCellsOpenAsWrittenOrNotAtAllWhenGivenUp)
{
    ClientDataSet ds;
    ds.setIndexFieldNames("NAZWA");
    // For i = 0, 1, 2 this writes ID 1 "c" 0.00, ID 2 "b" without an amount, and ID 3 "a" 2.00.
    // Sorted by name they come out as 3, 2, 1, with the missing amount in the middle. The date is
    // left unwritten throughout.
    const auto pisz = [](size_t i, std::span<Value> k) {
        k[0] = static_cast<int>(i) + 1;
        k[1] = std::string(1, char('c' - i));
        if (i != 1)
            k[2] = kwota(100 * int64_t(i));
        return true;
    };
    ASSERT_TRUE(ds.load(pola(), 3, pisz));
    EXPECT_EQ(identyfikatory(ds), (std::vector<int>{3, 2, 1}));
    EXPECT_TRUE(ds.row(1)[2].isNull());
    EXPECT_TRUE(ds.row(0)[3].isNull());
    EXPECT_EQ(ds.changeCount(), 0);

    LicznikObserwatora o;
    ds.addObserver(&o);
    std::vector<size_t> pisane;
    EXPECT_FALSE(ds.load(pola(), 5, [&](size_t i, std::span<Value> k) {
        pisane.push_back(i);
        return i < 2 && pisz(i, k);
    }));
    // The writer was called for row 2, gave up there, and was not called for rows 3 and 4.
    EXPECT_EQ(pisane, (std::vector<size_t>{0, 1, 2}));
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.recordCount(), 0);
    EXPECT_EQ(o.dane, 1);

    // Opened again so that the exception meets a dataset with rows in it, which must then be gone.
    ASSERT_TRUE(ds.load(pola(), 3, pisz));
    EXPECT_THROW(ds.load(pola(), 3,
                         [](size_t i, std::span<Value>) -> bool {
                             if (i == 1)
                                 throw std::runtime_error("x");
                             return true;
                         }),
                 std::runtime_error);
    EXPECT_FALSE(ds.active());
    ds.removeObserver(&o);
}
