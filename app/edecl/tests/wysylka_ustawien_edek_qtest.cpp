// A VAT-UE filing with the program's own settings, end to end: the
// transmitter set up as the program sets it up (no test switch written,
// only the folders and posto given), the real posto driven by the tests'
// plugin against the loopback stand-in of the production gateway, the row
// confirmed with its receipt; then a second station, which has no working
// folder of that filing, opens the same row: posto gets the folder rebuilt
// from the firm database and shows the receipt without sending anything.

#include "vimo_qtest.h"

#include <przebieg_edek.h>
#include <tform_evat.h>

#include <deklaracje_vue.h>

#include <firma_wysylki.h>
#include <srodowisko_posto.h>
#include <termin_posto.h>
#include <uslugi_standin.h>

#include <vimo/db/db.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

using namespace vimo;
using namespace vimo::edecl;

namespace {

const std::string &upoUe()
{
    // (a send made now arrives today)
    static const std::string u =
        vimo::testing::upoTestowe("{NumerReferencyjny}", "VAT-UE(4)_v1-0E.xsd", vimo::testing::dzisiaj(), "VAT-UE");
    return u;
}

struct FirmaUe : vimo::testing::FirmaWysylki
{
    FirmaUe() : FirmaWysylki(12)
    {
        firma.regon = QStringLiteral("123456785");
        dm.firma = firma;
    }

    // a supply to a buyer in Germany in November 2019, its VAT-UE saved as
    // its screen saves it
    int vatUe()
    {
        sprzedaz(2019, 11, "WDT 1", "0",
                 {QStringLiteral("Käufer GmbH"), QStringLiteral("Berlin"), QStringLiteral("DE 123-456 789")}, {}, 0,
                 "2000.20");
        const vatue::OkresVue o = vatue::okresVue(2019, 11, true);
        if (const Wynik<int> r = vatue::zapewnijWierszRoboczy(f, o, firma, deklaracje::autorBiezacy()); !r)
            qWarning() << r.blad();
        const auto lista = vatue::wczytajListe(f, o);
        if (lista.empty())
            return 0;
        const Wynik<vatue::EdycjaVue> e = vatue::wyliczEdycje(f, o, lista, 0, o.verdekl_obow);
        if (!e)
            return 0;
        deklaracje::Naglowek n;
        n.nazwisko_zu = firma.nazwa;
        n.regon = firma.regon;
        const Wynik<> s = vatue::zapiszVue(f, o, lista[0].id, o.verdekl_obow, n, e->p, firma, deklaracje::autorBiezacy());
        return s ? lista[0].id : 0;
    }
};

struct Przebieg
{
    WynikPrzebiegu w;
    Polecenie polecenie;
    std::vector<nlohmann::json> wyslane;
    QString dziennik;
};

// One run of the transmitter with the program's settings on `stacja`'s
// data folder.
Przebieg uruchom(FirmaUe &fi, int id, const QString &stacja)
{
    uslugitest::Standin s(nlohmann::json{{"gate_verify_signature", true}, {"gate_upo", upoUe()}, {"gate_status", "200"}});
    uslugitest::SrodowiskoPosto sp(stacja + QStringLiteral("/dom"), s.origin(), QStringLiteral(VIMO_WTYCZKI));
    Przebieg out;
    UstawieniaTransmitera u = ustawieniaProgramu();
    u.katalogDanych = stacja + QStringLiteral("/program");
    u.programPosto = QStringLiteral(VIMO_POSTO);
    u.rokPracy = 2019;
    u.uruchom = [&out](const Polecenie &p) {
        out.polecenie = p;
        return uruchomIZaczekaj(p);
    };
    Transmiter t(fi.f, Rodzaj::vatUe, id, u);
    if (const Wynik<> p = t.przygotuj(); !p) {
        qWarning() << p.blad();
        return out;
    }
    {
        const uslugitest::TerminPosto termin(QStringLiteral("posto, awaited by uruchomIZaczekaj"),
                                             std::chrono::seconds(120), u.programPosto,
                                             [&sp] { return sp.dziennik(); });
        out.w = t.uruchom({}, true);
    }
    out.wyslane = s.zadania("POST", "/uslugi/dokumenty");
    out.dziennik = sp.dziennik();
    return out;
}

} // namespace

class WysylkaUstawienEdek : public QObject
{
    Q_OBJECT
private slots:
    // The program's settings send to the production gateway: the test
    // switch is off unless the bookkeeper turns it on.
    void ustawieniaProgramuIdaZaPrzelacznikiem()
    {
        FirmaUe fi;
        const bool bylo = konf.edek_test;
        konf.edek_test = false;
        QVERIFY(!ustawieniaProgramu().test);
        konf.edek_test = true;
        QVERIFY(ustawieniaProgramu().test);
        konf.edek_test = bylo;
    }

    void vatUeZUstawieniamiProgramuIZDrugiejStacji()
    {
        FirmaUe fi;
        const bool bylo = konf.edek_test;
        const int wariant = wariant_programu;
        // as a fresh installation reads its settings: the firm's own edition,
        // no test switch
        konf.edek_test = false;
        wariant_programu = 1;
        const auto powrot = qScopeGuard([&] {
            konf.edek_test = bylo;
            wariant_programu = wariant;
        });
        const int id = fi.vatUe();
        QVERIFY(id > 0);
        QTemporaryDir kat;
        const Przebieg p = uruchom(fi, id, kat.path() + QStringLiteral("/stacja1"));
        QVERIFY2(p.w.wyslano, qPrintable(p.w.komunikat + u'\n' + p.dziennik));
        QCOMPARE(p.polecenie.argumenty.value(3), QStringLiteral("-P"));
        QCOMPARE(p.w.nowyStatus.value_or(0), 16);
        QCOMPARE(int(p.wyslane.size()), 2);
        db::QueryResult r = fi.f.query("SELECT status, edek_ref FROM vat_ue_l WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 16);
        const std::string ref = r.rows[0][1].toTrimmed();
        const db::QueryResult u =
            fi.f.query("SELECT edek_ref, tekst FROM upo WHERE tabela = 'vat_ue_l' AND id_wiersza = ?", {db::Value(id)});
        QCOMPARE(u.rows.size(), size_t(1));
        QCOMPARE(u.rows[0][0].toTrimmed(), ref);
        QCOMPARE(u.rows[0][1].toString(), vimo::testing::zNumerem(upoUe(), ref));

        // the second station: no folder of its own; posto shows the receipt
        // kept in the firm database and sends nothing
        const Przebieg d = uruchom(fi, id, kat.path() + QStringLiteral("/stacja2"));
        QVERIFY2(d.w.wyslano, qPrintable(d.w.komunikat + u'\n' + d.dziennik));
        QVERIFY2(d.dziennik.contains(QStringLiteral("zamykam posto")), qPrintable(d.dziennik));
        QVERIFY2(!d.dziennik.contains(QStringLiteral("klik: ")), qPrintable(d.dziennik));
        QVERIFY(d.wyslane.empty());
        QCOMPARE(uslugitest::wczytajPlik(kat.path() + QStringLiteral("/stacja2/program/eUE/firma12/2019-11_0/upo.xml")),
                 vimo::testing::zNumerem(upoUe(), ref));
        r = fi.f.query("SELECT status, edek_ref FROM vat_ue_l WHERE id = ?", {db::Value(id)});
        QCOMPARE(r.rows[0][0].toInt(), 16);
        QCOMPARE(r.rows[0][1].toTrimmed(), ref);
    }
};

VIMO_QTEST(WysylkaUstawienEdek)
#include "wysylka_ustawien_edek_qtest.moc"
