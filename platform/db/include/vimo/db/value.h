#pragma once

#include <money.h>

#include <compare>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace vimo::db {

// A calendar date. The program's day numbers count from "day 0",
// 30 December 1899; day 0 is also the empty date, which the database
// keeps as NULL (binding it stores NULL, reading NULL gives it back).
struct Date
{
    int year = 1899;
    int month = 12;
    int day = 30;

    static constexpr int32_t kDayZeroMjd = 15018; // 1899-12-30 as a Modified Julian Day

    static Date fromDayNumber(int32_t dayNumber);
    static Date dayZero() { return {}; }
    int32_t dayNumber() const;
    bool isDayZero() const { return year == 1899 && month == 12 && day == 30; }
    // False for 2023-02-30 and the like.
    bool isValid() const;
    // "yyyy-mm-dd"
    std::string toIsoString() const;

    friend auto operator<=>(const Date &, const Date &) = default;
};

// A time of day with the engine's resolution, ten-thousandths of a second.
struct Time
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int fraction = 0; // 1/10000 s, 0..9999

    static constexpr int32_t kTicksPerSecond = 10000;
    static Time fromTicks(uint32_t ticks);
    uint32_t ticks() const;
    // "hh:mm:ss"
    std::string toIsoString() const;

    friend auto operator<=>(const Time &, const Time &) = default;
};

struct Timestamp
{
    Date date;
    Time time;

    // The program's date-time number: whole days since day 0 plus the
    // fraction of the day (30 December 1899 12:00 is 0.5).
    static Timestamp fromDays(double days);
    double toDays() const;
    bool isDayZero() const { return date.isDayZero() && time == Time{}; }
    // "yyyy-mm-dd hh:mm:ss"
    std::string toIsoString() const;

    friend auto operator<=>(const Timestamp &, const Timestamp &) = default;
};

// An exact decimal: value × 10^-scale. What a NUMERIC/DECIMAL column
// holds; kept whole even when the scale exceeds Money's four places.
struct ScaledInt
{
    int64_t value = 0;
    int scale = 0;

    // Throws DbError when the value lies outside Money's range: a wrapped
    // amount would read as a plausible wrong one.
    Money toMoney() const;
    // "-12.34" with exactly `scale` decimals and a point.
    std::string toString() const;

    friend bool operator==(const ScaledInt &, const ScaledInt &) = default;
};

// Binary content: a BLOB of sub-type 0 or an OCTETS value.
struct Bytes
{
    std::string data;

    friend bool operator==(const Bytes &, const Bytes &) = default;
};

struct Null
{
    friend bool operator==(Null, Null) { return true; }
};

// What a binary value's bytes are when looked at in place.
struct BytesView
{
    std::string_view data;

    friend bool operator==(BytesView, BytesView) = default;
};

// One value read from or bound to a statement. Text is always UTF-8.
//
// Sixteen bytes whatever it holds: a list of a hundred thousand rows of
// thirty columns is three million of them. Texts of up to fourteen bytes
// (a document number, a flag, a tax id) sit inside; a longer text or
// binary content is one block of its own, or, in a list, looks at the
// characters the list's store keeps for it (inPlace).
class Value
{
public:
    // What it holds; the order of view()'s alternatives.
    enum class Kind : uint8_t { Null, Bool, Int64, Scaled, Double, Text, Binary, Date, Time, Timestamp };
    using View = std::variant<Null, bool, int64_t, ScaledInt, double, std::string_view, BytesView, Date, Time,
                              Timestamp>;

    Value() noexcept { m_b[kKind] = 0; }
    Value(Null) noexcept : Value() {}
    Value(bool v) noexcept { setInt(v ? 1 : 0, Kind::Bool); }
    Value(int v) noexcept { setInt(v, Kind::Int64); }
    Value(long v) noexcept { setInt(v, Kind::Int64); }
    Value(long long v) noexcept { setInt(v, Kind::Int64); }
    Value(unsigned v) noexcept { setInt(v, Kind::Int64); }
    Value(unsigned long v) noexcept { setInt(static_cast<int64_t>(v), Kind::Int64); }
    Value(unsigned long long v) noexcept { setInt(static_cast<int64_t>(v), Kind::Int64); }
    Value(double v) noexcept;
    Value(Money v) noexcept;
    // Throws DbError for a scale outside -128..127, which no column has.
    Value(ScaledInt v);
    Value(const std::string &v) { setChars(v, Kind::Text); }
    Value(std::string_view v) { setChars(v, Kind::Text); }
    Value(const char *v) { setChars(std::string_view(v), Kind::Text); }
    Value(const Bytes &v) { setChars(v.data, Kind::Binary); }
    Value(BytesView v) { setChars(v.data, Kind::Binary); }
    Value(Date v) noexcept;
    Value(Time v) noexcept;
    Value(Timestamp v) noexcept;

    // Texts of up to this many bytes sit inside a value.
    static constexpr size_t kInsideBytes = 14;
    // A text value looking at characters kept elsewhere (a RowStore's),
    // which must outlive it and every value moved from it. A copy of it is
    // a value of its own.
    static Value inPlace(std::string_view text);

    Value(const Value &o);
    Value(Value &&o) noexcept
    {
        std::memcpy(m_b, o.m_b, sizeof m_b);
        o.m_b[kKind] = 0;
    }
    Value &operator=(const Value &o);
    Value &operator=(Value &&o) noexcept
    {
        if (this != &o) {
            release();
            std::memcpy(m_b, o.m_b, sizeof m_b);
            o.m_b[kKind] = 0;
        }
        return *this;
    }
    ~Value() { release(); }

    Kind kind() const { return static_cast<Kind>(m_b[kKind] & kKindMask); }
    bool isNull() const { return kind() == Kind::Null; }
    // holds<std::string>() for text, holds<Bytes>() for binary content.
    template<typename T> bool holds() const { return kind() == kindOf<T>(); }
    // The value as it is, text and binary content looked at in place: the
    // views live as long as this value does and is not assigned to.
    View view() const;
    // The characters of a text or the bytes of binary content, in place;
    // throws DbError for any other value.
    std::string_view textView() const;
    // The characters of a text value; nothing for any other value.
    std::optional<std::string_view> text() const
    {
        if (kind() != Kind::Text)
            return std::nullopt;
        return textView();
    }

    // Conversions. NULL gives 0, empty text, false or day 0. A value
    // that cannot be converted (text "abc" as a number) throws DbError.
    int64_t toInt64() const;
    int toInt() const { return static_cast<int>(toInt64()); }
    // Exact for integers and decimals; a decimal of more than four places
    // is cut toward zero (use toScaledInt to keep it whole).
    Money toMoney() const;
    ScaledInt toScaledInt() const;
    double toDouble() const;
    bool toBool() const;
    // Text as stored (CHAR padded to its length); numbers with a point,
    // dates as in Date/Timestamp::toIsoString, binary as its bytes.
    std::string toString() const;
    // toString() without trailing blanks: how the program reads CHAR columns.
    std::string toTrimmed() const;
    Date toDate() const;
    Time toTime() const;
    Timestamp toTimestamp() const;
    Bytes toBytes() const;

    friend bool operator==(const Value &a, const Value &b);

private:
    // Bytes 0..13 hold the payload, 14 a short text's length or a
    // decimal's scale, 15 the kind and where the characters of a longer
    // text are: in a block of the value's own, or kept elsewhere.
    static constexpr size_t kPayload = kInsideBytes;
    static constexpr size_t kAux = 14;
    static constexpr size_t kKind = 15;
    static constexpr uint8_t kKindMask = 0x0F;
    static constexpr uint8_t kApart = 0x10;
    static constexpr uint8_t kElsewhere = 0x20;

    template<typename T> static constexpr Kind kindOf()
    {
        if constexpr (std::is_same_v<T, Null>) return Kind::Null;
        else if constexpr (std::is_same_v<T, bool>) return Kind::Bool;
        else if constexpr (std::is_same_v<T, int64_t>) return Kind::Int64;
        else if constexpr (std::is_same_v<T, ScaledInt>) return Kind::Scaled;
        else if constexpr (std::is_same_v<T, double>) return Kind::Double;
        else if constexpr (std::is_same_v<T, std::string>) return Kind::Text;
        else if constexpr (std::is_same_v<T, Bytes>) return Kind::Binary;
        else if constexpr (std::is_same_v<T, Date>) return Kind::Date;
        else if constexpr (std::is_same_v<T, Time>) return Kind::Time;
        else if constexpr (std::is_same_v<T, Timestamp>) return Kind::Timestamp;
        else static_assert(sizeof(T) == 0, "a value holds no such type");
    }

    void setInt(int64_t v, Kind k) noexcept
    {
        std::memcpy(m_b, &v, sizeof v);
        m_b[kKind] = static_cast<uint8_t>(k);
    }
    int64_t int64() const noexcept
    {
        int64_t v;
        std::memcpy(&v, m_b, sizeof v);
        return v;
    }
    void setChars(std::string_view s, Kind k);
    void release() noexcept
    {
        if (m_b[kKind] & kApart)
            freeApart();
    }
    void freeApart() noexcept;
    Date date() const noexcept;
    Time time() const noexcept;

    alignas(8) unsigned char m_b[16];
};

static_assert(sizeof(Value) == 16);

} // namespace vimo::db
