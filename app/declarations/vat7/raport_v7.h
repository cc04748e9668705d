#pragma once

#include <tdm.h>
#include <tdm_types.h>

#include <QList>

#include <QMap>
#include <QString>

namespace vimo::db { class Connection; }

namespace vimo::vat7 {

// The report project of a form version: "VAT7_15" .. "VAT7_19", and
// "VAT7_20" for 20 and every later version.
QString projektRaportu(int wersja);
// The name of our template of one report of a project ("VAT7_20.Raport_V7").
// Every project's reports share one layout; the box numbers of the version
// come as parameters ("poz_" + the amount's parameter name).
QString szablonRaportu(int wersja, const QString &raport);

// What the declaration's print takes beside the stored row.
struct DaneRaportu
{
    int wersja = 22;
    bool mies = true;
    int za_okres = 0;
    int rok = 0;
    QString nip;
    int rodzajFirmy = 0;
    QString eDeklar;
    int status = 0;
};

// The named parameters of "Raport_V7" for row `id` of vat7.
QMap<QString, QString> parametryDeklaracji(db::Connection &f, int id, const DaneRaportu &d);

// The attachments of the form: "Raport_ORD_ZU_2" (`zalacznik` 'U'),
// "Raport_VAT_ZZ" ('Z') and "Raport_VAT_ZT" ('T'), for row `id`.
QMap<QString, QString> parametryZalacznika(db::Connection &f, int id, const DaneRaportu &d, QChar zalacznik);
// The copies of "Raport_VAT_ZD_1": eight items to a copy, the totals on the
// last one; every copy of the attachment, numbered from 1.
QList<QMap<QString, QString>> parametryVatZd(db::Connection &f, int id, const DaneRaportu &d,
                                             const std::vector<Tdm::rvat_zd> &pozycje);
// The text of a justification as the attachments print it: its lines
// without leading blanks, each ending with a carriage return.
QString tekstUzasadnienia(const QString &t);

// The transfer form ("Raport_przelew") of the amount to pay.
struct DanePrzelewuV7
{
    QString urzad;          // the tax office's name; "<BRAK>" when none
    QString kontoUrzedu, mikrorachunek;
    int rokDaty = 0;        // the year of the work date
    Money kwota;
    bool gotowka = false;
    QString slownie;        // the amount in words on one line, or the short form
    QString knaprz, nnaprz, anaprz, nip;
    int rok = 0;
    bool mies = true, jjpk = false, korekta = false;
    int za_okres = 0;
};
QMap<QString, QString> parametryPrzelewuV7(const DanePrzelewuV7 &d);

// An amount in the form's pattern "# ### ### ##0" (or with grosze): blanks
// of the pattern always there, the minus first.
QString wzorKwoty(Money m, bool grosze);

} // namespace vimo::vat7
