// api/modify/api_modf.h - what the modifying exports of the library share inside
// it: the commit-mode test and the end of a call, key generation, the
// insertion path with its list of generated keys by placeholder, and the
// one-object update and delete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/api_common.h"
#include "core/mdsc.h"
#include "core/result.h"

struct MDscEl;

namespace api {

class KeptDescr;

// A working descriptor freed, with its elements, when it goes out of scope.
struct OwnedDescr {
    MDscEl *d = nullptr;
    OwnedDescr() = default;
    OwnedDescr(const OwnedDescr &) = delete;
    OwnedDescr &operator=(const OwnedDescr &) = delete;
    ~OwnedDescr() { MDscFree(d, 1); }
};

// 0 to 4.
bool valid_mode(short mode);
// The start of a modification: a session, then the arguments given and a
// valid mode (S-0208-COMM-INVPARAM naming fn otherwise). RC_OK or RC_FAILED.
[[nodiscard]] Rc modify_start(bool given, short mode, const char *fn);
// Ends the transaction of an API operation: a success (1, and 5 when
// five_ok) commits under modes 1 and 3, anything else rolls back under
// modes 0 and 1; modes 2 and 4 leave it alone. Returns rc, or the commit's
// failure.
Rc end_call(Rc rc, short mode, bool five_ok = false);

// The next key of a class attribute from its mask into key (the key
// column's width plus one bytes: *width gets it when given). save 1 locks
// and saves the mask's CURRENT_KEY; mask_id (16 bytes) and previous
// (MASK_TEXT_LEN + 1) get the mask and its previous CURRENT_KEY when given.
// Checks the session, the class and the attribute; name is the reporting
// operation. 1, 5 (no mask, reported) or 3. current_project, when given,
// is the session's current project as already read for the call ("" for
// none); else it is read here.
Rc generate_key(const char *name, const char *area, const char *cls, const char *attr, short save, std::string *key,
                std::string *mask_id, std::string *previous, const std::string *current_project = nullptr);

// The insertion path: *copy gets the working copy (the values written on
// success; the caller frees it with MDscFree(.., 1)), null when none was made.
// current_project as for generate_key.
Rc insert_resolve(const char *cls, const MDscEl *descr, short mode, short check_udt, MDscEl **copy,
                  const std::string *current_project = nullptr);
// The same with the working copy lent by *copy for the call and kept for
// the next insert of its shape (api_keptdescr.h).
Rc insert_resolve_kept(const char *cls, const MDscEl *descr, short mode, short check_udt, KeptDescr *copy,
                       const std::string *current_project = nullptr);
Rc insert_obj(const char *cls, const MDscEl *descr, short mode, short check_udt);

// Records the key generated for a placeholder.
int record_sysid(const std::string &placeholder, const std::string &key);

// One object: the key (ZZ_ID and DB_ZZ_ID, else the main identifier), its
// delete and its update.
Rc DAPI_Modf_GetIdMDsc(const char *cls, const MDscEl *descr, MDscEl **key);
// Whether the key names a stored object of the class: 1, 5 when it names
// none, 3 without a session or for a bad argument (S-0208). The transaction
// ends by the commit mode as end_call says (mode 4 as 0).
Rc DAPI_Modf_ValidateDBObjUniq(const char *cls, const MDscEl *key, short mode);
Rc delete_one(const char *cls, const MDscEl *descr, short ref_mode, short mode);
Rc update_one(const char *cls, const MDscEl *descr, short propagate, short mode);

} // namespace api

namespace api {
Rc key_attr_checked(const char *cls, const char *attr, int *width);
Rc first_key(const char *cls, const char *attr, std::string *key, const std::string *current_project = nullptr);
} // namespace api

struct ClassAttr;

namespace api {

// Name and value text of one attribute of a working descriptor.
struct NamedText {
    std::string name;
    std::string value;
};

// A client descriptor of texts, names and values as given, each element as
// wide as its value and at least min_width; null when none could be made.
MDscEl *text_descr(const std::vector<NamedText> &v, std::size_t min_width = 1);

// The class's attributes in their order (ZZ_ID and DB_ZZ_ID not among them).
std::vector<const ClassAttr *> class_attributes(const std::string &cls);

// What an insert reads of each attribute of a class, names and references
// without trailing blanks, in the class's order (ZZ_ID and DB_ZZ_ID not
// among them). Kept per class while the metadata cache discards nothing.
struct PlanAttr {
    std::string name;
    short type = 0;
    short length = 0;
    std::string class_ref; // CLASS_REFERENCE
    std::string attr_ref;  // ATTR_REFERENCE
};
// Who an attribute refers to among the session's current objects.
enum class SessionRef { Project, User };
struct ClassPlan {
    std::vector<PlanAttr> attrs;
    // What the insert path asks of every object, found once for the plan:
    // which attributes it fills itself the class has, and the attributes
    // (positions in attrs, in their order) that refer to the current
    // project's PROJECT_ID or the current user's USER_NAME.
    bool has_revision = false, has_date_eff_thru = false, has_date_eff_from = false, has_effc_to_date = false,
         has_create_date = false, has_reject_by = false, has_reject_to = false;
    std::vector<std::pair<std::size_t, SessionRef>> session_refs;
    const PlanAttr *find(std::string_view name) const
    {
        for (const PlanAttr &a : attrs)
            if (a.name == name)
                return &a;
        return nullptr;
    }
};
// The plan of a class; an unknown class has no attributes.
std::shared_ptr<const ClassPlan> class_plan(const std::string &cls);
// The attribute names of the class's main identifier.
std::vector<std::string> main_keys(const std::string &cls);
// The same, kept per class while the metadata cache discards nothing.
std::shared_ptr<const std::vector<std::string>> kept_main_keys(const std::string &cls);
// The elements of a descriptor as names (trimmed, upper case) and texts.
std::vector<NamedText> texts_of(const MDscEl *descr);
// The name and the text of one element as texts_of gives them.
std::string text_name(const MDscEl &el);
std::string element_text(const MDscEl *descr, short i);
// A descriptor of the class's column types holding the texts, converted. 1
// or 3 (an attribute the class lacks: E-0125; a value that does not convert).
Rc typed_descr(const std::string &cls, const std::vector<NamedText> &values, MDscEl **out);
// The same in a descriptor lent by *out and kept for the next call of its
// shape; plan is the class's (as class_plan gives it).
Rc typed_descr_kept(const std::string &cls, const ClassPlan &plan, const std::vector<NamedText> &values,
                    KeptDescr *out);
// The project link row of a written working copy: the copy's values (as
// texts_of gives them) that the link class has, except ZZ_ID, DB_ZZ_ID,
// PROJECT_ID and ZZ_OWNER, then PROJECT_ID (the project trimmed) and
// ZZ_OWNER 1.
std::vector<NamedText> link_row_texts(const MDscEl *written, const ClassPlan &link_plan, const std::string &project);
// The same row as typed_descr_kept(link, *link_plan, link_row_texts(..))
// makes it, the same result and messages, built from the copy's values
// without the texts in between; which of the copy's elements go into the
// row is kept for the next copy of the same names.
Rc link_row_kept(const std::string &link, const std::shared_ptr<const ClassPlan> &link_plan, const MDscEl *written,
                 const std::string &project, KeptDescr *out);
// The table name of a class (its class name when it has none).
std::string table_of(const std::string &cls);
// Rows of the class's table whose columns equal the descriptor's values.
Rc count_rows(const std::string &cls, const MDscEl *where, long *count);
// The class's rows (whole, with ZZ_ID and DB_ZZ_ID) whose columns equal
// the descriptor's values, at most limit (0: all). 1 or the failure.
Rc select_rows(const std::string &cls, MDscEl *where, std::vector<std::vector<NamedText>> *out, int32_t limit = 0);
// A text longer than its column: S-0218 naming the attribute and its length, 3.
Rc check_lengths(const std::string &cls, const std::vector<NamedText> &values);

} // namespace api

// The table lists of an order's copy of its route map: target tables named
// with their source tables as text values (an empty source: the same table
// of the source order). The EO form list (13 elements; 17 with the order's
// link tables), the route part of it for a copy without links (9), and the
// map tables of a route for a copy of a route map (11, sources empty). The
// caller frees the list with MDscFree(.., 1).
MDscEl *DAPI_MDscCreateFCtablist(bool with_links);
MDscEl *DAPI_MDscCreateFCtablistForCopy();
MDscEl *DAPI_MDscCreateFCtablistCopy();

namespace api {
// Engineering orders and route maps (api_eo.cpp).
Rc insert_eo(const MDscEl *descr, short mode);
Rc update_eo(const MDscEl *descr, short mode);
Rc insert_route(const MDscEl *descr, short mode);
Rc create_eo(std::vector<NamedText> values, const std::vector<NamedText> *source, int list_kind, short mode,
             std::string *new_id);
Rc create_route(std::vector<NamedText> values, const std::vector<NamedText> *source, short mode, std::string *new_id);
} // namespace api

namespace api {
// The project link class of a class ("" when it has none) and the insert
// of an object with its link to the current project (api_objexp.cpp).
std::string project_link_class(const std::string &cls);
Rc insert_and_link(const std::string &cls, const MDscEl *descr, const std::string &link, short mode, short check_udt,
                   MDscEl **copy_out);
} // namespace api
