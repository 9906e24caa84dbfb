// meth_title.cpp - title options and the generic title initialisation.
#include "meta/methods/meth_title.h"

#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "meta/frmrec.h"
#include "meta/from_gui.h"
#include "meta/catalogue/dictionary.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_subst.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr const char *kArea = "Generic Title Init Method";
// Limits in bytes, without the terminating null. The title limit is applied to the template and
// again to the filled text.
constexpr std::size_t kTitleMax = 80;
constexpr std::size_t kIconMax = 32;

// A panel here is an object whose internal part has kind OBJ_ENTITY. A null object or a missing
// internal part gives false, so callers may test an unresolved pointer directly.
bool is_panel(const FrmObject *object)
{
    return object && object->internal && object->internal->kind == OBJ_ENTITY;
}

// Tolerates a null context, frame or object by reporting empty names, because the panel test fails
// for null objects too.
[[nodiscard]] Rc not_a_panel(const MethCtx *ctx, const FrmObject *object)
{
    const FrmFrame *frame = ctx ? ctx->frame : nullptr;
    return mess_report("S-0028-COMM-INV_FR_OBJ_TYPE", kArea, 2, frame ? frame->FRM_ID : "", object ? object->id : "");
}

// One option by mode 2 (options, then PARAM) of a context; 1, 5 or 3.
[[nodiscard]] Rc read_option(const MethCtx *ctx, const char *name, std::string &value, bool &found)
{
    // Read into a local, so value and found keep their earlier contents unless the option exists.
    // Not found comes back as RC_OK with found unchanged, which leaves real errors as the only
    // other results.
    std::string text;
    const Rc rc = gen::option(ctx, name, 2, text);
    if (rc == RC_OK) {
        found = true;
        value = std::move(text);
    }
    return rc == RC_NOT_FOUND ? RC_OK : rc;
}

// The copy is malloc'ed because callers release it with free(); null means no memory.
char *dup_text(const std::string &text)
{
    char *copy = static_cast<char *>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

} // namespace

// Gives each text as a malloc'ed string the caller frees, or null when the option is absent. On
// failure all three are null. An option present but empty gives "", not null.
Rc DCOM_Gen_FindTitlePars(MethCtx *ctx, char **title_key, char **field_name, char **icon_name)
{
    *title_key = *field_name = *icon_name = nullptr;
    FrmObject *title_obj = ctx->target;
    std::string object_id;
    if (METH_GetOption(ctx, "TIT_OBJ", object_id) == RC_OK) {
        title_obj = ctx->frame ? FRM_GetObjByID(object_id.c_str(), ctx->frame) : nullptr;
        if (!title_obj)
            return RC_FAILED;
    }
    if (!is_panel(title_obj))
        return not_a_panel(ctx, title_obj);

    // The context that invoked this frame is the fallback, asked option by option: with TITLE set
    // here and MAIN_ICON only in the opener, one comes from each. An empty value found here still
    // counts and hides the opener's.
    const MethCtx *opener = ctx->frame ? ctx->frame->invocation_ctx : nullptr;
    const char *const names[] = {"TTL_FLD_NM", "TITLE", "MAIN_ICON"};
    std::string values[3];
    bool found[3] = {false, false, false};
    for (int i = 0; i < 3; ++i) {
        Rc rc = read_option(ctx, names[i], values[i], found[i]);
        if (rc == RC_OK && !found[i] && opener)
            rc = read_option(opener, names[i], values[i], found[i]);
        if (rc != RC_OK)
            return rc;
    }
    // Checked before anything is allocated, so this return has nothing to free.
    if (found[0] && !FRM_GetFldByID(values[0].c_str(), title_obj))
        return RC_FAILED;
    char **outs[3] = {field_name, title_key, icon_name};
    for (int i = 0; i < 3; ++i) {
        if (!found[i])
            continue;
        *outs[i] = dup_text(values[i]);
        if (!*outs[i]) {
            // Outputs not yet filled are still null, and free() accepts null, so all three can be
            // released alike.
            for (char **out : outs) {
                std::free(*out);
                *out = nullptr;
            }
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        }
    }
    return RC_OK;
}

// Works out and substitutes the title before changing the panel, so a failure up to that point
// leaves icon and title as they were.
Rc DCOM_Gen_TitleInit(MethCtx *ctx, const char *class_name, const char *title_key, const char *field_name,
                      const char *icon_name, FrmObject *title_obj)
{
    if (!title_obj)
        title_obj = ctx ? ctx->target : nullptr;
    if (!is_panel(title_obj))
        return not_a_panel(ctx, title_obj);
    std::string field_id = meth_squeeze(field_name ? field_name : "");
    if (field_id.empty())
        field_id = "TITLE";
    FrmField *field = FRM_GetFldByID(field_id.c_str(), title_obj);
    if (!field)
        return RC_FAILED;

    std::string templ;
    const std::string key = meth_squeeze(title_key ? title_key : "");
    if (!key.empty()) {
        // Zero-filled, so a lookup that writes nothing and does not return RC_FAILED yields an
        // empty template.
        char text[kTitleMax + 1] = {};
        if (DICT_GetAccessAdd(key.c_str(), text, sizeof text, 0) == RC_FAILED)
            return RC_FAILED;
        templ = str_rtrimmed(text);
    } else {
        templ = str_rtrimmed(field->title);
    }
    if (templ.size() > kTitleMax)
        templ.resize(kTitleMax);

    // Null frame, object and client data make the substitution use those of ctx.
    char *filled = nullptr;
    const Rc rc =
        ECOM_PrmSubstitution(ctx, nullptr, nullptr, nullptr, class_name, templ.c_str(), &filled, METH_SUBST_TEXT);
    if (rc != RC_OK) {
        std::free(filled);
        return rc;
    }
    std::string title = filled ? filled : "";
    // The text is copied into a string first, since it is malloc'ed. Values can lengthen it, so
    // the limit is applied again: a 78-byte template whose 3-byte parameter becomes 10 bytes gives
    // 85, cut to 80.
    std::free(filled);
    if (title.size() > kTitleMax)
        title.resize(kTitleMax);

    FrmField *icon_field = nullptr;
    {
        // The guard covers this lookup alone; a panel without a MAIN_ICON field is accepted and
        // just gets no icon.
        FrmLookupQuiet quiet;
        icon_field = FRM_GetFldByID("MAIN_ICON", title_obj);
    }
    if (icon_field) {
        std::string icon = icon_name ? str_rtrimmed(icon_name) : "";
        // With class name ORDER and no icon given, the icon is "prlicon.ORDER". The prefix takes 8
        // of the 32 bytes, leaving 24 for the class name.
        if (icon.empty() && class_name && *class_name)
            icon = std::string("prlicon.") + str_rtrimmed(class_name);
        if (!icon.empty()) {
            std::snprintf(icon_field->icon, sizeof icon_field->icon, "%.*s", static_cast<int>(kIconMax), icon.c_str());
            title_obj->pending = 1;
        }
    }
    return FRM_Pnl_SetTitleByID(field->id, title_obj, title.c_str(), 1);
}

// Options are read through ctx, while substitution and the default panel use init_ctx. With
// needs_key set and no TITLE option, the title stays untouched and the result is still RC_OK.
Rc DCOM_Gen_TitleFromOptions(MethCtx *ctx, MethCtx *init_ctx, const char *class_name, FrmObject *title_obj,
                             bool needs_key)
{
    char *key = nullptr, *field = nullptr, *icon = nullptr;
    Rc rc = DCOM_Gen_FindTitlePars(ctx, &key, &field, &icon);
    if (rc == RC_OK && (key != nullptr || !needs_key))
        rc = DCOM_Gen_TitleInit(init_ctx, class_name, key, field, icon, title_obj);
    // Freed on every path, as the three are null or owned here whatever the result.
    std::free(key);
    std::free(field);
    std::free(icon);
    return rc;
}
