#include "przekazanie_jpk.h"

#include <tdm.h>
#include <upo_wiersza.h>
#include <inifile.h>
#include <zapis_pliku_qt.h>

#include <vimo/db/db.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdio>

namespace vimo::jpk {

namespace {

bool zapiszPlik(const QString &plik, const QByteArray &tresc)
{
    return pliki::zapiszPlik(plik, tresc).isEmpty();
}

QString bezCudzyslowow(const QString &s) { return Tdm::unquoteplik(s); }

} // namespace

QString folderRoboczy(const QString &katalogProgramu, int firma, const QString &typ_jpk, const QString &id_ks,
                      int rok, int mc, int cel)
{
    QString k = katalogProgramu;
    while (k.endsWith(u'/'))
        k.chop(1);
    return k + QStringLiteral("/eJPKv2/firma") + QString::number(firma) + QStringLiteral("/JPK_") + typ_jpk
           + (id_ks.isEmpty() ? QString() : QStringLiteral("_id") + id_ks) + u'_' + QString::number(rok) + u'-'
           + (QStringLiteral("0") + QString::number(mc)).right(2) + u'_' + QString::number(cel);
}

Wynik<> nowaTransmisja(const QString &xmldir)
{
    const QString d = bezCudzyslowow(xmldir);
    if (QFile::exists(d + QStringLiteral("/dokument.ini")) && !QFile::remove(d + QStringLiteral("/dokument.ini")))
        return Blad{QStringLiteral("Nie można usunąć pliku ") + d + QStringLiteral("/dokument.ini")};
    if (!zapiszPlik(d + QStringLiteral("/posto.ini"), "; Plik kontrolny - NIE KASUJ\r\n"))
        return Blad{QStringLiteral("Nie można zapisać pliku ") + d + QStringLiteral("/posto.ini")};
    return Wynik<>();
}

Wynik<> zapiszZadanie(const QString &xmldir, const QString &typ_jpk)
{
    const QString plik = bezCudzyslowow(xmldir) + QStringLiteral("/dokument.ini");
    if (QFile::exists(plik))
        return Wynik<>();
    const QByteArray t = QByteArray("; Dodatkowe informacje dotyczace dokumentu\r\n[WysloJPKPliki]\r\nPlikXMLNazwa=JPK.XML\r\n"
                                    "[WysloJPKOpcje]\r\nWRamachKontroli=")
                         + (typ_jpk == u"VAT" ? "0" : "1") + "\r\n";
    if (!zapiszPlik(plik, t))
        return Blad{QStringLiteral("Nie można zapisać pliku ") + plik};
    return Wynik<>();
}

Wynik<> folderPytania(const QString &xmldir, const QString &ref, bool test)
{
    const QString d = bezCudzyslowow(xmldir);
    const QByteArray r = ref.trimmed().toLatin1();
    // posto's own keys: sent (3) asks the status of the reference; no
    // answer of the send's (ODPOWIEDZ_WYSYLKI), which only a taken upload has
    const QByteArray t = "; Dodatkowe informacje dotyczace dokumentu\r\n[WysloJPKPliki]\r\nPlikXMLNazwa=JPK.XML\r\n"
                         "[VIMO_JPK]\r\nprogress=3\r\nserwer="
                         + QByteArray(test ? "1" : "0") + "\r\nReferenceNumber=" + r + "\r\nREF_WYSYLKI=" + r
                         + "\r\nPYTANIE_O_WYSYLKE=1\r\n[" + (test ? "WysloJPKTest" : "WysloJPK")
                         + "]\r\nOdpowiedz_Status_Details=" + r + "\r\n";
    if (!zapiszPlik(d + QStringLiteral("/posto.ini"), "; Plik kontrolny - NIE KASUJ\r\n"))
        return Blad{QStringLiteral("Nie można zapisać pliku ") + d + QStringLiteral("/posto.ini")};
    if (!zapiszPlik(d + QStringLiteral("/dokument.ini"), t))
        return Blad{QStringLiteral("Nie można zapisać pliku ") + d + QStringLiteral("/dokument.ini")};
    return Wynik<>();
}

Wynik<> oznaczWyslany(const QString &xmldir)
{
    const QString plik = bezCudzyslowow(xmldir) + QStringLiteral("/dokument.ini");
    IniFile ini(QFile::encodeName(plik).toStdString(), IniEncoding::Ansi);
    if (const IniWriteResult w = ini.writeInteger("VIMO_JPK", "PYTANIE_O_WYSYLKE", 0); !w)
        return Blad{QStringLiteral("Nie można zapisać pliku ") + plik + QStringLiteral(": ") + QString::fromStdString(w.error)};
    return Wynik<>();
}

QStringList argumentyPosto(const QString &nipFirmy, int wariant, const QString &nipBiura, bool test,
                           const QString &xmldir)
{
    const bool wlasny = wariant == 1;
    return {Tdm::stringcyfrowy(wlasny ? nipFirmy : nipBiura), wlasny ? QStringLiteral("01") : QStringLiteral("02"),
            QStringLiteral("-J"), test ? QStringLiteral("-T") : QStringLiteral("-P"), xmldir};
}

QString sufiksBledu(const QDateTime &kiedy)
{
    return QStringLiteral("_Err_") + kiedy.toString(QStringLiteral("yyyy-MM-dd_HHmmss"));
}

StanOdpowiedzi sprawdzStatus(db::Connection &f, const KontekstOdpowiedzi &k)
{
    StanOdpowiedzi s;
    s.folder = k.xmldir;
    const QString d = bezCudzyslowow(k.xmldir);
    OdpowiedzJpk o = czytajOdpowiedz(d);
    // (posto writes it before it asks, for a posto killed meanwhile)
    if (k.postoPracuje)
        o.bezOdpowiedzi.clear();
    if (!o.plik) {
        s.memo << QStringLiteral("Brak pliku DOKUMENT.INI");
        s.status = -1;
        return s;
    }
    // (a filing the gateway took has its lines, its reference among them)
    if (o.kod.isEmpty() && o.opis.isEmpty() && !o.wyslanaBezOdpowiedziUpo())
        s.memo << QStringLiteral("Status: ?");
    const int nowy = statusOdpowiedzi(o, k.status0);
    s.status = nowy;
    s.servis = QStringLiteral("Status: ") + QString::number(k.status0) + QStringLiteral(" => ") + QString::number(nowy);
    if (o.numer == 0 && o.odmowaHttp == 0 && !o.wyslanaBezOdpowiedziUpo()) {
        s.brakOdpowiedzi = true;
        // posto's own reason (a time-out, a refused connection): the
        // bookkeeper reads it here and every station beside the row
        // (a description without a code is what a signing left, no reason)
        const QString powod = uwagaOdpowiedzi(o, nowy).powod;
        if (powod.isEmpty())
            return s;
        s.memo = QStringList{QStringLiteral("Status: ") + (o.test ? QStringLiteral("[TEST] ") : QString())
                                 + (o.kod.isEmpty() ? QStringLiteral("?") : o.kod),
                             QStringLiteral("Opis: ") + powod};
        if (!k.z_zapisem || o.test)
            return s;
        const Wynik<> zapis = naKrawedzi([&] {
            db::Transaction t(f);
            zapiszUwage(t, k.tabela, k.id, {0, powod});
            t.commit();
        });
        s.zapisano = zapis.ok();
        if (!zapis.ok())
            s.blad = QStringLiteral("Błąd zapisu statusu JPK [") + zapis.blad() + u']';
        return s;
    }
    QStringList gora;
    gora << liniaStatusu(o);
    gora << QStringLiteral("Opis: ") + (o.opis.isEmpty() ? QStringLiteral("?") : o.opis);
    if (o.numer == 200 || o.wyslanaBezOdpowiedziUpo())
        gora << QStringLiteral("Identyfikator: ") + (o.szczegoly.isEmpty() ? QStringLiteral("?") : o.szczegoly);
    if (!o.bezOdpowiedzi.isEmpty())
        gora << QStringLiteral("Ostatnie zapytanie bez odpowiedzi: ") + o.bezOdpowiedzi;
    s.memo = gora + s.memo;
    // a refusal, or a 200 whose receipt posto did not take as proof (that
    // receipt goes with its note); posto's reason beside the code the folder
    // still holds
    UwagaWiersza uwaga = uwagaOdpowiedzi(o, nowy);
    if (o.numer == 200 && nowy != 16)
        uwaga.nieprzyjete = plikFolderu(d, QStringLiteral("upo_nieprzyjete.xml"));
    // a confirmed file looked at again: its send and receipt stay as they were taken
    if (!k.z_zapisem || o.test || (k.status0 == 16 && nowy == 16))
        return s;

    const QString tabela = k.tabela.trimmed().toLower();
    const Wynik<> zapis = naKrawedzi([&] {
        if (tabela != u"vat7" && tabela != u"jpk")
            throw std::invalid_argument("Nieznana tabela " + tabela.toStdString());
        db::Transaction t(f);
        std::string sql = "UPDATE " + tabela.toStdString() + " SET status = ?, edek_ref = ?";
        db::Params p{db::Value(nowy), db::Value(o.szczegoly.trimmed().left(40).toStdString())};
        // The answer to a file this run sent (a refused one sent anew is a
        // transmission of its own): the time it went, the office, the parts.
        // A question for a file that waits keeps them.
        // (the time posto sent it, not when it ended: a posto left open for
        // hours, past midnight, files nothing on another day)
        if (k.status0 <= 13) {
            if (o.wyslano.isValid()) {
                sql += ", kiedy_edek = ?";
                p.add(czasDoBazy(o.wyslano));
            } else {
                sql += ", kiedy_edek = CURRENT_TIMESTAMP";
            }
            sql += ", edek_idus = ?";
            p.add(db::Value((QStringLiteral("0000") + QString::number(k.id_us)).right(4).toStdString()));
            if (tabela == u"vat7") {
                sql += ", d_i_e = ?";
                p.add(db::Value((QString(k.dekl ? u'D' : u' ') + QString(k.ewid ? u'E' : u' ')).toStdString()));
            }
        }
        sql += " WHERE id = ?";
        p.add(db::Value(k.id));
        t.execute(sql, p);
        // the sent file and its receipt go with the row: every station has
        // the proof of filing, and can go on with a filing begun elsewhere
        if ((nowy == 14 || nowy == 16) && !o.szczegoly.trimmed().isEmpty())
            zapiszUpo(t, tabela, k.id,
                      {o.szczegoly.trimmed(), plikFolderu(d, QStringLiteral("JPK.XML")),
                       nowy == 16 ? plikFolderu(d, QStringLiteral("upo.xml")) : QByteArray()});
        // a row that was sent anew answers for the new file: a receipt
        // refused for the file before is no longer its record
        // every end of an attempt the gateway did not accept stays in the
        // row's history, whatever its code (a refused request by its HTTP status)
        if (nowy <= 13 && (o.numer != 0 || o.odmowaHttp != 0))
            zapiszWpis(t, tabela, k.id, RodzajHistorii::odmowa,
                       o.szczegoly.trimmed().isEmpty() ? o.refWysylki : o.szczegoly,
                       o.odmowaHttp != 0 ? QStringLiteral("[HTTP ") + QString::number(o.odmowaHttp) + QStringLiteral("] ")
                                               + (uwaga.powod.trimmed().isEmpty() ? QStringLiteral("?") : uwaga.powod.trimmed())
                                         : uwaga.tekst());
        if (k.status0 <= 13)
            usunUwage(t, tabela, k.id);
        zapiszUwage(t, tabela, k.id, uwaga);
        // what posto could not check of the receipt it took (the receipt's
        // own verdict above has cleared any refused one)
        if (nowy == 16 && !o.uwagaUpo.isEmpty())
            zapiszUwage(t, tabela, k.id, {0, o.uwagaUpo, {}});
        t.commit();
    });
    s.zapisano = zapis.ok();
    if (!zapis.ok())
        s.blad = QStringLiteral("Błąd zapisu statusu JPK [") + zapis.blad() + u']';
    // the filing's history beside its receipt, or beside the wait for it
    if ((nowy == 14 || nowy == 16) && k.status0 != 16)
        try {
            s.memo << linieOdmow(wczytajOdmowy(f, tabela, k.id));
        } catch (const std::exception &) {
        }
    if (nowy <= 13) {
        // the failed folder goes aside so that the next run starts afresh
        const QString cel = d + sufiksBledu(k.teraz);
        if (std::rename(QFile::encodeName(d).constData(), QFile::encodeName(cel).constData()) == 0)
            s.folder = cel;
        else
            s.blad += (s.blad.isEmpty() ? QString() : QStringLiteral("\n"))
                      + QStringLiteral("Błąd zmiany nazwy foldera roboczego.\nNr błędu:") + QString::number(errno);
    }
    return s;
}

UruchomieniePosto::UruchomieniePosto(QObject *parent) : QObject(parent)
{
    m_proces.setProcessChannelMode(QProcess::ForwardedChannels);
    connect(&m_proces, &QProcess::finished, this, [this](int, QProcess::ExitStatus) {
        if (!m_koniec) {
            m_koniec = true;
            emit zakonczono(true, QString());
        }
    });
    connect(&m_proces, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart && !m_koniec) {
            m_koniec = true;
            emit zakonczono(false, m_proces.errorString());
        }
    });
}

void UruchomieniePosto::uruchom(const QString &program, const QStringList &argumenty)
{
    m_koniec = false;
    m_proces.start(program, argumenty);
}

bool UruchomieniePosto::trwa() const { return m_proces.state() != QProcess::NotRunning; }

} // namespace vimo::jpk
