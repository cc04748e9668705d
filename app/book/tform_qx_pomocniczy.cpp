/*
 * Entry form for one row of the auxiliary VAT register, together with the plain functions that
 * check such a row and turn it into a posting order. The form gathers its fields into a
 * ZapisPomocniczy, bladPomocniczego checks it, zlecenie turns it into register columns and ksieguj
 * posts them. A description is kept as a list version and a position in that list, packed into the
 * short code of the rd column and unpacked again when a row is opened for editing. The constructor
 * builds the widgets, while FormShow fills them, so the version and index must be known before the
 * description list is filled.
 */
#include "tform_qx_pomocniczy.h"

#include "klawisze_wpisu_p.h"
#include "kontrolki_wpisu_p.h"
#include "tdm.h"
#include "tform_kontr_wybor.h"
#include "zapis_wpisu_p.h"

#include <pole_daty.h>
#include <kolory.h>
#include <vimo/db/db.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <stdexcept>

namespace vimo::ksiega {

namespace {

// Just under one hundredth: 0.01 counts as an amount or a change, anything up to 0.009 does not.
const Money kProgPomocniczy = Money::fromRaw(90); // 0.009
const QString kFormatPomocniczy = QStringLiteral("dd.MM.yyyy");

// The value must already be SQL text: numbers go in as they stand, strings with their own quotes,
// as in 'N' below.
void dodajPomocniczy(asql &w, const char *pole, const QString &wart)
{
    Tdm::aadd(w, QString::fromLatin1(pole), wart);
}

} // namespace

// The position in the list is what gets stored, so inserting or reordering entries would change
// the meaning of saved rows. The bracketed tag at the end of each text is read by litera_opisu,
// and entry 0 is only the prompt.
QStringList opisy_pomocnicze(int wersja)
{
    // An unknown version gives an empty list, which makes each index invalid in bladPomocniczego.
    if (wersja != 1)
        return {};
    return {QStringLiteral("--- Wybierz opis ---"),
            QStringLiteral("Kwota podatku należnego od tow. i usł. obj. spisem z natury (art.14 ust.5) [+S]"),
            QStringLiteral("Zwrot odliczonej lub zwróconej kwoty wydatkowanej na zakup kas rejestrujących (art.111 ust.6) [+S]"),
            QStringLiteral("Kwota podatku należnego od wewnątrzwsp. nabycia środków transportu wyk. w poz. 24 [-S]"),
            QStringLiteral("Kwota podatku należnego od wewnątrzwsp. nabycia tow. o kt. mowa w art.103 (paliwa silnikowe) [-S]"),
            QStringLiteral("Korekta podatku naliczonego od nabycia środków trwałych [+Z]"),
            QStringLiteral("Korekta podatku naliczonego od pozostałych nabyć [+Z]")};
}

// The letter's case carries the sign: capital for plus, small for minus, so "[-S]" gives 's'. A
// text without a tag, such as the prompt or an empty string, gives 'X'.
QChar litera_opisu(const QString &opis)
{
    for (const auto &[znak, litera] : {std::pair{"[+S]", u'S'}, {"[+Z]", u'Z'}, {"[-S]", u's'}, {"[-Z]", u'z'}})
        if (opis.contains(QLatin1String(znak), Qt::CaseInsensitive))
            return QChar(litera);
    return u'X';
}

// Version and index are padded to two digits around the letter: version 1 with index 3, tagged
// "[-S]", gives "01s03".
QString kod_opisu(int wersja, int indeks)
{
    const QStringList l = opisy_pomocnicze(wersja);
    // An index outside the list is looked up as an empty text, so the code still forms, with the
    // letter X.
    const QString opis = indeks >= 0 && indeks < l.size() ? l[indeks] : QString();
    return QStringLiteral("%1").arg(wersja, 2, 10, QChar(u'0')) + litera_opisu(opis)
           + QStringLiteral("%1").arg(indeks, 2, 10, QChar(u'0'));
}

// Reads only the two digits at each end, so "01s03" gives 1 and 3. The letter is not checked,
// since kod_opisu derives it again from the list. Text that is empty, too short or without those
// digits gives nullopt.
std::optional<std::pair<int, int>> rozbierz_kod(const QString &rd)
{
    const QString t = rd.trimmed();
    auto dwieCyfry = [](const QString &s) { return s.size() == 2 && s[0].isDigit() && s[1].isDigit(); };
    if (t.size() < 4 || !dwieCyfry(t.left(2)) || !dwieCyfry(t.right(2)))
        return std::nullopt;
    return std::pair{t.left(2).toInt(), t.right(2).toInt()};
}

// Returns nullopt for a valid entry, otherwise two messages of which one may be empty. A negative
// amount passes, as only zero is refused.
std::optional<std::pair<QString, QString>> bladPomocniczego(const ZapisPomocniczy &z)
{
    // An index outside the list is no description either.
    const int opisow = int(opisy_pomocnicze(z.wersja_opisu).size());
    // Index 0 is the prompt and -1 means nothing selected, so for version 1 only 1 to 6 are
    // accepted.
    const bool bezOpisu = z.index_opisu < 1 || z.index_opisu >= opisow;
    if (!z.vat.isZero() && !bezOpisu)
        return std::nullopt;
    return std::pair{z.vat.isZero() ? QStringLiteral("Kwota VAT nie może być zerowa") : QString(),
                     bezOpisu ? QStringLiteral("Należy wybrać opis") : QString()};
}

// Repeats the form's check and throws, so an order can't be built from an invalid entry whoever
// calls it.
Zlecenie zlecenie(const ZapisPomocniczy &z)
{
    // Trimming drops the joining space when only one of the two messages is set.
    if (const auto b = bladPomocniczego(z))
        throw std::invalid_argument((b->first + u' ' + b->second).trimmed().toStdString());
    Zlecenie zl;
    zl.id_rej_z_generatora = true;
    WierszRejestru w;
    w.typ_rej = QStringLiteral("P");
    w.war_rej = 0;
    w.data_numeracji = z.data_vat;
    // A positive id means an existing row is rewritten. If its date moves from 5 March to 2 April,
    // numbering uses 2 April while stara_data keeps 5 March; without a known earlier date both are
    // the same.
    if (z.id_pozvat > 0) {
        w.id_edycji = z.id_pozvat;
        w.stara_data = z.data_def.isEmpty() ? z.data_vat : z.data_def;
    }
    asql &r = w.kolumny;
    const QString opis = opisy_pomocnicze(z.wersja_opisu).value(z.index_opisu);
    dodajPomocniczy(r, "data_rej", Tdm::dts(z.data_vat));
    dodajPomocniczy(r, "dowod", Tdm::sts(z.dowod));
    dodajPomocniczy(r, "firma", Tdm::sts(z.kontrahent.nazwa));
    dodajPomocniczy(r, "adres", Tdm::sts(z.kontrahent.adres));
    dodajPomocniczy(r, "nip", Tdm::sts(z.kontrahent.nip));
    // Only the stored text is cut to 100 characters. The rd code below is made from the full text,
    // because the tag stands at its end.
    dodajPomocniczy(r, "opis_p", Tdm::sts(opis.left(100)));
    // The row carries tax alone: for a VAT of 23.00 the gross is 23.00, the net 0 and the VAT
    // 23.00.
    dodajPomocniczy(r, "wart_br", Tdm::cts(z.vat));
    dodajPomocniczy(r, "netto_koszt", Tdm::cts(Money()));
    dodajPomocniczy(r, "vat_koszt", Tdm::cts(z.vat));
    dodajPomocniczy(r, "uwagi_vat", Tdm::sts(z.uwagi_vat));
    dodajPomocniczy(r, "vat_proc_odl", QStringLiteral("100.00"));
    dodajPomocniczy(r, "odl_vat", QStringLiteral("1"));
    dodajPomocniczy(r, "rd", Tdm::sts(kod_opisu(z.wersja_opisu, z.index_opisu)));
    dodajPomocniczy(r, "aktywnosc", Tdm::sts(QString()));
    dodajPomocniczy(r, "skasowany", QStringLiteral("'N'"));
    zl.rejestr.push_back(w);
    return zl;
}

TForm_QX_pomocniczy::TForm_QX_pomocniczy(QWidget *owner, int id, const rpaczka_dat &d)
    : dialogi::EkranDokowany(owner), id_pozvat(id), daty(d)
{
    setObjectName(QStringLiteral("Form_QX_pomocniczy"));
    setWindowTitle(QStringLiteral("Rejestr pomocniczy VAT"));
    // '3' is a new entry and '4' an edit; the title, the loading, the starting focus and the
    // question on Esc depend on it.
    wariant = id_pozvat < 1 ? '3' : '4';
    auto *glowny = new QVBoxLayout(this);
    // The docking puts its title strip over the top of the form.
    glowny->setContentsMargins(8, 24, 8, 8);
    Panel_QX = new QWidget(this);
    Panel_QX->setObjectName(QStringLiteral("Panel_QX"));
    koloruj_tlo(Panel_QX, 0x9966DD);
    auto *lq = new QVBoxLayout(Panel_QX);
    Label_tytul = tytul_formy(wariant == '3' ? QStringLiteral("Nowy zapis") : QStringLiteral("Edycja zapisu"), Panel_QX);
    lq->addWidget(new QLabel(QStringLiteral("Rejestr pomocniczy"), Panel_QX));
    lq->addWidget(Label_tytul);
    glowny->addWidget(Panel_QX);

    Panel_kon = new QWidget(this);
    auto *lk = new QVBoxLayout(Panel_kon);
    lk->setContentsMargins(0, 0, 0, 0);
    glowny->addWidget(Panel_kon);

    auto *g = new QGridLayout;
    glowny->addLayout(g);
    Edit_dowod = pole_dowodu(this);
    CE_vat = pole_kwoty(this, QStringLiteral("CE_vat"));
    CE_vat->setMaximumWidth(140);
    Panel_data_vat = new QWidget(this);
    auto *ld = new QHBoxLayout(Panel_data_vat);
    ld->setContentsMargins(2, 2, 2, 2);
    DE_vat = new dialogi::PoleDaty(Panel_data_vat);
    DE_vat->setObjectName(QStringLiteral("DE_vat"));
    DE_vat->setDisplayFormat(kFormatPomocniczy);
    ld->addWidget(DE_vat);
    Label_daty_dop = new QLabel(this);
    Label_daty_dop->setObjectName(QStringLiteral("Label_daty_dop"));
    Label_help_data = pomoc_daty(this);
    Edit_uwagi_vat = new QLineEdit(this);
    Edit_uwagi_vat->setObjectName(QStringLiteral("Edit_uwagi_vat"));
    Edit_uwagi_vat->setMaxLength(30);
    CB_opis = new QComboBox(this);
    CB_opis->setObjectName(QStringLiteral("CB_opis"));
    CB_opis->setEditable(false);
    CB_opis->setMinimumWidth(360);
    int w = 0;
    g->addWidget(new QLabel(QStringLiteral("Data rej.VAT"), this), w, 0);
    g->addWidget(Panel_data_vat, w, 1);
    g->addWidget(Label_daty_dop, w, 2);
    g->addWidget(Label_help_data, w++, 3);
    g->addWidget(new QLabel(QStringLiteral("Nr dowodu"), this), w, 0);
    g->addWidget(Edit_dowod, w++, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Opis"), this), w, 0);
    g->addWidget(CB_opis, w++, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Kwota VAT"), this), w, 0);
    g->addWidget(CE_vat, w++, 1);
    g->addWidget(new QLabel(QStringLiteral("Uwagi VAT"), this), w, 0);
    g->addWidget(Edit_uwagi_vat, w++, 1, 1, 2);

    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_ESC = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    Button_ESC->setObjectName(QStringLiteral("Button_ESC"));
    glowny->addLayout(wiersz_przyciskow(Button_OK, Button_ESC));
    glowny->addStretch();
    connect(Button_OK, &QPushButton::clicked, this, &TForm_QX_pomocniczy::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_QX_pomocniczy::Button_ESCClick);
    // Runs when the user picks an entry. A cleared selection (-1) is stored as 0, which is why
    // wypelnij_opisy blocks this signal while it refills the list.
    connect(CB_opis, &QComboBox::currentIndexChanged, this, [this](int i) {
        index_opisu = std::max(i, 0);
        CB_opis->setToolTip(CB_opis->currentText());
        przelicz_kwoty();
    });

    // Created after DE_vat, because skocz_do needs that field to exist.
    Form_kontr_wybor = new registers::TForm_kontr_wybor(Panel_kon);
    Form_kontr_wybor->skocz_do = DE_vat;
    lk->addWidget(Form_kontr_wybor);
    // The filter sits on the application and so sees events of other windows too; eventFilter has
    // to sort out its own. It is installed last, when the widgets it compares with exist.
    qApp->installEventFilter(this);
}

// Taken off before the child widgets are destroyed, so their last events no longer come through
// this form.
TForm_QX_pomocniczy::~TForm_QX_pomocniczy()
{
    qApp->removeEventFilter(this);
}

void TForm_QX_pomocniczy::FormShow()
{
    // The range must be set before the date, because QDateEdit forces a date into the range in
    // force at that moment.
    DE_vat->setDateRange(daty.data1.toQDate(), daty.data2.toQDate());
    DE_vat->setDate(daty.data_def.toQDate());
    Label_daty_dop->setText(QStringLiteral("od ") + daty.data1.toQDate().toString(kFormatPomocniczy) + QStringLiteral("\r\n")
                            + QStringLiteral("do ") + daty.data2.toQDate().toString(kFormatPomocniczy));
    Label_daty_dop->show();
    if (wariant == '3') {
        wersja_opisu = daty.data_def.toQDate().year() < 2999 ? 1 : 0;
        index_opisu = 0;
    } else {
        // Must come before wypelnij_opisy, which needs the stored version to choose the list and
        // the stored index to select in it. The date is not read from the row: it comes from daty.
        wczytaj_pozycje_rejestru(id_pozvat);
    }
    wypelnij_opisy();
    if (wariant == '3')
        Form_kontr_wybor->Edit_logo->setFocus();
    else
        DE_vat->setFocus();
}

// Refills the list without losing index_opisu. With signals blocked the handler does not run, so
// the tooltip and the totals are refreshed by hand at the end.
void TForm_QX_pomocniczy::wypelnij_opisy()
{
    const int indeks = index_opisu;
    const QSignalBlocker b(CB_opis);
    CB_opis->clear();
    CB_opis->addItems(opisy_pomocnicze(wersja_opisu));
    // A stored index outside the list selects nothing, and posting is refused.
    CB_opis->setCurrentIndex(indeks >= 0 && indeks < CB_opis->count() ? indeks : -1);
    // The stored index is kept even when nothing is selected: index 7 in version 1 leaves the box
    // at -1 and index_opisu at 7.
    index_opisu = indeks;
    CB_opis->setToolTip(CB_opis->currentText());
    przelicz_kwoty();
}

// Without a connection or a matching row it returns early and leaves the fields as they were.
void TForm_QX_pomocniczy::wczytaj_pozycje_rejestru(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    const db::QueryResult r = d.FBCONNf->query(
        "SELECT dowod, firma, adres, nip, vat_koszt, uwagi_vat, rd FROM rej WHERE id=?", db::Params{std::abs(id)});
    if (r.empty())
        return;
    const auto &w = r.rows[0];
    // Database nulls become empty texts, and trailing padding is trimmed off.
    auto tekst = [](const db::Value &v) { return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed()); };
    Edit_dowod->setText(tekst(w[0]));
    Form_kontr_wybor->Edit_nazwa->setText(tekst(w[1]));
    Form_kontr_wybor->Edit_adres->setText(tekst(w[2]));
    Form_kontr_wybor->Edit_NIP->setText(tekst(w[3]));
    CE_vat->setText(TForm_QX_wpis::tekstKwoty(w[4].isNull() ? Money() : w[4].toMoney()));
    Edit_uwagi_vat->setText(tekst(w[5]));
    // A row written elsewhere without a code opens with no description.
    if (const auto k = rozbierz_kod(tekst(w[6]))) {
        wersja_opisu = k->first;
        index_opisu = k->second;
    } else {
        wersja_opisu = 1;
        index_opisu = 0;
    }
    przelicz_kwoty();
}

// Refreshes the amount and the flag Esc relies on: jcos is set from 0.01 upwards in either sign,
// or once a real description is chosen. The prompt at index 0 does not count.
void TForm_QX_pomocniczy::przelicz_kwoty()
{
    suma_brutto = CE_vat->kwota();
    jcos = suma_brutto.abs() > kProgPomocniczy || CB_opis->currentIndex() > 0;
}

// Takes a snapshot of the fields; id 0 marks a new row for zlecenie.
ZapisPomocniczy TForm_QX_pomocniczy::zapis() const
{
    ZapisPomocniczy z;
    z.id_pozvat = wariant == '4' ? id_pozvat : 0;
    z.data_vat = TDate::fromQDate(DE_vat->date());
    z.data_def = daty.data_def;
    z.dowod = Edit_dowod->text().trimmed();
    z.uwagi_vat = Edit_uwagi_vat->text().trimmed();
    z.kontrahent = {Form_kontr_wybor->Edit_nazwa->text().trimmed(), Form_kontr_wybor->Edit_adres->text().trimmed(),
                    Form_kontr_wybor->Edit_NIP->text().trimmed()};
    z.wersja_opisu = wersja_opisu;
    // The box decides here: when it shows no selection, -1 is passed on instead of the stored
    // index, so bladPomocniczego refuses the entry.
    z.index_opisu = CB_opis->currentIndex() < 0 ? -1 : index_opisu;
    z.vat = CE_vat->kwota();
    return z;
}

// Each step may stop the posting and leave the form open: first the amount and description, then
// the contractor panel, then the question to the user, and only then the write.
void TForm_QX_pomocniczy::Button_OKClick()
{
    Tdm &d = dm();
    przelicz_kwoty();
    const ZapisPomocniczy z = zapis();
    if (const auto b = bladPomocniczego(z)) {
        d.pokaz_info(CE_vat, QStringLiteral("UWAGA:"), b->first, b->second, clYellow, clBlack);
        CE_vat->setFocus();
        return;
    }
    if (!Form_kontr_wybor->przyjmij())
        return;
    if (!zapytaj_o_zapis(Edit_dowod, [this] { zamknijZ(0); }))
        return;
    d.czekaj(true);
    // zlecenie does not throw here for a bad entry, as the same check passed above.
    const Wynik w = ksieguj(d, *d.FBCONNf, zlecenie(z));
    d.czekaj(false);
    if (!w.ok) {
        pokaz_blad_zapisu(Edit_dowod, w.text);
        return;
    }
    // Closes with the id of the row concerned: the edited one, else the first id the posting
    // returned, or 0 if it returned none.
    zamknijZ(z.id_pozvat > 0 ? z.id_pozvat : (w.id_rej.empty() ? 0 : w.id_rej.front()));
}

// Only a new entry with something typed in asks before closing; an edit closes at once, and its
// changes are dropped.
void TForm_QX_pomocniczy::Button_ESCClick()
{
    if (wariant == '3' && powrocicDoEdycji(jcos || wpisanoCos(), Edit_dowod, 2, u'?'))
        return;
    zamknijZ(0);
}

void TForm_QX_pomocniczy::zamknijZ(int id_rej)
{
    zamknij(dialogi::WynikEkranu{0, id_rej});
}

// Key presses may be consumed, but only those klawisz_formy accepts for this form. Focus events
// are just observed and passed on, so the fields still handle them.
bool TForm_QX_pomocniczy::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        return klawisz_formy(this, obj) && klawisz(obj, static_cast<QKeyEvent *>(ev));
    }
    if (obj == CE_vat) {
        if (ev->type() == QEvent::FocusIn) {
            // Remembered on entry so that leaving the field can tell a real change from a mere
            // visit.
            m_ent_val = CE_vat->kwota();
        } else if (ev->type() == QEvent::FocusOut && CE_vat->czytelna()) {
            // Going from 10.00 to 10.01 recalculates, while leaving 10.00 untouched only rewrites
            // the text in the standard format. Unreadable text is left as typed.
            if ((CE_vat->kwota() - m_ent_val).abs() > kProgPomocniczy)
                przelicz_kwoty();
            CE_vat->setText(TForm_QX_wpis::tekstKwoty(CE_vat->kwota()));
        }
    } else if (obj == DE_vat && (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut)) {
        Label_help_data->setVisible(ev->type() == QEvent::FocusIn);
    }
    return false;
}

// Supplies the shared key handling with this form's buttons, save and close actions and focus
// moves. A true result stops the key from reaching the widget.
bool TForm_QX_pomocniczy::klawisz(QObject *obj, QKeyEvent *e)
{
    return klawisz_wpisu(obj, e, Form_kontr_wybor,
                         {Button_OK, Button_ESC,
                          [this] {
                              // The amount still being typed counts.
                              Button_OK->setFocus();
                              // Moving the focus first makes CE_vat lose it, so its FocusOut
                              // branch in eventFilter has run before the posting reads the amount.
                              Button_OKClick();
                          },
                          [this] { Button_ESCClick(); }},
                         [this](bool dalej) { dalej ? focusNextChild() : focusPreviousChild(); });
}

// An id below 1 opens an empty new entry, a higher one loads that register row. The dates in daty
// limit what DE_vat accepts and give its starting value.
TForm_QX_pomocniczy *pokaz_pomocniczy_z_rejestru(QWidget *owner, QWidget *wroc_do, int id_pozvat,
                                                 const rpaczka_dat &daty)
{
    auto *f = new TForm_QX_pomocniczy(owner, id_pozvat, daty);
    f->pokaz(wroc_do);
    return f;
}

} // namespace vimo::ksiega
