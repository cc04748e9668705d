/*
 * Loads pictures from the program's resources by name and runs the line that reports a search
 * result. The loaders share one path: find the resource, decode it into a local image, and touch
 * the caller's target only on success. Failures go through a replaceable message function. The
 * result line uses the same loader for its smiley, and one timer returns its text, colour and
 * smiley to the resting state.
 */
#include "pyx_obrazy.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTimer>

namespace vimo::grids {

std::function<void(const QString &)> pyx_komunikat_obrazu = [](const QString &t) {
    QMessageBox::warning(nullptr, QString(), t);
};

namespace {

const QString kZasoby = QStringLiteral(":/zasoby");

// The resource's path, matched without regard to case; empty when there is none.
QString sciezkaZasobu(const QString &nazwa)
{
    // A blank name would match no file anyway, so the directory is not listed for it.
    if (nazwa.trimmed().isEmpty())
        return {};
    const QDir d(kZasoby);
    for (const QString &n : d.entryList(QDir::Files))
        if (n.compare(nazwa, Qt::CaseInsensitive) == 0)
            return d.filePath(n);
    return {};
}

// The picture of a resource, or why it cannot be read.
bool czytajObraz(const QString &nazwa, QImage &obraz, QString &blad)
{
    QFile f(sciezkaZasobu(nazwa));
    if (!f.open(QIODevice::ReadOnly)) {
        blad = QStringLiteral("nie można otworzyć zasobu");
        return false;
    }
    // The name, not the content, picks the format handed to the decoder and the wording of the
    // error: "Happy_24px_png" contains "png" and so counts as PNG.
    const bool png = nazwa.contains(QStringLiteral("PNG"), Qt::CaseInsensitive);
    if (!obraz.loadFromData(f.readAll(), png ? "PNG" : "BMP")) {
        blad = png ? QStringLiteral("nieprawidłowy obraz PNG") : QStringLiteral("nieprawidłowa bitmapa");
        return false;
    }
    return true;
}

} // namespace

bool pyx_zasob_istnieje(const QString &nazwa)
{
    return !sciezkaZasobu(nazwa).isEmpty();
}

bool pyx_laduj_obraz(QLabel *obraz, const QString &nazwa)
{
    // A missing resource is sorted out here, so the message below is left for one that exists but
    // cannot be opened or decoded.
    if (!obraz || !pyx_zasob_istnieje(nazwa))
        return true;
    QImage i;
    QString blad;
    if (!czytajObraz(nazwa, i, blad)) {
        if (pyx_komunikat_obrazu)
            pyx_komunikat_obrazu(QStringLiteral("1 ") + blad + u'\r' + nazwa);
        return true;
    }
    obraz->setPixmap(QPixmap::fromImage(i));
    return false;
}

void pyx_laduj_picture(QPixmap &picture, const QString &nazwa)
{
    if (!pyx_zasob_istnieje(nazwa))
        return;
    // Decoding goes into a local image because a failed QImage load leaves the image null, which
    // would wipe out the caller's picture.
    QImage i;
    QString blad;
    if (!czytajObraz(nazwa, i, blad)) {
        if (pyx_komunikat_obrazu)
            pyx_komunikat_obrazu(QStringLiteral("1 ") + blad + u'\r' + nazwa);
        return;
    }
    picture = QPixmap::fromImage(i);
}

bool pyx_laduj_bitmap(QImage &bitmap, const QString &nazwa)
{
    if (!pyx_zasob_istnieje(nazwa))
        return true;
    QImage i;
    QString blad;
    if (!czytajObraz(nazwa, i, blad)) {
        if (pyx_komunikat_obrazu)
            pyx_komunikat_obrazu(QStringLiteral("2 ") + blad + u'\r' + nazwa);
        return true;
    }
    // Whatever the source depth, the caller gets 32 bits per pixel without an alpha channel.
    bitmap = i.convertToFormat(QImage::Format_RGB32);
    return false;
}

// ---------------------------------------------------------- TpanelSzukajInfo ----

TpanelSzukajInfo::TpanelSzukajInfo()
{
    Ftimer = new QTimer(this);
    Ftimer->setSingleShot(false);
    connect(Ftimer, &QTimer::timeout, this, [this] {
        // The timer is a repeating one, so it has to be stopped here or it would go on clearing
        // the line, including text set later with setText.
        Ftimer->stop();
        kolor("navy");
        Flabel->clear();
        smileHide();
    });
    Fpanel = new QWidget;
    Fpanel->setMinimumHeight(30);
    FImgSmile = new QLabel(Fpanel);
    FImgSmile->setGeometry(6, 2, 25, 25);
    FImgSmile->hide();
    Flabel = new QLabel(Fpanel);
    // The text starts past the smiley: 2 * 25 + 8 = 58 pixels from the left.
    Flabel->move(2 * FImgSmile->width() + 8, 4);
    QFont f = Flabel->font();
    f.setPointSize(12);
    Flabel->setFont(f);
    kolor("navy");
}

TpanelSzukajInfo::~TpanelSzukajInfo()
{
    Ftimer->stop();
    delete Fpanel;
}

void TpanelSzukajInfo::setParent(QWidget *rodzic)
{
    Fpanel->setParent(rodzic);
    // Qt hides a widget when its parent changes, so it must be shown again.
    Fpanel->show();
}

QString TpanelSzukajInfo::text() const
{
    return Flabel->text();
}

void TpanelSzukajInfo::setText(const QString &t)
{
    Flabel->setText(t);
    // No layout manages the label, so its size has to follow the text or a longer one would be cut
    // off.
    Flabel->adjustSize();
}

void TpanelSzukajInfo::kolor(const char *nazwa)
{
    Flabel->setStyleSheet(QStringLiteral("color: ") + QLatin1String(nazwa));
}

// Stopping the timer first keeps an earlier message's timeout from clearing the new text. The
// smiley is hidden as well, so happy or sad must be called after the message, not before it; the
// timeout then clears both together.
void TpanelSzukajInfo::wiadomosc(const QString &t, int timeout, const char *k)
{
    Ftimer->stop();
    setText(t);
    kolor(k);
    Ftimer->setInterval(timeout);
    Ftimer->start();
    smileHide();
}

void TpanelSzukajInfo::messageTxtOk(const QString &aText, int aTimeout)
{
    wiadomosc(aText, aTimeout, "green");
}

void TpanelSzukajInfo::messageTxtAlert(const QString &aText, int aTimeout)
{
    wiadomosc(aText, aTimeout, "red");
}

void TpanelSzukajInfo::usmiech(const QString &zasob, const char *k)
{
    // The loader returns true on failure, hence the negation. The colour changes even when no
    // smiley can be shown.
    if (pyx_zasob_istnieje(zasob) && !pyx_laduj_obraz(FImgSmile, zasob))
        smileShow();
    else
        smileHide();
    kolor(k);
}

void TpanelSzukajInfo::happy()
{
    usmiech(QStringLiteral("Happy_24px_png"), "green");
}

void TpanelSzukajInfo::sad()
{
    usmiech(QStringLiteral("Sad_24px_png"), "red");
}

void TpanelSzukajInfo::smileShow()
{
    FImgSmile->show();
}

void TpanelSzukajInfo::smileHide()
{
    FImgSmile->hide();
}

} // namespace vimo::grids
