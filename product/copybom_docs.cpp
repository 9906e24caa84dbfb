// product/copybom_docs.cpp - the stages after the part list of a BOM copy:
// documents with their datasets and files, folders, additional link rows.
//
// Every dataset file copied is recorded in the file-rollback journal, so
// that a failure later in the run (or the caller's rollback through
// FRB_EndTransaction) takes the file away with its row. A new file name
// made from a mask must be a plain file name of the area.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/dates.h"
#include "core/files_batch.h"
#include "core/mdsc.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "product/copybom.h"
#include "product/copybom_db.h"
#include "product/from_vault.h"

using cbom::Row;
using cbom::text_bind;

namespace {

constexpr const char *kArea = "Copy BOM";

std::string ok_text(Rc rc)
{
    return rc == RC_OK ? "Succeeded." : "Failed.";
}

bool unattended_run()
{
    return settings_get()->unattended != 0;
}

// The target area of the copied files: a work area named by TRG_AREA, else
// the session's working area.
[[nodiscard]] Rc target_area(const std::string &trg_area, std::string &area_key, std::string &directory)
{
    if (!trg_area.empty()) {
        MDscEl *area = nullptr;
        AreaInfo info;
        Rc rc = MDscAddEl(&area, 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, trg_area.c_str());
        if (rc == RC_OK)
            rc = vault_resolve_area(area, info, true, false, OPEN_FLEXIBLE, 0);
        MDscFree(area, 1);
        if (rc != RC_OK)
            return rc;
        if (info.kind == AREA_KIND_WORK) {
            area_key = trg_area;
            directory = info.local_folder().empty() ? info.area_folder : info.local_folder();
            if (!directory.empty() && directory.back() != '/')
                directory += '/';
            return RC_OK;
        }
    }
    char key[31] = "", folder[DSET_PATH_SIZE] = "";
    const Rc rc = ECOM_GetWorkAreaName(key, folder, OPEN_FLEXIBLE, 0);
    if (rc != RC_OK)
        return rc;
    area_key = cbom::rtrim(key);
    directory = folder;
    if (!directory.empty() && directory.back() != '/')
        directory += '/';
    return RC_OK;
}

// base1.ext, base2.ext ... : the first that the target directory lacks.
std::string numbered_name(const std::string &directory, const std::string &source)
{
    const size_t dot = source.rfind('.');
    const std::string base = dot == std::string::npos || dot == 0 ? source : source.substr(0, dot);
    const std::string ext = dot == std::string::npos || dot == 0 ? "" : source.substr(dot);
    for (int n = 1;; ++n) {
        const std::string name = base + std::to_string(n) + ext;
        std::error_code ec;
        if (!std::filesystem::exists(directory + name, ec))
            return name;
    }
}

struct DocSetup {
    short target_doc_id = 0, target_file_id = 0, not_released = 0, duplicate = 0, file_exists = 0;
};

// The dataset links of the linked documents and the datasets they name, read
// together before any document is copied (the stage adds links and datasets
// of new keys only, which no source names).
struct DatasetsAhead {
    RowsAhead links;    // DOC_DATASET by DOC_KEY and REVISION, each document's in ZZ_ID order
    RowsAhead datasets; // DATASET by DSET_KEY and REVISION

    [[nodiscard]] Rc read(const std::vector<std::string> &doc_keys)
    {
        Rc rc = links.read("SELECT * FROM DOC_DATASET WHERE DOC_KEY IN ", " ORDER BY ZZ_ID", "DOC_DATASET",
                           "DOC_KEY", "REVISION", doc_keys);
        if (rc == RC_OK)
            rc = datasets.read("SELECT * FROM DATASET WHERE DSET_KEY IN ", "", "DATASET", "DSET_KEY", "REVISION",
                               links.values_of("DSET_KEY"));
        return rc;
    }
};

// The rows a dataset's copy makes, each laid out once for the stage: the
// source the file operations read (the read-ahead row, which they may
// change, in a row of the copy's own), the new DATASET row, the target the
// file operations name (the new row as it was before its insert) and the
// new link.
struct DatasetMolds {
    cbom::RowMold source, fresh, target, link;
};

[[nodiscard]] Rc copy_datasets(const std::string &n, const std::string &src_doc, const std::string &src_rev,
                               const std::string &new_doc, const std::string &new_rev, const DocSetup &s,
                               const std::string &project, const std::string &file_mask, const std::string &area_key,
                               const std::string &directory, const DatasetsAhead &ahead, DatasetMolds &molds,
                               CopyBomLog &log)
{
    const std::vector<const MDscEl *> links = ahead.links.view_of(src_doc, src_rev);
    Rc rc = RC_OK;
    DCBOM_LogLine(log, "\tDoc #%s has %s Dataset(s) linked", 2, n.c_str(), std::to_string(links.size()).c_str());
    for (size_t i = 0; i < links.size() && rc == RC_OK; ++i) {
        const std::string m = std::to_string(i + 1);
        const MDscEl *link = links[i];
        const std::string dkey = cbom::text(link, "DSET_KEY"), drev = cbom::text(link, "DSET_REVISION");
        DCBOM_LogLine(log, "\tDataset #%s ID: %s, Generation: %s", 3, m.c_str(), dkey.c_str(), drev.c_str());
        const std::vector<const MDscEl *> found = ahead.datasets.view_of(dkey, drev);
        if (found.empty()) {
            rc = mess_report("E-0004-TRANS-RECORD_NOT_FOUND", kArea);
            break;
        }
        MDscEl *source = molds.source.fill(found.front());
        if (!source)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
        std::string nkey, nrev;
        rc = cbom_generate("DATASET", "DSET_KEY", true, nkey);
        if (rc == RC_OK) {
            // Without a generation mask a new dataset starts at generation 1.
            rc = cbom_generate("DATASET", "REVISION", false, nrev, false);
            if (rc == RC_NOT_FOUND)
                nrev = "1", rc = RC_OK;
        }
        if (rc != RC_OK) {
            if (rc == RC_NOT_FOUND)
                rc = RC_FAILED;
            DCBOM_LogLine(log, "\tDoc #%s Faild to generate new id", 1, n.c_str());
            break;
        }
        DCBOM_LogLine(log, "\tDataset #%s New ID: %s, New generation: %s", 3, m.c_str(), nkey.c_str(), nrev.c_str());
        const std::string src_name = cbom::text(source, "DSET_NAME");
        std::string name;
        if (!s.target_file_id && !file_mask.empty()) {
            rc = cbom_mask_key(file_mask, src_name, cbom::column_width("DATASET", "DSET_NAME"), "Dataset", name);
            if (rc != RC_OK)
                break;
            if (!name.empty() && !vault_dset_name_ok(name)) {
                rc = mess_report("E-9048-COPY-BOM-BAD_FILE_NAME", kArea, 1, name.c_str());
                break;
            }
        }
        if (name.empty())
            name = numbered_name(directory, src_name);
        if (name.size() > cbom::column_width("DATASET", "DSET_NAME")) {
            rc = mess_report("E-9047-COPY-BOM-MASK_TOO_LONG", kArea, 3, "Dataset", name.c_str(),
                             std::to_string(cbom::column_width("DATASET", "DSET_NAME")).c_str());
            break;
        }
        DCBOM_LogLine(log, "\tDataset #%s New name: %s%s", 3, m.c_str(), directory.c_str(), name.c_str());

        MDscEl *fresh = molds.fresh.fill(source);
        if (!fresh)
            return RC_FAILED;
        DescrBuilder fill(fresh);
        fill.set_text("AREA_KEY", area_key).set_text("DSET_KEY", nkey).set_text("REVISION", nrev);
        fill.set_text("DSET_NAME", name).set_text("PROJECT_ID", project);
        if (!fill.set_text("ORIG_AREA_KEY", "").ok()) {
            rc = fill.result();
            break;
        }
        MDscEl *target = molds.target.fill(fresh);
        rc = cbom::insert_copied("DATASET", fresh);
        if (rc == RC_DUPLICATE) {
            DCBOM_LogLine(log, "\tDataset #%s Name already exist!", 1, m.c_str());
            if (!s.duplicate) {
                mess_report("E-9044-COPY-BOM-DUP_OBJ", kArea, 2, "Dataset", name.c_str());
                break;
            }
            rc = cbom_ask_duplicate("Dataset", name);
            continue; // yes: skipped; the next one follows with 1
        }
        if (rc != RC_OK)
            break;

        // The target's file is resolved once, by the check, for the copy and the mode.
        short exists = 0, replace = 0;
        DsetFile target_file;
        rc = ECOM_MDscFileExistCheck(target, &exists, OPEN_FLEXIBLE, 0, target_file);
        if (rc != RC_OK)
            break;
        if (exists) {
            DCBOM_LogLine(log, "\tDataset #%s The file %s%s already exist!", 3, m.c_str(), directory.c_str(),
                          name.c_str());
            if (!s.file_exists) {
                rc = mess_report("E-0208-COMM-FILE_ALRDY_EXST", kArea, 2, directory.c_str(), name.c_str());
                break;
            }
            if (!unattended_run())
                rc = display_question("Q-0018-COPY-BOM-FILE_EXIST", kArea, 2, name.c_str(), directory.c_str());
            if (rc != RC_OK)
                break;
            replace = 1;
        }
        // A new file is noted in the journal on disk before it is made, so a
        // process that dies in the middle leaves it within the recovery's reach.
        if (!replace && (rc = FRB_NotePlaced(target)) != RC_OK)
            break;
        // A new file between work areas is made writable by its owner as it
        // is copied; any other gets that by a change of mode afterwards.
        bool mode_set = false;
        rc = vault_copy_file(target, target_file, source, replace, 128, &mode_set, OPEN_FLEXIBLE, 0);
        if (rc != RC_OK) {
            mess_report("E-9045-COPY-BOM-COPY_FILE_ERROR", kArea, 4, src_name.c_str(), dkey.c_str(), directory.c_str(),
                        name.c_str());
            DCBOM_LogLine(log, "\tDataset #%s Failed to copy file %s", 2, m.c_str(), src_name.c_str());
            break;
        }
        // A replaced file cannot be given back; only a new one is undone.
        if (!replace && (rc = FRB_SetAdd(nullptr, target, source, FRB_MODE_COPY)) != RC_OK)
            break;
        if (!mode_set && (rc = vault_change_file_mode(target, target_file, 128, OPEN_FLEXIBLE, 0)) != RC_OK)
            break;
        DCBOM_LogLine(log, "\tDataset #%s Copied successfully", 1, m.c_str());

        MDscEl *new_link = molds.link.fill(link);
        if (!new_link)
            return RC_FAILED;
        DescrBuilder link_fill(new_link);
        link_fill.set_text("DOC_KEY", new_doc).set_text("REVISION", new_rev);
        link_fill.set_text("DSET_KEY", nkey).set_text("DSET_REVISION", nrev);
        rc = link_fill.ok() ? cbom::insert_copied("DOC_DATASET", new_link) : link_fill.result();
        if (rc != RC_OK)
            break;
        DCBOM_LogLine(log, "\tDataset #%s linked to new Doc %s", 2, m.c_str(), new_doc.c_str());
    }
    return rc;
}

} // namespace

namespace {

// The new key of a document or folder: the stage's list, the mask, or a
// generated one; the revision from the class's mask, not stored.
[[nodiscard]] Rc choose_key(const CopyList &list, const std::string &source, short no_mask, const std::string &mask,
                            const char *cls, const char *key_name, const char *word, std::string &key, std::string &rev,
                            bool &reused)
{
    reused = false;
    char *k = nullptr, *r = nullptr;
    if (DCBOM_CopyListFind(list, source.c_str(), &k, &r, nullptr) == RC_OK) {
        key = k ? k : "";
        rev = r ? r : "";
        reused = true;
    }
    std::free(k);
    std::free(r);
    if (reused)
        return RC_OK;
    Rc rc = RC_OK;
    if (!no_mask && !mask.empty())
        rc = cbom_mask_key(mask, source, cbom::column_width(cls, key_name), word, key);
    if (rc != RC_OK)
        return rc;
    if (key.empty()) {
        rc = cbom_generate(cls, key_name, true, key);
        if (rc != RC_OK || key.empty())
            return RC_NOT_FOUND;
    }
    rc = cbom_generate(cls, "REVISION", false, rev);
    if (rc != RC_OK || rev.empty())
        return RC_NOT_FOUND;
    key = str_uppered(key);
    rev = str_uppered(rev);
    return RC_OK;
}

} // namespace

namespace {

// Link rows of the items of a copy list by item key and revision.
class LinksOfItems {
public:
    void add(Row row, const std::string &key, const std::string &revision)
    {
        rows_[key + '\n' + revision].push_back(std::move(row));
    }
    // The item's rows in the order read (none when it has none).
    std::vector<Row> take(const std::string &key, const std::string &revision)
    {
        const auto it = rows_.find(key + '\n' + revision);
        return it == rows_.end() ? std::vector<Row>() : std::move(it->second);
    }

    // The values of the column over every row, each once, in no set order.
    std::vector<std::string> values_of(const char *column) const
    {
        std::unordered_set<std::string> seen;
        std::vector<std::string> out;
        for (const auto &entry : rows_)
            for (const Row &r : entry.second) {
                std::string v = cbom::text(r.get(), column);
                if (seen.insert(v).second)
                    out.push_back(std::move(v));
            }
        return out;
    }

private:
    std::unordered_map<std::string, std::vector<Row>> rows_;
};

// The rows of head + (keys of the list) + tail of table, whose ITEM_KEY and
// revision column name the item. 1, or the select's failure.
[[nodiscard]] Rc read_links_of_items(const CopyList &copy_list, const std::string &head, const std::string &tail,
                                     const char *table, const char *revision_column, LinksOfItems &out)
{
    std::vector<std::string> keys;
    std::unordered_set<std::string> listed;
    for (const CopyListNode &item : copy_list)
        if (listed.insert(item.source_key).second)
            keys.push_back(item.source_key);
    std::vector<Row> rows;
    const Rc rc = cbom::select_rows_for_keys(head, tail, table, "ITEM_KEY", keys, rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (Row &r : rows) {
        const std::string key = cbom::text(r.get(), "ITEM_KEY"), revision = cbom::text(r.get(), revision_column);
        out.add(std::move(r), key, revision);
    }
    return RC_OK;
}

// The setup values of the stage.
[[nodiscard]] Rc read_doc_setup(DocSetup &s)
{
    Rc rc = cbom_setup("CB_TRG_DOC_ID", s.target_doc_id);
    if (rc == RC_OK)
        rc = cbom_setup("CB_TRG_FILE_ID", s.target_file_id);
    if (rc == RC_OK)
        rc = cbom_setup("CB_NOT_RELEASED", s.not_released);
    if (rc == RC_OK)
        rc = cbom_setup("CB_DUPLICATE", s.duplicate);
    if (rc == RC_OK)
        rc = cbom_setup("CB_FILE_EXISTS", s.file_exists);
    return rc;
}

// What copying each document works with. abandon: the stage ends at once with the result,
// without its closing steps.
struct DocRun {
    const DocSetup &s;
    const std::string &project;
    const std::string &doc_mask;
    const std::string &area_key;
    const std::string &directory;
    const RowsAhead &doc_rows; // the rows of the linked documents, read ahead
    const DatasetsAhead &dsets; // their dataset links and datasets, read ahead
    CopyList &docs;
    CopyBomLog &log;
    bool abandon = false;
    // The new documents and item links, each laid out once for the stage.
    cbom::RowMold new_docs{}, item_links{};
    DatasetMolds dataset_rows{};
    // What the new documents and datasets take from the parameters, which
    // stand unchanged through the stage: read once for it.
    cbom::NewObjectValues object_values{};
    std::string file_mask{}; // TRG_FILE_MASK
};

// How a document is copied (its type's setup value): 0 not, 1 linked as it is, 2 as a new
// document (a standard document is linked as it is). An undefined one is reported.
[[nodiscard]] Rc document_mode(DocRun &run, const MDscEl *doc, const std::string &dkey, const std::string &drev,
                               short &mode)
{
    const std::string type = std::to_string(cbom::number(doc, "DOC_TYPE"));
    Rc rc = cbom_setup("DOC_TYPE", mode, type.c_str());
    if (rc != RC_OK)
        return rc;
    if (mode != 0 && cbom::number(doc, "STATUS") < 7) {
        rc = cbom_not_released(run.s.not_released, "Document", dkey, drev);
        DCBOM_LogLine(run.log, "\tDoc %s %s is Undefined!", 2, dkey.c_str(), drev.c_str());
        if (rc != RC_OK)
            return rc;
    }
    if (mode == 2) {
        short standard = 0;
        rc = DCBOM_CopyBomIsStandard("DOC", "DOC_PROJECT", doc, &standard);
        if (rc != RC_OK)
            return rc;
        if (standard)
            mode = 1;
    }
    return RC_OK;
}

// The new document: its key chosen (or one already copied reused), its row inserted and linked
// to the target project. A duplicate the user accepts is linked as it is (mode 1).
[[nodiscard]] Rc new_document(DocRun &run, const MDscEl *doc, const std::string &dkey, const std::string &drev,
                              const std::string &n, short &mode, std::string &nkey, std::string &nrev, bool &inserted)
{
    bool reused = false;
    Rc rc =
        choose_key(run.docs, dkey, run.s.target_doc_id, run.doc_mask, "DOC", "DOC_KEY", "Document", nkey, nrev, reused);
    if (rc == RC_NOT_FOUND) {
        DCBOM_LogLine(run.log, "\tDoc #%s Faild to generate new id", 1, n.c_str());
        rc = RC_FAILED;
    }
    if (rc != RC_OK)
        return rc;
    DCBOM_LogLine(run.log, "\tDoc #%s New ID: %s, New Revision: %s", 3, n.c_str(), nkey.c_str(), nrev.c_str());
    if (reused)
        return RC_OK;
    MDscEl *fresh = cbom::new_object_row(run.new_docs, doc, "DOC_KEY", nkey, nrev, run.object_values, true);
    if (!fresh) {
        run.abandon = true;
        return RC_FAILED;
    }
    rc = cbom::insert_copied("DOC", fresh);
    if (rc == RC_DUPLICATE) {
        if (!run.s.duplicate) {
            mess_report("E-9044-COPY-BOM-DUP_OBJ", kArea, 2, "Document", nkey.c_str());
        } else {
            rc = cbom_ask_duplicate("Document", nkey);
            if (rc == RC_OK)
                mode = 1;
        }
        DCBOM_LogLine(run.log, "\tDoc #%s ID already exist!", 1, n.c_str());
        return rc;
    }
    if (rc != RC_OK)
        return rc;
    inserted = true;
    DCBOM_LogLine(run.log, "\tDoc #%s Copied Successfully", 1, n.c_str());
    rc = DCBOM_CopyListAdd(run.docs, dkey.c_str(), drev.c_str(), nkey.c_str(), nrev.c_str());
    if (rc == RC_OK)
        rc = DCBOM_AccessToProject("DOC_PROJECT", run.project.c_str(), nkey.c_str(), 1, 0);
    if (rc != RC_OK)
        return rc;
    DCBOM_LogLine(run.log, "\tDoc #%s Linked to Project %s", 2, n.c_str(), run.project.c_str());
    return RC_OK;
}

// The item's document link copied to the new item (naming the new document in mode 2).
[[nodiscard]] Rc link_to_new_item(DocRun &run, const CopyListNode &item, const MDscEl *link, short mode,
                                  const std::string &dkey, const std::string &nkey, const std::string &nrev,
                                  const std::string &n)
{
    MDscEl *new_link = run.item_links.fill(link, {"DOC_SYSTIME"});
    if (!new_link) {
        run.abandon = true;
        return RC_FAILED;
    }
    DescrBuilder fill(new_link);
    fill.set_text("ITEM_KEY", item.new_key).set_text("ITEM_REVISION", item.new_revision);
    if (mode == 2)
        fill.set_text("DOC_KEY", nkey).set_text("DOC_REVISION", nrev);
    if (!fill.ok())
        return fill.result();
    Rc rc = cbom::insert_copied("ITEM_DOC", new_link);
    if (rc == RC_DUPLICATE)
        mess_report("E-9044-COPY-BOM-DUP_OBJ", kArea, 2, "Document", (mode == 2 ? nkey : dkey).c_str());
    if (rc != RC_OK)
        return rc;
    DCBOM_LogLine(run.log, "\tDoc #%s linked to new Item %s", 2, n.c_str(), item.new_key.c_str());
    return RC_OK;
}

// One document linked to the item, copied by its mode and linked to the new item; a new
// document gets its datasets copied.
[[nodiscard]] Rc copy_document(DocRun &run, const CopyListNode &item, const MDscEl *link, const std::string &dkey,
                               const std::string &drev, const std::string &n)
{
    Rc rc = RC_OK;
    // The row stays with the rows read ahead for the whole stage; it is only read.
    const std::vector<const MDscEl *> found = run.doc_rows.view_of(dkey, drev);
    if (found.empty())
        return mess_report("E-0004-TRANS-RECORD_NOT_FOUND", kArea);
    const MDscEl *doc = found.front();
    short mode = 0;
    if ((rc = document_mode(run, doc, dkey, drev, mode)) != RC_OK)
        return rc;
    if (mode == 0)
        return RC_OK;
    if (mode == 1) {
        rc = DCBOM_AccessToProject("DOC_PROJECT", run.project.c_str(), dkey.c_str(), 1, 1);
        if (rc == RC_DUPLICATE)
            rc = RC_OK;
        if (rc != RC_OK)
            return rc;
    }
    std::string nkey, nrev;
    bool inserted = false;
    if (mode == 2) {
        rc = new_document(run, doc, dkey, drev, n, mode, nkey, nrev, inserted);
        if (rc != RC_OK)
            return rc;
    }
    rc = link_to_new_item(run, item, link, mode, dkey, nkey, nrev, n);
    if (rc != RC_OK)
        return rc;
    if (mode == 2 && inserted)
        rc = copy_datasets(n, dkey, drev, nkey, nrev, run.s, run.project, run.file_mask, run.area_key, run.directory,
                           run.dsets, run.dataset_rows, run.log);
    return rc;
}

// The documents linked to one item, each document once.
[[nodiscard]] Rc copy_item_documents(DocRun &run, const CopyListNode &item, const std::vector<Row> &rows)
{
    DCBOM_LogLine(run.log, "\n\tItem %s %s has %s Document(s) linked", 3, item.source_key.c_str(),
                  item.source_revision.c_str(), std::to_string(rows.size()).c_str());
    std::unordered_set<std::string> seen;
    int n_count = 0;
    Rc rc = RC_OK;
    for (size_t i = 0; i < rows.size() && rc == RC_OK; ++i) {
        const MDscEl *link = rows[i].get();
        const std::string dkey = cbom::text(link, "DOC_KEY"), drev = cbom::text(link, "DOC_REVISION");
        if (!seen.insert(dkey).second)
            continue;
        const std::string n = std::to_string(++n_count);
        DCBOM_LogLine(run.log, "\tDoc #%s ID: %s, Revision: %s", 3, n.c_str(), dkey.c_str(), drev.c_str());
        rc = copy_document(run, item, link, dkey, drev, n);
        if (run.abandon)
            return rc;
    }
    return rc;
}

} // namespace

Rc DCBOM_CopyDocuments(const CopyList &copy_list, const MDscEl *params, CopyBomLog &log)
{
    TraceScope trace("DCBOM_CopyDocuments");
    // Every dataset's file operations ask for the rows of the same two areas:
    // each is read once while no row changes.
    VaultAreaRowsKept areas;
    DCBOM_LogLine(log, "\n\tStart Copy Documents", 0);
    DocSetup s;
    Rc rc = read_doc_setup(s);
    const std::string project = cbom::text(params, "TRG_PROJECT_ID");
    const std::string doc_mask = cbom::text(params, "TRG_DOC_MASK");
    std::string area_key, directory;
    if (rc == RC_OK)
        rc = target_area(cbom::text(params, "TRG_AREA"), area_key, directory);
    CopyList docs;
    // The copied files are made durable together at the end of the stage,
    // before the caller can commit the rows that name them; the journal's
    // notes of them go to the disk first, in one sync.
    FrbJournalBatch noted;
    FilesSyncBatch durable;
    // The document links of every copied item, read together before any is
    // copied (the stage adds links of new items only).
    LinksOfItems links_of;
    if (rc == RC_OK)
        rc = read_links_of_items(copy_list,
                                 "SELECT ITEM_DOC.*, DOC.ZZ_SYSTIME AS DOC_SYSTIME FROM ITEM_DOC, DOC WHERE "
                                 "DOC.DOC_KEY = ITEM_DOC.DOC_KEY AND DOC.REVISION = ITEM_DOC.DOC_REVISION AND "
                                 "ITEM_DOC.ITEM_KEY IN ",
                                 " ORDER BY DOC.ZZ_SYSTIME DESC, ITEM_DOC.ZZ_ID", "ITEM_DOC", "ITEM_REVISION", links_of);
    // The rows of the documents those links name, every revision, read
    // together (the stage adds documents under new keys only).
    RowsAhead doc_rows;
    if (rc == RC_OK)
        rc = doc_rows.read("SELECT * FROM DOC WHERE DOC_KEY IN ", "", "DOC", "DOC_KEY", "REVISION",
                           links_of.values_of("DOC_KEY"));
    DatasetsAhead dsets;
    if (rc == RC_OK)
        rc = dsets.read(links_of.values_of("DOC_KEY"));
    DocRun run{s, project, doc_mask, area_key, directory, doc_rows, dsets, docs, log};
    run.object_values = cbom::new_object_values(params);
    run.file_mask = cbom::text(params, "TRG_FILE_MASK");
    for (auto item = copy_list.begin(); item != copy_list.end() && rc == RC_OK; ++item) {
        rc = copy_item_documents(run, *item, links_of.take(item->source_key, item->source_revision));
        if (run.abandon)
            return rc;
    }
    if (rc == RC_OK)
        rc = noted.sync();
    if (rc == RC_OK)
        rc = durable.sync();
    DCBOM_CopyListFree(docs);
    DCBOM_LogLine(log, "\tEnd Copy Documents, %s\n", 1, ok_text(rc).c_str());
    return rc;
}

Rc DCBOM_CopyFolders(const CopyList &copy_list, const MDscEl *params, CopyBomLog &log)
{
    TraceScope trace("DCBOM_CopyFolders");
    DCBOM_LogLine(log, "\n\tStart Copy Folders", 0);
    short copy_folders = 0, target_id = 0, not_released = 0, duplicate = 0;
    Rc rc = cbom_setup("CB_CPY_FOLDERS", copy_folders);
    if (rc == RC_OK && copy_folders)
        rc = cbom_setup("CB_TRG_FLDR_ID", target_id);
    if (rc == RC_OK)
        rc = cbom_setup("CB_NOT_RELEASED", not_released);
    if (rc == RC_OK)
        rc = cbom_setup("CB_DUPLICATE", duplicate);
    const std::string mask = cbom::text(params, "TRG_FOLDER_MASK");
    const std::string project = cbom::text(params, "TRG_PROJECT_ID");
    CopyList folders;
    for (auto item = copy_list.begin(); item != copy_list.end() && rc == RC_OK && copy_folders; ++item) {
        std::vector<Row> rows;
        rc = cbom::select_rows(
            "SELECT FOLDER_ITEM.*, FOLDER.ZZ_SYSTIME AS FOLDER_SYSTIME FROM FOLDER_ITEM, FOLDER WHERE "
            "FOLDER_ITEM.ITEM_KEY = &1 AND FOLDER_ITEM.ITEM_REVISION = &2 AND FOLDER.FOLDER_KEY = "
            "FOLDER_ITEM.FOLDER_KEY AND FOLDER.REVISION = FOLDER_ITEM.FOLDER_REVISION ORDER BY FOLDER.ZZ_SYSTIME DESC, "
            "FOLDER_ITEM.ZZ_ID",
            {text_bind("FOLDER_ITEM", "ITEM_KEY", item->source_key.c_str()),
             text_bind("FOLDER_ITEM", "ITEM_REVISION", item->source_revision.c_str())},
            rows);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            break;
        rc = RC_OK;
        DCBOM_LogLine(log, "\n\tItem %s %s has %s Folder(s) linked", 3, item->source_key.c_str(),
                      item->source_revision.c_str(), std::to_string(rows.size()).c_str());
        std::unordered_set<std::string> seen;
        int n_count = 0;
        for (size_t i = 0; i < rows.size() && rc == RC_OK; ++i) {
            const MDscEl *link = rows[i].get();
            const std::string fkey = cbom::text(link, "FOLDER_KEY"), frev = cbom::text(link, "FOLDER_REVISION");
            if (!seen.insert(fkey).second)
                continue;
            const std::string n = std::to_string(++n_count);
            DCBOM_LogLine(log, "\tFolder #%s ID: %s, Revision: %s", 3, n.c_str(), fkey.c_str(), frev.c_str());
            bool link_mode = copy_folders == 1;
            Row folder;
            rc = cbom::select_row("SELECT * FROM FOLDER WHERE FOLDER_KEY = &1 AND REVISION = &2",
                                  {text_bind("FOLDER", "FOLDER_KEY", fkey), text_bind("FOLDER", "REVISION", frev)},
                                  folder);
            if (rc == RC_NOT_FOUND)
                rc = mess_report("E-0004-TRANS-RECORD_NOT_FOUND", kArea);
            if (rc != RC_OK)
                break;
            if (cbom::number(folder.get(), "STATUS") < 7) {
                rc = cbom_not_released(not_released, "Folder", fkey, frev);
                DCBOM_LogLine(log, "\tFolder %s %s is Undefined!", 2, fkey.c_str(), frev.c_str());
                if (rc != RC_OK)
                    break;
            }
            if (!link_mode) {
                short standard = 0;
                rc = DCBOM_CopyBomIsStandard("FOLDER", "FOLDER_PROJECT", folder.get(), &standard);
                if (rc != RC_OK)
                    break;
                link_mode = standard != 0;
            }
            std::string nkey, nrev;
            if (!link_mode) {
                bool reused = false;
                rc = choose_key(folders, fkey, target_id, mask, "FOLDER", "FOLDER_KEY", "Folder", nkey, nrev, reused);
                if (rc == RC_NOT_FOUND) {
                    DCBOM_LogLine(log, "\tFolder #%s Faild to generate new id", 1, n.c_str());
                    rc = RC_FAILED;
                }
                if (rc != RC_OK)
                    break;
                DCBOM_LogLine(log, "\tFolder #%s New ID: %s, New Revision: %s", 3, n.c_str(), nkey.c_str(),
                              nrev.c_str());
                if (!reused) {
                    Row fresh = cbom::new_object_row(folder.get(), "FOLDER_KEY", nkey, nrev, params, false);
                    if (!fresh)
                        return RC_FAILED;
                    rc = cbom::insert_copied("FOLDER", fresh.get());
                    if (rc == RC_DUPLICATE) {
                        if (!duplicate) {
                            mess_report("E-9044-COPY-BOM-DUP_OBJ", kArea, 2, "Folder", nkey.c_str());
                        } else {
                            rc = cbom_ask_duplicate("Folder", nkey);
                            if (rc == RC_OK)
                                link_mode = true;
                        }
                        DCBOM_LogLine(log, "\tFolder #%s ID already exist!", 1, n.c_str());
                        if (rc != RC_OK)
                            break;
                    } else if (rc != RC_OK) {
                        break;
                    } else {
                        DCBOM_LogLine(log, "\tFolder #%s Copied Successfully", 1, n.c_str());
                        rc = DCBOM_CopyListAdd(folders, fkey.c_str(), frev.c_str(), nkey.c_str(), nrev.c_str());
                        if (rc == RC_OK)
                            rc = DCBOM_AccessToProject("FOLDER_PROJECT", project.c_str(), nkey.c_str(), 1, 0);
                        if (rc != RC_OK)
                            break;
                        DCBOM_LogLine(log, "\tFolder #%s Linked to Project %s", 2, n.c_str(), project.c_str());
                    }
                }
            }
            if (link_mode) {
                rc = DCBOM_AccessToProject("FOLDER_PROJECT", project.c_str(), fkey.c_str(), 1, 1);
                if (rc == RC_DUPLICATE)
                    rc = RC_OK;
                if (rc != RC_OK)
                    break;
            }
            Row new_link = cbom::copy_row_without(link, {"FOLDER_SYSTIME"});
            if (!new_link)
                return RC_FAILED;
            DescrBuilder fill(new_link.get());
            fill.set_text("ITEM_KEY", item->new_key).set_text("ITEM_REVISION", item->new_revision);
            if (!link_mode)
                fill.set_text("FOLDER_KEY", nkey).set_text("FOLDER_REVISION", nrev);
            rc = fill.ok() ? cbom::insert_copied("FOLDER_ITEM", new_link.get()) : fill.result();
            if (rc != RC_OK)
                break;
            DCBOM_LogLine(log, "\tFolder #%s linked to new Item %s", 2, n.c_str(), item->new_key.c_str());
        }
    }
    DCBOM_CopyListFree(folders);
    DCBOM_LogLine(log, "\tEnd Copy Folders, %s\n", 1, ok_text(rc).c_str());
    return rc;
}

Rc DCBOM_CopyOtherLinks(const CopyList &copy_list, CopyBomLog &log)
{
    TraceScope trace("DCBOM_CopyOtherLinks");
    DCBOM_LogLine(log, "\n\tStart Copy Additional Links", 0);
    static const struct {
        const char *setup, *table;
        bool by_revision;
    } kTables[] = {{"CB_LNK_KEYWORDS", "ITEM_KEYWORD", false},
                   {"CB_LNK_FIRMS", "ITM_VND_MNF", false},
                   {"CB_LNK_MATERIAL", "MATERIAL_ITEM", true},
                   {"CB_LNK_NOTES", "NOTE_ITEM", true}};
    short on[4] = {0, 0, 0, 0};
    Rc rc = RC_OK;
    for (int t = 0; t < 4 && rc == RC_OK; ++t)
        rc = cbom_setup(kTables[t].setup, on[t]);
    for (int t = 0; t < 4 && rc == RC_OK; ++t) {
        if (!on[t])
            continue;
        const char *table = kTables[t].table;
        DCBOM_LogLine(log, "\n\tCopy links in table %s", 1, table);
        for (auto item = copy_list.begin(); item != copy_list.end() && rc == RC_OK; ++item) {
            std::vector<Row> rows;
            std::vector<cbom::Bind> binds = {text_bind(table, "ITEM_KEY", item->source_key.c_str())};
            std::string text = std::string("SELECT * FROM ") + table + " WHERE ITEM_KEY = &1";
            if (kTables[t].by_revision) {
                text += " AND REVISION = &2";
                binds.push_back(text_bind(table, "REVISION", item->source_revision.c_str()));
            }
            rc = cbom::select_rows(text + " ORDER BY ZZ_ID", binds, rows);
            if (rc != RC_OK && rc != RC_NOT_FOUND)
                break;
            rc = RC_OK;
            DCBOM_LogLine(log, "\t\tItem %s %s has %s link(s)", 3, item->source_key.c_str(),
                          item->source_revision.c_str(), std::to_string(rows.size()).c_str());
            for (size_t i = 0; i < rows.size() && rc == RC_OK; ++i) {
                DescrBuilder fill(rows[i].get());
                fill.set_text("ITEM_KEY", item->new_key).set_text("REVISION", item->new_revision);
                rc = fill.ok() ? cbom::insert_copied(table, rows[i].get()) : fill.result();
                if (rc == RC_OK)
                    DCBOM_LogLine(log, "\t\t\tLink #%s copied to new Item %s", 2, std::to_string(i + 1).c_str(),
                                  item->new_key.c_str());
            }
        }
    }
    DCBOM_LogLine(log, "\tEnd Copy Additional Links, %s\n", 1, ok_text(rc).c_str());
    return rc;
}
