#include "tform_rycz_edit.h"

#include "tdm.h"

#include <client_dataset.h>
#include <tform_taknie.h>

#include <vimo/db/db.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include "ryczalt_p.h"

namespace vimo {

namespace {

using ryczalt_p::kwotaZ;
using ryczalt_p::sumaTekst;

void tylkoOdczyt(QLineEdit *e, bool ro)
{
    e->setReadOnly(ro);
    e->setStyleSheet(ro ? QStringLiteral("color: blue; font-weight: bold") : QString());
}

} // namespace

TForm_rycz_edit::TForm_rycz_edit(QWidget *parent) : QWidget(parent)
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
    Label_rej = new QLabel;
    l->addWidget(Label_lp);
    l->addWidget(Label_nazwa);
    l->addWidget(Label_rej);
    auto *g = new QGridLayout;
    l->addLayout(g);
    JE_dzien = new QSpinBox;
    Label_mc_rok = new QLabel;
    Edit_dowod = new QLineEdit;
    Edit_dowod->setMaxLength(40);
    Edit_uwagi = new QLineEdit;
    Edit_uwagi->setMaxLength(30);
    Edit_uwagi_pit = new QLineEdit;
    Edit_uwagi_pit->setMaxLength(30);
    g->addWidget(new QLabel(QStringLiteral("Dzień")), 0, 0);
    auto *dz = new QHBoxLayout;
    dz->addWidget(JE_dzien);
    dz->addWidget(Label_mc_rok);
    g->addLayout(dz, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Nr dowodu")), 1, 0);
    g->addWidget(Edit_dowod, 1, 1);
    for (int n = 0; n < 7; ++n) {
        sp[size_t(n)] = new QLabel;
        CE_sprz[size_t(n)] = new QLineEdit;
        CE_sprz[size_t(n)]->setAlignment(Qt::AlignRight);
        g->addWidget(sp[size_t(n)], 2 + n, 0);
        g->addWidget(CE_sprz[size_t(n)], 2 + n, 1);
    }
    sp_inne = new QLabel(QStringLiteral("Przychód inny"));
    CE_sprz_inne = new QLineEdit;
    CE_sprz_inne->setReadOnly(true);
    g->addWidget(sp_inne, 9, 0);
    g->addWidget(CE_sprz_inne, 9, 1);
    Label_CE_razem = new QLabel;
    g->addWidget(new QLabel(QStringLiteral("RAZEM")), 10, 0);
    g->addWidget(Label_CE_razem, 10, 1);
    g->addWidget(new QLabel(QStringLiteral("Uwagi")), 11, 0);
    g->addWidget(Edit_uwagi, 11, 1);
    g->addWidget(new QLabel(QStringLiteral("Uwagi ryczałt")), 12, 0);
    g->addWidget(Edit_uwagi_pit, 12, 1);
    auto *p = new QHBoxLayout;
    Button_Del = new QPushButton(QStringLiteral("Usuń zapis"));
    Button_F4 = new QPushButton(QStringLiteral("Edytuj [F4]"));
    Button_PgUp = new QPushButton(QStringLiteral("Poprzedni [PgUp]"));
    Button_PgDn = new QPushButton(QStringLiteral("Następny [PgDn]"));
    Button_ESC = new QPushButton(QStringLiteral("Zamknij [Esc]"));
    for (QPushButton *b : {Button_Del, Button_F4, Button_PgUp, Button_PgDn, Button_ESC})
        p->addWidget(b);
    l->addLayout(p);
    l->addStretch();
    connect(Button_Del, &QPushButton::clicked, this, &TForm_rycz_edit::Button_DelClick);
    connect(Button_F4, &QPushButton::clicked, this, &TForm_rycz_edit::Button_F4Click);
    connect(Button_PgUp, &QPushButton::clicked, this, &TForm_rycz_edit::Button_PgUpClick);
    connect(Button_PgDn, &QPushButton::clicked, this, &TForm_rycz_edit::Button_PgDnClick);
    connect(Button_ESC, &QPushButton::clicked, this, &TForm_rycz_edit::Button_ESCClick);
}

void TForm_rycz_edit::pokaz_zapis()
{
    Tdm &d = dm();
    if (!d.FBCONNf)
        return;
    if (d.FBCONNm)
        sr = Tdm::get_stawki_rycz(*d.FBCONNm, *d.FBCONNf, okres.rok);
    const db::QueryResult r = d.FBCONNf->query("SELECT * FROM rycz WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        return;
    Label_lp->setText(QStringLiteral("Lp. ") + QString::number(r.at(0, "lp_rycz").toInt()));
    const QString firma = QString::fromStdString(r.at(0, "firma").toTrimmed()).trimmed();
    Label_nazwa->setText(QStringLiteral("Firma: ") + firma);
    Label_nazwa->setVisible(!firma.isEmpty());
    try {
        const db::QueryResult rj = d.FBCONNf->query(
            "SELECT FIRST 1 COALESCE(lp_rej, '') AS w_rej FROM rej WHERE id_wrycz=:x_id AND NOT skasowany='T' ORDER BY id",
            db::Params{{"x_id", id}});
        const QString w = rj.empty() ? QString() : QString::fromStdString(rj.at(0, "w_rej").toTrimmed()).trimmed();
        Label_rej->setText(w.isEmpty() || w == QLatin1String("0") ? QStringLiteral("Brak w rej.")
                                                                   : QStringLiteral("Poz. w rej.: S / ") + w);
    } catch (const db::DbError &) {
        Label_rej->setText(QStringLiteral("Błąd odczytu z rej."));
    }
    m_data = TDate(r.at(0, "data_rycz").toDate().dayNumber());
    const QDate q = m_data.toQDate();
    JE_dzien->setRange(1, QDate(okres.rok, okres.mc, 1).daysInMonth());
    JE_dzien->setValue(q.day());
    Label_mc_rok->setText(u'.' + QString::number(q.month()) + u'.' + QString::number(q.year()));
    mb_zgodny = q.month() == okres.mc && q.year() == okres.rok;
    Edit_dowod->setText(QString::fromStdString(r.at(0, "dowod").toTrimmed()).trimmed());
    Edit_uwagi->setText(QString::fromStdString(r.at(0, "uwagi").toTrimmed()).trimmed());
    Edit_uwagi_pit->setText(QString::fromStdString(r.at(0, "uwagi_rycz").toTrimmed()).trimmed());
    std::array<Money, 7> kw{}, st{};
    const char *lit = "abcdefg";
    for (size_t n = 0; n < 7; ++n) {
        kw[n] = r.at(0, std::string("sprzedaz_") + lit[n]).toMoney();
        st[n] = r.at(0, std::string("stawka_") + lit[n]).toMoney();
    }
    const ryczalt::KolumnyStawek k = ryczalt::kolumnyStawek(kw, st, sr);
    for (size_t n = 0; n < 7; ++n) {
        sp[n]->setText(QStringLiteral("Przychód ") + Tdm::myformatcurr(QStringLiteral("0.##"), sr[n]) + u'%');
        CE_sprz[n]->setText(Tdm::myformatcurr(QStringLiteral(",0.00"), k.kwoty[n]));
    }
    const bool inne = k.inne.abs() > Money::fromRaw(90);
    CE_sprz_inne->setText(Tdm::myformatcurr(QStringLiteral(",0.00"), k.inne));
    CE_sprz_inne->setVisible(inne);
    sp_inne->setVisible(inne);
    Label_CE_razem->setText(sumaTekst(k.razem));
    if (inne)
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Na tej pozycji występuje kwota w niedozwolonej stawce"),
                     Tdm::myformatcurr(QStringLiteral(",0.00"), k.inne), clYellow, clBlack);
    poziom_edycji = 0;
    Label_tytul->setText(QStringLiteral("Przeglądanie"));
    Button_PgDn->setText(QStringLiteral("Następny [PgDn]"));
    ustaw_poziom_edycji();
}

void TForm_rycz_edit::ustaw_poziom_edycji()
{
    tylkoOdczyt(Edit_dowod, poziom_edycji == 0);
    tylkoOdczyt(Edit_uwagi, poziom_edycji == 0);
    tylkoOdczyt(Edit_uwagi_pit, poziom_edycji == 0);
    for (QLineEdit *e : CE_sprz)
        tylkoOdczyt(e, poziom_edycji < 2);
    JE_dzien->setReadOnly(poziom_edycji < 2);
    Button_Del->setEnabled(poziom_edycji == 0);
    Button_PgUp->setEnabled(poziom_edycji == 0);
    Button_F4->setEnabled(poziom_edycji == 0 || (poziom_edycji == 1 && mb_zgodny));
}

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
    if (id == stary)
        QApplication::beep();
    else
        pokaz_zapis();
    Label_tytul->setFocus();
}

void TForm_rycz_edit::Button_PgUpClick()
{
    if (poziom_edycji == 0)
        przewin(false);
}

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
    e.poziom = poziom_edycji;
    e.ksiega = akt_ksiega;
    e.dzien = JE_dzien->value();
    e.dowod = Edit_dowod->text();
    e.uwagi = Edit_uwagi->text();
    e.uwagi_rycz = Edit_uwagi_pit->text();
    for (size_t n = 0; n < 7; ++n)
        e.kwoty[n] = kwotaZ(CE_sprz[n]);
    e.sr = sr;
    const ryczalt::WynikZapisu w = ryczalt::zapiszEdycje(d, *d.FBCONNf, e);
    if (!w.ok) {
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Zapis zakończony porażką"),
                     QStringLiteral("[") + w.text + QStringLiteral("]"), clRed, clBlack);
        return;
    }
    if (!w.ostrzezenie.isEmpty())
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd aktualizacji danych w rej. VAT"),
                     QStringLiteral("[") + w.ostrzezenie + QStringLiteral("]"), clYellow, clBlack);
    edited_id = id;
    pokaz_zapis();
}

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
    setEnabled(true);
    Label_tytul->setFocus();
    if (o <= 0 || o >= int(wybory.size()))
        return;
    const ryczalt::WynikZapisu w = ryczalt::usunWpis(d, *d.FBCONNf, id, akt_ksiega, o == 2 ? id_rej : 0);
    if (!w.ok) {
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Kasowanie zakończone porażką"),
                     QStringLiteral("[") + w.text + QStringLiteral("]"), clRed, clBlack);
        return;
    }
    edited_id = id;
    zamknij();
}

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
    zamknij();
}

void TForm_rycz_edit::zamknij()
{
    m_zamykanieWolne = true;
    dm().id_return = edited_id;
    close();
}

void TForm_rycz_edit::closeEvent(QCloseEvent *e)
{
    if (m_zamykanieWolne)
        QWidget::closeEvent(e);
    else
        e->ignore();
}

void TForm_rycz_edit::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: Button_ESCClick(); return;
    case Qt::Key_F4: if (Button_F4->isEnabled()) Button_F4Click(); return;
    case Qt::Key_PageDown: if (Button_PgDn->isEnabled()) Button_PgDnClick(); return;
    case Qt::Key_PageUp: if (Button_PgUp->isVisible() && Button_PgUp->isEnabled()) Button_PgUpClick(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter: focusNextChild(); return;
    default: QWidget::keyPressEvent(e);
    }
}

TForm_rycz_edit *pokaz_edycje_ryczaltu(QWidget *owner, QWidget *wroc_do, const raktywna_ksiega &ksiega, int id,
                                       grids::ClientDataSet *lista)
{
    auto *f = new TForm_rycz_edit(owner);
    f->CDS = lista;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->akt_ksiega = ksiega;
    f->id = id;
    f->pokaz_zapis();
    Tdm &d = dm();
    if (d.oknoGlowne())
        d.pokaz_forme_na_main_panelu(f, wroc_do);
    else
        f->show();
    return f;
}

} // namespace vimo
