/*
 * Holds one database value of varying kind in a small byte buffer and converts it to the program's
 * types. The constructors write the payload into m_b and mark its kind in the kKind byte; text too
 * long for the buffer lives in a block of its own or, through inPlace, in the caller's memory.
 * Most conversions go through view(), which turns the bytes back into a typed variant, and
 * std::visit picks the rule for that type. Date, Time and Timestamp rest on day and tick
 * arithmetic, and ScaledInt carries an integer with a decimal scale.
 */
#include <vimo/db/value.h>

#include <vimo/db/error.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace vimo::db {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, int m, int d)
{
    // Years are counted from March, so that a leap day falls at the end; January and February
    // belong to the year before. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and 4 * 146097 + 135080 - 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted by 399 first to round down;
    // yoe then stays within 0 to 399.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Inverse of daysFromCivil: 146097 is the number of days in 400 years, and 719468 moves the start
// from 1970-01-01 to 1 March of year 0.
void civilFromDays(int64_t z, int &year, int &month, int &day)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // The terms take out the leap days so that 365 divides evenly. On the last day of an era,
    // 146096 - 100 + 4 - 1 is 145999, which gives year 399; without the last term it would give
    // 400.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February were counted with the year before, so they get their year back here.
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

constexpr int64_t kUnixDayOfDayZero = -25569; // 1899-12-30

// Zero or a negative n gives 1. The largest power that int64_t holds is 10^18.
int64_t pow10(int n)
{
    int64_t r = 1;
    while (n-- > 0)
        r *= 10;
    return r;
}

// Strips spaces and tabs only; a line break stays, and the number parsers then refuse the text.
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

// Being noreturn lets a visitor that must return a value end with this call.
[[noreturn]] void cannotConvert(const char *what, std::string_view text)
{
    throw DbError::usage(std::string("cannot convert \"") + std::string(text) + "\" to " + what);
}

// Joins several lambdas into one visitor. An exact parameter type wins over the const auto &
// lambda, which catches the alternatives that have no rule of their own.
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
    // The range check comes first because the day arithmetic expects a real month. The day's upper
    // limit is left to the round trip: 2023-02-30 comes back as 2023-03-02, differs, and is
    // refused.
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
    // Inverse of fromTicks: hours, minutes and seconds are folded into seconds before scaling, and
    // the fraction is already in ticks.
    return static_cast<uint32_t>(((hour * 60 + minute) * 60 + second)) * kTicksPerSecond
           + static_cast<uint32_t>(fraction);
}

std::string Time::toIsoString() const
{
    char buf[32];
    // The fraction is left out, so times within the same second give the same text.
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hour, minute, second);
    return buf;
}

Timestamp Timestamp::fromDays(double days)
{
    // The program's date-time numbers put the time of day in the fraction's
    // magnitude even before day 0: -1.25 is 29 December 1899, 06:00.
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    // Rounding can lift a fraction just below 1 to a whole day's ticks, one more than a time of
    // day can hold.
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
    // Before day 0 the time is subtracted, to match the numbering that fromDays reads: 29 December
    // 1899, 06:00 is day -1 with 0.25, thus -1.25.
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
    // Negated as unsigned, because the magnitude of INT64_MIN does not fit in int64_t.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    if (scale > 0) {
        // Pads until one digit stands before the point: 5 with scale 2 becomes "005", then "0.05".
        if (digits.size() <= static_cast<size_t>(scale))
            digits.insert(0, static_cast<size_t>(scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<size_t>(scale), 1, '.');
    } else if (scale < 0) {
        // A negative scale stands for trailing zeros: 12 with scale -2 is "1200".
        digits.append(static_cast<size_t>(-scale), '0');
    }
    return negative ? "-" + digits : digits;
}

// ---- Value ----

namespace {

// A long text's or binary value's own block: its length, then its bytes.
struct Apart
{
    size_t size;
    // Declared with one byte, but setChars allocates the block so that all of the text follows
    // size.
    char data[1];
};

// Copied bytewise, since an offset in the buffer need not be aligned for T. take must read with
// the same type and offset that put wrote.
template<typename T> void put(unsigned char *b, size_t at, T v)
{
    std::memcpy(b + at, &v, sizeof v);
}

template<typename T> T take(const unsigned char *b, size_t at)
{
    T v;
    std::memcpy(&v, b + at, sizeof v);
    return v;
}

// Where a date and a time of day sit: a time, alone or in a timestamp,
// after the date's place, so each is read the same way for both kinds.
constexpr size_t kDateAt = 0;
constexpr size_t kTimeAt = 8;

// Fills bytes 0 to 7: four for the year, two each for month and day. date() reads the same widths,
// so the two must change together.
void putDate(unsigned char *b, const Date &d)
{
    put<int32_t>(b, kDateAt, d.year);
    put<int16_t>(b, kDateAt + 4, static_cast<int16_t>(d.month));
    put<int16_t>(b, kDateAt + 6, static_cast<int16_t>(d.day));
}

// Fills bytes 8 to 13, clear of the date, and is read back by time() with the same widths.
void putTime(unsigned char *b, const Time &t)
{
    put<int16_t>(b, kTimeAt, static_cast<int16_t>(t.hour));
    put<int8_t>(b, kTimeAt + 2, static_cast<int8_t>(t.minute));
    put<int8_t>(b, kTimeAt + 3, static_cast<int8_t>(t.second));
    put<int16_t>(b, kTimeAt + 4, static_cast<int16_t>(t.fraction));
}

} // namespace

Value::Value(double v) noexcept
{
    std::memcpy(m_b, &v, sizeof v);
    m_b[kKind] = static_cast<uint8_t>(Kind::Double);
}

Value::Value(Money v) noexcept
{
    setInt(v.raw(), Kind::Scaled);
    // Money's raw number has four decimal places, so it can be stored as a Scaled value with scale
    // 4.
    m_b[kAux] = 4;
}

Value::Value(ScaledInt v)
{
    // The scale is kept in a single signed byte, so a wider one would come back changed; view()
    // casts through int8_t to restore the sign.
    if (v.scale < -128 || v.scale > 127)
        throw DbError::usage("a decimal's scale of " + std::to_string(v.scale) + " is out of range");
    setInt(v.value, Kind::Scaled);
    m_b[kAux] = static_cast<unsigned char>(static_cast<int8_t>(v.scale));
}

Value::Value(Date v) noexcept
{
    putDate(m_b, v);
    m_b[kKind] = static_cast<uint8_t>(Kind::Date);
}

Value::Value(Time v) noexcept
{
    putTime(m_b, v);
    m_b[kKind] = static_cast<uint8_t>(Kind::Time);
}

Value::Value(Timestamp v) noexcept
{
    putDate(m_b, v.date);
    putTime(m_b, v.time);
    m_b[kKind] = static_cast<uint8_t>(Kind::Timestamp);
}

// Text of up to kPayload bytes sits in the buffer with its length in kAux. Longer text gets its
// own block, and the buffer holds the pointer.
void Value::setChars(std::string_view s, Kind k)
{
    if (s.size() <= kPayload) {
        // An empty view may carry a null pointer, which memcpy must not be given even for zero
        // bytes.
        if (!s.empty())
            std::memcpy(m_b, s.data(), s.size());
        m_b[kAux] = static_cast<unsigned char>(s.size());
        m_b[kKind] = static_cast<uint8_t>(k);
        return;
    }
    auto *a = static_cast<Apart *>(::operator new(offsetof(Apart, data) + s.size()));
    a->size = s.size();
    std::memcpy(a->data, s.data(), s.size());
    put(m_b, 0, a);
    // The kApart mark is set only after the allocation has succeeded, so a throw never leaves a
    // mark without a block behind it.
    m_b[kKind] = static_cast<uint8_t>(static_cast<uint8_t>(k) | kApart);
}

// Call only while kApart is set, as the first bytes are taken for a pointer. Clearing the kind
// byte keeps the block from being freed twice.
void Value::freeApart() noexcept
{
    ::operator delete(take<Apart *>(m_b, 0));
    m_b[kKind] = 0;
}

// Borrows a long text instead of copying it, so the caller must keep those bytes alive and
// unchanged as long as the Value is used. Short text is copied, as it fits in the buffer, and so
// is text whose length does not fit in the four bytes kept for it.
Value Value::inPlace(std::string_view text)
{
    if (text.size() <= kPayload || text.size() > UINT32_MAX)
        return Value(text);
    Value v;
    put(v.m_b, 0, text.data());
    put<uint32_t>(v.m_b, 8, static_cast<uint32_t>(text.size()));
    v.m_b[kKind] = static_cast<uint8_t>(static_cast<uint8_t>(Kind::Text) | kElsewhere);
    return v;
}

Value::Value(const Value &o)
{
    // Text outside the buffer is copied into storage of the new value's own. A copy of an inPlace
    // value therefore no longer depends on the caller's memory.
    if (o.m_b[kKind] & (kApart | kElsewhere)) {
        m_b[kKind] = 0;
        setChars(o.textView(), o.kind());
    } else {
        std::memcpy(m_b, o.m_b, sizeof m_b);
    }
}

Value &Value::operator=(const Value &o)
{
    if (this != &o) {
        Value copy(o); // the old value stays whole if the copy cannot be made
        *this = std::move(copy);
    }
    return *this;
}

// The view does not own its bytes. For short text it points into this object, so it ends when the
// Value is changed, moved or destroyed; for kElsewhere it points at the caller's memory.
std::string_view Value::textView() const
{
    const Kind k = kind();
    if (k != Kind::Text && k != Kind::Binary)
        throw DbError::usage("value is not a text");
    if (m_b[kKind] & kApart) {
        const Apart *a = take<Apart *>(m_b, 0);
        return {a->data, a->size};
    }
    if (m_b[kKind] & kElsewhere)
        return {take<const char *>(m_b, 0), take<uint32_t>(m_b, 8)};
    return {reinterpret_cast<const char *>(m_b), m_b[kAux]};
}

// Does not check the kind; callers must have made sure of Date or Timestamp first, since other
// payloads would be read as a date.
Date Value::date() const noexcept
{
    return {take<int32_t>(m_b, kDateAt), take<int16_t>(m_b, kDateAt + 4), take<int16_t>(m_b, kDateAt + 6)};
}

Time Value::time() const noexcept
{
    return {take<int16_t>(m_b, kTimeAt), take<int8_t>(m_b, kTimeAt + 2), take<int8_t>(m_b, kTimeAt + 3),
            take<int16_t>(m_b, kTimeAt + 4)};
}

// Text and binary alternatives only refer to the bytes, so the Value must outlive the result. The
// visitors below use it within one expression.
Value::View Value::view() const
{
    switch (kind()) {
    case Kind::Null: return Null{};
    case Kind::Bool: return int64() != 0;
    case Kind::Int64: return int64();
    case Kind::Scaled: return ScaledInt{int64(), static_cast<int8_t>(m_b[kAux])};
    case Kind::Double: return take<double>(m_b, 0);
    case Kind::Text: return textView();
    case Kind::Binary: return BytesView{textView()};
    case Kind::Date: return date();
    case Kind::Time: return time();
    case Kind::Timestamp: return Timestamp{date(), time()};
    }
    return Null{};
}

bool operator==(const Value &a, const Value &b)
{
    // No conversion between kinds: the integer 1 and a scaled 1 differ. Two nulls are equal here,
    // unlike in SQL.
    if (a.kind() != b.kind())
        return false;
    switch (a.kind()) {
    case Value::Kind::Null: return true;
    case Value::Kind::Double: return take<double>(a.m_b, 0) == take<double>(b.m_b, 0);
    case Value::Kind::Text:
    case Value::Kind::Binary: return a.textView() == b.textView();
    default: return a.view() == b.view();
    }
}

int64_t Value::toInt64() const
{
    return std::visit(Overloaded{
        [](Null) -> int64_t { return 0; },
        [](bool v) -> int64_t { return v ? 1 : 0; },
        [](int64_t v) -> int64_t { return v; },
        [](const ScaledInt &v) -> int64_t {
            // Division drops the decimals toward zero: 1999 with scale 2 gives 19, and -199 gives
            // -1. With scale -2, 5 gives 500.
            return v.scale > 0 ? v.value / pow10(v.scale) : v.value * pow10(-v.scale);
        },
        [](double v) -> int64_t { return static_cast<int64_t>(std::trunc(v)); },
        [](std::string_view v) -> int64_t {
            const std::string t = trimmedCopy(v);
            int64_t r = 0;
            const char *b = t.data();
            const char *e = t.data() + t.size();
            // from_chars does not accept a leading plus sign, so it is stepped over.
            if (b != e && *b == '+')
                ++b;
            const auto [p, ec] = std::from_chars(b, e, r);
            // The whole text must be used up: "12abc" is refused, and so is an empty text,
            // although Null gives 0.
            if (t.empty() || ec != std::errc() || p != e)
                cannotConvert("an integer", v);
            return r;
        },
        [](const auto &) -> int64_t { throw DbError::usage("value is not a number"); },
    }, view());
}

ScaledInt Value::toScaledInt() const
{
    return std::visit(Overloaded{
        [](Null) { return ScaledInt{}; },
        [](bool v) { return ScaledInt{v ? 1 : 0, 0}; },
        [](int64_t v) { return ScaledInt{v, 0}; },
        [](const ScaledInt &v) { return v; },
        [](double v) {
            // A double outside the range would round to whatever llround gives.
            const double raw = std::round(v * Money::kScale);
            // Written as a negated range test so that NaN, which fails every comparison, is
            // refused too. The bounds are 2^63 either way, beyond which the cast to int64_t would
            // be undefined.
            if (!(raw > -9.2233720368547758e18 && raw < 9.2233720368547758e18))
                throw DbError::usage("the value " + Value(v).toString() + " lies outside the amounts the program holds");
            return ScaledInt{static_cast<int64_t>(raw), 4};
        },
        [](std::string_view v) {
            const auto m = Money::parse(std::string(v));
            if (!m)
                cannotConvert("an amount", v);
            return ScaledInt{m->raw(), 4};
        },
        [](const auto &) -> ScaledInt { throw DbError::usage("value is not a number"); },
    }, view());
}

Money ScaledInt::toMoney() const
{
    // fromScaled gives no value when the number cannot be held as Money; the error then names the
    // largest amount, taken from INT64_MAX.
    if (const std::optional<Money> m = Money::fromScaled(value, scale))
        return *m;
    throw DbError::usage("the value " + toString() + " lies outside the amounts the program holds ("
                         + Money::fromRaw(INT64_MAX).toString(4) + " either way)");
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
            // Divides by the power of ten, which is more exact than multiplying by a fraction such
            // as 0.01 that a double cannot hold exactly.
            return v.scale >= 0 ? static_cast<double>(v.value) / static_cast<double>(pow10(v.scale))
                                : static_cast<double>(v.value) * static_cast<double>(pow10(-v.scale));
        },
        [](double v) { return v; },
        [](std::string_view v) {
            const std::string t = trimmedCopy(v);
            double r = 0;
            // from_chars ignores the locale, so the decimal separator is a point on each machine.
            const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), r);
            if (t.empty() || ec != std::errc() || p != t.data() + t.size())
                cannotConvert("a number", v);
            return r;
        },
        [](const auto &) -> double { throw DbError::usage("value is not a number"); },
    }, view());
}

bool Value::toBool() const
{
    return std::visit(Overloaded{
        [](Null) { return false; },
        [](bool v) { return v; },
        [](int64_t v) { return v != 0; },
        [](const ScaledInt &v) { return v.value != 0; },
        [](double v) { return v != 0.0; },
        [](std::string_view v) {
            std::string t = trimmedCopy(v);
            // Only ASCII letters are raised, independent of the locale. After that, TRUE, 1, FALSE
            // and 0 are the accepted texts; an empty one throws, while Null gives false.
            for (char &c : t)
                c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            if (t == "TRUE" || t == "1")
                return true;
            if (t == "FALSE" || t == "0")
                return false;
            cannotConvert("a boolean", v);
        },
        [](const auto &) -> bool { throw DbError::usage("value is not a boolean"); },
    }, view());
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
            // Writes the shortest text that reads back as the same double, such as "0.1", and 64
            // characters are enough for it.
            const auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
            return ec == std::errc() ? std::string(buf, p) : std::string();
        },
        [](std::string_view v) { return std::string(v); },
        [](BytesView v) { return std::string(v.data); },
        [](const Date &v) { return v.toIsoString(); },
        [](const Time &v) { return v.toIsoString(); },
        [](const Timestamp &v) { return v.toIsoString(); },
    }, view());
}

std::string Value::toTrimmed() const
{
    // Text is trimmed as a view, so the padding is never copied. Only trailing spaces go; leading
    // ones stay.
    if (kind() == Kind::Text) {
        std::string_view s = textView();
        while (!s.empty() && s.back() == ' ')
            s.remove_suffix(1);
        return std::string(s);
    }
    std::string s = toString();
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ')
        --e;
    s.resize(e);
    return s;
}

Date Value::toDate() const
{
    switch (kind()) {
    // Null gives day zero rather than an error, so a caller that must tell a missing date apart
    // has to check the kind first.
    case Kind::Null: return Date::dayZero();
    case Kind::Date:
    case Kind::Timestamp: return date();
    default: throw DbError::usage("value is not a date");
    }
}

Time Value::toTime() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Time:
    case Kind::Timestamp: return time();
    default: throw DbError::usage("value is not a time");
    }
}

Timestamp Value::toTimestamp() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Timestamp: return {date(), time()};
    // A plain date gets a default Time, whereas a Time alone is refused because it has no date.
    case Kind::Date: return {date(), {}};
    default: throw DbError::usage("value is not a timestamp");
    }
}

Bytes Value::toBytes() const
{
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Binary:
    // The text's bytes are taken as they are, without conversion, into a copy that no longer
    // depends on this Value.
    case Kind::Text: return Bytes{std::string(textView())};
    default: throw DbError::usage("value is not binary content");
    }
}

} // namespace vimo::db
