#pragma once

// A receipt (UPO) read field by field for its window: the fields of its
// Potwierdzenie (the root, or in the ds:Object of the enveloping signature
// the production gateway sends), labelled as posto's receipt window
// ("Wyświetl UPO") labels them, the ministry's verdict and its Blad texts.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace vimo::dialogi {

struct PolaUpo
{
    // why the text cannot be read as XML; empty when it can
    QString blad;
    // label, value: every field the accepted receipt's window shows, empty
    // where the receipt has none, then "Przyjęto:" where it gives a verdict
    QList<QPair<QString, QString>> wiersze;
    // the ministry's reasons (Blad), blanks collapsed
    QStringList bledy;
};

PolaUpo polaUpo(const QByteArray &upo);

} // namespace vimo::dialogi
