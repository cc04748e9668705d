#include "tform_kontr_wybor.h"

#include "tdm.h"

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace vimo {

TForm_kontr_wybor::TForm_kontr_wybor(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Wybór kontrahenta"));
    setObjectName(QStringLiteral("Form_kontr_wybor"));
    auto *l = new QGridLayout(this);
    auto edit = [this](const char *nazwa, int dlugosc, bool gruby) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nazwa));
        e->setMaxLength(dlugosc);
        if (gruby) {
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
        }
        e->installEventFilter(this);
        return e;
    };
    Edit_logo = edit("Edit_logo", 20, false);
    Edit_NIP = edit("Edit_NIP", 15, true);
    Edit_nazwa = edit("Edit_nazwa", 50, true);
    Edit_adres = edit("Edit_adres", 50, true);
    CB_dontsearch = new QCheckBox(QStringLiteral("Nie wyszukuj"), this);
    CB_dontsearch->setObjectName(QStringLiteral("CB_dontsearch"));
    Label_wstawiono = new QLabel(QStringLiteral("Wstawiono"), this);
    Label_wstawiono->setObjectName(QStringLiteral("Label_wstawiono"));
    Label_wstawiono->hide();
    l->addWidget(new QLabel(QStringLiteral("Kontrahent"), this), 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Logo"), this), 0, 1);
    l->addWidget(Edit_logo, 0, 2);
    l->addWidget(new QLabel(QStringLiteral("NIP"), this), 0, 3);
    l->addWidget(Edit_NIP, 0, 4);
    l->addWidget(CB_dontsearch, 0, 5);
    l->addWidget(Label_wstawiono, 0, 6);
    l->addWidget(Edit_nazwa, 1, 0, 1, 7);
    l->addWidget(Edit_adres, 2, 0, 1, 7);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xAA, 0x77, 0x66)); // $6677AA
    setPalette(p);
    for (QLineEdit *e : {Edit_logo, Edit_nazwa, Edit_adres})
        connect(e, &QLineEdit::textEdited, Label_wstawiono, &QWidget::hide);
}

bool TForm_kontr_wybor::szukaj_kontrahenta(const QString &pole, const QString &wartosc)
{
    Tdm &d = dm();
    d.kontrahent.wskazano = false;
    if (!d.FBCONNf || !d.FBCONNf->isOpen())
        return false;
    db::QueryResult r;
    if (pole == QLatin1String("nip")) {
        r = d.FBCONNf->query("SELECT FIRST 1 * FROM kontrahenci WHERE NOT skasowany='T' AND REPLACE(REPLACE(REPLACE("
                             "REPLACE(REPLACE(nip, '-', ''), 'A', ''), 'P', ''), 'L', ''), 'X', '')=:x_nip ORDER BY nip",
                             db::Params{{"x_nip", Tdm::stringdopuszczalny(wartosc, QStringLiteral("0123456789_")).toStdString()}});
    } else {
        r = d.FBCONNf->query("SELECT FIRST 1 * FROM kontrahenci WHERE NOT skasowany='T' AND UPPER(logo)=UPPER(:x_logo)"
                             " ORDER BY logo",
                             db::Params{{"x_logo", wartosc.trimmed().toStdString()}});
    }
    if (r.empty())
        return false;
    d.kontrahent = Tdm::podstaw_dane_kontrahenta(r, 0);
    d.kontrahent.wskazano = true;
    return true;
}

void TForm_kontr_wybor::wstaw_kontrahenta(const QString &prefiks)
{
    const rkontr &k = dm().kontrahent;
    Edit_logo->setText(k.logo);
    Edit_NIP->setText(prefiks + k.nip);
    Edit_nazwa->setText(k.nazwa);
    Edit_adres->setText(k.adres);
    if (!k.opis.isEmpty() && opis_zd_gosp) {
        int i = -1;
        for (int j = 0; j < opis_zd_gosp->count(); ++j) {
            if (opis_zd_gosp->itemText(j).trimmed() == k.opis.trimmed()) {
                i = j;
                break;
            }
        }
        if (i < 0) {
            opis_zd_gosp->insertItem(0, k.opis);
            i = 0;
        }
        opis_zd_gosp->setCurrentIndex(i);
    }
    if (!k.nr_dok.isEmpty() && nr_dokumentu) {
        nr_dokumentu->setText(k.nr_dok);
        nr_dokumentu->setStyleSheet(QStringLiteral("background-color: #FFFFE1"));
    }
    const std::pair<QLineEdit *, int8_t> znaczniki[] = {
        {G_TP, k.tp}, {G_MK, k.mk}, {G_VAT_RR, k.vat_rr}, {G_IMP, k.imp}, {G_RO, k.ro}};
    for (const auto &[e, v] : znaczniki) {
        if (e)
            e->setText(QString::number(v));
    }
    if (skocz_do && skocz_do->isVisible() && skocz_do->isEnabled())
        skocz_do->setFocus();
}

void TForm_kontr_wybor::opuszczono(QLineEdit *e)
{
    if (CB_dontsearch->isChecked())
        return;
    const QString teraz = e->text().trimmed();
    if (teraz == m_wejscie || teraz.isEmpty())
        return;
    bool jest = false;
    QString prefiks;
    if (e == Edit_NIP) {
        prefiks = Tdm::rozbijnip(teraz, okres.rok).kraj;
        if (!Tdm::stringcyfrowy(teraz).isEmpty())
            jest = szukaj_kontrahenta(QStringLiteral("nip"), teraz);
        if (jest && (prefiks.isEmpty() || dm().kontrahent.nip.startsWith(prefiks)))
            prefiks.clear();
    } else {
        jest = szukaj_kontrahenta(QStringLiteral("logo"), teraz);
    }
    if (jest)
        wstaw_kontrahenta(prefiks);
    Label_wstawiono->setVisible(jest);
}

bool TForm_kontr_wybor::eventFilter(QObject *obj, QEvent *ev)
{
    auto *e = qobject_cast<QLineEdit *>(obj);
    if (!e)
        return QWidget::eventFilter(obj, ev);
    if (ev->type() == QEvent::FocusIn) {
        m_wejscie = e->text().trimmed();
    } else if (ev->type() == QEvent::FocusOut) {
        if (e == Edit_NIP || e == Edit_logo)
            opuszczono(e);
    } else if (ev->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(ev)->key();
        const bool dalej = skocz_do && skocz_do->isVisible() && skocz_do->isEnabled();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (e == Edit_adres && dalej)
                skocz_do->setFocus();
            else
                focusNextChild();
            return true;
        }
        if (k == Qt::Key_Up) {
            focusPreviousChild();
            return true;
        }
        if (k == Qt::Key_Down && dalej) {
            skocz_do->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

} // namespace vimo
