// cadbridge/cad_relations.cpp - the relation lists a document record
// carries: logically linked documents, parents and children in the document
// structure, datasets; filled as fresh zeroed arrays the record owns, and
// released again.
//
// A child linked in several revisions appears once, in the revision that is
// effective for the parent (today when the parent's revision is current,
// else at the parent revision's DATE_EFF_FROM), whatever the order of its
// rows; a child without an effective revision is left out.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "cadbridge/cad_keyquery.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

// Whether the key and revision of a caller's record end inside their
// fields; a record whose text runs past its field is refused unread.
bool key_terminated(const char *who, const CadDocRecord &doc)
{
    // The search stops at the end of each field, so a text without a terminator is found without
    // reading past it. The list functions call this before their first debug line, because %s and
    // the later calls read the fields as C strings.
    if (std::memchr(doc.key, '\0', sizeof doc.key) != nullptr &&
        std::memchr(doc.revision, '\0', sizeof doc.revision) != nullptr)
        return true;
    debug("%s Error: the key or revision of the record runs past its field\n", who);
    return false;
}

// The memory comes from calloc, so it has to be released with std::free, as free_list does, and T
// must be a plain record that needs no constructor. Fields that the fill loops do not set, such as
// an element's own list counts, stay zero.
template <class T> T *zeroed(int32_t count)
{
    return static_cast<T *>(std::calloc(static_cast<std::size_t>(count), sizeof(T)));
}

// The date the logical and parent lists are read at: "" (today) for a
// revision effective for ever, else its DATE_EFF_FROM.
int relation_date(const CadDocRecord &doc, std::string &date)
{
    char value[cad::kField] = "";
    // The end date decides first: only the exact text FOREVER gives the empty date. Any other end
    // date leads to a second read for DATE_EFF_FROM, and a failed read hands its result back with
    // the date left unchanged.
    int rc = CAD_GetDocAttr(doc.key, doc.revision, "DATE_EFF_THRU", sizeof value, value);
    if (rc != 1)
        return rc;
    if (std::strcmp(value, "FOREVER") == 0) {
        date.clear();
        return 1;
    }
    rc = CAD_GetDocAttr(doc.key, doc.revision, "DATE_EFF_FROM", sizeof value, value);
    if (rc == 1)
        date = value;
    return rc;
}

// Shared body of the logical and parent lists, which differ only in the link kind and in the
// fields that list and count point to. Both pointers are null when doc is null, so that check has
// to stay ahead of any use of them. The list pointer is overwritten without a release, so a record
// that already holds a list goes through the matching free function first.
Status linked_docs(const char *who, CadDocRecord *doc, short kind, CadDocRecord **list, int32_t *count)
{
    if (doc == nullptr || !key_terminated(who, *doc))
        return 3;
    debug("%s Input: key(%s) revision(%s)\n", who, doc->key, doc->revision);
    std::string date;
    int rc = relation_date(*doc, date);
    if (rc != 1)
        return rc;
    ApiDescrHandle d = nullptr, first = nullptr;
    ApiQueryHandle q = nullptr;
    rc = PRL_DescrAddAttr(&d, "DOC_KEY", doc->key);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&d, "REVISION", doc->revision);
    cad::clear_api_messages();
    if (rc == 1)
        rc = PRL_get_link_objects_cur_rev(kind, "DOC", "DOC", d, date.c_str(), &q, &first);
    // The descriptor can exist even when adding the second attribute failed, so it is released on
    // every result and not just after a successful query.
    if (d != nullptr)
        PRL_DescrFree(&d);
    int32_t n = 0;
    if (rc == 1 && PRL_QueryGetCount(q, &n) != 1)
        rc = 3;
    if (rc != 1) {
        // Result 5 is passed on to the caller with a count of 0, but no messages are displayed for
        // it; any other failure displays them.
        if (rc != 5)
            CAD_MsgDisplay();
        *count = 0;
        PRL_QueryClose(&q);
        debug("%s Exit: (%d)\n", who, rc);
        return rc;
    }
    *count = n;
    // A successful query with no rows returns 1 with a count of 0 and leaves the list pointer
    // untouched, so callers go by the count and not by the pointer.
    if (n > 0) {
        CadDocRecord *array = zeroed<CadDocRecord>(n);
        if (array == nullptr) {
            debug("%s  Error: Not enough memory\n", who);
            *count = 0;
            PRL_QueryClose(&q);
            return 3;
        }
        // Every row takes the slot of its own number, which keeps the count equal to the row
        // count. Only key and revision are filled here; name, status and format of these elements
        // stay zero, unlike those of the children.
        for (int32_t i = 0; i < n; ++i) {
            ApiDescrHandle row = PRL_GoNum(q, i);
            std::string key, revision;
            key = cad::attr_text(row, "DOC_KEY", 257);
            revision = cad::attr_text(row, "REVISION", 10);
            cad::put_field(array[i].key, sizeof array[i].key, key);
            cad::put_field(array[i].revision, sizeof array[i].revision, revision);
        }
        *list = array;
    }
    PRL_QueryClose(&q);
    debug("%s Exit: (1)\n", who);
    return 1;
}

// The revision of a document effective today or at the date; the API
// library's result.
int effective_at(const std::string &key, bool current, const std::string &date, std::string &revision)
{
    // The flag picks the call: with current set the date is ignored, otherwise it is passed on.
    // The output revision is written, trimmed, only on result 1, so a caller's string keeps its
    // old value on failure.
    ApiDescrHandle d = nullptr;
    const int added = PRL_DescrAddAttr(&d, "DOC_KEY", key.c_str());
    if (added != 1)
        return added;
    char buf[257] = "";
    int32_t needed = 0;
    const int rc = current ? PRL_GetEffectiveRevision("DOC", d, buf, sizeof buf, &needed)
                           : PRL_GetEffectiveRev("DOC", d, date.c_str(), buf, sizeof buf, &needed);
    PRL_DescrFree(&d);
    if (rc == 1)
        revision = cad::rtrim(buf);
    return rc;
}

// One child from its row: key and revision as read, the other fields from
// the row.
void write_child(CadDocRecord &element, ApiDescrHandle row, const std::string &key, const std::string &revision)
{
    // Key and revision are passed in and not read again, so the element carries exactly the values
    // by which CAD_GetChildLinks chose the row.
    const std::string name = cad::attr_text(row, "DOC_NAME", 257);
    const std::string status = cad::attr_text(row, "STATUS", 10);
    const std::string format = cad::attr_text(row, "APP_FORMAT_TYPE", 10);
    cad::put_field(element.key, sizeof element.key, key);
    cad::put_field(element.revision, sizeof element.revision, revision);
    cad::put_field(element.name, sizeof element.name, name);
    element.status = cad::leading_int(status);
    element.app_format_type = cad::leading_int(format);
}

// The void pointer lets one helper serve both document and dataset arrays. An array is released
// only while its count is above 0, so code that sets a count to 0 must deal with the array itself.
// Pointer and count are reset together, which makes a second call harmless. Lists hanging from the
// elements are not followed; they have to be released before the array.
void free_list(const char *who, void **list, int32_t *count)
{
    debug("%s Enter...\n", who);
    if (*count > 0 && *list != nullptr) {
        std::free(*list);
        *list = nullptr;
        *count = 0;
    }
    debug("%s Exit...\n", who);
}

} // namespace

CADBRIDGE_EXPORT Status CAD_GetLogicalLinks(CadDocRecord *doc)
{
    // Kind 2 selects the logical links. The conditionals avoid forming a member address from a
    // null doc; linked_docs then answers 3.
    return linked_docs("CAD_GetLogicalLinks", doc, 2, doc ? &doc->logical_links : nullptr,
                       doc ? &doc->logical_count : nullptr);
}
CADBRIDGE_EXPORT Status get_logical_links(CadDocRecord *doc) { return CAD_GetLogicalLinks(doc); }

CADBRIDGE_EXPORT Status CAD_GetParentLinks(CadDocRecord *doc)
{
    return linked_docs("CAD_GetParentLinks", doc, 5, doc ? &doc->parent_links : nullptr,
                       doc ? &doc->parent_count : nullptr);
}
CADBRIDGE_EXPORT Status get_parent_links(CadDocRecord *doc) { return CAD_GetParentLinks(doc); }

// Works in passes over one open query: read key and revision of each row, look up the effective
// revisions of all keys in one call, choose one source row per child, then write the chosen rows.
// The record receives the new array only at the very end.
CADBRIDGE_EXPORT Status CAD_GetChildLinks(CadDocRecord *doc)
{
    const cad::Scope scope("CAD_GetChildLinks");
    if (doc == nullptr || !key_terminated("CAD_GetChildLinks", *doc))
        return scope.exit(3);
    debug("CAD_GetChildLinks Input: key(%s) revision(%s)\n", doc->key, doc->revision);
    // Trimmed because effective_at returns trimmed text; with trailing blanks left on, a current
    // revision would compare as not current and the children would be read at the wrong date.
    const std::string own = cad::rtrim(doc->revision);
    std::string today;
    int rc = effective_at(doc->key, true, "", today);
    const bool current = rc == 1 && today == own;
    ApiQueryHandle q = nullptr;
    ApiDescrHandle first = nullptr;
    // The query takes "*" and "?" as wildcards: a pattern names no document
    // and has no children, whichever documents it matches.
    if (rc == 1 && !cad::exact_key(doc->key, doc->revision))
        rc = 5;
    if (rc == 1) {
        ApiDescrHandle d = nullptr;
        rc = PRL_DescrAddAttr(&d, "DOC_KEY", doc->key);
        cad::clear_api_messages();
        if (rc == 1)
            rc = PRL_DescrAddAttr(&d, "REVISION", doc->revision);
        if (rc == 1)
            rc = PRL_get_doc_sons(d, &q, &first);
        if (d != nullptr)
            PRL_DescrFree(&d);
    }
    int32_t rows = 0;
    if (rc == 1 && PRL_QueryGetCount(q, &rows) != 1)
        rc = 3;
    // Common exit for every earlier step: each one runs only while rc is 1, so the first other
    // result arrives here unchanged. A key that is a pattern ends here with 5, not with an empty
    // success.
    if (rc != 1) {
        if (rc != 5)
            CAD_MsgDisplay();
        doc->child_count = 0;
        PRL_QueryClose(&q);
        return scope.exit(rc);
    }
    std::string date;
    // Only a parent that is not current needs its own start date. If its row or the attribute
    // cannot be read, the date is emptied, and the look-up below then falls back to the system
    // date.
    if (!current) {
        cad::ObjectQuery own_row;
        if (own_row.run("DOC", {{"DOC_KEY", doc->key}, {"REVISION", doc->revision}}) != 1 ||
            cad::read_attr(own_row.first(), "DATE_EFF_FROM", date, 257) != 1)
            date.clear();
    }
    doc->child_count = rows;
    if (rows == 0) {
        PRL_QueryClose(&q);
        return scope.exit(1);
    }
    // One slot per row is the upper limit, since a row yields at most one child. Rows merged or
    // left out leave unused zeroed slots at the end, beyond the final child_count.
    CadDocRecord *array = zeroed<CadDocRecord>(rows);
    if (array == nullptr) {
        debug("CAD_GetChildLinks  Error: Not enough memory\n");
        doc->child_count = 0;
        PRL_QueryClose(&q);
        return scope.exit(3);
    }
    // The child keys in their order, then the revision in effect of each,
    // today or at the parent's date.
    std::vector<std::string> child_keys;
    std::vector<std::string> row_keys(static_cast<std::size_t>(rows)); // empty: unreadable row
    std::vector<std::string> row_revisions(static_cast<std::size_t>(rows));
    for (int32_t i = 0; i < rows; ++i) {
        ApiDescrHandle row = PRL_GoNum(q, i);
        std::string &key = row_keys[static_cast<std::size_t>(i)];
        // The key is cleared in case the failed read left text in it: the empty string is the mark
        // by which the choosing loop skips the row.
        if (row == nullptr || cad::read_attr(row, "DOC_KEY", key, 257) != 1) {
            key.clear();
            continue;
        }
        row_revisions[static_cast<std::size_t>(i)] = cad::attr_text(row, "REVISION", 10);
        // Only a repeat of the preceding key is dropped: rows A, A, B give the keys A, B.
        if (child_keys.empty() || child_keys.back() != key)
            child_keys.push_back(key);
    }
    std::unordered_map<std::string, std::string> in_effect;
    const std::string at = current || date.empty() ? std::string(GetSysDate()) : date;
    // Without a good answer no child counts as effective, so the call ends with an empty list and
    // not with revisions picked by row order.
    if (cad::effective_revisions("DOC", "DOC_KEY", child_keys, at, in_effect) != 1)
        in_effect.clear();
    // The row each child is written from: the first row of its key, or a
    // later row of the same key in the revision in effect (the last such).
    std::vector<int32_t> source;
    std::string last_key, last_effective;
    for (int32_t i = 0; i < rows; ++i) {
        const std::string &key = row_keys[static_cast<std::size_t>(i)];
        if (key.empty())
            continue;
        // Rows of one child are recognised by comparison with the last accepted key, so they are
        // expected to follow one another. Example: rows A/1, A/2, B/1 with A effective in 2 and B
        // in 1. Row 0 is pushed for A, row 1 matches revision 2 and replaces it, row 2 is pushed
        // for B; source becomes 1, 2. Had no row of A matched, row 0 would have stayed.
        if (!source.empty() && key == last_key) {
            if (row_revisions[static_cast<std::size_t>(i)] == last_effective)
                source.back() = i;
            continue;
        }
        const auto effective = in_effect.find(key);
        if (effective == in_effect.end())
            continue;
        source.push_back(i);
        last_key = key;
        last_effective = effective->second;
    }
    int32_t written = 0;
    // The rows are fetched again by number, so the query must stay open until this loop is done. A
    // row that cannot be fetched leaves no gap, because written advances only with an element.
    for (const int32_t i : source) {
        ApiDescrHandle row = PRL_GoNum(q, i);
        if (row == nullptr)
            continue;
        write_child(array[written++], row, row_keys[static_cast<std::size_t>(i)],
                    row_revisions[static_cast<std::size_t>(i)]);
    }
    PRL_QueryClose(&q);
    doc->child_count = written;
    // An array with a count of 0 would never be released by free_list, so it is freed here and the
    // record gets a null pointer.
    if (written == 0) {
        std::free(array);
        array = nullptr;
    }
    doc->child_links = array;
    return scope.exit(1);
}
CADBRIDGE_EXPORT Status CAD_GetPSLinks(CadDocRecord *doc) { return CAD_GetChildLinks(doc); }
CADBRIDGE_EXPORT Status GetPSLinks(CadDocRecord *doc) { return CAD_GetChildLinks(doc); }

CADBRIDGE_EXPORT Status CAD_GetDocDsets(CadDocRecord *doc)
{
    const cad::Scope scope("CAD_GetDocDsets");
    if (doc == nullptr || !key_terminated("CAD_GetDocDsets", *doc))
        return scope.exit(3);
    debug("CAD_GetDocDsets Input: key(%s) revision(%s)\n", doc->key, doc->revision);
    cad::ObjectQuery q;
    // A pattern (the query's wildcards) names no document: it has no datasets.
    const int rc = cad::exact_key(doc->key, doc->revision)
                       ? q.run("DOC_DATASET", {{"DOC_KEY", doc->key}, {"REVISION", doc->revision}})
                       : 5;
    // No rows is a normal answer for a document named by key and revision: 5 becomes 1 with a
    // count of 0, and a pattern takes the same path. With an empty key or revision the 5 is
    // returned as it is, and the count stays untouched.
    if (rc == 5 && doc->key[0] != '\0' && doc->revision[0] != '\0') {
        doc->dset_count = 0;
        return scope.exit(1);
    }
    if (rc != 1)
        return scope.exit(rc);
    const int32_t n = q.count();
    doc->dset_count = n;
    if (n == 0)
        return scope.exit(1);
    CadDsetRecord *array = zeroed<CadDsetRecord>(n);
    if (array == nullptr) {
        doc->dset_count = 0;
        return scope.exit(3);
    }
    for (int32_t i = 0; i < n; ++i) {
        ApiDescrHandle row = q.row(i);
        std::string key, revision;
        key = cad::attr_text(row, "DSET_KEY", 257);
        // The dataset's revision is stored in the field named dset_generation.
        revision = cad::attr_text(row, "DSET_REVISION", 257);
        cad::put_field(array[i].dset_key, sizeof array[i].dset_key, key);
        cad::put_field(array[i].dset_generation, sizeof array[i].dset_generation, revision);
    }
    doc->dset_links = array;
    return scope.exit(1);
}
CADBRIDGE_EXPORT Status CAD_GetDocDSets(CadDocRecord *doc) { return CAD_GetDocDsets(doc); }
CADBRIDGE_EXPORT Status GetDocDSets(CadDocRecord *doc) { return CAD_GetDocDsets(doc); }

CADBRIDGE_EXPORT void CAD_FreeDocLogicalLinks(CadDocRecord *doc)
{
    if (doc != nullptr)
        free_list("CAD_FreeDocLogicalLinks", reinterpret_cast<void **>(&doc->logical_links), &doc->logical_count);
}
CADBRIDGE_EXPORT void free_doc_logical_links(CadDocRecord *doc) { CAD_FreeDocLogicalLinks(doc); }

CADBRIDGE_EXPORT void CAD_FreeDocDsetLinks(CadDocRecord *doc)
{
    if (doc != nullptr)
        free_list("CAD_FreeDocDsetLinks", reinterpret_cast<void **>(&doc->dset_links), &doc->dset_count);
}
CADBRIDGE_EXPORT void free_doc_dset_links(CadDocRecord *doc) { CAD_FreeDocDsetLinks(doc); }

CADBRIDGE_EXPORT void CAD_FreeDocChildLinks(CadDocRecord *doc)
{
    if (doc != nullptr)
        free_list("CAD_FreeDocChildLinks", reinterpret_cast<void **>(&doc->child_links), &doc->child_count);
}
CADBRIDGE_EXPORT void free_doc_child_links(CadDocRecord *doc) { CAD_FreeDocChildLinks(doc); }

CADBRIDGE_EXPORT void CAD_FreeDocParentLinks(CadDocRecord *doc)
{
    if (doc != nullptr)
        free_list("CAD_FreeDocParentLinks", reinterpret_cast<void **>(&doc->parent_links), &doc->parent_count);
}
CADBRIDGE_EXPORT void free_doc_parent_links(CadDocRecord *doc) { CAD_FreeDocParentLinks(doc); }

// No count is consulted or reset here, unlike in the other free functions; std::free accepts a
// null pointer, so repeated calls do nothing more.
CADBRIDGE_EXPORT void CAD_FreeDocItemLinks(CadDocRecord *doc)
{
    if (doc == nullptr)
        return;
    debug("CAD_FreeDocItemLinks Enter...\n");
    std::free(doc->item_links);
    doc->item_links = nullptr;
    debug("CAD_FreeDocItemLinks Exit...\n");
}

// Releases the four counted lists and accepts a null doc, since each callee checks for it. The
// item links are not included and need their own call to CAD_FreeDocItemLinks.
CADBRIDGE_EXPORT void CAD_FreeDocLinks(CadDocRecord *doc)
{
    CAD_FreeDocLogicalLinks(doc);
    CAD_FreeDocDsetLinks(doc);
    CAD_FreeDocChildLinks(doc);
    CAD_FreeDocParentLinks(doc);
}
CADBRIDGE_EXPORT void free_doc_links(CadDocRecord *doc) { CAD_FreeDocLinks(doc); }
