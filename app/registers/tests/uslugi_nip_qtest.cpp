#include "vimo_qtest.h"
#include "modalne_vdialog.h"
#include "okno_glowne_testowe.h"
#include "standin_nip.h"
#include "tform_gus.h"
#include "uslugi_nip.h"

#include <polecenia_uslug.h>
#include <tdm.h>
#include <ustawgrid.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

using vimo::rama::hakSprawdzaniaNip;

using namespace vimo;
using namespace vimo::registers;

namespace {

// Builds one register answer. Only the number, the name and the end date vary; the rest is fixed,
// and the look-up slot compares against those fixed values, so changing one here means changing
// its assertion there. The date goes in as year-month-day text and the dialog is expected to turn
// it round.
QJsonObject firmaUslugNip(const char *nip, const char *nazwa, const char *koniec)
{
    return QJsonObject{{QStringLiteral("nip"), QString::fromLatin1(nip)},
                       {QStringLiteral("nazwa"), QString::fromUtf8(nazwa)},
                       {QStringLiteral("regon"), QStringLiteral("012345678")},
                       {QStringLiteral("wojewodztwo"), QStringLiteral("MAZOWIECKIE")},
                       {QStringLiteral("powiat"), QStringLiteral("Warszawa")},
                       {QStringLiteral("gmina"), QStringLiteral("Śródmieście")},
                       {QStringLiteral("miejscowosc"), QStringLiteral("Warszawa")},
                       {QStringLiteral("kodpocztowy"), QStringLiteral("00-950")},
                       {QStringLiteral("ulica"), QStringLiteral("ul. Długa")},
                       {QStringLiteral("nrnieruchomosci"), QStringLiteral("12")},
                       {QStringLiteral("nrlokalu"), QStringLiteral("3a")},
                       {QStringLiteral("telefon"), QStringLiteral("221234567")},
                       {QStringLiteral("email"), QStringLiteral("biuro@zolw.pl")},
                       {QStringLiteral("info"), QString()},
                       {QStringLiteral("datazakonczeniadzialalnosci"), QString::fromLatin1(koniec)},
                       {QStringLiteral("statusVat"), QStringLiteral("Czynny")},
                       {QStringLiteral("opisVat"), QStringLiteral("Podatnik VAT czynny")}};
}

QJsonObject konfiguracjaUslugNip()
{
    return QJsonObject{
        {QStringLiteral("vies"),
         QJsonObject{{QStringLiteral("DE123456789"), QJsonObject{{QStringLiteral("valid"), true}}},
                     {QStringLiteral("DE000000000"), QJsonObject{{QStringLiteral("valid"), false}}},
                     {QStringLiteral("FR12345678901"), QStringLiteral("fault")}}},
        {QStringLiteral("rejestr"),
         QJsonObject{{QStringLiteral("5260250274"),
                      firmaUslugNip("5260250274", "Przedsiębiorstwo Handlowo-Usługowe Żółw i Wspólnicy Spółka Jawna",
                                    "2021-06-30")},
                     {QStringLiteral("2222222222"),
                      QJsonObject{{QStringLiteral("nip"), QStringLiteral("?brak")},
                                  {QStringLiteral("info"), QStringLiteral("Nie znaleziono podmiotu")}}},
                     {QStringLiteral("3333333333"), QStringLiteral("garbage")}}}};
}

// Presses the right button on a label without a real mouse. The press alone is sent, with no
// release.
void prawyKlik(QLabel *l)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(2, 2), l->mapToGlobal(QPointF(2, 2)), Qt::RightButton,
                  Qt::RightButton, Qt::NoModifier);
    // sendEvent delivers at once instead of queueing, so the menu's state can be read on the next
    // line, and the event may live on the stack.
    QApplication::sendEvent(l, &e);
}

} // namespace

// The tax-number look-ups as every screen reaches them, the main window's
// through the hook the program fills, against the loopback stand-in.
class UslugiNipTest : public QObject
{
    Q_OBJECT

    vimo::testing::OknoGlowneTestowe m_t;

private slots:
    // A failed QVERIFY in here makes QTest skip the slot, so no look-up runs without a window.
    void init()
    {
        QVERIFY(m_t.przygotuj());
        QVERIFY(m_t.pokaz());
        okres.rok = 2024;
        // As the program does.
        hakSprawdzaniaNip() = [](QWidget *owner, const QString &nip, QLabel *czekaj) {
            registers::sprawdz_nip(owner, nip, czekaj);
        };
        // The menu object is one instance for the whole process. With otwieraj off a test can read
        // its state after a click; cleanup has to switch it on again or the setting would leak
        // into later code.
        grids::MenuGrida::instance().otwieraj = false;
    }
    void cleanup()
    {
        // The hook is global and outlives the slot, so it is emptied before the window goes.
        hakSprawdzaniaNip() = nullptr;
        grids::MenuGrida::instance().otwieraj = true;
        m_t.sprzataj();
    }

    // VIES: valid, invalid and an outage each get their own message; the
    // wait label is hidden again in every case.
    void viesAnswersAreShownAsSuch()
    {
        rejestrytest::StandinNip standin(konfiguracjaUslugNip());
        standin.zainstaluj();
        QLabel czekaj(QStringLiteral("Proszę czekać..."));
        czekaj.show();
        // The second number is written in lower case with a space on purpose: the log check after
        // the loop expects it to have been sent as DE000000000, which proves it was normalised
        // before the request.
        const struct { const char *nip; const char *komunikat; } przypadki[] = {
            {"DE123456789", "Komunikat/Tak, numer VAT aktywny/w obrębie UE"},
            {"de 000000000", "Komunikat/Nieważny numer VAT dla transakcji/transgranicznych w obrębie UE"},
            {"FR12345678901", "Komunikat/Nie udało się sprawdzić/statusu firmy VIES"},
        };
        for (const auto &p : przypadki) {
            m_t.okna.komunikaty.clear();
            vimo::rama::sprawdz_nip(m_t.okno.get(), QString::fromUtf8(p.nip), &czekaj);
            // Comparing the whole list also proves that exactly one message was shown, not merely
            // that the right one was among them.
            QCOMPARE(m_t.okna.komunikaty, QStringList{QString::fromUtf8(p.komunikat)});
            QVERIFY(!czekaj.isVisible());
        }
        QVERIFY(standin.dziennik().contains(QStringLiteral("VIES DE000000000")));

        // Nobody listening is an outage too.
        uslugi::UstawieniaUslug u = standin.ustawienia();
        // Port 1 on the loopback address is expected to have no listener, so the connection itself
        // fails. This differs from the "fault" answer above, where a server did reply, yet the
        // user must get the same message.
        u.vies_adres = QStringLiteral("https://127.0.0.1:1/vies");
        // The lambda holds its own copy of the settings because the factory is called later, from
        // inside the look-up.
        fabrykaUslugNip() = [u] { return std::make_unique<UslugiNipSieciowe>(u, wzorZapytaniaRejestru()); };
        m_t.okna.komunikaty.clear();
        czekaj.show();
        vimo::rama::sprawdz_nip(m_t.okno.get(), QStringLiteral("DE123456789"), &czekaj);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("Komunikat/Nie udało się sprawdzić/statusu firmy VIES")});
        QVERIFY(!czekaj.isVisible());
    }

    // The register: checks before any request; a found firm in "Pobrane
    // informacje" with its end of activity, each value copyable from its
    // right-button menu, and the contractor fields it fills; "?" answers and
    // unreadable answers are errors shown, never an empty firm.
    void registerLookUpShowsAndFillsTheContractor()
    {
        rejestrytest::StandinNip standin(konfiguracjaUslugNip());
        standin.zainstaluj();

        // "5260250275" is the valid number used below with its last digit raised by one. The
        // weights 6, 5, 7, 2, 3, 4, 5, 6, 7 give 169 for the first nine digits, and 169 mod 11 is
        // 4, so only a final 4 is accepted.
        const struct { const char *nip; const char *komunikat; } odmowy[] = {
            {"  ", "UWAGA/Pusty NIP/"},
            {"5260250275", "UWAGA/Błąd w NIP/(lub poza UE)"},
            {"DE123456789", "UWAGA/NIP kraju UE - niezweryfikowany/"},
        };
        for (const auto &p : odmowy) {
            m_t.okna.komunikaty.clear();
            const uslugi::TBIR1RegonNip r = dane_gus(m_t.okno.get(), QString::fromUtf8(p.nip), nullptr);
            QVERIFY(!r.ok);
            QCOMPARE(m_t.okna.komunikaty, QStringList{QString::fromUtf8(p.komunikat)});
        }
        // An empty log shows that all three refusals were decided locally, before anything was
        // sent.
        QVERIFY(standin.dziennik().isEmpty());

        m_t.okna.komunikaty.clear();
        bool widziany = false;
        // The handler must be set up before dane_gus is called, because that call does not return
        // while the dialog is open. The handler runs during that wait, and widziany records that
        // it did; otherwise its assertions could be passed over unnoticed.
        naModalnymVDialog<TForm_GUS>([&](TForm_GUS *f) {
            widziany = true;
            QCOMPARE(f->windowTitle(), QStringLiteral("Pobrane informacje"));
            QCOMPARE(f->Label_NIP->text(), QStringLiteral("PL 526-025-02-74"));
            QCOMPARE(f->Label_vat_stat->text(), QStringLiteral("Czynny"));
            QCOMPARE(f->Label_vat_stat->palette().color(QPalette::WindowText), QColor(0, 128, 0));
            QVERIFY(f->Label_end->isVisible());
            QCOMPARE(f->Label_end->text(), QStringLiteral("Data zakończenia działalności: 30.06.2021"));
            QCOMPARE(f->Label_REGON->text(), QStringLiteral("012345678"));
            QCOMPARE(f->Label_gmina->text(), QStringLiteral("Śródmieście"));
            QCOMPARE(f->Label_nrl->text(), QStringLiteral("3a"));
            // What the server sends is shown as it stands, never as markup.
            QCOMPARE(f->Label_nazwa->textFormat(), Qt::PlainText);

            // A value's right-button menu copies it; a number may go to
            // the calculator, a word may not.
            grids::MenuGrida &m = grids::MenuGrida::instance();
            prawyKlik(f->Label_REGON);
            QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("012345678"));
            QVERIFY(m.Kalkulator1->isVisible());
            m.Kopiuj1->trigger();
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("012345678"));
            prawyKlik(f->Label_gmina);
            QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("Śródmieście"));
            QVERIFY(!m.Kalkulator1->isVisible());
            // The captions beside the values are no values.
            for (QLabel *l : f->findChildren<QLabel *>())
                if (l->text() == u"Powiat") {
                    prawyKlik(l);
                    // The menu still holds the value of the previous click, the gmina. An
                    // unchanged value is how the test sees that clicking a caption was ignored.
                    QCOMPARE(grids::MenuGrida::instance().popup_string_value, QStringLiteral("Śródmieście"));
                }
            // Escape closes the dialog and lets dane_gus go on; without it the test would hang
            // there.
            QTest::keyClick(f, Qt::Key_Escape);
        });
        // The prefix, the dashes and the outer blanks are all input a user may paste, and they
        // must be gone by the time the number is sent.
        const uslugi::TBIR1RegonNip r = dane_gus(m_t.okno.get(), QStringLiteral(" PL 526-025-02-74 "), nullptr);
        QVERIFY(widziany);
        QVERIFY2(r.ok, qPrintable(r.Info));
        QCOMPARE(m_t.okna.komunikaty, QStringList());
        // Only the ten digits were asked for.
        QCOMPARE(standin.dziennik(), QStringList{QStringLiteral("REJESTR 5260250274")});

        // The contractor's name holds 50 characters. The register's name has 64, so it is cut in
        // the middle of "Wspólnicy" and nazwaObcieta reports the loss. The address fits, so taking
        // its left 50 characters changes nothing and its flag stays false.
        const KontrahentZRejestru k = kontrahent_z_rejestru(r);
        QCOMPARE(k.nazwa, QStringLiteral("Przedsiębiorstwo Handlowo-Usługowe Żółw i Wspólnic"));
        QVERIFY(k.nazwaObcieta);
        QCOMPARE(k.adres, adresZRejestru(r).left(50));
        QVERIFY(k.adres.contains(QStringLiteral("Długa")));
        QVERIFY(!k.adresObciety);
        QCOMPARE(k.nip, QStringLiteral("5260250274"));
        QCOMPARE(k.regon, QStringLiteral("012345678"));
        QCOMPARE(k.tel, QStringLiteral("221234567"));
        QCOMPARE(k.email, QStringLiteral("biuro@zolw.pl"));

        m_t.okna.komunikaty.clear();
        const uslugi::TBIR1RegonNip brak = dane_gus(m_t.okno.get(), QStringLiteral("2222222222"), nullptr);
        // Here ok means only that the register answered. A caller must not read it as "firm
        // found"; the mapping below gives an empty nip for such an answer.
        QVERIFY(brak.ok);
        QCOMPARE(m_t.okna.komunikaty, QStringList{QStringLiteral("UWAGA/Błędne dane/Nie znaleziono podmiotu")});
        QVERIFY(kontrahent_z_rejestru(brak).nip.isEmpty());

        m_t.okna.komunikaty.clear();
        const uslugi::TBIR1RegonNip zle = dane_gus(m_t.okno.get(), QStringLiteral("3333333333"), nullptr);
        // An unreadable answer clears ok, unlike the "?" answer above. Only the start of the
        // message is compared, so the detail after it may vary.
        QVERIFY(!zle.ok);
        QCOMPARE(m_t.okna.komunikaty.size(), 1);
        QVERIFY2(m_t.okna.komunikaty.at(0).startsWith(QStringLiteral("BŁĄD/Wystąpił błąd/")),
                 qPrintable(m_t.okna.komunikaty.at(0)));
        QVERIFY(kontrahent_z_rejestru(zle).nazwa.isEmpty());
    }

    // The identification value sent with a look-up: the installation's
    // setting when it has one, else the firm's name.
    void theIdentificationValueComesFromTheSettingFirst()
    {
        // The blanks around both values are there to show that the firm's name and the setting are
        // trimmed. The firm's name stays filled while the setting is written, so the second
        // comparison proves precedence and not just a fallback.
        m_t.dm->firma.dane_listy.nazwa = QStringLiteral(" Firma testowa ");
        QCOMPARE(wzorZapytaniaRejestru().identyfikator, QStringLiteral("Firma testowa"));
        QVERIFY(m_t.dm->konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("gus_identyfikator"),
                                          QStringLiteral(" F12 ")));
        QCOMPARE(wzorZapytaniaRejestru().identyfikator, QStringLiteral("F12"));
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a .cpp file.
VIMO_QTEST(UslugiNipTest)
#include "uslugi_nip_qtest.moc"
