// intrf_fixture.h - the small product of the tree fixture, a frame built in
// memory whose objects the tool methods unload, and a record interface file
// in a temporary folder.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "product/tests/tree_fixture.h"
#include "testsupport/frame_objects.h"
#include "testsupport/scratch_db.h"
#include "tools/tool_methods.h"

namespace intrftest {

// A field of a test frame object: id, length, type, attribute, class, alias,
// code type.
struct Fld {
    const char *id;
    short length = 32;
    short type = KDT_STR_TYPE;
    const char *attr = nullptr;
    const char *cls = "";
    const char *alias = "";
    const char *udt = "";
};

class IntrfDb : public treetest::TreeDbTest {
protected:
    void SetUp() override
    {
        TreeDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(TOOL_RegisterMethods(), RC_OK);
        folder_ = make_temp_folder("intrf");
        path_ = folder_ + "/RepIntrf.dat";
        frame_ = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::strcpy(frame_->FRM_ID, "TOOLS");
        frame_->objects = static_cast<FrmObject *>(std::calloc(6, sizeof(FrmObject)));
        cld_ = SetCreate("CLD");
        frame_->cld = cld_;
    }
    void TearDown() override
    {
        if (frame_ != nullptr) {
            frame_->cld = nullptr;
            (void)FRM_Free(0, frame_, 1);
        }
        if (cld_ != nullptr)
            SetFree(cld_, 1);
        remove_folder(folder_);
        TreeDbTest::TearDown();
    }

    FrmObject *add(const char *id, std::initializer_list<Fld> fields, FrmObjKind kind, const char *base = "")
    {
        FrmObject &o = frame_->objects[frame_->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        std::snprintf(o.base_class, sizeof o.base_class, "%s", base);
        o.kind = kind;
        o.max_rows = 0;
        o.frame = frame_;
        o.fields = static_cast<FrmField *>(std::calloc(fields.size(), sizeof(FrmField)));
        for (const Fld &s : fields) {
            FrmField &f = o.fields[o.field_count++];
            std::snprintf(f.id, sizeof f.id, "%s", s.id);
            std::snprintf(f.name, sizeof f.name, "%s", s.attr != nullptr ? s.attr : s.id);
            std::snprintf(f.cls, sizeof f.cls, "%s", s.cls);
            std::snprintf(f.alias, sizeof f.alias, "%s", s.alias);
            f.data_type = data_type_of(s.type);
            f.data_length = s.length;
            f.visibility = 2;
            f.owner = &o;
            if (*s.udt != '\0') {
                f.ref = &f.ref_record;
                std::snprintf(f.ref_record.type_name, sizeof f.ref_record.type_name, "%s", s.udt);
            }
        }
        EXPECT_EQ(FRM_CreateInternObject(frame_, &o), RC_OK);
        return &o;
    }
    // Appends a row of text and short values by field id ("" leaves a field empty).
    void row(FrmObject *o, std::initializer_list<std::pair<const char *, std::string>> values, short mark = 0)
    {
        MDscOwner d;
        for (short i = 0; i < o->field_count; ++i) {
            const FrmField &f = o->fields[i];
            std::string v;
            for (const auto &p : values)
                if (std::strcmp(p.first, f.id) == 0)
                    v = p.second;
            if (f.data_type == DataType::Short) {
                short n = v.empty() ? KDT_EMPTY_SHORT : static_cast<short>(std::atoi(v.c_str()));
                (void)MDscAddEl(&d.d, 1, f.id, KDT_SHORT_TYPE, 2, 0, &n);
            } else if (f.data_type == DataType::Long) {
                int32_t n = v.empty() ? KDT_EMPTY_LONG : std::atoi(v.c_str());
                (void)MDscAddEl(&d.d, 1, f.id, KDT_LONG_TYPE, 4, 0, &n);
            } else {
                (void)MDscAddEl(&d.d, 1, f.id, KDT_STR_TYPE, f.data_length, 0, v.c_str());
                if (v.empty())
                    (void)MDscSetEmpty(&d.d[i]);
            }
        }
        if (o->kind == FRM_KIND_TABLE) {
            ASSERT_EQ(FRM_Fro_AddEl(o, d.d, 0, 0, 0), RC_OK);
            Array *a = static_cast<Array *>(o->internal);
            if (mark != 0) {
                ASSERT_EQ(FRM_SetRowMark(o, a->row_count - 1, 0, mark), RC_OK);
            }
        } else {
            ASSERT_EQ(FRM_Pnl_SetValueByMDsc(o, d.d, 1, nullptr, 0), RC_OK);
        }
    }
    Rc run(const char *method, const char *target, const std::string &options, uint16_t group = 1,
           std::vector<int32_t> row_ids = {})
    {
        MethCtx ctx{};
        std::snprintf(ctx.method_id, sizeof ctx.method_id, "%s", method);
        ctx.frame = frame_;
        ctx.target = target != nullptr ? FRM_GetObjByID(target, frame_) : nullptr;
        ctx.options = options.c_str();
        ctx.cld = cld_;
        ctx.row_ids = row_ids.empty() ? nullptr : row_ids.data();
        ctx.row_count = static_cast<short>(row_ids.size());
        ctx.position = row_ids.empty() ? -1 : 0;
        MethHandler handler = METH_FindFunctionAddress(method);
        EXPECT_NE(handler, nullptr) << method;
        return handler != nullptr ? handler(&ctx, group) : rc_from_number(-1);
    }
    std::string file(const std::string &path = "") const
    {
        std::ifstream in(path.empty() ? path_ : path, std::ios::binary);
        if (!in)
            return "<missing>";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::string folder_, path_;
    FrmFrame *frame_ = nullptr;
    Set *cld_ = nullptr;
};

} // namespace intrftest
