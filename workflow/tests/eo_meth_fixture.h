// eo_meth_fixture.h - the EO database of eo_fixture.h with frames without
// windows for the EO methods: frames with client data, panels and lists of
// a class, rows added (selected or not), a method context on a frame, and
// the opening context of a frame set by the test (cleared before the frames
// go).
#pragma once

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "meta/methods/meth_ctx.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"
#include "testsupport/frame_objects.h"
#include "workflow/eo_methods/eo_access_meth.h"
#include "workflow/eo_methods/eo_effdate_change.h"
#include "workflow/eo_methods/eo_group_meth.h"
#include "workflow/eo_methods/eo_instance_meth.h"
#include "workflow/eo_methods/eo_pkgrow_meth.h"
#include "workflow/eo_methods/eo_progress_meth.h"
#include "workflow/eo_methods/eo_response_meth.h"
#include "workflow/eo_methods/eo_run_meth.h"
#include "workflow/eo_methods/eo_step_meth.h"
#include "workflow/tests/eo_fixture.h"

namespace wftest {

class EoMethDb : public EoDb {
protected:
    // The methods are called by their script names, as the method engine
    // finds them.
    void SetUp() override
    {
        EoDb::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        using Registration = Rc (*)();
        for (Registration registration : {EORN_RegisterMethods, EOPG_RegisterMethods, EOAC_RegisterMethods,
                                          EOIN_RegisterMethods, EOGR_RegisterMethods, EORS_RegisterMethods,
                                          EOPR_RegisterMethods, EOST_RegisterMethods, EOED_RegisterMethods})
            ASSERT_EQ(registration(), RC_OK);
    }
    void TearDown() override
    {
        for (FrmFrame *f : made_) {
            f->invocation_ctx = nullptr;
            SetFree(f->cld, 1);
            f->cld = nullptr;
        }
        made_.clear();
        frames_.free_all();
        std::free(opener_.row_ids);
        opener_ = MethCtx{};
        display_qst_int = saved_question_;
        EoDb::TearDown();
    }

    FrmFrame *frame(const char *id, int objects = 3)
    {
        FrmFrame *f = frames_.add(id, objects);
        f->cld = SetCreate("CLD");
        made_.push_back(f);
        return f;
    }
    // kind 0 a panel, 1 a list.
    FrmObject *object(FrmFrame *f, const char *id, std::initializer_list<testframe::Column> cols, const char *cls,
                      int32_t kind)
    {
        FrmObject &o =
            testframe::fill_object(f, id, cols, {.kind = frm_obj_kind(kind), .max_rows = 20, .base_class = cls});
        EXPECT_EQ(FRM_CreateInternObject(f, &o), RC_OK);
        return &o;
    }
    // A list row; its row id back.
    int32_t add_row(FrmObject *list, std::initializer_list<std::pair<const char *, const char *>> values,
                    bool selected = true)
    {
        MDscOwner d;
        for (auto [name, value] : values)
            EXPECT_EQ(MDscAddEl(d.out(), 1, name, KDT_STR_TYPE, 40, 0, value), RC_OK);
        EXPECT_EQ(FRM_Fro_AddEl(list, d.d, 0, selected ? 1 : 0, 0), RC_OK);
        const int32_t row = frm_array_of(list)->row_count - 1;
        (void)FRM_SetRowMark(list, row, 1, selected ? 1 : 0);
        int32_t id = -1;
        EXPECT_EQ(FRM_GetRowID(list, row, &id), RC_OK);
        return id;
    }
    void set_panel(FrmObject *panel, const char *field, const char *value)
    {
        ASSERT_EQ(FRM_Pnl_SetValueByID(field, panel, value, 0), RC_OK);
    }
    MethCtx ctx(FrmFrame *f, FrmObject *target, const char *options, const char *method = "Test")
    {
        MethCtx c{};
        std::snprintf(c.method_id, sizeof c.method_id, "%s", method);
        c.frame = f;
        c.target = target;
        c.options = options;
        c.cld = f != nullptr ? f->cld : nullptr;
        c.position = -1;
        return c;
    }
    // The opening context of child: the list of parent with the selected row
    // ids (malloc'ed as the method engine keeps them), position at the first.
    MethCtx &open(FrmFrame *child, FrmFrame *parent, FrmObject *list, std::vector<int32_t> ids,
                  const char *options = " ")
    {
        std::free(opener_.row_ids);
        opener_ = ctx(parent, list, options);
        auto *p = static_cast<int32_t *>(std::malloc(sizeof(int32_t) * (ids.size() + 1)));
        std::copy(ids.begin(), ids.end(), p);
        opener_.row_ids = p;
        opener_.row_count = static_cast<short>(ids.size());
        opener_.position = ids.empty() ? -1 : 0;
        child->invocation_ctx = &opener_;
        child->parent = parent;
        return opener_;
    }
    // The PARAM option of a context's client data ("" when absent).
    static std::string param(const MethCtx &c, const char *name)
    {
        std::string v;
        return gen::option(&c, name, 1, v) == RC_OK ? v : std::string();
    }
    // Every question answered with reply; the questions' first lines kept.
    void answer(Rc reply)
    {
        saved_question_ = display_qst_int;
        reply_ = reply;
        display_qst_int = [](const MessLine *lines, int count) {
            questions().push_back(count > 0 ? std::string(lines[0]) : std::string());
            return reply_;
        };
    }
    static std::vector<std::string> &questions()
    {
        static std::vector<std::string> q;
        return q;
    }

    testframe::Frames frames_;
    std::vector<FrmFrame *> made_;
    MethCtx opener_{};
    Rc (*saved_question_)(const MessLine *, int) = display_qst_int;
    static inline Rc reply_ = RC_OK;
};

} // namespace wftest
