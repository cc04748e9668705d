/*
 * Shows the migration dialog and steers it through a fixed sequence: choose a source folder, check
 * it, pick what to take over, run once, close. The data work sits in Migracja, which reports back
 * through Widok, an adapter turning its lines and progress steps into widget updates. FormShow
 * chooses the mode by whether a firm is open, and migr1firmy carries that choice to the later
 * handlers. A passed check locks the folder and opens the run.
 */
#include "tform_migracja.h"

#include <QMessageBox>

#include "migracja.h"

#include <bledy_bazy.h>
#include <wynik.h>
#include <kolory.h>
#include <tdm.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <vimo/db/db.h>
#include "migracja_p.h"

using vimo::dialogi::qkolor;

namespace vimo::migracja {

namespace {

// The program's form colour, a light peach.
constexpr TColor kKolorFormy = 0xF0CAA6;
constexpr TColor kSzary = 0x808080;
constexpr TColor kZielony = 0x00FF00;

// A child widget normally lets its parent show through, so without autoFillBackground the Window
// colour of the status label would not be painted.
void tlo(QWidget *w, TColor kolor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, qkolor(kolor));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// Holds a plain reference to the form that owns it, so it can be built before any widget exists;
// its calls need the widgets in place.
class TForm_migracja::Widok : public WidokMigracji
{
public:
    explicit Widok(TForm_migracja &f) : m_f(f) {}
    void linia(const QString &tekst) override
    {
        m_f.Memo_komunikat->appendPlainText(tekst);
    }
    // A range of 0 to 0 would switch the Qt bar to its busy animation, so an empty table gets 0 to
    // 1.
    void postepStart(int maks) override
    {
        m_f.ProgressBar->setRange(0, std::max(maks, 1));
        m_f.ProgressBar->setValue(0);
        m_f.ProgressBar->show();
    }
    // Events are let through on every 200th step, so 1000 records give five passes. User input is
    // held back, so a click cannot start a handler in the middle of a run.
    void postepKrok() override
    {
        m_f.ProgressBar->setValue(m_f.ProgressBar->value() + 1);
        // Painting every record would cost more than the record itself.
        if (m_f.ProgressBar->value() % 200 == 0)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    void postepKoniec() override { m_f.ProgressBar->hide(); }
    void odswiez() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }
    // Returns the index of the chosen page in strony: buttons are stored in list order, so the
    // second of two pages gives 1. Anuluj is not stored and has the reject role, which Esc also
    // triggers, so both end in nullopt.
    std::optional<int> wybierzStrone(const QString &pytanie, const QStringList &strony) override
    {
        QMessageBox m(QMessageBox::Question, q("Strona kodowa danych"), pytanie, QMessageBox::NoButton, &m_f);
        m.setObjectName(QStringLiteral("PytanieStrony"));
        std::vector<QAbstractButton *> przyciski;
        for (const QString &s : strony)
            przyciski.push_back(m.addButton(s, QMessageBox::AcceptRole));
        m.addButton(q("Anuluj"), QMessageBox::RejectRole);
        m.exec();
        for (size_t i = 0; i < przyciski.size(); ++i)
            if (m.clickedButton() == przyciski[i])
                return int(i);
        return std::nullopt;
    }

private:
    TForm_migracja &m_f;
};

// FormShow comes last because it writes to the widgets and to m_migracja. Migracja takes the year
// from okres at this moment and a raw pointer to m_widok, which is declared before m_migracja and
// so outlives it.
TForm_migracja::TForm_migracja(Tdm &dm, QWidget *owner)
    : QDialog(owner), m_dm(dm), m_widok(std::make_unique<Widok>(*this))
{
    setWindowTitle(q("Migracja z VIMO-QX"));
    // CustomizeWindowHint with no close-button hint leaves the title bar without that button, in
    // line with closeEvent.
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    tlo(this, kKolorFormy);
    auto *uklad = new QVBoxLayout(this);

    QFont duza = font();
    duza.setPointSize(duza.pointSize() + 4);
    duza.setBold(true);
    Label_tytul = new QLabel(this);
    Label_tytul->setFont(duza);
    Label_naglowek = new QLabel(this);
    Label_naglowek->setFont(duza);
    Label_dir = new QLabel(q("Folder źródłowy (zawierający dane firmy w starej wersji):"), this);
    DE_zrodlo = new QLineEdit(this);
    DE_zrodlo_wybierz = new QToolButton(this);
    DE_zrodlo_wybierz->setText(q("..."));
    auto *folder = new QHBoxLayout;
    folder->addWidget(DE_zrodlo, 1);
    folder->addWidget(DE_zrodlo_wybierz);
    Panel_status = new QLabel(q("Komunikaty:"), this);
    Panel_status->setFrameShape(QFrame::Panel);
    Panel_status->setMargin(4);
    Button_sprawdz = new QPushButton(q("Sprawdź poprawność"), this);
    Memo_komunikat = new QPlainTextEdit(this);
    Memo_komunikat->setReadOnly(true);
    Memo_komunikat->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    ScrollBox_migracji = new QWidget(this);
    auto *boxy = new QVBoxLayout(ScrollBox_migracji);
    CB_firma = new QCheckBox(q("Dane firmy"), ScrollBox_migracji);
    CB_wspolnicy = new QCheckBox(q("Lista wspólników"), ScrollBox_migracji);
    CB_kon = new QCheckBox(q("Lista kontrahentów"), ScrollBox_migracji);
    CB_ksiega = new QCheckBox(q("Dane księgi przychodów-rozchodów"), ScrollBox_migracji);
    CB_ryczalt = new QCheckBox(q("Dane ewidencji przychodów"), ScrollBox_migracji);
    GB_pjn = new QGroupBox(q(" VAT (podatn.jest nabywca) "), ScrollBox_migracji);
    GB_pjn->setToolTip(q("Art. 17 ust. 1 "));
    RB_5 = new QRadioButton(q("pkt 5"), GB_pjn);
    RB_7 = new QRadioButton(q("pkt 7"), GB_pjn);
    RB_8 = new QRadioButton(q("pkt 8"), GB_pjn);
    RB_7->setChecked(true);
    auto *pjn = new QHBoxLayout(GB_pjn);
    pjn->addWidget(RB_5);
    pjn->addWidget(RB_7);
    pjn->addWidget(RB_8);
    CB_st = new QCheckBox(q("Tabela środków trwałych"), ScrollBox_migracji);
    CB_wyposazenie = new QCheckBox(q("Wyposażenie"), ScrollBox_migracji);
    for (QWidget *w : std::initializer_list<QWidget *>{CB_firma, CB_wspolnicy, CB_kon, CB_ksiega, CB_ryczalt, GB_pjn,
                                                       CB_st, CB_wyposazenie})
        boxy->addWidget(w);
    ScrollBox_migracji->hide();

    ProgressBar = new QProgressBar(this);
    ProgressBar->setTextVisible(false);
    {
        QPalette p = ProgressBar->palette();
        p.setColor(QPalette::Highlight, qkolor(clFuchsia));
        ProgressBar->setPalette(p);
    }
    ProgressBar->hide();
    Button_migruj = new QPushButton(q("Migruj dane firmy"), this);
    Button_migruj->setEnabled(false);
    Button_esc = new QPushButton(q("Anuluj [Esc]"), this);
    auto *przyciski = new QHBoxLayout;
    przyciski->addWidget(Button_migruj);
    przyciski->addStretch(1);
    przyciski->addWidget(Button_esc);

    for (QWidget *w : std::initializer_list<QWidget *>{Label_tytul, Label_naglowek, Label_dir})
        uklad->addWidget(w);
    uklad->addLayout(folder);
    uklad->addWidget(Panel_status);
    uklad->addWidget(Button_sprawdz);
    auto *srodek = new QHBoxLayout;
    srodek->addWidget(Memo_komunikat, 1);
    srodek->addWidget(ScrollBox_migracji);
    uklad->addLayout(srodek, 1);
    uklad->addWidget(ProgressBar);
    uklad->addLayout(przyciski);
    resize(820, 560);

    connect(Button_sprawdz, &QPushButton::clicked, this, [this] { Button_sprawdzClick(); });
    connect(Button_migruj, &QPushButton::clicked, this, [this] { Button_migrujClick(); });
    connect(Button_esc, &QPushButton::clicked, this, [this] { Button_escClick(); });
    // clicked fires on a click and not on setChecked, so Button_sprawdzClick can fill the boxes
    // and then call CB_Click once itself.
    for (QCheckBox *c : {CB_firma, CB_wspolnicy, CB_kon, CB_ksiega, CB_ryczalt, CB_st, CB_wyposazenie})
        connect(c, &QCheckBox::clicked, this, [this] { CB_Click(); });
    connect(DE_zrodlo_wybierz, &QToolButton::clicked, this, [this] {
        const QString d = QFileDialog::getExistingDirectory(this, Label_dir->text(), DE_zrodlo->text());
        if (!d.isEmpty())
            DE_zrodlo->setText(d);
    });

    m_migracja = std::make_unique<Migracja>(m_dm, okres.rok, m_widok.get());
    FormShow();
}

// Defined here, where Widok and Migracja are complete types; unique_ptr could not delete them from
// the header.
TForm_migracja::~TForm_migracja() = default;

void TForm_migracja::ustawStatus(unsigned kolor, const QString &tekst)
{
    tlo(Panel_status, kolor);
    Panel_status->setText(tekst);
}

// With a firm open the screen migrates that firm's data. With none open it migrates the firm list,
// but only while firmy_qx is empty; otherwise the inputs are hidden and closing is all that is
// left.
void TForm_migracja::FormShow()
{
    Migracja &m = *m_migracja;
    if (m_dm.firma.id <= 0) {
        m.migr1firmy = false;
        Label_naglowek->hide();
        int firm = 0;
        if (m_dm.FBCONNm)
            firm = m_dm.FBCONNm->query("SELECT * FROM firmy_qx").size();
        if (firm > 0) {
            Label_tytul->setText(q("Migracja niemożliwa - najpierw wybierz firmę"));
            Button_sprawdz->hide();
            Button_migruj->hide();
            Label_dir->hide();
            DE_zrodlo->hide();
            DE_zrodlo_wybierz->hide();
            Memo_komunikat->appendPlainText(q("Błąd, najpierw należy wybrać firmę."));
            return;
        }
        Label_tytul->setText(q("Migracja listy firm"));
        DE_zrodlo->setText(ostatniFolder());
        Label_dir->setText(q("Folder źródłowy (zawierający starą wersję programu):"));
        Button_migruj->setText(q("Migruj listę firm"));
        return;
    }
    m.migr1firmy = true;
    Label_tytul->setText(q("Migracja danych z roku ") + QString::number(okres.rok));
    QString naglowek = q("Do firmy nr: ") + QString::number(m_dm.firma.id);
    if (!m_dm.firma.dane_listy.nazwa.trimmed().isEmpty())
        naglowek += q(", nazwa: ") + m_dm.firma.dane_listy.nazwa.trimmed();
    if (!m_dm.firma.dane_listy.nip.trimmed().isEmpty())
        naglowek += q(", NIP: ") + m_dm.firma.dane_listy.nip.trimmed();
    Label_naglowek->setText(naglowek);
    // the firm's folder under the old program's folder last used; without
    // one, the home folder to look from
    const QString podstawa = ostatniFolder();
    // ostatniFolder returns domowy() itself when it has nothing better, so equality marks that
    // case and the home folder is shown as it stands, not with a firm's folder built under it.
    DE_zrodlo->setText(podstawa == domowy() ? podstawa : folderStarejFirmy(podstawa, m_dm.firma.old_id));
}

QString TForm_migracja::domowy()
{
    return QDir::toNativeSeparators(QDir::homePath());
}

QString TForm_migracja::ostatniFolder() const
{
    const QString zrodlo = m_dm.konfiguracja_czytaj(q("migracja"), q("source_m"), QString()).trimmed();
    // The empty test comes first because QDir of an empty path means the current directory, which
    // would be proposed. A remembered path that no longer exists gives the home folder.
    return !zrodlo.isEmpty() && QDir(zrodlo).exists() ? zrodlo : domowy();
}

// Wipes the results of an earlier check before starting: boxes hidden, run button off, log and
// status reset. A failed check leaves the folder and this button usable, so the path can be
// corrected and tried again.
void TForm_migracja::Button_sprawdzClick()
{
    setEnabled(false);
    m_dm.czekaj(true);
    ScrollBox_migracji->hide();
    Button_migruj->setEnabled(false);
    Memo_komunikat->clear();
    ustawStatus(kKolorFormy, q("Komunikaty:"));
    bool ok = false;
    PropozycjaMigracji p;
    try {
        ok = m_migracja->sprawdz(DE_zrodlo->text(), &p);
        if (!ok)
            ustawStatus(clRed, q("Komunikaty:"));
    } catch (const std::exception &e) {
        ok = false;
        // An exception can cut the check short at any point, so the flag is cleared by hand;
        // CB_Click and Button_migrujClick rely on it.
        m_migracja->migracja_mozliwa = false;
        ustawStatus(clRed, q("Komunikaty:"));
        m_dm.czekaj(false);
        setEnabled(true);
        m_dm.pokaz_info(this, q("BŁĄD"), q("Wystąpił błąd"), wNawiasach(tekstBledu(e)), clRed,
                        dialogi::kolory::clWhite);
        return;
    }
    setEnabled(true);
    m_dm.czekaj(false);
    if (!ok)
        return;
    // From here the folder is fixed, so the run works on the one that was checked. Nothing turns
    // these three back on; another folder needs the screen opened anew.
    Button_sprawdz->setEnabled(false);
    DE_zrodlo->setEnabled(false);
    DE_zrodlo_wybierz->setEnabled(false);
    if (m_migracja->migr1firmy) {
        CB_firma->setChecked(p.zaznaczone.firma);
        CB_wspolnicy->setChecked(p.zaznaczone.wspolnicy);
        CB_kon->setChecked(p.zaznaczone.kontrahenci);
        CB_ksiega->setChecked(p.zaznaczone.ksiega);
        CB_ksiega->setEnabled(p.ksiegaDostepna);
        CB_ryczalt->setChecked(p.zaznaczone.ryczalt);
        CB_ryczalt->setEnabled(p.ryczaltDostepny);
        CB_st->setChecked(p.zaznaczone.st);
        CB_wyposazenie->setChecked(p.zaznaczone.wyposazenie);
        ScrollBox_migracji->show();
        CB_Click();
    } else {
        Button_migruj->setEnabled(true);
    }
}

// Recomputes what depends on the boxes. With CB_st alone ticked the run button is on and GB_pjn is
// off and grey; clearing CB_st too turns the run button off.
void TForm_migracja::CB_Click()
{
    const bool cos = CB_firma->isChecked() || CB_wspolnicy->isChecked() || CB_kon->isChecked() ||
                     CB_ksiega->isChecked() || CB_ryczalt->isChecked() || CB_st->isChecked() ||
                     CB_wyposazenie->isChecked();
    Button_migruj->setEnabled(cos && m_migracja->migracja_mozliwa);
    const bool pjn = CB_ksiega->isChecked() || CB_ryczalt->isChecked();
    GB_pjn->setEnabled(pjn);
    QPalette p = GB_pjn->palette();
    p.setColor(QPalette::WindowText, qkolor(pjn ? dialogi::kolory::clWindowText : kSzary));
    GB_pjn->setPalette(p);
}

void TForm_migracja::Button_migrujClick()
{
    if (!m_migracja->migracja_mozliwa)
        return;
    OpcjeMigracji o;
    o.firma = CB_firma->isChecked();
    o.wspolnicy = CB_wspolnicy->isChecked();
    o.kontrahenci = CB_kon->isChecked();
    // A disabled box can still be ticked, so both states are asked. The book has priority: with
    // both boxes ticked and enabled, ksiega is true and ryczalt false.
    o.ksiega = CB_ksiega->isChecked() && CB_ksiega->isEnabled();
    o.ryczalt = CB_ryczalt->isChecked() && CB_ryczalt->isEnabled() && !o.ksiega;
    o.st = CB_st->isChecked();
    o.wyposazenie = CB_wyposazenie->isChecked();
    o.pjn = RB_5->isChecked() ? 5 : RB_8->isChecked() ? 8 : 7;
    if (m_migracja->migr1firmy && !o.cokolwiek())
        return;

    // Qt keeps a child that was disabled on its own off when the form is enabled again. The run
    // button and the boxes therefore stay off, which bars a second run, while Button_esc needs its
    // own setEnabled(true).
    setEnabled(false);
    Button_migruj->setEnabled(false);
    ScrollBox_migracji->setEnabled(false);
    Button_esc->setEnabled(false);
    m_dm.czekaj(true);
    const WynikMigracji w = m_migracja->migruj(o);
    m_dm.czekaj(false);
    setEnabled(true);
    Button_esc->setEnabled(true);
    switch (w) {
    case WynikMigracji::Sukces:
        ustawStatus(kZielony, q("SUKCES"));
        break;
    case WynikMigracji::Ostrzezenia:
        ustawStatus(clYellow, q("UWAGA - ostrzeżenia"));
        break;
    case WynikMigracji::Blad:
        ustawStatus(clRed, q("BŁĄD"));
        break;
    }
    Button_esc->setText(q("Zamknij [Esc]"));
    Button_esc->setFocus();
    Memo_komunikat->verticalScrollBar()->setValue(Memo_komunikat->verticalScrollBar()->maximum());
}

// The flag goes up before done(), since closeEvent and reject refuse while it is false.
void TForm_migracja::Button_escClick()
{
    m_moznaZamknac = true;
    done(QDialog::Rejected);
}

void TForm_migracja::closeEvent(QCloseEvent *e)
{
    if (m_moznaZamknac)
        QDialog::closeEvent(e);
    else
        e->ignore();
}

// Esc is consumed here in both cases, so QDialog does not turn it into reject(). While a run keeps
// Button_esc disabled, the key does nothing.
void TForm_migracja::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (Button_esc->isEnabled()) {
            Button_esc->setFocus();
            Button_escClick();
        }
        return;
    }
    QDialog::keyPressEvent(e);
}

void TForm_migracja::reject()
{
    // Esc and the window manager end up here: only the close button closes.
    if (m_moznaZamknac)
        QDialog::reject();
}

void pokaz_migracje(Tdm &dm, QWidget *owner)
{
    TForm_migracja f(dm, owner);
    f.exec();
}

} // namespace vimo::migracja
