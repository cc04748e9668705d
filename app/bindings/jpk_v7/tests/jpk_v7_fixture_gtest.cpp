// Documents built through each unit, the way the JPK writers build them (every
// element touched in schema order), must validate against the official schema
// as they are: no patching of the saved text.

#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>
#include <schemacheck.h>

#include <gtest/gtest.h>

using namespace vimo::xb;

namespace {

// The values in which the tested forms differ; everything else in a document is fixed in the
// functions below. The codes, variants and schema version have to suit the schema of the unit they
// are used with, since the finished document is validated against it.
struct Form
{
    const char *kodSystemowy;
    const char *wersjaSchemy;
    int8_t wariant;
    const char *kodDekl;
    const char *kodSystemowyDekl;
    int8_t wariantDekl;
    // Chooses between the natural and the legal person as the subject. Only one of the two may be
    // touched, because calling the property already creates its element.
    bool person;
};

// A template, because the root types of the units are separate classes with equally named members.
// The root is passed by value but is only a handle: what is written through it lands in the
// caller's document.
template<class Jpk>
void header(Jpk jpk, const Form &f)
{
    // Elements are added at the point of their first touch, so the order of these calls is the
    // order in the document. Swapping two of them yields a document that breaks the sequence of
    // the schema.
    auto nagl = jpk.Naglowek();
    auto kod = nagl.KodFormularza();
    kod.setText("JPK_VAT");
    kod.kodSystemowy(f.kodSystemowy);
    kod.wersjaSchemy(f.wersjaSchemy);
    nagl.WariantFormularza(f.wariant);
    nagl.DataWytworzeniaJPK("2022-02-10T09:30:00Z");
    nagl.NazwaSystemu("VIMO");
    auto cel = nagl.CelZlozenia();
    cel.poz("P_7");
    cel.setText("1");
    nagl.KodUrzedu("1471");
    nagl.Rok("2022");
    nagl.Miesiac(1);

    auto podmiot = jpk.Podmiot1();
    podmiot.rola("Podatnik");
    if (f.person) {
        auto o = podmiot.OsobaFizyczna();
        o.NIP("1234563218");
        o.ImiePierwsze("Jan");
        o.Nazwisko("Kowalski");
        o.DataUrodzenia("1970-05-01");
        o.Email("jan@example.com");
        o.Telefon("123456789");
    } else {
        auto o = podmiot.OsobaNiefizyczna();
        o.NIP("5260250274");
        o.PelnaNazwa("Przykład Spółka z o.o.");
        o.Email("biuro@example.com");
    }
}

template<class Jpk>
void declaration(Jpk jpk, const Form &f)
{
    auto dekl = jpk.Deklaracja();
    auto dn = dekl.Naglowek();
    auto kod = dn.KodFormularzaDekl();
    kod.setText(f.kodDekl);
    kod.kodSystemowy(f.kodSystemowyDekl);
    kod.kodPodatku("VAT");
    kod.rodzajZobowiazania("Z");
    kod.wersjaSchemy(f.wersjaSchemy);
    dn.WariantFormularzaDekl(f.wariantDekl);
    // Kwartal is compiled in only for units whose declaration header has it. A plain if would not
    // do, since the call must compile in every instantiation. It has to stay between the variant
    // and the positions to keep the element order.
    if constexpr (requires { dn.Kwartal(int8_t{1}); })
        dn.Kwartal(1);
    auto poz = dekl.PozycjeSzczegolowe();
    // The amounts agree with the registers written later: two sales rows of 500.00 and 115.00 give
    // 1000 and 230, the single purchase row gives 500 and 115, and 230 less 115 leaves the 115 of
    // P_51. Change them together.
    poz.P_19(1000);
    poz.P_20(230);
    poz.P_37(1000);
    poz.P_38(230);
    poz.P_42(500);
    poz.P_43(115);
    poz.P_48(115);
    poz.P_51("115");
    dekl.Pouczenia("1");
}

template<class Jpk>
void registers(Jpk jpk)
{
    auto ewid = jpk.Ewidencja();
    for (int i = 1; i <= 2; ++i) {
        auto w = ewid.SprzedazWiersz().Add();
        w.LpSprzedazy(std::to_string(i));
        w.NrKontrahenta("5260250274");
        // The ampersand is there on purpose: it must be escaped when the document is saved, or the
        // text would not parse during validation and reloading.
        w.NazwaKontrahenta("Odbiorca & Syn");
        w.DowodSprzedazy("FV/" + std::to_string(i) + "/2022");
        w.DataWystawienia("2022-01-15");
        w.GTU_01(1);
        w.K_19("500.00");
        w.K_20("115.00");
    }
    // Touched only after the loop, because the control element must follow all sales rows. Its
    // figures come from them: 2 rows, and 2 times 115.00 makes 230.00.
    auto sc = ewid.SprzedazCtrl();
    sc.LiczbaWierszySprzedazy(2);
    sc.PodatekNalezny("230.00");
    auto z = ewid.ZakupWiersz().Add();
    z.LpZakupu("1");
    z.NrDostawcy("1234563218");
    z.NazwaDostawcy("Dostawca");
    z.DowodZakupu("12/2022");
    z.DataZakupu("2022-01-10");
    z.K_42("500.00");
    z.K_43("115.00");
    auto zc = ewid.ZakupCtrl();
    zc.LiczbaWierszyZakupow(1);
    zc.PodatekNaliczony("115.00");
}

// Creates one complete document and returns only its text; the document itself ends with the
// function. The three parts must be called in this order, as each one appends its section to the
// root.
template<class GetRoot>
std::string build(GetRoot getRoot, const Form &f)
{
    XmlDocument doc;
    // Set before the root is created, so the whole document is built with indentation, and the
    // validated text is the indented one.
    doc.options().nodeAutoIndent = true;
    auto jpk = getRoot(doc);
    header(jpk, f);
    declaration(jpk, f);
    registers(jpk);
    return doc.saveToText();
}

// Hides the unit's types behind a plain function pointer, so documents of different units fit in
// one table. The lambdas in the table can be stored here only as long as they capture nothing.
struct Fixture
{
    const char *name;
    const UnitInfo *unit;
    std::string (*make)(const Form &);
    Form form;
};

// The two V7M2 rows differ only in the person flag, so both alternatives of the subject are
// validated against the same schema.
const Fixture kFixtures[] = {
    {"V7M2_person", &Schemat_JPK_V7M2_v10B::unitInfo,
     [](const Form &f) { return build([](XmlDocument &d) { return Schemat_JPK_V7M2_v10B::GetJPK(d); }, f); },
     {"JPK_V7M (2)", "1-0E", 2, "VAT-7", "VAT-7 (22)", 22, true}},
    {"V7M2_company", &Schemat_JPK_V7M2_v10B::unitInfo,
     [](const Form &f) { return build([](XmlDocument &d) { return Schemat_JPK_V7M2_v10B::GetJPK(d); }, f); },
     {"JPK_V7M (2)", "1-0E", 2, "VAT-7", "VAT-7 (22)", 22, false}},
    {"V7K2_person", &Schemat_JPK_V7K2_v10B::unitInfo,
     [](const Form &f) { return build([](XmlDocument &d) { return Schemat_JPK_V7K2_v10B::GetJPK(d); }, f); },
     {"JPK_V7K (2)", "1-0E", 2, "VAT-7K", "VAT-7K (16)", 16, true}},
    {"V7K1_company", &Schemat_JPK_V7K1_v10::unitInfo,
     [](const Form &f) { return build([](XmlDocument &d) { return Schemat_JPK_V7K1_v10::GetJPK(d); }, f); },
     {"JPK_V7K (1)", "1-2E", 1, "VAT-7K", "VAT-7K (15)", 15, false}},
    {"V7M1_person", &Schemat_JPK_V7M1_v10::unitInfo,
     [](const Form &f) { return build([](XmlDocument &d) { return Schemat_JPK_V7M1_v10::GetJPK(d); }, f); },
     {"JPK_V7M (1)", "1-2E", 1, "VAT-7", "VAT-7 (21)", 21, true}},
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// Fixture. Without it the parameter would be printed as raw bytes.
void PrintTo(const Fixture &f, std::ostream *os) { *os << f.name; }

class JpkV7Fixture : public ::testing::TestWithParam<Fixture> {};

TEST_P(JpkV7Fixture, BuiltDocumentValidatesAgainstTheOfficialSchema)
{
    const Fixture &fx = GetParam();
    const std::string xml = fx.make(fx.form);
    // The validator returns its complaints as text, and an empty string means a valid document.
    // The document is printed along with a failure.
    EXPECT_EQ(validateAgainstSchema(xml, schemaDir(), fx.unit->schema), "") << xml;
    // It also reads back through the same unit after a save and a load.
    auto again = XmlDocument::loadText(xml);
    // The loaded document has no indent option set and must still save to the same text, so the
    // line breaks and the escaped ampersand have to survive the load unchanged.
    EXPECT_EQ(again->saveToText(), xml);
}

INSTANTIATE_TEST_SUITE_P(Units, JpkV7Fixture, ::testing::ValuesIn(kFixtures),
                         [](const auto &info) { return std::string(info.param.name); });

// The counterpart of the fixtures above: their empty results mean something only if the validator
// does report a bad document. Here Rok is touched before KodFormularza and so stands first.
TEST(JpkV7FixtureCheck, ADocumentOutOfSchemaOrderIsRejected)
{
    XmlDocument doc;
    auto nagl = Schemat_JPK_V7M2_v10B::GetJPK(doc).Naglowek();
    nagl.Rok("2022");
    nagl.KodFormularza().setText("JPK_VAT");
    EXPECT_NE(validateAgainstSchema(doc.saveToText(), schemaDir(), Schemat_JPK_V7M2_v10B::unitInfo.schema), "");
}

} // namespace
