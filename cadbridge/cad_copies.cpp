// cadbridge/cad_copies.cpp - new documents, items and datasets with the
// attribute values of an existing one, the attribute-by-attribute copy of a
// row into a fresh descriptor, and the fetch of a dataset's vault file into
// an area.
//
// A copy is a new object: it is prepared as one (STATUS "0", no approval
// date or previous revision, created today) and bound to no engineering
// order, whatever the source's state.
#include <cstring>
#include <string>
#include <vector>

#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

// The kind selects the text table and the insertion call, and decides whether a missing revision
// may be generated.
enum class CopyKind { Doc, Item, Dset };

// The tables below fill these fields by position, so a field added or moved here must be added or
// moved in all three. Every message is passed to debug as a format string; the key_made and
// rev_made texts take the value as their one %s.
struct CopyTexts {
    const char *class_name, *key_attr, *trace;
    const char *key_failed, *key_short, *key_made, *rev_failed, *rev_short, *rev_made;
    const char *not_found, *not_read, *descr, *del, *add, *insert, *success;
};

const CopyTexts &texts(CopyKind kind)
{
    static const CopyTexts doc{"DOC", "DOC_KEY", "CAD_CopyDoc",
                               "CAD_CopyDoc Error: Unable to generate document key",
                               "CAD_CopyDoc Error: Target_Doc_Key is not long enough",
                               "CAD_CopyDoc Info: generated Target_Doc_Key is %s",
                               "CAD_CopyDoc Error: Unable to generate document revision",
                               "CAD_CopyDoc Error: Target_Revision is not long enough",
                               "CAD_CopyDoc Info: generated Target_Revision is %s",
                               "CAD_CopyDoc Error: source document was not found",
                               "CAD_CopyDoc Error: during retrieval of source document",
                               "CAD_CopyDoc Error: during desciptor copy",
                               "CAD_CopyDoc Error: during deletion of source identifiers",
                               "CAD_CopyDoc Error: during insertion of target identifiers",
                               "CAD_CopyDoc Error: during insertion of target document",
                               "CAD_CopyDoc Info: copy was successful"};
    static const CopyTexts item{"ITEM", "ITEM_KEY", "CAD_CopyItem",
                                "CAD_CopyItem Error: Unable to generate item key.",
                                "CAD_CopyItem Error: Target_Item_Key is not long enough.",
                                "CAD_CopyItem Info: Generated Target_Item_Key is (%s).",
                                "CAD_CopyItem Error: Unable to generate item revision.",
                                "CAD_CopyItem Error: Target_Revision is not long enough.",
                                "CAD_CopyItem Info: Generated Target_Revision is (%s).",
                                "CAD_CopyItem Error: Source item was not found.",
                                "CAD_CopyItem Error: On trying to retrieve source item.",
                                "CAD_CopyItem Error: On trying to copy desciptor.",
                                "CAD_CopyItem Error: On trying to delete source identifiers.",
                                "CAD_CopyItem Error: On trying to insert target identifiers.",
                                "CAD_CopyItem Error: On trying to insert target item.",
                                "CAD_CopyItem Info: Copy was successful !"};
    // The three revision texts are null because copy_object never draws a revision for a dataset.
    // If it did, trace would receive a null format.
    static const CopyTexts dset{"DATASET", "DSET_KEY", "CAD_CopyDSet",
                                "CAD_CopyDSet Error: Unable to generate data set key.",
                                "CAD_CopyDSet Error: Target_DSet_Key is not long enough.",
                                "CAD_CopyDSet Info: Generated Target_DSet_Key is %s",
                                nullptr, nullptr, nullptr,
                                "CAD_CopyDSet Error: Source data set was not found.",
                                "CAD_CopyDSet Error: On trying to retrieve source dataset.",
                                "CAD_CopyDSet Error: On trying to copy desciptor.",
                                "CAD_CopyDSet Error: On trying to delete source identifiers.",
                                "CAD_CopyDSet Error: On trying to insert target identifiers.",
                                "CAD_CopyDSet Error: On trying to insert target dataset.",
                                "CAD_CopyDSet Info: Copy was successful !"};
    return kind == CopyKind::Doc ? doc : kind == CopyKind::Item ? item : dset;
}

// The message texts carry no line end, so a second call adds it. Texts without a %s simply ignore
// the extra argument.
void trace(const char *format, const char *arg = "") { debug(format, arg), debug("\n"); }

// The check after a key or revision was drawn from its mask: the draw's own
// code when it failed, 3 when the value does not fit its field, else 1 with
// the value traced.
int take_drawn(int rc, int32_t needed, const char *value, int32_t size, const char *failed, const char *too_short,
               const char *made)
{
    if (rc != 1) {
        trace(failed);
        return rc;
    }
    // The size counts the terminator: an 8-character key needs a field of at least 9. Both the
    // length reported by the draw and the text really in the buffer are tested.
    if (needed > size || std::strlen(value) + 1 > static_cast<std::size_t>(size)) {
        trace(too_short);
        return 3;
    }
    trace(made, value);
    return 1;
}

int insert_copy(CopyKind kind, ApiDescrHandle d)
{
    switch (kind) {
    case CopyKind::Doc: return PRL_add_doc(d);
    case CopyKind::Item: return PRL_add_item(d);
    case CopyKind::Dset: return PRL_add_dset(d);
    }
    return 3;
}

// Runs the whole copy: find the source, settle the target key and revision, copy the row, replace
// its identifiers, insert it. target_key and target_revision work both ways: a filled buffer is
// used as it stands, an empty one receives the generated value. The result is 1 on success, 3 for
// bad arguments or a failed descriptor change, else the code of the call that failed.
int copy_object(CopyKind kind, const char *key, const char *revision, char *target_key, char *target_revision,
                int32_t key_size, int32_t revision_size)
{
    const CopyTexts &t = texts(kind);
    // The revision size does not matter for a dataset, since nothing is written to that buffer.
    if (target_key == nullptr || target_revision == nullptr || key_size <= 0 ||
        (kind != CopyKind::Dset && revision_size <= 0))
        return 3;
    // The source first: a copy of nothing draws no key from the masks.
    cad::ObjectQuery q;
    int rc = q.run(t.class_name, {{t.key_attr, cad::cstr(key)}, {"REVISION", cad::cstr(revision)}});
    if (rc != 1) {
        // Code 5 means that no such row exists and is traced apart from other failures; the caller
        // gets the code unchanged in both cases.
        trace(rc == 5 ? t.not_found : t.not_read);
        return rc;
    }
    // The key is drawn straight into the caller's buffer, so it stays there even when a later step
    // fails. A second call with the same buffer would then reuse that key and not draw a new one.
    if (*target_key == '\0') {
        int32_t needed = 0;
        rc = PRL_SysIDGener(t.class_name, t.key_attr, target_key, key_size, &needed);
        rc = take_drawn(rc, needed, target_key, key_size, t.key_failed, t.key_short, t.key_made);
        if (rc != 1)
            return rc;
    }
    // A dataset keeps the revision it was given, even an empty one; only documents and items get a
    // start revision.
    if (kind != CopyKind::Dset && *target_revision == '\0') {
        short needed = 0;
        rc = PRL_SysIDGetStartSec(t.class_name, "REVISION", target_revision, revision_size, &needed, nullptr);
        rc = take_drawn(rc, needed, target_revision, revision_size, t.rev_failed, t.rev_short, t.rev_made);
        if (rc != 1)
            return rc;
    }
    ApiDescrHandle copy = nullptr;
    // The new descriptor belongs to this function from here on and is released at the end. The
    // early returns up to this point have none to release, because CAD_CopyDescriptor leaves the
    // pointer null when it fails.
    rc = CAD_CopyDescriptor(t.class_name, q.first(), &copy);
    if (rc != 1) {
        trace(t.descr);
        return rc;
    }
    // A new object: STATUS "0", no approval or previous revision, no order.
    short eo_length = 0;
    // EO_ID is cleared only when the descriptor holds it, so a class without that attribute is
    // still copied. From here on a failure sets rc instead of returning: the later steps are
    // skipped, but the descriptor is still freed.
    if (PRL_DescrReset(copy) != 1 ||
        (PRL_DescrGetAttrLen(copy, "EO_ID", &eo_length) == 1 && PRL_DescrSetAttr(copy, "EO_ID", "") != 1))
        rc = 3;
    // The source's identifiers must go before the target's are added below. Without this exchange
    // the insertion would be tried under the source's own key and revision.
    if (rc == 1 && (PRL_DescrDelAttr(&copy, t.key_attr) != 1 || PRL_DescrDelAttr(&copy, "REVISION") != 1)) {
        trace(t.del);
        rc = 3;
    }
    if (rc == 1 &&
        (PRL_DescrAddAttr(&copy, t.key_attr, target_key) != 1 || PRL_DescrAddAttr(&copy, "REVISION", target_revision) != 1)) {
        trace(t.add);
        rc = 3;
    }
    if (rc == 1) {
        // The message buffer is emptied right before the insertion, so that what CAD_MsgDisplay
        // shows after a failure belongs to this insertion and not to an earlier call.
        PRL_MsgClearIntBuffer();
        rc = insert_copy(kind, copy);
        if (rc != 1) {
            trace(t.insert);
            CAD_MsgDisplay();
        }
    }
    PRL_DescrFree(&copy);
    if (rc == 1)
        trace(t.success);
    return rc;
}

} // namespace

// Builds a new descriptor by walking the attribute list of the class and reading each value from
// the source, so attributes of the source that the class does not list are left out. On success
// the caller owns *out and must free it; after a failure in the walk it is null and the partial
// descriptor is already released.
CADBRIDGE_EXPORT Status CAD_CopyDescriptor(const char *class_name, ApiDescrHandle source, ApiDescrHandle *out)
{
    debug("CAD_CopyDescriptor Entry\n");
    auto fail = [](int rc, const char *text) {
        if (*text != '\0') // the row's failure is traced with its index
            debug("%s\n", text);
        debug("CAD_CopyDescriptor Exit: return code (%d)\n", rc);
        return rc;
    };
    if (out == nullptr || class_name == nullptr)
        return fail(3, "CAD_CopyDescriptor Error: Unable to retrieve class attributes");
    *out = nullptr;
    ApiDescrHandle n = nullptr;
    PRL_DescrInit(&n);
    ApiQueryHandle attrs = nullptr;
    // The exit for failures after the handles are declared: it frees the half-built descriptor and
    // closes the attribute query. Plain fail serves only the argument check, where neither exists
    // yet.
    auto give_up = [&](int rc, const char *text) {
        PRL_DescrFree(&n);
        PRL_QueryClose(&attrs);
        return fail(rc, text);
    };
    int rc = PRL_GetClassAttributes(class_name, &attrs);
    if (rc != 1)
        return give_up(rc, "CAD_CopyDescriptor Error: Unable to retrieve class attributes");
    int32_t rows = 0;
    rc = PRL_QueryGetCount(attrs, &rows);
    if (rc != 1)
        return give_up(rc, "CAD_CopyDescriptor Error: Unable to retrieve number of attributes");
    for (int32_t i = 0; i < rows; ++i) {
        ApiDescrHandle row = PRL_GoNum(attrs, i);
        if (row == nullptr) {
            debug("CAD_CopyDescriptor Error: Unable to get attribute number %d\n", i);
            return give_up(3, "");
        }
        std::string name;
        rc = cad::read_attr(row, "ATTR_NAME", name, 256);
        if (rc != 1)
            return give_up(rc, "CAD_CopyDescriptor Error: Unable to retrieve fields values.");
        // This attribute is skipped before the source is asked for it, so it is neither required
        // there nor present in the copy.
        if (name == "ZZ_COUNTER")
            continue;
        short needed = 0;
        rc = PRL_DescrGetAttrLen(source, name.c_str(), &needed);
        // The source must hold every other attribute of the class; the first one it lacks ends the
        // copy with the code of this call.
        if (rc != 1)
            return give_up(rc, "CAD_CopyDescriptor Error: Unable to get field length.");
        // One byte more than the reported length is reserved, and at least 2: a length of 10 gives
        // 11 bytes, a length of 0 gives 2. The zero fill makes an untouched buffer read as the
        // empty text.
        std::vector<char> value(static_cast<std::size_t>(needed > 0 ? needed : 1) + 1, '\0');
        rc = PRL_DescrGetAttr(source, name.c_str(), value.data(), static_cast<short>(value.size()), &needed);
        if (rc != 1)
            return give_up(rc, "CAD_CopyDescriptor Error: Unable to retrieve field.");
        // Trailing blanks are dropped, so values padded to their column width are stored in the
        // copy without the padding.
        rc = PRL_DescrAddAttr(&n, name.c_str(), cad::rtrim(value.data()).c_str());
        if (rc != 1)
            return give_up(rc, "CAD_CopyDescriptor Error: Unable to add attribute to descriptor.");
    }
    // Only the attribute query is closed here; the descriptor passes to the caller.
    PRL_QueryClose(&attrs);
    *out = n;
    debug("CAD_CopyDescriptor Exit: return code (%d)\n", 1);
    return 1;
}

// The sizes are those of the two target buffers with their terminators. An empty target buffer
// asks for a generated value and holds it on return.
CADBRIDGE_EXPORT Status CAD_CopyDoc(const char *key, const char *revision, char *target_key, char *target_revision,
                                    int32_t key_size, int32_t revision_size)
{
    debug("CAD_CopyDoc Entry: from (%s %s) to (%s %s)\n", cad::cstr(key), cad::cstr(revision), cad::cstr(target_key),
          cad::cstr(target_revision));
    const int rc = copy_object(CopyKind::Doc, key, revision, target_key, target_revision, key_size, revision_size);
    debug("CAD_CopyDoc Exit: return code (%d)\n", rc);
    return rc;
}

CADBRIDGE_EXPORT Status CAD_CopyItem(const char *key, const char *revision, char *target_key, char *target_revision,
                                     int32_t key_size, int32_t revision_size)
{
    debug("CAD_CopyItem Entry: Copy item (%s %s) to item (%s %s). \n", cad::cstr(key), cad::cstr(revision),
          cad::cstr(target_key), cad::cstr(target_revision));
    const int rc = copy_object(CopyKind::Item, key, revision, target_key, target_revision, key_size, revision_size);
    debug("CAD_CopyItem Exit: return code (%d)\n", rc);
    return rc;
}

// Unlike documents and items, the target revision is input only and the caller must supply it;
// only the key can be generated and handed back.
CADBRIDGE_EXPORT Status CAD_CopyDset(const char *key, const char *revision, char *target_key,
                                     const char *target_revision, int32_t key_size)
{
    debug("CAD_CopyDSet Entry: Copy dataset (%s %s) to dataset (%s %s) \n", cad::cstr(key), cad::cstr(revision),
          cad::cstr(target_key), cad::cstr(target_revision));
    // copy_object takes a writable, non-null revision buffer, so the constant argument is copied
    // into a local string. Its size is passed with one added for the terminator.
    std::string revision_text(cad::text_of(target_revision));
    const int rc = copy_object(CopyKind::Dset, key, revision, target_key, revision_text.data(), key_size,
                               static_cast<int32_t>(revision_text.size() + 1));
    debug("CAD_CopyDSet Exit: return code (%d)\n", rc);
    return rc;
}
// A second exported spelling of the same call; both names must keep the same parameters.
CADBRIDGE_EXPORT Status CAD_CopyDSet(const char *key, const char *revision, char *target_key,
                                     const char *target_revision, int32_t key_size)
{
    return CAD_CopyDset(key, revision, target_key, target_revision, key_size);
}

// Copies the file by means of two descriptors of the same dataset that differ only in AREA_KEY.
// The changed descriptor is used for the file copy alone; no dataset row is inserted or updated
// here.
CADBRIDGE_EXPORT Status CAD_CopyFromVault(const char *key, const char *revision, const char *area_key)
{
    debug("CAD_CopyFromVault Enter: Dset_Key(%s), Dset_Gen(%s), Area_Key(%s)\n", cad::cstr(key), cad::cstr(revision),
          cad::cstr(area_key));
    cad::ObjectQuery q;
    int rc = q.run("DATASET", {{"DSET_KEY", cad::cstr(key)}, {"REVISION", cad::cstr(revision)}});
    if (rc == 1) {
        ApiDescrHandle target = nullptr;
        // The area is set on a separate copy because the query's own row must keep the source area
        // for the file copy below.
        rc = PRL_DescrCopy(&target, q.first());
        PRL_MsgClearIntBuffer();
        if (rc == 1)
            rc = PRL_DescrSetAttr(target, "AREA_KEY", cad::cstr(area_key));
        if (rc == 1) {
            // The target comes first and the source second. The source row is taken from q, which
            // therefore has to outlive this call.
            rc = PRL_FileCopy(target, q.first(), 0);
            if (rc != 1)
                CAD_MsgDisplay();
        }
        // Reached after a failed step as well, so the copy is released on every path on which it
        // was made.
        if (target != nullptr)
            PRL_DescrFree(&target);
    }
    debug("CAD_CopyFromVault Exit: return code (%d)\n", rc);
    return rc;
}
