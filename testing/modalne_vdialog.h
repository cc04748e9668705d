#pragma once

#include "modalne.h"
#include "vdialog.h"

// As naModalnym, but a dialog the action left open (a failed check returns
// early) is closed as cancelled, so that the test fails instead of hanging.
template<typename T>
void naModalnymVDialog(std::function<void(T *)> akcja)
{
    naModalnym<T>([akcja](T *f) {
        akcja(f);
        if (f->isVisible())
            f->zamknij(QDialog::Rejected);
    });
}
