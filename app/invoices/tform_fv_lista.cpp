/*
 * Runs the invoice list of one year inside a grid frame: it loads the rows, and from them opens,
 * deletes, sums, prints, corrects and exports invoices. odswiez fills both the frame's dataset and
 * m_lista; biezacy and pokazane read rows back out of the dataset, so the handlers work on what
 * the grid holds at that moment. The handlers are reached by button clicks and by the key table
 * that utworz_liste_faktur installs. New invoices, deletions and accepted corrections end in
 * another odswiez, since the dataset is never edited in place.
 */
#include "tform_fv_lista.h"
#include "ekrany_fv_p.h"

#include <ekran_dokowany.h>

#include "eksport_fv.h"
#include "dokument_fv.h"
#include "tform_fv_tresc.h"
#include "tform_fv_kon_cd.h"
#include "tform_fv_nagl.h"
#include "wydruk_listy.h"

#include <pole_daty.h>
#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <moje_drukowanie.h>
#include <podsumowanie.h>
#include <sciezki.h>
#include <pokaz_bledu.h>
#include <tdm.h>
#include <tform_getfile.h>
#include <tform_grid.h>
#include <tform_mce.h>
#include <ustawgrid.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::podaj_lokalizacje;
using vimo::dialogi::podaj_zakres_miesiecy;
using vimo::dialogi::pokazBlad;

namespace vimo::faktury {

namespace {

using dane::TFieldType;

// An empty date is stored as null, and dzienPola turns null back into an empty TDate, so a missing
// date survives the trip through the dataset.
db::Value dzienWiersza(TDate d)
{
    return d.isEmpty() ? db::Value{} : db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

db::Value tekst(const QString &s)
{
    return db::Value(s.toStdString());
}

TDate dzienPola(dane::ClientDataSet &ds, const char *pole)
{
    const db::Value v = ds.fieldByName(pole).value();
    return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
}

// Null reads as an empty string, which is how the texts blanked on breakdown rows come back.
QString tekstPola(dane::ClientDataSet &ds, const char *pole)
{
    const db::Value v = ds.fieldByName(pole).value();
    return v.isNull() ? QString() : QString::fromStdString(v.toString());
}

Money kwotaPola(dane::ClientDataSet &ds, const char *pole)
{
    const db::Value v = ds.fieldByName(pole).value();
    return v.isNull() ? Money() : v.toMoney();
}

// Null reads as 0, so a caller cannot tell a missing number from a zero.
int liczbaPola(dane::ClientDataSet &ds, const char *pole)
{
    const db::Value v = ds.fieldByName(pole).value();
    return v.isNull() ? 0 : v.toInt();
}

void pustaPozycja(QWidget *w)
{
    dm().pokaz_info(w, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen, clBlack);
}

// After a header or buyer correction: a failed one is shown, and the list,
// read again, stands on the invoice.
// A correction the invoice refused is said over its form, which stays open
// with what was typed.
bool zapisanoKorekte(QWidget &forma, const faktury::Wynik &r)
{
    if (!r.ok)
        dm().pokaz_info(&forma, r.tytul, r.linia1, r.linia2, clRed, dialogi::kolory::clWhite);
    return r.ok;
}

// Reloads the whole list rather than patching the row, then finds the invoice by its key. The key
// is passed as a double because the ID column is a float.
void poKorekcie(TForm_FV_lista &l, int64_t id)
{
    l.odswiez(double(id));
    l.forma_grida->grid->setFocus();
}

} // namespace

TForm_FV_lista::TForm_FV_lista(grids::TForm_grid *frame, db::Connection &firma, int rok)
    : QWidget(frame), forma_grida(frame), m_firma(firma), m_rok(rok)
{
    auto *l = new QGridLayout(this);
    l->setContentsMargins(2, 2, 2, 2);
    auto b = [this](const char *t) { return new QPushButton(QString::fromUtf8(t), this); };
    Button_F3 = b("Nowa faktura [F3]");
    Button_F4 = b("Podgląd [F4][Enter]");
    Button_Del = b("Usuń [Del]");
    Button_L = b("Sumuj [L]");
    Button_druk = b("Druk [^P]");
    Button_esc = b("Zamknij [Esc]");
    Button_nabywca = b("Zmiana Nabywcy");
    Button_naglowek = b("Zmiana Nagłówka");
    Button_export = b("Export XML (VZ)");
    CB_def = new QCheckBox(QStringLiteral("Na druk. domyślnej"), this);
    CB_def->setChecked(konf.druk_def);
    // k counts columns: after the five buttons it is 5, where Esc goes; in the second row it ends
    // at 3, where the check box goes.
    int k = 0;
    for (QPushButton *p : {Button_F3, Button_F4, Button_Del, Button_L, Button_druk})
        l->addWidget(p, 0, k++);
    l->addWidget(Button_esc, 0, k);
    k = 0;
    for (QPushButton *p : {Button_nabywca, Button_naglowek, Button_export})
        l->addWidget(p, 1, k++);
    l->addWidget(CB_def, 1, k);
    connect(Button_Del, &QPushButton::clicked, this, &TForm_FV_lista::Button_DelClick);
    connect(Button_F3, &QPushButton::clicked, this, &TForm_FV_lista::Button_F3Click);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_FV_lista::Button_F4Click);
    connect(Button_L, &QPushButton::clicked, this, &TForm_FV_lista::Button_LClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_FV_lista::Button_drukClick);
    connect(Button_nabywca, &QPushButton::clicked, this, &TForm_FV_lista::Button_nabywcaClick);
    connect(Button_naglowek, &QPushButton::clicked, this, &TForm_FV_lista::Button_naglowekClick);
    connect(Button_export, &QPushButton::clicked, this, &TForm_FV_lista::Button_exportClick);
    connect(Button_esc, &QPushButton::clicked, this, [this] { forma_grida->Button_escClick(); });
}

// Key of the invoice the current row belongs to, or 0 when there is no row or no ID. The cast
// drops the fraction, so a row with ID 12.1 gives 12, and viewing or deleting from it acts on
// invoice 12. Use kluczWierszaFaktury where such a row must be refused.
int64_t TForm_FV_lista::biezacyKlucz()
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.recordCount() == 0)
        return 0;
    const db::Value v = ds.fieldByName("ID").value();
    return v.isNull() ? 0 : static_cast<int64_t>(v.toDouble());
}

// Reads the year again and replaces the dataset's whole content. The list then stands on the row
// whose ID equals id; when id is not positive or is not found, it stands on the last row.
void TForm_FV_lista::odswiez(double id)
{
    using dane::TFieldDef;
    // The value lists built below carry no names, so their order must match this one exactly; a
    // column added here needs its value at the same place there, and a line in biezacy.
    std::vector<TFieldDef> pola = {
        {"DATA_FV", TFieldType::ftDate, 0, 0, "", false},
        {"DATA_FV_HIDDEN", TFieldType::ftDate, 0, 0, "", false},
        {"DATA_WYST", TFieldType::ftDate, 0, 0, "", false},
        {"TERMIN", TFieldType::ftDate, 0, 0, "", false},
        {"FORMA", TFieldType::ftWideString, 15, 0, "", false},
        {"MPP", TFieldType::ftInteger, 0, 0, "", false},
        {"NUMER1", TFieldType::ftWideString, 10, 0, "", false},
        {"NUMER2", TFieldType::ftInteger, 0, 0, "", false},
        {"NUMER3", TFieldType::ftWideString, 10, 0, "", false},
        {"NUMER", TFieldType::ftWideString, 40, 0, "", false},
        {"NABYWCA_NZW", TFieldType::ftWideString, 50, 0, "", false},
        {"NABYWCA_ADR", TFieldType::ftWideString, 50, 0, "", false},
        {"NABYWCA_NIP", TFieldType::ftWideString, 15, 0, "", false},
        {"TYPDOK", TFieldType::ftWideString, 20, 0, "", false},
        {"STVATC", TFieldType::ftWideString, 5, 0, "", false},
        {"TYP_LINII", TFieldType::ftInteger, 0, 0, "", false},
        {"NETTO", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"BRUTTO", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"VAT", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"ILST", TFieldType::ftInteger, 0, 0, "", false},
        {"CD_NABYWCA_NZW", TFieldType::ftWideString, 100, 0, "", false},
        {"CD_NABYWCA_ADR", TFieldType::ftWideString, 100, 0, "", false},
        {"ID", TFieldType::ftFloat, 0, 0, "", true},
    };
    std::vector<std::vector<db::Value>> wiersze;
    // m_lista is replaced together with the dataset, because the export takes rows from both and
    // they must come from the same load.
    m_lista = faktury::wczytajListe(m_firma, m_rok);
    for (const faktury::WierszListy &w : m_lista) {
        // Rows of typ_linii 2 are shown with the payment form, full number and buyer left blank.
        // Dates, number parts and amounts are still passed on, so the date filters can match these
        // rows too.
        const bool rozbicie = w.typ_linii == 2;
        wiersze.push_back({dzienWiersza(w.data_fv), dzienWiersza(w.data_fv_hidden), dzienWiersza(w.data_wyst),
                           dzienWiersza(w.termin),
                           rozbicie ? db::Value{} : tekst(w.forma), db::Value(w.mpp), tekst(w.numer1),
                           db::Value(w.numer2), tekst(w.numer3), rozbicie ? db::Value{} : tekst(w.numer),
                           rozbicie ? db::Value{} : tekst(w.nabywca_nzw), rozbicie ? db::Value{} : tekst(w.nabywca_adr),
                           rozbicie ? db::Value{} : tekst(w.nabywca_nip), tekst(w.typdok), tekst(w.stvatc),
                           db::Value(w.typ_linii), db::Value(w.netto), db::Value(w.brutto), db::Value(w.vat),
                           db::Value(w.ilst), rozbicie ? db::Value{} : tekst(w.cd_nabywca_nzw),
                           rozbicie ? db::Value{} : tekst(w.cd_nabywca_adr), db::Value(w.id)});
    }
    dane::ClientDataSet &ds = forma_grida->CDS;
    // Read before load and set again after it, so a reload after a correction does not switch the
    // operator's filter off.
    const bool bylFiltr = ds.filtered();
    ds.load(std::move(pola), std::move(wiersze));
    ds.setFiltered(bylFiltr);
    poszerzKolumnyKwot(*forma_grida->grid, {"NETTO", "BRUTTO", "VAT"});
    if (id > 0 && ds.locate("ID", {db::Value(id)}))
        return;
    ds.last();
}

// Copies the dataset's current row into a WierszListy, the reverse of the row built in odswiez.
// Texts blanked there come back empty, so on a breakdown row the buyer is missing. It does not
// check that a row exists: pokazane calls it only before eof, and the correction handlers only
// after kluczWierszaFaktury has returned a key.
faktury::WierszListy TForm_FV_lista::biezacy()
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    faktury::WierszListy w;
    w.data_fv = dzienPola(ds, "DATA_FV");
    w.data_fv_hidden = dzienPola(ds, "DATA_FV_HIDDEN");
    w.data_wyst = dzienPola(ds, "DATA_WYST");
    w.termin = dzienPola(ds, "TERMIN");
    w.forma = tekstPola(ds, "FORMA");
    w.mpp = liczbaPola(ds, "MPP");
    w.numer1 = tekstPola(ds, "NUMER1");
    w.numer2 = liczbaPola(ds, "NUMER2");
    w.numer3 = tekstPola(ds, "NUMER3");
    w.numer = tekstPola(ds, "NUMER");
    w.nabywca_nzw = tekstPola(ds, "NABYWCA_NZW");
    w.nabywca_adr = tekstPola(ds, "NABYWCA_ADR");
    w.nabywca_nip = tekstPola(ds, "NABYWCA_NIP");
    w.typdok = tekstPola(ds, "TYPDOK");
    w.stvatc = tekstPola(ds, "STVATC");
    w.typ_linii = liczbaPola(ds, "TYP_LINII");
    w.netto = kwotaPola(ds, "NETTO");
    w.brutto = kwotaPola(ds, "BRUTTO");
    w.vat = kwotaPola(ds, "VAT");
    w.ilst = liczbaPola(ds, "ILST");
    w.cd_nabywca_nzw = tekstPola(ds, "CD_NABYWCA_NZW");
    w.cd_nabywca_adr = tekstPola(ds, "CD_NABYWCA_ADR");
    const db::Value id = ds.fieldByName("ID").value();
    w.id = id.isNull() ? 0 : id.toDouble();
    return w;
}

// Collects the rows by walking the dataset itself, not m_lista, so they come in the dataset's own
// order. A closed or empty dataset gives an empty vector.
std::vector<faktury::WierszListy> TForm_FV_lista::pokazane()
{
    std::vector<faktury::WierszListy> w;
    dane::ClientDataSet &ds = forma_grida->CDS;
    if (!ds.active() || ds.isEmpty())
        return w;
    // Walked with the scroll handler off, and put back on its row.
    const auto zakladka = ds.bookmark();
    auto przewijanie = std::move(ds.afterScroll);
    // Cleared explicitly, because a move alone does not promise to leave the source empty.
    ds.afterScroll = nullptr;
    for (ds.first(); !ds.eof(); ds.next())
        w.push_back(biezacy());
    ds.gotoBookmark(zakladka);
    // Put back only after the jump to the bookmark, so that the return move does not fire it
    // either.
    ds.afterScroll = std::move(przewijanie);
    return w;
}

void TForm_FV_lista::Button_DelClick()
{
    Tdm &d = dm();
    const int64_t id = biezacyKlucz();
    if (id <= 0) {
        pustaPozycja(this);
        return;
    }
    // Only the answer 1 goes on to delete; any other result leaves the invoice alone.
    if (d.okna().pytanie(QStringLiteral("Potwierdź kasowanie"), QStringLiteral("Na pewno usunąć fakturę?"), false, 2, Ikona::Stop)
        != 1)
        return;
    const faktury::Wynik w = faktury::usun(m_firma, id, login_operatora);
    if (!w.ok)
        d.pokaz_info(this, w.tytul, w.linia1, w.linia2, clRed, dialogi::kolory::clWhite);
    // Reached after a refusal as well, so the list shows the stored state in both cases.
    odswiez();
}

// Waits for the opened document to finish and returns the id from its result. Both F3 and F4 go
// through here, so the key table is switched off the same way for each.
int TForm_FV_lista::czekajNaDokument(dialogi::EkranDokowany *dokument)
{
    // The list's keys are off while the document is open, or a key meant
    // for the document could open a second one over it.
    std::vector<grids::rklawisze_aktywne> klawisze = std::exchange(forma_grida->klawisze_aktywne, {});
    const int id = czekajNaWynik(dokument).id;
    // Overwrites whatever the table holds by now, so a change made to klawisze_aktywne during the
    // wait would be lost.
    forma_grida->klawisze_aktywne = std::move(klawisze);
    return id;
}

void TForm_FV_lista::Button_F3Click()
{
    // Key 0 asks for a new document, where F4 passes an existing key. A result that is not
    // positive leaves the list as it was, without a reload.
    if (const int id = czekajNaDokument(pokaz_dokument_fv(this, forma_grida->grid, m_firma, 0)); id > 0)
        odswiez(id);
    forma_grida->grid->setFocus();
}

void TForm_FV_lista::Button_F4Click()
{
    const int64_t id = biezacyKlucz();
    if (id <= 0) {
        pustaPozycja(this);
        return;
    }
    // The returned id is not needed: the row is already current, and the list is not read again
    // after a view.
    czekajNaDokument(pokaz_dokument_fv(this, forma_grida->grid, m_firma, id));
    forma_grida->grid->setFocus();
}

void TForm_FV_lista::Button_LClick()
{
    // The panel stays disabled while the rows are walked and summed, and is enabled again before
    // the summary appears and focus returns to the grid.
    setEnabled(false);
    dm().czekaj(true);
    const faktury::SumyListy s = faktury::sumujListe(pokazane());
    printing::tlista l;
    auto poz = [&l](const QString &opis, Money m) { l.push_back({opis, QString(), m.toDouble(), 2}); };
    poz(QStringLiteral("Razem netto"), s.netto);
    poz(QStringLiteral("Razem VAT"), s.vat);
    poz(QStringLiteral("Razem brutto"), s.brutto);
    poz(QStringLiteral("-"), Money());
    // Each rate gets a heading and three amounts. A line always carries a number, so the heading
    // has zero: a rate text of "23 " gives "[W stawce 23]" with 0, then net, VAT and gross.
    for (const faktury::StawkaListy &st : s.stawki) {
        poz(QStringLiteral("[W stawce ") + st.stawka.trimmed() + u']', Money());
        poz(QStringLiteral("Netto"), st.netto);
        poz(QStringLiteral("VAT"), st.vat);
        poz(QStringLiteral("Brutto"), st.brutto);
    }
    dm().czekaj(false);
    setEnabled(true);
    printing::pokaz_podsumowanie(this, forma_grida->Label_tytul->text(), l, true, forma_grida->tabl_flt);
    forma_grida->grid->setFocus();
}

void TForm_FV_lista::Button_drukClick()
{
    setEnabled(false);
    QStringList filtry;
    // The second half of each pair is the readable text, as in def_flt below, where the condition
    // comes first. The printout thus names the filters in words.
    for (const auto &f : forma_grida->tabl_flt)
        filtry << f.second;
    printing::moje_drukowanie md(this);
    // The check box is read at the moment of printing; konf.druk_def only gave it its starting
    // state.
    faktury::drukujListe(md, pokazane(), forma_grida->Label_tytul->text(), filtry, data_robocza, CB_def->isChecked());
    setEnabled(true);
    forma_grida->grid->setFocus();
}

// Key of the current row, but only if it is an invoice's own row; otherwise it tells the operator
// why and returns 0, so callers just stop. ID 12 gives 12. ID 12.1 leaves a fraction of about 0.1,
// above 0.05, and is refused as a row without an invoice number. The margin keeps a tiny rounding
// remainder above a whole number from being taken for such a row.
int64_t TForm_FV_lista::kluczWierszaFaktury()
{
    dane::ClientDataSet &ds = forma_grida->CDS;
    // A closed or empty dataset yields null, which becomes 0 and ends in the empty-row message
    // below.
    const db::Value v = ds.active() && ds.recordCount() > 0 ? ds.fieldByName("ID").value() : db::Value{};
    const double id = v.isNull() ? 0 : v.toDouble();
    if (id - std::floor(id) > 0.05) {
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Funkcja dostępna tylko z linii"),
                        QStringLiteral("zawierającej numer faktury"), clMoneyGreen, clBlack);
        return 0;
    }
    if (id <= 0) {
        pustaPozycja(this);
        return 0;
    }
    return static_cast<int64_t>(id);
}

void TForm_FV_lista::Button_naglowekClick()
{
    const int64_t id = kluczWierszaFaktury();
    if (id <= 0)
        return;
    // The row is copied before the form opens, so filling the fields does not depend on the
    // dataset afterwards.
    const faktury::WierszListy w = biezacy();
    TForm_FV_nagl f(this);
    f.Edit_numer_1->setText(w.numer1.trimmed());
    f.VE_numer_2->setValue(w.numer2);
    f.Edit_numer_3->setText(w.numer3.trimmed());
    f.Edit_forma->setText(w.forma.trimmed());
    const std::pair<QDateEdit *, TDate> daty[] = {{f.DE_sprz, w.data_fv}, {f.DE_wyst, w.data_wyst}, {f.DE_termin, w.termin}};
    // The members are declared as QDateEdit, while ustawDate belongs to PoleDaty. The cast result
    // is used unchecked, so all three fields must really be PoleDaty objects.
    for (const auto &[e, d] : daty)
        qobject_cast<dialogi::PoleDaty *>(e)->ustawDate(d);
    f.CB_mpp->setChecked(w.mpp > 0);
    // Captures by reference, which holds because the form, the key and this lambda's use all end
    // within this method. Only the header members of Naglowek are filled; the buyer members keep
    // their defaults and are filled by Button_nabywcaClick for zmienNabywce.
    f.zapis = [&] {
        faktury::Naglowek n;
        n.numer1 = f.Edit_numer_1->text();
        n.numer2 = f.VE_numer_2->value();
        n.numer3 = f.Edit_numer_3->text();
        n.forma = f.Edit_forma->text();
        auto data = [](QDateEdit *e) { return qobject_cast<dialogi::PoleDaty *>(e)->data(); };
        n.data_fv = data(f.DE_sprz);
        n.data_wyst = data(f.DE_wyst);
        n.termin = data(f.DE_termin);
        n.mpp = f.CB_mpp->isChecked();
        return zapisanoKorekte(f, faktury::zmienNaglowek(m_firma, id, n));
    };
    if (f.exec() == QDialog::Accepted)
        poKorekcie(*this, id);
}

void TForm_FV_lista::Button_nabywcaClick()
{
    const int64_t id = kluczWierszaFaktury();
    if (id <= 0)
        return;
    const faktury::WierszListy w = biezacy();
    TForm_FV_kon_cd f(this);
    // These must be set before exec, because the form records its starting contents when first
    // shown. setText also clears the modified flag, so the form's NIP check applies only to a
    // number the operator has edited, and an old one can stay while the address is corrected.
    f.Edit_NIP->setText(w.nabywca_nip.trimmed());
    f.Edit_nazwa->setText(w.nabywca_nzw.trimmed());
    f.Edit_adres->setText(w.nabywca_adr.trimmed());
    f.Edit_nazwa_plus->setText(w.cd_nabywca_nzw.trimmed());
    f.Edit_adres_plus->setText(w.cd_nabywca_adr.trimmed());
    f.zapis = [&] {
        faktury::Naglowek n;
        n.nabywca_nip = f.Edit_NIP->text();
        n.nabywca_nzw = f.Edit_nazwa->text();
        n.nabywca_adr = f.Edit_adres->text();
        n.cd_nabywca_nzw = f.Edit_nazwa_plus->text();
        n.cd_nabywca_adr = f.Edit_adres_plus->text();
        // A refusal is shown over the form and returns false, which leaves it open; the operator
        // can correct the text and save again, running this lambda anew.
        return zapisanoKorekte(f, faktury::zmienNabywce(m_firma, id, n));
    };
    // The form is accepted only once zapis has returned true, so Esc without saving skips the
    // reload.
    if (f.exec() == QDialog::Accepted)
        poKorekcie(*this, id);
}

// Asks for a range of months, then for a file, and writes the XML; giving up at either question
// ends it with nothing written. The list is not changed, so there is no reload.
void TForm_FV_lista::Button_exportClick()
{
    Tdm &d = dm();
    refekt zakres;
    podaj_zakres_miesiecy(this, okres.mc, true, zakres);
    if (!zakres.ok)
        return;
    const QString folder = d.konfiguracja_czytaj(QStringLiteral("export_fv"), QStringLiteral("folder"),
                                                 katalogProgramu() + QStringLiteral("/XML"));
    // Months 1 to 3 propose exp_fv_1-3.xml in the remembered folder, or in XML under the program's
    // directory when none is stored.
    const QString domyslny = folder + QStringLiteral("/exp_fv_") + QString::number(zakres.m1) + u'-'
                             + QString::number(zakres.m2) + QStringLiteral(".xml");
    dialogi::rfolder plik;
    podaj_lokalizacje(this, QStringLiteral("Export zapisać do pliku:"), QString(), domyslny, plik, true);
    if (!plik.ok)
        return;
    const QFileInfo info(plik.plik);
    // Only the directory has to exist, since the file is about to be created. Checking now gives a
    // plain message before any rows are collected.
    if (!info.absoluteDir().exists()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Podana ścieżka nie istnieje"),
                     QStringLiteral("Sprawdź lokalizację pliku wynikowego"), clYellow, clBlack);
        return;
    }
    setEnabled(false);
    d.czekaj(true);
    try {
        // Gets the rows from the dataset as well as m_lista, the complete result of the last load.
        faktury::eksportujXml(pokazane(), m_lista, m_rok, zakres.m1, zakres.m2, QDateTime::currentDateTime(), plik.plik);
        d.czekaj(false);
        // Stored only once the export has returned without an exception, so a failed attempt does
        // not change the folder proposed next time.
        d.konfiguracja_pisz(QStringLiteral("export_fv"), QStringLiteral("folder"), info.absolutePath());
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Plik został zapisany do"), plik.plik,
                     clMoneyGreen, clBlack);
    } catch (const std::exception &e) {
        // Wait mode ends before the error is shown, as it does before the success message. Both
        // paths then meet below, where the panel is enabled again.
        d.czekaj(false);
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), e, dialogi::kolory::clWhite);
    }
    setEnabled(true);
    forma_grida->grid->setFocus();
}

// Creates the grid frame, places the invoice panel in it, loads the year and sets up keys, columns
// and ready-made filters. The caller gets the frame; the panel is created as its child and goes
// away with it.
grids::TForm_grid *utworz_liste_faktur(QWidget *owner, db::Connection &firma, int rok)
{
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("LISTA FAKTUR"));
    fg->Label_tytul->setText(QStringLiteral("Lista faktur w roku ") + QString::number(rok) + QStringLiteral("r."));
    fg->Panel_uwaga->setText(QStringLiteral("Funkcja fakturowania nie będzie rozwijana."));
    fg->Panel_uwaga->setStyleSheet(QStringLiteral("background: red; color: white;"));
    fg->Panel_uwaga->show();
    auto *f = new TForm_FV_lista(fg, firma, rok);
    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    // The lambdas hold plain pointers to the frame and the panel. That works because the table
    // lives in the frame, which also owns the panel. Enter and F4 lead to the same view handler.
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_esc, Qt::NoModifier, [fg](QObject *) { fg->Button_escClick(); }},
        rklawisze_aktywne{vk::Del, f->Button_Del, Qt::NoModifier, [f](QObject *) { f->Button_DelClick(); }},
        rklawisze_aktywne{vk::F3, f->Button_F3, Qt::NoModifier, [f](QObject *) { f->Button_F3Click(); }},
        rklawisze_aktywne{vk::F4, f->Button_F4, Qt::NoModifier, [f](QObject *) { f->Button_F4Click(); }},
        rklawisze_aktywne{vk::Enter, f->Button_F4, Qt::NoModifier, [f](QObject *) { f->Button_F4Click(); }},
        rklawisze_aktywne{'L', f->Button_L, Qt::NoModifier, [f](QObject *) { f->Button_LClick(); }},
        rklawisze_aktywne{'P', f->Button_druk, Qt::ControlModifier, [f](QObject *) { f->Button_drukClick(); }},
    };
    fg->il_linii_buttonow = 2;
    auto *l = new QVBoxLayout(fg->Panel_dolny);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(f);
    // The first load has to come before the column set-up, which runs only on an active dataset
    // and works through the grid's columns.
    f->odswiez();
    if (fg->CDS.active()) {
        fg->grid->Hint = QStringLiteral("FV_L");
        const aos nagl = grids::ustaw_nagl(QStringLiteral("FV_L"));
        grids::ustawgrid(*fg->grid, nagl, QStringLiteral("M"));
        // The working columns the catalogue does not name stay hidden.
        for (int i = 0; i < fg->grid->Columns.Count(); ++i) {
            grids::TColumn &k = fg->grid->Columns[i];
            // Field names are compared without regard to case, so a catalogue entry written as
            // "netto" still keeps NETTO visible.
            const bool znana = std::any_of(nagl.begin(), nagl.end(), [&k](const auto &p) {
                return p.first.compare(k.FieldName, Qt::CaseInsensitive) == 0;
            });
            if (!znana)
                k.Visible = false;
        }
        // Repeated here because odswiez widened the amount columns before ustawgrid laid the grid
        // out.
        poszerzKolumnyKwot(*fg->grid, {"NETTO", "BRUTTO", "VAT"});
    }
    const QString mc = QString::number(okres.mc);
    const QString r = QString::number(rok);
    // Each filter is a condition with its caption. For month 5 and year 2024 the second one reads
    // "month(data_wyst)=5 and year(data_wyst)=2024". The values are fixed when the list is
    // created.
    fg->def_flt = {
        {QStringLiteral("month(data_fv_hidden)=") + mc,
         QStringLiteral("Faktury z datą sprzedaży w ") + mc + u'.' + r + QStringLiteral("r.")},
        {QStringLiteral("month(data_wyst)=") + mc + QStringLiteral(" and year(data_wyst)=") + r,
         QStringLiteral("Faktury wystawione w ") + mc + u'.' + r + QStringLiteral("r.")},
    };
    // Offered only when some invoice has its rates broken down.
    for (const faktury::WierszListy &w : f->pokazane())
        if (w.ilst >= 2) {
            fg->def_flt.push_back({QStringLiteral("ilst=0"), QStringLiteral("Bez rozbicia na stawki VAT")});
            // One such invoice is enough; going on would add the same filter again for each
            // further row.
            break;
        }
    // pokazane returned to the row it started from, so the opening position on the last row is set
    // at the very end.
    fg->CDS.last();
    return fg;
}

} // namespace vimo::faktury
