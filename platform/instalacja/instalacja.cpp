/*
 * Works out where the parts of the installed program lie and words the messages about missing
 * schemas. Most paths start from katalogProgramow(), which asks the system for the running
 * executable, and step from its folder to the sibling folders share and lib. Two environment
 * variables can replace the data and schema folders; they are read anew at each call. None of the
 * functions checks that a path exists.
 */
#include "instalacja.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace vimo::instalacja {

namespace {

std::string zmienna(const char *nazwa)
{
    // A variable set to nothing counts as unset: both give the empty string, and the callers then
    // use their own default.
    const char *w = std::getenv(nazwa);
    return w && *w ? std::string(w) : std::string();
}

} // namespace

std::string katalogProgramow()
{
    std::error_code ec;
    // On Linux this link names the running executable whatever the current folder or the way the
    // program was started.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Without the link, paths become relative to the current folder: "." has an empty parent, so
    // katalogDanych() gives "share/vimo-qx".
    if (ec || exe.empty())
        return ".";
    return exe.parent_path().string();
}

std::string katalogDanych()
{
    if (std::string w = zmienna("VIMO_SHARE"); !w.empty())
        return w;
    return (std::filesystem::path(katalogProgramow()).parent_path() / "share" / "vimo-qx").string();
}

std::string katalogSchematow()
{
    // This variable wins over VIMO_SHARE, which still moves the schemas when only it is set,
    // because katalogDanych() reads it.
    if (std::string w = zmienna("VIMO_SCHEMA_DIR"); !w.empty())
        return w;
    return katalogDanych() + "/schematy";
}

std::string programPosto()
{
    return katalogProgramow() + "/posto";
}

std::string programGbak()
{
    return "/usr/bin/gbak";
}

std::string bibliotekaUslug()
{
    return (std::filesystem::path(katalogProgramow()).parent_path() / "lib" / "libfiskwire.so").string();
}

std::string brakSchematu(const std::string &plik)
{
    // A text that ends in '/' has no last part; it is then shown whole, so the message still names
    // something.
    const std::string nazwa = std::filesystem::path(plik).filename().string();
    return "Brak schematu " + (nazwa.empty() ? plik : nazwa) + " – zainstaluj program ponownie";
}

namespace {

// schemat is the key that a lookup compares, nazwa the wording for the user.
struct SchematNiepubliczny
{
    const char *schemat;
    const char *nazwa;
};

// JPK_EWP (3) was never found in a public copy; of the e-declarations the
// program writes, VAT-7 (17), VAT-UE (4), VAT-UEK (4), VAT-UE (5) and
// VAT-UEK (5) import attachments and code lists that were not, and the
// others were not found at all.
const SchematNiepubliczny kNiepubliczne[] = {
    {"jpk_ewp/Schemat_JPK_EWP(3)_v1-1.xsd", "JPK_EWP (3) (Schemat_JPK_EWP(3)_v1-1.xsd)"},
    {"http://crd.gov.pl/wzor/2015/09/04/2567/schemat.xsd", "VAT-7 (15)"},
    {"http://crd.gov.pl/wzor/2015/07/09/2480/schemat.xsd", "VAT-7K (9)"},
    {"http://crd.gov.pl/wzor/2016/01/18/3120/schemat.xsd", "VAT-7 (16)"},
    {"http://crd.gov.pl/wzor/2016/01/18/3119/schemat.xsd", "VAT-7K (10)"},
    {"http://crd.gov.pl/wzor/2016/08/05/3412/schemat.xsd", "VAT-7 (17)"},
    {"http://crd.gov.pl/wzor/2016/08/05/3413/schemat.xsd", "VAT-7K (11)"},
    {"http://crd.gov.pl/wzor/2018/08/27/5658/schemat.xsd", "VAT-7 (18)"},
    {"http://crd.gov.pl/wzor/2018/08/28/5663/schemat.xsd", "VAT-7K (12)"},
    {"http://crd.gov.pl/wzor/2019/02/11/7013/schemat.xsd", "VAT-7 (19)"},
    {"http://crd.gov.pl/wzor/2019/02/11/7012/schemat.xsd", "VAT-7K (13)"},
    {"http://crd.gov.pl/wzor/2019/11/08/8836/schemat.xsd", "VAT-7 (20)"},
    {"http://crd.gov.pl/wzor/2019/11/08/8838/schemat.xsd", "VAT-7K (14)"},
    {"http://crd.gov.pl/wzor/2013/06/18/1215/schemat.xsd", "VAT-UE (3)"},
    {"http://crd.gov.pl/wzor/2013/06/18/1214/schemat.xsd", "VAT-UEK (3)"},
    {"http://crd.gov.pl/wzor/2017/01/11/3846/schemat.xsd", "VAT-UE (4)"},
    {"http://crd.gov.pl/wzor/2017/01/11/3845/schemat.xsd", "VAT-UEK (4)"},
    {"http://crd.gov.pl/wzor/2020/07/03/9690/schemat.xsd", "VAT-UE (5)"},
    {"http://crd.gov.pl/wzor/2020/07/03/9689/schemat.xsd", "VAT-UEK (5)"},
    {"http://crd.gov.pl/wzor/2015/09/04/2565/schemat.xsd", "VAT-27 (1)"},
    {"http://crd.gov.pl/wzor/2015/09/04/2566/schemat.xsd", "VAT-27K (1)"},
    {"http://crd.gov.pl/wzor/2017/01/11/3844/schemat.xsd", "VAT-27 (2)"},
};

} // namespace

std::string schematNiepubliczny(const std::string &schemat)
{
    for (const SchematNiepubliczny &s : kNiepubliczne) {
        // The whole text must match, case included, so a path has to be given from the schema
        // folder, as in the table; an absolute one finds nothing.
        if (schemat != s.schemat)
            continue;
        const std::string nazwa = s.nazwa;
        // an address names the form only; it is given beside it
        return schemat.rfind("http", 0) == 0 ? nazwa + " (" + schemat + ")" : nazwa;
    }
    return {};
}

std::string schematNiedostepny(const std::string &nazwa)
{
    return "Schemat " + nazwa + " nie jest dostępny w tej instalacji – plik sprawdzi bramka ministerstwa";
}

} // namespace vimo::instalacja
