// cadbridge/cad_depwarn.cpp - the warning about related documents that an
// operation on a document chain leaves behind: the logically linked and the
// parent documents outside the chain, one line per dataset with its lock
// state (and, when asked, whether its file is in the CAD session).
//
// A warning only: 1 whether or not anything was listed. "VPDM_WARNINGS"
// set to anything but "Y" switches it off.
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "cadbridge/cad_internal.h"

namespace {

using cad::debug;

const char *operation_name(int op)
{
    switch (op) {
    case 0: return "CHECK IN";
    case 1:
    case 2:
    case 3: return "EO";
    case 4: return "CHECK OUT";
    case 5: return "ECP";
    case 6: return "LOCK";
    case 7: return "UNLOCK";
    case 8: return "LIST";
    default: return "SAVE";
    }
}

// Whether the operation concerns a document of the chain.
bool concerns(const CadDocRecord &doc, int op)
{
    if (doc.key[0] == '\0' || doc.status == 8)
        return false;
    switch (op) {
    case 0: return doc.status == 0;
    case 4: return doc.checkout_mark == 1;
    case 9: return doc.status != 7;
    default: return true;
    }
}

std::string columns(const std::string &key, const std::string &rev, const std::string &name, const std::string &dset,
                    const std::string &link, const std::string &lock)
{
    const char *format = "%-12s%-5s%-20s%-20s%-10s%-10s";
    const int n = std::snprintf(nullptr, 0, format, key.c_str(), rev.c_str(), name.c_str(), dset.c_str(),
                                link.c_str(), lock.c_str());
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0) + 1, '\0');
    std::snprintf(out.data(), out.size(), format, key.c_str(), rev.c_str(), name.c_str(), dset.c_str(), link.c_str(),
                  lock.c_str());
    out.pop_back();
    return out;
}

struct Listing {
    const char *vendor;
    CadDocRecord *chain;
    bool session_column;
    std::string message;
    bool listed = false;
};

// The lines of one related document, unless it is in the chain or was
// listed for this chain document already.
void list_related(Listing &l, CadDocRecord &related, const char *link_type, std::vector<std::string> &seen)
{
    if (doc_in_list(&related, l.chain) == 1)
        return;
    const std::string id = std::string(related.key) + "/" + related.revision;
    for (const std::string &s : seen)
        if (s == id)
            return;
    CadDocRecord doc{};
    cad::put_field(doc.key, sizeof doc.key, related.key);
    cad::put_field(doc.revision, sizeof doc.revision, related.revision);
    CAD_GetDocByKey(&doc, 0); // one that cannot be read is listed by its key and revision
    seen.push_back(id);
    if (CAD_GetDocAreas(&doc) == 1) {
        for (int32_t i = 0; i < doc.dset_count; ++i) {
            const CadDsetRecord &d = doc.dset_links[i];
            char lock[32] = "";
            CAD_CheckLockStatus(d.dset_key, d.dset_generation, lock); // an empty column when unread
            l.message += columns(doc.key, doc.revision[0] != '\0' ? doc.revision : "NEW", doc.name, d.dset_name,
                                 link_type, lock);
            if (l.session_column) {
                char in_session[8] = "";
                CAD_CheckSessionStatus(l.vendor, d.dset_name, in_session); // likewise
                l.message += in_session;
            }
            l.message += "\n";
            l.listed = true;
        }
    }
    CAD_FreeDocDsetLinks(&doc);
}

Status list_dependents(const char *vendor, CadDocRecord *chain, int op, bool session_column)
{
    Listing l{vendor, chain, session_column, {}};
    l.message = std::string("You might perform the ") + operation_name(op) +
                " operation on the following related documents and data sets:\n\n" +
                columns(" Doc ID", "Rev", "Doc Name", "Data Set Name", "Link Type", "Locked By") +
                (session_column ? " In Session\n\n" : "\n\n");
    if (chain == nullptr)
        return 1;
    for (CadDocRecord *c = chain; c != nullptr; c = c->parent_links) {
        if (!concerns(*c, op))
            continue;
        CadDocRecord scratch{};
        cad::put_field(scratch.key, sizeof scratch.key, c->key);
        cad::put_field(scratch.name, sizeof scratch.name, c->name);
        cad::put_field(scratch.revision, sizeof scratch.revision, c->revision);
        std::vector<std::string> seen;
        const Status rc = CAD_GetLogicalLinks(&scratch);
        if (rc != 1 && rc != 5) {
            debug("CAD_ListDependentDocs  Error: (CAD_GetLogicalLinks failed)\n");
            CAD_FreeDocLogicalLinks(&scratch);
            return rc;
        }
        for (int32_t i = 0; i < scratch.logical_count; ++i)
            list_related(l, scratch.logical_links[i], "LOGICAL", seen);
        CAD_FreeDocLogicalLinks(&scratch);
        if (CAD_GetParentLinks(&scratch) == 1)
            for (int32_t i = 0; i < scratch.parent_count; ++i)
                list_related(l, scratch.parent_links[i], "PARENT", seen);
        CAD_FreeDocParentLinks(&scratch);
    }
    if (l.listed) {
        cad::warn(l.message.c_str());
        debug("%s", l.message.c_str());
    }
    return 1;
}

} // namespace

CADBRIDGE_EXPORT Status CAD_ListDependentDocs(const char *vendor, CadDocRecord *chain, int op, int session_flag)
{
    const char *warnings = std::getenv("VPDM_WARNINGS");
    if (warnings != nullptr && std::string_view(warnings) != "Y")
        return 1;
    if (op < 0 || op > 9) {
        debug("Unknown op (%d)\n", op);
        return 3;
    }
    if (!cad::doc_chain_terminated(chain)) {
        debug("CAD_ListDependentDocs  Error: a record's text runs past its field\n");
        return 3;
    }
    try {
        return list_dependents(vendor, chain, op, session_flag != 0);
    } catch (const std::bad_alloc &) {
        debug("CAD_ListDependentDocs  Error: can't allocate a DOC buffer\n");
        return 3;
    }
}

CADBRIDGE_EXPORT Status list_dependent_docs(const char *vendor, CadDocRecord *chain, int op, int session_flag)
{
    return CAD_ListDependentDocs(vendor, chain, op, session_flag);
}
