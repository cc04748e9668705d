/*
 * Drives the dialog that sends a JPK file. The form gathers settings into an UstawieniaTransmisji,
 * passes them to a TransmisjaJpk, and shows what that object reports through its signals.
 * przygotuj() is called on first show, again once a missing e-mail turns up, and once more on a
 * fresh object at the click; only that last success leads to uruchom(). koniec() then presents the
 * outcome and records in byla_zmiana whether something was saved, which wyslij_jpk_v7() hands to
 * its caller. The form is disabled during a run, so each path out of it has to enable it again.
 */
#include "tform_ejpk.h"

#include <foldery_jpk.h>
#include <instalacja.h>
#include <magazyn_jpk.h>
#include <pokaz_bledu.h>
#include <sciezki.h>
#include <tdm.h>
#include <tform_info.h>
#include <tform_taknie.h>

#include <vimo/db/db.h>

#include <QApplication>
#include <QEvent>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

using vimo::dialogi::pokazBlad;

namespace vimo::jpk {

QString programPosto()
{
    return QString::fromStdString(instalacja::programPosto());
}

UstawieniaTransmisji ustawieniaProgramu(const QString &tabela, int id, const QString &jaka_dekl)
{
    UstawieniaTransmisji u;
    u.tabela = tabela;
    u.id = id;
    u.jaka_dekl = jaka_dekl;
    u.katalogProgramu = katalogProgramu();
    u.programPosto = programPosto();
    u.programStary = programStaregoNadawcy();
    u.test = konf.edek_test;
    u.wariant = wariant_programu;
    u.stanowisko = {nr_stacji, konf.nazwa_stacji};
    // Without a Tdm instance the settings are still returned, with firma, oknoZajecia and nipBiura
    // left at their defaults.
    if (Tdm::hasInstance()) {
        Tdm &dm = Tdm::instance();
        u.firma = dm.firma;
        u.oknoZajecia = dm.oknoBlokady();
        if (wariant_programu != 1)
            u.nipBiura = dm.konfiguracja_czytaj(QStringLiteral("biuro"), QStringLiteral("nip"), QString());
    }
    return u;
}

// Builds the widgets and a first TransmisjaJpk from the same settings that m_u keeps. Nothing is
// prepared here, so the run button stays disabled until showEvent() has the result of przygotuj().
TForm_eJPK::TForm_eJPK(QWidget *owner, db::Connection &f, const UstawieniaTransmisji &u)
    : dialogi::VDialog(owner), m_f(f), m_u(u), m_t(std::make_unique<TransmisjaJpk>(f, u))
{
    setWindowTitle(QStringLiteral("JPK - transmiter"));
    setMinimumSize(790, 357);
    auto *l = new QVBoxLayout(this);
    Label_test = new QLabel(this);
    Label_head = new QLabel(this);
    Label_komunikat = new QLabel(QStringLiteral("Co robię"), this);
    Label_komunikat->setWordWrap(true);
    Label_servis = new QLabel(this);
    Label_posto = new QLabel(this);
    Label_folder_roboczy = new QLabel(QStringLiteral("Folder roboczy:"), this);
    GB_skladowe = new QGroupBox(QStringLiteral(" Składowe pliku "), this);
    auto *gl = new QVBoxLayout(GB_skladowe);
    CB_dekl = new QCheckBox(QStringLiteral("Deklaracja"), GB_skladowe);
    CB_ewid = new QCheckBox(QStringLiteral("Ewidencja"), GB_skladowe);
    Label_no_diff = new QLabel(QStringLiteral("Nie stwierdzono różnic"), GB_skladowe);
    Label_no_diff->hide();
    gl->addWidget(CB_dekl);
    gl->addWidget(CB_ewid);
    gl->addWidget(Label_no_diff);
    // Letter case is ignored, so "VAT7" and "vat7" both show the group. ustawCzesci() shows it
    // whatever the table is.
    GB_skladowe->setVisible(m_u.tabela.toLower() == u"vat7");
    GB_skladowe->setEnabled(true);
    CB_dekl->setChecked(m_u.dekl);
    CB_ewid->setChecked(m_u.ewid);
    Label_odp_wys = new QLabel(QStringLiteral("Status wysyłki:"), this);
    Label_odp_wys->hide();
    Label_odp_potw = new QLabel(QStringLiteral("Potwierdzenie:"), this);
    Label_odp_potw->hide();
    Panel_jaka = new QLabel(QStringLiteral("JPK"), this);
    Panel_jaka->setObjectName(QStringLiteral("Panel_jaka"));
    Panel_jaka->setAlignment(Qt::AlignCenter);
    Panel_jaka->setMinimumWidth(90);
    GroupBox_edek = new QGroupBox(QStringLiteral(" Program komunikacyjny, lokalizacja: "), this);
    auto *ge = new QVBoxLayout(GroupBox_edek);
    auto *gs = new QHBoxLayout;
    FilenameEdit_edek = new QLineEdit(m_u.programStary, GroupBox_edek);
    FilenameEdit_edek->setObjectName(QStringLiteral("FilenameEdit_edek"));
    // The path as loaded; koniec() compares the field with it to decide whether there is a change
    // to store.
    m_edek0 = m_u.programStary;
    Button_help_edek = przycisk(QStringLiteral("?"), GroupBox_edek);
    gs->addWidget(FilenameEdit_edek, 1);
    gs->addWidget(Button_help_edek);
    // Both labels were created with the form as parent, before this group box existed, so they
    // move into it here.
    Label_posto->setParent(GroupBox_edek);
    Label_folder_roboczy->setParent(GroupBox_edek);
    ge->addWidget(Label_posto);
    ge->addWidget(Label_folder_roboczy);
    ge->addLayout(gs);
    Memo_status = new QPlainTextEdit(this);
    Memo_status->setReadOnly(true);
    Memo_status->hide();
    Button_run = przycisk(QStringLiteral("Uruchom"), this);
    Button_run->setEnabled(false);
    Button_close = przycisk(QStringLiteral("Zamknij [Esc]"), this);
    auto *gora = new QHBoxLayout;
    gora->addWidget(Label_head, 1);
    gora->addWidget(Panel_jaka);
    l->addWidget(Label_test);
    l->addLayout(gora);
    for (QWidget *w : std::initializer_list<QWidget *>{Label_komunikat, Label_servis, GroupBox_edek, GB_skladowe,
                                                        Label_odp_wys, Label_odp_potw, Memo_status, Button_run,
                                                        Button_close})
        l->addWidget(w);
    connect(Button_help_edek, &QPushButton::clicked, this, &TForm_eJPK::Button_help_edekClick);
    connect(Button_run, &QPushButton::clicked, this, &TForm_eJPK::Button_runClick);
    // While a transmission is running the click does nothing. The lambda reads m_t at click time,
    // so it also works with the object that Button_runClick() puts in its place.
    connect(Button_close, &QPushButton::clicked, this, [this] {
        if (!m_t->trwa())
            zamknij(byla_zmiana ? 1 : 0);
    });
    // clicked fires for the user's action but not for setChecked(), so code that sets the boxes
    // has to call CB_Click() itself.
    connect(CB_dekl, &QCheckBox::clicked, this, &TForm_eJPK::CB_Click);
    connect(CB_ewid, &QCheckBox::clicked, this, &TForm_eJPK::CB_Click);
    // These connections end with this TransmisjaJpk; whoever replaces m_t must connect both
    // signals again.
    connect(m_t.get(), &TransmisjaJpk::postep, this, [this](const QString &t) { Label_komunikat->setText(t); });
    connect(m_t.get(), &TransmisjaJpk::zakonczono, this, &TForm_eJPK::koniec);
}

// Qt can deliver a show event more than once, for example after the window is hidden and shown
// again. m_pokazana limits the preparation to the first one.
void TForm_eJPK::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    if (m_pokazana)
        return;
    m_pokazana = true;
    if (m_u.test) {
        Label_test->setText(QStringLiteral("*** TEST ***"));
        Label_test->setStyleSheet(QStringLiteral("color: fuchsia;"));
    } else {
        Label_test->setText(QStringLiteral("Wyslo JPK"));
        Label_test->setStyleSheet(QStringLiteral("color: navy;"));
    }
    Label_servis->setVisible(m_u.test);
    Label_posto->setText(m_u.programPosto);
    // Has to stay ahead of the lines below, which read the type, version, purpose, message and
    // folder from m_t.
    const bool mozna = m_t->przygotuj();
    m_mozna = mozna;
    if (m_t->typJpk().startsWith(QStringLiteral("V7"))) {
        Panel_jaka->setText(m_t->typJpk());
        Panel_jaka->setStyleSheet(QStringLiteral("background-color: #dd6699; color: white; font-weight: bold; padding: 6px;"));
    }
    // With type "V7M" and version 2 the heading starts "JPK_V7M v.2", followed by the text for the
    // purpose.
    Label_head->setText(QStringLiteral("JPK_") + m_t->typJpk() + QStringLiteral(" v.") + QString::number(m_t->ver())
                        + u' ' + celTekst(m_t->cel()));
    Label_komunikat->setText(m_t->komunikat());
    if (!mozna) {
        Label_komunikat->setStyleSheet(QStringLiteral("color: red;"));
        m_bezEmaila = bezEmaila();
    }
    Label_folder_roboczy->setText(m_t->xmldir().isEmpty() ? QStringLiteral("BŁĄD (folder roboczy pusty)")
                                                          : QStringLiteral("Folder roboczy: ") + m_t->xmldir());
    Label_folder_roboczy->setToolTip(m_t->xmldir());
    // A first setting from the preparation alone; CB_Click() below then turns the button off again
    // if the visible group has neither part checked.
    Button_run->setEnabled(mozna);
    GB_skladowe->setEnabled(mozna);
    if (mozna)
        CB_Click();
}

// Recognises the reason by comparing the whole message text, prefix included. If the wording
// changes on one side only, this returns false and changeEvent() stops looking for a new address.
bool TForm_eJPK::bezEmaila() const
{
    return m_t->komunikat() == QStringLiteral("BŁĄD: ") + komunikatV7(9, m_u.jaka_dekl);
}

// Retries the preparation when the window becomes active again after a failure over the e-mail.
// Deactivation sends the same event type, hence the isActiveWindow() test.
void TForm_eJPK::changeEvent(QEvent *e)
{
    dialogi::VDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !isActiveWindow() || !m_bezEmaila || m_t->trwa())
        return;
    // the firm's e-mail as its data of the work year hold it now
    QString email;
    try {
        // Picks the latest row that starts no later than the work year: with rows from 2019, 2022
        // and 2025 and the year 2024, the 2022 row is used.
        const db::Value v = m_f.queryValue("SELECT FIRST 1 email FROM firma WHERE od_r<=? ORDER BY od_r DESC",
                                           {db::Value(okres.rok)});
        email = v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
    } catch (const std::exception &) {
        // m_bezEmaila stays set after a failed read or a refused address, so the next activation
        // tries again.
        return;
    }
    if (!Tdm::emailok(email))
        return;
    m_bezEmaila = false;
    // The address goes to two places: m_u, from which Button_runClick() builds its new object, and
    // the current m_t, which is prepared again right below.
    m_u.firma.email = email;
    m_t->ustawEmailFirmy(email);
    m_mozna = m_t->przygotuj();
    Label_komunikat->setStyleSheet(QString());
    Label_komunikat->setText(m_t->komunikat());
    FilenameEdit_edek->setEnabled(true);
    Button_run->setEnabled(m_mozna);
    GB_skladowe->setEnabled(m_mozna);
    if (m_mozna)
        CB_Click();
}

// Applies the caller's choice of parts to the boxes and to m_u, but not to the existing m_t.
// Before the first show the button is left alone, because m_mozna is not known yet; showEvent()
// settles it.
void TForm_eJPK::ustawCzesci(const CzesciTransmisji &c)
{
    GB_skladowe->setVisible(true);
    CB_dekl->setChecked(c.dekl);
    CB_ewid->setChecked(c.ewid);
    CB_dekl->setEnabled(c.dekl_wlaczona);
    CB_ewid->setEnabled(c.ewid_wlaczona);
    Label_no_diff->setVisible(c.bez_roznic);
    m_u.dekl = c.dekl;
    m_u.ewid = c.ewid;
    if (m_pokazana)
        CB_Click();
}

// At least one part must be checked to run: declaration off and records on enables the button,
// both off disables it. isVisibleTo(this) asks about the group's own visibility, so the answer
// holds even while the form itself is not on screen. With the group hidden or m_mozna false the
// button keeps its state.
void TForm_eJPK::CB_Click()
{
    if (GB_skladowe->isVisibleTo(this) && m_mozna)
        Button_run->setEnabled(CB_dekl->isChecked() || CB_ewid->isChecked());
}

void TForm_eJPK::Button_runClick()
{
    if (!Button_run->isEnabled())
        return;
    Button_run->setEnabled(false);
    GB_skladowe->setEnabled(false);
    // Keeps CB_Click() from enabling the button again; after this only a successful recheck in
    // changeEvent() sets m_mozna back to true.
    m_mozna = false;
    // the parts as the form shows them now
    UstawieniaTransmisji u = m_u;
    u.dekl = CB_dekl->isChecked();
    u.ewid = CB_ewid->isChecked();
    // the older sender as the user may have changed it since the form opened
    u.programStary = Tdm::unquoteplik(FilenameEdit_edek->text().trimmed());
    FilenameEdit_edek->setEnabled(false);
    // The parts and the sender's path are passed at construction, so a new object is needed. The
    // old one is destroyed here along with its connections.
    m_t = std::make_unique<TransmisjaJpk>(m_f, u);
    m_t->ustawPauze(2000);
    m_t->ustawUwage([this](const QString &tekst, bool pytanie) { return uwaga(tekst, pytanie); });
    connect(m_t.get(), &TransmisjaJpk::postep, this, [this](const QString &t) {
        Label_komunikat->setText(t);
    });
    connect(m_t.get(), &TransmisjaJpk::zakonczono, this, &TForm_eJPK::koniec);
    if (!m_t->przygotuj()) {
        Label_komunikat->setText(m_t->komunikat());
        return;
    }
    // Done before uruchom(), so that koniec() has the last word on the enabled state even if it is
    // called before uruchom() returns.
    setEnabled(false);
    Label_komunikat->setText(QStringLiteral("Uruchamiam program komunikacyjny Wyslo JPK (posto)"));
    m_t->uruchom();
}

void TForm_eJPK::rosnijDoTresci()
{
    // the answer's lines need room of their own: the window grows to them
    // instead of squeezing the groups above into each other
    if (layout())
        layout()->activate();
    // Only the height changes, and only upwards: at 357 with a hint of 480 the form becomes 480
    // high, while a hint of 300 leaves it as it is. The layout is activated first so the hint
    // counts widgets that were just shown or refilled.
    if (const int h = minimumSizeHint().height(); height() < h)
        resize(width(), h);
}

// Ends a run. When the program did not start, only the reason is shown, and neither the path nor
// byla_zmiana is touched.
void TForm_eJPK::koniec(bool uruchomiono, const StanOdpowiedzi &s)
{
    // Comes first because a disabled form could not give the close button the focus, nor let the
    // user press it.
    setEnabled(true);
    if (!uruchomiono) {
        m_bezEmaila = bezEmaila();
        Label_komunikat->setText(m_t->komunikat());
        Label_komunikat->setStyleSheet(QStringLiteral("color: red;"));
        // (a long reason wraps: the window grows to it)
        rosnijDoTresci();
        Button_close->setFocus();
        return;
    }
    Label_komunikat->setText(m_t->komunikat());
    Label_servis->setText(s.servis);
    // a path the older sender ran from is kept for this station
    if (m_t->staryNadawca()) {
        const QString sciezka = Tdm::unquoteplik(FilenameEdit_edek->text().trimmed());
        if (sciezka != m_edek0) {
            // m_edek0 moves on only after a successful save, so a path that failed to save still
            // counts as changed.
            if (zapiszProgramStaregoNadawcy(sciezka))
                m_edek0 = sciezka;
            else
                pokazBlad(this, QStringLiteral("Błąd zapisu lokalizacji Wyslo JPK."), QStringLiteral("nie zapisano ustawienia"));
        }
    }
    if (s.brakOdpowiedzi) {
        Label_odp_wys->setText(QStringLiteral("Brak odpowiedzi z e-Wyslo JPK"));
        Label_odp_wys->show();
    }
    Memo_status->setPlainText(s.memo.join(u'\n'));
    Memo_status->show();
    rosnijDoTresci();
    // Accumulates: once a run has saved something, a later one that saves nothing cannot clear it.
    byla_zmiana = byla_zmiana || s.zapisano;
    if (!s.blad.isEmpty())
        pokazBlad(this, QStringLiteral("Błąd zapisu statusu JPK"), s.blad);
    activateWindow();
    Button_close->setFocus();
}

// Called by the transmission in the middle of a run. A plain notice always returns true; a
// question returns true only for the first choice, so any other result stops the sending.
bool TForm_eJPK::uwaga(const QString &tekst, bool pytanie)
{
    // the run keeps the form disabled; its question must be answerable
    setEnabled(true);
    bool dalej = true;
    if (pytanie)
        dalej = dialogi::wybor_kolor(this, tekst, {QStringLiteral("Wyślij mimo to"), QStringLiteral("Nie wysyłaj [Esc]")}, 2, 2,
                            clYellow, clBlack)
                == 1;
    else
        dialogi::pokaz_info(this, QStringLiteral("UWAGA"), tekst, QString(), clYellow, clBlack);
    // The run goes on after the answer, so the form is locked again until koniec().
    setEnabled(false);
    return dalej;
}

void TForm_eJPK::Button_help_edekClick()
{
    dialogi::pokaz_info(this, QStringLiteral("Informacja"), QStringLiteral("Program komunikacyjny działający do 08-2019"),
                        QStringLiteral("Aktualnie dla zgodności z plikami wysłanymi wcześniej"), clMoneyGreen, clBlack);
}

// Escape goes through the close button's click, so the check for a running transmission applies to
// it too. The key is reported as handled even when nothing closes.
bool TForm_eJPK::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (Button_close->isEnabled() && isEnabled())
            Button_close->click();
        return true;
    }
    return false;
}

bool wyslij_jpk_v7(QWidget *owner, db::Connection &f, int id, const QString &typ, const CzesciTransmisji &c)
{
    UstawieniaTransmisji u = ustawieniaProgramu(QStringLiteral("vat7"), id, typ.trimmed());
    // Set before the form is built, because its first TransmisjaJpk takes the parts from these
    // settings and ustawCzesci() does not pass them on.
    u.dekl = c.dekl;
    u.ewid = c.ewid;
    TForm_eJPK okno(owner, f, u);
    okno.ustawCzesci(c);
    okno.exec();
    return okno.byla_zmiana;
}

} // namespace vimo::jpk

