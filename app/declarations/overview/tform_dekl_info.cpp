/*
 * Lays out one firm's declarations as four rows of labels and fills them from a reading. The
 * constructor builds the rows and decides by the period which of them can be seen; wypelnij must
 * run after it, because it writes into those labels and takes over that visibility for the action
 * column. Both walk the rows by the same index, so the order of kinds has to be the same in each
 * array.
 */
#include "tform_dekl_info.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo::overview {

namespace {

// Plain text keeps Qt from reading markup into a firm's name or an error text that happens to
// contain tags.
QLabel *etykietaInfo(const QString &t, QWidget *rodzic, const QString &nazwa = QString())
{
    auto *l = new QLabel(t, rodzic);
    l->setTextFormat(Qt::PlainText);
    if (!nazwa.isEmpty())
        l->setObjectName(nazwa);
    return l;
}

// September 2020 gives false, October 2020 gives true, and from 2021 on the month no longer
// matters.
bool poWrzesniu2020(rokres o)
{
    return o.rok > 2020 || (o.rok == 2020 && o.mc > 9);
}

} // namespace

TForm_dekl_info::TForm_dekl_info(QWidget *owner, const rident_frm &firma, rokres o)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_dekl_info"));
    setWindowTitle(QStringLiteral("Informacja o deklaracjach."));
    auto *l = new QVBoxLayout(this);
    Label_id = etykietaInfo(QStringLiteral("ID: ") + QString::number(firma.id), this, QStringLiteral("Label_id"));
    Label_nazwa = etykietaInfo(QStringLiteral("Nazwa: ") + firma.logo, this, QStringLiteral("Label_nazwa"));
    Label_NIP = etykietaInfo(QStringLiteral("NIP: ") + firma.nip, this, QStringLiteral("Label_NIP"));
    l->addWidget(Label_id);
    l->addWidget(Label_nazwa);
    l->addWidget(Label_NIP);
    auto *g = new QGridLayout;
    g->setHorizontalSpacing(24);
    g->addWidget(etykietaInfo(QStringLiteral("Rodzaj"), this), 0, 1);
    g->addWidget(etykietaInfo(QStringLiteral("Status"), this), 0, 2);
    g->addWidget(etykietaInfo(QStringLiteral("Akcja"), this), 0, 3);
    const bool vdek = poWrzesniu2020(o);
    const QString typy[4] = {vdek ? QStringLiteral("VAT-7/JPK_VDEK") : QStringLiteral("VAT-7"), QStringLiteral("VAT-UE"),
                             QStringLiteral("VAT-27"), QStringLiteral("JPK_VAT")};
    // These suffixes end the object names and run parallel to typy here and to rodzaje in
    // wypelnij; a kind added or moved in one must be moved in all three.
    const char *const przyrostki[4] = {"V7", "VUE", "V27", "jpk"};
    for (int i = 0; i < 4; ++i) {
        const QString p = QString::fromLatin1(przyrostki[i]);
        Label_typ[i] = etykietaInfo(typy[i], this);
        Label_cel[i] = etykietaInfo(QString(), this, QStringLiteral("Label_cel_") + p);
        Label_st[i] = etykietaInfo(QString(), this, QStringLiteral("Label_st_") + p);
        // a status with the row's note wraps instead of widening the window past the screen
        Label_st[i]->setWordWrap(true);
        // Only this column lowers the suffix, so the first row has Label_cel_V7 but Label_wyk_v7.
        Label_wyk[i] = etykietaInfo(QString(), this, QStringLiteral("Label_wyk_") + p.toLower());
        QFont f = Label_wyk[i]->font();
        f.setBold(true);
        Label_wyk[i]->setFont(f);
        // Hidden explicitly, so that showing the window does not bring up an action before
        // wypelnij has decided on it.
        Label_wyk[i]->setVisible(false);
        g->addWidget(Label_typ[i], i + 1, 0);
        g->addWidget(Label_cel[i], i + 1, 1);
        g->addWidget(Label_st[i], i + 1, 2);
        g->addWidget(Label_wyk[i], i + 1, 3);
    }
    l->addLayout(g);
    // VAT-27 is not filed from 2020; after September 2020 the JPK is the declaration.
    for (QLabel *w : {Label_typ[2], Label_cel[2], Label_st[2]})
        w->setVisible(o.rok < 2020);
    // In 2019 all four rows show, in May 2020 the VAT-27 row is gone, and from October 2020 the
    // JPK_VAT row is gone too. Label_wyk needs no place in these loops, as it starts hidden and
    // wypelnij shows it for visible rows only.
    for (QLabel *w : {Label_typ[3], Label_cel[3], Label_st[3]})
        w->setVisible(!vdek);
    Button1 = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button1->setObjectName(QStringLiteral("Button1"));
    l->addWidget(Button1, 0, Qt::AlignRight);
    setMinimumWidth(vdek ? 568 : 640);
    connect(Button1, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

void TForm_dekl_info::wypelnij(const overview::Trec_dekl &t)
{
    const overview::Tstatusdekl *rodzaje[4] = {&t.dv7, &t.dvue, &t.dv27, &t.dvjpk};
    for (int i = 0; i < 4; ++i) {
        const overview::TekstStanu s = overview::tekstStanu(t, *rodzaje[i]);
        Label_cel[i]->setText(s.dekl);
        Label_st[i]->setText(s.historia.isEmpty() ? s.stat : s.stat + u'\n' + s.historia.join(u'\n'));
        // "(?)" (nothing makes it due) is left unsaid here; "Wykonaj" and
        // a failed reading are told.
        Label_wyk[i]->setText(s.nada);
        // isVisibleTo tells whether the row would show once the window does; isVisible would be
        // false for every row while the window itself is still closed.
        const bool wiersz = Label_typ[i]->isVisibleTo(this);
        Label_wyk[i]->setVisible(wiersz && !s.nada.isEmpty() && s.nada != QStringLiteral("(?)"));
    }
    // The error is added to the label's present text, so the window expects to be filled once.
    if (!t.daneok)
        Label_nazwa->setText(Label_nazwa->text() + QStringLiteral("  (") + t.blad + u')');
}

bool TForm_dekl_info::FormKeyDown(QKeyEvent *e)
{
    return e->key() == Qt::Key_Escape && nacisnij(Button1);
}

} // namespace vimo::overview
