#include "baza_importu.h"

#include <narzedzia_importu.h>
#include <tform_imp_f4.h>

#include <modalne_vdialog.h>
#include <odmowy_pokazane.h>
#include <pole_daty.h>
#include <pole_kwoty.h>
#include <tfedit_dok_jpk_attr.h>
#include <vimo_qtest.h>
#include <tdm.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vimo;
using namespace vimo::import;
using vimo::testy::BazaImportu;

namespace {

// The marker year of the editor's dialog for one test.
struct RokZnacznikowEdytora
{
    int poprzedni;
    explicit RokZnacznikowEdytora(int rok) : poprzedni(jpk::setJpkAttrYear(rok)) {}
    ~RokZnacznikowEdytora() { jpk::setJpkAttrYear(poprzedni); }
};

// A document of two buckets with the given markers set; a sale unless the
// marker kind is 0.
TabelaImportu dokumentZeZnacznikami(int rodzaj, std::initializer_list<const char *> ustawione, int mpp = 0)
{
    TabelaImportu t(RodzajeKolumn{rodzaj, rodzaj});
    WierszImportu w;
    w.id_ub = 1;
    w.dokument = QStringLiteral("FS/7");
    w.data = TDate::fromYmd(okres.rok, okres.mc, 5);
    w.mpp = mpp;
    for (const QString &s : kolumnyZnacznikow(rodzaj))
        w.znaczniki[s] = 0;
    for (const char *s : ustawione)
        w.znaczniki[QLatin1String(s)] = 1;
    const TabelaImportu::Kubelek k[] = {{QStringLiteral("23.0"), Money::fromUnits(100), Money::fromUnits(23)},
                                        {QStringLiteral(" 8.0"), Money::fromUnits(10), Money::fromUnits(1)}};
    t.dodajDokument(w, k);
    return t;
}

int wartoscZnacznika(const WierszImportu &w, const char *s)
{
    const auto it = w.znaczniki.find(QLatin1String(s));
    return it == w.znaczniki.end() ? -1 : it->second;
}

// With VIMO_ZRZUTY set to a folder, the editor is saved there as a PNG file.
void zrzutEdytora(QWidget *w, const char *nazwa)
{
    const QByteArray folder = qgetenv("VIMO_ZRZUTY");
    if (folder.isEmpty())
        return;
    QCoreApplication::processEvents();
    w->grab().save(QString::fromUtf8(folder) + u'/' + QString::fromLatin1(nazwa) + QStringLiteral(".png"));
}

const QStringList kStawkiEdytora{QStringLiteral("Kraj 23% -S"), QStringLiteral("Kraj 8% -S")};

// The editor shown over row `wiersz` of a sale in the 2024 marker year,
// the document's markers `ustawione` set: the first row of 23%, the
// continuation of 8%.
struct EdytorSprzedazy
{
    BazaImportu b;
    RokZnacznikowEdytora rok{2024};
    TabelaImportu t;
    TForm_imp_F4 f;

    EdytorSprzedazy(std::initializer_list<const char *> ustawione, int wiersz)
        : t(dokumentZeZnacznikami(1, ustawione)),
          f(nullptr, doEdycji(t, wiersz, true), wiersz == 0, 1, kStawkiEdytora,
            wiersz == 0 ? QStringLiteral("23.0") : QStringLiteral(" 8.0"), Money::fromUnits(23))
    {
        f.show();
    }
};

} // namespace

class TForm_imp_F4Test : public QObject
{
    Q_OBJECT
private slots:
    // A sale's first row shows its GTU and procedure markers; ticking FP
    // takes RO and WEW off; saving gives every row of the document the same.
    void fpOnASaleTakesOffRoAndWewOnEveryRow()
    {
        EdytorSprzedazy e({"GTU_06", "RO", "WEW"}, 0);
        TabelaImportu &t = e.t;
        TForm_imp_F4 &f = e.f;
        QVERIFY(!f.Panel_gtu->isHidden());
        QCOMPARE(f.Label_GTU->text(), QStringLiteral("[GTU_06;]"));
        QVERIFY(!f.Label_GTU->isHidden());
        QCOMPARE(f.Label_sprz->text(), QStringLiteral("[RO;WEW;]"));
        QVERIFY(f.Label_GTU->toolTip().startsWith(QStringLiteral("GTU_06")));
        QVERIFY(!f.CB_FP->isHidden());
        QVERIFY(!f.CB_FP->isChecked());
        QVERIFY(f.CB_MPP->isHidden());   // March 2024: no MPP box
        zrzutEdytora(&f, "edytor_pozycji_sprzedaz");

        f.CB_FP->click();
        QVERIFY(f.CB_FP->font().bold());
        QCOMPARE(f.Label_sprz->text(), QStringLiteral("[FP;]"));
        f.CB_FP->click();
        QVERIFY(!f.CB_FP->font().bold());
        QVERIFY(f.Label_sprz->isHidden());   // nothing left to show
        f.CB_FP->click();
        QTest::keyClick(&f, Qt::Key_PageDown);
        QVERIFY(f.ico);
        zapiszEdycje(t, 0, f.edycja());
        for (const WierszImportu &w : t.wiersze()) {
            QCOMPARE(wartoscZnacznika(w, "FP"), 1);
            QCOMPARE(wartoscZnacznika(w, "RO"), 0);
            QCOMPARE(wartoscZnacznika(w, "WEW"), 0);
            QCOMPARE(wartoscZnacznika(w, "GTU_06"), 1);
        }
    }

    // The marker dialog's answer becomes the document's; the boxes follow
    // it both ways, so FP taken off there is not saved back from its box.
    void theMarkerDialogsAnswerIsTheDocuments()
    {
        EdytorSprzedazy e({"FP"}, 0);
        TabelaImportu &t = e.t;
        TForm_imp_F4 &f = e.f;
        QVERIFY(f.CB_FP->isChecked());
        bool widziany = false;
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([&](jpk::TFEditDokJPKAttr *d) {
            widziany = true;
            QCOMPARE(d->procedureATRset(), jpk::TProcedureSet({jpk::TProcedureID::FP}));
            d->setGtuATRset(jpk::TGTUSet({jpk::TGtuID::GTU_12}));
            d->setProcedureATRset(jpk::TProcedureSet({jpk::TProcedureID::TP}));
            d->btnOK->click();
        });
        f.Button_GTU->click();
        QVERIFY(widziany);
        QVERIFY(!f.CB_FP->isChecked());
        QCOMPARE(f.Label_GTU->text(), QStringLiteral("[GTU_12;]"));
        QCOMPARE(f.Label_sprz->text(), QStringLiteral("[TP;]"));
        QCOMPARE(f.focusWidget(), f.Button_OK);
        f.Button_OK->click();
        zapiszEdycje(t, 0, f.edycja());
        QCOMPARE(wartoscZnacznika(t.wiersze()[1], "FP"), 0);
        QCOMPARE(wartoscZnacznika(t.wiersze()[1], "TP"), 1);
        QCOMPARE(wartoscZnacznika(t.wiersze()[1], "GTU_12"), 1);
    }

    // A continuation row shows its document's markers without letting them
    // be changed.
    void aContinuationRowShowsTheMarkersReadOnly()
    {
        EdytorSprzedazy e({"GTU_06"}, 1);
        TForm_imp_F4 &f = e.f;
        QVERIFY(!f.Panel_gtu->isHidden());
        QVERIFY(!f.Panel_gtu->isEnabled());
        QVERIFY(!f.Button_GTU->isEnabled());
        QVERIFY(!f.CB_FP->isEnabled());
        QCOMPARE(f.Label_GTU->text(), QStringLiteral("[GTU_06;]"));
        QVERIFY(!f.Label_skladowa->isHidden());
        zrzutEdytora(&f, "edytor_pozycji_cd");
    }

    // A purchase shows its purchase markers on one label; in a period of the
    // MPP box, ticking it adds MPP to them.
    void aPurchaseShowsItsMarkersAndTheMppBoxJoinsThem()
    {
        BazaImportu b;
        RokZnacznikowEdytora rok(2021);
        const rokres bylo = okres;
        okres = rokres{2021, 6};
        TabelaImportu t = dokumentZeZnacznikami(0, {"MK"});
        TForm_imp_F4 f(nullptr, doEdycji(t, 0, true, true), true, 0, kStawkiEdytora, QStringLiteral("23.0"),
                       Money::fromUnits(23));
        f.show();
        QVERIFY(f.Label_GTU->isHidden());
        QCOMPARE(f.Label_sprz->text(), QStringLiteral("[MK;]"));
        QVERIFY(f.CB_FP->isHidden());
        QVERIFY(!f.CB_MPP->isHidden());
        f.CB_MPP->click();
        QVERIFY(f.CB_MPP->font().bold());
        QCOMPARE(f.Label_sprz->text(), QStringLiteral("[MK;MPP;]"));
        f.Button_OK->click();
        zapiszEdycje(t, 0, f.edycja());
        okres = bylo;
        QCOMPARE(t.wiersze()[0].mpp, 1);
        QCOMPARE(t.wiersze()[1].mpp, 1);
        QCOMPARE(wartoscZnacznika(t.wiersze()[1], "MK"), 1);
    }

    // Own invoices carry no markers: no panel, no FP box.
    void withoutImportedMarkersThereIsNoPanel()
    {
        BazaImportu b;
        TabelaImportu t = dokumentZeZnacznikami(-1, {});
        TForm_imp_F4 f(nullptr, doEdycji(t, 0, false), true, 10, kStawkiEdytora, QStringLiteral("23.0"),
                       Money::fromUnits(23));
        f.show();
        QVERIFY(f.Panel_gtu->isHidden());
        QVERIFY(f.CB_FP->isHidden());
        f.Button_OK->click();
        QVERIFY(!f.edycja().znaczniki);
    }

    // Esc over a row as it opened closes without a question; over a change
    // typed (or markers set in the GTU dialog) it asks "Zapisać zmiany?":
    // "Anuluj" stays with the text, "Nie" closes taking nothing, "Tak" takes
    // the row as "Zapisz" does, and an amount that cannot be read is refused
    // there with the editor kept.
    // A seller's NIP typed into the row with a wrong check digit is refused
    // at the save beside its field; an EU number and a right one are taken.
    void aNipWithAWrongCheckDigitIsRefusedAtTheSave()
    {
        BazaImportu b;
        RokZnacznikowEdytora rok(2024);
        TabelaImportu t = dokumentZeZnacznikami(1, {"GTU_06"});
        auto f = std::make_unique<TForm_imp_F4>(nullptr, doEdycji(t, 0, true), true, 1, kStawkiEdytora,
                                                QStringLiteral("23.0"), Money::fromUnits(23));
        f->show();
        f->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        const QString zly = QStringLiteral("1234563219");
        const QString powod = Tdm::powod_nip_kontrahenta(zly);
        QVERIFY(!powod.isEmpty());
        vimo::testing::PudloOdmow odmowy;
        f->Edit_NIP->setFocus(Qt::TabFocusReason);
        f->Edit_NIP->selectAll();
        QTest::keyClicks(f->Edit_NIP, zly);
        f->Edit_dokument->setFocus(Qt::TabFocusReason);
        f->Button_OK->click();
        QVERIFY(f->isVisible());
        QVERIFY(!f->ico);
        QCOMPARE(odmowy.pokazane, QStringList{powod + u'/' + zly});
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QTRY_VERIFY2_WITH_TIMEOUT(f->Edit_NIP->hasFocus(), "the NIP field's focus after its refusal", 30000);
        // an EU number keeps its own form
        f->Edit_NIP->selectAll();
        QTest::keyClicks(f->Edit_NIP, QStringLiteral("DE123456789"));
        f->Button_OK->click();
        QVERIFY(!f->isVisible());
        QVERIFY(f->ico);
        zapiszEdycje(t, 0, f->edycja());
        QCOMPARE(t.wiersze()[0].nip, QStringLiteral("DE123456789"));
    }

    void escOverAChangedRowAsksToSaveIt()
    {
        BazaImportu b;
        RokZnacznikowEdytora rok(2024);
        TabelaImportu t = dokumentZeZnacznikami(1, {"GTU_06"});
        const QStringList pytanie{QStringLiteral("Zapisać zmiany?")};
        const auto edytor = [&] {
            auto f = std::make_unique<TForm_imp_F4>(nullptr, doEdycji(t, 0, true), true, 1, kStawkiEdytora,
                                                    QStringLiteral("23.0"), Money::fromUnits(23));
            f->show();
            f->activateWindow();
            f->Edit_dokument->setFocus();
            return f;
        };
        {
            auto f = edytor();
            QTest::keyClick(f->Edit_dokument, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
            QVERIFY(!f->ico);
            QCOMPARE(b.okna.pytania, QStringList());
        }
        {
            auto f = edytor();
            QTest::keyClick(f->Edit_dokument, Qt::Key_End);
            QTest::keyClicks(f->Edit_dokument, QStringLiteral("/A"));
            b.okna.odpowiedzi = {3};
            QTest::keyClick(f->Edit_dokument, Qt::Key_Escape);
            QVERIFY(f->isVisible());
            QCOMPARE(f->Edit_dokument->text(), QStringLiteral("FS/7/A"));
            b.okna.odpowiedzi = {2};
            QTest::keyClick(f->Edit_dokument, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
            QVERIFY(!f->ico);
            QCOMPARE(b.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
            QCOMPARE(t.wiersze()[0].dokument, QStringLiteral("FS/7"));
        }
        {
            // what no field shows is asked about too: a marker set in the dialog
            b.okna.pytania.clear();
            auto f = edytor();
            naModalnymVDialog<jpk::TFEditDokJPKAttr>([](jpk::TFEditDokJPKAttr *d) {
                d->setGtuATRset(jpk::TGTUSet({jpk::TGtuID::GTU_12}));
                d->btnOK->click();
            });
            f->Button_GTU->click();
            QCOMPARE(f->Label_GTU->text(), QStringLiteral("[GTU_12;]"));
            b.okna.odpowiedzi = {2};
            QTest::keyClick(f.get(), Qt::Key_Escape);
            QVERIFY(!f->isVisible());
            QCOMPARE(b.okna.pytania, pytanie);
        }
        {
            b.okna.pytania.clear();
            auto f = edytor();
            QTest::keyClick(f->Edit_dokument, Qt::Key_End);
            QTest::keyClicks(f->Edit_dokument, QStringLiteral("/B"));
            f->CE_netto->setFocus();
            f->CE_netto->selectAll();
            QTest::keyClicks(f->CE_netto, QStringLiteral(","));
            QCOMPARE(f->CE_netto->text(), QStringLiteral(","));
            QSignalSpy odrzucenia(f->CE_netto, &kwoty::PoleKwoty::odrzucono);
            b.okna.odpowiedzi = {1};
            QTest::keyClick(f->CE_netto, Qt::Key_Escape);
            QVERIFY(f->isVisible());
            QVERIFY(!f->ico);
            QCOMPARE(odrzucenia.count(), 1);
            QCOMPARE(odrzucenia.at(0).at(0).toString(), QStringLiteral("Nieprawidłowa kwota"));
            QCOMPARE(f->Edit_dokument->text(), QStringLiteral("FS/7/B"));
            f->CE_netto->selectAll();
            QTest::keyClicks(f->CE_netto, QStringLiteral("120"));
            b.okna.odpowiedzi = {1};
            QTest::keyClick(f->CE_netto, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
            QVERIFY(f->ico);
            QCOMPARE(b.okna.pytania, (QStringList{pytanie.first(), pytanie.first()}));
            zapiszEdycje(t, 0, f->edycja());
            QCOMPARE(t.wiersze()[0].dokument, QStringLiteral("FS/7/B"));
            QCOMPARE(t.wiersze()[0].kwota_netto, Money::fromUnits(120));
        }
        {
            // "Data w rej." typed as a day no month has: "Tak" takes nothing,
            // the editor kept with the date typed, its reason beside it and
            // the focus in it; put right, "Tak" takes the day typed
            b.okna.pytania.clear();
            auto f = edytor();
            const QDate przed = f->DateEdit_data->date();
            const QString miesiac = przed.toString(QStringLiteral(".MM.yyyy"));
            vimo::testing::PudloOdmow odmowy;
            f->DateEdit_data->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(f->DateEdit_data->hasFocus());
            f->DateEdit_data->selectAll();
            QTest::keyClicks(f->DateEdit_data, QStringLiteral("32") + miesiac);
            b.okna.odpowiedzi = {1};
            QTest::keyClick(f->DateEdit_data, Qt::Key_Escape);
            QVERIFY(f->isVisible());
            QVERIFY(!f->ico);
            QCOMPARE(b.okna.pytania, pytanie);
            QVERIFY(!odmowy.pokazane.isEmpty());
            QCOMPARE(odmowy.pokazane.last().section(u'/', 1), QStringLiteral("32") + miesiac);
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QTRY_VERIFY(f->DateEdit_data->hasFocus());
            QCOMPARE(f->DateEdit_data->findChild<QLineEdit *>()->text(), QStringLiteral("32") + miesiac);
            QCOMPARE(f->DateEdit_data->date(), przed);
            f->DateEdit_data->selectAll();
            QTest::keyClicks(f->DateEdit_data, QStringLiteral("01") + miesiac);
            b.okna.odpowiedzi = {1};
            QTest::keyClick(f->DateEdit_data, Qt::Key_Escape);
            QVERIFY(!f->isVisible());
            QVERIFY(f->ico);
            zapiszEdycje(t, 0, f->edycja());
            QCOMPARE(t.wiersze()[0].data.toQDate(), QDate(przed.year(), przed.month(), 1));
        }
    }
};
VIMO_QTEST(TForm_imp_F4Test)

#include "tform_imp_f4_qtest.moc"
