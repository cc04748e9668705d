#include "wlacz_program.h"

#include <bledy_bazy.h>
#include <druk_tabeli.h>
#include <ekran_deklaracji.h>
#include <ewidencja_v7.h>
#include <formularze_rejestru.h>
#include <import_faktur.h>
#include <import_zewnetrzny.h>
#include <tform_mag_cfg.h>
#include <kolory.h>
#include <oferta_kopii.h>
#include <pokaz_bledu.h>
#include <pokaz_pole.h>
#include <polecenia_kartotek.h>
#include <polecenia_pit5.h>
#include <polecenia_przegladu.h>
#include <polecenia_zdrowotne.h>
#include <polecenia_uslug.h>
#include <ryczalt_lista.h>
#include <sciezki.h>
#include <sygnaly.h>
#include <tdm.h>
#include <tform_analiza.h>
#include <tfedit_dok_jpk_attr.h>
#include <tform_druk.h>
#include <tform_frm.h>
#include <tform_haslo.h>
#include <tform_fv_lista.h>
#include <tform_rv_ustaw.h>
#include <tform_przelew.h>
#include <tform_grid.h>
#include <tform_kon.h>
#include <tform_kpr.h>
#include <tform_doch_r.h>
#include <tform_mag_cfg.h>
#include <tform_main.h>
#include <tform_migracja.h>
#include <tform_okna.h>
#include <tform_korpit.h>
#include <tform_qx_ryczalt.h>
#include <tform_rej.h>
#include <tform_servisgrid.h>
#include <tform_rycz_edit.h>
#include <tform_rycz_war.h>
#include <tform_ryczalt.h>
#include <tform_sr_trw.h>
#include <tform_evat.h>
#include <tform_firma.h>
#include <tform_vat7.h>
#include <tform_ejpk.h>
#include <tform_jpk_v2.h>
#include <tform_jpk_dialogi.h>
#include <ewidencja_v7.h>
#include <wysylka_v7.h>
#include <tform_wyposaz.h>
#include <tform_vat27.h>
#include <tform_vat_ue.h>
#include <tlumaczenia_qt.h>
#include <uslugi_nip.h>
#include <ustawgrid.h>
#include <wydruk_ksiegi.h>
#include <wydruk_rejestru.h>
#include <wysylka_v7.h>
#include <zest_pdt.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

// The subsystems' screens on the main window's menu and buttons; the
// program's test of the menu runs it over a window of its own.
void wlacz_program(vimo::rama::TMain_form &okno, vimo::Tdm &dm)
{
    // The firm-bound commands of this file: a firm is open, or the box that
    // points to the firm panel and nothing else.
    vimo::rama::TMain_form *o = &okno;
    const auto firmaOtwarta = [o] {
        vimo::Tdm &d = vimo::dm();
        if (d.FBCONNf && d.firma.id > 0)
            return true;
        d.info_brak_firmy(o->Panel_firma);
        return false;
    };
    okno.ustawPodlaczanieFirmy([&dm](int) {
        const vimo::refekt r = dm.podlacz_baze_firmy(nullptr);
        return r.ok ? QString() : r.text;
    });
    okno.ustawListeFirm([&](QWidget *wroc) { vimo::firmy::pokaz_firmy(&okno, wroc); });
    // The screens of one subsystem reach those of another through hooks
    // the program sets here, so that neither library needs the other.
    vimo::ksiega::hakiPrzegladarki().wydruk = [](vimo::ksiega::TForm_KPR &k) {
        // "Tabela" prints the rows as the browser shows them.
        vimo::ksiega::drukuj_ksiege(&k, vimo::dm(), k.akt_ksiega, vimo::ksiega::wierszeZeZbioru(k.forma_grida->CDS),
                                    [&k](const vimo::printing::rretvalprin &) {
                                        vimo::refekt wynik;
                                        vimo::printing::druk_tabeli(&k, false, *k.forma_grida->grid, {}, wynik);
                                        if (!wynik.ok)
                                            vimo::dialogi::pokazBlad(&k, QStringLiteral("Wystąpił błąd"), wynik.text,
                                                            vimo::dialogi::kolory::clWhite);
                                    });
    };
    vimo::ksiega::hakiPrzegladarki().srodki_trwale = [](QWidget *owner, QWidget *wroc, const vimo::raktywna_ksiega &k) {
        return static_cast<vimo::dialogi::EkranDokowany *>(vimo::srodki::pokaz_srodki_trwale(owner, wroc, k));
    };
    vimo::ksiega::hakiPrzegladarki().wyposazenie = [](QWidget *owner, QWidget *wroc) {
        vimo::srodki::pokaz_wyposazenie(owner, wroc);
    };
    // The JPK marker tables follow the work year.
    okno.ustawPoZmianieOkresu([](vimo::rokres o) { vimo::jpk::setJpkAttrYear(o.rok); });
    // The records part of a JPK_V7 month on the VAT-7 sheet comes from the JPK builders.
    vimo::vat7::generatorRejestruJpk() = [](vimo::db::Connection &f, const vimo::vat7::OpcjeRejestruJpk &o,
                                            QString *blad) -> std::optional<QString> {
        vimo::jpk::OpcjeEwidencjiV7 e;
        e.wersja = o.wersja >= 22 ? 2 : 1;
        e.proc_stru = o.struktura;
        e.tez_netto = o.tez_netto;
        e.deklaracja = o.cel;
        e.podatnik_kwartalny = o.kwartalny;
        e.nip = vimo::dm().firma.dane_listy.nip;
        e.rokPracy = vimo::okres.rok;
        try {
            const vimo::jpk::DokumentJpk d = vimo::jpk::ewidencjaV7(f, o.rok, o.miesiac, e);
            vimo::jpk::pokazOstrzezeniaDat(QApplication::activeWindow(), d.ostrzezenia);
            return QString::fromStdString(d.tekst());
        } catch (const std::exception &x) {
            if (blad)
                *blad = vimo::tekstBledu(x);
            return std::nullopt;
        }
    };
    // R: the cost corrections of the book.
    vimo::ksiega::hakiPrzegladarki().rejestr_korekt = [](QWidget *owner, QWidget *wroc, const vimo::raktywna_ksiega &k) {
        return static_cast<vimo::dialogi::EkranDokowany *>(vimo::ksiega::pokaz_rejestr_korekt(owner, wroc, k));
    };
    // F3 "import z listy Faktur" of the book browser.
    vimo::ksiega::hakiPrzegladarki().import_faktur = [](QWidget *owner, const vimo::raktywna_ksiega &k, int minday) {
        return vimo::import::importZListyFaktur(owner, k, minday);
    };
    // F3 "import z zewnątrz" of the book browser and the lump-sum list's import.
    vimo::ksiega::hakiPrzegladarki().import_zewnetrzny = [](QWidget *owner, const vimo::raktywna_ksiega &k, int minday) {
        return vimo::import::importZZewnatrz(owner, k, minday, false);
    };
    vimo::ryczalt::ekranyWpisow().import_zewnetrzny = [](QWidget *owner, const vimo::raktywna_ksiega &k) {
        return vimo::import::importZZewnatrz(owner, k, 1, true);
    };
    // F7 and F8 of the book browser.
    vimo::ksiega::ustawEkranyPodsumowan();
    {
        vimo::registers::HakiRejestru haki = vimo::registers::hakiRejestru();
        haki.druk = [](vimo::registers::TForm_rej &r) {
            vimo::registers::drukuj_rejestr_listy(&r, *r.forma_grida->grid, r.typ_rej, r.war_rej,
                                                  r.forma_grida->Label_tytul->text(), r.forma_grida->tabl_flt);
        };
        // The marker button changes the markers of every shown row at once.
        haki.znacznikiJpk = [](vimo::registers::TForm_rej &r, const QString &litera) {
            return vimo::jpk::znacznikiWieluDokumentow(&r, litera);
        };
        haki.formaWpisu = [](vimo::registers::TForm_rej &r, const QString &litera, int id_pozvat, int id_rfd,
                             int korekta_do_id, const vimo::registers::rpaczka_dat &daty, int war_rej) {
            return vimo::ksiega::otworz_formularz_rejestru(&r, r.forma_grida, litera, id_pozvat, korekta_do_id,
                                                           daty, war_rej, id_rfd);
        };
        vimo::registers::ustawHakiRejestru(std::move(haki));
    }
    vimo::ryczalt::ekranyWpisow().nowy = [](QWidget *owner, QWidget *wroc,
                                            const vimo::raktywna_ksiega &k) -> vimo::dialogi::EkranDokowany * {
        return vimo::ryczalt::pokaz_wpis_ryczaltu(owner, wroc, k);
    };
    vimo::ryczalt::ekranyWpisow().edycja = [](QWidget *owner, QWidget *wroc,
                                              const vimo::raktywna_ksiega &k) -> vimo::dialogi::EkranDokowany * {
        auto *lista = qobject_cast<vimo::ryczalt::TForm_ryczalt *>(owner);
        if (!lista)
            return nullptr;
        return vimo::ryczalt::pokaz_edycje_ryczaltu(owner, wroc, k,
                                                    lista->forma_grida->CDS.fieldByName("ID").value().toInt(),
                                                    &lista->forma_grida->CDS);
    };
    // A firm taxed by lump sum keeps the income register in place of the book.
    okno.ustawKsiege([&, firmaOtwarta](QWidget *wroc) {
        if (!firmaOtwarta())
            return;
        if (!dm.firma.zas_og)
            vimo::ryczalt::pokaz_ryczalt_firmy(&okno, wroc);
        else
            vimo::ksiega::pokaz_ksiege_firmy(&okno, wroc);
    });
    okno.ustawPolecenie(QStringLiteral("ImportzestarejwersjiClick"), [&] { vimo::migracja::pokaz_migracje(dm, &okno); });
    okno.ustawPolecenie(QStringLiteral("Servicegrid1Click"), [&okno] {
        if (vimo::rama::dostep_serwisowy(&okno)) {
            vimo::grids::TForm_servisgrid f(&okno);
            f.exec();
        }
    });
    okno.ustawPolecenie(QStringLiteral("Zestawienie1Click"), [&okno] { vimo::printing::informacje_podatkowe(&okno); });
    okno.ustawPolecenie(QStringLiteral("Wariant2Click"), [&okno] {
        vimo::ryczalt::TForm_rycz_war f(&okno);
        f.exec();
    });
    okno.ustawPolecenie(QStringLiteral("Aktywnestacje1Click"), [&okno] { vimo::grids::pokaz_aktywne_stacje(&okno); });
    okno.ustawPolecenie(QStringLiteral("LokalizacjaVIMOVZ1Click"), [&okno] { vimo::import::konfiguracja_importu(&okno); });
    // The register commands of the menu and the right column open the VAT register browser.
    for (int indeks = 1; indeks <= 6; ++indeks) {
        if (QAction *a = okno.akcja(QStringLiteral("Button_rVAT_Click"), indeks)) {
            a->disconnect();
            a->setEnabled(true);
            QObject::connect(a, &QAction::triggered, &okno,
                             [&okno, indeks] { vimo::registers::otworz_rejestr_z_menu(&okno, nullptr, indeks); });
        }
    }
    for (QPushButton *b : {okno.Button_rVAT_sp, okno.Button_rVAT_zak, okno.Button_rVAT_koszt, okno.Button_rVAT_inw,
                           okno.Button_rVAT_TP, okno.Button_rVAT_pomocn}) {
        b->setProperty("dostepny", true);
        b->setEnabled(true);
        QObject::connect(b, &QPushButton::clicked, &okno, [&okno, b] {
            vimo::registers::otworz_rejestr_z_menu(&okno, b, b->property("tag").toInt());
        });
    }
    okno.ustawPolecenie(QStringLiteral("Fakturowanie1Click"), [&, firmaOtwarta] {
        if (!firmaOtwarta())
            return;
        dm.pokaz_forme_na_main_panelu(vimo::faktury::utworz_liste_faktur(&okno, *dm.FBCONNf, vimo::okres.rok),
                                      okno.Button_QX);
    });
    okno.ustawPolecenie(QStringLiteral("Kontrahenci1Click"),
                        [&] { vimo::registers::otworz_kontrahentow_z_menu(&okno, nullptr); });
    okno.ustawPolecenie(QStringLiteral("Daneustawienia1Click"), [&, firmaOtwarta] {
        if (!firmaOtwarta())
            return;
        vimo::faktury::pokaz_ustawienia_fv(&okno);
    });
    okno.ustawPolecenie(QStringLiteral("Przelew1Click"), [&, firmaOtwarta] {
        if (!firmaOtwarta())
            return;
        vimo::faktury::pokaz_przelew(&okno);
    });
    okno.ustawPolecenie(QStringLiteral("SrodkitrwClick"), [&, firmaOtwarta] {
        if (!firmaOtwarta())
            return;
        vimo::srodki::pokaz_srodki_trwale(&okno, okno.Button_QX,
                                  vimo::raktywna_ksiega{-1, 0, QStringLiteral("Brak aktywnej księgi")});
    });
    okno.ustawPolecenie(QStringLiteral("Analiza1Click"), [&] { vimo::printing::analiza_z_menu(&okno, okno.Button_QX); });
    okno.ustawPolecenie(QStringLiteral("Deklaracja_VAT7_Click"),
                        [&] { vimo::vat7::otworz_vat7_z_menu(&okno, okno.Button_VAT7); });
    okno.Button_VAT7->setProperty("dostepny", true);
    okno.Button_VAT7->setEnabled(true);
    QObject::connect(okno.Button_VAT7, &QPushButton::clicked, &okno,
                     [&] { vimo::vat7::otworz_vat7_z_menu(&okno, okno.Button_VAT7); });
    okno.ustawPolecenie(QStringLiteral("VATUE1Click"), [&] { vimo::vatue::otworz_vat_ue_z_menu(&okno, okno.Button_QX); });
    okno.ustawPolecenie(QStringLiteral("VAT271Click"), [&] { vimo::vat27::otworz_vat27_z_menu(&okno, okno.Button_QX); });
    okno.ustawPolecenie(QStringLiteral("JPK1Click"), [&] { vimo::jpk::otworz_jpk_z_menu(&okno, okno.Button_JPK2); });
    // The VAT-7 list sends a JPK_V7 version through the JPK transmitter and
    // opens the month's JPK_VAT file in the JPK manager.
    vimo::vat7::nadawcyV7().jpk = [](QWidget *owner, vimo::db::Connection &f, const vimo::vat7::WierszListyV7 &w,
                                     const vimo::vat7::CzesciJpk &c) {
        const vimo::jpk::CzesciTransmisji t{c.dekl, c.ewid, c.dekl_wlaczona, c.ewid_wlaczona, c.bez_roznic};
        return vimo::jpk::wyslij_jpk_v7(owner, f, w.id, w.typ, t);
    };
    vimo::vat7::nadawcyV7().menedzerJpk = [](QWidget *owner, QWidget *wroc, int mc, int id_vat7) {
        if (vimo::jpk::TForm_JPK_v2 *m = vimo::jpk::show_jpk_manager(owner, wroc, mc, QStringLiteral("VAT"), id_vat7))
            vimo::dialogi::czekajNaWynik(m);
    };
    // The VAT-7 edit of a JPK_V7 month asks the sales structure in the JPK files' dialog.
    vimo::vat7::oknoStrukturyJpk() = [](QWidget *owner, vimo::db::Connection &f, int rok, int idv7) {
        vimo::jpk::TForm_stru_jpk d(owner, f, rok);
        d.idv7 = idv7;
        d.exec();
        return vimo::vat7::StrukturaJpk{d.procent, d.CB_netto->isChecked()};
    };
    okno.Button_JPK2->setProperty("dostepny", true);
    okno.Button_JPK2->setEnabled(true);
    QObject::connect(okno.Button_JPK2, &QPushButton::clicked, &okno,
                     [&] { vimo::jpk::otworz_jpk_z_menu(&okno, okno.Button_JPK2); });
    okno.ustawPolecenie(QStringLiteral("WyposazenieClick"), [&, firmaOtwarta] {
        if (firmaOtwarta())
            vimo::srodki::pokaz_wyposazenie(&okno, okno.Button_QX);
    });
    // "Chcę zmienić ustawienie" of a quarterly VAT-UE or VAT-27 firm: the
    // firm data with that settings group marked.
    vimo::deklaracje::zmianaRozliczenia() = [&okno](QWidget *, QWidget *, const QString &podpowiedz) {
        okno.Button_virtual->setToolTip(podpowiedz);
        vimo::kartoteki::pokaz_dane_firmy(&okno, okno.Button_QX,
                                          podpowiedz == u"VATUE-01" ? vimo::kartoteki::RozliczenieDoZmiany::vatUe
                                          : podpowiedz == u"VAT27-01" ? vimo::kartoteki::RozliczenieDoZmiany::vat27
                                                                      : vimo::kartoteki::RozliczenieDoZmiany::zadne);
    };
    vimo::kartoteki::wlacz_kartoteki(okno);
    vimo::edecl::wlaczTransmiter();
    vimo::pit5::wlacz_pit5(okno);
    vimo::health::wlacz_zdrowotne(okno);
    vimo::rama::dodaj_polecenia_uslug(okno);
    vimo::overview::wlacz_przeglad_deklaracji(okno);
    vimo::rama::hakMenuEtykiety() = [](QLabel &etykieta, QPoint gdzie) {
        vimo::grids::Label_MouseDown(etykieta, Qt::RightButton, gdzie);
    };
    // The frame's tax-number look-up is the contractors' one.
    vimo::rama::hakSprawdzaniaNip() = [](QWidget *owner, const QString &nip, QLabel *czekaj) {
        vimo::registers::sprawdz_nip(owner, nip, czekaj);
    };
    okno.ustawOferteKopii([&dm] { vimo::firmy::oferta_kopii_firmy(dm, dm.firma.id, dm.firma.dane_listy.nazwa, 0); });
}

#ifndef VIMO_BEZ_MAIN
#include "instalacja_programu.h"

#include <kolko_pol.h>
#include <odmowa_pola.h>

#include <QTextStream>

#include <clocale>
#include <cstring>

namespace {

// The last resort: an exception that a screen let out of an event handler
// is written to the error log and shown, and the program goes on instead
// of ending with the user's work.
class Program : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *odbiorca, QEvent *e) override
    {
        try {
            return QApplication::notify(odbiorca, e);
        } catch (const std::exception &blad) {
            zglos(vimo::tekstBledu(blad));
        } catch (...) {
            zglos(QStringLiteral("nieznany wyjątek"));
        }
        return false;
    }

private:
    static void zglos(const QString &tekst)
    {
        vimo::Tdm::error_log(QStringLiteral("Program.notify"), tekst);
        // A failure while the box itself is shown is only logged.
        static bool pokazuje = false;
        if (pokazuje || !vimo::Tdm::hasInstance())
            return;
        pokazuje = true;
        vimo::dialogi::pokazBlad(nullptr, QStringLiteral("Wystąpił błąd"), tekst, vimo::dialogi::kolory::clWhite);
        pokazuje = false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // The lookup of the program's parts, before any window or database.
    if (argc == 2 && std::strcmp(argv[1], "--sprawdz-instalacje") == 0) {
        QTextStream out(stdout);
        return sprawdzInstalacje(out) ? 0 : 1;
    }
    Program app(argc, argv);
    vimo::kolko::zmianaKolkiemTylkoZFokusem(app);
    vimo::kwoty::odmowaKlawiszyPol(app);
    // From the first window on, an end without a word leaves its reason in the error log.
    vimo::zapisuj_koniec_w_dzienniku();
    // The application object took the user's locale for the C library
    // (setlocale(LC_ALL, "")): under pl_PL its number functions, and the
    // libraries that use them, would write and read a decimal comma. What
    // the bookkeeper sees is formatted by the program itself.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("VIMO-QX_VZ"));
    QApplication::setApplicationVersion(QStringLiteral(VIMO_WERSJA));
    vimo::dialogi::zaladuj_tlumaczenia_qt(app);
    vimo::Tdm dm;
    // the program folder and its databases' folder hold the taxpayer's data:
    // the owner's alone, also where an earlier version left them open
    vimo::utworzKatalogProgramu();
    vimo::rama::OknaQt okna;
    dm.ustawOkna(&okna);
    // before the login reads config_qx.ini
    vimo::dialogi::pokazujOdmowyUstawien();
    vimo::ZakonczenieNaSygnal sygnaly([&dm] { vimo::zakoncz_po_sygnale(dm); });

    vimo::rama::TMain_form::Opcje opcje;
    opcje.argumenty = app.arguments().mid(1);
    vimo::rama::TMain_form okno(opcje);
    // The database login has loaded the engine, which put its own handlers in.
    sygnaly.odzyskaj();
    // the program's version is read now
    vimo::odswiez_dziennik_konca();
    wlacz_program(okno, dm);
    if (!okno.zalogowano())
        return 0;
    okno.showMaximized();
    // From here on a deeper loop is a call still running (a box, a wait).
    dm.poziom_petli_glownej = 1;
    const int kod = app.exec();
    dm.ustawOkna(nullptr);
    return vimo::zapisz_kod_konca(kod);
}
#endif
