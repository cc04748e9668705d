/*
 * Runs the editors of the yearly tax tables. A command takes the work year, reads the scale in
 * force through the functions of skale_podatkowe, fills a dialog and gives it a `zapisz` callback
 * that turns the fields back into columns for zapisz_skale. The tables live in the main database,
 * so without that connection no dialog opens. Some settings belong to the open firm instead and
 * are stored apart from the rates: the VAT alternative in the configuration, the choice of
 * lump-sum rates in the firm's database.
 */
#include "polecenia_skal.h"

#include <bledy_bazy.h>
#include <pokaz_bledu.h>

#include "skale_podatkowe.h"
#include "tdm.h"
#include "tform_skala_pit.h"
#include "tform_skala_rycz.h"
#include "tform_skala_vat.h"
#include "tform_skala_zdr.h"
#include "tform_zdr_rycz_skala.h"

#include <QCheckBox>
#include <QLineEdit>

using vimo::dialogi::pokazBlad;

namespace vimo::rama {

namespace {

// The outcome of a save as the editors report it; success says nothing.
void pokaz_wynik(const WynikZapisuSkali &w)
{
    if (w.stan == WynikZapisuSkali::Zablokowana)
        dm().pokaz_info(nullptr, QStringLiteral("BŁĄD"), QStringLiteral("Tabela jest aktualnie zablokowana"),
                        QStringLiteral("Zapis niemożliwy"), clRed, clBlack);
    else if (w.stan == WynikZapisuSkali::Blad)
        pokazBlad(nullptr, QStringLiteral("Zapis zakończony porażką"), w.blad);
}

// Sends a plain text through the same report as a failed save. The state is not set here, so the
// text appears only as long as a new WynikZapisuSkali starts out as Blad.
void blad_zapisu(const QString &tekst)
{
    WynikZapisuSkali w;
    w.blad = tekst;
    pokaz_wynik(w);
}

// Reports the missing connection itself, so the callers just return.
bool jest_baza_glowna()
{
    if (dm().FBCONNm)
        return true;
    blad_zapisu(QStringLiteral("Brak połączenia z bazą główną"));
    return false;
}

} // namespace

void PIT1Click(QWidget *owner)
{
    if (!jest_baza_glowna())
        return;
    db::Connection &m = *dm().FBCONNm;
    // Copied once: reading, dialog and save then keep to the same year even if the global work
    // year changes meanwhile.
    const int rok = okres.rok;
    SkalaPit s;
    try {
        s = czytaj_skale_pit(m, rok);
    } catch (const std::exception &e) {
        blad_zapisu(tekstBledu(e));
        return;
    }
    TForm_skala_pit f(owner, rok);
    // The four rows of the dialog are entries 1 to 4 of the scale, so the first row is stored in
    // columns doch_do2 and procent2. Entry 0 has no row of its own.
    for (size_t k = 0; k < 4; ++k) {
        TForm_skala::ustaw(f.CurrencyEdit_do[k], s.doch_do[k + 1]);
        TForm_skala::ustaw(f.JvValidateEdit[k], s.procent[k + 1]);
    }
    // Entry 0 is shown as the amount that reduces the tax, worked out from its income limit and
    // the first taxed rate. The save turns it back with doch_do1_z_kwoty, so both directions must
    // use procent[1].
    TForm_skala::ustaw(f.CurrencyEdit_minus, Tdm::kwota_zmniejszajaca(s.doch_do[0], s.procent[1]));
    TForm_skala::ustaw(f.JvValidateEdit_lin, s.liniowa);
    TForm_skala::ustaw(f.CurrencyEdit_lim_zdr, s.lim_zdr);
    f.CB_wolna->setChecked(rok >= 2017 && s.wolna == 1);
    f.pokazProgi();
    // The callback holds references to the dialog, the connection and the year. They stay valid
    // because it is meant to run inside f.exec(), before this function returns.
    f.zapisz = [&] {
        SkalaPit n;
        for (size_t k = 0; k < 4; ++k) {
            n.doch_do[k + 1] = f.CurrencyEdit_do[k]->kwota();
            n.procent[k + 1] = f.JvValidateEdit[k]->kwota();
        }
        QString blad;
        // Converted back with the rate just typed, not the one read earlier. When the amount
        // cannot be converted, the reason is shown and nothing is written.
        const std::optional<Money> doch1 =
            Tdm::doch_do1_z_kwoty(f.CurrencyEdit_minus->kwota(), n.procent[1], &blad);
        if (!doch1) {
            blad_zapisu(blad);
            return false;
        }
        n.doch_do[0] = *doch1;
        n.procent[0] = Money();
        n.liniowa = f.JvValidateEdit_lin->kwota();
        n.lim_zdr = f.CurrencyEdit_lim_zdr->kwota();
        // The same year limit as when the box was filled: up to 2016 the column is written as 0
        // whatever the box says.
        n.wolna = f.CB_wolna->isChecked() && rok > 2016 ? 1 : 0;
        const WynikZapisuSkali w = zapisz_skale(m, "skala_pit", rok, kolumny_pit(n));
        pokaz_wynik(w);
        return w.ok();
    };
    f.exec();
}

void Stawki2Click(QWidget *owner)
{
    if (!jest_baza_glowna())
        return;
    Tdm &d = dm();
    db::Connection &m = *d.FBCONNm;
    const int rok = okres.rok;
    astawkivat s{};
    try {
        s = Tdm::get_stawki_vat(m, rok);
    } catch (const std::exception &e) {
        blad_zapisu(tekstBledu(e));
        return;
    }
    // The alternative rate's switch is kept per firm, for instance in section "FIRMA7" for firm 7,
    // while the rates themselves are common to the firms.
    const QString sekcja = QStringLiteral("FIRMA") + QString::number(d.firma.id);
    TForm_skala_VAT f(owner, rok);
    TForm_skala::ustaw(f.CurrencyEdit1, s[0]);
    TForm_skala::ustaw(f.CurrencyEdit2, s[1]);
    TForm_skala::ustaw(f.CurrencyEdit3, s[2]);
    // Index 3 is passed over: the dialog has no field for it and kolumny_vat writes that column as
    // 0.
    TForm_skala::ustaw(f.CurrencyEdit2a, s[4]);
    f.CB_2a->setChecked(d.konfiguracja_czytaj(sekcja, QStringLiteral("stVAT_alt2"), QStringLiteral("N")) == u"T");
    f.zapisz = [&] {
        const std::array<Money, 5> n{f.CurrencyEdit1->kwota(), f.CurrencyEdit2->kwota(),
                                     f.CurrencyEdit3->kwota(), Money(), f.CurrencyEdit2a->kwota()};
        const WynikZapisuSkali w = zapisz_skale(m, "skala_vat", rok, kolumny_vat(n));
        pokaz_wynik(w);
        // The switch follows only a successful save, so a locked table leaves both the rates and
        // the switch as they were.
        if (w.ok())
            d.konfiguracja_pisz(sekcja, QStringLiteral("stVAT_alt2"),
                                f.CB_2a->isChecked() ? QStringLiteral("T") : QStringLiteral("N"));
        return w.ok();
    };
    f.exec();
}

void Ryczat1Click(QWidget *owner)
{
    if (!jest_baza_glowna())
        return;
    Tdm &d = dm();
    db::Connection &m = *d.FBCONNm;
    const int rok = okres.rok;
    // Every year's act has more rates than the seven columns of an entry
    // (eight up to 2021, ten from 2022): the firm chooses its seven.
    std::array<Money, 12> s{};
    // The year's default choice, used for display when no firm database is open; otherwise the
    // firm's own choice replaces it.
    aaktywne akt = Tdm::domyslne_rycz_akt(rok);
    try {
        s = czytaj_skale_rycz(m, rok);
        if (d.FBCONNf)
            akt = Tdm::get_rycz_akt(*d.FBCONNf, rok);
    } catch (const std::exception &e) {
        blad_zapisu(tekstBledu(e));
        return;
    }
    TForm_skala_rycz f(owner, rok);
    for (size_t i = 0; i < 12; ++i) {
        TForm_skala::ustaw(f.CurrencyEdit[i], s[i]);
        f.CheckBox[i]->setChecked(akt[i] == 1);
    }
    f.CheckBoxClick();
    f.zapisz = [&] {
        std::array<Money, 12> n{};
        std::array<int, 12> flagi{};
        for (size_t i = 0; i < 12; ++i) {
            n[i] = f.CurrencyEdit[i]->kwota();
            flagi[i] = f.CheckBox[i]->isChecked() ? 1 : 0;
        }
        // Left empty, it makes zapisz_skale store the rates alone.
        std::function<void()> firma;
        // Up to 2021 the rates were saved without a firm as well; its default
        // choice then stays.
        if (rok > 2021 || (d.firma.id != 0 && d.FBCONNf))
            firma = [&d, rok, flagi] {
                // The rates are the office's, the choice among them the firm's:
                // without a firm the choice has nowhere to go.
                if (d.firma.id == 0 || !d.FBCONNf)
                    throw std::runtime_error("Brak aktywnej firmy");
                // Runs after the rates are written but before they are committed. An exception
                // from here, or from the check above, rolls the rates back: in 2022 with no firm
                // open nothing is saved and "Brak aktywnej firmy" is reported.
                zapisz_aktywne_rycz(*d.FBCONNf, rok, flagi);
            };
        const WynikZapisuSkali w = zapisz_skale(m, "skala_rycz", rok, kolumny_rycz(n), firma);
        pokaz_wynik(w);
        return w.ok();
    };
    f.exec();
}

void Parametry1Click(QWidget *owner)
{
    Tdm &d = dm();
    const int rok = okres.rok;
    if (rok < 2022) {
        d.pokaz_info(nullptr, QStringLiteral("UWAGA"), QStringLiteral("UWAGA: funkcja działa od 2022r."), QString(),
                     clYellow, clBlack);
        return;
    }
    if (!jest_baza_glowna())
        return;
    db::Connection &m = *d.FBCONNm;
    // Chooses between two tables: skala_zdr for a firm on general rules, skala_zdr_rycz otherwise,
    // which includes having no firm open.
    bool zasady_ogolne = false;
    // The order of the tests matters: the firm's data for the year is loaded only when a firm and
    // its connection exist, and zas_og is read only once that loading has succeeded.
    if (d.firma.id != 0 && d.FBCONNf && d.get_dane_firmy(rok).ok)
        zasady_ogolne = d.firma.zas_og;
    if (zasady_ogolne) {
        SkalaZdr s;
        try {
            s = czytaj_skale_zdr(m, rok);
        } catch (const std::exception &e) {
            blad_zapisu(tekstBledu(e));
            return;
        }
        TForm_skala_zdr f(owner, rok);
        TForm_skala::ustaw(f.VE_skali, s.wg_skali);
        TForm_skala::ustaw(f.VE_linio, s.wg_linio);
        TForm_skala::ustaw(f.CE_skali, s.min_skali);
        TForm_skala::ustaw(f.CE_linio, s.min_linio);
        f.zapisz = [&] {
            // Positional, in the member order of SkalaZdr: both linear-before-scale pairs, first
            // the rates and then the minimums. The four values have one type, so a swap would
            // compile and land in the wrong columns.
            const SkalaZdr n{f.VE_linio->kwota(), f.VE_skali->kwota(), f.CE_linio->kwota(), f.CE_skali->kwota()};
            const WynikZapisuSkali w = zapisz_skale(m, "skala_zdr", rok, kolumny_zdr(n));
            pokaz_wynik(w);
            return w.ok();
        };
        f.exec();
        return;
    }
    SkalaZdrRycz s;
    try {
        s = czytaj_skale_zdr_rycz(m, rok);
    } catch (const std::exception &e) {
        blad_zapisu(tekstBledu(e));
        return;
    }
    TForm_zdr_rycz_skala f(owner, rok);
    for (size_t i = 0; i < 5; ++i) {
        TForm_skala::ustaw(f.CurrencyEdit_do[i], s.przych_do[i]);
        TForm_skala::ustaw(f.JvValidateEdit[i], s.kwota[i]);
    }
    f.zapisz = [&] {
        SkalaZdrRycz n;
        for (size_t i = 0; i < 5; ++i) {
            n.przych_do[i] = f.CurrencyEdit_do[i]->kwota();
            n.kwota[i] = f.JvValidateEdit[i]->kwota();
        }
        const WynikZapisuSkali w = zapisz_skale(m, "skala_zdr_rycz", rok, kolumny_zdr_rycz(n));
        pokaz_wynik(w);
        return w.ok();
    };
    f.exec();
}

} // namespace vimo::rama
