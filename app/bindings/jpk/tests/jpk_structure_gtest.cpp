// The binding tables of the JPK_VAT, JPK_PKPIR, JPK_EWP and JPK_FA units
// against the official schemas.

#include <Schemat_JPK_EWP2_v11.h>
#include <Schemat_JPK_EWP3_v11.h>
#include <Schemat_JPK_EWP_v10.h>
#include <Schemat_JPK_FA1_v10.h>
#include <Schemat_JPK_FA2_v10.h>
#include <Schemat_JPK_FA3_v10.h>
#include <Schemat_JPK_FA4_v10.h>
#include <Schemat_JPK_PKPIR2_v10.h>
#include <Schemat_JPK_VAT2_v10.h>
#include <Schemat_JPK_VAT3_v11.h>
#include <schemacheck.h>

#include <gtest/gtest.h>

#include <cstring>

using namespace vimo::xb;

namespace {

// Run by CTest check by check (a missing schema shows as skipped).
class JpkStructurePublishedSchema : public ::testing::TestWithParam<const UnitInfo *> {};

// The test holds no expected values of its own. It loads the schema file named by the unit and
// lets the check compare the unit's tables with it, so adding a unit means adding its address to
// the list below and nothing else.
TEST_P(JpkStructurePublishedSchema, TablesMatchTheOfficialSchema)
{
    const UnitInfo &unit = *GetParam();
    // The schema name "none" marks a unit that has no schema to compare with. The skip has to come
    // before the load, which would otherwise be asked for a schema called "none".
    if (std::strcmp(unit.schema, "none") == 0)
        GTEST_SKIP() << unit.name << ": waits for the published schema of " << unit.ns
                     << " (not among the installation's schemas)";
    SchemaSet schema;
    schema.load(schemaDir(), unit.schema);
    // All differences are joined into one string, one per line, so a single failure shows the
    // whole list. An empty string means that the check reported nothing.
    std::string all;
    for (const auto &p : schema.check(unit))
        all += p + "\n";
    EXPECT_EQ(all, "") << unit.name;
}

// The unit's name becomes the last part of the test name. GoogleTest accepts only letters, digits
// and underscores there and needs each name to be unique, so two units in this list must not share
// a name.
INSTANTIATE_TEST_SUITE_P(Units, JpkStructurePublishedSchema,
                         ::testing::Values(&Schemat_JPK_VAT3_v11::unitInfo, &Schemat_JPK_VAT2_v10::unitInfo,
                                           &Schemat_JPK_PKPIR2_v10::unitInfo, &Schemat_JPK_EWP3_v11::unitInfo,
                                           &Schemat_JPK_EWP2_v11::unitInfo, &Schemat_JPK_EWP_v10::unitInfo,
                                           &Schemat_JPK_FA4_v10::unitInfo, &Schemat_JPK_FA3_v10::unitInfo,
                                           &Schemat_JPK_FA2_v10::unitInfo, &Schemat_JPK_FA1_v10::unitInfo),
                         [](const auto &info) { return std::string(info.param->name); });

} // namespace
