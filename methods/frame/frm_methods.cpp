// methods/frame/frm_methods.cpp - frame methods.
//
// Library calls (CallDLL) take the library and function from the event's own
// option text only, never from PARAM (which panel values can fill), and the
// library is a bare name resolved inside the plug-in folder ("VPDM_PLUGIN_DIR",
// else "plugins" under the installation folder).
#include "methods/frame/frm_methods.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/entity.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/objdesc.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_dialogs.h"
#include "gui/frm_load.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "gui/frm_table.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_reply.h"
#include "meta/query/listfill.h"
#include "methods/frame/frm_header.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

constexpr const char *kArea = "Methods";

std::string class_of(const MethCtx *ctx, const std::string &given)
{
    if (!given.empty())
        return given;
    return ctx->class_name != nullptr ? str_rtrimmed(ctx->class_name) : "";
}

// Runs a loaded frame with the modal flag asked for (-1 keeps its own).
[[nodiscard]] Rc run_frame(FrmFrame *frame, short modal, short *reply)
{
    if (modal >= 0)
        frame->modal = modal;
    return FRM_Frm_Processing(frame, reply, 1, 1);
}

[[nodiscard]] short modal_flag(const MethCtx *ctx)
{
    if (gen::has_option(ctx, "MODAL", 2))
        return 1;
    if (gen::has_option(ctx, "NOMODAL", 2))
        return 0;
    return -1;
}

// Title of the frame: the class's name from the catalogue (dictionary text).
void set_class_title(FrmFrame *frame, const std::string &cls, const std::string &given)
{
    std::string title = given;
    if (title.empty() && !cls.empty()) {
        char *t = nullptr;
        if (DICT_GetClassTitle(cls.c_str(), &t, 0) == RC_OK && t != nullptr)
            title = str_rtrimmed(t);
        delete[] t;
    } else if (!title.empty()) {
        char text[81] = "";
        if (DICT_GetAccessAdd(title.c_str(), text, sizeof text, 0) == RC_OK)
            title = str_rtrimmed(text);
    }
    if (!title.empty())
        std::snprintf(frame->title, sizeof frame->title, "%s", title.c_str());
}

// Notes the access mode in a frame's client data (a failure is reported by
// the client data).
void put_access_mode(Set *cld, short mode)
{
    MDscEl *d = nullptr;
    if (MDscAddEl(&d, 1, "ACCESS_MODE", KDT_SHORT_TYPE, 2, 0, &mode) == RC_OK)
        ecom_note_in_client_data(cld, d, "ACCESS_MODE");
}

// The loader gives the generated fields of a frame the access of the mode
// its invoking frame holds; a mode given to the opener is lent to the
// invoking frame for the load and taken back after it.
class ModeLoan {
public:
    ModeLoan(Set *cld, bool lend, short mode) : cld_(lend ? cld : nullptr)
    {
        if (cld_ == nullptr)
            return;
        had_ = SetGetAddressByName(cld_, "ACCESS_MODE") != nullptr;
        before_ = FRM_GetMode(cld_);
        put_access_mode(cld_, mode);
    }
    ~ModeLoan()
    {
        if (cld_ == nullptr)
            return;
        if (had_)
            put_access_mode(cld_, before_);
        else
            while (SetGetAddressByName(cld_, "ACCESS_MODE") != nullptr)
                SetDelElByName(cld_, "ACCESS_MODE");
    }
    ModeLoan(const ModeLoan &) = delete;
    ModeLoan &operator=(const ModeLoan &) = delete;

private:
    Set *cld_;
    bool had_ = false;
    short before_ = 0;
};

} // namespace

Rc METH_Frm_DB_Open(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_DB_Open");
    const std::string id = gen::whole_options(ctx);
    // Loaded and run here (not through the bare opener) so that the frame's
    // open events fill it before it shows.
    FrmFrame *frame = FRM_Frm_ReadDB(id.c_str(), ctx, 1, ctx->frame, ctx->target, nullptr, 1);
    if (frame == nullptr)
        return mess_report("E-0511-GUI-FRAME_LOAD_FAILURE", kArea, 1, id.c_str());
    short reply = 1;
    return FRM_Frm_Processing(frame, &reply, 1, 1);
}

Rc METH_Frm_DAT_Open(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_DAT_Open");
    const std::string id = gen::whole_options(ctx);
    short reply = 0;
    return FRM_Frm_Open(id.c_str(), ctx, 1, ctx->frame, ctx->target, &reply, 2);
}

Rc METH_Frm_DB_OpenParam(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_DB_OpenParam");
    std::string id, cls;
    if (gen::option(ctx, "FRAME", 2, id) != RC_OK)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "FrameDbOpenPrm", "FRAME");
    cls = gen::option_or_empty(ctx, "DFLT_CLASS", 2);
    FrmFrame *frame =
        FRM_Frm_ReadDB(id.c_str(), ctx, 1, ctx->frame, ctx->target, cls.empty() ? nullptr : cls.c_str(), 1);
    if (frame == nullptr)
        return RC_FAILED;
    short reply = 1;
    const Rc rc = run_frame(frame, modal_flag(ctx), &reply);
    if (rc == RC_OK && reply == 0)
        return RC_FAILED;
    return rc;
}

Rc METH_Frm_Details(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_Details");
    std::string opt;
    opt = gen::option_or_empty(ctx, "CLASS", 2);
    const std::string cls = class_of(ctx, str_rtrimmed(opt));
    std::string frame_id;
    if (gen::option(ctx, "FRAME", 2, frame_id) != RC_OK || str_rtrimmed(frame_id).empty())
        frame_id = (cls + "_DETAILS").substr(0, 32);
    std::string disp_all;
    disp_all = gen::option_or_empty(ctx, "DISP_ALL", 2);
    if (!cls.empty()) {
        ClassCtlgRec *rec = nullptr;
        if (get_class(cls.c_str(), &rec) != RC_OK) {
            mess_report("S-0238-COMM-INV_CLASS_ID", kArea, 1, cls.c_str());
            return RC_NOT_FOUND;
        }
    }
    // The calling frame's access mode goes with the details frame; a mode
    // of the options is the one its fields are loaded in.
    std::string mode_text;
    const bool has_mode = gen::option(ctx, "MODE", 2, mode_text) == RC_OK;
    short mode = 8;
    if (has_mode)
        mode = static_cast<short>(std::atoi(mode_text.c_str()));
    else if (ctx->frame != nullptr)
        mode = FRM_GetMode(ctx->frame->cld);
    FrmFrame *frame = nullptr;
    {
        const ModeLoan loan(ctx->frame != nullptr ? ctx->frame->cld : nullptr, has_mode && mode >= 0 && mode < 8, mode);
        frame = FRM_Frm_ReadDB(frame_id.c_str(), ctx, 1, ctx->frame, ctx->target, cls.empty() ? nullptr : cls.c_str(),
                               str_rtrimmed(disp_all) == "Y" ? 0 : 1);
    }
    if (frame == nullptr)
        return RC_OK; // reported by the loader
    if (mode >= 0 && mode < 8 && frame->cld != nullptr)
        put_access_mode(frame->cld, mode);
    std::string title;
    title = gen::option_or_empty(ctx, "MAIN_TITLE", 0);
    set_class_title(frame, cls, str_rtrimmed(title));
    // The mode title, then the header (title object and icon).
    frmh_show_frm_mode(ctx, cls.c_str(), frame);
    std::string title_obj;
    if (gen::option(ctx, "TITLE_OBJ", 2, title_obj) != RC_OK || str_rtrimmed(title_obj).empty())
        title_obj = "GENERIC_DETAILS_HEADER";
    const Rc header = FRMH_SetFrmHeader(ctx, cls.c_str(), frame, str_rtrimmed(title_obj).c_str());
    if (header != RC_OK) {
        frm_free_frame(1, frame, 1);
        return header;
    }
    short reply = 1;
    const Rc rc = run_frame(frame, modal_flag(ctx), &reply);
    if (rc == RC_OK && reply == 0 && gen::has_option(ctx, "CNCL_ERR", 2))
        return RC_FAILED;
    return rc;
}

Rc METH_Frm_SetFldsMode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_SetFldsMode");
    FrmObject *o = ctx->target;
    if (o == nullptr)
        return RC_FAILED;
    const short mode = ctx->frame != nullptr ? FRM_GetMode(ctx->frame->cld) : 0;
    auto apply_list = [&](const char *option, int32_t access) {
        std::string list;
        if (gen::option(ctx, option, 2, list) != RC_OK)
            return;
        std::size_t p = 0;
        while (p < list.size()) {
            std::size_t e = list.find(' ', p);
            if (e == std::string::npos)
                e = list.size();
            const std::string id = list.substr(p, e - p);
            p = e + 1;
            if (id.empty())
                continue;
            FrmField *f = FRM_GetFldByID(id.c_str(), o);
            if (f == nullptr) {
                mess_report("E-0126-COMM-WRONG_FIELD_ID", "Generic Method", 1, id.c_str());
                continue;
            }
            f->method_access = static_cast<short>(access);
            frm_open_field(f, access, 1);
        }
    };
    const bool not_all = gen::has_option(ctx, "CREATE_NOT_EDIT_ALL", 2);
    if (mode == 0 || mode == 3) {
        for (short i = 0; i < o->field_count; ++i) {
            FrmField &f = o->fields[i];
            const std::string name = f.name;
            if (name.rfind("ZZ_", 0) == 0 || name == "DB_ZZ_ID")
                frm_show_field(&f, 0, 1);
            else {
                f.method_access = 0;
                frm_open_field(&f, 0, 1);
            }
        }
    } else if (mode == 1) {
        apply_list("FRM_FLD", 0);
        apply_list("EDITABLE_FLDS", 1);
    } else if (mode == 4) {
        for (short i = 0; i < o->field_count; ++i)
            if (o->fields[i].access == 0 && o->fields[i].method_access == 0)
                frm_show_field(&o->fields[i], 0, 1);
    } else if (mode == 2 || mode == 5 || mode == 6 || mode == 7) {
        if (!not_all)
            for (short i = 0; i < o->field_count; ++i) {
                o->fields[i].method_access = 1;
                frm_open_field(&o->fields[i], 1, 1);
            }
        apply_list("FRM_FLD", 0);
        apply_list("EDITABLE_FLDS", 1);
    }
    frm_refresh_shown(o);
    return RC_OK;
}

Rc METH_Frm_Close(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_Close");
    const short reply = gen::reply_code(ctx);
    const Rc rc = FRM_Frm_Close(ctx->frame, reply);
    return reply == 0 ? RC_FAILED : rc;
}

Rc METH_Frm_ModalReturn(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_ModalReturn");
    const short reply = gen::reply_code(ctx);
    if (reply == 0) {
        (void)FRM_Frm_ModalReturn(ctx->frame, 0);
        return RC_FAILED;
    }
    return FRM_Frm_ModalReturn(ctx->frame, reply);
}

Rc METH_Frm_ReplyModalReturn(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_ReplyModalReturn");
    std::string reply;
    if (gen::option(ctx, "REPLY", 2, reply) != RC_OK)
        return mess_report("W-3115-COMM-OPT_PARAM_NOT_DEF", "Generic Method", 2, "REPLY", ctx->method_id);
    const Rc rc = DCOM_SetReply(ctx->cld, nullptr, str_rtrimmed(reply).c_str());
    const Rc ret = FRM_Frm_ModalReturn(ctx->frame, rc == RC_OK ? 1 : 0);
    return rc != RC_OK ? rc : ret;
}

Rc METH_Frm_SetDfltObj(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_SetDfltObj");
    std::string id;
    if (gen::option(ctx, "FRM_OBJ", 2, id) != RC_OK)
        return mess_report("E-0353-COMM-INVLD_OPTN", "Generic Method", 1, "FRM_OBJ");
    if (FrmObject *o = FRM_GetObjByID(str_rtrimmed(id).c_str(), ctx->frame))
        ctx->frame->dflt_activ_obj = o;
    return RC_OK;
}

Rc METH_Frm_CopyCld(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_CopyCld");
    std::string from = "PARAM", to = "PARAM";
    if (gen::option(ctx, "FROM", 2, from) != RC_OK)
        from = "PARAM";
    if (gen::option(ctx, "TO", 2, to) != RC_OK)
        to = "PARAM";
    DataObj *src = ctx->cld != nullptr ? SetGetAddressByName(ctx->cld, str_rtrimmed(from).c_str()) : nullptr;
    if (src == nullptr || src->kind != OBJ_ENTITY)
        return RC_OK;
    MDscEl *d = static_cast<Entity *>(src)->descr;
    if (d == nullptr)
        return RC_FAILED;
    return ECOM_GEN_MDscToParam(d, ctx->cld, str_rtrimmed(to).c_str());
}

Rc METH_Frm_IfWhereUsed(MethCtx *ctx, uint16_t)
{
    MethCtx *up = gen::invoking_ctx(ctx);
    return up != nullptr && gen::has_option(up, "W_USED", 2) ? RC_OK : RC_FAILED;
}

Rc METH_HELP_Quit(MethCtx *ctx, uint16_t)
{
    // No help engine is kept open per window here: quitting always succeeds.
    return ctx != nullptr && ctx->frame != nullptr ? RC_OK : RC_FAILED;
}

Rc METH_HelpDisplay(MethCtx *, uint16_t)
{
    return RC_OK;
}

Rc METH_PRL_ByePirla(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_PRL_ByePirla");
    const short reply = gen::reply_code(ctx);
    uif_close_general();
    FrmFrame *root = FRM_GetRootFrame();
    if (root == nullptr)
        return RC_FAILED;
    return FRM_Frm_Close(root, reply);
}

Rc METH_CallExtDll(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_CallExtDll");
    const char *area = "Dymanic Linkage";
    std::string lib, func, param;
    if (gen::option(ctx, "DLL", 0, lib) != RC_OK || str_rtrimmed(lib).empty())
        return RC_FAILED;
    lib = str_rtrimmed(lib);
    const bool has_func = gen::option(ctx, "FUNC", 0, func) == RC_OK;
    func = str_rtrimmed(func);
    const bool has_param = gen::option(ctx, "PARAM", 0, param) == RC_OK;
    // A bare name inside the plug-in folder only.
    if (lib.find('/') != std::string::npos || lib == "." || lib == "..")
        return mess_report("E-8001-COMM-DLL_NOT_FOUND", area, 1, lib.c_str());
    std::string dir;
    if (const char *p = std::getenv("VPDM_PLUGIN_DIR"); p != nullptr && *p)
        dir = p;
    else if (const char *d = std::getenv("VPDM_DIR"); d != nullptr && *d)
        dir = std::string(d) + "/plugins";
    std::error_code ec;
    const auto root = std::filesystem::canonical(dir.empty() ? "." : dir, ec);
    std::filesystem::path path;
    if (!ec)
        path = std::filesystem::canonical(root / lib, ec);
    const auto rel = ec ? std::filesystem::path() : path.lexically_relative(root);
    if (dir.empty() || ec || rel.empty() || *rel.begin() == "..")
        return mess_report("E-8001-COMM-DLL_NOT_FOUND", area, 1, lib.c_str());
    void *handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
        return mess_report("E-8001-COMM-DLL_NOT_FOUND", area, 1, lib.c_str());
    Rc rc = RC_OK;
    using Entry = int (*)(char *);
    auto entry = has_func && !func.empty() ? reinterpret_cast<Entry>(dlsym(handle, func.c_str())) : nullptr;
    if (entry == nullptr) {
        rc = mess_report("E-8002-COMM-DLL_FUNC_FAIL", area, 2, func.c_str(), lib.c_str());
    } else {
        std::string text = param;
        const int value = entry(has_param ? text.data() : nullptr);
        if (value != 0)
            rc = mess_report("E-8003-COMM-DLL_FAILURE", area, 3, std::to_string(value).c_str(), func.c_str(),
                             lib.c_str());
    }
    dlclose(handle);
    return rc;
}

namespace {

// The main identifier of a list's row as texts; empty when the list lacks
// one of its attributes or the identifier is not all text.
std::vector<std::string> row_identity(FrmObject *list, const char *cls, int32_t row)
{
    Array *rows = frm_array_of(list);
    MDscOwner ident;
    std::vector<std::string> out;
    if (rows == nullptr || row < 0 || row >= rows->row_count ||
        MDscCreateIdentObj(&ident.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, cls, 0) != RC_OK)
        return out;
    for (short i = 0; ident.d[i].name != nullptr; ++i) {
        short field = -1;
        const void *value = ArrayFindValue(rows, row, ident.d[i].name, &field);
        if (value == nullptr || ident.d[i].type != KDT_STR_TYPE)
            return {};
        out.emplace_back(str_rtrimmed(static_cast<const char *>(value)));
    }
    return out;
}

} // namespace

Rc METH_ClassListLoad(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ClassListLoad");
    FrmObject *list = ctx->target;
    if (list == nullptr || frm_array_of(list) == nullptr)
        return RC_FAILED;
    std::string cls;
    cls = gen::option_or_empty(ctx, "CLASS", 0);
    cls = str_rtrimmed(cls);
    if (cls.empty())
        cls = str_rtrimmed(list->base_class);
    if (cls.empty())
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", kArea);
    // The object the user stands on stays chosen through the reload.
    int32_t was = FRM_Fro_GetFirstSelectedElNum(list);
    if (was < 0)
        was = FRM_Fro_GetCurElNum(list);
    const std::vector<std::string> kept = row_identity(list, cls.c_str(), was);
    const Rc rc = DCOM_Quer_BaseClassFullList(list, cls.c_str(), 0, nullptr, 0);
    Array *rows = frm_array_of(list);
    if (rows != nullptr && rows->row_count > 0) {
        frm_give_row_ids(list, 0, rows->row_count - 1);
        int32_t chosen = 0; // else the first object comes selected
        for (int32_t r = 0; !kept.empty() && r < rows->row_count; ++r)
            if (row_identity(list, cls.c_str(), r) == kept) {
                chosen = r;
                break;
            }
        frm_mark_row(list, chosen, 1, 1);
    }
    frm_table_refresh_shown(list);
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

Rc METH_DetailsFromInvoker(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DetailsFromInvoker");
    FrmObject *panel = ctx->target;
    FrmFrame *frame = ctx->frame;
    FrmObject *source = frame != nullptr ? frame->invoking_obj : nullptr;
    if (panel == nullptr || source == nullptr)
        return RC_OK; // opened without a list: nothing to show
    const char *cls = panel->base_class[0] ? panel->base_class : nullptr;
    MDscOwner values;
    Rc rc = RC_NOT_FOUND;
    if (frm_array_of(source) != nullptr)
        rc = FRM_MDscCopyClFromSelectedRow(&values.d, MDSC_NAMES_EACH, nullptr, source, cls, 0, 0);
    if (rc != RC_OK) {
        MDscFree(values.d, 1);
        values.d = nullptr;
        rc = FRM_MDscCopyClFromCurrRow(&values.d, MDSC_NAMES_EACH, nullptr, source, cls, 0);
    }
    if (rc != RC_OK)
        return RC_OK;
    rc = FRM_MDscCopyClToCurrRow(values.d, panel, cls, 0);
    frm_refresh_shown(panel);
    return rc;
}
