// proj_guards_dbtest.cpp - project fields that freeze once objects belong to
// the project: EFFE_MODE of the current project, POOL_PROJ of the named one.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/result.h"
#include "db/fsql_trans.h"
#include "db/session.h"
#include "methods/client/proj_guards.h"
#include "methods/tests/frames_db.h"

namespace {

// Adds one hand-built panel to the frames and database of the base fixture, so that both freeze
// methods run on fields whose starting access is known.
class ProjGuards : public gentest::FramesDb {
protected:
    // The fields keep the order of the name list, so the test reads EFFE_MODE as fields[0] and
    // POOL_PROJ as fields[1]. Both start with access 1, so a 0 seen later was written by a method.
    FrmObject *panel(FrmFrame *f)
    {
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", "PROJ_PNL");
        o.frame = f;
        // The count must match the number of names in the loop below; a third name needs a third
        // entry.
        o.fields = static_cast<FrmField *>(std::calloc(2, sizeof(FrmField)));
        for (const char *n : {"EFFE_MODE", "POOL_PROJ"}) {
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", n);
            fl.data_type = DataType::Str;
            fl.data_length = 16;
            fl.access = 1;
            fl.method_access = 1;
            fl.owner = &o;
        }
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
};

TEST_F(ProjGuards, FieldsFreezeOnlyWhileObjectsBelongToTheProject)
{
    put("ITEM_PROJECT", {{"ITEM_KEY", "AX1"}, {"REVISION", "A"}, {"PROJECT_ID", "P1"}});
    put("PROJECT", {{"ZZ_ID", "2"}, {"DB_ZZ_ID", "1"}, {"PROJECT_ID", "P2"}, {"PROJECT_NAME", "q"}});
    put("DOC_PROJECT", {{"DOC_KEY", "D1"}, {"REVISION", "A"}, {"PROJECT_ID", "P2"}});
    EXPECT_EQ(trans_commit(), RC_OK);
    struct Case {
        const char *current, *pool;
        int32_t effe_access, pool_access;
    };
    // P1 has items, P2 documents only.
    for (const Case &c : {Case{"P1", "P1", 0, 0}, Case{"P2", "P2", 1, 0}, Case{"", "", 1, 1}}) {
        // The first method goes by the current project, the second by the panel's field, so both
        // are set before the calls. P2 leaves EFFE_MODE open (1) but freezes POOL_PROJ (0), since
        // it has a document and no item.
        ASSERT_EQ(RC_OK, SetCurrentProject(c.current)) << c.current;
        FrmFrame *f = frame("PROJ_FRM");
        FrmObject *p = panel(f);
        set(p, "POOL_PROJ", c.pool);
        MethCtx ctx = context(f, p, "PROJECT");
        EXPECT_EQ(RC_OK, METH_LnkEffModeCng(&ctx, 1)) << c.current;
        EXPECT_EQ(RC_OK, METH_PoolProjCng(&ctx, 1)) << c.pool;
        EXPECT_EQ(c.effe_access, p->fields[0].access) << c.current;
        EXPECT_EQ(c.pool_access, p->fields[1].access) << c.pool;
        EXPECT_EQ(c.pool_access, p->fields[1].method_access) << "no choice list for a frozen pool project";
    }
    EXPECT_EQ(codes(), std::vector<std::string>{});
}

} // namespace
