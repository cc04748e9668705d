#pragma once

#include <money.h>

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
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

    Money toMoney() const { return Money::fromScaled(value, scale); }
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

// One value read from or bound to a statement. Text is always UTF-8.
class Value
{
public:
    using Storage = std::variant<Null, bool, int64_t, ScaledInt, double, std::string, Bytes, Date,
                                 Time, Timestamp>;

    Value() = default;
    Value(Null) {}
    Value(bool v) : m_v(v) {}
    Value(int v) : m_v(int64_t{v}) {}
    Value(long v) : m_v(int64_t{v}) {}
    Value(long long v) : m_v(int64_t{v}) {}
    Value(unsigned v) : m_v(int64_t{v}) {}
    Value(unsigned long v) : m_v(static_cast<int64_t>(v)) {}
    Value(unsigned long long v) : m_v(static_cast<int64_t>(v)) {}
    Value(double v) : m_v(v) {}
    Value(Money v) : m_v(ScaledInt{v.raw(), 4}) {}
    Value(ScaledInt v) : m_v(v) {}
    Value(std::string v) : m_v(std::move(v)) {}
    Value(std::string_view v) : m_v(std::string(v)) {}
    Value(const char *v) : m_v(std::string(v)) {}
    Value(Bytes v) : m_v(std::move(v)) {}
    Value(Date v) : m_v(v) {}
    Value(Time v) : m_v(v) {}
    Value(Timestamp v) : m_v(v) {}

    const Storage &storage() const { return m_v; }
    bool isNull() const { return std::holds_alternative<Null>(m_v); }
    template<typename T> bool holds() const { return std::holds_alternative<T>(m_v); }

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

    friend bool operator==(const Value &, const Value &) = default;

private:
    Storage m_v;
};

} // namespace vimo::db
