// One workstation pressing F6 on a declaration: the e-declaration
// transmitter (`edek`) or the JPK_V7 one (`jpk`) run on its own data folder
// against a firm database of the test server, handing the document to the
// posto it is given. What the bookkeeper would read goes to standard output:
//   KOMUNIKAT: the transmitter's message
//   PYTANIE: a question it asked (answered as the last argument says)
//   STATUS: the row's status afterwards
// wysylka_stacja <database> <password> <data folder> edek|jpk <row id>
//                <station number> <station name> <posto> tak|nie

#include <przebieg_edek.h>
#include <transmisja_jpk.h>

#include <vimo/db/db.h>

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

using namespace vimo;

namespace {

void powiedz(const char *co, const QString &tekst)
{
    std::printf("%s: %s\n", co, tekst.toUtf8().constData());
    std::fflush(stdout);
}

rdanefirmy firma()
{
    rdanefirmy f;
    f.id = 12;
    f.rodzaj = 1;
    f.id_us = 1471;
    f.dane_listy.nip = QStringLiteral("526-025-02-74");
    f.email = QStringLiteral("biuro@example.com");
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() != 10) {
        std::fprintf(stderr, "wysylka_stacja: 9 arguments expected\n");
        return 2;
    }
    db::ConnectParams p;
    p.database = a[1].toStdString();
    p.password = a[2].toStdString();
    db::Connection f(p);
    f.open();
    const int id = a[5].toInt();
    const Wysylajacy stacja{a[6].toInt(), a[7]};
    const bool tak = a[9] == u"tak";
    auto pytanie = [&](const QString &t) {
        powiedz("PYTANIE", t);
        return tak;
    };
    if (a[4] == u"edek") {
        edecl::UstawieniaTransmitera u;
        u.katalogDanych = a[3];
        u.programPosto = a[8];
        u.test = false;
        u.rokPracy = 2019;
        u.firma = firma();
        u.stanowisko = stacja;
        edecl::Transmiter t(f, edecl::Rodzaj::vat7, id, u);
        t.pytanieOZajecie(pytanie);
        if (const Wynik<> w = t.przygotuj(); !w) {
            powiedz("KOMUNIKAT", w.blad());
            return 1;
        }
        const edecl::WynikPrzebiegu w = t.uruchom({}, true);
        powiedz("KOMUNIKAT", w.komunikat);
    } else {
        jpk::UstawieniaTransmisji u;
        u.tabela = QStringLiteral("vat7");
        u.id = id;
        u.jaka_dekl = QStringLiteral("V7M");
        u.dekl = true;
        u.ewid = true;
        u.katalogProgramu = a[3];
        u.programPosto = a[8];
        u.firma = firma();
        u.stanowisko = stacja;
        jpk::TransmisjaJpk t(f, u);
        t.ustawUwage([&](const QString &tekst, bool czyPytanie) { return czyPytanie ? pytanie(tekst) : true; });
        if (!t.przygotuj()) {
            powiedz("KOMUNIKAT", t.komunikat());
            return 1;
        }
        QEventLoop petla;
        QObject::connect(&t, &jpk::TransmisjaJpk::zakonczono, &petla, &QEventLoop::quit, Qt::QueuedConnection);
        t.uruchom();
        petla.exec();
        powiedz("KOMUNIKAT", t.komunikat());
    }
    powiedz("STATUS", QString::number(f.queryValue("SELECT status FROM vat7 WHERE id = ?", {db::Value(id)}).toInt()));
    return 0;
}
