#include "pole_kwoty.h"

#include <tdm.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QToolTip>
#include <QValidator>

namespace vimo::dialogi {

namespace {

class WalidatorKwoty : public QValidator
{
public:
    explicit WalidatorKwoty(const PoleKwoty *pole) : QValidator(const_cast<PoleKwoty *>(pole)), m_pole(pole) {}

    State validate(QString &tekst, int &) const override
    {
        const ZakresKwoty &z = m_pole->zakres();
        const OdczytKwoty o = czytajKwote(tekst, z);
        switch (o.stan) {
        case StanKwoty::Pusta:
        case StanKwoty::Dobra:
            return Acceptable;
        case StanKwoty::Niepelna:
            // A minus where no amount below zero is taken leads nowhere.
            return tekst.contains(u'-') && z.od >= Money() ? Invalid : Intermediate;
        case StanKwoty::PozaZakresem:
            return mozeDojscDoZakresu(o.kwota, z) ? Intermediate : Invalid;
        case StanKwoty::ZaDuzoMiejsc:
        case StanKwoty::Bledna:
            break;
        }
        return Invalid;
    }

    // A bare sign or separator left behind holds nothing.
    void fixup(QString &tekst) const override
    {
        if (czytajKwote(tekst, m_pole->zakres()).stan == StanKwoty::Niepelna)
            tekst = QStringLiteral("0");
    }

    // More digits make a number larger in magnitude: a value short of a
    // bound that lies further from zero may still get there.
    static bool mozeDojscDoZakresu(Money m, const ZakresKwoty &z)
    {
        if (m < z.od)
            return z.od > Money() && !m.isNegative();
        return z.do_ < Money() && !(m > Money());
    }

private:
    const PoleKwoty *m_pole;
};

} // namespace

PoleKwoty::PoleKwoty(QWidget *rodzic, const ZakresKwoty &zakres)
    : QLineEdit(rodzic), m_zakres(zakres.wKolumnie()), m_maska(maskaKwoty(zakres.miejsca))
{
    setAlignment(Qt::AlignRight);
    setValidator(new WalidatorKwoty(this));
    // Left, the amount typed reads as every amount around it, "1 234,56",
    // not as typed, "1234,5". Connected first, so that the screen's own
    // handlers see the field as it stays.
    connect(this, &QLineEdit::editingFinished, this, &PoleKwoty::pokazWzorem);
}

void PoleKwoty::pokazWzorem()
{
    if (m_maska.isEmpty() || odczyt().stan != StanKwoty::Dobra)
        return;
    const QString t = tekstKwoty(kwota());
    if (t != text())
        setText(t);
}

PoleKwoty::PoleKwoty(const QString &nazwa, const ZakresKwoty &zakres, QWidget *rodzic)
    : PoleKwoty(rodzic, zakres)
{
    setObjectName(nazwa);
}

OdczytKwoty PoleKwoty::odczyt() const
{
    return czytajKwote(text(), m_zakres);
}

Money PoleKwoty::kwota() const
{
    const OdczytKwoty o = odczyt();
    switch (o.stan) {
    case StanKwoty::Dobra:
    case StanKwoty::ZaDuzoMiejsc:
    case StanKwoty::PozaZakresem:
        return o.kwota;
    default:
        return Money();
    }
}

QString PoleKwoty::tekstKwoty(Money m) const
{
    const Money r = Tdm::myround(m, int8_t(m_zakres.miejsca));
    if (m_maska.isEmpty())
        return QString::fromStdString(r.toString(m_zakres.miejsca)).replace(u'.', u',');
    return Tdm::myformatcurr(m_maska, r);
}

void PoleKwoty::ustawKwote(Money m)
{
    setText(tekstKwoty(m));
}

void PoleKwoty::ustawZakres(const ZakresKwoty &zakres)
{
    const bool wlasnaMaska = m_maska != maskaKwoty(m_zakres.miejsca);
    m_zakres = zakres.wKolumnie();
    if (!wlasnaMaska)
        m_maska = maskaKwoty(zakres.miejsca);
}

void PoleKwoty::odrzuc(const QString &powod)
{
    QToolTip::showText(mapToGlobal(rect().bottomLeft()), powod, this);
    emit odrzucono(powod);
}

void PoleKwoty::keyPressEvent(QKeyEvent *e)
{
    // What the keystroke would make of the text, to say why it is refused.
    const QString znak = e->text();
    if (!isReadOnly() && znak.size() == 1 && znak.at(0).isPrint()) {
        QString t = text();
        int poz = cursorPosition();
        if (hasSelectedText()) {
            poz = selectionStart();
            t.remove(poz, selectedText().size());
        }
        t.insert(poz, znak);
        const OdczytKwoty o = czytajKwote(t, m_zakres);
        int p = 0;
        if (validator()->validate(t, p) == QValidator::Invalid) {
            // A letter is simply not taken; a bound or a place is explained.
            const QString powod = o.stan == StanKwoty::PozaZakresem || o.stan == StanKwoty::ZaDuzoMiejsc
                                      ? komunikatKwoty(o.stan, m_zakres)
                                      : QString();
            if (!powod.isEmpty())
                odrzuc(powod);
        }
    }
    QLineEdit::keyPressEvent(e);
}

void PoleKwoty::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    // The click places the cursor after this, so the selection follows once
    // the click is over.
    if (e->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus() && !hasSelectedText())
                selectAll();
        });
}

} // namespace vimo::dialogi
