#pragma once
// The declaration screens ask through the choice box (wybor_kolor); their
// tests answer it before it opens.
#include "modalne.h"

#include <tform_taknie.h>

#include <QLabel>
#include <QString>
#include <QTest>

namespace vimo::testy {

// Answers the next choice box with its n-th panel, 0 for Esc, and keeps its title.
inline void wybierzPanel(int n, QString *tytul = nullptr)
{
    naModalnym<dialogi::TForm_taknie>([n, tytul](dialogi::TForm_taknie *f) {
        if (tytul)
            *tytul = f->Label_tytul->text();
        if (n == 0)
            QTest::keyClick(f, Qt::Key_Escape);
        else
            QTest::mouseClick(f->pan.at(n - 1), Qt::LeftButton);
    });
}

} // namespace vimo::testy
