/*
 * Stores the cells and texts of many rows in large blocks instead of one allocation each. Two
 * pools hand out space from their last block and open another when it is full. Clearing destroys
 * the cells, frees the small blocks and keeps the large ones for the next rows; the destructor
 * gives back everything. Pointers and views handed out hold until then.
 */
#include <vimo/db/row_store.h>

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace vimo::db {

namespace {

constexpr size_t kLargest = size_t{32} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

} // namespace

std::byte *RowStore::Pool::take(size_t bytes, size_t align)
{
    if (!blocks.empty()) {
        Block &b = blocks.back();
        // Rounds up to the alignment: used 13 with align 8 gives 16. Below, at is compared with
        // the size first, since the unsigned subtraction would wrap if it were larger.
        const size_t at = (b.used + align - 1) / align * align;
        if (at <= b.size && b.size - at >= bytes) {
            b.used = at + bytes;
            return b.bytes + at;
        }
    }
    newBlock(bytes);
    Block &b = blocks.back();
    b.used = bytes;
    return b.bytes;
}

void RowStore::Pool::newBlock(size_t bytes)
{
    // The blocks of the previous rows first, in the order they came.
    if (!spare.empty() && spare.front().size >= bytes) {
        blocks.push_back(spare.front());
        spare.erase(spare.begin());
        next = std::min(blocks.back().size * 4, kLargest);
        return;
    }
    // Fourfold: a long list reaches the large blocks after a few small ones.
    size_t size = std::max(next, bytes);
    next = std::min(next * 4, kLargest);
    Block b;
    if (size >= 2 * kHugePage) {
        // aligned_alloc wants a multiple of the alignment: 5 MiB becomes 6 MiB.
        size = (size + kHugePage - 1) / kHugePage * kHugePage;
        void *p = std::aligned_alloc(kHugePage, size);
        if (!p)
            throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
        madvise(p, size, MADV_HUGEPAGE); // only advice: without it the block works the same
#endif
        b.bytes = static_cast<std::byte *>(p);
        // Decides how the block is given back: large ones by std::free, the others by operator
        // delete.
        b.large = true;
    } else {
        b.bytes = static_cast<std::byte *>(::operator new(size));
    }
    b.size = size;
    blocks.push_back(b);
}

// Runs no destructors, so cells must have been destroyed before.
void RowStore::Pool::reset()
{
    for (Block &b : blocks) {
        b.used = 0;
        if (b.large)
            spare.push_back(b);
        else
            ::operator delete(b.bytes);
    }
    blocks.clear();
    next = kFirst;
}

void RowStore::Pool::release()
{
    reset();
    // Only large blocks ever get into spare, so std::free fits them all.
    for (Block &b : spare)
        std::free(b.bytes);
    spare.clear();
}

RowStore::~RowStore()
{
    clear();
    m_cells.release();
    m_texts.release();
}

Value *RowStore::cells(size_t n)
{
    auto *p = reinterpret_cast<Value *>(m_cells.take(n * sizeof(Value), alignof(Value)));
    // Every cell is constructed at once because clear() destroys all of them, used or not.
    std::uninitialized_value_construct_n(p, n);
    return p;
}

std::string_view RowStore::keep(std::string_view text)
{
    if (text.empty())
        return {};
    std::byte *p = m_texts.take(text.size(), 1);
    std::memcpy(p, text.data(), text.size());
    return {reinterpret_cast<const char *>(p), text.size()};
}

void RowStore::clear()
{
    // Cells fill their blocks from the start, whole values one after another.
    for (Block &b : m_cells.blocks)
        std::destroy_n(reinterpret_cast<Value *>(b.bytes), b.used / sizeof(Value));
    m_cells.reset();
    m_texts.reset();
}

} // namespace vimo::db
