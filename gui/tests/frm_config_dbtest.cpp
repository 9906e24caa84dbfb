// frm_config_dbtest.cpp - the names a frame's configuration conditions refer to.
#include "gui/tests/frm_db.h"

#include "core/mdsc.h"
#include "core/result.h"
#include "meta/methods/meth_cond.h"
#include "meta/methods/meth_subst.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using frmtest::FrmDb;

class FrmConfigAttrs : public FrmDb {};

std::vector<std::string> names_of(const MDscEl *d)
{
    std::vector<std::string> out;
    for (short i = 0; d != nullptr && d[i].name != nullptr; ++i)
        out.emplace_back(d[i].name);
    return out;
}

// MAIN chooses by C_A and C_B; C_A reads client data and a field of the
// target, C_B a glossary parameter of the frame that stands for client data
// and a current object. C_A's second use of PARAM.MODE adds nothing.
TEST_F(FrmConfigAttrs, NamesOfTheWantedKindFromTheConditionsAndTheGlossary)
{
    ASSERT_EQ(0, esql_execute_immediate(SCHEMA_CreateTableText(*SCHEMA_FindTable("ZZ_CONDITIONS")).c_str()));
    exec("INSERT INTO ZZ_CONDITIONS VALUES ('C_A', 'CLD.PARAM.MODE == 1 && FRO.STATUS > CLD.PARAM.MODE')");
    exec("INSERT INTO ZZ_CONDITIONS VALUES ('C_B', 'KIND_P == 2 || ITEM:ITEM_ID == 0 || NOPARM > 1')");
    exec("INSERT INTO ZZ_GLOSSARY VALUES ('KIND_P', 'MAIN', 'CLD.PARAM.KIND')");
    exec("INSERT INTO ZZ_CONFIG VALUES ('MAIN', 3, 'C_NONE', 'Z')");
    struct Case {
        short kind;
        std::vector<std::string> names;
    } const cases[] = {
        {REF_CLD, {"PARAM.MODE", "PARAM.KIND"}},
        {REF_FRO, {"STATUS"}},
        {REF_CURR_OBJ, {"ITEM:ITEM_ID"}},
        {REF_GLOSSARY, {"NOPARM"}},
        {REF_OPT, {}},
    };
    for (const Case &c : cases) {
        MDscEl *d = nullptr;
        ASSERT_EQ(RC_OK, CNFG_AttrsForSecondary("MAIN", c.kind, &d, 0)) << c.kind;
        EXPECT_EQ(c.names, names_of(d)) << c.kind;
        if (d != nullptr) {
            EXPECT_EQ(KDT_STR_TYPE, d[0].type);
        }
        // A second call starts afresh from the descriptor it is given.
        ASSERT_EQ(RC_OK, CNFG_AttrsForSecondary("MAIN", c.kind, &d, 0)) << c.kind;
        EXPECT_EQ(c.names, names_of(d)) << c.kind;
        MDscFree(d, 1);
    }
    EXPECT_TRUE(codes().empty());
}

} // namespace
