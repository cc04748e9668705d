/*
 * Shows an imported table for review, lets the user map source VAT rates to register rates and
 * correct rows, then books the result. The table in m_tabela is the truth and the dataset behind
 * the grid is a copy: handlers change the table and then refill the dataset, with the same row
 * numbers in both. The caller hands over the rows with ustawTabele; przygotuj restores the
 * remembered mapping, at the latest on the first show. Booking goes through a second dialog, which
 * checks dates and duplicates and returns the answer, the target and whether to skip duplicates;
 * after that the plan is built and booked.
 */
#include "tform_imp_ub.h"

#include "faktury_wlasne.h"
#include "ksiegowanie_importu.h"
#include "tform_imp_f4.h"
#include "tform_imp_opusc.h"
#include "zbior_importu.h"

#include <dbgrid.h>
#include <druk_tabeli.h>
#include <eksport_listy.h>
#include <katalog_kolumn.h>
#include <podsumowanie.h>
#include <tform_browse.h>
#include <tform_szukaj.h>
#include <ustawgrid.h>

#include <kwoty.h>
#include <pokaz_bledu.h>
#include <uslugi_nip.h>
#include <tdm.h>
#include <tform_taknie.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>


using vimo::dialogi::VDialog;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor;

namespace vimo::import {

// Holds the NIP lookup service for one run of address filling. The screen creates it at the start
// and drops it at the end, and adresWiersza stops when it is gone.
class UslugiAdresow
{
public:
    std::unique_ptr<registers::UslugiNip> u = registers::uslugiNip();
};

namespace {

// The number is read as 0xRRGGBB, so 0xCC9966 has red 0xCC. QColor::fromRgb ignores the top byte
// and gives an opaque colour.
QColor kolor(TColor c)
{
    return QColor::fromRgb(static_cast<QRgb>(c));
}

// Sets three palette roles because widgets paint from different ones: a panel from Window, a combo
// box from Base or Button depending on the style.
void tlo(QWidget *w, TColor c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, kolor(c));
    p.setColor(QPalette::Base, kolor(c));
    p.setColor(QPalette::Button, kolor(c));
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

QString kwotaTekst(Money m)
{
    return Tdm::myformatcurr(QStringLiteral(",0.00"), m);
}

QString firmaId()
{
    return QString::number(dm().firma.id);
}

} // namespace

// ---- the review screen ----

TForm_imp_UB::TForm_imp_UB(QWidget *owner) : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Import"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint);
    auto *gl = new QVBoxLayout(this);
    Label_tytul = new QLabel(this);
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    gl->addWidget(Label_tytul);

    auto *srodek = new QHBoxLayout;
    gl->addLayout(srodek, 1);
    auto *lewa = new QVBoxLayout;
    srodek->addLayout(lewa, 1);
    auto *pasek = new QHBoxLayout;
    lewa->addLayout(pasek);
    Button_szukaj = przycisk(QStringLiteral("Szukaj [S]"));
    Button_kontynuuj = przycisk(QStringLiteral("Kontynuuj [K]"));
    Button_kontynuuj->setEnabled(false);
    Button_formularz = przycisk(QStringLiteral("Formularz [ ]"));
    Button_export = przycisk(QStringLiteral("Export [X]"));
    for (QPushButton *b : {Button_szukaj, Button_kontynuuj, Button_formularz, Button_export})
        pasek->addWidget(b);
    Label_szukaj = new QLabel(this);
    Label_szukaj->setObjectName(QStringLiteral("Label_szukaj"));
    Label_szukaj->hide();
    pasek->addWidget(Label_szukaj, 1);
    pasek->addStretch(1);
    // The placeholder and the grid share one place in the layout; ustawTabele swaps them when
    // there are rows.
    Panel_grida = new QLabel(QStringLiteral("Brak danych w podanym okresie"), this);
    Panel_grida->setAlignment(Qt::AlignCenter);
    lewa->addWidget(Panel_grida, 1);
    grid = new grids::TJvDBGrid(this);
    grid->setReadOnly(true);
    // Whole rows are selected and editing in the cells is off, since a value typed there would
    // reach the dataset but not m_tabela. Changes go through the F4 dialog.
    grid->setOptions((grid->Options() | grids::dgRowSelect | grids::dgAlwaysShowSelection) & ~grids::dgEditing);
    grid->setDataSet(&source);
    grid->hide();
    lewa->addWidget(grid, 1);

    GB_stawki = new QGroupBox(QStringLiteral(" Stawki VAT "), this);
    auto *st = new QGridLayout(GB_stawki);
    Label_skad = new QLabel(QStringLiteral("w Mag."), GB_stawki);
    st->addWidget(Label_skad, 0, 0);
    st->addWidget(new QLabel(QStringLiteral("w rej. VAT"), GB_stawki), 0, 1);
    // The pairs are made in advance and hidden; przygotuj shows as many as the source has rates.
    // Position k means the same rate in Label_st, CB and m_tabela.stawki(), and layout row 0 holds
    // the headings, hence k + 1.
    for (int k = 0; k < kMaksStawekZrodla; ++k) {
        Label_st[static_cast<size_t>(k)] = new QLabel(GB_stawki);
        Label_st[static_cast<size_t>(k)]->hide();
        QComboBox *c = new QComboBox(GB_stawki);
        c->setMaxVisibleItems(12);
        c->hide();
        CB[static_cast<size_t>(k)] = c;
        st->addWidget(Label_st[static_cast<size_t>(k)], k + 1, 0);
        st->addWidget(c, k + 1, 1);
        // The activated signal comes from the user's choice alone, so przygotuj can set the
        // indexes without starting a substitution for each combo.
        connect(c, &QComboBox::activated, this, [this, k] { CB_Change(k); });
    }
    Label_st_ok = new QLabel(QStringLiteral("Określ docelowe stawki VAT"), GB_stawki);
    Label_st_ok->setStyleSheet(QStringLiteral("color: #FF00FF"));
    Label_st_ok->hide();
    st->addWidget(Label_st_ok, kMaksStawekZrodla + 1, 0, 1, 2);
    st->setRowStretch(kMaksStawekZrodla + 2, 1);
    GB_rycz = new QGroupBox(QStringLiteral(" Stawka ryczałtowa "), this);
    auto *gr = new QVBoxLayout(GB_rycz);
    CB_rycz = new QComboBox(GB_rycz);
    Label_rycz_ok = new QLabel(QStringLiteral("Określ docelową stawkę ryczałtową"), GB_rycz);
    Label_rycz_ok->setStyleSheet(QStringLiteral("color: #FF00FF"));
    Label_rycz_ok->hide();
    gr->addWidget(CB_rycz);
    gr->addWidget(Label_rycz_ok);
    GB_rycz->hide();
    // Index 0 is the "?" entry and counts as no choice, as does -1 for an empty list.
    connect(CB_rycz, &QComboBox::activated, this, [this] {
        kolorCombo(CB_rycz, CB_rycz->currentIndex() <= 0);
        sprawdz_stawki_importu();
    });
    auto *prawa = new QVBoxLayout;
    prawa->addWidget(GB_stawki, 1);
    prawa->addWidget(GB_rycz);
    srodek->addLayout(prawa);

    auto *narzedzia = new QHBoxLayout;
    gl->addLayout(narzedzia);
    Button_licz = przycisk(QStringLiteral("Sumuj [L]"));
    Button_druk = przycisk(QStringLiteral("Drukuj [^P]"));
    Button_F4 = przycisk(QStringLiteral("Modyfikuj pozycję [F4]"));
    Button_del = przycisk(QStringLiteral("Usuń dokument [Del]"));
    Button_plus_vat_a = przycisk(QStringLiteral("Dolicz VAT"));
    Button_ignoruj = przycisk(QStringLiteral("Nie księguj..."));
    Button_fisk = przycisk(QStringLiteral("Oznacz fiskalne..."));
    Button_to_ksieguj = przycisk(QStringLiteral("Księguj tylko to"));
    Button_to_ksieguj->setToolTip(
        QStringLiteral("Wskazany dokument zostanie zaksięgowany \r\nz datą dzisiejszą. Pozostałe będą opuszczone."));
    Button_adresy = przycisk(QStringLiteral("Uzupełnij adresy"));
    for (QPushButton *b : {Button_licz, Button_druk, Button_F4, Button_del, Button_plus_vat_a, Button_ignoruj,
                           Button_fisk, Button_to_ksieguj, Button_adresy})
        narzedzia->addWidget(b);
    narzedzia->addStretch(1);

    auto *dolny = new QWidget(this);
    // przygotuj finds the panel by this name to colour it, so the two strings must match.
    dolny->setObjectName(QStringLiteral("Panel_dolny"));
    Panel_dolny = dolny;
    auto *dl = new QHBoxLayout(dolny);
    Label_il_st_ok =
        new QLabel(QStringLiteral("Zbyt dużo różnych stawek VAT w magazynie.\r\nImport nie może być zaksięgowany."), dolny);
    Label_il_st_ok->hide();
    dl->addWidget(Label_il_st_ok);
    Label_progres = new QLabel(QStringLiteral("Importuję"), dolny);
    Label_progres->hide();
    dl->addWidget(Label_progres);
    ProgressBar = new QProgressBar(dolny);
    ProgressBar->hide();
    dl->addWidget(ProgressBar, 1);
    dl->addStretch(1);
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"), dolny);
    Button_OK = przycisk(QStringLiteral("Księguj [F9]"), dolny);
    // Stays off until there are rows; from then on sprawdz_stawki_importu decides.
    Button_OK->setEnabled(false);
    dl->addWidget(Button_esc);
    dl->addWidget(Button_OK);
    gl->addWidget(dolny);

    connect(Button_esc, &QPushButton::clicked, this, &TForm_imp_UB::Button_escClick);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_imp_UB::Button_OKClick);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_imp_UB::Button_F4Click);
    connect(Button_del, &QPushButton::clicked, this, &TForm_imp_UB::Button_delClick);
    connect(Button_licz, &QPushButton::clicked, this, &TForm_imp_UB::Button_liczClick);
    connect(Button_plus_vat_a, &QPushButton::clicked, this, &TForm_imp_UB::Button_plus_vat_aClick);
    connect(Button_ignoruj, &QPushButton::clicked, this, [this] { Button_ignorujClick(1); });
    connect(Button_fisk, &QPushButton::clicked, this, [this] { Button_ignorujClick(2); });
    connect(Button_to_ksieguj, &QPushButton::clicked, this, &TForm_imp_UB::Button_to_ksiegujClick);
    connect(Button_adresy, &QPushButton::clicked, this, &TForm_imp_UB::Button_adresyClick);
    connect(Button_szukaj, &QPushButton::clicked, this, &TForm_imp_UB::Button_szukajClick);
    connect(Button_kontynuuj, &QPushButton::clicked, this, &TForm_imp_UB::Button_kontynuujClick);
    connect(Button_formularz, &QPushButton::clicked, this, &TForm_imp_UB::Button_formularzClick);
    connect(Button_export, &QPushButton::clicked, this, &TForm_imp_UB::Button_exportClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_imp_UB::Button_drukClick);
    // Set after the buttons exist, because filling the dataset can move its cursor and
    // poPrzewinieciu uses Button_del.
    source.afterScroll = [this](dane::ClientDataSet &) { poPrzewinieciu(); };
    wypelnijZbior(m_tabela, source);

    // The GTU markers belong to the JPK_V7 files in force from October 2020: 9/2020 gives false,
    // 10/2020 and 1/2021 give true.
    importuj_gtu = okres.rok > 2020 || (okres.rok == 2020 && okres.mc >= 10);
    if (dm().FBCONNm) {
        try {
            m_sv = Tdm::get_stawki_vat(*dm().FBCONNm, okres.rok);
        } catch (const std::exception &) {
            // Without the year's table the rate labels read 0 %: nothing can
            // be booked against them by mistake, the mapping shows it.
        }
    }
}

TForm_imp_UB::~TForm_imp_UB()
{
    // The grid outlives the members: it must not look at the dataset then.
    grid->setDataSet(nullptr);
    // The callback captures this, so it is dropped before the members it reaches are destroyed.
    source.afterScroll = {};
}

// Takes over the rows and fills the grid as the first half of the progress range, 0 to 50;
// przygotuj reports the second half. It returns false when the fill was stopped, and then the
// placeholder stays and booking stays off.
bool TForm_imp_UB::ustawTabele(TabelaImportu t, const PostepBudowy &postep)
{
    m_tabela = std::move(t);
    m_ma_wiersze = !m_tabela.wiersze().empty();
    if (!odswiezSiatke(0, postep, 0, 50))
        return false;
    if (m_ma_wiersze) {
        // A first setting only: przygotuj runs the full check of the mapping and may switch the
        // button off again.
        Button_OK->setEnabled(true);
        Panel_grida->hide();
        grid->show();
    }
    return true;
}

// An error while reading the layout is caught by naKrawedzi and shown to the user, so it does not
// stop the import.
void TForm_imp_UB::ustawKolumny(const QString &klucz, const QString &kodKatalogu)
{
    grid->Hint = klucz;
    const auto w = naKrawedzi([&] {
        grids::ustawgrid(*grid, grids::ustaw_nagl(kodKatalogu), QStringLiteral("M"));
        return true;
    });
    // A layout that cannot be read leaves the plain columns: the rows are
    // all there, only their look is not the saved one.
    if (!w)
        pokazBlad(this, QStringLiteral("Wystąpił błąd"), w.blad());
}

// Turns the dataset position into an index in m_tabela. A position outside the table gives row 0
// while there are rows and -1 when there are none, so callers have to test just for a negative
// result.
int TForm_imp_UB::biezacyWiersz() const
{
    const int i = source.position();
    return i >= 0 && static_cast<size_t>(i) < m_tabela.wiersze().size() ? i : (m_tabela.wiersze().empty() ? -1 : 0);
}

// Record numbers start at 1, so row 4 is record 5. A row outside the dataset leaves the cursor
// where it is, but the Delete button is still brought up to date.
void TForm_imp_UB::ustawWiersz(int wiersz)
{
    if (wiersz >= 0 && wiersz < source.recordCount())
        source.setRecNo(wiersz + 1);
    poPrzewinieciu();
}

// Copies the whole table into the dataset again and puts the cursor on the given row; a negative
// row keeps the present position. It must follow a change of the table, or the grid goes on
// showing the old values. The result is false when the fill was stopped.
bool TForm_imp_UB::odswiezSiatke(int wiersz, const PostepBudowy &postep, int od, int do_)
{
    KrokZbioru krok;
    // Scales the rows done to the od..do_ part of the progress range. With 50..100 and 30 of 120
    // rows, 50 * 30 / 120 is 12 in whole numbers, so 62 is reported. The max keeps an empty table
    // from dividing by zero.
    if (postep)
        krok = [&](size_t ile, size_t z) { return postep(od + int(size_t(do_ - od) * ile / std::max<size_t>(z, 1))); };
    if (!wypelnijZbior(m_tabela, source, wiersz < 0 ? std::max(source.position(), 0) : wiersz, krok))
        return false;
    poPrzewinieciu();
    return true;
}

// Names the settings section for the rate mapping, so that purchases, sales and lists do not
// overwrite one another's choices, nor JPK sources the others. Mode 10 gives "stawki_ub_F", but
// with zjpk it shares "stawki_ubj_S" with sales. The per-firm section is this name with "_" and
// the firm's number added.
QString TForm_imp_UB::sekcjaStawek() const
{
    if (zjpk)
        return QStringLiteral("stawki_ubj_") + (mode == 0 ? u'Z' : u'S');
    return QStringLiteral("stawki_ub_") + (mode == 0 ? u'Z' : mode == 10 ? u'F' : u'S');
}

// A window can be shown more than once, for example after being hidden; the preparation and the
// first question belong to the first time.
void TForm_imp_UB::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    if (!m_pokazany) {
        m_pokazany = true;
        FormShow();
    }
}

// The normal colour comes from the dialog's palette, because the combo's own may already be
// fuchsia. The mask removes the opacity byte: 0xFFFFFFFF becomes 0xFFFFFF.
void TForm_imp_UB::kolorCombo(QComboBox *c, bool brak)
{
    tlo(c, brak ? clFuchsia : palette().color(QPalette::Base).rgb() & 0xFFFFFF);
}

// A caller that wants progress may have run przygotuj already; running it again would apply the
// remembered mapping over the rows a second time.
void TForm_imp_UB::FormShow()
{
    if (!m_przygotowany)
        przygotuj();
    if (m_ma_wiersze) {
        if (const QScreen *s = screen())
            resize(s->availableGeometry().width() - 100, s->availableGeometry().height() - 200);
        grid->setFocus();
        // Purchases already mapped to other transactions: their VAT first.
        if (m_sa_poz_tp && mode == 0)
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // Runs from the event loop after the show event has returned, so the modal
                    // question opens over a finished window. The button's state is read at that
                    // moment, not when the call was queued.
                    if (!Button_plus_vat_a->isHidden() && Button_plus_vat_a->isEnabled()) {
                        Button_plus_vat_a->setFocus();
                        Button_plus_vat_aClick();
                    }
                },
                Qt::QueuedConnection);
    } else {
        Button_esc->setFocus();
    }
}

// Restores the remembered choices and applies them to the rows. The order matters: the list of
// allowed rates comes first, as the saved indexes point into it, then each source rate gets its
// qx, and then podstawStawki copies the mapping to the rows. The result is false when the last
// refill was stopped.
bool TForm_imp_UB::przygotuj(const PostepBudowy &postep)
{
    m_przygotowany = true;
    m_stawki = dopuszczalneStawki(mode != 0, m_sv);
    if (mode == 0)
        Button_fisk->hide();
    // The first rate of the year's table is the one offered on the "+ VAT" button and used by its
    // calculation.
    m_vat_a = m_sv[0];
    Button_plus_vat_a->setText(QStringLiteral("+ VAT ") + kwotaTekst(m_vat_a) + u'%');
    if (m_ma_wiersze) {
        tlo(findChild<QWidget *>(QStringLiteral("Panel_dolny")), mode != 0 ? 0xCC9966 : 0x558866);
        if (mode != 0)
            Button_plus_vat_a->hide();
        auto &sv_ub = m_tabela.stawki();
        // There are no combos for the rates beyond the limit, so they could not be mapped. The
        // flag keeps booking off whatever is chosen in the visible ones.
        if (sv_ub.size() > static_cast<size_t>(kMaksStawekZrodla)) {
            Label_il_st_ok->show();
            m_il_stawek_ok = false;
        }
        if (mode == 10)
            Label_skad->setText(QStringLiteral("na liście"));
        const QString sekcja = sekcjaStawek();
        for (size_t k = 0; k < sv_ub.size() && k < static_cast<size_t>(kMaksStawekZrodla); ++k) {
            Label_st[k]->setText(sv_ub[k].ub);
            Label_st[k]->show();
            QComboBox *c = CB[k];
            c->clear();
            c->addItems(m_stawki);
            c->show();
            // The shared setting is the fallback for the firm's own, and "-1" the fallback for
            // both.
            const QString ogolny = dm().konfiguracja_czytaj(sekcja, sv_ub[k].ub, QStringLiteral("-1"));
            bool ok = false;
            const int qx = dm().konfiguracja_czytaj(sekcja + u'_' + firmaId(), sv_ub[k].ub, ogolny).toInt(&ok);
            // A stored value counts only if it is a number inside the present list. A saved 9 with
            // 8 rates on the list gives -1, which leaves the combo empty and coloured until the
            // user chooses.
            sv_ub[k].qx = ok && qx >= 0 && qx < m_stawki.size() ? qx : -1;
            c->setCurrentIndex(sv_ub[k].qx);
            kolorCombo(c, c->currentIndex() < 0);
        }
        if (ryczalt) {
            GB_rycz->show();
            const QString def = dm().konfiguracja_czytaj(QStringLiteral("stawka_rycz_def"), QStringLiteral("IMP"),
                                                         QStringLiteral("?"));
            const QString pam = dm().konfiguracja_czytaj(QStringLiteral("stawka_rycz_") + firmaId(),
                                                         QStringLiteral("IMP"), def);
            if (dm().FBCONNm && dm().FBCONNf) {
                try {
                    m_sr = Tdm::get_stawki_rycz(*dm().FBCONNm, *dm().FBCONNf, okres.rok);
                } catch (const std::exception &) {
                    // Without the year's rates only "?" is offered: nothing is booked.
                }
            }
            CB_rycz->clear();
            CB_rycz->addItem(QStringLiteral("?"));
            // The flat rate is remembered as text and matched by amount, so its position in the
            // year's list may change. The entries start after "?", hence i + 1. A rate missing
            // from this year's list leaves "?" selected, and that blocks booking.
            const auto wart = Money::parse(Tdm::stringwaluty(pam).replace(u',', u'.').toStdString());
            int wybrana = 0;
            for (size_t i = 0; i < m_sr.size(); ++i) {
                CB_rycz->addItem(Tdm::myformatcurr(QStringLiteral("#0.00"), m_sr[i]) + QStringLiteral(" %"));
                if (pam != QLatin1String("?") && wart && *wart == m_sr[i])
                    wybrana = static_cast<int>(i) + 1;
            }
            CB_rycz->setCurrentIndex(wybrana);
            kolorCombo(CB_rycz, wybrana == 0);
        }
        // Sets the messages and the booking button for the restored choices, since setting the
        // indexes above did not run the check.
        sprawdz_stawki_importu();
        // The remembered mapping, on every row (an edited one too, without
        // a question): the grid is refilled once, on the first row.
        m_sa_poz_tp = podstawStawki(m_tabela, m_stawki);
        return odswiezSiatke(0, postep, 50, 100);
    } else {
        // Without rows nothing is left to work on, so the tools are switched off; the booking
        // button is still off from the constructor.
        for (QPushButton *b : {Button_licz, Button_druk, Button_del, Button_F4, Button_plus_vat_a, Button_ignoruj,
                               Button_fisk, Button_to_ksieguj, Button_adresy})
            b->setEnabled(false);
        for (QPushButton *b : {Button_szukaj, Button_kontynuuj, Button_formularz, Button_export})
            b->hide();
        GB_stawki->hide();
    }
    return true;
}

// Decides in one place whether booking is possible: rows present, not too many source rates, each
// shown combo set and, for the flat-rate tax, a rate chosen. It must run after a change to any of
// these. The result covers the VAT combos alone.
bool TForm_imp_UB::sprawdz_stawki_importu()
{
    bool wszystkie = true;
    // isHidden tells whether the combo itself was hidden, so the check also works before the
    // dialog is on screen, when isVisible would be false for all of them.
    for (QComboBox *c : CB)
        if (!c->isHidden() && c->currentIndex() < 0)
            wszystkie = false;
    Label_st_ok->setVisible(!wszystkie);
    const bool rycz = !ryczalt || CB_rycz->currentIndex() > 0;
    if (ryczalt)
        Label_rycz_ok->setVisible(!rycz);
    Button_OK->setEnabled(wszystkie && rycz && m_il_stawek_ok && m_ma_wiersze);
    return wszystkie;
}

// Applies the current mapping to the rows. With pytaj set, the callback asks before replacing the
// rate of a row edited by hand, and an answer for all positions ends the questions. It returns
// what podstawStawki reports, which CB_Change uses to decide whether to offer the VAT calculation.
bool TForm_imp_UB::podstaw_stawki_importu(bool pytaj)
{
    const int biezacy = biezacyWiersz();
    int stala = 0;   // 1 replace all, 2 keep all, after "(dla wszystkich pozycji)" or Esc
    const auto zastap = [&](const WierszImportu &w) -> bool {
        if (!pytaj)
            return true;
        if (stala)
            return stala == 1;
        const auto &wiersze = m_tabela.wiersze();
        const WierszImportu *g = &w;
        // The row's index is worked out from its address, so podstawStawki has to pass the element
        // of the table's own vector, not a copy.
        const size_t i = static_cast<size_t>(&w - wiersze.data());
        // The question names the document, and its number stands on the document's first row, not
        // on the later ones.
        if (i < wiersze.size())
            g = &wiersze[m_tabela.dokumentWiersza(i).first];
        const int a = wybor(this,
                            QStringLiteral("Poz. ") + QString::number(g->lp) + QStringLiteral(" (Nr faktury: ")
                                + g->dokument.trimmed() + QStringLiteral(") była edytowana. Podstawić nową stawkę VAT dla rejestru?"),
                            {QStringLiteral("Tak"), QStringLiteral("Tak (dla wszystkich pozycji)"), QStringLiteral("Nie"),
                             QStringLiteral("Nie (dla wszystkich pozycji)")},
                            1, 0);
        // Answers are numbered from 1 and Esc gives 0. Answer 1 replaces this rate and 3 keeps it,
        // and both ask again at the next edited row; 2 replaces from here on; 4 and Esc keep from
        // here on.
        if (a == 2)
            stala = 1;
        else if (a == 4 || a == 0)
            stala = 2;
        return a == 1 || a == 2;
    };
    const bool tp = podstawStawki(m_tabela, m_stawki, zastap);
    odswiezSiatke(biezacy);
    return tp;
}

// The new index goes into the table first, because podstawStawki reads the mapping from there and
// not from the combo. The VAT question follows when the rate just chosen is a "-TP" one.
void TForm_imp_UB::CB_Change(int k)
{
    QComboBox *c = CB[static_cast<size_t>(k)];
    kolorCombo(c, c->currentIndex() < 0);
    m_tabela.stawki()[static_cast<size_t>(k)].qx = c->currentIndex();
    if (podstaw_stawki_importu(true) && c->currentText().contains(QLatin1String("-TP")))
        Button_plus_vat_aClick();
    sprawdz_stawki_importu();
}

// Deleting removes a whole document, so the button works on the document's first row and is off on
// the others.
void TForm_imp_UB::poPrzewinieciu()
{
    const int w = biezacyWiersz();
    Button_del->setEnabled(m_ma_wiersze && w >= 0 && static_cast<size_t>(w) < m_tabela.wiersze().size()
                           && m_tabela.wiersze()[static_cast<size_t>(w)].pierwszy());
}

// Letter keys count only without modifiers, so Ctrl+S does not start a search, while printing
// needs Ctrl. The keypad flag is masked out because it says where the key is, not that a modifier
// is held.
bool TForm_imp_UB::FormKeyDown(QKeyEvent *e)
{
    const bool bez = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (e->key()) {
    case Qt::Key_Escape: return nacisnij(Button_esc);
    case Qt::Key_F9: return nacisnij(Button_OK);
    case Qt::Key_F4: return nacisnij(Button_F4);
    case Qt::Key_Delete: return nacisnij(Button_del);
    case Qt::Key_L: return bez && nacisnij(Button_licz);
    case Qt::Key_S: return bez && nacisnij(Button_szukaj);
    case Qt::Key_K: return bez && nacisnij(Button_kontynuuj);
    case Qt::Key_X: return bez && nacisnij(Button_export);
    case Qt::Key_Space: return nacisnij(Button_formularz);
    case Qt::Key_P: return (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier && nacisnij(Button_druk);
    default: return false;
    }
}

void TForm_imp_UB::Button_escClick()
{
    zamknij(0);
}

// Books the table in steps that can each stop it: missing rates, the confirmation dialog, the
// plan, the booking itself. After a failure the screen stays open with the rows in place, so the
// user can correct them and try again.
void TForm_imp_UB::Button_OKClick()
{
    Tdm &d = dm();
    // Checks the rows and not just the combos: a row edited in F4, or kept in answer to the
    // substitution question, need not follow the mapping on the right.
    if (brakPrzypisania(m_tabela, m_stawki)) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Brak przypisania stawki VAT"), QString(), clYellow,
                     clBlack);
        grid->setFocus();
        return;
    }
    if (ryczalt && CB_rycz->currentIndex() <= 0) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Brak przypisania stawki stawki ryczałtu"), QString(),
                     clYellow, clBlack);
        grid->setFocus();
        return;
    }
    // The checks start from the earliest document to be booked, wherever the
    // cursor stands.
    const TDate pierwszy = najwczesniejszaData(m_tabela, false);
    // The dialog works on this same table and marks duplicates in it, so the grid is refilled
    // afterwards whatever the answer. The choice of target is offered for modes 1 to 9.
    TForm_imp_F9 f9(this, m_tabela, pierwszy, defday, minday, mode >= 1 && mode <= 9);
    f9.exec();
    odswiezSiatke();
    const int odp = f9.odpowiedz;
    // Answer 2 gives up the import and closes the screen, while cancelling returns to the grid for
    // further changes; 1 goes on to booking.
    if (odp == 2) {
        zamknij(0);
        return;
    }
    if (odp != 1) {
        grid->setFocus();
        return;
    }
    // The mapping is remembered whatever the booking does next.
    const QString sekcja = sekcjaStawek();
    // Saved under the firm's section and the shared one, in the form przygotuj reads: the position
    // on the list of allowed rates.
    for (size_t k = 0; k < m_tabela.stawki().size() && k < static_cast<size_t>(kMaksStawekZrodla); ++k) {
        const QString ub = m_tabela.stawki()[k].ub;
        const QString qx = QString::number(CB[k]->currentIndex());
        d.konfiguracja_pisz(sekcja + u'_' + firmaId(), ub, qx);
        d.konfiguracja_pisz(sekcja, ub, qx);
    }
    if (ryczalt) {
        d.konfiguracja_pisz(QStringLiteral("stawka_rycz_") + firmaId(), QStringLiteral("IMP"), CB_rycz->currentText());
        d.konfiguracja_pisz(QStringLiteral("stawka_rycz_def"), QStringLiteral("IMP"), CB_rycz->currentText());
    }
    UstawieniaPlanu u;
    // Index 0 is "?", so combo index 3 means m_sr[2]. The earlier return for an index of 0 or less
    // keeps the subtraction in range.
    if (ryczalt)
        u.stawka_rycz = m_sr[static_cast<size_t>(CB_rycz->currentIndex() - 1)];
    u.mode = mode;
    u.ryczalt = ryczalt;
    u.importuj_gtu = importuj_gtu;
    u.ksiega = akt_ksiega;
    u.okres = okres;
    u.minday = minday;
    u.sv = m_sv;
    u.stawki = m_stawki;
    u.cel = f9.cel();
    u.pomin_duplikaty = f9.pominDuplikaty();
    // The plan is made from the table and the settings alone, without the database, so an error in
    // the rows is reported before booking starts.
    const WynikPlanu plan = planuj(m_tabela, u);
    if (!plan.ok()) {
        pokazBlad(this, plan.blad.komunikat(), plan.blad.tekst);
        grid->setFocus();
        return;
    }
    // Keeps clicks and keys away from the table while it is being booked. It is undone before the
    // result is handled, so an error message and the grid can take the focus.
    setEnabled(false);
    Label_progres->show();
    ProgressBar->setRange(0, static_cast<int>(plan.plan->dokumenty.size()));
    ProgressBar->setValue(0);
    ProgressBar->show();
    d.czekaj(true);
    WynikKsiegowania w;
    if (!d.FBCONNf) {
        w.blad = {QStringLiteral("0"), QStringLiteral("Brak połączenia z bazą firmy")};
    } else {
        w = ksiegujPlan(d, *d.FBCONNf, *plan.plan, [this](int zrobione, int wszystkie) {
            ProgressBar->setValue(zrobione);
            // Draws the bar at once, as the event loop does not get control between documents.
            ProgressBar->repaint();
            if (postep)
                postep(zrobione, wszystkie);
        });
    }
    d.czekaj(false);
    Label_progres->hide();
    ProgressBar->hide();
    setEnabled(true);
    if (!w.ok) {
        pokazBlad(this, w.blad.komunikat(), w.blad.tekst);
        grid->setFocus();
        return;
    }
    // Set after a successful booking only, before the screen closes.
    ksiegowano = true;
    zamknij(1);
}

void TForm_imp_UB::Button_delClick()
{
    const int w = biezacyWiersz();
    if (w < 0 || !m_tabela.wiersze()[static_cast<size_t>(w)].pierwszy())
        return;
    const WierszImportu &r = m_tabela.wiersze()[static_cast<size_t>(w)];
    if (dm().taknie(QStringLiteral("Potwierdź"), QStringLiteral("Usunąć dokument ") + r.dokument.trimmed()
                                                     + QStringLiteral(" z tabeli?"),
                    2, u'X')) {
        // Removes the document with its further rows. The reference r points into those rows and
        // must not be used after this call.
        m_tabela.usunDokument(static_cast<size_t>(w));
        // The same row number now belongs to the document that followed, if there was one.
        odswiezSiatke(w);
    }
    grid->setFocus();
}

void TForm_imp_UB::Button_liczClick()
{
    printing::podsumuj_grid(this, QStringLiteral("Podsumowanie importu"), *grid, {}, QStringLiteral("#LP#NETTO_DOK#"),
                            QString());
    grid->setFocus();
}

void TForm_imp_UB::Button_szukajClick()
{
    // Searching on makes sense once a search has succeeded, so its result switches the continue
    // button. The second argument tells a new search from a continued one.
    Button_kontynuuj->setEnabled(grids::szukaj_w_gridzie(this, false, grid, Label_szukaj));
}

void TForm_imp_UB::Button_kontynuujClick()
{
    grids::szukaj_w_gridzie(this, true, grid, Label_szukaj);
}

void TForm_imp_UB::Button_formularzClick()
{
    grids::podglad_pozycji(this, false, grid, Panel_dolny->palette().color(QPalette::Window).rgb() & 0xFFFFFF);
    grid->setFocus();
}

void TForm_imp_UB::Button_exportClick()
{
    grids::export_do_pliku(this, grid, Label_tytul->text());
    grid->setFocus();
}

void TForm_imp_UB::Button_drukClick()
{
    grids::rparamstamp p;
    p.jlp = true;
    p.tyt1 = QStringLiteral("Import danych z zewnątrz.");
    p.tyt2 = Label_tytul->text();
    p.def_printer = 0;
    p.pole = QStringList{QStringLiteral("DOKUMENT"),   QStringLiteral("DATA"),       QStringLiteral("KWOTA_NETTO"),
                         QStringLiteral("KWOTA_VAT"),  QStringLiteral("BRUTTO_DOK"), QStringLiteral("VAT_UB"),
                         QStringLiteral("KONTRAHENT"), QStringLiteral("ADRES"),      QStringLiteral("NIP"),
                         QStringLiteral("TERMIN"),     QStringLiteral("ZAPLATA")};
    p.aa = QStringLiteral("11222100100");
    p.str_od = 1;
    p.str_do = 99;
    // The result starts as successful, so the error message depends on druk_tabeli clearing ok.
    refekt w{true, 0, 0, 0, QString(), 0};
    printing::druk_tabeli(this, true, *grid, p, w);
    if (!w.ok)
        dm().pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Wystąpił błąd wydruku"), wNawiasach(w.text),
                        clRed, clBlack);
    grid->setFocus();
}

void TForm_imp_UB::Button_plus_vat_aClick()
{
    const QString st = kwotaTekst(m_vat_a);
    const int a = wybor(this, QStringLiteral("Wyliczenie wartości VAT wg stawki ") + st + u'%',
                        {QStringLiteral("Wylicz VAT dla poz. w których \"VAT=0\" i \"St.VAT w Rejestrach\" zawiera \"-TP\""),
                         QStringLiteral("Wylicz VAT dla poz. w których \"St.VAT w Rejestrach\" zawiera \"-TP\""),
                         QStringLiteral("Anuluj [Esc]")},
                        1, 3);
    // Cancel and Esc both give 3; anything except the two calculations leaves the table untouched.
    if (a != 1 && a != 2) {
        grid->setFocus();
        return;
    }
    int ile = 0;
    const Money proc = Tdm::myround(m_vat_a, 2);
    for (WierszImportu &w : m_tabela.wiersze()) {
        if (!w.vat_qx.contains(QLatin1String("-TP"), Qt::CaseInsensitive) || (a == 1 && !w.kwota_vat.isZero()))
            continue;
        w.kwota_vat = ksiega::procent(w.kwota_netto, proc);
        w.edytowano = QStringLiteral(" ");
        ++ile;
    }
    odswiezSiatke();
    if (ile > 0)
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Zaktualizowano wartość VAT"),
                        QStringLiteral("na ") + QString::number(ile) + QStringLiteral(" poz."), clMoneyGreen, clBlack);
    else
        dm().pokaz_info(this, QStringLiteral("Informacja"), QStringLiteral("Brak pozycji spełniająceych warunek"),
                        QStringLiteral("VAT nie został wyliczony"), clMoneyGreen, clBlack);
    grid->setFocus();
}

// The first use excludes the whole table and then brings back the pointed document. Later uses add
// further documents, because m_skreslono keeps the exclusion from being repeated: after document A
// and then B, both will be booked.
void TForm_imp_UB::Button_to_ksiegujClick()
{
    const int biezacy = biezacyWiersz();
    if (biezacy < 0)
        return;
    auto &wiersze = m_tabela.wiersze();
    if (!m_skreslono) {
        m_skreslono = true;
        for (WierszImportu &w : wiersze)
            w.ignoruj = QStringLiteral("X");
    }
    const QDate dzis = QDate::currentDate();
    // Today's date is put in only when it falls in the month being booked; otherwise the rows keep
    // their dates and the user is told to check them.
    const bool wMiesiacu = dzis.year() == okres.rok && dzis.month() == okres.mc;
    // The document's rows are a to b - 1, so a document of three rows starting at 4 gives 4 and 7.
    const auto [a, b] = m_tabela.dokumentWiersza(static_cast<size_t>(biezacy));
    bool odznaczone = false;
    for (size_t i = a; i < b; ++i) {
        // Rows that are already to be booked are passed over and keep their date. If this holds
        // for the whole document, no message appears.
        if (!wiersze[i].wykluczony())
            continue;
        wiersze[i].ignoruj = QStringLiteral(" ");
        odznaczone = true;
        if (wMiesiacu)
            wiersze[i].data = TDate::fromQDate(dzis);
    }
    odswiezSiatke(biezacy);
    if (odznaczone && wMiesiacu)
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Wstawiono dzisiejszą datę"),
                        QStringLiteral("księgowania"), clMoneyGreen, clBlack);
    else if (odznaczone)
        dm().pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Sprawdź datę księgowania"),
                        QStringLiteral("Dzisiejsza data poza zakresem"), clYellow, clBlack);
    grid->setFocus();
}

// The dialog works on a copy of the row, and the table changes only when it was confirmed.
// Document fields are offered on a document's first row, hence the pierwszy argument.
void TForm_imp_UB::Button_F4Click()
{
    const int w = biezacyWiersz();
    if (w < 0 || m_tabela.wiersze()[static_cast<size_t>(w)].id <= 0) {
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen,
                        clBlack);
        return;
    }
    const WierszImportu &r = m_tabela.wiersze()[static_cast<size_t>(w)];
    TForm_imp_F4 f4(this, doEdycji(m_tabela, static_cast<size_t>(w), importuj_gtu, mode == 0), r.pierwszy(), mode,
                    m_stawki, r.vat_ub, m_vat_a);
    f4.exec();
    if (f4.ico) {
        zapiszEdycje(m_tabela, static_cast<size_t>(w), f4.edycja());
        odswiezSiatke(w);
    }
    grid->setFocus();
}

void TForm_imp_UB::Button_ignorujClick(int tag)
{
    const int w = biezacyWiersz();
    if (w < 0 || m_tabela.wiersze()[static_cast<size_t>(w)].id <= 0) {
        dm().pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen,
                        clBlack);
        return;
    }
    const bool fisk = tag == 2;
    // The mark is read from the document's first row, as the cursor may stand on a later one.
    // Cleared marks are stored as a space, so the text is trimmed before the test.
    const WierszImportu &g = m_tabela.wiersze()[m_tabela.dokumentWiersza(static_cast<size_t>(w)).first];
    TForm_imp_opusc o(this, tag, g.dokument, !(fisk ? g.fisk : g.ignoruj).trimmed().isEmpty(),
                      m_tabela.maKolumne(QStringLiteral("FP")));
    o.exec();
    if (o.ico == 1) {
        // The condition is remembered for a confirmed change only. The dialog object still exists
        // here, so its controls can be read although the window is closed.
        o.zapamietaj();
        oznaczWiersze(m_tabela, static_cast<size_t>(w), o.zakres(), o.warunek(), o.rodzaj(), fisk);
        odswiezSiatke(w);
    }
    ustawWiersz(w);
    grid->setFocus();
}

// One button starts and stops the run and tells the two apart by its caption, so the text set
// below must stay equal to the one tested here.
void TForm_imp_UB::Button_adresyClick()
{
    if (Button_adresy->text().toUpper() == QLatin1String("PRZERWIJ")) {
        m_przerwij = true;
        return;
    }
    if (!dm().taknie(QStringLiteral("Potwierdź"),
                     QStringLiteral("Uzupełnić puste adresy na podstawie NIPu korzystając z bazy GUS?"), 1)) {
        grid->setFocus();
        return;
    }
    m_przerwij = false;
    m_wylaczone.clear();
    // Collects just the buttons that were on, so that the end of the run does not switch on one
    // that had been off for another reason.
    for (QPushButton *b : findChildren<QPushButton *>())
        if (b != Button_adresy && b->isEnabled()) {
            b->setEnabled(false);
            m_wylaczone.push_back(b);
        }
    Button_adresy->setText(QStringLiteral("Przerwij"));
    m_uslugi = std::make_unique<UslugiAdresow>();
    // The work goes row by row through the event loop, so the window is redrawn and a click on
    // "Przerwij" is taken between two lookups.
    QMetaObject::invokeMethod(this, [this] { adresWiersza(0); }, Qt::QueuedConnection);
}

// Handles row i and queues the next one; the run ends after the last row, on a stop or when the
// service is gone. A row that needs no address, or whose NIP finds no firm, is left unchanged.
void TForm_imp_UB::adresWiersza(size_t i)
{
    auto &wiersze = m_tabela.wiersze();
    if (i >= wiersze.size() || !m_uslugi) {
        koniecAdresow();
        return;
    }
    WierszImportu &w = wiersze[i];
    if (doUzupelnieniaAdresu(w)) {
        const uslugi::TBIR1RegonNip r = m_uslugi->u->rejestr(Tdm::stringcyfrowy(w.nip));
        if (registers::jestFirma(r)) {
            // The address is cut to 50 characters after the outer spaces are removed.
            w.adres = Tdm::make_adres(r.KodPocztowy, r.Miejscowosc, r.Ulica, r.NrNieruchomosci, r.NrLokalu)
                          .trimmed()
                          .left(50);
            // Rewrites this one row in the dataset instead of refilling the whole grid after each
            // address found.
            odswiezWiersz(m_tabela, source, i);
        }
    }
    // Tested after the lookup: a click taken before row 5 still lets row 5 finish, and row 6 is
    // not queued.
    if (m_przerwij) {
        koniecAdresow();
        return;
    }
    QMetaObject::invokeMethod(this, [this, i] { adresWiersza(i + 1); }, Qt::QueuedConnection);
}

void TForm_imp_UB::koniecAdresow()
{
    for (QPushButton *b : m_wylaczone)
        b->setEnabled(true);
    m_wylaczone.clear();
    m_uslugi.reset();
    Button_adresy->setText(QStringLiteral("Uzupełnij adresy"));
    // Button_del depends on the row under the cursor, which may have changed during the run, so
    // its state is worked out again after the general switch-on.
    poPrzewinieciu();
    grid->setFocus();
}

// ---- the confirmation ----

TForm_imp_F9::TForm_imp_F9(QWidget *owner, TabelaImportu &t, TDate pierwszy, int defday, int minday, bool pokazCel)
    : VDialog(owner), m_t(t), m_pierwszy(pierwszy), m_defday(defday), m_minday(minday), m_pokazCel(pokazCel)
{
    setWindowTitle(QStringLiteral("Potwierdź księgowanie importu"));
    auto *l = new QVBoxLayout(this);
    Label_tytul = new QLabel(QStringLiteral("Sprawdzam daty i numery dokumentów raportu"), this);
    Label_dni = new QLabel(this);
    Label_rem = new QLabel(QStringLiteral("Remanent późniejszy niż data dokumentu w raporcie."), this);
    Label_zdublowane = new QLabel(this);
    SB = new QLabel(this);
    SB->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *przewijanie = new QScrollArea(this);
    przewijanie->setWidget(SB);
    przewijanie->setWidgetResizable(true);
    // The scroll area is kept in no member; sprawdz finds it by this name to show it.
    przewijanie->setObjectName(QStringLiteral("SB_obszar"));
    CheckBox_skip = new QCheckBox(QStringLiteral("Pomiń te dokumenty"), this);
    Label_uciete = new QLabel(this);
    Label_uciete->setObjectName(QStringLiteral("Label_uciete"));
    Label_uciete->setWordWrap(true);
    Label_uciete->setTextInteractionFlags(Qt::TextSelectableByMouse);
    GB_cel = new QGroupBox(QStringLiteral(" Księgować: "), this);
    auto *gc = new QVBoxLayout(GB_cel);
    RadioButton1 = new QRadioButton(QStringLiteral("do Księgi i Rejestrów"), GB_cel);
    RadioButton2 = new QRadioButton(QStringLiteral("tylko do Rejestrów"), GB_cel);
    RadioButton3 = new QRadioButton(QStringLiteral("do Rejestrów wszystko,"), GB_cel);
    RadioButton1->setChecked(true);
    Label_fisk = new QLabel(QStringLiteral("(w tabeli brak dokumentów\r\noznaczonych jako fiskale)"), GB_cel);
    gc->addWidget(RadioButton1);
    gc->addWidget(RadioButton2);
    gc->addWidget(RadioButton3);
    gc->addWidget(new QLabel(QStringLiteral("do Księgi tylko niefiskalne"), GB_cel));
    gc->addWidget(Label_fisk);
    for (QWidget *w : std::initializer_list<QWidget *>{Label_tytul, Label_dni, Label_rem, Label_zdublowane, przewijanie,
                                                       CheckBox_skip, Label_uciete, GB_cel})
        l->addWidget(w);
    auto *przyciski = new QHBoxLayout;
    Button_tak = przycisk(QStringLiteral("Księgować [T]"));
    Button_nie = przycisk(QStringLiteral("Nie księgować [N]"));
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"));
    // The buttons stay off until sprawdz has finished, so an answer cannot be given before the
    // check, by mouse or by key.
    for (QPushButton *b : {Button_tak, Button_nie, Button_esc}) {
        b->setEnabled(false);
        przyciski->addWidget(b);
    }
    l->addLayout(przyciski);
    for (QWidget *w : std::initializer_list<QWidget *>{Label_dni, Label_rem, Label_zdublowane, przewijanie, CheckBox_skip,
                                                       Label_uciete, GB_cel, Label_fisk})
        w->hide();

    connect(Button_tak, &QPushButton::clicked, this, [this] {
        // The target is remembered only when the user could choose it; an import without the
        // choice leaves the saved one alone.
        if (!GB_cel->isHidden()) {
            const QString c = RadioButton3->isChecked() ? QStringLiteral("3")
                              : RadioButton2->isChecked() ? QStringLiteral("2")
                                                          : QStringLiteral("1");
            dm().konfiguracja_pisz(QStringLiteral("import"), QStringLiteral("ZR_cel_") + firmaId(), c);
            dm().konfiguracja_pisz(QStringLiteral("import"), QStringLiteral("ZR_cel"), c);
        }
        odpowiedz = 1;
        zamknij(1);
    });
    connect(Button_nie, &QPushButton::clicked, this, [this] {
        odpowiedz = 2;
        zamknij(2);
    });
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        odpowiedz = 3;
        zamknij(3);
    });
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{CheckBox_skip, RadioButton1, RadioButton2, RadioButton3})
        connect(b, &QAbstractButton::clicked, this, &TForm_imp_F9::stylOstrzezenia);

    // Compares days of the month: with the last entry on the 15th, an earliest document from the
    // 10th gives a warning and one from the 15th does not. An invalid date counts as day 0 and
    // gives none. The warning does not prevent booking.
    const QDate q = pierwszy.toQDate();
    const int dzien = q.isValid() ? q.day() : 0;
    const QString mc = nazwaMiesiaca(okres.mc);
    m_problemDaty = dzien > 0 && dzien < m_defday;
    if (m_problemDaty)
        Label_dni->setText(QStringLiteral("Minimalna data raportu (") + QString::number(dzien) + u' ' + mc
                           + QStringLiteral(") \rmniejsza od ostatniego zapisu w księdze (") + QString::number(m_defday)
                           + u' ' + mc + QStringLiteral(")."));
}

// False in one case: the box was shown and left unchecked. isHidden is used because the caller
// asks after the dialog has closed, when isVisible would be false for each control.
bool TForm_imp_F9::pominDuplikaty() const
{
    return !(!CheckBox_skip->isHidden() && !CheckBox_skip->isChecked());
}

// When the choice was not offered, the target is the ledger and the registers, whatever the
// buttons say.
CelKsiegowania TForm_imp_F9::cel() const
{
    if (GB_cel->isHidden())
        return CelKsiegowania::KsiegaIRejestry;
    return RadioButton2->isChecked()   ? CelKsiegowania::TylkoRejestry
           : RadioButton3->isChecked() ? CelKsiegowania::RejestryINiefiskalne
                                       : CelKsiegowania::KsiegaIRejestry;
}

void TForm_imp_F9::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    if (!m_sprawdzony) {
        m_sprawdzony = true;
        // Queued so that the window with its "checking" title can appear before the year's
        // documents are read from the database; the flag makes the check run once.
        QMetaObject::invokeMethod(this, &TForm_imp_F9::sprawdz, Qt::QueuedConnection);
    }
}

// Compares the table with the documents booked in the year and sets up the dialog from the result.
// It can end in three ways: a read error or a document before minday leaves booking off, a warning
// asks for a deliberate click, and a table without remarks puts the focus on booking.
void TForm_imp_F9::sprawdz()
{
    Tdm &d = dm();
    // Without a connection to the firm's database the index stays empty, so there is nothing to
    // find duplicates against.
    IndeksDokumentow indeks;
    if (d.FBCONNf) {
        const auto w = naKrawedzi([&] { return IndeksDokumentow::wczytaj(*d.FBCONNf, okres.rok); });
        if (!w) {
            pokazBlad(this, QStringLiteral("Wystąpił błąd"), w.blad());
            Button_esc->setEnabled(true);
            Button_nie->setEnabled(true);
            Button_esc->setFocus();
            return;
        }
        indeks = *w;
    }
    m_dup = oznaczDuplikaty(m_t, indeks);
    QString linie;
    for (const QString &s : m_dup.linie)
        linie += s + u'\n';
    SB->setText(linie);
    // These numbers match only in their cut form, so they are listed as a warning and booked; the
    // box for skipping does not cover them.
    if (!m_dup.niepewne.isEmpty()) {
        Label_uciete->setText(QStringLiteral("Numery ucięte do ") + QString::number(WierszImportu::kDlugoscDokumentu)
                              + QStringLiteral(" znaków, pod którymi już coś zaksięgowano; to nie dowodzi, że to te "
                                               "same dokumenty (zostaną zaksięgowane):\n")
                              + m_dup.niepewne.join(u'\n'));
        Label_uciete->show();
    }
    Label_fisk->setVisible(!m_dup.fiskalnyJest);
    Button_esc->setEnabled(true);
    Button_nie->setEnabled(true);
    const QDate q = m_pierwszy.toQDate();
    // A hard stop, unlike the defday warning: with minday 10 and an earliest document from the
    // 8th, the method returns before Button_tak is switched on, and the answers left are no and
    // cancel.
    if (q.isValid() && q.day() < m_minday) {
        Label_rem->show();
        Button_esc->setFocus();
        return;
    }
    if (m_pokazCel) {
        GB_cel->show();
        const QString c = d.konfiguracja_czytaj(QStringLiteral("import"), QStringLiteral("ZR_cel_") + firmaId(),
                                                d.konfiguracja_czytaj(QStringLiteral("import"), QStringLiteral("ZR_cel"),
                                                                      QStringLiteral("1")));
        (c == QLatin1String("3") ? RadioButton3 : c == QLatin1String("2") ? RadioButton2 : RadioButton1)->setChecked(true);
    } else {
        RadioButton1->setChecked(true);
    }
    Button_tak->setEnabled(true);
    // Three causes lead to the warning, but the skip box and the list of numbers appear for
    // certain duplicates alone. Focus goes to cancel, so a reflex key press does not book.
    if (m_dup.ile > 0 || m_problemDaty || !m_dup.niepewne.isEmpty()) {
        Label_tytul->setText(QStringLiteral("Ostrzeżenie: "));
        if (m_dup.ile > 0) {
            CheckBox_skip->show();
            QString gdzie = (m_dup.wKsiedze ? QStringLiteral("Księdze") : QString())
                            + (m_dup.wKsiedze && m_dup.wRejestrze ? QStringLiteral(" lub ") : QString())
                            + (m_dup.wRejestrze ? QStringLiteral("Rejestrze") : QString());
            Label_zdublowane->setText(QStringLiteral("Dokumenty o następujących\rnumerach są już zaksięgowane\rw ")
                                      + gdzie + u':');
            Label_zdublowane->show();
            findChild<QWidget *>(QStringLiteral("SB_obszar"))->show();
        }
        if (m_problemDaty)
            Label_dni->show();
        // The new caption has no "[T]", which also switches off the T shortcut in FormKeyDown.
        Button_tak->setText(QStringLiteral("Księgować pomimo powyższego ostrzeżenia"));
        Button_esc->setFocus();
    } else {
        Label_tytul->setText(QStringLiteral("Raport sprawdzony."));
        Button_tak->setFocus();
    }
    // Comes last because it depends on the restored target: a duplicate may not matter for it, and
    // then the normal caption returns.
    stylOstrzezenia();
}

// Decides whether the duplicates found matter for the current choices. They do not if they are
// skipped, if booking goes to the registers alone and none is there, or if the ledger gets
// non-fiscal documents alone and neither the registers nor the ledger's non-fiscal ones clash. A
// duplicate found just in the ledger thus stops being a warning under "tylko do Rejestrów".
void TForm_imp_F9::stylOstrzezenia()
{
    if (m_dup.ile == 0)
        return;
    const bool ostrzezenie = !(CheckBox_skip->isChecked() || (RadioButton2->isChecked() && !m_dup.wRejestrze)
                               || (RadioButton3->isChecked() && !m_dup.wRejestrze && !m_dup.niefiskalnyWKsiedze));
    Label_zdublowane->setStyleSheet(ostrzezenie ? QStringLiteral("color: #FF00FF") : QStringLiteral("color: black"));
    // The plain caption, and the T key with it, returns only if the date gives no warning either.
    if (ostrzezenie)
        Button_tak->setText(QStringLiteral("Księgować pomimo powyższego ostrzeżenia"));
    else if (!m_problemDaty)
        Button_tak->setText(QStringLiteral("Księgować [T]"));
}

bool TForm_imp_F9::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return nacisnij(Button_esc);
    case Qt::Key_N: return nacisnij(Button_nie);
    // T works while the caption offers it; under a warning, booking takes a deliberate press of
    // the button.
    case Qt::Key_T: return Button_tak->text().contains(QLatin1String("[T]")) && nacisnij(Button_tak);
    default: return false;
    }
}

} // namespace vimo::import
