// methods/admin/dflt_meth.cpp - the default-values frames (see dflt_meth.h).
#include "methods/admin/dflt_meth.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/recfile.h"
#include "core/set.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objref.h"
#include "gui/frame.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_run.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/mdefaults.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/linkmdsc.h"
#include "methods/admin/adm_choice.h"
#include "methods/admin/dflt_meth_log.h"
#include "methods/common/gen_object.h"
#include "methods/common/gen_rows.h"
#include "methods/common/gen_util.h"
#include "gui/frm_display.h"

namespace {

// Shows, fetches and sets the default values of a class, and moves them to and from files. Most
// methods find their class through class_of, gather values with values_of and write them into the
// panel with fill_panel. Values come from the current defaults, the system defaults, the object
// the frame was opened from, or a file. The file methods pass the file name on through the
// client-data entity FILE: one method puts it there, and the reading or writing method consumes
// and removes it.
constexpr const char *kFrames = "Frames Control";
constexpr const char *kFileEntity = "FILE";
constexpr short kDefaultMode = 6; // access mode DEFAULT

// The class name of the context goes first, then the base class of the target object, which
// METH_DFLT_Display sets; the result is empty when there is neither. Trimming and upper case make
// names from both sources comparable.
std::string class_of(const MethCtx *ctx)
{
    if (ctx->class_name != nullptr && !gen::blank(ctx->class_name))
        return str_uppered(str_rtrimmed(ctx->class_name));
    return ctx->target != nullptr ? str_uppered(str_rtrimmed(ctx->target->base_class)) : "";
}

// Fills the defaults panel: its fields of the class emptied, then every
// non-empty value of values (none: nothing) copied in by name. A frame
// object that is no panel is left alone.
[[nodiscard]] Rc fill_panel(FrmObject *panel, const MDscEl *values, const std::string &cls)
{
    // A missing object or one of another kind is no error, so callers pass ctx->target without
    // testing it.
    if (panel == nullptr || !frm_kind_is_value_panel(panel->kind))
        return RC_OK;
    // The entries of fields stand for the panel's own values, so the emptying and copying below
    // change the panel and nothing is written back afterwards.
    MDscOwner fields;
    if (FRM_MDscCreateClass(&fields.d, MDSC_NAMES_EACH, 2, nullptr, panel, cls.c_str(), 0) != RC_OK || fields.d == nullptr)
        return RC_FAILED;
    // The copy skips empty values. Without emptying first, a field that has no new value would
    // keep the one shown before.
    MDscSetEmptyAll(fields.d);
    if (values != nullptr && MDscCopyNoNull(fields.d, values, 0, 0, 1) != RC_OK)
        return RC_FAILED;
    // The redraw needs a widget; before the frame is shown only the values and the pending mark
    // are set.
    panel->pending = 1;
    return panel->widget != nullptr ? FRM_Pnl_Update(panel) : RC_OK;
}

// The class's values of a frame object: a panel's, a list's selected row
// (its current row when none is selected). 1, 5 when there is no row, 3.
[[nodiscard]] Rc values_of(FrmObject *o, const std::string &cls, MDscOwner &out)
{
    if (o == nullptr)
        return RC_NOT_FOUND;
    // The values of a panel are copied into a block of their own. METH_DFLT_SetCurrent empties
    // some entries of the result, and the panel's fields must not change with them.
    if (!gen::is_list(o)) {
        MDscOwner shown;
        if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, 2, nullptr, o, cls.c_str(), 0) != RC_OK ||
            shown.d == nullptr ||
            MDscCreateMDsc(&out.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, shown.d) != RC_OK ||
            MDscCopyValues(out.d, shown.d, 0) != RC_OK)
            return RC_FAILED;
        return RC_OK;
    }
    if (FRM_Fro_GetElNum(o) == 0)
        return RC_NOT_FOUND;
    if (FRM_MDscCopyClFromSelectedRow(&out.d, MDSC_NAMES_EACH, nullptr, o, cls.c_str(), 0, 0) == RC_OK)
        return RC_OK;
    // The failed attempt may have left a descriptor behind. It is freed and the pointer reset, so
    // the second attempt starts clean and the owner does not free it twice.
    MDscFree(out.d, 1);
    out.d = nullptr;
    return FRM_Fro_GetCurElNum(o) >= 0 &&
            FRM_MDscCopyClFromCurrRow(&out.d, MDSC_NAMES_EACH, nullptr, o, cls.c_str(), 0) == RC_OK
        ? RC_OK
        : RC_NOT_FOUND;
}

// The FILE entity of the client data: 1 found, 5 absent, 3 not an Entity (reported).
[[nodiscard]] Rc file_entity(Set *cld, std::string &dir, std::string &file, bool *has_dir)
{
    DataObj *o = cld != nullptr ? SetGetAddressByName(cld, kFileEntity) : nullptr;
    if (o == nullptr)
        return RC_NOT_FOUND;
    if (o->kind != OBJ_ENTITY)
        return mess_report("S-0239-COMM-INV_FILE_SET_EL", "Methods", 1, kFileEntity);
    const MDscEl *d = ObjGetMDsc(o);
    // Whether the entity has a DIRECTORY at all is kept apart from an empty one, because
    // METH_DFLT_GetFromFile treats the two cases differently.
    short idx = -1;
    MDscFindValue(d, "DIRECTORY", &idx);
    *has_dir = idx >= 0;
    dir = gen::text_value(d, "DIRECTORY");
    file = gen::text_value(d, "FILE");
    return RC_OK;
}

[[nodiscard]] Rc put_file_entity(Set *cld, const std::string &dir, const std::string &file)
{
    if (cld == nullptr)
        return RC_FAILED;
    MDscOwner d;
    if (MDscAddEl(&d.d, 1, "DIRECTORY", KDT_STR_TYPE, static_cast<short>(dir.size() + 1), 0, dir.c_str()) != RC_OK ||
        MDscAddEl(&d.d, 1, "FILE", KDT_STR_TYPE, static_cast<short>(file.size() + 1), 0, file.c_str()) != RC_OK)
        return RC_FAILED;
    // release() gives the descriptor to the client data, so the local owner no longer frees it.
    return ECOM_AddEntToClientData(cld, d.release(), kFileEntity);
}

std::string user_folder()
{
    std::vector<char> dir(4096, '\0');
    GetDirectoryName("VPDM_USER_DIR", dir.data(), static_cast<int>(dir.size()));
    return dir.data();
}

// Blanks squeezed out and a separator added in the path's own style.
std::string folder_of(const std::string &dir)
{
    // Blanks inside names go too: "C:\my data" becomes "C:\mydata\". A path gets a backslash only
    // if it contains one and no slash, so "data" becomes "data/". An empty path stays empty, and
    // one that already ends in a separator gets no second one.
    std::string out;
    for (const char c : dir)
        if (c != ' ')
            out += c;
    if (out.empty() || out.back() == '/' || out.back() == '\\')
        return out;
    return out + (out.find('\\') != std::string::npos && out.find('/') == std::string::npos ? '\\' : '/');
}

} // namespace

Rc METH_DFLT_Display(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_Display");
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string cls;
    // The class is sought in this order: the own CLASS option, the CLASS option of the invoking
    // context, the class name of the invoking context. cls is cleared in between so a blank option
    // text does not survive as a class.
    if (gen::opt(ctx, "CLASS", cls) != RC_OK || gen::blank(cls.c_str())) {
        cls.clear();
        if (inv != nullptr && (gen::opt(inv, "CLASS", cls) != RC_OK || gen::blank(cls.c_str())))
            cls = inv->class_name != nullptr ? inv->class_name : "";
    }
    cls = str_uppered(str_rtrimmed(cls.c_str()));
    FrmObject *panel = ctx->target;
    // Registration takes place only while the frame has no window, so running the method again on
    // an open frame just refills the panel.
    if (ctx->frame != nullptr && ctx->frame->window == nullptr) {
        const Rc rc = GEN_RegisterObject(ctx->frame, kDefaultMode, cls.c_str(), nullptr, 0);
        if (rc != RC_OK)
            return rc;
    }
    ClassCtlgRec *rec = nullptr;
    if (cls.empty() || get_class(cls.c_str(), &rec) != RC_OK)
        return mess_report("S-0238-COMM-INV_CLASS_ID", kFrames, 1, cls.c_str());
    if (panel == nullptr)
        return RC_FAILED;
    // Later methods of this frame find the class here through class_of when their context names
    // none. The size limit cuts a longer name to fit the buffer.
    std::snprintf(panel->base_class, sizeof panel->base_class, "%s", cls.c_str());
    // The current defaults are only looked at through this pointer and not freed here, unlike the
    // system defaults, which METH_DFLT_GetSystem holds in an owner.
    MDscEl *current = nullptr;
    if (DFLT_GetMDsc(&current, cls.c_str()) == RC_OK && current != nullptr && frm_kind_is_value_panel(panel->kind)) {
        // Unlike fill_panel this does not empty the fields first, so a field without a default
        // keeps the value it already has.
        MDscOwner fields;
        if (FRM_MDscCreateClass(&fields.d, MDSC_NAMES_EACH, 2, nullptr, panel, cls.c_str(), 0) != RC_OK ||
            MDscCopyNoNull(fields.d, current, 0, 0, 1) != RC_OK)
            return RC_FAILED;
        panel->pending = 1;
        if (ctx->frame->window != nullptr)
            frm_update_panel(panel);
    }
    // The ends of a link take no defaults.
    if (is_link_class(cls.c_str())) {
        // This comes after the defaults were copied in, so a value they brought for a link end is
        // cleared again.
        MDscOwner refs;
        if (DCOM_MDscCreateLinkReferences(&refs.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, cls.c_str()) != RC_OK)
            return RC_FAILED;
        for (short i = 0; refs.d != nullptr && refs.d[i].name != nullptr; ++i)
            for (short f = 0; f < panel->field_count; ++f) {
                // The search does not stop at the first match, so several fields of the same name
                // are all cleared.
                FrmField &field = panel->fields[f];
                if (std::strcmp(field.name, refs.d[i].name) != 0)
                    continue;
                frm_clear_value(field.id, panel, 0);
                frm_show_field(&field, 0, panel->widget != nullptr);
            }
    }
    return RC_OK;
}

Rc METH_DFLT_SetToFrame(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_SetToFrame");
    const std::string cls = class_of(ctx);
    MDscEl *current = nullptr;
    // Having no current defaults is not an error here: the null pointer makes fill_panel just
    // empty the panel.
    if (DFLT_GetMDsc(&current, cls.c_str()) != RC_OK)
        current = nullptr;
    return fill_panel(ctx->target, current, cls);
}

Rc METH_DFLT_GetSystem(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_GetSystem");
    const std::string cls = class_of(ctx);
    MDscOwner system;
    const Rc rc = DFLT_GetSystem(&system.d, cls.c_str());
    // A failure returns before the panel is touched, so the values shown stay in place.
    if (rc != RC_OK)
        return rc;
    return fill_panel(ctx->target, system.d, cls);
}

namespace {

[[nodiscard]] Rc from_invoking_row(MethCtx *ctx, bool from_db)
{
    // The class comes from this frame, while the values come from the object from which it was
    // opened.
    const std::string cls = class_of(ctx);
    MDscOwner values;
    const Rc rc = values_of(gen::invoking_obj(ctx), cls, values);
    if (rc == RC_NOT_FOUND)
        return mess_report("S-0247-COMM-NO_SELECTED", kFrames);
    if (rc != RC_OK)
        return rc;
    if (!from_db)
        return fill_panel(ctx->target, values.d, cls);
    // The row may show only part of the attributes; its values serve to find the object, and the
    // panel is filled from what was read.
    MDscOwner object;
    if (const Rc read = gen::read_object(cls.c_str(), values.d, MDSC_NAMES_EACH, object); read != RC_OK)
        return read;
    // Once emptied, EO_ID is skipped by the copy in fill_panel, so the value of the object read
    // does not turn into a default.
    short idx = -1;
    MDscFindValue(object.d, "EO_ID", &idx);
    if (idx >= 0 && object.d[idx].value != nullptr)
        ValueSetEmpty(object.d[idx].type, object.d[idx].value);
    return fill_panel(ctx->target, object.d, cls);
}

} // namespace

Rc METH_DFLT_GetPraCurrent(MethCtx *ctx, uint16_t)
{
    // Both variants share from_invoking_row; the flag decides whether the values are taken as
    // shown or the object is read from the database.
    return gen::traced("METH_DFLT_GetPraCurrent", from_invoking_row, ctx, false);
}

Rc METH_DFLT_GetPraCurrent_DB(MethCtx *ctx, uint16_t)
{
    return gen::traced("METH_DFLT_GetPraCurrent_DB", from_invoking_row, ctx, true);
}

Rc METH_DFLT_SetCurrent(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_SetCurrent");
    const std::string cls = class_of(ctx);
    MDscOwner values;
    // All changes below are made to this copy. The defaults are set only after every check has
    // passed, so an early return leaves the former ones in force.
    Rc rc = values_of(ctx->target, cls, values);
    if (rc == RC_NOT_FOUND)
        return mess_report("S-0247-COMM-NO_SELECTED", kFrames);
    if (rc != RC_OK)
        return rc;
    // FLDS: fields that never become defaults (option text of the opener).
    MethCtx *inv = gen::invoking_ctx(ctx);
    std::string flds;
    if (inv != nullptr && gen::opt_text(inv, "FLDS", flds) == RC_OK) {
        // Names are separated by white space: "A B" names two fields, while "A,B" is refused as a
        // syntax error. Case does not matter, and a name the class does not have is ignored.
        // Emptying happens before the reference check, so a field excluded here is not tested
        // there.
        std::istringstream words(flds);
        for (std::string name; words >> name;) {
            if (name.find_first_of(",'=") != std::string::npos)
                return mess_report("S-0201-COMM-SYNTAX_ERROR", "Methods", 1,
                                   inv->options != nullptr ? inv->options : "");
            short idx = -1;
            MDscFindValue(values.d, str_uppered(name).c_str(), &idx);
            if (idx >= 0 && values.d[idx].value != nullptr)
                ValueSetEmpty(values.d[idx].type, values.d[idx].value);
        }
    }
    // Every object the defaults refer to must exist.
    ClassRefRec *rows = nullptr;
    int16_t count = 0;
    rc = referenced_classes(cls.c_str(), &rows, &count);
    // Not found means the class refers to no other class; the loop condition then skips the check.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (short i = 0; rc == RC_OK && rows != nullptr && i < count; ++i) {
        // One reference can take up several rows. The test returns the index of the last row it
        // covered, and the loop goes on behind it: started at i = 2 with last = 4, the next round
        // begins at 5. The message also names the attribute of that last row.
        short last = i;
        const Rc one = test_ref_to_other_class(cls.c_str(), values.d, 0, rows, count, i, &last);
        if (one == RC_NOT_FOUND)
            return mess_report("E-0016-TRANS-REFERENCE_NOT_FOUND", "", 4, "Default Values", cls.c_str(),
                               str_rtrimmed(rows[last].ATTR_NAME).c_str(),
                               str_rtrimmed(rows[last].CLASS_REFERENCE).c_str());
        if (one != RC_OK)
            return one;
        i = last;
    }
    rc = DFLT_SetFromMDsc(values.d, cls.c_str());
    if (rc != RC_OK)
        return rc;
    std::string close;
    // Only the option value "0" keeps the frame open; a missing option or any other value closes
    // it.
    if (gen::opt(ctx, "CLOSE", close) == RC_OK && str_rtrimmed(close.c_str()) == "0")
        return RC_OK;
    return GEN_CloseFrame(ctx->frame, 1);
}

Rc METH_DFLT_FilesList(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_FilesList");
    FrmObject *list = ctx->target;
    if (list == nullptr || !gen::is_list(list))
        return mess_report("S-0241-COMM-INV_FRM_OBJ", kFrames, 2, ctx->frame != nullptr ? ctx->frame->FRM_ID : "",
                           list != nullptr ? list->id : "");
    {
        // The frame must contain this entry object because METH_DFLT_SelectFile reads the typed
        // name from it. The quiet guard lives only in this block and does not affect later
        // lookups.
        FrmLookupQuiet quiet;
        if (FRM_GetObjByID("NEW_DFLT_FILE", ctx->frame) == nullptr)
            return RC_FAILED;
    }
    MethCtx *inv = gen::invoking_ctx(ctx);
    // The files wanted are those of the class the opener works with; the own context counts only
    // when there is no opener.
    const std::string cls = inv != nullptr ? class_of(inv) : class_of(ctx);
    ArrayOwner files;
    const Rc rc = DFLT_GetDfltFilesList(&files.a, cls.c_str());
    // Finding no files is a normal result that leaves an empty list.
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    if (adm::emptied(list) != RC_OK)
        return RC_FAILED;
    const auto add_file = [&](MDscEl *file) { return FRM_Fro_AddEl(list, file, 0, 0, 0) == RC_OK ? RC_OK : RC_FAILED; };
    if (gen::each_row(files.a, add_file) != RC_OK)
        return RC_FAILED;
    const int32_t n = FRM_Fro_GetElNum(list);
    // Row ids are set for the range 0 to n - 1, so three files give 0 to 2. An empty list has no
    // such range and is done.
    return n > 0 ? FRM_SetRowIDsForArray(list, 0, n - 1) : RC_OK;
}

Rc METH_DFLT_SelectFile(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_SelectFile");
    FrmObject *entry = gen::quiet_object("NEW_DFLT_FILE", ctx->frame);
    if (entry == nullptr)
        return RC_FAILED;
    if (!frm_kind_is_value_panel(entry->kind))
        return mess_report("S-0241-COMM-INV_FRM_OBJ", kFrames, 2, ctx->frame->FRM_ID, "NEW_DFLT_FILE");
    MDscOwner typed;
    if (FRM_MDscCreateFldNames(&typed.d, MDSC_NAMES_EACH, 2, nullptr, entry) != RC_OK)
        return RC_FAILED;
    std::string dir = gen::text_value(typed.d, "DIRECTORY"), file = gen::text_value(typed.d, "FILE");
    Rc rc = RC_OK;
    // A typed file name wins over the selection. Without one, both directory and file come from
    // the selected row, and a directory typed alone is not used.
    if (file.empty()) {
        FrmObject *list = ctx->target;
        const int32_t row = list != nullptr && gen::is_list(list) ? FRM_Fro_GetFirstSelectedElNum(list) : -1;
        MDscOwner chosen;
        if (row < 0 || FRM_Fro_UnloadEl(list, row, &chosen.d) != RC_OK) {
            rc = mess_report("S-0247-COMM-NO_SELECTED", kFrames);
        } else {
            dir = gen::text_value(chosen.d, "DIRECTORY");
            file = gen::text_value(chosen.d, "FILE");
        }
    }
    MethCtx *inv = gen::invoking_ctx(ctx);
    // The entity goes into the client data of the opener, since this frame is about to close and
    // the opener is the one that goes on with the file.
    if (rc == RC_OK)
        rc = put_file_entity(inv != nullptr ? inv->cld : nullptr, dir, file);
    // The frame closes even when nothing was selected. The earlier error is the one returned; the
    // result of closing counts only if there was none.
    const Rc closed = GEN_CloseFrame(ctx->frame, 1);
    return rc == RC_OK ? closed : rc;
}

Rc METH_DFLT_GetFromFile(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_GetFromFile");
    std::string dir, file;
    bool has_dir = false;
    Rc rc = file_entity(ctx->cld, dir, file, &has_dir);
    if (rc == RC_NOT_FOUND)
        return mess_report("S-0225-COMM-FILE_NOT_DEFINED", kFrames);
    if (rc != RC_OK)
        return rc;
    // The destructor removes FILE on every return from here on, so the next call cannot pick up an
    // old name. dir and file are copies and remain usable.
    struct Drop {
        Set *cld;
        ~Drop() { SetDelElByName(cld, kFileEntity); }
    } drop{ctx->cld};
    if (file.empty())
        return mess_report("S-0225-COMM-FILE_NOT_DEFINED", kFrames);
    // There are three cases: without a DIRECTORY entry the file name is the whole path, an empty
    // directory means the user folder, and any other is cleaned up by folder_of.
    const std::string folder = !has_dir ? "" : (dir.empty() ? user_folder() : folder_of(dir));
    const std::string path = folder + file;
    std::error_code ec;
    // The overload with an error code does not throw; a path that cannot be examined is reported
    // as a missing file.
    if (!std::filesystem::is_regular_file(path, ec)) {
        mess_report("E-0216-COMM-FILE_NOT_FOUND", "Method \"Default\"", 1, path.c_str());
        return RC_NOT_FOUND;
    }
    MDscEl *record = nullptr;
    rc = FLST_FindRecord(path.c_str(), &record, nullptr, nullptr, nullptr);
    // The panel changes only when a record was read; the record is freed afterwards either way.
    if (rc == RC_OK)
        rc = fill_panel(ctx->target, record, class_of(ctx));
    MDscFree(record, 1);
    return rc;
}

Rc METH_DFLT_WriteToFile(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_WriteToFile");
    const std::string cls = class_of(ctx);
    std::string dir, file;
    bool has_dir = false;
    Rc rc = file_entity(ctx->cld, dir, file, &has_dir);
    if (rc == RC_FAILED)
        return RC_FAILED;
    // Two kinds of call meet here. With a FILE entity the target itself holds the values. Without
    // one the target is the list of files, and the values come from the object the frame was
    // opened from.
    const bool with_entity = rc == RC_OK;
    FrmObject *source = ctx->target;
    if (!with_entity) {
        source = gen::invoking_obj(ctx);
        FrmObject *list = ctx->target;
        const int32_t row = list != nullptr && gen::is_list(list) ? FRM_Fro_GetFirstSelectedElNum(list) : -1;
        MDscOwner chosen;
        if (row < 0 || FRM_Fro_UnloadEl(list, row, &chosen.d) != RC_OK)
            return mess_report("S-0247-COMM-NO_SELECTED", kFrames);
        dir = gen::text_value(chosen.d, "DIRECTORY");
        file = gen::text_value(chosen.d, "FILE");
    }
    // Only an entity that was found is removed again, on every way out that follows, including the
    // error returns.
    struct Drop {
        Set *cld;
        bool on;
        ~Drop()
        {
            if (on)
                SetDelElByName(cld, kFileEntity);
        }
    } drop{ctx->cld, with_entity};
    if (file.empty())
        return mess_report("S-0225-COMM-FILE_NOT_DEFINED", kFrames);
    // The values are gathered before anything is stored, so a missing row ends the method without
    // a write.
    MDscOwner values;
    rc = values_of(source, cls, values);
    if (rc == RC_NOT_FOUND)
        return mess_report("S-0247-COMM-NO_SELECTED", kFrames);
    if (rc != RC_OK)
        return rc;
    return DFLT_StoreUserDefault(dir.c_str(), file.c_str(), values.d, cls.c_str());
}

Rc METH_DFLT_PutFileToCld(MethCtx *ctx, uint16_t)
{
    TraceScope trace("METH_DFLT_PutFileToCld");
    const char *work = std::getenv("VPDM_WRK_DIR");
    std::string dir;
    // A value set in the environment is taken as it is, even an empty one; GetDirectoryName is
    // asked only when the variable does not exist.
    if (work != nullptr) {
        dir = work;
    } else {
        std::vector<char> buf(4096, '\0');
        GetDirectoryName("VPDM_WRK_DIR", buf.data(), static_cast<int>(buf.size()));
        dir = buf.data();
    }
    // The client data of the frame is preferred to that of the context. With neither there is
    // nowhere to put the entity, and put_file_entity returns RC_FAILED.
    return put_file_entity(ctx->frame != nullptr ? ctx->frame->cld : ctx->cld, dir,
                           DFLT_LastUsedFileName(class_of(ctx)));
}
