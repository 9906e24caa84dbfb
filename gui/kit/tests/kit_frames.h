// kit_frames.h - test helper: frames made in memory from small tables, a
// scratch database with the method tables, test handlers that write rows,
// and the kit driver.
#pragma once

#include "core/mdsc.h"
#include "core/result.h"
#include "core/set.h"
#include "core/tests/mess_capture.h"
#include "core/types.h"
#include "db/fsql_cursor.h"
#include "db/fsql_lists.h"
#include "db/fsql_trans.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/kit/gui_kit.h"
#include "meta/catalogue/tests/meta_db.h"
#include "meta/methods/meth_auth.h"
#include "meta/methods/meth_exec.h"
#include "meta/methods/meth_table.h"
#include "meta/methods/tests/meth_tables.h"
#include "platform/kit/kit.h"
#include "platform/kit/kit_qt.h"
#include "testsupport/kit/kit_driver.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace kittest {

struct EventDef {
    int32_t type;
    const char *handler; // a registered handler, run as a built-in row
    const char *options = "";
};

struct FieldDef {
    const char *id;
    int32_t kind; // FRM_FLD_TYPE as the dictionary row stores it
    const char *title = "";
    short data_type = KDT_STR_TYPE;
    short length = 20;
    int32_t visibility = 2;
    int32_t access = 1;
    std::vector<EventDef> events = {};
    short order = 0;
    const char *icon = "";
    short dflt = 0;
    const char *submenu = ""; // id of the object this menu entry opens
    int32_t alloc = 0;
    const char *resource = "";
    const char *templ = "";
    short x = 0, y = 0, w = 0, h = 0;
    int32_t language = 0;
};

struct ObjectDef {
    const char *id;
    int32_t kind; // FRM_OBJ_TYPE as the dictionary row stores it
    std::vector<FieldDef> fields;
    short x = 0, y = 0, w = 400, h = 200;
    int32_t alloc = 0;
    const char *resource = "";
    const char *templ = "";
    const char *parent = "";
    std::vector<EventDef> events = {};
    int32_t visible = 1;
};

struct FrameDef {
    const char *id;
    std::vector<ObjectDef> objects;
    short modal = 0;
    const char *title = "";
    int32_t alloc = 0;
    const char *resource = "";
    std::vector<EventDef> events = {};
    const char *templ = "";
    short w = 640, h = 400;
};

inline FrmEvent *make_events(const std::vector<EventDef> &defs, short *count)
{
    *count = static_cast<short>(defs.size());
    if (defs.empty())
        return nullptr;
    auto *events = static_cast<FrmEvent *>(std::calloc(defs.size(), sizeof(FrmEvent)));
    for (std::size_t i = 0; i < defs.size(); ++i) {
        events[i].event_type = defs[i].type;
        events[i].built_in = 1;
        std::snprintf(events[i].method_id, sizeof events[i].method_id, "%s", defs[i].handler);
        std::snprintf(events[i].options, sizeof events[i].options, "%s", defs[i].options);
    }
    return events;
}

// A frame made from the tables, hung in the tree under parent (null: the root
// when add is 1).
inline FrmFrame *make_frame(const FrameDef &def, FrmFrame *parent = nullptr, short add = 1)
{
    auto *frame = static_cast<FrmFrame *>(std::calloc(1, sizeof(FrmFrame)));
    std::snprintf(frame->FRM_ID, sizeof frame->FRM_ID, "%s", def.id);
    std::snprintf(frame->title, sizeof frame->title, "%s", def.title);
    std::snprintf(frame->gr_resource, sizeof frame->gr_resource, "%s", def.resource);
    std::snprintf(frame->templ_id, sizeof frame->templ_id, "%s", def.templ);
    frame->gr_alloc_type = def.alloc;
    frame->modal = def.modal;
    frame->x_size = def.w;
    frame->y_size = def.h;
    frame->events = make_events(def.events, &frame->event_count);
    frame->object_count = static_cast<short>(def.objects.size());
    frame->objects = static_cast<FrmObject *>(std::calloc(def.objects.size() + 1, sizeof(FrmObject)));
    for (std::size_t i = 0; i < def.objects.size(); ++i) {
        const ObjectDef &od = def.objects[i];
        FrmObject &o = frame->objects[i];
        std::snprintf(o.id, sizeof o.id, "%s", od.id);
        std::snprintf(o.gr_resource, sizeof o.gr_resource, "%s", od.resource);
        std::snprintf(o.templ_id, sizeof o.templ_id, "%s", od.templ);
        std::snprintf(o.gr_parent_id, sizeof o.gr_parent_id, "%s", od.parent);
        o.kind = frm_obj_kind(od.kind);
        o.visibility = od.visible;
        o.gr_alloc_type = od.alloc;
        o.x = od.x;
        o.y = od.y;
        o.x_size = od.w;
        o.y_size = od.h;
        o.frame = frame;
        o.events = make_events(od.events, &o.event_count);
        o.field_count = static_cast<short>(od.fields.size());
        o.fields = static_cast<FrmField *>(std::calloc(od.fields.size() + 1, sizeof(FrmField)));
        for (std::size_t j = 0; j < od.fields.size(); ++j) {
            const FieldDef &fd = od.fields[j];
            FrmField &f = o.fields[j];
            std::snprintf(f.id, sizeof f.id, "%s", fd.id);
            std::snprintf(f.title, sizeof f.title, "%s", fd.title);
            std::snprintf(f.icon, sizeof f.icon, "%s", fd.icon);
            std::snprintf(f.gr_resource, sizeof f.gr_resource, "%s", fd.resource);
            std::snprintf(f.templ_id, sizeof f.templ_id, "%s", fd.templ);
            f.kind = frm_fld_kind(fd.kind);
            f.data_type = data_type_of(fd.data_type);
            f.data_length = fd.length;
            f.vis_length = fd.length;
            f.visibility = fd.visibility;
            f.access = fd.access;
            f.method_access = 1;
            f.order_no = fd.order ? fd.order : static_cast<short>(j + 1);
            f.dflt_text_button = fd.dflt;
            f.gr_alloc_type = fd.alloc;
            f.data_x = fd.x;
            f.data_y = fd.y;
            f.data_x_size = fd.w;
            f.data_y_size = fd.h;
            f.title_language = fd.language;
            f.data_language = fd.language;
            f.title_just = 9;
            f.data_just = 9;
            f.owner = &o;
            f.events = make_events(fd.events, &f.event_count);
        }
    }
    // Sub-menus by object id.
    for (std::size_t i = 0; i < def.objects.size(); ++i)
        for (std::size_t j = 0; j < def.objects[i].fields.size(); ++j)
            if (*def.objects[i].fields[j].submenu)
                frame->objects[i].fields[j].ref_obj = FRM_GetObjByID(def.objects[i].fields[j].submenu, frame);
    for (short i = 0; i < frame->object_count; ++i) {
        EXPECT_EQ(RC_OK, FRM_CreateInternObject(frame, &frame->objects[i]));
    }
    if (add) {
        EXPECT_EQ(RC_OK, FRM_AddTree(frame, 1, parent));
    }
    return frame;
}

// What the test handlers saw.
inline std::vector<std::string> &calls()
{
    static std::vector<std::string> seen;
    return seen;
}

inline std::string value_text(FrmObject *object, const char *field_id)
{
    const void *v = object ? FRM_Pnl_GetValueByID(field_id, object) : nullptr;
    return v ? static_cast<const char *>(v) : "<null>";
}

[[nodiscard]] inline short value_short(FrmObject *object, const char *field_id)
{
    const void *v = object ? FRM_Pnl_GetValueByID(field_id, object) : nullptr;
    short s = -1;
    if (v)
        std::memcpy(&s, v, sizeof s);
    return s;
}

// The option text of the event row that ran (names the row in the tests).
inline std::string tag(const MethCtx *ctx)
{
    return ctx->options && *ctx->options ? ctx->options : "-";
}

// Handlers: each records what it is and its row's option text.
// KtWrite inserts the target panel's NAME into T; KtFail fails; KtReturn ends
// the calling frame's modal run with the reply of its option R; KtClose
// closes the calling frame with reply 2.
[[nodiscard]] inline Rc kt_write(MethCtx *ctx, uint16_t)
{
    calls().push_back(std::string("write ") + tag(ctx));
    std::string name = value_text(ctx->target, "NAME");
    MDscEl el{};
    el.name = const_cast<char *>("NAME");
    el.type = KDT_STR_TYPE;
    el.length = 20;
    el.value = name.data();
    QueryDescrEl values[2]{};
    std::snprintf(values[0].table, sizeof values[0].table, "T");
    std::snprintf(values[0].column, sizeof values[0].column, "NAME");
    values[0].typed = 1;
    values[0].value = &el;
    return FSQL_exec_immediately("INSERT INTO T (NAME) VALUES (&1)", values) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] inline Rc kt_fail(MethCtx *ctx, uint16_t)
{
    calls().push_back(std::string("fail ") + tag(ctx));
    return RC_FAILED;
}

[[nodiscard]] inline Rc kt_note(MethCtx *ctx, uint16_t)
{
    calls().push_back(std::string("note ") + tag(ctx));
    return RC_OK;
}

[[nodiscard]] inline Rc kt_return(MethCtx *ctx, uint16_t)
{
    std::string reply;
    calls().push_back("return");
    const char *r = ctx->options ? std::strstr(ctx->options, "R=") : nullptr;
    return FRM_Frm_ModalReturn(ctx->frame, static_cast<short>(r ? std::atoi(r + 2) : 1));
}

[[nodiscard]] inline Rc kt_close(MethCtx *ctx, uint16_t)
{
    calls().push_back("close");
    return FRM_Frm_Close(ctx->frame, 2);
}

class KitDb : public metatest::MetaDb {
protected:
    void SetUp() override
    {
        metatest::MetaDb::SetUp();
        if (HasFatalFailure())
            return;
        const char *const seed[] = {"CREATE TABLE T (NAME CHAR(20))"};
        ASSERT_NO_FATAL_FAILURE(methtest::create_tables_with_rows(
            {"ZZ_METHODS", "ZZ_SUBMETHODS", "ZZ_MTHD_FUNC", "ZZ_CONDITIONS", "ZZ_METHOD_AUTH", "ZZ_ACTION_AUTH"},
            seed));
        FSQL_SetTransState(TRANS_CHANGES); // the table is there for the second connection too
        ASSERT_EQ(RC_OK, trans_commit());
        (void)METH_RegisterHandler("KtWrite", kt_write);
        (void)METH_RegisterHandler("KtFail", kt_fail);
        (void)METH_RegisterHandler("KtNote", kt_note);
        (void)METH_RegisterHandler("KtReturn", kt_return);
        (void)METH_RegisterHandler("KtClose", kt_close);
        METH_AUTH_FreeAll();
        calls().clear();
        reported_codes();
        ui_ = std::make_unique<KitDriver>();
    }
    void TearDown() override
    {
        ui_.reset();
        while (FrmFrame *root = FRM_GetRootFrame()) {
            // What a test left open goes, children first.
            FrmFrame *f = root;
            while (f->first_child)
                f = f->first_child;
            FRM_Close(f);
        }
        METH_AUTH_FreeAll();
        metatest::MetaDb::TearDown();
    }

    // Rows of T that are committed, read through a second connection of the
    // test's engine and ordered by T's one column (its key).
    std::vector<std::string> rows()
    {
        static constexpr const char *kSelect = "SELECT NAME FROM T ORDER BY NAME";
        std::vector<std::string> out;
        auto add = [&out](const char *value) {
            std::string s = value != nullptr ? value : "";
            while (!s.empty() && s.back() == ' ')
                s.pop_back();
            out.push_back(s);
        };
        if (db_->is_pg()) {
            const std::string name = db_->name().substr(0, db_->name().find('@'));
            PGconn *pg = PQconnectdb(("dbname=" + name).c_str());
            if (PQstatus(pg) == CONNECTION_OK) {
                PGresult *r = PQexec(pg, kSelect);
                if (PQresultStatus(r) == PGRES_TUPLES_OK)
                    for (int i = 0; i < PQntuples(r); ++i)
                        add(PQgetvalue(r, i, 0));
                else
                    ADD_FAILURE() << PQerrorMessage(pg);
                PQclear(r);
            } else {
                ADD_FAILURE() << PQerrorMessage(pg);
            }
            PQfinish(pg);
            return out;
        }
        sqlite3 *lite = nullptr;
        if (sqlite3_open(db_->name().c_str(), &lite) == SQLITE_OK)
            sqlite3_exec(
                lite, kSelect,
                [](void *sink, int, char **values, char **) {
                    (*static_cast<decltype(add) *>(sink))(values[0]);
                    return 0;
                },
                &add, nullptr);
        sqlite3_close(lite);
        return out;
    }
    // No frame, window or widget record is left.
    void expect_all_freed()
    {
        ui_->settle();
        EXPECT_EQ(nullptr, FRM_GetRootFrame());
        EXPECT_EQ(0, kit_live_windows());
        EXPECT_EQ(0, kit_live_client_data());
        EXPECT_EQ(0, kit_live_frames());
    }
    // A picture of the window when VPDM_KIT_SHOTS names a folder.
    void shoot(FrmFrame *frame, const char *name)
    {
        if (const char *folder = std::getenv("VPDM_KIT_SHOTS"); folder && *folder) {
            EXPECT_TRUE(ui_->shoot(frame, folder, name));
        }
    }

    std::unique_ptr<KitDriver> ui_;
};

} // namespace kittest
