#pragma once

#include <bazy_testowe.h>
#include <modalne_vdialog.h>
#include <okna_testowe.h>
#include <tdm.h>
#include <tform_get_edit.h>

#include <vimo/db/db.h>
#include <vimo/db/testing/tempdatabase.h>

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QTest>

#include <functional>
#include <memory>
#include <string>

namespace vimo::testy {

// A main and a firm database on the program's data module (dm()), its
// messages going to `okna`; all let go of again when it goes. For the
// partners' declarations (health contribution, PIT-5).
struct BazyWspolnika
{
    BazyWspolnika(const QString &nazwaFirmy, Okna &okna)
        : firma(vimo::testing::opcjeBazyFirmy(nazwaFirmy))
    {
        dm().FBCONNf = &f;
        dm().FBCONNm = &m;
        dm().ustawOkna(&okna);
    }
    ~BazyWspolnika()
    {
        dm().ustawOkna(nullptr);
        dm().FBCONNf = nullptr;
        dm().FBCONNm = nullptr;
    }

    // A partner with `udzial` percent, monthly since 2000 with the relief, on
    // the line rate or the scale; `nip` only when given. Returns its id.
    int wspolnik(const char *nazwisko, const char *imie, int udzial, bool liniowy, const char *nip = nullptr)
    {
        const int id = int(f.nextId("WSPOLNICY_ID_GEN"));
        db::Params p{{"a", id}, {"n", std::string(nazwisko)}, {"i", std::string(imie)}, {"u", udzial}};
        if (nip) {
            p.add("p", std::string(nip));
            f.execute("INSERT INTO wspolnicy (id, nazwisko, imie, nip, udzial, skasowany)"
                      " VALUES (:a, :n, :i, :p, :u, 'N')", p);
        } else {
            f.execute("INSERT INTO wspolnicy (id, nazwisko, imie, udzial, skasowany) VALUES (:a, :n, :i, :u, 'N')", p);
        }
        f.execute("INSERT INTO wsp_pit (id, id_wsp, od_roku, typ, ulga, okres)"
                  " VALUES (GEN_ID(WSP_PIT_ID_GEN, 1), :a, 2000, :t, 'T', 'T')",
                  db::Params{{"a", id}, {"t", liniowy ? "T" : "N"}});
        return id;
    }

    db::testing::TempDatabase glowna{vimo::testing::opcjeBazyGlownej()};
    db::testing::TempDatabase firma;
    db::Connection m{glowna.connect()};
    db::Connection f{firma.connect()};
};

// The description box ("Opis deklaracji") `otworz` opens over a row the
// firm's `tabela` refuses: "K" typed at its end and Enter; the box open (or
// closed), its text; the refusal dropped, Enter again; open or closed. What
// was seen, for the test to compare.
inline QStringList opisOdrzuconyIZapisanyPonownie(db::Connection &f, const char *tabela,
                                                  const std::function<void()> &otworz)
{
    f.execute("CREATE EXCEPTION test_opis 'zapis opisu'");
    f.execute(std::string("CREATE TRIGGER test_opis_bu FOR ") + tabela
              + " ACTIVE BEFORE UPDATE AS BEGIN EXCEPTION test_opis; END");
    QStringList przebieg;
    bool odmawia = true;
    const auto stan = [&](QWidget *d) {
        przebieg << (d->isVisible() ? QStringLiteral("otwarty") : QStringLiteral("zamknięty"));
    };
    naModalnym<dialogi::TForm_get_edit>([&](dialogi::TForm_get_edit *d) {
        d->Edit1->setFocus();
        QTest::keyClick(d->Edit1, Qt::Key_End);
        QTest::keyClicks(d->Edit1, QStringLiteral("K"));
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        stan(d);
        przebieg << d->Edit1->text();
        if (!d->isVisible())
            return;
        f.execute("DROP TRIGGER test_opis_bu");
        odmawia = false;
        QTest::keyClick(d->Edit1, Qt::Key_Return);
        stan(d);
        if (d->isVisible())
            d->zamknij(QDialog::Rejected);
    });
    otworz();
    if (odmawia)
        f.execute("DROP TRIGGER test_opis_bu");
    f.execute("DROP EXCEPTION test_opis");
    return przebieg;
}

// What a partner declaration screen's Qt test holds. A test class derives
// from QObject first, then from this: przygotujGlobalne() in its init(),
// zalozBazy() when the test wants them, zwolnijBazy() in its cleanup().
class EkranWspolnika
{
protected:
    // The period to be put back, no messages yet, the operator JAN.
    void przygotujGlobalne()
    {
        m_okres = okres;
        okna = {};
        login_operatora = QStringLiteral("JAN");
    }
    void zalozBazy(const QString &nazwaFirmy)
    {
        bazy = std::make_unique<BazyWspolnika>(nazwaFirmy, okna);
        m = &bazy->m;
        f = &bazy->f;
    }
    void zwolnijBazy()
    {
        m = f = nullptr;
        bazy.reset();
        okres = m_okres;
    }

    std::unique_ptr<BazyWspolnika> bazy;
    db::Connection *m = nullptr, *f = nullptr;
    vimo::testing::OknaTestowe okna;
    rokres m_okres;
    int idwsp = 0;
};

} // namespace vimo::testy
