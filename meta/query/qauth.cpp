// meta/query/qauth.cpp - the query-authorisation cache and the condition
// builders.
//
// Condition texts come from metadata (ZZ_QUERY_AUTH, method options); the
// values their references stand for enter the statement only as markers
// "&k" bound to elements of the value list, never as text.
#include "meta/query/qauth.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/settings.h"
#include "core/texthelp.h"
#include "core/trace.h"
#include "db/fsql_trans.h"
#include "meta/catalogue/cachetypes.h"
#include "meta/catalogue/glossary.h"
#include "meta/catalogue/loader.h"
#include "meta/query/from_methods.h"
#include "meta/query/qtext.h"
#include "meta/query/valuelist.h"

// Builds the authorisation and additional conditions of queries and caches the authorisation rows
// by class. A condition text is scanned for references; those that stand for values are resolved
// into elements of the caller's value list and replaced in the text by the element's number.
// Numbering continues behind the values already in the list, so texts built one after another fit
// into one statement. Named references go through a resolver hook that is installed on first need,
// and additional conditions can also take over preset values by position.
DqurRefResolver dqur_ref_resolver = nullptr;
DqurOptionProbe dqur_option_probe = nullptr;

void dqur_hooks_ready()
{
    static bool installed = false;
    if (installed)
        return;
    // Set before the call, so that a nested call during the installation returns at once instead
    // of installing again.
    installed = true;
    METH_InstallQueryHooks();
}

namespace {

// The 33 bytes of key are 32 characters and the terminator, the same length that the type
// registration passes. A null copy records that the class has no authorisation row.
struct AuthEntry {
    char key[33];
    char *copy; // DQUR_AUTH_COPY_LEN bytes (FROM_CLAUSE, WHERE_CLAUSE) or null
};

// Set once the cache type has been registered; DQUR_FreeQueryRsrcAll relies on it to leave an
// unregistered type alone.
bool registered = false;

using dqur_text::dup_text;
using dqur_text::rtrimmed;

bool is_ref_char(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == ':' || c == '.';
}

// One reference of a text: where it starts (the "&") and ends, and its name.
struct RefHit {
    std::size_t begin;
    std::size_t end;
    std::string name;
};

// "&" followed by name characters; a backslash takes the next character
// literally. Names longer than 64 characters are cut for the look-up.
std::vector<RefHit> scan_references(const std::string &text)
{
    std::vector<RefHit> hits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
            continue;
        }
        if (text[i] != '&')
            continue;
        std::size_t j = i + 1;
        while (j < text.size() && is_ref_char(text[j]))
            ++j;
        if (j == i + 1)
            continue;
        // end covers the whole name even when the look-up name is cut: of a 70-character name 64
        // are looked up, but all 70 are replaced.
        hits.push_back({i, j, text.substr(i + 1, std::min<std::size_t>(j - i - 1, 64))});
        i = j - 1;
    }
    return hits;
}

// Replaces every reference by its replacement; all occurrences of a name
// take the replacement of its first occurrence (names compared upper-cased).
std::string substitute(const std::string &text, const std::vector<RefHit> &hits,
                       const std::vector<std::string> &replacements)
{
    std::map<std::string, std::string> first;
    // emplace leaves an existing entry alone, which is what makes the first occurrence win.
    for (std::size_t h = 0; h < hits.size(); ++h)
        first.emplace(str_uppered(hits[h].name), replacements[h]);
    std::string out;
    std::size_t at = 0;
    // Copies the stretch before a hit, then its replacement. The output is not scanned again, so
    // an inserted "&3" is not mistaken for a reference.
    for (const RefHit &h : hits) {
        out.append(text, at, h.begin - at);
        out += first[str_uppered(h.name)];
        at = h.end;
    }
    out.append(text, at, std::string::npos);
    return out;
}

// Resolves a reference into value-list element el.
[[nodiscard]] Rc resolve_into(const std::string &name, MethCtx *ctx, short flags, QueryDescrEl *el)
{
    MDscEl value{};
    short owned = 0;
    // The hooks have to be installed before the pointer is tested; with a null resolver the
    // reference counts as not found.
    dqur_hooks_ready();
    Rc rc = dqur_ref_resolver ? dqur_ref_resolver(name.c_str(), ctx, flags, &value, &owned) : RC_NOT_FOUND;
    // A hard failure is passed on without a message here; other codes are reported with the name
    // of the reference.
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc != RC_OK)
        return mess_report("E-0109-COMM-INV_REFERENCE", DQUR_AREA, 1, name.c_str());
    rc = FSQL_CreQueryDescrEl(el, &value, 0);
    // The resolver says through owned whether the value has to be freed here. That waits until the
    // element is built from it, and happens when building fails too.
    if (owned)
        std::free(value.value);
    return rc;
}

} // namespace

std::vector<std::string> dqur_reference_names(const char *text)
{
    std::vector<std::string> names;
    for (const RefHit &h : scan_references(text ? text : ""))
        names.push_back(h.name);
    return names;
}

Rc DQUR_LoadQueryRsrc(QueryAuthRec *rec, short commit)
{
    TraceScope trace("DQUR_LoadQueryRsrc");
    // Only the lowest bit of commit matters. The commit comes before the read, and if it fails
    // nothing is read.
    if ((commit & 1) && trans_commit() != RC_OK)
        return RC_FAILED;
    // Read into a local row, so rec keeps its contents unless the read succeeds; a result such as
    // "not found" goes back to the caller unchanged.
    QueryAuthRec row{};
    Rc rc = meta_read_one("ZZ_QUERY_AUTH", {{"ZZ_QUERY_AUTH", "CLASS_ID", rec->CLASS_ID}}, sizeof row, &row);
    if (rc != RC_OK)
        return rc;
    std::memcpy(rec->FROM_CLAUSE, row.FROM_CLAUSE, sizeof rec->FROM_CLAUSE);
    std::memcpy(rec->WHERE_CLAUSE, row.WHERE_CLAUSE, sizeof rec->WHERE_CLAUSE);
    return RC_OK;
}

// Callback of the cache type: it releases the clause copy of an entry, not the entry itself.
void DQUR_FreeQueryAuthResource(void *entry)
{
    auto *e = static_cast<AuthEntry *>(entry);
    std::free(e->copy);
    e->copy = nullptr;
}

short DQUR_FreeQueryRsrcAll()
{
    TraceScope trace("DQUR_FreeQueryRsrcAll");
    if (!registered)
        return 1;
    return static_cast<short>(RsrcDeleteTypeAll(META_RSRC_QUERY_AUTH));
}

Rc DQUR_GetAccessQueryRsrc(const char *cls, QueryAuthRec *rec, short commit)
{
    TraceScope trace("DQUR_GetAccessQueryRsrc");
    std::memset(rec, 0, sizeof *rec);
    RsrcType *type = RsrcGetType(META_RSRC_QUERY_AUTH);
    // Registration happens on first use and is repeated if the cache no longer knows the type.
    if (!registered || !type || type->entry_size <= 0) {
        if (RsrcTypeRegistration(META_RSRC_QUERY_AUTH, sizeof(AuthEntry), alignof(AuthEntry), 0, 33,
                                 DQUR_FreeQueryAuthResource) != RC_OK)
            return RC_FAILED;
        registered = true;
    }
    AuthEntry key{};
    str_copy_bounded(key.key, cls ? cls : "", std::min<std::size_t>(32, sizeof key.key - 1));
    str_squeeze_blanks(key.key, 0, 0);
    std::memcpy(rec->CLASS_ID, key.key, sizeof rec->CLASS_ID);

    void *found = nullptr;
    if (RsrcGetAccess(META_RSRC_QUERY_AUTH, key.key, nullptr, &found) == RC_OK && found) {
        const auto *e = static_cast<const AuthEntry *>(found);
        // One copy fills both clauses, so WHERE_CLAUSE must directly follow FROM_CLAUSE in the
        // record and DQUR_AUTH_COPY_LEN must span the two. For a negative entry the clauses stay
        // empty from the memset above.
        if (e->copy)
            std::memcpy(rec->FROM_CLAUSE, e->copy, DQUR_AUTH_COPY_LEN);
        return RC_OK;
    }
    Rc rc = DQUR_LoadQueryRsrc(rec, commit);
    // A failed read is not cached, so the next call tries again; a missing row goes on to be
    // entered without a copy.
    if (rc == RC_FAILED)
        return RC_FAILED;
    if (rc == RC_OK) {
        key.copy = static_cast<char *>(std::malloc(DQUR_AUTH_COPY_LEN));
        if (!key.copy)
            return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
        std::memcpy(key.copy, rec->FROM_CLAUSE, DQUR_AUTH_COPY_LEN);
    }
    void *stored = nullptr;
    if (RsrcInput(META_RSRC_QUERY_AUTH, &key, rc == RC_OK ? DQUR_AUTH_COPY_LEN : 0, nullptr, &stored) != RC_OK) {
        // Once entered, the copy is released by the type's callback; if entering fails, it still
        // belongs to this function.
        std::free(key.copy);
        return RC_FAILED;
    }
    return RC_OK;
}

Rc DQUR_CreateAuthConditions(const char *cls, const char *alias, MethCtx *ctx, char **from, char **where,
                             QueryDescrEl **values, short flags)
{
    TraceScope trace("DQUR_CreateAuthConditions");
    *from = nullptr;
    *where = nullptr;
    QueryAuthRec rec{};
    if (DQUR_GetAccessQueryRsrc(cls, &rec, flags & 1) != RC_OK)
        return RC_FAILED;
    dqur_hooks_ready();
    // The option NO_QAUTH in the context drops the FROM part as well as the condition, and the
    // call still succeeds.
    if (ctx && dqur_option_probe && dqur_option_probe(ctx, "NO_QAUTH") == RC_OK)
        return RC_OK;

    const std::string from_text = rtrimmed(rec.FROM_CLAUSE);
    if (!from_text.empty()) {
        *from = dup_text(from_text);
        // *from may already be set when a later step fails, so the caller has to free it after a
        // failure too.
        if (!*from)
            return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    }
    std::string where_text = rtrimmed(rec.WHERE_CLAUSE);
    if (where_text.empty())
        return RC_OK;

    char *glossed = nullptr;
    std::vector<char> buf(where_text.begin(), where_text.end());
    buf.push_back('\0');
    if (GLOS_Substitution(buf.data(), nullptr, &glossed) != RC_OK)
        return RC_FAILED;
    if (glossed) {
        where_text = glossed;
        // The glossary text is released with delete[], unlike the malloc'ed texts elsewhere here.
        delete[] glossed;
    }
    const std::vector<RefHit> hits = scan_references(where_text);
    short k = 0;
    // k receives the index at which the new elements start, room being made for as many as there
    // are hits.
    if (DQUR_ReallocQueryDescr(values, static_cast<short>(hits.size()), &k) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> replacements;
    short j = 0;
    for (const RefHit &h : hits) {
        // TRG stands for the queried class itself: it becomes the alias, or the class name without
        // one, and uses no value element. Hence j is counted apart from the hits.
        if (h.name == "TRG") {
            replacements.push_back(alias ? rtrimmed(alias) : rtrimmed(cls));
            continue;
        }
        // Markers count from 1 and elements from 0: with k = 2 the first bound reference becomes
        // "&3" and fills element 2.
        replacements.push_back("&" + std::to_string(k + j + 1));
        if (resolve_into(h.name, ctx, flags, &(*values)[k + j]) != RC_OK)
            return RC_FAILED;
        ++j;
    }
    *where = dup_text(substitute(where_text, hits, replacements));
    if (!*where)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    return RC_OK;
}

Rc DQUR_CreateAddConditions(QueryDescrEl *preset, MethCtx *ctx, char **text, QueryDescrEl **values)
{
    TraceScope trace("DQUR_CreateAddConditions");
    if (!text || !*text || rtrimmed(*text).empty())
        return RC_OK;
    const short preset_count = dqur_value_count(preset);
    const std::string source = *text;
    const std::vector<RefHit> hits = scan_references(source);
    short k = 0;
    if (DQUR_ReallocQueryDescr(values, static_cast<short>(hits.size()), &k) != RC_OK)
        return RC_FAILED;
    std::vector<std::string> replacements;
    for (std::size_t j = 0; j < hits.size(); ++j) {
        const RefHit &h = hits[j];
        QueryDescrEl &el = (*values)[k + static_cast<short>(j)];
        replacements.push_back("&" + std::to_string(k + static_cast<short>(j) + 1));
        const bool numeric = h.name.find_first_not_of("0123456789") == std::string::npos;
        if (numeric) {
            // More than five digits are replaced by 100000, which is above any short count, so the
            // range test refuses them without converting a huge number.
            const long p = h.name.size() > 5 ? 100000 : std::strtol(h.name.c_str(), nullptr, 10);
            if (p < 1 || p > preset_count)
                return mess_report("E-0109-COMM-INV_REFERENCE", DQUR_AREA, 1, h.name.c_str());
            QueryDescrEl &src = preset[p - 1];
            if (!src.value)
                return mess_report("S-0023-COMM-INV_QUERY", DQUR_AREA, 2, src.table, src.column);
            // The value moves to the new list, and clearing the source keeps two lists from owning
            // it. With three values present, "&2" becomes "&4" and element 3 takes over preset
            // element 1.
            el = src;
            src.value = nullptr;
            continue;
        }
        if (resolve_into(h.name, ctx, 0, &el) != RC_OK)
            return RC_FAILED;
    }
    char *replaced = dup_text(substitute(source, hits, replacements));
    if (!replaced)
        return mess_report("S-0200-COMM-NOMEMORY", DQUR_AREA);
    // The old text is released only after the new one exists, so on failure the caller still holds
    // a valid *text.
    std::free(*text);
    *text = replaced;
    return RC_OK;
}
