#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QImage;
class QLabel;
class QPixmap;
class QTimer;
class QWidget;

// The pictures the newer grid units show (toolbar glyphs, filter and sum
// icons, the smileys of the search line) are resources of the program,
// found by name under ":/zasoby/" without regard to case; a name holding
// "PNG" in any case is a PNG image, any other a bitmap. And the line that
// tells how a search went.

namespace vimo::grids {

bool pyx_zasob_istnieje(const QString &nazwa);
// True when it failed: a missing resource silently, an unreadable one with
// the message "1 " + reason + "\r" + name. The image stays as it was.
bool pyx_laduj_obraz(QLabel *obraz, const QString &nazwa);
void pyx_laduj_picture(QPixmap &picture, const QString &nazwa);
// As above into a bitmap (a PNG converted); the message starts "2 ".
bool pyx_laduj_bitmap(QImage &bitmap, const QString &nazwa);
// How a failed load is reported (the standard message box; a test may replace it).
extern std::function<void(const QString &)> pyx_komunikat_obrazu;

// The search-result line: a smiley and a text that clears itself.
class TpanelSzukajInfo : public QObject
{
    Q_OBJECT
public:
    TpanelSzukajInfo();
    ~TpanelSzukajInfo() override;

    void setParent(QWidget *rodzic);
    QString text() const;
    void setText(const QString &t);

    // The text in green (Ok) or red (Alert) for aTimeout milliseconds.
    void messageTxtOk(const QString &aText, int aTimeout);
    void messageTxtAlert(const QString &aText, int aTimeout);
    void happy();
    void sad();
    void smileShow();
    void smileHide();

    QWidget *Fpanel = nullptr;
    QTimer *Ftimer = nullptr;
    QLabel *FImgSmile = nullptr;
    QLabel *Flabel = nullptr;

private:
    void kolor(const char *nazwa);
    void wiadomosc(const QString &t, int timeout, const char *kolor);
    void usmiech(const QString &zasob, const char *kolor);
};

} // namespace vimo::grids
