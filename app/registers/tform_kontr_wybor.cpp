/*
 * Finds a contractor for an entry form by logo, by NIP, from the list or from VIES and the
 * register, and puts the data into its own fields and into the host's. Leaving the logo or NIP
 * field runs opuszczono, which searches through szukaj_kontrahenta and then fills through
 * wstaw_kontrahenta. The two meet in the data module's shared kontrahent record, which the list
 * also writes, so it has to be filled before wstaw_kontrahenta reads it. Host widgets such as
 * skocz_do are optional and are tested before use. The host calls przyjmij before it saves.
 */
#include "tform_kontr_wybor.h"

#include "komunikaty_rejestrow.h"
#include "podpowiedz_pola.h"
#include "tdm.h"
#include "tform_kon.h"
#include "uslugi_nip.h"

#include <dlugosc_pola.h>
#include <odmowa_pola.h>
#include <vimo/db/db.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace vimo::registers {

TForm_kontr_wybor::TForm_kontr_wybor(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Wybór kontrahenta"));
    setObjectName(QStringLiteral("Form_kontr_wybor"));
    auto *l = new QGridLayout(this);
    // What the chooser holds goes to the contractors' list, the book, the
    // registers and the invoices: no more than the shortest of them takes.
    auto edit = [this](const char *nazwa, std::initializer_list<dialogi::KolumnaTekstu> kolumny, bool gruby) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        dialogi::wKolumnach(e, kolumny);
        if (gruby) {
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
        }
        // Focus changes and shortcut keys of the four fields reach eventFilter only through this;
        // a field without it would neither search nor react to F6 and F7.
        e->installEventFilter(this);
        return e;
    };
    Edit_logo = edit("Edit_logo", {{"KONTRAHENCI", "LOGO"}}, false);
    Edit_NIP = edit("Edit_NIP",
                    {{"KONTRAHENCI", "NIP"}, {"KPR", "NIP"}, {"REJ", "NIP"}, {"RYCZ", "NIP"}, {"FV_LISTA", "NABYWCA_NIP"}},
                    true);
    Edit_nazwa = edit("Edit_nazwa",
                      {{"KONTRAHENCI", "NAZWA"}, {"KPR", "FIRMA"}, {"REJ", "FIRMA"}, {"RYCZ", "FIRMA"},
                       {"FV_LISTA", "NABYWCA_NZW"}},
                      true);
    Edit_adres = edit("Edit_adres",
                      {{"KONTRAHENCI", "ADRES"}, {"KPR", "ADRES"}, {"REJ", "ADRES"}, {"RYCZ", "ADRES"},
                       {"FV_LISTA", "NABYWCA_ADR"}},
                      true);
    CB_dontsearch = new QCheckBox(QStringLiteral("Nie wyszukuj"), this);
    CB_dontsearch->setObjectName(QStringLiteral("CB_dontsearch"));
    Label_wstawiono = new QLabel(QStringLiteral("Wstawiono"), this);
    Label_wstawiono->setObjectName(QStringLiteral("Label_wstawiono"));
    Label_wstawiono->hide();
    auto napis = [this](const char *nazwa, const QString &t) {
        auto *e = new QLabel(t, this);
        e->setObjectName(QString::fromLatin1(nazwa));
        return e;
    };
    Label_tytul = napis("Label_tytul", QStringLiteral("Kontrahent"));
    Label1 = napis("Label1", QStringLiteral("Logo"));
    Label_NIP = napis("Label_NIP", QStringLiteral("NIP"));
    Label_pomin = napis("Label_pomin", QStringLiteral("(Pomiń   )"));
    Image_w_dol = napis("Image_w_dol", QString(QChar(0x2193)));
    l->addWidget(Label_tytul, 0, 0);
    l->addWidget(Label1, 0, 1);
    l->addWidget(Edit_logo, 0, 2);
    l->addWidget(Label_NIP, 0, 3);
    l->addWidget(Edit_NIP, 0, 4);
    l->addWidget(CB_dontsearch, 0, 5);
    l->addWidget(Label_wstawiono, 0, 6);
    auto *pomin = new QHBoxLayout;
    pomin->setContentsMargins(0, 0, 0, 0);
    pomin->addWidget(Label_pomin);
    pomin->addWidget(Image_w_dol);
    pomin->addStretch();
    l->addLayout(pomin, 3, 7);
    l->addWidget(Edit_nazwa, 1, 0, 1, 7);
    l->addWidget(Edit_adres, 2, 0, 1, 7);
    auto przycisk = [this](const char *nazwa) {
        auto *b = new QPushButton(this);
        b->setObjectName(QString::fromLatin1(nazwa));
        // A click must not take the focus from the field being typed in, since the focus-out would
        // start a search through opuszczono before the button's own work.
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoDefault(false);
        return b;
    };
    Button_lista = przycisk("Button_lista");
    Button_GUS = przycisk("Button_GUS");
    Button_F7 = przycisk("Button_F7");
    Label_czekaj_gus = new QLabel(QStringLiteral("Proszę czekać"), this);
    Label_czekaj_gus->setObjectName(QStringLiteral("Label_czekaj_gus"));
    Label_czekaj_gus->hide();
    l->addWidget(Button_lista, 0, 7);
    l->addWidget(Button_GUS, 1, 7);
    l->addWidget(Button_F7, 2, 7);
    l->addWidget(Label_czekaj_gus, 0, 8);
    Label_ukryty_cd_nazwy = new QLabel(this);
    Label_ukryty_cd_nazwy->setObjectName(QStringLiteral("Label_ukryty_cd_nazwy"));
    Label_ukryty_cd_adresu = new QLabel(this);
    Label_ukryty_cd_adresu->setObjectName(QStringLiteral("Label_ukryty_cd_adresu"));
    for (QLabel *cd : {Label_ukryty_cd_nazwy, Label_ukryty_cd_adresu})
        cd->hide();
    l->addWidget(Label_ukryty_cd_nazwy, 3, 0, 1, 7);
    l->addWidget(Label_ukryty_cd_adresu, 4, 0, 1, 7);
    // The tag marks what ustaw_edit_mode hides while browsing. The four fields aren't all here:
    // name and address stay visible, and the arrow is switched separately.
    for (QWidget *w : std::initializer_list<QWidget *>{Edit_logo, Edit_NIP, Button_lista, Button_GUS, Button_F7,
                                                       CB_dontsearch, Label_tytul, Label1, Label_NIP, Label_pomin})
        w->setProperty("tag", 1);
    // Both calls need the buttons and Edit_NIP to exist already, so they can't move further up.
    krotkieNapisy(false);
    wlaczPobieranie();
    connect(Button_lista, &QPushButton::clicked, this, &TForm_kontr_wybor::Button_listaClick);
    connect(Button_GUS, &QPushButton::clicked, this, &TForm_kontr_wybor::Button_GUSClick);
    connect(Button_F7, &QPushButton::clicked, this, &TForm_kontr_wybor::Button_F7Click);
    // textChanged covers numbers set by the program too, so the fetch buttons also wake up when a
    // contractor is inserted.
    connect(Edit_NIP, &QLineEdit::textChanged, this, &TForm_kontr_wybor::wlaczPobieranie);
    // Only the user's typing clears the yellow; a setText leaves it for oznaczNip to decide.
    connect(Edit_NIP, &QLineEdit::textEdited, this, [this] { Edit_NIP->setStyleSheet({}); });
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xAA, 0x77, 0x66)); // $6677AA
    setPalette(p);
    // Once the user changes one of these texts, the "Wstawiono" note no longer describes what the
    // fields hold. Filling by setText doesn't fire textEdited, so it leaves the note alone.
    for (QLineEdit *e : {Edit_logo, Edit_nazwa, Edit_adres})
        connect(e, &QLineEdit::textEdited, Label_wstawiono, &QWidget::hide);
    // A long name or address is cut by the width the entry form gives the
    // chooser: the whole of it shows when the mouse rests on the box.
    for (QLineEdit *e : {Edit_logo, Edit_nazwa, Edit_adres}) {
        dialogi::podpowiedzCalegoTekstu(e);
        // A name filled in by the program shows its beginning, not its end.
        connect(e, &QLineEdit::textChanged, e, [e] {
            if (!e->hasFocus())
                e->setCursorPosition(0);
        });
    }
    // The name and the address take the chooser's width also while the
    // search controls beside them are hidden (browsing): the columns of
    // the logo and the NIP hold the room they span.
    l->setColumnStretch(2, 1);
    l->setColumnStretch(4, 1);
}

// Long captions belong to a focused field, so each showing starts again with the short ones.
void TForm_kontr_wybor::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    krotkieNapisy(false);
}

// Switches between editing and browsing. With false the tagged controls vanish and the four fields
// turn read-only, blue and bold; with true they return to the normal colour and weight, which also
// replaces the bold the constructor gave three of them.
void TForm_kontr_wybor::ustaw_edit_mode(bool Value)
{
    Image_w_dol->setVisible(Value);
    // Adding a widget to a layout leaves it a child of this chooser, so a search of direct
    // children finds the ones in the nested row as well.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w->property("tag").toInt() == 1)
            w->setVisible(Value);
    for (QLineEdit *e : {Edit_logo, Edit_NIP, Edit_nazwa, Edit_adres}) {
        e->setReadOnly(!Value);
        QPalette p = e->palette();
        p.setColor(QPalette::Text, Value ? palette().color(QPalette::WindowText) : QColor(Qt::blue));
        e->setPalette(p);
        QFont f = e->font();
        f.setBold(!Value);
        e->setFont(f);
    }
}

// The shortcuts work through eventFilter, that is, only while one of the fields has the focus, so
// the captions name the keys only then.
void TForm_kontr_wybor::krotkieNapisy(bool zKlawiszami)
{
    Button_lista->setText(zKlawiszami ? QStringLiteral("Lista [^L]") : QStringLiteral("Lista"));
    Button_GUS->setText(zKlawiszami ? QStringLiteral("GUS/VIES [F6]") : QStringLiteral("GUS/VIES"));
    Button_F7->setText(zKlawiszami ? QStringLiteral("Pobierz [F7]") : QStringLiteral("Pobierz"));
}

// A number made of spaces alone counts as empty.
void TForm_kontr_wybor::wlaczPobieranie()
{
    const bool jest = !Edit_NIP->text().trimmed().isEmpty();
    Button_GUS->setEnabled(jest);
    Button_F7->setEnabled(jest);
}

// While browsing, the NIP field is hidden and can't take the focus, so the request is dropped.
void TForm_kontr_wybor::fokusNip()
{
    if (Edit_NIP->isVisible() && Edit_NIP->isEnabled())
        Edit_NIP->setFocus();
}

// Opens the contractors' list and waits in a local event loop until it answers through
// d.kontrahent.id: -1 means still waiting, 0 no pick, above 0 the chosen contractor.
void TForm_kontr_wybor::Button_listaClick()
{
    Tdm &d = dm();
    QString nip = Edit_NIP->text().trimmed();
    QString logo = Edit_logo->text().trimmed();
    int id = 0;
    // With nothing typed, the list opens at the position remembered in kontr_pozycja, whose index
    // says which one of the three search values to use. Typed text takes precedence over it.
    if (nip.isEmpty() && logo.isEmpty()) {
        const rkontr_pozycja &p = d.kontr_pozycja;
        if (p.index == u"NIP")
            nip = p.wartosc.toString().trimmed();
        else if (p.index == u"LOGO")
            logo = p.wartosc.toString().trimmed();
        else if (p.index == u"ID")
            id = p.wartosc.toInt();
    }
    // Must be set before the list opens: a leftover id of 0 or more would end the wait at the
    // first tick.
    d.kontrahent.id = -1;
    // QPointer turns null when the list is deleted, so the timer below can test it without
    // touching a dead object.
    QPointer<registers::TForm_kon> lista = registers::pokaz_kontrahentow(this, id, nip, logo, skocz_do);
    // The list docks itself and returns at once; it hands back through the
    // data module's contractor when it closes.
    QEventLoop petla;
    QTimer zegar;
    zegar.setInterval(50);
    QElapsedTimer odStartu;
    odStartu.start();
    bool widziana = false;
    connect(&zegar, &QTimer::timeout, &petla, [&] {
        // Remembers that the list was seen, because "not visible" means closed only after it has
        // been shown. Before that, it has 5000 ms to appear.
        widziana = widziana || (lista && lista->isVisible());
        // A list that went away without handing back, or never came up,
        // counts as no pick.
        const bool znikla = !lista || (widziana && !lista->isVisible()) || (!widziana && odStartu.elapsed() > 5000);
        // Replaces only the waiting -1. If the list wrote 12 and vanished before this tick, the 12
        // stays.
        if (znikla && d.kontrahent.id < 0)
            d.kontrahent.id = 0;
        if (d.kontrahent.id >= 0)
            petla.quit();
    });
    zegar.start();
    petla.exec();
    // Events are handled for another 100 ms, so what the closing list leaves in the queue is
    // worked off before the fields are filled and the focus moves.
    QEventLoop po;
    QTimer::singleShot(100, &po, &QEventLoop::quit);
    po.exec();
    // A positive id alone isn't enough; the record must also be flagged as picked. The prefix is
    // empty because the number is taken as the list has it.
    if (d.kontrahent.wskazano && d.kontrahent.id > 0) {
        wstaw_kontrahenta(QString());
    } else {
        d.kontrahent.wskazano = false;
        Edit_nazwa->setFocus();
    }
}

// Asks only when a logo was typed and the name is still empty, the sign of a search that found
// nothing. True means the save may go on; on false the focus is already on the name.
bool TForm_kontr_wybor::zapisacBezKontrahenta()
{
    const QString logo = Edit_logo->text().trimmed();
    if (logo.isEmpty() || !Edit_nazwa->text().trimmed().isEmpty())
        return true;
    if (dm().taknie(QStringLiteral("UWAGA"),
                    QStringLiteral("Logo „") + logo
                        + QStringLiteral("” nie wskazało kontrahenta, a nazwa jest pusta.\n"
                                         "Zapisać wpis bez danych kontrahenta?"),
                    2, u'!'))
        return true;
    Edit_nazwa->setFocus();
    return false;
}

// Rests on QLineEdit's modified flag: typing sets it and setText clears it. A number typed and
// then replaced by wstaw_kontrahenta is therefore accepted here, even if oznaczNip has coloured it
// yellow.
bool TForm_kontr_wybor::przyjmijNip()
{
    // What the bookkeeper typed is judged; a number as the host filled it
    // (an entry saved before the check, edited and saved unchanged) or a
    // pick from the list brought is kept as it was.
    if (!Edit_NIP->isModified())
        return true;
    const QString powod = Tdm::powod_nip_kontrahenta(Edit_NIP->text());
    if (powod.isEmpty())
        return true;
    oznaczNip();
    fokusNip();
    kwoty::pokazOdmowe(Edit_NIP, powod, Edit_NIP->text());
    return false;
}

// The number is checked first and a refusal ends the check, so the question about the missing name
// isn't asked on top of it.
bool TForm_kontr_wybor::przyjmij()
{
    return przyjmijNip() && zapisacBezKontrahenta();
}

// F6 calls this directly, past the disabled button, so the button's state has to be tested here
// too. The focus then returns to the number.
void TForm_kontr_wybor::Button_GUSClick()
{
    if (!Button_GUS->isEnabled())
        return;
    registers::sprawdz_nip(this, Edit_NIP->text().trimmed(), Label_czekaj_gus);
    fokusNip();
}

// Fetches name and address by NIP: VIES for numbers that jnip_ue accepts, the register for those
// that pass nip_pl_ok. The logo and the number stay as they are, and a failed lookup changes no
// field. The enabled test is needed because F7 on the keyboard calls this directly.
void TForm_kontr_wybor::Button_F7Click()
{
    using registers::info;
    if (!Button_F7->isEnabled())
        return;
    const QString nip = Edit_NIP->text().trimmed();
    const TNIPUE ue = Tdm::jnip_ue(nip, okres.rok);
    constexpr int n = 50;
    if (ue.ok) {
        Label_czekaj_gus->show();
        // Drawn at once, because the lookup on the next line returns its result directly and a
        // queued paint might not be seen.
        Label_czekaj_gus->repaint();
        const uslugi::TVatEuStatus s = registers::uslugiNip()->vies(ue.kraj, ue.numer);
        Label_czekaj_gus->hide();
        if (!s.ok) {
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Błąd odczytu danych z bazy VIES"),
                 QStringLiteral("lub brak danych w bazie"));
            fokusNip();
            return;
        }
        if (!s.valid) {
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Dla podanego NIPu"), QStringLiteral("Brak danych w bazie VIES"));
            fokusNip();
            return;
        }
        // The whole texts are kept in locals so that a message can still show what the fields
        // lose. A name of 64 characters leaves 50 in the field and appears in full in the message;
        // one of exactly 50 isn't counted as cut.
        const QString nazwa = s.name.trimmed();
        const QString adres = registers::adresZVies(s.adress);
        Edit_nazwa->setText(nazwa.left(n));
        Edit_adres->setText(adres.left(n));
        const bool nazwaCieta = nazwa.size() > n;
        const bool adresCiety = adres.size() > n;
        // Two cuts share one message and the focus goes to the name. A single cut puts the focus
        // on the field that was cut, and with none it goes to the address.
        if (nazwaCieta && adresCiety) {
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Nazwa została obcięta: ") + nazwa,
                 QStringLiteral("Adres został obcięty: ") + adres);
            Edit_nazwa->setFocus();
        } else if (adresCiety) {
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Adres został obcięty"), adres);
            Edit_adres->setFocus();
        } else if (nazwaCieta) {
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Nazwa została obcięta"), nazwa);
            Edit_nazwa->setFocus();
        } else {
            Edit_adres->setFocus();
        }
        return;
    }
    if (!Tdm::nip_pl_ok(nip)) {
        info(this, QStringLiteral("UWAGA"), QStringLiteral("Nieprawidłowy NIP"));
        fokusNip();
        return;
    }
    Label_czekaj_gus->show();
    Label_czekaj_gus->repaint();
    const uslugi::TBIR1RegonNip r = registers::uslugiNip()->rejestr(Tdm::stringcyfrowy(nip));
    Label_czekaj_gus->hide();
    // jestFirma alone decides whether the fields are filled; r.ok is used only afterwards, to
    // choose between the two refusal messages.
    if (registers::jestFirma(r)) {
        Edit_nazwa->setText(r.Nazwa.trimmed().left(n));
        Edit_adres->setText(registers::adresZRejestru(r).left(n));
        for (const auto &[l1, l2] : registers::ostrzezeniaRejestru(r))
            info(this, QStringLiteral("UWAGA"), l1, l2);
        Edit_nazwa->setFocus();
    } else {
        if (r.ok)
            info(this, QStringLiteral("UWAGA"), QStringLiteral("Błędne dane"), r.Info);
        else
            info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd"), r.Info);
        fokusNip();
    }
}

// Looks for one contractor and, if found, puts it into the shared kontrahent record. Any pole
// other than "nip" is searched as a logo. Without an open database it reports nothing found.
bool TForm_kontr_wybor::szukaj_kontrahenta(const QString &pole, const QString &wartosc)
{
    Tdm &d = dm();
    // Cleared before anything can fail, so an earlier pick isn't taken for the result of this
    // search.
    d.kontrahent.wskazano = false;
    if (!d.FBCONNf || !d.FBCONNf->isOpen())
        return false;
    db::QueryResult r;
    if (pole == QLatin1String("nip")) {
        // Both sides are reduced before comparing: the stored number loses its dashes and the
        // letters A, P, L and X, and the typed one is filtered to the listed characters. Stored
        // "PL123-45" and typed "123-45" thus meet as "12345". If several match, the first by
        // stored nip is taken.
        r = d.FBCONNf->query("SELECT FIRST 1 * FROM kontrahenci WHERE NOT skasowany='T' AND REPLACE(REPLACE(REPLACE("
                             "REPLACE(REPLACE(nip, '-', ''), 'A', ''), 'P', ''), 'L', ''), 'X', '')=:x_nip ORDER BY nip",
                             db::Params{{"x_nip", Tdm::stringdopuszczalny(wartosc, QStringLiteral("0123456789_")).toStdString()}});
    } else {
        // Case is ignored on both sides, so "abc" finds "ABC". The text travels as a parameter, so
        // quotes in a logo can't break the statement.
        r = d.FBCONNf->query("SELECT FIRST 1 * FROM kontrahenci WHERE NOT skasowany='T' AND UPPER(logo)=UPPER(:x_logo)"
                             " ORDER BY logo",
                             db::Params{{"x_logo", wartosc.trimmed().toStdString()}});
    }
    // The old record's data stays in kontrahent here, so callers must go by the return value.
    if (r.empty())
        return false;
    // The flag is set after the assignment, which replaces the whole record and would overwrite
    // it.
    d.kontrahent = Tdm::podstaw_dane_kontrahenta(r, 0);
    d.kontrahent.wskazano = true;
    return true;
}

// Copies the shared record into the fields, then into whichever widgets the host has supplied. The
// chooser's own fields are overwritten even by empty values, while the host's description and
// document number change only when the contractor has a default. The prefix goes in front of the
// stored number: "DE" and "123" give "DE123".
void TForm_kontr_wybor::wstaw_kontrahenta(const QString &prefiks)
{
    const rkontr &k = dm().kontrahent;
    Edit_logo->setText(k.logo);
    Edit_NIP->setText(prefiks + k.nip);
    // Has to follow setText, since it judges what the field now holds.
    oznaczNip();
    Edit_nazwa->setText(k.nazwa);
    Edit_adres->setText(k.adres);
    const std::pair<QLabel *, QString> cd[] = {{Label_ukryty_cd_nazwy, k.nazwa_plus},
                                               {Label_ukryty_cd_adresu, k.adres_plus}};
    for (const auto &[lab, t] : cd) {
        lab->setText(t);
        lab->setToolTip(t);
        // z_fv alone decides this, so an empty continuation also counts as shown.
        lab->setVisible(z_fv);
    }
    if (!k.opis.isEmpty() && opis_zd_gosp) {
        // Looks for the description with outer spaces ignored: in a list of "Zakup", "Usługa" the
        // text "Usługa " selects index 1. One that isn't there is inserted at the top and
        // selected, so repeated picks don't pile up duplicates.
        int i = -1;
        for (int j = 0; j < opis_zd_gosp->count(); ++j) {
            if (opis_zd_gosp->itemText(j).trimmed() == k.opis.trimmed()) {
                i = j;
                break;
            }
        }
        if (i < 0) {
            opis_zd_gosp->insertItem(0, k.opis);
            i = 0;
        }
        opis_zd_gosp->setCurrentIndex(i);
    }
    if (!k.nr_dok.isEmpty() && nr_dokumentu) {
        nr_dokumentu->setText(k.nr_dok);
        nr_dokumentu->setStyleSheet(QStringLiteral("background-color: #FFFFE1"));
    }
    // Zeros are written too, so the marks of a previously chosen contractor don't linger.
    // QString::number widens the int8_t to int and gives the digit, not a character code.
    const std::pair<QLineEdit *, int8_t> znaczniki[] = {
        {G_TP, k.tp}, {G_MK, k.mk}, {G_VAT_RR, k.vat_rr}, {G_IMP, k.imp}, {G_RO, k.ro}};
    for (const auto &[e, v] : znaczniki) {
        if (e)
            e->setText(QString::number(v));
    }
    // The focus jumps on only if the target can take it; otherwise it stays where it was.
    if (skocz_do && skocz_do->isVisible() && skocz_do->isEnabled())
        skocz_do->setFocus();
}

// Colour and tooltip are set or cleared together from one reason. This only marks the field;
// refusing is left to przyjmijNip.
void TForm_kontr_wybor::oznaczNip()
{
    // marked as the entry's save will refuse it
    const QString powod = Tdm::powod_nip_kontrahenta(Edit_NIP->text());
    Edit_NIP->setStyleSheet(powod.isEmpty() ? QString() : QStringLiteral("background-color: yellow"));
    Edit_NIP->setToolTip(powod.isEmpty() ? QString() : QStringLiteral("Nieprawidłowy NIP"));
}

// Runs when the logo or NIP field loses the focus, and searches unless the user has switched
// searching off.
void TForm_kontr_wybor::opuszczono(QLineEdit *e)
{
    if (CB_dontsearch->isChecked())
        return;
    const QString teraz = e->text().trimmed();
    // m_wejscie holds the text from when the field was entered. Just passing through an unchanged
    // field doesn't search, so a name or address corrected by hand isn't overwritten.
    if (teraz == m_wejscie || teraz.isEmpty())
        return;
    bool jest = false;
    QString prefiks;
    if (e == Edit_NIP) {
        prefiks = Tdm::rozbijnip(teraz, okres.rok).kraj;
        // Without digits the search value could come out empty and match contractors that have no
        // number at all.
        if (!Tdm::stringcyfrowy(teraz).isEmpty())
            jest = szukaj_kontrahenta(QStringLiteral("nip"), teraz);
        // The typed country prefix is kept only if the stored number lacks it. With "PL" and
        // stored "PL123" it is cleared, or the field would read "PLPL123"; with "DE" and stored
        // "123" it stays and gives "DE123".
        if (jest && (prefiks.isEmpty() || dm().kontrahent.nip.startsWith(prefiks)))
            prefiks.clear();
    } else {
        jest = szukaj_kontrahenta(QStringLiteral("logo"), teraz);
    }
    if (jest)
        wstaw_kontrahenta(prefiks);
    // Also hides the note after a search that found nothing, so it can't refer to the previous
    // contractor.
    Label_wstawiono->setVisible(jest);
}

// Handles focus and keys for the four fields. Returning true swallows a key; focus events are
// passed on, because the line edit needs them for its own cursor and selection.
bool TForm_kontr_wybor::eventFilter(QObject *obj, QEvent *ev)
{
    auto *e = qobject_cast<QLineEdit *>(obj);
    if (!e)
        return QWidget::eventFilter(obj, ev);
    if (ev->type() == QEvent::FocusIn) {
        // This is the text opuszczono compares with on leaving, so it must be noted at each entry.
        m_wejscie = e->text().trimmed();
        krotkieNapisy(true);
    } else if (ev->type() == QEvent::FocusOut) {
        // The search goes first, because it may replace the number; the marking after it then
        // judges the final text.
        if (e == Edit_NIP || e == Edit_logo)
            opuszczono(e);
        if (e == Edit_NIP)
            oznaczNip();
        krotkieNapisy(false);
    } else if (ev->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(ev);
        const int k = ke->key();
        // Keeps only Shift, Ctrl and Alt, so other modifier bits, such as the keypad's, don't
        // spoil the comparison with NoModifier.
        const Qt::KeyboardModifiers mod = ke->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        // Alt is excluded because Windows reports AltGr as Ctrl+Alt, and on a Polish keyboard
        // AltGr+L types "ł", which must reach the field instead of opening the list.
        if (k == Qt::Key_L && (mod & Qt::ControlModifier) && !(mod & Qt::AltModifier)) {
            Button_listaClick();
            return true;
        }
        if (k == Qt::Key_F6 && mod == Qt::NoModifier) {
            Button_GUSClick();
            return true;
        }
        if (k == Qt::Key_F7 && mod == Qt::NoModifier) {
            Button_F7Click();
            return true;
        }
        const bool dalej = skocz_do && skocz_do->isVisible() && skocz_do->isEnabled();
        // Enter moves on like Tab, except in the address, the chooser's last field, from which it
        // goes straight to the host's target if that can take the focus.
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (e == Edit_adres && dalej)
                skocz_do->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        // Down leaves the chooser from any of its fields. Without a usable target the key isn't
        // swallowed and goes on to the field.
        if (k == Qt::Key_Down && dalej) {
            skocz_do->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

} // namespace vimo::registers
