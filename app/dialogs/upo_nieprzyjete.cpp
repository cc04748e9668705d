/*
 * Reads the row's note and ends in one of three ways: an error message, the plain text viewer or
 * the window of fields. The windows are locals run with exec(), so the call returns only after the
 * user has closed them.
 */
#include "upo_nieprzyjete.h"

#include "pokaz_bledu.h"
#include "tform_conowego.h"
#include "tform_upo_nieprzyjete.h"
#include "upo_pola.h"

#include <upo_wiersza.h>

namespace vimo::dialogi {

void pokazUpoNieprzyjete(QWidget *owner, db::Connection &f, const QString &tabela, int id)
{
    UwagaWiersza u;
    try {
        u = wczytajUwage(f, tabela, id);
    } catch (const std::exception &e) {
        return pokazBlad(owner, QStringLiteral("Błąd odczytu UPO"), e);
    }
    // Tested before parsing, so that a row without such a receipt gets this plain message and not
    // a complaint about its XML.
    if (u.nieprzyjete.isEmpty())
        return pokazBlad(owner, QString::fromUtf8(kUpoNieprzyjete), QStringLiteral("Brak nieprzyjętego UPO dla tej pozycji."));
    const PolaUpo pola = polaUpo(u.nieprzyjete);
    if (!pola.blad.isEmpty()) {
        // no fields to show: what the row keeps, with the reason it is no receipt
        TForm_conowego okno(owner);
        okno.ustaw(QString::fromUtf8(kUpoNieprzyjete), u.powodOdrzuconegoUpo() + u'\n' + pola.blad,
                   QString::fromUtf8(u.nieprzyjete), false, QStringLiteral("Courier"));
        okno.exec();
        return;
    }
    TForm_upo_nieprzyjete okno(owner);
    okno.setWindowTitle(QString::fromUtf8(kUpoNieprzyjete));
    okno.ustaw(u.powodOdrzuconegoUpo(), pola);
    okno.exec();
}

} // namespace vimo::dialogi
