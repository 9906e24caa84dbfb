// product/treetype.cpp - creating, dropping and showing tree types.
#include "product/treetype.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/entity.h"
#include "core/mdsc.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objins.h"
#include "db/setup.h"
#include "gui/frm_desc.h"
#include "gui/frm_mdsc.h"
#include "gui/frm_obj.h"
#include "gui/frm_table.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_options.h"
#include "meta/methods/meth_params.h"
#include "meta/objects/classadm.h"
#include "meta/objects/classcopy.h"
#include "meta/objects/classmeta.h"
#include "platform/esql/esql.h"

namespace {

// Creates and deletes tree types, each a set of classes named from base names plus a suffix, their
// metadata and one row holding title and suffix. The dialog methods turn panel fields into PARAM
// text, and creation and deletion read their options from the option text and then from PARAM.
// Creation commits class by class, so it records what it made and a failed run is undone from
// those lists. Deletion makes its checks before it drops the first class. The remaining methods
// fill panel fields with a suffix, title or link class, or check a setup value that permits
// changes.
constexpr const char *kArea = "Tree Types";
constexpr const char *kTreeTypeClass = "TREE_TYPE";

// Cuts blanks only; tabs and line ends stay. For "  AB " the first non-blank is at 2 and the last
// at 3, so substr(2, 2) gives "AB"; a text of blanks alone gives "".
std::string trimmed(const std::string &s)
{
    const std::size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return "";
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The text of a descriptor element (texts trimmed, numbers written out).
std::string element_text(const MDscEl &el)
{
    if (el.value == nullptr)
        return "";
    switch (data_type_of(el.type)) {
    case DataType::Str:
    case DataType::Sql: {
        const auto *v = static_cast<const char *>(el.value);
        // The scan is bounded by the element's length, so a value that fills its space without a
        // terminator is not read past its end; 4096 is the bound when no positive length is given.
        return trimmed(std::string(v, strnlen(v, el.length > 0 ? static_cast<std::size_t>(el.length) : 4096)));
    }
    case DataType::Short:
    case DataType::DbId: {
        int16_t v;
        // Copied by bytes, so the value need not be aligned for its type within the block.
        std::memcpy(&v, el.value, sizeof v);
        return std::to_string(v);
    }
    case DataType::Long:
    case DataType::ObjectId:
    case DataType::Date: {
        // A date takes this path too and comes out as its stored number, not formatted by a date
        // template.
        int32_t v;
        std::memcpy(&v, el.value, sizeof v);
        return std::to_string(v);
    }
    // Other types give the same empty text as a missing value, so a caller that requires a text
    // refuses them as empty.
    default:
        return "";
    }
}

// An option from the option text, then from PARAM of the client data: 1
// found, 5 absent, 3 syntax error (reported). Blanks are cut at both ends.
Rc option(const MethCtx *ctx, const char *name, std::string &value)
{
    const Rc rc = gen::option(ctx, name, 2, value);
    // Cut before callers test for empty, so an option holding only blanks counts as empty.
    value = trimmed(value);
    return rc;
}

// A required option: 1, or 3 with E-0129 reported.
[[nodiscard]] Rc required(const MethCtx *ctx, const char *method, const char *name, std::string &value)
{
    const Rc rc = option(ctx, name, value);
    // A syntax error was already reported while reading the option; returning here avoids a second
    // message for it.
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc != RC_OK || value.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, method, name);
    return RC_OK;
}

// Splits at white space, so several blanks in a row give no empty name: "A  B" gives A and B.
// Order and duplicates are kept, and an empty text gives an empty list.
std::vector<std::string> base_names(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string t; in >> t;)
        out.push_back(t);
    return out;
}

// A null pointer and an empty string count as blank too, so callers need no separate null test.
bool blank(const char *text)
{
    for (; text != nullptr && *text != '\0'; ++text)
        if (*text != ' ')
            return false;
    return true;
}

// An object counts as a panel when it has an entity, and null is simply not one; methods use this
// to skip the field setting without an error.
bool is_panel(FrmObject *object)
{
    return object != nullptr && frm_entity_of(object) != nullptr;
}

// The test is the object's Array; null gives false, which lets the list updates be skipped when
// the frame was not opened from a table.
bool is_table(FrmObject *object)
{
    return object != nullptr && frm_array_of(object) != nullptr;
}

// The field of the object, or null with the failure reported once.
FrmField *field_of(const std::string &field_id, FrmObject *object)
{
    FrmField *field = FRM_GetFldByID(field_id.c_str(), object);
    // Not reported here while the lookup message switch is on, which keeps the failure to a single
    // message.
    if (field == nullptr && !FRM_GetLookupMsgSwitch())
        mess_report("E-0126-COMM-WRONG_FIELD_ID", "Methods", 1, field_id.c_str());
    return field;
}

// The element of the panel's data named name, or null.
const MDscEl *panel_element(FrmObject *panel, const std::string &name)
{
    Entity *entity = frm_entity_of(panel);
    if (entity == nullptr || entity->descr == nullptr)
        return nullptr;
    // The index decides whether the element exists, not the returned value: an element that is
    // there but holds no value is still returned, and the caller must test its value for null.
    short idx = -1;
    MDscFindValue(entity->descr, str_uppered(name).c_str(), &idx);
    return idx < 0 ? nullptr : &entity->descr[idx];
}

// Sets a text field of the panel when the panel has the field and its data
// holds the element: 1 (also when skipped), else the setting's code.
[[nodiscard]] Rc set_text_field(FrmObject *panel, const std::string &field_id, const std::string &value, short show)
{
    // A missing field is reported by field_of, yet the result is 1, so the caller goes on with its
    // other fields.
    if (field_of(field_id, panel) == nullptr)
        return RC_OK;
    if (panel_element(panel, field_id) == nullptr)
        return RC_OK;
    return FRM_Pnl_SetValueByID(str_uppered(field_id).c_str(), panel, value.c_str(), show);
}

// A class name that may become a table name, built from base and suffix.
[[nodiscard]] Rc class_name(const std::string &base, const std::string &suffix, std::string &out)
{
    // Room for a name of 32 characters and the terminator.
    char buf[33] = "";
    if (CLASS_GetNewClass(base.c_str(), suffix.c_str(), buf) != RC_OK)
        return RC_FAILED;
    out = buf;
    // Beyond being a valid identifier, the name must start with a capital A to Z; one that starts
    // with a lower-case letter, a digit or an underscore is refused before it can reach a table
    // statement.
    if (!esql_valid_identifier(out) || out[0] < 'A' || out[0] > 'Z')
        return mess_report("S-0020-INVALID_VALUE", kArea, 2, out.c_str(), "CLASS_ID");
    return RC_OK;
}

// A suffix that names tables; an empty one only where allowed.
[[nodiscard]] Rc check_suffix(const std::string &suffix, const char *option_name, bool may_be_empty)
{
    // Creation allows this for the base type's suffix only; a new type and a type to delete must
    // have one.
    if (suffix.empty() && may_be_empty)
        return RC_OK;
    if (tree_valid_suffix(suffix))
        return RC_OK;
    return mess_report("S-0020-INVALID_VALUE", kArea, 2, suffix.c_str(), option_name);
}

// Removes what a failed creation made: 3, or 0 when a removal failed.
[[nodiscard]] Rc undo_creation(const std::vector<std::string> &classes, const std::vector<std::string> &metas,
                               const std::string &suffix)
{
    // Starts as failed because this runs only after a failed creation: the result can drop to
    // RC_DB_ERROR but never becomes RC_OK.
    Rc result = RC_FAILED;
    // A class whose table is not there is passed over, and a failed removal does not end the loop,
    // so as much as possible is taken away.
    for (const std::string &cls : classes)
        if (FSQL_TableExists(cls.c_str()) == RC_OK && CLASS_DeleteReferences(cls.c_str(), suffix.c_str()) != RC_OK)
            result = RC_DB_ERROR;
    for (const std::string &cls : metas)
        if (CLASS_DeleteUpdateMeta(cls.c_str(), suffix.c_str()) != RC_OK)
            result = RC_DB_ERROR;
    // Commits the removals themselves; the caller has already rolled back whatever the failed step
    // left open.
    if (FSQL_GetTransState() != TRANS_IDLE && trans_commit() != RC_OK)
        result = RC_DB_ERROR;
    return result;
}

// The new TREE_TYPE row: the target frame object's fields of the class,
// with the suffix that named the tables and, where the frame shows none,
// the title of the options.
[[nodiscard]] Rc tree_type_row(MethCtx *ctx, const std::string &suffix, const std::string &title, MDscOwner &row)
{
    if (MDscCreateDBObj(&row.d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 1, ctx->class_name) != RC_OK)
        return RC_FAILED;
    // Without a target object the row starts from the empty class descriptor and gets just the
    // suffix and the title of the options.
    if (ctx->target != nullptr) {
        MDscOwner shown;
        if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, MDSC_VALUES_SHARED, nullptr, ctx->target, ctx->class_name,
                                0) != RC_OK)
            return RC_FAILED;
        for (const MDscEl *e = shown.d; e && e->name; ++e) {
            // A field that shows no value leaves the row's element as the descriptor was created.
            if (e->value == nullptr)
                continue;
            short idx = -1;
            MDscFindValue(row.d, e->name, &idx);
            // Elements are matched by name, and the value is handed over with the type the frame
            // holds it in. Fields the class does not have are skipped.
            if (idx >= 0 && MDscSetValueTypeN(row.d, idx, e->type, 0, e->value) != RC_OK)
                return RC_FAILED;
        }
    }
    // Set after the frame's fields were copied, so the row records the suffix the tables were
    // really named with, even if the frame shows another one.
    const std::string upper_suffix = str_uppered(suffix);
    if (MDscSetValue(row.d, "SUFFIX", 0, upper_suffix.c_str()) != RC_OK)
        return RC_FAILED;
    short idx = -1;
    const void *shown_title = MDscFindValue(row.d, "TYPE_TITLE", &idx);
    // A title shown in the frame wins over the option; the option fills in only when the class has
    // TYPE_TITLE and its value is null or blank.
    if (idx >= 0 && !title.empty() && (shown_title == nullptr || blank(static_cast<const char *>(shown_title))))
        if (MDscSetValue(row.d, "TYPE_TITLE", 0, title.c_str()) != RC_OK)
            return RC_FAILED;
    return RC_OK;
}

// Adds the inserted row to the list the calling frame was opened from.
[[nodiscard]] Rc add_to_list(MethCtx *ctx, const MDscEl *row)
{
    FrmObject *list = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    // No calling frame, or one not opened from a table, is no error: there is just no list to
    // update.
    if (!is_table(list))
        return RC_OK;
    MDscOwner shown;
    if (FRM_MDscCreateClass(&shown.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, list, ctx->class_name, 0) != RC_OK)
        return RC_FAILED;
    for (MDscEl *e = shown.d; e && e->name; ++e) {
        // Goes through the list's elements, not the row's: an element the row lacks, or has no
        // value for, is left as created.
        short idx = -1;
        const void *v = MDscFindValue(row, e->name, &idx);
        if (idx >= 0 && v != nullptr &&
            MDscSetValueTypeN(shown.d, static_cast<short>(e - shown.d), row[idx].type, 0, v) != RC_OK)
            return RC_FAILED;
    }
    short zz = -1, db = -1;
    MDscFindValue(shown.d, "ZZ_ID", &zz);
    MDscFindValue(shown.d, "DB_ZZ_ID", &db);
    // The object id is read back from the database only when the list has both id elements. This
    // needs the row to be inserted already, which is why the caller runs this step after the
    // insert.
    if (zz >= 0 && db >= 0) {
        ObjectId id{};
        if (ETRN_Rtrv_GetObjectID(ctx->class_name, 1, row, &id, nullptr, TRANS_END_NO_ROLLBACK) != RC_OK)
            return RC_FAILED;
        if (MDscSetValueTypeN(shown.d, zz, KDT_OBJECT_ID_TYPE, 0, &id.ZZ_ID) != RC_OK ||
            MDscSetValueTypeN(shown.d, db, KDT_DB_ID_TYPE, 0, &id.DB_ZZ_ID) != RC_OK)
            return RC_FAILED;
    }
    const int32_t last = FRM_Fro_GetLastSelectedElNum(list);
    // The new row goes just below the last selected one: with row 4 selected it is inserted at 5,
    // and with none selected (a negative number) at 0.
    const int32_t at = last < 0 ? 0 : last + 1;
    return FRM_Tbl_InsertRow(list, shown.d, 0, at, 1, 1);
}

// The steps of the creation; created and metas collect what this run made.
[[nodiscard]] Rc create_tree_type(MethCtx *ctx, std::string &suffix, std::vector<std::string> &created,
                                  std::vector<std::string> &metas)
{
    const char *method = "CreateTreeType";
    std::string tables, base, copy, title;
    // The list of tables must be given; an empty one records only the row.
    Rc rc = option(ctx, "TREE_TYPE_TABLES", tables);
    if (rc == RC_NOT_FOUND)
        rc = mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, method, "TREE_TYPE_TABLES");
    // For an optional option only a failed read counts; when it is absent the text stays empty and
    // the creation goes on.
    if (rc == RC_OK && option(ctx, "BASE_TYPE_SUFFIX", base) == RC_FAILED)
        rc = RC_FAILED;
    if (rc == RC_OK)
        rc = required(ctx, method, "NEW_TYPE_SUFFIX", suffix);
    if (rc == RC_OK && option(ctx, "COPY_INFO", copy) == RC_FAILED)
        rc = RC_FAILED;
    if (rc == RC_OK && option(ctx, "NEW_TYPE_TITLE", title) == RC_FAILED)
        rc = RC_FAILED;
    const std::vector<std::string> names = base_names(tables);
    // Posted before the result is tested, so the notice comes out for a run that ends on a bad
    // option as well.
    mess_report("N-0207-TRANS-CREATE_TREE_TYPE", "TRNS");
    if (rc != RC_OK)
        return rc;
    // Both suffixes are upper-cased before anything is built from them, so class names and the
    // stored row agree whatever case was typed.
    base = str_uppered(base);
    suffix = str_uppered(suffix);
    if (check_suffix(base, "BASE_TYPE_SUFFIX", true) != RC_OK || check_suffix(suffix, "NEW_TYPE_SUFFIX", false) != RC_OK)
        return RC_FAILED;

    // Names of both types first: nothing is created unless every one is valid.
    std::vector<std::string> from(names.size()), to(names.size());
    // from and to run parallel to names: the same index gives a base class and the class to be
    // made from it.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (class_name(names[i], base, from[i]) != RC_OK || class_name(names[i], suffix, to[i]) != RC_OK)
            return RC_FAILED;
    // Every base table is looked up before the first class is made, so a missing one stops the run
    // with nothing to undo.
    for (const std::string &t : from)
        if (FSQL_TableExists(t.c_str()) != RC_OK)
            return mess_report("S-0004-TRANS-TABNOTFOUND", "Tree Type", 1, t.c_str());

    // A base name whose class references another one of the list is made,
    // with its metadata, as a referencing class of that one: made here
    // again it would already exist. Only a class that did not exist before
    // this run counts as made by it.
    std::vector<bool> existed(names.size()), covered(names.size(), false);
    // Must be filled before the first creation; afterwards a class that was there all along could
    // not be told from one made on the way.
    for (std::size_t i = 0; i < names.size(); ++i)
        existed[i] = FSQL_TableExists(to[i].c_str()) == RC_OK;
    for (std::size_t i = 0; rc == RC_OK && i < names.size(); ++i) {
        // Example: two names, neither class existing. If the creation for the first also makes the
        // second, the second is found at i = 1 while existed[1] is false, so it is marked covered
        // and stays out of created.
        if (!existed[i] && FSQL_TableExists(to[i].c_str()) == RC_OK) {
            covered[i] = true;
            continue;
        }
        rc = CLASS_CreateReferences(from[i].c_str(), base.c_str(), suffix.c_str());
        if (rc == RC_OK)
            created.push_back(to[i]);
    }
    mess_report("N-0209-TRANS-UPDATE_REFERENCES", "TRNS");
    for (std::size_t i = 0; rc == RC_OK && i < names.size(); ++i) {
        if (!covered[i])
            rc = CLASS_CreateUpdateMeta(from[i].c_str(), to[i].c_str(), base.c_str(), suffix.c_str(), nullptr, nullptr);
        if (rc == RC_OK && !covered[i]) {
            // Noted before the commit, so that metadata whose commit fails is still among what the
            // undo removes.
            metas.push_back(to[i]);
            // Each class is committed by itself. From here on a rollback no longer takes it back,
            // which is why a later failure needs undo_creation and its lists.
            rc = trans_commit();
        }
        // Only the exact text "1" asks for the copy, the value the dialog writes for a checked
        // box. Covered classes get their records copied here too.
        if (rc == RC_OK && copy == "1") {
            free_buffers();
            // A failed copy does not fail the creation: rc is left alone, so the type is still
            // made, without those records. The class's metadata was committed earlier and is not
            // affected by the rollback.
            if (CLASS_CreateCopyRecs(from[i].c_str(), to[i].c_str()) != RC_OK) {
                rollback_after_failure();
                mess_report("S-0432-TRANS-COULD NOT PERFORM DATA COPY", kArea);
            }
        }
    }
    // Runs after a failed step too, so nothing buffered or described before the classes changed is
    // used by the steps that follow, the undo included.
    free_buffers();
    FSQL_FreeAllDescriptions();

    MDscOwner row;
    if (rc == RC_OK && blank(ctx->class_name))
        rc = mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", "Method ADD");
    if (rc == RC_OK)
        rc = tree_type_row(ctx, suffix, title, row);
    // The row is stored first because add_to_list may have to read its object id back.
    if (rc == RC_OK)
        rc = ETRN_InsertObj(ctx->class_name, row.d, 1, TRANS_END_NO_ROLLBACK, 1, 1, 1);
    if (rc == RC_OK)
        rc = add_to_list(ctx, row.d);
    // Committed last, so a failure to update the list leaves the row uncommitted and the caller's
    // rollback removes it.
    if (rc == RC_OK)
        rc = trans_commit();
    return rc;
}

// A descriptor of one string element of the length, holding value (none
// when null).
[[nodiscard]] Rc one_string(const char *name, short length, const char *value, MDscOwner &out)
{
    const char *names[] = {name};
    const short types[] = {KDT_STR_TYPE};
    const short lengths[] = {length};
    if (MDscCreate(&out.d, MDSC_NAMES_EACH, 1, nullptr, 1, names, types, lengths) != RC_OK)
        return RC_FAILED;
    // A null value leaves the element without one, the form used for a descriptor that is to
    // receive a result.
    return value == nullptr || MDscSetValue(out.d, name, 0, value) == RC_OK ? RC_OK : RC_FAILED;
}

// The suffix of the TREE_TYPE row with the title: 1, 5 none, 6 several, 3.
[[nodiscard]] Rc suffix_of_title(const char *cls, const std::string &title, std::string &suffix)
{
    MDscOwner where;
    if (one_string("TYPE_TITLE", 15, title.c_str(), where) != RC_OK)
        return RC_FAILED;
    // Counted first, so the record is fetched only when exactly one row has the title and the
    // suffix cannot come from an arbitrary one of several.
    long count = 0;
    if (META_GetCount(cls, where.d, &count, 1, TRANS_END_NO_ROLLBACK) != RC_OK)
        return RC_FAILED;
    if (count > 1)
        return RC_LOCKED;
    if (count == 0)
        return RC_NOT_FOUND;
    MDscOwner result;
    if (one_string("SUFFIX", 3, nullptr, result) != RC_OK)
        return RC_FAILED;
    const Rc rc = META_DB_RetrieveRecord(cls, where.d, result.d, 1, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK)
        return rc;
    // Upper-cased like the suffix the caller compares it with, so a difference in case alone is no
    // mismatch.
    suffix = str_uppered(element_text(result.d[0]));
    return RC_OK;
}

// Removes the row of the deleted type from the list the calling frame was
// opened from: the opener's current row, when it shows that title.
[[nodiscard]] Rc remove_from_list(MethCtx *ctx, const std::string &title)
{
    FrmObject *list = ctx->frame != nullptr ? ctx->frame->invoking_obj : nullptr;
    if (!is_table(list))
        return RC_OK;
    const MethCtx *opener = ctx->frame->invocation_ctx;
    // position is an index into the opener's row_ids, so it must lie from 0 to row_count - 1; a
    // value of -1 or one equal to row_count means there is no current row to work on.
    if (opener == nullptr || opener->row_ids == nullptr || opener->position < 0 ||
        opener->position >= opener->row_count)
        return mess_report("E-0233-COMM-NO_CURR_ROW", "Method DELETE");
    // The opener keeps row ids, while the table functions below take row numbers, so the id is
    // translated first.
    int32_t row = -1;
    if (FRM_GetRowNoByRowID(list, opener->row_ids[opener->position], &row) != RC_OK)
        return RC_FAILED;
    const void *shown = FRM_Fro_GetValueByName(list, "TYPE_TITLE", ctx->class_name, nullptr, row);
    // The list's current row may be another type than the one deleted. It then stays and the
    // result is still 1, since the database row is already gone.
    if (shown != nullptr && trimmed(static_cast<const char *>(shown)) != title)
        return RC_OK;
    return FRM_Tbl_DeleteRow(list, row);
}

// Deletes the TREE_TYPE row of the title (the one whose suffix was checked),
// whatever row the list shows as current.
[[nodiscard]] Rc delete_row(MethCtx *ctx, const std::string &title)
{
    MDscOwner key;
    if (one_string("TYPE_TITLE", 15, title.c_str(), key) != RC_OK)
        return RC_FAILED;
    const Rc rc = ETRN_DeleteGroup(ctx->class_name, 1, key.d, 2, 0, 1, 1);
    // The list is touched only after the database row was deleted, so a refused deletion leaves
    // the display as it was.
    if (rc != RC_OK)
        return rc;
    return remove_from_list(ctx, title);
}

// Codes beside 1 and 3: 5 when no suffix is given, 6 when several rows have the title, 0 when
// dropping a class or its metadata failed. Codes from deleting the row or from the commit pass
// through.
[[nodiscard]] Rc delete_tree_type(MethCtx *ctx, std::string &suffix)
{
    const char *method = "DeleteTreeType";
    std::string tables, title;
    Rc rc = option(ctx, "TREE_TYPE_TABLES", tables);
    if (rc == RC_NOT_FOUND)
        rc = mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, method, "TREE_TYPE_TABLES");
    if (rc == RC_OK)
        rc = required(ctx, method, "TYPE_TITLE", title);
    // Any result but found becomes 5, without the E-0129 message that a missing title gets; an
    // empty suffix ends the same way.
    if (rc == RC_OK && option(ctx, "TYPE_SUFFIX", suffix) != RC_OK)
        rc = RC_NOT_FOUND;
    if (rc == RC_OK && suffix.empty())
        rc = RC_NOT_FOUND;
    mess_report("N-0208-TRANS-DELETE_TREE_TYPE", "TRNS");
    if (rc != RC_OK)
        return rc;
    suffix = str_uppered(suffix);
    if (check_suffix(suffix, "TYPE_SUFFIX", false) != RC_OK)
        return RC_FAILED;

    long count = 0;
    // No condition is given, so all tree types are counted, not just those with this title.
    if (META_GetCount(kTreeTypeClass, nullptr, &count, 1, TRANS_END_NO_ROLLBACK) != RC_OK)
        return RC_FAILED;
    // The last tree type cannot be deleted: with one row the method stops here, with two it goes
    // on.
    if (count < 2)
        return mess_report("E-2007-TREE_TYPE-ERROR", "Method DEL");
    if (blank(ctx->class_name))
        return mess_report("E-0101-COMM-CLASS_NOT_SPECIFIED", "Method DEL");

    // The title, the suffix and the row deleted must name one tree type.
    std::string held;
    rc = suffix_of_title(ctx->class_name, title, held);
    // The comma expression reports the message but returns 6, so the caller can tell a duplicate
    // title from the other refusals.
    if (rc == RC_LOCKED)
        return mess_report("E-0002-TRANS-DUPLICATED_KEY", "Tree Type", 1, "TYPE_TITLE"), RC_LOCKED;
    // A title that is not there and one stored with another suffix get the same message. Without
    // the comparison, the tables of one type could be dropped and the row of another deleted.
    if (rc == RC_NOT_FOUND || (rc == RC_OK && held != suffix))
        return mess_report("S-0003-TRANS-ATTNOTFOUND", "Tree Type", 2, "TYPE_TITLE", kTreeTypeClass);
    if (rc != RC_OK)
        return RC_FAILED;

    // The first loop only builds and checks the names; dropping starts in the second, so an
    // unknown class late in the list stops the run while all classes are still there.
    const std::vector<std::string> names = base_names(tables);
    std::vector<std::string> classes;
    for (const std::string &base : names) {
        std::string cls;
        if (class_name(base, suffix, cls) != RC_OK)
            return RC_FAILED;
        // Only a class that the catalogue knows is ever dropped.
        if (get_class(cls.c_str(), nullptr) != RC_OK)
            return mess_report("S-0004-TRANS-TABNOTFOUND", "Tree Type", 1, cls.c_str());
        classes.push_back(cls);
    }
    // A class without a table is skipped here, but its metadata is still removed by the loop
    // below.
    for (const std::string &cls : classes)
        if (FSQL_TableExists(cls.c_str()) == RC_OK && CLASS_DeleteReferences(cls.c_str(), suffix.c_str()) != RC_OK)
            return RC_DB_ERROR;
    mess_report("N-0209-TRANS-UPDATE_REFERENCES", "TRNS");
    for (const std::string &cls : classes)
        if (CLASS_DeleteUpdateMeta(cls.c_str(), suffix.c_str()) != RC_OK)
            return RC_DB_ERROR;
    free_buffers();
    FSQL_FreeAllDescriptions();

    // The row goes after the classes, so if dropping them fails the type stays listed under its
    // title.
    rc = delete_row(ctx, title);
    if (rc != RC_OK)
        return rc;
    return trans_commit();
}

// Reads the dialog panel named by OBJ_NAME: 1 with the panel, else 3.
[[nodiscard]] Rc dialog_panel(MethCtx *ctx, const char *method, FrmObject **panel)
{
    std::string name;
    if (METH_GetOption(ctx, "OBJ_NAME", name) != RC_OK || trimmed(name).empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, method, "OBJ_NAME");
    *panel = FRM_GetObjByID(trimmed(name).c_str(), ctx->frame);
    // An unknown panel gives 3 with no message from here, unlike a missing OBJ_NAME.
    return *panel != nullptr ? RC_OK : RC_FAILED;
}

// A dialog element: 1 with its text, else 3 reported (also when it must
// not be empty and is).
[[nodiscard]] Rc dialog_element(FrmObject *panel, const char *method, const char *name, bool not_empty,
                                std::string &value, short *as_short = nullptr)
{
    const MDscEl *el = panel_element(panel, name);
    if (el == nullptr)
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, method, name);
    value = element_text(*el);
    // Set to -1 first, so an element that is not a Short, or has no value, cannot pass for a
    // checked box.
    if (as_short != nullptr) {
        *as_short = -1;
        if (el->value != nullptr && data_type_of(el->type) == DataType::Short)
            std::memcpy(as_short, el->value, sizeof *as_short);
    }
    if (not_empty && value.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, method, name);
    return RC_OK;
}

// A field of a tree-type dialog as it goes into PARAM: one that may be empty
// is left out when it is; a check box gives 1 (checked) or 0.
struct DialogField {
    const char *name;
    // When true, an empty field stops the method with E-0129; when false, its pair is just left
    // out of PARAM.
    bool not_empty;
    bool check_box;
};

// The dialog panel's fields as "NAME=value" pairs joined by commas, into the
// client data's PARAM.
template <size_t N>
[[nodiscard]] Rc dialog_to_param(MethCtx *ctx, const char *method, const DialogField (&fields)[N])
{
    FrmObject *panel = nullptr;
    if (dialog_panel(ctx, method, &panel) != RC_OK)
        return RC_FAILED;
    std::string values[N];
    short checked[N] = {};
    // All fields are read before any text is built, so one bad field leaves PARAM as it was.
    for (size_t i = 0; i < N; ++i)
        if (dialog_element(panel, method, fields[i].name, fields[i].not_empty, values[i],
                           fields[i].check_box ? &checked[i] : nullptr) != RC_OK)
            return RC_FAILED;
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        // Only 1 counts as checked; 0 and the -1 of an unset box both give "0". The pair is always
        // written, so unchecked is stated and not merely absent.
        if (fields[i].check_box)
            values[i] = checked[i] == 1 ? "1" : "0";
        else if (!fields[i].not_empty && values[i].empty())
            continue;
        // With no base suffix, title Main, suffix AB and an unchecked box, the text is
        // "NEW_TYPE_TITLE=Main,NEW_TYPE_SUFFIX=AB,COPY_INFO=0".
        text += (text.empty() ? "" : ",") + std::string(fields[i].name) + "=" + values[i];
    }
    return DCOM_GEN_AnalizeParam(text.c_str(), ctx->cld, "PARAM");
}

} // namespace

// Accepts one to three ASCII letters or digits in either case: "A1" passes, while "", "ABCD" and
// "A_" do not. Callers upper-case the suffix themselves.
bool tree_valid_suffix(const std::string &suffix)
{
    if (suffix.empty() || suffix.size() > 3)
        return false;
    for (char c : suffix)
        if (!std::isalnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) > 127)
            return false;
    return true;
}

Rc TREE_CreateTreeType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_CreateTreeType");
    std::string suffix;
    std::vector<std::string> created, metas;
    if (create_tree_type(ctx, suffix, created, metas) == RC_OK)
        return RC_OK;
    // The open transaction is rolled back before the undo, so undo_creation's final commit cannot
    // store the leftovers of the failed step.
    if (FSQL_GetTransState() != TRANS_IDLE)
        rollback_after_failure();
    mess_report("N-0204-TRANS-NO_ADD", "TRNS");
    // The caller gets the undo's code, 3 or 0, whatever code the creation itself ended with.
    return undo_creation(created, metas, suffix);
}

Rc TREE_DeleteTreeType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_DeleteTreeType");
    std::string suffix;
    const Rc rc = delete_tree_type(ctx, suffix);
    if (rc != RC_OK) {
        // Only what is still uncommitted can be taken back here; unlike the creation, the method
        // then returns the failing step's own code.
        if (FSQL_GetTransState() != TRANS_IDLE)
            rollback_after_failure();
        mess_report("N-0206-TRANS-NO_DELETE", "TRNS");
    }
    return rc;
}

Rc TREE_NewTreeType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_NewTreeType");
    // The names are those CreateTreeType reads as options, so they must stay the same in both
    // places. The list of tables is not a dialog field and has to come from the method's own
    // options.
    static const DialogField kFields[] = {{"BASE_TYPE_SUFFIX", false, false},
                                          {"NEW_TYPE_TITLE", true, false},
                                          {"NEW_TYPE_SUFFIX", true, false},
                                          {"COPY_INFO", false, true}};
    return dialog_to_param(ctx, "NewTreeType", kFields);
}

Rc TREE_RemTreeType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_RemTreeType");
    // The suffix may be empty here: it is then left out of PARAM, and DeleteTreeType returns 5 if
    // it finds no TYPE_SUFFIX elsewhere.
    static const DialogField kFields[] = {{"TYPE_SUFFIX", false, false}, {"TYPE_TITLE", true, false}};
    return dialog_to_param(ctx, "RemTreeType", kFields);
}

Rc TREE_GetLinkClassBySuffix(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_GetLinkClassBySuffix");
    const char *method = "GetLinkClassBySuffix";
    std::string table, suffix_fld, link_fld;
    if (required(ctx, method, "TREE_TYPE_TABLE", table) != RC_OK)
        return RC_FAILED;
    // Without a suffix field the method ends quietly with 5, before TYPE_LINK_FLD is even looked
    // for.
    if (option(ctx, "SUFFIX_FLD", suffix_fld) != RC_OK || suffix_fld.empty())
        return RC_NOT_FOUND;
    if (required(ctx, method, "TYPE_LINK_FLD", link_fld) != RC_OK)
        return RC_FAILED;
    std::string suffix;
    FrmObject *target = ctx->target;
    // For a target that is not a panel the suffix stays empty, and the class name is built from
    // the table name with that.
    if (is_panel(target)) {
        const MDscEl *el = panel_element(target, suffix_fld);
        if (el == nullptr)
            return RC_FAILED;
        suffix = element_text(*el);
    }
    char cls[33] = "";
    if (CLASS_GetNewClass(table.c_str(), suffix.c_str(), cls) != RC_OK)
        return RC_FAILED;
    // The class name was built first, so a name that cannot be formed gives 3 even where there is
    // no field to receive it.
    if (target == nullptr || field_of(link_fld, target) == nullptr)
        return RC_OK;
    if (panel_element(target, link_fld) == nullptr)
        return RC_FAILED;
    return FRM_Pnl_SetValueByID(str_uppered(link_fld).c_str(), target, str_uppered(cls).c_str(), 0);
}

Rc TREE_GetTreeType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_GetTreeType");
    std::string title, title_fld;
    Rc rc = option(ctx, "TYPE_TITLE", title);
    if (rc == RC_FAILED)
        return RC_FAILED;
    const MethCtx *opener = ctx->frame != nullptr ? ctx->frame->invocation_ctx : nullptr;
    // The method's own option comes first; the context that opened the frame is asked only when
    // that is absent or empty.
    if ((rc != RC_OK || title.empty()) && opener != nullptr)
        rc = option(opener, "TYPE_TITLE", title);
    if (rc != RC_OK || title.empty())
        return mess_report("E-0129-COMM-WRONG_METH_OPTION", kArea, 2, "GetTreeType", "TYPE_TITLE");
    if (option(ctx, "TITLE_FLD", title_fld) != RC_OK || title_fld.empty())
        return RC_NOT_FOUND;
    if (!is_panel(ctx->target))
        return RC_OK;
    return set_text_field(ctx->target, title_fld, title, 1);
}

Rc TREE_GetDefTreeType(MethCtx *ctx, uint16_t)
{
    TraceScope trace("TREE_GetDefTreeType");
    const char *method = "GetDefTreeType";
    std::string base, title, suffix, suffix_fld, title_fld, link_fld;
    if (required(ctx, method, "BASE", base) != RC_OK || required(ctx, method, "TYPE_TITLE", title) != RC_OK)
        return RC_FAILED;
    // These three must be present but may be empty; an empty suffix is a valid case that gives the
    // plain base name below.
    if (option(ctx, "TYPE_SUFFIX", suffix) != RC_OK || option(ctx, "SUFFIX_FLD", suffix_fld) != RC_OK ||
        option(ctx, "TITLE_FLD", title_fld) != RC_OK)
        return RC_NOT_FOUND;
    if (required(ctx, method, "TYPE_LINK_FLD", link_fld) != RC_OK)
        return RC_FAILED;
    // With base LINK and suffix ab the link class becomes LINK_AB; with an empty suffix it is
    // LINK, with no underscore.
    suffix = str_uppered(suffix);
    // Only the suffix is upper-cased: the base name stays as configured.
    const std::string link = suffix.empty() ? base : base + "_" + suffix;
    // The limit applies to the joined name: a base of 30 characters with suffix AB makes 33 and is
    // refused before any field is set.
    if (link.size() > 32)
        return mess_report("E-1021-ATTR-ATTRTOOLONG", "Attributes", 1, link.c_str());
    if (!is_panel(ctx->target))
        return RC_OK;
    // Fields the panel lacks are skipped with 1, so only a failed setting stops the sequence;
    // fields set before it keep their new values.
    Rc rc = set_text_field(ctx->target, suffix_fld, suffix, 0);
    if (rc == RC_OK)
        rc = set_text_field(ctx->target, link_fld, link, 0);
    if (rc == RC_OK)
        rc = set_text_field(ctx->target, title_fld, title, 1);
    return rc;
}

Rc TREE_CheckChangePriv(MethCtx *, uint16_t)
{
    TraceScope trace("TREE_CheckChangePriv");
    int16_t value = 0;
    const Rc rc = STUP_GetValue("TREE_TYPE_CHANGE", &value, KDT_SHORT_TYPE, sizeof value, "*");
    // Only a stored value of exactly 1 permits the change; an unreadable setting refuses it like
    // any other value.
    if (rc == RC_OK && value == 1)
        return RC_OK;
    mess_report("E-0033-AUTH-NOAUTH", kArea, 1, "TREE_TYPE_CHANGE");
    // Both refusals report the same message, but the code differs: 3 when the setting was read and
    // is not 1, 5 when it could not be read.
    return rc == RC_OK ? RC_FAILED : RC_NOT_FOUND;
}

// The strings are the names under which the methods are registered, without the TREE_ prefix of
// the functions; renaming a function leaves them unchanged.
const MethTable treetype_method_table[] = {
    {"CreateTreeType", meth_address(&TREE_CreateTreeType)},
    {"DeleteTreeType", meth_address(&TREE_DeleteTreeType)},
    {"NewTreeType", meth_address(&TREE_NewTreeType)},
    {"RemTreeType", meth_address(&TREE_RemTreeType)},
    {"GetLinkClassBySuffix", meth_address(&TREE_GetLinkClassBySuffix)},
    {"GetTreeType", meth_address(&TREE_GetTreeType)},
    {"GetDefTreeType", meth_address(&TREE_GetDefTreeType)},
    {"CheckChangePriv", meth_address(&TREE_CheckChangePriv)},
};

Rc TREE_RegisterMethods()
{
    return meth_register_rows(treetype_method_table);
}
