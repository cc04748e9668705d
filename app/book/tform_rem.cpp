/*
 * Runs the modal dialog that posts a stock-taking or edits one already in the book. The two
 * functions at the end set the book, the kind of stock and, for an edit, the old values before
 * exec(); pierwszePokazanie then fills the fields and limits the date from them. Button_OKClick
 * asks, posts through ksieguj and closes only when that succeeds. The outcome travels back in
 * `rezultat`: the id of the row, or 0 when the form closed without saving.
 */
#include "tform_rem.h"

#include "dokumenty.h"
#include "klawisze_wpisu_p.h"
#include "kontrolki_wpisu_p.h"
#include "tdm.h"
#include "tform_qx_wpis.h"

#include <pole_daty.h>
#include <stan_pol.h>
#include <kolory.h>

#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace vimo::ksiega {

TForm_rem::TForm_rem(QWidget *owner) : dialogi::OknoModalne(owner)
{
    setObjectName(QStringLiteral("Form_rem"));
    setWindowTitle(QStringLiteral("Remanent"));
    auto *g = new QGridLayout(this);
    Label_tytul = new QLabel(this);
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    Edit_nr = new QLineEdit(this);
    Edit_nr->setObjectName(QStringLiteral("Edit_nr"));
    Edit_nr->setMaxLength(40);
    DE_data = new dialogi::PoleDaty(this);
    DE_data->setObjectName(QStringLiteral("DE_data"));
    DE_data->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Edit_opis = new QLineEdit(this);
    Edit_opis->setObjectName(QStringLiteral("Edit_opis"));
    Edit_opis->setMaxLength(30);
    // A stock is never below zero: a minus typed is taken as zero on leaving.
    CE_wart = pole_kwoty(this, QStringLiteral("CE_wart"), kwoty::ZakresKwoty::od_do(0, 999999999));
    Label_propozycja = new QLabel(this);
    Label_propozycja->setObjectName(QStringLiteral("Label_propozycja"));
    Label_propozycja->hide();
    Label_daty_dop = new QLabel(this);
    Label_info = new QLabel(QStringLiteral("Remanent nie jest wliczany do podumowań miesięcznych i rocznych"), this);
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_Esc = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    g->addWidget(Label_tytul, 0, 0, 1, 2, Qt::AlignHCenter);
    g->addWidget(new QLabel(QStringLiteral("Nr dowodu księgowego"), this), 1, 0);
    g->addWidget(Edit_nr, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("Data księgowania remanentu"), this), 2, 0);
    auto *dl = new QHBoxLayout;
    dl->addWidget(DE_data);
    dl->addWidget(Label_daty_dop);
    dl->addStretch();
    g->addLayout(dl, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Opis zdarzenia"), this), 3, 0);
    g->addWidget(Edit_opis, 3, 1);
    g->addWidget(new QLabel(QStringLiteral("Wartość remanentu"), this), 4, 0);
    g->addWidget(CE_wart, 4, 1);
    g->addWidget(Label_propozycja, 5, 1);
    g->addWidget(Label_info, 6, 0, 1, 2);
    g->addLayout(wiersz_przyciskow(Button_OK, Button_Esc), 7, 0, 1, 2);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_rem::Button_OKClick);
    connect(Button_Esc, &QPushButton::clicked, this, &TForm_rem::Button_EscClick);
    // Connected before any date is set, so dates written by pierwszePokazanie already pass through
    // kolorDaty.
    connect(DE_data, &QDateEdit::dateChanged, this, &TForm_rem::kolorDaty);
    // A value typed is the bookkeeper's own, even the proposed one again.
    connect(CE_wart, &QLineEdit::textEdited, this, [this] {
        // Qt sends textEdited for the user's typing but not for setText. Writing the proposal, or
        // reformatting the amount when the focus leaves, therefore does not withdraw it.
        m_propozycja = false;
        Label_propozycja->hide();
    });
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_nr, DE_data, Edit_opis, CE_wart, Button_OK, Button_Esc})
        w->installEventFilter(this);
}

TDate TForm_rem::data() const
{
    return TDate::fromQDate(DE_data->date());
}

void TForm_rem::kolorDaty()
{
    // An opening stock-taking after January leaves the months before it
    // without entries: the date says so in yellow.
    const bool zolta = otwierajacy && F3 && DE_data->date().month() > 1;
    // An empty style sheet gives the field its normal look back once the date returns to January.
    // The colour only warns and blocks nothing.
    DE_data->setStyleSheet(zolta ? QStringLiteral("background: yellow") : QString());
}

// Fills the form for one of four cases, new or edited and opening or current, each setting the
// bounds `od` and `do_`. The fields come first, then the date range, and last the snapshot for the
// close question.
void TForm_rem::pierwszePokazanie()
{
    Tdm &d = dm();
    const QDate pocz_roku(okres.rok, 1, 1), kon_roku(okres.rok, 12, 31);
    const QDate pocz_mc = Tdm::begin_of_mb().toQDate(), kon_mc = Tdm::end_of_mb().toQDate();
    const rremanent otw = d.FBCONNf ? Tdm::get_remanent_otw(*d.FBCONNf, ksiega.id_ks) : rremanent{};
    // A current stock-taking may not precede the opening one. With the opening dated 15.03, March
    // starts at 15.03, while April starts at 01.04 as usual.
    const QDate od_otw = otw.jest ? std::max(otw.data.toQDate(), pocz_mc) : pocz_mc;
    QDate od, do_;
    TColor kolor = 0x558866;
    if (F3) {
        if (otwierajacy) {
            Label_tytul->setText(QStringLiteral("REMANENT OTWIERAJĄCY"));
            Edit_nr->setText(QStringLiteral("Rem-0"));
            Edit_opis->setText(QStringLiteral("Remanent"));
            od = pocz_roku;
            do_ = kon_roku;
            DE_data->setDate(pocz_roku);
            CE_wart->setText(TForm_QX_wpis::tekstKwoty(Money()));
        } else {
            Label_tytul->setText(QStringLiteral("Remanent bieżący"));
            Edit_nr->setText(QStringLiteral("Rem-B"));
            Edit_opis->setText(QStringLiteral("Remanent bieżący"));
            od = od_otw;
            do_ = kon_mc;
            const int dzien = d.FBCONNf ? Tdm::get_last_day_qx(*d.FBCONNf, ksiega.id_ks) : 1;
            // The day is held within the month, since QDate would be invalid otherwise: a last day
            // of 0 becomes 1, and 31 in a month of 30 days becomes 30.
            DE_data->setDate(QDate(okres.rok, okres.mc, std::clamp(dzien, 1, kon_mc.day())));
            // The opening stock is only a proposal for the stock counted now:
            // saved unseen it would stand as the closing stock.
            CE_wart->setText(TForm_QX_wpis::tekstKwoty(otw.jest ? otw.wartosc : Money()));
            // An opening stock of zero is not treated as a proposal, so it shows no label and asks
            // no extra question.
            m_propozycja = otw.jest && !otw.wartosc.isZero();
            if (m_propozycja) {
                m_dataOtw = otw.data.toQDate();
                Label_propozycja->setText(QStringLiteral("Propozycja: wartość remanentu otwierającego z ")
                                          + m_dataOtw.toString(QStringLiteral("dd.MM.yyyy")));
                Label_propozycja->show();
            }
        }
    } else {
        kolor = otwierajacy ? clFuchsia : clYellow;
        Label_tytul->setText(QStringLiteral("REMANENT - EDYCJA"));
        Edit_nr->setText(wsadF4.dokument);
        Edit_opis->setText(wsadF4.opis);
        DE_data->setDate(wsadF4.data.toQDate());
        CE_wart->setText(TForm_QX_wpis::tekstKwoty(wsadF4.wart));
        // An edit changes one thing at a time. Variant 1 fixes the date, with a range of that
        // single day, and leaves the value open; otherwise the value is locked and the date may
        // move.
        if (wsadF4.wariant_zmian == 1) {
            DE_data->setEnabled(false);
            Label_daty_dop->hide();
            od = do_ = wsadF4.data.toQDate();
        } else {
            CE_wart->setEnabled(false);
            if (otwierajacy) {
                od = pocz_roku;
                const TDate pierwszy = d.FBCONNf ? Tdm::get_first_date_qx(*d.FBCONNf, ksiega.id_ks) : TDate();
                // The opening stock may move no later than the first entry of the book; when there
                // is none, the whole year is open.
                do_ = pierwszy.isEmpty() ? kon_roku : pierwszy.toQDate();
            } else {
                od = od_otw;
                do_ = kon_mc;
            }
        }
    }
    koloruj_tlo(this, kolor);
    // Set after the date, so a date outside the range is pulled to its nearer end: with the
    // opening on 15.03 and the last entry on the 10th, the field moves to 15.03. The max keeps the
    // range from running backwards when the opening lies after the current month; it then shrinks
    // to that one day.
    DE_data->setDateRange(od, std::max(od, do_));
    Label_daty_dop->setText(od.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" - ")
                            + std::max(od, do_).toString(QStringLiteral("dd.MM.yyyy")));
    kolorDaty();
    // Taken after the fields are filled. Earlier, the preset values themselves would look like
    // changes and Esc would ask about an untouched form.
    m_naWejsciu = dialogi::stanPol(this);
    Edit_nr->setFocus();
}

bool TForm_rem::eventFilter(QObject *obj, QEvent *ev)
{
    // A stock is never negative: the edit's bound refuses the minus at its
    // key, so what is left is only written as the book shows amounts.
    if (obj == CE_wart && ev->type() == QEvent::FocusOut && CE_wart->czytelna())
        CE_wart->setText(TForm_QX_wpis::tekstKwoty(CE_wart->kwota()));
    if (ev->type() != QEvent::KeyPress)
        return false;
    auto *k = static_cast<QKeyEvent *>(ev);
    // The button keys are tried first; movement between the fields sees only a key they did not
    // take. The result tells Qt whether the key is used up.
    return klawisz_przyciskow(k, {Button_OK, Button_Esc, [this] { Button_OKClick(); }, [this] { Button_EscClick(); }})
           || ruch_w_dialogu(obj, k, {Edit_nr, Edit_opis, DE_data, CE_wart},
                             [this](bool dalej) { dalej ? focusNextChild() : focusPreviousChild(); });
}

// Asks whether the amount copied from the opening stock is really meant, naming it and its date.
// Call it only while m_propozycja is set, because m_dataOtw is filled together with that flag.
int8_t TForm_rem::potwierdzPropozycje()
{
    const Money m = CE_wart->kwota();
    return dm().taknieesc(QStringLiteral("Potwierdź"),
                          QStringLiteral("Wartość remanentu (") + TForm_QX_wpis::tekstKwoty(m)
                              + QStringLiteral(") przepisano z remanentu otwierającego z ")
                              + m_dataOtw.toString(QStringLiteral("dd.MM.yyyy"))
                              + QStringLiteral(". Zaksięgować remanent bieżący z tą wartością?"),
                          2);
}

// Saves the form after at most one question. In the general question 2 closes without saving and 3
// returns to the form; for the proposal 2 also returns, with the value selected ready for typing.
// The form stays open after a failed posting.
void TForm_rem::Button_OKClick()
{
    Tdm &d = dm();
    if (F3 && m_propozycja) {
        // Only a Yes takes the proposal; No goes to the value to type the
        // stock counted.
        const int8_t p = potwierdzPropozycje();
        if (p == 2) {
            CE_wart->setFocus();
            CE_wart->selectAll();
            return;
        }
        if (p == 3) {
            Edit_nr->setFocus();
            return;
        }
    }
    // No second question is put when Esc has already asked about saving or when the proposal has
    // just been confirmed. An unconfirmed proposal is still asked about above, even when the save
    // comes from Esc.
    const int8_t odp = m_zapisBezPytania ? int8_t(1)
                       : F3 ? (m_propozycja ? int8_t(1)
                                          : d.taknieesc(QStringLiteral("Potwierdź"), QStringLiteral("Zaksięgować remanent?"), 1))
                          : d.taknieesc(QStringLiteral("Potwierdź"), QStringLiteral("Zapisać zmiany remanentu?"), 2);
    if (odp == 3) {
        Edit_nr->setFocus();
        return;
    }
    // Without a connection nothing can be posted, so the form closes with 0 just as after a No.
    if (odp == 2 || !d.FBCONNf) {
        zamknij(0);
        return;
    }
    Remanent r;
    r.ksiega = ksiega;
    r.otwierajacy = otwierajacy;
    r.data = data();
    r.dowod = Edit_nr->text().trimmed();
    r.opis = Edit_opis->text().trimmed();
    r.wartosc = CE_wart->kwota();
    if (!F3) {
        r.id_zmiany = wsadF4.zmieniane_id;
        // In variant 2 the date on the form may be new, so the old one comes from the values
        // passed in. In variant 1 the date field is locked and both dates are the same.
        r.stara_data = wsadF4.wariant_zmian == 2 ? wsadF4.data : r.data;
    }
    d.czekaj(true);
    const Wynik w = ksieguj(d, *d.FBCONNf, zlecenie(r));
    // The waiting state ends before the result is examined, so it is already over when an error is
    // shown.
    d.czekaj(false);
    if (!w.ok) {
        // What was typed stays on the form: the bookkeeper may mend it and
        // save again, or leave it by Esc.
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Remanent nie został zapisany"), w.text, clRed,
                     clBlack);
        Edit_nr->setFocus();
        return;
    }
    // A new row gets its id from the posting, while an edited row keeps the id it came with.
    zamknij(F3 ? w.id_kpr : wsadF4.zmieniane_id);
}

void TForm_rem::Button_EscClick()
{
    // What was typed is asked about, as an entry form asks: closed at once,
    // an amount typed was gone without a word.
    const bool zamknac = dialogi::zamknacBezZmian(this, m_naWejsciu, [this] {
        // the answer given: the save asks nothing more of it
        const QScopedValueRollback bezPytania(m_zapisBezPytania, true);
        // The flag holds for this one call and is restored however it ends. After a failed save
        // the form stays open, and the next press of the button asks again.
        Button_OKClick();
    });
    if (zamknac)
        zamknij(0);
}

// The result is stored before accept(), because the caller reads `rezultat` as soon as exec()
// returns.
void TForm_rem::zamknij(int wynik)
{
    rezultat = wynik;
    setZamykanieWolne(true);
    accept();
}

// The members must be set before exec(), since the first showing reads them. `data` is filled
// after a cancel too, with whatever date stood in the field, so check `rezultat` for 0 first.
void pokaz_remanent(QWidget *owner, const raktywna_ksiega &ksiega, bool otwierajacy, int &rezultat, TDate &data)
{
    TForm_rem f(owner);
    f.ksiega = ksiega;
    f.otwierajacy = otwierajacy;
    f.F3 = true;
    f.exec();
    rezultat = f.rezultat;
    data = f.data();
}

// Differs from a new entry in passing the old values through wsadF4, which must be in place before
// exec(). The date is not handed back, only the id of the edited row or 0.
void pokaz_remanent_edycja(QWidget *owner, const raktywna_ksiega &ksiega, bool otwierajacy, int &rezultat,
                           const rwartrem &wsad)
{
    TForm_rem f(owner);
    f.ksiega = ksiega;
    f.otwierajacy = otwierajacy;
    f.F3 = false;
    f.wsadF4 = wsad;
    f.exec();
    rezultat = f.rezultat;
}

} // namespace vimo::ksiega
