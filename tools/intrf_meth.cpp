// tools/intrf_meth.cpp - frame objects and current objects appended to the
// record interface file (see intrf_meth.h).
#include "tools/intrf_meth.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/blockfile.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/set.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "db/objdesc.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "meta/methods/meth_subst.h"
#include "tools/recintrf.h"
#include "tools/tool_frame.h"
#include "tools/tool_opts.h"

namespace {

// Appends the rows of a frame object, or one current object, to the record interface file. The two
// script methods settle the source, title, file and switches from the options and then hand over
// to the unload functions. TOOLFroToINTRF goes through TOOL_UnloadFroFieldsToIntrf, which fills in
// a missing title or file and decides whether the context limits the rows; TOOLCurToINTRF calls
// the object unload directly. The switches can point into a string held by the caller, so that
// string has to live until the unload returns.
constexpr const char *kArea = "Tools";

// The words of a field list (blanks, tabs and line ends separate them).
std::vector<std::string> words_of(const std::string &text)
{
    std::vector<std::string> out;
    std::string w;
    // The added blank closes the last word; without it "A B" would give only A. Empty words are
    // not kept, so a run of separators counts as one.
    for (char c : text + " ") {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (!w.empty())
                out.push_back(w);
            w.clear();
        } else {
            w += c;
        }
    }
    return out;
}

// The fields of a FLDS list, in list order: each word names every field of
// the object of that name; the key attributes of the base class's identifier
// follow unless the list already names them.
std::vector<short> listed_fields(FrmObject *fro, const std::string &flds)
{
    std::string list = str_uppered(flds);
    MDscOwner ident;
    const std::string cls = str_rtrimmed(fro->base_class);
    // A blank base class, or one whose identifier cannot be built, adds nothing: the list is then
    // used as given and no failure is returned.
    if (!cls.empty() && MDscCreateIdentObj(&ident.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str(), 0) == RC_OK)
        for (const MDscEl *k = ident.d; k->name != nullptr; ++k)
            if (list.find(k->name) == std::string::npos)
                list += std::string(" ") + k->name;
    std::vector<short> out;
    // Words are the outer loop, so the result follows the list and not the object: with A as field
    // 0 and B as field 1, "b a" gives 1, 0. A word that matches no field drops out, and a word
    // given twice yields its field twice.
    for (const std::string &w : words_of(list))
        for (short i = 0; i < fro->field_count; ++i) {
            const FrmField &f = fro->fields[i];
            // A field with a class is matched by its name, a field without one by its id.
            const char *name = f.cls[0] != '\0' ? f.name : f.id;
            if (tool_same(name, w.c_str()))
                out.push_back(i);
        }
    return out;
}

} // namespace

// Looks up the object's trimmed id among the values of the TREES entity. Each missing link on the
// way, from a null fro to an absent value, ends in an empty string, so callers have no error to
// handle.
std::string TOOL_TreeFileOf(FrmObject *fro)
{
    if (fro == nullptr || fro->frame == nullptr || fro->frame->cld == nullptr)
        return {};
    DataObj *trees = SetGetAddressByName(fro->frame->cld, "TREES");
    if (trees == nullptr || trees->kind != OBJ_ENTITY)
        return {};
    const void *v = MDscFindValue(static_cast<Entity *>(trees)->descr, str_rtrimmed(fro->id).c_str(), nullptr);
    return v != nullptr ? str_rtrimmed(static_cast<const char *>(v)) : std::string();
}

// On success sw may hold a pointer into *templ, so the caller must keep that string alive and
// unchanged for as long as sw is in use. After a failure sw can be partly filled and must not be
// used.
Rc TOOL_ReadIntrfSwitches(const MethCtx *ctx, IntrfSwitches *sw, std::string *templ)
{
    short no_id = 0, no_cnt = 0, empty = 0;
    if (tool_flag(ctx, "NOZZID", ToolOpt::Own, &no_id) != RC_OK || tool_flag(ctx, "NOZZCNT", ToolOpt::Own, &no_cnt) != RC_OK ||
        tool_flag(ctx, "UNLD_EMP_FLDS", ToolOpt::Own, &empty) != RC_OK)
        return RC_FAILED;
    // NOZZID is a negative option and is turned round: given, keep_ids becomes 0; absent, it
    // becomes 1. The other two flags are taken as read.
    sw->keep_ids = no_id ? 0 : 1;
    sw->drop_counter = no_cnt;
    sw->empty_fields = empty;
    const Rc rc = tool_option(ctx, "DATEFMT", ToolOpt::Own, *templ);
    if (rc == RC_FAILED)
        return RC_FAILED;
    *templ = tool_rtrim(*templ).substr(0, 20);
    // An absent DATEFMT gives a null template, while a present but blank one gives a pointer to an
    // empty string.
    sw->date_template = rc == RC_OK ? templ->c_str() : nullptr;
    return RC_OK;
}

Rc TOOL_UnloadFroToIntrf(FrmObject *fro, const char *tree_file, MethCtx *ctx, short handler, short tool_object,
                         const char *title, const char *file, const IntrfSwitches &sw)
{
    return TOOL_UnloadFroFieldsToIntrf(fro, tree_file, ctx, handler, tool_object, title, file, sw, nullptr);
}

Rc TOOL_UnloadFroFieldsToIntrf(FrmObject *fro, const char *tree_file, MethCtx *ctx, short handler, short tool_object,
                               const char *title, const char *file, const IntrfSwitches &sw,
                               const std::vector<short> *fields)
{
    TraceScope trace("TOOL_UnloadFroToIntrf");
    if (fro == nullptr)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", kArea);
    std::string the_title = title != nullptr ? title : "";
    // Null and empty titles differ: null brings in TITLE and then the base class, while an empty
    // text from the caller is passed on as it is. For the file, null and empty both count as not
    // given.
    if (title == nullptr) {
        if (tool_option(ctx, "TITLE", ToolOpt::Both, the_title) == RC_FAILED)
            return RC_FAILED;
        the_title = the_title.substr(0, 64);
        if (the_title.empty())
            the_title = str_rtrimmed(fro->base_class);
    }
    std::string the_file = file != nullptr ? file : "";
    if (the_file.empty()) {
        if (const Rc rc = tool_intrf_file(ctx, kArea, the_file); rc != RC_OK)
            return rc;
    }
    char key[32] = "";
    FRM_ConvFrmToObjID(fro->frame, key);
    // The context's row ids mean nothing for an object other than its target, so it is dropped
    // when tool_object is 1. The flag after the tree file is 1 only for tool_object 0 together
    // with handler 0 and a context; handler 1 makes it 0 but keeps the context.
    const bool own = tool_object == 0 && ctx != nullptr;
    return DCOM_Tools_UnloadFroToIntrf(own ? ctx : nullptr, key, fro, tree_file, own && handler == 0 ? 1 : 0,
                                       the_title.c_str(), the_file.c_str(), sw, nullptr, fields);
}

Rc TOOLFroToINTRF(MethCtx *ctx, uint16_t group)
{
    TraceScope trace("TOOLFroToINTRF");
    FrmObject *fro = nullptr;
    short whole = 0;
    Rc rc = TOOL_GetToolFro(ctx, &fro, &whole);
    if (rc != RC_OK)
        return rc;
    const short tool_object = whole ? 0 : 1;
    const std::string tree = TOOL_TreeFileOf(fro);
    IntrfSwitches sw;
    std::string templ;
    if (TOOL_ReadIntrfSwitches(ctx, &sw, &templ) != RC_OK)
        return RC_FAILED;
    std::string file, title, flds;
    if ((rc = tool_option(ctx, "INTRF", ToolOpt::Own, file)) == RC_FAILED)
        return RC_FAILED;
    file = tool_rtrim(file);
    // A long path is refused and not cut, since a shortened one would name a different file. A
    // title carries no such risk and is simply cut to 64 characters.
    if (file.size() > 260)
        return mess_report("E-0121-COMM-TOO_LONG_PATH", kArea, 1, file.c_str());
    if ((rc = tool_option(ctx, "TITLE", ToolOpt::Both, title)) == RC_FAILED)
        return RC_FAILED;
    title = title.substr(0, 64);
    if (title.empty())
        title = str_rtrimmed(fro->base_class);
    if ((rc = tool_option(ctx, "FLDS", ToolOpt::Own, flds)) == RC_FAILED)
        return RC_FAILED;
    // A given FLDS, even an empty one, counts as a choice of fields, and listed_fields still adds
    // the key attributes to it. Only an absent FLDS passes null, which stands for all fields.
    const bool with_list = rc == RC_OK;
    const std::vector<short> fields = with_list ? listed_fields(fro, flds) : std::vector<short>();
    return TOOL_UnloadFroFieldsToIntrf(fro, tree.empty() ? nullptr : tree.c_str(), ctx, group, tool_object,
                                       title.c_str(), file.empty() ? nullptr : file.c_str(), sw,
                                       with_list ? &fields : nullptr);
}

Rc TOOLCurToINTRF(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TOOLCurToINTRF");
    if (ctx == nullptr)
        return RC_FAILED;
    std::string loc, cls, title, file;
    Rc rc = tool_option(ctx, "CUR_OBJ_LOC", ToolOpt::Both, loc);
    if (rc == RC_FAILED)
        return RC_FAILED;
    const bool local_frames = rc == RC_OK && !tool_same(loc, "LOCAL");
    if ((rc = tool_option(ctx, "CLASS", ToolOpt::Both, cls)) == RC_FAILED)
        return RC_FAILED;
    cls = str_uppered(tool_rtrim(cls)).substr(0, 32);
    // An absent CUR_OBJ_LOC and the value LOCAL both take the lookup without a frame; any other
    // value starts from the context's frame. A blank class is passed as null, not as an empty
    // string.
    DataObj *obj = local_frames ? FRM_CurrObjGet(ctx->frame, cls.empty() ? nullptr : cls.c_str(), -1)
                                : FRM_CurrObjGet(nullptr, cls.empty() ? nullptr : cls.c_str(), 0);
    if (obj == nullptr) {
        if (!cls.empty())
            return mess_report("E-3052-COMM-NO_CURR_OBJ_CLASS", kArea, 1, cls.c_str());
        return mess_report("E-3051-COMM-NO_CURR_OBJ", kArea);
    }
    const Rc has_title = tool_option(ctx, "TITLE", ToolOpt::Both, title);
    if (has_title == RC_FAILED)
        return RC_FAILED;
    title = title.substr(0, 127);
    // Without a TITLE, the text that "&CLS_NM" yields for the class becomes the title. A failed
    // substitution is no error and leaves the title as it was. The buffer is freed in either case,
    // which is harmless when it is still null.
    if (has_title != RC_OK && !cls.empty()) {
        char *out = nullptr;
        if (ECOM_PrmSubstitution(ctx, ctx->frame, ctx->target, ctx->cld, cls.c_str(), "&CLS_NM", &out, 0) == RC_OK &&
            out != nullptr)
            title = str_rtrimmed(out).substr(0, 127);
        std::free(out);
    }
    if ((rc = tool_intrf_file(ctx, kArea, file)) != RC_OK)
        return rc;
    IntrfSwitches sw;
    std::string templ;
    if (TOOL_ReadIntrfSwitches(ctx, &sw, &templ) != RC_OK)
        return RC_FAILED;
    char key[32] = "";
    FRM_ConvFrmToObjID(ctx->frame, key);
    return DCOM_Tools_UnloadObjectToIntrf(key, obj, cls.empty() ? nullptr : cls.c_str(), title.c_str(), file.c_str(),
                                          sw);
}
