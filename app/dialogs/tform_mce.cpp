/*
 * Asks for a range of months, a month or a quarter, and holds the checks and choices that come
 * before such a question. In TForm_mce the period lives in m_okres and the spin boxes only mirror
 * it: an edit goes to m_okres, and pokaz writes both ends back. zapytaj runs the dialog and has
 * the period fill the caller's refekt. get_ksiege picks a book and remembers it for the firm,
 * while wybierz_okres_deklaracji checks the firm's data and the tax office before it asks. Outside
 * the constructor, okres is the program's work period.
 */
#include "tform_mce.h"

#include <bledy_bazy.h>
#include <tdm.h>
#include <tdm_types.h>
#include <vimo/db/db.h>

#include "pole_dnia.h"
#include "tform_taknie.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace vimo::dialogi {

// Here okres is the parameter and hides the work period of the same name, so the year comes in
// separately as rok.
TForm_mce::TForm_mce(QWidget *owner, const OkresWybor &okres, int rok)
    : VDialog(owner)
    , m_okres(okres)
{
    setWindowTitle(QStringLiteral("Okres:"));
    Label_tyt = new QLabel(this);
    Label_tyt->setObjectName(QStringLiteral("Label_tyt"));
    Label_rok = new QLabel(QString::number(rok) + QStringLiteral(" r."), this);
    Label_rok->setObjectName(QStringLiteral("Label_rok"));
    Label_rok->hide();
    e_od = new QSpinBox(this);
    e_od->setObjectName(QStringLiteral("e_od"));
    e_do = new QSpinBox(this);
    e_do->setObjectName(QStringLiteral("e_do"));
    // A month typed counts once the box is left (or Enter): "12" is no "1"
    // on the way, moving the first month of the range to January.
    for (auto *e : {e_od, e_do}) {
        e->setRange(1, m_okres.maksimum());
        e->setKeyboardTracking(false);
        pilnujLiczby(e);
    }
    // A range from a fixed month ends at it or later: an earlier end is
    // refused with its reason, never put back to the first month.
    if (m_okres.rodzaj() == OkresWybor::Rodzaj::Zakres && !m_okres.odEdytowalny())
        e_do->setMinimum(m_okres.od());
    Button_OK = przycisk(QStringLiteral("OK [Enter]"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));

    // A month or a quarter is a single value, so e_do is hidden, and showEvent relies on that to
    // choose the focus. The year label appears for a month only.
    switch (m_okres.rodzaj()) {
    case OkresWybor::Rodzaj::Zakres:
        Label_tyt->setText(QStringLiteral("Podaj zakres miesięcy"));
        e_od->setEnabled(m_okres.odEdytowalny());
        break;
    case OkresWybor::Rodzaj::Miesiac:
        Label_tyt->setText(QStringLiteral("Podaj miesiąc"));
        e_do->hide();
        Label_rok->show();
        break;
    case OkresWybor::Rodzaj::Kwartal:
        Label_tyt->setText(QStringLiteral("Podaj kwartał"));
        e_do->hide();
        break;
    }

    auto *g = new QGridLayout(this);
    g->addWidget(Label_tyt, 0, 0, 1, 3);
    g->addWidget(Label_rok, 1, 0);
    g->addWidget(e_od, 1, 1);
    g->addWidget(e_do, 1, 2);
    g->addWidget(Button_OK, 2, 1);
    g->addWidget(Button_esc, 2, 2);
    // Called before the signals are connected, so filling the boxes for the first time does not
    // count as an edit.
    pokaz();

    connect(e_od, &QSpinBox::valueChanged, this, &TForm_mce::e_odChange);
    connect(e_do, &QSpinBox::valueChanged, this, &TForm_mce::e_doChange);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_mce::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_mce::Button_escClick);
}

// setValue emits valueChanged. Without the flag, writing e_od would run e_odChange while e_do
// still shows the old end, and the period would be changed a second time. Both writes therefore
// stand under one flag.
void TForm_mce::pokaz()
{
    m_pokazuje = true;
    e_od->setValue(m_okres.od());
    e_do->setValue(m_okres.do_());
    m_pokazuje = false;
}

void TForm_mce::e_odChange()
{
    if (m_pokazuje)
        return;
    // The box only proposes a value: the pokaz() that follows rewrites both boxes from m_okres, so
    // they show what the period made of it.
    m_okres.zmienOd(e_od->value());
    pokaz();
}

void TForm_mce::e_doChange()
{
    if (m_pokazuje)
        return;
    m_okres.zmienDo(e_do->value());
    pokaz();
}

void TForm_mce::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // In a range the end is what the user usually has to enter, and the start may be locked.
    // isVisibleTo looks at the box's own hiding within this window.
    if (e_do->isVisibleTo(this) && e_do->isEnabled())
        e_do->setFocus();
    else
        e_od->setFocus();
}

void TForm_mce::Button_OKClick()
{
    retval = true;
    zamknij(QDialog::Accepted);
}

void TForm_mce::Button_escClick()
{
    retval = false;
    zamknij(QDialog::Rejected);
}

bool TForm_mce::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown:
        // Leaving the edit first takes in what was typed.
        e_od->interpretText();
        // With keyboard tracking off, digits still being typed have not reached m_okres.
        // Interpreting them here runs e_odChange or e_doChange before the dialog closes; otherwise
        // Enter would return the previous value.
        e_do->interpretText();
        Button_OK->setFocus();
        Button_OKClick();
        return true;
    case Qt::Key_Escape:
        Button_esc->setFocus();
        Button_escClick();
        return true;
    default:
        return false;
    }
}

namespace {
void zapytaj(QWidget *owner, const OkresWybor &o, refekt &wynik)
{
    TForm_mce f(owner, o, okres.rok);
    f.exec();
    // Runs after a cancel as well; retval tells wypelnij which of the two happened.
    f.okres().wypelnij(wynik, f.retval);
}
} // namespace

void podaj_zakres_miesiecy(QWidget *owner, int startMc, bool startEdytowalny, refekt &wynik)
{
    zapytaj(owner, OkresWybor::zakres(startMc, startEdytowalny, okres.mc), wynik);
}

void podaj_miesiac(QWidget *owner, int startMc, refekt &wynik)
{
    zapytaj(owner, OkresWybor::miesiac(startMc, okres.mc), wynik);
}

// Takes no start value: the quarter offered is derived from the month of the work period.
void podaj_kwartal(QWidget *owner, refekt &wynik)
{
    zapytaj(owner, OkresWybor::kwartal(okres.mc), wynik);
}

raktywna_ksiega get_ksiege(QWidget *Sender)
{
    Tdm &d = dm();
    // The "no book" answer, with -1 as its id. It is returned when no firm is open, when reading
    // fails, when the list is empty and when the user gives up, so callers have to test the id.
    raktywna_ksiega wynik{-1, 0, QString()};
    if (!d.FBCONNf || !d.FBCONNf->isOpen()) {
        d.info_brak_firmy(Sender);
        return wynik;
    }
    // The book's screens read the firm's tax settings of the work year.
    const refekt dane = d.get_dane_firmy(okres.rok);
    // A failure here is shown and logged, but the choice of a book goes on.
    if (!dane.ok)
        d.pokaz_info_log(Sender, QStringLiteral("BŁĄD"), QStringLiteral("Błąd pobrania danych firmy"), dane.text, clRed,
                       clBlack, QStringLiteral("get_dane_firmy"));
    arlista_qx ksiegi;
    try {
        ksiegi = Tdm::get_ksiegi(*d.FBCONNf, okres.rok);
    } catch (const db::DbError &e) {
        d.pokaz_info_log(Sender, QStringLiteral("BŁĄD"), QStringLiteral("Błąd odczytu listy ksiąg"),
                       tekstBleduBazy(e), clRed, clBlack, QStringLiteral("get_ksiege"));
        return wynik;
    }
    if (ksiegi.empty()) {
        d.pokaz_info(Sender, QStringLiteral("UWAGA"), QStringLiteral("Lista ksiąg jest pusta"),
                   QStringLiteral("Załóż lub uaktywnij księgę"), clYellow, clBlack);
        return wynik;
    }
    // A single book is returned without a question, and the remembered number is left as it was.
    if (ksiegi.size() == 1)
        return ksiegi.front();
    // One section for each firm, such as "FIRMA7" for id 7, so that firms do not share a
    // remembered book.
    const QString sekcja = QStringLiteral("FIRMA") + QString::number(d.firma.id);
    const int zapamietana = d.konfiguracja_czytaj(sekcja, QStringLiteral("QX_KS_nr"), QStringLiteral("-1")).toInt();
    QStringList nazwy;
    int domyslna = 1;
    for (size_t i = 0; i < ksiegi.size(); ++i) {
        nazwy << ksiegi[i].nazwa;
        // The menu counts from 1. With the ids 5, 8, 9 and 8 remembered, the match at i = 1 makes
        // entry 2 the default; if the remembered book is no longer listed, entry 1 stays.
        if (ksiegi[i].id_ks == zapamietana)
            domyslna = int(i) + 1;
    }
    // Giving up is the last entry, so its number is one above the count of books: with three books
    // it is 4, which the range test below turns into the "no book" answer.
    nazwy << QStringLiteral("Rezygnacja [Esc]");
    const int w = wybor(Sender, QStringLiteral("Wybierz księgę"), nazwy, domyslna, int(nazwy.size()));
    if (w < 1 || w > int(ksiegi.size()))
        return wynik;
    wynik = ksiegi[size_t(w - 1)];
    // Written after a real choice only, so giving up keeps the earlier default.
    d.konfiguracja_pisz(sekcja, QStringLiteral("QX_KS_nr"), QString::number(wynik.id_ks));
    return wynik;
}

// Returns the first gap found, worded for the user, or nullopt when nothing is missing. The office
// is required of every firm; after that rodzaj 1 needs a name and a REGON, and rodzaj 2 a surname
// and a date of birth. Other values of rodzaj are held to the office alone.
std::optional<QString> brakDanychDeklaracji(const rdanefirmy &firma)
{
    // A firm without an office reads as "<BRAK>".
    if (firma.urz_sk.contains(QStringLiteral("BRAK"), Qt::CaseInsensitive) || firma.urz_sk.trimmed().isEmpty())
        return QStringLiteral("Nieokreślony urząd skarbowy");
    if (firma.rodzaj == 1 && (firma.nazwa.trimmed().isEmpty() || firma.regon.trimmed().isEmpty()))
        return QStringLiteral("Nieokreślona nazwa firmy lub pusty REGON");
    if (firma.rodzaj == 2 && (firma.nazwisko.trimmed().isEmpty() || firma.data_ur.isEmpty()))
        return QStringLiteral("Nieokreślone nazwisko lub pusta data urodzenia");
    return std::nullopt;
}

// Settles whether the tax office has been chosen for the firm (idw 0) or for the partner with that
// id. An office already recorded as chosen passes silently; otherwise the user may confirm the one
// now in the field. False means that the user has been told where to set it, and the caller should
// stop.
bool urzadWybrany(QWidget *owner, int idw)
{
    Tdm &d = dm();
    if (!d.FBCONNf || !d.FBCONNm)
        return true;
    int id_us = d.firma.id_us;
    QString czyj = QStringLiteral("firmy");
    QString gdzie = QStringLiteral("Firma / Dane firmy");
    if (idw != 0) {
        const rwspolnik w = d.podatnik_deklaracji(*d.FBCONNf, idw);
        id_us = w.id_urzsk;
        czyj = QStringLiteral("wspólnika ") + (w.imie.trimmed() + u' ' + w.nazwisko.trimmed()).trimmed();
        gdzie += QStringLiteral(", Lista wspólników");
    }
    if (d.urzad_wybrany(idw, id_us))
        return true;
    // An id of 0 or below means no office and is not looked up.
    const rurz_sk us = id_us > 0 ? Tdm::get_urz_sk(*d.FBCONNm, id_us) : rurz_sk{};
    if (us.jest
        && d.taknie(QStringLiteral("Potwierdź"),
                    QStringLiteral("Urząd skarbowy ") + czyj + QStringLiteral(" nie został wybrany ani potwierdzony.\n"
                                                                   "W polu „Urząd Skarbowy” jest: ")
                        + QString::number(id_us) + u' ' + us.nazwa + QStringLiteral(".\nCzy to urząd skarbowy ")
                        + czyj + u'?',
                    2)) {
        // Recorded for this taxpayer and this office together, the same pair that urzad_wybrany is
        // asked about above.
        d.potwierdz_urzad(idw, id_us);
        return true;
    }
    // Reached both when the office is not found and when the user answers no.
    d.pokaz_info(owner, QStringLiteral("UWAGA"), QStringLiteral("Wybierz urząd skarbowy ") + czyj,
                 QStringLiteral("Pole „Urząd Skarbowy” w: ") + gdzie, clYellow, clBlack);
    return false;
}

void wybierz_okres_deklaracji(QWidget *owner, bool miesiecznie, refekt &wynik)
{
    // Cleared first, so each early return below reads as "no period" to the caller.
    wynik.ok = false;
    Tdm &d = dm();
    if (!d.FBCONNf) {
        d.info_brak_firmy(owner);
        return;
    }
    // What another station changed in the firm data since counts.
    const refekt dane = d.get_dane_firmy(okres.rok);
    if (!dane.ok)
        d.pokaz_info_log(owner, QStringLiteral("BŁĄD"), QStringLiteral("Błąd pobrania danych firmy"), dane.text, clRed,
                         clBlack, QStringLiteral("get_dane_firmy"));
    // Checked after the data has been fetched again, and before the office question, which would
    // make little sense for a firm with no office entered.
    if (const std::optional<QString> brak = brakDanychDeklaracji(d.firma)) {
        d.pokaz_info(owner, QStringLiteral("UWAGA"), *brak, QStringLiteral("Uzupełnij w: Firma / Dane firmy"),
                     clYellow, clBlack);
        return;
    }
    if (!urzadWybrany(owner))
        return;
    // A separate result, so that only ok and id of the caller's refekt are changed.
    refekt w;
    if (miesiecznie)
        podaj_miesiac(owner, okres.mc, w);
    else
        podaj_kwartal(owner, w);
    wynik.ok = w.ok;
    // For a quarter the month in m1 is turned into the quarter's number: 4 gives 3 / 3 + 1 = 2,
    // and 10 gives 9 / 3 + 1 = 4. The id is written after a cancel too, so ok has to be tested
    // first.
    wynik.id = miesiecznie ? w.m1 : (w.m1 - 1) / 3 + 1;
}

} // namespace vimo::dialogi
