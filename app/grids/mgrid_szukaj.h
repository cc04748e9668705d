#pragma once

#include "mgrid_konfig.h"
#include "client_dataset.h"

#include <money.h>

#include <QString>

// Searching a newer grid's dataset for a value in one field: texts can
// ignore case, blanks and punctuation and be anchored at the start; numbers
// match within a tolerance; dates, times and timestamps exactly.

namespace vimo::grids {

class Tszukaj
{
public:
    // Ends any search under way.
    void setField(dane::ClientDataSet *ds, int fieldIndex);
    // Prepares the comparison value; false (nothing to search) when the
    // text does not read as a value of the field's kind.
    bool setValue(const QString &v);
    const QString &value() const { return Fvalue; }

    // The dataset is left on the match; when there is none it goes back to
    // where it was. Controls are disabled and the after-scroll handler held
    // back during the walk, and the handler runs once at the end.
    bool findFirst();
    bool findNext();
    // 0 none, 1 after a first search, 2 after a next one.
    int first() const { return Ffirst; }
    void stop() { Ffirst = 0; }

    QString valueAstring() const;
    QString DigitsAndLettersStr(const QString &s) const;
    static QString WithoutSpaceAndUnderscoreStr(const QString &s);

    bool caseSensitive = false;
    bool fromLeft = false;
    bool onlyDigitsAndLetters = false;
    bool skipSpaces = true;
    Money odchylenie;
    int decimalPlaces = 0;
    QString fieldname;

private:
    bool pasuje(int pozycja) const;
    bool szukajOd(int pozycja);
    QString przygotuj(QString s) const;

    dane::ClientDataSet *Fdataset = nullptr;
    int Fpole = -1;
    dane::TFieldType FFieldType = dane::TFieldType::ftUnknown;
    int Ffirst = 0;
    QString Fvalue;
    QString FvalStr;
    int64_t FvalInt = 0;
    Money FvalCurrency;
    db::Date FvalDate{};
    db::Time FvalTime{};
    db::Timestamp FvalTimeStamp{};
    int64_t FdecimlaPower = 1;
    int64_t Fodchylenie = 0;
};

// The number as typed by a user: decimal comma or point, blanks as thousands separators.
std::optional<Money> czytajKwoteUzytkownika(const QString &t);

} // namespace vimo::grids
