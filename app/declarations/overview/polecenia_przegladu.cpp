#include "polecenia_przegladu.h"

#include "stan_deklaracji.h"

#include <sciezki.h>
#include <polecenia_przegladu_firm.h>
#include <tdm.h>
#include <tform_main.h>
#include <tform_dekl_info.h>
#include <tform_lista_firm_info.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>

using vimo::rama::firmy_przegladu;

namespace vimo {

namespace {

QString folderEJpk()
{
    return QDir(katalogProgramu()).filePath(QStringLiteral("eJPK"));
}

} // namespace

void pokaz_status_deklaracji(QWidget *owner)
{
    Tdm &d = dm();
    const auto wybrane = firmy_przegladu(owner);
    if (!wybrane)
        return;
    const std::vector<rident_frm> &firmy = *wybrane;
    d.czekaj(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<overview::Trec_dekl> stany;
    for (const rident_frm &f : firmy)
        stany.push_back(overview::czytaj_deklaracje(dane_bazy, f.id, okres, folderEJpk()));
    QApplication::restoreOverrideCursor();
    d.czekaj(false);

    const bool vdek = okres.rok > 2020 || (okres.rok == 2020 && okres.mc > 9);
    if (firmy.size() == 1) {
        const overview::Trec_dekl &t = stany.front();
        rama::TForm_dekl_info f(owner, firmy.front(), okres);
        const overview::Tstatusdekl *rodzaje[4] = {&t.dv7, &t.dvue, &t.dv27, &t.dvjpk};
        for (int i = 0; i < 4; ++i) {
            const overview::TekstStanu s = overview::tekstStanu(t, *rodzaje[i]);
            f.Label_stan[i]->setText(QStringList{s.dekl, s.stat, s.nada}.filter(QRegularExpression(QStringLiteral("\\S")))
                                         .join(QStringLiteral("   ")));
        }
        if (!t.daneok)
            f.Label_nazwa->setText(f.Label_nazwa->text() + QStringLiteral("  (") + t.blad + u')');
        f.exec();
        return;
    }
    QStringList kolumny{QStringLiteral("Nr firmy"), QStringLiteral("NIP"), QStringLiteral("Firma")};
    const auto dodajKolumny = [&](const QString &k) {
        kolumny << k << k + QStringLiteral(" Status") << k + QStringLiteral(" Akcja");
    };
    dodajKolumny(QStringLiteral("Vat7"));
    dodajKolumny(QStringLiteral("VatUE"));
    // VAT-27 is not filed from 2020; from October 2020 the JPK is the VAT-7.
    const bool v27 = okres.rok < 2020;
    if (v27)
        dodajKolumny(QStringLiteral("Vat27"));
    if (!vdek)
        dodajKolumny(QStringLiteral("JPK"));
    std::vector<QStringList> wiersze;
    for (size_t i = 0; i < firmy.size(); ++i) {
        const overview::Trec_dekl &t = stany[i];
        QStringList w{QString::number(firmy[i].id), firmy[i].nip, t.daneok ? firmy[i].logo : t.blad};
        const auto dodaj = [&](const overview::Tstatusdekl &d) {
            const overview::TekstStanu s = overview::tekstStanu(t, d);
            w << s.dekl << s.stat << s.nada;
        };
        dodaj(t.dv7);
        dodaj(t.dvue);
        if (v27)
            dodaj(t.dv27);
        if (!vdek)
            dodaj(t.dvjpk);
        wiersze.push_back(w);
    }
    rama::TForm_lista_firm_info l(owner, QStringLiteral("Informacja o deklaracjach"), kolumny, wiersze);
    l.exec();
}

void wlacz_przeglad_deklaracji(rama::TMain_form &okno)
{
    rama::TMain_form *o = &okno;
    okno.ustawPolecenie(QStringLiteral("Statusdeklaracji1Click"), [o] { pokaz_status_deklaracji(o); });
}

} // namespace vimo
