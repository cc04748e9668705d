/*
 * Shows a heading over a read-only text in a modal window and returns the code it was closed with.
 * pokaz_tekst_info builds the window without an owner, fills it through ustaw and blocks in exec.
 * The button and Esc both go through Button1Click, so they give the same result.
 */
#include "tfshowtextinfo.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace vimo::dialogi {

TFShowTextInfo::TFShowTextInfo(QWidget *owner)
    : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Informacja "));
    resize(560, 380);
    LabelInfo = new QLabel(this);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Button1 = przycisk(QStringLiteral("Zamknij"));
    Button1->setObjectName(QStringLiteral("Button1"));
    auto *v = new QVBoxLayout(this);
    v->addWidget(LabelInfo);
    v->addWidget(Memo1, 1);
    auto *h = new QHBoxLayout;
    h->addStretch();
    h->addWidget(Button1);
    v->addLayout(h);
    connect(Button1, &QPushButton::clicked, this, &TFShowTextInfo::Button1Click);
}

void TFShowTextInfo::ustaw(const QString &naglowek, const QString &tekst)
{
    LabelInfo->setText(naglowek);
    // Texts come with CR LF, LF or a lone CR between their lines.
    static const QRegularExpression koniecLinii(QStringLiteral("\r\n|\r|\n"));
    // The pattern tries CR LF before a lone CR, so the pair counts as one break: two lines parted
    // by CR LF stay two, with no empty line between them.
    Memo1->setPlainText(tekst.split(koniecLinii).join(u'\n'));
}

void TFShowTextInfo::Button1Click()
{
    zamknij(kZamkniete);
}

bool TFShowTextInfo::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        Button1Click();
        return true;
    }
    return false;
}

int pokaz_tekst_info(const QString &naglowek, const QString &tekst)
{
    TFShowTextInfo f(nullptr);
    f.ustaw(naglowek, tekst);
    return f.exec();
}

} // namespace vimo::dialogi
