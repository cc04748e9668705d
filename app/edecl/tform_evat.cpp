/*
 * Shows one saved declaration row in a docked screen and drives a single run of `Transmiter` for
 * it. The constructor builds the widgets, creates the transmitter and hands it three callbacks
 * that `uruchom` can call back into the screen; `FormShow` then prepares the row and enables the
 * run when the row allows it. A run locks the controls, shows the parts of the returned
 * `WynikPrzebiegu` that are filled in and leaves closing as the way on. Closing hands back the
 * row's id, or 0 when nothing changed, and `otworzTransmiter` turns that into a bool. The
 * functions at the end collect the program's settings and hook the screen into the declaration
 * lists.
 */
#include "tform_evat.h"

#include <ekran_deklaracji.h>
#include <pokaz_bledu.h>
#include <sciezki.h>
#include <schemacheck.h>
#include <tdm.h>
#include <tform_info.h>
#include <tform_taknie.h>
#include <wysylka_v7.h>

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

using vimo::dialogi::czekajNaWynik;
using vimo::dialogi::pokazBlad;

namespace vimo::edecl {

namespace {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// here and to `panel` when `Rodzaj` grows; the final return serves a value outside the enum.
const char *podpis(Rodzaj r)
{
    switch (r) {
    case Rodzaj::vat7: return "eVAT-7  transmiter";
    case Rodzaj::vatUe: return "eVAT-UE  transmiter";
    case Rodzaj::vat27: return "eVAT-27  transmiter";
    }
    return "";
}

struct Kolor
{
    const char *tekst;
    const char *tlo;
};

Kolor panel(Rodzaj r)
{
    switch (r) {
    case Rodzaj::vat7: return {"VAT-7", "#dd6699"};
    case Rodzaj::vatUe: return {"VAT-UE", "#6f6ff4"};
    case Rodzaj::vat27: return {"VAT-27", "#dd6666"};
    }
    return {"", "white"};
}

// Replaces the label's whole style sheet, so a label coloured here keeps no other style rule of
// its own.
void kolor(QLabel *l, const char *c)
{
    l->setStyleSheet(QStringLiteral("color: %1;").arg(QLatin1String(c)));
}

} // namespace

// `f` is kept by reference here and also goes to the transmitter, so the connection must outlive
// the screen. `FormShow` does the checks that need the row; until then the run button stays off.
TForm_eVAT::TForm_eVAT(QWidget *owner, db::Connection &f, Rodzaj rodzaj, int id, const QString &parametr,
                       UstawieniaTransmitera u)
    : dialogi::EkranDokowany(owner), m_f(f), m_rodzaj(rodzaj), m_id(id), m_parametr(parametr)
{
    setObjectName(QStringLiteral("TForm_eVAT"));
    setWindowTitle(QLatin1String(podpis(rodzaj)));
    // These three values are copied out first because `u` is moved into the transmitter below and
    // must not be read after that.
    const bool test = u.test;
    const QString edek = u.lokalizacjaEdek;
    const QString posto = u.programPosto;
    // where posto, which this screen starts, will send the declaration
    const Wynik<QString> host = hostBramkiPosto(u.katalogDanych, false);
    m_t = std::make_unique<Transmiter>(f, rodzaj, id, std::move(u));

    auto *lay = new QVBoxLayout(this);
    Label_head = new QLabel(this);
    QFont fb = Label_head->font();
    fb.setBold(true);
    Label_head->setFont(fb);
    Label_test = new QLabel(test ? QStringLiteral("*** TEST ***")
                                 : QStringLiteral("[server: ") + (host ? *host : host.blad()) + u']',
                            this);
    // Plain text, because the label can hold a host name or an error message, which Qt could
    // otherwise take for rich text.
    Label_test->setTextFormat(Qt::PlainText);
    Label_test->setWordWrap(!test && !host);
    // posto would be refused before it sends: said before the run
    kolor(Label_test, test ? "fuchsia" : host ? "navy" : "red");
    Label_servis = new QLabel(this);
    // Outside test mode the label stays hidden, even when a run fills in its text.
    Label_servis->setVisible(test);
    Panel_jaka = new QLabel(QLatin1String(panel(rodzaj).tekst), this);
    Panel_jaka->setObjectName(QStringLiteral("Panel_jaka"));
    Panel_jaka->setAlignment(Qt::AlignCenter);
    Panel_jaka->setMinimumWidth(90);
    Panel_jaka->setStyleSheet(QStringLiteral("background-color: %1; color: white; font-weight: bold; padding: 6px;")
                                  .arg(QLatin1String(panel(rodzaj).tlo)));
    auto *gora = new QHBoxLayout;
    gora->addWidget(Label_head, 1);
    gora->addWidget(Panel_jaka);
    lay->addLayout(gora);
    lay->addWidget(Label_test);
    lay->addWidget(Label_servis);

    GroupBox_zadanie = new QGroupBox(QStringLiteral(" Zadanie "), this);
    auto *gz = new QHBoxLayout(GroupBox_zadanie);
    RB_transmisja = new QRadioButton(QStringLiteral("Transmisja"), GroupBox_zadanie);
    RB_xml = new QRadioButton(QStringLiteral("Tylko XML"), GroupBox_zadanie);
    RB_transmisja->setChecked(true);
    gz->addWidget(RB_transmisja);
    gz->addWidget(RB_xml);
    lay->addWidget(GroupBox_zadanie);

    auto *zal = new QHBoxLayout;
    CB_ZZ = new QCheckBox(QStringLiteral("Z zał. VAT-ZZ"), this);
    CB_ZT = new QCheckBox(QStringLiteral("Z zał. VAT-ZT"), this);
    CB_ZD = new QCheckBox(QStringLiteral("Z zał. VAT-ZD"), this);
    CB_ZU = new QCheckBox(QStringLiteral("Z zał. ORD-ZU"), this);
    // Hidden until `FormShow` reveals them for a VAT-7. For the other kinds they stay unchecked,
    // so the run gets four false values.
    for (QCheckBox *c : {CB_ZZ, CB_ZT, CB_ZD, CB_ZU}) {
        c->setVisible(false);
        zal->addWidget(c);
    }
    lay->addLayout(zal);

    // The group shows the program the run starts: posto (as the program
    // finds it beside itself), or the older sender's editable path for a
    // filing only that sender can go on with (FormShow).
    GroupBox_edek = new QGroupBox(QStringLiteral(" Program komunikacyjny, lokalizacja: "), this);
    auto *gp = new QVBoxLayout(GroupBox_edek);
    Label_posto = new QLabel(posto, GroupBox_edek);
    Label_posto->setObjectName(QStringLiteral("Label_posto"));
    Label_posto->setTextFormat(Qt::PlainText);
    Label_posto->setWordWrap(true);
    gp->addWidget(Label_posto);
    auto *ge = new QHBoxLayout;
    gp->addLayout(ge);
    FilenameEdit_edek = new QLineEdit(edek, GroupBox_edek);
    Button_browse_edek = new QPushButton(QStringLiteral("..."), GroupBox_edek);
    Button_browse_edek->setToolTip(QStringLiteral("Wskaż program komunikacyjny"));
    Button_help_edek = new QPushButton(QStringLiteral("?"), GroupBox_edek);
    ge->addWidget(FilenameEdit_edek, 1);
    ge->addWidget(Button_browse_edek);
    ge->addWidget(Button_help_edek);
    // A starting state only: the transmitter knows its sender after `przygotuj`, and `FormShow`
    // calls this again with the real one.
    pokazNadawce(Nadawca::posto);
    lay->addWidget(GroupBox_edek);
    Label_komunikat = new QLabel(this);
    Label_komunikat->setWordWrap(true);
    lay->addWidget(Label_komunikat);
    Label_odp_wys = new QLabel(this);
    Label_odp_wys->setVisible(false);
    lay->addWidget(Label_odp_wys);
    Label_odp_potw = new QLabel(QStringLiteral("Potwierdzenie:"), this);
    Label_odp_potw->setVisible(false);
    lay->addWidget(Label_odp_potw);
    Memo_odp = new QPlainTextEdit(this);
    Memo_odp->setReadOnly(true);
    Memo_odp->setVisible(false);
    lay->addWidget(Memo_odp, 1);

    auto *przyciski = new QHBoxLayout;
    Button_run = new QPushButton(QStringLiteral("Uruchom"), this);
    Button_close = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    // Turned on at one place, near the end of `FormShow`, so each early return there leaves the
    // run impossible.
    Button_run->setEnabled(false);
    przyciski->addStretch();
    przyciski->addWidget(Button_run);
    przyciski->addWidget(Button_close);
    lay->addLayout(przyciski);
    connect(Button_run, &QPushButton::clicked, this, &TForm_eVAT::Button_runClick);
    connect(Button_close, &QPushButton::clicked, this, &TForm_eVAT::Button_closeClick);
    connect(Button_help_edek, &QPushButton::clicked, this, &TForm_eVAT::Button_help_edekClick);
    connect(Button_browse_edek, &QPushButton::clicked, this, &TForm_eVAT::Button_browse_edekClick);
    // The message of a built document stays two seconds before the sender
    // takes the screen; the window keeps working meanwhile.
    m_t->poZbudowaniu([this](const QString &komunikat) {
        Label_komunikat->setText(komunikat);
        kolor(Label_komunikat, "black");
        // This nested loop runs inside `uruchom`, called from `Button_runClick`. `blokuj(true)`
        // has already disabled the run and close buttons, so neither a click nor Esc can start a
        // second run or close the screen during the wait.
        QEventLoop petla;
        QTimer::singleShot(2000, Qt::PreciseTimer, &petla, &QEventLoop::quit);
        petla.exec();
    });
    // This callback returns nothing, so it can only inform; the question below is the one whose
    // answer goes back to the transmitter.
    m_t->przedWysylka([this](const QString &uwaga) {
        dialogi::pokaz_info(this, QStringLiteral("UWAGA"), uwaga, QString(), clYellow, clBlack);
    });
    // Only answer 1, the first button, lets the sending go on; any other result counts as a
    // refusal.
    m_t->pytanieOZajecie([this](const QString &pytanie) {
        return dialogi::wybor_kolor(this, pytanie, {QStringLiteral("Wyślij ponownie"), QStringLiteral("Nie wysyłaj [Esc]")},
                                    2, 2, clYellow, clBlack)
               == 1;
    });
}

TForm_eVAT::~TForm_eVAT() = default;

void TForm_eVAT::FormShow()
{
    // Must come before the calls below that read the row, its title, the taxpayer check and the
    // sender from the transmitter.
    const Wynik<> p = m_t->przygotuj();
    if (!p) {
        Label_komunikat->setText(QStringLiteral("Błąd parametrów deklaracji."));
        kolor(Label_komunikat, "red");
        return;
    }
    const WierszDeklaracji &w = m_t->wiersz();
    Label_head->setText(m_t->tytul());
    // Below status 4 there is no saved content to build from, so the task choice is switched off
    // and the run button is never enabled.
    if (w.status < 4) {
        Label_komunikat->setText(QStringLiteral("Baza danych nie zawiera zapisanych informacji."));
        RB_transmisja->setEnabled(false);
        RB_xml->setEnabled(false);
        return;
    }
    // The taxpayer's data the document needs are told now, with the run
    // off, not only once it is asked for.
    if (const int kod = m_t->bladPodatnika(); kod != bezBledu) {
        Label_komunikat->setText(QStringLiteral("BŁĄD: ") + komunikatBledu(kod, QString()));
        kolor(Label_komunikat, "red");
        RB_transmisja->setEnabled(false);
        RB_xml->setEnabled(false);
        return;
    }
    // The remark only adds to the status text. If reading it throws, the default one is used and
    // the screen still opens for the run.
    UwagaWiersza uwaga;
    try {
        uwaga = wczytajUwage(m_f, QString::fromLatin1(tabelaRodzaju(m_rodzaj)), m_id);
    } catch (const std::exception &) {
    }
    pokazNadawce(m_t->nadawca());
    // The clamp keeps the index within 0 to 16: a status of 20 would show the name of 16, and a
    // negative one the name of 0.
    Label_komunikat->setText(QStringLiteral("Parametry prawidłowe. Status deklaracji: ")
                             + statusZUwaga(nazwy_statusow[size_t(std::clamp(w.status, 0, 16))], uwaga).trimmed());
    Button_run->setEnabled(true);
    if (m_rodzaj == Rodzaj::vat7) {
        const bool ponow = m_t->tylkoPonow();
        // When the filing can only be repeated, the attachments come from the row's `edek_zal` and
        // the boxes are locked; otherwise the list's proposal is used and can be changed. A
        // proposal of "uz" ticks `CB_ZU` and `CB_ZZ`, since case is ignored.
        const QString litery = ponow ? w.tekst("edek_zal") : m_parametr;
        // An unknown form version gives 0, which is below 16, so the ORD-ZU tick is then left as
        // proposed.
        const int numer = wersjaV7(m_t->rvat7().wersja) ? wersjaV7(m_t->rvat7().wersja)->numer : 0;
        for (auto [c, z] : {std::pair{CB_ZU, u'U'}, {CB_ZD, u'D'}, {CB_ZZ, u'Z'}, {CB_ZT, u'T'}}) {
            c->setVisible(true);
            c->setEnabled(!ponow);
            c->setChecked(litery.contains(z, Qt::CaseInsensitive));
        }
        // ORD-ZU is proposed for the early forms, later only with a justification.
        if (!ponow && CB_ZU->isChecked() && numer >= 16 && w.tekst("uzasadnienie").trimmed().isEmpty())
            CB_ZU->setChecked(false);
    }
    // From status 14 up, building the XML alone is no longer offered and transmission is forced.
    if (w.status > 13) {
        RB_transmisja->setChecked(true);
        RB_xml->setEnabled(false);
    }
    Button_run->setFocus();
}

// Shows either posto's path or the older sender's edit row, never both. Hiding the edit field
// keeps its text, and `Button_runClick` passes that on in both cases.
void TForm_eVAT::pokazNadawce(Nadawca n)
{
    const bool posto = n == Nadawca::posto;
    Label_posto->setVisible(posto);
    for (QWidget *w : std::initializer_list<QWidget *>{FilenameEdit_edek, Button_browse_edek, Button_help_edek})
        w->setVisible(!posto);
}

// The radio buttons are covered through their group box, as Qt disables children with their
// parent. Nothing here calls it with false: after a run `Button_runClick` re-enables just the
// close button.
void TForm_eVAT::blokuj(bool b)
{
    for (QWidget *x : std::initializer_list<QWidget *>{GroupBox_zadanie, CB_ZZ, CB_ZT, CB_ZD, CB_ZU, FilenameEdit_edek,
                                                       Button_browse_edek, Button_close, Button_run})
        x->setEnabled(!b);
}

// Runs the transmitter synchronously; the constructor's callbacks fire inside `uruchom`, before
// its result is shown.
void TForm_eVAT::Button_runClick()
{
    if (!Button_run->isEnabled())
        return;
    blokuj(true);
    Label_komunikat->setText(QStringLiteral("Generuję plik XML..."));
    // Painted at once, because `uruchom` blocks this handler and an ordinary update would wait for
    // the event loop.
    Label_komunikat->repaint();
    // The values are positional: ZZ, ZT, ZD, ZU, which differs from the order used in `FormShow`.
    // Disabled boxes still report their ticks, so locking the controls first loses nothing.
    const Zalaczniki z{CB_ZZ->isChecked(), CB_ZT->isChecked(), CB_ZD->isChecked(), CB_ZU->isChecked()};
    m_t->ustawLokalizacjeEdek(FilenameEdit_edek->text());
    const WynikPrzebiegu w = m_t->uruchom(z, RB_transmisja->isChecked());
    Label_komunikat->setText(w.blad ? QStringLiteral("BŁĄD: ") + w.komunikat : w.komunikat);
    kolor(Label_komunikat, w.blad ? "red" : "black");
    if (!w.serwis.isEmpty())
        Label_servis->setText(w.serwis);
    if (!w.odpowiedz.isEmpty()) {
        Label_odp_wys->setText(w.odpowiedz);
        Label_odp_wys->setVisible(true);
    }
    if (!w.memo.isEmpty()) {
        Memo_odp->setPlainText(w.memo.join(u'\n'));
        Memo_odp->moveCursor(QTextCursor::Start);
        Memo_odp->setVisible(true);
    }
    Label_odp_potw->setVisible(w.potwierdzenie);
    // This and the two failures further down are reported apart from the main message, so a run
    // that did send can still tell that its status or folder was not updated.
    if (!w.bladLokalizacji.isEmpty())
        dm().qq(w.bladLokalizacji);
    // The sender's own window had the user's attention: the program comes
    // forward again once it has ended, unless the hand-off failed.
    if (w.wyslano && !w.blad) {
        window()->raise();
        window()->activateWindow();
    }
    // Read by `Button_closeClick`, which returns the row's id only when this is set.
    m_bylaZmiana = m_bylaZmiana || w.bylaZmiana;
    if (!w.bladZapisu.isEmpty())
        pokazBlad(this, QStringLiteral("Błąd zapisu statusu deklaracji"), w.bladZapisu);
    if (!w.bladFolderu.isEmpty())
        pokazBlad(this, QStringLiteral("Błąd zmiany nazwy foldera roboczego."), w.bladFolderu);
    // One run per opening: afterwards only closing.
    Button_close->setEnabled(true);
    Button_close->setFocus();
}

void TForm_eVAT::Button_closeClick()
{
    // Esc arrives here without going through the button, so this check is what stops it from
    // closing the screen during a run.
    if (!Button_close->isEnabled())
        return;
    zamknij(dialogi::WynikEkranu{m_bylaZmiana ? m_id : 0, 0});
}

void TForm_eVAT::Button_help_edekClick()
{
    dialogi::pokaz_info(this, QStringLiteral("Informacja"), QStringLiteral("Program komunikacyjny do pobrania z"),
                        stronaEdek(), clMoneyGreen, clBlack);
}

void TForm_eVAT::Button_browse_edekClick()
{
    const QString p = QFileDialog::getOpenFileName(this, QStringLiteral("Program komunikacyjny"),
                                                   Tdm::unquoteplik(FilenameEdit_edek->text().trimmed()));
    // A cancelled dialog returns an empty string and the old path stays. A new path reaches the
    // transmitter only when the run starts.
    if (!p.isEmpty())
        FilenameEdit_edek->setText(QDir::toNativeSeparators(p));
}

void TForm_eVAT::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Button_closeClick();
        return;
    }
    dialogi::EkranDokowany::keyPressEvent(e);
}

QString stronaEdek()
{
    // No address is built in: the older sender's page is the office's to set.
    const QString brak = QStringLiteral("Brak adresu strony programu w ustawieniach");
    if (!Tdm::hasInstance())
        return brak;
    // Trimmed, so a setting of nothing but spaces counts as not set.
    const QString adres =
        Tdm::instance().konfiguracja_czytaj(QStringLiteral("edek"), QStringLiteral("strona_edek"), QString()).trimmed();
    return adres.isEmpty() ? brak : adres;
}

// `programPosto` is not assigned here and keeps the default of `UstawieniaTransmitera`.
UstawieniaTransmitera ustawieniaProgramu()
{
    Tdm &d = dm();
    UstawieniaTransmitera u;
    u.katalogDanych = katalogProgramu();
    u.katalogSchematow = QString::fromStdString(xb::schemaDir());
    // the program's one test switch, as the JPK transmitter follows it
    u.test = konf.edek_test;
    // The key depends on the station number, so each workstation keeps its own path to the older
    // sender.
    u.lokalizacjaEdek =
        d.konfiguracja_czytaj(QStringLiteral("edek"), kluczLokalizacjiEdek(nr_stacji), domyslnaLokalizacjaEdek());
    // Captures nothing: the data module and station number are looked up when the path is saved,
    // not when the settings are made.
    u.zapiszLokalizacjeEdek = [](const QString &sciezka) -> Wynik<> {
        if (!dm().konfiguracja_pisz(QStringLiteral("edek"), kluczLokalizacjiEdek(nr_stacji), sciezka))
            return Blad{QStringLiteral("nie zapisano ustawienia")};
        return {};
    };
    u.firma = d.firma;
    u.rokPracy = okres.rok;
    u.stanowisko = {nr_stacji, konf.nazwa_stacji};
    u.oknoZajecia = d.oknoBlokady();
    // Variant 1 is the firm's own edition; any other value counts as an office, and only then is
    // the office's NIP read.
    u.biuro = wariant_programu != 1;
    if (u.biuro)
        u.nipBiura = d.konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nip"), QString());
    return u;
}

bool transmiterVat7(QWidget *rodzic, db::Connection &f, int id, const QString &parametr)
{
    return otworzTransmiter(rodzic, f, Rodzaj::vat7, id, parametr);
}

// Blocks until the screen gives its result. False means that no status change was reported, which
// covers closing without a run as well as a run that changed nothing.
bool otworzTransmiter(QWidget *rodzic, db::Connection &f, Rodzaj rodzaj, int id, const QString &parametr)
{
    auto *ekran = new TForm_eVAT(nullptr, f, rodzaj, id, parametr, ustawieniaProgramu());
    ekran->pokaz(rodzic);
    return czekajNaWynik(ekran).id != 0;
}

// Until this is called the lists' hooks do not lead to this screen. VAT-7 has a hook of its own
// because its list also passes attachment letters.
void wlaczTransmiter()
{
    vat7::transmiterEdeklaracji() = transmiterVat7;
    deklaracje::transmiterDeklaracji() = [](QWidget *rodzic, db::Connection &f, const std::string &tabela, int id) {
        for (Rodzaj r : {Rodzaj::vatUe, Rodzaj::vat27})
            if (tabela == tabelaRodzaju(r))
                return otworzTransmiter(rodzic, f, r, id);
        // A table other than those of VAT-UE and VAT-27 opens no screen and reports no change.
        return false;
    };
}

} // namespace vimo::edecl
