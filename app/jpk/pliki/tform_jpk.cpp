/*
 * Runs the modal window that lists one firm's JPK folders for one kind of file at a time,
 * generates new files, adds them to those folders and starts an outside sender on the current one.
 * The constructor builds the widgets; the first showing reads firm, books and list. wczytaj_liste
 * refills CDS after a change of kind, an addition or a removal, and scrolling in CDS drives the
 * status memo and, while the grid has the focus, the file memo. ostatni carries the generated file
 * from Button_generujClick to the buttons that add or locate it. While the sender runs the form is
 * disabled, and the signal zakonczono enables it again.
 */
#include "tform_jpk.h"

#include "foldery_jpk.h"
#include "tform_jpk_dialogi.h"

#include <dbgrid.h>
#include <katalog_kolumn.h>
#include <kolory.h>
#include <odczyt_pliku_qt.h>
#include <pokaz_bledu.h>
#include <sciezki.h>
#include <tdm.h>
#include <tform_info.h>
#include <tform_mce.h>
#include <tform_szukaj.h>
#include <tform_taknie.h>
#include <ustawgrid.h>

#include <QClipboard>
#include <QComboBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using vimo::dialogi::VDialog;
using vimo::dialogi::podaj_miesiac;
using vimo::dialogi::podaj_zakres_miesiecy;
using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokaz_info;
using vimo::dialogi::qkolor;
using vimo::dialogi::wybor_kolor;

namespace vimo::jpk {

namespace {

// The time is shown by the local clock and cut to whole seconds, so two folders made within the
// same second compare equal; the ID in the default index then settles their order.
db::Timestamp chwila(const QDateTime &t)
{
    const QDateTime l = t.toLocalTime();
    return db::Timestamp{db::Date{l.date().year(), l.date().month(), l.date().day()},
                         db::Time{l.time().hour(), l.time().minute(), l.time().second(), 0}};
}

// A sort by the number or by the folder name chosen on the titles stays
// through a refill; anything else sorts by the creation time.
bool sortTrwa(const std::vector<dane::TIndexDef> &indeksy, const std::string &biezacy)
{
    // An empty current name means that no index was in force, so it must not match a definition.
    for (const dane::TIndexDef &d : indeksy)
        if (d.name == biezacy && !biezacy.empty()) {
            // Fields such as "ID" or "ID;UTWORZONO" keep the sort. "UTWORZONO;ID" passes none of
            // the tests, so the caller builds the default index afresh. The semicolon in "ID;"
            // keeps another field that merely begins with ID from matching.
            const QString pola = QString::fromStdString(d.fields).toUpper();
            return pola == u"ID" || pola.startsWith(QStringLiteral("ID;")) || pola.startsWith(QStringLiteral("FOLDER"));
        }
    return false;
}

} // namespace

// Reads neither the firm nor the database: that waits for the first showEvent. Until then CDS is
// inactive, and RB_Click stops after setting the captions.
TForm_JPK::TForm_JPK(QWidget *owner, db::Connection &f, const QString &katalogProgramu)
    : VDialog(owner), m_f(f), m_katalog(katalogProgramu)
{
    setWindowTitle(QStringLiteral("JPK"));
    resize(900, 600);
    auto *l = new QVBoxLayout(this);
    auto *rodzaje = new QHBoxLayout;
    RB_KPR = new QRadioButton(QStringLiteral("Podatkowa Księga Przychodów i Rozchodów"), this);
    RB_Rej_VAT = new QRadioButton(QStringLiteral("Rejestry VAT"), this);
    RB_EP = new QRadioButton(QStringLiteral("Ewidencja przychodu"), this);
    Label_tyt = new QLabel(this);
    Label_test = new QLabel(QStringLiteral("TEST"), this);
    Label_test->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    Label_test->hide();
    auto *naglowek = new QHBoxLayout;
    naglowek->addWidget(Label_tyt, 1);
    naglowek->addWidget(Label_test);
    l->addLayout(naglowek);
    // Checked before the handlers below are connected, because RB_Click writes to Label_JPK and
    // CB_ksiegi, which are still null here.
    RB_Rej_VAT->setChecked(true);
    for (QRadioButton *r : {RB_KPR, RB_Rej_VAT, RB_EP}) {
        rodzaje->addWidget(r);
        // A change of kind emits toggled twice, from the button going off and from the one coming
        // on. Acting on the second alone gives one refill for each change.
        connect(r, &QRadioButton::toggled, this, [this](bool wl) {
            if (wl)
                RB_Click();
        });
    }
    l->addLayout(rodzaje);
    auto *ksiega = new QHBoxLayout;
    Label_JPK = new QLabel(this);
    Label_ksiega = new QLabel(QStringLiteral("Księga:"), this);
    CB_ksiegi = new QComboBox(this);
    // the items are padded for the id's place; the list shows the names
    CB_ksiegi->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CB_ksiegi->setMinimumContentsLength(30);
    ksiega->addWidget(Label_JPK);
    ksiega->addWidget(Label_ksiega);
    ksiega->addWidget(CB_ksiegi, 1);
    l->addLayout(ksiega);
    auto *p = new QHBoxLayout;
    Button_generuj = przycisk(QStringLiteral("Generuj plik"), this);
    Button_do_edka = przycisk(QStringLiteral("Dodaj do wyslo"), this);
    Button_do_edka->setToolTip(QStringLiteral("Kopiuje wygenerowany\r\nplik do managera\r\nwyslo elektronicznego."));
    Button_do_edka->setEnabled(false);
    Button_pokaz = przycisk(QStringLiteral("Lokalizacja pliku"), this);
    Button_pokaz->setEnabled(false);
    Button_schowek = przycisk(QStringLiteral("Schowek"), this);
    Button_schowek->setToolTip(QStringLiteral("Kopiuje zawartość JPK do schowka."));
    Button_edek = przycisk(QStringLiteral("Uruchom wyslo"), this);
    Button_usun = przycisk(QStringLiteral("Skasuj z tabeli"), this);
    Button_szukaj = przycisk(QStringLiteral("Szukaj"), this);
    Button_kontynuuj = przycisk(QStringLiteral("Kontynuuj"), this);
    Button_kontynuuj->setEnabled(false);
    Button_esc = przycisk(QStringLiteral("Zakończ [Esc]"), this);
    for (QPushButton *b : {Button_generuj, Button_do_edka, Button_pokaz, Button_schowek, Button_edek, Button_usun,
                           Button_szukaj, Button_kontynuuj, Button_esc})
        p->addWidget(b);
    l->addLayout(p);
    Label_co_robie = new QLabel(this);
    // The filter is needed for the right button press that eventFilter turns into the text menu.
    Label_co_robie->installEventFilter(this);
    Label_komunikat = new QLabel(this);
    Label_co_w_memo = new QLabel(this);
    Label_co_w_memo->hide();
    Label_szukaj = new QLabel(this);
    Label_szukaj->hide();
    l->addWidget(Label_szukaj);
    l->addWidget(Label_co_robie);
    l->addWidget(Label_komunikat);
    l->addWidget(Label_co_w_memo);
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
    Grid = new grids::TJvDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setReadOnly(true);
    Grid->setDataSet(&CDS);
    Grid->Hint = QStringLiteral("jpk");
    Grid->installEventFilter(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setReadOnly(true);
    srodek->addWidget(Grid, 1);
    srodek->addWidget(Memo1, 1);
    l->addLayout(srodek, 1);
    Memo_status = new QPlainTextEdit(this);
    Memo_status->setReadOnly(true);
    Memo_status->setMaximumHeight(80);
    l->addWidget(Memo_status);
    auto *nadawca = new QHBoxLayout;
    FilenameEdit_edek = new QLineEdit(this);
    Button_help_edek = przycisk(QStringLiteral("?"), this);
    nadawca->addWidget(FilenameEdit_edek, 1);
    nadawca->addWidget(Button_help_edek);
    l->addLayout(nadawca);
    connect(Button_generuj, &QPushButton::clicked, this, &TForm_JPK::Button_generujClick);
    connect(Button_do_edka, &QPushButton::clicked, this, &TForm_JPK::Button_do_edkaClick);
    connect(Button_edek, &QPushButton::clicked, this, &TForm_JPK::Button_edekClick);
    connect(Button_usun, &QPushButton::clicked, this, &TForm_JPK::Button_usunClick);
    connect(Button_pokaz, &QPushButton::clicked, this, &TForm_JPK::Button_pokazClick);
    connect(Button_schowek, &QPushButton::clicked, this, &TForm_JPK::Button_schowekClick);
    connect(Button_szukaj, &QPushButton::clicked, this, &TForm_JPK::Button_szukajClick);
    connect(Button_kontynuuj, &QPushButton::clicked, this, &TForm_JPK::Button_kontynuujClick);
    connect(Button_help_edek, &QPushButton::clicked, this, &TForm_JPK::Button_help_edekClick);
    // The window cannot be left while the sender runs, since the end of the run is reported to
    // this form.
    connect(Button_esc, &QPushButton::clicked, this, [this] {
        if (!m_nadawca.trwa())
            zamknij(0);
    });
    // The status follows each move in the list, but the file is read only while the grid has the
    // focus. A refill made from elsewhere thus leaves a freshly generated file in Memo1.
    CDS.afterScroll = [this](dane::ClientDataSet &) {
        pokaz_status();
        if (Grid->hasFocus())
            pokaz_xml();
    };
    // Ends what Button_edekClick began. The form is enabled before the result is looked at, so
    // that a failed run does not leave it locked, and the status is read again because the run may
    // have changed the folder.
    connect(&m_nadawca, &UruchomieniePosto::zakonczono, this, [this](bool udane, const QString &tekst) {
        setEnabled(true);
        pokaz_status();
        if (!udane) {
            Label_komunikat->setText(QStringLiteral("Błąd programu Wyslo JPK. [") + tekst + u']');
            return;
        }
        // The path is stored only after a successful run and only if it differs from the one
        // already known. m_edek0 moves on only when the storing worked, so a failed save is tried
        // again after the next run.
        const QString sciezka = Tdm::unquoteplik(FilenameEdit_edek->text().trimmed());
        if (sciezka != m_edek0 && zapiszProgramStaregoNadawcy(sciezka))
            m_edek0 = sciezka;
        Label_komunikat->setText(QStringLiteral("Program komunikacyjny Wyslo JPK został zakończony."));
    });
    // A VAT file covers one month, so one month is asked for; the other kinds take a range. The
    // months are handed over even on a refusal, so the caller must test the result first.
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
    // versja goes in as the proposal and comes out as the answer; Button_escClick sets it to -1,
    // which makes the result false. GB_VAT has to be made visible before exec, because the dialog
    // hides it at first and its showEvent marks a version only when the group is shown.
    pytajWersje = [this](int &wersja, int &nrdekl) {
        TForm_JPK_wer d(this);
        d.versja = wersja;
        d.GB_VAT->setVisible(true);
        d.exec();
        wersja = d.versja;
        nrdekl = d.nrdekl;
        return d.versja > 0;
    };
    // The dialog opens in the file's own directory with the file selected. Only the confirmation
    // counts: the name chosen in it is not read back.
    wskazPlik = [this](const QString &plik) {
        const QFileInfo fi(plik);
        QFileDialog d(this, QString(), fi.absolutePath(),
                      QStringLiteral("Utworzony plik JPK (") + fi.fileName() + u')');
        d.setFileMode(QFileDialog::ExistingFile);
        d.selectFile(fi.fileName());
        return d.exec() == QDialog::Accepted;
    };
}

TForm_JPK::~TForm_JPK()
{
    // CDS is a member and is destroyed before the base class deletes the child widgets, so the
    // grid has to let go of it here. The handler is cleared first, so that detaching cannot call
    // back into the form.
    CDS.afterScroll = nullptr;
    Grid->setDataSet(nullptr);
}

QString TForm_JPK::biezacyFolder() const
{
    // A negative position means there is no current row, as in an empty list; row() must not be
    // asked for it.
    if (!CDS.active() || CDS.position() < 0)
        return QString();
    // FOLDER is the list's second field
    return QString::fromStdString(CDS.row(CDS.position()).at(1).toString());
}

QString TForm_JPK::rodzaj() const
{
    // VAT is the fallback when neither of the other two is checked. The same three strings choose
    // the folder list, the base name of the file and the questions of a generation, so they have
    // to agree with the code that receives them.
    return RB_KPR->isChecked() ? QStringLiteral("PKPIR") : RB_EP->isChecked() ? QStringLiteral("EWP") : QStringLiteral("VAT");
}

void TForm_JPK::showEvent(QShowEvent *e)
{
    VDialog::showEvent(e);
    // Qt can send further show events to the same window, for instance after it was hidden.
    // Reading the data again would discard the user's kind, book and sender path.
    if (m_pokazany)
        return;
    m_pokazany = true;
    Tdm *dm = Tdm::hasInstance() ? &Tdm::instance() : nullptr;
    if (dm)
        (void)dm->get_dane_firmy(okres.rok);
    // Copied after get_dane_firmy, whose result is ignored. Without a Tdm a default rdanefirmy is
    // used, so the form can open without one.
    const rdanefirmy firma = dm ? dm->firma : rdanefirmy{};
    QPalette pal = palette();
    pal.setColor(QPalette::Window, qkolor(clSkyBlue));
    setPalette(pal);
    Label_tyt->setText(tytulWyslo(firma.id));
    Label_test->setVisible(konf.edek_test);
    // the button of the firm's own book underlined, the other one smaller
    QRadioButton *wlasna = firma.zas_og ? RB_KPR : RB_EP;
    QRadioButton *druga = firma.zas_og ? RB_EP : RB_KPR;
    QFont fw = wlasna->font();
    fw.setUnderline(true);
    wlasna->setFont(fw);
    QFont fd = druga->font();
    fd.setPointSize(8);
    druga->setFont(fd);
    RB_Rej_VAT->setChecked(true);
    // Kept beside the edit field so that the end of a sender's run can tell whether the user
    // changed the path.
    m_edek0 = programStaregoNadawcy();
    FilenameEdit_edek->setText(m_edek0);
    CB_ksiegi->clear();
    for (const raktywna_ksiega &k : Tdm::get_ksiegi(m_f, okres.rok))
        CB_ksiegi->addItem(pozycjaKsiegi(k));
    // No books gives index -1 and an empty text. The choice is enabled from two books up, as a
    // single one leaves nothing to choose.
    CB_ksiegi->setCurrentIndex(CB_ksiegi->count() > 0 ? 0 : -1);
    CB_ksiegi->setEnabled(CB_ksiegi->count() > 1);
    // Has to come before RB_Click, which stops early while CDS is inactive. Once the list is
    // loaded, RB_Click reads it again and moves the focus to the grid, and that brings up the
    // current folder's file.
    wczytaj_liste();
    RB_Click();
}

void TForm_JPK::RB_Click()
{
    for (QRadioButton *r : {RB_KPR, RB_Rej_VAT, RB_EP}) {
        QFont f = r->font();
        f.setBold(r->isChecked());
        r->setFont(f);
    }
    const QString r = rodzaj();
    Label_JPK->setText(nazwaPlikuJpk(r));
    const bool ksiega = r != u"VAT";
    Label_ksiega->setVisible(ksiega);
    CB_ksiegi->setVisible(ksiega);
    // Before the first load only the captions and the book choice are set.
    if (!CDS.active())
        return;
    wczytaj_liste();
    // Taking the focus is more than convenience: the FocusIn caught in eventFilter loads the file
    // of the new current row.
    if (Grid->isVisible() && Grid->isEnabled())
        Grid->setFocus();
}

// Replaces all rows of CDS, so a position held from before the call no longer means the same
// folder. It ends on the last row of the order in force; a caller that wants another row must
// locate it afterwards, as Button_do_edkaClick does.
void TForm_JPK::wczytaj_liste()
{
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    const auto l = listaFolderow(m_katalog, firma, rodzaj());
    // Has to be asked before load, which makes CDS active. The index definitions and the index
    // name are copied here for the same reason: they are cleared below.
    const bool pierwszy = !CDS.active();
    const std::vector<dane::TIndexDef> indeksy = pierwszy ? std::vector<dane::TIndexDef>{} : CDS.indexDefs();
    const std::string indeks = pierwszy ? std::string() : CDS.indexName();
    std::vector<std::vector<db::Value>> wiersze;
    wiersze.reserve(l.size());
    for (const FolderJpk &f : l)
        wiersze.push_back({db::Value(f.id), db::Value(f.folder.toStdString()), db::Value(chwila(f.utworzono)),
                           db::Value(chwila(f.zmodyfikowano))});
    CDS.load({{"ID", dane::TFieldType::ftInteger},
              {"FOLDER", dane::TFieldType::ftWideString, 50},
              {"UTWORZONO", dane::TFieldType::ftTimeStamp},
              {"ZMODYFIKOWANO", dane::TFieldType::ftTimeStamp}},
             std::move(wiersze));
    // The index in force is left first, so that none of the definitions is in use when they are
    // deleted.
    CDS.setIndexName(std::string());
    CDS.clearIndexDefs();
    // All the old definitions come back, not just the current one, so the other sorts chosen
    // earlier stay available.
    if (sortTrwa(indeksy, indeks)) {
        for (const dane::TIndexDef &d : indeksy)
            CDS.addIndex(d);
        CDS.setIndexName(indeks);
    } else {
        // The name must keep the form index_FIELD, because the marking of the sorted title below
        // takes the field from it.
        CDS.addIndex(dane::TIndexDef{"index_UTWORZONO", "UTWORZONO;ID"});
        CDS.setIndexName("index_UTWORZONO");
    }
    CDS.last();
    // The columns are laid out once, after the first load has given CDS its fields.
    if (pierwszy)
        grids::ustawgrid(*Grid, grids::ustaw_nagl(QStringLiteral("JPK")), QStringLiteral("I"));
    // The sorted column's title in bold maroon, and its column current.
    const QString sortowana = QString::fromStdString(CDS.indexName()).mid(6).section(u'_', 0, 0);
    // The field name comes from the index name: "index_UTWORZONO" without its first six characters
    // gives UTWORZONO, and "index_FOLDER_X" is cut at the next underscore to FOLDER. A name of
    // another form matches no column, and no title is marked.
    for (int j = 0; j < Grid->Columns.Count(); ++j) {
        grids::TColumn &c = Grid->Columns[j];
        const bool ta = c.FieldName.compare(sortowana, Qt::CaseInsensitive) == 0;
        c.Title.Font.font.setBold(ta);
        c.Title.Font.color = ta ? TColor(0x800000) : TColor(0x008000);
        if (ta)
            Grid->setSelectedIndex(j);
    }
    Grid->Columns.changed();
    Button_edek->setEnabled(!l.empty());
    Button_usun->setEnabled(!l.empty());
    Button_szukaj->setEnabled(!l.empty());
    // A search under way refers to the old rows, so it cannot be continued after a refill; a new
    // successful search enables the button again.
    Button_kontynuuj->setEnabled(false);
    // Called directly as well, so that the memo is emptied even when the new list has no row to
    // scroll to.
    pokaz_status();
}

void TForm_JPK::pokaz_status()
{
    // Cleared before the folder is checked, so that no status of an earlier row remains when there
    // is no current one.
    Memo_status->clear();
    const QString folder = biezacyFolder();
    if (folder.isEmpty())
        return;
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    Memo_status->setPlainText(statusFolderu(folderWyslo(m_katalog, firma) + u'/' + folder).join(u'\n'));
}

void TForm_JPK::pokazPodsumowanie(const QString &xml)
{
    // Hidden before the kind is checked, so a change from VAT to another kind does not leave the
    // old sums on view.
    for (QLabel *e : {Label_za, Label_sprzedaz, Label_zakup, Label_VAT})
        e->hide();
    if (!RB_Rej_VAT->isChecked())
        return;
    const PodsumowanieJpk p = podsumowanieGeneratora(xml);
    const std::pair<QLabel *, QString> etykiety[] = {
        {Label_za, p.za}, {Label_sprzedaz, p.sprzedaz}, {Label_zakup, p.zakup}, {Label_VAT, p.vat}};
    for (const auto &[e, t] : etykiety) {
        e->setText(t);
        // A sum that podsumowanieGeneratora left empty hides its label.
        e->setVisible(!t.isEmpty());
    }
    // The last branch sets an empty style, which removes the colour left by the previous file.
    Label_VAT->setStyleSheet(p.kolor == PodsumowanieJpk::Kolor::bordowy  ? QStringLiteral("color: maroon;")
                             : p.kolor == PodsumowanieJpk::Kolor::zielony ? QStringLiteral("color: green;")
                                                                          : QString());
}

void TForm_JPK::pokaz_xml()
{
    Memo1->clear();
    for (QLabel *e : {Label_za, Label_sprzedaz, Label_zakup, Label_VAT})
        e->hide();
    const QString folder = biezacyFolder();
    if (folder.isEmpty())
        return;
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    // Inside the folder the file bears the base name of the kind, not the name of the folder.
    // Button_do_edkaClick passes the same base name to dodajDoWyslo, so the two must stay in step.
    QFile plik(folderWyslo(m_katalog, firma) + u'/' + folder + u'/' + nazwaPlikuJpk(rodzaj()) + QStringLiteral(".xml"));
    // The reason of a failed opening takes the file's place in the memo. A message box would stop
    // the user at each such folder while scrolling.
    if (QString powod; !pliki::otworzDoOdczytu(plik, &powod)) {
        Memo1->setPlainText(QStringLiteral("BŁĄD: ") + powod);
        Label_co_w_memo->hide();
        return;
    }
    const QString xml = QString::fromUtf8(plik.readAll());
    Memo1->setPlainText(xml);
    Label_co_w_memo->setText(QStringLiteral("Plik z tabeli"));
    Label_co_w_memo->show();
    pokazPodsumowanie(xml);
}

bool TForm_JPK::eventFilter(QObject *o, QEvent *e)
{
    // Not consumed: the event goes on to the base class at the end, so the grid still gets its
    // focus.
    if (o == Grid && e->type() == QEvent::FocusIn) {
        Label_co_robie->hide();
        pokaz_xml();
    }
    // the label names the file just built: the program's text menu copies it
    if (o == Label_co_robie && e->type() == QEvent::MouseButtonPress) {
        const auto *m = static_cast<QMouseEvent *>(e);
        // Other buttons fall through to the base class; true is returned only for the press that
        // was answered with the menu.
        if (m->button() == Qt::RightButton) {
            grids::Label_MouseDown(*Label_co_robie, Qt::RightButton, m->position().toPoint());
            return true;
        }
    }
    return VDialog::eventFilter(o, e);
}

// Collects all answers first; each refusal returns before a label, the memo or ostatni is touched.
// A failed generation clears the progress text but leaves ostatni and the memo with the previous
// file.
void TForm_JPK::Button_generujClick()
{
    int m1 = 0, m2 = 0;
    if (!pytajOkres(m1, m2))
        return;
    ZlecenieJpk z;
    z.rodzaj = rodzaj();
    z.rok = okres.rok;
    z.m1 = m1;
    // The range holds at least one month: m1 = 5 with m2 = 0 becomes 5 to 5.
    z.m2 = m2 < m1 ? m1 : m2;
    if (z.rodzaj == u"VAT") {
        // The proposed version depends on the work year: 2017 gives 2, 2018 and later give 3. The
        // user can change it in the dialog.
        int wersja = okres.rok >= 2018 ? 3 : 2, nrdekl = 0;
        if (!pytajWersje(wersja, nrdekl))
            return;
        z.wersja = wersja;
        z.deklaracja = nrdekl;
    }
    const rdanefirmy firma = Tdm::hasInstance() ? Tdm::instance().firma : rdanefirmy{};
    if (z.rodzaj != u"VAT") {
        // The book's id is read back from the text of the item. A negative result means no usable
        // book, and the generation ends without a message.
        const int ks = ksiegaZPozycji(CB_ksiegi->currentText());
        if (ks < 0)
            return;
        z.id_ks = QString::number(ks);
    }
    Label_co_robie->setText(QStringLiteral("JPK jest generowany..."));
    Label_co_robie->show();
    HakiGeneratora h;
    // generujJpk runs in this same thread, so the label would not be repainted before the end
    // without processEvents.
    h.postep.pokaz = [this](int n, const QString &t) {
        Label_co_robie->setText(t + QStringLiteral(" (") + QString::number(n) + u')');
        QCoreApplication::processEvents();
    };
    // Called by the generator when it needs the proportion; the amount it passes is not used. The
    // answer is the percentage that the dialog's OK button stored, from 0 to 100.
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
    // From here Button_do_edkaClick and Button_pokazClick work on this result until the next
    // generation replaces it.
    ostatni = *g;
    Memo1->setPlainText(g->xml);
    Label_co_w_memo->setText(QStringLiteral("Wygenerowany plik"));
    Label_co_w_memo->show();
    pokazPodsumowanie(g->xml);
    // The label ends with the bare file name, which the right button can then copy through
    // eventFilter.
    Label_co_robie->setText(g->brakZapisow ? QStringLiteral("Brak zapisów w podanym okresie")
                                           : QFileInfo(g->plikxmltemp).fileName());
    Button_do_edka->setEnabled(!g->xml.isEmpty());
    Button_pokaz->setEnabled(!g->xml.isEmpty());
    // Comes last, so the user reads the warnings with the finished file already on view; a blank
    // text shows nothing.
    pokazOstrzezeniaDat(this, g->ostrzezenia);
}

void TForm_JPK::Button_do_edkaClick()
{
    // An empty plikxml marks that there is nothing to add: before the first generation and again
    // after each attempt to add.
    if (ostatni.plikxml.isEmpty()) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak pliku"), QString(), clMoneyGreen, clBlack);
        return;
    }
    if (!Tdm::instance().taknie(QStringLiteral("Potwierdź"), QStringLiteral("Dodać wygenerowany plik do tabeli wyslo?"), 2))
        return;
    const int firma = Tdm::instance().firma.id;
    bool nadpisz = false;
    // The folder is named after the file without its last suffix: "a.b.xml" gives "a.b".
    const QString istniejacy = folderWyslo(m_katalog, firma) + u'/' + QFileInfo(ostatni.plikxml).completeBaseName();
    if (QFileInfo::exists(istniejacy)) {
        const int c = wybor_kolor(this, QStringLiteral("UWAGA: Folder [") + QFileInfo(istniejacy).fileName() + QStringLiteral("] istnieje"),
                                  {QStringLiteral("Nadpisać istniejący"), QStringLiteral("Zapisać pod inną nazwą"),
                                   QStringLiteral("Anuluj [Esc]")},
                                  2, 3, clMoneyGreen, clBlack);
        if (c == 3)
            return;
        // Answer 1 overwrites. Answer 2 leaves nadpisz false, just as when no such folder exists,
        // so finding another name is left to dodajDoWyslo. Answer 3 has already returned.
        nadpisz = c == 1;
    }
    const Wynik<QString> w = dodajDoWyslo(m_katalog, firma, ostatni.plikxmltemp, ostatni.plikxml,
                                          nazwaPlikuJpk(rodzaj()), ostatni.wersja, nadpisz);
    // Cleared before the result is checked, so after a failure too the file must be generated
    // again before it can be added.
    ostatni.plikxml.clear();
    Button_do_edka->setEnabled(false);
    Button_pokaz->setEnabled(false);
    if (!w)
        return pokazBlad(this, QStringLiteral("Wystąpił błąd"), w.blad());
    wczytaj_liste();
    // The result holds the name of the folder really used, which under answer 2 can differ from
    // the one tested above. The row must be searched for, because the refill ended on the last
    // row.
    if (CDS.locate("FOLDER", {db::Value(w->toStdString())}, dane::TLocateOptions{true, false}))
        Grid->setFocus();
}

void TForm_JPK::Button_edekClick()
{
    const QString wiersz = biezacyFolder();
    if (wiersz.isEmpty()) {
        pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Brak foldera z danymi (pusta nazwa)"),
                   QStringLiteral("Nie można kontynuować"), clMoneyGreen, clBlack);
        return;
    }
    const QString program = Tdm::unquoteplik(FilenameEdit_edek->text().trimmed());
    // isExecutable is false for a missing file as well, so one test covers both cases.
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        pokaz_info(this, QStringLiteral("BŁĄD"), QStringLiteral("Nie znaleziono programu komunikacyjnego"),
                   QStringLiteral("Nie można kontynuować"), clYellow, clBlack);
        return;
    }
    const int firma = Tdm::hasInstance() ? Tdm::instance().firma.id : 0;
    const QString folder = folderWyslo(m_katalog, firma) + u'/' + wiersz;
    (void)zadanieStaregoNadawcy(folder, nazwaPlikuJpk(rodzaj()) + QStringLiteral(".xml"), rodzaj());
    Label_komunikat->setText(QStringLiteral("Czekaj na zakończenie programu komunikacyjnego Wyslo JPK."));
    // Must come before the start: if the run ended at once, zakonczono would enable the form first
    // and a later disabling would lock it for good.
    setEnabled(false);
    m_nadawca.uruchom(program, argumentyStaregoNadawcy(konf.edek_test, folder));
}

void TForm_JPK::Button_usunClick()
{
    const QString wiersz = biezacyFolder();
    if (wiersz.isEmpty())
        return;
    if (!Tdm::instance().taknie(QStringLiteral("Potwierdź usunięcie"), QStringLiteral("Na pewno usunąć wpis z tabeli?"), 2))
        return;
    const int firma = Tdm::instance().firma.id;
    // The folder is handed to odsunFolder as a full path; nothing is deleted here.
    const Wynik<QString> w = odsunFolder(folderWyslo(m_katalog, firma) + u'/' + wiersz);
    if (!w)
        // the failure's number is the message; a rename raises no text of its own
        Tdm::instance().pokaz_info(this, QStringLiteral("BŁĄD"), w.blad(), QString(), clRed, clBlack);
    // Done after a failure too, so the list shows what is really on the disk.
    wczytaj_liste();
}

void TForm_JPK::Button_pokazClick()
{
    // Works on the temporary copy of the last generation, not on the row current in the list.
    if (ostatni.plikxmltemp.isEmpty() || !wskazPlik(ostatni.plikxmltemp))
        return;
    pokaz_info(this, QStringLiteral("Ścieżka i nazwa pliku"), QDir::toNativeSeparators(ostatni.plikxmltemp), QString(),
               clMoneyGreen, clBlack);
}

// Copies whatever Memo1 shows: the file just generated, the one from the table, or the text of a
// failed opening.
void TForm_JPK::Button_schowekClick()
{
    QClipboard *schowek = QGuiApplication::clipboard();
    if (!schowek)
        pokazBlad(this, QStringLiteral("Błąd kopiowania do schowka"), QStringLiteral("brak schowka"));
    else
        schowek->setText(Memo1->toPlainText());
    if (Memo1->isVisible() && Memo1->isEnabled())
        Memo1->setFocus();
}

void TForm_JPK::Button_szukajClick()
{
    // The second argument tells a new search (false) from a continued one (true). The result of
    // either decides whether it can be continued.
    Button_kontynuuj->setEnabled(grids::szukaj_w_gridzie(this, false, Grid, Label_szukaj));
}

void TForm_JPK::Button_kontynuujClick()
{
    Button_kontynuuj->setEnabled(grids::szukaj_w_gridzie(this, true, Grid, Label_szukaj));
}

void TForm_JPK::Button_help_edekClick()
{
    pokaz_info(this, QStringLiteral("Informacja"), QStringLiteral("Program komunikacyjny (KOMPONENT) do pobrania z"),
               stronaStaregoNadawcy(), clMoneyGreen, clBlack);
}

void TForm_JPK::closeEvent(QCloseEvent *e)
{
    if (zamkniecieDozwolone())
        return VDialog::closeEvent(e);
    // An ignored close event leaves the window open, so the way out leads through Button_esc and
    // its check for a running sender.
    e->ignore();
    if (Tdm::hasInstance())
        Tdm::instance().qq(QStringLiteral("Użyj przycisku [Zakończ]lub klawisza [Esc]"));
}

bool TForm_JPK::FormKeyDown(QKeyEvent *e)
{
    // Goes through the button and not straight to zamknij, so the check in its handler holds for
    // the key as well.
    if (e->key() == Qt::Key_Escape)
        return nacisnij(Button_esc);
    return false;
}

void show_jpk_generator(QWidget *owner)
{
    Tdm &dm = Tdm::instance();
    // Without a connection there is nothing to give the form, and the call ends silently.
    if (!dm.FBCONNf)
        return;
    // The form keeps a reference to the connection, which must therefore outlive it; exec returns
    // only when the window is closed, so a local object is enough.
    TForm_JPK okno(owner, *dm.FBCONNf, katalogProgramu());
    okno.exec();
}

} // namespace vimo::jpk
