#include "tdm.h"
#include "tdm_db_p.h"
#include "tdm_p.h"

#include "bledy_bazy.h"
#include "dokowanie.h"
#include "logowanie_bazy.h"
#include "notatki.h"
#include "struktura_upgrade.h"

#include <vimo/db/db.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>
#include <QThread>
#include <QTimer>

namespace vimo {

using tdm_p::doDb;
using tdm_p::zDb;
using tdm_p::tekst;

namespace {

const QString kBrakFirmy = QStringLiteral("<Firma>");
const QString kWersjaDomyslna = QStringLiteral("00.00.0000");
constexpr TColor kOliwkowy = 0x808000;
const QString kSekcjaUszkodzonych = QStringLiteral("uszkodzona");
const QString kRadaUszkodzenia =
    QStringLiteral("Odtwórz bazę firmy z kopii bezpieczeństwa albo zleć jej sprawdzenie i naprawę.");
// How soon a close still waiting for its call to return looks again.
constexpr int kPonowienieZamkniecia = 50;

QString kluczWersji(int id)
{
    return QStringLiteral("firma") + QString::number(id);
}

// Keeps the wait panel up for as long as the structure work lasts, whichever
// way it ends.
class Czekanie
{
public:
    explicit Czekanie(Tdm &dm)
        : m_dm(dm)
    {
        m_dm.czekaj(true);
    }
    ~Czekanie() { m_dm.czekaj(false); }
    Czekanie(const Czekanie &) = delete;
    Czekanie &operator=(const Czekanie &) = delete;

private:
    Tdm &m_dm;
};

} // namespace

Tdm::PanelFirmy Tdm::panel_firmy(int id, const QString &nazwa)
{
    PanelFirmy p;
    if (id > 0) {
        p.caption = u'[' + QString::number(id) + QStringLiteral("] ") + nazwa;
        // The panel cuts a long name to the room the status bar leaves it:
        // its hint gives the name whole.
        p.hint = p.caption + QStringLiteral("\nWybierz (zmień) firmę");
        p.pogrubiony = true;
    } else {
        p.caption = nazwa;
        p.hint = QStringLiteral("Wybierz (ustaw) firmę");
        p.kolor = kOliwkowy;
    }
    return p;
}

void Tdm::zapisz_firme(const QString &nazwa)
{
    if (firma.id > 0)
        konfiguracja_pisz(QStringLiteral("konfiguracja"), QStringLiteral("my_id_frm_") + login_operatora,
                          QString::number(firma.id));
    if (m_widokFirmy)
        m_widokFirmy->pokaz_panel_firmy(panel_firmy(firma.id, nazwa));
}

refekt Tdm::get_dane_firmy(int rok)
{
    if (!FBCONNf || !FBCONNf->isOpen() || !FBCONNm) {
        refekt r;
        r.text = QStringLiteral("Brak aktywnej firmy");
        return r;
    }
    return get_dane_firmy(*FBCONNf, *FBCONNm, rok);
}

refekt Tdm::podlacz_baze_firmy(QObject *Sender)
{
    refekt r = otworz_baze_firmy(Sender);
    if (r.ok)
        r.text.clear();
    else
        zamknij_baze_firmy();
    zapisz_firme(firma.dane_listy.nazwa);
    return r;
}

refekt Tdm::otworz_baze_firmy(QObject *Sender)
{
    refekt r;
    const int id = firma.id;
    const QString sid = QString::number(id);
    // The heartbeat copies dane_bazy at each pass.
    wstrzymaj_watek();
    dane_bazy.bazafirmy = sciezka_bazy_firmy(dane_bazy.baza, id);
    wznow_watek();
    if (!FBCONNm || !FBCONNm->isOpen()) {
        r.text = QStringLiteral("Brak połączenia z bazą danych");
        return r;
    }

    const QString brakDanych = QStringLiteral("Brak danych firmy nr ") + sid + QStringLiteral(" w bazie danych");
    try {
        const db::QueryResult w =
            FBCONNm->query("SELECT nazwa, nip FROM firmy_qx WHERE id=:x_id", db::Params{{"x_id", id}});
        if (w.empty()) {
            r.text = brakDanych;
            return r;
        }
        firma.dane_listy.nazwa = tdm_p::trimmed(QString::fromStdString(w.at(0, "nazwa").toTrimmed()));
        firma.dane_listy.nip = tdm_p::trimmed(QString::fromStdString(w.at(0, "nip").toTrimmed()));
    } catch (const db::DbError &e) {
        r.text = zDb(e);
        return r;
    }

    // The callers' lock test only reads the row; the conditional write here
    // is what keeps two workstations from opening the same books at once.
    const WynikZajecia z = zajmij_firme(*FBCONNm, id, nr_stacji, login_operatora);
    if (!z.blad.isEmpty()) {
        r.text = z.blad;
        return r;
    }
    if (z.brak) {
        r.text = brakDanych;
        return r;
    }
    if (!z.zajeta) {
        r.text = QStringLiteral("Firma jest aktualnie zablokowana przez użytk. ") + z.operator_firmy
                 + QStringLiteral(" na komp. nr ") + QString::number(z.komp);
        return r;
    }

    // No one may keep using the previous firm's connection from here on.
    FBCONNf = nullptr;
    {
        const std::lock_guard<std::mutex> l(m_mBazyFirmy);
        m_bazaFirmy.clear();
    }
    if (!m_polaczenieFirmy)
        m_polaczenieFirmy = std::make_shared<db::Connection>();
    db::Connection &f = *m_polaczenieFirmy;
    db::ConnectParams p = parametry_bazy(dane_bazy, "UTF8");
    p.database = dane_bazy.bazafirmy.toStdString();
    try {
        f.close();
        f.open(p);
    } catch (const db::DbError &e) {
        if (e.isDamaged())
            zapamietaj_uszkodzona(id);
        r.text = QStringLiteral("Nie można podłączyć bazy firmy ") + sid + QStringLiteral(" (") + zDb(e) + u')';
        return r;
    }
    {
        const std::lock_guard<std::mutex> l(m_mBazyFirmy);
        m_bazaFirmy = f.params().attachString();
    }

    const QString wersja = tdm_p::trimmed(wersja_programu.wersja);
    const QString V = tdm_p::trimmed(konfiguracja_czytaj(QStringLiteral("wersja"), kluczWersji(id), kWersjaDomyslna));
    if (V != wersja || nowypr_manu) {
        pokaz_info(Sender, QStringLiteral("UWAGA"),
                   QStringLiteral("Firma ") + sid + QStringLiteral(" nie była otwierana aktualną wersją programu."),
                   QStringLiteral("Zostanie wykonane sprawdzenie struktury bazy danych firmy."), clMoneyGreen,
                   clBlack);
        const Czekanie czekanie(*this);
        try {
            db::ConnectParams pu = p;
            pu.serverCharSet = "NONE";
            db::Connection FBCONN4upg(pu);
            FBCONN4upg.open();
            // One transaction: a failed step leaves the database as it was.
            std::vector<std::string> niezgodne;
            if (!sprawdzStrukture(FBCONN4upg, tabeleBazyFirmy(), TForm_bazy_ok::domyslnyPlikLogu(), &niezgodne)) {
                r.text = QStringLiteral("Aktualizacja bazy firmy zakończona błędem.");
                if (!niezgodne.empty()) {
                    QStringList kolumny;
                    for (const std::string &k : niezgodne)
                        kolumny << QString::fromStdString(k);
                    r.text += QStringLiteral(" Kolumny niezgodnego typu: ") + kolumny.join(QStringLiteral(", "))
                              + u'.';
                }
                return r;
            }
        } catch (const db::DbError &e) {
            r.text = zDb(e);
            return r;
        }

        // The seeds and the version key come after the committed structure;
        // the key is written last, so that a failure here brings the whole
        // check back at the next opening.
        QString blad;
        try {
            // A fresh attachment reads the tables just made or changed.
            f.close();
            f.open();
            db::Transaction t(f);
            zasiej_baze_firmy(t, firma.dane_listy.nazwa);
            t.commit();
        } catch (const db::DbError &e) {
            blad = zDb(e);
        } catch (const std::exception &e) {
            blad = tekstBledu(e);
        }
        if (blad.isEmpty() && !konfiguracja_pisz(QStringLiteral("wersja"), kluczWersji(id), wersja))
            blad = QStringLiteral("Nie można zapisać wersji bazy firmy ") + sid;
        if (!blad.isEmpty()) {
            const QString linia2 = QStringLiteral("Zapis danych wywołał błąd: [") + blad + u']';
            pokaz_info(Sender, QStringLiteral("Komunikat"), QStringLiteral("Struktura bazy została zmieniona."),
                       linia2, clRed, clBlack);
            r.text = linia2;
            return r;
        }
    }

    // Tables that grew since their indexes were last measured (a new firm's
    // book) are measured again, so that the browser reads them along the index.
    odswiezStatystykiIndeksow(f, tabeleBazyFirmy());

    FBCONNf = &f;
    // Nothing of the previous firm may stay behind when a field of this one
    // cannot be read.
    {
        rdanefirmy czysta;
        czysta.id = firma.id;
        czysta.old_id = firma.old_id;
        czysta.dane_listy = firma.dane_listy;
        wstrzymaj_watek();
        firma = czysta;
        wznow_watek();
    }
    const refekt d = get_dane_firmy(f, *FBCONNm, okres.rok);
    if (!d.ok)
        pokaz_info_log(Sender, QStringLiteral("BŁĄD"), QStringLiteral("Błąd pobrania danych firmy"), d.text, clRed,
                       clBlack, QStringLiteral("get_dane_firmy"));
    try {
        urzad_skarbowy = get_urz_sk(*FBCONNm, firma.id_us);
    } catch (const db::DbError &) {
        urzad_skarbowy = rurz_sk();
        urzad_skarbowy.nazwa = QStringLiteral("<BRAK>");
    }
    if (m_widokFirmy)
        m_widokFirmy->pokaz_notatke(true, Notatki(PlikLogowania().sciezka()).czytaj(id));
    // Opened by hand after it was closed as damaged: restored or mended, it
    // is the operator's to open at the start again.
    if (!m_uszkodzenieCzeka && !uszkodzona_od(id).isEmpty())
        konfiguracja_pisz(kSekcjaUszkodzonych, kluczWersji(id), QString());
    r.ok = true;
    return r;
}

void Tdm::zamknij_baze_firmy()
{
    // The heartbeat writes the alive time of firma.id: it must never see a
    // half-changed firm.
    wstrzymaj_watek();
    lock_juz = true;
    firma = rdanefirmy();
    firma.dane_listy.nazwa = kBrakFirmy;
    dane_bazy.bazafirmy.clear();
    wznow_watek();
    FBCONNf = nullptr;
    {
        const std::lock_guard<std::mutex> l(m_mBazyFirmy);
        m_bazaFirmy.clear();
    }
    if (m_polaczenieFirmy) {
        try {
            m_polaczenieFirmy->close();
        } catch (const db::DbError &e) {
            error_log(QStringLiteral("podlacz_baze_firmy"), zDb(e));
        }
    }
    urzad_skarbowy = rurz_sk();
    urzad_skarbowy.nazwa = QStringLiteral("<BRAK>");
    if (m_widokFirmy)
        m_widokFirmy->pokaz_notatke(false, std::nullopt);
}

bool Tdm::zgloszenie_uszkodzenia(const std::string &baza, bool uszkodzona)
{
    // The main connection is set once at the start and its parameters
    // stay as they were opened.
    if (uszkodzona && FBCONNm && FBCONNm->params().attachString() == baza)
        ++m_uszkodzeniaGlownej;
    const std::lock_guard<std::mutex> l(m_mBazyFirmy);
    if (m_bazaFirmy.empty() || m_bazaFirmy != baza)
        return false;
    // The first word of the call decides: a damage found before the
    // connection went stays a damage.
    if (!m_uszkodzenieCzeka.exchange(true))
        m_utrataPrzezUszkodzenie = uszkodzona;
    return true;
}

void Tdm::powiedz_o_uszkodzeniu_glownej()
{
    if (m_uszkodzenieGlownejPowiedziane)
        return;
    m_uszkodzenieGlownejPowiedziane = true;
    czekaj(false);
    m_mowiOUszkodzeniuGlownej = true;
    pokaz_info_log(nullptr, QStringLiteral("BŁĄD"),
                   QStringLiteral("Baza danych programu ") + dane_bazy.baza.trimmed()
                       + QStringLiteral(" jest uszkodzona. Program zostanie zamknięty, aby nic więcej nie "
                                        "zostało w niej zapisane."),
                   QStringLiteral("Odtwórz ją z kopii bezpieczeństwa (plik vimo_QX_main_backup_<dzień>.fbk "
                                  "w folderze kopii) w miejsce tego pliku albo zleć jej sprawdzenie i "
                                  "naprawę, a potem uruchom program ponownie."),
                   clRed, clBlack, QStringLiteral("baza_uszkodzona"));
    m_mowiOUszkodzeniuGlownej = false;
}

void Tdm::obsluz_uszkodzona_glowna()
{
    // Queued for a start that has ended since (a test's next start).
    if (!glowna_uszkodzona())
        return;
    // Still inside a loop of the call that met it (its message box, the
    // start's own box saying the same): that call is to return first.
    if (QThread::currentThread()->loopLevel() > poziom_petli_glownej) {
        QTimer::singleShot(kPonowienieZamkniecia, QCoreApplication::instance(), [] {
            if (Tdm::hasInstance())
                Tdm::instance().obsluz_uszkodzona_glowna();
        });
        return;
    }
    powiedz_o_uszkodzeniu_glownej();
    if (m_oknoGlowne)
        m_oknoGlowne->zakonczProgram(1);
}

void Tdm::zapamietaj_uszkodzona(int id)
{
    if (id > 0)
        konfiguracja_pisz(kSekcjaUszkodzonych, kluczWersji(id),
                          QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
}

QString Tdm::uszkodzona_od(int id)
{
    return konfiguracja_czytaj(kSekcjaUszkodzonych, kluczWersji(id), QString()).trimmed();
}

void Tdm::obsluz_uszkodzona_baze(const QString &baza)
{
    if (!m_uszkodzenieCzeka)
        return;
    if (firma.id <= 0 || !m_polaczenieFirmy || QString::fromStdString(m_polaczenieFirmy->params().attachString()) != baza) {
        m_uszkodzenieCzeka = false;
        return;
    }
    // Still inside a loop that a call of the firm's screens runs (its
    // message box, a worker's wait): that call is to return first.
    if (QThread::currentThread()->loopLevel() > poziom_petli_glownej) {
        QTimer::singleShot(kPonowienieZamkniecia, QCoreApplication::instance(), [baza] {
            if (Tdm::hasInstance())
                Tdm::instance().obsluz_uszkodzona_baze(baza);
        });
        return;
    }
    const QString nazwa = firma.dane_listy.nazwa.trimmed();
    const int id = firma.id;
    if (FB_conn_4IU && QString::fromStdString(FB_conn_4IU->params().attachString()) == baza) {
        try {
            FB_conn_4IU->close();
        } catch (const db::DbError &e) {
            error_log(QStringLiteral("baza_uszkodzona"), tekstBleduBazy(e));
        }
    }
    // No screen may go on with a firm that is gone.
    if (m_oknoGlowne)
        m_oknoGlowne->zamknijEkrany();
    zamknij_baze_firmy();
    zapisz_firme(firma.dane_listy.nazwa);
    const bool uszkodzona = m_utrataPrzezUszkodzenie;
    // A firm whose server went is whole: the next start opens it as always.
    if (uszkodzona)
        zapamietaj_uszkodzona(id);
    m_uszkodzenieCzeka = false;
    const QString firmaTekst = QStringLiteral("firmy [") + QString::number(id) + QStringLiteral("] ") + nazwa;
    if (!uszkodzona) {
        pokaz_info_log(nullptr, QStringLiteral("BŁĄD"),
                       QStringLiteral("Połączenie z serwerem bazy danych ") + firmaTekst
                           + QStringLiteral(" zostało przerwane. Firma została zamknięta."),
                       QStringLiteral("Sprawdź sieć i działanie serwera bazy danych, wybierz firmę przyciskiem "
                                      "<Firma> i sprawdź, czy ostatnia zmiana została zapisana."),
                       clRed, clBlack, QStringLiteral("polaczenie_przerwane"));
        return;
    }
    pokaz_info_log(nullptr, QStringLiteral("BŁĄD"),
                   QStringLiteral("Baza danych ") + firmaTekst
                       + QStringLiteral(" jest uszkodzona. Firma została zamknięta, aby nic więcej nie zostało w niej zapisane."),
                   kRadaUszkodzenia, clRed, clBlack, QStringLiteral("baza_uszkodzona"));
}

} // namespace vimo
