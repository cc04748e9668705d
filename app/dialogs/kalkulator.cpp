/*
 * Runs a pocket calculator one character at a time. Digits gather in m_wejscie; an operator
 * applies the operation still waiting in m_operacja to m_wynik and the input, then waits in its
 * place. There is no precedence: 2+3*4= gives 20. start() sets the whole state for a new session,
 * wklej() feeds pasted text through krok(), and the labels show the stored texts, masked on
 * request.
 */
#include "kalkulator.h"

#include "formaty.h"
#include "teksty.h"

#include <cmath>

namespace vimo::dialogi {

namespace {
constexpr qsizetype kMaksWejscia = 13;  // a character is taken up to 13, so 14 at most

bool operatorLubKoniec(QChar c)
{
    return c == u'/' || c == u'*' || c == u'-' || c == u'+' || c == u'%' || c == u'='
        || c == QChar(Kalkulator::kWstaw);
}

// Runs the next step only on a result that exists, so an overflow in the first step comes out of
// the whole chain as nullopt.
template<typename F>
std::optional<Dziesietna> razem(const std::optional<Dziesietna> &a, F dalej)
{
    if (!a)
        return std::nullopt;
    return dalej(*a);
}

Dziesietna sto()
{
    return Dziesietna::zLiczby(100);
}

// Rounded to ten decimals as the calculator always showed its results: a
// hair above half rounds up, and values too large for the rounding are left
// as they are.
Dziesietna zaokraglij10(const Dziesietna &w)
{
    // Compared after the shift by ten places, so results above about 922337203,69 keep their
    // decimals unrounded.
    static const Dziesietna granica = Dziesietna::zLiczby(9223372036854775807LL);
    static const Dziesietna wlos = *Dziesietna::zTekstu(u"0,00000001");
    static const Dziesietna minimum = *Dziesietna::zTekstu(u"1E-10");
    const auto przesuniety = w.przesun(10);
    if (!przesuniety)
        return w;
    // calkowita() rounds halves to even, and the added hair tips them upwards: a shifted 2,5
    // becomes 2,50000001 and rounds to 3, not 2.
    const auto t = przesuniety->plus(wlos);
    if (!t || t->abs().porownaj(granica) > 0)
        return w;
    const auto wynik = t->calkowita().przesun(-10);
    if (!wynik)
        return w;
    return wynik->abs().porownaj(minimum) < 0 ? Dziesietna() : *wynik;
}
} // namespace

// Keeps the first number in a text and drops other characters: "12 szt" gives "12". A second
// separator ends it, so "1.234,56" gives "1,234", and so does a sign after something was kept.
// Nothing kept gives "0".
QString Kalkulator::oczysc_liczbe(const QString &tekst)
{
    QString wynik;
    bool separator = false;
    for (const QChar c : tekst) {
        if (c == u'.' || c == u',') {
            if (separator)
                break;
            separator = true;
            wynik += kPrzecinek;
            continue;
        }
        if ((c == u'+' || c == u'-') && !wynik.isEmpty())
            break;
        if (c.isDigit() && c.unicode() < 128)
            wynik += c;
        else if (c == u'+' || c == u'-')
            wynik += c;
    }
    return wynik.isEmpty() ? QStringLiteral("0") : wynik;
}

// Reads up to the first character that cannot belong to the number and writes it in the
// calculator's format: "1 234,50 zł" gives "1234,5". A text without digits gives nullopt.
std::optional<QString> Kalkulator::tekst_z_liczby(const QString &tekst)
{
    const QString t = tekst.trimmed();
    QString wynik;
    bool separator = false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == u'-' && i == 0) {
            wynik += c;
        } else if (c == u' ') {
            // blanks drop out
        } else if (c.isDigit() && c.unicode() < 128) {
            wynik += c;
        } else if ((c == u',' || c == u'.') && !separator) {
            separator = true;
            wynik += kPrzecinek;
        } else {
            break;
        }
    }
    const auto d = Dziesietna::zTekstu(wynik);
    if (!d)
        return std::nullopt;
    return d->tekst();
}

std::optional<QString> Kalkulator::tekst_z_real(double wartosc)
{
    if (!std::isfinite(wartosc))
        return std::nullopt;
    // Fifteen digits hide the binary tail: 0.1 + 0.2 is read as 0.3. The "e+20" form this may
    // produce is accepted by zTekstu().
    const auto d = Dziesietna::zTekstu(QString::number(wartosc, 'g', 15));
    if (!d)
        return std::nullopt;
    return d->tekst();
}

void Kalkulator::start(const std::optional<QString> &start, bool canBack)
{
    m_canBack = canBack;
    m_wynik = Dziesietna();
    // The first number is added to a result of 0, which makes it the result.
    m_operacja = u'+';
    m_retval.clear();
    m_znak.clear();
    m_kopiujWlaczone = false;
    m_wstawWlaczone = false;
    m_fokusNaWstaw = false;
    m_wejscie.clear();
    m_ldane = QStringLiteral("0");
    m_wstawFlaga = false;
    if (start) {
        QString s = start->trimmed();
        if (s.isEmpty())
            s = QStringLiteral("0");
        // A readable start value becomes the input as if typed, so an operator may follow at once.
        // Inserting the result back needs both such a value and canBack; an unreadable one leaves
        // the input empty.
        if (Dziesietna::zTekstu(s)) {
            m_wejscie = s;
            m_ldane = s;
            m_wstawFlaga = canBack;
        }
    }
    // The first digit typed replaces the start value instead of extending it.
    m_zastap = true;
    m_bezOperatora = true;
}

Kalkulator::Skutek Kalkulator::krok(QChar c)
{
    if (c == u'.')
        c = kPrzecinek;
    m_fokusNaWstaw = false;
    if (c == QChar(kZamknij))
        return Skutek::Zamknij;

    // Holds for one key only: after an operator, a backspace or an ignored key, digits no longer
    // replace the start value.
    const bool zastap = m_zastap;
    m_zastap = false;

    if ((c.isDigit() && c.unicode() < 128) || (c == kPrzecinek && !m_wejscie.contains(kPrzecinek))) {
        if (m_wejscie.size() <= kMaksWejscia) {
            // A typed 0 is a number, but a digit after it replaces it.
            if (zastap || (m_wejscie == QStringLiteral("0") && c != kPrzecinek))
                m_wejscie = c;
            else
                m_wejscie += c;
        }
        pokazWejscie();
        return Skutek::Nic;
    }
    if (c == QChar(kBackspace)) {
        m_wejscie.chop(1);
        pokazWejscie();
        return Skutek::Nic;
    }
    // Unknown characters land here, and so does a second comma; the input stays as it was.
    if (!operatorLubKoniec(c)) {
        pokazWejscie();
        return Skutek::Nic;
    }

    // With no number typed only the waiting operation changes: 5+*2= gives 10.
    if (!m_wejscie.isEmpty()) {
        const auto x = m_wejscie == QString(kPrzecinek) ? std::optional<Dziesietna>(Dziesietna())
                                                          : Dziesietna::zTekstu(m_wejscie);
        const bool proc = c == u'%';
        std::optional<Dziesietna> w;
        if (x) {
            // "%" takes x per cent of the result instead of x itself.
            auto procent = [&]() { return razem(m_wynik.razy(*x), [](const Dziesietna &d) { return d.przez(sto()); }); };
            // A blank means the last calculation was finished, so a new number replaces the
            // result: 2+3=7 starts again from 7. The percent forms: 200+10% is 220, 200*10% is 20,
            // 50/200% is 25.
            switch (m_operacja.unicode()) {
            case u' ':
                w = *x;
                break;
            case u'+':
                w = proc ? razem(procent(), [this](const Dziesietna &d) { return m_wynik.plus(d); }) : m_wynik.plus(*x);
                break;
            case u'-':
                w = proc ? razem(procent(), [this](const Dziesietna &d) { return m_wynik.minus(d); }) : m_wynik.minus(*x);
                break;
            case u'*':
                w = proc ? procent() : m_wynik.razy(*x);
                break;
            case u'/': {
                static const Dziesietna minimum = *Dziesietna::zTekstu(u"1E-10");
                // A divisor of 1E-10 or less in size, zero included, yields no result, so 8/0=
                // still shows 8.
                if (x->abs().porownaj(minimum) > 0)
                    w = proc ? razem(m_wynik.przez(*x), [](const Dziesietna &d) { return d.razy(sto()); })
                             : m_wynik.przez(*x);
                break;
            }
            default:
                break;
            }
        }
        // A result beyond the calculator's range leaves the result as it was.
        if (w)
            m_wynik = zaokraglij10(*w);
    }
    m_retval = m_wynik.tekst();
    m_kopiujWlaczone = !m_retval.trimmed().isEmpty();
    m_wejscie.clear();

    Skutek skutek = Skutek::Nic;
    // These keys end the calculation. The result stays in m_wynik, so an operator pressed next
    // carries on from it: 2+3=*4= gives 20.
    if (c == u'=' || c == u'%' || c == QChar(kWstaw)) {
        if (c == QChar(kWstaw))
            skutek = Skutek::Wstaw;
        m_operacja = u' ';
        // The insert button comes on, with the focus, only after a finished calculation and only
        // if start() allowed it.
        if (m_wstawFlaga) {
            m_wstawWlaczone = true;
            m_fokusNaWstaw = true;
        }
    } else {
        m_operacja = c;
        m_bezOperatora = false;
    }
    m_znak = QString(m_operacja);
    pokazWejscie();
    return skutek;
}

Kalkulator::Skutek Kalkulator::wklej(const QString &tekst)
{
    for (const QChar c : tekst.trimmed()) {
        // Each character acts like a key press, so "2+3=" is calculated. The first one that asks
        // to insert or close ends the paste, and the rest is dropped.
        const Skutek s = krok(c == u'.' ? kPrzecinek : c);
        if (s != Skutek::Nic)
            return s;
    }
    return Skutek::Nic;
}

void Kalkulator::pokazWejscie()
{
    // The zero goes into the input itself, not just the label: a typed "," becomes "0," and takes
    // up two characters of the limit.
    if (m_wejscie.startsWith(kPrzecinek))
        m_wejscie.prepend(u'0');
    m_ldane = m_wejscie.isEmpty() ? QStringLiteral("0") : m_wejscie;
}

QString Kalkulator::Label_dane() const
{
    // Only the returned text is masked; m_ldane keeps the real digits.
    return zamaskuj(m_ldane, m_inkognito);
}

QString Kalkulator::Label_wynik() const
{
    // Before the first operator or finishing key m_retval is empty, and the label shows 0.
    return zamaskuj(m_retval.isEmpty() ? QStringLiteral("0") : m_retval, m_inkognito);
}

QString Kalkulator::Label_znak() const
{
    return zamaskuj(m_znak, m_inkognito);
}

} // namespace vimo::dialogi
