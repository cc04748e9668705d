/*
 * Prints the information sheet of one stored vat7 row as lines of fixed-pitch text.
 * drukujInformacje reads the row, opens the print job and hands both to Informacja, whose drukuj
 * goes through the sections in the order they appear on paper. The row methods print a label in a
 * narrow pitch, switch the pitch and print figures in fixed columns, so the pitch last set is
 * state they share. The form version decides which rows appear, and war_v7 5 adds the breakdown of
 * purchases. Amounts are printed as stored, apart from rounding.
 */
#include "informacja_v7.h"
#include "pola_v7.h"
#include "v7_p.h"

#include <moje_drukowanie.h>
#include <tdm.h>

#include <vimo/db/db.h>

namespace vimo::vat7 {

namespace {

using printing::ESC;
using printing::moje_drukowanie;

// Keeps references only, so the printer, the query result and the options must live as long as the
// object. The result must hold a row, since the getters read row 0.
class Informacja
{
public:
    Informacja(moje_drukowanie &d, const db::QueryResult &r, const OpcjeInformacji &o) : m_d(d), m_r(r), m_o(o) {}

    Money m(const char *k) const { return m_r.at(0, k).toMoney(); }
    QString t(const char *k) const { return v7p::txt(m_r.at(0, k)); }
    // A flag is cut to its first letter, and an empty one becomes a blank, so the text after it
    // keeps its place.
    QString f(const char *k) const
    {
        const QString s = t(k);
        return s.isEmpty() ? QStringLiteral(" ") : s.left(1);
    }
    // rounded here: the engine's fitting cuts the decimals it does not print
    QString kw(Money x, int szer, int miejsca = 0) const
    {
        // the columns stand side by side with no bar between them
        return moje_drukowanie::kolumnaKwoty(miejsca == 0 ? naZlote(x) : naGrosze(x), szer, miejsca);
    }

    void skok(const char *cpi) { m_d.druk(QString(ESC) + QString::fromLatin1(cpi)); }
    // Leaves the line open in the pitch `dalej`, so a call to linia with the figures has to
    // follow. The width counts characters of the label's own pitch: 82 at 17 cpi take about 4.8
    // inches, and two columns of 16 at 12 cpi about 2.7 more.
    void etykieta(const QString &tekst, int szer, const char *cpi, const char *dalej = "12")
    {
        skok(cpi);
        m_d.druk(moje_drukowanie::dolewej(tekst, szer));
        skok(dalej);
    }
    void linia(const QString &s) { m_d.drukln(s); }
    // Leaves 10 cpi set, and a section heading printed right after it comes out in that pitch.
    void regula()
    {
        skok("10");
        m_d.druk_rect(0, 0, 0, 76);
        // the rule lies along the top of its line: the next section starts below it
        m_d.drukln(QString());
    }
    // The columns hold every box whole with its groups, ten digits and a
    // sign, two blanks before it, so that two figures never read as one.
    // Sales rows: label 82 wide in 17 cpi, two columns of kSprz in 12 cpi.
    static constexpr int kSprz = 16;
    void n(const char *e, const char *k)
    {
        etykieta(QString::fromUtf8(e), 82, "17");
        linia(kw(m(k), kSprz));
    }
    void nv(const char *e, const char *kn, const char *kv)
    {
        etykieta(QString::fromUtf8(e), 82, "17");
        linia(kw(m(kn), kSprz) + kw(m(kv), kSprz));
    }
    // Tax without a net amount: the blank first column pushes it under the tax caption, where nv
    // prints its second figure.
    void v(const char *e, const char *k)
    {
        etykieta(QString::fromUtf8(e), 82, "17");
        linia(QString(kSprz, u' ') + kw(m(k), kSprz));
    }
    // The heading of the sales columns after a label `szer` wide in 17 cpi.
    void naglowekSprzedazy(int szer)
    {
        // `szer` must match the label width of the rows below, or the captions stand off their
        // columns: drukuj passes 82 for the main rows and 71 for the art. 89a row.
        etykieta(QString(), szer, "17");
        linia(moje_drukowanie::doprawej(QStringLiteral("Podst. opodatk."), kSprz)
              + moje_drukowanie::doprawej(QStringLiteral("Podatek należny"), kSprz));
    }
    // Purchase rows: label 64 wide in 20 cpi, four columns of kZak in 17
    // cpi (the breakdown keeps its grosze).
    static constexpr int kZak = 19;
    // Net value in the first column and tax in the third; the second stays blank because it
    // belongs to the VAT amount of the breakdown rows.
    void p(const char *e, const char *kn, const char *kv)
    {
        etykieta(QString::fromUtf8(e), 64, "20", "17");
        linia(kw(m(kn), kZak) + QString(kZak, u' ') + kw(m(kv), kZak));
    }
    // A single amount in the third column. `dalej` goes on right after it and so must already be
    // laid out as the fourth.
    void c(const char *e, Money x, const QString &dalej = {})
    {
        etykieta(QString::fromUtf8(e), 64, "20", "17");
        linia(QString(2 * kZak, u' ') + kw(x, kZak) + dalej);
    }
    // a breakdown row of four columns, printed only with a value
    void x4(const char *e, std::initializer_list<const char *> kolumny)
    {
        QString wiersz;
        bool jest = false;
        QStringList cz;
        for (const char *k : kolumny) {
            if (!k) {
                // A null name keeps an empty column in its place: nst_zw, two nulls and vst_zw
                // print in the first and fourth columns.
                cz << QString(kZak, u' ');
                continue;
            }
            const Money x = m(k);
            jest = jest || !x.isZero();
            cz << kw(x, kZak, 2);
        }
        if (!jest)
            return;
        // Only blanks at the end may go; a blank between two figures holds the position of the
        // later one.
        while (!cz.isEmpty() && cz.last().trimmed().isEmpty())
            cz.removeLast();
        etykieta(QString::fromUtf8(e), 64, "20", "17");
        linia(cz.join(QString()));
    }
    void naglowekZakupu(const QStringList &kolumny)
    {
        etykieta(QString(), 64, "20", "17");
        // each caption ends where its column ends; a longer one reaches
        // back over the empty columns before it
        QString l(int(kolumny.size()) * kZak, u' ');
        for (int i = 0; i < int(kolumny.size()); ++i) {
            const QString &k = kolumny.at(i);
            // The third column ends at 57 and "Podatek do odliczenia" has 21 characters, so it
            // starts at 36 and covers the last two places of the second column. A caption longer
            // than the whole space keeps its right end.
            const int od = qMax(0, (i + 1) * kZak - int(k.size()));
            l.replace(od, qMin(int(k.size()), (i + 1) * kZak), k.right((i + 1) * kZak));
        }
        linia(l);
    }
    // settlement rows: label 92 wide in 17 cpi
    void s(const char *e, const char *k)
    {
        etykieta(QString::fromUtf8(e), 92, "17");
        linia(kw(m(k), kSprz));
    }

    void drukuj();

private:
    moje_drukowanie &m_d;
    const db::QueryResult &m_r;
    const OpcjeInformacji &m_o;
};

QString znak(Money x)
{
    return x > Money() ? QStringLiteral("X") : QStringLiteral("-");
}

QString dwa(Money x)
{
    return Tdm::myformatcurr(QStringLiteral("# ### ### ##0.00"), naGrosze(x));
}

void Informacja::drukuj()
{
    const int w = m_o.wersja;
    const bool pomocnicze = m_o.war_v7 == 5;
    QString podatnik;
    // For kind 1 nazwisko_ZU is printed alone with the REGON; otherwise the first name goes before
    // it, and the date of birth follows up to version 19.
    if (m_o.rodzajFirmy == 1)
        podatnik = t("nazwisko_ZU") + QStringLiteral(", ") + t("regon");
    else {
        podatnik = t("imie_ZU") + u' ' + t("nazwisko_ZU");
        if (w <= 19)
            podatnik += QStringLiteral(", ") + v7p::dataFormularza(v7p::dzien(m_r.at(0, "data_ur")));
    }
    m_d.druk_naglowek(m_o.tytul, QStringLiteral("Cel: ") + m_o.celText.trimmed(), podatnik.trimmed(), m_o.data);
    if (m_o.status == 16)
        linia(QStringLiteral("e_Deklaracja: ") + m_o.eDeklar.trimmed());

    linia(QStringLiteral("ROZLICZENIE PODATKU NALEŻNEGO"));
    naglowekSprzedazy(82);
    n("Dostawa towarów oraz świadczenie usług, na terytorium kraju, zwolnione od podatku", "sp_zw");
    n("Dostawa towarów oraz świadczenie usług, poza terytorium kraju", "sp_ptk");
    n("    w tym świadczenie usług, o których mowa w art. 100 ust. 1 pkt 4 ustawy", "sp_a100");
    n("Dostawa tow. oraz świadcz. usług, na teryt. kraju, opod. stawką 0%", "sp_0");
    n("    w tym dostawa towarów, o której mowa w art. 129 ustawy", "sp_a129");
    nv("Dostawa tow. oraz świadcz. usług, na teryt. kraju, opod. stawką 3% albo 5%", "sp_nc", "sp_vc");
    nv("Dostawa tow. oraz świadcz. usług, na teryt. kraju, opod. stawką 7% albo 8%", "sp_nb", "sp_vb");
    nv("Dostawa tow. oraz świadcz. usług, na teryt. kraju, opod. stawką 22% albo 23%", "sp_na", "sp_va");
    n("Wewnątrzwspólnotowa dostawa towarów", "sp_ue");
    n("Eksport towarów", "sp_exp");
    nv("Wewnątrzwspólnotowe nabycie towarów", "sp_nnt", "sp_vnt");
    nv("Import towarów, podlegający rozliczeniu zgodnie z art. 33a", "sp_nit", "sp_vit");
    nv("Import usług (z wyłączeniem usł. nabyw. od podatn., do kt. stosuje się art. 28b)", "sp_niu_bez", "sp_viu_bez");
    nv("Import usług (nabyw. od podatn., do kt. stosuje się art. 28b)", "sp_niu_28b", "sp_viu_28b");
    if (w <= 20)
        n("Dostawa tow. oraz świadcz. usług, dla kt. podatn. jest nabywca (dost.)", "sp_npjn_sp");
    nv("Dostawa tow., dla których podatnikiem jest nabywca (1/5)", "sp_npjn_tp", "sp_vpjn_tp");
    if (w <= 20)
        nv("Dostawa tow. oraz świadcz. usług, dla kt. podatn. jest nabywca (1/7,8)", "sp_npjn_rc", "sp_vpjn_rc");
    v("Kwota podatku należnego od towarów i usług objętych spisem z natury", "sp_spis");
    if (w >= 16)
        v("Zwrot odliczonej lub zwróconej kwoty dot. kas rejestrujących art.111 ust.6", "sp_zwrot_kas");
    v("Kwota pod. należn. od wewnątrzwsp. nabycia śr. transportu, wyk. w poz. 24", "sp_transp");
    // The same column sp_paliw is printed under one label in versions 17 to 20 and another from
    // 21; before 17 it is left out.
    if (w >= 17 && w <= 20)
        v("Kwota pod. od wewnątrzwsp. nabycia paliw silnikowych", "sp_paliw");
    if (w >= 21)
        v("Kwota pod. od wewnątrzwsp. nabycia towarów (art.103)", "sp_paliw");
    nv("Razem", "sp_nrazem", "sp_vrazem");
    regula();

    linia(QStringLiteral("ROZLICZENIE PODATKU NALICZONEGO"));
    naglowekZakupu({QString(), QString(), QStringLiteral("Podatek do odliczenia")});
    c("Kwota nadwyżki z poprzedniej deklaracji", m("z_zprz"));
    // A second set of captions is needed because the excess above has one figure only, while these
    // rows use two columns, or four with the breakdown. The empty caption keeps "Pod.nalicz." over
    // the third column.
    naglowekZakupu(pomocnicze ? QStringList{QStringLiteral("Wart.netto"), QStringLiteral("Kwota VATu"),
                                            QStringLiteral("Pod.nalicz."), QStringLiteral("VAT pozost.")}
                              : QStringList{QStringLiteral("Wart.netto"), QString(), QStringLiteral("Pod.nalicz.")});
    p("Nabycie towarów i usług zalicz. u podatnika do środków trwałych", "z_nst", "z_vst");
    if (pomocnicze) {
        x4("   Krajowe opodatkowane", {"nst_op", nullptr, "vst_op"});
        x4("   Krajowe opodatkowane i zwolnione", {"nst_opizw", "vst_opizw", "vst_doold", "vst_nodl"});
        x4("   Krajowe zwolnione", {"nst_zw", nullptr, nullptr, "vst_zw"});
        x4("   Wewnątrzwspólnotowe opodatkowane", {"nst_opue", nullptr, "vst_opue", "vst_niepue"});
        x4("   Wewnątrzwspólnotowe opodatkowane i zwolnione", {"nst_opizwue", "vst_opizwue", "vst_dooldue", "vst_nodlue"});
        x4("   Wewnątrzwspólnotowe zwolnione", {"nst_zwue", nullptr, nullptr, "vst_zwue"});
    }
    p("Nabycie towarów i usług pozostałych", "z_nin", "z_vin");
    if (pomocnicze) {
        x4("   Krajowe opodatkowane", {"nin_op", nullptr, "vin_op"});
        x4("   Krajowe opodatkowane i zwolnione", {"nin_opizw", "vin_opizw", "vin_doold", "vin_nodl"});
        x4("   Krajowe zwolnione", {"nin_zw", nullptr, nullptr, "vin_zw"});
        x4("   Wewnątrzwspólnotowe opodatkowane", {"nin_opue", nullptr, "vin_opue", "vin_niepue"});
        x4("   Wewnątrzwspólnotowe opodatkowane i zwolnione", {"nin_opizwue", "vin_opizwue", "vin_dooldue", "vin_nodlue"});
        x4("   Wewnątrzwspólnotowe zwolnione", {"nin_zwue", nullptr, nullptr, "vin_zwue"});
        x4("   Nabycie towarów handlowych", {"n_zakup", nullptr, "v_zakup"});
    }
    c("Korekta podatku naliczonego od nabycia środków trwałych", m("z_kst"));
    c("Korekta podatku naliczonego od pozostałych nabyć", m("z_kin"));
    // Which column holds the amount depends on the verkp stored in the row, not on the form
    // version: below 10100600 it is z_spis, from that number on z_spis_suma.
    c("Kwota podatku o kt. mowa w art. 89b ust.1", m_r.at(0, "verkp").toInt() < 10100600 ? m("z_spis") : m("z_spis_suma"));
    // Two groups of columns share their endings, so one lambda prints the seven rows for both:
    // zv_zd_ with st_op reads zv_zd_st_op.
    auto ulga = [&](const char *pre) {
        auto kol = [pre](const char *reszta) { return std::string(pre) + reszta; };
        // The names are kept in local strings because x4 takes bare pointers; they have to live
        // until its call is over.
        const std::string a = kol("st_op"), b = kol("st_kwota"), b2 = kol("st_doodl"), b3 = kol("st_noodl"),
                          c2 = kol("st_zw"), d = kol("in_op"), e = kol("in_kwota"), e2 = kol("in_doodl"),
                          e3 = kol("in_noodl"), g = kol("in_zw"), h = kol("tow_handl");
        x4("   Środki trwałe opodatkowane ", {nullptr, nullptr, a.c_str()});
        x4("   Środki trwałe opodatkowane i zwolnione", {nullptr, b.c_str(), b2.c_str(), b3.c_str()});
        x4("   Środki trwałe zwolnione", {nullptr, nullptr, nullptr, c2.c_str()});
        x4("   Inne opodatkowane ", {nullptr, nullptr, d.c_str()});
        x4("   Inne opodatkowane i zwolnione", {nullptr, e.c_str(), e2.c_str(), e3.c_str()});
        x4("   Inne zwolnione", {nullptr, nullptr, nullptr, g.c_str()});
        x4("   Towary handlowe", {nullptr, nullptr, h.c_str()});
    };
    if (pomocnicze)
        ulga("zv_zd_");
    if (w >= 17) {
        c("Kwota podatku o kt. mowa w art. 89b ust.4", m("zv_zd4_suma"));
        if (pomocnicze)
            ulga("zv_zd4_");
    }
    // The total is in whole złote; z_vnodl, added as the fourth column with the breakdown, keeps
    // its grosze.
    c("Razem kwota podatku naliczonego do odliczenia", m("z_razem"),
      pomocnicze ? kw(m("z_vnodl"), kZak, 2) : QString());
    regula();

    linia(QStringLiteral("OBLICZENIE WYSOKOŚCI ZOBOWIĄZANIA PODATKOWEGO LUB KWOTY ZWROTU"));
    s("Kwota wydatk. na zakup kas rejestrujących, do odl. w danym okresie rozl.", "e_kasy_odl");
    s("Kwota podatku objęta zaniechaniem poboru", "e_zaniech");
    s("Kwota podatku podlegająca wpłacie do urzędu skarbowego", "e_wplata");
    s("Kwota wydatk. na zakup kas rejestrujących, przysł. do zwrotu w danym okresie rozl.", "e_kasy_zwr");
    s("Nadwyżka podatku naliczonego nad należnym", "e_nadw");
    s("Kwota do zwrotu na rachunek bankowy wskazany przez podatnika", "e_do_zwr");
    // Rows printed by s end in 12 cpi, so the narrow pitch has to be set again for the long line
    // below.
    skok("17");
    // Up to version 20 the refund may be split, so the parts are shown with their amounts. From 21
    // the columns say only which route was chosen, hence the marks, and versions above 21 add 15
    // and 40 days.
    if (w <= 20) {
        linia(QStringLiteral("   w tym do zwrotu: ")
              + (w >= 18 ? QStringLiteral("na rach.VAT ") + dwa(m("e_do_zwr_vat")) + QStringLiteral(", ") : QString())
              + QStringLiteral("w 25 dni ") + dwa(m("e_do_zwr_25")) + QStringLiteral(", w 60 dni ")
              + dwa(m("e_do_zwr_60")) + QStringLiteral(", w 180 dni ") + dwa(m("e_do_zwr_180")));
    } else if (w == 21) {
        linia(QStringLiteral(" Do zwrotu: na rach.VAT ") + znak(m("e_do_zwr_vat")) + QStringLiteral(", w 25 dni ")
              + znak(m("e_do_zwr_25")) + QStringLiteral(", w 60 dni ") + znak(m("e_do_zwr_60"))
              + QStringLiteral(", w 180 dni ") + znak(m("e_do_zwr_180")));
    } else {
        linia(QStringLiteral(" Do zwrotu: w 15 dni ") + znak(m("e_do_zwr_15")) + QStringLiteral(", na rach.VAT ")
              + znak(m("e_do_zwr_vat")) + QStringLiteral(", w 25 dni ") + znak(m("e_do_zwr_25")));
        // The three blanks after the mark make the 60 day item 13 characters long, the same as "na
        // rach.VAT X" in the line above, so the last items of both lines stand under each other.
        linia(QStringLiteral("            w 40 dni ") + znak(m("e_do_zwr_40")) + QStringLiteral(", w 60 dni ")
              + (m("e_do_zwr_60") > Money() ? QStringLiteral("X   ") : QStringLiteral("-   "))
              + QStringLiteral(", w 180 dni ") + znak(m("e_do_zwr_180")));
    }
    if (w >= 21) {
        linia(QStringLiteral("Podatnik wnioskuje o zaliczenie zwrotu podatku na poczet przyszłych zobow.: ")
              + f("wnio_pzob"));
        s("Wysokość zwrotu do zaliczenia na poczet przyszłych zobow.", "kwota_pzob");
        skok("17");
        linia(moje_drukowanie::dolewej(QStringLiteral("Rodzaj przyszłego zobowiązania podatkowego "), 92));
        skok("17");
        m_d.drukl(t("rodzaj_pzob"));
    }
    s("Kwota do przeniesienia na następny okres rozliczeniowy", "e_do_przen");
    regula();

    // Version 22 lists art.109b and art.108d with the other activities; that is why the separate
    // art.108d line further down stops at version 21.
    if (w <= 21) {
        linia(QStringLiteral("INFORMACJE I ZAŁĄCZNIKI"));
        skok("12");
        linia(QStringLiteral("Podatnik wykonywał - art.119: ") + f("art119") + QStringLiteral(", art.120: ")
              + f("art120") + QStringLiteral(", art.122: ") + f("art122") + QStringLiteral(", art.136: ")
              + f("art136"));
    } else {
        linia(QStringLiteral("INFORMACJE DODATKOWE"));
        skok("12");
        linia(QStringLiteral("Podatnik wykonywał - art.119: ") + f("art119") + QStringLiteral(", art.120:  ")
              + f("art120") + QStringLiteral(", art.122:  ") + f("art122"));
        linia(QStringLiteral("                     art.136: ") + f("art136") + QStringLiteral(", art.109b: ")
              + f("art109b") + QStringLiteral(", art.108d: ") + f("art108d"));
    }
    if (w <= 16)
        linia(QStringLiteral("Zwiększenie podatku naliczonego (art.89b): ") + f("jart89b"));
    if (w >= 18 && w <= 21)
        linia(QStringLiteral("Podatnik korzysta z art.108d: ") + f("art108d")
              + (w <= 20 ? QStringLiteral(", wnioskuje o zwr. na rach. VAT: ") + f("jwn_zwr_vat") : QString()));
    // The blocks take over from each other by version: jvat_zd is printed here up to 18, in the
    // next block for 19 and 20, and not from 21. The number of attachments ends at 17.
    if (w <= 18)
        linia(QStringLiteral("Wniosek o zwrot: ") + f("jwn_zwr") + QStringLiteral(", wniosek o przysp: ")
              + f("jwn_przysp") + QStringLiteral(", korekta ZD: ") + f("jvat_zd")
              + (w <= 17 ? QStringLiteral(", liczba zał. ZD: ") + QString::number(m_r.at(0, "vat_zd").toInt())
                         : QString()));
    if (w == 19 || w == 20) {
        if (w == 20)
            linia(QStringLiteral("Faktury MPP: ") + f("j_mpp"));
        linia(QStringLiteral("Korekta ZD: ") + f("jvat_zd"));
    }
    // The person filling in and the date end with version 20; from 21 the bad-debt correction of
    // art. 89a takes their place.
    if (w <= 20) {
        linia(QStringLiteral("Imię i nazwisko: ") + t("imie") + u' ' + t("nazwisko"));
        if (w >= 18)
            linia(QStringLiteral("Adres e-mail: ") + t("email"));
        linia(QStringLiteral("Data wypełnienia: ") + v7p::dataFormularza(v7p::dzien(m_r.at(0, "data"))));
    } else {
        naglowekSprzedazy(71);
        etykieta(QStringLiteral("Korekta, o której mowa w art. 89a ust.1 ustawy"), 71, "17");
        linia(kw(m("kornet89a1"), kSprz) + kw(m("korvat89a1"), kSprz));
        if (m_o.lista_v7.contains(u'U', Qt::CaseInsensitive)) {
            regula();
            linia(QStringLiteral("ORD-ZU:"));
            skok("20");
            // Lines are parted at the carriage return, and the line feed left at the start of the
            // next piece is removed. Leading spaces go too, while an empty line still prints and
            // keeps paragraphs apart.
            for (QString l : t("uzasadnienie").split(u'\r')) {
                l.remove(u'\n');
                qsizetype i = 0;
                while (i < l.size() && l.at(i) == u' ')
                    ++i;
                linia(l.mid(i));
            }
        }
    }
}

} // namespace

// False means the print job did not start and nothing was printed; a missing row is an exception
// instead. The row is read first, so that error comes before a job is opened.
bool drukujInformacje(moje_drukowanie &d, db::Connection &f, int id, const OpcjeInformacji &o)
{
    const db::QueryResult r = f.query("SELECT * FROM vat7 WHERE id=:x_id", db::Params{{"x_id", id}});
    if (r.empty())
        throw std::runtime_error("Deklaracja nie istnieje (id=" + std::to_string(id) + ")");
    if (!d.druk_start(o.duplex ? QStringLiteral("4") : QStringLiteral("1"), o.domyslna))
        return false;
    // Created only after a successful start, this guard ends the job on each way out, an exception
    // from drukuj included. Placed above the start check it would stop a job that never began.
    struct Koniec
    {
        moje_drukowanie &d;
        ~Koniec() { d.druk_stop(true); }
    } koniec{d};
    Informacja(d, r, o).drukuj();
    return true;
}

} // namespace vimo::vat7
