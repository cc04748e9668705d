#include "surface.h"

#include <odczyt_pliku.h>
#include <zapis_pliku_qt.h>

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <map>

#include <sys/stat.h>

namespace vimo::print {

QString czcionka(const QString &rodzina)
{
    const QString r = rodzina.trimmed();
    if (r.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0
        || r.compare(QLatin1String("Courier"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return r;
}

Surface::~Surface() = default;

void Surface::ustawCzcionke(const QString &rodzina, double punkty, bool pogrubiona)
{
    Czcionka c;
    c.rodzina = rodzina;
    c.punkty = punkty;
    c.pogrubiona = pogrubiona;
    ustawCzcionke(c);
}

namespace {

// A printout into a file is written as every file of the program is: under a
// fresh name of the owner's alone (0600 from its first byte) beside the
// target, renamed over it once whole. A name that holds anything but a
// regular file (a link, dangling or not, a fifo, a folder) is refused before
// a byte is written: a link would be replaced by the printout, and a fifo
// would hold the print until a reader came.
class PlikWydruku
{
public:
    explicit PlikWydruku(const QString &plik)
        : m_plik(plik)
    {
        const QByteArray nazwa = QFile::encodeName(plik);
        struct stat st {};
        if (::lstat(nazwa.constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
            m_blad = S_ISLNK(st.st_mode) ? QStringLiteral("pod tą nazwą jest dowiązanie symboliczne")
                                         : QStringLiteral("to nie jest zwykły plik, lecz ")
                                               + QString::fromStdString(pliki::rodzajPliku(st.st_mode));
            return;
        }
        m_nowy = std::make_unique<pliki::NowyPlik>(nazwa.toStdString());
        if (m_nowy->fd() < 0 || !m_urzadzenie.open(m_nowy->fd(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            m_blad = QString::fromLocal8Bit(m_nowy->blad().c_str());
    }

    QIODevice *urzadzenie() { return m_blad.isEmpty() ? &m_urzadzenie : nullptr; }
    // Why the file cannot be or was not written, naming it; empty while all went well.
    QString blad() const
    {
        return m_blad.isEmpty() ? QString()
                                : QStringLiteral("Nie można zapisać wydruku do pliku ") + m_plik + QStringLiteral(": ") + m_blad;
    }
    // The whole printout put in the file's place.
    bool zatwierdz()
    {
        if (!m_blad.isEmpty())
            return false;
        const bool zapisany = m_urzadzenie.flush() && m_urzadzenie.error() == QFileDevice::NoError;
        m_urzadzenie.close();
        if (!zapisany)
            m_blad = m_urzadzenie.errorString();
        else if (!m_nowy->zatwierdz())
            m_blad = QString::fromLocal8Bit(m_nowy->blad().c_str());
        return m_blad.isEmpty();
    }

private:
    QString m_plik;
    QString m_blad;
    std::unique_ptr<pliki::NowyPlik> m_nowy;
    QFile m_urzadzenie;
};

// Printer and PDF share the painter; they differ only in the device and who
// owns it.
class SurfaceMalarza : public Surface
{
public:
    SurfaceMalarza(QPagedPaintDevice *urzadzenie, std::unique_ptr<QPagedPaintDevice> wlasne,
                   std::unique_ptr<PlikWydruku> plik = nullptr)
        : m_plik(std::move(plik))
        , m_urzadzenie(urzadzenie)
        , m_wlasne(std::move(wlasne))
    {
        m_ok = m_painter.begin(m_urzadzenie);
        // Work in points whatever the device's resolution.
        m_dpi = m_urzadzenie->logicalDpiX();
        m_painter.scale(m_dpi / 72.0, m_urzadzenie->logicalDpiY() / 72.0);
        m_painter.setBrush(Qt::NoBrush);
        SurfaceMalarza::ustawCzcionke(Czcionka{});
    }

    // A job left without its end is ended as the painter would end it.
    ~SurfaceMalarza() override { SurfaceMalarza::zakoncz(); }

    bool gotowa() const { return m_ok; }

    QSizeF rozmiarStrony() const override
    {
        return m_urzadzenie->pageLayout().paintRect(QPageLayout::Point).size();
    }
    void ustawCzcionke(const Czcionka &c) override
    {
        m_czcionka = c;
        QFont f(czcionka(c.rodzina));
        // The painter works in points, and the device resolves a font's
        // points at its own resolution before that scale applies.
        f.setPointSizeF(c.punkty * 72.0 / m_dpi);
        f.setBold(c.pogrubiona);
        f.setItalic(c.kursywa);
        f.setUnderline(c.podkreslona);
        f.setStyleHint(c.szerokoscZnaku > 0 ? QFont::TypeWriter : QFont::SansSerif);
        f.setKerning(false);
        m_font = f;
        m_painter.setFont(f);
        m_metryki = std::make_unique<QFontMetricsF>(f, m_urzadzenie);
        m_rozciagniecie = 1.0;
        if (c.szerokoscZnaku > 0) {
            // The pitch comes from the size asked for; the glyphs are
            // stretched until the measured advance makes the cell width.
            const double naturalna = m_metryki->horizontalAdvance(QLatin1Char('A'));
            if (naturalna > 0)
                m_rozciagniecie = c.szerokoscZnaku / naturalna;
        }
    }
    Czcionka czcionkaBiezaca() const override { return m_czcionka; }
    double wysokoscLinii() const override { return m_czcionka.punkty * 1.2; }
    double wysokoscTekstu() const override { return m_metryki->height(); }
    double szerokoscTekstu(const QString &tekst) const override
    {
        if (m_czcionka.szerokoscZnaku > 0)
            return tekst.size() * m_czcionka.szerokoscZnaku;
        return m_metryki->horizontalAdvance(tekst);
    }
    void tekst(double x, double y, const QString &t) override
    {
        if (t.isEmpty())
            return;
        m_painter.save();
        m_painter.setPen(Qt::black);
        m_painter.translate(x, y + m_metryki->ascent());
        if (m_rozciagniecie != 1.0)
            m_painter.scale(m_rozciagniecie, 1.0);
        m_painter.drawText(QPointF(0, 0), t);
        m_painter.restore();
    }
    void ramka(const QRectF &r, double grubosc) override
    {
        m_painter.save();
        m_painter.setPen(QPen(Qt::black, grubosc));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(r);
        m_painter.restore();
    }
    void wypelnij(const QRectF &r, const QColor &kolor) override { m_painter.fillRect(r, kolor); }
    void linia(double x1, double y1, double x2, double y2, double grubosc) override
    {
        m_painter.save();
        m_painter.setPen(QPen(Qt::black, grubosc));
        m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        m_painter.restore();
    }
    void obrazek(const QRectF &r, const QImage &obraz) override
    {
        if (!obraz.isNull())
            m_painter.drawImage(r, obraz);
    }
    void nowaStrona() override { m_ok = m_urzadzenie->newPage() && m_ok; }
    bool zakoncz() override
    {
        if (m_painter.isActive()) {
            m_ok = m_painter.end() && m_ok;
            // a printout not drawn whole never takes the file's place
            if (m_plik && m_ok)
                m_ok = m_plik->zatwierdz();
        }
        return m_ok;
    }

private:
    // before the device that writes into it: it outlives the device
    std::unique_ptr<PlikWydruku> m_plik;
    QPagedPaintDevice *m_urzadzenie;
    std::unique_ptr<QPagedPaintDevice> m_wlasne;
    QPainter m_painter;
    Czcionka m_czcionka;
    QFont m_font;
    std::unique_ptr<QFontMetricsF> m_metryki;
    double m_rozciagniecie = 1.0;
    int m_dpi = 72;
    bool m_ok = false;
};

void ustawDuplex(QPrinter &p, int duplex, bool poziomo)
{
    switch (duplex) {
    case 1:
        p.setDuplex(QPrinter::DuplexNone);
        break;
    case 2:
        p.setDuplex(QPrinter::DuplexLongSide);
        break;
    case 3:
        p.setDuplex(QPrinter::DuplexShortSide);
        break;
    case 4:
        p.setDuplex(poziomo ? QPrinter::DuplexShortSide : QPrinter::DuplexLongSide);
        break;
    default:
        break;
    }
}

// Every print is laid out for A4 less 5 mm all round (the PDF files' and
// the recording surface's page), whatever margins the printer or a file
// printed through the dialog would start with: a printer that cannot print
// so near the edge keeps its own minimum. What lies past the printable area
// is clipped by the printer.
void ustawMarginesy(QPrinter &p)
{
    constexpr double kMargines = 5;
    // drawn from the margins, not from the paper's edge
    p.setFullPage(false);
    QPageLayout l = p.pageLayout();
    l.setUnits(QPageLayout::Millimeter);
    const QMarginsF min = l.minimumMargins();
    p.setPageMargins(QMarginsF(qMax(kMargines, min.left()), qMax(kMargines, min.top()), qMax(kMargines, min.right()),
                               qMax(kMargines, min.bottom())),
                     QPageLayout::Millimeter);
}

} // namespace

namespace {

// A PDF written into `plik` through the program's own writer, on the page
// `uklad` at `rozdzielczosc` dots per inch.
std::unique_ptr<Surface> pdfDoPliku(const QString &plik, const QPageLayout &uklad, int rozdzielczosc,
                                    const QString &tytul, const QString &tworca, QString *blad)
{
    auto zapis = std::make_unique<PlikWydruku>(plik);
    if (!zapis->urzadzenie()) {
        if (blad)
            *blad = zapis->blad();
        return nullptr;
    }
    auto pdf = std::make_unique<QPdfWriter>(zapis->urzadzenie());
    pdf->setPageLayout(uklad);
    pdf->setResolution(rozdzielczosc);
    pdf->setCreator(tworca);
    if (!tytul.isEmpty())
        pdf->setTitle(tytul);
    QPdfWriter *urzadzenie = pdf.get();
    auto s = std::make_unique<SurfaceMalarza>(urzadzenie, std::move(pdf), std::move(zapis));
    if (!s->gotowa()) {
        if (blad)
            *blad = QStringLiteral("Nie można zapisać wydruku do pliku ") + plik;
        return nullptr;
    }
    return s;
}

// Why the printer `nazwa` (empty: the default one) would not start, in the
// words a bookkeeper can act on: no printer at all, or which one.
QString bladDrukarki(const QString &nazwa)
{
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        return QStringLiteral("Brak drukarki w systemie.");
    if (nazwa.isEmpty())
        return QStringLiteral("Nie można rozpocząć wydruku na drukarce domyślnej.");
    return QStringLiteral("Nie można rozpocząć wydruku na drukarce: ") + nazwa;
}

// The printer's job into a file (the print dialog's "to a file") is a PDF
// the program writes itself, on the page the printer was given.
std::unique_ptr<Surface> pdfDrukarki(QPrinter &p, QString *blad)
{
    return pdfDoPliku(p.outputFileName(), p.pageLayout(), p.resolution(), p.docName(),
                      p.creator().isEmpty() ? QStringLiteral("VIMO") : p.creator(), blad);
}

} // namespace

std::unique_ptr<Surface> powierzchniaDrukarki(QPrinter *drukarka, bool poziomo, QString *blad)
{
    if (blad)
        blad->clear();
    drukarka->setPageOrientation(poziomo ? QPageLayout::Landscape : QPageLayout::Portrait);
    ustawMarginesy(*drukarka);
    if (!drukarka->outputFileName().isEmpty())
        return pdfDrukarki(*drukarka, blad);
    auto s = std::make_unique<SurfaceMalarza>(drukarka, nullptr);
    if (!s->gotowa()) {
        if (blad)
            *blad = bladDrukarki(drukarka->printerName());
        return nullptr;
    }
    return s;
}

std::unique_ptr<Surface> powierzchniaDrukarki(QWidget *owner, const UstawieniaDrukarki &u, bool pytaj, QString *blad)
{
    if (blad)
        blad->clear();
    auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!u.nazwaDrukarki.isEmpty())
        p->setPrinterName(u.nazwaDrukarki);
    p->setPageSize(QPageSize(QPageSize::A4));
    p->setPageOrientation(u.poziomo ? QPageLayout::Landscape : QPageLayout::Portrait);
    ustawDuplex(*p, u.duplex, u.poziomo);
    if (!u.tytulZadania.isEmpty())
        p->setDocName(u.tytulZadania);
    if (pytaj) {
        QPrintDialog d(p.get(), owner);
        if (d.exec() != QDialog::Accepted)
            return nullptr;
    }
    ustawMarginesy(*p);
    if (!p->outputFileName().isEmpty())
        return pdfDrukarki(*p, blad);
    const QString nazwa = p->printerName();
    QPrinter *urzadzenie = p.get();
    auto s = std::make_unique<SurfaceMalarza>(urzadzenie, std::move(p));
    if (!s->gotowa()) {
        if (blad)
            *blad = bladDrukarki(nazwa);
        return nullptr;
    }
    return s;
}

QStringList drukarki()
{
    return QPrinterInfo::availablePrinterNames();
}

QString drukarkaDomyslna()
{
    return QPrinterInfo::defaultPrinterName();
}

std::unique_ptr<Surface> powierzchniaPdf(const QString &plik, bool poziomo, const QString &tytul, QString *blad)
{
    if (blad)
        blad->clear();
    const QPageLayout uklad(QPageSize(QPageSize::A4), poziomo ? QPageLayout::Landscape : QPageLayout::Portrait,
                            QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
    return pdfDoPliku(plik, uklad, 300, tytul, QStringLiteral("VIMO"), blad);
}

SurfaceZapisu::SurfaceZapisu(bool poziomo)
    : m_poziomo(poziomo)
{
    m_czcionka.rodzina = QStringLiteral("Liberation Mono");
}

QSizeF SurfaceZapisu::rozmiarStrony() const
{
    // A4 less 5 mm margins all round, as the PDF files have.
    const QSizeF a4(595.0 - 28.35, 842.0 - 28.35);
    return m_poziomo ? a4.transposed() : a4;
}

void SurfaceZapisu::ustawCzcionke(const Czcionka &c)
{
    m_czcionka = c;
    m_czcionka.rodzina = czcionka(c.rodzina);
}

double SurfaceZapisu::wysokoscLinii() const
{
    return m_czcionka.punkty * 1.2;
}

double SurfaceZapisu::wysokoscTekstu() const
{
    return m_czcionka.punkty * 1.2;
}

double SurfaceZapisu::szerokoscTekstu(const QString &tekst) const
{
    if (m_czcionka.szerokoscZnaku > 0)
        return tekst.size() * m_czcionka.szerokoscZnaku;
    return tekst.size() * m_czcionka.punkty * 0.6;
}

void SurfaceZapisu::tekst(double x, double y, const QString &tekst)
{
    m_napisy.append({m_strona, x, y, m_czcionka.rodzina, m_czcionka.punkty, tekst, m_czcionka.pogrubiona,
                     m_czcionka.szerokoscZnaku});
}

void SurfaceZapisu::ramka(const QRectF &r, double)
{
    m_ksztalty.append({m_strona, Rodzaj::Ramka, r, Qt::black});
}

void SurfaceZapisu::wypelnij(const QRectF &r, const QColor &kolor)
{
    m_ksztalty.append({m_strona, Rodzaj::Wypelnienie, r, kolor});
}

void SurfaceZapisu::linia(double x1, double y1, double x2, double y2, double)
{
    m_ksztalty.append({m_strona, Rodzaj::Linia, QRectF(QPointF(x1, y1), QPointF(x2, y2)), Qt::black});
}

void SurfaceZapisu::obrazek(const QRectF &r, const QImage &)
{
    m_ksztalty.append({m_strona, Rodzaj::Obrazek, r, QColor()});
}

void SurfaceZapisu::nowaStrona()
{
    ++m_strona;
}

bool SurfaceZapisu::zakoncz()
{
    m_zakonczona = true;
    return true;
}

QStringList SurfaceZapisu::tekstStrony(int strona) const
{
    // Texts on one line join in the order of their x.
    std::map<double, std::vector<const Napis *>> wiersze;
    for (const Napis &n : m_napisy)
        if (n.strona == strona)
            wiersze[n.y].push_back(&n);
    QStringList out;
    for (auto &[y, w] : wiersze) {
        std::stable_sort(w.begin(), w.end(), [](const Napis *a, const Napis *b) { return a->x < b->x; });
        QString l;
        for (const Napis *n : w)
            l += n->tekst;
        out << l;
    }
    return out;
}

} // namespace vimo::print
