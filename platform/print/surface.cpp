#include "surface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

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

namespace {

// Printer and PDF share the painter; they differ only in the device and who
// owns it.
class SurfaceMalarza : public Surface
{
public:
    SurfaceMalarza(QPagedPaintDevice *urzadzenie, std::unique_ptr<QPagedPaintDevice> wlasne)
        : m_urzadzenie(urzadzenie)
        , m_wlasne(std::move(wlasne))
    {
        m_ok = m_painter.begin(m_urzadzenie);
        // Work in points whatever the device's resolution.
        const double skala = m_urzadzenie->logicalDpiX() / 72.0;
        m_painter.scale(skala, m_urzadzenie->logicalDpiY() / 72.0);
        SurfaceMalarza::ustawCzcionke(QStringLiteral("Liberation Mono"), 10, false);
    }

    bool gotowa() const { return m_ok; }

    QSizeF rozmiarStrony() const override
    {
        return m_urzadzenie->pageLayout().paintRect(QPageLayout::Point).size();
    }
    void ustawCzcionke(const QString &rodzina, double punkty, bool pogrubiona) override
    {
        QFont f(czcionka(rodzina));
        f.setPointSizeF(punkty);
        f.setBold(pogrubiona);
        f.setStyleHint(QFont::TypeWriter);
        m_painter.setFont(f);
        m_punkty = punkty;
    }
    double wysokoscLinii() const override { return m_punkty * 1.2; }
    double szerokoscTekstu(const QString &tekst) const override
    {
        QFont f = m_painter.font();
        f.setPointSizeF(m_punkty);
        return QFontMetricsF(f).horizontalAdvance(tekst) * 72.0 / m_urzadzenie->logicalDpiX();
    }
    void tekst(double x, double y, const QString &t) override
    {
        m_painter.drawText(QRectF(x, y, rozmiarStrony().width() - x, wysokoscLinii()),
                           Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, t);
    }
    void nowaStrona() override { m_ok = m_urzadzenie->newPage() && m_ok; }
    bool zakoncz() override
    {
        if (m_painter.isActive())
            m_ok = m_painter.end() && m_ok;
        return m_ok;
    }

private:
    QPagedPaintDevice *m_urzadzenie;
    std::unique_ptr<QPagedPaintDevice> m_wlasne;
    QPainter m_painter;
    double m_punkty = 10;
    bool m_ok = false;
};

} // namespace

std::unique_ptr<Surface> powierzchniaDrukarki(QPrinter *drukarka, bool poziomo)
{
    drukarka->setPageOrientation(poziomo ? QPageLayout::Landscape : QPageLayout::Portrait);
    auto s = std::make_unique<SurfaceMalarza>(drukarka, nullptr);
    if (!s->gotowa())
        return nullptr;
    return s;
}

std::unique_ptr<Surface> powierzchniaPdf(const QString &plik, bool poziomo)
{
    auto pdf = std::make_unique<QPdfWriter>(plik);
    pdf->setPageSize(QPageSize(QPageSize::A4));
    pdf->setPageOrientation(poziomo ? QPageLayout::Landscape : QPageLayout::Portrait);
    pdf->setResolution(300);
    QPdfWriter *urzadzenie = pdf.get();
    auto s = std::make_unique<SurfaceMalarza>(urzadzenie, std::move(pdf));
    if (!s->gotowa())
        return nullptr;
    return s;
}

SurfaceZapisu::SurfaceZapisu(bool poziomo)
    : m_poziomo(poziomo)
    , m_rodzina(QStringLiteral("Liberation Mono"))
{
}

QSizeF SurfaceZapisu::rozmiarStrony() const
{
    // A4 less 10 mm margins all round.
    const QSizeF a4(595.0 - 56.7, 842.0 - 56.7);
    return m_poziomo ? a4.transposed() : a4;
}

void SurfaceZapisu::ustawCzcionke(const QString &rodzina, double punkty, bool)
{
    m_rodzina = czcionka(rodzina);
    m_punkty = punkty;
}

double SurfaceZapisu::wysokoscLinii() const
{
    return m_punkty * 1.2;
}

double SurfaceZapisu::szerokoscTekstu(const QString &tekst) const
{
    return tekst.size() * m_punkty * 0.6;
}

void SurfaceZapisu::tekst(double x, double y, const QString &tekst)
{
    m_napisy.append({m_strona, x, y, m_rodzina, m_punkty, tekst});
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

} // namespace vimo::print
