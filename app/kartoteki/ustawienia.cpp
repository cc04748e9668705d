/*
 * Turns the configuration record into pairs of key and text and hands them one by one to the
 * configuration store. klucze alone decides the key names, the text form of each value and the
 * order, and zapisz just walks that list, so a setting added to the list is saved with no other
 * change here.
 */
#include "ustawienia.h"

#include <tdm.h>

namespace vimo::kartoteki::ustawienia {

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. Since a saved setting is an index into it, inserting or reordering sizes would change
// what an already stored number means; a new size belongs at the end.
const std::vector<QString> &rozmiaryCzcionki()
{
    static const std::vector<QString> r{QStringLiteral("  8"), QStringLiteral("  9"), QStringLiteral("10"),
                                        QStringLiteral("12"),  QStringLiteral("14"),  QStringLiteral("16"),
                                        QStringLiteral("20")};
    return r;
}

std::vector<std::pair<QString, QString>> klucze(const rkonfiguracja &k, int stacja, const QString &login)
{
    const QString S = QString::number(stacja);
    const QString L = login;
    auto tn = [](bool b) { return Tdm::tnb2s(b); };
    // A renamed key would leave the value stored under the old name behind. Station 3 with login
    // "ab" gives "grid_font_3_ab", while a key without a suffix is shared by all. For wer_bind
    // anything but 2 is stored as 1.
    return {
        {QStringLiteral("druk_def_") + S + u'_' + L, tn(k.druk_def)},
        {QStringLiteral("auto_drdek_") + L, tn(k.auto_druk_dekretu)},
        {QStringLiteral("grid_zera_") + S + u'_' + L, tn(k.grid_zera)},
        {QStringLiteral("grid_font_") + S + u'_' + L, QString::number(k.grid_font)},
        {QStringLiteral("grid_bold_") + S + u'_' + L, tn(k.grid_bold)},
        {QStringLiteral("show_id"), tn(k.show_id)},
        {QStringLiteral("wer_bind"), QString::number(k.wer_bind == 2 ? 2 : 1)},
        {QStringLiteral("kopia_robic"), tn(k.kopia_robic)},
        {QStringLiteral("backup_") + S, k.sciezka_backup.trimmed()},
        {QStringLiteral("kopia_co_dni"), QString::number(k.kopia_co_dni)},
        {QStringLiteral("zdubl_nr_") + L, tn(k.zdnr)},
        {QStringLiteral("zdubl_za_") + L, tn(k.zdza)},
        {QStringLiteral("zdubl_pr_") + L, tn(k.zdpr)},
        {QStringLiteral("zdubl_ko_") + L, tn(k.zdko)},
        {QStringLiteral("tab_pelna_") + L, tn(k.tab_pelna)},
        {QStringLiteral("rej_vat_") + L, tn(k.rej_vat)},
        {QStringLiteral("edek_test"), tn(k.edek_test)},
        {QStringLiteral("gus_host"), k.gus_host},
        {QStringLiteral("gus_port"), QString::number(k.gus_port)},
    };
}

bool zapisz(Tdm &d, const rkonfiguracja &k, int stacja, const QString &login)
{
    // The pairs go out one at a time, so when one is refused those before it have already been
    // passed to the store and the later ones are not tried.
    for (const auto &[klucz, wartosc] : klucze(k, stacja, login))
        if (!d.konfiguracja_pisz(QStringLiteral("konfiguracja"), klucz, wartosc))
            return false;
    return true;
}

QString tytulHasla(int numer)
{
    return QStringLiteral("Podaj hasło serwisowe nr QX-") + QString::number(numer);
}

} // namespace vimo::kartoteki::ustawienia
