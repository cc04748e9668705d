/*
 * One print dialog that serves many kinds of printout, with letters in paramwe deciding which
 * groups of fields appear. The constructor builds all the groups once. showEvent then hides those
 * not asked for and sets the starting values, so paramwe, ilestron and the flags for the
 * attachments must be set before the dialog is shown. wyborV7 and wyborVue keep the fields'
 * enabled state in step with the chosen option. Button_drukujClick collects the answers into
 * retval and closes with 1; Button_anulujClick clears retval.drukuj and closes with 0.
 */
#include "tform_druk.h"

#include <pole_daty.h>
#include <pole_kwoty.h>
#include <tdm.h>

#include <QCheckBox>
#include <QComboBox>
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

// Reads three two-character numbers after the first "[", each followed by one separator: lowest,
// starting and highest value. From "[10-12-17]" the pieces cut are 10, 12 and 17. Without a
// bracket a default ZakresCpi is returned. The positions are fixed, so a one-digit number must
// still fill two places.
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

// Trailing spaces do not count: 78 letters and 5 spaces pass, 79 letters do not. The loop takes
// each line by value because it shortens it.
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
// Splitting an empty text gives a list with one empty line, which would add a blank line to the
// print; an empty list is returned instead. Blank lines inside a text are kept.
QStringList linie(const QPlainTextEdit *m)
{
    return m->toPlainText().isEmpty() ? QStringList() : m->toPlainText().split(u'\n');
}
// A page range: lowering "to" pulls "from" down, raising "from" pushes "to" up.
void zakres(QSpinBox *od, QSpinBox *doo)
{
    // Setting the other box fires its own signal, but by then the two values are in order, so the
    // connections do not chase each other. With 5 to 8 shown, changing the end to 3 makes the
    // range 3 to 3.
    QObject::connect(doo, &QSpinBox::valueChanged, od, [od](int v) {
        if (od->value() > v)
            od->setValue(v);
    });
    QObject::connect(od, &QSpinBox::valueChanged, doo, [doo](int v) {
        if (doo->value() < v)
            doo->setValue(v);
    });
}
// Turns the whole text red as soon as one line is too long and black again when it is shortened.
// It is only a warning: printing does not test it.
void czerwienDlugich(QPlainTextEdit *m)
{
    QObject::connect(m, &QPlainTextEdit::textChanged, m, [m] {
        QPalette p = m->palette();
        p.setColor(QPalette::Text, zaDlugieLinie(m->toPlainText()) ? QColor(Qt::red) : QColor(Qt::black));
        m->setPalette(p);
    });
}
} // namespace

// Builds every group visible, whatever the printout will need; what applies is decided in
// showEvent. Some connections are made before the first setChecked and some after it, which
// decides whether the handlers already run here.
TForm_druk::TForm_druk(QWidget *owner)
    : dialogi::VDialog(owner)
{
    setWindowTitle(QStringLiteral("Druk..."));
    // With only the title hint given, the window gets no close button, so the usual ways out are
    // the two buttons and their keys, which both set retval.drukuj.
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
    DE_data = new dialogi::PoleDaty(QStringLiteral("DE_data"), false, GB_dane);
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
    // A page range makes sense for the book form but not for the table, so the two boxes follow
    // RB_ksiega. It is checked before this connection is made, which does no harm because spin
    // boxes start enabled.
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
        CE_kwota_vat7 = new kwoty::PoleKwoty(GB_v7);
        // Radio buttons exclude each other among those with the same parent. In a box of their
        // own, the two payment forms do not clear the choice between form, information and amount.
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
        // A change of choice fires toggled twice, once for the button going off and once for the
        // one coming on; the test lets wyborV7 run once. RB_V7_dekl was checked before this
        // connection, so the first run comes from showEvent.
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
    auto nazwany = [](QWidget *w, const char *n) { w->setObjectName(QString::fromLatin1(n)); };
    {
        auto *l27 = new QGridLayout(GB_v27);
        RB_V27_dekl = new QRadioButton(QStringLiteral("Formularz v.1"), GB_v27);
        RB_V27_info = new QRadioButton(QStringLiteral("VAT-27 - informacje"), GB_v27);
        CB_V27_s1 = new QCheckBox(QStringLiteral("VAT-27 s.1"), GB_v27);
        CB_V27_s2 = new QCheckBox(QStringLiteral("VAT-27 s.2"), GB_v27);
        JV_V27_od = new QSpinBox(GB_v27);
        JV_V27_do = new QSpinBox(GB_v27);
        nazwany(RB_V27_dekl, "RB_V27_dekl");
        nazwany(RB_V27_info, "RB_V27_info");
        nazwany(CB_V27_s1, "CB_V27_s1");
        nazwany(CB_V27_s2, "CB_V27_s2");
        nazwany(JV_V27_od, "JV_V27_od");
        nazwany(JV_V27_do, "JV_V27_do");
        CB_V27_s1->setChecked(true);
        CB_V27_s2->setChecked(true);
        l27->addWidget(RB_V27_dekl, 0, 0);
        l27->addWidget(CB_V27_s1, 0, 1);
        l27->addWidget(CB_V27_s2, 0, 2);
        l27->addWidget(JV_V27_od, 0, 3);
        l27->addWidget(JV_V27_do, 0, 4);
        l27->addWidget(RB_V27_info, 1, 0);
        auto wybor27 = [this] {
            const bool forma = RB_V27_dekl->isChecked();
            for (QWidget *w : {static_cast<QWidget *>(CB_V27_s1), static_cast<QWidget *>(CB_V27_s2)})
                w->setEnabled(forma);
        };
        connect(RB_V27_dekl, &QRadioButton::toggled, this, wybor27);
        // RB_V27_dekl has not been checked so far, so its toggled signal does not fire here and
        // the page boxes stay enabled. showEvent sets their state.
        RB_V27_info->setChecked(true);
    }
    GB_vue = new QGroupBox(QStringLiteral(" Deklaracja VAT-UE"), this);
    {
        auto *lue = new QGridLayout(GB_vue);
        RB_VUE_dekl = new QRadioButton(QStringLiteral("Formularz:"), GB_vue);
        RB_VUE_info = new QRadioButton(QStringLiteral("VAT-UE - informacje"), GB_vue);
        nazwany(RB_VUE_dekl, "RB_VUE_dekl");
        nazwany(RB_VUE_info, "RB_VUE_info");
        // Takes the member pointer by reference, so that one call creates the box, stores it in
        // the member and names it.
        auto pole = [&](QCheckBox *&cb, const char *nazwa, const QString &tekst) {
            cb = new QCheckBox(tekst, GB_vue);
            nazwany(cb, nazwa);
        };
        pole(CB_VUE_s1, "CB_VUE_s1", QStringLiteral("VAT-UE s.1"));
        pole(CB_VUE_s2, "CB_VUE_s2", QStringLiteral("VAT-UE s.2"));
        pole(cb_vue_A_1, "cb_vue_A_1", QStringLiteral("/A s.1"));
        pole(cb_vue_A_2, "cb_vue_A_2", QStringLiteral("/A s.2"));
        pole(cb_vue_B_1, "cb_vue_B_1", QStringLiteral("/B s.1"));
        pole(cb_vue_B_2, "cb_vue_B_2", QStringLiteral("/B s.2"));
        pole(cb_vue_C_1, "cb_vue_C_1", QStringLiteral("/C s.1"));
        pole(cb_vue_C_2, "cb_vue_C_2", QStringLiteral("/C s.2"));
        auto licznik = [&](QSpinBox *&sb, const char *nazwa) {
            sb = new QSpinBox(GB_vue);
            nazwany(sb, nazwa);
            // With the range 0 to 0 the box holds zero until a wider range is set. Left like that,
            // it still appears in listaVue, as " 0".
            sb->setRange(0, 0);
        };
        licznik(JV_VUE_Aod, "JV_VUE_Aod");
        licznik(JV_VUE_Ado, "JV_VUE_Ado");
        licznik(JV_VUE_Bod, "JV_VUE_Bod");
        licznik(JV_VUE_Bdo, "JV_VUE_Bdo");
        licznik(JV_VUE_Cod, "JV_VUE_Cod");
        licznik(JV_VUE_Cdo, "JV_VUE_Cdo");
        licznik(JV_VUE_Kod, "JV_VUE_Kod");
        licznik(JV_VUE_Kdo, "JV_VUE_Kdo");
        Label_VUE_A = new QLabel(QStringLiteral("VAT-UE/A"), GB_vue);
        Label_VUE_B = new QLabel(QStringLiteral("VAT-UE/B"), GB_vue);
        Label_VUE_C = new QLabel(QStringLiteral("VAT-UE/C"), GB_vue);
        Label_VUE_K = new QLabel(QStringLiteral("VAT-UEK strony"), GB_vue);
        lue->addWidget(RB_VUE_dekl, 0, 0);
        lue->addWidget(CB_VUE_s1, 0, 1);
        lue->addWidget(CB_VUE_s2, 0, 2);
        lue->addWidget(Label_VUE_K, 0, 3);
        lue->addWidget(JV_VUE_Kod, 0, 4);
        lue->addWidget(JV_VUE_Kdo, 0, 5);
        // The table copies the pointers, so it must come after all the boxes and labels have been
        // created.
        const std::tuple<QLabel *, QCheckBox *, QCheckBox *, QSpinBox *, QSpinBox *> zal[] = {
            {Label_VUE_A, cb_vue_A_1, cb_vue_A_2, JV_VUE_Aod, JV_VUE_Ado},
            {Label_VUE_B, cb_vue_B_1, cb_vue_B_2, JV_VUE_Bod, JV_VUE_Bdo},
            {Label_VUE_C, cb_vue_C_1, cb_vue_C_2, JV_VUE_Cod, JV_VUE_Cdo}};
        int r = 1;
        for (const auto &[lab, c1, c2, od, do_] : zal) {
            lue->addWidget(lab, r, 0);
            lue->addWidget(c1, r, 1);
            lue->addWidget(c2, r, 2);
            lue->addWidget(od, r, 4);
            lue->addWidget(do_, r, 5);
            ++r;
            for (QCheckBox *cb : {c1, c2})
                connect(cb, &QCheckBox::toggled, this, [this] { wyborVue(); });
            connect(od, &QSpinBox::editingFinished, this, [od, do_] {
                if (od->value() > do_->value())
                    do_->setValue(od->value());
            });
            connect(do_, &QSpinBox::editingFinished, this, [od, do_] {
                if (do_->value() < od->value())
                    od->setValue(do_->value());
            });
            // The attachments start hidden, and showEvent does not show them. One that applies has
            // to be shown from outside; listaVue leaves out the code of a hidden box.
            lab->hide();
            c1->hide();
            c2->hide();
            od->hide();
            do_->hide();
        }
        for (QWidget *w : {static_cast<QWidget *>(Label_VUE_K), static_cast<QWidget *>(JV_VUE_Kod),
                           static_cast<QWidget *>(JV_VUE_Kdo)})
            w->hide();
        lue->addWidget(RB_VUE_info, r, 0);
        connect(RB_VUE_dekl, &QRadioButton::toggled, this, [this] { wyborVue(); });
        // Unlike the VAT-7 group, the connection is already made, so this runs wyborVue now, with
        // the attachment flags at their initial values. The page boxes of the attachments end up
        // disabled, and showEvent repeats the step with the real flags.
        RB_VUE_dekl->setChecked(true);
        CB_VUE_s1->setChecked(true);
        CB_VUE_s2->setChecked(true);
    }
    v->addWidget(GB_v7);
    v->addWidget(GB_v27);
    v->addWidget(GB_vue);

    GB_pit = new QGroupBox(QStringLiteral(" Podatek dochodowy  "), this);
    auto *lp = new QVBoxLayout(GB_pit);
    RB_p5_info = new QRadioButton(QStringLiteral("Informacje dot. wyliczenia podatku"), GB_pit);
    RB_p5_kwota = new QRadioButton(QStringLiteral("Kwota do urzędu skarbowego"), GB_pit);
    RB_p5_info->setChecked(true);
    Edit_kwota_p5 = new kwoty::PoleKwoty(GB_pit);
    Edit_kwota_p5->setObjectName(QStringLiteral("Edit_kwota_p5"));
    // A box of its own again, so that the payment form does not compete with the information or
    // amount choice.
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
    // RB_p5_info is the default, so the amount button has fired no signal yet; the starting state
    // must be set by hand.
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

// Fits the ready-built dialog to one printout each time it is shown. The base class gets the event
// last, after the height has been settled.
void TForm_druk::showEvent(QShowEvent *e)
{
    CB_def_prin->setChecked(konf.druk_def);
    const ZakresCpi z = zakresCpi(paramwe);
    TB_cpi->setVisible(z.jest);
    Label_cpi->setVisible(z.jest);
    if (z.jest) {
        // The range goes first, because setValue clamps to the range in force at that moment.
        TB_cpi->setRange(z.od, z.doo);
        TB_cpi->setValue(z.poz);
        // setValue sends no signal when the value stays the same, and the label would then keep
        // its old text, so it is written here as well.
        Label_cpi->setText(QStringLiteral("CPI=") + QString::number(TB_cpi->value()));
    }
    GB_dane->setVisible(ma(u'D'));
    if (ma(u'D') || ma(u'F'))
        CB_duplex->hide();
    DE_data->setDate(data_robocza.toQDate());
    GB_strony->setVisible(ma(u'S'));
    GB_kpr->setVisible(ma(u'K'));
    // An empty print with ilestron 0 would give an end below the start; qMax turns it into the
    // range 1 to 1, and the later setValue(0) is clamped to 1.
    for (QSpinBox *s : {SE_od, SE_do, SE_kod, SE_kdo})
        s->setRange(1, qMax(1, ilestron));
    // The starts are set before the ends, because each pair of boxes pulls the other along. With
    // 12 pages the dialog opens on 1 to 12.
    SE_od->setValue(1);
    SE_kod->setValue(1);
    SE_do->setValue(ilestron);
    SE_kdo->setValue(ilestron);
    GB_v7->setVisible(ma(u'V'));
    if (ma(u'V'))
        wyborV7();
    GB_v27->setVisible(ma(u'I'));
    if (ma(u'I')) {
        // Opens on the choice saved by the last print. Only "1" selects the form; anything else, a
        // missing entry included, selects the information print.
        const bool forma = dm().konfiguracja_czytaj(QStringLiteral("druk_V-27"), QStringLiteral("def_typ"),
                                                    QStringLiteral("2")) == QLatin1String("1");
        (forma ? RB_V27_dekl : RB_V27_info)->setChecked(true);
        // Set by hand because setChecked on an already checked button sends no signal, and the
        // handler made in the constructor would not run.
        CB_V27_s1->setEnabled(forma);
        CB_V27_s2->setEnabled(forma);
    }
    GB_vue->setVisible(ma(u'U'));
    if (ma(u'U')) {
        // Whether a page range may be used is told by the box's enabled state on entry. It must be
        // read before the wyborVue call below, which overwrites that same state.
        vue_za_en = JV_VUE_Aod->isEnabled();
        vue_zb_en = JV_VUE_Bod->isEnabled();
        vue_zc_en = JV_VUE_Cod->isEnabled();
        vue_zk_en = JV_VUE_Kod->isEnabled();
        // The character after the first U, in either case, picks the variant: "U4" gives "4". A U
        // at the end gives an empty text, which matches neither branch and leaves the options as
        // they were.
        const QString v = paramwe.mid(paramwe.indexOf(u'U', 0, Qt::CaseInsensitive) + 1, 1);
        if (v == u"4") {
            RB_VUE_dekl->setText(QStringLiteral("Formularz v.3"));
            const QString typ = dm().konfiguracja_czytaj(QStringLiteral("druk_V-UE"), QStringLiteral("def_typ"),
                                                         QStringLiteral("2"));
            (typ == QLatin1String("1") ? RB_VUE_dekl : RB_VUE_info)->setChecked(true);
        } else if (v == u"5") {
            // only the information print
            RB_VUE_info->setChecked(true);
            // The search goes through all descendants, not just direct children. Hiding the boxes
            // also keeps their codes out of listaVue, which tests visibility.
            for (QWidget *w : GB_vue->findChildren<QWidget *>())
                if (w != RB_VUE_info)
                    w->hide();
        }
        // Needed even when no option changed, since the flags read above have to reach the page
        // boxes.
        wyborVue();
    }
    GB_pit->setVisible(ma(u'P'));
    GB_fv->setVisible(ma(u'F'));
    if (ma(u'F')) {
        // Cleared first, or a second showing would add the names again. The name from the invoice
        // settings is added ahead of the operator's, so it is the one selected when both are
        // present.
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
    // The hint is right only after the layout has been activated with the hidden groups left out.
    int wysokosc = sizeHint().height();
    // The title bar and borders come off the screen height: with 1040 available and a 30 pixel
    // frame the content may take 1010. The minimum size below still wins, even on a screen too low
    // for it.
    if (const QScreen *s = screen())
        wysokosc = qMin(wysokosc, s->availableGeometry().height() - (frameGeometry().height() - height()));
    resize(width(), qMax(wysokosc, minimumSizeHint().height()));
    dialogi::VDialog::showEvent(e);
}

// Changes only what is enabled, not what is ticked, so the ticks survive a look at another option.
// Button_drukujClick leaves out boxes that are ticked but disabled.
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
    // An attachment needs both the form option and its flag from the caller. The page boxes follow
    // a separate flag, jestv7zdstr.
    CB_V_ZD1->setEnabled(forma && jestv7zdzal);
    CB_V_ZD2->setEnabled(forma && jestv7zdzal);
    JE_ZD_od->setEnabled(forma && jestv7zdstr);
    JE_ZD_do->setEnabled(forma && jestv7zdstr);
    CB_V_ZZ->setEnabled(forma && jestv7zz);
    CB_V_ZT->setEnabled(forma && jestv7zt);
    // The one attachment that can also go with the information print, and then only above verd 20:
    // at 21 it is enabled, at 20 it is not. With the form option verd does not matter, but
    // jestv7zu is required in both cases.
    CB_V_ZU->setEnabled(jestv7zu && (forma || (verd > 20 && info)));
}

// Also runs whenever an attachment's page is ticked or cleared, because the page range depends on
// those ticks.
void TForm_druk::wyborVue()
{
    const bool forma = RB_VUE_dekl->isChecked();
    CB_VUE_s1->setEnabled(forma);
    CB_VUE_s2->setEnabled(forma);
    const std::tuple<bool, bool, QCheckBox *, QCheckBox *, QSpinBox *, QSpinBox *> zal[] = {
        {jestvuea, vue_za_en, cb_vue_A_1, cb_vue_A_2, JV_VUE_Aod, JV_VUE_Ado},
        {jestvueb, vue_zb_en, cb_vue_B_1, cb_vue_B_2, JV_VUE_Bod, JV_VUE_Bdo},
        {jestvuec, vue_zc_en, cb_vue_C_1, cb_vue_C_2, JV_VUE_Cod, JV_VUE_Cdo}};
    for (const auto &[jest, zakres, c1, c2, od, do_] : zal) {
        c1->setEnabled(forma && jest);
        c2->setEnabled(forma && jest);
        // A page range opens when the form is chosen, the range was available on entry and at
        // least one of the attachment's two pages is ticked.
        const bool strony = forma && zakres && (c1->isChecked() || c2->isChecked());
        od->setEnabled(strony);
        do_->setEnabled(strony);
    }
    // This range has no tick boxes of its own, so the form option and the state read on entry
    // decide alone.
    JV_VUE_Kod->setEnabled(forma && vue_zk_en);
    JV_VUE_Kdo->setEnabled(forma && vue_zk_en);
}

// Packs the choice into one string: the codes of the selected pages, then four page ranges. The
// ranges are written even when disabled. Both main pages with K from 1 to 12 and the rest at zero
// give "D1D2KO 1-12ZA 0- 0ZB 0- 0ZC 0- 0".
QString listaVue(const TForm_druk &d)
{
    QString l;
    const std::pair<QCheckBox *, const char *> znaczniki[] = {
        {d.CB_VUE_s1, "D1"}, {d.CB_VUE_s2, "D2"}, {d.cb_vue_A_1, "A1"}, {d.cb_vue_A_2, "A2"},
        {d.cb_vue_B_1, "B1"}, {d.cb_vue_B_2, "B2"}, {d.cb_vue_C_1, "C1"}, {d.cb_vue_C_2, "C2"}};
    // isVisibleTo asks whether the box would show inside the dialog, so the result does not depend
    // on the dialog being on screen at that moment.
    for (const auto &[cb, z] : znaczniki)
        if (cb->isChecked() && cb->isEnabled() && cb->isVisibleTo(&d))
            l += QLatin1String(z);
    // Numbers are padded to two places to keep the positions fixed. rightJustified does not cut,
    // so a number from 100 up would shift everything after it.
    auto zakres = [](const char *znacznik, const QSpinBox *od, const QSpinBox *do_) {
        return QLatin1String(znacznik) + QString::number(od->value()).rightJustified(2, u' ') + u'-'
               + QString::number(do_->value()).rightJustified(2, u' ');
    };
    return l + zakres("KO", d.JV_VUE_Kod, d.JV_VUE_Kdo) + zakres("ZA", d.JV_VUE_Aod, d.JV_VUE_Ado)
           + zakres("ZB", d.JV_VUE_Bod, d.JV_VUE_Bdo) + zakres("ZC", d.JV_VUE_Cod, d.JV_VUE_Cdo);
}

// True means the key was dealt with here. Page Down and Esc run the same handlers as the buttons,
// so the amount check applies to the key as well.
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
    // The amount to the tax office is printed as typed or not at all: the
    // field refuses what it cannot read, as it refuses a keystroke, and the
    // dialog stays open on it with nothing handed back.
    const std::pair<bool, kwoty::PoleKwoty *> kwoty[] = {
        {ma(u'V') && RB_V7_przelew->isChecked(), CE_kwota_vat7},
        {ma(u'P') && RB_p5_kwota->isChecked(), Edit_kwota_p5}};
    // This runs before the first write to retval. The letter is tested along with the radio
    // button, so that an amount in a group this print does not show cannot block printing.
    for (const auto &[uzyta, pole] : kwoty)
        if (uzyta && !pole->przyjmij())
            return;
    retval.drukuj = true;
    retval.defaultpr = CB_def_prin->isChecked();
    retval.duplex = CB_duplex->isChecked();
    retval.datadr = TDate::fromQDate(DE_data->date());
    retval.symbol = Edit_symbol->text().trimmed();
    // The lines are appended to what strl already holds, not put in its place; the texts above and
    // below the table are added the same way. The lists of page codes below are replaced instead.
    retval.strl << linie(Memo_tytul);
    retval.skod = SE_kod->value();
    retval.skdo = SE_kdo->value();
    retval.kpr = RB_ksiega->isChecked();
    retval.sod = SE_od->value();
    retval.sdo = SE_do->value();
    // The code 7 stands for the amount print, as in war_v7 below, and 1 for the information print.
    retval.war_p5 = RB_p5_kwota->isChecked() ? 7 : 1;
    // Only an amount typed replaces the one the caller gave.
    if (const kwoty::OdczytKwoty k = Edit_kwota_p5->odczyt(); k.stan == kwoty::StanKwoty::Dobra || k.stan == kwoty::StanKwoty::ZaDuzoMiejsc)
        retval.kwota_p7 = k.kwota;
    if (ma(u'V')) {
        // Gives 1 for the form, 4 for the information, 5 for the information with the auxiliary
        // values and 7 for the amount.
        retval.war_v7 = RB_V7_dekl->isChecked() ? 1
                        : RB_V7_info->isChecked() ? (CB_V7_infoplus->isChecked() ? 5 : 4)
                                                  : 7;
        retval.lista_v7.clear();
        // The order of this table is the order of the characters in the result: both main pages
        // and VAT-ZZ give "12Z". A box counts when it is ticked, enabled and not hidden.
        const std::pair<QCheckBox *, QChar> litery[] = {{CB_V_s1, u'1'}, {CB_V_s2, u'2'}, {CB_V_ZU, u'U'},
                                                        {CB_V_ZD1, u'A'}, {CB_V_ZD2, u'B'}, {CB_V_ZZ, u'Z'},
                                                        {CB_V_ZT, u'T'}};
        for (const auto &[cb, litera] : litery)
            if (cb->isChecked() && cb->isEnabled() && cb->isVisibleTo(this))
                retval.lista_v7 += litera;
        // The range is copied even when its boxes are disabled; whether those pages were chosen
        // shows in the letters A and B of lista_v7.
        retval.s_v7_zd_od = JE_ZD_od->value();
        retval.s_v7_zd_do = JE_ZD_do->value();
        retval.kwota_v7 = CE_kwota_vat7->kwota();
    }
    if (ma(u'I')) {
        retval.war_v27 = RB_V27_dekl->isChecked() ? 1 : 4;
        retval.lista_v27.clear();
        // Page digits are listed for the form only; for the information print the list stays empty
        // although the boxes may still be ticked.
        if (RB_V27_dekl->isChecked()) {
            if (CB_V27_s1->isChecked())
                retval.lista_v27 += u'1';
            if (CB_V27_s2->isChecked())
                retval.lista_v27 += u'2';
        }
        retval.s_v27_od = JV_V27_od->value();
        retval.s_v27_do = JV_V27_do->value();
        // Stored for the next showing, where showEvent reads it back. Cancelling does not reach
        // this line, so it leaves the stored choice as it was.
        dm().konfiguracja_pisz(QStringLiteral("druk_V-27"), QStringLiteral("def_typ"),
                               RB_V27_dekl->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    }
    if (ma(u'U')) {
        retval.war_vue = RB_VUE_dekl->isChecked() ? 1 : 4;
        retval.lista_vue = listaVue(*this);
        // Only the U4 variant saves the choice. U5 forces the information print, and saving that
        // would overwrite what the user picked in the other variant.
        if (paramwe.contains(QLatin1String("U4"), Qt::CaseInsensitive))
            dm().konfiguracja_pisz(QStringLiteral("druk_V-UE"), QStringLiteral("def_typ"),
                                   RB_VUE_dekl->isChecked() ? QStringLiteral("1") : QStringLiteral("2"));
    }
    // The letter tests keep a button in a group that is not shown from deciding the payment form.
    retval.gotowka = (ma(u'V') && RB_V7_g->isChecked()) || (ma(u'P') && RB_wplata->isChecked());
    retval.kopii = SE_kopii->value();
    retval.wystawiajacy = CB_wystawiajacy->currentText().trimmed();
    retval.text_top << linie(Memo_gora);
    retval.text_bottom << linie(Memo_dol);
    // 0 tells the caller that no density was offered. The limits are cut from two characters each,
    // so the value fits an int8_t.
    retval.cpidef = int8_t(TB_cpi->isVisibleTo(this) ? TB_cpi->value() : 0);
    // Comes last, once retval is complete, because it ends the dialog.
    zamknij(1);
}

// Clears only drukuj and leaves the other fields of retval as they were, so the caller has to test
// drukuj before using them.
void TForm_druk::Button_anulujClick()
{
    retval.drukuj = false;
    zamknij(0);
}

} // namespace vimo::printing
