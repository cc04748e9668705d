#include <vimo/db/value.h>

#include <vimo/db/error.h>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace vimo::db {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void civilFromDays(int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr int64_t kUnixDayOfDayZero = -25569; // 1899-12-30

int64_t pow10(int n)
{
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

std::string trimmedCopy(std::string_view s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return std::string(s.substr(b, e - b));
}

[[noreturn]] void cannotConvert(const char *what, const std::string &text)
{
    throw DbError::usage(std::string("cannot convert \"") + text + "\" to " + what);
}

template<class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template<class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

} // namespace

// ---- Date, Time, Timestamp ----

Date Date::fromDayNumber(int32_t dayNumber)
{
    Date d;
    civilFromDays(int64_t{dayNumber} + kUnixDayOfDayZero, d.year, d.month, d.day);
    return d;
}

int32_t Date::dayNumber() const
{
    return static_cast<int32_t>(daysFromCivil(year, month, day) - kUnixDayOfDayZero);
}

bool Date::isValid() const
{
    if (month < 1 || month > 12 || day < 1 || year < 1 || year > 9999)
        return false;
    const Date back = fromDayNumber(dayNumber());
    return back == *this;
}

std::string Date::toIsoString() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", year, month, day);
    return buf;
}

Time Time::fromTicks(uint32_t ticks)
{
    Time t;
    t.fraction = static_cast<int>(ticks % kTicksPerSecond);
    uint32_t s = ticks / kTicksPerSecond;
    t.second = static_cast<int>(s % 60);
    s /= 60;
    t.minute = static_cast<int>(s % 60);
    t.hour = static_cast<int>(s / 60);
    return t;
}

uint32_t Time::ticks() const
{
    return static_cast<uint32_t>(((hour * 60 + minute) * 60 + second)) * kTicksPerSecond
           + static_cast<uint32_t>(fraction);
}

std::string Time::toIsoString() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

Timestamp Timestamp::fromDays(double days)
{
    // The program's date-time numbers put the time of day in the fraction's
    // magnitude even before day 0: -1.25 is 29 December 1899, 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    int64_t ticks = std::llround(fraction * 86400.0 * Time::kTicksPerSecond);
    int64_t dayNumber = static_cast<int64_t>(whole);
    constexpr int64_t kTicksPerDay = int64_t{86400} * Time::kTicksPerSecond;
    if (ticks >= kTicksPerDay) {
        ticks -= kTicksPerDay;
        dayNumber += days < 0 ? -1 : 1;
    }
    return {Date::fromDayNumber(static_cast<int32_t>(dayNumber)),
            Time::fromTicks(static_cast<uint32_t>(ticks))};
}

double Timestamp::toDays() const
{
    const double d = date.dayNumber();
    const double f = time.ticks() / (86400.0 * Time::kTicksPerSecond);
    return d < 0 ? d - f : d + f;
}

std::string Timestamp::toIsoString() const
{
    return date.toIsoString() + " " + time.toIsoString();
}

// ---- ScaledInt ----

std::string ScaledInt::toString() const
{
    const bool negative = value < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (scale > 0) {
        if (digits.size() <= static_cast<size_t>(scale))
            digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    } else if (scale < 0) {
        digits.append(static_cast<size_t>(-scale), '0');
    }
    return negative ? "-" + digits : digits;
}

// ---- Value ----

int64_t Value::toInt64() const
{
    return std::visit(Overloaded{
        [](Null) -> int64_t { return 0; },
        [](bool v) -> int64_t { return v ? 1 : 0; },
        [](int64_t v) -> int64_t { return v; },
        [](const ScaledInt &v) -> int64_t {
            return v.scale > 0 ? v.value / pow10(v.scale) : v.value * pow10(-v.scale);
        },
        [](double v) -> int64_t { return static_cast<int64_t>(std::trunc(v)); },
        [](const std::string &v) -> int64_t {
            const std::string t = trimmedCopy(v);
            int64_t r = 0;
            const char *b = t.data();
            const char *e = t.data() + t.size();
            if (b != e && *b == '+')
                ++b;
            const auto [p, ec] = std::from_chars(b, e, r);
            if (t.empty() || ec != std::errc() || p != e)
                cannotConvert("an integer", v);
            return r;
        },
        [](const auto &) -> int64_t { throw DbError::usage("value is not a number"); },
    }, m_v);
}

ScaledInt Value::toScaledInt() const
{
    return std::visit(Overloaded{
        [](Null) { return ScaledInt{}; },
        [](bool v) { return ScaledInt{v ? 1 : 0, 0}; },
        [](int64_t v) { return ScaledInt{v, 0}; },
        [](const ScaledInt &v) { return v; },
        [](double v) { return ScaledInt{std::llround(v * Money::kScale), 4}; },
        [](const std::string &v) {
            const auto m = Money::parse(v);
            if (!m)
                cannotConvert("an amount", v);
            return ScaledInt{m->raw(), 4};
        },
        [](const auto &) -> ScaledInt { throw DbError::usage("value is not a number"); },
    }, m_v);
}

Money Value::toMoney() const
{
    return toScaledInt().toMoney();
}

double Value::toDouble() const
{
    return std::visit(Overloaded{
        [](Null) { return 0.0; },
        [](bool v) { return v ? 1.0 : 0.0; },
        [](int64_t v) { return static_cast<double>(v); },
        [](const ScaledInt &v) {
            return v.scale >= 0 ? static_cast<double>(v.value) / static_cast<double>(pow10(v.scale))
                                : static_cast<double>(v.value) * static_cast<double>(pow10(-v.scale));
        },
        [](double v) { return v; },
        [](const std::string &v) {
            const std::string t = trimmedCopy(v);
            double r = 0;
            const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), r);
            if (t.empty() || ec != std::errc() || p != t.data() + t.size())
                cannotConvert("a number", v);
            return r;
        },
        [](const auto &) -> double { throw DbError::usage("value is not a number"); },
    }, m_v);
}

bool Value::toBool() const
{
    return std::visit(Overloaded{
        [](Null) { return false; },
        [](bool v) { return v; },
        [](int64_t v) { return v != 0; },
        [](const ScaledInt &v) { return v.value != 0; },
        [](double v) { return v != 0.0; },
        [](const std::string &v) {
            std::string t = trimmedCopy(v);
            for (char &c : t)
                c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            if (t == "TRUE" || t == "1")
                return true;
            if (t == "FALSE" || t == "0")
                return false;
            cannotConvert("a boolean", v);
        },
        [](const auto &) -> bool { throw DbError::usage("value is not a boolean"); },
    }, m_v);
}

std::string Value::toString() const
{
    return std::visit(Overloaded{
        [](Null) { return std::string(); },
        [](bool v) { return std::string(v ? "true" : "false"); },
        [](int64_t v) { return std::to_string(v); },
        [](const ScaledInt &v) { return v.toString(); },
        [](double v) {
            char buf[64];
            const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
            return ec == std::errc() ? std::string(buf, p) : std::string();
        },
        [](const std::string &v) { return v; },
        [](const Bytes &v) { return v.data; },
        [](const Date &v) { return v.toIsoString(); },
        [](const Time &v) { return v.toIsoString(); },
        [](const Timestamp &v) { return v.toIsoString(); },
    }, m_v);
}

std::string Value::toTrimmed() const
{
    std::string s = toString();
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    s.resize(e);
    return s;
}

Date Value::toDate() const
{
    if (isNull())
        return Date::dayZero();
    if (const auto *d = std::get_if<Date>(&m_v))
        return *d;
    if (const auto *t = std::get_if<Timestamp>(&m_v))
        return t->date;
    throw DbError::usage("value is not a date");
}

Time Value::toTime() const
{
    if (isNull())
        return {};
    if (const auto *t = std::get_if<Time>(&m_v))
        return *t;
    if (const auto *t = std::get_if<Timestamp>(&m_v))
        return t->time;
    throw DbError::usage("value is not a time");
}

Timestamp Value::toTimestamp() const
{
    if (isNull())
        return {};
    if (const auto *t = std::get_if<Timestamp>(&m_v))
        return *t;
    if (const auto *d = std::get_if<Date>(&m_v))
        return {*d, {}};
    throw DbError::usage("value is not a timestamp");
}

Bytes Value::toBytes() const
{
    if (isNull())
        return {};
    if (const auto *b = std::get_if<Bytes>(&m_v))
        return *b;
    if (const auto *s = std::get_if<std::string>(&m_v))
        return Bytes{*s};
    throw DbError::usage("value is not binary content");
}

} // namespace vimo::db
