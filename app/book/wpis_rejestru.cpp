/*
 * Adapts the entry forms to work on a register row and reads stored rows back into them. A
 * TrybRejestru from tryb_z_rejestru carries the row, the register kind and the dates, and
 * ustaw_tryb_rejestru applies it to the form's controls. For an edit or a template,
 * wiersz_rejestru fetches the row, the *_pola readers turn its columns into plain values, and the
 * wczytaj_* functions put those into the boxes. zaznacz_w_masce then keeps the boxes in use from
 * being switched off by the stored mask. Nothing here writes to the database.
 */
#include "wpis_rejestru_p.h"

#include "tdm.h"
#include "tform_kontr_wybor.h"
#include "tform_qx_wpis.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <pole_daty.h>
#include <algorithm>
#include <cstdlib>

namespace vimo::ksiega {

void ustaw_tryb_rejestru(TForm_QX_wpis &f, const TrybRejestru &r, QLabel *Label_daty_dop)
{
    for (QWidget *w : std::initializer_list<QWidget *>{f.JE_dzien, f.Label_mc_rok, f.CB_opis, f.CB_uwagi_PIT,
                                                       f.Edit_uwagi_pit, f.CB_pusta, f.CE_pusta, f.CE_waluta_qx})
        w->hide();
    // The labels beside the hidden controls go with them.
    for (QLabel *l : f.findChildren<QLabel *>())
        if (l->text() == QStringLiteral("Data zdarzenia") || l->text() == QStringLiteral("Opis zdarzenia")
            || l->text() == QStringLiteral("KPR"))
            l->hide();
    // With data2 on 31 January and dni_vat_rej_kor equal to 10, the correcting register accepts
    // VAT dates up to 10 February, the others up to 31 January.
    const TDate gorna = r.war_rej == 2 ? r.data2 + konf.dni_vat_rej_kor : r.data2;
    // The range goes in before the date, since QDateEdit forces a date into the range it has at
    // that moment. DE_termin and DE_zapl get no range here.
    f.DE_vat->setDateRange(r.data1.toQDate(), gorna.toQDate());
    f.DE_vat->setDate(r.data_def.toQDate());
    f.DE_termin->setDate(r.data_def.toQDate());
    f.DE_zapl->setDate(r.data_def.toQDate());
    if (Label_daty_dop) {
        Label_daty_dop->setText(QStringLiteral("od ") + r.data1.toQDate().toString(QStringLiteral("dd.MM.yyyy"))
                                + QStringLiteral("\r\ndo ") + gorna.toQDate().toString(QStringLiteral("dd.MM.yyyy")));
        Label_daty_dop->show();
    }
    // An edit stores the amounts as typed: it never posts with a rate.
    if (f.wariant == '4') {
        f.CB_waluta->setChecked(false);
        f.ComboBox_waluta->parentWidget()->hide();
    }
}

void pokaz_w_rejestrze(TForm_QX_wpis &f, QWidget *wroc_do)
{
    f.pokaz(wroc_do);
}

// The widgets belong to rodzic through Qt parentage; PanelKorekty only holds pointers, so copies
// of it refer to the same panel.
PanelKorekty panel_korekty(QWidget *rodzic)
{
    PanelKorekty p;
    p.Panel_kor = new QWidget(rodzic);
    p.Panel_kor->setObjectName(QStringLiteral("Panel_kor"));
    auto *l = new QHBoxLayout(p.Panel_kor);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(QStringLiteral("Rej. korygujący"), p.Panel_kor));
    auto data = [&](const QString &podpis, const QString &nazwa) {
        l->addWidget(new QLabel(podpis, p.Panel_kor));
        auto *de = new dialogi::PoleDaty(p.Panel_kor);
        de->setObjectName(nazwa);
        de->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        de->setCalendarPopup(true);
        l->addWidget(de);
        return de;
    };
    p.DE_zd_zdnia = data(QStringLiteral("z dnia"), QStringLiteral("DE_zd_zdnia"));
    p.DE_zd_term = data(QStringLiteral("z terminem do"), QStringLiteral("DE_zd_term"));
    l->addStretch();
    p.Panel_kor->hide();
    return p;
}

void pokaz_panel_korekty(TForm_QX_wpis &f, const PanelKorekty &p, int war_rej)
{
    const bool kor = war_rej == 2;
    p.Panel_kor->setVisible(kor);
    // The two sets are exact opposites: one call shows either the panel or the due and payment
    // controls.
    for (QWidget *w : std::initializer_list<QWidget *>{f.CB_termin, f.DE_termin, f.CB_zapl, f.DE_zapl})
        w->setVisible(!kor);
}

TDate zd_zdnia(const PanelKorekty &p)
{
    // isHidden() asks whether the panel itself was hidden. isVisible() would also be false while a
    // parent is not shown, and the dates would then be lost.
    return !p.Panel_kor->isHidden() ? TDate::fromQDate(p.DE_zd_zdnia->date()) : TDate();
}

TDate zd_term(const PanelKorekty &p)
{
    return !p.Panel_kor->isHidden() ? TDate::fromQDate(p.DE_zd_term->date()) : TDate();
}

db::QueryResult wiersz_rejestru(int id)
{
    Tdm &d = dm();
    if (!d.FBCONNf || id == 0)
        return {};
    // The sign of id only marks a re-inclusion, so -57 and 57 fetch the same row.
    return d.FBCONNf->query("SELECT * FROM rej WHERE id=?", {std::abs(id)});
}

// No row, no such column and NULL all give an empty text, so callers need no checks of their own.
// kwota_pola and data_pola follow the same rule with a default Money and an empty date.
QString tekst_pola(const db::QueryResult &r, const char *pole)
{
    if (r.empty() || !r.findColumn(pole))
        return {};
    const db::Value &v = r.at(0, pole);
    return v.isNull() ? QString() : QString::fromStdString(v.toTrimmed());
}

Money kwota_pola(const db::QueryResult &r, const char *pole)
{
    if (r.empty() || !r.findColumn(pole))
        return {};
    const db::Value &v = r.at(0, pole);
    return v.isNull() ? Money() : v.toMoney();
}

TDate data_pola(const db::QueryResult &r, const char *pole)
{
    if (r.empty() || !r.findColumn(pole))
        return {};
    const db::Value &v = r.at(0, pole);
    return v.isNull() ? TDate() : TDate(v.toDate().dayNumber());
}

DanePowiazane powiazane_z_wiersza(const db::QueryResult &r)
{
    DanePowiazane p;
    if (r.empty())
        return p;
    // Read without a column check, unlike the fields below, so r should come from a query that
    // includes id_wkpr, as the SELECT * of wiersz_rejestru does. NULL becomes 0.
    const db::Value &w = r.at(0, "id_wkpr");
    p.id_wkpr = w.isNull() ? 0 : w.toInt();
    p.dowod = tekst_pola(r, "dowod");
    p.firma = tekst_pola(r, "firma");
    p.adres = tekst_pola(r, "adres");
    p.nip = tekst_pola(r, "nip");
    p.uwagi = tekst_pola(r, "uwagi");
    p.termin = data_pola(r, "termin");
    p.zaplata = data_pola(r, "data_zapl");
    return p;
}

jpk::TZakupySet znaczniki_zakupu_wiersza(const db::QueryResult &r)
{
    if (r.empty())
        return {};
    // zakupySetFromFields asks for markers by symbol, and the lambda maps each to its lower-case
    // column. A missing column or NULL counts as 0.
    return jpk::zakupySetFromFields([&r](const QString &symbol) {
        const std::string kolumna = jpk::kolumnaRej(symbol).toLower().toStdString();
        if (!r.findColumn(kolumna.c_str()))
            return 0;
        const db::Value &v = r.at(0, kolumna.c_str());
        return v.isNull() ? 0 : v.toInt();
    });
}

TrybRejestru tryb_z_rejestru(int id_pozvat, int war_rej, const rpaczka_dat &daty, int korekta_do_id)
{
    // A negative id_pozvat becomes 0, a new row, while korekta_do_id keeps its sign because a
    // negative one means re-inclusion. The values follow the field order of TrybRejestru, which
    // differs from the parameter order.
    return {std::max(id_pozvat, 0), war_rej, korekta_do_id, daty.data1, daty.data2, daty.data_def};
}

QString wczytaj_naglowek_wiersza(TForm_QX_wpis &f, const db::QueryResult &r, bool powtorne)
{
    f.Edit_dowod->setText(tekst_pola(r, "dowod"));
    f.Form_kontr_wybor->Edit_nazwa->setText(tekst_pola(r, "firma"));
    f.Form_kontr_wybor->Edit_adres->setText(tekst_pola(r, "adres"));
    f.Form_kontr_wybor->Edit_NIP->setText(tekst_pola(r, "nip"));
    QString uwagi = tekst_pola(r, "uwagi");
    if (uwagi.isEmpty() && powtorne)
        uwagi = QStringLiteral("Powtórne zaliczenie");
    f.Edit_uwagi->setText(uwagi);
    // The result includes the substituted remark, so wczytaj_wiersz_zakupu counts the remark field
    // as used in that case too.
    return uwagi;
}

std::pair<TDate, TDate> wczytaj_terminy_wiersza(TForm_QX_wpis &f, const db::QueryResult &r)
{
    f.Edit_uwagi_vat->setText(tekst_pola(r, "uwagi_vat"));
    f.Edit_rd->setText(tekst_pola(r, "rd"));
    const TDate termin = data_pola(r, "termin"), zapl = data_pola(r, "data_zapl");
    if (!termin.isEmpty())
        f.DE_termin->setDate(termin.toQDate());
    if (!zapl.isEmpty())
        f.DE_zapl->setDate(zapl.toQDate());
    // The stored dates are returned because a box left alone still shows its earlier date, from
    // which a caller could not tell that the row has none.
    return {termin, zapl};
}

void zaznacz_w_masce(QString &maska, int poz, bool uzyte)
{
    if (!uzyte || poz < 1)
        return;
    // For a mask of 2 characters and poz 5, three 'X' are appended, which ticks places 3 and 4 as
    // well; the line below then sets index 4. In a mask already long enough only the one place
    // changes.
    if (maska.size() < poz)
        maska += QString(poz - maska.size(), u'X');
    maska[poz - 1] = u'X';
}

} // namespace vimo::ksiega
