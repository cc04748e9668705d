#pragma once
// posto's window signing its document the way a bookkeeper does it.
#include "form_certs.h"
#include "form_jpk.h"
#include "modalne.h"

#include <QPushButton>
#include <QTest>

namespace postotest {

// "Podpisz certyfikatem" with the store's one certificate: the job is then
// at its send (a failed check ends the calling test's step: look at
// QTest::currentTestFailed()).
inline void podpiszCertyfikatem(posto::TFJPK &okno)
{
    QCOMPARE(okno.btnAction->text(), QString("Podpisz certyfikatem"));
    naModalnym<posto::TFCertificates>([](posto::TFCertificates *d) { d->Button1->click(); });
    okno.btnAction->click();
    QCOMPARE(okno.job()->progress(), 2);
}

} // namespace postotest
