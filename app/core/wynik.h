#pragma once

#include "bledy_bazy.h"

#include <vimo/db/error.h>

#include <QString>

#include <exception>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vimo {

// The cause as a failure shows it: in square brackets (an empty cause too).
// Every "BŁĄD" box writes its cause so, whichever routine shows the box.
inline QString wNawiasach(const QString &przyczyna)
{
    return u'[' + przyczyna + u']';
}

// A failure of feature code: the text the layer below gave (the database's
// message as it is, a damaged database or a full disk in Polish), and
// whether it came from the database.
struct Blad
{
    QString tekst;
    bool zBazy = false;
};

// What the plain code of a feature hands its screen: the value, or the
// failure. Feature code catches what the layers below throw at its own
// edge (naKrawedzi) and returns this; the screen shows a failure with
// pokazBlad (app/dialogs). `Wynik<>` is a result without a value.
template <class T = std::monostate>
class Wynik
{
public:
    Wynik()
        requires std::is_default_constructible_v<T>
        : m_wartosc(T{})
    {
    }
    Wynik(T wartosc) : m_wartosc(std::move(wartosc)) {}
    Wynik(Blad blad) : m_blad(std::move(blad)) {}

    bool ok() const { return m_wartosc.has_value(); }
    explicit operator bool() const { return ok(); }

    const T &wartosc() const { return *m_wartosc; }
    T &wartosc() { return *m_wartosc; }
    const T &operator*() const { return *m_wartosc; }
    const T *operator->() const { return &*m_wartosc; }

    // Empty while ok().
    const QString &blad() const { return m_blad.tekst; }
    bool bladBazy() const { return m_blad.zBazy; }
    const Blad &porazka() const { return m_blad; }

private:
    std::optional<T> m_wartosc;
    Blad m_blad;
};

namespace detail {
template <class R>
struct WynikZ
{
    using typ = Wynik<R>;
};
template <>
struct WynikZ<void>
{
    using typ = Wynik<>;
};
template <class R>
struct WynikZ<Wynik<R>>
{
    using typ = Wynik<R>;
};
} // namespace detail

// Runs `f` at the edge of feature code: what it returns becomes the
// value (a Wynik it returns is passed on), what the database or another
// layer throws becomes the failure with its text (tekstBleduBazy). Nothing escapes.
template <class F>
auto naKrawedzi(F &&f) -> typename detail::WynikZ<std::invoke_result_t<F>>::typ
{
    using R = std::invoke_result_t<F>;
    try {
        if constexpr (std::is_void_v<R>) {
            std::forward<F>(f)();
            return Wynik<>();
        } else {
            return std::forward<F>(f)();
        }
    } catch (const db::DbError &e) {
        return Blad{tekstBleduBazy(e), true};
    } catch (const std::exception &e) {
        return Blad{tekstBledu(e), false};
    }
}

} // namespace vimo
