#include "tform_fv_lista.h"

#include <kolory.h>
#include <tdm.h>
#include <tform_grid.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vimo {

namespace {

using grids::TFieldType;

db::Value dzien(TDate d)
{
    return d.isEmpty() ? db::Value{} : db::Value(db::Date::fromDayNumber(d.dayNumber()));
}

db::Value tekst(const QString &s)
{
    return db::Value(s.toStdString());
}

} // namespace

TForm_FV_lista::TForm_FV_lista(grids::TForm_grid *frame, db::Connection &firma, int rok)
    : QWidget(frame), forma_grida(frame), m_firma(firma), m_rok(rok)
{
    auto *l = new QHBoxLayout(this);
    Button_esc = new QPushButton(QStringLiteral("Zamknij [Esc]"), this);
    Button_Del = new QPushButton(QStringLiteral("Usuń [Del]"), this);
    l->addWidget(Button_Del);
    l->addStretch();
    l->addWidget(Button_esc);
    connect(Button_Del, &QPushButton::clicked, this, [this] { Button_DelClick(); });
    connect(Button_esc, &QPushButton::clicked, this, [this] { forma_grida->Button_escClick(); });
}

int64_t TForm_FV_lista::biezacyKlucz()
{
    grids::ClientDataSet &ds = forma_grida->CDS;
    if (ds.recordCount() == 0)
        return 0;
    const db::Value v = ds.fieldByName("ID").value();
    return v.isNull() ? 0 : static_cast<int64_t>(v.toDouble());
}

void TForm_FV_lista::odswiez(double id)
{
    using grids::TFieldDef;
    std::vector<TFieldDef> pola = {
        {"DATA_FV", TFieldType::ftDate, 0, 0, "", false},
        {"DATA_WYST", TFieldType::ftDate, 0, 0, "", false},
        {"TERMIN", TFieldType::ftDate, 0, 0, "", false},
        {"FORMA", TFieldType::ftWideString, 15, 0, "", false},
        {"NUMER", TFieldType::ftWideString, 40, 0, "", false},
        {"NABYWCA_NZW", TFieldType::ftWideString, 50, 0, "", false},
        {"NABYWCA_ADR", TFieldType::ftWideString, 50, 0, "", false},
        {"NABYWCA_NIP", TFieldType::ftWideString, 15, 0, "", false},
        {"TYPDOK", TFieldType::ftWideString, 20, 0, "", false},
        {"STVATC", TFieldType::ftWideString, 5, 0, "", false},
        {"NETTO", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"VAT", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"BRUTTO", TFieldType::ftFMTBcd, 0, 2, "", false},
        {"TYP_LINII", TFieldType::ftInteger, 0, 0, "", false},
        {"ILST", TFieldType::ftInteger, 0, 0, "", false},
        {"ID", TFieldType::ftFloat, 0, 0, "", true},
    };
    std::vector<std::vector<db::Value>> wiersze;
    for (const faktury::WierszListy &w : faktury::wczytajListe(m_firma, m_rok))
        wiersze.push_back({dzien(w.data_fv), dzien(w.data_wyst), dzien(w.termin), tekst(w.forma), tekst(w.numer),
                           tekst(w.nabywca_nzw), tekst(w.nabywca_adr), tekst(w.nabywca_nip), tekst(w.typdok),
                           tekst(w.stvatc), db::Value(w.netto), db::Value(w.vat), db::Value(w.brutto),
                           db::Value(w.typ_linii), db::Value(w.ilst), db::Value(w.id)});
    forma_grida->CDS.load(std::move(pola), std::move(wiersze));
    if (id > 0)
        forma_grida->CDS.locate("ID", {db::Value(id)});
    else
        forma_grida->CDS.last();
}

void TForm_FV_lista::Button_DelClick()
{
    Tdm &d = dm();
    const int64_t id = biezacyKlucz();
    if (id <= 0) {
        d.pokaz_info(this, QStringLiteral("Komunikat"), QStringLiteral("Pozycja pusta"), QString(), clMoneyGreen,
                     clBlack);
        return;
    }
    if (d.okna().pytanie(QStringLiteral("Potwierdź kasowanie"), QStringLiteral("Na pewno usunąć fakturę?"), false, 2, Ikona::Stop)
        != 1)
        return;
    const faktury::Wynik w = faktury::usun(m_firma, id, login_operatora);
    if (!w.ok)
        d.pokaz_info(this, w.tytul, w.linia1, w.linia2, clRed, kolory::clWhite);
    odswiez();
}

grids::TForm_grid *utworz_liste_faktur(QWidget *owner, db::Connection &firma, int rok)
{
    auto *fg = new grids::TForm_grid(owner);
    fg->setWindowTitle(QStringLiteral("LISTA FAKTUR"));
    fg->Label_tytul->setText(QStringLiteral("Lista faktur w roku ") + QString::number(rok) + QStringLiteral("r."));
    fg->Panel_uwaga->setText(QStringLiteral("Funkcja fakturowania nie będzie rozwijana."));
    fg->Panel_uwaga->setStyleSheet(QStringLiteral("background: red; color: white;"));
    fg->Panel_uwaga->show();
    auto *f = new TForm_FV_lista(fg, firma, rok);
    using grids::rklawisze_aktywne;
    namespace vk = grids::vk;
    fg->klawisze_aktywne = {
        rklawisze_aktywne{vk::Esc, f->Button_esc, Qt::NoModifier, [fg](QObject *) { fg->Button_escClick(); }},
        rklawisze_aktywne{vk::Del, f->Button_Del, Qt::NoModifier, [f](QObject *) { f->Button_DelClick(); }},
    };
    auto *l = new QVBoxLayout(fg->Panel_dolny);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(f);
    f->odswiez();
    return fg;
}

} // namespace vimo
