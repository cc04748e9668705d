/*
 * Prints a saved PIT-5 version either as a sheet with the computation or as a tax transfer form.
 * drukuj_pit5 takes the selected version from the screen, asks in a dialog what to print and
 * follows one of the two branches. For the sheet, linieWyliczenia turns the figures into text
 * lines with embedded pitch codes, and drukujLinieWyliczenia sends them to the printer; the two
 * share the code format and the rule marker. For the transfer, parametryPrzelewu fills the fields
 * that a report template then draws.
 */
#include "wydruk_pit5.h"

#include "tform_pit5.h"

#include <pokaz_bledu.h>
#include <pole_kwoty.h>
#include <bledy_bazy.h>
#include <moje_drukowanie.h>
#include <przelew_us.h>
#include <report.h>
#include <rycz_suma.h>
#include <surface.h>
#include <tdm.h>
#include <tform_druk.h>
#include <tform_mce.h>

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

using vimo::dialogi::pokazBlad;
using vimo::dialogi::pokazBladLog;

namespace vimo::pit5 {

namespace {

// A pitch code is ESC and exactly two digits of characters per inch. drukujLinieWyliczenia cuts
// three characters at each ESC, so a code of another length would break the text after it.
const QString kMaly = QString(printing::ESC) + QStringLiteral("20");
const QString kZwykly = QString(printing::ESC) + QStringLiteral("10");

// Rounds before formatting, so an amount shown with 0 places is rounded to whole units first.
QString kwota(Money m, int szer, int miejsc)
{
    // the columns stand side by side with no bar between them
    return printing::moje_drukowanie::kolumnaKwoty(zaokraglij(m, miejsc), szer, miejsc);
}

} // namespace

// A marker rather than printable text: it must be a list entry of its own, because the printing
// loop compares the whole line with it.
QString liniaReguly()
{
    return QStringLiteral("\x01");
}

// Makes text only and touches no printer. Optional items with a zero amount are left out, so the
// number of lines varies with the version.
QStringList linieWyliczenia(const DaneWydrukuPit5 &d)
{
    const DanePit5 &t = d.w.dane;
    const WynikPit5 &r = d.w.wynik;
    const OpisyPit5 &o = d.w.opisy;
    const struct { Money prz, kosz, doch, str; const char *etykieta; QString opis; } zrodla[] = {
        {t.prz_i1, t.kosz_i1, r.doch_i1, r.str_i1, "Inne źr. 1 ", o.opis_i1},
        {t.prz_i2, t.kosz_i2, r.doch_i2, r.str_i2, "Inne źr. 2 ", o.opis_i2},
        {t.prz_n1, t.kosz_n1, r.doch_n1, r.str_n1, "Najem 1 ", o.opis_n1},
        {t.prz_n2, t.kosz_n2, r.doch_n2, r.str_n2, "Najem 2 ", o.opis_n2},
    };
    // The table of sources: four columns as wide as its widest figure
    // (ten digits, grosze and a sign at most) and two blanks before each,
    // so that two figures never read as one; in 10 cpi while the line holds
    // there, else in 12. The lines after it stand under its third column.
    int K = 14;
    // K only grows: a figure of 12 characters keeps it at 14, one of 15 makes it 17. An amount
    // added to the table must be measured here too, or it could run into its neighbour.
    auto miesci = [&](Money m) { K = qMax(K, int(printing::moje_drukowanie::kwotaCala(m, 2).size()) + 2); };
    for (Money m : {t.prz_k, t.kosz_k, r.doch_k, r.str_k, r.prz_s, r.kosz_s, r.doch_s, r.str_s, t.dochzw, t.straty,
                    r.dochod})
        miesci(m);
    for (const auto &z : zrodla)
        for (Money m : {z.prz, z.kosz, z.doch, z.str})
            miesci(m);
    // The 14 is the length of the caption " Według księgi". K = 16 gives 78 and stays at 10 cpi; K
    // = 17 gives 82 and goes to 12.
    const int cpi = 4 * K + 14 <= 78 ? 10 : 12;
    const QString tab = QString(printing::ESC) + QString::number(cpi);
    // What the small print after the figures has of A4 less its margins,
    // in characters: a longer caption goes on under itself.
    const int miejsce = qMax(10, int((200 / 25.4 - (4 * K + 1) / double(cpi)) * 20));
    auto wiersz = [&](Money prz, Money kosz, Money doch, Money str) {
        return tab + kwota(prz, K, 2) + kwota(kosz, K, 2) + kwota(doch, K, 2) + kwota(str, K, 2);
    };
    QStringList l;
    l << tab + printing::moje_drukowanie::doprawej(QStringLiteral("Przychód"), K)
             + printing::moje_drukowanie::doprawej(QStringLiteral("Koszty"), K)
             + printing::moje_drukowanie::doprawej(QStringLiteral("Dochód"), K)
             + printing::moje_drukowanie::doprawej(QStringLiteral("Strata"), K);
    l << wiersz(t.prz_k, t.kosz_k, r.doch_k, r.str_k) + QStringLiteral(" Według księgi");
    bool inne = false;
    for (const auto &z : zrodla) {
        // A source with four zero figures is skipped even if it has a description.
        if (z.prz.isZero() && z.kosz.isZero() && z.doch.isZero() && z.str.isZero())
            continue;
        inne = true;
        // The label and the description are wrapped together. With K = 14 at 10 cpi the table and
        // one blank take 5.7 inches, which leaves 43 characters of small print.
        const QStringList opis =
            printing::moje_drukowanie::linieNazwy(QString::fromUtf8(z.etykieta) + z.opis.trimmed(), miejsce);
        // Just the first line carries the figures; the next ones start with 4 * K blanks in the
        // table's pitch, so the caption continues under itself. Each ends with kZwykly, so the
        // small pitch does not carry over.
        for (qsizetype i = 0; i < opis.size(); ++i)
            l << (i == 0 ? wiersz(z.prz, z.kosz, z.doch, z.str) : tab + QString(4 * K, u' ')) + u' ' + kMaly
                     + opis.at(i) + kZwykly;
    }
    // The total row appears only when a source besides the books was printed.
    if (inne)
        l << wiersz(r.prz_s, r.kosz_s, r.doch_s, r.str_s) + QStringLiteral(" RAZEM");
    if (!t.dochzw.isZero())
        l << tab + kwota(t.dochzw, 3 * K, 2) + QStringLiteral(" Dochód zwolniony");
    if (!t.straty.isZero())
        l << tab + kwota(t.straty, 3 * K, 2) + QStringLiteral(" Nierozliczone straty");
    l << QStringLiteral(" ");
    // The closing kZwykly matters beyond this line: the lines below set no pitch at their start
    // and rely on 10 cpi being in force.
    l << tab + kwota(r.dochod, 3 * K, 2) + u' ' + QString(printing::ESC) + QStringLiteral("17") + d.etykietaDochodu
             + kZwykly;
    l << QStringLiteral(" ") << liniaReguly() << QStringLiteral(" ");
    // Amounts with grosze take 20 characters and one blank, whole amounts 17 and four blanks. The
    // three characters saved are the separator and the grosze, so the units line up and the
    // captions start in the same column.
    l << kwota(t.zus, 20, 2) + QStringLiteral(" Ubezpieczenie społeczne");
    // The first deduction is taken from the computed result, the other two from the entered data.
    const struct { Money m; const char *e; QString opis; } odl[] = {
        {r.odld1, "Odl. od doch. 1 ", o.opis_d1}, {t.odld2, "Odl. od doch. 2 ", o.opis_d2},
        {t.odld3, "Odl. od doch. 3 ", o.opis_d3}};
    for (const auto &x : odl)
        if (!x.m.isZero())
            l << kwota(x.m, 20, 2) + u' ' + kMaly + QString::fromUtf8(x.e) + x.opis.trimmed() + kZwykly;
    // The income after deductions is shown only together with an increase of the base; otherwise
    // the base follows the deductions directly.
    if (!t.zwi_podst.isZero()) {
        l << kwota(r.dochod_poodl, 20, 2) + u' ' + d.etykietaPoOdliczeniach;
        l << kwota(t.zwi_podst, 20, 2) + QStringLiteral(" Zwiększenie podst. opodatk.");
    }
    l << kwota(r.podstawa, 17, 0) + QStringLiteral("    Podstawa obliczenia podatku");
    l << kwota(r.podat, 20, 2) + QStringLiteral(" Podatek od podstawy");
    if (d.verdekl == 15)
        l << kwota(r.zdr, 20, 2) + QStringLiteral(" Ubezpieczenie zdrowotne");
    const struct { Money m; const char *e; QString opis; } odp[] = {
        {t.odlp1, "Odl. od podatku 1 ", o.opis_p1}, {t.odlp2, "Odl. od podatku 2 ", o.opis_p2}};
    for (const auto &x : odp)
        if (!x.m.isZero())
            l << kwota(x.m, 20, 2) + u' ' + kMaly + QString::fromUtf8(x.e) + x.opis.trimmed() + kZwykly;
    l << kwota(r.podat_po, 20, 2) + QStringLiteral(" Podatek po odliczeniach");
    l << QStringLiteral(" ") << liniaReguly() << QStringLiteral(" ");
    l << kwota(t.zaliczki, 17, 0) + QStringLiteral("    Suma zaliczek za poprzednie miesiące");
    l << kwota(r.zal, 17, 0) + QStringLiteral("    Należna zaliczka za miesiąc");
    l << kwota(r.zal_suma, 17, 0) + QStringLiteral("    Suma należnych zaliczek od początku roku");
    // The limited advance is printed only beside the limit that changed it.
    if (!r.ogr.isZero()) {
        l << kwota(r.ogr, 17, 0) + QStringLiteral("    ") + kMaly + QStringLiteral("Ogr. poboru ") + o.opis_ogr.trimmed()
                 + kZwykly;
        l << kwota(r.zal_po, 17, 0) + QStringLiteral("    Zaliczka po ograniczeniu");
    }
    if (!t.rem.isZero()) {
        l << kwota(t.rem, 17, 0) + QStringLiteral("    Podatek od remanentu likwidacyjnego");
        l << kwota(r.dozap1, 17, 0) + QStringLiteral("    Kwota do zapłaty");
    }
    if (!t.ods.isZero())
        l << kwota(t.ods, 17, 0) + QStringLiteral("    Kwota naliczonych odsetek");
    l << QStringLiteral(" ") << liniaReguly() << QStringLiteral(" ");
    l << kwota(r.dozap_razem, 17, 0) + QStringLiteral("    RAZEM DO ZAPŁATY");
    l << QStringLiteral(" ") << liniaReguly();
    return l;
}

// Expects the format made by linieWyliczenia: rule markers as whole lines, and pitch codes
// anywhere in the others.
void drukujLinieWyliczenia(printing::moje_drukowanie &e, const QStringList &linie)
{
    for (const QString &l : linie) {
        if (l == liniaReguly()) {
            e.druk_rect(0, 0, 0, 76);
            continue;
        }
        // ESC and its two characters, the text between them
        QStringList czesci;
        // A line of code, figures, code, caption, code becomes five pieces, each code apart from
        // the text it governs.
        qsizetype od = 0;
        for (qsizetype i = l.indexOf(printing::ESC); i >= 0; i = l.indexOf(printing::ESC, od)) {
            // Skips the empty piece that would arise where a line starts with a code or two codes
            // adjoin.
            if (i > od)
                czesci << l.mid(od, i - od);
            czesci << l.mid(i, 3);
            od = i + 3;
        }
        // Adds the text after the last code. An empty line still gets one empty piece, so
        // czesci.last() below is valid.
        if (od < l.size() || czesci.isEmpty())
            czesci << l.mid(od);
        // All but the last piece are printed without ending the line; drukln then ends it once.
        for (qsizetype i = 0; i + 1 < czesci.size(); ++i)
            e.druk(czesci.at(i));
        e.drukln(czesci.last());
    }
}

// Reuses the field builder of the ryczalt module and replaces what differs for PIT. The two keys
// are set after the call because it returns the map they overwrite.
QMap<QString, QString> parametryPrzelewu(const DanePrzelewuPit5 &d)
{
    ryczalt::DanePrzelewu p;
    p.podatnik = d.podatnik;
    p.urzad = d.urzad;
    p.rokDatyRoboczej = d.rokDatyRoboczej;
    p.rok = d.rok;
    p.typ_faktyczny = d.miesiecznie ? 1 : 3;
    p.nrokr = d.za_okres;
    p.kwota = d.kwota;
    p.gotowka = d.gotowka;
    QMap<QString, QString> m = ryczalt::parametryPrzelewu(p);
    m[QStringLiteral("formularz")] = d.liniowy ? QStringLiteral("PPL") : QStringLiteral("PIT");
    // A purpose above 0 marks a correction in the transfer's title; with 0 the title stays plain.
    m[QStringLiteral("ident_zobow")] =
        QStringLiteral("Podatek dochodowy") + (d.cel > 0 ? QStringLiteral(" - korekta") : QString());
    return m;
}

// Does nothing when the list is empty or the selected version's status is 0 or less.
void drukuj_pit5(TForm_PIT5 &ekran)
{
    Tdm &d = dm();
    const pit5::WersjaPit5 *w = ekran.biezaca();
    if (!w || w->status <= 0)
        return;
    // Copied because biezaca() gives a pointer to the screen's data, while the dialogs below run
    // event loops before the last use.
    const pit5::WersjaPit5 wersja = *w;
    printing::rretvalprin rv;
    {
        printing::TForm_druk dlg(&ekran);
        dlg.paramwe = QStringLiteral("P");
        // Proposes the total due. The transfer later takes the amount from the dialog's result, so
        // the two may differ.
        dlg.Edit_kwota_p5->ustawKwote(wersja.wynik.dozap_razem);
        dlg.exec();
        rv = dlg.retval;
    }
    if (!rv.drukuj)
        return;
    // The value 1 prints the computation; any other goes on to the transfer.
    if (rv.war_p5 == 1) {
        printing::moje_drukowanie e(&ekran);
        try {
            if (!e.druk_start(rv.duplex ? QStringLiteral("4") : QStringLiteral("1"), rv.defaultpr))
                return;
            e.druk_naglowek(ekran.Label_okres->text(), QStringLiteral("Cel: ") + pit5::tekstCelu(wersja.cel),
                            ekran.Label_podatnik->text(), data_robocza);
            pit5::DaneWydrukuPit5 dw;
            dw.w = wersja;
            // The form version saved with the computation comes first; the period's own is used
            // when none above 0 was saved. It decides whether the health contribution line is
            // printed.
            dw.verdekl = wersja.verpita > 0 ? wersja.verpita : ekran.okresPit().verdekl();
            dw.etykietaDochodu = ekran.typpit().liniowy ? QStringLiteral("Dochód po odliczeniach strat")
                                                        : QStringLiteral("Dochód po odliczeniach d. zw. i strat");
            // The caption is read from the screen by object name, so renaming that label would
            // leave the field at its initial value.
            if (QLabel *l = ekran.findChild<QLabel *>(QStringLiteral("Label_dochod_poodl")))
                dw.etykietaPoOdliczeniach = l->text();
            pit5::drukujLinieWyliczenia(e, pit5::linieWyliczenia(dw));
            e.druk_stop(true);
        } catch (const std::exception &x) {
            // Closes the job as failed before the message is shown.
            e.druk_stop(false);
            pokazBlad(&ekran, QStringLiteral("Drukowanie przerwane z powodu błędu:"), x);
        }
        return;
    }
    // The transfer goes to the partner's own office.
    if (const int idw = ekran.podatnik().id_wsp; idw > 0 && !dialogi::urzadWybrany(&ekran, idw))
        return;
    // With the default printer its name is set here and the choice is switched off by the last
    // argument of zadanieDrukarki; otherwise the name is left unset and the user chooses.
    print::UstawieniaDrukarki u;
    u.tytulZadania = QStringLiteral("Przelew_US");
    if (rv.defaultpr)
        u.nazwaDrukarki = printing::moje_drukowanie::drukarka_domyslna();
    // A cancelled printer choice prints nothing; a printer that would not
    // start has said so.
    std::unique_ptr<print::Surface> s = printing::moje_drukowanie::zadanieDrukarki(&ekran, u, !rv.defaultpr);
    if (!s)
        return;
    // Paired with drukuje(false) at the end. The try block must not return early, or the printing
    // state would stay on; failures go through the catch and still reach the reset.
    d.drukuje(true);
    try {
        pit5::DanePrzelewuPit5 p;
        p.podatnik = ekran.podatnik();
        // Without the second connection the office stays empty and the form is still printed.
        if (d.FBCONNm)
            p.urzad = Tdm::get_urz_sk(*d.FBCONNm, p.podatnik.id_urzsk);
        // The year of the working date is passed apart from the year of the period, as the two can
        // differ, for example when December is paid in January.
        p.rokDatyRoboczej = data_robocza.toQDate().year();
        p.rok = ekran.okresPit().rok;
        p.miesiecznie = ekran.okresPit().miesiecznie;
        p.za_okres = ekran.okresPit().za_okres;
        p.kwota = rv.kwota_p7;
        p.gotowka = rv.gotowka;
        p.liniowy = ekran.typpit().liniowy;
        p.cel = wersja.cel;
        QString blad;
        const std::optional<report::Szablon> sz = report::szablon(QStringLiteral("Przelew_US"), &blad);
        // A template that cannot be loaded is thrown, so that it is reported by the same handler
        // as a printing error.
        if (!sz)
            throw std::runtime_error(blad.toStdString());
        report::drukuj(*sz, printing::polaPrzelewuUS(pit5::parametryPrzelewu(p), p.gotowka), *s);
        s->zakoncz();
    } catch (const std::exception &x) {
        pokazBladLog(&ekran, QStringLiteral("Drukowanie przerwane z powodu błędu:"), tekstBledu(x),
                     QStringLiteral("Druk przelewu PIT"));
    }
    d.drukuje(false);
}

} // namespace vimo::pit5
