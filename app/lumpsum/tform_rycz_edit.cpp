/*
 * Shows one entry of the lump-sum register, pages through the list it came from, and edits, prints
 * or deletes it. pokaz_zapis loads the row into the widgets, and the print and save paths read
 * their values back from those widgets. The field poziom_edycji governs the screen: 0 is viewing,
 * 1 opens the text fields, 2 also opens the day and the amounts, and ustaw_poziom_edycji turns the
 * level into locks and buttons. A successful save or a cancelled edit goes back through
 * pokaz_zapis, which resets the level. The field edited_id remembers the last entry changed and is
 * handed to zamknij on closing.
 */
#include "tform_rycz_edit.h"

#include "tdm.h"

#include <dlugosc_pola.h>
#include <pole_dnia.h>
#include <client_dataset.h>
#include <moje_drukowanie.h>
#include <pokaz_bledu.h>
#include <tform_druk.h>
#include <tform_taknie.h>

#include <vimo/db/db.h>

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
#include <QTimer>
#include <QVBoxLayout>
#include "ryczalt_p.h"

using vimo::kwoty::PoleKwoty;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::wybor;

namespace vimo::ryczalt {

namespace {

using ryczalt_p::sumaTekst;
using ryczalt_p::kProg;

// An amount in a currency of rate `kurs`, to the grosz, a half away from
// zero as the program's rounding takes it.
Money wWalucie(Money kwota, Money kurs)
{
    // The quotient is a count of hundredths, and the last factor turns it back into raw units of
    // 1/10000. For 100.00 at rate 4.30: 1000000 * 100 / 43000 = 2325.58, rounded to 2326, which is
    // 23.26. The 128-bit product leaves room for the multiplication by 100. The rate must not be
    // zero, so callers check kursObcy first.
    return Money::fromWide(roundedQuotient(__int128(kwota.raw()) * 100, kurs.raw()) * 100);
}

// A rate within 0.009 of 1 or of 0 means the amounts are in zlotys.
bool kursObcy(Money kurs)
{
    // The second test also protects the division in wWalucie: a zero rate is never treated as
    // foreign. A rate of 1.005 still counts as zlotys, 1.01 does not.
    return (kurs - Money::fromUnits(1)).abs() > kProg && kurs.abs() > kProg;
}

// The blue bold style marks a locked field; the empty style sheet gives an editable one its
// ordinary look back.
void tylkoOdczyt(QLineEdit *e, bool ro)
{
    e->setReadOnly(ro);
    e->setStyleSheet(ro ? QStringLiteral("color: blue; font-weight: bold") : QString());
}

} // namespace

// Builds and wires the widgets only. No entry is read here, because id, CDS and akt_ksiega are set
// on the finished object by pokaz_edycje_ryczaltu.
TForm_rycz_edit::TForm_rycz_edit(QWidget *parent) : dialogi::EkranDokowany(parent)
{
    setWindowTitle(QStringLiteral("Ryczałt Edit"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x66, 0x99, 0xBB));
    setPalette(pal);
    auto *l = new QVBoxLayout(this);
    Label_tytul = new QLabel(QStringLiteral("Przeglądanie"));
    QFont f = Label_tytul->font();
    f.setBold(true);
    Label_tytul->setFont(f);
    l->addWidget(Label_tytul);
    Label_lp = new QLabel;
    Label_nazwa = new QLabel;
    Label_adres = new QLabel;
    Label_NIP = new QLabel;
    Label_rej = new QLabel;
    l->addWidget(Label_lp);
    l->addWidget(Label_nazwa);
    l->addWidget(Label_adres);
    l->addWidget(Label_NIP);
    auto *rej = new QHBoxLayout;
    rej->addWidget(Label_rej);
    Label_n = new QLabel;
    Label_v = new QLabel;
    Label_b = new QLabel;
    Label_n_eur = new QLabel;
    Label_v_eur = new QLabel;
    Label_b_eur = new QLabel;
    Label_waluta = new QLabel;
    for (QLabel *e : {Label_n, Label_v, Label_b, Label_n_eur, Label_v_eur, Label_b_eur, Label_waluta})
        rej->addWidget(e);
    rej->addStretch();
    l->addLayout(rej);
    auto *g = new QGridLayout;
    l->addLayout(g);
    JE_dzien = new QSpinBox;
    dialogi::pilnujDnia(JE_dzien);
    Label_mc_rok = new QLabel;
    Edit_dowod = new QLineEdit;
    dialogi::wKolumnach(Edit_dowod, {{"RYCZ", "DOWOD"}});
    Edit_uwagi = new QLineEdit;
    dialogi::wKolumnach(Edit_uwagi, {{"RYCZ", "UWAGI"}});
    Edit_uwagi_pit = new QLineEdit;
    dialogi::wKolumnach(Edit_uwagi_pit, {{"RYCZ", "UWAGI_RYCZ"}});
    g->addWidget(new QLabel(QStringLiteral("Dzień")), 0, 0);
    auto *dz = new QHBoxLayout;
    dz->addWidget(JE_dzien);
    dz->addWidget(Label_mc_rok);
    g->addLayout(dz, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nr dowodu")), 1, 0);
    g->addWidget(Edit_dowod, 1, 1);
    // Rate n takes grid row 2 + n, so the seven rates fill rows 2 to 8 and the fixed rows 9 and 10
    // follow them. The captions stay empty until pokaz_zapis knows the rates of the year.
    for (int n = 0; n < 7; ++n) {
        sp[size_t(n)] = new QLabel;
        CE_sprz[size_t(n)] = new PoleKwoty(nullptr, kwoty::ZakresKwoty::ksiegi());
        Label_sprz[size_t(n)] = new QLabel;
        Label_sprz[size_t(n)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(sp[size_t(n)], 2 + n, 0);
        g->addWidget(CE_sprz[size_t(n)], 2 + n, 1);
        g->addWidget(Label_sprz[size_t(n)], 2 + n, 2);
    }
    sp_inne = new QLabel(QStringLiteral("Przychód inny"));
    CE_sprz_inne = new PoleKwoty(nullptr, kwoty::ZakresKwoty::ksiegi());
    // Locked at each edit level: ustaw_poziom_edycji does not touch this field, and a save carries
    // only the seven regular amounts.
    CE_sprz_inne->setReadOnly(true);
    g->addWidget(sp_inne, 9, 0);
    g->addWidget(CE_sprz_inne, 9, 1);
    Label_sprz_inne = new QLabel;
    Label_sprz_inne->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(Label_sprz_inne, 9, 2);
    Label_CE_razem = new QLabel;
    g->addWidget(new QLabel(QStringLiteral("RAZEM")), 10, 0);
    g->addWidget(Label_CE_razem, 10, 1);
    Label_CE_razem_eur = new QLabel;
    Label_CE_razem_eur->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label_wal = new QLabel;
    g->addWidget(Label_CE_razem_eur, 10, 2);
    g->addWidget(Label_wal, 10, 3);
    g->addWidget(new QLabel(QStringLiteral("Uwagi")), 11, 0);
    g->addWidget(Edit_uwagi, 11, 1);
    g->addWidget(new QLabel(QStringLiteral("Uwagi ryczałt")), 12, 0);
    g->addWidget(Edit_uwagi_pit, 12, 1);
    auto *p = new QHBoxLayout;
    Button_Del = new QPushButton(QStringLiteral("Usuń zapis"));
    Button_F4 = new QPushButton(QStringLiteral("Edytuj [F4]"));
    Button_PgUp = new QPushButton(QStringLiteral("Poprzedni [PgUp]"));
    Button_PgDn = new QPushButton(QStringLiteral("Następny [PgDn]"));
    Button_druk = new QPushButton(QStringLiteral("Druk [^P]"));
    Button_ESC = new QPushButton(QStringLiteral("Zamknij [Esc]"));
    for (QPushButton *b : {Button_Del, Button_F4, Button_PgUp, Button_PgDn, Button_druk, Button_ESC})
        p->addWidget(b);
    l->addLayout(p);
    l->addStretch();
    connect(Button_Del, &QPushButton::clicked, this, &TForm_rycz_edit::Button_DelClick);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_rycz_edit::Button_F4Click);
    connect(Button_PgUp, &QPushButton::clicked, this, &TForm_rycz_edit::Button_PgUpClick);
    connect(Button_PgDn, &QPushButton::clicked, this, &TForm_rycz_edit::Button_PgDnClick);
    connect(Button_druk, &QPushButton::clicked, this, &TForm_rycz_edit::Button_drukClick);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_rycz_edit::Button_ESCClick);
}

// Loads the entry `id` and returns the screen to viewing, so it also serves to drop unsaved input.
// Without a connection or a matching row it returns early and leaves the displayed entry in place.
void TForm_rycz_edit::pokaz_zapis()
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    // The rates must be in sr before the amounts are sorted into columns and captioned below. They
    // are those of the work year okres.rok.
    if (d.FBCONNm)
        sr = Tdm::get_stawki_rycz(*d.FBCONNm, *d.FBCONNf, okres.rok);
    const db::QueryResult r = d.FBCONNf->query("SELECT * FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        return;
    Label_lp->setText(QStringLiteral("Lp. ") + QString::number(r.at(0, "lp_rycz").toInt()));
    const QString firma = QString::fromStdString(r.at(0, "firma").toTrimmed()).trimmed();
    Label_nazwa->setText(QStringLiteral("Firma: ") + firma);
    Label_nazwa->setVisible(!firma.isEmpty());
    const QString adres = QString::fromStdString(r.at(0, "adres").toTrimmed()).trimmed();
    Label_adres->setText(QStringLiteral("Adres: ") + adres);
    Label_adres->setVisible(!adres.isEmpty());
    const QString nip = QString::fromStdString(r.at(0, "nip").toTrimmed()).trimmed();
    Label_NIP->setText(QStringLiteral("NIP: ") + nip);
    Label_NIP->setVisible(!nip.isEmpty());
    // Reads by id alone and handles its own errors, so trouble with the linked VAT row does not
    // stop the rest of the entry from loading.
    pokaz_rejestr();
    m_data = TDate(r.at(0, "data_rycz").toDate().dayNumber());
    const QDate q = m_data.toQDate();
    // The range goes first because a QSpinBox clamps a new value to its current range. The upper
    // bound is the length of the work month, for example 29 for February 2024.
    JE_dzien->setRange(1, QDate(okres.rok, okres.mc, 1).daysInMonth());
    JE_dzien->setValue(q.day());
    Label_mc_rok->setText(u'.' + QString::number(q.month()) + u'.' + QString::number(q.year()));
    // True when the entry is dated in the work month. It is the condition for reaching edit level
    // 2, where the day and the amounts can change.
    mb_zgodny = q.month() == okres.mc && q.year() == okres.rok;
    Edit_dowod->setText(QString::fromStdString(r.at(0, "dowod").toTrimmed()).trimmed());
    Edit_uwagi->setText(QString::fromStdString(r.at(0, "uwagi").toTrimmed()).trimmed());
    Edit_uwagi_pit->setText(QString::fromStdString(r.at(0, "uwagi_rycz").toTrimmed()).trimmed());
    std::array<Money, 7> kw{}, st{};
    const char *lit = "abcdefg";
    for (size_t n = 0; n < 7; ++n) {
        // The row keeps seven pairs, sprzedaz_a with stawka_a up to sprzedaz_g with stawka_g, and
        // lit supplies the suffix for both names.
        kw[n] = r.at(0, std::string("sprzedaz_") + lit[n]).toMoney();
        st[n] = r.at(0, std::string("stawka_") + lit[n]).toMoney();
    }
    // The stored pairs are matched against the rates in sr, so a field's position on the screen
    // follows sr and not the letter of its database column. The part returned as inne is shown
    // apart, as an amount at a rate that is not allowed.
    const ryczalt::KolumnyStawek k = ryczalt::kolumnyStawek(kw, st, sr);
    for (size_t n = 0; n < 7; ++n) {
        sp[n]->setText(QStringLiteral("Przychód ") + Tdm::myformatcurr(QStringLiteral("0.##"), sr[n]) + u'%');
        CE_sprz[n]->setText(Tdm::myformatcurr(QStringLiteral(",0.00"), k.kwoty[n]));
    }
    // The threshold is 0.009, so one grosz (raw 100) already counts, and abs() lets negative
    // amounts count too.
    const bool inne = k.inne.abs() > Money::fromRaw(90);
    CE_sprz_inne->setText(Tdm::myformatcurr(QStringLiteral(",0.00"), k.inne));
    CE_sprz_inne->setVisible(inne);
    // Whether this label is hidden later serves as the flag for an amount at another rate, in
    // pokaz_walute, daneDokumentu and the save warning. It must therefore be set before
    // pokaz_walute runs.
    sp_inne->setVisible(inne);
    Label_CE_razem->setText(sumaTekst(k.razem));
    // Converts the amounts as they stand in the fields, so the fields have to be filled by now.
    pokaz_walute();
    if (inne)
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Na tej pozycji występuje kwota w niedozwolonej stawce"),
                     Tdm::myformatcurr(QStringLiteral(",0.00"), k.inne), clYellow, clBlack);
    // Reset only once the fields hold the stored values; ustaw_poziom_edycji then locks them, and
    // the PgDn button means "next" again instead of "save".
    poziom_edycji = 0;
    Label_tytul->setText(QStringLiteral("Przeglądanie"));
    Button_PgDn->setText(QStringLiteral("Następny [PgDn]"));
    ustaw_poziom_edycji();
}

// Shows the position and amounts of the VAT register row linked through id_wrycz. Rows marked as
// deleted are left out, and of several matches the one with the lowest id is used.
void TForm_rycz_edit::pokaz_rejestr()
{
    Tdm &d = dm();
    const std::array<QLabel *, 7> kwoty{Label_n, Label_v, Label_b, Label_n_eur, Label_v_eur, Label_b_eur, Label_waluta};
    // Everything is hidden first because the exits below show only what applies; otherwise amounts
    // of the previously viewed entry would remain.
    for (QLabel *e : kwoty)
        e->hide();
    try {
        const db::QueryResult rj = d.FBCONNf->query(
            "SELECT FIRST 1 COALESCE(lp_rej, '') AS w_rej, netto_a+netto_b+netto_c+netto_V0+netto_Vzw+netto_Vexp"
            "+netto_VwUE+netto_Vpjn+netto_Vptk+netto_VnoV AS netto, vat_a+vat_b+vat_c AS vat, waluta,"
            " COALESCE(kurs, 1) AS kurs FROM rej WHERE id_wrycz=:x_id AND NOT skasowany='T' ORDER BY id",
            db::Params{{"x_id", id}});
        const QString w = rj.empty() ? QString() : QString::fromStdString(rj.at(0, "w_rej").toTrimmed()).trimmed();
        // A missing row, an empty position and a position of "0" are all reported as not being in
        // the register.
        if (w.isEmpty() || w == QLatin1String("0")) {
            Label_rej->setText(QStringLiteral("Brak w rej."));
            return;
        }
        Label_rej->setText(QStringLiteral("Poz. w rej.: S / ") + w);
        const Money netto = rj.at(0, "netto").toMoney(), vat = rj.at(0, "vat").toMoney();
        Label_n->setText(QStringLiteral("Netto ") + sumaTekst(netto));
        Label_v->setText(QStringLiteral("VAT ") + sumaTekst(vat));
        Label_b->setText(QStringLiteral("Brutto ") + sumaTekst(netto + vat));
        for (QLabel *e : {Label_n, Label_v, Label_b})
            e->show();
        // A rate that is NULL in the database arrives as 1 through COALESCE, so it counts as
        // zlotys and the currency labels stay hidden.
        const Money kurs = rj.at(0, "kurs").toMoney();
        if (!kursObcy(kurs))
            return;
        // Net and VAT are rounded separately and the gross is their sum, so the three labels
        // always add up. For 100.00 and 23.00 at 4.30 this gives 23.26 + 5.35 = 28.61, while
        // converting 123.00 directly would give 28.60.
        const Money ne = wWalucie(netto, kurs), ve = wWalucie(vat, kurs);
        Label_n_eur->setText(sumaTekst(ne));
        Label_v_eur->setText(sumaTekst(ve));
        Label_b_eur->setText(sumaTekst(ne + ve));
        for (QLabel *e : {Label_n_eur, Label_v_eur, Label_b_eur})
            e->show();
        const QString waluta = QString::fromStdString(rj.at(0, "waluta").toTrimmed()).trimmed();
        Label_waluta->setText(waluta);
        Label_waluta->setVisible(!waluta.isEmpty());
    } catch (const std::exception &) {
        // The failure may come after some labels were already shown, so all are hidden again
        // before the error text is set.
        for (QLabel *e : kwoty)
            e->hide();
        Label_rej->setText(QStringLiteral("Błąd odczytu z rej."));
    }
}

// Adds the currency column beside the amounts, using the rate stored with the entry itself and not
// the one in the VAT register row. Entries in zlotys leave the column hidden.
void TForm_rycz_edit::pokaz_walute()
{
    Tdm &d = dm();
    for (QLabel *e : Label_sprz)
        e->hide();
    for (QLabel *e : {Label_sprz_inne, Label_CE_razem_eur, Label_wal})
        e->hide();
    const db::QueryResult r =
        d.FBCONNf->query("SELECT COALESCE(kurs, 1) AS kurs, waluta FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        return;
    const Money kurs = r.at(0, "kurs").toMoney();
    if (!kursObcy(kurs))
        return;
    // The total is the sum of the rounded rows, so it agrees with the figures displayed above it.
    Money razem;
    for (size_t n = 0; n < 7; ++n) {
        const Money m = wWalucie(CE_sprz[n]->kwota(), kurs);
        razem += m;
        Label_sprz[n]->setText(sumaTekst(m));
        Label_sprz[n]->show();
    }
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false while
    // the form is not on screen yet, which is the case during the first load.
    if (!sp_inne->isHidden()) {
        const Money m = wWalucie(CE_sprz_inne->kwota(), kurs);
        razem += m;
        Label_sprz_inne->setText(sumaTekst(m));
        Label_sprz_inne->show();
    }
    Label_CE_razem_eur->setText(sumaTekst(razem));
    Label_wal->setText(QString::fromStdString(r.at(0, "waluta").toTrimmed()).trimmed());
    Label_CE_razem_eur->show();
    Label_wal->show();
}

// Collects the printable document from the widgets. The caller passes the text lines of the
// document, or an empty list when they are not known yet.
ryczalt::DaneDokumentu TForm_rycz_edit::daneDokumentu(const QStringList &dokument) const
{
    ryczalt::DaneDokumentu w;
    w.dokument = dokument;
    // Skips the four characters of "Lp. " that pokaz_zapis puts in front, so "Lp. 17" gives 17.
    // The two places must change together.
    w.lp = Label_lp->text().mid(4).toInt();
    // The day field within the entry's own month: an entry of an earlier
    // month is not dated into the work month.
    const QDate q = m_data.toQDate();
    w.data = q.isValid() ? TDate::fromYmd(q.year(), q.month(), JE_dzien->value())
                         : TDate::fromYmd(okres.rok, okres.mc, JE_dzien->value());
    w.dowod = Edit_dowod->text();
    for (size_t n = 0; n < 7; ++n) {
        w.podpisy << sp[n]->text();
        w.kwoty[n] = CE_sprz[n]->kwota();
    }
    // The eighth caption is added even when its row is hidden, which keeps captions and amounts
    // paired by index; only the amount depends on the row being shown.
    w.podpisy << sp_inne->text();
    if (!sp_inne->isHidden())
        w.kwoty[7] = CE_sprz_inne->kwota();
    w.uwagi = Edit_uwagi->text();
    return w;
}

// Takes the data from the screen, asks for the print settings, then prints if the user confirmed.
// The inner block destroys the dialog before printing starts, so its result is copied to rv first.
void TForm_rycz_edit::Button_drukClick()
{
    if (!Button_druk->isEnabled())
        return;
    const ryczalt::DaneDokumentu dane = daneDokumentu({});
    printing::rretvalprin rv;
    {
        printing::TForm_druk dlg(this);
        dlg.paramwe = QStringLiteral("D");
        const QDate data = dane.data.toQDate();
        // The zero timer fires only inside the event loop started by exec(), so the date is set
        // once the dialog is running. With the dialog as context object, the call is dropped if
        // the dialog is gone.
        QTimer::singleShot(0, &dlg, [&dlg, data] { dlg.DE_data->setDate(data); });
        dlg.exec();
        rv = dlg.retval;
    }
    if (rv.drukuj) {
        try {
            printing::moje_drukowanie e(this);
            // When druk_start returns false, nothing is printed and no message appears here. The
            // heading, the lines and druk_stop all depend on it.
            if (e.druk_start(QString(), rv.defaultpr)) {
                ryczalt::DaneDokumentu z = dane;
                // The document lines come from the dialog, so they are added to a copy of the data
                // gathered before it opened.
                z.dokument = rv.strl;
                const QString symbol = rv.symbol.trimmed();
                e.druk_naglowek(QStringLiteral("Ewidencja przychodów: ") + akt_ksiega.nazwa.trimmed(),
                                symbol.isEmpty() ? QString() : QStringLiteral("Symbol wydruku: ") + symbol,
                                QStringLiteral("Rok bieżący: ") + QString::number(okres.rok), rv.datadr);
                for (const QString &l : ryczalt::linieDokumentu(z))
                    e.drukln(l);
                e.druk_stop(true);
            }
        } catch (const std::exception &ex) {
            pokazBlad(this, QStringLiteral("Drukowanie przerwane z powodu błędu:"), ex);
        }
    }
    Label_tytul->setFocus();
}

// Applies poziom_edycji to the widgets and must be called after each change of it. Deleting,
// printing and going back are possible only while viewing. PgDn is left enabled at each level,
// because above level 0 it saves.
void TForm_rycz_edit::ustaw_poziom_edycji()
{
    tylkoOdczyt(Edit_dowod, poziom_edycji == 0);
    tylkoOdczyt(Edit_uwagi, poziom_edycji == 0);
    tylkoOdczyt(Edit_uwagi_pit, poziom_edycji == 0);
    for (PoleKwoty *e : CE_sprz)
        tylkoOdczyt(e, poziom_edycji < 2);
    JE_dzien->setReadOnly(poziom_edycji < 2);
    Button_Del->setEnabled(poziom_edycji == 0);
    Button_druk->setEnabled(poziom_edycji == 0);
    Button_PgUp->setEnabled(poziom_edycji == 0);
    // F4 works at most twice: from level 0 to 1, then from 1 to 2 if the entry belongs to the work
    // month.
    Button_F4->setEnabled(poziom_edycji == 0 || (poziom_edycji == 1 && mb_zgodny));
}

// Raises the edit level one step per call. The first step turns PgDn into the save button; the
// second puts the focus on the day, which has just become editable.
void TForm_rycz_edit::Button_F4Click()
{
    if (poziom_edycji == 0) {
        poziom_edycji = 1;
        Label_tytul->setText(QStringLiteral("EDYCJA"));
        Button_PgDn->setText(QStringLiteral("Zapisz [PgDn]"));
        ustaw_poziom_edycji();
        Edit_dowod->setFocus();
    } else if (poziom_edycji == 1 && mb_zgodny) {
        poziom_edycji = 2;
        Label_tytul->setText(QStringLiteral("EDYCJA (**)"));
        ustaw_poziom_edycji();
        JE_dzien->setFocus();
    }
}

// Moves the list's cursor and takes the ID found there. The move starts from where the list
// stands, not from `id`, so the list should be positioned on the displayed entry.
void TForm_rycz_edit::przewin(bool naprzod)
{
    const int stary = id;
    if (CDS && !CDS->isEmpty()) {
        if (naprzod)
            CDS->next();
        else
            CDS->prior();
        const int nowy = CDS->fieldByName("ID").value().toInt();
        if (nowy > 0)
            id = nowy;
    }
    // An unchanged id means there was nowhere to go: no list, an empty one, no usable ID, or a
    // cursor still on the same entry.
    if (id == stary)
        QApplication::beep();
    else
        pokaz_zapis();
    // Keeps the focus out of the edit fields, so that the paging keys go on reaching
    // keyPressEvent.
    Label_tytul->setFocus();
}

void TForm_rycz_edit::Button_PgUpClick()
{
    if (poziom_edycji == 0)
        przewin(false);
}

// While viewing, moves to the next entry; while editing, asks and then saves. Answer 1 saves, 2
// discards the input by reloading, and any other answer returns to the fields with the input kept.
void TForm_rycz_edit::Button_PgDnClick()
{
    if (poziom_edycji == 0) {
        przewin(true);
        return;
    }
    Tdm &d = dm();
    if (poziom_edycji == 2 && sp_inne->isVisible())
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Kwota w niedozwolonej stawce zostanie pominięta przy zapisie"),
                     CE_sprz_inne->text(), clYellow, clBlack);
    const int8_t o = d.taknieesc(QStringLiteral("Podejmij decyzję"), QStringLiteral("Czy zarejestrować podane wartości?"), 1, u'?');
    if (o == 2) {
        pokaz_zapis();
        return;
    }
    if (o != 1) {
        JE_dzien->setFocus();
        return;
    }
    ryczalt::EdycjaWpisu e;
    e.id = id;
    // The structure is filled completely at level 1 too, although the day and amounts are locked
    // then, so the level is passed along for zapiszEdycje to tell the cases apart.
    e.poziom = poziom_edycji;
    e.ksiega = akt_ksiega;
    e.dzien = JE_dzien->value();
    e.dowod = Edit_dowod->text();
    e.uwagi = Edit_uwagi->text();
    e.uwagi_rycz = Edit_uwagi_pit->text();
    for (size_t n = 0; n < 7; ++n)
        e.kwoty[n] = CE_sprz[n]->kwota();
    e.sr = sr;
    const ryczalt::WynikZapisu w = ryczalt::zapiszEdycje(d, *d.FBCONNf, e);
    // Leaving here without a reload keeps the edit level and the typed values, so the user can
    // correct them and save again.
    if (!w.ok) {
        pokazBlad(this, QStringLiteral("Zapis zakończony porażką"), w.text);
        return;
    }
    // A warning comes with a successful result: the entry counts as saved and only the update of
    // the VAT register had trouble, so the normal path continues.
    if (!w.ostrzezenie.isEmpty())
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd aktualizacji danych w rej. VAT"),
                     wNawiasach(w.ostrzezenie), clYellow, clBlack);
    // Set only after a successful save, so closing the screen reports an entry that really
    // changed. The reload then shows the stored values.
    edited_id = id;
    pokaz_zapis();
}

// Asks for confirmation, offers to delete the linked VAT register row as well if there is one, and
// closes the screen on success, since the displayed entry no longer exists.
void TForm_rycz_edit::Button_DelClick()
{
    Tdm &d = dm();
    int id_rej = 0;
    QStringList wybory{QStringLiteral("Potwierdzam usunięcie zapisu z ewidencji?")};
    setEnabled(false);
    const db::QueryResult rj = d.FBCONNf->query(
        "SELECT id, lp_rej FROM rej WHERE id_wrycz=:x_id AND NOT skasowany='T'", db::Params{{"x_id", id}});
    if (!rj.empty()) {
        id_rej = rj.at(0, "id").toInt();
        wybory << QStringLiteral("Usuwam zapis z ewidencji oraz związane zapisy z rejestru: ") + QStringLiteral("S/")
                      + QString::fromStdString(rj.at(0, "lp_rej").toTrimmed()) + u' ';
    }
    wybory << QStringLiteral("Rezygnuję z usuwania [Esc]");
    const int o = wybor(this, QStringLiteral("POTWIERDŹ USUNIĘCIE"), wybory, int(wybory.size()), int(wybory.size()));
    // The form has to be enabled again before the focus is set, because a disabled widget cannot
    // take it.
    setEnabled(true);
    Label_tytul->setFocus();
    // Choices count from 1 and the last one is always the refusal: 2 when no register row is
    // linked, 3 when one is.
    if (o <= 0 || o >= int(wybory.size()))
        return;
    // Choice 2 gets this far only when the linked row was offered. Choice 1 passes 0 and so names
    // no register row to delete.
    const ryczalt::WynikZapisu w = ryczalt::usunWpis(d, *d.FBCONNf, id, akt_ksiega, o == 2 ? id_rej : 0);
    if (!w.ok) {
        pokazBlad(this, QStringLiteral("Kasowanie zakończone porażką"), w.text);
        return;
    }
    edited_id = id;
    zamknij(edited_id);
}

// Closes at once while viewing. During an edit, choice 1 resumes it, 2 reloads the entry for
// viewing, and any other result closes without saving. An entry saved earlier is still reported
// through edited_id.
void TForm_rycz_edit::Button_ESCClick()
{
    if (poziom_edycji > 0) {
        const int o = wybor(this, QStringLiteral("Tryb EDYCJI włączony"),
                            {QStringLiteral("Powrócić do edycji"), QStringLiteral("Anulować edycję i powrócić do przeglądania"),
                             QStringLiteral("Anulować edycję i zamknąć bieżące okno [Esc]")},
                            2, 3);
        if (o == 1) {
            JE_dzien->setFocus();
            return;
        }
        if (o == 2) {
            pokaz_zapis();
            Button_F4->setEnabled(true);
            return;
        }
    }
    zamknij(edited_id);
}

// Handles the keys that the focused child did not consume. Each shortcut checks the state of its
// button, so the locks set by ustaw_poziom_edycji hold for the keyboard too; a key whose button is
// disabled is swallowed.
void TForm_rycz_edit::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: Button_ESCClick(); return;
    case Qt::Key_F4: if (Button_F4->isEnabled()) Button_F4Click(); return;
    case Qt::Key_PageDown: if (Button_PgDn->isEnabled()) Button_PgDnClick(); return;
    case Qt::Key_PageUp: if (Button_PgUp->isVisible() && Button_PgUp->isEnabled()) Button_PgUpClick(); return;
    case Qt::Key_P:
        // The comparison is exact, so Ctrl+Shift+P does not print.
        if (e->modifiers() == Qt::ControlModifier) {
            if (Button_druk->isEnabled())
                Button_drukClick();
            return;
        }
        break;
    case Qt::Key_Return:
    // Enter moves to the next field, as Tab does, and never saves.
    case Qt::Key_Enter: focusNextChild(); return;
    default: QWidget::keyPressEvent(e);
    }
}

// Opens the screen on entry `id`. The list is kept as a plain pointer for paging, so it must
// outlive the form; null is accepted and merely makes paging beep.
TForm_rycz_edit *pokaz_edycje_ryczaltu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int id,
                                       dane::ClientDataSet *lista)
{
    auto *f = new TForm_rycz_edit(owner);
    f->CDS = lista;
    f->akt_ksiega = ksiega;
    f->id = id;
    // The members above must be set first, since loading reads id, and loading comes before
    // showing so that the screen appears already filled.
    f->pokaz_zapis();
    f->pokaz(wroc_do);
    return f;
}

} // namespace vimo::ryczalt
