// The folder-based manager: a generated file added to the folders twice
// (the second under "_1"), its status, the older outside sender started on
// it (a stand-in script recording its arguments), a folder moved aside; the
// search in the list, the clipboard, the file's location, the sender's
// information box and the refused close.

#include "vimo_qtest.h"

#include <foldery_jpk.h>
#include <tform_jpk.h>

#include <bazy_testowe.h>
#include <dbgrid.h>
#include <modalne_vdialog.h>
#include <tform_conowego.h>
#include <tform_info.h>
#include <tform_szukaj.h>
#include <ustawgrid.h>
#include <globalne_testowe.h>
#include <okna_testowe.h>
#include <tdm.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QLabel>
#include <QTest>

using vimo::dialogi::TForm_info;

using namespace vimo;
using namespace vimo::jpk;

namespace {

// Answers every question with its first choice ("Tak").
struct OknaNaTak : vimo::testing::NagraneOkna
{
    QStringList pytania;
    // No window opens for a question: the text is kept and 1 goes straight back, so code that
    // waits for consent carries on within the same call.
    int pytanie(const QString &, const QString &tekst, bool, int, Ikona) override
    {
        pytania << tekst;
        return 1;
    }
};

// A firm database with the program's logins, the recorded windows and a
// data module over both; the data module lets go of them at the end.
template <class Okna = vimo::testing::NagraneOkna>
struct BazaFirmyJpk
{
    // The order of the members matters twice. The connection needs the database before it, and
    // destruction runs backwards: dm, okna, f and the database last. The tests also unpack the
    // struct by position as baza, f, okna, dm, so a member added or moved here changes those
    // bindings.
    db::testing::TempDatabase baza{vimo::testing::opcjeBazyFirmy()};
    db::Connection f = baza.connect();
    Okna okna;
    Tdm dm;

    BazaFirmyJpk()
    {
        vimo::testing::ustawGlobalneLogowania(baza);
        // The data module gets plain pointers to members of this struct, which is why the
        // destructor has to take them back.
        dm.FBCONNf = &f;
        dm.ustawOkna(&okna);
    }
    // The body runs before any member is destroyed, so the data module drops its pointers while
    // the connection and the windows still exist.
    ~BazaFirmyJpk()
    {
        dm.ustawOkna(nullptr);
        dm.FBCONNf = nullptr;
        // The constructor leaves this one alone, but a test may have pointed it at a main database
        // of its own.
        dm.FBCONNm = nullptr;
    }
};

} // namespace

// Each test builds its own firm database, a temporary folder and a TForm_JPK over both, then works
// the window mostly by calling its button handlers directly. Period and version come from
// replaceable callbacks, while a modal window that does open is met by a handler registered before
// the call that opens it. Results are read from the window, from its list CDS and from the folders
// on disk. The work year and the configuration are globals shared by the tests, so a value set in
// one stays for the next unless it is put back.
class ManagerFolderowJpk : public QObject
{
    Q_OBJECT
private slots:
    void generujDodajWyslijOdsun()
    {
        BazaFirmyJpk<OknaNaTak> b;
        auto &[baza, f, okna, dm] = b;
        // The firm's id reappears as F12 in the folder and file names checked below.
        dm.firma.id = 12;
        dm.firma.rodzaj = 1;
        dm.firma.nazwa = QStringLiteral("Przykład");
        dm.firma.dane_listy.nip = QStringLiteral("5260250274");
        dm.firma.id_us = 1471;
        dm.firma.email = QStringLiteral("biuro@example.com");
        okres.rok = 2021;
        QTemporaryDir kat;
        const QString program = kat.path() + QStringLiteral("/stary");
        {
            // The inner block closes the script before it is run; Linux refuses to execute a file
            // that is still open for writing.
            QFile s(program);
            QVERIFY(s.open(QIODevice::WriteOnly));
            // The script writes its arguments one per line to argv.txt beside itself, then leaves
            // a dokument.ini in the folder given as its second argument, in the place of a real
            // sender's answer.
            s.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argv.txt\"\n"
                    "printf '[WysloJPK]\\r\\nOdpowiedz_Status_Code=120\\r\\nOdpowiedz_Status_Description=W toku\\r\\n' > \"$2/dokument.ini\"\n");
        }
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        TForm_JPK okno(nullptr, f, kat.path());
        // The same month at both ends means one month: March 2021 gives the 20210301_20210331 part
        // of the names.
        okno.pytajOkres = [](int &m1, int &m2) { m1 = m2 = 3; return true; };
        okno.pytajWersje = [](int &w, int &n) { w = 3; n = 0; return true; };
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QCOMPARE(okno.CDS.recordCount(), 0);
        okno.Button_generujClick();
        QVERIFY(okno.Memo1->toPlainText().contains(QStringLiteral("JPK_VAT (3)")));
        QVERIFY(okno.Button_do_edka->isEnabled());
        QVERIFY(okno.Button_pokaz->isEnabled());
        // "Lokalizacja pliku": the file dialog on the generated copy, then its path
        QString wskazany;
        // Stands in for the file dialog: it keeps the proposed path and returns true, as if the
        // user had confirmed it.
        okno.wskazPlik = [&](const QString &p) {
            wskazany = p;
            return true;
        };
        QString sciezka;
        // The information window is modal, so its handler has to be registered before the click;
        // the click returns only when that window is closed.
        naModalnymVDialog<TForm_info>([&](TForm_info *i) {
            sciezka = i->Panel1->text() + u'|' + i->Label_info1->text();
            i->Button_okClick();
        });
        okno.Button_pokazClick();
        QCOMPARE(wskazany, okno.ostatni.plikxmltemp);
        QCOMPARE(sciezka, QStringLiteral("Ścieżka i nazwa pliku|") + QDir::toNativeSeparators(wskazany));
        okno.Button_do_edkaClick();
        // Once the file has gone to the folders, there is no generated copy left to point at, and
        // the button goes off.
        QVERIFY(!okno.Button_pokaz->isEnabled());
        QCOMPARE(okno.CDS.recordCount(), 1);
        QCOMPARE(okno.biezacyFolder(), QStringLiteral("JPK_VAT_F12_20210301_20210331"));
        const QString folder = folderWyslo(kat.path(), 12) + QStringLiteral("/JPK_VAT_F12_20210301_20210331");
        QVERIFY(QFile::exists(folder + QStringLiteral("/JPK_VAT.xml")));
        QFile info(folder + QStringLiteral("/JPK_VAT_info.txt"));
        QVERIFY(info.open(QIODevice::ReadOnly));
        // The comparison is on raw bytes, so the CRLF endings and the single space in the second
        // line are part of the expected format.
        QCOMPARE(info.readAll(), QByteArray("3\r\n \r\n"));
        // No sender has run on the folder yet, so there is no dokument.ini to give a status.
        QCOMPARE(okno.Memo_status->toPlainText(), QStringLiteral("Status: Oczekuje na wysyłkę"));
        // the same month again, kept under another name
        const Wynik<QString> drugi = dodajDoWyslo(kat.path(), 12, okno.ostatni.plikxmltemp,
                                                  kat.path() + QStringLiteral("/JPK_VAT_F12_20210301_20210331.XML"),
                                                  QStringLiteral("JPK_VAT"), 3, false);
        QVERIFY(drugi.ok());
        // The folder is named after the XML file; that name is already taken by the first one,
        // hence the suffix.
        QCOMPARE(*drugi, QStringLiteral("JPK_VAT_F12_20210301_20210331_1"));

        // The second folder was added straight on disk, behind the window's back, so the list has
        // to be read again. The first row is then the folder without the suffix, the one whose
        // path the script should receive.
        okno.wczytaj_liste();
        okno.CDS.first();
        // The path is entered in quotation marks, as one pasted from a file manager may be, and
        // the program must still start.
        okno.FilenameEdit_edek->setText(QStringLiteral("\"") + program + QStringLiteral("\""));
        okno.Button_edekClick();
        // The window is disabled while the sender runs, so its being enabled again marks the end;
        // the wait allows up to 30 seconds for the process.
        QTRY_VERIFY_WITH_TIMEOUT(okno.isEnabled(), 30000);
        QFile argv(kat.path() + QStringLiteral("/argv.txt"));
        QVERIFY(argv.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(argv.readAll()), QStringLiteral("-P\n") + folder + u'\n');
        // Both values come from the dokument.ini that the script wrote: code 120 and its
        // description, without the carriage returns that end the lines there.
        QCOMPARE(okno.Memo_status->toPlainText(), QStringLiteral("Status: 120\nOpis: W toku"));
        QVERIFY(QFile(folder + QStringLiteral("/dokument.ini")).size() > 0);

        okno.CDS.first();
        // The question is answered with 1 by OknaNaTak. The folder is renamed with a DELETED_
        // prefix, not erased, and of the two rows only the one ending in _1 stays in the list.
        okno.Button_usunClick();
        QCOMPARE(okno.CDS.recordCount(), 1);
        QVERIFY(QFile::exists(folderWyslo(kat.path(), 12) + QStringLiteral("/DELETED_JPK_VAT_F12_20210301_20210331")));
    }

    // A file with dates far from the work year shows them to the bookkeeper
    // once it is built: each warning a line of "UWAGA - Daty wymagające
    // sprawdzenia."; a file without such dates shows nothing.
    void datyDoSprawdzeniaPoGenerowaniu()
    {
        BazaFirmyJpk<> b;
        auto &[baza, f, okna, dm] = b;
        dm.firma.id = 12;
        dm.firma.rodzaj = 1;
        dm.firma.nazwa = QStringLiteral("Przykład");
        dm.firma.dane_listy.nip = QStringLiteral("5260250274");
        dm.firma.id_us = 1471;
        dm.firma.email = QStringLiteral("biuro@example.com");
        okres.rok = 2021;
        {
            db::Transaction t(f);
            // The entry is registered in March 2021, so it falls in the generated period, but the
            // invoice was issued in March 2017, four years before the work year.
            t.execute("INSERT INTO rej (id, typ_rej, war_rej, skasowany, data_rej, lp_rej, dowod, data_wyst, netto_a, "
                      "vat_a) VALUES (1, 'S', 0, 'N', '2021-03-05', 1, 'FV 7/2017', '2017-03-01', 100, 23)");
            t.commit();
        }
        QTemporaryDir kat;
        TForm_JPK okno(nullptr, f, kat.path());
        okno.pytajOkres = [](int &m1, int &m2) { m1 = m2 = 3; return true; };
        okno.pytajWersje = [](int &w, int &n) { w = 3; n = 0; return true; };
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        QString tytul, naglowek, tekst;
        naModalnymVDialog<dialogi::TForm_conowego>([&](dialogi::TForm_conowego *o) {
            tytul = o->windowTitle();
            naglowek = o->Label_tytul->text();
            tekst = o->RichEdit1->toPlainText();
        });
        okno.Button_generujClick();
        QCOMPARE(tytul, QStringLiteral("UWAGA - Daty wymagające sprawdzenia."));
        QCOMPARE(naglowek, QStringLiteral("W wygenerowanym pliku znalazły się następujące pozycje:"));
        QVERIFY2(tekst.contains(QStringLiteral("FV 7/2017 - Data wystawienia 2017-03-01")), qPrintable(tekst));
        // The warning only informs: the file can still be added to the folders.
        QVERIFY(okno.Button_do_edka->isEnabled());

        // the date corrected: no window (a window left open would hold the run)
        {
            db::Transaction t(f);
            t.execute("UPDATE rej SET data_wyst = '2021-03-01' WHERE id = 1");
            t.commit();
        }
        // The title from the first run must go, because an empty title is what proves that no
        // window came up this time.
        tytul.clear();
        // Should the window open after all, the handler notes its title and rejects it, so the
        // click returns and the check below fails instead of the run standing still.
        naModalnym<dialogi::TForm_conowego>(
            [&](dialogi::TForm_conowego *o) {
                tytul = o->windowTitle();
                o->zamknij(QDialog::Rejected);
            },
            3000);
        okno.Button_generujClick();
        QVERIFY(tytul.isEmpty());
        // The invoice is still in the file, so the silence comes from the corrected date and not
        // from a missing row.
        QVERIFY(okno.Memo1->toPlainText().contains(QStringLiteral("FV 7/2017")));
    }

    void tytulRodzajeIKsiegaDoGenerowania()
    {
        BazaFirmyJpk<> b;
        auto &[baza, f, okna, dm] = b;
        dm.firma.id = 12;
        dm.firma.rodzaj = 1;
        dm.firma.zas_og = true;
        dm.firma.nazwa = QStringLiteral("Przykład");
        dm.firma.dane_listy.nip = QStringLiteral("5260250274");
        dm.firma.id_us = 1471;
        okres.rok = 2021;
        // Adds a book valid from 2000 to 2100 and returns its id. The database assigns the id, and
        // MAX(id) finds it because nothing else adds books in the meantime.
        auto ksiega = [&](const char *nazwa) {
            f.execute("INSERT INTO ksiegi (od_roku, do_roku, nazwa, kto, kiedy, skasowany) VALUES ('2000', '2100', ?,"
                      " 'ADM', CURRENT_TIMESTAMP, 'N')",
                      {db::Value(nazwa)});
            return f.queryValue("SELECT MAX(id) FROM ksiegi").toInt();
        };
        const int pierwsza = ksiega("Księga główna");
        const int druga = ksiega("Księga druga");
        // a book of other years is not offered
        f.execute("INSERT INTO ksiegi (od_roku, do_roku, nazwa, kto, kiedy, skasowany) VALUES ('2010', '2015',"
                  " 'Księga dawna', 'ADM', CURRENT_TIMESTAMP, 'N')");
        // Counts up before each row. A braced list is evaluated left to right, so in the first row
        // ++id gives 9001 and the later id, used as lp_kpr, is 9001 too; the second row gets 9002.
        int id = 9000;
        for (const auto &[ks, dowod] : {std::pair{pierwsza, "FV/PIERWSZA"}, std::pair{druga, "FV/DRUGA"}})
            f.execute("INSERT INTO kpr (id, nr_kpr, coto, skasowany, lp_kpr, data_kpr, dowod, firma, opis, sprzedaz,"
                      " przychod, zakup, k_uboczny, k_wynagr, k_inne, pusta) VALUES (?, ?, 1, 'N', ?, ?, ?, 'Odbiorca',"
                      " 'sprzedaż', 100, 0, 0, 0, 0, 0, 0)",
                      {db::Value(++id), db::Value(ks), db::Value(id), db::Value(db::Date{2021, 3, 10}),
                       db::Value(dowod)});
        QTemporaryDir kat;
        // The test mode is a global that the window picks up while it is being built and shown, so
        // it has to be on beforehand.
        konf.edek_test = true;
        TForm_JPK okno(nullptr, f, kat.path());
        okno.pytajOkres = [](int &m1, int &m2) { m1 = m2 = 3; return true; };
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        // Switched off before the checks on the labels: a failed check leaves the test at once and
        // would otherwise hand the test mode on to later tests.
        konf.edek_test = false;
        QCOMPARE(okno.Label_tyt->text(),
                 QStringLiteral("Wyslo elektroniczny\n") + QDir::toNativeSeparators(QStringLiteral("./eJPK/FIRMA12/")));
        QVERIFY(okno.Label_test->isVisible());
        QCOMPARE(okno.Label_test->text(), QStringLiteral("TEST"));
        // a firm under the general rules keeps the book: its button underlined
        QVERIFY(okno.RB_KPR->font().underline());
        QVERIFY(!okno.RB_EP->font().underline());
        QCOMPARE(okno.RB_EP->font().pointSize(), 8);
        QVERIFY(okno.RB_Rej_VAT->isChecked());
        // Bold marks the kind now chosen, while the underline marks the kind that fits the firm's
        // form of taxation. The two are independent, so RB_KPR below ends up with both.
        QVERIFY(okno.RB_Rej_VAT->font().bold());
        QCOMPARE(okno.Label_JPK->text(), QStringLiteral("JPK_VAT"));
        QVERIFY(!okno.CB_ksiegi->isVisible());
        QVERIFY(!okno.Label_ksiega->isVisible());

        // Only this kind needs a book, so choosing it brings the list of books into view.
        okno.RB_KPR->setChecked(true);
        QVERIFY(okno.RB_KPR->font().bold());
        QVERIFY(okno.RB_KPR->font().underline());
        QVERIFY(!okno.RB_Rej_VAT->font().bold());
        QCOMPARE(okno.Label_JPK->text(), QStringLiteral("JPK_PKPiR"));
        QVERIFY(okno.CB_ksiegi->isVisible());
        QCOMPARE(okno.Label_ksiega->text(), QStringLiteral("Księga:"));
        QCOMPARE(okno.CB_ksiegi->count(), 2);
        QVERIFY(okno.CB_ksiegi->isEnabled());
        QCOMPARE(okno.CB_ksiegi->currentIndex(), 0);
        // The test assumes nothing about the order of the books: it finds the position by the id
        // that ksiegaZPozycji reads from the item's text, and -1 means not found.
        int indeksDrugiej = -1;
        for (int i = 0; i < okno.CB_ksiegi->count(); ++i)
            if (ksiegaZPozycji(okno.CB_ksiegi->itemText(i)) == druga)
                indeksDrugiej = i;
        QVERIFY(indeksDrugiej >= 0);
        QVERIFY(okno.CB_ksiegi->itemText(indeksDrugiej).startsWith(QStringLiteral("Księga druga ")));

        // each book gives a file of its own rows only
        for (const auto &[ks, jest, niema] :
             {std::tuple{druga, "FV/DRUGA", "FV/PIERWSZA"}, std::tuple{pierwsza, "FV/PIERWSZA", "FV/DRUGA"}}) {
            for (int i = 0; i < okno.CB_ksiegi->count(); ++i)
                if (ksiegaZPozycji(okno.CB_ksiegi->itemText(i)) == ks)
                    okno.CB_ksiegi->setCurrentIndex(i);
            okno.Button_generujClick();
            const QString xml = okno.Memo1->toPlainText();
            QVERIFY2(xml.contains(QString::fromUtf8(jest)), qPrintable(xml));
            QVERIFY(!xml.contains(QString::fromUtf8(niema)));
            // The file name carries the book's id after the firm's, so files of two books for the
            // same month do not collide. A book with id 5 would give
            // JPK_PKPiR_F12K5_20210301_20210331.XML.
            QVERIFY(okno.ostatni.plikxml.endsWith(QStringLiteral("/JPK_PKPiR_F12K") + QString::number(ks)
                                                  + QStringLiteral("_20210301_20210331.XML")));
            QVERIFY(okno.Button_do_edka->isEnabled());
        }
        // Neither of the two generations raised a message box.
        QVERIFY(okna.boxy.isEmpty());

        okno.RB_Rej_VAT->setChecked(true);
        QVERIFY(!okno.CB_ksiegi->isVisible());
        QVERIFY(!okno.RB_KPR->font().bold());
    }

    void szukajSchowekPomocZamkniecie()
    {
        BazaFirmyJpk<> b;
        auto &[baza, f, okna, dm] = b;
        dm.firma.id = 3;
        QTemporaryDir kat;
        // The folders are made before the window, so its first filling finds them. They are empty
        // for now, and the third belongs to another kind.
        for (const char *n : {"JPK_VAT_F3_20210101_20210131", "JPK_VAT_F3_20210201_20210228", "JPK_PKPIR_F3_X"})
            QVERIFY(QDir().mkpath(folderWyslo(kat.path(), 3) + u'/' + QString::fromLatin1(n)));

        TForm_JPK okno(nullptr, f, kat.path());
        okno.show();
        QVERIFY(QTest::qWaitForWindowExposed(&okno));
        // the kind's folders only, the last one current
        QCOMPARE(okno.CDS.recordCount(), 2);
        QVERIFY(okno.Button_szukaj->isEnabled());
        // There is nothing to continue until a first search has been made.
        QVERIFY(!okno.Button_kontynuuj->isEnabled());
        QCOMPARE(okno.Grid->Hint, QStringLiteral("jpk"));
        QCOMPARE(okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Title.Caption, QStringLiteral("Folder "));

        // a right click on the progress label offers its text to the program's text menu
        {
            grids::MenuGrida &menu = grids::MenuGrida::instance();
            // The menu is one instance shared by the whole program, so otwieraj is set back to
            // true at the end of the block and the old text is cleared first.
            menu.otwieraj = false;
            menu.popup_string_value.clear();
            // The spaces around the name are there to show that the menu gets the text trimmed.
            okno.Label_co_robie->setText(QStringLiteral("  JPK_VAT_F3_20210101_20210131.xml "));
            okno.Label_co_robie->show();
            QTest::mouseClick(okno.Label_co_robie, Qt::RightButton);
            QCOMPARE(menu.popup_string_value, QStringLiteral("JPK_VAT_F3_20210101_20210131.xml"));
            QVERIFY(!menu.Kalkulator1->isVisible());
            menu.otwieraj = true;
        }

        // the search runs in the current column from the current row
        okno.CDS.first();
        okno.Grid->setSelectedIndex(okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Index());
        // The search window is modal as well: the handler types the text and presses Return from
        // inside it, and only then does the click below return.
        naModalnym<grids::TForm_szukaj>([](grids::TForm_szukaj *d) {
            d->Edit_czego->setText(QStringLiteral("20210201"));
            QTest::keyClick(d->Edit_czego, Qt::Key_Return);
        });
        okno.Button_szukajClick();
        QCOMPARE(okno.biezacyFolder(), QStringLiteral("JPK_VAT_F3_20210201_20210228"));
        QVERIFY(okno.Button_kontynuuj->isEnabled());

        // the first filling sorts by creation time; a sort chosen on the folder
        // title stays through a refill
        QCOMPARE(okno.CDS.indexName(), std::string("index_UTWORZONO"));
        QVERIFY(okno.Grid->Columns.findByField(QStringLiteral("UTWORZONO"))->Title.Font.font.bold());
        QVERIFY(!okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Title.Font.font.bold());
        // The handler of a title click is called directly, with no need to find the title's place
        // on the screen.
        grids::GridTitleClick(*okno.Grid, *okno.Grid->Columns.findByField(QStringLiteral("FOLDER")));
        okno.wczytaj_liste();
        // The index is named after its field, and the name is compared after the refill, so this
        // shows that the chosen sort outlived it.
        QCOMPARE(okno.CDS.indexName(), std::string("index_FOLDER"));
        QVERIFY(okno.Grid->Columns.findByField(QStringLiteral("FOLDER"))->Title.Font.font.bold());
        QVERIFY(!okno.Grid->Columns.findByField(QStringLiteral("UTWORZONO"))->Title.Font.font.bold());
        QCOMPARE(okno.biezacyFolder(), QStringLiteral("JPK_VAT_F3_20210201_20210228"));

        // moving in the list with the focus on it shows the folder's file
        {
            // Only the February folder gets a file; January stays empty for the failing case
            // below.
            QFile x(folderWyslo(kat.path(), 3) + QStringLiteral("/JPK_VAT_F3_20210201_20210228/JPK_VAT.xml"));
            QVERIFY(x.open(QIODevice::WriteOnly));
            x.write("<JPK>luty</JPK>");
        }
        okno.activateWindow();
        okno.Grid->setFocus();
        // The window system grants the focus with a delay, so the test waits for it; rows changed
        // before that would not count as moves made in the list.
        QTRY_VERIFY(okno.Grid->hasFocus());
        okno.CDS.first();
        // January has no JPK_VAT.xml: the memo shows an error in place of the content, and the
        // caption naming the source of the text is hidden.
        QVERIFY(okno.Memo1->toPlainText().startsWith(QStringLiteral("BŁĄD: ")));
        QVERIFY(!okno.Label_co_w_memo->isVisible());
        okno.CDS.last();
        QCOMPARE(okno.Memo1->toPlainText(), QStringLiteral("<JPK>luty</JPK>"));
        QCOMPARE(okno.Label_co_w_memo->text(), QStringLiteral("Plik z tabeli"));
        QVERIFY(okno.Label_co_w_memo->isVisible());

        okno.Memo1->setPlainText(QStringLiteral("<JPK/>"));
        okno.Button_schowekClick();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<JPK/>"));

        // The program's settings are kept in the main database, which the fixture does not
        // provide. It is declared after the window and so destroyed before it, which makes the
        // reset of the pointer at the end necessary.
        db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
        db::Connection m = glowna.connect();
        dm.FBCONNm = &m;
        // A list and not a single string, so a second window opened by the same click would show
        // up as an extra element.
        QStringList bezAdresu;
        naModalnymVDialog<TForm_info>([&](TForm_info *i) {
            bezAdresu << i->Label_info2->text();
            i->Button_okClick();
        });
        okno.Button_help_edekClick();
        QCOMPARE(bezAdresu, QStringList({"Brak adresu strony programu w ustawieniach"}));
        // With the address stored, the same button now shows it instead of the message about its
        // absence.
        QVERIFY(dm.konfiguracja_pisz(QStringLiteral("jpk"), QStringLiteral("strona_edek"),
                                     QStringLiteral("https://nadawca.example")));
        QStringList pomoc;
        naModalnymVDialog<TForm_info>([&](TForm_info *i) {
            pomoc << i->Panel1->text() << i->Label_info1->text() << i->Label_info2->text();
            i->Button_okClick();
        });
        okno.Button_help_edekClick();
        QCOMPARE(pomoc, QStringList({"Informacja", "Program komunikacyjny (KOMPONENT) do pobrania z",
                                     "https://nadawca.example"}));

        // a firm without a book of the year: nothing to choose, nothing generated
        okno.pytajOkres = [](int &m1, int &m2) { m1 = m2 = 3; return true; };
        okno.RB_KPR->setChecked(true);
        QCOMPARE(okno.CB_ksiegi->count(), 0);
        QVERIFY(!okno.CB_ksiegi->isEnabled());
        // A marker text: if it is still there after the click, nothing was generated into the
        // memo.
        okno.Memo1->setPlainText(QStringLiteral("<JPK/>"));
        okno.Button_generujClick();
        QCOMPARE(okno.Memo1->toPlainText(), QStringLiteral("<JPK/>"));
        QVERIFY(!okno.Button_do_edka->isEnabled());
        // This window has not generated any file so far, so the path is still empty.
        QVERIFY(okno.ostatni.plikxml.isEmpty());
        okno.RB_Rej_VAT->setChecked(true);

        // the window frame does not close it; "Zakończ [Esc]" does
        QVERIFY(!okno.close());
        QVERIFY(okno.isVisible());
        // value(0) gives an empty string when no box was recorded, so a missing message fails the
        // comparison instead of indexing past the end.
        QCOMPARE(okna.boxy.value(0), QStringLiteral("Użyj przycisku [Zakończ]lub klawisza [Esc]"));
        QTest::keyClick(&okno, Qt::Key_Escape);
        QVERIFY(!okno.isVisible());
        // Still the one box from the refused close: Escape left without a message, and no earlier
        // step of this test raised one.
        QCOMPARE(okna.boxy.size(), 1);
        dm.FBCONNm = nullptr; // the main database goes before the window does
    }
};

VIMO_QTEST(ManagerFolderowJpk)
#include "tform_jpk_qtest.moc"
