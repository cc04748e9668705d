#include <tdm.h>

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vimo::Tdm dm;
    QLabel window(QStringLiteral("VIMO QX VZ"));
    window.show();
    return app.exec();
}
