/*
 * Runs the modal dialog that books a correction of costs, either entered anew or filled from a
 * repeated inclusion handed in by the caller. The two functions at the end set the mode, book and
 * first day, and exec() then leads to pierwszePokazanie, which fills the fields. A new correction
 * can take its data from a list of earlier costs. Saving gathers the fields into a KorektaKosztow,
 * posts it and closes with the id of the book row, while giving up closes with 0. id_poz_koryg
 * links the entry to the corrected cost throughout.
 */
#include "tform_qx_korpit.h"

#include "dokumenty_rejestru.h"
#include "klawisze_wpisu_p.h"
#include "kontrolki_wpisu_p.h"
#include "tdm.h"

#include <pokaz_bledu.h>
#include "tform_qx_wpis.h"
#include "zapis_wpisu_p.h"

#include <pole_daty.h>
#include <kolory.h>
#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <tform_grid_easy.h>
#include <ustawgrid.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::qkolor;

namespace vimo::ksiega {

// Only builds and connects the controls. Nothing here may depend on mode, akt_ksiega or wsad,
// since the openers set them after construction.
TForm_QX_korPIT::TForm_QX_korPIT(QWidget *owner) : DialogDniaKsiegi(owner)
{
    setObjectName(QStringLiteral("Form_QX_korPIT"));
    setWindowTitle(QStringLiteral("Korekta kosztów"));
    koloruj_tlo(this, 0x6699BB);
    auto *g = new QGridLayout(this);
    Panel_tyt = new QLabel(this);
    Panel_tyt->setObjectName(QStringLiteral("Panel_tyt"));
    // Without this a label does not paint its own background, and the palette colour set below
    // would not show.
    Panel_tyt->setAutoFillBackground(true);
    QPalette pt = Panel_tyt->palette();
    pt.setColor(QPalette::Window, qkolor(0x800080));
    pt.setColor(QPalette::WindowText, qkolor(0xFFFFFF));
    Panel_tyt->setPalette(pt);
    QFont ft = Panel_tyt->font();
    ft.setBold(true);
    Panel_tyt->setFont(ft);
    Label_daty_dop = new QLabel(this);
    Label_daty_dop->setObjectName(QStringLiteral("Label_daty_dop"));
    auto tekst = [this](const char *nazwa, int dl) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        // The limit also cuts text set by the program, not just typing: a 40-character description
        // arriving in wsad keeps its first 30 characters in Edit_opis.
        e->setMaxLength(dl);
        return e;
    };
    Edit_dowod = pole_dowodu(this);
    Edit_opis = tekst("Edit_opis", 30);
    Edit_uwagi = tekst("Edit_uwagi", 30);
    Edit_uwagi_pit = tekst("Edit_uwagi_pit", 30);
    Edit_komentarz = tekst("Edit_komentarz", 62);
    CE_kwota = pole_kwoty(this, QStringLiteral("CE_kwota"), kwoty::ZakresKwoty::nettoKsiegi());
    Label_uwaga = new QLabel(QStringLiteral("Do księgi zostanie \r\nzapisana ze znakiem \r\nMINUS"), this);
    Label_uwaga->setObjectName(QStringLiteral("Label_uwaga"));
    Panel_tabela = new QWidget(this);
    auto *lt = new QHBoxLayout(Panel_tabela);
    lt->setContentsMargins(0, 0, 0, 0);
    DateEdit1 = new dialogi::PoleDaty(Panel_tabela);
    DateEdit1->setObjectName(QStringLiteral("DateEdit1"));
    DateEdit2 = new dialogi::PoleDaty(Panel_tabela);
    DateEdit2->setObjectName(QStringLiteral("DateEdit2"));
    for (QDateEdit *e : {DateEdit1, DateEdit2})
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Button_koszty = new QPushButton(QStringLiteral("Lista kosztów [^K]"), Panel_tabela);
    Button_koszty->setObjectName(QStringLiteral("Button_koszty"));
    Label_czekaj = new QLabel(QStringLiteral("Proszę czekać"), Panel_tabela);
    Label_czekaj->hide();
    lt->addWidget(new QLabel(QStringLiteral("Od"), Panel_tabela));
    lt->addWidget(DateEdit1);
    lt->addWidget(new QLabel(QStringLiteral("Do"), Panel_tabela));
    lt->addWidget(DateEdit2);
    lt->addWidget(Button_koszty);
    lt->addWidget(Label_czekaj);
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_ESC = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_ESC->setObjectName(QStringLiteral("Button_ESC"));

    g->addWidget(Panel_tyt, 0, 0, 1, 3);
    auto *dz = wiersz_dnia();
    dz->addWidget(Label_daty_dop);
    dz->addStretch();
    g->addWidget(new QLabel(QStringLiteral("Data zdarzenia"), this), 1, 0);
    g->addLayout(dz, 1, 1);
    const std::pair<const char *, QWidget *> wiersze[] = {
        {"Nr dowodu", Edit_dowod}, {"Opis zdarzenia", Edit_opis}, {"Uwagi", Edit_uwagi}, {"Uwagi PIT", Edit_uwagi_pit},
        {"Komentarz", Edit_komentarz}, {"Kwota korekty", CE_kwota}};
    // The next free grid row. The six fields take rows 2 to 7, the cost list panel then gets 8 and
    // the buttons 9, so a field added to the table moves the rest down by itself.
    int w = 2;
    for (const auto &[podpis, pole] : wiersze) {
        g->addWidget(new QLabel(QString::fromUtf8(podpis), this), w, 0);
        g->addWidget(pole, w++, 1);
    }
    g->addWidget(Label_uwaga, 2, 2, 4, 1);
    g->addWidget(Panel_tabela, w++, 0, 1, 3);
    g->addLayout(wiersz_przyciskow(Button_OK, Button_ESC), w, 0, 1, 3);

    zolty_gdy_pusty(Edit_dowod);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_QX_korPIT::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_QX_korPIT::Button_ESCClick);
    connect(Button_koszty, &QPushButton::clicked, this, &TForm_QX_korPIT::Button_kosztyClick);
    // The range never turns over: leaving one end drags the other along.
    connect(DateEdit1, &QDateEdit::editingFinished, this, [this] {
        // With a range of the 10th to the 15th, moving the start to the 20th makes both ends the
        // 20th.
        if (DateEdit1->date() > DateEdit2->date())
            DateEdit2->setDate(DateEdit1->date());
    });
    connect(DateEdit2, &QDateEdit::editingFinished, this, [this] {
        if (DateEdit2->date() <= DateEdit1->date())
            DateEdit1->setDate(DateEdit2->date());
    });
    // An event filter sees only the objects it is installed on, so this must stay after the last
    // control is created. A field added later would miss the dialog's keys.
    for (QWidget *x : findChildren<QWidget *>())
        x->installEventFilter(this);
}

void TForm_QX_korPIT::pierwszePokazanie()
{
    // -1 means that no cost has been picked. It stays so when a new correction is typed by hand,
    // and is passed on like that when saving.
    id_poz_koryg = -1;
    const int ostatni = ustaw_dzien(min_day, akt_ksiega.id_ks);
    Label_daty_dop->setText(QString::number(min_day) + QStringLiteral(" - ") + QString::number(ostatni));
    // The list range ends on the last day before the working month and starts 50 days earlier. For
    // March 2024 that gives 29 February and 10 January.
    const QDate koniec = QDate(okres.rok, okres.mc, 1).addDays(-1);
    DateEdit2->setDate(koniec);
    DateEdit1->setDate(koniec.addDays(-50));
    if (mode == 1) {
        // Hiding the panel also switches off Ctrl+K, because eventFilter checks that it is
        // visible.
        Panel_tabela->hide();
        Panel_tyt->setText(QStringLiteral("Korekta kosztów - powtórne zaliczenie"));
        Label_uwaga->setText(QStringLiteral("Do rejestru zostanie\rzapisana ze znakiem\rMINUS"));
        Edit_opis->setText(wsad.opis);
        Edit_uwagi->setText(wsad.uwagi);
        Edit_uwagi_pit->setText(wsad.uwagipit);
        Edit_dowod->setText(wsad.dowod);
        CE_kwota->setText(TForm_QX_wpis::tekstKwoty(wsad.kwota));
        Edit_komentarz->clear();
        // The link comes from the caller here, as the list that would otherwise supply it is
        // hidden.
        id_poz_koryg = wsad.id_powt;
    } else {
        Panel_tyt->setText(QStringLiteral("Korekta kosztów - nowy wpis"));
        Edit_opis->setText(QStringLiteral("Korekta kosztów"));
    }
    // Must follow the filling above, so that the prepared values are the starting state and do not
    // count as the user's changes.
    zapamietajWpis();
    JE_dzien->setFocus();
}

// The state by which a changed entry is told from an untouched one. The list's date range is left
// out, as it is not saved. The id is included because picking another cost is a change even when
// the texts come out the same.
QStringList TForm_QX_korPIT::stanWpisu() const
{
    return {JE_dzien->text(),      Edit_dowod->text(),     Edit_opis->text(),           Edit_uwagi->text(),
            Edit_uwagi_pit->text(), Edit_komentarz->text(), stanKwoty(CE_kwota), QString::number(id_poz_koryg)};
}

bool TForm_QX_korPIT::eventFilter(QObject *obj, QEvent *ev)
{
    // Leaving the amount rewrites it in the standard form. An unreadable text is left as typed, so
    // that it can be corrected. The event then goes on to the field as usual.
    if (obj == CE_kwota && ev->type() == QEvent::FocusOut && CE_kwota->czytelna())
        CE_kwota->setText(TForm_QX_wpis::tekstKwoty(CE_kwota->kwota()));
    // Keys are handled only while this dialog is the active modal window, so those pressed in a
    // message or in the cost list opened above it are left alone.
    if (ev->type() != QEvent::KeyPress || QApplication::activeModalWidget() != this)
        return false;
    auto *k = static_cast<QKeyEvent *>(ev);
    if (k->key() == Qt::Key_K && (k->modifiers() & Qt::ControlModifier)) {
        if (Panel_tabela->isVisible() && Button_koszty->isEnabled())
            Button_kosztyClick();
        // The key is swallowed even when the list is not available, so it does not reach the field
        // with the focus.
        return true;
    }
    // The button keys go first; moving between fields is tried only when they did not take the
    // key.
    return klawisz_przyciskow(k, {Button_OK, Button_ESC, [this] { Button_OKClick(); }, [this] { Button_ESCClick(); }})
           || ruch_w_dialogu(obj, k, {}, [this](bool dalej) { dalej ? focusNextChild() : focusPreviousChild(); });
}

// Lets the user pick an earlier cost and copies it into the entry. Until a row is picked and any
// question about it is answered with yes, the entry fields keep what they had.
void TForm_QX_korPIT::Button_kosztyClick()
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    // Ctrl+K opens the list without the focus leaving the date field, so its editingFinished may
    // not have run yet. The range is therefore put in order once more.
    if (DateEdit1->date() > DateEdit2->date())
        DateEdit2->setDate(DateEdit1->date());
    Label_czekaj->show();
    grids::TForm_grid_easy f(this);
    const QString tytul = QStringLiteral("Lista kosztów od ") + DateEdit1->date().toString(QStringLiteral("dd.MM.yyyy"))
                          + QStringLiteral(" do ") + DateEdit2->date().toString(QStringLiteral("dd.MM.yyyy"));
    f.Label_tytul->setText(tytul);
    f.setWindowTitle(tytul);
    f.bezrubr = QStringLiteral("#ID#FIRMA#ADRES#OPIS#");
    const refekt r = f.otworz(sql_kosztow_do_korekty(),
                              db::Params{{"x_ks", akt_ksiega.id_ks},
                                         {"x_d1", db::Date::fromDayNumber(TDate::fromQDate(DateEdit1->date()).dayNumber())},
                                         {"x_d2", db::Date::fromDayNumber(TDate::fromQDate(DateEdit2->date()).dayNumber())}});
    // Hidden before the result is checked, so the notice does not stay on after a failed query.
    Label_czekaj->hide();
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), r.text);
        return;
    }
    f.grid->Hint = QStringLiteral("QX_kor");
    // The book's own columns; the entry date, which the book's layout
    // leaves to the month heading, is what a cost is picked by here.
    grids::ustawgrid(*f.grid, grids::ustaw_nagl(QStringLiteral("KPR")), QStringLiteral("IM"));
    grids::grid_kol_n(*f.grid, QStringLiteral("DATA_KPR"), QStringLiteral("Data"));
    grids::grid_kol_v(*f.grid, QStringLiteral("DATA_KPR"), true);
    QPalette pd = f.Panel_dolny->palette();
    pd.setColor(QPalette::Window, qkolor(0x800080));
    f.Panel_dolny->setPalette(pd);
    f.exec();
    // Closing the list without a choice and an empty list end alike. The second test also keeps
    // the code below from reading a row that is not there.
    if (f.ico < 1 || f.CDS.isEmpty()) {
        Edit_dowod->setFocus();
        return;
    }
    // These three readers turn a database NULL into an empty text, a zero amount and an empty
    // date, so the code below needs no checks of its own. Trimming makes a text of blanks count as
    // empty, which decides whether the question about an earlier correction is asked.
    auto pole = [&f](const char *n) {
        const db::Value v = f.CDS.fieldByName(n).value();
        return v.isNull() ? QString() : QString::fromStdString(v.toString()).trimmed();
    };
    auto kwota = [&f](const char *n) {
        const db::Value v = f.CDS.fieldByName(n).value();
        return v.isNull() ? Money() : v.toMoney();
    };
    auto data = [&f](const char *n) {
        const db::Value v = f.CDS.fieldByName(n).value();
        return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
    };
    // A cost corrected before may be corrected again, but only after a yes. The question comes
    // before the first field is changed, so a refusal leaves the entry intact.
    const QString skor = pole("SKORYGOWANO");
    if (!skor.isEmpty()
        && !d.taknie(QStringLiteral("UWAGA"),
                     QStringLiteral("Wskazana pozycja już była korygowana: ") + skor + QStringLiteral("\rKontynuować pomimo tego?"),
                     2, u'?')) {
        Edit_dowod->setFocus();
        return;
    }
    WierszKosztu w;
    w.dowod = pole("DOWOD");
    w.data_kpr = data("DATA_KPR");
    w.termin = data("TERMIN");
    Edit_dowod->setText(w.dowod);
    Edit_komentarz->setText(komentarz_korekty(w));
    // Remarks typed before the pick are dropped, while the description stays as it was.
    Edit_uwagi_pit->clear();
    Edit_uwagi->clear();
    // The correction starts from the whole cost of the row: 100.00, 20.00 and 5.00 give 125.00.
    // The user can still lower it before saving.
    CE_kwota->setText(TForm_QX_wpis::tekstKwoty(kwota("ZAKUP") + kwota("K_UBOCZNY") + kwota("K_INNE")));
    // Remembers the picked row for the save. Editing the fields afterwards does not break the
    // link; only another pick replaces it.
    id_poz_koryg = f.CDS.fieldByName("ID").value().toInt();
    Button_OK->setFocus();
}

// The callback is the way out without saving: it closes the dialog with 0. zapisz runs only when
// the question returns true.
void TForm_QX_korPIT::Button_OKClick()
{
    if (zapytaj_o_zapis(Edit_dowod, [this] { zamknij(0); }))
        zapisz();
}

// Reached both from the save button and from the question asked on leaving, so it has to do the
// whole save itself, closing included. Without a connection it returns and the dialog stays open.
void TForm_QX_korPIT::zapisz()
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    KorektaKosztow k;
    k.ksiega = akt_ksiega;
    // Only the day comes from the field; the year and month are those of the working period.
    k.data_kpr = TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value());
    k.powtorne = mode == 1;
    k.id_koryg = id_poz_koryg;
    k.dowod = Edit_dowod->text().trimmed();
    k.opis = Edit_opis->text().trimmed();
    k.uwagi = Edit_uwagi->text().trimmed();
    k.uwagi_pit = Edit_uwagi_pit->text().trimmed();
    k.komentarz = Edit_komentarz->text().trimmed();
    // Passed on with the sign it has in the field. Nothing in this method turns it negative.
    k.kwota = CE_kwota->kwota();
    d.czekaj(true);
    const Wynik w = ksieguj(d, *d.FBCONNf, zlecenie(k));
    // The waiting state ends before the result is looked at, so it is over by the time an error is
    // shown.
    d.czekaj(false);
    // After a failure the dialog stays open with all that was typed, so the user can correct it
    // and save again.
    if (!w.ok) {
        pokaz_blad_zapisu(Edit_dowod, w.text);
        return;
    }
    zamknij(w.id_kpr);
}

// Leaving goes through the check for changes, which gets zapisz as the way to save after all. The
// dialog closes with 0 only when the check returns true.
void TForm_QX_korPIT::Button_ESCClick()
{
    // "Tak" is the answer to the posting's own question as well
    if (zamknacBezZmian([this] { zapisz(); }))
        zamknij(0);
}

// The fields must be set before exec(), because pierwszePokazanie reads them when the dialog
// appears. The result is the id of the posted book row, or 0 when the user gave up.
int pokaz_korekte_kosztow(QWidget *owner, const raktywna_ksiega &ksiega, int min_day)
{
    TForm_QX_korPIT f(owner);
    f.mode = 0;
    f.akt_ksiega = ksiega;
    f.min_day = min_day;
    f.exec();
    return f.zwrot();
}

// Differs from the function above by mode 1 and by wsad, which supplies the texts, the amount and
// the id of the cost being included again.
int pokaz_powtorne_zaliczenie(QWidget *owner, const raktywna_ksiega &ksiega, const rwsadkor &wsad, int min_day)
{
    TForm_QX_korPIT f(owner);
    f.mode = 1;
    f.akt_ksiega = ksiega;
    f.wsad = wsad;
    f.min_day = min_day;
    f.exec();
    return f.zwrot();
}

} // namespace vimo::ksiega
