#include "tform_jpk.h"

#include "foldery_jpk.h"
#include "tform_jpk_dialogi.h"

#include <kolory.h>
#include <pokaz_bledu.h>
#include <sciezki.h>
#include <tdm.h>
#include <tform_info.h>
#include <tform_mce.h>
#include <tform_taknie.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

using vimo::dialogi::podaj_miesiac;
using vimo::dialogi::podaj_zakres_miesiecy;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokaz_info;
using vimo::dialogi::wybor_kolor;

namespace vimo::jpk {

TForm_JPK::TForm_JPK(QWidget *owner, db::Connection &f, const QString &katalogProgramu)
    : dialogi::VDialog(owner), m_f(f), m_katalog(katalogProgramu)
{
    setWindowTitle(QStringLiteral("JPK"));
    resize(900, 600);
    auto *l = new QVBoxLayout(this);
    auto *rodzaje = new QHBoxLayout;
    RB_KPR = new QRadioButton(QStringLiteral("Podatkowa Księga Przychodów i Rozchodów"), this);
    RB_Rej_VAT = new QRadioButton(QStringLiteral("Rejestry VAT"), this);
    RB_EP = new QRadioButton(QStringLiteral("Ewidencja przychodu"), this);
    RB_Rej_VAT->setChecked(true);
    for (QRadioButton *r : {RB_KPR, RB_Rej_VAT, RB_EP}) {
        rodzaje->addWidget(r);
        connect(r, &QRadioButton::toggled, this, [this](bool wl) {
            if (wl)
                wczytaj_liste();
        });
    }
    l->addLayout(rodzaje);
    auto *p = new QHBoxLayout;
    Button_generuj = przycisk(QStringLiteral("Generuj plik"), this);
    Button_do_edka = przycisk(QStringLiteral("Dodaj do wyslo"), this);
    Button_do_edka->setToolTip(QStringLiteral("Kopiuje wygenerowany\r\nplik do managera\r\nwyslo elektronicznego."));
    Button_do_edka->setEnabled(false);
    Button_edek = przycisk(QStringLiteral("Uruchom wyslo"), this);
    Button_usun = przycisk(QStringLiteral("Skasuj z tabeli"), this);
    Button_esc = przycisk(QStringLiteral("Zakończ [Esc]"), this);
    for (QPushButton *b : {Button_generuj, Button_do_edka, Button_edek, Button_usun, Button_esc})
        p->addWidget(b);
    l->addLayout(p);
    Label_co_robie = new QLabel(this);
    Label_komunikat = new QLabel(this);
    l->addWidget(Label_co_robie);
    l->addWidget(Label_komunikat);
    auto *sumy = new QHBoxLayout;
    Label_za = new QLabel(this);
    Label_sprzedaz = new QLabel(this);
    Label_zakup = new QLabel(this);
    Label_VAT = new QLabel(this);
    for (QLabel *e : {Label_za, Label_sprzedaz, Label_zakup, Label_VAT}) {
        e->hide();
        sumy->addWidget(e);
    }
    l->addLayout(sumy);
    auto *srodek = new QHBoxLayout;
    Grid = new QTableWidget(this);
    Grid->setColumnCount(3);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Folder"), QStringLiteral("Utworzono"), QStringLiteral("Zmodyfikowano")});
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    srodek->addWidget(Grid, 1);
    srodek->addWidget(Memo1, 1);
    l->addLayout(srodek, 1);
    Memo_status = new QPlainTextEdit(this);
    Memo_status->setReadOnly(true);
    Memo_status->setMaximumHeight(80);
    l->addWidget(Memo_status);
    FilenameEdit_edek = new QLineEdit(this);
    l->addWidget(FilenameEdit_edek);
    connect(Button_generuj, &QPushButton::clicked, this, &TForm_JPK::Button_generujClick);
    connect(Button_do_edka, &QPushButton::clicked, this, &TForm_JPK::Button_do_edkaClick);
    connect(Button_edek, &QPushButton::clicked, this, &TForm_JPK::Button_edekClick);
    connect(Button_usun, &QPushButton::clicked, this, &TForm_JPK::Button_usunClick);
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        if (!m_nadawca.trwa())
            zamknij(0);
    });
    connect(Grid, &QTableWidget::currentCellChanged, this, [this] { pokaz_status(); });
    connect(&m_nadawca, &UruchomieniePosto::zakonczono, this, [this](bool udane, const QString &tekst) {
        setEnabled(true);
        pokaz_status();
        if (!udane) {
            Label_komunikat->setText(QStringLiteral("Błąd programu Wyslo JPK. [") + tekst + u']');
            return;
        }
        const QString sciezka = Tdm::unquoteplik(FilenameEdit_edek->text().trimmed());
        if (sciezka != m_edek0 && zapiszProgramStaregoNadawcy(sciezka))
            m_edek0 = sciezka;
        Label_komunikat->setText(QStringLiteral("Program komunikacyjny Wyslo JPK został zakończony."));
    });
    pytajOkres = [this](int &m1, int &m2) {
        refekt r;
        if (rodzaj() == u"VAT")
            podaj_miesiac(this, okres.mc, r);
        else
            podaj_zakres_miesiecy(this, okres.mc, true, r);
        m1 = r.m1;
        m2 = r.m2;
        return r.ok;
    };
    pytajWersje = [this](int &wersja, int &nrdekl) {
        TForm_JPK_wer d(this);
        d.versja = wersja;
        d.GB_VAT->setVisible(true);
        d.exec();
        wersja = d.versja;
        nrdekl = d.nrdekl;
        return d.versja > 0;
    };
}

QString TForm_JPK::rodzaj() const
{
    return RB_KPR->isChecked() ? QStringLiteral("PKPIR") : RB_EP->isChecked() ? QStringLiteral("EWP") : QStringLiteral("VAT");
}

void TForm_JPK::showEvent(QShowEvent *e)
{
    dialogi::VDialog::showEvent(e);
    if (m_pokazany)
        return;
    m_pokazany = true;
    m_edek0 = programStaregoNadawcy();
    FilenameEdit_edek->setText(m_edek0);
    wczytaj_liste();
}

void TForm_JPK::wczytaj_liste()
{
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    const auto l = listaFolderow(m_katalog, firma, rodzaj());
    Grid->setRowCount(int(l.size()));
    for (int i = 0; i < int(l.size()); ++i) {
        Grid->setItem(i, 0, new QTableWidgetItem(l[size_t(i)].folder));
        Grid->setItem(i, 1, new QTableWidgetItem(l[size_t(i)].utworzono.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
        Grid->setItem(i, 2, new QTableWidgetItem(l[size_t(i)].zmodyfikowano.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
    }
    Button_edek->setEnabled(!l.empty());
    Button_usun->setEnabled(!l.empty());
    if (!l.empty())
        Grid->selectRow(int(l.size()) - 1);
    pokaz_status();
}

void TForm_JPK::pokaz_status()
{
    Memo_status->clear();
    const int r = Grid->currentRow();
    if (r < 0 || !Grid->item(r, 0))
        return;
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    Memo_status->setPlainText(statusFolderu(folderWyslo(m_katalog, firma) + u'/' + Grid->item(r, 0)->text()).join(u'\n'));
}

void TForm_JPK::Button_generujClick()
{
    int m1 = 0, m2 = 0;
    if (!pytajOkres(m1, m2))
        return;
    ZlecenieJpk z;
    z.rodzaj = rodzaj();
    z.rok = okres.rok;
    z.m1 = m1;
    z.m2 = m2 < m1 ? m1 : m2;
    if (z.rodzaj == u"VAT") {
        int wersja = okres.rok >= 2018 ? 3 : 2, nrdekl = 0;
        if (!pytajWersje(wersja, nrdekl))
            return;
        z.wersja = wersja;
        z.deklaracja = nrdekl;
    }
    const rdanefirmy firma = Tdm::hasInstance() ? Tdm::instance().firma : rdanefirmy{};
    if (z.rodzaj != u"VAT") {
        const arlista_qx ksiegi = Tdm::get_ksiegi(m_f, okres.rok);
        z.id_ks = ksiegi.empty() ? QStringLiteral("-1") : QString::number(ksiegi.front().id_ks);
    }
    Label_co_robie->setText(QStringLiteral("JPK jest generowany..."));
    HakiGeneratora h;
    h.postep.pokaz = [this](int n, const QString &t) {
        Label_co_robie->setText(t + QStringLiteral(" (") + QString::number(n) + u')');
        QCoreApplication::processEvents();
    };
    h.struktura = [this](Money) {
        TForm_stru_jpk d(this, m_f, okres.rok);
        d.exec();
        return d.procent;
    };
    const Wynik<WygenerowanyJpk> g =
        generujJpk(m_f, firma, z, m_katalog + QStringLiteral("/JPK_temp_") + nr_stacji_tekst, h);
    if (!g) {
        Label_co_robie->clear();
        return pokazBlad(this, QStringLiteral("Wystąpił błąd"), g.blad());
    }
    ostatni = *g;
    Memo1->setPlainText(g->xml);
    for (QLabel *e : {Label_za, Label_sprzedaz, Label_zakup, Label_VAT})
        e->hide();
    if (RB_Rej_VAT->isChecked()) {
        const PodsumowanieJpk p = podsumowanieGeneratora(g->xml);
        const std::pair<QLabel *, QString> etykiety[] = {
            {Label_za, p.za}, {Label_sprzedaz, p.sprzedaz}, {Label_zakup, p.zakup}, {Label_VAT, p.vat}};
        for (const auto &[e, t] : etykiety) {
            e->setText(t);
            e->setVisible(!t.isEmpty());
        }
        Label_VAT->setStyleSheet(p.kolor == PodsumowanieJpk::Kolor::bordowy  ? QStringLiteral("color: maroon;")
                                 : p.kolor == PodsumowanieJpk::Kolor::zielony ? QStringLiteral("color: green;")
                                                                              : QString());
    }
    Label_co_robie->setText(g->brakZapisow ? QStringLiteral("Brak zapisów w podanym okresie")
                                           : QFileInfo(g->plikxmltemp).fileName());
    Button_do_edka->setEnabled(!g->xml.isEmpty());
}

void TForm_JPK::Button_do_edkaClick()
{
    if (ostatni.plikxml.isEmpty()) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak pliku"), QString(), clMoneyGreen, clBlack);
        return;
    }
    if (!Tdm::instance().taknie(QStringLiteral("Potwierdź"), QStringLiteral("Dodać wygenerowany plik do tabeli wyslo?"), 2))
        return;
    const int firma = Tdm::instance().firma.id;
    bool nadpisz = false;
    const QString istniejacy = folderWyslo(m_katalog, firma) + u'/' + QFileInfo(ostatni.plikxml).completeBaseName();
    if (QFileInfo::exists(istniejacy)) {
        const int c = wybor_kolor(this, QStringLiteral("UWAGA: Folder [") + QFileInfo(istniejacy).fileName() + QStringLiteral("] istnieje"),
                                  {QStringLiteral("Nadpisać istniejący"), QStringLiteral("Zapisać pod inną nazwą"),
                                   QStringLiteral("Anuluj [Esc]")},
                                  2, 3, clMoneyGreen, clBlack);
        if (c == 3)
            return;
        nadpisz = c == 1;
    }
    const Wynik<QString> w = dodajDoWyslo(m_katalog, firma, ostatni.plikxmltemp, ostatni.plikxml,
                                          nazwaPlikuJpk(rodzaj()), ostatni.wersja, nadpisz);
    ostatni.plikxml.clear();
    Button_do_edka->setEnabled(false);
    if (!w)
        return pokazBlad(this, QStringLiteral("Wystąpił błąd"), w.blad());
    wczytaj_liste();
    for (int i = 0; i < Grid->rowCount(); ++i)
        if (Grid->item(i, 0)->text().compare(*w, Qt::CaseInsensitive) == 0)
            Grid->selectRow(i);
    Grid->setFocus();
}

void TForm_JPK::Button_edekClick()
{
    const int r = Grid->currentRow();
    if (r < 0 || !Grid->item(r, 0)) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak foldera z danymi (pusta nazwa)"),
                   QStringLiteral("Nie można kontynuować"), clMoneyGreen, clBlack);
        return;
    }
    const QString program = Tdm::unquoteplik(FilenameEdit_edek->text().trimmed());
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Nie znaleziono programu komunikacyjnego"),
                   QStringLiteral("Nie można kontynuować"), clYellow, clBlack);
        return;
    }
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    const QString folder = folderWyslo(m_katalog, firma) + u'/' + Grid->item(r, 0)->text();
    (void)zadanieStaregoNadawcy(folder, nazwaPlikuJpk(rodzaj()) + QStringLiteral(".xml"), rodzaj());
    Label_komunikat->setText(QStringLiteral("Czekaj na zakończenie programu komunikacyjnego Wyslo JPK."));
    setEnabled(false);
    m_nadawca.uruchom(program, argumentyStaregoNadawcy(konf.edek_test, folder));
}

void TForm_JPK::Button_usunClick()
{
    const int r = Grid->currentRow();
    if (r < 0 || !Grid->item(r, 0))
        return;
    if (!Tdm::instance().taknie(QStringLiteral("Potwierdź usunięcie"), QStringLiteral("Na pewno usunąć wpis z tabeli?"), 2))
        return;
    const int firma = Tdm::instance().firma.id;
    const Wynik<QString> w = odsunFolder(folderWyslo(m_katalog, firma) + u'/' + Grid->item(r, 0)->text());
    if (!w)
        pokazBlad(this, QStringLiteral("BŁĄD"), w.blad());
    wczytaj_liste();
}

bool TForm_JPK::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return nacisnij(Button_esc);
    return false;
}

void show_jpk_generator(QWidget *owner)
{
    Tdm &dm = Tdm::instance();
    if (!dm.FBCONNf)
        return;
    TForm_JPK okno(owner, *dm.FBCONNf, katalogProgramu());
    okno.exec();
}

} // namespace vimo::jpk
