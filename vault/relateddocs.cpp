// vault/relateddocs.cpp - revision change, related documents' files and
// document rights of a dataset.
#include "vault/relateddocs.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_stmt.h"
#include "db/fsql_trans.h"
#include "db/from_meta.h"
#include "db/objdesc.h"
#include "db/objget.h"
#include "db/objupd.h"
#include "db/setup.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_auth.h"
#include "product/revmech.h"
#include "vault/areas.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"
#include "vault/cohist.h"
#include "vault/dsetfile.h"
#include "vault/dsetrows.h"
#include "vault/linktargets.h"
#include "vault/rbjournal.h"
#include "vault/rollback.h"
#include "core/mdsc_builder.h"

namespace {

// The 0x1f byte between key and revision keeps different pairs apart: "12" with "3" and "1" with
// "23" would otherwise both read "123".
std::string doc_id(const MDscEl *doc)
{
    return co::text(doc, "DOC_KEY") + '\x1f' + co::text(doc, "REVISION");
}

// The DOC identifier values of a record as a DOC_DATASET condition.
[[nodiscard]] Rc doc_condition(const char *link_class, const char *alias, const MDscEl *doc, MDscOwner &out)
{
    co::MemberRef m;
    if (co::link_member(link_class, alias, m) != RC_OK)
        return RC_FAILED;
    return co::ref_values(link_class, m, doc, out);
}

// Goes depth first: marks the document, resolves its DOC_PS links to the documents at the member
// alias, and for each one copies the files before descending into it. The visited set is shared by
// the whole recursion and never shrinks, so a document reached by two paths is handled once. With
// A to B, A to C, B to D and C to D, D is handled under B and reported as a cycle under C,
// although nothing loops.
[[nodiscard]] Rc walk(const MDscEl *doc, const char *alias, const char *eo, short flags, short local,
                      std::set<std::string> &visited)
{
    // Marked before its links are read, so a document linked to itself is already caught on the
    // first level.
    visited.insert(doc_id(doc));
    MDscOwner where;
    if (doc_condition("DOC_PS", "M1", doc, where) != RC_OK)
        return RC_FAILED;
    long count = 0;
    if (META_GetCount("DOC_PS", where.d, &count, 0, 0) != RC_OK)
        return RC_FAILED;
    if (count == 0)
        return RC_OK;
    co::ArrayHold links;
    Rc rc = co::select_equal_if_any("DOC_PS", where.d, nullptr, &links.a, flags);
    if (rc != RC_OK || links.rows() == 0)
        return rc;
    co::ArrayHold related;
    rc = GetArrayOfTargets(links.a, "DOC_PS", alias, 0, nullptr, &related.a, 0, nullptr, eo, flags);
    if (rc != RC_OK)
        return rc;
    if ((rc = PruneArrayOfTargets("DOC", related.a)) != RC_OK)
        return rc;
    for (int32_t i = 0; i < related.rows() && rc == RC_OK; ++i) {
        MDscOwner rel;
        if (co::row_copy(related.a, i, rel) != RC_OK)
            return RC_FAILED;
        if (visited.count(doc_id(rel.d))) {
            mess_report("W-0101-VAULT-RELATED_CYCLE", "FindRelatedDocs", 2, co::text(rel.d, "DOC_KEY").c_str(),
                        co::text(rel.d, "REVISION").c_str());
            continue;
        }
        // The setup value is looked up by document type. A failed lookup ends the whole walk with
        // its code, while a value other than 5 or 6 passes over just this document and, on this
        // path, everything below it.
        const std::string type = std::to_string(co::get_short(rel.d, "DOC_TYPE", 0));
        short value = 0;
        rc = STUP_GetValue("RELATED_FILE", &value, KDT_SHORT_TYPE, 2, type.c_str());
        if (rc != RC_OK)
            return rc;
        if (value != 5 && value != 6)
            continue;
        rc = CopyRelatedDocFiles(rel.d, alias, value, eo, flags, local);
        if (rc == RC_OK)
            rc = walk(rel.d, alias, eo, flags, local, visited);
    }
    return rc;
}

} // namespace

// Renames a revision in place, in two updates: first the object's own row, then the newest
// check-out history row pointing at the old name. A failure in the second part is returned with
// the first update already made, so the caller must not commit on any code but 1.
Rc ChangeRevision(const char *cls, const char *key, const char *current_rev, char *new_rev)
{
    TraceScope trace("ChangeRevision");
    if (!cls || !*cls || !new_rev)
        return RC_FAILED;
    short has = 0;
    if (DVRS_REV_IfRevMechClass(cls, &has) != RC_OK || !has)
        return mess_report("E-0033-AUTH-NOAUTH", "ChangeRevision", 2, "", cls);
    // This changes the caller's buffer even when a later check refuses the rename. The unsigned
    // char cast matters because toupper is undefined for negative char values.
    for (char *p = new_rev; *p; ++p)
        *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    MDscOwner ident, record;
    void *block = nullptr;
    // The key column's name differs by class, so it is taken from element 0 of the identifier
    // descriptor; both identifier elements must be present before they are filled.
    if (MDscCreateIdentObj(ident.out(), 0, 1, &block, cls, 0) != RC_OK || !ident.d[0].name || !ident.d[1].name)
        return RC_FAILED;
    if (MDscSetValueType(ident.d, ident.d[0].name, KDT_STR_TYPE, 0, key) != RC_OK ||
        co::set_text(ident.d, "REVISION", current_rev) != RC_OK || co::full_record(cls, record) != RC_OK)
        return RC_FAILED;
    Rc rc = db_retrieve(cls, 1, ident.d, record.d, nullptr, OPEN_FLEXIBLE, 0);
    if (rc != RC_OK)
        return mess_report("E-0112-COMM-NOT_FOUND", "ChangeRevision", 3, cls, key, current_rev);
    if (GetStatusOfObject(record.d) != REV_IN_WORK)
        return mess_report("W-0007-AUTH-NOT_UNDEFINED", "ChangeRevision");
    // Holds REVISION alone, so the update carries no other column of the record read above.
    MDscOwner values;
    if (MDscAddEl(values.out(), 1, "REVISION", KDT_STR_TYPE, 6, 0, nullptr) != RC_OK ||
        co::set_text(values.d, "REVISION", new_rev) != RC_OK)
        return RC_FAILED;
    {
        // The inner braces end this guard's life right after the update, before the history table
        // is read.
        AuthChecksOff unchecked;
        // Links and history rows of the revision follow the new name.
        rc = ETRN_UpdateObj(cls, 1, ident.d, values.d, 3, TRANS_END_NO_ROLLBACK, 1);
    }
    if (rc != RC_OK)
        return rc;
    const std::string table = VAULT_HistoryTable(cls);
    if (table.empty())
        return RC_FAILED;
    // The newest check-out row that led to this revision takes the new name.
    const std::string key_col = str_rtrimmed(cls) + "_KEY_TO";
    MDscOwner where, select;
    // The key column is named after the class: "DOC" gives "DOC_KEY_TO", and trailing blanks in
    // the class name are trimmed first.
    if (MDscAddEl(where.out(), 1, key_col.c_str(), KDT_STR_TYPE, 38, 0, nullptr) != RC_OK ||
        MDscAddEl(where.out(), 1, "REVISION_TO", KDT_STR_TYPE, 6, 0, nullptr) != RC_OK ||
        MDscAddEl(where.out(), 1, "CHECK_TYPE", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
        co::set_text(where.d, key_col.c_str(), key) != RC_OK || co::set_text(where.d, "REVISION_TO", current_rev) != RC_OK ||
        co::set_short(where.d, "CHECK_TYPE", CHECK_TYPE_OUT) != RC_OK)
        return RC_FAILED;
    void *sb = nullptr;
    if (MDscCreateDBObj(select.out(), 0, 0, &sb, 1, table.c_str()) != RC_OK)
        return RC_FAILED;
    co::ArrayHold rows;
    rc = co::select_equal_if_any(table.c_str(), where.d, select.d, &rows.a, TRANS_END_NO_ROLLBACK);
    if (rc != RC_OK || rows.rows() == 0)
        return rc;
    int32_t newest = -1;
    // Starting below zero lets a row whose ZZ_ID is null or of another type, counted as 0, still
    // be chosen when there is nothing better. Ids 7, 12 and 9 select row 1; among equal ids the
    // first row stays.
    double best = -1;
    for (int32_t i = 0; i < rows.rows(); ++i) {
        MDscOwner r;
        if (co::row_copy(rows.a, i, r) != RC_OK)
            return RC_FAILED;
        short at = -1;
        const void *v = MDscFindValue(r.d, "ZZ_ID", &at);
        double id = 0;
        if (at >= 0 && v) {
            if (r.d[at].type == KDT_OBJECT_ID_TYPE || r.d[at].type == KDT_LONG_TYPE)
                id = *static_cast<const int32_t *>(v);
            else if (r.d[at].type == KDT_DOUBLE_TYPE)
                id = *static_cast<const double *>(v);
        }
        if (id > best) {
            best = id;
            newest = i;
        }
    }
    MDscOwner row, key_of, to;
    if (co::row_copy(rows.a, newest, row) != RC_OK)
        return RC_FAILED;
    // Type and length come from element 0 of the row, so this counts on ZZ_ID being the history
    // table's first column, whereas the loop above finds it by name.
    if (MDscAddEl(key_of.out(), 1, "ZZ_ID", row.d[0].type, row.d[0].length, 0, nullptr) != RC_OK)
        return RC_FAILED;
    DescrBuilder(key_of.d).copy(row.d, 0);
    if (MDscAddEl(to.out(), 1, "REVISION_TO", KDT_STR_TYPE, 6, 0, nullptr) != RC_OK ||
        co::set_text(to.d, "REVISION_TO", new_rev) != RC_OK)
        return RC_FAILED;
    AuthChecksOff unchecked;
    return ETRN_UpdateObj(table.c_str(), 1, key_of.d, to.d, 0, TRANS_END_NO_ROLLBACK, 1);
}

// Each call starts with an empty visited set. The starting document's own files are not copied,
// just those of documents reached from it.
Rc FindRelatedDocs(const MDscEl *doc, const char *alias, const char *eo, short flags, short local)
{
    TraceScope trace("FindRelatedDocs");
    std::set<std::string> visited;
    return walk(doc, alias, eo, flags, local, visited);
}

// Resolves the document's DOC_DATASET links twice, once as they stand for the sources and once
// with the target parameters for the destinations, then works through the two arrays by row
// number.
Rc CopyRelatedDocFiles(const MDscEl *doc, const char *, short related_file, const char *eo, short flags, short local)
{
    TraceScope trace("CopyRelatedDocFiles");
    MDscOwner where;
    if (doc_condition("DOC_DATASET", "M1", doc, where) != RC_OK)
        return RC_FAILED;
    co::ArrayHold links;
    Rc rc = co::select_equal_if_any("DOC_DATASET", where.d, nullptr, &links.a, flags);
    if (rc != RC_OK || links.rows() == 0)
        return rc;
    MDscOwner params;
    rc = GetSpecailTargetParameters("DOC_DATASET", "M1", 1, 0, params.out(), eo, co::text(doc, "DOC_KEY").c_str(),
                                    co::text(doc, "DOC_NAME").c_str());
    if (rc != RC_OK)
        return rc;
    co::ArrayHold sources, dests;
    if ((rc = GetArrayOfTargets(links.a, "DOC_DATASET", "M2", 0, nullptr, &sources.a, 0, nullptr, eo, flags)) != RC_OK)
        return rc;
    if ((rc = GetArrayOfTargets(links.a, "DOC_DATASET", "M2", 0, params.d, &dests.a, 0, nullptr, eo, flags)) != RC_OK)
        return rc;
    // Row i of one array is paired with row i of the other from here on, so unequal counts would
    // copy files to the wrong datasets.
    if (sources.rows() != dests.rows())
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", "CopyRelatedDocFiles");
    if (!local) {
        // Runs backwards because a deletion shifts later rows down: removing row 2 of 4 moves row
        // 3 into its place, and that one is already checked. Both arrays lose the same row to keep
        // the pairs.
        for (int32_t i = dests.rows() - 1; i >= 0; --i) {
            MDscOwner d;
            if (co::row_copy(dests.a, i, d) != RC_OK)
                return RC_FAILED;
            short exists = 0;
            if ((rc = ECOM_MDscFileExistCheck(d.d, &exists, flags, 0)) != RC_OK)
                return rc;
            if (exists && (ArrayDeleteN(dests.a, i) != RC_OK || ArrayDeleteN(sources.a, i) != RC_OK))
                return RC_FAILED;
        }
    }
    // Zero means copy, so with value 5 every remaining row is taken; with 6 VAULT_AskDatasets can
    // mark rows to leave out.
    std::vector<short> skip(static_cast<std::size_t>(sources.rows()), 0);
    if (related_file == 6 && sources.rows() > 0 &&
        (rc = VAULT_AskDatasets(sources.a, "DATASET", 0, skip.data())) != RC_OK)
        return rc;
    for (int32_t i = 0; i < sources.rows() && rc == RC_OK; ++i) {
        if (skip[static_cast<std::size_t>(i)])
            continue;
        MDscOwner s, d;
        if (co::row_copy(sources.a, i, s) != RC_OK || co::row_copy(dests.a, i, d) != RC_OK)
            return RC_FAILED;
        // The continue still reaches the loop condition, which tests rc, so a failed fetch ends
        // the loop and is returned.
        if (local) {
            rc = GetDatasetLocalCopy(s.d);
            continue;
        }
        // FRB_SetAdd also writes this note, but only after the copy; a process dying in between
        // would leave a file the recovery knows nothing about.
        if ((rc = FRB_JournalNote(d.d, 'P')) != RC_OK)
            return rc;
        rc = Vault_FilesOperations(d.d, s.d, 1, nullptr, flags, 0, 1);
        if (rc != RC_OK)
            return rc;
        // The undo must know the copy, or a rollback would leave it.
        if ((rc = FRB_SetAdd(nullptr, d.d, s.d, FRB_MODE_COPY)) != RC_OK)
            return rc;
        // Done after the copy is recorded, so a failure here still leaves the file within reach of
        // the undo.
        rc = ECOM_MDscChangeFileModeOwner(d.d, -1, -1, 0400, flags, 0);
    }
    return rc;
}

// Fetches a file only when its dataset lies in a release area; other area kinds return 1 with
// nothing done. A file or dataset that is not found also counts as success, so a missing one does
// not stop the caller's loop.
Rc GetDatasetLocalCopy(MDscEl *dataset)
{
    TraceScope trace("GetDatasetLocalCopy");
    DsetFile f;
    Rc rc = vault_dset_file(dataset, f, true, 2, 0);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    if (f.kind != AREA_KIND_RELEASE)
        return RC_OK;
    // An unset or empty variable means the current directory; "/work" and "/work/" both lead to
    // "/work/TempZUV".
    const char *wrk = std::getenv("VPDM_WRK_DIR");
    std::string folder = wrk && *wrk ? wrk : ".";
    if (folder.back() != '/')
        folder += '/';
    folder += "TempZUV";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/" + f.file_name;
    struct stat st {};
    // An earlier fetch left its copy at 0400, so the owner gets write permission back before the
    // file is fetched over it.
    if (::stat(path.c_str(), &st) == 0)
        ::chmod(path.c_str(), 0600);
    rc = ECOM_MDscGetLocalFile(path.c_str(), dataset, 1, 2, 0);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_OK : rc;
    ::chmod(path.c_str(), 0400);
    return RC_OK;
}
