/*
 * Edits one fixed asset in a modal form and shows its write-off plan for the work year beside the
 * fields. The two functions at the end create the form, fill it and return idk, the key of the
 * saved row or 0. dane() turns the fields into one record, and the key checks, the plan and the
 * save all work from it. wylicz() recomputes the plan when the form is shown and when a field that
 * feeds it is left. Button_OKClick() validates, saves and closes; cancelling clears idk.
 */
#include "tform_st_edit.h"

#include "ekrany_p.h"
#include "tdm.h"

#include <client_dataset.h>
#include <kolory.h>
#include <stan_pol.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vimo::srodki {

namespace {

QLineEdit *pole(QWidget *w, const char *nazwa, int max = 0)
{
    auto *e = new QLineEdit(w);
    e->setObjectName(QString::fromLatin1(nazwa));
    if (max > 0)
        e->setMaxLength(max);
    return e;
}

QString format(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

// A missing column and a null value both become an empty TDate, so callers need no check of their
// own.
TDate zPola(const dane::TField *f)
{
    if (!f || f->isNull())
        return TDate();
    return TDate(f->asDate().dayNumber());
}

} // namespace

TForm_st_edit::TForm_st_edit(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_st_edit"));
    setWindowTitle(QStringLiteral("Środek trwały"));
    auto *g = new QGridLayout(this);
    int w = 0;
    auto wiersz = [&](const QString &napis, QWidget *p) {
        g->addWidget(new QLabel(napis, this), w, 0);
        g->addWidget(p, w++, 1);
    };
    wiersz(QStringLiteral("Opis"), Edit_opis = pole(this, "Edit_opis", 40));
    wiersz(QStringLiteral("Nr ewidencyjny"), Edit_nr_ewid = pole(this, "Edit_nr_ewid", 30));
    wiersz(QStringLiteral("Klasyfikacja rodzaju śr. trw."), Edit_klasyf = pole(this, "Edit_klasyf", 30));
    wiersz(QStringLiteral("Nr faktury"), Edit_fv = pole(this, "Edit_fv", 30));
    wiersz(QStringLiteral("Data nabycia"), DE_nab = ekrany_p::poleDaty(this, "DE_nab"));
    wiersz(QStringLiteral("Data oddania do użytkowania"), DE_uzytk = ekrany_p::poleDaty(this, "DE_uzytk"));
    wiersz(QStringLiteral("Wartość początkowa"), CE_wpocz = ekrany_p::poleKwoty(this, "CE_wpocz"));
    wiersz(QStringLiteral("Umorzenie"), CE_umorz = ekrany_p::poleKwoty(this, "CE_umorz"));
    wiersz(QStringLiteral("Umorzenie jednorazowe"), CE_umorz1 = ekrany_p::poleKwoty(this, "CE_umorz1"));
    wiersz(QStringLiteral("Współczynnik"), CE_wsp = ekrany_p::poleKwoty(this, "CE_wsp", 4, -kNajwiekszyWsp, kNajwiekszyWsp));
    // No rate writes off more than the asset's value in a year.
    wiersz(QStringLiteral("Stawka [%]"),
           CE_stawka = ekrany_p::poleKwoty(this, "CE_stawka", 3, Money(), kNajwyzszaStawka));
    wiersz(QStringLiteral("Data wycofania"), DE_wyc = ekrany_p::poleDaty(this, "DE_wyc"));
    wiersz(QStringLiteral("Data sprzedaży"), DE_sprz = ekrany_p::poleDaty(this, "DE_sprz"));
    CB_grupa = new QComboBox(this);
    CB_grupa->setObjectName(QStringLiteral("CB_grupa"));
    for (const QString &t : srodki::grupy())
        CB_grupa->addItem(t);
    // The combo box selects its first item by itself once items are added. Cleared here, a new
    // asset has no group until the user picks one, and dane() reports that as an empty string.
    CB_grupa->setCurrentIndex(-1);
    wiersz(QStringLiteral("Grupa"), CB_grupa);
    VE_nr = ekrany_p::poleKwoty(this, "VE_nr", 0, Money(), Money::fromUnits(99999999));
    VE_nr->setAlignment(Qt::AlignLeft);
    VE_nr->ustawOdstepy(false);
    wiersz(QStringLiteral("Nr klas."), VE_nr);
    int w2 = 0;
    auto wynik = [&](const QString &napis) {
        auto *l = new QLabel(this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(new QLabel(napis, this), w2, 2);
        g->addWidget(l, w2++, 3);
        return l;
    };
    L_wpzakt = wynik(QStringLiteral("Wartość początkowa zaktual."));
    L_umzakt = wynik(QStringLiteral("Umorzenie zaktualizowane"));
    L_kwm = wynik(QStringLiteral("Max. kwota w m-cu"));
    for (int m = 0; m < 12; ++m)
        L_k[m] = wynik(QStringLiteral("Kwota %1").arg(m + 1, 2, 10, QLatin1Char('0')));
    L_kwr = wynik(QStringLiteral("Kwota w roku"));
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_ESC = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_ESC->setObjectName(QStringLiteral("Button_ESC"));
    // Push buttons in a QDialog are auto-default, and Enter in a field would press one; this keeps
    // Enter from saving or cancelling.
    Button_OK->setAutoDefault(false);
    Button_ESC->setAutoDefault(false);
    // Both buttons go under the longer of the two columns: 15 input rows against 16 results (3 +
    // 12 months + 1) put them in row 16, counted from 0.
    g->addWidget(Button_OK, std::max(w, w2), 1);
    g->addWidget(Button_ESC, std::max(w, w2), 3);

    CE_wsp->setText(QStringLiteral("1,0000"));
    // A key making the revalued value or depreciation more than the asset's
    // row holds, the other figure already set, is refused at that key; one
    // typed before the other figure is told by the plan and at the save.
    using Warunek = QString (*)(const srodki::DanePlanu &);
    const std::pair<kwoty::PoleKwoty *, std::pair<Money srodki::DanePlanu::*, Warunek>> warunki[] = {
        {CE_wpocz, {&srodki::DanePlanu::wart_pocz, &srodki::uwagaWartosciAkt}},
        {CE_umorz, {&srodki::DanePlanu::umorz, &srodki::uwagaUmorzeniaAkt}},
        {CE_umorz1, {&srodki::DanePlanu::umorz_1, &srodki::uwagaUmorzeniaAkt}},
        {CE_wsp, {&srodki::DanePlanu::wsp, &srodki::uwagaPlanu}}};
    for (const auto &[e, w] : warunki)
        e->ustawWarunek([this, pole = w.first, uwaga = w.second](const Money &m) {
            // The other figures are read from the form, and m, the value being tried, replaces the
            // one under edit, so the check judges the amount as it would be after the key.
            srodki::DanePlanu d = dane().dane;
            d.*pole = m;
            return uwaga(d);
        });
    for (kwoty::PoleKwoty *e : {CE_wpocz, CE_umorz, CE_umorz1, CE_wsp, CE_stawka})
        connect(e, &QLineEdit::editingFinished, this, &TForm_st_edit::wylicz);
    // These two dates are part of DanePlanu, so leaving either one recomputes the plan. DE_nab is
    // not connected because the acquisition date stays outside DanePlanu, and DE_sprz has its own
    // handler below.
    for (dialogi::PoleDaty *e : {DE_uzytk, DE_wyc})
        connect(e, &QDateEdit::editingFinished, this, &TForm_st_edit::wylicz);
    connect(DE_sprz, &QDateEdit::editingFinished, this, &TForm_st_edit::DE_sprzExit);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_st_edit::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, [this] {
        if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_OKClick(); }))
            return;
        // In edit mode idk already holds the row's key, so it has to be cleared: otherwise the
        // caller would take a cancelled edit for a saved one.
        idk = 0;
        done(0);
    });
    ekrany_p::zapisPgDnZPol(*this, Button_OK);
}

// Reads the fields as they stand, with no validation, so the key checks can call it in the middle
// of typing. The row's key is not filled in; it travels separately as idk.
srodki::SrodekTrwaly TForm_st_edit::dane() const
{
    srodki::SrodekTrwaly s;
    s.opis = Edit_opis->text();
    s.nr_ewid = Edit_nr_ewid->text();
    s.klasyfik = Edit_klasyf->text();
    s.nr_fv = Edit_fv->text();
    s.grupa = CB_grupa->currentIndex() >= 0 ? CB_grupa->currentText() : QString();
    s.data_nab = DE_nab->data();
    s.data_sprzed = DE_sprz->data();
    // raw() is the number times kScale, so 12 is held as 12 * kScale and the division gives 12
    // back. The field's limit of 99999999 fits in an int.
    s.nr_klas = int(VE_nr->kwota().raw() / Money::kScale);
    s.dane.wart_pocz = CE_wpocz->kwota();
    s.dane.umorz = CE_umorz->kwota();
    s.dane.umorz_1 = CE_umorz1->kwota();
    s.dane.wsp = CE_wsp->kwota();
    s.dane.stawka = CE_stawka->kwota();
    s.dane.data_przyj = DE_uzytk->data();
    s.dane.data_wycof = DE_wyc->data();
    return s;
}

void TForm_st_edit::wylicz()
{
    // A plan past what the row holds is shown as its reason, never as
    // figures the row could not keep.
    if (const QString uwaga = srodki::uwagaPlanu(dane().dane); !uwaga.isEmpty()) {
        plan = {};
        for (QLabel *l : {L_umzakt, L_kwm, L_kwr})
            l->clear();
        for (QLabel *l : L_k)
            l->clear();
        L_wpzakt->setText(uwaga);
        return;
    }
    plan = srodki::wylicz(dane().dane, okres.rok);
    L_wpzakt->setText(format(plan.wpzakt));
    L_umzakt->setText(format(plan.umzakt));
    L_kwm->setText(format(plan.kwm));
    L_kwr->setText(format(plan.kwr));
    for (int m = 0; m < 12; ++m)
        L_k[m]->setText(format(plan.k[static_cast<size_t>(m)]));
}

// Copies the sale date into the withdrawal date when the sale is in 2001 or later and the
// withdrawal is empty or before 2000. Sold on 15.03.2024 with no withdrawal date, the asset gets
// 15.03.2024; a withdrawal date of 10.02.2024 would be kept.
void TForm_st_edit::DE_sprzExit()
{
    const TDate s = DE_sprz->data();
    const TDate w = DE_wyc->data();
    if (!s.isEmpty() && s.toQDate().year() > 2000 && (w.isEmpty() || w.toQDate().year() < 2000)) {
        DE_wyc->ustawDate(s);
        wylicz();
    }
}

// Each failed check returns with the form open, and nothing is written before all of them pass. It
// is also the save action handed to the cancel button's question, so a check placed on Button_OK
// alone would be skipped on that path.
void TForm_st_edit::Button_OKClick()
{
    Tdm &d = dm();
    if (Edit_opis->text().trimmed().isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Pole \"Opis\" nie może być puste"), QString(),
                     clYellow, clBlack);
        return;
    }
    // what a field cannot read is refused there, never saved as 0
    for (kwoty::PoleKwoty *e : {CE_wpocz, CE_umorz, CE_umorz1, CE_wsp, CE_stawka, VE_nr})
        if (!e->przyjmij())
            return;
    if (const QString uwaga = srodki::uwagaPlanu(dane().dane); !uwaga.isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), uwaga, QString(), clYellow, clBlack);
        CE_wsp->setFocus();
        return;
    }
    wylicz();
    // Key 0 stands for a new asset. A missing company connection becomes a failed refekt, so the
    // branch below reports it like a failed save.
    const refekt r = d.FBCONNf ? srodki::zapisz(d, *d.FBCONNf, nowy ? 0 : idk, dane(), okres.rok)
                               : refekt{false, 0, 0, 0, QStringLiteral("Brak połączenia z bazą firmy"), 0};
    if (!r.ok) {
        // The editor stays with what was typed: closed, it would be lost.
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Zapis danych napotkał błąd:"), r.text, clRed,
                     dialogi::kolory::clWhite);
        return;
    }
    idk = r.id;
    done(1);
}

void TForm_st_edit::keyPressEvent(QKeyEvent *e)
{
    if (!ekrany_p::klawiszEdytora(*this, e, Button_OK, Button_ESC))
        QDialog::keyPressEvent(e);
}

// The fields are filled by the caller after the constructor, so the first plan and the snapshot
// wait until the form is shown. The snapshot is taken just once: a later show event, as after
// restoring a minimised window, would otherwise count the user's changes as the starting state.
void TForm_st_edit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    wylicz();
    if (m_naWejsciu.isEmpty())
        m_naWejsciu = dialogi::stanPol(this);
}

// QDialog sends its own Esc handling and the window's close box here; the empty body leaves the
// form open, while the button handlers close it through done().
void TForm_st_edit::reject()
{
    // Only the screen's own buttons close it.
}

int dodaj_srodek_trwaly(QWidget *owner)
{
    TForm_st_edit f(owner);
    f.setWindowTitle(QStringLiteral("Nowy środek trwały"));
    f.nowy = true;
    const TDate proponowana = dataNowegoSrodka(data_robocza, okres.rok, okres.mc);
    f.DE_nab->ustawDate(proponowana);
    f.DE_uzytk->ustawDate(proponowana);
    f.exec();
    return f.idk;
}

int edytuj_srodek_trwaly(QWidget *owner, dane::ClientDataSet &ds)
{
    TForm_st_edit f(owner);
    f.setWindowTitle(QStringLiteral("Edycja danych"));
    f.nowy = false;
    auto tekst = [&](const char *n) {
        const dane::TField *p = ds.findField(n);
        return p && !p->isNull() ? p->asString().trimmed() : QString();
    };
    auto kwota = [&](const char *n) {
        const dane::TField *p = ds.findField(n);
        return p && !p->isNull() ? p->asCurrency() : Money();
    };
    f.DE_nab->ustawDate(zPola(ds.findField("DATA_NAB")));
    f.DE_uzytk->ustawDate(zPola(ds.findField("DATA_PRZYJ")));
    f.DE_wyc->ustawDate(zPola(ds.findField("DATA_WYCOF")));
    f.DE_sprz->ustawDate(zPola(ds.findField("DATA_SPRZED")));
    f.Edit_opis->setText(tekst("OPIS"));
    f.Edit_nr_ewid->setText(tekst("NR_EWID"));
    f.Edit_klasyf->setText(tekst("KLASYFIK"));
    f.Edit_fv->setText(tekst("NR_FV"));
    f.CE_wpocz->ustawKwote(kwota("WART_POCZ"));
    f.CE_umorz->ustawKwote(kwota("UMORZ"));
    f.CE_umorz1->ustawKwote(kwota("UMORZ_1"));
    f.CE_wsp->ustawKwote(kwota("WSP"));
    f.CE_stawka->ustawKwote(kwota("STAWKA"));
    f.VE_nr->setText(tekst("NR_KLAS"));
    f.CB_grupa->setCurrentIndex(-1);
    // The stored name is looked up with both sides trimmed. A name that is not in the list leaves
    // the box with no selection.
    for (int i = 0; i < f.CB_grupa->count(); ++i)
        if (f.CB_grupa->itemText(i).trimmed() == tekst("GRUPA")) {
            f.CB_grupa->setCurrentIndex(i);
            break;
        }
    const dane::TField *id = ds.findField("ID");
    f.idk = id ? id->asInteger() : 0;
    f.exec();
    return f.idk;
}

} // namespace vimo::srodki
