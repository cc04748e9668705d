/*
 * Shows, adds, edits, deletes and prints one book row in a form docked over the book list. `mode`
 * is 0 for a new entry and 1 for the current row of the shared dataset CDS, while `poziom_edycji`
 * says what may be typed: 0 nothing, 1 texts and payment dates, 2 the day and the amounts too. The
 * constructor builds the widgets, FormShow fills them, and pokaz_zapis refills them when the row
 * changes. Saving, printing and the question on Esc read the fields through zlecenie. Closing
 * hands `edited_id` back to whoever waits for the form.
 */
#include "tform_qx_edit.h"
#include "kwoty.h"
#include "pola_wpisu.h"
#include "wydruk_dekretu.h"

#include <dlugosc_pola.h>
#include <bledy_bazy.h>
#include <pole_dnia.h>
#include <client_dataset.h>
#include <tform_kontr_wybor.h>
#include <tform_grid.h>
#include <tform_rej.h>
#include <znaczniki_jpk.h>
#include <kolory.h>
#include <odmowa_pola.h>
#include <pole_daty.h>
#include <pole_kwoty.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_taknie.h>
#include <vimo/db/db.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFocusEvent>
#include <QFrame>
#include <QRegularExpression>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QTimer>
#include <QVBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QStringList>
#include <ustawgrid.h>

using vimo::dialogi::PoleDaty;
using vimo::kwoty::PoleKwoty;
using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::qkolor;
using vimo::dialogi::wybor;
using vimo::dialogi::wybor_kolor;

namespace vimo::ksiega {

namespace {

// A column that is absent from the dataset and a NULL both give an empty string, so callers need
// not tell them apart.
QString poleTekst(dane::ClientDataSet &ds, const char *n)
{
    const dane::TField *f = ds.findField(n);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

// Reads the value straight from the current row, so the dataset must stand on a row. NULL gives
// the empty date, which the date fields show as no date.
TDate poleDaty(dane::ClientDataSet &ds, const char *n)
{
    const db::Value &v = ds.row(ds.position()).at(size_t(ds.fieldByName(n).index()));
    return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
}

// Like poleTekst, an absent column or NULL is taken as zero.
Money poleKwoty(dane::ClientDataSet &ds, const char *n)
{
    const dane::TField *f = ds.findField(n);
    return f && !f->isNull() ? f->asCurrency() : Money();
}

constexpr TColor kBordowy = 0x800000;
constexpr TColor kZielony = 0x008000;
constexpr TColor kOliwkowy = 0x808000;

QString kwotaRej(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ##0.00"), m);
}

QString tekstDatyRej(TDate d)
{
    return d.toQDate().toString(QStringLiteral("dd.MM.yyyy"));
}

TDate dataWiersza(const db::Value &v)
{
    return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
}

// amount / kurs, to the grosz.
Money wWalucie(Money m, Money kurs)
{
    // The product is formed in 128 bits because a raw amount times the scale may not fit in 64.
    // 430.00 at a rate of 4.3000 gives 100.00. The rate must not be zero; both callers turn away
    // rates close to zero first.
    const __int128 raw = static_cast<__int128>(m.raw()) * Money::kScale / kurs.raw();
    return Tdm::myround(Money::fromWide(raw), 2);
}

// 75 or 33,5: the percentage without trailing zeros.
QString procentTekst(Money p)
{
    // Four decimals are printed so that a separator is there to stop the loop: 100 becomes
    // 100,0000, then "100,", then 100. Without the decimals the loop would eat the zeros of the
    // number itself.
    QString t = Tdm::myformatcurr(QStringLiteral("0.0000"), p);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u',') || t.endsWith(u'.'))
        t.chop(1);
    return t;
}

} // namespace

// Describes the register rows tied to a book row as ready texts for the labels. The row with the
// lowest id supplies the amounts, dates and contractor; further rows are just listed by type and
// number. `data_kpr` is compared with the register date to decide whether that date is worth
// showing.
OpisRejestrow opisRejestrow(db::Connection &f, int id_kpr, TDate data_kpr)
{
    OpisRejestrow o;
    // NULL amounts count as zero and a missing rate as 1. A missing second date takes the value of
    // the first, so the comparison further down finds them equal and shows nothing.
    const db::QueryResult r = f.query(
        "SELECT lp_rej, id, typ_rej, firma, adres, nip, "
        "COALESCE(netto_a,0)+COALESCE(netto_b,0)+COALESCE(netto_c,0)+COALESCE(netto_d,0)+COALESCE(netto_e,0)"
        "+COALESCE(netto_V0,0)+COALESCE(netto_Vzw,0)+COALESCE(netto_Vexp,0)+COALESCE(netto_VwUE,0)"
        "+COALESCE(netto_Vpjn,0)+COALESCE(netto_Vptk,0)+COALESCE(netto_VnoV,0) AS netto, "
        "COALESCE(vat_a,0)+COALESCE(vat_b,0)+COALESCE(vat_c,0)+COALESCE(vat_d,0)+COALESCE(vat_e,0)"
        "+COALESCE(vat_V0,0) AS vat, COALESCE(netto_koszt,0) AS netto_koszt, COALESCE(vat_koszt,0) AS vat_koszt, "
        "COALESCE(lp_migr,0) AS lp_migr, waluta, CAST(COALESCE(kurs,1) AS NUMERIC(18,4)) AS kurs, data_rej, "
        "COALESCE(data_rej_2,data_rej) AS data_rej_2, data_sprz, data_wyst, data_zaku, data_wply, "
        "COALESCE(odl_vat,0) AS odl_vat FROM rej WHERE id_wkpr=? AND NOT skasowany='T' ORDER BY id",
        {id_kpr});
    auto tekst = [&](size_t w, const char *k) { return QString::fromStdString(r.at(w, k).toTrimmed()); };
    if (r.rows.empty() || tekst(0, "lp_rej").isEmpty()) {
        // With no live row, or a first row without a number, the tag is -1. That keeps the
        // register button disabled, and the texts are returned as they were initialised.
        o.tag = -1;
        return o;
    }
    const QString typ = tekst(0, "typ_rej");
    o.id_rej = r.at(0, "id").toInt();
    o.data_w_rej = dataWiersza(r.at(0, "data_rej"));
    o.tag = typ == u"S" ? 1 : typ == u"Z" ? 2 : typ == u"K" ? 3 : typ == u"T" ? 5 : 0;
    // A failure to read the markers is put in the marker text itself, so the amounts and dates of
    // the register are still shown.
    try {
        const std::optional<jpk::ZnacznikiDokumentu> z = jpk::czytaj_znaczniki_rej(f, o.id_rej);
        if (z && typ == u"S") {
            const QString proc = jpk::procedureSetToText(z->procedury);
            o.gtu = u'[' + jpk::gtuSetToText(z->gtu) + proc + u']';
            o.gtuHint = jpk::gtuSetToDescription(z->gtu) + proc;
        } else if (z && QStringLiteral("IKTZ").contains(typ) && typ.size() == 1) {
            // The length test beside contains() is needed because an empty type would also be
            // found in the string, as would a pair of neighbouring letters.
            o.gtu = u'[' + jpk::zakupySetToText(z->zakupy) + u']';
            o.gtuHint = jpk::zakupySetToText(z->zakupy);
        }
    } catch (const std::exception &e) {
        o.gtu = wNawiasach(tekstBledu(e));
    }
    // Two characters are just the brackets, meaning that no marker is set, and the label is then
    // hidden.
    if (o.gtu.size() <= 2)
        o.gtu.clear();
    o.rej = QStringLiteral("Poz. w rej.     ") + typ + u'/' + tekst(0, "lp_rej");
    // A migrated other-transactions row keeps its cost columns out of the sums.
    const bool migrT = typ == u"T" && r.at(0, "lp_migr").toInt() > 0;
    // Net and VAT are completed before formatting, since gross here and the foreign currency
    // amounts below are derived from the same two sums.
    Money netto = r.at(0, "netto").toMoney(), vat = r.at(0, "vat").toMoney();
    if (!migrT) {
        netto += r.at(0, "netto_koszt").toMoney();
        vat += r.at(0, "vat_koszt").toMoney();
    }
    o.netto = kwotaRej(netto);
    o.vat = kwotaRej(vat);
    o.brutto = kwotaRej(netto + vat);
    o.firma = tekst(0, "firma");
    o.adres = tekst(0, "adres");
    o.nip = tekst(0, "nip");
    const TDate dr = o.data_w_rej, dr2 = dataWiersza(r.at(0, "data_rej_2"));
    if (!dr.isEmpty() && dr != data_kpr) {
        o.datavat = tekstDatyRej(dr);
        // Year and month are compared, not the distance in days: booked on 31 March and registered
        // on 1 April counts as another month, while 1 and 31 March do not.
        const QDate a = dr.toQDate(), b = data_kpr.toQDate();
        o.datavatInnyMiesiac = a.year() != b.year() || a.month() != b.month();
    }
    if (!dr2.isEmpty() && dr2 != dr)
        o.datavat_2 = tekstDatyRej(dr2) + QStringLiteral(" - należny");
    // Gives a text just when the date is set, falls after 2010 and differs from the register date;
    // otherwise the empty result hides the label.
    auto linia = [&](const QString &napis, const char *kol) {
        const TDate d = dataWiersza(r.at(0, kol));
        return !d.isEmpty() && d.toQDate().year() > 2010 && d != dr ? napis + tekstDatyRej(d) : QString();
    };
    if (typ == u"S") {
        o.data1 = linia(QStringLiteral("D.wystawienia "), "data_wyst");
        o.data2 = linia(QStringLiteral("D.sprzedaży "), "data_sprz");
    } else {
        o.data1 = linia(QStringLiteral("D.zakupu "), "data_zaku");
        o.data2 = linia(QStringLiteral("D.wpływu "), "data_wply");
    }
    // Shown for types I, K and T with a value above 0. The value 1 or 2 selects its own text and
    // colour, and a higher one is taken as exempt turnover.
    const int odl = r.at(0, "odl_vat").toInt();
    if ((typ == u"I" || typ == u"K" || typ == u"T") && odl > 0) {
        o.odl = odl == 1 ? QStringLiteral("Obrót opodatkowany")
              : odl == 2 ? QStringLiteral("Obrót opodatk. i zwoln.")
                         : QStringLiteral("Obrót zwolniony");
        o.odlKolor = odl == 1 ? kZielony : odl == 2 ? kOliwkowy : kBordowy;
    }
    const Money kurs = r.at(0, "kurs").toMoney();
    // The tolerance is 0.009. A rate of 1.0050 is within it and counts as zloty, while 1.0100 is
    // beyond it and gives currency amounts. The second half of the test keeps rates near zero away
    // from the division in wWalucie.
    const Money grosz = Money::fromRaw(90);
    if ((kurs - Money::fromUnits(1)).abs() > grosz && kurs.abs() > grosz) {
        const QString wal = u' ' + tekst(0, "waluta");
        o.netto_wal = kwotaRej(wWalucie(netto, kurs)) + wal;
        o.vat_wal = kwotaRej(wWalucie(vat, kurs)) + wal;
        o.brutto_wal = kwotaRej(wWalucie(netto + vat, kurs)) + wal;
    }
    // The summary covers the first row, so the others are named here, for instance as S/12. The
    // hint begins with the type letter of the second row because domyslnyRejestr later reads that
    // letter back from the button's tool tip.
    if (r.rows.size() > 1) {
        o.rej2 = QStringLiteral("Plus rejestr: ");
        QStringList linie;
        for (size_t i = 1; i < r.rows.size(); ++i) {
            const QString poz = tekst(i, "typ_rej") + u'/' + tekst(i, "lp_rej");
            o.rej2 += u' ' + poz;
            linie << poz;
        }
        o.rej2Hint = linie.join(u'\n');
        o.hintDowolny = tekst(1, "typ_rej").left(1) + QStringLiteral("/ Przejdź do wybranego rejestru VAT");
    }
    return o;
}

// Gives the range of months for the register browser, lower month first. Work month 3 with a
// register date in April gives 3 to 4, and with one in January 1 to 3. An empty date or one from
// another year leaves the work month alone.
std::pair<int, int> miesiaceRejestru(int rok, int mc, TDate data_w_rej)
{
    if (data_w_rej.isEmpty() || data_w_rej.toQDate().year() != rok)
        return {mc, mc};
    const int m = data_w_rej.toQDate().month();
    return {std::min(mc, m), std::max(mc, m)};
}

// The result is a position in the list offered by Button_dowolny_rejClick, not a register index: T
// is fourth in the list although its index is 5. An empty hint or another letter preselects the
// fifth entry, which is cancel.
int domyslnyRejestr(const QString &hint)
{
    const QChar c = hint.isEmpty() ? QChar() : hint.at(0);
    return c == u'S' ? 1 : c == u'Z' ? 2 : c == u'K' ? 3 : c == u'T' ? 4 : 5;
}

// Uses the same numbering as the register tag, with 5 for T. Other values, including the 0 passed
// for a new entry, fall to I.
QChar literaOpisu(int coto)
{
    switch (coto) {
    case 1: return u'S';
    case 2: return u'Z';
    case 3: return u'K';
    case 5: return u'T';
    default: return u'I';
    }
}

// Takes descriptions stored under firm 0 together with those of this firm, lowest `priorytet`
// first. NULL descriptions are skipped, and an empty list is a valid result.
QStringList wczytaj_opisy(db::Connection &m, int firma, QChar litera)
{
    // CONTAINING compares without regard to case.
    const db::QueryResult r = m.query(
        "SELECT opis FROM opisy WHERE (firma = 0 OR firma = ?) AND dotyczy CONTAINING ? ORDER BY priorytet, id",
        {firma, QString(litera).toStdString()});
    QStringList opisy;
    for (const auto &w : r.rows)
        if (!w.at(0).isNull())
            opisy << QString::fromStdString(w.at(0).toString()).trimmed();
    return opisy;
}

// Converts the four sums passed in at the rate stored with the book row. An unknown id, or a rate
// within 0.009 of 1 or of 0, returns the default result without converted texts, and the caller
// hides the labels whose text is empty.
WalutaZapisu walutaZapisu(db::Connection &f, int id_kpr, Money przychod, Money wydatki, Money zakup, Money k_uboczny)
{
    WalutaZapisu w;
    const db::QueryResult r = f.query(
        "SELECT waluta, CAST(COALESCE(kurs,1) AS NUMERIC(18,4)) AS kurs FROM kpr WHERE id=?", {id_kpr});
    if (r.rows.empty())
        return w;
    const Money kurs = r.at(0, "kurs").toMoney();
    const Money grosz = Money::fromRaw(90);
    if ((kurs - Money::fromUnits(1)).abs() <= grosz || kurs.abs() <= grosz)
        return w;
    const QString wal = u' ' + QString::fromStdString(r.at(0, "waluta").toTrimmed());
    w.przychod = kwotaRej(wWalucie(przychod, kurs)) + wal;
    w.wydatki = kwotaRej(wWalucie(wydatki, kurs)) + wal;
    w.zakup = kwotaRej(wWalucie(zakup, kurs)) + wal;
    w.k_uboczny = kwotaRej(wWalucie(k_uboczny, kurs)) + wal;
    return w;
}

// The dataset is kept by reference and shared with the list, so it must outlive the form, and
// moving in it here moves the list too. The build steps depend on their order: `r` carries the
// next free grid row from the header to the fields and the buttons, and the chooser comes last
// because it is given widgets made earlier.
TForm_QX_Edit::TForm_QX_Edit(QWidget *owner, const raktywna_ksiega &ksiega, int min_day_, dane::ClientDataSet &cds,
                             int mode_)
    : dialogi::EkranDokowany(owner), akt_ksiega(ksiega), min_day(min_day_), mode(mode_), CDS(cds)
{
    setObjectName(QStringLiteral("Form_QX_Edit"));
    setWindowTitle(QStringLiteral("QX Edit"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(0x6699BB));
    setPalette(pal);

    auto *g = new QGridLayout(this);
    // The docking puts its title strip over the top of the form.
    g->setContentsMargins(8, 30, 8, 8);
    Panel_tytul = new QFrame(this);
    Panel_tytul->setObjectName(QStringLiteral("Panel_tytul"));
    // The title panel can hold the focus, so while a row is browsed the focus rests outside the
    // input fields.
    Panel_tytul->setFocusPolicy(Qt::ClickFocus);
    auto *lt = new QHBoxLayout(Panel_tytul);
    lt->setContentsMargins(0, 0, 0, 0);
    Label_tytul = new QLabel(Panel_tytul);
    Label_tytul->setObjectName(QStringLiteral("Label_tytul"));
    QFont ft = Label_tytul->font();
    ft.setBold(true);
    ft.setPointSize(ft.pointSize() + 3);
    Label_tytul->setFont(ft);
    Label_lp = new QLabel(Panel_tytul);
    lt->addWidget(Label_tytul);
    lt->addStretch();
    lt->addWidget(Label_lp);
    g->addWidget(Panel_tytul, 0, 0, 1, 3);
    int r = 1;
    budujNaglowek(g, r);
    budujPola(g, r);
    budujRejestr(g);
    polaczPola();
    budujPrzyciski(g, r);
    budujWyborKontrahenta();
}

// The contractor chooser's panel, the day, the document and the description.
void TForm_QX_Edit::budujNaglowek(QGridLayout *g, int &r)
{
    // Puts a caption and an edit on row `r` and steps `r` on, so the order of these calls is the
    // order on the screen.
    auto edit = [&](const QString &etykieta, const char *nazwa, std::initializer_list<dialogi::KolumnaTekstu> kolumny) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        dialogi::wKolumnach(e, kolumny);
        g->addWidget(new QLabel(etykieta, this), r, 0);
        g->addWidget(e, r, 1, 1, 3);
        ++r;
        return e;
    };
    // The contractor chooser docks at the top; the book takes name and
    // address from its edits.
    Panel_kon = new QWidget(this);
    Panel_kon->setObjectName(QStringLiteral("Panel_kon"));
    auto *lk = new QVBoxLayout(Panel_kon);
    lk->setContentsMargins(0, 0, 0, 0);
    g->addWidget(Panel_kon, r, 0, 1, 4);
    ++r;
    JE_dzien = new QSpinBox(this);
    dialogi::pilnujDnia(JE_dzien);
    JE_dzien->setObjectName(QStringLiteral("JE_dzien"));
    g->addWidget(new QLabel(QStringLiteral("Dzień"), this), r, 0);
    g->addWidget(JE_dzien, r, 1);
    Label_mc_rok = new QLabel(this);
    Label_mc_rok->setObjectName(QStringLiteral("Label_mc_rok"));
    g->addWidget(Label_mc_rok, r, 2);
    ++r;
    Edit_dowod = edit(QStringLiteral("Nr dowodu"), "Edit_dowod", {{"KPR", "DOWOD"}, {"REJ", "DOWOD"}});
    // Yellow while empty: a book row needs its document number.
    auto zoltyDowod = [this] {
        QPalette p = Edit_dowod->palette();
        const bool pusty = Edit_dowod->text().trimmed().isEmpty();
        p.setColor(QPalette::Base, pusty ? qkolor(clYellow) : QApplication::palette().color(QPalette::Base));
        Edit_dowod->setPalette(p);
    };
    connect(Edit_dowod, &QLineEdit::textChanged, this, zoltyDowod);
    zoltyDowod();
    CB_opis = new QComboBox(this);
    CB_opis->setObjectName(QStringLiteral("CB_opis"));
    CB_opis->setEditable(true);
    CB_opis->setMaxCount(1000);
    dialogi::wKolumnach(CB_opis, {{"KPR", "OPIS"}});
    // A typed description is used for this entry but is not added to the list by Enter.
    CB_opis->setInsertPolicy(QComboBox::NoInsert);
    // A read-only twin in the same grid cell as the combo box. ustaw_poziom_edycji shows one and
    // hides the other, and the signal below keeps the twin's text in step.
    Edit_opis = new QLineEdit(this);
    Edit_opis->setObjectName(QStringLiteral("Edit_opis"));
    Edit_opis->setReadOnly(true);
    Edit_opis->setFocusPolicy(Qt::NoFocus);
    connect(CB_opis, &QComboBox::currentTextChanged, Edit_opis, &QLineEdit::setText);
    g->addWidget(new QLabel(QStringLiteral("Opis zdarzenia"), this), r, 0);
    g->addWidget(CB_opis, r, 1, 1, 3);
    g->addWidget(Edit_opis, r, 1, 1, 3);
    ++r;
}

// The order of the para calls is also a data format. Position i in `pary` is character i of the
// mask that ustaw_maske reads and pobierz_maske writes to the configuration, so a field inserted
// in the middle would shift the masks already saved. The default 000XXXXXX0XXX, for example,
// leaves the two dates, the PIT remarks and the "pusta" amount unticked.
void TForm_QX_Edit::budujPola(QGridLayout *g, int &r)
{
    // Each check box with its own fields: a box never reaches another
    // box's field, whatever the fields share. The box is made before its
    // field, so that Enter and the arrows meet them in that order.
    auto para = [&](const QString &tekst, const char *nazwaCb, auto utworzPole) {
        auto *cb = new QCheckBox(tekst, this);
        cb->setObjectName(QString::fromLatin1(nazwaCb));
        QWidget *e = utworzPole();
        // Caption and check box share a cell. The caption is shown when the box may not be
        // clicked, so the field keeps its name.
        auto *napis = new QLabel(tekst, this);
        napis->setObjectName(QStringLiteral("Label_") + cb->objectName());
        napis->hide();
        g->addWidget(cb, r, 0);
        g->addWidget(napis, r, 0);
        g->addWidget(e, r, 1);
        ++r;
        pary.push_back({cb, {e}});
        napisy_pol.push_back(napis);
        return cb;
    };
    auto poleTekstu = [&](QLineEdit *&e, const char *nazwa, std::initializer_list<dialogi::KolumnaTekstu> kolumny) {
        e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        dialogi::wKolumnach(e, kolumny);
        return e;
    };
    // The book's amount columns: -9 999 999 to 99 999 999, two places.
    auto poleKwoty = [&](PoleKwoty *&e, const char *nazwa) {
        return e = new PoleKwoty(QString::fromLatin1(nazwa), kwoty::ZakresKwoty::ksiegi(), this);
    };
    // An empty due or payment date is the program's day 0.
    auto poleDaty = [&](PoleDaty *&e, const char *nazwa) {
        e = new PoleDaty(QString::fromLatin1(nazwa), true, this);
        e->setCalendarPopup(true);
        return e;
    };
    CB_termin = para(QStringLiteral("Termin"), "CB_termin",
                     [&] { return poleDaty(DE_termin, "DE_termin"); });
    CB_zapl = para(QStringLiteral("Zapłacono"), "CB_zapl", [&] { return poleDaty(DE_zapl, "DE_zapl"); });
    CB_uwagi_PIT = para(QStringLiteral("Uwagi PIT"), "CB_uwagi_PIT",
                        [&] { return poleTekstu(Edit_uwagi_pit, "Edit_uwagi_pit", {{"KPR", "UWAGI_PIT"}}); });
    CB_sprz = para(QStringLiteral("Sprzedaż"), "CB_sprz", [&] { return poleKwoty(CE_sprz, "CE_sprz"); });
    CB_przych = para(QStringLiteral("Przychody pozostałe"), "CB_przych",
                     [&] { return poleKwoty(CE_przych, "CE_przych"); });
    CB_zakup = para(QStringLiteral("Zakup"), "CB_zakup", [&] { return poleKwoty(CE_zakup, "CE_zakup"); });
    CB_k_u = para(QStringLiteral("Koszty uboczne"), "CB_k_u", [&] { return poleKwoty(CE_k_ub, "CE_k_ub"); });
    CB_wynagr = para(QStringLiteral("Wynagrodzenia"), "CB_wynagr", [&] { return poleKwoty(CE_wynagr, "CE_wynagr"); });
    CB_k_inne = para(QStringLiteral("Pozostałe wydatki"), "CB_k_inne",
                     [&] { return poleKwoty(CE_k_inne, "CE_k_inne"); });
    // This must directly follow the pair for other expenses. para has already stepped `r`, so r -
    // 1 is that pair's row, and pary.back() is that pair, which then switches both the amount and
    // the percentage.
    CB_proc_pit = new QComboBox(this);
    CB_proc_pit->setObjectName(QStringLiteral("CB_proc_pit"));
    naPoleProcentu(CB_proc_pit, 4);
    CB_proc_pit->addItems({QStringLiteral("100"), QStringLiteral("  75"), QStringLiteral("  20")});
    g->addWidget(CB_proc_pit, r - 1, 2);
    pary.back().second.push_back(CB_proc_pit);
    CB_pusta = para(QStringLiteral("[ pusta ]"), "CB_pusta", [&] { return poleKwoty(CE_pusta, "CE_pusta"); });
    CB_uwagi = para(QStringLiteral("Uwagi"), "CB_uwagi", [&] { return poleTekstu(Edit_uwagi, "Edit_uwagi", {{"KPR", "UWAGI"}}); });
    CB_bir_o = para(QStringLiteral("Działalność B+R (opis)"), "CB_bir_o",
                    [&] { return poleTekstu(Edit_bir, "Edit_bir", {{"KPR", "OPIS_BIR"}}); });
    CB_bir_k = para(QStringLiteral("Działalność B+R (kwota)"), "CB_bir_k",
                    [&] { return poleKwoty(CE_bir, "CE_bir"); });
    Label_razem_prz = new QLabel(this);
    Label_razem_wyd = new QLabel(this);
    Label_info_niepelny_PIT = new QLabel(this);
    Label_info_niepelny_PIT->setObjectName(QStringLiteral("Label_info_niepelny_PIT"));
    Label_info_niepelny_PIT->hide();
    // The fields begin at grid row 5, after the title, chooser, day, document and description.
    // These fixed row numbers rest on that, as do the currency labels in rows 8 to 11; a new
    // header row would have to shift them.
    g->addWidget(Label_razem_prz, 5, 2);
    g->addWidget(Label_razem_wyd, 6, 2);
    g->addWidget(Label_info_niepelny_PIT, 7, 2);
    // The row's amounts in the currency it was booked in.
    auto walutowa = [&](const char *nazwa, int wiersz) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(nazwa));
        l->hide();
        g->addWidget(l, wiersz, 2);
        return l;
    };
    Label_zmiana_dnia = walutowa("Label_zmiana_dnia", 4);
    Label_zmiana_dnia->setText(QStringLiteral("Datę zmieniono"));
    Label_przych_wal = walutowa("Label_przych_wal", 8);
    Label_wyd_wal = walutowa("Label_wyd_wal", 9);
    Label_zakup_wal = walutowa("Label_zakup_wal", 10);
    Label_k_ub_wal = walutowa("Label_k_ub_wal", 11);
}

// The summary of the linked register rows and its buttons.
void TForm_QX_Edit::budujRejestr(QGridLayout *g)
{
    // The labels are made as children of this box because eventFilter uses that parentage to
    // recognise a right click on a register value.
    GB_rej = new QGroupBox(QStringLiteral("Rejestr VAT"), this);
    GB_rej->setObjectName(QStringLiteral("GB_rej"));
    auto *lr = new QVBoxLayout(GB_rej);
    auto etykieta = [&](const char *nazwa) {
        auto *e = new QLabel(GB_rej);
        e->setObjectName(QString::fromLatin1(nazwa));
        lr->addWidget(e);
        return e;
    };
    Label_rej = etykieta("Label_rej");
    Label_rej2 = etykieta("Label_rej2");
    Label_GTU = etykieta("Label_GTU");
    Label_datavat = etykieta("Label_datavat");
    Label_datavat_2 = etykieta("Label_datavat_2");
    Label_data1 = etykieta("Label_data1");
    Label_data2 = etykieta("Label_data2");
    Label_netto = etykieta("Label_netto");
    Label_vat = etykieta("Label_vat");
    Label_brutto = etykieta("Label_brutto");
    Label_netto_wal = etykieta("Label_netto_wal");
    Label_vat_wal = etykieta("Label_vat_wal");
    Label_brutto_wal = etykieta("Label_brutto_wal");
    Label_firma_rej = etykieta("Label_firma_rej");
    Label_adres_rej = etykieta("Label_adres_rej");
    Label_nip_rej = etykieta("Label_nip_rej");
    Label_odl_vat = etykieta("Label_odl_vat");
    Button_rej = new QPushButton(QStringLiteral("Rejestr VAT"), GB_rej);
    Button_rej->setObjectName(QStringLiteral("Button_rej"));
    Button_rej->setAutoDefault(false);
    // Holds the register index of the shown row. It is 0 until pokaz_rejestry stores the real one,
    // and ustaw_przyciski keeps the button disabled until it is above 0.
    Button_rej->setProperty("tag", 0);
    Button_dowolny_rej = new QPushButton(QStringLiteral("Dowolny rejestr "), GB_rej);
    Button_dowolny_rej->setObjectName(QStringLiteral("Button_dowolny_rej"));
    Button_dowolny_rej->setAutoDefault(false);
    Button_dowolny_rej->setToolTip(QStringLiteral("?/ Przejdź do wybranego rejestru VAT"));
    lr->addWidget(Button_rej);
    lr->addWidget(Button_dowolny_rej);
    lr->addStretch();
    // Spans the thirteen field rows from 5 to 17, one for each pair built in budujPola.
    g->addWidget(GB_rej, 5, 3, 13, 1);
    connect(Button_rej, &QPushButton::clicked, this, &TForm_QX_Edit::Button_rejClick);
    connect(Button_dowolny_rej, &QPushButton::clicked, this, &TForm_QX_Edit::Button_dowolny_rejClick);
}

void TForm_QX_Edit::polaczPola()
{
    for (PoleKwoty *e : {CE_sprz, CE_przych, CE_zakup, CE_k_ub, CE_wynagr, CE_k_inne, CE_pusta, CE_bir}) {
        // Writing the parsed amount back makes the field show the value that will be saved, before
        // the totals are taken from it.
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            e->ustawKwote(e->kwota());
            przelicz_sumy();
        });
    }
    connect(CB_proc_pit, &QComboBox::currentTextChanged, this, [this] { przelicz_sumy(); });
    // The box is copied under its own name in the capture, because a name from a structured
    // binding cannot be captured directly before C++20. The handler runs after this loop has
    // ended, so it must not refer to loop variables.
    for (auto &[cb, pola] : pary)
        connect(cb, &QCheckBox::toggled, this, [this, cb = cb] { zaznaczenie(cb); });
}

// The shortcut keys go through these buttons in klawisz, so hiding or disabling one also switches
// off its key. Button_PgDn has two jobs, next row and save, and its caption is changed together
// with the edit level.
void TForm_QX_Edit::budujPrzyciski(QGridLayout *g, int r)
{
    auto *przyciski = new QHBoxLayout;
    auto b = [&](const QString &t, const char *n) {
        auto *p = new QPushButton(t, this);
        p->setObjectName(QString::fromLatin1(n));
        p->setAutoDefault(false);
        przyciski->addWidget(p);
        return p;
    };
    Button_ESC = b(QStringLiteral("Zamknij [Esc]"), "Button_ESC");
    Button_PgUp = b(QStringLiteral("Poprzedni [PgUp]"), "Button_PgUp");
    Button_PgDn = b(QStringLiteral("Następny [PgDn]"), "Button_PgDn");
    Button_F4 = b(QStringLiteral("Edytuj [F4]"), "Button_F4");
    Button_Del = b(QStringLiteral("Usuń zapis [Del]"), "Button_Del");
    Button_druk = b(QStringLiteral("Druk [^P]"), "Button_druk");
    g->addLayout(przyciski, r, 0, 1, 4);
    g->setRowStretch(r + 1, 1);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_QX_Edit::Button_ESCClick);
    connect(Button_PgUp, &QPushButton::clicked, this, &TForm_QX_Edit::Button_PgUpClick);
    connect(Button_PgDn, &QPushButton::clicked, this, &TForm_QX_Edit::Button_PgDnClick);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_QX_Edit::Button_F4Click);
    connect(Button_Del, &QPushButton::clicked, this, &TForm_QX_Edit::Button_DelClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_QX_Edit::Button_drukClick);
}

// Runs last, since findChildren sees just the widgets that exist at the time; a field created
// later would lack the arrow keys, Enter and the focus tracking in eventFilter. The chooser
// receives the day, description and document fields it works with.
void TForm_QX_Edit::budujWyborKontrahenta()
{
    Form_kontr_wybor = new registers::TForm_kontr_wybor(Panel_kon);
    Form_kontr_wybor->skocz_do = JE_dzien;
    Form_kontr_wybor->opis_zd_gosp = CB_opis;
    Form_kontr_wybor->nr_dokumentu = Edit_dowod;
    Panel_kon->layout()->addWidget(Form_kontr_wybor);

    // The arrows walk the editor's own fields (the chooser has its own
    // rule); a right click on a register label offers its value.
    for (QWidget *w : findChildren<QWidget *>())
        if (!Panel_kon->isAncestorOf(w) && w != Panel_kon)
            w->installEventFilter(this);
}

TForm_QX_Edit::~TForm_QX_Edit() = default;

// Unticking a box disables its fields and also empties them, so a hidden amount can neither be
// saved nor counted in the totals. Ticking it again enables the field but does not bring the old
// value back.
void TForm_QX_Edit::zaznaczenie(QCheckBox *cb)
{
    for (auto &[box, pola] : pary) {
        if (box != cb)
            continue;
        for (QWidget *w : pola) {
            w->setEnabled(cb->isChecked());
            if (cb->isChecked())
                continue;
            // The amount field is tried first because it is a line edit as well; in the other
            // order it would be cleared as plain text instead of set to zero. The percentage combo
            // box matches none of the casts and is just disabled.
            if (auto *k = qobject_cast<PoleKwoty *>(w))
                k->ustawKwote(Money());
            else if (auto *e = qobject_cast<QLineEdit *>(w))
                e->clear();
            else if (auto *d = qobject_cast<PoleDaty *>(w))
                d->ustawDate(TDate());
        }
    }
    przelicz_sumy();
}

// Applies a mask of X and other characters to the boxes in the order of `pary`. Positions past the
// end of a short mask count as ticked, so "000" unticks the first three boxes and ticks the rest.
void TForm_QX_Edit::ustaw_maske(const QString &maska)
{
    for (size_t i = 0; i < pary.size(); ++i) {
        QCheckBox *cb = pary[i].first;
        const bool x = qsizetype(i) >= maska.size() || maska.at(qsizetype(i)) == u'X';
        cb->setChecked(x);
        // Called directly because the toggled signal is sent just on a change: a box already
        // unticked would otherwise leave its field enabled.
        zaznaczenie(cb);
    }
}

// The counterpart of ustaw_maske, one character for each pair. Button_PgDnClick stores it after a
// new entry is saved.
QString TForm_QX_Edit::pobierz_maske() const
{
    QString m;
    for (const auto &[cb, pola] : pary)
        m += cb->isChecked() ? u'X' : u'0';
    return m;
}

// The totals come from the fields, not from the dataset, and follow typing. The expenses total has
// salaries and the deductible part of other expenses; purchases and side costs are not in it.
void TForm_QX_Edit::przelicz_sumy()
{
    Money procent = Money::fromUnits(100);
    // The percentage counts while its box is visible, which it is not for an existing row. A share
    // of 0 or less, or above 100, falls back to 100 here, and Button_PgDnClick deals with it when
    // saving.
    if (CB_proc_pit->isVisible()) {
        const Money p = liczbaProcentu(CB_proc_pit->currentText(), 4);
        if (p > Money() && p <= Money::fromUnits(100))
            procent = p;
    }
    // Other expenses of 200.00 at 75 percent count as 150.00. The product is taken in 128 bits
    // before the division, and fractions beyond Money's precision are cut off.
    const __int128 inne = static_cast<__int128>(CE_k_inne->kwota().raw()) * procent.raw() / (100 * Money::kScale);
    Label_razem_prz->setText(QStringLiteral("Razem przychód: ")
                             + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), CE_sprz->kwota() + CE_przych->kwota()));
    Label_razem_wyd->setText(QStringLiteral("Razem wydatki: ")
                             + Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"),
                                                 CE_wynagr->kwota() + Money::fromWide(inne)));
}

// Level 0 locks everything, level 1 opens the document, description, remarks and payment dates,
// and level 2 also the day, the amounts and the boxes. The level is stored first because
// ustaw_przyciski at the end reads it. A change of level also forgets an earlier change of the
// day.
void TForm_QX_Edit::ustaw_poziom_edycji(int poziom)
{
    poziom_edycji = poziom;
    const bool tylkoTeksty = poziom == 1;
    auto ro = [&](QWidget *w, bool kwotowe) {
        // The second argument marks fields that need level 2. Locked fields turn blue and bold and
        // go back to the form's text colour and normal weight when they open.
        const bool tylkoOdczyt = poziom == 0 || (tylkoTeksty && kwotowe);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->setReadOnly(tylkoOdczyt);
        if (auto *s = qobject_cast<QAbstractSpinBox *>(w))
            s->setReadOnly(tylkoOdczyt);
        if (auto *c = qobject_cast<QComboBox *>(w))
            c->setEnabled(!tylkoOdczyt && w->isEnabled());
        QPalette p = w->palette();
        p.setColor(QPalette::Text, tylkoOdczyt ? Qt::blue : palette().color(QPalette::WindowText));
        w->setPalette(p);
        QFont f = w->font();
        f.setBold(tylkoOdczyt);
        w->setFont(f);
    };
    for (QWidget *w : {static_cast<QWidget *>(Edit_dowod), static_cast<QWidget *>(DE_termin), static_cast<QWidget *>(DE_zapl),
                       static_cast<QWidget *>(Edit_uwagi_pit), static_cast<QWidget *>(Edit_uwagi)})
        ro(w, false);
    CB_opis->setEnabled(poziom > 0);
    CB_opis->setVisible(poziom > 0);
    Edit_opis->setText(CB_opis->currentText());
    Edit_opis->setVisible(poziom == 0);
    // The research description is a text, yet it is locked with the amounts and opens at level 2.
    for (QWidget *w : {static_cast<QWidget *>(JE_dzien), static_cast<QWidget *>(CE_sprz), static_cast<QWidget *>(CE_przych),
                       static_cast<QWidget *>(CE_zakup), static_cast<QWidget *>(CE_k_ub), static_cast<QWidget *>(CE_wynagr),
                       static_cast<QWidget *>(CE_k_inne), static_cast<QWidget *>(CE_pusta), static_cast<QWidget *>(Edit_bir),
                       static_cast<QWidget *>(CE_bir)})
        ro(w, true);
    for (size_t i = 0; i < pary.size(); ++i) {
        // A box that may not be clicked gives way to its caption.
        pary[i].first->setEnabled(poziom == 2);
        pary[i].first->setVisible(poziom == 2);
        napisy_pol[i]->setVisible(poziom != 2);
    }
    Label_zmiana_dnia->hide();
    jzmianadnia = false;
    Form_kontr_wybor->ustaw_edit_mode(poziom > 0);
    ustaw_przyciski();
}

// Printing, deleting and opening a register are possible just while browsing, so they cannot run
// over unsaved typing. Deleting further needs an existing row, and Button_rej a tag above 0, which
// is why pokaz_rejestry calls this after setting the tag.
void TForm_QX_Edit::ustaw_przyciski()
{
    const bool przegladanie = poziom_edycji == 0;
    Button_druk->setEnabled(przegladanie);
    Button_Del->setEnabled(przegladanie && mode == 1);
    Button_rej->setEnabled(przegladanie && Button_rej->property("tag").toInt() > 0);
    Button_dowolny_rej->setEnabled(przegladanie);
}

// Fills the register box for the current row. For a new entry or an empty dataset the id is 0 and
// nothing is queried, so the blank description clears what was shown before. The day field must
// already hold the row's day, since the booking date is put together from it.
void TForm_QX_Edit::pokaz_rejestry()
{
    OpisRejestrow o;
    const int id = mode == 1 && CDS.active() && !CDS.isEmpty() ? CDS.fieldByName("ID").asInteger() : 0;
    if (id > 0 && dm().FBCONNf) {
        try {
            o = opisRejestrow(*dm().FBCONNf, id, TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value()));
        } catch (const std::exception &e) {
            // The description starts afresh and carries just the error text. Its row id and tag
            // are then those of an empty description, so the button does not keep pointing at the
            // row shown before.
            o = OpisRejestrow{};
            o.rej = wNawiasach(tekstBledu(e));
        }
    }
    id_rej = o.id_rej;
    data_w_rej = o.data_w_rej;
    Button_rej->setProperty("tag", o.tag);
    Label_rej->setText(o.rej);
    // Empty text hides the label, so the box has no blank lines. Colour 0 stands for no colour of
    // its own and removes one set for an earlier row.
    auto pokaz = [](QLabel *l, const QString &t, TColor kolor = 0) {
        l->setText(t);
        l->setVisible(!t.isEmpty());
        l->setStyleSheet(kolor ? QStringLiteral("color: %1").arg(qkolor(kolor).name()) : QString());
    };
    pokaz(Label_rej2, o.rej2);
    Label_rej2->setToolTip(o.rej2Hint);
    pokaz(Label_GTU, o.gtu);
    Label_GTU->setToolTip(o.gtuHint);
    pokaz(Label_netto, o.netto.isEmpty() ? QString() : QStringLiteral("Netto: ") + o.netto);
    pokaz(Label_vat, o.vat.isEmpty() ? QString() : QStringLiteral("VAT: ") + o.vat);
    pokaz(Label_brutto, o.brutto.isEmpty() ? QString() : QStringLiteral("Brutto: ") + o.brutto);
    pokaz(Label_netto_wal, o.netto_wal);
    pokaz(Label_vat_wal, o.vat_wal);
    pokaz(Label_brutto_wal, o.brutto_wal);
    pokaz(Label_firma_rej, o.firma);
    pokaz(Label_adres_rej, o.adres);
    pokaz(Label_nip_rej, o.nip);
    pokaz(Label_datavat, o.datavat, o.datavatInnyMiesiac ? kBordowy : 0);
    pokaz(Label_datavat_2, o.datavat_2);
    pokaz(Label_data1, o.data1);
    pokaz(Label_data2, o.data2);
    pokaz(Label_odl_vat, o.odl, o.odlKolor);
    Button_dowolny_rej->setToolTip(o.hintDowolny);
    ustaw_przyciski();
}

// Opens the register browser over the months from miesiaceRejestru and returns after it has
// closed. The row is then shown again, which also rereads the register summary, as its rows may
// have been changed there. A null browser is passed on as null, so its grid is not touched.
void TForm_QX_Edit::otworz_rejestr(int indeks, int id)
{
    const auto [mm1, mm2] = miesiaceRejestru(okres.rok, okres.mc, data_w_rej);
    // The browser docks itself and returns at once: the editor waits until
    // it closes.
    registers::TForm_rej *r = registers::pokaz_rejestr_vat(parentWidget(), Edit_dowod, indeks, mm1, mm2, id);
    czekajNaWynik(r ? r->forma_grida : nullptr);
    pokaz_zapis();
    Edit_dowod->setFocus();
}

void TForm_QX_Edit::Button_rejClick()
{
    const int tag = Button_rej->property("tag").toInt();
    if (tag > 0 && Button_rej->isEnabled())
        otworz_rejestr(tag, id_rej);
}

void TForm_QX_Edit::Button_dowolny_rejClick()
{
    if (!Button_dowolny_rej->isEnabled())
        return;
    const int w = wybor(this, QStringLiteral("Wybierz rejestr"),
                        {QStringLiteral("Rejestr &Sprzedaży"), QStringLiteral("rejestr &Zakupu"),
                         QStringLiteral("Rejestr &Kosztów"), QStringLiteral("Rejestr &Transakcji pozostałych"),
                         QStringLiteral("Anuluj [Esc]")},
                        domyslnyRejestr(Button_dowolny_rej->toolTip()), 5);
    // Turns the position in the list into a register index: the fourth choice, other transactions,
    // is index 5. Cancel and other answers open nothing, and the row id passed is 0 because no
    // particular row was asked for.
    static constexpr int kIndeksy[] = {1, 2, 3, 5};
    if (w >= 1 && w <= 4)
        otworz_rejestr(kIndeksy[w - 1], 0);
}

// Copies the current dataset row into the fields, with a refresh from the database first when
// `odswiez` is set. It does nothing without a row. The totals and currency labels come last
// because they are computed from the amount fields.
void TForm_QX_Edit::pokaz_zapis(bool odswiez)
{
    if (!CDS.active() || CDS.isEmpty())
        return;
    if (odswiez && dm().FBCONNf) {
        const refekt r = odswiezWiersz(*dm().FBCONNf, CDS, akt_ksiega, okres.rok, okres.mc, ustawieniaZKonfiguracji(),
                                       CDS.fieldByName("ID").asInteger());
        // A failed refresh is reported, and the form goes on with the values the dataset holds.
        // The dataset is tested for rows again because the refresh can leave it empty, and the
        // reads below need a row.
        if (!r.ok)
            pokazBlad(this, QStringLiteral("Odświeżanie tabeli KPR zakończone porażką"), r.text,
                      dialogi::kolory::clWhite);
        if (CDS.isEmpty())
            return;
    }
    lp = CDS.fieldByName("LP_KPR").asInteger();
    m_coto = CDS.fieldByName("COTO").asInteger();
    Label_lp->setText(QStringLiteral("Lp. ") + QString::number(lp));
    Form_kontr_wybor->Edit_nazwa->setText(poleTekst(CDS, "FIRMA"));
    Form_kontr_wybor->Edit_adres->setText(poleTekst(CDS, "ADRES"));
    JE_dzien->setValue(CDS.fieldByName("DZIEN").asInteger());
    // Comes after the day is set, because the comparison of booking and register dates uses the
    // day field.
    pokaz_rejestry();
    Edit_dowod->setText(poleTekst(CDS, "DOWOD"));
    // The row's description heads the list when it is not a standard one.
    ustaw_opisy(literaOpisu(m_coto));
    const QString opis = poleTekst(CDS, "OPIS");
    if (CB_opis->findText(opis) < 0)
        CB_opis->insertItem(0, opis);
    CB_opis->setCurrentIndex(CB_opis->findText(opis));
    CB_opis->setEditText(opis);
    Edit_opis->setText(opis);
    DE_termin->ustawDate(poleDaty(CDS, "TERMIN"));
    DE_zapl->ustawDate(poleDaty(CDS, "DATA_ZAPL"));
    Edit_uwagi_pit->setText(poleTekst(CDS, "UWAGI_PIT"));
    Edit_uwagi->setText(poleTekst(CDS, "UWAGI"));
    Edit_bir->setText(poleTekst(CDS, "OPIS_BIR"));
    const std::pair<PoleKwoty *, const char *> kw[] = {{CE_sprz, "SPRZEDAZ"}, {CE_przych, "PRZYCHOD"}, {CE_zakup, "ZAKUP"},
                                                      {CE_k_ub, "K_UBOCZNY"}, {CE_wynagr, "K_WYNAGR"}, {CE_k_inne, "K_INNE"},
                                                      {CE_pusta, "PUSTA"}, {CE_bir, "ULGA_BIR"}};
    for (const auto &[e, n] : kw)
        e->ustawKwote(poleKwoty(CDS, n));
    Money proc = poleKwoty(CDS, "PIT_PROC_ODL");
    // A share below 0.3, which includes a NULL read as zero, is taken as the full 100 percent.
    if (proc < Money::fromRaw(3000))
        proc = Money::fromUnits(100);
    const Money pol = Money::fromRaw(3000);
    // The note appears when other expenses are not zero and the share is more than 0.3 away from
    // 100. At 75 it says that 75% was booked; at 99.8 it stays hidden.
    const bool niepelny = poleKwoty(CDS, "K_INNE") != Money() && (proc - Money::fromUnits(100)).abs() > pol
        && proc.abs() > pol;
    Label_info_niepelny_PIT->setText(QStringLiteral("Zaksięgowano\n")
                                     + procentTekst(proc) + QStringLiteral("% kosztu"));
    Label_info_niepelny_PIT->setVisible(niepelny);
    przelicz_sumy();
    pokaz_walute();
}

// Works on what the amount fields hold, so they must be filled first. Income is sales plus other
// income, and expenses are salaries plus other expenses.
void TForm_QX_Edit::pokaz_walute()
{
    WalutaZapisu w;
    const int id = CDS.fieldByName("ID").asInteger();
    if (dm().FBCONNf) {
        try {
            w = walutaZapisu(*dm().FBCONNf, id, CE_sprz->kwota() + CE_przych->kwota(), CE_wynagr->kwota() + CE_k_inne->kwota(),
                             CE_zakup->kwota(), CE_k_ub->kwota());
        } catch (const std::exception &) {
            // Without the rate the amounts in zloty still stand.
        }
    }
    const std::pair<QLabel *, QString> l[] = {{Label_przych_wal, w.przychod}, {Label_wyd_wal, w.wydatki},
                                              {Label_zakup_wal, w.zakup}, {Label_k_ub_wal, w.k_uboczny}};
    for (const auto &[e, t] : l) {
        e->setText(t);
        e->setVisible(!t.isEmpty());
    }
}

void TForm_QX_Edit::ustaw_opisy(QChar litera)
{
    QStringList opisy;
    if (dm().FBCONNm) {
        try {
            opisy = wczytaj_opisy(*dm().FBCONNm, dm().firma.id, litera);
        } catch (const std::exception &) {
            // Without the list a description is still typed.
        }
    }
    // Clearing and filling the list would send text changes to Edit_opis for passing values. With
    // the signals blocked, the read-only twin has to be set by hand below.
    const QSignalBlocker b(CB_opis);
    CB_opis->clear();
    CB_opis->addItems(opisy);
    Edit_opis->setText(CB_opis->currentText());
}

// Prepares the form for its mode. A new entry gets dates, the firm's last mask and full editing at
// once; an existing row is loaded from the database and locked until F4.
void TForm_QX_Edit::FormShow()
{
    const int dni = QDate(okres.rok, okres.mc, 1).daysInMonth();
    // The range is set before a value, since a spin box forces its value into the current range.
    // The lower end is `min_day`, or 1 when that is smaller.
    JE_dzien->setRange(std::max(1, min_day), dni);
    Label_mc_rok->setText(dialogi::miesiacIRok(okres.mc, okres.rok));
    if (mode == 0) {
        // A new entry starts on the day get_last_day_qx returns for this book, or on `min_day` if
        // that is later. Without a connection it starts from day 1.
        const int dzien = dm().FBCONNf ? Tdm::get_last_day_qx(*dm().FBCONNf, akt_ksiega.id_ks) : 1;
        JE_dzien->setValue(std::max(dzien, min_day));
        const TDate d = TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value());
        DE_termin->ustawDate(d);
        DE_zapl->ustawDate(d);
        Button_F4->hide();
        Button_PgUp->hide();
        Label_lp->hide();
        Button_PgDn->setText(QStringLiteral("Zapisz [PgDn]"));
        Label_tytul->setText(QStringLiteral("Nowy wpis"));
        for (PoleKwoty *k : {CE_sprz, CE_przych, CE_zakup, CE_k_ub, CE_wynagr, CE_k_inne, CE_pusta, CE_bir})
            k->ustawKwote(Money());
        // Applied after the dates and amounts are preset, so that an unticked field ends up empty.
        // In the other order the due and payment dates would keep the entry's day although their
        // boxes are off.
        ustaw_maske(dm().konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(dm().firma.id),
                                             QStringLiteral("QX_A_inne"), QStringLiteral("000XXXXXX0XXX")));
        ustaw_opisy(literaOpisu(0));
        CB_opis->setCurrentIndex(CB_opis->count() > 0 ? 0 : -1);
        ustaw_poziom_edycji(2);
        pokaz_rejestry();
        Form_kontr_wybor->Edit_logo->setFocus();
    } else {
        // An existing row shows its booked amount: no percentage is offered.
        CB_proc_pit->hide();
        // All thirteen boxes are ticked so that each field of the row is enabled and shows its
        // value; a mask left from new entries would hide amounts.
        ustaw_maske(QStringLiteral("XXXXXXXXXXXXX"));
        pokaz_zapis(true);
        ustaw_poziom_edycji(0);
        Label_tytul->setText(QStringLiteral("Przeglądanie"));
        Panel_tytul->setFocus();
    }
}

// Turns a key into a click on the matching button and returns true when the key is used up. A
// hidden or disabled button lets the key through as unhandled.
bool TForm_QX_Edit::klawisz(QKeyEvent *e)
{
    // The keypad flag is dropped so that Enter and the paging keys of the numeric pad work like
    // the main ones.
    const auto mod = e->modifiers() & ~Qt::KeypadModifier;
    QPushButton *b = nullptr;
    if (mod == Qt::NoModifier) {
        switch (e->key()) {
        case Qt::Key_Escape: b = Button_ESC; break;
        case Qt::Key_PageUp: b = Button_PgUp; break;
        case Qt::Key_PageDown: b = Button_PgDn; break;
        case Qt::Key_F4: b = Button_F4; break;
        // While editing, Delete belongs to the field that is being typed in.
        case Qt::Key_Delete: b = poziom_edycji == 0 ? Button_Del : nullptr; break;
        case Qt::Key_Return:
        case Qt::Key_Enter: focusNextChild(); return true;
        default: break;
        }
    } else if (mod == Qt::ControlModifier && e->key() == Qt::Key_P) {
        b = Button_druk;
    }
    if (b && b->isVisible() && b->isEnabled()) {
        // The focus moves to the button before the click, so the field being left finishes its
        // input first. Otherwise a save could miss the amount or day just typed.
        b->setFocus();
        b->click();
        return true;
    }
    return false;
}

void TForm_QX_Edit::keyPressEvent(QKeyEvent *e)
{
    if (!klawisz(e))
        QWidget::keyPressEvent(e);
}

// Sees the events of the editor's own widgets before they do. It handles the arrows and shortcut
// keys, and on focus changes remembers the day and due date at entry so that linked dates can
// follow on leaving. Returning true keeps the event from the widget.
bool TForm_QX_Edit::eventFilter(QObject *obj, QEvent *ev)
{
    auto *w = qobject_cast<QWidget *>(obj);
    if (ev->type() == QEvent::KeyPress && w && w->window() == window()) {
        // An open list of a combo box is a window of its own and keeps its
        // arrows; in the fields they move the focus and never a selection.
        auto *ke = static_cast<QKeyEvent *>(ev);
        const int k = ke->key();
        if ((k == Qt::Key_Up || k == Qt::Key_Down) && !(ke->modifiers() & Qt::ShiftModifier)) {
            // Up from the day goes back into the chooser above it. The ancestor test is there
            // because the spin box holds an inner line edit that may be the one receiving the key.
            if (k == Qt::Key_Up && (w == JE_dzien || JE_dzien->isAncestorOf(w)))
                Form_kontr_wybor->Edit_adres->setFocus();
            else
                focusNextPrevChild(k == Qt::Key_Down);
            return true;
        }
        // The form sees its keys before the field: PgDn saves from the day
        // or the description instead of stepping them, Enter moves on from
        // a combo box. A button keeps Enter and Esc is the form's anyway.
        const bool przycisk = qobject_cast<QPushButton *>(w) != nullptr;
        if (!(przycisk && (k == Qt::Key_Return || k == Qt::Key_Enter)) && klawisz(ke))
            return true;
    } else if (ev->type() == QEvent::FocusIn && obj == JE_dzien) {
        dzien_ent = JE_dzien->value();
    } else if (ev->type() == QEvent::FocusOut && obj == JE_dzien) {
        opuszczono_dzien();
    } else if ((ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut)
               && static_cast<QFocusEvent *>(ev)->reason() == Qt::PopupFocusReason) {
        // The calendar's drop-down: the date is not left while it is open.
    } else if (ev->type() == QEvent::FocusIn && obj == DE_termin) {
        termin_ent = DE_termin->data();
    } else if (ev->type() == QEvent::FocusOut && obj == DE_termin) {
        // The payment date follows a due date it equalled.
        const TDate t = DE_termin->data();
        // With both dates on the 10th, moving the due date to the 20th moves the payment date too;
        // a payment date on the 12th stays.
        if (t != termin_ent && DE_zapl->data() == termin_ent)
            DE_zapl->ustawDate(t);
        termin_ent = t;
    } else if (ev->type() == QEvent::MouseButtonPress) {
        auto *l = qobject_cast<QLabel *>(obj);
        auto *m = static_cast<QMouseEvent *>(ev);
        if (l && GB_rej->isAncestorOf(l) && m->button() == Qt::RightButton) {
            grids::Label_MouseDown(*l, Qt::RightButton, m->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void TForm_QX_Edit::opuszczono_dzien()
{
    const int nowy = JE_dzien->value();
    // Nothing happens when no day was remembered, when the day is the same or when the field is
    // read-only, so passing through the day while browsing changes nothing.
    if (dzien_ent <= 0 || nowy == dzien_ent || JE_dzien->isReadOnly())
        return;
    jzmianadnia = true;
    if (mode == 1)
        Label_zmiana_dnia->show();
    // Due and payment dates that stood on the old day move with it.
    const TDate stara = TDate::fromYmd(okres.rok, okres.mc, dzien_ent);
    const TDate nowa = TDate::fromYmd(okres.rok, okres.mc, nowy);
    // With the day changed from 5 to 8, a due date on the 5th of this month becomes the 8th and
    // one on the 20th stays. Disabled fields are left alone, since their boxes are unticked.
    for (PoleDaty *e : {DE_termin, DE_zapl})
        if (e->isEnabled() && e->data() == stara)
            e->ustawDate(nowa);
    // The new day becomes the base for the next change, so a later move from 8 to 9 carries the
    // same dates along again.
    dzien_ent = nowy;
}

// The first press opens the texts and payment dates, the second the day and the amounts as well,
// after which the button is disabled. The currency labels are hidden because they were computed
// from the row as it was loaded and would not follow what is typed.
void TForm_QX_Edit::Button_F4Click()
{
    for (QLabel *l : {Label_przych_wal, Label_wyd_wal, Label_zakup_wal, Label_k_ub_wal, Label_netto_wal, Label_vat_wal,
                      Label_brutto_wal})
        l->hide();
    if (poziom_edycji == 0) {
        ustaw_poziom_edycji(1);
        Label_tytul->setText(QStringLiteral("EDYCJA"));
        Button_PgDn->setText(QStringLiteral("Zapisz [PgDn]"));
        Button_PgUp->setEnabled(false);
        Edit_dowod->setFocus();
    } else if (poziom_edycji == 1) {
        ustaw_poziom_edycji(2);
        Label_tytul->setText(QStringLiteral("EDYCJA (**)"));
        Button_F4->setEnabled(false);
        JE_dzien->setFocus();
    }
}

// Moves in the shared dataset, so the list behind the form moves too. An unchanged position means
// the first row was reached, which gives a beep.
void TForm_QX_Edit::Button_PgUpClick()
{
    if (poziom_edycji != 0 || CDS.isEmpty())
        return;
    const int p = CDS.position();
    CDS.prior();
    if (CDS.position() == p) {
        QApplication::beep();
        return;
    }
    // Rows with COTO from 91 up are stocktaking entries, which this form does not show. The step
    // is taken back, so pokaz_zapis below shows the same row again.
    if (CDS.fieldByName("COTO").asInteger() >= 91) {
        CDS.next();
        dm().pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Poprzednim dokumentem jest REMANENT"),
                        QStringLiteral("Nie można wyświetlić danych remanentu z tego miejsca"), clYellow, clBlack);
    }
    pokaz_zapis(true);
}

// Gathers the fields into one order, with no check and no write. The id is 0 for a new entry. For
// an existing row the old values are added from the dataset, which still holds them while the
// fields hold the new ones, so it must be called before the row is refreshed.
ZapisEdytora TForm_QX_Edit::zlecenie() const
{
    ZapisEdytora z;
    z.id = mode == 1 ? CDS.fieldByName("ID").asInteger() : 0;
    z.ksiega = akt_ksiega;
    z.data_kpr = TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value());
    z.coto_edytowanego = m_coto;
    z.dowod = Edit_dowod->text();
    z.opis = CB_opis->currentText();
    z.uwagi = Edit_uwagi->text();
    z.uwagi_pit = Edit_uwagi_pit->text();
    z.opis_bir = Edit_bir->text();
    z.firma = Form_kontr_wybor->Edit_nazwa->text();
    z.adres = Form_kontr_wybor->Edit_adres->text();
    z.nip = Form_kontr_wybor->Edit_NIP->text();
    // The amounts are assigned by position, so this order must stay in line with the members of
    // the target structure.
    z.kwoty = {CE_sprz->kwota(), CE_przych->kwota(), CE_zakup->kwota(), CE_k_ub->kwota(),
               CE_wynagr->kwota(), CE_k_inne->kwota(), CE_pusta->kwota(), CE_bir->kwota()};
    if (mode == 0) {
        const Money p = liczbaProcentu(CB_proc_pit->currentText(), 4);
        // A share outside the range above 0 to 100 is sent as 100. For an existing row no share is
        // set here, as the percentage box is hidden then.
        z.procent = p > Money() && p <= Money::fromUnits(100) ? p : Money::fromUnits(100);
    }
    z.termin = DE_termin->data();
    z.data_zapl = DE_zapl->data();
    if (mode == 1) {
        // Set at level 2, where the day and amounts could be changed; an edit of texts alone
        // leaves it false.
        z.od_poczatku_miesiaca = poziom_edycji == 2;
        z.stare_uwagi = poleTekst(CDS, "UWAGI");
        z.stary_dowod = poleTekst(CDS, "DOWOD");
        z.stara_firma = poleTekst(CDS, "FIRMA");
        z.stary_adres = poleTekst(CDS, "ADRES");
        z.stary_termin = poleDaty(CDS, "TERMIN");
        z.stara_data_zapl = poleDaty(CDS, "DATA_ZAPL");
    }
    return z;
}

// While browsing this shows the next row, and at a higher level it saves. The save runs in fixed
// steps: check the percentage, let the chooser accept the contractor, ask the user, write, then
// close or go back to browsing. Stopping before the write leaves the form open.
void TForm_QX_Edit::Button_PgDnClick()
{
    Tdm &d = dm();
    if (poziom_edycji == 0) {
        const int p = CDS.position();
        CDS.next();
        if (CDS.position() == p) {
            QApplication::beep();
            return;
        }
        if (CDS.fieldByName("COTO").asInteger() >= 91) {
            CDS.prior();
            d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Następnym dokumentem jest REMANENT"),
                         QStringLiteral("Nie można wyświetlić danych remanentu z tego miejsca"), clYellow, clBlack);
        }
        pokaz_zapis(true);
        return;
    }
    // The box takes 0 to 100 at its keys; a share of 0 would book none of
    // the other expenses typed, and is no share the book takes.
    if (mode == 0 && CB_proc_pit->isVisibleTo(this) && CE_k_inne->kwota() != Money()
        && liczbaProcentu(CB_proc_pit->currentText(), 4) <= Money()) {
        CB_proc_pit->setFocus(Qt::OtherFocusReason);
        kwoty::pokazOdmowe(CB_proc_pit->lineEdit(), QStringLiteral("Procent odliczenia musi być większy od 0 (do 100)"),
                           CB_proc_pit->currentText());
        return;
    }
    // The chooser must accept the contractor before zlecenie reads the name, address and tax
    // number from its fields.
    if (!Form_kontr_wybor->przyjmij())
        return;
    const int odp = d.taknieesc(QStringLiteral("Podejmij decyzję"), QStringLiteral("Czy zarejestrować podane wartości?"), 1);
    if (odp == 3) {
        JE_dzien->setFocus();
        return;
    }
    if (odp == 2) {
        // A new entry goes the way of Esc, which asks again before the
        // typed amounts are dropped.
        if (mode == 0)
            Button_ESCClick();
        else
            do_przegladania();
        return;
    }
    const ZapisEdytora z = zlecenie();
    // Worked out before the save, while the dataset row still holds the old day to compare with.
    const bool dzienZmieniony = mode == 1 && JE_dzien->value() != CDS.fieldByName("DZIEN").asInteger();
    d.czekaj(true);
    const WynikZapisu w = zapiszZapis(d, *d.FBCONNf, z);
    d.czekaj(false);
    // The register warning is shown apart from the result of the save, so it can appear even when
    // the book row was written.
    if (!w.uwaga_rejestru.isEmpty())
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd aktualizacji danych w rej. VAT"),
                     wNawiasach(w.uwaga_rejestru), clYellow, clBlack);
    // On failure the form stays open with what was typed and `edited_id` is left unchanged.
    if (!w.ok) {
        pokazBlad(this, QStringLiteral("Zapis zakończony porażką"), w.text, dialogi::kolory::clWhite);
        return;
    }
    edited_id = w.id;
    if (mode == 0) {
        // The boxes ticked now become the preset for this firm's next new entry, read back in
        // FormShow.
        d.konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(d.firma.id), QStringLiteral("QX_A_inne"),
                            pobierz_maske());
        if (konf.auto_druk_dekretu) {
            // A new entry has no ordinal number before it is saved, and the printout takes it from
            // `lp`, so it is read from the database first.
            lp = Tdm::get_lp_kpr(*d.FBCONNf, w.id);
            Button_drukClick();
        }
        zamknij(edited_id);
        return;
    }
    if (dzienZmieniony) {
        // After a change of day the form closes and returns the id, instead of refreshing this one
        // row and browsing on.
        zamknij(edited_id);
        return;
    }
    // The list row follows the database at once, so browsing goes on over
    // what was saved.
    przegladaj_zapis();
    Panel_tytul->setFocus();
}

// Deletes the browsed row after a question, if wanted together with its register rows. On success
// the form closes with the id of the deleted row; on cancel or failure it stays open on the same
// row.
void TForm_QX_Edit::Button_DelClick()
{
    Tdm &d = dm();
    if (poziom_edycji != 0 || mode != 1 || CDS.isEmpty())
        return;
    const int id = CDS.fieldByName("ID").asInteger();
    // No key reaches the form until the question is answered; the question
    // belongs to the main window, so that it is not disabled with the form.
    setEnabled(false);
    QStringList odp{QStringLiteral("Potwierdzam usunięcie zapisu z księgi?")};
    QString zRejestrami = QStringLiteral("Usuwam zapis z księgi oraz związane zapisy z rejestru: ");
    bool saRejestry = false;
    try {
        const db::QueryResult r =
            d.FBCONNf->query("SELECT typ_rej, lp_rej FROM rej WHERE id_wkpr=? AND NOT skasowany='T' ORDER BY id", {id});
        for (const auto &w : r.rows)
            zRejestrami +=
                QString::fromStdString(w[0].toTrimmed()) + u'/' + QString::fromStdString(w[1].toTrimmed()) + u' ';
        saRejestry = !r.rows.empty();
    } catch (const std::exception &) {
        // Whether register rows hang on the row is unknown: both deletions
        // stay offered, and the second takes the live rows it finds.
        saRejestry = true;
    }
    if (saRejestry)
        odp << zRejestrami;
    odp << QStringLiteral("Rezygnuję z usuwania [Esc]");
    // The last answer is the cancel one and its number varies: 2 when no register rows exist,
    // otherwise 3. That is why the answer is compared with `n` first, and 2 means deleting the
    // registers just when `saRejestry` is set.
    const int n = int(odp.size());
    const int w = wybor_kolor(window(), QStringLiteral("POTWIERDŹ USUNIĘCIE"), odp, n, n, clYellow, clBlack);
    setEnabled(true);
    Panel_tytul->setFocus();
    if (w == n || w < 1)
        return;
    const refekt r = usunZapis(d, *d.FBCONNf, akt_ksiega, id, saRejestry && w == 2);
    if (!r.ok) {
        pokazBlad(this, QStringLiteral("Kasowanie zakończone porażką"), r.text, dialogi::kolory::clWhite);
        Panel_tytul->setFocus();
        return;
    }
    edited_id = id;
    zamknij(edited_id);
}

// The way back after an abandoned edit: typed changes are replaced by the row from the database.
void TForm_QX_Edit::do_przegladania()
{
    // Fields unticked while editing come back with the row.
    ustaw_maske(QStringLiteral("XXXXXXXXXXXXX"));
    przegladaj_zapis();
}

// Shared by a finished save and an abandoned edit. It reloads the row, locks the fields and undoes
// the captions and disabled buttons left by Button_F4Click.
void TForm_QX_Edit::przegladaj_zapis()
{
    pokaz_zapis(true);
    ustaw_poziom_edycji(0);
    Label_tytul->setText(QStringLiteral("Przeglądanie"));
    Button_PgDn->setText(QStringLiteral("Następny [PgDn]"));
    Button_F4->setEnabled(true);
    Button_PgUp->setEnabled(true);
}

// Browsing closes at once. An edit of an existing row offers to go on, to return to browsing or to
// close, and a new entry asks when something was typed. Closing passes on `edited_id`, so a row
// saved earlier in this form is still reported.
void TForm_QX_Edit::Button_ESCClick()
{
    if (poziom_edycji > 0 && mode == 1) {
        const int w = wybor(this, QStringLiteral("Tryb EDYCJI włączony"),
                            {QStringLiteral("Powrócić do edycji"), QStringLiteral("Anulować edycję i powrócić do przeglądania"),
                             QStringLiteral("Anulować edycję i zamknąć bieżące okno [Esc]")},
                            1, 3);
        if (w == 1) {
            JE_dzien->setFocus();
            return;
        }
        if (w == 2) {
            do_przegladania();
            return;
        }
    } else if (mode == 0) {
        // The amounts are read through zlecenie, so the test sees the same values a save would
        // take.
        const ZapisEdytora z = zlecenie();
        const KwotyZapisu &k = z.kwoty;
        const bool jcos = k.sprzedaz != Money() || k.przychod != Money() || k.zakup != Money() || k.k_uboczny != Money()
            || k.k_wynagr != Money() || k.k_inne != Money() || k.pusta != Money();
        if (powrocicDoEdycji(jcos || wpisanoCos(), Edit_dowod, 1))
            return;
    }
    zamknij(edited_id);
}

// Creates the form on the heap under `owner`, shows it and returns the pointer. The caller's
// dataset is used by reference for as long as the form lives.
TForm_QX_Edit *pokaz_edycje_zapisu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int min_day,
                                   dane::ClientDataSet &cds, int mode)
{
    auto *f = new TForm_QX_Edit(owner, ksiega, min_day, cds, mode);
    f->pokaz(wroc_do);
    return f;
}

} // namespace vimo::ksiega

namespace vimo::ksiega {

// The printout is built from the fields on the screen, through the same zlecenie as a save. Just
// the ordinal number comes from `lp`, set by pokaz_zapis for an existing row and by
// Button_PgDnClick after a new one is saved.
DaneDekretu TForm_QX_Edit::daneDekretu() const
{
    const ZapisEdytora z = zlecenie();
    DaneDekretu d;
    d.rok = okres.rok;
    d.ksiega = akt_ksiega.nazwa;
    d.lp = lp;
    d.data = z.data_kpr;
    d.dowod = z.dowod;
    d.opis = z.opis;
    d.firma = z.firma;
    d.adres = z.adres;
    d.opis_bir = z.opis_bir;
    d.uwagi = z.uwagi;
    d.kwoty = z.kwoty;
    return d;
}

// Also called directly after a new entry is saved when automatic printing is on, at a moment when
// the button itself is still disabled.
void TForm_QX_Edit::Button_drukClick()
{
    drukuj_dekret(this, daneDekretu());
}

} // namespace vimo::ksiega
