// The JPK_V7 transmitter without its window: the whole document of a vat7
// row and its checks, and the hand-off to a stand-in posto that records its
// arguments and leaves a scripted answer in the working folder.

#include "vimo_qtest.h"

#include <dokument_v7.h>
#include <foldery_jpk.h>
#include <ewidencja_v7.h>
#include <magazyn_jpk.h>
#include <przekazanie_jpk.h>
#include <transmisja_jpk.h>

#include <bazy_testowe.h>
#include <schemacheck.h>
#include <tdm.h>

#include <inifile.h>
#include <upo_wiersza.h>
#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QStringEncoder>
#include <QTest>

#include <cerrno>
#include <tuple>
#include <optional>
#include <utility>
#include <vector>
#include <QTimer>

using namespace vimo;
using namespace vimo::jpk;

namespace {

// The sender as the firm's data would give it. The NIP has dashes on purpose, as the document and
// posto's arguments must carry the bare digits 5260250274. The id 7 turns up again in the folder
// name "firma7".
rdanefirmy firmaNadawcy(int rodzaj)
{
    rdanefirmy f;
    f.id = 7;
    f.rodzaj = rodzaj;
    f.dane_listy.nip = QStringLiteral("526-025-02-74");
    f.id_us = 1471;
    f.email = QStringLiteral("biuro@example.com");
    return f;
}

// A saved vat7 row of March 2023 with a few boxes and the records part.
int wierszVat7(db::Connection &f, int rodzPod, const QString &tekst, int rok = 2023, int status = 4)
{
    // The id is taken from the generator before the insert, so it can be returned without reading
    // the row back.
    const int id = int(f.nextId("VAT7_ID_GEN"));
    // Fixed here are month 3, monthly form and cel 0. The caller varies the kind of taxpayer, the
    // text, the year and the status, where 4 means saved and not yet sent. Net 1000 and tax 230
    // are the amounts the tests find again in P_15, P_16, P_38 and P_51.
    f.execute("INSERT INTO vat7 (id, rok, typ_m_k, mc_kw, verdekl, cel, status, typ, rodz_pod, nazwisko_ZU, imie_ZU,"
              " data_ur, sp_nc, sp_vc, sp_vrazem, sp_nrazem, z_nst, z_vst, z_razem, e_wplata,"
              " tekst) VALUES (?, ?, 1, 3, 22, 0, ?, 'V7M', ?, ?, ?, ?, 1000, 230, 230, 1000, 0, 0, 0, 230, ?)",
              {db::Value(id), db::Value(rok), db::Value(status), db::Value(rodzPod),
               db::Value(rodzPod == 1 ? "Przykład Sp. z o.o." : "Kowalski"), db::Value(rodzPod == 1 ? "" : ""),
               db::Value(db::Date{1970, 5, 4}), db::Value(tekst.toUtf8().toStdString())});
    return id;
}

// Builds the records part for March of the given year from the test's own database. The registers
// are empty there, so the result holds no entries and a count of 0, which other tests replace with
// their own content.
QString ewidencja(db::Connection &f, int rok = 2023)
{
    OpcjeEwidencjiV7 o;
    o.nip = QStringLiteral("5260250274");
    return QString::fromStdString(ewidencjaV7(f, rok, 3, o).tekst());
}

// A file that cannot be opened gives an empty string, the same as an empty file. Where the
// difference matters the tests ask QFile::exists() instead.
std::string czytaj(const QString &plik)
{
    QFile f(plik);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// Replaces the file's whole content. A failed open is recorded as a test failure and leaves this
// helper, which has to return void for QVERIFY to compile.
void zapisz(const QString &plik, const QByteArray &t)
{
    QFile f(plik);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(t);
}

// A stand-in posto in `katalog` that notes each run's folder in
// `uruchomienia` beside it and leaves the gateway's confirmation there.
QString postoPotwierdzajace(const QString &katalog)
{
    const QString program = katalog + QStringLiteral("/posto");
    // The loop leaves the last argument, the working folder, in d. Each run adds one line to
    // "uruchomienia", so counting lines counts the starts. The answer, code 200 with reference
    // R-1, and a upo.xml together make a confirmed filing.
    zapisz(program, "#!/bin/sh\n"
                    "for a in \"$@\"; do d=\"$a\"; done\n"
                    "echo \"$d\" >> \"$(dirname \"$0\")/uruchomienia\"\n"
                    "printf '[WysloJPK]\\r\\nOdpowiedz_Status_Code=200\\r\\nOdpowiedz_Status_Details=R-1\\r\\n' > \"$d/dokument.ini\"\n"
                    "echo x > \"$d/upo.xml\"\n");
    // The file is written without execute permission, and the system would refuse to start it
    // without this step.
    QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return program;
}

// The transmitter's settings of a JPK_V7M of vat7 row `id`, posto `program`.
UstawieniaTransmisji ustawieniaV7(int id, const QString &katalog, const QString &program)
{
    // The fields the send tests share: both parts of the document wanted, sender firm 7. The
    // station and its number are left to the caller.
    UstawieniaTransmisji u;
    u.tabela = QStringLiteral("vat7");
    u.id = id;
    u.jaka_dekl = QStringLiteral("V7M");
    u.dekl = u.ewid = true;
    u.katalogProgramu = katalog;
    u.programPosto = program;
    u.firma = firmaNadawcy(1);
    return u;
}

} // namespace

// Tests the transmitter from the inside out: the document built from a row, the codes and
// arguments around it, the reading of an answer folder, and then whole runs with shell scripts in
// posto's place. Runs follow one order: settings, przygotuj(), connecting zakonczono, uruchom(),
// then waiting for the signal.
class TransmiterJpk : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<db::testing::TempDatabase> baza;
    // The station's own connection. Where a test opens a second one, it does so to act as another
    // station or to see what was really committed.
    db::Connection f;
    // Path of the monthly form's schema below the schema folder, used to check finished files
    // independently of the transmitter's own check.
    const char *schemat = "jpk_v7/Schemat_JPK_V7M(2)_v1-0E.xsd";

private slots:
    void init()
    {
        baza = std::make_unique<db::testing::TempDatabase>(vimo::testing::opcjeBazyFirmy());
        f = baza->connect();
    }
    // The connection is closed before the temporary database goes away. Connections opened inside
    // a test are local to it and are gone by then.
    void cleanup()
    {
        f.close();
        baza.reset();
    }

    // One row is changed twice, so three documents are built in turn: a payment, a refund offset
    // against another tax, and a version the schema refuses.
    void calyPlikOsobyFizycznejJestZgodnyZeSchematem()
    {
        // The records part comes after a leading "<JPK>" line, so the builder has to find it
        // within the stored text and cannot take the text whole.
        const int id = wierszVat7(f, 2, QStringLiteral("<JPK>\r\n") + ewidencja(f));
        // The row is read into a WierszTransmisji first and the document is built from that copy.
        // After an UPDATE the row must therefore be read again, as the later steps do.
        const DokumentV7 d = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), id), firmaNadawcy(2),
                                        QStringLiteral("V7M"), true, true, QDateTime(QDate(2023, 4, 20), QTime(10, 0)));
        // Code 0 means a document was built and passed the checks. The failure message prints the
        // reason together with the XML.
        QVERIFY2(d.kod == 0, qPrintable(d.powod + QString::fromStdString(d.xml)));
        // The validator returns its complaint as text, so an empty string stands for a valid file.
        QCOMPARE(xb::validateAgainstSchema(d.xml, xb::schemaDir(), schemat), std::string());
        const QString x = QString::fromStdString(d.xml);
        // The dashes of the firm's NIP are gone in the document.
        QVERIFY2(x.contains(QStringLiteral("<etd:NIP>5260250274</etd:NIP>")), d.xml.c_str());
        QVERIFY(x.contains(QStringLiteral("<etd:ImiePierwsze>X</etd:ImiePierwsze>")));
        QVERIFY(x.contains(QStringLiteral("<KodUrzedu>1471</KodUrzedu>")));
        QVERIFY(x.contains(QStringLiteral("<P_15>1000</P_15>")));
        QVERIFY(x.contains(QStringLiteral("<P_16>230</P_16>")));
        QVERIFY(x.contains(QStringLiteral("<P_38>230</P_38>")));
        QVERIFY(x.contains(QStringLiteral("<P_51>230</P_51>")));
        // P_40 is missing altogether, whereas P_51 is written even when it is 0, as the refund
        // below shows.
        QVERIFY(!x.contains(QStringLiteral("<P_40>")));
        // The schema fixes the order of the parts, with the declaration before the records.
        QVERIFY(x.indexOf(QStringLiteral("</Deklaracja>")) < x.indexOf(QStringLiteral("<Ewidencja>")));
        QVERIFY(x.contains(QStringLiteral("\r\n")));

        // a refund with the request to offset it against future taxes: P_59
        // and P_60 follow the route of the refund
        f.execute("UPDATE vat7 SET e_wplata = 0, e_nadw = 500, e_do_zwr = 500, e_do_zwr_40 = 500, wnio_pzob = 'T',"
                  " kwota_pzob = 300, rodzaj_pzob = 'CIT' WHERE id = ?", {db::Value(id)});
        // Built without a creation time, unlike the first document, so the argument may be left
        // out.
        const DokumentV7 z = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), id), firmaNadawcy(2),
                                        QStringLiteral("V7M"), true, true);
        QVERIFY2(z.kod == 0, qPrintable(z.powod));
        const QString zx = QString::fromStdString(z.xml);
        QVERIFY(zx.contains(QStringLiteral("<P_51>0</P_51>")));
        // The refund of 500 entered in e_do_zwr_40 comes out as the mark P_560 and not as P_56.
        // The offset request then follows it: P_59 as a mark, P_60 with the amount 300, P_61 with
        // the kind of tax.
        QVERIFY(zx.indexOf(QStringLiteral("<P_56>")) < 0);
        QVERIFY(zx.indexOf(QStringLiteral("<P_560>1</P_560>")) < zx.indexOf(QStringLiteral("<P_59>1</P_59>")));
        QVERIFY(zx.contains(QStringLiteral("<P_60>300</P_60>")));
        QVERIFY(zx.contains(QStringLiteral("<P_61>CIT</P_61>")));
        // an amount of 0 is written as stored, and the schema refuses it:
        // the reason is shown and nothing is handed on
        f.execute("UPDATE vat7 SET kwota_pzob = 0 WHERE id = ?", {db::Value(id)});
        const DokumentV7 zero = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), id), firmaNadawcy(2),
                                           QStringLiteral("V7M"), true, true);
        // Code 12 is a refusal by the schema. The reason must name P_60 because the message for
        // the user is made from it.
        QCOMPARE(zero.kod, 12);
        QVERIFY(zero.powod.contains(QStringLiteral("P_60")));
        // the hand-off's line in Polish alone: nothing of the validator's English
        QCOMPARE(komunikatV7(12, QString(), zero.powod),
                 QStringLiteral("Plik XML niezgodny ze schematem. Pole P_60 jest puste lub błędne."));
    }

    // An installation without the form's schema (here a schema folder of
    // its own through the program's override) hands nothing off: the file
    // could not be checked, and the message names the schema.
    void brakSchematuNieOddajePliku()
    {
        // The same kind of row as in the test above, which passed, so the missing schema is the
        // one thing that can stop this document.
        const int id = wierszVat7(f, 2, QStringLiteral("<JPK>\r\n") + ewidencja(f));
        QTemporaryDir pusty;
        // The variable belongs to the whole process. It is removed right after the call and before
        // the first check, because a failing check would leave the function and later tests would
        // look for schemas in an empty folder.
        qputenv("VIMO_SCHEMA_DIR", pusty.path().toLocal8Bit());
        const DokumentV7 d = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), id), firmaNadawcy(2),
                                        QStringLiteral("V7M"), true, true);
        qunsetenv("VIMO_SCHEMA_DIR");
        // Code 13 keeps a schema that is not there apart from a file the schema refuses, which is
        // 12.
        QCOMPARE(d.kod, 13);
        // The message names the file alone, without its folder, and tells the user to install the
        // program again.
        QCOMPARE(komunikatV7(d.kod, QStringLiteral("V7M"), d.powod),
                 QStringLiteral("Brak schematu Schemat_JPK_V7M(2)_v1-0E.xsd – zainstaluj program ponownie."));
    }

    // Checks that the two flags choose the parts of the document, and that year and month come
    // from the row and not from the global work period.
    void czesciIRokWiersza()
    {
        // a row of 2022 keeps its year whatever the work period
        okres.rok = 2024;
        // The records part is built for 2022 as well, so that the row and its text agree.
        const int id = wierszVat7(f, 1, ewidencja(f, 2022), 2022);
        const WierszTransmisji w = wczytajWierszTransmisji(f, QStringLiteral("vat7"), id);
        // The last two flags ask for the declaration and the records, in that order: here the
        // records alone, further down the declaration alone. Both must pass the schema by
        // themselves.
        const DokumentV7 tylkoEw = dokumentV7(w, firmaNadawcy(1), QStringLiteral("V7M"), false, true);
        QVERIFY2(tylkoEw.kod == 0, qPrintable(tylkoEw.powod));
        const QString e = QString::fromStdString(tylkoEw.xml);
        QVERIFY2(e.indexOf(QStringLiteral("</Podmiot1>")) < e.indexOf(QStringLiteral("<Ewidencja>")), tylkoEw.xml.c_str());
        QVERIFY(e.contains(QStringLiteral("<Rok>2022</Rok>")));
        QVERIFY(!e.contains(QStringLiteral("<Deklaracja>")));
        QVERIFY(e.indexOf(QStringLiteral("</Podmiot1>")) < e.indexOf(QStringLiteral("<Ewidencja>")));
        QVERIFY(e.contains(QStringLiteral("<PelnaNazwa>Przykład Sp. z o.o.</PelnaNazwa>")));
        const DokumentV7 tylkoDekl = dokumentV7(w, firmaNadawcy(1), QStringLiteral("V7M"), true, false);
        QCOMPARE(tylkoDekl.kod, 0);
        QVERIFY(!QString::fromStdString(tylkoDekl.xml).contains(QStringLiteral("Ewidencja")));
        // The folder name is made of firm, kind, year, month and filing number. A slash at the end
        // of the base path is not doubled, month 3 is written "03", and an empty identifier leaves
        // no trace.
        QCOMPARE(folderRoboczy(QStringLiteral("/p/"), 7, QStringLiteral("V7M"), QString(), w.rok(), w.mc(), 0),
                 QStringLiteral("/p/eJPKv2/firma7/JPK_V7M_2022-03_0"));
        // With the identifier "2" the part "_id2" goes in between kind and date, which keeps the
        // books of one firm in separate folders.
        QCOMPARE(folderRoboczy(QStringLiteral("/p"), 7, QStringLiteral("PKPIR"), QStringLiteral("2"), 2021, 5, 2),
                 QStringLiteral("/p/eJPKv2/firma7/JPK_PKPIR_id2_2021-05_2"));
    }

    // The stored records part may come in different spellings. Each variant gets a row of its own,
    // so the codes 0, 11 and 12 do not influence each other.
    void ewidencjaZPrzedrostkiemAtrybutemAlboBezNiej()
    {
        QString t = ewidencja(f);
        const QString ns = QStringLiteral("http://crd.gov.pl/wzor/2021/12/27/11148/");
        // The opening tag gets a prefix, a namespace attribute and a space before its bracket, so
        // a search for the plain "<Ewidencja>" would miss it. The closing tag gets the same
        // prefix.
        t.replace(QStringLiteral("<Ewidencja>"), QStringLiteral("<tns:Ewidencja xmlns:tns=\"") + ns + "\" >");
        t.replace(QStringLiteral("</Ewidencja>"), QStringLiteral("</tns:Ewidencja>"));
        const int id = wierszVat7(f, 1, t);
        const DokumentV7 d = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), id), firmaNadawcy(1),
                                        QStringLiteral("V7M"), true, true);
        QCOMPARE(d.kod, 0);
        // A marker from inside the records part, proving that its content was copied along with
        // the outer tag.
        QVERIFY(QString::fromStdString(d.xml).contains(QStringLiteral("SprzedazCtrl")));

        // "Ewidencja" ticked and nothing to copy: no file at all
        const int bez = wierszVat7(f, 1, QStringLiteral("<JPK>\r\n<Naglowek/>\r\n</JPK>"));
        // The text is a JPK without a records part while the records are asked for. That ends with
        // code 11 and an empty document, not with a file lacking the part.
        const DokumentV7 b = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), bez), firmaNadawcy(1),
                                        QStringLiteral("V7M"), true, true);
        QCOMPARE(b.kod, 11);
        QVERIFY(b.xml.empty());

        // a register part the schema refuses is reported with the validator's reason
        QString zly = ewidencja(f);
        // Relies on the empty registers, whose count is written as 0. The word "zero" is no
        // number, so the schema has to refuse exactly this field.
        zly.replace(QStringLiteral("<LiczbaWierszySprzedazy>0</LiczbaWierszySprzedazy>"),
                    QStringLiteral("<LiczbaWierszySprzedazy>zero</LiczbaWierszySprzedazy>"));
        const int zl = wierszVat7(f, 1, zly);
        const DokumentV7 z = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), zl), firmaNadawcy(1),
                                        QStringLiteral("V7M"), true, true);
        QCOMPARE(z.kod, 12);
        QVERIFY(z.powod.contains(QStringLiteral("LiczbaWierszySprzedazy")));
        // The beginning of the message is compared, since the rest names the field and changes
        // with it.
        QVERIFY(komunikatV7(12, QString(), z.powod).startsWith(QStringLiteral("Plik XML niezgodny ze schematem.")));
    }

    // A refused field of a sales entry of the register part names the
    // entry by its document number and date and the register it is mended
    // in, in Polish alone.
    void odmowaPolaWpisuNazywaWpis()
    {
        QString t = ewidencja(f);
        // Makes sure the anchor for the replacement is there. Without it replace() would change
        // nothing and the test would fail later with a less telling code.
        QVERIFY(t.contains(QStringLiteral("<SprzedazCtrl>")));
        // One sales entry goes in ahead of the control totals. Its one wrong value is "sto" in
        // K_19; the number, the date and K_20 are proper, so the message can be traced to a single
        // field.
        t.replace(QStringLiteral("<SprzedazCtrl>"),
                  QStringLiteral("<SprzedazWiersz>\r\n<LpSprzedazy>1</LpSprzedazy>\r\n<NrKontrahenta>5260250274"
                                 "</NrKontrahenta>\r\n<NazwaKontrahenta>Kupiec</NazwaKontrahenta>\r\n<DowodSprzedazy>"
                                 "FV 7/03/2023</DowodSprzedazy>\r\n<DataWystawienia>2023-03-07</DataWystawienia>\r\n"
                                 "<K_19>sto</K_19>\r\n<K_20>23.00</K_20>\r\n</SprzedazWiersz>\r\n<SprzedazCtrl>"));
        const int id = wierszVat7(f, 1, t);
        const DokumentV7 d = dokumentV7(wczytajWierszTransmisji(f, QStringLiteral("vat7"), id), firmaNadawcy(1),
                                        QStringLiteral("V7M"), true, true);
        QCOMPARE(d.kod, 12);
        // The entry found for the refused field travels in d.wpis, separate from the reason. From
        // it the message gets the document number and date, and the sales register as the place to
        // correct it.
        QCOMPARE(komunikatV7(d.kod, QStringLiteral("V7M"), d.powod, d.wpis),
                 QStringLiteral("Plik XML niezgodny ze schematem. Pole K_19 jest puste lub błędne we wpisie "
                                "„FV 7/03/2023” z dnia 2023-03-07 – popraw go w oknie Książka / Rejestry / Sprzedaży."));
    }

    // Shows which check speaks first when several data are wrong at once, as the user is given one
    // reason at a time.
    void kontroleDanychFirmy()
    {
        const int id = wierszVat7(f, 2, ewidencja(f));
        // Spoils the person's surname and birth date for all cases below. Any case that ends with
        // a code other than 10 therefore stopped at an earlier check.
        f.execute("UPDATE vat7 SET nazwisko_ZU = '', data_ur = '1900-01-01' WHERE id = ?", {db::Value(id)});
        const WierszTransmisji w = wczytajWierszTransmisji(f, QStringLiteral("vat7"), id);
        // Besides the order of checks, the last line shows that an unknown kind of declaration
        // gives 100 even though the row's personal data are wrong.
        const struct { int id_us; const char *nip; const char *dekl; int kod; } przypadki[] = {
            {0, "123", "V7M", 6},          // a wrong NIP wins over the missing office
            {3024, "5260250274", "V7M", 5},
            {3023, "5260250274", "V7M", 10}, // no surname, then the birth date outside 1901-2029
            {1471, "5260250274", "VAT", 100},
        };
        for (const auto &p : przypadki) {
            // A fresh firm for each case, so that a changed office or NIP does not carry over to
            // the next one.
            rdanefirmy fi = firmaNadawcy(2);
            fi.id_us = p.id_us;
            fi.dane_listy.nip = QString::fromLatin1(p.nip);
            QCOMPARE(dokumentV7(w, fi, QString::fromLatin1(p.dekl), true, true).kod, p.kod);
        }
        // Neighbouring codes 3025 and 3024 differ in the answer, so a mere check of four digits
        // would not do. The code is passed as text, which keeps the leading zero of "0271".
        QVERIFY(kodUrzeduPrawidlowy(QStringLiteral("3025")));
        QVERIFY(!kodUrzeduPrawidlowy(QStringLiteral("3024")));
        QVERIFY(kodUrzeduPrawidlowy(QStringLiteral("0271")));
        QCOMPARE(komunikatV7(6, QString()), QStringLiteral("Nieprawidłowy NIP podatnika."));
        rdanefirmy bezMaila = firmaNadawcy(2);
        // An address with nothing after the "@" gives 9. The row still has no surname, so the
        // e-mail is checked before the personal data.
        bezMaila.email = QStringLiteral("biuro@");
        QCOMPARE(dokumentV7(w, bezMaila, QStringLiteral("V7M"), true, true).kod, 9);
    }

    // Pure functions without folder or database. A row in the table reads: answer code, status
    // before, whether a receipt is there, status after.
    void odpowiedziINoweStatusy()
    {
        // The old status matters for refusals: 410 turns an open row (4) into 6 and a locked one
        // (8) into 10. Code 200 gives 16 with a receipt and 14 without one, 0 leaves the row as it
        // was, and codes with no known meaning lock it with 8.
        const struct { int numer, stary; bool upo; int nowy; } t[] = {
            {200, 4, true, 16}, {200, 4, false, 14}, {120, 4, false, 14}, {302, 8, false, 14}, {301, 4, false, 14},
            {410, 4, false, 6}, {410, 8, false, 10}, {0, 4, false, 4},  {250, 4, false, 8},  {-5, 4, false, 8},
            // refusals before the file was taken in, and codes that never bring a receipt
            {100, 4, false, 6}, {119, 8, false, 10}, {121, 4, false, 8}, {199, 4, false, 8}, {300, 4, false, 8},
            {303, 4, false, 14}, {304, 4, false, 8}, {399, 8, false, 8}, {99, 4, false, 8}};
        for (const auto &p : t)
            QCOMPARE(nowyStatusJpk(p.numer, p.stary, p.upo), p.nowy);
        // The time part is written without separators, each piece padded to two digits: 10:30:05
        // becomes "103005".
        QCOMPARE(sufiksBledu(QDateTime(QDate(2021, 4, 20), QTime(10, 30, 5))), QStringLiteral("_Err_2021-04-20_103005"));
        // For taxpayer kind 1 the first argument is the NIP reduced to digits, and "-P" chooses
        // the live server. The folder stays one argument even with a space in it.
        QCOMPARE(argumentyPosto(QStringLiteral("526-025-02-74"), 1, QStringLiteral("111"), false, QStringLiteral("/a b")),
                 QStringList({"5260250274", "01", "-J", "-P", "/a b"}));
        // For kind 2 the third parameter is used instead of the NIP, again with digits only, and
        // the flag for the test server turns "-P" into "-T".
        QCOMPARE(argumentyPosto(QStringLiteral("526"), 2, QStringLiteral("123-45"), true, QStringLiteral("/x")),
                 QStringList({"12345", "02", "-J", "-T", "/x"}));
    }

    // A confirmed filing's send time is when posto sent it (its answer says),
    // not when posto ended; what posto could not check of the receipt it took
    // is the row's note, read on another station.
    void czasWysylkiPostoIUwagaUpo()
    {
        // sprawdzStatus() is given a hand-made working folder here, so the reading of the answer
        // is tested without a program being started.
        QTemporaryDir kat;
        const QString xmldir = kat.path() + QStringLiteral("/JPK_V7M_2023-03_0");
        QVERIFY(QDir().mkpath(xmldir));
        const QString uwaga = QStringLiteral("UPO nie podaje kodu urzędu skarbowego (KodUrzedu): nie sprawdzono, czy "
                                             "dokument trafił do urzędu 1471.");
        // (in the system's code page, as posto writes it)
        QStringEncoder cp1250("windows-1250");
        // Date and time of the send stand in two separate keys. The note about the receipt
        // contains Polish letters, so it also proves the code page is read back properly.
        zapisz(xmldir + "/dokument.ini",
               cp1250(QStringLiteral("[WysloJPK]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Details=REF-77\r\n"
                                     "Odpowiedz_InitUploadSigned_Data=2023-04-19\r\nOdpowiedz_InitUploadSigned_Czas=23:58:01\r\n"
                                     "[VIMO_JPK]\r\nprogress=4\r\nUWAGA_UPO=")
                      + uwaga + QStringLiteral("\r\n")));
        // Together with code 200 this file makes the filing confirmed. Without it the status would
        // be 14 instead of 16.
        zapisz(xmldir + "/upo.xml", "<Potwierdzenie/>");
        const int id = wierszVat7(f, 1, ewidencja(f), 2023, 4);
        KontekstOdpowiedzi k;
        k.tabela = QStringLiteral("vat7");
        k.id = id;
        k.status0 = 4;
        k.xmldir = xmldir;
        // The answer is read on 20 April at 00:03:05, the send was on 19 April at 23:58:01.
        // Crossing midnight makes a mix-up of the two visible in the date as well.
        k.teraz = QDateTime(QDate(2023, 4, 20), QTime(0, 3, 5));
        const StanOdpowiedzi s = sprawdzStatus(f, k);
        QCOMPARE(s.status, 16);
        QVERIFY(s.zapisano);
        // A separate connection sees committed data, as another station would.
        db::Connection druga = baza->connect();
        const db::Timestamp t = druga.queryValue("SELECT kiedy_edek FROM vat7 WHERE id = ?", {db::Value(id)}).toTimestamp();
        // The stored stamp is taken apart into a QDateTime and compared to the second with posto's
        // keys.
        QCOMPARE(QDateTime(QDate(t.date.year, t.date.month, t.date.day), QTime(t.time.hour, t.time.minute, t.time.second)),
                 QDateTime(QDate(2023, 4, 19), QTime(23, 58, 1)));
        QCOMPARE(wczytajUwage(druga, QStringLiteral("vat7"), id).powod, uwaga);
        QCOMPARE(czasWysylki(druga, QStringLiteral("vat7"), id), QDateTime(QDate(2023, 4, 19), QTime(23, 58, 1)));
    }

    // A failed folder that cannot go aside names the system's error number;
    // the row's status is saved all the same.
    void folderKtoregoNieMoznaOdsunac()
    {
        // Prepares a refusal, after which the folder would normally be renamed with the "_Err_"
        // suffix, and blocks that one name beforehand.
        QTemporaryDir kat;
        const QString xmldir = kat.path() + QStringLiteral("/JPK_V7M_2023-03_0");
        QVERIFY(QDir().mkpath(xmldir));
        zapisz(xmldir + "/dokument.ini", "[WysloJPK]\r\nOdpowiedz_Status_Code=410\r\nOdpowiedz_Status_Description=Odrzucony\r\n");
        const int id = wierszVat7(f, 1, ewidencja(f), 2023, 4);
        KontekstOdpowiedzi k;
        k.tabela = QStringLiteral("vat7");
        k.id = id;
        k.status0 = 4;
        k.xmldir = xmldir;
        // The suffix is made from this time, so a fixed value lets the test know the name in
        // advance: "_Err_2023-04-20_103005".
        k.teraz = QDateTime(QDate(2023, 4, 20), QTime(10, 30, 5));
        // the name it would take is held by a folder with something in it
        QVERIFY(QDir().mkpath(xmldir + sufiksBledu(k.teraz) + QStringLiteral("/zajety")));
        const StanOdpowiedzi s = sprawdzStatus(f, k);
        // The refusal 410 gives status 6 and is written to the row, although the folder step after
        // it fails.
        QCOMPARE(s.status, 6);
        QVERIFY(s.zapisano);
        // A directory cannot be renamed onto one that has something in it, and the system answers
        // ENOTEMPTY. An empty one would not do as an obstacle, since POSIX lets a rename replace
        // it.
        QCOMPARE(s.blad, QStringLiteral("Błąd zmiany nazwy foldera roboczego.\nNr błędu:") + QString::number(ENOTEMPTY));
        // The result still points to the old place, where the answer file can be read.
        QCOMPARE(s.folder, xmldir);
        QVERIFY(QFile::exists(xmldir + "/dokument.ini"));
    }

    // What kept the row from being confirmed is saved as its note, posto's
    // own reason when the service did not answer included; the next answer
    // that has nothing to explain clears it.
    void uwagaWierszaZOdpowiedzi()
    {
        const QString polaczenie = QStringLiteral("Błąd połączenia HTTP: serwer odmówił połączenia lub jest nieosiągalny");
        using Klucze = std::vector<std::tuple<const char *, const char *, QString>>;
        // The basic sets of keys. The cases below use them as they are or extended by a reason for
        // the missing answer.
        const Klucze bezOdpowiedzi{{"WysloJPK", "Odpowiedz_Status_Code", QStringLiteral("0")},
                                   {"WysloJPK", "Odpowiedz_Status_Description", polaczenie}};
        const Klucze wToku{{"WysloJPK", "Odpowiedz_Status_Code", QStringLiteral("120")},
                           {"WysloJPK", "Odpowiedz_Status_Description", QStringLiteral("W toku")},
                           {"WysloJPK", "Odpowiedz_Status_Details", QStringLiteral("REF-1")}};
        const QString przekierowanie = QStringLiteral("Usługa odrzuciła żądanie InitUploadSigned (HTTP 302)");
        // Takes the set by value and returns the longer copy, so one basic set can serve several
        // cases.
        auto z = [](Klucze k, const QString &powod) {
            k.emplace_back("VIMO_JPK", "BEZ_ODPOWIEDZI", powod);
            return k;
        };
        const struct
        {
            const char *nazwa;
            Klucze ini;          // dokument.ini as posto left it
            int status;          // the row's status afterwards (from 4)
            // The first lines of the memo; further lines may follow them. An empty list also marks
            // the case in which nothing was read and the earlier note has to stay.
            QStringList memo;
            // Compared where a reason is expected. With an empty powod the note has been cleared
            // and the code is not looked at.
            int kod;
            QString powod;
            // Defaults to 4, so a case names it when it starts from another status: the last one
            // begins locked with 8 and ends with 10 instead of 6.
            int stary = 4;       // the row's status before
        } przypadki[] = {
            {"send unanswered", z(bezOdpowiedzi, polaczenie), 4,
             {QStringLiteral("Status: 0"), QStringLiteral("Opis: ") + polaczenie}, 0, polaczenie},
            // the older sender leaves no reason of its own: its description is it
            {"older sender unanswered", bezOdpowiedzi, 4,
             {QStringLiteral("Status: 0"), QStringLiteral("Opis: ") + polaczenie}, 0, polaczenie},
            {"status question unanswered", z(wToku, polaczenie), 14,
             {QStringLiteral("Status: 120"), QStringLiteral("Opis: W toku"),
              QStringLiteral("Ostatnie zapytanie bez odpowiedzi: ") + polaczenie},
             120, polaczenie},
            {"signed, not sent",
             {{"WysloJPK", "Odpowiedz_Status_Description", QStringLiteral("Plik  JPK.XML prawidłowo podpisany certyfikatem ")}},
             4, {}, 0, QString()},
            {"refused",
             {{"WysloJPK", "Odpowiedz_Status_Code", QStringLiteral("410")},
              {"WysloJPK", "Odpowiedz_Status_Description", QStringLiteral("Odrzucony")}},
             6, {QStringLiteral("Status: 410"), QStringLiteral("Opis: Odrzucony")}, 410, QStringLiteral("Odrzucony")},
            {"receipt awaited", wToku, 14, {QStringLiteral("Status: 120"), QStringLiteral("Opis: W toku")}, 120, QString()},
            // a request of the send refused, a redirect among them: the file
            // never reached the gateway, whatever code the folder still holds;
            // the note's code stays the gateway's (none), the HTTP status is
            // in its reason
            {"upload redirected",
             {{"WysloJPK", "Odpowiedz_HTTP_Status", QStringLiteral("302")},
              {"WysloJPK", "Odpowiedz_Status_Description", przekierowanie}},
             6, {QStringLiteral("Status: HTTP 302"), QStringLiteral("Opis: ") + przekierowanie}, 0, przekierowanie},
            {"a locked row's upload redirected after an unanswered one",
             {{"WysloJPK", "Odpowiedz_Status_Code", QStringLiteral("0")},
              {"WysloJPK", "Odpowiedz_HTTP_Status", QStringLiteral("307")},
              {"WysloJPK", "Odpowiedz_Status_Description", QStringLiteral("Usługa odrzuciła żądanie FinishUpload (HTTP 307)")}},
             10, {QStringLiteral("Status: HTTP 307"), QStringLiteral("Opis: Usługa odrzuciła żądanie FinishUpload (HTTP 307)")},
             0, QStringLiteral("Usługa odrzuciła żądanie FinishUpload (HTTP 307)"), 8},
        };
        // A folder and a row of its own for each case keep the notes and statuses apart.
        for (const auto &c : przypadki) {
            QTemporaryDir kat;
            const QString xmldir = kat.path() + QStringLiteral("/JPK_V7M_2023-03_0");
            QVERIFY(QDir().mkpath(xmldir));
            {
                // The block closes the writer before sprawdzStatus() reads the same file.
                IniFile ini(QFile::encodeName(xmldir + "/dokument.ini").toStdString(), IniEncoding::Ansi);
                for (const auto &[sekcja, klucz, wartosc] : c.ini)
                    QVERIFY(ini.writeString(sekcja, klucz, wartosc.toStdString()));
            }
            const int id = wierszVat7(f, 1, ewidencja(f), 2023, c.stary);
            {
                // a note from an earlier answer, which this one replaces or clears
                db::Transaction t(f);
                // A reason and a code that occur in none of the cases, so what is found afterwards
                // is clearly either this old note or a new one.
                zapiszUwage(t, QStringLiteral("vat7"), id, {409, QStringLiteral("dawny powód")});
                t.commit();
            }
            KontekstOdpowiedzi k;
            k.tabela = QStringLiteral("vat7");
            k.id = id;
            k.status0 = c.stary;
            k.xmldir = xmldir;
            const StanOdpowiedzi s = sprawdzStatus(f, k);
            QVERIFY2(s.blad.isEmpty(), qPrintable(s.blad));
            // The status is checked with the case's name as the message, because a plain
            // comparison in a loop would not say which case failed.
            QVERIFY2(s.status == c.status, c.nazwa);
            // Cuts the memo to the number of expected lines. For an empty expectation nothing is
            // compared here.
            QCOMPARE(s.memo.mid(0, c.memo.size()), c.memo);
            db::Connection druga = baza->connect();
            // as another station reads the row: waiting only with the gateway's reference
            const db::QueryResult w = druga.query("SELECT status, edek_ref FROM vat7 WHERE id = ?", {db::Value(id)});
            QCOMPARE(w.rows[0][0].toInt(), c.status);
            if (c.status == 14)
                QVERIFY2(!QString::fromStdString(w.rows[0][1].toString()).trimmed().isEmpty(), c.nazwa);
            const UwagaWiersza u = wczytajUwage(druga, QStringLiteral("vat7"), id);
            if (c.memo.isEmpty()) {
                // nothing read: the earlier note stands
                QCOMPARE(u.powod, QStringLiteral("dawny powód"));
                // The signed but unsent file gives no answer to explain, so the checks of a new
                // note do not apply to it.
                continue;
            }
            // An empty expected reason means that the old note has been cleared, as for the row
            // that now just waits for its receipt.
            QCOMPARE(u.powod, c.powod);
            if (!c.powod.isEmpty())
                QCOMPARE(u.kod, c.kod);
            if (c.status == 6) {
                // the transmitter opened on the row again names it with its status
                UstawieniaTransmisji ut;
                ut.tabela = QStringLiteral("vat7");
                ut.id = id;
                ut.jaka_dekl = QStringLiteral("V7M");
                // A program folder of its own, away from the answer just read, so the reason must
                // come from the database.
                ut.katalogProgramu = kat.path() + QStringLiteral("/program");
                ut.firma = firmaNadawcy(1);
                TransmisjaJpk t(f, ut);
                // Preparing is enough to get the opening message. Nothing is sent, as uruchom() is
                // not called.
                QVERIFY2(t.przygotuj(), qPrintable(t.komunikat()));
                // The code goes into brackets when the gateway gave one, as in "[410] Odrzucony".
                // For a refused request the code is 0 and the reason follows the dash directly.
                QCOMPARE(t.komunikat(), QStringLiteral("Parametry prawidłowe. Status: ") + statusTekst(6).trimmed()
                                            + (c.kod ? QStringLiteral(" – [%1] %2").arg(c.kod).arg(c.powod)
                                                     : QStringLiteral(" – ") + c.powod));
            }
        }
    }

    // The file and its receipt go with the row into the firm database: a
    // station that does not hold the working folder hands posto the folder
    // rebuilt from it, with the receipt to show (16) or the reference
    // number to ask the gateway by (14). posto's stand-in records what it
    // found and answers as the gateway's receipt query would.
    void innaStacjaIdzieDalejZBazy()
    {
        QTemporaryDir kat;
        const QString program = kat.path() + QStringLiteral("/posto");
        // The working folder is the fifth argument. The script first copies aside what it was
        // given and then puts the prepared answer over it. It also removes a zastany_upo.xml left
        // by an earlier run, so the file's absence can be relied on.
        zapisz(program, "#!/bin/sh\n"
                        "d=$(dirname \"$0\")\n"
                        "cp \"$5/dokument.ini\" \"$d/zastany.ini\"\n"
                        "[ -f \"$5/upo.xml\" ] && cp \"$5/upo.xml\" \"$d/zastany_upo.xml\" || rm -f \"$d/zastany_upo.xml\"\n"
                        "[ -f \"$5/JPK.XML\" ] && cp \"$5/JPK.XML\" \"$d/zastany_jpk.xml\"\n"
                        // posto rewrites its answer keys in place
                        "cp \"$d/odpowiedz.ini\" \"$5/dokument.ini\"\n"
                        "[ -f \"$d/upo.xml\" ] && cp \"$d/upo.xml\" \"$5/upo.xml\"\n"
                        "exit 0\n");
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Lays out the next answer beside the script. The receipt is removed first, as one left
        // from an earlier call would turn a waiting filing into a confirmed one.
        auto odpowiedz = [&](const char *kod, bool upo) {
            zapisz(kat.path() + "/odpowiedz.ini", QByteArray("[WysloJPK]\r\nOdpowiedz_Status_Code=") + kod
                                                       + "\r\nOdpowiedz_Status_Description=Opis\r\nOdpowiedz_Status_Details=REF-77\r\n");
            QFile::remove(kat.path() + "/upo.xml");
            if (upo)
                zapisz(kat.path() + "/upo.xml", "<Potwierdzenie>REF-77</Potwierdzenie>");
        };
        // A station is a program folder of its own over the one shared database. The transmitter
        // lives within the call, so the next station can know nothing but what the database holds.
        auto uruchom = [&](const QString &stacja, int id) {
            UstawieniaTransmisji u;
            u.tabela = QStringLiteral("vat7");
            u.id = id;
            u.jaka_dekl = QStringLiteral("V7M");
            u.dekl = true;
            u.ewid = true;
            u.katalogProgramu = kat.path() + u'/' + stacja;
            u.programPosto = program;
            u.firma = firmaNadawcy(1);
            TransmisjaJpk t(f, u);
            StanOdpowiedzi stan;
            bool koniec = false;
            // A refused preparation returns the default result, which then fails the caller's
            // status comparison.
            if (!t.przygotuj())
                return stan;
            connect(&t, &TransmisjaJpk::zakonczono, this, [&](bool, const StanOdpowiedzi &s) {
                koniec = true;
                stan = s;
            });
            t.uruchom();
            // The QTRY macros leave the function with a plain return, which does not fit a lambda
            // with a result. Running out of time is marked by -100, which differs from the
            // statuses compared below.
            if (!QTest::qWaitFor([&] { return koniec; }, 10000))
                stan.status = -100;
            return stan;
        };
        // Reads the kept reference number, receipt and document, in this order; the checks use
        // them by index.
        auto upoWBazie = [&](int id) {
            return f.query("SELECT edek_ref, tekst, dokument FROM upo WHERE tabela = 'vat7' AND id_wiersza = ?",
                           {db::Value(id)});
        };
        // the send's time and what was kept of it, as another connection reads them
        auto wysylka = [&](int id) {
            // A new connection for each reading, so its result is what has been committed at that
            // moment.
            db::Connection stacja = baza->connect();
            const db::QueryResult q = stacja.query("SELECT v.kiedy_edek, u.kiedy, u.dokument, u.tekst, v.status FROM vat7 v "
                                                   "JOIN upo u ON u.tabela = 'vat7' AND u.id_wiersza = v.id WHERE v.id = ?",
                                                   {db::Value(id)});
            QStringList w;
            // Timestamps are written with their fraction, so even a rewrite within the same second
            // would show as a difference.
            for (const db::Value &v : q.rows.at(0))
                w << (v.holds<db::Timestamp>() ? QString::fromStdString(v.toTimestamp().toIsoString()) + u'.'
                                                     + QString::number(v.toTimestamp().time.fraction)
                                               : QString::fromStdString(v.toString()));
            return w;
        };
        // posto's keys of the time of the send, as the rebuilt folder gives them
        auto czasWKluczach = [&](int id) {
            // Builds the two lines as posto's file would have them from the row's own stamp. The
            // rebuilt folder must contain them side by side and in this order.
            const db::Timestamp t = f.queryValue("SELECT kiedy_edek FROM vat7 WHERE id = ?", {db::Value(id)}).toTimestamp();
            return "Odpowiedz_InitUploadSigned_Data=" + t.date.toIsoString() + "\r\nOdpowiedz_InitUploadSigned_Czas="
                   + t.time.toIsoString() + "\r\n";
        };

        // the first station files and gets the receipt at once
        const int id = wierszVat7(f, 1, ewidencja(f), 2023, 4);
        // The answer is prepared before the run, since the script copies it as soon as it is
        // started.
        odpowiedz("200", true);
        QCOMPARE(uruchom(QStringLiteral("stacja1"), id).status, 16);
        db::QueryResult r = upoWBazie(id);
        QCOMPARE(r.rows.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.rows[0][0].toString()), QStringLiteral("REF-77"));
        QCOMPARE(r.rows[0][1].toString(), std::string("<Potwierdzenie>REF-77</Potwierdzenie>"));
        // The file is read from the first station's folder and must equal the stored document byte
        // for byte, as other stations will rebuild it from there.
        const std::string wyslany = czytaj(kat.path() + "/stacja1/eJPKv2/firma7/JPK_V7M_2023-03_0/JPK.XML");
        QCOMPARE(r.rows[0][2].toString(), wyslany);

        // the second station has no folder: posto finds the receipt to show,
        // said as posto says it of a receipt it took, with the time of the
        // send; looking at it writes nothing of the row
        const QStringList przedOgladaniem = wysylka(id);
        // The script overwrites the folder with this answer after saving what it found, so the
        // checks on zastany.ini concern the rebuilt folder alone.
        odpowiedz("200", true);
        const StanOdpowiedzi drugi = uruchom(QStringLiteral("stacja2"), id);
        QCOMPARE(drugi.status, 16);
        // Send time, receipt time, document, receipt and status must be as before: opening a
        // confirmed filing on another station leaves the record alone.
        QCOMPARE(wysylka(id), przedOgladaniem);
        const std::string zastany = czytaj(kat.path() + "/zastany.ini");
        // Progress 4 goes with a receipt in hand; the waiting filing further down is handed over
        // with 3.
        QVERIFY2(zastany.find("progress=4") != std::string::npos, zastany.c_str());
        QVERIFY2(zastany.find("Odpowiedz_Status_Description=Pobrano UPO\r\n") != std::string::npos, zastany.c_str());
        QVERIFY2(zastany.find(czasWKluczach(id)) != std::string::npos, zastany.c_str());
        QVERIFY(zastany.find("Odpowiedz_Status_Details=REF-77") != std::string::npos);
        QVERIFY(zastany.find("serwer=0") != std::string::npos);
        // The receipt and the sent file have both been put back from the database, not just the
        // answer keys.
        QCOMPARE(czytaj(kat.path() + "/zastany_upo.xml"), std::string("<Potwierdzenie>REF-77</Potwierdzenie>"));
        QCOMPARE(czytaj(kat.path() + "/zastany_jpk.xml"), wyslany);

        // sent from the first station, the receipt not yet there; the folder
        // lost: posto asks the gateway by the reference number
        const int id2 = wierszVat7(f, 1, ewidencja(f), 2023, 4);
        // Code 120 without a receipt leaves the filing waiting with 14. The database already has
        // its document and reference number, with the receipt's text still empty.
        odpowiedz("120", false);
        QCOMPARE(uruchom(QStringLiteral("stacja1b"), id2).status, 14);
        r = upoWBazie(id2);
        QCOMPARE(r.rows.size(), size_t(1));
        QVERIFY(r.rows[0][1].toString().empty());
        // Remembered so that the later question about the receipt can be shown not to move the
        // time of the send.
        const QStringList wyslany2 = wysylka(id2);
        odpowiedz("200", true);
        // A third station name again means a folder that does not exist yet, which plays the part
        // of the lost one.
        const StanOdpowiedzi trzeci = uruchom(QStringLiteral("stacja3"), id2);
        const std::string zastany3 = czytaj(kat.path() + "/zastany.ini");
        QVERIFY2(zastany3.find("progress=3") != std::string::npos, zastany3.c_str());
        QVERIFY2(zastany3.find(czasWKluczach(id2)) != std::string::npos, zastany3.c_str());
        // the question confirms the file, which was sent when it was sent
        QCOMPARE(wysylka(id2).value(0), wyslany2.value(0));
        // The reference number has to be given to posto here, as it is the means of asking the
        // gateway about a file sent elsewhere.
        QVERIFY(zastany3.find("ReferenceNumber=REF-77") != std::string::npos);
        // No receipt was known when the folder was rebuilt, so posto must not have found one.
        QVERIFY(!QFile::exists(kat.path() + "/zastany_upo.xml"));
        QCOMPARE(trzeci.status, 16);
        // Read again after the run: the receipt's text has been added to the record that was empty
        // before.
        r = upoWBazie(id2);
        QCOMPARE(r.rows[0][1].toString(), std::string("<Potwierdzenie>REF-77</Potwierdzenie>"));
        QCOMPARE(f.query("SELECT status FROM vat7 WHERE id = ?", {db::Value(id2)}).rows[0][0].toInt(), 16);
    }

    // posto's stand-in: records its arguments one a line and leaves the
    // answer (and the receipt) prepared beside it in the working folder.
    void przekazanieDoZastepcyPosto_data()
    {
        // sekcja is the answer's section in dokument.ini, stary and nowy are the row's status
        // before and after, and przeniesiony says whether the folder is set aside as failed.
        QTest::addColumn<QString>("sekcja");
        QTest::addColumn<QString>("kod");
        QTest::addColumn<bool>("upo");
        QTest::addColumn<int>("stary");
        QTest::addColumn<int>("nowy");
        QTest::addColumn<bool>("przeniesiony");
        QTest::newRow("200 z UPO") << "WysloJPK" << "200" << true << 4 << 16 << false;
        QTest::newRow("200 bez UPO") << "WysloJPK" << "200" << false << 4 << 14 << false;
        QTest::newRow("120") << "WysloJPK" << "120" << false << 4 << 14 << false;
        QTest::newRow("302") << "WysloJPK" << "302" << false << 4 << 14 << false;
        // An answer of the test server leaves the row at 4 even with code 200 and a receipt, since
        // nothing has been filed.
        QTest::newRow("serwer testowy") << "WysloJPKTest" << "200" << true << 4 << 4 << false;
        QTest::newRow("410") << "WysloJPK" << "410" << false << 4 << 6 << true;
        // Starts from a locked row, so the same refusal ends at 10 and not at 6.
        QTest::newRow("410 blokada") << "WysloJPK" << "410" << false << 8 << 10 << true;
        // A section without a code counts as no answer: the status stays and the folder remains in
        // place for another try.
        QTest::newRow("bez odpowiedzi") << "WysloJPK" << "" << false << 4 << 4 << false;
    }
    void przekazanieDoZastepcyPosto()
    {
        QFETCH(QString, sekcja);
        QFETCH(QString, kod);
        QFETCH(bool, upo);
        QFETCH(int, stary);
        QFETCH(int, nowy);
        QFETCH(bool, przeniesiony);
        QTemporaryDir kat;
        const QString program = kat.path() + QStringLiteral("/posto");
        // Writes one argument a line, so a folder with a space still takes one line. The answer is
        // appended to the dokument.ini found there, through a second file because cat cannot read
        // and overwrite the same one. The transmitter's own keys thus survive and can be checked.
        zapisz(program, "#!/bin/sh\n"
                        "d=$(dirname \"$0\")\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/argv.txt\"\n"
                        "cat \"$5/dokument.ini\" \"$d/odpowiedz.ini\" > \"$5/nowy.ini\" && mv \"$5/nowy.ini\" \"$5/dokument.ini\"\n"
                        "[ -f \"$d/upo.xml\" ] && cp \"$d/upo.xml\" \"$5/upo.xml\"\n"
                        "exit 0\n");
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The reference is 9 characters of "REF-0001-" and 40 of "x", 49 in all, longer than what
        // the row keeps.
        zapisz(kat.path() + "/odpowiedz.ini",
               ("[" + sekcja + "]\r\nOdpowiedz_Status_Code=" + kod + "\r\nOdpowiedz_Status_Description=Opis " + kod
                + "\r\nOdpowiedz_Status_Details=REF-0001-" + QString(40, u'x') + "\r\n")
                   .toLatin1());
        if (upo)
            zapisz(kat.path() + "/upo.xml", "<Potwierdzenie/>");

        const int id = wierszVat7(f, 1, ewidencja(f), 2023, stary);
        UstawieniaTransmisji u;
        u.tabela = QStringLiteral("vat7");
        u.id = id;
        u.jaka_dekl = QStringLiteral("V7M");
        // A locked row (8) is sent with the records part alone, the others with both parts.
        u.dekl = stary < 8;
        u.ewid = true;
        // The space in the folder name tests that the path reaches the program as one argument.
        u.katalogProgramu = kat.path() + QStringLiteral("/dane dom");
        u.programPosto = program;
        u.firma = firmaNadawcy(1);
        TransmisjaJpk t(f, u);
        QVERIFY2(t.przygotuj(), qPrintable(t.komunikat()));
        const QString xmldir = t.xmldir();
        // The expected path follows from firm 7, the form, March 2023 and cel 0.
        QCOMPARE(xmldir, u.katalogProgramu + QStringLiteral("/eJPKv2/firma7/JPK_V7M_2023-03_0"));
        StanOdpowiedzi stan;
        bool koniec = false, uruchomiono = false;
        connect(&t, &TransmisjaJpk::zakonczono, this, [&](bool u, const StanOdpowiedzi &s) {
            koniec = true;
            uruchomiono = u;
            stan = s;
        });
        // the event loop keeps running while posto works
        int tykniecia = 0;
        // A tick each millisecond. If uruchom() blocked until posto had ended, the counter would
        // still be 0 at the check below.
        QTimer zegar;
        connect(&zegar, &QTimer::timeout, this, [&] { ++tykniecia; });
        zegar.start(1);
        t.uruchom();
        QTRY_VERIFY_WITH_TIMEOUT(koniec, 30000);
        QVERIFY2(uruchomiono, qPrintable(t.komunikat()));
        QVERIFY(tykniecia > 0);
        // The whole file is compared, so an additional or missing argument fails as well.
        QCOMPARE(QString::fromStdString(czytaj(kat.path() + "/argv.txt")),
                 QStringLiteral("5260250274\n01\n-J\n-P\n") + xmldir + u'\n');
        // A refused file has moved with its folder, and stan.folder gives the new place.
        const std::string plik = czytaj(przeniesiony ? stan.folder + "/JPK.XML" : xmldir + "/JPK.XML");
        // The sent file starts with the UTF-8 byte order mark. The three bytes are cut off before
        // validation, which is given the XML text alone.
        QVERIFY(plik.rfind("\xEF\xBB\xBF", 0) == 0);
        QCOMPARE(xb::validateAgainstSchema(plik.substr(3), xb::schemaDir(), schemat), std::string());
        const std::string ini = czytaj(przeniesiony ? stan.folder + "/dokument.ini" : xmldir + "/dokument.ini");
        // These keys were written by the transmitter before the start and must still be there
        // beside the answer.
        QVERIFY(ini.find("PlikXMLNazwa=JPK.XML") != std::string::npos);
        QVERIFY(ini.find("WRamachKontroli=1") != std::string::npos);

        QCOMPARE(stan.status, nowy);
        const db::QueryResult r = f.query("SELECT status, edek_ref, edek_idus, d_i_e, kiedy_edek FROM vat7 WHERE id = ?",
                                          {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), nowy);
        // Three outcomes for the row: a test answer stores no reference, a missing answer stores
        // no send time, and a real answer stores reference, office and time.
        if (sekcja == u"WysloJPKTest") {
            QCOMPARE(stan.memo.value(0), QStringLiteral("Status: [TEST] 200"));
            QVERIFY(r.rows[0][1].isNull());
        } else if (kod.isEmpty()) {
            QVERIFY(stan.brakOdpowiedzi);
            QVERIFY(r.rows[0][4].isNull());
        } else {
            // The column takes 40 of the 49 characters, so the expected value is cut in the same
            // way.
            QCOMPARE(QString::fromStdString(r.rows[0][1].toString()), (QStringLiteral("REF-0001-") + QString(40, u'x')).left(40));
            QCOMPARE(QString::fromStdString(r.rows[0][2].toString()), QStringLiteral("1471"));
            QVERIFY(!r.rows[0][4].isNull());
            QCOMPARE(stan.memo.value(0), QStringLiteral("Status: ") + kod);
        }
        // After a refusal the old path is free again, and the next try can start with a clean
        // folder.
        QCOMPARE(QDir(xmldir).exists(), !przeniesiony);
        if (przeniesiony)
            QVERIFY(stan.folder.startsWith(xmldir + QStringLiteral("_Err_")));
    }

    // Covers three ways a filing does not get under way: a row with nothing saved, a program that
    // is not there, and a program that ends without an answer.
    void pustyWierszINieznanyProgram()
    {
        QTemporaryDir kat;
        // Status 0 is the empty version. Preparation refuses it even though the row has a text.
        const int pusty = wierszVat7(f, 1, ewidencja(f), 2023, 0);
        UstawieniaTransmisji u;
        u.tabela = QStringLiteral("vat7");
        u.id = pusty;
        u.jaka_dekl = QStringLiteral("V7M");
        u.ewid = true;
        u.katalogProgramu = kat.path();
        u.firma = firmaNadawcy(1);
        TransmisjaJpk t(f, u);
        QVERIFY(!t.przygotuj());
        QCOMPARE(t.komunikat(), QStringLiteral("Baza danych nie zawiera zapisanych informacji."));

        u.id = wierszVat7(f, 1, ewidencja(f));
        u.programPosto = kat.path() + QStringLiteral("/nie-ma");
        TransmisjaJpk b(f, u);
        // A missing program does not stop the preparation; it comes out at the start.
        QVERIFY(b.przygotuj());
        bool koniec = false;
        connect(&b, &TransmisjaJpk::zakonczono, this, [&](bool, const StanOdpowiedzi &) { koniec = true; });
        b.uruchom();
        // Checked without waiting: when there is no program to start, the signal has already come
        // by the time uruchom() returns.
        QVERIFY(koniec);
        QCOMPARE(b.komunikat(), QStringLiteral("Nie znaleziono programu komunikacyjnego"));
        // The row must stay at 4, otherwise a filing that was never sent would look as if it had
        // been.
        QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(u.id)}).toInt(), 4);

        // The marker the failed run left takes no part in the next one: the
        // row never got under way, so its document is built again.
        QVERIFY(QFile::exists(b.xmldir() + QStringLiteral("/posto.ini")));
        // Removed so that its presence after the next run proves the document was built again and
        // not merely found.
        QVERIFY(QFile::remove(b.xmldir() + QStringLiteral("/JPK.XML")));
        u.programPosto = kat.path() + QStringLiteral("/posto");
        // A program that ends properly and writes no answer. The row keeps status 4 this time too.
        zapisz(u.programPosto, "#!/bin/sh\nexit 0\n");
        QFile(u.programPosto).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TransmisjaJpk c(f, u);
        QVERIFY(c.przygotuj());
        koniec = false;
        connect(&c, &TransmisjaJpk::zakonczono, this, [&](bool, const StanOdpowiedzi &) { koniec = true; });
        c.uruchom();
        QTRY_VERIFY_WITH_TIMEOUT(koniec, 30000);
        QVERIFY(QFile::exists(c.xmldir() + QStringLiteral("/JPK.XML")));
        QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(u.id)}).toInt(), 4);
    }
    // posto ended abnormally after the gateway took the file, its receipt
    // question failed: the row waits (14), said as such, posto's reason in
    // the closing pane and beside the row, and no code the gateway never gave.
    void postoZakonczonyPrzedUpoToWysylkaCzekajaca()
    {
        // The folder tells more than the way the program ended: a reference number shows that the
        // gateway has the file, so the row may not fall back to unsent.
        QTemporaryDir kat;
        const QString powod = QStringLiteral("Nie pobrano UPO (dokument wysłany, czeka na UPO): Błąd zapytania o status: "
                                             "HTTP 500");
        const QString odp = kat.filePath(QStringLiteral("odp.ini"));
        {
            // The block finishes the file before the script copies it into the working folder.
            IniFile ini(QFile::encodeName(odp).toStdString(), IniEncoding::Ansi);
            QVERIFY(ini.writeInteger("VIMO_JPK", "progress", 3));
            QVERIFY(ini.writeString("VIMO_JPK", "ReferenceNumber", "REF-9"));
            QVERIFY(ini.writeInteger("VIMO_JPK", "ODPOWIEDZ_WYSYLKI", 1));
            QVERIFY(ini.writeString("VIMO_JPK", "BEZ_ODPOWIEDZI", powod.toStdString()));
            // The reference is given without a status code or description, which is why the memo
            // shows "?" for those two.
            QVERIFY(ini.writeString("WysloJPK", "Odpowiedz_Status_Details", "REF-9"));
        }
        UstawieniaTransmisji u;
        u.tabela = QStringLiteral("vat7");
        u.id = wierszVat7(f, 1, ewidencja(f));
        u.jaka_dekl = QStringLiteral("V7M");
        u.dekl = true;
        u.ewid = true;
        u.katalogProgramu = kat.path();
        u.programPosto = kat.filePath(QStringLiteral("posto"));
        u.firma = firmaNadawcy(1);
        // The script puts the prepared file in place and then kills itself with signal 9, so the
        // transmitter sees a crash and not an exit code.
        zapisz(u.programPosto, "#!/bin/sh\ncp \"" + odp.toUtf8() + "\" \"$5/dokument.ini\"\nkill -9 $$\n");
        QFile(u.programPosto).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        TransmisjaJpk t(f, u);
        QVERIFY(t.przygotuj());
        // Holds nothing until the signal comes, so it serves as the flag to wait for and as the
        // result.
        std::optional<StanOdpowiedzi> stan;
        connect(&t, &TransmisjaJpk::zakonczono, this, [&](bool, const StanOdpowiedzi &s) { stan = s; });
        t.uruchom();
        QTRY_VERIFY_WITH_TIMEOUT(stan.has_value(), 30000);
        QCOMPARE(t.komunikat(), QStringLiteral("Program komunikacyjny Wyslo JPK (posto) zakończył pracę przed otrzymaniem "
                                               "UPO: dokument został wysłany i czeka na UPO."));
        QCOMPARE(stan->status, 14);
        // The complete memo is compared, so an invented code or description would show up as a
        // difference.
        QCOMPARE(stan->memo, (QStringList{QStringLiteral("Status: ?"), QStringLiteral("Opis: ?"),
                                          QStringLiteral("Identyfikator: REF-9"),
                                          QStringLiteral("Ostatnie zapytanie bez odpowiedzi: ") + powod}));
        // Status and note are read over another connection, which proves that both were committed.
        db::Connection druga = baza->connect();
        QCOMPARE(druga.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(u.id)}).toInt(), 14);
        QCOMPARE(wczytajUwage(druga, QStringLiteral("vat7"), u.id).tekst(), powod);
    }
    // The claim taken over by another station while the question before
    // posto's start stayed open past the lock window (the bookkeeper then
    // says "send it still"): posto is not started and the claim stays the
    // other station's. This station's F6 meanwhile is refused naming it;
    // once that filing has ended, F6 files the row.
    void przejetaWMiedzyczasieNieStartujePosto()
    {
        // Three tries on one row: the claim is lost during the question, then held by the other
        // station, then free again.
        QTemporaryDir kat;
        const QString program = postoPotwierdzajace(kat.path());
        // March 2026: the version-2 file asks before posto starts
        const int id = wierszVat7(f, 1, ewidencja(f, 2026), 2026, 4);
        // Plays the other station. It also reads the row for the checks, so it sees what this
        // station has committed.
        db::Connection druga = baza->connect();
        // Returns the closing message and the outcome. The outcome stays empty when preparation is
        // refused, as zakonczono does not come then.
        auto uruchom = [&](const TransmisjaJpk::Uwaga &uwaga) {
            UstawieniaTransmisji u = ustawieniaV7(id, kat.path(), program);
            // Station number 1 is what the claim is made under, while the other station uses 2.
            u.stanowisko = {1, QStringLiteral("S1")};
            TransmisjaJpk t(f, u);
            t.ustawUwage(uwaga);
            std::optional<std::pair<bool, StanOdpowiedzi>> koniec;
            if (!t.przygotuj())
                return std::make_pair(t.komunikat(), koniec);
            connect(&t, &TransmisjaJpk::zakonczono, this,
                    [&](bool uruchomiono, const StanOdpowiedzi &s) { koniec = std::make_pair(uruchomiono, s); });
            t.uruchom();
            // A timeout is recorded as a failure by hand, since the lambda has to return a pair
            // and the QTRY macros return nothing.
            if (!QTest::qWaitFor([&] { return koniec.has_value(); }, 10000))
                QTest::qFail("\"TransmisjaJpk::zakonczono\" did not come within 10 s", __FILE__, __LINE__);
            return std::make_pair(t.komunikat(), koniec);
        };
        auto wiersz = [&] {
            return druga.query("SELECT status, wysyla_stan, wysyla_komp FROM vat7 WHERE id = ?", {db::Value(id)});
        };
        QStringList pytania;
        // This callback runs while the transmitter is asking, after it has made its claim and
        // before it starts posto. That is the moment in which the other station has to step in.
        const auto przejeta = uruchom([&](const QString &tekst, bool pytanie) {
            pytania << tekst;
            // The claim's last sign of life is put 60 seconds back. It then counts as abandoned,
            // and station 2 can take it over in the next call.
            druga.execute("UPDATE vat7 SET wysyla_zywy = DATEADD(-60 SECOND TO CURRENT_TIMESTAMP) WHERE id = ?",
                          {db::Value(id)});
            // QCOMPARE leaves with a plain return, which would not compile in a callback returning
            // bool. The inner lambda called at once gives it a void function.
            [&] {
                QCOMPARE(int(zajmijWysylke(druga, QStringLiteral("vat7"), id, {2, QStringLiteral("S2")}, 12, true).wynik),
                         int(ZajecieWysylki::Wynik::zajete));
            }();
            // Agrees when the text is a question, which is the user's "send it still".
            return pytanie;
        });
        QCOMPARE(pytania.size(), 1);
        QCOMPARE(przejeta.first, QStringLiteral("Wysyłkę tego dokumentu przejęło w międzyczasie inne stanowisko – "
                                                "dokument nie został wysłany."));
        QVERIFY(przejeta.second.has_value());
        // The run ended without posto having been started, and the missing "uruchomienia" file
        // below confirms it from the script's side.
        QVERIFY(!przejeta.second->first);
        QCOMPARE(przejeta.second->second.status, 4);
        QVERIFY(!QFile::exists(kat.path() + QStringLiteral("/uruchomienia")));
        db::QueryResult r = wiersz();
        QCOMPARE(r.rows[0][0].toInt(), 4);
        // the claim stays the other station's (preparing its own send there)
        QCOMPARE(r.rows[0][1].toInt(), int(StanWysylki::przygotowanie));
        // When it gives up, this station must not release the claim, as that would open the row
        // while station 2 is preparing its send.
        QCOMPARE(r.rows[0][2].toInt(), 2);

        // F6 here while the other station files: refused, naming it
        const auto tak = [](const QString &, bool) { return true; };
        // The claim of station 2 is fresh this time, so agreeing to the question does not help.
        const auto odmowa = uruchom(tak);
        QCOMPARE(odmowa.first, QStringLiteral("Ten dokument wysyła teraz stanowisko S2 (ID=2). Poczekaj na koniec jego "
                                              "wysyłki."));
        QVERIFY(!QFile::exists(kat.path() + QStringLiteral("/uruchomienia")));
        QCOMPARE(wiersz().rows[0][2].toInt(), 2);

        // its filing ended: F6 here files the row
        QVERIFY(zwolnijWysylke(druga, QStringLiteral("vat7"), id, 2).ok());
        // With the claim released, the same call goes through to the confirmation.
        const auto wyslana = uruchom(tak);
        QVERIFY(wyslana.second.has_value());
        QVERIFY(wyslana.second->first);
        QCOMPARE(wyslana.second->second.status, 16);
        // One line after three tries: posto was started once, in the last of them.
        QCOMPARE(QString::fromStdString(czytaj(kat.path() + QStringLiteral("/uruchomienia"))).count(u'\n'), 1);
        r = wiersz();
        QCOMPARE(r.rows[0][0].toInt(), 16);
        // After the filing the claim is gone, and the row is open to the other stations again.
        QCOMPARE(r.rows[0][1].toInt(), int(StanWysylki::brak));
    }

    // A row of posto's left waiting (14) without the gateway's reference
    // number, by an earlier reading of a redirect as the gateway's code: no
    // file is in progress. Looked at, it is a failed send with the reason,
    // its folder set aside, and the run builds and sends the file anew.
    void oczekujacyBezNumeruToNieudanaWysylka()
    {
        QTemporaryDir kat;
        const int id = wierszVat7(f, 1, ewidencja(f), 2023, 14);
        const UstawieniaTransmisji u = ustawieniaV7(id, kat.path(), postoPotwierdzajace(kat.path()));
        QString folder;
        {
            // the folder as the earlier reading left it
            TransmisjaJpk t(f, u);
            // The first preparation is made to learn the folder's path and leaves the status at
            // 14. With no answer in the folder there is nothing yet that speaks against waiting.
            QVERIFY(t.przygotuj());
            folder = t.xmldir();
            QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 14);
        }
        // posto.ini marks the folder as posto's. Without it a waiting row would be given to the
        // older sender, as the next test shows.
        zapisz(folder + QStringLiteral("/posto.ini"), "; Plik kontrolny - NIE KASUJ\r\n");
        // A status code of 302 with no reference number: the gateway cannot have taken the file,
        // though progress 3 says it was sent.
        zapisz(folder + QStringLiteral("/dokument.ini"), "[VIMO_JPK]\r\nprogress=3\r\n[WysloJPK]\r\nOdpowiedz_Status_Code=302\r\n"
                                                         "Odpowiedz_Status_Description=HTTP 302\r\n");
        TransmisjaJpk t(f, u);
        // The correction is already made while preparing, so the status, the note and the folder
        // are checked before anything is run.
        QVERIFY2(t.przygotuj(), qPrintable(t.komunikat()));
        QCOMPARE(t.xmldir(), folder);
        const QString powod = QStringLiteral("Brak numeru referencyjnego wysyłki: bramka nie przyjęła dokumentu (HTTP 302)");
        // The row goes from waiting (14) to 10, from which it can be sent again.
        QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 10);
        const UwagaWiersza uwaga = wczytajUwage(f, QStringLiteral("vat7"), id);
        QCOMPARE(uwaga.powod, powod);
        // The 302 belongs to the HTTP reply and is kept in the reason's text. The note's code
        // stays 0 because the gateway gave none.
        QCOMPARE(uwaga.kod, 0);
        QCOMPARE(t.komunikat(), QStringLiteral("Parametry prawidłowe. Status: Blokada [Wysłana/błąd] – ") + powod);
        // The suffix contains the current time, so the folder is looked for by pattern and the
        // number of matches is compared.
        QCOMPARE(QDir(QFileInfo(folder).path()).entryList({QFileInfo(folder).fileName() + QStringLiteral("_Err_*")},
                                                           QDir::Dirs).size(),
                 1);
        QVERIFY(!QFile::exists(folder + QStringLiteral("/dokument.ini")));

        // the run: the file built and sent anew, confirmed
        bool koniec = false;
        StanOdpowiedzi stan;
        connect(&t, &TransmisjaJpk::zakonczono, this, [&](bool, const StanOdpowiedzi &s) {
            koniec = true;
            stan = s;
        });
        t.uruchom();
        QTRY_VERIFY_WITH_TIMEOUT(koniec, 10000);
        // The old folder was set aside, so the file found here has been built by this run.
        QVERIFY(QFile::exists(folder + QStringLiteral("/JPK.XML")));
        QCOMPARE(stan.status, 16);
        QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 16);
        // The confirmation clears the note; otherwise the reason of the old failure would stay
        // beside a confirmed row.
        QCOMPARE(wczytajUwage(f, QStringLiteral("vat7"), id).powod, QString());
    }

    // A row waiting for its receipt whose folder has no posto.ini was begun by
    // the older outside sender: that program goes on with it, "-P" and the folder.
    void staryNadawcaKontynuujeTransmisje()
    {
        QTemporaryDir kat;
        const QString program = kat.path() + QStringLiteral("/stary nadawca");
        // This sender gets the folder as its second argument. The answer is appended with ">>", so
        // what was in dokument.ini before it remains.
        zapisz(program, "#!/bin/sh\n"
                        "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argv.txt\"\n"
                        "printf '[WysloJPK]\\r\\nOdpowiedz_Status_Code=200\\r\\nOdpowiedz_Status_Details=R-1\\r\\n' >> \"$2/dokument.ini\"\n"
                        "echo x > \"$2/upo.xml\"\n");
        QFile(program).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const int id = wierszVat7(f, 1, ewidencja(f), 2023, 14);
        UstawieniaTransmisji u;
        u.tabela = QStringLiteral("vat7");
        u.id = id;
        u.jaka_dekl = QStringLiteral("V7M");
        u.ewid = true;
        u.katalogProgramu = kat.path();
        // A path that does not exist: if the transmitter chose posto by mistake, the run would end
        // without an answer and the status check would fail.
        u.programPosto = kat.path() + QStringLiteral("/nie-ma-posto");
        u.programStary = program;
        u.firma = firmaNadawcy(1);
        TransmisjaJpk t(f, u);
        QVERIFY(t.przygotuj());
        bool koniec = false;
        StanOdpowiedzi stan;
        connect(&t, &TransmisjaJpk::zakonczono, this, [&](bool, const StanOdpowiedzi &s) {
            koniec = true;
            stan = s;
        });
        t.uruchom();
        // The signal is awaited before staryNadawca() is asked, so the choice of program has been
        // made by then.
        QTRY_VERIFY_WITH_TIMEOUT(koniec, 30000);
        QVERIFY(t.staryNadawca());
        QCOMPARE(QString::fromStdString(czytaj(kat.path() + "/argv.txt")), QStringLiteral("-P\n") + t.xmldir() + u'\n');
        QVERIFY(!QFile::exists(t.xmldir() + QStringLiteral("/JPK.XML")));  // nothing rebuilt
        QCOMPARE(stan.status, 16);
        QCOMPARE(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt(), 16);

        // the folder list of the older manager and its status panel
        const QString stare = folderWyslo(kat.path(), 7);
        // Three folders for the list: one in capitals, one in small letters and one of another
        // kind. Two are expected back for "VAT", so the letter case is ignored and the kind is
        // not.
        QDir().mkpath(stare + QStringLiteral("/JPK_VAT_f7_202303"));
        QDir().mkpath(stare + QStringLiteral("/jpk_vat_f7_202304"));
        QDir().mkpath(stare + QStringLiteral("/JPK_PKPiR_f7K1_202303"));
        const auto lista = listaFolderow(kat.path(), 7, QStringLiteral("VAT"));
        QCOMPARE(int(lista.size()), 2);
        // A folder without an answer file is reported as waiting to be sent.
        QCOMPARE(statusFolderu(stare + QStringLiteral("/JPK_VAT_f7_202303")),
                 QStringList{QStringLiteral("Status: Oczekuje na wysyłkę")});
        // Writes the task for the older sender into the folder's dokument.ini, whose content is
        // checked next.
        QVERIFY(zadanieStaregoNadawcy(stare + QStringLiteral("/JPK_VAT_f7_202303"), QStringLiteral("JPK_VAT.xml"),
                                      QStringLiteral("VAT")).ok());
        QVERIFY(czytaj(stare + QStringLiteral("/JPK_VAT_f7_202303/dokument.ini")).find("WRamachKontroli=0") != std::string::npos);
        // Overwrites the task with an answer from the test server, which the panel marks with
        // "[TEST]" before the code.
        zapisz(stare + QStringLiteral("/JPK_VAT_f7_202303/dokument.ini"),
               "[WysloJPKTest]\r\nOdpowiedz_Status_Code=200\r\nOdpowiedz_Status_Description=OK\r\nOdpowiedz_Status_Details=R\r\n");
        QCOMPARE(statusFolderu(stare + QStringLiteral("/JPK_VAT_f7_202303")),
                 QStringList({"Status: [TEST] 200", "Opis: OK", "Identyfikator: R"}));
        // a request the service refused: its HTTP status, never as the gateway's code
        zapisz(stare + QStringLiteral("/JPK_VAT_f7_202303/dokument.ini"),
               "[WysloJPK]\r\nOdpowiedz_HTTP_Status=303\r\n"
               "Odpowiedz_Status_Description=Odrzucono FinishUpload (HTTP 303)\r\n");
        QCOMPARE(statusFolderu(stare + QStringLiteral("/JPK_VAT_f7_202303")),
                 QStringList({"Status: HTTP 303", "Opis: Odrzucono FinishUpload (HTTP 303)"}));
        // moved aside twice under the same name
        const auto a = odsunFolder(stare + QStringLiteral("/JPK_VAT_f7_202303"));
        QVERIFY(a.ok());
        QVERIFY(a->endsWith(QStringLiteral("/DELETED_JPK_VAT_f7_202303")));
        // The folder is made again under its old name, so the second move finds "DELETED_" already
        // taken and has to number its target.
        QDir().mkpath(stare + QStringLiteral("/JPK_VAT_f7_202303"));
        const auto b = odsunFolder(stare + QStringLiteral("/JPK_VAT_f7_202303"));
        QVERIFY(b.ok());
        QVERIFY(b->endsWith(QStringLiteral("/DELETED_1_JPK_VAT_f7_202303")));
        // The older sender has a short argument list: the server switch and the folder, without
        // number or kind of taxpayer.
        QCOMPARE(argumentyStaregoNadawcy(true, QStringLiteral("/a b")), QStringList({"-T", "/a b"}));
    }

    // The JPK_V7 files the gateway refuses from February 2026: the second
    // version of either form for a period from then on, a correction too;
    // periods before it go as ever.
    void uwagaWersjiV7_data()
    {
        // An empty forma stands for no warning; otherwise it is the form name the warning must
        // contain.
        QTest::addColumn<int>("rok");
        QTest::addColumn<int>("mc");
        QTest::addColumn<QString>("wersja");
        QTest::addColumn<QString>("forma");
        QTest::newRow("grudzień 2025") << 2025 << 12 << QStringLiteral("22") << QString();
        // January and February 2026 are the two sides of the limit: the first is silent, the
        // second warns.
        QTest::newRow("styczeń 2026") << 2026 << 1 << QStringLiteral("22") << QString();
        QTest::newRow("luty 2026") << 2026 << 2 << QStringLiteral("22") << QStringLiteral("JPK_V7M");
        // The version "16K" belongs to the quarterly form, so the warning has to say JPK_V7K
        // instead of JPK_V7M.
        QTest::newRow("luty 2026, kwartalny") << 2026 << 2 << QStringLiteral("16K") << QStringLiteral("JPK_V7K");
        // Month 1 of a later year. A check of the month by itself, 1 being less than 2, would
        // wrongly let it pass, so year and month have to be taken together.
        QTest::newRow("styczeń 2027") << 2027 << 1 << QStringLiteral("22") << QStringLiteral("JPK_V7M");
        QTest::newRow("styczeń 2026, kwartalny") << 2026 << 1 << QStringLiteral("16K") << QString();
    }
    void uwagaWersjiV7()
    {
        QFETCH(int, rok);
        QFETCH(int, mc);
        QFETCH(QString, wersja);
        QFETCH(QString, forma);
        // The qualified name is needed because this test slot has the same name and hides the
        // function inside the class.
        const QString u = jpk::uwagaWersjiV7(rok, mc, wersja);
        if (forma.isEmpty())
            QCOMPARE(u, QString());
        else
            QCOMPARE(u, QStringLiteral("Plik ") + forma
                            + QStringLiteral(" jest w wersji 2, a za okresy od lutego 2026 r. ministerstwo oczekuje "
                                             "wersji 3 (")
                            + forma + QStringLiteral(" (3)) – bramka ministerstwa odrzuci ten plik."));
    }
};

// As the Q_OBJECT class is defined in this .cpp, its moc output is included directly below, where
// the full class definition is known.
VIMO_QTEST(TransmiterJpk)
#include "transmiter_qtest.moc"
