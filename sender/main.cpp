#include "class_jpk.h"
#include "form_jpk.h"
#include "pliki_posto.h"
#include "tlumaczenia_posto.h"

#include <inirefusals_qt.h>
#include <kolko_pol.h>
#include <odmowa_pola.h>
#include <zapis_pliku_qt.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <clocale>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    vimo::kolko::zmianaKolkiemTylkoZFokusem(app);
    vimo::kwoty::odmowaKlawiszyPol(app);
    // The application object took the user's locale for the C library: its
    // numbers keep the point (the files and requests posto writes).
    std::setlocale(LC_NUMERIC, "C");
    posto::zaladujTlumaczeniaQt(app);
    // a settings file or a working folder's file that is no regular file
    // (a fifo, a folder) or too large is refused naming it, never waited on
    vimo::showIniRefusals([](const QString &odmowa) { QMessageBox::critical(nullptr, "Błąd", odmowa); });
    // The library reads its fiskwire.dll.ini from the current directory:
    // posto's own folder.
    vimo::pliki::utworzFolder(posto::folderProgramu());
    QDir::setCurrent(posto::folderProgramu());
    QStringList parametry = app.arguments();
    parametry.removeFirst();
    posto::TFJPK okno(parametry);
    okno.show();
    const int kod = app.exec();
    // an answer of the gateway's that the folder could not take: said on the
    // screen, and to the desktop program by the exit code
    if (posto::odpowiedzNiezapisana())
        return posto::KOD_BEZ_ZAPISU_ODPOWIEDZI;
    // a folder whose lock cannot be taken: nothing was sent from it
    if (posto::folderBezBlokady())
        return posto::KOD_BEZ_BLOKADY_FOLDERU;
    return kod;
}
