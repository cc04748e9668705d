#pragma once

#include <vimo/db/value.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace vimo::db {

// Where a list of rows read at once keeps them: the values of a row side by
// side and the characters of their long texts, in few large blocks instead
// of one block per row and one per text. A list of a hundred thousand rows
// otherwise asks the allocator for each and touches fresh memory for its
// bookkeeping. Blocks grow as the rows come, so a small list stays small;
// the large ones are offered to the kernel as huge pages, which makes first
// touching them cheaper, and kept for the next rows.
//
// Values and kept characters stay where they are until clear(): a value
// that looks at kept characters (Value::inPlace) must not outlive it.
class RowStore
{
public:
    RowStore() = default;
    RowStore(const RowStore &) = delete;
    RowStore &operator=(const RowStore &) = delete;
    ~RowStore();

    // n NULL values side by side.
    Value *cells(size_t n);
    // A copy of the characters, kept until clear().
    std::string_view keep(std::string_view text);
    // Every value and kept text goes; the large blocks stay for the next
    // rows, which then fill memory already touched, not fresh pages.
    void clear();

private:
    struct Block
    {
        std::byte *bytes = nullptr;
        size_t size = 0;
        size_t used = 0;
        bool large = false;
    };
    // Blocks of one kind of content, growing from small to large.
    struct Pool
    {
        static constexpr size_t kFirst = size_t{16} << 10;

        std::vector<Block> blocks;
        std::vector<Block> spare; // emptied large blocks, in the order they were made
        size_t next = kFirst;

        std::byte *take(size_t bytes, size_t align);
        void newBlock(size_t bytes);
        void reset();
        void release();
    };

    Pool m_cells;
    Pool m_texts;
};

} // namespace vimo::db
