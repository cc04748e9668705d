/*
 * Shows one contractor's record in a modal form, checks what was typed and writes it to the
 * company database. edytuj_kontrahenta builds the form, fills it through ustaw, runs it and reads
 * the result from idk once exec returns. ustaw has to come first, because it sets the id that
 * odczytaj hands back and takes the snapshot that cancelling compares against. Saving reads the
 * widgets through odczytaj and stops at the first check that refuses. The F7 fetch only fills
 * widgets, so nothing it brings is stored before a save.
 */
#include "tform_kon_edit.h"

#include <stan_pol.h>

#include <odmowa_pola.h>
#include <pokaz_bledu.h>

#include "kontrahenci.h"
#include "komunikaty_rejestrow.h"
#include "tdm.h"
#include "uslugi_nip.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using vimo::dialogi::pokazBlad;

namespace vimo::registers {

TForm_kon_edit::TForm_kon_edit(QWidget *owner) : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Kontrahent"));
    setObjectName(QStringLiteral("Form_kon_edit"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    // The hex in the note runs blue, green, red, so $6677AA gives red AA, green 77 and blue 66
    // here.
    pal.setColor(QPalette::Window, QColor(0xAA, 0x77, 0x66)); // $6677AA
    setPalette(pal);
    auto *l = new QGridLayout(this);
    int wiersz = 0;
    // Adds one row and moves wiersz past it, so right after a call the new field sits in row
    // wiersz - 1.
    auto edit = [&](const char *nazwa, const QString &etykieta, int dlugosc, const QString &podpowiedz = {}) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        // QLineEdit applies this limit to setText as well, so values put in by ustaw or by F7 are
        // held to it just like typed ones.
        e->setMaxLength(dlugosc);
        e->setToolTip(podpowiedz);
        auto *lab = new QLabel(etykieta, this);
        lab->setPalette(pal);
        l->addWidget(lab, wiersz, 0);
        l->addWidget(e, wiersz, 1);
        ++wiersz;
        return e;
    };
    const QString doKsiegi = QStringLiteral("Do umieszczenia w książce i rejestrach");
    const QString doFaktury = QStringLiteral("Do wydruku faktury");
    Edit_logo = edit("Edit_logo", QStringLiteral("Logo"), 20, QStringLiteral("Do szybkiego wyszukania"));
    // Name and address take more than the column while typed: the excess is
    // shown, so pasted text is not lost before it is seen, and refused on
    // save, to be shortened (the rest has its "c.d." field), never cut.
    Edit_nazwa = edit("Edit_nazwa", QStringLiteral("Nazwa"), 200, doKsiegi);
    // Logo took row 0 and the name row 1, so wiersz is now 2 and the mark lands in row 1, beside
    // its field.
    Label_za_dluga_nazwa = new QLabel(this);
    l->addWidget(Label_za_dluga_nazwa, wiersz - 1, 2);
    Edit_adres = edit("Edit_adres", QStringLiteral("Adres"), 200, doKsiegi);
    Label_za_dlugi_adres = new QLabel(this);
    l->addWidget(Label_za_dlugi_adres, wiersz - 1, 2);
    for (QLabel *lab : {Label_za_dluga_nazwa, Label_za_dlugi_adres}) {
        lab->setToolTip(kwoty::komunikatDlugosci(kDlugoscNazwy));
        lab->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold"));
        lab->hide();
    }
    Edit_nip = edit("Edit_nip", QStringLiteral("NIP"), 15);
    Edit_opis = edit("Edit_opis", QStringLiteral("Domyślny opis "), 30);
    Edit_nr_dok = edit("Edit_nr_dok", QStringLiteral("Domyślny nr dok."), 40);
    Edit_regon = edit("Edit_regon", QStringLiteral("REGON"), 15);
    Edit_pesel = edit("Edit_pesel", QStringLiteral("PESEL"), 15);
    Edit_tel = edit("Edit_tel", QStringLiteral("tel."), 30);
    Edit_konto = edit("Edit_konto", QStringLiteral("Konto"), 40);
    Edit_email = edit("Edit_email", QStringLiteral("eMail"), 50);
    Edit_nazwa_plus = edit("Edit_nazwa_plus", QStringLiteral("Nazwa c.d."), 100, doFaktury);
    Edit_adres_plus = edit("Edit_adres_plus", QStringLiteral("Adres c.d."), 100, doFaktury);
    Edit_uwagi = edit("Edit_uwagi", QStringLiteral("Uwagi"), 100);
    auto *gtu = new QHBoxLayout;
    auto box = [&](const char *nazwa, const char *tekst) {
        auto *c = new QCheckBox(QString::fromLatin1(tekst), this);
        c->setObjectName(QString::fromLatin1(nazwa));
        gtu->addWidget(c);
        return c;
    };
    CB_GTU_TP = box("CB_GTU_TP", "TP");
    CB_GTU_MK = box("CB_GTU_MK", "MK");
    CB_GTU_VAT_RR = box("CB_GTU_VAT_RR", "VAT_RR");
    CB_GTU_IMP = box("CB_GTU_IMP", "IMP");
    CB_GTU_RO = box("CB_GTU_RO", "RO");
    l->addLayout(gtu, wiersz++, 1);
    // MK and VAT_RR exclude each other.
    connect(CB_GTU_MK, &QCheckBox::toggled, this, [this](bool on) { if (on) CB_GTU_VAT_RR->setChecked(false); });
    // Unchecking fires toggled(false), which both handlers ignore, so the pair can't call each
    // other in a circle. Both boxes may be off.
    connect(CB_GTU_VAT_RR, &QCheckBox::toggled, this, [this](bool on) { if (on) CB_GTU_MK->setChecked(false); });
    auto *przyciski = new QHBoxLayout;
    Button_zapisz = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_anuluj = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_F7 = new QPushButton(QStringLiteral("pobierz z GUS/VIES [F7]"), this);
    Button_F7->setObjectName(QStringLiteral("Button_F7"));
    // In a dialog an auto-default button can be pressed by Enter, and that would start a fetch
    // nobody asked for.
    Button_F7->setAutoDefault(false);
    Label_czekaj = new QLabel(QStringLiteral("Proszę czekać"), this);
    Label_czekaj->hide();
    przyciski->addWidget(Button_F7);
    przyciski->addWidget(Label_czekaj);
    przyciski->addWidget(Button_zapisz);
    przyciski->addWidget(Button_anuluj);
    l->addLayout(przyciski, wiersz++, 0, 1, 3);
    connect(Button_zapisz, &QPushButton::clicked, this, &TForm_kon_edit::Button_zapiszClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_kon_edit::Button_anulujClick);
    connect(Button_F7, &QPushButton::clicked, this, &TForm_kon_edit::Button_F7Click);
    // textChanged also fires on setText, so a loaded or fetched name is measured as well as a
    // typed one.
    connect(Edit_nazwa, &QLineEdit::textChanged, this, &TForm_kon_edit::sprawdzDlugosc);
    connect(Edit_adres, &QLineEdit::textChanged, this, &TForm_kon_edit::sprawdzDlugosc);
    // textEdited fires only for the user's own edits, so the yellow that F7 puts on a proposed
    // logo survives setText and goes at the first key typed.
    connect(Edit_logo, &QLineEdit::textEdited, this, [this] { Edit_logo->setStyleSheet({}); });
    // A name left blank takes the logo, so a contractor known only by its logo still gets a name.
    connect(Edit_nazwa, &QLineEdit::editingFinished, this, [this] {
        if (Edit_nazwa->text().trimmed().isEmpty())
            Edit_nazwa->setText(Edit_logo->text().trimmed());
    });
    connect(Edit_nip, &QLineEdit::editingFinished, this, [this] {
        const QString n = Edit_nip->text().trimmed();
        // marked as the save will refuse it
        const QString powod = Tdm::powod_nip_kontrahenta(n);
        Edit_nip->setStyleSheet(powod.isEmpty() ? QString() : QStringLiteral("background-color: yellow"));
        // Focus goes to the fetch button only for an accepted number with no name yet; a record
        // that already has a name keeps the normal tab order.
        if (powod.isEmpty() && Button_F7->isEnabled() && Edit_nazwa->text().trimmed().isEmpty())
            Button_F7->setFocus();
    });
}

// Text, visibility and background all come from the one znak_za_dlugi result, where empty means
// the text fits, so the mark and the colour can't disagree.
void TForm_kon_edit::sprawdzDlugosc()
{
    const std::pair<QLineEdit *, QLabel *> pola[] = {{Edit_nazwa, Label_za_dluga_nazwa}, {Edit_adres, Label_za_dlugi_adres}};
    for (const auto &[e, lab] : pola) {
        const QString znak = znak_za_dlugi(e->text(), lab == Label_za_dlugi_adres);
        lab->setText(znak);
        lab->setVisible(!znak.isEmpty());
        e->setStyleSheet(znak.isEmpty() ? QString() : QStringLiteral("background-color: #FFD8D8"));
    }
}

// Fills the form from k and must run before the form is shown. An id below 1 means a new
// contractor: 0 or -1 gives idk -1, while 7 gives idk 7. m_id keeps the id exactly as it came.
void TForm_kon_edit::ustaw(const rkontr &k)
{
    m_id = k.id;
    nowy = k.id < 1;
    idk = nowy ? -1 : k.id;
    setWindowTitle(nowy ? QStringLiteral("Nowy kontrahent") : QStringLiteral("Edycja danych"));
    Edit_logo->setText(k.logo);
    Edit_nazwa->setText(k.nazwa);
    Edit_adres->setText(k.adres);
    Edit_nip->setText(k.nip);
    Edit_opis->setText(k.opis);
    Edit_nr_dok->setText(k.nr_dok);
    Edit_regon->setText(k.regon);
    Edit_pesel->setText(k.pesel);
    Edit_tel->setText(k.tel);
    Edit_konto->setText(k.konto);
    Edit_email->setText(k.email);
    Edit_nazwa_plus->setText(k.nazwa_plus);
    Edit_adres_plus->setText(k.adres_plus);
    Edit_uwagi->setText(k.uwagi);
    CB_GTU_TP->setChecked(k.tp == 1);
    CB_GTU_MK->setChecked(k.mk == 1);
    // Set after MK, so in a record with both flags at 1 this line wins: checking VAT_RR fires its
    // handler, which clears MK.
    CB_GTU_VAT_RR->setChecked(k.vat_rr == 1);
    CB_GTU_IMP->setChecked(k.imp == 1);
    CB_GTU_RO->setChecked(k.ro == 1);
    // Taken after every field is set, so length limits and the MK/VAT_RR rule are already applied.
    // Taken earlier, the filling itself would count as the user's change.
    m_naWejsciu = dialogi::stanPol(this);
    // For a new contractor, a logo or NIP handed in by the caller is shown bold, and an empty one
    // stays normal.
    if (nowy) {
        for (QLineEdit *e : {Edit_logo, Edit_nip}) {
            QFont f = e->font();
            f.setBold(!e->text().isEmpty());
            e->setFont(f);
        }
    }
}

// Builds a fresh record from the widgets, with the texts trimmed. Members not assigned here keep
// what rkontr starts with, so a new field needs a line both here and in ustaw.
rkontr TForm_kon_edit::odczytaj() const
{
    rkontr k;
    k.id = m_id;
    k.logo = Edit_logo->text().trimmed();
    k.nazwa = Edit_nazwa->text().trimmed();
    k.adres = Edit_adres->text().trimmed();
    k.nip = Edit_nip->text().trimmed();
    k.opis = Edit_opis->text().trimmed();
    k.nr_dok = Edit_nr_dok->text().trimmed();
    k.regon = Edit_regon->text().trimmed();
    k.pesel = Edit_pesel->text().trimmed();
    k.tel = Edit_tel->text().trimmed();
    k.konto = Edit_konto->text().trimmed();
    k.email = Edit_email->text().trimmed();
    k.nazwa_plus = Edit_nazwa_plus->text().trimmed();
    k.adres_plus = Edit_adres_plus->text().trimmed();
    k.uwagi = Edit_uwagi->text().trimmed();
    k.tp = CB_GTU_TP->isChecked() ? 1 : 0;
    k.mk = CB_GTU_MK->isChecked() ? 1 : 0;
    k.vat_rr = CB_GTU_VAT_RR->isChecked() ? 1 : 0;
    k.imp = CB_GTU_IMP->isChecked() ? 1 : 0;
    k.ro = CB_GTU_RO->isChecked() ? 1 : 0;
    return k;
}

// The order is missing fields, lengths, check digits, database. A refused check puts the focus on
// the field at fault and leaves the editor open with its text.
void TForm_kon_edit::Button_zapiszClick()
{
    const rkontr k = odczytaj();
    const QString brak = brak_pola(k);
    if (!brak.isEmpty()) {
        // With both logo and name empty the focus goes to the logo; the name gets it only when the
        // logo is filled.
        info(this, QStringLiteral("UWAGA"), brak);
        (k.logo.isEmpty() ? Edit_logo : Edit_nazwa)->setFocus();
        return;
    }
    // Measured on the trimmed text, because that is what odczytaj hands to the save; trailing
    // spaces alone don't cause a refusal.
    for (QLineEdit *e : {Edit_nazwa, Edit_adres})
        if (e->text().trimmed().size() > kDlugoscNazwy) {
            e->setFocus();
            kwoty::pokazOdmowe(e, kwoty::komunikatDlugosci(kDlugoscNazwy), e->text());
            return;
        }
    // A Polish NIP or REGON with a wrong check digit would go from here into
    // every entry, register and JPK that names the contractor.
    if (const BladNumeru b = blad_numeru(k); b.pole != BladNumeru::Brak) {
        QLineEdit *e = b.pole == BladNumeru::Nip ? Edit_nip : Edit_regon;
        e->setFocus();
        kwoty::pokazOdmowe(e, b.powod, e->text());
        return;
    }
    Tdm &d = dm();
    if (!d.FBCONNf) {
        info(this, QStringLiteral("BŁĄD"), QStringLiteral("Zapis danych napotkał błąd:"), QStringLiteral("[brak bazy firmy]"));
        zamknij(0);
        return;
    }
    const refekt r = zapisz_kontrahenta(*d.FBCONNf, k, login_operatora);
    if (!r.ok) {
        // The editor stays with what was typed: closed, it would be lost.
        pokazBlad(this, QStringLiteral("Zapis danych napotkał błąd:"), r.text);
        return;
    }
    // Set before closing, because edytuj_kontrahenta reads idk as soon as exec returns. For a new
    // contractor this is where the -1 gives way to the stored id.
    idk = r.id;
    zamknij(1);
}

// The save is passed in as a callback, so saving from the question runs the same checks as the
// button. On false nothing more happens here and idk keeps its value.
void TForm_kon_edit::Button_anulujClick()
{
    // What was typed is asked about, as an entry form asks.
    if (!dialogi::zamknacBezZmian(this, m_naWejsciu, [this] { Button_zapiszClick(); }))
        return;
    idk = 0;
    zamknij(0);
}

// Lets the close through only when zamkniecieDozwolone agrees. Otherwise the event is ignored
// first, and Button_anulujClick decides whether the form closes.
void TForm_kon_edit::closeEvent(QCloseEvent *e)
{
    if (zamkniecieDozwolone()) {
        VDialog::closeEvent(e);
        return;
    }
    // The title bar's X and Alt+F4 go the way of Esc: what was typed is
    // asked about, never dropped and never left without an answer.
    e->ignore();
    Button_anulujClick();
}

// A number that jnip_ue accepts is looked up in VIES; any other must pass nip_pl_ok and goes to
// the register. Failed lookups return before the first setText, so the fields keep what they held.
void TForm_kon_edit::Button_F7Click()
{
    const QString nip = Edit_nip->text().trimmed();
    // The selection is dropped because the next key typed would replace selected text.
    auto fokus = [](QLineEdit *e) {
        e->setFocus();
        e->deselect();
    };
    // repaint draws the label at once. The lookup returns its result directly, so an ordinary
    // queued paint could come too late to be seen.
    auto czekaj = [this](bool on) {
        Label_czekaj->setVisible(on);
        if (on)
            Label_czekaj->repaint();
    };
    // An over-long name gets the focus first, then an over-long address, and only then the field
    // the caller wanted, since the save would refuse either of them.
    auto dlugie = [this, &fokus](QLineEdit *dalej) {
        if (Edit_nazwa->text().trimmed().size() > kDlugoscNazwy)
            fokus(Edit_nazwa);
        else if (Edit_adres->text().trimmed().size() > kDlugoscNazwy)
            fokus(Edit_adres);
        else
            fokus(dalej);
    };
    const TNIPUE ue = Tdm::jnip_ue(nip, okres.rok);
    if (ue.ok) {
        czekaj(true);
        const uslugi::TVatEuStatus s = uslugiNip()->vies(ue.kraj, ue.numer);
        czekaj(false);
        if (!s.ok) {
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Błąd odczytu danych z bazy VIES"),
                 QStringLiteral("lub brak danych w bazie"));
            fokus(Edit_nip);
            return;
        }
        // ok false means the service gave no usable answer; valid false means it answered, but not
        // with a valid number.
        if (!s.valid) {
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Dla podanego NIPu"), QStringLiteral("Brak danych w bazie VIES"));
            return;
        }
        // The logo holds 20 characters, so it takes the start of the name. The name itself goes in
        // whole, and sprawdzDlugosc marks it if it is too long.
        Edit_logo->setText(s.name.trimmed().left(20));
        Edit_nazwa->setText(s.name.trimmed());
        Edit_adres->setText(adresZVies(s.adress));
        dlugie(Edit_nip);
        return;
    }
    if (!Tdm::nip_pl_ok(nip)) {
        info(this, QStringLiteral("UWAGA"), QStringLiteral("Nieprawidłowy NIP"));
        fokus(Edit_nip);
        return;
    }
    czekaj(true);
    const uslugi::TBIR1RegonNip r = uslugiNip()->rejestr(Tdm::stringcyfrowy(nip));
    czekaj(false);
    if (!r.ok) {
        info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), r.Info);
        return;
    }
    if (!jestFirma(r)) {
        info(this, QStringLiteral("UWAGA"), QStringLiteral("Błędne dane"), r.Info);
        return;
    }
    Edit_nazwa->setText(r.Nazwa.trimmed());
    Edit_adres->setText(adresZRejestru(r));
    // These three are cut to their field's limit (REGON 15, phone 30, e-mail 50), while the name
    // and address go in uncut by this code so that an excess can be seen.
    Edit_regon->setText(r.REGON.trimmed().left(Edit_regon->maxLength()));
    Edit_tel->setText(r.Telefon.trimmed().left(Edit_tel->maxLength()));
    Edit_email->setText(r.eMail.trimmed().left(Edit_email->maxLength()));
    // Shown after the fields are filled, so the user reads each warning with the fetched data in
    // view.
    for (const auto &[l1, l2] : ostrzezeniaRejestru(r))
        info(this, QStringLiteral("UWAGA"), l1, l2);
    // A logo already there is kept and the focus moves on; only an empty one gets a proposal, made
    // from the name just filled in.
    if (!Edit_logo->text().trimmed().isEmpty()) {
        dlugie(Edit_opis);
    } else {
        // The proposal is marked until the logo is changed by hand.
        Edit_logo->setText(proponowanyLogo(Edit_nazwa->text()));
        Edit_logo->setStyleSheet(QStringLiteral("background-color: yellow"));
        fokus(Edit_logo);
    }
}

// Returning true stops further handling of the key. F7 is reported as handled even when its button
// is hidden or disabled, so it never falls through to the base class.
bool TForm_kon_edit::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_F7:
        if (Button_F7->isVisible() && Button_F7->isEnabled())
            Button_F7Click();
        return true;
    case Qt::Key_Escape:
        Button_anulujClick();
        return true;
    case Qt::Key_PageDown:
        Button_zapiszClick();
        return true;
    // Enter walks to the next field as Tab does, so it can't save the record by accident; saving
    // has its own key, PgDn.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        focusNextChild();
        return true;
    case Qt::Key_Up:
        // Shift+Up is left to the base class.
        if (!(e->modifiers() & Qt::ShiftModifier)) {
            focusPreviousChild();
            return true;
        }
        break;
    default:
        break;
    }
    return dialogi::VDialog::FormKeyDown(e);
}

// Only a positive idk counts as saved: 12 returns 12, while 0 after a cancel and the -1 of an
// unsaved new contractor both return 0.
int edytuj_kontrahenta(QWidget *owner, const rkontr &kontr)
{
    TForm_kon_edit f(owner);
    f.ustaw(kontr);
    f.exec();
    return f.idk > 0 ? f.idk : 0;
}

} // namespace vimo::registers
