/*
 * Shows the answer of a company register for one tax number in a read-only window. The constructor
 * does nearly all the work: it copies the record's texts into labels grouped as number, VAT status
 * and company data, then gives the value labels a context menu. The labels come from one helper
 * whose bold font also marks them as values for that last step. The record is not kept, so it may
 * go away once the window is built.
 */
#include "tform_gus.h"

#include "menu_wartosci_p.h"

#include <formaty.h>
#include <rejestr_firm.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using vimo::dialogi::kFormatDaty;

namespace vimo::registers {

namespace {

QLabel *wartoscGus(const QString &tekst, QWidget *rodzic, const char *nazwa)
{
    auto *l = new QLabel(tekst.trimmed(), rodzic);
    l->setObjectName(QString::fromLatin1(nazwa));
    // Plain text shows characters such as < or & in a fetched value as they are; by default QLabel
    // would guess whether the text is markup.
    l->setTextFormat(Qt::PlainText);
    // Each fetched value can be selected and copied.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The bold font is more than looks: the constructor's closing loop picks the labels for the
    // value menu by it, so a value label that is not bold could lose its menu.
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

} // namespace

TForm_GUS::TForm_GUS(QWidget *owner, const QString &nip, const uslugi::TBIR1RegonNip &r)
    : dialogi::VDialog(owner)
{
    setObjectName(QStringLiteral("Form_GUS"));
    setWindowTitle(QStringLiteral("Pobrane informacje"));
    auto *l = new QVBoxLayout(this);

    auto *gNip = new QGroupBox(QStringLiteral(" NIP "), this);
    auto *lNip = new QVBoxLayout(gNip);
    Label_NIP = wartoscGus(nip, gNip, "Label_NIP");
    lNip->addWidget(Label_NIP);
    l->addWidget(gNip);

    auto *gStatus = new QGroupBox(QStringLiteral(" Status "), this);
    auto *lStatus = new QVBoxLayout(gStatus);
    Label_vat_stat = wartoscGus(r.statusVat, gStatus, "Label_vat_stat");
    Label_vat_opis = wartoscGus(r.opisVat, gStatus, "Label_vat_opis");
    Label_vat_opis->setWordWrap(true);
    // "C": the active VAT payer.
    const QColor kolor = r.statusVat.trimmed().startsWith(u'C') ? QColor(0, 128, 0) : QColor(255, 0, 0);
    // Status and description share one colour. An empty status does not begin with C, so it is red
    // too.
    for (QLabel *e : {Label_vat_stat, Label_vat_opis}) {
        QPalette p = e->palette();
        p.setColor(QPalette::WindowText, kolor);
        e->setPalette(p);
    }
    Label_end = wartoscGus(QString(), gStatus, "Label_end");
    QPalette pe = Label_end->palette();
    pe.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label_end->setPalette(pe);
    const QDate koniec = r.DataZakonczeniaDzialalnosci.date.toQDate();
    // Missing dates and years up to 2000 count as no closing date: 2000-12-31 stays hidden,
    // 2001-01-01 is shown.
    Label_end->setVisible(koniec.isValid() && koniec.year() > 2000);
    // The window itself is not on screen yet, so isVisible() would be false here. isVisibleTo
    // tells whether the label will show once the window does.
    if (Label_end->isVisibleTo(this))
        Label_end->setText(QStringLiteral("Data zakończenia działalności: ") + koniec.toString(kFormatDaty));
    lStatus->addWidget(Label_vat_stat);
    lStatus->addWidget(Label_vat_opis);
    lStatus->addWidget(Label_end);
    l->addWidget(gStatus);

    auto *gDane = new QGroupBox(QStringLiteral(" Dane podmiotu "), this);
    auto *g = new QGridLayout(gDane);
    int wiersz = 0;
    // Adds one caption and value row. pole is a reference to the member pointer, so the call also
    // fills that member, and wiersz moves on by one; the order of the calls below is therefore the
    // order on screen.
    auto dodaj = [&](const char *podpis, QLabel *&pole, const QString &tekst, const char *nazwa) {
        pole = wartoscGus(tekst, gDane, nazwa);
        pole->setWordWrap(true);
        // Captions keep the normal font, unlike the values. fromUtf8 is needed for the Polish
        // letters in them.
        g->addWidget(new QLabel(QString::fromUtf8(podpis), gDane), wiersz, 0);
        g->addWidget(pole, wiersz, 1);
        ++wiersz;
    };
    dodaj("Nazwa", Label_nazwa, r.Nazwa, "Label_nazwa");
    dodaj("REGON", Label_REGON, r.REGON, "Label_REGON");
    dodaj("Kod", Label_kod, r.KodPocztowy, "Label_kod");
    dodaj("Ulica", Label_ulica, r.Ulica, "Label_ulica");
    dodaj("Województwo", Label_woj, r.Wojewodztwo, "Label_woj");
    dodaj("Powiat", Label_powiat, r.Powiat, "Label_powiat");
    dodaj("Gmina", Label_gmina, r.Gmina, "Label_gmina");
    dodaj("Miejscowość", Label_miejscowosc, r.Miejscowosc, "Label_miejscowosc");
    dodaj("Nr domu", Label_nrd, r.NrNieruchomosci, "Label_nrd");
    dodaj("Nr lokalu", Label_nrl, r.NrLokalu, "Label_nrl");
    dodaj("Tel.", Label_tel, r.Telefon, "Label_tel");
    dodaj("eMail", Label_email, r.eMail, "Label_email");
    g->setColumnStretch(1, 1);
    l->addWidget(gDane);

    // No parent is given here; the button becomes a child of the window when its row is added to
    // the main layout below.
    Button_esc = przycisk(QStringLiteral("Zamknij [Esc]"));
    Button_esc->setObjectName(QStringLiteral("Button_esc"));
    auto *p = new QHBoxLayout;
    p->addStretch();
    p->addWidget(Button_esc);
    l->addLayout(p);
    setMinimumWidth(460);
    // Every value label (bold, or larger than 11 points) gets the menu.
    for (QLabel *e : findChildren<QLabel *>())
        if (e->font().bold() || e->font().pointSizeF() > 11)
            menuWartosciEtykiety(*e);
    connect(Button_esc, &QPushButton::clicked, this, [this] { zamknij(QDialog::Rejected); });
}

// Esc presses the closing button and reports whether that worked. Other keys are reported as not
// handled, without asking the base class.
bool TForm_GUS::FormKeyDown(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        return nacisnij(Button_esc);
    return false;
}

} // namespace vimo::registers
