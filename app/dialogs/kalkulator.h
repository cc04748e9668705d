#pragma once

#include "dziesietna.h"

#include <QString>

#include <optional>

namespace vimo::dialogi {

// The calculator's arithmetic and display state, one input character at a
// time; the calculator window only maps keys and buttons to characters.
class Kalkulator
{
public:
    static constexpr char16_t kZamknij = 27;   // the close command (Esc)
    static constexpr char16_t kWstaw = u'"';   // the insert command (PgDn)
    static constexpr char16_t kBackspace = 8;

    enum class Skutek { Nic, Zamknij, Wstaw };

    // The start text from an edit field's text: digits, one decimal mark and
    // a leading sign are kept, everything else skipped ("1 234,56 zł" gives
    // "1234,56"); empty gives "0".
    static QString oczysc_liczbe(const QString &tekst);
    // The start text from a displayed number (a grid or edit cell's text):
    // read from its start while it looks like a number; nullopt when it
    // does not convert.
    static std::optional<QString> tekst_z_liczby(const QString &tekst);
    static std::optional<QString> tekst_z_real(double wartosc);

    // The state on showing. `start` nullopt: no number to start from.
    void start(const std::optional<QString> &start, bool canBack);

    // One input step: a digit, "," (or "."), "/", "*", "-", "+", "%", "=",
    // kBackspace, kZamknij or kWstaw.
    Skutek krok(QChar c);
    // Each character of the trimmed text in turn, until one closes the form.
    Skutek wklej(const QString &tekst);

    void setInkognito(bool tak) { m_inkognito = tak; }
    bool inkognito() const { return m_inkognito; }

    // What the labels show (masked while incognito).
    QString Label_dane() const;
    QString Label_wynik() const;
    QString Label_znak() const;

    const QString &ldane() const { return m_ldane; }
    const QString &retval() const { return m_retval; }
    QChar operacja() const { return m_operacja; }
    bool wstawWlaczone() const { return m_wstawWlaczone; }
    bool kopiujWlaczone() const { return m_kopiujWlaczone; }
    // Set by the step that enabled "Wstaw": the window moves the focus there.
    bool fokusNaWstaw() const { return m_fokusNaWstaw; }

private:
    void pokazWejscie();

    Dziesietna m_wynik;
    QChar m_operacja = u'+';
    // The entry typed since the last operator; empty when untouched, so that
    // a typed 0 is a number and not "no entry".
    QString m_wejscie;
    QString m_ldane = QStringLiteral("0");
    QString m_retval;
    QString m_znak;
    bool m_canBack = false;
    bool m_wstawFlaga = false;
    bool m_zastap = true;
    bool m_bezOperatora = true;
    bool m_inkognito = false;
    bool m_wstawWlaczone = false;
    bool m_kopiujWlaczone = false;
    bool m_fokusNaWstaw = false;
};

} // namespace vimo::dialogi
