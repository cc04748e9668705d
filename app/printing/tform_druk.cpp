#include "tform_druk.h"

#include <tdm.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

namespace vimo::printing {

ZakresCpi zakresCpi(const QString &paramwe)
{
    ZakresCpi z;
    const qsizetype b = paramwe.indexOf(u'[');
    if (b < 0)
        return z;
    z.jest = true;
    z.od = Tdm::stringint(paramwe.mid(b + 1, 2)).toInt();
    z.poz = Tdm::stringint(paramwe.mid(b + 4, 2)).toInt();
    z.doo = Tdm::stringint(paramwe.mid(b + 7, 2)).toInt();
    return z;
}

bool zaDlugieLinie(const QString &tekst)
{
    for (QString l : tekst.split(u'\n')) {
        while (l.endsWith(u' '))
            l.chop(1);
        if (l.size() > 78)
            return true;
    }
    return false;
}

namespace {
QStringList linie(const QPlainTextEdit *m)
{
    return m->toPlainText().isEmpty() ? QStringList() : m->toPlainText().split(u'\n');
}
// A page range: lowering "to" pulls "from" down, raising "from" pushes "to" up.
void zakres(QSpinBox *od, QSpinBox *doo)
{
    QObject::connect(doo, &QSpinBox::valueChanged, od, [od](int v) {
        if (od->value() > v)
            od->setValue(v);
    });
    QObject::connect(od, &QSpinBox::valueChanged, doo, [doo](int v) {
        if (doo->value() < v)
            doo->setValue(v);
    });
}
void czerwienDlugich(QPlainTextEdit *m)
{
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m] {
        QPalette p = m->palette();
        p.setColor(QPalette::Text, zaDlugieLinie(m->toPlainText()) ? QColor(Qt::red) : QColor(Qt::black));
        m->setPalette(p);
    });
}
} // namespace

TForm_druk::TForm_druk(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Druk..."));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *v = new QVBoxLayout(this);
    CB_def_prin = new QCheckBox(QStringLiteral("Drukuj na drukarce domyślnej"), this);
    CB_duplex = new QCheckBox(QStringLiteral("Zastosuj duplex"), this);
    v->addWidget(CB_def_prin);
    v->addWidget(CB_duplex);

    GB_dane = new QGroupBox(QStringLiteral(" Dane wydruku "), this);
    auto *ld = new QVBoxLayout(GB_dane);
    Edit_symbol = new QLineEdit(GB_dane);
    Memo_tytul = new QPlainTextEdit(GB_dane);
    DE_data = new QDateEdit(GB_dane);
    DE_data->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    ld->addWidget(new QLabel(QStringLiteral("Symbol dokumentu"), GB_dane));
    ld->addWidget(Edit_symbol);
    ld->addWidget(new QLabel(QStringLiteral("Tytuł dokumentu"), GB_dane));
    ld->addWidget(Memo_tytul);
    ld->addWidget(new QLabel(QStringLiteral("Data wydruku:"), GB_dane));
    ld->addWidget(DE_data);
    v->addWidget(GB_dane);

    GB_strony = new QGroupBox(QStringLiteral(" Dane wydruku "), this);
    auto *ls = new QHBoxLayout(GB_strony);
    SE_od = new QSpinBox(GB_strony);
    SE_do = new QSpinBox(GB_strony);
    ls->addWidget(new QLabel(QStringLiteral("Od strony"), GB_strony));
    ls->addWidget(SE_od);
    ls->addWidget(new QLabel(QStringLiteral("Do strony"), GB_strony));
    ls->addWidget(SE_do);
    zakres(SE_od, SE_do);
    v->addWidget(GB_strony);

    GB_kpr = new QGroupBox(QStringLiteral(" Dane wydruku KPR"), this);
    auto *lk = new QHBoxLayout(GB_kpr);
    RB_ksiega = new QRadioButton(QStringLiteral("Księga"), GB_kpr);
    RB_tabela = new QRadioButton(QStringLiteral("Tabela"), GB_kpr);
    RB_ksiega->setChecked(true);
    SE_kod = new QSpinBox(GB_kpr);
    SE_kdo = new QSpinBox(GB_kpr);
    lk->addWidget(RB_ksiega);
    lk->addWidget(RB_tabela);
    lk->addWidget(new QLabel(QStringLiteral("Od strony"), GB_kpr));
    lk->addWidget(SE_kod);
    lk->addWidget(new QLabel(QStringLiteral("Do strony"), GB_kpr));
    lk->addWidget(SE_kdo);
    zakres(SE_kod, SE_kdo);
    connect(RB_ksiega, &QRadioButton::toggled, this, [this](bool k) {
        SE_kod->setEnabled(k);
        SE_kdo->setEnabled(k);
    });
    v->addWidget(GB_kpr);

    GB_v7 = new QGroupBox(QStringLiteral(" Deklaracja VAT-7 z załącznikami "), this);
    {
        auto *l7 = new QGridLayout(GB_v7);
        auto nazwany = [](QWidget *w, const char *n) {
            w->setObjectName(QString::fromLatin1(n));
            return w;
        };
        RB_V7_dekl = new QRadioButton(QStringLiteral("Formularz:"), GB_v7);
        RB_V7_info = new QRadioButton(QStringLiteral("VAT7 - informacje"), GB_v7);
        CB_V7_infoplus = new QCheckBox(QStringLiteral("wraz z wartościami pomocniczymi"), GB_v7);
        RB_V7_przelew = new QRadioButton(QStringLiteral("Kwota do urzędu skarbowego"), GB_v7);
        CE_kwota_vat7 = new QLineEdit(GB_v7);
        GB_V7_forma = new QGroupBox(QStringLiteral(" Forma "), GB_v7);
        auto *lf7 = new QHBoxLayout(GB_V7_forma);
        RB_V7_p = new QRadioButton(QStringLiteral("Przelew"), GB_V7_forma);
        RB_V7_g = new QRadioButton(QStringLiteral("Wpłata"), GB_V7_forma);
        RB_V7_p->setChecked(true);
        lf7->addWidget(RB_V7_p);
        lf7->addWidget(RB_V7_g);
        CB_V_s1 = new QCheckBox(QStringLiteral("VAT7 s.1"), GB_v7);
        CB_V_s2 = new QCheckBox(QStringLiteral("VAT7 s.2"), GB_v7);
        CB_V_ZD1 = new QCheckBox(QStringLiteral("VAT-ZD s.1"), GB_v7);
        CB_V_ZD2 = new QCheckBox(QStringLiteral("VAT-ZD s.2"), GB_v7);
        JE_ZD_od = new QSpinBox(GB_v7);
        JE_ZD_do = new QSpinBox(GB_v7);
        CB_V_ZU = new QCheckBox(QStringLiteral("ORD-ZU"), GB_v7);
        CB_V_ZZ = new QCheckBox(QStringLiteral("VAT-ZZ"), GB_v7);
        CB_V_ZT = new QCheckBox(QStringLiteral("VAT-ZT"), GB_v7);
        nazwany(RB_V7_dekl, "RB_V7_dekl");
        nazwany(RB_V7_info, "RB_V7_info");
        nazwany(CB_V7_infoplus, "CB_V7_infoplus");
        nazwany(RB_V7_przelew, "RB_V7_przelew");
        nazwany(CE_kwota_vat7, "CE_kwota_vat7");
        nazwany(RB_V7_p, "RB_V7_p");
        nazwany(RB_V7_g, "RB_V7_g");
        nazwany(CB_V_s1, "CB_V_s1");
        nazwany(CB_V_s2, "CB_V_s2");
        nazwany(CB_V_ZD1, "CB_V_ZD1");
        nazwany(CB_V_ZD2, "CB_V_ZD2");
        nazwany(JE_ZD_od, "JE_ZD_od");
        nazwany(JE_ZD_do, "JE_ZD_do");
        nazwany(CB_V_ZU, "CB_V_ZU");
        nazwany(CB_V_ZZ, "CB_V_ZZ");
        nazwany(CB_V_ZT, "CB_V_ZT");
        RB_V7_dekl->setChecked(true);
        CB_V_s1->setChecked(true);
        CB_V_s2->setChecked(true);
        l7->addWidget(RB_V7_dekl, 0, 0);
        l7->addWidget(CB_V_s1, 0, 1);
        l7->addWidget(CB_V_s2, 0, 2);
        l7->addWidget(CB_V_ZD1, 1, 1);
        l7->addWidget(CB_V_ZD2, 1, 2);
        l7->addWidget(JE_ZD_od, 2, 1);
        l7->addWidget(JE_ZD_do, 2, 2);
        l7->addWidget(CB_V_ZU, 3, 1);
        l7->addWidget(CB_V_ZZ, 3, 2);
        l7->addWidget(CB_V_ZT, 3, 3);
        l7->addWidget(RB_V7_info, 4, 0);
        l7->addWidget(CB_V7_infoplus, 4, 1, 1, 2);
        l7->addWidget(RB_V7_przelew, 5, 0);
        l7->addWidget(CE_kwota_vat7, 5, 1);
        l7->addWidget(GB_V7_forma, 5, 2, 1, 2);
        for (QRadioButton *rb : {RB_V7_dekl, RB_V7_info, RB_V7_przelew})
            connect(rb, &QRadioButton::toggled, this, [this](bool tak) {
                if (tak)
                    wyborV7();
            });
        // from is never above to: leaving one pulls the other
        connect(JE_ZD_od, &QSpinBox::editingFinished, this, [this] {
            if (JE_ZD_od->value() > JE_ZD_do->value())
                JE_ZD_do->setValue(JE_ZD_od->value());
        });
        connect(JE_ZD_do, &QSpinBox::editingFinished, this, [this] {
            if (JE_ZD_do->value() < JE_ZD_od->value())
                JE_ZD_od->setValue(JE_ZD_do->value());
        });
    }
    GB_v27 = new QGroupBox(QStringLiteral(" Deklaracja VAT-27"), this);
    GB_vue = new QGroupBox(QStringLiteral(" Deklaracja VAT-UE"), this);
    v->addWidget(GB_v7);
    v->addWidget(GB_v27);
    v->addWidget(GB_vue);

    GB_pit = new QGroupBox(QStringLiteral(" Podatek dochodowy  "), this);
    auto *lp = new QVBoxLayout(GB_pit);
    RB_p5_info = new QRadioButton(QStringLiteral("Informacje dot. wyliczenia podatku"), GB_pit);
    RB_p5_kwota = new QRadioButton(QStringLiteral("Kwota do urzędu skarbowego"), GB_pit);
    RB_p5_info->setChecked(true);
    Edit_kwota_p5 = new QLineEdit(GB_pit);
    auto *forma = new QGroupBox(QStringLiteral(" Forma "), GB_pit);
    auto *lf = new QHBoxLayout(forma);
    RB_przelew = new QRadioButton(QStringLiteral("Przelew"), forma);
    RB_wplata = new QRadioButton(QStringLiteral("Wpłata"), forma);
    RB_przelew->setChecked(true);
    lf->addWidget(RB_przelew);
    lf->addWidget(RB_wplata);
    lp->addWidget(RB_p5_info);
    lp->addWidget(RB_p5_kwota);
    lp->addWidget(Edit_kwota_p5);
    lp->addWidget(forma);
    auto wlaczKwote = [this, forma](bool k) {
        Edit_kwota_p5->setEnabled(k);
        forma->setEnabled(k);
    };
    connect(RB_p5_kwota, &QRadioButton::toggled, this, wlaczKwote);
    wlaczKwote(false);
    v->addWidget(GB_pit);

    GB_fv = new QGroupBox(QStringLiteral(" Dane wydruku faktury "), this);
    auto *lfv = new QHBoxLayout(GB_fv);
    SE_kopii = new QSpinBox(GB_fv);
    SE_kopii->setRange(1, 99);
    CB_wystawiajacy = new QComboBox(GB_fv);
    lfv->addWidget(SE_kopii);
    lfv->addWidget(CB_wystawiajacy, 1);
    v->addWidget(GB_fv);

    Memo_gora = new QPlainTextEdit(this);
    Memo_dol = new QPlainTextEdit(this);
    czerwienDlugich(Memo_gora);
    czerwienDlugich(Memo_dol);
    czerwienDlugich(Memo_tytul);
    v->addWidget(new QLabel(QStringLiteral("Tekst nad tabelą"), this));
    v->addWidget(Memo_gora);
    v->addWidget(new QLabel(QStringLiteral("Tekst pod tabelą"), this));
    v->addWidget(Memo_dol);

    TB_cpi = new QSlider(Qt::Horizontal, this);
    Label_cpi = new QLabel(this);
    auto *lc = new QHBoxLayout;
    lc->addWidget(TB_cpi, 1);
    lc->addWidget(Label_cpi);
    v->addLayout(lc);
    connect(TB_cpi, &QSlider::valueChanged, Label_cpi,
            [this](int p) { Label_cpi->setText(QStringLiteral("CPI=") + QString::number(p)); });

    Button_drukuj = przycisk(QStringLiteral("Drukuj [PgDn]"), this);
    Button_anuluj = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    auto *lb = new QHBoxLayout;
    lb->addWidget(Button_drukuj);
    lb->addWidget(Button_anuluj);
    v->addLayout(lb);
    connect(Button_drukuj, &QPushButton::clicked, this, &TForm_druk::Button_drukujClick);
    connect(Button_anuluj, &QPushButton::clicked, this, &TForm_druk::Button_anulujClick);
}

void TForm_druk::showEvent(QShowEvent *e)
{
    CB_def_prin->setChecked(konf.druk_def);
    const ZakresCpi z = zakresCpi(paramwe);
    TB_cpi->setVisible(z.jest);
    Label_cpi->setVisible(z.jest);
    if (z.jest) {
        TB_cpi->setRange(z.od, z.doo);
        TB_cpi->setValue(z.poz);
        Label_cpi->setText(QStringLiteral("CPI=") + QString::number(TB_cpi->value()));
    }
    GB_dane->setVisible(ma(u'D'));
    if (ma(u'D') || ma(u'F'))
        CB_duplex->hide();
    DE_data->setDate(data_robocza.toQDate());
    GB_strony->setVisible(ma(u'S'));
    GB_kpr->setVisible(ma(u'K'));
    for (QSpinBox *s : {SE_od, SE_do, SE_kod, SE_kdo})
        s->setRange(1, qMax(1, ilestron));
    SE_od->setValue(1);
    SE_kod->setValue(1);
    SE_do->setValue(ilestron);
    SE_kdo->setValue(ilestron);
    GB_v7->setVisible(ma(u'V'));
    if (ma(u'V'))
        wyborV7();
    GB_v27->setVisible(ma(u'I'));
    GB_vue->setVisible(ma(u'U'));
    GB_pit->setVisible(ma(u'P'));
    GB_fv->setVisible(ma(u'F'));
    if (ma(u'F')) {
        CB_wystawiajacy->clear();
        // The issuer of the invoice settings.
        if (!konf_fv.nazwisko.trimmed().isEmpty())
            CB_wystawiajacy->addItem(konf_fv.nazwisko.trimmed());
        if (!nazwa_operatora.trimmed().isEmpty())
            CB_wystawiajacy->addItem(nazwa_operatora.trimmed());
        if (CB_wystawiajacy->count() > 0)
            CB_wystawiajacy->setCurrentIndex(0);
    }
    Button_drukuj->setFocus();
    // The window was sized with every group showing: it takes the height of
    // the groups this print shows, within the screen, before the base class
    // centres it over its owner.
    layout()->activate();
    int wysokosc = sizeHint().height();
    if (const QScreen *s = screen())
        wysokosc = qMin(wysokosc, s->availableGeometry().height() - (frameGeometry().height() - height()));
    resize(width(), qMax(wysokosc, minimumSizeHint().height()));
    VDialog::showEvent(e);
}

void TForm_druk::wyborV7()
{
    const bool forma = RB_V7_dekl->isChecked();
    const bool info = RB_V7_info->isChecked();
    CB_V7_infoplus->setEnabled(info);
    const bool kwota = RB_V7_przelew->isChecked();
    CE_kwota_vat7->setEnabled(kwota);
    GB_V7_forma->setEnabled(kwota);
    CB_V_s1->setEnabled(forma);
    CB_V_s2->setEnabled(forma);
    CB_V_ZD1->setEnabled(forma && jestv7zdzal);
    CB_V_ZD2->setEnabled(forma && jestv7zdzal);
    JE_ZD_od->setEnabled(forma && jestv7zdstr);
    JE_ZD_do->setEnabled(forma && jestv7zdstr);
    CB_V_ZZ->setEnabled(forma && jestv7zz);
    CB_V_ZT->setEnabled(forma && jestv7zt);
    CB_V_ZU->setEnabled(jestv7zu && (forma || (verd > 20 && info)));
}

bool TForm_druk::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Button_anulujClick();
        return true;
    }
    if (e->key() == Qt::Key_PageDown) {
        Button_drukujClick();
        return true;
    }
    return false;
}

void TForm_druk::Button_drukujClick()
{
    retval.drukuj = true;
    retval.defaultpr = CB_def_prin->isChecked();
    retval.duplex = CB_duplex->isChecked();
    retval.datadr = TDate::fromQDate(DE_data->date());
    retval.symbol = Edit_symbol->text().trimmed();
    retval.strl << linie(Memo_tytul);
    retval.skod = SE_kod->value();
    retval.skdo = SE_kdo->value();
    retval.kpr = RB_ksiega->isChecked();
    retval.sod = SE_od->value();
    retval.sdo = SE_do->value();
    retval.war_p5 = RB_p5_kwota->isChecked() ? 7 : 1;
    if (const auto k = Money::parse(Edit_kwota_p5->text().trimmed().toStdString()))
        retval.kwota_p7 = *k;
    if (ma(u'V')) {
        retval.war_v7 = RB_V7_dekl->isChecked() ? 1
                        : RB_V7_info->isChecked() ? (CB_V7_infoplus->isChecked() ? 5 : 4)
                                                  : 7;
        retval.lista_v7.clear();
        const std::pair<QCheckBox *, QChar> litery[] = {{CB_V_s1, u'1'}, {CB_V_s2, u'2'}, {CB_V_ZU, u'U'},
                                                        {CB_V_ZD1, u'A'}, {CB_V_ZD2, u'B'}, {CB_V_ZZ, u'Z'},
                                                        {CB_V_ZT, u'T'}};
        for (const auto &[cb, litera] : litery)
            if (cb->isChecked() && cb->isEnabled() && cb->isVisibleTo(this))
                retval.lista_v7 += litera;
        retval.s_v7_zd_od = JE_ZD_od->value();
        retval.s_v7_zd_do = JE_ZD_do->value();
        retval.kwota_v7 = Money::parse(CE_kwota_vat7->text().trimmed().replace(u' ', QString()).replace(u',', u'.')
                                           .toStdString())
                              .value_or(Money());
    }
    retval.gotowka = (ma(u'V') && RB_V7_g->isChecked()) || (ma(u'P') && RB_wplata->isChecked());
    retval.kopii = SE_kopii->value();
    retval.wystawiajacy = CB_wystawiajacy->currentText().trimmed();
    retval.text_top << linie(Memo_gora);
    retval.text_bottom << linie(Memo_dol);
    retval.cpidef = int8_t(TB_cpi->isVisibleTo(this) ? TB_cpi->value() : 0);
    zamknij(1);
}

void TForm_druk::Button_anulujClick()
{
    retval.drukuj = false;
    zamknij(0);
}

} // namespace vimo::printing
