// methods/field/fld_bind_meth.cpp - re-binding fields, the file chooser (see fld_bind_meth.h).
#include "methods/field/fld_bind_meth.h"

#include <cstdio>
#include <sstream>
#include <string>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mess.h"
#include "core/trace.h"
#include "db/fsql_sqlda.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_run.h"
#include "meta/catalogue/dictionary.h"
#include "methods/common/gen_util.h"

Rc METH_ChgFldInterName(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_ChgFldInterName");
    constexpr const char *area = "METH_ChgFldInterName";
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (o == nullptr)
        return RC_FAILED;
    std::string cls, attrs;
    if (gen::opt(ctx, "CLASS", cls) != RC_OK || gen::blank(cls.c_str()))
        cls = ctx->class_name != nullptr ? ctx->class_name : "";
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    attrs = gen::opt_or_empty(ctx, "ATTR");
    std::istringstream words(attrs);
    Rc rc = RC_OK;
    bool any = false;
    for (std::string pair; words >> pair;) {
        any = true;
        const auto eq = pair.find('=');
        const std::string attr = str_uppered(pair.substr(0, eq));
        std::string id = eq == std::string::npos ? "" : str_uppered(pair.substr(eq + 1));
        if (id.empty())
            id = attr;
        FrmField *f = gen::quiet_field(id.substr(0, 32).c_str(), o);
        short type = 0, length = 0;
        if (f == nullptr || attr.empty() || get_db_attribute_type(cls.c_str(), attr.c_str(), &type, &length) != RC_OK) {
            mess_report("E-0120-COMM-SYNTAX_IN_OPTION", area, 1, pair.c_str());
            rc = RC_FAILED;
            continue;
        }
        std::snprintf(f->name, sizeof f->name, "%s", attr.c_str());
        std::snprintf(f->cls, sizeof f->cls, "%s", cls.c_str());
        f->data_type = data_type_of(type);
        f->data_length = length;
        f->vis_length = length;
    }
    if (!any)
        return mess_report("S-0412-TRANS-NECESSARY_ATTR", area, 1, "ATTR");
    return rc;
}

Rc METH_Fld_FileWin(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_Fld_FileWin");
    FrmObject *o = ctx != nullptr ? ctx->target : nullptr;
    if (o == nullptr || !frm_kind_is_value_panel(o->kind))
        return RC_FAILED;
    std::string v, label, start = "AREA_NAME", focus;
    const short file_mode = gen::opt(ctx, "FILE", v) == RC_OK && str_rtrimmed(v.c_str()) == "1" ? 1 : 0;
    const short full_path = gen::opt(ctx, "FULL_PATH", v) == RC_OK ? 1 : 0;
    short case_mode = 0;
    if (gen::opt(ctx, "CASE", v) == RC_OK)
        case_mode = str_rtrimmed(v.c_str()) == "1" ? 1 : str_rtrimmed(v.c_str()) == "2" ? 2 : 0;
    if (gen::opt(ctx, "LABEL", label) != RC_OK || gen::blank(label.c_str()))
        label = file_mode == 1 ? "WinLblFileName" : "WinLblPath";
    if (gen::opt(ctx, "FRM_FLD", v) == RC_OK && !gen::blank(v.c_str()))
        start = str_uppered(str_rtrimmed(v.c_str()));
    FrmField *f = ctx->field;
    if (gen::opt_text(ctx, "FOC_FLD", focus) == RC_OK && !gen::blank(focus.c_str())) {
        FrmLookupQuiet quiet;
        f = FRM_GetFldByID(str_uppered(str_rtrimmed(focus.c_str())).substr(0, 32).c_str(), o);
    }
    if (f == nullptr)
        return RC_FAILED;
    char title[81] = "";
    if (DICT_GetAccess(str_rtrimmed(label.c_str()).c_str(), title, sizeof title, 0) != RC_OK || title[0] == '\0')
        std::snprintf(title, sizeof title, "%s", str_rtrimmed(label.c_str()).c_str());
    char dir_element[33] = "";
    std::snprintf(dir_element, sizeof dir_element, "%s", start.c_str());
    return FRM_Fld_FileWinLoad(o, f, title, dir_element, sizeof dir_element, file_mode, full_path, case_mode);
}
