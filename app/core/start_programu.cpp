/*
 * Carries out the program's start against the main database: parses the options, reads the tables
 * for damage, brings the structure and seeds up to date, registers the station, then loads
 * settings and reopens the operator's last firm. The steps return Dalej, Koniec or Stop and the
 * caller decides whether to go on. They share the data module m_dm and globals such as konf and
 * dane_bazy. Settings keyed by station need nr_stacji_tekst filled first, and those keyed by
 * operator need login_operatora, so the operator's methods belong after the login.
 */
#include "start_programu.h"

#include "bledy_bazy.h"
#include "obsluga_bazy.h"
#include "okresy.h"
#include "operatorzy.h"
#include "sciezki.h"
#include "struktura.h"
#include "struktura_upgrade.h"
#include "tdm.h"
#include "wynik.h"
#include "watek.h"

#include <vimo/db/db.h>
#include <vimo/db/metadata.h>

#include <QThread>

namespace vimo {

namespace {

// The main database's tables in the order the pass creates and checks them.
const char *const kTabeleGlowne[] = {"FIRMY_QX", "GRIDFILTERS", "KOMPUTERY_QX", "KONFIGURACJA_QX",
                                     "LOGINY_QX", "OPISY", "SKALA_PIT", "SKALA_RYCZ",
                                     "SKALA_VAT", "SKALA_ZDR", "SKALA_ZDR_RYCZ", "URZ_SK"};

// The integer of up to two characters with one sign allowed in front;
// only digits count, none gives 0.
int liczbaStacji(const QString &dwa)
{
    QString cyfry;
    bool minus = false;
    for (qsizetype i = 0; i < dwa.size(); ++i) {
        const QChar c = dwa.at(i);
        if (i == 0 && (c == u'+' || c == u'-')) {
            minus = c == u'-';
            continue;
        }
        // isDigit alone would also accept the digits of other scripts; the code point test keeps
        // to ASCII 0-9. Other characters are skipped, not treated as an end: "7A" gives 7, "-5"
        // gives -5, a lone "+" gives 0.
        if (c.isDigit() && c.unicode() < 128)
            cyfry += c;
    }
    const int n = cyfry.isEmpty() ? 0 : cyfry.toInt();
    return minus ? -n : n;
}

} // namespace

ParametryStartu czytajParametry(const QStringList &argumenty)
{
    ParametryStartu p;
    // With fewer than three arguments the loop ends at the list's own size, so an empty list
    // returns the defaults.
    for (qsizetype i = 0; i < std::min<qsizetype>(3, argumenty.size()); ++i) {
        const QString a = argumenty.at(i).toUpper();
        // "/net:12" is upper-cased first, then the two characters from position 5 give 12;
        // "/NET:123" gives 12 as well, because the third digit is cut off. When the option comes
        // twice, the later one wins.
        if (a.left(5) == QStringLiteral("/NET:"))
            p.nrNet = liczbaStacji(a.mid(5, 2));
        if (a.left(4) == QStringLiteral("/NEW"))
            p.nowy = true;
    }
    return p;
}

// Keeps a reference to the data module, which must outlive this object. The damage count is taken
// in the initializer list, before zacznij_start runs, and is the baseline bazaGlownaUszkodzona
// compares with.
StartProgramu::StartProgramu(Tdm &dm)
    : m_dm(dm)
    , m_uszkodzeniaPrzed(dm.uszkodzenia_glownej())
{
    m_dm.zacznij_start();
}

// No trimming is done: just the single letter T or t counts as yes, while an empty text, "1" or "T
// " means no.
bool StartProgramu::tak(const QString &v) const
{
    return v == QStringLiteral("T") || v == QStringLiteral("t");
}

void StartProgramu::powiedzONiedokonczonych()
{
    const QStringList pliki = OdtworzenieBazy::pozostawione(dane_bazy.baza, dane_bazy.host);
    if (pliki.isEmpty())
        return;
    // One flag picks the singular or plural of each Polish form in the message, so the three
    // choices have to agree.
    const bool jeden = pliki.size() == 1;
    m_dm.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Odtwarzanie kopii nie zostało dokończone."),
                    (jeden ? QStringLiteral("Plik ") : QStringLiteral("Pliki ")) + pliki.join(QStringLiteral(", "))
                        + (jeden ? QStringLiteral(" pozostał") : QStringLiteral(" pozostały"))
                        + QStringLiteral(" po odtwarzaniu kopii przerwanym razem z programem: nie jest to baza, na której "
                                         "można pracować. Odtwórz kopię ponownie (program usunie wtedy taki plik) albo usuń ")
                        + (jeden ? QStringLiteral("go sam.") : QStringLiteral("je sam.")),
                    clYellow, clBlack);
}

bool StartProgramu::bazaGlownaUszkodzona()
{
    // The baseline is never moved, so once a new damage is counted the later steps get the same
    // answer. Damage counted before this object was made does not stop the start.
    if (m_dm.uszkodzenia_glownej() == m_uszkodzeniaPrzed)
        return false;
    m_dm.powiedz_o_uszkodzeniu_glownej();
    return true;
}

void StartProgramu::przeczytajTabele()
{
    // Without an open main connection there is nothing to read, and no damage is reported from
    // here; the later steps check the connection themselves.
    if (!m_dm.FBCONNm || !m_dm.FBCONNm->isOpen())
        return;
    try {
        // An attachment of its own that cleans nothing up: the read leaves
        // the file as a bare attachment does (the engine's own clean-up of
        // old row versions would write pages into it).
        db::ConnectParams p = m_dm.FBCONNm->params();
        // Set on a local copy of the parameters, so the main connection keeps its own.
        p.noGarbageCollect = true;
        db::Connection c(p);
        c.open();
        db::TransactionOptions tylkoOdczyt;
        tylkoOdczyt.readOnly = true;
        db::Transaction t(c, tylkoOdczyt);
        // A table that does not exist yet is passed over, since on a first start the structure
        // pass has still to create it.
        for (const char *nazwa : kTabeleGlowne)
            if (db::tableExists(t, nazwa))
                t.queryValue(std::string("SELECT COUNT(*) FROM ") + nazwa);
        t.commit();
    } catch (const db::DbError &e) {
        // A damage is counted by the database layer; anything else is met
        // again, and told, by the step that needs it.
        Tdm::error_log(QStringLiteral("Main/Start#3"), tekstBleduBazy(e));
    }
}

StartProgramu::Wynik StartProgramu::wersjaIStruktura(const QString &wersjaBazy, const QString &wersja, bool nowy)
{
    m_dm.nowypr_manu = nowy;
    // The stored version is read before this: a damaged page read as no
    // version would send a damaged file through the structure pass. Every
    // table is read whole before anything is written: a damaged page of one
    // read only later (the operators' at the login) would otherwise be met
    // after the station's registration and the heartbeat had written.
    przeczytajTabele();
    if (bazaGlownaUszkodzona())
        return Wynik::Stop;
    bool starsza = false;
    // Either version may fail to parse, and then the question about an older program is skipped.
    // The decision about the structure pass below still stands, because it compares the texts.
    const auto D = Tdm::wylicz_ver(wersjaBazy.trimmed());
    const auto P = Tdm::wylicz_ver(wersja.trimmed());
    if (D && P && *P < *D) {
        if (!m_dm.taknie(QStringLiteral("UWAGA - wersja"),
                         QStringLiteral("Uruchomioną starszą wersję programu (ostatnia wersja to ") + wersjaBazy
                             + QStringLiteral(").\n               KONTYNUOWAĆ? "),
                         2, QChar(u'X')))
            return Wynik::Koniec;
        // Agreeing to go on with an older program does not skip the pass: the texts differ, so the
        // structure is checked and this older number is stored as the current one.
        starsza = true;
    }
    // Equality is of the trimmed texts, not of the parsed numbers, so two spellings of one version
    // still cause a pass. /NEW forces it even when they match.
    if (wersjaBazy.trimmed() == wersja.trimmed() && !nowy)
        return Wynik::Dalej;
    // /NEW takes precedence over the older version in the headline, though the user may already
    // have answered the version question.
    const QString linia1 = nowy      ? QStringLiteral("Uruchomiono z opcją /NEW")
                           : starsza ? QStringLiteral("Niezgodność wersji")
                                     : QStringLiteral("Nowa wersja programu.");
    return przebiegStruktury(linia1, wersja);
}

bool StartProgramu::obcaBaza(db::Transaction &t)
{
    // One table of the program is enough to make the database its own, even if the others are
    // missing; those are added by the pass. Only when none is found does the count of non-system
    // relations tell a foreign database from an empty one.
    for (const char *nazwa : kTabeleGlowne)
        if (db::tableExists(t, nazwa))
            return false;
    // An empty file (the first start) simply gets the tables.
    return t.queryValue("SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0)=0").toInt() > 0;
}

// Works in two transactions on two connections. The first creates the tables and checks columns
// and indexes over a connection of its own; the second writes the seeds and the version over the
// main connection. A failure in the second therefore leaves the structure changes committed, which
// is why its message says that the structure was changed.
StartProgramu::Wynik StartProgramu::przebiegStruktury(const QString &linia1, const QString &wersja)
{
    // Set before any work, so przebiegWykonany also answers true for a pass that failed or was
    // declined.
    m_przebieg = true;
    m_dm.pokaz_info(nullptr, QStringLiteral("UWAGA"), linia1,
                    QStringLiteral("Zostanie wykonane sprawdzenie struktury bazy danych."), clYellow, clBlack);
    m_dm.czekaj(true);
    // Ends the waiting state on every way out of the method, early returns and exceptions
    // included. It is declared outside the try blocks, so the wait covers the seeds too.
    struct KoniecCzekania
    {
        Tdm &dm;
        ~KoniecCzekania() { dm.czekaj(false); }
    } koniecCzekania{m_dm};

    try {
        db::Connection FBCONN4upg(Tdm::parametry_bazy(dane_bazy, "NONE"));
        FBCONN4upg.open();
        db::Transaction t(FBCONN4upg);
        if (obcaBaza(t)) {
            // Another program's database given as the main one: nothing is
            // added to it unless the user says so.
            m_dm.czekaj(false);
            if (!m_dm.taknie(QStringLiteral("UWAGA - baza danych"),
                             QStringLiteral("Baza danych ") + dane_bazy.baza.trimmed()
                                 + QStringLiteral(" nie zawiera żadnej tabeli programu, a zawiera inne tabele.\n"
                                                  "Dodać do niej tabele programu?"),
                             2, QChar(u'!'))) {
                t.rollback();
                return Wynik::Koniec;
            }
            m_dm.czekaj(true);
        }
        bool blad = false;
        // The tables are all created before the first column check, in the same transaction, so a
        // later rollback takes back both the new tables and the new columns.
        for (const char *nazwa : kTabeleGlowne)
            TForm_bazy_ok(t).dodaj_tabele(nazwa, "ID");
        for (const char *nazwa : kTabeleGlowne) {
            // A name without a built-in definition keeps the table made above but gets no column
            // or index check.
            const TabelaDef *def = tabelaBazyGlownej(nazwa);
            if (!def)
                continue;
            // A negative result marks failure. The right side of |= is evaluated even when blad is
            // already true, so the remaining tables are still checked after the first failure, and
            // the decision to roll back falls once, after the loop.
            blad |= TForm_bazy_ok(t).sprawdz_pola(def->nazwa, def->pola) < 0;
            if (!def->indeksy.empty())
                blad |= TForm_bazy_ok(t).sprawdz_index(def->nazwa, def->indeksy) < 0;
        }
        if (blad) {
            t.rollback();
            // Asked before the general message: when a damaged page caused the failure, the user
            // is told about the damage and not to expect an update error.
            if (bazaGlownaUszkodzona())
                return Wynik::Stop;
            m_dm.pokaz_info_log(nullptr, QStringLiteral("BŁĄD"), QStringLiteral("Aktualizacja bazy zakończona błędem."),
                                QStringLiteral("Kontynuacja niemożliwa."), clRed, clBlack,
                                QStringLiteral("Main/Start#1"));
            return Wynik::Stop;
        }
        // The commit has to come before the seeds: they run on another connection, which cannot
        // see uncommitted tables or columns.
        t.commit();
        FBCONN4upg.close();
    } catch (const std::exception &e) {
        if (bazaGlownaUszkodzona())
            return Wynik::Stop;
        // The catch takes any standard exception, and the cast picks the text: database errors go
        // through tekstBleduBazy, the rest through tekstBledu.
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        const QString tekst = dbe ? tekstBleduBazy(*dbe) : tekstBledu(e);
        m_dm.pokaz_info_log(nullptr, QStringLiteral("BŁĄD"),
                            QStringLiteral("Aktualizacja bazy zakończona błędem. Kontynuacja niemożliwa."),
                            QStringLiteral("[ ") + tekst + QStringLiteral(" ]")
                                + QStringLiteral(" Zrestartuj FireBirda lub komputer i spróbuj ponownie."),
                            clRed, clBlack, QStringLiteral("Main/Start#2"));
        return Wynik::Stop;
    }

    try {
        // Thrown so that a missing connection ends in the catch below, with the same message and
        // the same Stop as a failed write.
        if (!m_dm.FBCONNm)
            throw std::runtime_error("the main connection is not set");
        db::Transaction t(*m_dm.FBCONNm);
        Operatorzy::log_adm(t);
        Tdm::zapisz_pit(t);
        Tdm::zapisz_rycz(t);
        Tdm::zapisz_vat(t);
        Tdm::zapisz_us(t);
        Tdm::zapisz_zdr(t);
        Tdm::zapisz_skale_lat(t);
        // In the seeds' transaction, so that the version is stored only
        // together with them.
        const db::Params klucz{{"x_sekcja", std::string("wersja")}, {"x_klucz", std::string("nr")}};
        // Should the key be stored more than once, the row with the lowest id is the one updated
        // and the others keep their values. No row gives null, which leads to the insert.
        const db::Value id = t.queryValue(
            "SELECT FIRST 1 id FROM konfiguracja_qx WHERE sekcja = :x_sekcja AND klucz = :x_klucz ORDER BY id",
            klucz);
        const std::string w = wersja.trimmed().toStdString();
        if (id.isNull())
            t.execute("INSERT INTO konfiguracja_qx (sekcja, klucz, wartosc) VALUES ('wersja', 'nr', :x_w)",
                      db::Params{{"x_w", w}});
        else
            t.execute("UPDATE konfiguracja_qx SET wartosc = :x_w WHERE id = :x_id",
                      db::Params{{"x_w", w}, {"x_id", id.toInt64()}});
        t.commit();
    } catch (const std::exception &e) {
        // As in the first phase, damage has its own message and takes precedence over the text of
        // the exception.
        if (bazaGlownaUszkodzona())
            return Wynik::Stop;
        const auto *dbe = dynamic_cast<const db::DbError *>(&e);
        const QString tekst = dbe ? tekstBleduBazy(*dbe) : tekstBledu(e);
        m_dm.pokaz_info(nullptr, QStringLiteral("Komunikat"), QStringLiteral("Struktura bazy została zmieniona."),
                        QStringLiteral("Zapis danych wywołał błąd: [") + tekst + u']', clMoneyGreen, clBlack);
        return Wynik::Stop;
    }
    return Wynik::Dalej;
}

// True only when the query succeeds and returns no row. A firm whose skasowana is null counts as
// existing, since COALESCE turns the null into 'N'. A missing connection also gives false, so a
// failure is not mistaken for a program without firms.
bool StartProgramu::brakFirm()
{
    try {
        if (!m_dm.FBCONNm)
            return false;
        return m_dm.FBCONNm->query("SELECT id FROM firmy_qx WHERE COALESCE(skasowana,'N')<>'T'").empty();
    } catch (const db::DbError &) {
        return false;
    }
}

StartProgramu::Wynik StartProgramu::zarejestrujStacje(int nrNet, const QString &nazwaKomputera,
                                                      std::unique_ptr<SprawdzanieAktualizacji> aktualizacje,
                                                      int okresSercaMs)
{
    // The registration writes to the main database, so damage met by an earlier step has to stop
    // it here.
    if (!m_dm.FBCONNm || bazaGlownaUszkodzona())
        return Wynik::Stop;
    const refekt r = m_dm.get_netname(*m_dm.FBCONNm, nrNet, nazwaKomputera);
    // Asked again because the registration itself may have met a damaged page; its result is then
    // not used, and the damage message replaces the one about the host.
    if (bazaGlownaUszkodzona())
        return Wynik::Stop;
    // Success needs both the flag and a positive id, so an "ok" with id 0 is refused too.
    if (!r.ok || r.id < 1) {
        // Every refusal of the registration is one fatal stop.
        m_dm.czekaj(false);
        m_dm.pokaz_info_log(nullptr, QStringLiteral("PROGRAM NIE MOŻE ZOSTAĆ URUCHOMIONY!"),
                            QStringLiteral("Błąd podczas logowania hosta (") + nazwaKomputera + QStringLiteral(")."),
                            r.text, clRed, clBlack, QStringLiteral("get_netname#1"));
        return Wynik::Stop;
    }
    // The worker is created only after a successful registration and takes over aktualizacje,
    // which may be null. This method never deletes it; the pointer goes to m_dm.watek_2.
    auto *w = new Mthread(m_dm, std::move(aktualizacje));
    // Has to precede start, so that the worker runs with the given period from its first round.
    // Zero or less leaves the worker's own period.
    if (okresSercaMs > 0)
        w->ustawOkres(std::chrono::milliseconds(okresSercaMs));
    m_dm.watek_2 = w;
    w->start();
    return Wynik::Dalej;
}

// Fills the global settings from the configuration, passing a default with each key. The station's
// text becomes part of the backup key, so nr_stacji_tekst must be set by the time this runs.
void StartProgramu::wczytajUstawienia()
{
    auto czytaj = [&](const char *sekcja, const QString &klucz, const QString &domyslna) {
        return m_dm.konfiguracja_czytaj(QString::fromUtf8(sekcja), klucz, domyslna);
    };
    const QString S = nr_stacji_tekst;
    // The login offered at sign-in ("loginy"/"login" + station) is read by
    // the login form itself each time it opens.
    wariant_programu = czytaj("program", QStringLiteral("wariant"), QStringLiteral("1")).toInt();
    konf.show_id = tak(czytaj("konfiguracja", QStringLiteral("show_id"), QStringLiteral("N")));
    konf.kopia_robic = tak(czytaj("konfiguracja", QStringLiteral("kopia_robic"), QStringLiteral("T")));
    konf.rycz_narast = tak(czytaj("konfiguracja", QStringLiteral("rycz_narast"), QStringLiteral("N")));
    konf.edek_test = tak(czytaj("konfiguracja", QStringLiteral("edek_test"), QStringLiteral("N")));
    // Text that is not a number becomes 0 through toInt, not the default 7; the same holds for the
    // other numeric settings here.
    konf.kopia_co_dni = czytaj("konfiguracja", QStringLiteral("kopia_co_dni"), QStringLiteral("7")).toInt();
    konf.kopia_cisza_sek = czytaj("konfiguracja", QStringLiteral("kopia_cisza_sek"), QStringLiteral("300")).toInt();
    konf.pit5_wariant = int8_t(czytaj("konfiguracja", QStringLiteral("pit5_wariant"), QStringLiteral("2")).toInt());
    // The backup folder is kept per station: with station text "3" the key is backup_3. The
    // default is the backup folder inside the program folder.
    konf.sciezka_backup =
        czytaj("konfiguracja", QStringLiteral("backup_") + S, plikWKataloguProgramu(QStringLiteral("backup")));
    konf.gus_host = czytaj("konfiguracja", QStringLiteral("gus_host"), QString());
    konf.gus_port = czytaj("konfiguracja", QStringLiteral("gus_port"), QStringLiteral("80")).toInt();
    dane_biura.nazwa = czytaj("biuro", QStringLiteral("nazwa"), QString());
    dane_biura.nip = czytaj("biuro", QStringLiteral("nip"), QString());
    // These three are fixed in the code and have no configuration key, so a stored setting cannot
    // change them.
    konf.dni_vat_po_qx = 90;
    konf.dni_vat_rej_kor = 300;
    konf.wer_bind = 1;
}

void StartProgramu::otworzOstatniaFirme(const std::function<QString(int)> &podlacz)
{
    // The firm is remembered per operator. A missing entry or text that is no number gives 0,
    // which the test below takes as no firm to open.
    const int F = m_dm.konfiguracja_czytaj(QStringLiteral("konfiguracja"),
                                           QStringLiteral("my_id_frm_") + login_operatora, QStringLiteral("0"))
                      .toInt();
    // Without a way to connect its database the firm is not taken at all,
    // so that no station holds a firm it cannot work on.
    if (F <= 0 || !m_dm.FBCONNm || !podlacz)
        return;
    // A firm closed as damaged would reach its bad page again before a word
    // was said: it waits to be opened by hand, once restored or mended.
    if (const QString od = m_dm.uszkodzona_od(F); !od.isEmpty()) {
        QString nazwa;
        // The name serves the message alone, so a failing query just leaves it empty and the firm
        // is still identified by its number.
        try {
            nazwa = QString::fromStdString(
                m_dm.FBCONNm->queryValue("SELECT nazwa FROM firmy_qx WHERE id=:x_id", db::Params{{"x_id", F}})
                    .toTrimmed());
        } catch (const db::DbError &) {
        }
        m_dm.pokaz_info(nullptr, QStringLiteral("UWAGA"),
                        QStringLiteral("Firma [") + QString::number(F) + QStringLiteral("] ") + nazwa.trimmed()
                            + QStringLiteral(" nie została otwarta: zamknięto ją ") + od
                            + QStringLiteral(", bo jej baza danych jest uszkodzona."),
                        QStringLiteral("Odtwórz bazę firmy z kopii bezpieczeństwa albo zleć jej sprawdzenie i "
                                       "naprawę, a potem wybierz firmę przyciskiem <Firma>."),
                        clYellow, clBlack);
        // Returning before zajmij_firme means that the damaged firm is not marked as taken by this
        // station.
        return;
    }
    // One conditional write decides, so that two stations taking the same
    // firm at once cannot both win.
    const Tdm::WynikZajecia z = m_dm.zajmij_firme(*m_dm.FBCONNm, F, nr_stacji, login_operatora);
    if (!z.blad.isEmpty()) {
        m_dm.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd wyboru firmy."),
                        wNawiasach(z.blad), clYellow, clBlack);
        return;
    }
    // No error and not taken means the firm is held elsewhere: the start goes on silently with no
    // firm selected.
    if (!z.zajeta)
        return;
    // lock_juz, firma.id and firma.old_id change between wstrzymaj_watek and wznow_watek, and new
    // writes to them belong inside the same bracket. Each sleep blocks the calling thread for 100
    // ms, so opening a firm takes at least 200 ms.
    m_dm.wstrzymaj_watek();
    QThread::msleep(100);
    m_dm.lock_juz = true;
    m_dm.firma.id = F;
    try {
        const db::Value numer = m_dm.FBCONNm->queryValue("SELECT numer FROM firmy_qx WHERE id=:x_id",
                                                         db::Params{{"x_id", F}});
        // A null number and a failing query both give 0, and neither stops the firm from being
        // opened.
        m_dm.firma.old_id = numer.isNull() ? 0 : numer.toInt();
    } catch (const db::DbError &) {
        m_dm.firma.old_id = 0;
    }
    m_dm.wznow_watek();
    QThread::msleep(100);
    if (podlacz) {
        const QString blad = podlacz(F);
        if (!blad.isEmpty())
            m_dm.pokaz_info(nullptr, QStringLiteral("BŁĄD"), QStringLiteral("Podłączenie do bazy firmy napotkało problem"),
                            blad, clRed, clBlack);
    }
}

// The month of the work date serves twice: as the default for a missing entry, and through
// value_or when the stored text cannot be parsed. With a work date of 15 March 2024 both give the
// year 2024 and month 3.
rokres StartProgramu::okresOperatora()
{
    const QDate d = data_robocza.toQDate();
    const rokres domyslny{d.year(), d.month()};
    const QString t = m_dm.konfiguracja_czytaj(QStringLiteral("konfiguracja"),
                                               QStringLiteral("my_okres_") + login_operatora,
                                               okresy::tekstOkresu(domyslny));
    return okresy::okresZTekstu(t).value_or(domyslny);
}

void StartProgramu::zapiszOkresOperatora(rokres o)
{
    if (login_operatora.trimmed().isEmpty() || !m_dm.FBCONNm || !m_dm.FBCONNm->isOpen())
        return;
    // The key must stay the same as the one okresOperatora reads, or the stored period would not
    // be found at the next login.
    const QString klucz = QStringLiteral("my_okres_") + login_operatora;
    const QString tekst = okresy::tekstOkresu(o);
    // A period set back to the stored one costs no write.
    if (m_dm.konfiguracja_czytaj(QStringLiteral("konfiguracja"), klucz, QString()) != tekst)
        m_dm.konfiguracja_pisz(QStringLiteral("konfiguracja"), klucz, tekst);
}

// Needs both the station and the signed-in operator. Grid and print keys end in station and
// operator, for example grid_font_3_AB for station "3" and login "AB"; the other operator keys end
// in the login alone and so follow the operator to any station.
void StartProgramu::wczytajUstawieniaOperatora()
{
    const QString S = nr_stacji_tekst;
    const QString L = login_operatora;
    auto czytaj = [&](const QString &klucz, const char *domyslna) {
        return m_dm.konfiguracja_czytaj(QStringLiteral("konfiguracja"), klucz, QString::fromUtf8(domyslna));
    };
    konf.grid_zera = tak(czytaj(QStringLiteral("grid_zera_") + S + u'_' + L, "N"));
    konf.grid_font = czytaj(QStringLiteral("grid_font_") + S + u'_' + L, "3").toInt();
    konf.grid_bold = tak(czytaj(QStringLiteral("grid_bold_") + S + u'_' + L, "N"));
    konf.druk_def = tak(czytaj(QStringLiteral("druk_def_") + S + u'_' + L, "T"));
    // The one key here without a suffix: it is the same entry wczytajUstawienia reads, shared by
    // all stations and operators.
    konf.show_id = tak(czytaj(QStringLiteral("show_id"), "N"));
    konf.zdnr = tak(czytaj(QStringLiteral("zdubl_nr_") + L, "T"));
    konf.zdza = tak(czytaj(QStringLiteral("zdubl_za_") + L, "N"));
    konf.zdpr = tak(czytaj(QStringLiteral("zdubl_pr_") + L, "N"));
    konf.zdko = tak(czytaj(QStringLiteral("zdubl_ko_") + L, "N"));
    konf.auto_druk_dekretu = tak(czytaj(QStringLiteral("auto_drdek_") + L, "T"));
    konf.tab_pelna = tak(czytaj(QStringLiteral("tab_pelna_") + L, "N"));
    konf.rej_vat = tak(czytaj(QStringLiteral("rej_vat_") + L, "N"));
}

TColor StartProgramu::kolorOperatora()
{
    QString t = m_dm.konfiguracja_czytaj(QStringLiteral("ustawienia"), QStringLiteral("kolor_desk_") + login_operatora,
                                         QStringLiteral("$00c0dcc0"))
                    .trimmed();
    bool ok = false;
    // The stored form is the Windows one, $00BBGGRR.
    const uint v = t.startsWith(u'$') ? t.mid(1).toUInt(&ok, 16) : t.toUInt(&ok);
    // Text with a leading $ was read as hexadecimal, anything else as decimal. An empty, negative
    // or otherwise unreadable value ends here with the default colour.
    if (!ok)
        return clMoneyGreen;
    // Swaps the outer bytes and drops the top one. "$00FF8000" holds blue FF, green 80 and red 00,
    // and becomes 0x0080FF; the decimal "255" is pure red and becomes 0xFF0000.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

} // namespace vimo
