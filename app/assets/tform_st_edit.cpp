#include "tform_st_edit.h"

#include "ekrany_p.h"
#include "tdm.h"

#include <client_dataset.h>
#include <kolory.h>

#include <QComboBox>
#include <QDateEdit>
#include <QDate>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vimo {

namespace {

QLineEdit *pole(QWidget *w, const char *nazwa, int max = 0)
{
    auto *e = new QLineEdit(w);
    e->setObjectName(QString::fromLatin1(nazwa));
    if (max > 0)
        e->setMaxLength(max);
    return e;
}

Money kwotaZTekstu(const QString &t)
{
    QString s = t;
    s.remove(u' ');
    return Money::parse(s.toStdString()).value_or(Money());
}

QString format(Money m)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), m);
}

QString liczba(Money m, int miejsca)
{
    return QString::fromStdString(m.toString(miejsca)).replace(u'.', u',');
}

TDate zPola(const grids::TField *f)
{
    if (!f || f->isNull())
        return TDate();
    return TDate(f->asDate().dayNumber());
}

} // namespace

TForm_st_edit::TForm_st_edit(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("Form_st_edit"));
    setWindowTitle(QStringLiteral("Środek trwały"));
    auto *g = new QGridLayout(this);
    int w = 0;
    auto wiersz = [&](const QString &napis, QWidget *p) {
        g->addWidget(new QLabel(napis, this), w, 0);
        g->addWidget(p, w++, 1);
    };
    wiersz(QStringLiteral("Opis"), Edit_opis = pole(this, "Edit_opis", 40));
    wiersz(QStringLiteral("Nr ewidencyjny"), Edit_nr_ewid = pole(this, "Edit_nr_ewid", 30));
    wiersz(QStringLiteral("Klasyfikacja rodzaju śr. trw."), Edit_klasyf = pole(this, "Edit_klasyf", 30));
    wiersz(QStringLiteral("Nr faktury"), Edit_fv = pole(this, "Edit_fv", 30));
    wiersz(QStringLiteral("Data nabycia"), DE_nab = assets_p::poleDaty(this, "DE_nab"));
    wiersz(QStringLiteral("Data oddania do użytkowania"), DE_uzytk = assets_p::poleDaty(this, "DE_uzytk"));
    wiersz(QStringLiteral("Wartość początkowa"), CE_wpocz = pole(this, "CE_wpocz"));
    wiersz(QStringLiteral("Umorzenie"), CE_umorz = pole(this, "CE_umorz"));
    wiersz(QStringLiteral("Umorzenie jednorazowe"), CE_umorz1 = pole(this, "CE_umorz1"));
    wiersz(QStringLiteral("Współczynnik"), CE_wsp = pole(this, "CE_wsp"));
    wiersz(QStringLiteral("Stawka [%]"), CE_stawka = pole(this, "CE_stawka"));
    wiersz(QStringLiteral("Data wycofania"), DE_wyc = assets_p::poleDaty(this, "DE_wyc"));
    wiersz(QStringLiteral("Data sprzedaży"), DE_sprz = assets_p::poleDaty(this, "DE_sprz"));
    CB_grupa = new QComboBox(this);
    CB_grupa->setObjectName(QStringLiteral("CB_grupa"));
    for (const QString &t : srodki::grupy())
        CB_grupa->addItem(t);
    CB_grupa->setCurrentIndex(-1);
    wiersz(QStringLiteral("Grupa"), CB_grupa);
    wiersz(QStringLiteral("Nr klas."), VE_nr = pole(this, "VE_nr"));
    int w2 = 0;
    auto wynik = [&](const QString &napis) {
        auto *l = new QLabel(this);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->addWidget(new QLabel(napis, this), w2, 2);
        g->addWidget(l, w2++, 3);
        return l;
    };
    L_wpzakt = wynik(QStringLiteral("Wartość początkowa zaktual."));
    L_umzakt = wynik(QStringLiteral("Umorzenie zaktualizowane"));
    L_kwm = wynik(QStringLiteral("Max. kwota w m-cu"));
    for (int m = 0; m < 12; ++m)
        L_k[m] = wynik(QStringLiteral("Kwota %1").arg(m + 1, 2, 10, QLatin1Char('0')));
    L_kwr = wynik(QStringLiteral("Kwota w roku"));
    Button_OK = new QPushButton(QStringLiteral("Zapisz [PgDn]"), this);
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_ESC = new QPushButton(QStringLiteral("Anuluj [Esc]"), this);
    Button_ESC->setObjectName(QStringLiteral("Button_ESC"));
    Button_OK->setAutoDefault(false);
    Button_ESC->setAutoDefault(false);
    g->addWidget(Button_OK, std::max(w, w2), 1);
    g->addWidget(Button_ESC, std::max(w, w2), 3);

    CE_wsp->setText(QStringLiteral("1,0000"));
    for (QLineEdit *e : {CE_wpocz, CE_umorz, CE_umorz1, CE_wsp, CE_stawka})
        connect(e, &QLineEdit::editingFinished, this, &TForm_st_edit::wylicz);
    for (QDateEdit *e : {DE_uzytk, DE_wyc})
        connect(e, &QDateEdit::editingFinished, this, &TForm_st_edit::wylicz);
    connect(DE_sprz, &QDateEdit::editingFinished, this, &TForm_st_edit::DE_sprzExit);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_st_edit::Button_OKClick);
    connect(Button_ESC, &QPushButton::clicked, this, [this] {
        idk = 0;
        done(0);
    });
}

srodki::SrodekTrwaly TForm_st_edit::dane() const
{
    srodki::SrodekTrwaly s;
    s.opis = Edit_opis->text();
    s.nr_ewid = Edit_nr_ewid->text();
    s.klasyfik = Edit_klasyf->text();
    s.nr_fv = Edit_fv->text();
    s.grupa = CB_grupa->currentIndex() >= 0 ? CB_grupa->currentText() : QString();
    s.data_nab = assets_p::dataPola(DE_nab);
    s.data_sprzed = assets_p::dataPola(DE_sprz);
    s.nr_klas = VE_nr->text().trimmed().toInt();
    s.dane.wart_pocz = Tdm::myround(kwotaZTekstu(CE_wpocz->text()), 2);
    s.dane.umorz = Tdm::myround(kwotaZTekstu(CE_umorz->text()), 2);
    s.dane.umorz_1 = Tdm::myround(kwotaZTekstu(CE_umorz1->text()), 2);
    s.dane.wsp = kwotaZTekstu(CE_wsp->text());
    s.dane.stawka = Tdm::myround(kwotaZTekstu(CE_stawka->text()), 3);
    s.dane.data_przyj = assets_p::dataPola(DE_uzytk);
    s.dane.data_wycof = assets_p::dataPola(DE_wyc);
    return s;
}

void TForm_st_edit::wylicz()
{
    plan = srodki::wylicz(dane().dane, okres.rok);
    L_wpzakt->setText(format(plan.wpzakt));
    L_umzakt->setText(format(plan.umzakt));
    L_kwm->setText(format(plan.kwm));
    L_kwr->setText(format(plan.kwr));
    for (int m = 0; m < 12; ++m)
        L_k[m]->setText(format(plan.k[static_cast<size_t>(m)]));
}

void TForm_st_edit::DE_sprzExit()
{
    const TDate s = assets_p::dataPola(DE_sprz);
    const TDate w = assets_p::dataPola(DE_wyc);
    if (!s.isEmpty() && s.toQDate().year() > 2000 && (w.isEmpty() || w.toQDate().year() < 2000)) {
        assets_p::ustawDate(DE_wyc, s);
        wylicz();
    }
}

void TForm_st_edit::Button_OKClick()
{
    Tdm &d = dm();
    if (Edit_opis->text().trimmed().isEmpty()) {
        d.pokaz_info(this, QStringLiteral("UWAGA"), QStringLiteral("Pole \"Opis\" nie może być puste"), QString(),
                     clYellow, clBlack);
        return;
    }
    wylicz();
    const refekt r = d.FBCONNf ? srodki::zapisz(d, *d.FBCONNf, nowy ? 0 : idk, dane(), okres.rok)
                               : refekt{false, 0, 0, 0, QStringLiteral("Brak połączenia z bazą firmy"), 0};
    if (r.ok) {
        idk = r.id;
    } else {
        idk = 0;
        d.pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Zapis danych napotkał błąd:"), r.text, clRed,
                     kolory::clWhite);
    }
    done(1);
}

void TForm_st_edit::keyPressEvent(QKeyEvent *e)
{
    if (!assets_p::klawiszEdytora(*this, e, Button_OK, Button_ESC))
        QDialog::keyPressEvent(e);
}

void TForm_st_edit::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    wylicz();
}

void TForm_st_edit::reject()
{
    // Only the screen's own buttons close it.
}

int dodaj_srodek_trwaly(QWidget *owner)
{
    TForm_st_edit f(owner);
    f.setWindowTitle(QStringLiteral("Nowy środek trwały"));
    f.nowy = true;
    assets_p::ustawDate(f.DE_nab, data_robocza);
    assets_p::ustawDate(f.DE_uzytk, data_robocza);
    f.exec();
    return f.idk;
}

int edytuj_srodek_trwaly(QWidget *owner, grids::ClientDataSet &ds)
{
    TForm_st_edit f(owner);
    f.setWindowTitle(QStringLiteral("Edycja danych"));
    f.nowy = false;
    auto tekst = [&](const char *n) {
        const grids::TField *p = ds.findField(n);
        return p && !p->isNull() ? p->asString().trimmed() : QString();
    };
    auto kwota = [&](const char *n) {
        const grids::TField *p = ds.findField(n);
        return p && !p->isNull() ? p->asCurrency() : Money();
    };
    assets_p::ustawDate(f.DE_nab, zPola(ds.findField("DATA_NAB")));
    assets_p::ustawDate(f.DE_uzytk, zPola(ds.findField("DATA_PRZYJ")));
    assets_p::ustawDate(f.DE_wyc, zPola(ds.findField("DATA_WYCOF")));
    assets_p::ustawDate(f.DE_sprz, zPola(ds.findField("DATA_SPRZED")));
    f.Edit_opis->setText(tekst("OPIS"));
    f.Edit_nr_ewid->setText(tekst("NR_EWID"));
    f.Edit_klasyf->setText(tekst("KLASYFIK"));
    f.Edit_fv->setText(tekst("NR_FV"));
    f.CE_wpocz->setText(liczba(kwota("WART_POCZ"), 2));
    f.CE_umorz->setText(liczba(kwota("UMORZ"), 2));
    f.CE_umorz1->setText(liczba(kwota("UMORZ_1"), 2));
    f.CE_wsp->setText(liczba(kwota("WSP"), 4));
    f.CE_stawka->setText(liczba(kwota("STAWKA"), 3));
    f.VE_nr->setText(tekst("NR_KLAS"));
    f.CB_grupa->setCurrentIndex(-1);
    for (int i = 0; i < f.CB_grupa->count(); ++i)
        if (f.CB_grupa->itemText(i).trimmed() == tekst("GRUPA")) {
            f.CB_grupa->setCurrentIndex(i);
            break;
        }
    const grids::TField *id = ds.findField("ID");
    f.idk = id ? id->asInteger() : 0;
    f.exec();
    return f.idk;
}

} // namespace vimo
