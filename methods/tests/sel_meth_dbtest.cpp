// sel_meth_dbtest.cpp - panel fields filled from stored objects: a reference
// resolved, rows found by key fields, a look-up attribute.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "methods/sel_meth.h"
#include "methods/tests/frames_db.h"

namespace {

class SelMethods : public gentest::FramesDb {
protected:
    void SetUp() override
    {
        FramesDb::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        put("USERS", {{"ZZ_ID", "3"}, {"DB_ZZ_ID", "1"}, {"USER_NAME", "bob"}, {"PROJECT_ID", "P9"}, {"MAX_TYPE", "1"}});
        trans_commit();
        FrmFrame *f = frame("USER_PROJECT_FRM");
        panel_ = object(f, "UP_PNL", 0, "USER_PROJECT", {"USER_NAME", "PROJECT_ID"});
    }
    short run(short (*method)(MethCtx *, uint16_t), const char *options, const char *user)
    {
        set(panel_, "USER_NAME", user);
        set(panel_, "PROJECT_ID", "");
        MethCtx ctx = context(panel_->frame, panel_, "USER_PROJECT", options);
        ctx.field = &panel_->fields[0];
        return method(&ctx, 0);
    }
    FrmObject *panel_ = nullptr;
};

TEST_F(SelMethods, FieldsAreFilledFromTheObjectTheKeyNames)
{
    struct Case {
        short (*method)(MethCtx *, uint16_t);
        const char *options;
        const char *user;
        short rc;
        const char *project; // PROJECT_ID afterwards
        std::vector<std::string> codes;
    };
    const std::vector<Case> cases = {
        {METH_ReferenceFromClass, "TRGT_FLD=PROJECT_ID", "bob", 1, "P9", {}},
        {METH_ReferenceFromClass, "REFR_FLD=USER_NAME,TRGT_FLD=PROJECT_ID,DISP=MAYBE", "bob", 1, "P9",
         {"E-0353-COMM-INVLD_OPTN"}},
        {METH_ReferenceFromClass, "REFR_FLD=USER_NAME USER_NAME PROJECT_ID USER_NAME,TRGT_FLD=PROJECT_ID", "bob", 3,
         "", {"E-0355-COMM-TOO_MANY_RFR_FLDS"}},
        {METH_ReferenceFromClass, "REFR_FLD=NOPE,TRGT_FLD=PROJECT_ID", "bob", 3, "", {"E-0354-COMM-UNKN_FIELD"}},
        {METH_ReferenceFromClass, "TRGT_FLD=PROJECT_ID", "", 3, "", {"E-0356-COMM-REF_FLD_NO_VAL"}},
        {METH_ReferenceFromClass, "DISP=ON", "bob", 5, "", {"E-0352-COMM-NO_TGT_FIELD"}},
        {METH_ReferenceFromClass, "TRGT_FLD=PROJECT_ID", "nobody", 5, "", {}},
        {METH_FieldsFromClass, "CLASS=USERS,TRGT_FLD=PROJECT_ID,DSET=OFF", "bob", 1, "P9", {}},
        {METH_FieldsFromClass, "CLASS=USERS,TRGT_FLD=PROJECT_ID,DSET=OFF", "nobody", 5, "", {}},
        {METH_FieldFromLookUpTbl, "CLASS=USERS,KEY_FLD=USER_NAME,TRGT_FLD=PROJECT_ID USER_NAME", "bob", 1, "P9", {}},
        {METH_FieldFromLookUpTbl, "CLASS=USERS,KEY_FLD=USER_NAME", "bob", 5, "", {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(run(c.method, c.options, c.user), c.rc) << c.options << " " << c.user;
        EXPECT_EQ(value(panel_, "PROJECT_ID"), c.project) << c.options;
        EXPECT_EQ(codes(), c.codes) << c.options;
        EXPECT_EQ(value(panel_, "USER_NAME"), c.user) << "the key field keeps its value";
    }
}

} // namespace
