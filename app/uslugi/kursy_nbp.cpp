#include "kursy_nbp.h"

#include <QX_nbp.h>
#include <bledy_bazy.h>
#include <tdm.h>
#include <wada_xml.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <odczyt_pliku_qt.h>
#include <zapis_pliku_qt.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>

namespace vimo::uslugi {

namespace {

// The bank's yearly list and a table are some kilobytes; a download is
// bounded by the network settings' 16 MB.
constexpr qint64 kMaksKopiiNbp = qint64(16) << 20;

// Why the download into the local copy `plik` failed: the service's
// failure, or (`lokalny`) the local copy's, naming it; empty when it went well.
struct BladPobrania
{
    QString tekst;
    bool lokalny = false;
};

BladPobrania pobierzDoPliku(const QString &adres, const QString &plik, const UstawieniaSieci &siec)
{
    const OdpowiedzHttp o = pobierz(adres, siec);
    if (!o.ok())
        return {o.opisBledu()};
    // A fresh installation may not have made the folder of the local copies yet.
    if (!pliki::utworzFolder(QFile::encodeName(QFileInfo(plik).absolutePath()).toStdString(), false))
        return {QStringLiteral("Nie można utworzyć folderu ") + QFileInfo(plik).absolutePath(), true};
    if (const QString powod = pliki::zapiszPlik(plik, o.tresc, pliki::Dostep::jakDotad); !powod.isEmpty())
        return {QStringLiteral("Nie można zapisać pliku ") + plik + QStringLiteral(": ") + powod, true};
    return {};
}

// The local copy `plik` just written, read back as a regular file within a
// bound; nothing, with `powod` naming it, otherwise.
std::optional<QByteArray> czytajKopie(const QString &plik, QString &powod)
{
    QString p;
    auto tresc = pliki::czytajPlik(plik, kMaksKopiiNbp, p);
    if (!tresc)
        powod = QStringLiteral("Plik ") + plik + QStringLiteral(" nie został odczytany: ") + p;
    return tresc;
}

// " (wiersz N)" of the parser's fault, whose text is libxml2's English one
// ending " (line N)"; empty without a line.
QString wierszBledu(const xb::XmlDocError &e)
{
    static const QRegularExpression wiersz(QStringLiteral("\\(line (\\d+)\\)$"));
    const QRegularExpressionMatch m = wiersz.match(QString::fromStdString(e.what()));
    return m.hasMatch() ? QStringLiteral(" (wiersz ") + m.captured(1) + u')' : QString();
}

} // namespace

KursyNbp::KursyNbp(QString adres, QString katalog, int stacja, UstawieniaSieci siec)
    : m_adres(std::move(adres)), m_katalog(std::move(katalog)), m_stacja(stacja), m_siec(std::move(siec))
{
}

QString KursyNbp::lokalnaLista() const
{
    return QDir(m_katalog).filePath(QStringLiteral("nbp_%1.txt").arg(m_stacja));
}

QString KursyNbp::lokalnaTabela() const
{
    return QDir(m_katalog).filePath(QStringLiteral("nbp_%1.xml").arg(m_stacja));
}

QString KursyNbp::plik_listy(QDate data, QDate dzis)
{
    // Early in January nothing may have been published yet this year.
    const int dzien = data.day();
    const int tydzien = data.dayOfWeek();
    const bool poczatekRoku = data.month() == 1
        && (dzien == 1 || (dzien == 2 && tydzien >= 6) || (dzien == 3 && tydzien == 7));
    if (poczatekRoku)
        return QStringLiteral("dir%1.txt").arg(data.year() - 1);
    if (data.year() == dzis.year())
        return QStringLiteral("dir.txt");
    return QStringLiteral("dir%1.txt").arg(data.year());
}

QString KursyNbp::plik_tabeli(const QByteArray &lista, QDate data)
{
    // "a001z240102" becomes "240102a001z": sorted as text, in date order.
    std::vector<QString> linie;
    QByteArray tekst = lista;
    // The bank writes the list with a byte-order mark, which would hide the
    // year's first table.
    if (tekst.startsWith("\xEF\xBB\xBF"))
        tekst.remove(0, 3);
    for (const QByteArray &surowa : tekst.split('\n')) {
        if (surowa.isEmpty() || surowa.at(0) != 'a')
            continue;
        const QString l = QString::fromLatin1(surowa).trimmed();
        linie.push_back(l.right(6) + l.left(5));
    }
    std::sort(linie.begin(), linie.end());
    const QString dzien = Tdm::dtos(TDate::fromQDate(data)).right(6);
    for (auto it = linie.rbegin(); it != linie.rend(); ++it)
        if (it->left(6) <= dzien)
            return it->right(5) + it->left(6) + QStringLiteral(".xml");
    return {};
}

rwaluta_info KursyNbp::get_kurs(const QString &waluta, TDate data, QDate dzis) const
{
    rwaluta_info w;
    w.waluta = waluta.trimmed();
    w.zdnia = data;
    if (w.waluta == QStringLiteral("PLN")) {
        w.ok = true;
        w.kurs = Money::fromUnits(1);
        w.przelicznik = 1;
        return w;
    }
    w.blad = QStringLiteral("Kursu nie pobrano");
    try {
        const QDate d = data.toQDate();
        if (!d.isValid())
            throw std::runtime_error("Nieprawidłowa data");
        const QString lista = plik_listy(d, dzis);
        // a failure of the local copy is said with its file; one of the
        // service's is the download's
        BladPobrania blad = pobierzDoPliku(polacz(m_adres, lista), lokalnaLista(), m_siec);
        if (!blad.tekst.isEmpty()) {
            w.blad = QStringLiteral("Błąd pliku TXT") + (blad.lokalny ? QStringLiteral(": ") + blad.tekst : QString());
            return w;
        }
        QString powod;
        const std::optional<QByteArray> spis = czytajKopie(lokalnaLista(), powod);
        if (!spis) {
            w.blad = QStringLiteral("Błąd pliku TXT: ") + powod;
            return w;
        }
        const QString tabela = plik_tabeli(*spis, d);
        if (tabela.isEmpty()) {
            w.blad = QStringLiteral("Błąd odczytu listy tabel");
            return w;
        }
        blad = pobierzDoPliku(polacz(m_adres, tabela), lokalnaTabela(), m_siec);
        if (!blad.tekst.isEmpty()) {
            w.blad = QStringLiteral("Błąd pliku XML") + (blad.lokalny ? QStringLiteral(": ") + blad.tekst : QString());
            return w;
        }
        const std::optional<QByteArray> kopia = czytajKopie(lokalnaTabela(), powod);
        if (!kopia) {
            w.blad = QStringLiteral("Błąd pliku XML: ") + powod;
            return w;
        }
        const QByteArray &tresc = *kopia;
        // The parser is slow past the markup's bounds: they are checked first.
        const std::string_view tekst(tresc.constData(), size_t(tresc.size()));
        if (const WadaXml wada = wadaXml(tekst); wada != WadaXml::Brak) {
            w.blad = QStringLiteral("Błąd pliku XML: tabela kursów ") + QString::fromStdString(opisWadyXml(wada));
            return w;
        }
        std::unique_ptr<xb::XmlDocument> doc;
        try {
            doc = xb::XmlDocument::loadText(tekst);
        } catch (const xb::XmlDocError &e) {
            w.blad = QStringLiteral("Błąd pliku XML: tabela kursów nie jest poprawnym dokumentem XML") + wierszBledu(e);
            return w;
        }
        auto t = QX_nbp::Gettabela_kursow(*doc);
        auto pozycje = t.pozycja();
        const std::string kod = w.waluta.toStdString();
        for (int i = 0; i < pozycje.Count(); ++i) {
            auto p = pozycje.Items(i);
            if (p.kod_waluty() != kod)
                continue;
            const auto kurs = Money::parse(p.kurs_sredni());
            if (!kurs)
                throw std::runtime_error("'" + p.kurs_sredni() + "' is not a valid floating point value");
            w.kurs = *kurs;
            w.przelicznik = p.przelicznik();
            w.tabela = QString::fromStdString(t.numer_tabeli()).trimmed();
            QString cyfry;
            for (QChar c : QString::fromStdString(t.data_publikacji()))
                if (c.isDigit())
                    cyfry += c;
            const TDate publikacja = Tdm::stod(cyfry);
            if (!publikacja.isEmpty())
                w.zdnia = publikacja;
            w.ok = true;
            w.blad.clear();
            return w;
        }
    } catch (const std::exception &e) {
        w.ok = false;
        w.blad += QStringLiteral(" [") + tekstBledu(e) + QLatin1Char(']');
    }
    return w;
}

} // namespace vimo::uslugi
