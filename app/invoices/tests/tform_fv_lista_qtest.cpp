// The invoice list screen over a firm database with two invoices, one of
// two rates: the rows it shows and Del.

#include "faktury.h"
#include "tform_fv_lista.h"

#include <globalne_testowe.h>
#include <struktura.h>
#include <struktura_upgrade.h>
#include <tdm.h>
#include <tform_grid.h>
#include <vimo_qtest.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QTest>

using vimo::faktury::utworz_liste_faktur;

using namespace vimo;
using namespace vimo::faktury;

namespace {

// Stands in for the program's message windows so that no test waits for a person: a question is
// answered at once with tak, and messages are kept in boxy.
struct Odpowiedzi : Okna
{
    int tak = 1;
    QStringList boxy;
    int pytanie(const QString &, const QString &, bool, int, Ikona) override { return tak; }
    void pokaz_info(QObject *, const QString &t, const QString &l1, const QString &l2, TColor, TColor) override
    {
        boxy << t + u'|' + l1 + u'|' + l2;
    }
    void qq(const QString &t) override { boxy << t; }
};

// The gross price is passed in beside the net one and stored as given, so a caller must keep the
// two consistent with the rate, as 100 and 123 at 23 do.
Linia linia(const char *nazwa, int cn, int cb, const char *st)
{
    Linia l;
    l.nazwa = QString::fromUtf8(nazwa);
    l.jm = QStringLiteral("szt");
    l.ilosc = Money::fromUnits(1);
    l.cn = Money::fromUnits(cn);
    l.cb = Money::fromUnits(cb);
    l.stvatc = QString::fromUtf8(st);
    return l;
}

} // namespace

class TFormFvListaTest : public QObject
{
    Q_OBJECT
private slots:
    void showsInvoicesWithTheirRatesAndDeletes()
    {
        db::testing::TempDatabase::Options o;
        o.templateKey = "baza-firmy-fv";
        o.prepare = [](const db::ConnectParams &p) {
            db::Connection c(p);
            c.open();
            QVERIFY(sprawdzStrukture(c, tabeleBazyFirmy(), "/dev/null"));
        };
        db::testing::TempDatabase baza(o);
        db::Connection f = baza.connect();
        Tdm d;
        Odpowiedzi okna;
        d.ustawOkna(&okna);
        d.FBCONNf = &f;
        for (int i = 0; i < 2; ++i) {
            Faktura x;
            x.nagl.data_fv = x.nagl.data_wyst = TDate::fromYmd(2024, 5, 10 + i);
            x.nagl.termin = x.nagl.data_fv + 7;
            x.nagl.forma = QStringLiteral("przelew");
            x.nagl.numer1 = QStringLiteral("FV/");
            x.nagl.numer2 = i + 1;
            x.nagl.numer3 = QStringLiteral("/2024");
            x.nagl.nabywca_nzw = i ? QStringLiteral("Żółw S.A.") : QStringLiteral("Odbiorca sp. z o.o.");
            x.nagl.nabywca_adr = QStringLiteral("ul. Długa 1, 00-001 Warszawa");
            x.nagl.typdok = QStringLiteral("Faktura VAT");
            x.linie = {linia("Usługa", 100, 123, "23")};
            x.sprzedawca = Sprzedawca{QStringLiteral("Sprzedawca"), QStringLiteral("ul. Wąska 3"), QString(), QString(),
                                      QString()};
            // The second invoice alone gets a second rate, which is what gives it breakdown rows
            // on the list.
            if (i)
                x.linie.push_back(linia("Książka", 50, 53, "5"));
            QVERIFY(zatwierdz(f, x, QStringLiteral("ADM")).ok);
        }
        grids::TForm_grid *fg = utworz_liste_faktur(nullptr, f, 2024);
        fg->resize(1100, 500);
        fg->show();
        QVERIFY(QTest::qWaitForWindowExposed(fg));
        // The single-rate invoice takes one row. The two-rate one takes three, its own and one for
        // each rate, so 1 + 3 = 4.
        QCOMPARE(fg->CDS.recordCount(), 4);
        if (const char *png = std::getenv("VIMO_FV_LISTA_PNG"))
            fg->grab().save(QString::fromUtf8(png));

        // Del on a breakdown row deletes its whole invoice.
        auto *lista = fg->findChild<faktury::TForm_FV_lista *>();
        QVERIFY(lista);
        fg->CDS.last();
        QCOMPARE(lista->biezacyKlucz(), int64_t(f.queryValue("SELECT MAX(id) FROM fv_lista").toInt64()));
        lista->Button_DelClick();
        QCOMPARE(fg->CDS.recordCount(), 1);
        // Deleting marks the invoice with skasowany='T' and keeps its row in fv_lista. The list
        // drops from four rows to one because the breakdown rows go with their invoice.
        QCOMPARE(f.queryValue("SELECT COUNT(*) FROM fv_lista WHERE skasowany='T'").toInt64(), int64_t(1));
        delete fg;
        // The data module is declared before okna and after f, so okna is destroyed while d still
        // exists. Both pointers are cleared first so that d never holds one to a dead object. The
        // list is deleted before that, while its connection is still set.
        d.FBCONNf = nullptr;
        d.ustawOkna(nullptr);
    }
};

VIMO_QTEST(TFormFvListaTest)
#include "tform_fv_lista_qtest.moc"
