// methods/frame/frm_header.cpp - frame header and mode title (see frm_header.h).
#include "methods/frame/frm_header.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/from_meta.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_load.h"
#include "gui/frm_run.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_subst.h"
#include "meta/methods/meth_table.h"
#include "methods/common/gen_util.h"

namespace {

constexpr const char *kArea = "Methods";

// The dictionary text of key, or key itself.
std::string dict_or_self(const std::string &key, std::size_t size)
{
    std::string buf(size + 1, '\0');
    if (key.empty() || DICT_GetAccessAdd(key.c_str(), buf.data(), buf.size(), 0) != RC_OK)
        return key;
    buf.resize(std::strlen(buf.c_str()));
    return buf.empty() ? key : str_rtrimmed(buf);
}

// The dictionary text of key, or empty when it has none.
std::string dict_only(const std::string &key, std::size_t size)
{
    std::string buf(size + 1, '\0');
    if (key.empty() || DICT_GetAccess(key.c_str(), buf.data(), buf.size(), 0) != RC_OK)
        return {};
    buf.resize(std::strlen(buf.c_str()));
    return buf == META_NOT_FOUND ? std::string() : str_rtrimmed(buf);
}

// A frame object or field looked up without the missing-object message.
FrmObject *quiet_obj(const std::string &id, FrmFrame *frame)
{
    const short messages = FRM_GetLookupMsgSwitch();
    FRM_SetLookupMsgSwitch(0);
    FrmObject *o = FRM_GetObjByID(id.c_str(), frame);
    FRM_SetLookupMsgSwitch(messages);
    return o;
}

FrmField *quiet_fld(const char *id, FrmObject *o)
{
    const short messages = FRM_GetLookupMsgSwitch();
    FRM_SetLookupMsgSwitch(0);
    FrmField *f = o ? FRM_GetFldByID(id, o) : nullptr;
    FRM_SetLookupMsgSwitch(messages);
    return f;
}

} // namespace

Rc FRMH_SetFrmHeader(MethCtx *ctx, const char *cls_in, FrmFrame *frame, const char *default_title_obj)
{
    if (!frame)
        return RC_FAILED;
    const std::string cls = cls_in ? str_rtrimmed(cls_in) : std::string();
    std::string icon = gen::option_value(ctx, "MAIN_ICON", 0);
    if (icon.empty() && !cls.empty())
        icon = ("prlicon." + cls).substr(0, 32);
    std::string title = gen::option_value(ctx, "MAIN_TITLE", 0);
    if (title.empty() && !cls.empty()) {
        ClassCtlgRec *rec = nullptr;
        if (get_class(cls.c_str(), &rec) != RC_OK || !rec) {
            mess_report("S-0238-COMM-INV_CLASS_ID", kArea, 1, cls.c_str());
            return RC_NOT_FOUND;
        }
        title = str_rtrimmed(rec->CLASS_NAME);
    }
    std::string obj_id = gen::option_value(ctx, "TITLE_OBJ", 0);
    if (obj_id.empty())
        obj_id = default_title_obj ? default_title_obj : "";
    FrmObject *o = obj_id.empty() ? nullptr : quiet_obj(str_uppered(obj_id), frame);
    if (!o)
        return RC_OK;
    if (FrmField *f = quiet_fld("MAIN_TITLE", o))
        std::snprintf(f->title, sizeof f->title, "%s", dict_or_self(title, 127).substr(0, 80).c_str());
    if (FrmField *f = quiet_fld("MAIN_ICON", o))
        std::snprintf(f->icon, sizeof f->icon, "%s", icon.c_str());
    return RC_OK;
}

Rc FRMH_SetFrmMode(MethCtx *ctx, const char *cls, FrmFrame *frame)
{
    if (!frame)
        return RC_FAILED;
    const std::string label = dict_only(gen::option_value(ctx, "LABEL", 0), 127);
    if (!label.empty())
        std::snprintf(frame->title, sizeof frame->title, "%s", label.substr(0, 80).c_str());
    char *out = nullptr;
    if (ECOM_PrmSubstitution(ctx, nullptr, nullptr, nullptr, cls && cls[0] ? cls : nullptr, frame->title, &out, 0) ==
            RC_OK &&
        out)
        std::snprintf(frame->title, sizeof frame->title, "%s", std::string(out).substr(0, 80).c_str());
    std::free(out);
    const std::string mode_tit = gen::option_value(ctx, "MODE_TIT", 0);
    if (mode_tit.empty())
        return RC_OK;
    std::string obj_id = gen::option_value(ctx, "MODE_OBJ", 0);
    if (obj_id.empty())
        obj_id = "GEN_DETAILS_MOD";
    FrmObject *o = quiet_obj(str_uppered(obj_id), frame);
    FrmField *f = quiet_fld(str_uppered(mode_tit).c_str(), o);
    const std::string text = dict_only(mode_tit, 127);
    if (f && !text.empty())
        std::snprintf(f->title, sizeof f->title, "%s", text.substr(0, 80).c_str());
    return RC_OK;
}

void frmh_show_frm_mode(MethCtx *ctx, const char *cls, FrmFrame *frame)
{
    (void)FRMH_SetFrmMode(ctx, cls, frame); // 3: reported, the frame keeps the title it had
}

Rc METH_Frm_SetFrmMode(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_SetFrmMode");
    MethCtx *inv = gen::invoking_ctx(ctx);
    if (inv)
        frmh_show_frm_mode(inv, ctx->class_name, ctx->frame);
    return RC_OK;
}

Rc METH_Frm_Maintenance(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Frm_Maintenance");
    std::string frame_id, cls;
    if (gen::option(ctx, "FRAME", 2, frame_id) != RC_OK || str_rtrimmed(frame_id).empty())
        frame_id = "GENERIC_MAINTENANCE_FRM";
    if (gen::option(ctx, "CLASS", 2, cls) != RC_OK || str_rtrimmed(cls).empty())
        cls = ctx->class_name ? ctx->class_name : "";
    cls = str_uppered(str_rtrimmed(cls));
    FrmFrame *frame = FRM_Frm_ReadDB(str_uppered(str_rtrimmed(frame_id)).c_str(), ctx, 1, ctx->frame, ctx->target,
                                     cls.empty() ? nullptr : cls.c_str(), 1);
    if (!frame)
        return RC_OK; // reported by the loader
    const Rc rc = FRMH_SetFrmHeader(ctx, cls.c_str(), frame, "GENERIC_MAINTENANCE_HEADER");
    if (rc != RC_OK) {
        frm_free_frame(1, frame, 1);
        return rc;
    }
    short reply = 1;
    return FRM_Frm_Processing(frame, &reply, 1, 1);
}

namespace {

const MethTable header_table[] = {
    {"SetFrmMode", meth_address(&METH_Frm_SetFrmMode)},
    {"MaintenanceFrm", meth_address(&METH_Frm_Maintenance)},
};

} // namespace

Rc FRMH_RegisterMethods()
{
    return meth_register_rows(header_table);
}
