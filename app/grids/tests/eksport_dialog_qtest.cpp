#include "vimo_qtest.h"
#include "dbgrid.h"
#include "edytor_sciezki.h"
#include "eksport_listy.h"
#include "kolory.h"
#include "modalne_vdialog.h"
#include "skoroszyt_testowy.h"
#include "tform_getfile.h"
#include "tform_info.h"

#include <codepage.h>
#include <inifile.h>
#include <tdm.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <utility>

using vimo::dialogi::TForm_getfile;
using vimo::dialogi::qkolor;

using vimo::dane::TFieldType;

using namespace vimo;
using namespace vimo::grids;
using namespace vimo::dane;

namespace {

// Every message box shown while it lives, as "title/line 1/line 2" with the
// panel colour: the boxes the export opens itself, each closed with its OK
// button once read, and those it hands to the data module's windows.
class Komunikaty
{
public:
    struct Komunikat
    {
        QString tekst;
        QColor kolor;
    };

    Komunikaty()
    {
        s_biezace = this;
        m_zegar.setInterval(5);
        QObject::connect(&m_zegar, &QTimer::timeout, [this] {
            auto *f = qobject_cast<dialogi::TForm_info *>(QApplication::activeModalWidget());
            if (!f || !f->isVisible() || f->property("przeczytany").toBool())
                return;
            f->setProperty("przeczytany", true);
            dodaj(f->Panel1->text(), f->Label_info1->text(), f->Label_info2->text(),
                  f->Panel1->palette().color(QPalette::Window));
            f->Button_ok->click();
        });
        m_zegar.start();
    }
    ~Komunikaty() { s_biezace = nullptr; }

    void dodaj(const QString &t, const QString &l1, const QString &l2, const QColor &kolor)
    {
        lista.push_back({t + u'/' + l1 + u'/' + l2, kolor});
        if (przyKomunikacie)
            przyKomunikacie();
    }

    // Run at each box while it is shown.
    std::function<void()> przyKomunikacie;

    static Komunikaty *biezace() { return s_biezace; }

    std::vector<Komunikat> lista;

private:
    QTimer m_zegar;
    static inline Komunikaty *s_biezace = nullptr;
};

// The data module's windows. The export asks no questions and shows no
// plain messages, so those are recorded as unexpected.
struct OknaTestowe : Okna
{
    QStringList nieoczekiwane;
    int pytanie(const QString &, const QString &t, bool, int domyslny, Ikona) override
    {
        nieoczekiwane << t;
        return domyslny;
    }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, TColor kolor,
                    TColor) override
    {
        if (Komunikaty *k = Komunikaty::biezace())
            k->dodaj(t, l1, l2, qkolor(kolor));
        else
            nieoczekiwane << t + u'/' + l1 + u'/' + l2;
    }
    void qq(const QString &t) override { nieoczekiwane << t; }
};

// The workbook's proposed name of a list of this title, exported today.
QString proponowany(const QString &tytul)
{
    return tytul + u' ' + QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(".xlsx");
}

QString czytajCp1250(const QString &plik)
{
    QFile f(plik);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    return QString::fromStdString(codePageToUtf8(std::string_view(b.constData(), size_t(b.size())), CodePage::Cp1250));
}

QByteArray czytaj(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file below `folder`, relative to it.
QStringList plikiPod(const QString &folder)
{
    QStringList w;
    const QDir d(folder);
    for (const QFileInfo &fi : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (fi.isDir()) {
            for (const QString &p : plikiPod(fi.filePath()))
                w << fi.fileName() + u'/' + p;
        } else {
            w << fi.fileName();
        }
    }
    return w;
}

} // namespace

// The export command as a list screen runs it: the export picker, the file,
// the remembered target and the message box, in a program folder of its own.
class EksportDialogTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dom;
    std::unique_ptr<Tdm> m_dm;
    OknaTestowe m_okna;
    std::unique_ptr<QWidget> m_okno;
    TJvDBGrid *m_grid = nullptr;
    QLineEdit *m_inne = nullptr;
    dane::ClientDataSet m_ds;

    QString dom(const QString &p) const { return m_dom->filePath(p); }

    QString zapamietany(const char *sekcja) const
    {
        const IniFile ini(QFile::encodeName(dom(QStringLiteral("config_qx.ini"))).toStdString());
        return QString::fromStdString(ini.readString(sekcja, "tab_FIRMY_jan", "<brak>"));
    }

private slots:
    void init()
    {
        // Qt runs no cleanup() after a failed init(): what that one left goes
        // first, so that the new data module is the program's dm.
        if (m_grid)
            m_grid->setDataSet(nullptr);
        m_grid = nullptr;
        m_inne = nullptr;
        m_okno.reset();
        m_dm.reset();
        m_dom = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dom->isValid());
        qputenv("VIMO_HOME", m_dom->path().toUtf8());
        login_operatora = QStringLiteral(" jan ");
        m_dm = std::make_unique<Tdm>();
        m_dm->ustawOkna(&m_okna);

        // A hidden id, a text holding the separator, an amount and a date.
        m_ds.load({{"ID", TFieldType::ftInteger, 0, 0, "FIRMY", true},
                   {"NAZWA", TFieldType::ftWideString, 40, 0, "FIRMY", false},
                   {"KWOTA", TFieldType::ftFMTBcd, 0, 2, "FIRMY", false},
                   {"DATA", TFieldType::ftDate, 0, 0, "FIRMY", false}},
                  {{1, " Kowalski; Jan ", db::ScaledInt{123450, 2}, db::Date{2024, 3, 5}},
                   {2, "Żółć", db::ScaledInt{-5, 2}, db::Date{2024, 12, 31}},
                   {3, "Nowak", db::ScaledInt{0, 2}, db::Date::dayZero()}});
        m_okno = std::make_unique<QWidget>();
        auto *v = new QVBoxLayout(m_okno.get());
        m_grid = new TJvDBGrid(m_okno.get());
        v->addWidget(m_grid);
        m_inne = new QLineEdit(m_okno.get());
        v->addWidget(m_inne);
        m_grid->Hint = QStringLiteral("FIRMY");
        m_grid->setDataSet(&m_ds);
        QVERIFY(m_grid->Columns.Count() == 4);
        m_grid->Columns[0].Visible = false;
        m_grid->Columns.changed();
        m_ds.setRecNo(2);
        m_okno->resize(600, 400);
        m_okno->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_okno.get()));
        m_okno->activateWindow();
        // The focus starts elsewhere, so that handing it back to the grid shows.
        m_inne->setFocus();
        QCOMPARE(m_okno->focusWidget(), m_inne);
    }

    void cleanup()
    {
        m_grid->setDataSet(nullptr);
        m_okno.reset();
        m_grid = nullptr;
        m_inne = nullptr;
        m_ds.close();
        m_dm->ustawOkna(nullptr);
        m_dm.reset();
        m_dom.reset();
        qunsetenv("VIMO_HOME");
        const QStringList inne = std::exchange(m_okna.nieoczekiwane, {});
        QVERIFY2(inne.isEmpty(), qPrintable(inne.join(u'|')));
    }

    // The picker offers the three formats with the default targets; Esc
    // gives the cancel answer and leaves the program folder without any file.
    void cancellingWritesNothing()
    {
        bool widziany = false;
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            widziany = true;
            QCOMPARE(f->Label_tytul->text(), QStringLiteral("Export tabeli do pliku zewnętrznego"));
            QCOMPARE(f->ComboBox_typy->count(), 3);
            QCOMPARE(f->ComboBox_typy->itemText(0), QStringLiteral("XLS"));
            QCOMPARE(f->ComboBox_typy->itemText(1), QStringLiteral("CSV"));
            QCOMPARE(f->ComboBox_typy->itemText(2), QStringLiteral("XML"));
            QCOMPARE(f->ComboBox_typy->currentIndex(), 0);
            QCOMPARE(f->FilenameEdit1->text(), dom(QStringLiteral("XLS/") + proponowany(QStringLiteral("Lista firm"))));
            f->ComboBox_typy->setCurrentIndex(1);
            QCOMPARE(f->FilenameEdit1->text(), dom(QStringLiteral("CSV/FIRMY.CSV")));
            f->ComboBox_typy->setCurrentIndex(2);
            QCOMPARE(f->FilenameEdit1->text(), dom(QStringLiteral("XML/FIRMY.XML")));
            QTest::keyClick(f, Qt::Key_Escape);
        });
        Komunikaty k;
        const refekt r = export_do_pliku(m_okno.get(), m_grid, QStringLiteral("Lista firm"));
        QVERIFY(widziany);
        QVERIFY(r.ok);
        QCOMPARE(r.id, -1);
        QCOMPARE(r.text, QStringLiteral("Rezygnacja użytkownika (lub błąd GET_PLIK_EX)"));
        QVERIFY(k.lista.empty());
        // The picker makes the format folders; they stay empty and nothing
        // is remembered.
        QCOMPARE(plikiPod(m_dom->path()), QStringList());
        QCOMPARE(m_ds.recNo(), 2);
        QCOMPARE(m_okno->focusWidget(), m_grid);
    }

    void confirmingWritesTheChosenFormat_data()
    {
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("wpisany");
        QTest::addColumn<QString>("zapisany");
        QTest::addColumn<QByteArray>("poczatek");
        QTest::addColumn<QString>("ostrzezenie");
        // A workbook is named for what it holds: the picker's ".xls" becomes
        // ".xlsx", which is told before the file is written.
        QTest::newRow("XLS") << 0 << QStringLiteral("wyniki/firmy") << QStringLiteral("wyniki/firmy.xlsx")
                             << QByteArray("PK")
                             << QStringLiteral("Informacja/Arkusz zapisuje się w formacie XLSX/Nazwa pliku: firmy.xlsx");
        QTest::newRow("XLSX") << 0 << QStringLiteral("wyniki/firmy.xlsx") << QStringLiteral("wyniki/firmy.xlsx")
                              << QByteArray("PK") << QString();
        QTest::newRow("CSV") << 1 << QStringLiteral("wyniki/firmy.csv") << QStringLiteral("wyniki/firmy.csv")
                             << QByteArray("Lista firm\r\n") << QString();
        QTest::newRow("XML") << 2 << QStringLiteral("wyniki/firmy.xml") << QStringLiteral("wyniki/firmy.xml")
                             << QByteArray("<?xml") << QString();
    }

    // OK writes the file in the chosen format into a folder made for it,
    // remembers the target for that format only, shows the success box on
    // the information colour and hands the focus back to the grid on the
    // row the user was on.
    void confirmingWritesTheChosenFormat()
    {
        QFETCH(int, typ);
        QFETCH(QString, wpisany);
        QFETCH(QString, zapisany);
        QFETCH(QByteArray, poczatek);
        QFETCH(QString, ostrzezenie);
        const char *sekcje[] = {"EXPORT_XLS", "EXPORT_CSV", "EXPORT_XML"};
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            f->ComboBox_typy->setCurrentIndex(typ);
            f->FilenameEdit1->setText(dom(wpisany));
            QTest::keyClick(f, Qt::Key_Return);
        });
        Komunikaty k;
        const refekt r = export_do_pliku(m_okno.get(), m_grid, QStringLiteral("Lista firm"));
        QVERIFY2(r.ok, qPrintable(r.text));
        QCOMPARE(r.id, 0);
        const QString plik = dom(zapisany);
        QVERIFY(czytaj(plik).startsWith(poczatek));
        QStringList teksty;
        for (const auto &x : k.lista) {
            teksty << x.tekst;
            QCOMPARE(x.kolor, qkolor(clMoneyGreen));
        }
        QStringList oczekiwane{QStringLiteral("Informacja/Zapisano tabelę do pliku/") + plik};
        if (!ostrzezenie.isEmpty())
            oczekiwane.prepend(ostrzezenie);
        QCOMPARE(teksty, oczekiwane);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(zapamietany(sekcje[i]), i == typ ? plik : QStringLiteral("<brak>"));
        QCOMPARE(m_ds.recNo(), 2);
        QVERIFY(!m_ds.controlsDisabled());
        QCOMPARE(m_okno->focusWidget(), m_grid);
    }

    // The CSV holds the visible columns only, the separator in a text turned
    // into "_", and the next export offers the remembered target.
    void csvTargetIsOfferedNextTime()
    {
        const QString plik = dom(QStringLiteral("moje/lista firm.csv"));
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            f->ComboBox_typy->setCurrentIndex(1);
            f->FilenameEdit1->setText(u'"' + plik + u'"');  // a pasted path in quotes
            QTest::keyClick(f, Qt::Key_Enter);
        });
        {
            Komunikaty k;
            const refekt r = export_do_pliku(m_okno.get(), m_grid, QStringLiteral("Firmy"));
            QVERIFY2(r.ok, qPrintable(r.text));
            QCOMPARE(k.lista.size(), size_t(1));
        }
        QCOMPARE(czytajCp1250(plik), QStringLiteral("Firmy\r\n"
                                                    "Kowalski_ Jan;1234,5;05.03.2024;\r\n"
                                                    "Żółć;-0,05;31.12.2024;\r\n"
                                                    "Nowak;0;  .  .  ;\r\n"));
        QCOMPARE(zapamietany("EXPORT_CSV"), plik);

        QString oferowany, oferowanyXls;
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            oferowanyXls = f->FilenameEdit1->text();
            f->ComboBox_typy->setCurrentIndex(1);
            oferowany = f->FilenameEdit1->text();
            QTest::keyClick(f, Qt::Key_Escape);
        });
        Komunikaty k;
        const refekt r = export_do_pliku(m_okno.get(), m_grid, QStringLiteral("Firmy"));
        QCOMPARE(r.id, -1);
        QCOMPARE(oferowany, plik);
        QCOMPARE(oferowanyXls, dom(QStringLiteral("XLS/") + proponowany(QStringLiteral("Firmy"))));
        QVERIFY(k.lista.empty());
        QCOMPARE(zapamietany("EXPORT_CSV"), plik);
    }

    // A workbook is proposed under the list's title and the day, in the
    // folder it went to last; a name that is not the workbook's is told
    // before the file is written; the file holds each amount as its exact
    // decimal and the grid's titles without the blanks that pad them.
    void workbookProposesTitleAndDayWarnsBeforeWritingAndHoldsExactAmounts()
    {
        m_grid->setDataSet(nullptr);
        m_ds.close();
        m_ds.load({{"ID", TFieldType::ftInteger, 0, 0, "FV", true},
                   {"NAZWA", TFieldType::ftWideString, 40, 0, "FV", false},
                   {"VAT", TFieldType::ftFMTBcd, 0, 2, "FV", false},
                   {"KURS", TFieldType::ftFMTBcd, 0, 4, "FV", false}},
                  {{1, "Kupiec", db::ScaledInt{8518, 2}, db::ScaledInt{43210, 4}},
                   {2, "Nabywca", db::ScaledInt{-30, 2}, db::ScaledInt{10000, 4}},
                   {3, "Trzeci", db::ScaledInt{123456789, 2}, db::ScaledInt{1, 4}}});
        m_grid->setDataSet(&m_ds);
        m_grid->Columns[0].Visible = false;
        // padded as the list's set-up pads its titles
        m_grid->Columns[1].Title.Caption = QStringLiteral("Nabywca                   ");
        m_grid->Columns[2].Title.Caption = QStringLiteral("Wart.VAT ");
        m_grid->Columns[2].DisplayFormat = QStringLiteral("###,###,##0.00");
        m_grid->Columns[3].Title.Caption = QStringLiteral("  Kurs  ");
        m_grid->Columns[3].DisplayFormat = QStringLiteral("###,###,##0.0000");
        m_grid->Columns.changed();

        const QString tytul = QStringLiteral("Fakturowanie");
        const QString plik = dom(QStringLiteral("XLS/") + proponowany(tytul));
        QString oferowany, typ;
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            oferowany = f->FilenameEdit1->text();
            typ = f->ComboBox_typy->currentText();
            QTest::keyClick(f, Qt::Key_Return);
        });
        {
            Komunikaty k;
            const refekt r = export_do_pliku(m_okno.get(), m_grid, tytul);
            QVERIFY2(r.ok, qPrintable(r.text));
            QCOMPARE(oferowany, plik);
            QCOMPARE(typ, QStringLiteral("XLS"));
            // taken as proposed: nothing to tell before
            QCOMPARE(k.lista.size(), size_t(1));
            QCOMPARE(k.lista[0].tekst, QStringLiteral("Informacja/Zapisano tabelę do pliku/") + plik);
        }
        const std::map<QString, QString> komorki = testy::komorkiArkusza(plik);
        const std::map<QString, QString> oczekiwane = {
            {QStringLiteral("A1"), tytul},
            {QStringLiteral("A2"), QStringLiteral("Nabywca")},
            {QStringLiteral("B2"), QStringLiteral("Wart.VAT")},
            {QStringLiteral("C2"), QStringLiteral("Kurs")},
            {QStringLiteral("A3"), QStringLiteral("Kupiec")},
            {QStringLiteral("B3"), QStringLiteral("85.18")},
            {QStringLiteral("C3"), QStringLiteral("4.321")},
            {QStringLiteral("A4"), QStringLiteral("Nabywca")},
            {QStringLiteral("B4"), QStringLiteral("-0.3")},
            {QStringLiteral("C4"), QStringLiteral("1")},
            {QStringLiteral("A5"), QStringLiteral("Trzeci")},
            {QStringLiteral("B5"), QStringLiteral("1234567.89")},
            {QStringLiteral("C5"), QStringLiteral("0.0001")},
        };
        QCOMPARE(komorki, oczekiwane);

        // ".xls" typed into another folder: told before the file is there.
        const QString inny = dom(QStringLiteral("moje/lista.xlsx"));
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            f->FilenameEdit1->setText(dom(QStringLiteral("moje/lista.xls")));
            QTest::keyClick(f, Qt::Key_Return);
        });
        {
            Komunikaty k;
            QStringList byl;
            k.przyKomunikacie = [&] { byl << (QFile::exists(inny) ? QStringLiteral("jest") : QStringLiteral("brak")); };
            const refekt r = export_do_pliku(m_okno.get(), m_grid, tytul);
            QVERIFY2(r.ok, qPrintable(r.text));
            QCOMPARE(k.lista.size(), size_t(2));
            QCOMPARE(k.lista[0].tekst,
                     QStringLiteral("Informacja/Arkusz zapisuje się w formacie XLSX/Nazwa pliku: lista.xlsx"));
            QCOMPARE(k.lista[1].tekst, QStringLiteral("Informacja/Zapisano tabelę do pliku/") + inny);
            QCOMPARE(byl, (QStringList{QStringLiteral("brak"), QStringLiteral("jest")}));
        }
        QVERIFY(!QFile::exists(dom(QStringLiteral("moje/lista.xls"))));
        QCOMPARE(testy::komorkiArkusza(inny), oczekiwane);
        // and next time the title and the day again, in that folder
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            oferowany = f->FilenameEdit1->text();
            QTest::keyClick(f, Qt::Key_Escape);
        });
        Komunikaty k;
        QCOMPARE(export_do_pliku(m_okno.get(), m_grid, tytul).id, -1);
        QCOMPARE(oferowany, dom(QStringLiteral("moje/") + proponowany(tytul)));
    }

    // A target that cannot be written: the red error box with the format's
    // text, an entry in the error log, a failed result with the error, and
    // no file.
    void failedWriteIsShownLoggedAndReported()
    {
        QFile zawadza(dom(QStringLiteral("zajete")));
        QVERIFY(zawadza.open(QIODevice::WriteOnly));
        zawadza.close();
        const QString plik = dom(QStringLiteral("zajete/lista.csv"));  // a folder that is a file
        naModalnymVDialog<TForm_getfile>([&](TForm_getfile *f) {
            f->ComboBox_typy->setCurrentIndex(1);
            f->FilenameEdit1->setText(plik);
            QTest::keyClick(f, Qt::Key_Return);
        });
        Komunikaty k;
        const refekt r = export_do_pliku(m_okno.get(), m_grid, QStringLiteral("Firmy"));
        QVERIFY(!r.ok);
        QVERIFY(!r.text.isEmpty());
        QCOMPARE(k.lista.size(), size_t(1));
        QCOMPARE(k.lista[0].tekst, QStringLiteral("BŁĄD/Bład zapisu do pliku CSV/") + r.text);
        QCOMPARE(k.lista[0].kolor, qkolor(clRed));
        QVERIFY(!QFile::exists(plik));
        QString log;
        for (const QString &p : QDir(m_dom->path()).entryList({QStringLiteral("vimo_err_qx*.log")}, QDir::Files))
            log += czytajCp1250(dom(p));
        QVERIFY2(log.contains(QStringLiteral("dm.export_do_pliku#CSV")), qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("Bład zapisu do pliku CSV ") + r.text));
        QCOMPARE(m_ds.recNo(), 2);
        QCOMPARE(m_okno->focusWidget(), m_grid);
    }
};

VIMO_QTEST(EksportDialogTest)
#include "eksport_dialog_qtest.moc"
