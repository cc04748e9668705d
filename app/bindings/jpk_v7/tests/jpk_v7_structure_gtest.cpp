// The binding tables against the official schemas: names, order, single or
// repeated, namespace and value kind of every child of every complex element.

#include <Schemat_JPK_V7K1_v10.h>
#include <Schemat_JPK_V7K2_v10B.h>
#include <Schemat_JPK_V7M1_v10.h>
#include <Schemat_JPK_V7M2_v10B.h>
#include <schemacheck.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace vimo::xb;

namespace {

std::string joined(const std::vector<std::string> &problems)
{
    std::string s;
    for (const auto &p : problems)
        s += p + "\n";
    return s;
}

class JpkV7Structure : public ::testing::TestWithParam<const UnitInfo *> {};

TEST_P(JpkV7Structure, TablesMatchTheOfficialSchema)
{
    const UnitInfo &unit = *GetParam();
    SchemaSet schema;
    schema.load(schemaDir(), unit.schema);
    const auto problems = schema.check(unit);
    EXPECT_TRUE(problems.empty()) << unit.name << ":\n" << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(Units, JpkV7Structure,
                         ::testing::Values(&Schemat_JPK_V7M2_v10B::unitInfo, &Schemat_JPK_V7K2_v10B::unitInfo,
                                           &Schemat_JPK_V7K1_v10::unitInfo, &Schemat_JPK_V7M1_v10::unitInfo),
                         [](const auto &info) { return std::string(info.param->name); });

// A table whose entries are out of schema order, or in the wrong namespace,
// must not pass: the check is only worth something if it can fail.
TEST(JpkV7StructureMutation, SwappedOrForeignEntriesAreCaught)
{
    using namespace Schemat_JPK_V7M2_v10B;
    SchemaSet schema;
    schema.load(schemaDir(), unitInfo.schema);

    const ClassInfo &row = IXMLJPK_Ewidencja_SprzedazWiersz::classInfo();
    const std::vector<std::string> path = {"JPK", "Ewidencja", "SprzedazWiersz"};
    ASSERT_TRUE(schema.checkClass(path, row).empty());

    std::vector<MemberInfo> members(row.members, row.members + row.memberCount);
    std::swap(members[2], members[3]);          // NrKontrahenta <-> NazwaKontrahenta
    ClassInfo swapped = row;
    swapped.members = members.data();
    const auto problems = schema.checkClass(path, swapped);
    ASSERT_EQ(problems.size(), 2u) << joined(problems);
    EXPECT_NE(problems[0].find("NazwaKontrahenta"), std::string::npos);

    // A kind the schema does not allow: a GTU marker read as boolean.
    members.assign(row.members, row.members + row.memberCount);
    members[8].kind = Kind::Boolean;
    ClassInfo wrongKind = row;
    wrongKind.members = members.data();
    EXPECT_EQ(schema.checkClass(path, wrongKind).size(), 1u);

    // The natural person's NIP put back into the document's own namespace.
    const ClassInfo &person = IXMLTIdentyfikatorOsobyFizycznej2_etd::classInfo();
    std::vector<MemberInfo> ids(person.members, person.members + person.memberCount);
    ids[0].ns = nullptr;
    ClassInfo noEtd = person;
    noEtd.members = ids.data();
    ClassInfo fizyczna = IXMLTPodmiotDowolnyBezAdresu_OsobaFizyczna::classInfo();
    fizyczna.base = &noEtd;
    const auto nsProblems = schema.checkClass({"JPK", "Podmiot1", "OsobaFizyczna"}, fizyczna);
    ASSERT_EQ(nsProblems.size(), 1u) << joined(nsProblems);
    EXPECT_NE(nsProblems[0].find("NIP"), std::string::npos);

    // A single element declared as a list.
    members.assign(row.members, row.members + row.memberCount);
    const ClassInfo &ewid = IXMLJPK_Ewidencja::classInfo();
    std::vector<MemberInfo> em(ewid.members, ewid.members + ewid.memberCount);
    em[1].kind = Kind::List;
    ClassInfo listCtrl = ewid;
    listCtrl.members = em.data();
    EXPECT_FALSE(schema.checkClass({"JPK", "Ewidencja"}, listCtrl).empty());

    // The positions of the first version lack P_540, P_560 and P_660.
    ClassInfo older1 = Schemat_JPK_V7M1_v10::IXMLJPK_Deklaracja_PozycjeSzczegolowe::classInfo();
    older1.unit = &unitInfo;
    const auto older = schema.checkClass({"JPK", "Deklaracja", "PozycjeSzczegolowe"}, older1);
    ASSERT_FALSE(older.empty());
    EXPECT_NE(older[0].find("P_540"), std::string::npos) << joined(older);
}

} // namespace
