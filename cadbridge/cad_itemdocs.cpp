// cadbridge/cad_itemdocs.cpp - adding datasets, items of documents and
// itemised documents from the defaults, and the structure link of two
// documents with the child's effective revision.
#include "cadbridge/cad_itemdocs.h"

#include <initializer_list>
#include <string>

#include "api/vpdmapi.h"
#include "cadbridge/cad_lookup.h"

using cad::debug;

namespace {

// A caller's text in a 257-byte buffer of the bridge's own, for the
// creating exports that write into what they are given.
struct Field {
    char text[cad::kField + 1] = "";
    explicit Field(const char *from = nullptr) { cad::put_field(text, sizeof text, cad::text_of(from)); }
};

// Texts that fit a key or name field (NULL counts as empty); a longer one
// is refused, never cut.
bool fit(std::initializer_list<const char *> texts)
{
    for (const char *t : texts)
        if (cad::text_of(t).size() > cad::kField) {
            debug("text of %zu characters refused\n", cad::text_of(t).size());
            return false;
        }
    return true;
}

// The same document key, as stored: blanks around it and case do not
// count.
bool same_document(const CadDocRecord &a, const CadDocRecord &b)
{
    const auto stored = [](const std::string &t) {
        std::string k = cad::rtrim(t);
        return k.erase(0, k.find_first_not_of(' '));
    };
    const std::string key = stored(cad::field_text(a.key));
    return !key.empty() && cad::equal_nocase(key, stored(cad::field_text(b.key)));
}

constexpr const char *kAddDocFailed = "Error ! Unable to add new document.\n";
constexpr const char *kAddItemFailed = "Error ! Unable to add new item.\n";

} // namespace

namespace cad {

int doc_ps_link(CadDocRecord &parent, CadDocRecord &child, bool link, bool ask, int mode)
{
    const std::string child_key = field_text(child.key);
    std::string child_revision = field_text(child.revision);
    if (link) {
        std::string effective;
        if (effective_revision("DOC", "DOC_KEY", child_key.c_str(), effective) != 1) {
            CAD_MsgDisplay();
        } else if (effective != rtrim(child_revision) && effective.size() < sizeof child.revision) {
            // With questions off nobody answers: the given revision stays.
            int32_t answer = CAD_ANSWER_NO;
            if (ask) {
                const std::string question = "Version " + child_revision + " of document " + child_key +
                                             " is not the effective version,\nwould you like to link to the "
                                             "effective one ?\n";
                answer = ask_user(question);
            }
            if (!ask || answer == CAD_ANSWER_YES) {
                child_revision = effective;
                put_field(child.revision, sizeof child.revision, effective);
            }
        }
    }
    const Values values{{"DOC_KEY", field_text(parent.key)}, {"REVISION", field_text(parent.revision)},
                        {"DOC_KEY1", child_key}, {"REVISION1", child_revision}};
    PRL_MsgClearIntBuffer();
    // The API library's own link and unlink commit; the others take the mode.
    using Call = int (*)(const char *, ApiDescrHandle, short);
    const Call committing = link ? Call([](const char *, ApiDescrHandle d, short) { return PRL_lnk_doc_ps(d); })
                                 : Call([](const char *, ApiDescrHandle d, short) { return PRL_unl_doc_ps(d); });
    const Call call = mode < 0 ? committing : link ? PRL_InsertObj : PRL_DeleteObj;
    int rc = object_of_values(call, "DOC_PS", values, static_cast<short>(mode < 0 ? 1 : mode));
    if ((link && rc == 4) || (!link && rc == 5))
        rc = 1;
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_AddDataset(char *key, char *revision, const char *file_name, const char *area_key,
                                       const char *format, short mode)
{
    const cad::Scope scope("CAD_AddDataset");
    if (key == nullptr || revision == nullptr || !fit({file_name, area_key, format}))
        return scope.exit(3);
    *key = '\0';
    *revision = '\0';
    Field name(file_name), area(area_key), value_id(format), project;
    const Status rc = CAD_AddDefaultDset(key, revision, name.text, area.text, "", value_id.text, project.text, mode);
    debug("CAD_AddDataset: dataset (%s,%s) (%d)\n", key, revision, rc);
    return scope.exit(rc);
}
CADBRIDGE_EXPORT Status add_dataset(char *key, char *revision, const char *file_name, const char *area_key,
                                    const char *format, short mode)
{
    return CAD_AddDataset(key, revision, file_name, area_key, format, mode);
}

CADBRIDGE_EXPORT Status CAD_AddDocItem(CadDocRecord *doc, char *item_key, char *item_revision, short mode)
{
    const cad::Scope scope("CAD_AddDocItem");
    return scope.exit(CAD_AddDoc2NewItem(doc, item_key, item_revision, nullptr, mode));
}
CADBRIDGE_EXPORT Status add_doc_item(CadDocRecord *doc, char *item_key, char *item_revision, short mode)
{
    return CAD_AddDocItem(doc, item_key, item_revision, mode);
}

CADBRIDGE_EXPORT Status CAD_AddItemizeDoc(char *key, char *revision, const char *name, const char *app_format_type,
                                          const char * /*unused*/, int32_t itemise, const char * /*unused*/,
                                          short mode)
{
    const cad::Scope scope("CAD_AddItemizeDoc");
    if (key == nullptr || revision == nullptr || !fit({key, name, app_format_type}))
        return scope.exit(0);
    *revision = '\0';
    Field item_key, item_revision, item_name(name);
    if (itemise != 0 && CAD_AddDefaultItem(item_key.text, item_revision.text, item_name.text, mode) != 1) {
        cad::warn(kAddItemFailed);
        return scope.exit(0);
    }
    Field doc_name(name), type(app_format_type);
    if (CAD_AddDefaultDoc(key, revision, doc_name.text, type.text, mode) != 1) {
        cad::warn(kAddDocFailed);
        return scope.exit(0);
    }
    debug("CAD_AddItemizeDoc: document (%s,%s)\n", key, revision);
    if (itemise == 0)
        return scope.exit(1);
    return scope.exit(CAD_LinkDocToItem(key, revision, item_key.text, item_revision.text, mode));
}
CADBRIDGE_EXPORT Status AddDoc(char *key, char *revision, const char *name, const char *app_format_type,
                               const char *unused1, int32_t itemise, const char *unused2, short mode)
{
    return CAD_AddItemizeDoc(key, revision, name, app_format_type, unused1, itemise, unused2, mode);
}
CADBRIDGE_EXPORT Status CAD_AddItemiseDoc(char *key, char *revision, const char *name, const char *app_format_type,
                                          const char *unused1, int32_t itemise, const char *unused2, short mode)
{
    return CAD_AddItemizeDoc(key, revision, name, app_format_type, unused1, itemise, unused2, mode);
}

CADBRIDGE_EXPORT Status ValidateAddDoc(char *key, char *revision, const char *name, const char *app_format_type,
                                       short mode)
{
    const cad::Scope scope("ValidateAddDoc");
    if (key == nullptr || revision == nullptr || !fit({key, name, app_format_type}))
        return scope.exit(3);
    Field doc_name(name), type(app_format_type);
    const Status rc = CAD_AddDefaultDoc(key, revision, doc_name.text, type.text, mode);
    if (rc != 1)
        cad::warn(kAddDocFailed);
    return scope.exit(rc);
}

CADBRIDGE_EXPORT Status CAD_DocPSLinkUnlink(CadDocRecord *parent, CadDocRecord *child, int32_t link, int32_t ask,
                                            short /*mode: the link and unlink always commit*/)
{
    const cad::Scope scope("CAD_DocPSLinkUnlink");
    if (parent == nullptr || child == nullptr)
        return scope.exit(3);
    // A document is never placed inside itself, in no revision: the walks
    // of its tree would meet it again. A stored link of that kind can still
    // be removed.
    if (link != 0 && same_document(*parent, *child)) {
        cad::warn("Warning ! Hierarchy link is not allowed for different revisions of the same document.\n");
        return scope.exit(3);
    }
    return scope.exit(cad::doc_ps_link(*parent, *child, link != 0, ask != 0, -1));
}
CADBRIDGE_EXPORT Status doc_ps(CadDocRecord *parent, CadDocRecord *child, int32_t link, int32_t ask, short mode)
{
    return CAD_DocPSLinkUnlink(parent, child, link, ask, mode);
}
