// methods/query/query_frame_init.cpp - the query frame's open and field events:
// its title, the attribute list of a query by data, and the value choice of
// the current condition row (see query_frame_init.h).
#include "methods/query/query_frame_init.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "gui/frame.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_params.h"
#include "meta/methods/meth_subst.h"
#include "meta/query/linkdescr.h"
#include "meta/query/qframe.h"
#include "methods/common/gen_util.h"

namespace {

// Fills the fields of an open query frame from the QUERY entity in its client data, so that entity
// must exist before these handlers run. The title handler turns a dictionary key into text. The
// two list handlers share one routine that adds a row per class attribute, called once for a query
// by data and once per shown link element for a query by links. The last handler finds the class
// behind the current condition row and merges matching options into the client data for the method
// that follows. Nothing is kept here between calls.
constexpr const char *AREA = "Method QUERY";

// The context's own client data is looked at first and the frame's only when the context has none.
// Null means either absent or of another kind; a caller that must tell the two apart passes wrong,
// which is set only when an object of that name exists but is no entity.
const MDscEl *entity(const MethCtx *ctx, const char *name, bool *wrong = nullptr)
{
    Set *cld = ctx->cld ? ctx->cld : (ctx->frame ? ctx->frame->cld : nullptr);
    DataObj *o = cld ? SetGetAddressByName(cld, name) : nullptr;
    if (wrong)
        *wrong = o && o->kind != OBJ_ENTITY;
    return o && o->kind == OBJ_ENTITY ? static_cast<Entity *>(o)->descr : nullptr;
}

// An absent element and a blank one both give an empty text here; where the difference matters,
// has() is asked instead.
std::string text(const MDscEl *d, const char *name)
{
    short idx = -1;
    if (d)
        MDscFindValue(d, name, &idx);
    return idx >= 0 ? gen::text_value(d, name) : std::string();
}

// The frame's query entity (S-3123 reported when there is none).
[[nodiscard]] Rc query_entity(const MethCtx *ctx, const MDscEl *&q)
{
    q = entity(ctx, "QUERY");
    return q ? RC_OK : mess_report("S-3123-COMM-QUERY_ABSENT", AREA);
}

// The query entity and a text it must have (S-0023 reported when blank).
[[nodiscard]] Rc query_text(const MethCtx *ctx, const char *name, const MDscEl *&q, std::string &value)
{
    const Rc rc = query_entity(ctx, q);
    if (rc != RC_OK)
        return rc;
    value = text(q, name);
    return value.empty() ? mess_report("S-0023-COMM-INV_QUERY", AREA, 1, name) : RC_OK;
}

bool has(const MDscEl *d, const char *name)
{
    short idx = -1;
    if (d)
        MDscFindValue(d, name, &idx);
    return idx >= 0;
}

// A dictionary text, or empty when the key has none.
std::string dict(const std::string &key, std::size_t size)
{
    if (key.empty())
        return {};
    std::string buf(size + 1, '\0');
    if (DICT_GetAccess(key.c_str(), buf.data(), buf.size(), 0) != RC_OK)
        return {};
    buf.resize(std::strlen(buf.c_str()));
    // The lookup can return RC_OK and still deliver the not-found marker as its text, so the
    // marker is tested apart from the result code and never reaches a title or a list row.
    if (buf == META_NOT_FOUND)
        return {};
    return str_rtrimmed(buf.c_str());
}

// The cast to unsigned char is needed because isalnum is undefined for negative char values. An
// empty name is refused too, as it would leave a hole in the option text built from it.
bool identifier(const std::string &s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            return false;
    return true;
}

} // namespace

Rc QUER_TitleInit(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_TitleInit");
    const MDscEl *q = nullptr;
    if (const Rc rc = query_entity(ctx, q); rc != RC_OK)
        return rc;
    const std::string key = text(q, "TITLE");
    if (key.empty())
        return mess_report("S-3124-COMM-INV_QUERY_PARAM", AREA);
    std::string title = dict(key, 127);
    if (!title.empty()) {
        char *out = nullptr;
        // The "&" references belong to the context that opened the frame; the frame's own context
        // serves only when there is no opening one.
        MethCtx *inv = gen::invoking_ctx(ctx);
        const std::string cls = text(q, "TRG_CL");
        if (ECOM_PrmSubstitution(inv ? inv : ctx, nullptr, nullptr, nullptr, cls.empty() ? nullptr : cls.c_str(),
                                 title.c_str(), &out, 0) == RC_OK &&
            out)
            title = out;
        // The substituted text is a malloc'ed buffer owned here. It is freed on failure as well,
        // where out may still be null, which free accepts; the title then keeps its unresolved
        // dictionary text.
        std::free(out);
    } else {
        // A key without a dictionary entry is shown as it stands, so the panel still gets a title.
        title = key;
    }
    if (!ctx->target)
        return RC_FAILED;
    return FRM_Pnl_SetTitleByID("QUERY_TIT", ctx->target, title.substr(0, 80).c_str(), 0);
}

namespace {

// One row per attribute of cls into the attribute list (ZZ_OWNER kept when
// keep_owner; other "ZZ_" names and DB_ZZ_ID left out).
[[nodiscard]] Rc attribute_rows(FrmObject *target, const std::string &cls, const std::string &alias,
                                const std::string &class_title, bool keep_owner)
{
    ClassStructure *cs = nullptr;
    if (get_class_structure(cls.c_str(), &cs) != RC_OK || !cs)
        return RC_FAILED;
    for (int16_t i = 0; i < cs->count; ++i) {
        const ClassAttr &a = cs->attrs[i];
        const std::string name = str_rtrimmed(a.ATTR_NAME);
        // With keep_owner set, ZZ_OWNER passes while a name such as ZZ_STATE is skipped; without
        // it both are skipped. DB_ZZ_ID needs a test of its own because it does not begin with
        // "ZZ_".
        if ((name.rfind("ZZ_", 0) == 0 && !(keep_owner && name == "ZZ_OWNER")) || name == "DB_ZZ_ID")
            continue;
        const std::string ext = str_rtrimmed(a.ATTR_EXT_NAME);
        // The shown name falls back in steps: dictionary text of the external name, then the
        // external name itself, then the attribute name, so the column is not left blank for a
        // named attribute.
        std::string shown = dict(ext, 32);
        if (shown.empty())
            shown = ext.empty() ? name : ext;
        // Each attribute gets a fresh descriptor whose owner goes out of scope at the end of the
        // pass, also on the early returns.
        MDscOwner row;
        const std::pair<const char *, std::string> values[] = {{"ALIAS", alias},
                                                               {"CLASS_NAME", class_title},
                                                               {"ATTR_EXT_NAME", shown.substr(0, 32)},
                                                               {"ATTR_NAME", name},
                                                               {"OPERATION", "="}};
        for (const auto &[n, v] : values)
            if (MDscAddEl(&row.d, 1, n, KDT_STR_TYPE, static_cast<short>(v.size() + 1), 0, v.c_str()) != RC_OK)
                return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
        if (FRM_Tbl_AddRow(target, row.d, 0, 0, target->widget != nullptr) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

} // namespace

Rc QUER_QBD_AttrLboxInit(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_QBD_AttrLboxInit");
    const MDscEl *q = nullptr;
    std::string cls;
    if (const Rc rc = query_text(ctx, "TRG_CL", q, cls); rc != RC_OK)
        return rc;
    if (!ctx->target)
        return RC_FAILED;
    return attribute_rows(ctx->target, cls, "", "", false);
}

Rc QUER_QBL_AttrLboxInit(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_QBL_AttrLboxInit");
    const MDscEl *q = nullptr;
    std::string lnk;
    if (const Rc rc = query_text(ctx, "LNK_CL", q, lnk); rc != RC_OK)
        return rc;
    bool wrong = false;
    const MDscEl *aliases = entity(ctx, "ALIASES", &wrong);
    if (wrong)
        return mess_report("S-0235-COMM-INV_ALIASES", AREA);
    if (!ctx->target)
        return RC_FAILED;
    const std::string src = text(q, "SRC");
    LinkDescrOwner link;
    if (DQUR_CreateLinkDescriptor(lnk.c_str(), aliases, src.empty() ? nullptr : src.c_str(), &link.ld, &link.count) !=
        RC_OK)
        return RC_FAILED;
    // The classes are collected in a pass of their own because the title step below compares each
    // class with those of all other elements, including later ones.
    std::vector<std::string> classes(link.count);
    for (short i = 0; i < link.count; ++i) {
        char cls[33] = "";
        if (DQUR_GetClassByLinkDescrEl(lnk.c_str(), link.ld, i, cls) != RC_OK)
            return RC_FAILED;
        classes[i] = str_rtrimmed(cls);
    }
    for (short i = 0; i < link.count; ++i) {
        const LinkDescr &el = link.ld[i];
        if (!(el.flags & DQUR_EL_SHOWN))
            continue;
        char *title_buf = nullptr;
        std::string title;
        if (DICT_GetClassTitle(classes[i].c_str(), &title_buf, 0) == RC_OK && title_buf)
            title = str_rtrimmed(title_buf);
        delete[] title_buf;
        if (title.empty())
            title = classes[i];
        // Two elements of the same class would show the same title, so the alias is added to tell
        // them apart: class PART under P1 and P2 gives "Part (P1)" and "Part (P2)" when its title
        // is "Part".
        if (aliases && el.attr_index >= 0) {
            bool shared = false;
            for (short j = 0; j < link.count; ++j)
                shared = shared || (j != i && classes[j] == classes[i]);
            if (shared)
                title += " (" + str_rtrimmed(el.alias) + ")";
        }
        // A negative member number stands for the link itself; members count from 0 but their
        // aliases from 1, so member_no 0 becomes "M1".
        const std::string alias = el.member_no < 0 ? "LNK" : "M" + std::to_string(el.member_no + 1);
        if (attribute_rows(ctx->target, classes[i], alias, title.substr(0, 63), true) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

Rc QUER_QBL_GetUDType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("QUER_QBL_GetUDType");
    const MDscEl *q = nullptr;
    if (const Rc rc = query_entity(ctx, q); rc != RC_OK)
        return rc;
    // LNK_CL decides when both names are present. Presence is tested rather than content, so a
    // blank LNK_CL still selects the query by links.
    const bool by_links = has(q, "LNK_CL");
    if (!by_links && !has(q, "TRG_CL"))
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", "Methods", 3, "QUER_QBL_GetUDType", "LNK_CL", "TRG_CL");
    bool wrong = false;
    const MDscEl *aliases = by_links ? entity(ctx, "ALIASES", &wrong) : nullptr;
    if (wrong)
        return mess_report("S-0235-COMM-INV_ALIASES", AREA);
    std::string check_to;
    const bool check = gen::opt(ctx, "CHECK_TO", check_to) == RC_OK;
    // The flag goes in as the wish to check for a reference and is passed by address, so its value
    // after the call below, not this one, decides which options are built.
    short ref_mode = check && str_uppered(str_rtrimmed(check_to.c_str())) == "REF" ? 1 : 0;
    char cls[33] = "", attr[33] = "";
    const std::string base = text(q, by_links ? "LNK_CL" : "TRG_CL");
    if (DQUR_GetClassRefOrUDT(ctx, base.c_str(), aliases, by_links ? 1 : 0, cls, attr, &ref_mode) != RC_OK)
        return RC_FAILED;
    const std::string c = str_rtrimmed(cls), a = str_rtrimmed(attr);
    // Names from the class metadata only; they become option text.
    if (!identifier(c) || !identifier(a))
        return RC_FAILED;
    std::string options;
    // For attribute COLOR of class ZZ_UDCDTYPE the text is
    // "MTHD=AutoUDTpSelect,UDTP=COLOR,TRG_FLD=VALUE". Other classes get ListFromClass, unless
    // CHECK_TO was given and ref_mode did not come back as 1; then the method fails without
    // touching the client data.
    if (c == "ZZ_UDCDTYPE")
        options = "MTHD=AutoUDTpSelect,UDTP=" + a + ",TRG_FLD=VALUE";
    else if (!check || ref_mode == 1)
        options = "MTHD=ListFromClass,ADD_QBD=GEN_SEL_ACTIVITY_PANEL,CLASS=" + c + ",ATTR=" + a + "=VALUE";
    else
        return RC_FAILED;
    Set *cld = ctx->cld ? ctx->cld : (ctx->frame ? ctx->frame->cld : nullptr);
    return DCOM_GEN_AnalizeParam(options.c_str(), cld, "");
}
