// frames_db.h - the item database of product/tests/item_db.h with frames
// built in memory, as a console program without windows holds them: a list
// frame, and details or add frames opened from it with the context that
// opened them.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/mdsc.h"
#include "core/mess.h"
#include "core/mdsc_owner.h"
#include "core/result.h"
#include "core/set.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "methods/common/gen_util.h"
#include "product/tests/item_db.h"

namespace gentest {

class FramesDb : public itemtest::ItemDb {
protected:
    void SetUp() override
    {
        ItemDb::SetUp();
        GEN_LastClose() = {};
    }
    void TearDown() override
    {
        display_qst_int = nullptr;
        for (FrmFrame *f : frames_) {
            f->invocation_ctx = nullptr; // the tests' contexts are their own
            (void)FRM_Free(0, f, 1);
        }
        frames_.clear();
        ItemDb::TearDown();
    }

    // As a run without anybody at the screen: every question is answered
    // "yes" and new objects take their keys from the masks.
    void run_unattended()
    {
        display_qst_int = [](const MessLine *, int) { return RC_OK; };
        set_setup("SYS_GEN_VALUES_SIGN", 1);
    }

    FrmFrame *frame(const char *id, FrmFrame *parent = nullptr)
    {
        auto *f = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
        std::snprintf(f->FRM_ID, sizeof f->FRM_ID, "%s", id);
        f->parent = parent;
        f->objects = static_cast<FrmObject *>(std::calloc(4, sizeof(FrmObject)));
        f->cld = SetCreate("CLD");
        frames_.insert(frames_.begin(), f);
        return f;
    }
    // A panel (kind 0) or list (kind 1) with fields of cls for the attributes,
    // typed as the class defines them (field id = attribute name).
    FrmObject *object(FrmFrame *f, const char *id, int32_t kind, const char *cls,
                      std::initializer_list<const char *> attrs)
    {
        MDscOwner record;
        EXPECT_EQ(MDscCreateDBObj(&record.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, 1, cls), RC_OK);
        FrmObject &o = f->objects[f->object_count++];
        std::snprintf(o.id, sizeof o.id, "%s", id);
        std::snprintf(o.base_class, sizeof o.base_class, "%s", cls);
        o.kind = frm_obj_kind(kind); // the number as a dictionary row stores it
        o.max_rows = 50;
        o.frame = f;
        o.fields = static_cast<FrmField *>(std::calloc(attrs.size(), sizeof(FrmField)));
        for (const char *a : attrs) {
            short idx = -1;
            MDscFindValue(record.d, a, &idx);
            EXPECT_GE(idx, 0) << a;
            FrmField &fl = o.fields[o.field_count++];
            std::snprintf(fl.id, sizeof fl.id, "%s", a);
            std::snprintf(fl.name, sizeof fl.name, "%s", a);
            std::snprintf(fl.cls, sizeof fl.cls, "%s", cls);
            fl.data_type = idx >= 0 ? data_type_of(record.d[idx].type) : DataType::Str;
            fl.data_length = idx >= 0 ? record.d[idx].length : 10;
            fl.visibility = 2;
            fl.access = 1;
            fl.owner = &o;
        }
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // A frame opened from the list of another: its invoking context and object.
    void opened_from(FrmFrame *f, MethCtx *opener, FrmObject *list)
    {
        f->invocation_ctx = opener;
        f->invoking_obj = list;
    }
    static MethCtx context(FrmFrame *f, FrmObject *target, const char *cls, const char *options = "")
    {
        MethCtx c{};
        std::snprintf(c.method_id, sizeof c.method_id, "%s", "TEST");
        c.class_name = cls;
        c.frame = f;
        c.target = target;
        c.options = options;
        c.cld = f->cld;
        c.row_count = -1;
        c.position = -1;
        return c;
    }
    // A panel value as text.
    static std::string value(FrmObject *panel, const char *field)
    {
        MDscOwner d;
        if (FRM_MDscCreateFldNames(&d.d, MDSC_NAMES_EACH, 2, nullptr, panel) != RC_OK)
            return "<none>";
        return gen::text_value(d.d, field);
    }
    static void set(FrmObject *panel, const char *field, const char *text)
    {
        MDscOwner one;
        ASSERT_EQ(MDscAddEl(&one.d, 1, field, KDT_STR_TYPE, static_cast<short>(std::strlen(text) + 1), 0, text), RC_OK);
        ASSERT_EQ(FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, 0), RC_OK) << field;
    }
    static void set_date(FrmObject *panel, const char *field, int32_t day)
    {
        MDscOwner one;
        ASSERT_EQ(MDscAddEl(&one.d, 1, field, KDT_DATE_TYPE, 4, 0, &day), RC_OK);
        ASSERT_EQ(FRM_Pnl_SetValueByMDsc(panel, one.d, 1, nullptr, 0), RC_OK) << field;
    }
    // Appends a list row of text values by field id; returns its row id.
    static int32_t add_row(FrmObject *list, std::initializer_list<std::pair<const char *, const char *>> values,
                           short select = 0)
    {
        MDscOwner d;
        for (auto &[id, v] : values)
            EXPECT_EQ(MDscAddEl(&d.d, 1, id, KDT_STR_TYPE, static_cast<short>(std::strlen(v) + 1), 0, v), RC_OK);
        EXPECT_EQ(FRM_Fro_AddEl(list, d.d, 0, select, 0), RC_OK);
        int32_t id = 0;
        EXPECT_EQ(FRM_GetRowID(list, FRM_Fro_GetElNum(list) - 1, &id), RC_OK);
        return id;
    }
    std::vector<FrmFrame *> frames_;
};

} // namespace gentest
