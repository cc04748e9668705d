/*
 * Does the firm list's work against the main database and the shared Tdm object. Taking a firm
 * runs testBlokady(), then ustawFirme(), which stores the choice in Tdm, then otworz(), which
 * connects whatever is stored there. Changing and deleting are meant for the open firm only, and
 * the static odmowa functions give the refusal to show beforehand. Database errors in reading the
 * list and testing the lock are caught and turned into texts for the user.
 */
#include "lista_firm.h"

#include <vimo/db/db.h>
#include <bledy_bazy.h>
#include <wynik.h>

#include <QDateTime>
#include <QThread>

namespace vimo::firmy {

namespace {

QString tekst(const db::Value &v)
{
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed()).trimmed();
}

// Both times of a comparison are marked UTC, so their difference has no daylight-saving jump. The
// zone itself means nothing here, and fractions of a second are dropped.
QDateTime qczas(const db::Timestamp &t)
{
    return QDateTime(QDate(t.date.year, t.date.month, t.date.day),
                     QTime(t.time.hour, t.time.minute, t.time.second), Qt::UTC);
}

// The pause the heartbeat gets around every change of the open firm.
class PrzerwaSerca
{
public:
    // The order matters: the heartbeat is told to pause, gets 100 ms to come to rest, and only
    // then is lock_juz set. The destructor does not clear that flag.
    explicit PrzerwaSerca(Tdm &dm)
        : m_dm(dm)
    {
        m_dm.wstrzymaj_watek();
        QThread::msleep(100);
        m_dm.lock_juz = true;
    }
    // Tied to the scope, so the heartbeat resumes even when the change in between is left by an
    // exception.
    ~PrzerwaSerca()
    {
        m_dm.wznow_watek();
        QThread::msleep(100);
    }
    // A copy would resume the heartbeat a second time, possibly while the first pause is still
    // needed.
    PrzerwaSerca(const PrzerwaSerca &) = delete;
    PrzerwaSerca &operator=(const PrzerwaSerca &) = delete;

private:
    Tdm &m_dm;
};

} // namespace

// The names here are the ones wiersz() looks up, so renaming a column or alias must be done in
// both. A NULL ukryta fails the comparison and shows as 'Nie'.
const char *const ListaFirm::kSqlListy =
    "SELECT nazwa, id, nip, zywy, komp, operator, ukryta, "
    "CASE WHEN ukryta='N' THEN 'Tak' ELSE 'Nie' END AS aktywna, numer "
    "FROM firmy_qx WHERE COALESCE(skasowana,'N')<>'T'";

ListaFirm::ListaFirm(Tdm &dm)
    : m_dm(dm)
{
}

// Columns are read by name, so their order in the query is free. NULL numbers become 0 and NULL
// texts empty, while a NULL zywy stays unset, which zablokowana() takes as free.
WierszFirmy ListaFirm::wiersz(const db::QueryResult &r, size_t i)
{
    WierszFirmy w;
    w.id = r.at(i, "id").isNull() ? 0 : r.at(i, "id").toInt();
    w.nazwa = tekst(r.at(i, "nazwa"));
    w.nip = tekst(r.at(i, "nip"));
    if (!r.at(i, "zywy").isNull())
        w.zywy = r.at(i, "zywy").toTimestamp();
    w.komp = r.at(i, "komp").isNull() ? 0 : r.at(i, "komp").toInt();
    w.operator_firmy = tekst(r.at(i, "operator"));
    w.ukryta = tekst(r.at(i, "ukryta"));
    w.aktywna = tekst(r.at(i, "aktywna"));
    w.numer = r.at(i, "numer").isNull() ? 0 : r.at(i, "numer").toInt();
    return w;
}

// `blad` is written only on failure and not cleared on success, so the caller should pass an empty
// string.
std::vector<WierszFirmy> ListaFirm::wiersze(QString *blad) const
{
    std::vector<WierszFirmy> w;
    if (!m_dm.FBCONNm) {
        if (blad)
            *blad = QStringLiteral("Brak połączenia z bazą danych");
        return w;
    }
    try {
        const db::QueryResult r = m_dm.FBCONNm->query(kSqlListy);
        for (size_t i = 0; i < r.size(); ++i)
            w.push_back(wiersz(r, i));
    } catch (const db::DbError &e) {
        if (blad)
            *blad = tekstBleduBazy(e);
        // Rows converted before the error are thrown away, so a partial list is never returned.
        w.clear();
    }
    return w;
}

bool ListaFirm::zablokowana(const std::optional<db::Timestamp> &zywy, const db::Timestamp &teraz, int komp,
                            int nrStacji, int okno)
{
    // A row this workstation holds (also after its own crash) never is.
    if (komp == nrStacji || !zywy || zywy->isDayZero())
        return false;
    // The absolute value also holds a row whose heartbeat lies ahead of `teraz`. With okno 60, a
    // difference of 60 seconds is still locked and 61 is free.
    const qint64 sekundy = qAbs(qczas(*zywy).secsTo(qczas(teraz)));
    return sekundy <= okno;
}

std::optional<KomunikatListy> ListaFirm::testBlokady(int id) const
{
    // One message serves both a missing connection and a row no longer in the list.
    const KomunikatListy zmiana{QStringLiteral("UWAGA"), QStringLiteral("Lista firm uległa zmianie"),
                                QStringLiteral("Spróbuj ponownie"), clYellow};
    if (!m_dm.FBCONNm)
        return zmiana;
    db::QueryResult r;
    try {
        // The server's own clock, read in the same statement as the row.
        r = m_dm.FBCONNm->query("SELECT zywy, komp, operator, CURRENT_TIMESTAMP AS teraz FROM firmy_qx "
                                "WHERE id=:x_id AND COALESCE(skasowana,'N')<>'T'",
                                db::Params{{"x_id", id}});
    } catch (const db::DbError &e) {
        return KomunikatListy{QStringLiteral("UWAGA"), QStringLiteral("Wystąpił błąd wyboru firmy."),
                              wNawiasach(tekstBleduBazy(e)), clRed};
    }
    if (r.empty())
        return zmiana;
    const db::Value &z = r.at(0, "zywy");
    const std::optional<db::Timestamp> zywy = z.isNull() ? std::nullopt : std::optional(z.toTimestamp());
    const int komp = r.at(0, "komp").isNull() ? 0 : r.at(0, "komp").toInt();
    // Only a locked row goes on to the message below; nr_stacji is this workstation's own number,
    // so its own rows pass.
    if (!zablokowana(zywy, r.at(0, "teraz").toTimestamp(), komp, nr_stacji, m_dm.oknoBlokady()))
        return std::nullopt;
    return KomunikatListy{QStringLiteral("Komunikat"), QStringLiteral("Firma jest aktualnie zablokowana"),
                          QStringLiteral("przez użytk. ") + tekst(r.at(0, "operator")) + QStringLiteral(" na komp. nr ")
                              + QString::number(komp),
                          clYellow};
}

bool ListaFirm::ofertaKopii(int L, int nowa, bool kopiaRobic, int coDni, const QString &dataKopii, QDate dzis)
{
    // Nothing is offered when no firm was open, when the same firm is chosen again, or when
    // reminders are off.
    if (L <= 0 || L == nowa || !kopiaRobic)
        return false;
    QString cyfry;
    for (const QChar c : dataKopii)
        if (c.isDigit())
            cyfry += c;
    // With the separators dropped, "2024-03-01" reads as 20240301. On 8 March 2024 that is 7 days,
    // so coDni 7 offers a backup and coDni 8 does not.
    QDate ostatnia = QDate::fromString(cyfry, QStringLiteral("yyyyMMdd"));
    // A date that cannot be read is as old as the default.
    if (!ostatnia.isValid())
        ostatnia = QDate(2000, 1, 1);
    return ostatnia.daysTo(dzis) >= coDni;
}

QString ListaFirm::pytanieKopii(const QString &nazwa)
{
    return QStringLiteral("Wykonać kopię bazy danych firmy \"") + nazwa.trimmed() + QStringLiteral("\"?");
}

QString ListaFirm::dataKopii(int id) const
{
    // The default is a date far in the past, so a firm with no stored backup counts as long
    // overdue in ofertaKopii().
    return m_dm.konfiguracja_czytaj(QStringLiteral("kopia"), QStringLiteral("firma") + QString::number(id),
                                    QStringLiteral("20000101"));
}

void ListaFirm::ustawFirme(int id, int numer)
{
    // The guard needs a name: an unnamed temporary would end at once and resume the heartbeat
    // before the two fields change. Both are set within one pause, so the heartbeat cannot see the
    // new id beside the old number.
    const PrzerwaSerca przerwa(m_dm);
    m_dm.firma.id = id;
    m_dm.firma.old_id = numer;
}

std::optional<KomunikatListy> ListaFirm::otworz()
{
    // Uses the firm left in Tdm by ustawFirme(), so that call must come first.
    const refekt r = m_dm.podlacz_baze_firmy(nullptr);
    if (r.ok)
        return std::nullopt;
    return KomunikatListy{QStringLiteral("BŁĄD"), QStringLiteral("Podłączenie do bazy firmy napotkało problem"), r.text,
                          clRed};
}

std::optional<KomunikatListy> ListaFirm::odmowaUsuniecia(int idWiersza, int idOtwartej)
{
    if (idWiersza <= 0)
        return KomunikatListy{QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen};
    // The highlighted row can differ from the firm that is open, and only the open one may be
    // deleted. The empty row is tested first so that it gets its own message.
    if (idWiersza != idOtwartej)
        return KomunikatListy{QStringLiteral("Komunikat"), QStringLiteral("Wybrana firma niezgodna z podświetloną"),
                              QStringLiteral("Skasowanie niemożliwe"), clMoneyGreen};
    return std::nullopt;
}

std::optional<KomunikatListy> ListaFirm::odmowaZmiany(int idWiersza, int idOtwartej)
{
    if (idWiersza < 1)
        return KomunikatListy{QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"),
                              QStringLiteral("Modyfikacja niemożliwa"), clMoneyGreen};
    if (idWiersza != idOtwartej)
        return KomunikatListy{QStringLiteral("Komunikat"), QStringLiteral("Wybrana firma niezgodna z podświetloną"),
                              QStringLiteral("Modyfikacja danych niemożliwa"), clMoneyGreen};
    return std::nullopt;
}

void ListaFirm::usun(int id)
{
    // No screen may go on writing into the books of a deleted firm: the
    // firm is left and its connection closed before the row is marked.
    m_dm.zamknij_firme();
    m_dm.zapisz_firme(m_dm.firma.dane_listy.nazwa);
    if (m_dm.FBCONNm) {
        // A failure to mark the row is only logged and nothing is returned, so the caller learns
        // the outcome by reading the list again.
        const refekt r = Tdm::usun_firme(*m_dm.FBCONNm, id);
        if (!r.ok)
            Tdm::error_log(QStringLiteral("TForm_frm/Button_DelClick"), r.text);
    }
}

refekt ListaFirm::dodaj(const QString &nazwa, const QString &nip)
{
    if (!m_dm.FBCONNm) {
        refekt r;
        r.text = QStringLiteral("Brak połączenia z bazą danych");
        return r;
    }
    // The workstation number and the operator's login come from globals, so both must be set
    // before a firm is added.
    return Tdm::dodaj_firme(*m_dm.FBCONNm, nazwa, nip, nr_stacji, login_operatora);
}

refekt ListaFirm::zmien(int id, const QString &nazwa, const QString &nip, bool aktywna)
{
    if (!m_dm.FBCONNm) {
        refekt r;
        r.text = QStringLiteral("Brak połączenia z bazą danych");
        return r;
    }
    const refekt r = Tdm::zmien_firme(*m_dm.FBCONNm, id, nazwa, nip, aktywna);
    // The copy held in Tdm follows only a successful write, and only for the open firm, so the
    // panel does not show a name the database refused. The name is kept trimmed and the NIP as
    // digits alone.
    if (r.ok && id == m_dm.firma.id) {
        m_dm.firma.dane_listy.nazwa = nazwa.trimmed();
        m_dm.firma.dane_listy.nip = Tdm::stringcyfrowy(nip);
        m_dm.zapisz_firme(m_dm.firma.dane_listy.nazwa);
    }
    return r;
}

} // namespace vimo::firmy
