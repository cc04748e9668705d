/*
 * Holds two small modal dialogs used while a JPK file is generated, and the display of the date
 * warnings afterwards. TForm_JPK_wer takes a proposed version in versja before exec and gives back
 * versja and nrdekl. TForm_stru_jpk looks up two possible proportions when first shown, through
 * ustal_proporcje and the free function ustalProporcje, proposes one of them and leaves the
 * accepted figure in procent. The caller reads the results from the members after exec, so the
 * dialog object has to live until then.
 */
#include "tform_jpk_dialogi.h"

#include <tdm.h>
#include <tform_conowego.h>

#include <vimo/db/db.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

using vimo::dialogi::VDialog;

namespace vimo::jpk {

TForm_JPK_wer::TForm_JPK_wer(QWidget *owner) : VDialog(owner)
{
    setWindowTitle(QStringLiteral("Wersja pliku JPK"));
    auto *l = new QVBoxLayout(this);
    GB_VAT = new QGroupBox(QStringLiteral(" JPK_VAT "), this);
    auto *g = new QGridLayout(GB_VAT);
    RB_VAT_2 = new QRadioButton(QStringLiteral("wersja 2"), GB_VAT);
    RB_VAT_3 = new QRadioButton(QStringLiteral("wersja 3"), GB_VAT);
    CB_VAT_2 = new QComboBox(GB_VAT);
    // For version 2 the index is handed on, not the number in the caption: "Złożenie (1)" gives 0
    // and "Korekta (2)" gives 1.
    CB_VAT_2->addItems({QStringLiteral("Złożenie (1)"), QStringLiteral("Korekta (2)")});
    CB_VAT_3 = new QComboBox(GB_VAT);
    CB_VAT_3->addItem(QStringLiteral("Złożenie (0)"));
    // Item 0 is the first submission, so each correction stands at the index equal to its number:
    // "Korekta 7" gives nrdekl 7. An item put in between would shift the numbers.
    for (int n = 1; n <= 19; ++n)
        CB_VAT_3->addItem(QStringLiteral("Korekta ") + QString::number(n));
    g->addWidget(RB_VAT_2, 0, 0);
    g->addWidget(CB_VAT_2, 0, 1);
    g->addWidget(RB_VAT_3, 1, 0);
    g->addWidget(CB_VAT_3, 1, 1);
    // Hidden until the caller shows it; showEvent takes a hidden group as a sign that there is no
    // version to mark.
    GB_VAT->hide();
    l->addWidget(GB_VAT);
    auto *p = new QHBoxLayout;
    Button_OK = przycisk(QStringLiteral("OK [Enter][PgDn]"), this);
    Button_esc = przycisk(QStringLiteral("Anuluj [Esc]"), this);
    p->addWidget(Button_OK);
    p->addWidget(Button_esc);
    l->addLayout(p);
    // Keeps only the list of the chosen version open. A change of version runs this twice, once
    // for each button, with the same final state.
    auto wybor = [this] {
        CB_VAT_2->setEnabled(RB_VAT_2->isChecked());
        CB_VAT_3->setEnabled(RB_VAT_3->isChecked());
    };
    connect(RB_VAT_2, &QRadioButton::toggled, this, wybor);
    connect(RB_VAT_3, &QRadioButton::toggled, this, wybor);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_JPK_wer::Button_OKClick);
    connect(Button_esc, &QPushButton::clicked, this, &TForm_JPK_wer::Button_escClick);
}

void TForm_JPK_wer::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // isVisibleTo asks whether the group was shown within this dialog, without depending on the
    // dialog itself being on the screen yet.
    if (!GB_VAT->isVisibleTo(this))
        return;
    (versja == 2 ? RB_VAT_2 : RB_VAT_3)->setChecked(true);
    // Set directly as well, because setChecked emits toggled only when the state changes. Any
    // versja other than 2 is treated as 3.
    CB_VAT_2->setEnabled(versja == 2);
    CB_VAT_3->setEnabled(versja != 2);
}

void TForm_JPK_wer::Button_OKClick()
{
    if (RB_VAT_2->isChecked()) {
        versja = 2;
        nrdekl = CB_VAT_2->currentIndex();
    } else {
        versja = 3;
        nrdekl = CB_VAT_3->currentIndex();
    }
    zamknij(1);
}

void TForm_JPK_wer::Button_escClick()
{
    // The caller takes a version above 0 as consent, so -1 is the refusal; nrdekl keeps its value.
    versja = -1;
    zamknij(0);
}

bool TForm_JPK_wer::FormKeyDown(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Escape: return nacisnij(Button_esc);
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_PageDown: return nacisnij(Button_OK);
    default: return false;
    }
}

// Only builds the widgets; m_f is a reference, so the connection must outlive the dialog. The
// lookup of the proportions waits for showEvent.
TForm_stru_jpk::TForm_stru_jpk(QWidget *owner, db::Connection &f, int rok) : VDialog(owner), m_f(f), m_rok(rok)
{
    setWindowTitle(QStringLiteral("Struktra sprzedaży dla celów JPK-VAT"));
    auto *l = new QGridLayout(this);
    l->addWidget(new QLabel(QStringLiteral("W przypadku wystąpienia w rejestrze kwoty VATu naliczonego\r\nzwiązanego ze "
                                           "sprzedażą opodatkowaną i zwolnioną,\r\nproporcja użyta do określenia VATu "
                                           "do odliczenia będzie wynosić:"),
                            this),
                 0, 0);
    VE_proc = new QSpinBox(this);
    // The range also bounds the result: setValue with 120 would leave 100, so procent stays within
    // 0 to 100 after OK.
    VE_proc->setRange(0, 100);
    VE_proc->setValue(100);
    QFont b = VE_proc->font();
    b.setBold(true);
    VE_proc->setFont(b);
    l->addWidget(VE_proc, 0, 1);
    l->addWidget(new QLabel(QStringLiteral("%"), this), 0, 2);
    l->addWidget(new QLabel(QStringLiteral("Proporcja wyliczona w oparciu o dane z poprzedniego roku:"), this), 1, 0);
    Label_p1 = new QLabel(this);
    l->addWidget(Label_p1, 1, 1);
    Label_komunikat_1 = new QLabel(this);
    Label_komunikat_1->hide();
    l->addWidget(Label_komunikat_1, 2, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Proporcja wg deklaracji VAT-7:"), this), 3, 0);
    Label_p2 = new QLabel(this);
    l->addWidget(Label_p2, 3, 1);
    Label_komunikat_2 = new QLabel(this);
    Label_komunikat_2->hide();
    l->addWidget(Label_komunikat_2, 4, 0, 1, 3);
    CB_netto = new QCheckBox(QStringLiteral("Proporcja bdzie dotyczy również kwoty netto"), this);
    CB_netto->setChecked(true);
    l->addWidget(CB_netto, 5, 0, 1, 3);
    Button_OK = przycisk(QStringLiteral("OK"), this);
    l->addWidget(Button_OK, 6, 1);
    connect(Button_OK, &QPushButton::clicked, this, &TForm_stru_jpk::Button_OKClick);
}

// Asks two independent sources, and one may be missing without harm to the other. A missing figure
// stays an empty optional with its message beside it, which keeps it apart from a real 0 %.
ProporcjeJpk ustalProporcje(db::Connection &f, int rok, int idv7)
{
    ProporcjeJpk p;
    const refekt s = Tdm::get_strukture(f, rok);
    // On success the proportion comes in s.id. Otherwise a text that begins with "[" is labelled
    // as an error and any other as a plain message.
    if (s.ok)
        p.zPoprzedniegoRoku = s.id;
    else
        p.komunikat1 = (s.text.startsWith(u'[') ? QStringLiteral("BŁĄD: ") : QStringLiteral("Komunikat: ")) + s.text
                       + QStringLiteral("\nUstalenie struktury niemożliwe");
    // Zero or a negative id means there is no declaration to ask about; the figure found above is
    // still returned.
    if (idv7 <= 0) {
        p.komunikat2 = QStringLiteral("Komunikat: Brak deklaracji VAT-7\rdla pobrania danych");
        return p;
    }
    // A database error is not passed on: it leaves zDeklaracji empty, just as a NULL does, and
    // both end in the message below.
    try {
        // a row never saved holds no percentage: that is not 0 %
        const db::Value v = f.queryValue("SELECT proc FROM vat7 WHERE id=:x_id", db::Params{{"x_id", idv7}});
        if (!v.isNull())
            p.zDeklaracji = v.toInt();
    } catch (const db::DbError &) {
    }
    // The test is whether a value exists, not whether it is above zero: a stored 0 counts as
    // found.
    if (!p.zDeklaracji)
        p.komunikat2 = QStringLiteral("BŁĄD: nie udało się pobrać wartości z deklaracji VAT-7");
    return p;
}

// Shows both figures with their messages, puts the proposed one in the spin box and tells whether
// at least one was found. The waiting state and the disabled form are undone on both ways out,
// also when the lookup throws.
bool TForm_stru_jpk::ustal_proporcje()
{
    // Remembered once, so that each czekaj(true) is matched by its czekaj(false).
    const bool czekaj = Tdm::hasInstance();
    if (czekaj)
        dm().czekaj(true);
    setEnabled(false);
    ProporcjeJpk p;
    try {
        p = ustalProporcje(m_f, m_rok, idv7);
    } catch (...) {
        // Restored before the exception goes on; otherwise the dialog would stay disabled under
        // whatever message follows.
        setEnabled(true);
        if (czekaj)
            dm().czekaj(false);
        throw;
    }
    setEnabled(true);
    if (czekaj)
        dm().czekaj(false);
    // A missing figure shows "?" and its message; a found one, 0 included, shows the number and
    // hides the message.
    auto pokaz = [](QLabel *wartosc, QLabel *komunikat, const std::optional<int> &z, const QString &tekst) {
        wartosc->setText(z ? QString::number(*z) : QStringLiteral("?"));
        komunikat->setText(tekst);
        komunikat->setVisible(!z);
    };
    pokaz(Label_p1, Label_komunikat_1, p.zPoprzedniegoRoku, p.komunikat1);
    pokaz(Label_p2, Label_komunikat_2, p.zDeklaracji, p.komunikat2);
    VE_proc->setValue(p.proponowana());
    // The optionals are tested for having a value, so a proportion of 0 gives true as well.
    return p.zPoprzedniegoRoku || p.zDeklaracji;
}

void TForm_stru_jpk::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // A second lookup on a later show event would overwrite the percentage the user has typed.
    if (m_pokazany)
        return;
    m_pokazany = true;
    // With a figure found the user need only confirm it; with none the focus goes to the field
    // that has to be filled in.
    if (ustal_proporcje())
        Button_OK->setFocus();
    else
        VE_proc->setFocus();
}

void TForm_stru_jpk::Button_OKClick()
{
    // The generator's struktura hook reads this after exec has returned.
    procent = VE_proc->value();
    zamknij(1);
}

void pokazOstrzezeniaDat(QWidget *owner, const QString &ostrzezenia)
{
    // Text made up of nothing but white space counts as no warnings, so callers may pass the
    // generator's text unchecked.
    if (ostrzezenia.trimmed().isEmpty())
        return;
    // pokaz_tekst needs somewhere to put its answer; nothing is read from it here.
    refekt r;
    dialogi::pokaz_tekst(owner, QStringLiteral("UWAGA - Daty wymagające sprawdzenia."),
                         QStringLiteral("W wygenerowanym pliku znalazły się następujące pozycje:"), ostrzezenia, false, 0,
                         QStringLiteral("Tahoma"), 716, r);
}

} // namespace vimo::jpk
