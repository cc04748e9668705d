/*
 * Translates between the client library's C interface and the program's own types. A failed call
 * leaves its status vector in a Status, whose error() turns it into a DbError and, when an
 * attachment is known, marks damage on it and tells the observer. ParamBlock appends encoded items
 * to a byte string, and the BLOB functions move whole contents in segments, reporting failures
 * through Status. The observer is one per process and guarded by a mutex.
 */
#include "fbapi.h"

#include <mutex>
#include <string_view>

namespace vimo::db {

namespace {

std::mutex g_observerMutex;
DamageObserver g_observer;

} // namespace

// Replaces the previous observer; an empty one turns the telling off. Status::error works on a
// copy, so a call already under way on another thread may still reach the old observer.
void setDamageObserver(DamageObserver observer)
{
    const std::lock_guard<std::mutex> lock(g_observerMutex);
    g_observer = std::move(observer);
}

} // namespace vimo::db

namespace vimo::db::detail {

void AttachmentState::requireUsable() const
{
    requireOpen();
    if (damaged)
        throw DbError::damaged("the database " + params.attachString()
                               + " was found damaged; this connection works on it no more");
}

DbError Status::error() const
{
    std::string text;
    // fb_interpret moves this pointer on to the next message at each call and returns 0 after the
    // last, so v itself stays whole for the walk below.
    const ISC_STATUS *p = v;
    char buf[1024];
    while (fb_interpret(buf, sizeof buf, &p) > 0) {
        if (!text.empty())
            text += '\n';
        text += buf;
    }
    // The gds codes: a cstring argument takes two slots, everything else one;
    // warnings that follow the error are not part of it.
    std::vector<intptr_t> codes;
    std::vector<intptr_t> system;
    bool poBrakuPrawa = false;
    // Items are a kind followed by its value: gds, code, string, pointer, end is read at i = 0, 2
    // and 4. Stopping one slot short of the array's length keeps v[i + 1] inside it.
    for (size_t i = 0; i < ISC_STATUS_LENGTH - 1 && v[i] != isc_arg_end;) {
        const ISC_STATUS kind = v[i];
        if (kind == isc_arg_warning)
            break;
        if (kind == isc_arg_gds)
            codes.push_back(v[i + 1]);
        else if (kind == isc_arg_unix || kind == isc_arg_win32 || kind == isc_arg_dos)
            system.push_back(v[i + 1]);
        // A file the engine could open only for reading is refused as "no
        // permission for read-write access to database": the same code as a
        // missing grant on a table, told apart by its first argument, the
        // kind of access. It is known from then on as the read-only database
        // it is.
        if (kind == isc_arg_string && poBrakuPrawa
            && std::string_view(reinterpret_cast<const char *>(v[i + 1])) == "read-write")
            codes.push_back(isc_read_only_database);
        // Set after the test above, so the flag speaks of the item just before: only a string
        // directly behind isc_no_priv can count as the kind of access.
        poBrakuPrawa = kind == isc_arg_gds && v[i + 1] == isc_no_priv;
        i += kind == isc_arg_cstring ? 3 : 2;
    }
    DbError e(text, isc_sqlcode(v), std::move(codes), std::move(system));
    // A lost connection is told to the observer too, but only damage marks the attachment, which
    // requireUsable then refuses.
    if ((e.isDamaged() || e.category() == ErrorCategory::ConnectionLost) && att) {
        if (e.isDamaged())
            att->damaged = true;
        // Called from a copy with the mutex released, so an observer may itself call
        // setDamageObserver without deadlock.
        DamageObserver observer;
        {
            const std::lock_guard<std::mutex> lock(g_observerMutex);
            observer = g_observer;
        }
        if (observer)
            observer(att->params.attachString(), e);
    }
    return e;
}

ParamBlock &ParamBlock::tag(int t)
{
    m_bytes += static_cast<char>(t);
    return *this;
}

ParamBlock &ParamBlock::text(int t, std::string_view value)
{
    // The length has a single byte, so 255 is the most it can express.
    if (value.size() > 255)
        throw DbError::usage("a connection parameter is longer than 255 bytes");
    m_bytes += static_cast<char>(t);
    m_bytes += static_cast<char>(value.size());
    m_bytes.append(value);
    return *this;
}

ParamBlock &ParamBlock::int32(int t, int32_t value)
{
    m_bytes += static_cast<char>(t);
    m_bytes += static_cast<char>(4);
    // Unsigned, so that the shifts are well defined for negative values too; 300 (0x012C) is
    // written as 2C 01 00 00.
    const auto u = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k)
        m_bytes += static_cast<char>((u >> (8 * k)) & 0xFF);
    return *this;
}

ParamBlock &ParamBlock::byte(int t, int value)
{
    m_bytes += static_cast<char>(t);
    m_bytes += static_cast<char>(1);
    m_bytes += static_cast<char>(value);
    return *this;
}

std::string readBlob(AttachmentState &att, TxState &tx, ISC_QUAD id)
{
    Status st(&att);
    isc_blob_handle blob = 0;
    isc_open_blob2(&st, &att.db, &tx.tr, &blob, &id, 0, nullptr);
    st.throwIfFailed();
    std::string out;
    char buf[32768];
    for (;;) {
        unsigned short got = 0;
        const ISC_STATUS rc = isc_get_segment(&st, &blob, &got, sizeof buf, buf);
        // isc_segment means the segment was longer than the buffer: the bytes got are good and the
        // next call brings the rest.
        if (rc != 0 && rc != isc_segment)
            break;
        out.append(buf, got);
    }
    const bool endOfBlob = st.v[1] == isc_segstr_eof;
    if (!endOfBlob) {
        // The error is built first and the close gets a Status of its own, or closing would
        // overwrite the reason.
        const DbError e = st.error();
        Status ignored;
        isc_close_blob(&ignored, &blob);
        throw e;
    }
    isc_close_blob(&st, &blob);
    st.throwIfFailed();
    return out;
}

ISC_QUAD writeBlob(AttachmentState &att, TxState &tx, std::string_view content)
{
    att.requireUsable();
    Status st(&att);
    isc_blob_handle blob = 0;
    ISC_QUAD id{};
    isc_create_blob2(&st, &att.db, &tx.tr, &blob, &id, 0, nullptr);
    st.throwIfFailed();
    constexpr size_t kSegment = 32768;
    // 70000 bytes go out as 32768, 32768 and 4464, each within the unsigned short length; empty
    // content skips the loop and still yields a BLOB.
    for (size_t off = 0; off < content.size(); off += kSegment) {
        const size_t n = std::min(kSegment, content.size() - off);
        isc_put_segment(&st, &blob, static_cast<unsigned short>(n), content.data() + off);
        if (st.failed()) {
            const DbError e = st.error();
            Status ignored;
            // Cancelling discards the part already written, where closing would keep it.
            isc_cancel_blob(&ignored, &blob);
            throw e;
        }
    }
    isc_close_blob(&st, &blob);
    st.throwIfFailed();
    return id;
}

} // namespace vimo::db::detail
