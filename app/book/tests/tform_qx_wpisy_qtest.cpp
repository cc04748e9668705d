#include "vimo_qtest.h"
#include "czesci_daty.h"
#include "ksiega_testowa.h"
#include "kwoty_wpisane.h"
#include "modalne.h"
#include "modalne_vdialog.h"
#include "tekst_widoczny.h"
#include "pki_uslug.h"
#include "standin_uslug.h"
#include "bank_testowy.h"
#include "tform_kpr.h"
#include "tform_qx_koszty.h"
#include "tform_qx_sprzedaz.h"
#include "tform_qx_mix.h"
#include "tform_qx_zakup.h"
#include "tform_rem.h"
#include "tform_rfd.h"

#include <dlugosci_kolumn.h>
#include <ewidencja_v7.h>
#include <odmowa_pola.h>
#include <odmowy_pokazane.h>

#include <client_dataset.h>
#include <kolory.h>
#include <dbgrid.h>
#include <tdm.h>
#include <tform_grid.h>
#include <tform_kontr_wybor.h>
#include <tform_main.h>
#include <tform_druk.h>
#include <tform_taknie.h>
#include <wydruk_dekretu.h>
#include <podsumowanie.h>
#include <tfedit_dok_jpk_attr.h>
#include <tfjpk_edit_attributes.h>
#include <znaczniki_jpk.h>

#include <vimo/db/db.h>

#include <nota_odmowy.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTest>
#include <QWindow>

using vimo::kwoty::PoleKwoty;
using vimo::dialogi::TForm_taknie;
using vimo::dialogi::tkolor;

using namespace vimo;
using namespace vimo::ksiega;

namespace {

// The bank's tables of the first week of March 2024.
QJsonObject trasyBanku()
{
    QJsonObject t;
    t[QStringLiteral("GET /nbp/dir2024.txt")] = uslugitest::odpowiedzTekstem(QStringLiteral("a042z240229\r\na043z240301\r\na046z240306\r\n"));
    t[QStringLiteral("GET /nbp/a043z240301.xml")] = uslugitest::odpowiedzTekstem(uslugitest::tabelaKursuEuro("043/A/NBP/2024", "2024-03-01", "4,3210"));
    t[QStringLiteral("GET /nbp/a046z240306.xml")] = uslugitest::odpowiedzTekstem(uslugitest::tabelaKursuEuro("046/A/NBP/2024", "2024-03-06", "4,3300"));
    return t;
}

void klik(jpk::TFJpkEditAttributes *p, char kolumna, const char *symbol)
{
    jpk::TGTUedit *b = p->pole(kolumna, QString::fromLatin1(symbol));
    QVERIFY2(b, symbol);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
}

} // namespace

// The book's entry forms docked in a real main window over a real firm
// database, driven through their keys.
class TFormQxWpisyTest : public QObject, testy::EkranKsiegi
{
    Q_OBJECT

private:
    void remanent()
    {
        const int id = static_cast<int>(f().nextId("KPR_ID_GEN"));
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, zakup, sprzedaz, przychod, k_uboczny, "
                    "k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy) VALUES (?, ?, ?, 0, 'Rem-0', "
                    "1000, 0, 0, 0, 0, 0, 0, 0, 99, 'N', 'ADM', CURRENT_TIMESTAMP)",
                    {id, m_ks, db::Date{2024, 1, 1}});
    }
    // The browser the main window's book opens; nullptr (the messages to
    // the test's log) when it does not.
    TForm_KPR *przegladarka()
    {
        m_t.okno->KsiakaKsiazkaClick();
        auto *ramka = qobject_cast<grids::TForm_grid *>(m_t.okno->Panel_main->currentWidget());
        if (!ramka)
            qWarning("%s", qPrintable(m_t.okna.komunikaty.join(u'|')));
        return ramka ? ramka->findChild<TForm_KPR *>() : nullptr;
    }
    int64_t ile(const char *sql, int id)
    {
        return f().queryValue(sql, {id}).toInt64();
    }
    // Runs `akcja` on the docked form of type F once it shows; a form that
    // never shows is not waited for.
    template<typename F>
    QTimer *poForme(std::function<void(F *)> akcja)
    {
        auto *t = new QTimer;
        t->setInterval(10);
        connect(t, &QTimer::timeout, t, [this, t, akcja] {
            F *f = m_t.okno->findChild<F *>();
            if (f && f->isVisible() && !QApplication::activeModalWidget()) {
                t->stop();
                akcja(f);
            }
        });
        t->start();
        return t;
    }
    // The day of the VAT date typed as a bookkeeper types it: the field
    // entered, its day picked with the arrows (from a day inside the
    // month, as they stop at its first), two digits, Tab.
    void wpiszDzienVat(TForm_QX_wpis *w, int dzien)
    {
        w->DE_vat->setDate(QDate(2024, 3, 10));
        w->Edit_dowod->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->Edit_dowod->hasFocus());
        w->DE_vat->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->DE_vat->hasFocus());
        QTest::keyClick(w->DE_vat, Qt::Key_Down);
        QTest::keyClick(w->DE_vat, Qt::Key_Up);
        QCOMPARE(w->DE_vat->currentSection(), QDateTimeEdit::DaySection);
        QTest::keyClick(w->DE_vat, char('0' + dzien / 10));
        QTest::keyClick(w->DE_vat, char('0' + dzien % 10));
        QTest::keyClick(w->DE_vat, Qt::Key_Tab);
        QTRY_VERIFY(!w->DE_vat->hasFocus());
        QCOMPARE(w->DE_vat->date(), QDate(2024, 3, dzien));
    }
    // Back in the form's window after a modal dialog closed.
    bool wroc(QWidget *w)
    {
        w->window()->activateWindow();
        return QTest::qWaitForWindowActive(w->window());
    }
    // The summary "wg kursu walutowego" of the form `w`, read and closed;
    // false when the form's window did not come back.
    struct SumaWaluty
    {
        QString tytul;
        printing::tlista pozycje;
    };
    bool sumaWaluty(QWidget *w, QPushButton *przycisk, SumaWaluty *s)
    {
        naModalnymVDialog<printing::TForm_podsumowanie>([s](printing::TForm_podsumowanie *p) {
            s->pozycje = p->lit;
            s->tytul = p->Label_tytul->text();
            QTest::keyClick(p, Qt::Key_Escape);
        });
        QTest::mouseClick(przycisk, Qt::LeftButton);
        return wroc(w);
    }

private slots:
    void init()
    {
        QVERIFY((m_ks = testy::otworz_ksiege(m_t, {.przegladarka = true})) > 0);
    }
    void cleanup()
    {
        m_t.sprzataj();
        jpk::setJpkAttrYear(0);
    }

    QString tekst(const db::QueryResult &r, const char *kolumna)
    {
        return QString::fromStdString(r.at(0, kolumna).toTrimmed());
    }

    // The chooser's marker, the FP box and the marker dialog decide the
    // register row's marker columns; the MPP box follows the dialog.
    void saleMarkersReachTheRegisterRow()
    {
        okres.rok = 2021;
        jpk::setJpkAttrYear(2021);
        m_zwroty.czekaj();
        m_t.okno->resize(1200, 900);
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QVERIFY(w->Panel_gtu->isVisible() && w->CB_MPP->isVisible() && w->CB_FP->isVisible());
        QVERIFY(!w->Label_sprz->isVisible() && !w->Label_GTU->isVisible());
        w->G_RO->setText(QStringLiteral("1"));
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[RO;]"));
        QVERIFY(w->Label_sprz->isVisible());
        w->CB_FP->setFocus();
        QTest::keyClick(w->CB_FP, Qt::Key_Space);
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[FP;]"));
        QVERIFY(w->CB_FP->font().bold());
        bool widziany = false;
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([&](jpk::TFEditDokJPKAttr *f) {
            jpk::TFJpkEditAttributes *p = f->panel();
            QVERIFY(p->pole('P', "FP")->isChecked());
            QVERIFY(!p->pole('P', "RO")->isChecked());
            klik(p, 'G', "GTU_05");
            klik(p, 'P', "MPP");
            widziany = true;
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        QTest::mouseClick(w->Button_GTU, Qt::LeftButton);
        QVERIFY(widziany);
        QVERIFY(wroc(w));
        QTRY_VERIFY(w->Button_OK->hasFocus());
        QCOMPARE(w->Label_GTU->text(), QStringLiteral("[GTU_05;]"));
        QVERIFY(w->Label_GTU->toolTip().startsWith(QStringLiteral("GTU_05")));
        QVERIFY(w->CB_MPP->isChecked());
        zrzut(w, "qx_sprzedaz_znaczniki");
        // A cancelled dialog changes nothing.
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([&](jpk::TFEditDokJPKAttr *f) {
            klik(f->panel(), 'G', "GTU_01");
            QTest::keyClick(f, Qt::Key_Escape);
        });
        QTest::mouseClick(w->Button_GTU, Qt::LeftButton);
        QCOMPARE(w->Label_GTU->text(), QStringLiteral("[GTU_05;]"));
        QVERIFY(wroc(w));
        wpisz(w->CE_n[0], "100");
        w->Edit_dowod->setText(QStringLiteral("FV 1/21"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult r = f().query(
            "SELECT gtu_01, gtu_05, fp, ro, wew, kor, tp, j_mpp FROM rej WHERE id_wkpr=?", {m_zwroty.id()});
        QCOMPARE(r.size(), size_t(1));
        const std::pair<const char *, int> oczekiwane[] = {{"gtu_01", 0}, {"gtu_05", 1}, {"fp", 1}, {"ro", 0},
                                                           {"wew", 0},    {"kor", 0},    {"tp", 0}, {"j_mpp", 1}};
        for (const auto &[kolumna, wartosc] : oczekiwane)
            QVERIFY2(r.at(0, kolumna).toInt() == wartosc, kolumna);
    }

    // A waiting sale has no VAT, sale or issue dates; the date keys and the
    // sale date that stays apart from the VAT date.
    void waitingSaleAndTheDateKeys()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QVERIFY(!w->DE_sprz->isEnabled() && !w->CB_dsprz->isChecked());
        w->CB_termin->setChecked(true);
        w->DE_termin->setFocus();
        QTRY_VERIFY(w->Label_help_data->isVisible());
        QCOMPARE(w->Label_help_data->text(), QStringLiteral("[D] dziś, [-] wczoraj, [+] jutro"));
        const QDate dzis = QDate::currentDate();
        struct Klawisz
        {
            Qt::Key k;
            QDate data;
        };
        for (const Klawisz &k : {Klawisz{Qt::Key_D, dzis}, Klawisz{Qt::Key_Minus, dzis.addDays(-1)},
                                 Klawisz{Qt::Key_Minus, dzis.addDays(-2)}, Klawisz{Qt::Key_Plus, dzis.addDays(-1)}}) {
            QTest::keyClick(w->DE_termin, k.k);
            QCOMPARE(w->DE_termin->date(), k.data);
        }
        w->Edit_dowod->setFocus();
        QTRY_VERIFY(!w->Label_help_data->isVisible());
        // The sale date ticked keeps its own day; the issue date follows the VAT date.
        w->CB_dsprz->setChecked(true);
        w->DE_sprz->setDate(QDate(2024, 2, 28));
        w->DE_vat->setDate(QDate(2024, 3, 4));
        QCOMPARE(w->DE_sprz->date(), QDate(2024, 2, 28));
        QCOMPARE(w->DE_wyst->date(), QDate(2024, 3, 4));
        QCOMPARE(w->maska_pol().mid(18), QStringLiteral("X0"));
        w->CB_oczekuj->setChecked(true);
        QVERIFY(!w->DE_vat->isVisible() && w->Label_oczekujacy->isVisible());
        QVERIFY(!w->DE_sprz->isVisible() && !w->CB_dwyst->isVisible());
        wpisz(w->CE_n[0], "100");
        w->Edit_dowod->setText(QStringLiteral("FV 9"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult r = f().query("SELECT data_rej, data_sprz, data_wyst, war_rej, lp_rej, aktywnosc, termin"
                                            " FROM rej WHERE id_wkpr=?", {m_zwroty.id()});
        QCOMPARE(r.size(), size_t(1));
        QVERIFY(r.at(0, "data_rej").isNull() && r.at(0, "data_sprz").isNull() && r.at(0, "data_wyst").isNull());
        QCOMPARE(r.at(0, "war_rej").toInt(), 4);
        QCOMPARE(r.at(0, "lp_rej").toInt(), 0);
        QCOMPARE(tekst(r, "aktywnosc").mid(18), QStringLiteral("X0"));
        QCOMPARE(r.at(0, "termin").toDate().dayNumber(), TDate::fromQDate(dzis.addDays(-1)).dayNumber());
    }

    // The firm's mask keeps what the entries before used, their sale,
    // issue, purchase and receipt dates too; a new entry's own dates still
    // start unticked at its VAT date and follow the VAT date typed, from the
    // book and from the register alike.
    void aNewEntryStartsWithItsOwnDatesFollowingTheVatDate()
    {
        struct Przypadek
        {
            const char *opis;
            const char *klucz;
            std::function<TForm_QX_wpis *()> otworz;
            const char *daty[2][2]; // the boxes and their date edits
        };
        QWidget *okno = m_t.okno.get();
        const raktywna_ksiega ks = ksiega();
        const rpaczka_dat marzec{TDate::fromYmd(2024, 3, 1), TDate::fromYmd(2024, 3, 31), TDate::fromYmd(2024, 3, 1)};
        const Przypadek przypadki[] = {
            {"sale in the book", "QX_A_sprzedaz", [&] { return pokaz_sprzedaz(okno, nullptr, ks, 1); },
             {{"CB_dsprz", "DE_sprz"}, {"CB_dwyst", "DE_wyst"}}},
            {"sale in the register", "QX_A_sprzedaz",
             [&] { return pokaz_sprzedaz_z_rejestru(okno, nullptr, 0, 0, marzec, 0, 0); },
             {{"CB_dsprz", "DE_sprz"}, {"CB_dwyst", "DE_wyst"}}},
            {"purchase", "QX_A_zakup", [&] { return pokaz_zakup(okno, nullptr, ks, 1); },
             {{"CB_dzaku", "DE_zaku"}, {"CB_dwply", "DE_wply"}}},
            {"costs", "QX_A_koszty", [&] { return pokaz_koszty(okno, nullptr, ks, 1); },
             {{"CB_dzaku", "DE_zaku"}, {"CB_dwply", "DE_wply"}}},
        };
        m_t.okno->resize(1200, 900);
        for (const Przypadek &p : przypadki) {
            // as an entry with every one of its dates apart leaves the mask
            QVERIFY(m_t.dm->konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id),
                                              QString::fromLatin1(p.klucz), QString(20, u'X')));
            QPointer<TForm_QX_wpis> w = pokazana(p.otworz());
            QVERIFY2(w, p.opis);
            w->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w->window()));
            std::vector<QDateEdit *> za;
            for (const auto &[pole, data] : p.daty) {
                auto *cb = w->findChild<QCheckBox *>(QString::fromLatin1(pole));
                auto *de = w->findChild<QDateEdit *>(QString::fromLatin1(data));
                QVERIFY2(cb && de, pole);
                QVERIFY2(cb->isVisible() && !cb->isChecked(), qPrintable(QStringLiteral("%1: %2").arg(p.opis, pole)));
                QVERIFY2(!de->isEnabled(), data);
                QCOMPARE(de->date(), w->DE_vat->date());
                za.push_back(de);
            }
            // the rows' boxes of the mask are ticked all the same
            QVERIFY2(w->Edit_uwagi->isEnabled(), p.opis);
            wpiszDzienVat(w, 25);
            if (QTest::currentTestFailed())
                return;
            for (QDateEdit *de : za)
                QVERIFY2(de->date() == QDate(2024, 3, 25), qPrintable(QStringLiteral("%1: %2").arg(p.opis, de->objectName())));
            w->Button_ESCClick();
            QTRY_VERIFY2(w.isNull(), p.opis);
            // the focus given back where the form was opened from, before
            // the next one opens
            QCoreApplication::sendPostedEvents();
        }
    }

    // A sale after one with its own sale and issue dates: the new one's
    // dates follow its VAT date into the register row, and the JPK_V7M
    // carries a sale date only where the bookkeeper typed one apart.
    void theSaleAfterOneWithItsOwnDatesPostsTheVatDate()
    {
        struct Wpis
        {
            const char *dowod;
            int dzien_vat; // typed into the VAT date, 0: left at the day's
            QDate sprz, wyst; // ticked and typed where valid
            QDate wiersz[3];  // the row's data_rej, data_sprz, data_wyst
            const char *dataSprzedazy; // in the JPK_V7M, "" for none
        };
        const QDate d1(2024, 3, 1), d25(2024, 3, 25);
        const Wpis wpisy[] = {
            {"FV 1/03", 0, QDate(2024, 2, 28), QDate(2024, 2, 29), {d1, QDate(2024, 2, 28), QDate(2024, 2, 29)},
             "2024-02-28"},
            {"FV 2/03", 25, {}, {}, {d25, d25, d25}, ""},
            {"FV 3/03", 25, QDate(2024, 3, 20), {}, {d25, QDate(2024, 3, 20), d25}, "2024-03-20"},
        };
        m_t.okno->resize(1200, 900);
        for (const Wpis &p : wpisy) {
            m_zwroty.czekaj();
            QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
            QVERIFY2(w, p.dowod);
            w->window()->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w->window()));
            QVERIFY2(!w->CB_dsprz->isChecked() && !w->CB_dwyst->isChecked(), p.dowod);
            if (p.dzien_vat) {
                wpiszDzienVat(w, p.dzien_vat);
                if (QTest::currentTestFailed())
                    return;
            }
            for (const auto &[cb, de, data] : {std::tuple{w->CB_dsprz, w->DE_sprz, p.sprz},
                                               std::tuple{w->CB_dwyst, w->DE_wyst, p.wyst}})
                if (data.isValid()) {
                    cb->setChecked(true);
                    de->setDate(data);
                }
            wpisz(w->CE_n[0], "100");
            w->Edit_dowod->setText(QString::fromLatin1(p.dowod));
            QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
            QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
            QCoreApplication::sendPostedEvents();
            const db::QueryResult r =
                f().query("SELECT data_rej, data_sprz, data_wyst FROM rej WHERE id_wkpr=?", {m_zwroty.id()});
            QCOMPARE(r.size(), size_t(1));
            const char *const kolumny[] = {"data_rej", "data_sprz", "data_wyst"};
            for (size_t i = 0; i < 3; ++i)
                QVERIFY2(r.at(0, kolumny[i]).toDate().dayNumber() == TDate::fromQDate(p.wiersz[i]).dayNumber(),
                         qPrintable(QStringLiteral("%1 %2: %3").arg(QString::fromLatin1(p.dowod),
                                                                    QString::fromLatin1(kolumny[i]),
                                                                    QString::fromStdString(r.at(0, kolumny[i]).toString()))));
        }
        jpk::OpcjeEwidencjiV7 o;
        o.nip = QStringLiteral("5260250274");
        const std::string xml = jpk::ewidencjaV7(f(), 2024, 3, o).tekst();
        for (const Wpis &p : wpisy) {
            // the document's own row of the file
            const size_t dowod = xml.find("<DowodSprzedazy>" + std::string(p.dowod) + "</DowodSprzedazy>");
            QVERIFY2(dowod != std::string::npos, xml.c_str());
            const std::string wiersz = xml.substr(dowod, xml.find("</SprzedazWiersz>", dowod) - dowod);
            const std::string data = p.dataSprzedazy;
            const bool jest = wiersz.find("<DataSprzedazy>") != std::string::npos;
            QVERIFY2(data.empty() ? !jest : wiersz.find("<DataSprzedazy>" + data + "</DataSprzedazy>") != std::string::npos,
                     wiersz.c_str());
        }
    }

    // Purchase markers from the chooser and the dialog in both register
    // rows; the purchase date apart, questioned once when far; row B at the
    // auxiliary rate while the register keeps rate b.
    void purchaseMarkersDatesAndTheAuxiliaryRate()
    {
        jpk::setJpkAttrYear(2024);
        m_t.dm->FBCONNm->execute("UPDATE skala_vat SET vat_e = 7");
        QVERIFY(m_t.dm->konfiguracja_pisz(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id),
                                          QStringLiteral("stVAT_alt2"), QStringLiteral("T")));
        m_zwroty.czekaj();
        m_t.okno->resize(1200, 900);
        QPointer<TForm_QX_zakup> w = pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QVERIFY(w->CB_VB_alt->isVisible());
        w->G_MK->setText(QStringLiteral("1"));
        // The related-party marker is a sales marker.
        w->G_TP->setText(QStringLiteral("1"));
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[MK;]"));
        naModalnymVDialog<jpk::TFEditDokJPKAttr>([&](jpk::TFEditDokJPKAttr *f) {
            QVERIFY(f->panel()->pole('Z', "MK")->isChecked());
            klik(f->panel(), 'Z', "IMP");
            QTest::keyClick(f, Qt::Key_PageDown);
        });
        QTest::mouseClick(w->Button_GTU, Qt::LeftButton);
        QCOMPARE(w->Label_sprz->text(), QStringLiteral("[MK;IMP;]"));
        QVERIFY(wroc(w));

        wpisz(w->CE_n[1], "100");
        QCOMPARE(w->CE_v[1]->text(), QStringLiteral("8,00"));
        w->CB_VB_alt->setChecked(true);
        QCOMPARE(w->CB_V[1]->text(), QStringLiteral("VAT 7%"));
        QCOMPARE(w->CE_v[1]->text(), QStringLiteral("7,00"));
        QCOMPARE(w->CE_b[1]->text(), QStringLiteral("107,00"));

        w->CB_dzaku->setChecked(true);
        QVERIFY(w->DE_zaku->isEnabled() && !w->DE_wply->isEnabled());
        w->DE_zaku->setFocus();
        w->DE_zaku->setDate(QDate(2023, 6, 1));
        w->Edit_dowod->setFocus();
        QTRY_COMPARE(m_t.okna.komunikaty.count(QStringLiteral("Uwaga/Sprawdź datę/zakupu")), 1);
        w->DE_zaku->setFocus();
        w->DE_zaku->setDate(QDate(2023, 5, 1));
        w->Edit_dowod->setFocus();
        // The warning is said from a call the focus change queues: run it, if any.
        QCoreApplication::processEvents();
        QCOMPARE(m_t.okna.komunikaty.count(QStringLiteral("Uwaga/Sprawdź datę/zakupu")), 1);
        w->DE_zaku->setDate(QDate(2024, 3, 2));
        w->DE_vat->setDate(QDate(2024, 3, 10));
        QCOMPARE(w->DE_wply->date(), QDate(2024, 3, 10));
        wpisz(w->CE_nK, "10");
        wpisz(w->CE_vK, "2,30");
        w->Edit_dowod->setText(QStringLiteral("FZ 8"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult r = f().query("SELECT typ_rej, mk, imp, vat_rr, j_mpp, data_zaku, data_wply, netto_b, vat_b,"
                                            " sv_b, aktywnosc FROM rej WHERE id_wkpr=? ORDER BY typ_rej DESC",
                                            {m_zwroty.id()});
        QCOMPARE(r.size(), size_t(2));
        for (size_t i = 0; i < 2; ++i) {
            QCOMPARE(r.at(i, "mk").toInt(), 1);
            QCOMPARE(r.at(i, "imp").toInt(), 1);
            QCOMPARE(r.at(i, "vat_rr").toInt(), 0);
            QCOMPARE(r.at(i, "j_mpp").toInt(), 0);
            QCOMPARE(r.at(i, "data_zaku").toDate().dayNumber(), (db::Date{2024, 3, 2}).dayNumber());
            QCOMPARE(r.at(i, "data_wply").toDate().dayNumber(), (db::Date{2024, 3, 10}).dayNumber());
        }
        QCOMPARE(r.at(0, "vat_b").toMoney(), Money::fromUnits(7));
        QCOMPARE(r.at(0, "sv_b").toMoney(), Money::fromUnits(8));
        QCOMPARE(QString::fromStdString(r.at(0, "aktywnosc").toTrimmed()).mid(14), QStringLiteral("X0"));
    }

    // "Pobierz kurs" against the bank's stand-in: the two tables of the two
    // rate dates, the sums at the rate, the posting converted; a code the
    // bank does not publish and złoty.
    void rateFetchedFromTheBankConvertsThePosting()
    {
        uslugitest::Standin bank{trasyBanku()};
        QVERIFY(uslugitest::ustawBank(*m_t.dm, bank));
        m_zwroty.czekaj();
        m_t.okno->resize(1200, 900);
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        w->JE_dzien->setValue(5);
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2024, 3, 4));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2024, 3, 4));
        w->DE_vat->setDate(QDate(2024, 3, 8));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2024, 3, 7));
        wpisz(w->CE_n[0], "100");

        w->ComboBox_waluta->setCurrentText(QStringLiteral("XYZ"));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QCOMPARE(w->Label_czekaj->text(), QStringLiteral("*BŁĄD*"));
        QVERIFY(!w->CB_waluta->isChecked());
        QVERIFY2(m_t.okna.komunikaty.last().startsWith(QStringLiteral("UWAGA/Błąd pobierania kursu/KPR: [")),
                 qPrintable(m_t.okna.komunikaty.last()));
        QVERIFY(m_t.okna.komunikaty.last().contains(QStringLiteral(" Rej.: [")));
        QCOMPARE(w->CE_waluta_qx->text(), QStringLiteral("1,0000"));
        QVERIFY(w->podstaw_date_kursu);

        w->ComboBox_waluta->setCurrentText(QStringLiteral(" eur"));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QVERIFY2(!w->Label_czekaj->isVisible(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(w->ComboBox_waluta->currentText(), QStringLiteral("EUR"));
        QCOMPARE(w->CE_waluta_qx->text(), QStringLiteral("4,3210"));
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2024, 3, 1));
        QCOMPARE(w->CE_waluta_rej->text(), QStringLiteral("4,3300"));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2024, 3, 6));
        QVERIFY(w->CB_waluta->isChecked());
        QVERIFY(!w->podstaw_date_kursu);
        // The rate dates no longer follow the event day.
        w->JE_dzien->setValue(7);
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2024, 3, 1));

        w->Edit_dowod->setText(QStringLiteral("FV EUR"));
        SumaWaluty suma;
        QVERIFY(sumaWaluty(w, w->Button_waluta_suma, &suma));
        QCOMPARE(suma.tytul, QStringLiteral("wg kursu walutowego: FV EUR"));
        QCOMPARE(suma.pozycje.size(), size_t(7));
        QCOMPARE(suma.pozycje[0].opis, QStringLiteral("KPR (netto)"));
        QCOMPARE(suma.pozycje[0].wart, 432.10);
        QCOMPARE(suma.pozycje[5].opis, QStringLiteral("Rejestr VAT (brutto)"));
        QCOMPARE(suma.pozycje[5].wart, 532.59);
        QTRY_VERIFY(w->Edit_dowod->hasFocus());

        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.last(),
                 QStringLiteral("Czy zarejestrować wartości podane w EUR\rpo przeliczeniu wg podanego kursu?"));
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult k = f().query("SELECT sprzedaz, kurs, waluta, uwagi_pit FROM kpr WHERE id=?", {m_zwroty.id()});
        QCOMPARE(k.at(0, "sprzedaz").toMoney(), *Money::parse("432.10"));
        QCOMPARE(k.at(0, "kurs").toDouble(), 4.321);
        QCOMPARE(tekst(k, "waluta"), QStringLiteral("EUR"));
        QCOMPARE(tekst(k, "uwagi_pit"), QStringLiteral("1 EUR=4,3210 01.03.2024"));
        const db::QueryResult r =
            f().query("SELECT netto_a, vat_a, wart_br, kurs, uwagi_vat FROM rej WHERE id_wkpr=?", {m_zwroty.id()});
        QCOMPARE(r.at(0, "netto_a").toMoney(), *Money::parse("433.00"));
        QCOMPARE(r.at(0, "vat_a").toMoney(), *Money::parse("99.59"));
        QCOMPARE(r.at(0, "wart_br").toMoney(), *Money::parse("532.59"));
        QCOMPARE(r.at(0, "kurs").toDouble(), 4.33);
        QCOMPARE(tekst(r, "uwagi_vat"), QStringLiteral("1 EUR=4,3300 06.03.2024"));

        // Złoty needs no bank and converts nothing.
        m_zwroty.czekaj();
        w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        const qsizetype zapytania = bank.dziennik().size();
        w->ComboBox_waluta->setCurrentText(QStringLiteral("PLN"));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QCOMPARE(w->CE_waluta_rej->text(), QStringLiteral("1,0000"));
        QVERIFY(!w->CB_waluta->isChecked());
        QCOMPARE(bank.dziennik().size(), zapytania);
        // Nothing typed: Esc closes without asking.
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QTRY_VERIFY(w.isNull());
    }

    // The multi-line purchase fetches through the same fetch: while the two
    // rate dates agree one answer serves both (a failure names the same
    // error twice); after a good fetch the rate dates stay where the bank
    // put them; the sums at the rate and the posting use the rates fetched.
    void multiLinePurchaseFetchesItsRatesAndSumsAtThem()
    {
        uslugitest::Standin bank{trasyBanku()};
        QVERIFY(uslugitest::ustawBank(*m_t.dm, bank));
        m_zwroty.czekaj();
        m_t.okno->resize(1300, 1000);
        QPointer<TForm_QX_mix> w = pokazana(pokaz_mix(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        w->JE_dzien->setValue(5);
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2024, 3, 4));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2024, 3, 4));

        w->ComboBox_waluta->setCurrentText(QStringLiteral("XYZ"));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QCOMPARE(w->Label_czekaj->text(), QStringLiteral("*BŁĄD*"));
        QVERIFY(w->Label_czekaj->isVisible());
        const QString blad = m_t.okna.komunikaty.last();
        const QString poczatek = QStringLiteral("UWAGA/Błąd pobierania kursu/KPR: [");
        QVERIFY2(blad.startsWith(poczatek), qPrintable(blad));
        const qsizetype rej = blad.indexOf(QStringLiteral("] Rej.: ["));
        QVERIFY2(rej > 0 && blad.endsWith(u']'), qPrintable(blad));
        const QString bladKpr = blad.mid(poczatek.size(), rej - poczatek.size());
        QVERIFY(!bladKpr.isEmpty());
        QCOMPARE(blad.mid(rej + 9).chopped(1), bladKpr);
        QVERIFY(!w->CB_waluta->isChecked());
        QVERIFY(w->podstaw_date_kursu);
        // Still following: the VAT date moves the register's rate date.
        w->DE_vat->setDate(QDate(2024, 3, 8));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2024, 3, 7));
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2024, 3, 4));

        w->ComboBox_waluta->setCurrentText(QStringLiteral("eur "));
        QTest::mouseClick(w->Button_waluta, Qt::LeftButton);
        QVERIFY2(!w->Label_czekaj->isVisible(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(w->ComboBox_waluta->currentText(), QStringLiteral("EUR"));
        QCOMPARE(w->CE_waluta_qx->text(), QStringLiteral("4,3210"));
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2024, 3, 1));
        QCOMPARE(w->CE_waluta_rej->text(), QStringLiteral("4,3300"));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2024, 3, 6));
        QVERIFY(w->CB_waluta->isChecked());
        QCOMPARE(tkolor(w->GroupBox_waluta->palette().color(QPalette::Window)), TColor(0xFFCCCC));
        QVERIFY(!w->podstaw_date_kursu);
        w->JE_dzien->setValue(7);
        w->DE_vat->setDate(QDate(2024, 3, 12));
        QCOMPARE(w->DE_zdnia_qx->date(), QDate(2024, 3, 1));
        QCOMPARE(w->DE_zdnia_rej->date(), QDate(2024, 3, 6));

        wpisz(w->CE_na, "100");
        wpisz(w->CE_nK, "10");
        wpisz(w->CE_vK, "2,30");
        wpisz(w->CE_nT[0], "50");
        wpisz(w->CE_vT[0], "11,50");
        w->Edit_dowod->setText(QStringLiteral("FZ EUR"));
        SumaWaluty suma;
        QVERIFY(sumaWaluty(w, w->Button_waluta_suma, &suma));
        QCOMPARE(suma.tytul, QStringLiteral("wg kursu walutowego: FZ EUR"));
        QCOMPARE(suma.pozycje.size(), size_t(16));
        QCOMPARE(suma.pozycje[0].opis, QStringLiteral("KPR (zakup i TP)"));
        QCOMPARE(suma.pozycje[0].wart, 648.15);
        QCOMPARE(suma.pozycje[1].opis, QStringLiteral("[Kurs] 1 EUR = 4,3210 zł (01.03.2024)"));
        QCOMPARE(suma.pozycje[4].wart, 532.59);
        QCOMPARE(suma.pozycje[7].wart, 43.21);
        QCOMPARE(suma.pozycje[10].wart, 9.96);
        QCOMPARE(suma.pozycje[14].wart, 216.50);
        QTRY_VERIFY(w->Edit_dowod->hasFocus());

        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QVERIFY(m_t.okna.pytania.last().startsWith(QStringLiteral("Czy zarejestrować wartości podane w EUR")));
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        const db::QueryResult k = f().query("SELECT zakup, k_uboczny FROM kpr WHERE id=?", {id});
        QCOMPARE(k.at(0, "zakup").toMoney(), *Money::parse("648.15"));
        QCOMPARE(k.at(0, "k_uboczny").toMoney(), *Money::parse("43.21"));
        const db::QueryResult r = f().query("SELECT netto_a, vat_a, kurs FROM rej WHERE id_wkpr=? AND typ_rej='Z'", {id});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(r.at(0, "netto_a").toMoney(), *Money::parse("433.00"));
        QCOMPARE(r.at(0, "vat_a").toMoney(), *Money::parse("99.59"));
        QCOMPARE(r.at(0, "kurs").toDouble(), 4.33);
    }

    // A gross typed waits for a rate button; the default turnover kind is
    // remembered for this firm and for all.
    void costsSplitTheGrossByTheRateButtonAndKeepTheDefaultKind()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_koszty> w = pokazana(pokaz_koszty(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        wpisz(w->CEn_k_inne, "100");
        wpisz(w->CEb_k_inne, "50");
        QVERIFY(!w->licz_wprzod);
        QCOMPARE(w->CEn_k_inne->text(), QStringLiteral("100,00"));
        QVERIFY(w->Label_uwaga_a->isVisible());
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("100,00"));
        w->Button_vat[0]->click();
        QCOMPARE(w->CEn_k_inne->text(), QStringLiteral("40,65"));
        QCOMPARE(w->CEv_k_inne->text(), QStringLiteral("9,35"));
        QCOMPARE(w->CEb_k_inne->text(), QStringLiteral("50,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("50,00"));
        QVERIFY(!w->Label_uwaga_a->isVisible());
        QVERIFY(w->licz_wprzod);
        // Forward again: the next button takes the VAT from the net.
        w->Button_vat[1]->click();
        QCOMPARE(w->CEv_k_inne->text(), QStringLiteral("3,25"));
        QCOMPARE(w->CEn_k_inne->text(), QStringLiteral("40,65"));

        QVERIFY(!w->Label_info_niepelny_VAT->isVisible());
        w->pokaz_niepelny_VAT(Money::fromUnits(50), Money::fromUnits(115));
        QCOMPARE(w->Label_info_niepelny_VAT->text(), QStringLiteral("Księgowano z odliczeniem VAT 50% z 230,00"));
        w->pokaz_niepelny_VAT(Money::fromUnits(100), Money::fromUnits(115));
        QVERIFY(!w->Label_info_niepelny_VAT->isVisible());

        w->RadioButton[2]->setChecked(true);
        w->CB_deftypvat->setChecked(true);
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT odl_vat FROM rej WHERE id_wkpr=?", {m_zwroty.id()}).toInt(), 3);
        for (const QString &sekcja : {QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id), QStringLiteral("FIRMA_all")})
            QCOMPARE(m_t.dm->konfiguracja_czytaj(sekcja, QStringLiteral("DEF_TYP_VAT_K"), QString()), QStringLiteral("3"));
        m_zwroty.czekaj();
        w = pokazana(pokaz_koszty(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QVERIFY(w->RadioButton[2]->isChecked());
        // Nothing typed: Esc closes without asking.
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QTRY_VERIFY(w.isNull());
    }

    // The PIT share of a cost is what was typed: a share of 0 or an empty
    // box is refused at the save beside its box, never booked as the whole.
    void aCostsPitShareOfNoneIsRefusedNeverBookedAsTheWhole()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_koszty> w = pokazana(pokaz_koszty(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        wpisz(w->CEn_k_inne, "100");
        wpisz(w->CEv_k_inne, "23");
        w->CB_odl_pit->setChecked(true);
        QVERIFY(w->CB_proc_pit->isVisible());
        const QString powod = QStringLiteral("Procent odliczenia musi być większy od 0 (do 100)");
        for (const QString &procent : {QStringLiteral("0"), QString()}) {
            testing::PudloOdmow odmowy;
            w->CB_proc_pit->setCurrentText(procent);
            QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
            QVERIFY(w);
            QVERIFY(w->isVisible());
            QCOMPARE(odmowy.pokazane, QStringList{powod + u'/' + procent});
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QTRY_VERIFY2_WITH_TIMEOUT(w->CB_proc_pit->hasFocus(), "the PIT share's focus after its refusal", 30000);
            QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
        }
        w->CB_proc_pit->setCurrentText(QStringLiteral("50"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT pit_proc_odl FROM kpr WHERE id=?", {m_zwroty.id()}).toMoney(),
                 Money::fromUnits(50));
    }

    // "Data rej.VAT" takes a date typed whole over its text; a day that
    // does not exist is refused with a message; a net past its bound is
    // refused while the VAT beside it takes the book's wider bound.
    void saleTakesAWholeTypedVatDateAndBoundsItsAmounts()
    {
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        struct Data { const char *wpisane; QDate data; };
        for (const Data &d : {Data{"15.03.2024", QDate(2024, 3, 15)}, Data{"20032024", QDate(2024, 3, 20)},
                              Data{"7.3", QDate(2024, 3, 7)}}) {
            w->DE_vat->setFocus();
            QTRY_VERIFY(w->DE_vat->hasFocus());
            w->DE_vat->selectAll();
            QTest::keyClicks(w->DE_vat, QString::fromLatin1(d.wpisane));
            w->Edit_dowod->setFocus();
            QTRY_VERIFY(w->Edit_dowod->hasFocus());
            QCOMPARE(w->DE_vat->date(), d.data);
        }
        // a day that does not exist, left for the next field: said beside the
        // field, which has the focus back with the text typed, the date before held
        {
            testing::PudloOdmow odmowy;
            w->DE_vat->setFocus();
            QTRY_VERIFY(w->DE_vat->hasFocus());
            w->DE_vat->selectAll();
            QTest::keyClicks(w->DE_vat, QStringLiteral("29.02.2023"));
            w->Edit_dowod->setFocus();
            QTRY_COMPARE(odmowy.pokazane, QStringList{QStringLiteral("Nieprawidłowa data/29.02.2023")});
            QTRY_VERIFY(w->DE_vat->hasFocus());
            QCOMPARE(w->DE_vat->findChild<QLineEdit *>()->text(), QStringLiteral("29.02.2023"));
            QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 7));
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            // put right over the whole text, and left
            w->DE_vat->selectAll();
            QTest::keyClicks(w->DE_vat, QStringLiteral("7.3"));
            w->Edit_dowod->setFocus();
            QTRY_VERIFY(w->Edit_dowod->hasFocus());
            QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 7));
            QCOMPARE(odmowy.pokazane.size(), 1);
        }
        // Reached by a click on its year the field takes a whole date too.
        {
            QLineEdit *tekst = w->DE_vat->findChild<QLineEdit *>();
            QVERIFY(tekst);
            w->Edit_dowod->setFocus();
            QTRY_VERIFY(w->Edit_dowod->hasFocus());
            QTest::mouseClick(tekst, Qt::LeftButton, {}, QPoint(tekst->width() - 4, tekst->height() / 2));
            QTRY_VERIFY(w->DE_vat->hasFocus());
            QTRY_COMPARE(tekst->selectedText(), tekst->text());
            QTest::keyClicks(w->DE_vat, QStringLiteral("21.03.2024"));
            w->Edit_dowod->setFocus();
            QTRY_VERIFY(w->Edit_dowod->hasFocus());
            QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 21));
            // a second click, the field holding the focus, places the cursor
            QTest::mouseClick(tekst, Qt::LeftButton, {}, QPoint(tekst->width() - 4, tekst->height() / 2));
            QTRY_VERIFY(w->DE_vat->hasFocus());
            QTRY_COMPARE(tekst->selectedText(), tekst->text());
            QTest::mouseClick(tekst, Qt::LeftButton, {}, QPoint(tekst->width() - 4, tekst->height() / 2));
            QVERIFY(!tekst->hasSelectedText());
        }
        // A day past the month's last is refused beside the box, not in a
        // box of its own: "32" kept as typed and said whole, never left as
        // the 3rd; put right, its reason goes.
        {
            testing::PudelkoKomunikatow pudelko;
            testing::PudloOdmow odmowy;
            w->JE_dzien->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(w->JE_dzien->hasFocus());
            w->JE_dzien->selectAll();
            const QLineEdit *tekst = w->JE_dzien->findChild<QLineEdit *>();
            QTest::keyClicks(w->JE_dzien, QStringLiteral("32"));
            QCOMPARE(odmowy.pokazane, QStringList{QStringLiteral("Dzień spoza zakresu od 1 do 31/32")});
            QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
            QCOMPARE(tekst->text(), QStringLiteral("32"));
            QCOMPARE(tekst->cursorPosition(), 2);
            QVERIFY(w->JE_dzien->hasFocus());
            const QLabel *nota = odmowa::notaOdmowy(w->JE_dzien->window());
            QVERIFY(nota && nota->isVisible());
            QTest::keyClick(w->JE_dzien, Qt::Key_Backspace);
            QTest::keyClicks(w->JE_dzien, QStringLiteral("1"));
            QCOMPARE(w->JE_dzien->value(), 31);
            QVERIFY(!nota->isVisible());
            QVERIFY2(pudelko.pokazane.isEmpty(), qPrintable(pudelko.pokazane.join(u'|')));
        }
        wpisz(w->CE_n[0], "80000000");
        QCOMPARE(w->CE_n[0]->text(), QStringLiteral("8 000 000,00"));
        wpisz(w->CE_v[0], "80000000");
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("80 000 000,00"));
        wpisz(w->CE_nV0, "1 234.5");
        QCOMPARE(w->CE_nV0->kwota(), *Money::parse("1234.50"));
        m_t.okna.odpowiedzi = {0};
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QTRY_VERIFY(w.isNull());
    }

    // "Data zdarzenia" of a fresh sale in November, typed as a bookkeeper
    // types: a digit past the month's last ("4" after "3"), a letter, the
    // day emptied and left, refused beside the box, the text, the cursor
    // and the focus kept, the keys after it landing; "Data rej.VAT" follows
    // the day the box holds. Then "3", a refused "4", "0" and PgDn post the
    // entry on the 30th.
    void aDayRefusedLeavesTheBoxAndTheEntryPostsTheDayTyped()
    {
        okres.rok = 2026;
        okres.mc = 11;
        m_zwroty.czekaj();
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QSpinBox *dzien = w->JE_dzien;
        for (const testing::DzienCyframi &c : testing::dniCyframi(1, 30, 17)) {
            testing::typujDzien(c, dzien, w->Edit_dowod, 17);
            if (QTest::currentTestFailed())
                break;
            QCOMPARE(w->DE_vat->date(), QDate(2026, 11, c.wynik));
        }
        if (QTest::currentTestFailed()) {
            m_t.okna.odpowiedzi = {0};
            QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
            QTRY_VERIFY(w.isNull());
            return;
        }
        wpisz(w->CE_n[0], "100");
        w->Edit_dowod->setFocus();
        QTest::keyClicks(w->Edit_dowod, QStringLiteral("FV 30/11"));
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca sp. z o.o."));
        testing::PudelkoKomunikatow pudelko;
        testing::PudloOdmow odmowy;
        dzien->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(dzien->hasFocus());
        dzien->selectAll();
        // "34" is kept as typed and said whole: PgDn posts no 3rd of it
        const qsizetype pytan = m_t.okna.pytania.size();
        QTest::keyClicks(dzien, QStringLiteral("34"));
        QTest::keyClick(dzien, Qt::Key_PageDown);
        QCOMPARE(odmowy.pokazane, QStringList(2, QStringLiteral("Dzień spoza zakresu od 1 do 30/34")));
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY2(pudelko.pokazane.isEmpty(), qPrintable(pudelko.pokazane.join(u'|')));
        QVERIFY(w && dzien->hasFocus());
        QCOMPARE(m_t.okna.pytania.size(), pytan);
        QTest::keyClick(dzien, Qt::Key_Backspace);
        QTest::keyClicks(dzien, QStringLiteral("0"));
        QCOMPARE(dzien->value(), 30);
        QCOMPARE(w->DE_vat->date(), QDate(2026, 11, 30));
        // emptied, a window's key does not post it with a day nobody typed
        dzien->selectAll();
        QTest::keyClick(dzien, Qt::Key_Backspace);
        QTest::keyClick(dzien, Qt::Key_PageDown);
        QCOMPARE(odmowy.pokazane.size(), 3);
        QCOMPARE(odmowy.pokazane.last(), QStringLiteral("Dzień spoza zakresu od 1 do 30/"));
        QVERIFY(w && dzien->hasFocus());
        QCOMPARE(m_t.okna.pytania.size(), pytan);
        // nor a click on "Zapisz": the focus comes back to the day
        QTest::mouseClick(w->Button_OK, Qt::LeftButton);
        QTRY_VERIFY(odmowy.pokazane.size() >= 4);
        QTRY_VERIFY(dzien->hasFocus());
        QCOMPARE(odmowy.pokazane.last(), QStringLiteral("Dzień spoza zakresu od 1 do 30/"));
        QVERIFY2(odmowy.niewidoczne.isEmpty(), qPrintable(odmowy.niewidoczne.join(u'|')));
        QVERIFY(w && dzien->findChild<QLineEdit *>()->text().isEmpty());
        QCOMPARE(m_t.okna.pytania.size(), pytan);
        QVERIFY2(pudelko.pokazane.isEmpty(), qPrintable(pudelko.pokazane.join(u'|')));
        QTest::keyClicks(dzien, QStringLiteral("30"));
        QTest::keyClick(dzien, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT data_kpr FROM kpr WHERE id=?", {id}).toDate().dayNumber(),
                 TDate::fromYmd(2026, 11, 30).dayNumber());
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT dowod FROM kpr WHERE id=?", {id}).toString()).trimmed(),
                 QStringLiteral("FV 30/11"));
    }

    // The book's sale entry: "Data rej.VAT" typed part by part, the shared
    // date editor's table; "D.sprzed." and "D.wystaw." follow what it keeps.
    void aPartOfTheVatDateTypedIsTakenOrRefusedWithTheWarning()
    {
        okres.rok = 2026;
        okres.mc = 11;
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        // a failed case ends the table; the form is closed still
        // "-" in a date of the book is the day before, but not within a date being typed
        const int przypadki = testing::typujCzesciWZakresie(w->DE_vat, w->Edit_dowod, {w->DE_sprz, w->DE_wyst});
        m_t.okna.odpowiedzi = {0};
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QTRY_VERIFY(w.isNull());
        if (QTest::currentTestFailed())
            return;
        // the November cases at least
        QVERIFY2(przypadki >= 7, qPrintable(QString::number(przypadki)));
    }

    // A bookkeeper clicks into "Data rej.VAT", types the date whole and
    // clicks the net where it stood when the form opened: the click is
    // taken there (the date keys' help line, shown with the date's focus,
    // moved the amounts a line down) and a typed amount replaces the 0,00
    // instead of going in before it. Real mouse events through the window.
    void aClickOnTheNetAfterTheVatDateTakesItAndTheTypedAmount()
    {
        m_t.okno->resize(1200, 900);
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QWidget *okno = w->window();
        QWindow *uchwyt = okno->windowHandle();
        QVERIFY(uchwyt);
        QVERIFY(QTest::qWaitForWindowExposed(okno));
        QApplication::processEvents();
        auto wOknie = [okno](QWidget *pole) { return pole->mapTo(okno, pole->rect().center()); };
        PoleKwoty *netto = w->CE_n[0];
        const QPoint gdzieNetto = wOknie(netto);
        QLineEdit *data = w->DE_vat->findChild<QLineEdit *>();
        QVERIFY(data);
        QTest::mouseClick(uchwyt, Qt::LeftButton, {}, wOknie(data));
        QTRY_VERIFY(w->DE_vat->hasFocus());
        QVERIFY(w->Label_help_data->isVisible());
        QTRY_COMPARE(data->selectedText(), data->text());
        QTest::keyClicks(w->DE_vat, QStringLiteral("21.03.2024"));
        QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 21));
        QApplication::processEvents();
        QCOMPARE(wOknie(netto), gdzieNetto);
        QTest::mouseClick(uchwyt, Qt::LeftButton, {}, gdzieNetto);
        QTRY_VERIFY(netto->hasFocus());
        QVERIFY(!w->Label_help_data->isVisible());
        QCOMPARE(wOknie(netto), gdzieNetto);
        QTRY_COMPARE(netto->selectedText(), netto->text());
        QTest::keyClicks(netto, QStringLiteral("1000"));
        QCOMPARE(netto->kwota(), Money::fromUnits(1000));
        // A second click into the field holding the focus places the cursor.
        QTest::mouseClick(uchwyt, Qt::LeftButton, {}, gdzieNetto);
        QApplication::processEvents();
        QVERIFY(!netto->hasSelectedText());
        m_t.okna.odpowiedzi = {0};
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QTRY_VERIFY(w.isNull());
    }

    void saleSplitsItsAmountsAndPostsBookAndRegisterRows()
    {
        m_zwroty.czekaj();
        m_t.okno->resize(1200, 900);
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("QX - SPRZEDAŻ"));
        QCOMPARE(w->Label_tytul->text(), QStringLiteral("Sprzedaż"));
        // Save and close are in sight without scrolling the fields.
        QTRY_VERIFY(!w->Button_OK->visibleRegion().isEmpty());
        QVERIFY(!w->Button_ESC->visibleRegion().isEmpty());
        QCOMPARE(w->CB_V[0]->text(), QStringLiteral("VAT 23%"));
        QCOMPARE(w->CB_V[1]->text(), QStringLiteral("VAT 8%"));
        QCOMPARE(w->CB_opis->currentText(), QStringLiteral("SPRZEDAŻ"));
        // The default mask: rates on, due date and the spare column off.
        QVERIFY(w->CB_V[0]->isChecked() && w->CE_n[0]->isEnabled());
        QVERIFY(!w->CB_termin->isChecked() && !w->DE_termin->isEnabled());
        QVERIFY(!w->CB_pusta->isChecked() && !w->CE_pusta->isEnabled());
        QVERIFY(w->Form_kontr_wybor->Edit_logo->hasFocus());
        QCOMPARE(w->JE_dzien->value(), 1);
        QVERIFY(!w->GB_V0->isEnabled());

        // A gross typed into an empty row is split; a gross typed over a
        // net changes nothing but itself.
        wpisz(w->CE_b[0], "123");
        QCOMPARE(w->CE_n[0]->text(), QStringLiteral("100,00"));
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("23,00"));
        wpisz(w->CE_b[0], "130");
        QCOMPARE(w->CE_n[0]->text(), QStringLiteral("100,00"));
        QVERIFY(w->Label_uwaga[0]->isVisible());
        QCOMPARE(w->Label_uwaga[0]->toolTip(), QStringLiteral("Netto + VAT ≠ Brutto"));
        // Unticking clears the row at once; ticking again and typing the net.
        w->CB_V[0]->setFocus();
        QTest::keyClick(w->CB_V[0], Qt::Key_Space);
        QVERIFY(!w->CB_V[0]->isChecked() && !w->CE_n[0]->isEnabled());
        QCOMPARE(w->CE_b[0]->text(), QStringLiteral("0,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("0,00"));
        QTest::keyClick(w->CB_V[0], Qt::Key_Space);
        wpisz(w->CE_n[0], "100");
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("23,00"));
        QCOMPARE(w->CE_b[0]->text(), QStringLiteral("123,00"));
        QVERIFY(!w->Label_uwaga[0]->isVisible());
        wpisz(w->CE_nV0, "10");
        QVERIFY(w->GB_V0->isEnabled());
        QCOMPARE(w->Label_Snetto->text().trimmed(), QStringLiteral("110,00"));
        QCOMPARE(w->Label_Svat->text().trimmed(), QStringLiteral("23,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("133,00"));

        // Enter walks the fields; the day moves the VAT date with it.
        w->Edit_dowod->setFocus();
        QTest::keyClicks(w->Edit_dowod, QStringLiteral("FV 1/03"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_Return);
        QVERIFY(!w->Edit_dowod->hasFocus());
        w->Form_kontr_wybor->Edit_nazwa->setText(QStringLiteral("Odbiorca sp. z o.o."));
        w->JE_dzien->setValue(12);
        QCOMPARE(w->DE_vat->date(), QDate(2024, 3, 12));
        zrzut(w, "qx_sprzedaz");

        // Esc with amounts asks first: "Yes" keeps the form.
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Powrócić do edycji?"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(m_zwroty.id(), -1);

        // PgDn in the day edit posts (and does not step the day).
        w->JE_dzien->setFocus();
        QTest::keyClick(w->JE_dzien, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Czy zarejestrować podane wartości?"));
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult k = f().query("SELECT coto, sprzedaz, dowod, firma, lp_kpr, data_kpr FROM kpr WHERE id=?", {id});
        QCOMPARE(k.size(), size_t(1));
        QCOMPARE(k.at(0, "coto").toInt(), 1);
        QCOMPARE(k.at(0, "sprzedaz").toMoney(), Money::fromUnits(110));
        QCOMPARE(QString::fromStdString(k.at(0, "dowod").toString()).trimmed(), QStringLiteral("FV 1/03"));
        QCOMPARE(k.at(0, "lp_kpr").toInt(), 1);
        const db::QueryResult r = f().query("SELECT typ_rej, netto_a, vat_a, netto_V0, wart_br, lp_rej, sv_a, aktywnosc"
                                            " FROM rej WHERE id_wkpr=?", {id});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.at(0, "typ_rej").toString()).trimmed(), QStringLiteral("S"));
        QCOMPARE(r.at(0, "netto_a").toMoney(), Money::fromUnits(100));
        QCOMPARE(r.at(0, "vat_a").toMoney(), Money::fromUnits(23));
        QCOMPARE(r.at(0, "netto_V0").toMoney(), Money::fromUnits(10));
        QCOMPARE(r.at(0, "wart_br").toMoney(), Money::fromUnits(133));
        QCOMPARE(r.at(0, "lp_rej").toInt(), 1);
        QCOMPARE(r.at(0, "sv_a").toMoney(), Money::fromUnits(23));
        const QString maska = QStringLiteral("000XXXXXXXXXX00X0000");
        QCOMPARE(QString::fromStdString(r.at(0, "aktywnosc").toString()).trimmed(), maska);
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id),
                                             QStringLiteral("QX_A_sprzedaz"), QString()),
                 maska);
    }

    void aFailedPostingKeepsTheFormAndLeavesNothing()
    {
        f().execute("CREATE EXCEPTION test_rej 'rejestr zamknięty'");
        f().execute("CREATE TRIGGER test_rej_bi FOR rej BEFORE INSERT AS BEGIN EXCEPTION test_rej; END");
        m_zwroty.czekaj();
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        wpisz(w->CE_n[0], "100");
        w->Edit_dowod->setText(QStringLiteral("FV 2/03"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QVERIFY(w && w->isVisible());
        QCOMPARE(m_zwroty.id(), -1);
        QVERIFY(zapisNieudany("rejestr zamknięty"));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
        // The form keeps what was typed; "No" to the question closes it with 0.
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("23,00"));
        m_t.okna.odpowiedzi = {2};
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        QCOMPARE(m_zwroty.id(), 0);
    }

    // A sale or purchase that names no contractor, has no number and no
    // amount is refused after "Tak" with what is missing, and nothing is
    // written; a number alone is enough to post a zero document.
    void anEmptyEntryIsRefusedAndNothingIsWritten()
    {
        struct Forma
        {
            const char *nazwa;
            std::function<TForm_QX_wpis *()> otworz;
        };
        const Forma formy[] = {
            {"sprzedaż", [this] { return pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1)); }},
            {"zakup", [this] { return pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1)); }},
        };
        for (const Forma &fo : formy) {
            m_zwroty.czekaj();
            QPointer<TForm_QX_wpis> w = fo.otworz();
            QVERIFY2(w, fo.nazwa);
            m_t.okna.odpowiedzi = {1};
            w->Edit_dowod->setFocus();
            QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
            QVERIFY2(w && w->isVisible(), fo.nazwa);
            QCOMPARE(m_zwroty.id(), -1);
            QVERIFY2(zapisNieudany("brak kontrahenta, numeru dowodu i kwot"), fo.nazwa);
            QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
            QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 0);
            m_t.okna.odpowiedzi = {0};
            QTest::keyClick(w->Edit_dowod, Qt::Key_Escape);
            QTRY_VERIFY(w.isNull());
        }
        m_zwroty.czekaj();
        QPointer<TForm_QX_sprzedaz> w = pokazana(pokaz_sprzedaz(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        w->Edit_dowod->setText(QStringLiteral("FV 3/03"));
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        QVERIFY(m_zwroty.id() > 0);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM rej").toInt(), 1);
    }

    void costsTakeTheirSharesAndAPercentFromTheDescription()
    {
        m_zwroty.czekaj();
        m_t.okno->resize(1200, 900);
        QPointer<TForm_QX_koszty> w = pokazana(pokaz_koszty(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("QX - koszty"));
        QCOMPARE(w->Button_vat[0]->text(), QStringLiteral("23%"));
        QCOMPARE(w->CB_opis->currentText(), QStringLiteral("KOSZT"));
        QVERIFY(w->CB_k_inne->isChecked() && w->CEn_k_inne->isEnabled());
        QVERIFY(!w->CB_odl_VAT->isChecked() && !w->CB_proc_vat->isEnabled());
        // "(VIES)" is a word, not a percentage; "(V50)" and "(P75)" are.
        w->CB_opis->setCurrentText(QStringLiteral("Usługa (VIES)"));
        QVERIFY(!w->CB_odl_VAT->isChecked());
        QCOMPARE(w->CB_proc_vat->currentText(), QStringLiteral("100"));
        wpisz(w->CEn_k_inne, "1000");
        w->Button_vat[0]->click();
        QCOMPARE(w->CEv_k_inne->text(), QStringLiteral("230,00"));
        QCOMPARE(w->CEb_k_inne->text(), QStringLiteral("1 230,00"));
        w->CB_opis->setCurrentText(QStringLiteral("Samochód (V50) (P75)"));
        QVERIFY(w->CB_odl_VAT->isChecked() && w->CB_odl_pit->isChecked());
        QCOMPARE(w->Label_Snetto->text().trimmed(), QStringLiteral("500,00"));
        QCOMPARE(w->Label_Svat->text().trimmed(), QStringLiteral("115,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("615,00"));
        QCOMPARE(w->Label_v->text().trimmed(), QStringLiteral("115,00"));
        QCOMPARE(w->Label_Snetto_kpr->text().trimmed(), QStringLiteral("836,25"));
        w->Edit_dowod->setText(QStringLiteral("FK 9"));
        zrzut(w, "qx_koszty");
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        const db::QueryResult k = f().query("SELECT coto, k_inne, pit_proc_odl, opis FROM kpr WHERE id=?", {id});
        QCOMPARE(k.at(0, "coto").toInt(), 3);
        QCOMPARE(k.at(0, "k_inne").toMoney(), *Money::parse("836.25"));
        QCOMPARE(k.at(0, "pit_proc_odl").toMoney(), Money::fromUnits(75));
        const db::QueryResult r = f().query(
            "SELECT typ_rej, netto_koszt, vat_koszt, wart_br, vat_proc_odl, odl_vat FROM rej WHERE id_wkpr=?", {id});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(QString::fromStdString(r.at(0, "typ_rej").toString()).trimmed(), QStringLiteral("K"));
        QCOMPARE(r.at(0, "netto_koszt").toMoney(), Money::fromUnits(500));
        QCOMPARE(r.at(0, "vat_koszt").toMoney(), Money::fromUnits(115));
        QCOMPARE(r.at(0, "wart_br").toMoney(), Money::fromUnits(615));
        QCOMPARE(r.at(0, "vat_proc_odl").toMoney(), Money::fromUnits(50));
        QCOMPARE(r.at(0, "odl_vat").toInt(), 1);
    }

    void costsLeftOutOfTheRegisterWriteTheBookRowOnly()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_koszty> w = pokazana(pokaz_koszty(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        // A gross typed alone is split by the rate button.
        wpisz(w->CEb_k_inne, "123");
        QCOMPARE(w->CEn_k_inne->text(), QStringLiteral("0,00"));
        w->Button_vat[0]->click();
        QCOMPARE(w->CEn_k_inne->text(), QStringLiteral("100,00"));
        QCOMPARE(w->CEv_k_inne->text(), QStringLiteral("23,00"));
        w->RadioButton[3]->setChecked(true);
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        QCOMPARE(f().queryValue("SELECT k_inne FROM kpr WHERE id=?", {id}).toMoney(), Money::fromUnits(100));
        QCOMPARE(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=?", id), 0);
    }

    // A payment date still on the due date moves with it when the due date
    // is changed by its keys; one set apart stays, and the book row gets
    // both as shown.
    void costsPaymentDateFollowsTheDueDate()
    {
        m_zwroty.czekaj();
        QPointer<TForm_QX_koszty> w = pokazana(pokaz_koszty(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        w->CB_termin->setChecked(true);
        w->CB_zapl->setChecked(true);
        const QDate d0 = w->DE_termin->date();
        QCOMPARE(w->DE_zapl->date(), d0);
        const auto zmienTermin = [&](Qt::Key k, int razy) {
            w->DE_termin->setFocus();
            QTRY_VERIFY(w->DE_termin->hasFocus());
            for (int i = 0; i < razy; ++i)
                QTest::keyClick(w->DE_termin, k);
            w->Edit_dowod->setFocus();
            QTRY_VERIFY(!w->DE_termin->hasFocus());
        };
        zmienTermin(Qt::Key_Plus, 3);
        QCOMPARE(w->DE_termin->date(), d0.addDays(3));
        QCOMPARE(w->DE_zapl->date(), d0.addDays(3));
        // Entering and leaving without a change moves nothing.
        zmienTermin(Qt::Key_Plus, 0);
        QCOMPARE(w->DE_zapl->date(), d0.addDays(3));
        w->DE_zapl->setFocus();
        QTRY_VERIFY(w->DE_zapl->hasFocus());
        QTest::keyClick(w->DE_zapl, Qt::Key_Minus);
        QCOMPARE(w->DE_zapl->date(), d0.addDays(2));
        zmienTermin(Qt::Key_Plus, 2);
        QCOMPARE(w->DE_termin->date(), d0.addDays(5));
        QCOMPARE(w->DE_zapl->date(), d0.addDays(2));

        wpisz(w->CEn_k_inne, "100");
        w->Edit_dowod->setText(QStringLiteral("FK 7"));
        w->RadioButton[3]->setChecked(true);
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|') + u'#' + m_t.okna.pytania.join(u'|')));
        const db::QueryResult r = f().query("SELECT termin, data_zapl FROM kpr WHERE id=?", {m_zwroty.id()});
        QCOMPARE(r.size(), size_t(1));
        QCOMPARE(r.at(0, "termin").toDate().dayNumber(), TDate::fromQDate(d0.addDays(5)).dayNumber());
        QCOMPARE(r.at(0, "data_zapl").toDate().dayNumber(), TDate::fromQDate(d0.addDays(2)).dayNumber());
    }

    void purchaseWritesTheBookRowAndThePurchaseAndCostRows()
    {
        m_t.okno->resize(1200, 900);
        m_zwroty.czekaj();
        QPointer<TForm_QX_zakup> w = pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("QX - zakup"));
        QCOMPARE(w->CB_V[0]->text(), QStringLiteral("VAT 23%"));
        QCOMPARE(w->CB_opis->currentText(), QStringLiteral("ZAKUP"));
        // Default mask "000XXXXX00XX0000": rates, 0 %, no VAT and costs on.
        QVERIFY(w->CB_koszt->isChecked() && w->CE_nK->isEnabled());
        QVERIFY(!w->CB_V_marza->isChecked() && !w->CE_V_marza->isEnabled());
        wpisz(w->CE_b[0], "123");
        QCOMPARE(w->CE_n[0]->text(), QStringLiteral("100,00"));
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("23,00"));
        wpisz(w->CE_bV0, "100");
        QCOMPARE(w->CE_nV0->text(), QStringLiteral("100,00"));
        QCOMPARE(w->CE_vV0->text(), QStringLiteral("0,00"));
        wpisz(w->CE_nK, "10");
        wpisz(w->CE_vK, "2,30");
        QCOMPARE(w->Label_CE_nVK->text().trimmed(), QStringLiteral("12,30"));
        QCOMPARE(w->Label_Snetto->text().trimmed(), QStringLiteral("200,00"));
        QCOMPARE(w->Label_Sbrutto->text().trimmed(), QStringLiteral("223,00"));
        w->Edit_dowod->setText(QStringLiteral("FZ 3"));
        zrzut(w, "qx_zakup");
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        const db::QueryResult k = f().query("SELECT coto, zakup, k_uboczny FROM kpr WHERE id=?", {id});
        QCOMPARE(k.at(0, "coto").toInt(), 2);
        QCOMPARE(k.at(0, "zakup").toMoney(), Money::fromUnits(200));
        QCOMPARE(k.at(0, "k_uboczny").toMoney(), Money::fromUnits(10));
        const db::QueryResult r = f().query("SELECT typ_rej, netto_a, vat_a, netto_V0, wart_br, netto_koszt, vat_koszt,"
                                            " vat_proc_odl FROM rej WHERE id_wkpr=? ORDER BY typ_rej DESC", {id});
        QCOMPARE(r.size(), size_t(2));
        QCOMPARE(QString::fromStdString(r.at(0, "typ_rej").toString()).trimmed(), QStringLiteral("Z"));
        QCOMPARE(r.at(0, "netto_a").toMoney(), Money::fromUnits(100));
        QCOMPARE(r.at(0, "wart_br").toMoney(), Money::fromUnits(223));
        QCOMPARE(QString::fromStdString(r.rows[1][0].toString()).trimmed(), QStringLiteral("K"));
        QCOMPARE(r.rows[1][5].toMoney(), Money::fromUnits(10));
        QCOMPARE(r.rows[1][6].toMoney(), *Money::parse("2.30"));
        QCOMPARE(r.rows[1][4].toMoney(), *Money::parse("12.30"));
        QCOMPARE(r.rows[1][7].toMoney(), Money::fromUnits(100));

        // Not to the register: the book row alone, costs with VAT included.
        m_zwroty.czekaj();
        w = pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        wpisz(w->CE_n[0], "50");
        wpisz(w->CE_nK, "10");
        wpisz(w->CE_vK, "2,30");
        w->cb_niedorej->setChecked(true);
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY(w.isNull());
        QVERIFY(m_zwroty.id() > 0);
        QCOMPARE(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=?", m_zwroty.id()), 0);
        QCOMPARE(f().queryValue("SELECT zakup FROM kpr WHERE id=?", {m_zwroty.id()}).toMoney(), Money::fromUnits(50));
    }

    // A purchase's description and its contractor's name typed key by key
    // past what their columns hold (the book's description 30 characters,
    // the name 50, as the firm's structure makes them): under the program's
    // keys rule the key past the column is refused at once beside the field
    // with its length, each key after it too, and what the fields show is
    // what the book and the register keep.
    void aTextPastItsColumnIsRefusedAtItsLengthAndSavedAsShown()
    {
        std::unique_ptr<QObject> regula(kwoty::odmowaKlawiszyPol(*qApp));
        m_t.okno->resize(1200, 900);
        m_zwroty.czekaj();
        QPointer<TForm_QX_zakup> w = pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QCOMPARE(dlugoscKolumny("KPR", "OPIS"), 30);
        QCOMPARE(dlugoscKolumny("KPR", "FIRMA"), 50);
        const auto wpiszPrzez = [&](QWidget *pole, const QString &klawisze) {
            pole->setFocus(Qt::TabFocusReason);
            if (!QTest::qWaitFor([pole] { return pole->hasFocus(); }, 5000))
                return QStringList{QStringLiteral("no focus")};
            if (auto *c = qobject_cast<QComboBox *>(pole))
                c->lineEdit()->selectAll();
            else
                static_cast<QLineEdit *>(pole)->selectAll();
            testing::PudloOdmow odmowy;
            testing::wpiszKlawiszami(pole, klawisze);
            return odmowy.pokazane;
        };
        // each key past the column, with the text it would have made
        const auto pozaKolumna = [](const QString &t, int n) {
            QStringList l;
            for (qsizetype i = n; i < t.size(); ++i)
                l << kwoty::komunikatDlugosci(n) + u'/' + t.left(n) + t.at(i);
            return l;
        };
        const QString opis = QStringLiteral("Zakup towarów 100,00 EUR kurs 4,2512");
        QCOMPARE(wpiszPrzez(w->CB_opis, opis), pozaKolumna(opis, 30));
        QCOMPARE(w->CB_opis->currentText(), opis.left(30));
        const QString nazwa = QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Kowalski i Synowie sp. j.");
        QCOMPARE(wpiszPrzez(w->Form_kontr_wybor->Edit_nazwa, nazwa), pozaKolumna(nazwa, 50));
        QCOMPARE(w->Form_kontr_wybor->Edit_nazwa->text(), nazwa.left(50));
        wpisz(w->CE_n[0], "100");
        w->Edit_dowod->setText(QStringLiteral("FZ 4"));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        const db::QueryResult k = f().query("SELECT opis, firma FROM kpr WHERE id=?", {id});
        QCOMPARE(tekst(k, "opis"), opis.left(30).trimmed());
        QCOMPARE(tekst(k, "firma"), nazwa.left(50).trimmed());
        const db::QueryResult r = f().query("SELECT firma FROM rej WHERE id_wkpr=?", {id});
        QCOMPARE(tekst(r, "firma"), nazwa.left(50).trimmed());
    }

    // "Netto 23 %" of a purchase holding 100,00: a lone "-" left by Tab,
    // Enter or a click on "Zapisz" is refused, the net it held shown again
    // and the VAT, gross and totals as they were; the entry is saved with
    // what is typed next, never with 0,00.
    void aLoneMinusInThePurchaseNetIsRefusedByEveryWayOut()
    {
        m_t.okno->resize(1200, 900);
        m_zwroty.czekaj();
        QPointer<TForm_QX_zakup> w = pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        w->Edit_dowod->setText(QStringLiteral("FZ 7"));
        wpisz(w->CE_nVnoV, "10");
        // Esc with a lone "-" in the net asks first; back to editing, the
        // net shows what it held, the VAT with it, and nothing is saved.
        wpisz(w->CE_n[0], "100");
        w->CE_n[0]->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->CE_n[0]->hasFocus());
        w->CE_n[0]->selectAll();
        QTest::keyClicks(w->CE_n[0], QStringLiteral("-"));
        m_t.okna.odpowiedzi = {1};
        QTest::keyClick(w->CE_n[0], Qt::Key_Escape);
        QCOMPARE(m_t.okna.pytania.value(m_t.okna.pytania.size() - 1), QStringLiteral("Powrócić do edycji?"));
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->CE_n[0]->text(), QStringLiteral("100,00"));
        QCOMPARE(w->CE_v[0]->text(), QStringLiteral("23,00"));
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);
        const QString blad = testing::sprawdzMinusPrzyWyjsciu(QStringLiteral("Netto 23 %"), [&] {
            wpisz(w->CE_n[0], "100");
            w->Edit_dowod->setFocus();
            const auto sumy = [&w] {
                QStringList s{w->CE_v[0]->text(), w->CE_b[0]->text()};
                for (QLabel *l : {w->Label_Snetto, w->Label_Svat, w->Label_Sbrutto})
                    s << l->text().trimmed();
                return s;
            };
            const auto zapisane = [this] { return pierwszaKwota("SELECT netto_a FROM rej WHERE typ_rej='Z'"); };
            return testing::EkranMinusa{w->CE_n[0], w->Button_OK, sumy,
                                        {QStringLiteral("1,15"), QStringLiteral("6,15"), QStringLiteral("15,00"),
                                         QStringLiteral("1,15"), QStringLiteral("16,15")},
                                        zapisane};
        });
        QVERIFY2(blad.isEmpty(), qPrintable(blad + u' ' + m_t.okna.komunikaty.join(u'|')));
        QTRY_VERIFY(w.isNull());
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 1);
        QCOMPARE(kwota("SELECT zakup FROM kpr WHERE id=?", id), Money::fromUnits(15));
        QCOMPARE(kwota("SELECT vat_a FROM rej WHERE id_wkpr=? AND typ_rej='Z'", id), *Money::parse("1.15"));
    }

    // A new bookkeeper types the counterparty into "Logo" alone: no
    // contractor has that logo, the name stays empty, and the entry would
    // be saved with no counterparty. Esc asks before the logo is dropped;
    // the save asks, No (the default) goes back to the name, and the
    // purchase is saved with the name typed there, book and register row.
    void aPurchaseWithOnlyTheLogoTypedIsNotSavedWithoutAWord()
    {
        m_t.okno->resize(1200, 900);
        m_zwroty.czekaj();
        QPointer<TForm_QX_zakup> w = pokazana(pokaz_zakup(m_t.okno.get(), nullptr, ksiega(), 1));
        QVERIFY(w);
        QLineEdit *logo = w->Form_kontr_wybor->Edit_logo;
        logo->setFocus();
        QTRY_VERIFY(logo->hasFocus());
        QTest::keyClicks(logo, QStringLiteral("Hurtownia Zbyszko"));
        QTest::keyClick(logo, Qt::Key_Tab);
        QVERIFY(!w->Form_kontr_wybor->Label_wstawiono->isVisible());
        m_t.okna.odpowiedzi = {1};
        w->Button_ESCClick();
        QCOMPARE(m_t.okna.pytania.value(m_t.okna.pytania.size() - 1), QStringLiteral("Powrócić do edycji?"));
        QVERIFY(w && w->isVisible());

        wpisz(w->CE_n[0], "100");
        w->Edit_dowod->setText(QStringLiteral("FZ 9"));
        const qsizetype pytan = m_t.okna.pytania.size();
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QCOMPARE(m_t.okna.pytania.mid(pytan),
                 QStringList{QStringLiteral("Logo „Hurtownia Zbyszko” nie wskazało kontrahenta, a nazwa jest pusta.\n"
                                            "Zapisać wpis bez danych kontrahenta?")});
        QVERIFY(w && w->isVisible());
        QTRY_VERIFY(w->Form_kontr_wybor->Edit_nazwa->hasFocus());
        QCOMPARE(f().queryValue("SELECT COUNT(*) FROM kpr").toInt(), 0);

        QTest::keyClicks(w->Form_kontr_wybor->Edit_nazwa, QStringLiteral("Hurtownia Zbyszko sp. j."));
        QTest::keyClick(w->Edit_dowod, Qt::Key_PageDown);
        QTRY_VERIFY2(w.isNull(), qPrintable(m_t.okna.komunikaty.join(u'|')));
        const int id = m_zwroty.id();
        QVERIFY(id > 0);
        QCOMPARE(EkranKsiegi::tekst("SELECT firma FROM kpr WHERE id=?", id), QStringLiteral("Hurtownia Zbyszko sp. j."));
        QCOMPARE(EkranKsiegi::tekst("SELECT firma FROM rej WHERE id_wkpr=? AND typ_rej='Z'", id),
                 QStringLiteral("Hurtownia Zbyszko sp. j."));
    }


    void theBrowserOpensTheFormsAndShowsThePostedRows()
    {
        remanent();
        TForm_KPR *kpr = przegladarka();
        QVERIFY(kpr);
        grids::TForm_grid *ramka = kpr->forma_grida;
        const int przed = ramka->CDS.recordCount();

        // Choice 1: the sale form, docked; its row shows when it closes.
        bool wypelniono = false;
        wybierz(Qt::Key_S);
        QTimer *czas = poForme<TForm_QX_sprzedaz>([&](TForm_QX_sprzedaz *s) {
            s->Edit_dowod->setText(QStringLiteral("FV 5/03"));
            s->CE_n[0]->setText(QStringLiteral("200,00"));
            s->CE_v[0]->setText(QStringLiteral("46,00"));
            s->CE_b[0]->setText(QStringLiteral("246,00"));
            wypelniono = true;
            s->Button_OKClick();
        });
        kpr->Button_F3Click();
        delete czas;
        QVERIFY(wypelniono);
        QCOMPARE(ramka->CDS.recordCount(), przed + 1);
        QVERIFY(ramka->CDS.locate("ID", {db::Value(m_zwroty.id())}));
        QCOMPARE(ramka->CDS.fieldByName("SPRZEDAZ").asCurrency(), Money::fromUnits(200));

        // Choice 10: the book-only sale, modal; remembered for the register.
        wybierz(Qt::Key_D);
        naModalnym<TForm_rfd>([this](TForm_rfd *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Sprzedaż"));
            QCOMPARE(d->Edit_opis->text(), QStringLiteral("Sprzedaż"));
            QCOMPARE(d->JE_dzien->value(), 1);
            d->Edit_dowod->setText(QStringLiteral("Par 7"));
            d->CE_ba->setText(QStringLiteral("55,50"));
            d->CB_rfd->setChecked(true);
            zrzut(d, "qx_rfd");
            QTest::keyClick(d->CE_ba, Qt::Key_PageDown);
        });
        kpr->Button_F3Click();
        const int id = kpr->biezace_id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(ramka->CDS.recordCount(), przed + 2);
        const db::QueryResult k = f().query("SELECT coto, sprzedaz, firma, termin, data_zapl, data_kpr FROM kpr WHERE id=?", {id});
        QCOMPARE(k.at(0, "coto").toInt(), 1);
        QCOMPARE(k.at(0, "sprzedaz").toMoney(), *Money::parse("55.50"));
        QCOMPARE(QString::fromStdString(k.at(0, "firma").toString()).trimmed(), QString());
        QCOMPARE(k.at(0, "termin").toDate().dayNumber(), k.at(0, "data_kpr").toDate().dayNumber());
        QCOMPARE(ile("SELECT COUNT(*) FROM rej WHERE id_wkpr=?", id), 0);
        QCOMPARE(m_t.dm->rfd.nr_dok, QStringLiteral("Par 7"));
        QCOMPARE(m_t.dm->rfd.kwota, *Money::parse("55.50"));
        QCOMPARE(m_t.dm->konfiguracja_czytaj(QStringLiteral("FIRMA") + QString::number(m_t.dm->firma.id),
                                             QStringLiteral("rfd"), QString()),
                 QStringLiteral("T"));
    }
    // The book's running numbers in date order, with each row's document.
    QStringList numeracja()
    {
        const db::QueryResult r = f().query("SELECT lp_kpr, dowod FROM kpr WHERE nr_kpr=? AND COALESCE(skasowany, 'N')<>'T' ORDER BY data_kpr, id", {m_ks});
        QStringList w;
        for (size_t i = 0; i < r.rows.size(); ++i)
            w << QString::number(r.rows[i][0].toInt()) + u' ' + QString::fromStdString(r.rows[i][1].toTrimmed());
        return w;
    }
    void wpisKsiegi(int lp, int dzien, const char *dowod)
    {
        const int id = static_cast<int>(f().nextId("KPR_ID_GEN"));
        f().execute("INSERT INTO kpr (id, nr_kpr, data_kpr, lp_kpr, dowod, zakup, sprzedaz, przychod, k_uboczny, "
                    "k_wynagr, k_inne, pusta, ulga_bir, coto, skasowany, kto, kiedy) VALUES (?, ?, ?, ?, ?, "
                    "0, 10, 10, 0, 0, 0, 0, 0, 1, 'N', 'ADM', CURRENT_TIMESTAMP)",
                    {id, m_ks, db::Date{2024, 3, dzien}, lp, std::string(dowod)});
    }

    // The closing stock-taking is no copy of the opening one unseen: PgDn
    // over the value still as proposed asks whether it is the stock
    // counted, No (the default) goes back to the value with nothing
    // written, Yes saves it with no second question. Typed over, the value
    // saves as any other.
    void aCurrentStockTakingTakesTheOpeningValueOnlyConfirmed()
    {
        remanent();
        TForm_KPR *kpr = przegladarka();
        QVERIFY(kpr);
        const QString pytanie = QStringLiteral("Wartość remanentu (1 000,00) przepisano z remanentu otwierającego z "
                                               "01.01.2024. Zaksięgować remanent bieżący z tą wartością?");
        wybierz(Qt::Key_B);
        naModalnym<TForm_rem>([&](TForm_rem *d) {
            QTRY_VERIFY(d->Edit_nr->hasFocus());
            m_t.okna.pytania.clear();
            QTest::keyClick(d->Edit_nr, Qt::Key_PageDown);
            QCOMPARE(m_t.okna.pytania, QStringList{pytanie});
            QVERIFY(d->isVisible());
            QTRY_VERIFY(d->CE_wart->hasFocus());
            QCOMPARE(d->CE_wart->selectedText(), TForm_QX_wpis::tekstKwoty(Money::fromUnits(1000)));
            QCOMPARE(ile("SELECT COUNT(*) FROM kpr WHERE nr_kpr=? AND coto=98", m_ks), 0);
            QVERIFY(d->Label_propozycja->isVisible());
            m_t.okna.odpowiedzi.push_back(1);
            QTest::keyClick(d->CE_wart, Qt::Key_PageDown);
        });
        kpr->Button_F3Click();
        QCOMPARE(m_t.okna.pytania, (QStringList{pytanie, pytanie}));
        const int id = kpr->biezace_id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT zakup FROM kpr WHERE id=? AND coto=98", {id}).toMoney(), Money::fromUnits(1000));

        // An opening stock-taking of nothing proposes nothing to confirm.
        f().execute("UPDATE kpr SET zakup=0 WHERE nr_kpr=? AND coto=99", {m_ks});
        wybierz(Qt::Key_B);
        naModalnym<TForm_rem>([&](TForm_rem *d) {
            QCOMPARE(d->CE_wart->text(), TForm_QX_wpis::tekstKwoty(Money()));
            QVERIFY(!d->Label_propozycja->isVisible());
            m_t.okna.pytania.clear();
            QTest::keyClick(d->Edit_nr, Qt::Key_Escape);
        });
        kpr->Button_F3Click();
        QCOMPARE(m_t.okna.pytania, QStringList());
    }

    // Esc over a stock-taking with a value typed asks "Zapisać zmiany?":
    // "Tak" saves what was typed, with no second question.
    void escOverATypedStockTakingSavesItOnYes()
    {
        remanent();
        TForm_KPR *kpr = przegladarka();
        QVERIFY(kpr);
        wybierz(Qt::Key_B);
        naModalnym<TForm_rem>([this](TForm_rem *d) {
            QTRY_VERIFY(d->Edit_nr->hasFocus());
            wpisz(d->CE_wart, "2500");
            m_t.okna.pytania.clear();
            m_t.okna.odpowiedzi.push_back(1);
            QTest::keyClick(d->CE_wart, Qt::Key_Escape);
        });
        kpr->Button_F3Click();
        QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
        const int id = kpr->biezace_id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT zakup FROM kpr WHERE id=? AND coto=98", {id}).toMoney(), Money::fromUnits(2500));
    }

    // A stock-taking's date typed as a day no month has ("32.03.2024"), then
    // a click on "Zapisz": nothing posted, the reason beside the date and
    // the focus in it; "31.03.2024" then posts it on that day.
    void aStockTakingDateOfNoDayIsNotPostedByAClick()
    {
        remanent();
        TForm_KPR *kpr = przegladarka();
        QVERIFY(kpr);
        wybierz(Qt::Key_B);
        QString blad = QStringLiteral("the stock-taking never opened");
        naModalnym<TForm_rem>([&](TForm_rem *d) {
            blad.clear();
            QTRY_VERIFY(d->Edit_nr->hasFocus());
            wpisz(d->CE_wart, "2500");
            const auto data = [d](const char *t) {
                d->DE_data->setFocus(Qt::TabFocusReason);
                QTRY_VERIFY(d->DE_data->hasFocus());
                d->DE_data->selectAll();
                QTest::keyClicks(d->DE_data, QString::fromLatin1(t));
            };
            testing::PudloOdmow odmowy;
            data("32.03.2024");
            const qsizetype przed = odmowy.pokazane.size();
            QTest::mouseClick(d->Button_OK, Qt::LeftButton);
            if (!d->isVisible() || odmowy.pokazane.size() <= przed || !d->DE_data->hasFocus())
                blad = QStringLiteral("refused not beside the date: ") + odmowy.pokazane.join(u'|');
            else if (!odmowy.pokazane.last().endsWith(QStringLiteral("/32.03.2024")))
                blad = odmowy.pokazane.last();
            if (f().queryValue("SELECT COUNT(*) FROM kpr WHERE coto=98").toInt() != 0)
                blad += QStringLiteral(" posted");
            data("31.03.2024");
            QTest::mouseClick(d->Button_OK, Qt::LeftButton);
            if (!QTest::qWaitFor([d] { return !d->isVisible(); }, 5000)) {
                blad += QStringLiteral(" not posted: ") + odmowy.pokazane.join(u'|') + u'#'
                        + m_t.okna.komunikaty.join(u'|') + u'#' + d->DE_data->findChild<QLineEdit *>()->text();
                m_t.okna.odpowiedzi = {2};
                static_cast<QDialog *>(d)->done(0);
            }
        });
        kpr->Button_F3Click();
        QVERIFY2(blad.isEmpty(), qPrintable(blad));
        QTRY_COMPARE(f().queryValue("SELECT COUNT(*) FROM kpr WHERE coto=98").toInt(), 1);
        QCOMPARE(f().queryValue("SELECT data_kpr FROM kpr WHERE coto=98").toDate().dayNumber(),
                 TDate::fromYmd(2024, 3, 31).dayNumber());
    }

    // A stock-taking the book refuses stays on the form with what was typed
    // (it closed, the value typed gone); "Zapisz" once the book takes it
    // again posts it.
    void aStockTakingTheBookRefusesStaysToBeSavedAgain()
    {
        remanent();
        TForm_KPR *kpr = przegladarka();
        QVERIFY(kpr);
        f().execute("CREATE EXCEPTION test_kpr_rem 'księga zamknięta'");
        f().execute("CREATE TRIGGER test_kpr_rem_bi FOR kpr BEFORE INSERT AS BEGIN EXCEPTION test_kpr_rem; END");
        QStringList przebieg;
        wybierz(Qt::Key_B);
        naModalnym<TForm_rem>([&](TForm_rem *d) {
            QTRY_VERIFY(d->Edit_nr->hasFocus());
            wpisz(d->CE_wart, "2750,25");
            m_t.okna.komunikaty.clear();
            m_t.okna.odpowiedzi.push_back(1);
            QTest::keyClick(d->CE_wart, Qt::Key_PageDown);
            przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
            if (!d->isVisible())
                return;
            przebieg << m_t.okna.komunikaty.join(u'|').section(u'/', 0, 1) << d->CE_wart->text();
            f().execute("DROP TRIGGER test_kpr_rem_bi");
            m_t.okna.odpowiedzi.push_back(1);
            QTest::keyClick(d->CE_wart, Qt::Key_PageDown);
        });
        kpr->Button_F3Click();
        QCOMPARE(przebieg, (QStringList{QStringLiteral("otwarty"), QStringLiteral("BŁĄD/Remanent nie został zapisany"),
                                        QStringLiteral("2 750,25")}));
        const int id = kpr->biezace_id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(f().queryValue("SELECT zakup FROM kpr WHERE id=? AND coto=98", {id}).toMoney(), *Money::parse("2750.25"));
    }

    void stockTakingIsPostedChangedAndRenumbersTheBook()
    {
        remanent();
        f().execute("UPDATE kpr SET lp_kpr=1 WHERE nr_kpr=?", {m_ks});
        wpisKsiegi(2, 5, "FV 1");
        wpisKsiegi(3, 20, "FV 2");
        TForm_KPR *kpr = przegladarka();
        QVERIFY(kpr);
        grids::TForm_grid *ramka = kpr->forma_grida;
        const int przed = ramka->CDS.recordCount();

        // Esc with nothing typed closes at once; with something typed it asks
        // "Zapisać zmiany?": "Anuluj" stays with what was typed, "Nie"
        // closes writing nothing.
        wybierz(Qt::Key_B);
        naModalnym<TForm_rem>([this](TForm_rem *d) {
            QTRY_VERIFY(d->Edit_nr->hasFocus());
            m_t.okna.pytania.clear();
            QTest::keyClick(d->Edit_nr, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania, QStringList());
        });
        kpr->Button_F3Click();
        QCOMPARE(ile("SELECT COUNT(*) FROM kpr WHERE nr_kpr=?", m_ks), 3);
        wybierz(Qt::Key_B);
        naModalnym<TForm_rem>([this](TForm_rem *d) {
            QTRY_VERIFY(d->Edit_nr->hasFocus());
            QTest::keyClick(d->Edit_nr, Qt::Key_End);
            QTest::keyClicks(d->Edit_nr, QStringLiteral("/X"));
            wpisz(d->CE_wart, "2500");
            m_t.okna.pytania.clear();
            m_t.okna.odpowiedzi.push_back(3);
            QTest::keyClick(d->CE_wart, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zapisać zmiany?")});
            QVERIFY(d->isVisible());
            QCOMPARE(d->CE_wart->text(), TForm_QX_wpis::tekstKwoty(Money::fromUnits(2500)));
            m_t.okna.odpowiedzi.push_back(2);
            QTest::keyClick(d->Edit_nr, Qt::Key_Escape);
            QCOMPARE(m_t.okna.pytania.size(), 2);
        });
        kpr->Button_F3Click();
        QCOMPARE(ramka->CDS.recordCount(), przed);
        QCOMPARE(ile("SELECT COUNT(*) FROM kpr WHERE nr_kpr=?", m_ks), 3);

        // Choice 8: a current stock-taking, proposed from the opening one and
        // the month's highest day, dated within the work month only; the
        // value typed is the bookkeeper's own, asked no more about.
        wybierz(Qt::Key_B);
        naModalnym<TForm_rem>([this](TForm_rem *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Remanent"));
            QCOMPARE(d->Label_tytul->text(), QStringLiteral("Remanent bieżący"));
            QCOMPARE(d->Edit_nr->text(), QStringLiteral("Rem-B"));
            QCOMPARE(d->Edit_opis->text(), QStringLiteral("Remanent bieżący"));
            QCOMPARE(d->CE_wart->text(), TForm_QX_wpis::tekstKwoty(Money::fromUnits(1000)));
            QCOMPARE(d->Label_propozycja->text(),
                     QStringLiteral("Propozycja: wartość remanentu otwierającego z 01.01.2024"));
            QVERIFY2(testing::tekstNiewidoczny(d->Label_propozycja).isEmpty(),
                     qPrintable(testing::tekstNiewidoczny(d->Label_propozycja)));
            QCOMPARE(d->DE_data->date(), QDate(2024, 3, 20));
            QCOMPARE(d->Label_daty_dop->text(), QStringLiteral("01.03.2024 - 31.03.2024"));
            QCOMPARE(d->DE_data->minimumDate(), QDate(2024, 3, 1));
            QCOMPARE(d->DE_data->maximumDate(), QDate(2024, 3, 31));
            QTRY_VERIFY(d->Edit_nr->hasFocus());
            QTest::keyClick(d->Edit_nr, Qt::Key_End);
            QTest::keyClicks(d->Edit_nr, QStringLiteral("/03"));
            d->DE_data->setDate(QDate(2024, 3, 10));
            // A stock is never negative: the minus is refused at its key with
            // the field's bounds, the value held kept (it was taken, then
            // made 0,00 without a word when the field was left).
            {
                testing::PudloOdmow pudlo;
                d->CE_wart->setFocus();
                QTRY_VERIFY(d->CE_wart->hasFocus());
                d->CE_wart->selectAll();
                QTest::keyClick(d->CE_wart, '-');
                QCOMPARE(pudlo.pokazane.size(), 1);
                QVERIFY2(pudlo.pokazane.first().startsWith(
                             QStringLiteral("Kwota spoza zakresu od 0,00 do 999 999 999,00/")),
                         qPrintable(pudlo.pokazane.join(u'|')));
                QVERIFY2(pudlo.niewidoczne.isEmpty(), qPrintable(pudlo.niewidoczne.join(u'|')));
                QCOMPARE(d->CE_wart->text(), TForm_QX_wpis::tekstKwoty(Money::fromUnits(1000)));
            }
            wpisz(d->CE_wart, "2500,50");
            QCOMPARE(d->CE_wart->text(), TForm_QX_wpis::tekstKwoty(*Money::parse("2500.50")));
            QVERIFY(!d->Label_propozycja->isVisible());
            m_t.okna.pytania.clear();
            // a bare comma clicked away from is refused, the value held shown again
            const QString blad = testing::odmowaPoKliknieciu(d->CE_wart, QStringLiteral(","), d->Edit_opis);
            QVERIFY2(blad.isEmpty(), qPrintable(blad));
            zrzut(d, "qx_rem");
            QTest::keyClick(d->CE_wart, Qt::Key_PageDown);
        });
        kpr->Button_F3Click();
        const int id = kpr->biezace_id();
        QVERIFY2(id > 0, qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(m_t.okna.pytania, QStringList{QStringLiteral("Zaksięgować remanent?")});
        QCOMPARE(ramka->CDS.recordCount(), przed + 1);
        const db::QueryResult k = f().query("SELECT coto, zakup, dowod, opis, data_kpr, kto FROM kpr WHERE id=?", {id});
        QCOMPARE(k.at(0, "coto").toInt(), 98);
        QCOMPARE(k.at(0, "zakup").toMoney(), *Money::parse("2500.50"));
        QCOMPARE(QString::fromStdString(k.at(0, "dowod").toTrimmed()), QStringLiteral("Rem-B/03"));
        QCOMPARE(QString::fromStdString(k.at(0, "opis").toTrimmed()), QStringLiteral("Remanent bieżący"));
        QCOMPARE(k.at(0, "data_kpr").toDate().dayNumber(), (db::Date{2024, 3, 10}).dayNumber());
        QCOMPARE(numeracja(), (QStringList{"1 Rem-0", "2 FV 1", "3 Rem-B/03", "4 FV 2"}));

        // F4 on it, "Korekta wartości remanentu": the value alone, no renumbering.
        QVERIFY(ramka->CDS.locate("ID", {db::Value(id)}));
        naModalnym<TForm_taknie>([](TForm_taknie *t) {
            QCOMPARE(t->Label_tytul->text(), QStringLiteral("Wskazany dokument jest REMANENTEM bieżącym"));
            QTest::keyClick(t, Qt::Key_Return);
        });
        naModalnym<TForm_rem>([this](TForm_rem *d) {
            QCOMPARE(d->Label_tytul->text(), QStringLiteral("REMANENT - EDYCJA"));
            QVERIFY(!d->DE_data->isEnabled());
            QVERIFY(d->CE_wart->isEnabled());
            wpisz(d->CE_wart, "3000");
            m_t.okna.odpowiedzi.push_back(1);
            QTest::keyClick(d->Edit_nr, Qt::Key_PageDown);
        });
        kpr->Button_F4Click();
        QCOMPARE(kpr->biezace_id(), id);
        QVERIFY2(f().queryValue("SELECT zakup FROM kpr WHERE id=?", {id}).toMoney() == Money::fromUnits(3000),
                 qPrintable(m_t.okna.komunikaty.join(u'|')));
        QCOMPARE(numeracja(), (QStringList{"1 Rem-0", "2 FV 1", "3 Rem-B/03", "4 FV 2"}));

        // "Zmieniana daty remanentu": moved before FV 1, the book renumbered.
        QVERIFY(ramka->CDS.locate("ID", {db::Value(id)}));
        // Picked by a click: an arrow key depends on where the focus landed
        // as the dialog showed, which varies under load.
        naModalnym<TForm_taknie>([](TForm_taknie *t) {
            QCOMPARE(t->pan.size(), 5);
            QCOMPARE(t->pan[2]->caption, QStringLiteral("Zmieniana daty remanentu"));
            t->PanelClick(t->pan[2]);
        });
        naModalnym<TForm_rem>([this](TForm_rem *d) {
            QVERIFY(d->DE_data->isEnabled());
            QVERIFY(!d->CE_wart->isEnabled());
            d->DE_data->setDate(QDate(2024, 3, 4));
            m_t.okna.odpowiedzi.push_back(1);
            QTest::keyClick(d->Edit_nr, Qt::Key_PageDown);
        });
        f().execute("UPDATE kpr SET kto='INNY', kiedy='2001-01-01 00:00:00' WHERE id=?", {id});
        kpr->Button_F4Click();
        QCOMPARE(kpr->biezace_id(), id);
        QCOMPARE(numeracja(), (QStringList{"1 Rem-0", "2 Rem-B/03", "3 FV 1", "4 FV 2"}));
        QCOMPARE(f().queryValue("SELECT zakup FROM kpr WHERE id=?", {id}).toMoney(), Money::fromUnits(3000));
        // A change stamps who and when, as a new row.
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT kto FROM kpr WHERE id=?", {id}).toTrimmed()),
                 login_operatora);
        QVERIFY(f().queryValue("SELECT kiedy FROM kpr WHERE id=?", {id}).toTimestamp().date.year > 2001);

        // "Wydruk": the print options of a document, dated as the row, notes titled "Uwagi".
        QVERIFY(ramka->CDS.locate("ID", {db::Value(id)}));
        naModalnym<TForm_taknie>([](TForm_taknie *t) { t->PanelClick(t->pan[0]); });
        QDate dataDruku;
        QString uwagi;
        naModalnym<printing::TForm_druk>([&](printing::TForm_druk *d) {
            dataDruku = d->DE_data->date();
            for (QLabel *l : d->GB_dane->findChildren<QLabel *>())
                uwagi += l->text() + u'|';
            d->zamknij(QDialog::Rejected);
        });
        kpr->Button_F4Click();
        QCOMPARE(dataDruku, QDate(2024, 3, 4));
        QVERIFY2(uwagi.contains(QStringLiteral("Uwagi|")), qPrintable(uwagi));
        const QStringList linie = linieRemanentu(
            DaneRemanentu{2024, QStringLiteral("KPiR"), false, TDate::fromYmd(2024, 3, 4), QStringLiteral("Rem-B/03"),
                          QStringLiteral("Remanent bieżący"), *Money::parse("1234567.5")},
            {QStringLiteral("pierwsza"), QStringLiteral("druga"), QString()});
        QCOMPARE(linie, (QStringList{" ", "REMANENT.", " ", "Nr dowodu:         Rem-B/03",
                                     "Opis:              Remanent bieżący", "Wartość remanentu: 1 234 567,50", " ",
                                     "Uwagi :  ", "         pierwsza", "         druga"}));
        QCOMPARE(linieRemanentu(DaneRemanentu{2024, {}, true, {}, {}, {}, Money()}, {}).at(1),
                 QStringLiteral("REMANENT otwierający."));

        // "Usunięcie zapisu": asked with No first, then the row goes and the book is renumbered.
        QVERIFY(ramka->CDS.locate("ID", {db::Value(id)}));
        naModalnym<TForm_taknie>([](TForm_taknie *t) {
            QCOMPARE(t->pan[3]->caption, QStringLiteral("Usunięcie zapisu"));
            t->PanelClick(t->pan[3]);
        });
        m_t.okna.odpowiedzi.push_back(1);
        const int pytaniaPrzed = int(m_t.okna.pytania.size());
        kpr->Button_F4Click();
        QCOMPARE(m_t.okna.pytania.size(), pytaniaPrzed + 1);
        QCOMPARE(m_t.okna.pytania.last(), QStringLiteral("Na pewno usunąć REMANENT bieżący Rem-B/03"));
        QCOMPARE(QString::fromStdString(f().queryValue("SELECT skasowany FROM kpr WHERE id=?", {id}).toTrimmed()),
                 QStringLiteral("T"));
        QCOMPARE(numeracja(), (QStringList{"1 Rem-0", "2 FV 1", "3 FV 2"}));
    }
};

VIMO_QTEST(TFormQxWpisyTest)
#include "tform_qx_wpisy_qtest.moc"
