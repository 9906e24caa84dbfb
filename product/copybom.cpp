// product/copybom.cpp - the BOM copy: entry, part list, copy list, key mask,
// standard test, project link, active revision and the run's log.
#include "product/copybom.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/result.h"
#include "core/strutil.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc_builder.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_mold.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/mess_hold.h"
#include "core/recfile.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/keygen.h"
#include "db/objget.h"
#include "db/objins_run.h"
#include "db/session.h"
#include "db/setup.h"
#include "platform/esql/esql.h"
#include "platform/esql/esql_ahead.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "core/mdsc_owner.h"
#include "product/copybom_db.h"
#include "product/revmech.h"
#include "product/from_vault.h"

using cbom::Bind;
using cbom::number_bind;
using cbom::Row;
using cbom::text_bind;

namespace {

constexpr const char *kArea = "Copy BOM";

char *dup(const std::string &s)
{
    return strdup(s.c_str());
}

std::string indent(short depth)
{
    return std::string(static_cast<size_t>(depth) + 1, '\t');
}

bool unattended()
{
    return settings_get()->unattended != 0;
}

// Opens a new log, never over an existing one: O_EXCL, with "-2", "-3" ...
// added when two runs start in the same minute.
void open_log(CopyBomLog &log)
{
    char dir[1024] = "";
    GetDirectoryName("VPDM_WRK_DIR", dir, sizeof dir);
    const int32_t date = DATE_Current();
    const int time = TIME_Current();
    char base[1200];
    std::snprintf(base, sizeof base, "%sCopyBom%d-%d", dir, static_cast<int>(date), time);
    for (int n = 1; n < 1000; ++n) {
        std::string name = base;
        if (n > 1)
            name += "-" + std::to_string(n);
        name += ".log";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return; // dropped; the next line tries again
        }
        log.file = ::fdopen(fd, "w");
        if (!log.file) {
            ::close(fd);
            ::unlink(name.c_str());
            return;
        }
        (void)std::setvbuf(log.file, nullptr, _IOFBF, 1 << 16);
        log.name = name;
        return;
    }
}

// The line of a format and its arguments, written into out (cleared first).
void format_line(const char *format, const std::string_view *args, size_t count, std::string &out)
{
    // The formats are this module's own: only "%s" conversions.
    out.clear();
    size_t next = 0;
    const char *p = format;
    for (;;) {
        // The text up to the next conversion, in one piece.
        const char *pct = std::strchr(p, '%');
        if (!pct) {
            out += p;
            return;
        }
        out.append(p, static_cast<size_t>(pct - p));
        if (pct[1] == 's') {
            if (next < count)
                out += args[next];
            ++next;
            p = pct + 2;
        } else if (pct[1] == '%') {
            out += '%';
            p = pct + 2;
        } else {
            out += '%';
            p = pct + 1;
        }
    }
}

std::string_view trimmed_arg(const char *text)
{
    std::string_view v = text ? text : "";
    while (!v.empty() && v.back() == ' ')
        v.remove_suffix(1);
    return v;
}

// Reads a short setup value into a caller variable; stops on a missing key.
struct SetupReader {
    Rc rc = RC_OK;
    void read(const char *name, short &value)
    {
        if (rc == RC_OK)
            rc = cbom_setup(name, value);
    }
};

} // namespace

// ---------------------------------------------------------------- log

void DCBOM_LogLine(CopyBomLog &log, const char *format, int count, const char *a1, const char *a2, const char *a3,
                   const char *a4, const char *a5, char **opened)
{
    if (!format) {
        if (log.file)
            std::fclose(log.file);
        log.file = nullptr;
        return;
    }
    if (!log.file) {
        open_log(log);
        if (!log.file)
            return;
        if (opened)
            *opened = dup(log.name);
    }
    const char *given[] = {a1, a2, a3, a4, a5};
    std::string_view args[5];
    size_t n = 0;
    for (; n < static_cast<size_t>(std::max(count, 0)) && n < 5; ++n)
        args[n] = trimmed_arg(given[n]);
    // One buffer for the run's lines (one copy at a time per process).
    static std::string line;
    format_line(format, args, n, line);
    line += '\n';
    // Buffered: the close writes what is left.
    std::fwrite(line.data(), 1, line.size(), log.file);
}

// ---------------------------------------------------------------- copy list

const CopyListNode *CopyList::find(const char *source_key) const
{
    const auto it = index_.find(cbom::rtrim(source_key ? source_key : ""));
    return it == index_.end() ? nullptr : &nodes_[it->second];
}

CopyListNode *CopyList::find(const char *source_key)
{
    return const_cast<CopyListNode *>(static_cast<const CopyList *>(this)->find(source_key));
}

bool CopyList::add(CopyListNode node)
{
    if (!index_.emplace(node.source_key, nodes_.size()).second)
        return false;
    made_.insert(node.new_key);
    nodes_.push_back(std::move(node));
    return true;
}

void CopyList::clear()
{
    nodes_.clear();
    index_.clear();
    made_.clear();
    // The molds' held sources were rows read ahead.
    item_rows.forget_held();
    link_rows.forget_held();
    ahead.clear();
    items_ahead.clear();
}

void RowsAhead::add(const std::string &key, const std::string &revision, const MDscEl *row)
{
    std::vector<const MDscEl *> &rows = rows_[key + '\n' + revision];
    if (rows.empty())
        revisions_[key].push_back(revision);
    rows.push_back(row);
}

std::vector<const MDscEl *> RowsAhead::view_of(const std::string &key, const std::string &revision) const
{
    const auto it = rows_.find(key + '\n' + revision);
    return it == rows_.end() ? std::vector<const MDscEl *>() : it->second;
}

std::vector<const MDscEl *> RowsAhead::all_of(const std::string &key) const
{
    std::vector<const MDscEl *> out;
    const auto revs = revisions_.find(key);
    if (revs == revisions_.end())
        return out;
    for (const std::string &revision : revs->second)
        for (const MDscEl *r : rows_.at(key + '\n' + revision))
            out.push_back(r);
    return out;
}

Rc RowsAhead::read(const std::string &head, const std::string &tail, const char *table, const char *key_column,
                   const char *revision_column, const std::vector<std::string> &keys)
{
    std::vector<const MDscEl *> rows;
    const Rc rc = cbom::select_views_for_keys(head, tail, table, key_column, keys, kept_, rows);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (const std::string &k : keys)
        mark_known(k);
    // The views of the select share their names: each column is found once.
    cbom::ColumnPlace key(key_column), revision(revision_column);
    for (const MDscEl *r : rows)
        add(key.text(r), revision.text(r), r);
    return RC_OK;
}

std::vector<std::string> RowsAhead::values_of(const char *column) const
{
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    for (const auto &entry : rows_)
        for (const MDscEl *r : entry.second)
            if (std::string v = cbom::text(r, column); seen.insert(v).second)
                out.push_back(std::move(v));
    return out;
}

short RowsAhead::place_in(const MDscEl *row, const char *column) const
{
    for (cbom::ColumnPlace &p : places_)
        if (p.name() == column)
            return p.in(row);
    places_.emplace_back(column);
    return places_.back().in(row);
}

void RowsAhead::clear()
{
    places_.clear();
    known_.clear();
    rows_.clear();
    revisions_.clear();
    kept_.clear();
}

Rc DCBOM_CopyListFind(const CopyList &list, const char *source_key, char **new_key, char **new_revision, short *flag)
{
    const CopyListNode *n = list.find(source_key);
    if (!n)
        return RC_NOT_FOUND;
    if (new_key)
        *new_key = dup(n->new_key);
    if (new_revision)
        *new_revision = dup(n->new_revision);
    if (flag)
        *flag = n->subtree_done;
    return RC_OK;
}

Rc DCBOM_CopyListMarkDone(CopyList &list, const char *source_key)
{
    CopyListNode *n = list.find(source_key);
    if (!n)
        return RC_NOT_FOUND;
    n->subtree_done = 1;
    return RC_OK;
}

Rc DCBOM_CopyListAdd(CopyList &list, const char *source_key, const char *source_revision, const char *new_key,
                     const char *new_revision)
{
    CopyListNode node;
    node.source_key = cbom::rtrim(source_key ? source_key : "");
    node.source_revision = cbom::rtrim(source_revision ? source_revision : "");
    node.new_key = cbom::rtrim(new_key ? new_key : "");
    node.new_revision = cbom::rtrim(new_revision ? new_revision : "");
    return list.add(std::move(node)) ? RC_OK : RC_DUPLICATE;
}

void DCBOM_CopyListFree(CopyList &list)
{
    list.clear();
}

// ---------------------------------------------------------------- shared helpers

Rc cbom_not_released(short allow, const char *word, const std::string &key, const std::string &revision)
{
    if (!allow)
        return mess_report("E-9042-COPY-BOM-OBJ_UNDEFINED", kArea, 3, word, key.c_str(), revision.c_str());
    if (unattended())
        return RC_OK;
    return display_question("Q-0016-COPY-BOM-OBJ_UNDEFINED", kArea, 3, word, key.c_str(), revision.c_str());
}

Rc cbom_ask_duplicate(const char *word, const std::string &key)
{
    if (unattended())
        return RC_OK;
    return display_question("Q-0017-COPY-BOM-DUP_OBJ", kArea, 2, word, key.c_str());
}

Rc cbom_mask_key(const std::string &mask, const std::string &source, size_t width, const char *word, std::string &key)
{
    key.clear();
    char *made = nullptr;
    if (DCBOM_CopyBomMask(mask.c_str(), source.c_str(), &made) != RC_OK)
        return RC_FAILED;
    if (!made)
        return RC_OK;
    std::string k = made;
    std::free(made);
    if (k.size() > width)
        return mess_report("E-9047-COPY-BOM-MASK_TOO_LONG", kArea, 3, word, k.c_str(), std::to_string(width).c_str());
    key = k;
    return RC_OK;
}

namespace {

// The first revisions a run has found, by class and project: a run never
// changes the revision masks, so each is asked for once per run. The same
// for the setup values it reads, by key and class (every level and every
// document reads them): a run changes them only through its overrides,
// stored before its stages read any.
struct StartRevisions {
    int runs = 0;
    std::unordered_map<std::string, std::string> by_class;
    std::unordered_map<std::string, short> setup;
    uint64_t setup_serial = 1; // moves whenever the kept setup values are forgotten
};
StartRevisions g_start_revisions;

} // namespace

CopyRunScope::CopyRunScope()
{
    ++g_start_revisions.runs;
}

CopyRunScope::~CopyRunScope()
{
    if (--g_start_revisions.runs == 0) {
        g_start_revisions.by_class.clear();
        g_start_revisions.setup.clear();
        ++g_start_revisions.setup_serial;
    }
}

Rc cbom_setup(const char *name, short &value, const char *cls)
{
    const bool kept = g_start_revisions.runs > 0;
    std::string known_as;
    if (kept) {
        known_as = std::string(name) + '\n' + (cls ? cls : "\1");
        if (const auto it = g_start_revisions.setup.find(known_as); it != g_start_revisions.setup.end())
            return value = it->second, RC_OK;
    }
    int16_t v = 0;
    const Rc rc = STUP_GetValue(name, &v, KDT_SHORT_TYPE, 2, cls);
    if (rc == RC_OK) {
        value = v;
        if (kept)
            g_start_revisions.setup.emplace(std::move(known_as), v);
    }
    return rc;
}

void cbom_setup_forget()
{
    g_start_revisions.setup.clear();
    ++g_start_revisions.setup_serial;
}

uint64_t cbom_setup_kept_serial()
{
    return g_start_revisions.runs > 0 ? g_start_revisions.setup_serial : 0;
}

Rc cbom_generate(const char *cls, const char *key_name, bool store, std::string &key, bool report_missing)
{
    key.clear();
    // A new revision is the first one of the class's revision mechanism (the
    // REVISION mask's current key), as for any new object; it never advances
    // the mask.
    if (std::strcmp(key_name, "REVISION") == 0 && !store) {
        const char *project = GetCurrentProject() ? GetCurrentProject() : "";
        const std::string known_as = std::string(cls) + '\n' + project;
        if (g_start_revisions.runs > 0)
            if (const auto it = g_start_revisions.by_class.find(known_as); it != g_start_revisions.by_class.end())
                return key = it->second, RC_OK;
        MDscOwner rev;
        Rc rc = RC_OK;
        {
            // Reading the mask takes its row's lock, which changes no row:
            // what the run's inserts know of the rows stays true.
            StoreRunKeep keep;
            rc = DVRS_REV_GetStartRevID(cls, project, &rev.d, 0);
        }
        if (rc != RC_OK)
            return rc == RC_FAILED ? RC_NOT_FOUND : rc;
        short at = -1;
        const char *text = static_cast<const char *>(MDscFindValue(rev.d, "REVISION", &at));
        key = cbom::rtrim(text ? text : "");
        if (key.empty())
            return RC_NOT_FOUND;
        if (g_start_revisions.runs > 0)
            g_start_revisions.by_class.emplace(known_as, key);
        return RC_OK;
    }
    char mask_id[16] = "";
    char base[MASK_TEXT_LEN + 1] = "";
    char made[MASK_TEXT_LEN + 1] = "";
    char project[33] = "";
    std::snprintf(project, sizeof project, "%s", GetCurrentProject() ? GetCurrentProject() : "");
    // Storing the mask's current key changes the mask's row alone: what the
    // run's inserts know of the rows stays true.
    StoreRunKeep keep;
    const Rc rc = SystemGenName(cls, key_name, mask_id, base, made, project, nullptr, 0, report_missing ? 1 : 0,
                                store ? 1 : 0, -1);
    if (rc != RC_OK)
        return rc;
    key = cbom::rtrim(made);
    return key.empty() ? RC_NOT_FOUND : RC_OK;
}

// ---------------------------------------------------------------- key mask

Rc DCBOM_CopyBomMask(const char *mask, const char *source_id, char **target)
{
    if (!mask || !target)
        return RC_OK;
    const std::string m = cbom::rtrim(mask);
    const std::string up = str_uppered(m);
    const std::string id = cbom::rtrim(source_id ? source_id : "");
    static const std::string kMarker = "<SOURCE ID>";
    const size_t at = up.find(kMarker);
    if (at == std::string::npos)
        return RC_OK;
    const std::string made = m.substr(0, at) + id + m.substr(at + kMarker.size());
    *target = strdup(made.c_str());
    return *target ? RC_OK : RC_FAILED;
}

// ---------------------------------------------------------------- active revision

// ---------------------------------------------------------------- standard test, project link

namespace {

std::string first_key_column(const char *cls)
{
    const std::string c = cbom::rtrim(cls);
    if (c == "ITEM")
        return "ITEM_KEY";
    if (c == "DOC")
        return "DOC_KEY";
    if (c == "FOLDER")
        return "FOLDER_KEY";
    return c + "_KEY";
}

[[nodiscard]] Rc pool_owned(const char *table, const std::string &key, bool &owned)
{
    owned = false;
    char pool[16] = "";
    Rc rc = STUP_GetValue("POOL_PROJ", pool, KDT_STR_TYPE, 15, nullptr);
    if (rc != RC_OK)
        return rc;
    const std::string t = cbom::rtrim(table);
    const std::string key_col = t == "DOC_PROJECT" ? "DOC_KEY" : t == "FOLDER_PROJECT" ? "FOLDER_KEY" : "ITEM_KEY";
    int32_t n = 0;
    rc = cbom::select_count(
        "SELECT COUNT(*) FROM " + t + " WHERE " + key_col + " = &1 AND PROJECT_ID = &2 AND ZZ_OWNER = 1",
        {text_bind(t.c_str(), key_col.c_str(), key), text_bind(t.c_str(), "PROJECT_ID", cbom::rtrim(pool))}, n);
    if (rc != RC_OK)
        return rc;
    owned = n > 0;
    return RC_OK;
}

} // namespace

Rc DCBOM_CopyBomIsStandard(const char *class_name, const char *project_link_table, const MDscEl *object,
                           short *is_standard)
{
    *is_standard = 0;
    // Inside a run the four values read once serve every object tested
    // while the kept setup values stand, as their reads would.
    struct StandardSetup {
        short repository = 0, outsourced = 0, anonymous = 0, purchased = 0;
    };
    static StandardSetup kept;
    static uint64_t kept_at = 0;
    const uint64_t serial = cbom_setup_kept_serial();
    StandardSetup t;
    if (serial != 0 && serial == kept_at) {
        t = kept;
    } else {
        SetupReader s;
        s.read("CB_STND_REPOSIT", t.repository);
        s.read("CB_STND_OUT_SD", t.outsourced);
        s.read("CB_STND_ANONYM", t.anonymous);
        s.read("CB_STND_PRCHSD", t.purchased);
        if (s.rc != RC_OK)
            return s.rc;
        if (serial != 0)
            kept = t, kept_at = serial;
    }
    const short repository = t.repository, outsourced = t.outsourced, anonymous = t.anonymous,
                purchased = t.purchased;
    if (repository) {
        bool owned = false;
        const Rc rc = pool_owned(project_link_table, cbom::text(object, first_key_column(class_name).c_str()), owned);
        if (rc != RC_OK)
            return rc;
        if (owned)
            return *is_standard = 1, RC_OK;
    }
    if (purchased && cbom::has(object, "ITEM_TYPE") && cbom::number(object, "ITEM_TYPE") == 1)
        return *is_standard = 1, RC_OK;
    if (outsourced && cbom::has(object, "IN_HOUSE") && cbom::number(object, "IN_HOUSE") == 1)
        return *is_standard = 1, RC_OK;
    if (anonymous && cbom::has(object, "ORDER_POLICY")) {
        MDscEl *type = nullptr;
        const short id = static_cast<short>(cbom::number(object, "ORDER_POLICY"));
        if (UDTP_GetMDscById_Simple("UNCH_ORDER_POLICY", id, &type) == RC_OK && type) {
            const std::string code = cbom::text(type, "TYPE_CODE");
            if (!code.empty() && code[0] == '2')
                *is_standard = 1;
        }
        MDscFree(type, 1);
    }
    return RC_OK;
}

namespace {

// The layout of a project link row after its key column: PROJECT_ID and
// ZZ_OWNER.
constexpr short kLinkRowTypes[] = {KDT_STR_TYPE, KDT_STR_TYPE, KDT_SHORT_TYPE};
constexpr short kLinkRowLengths[] = {38, 15, 2};

// The project link row of one key column, made once and given back its new
// values block before each link: ITEM_KEY, DOC_KEY and FOLDER_KEY.
MDscMold &link_row_mold(const char *key_col)
{
    static MDscMold molds[3];
    static std::string keys[3];
    const size_t n = std::strcmp(key_col, "DOC_KEY") == 0 ? 1 : std::strcmp(key_col, "FOLDER_KEY") == 0 ? 2 : 0;
    if (keys[n] != key_col) {
        molds[n].forget();
        keys[n] = key_col;
    }
    return molds[n];
}

} // namespace

Rc DCBOM_AccessToProject(const char *link_table, const char *project, const char *key, short owner, short pool_test)
{
    const std::string t = cbom::rtrim(link_table);
    if (pool_test) {
        bool owned = false;
        const Rc rc = pool_owned(link_table, cbom::rtrim(key), owned);
        if (rc != RC_OK)
            return rc;
        if (owned)
            return RC_OK;
    }
    const char *const key_col = t == "DOC_PROJECT" ? "DOC_KEY" : t == "FOLDER_PROJECT" ? "FOLDER_KEY" : "ITEM_KEY";
    const int16_t own = owner;
    const std::string trimmed_key = cbom::rtrim(key), trimmed_project = cbom::rtrim(project);
    // The link row, key, project and owner, laid out once per key column and
    // given back its new values block before each link (a link inserted
    // while another is being made gets a row of its own).
    MDscMold::Use use;
    const Rc made = link_row_mold(key_col).take(use, [key_col](MDscEl **out) {
        const char *const names[] = {key_col, "PROJECT_ID", "ZZ_OWNER"};
        return MDscCreate(out, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_IN_BLOCK, nullptr, 3, names, kLinkRowTypes,
                          kLinkRowLengths);
    });
    MDscEl *const row = made == RC_OK ? use.get() : nullptr;
    Rc rc = row ? RC_OK : RC_FAILED;
    if (rc == RC_OK)
        rc = MDscSetValueN(row, 0, 0, trimmed_key.c_str());
    if (rc == RC_OK)
        rc = MDscSetValueN(row, 1, 0, trimmed_project.c_str());
    if (rc == RC_OK)
        rc = MDscSetValueN(row, 2, 0, &own);
    if (rc == RC_OK) {
        rc = cbom::insert_copied(t.c_str(), row);
    } else {
        rc = RC_FAILED;
    }
    return rc;
}

// ---------------------------------------------------------------- part list

namespace {

struct PartListSetup {
    short levels = 0, all_levels = 0, copy_subtree = 0, link_target_source = 0, duplicate = 0, manual = 0,
          target_id = 0, not_released = 0, ref_designators = 0;
};

[[nodiscard]] Rc copy_ref_designators(const MDscEl *source_link, const MDscEl *new_link, CopyBomLog &log,
                                      const std::string &ind, const std::string &n)
{
    std::vector<Row> rows;
    Rc rc = cbom::select_rows(
        "SELECT * FROM REF_DES_DEF WHERE PARENT_ITEM = &1 AND PARENT_REVISION = &2 AND CHILD_ITEM = &3 AND FIND_NO = &4",
        {text_bind("REF_DES_DEF", "PARENT_ITEM", cbom::text(source_link, "PARENT_ITEM")),
         text_bind("REF_DES_DEF", "PARENT_REVISION", cbom::text(source_link, "PARENT_REVISION")),
         text_bind("REF_DES_DEF", "CHILD_ITEM", cbom::text(source_link, "CHILD_ITEM")),
         text_bind("REF_DES_DEF", "FIND_NO", cbom::text(source_link, "FIND_NO"))},
        rows);
    if (rc == RC_NOT_FOUND)
        return RC_OK;
    if (rc != RC_OK)
        return rc;
    for (Row &r : rows) {
        DescrBuilder fill(r.get());
        for (const char *f : {"PARENT_ITEM", "PARENT_REVISION", "CHILD_ITEM", "FIND_NO"})
            fill.set_text(f, cbom::text(new_link, f));
        if (!fill.ok())
            return fill.result();
        rc = cbom::insert_copied("REF_DES_DEF", r.get());
        if (rc != RC_OK && rc != RC_DUPLICATE)
            return rc;
    }
    DCBOM_LogLine(log, "%sPart #%s Reference Designation copied", 2, ind.c_str(), n.c_str());
    return RC_OK;
}

} // namespace

namespace {

// One level of the part-list walk: what the stages share about the source
// item, its copy and the run.
struct PartListLevel {
    PartListLevel(const char *source_key, const char *source_revision, short level, CopyBomLog &run_log, CopyList &list,
                  MDscEl *&run_params, const MDscEl *manual)
        : key(cbom::rtrim(source_key ? source_key : "")), revision(cbom::rtrim(source_revision ? source_revision : "")),
          depth(level), ind(indent(level)), log(run_log), copy_list(list), params(run_params), manual_ids(manual)
    {
    }
    const std::string key, revision;
    const short depth;
    const std::string ind;
    CopyBomLog &log;
    CopyList &copy_list;
    MDscEl *&params;
    const MDscEl *manual_ids;
    PartListSetup setup;
    Row item;                       // the source ITEM row when this level read it
    const MDscEl *source = nullptr; // the source ITEM row: item, or the row read ahead
    std::string nkey, nrev;         // the copy's key and revision
    bool reuse = false;             // the copy list holds the copy already
    bool complete = false;          // a 2 that ends the level as done
    bool link_mode = false;         // children linked as they stand
    std::string project;
    int32_t root_from = 0, root_thru = 0;
    int32_t target_from = 0; // TRG_EFFEC_FROM, which every new structure row takes
    std::string item_mask;   // TRG_ITEM_MASK
    cbom::NewObjectValues object_values; // what the new ITEM row takes from the parameters
    const PartListLevel *parent = nullptr; // the level whose child this one copies
};

[[nodiscard]] Rc copy_part_list(const char *source_key, const char *source_revision, short depth, CopyBomLog &log,
                                CopyList &copy_list, MDscEl *&params, const MDscEl *manual_ids, char **new_key,
                                char **new_revision, const PartListLevel *parent);

[[nodiscard]] Rc read_part_list_setup(PartListSetup &s)
{
    // Inside a run every value read is kept until the kept values are
    // forgotten: the nine read once then serve every level as their
    // reads would.
    static PartListSetup kept;
    static uint64_t kept_at = 0;
    const uint64_t serial = cbom_setup_kept_serial();
    if (serial != 0 && serial == kept_at)
        return s = kept, RC_OK;
    SetupReader sr;
    sr.read("CB_LEVELS", s.levels);
    sr.read("CB_ALL_LEVELS", s.all_levels);
    sr.read("CB_CPY_SUBTREE", s.copy_subtree);
    sr.read("CB_LNK_TRG_SRC", s.link_target_source);
    sr.read("CB_DUPLICATE", s.duplicate);
    sr.read("CB_MNL_ITM_ID", s.manual);
    sr.read("CB_TRG_ITM_ID", s.target_id);
    sr.read("CB_NOT_RELEASED", s.not_released);
    sr.read("CB_LNK_REF_DSGN", s.ref_designators);
    if (sr.rc == RC_OK && serial != 0)
        kept = s, kept_at = serial;
    return sr.rc;
}

// The source item read and tested: 2 when it is standard (not copied), 1 to
// go on; at the root the parameters gain the root's window of effect.
[[nodiscard]] Rc read_source(PartListLevel &l)
{
    Rc rc = RC_OK;
    if (l.copy_list.items_ahead.known(l.key)) {
        // The row stays with the copy list for the whole run; it is only read.
        const std::vector<const MDscEl *> rows = l.copy_list.items_ahead.view_of(l.key, l.revision);
        if (rows.empty())
            rc = RC_NOT_FOUND;
        else
            l.source = rows.front();
    } else {
        rc = cbom::select_row("SELECT * FROM ITEM WHERE ITEM_KEY = &1 AND REVISION = &2",
                              {text_bind("ITEM", "ITEM_KEY", l.key), text_bind("ITEM", "REVISION", l.revision)},
                              l.item);
        l.source = l.item.get();
    }
    if (rc == RC_NOT_FOUND)
        rc = mess_report("E-0004-TRANS-RECORD_NOT_FOUND", kArea);
    if (rc != RC_OK)
        return rc;
    short standard = 0;
    rc = DCBOM_CopyBomIsStandard("ITEM", "ITEM_PROJECT", l.source, &standard);
    if (rc != RC_OK)
        return rc;
    if (standard) {
        DCBOM_LogLine(l.log, "%sItem %s %s is Standard. Exit", 3, l.ind.c_str(), l.key.c_str(), l.revision.c_str());
        return RC_REFUSED;
    }
    // A row read ahead is one of the copy list's, whose places it keeps.
    const int32_t status = l.item ? cbom::number(l.source, "STATUS")
                                  : cbom::number_at_place(l.source, l.copy_list.items_ahead.place_in(l.source, "STATUS"));
    if (status < 7) {
        rc = cbom_not_released(l.setup.not_released, "Item", l.key, l.revision);
        DCBOM_LogLine(l.log, "%sItem %s %s is Undefined!", 3, l.ind.c_str(), l.key.c_str(), l.revision.c_str());
        if (rc != RC_OK)
            return rc;
    }
    if (l.depth == 0) {
        Row p(l.params);
        l.params = nullptr;
        const int32_t from =
            std::max(cbom::number(l.source, "DATE_EFF_FROM"), cbom::number(p.get(), "SRC_EFFEC_DATE"));
        const bool added = cbom::add_date(p, "ROOT_FROM", from) == RC_OK &&
            cbom::add_date(p, "ROOT_THRU", cbom::number(l.source, "DATE_EFF_THRU")) == RC_OK;
        l.params = p.release();
        if (!added)
            return mess_report("S-0200-COMM-NOMEMORY", kArea);
    }
    if (l.parent != nullptr && l.parent->params == l.params) {
        // Only the root adds to the run's parameters, before it reads them:
        // below it every level reads the values its parent read.
        l.project = l.parent->project;
        l.root_from = l.parent->root_from;
        l.root_thru = l.parent->root_thru;
        l.target_from = l.parent->target_from;
        l.item_mask = l.parent->item_mask;
        l.object_values = l.parent->object_values;
        return RC_OK;
    }
    l.project = cbom::text(l.params, "TRG_PROJECT_ID");
    l.root_from = cbom::number(l.params, "ROOT_FROM");
    l.root_thru = cbom::number(l.params, "ROOT_THRU");
    l.target_from = cbom::number(l.params, "TRG_EFFEC_FROM");
    l.item_mask = cbom::text(l.params, "TRG_ITEM_MASK");
    l.object_values = cbom::new_object_values(l.params);
    return RC_OK;
}

// The copy's key and revision by the target key rules: 1, 2 when the level
// ends here (a copy reused whole, a missing manual key), else a failure.
[[nodiscard]] Rc choose_target_key(PartListLevel &l)
{
    if (l.depth > 0) {
        if (const CopyListNode *n = l.copy_list.find(l.key.c_str());
            n && !n->new_key.empty() && !n->new_revision.empty()) {
            l.nkey = n->new_key;
            l.nrev = n->new_revision;
            l.reuse = true;
            if (n->subtree_done) {
                l.complete = true;
                DCBOM_LogLine(l.log, "%sNew Item ID: %s, New Revision: %s", 3, l.ind.c_str(), l.nkey.c_str(),
                              l.nrev.c_str());
                return RC_REFUSED;
            }
        }
    }
    if (l.nkey.empty() && l.depth == 0)
        l.nkey = cbom::text(l.params, "TRG_ITEM_ID");
    if (l.nkey.empty() && l.setup.manual) {
        l.nkey = cbom::text(l.manual_ids, l.key.c_str());
        if (l.nkey.empty() && l.depth == 1) {
            DCBOM_LogLine(l.log, "%sManual ID for Item %s %s is Missing. Exit", 3, l.ind.c_str(), l.key.c_str(),
                          l.revision.c_str());
            return RC_REFUSED;
        }
    }
    const std::string &item_mask = l.item_mask;
    if (l.nkey.empty() && !l.setup.target_id && !item_mask.empty()) {
        const Rc rc = cbom_mask_key(item_mask, l.key, cbom::column_width("ITEM", "ITEM_KEY"), "Item", l.nkey);
        if (rc != RC_OK)
            return rc;
    }
    if (l.nkey.empty() && (cbom_generate("ITEM", "ITEM_KEY", true, l.nkey) != RC_OK || l.nkey.empty())) {
        DCBOM_LogLine(l.log, "%sFaild to generate new parent_item id", 1, l.ind.c_str());
        return RC_FAILED;
    }
    const size_t key_width = cbom::column_width("ITEM", "ITEM_KEY");
    if (l.nkey.size() > key_width)
        return mess_report("E-9047-COPY-BOM-MASK_TOO_LONG", kArea, 3, "Item", l.nkey.c_str(),
                           std::to_string(key_width).c_str());
    if (l.nrev.empty() &&
        (cbom_generate("ITEM", "REVISION", false, l.nrev) != RC_OK || l.nrev.empty() ||
         l.nrev.size() > cbom::column_width("ITEM", "REVISION"))) {
        DCBOM_LogLine(l.log, "%sFailed to generate new revision", 1, l.ind.c_str());
        return RC_FAILED;
    }
    l.nkey = str_uppered(l.nkey);
    l.nrev = str_uppered(l.nrev);
    DCBOM_LogLine(l.log, "%sNew Item ID: %s, New Revision: %s", 3, l.ind.c_str(), l.nkey.c_str(), l.nrev.c_str());
    return RC_OK;
}

// The new ITEM row inserted, listed and linked to the target project as its
// owner. 1, 2 when a duplicate is to be linked as it stands, else a failure.
[[nodiscard]] Rc insert_copy(PartListLevel &l)
{
    // A row read ahead stays with the copy list, as the mold does, for the run.
    const cbom::SourceNames held = l.item ? cbom::SourceNames::passing : cbom::SourceNames::held;
    MDscEl *fresh = cbom::new_object_row(l.copy_list.item_rows, l.source, "ITEM_KEY", l.nkey, l.nrev, l.object_values,
                                         true, held);
    if (!fresh)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    Rc rc = cbom::insert_copied("ITEM", fresh);
    if (rc == RC_DUPLICATE) {
        if (l.depth == 0 || !l.setup.duplicate) {
            mess_report("E-9044-COPY-BOM-DUP_OBJ", kArea, 2, "Item", l.nkey.c_str());
        } else {
            const Rc answer = cbom_ask_duplicate("Item", l.nkey);
            rc = answer == RC_OK ? RC_REFUSED : answer;
        }
        DCBOM_LogLine(l.log, "%sItem %s already exist!", 2, l.ind.c_str(), l.nkey.c_str());
        if (rc == RC_REFUSED)
            l.nkey.clear(), l.nrev.clear();
        return rc;
    }
    if (rc != RC_OK)
        return rc;
    DCBOM_LogLine(l.log, "%sItem Copied Successfully", 1, l.ind.c_str());
    rc = DCBOM_CopyListAdd(l.copy_list, l.key.c_str(), l.revision.c_str(), l.nkey.c_str(), l.nrev.c_str());
    if (rc != RC_OK)
        return rc;
    rc = DCBOM_AccessToProject("ITEM_PROJECT", l.project.c_str(), l.nkey.c_str(), 1, 0);
    if (rc != RC_OK)
        return rc;
    DCBOM_LogLine(l.log, "%sItem Linked to Project %s", 2, l.ind.c_str(), l.project.c_str());
    return RC_OK;
}

// The active revision of a child from its item rows read ahead, as
// DCBOM_GetActiveRev finds it: released or under change (7, 8) before new (0),
// valid at the from date or starting inside the window, and not empty. 1 with
// the revision, 5 none, 2 when the rows cannot tell (not read ahead, a key
// this run made, an empty value, or more than one candidate, which the
// database orders): then the database is asked.
[[nodiscard]] Rc active_revision_ahead(const CopyList &list, const std::string &key, int32_t from, int32_t thru,
                                       std::string &revision)
{
    if (!list.items_ahead.known(key) || list.made(key))
        return RC_REFUSED;
    const std::vector<const MDscEl *> rows = list.items_ahead.all_of(key);
    // Each row's four values, each element looked up once.
    struct Candidate {
        int32_t status, from, thru;
        short revision_at;
    };
    std::vector<Candidate> values;
    values.reserve(rows.size());
    const RowsAhead &ahead = list.items_ahead;
    for (const MDscEl *r : rows) {
        const short at_status = ahead.place_in(r, "STATUS"), at_from = ahead.place_in(r, "DATE_EFF_FROM"),
                    at_thru = ahead.place_in(r, "DATE_EFF_THRU"), at_revision = ahead.place_in(r, "REVISION");
        if (cbom::empty_at(r, at_status) || cbom::empty_at(r, at_from) || cbom::empty_at(r, at_thru) ||
            cbom::empty_at(r, at_revision))
            return RC_REFUSED;
        values.push_back({cbom::number_of(r[at_status]), cbom::number_of(r[at_from]), cbom::number_of(r[at_thru]),
                          at_revision});
    }
    for (const bool released : {true, false}) {
        size_t found = rows.size();
        for (size_t i = 0; i < rows.size(); ++i) {
            const Candidate &c = values[i];
            if (released ? c.status != 7 && c.status != 8 : c.status != 0)
                continue;
            const int32_t f = c.from, t = c.thru;
            if (!((f <= from && t > from) || (f > from && f < thru)) || !(f < t))
                continue;
            if (found != rows.size())
                return RC_REFUSED;
            found = i;
        }
        if (found != rows.size()) {
            revision = cbom::text_of(rows[found][values[found].revision_at]);
            return RC_OK;
        }
    }
    return RC_NOT_FOUND;
}

// One structure row of the source (number n): the child copied (outside link
// mode) or linked to the project as it stands, and the new structure row
// written under the copy, with its designators when the setup says so.
[[nodiscard]] Rc copy_child(PartListLevel &l, const MDscEl *link, const std::string &child, const std::string &n,
                            cbom::SourceNames link_names)
{
    std::string child_key, child_rev;
    bool copied = false;
    if (!l.link_mode) {
        std::string active_rev;
        Rc found = active_revision_ahead(l.copy_list, child, l.root_from, l.root_thru, active_rev);
        if (found == RC_REFUSED) {
            char *active = nullptr;
            found = DCBOM_GetActiveRev(child.c_str(), l.root_from, l.root_thru, &active);
            if (found == RC_OK)
                active_rev = active;
            std::free(active);
        }
        if (found != RC_OK) {
            DCBOM_LogLine(l.log, "%sPart #%s ID: %s No active version found!", 3, l.ind.c_str(), n.c_str(),
                          child.c_str());
            if (found == RC_NOT_FOUND)
                mess_report("E-1031-COMM-NO-REVISION", kArea, 1, child.c_str());
            return found == RC_NOT_FOUND ? RC_FAILED : found;
        }
        DCBOM_LogLine(l.log, "%sPart #%s ID: %s Revision: %s", 4, l.ind.c_str(), n.c_str(), child.c_str(),
                      active_rev.c_str());
        char *ck = nullptr, *cr = nullptr;
        const Rc crc = copy_part_list(child.c_str(), active_rev.c_str(), static_cast<short>(l.depth + 1), l.log,
                                      l.copy_list, l.params, l.manual_ids, &ck, &cr, &l);
        child_key = ck ? ck : "";
        child_rev = cr ? cr : "";
        std::free(ck);
        std::free(cr);
        if (crc == RC_OK) {
            copied = true;
            DCBOM_LogLine(l.log, "%sPart #%s New ID: %s New Revision: %s", 4, l.ind.c_str(), n.c_str(),
                          child_key.c_str(), child_rev.c_str());
        } else if (crc == RC_REFUSED) {
            // Reused whole: the parent links that copy; otherwise the source child.
            copied = !child_key.empty();
        } else {
            return crc;
        }
    }
    if (!copied) {
        const Rc rc = DCBOM_AccessToProject("ITEM_PROJECT", l.project.c_str(), child.c_str(), 0, 1);
        if (rc != RC_OK && rc != RC_DUPLICATE)
            return rc;
    }
    cbom::RowMold &mold = l.copy_list.link_rows;
    MDscEl *new_link = link_names == cbom::SourceNames::held ? mold.fill_held(link) : mold.fill(link);
    if (!new_link)
        return mess_report("S-0200-COMM-NOMEMORY", kArea);
    // Each value at its place in the mold's layout; an element the row lacks
    // is passed over, as a set by name does.
    DescrBuilder fill(new_link);
    mold.set_text(fill, "PARENT_ITEM", l.nkey);
    mold.set_text(fill, "PARENT_REVISION", l.nrev);
    mold.set_long(fill, "DATE_EFF_FROM", l.target_from);
    mold.set_long(fill, "DATE_EFF_THRU", KDT_DATE_FOREVER);
    if (copied)
        mold.set_text(fill, "CHILD_ITEM", child_key);
    if (!fill.ok())
        return fill.result();
    // The designators take their keys from the row as it was written.
    Row kept = l.setup.ref_designators ? cbom::copy_row(new_link) : Row();
    const Rc rc = cbom::insert_copied("ITEM_PS_DEF", new_link);
    if (rc != RC_OK && rc != RC_DUPLICATE)
        return rc;
    DCBOM_LogLine(l.log, "%sPart #%s linked to Parent %s", 3, l.ind.c_str(), n.c_str(), l.nkey.c_str());
    return l.setup.ref_designators ? copy_ref_designators(link, kept.get(), l.log, l.ind, n) : RC_OK;
}

// Which of the keys are parents of structure rows, read from the parent
// index alone. 1, or the select's failure.
[[nodiscard]] Rc keys_with_structure(const std::vector<std::string> &keys, std::unordered_set<std::string> &parents)
{
    std::vector<Row> rows;
    // A level asks for its children and their copies' keys at once.
    const Rc rc = cbom::select_rows_for_keys("SELECT DISTINCT PARENT_ITEM FROM ITEM_PS_DEF WHERE PARENT_ITEM IN ", "",
                                             "ITEM_PS_DEF", "PARENT_ITEM", keys, rows, 2 * cbom::kKeysChunk);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    for (const Row &r : rows)
        parents.insert(cbom::text_at(r.get(), 0));
    return RC_OK;
}

// The children the links name whose structure rows are not read ahead yet,
// each once.
std::vector<std::string> children_unread(const CopyList &copy_list, const std::vector<const MDscEl *> &links)
{
    std::vector<std::string> keys;
    std::unordered_set<std::string> listed;
    cbom::ColumnPlace child_item("CHILD_ITEM");
    for (const MDscEl *link : links) {
        std::string child = child_item.text(link);
        if (!copy_list.ahead.known(child) && listed.insert(child).second)
            keys.push_back(std::move(child));
    }
    return keys;
}

// The structure rows of the children (keys: children_unread), every
// revision, read together before the children are walked (the copy adds rows
// under new parents only), and the children's item rows with them;
// with_rows holds those of the keys that have structure rows. 1, or the
// select's failure.
[[nodiscard]] Rc read_structures_ahead(CopyList &copy_list, std::vector<std::string> keys,
                                       const std::unordered_set<std::string> &with_rows)
{
    RowsAhead &ahead = copy_list.ahead;
    // Most children are leaves: only those with structure rows are read
    // whole. (A select of whole rows for a list of keys may be planned as a
    // walk of the whole table when the keys look as many as its rows.)
    std::vector<std::string> assemblies;
    for (const std::string &k : keys)
        if (with_rows.count(k))
            assemblies.push_back(k);
    Rc rc = ahead.read("SELECT * FROM ITEM_PS_DEF WHERE PARENT_ITEM IN ", " ORDER BY ZZ_ID", "ITEM_PS_DEF",
                       "PARENT_ITEM", "PARENT_REVISION", assemblies);
    if (rc != RC_OK)
        return rc;
    for (const std::string &k : keys)
        ahead.mark_known(k);
    // The item rows of the same children (the copy adds items under new keys
    // only).
    std::vector<std::string> unread;
    for (std::string &k : keys)
        if (!copy_list.items_ahead.known(k))
            unread.push_back(std::move(k));
    return copy_list.items_ahead.read("SELECT * FROM ITEM WHERE ITEM_KEY IN ", "", "ITEM", "ITEM_KEY", "REVISION",
                                      unread);
}

// The key a child's copy will take when the target key rules give it without
// a look-up or a generated key, a manual key or the item mask (upper-cased);
// empty otherwise, and for a child the run has copied already.
std::string foreseen_key(const PartListLevel &l, const std::string &child)
{
    if (l.copy_list.find(child.c_str()))
        return "";
    std::string key;
    if (l.setup.manual) {
        key = cbom::text(l.manual_ids, child.c_str());
        if (key.empty() && l.depth + 1 == 1)
            return "";
    }
    const std::string &item_mask = l.item_mask;
    if (key.empty() && !l.setup.target_id && !item_mask.empty()) {
        char *made = nullptr;
        if (DCBOM_CopyBomMask(item_mask.c_str(), child.c_str(), &made) == RC_OK && made)
            key = made;
        std::free(made);
    }
    return str_uppered(key);
}

// Each copied child's structure row goes in after the loop test searched
// below the child's copy, which is mostly new and a leaf: the keys the
// copies will take, each once, whose structure rows are read for all the
// children at once, so that the search below the others reads nothing. None
// outside a run of inserts, which alone keeps what the read finds.
std::vector<std::string> keys_of_copies(const PartListLevel &l, const std::vector<const MDscEl *> &links)
{
    std::vector<std::string> keys;
    if (!store::insert_run_open())
        return keys;
    std::unordered_set<std::string> listed;
    cbom::ColumnPlace child_item("CHILD_ITEM");
    for (const MDscEl *link : links) {
        std::string key = foreseen_key(l, child_item.text(link));
        if (!key.empty() && key.size() <= cbom::column_width("ITEM_PS_DEF", "PARENT_ITEM") &&
            listed.insert(key).second)
            keys.push_back(std::move(key));
    }
    return keys;
}

// What the walk of a level's children reads first: which of the children,
// and of the keys their copies will take, have structure rows (one select of
// the parent index for both), then the children's structure rows and items;
// the copies' keys without structure rows are noted for the loop test.
[[nodiscard]] Rc read_ahead_of_children(const PartListLevel &l, const std::vector<const MDscEl *> &links)
{
    std::vector<std::string> children = children_unread(l.copy_list, links);
    std::vector<std::string> copies = keys_of_copies(l, links);
    // A key in both lists is asked for twice, which changes no answer.
    std::vector<std::string> keys;
    keys.reserve(children.size() + copies.size());
    keys.insert(keys.end(), children.begin(), children.end());
    keys.insert(keys.end(), copies.begin(), copies.end());
    const uint64_t read_at = esql_removal_count();
    std::unordered_set<std::string> with_rows;
    Rc rc = keys_with_structure(keys, with_rows);
    if (rc == RC_OK)
        rc = read_structures_ahead(l.copy_list, std::move(children), with_rows);
    if (rc != RC_OK || copies.empty())
        return rc;
    std::vector<std::string> none;
    for (std::string &k : copies)
        if (!with_rows.count(k))
            none.push_back(std::move(k));
    store::link_memo_none_below("ITEM_PS_DEF", "PARENT_ITEM", none, read_at);
    return RC_OK;
}

// The level rules, then every structure row of the source in turn.
[[nodiscard]] Rc walk_children(PartListLevel &l)
{
    const short levels = l.setup.all_levels ? 999 : l.setup.levels;
    if (l.depth >= levels && !l.setup.link_target_source) {
        l.complete = true;
        return RC_REFUSED;
    }
    if (!l.setup.copy_subtree || (l.setup.link_target_source && l.depth >= levels))
        l.link_mode = true;
    else
        (void)DCBOM_CopyListMarkDone(l.copy_list, l.key.c_str());

    // The rows read ahead are walked where they are kept (the copy list keeps
    // them for the whole run); rows read here are held by this level.
    std::vector<Row> read_here;
    std::vector<const MDscEl *> links;
    Rc rc = RC_OK;
    // Rows read ahead stay with the copy list for the run; rows read here go with the level.
    cbom::SourceNames link_names = cbom::SourceNames::passing;
    if (l.copy_list.ahead.known(l.key)) {
        links = l.copy_list.ahead.view_of(l.key, l.revision);
        link_names = cbom::SourceNames::held;
        rc = links.empty() ? RC_NOT_FOUND : RC_OK;
    } else {
        rc = cbom::select_rows(
            "SELECT * FROM ITEM_PS_DEF WHERE PARENT_ITEM = &1 AND PARENT_REVISION = &2 ORDER BY ZZ_ID",
            {text_bind("ITEM_PS_DEF", "PARENT_ITEM", l.key), text_bind("ITEM_PS_DEF", "PARENT_REVISION", l.revision)},
            read_here);
        for (const Row &link : read_here)
            links.push_back(link.get());
    }
    if (rc == RC_OK && !l.link_mode)
        rc = read_ahead_of_children(l, links);
    if (rc == RC_NOT_FOUND) {
        if (l.depth == 0) {
            DCBOM_LogLine(l.log, "%sFirst level Item has no parts!", 1, l.ind.c_str());
            mess_report("E-9043-COPY-BOM-NO_PARTS", kArea, 2, l.key.c_str(), l.revision.c_str());
            return RC_NOT_FOUND;
        }
        rc = RC_OK;
    }
    if (rc != RC_OK)
        return rc;
    DCBOM_LogLine(l.log, "%sItem has %s Part(s)", 2, l.ind.c_str(), std::to_string(links.size()).c_str());
    // The level's links are held together while it walks them.
    cbom::ColumnPlace child_item("CHILD_ITEM");
    for (size_t i = 0; i < links.size() && rc == RC_OK; ++i)
        rc = copy_child(l, links[i], child_item.text(links[i]), std::to_string(i + 1), link_names);
    return rc;
}

[[nodiscard]] Rc copy_part_list(const char *source_key, const char *source_revision, short depth, CopyBomLog &log,
                                CopyList &copy_list, MDscEl *&params, const MDscEl *manual_ids, char **new_key,
                                char **new_revision, const PartListLevel *parent)
{
    TraceScope trace("DCBOM_CopyPartList");
    PartListLevel l(source_key, source_revision, depth, log, copy_list, params, manual_ids);
    l.parent = parent;
    DCBOM_LogLine(log, "\n%sStart Copy Part List", 1, l.ind.c_str());
    DCBOM_LogLine(log, "%sItem ID: %s, Revision: %s. Level %s", 4, l.ind.c_str(), l.key.c_str(), l.revision.c_str(),
                  std::to_string(depth).c_str());

    Rc rc = read_part_list_setup(l.setup);
    if (rc == RC_OK && depth == 0 && l.setup.manual && !manual_ids) {
        mess_report("E-9040-COPY-BOM-NO_MNL_ID", kArea);
        DCBOM_LogLine(log, "%sAll Manual IDs are missing!", 1, l.ind.c_str());
        rc = RC_FAILED;
    }
    if (rc == RC_OK)
        rc = read_source(l);
    if (rc == RC_OK)
        rc = choose_target_key(l);
    if (rc == RC_OK && !l.reuse)
        rc = insert_copy(l);
    if (rc == RC_OK)
        rc = walk_children(l);

    if (rc == RC_REFUSED && l.complete)
        rc = RC_OK;
    DCBOM_LogLine(log, "%sEnd Copy Part List, %s\n", 2, l.ind.c_str(), rc == RC_OK ? "Succeeded." : "Failed.");
    if (rc == RC_OK || rc == RC_REFUSED) {
        if (new_key && !l.nkey.empty())
            *new_key = dup(l.nkey);
        if (new_revision && !l.nrev.empty())
            *new_revision = dup(l.nrev);
    }
    return rc;
}

} // namespace

Rc DCBOM_CopyPartList(const char *source_key, const char *source_revision, short depth, CopyBomLog &log,
                      CopyList &copy_list, MDscEl *&params, const MDscEl *manual_ids, char **new_key,
                      char **new_revision)
{
    return copy_part_list(source_key, source_revision, depth, log, copy_list, params, manual_ids, new_key,
                          new_revision, nullptr);
}

// ---------------------------------------------------------------- entry

namespace {

// A setup value as a short: 0 when it has none or it does not convert.
int16_t setup_short(const MDscEl &el)
{
    int16_t v = 0;
    short st = 0;
    if (!el.value || FBAS_Conv_Value(el.value, el.type, el.length, 0, &v, KDT_SHORT_TYPE, 2, &st) != RC_OK)
        return 0;
    return v;
}

[[nodiscard]] Rc store_overrides(const MDscEl *setup)
{
    for (short i = 0; setup && setup[i].name; ++i) {
        const MDscEl &el = setup[i];
        if (std::strcmp(el.name, "DOC_TYPE") != 0) {
            const int16_t v = setup_short(el);
            const Rc rc = STUP_SetValue(el.name, &v, KDT_SHORT_TYPE, 2, "*");
            if (rc != RC_OK && rc != RC_NOT_FOUND)
                return rc;
            continue;
        }
        const void *rows = nullptr;
        short count = 0;
        if (UDTP_GetAccess("DOC_TYPE", "dummy", 0, &rows, &count) == RC_OK)
            for (short pos = 0; pos < count; ++pos) {
                short id = 0;
                if (UDTP_GetIdByNo("DOC_TYPE", "dummy", 0, pos, &id) != RC_OK)
                    continue;
                const Rc rc = STUP_DelValue("DOC_TYPE", std::to_string(id).c_str());
                if (rc != RC_OK && rc != RC_NOT_FOUND)
                    return rc;
            }
        const MDscEl *nested = static_cast<const MDscEl *>(el.value);
        for (short j = 0; nested && nested[j].name; ++j) {
            const int16_t v = setup_short(nested[j]);
            const Rc rc = STUP_SetValue("DOC_TYPE", &v, KDT_SHORT_TYPE, 2, nested[j].name);
            if (rc != RC_OK && rc != RC_NOT_FOUND)
                return rc;
        }
    }
    return RC_OK;
}

// The working copy of the parameters with their defaults; none when it
// cannot be made.
Row working_params(const MDscEl *params)
{
    Row p = params ? cbom::copy_row(params) : Row();
    if (!p) {
        MDscEl *d = nullptr;
        if (MDscAlloc(&d, 0) != RC_OK)
            return Row();
        p.reset(d);
    }
    const int32_t today = DATE_Current();
    const std::string project = GetCurrentProject() ? cbom::rtrim(GetCurrentProject()) : "";
    const std::string user = GetCurrentUser() ? cbom::rtrim(GetCurrentUser()) : "";
    Rc rc = RC_OK;
    if (cbom::empty_value(p.get(), "TRG_PROJECT_ID")) {
        cbom::drop(p.get(), {"TRG_PROJECT_ID"});
        rc = cbom::add_text(p, "TRG_PROJECT_ID", 15, project);
    }
    if (rc == RC_OK && cbom::empty_value(p.get(), "AUTHOR")) {
        cbom::drop(p.get(), {"AUTHOR"});
        rc = cbom::add_text(p, "AUTHOR", 20, user);
    }
    for (const char *date : {"TRG_EFFEC_FROM", "SRC_EFFEC_DATE"})
        if (rc == RC_OK && (cbom::empty_value(p.get(), date) || cbom::number(p.get(), date) == 0)) {
            cbom::drop(p.get(), {date});
            rc = cbom::add_date(p, date, today);
        }
    if (rc != RC_OK)
        return Row();
    return p;
}

// The stages of one copy after its entry checks, and what they give out.
struct CopyStages {
    MDscEl *&work;
    const MDscEl *manual_ids;
    CopyBomLog &log;
    CopyList &copy_list;
    char **new_key, **new_revision;

    [[nodiscard]] Rc run()
    {
        const std::string key = cbom::text(work, "ITEM_KEY"), rev = cbom::text(work, "REVISION");
        Rc rc =
            DCBOM_CopyPartList(key.c_str(), rev.c_str(), 0, log, copy_list, work, manual_ids, new_key, new_revision);
        if (rc == RC_OK)
            rc = DCBOM_CopyDocuments(copy_list, work, log);
        if (rc == RC_OK)
            rc = DCBOM_CopyFolders(copy_list, work, log);
        if (rc == RC_OK)
            rc = DCBOM_CopyOtherLinks(copy_list, log);
        return rc;
    }
};

bool g_send_ahead = true;
constexpr const char *kAheadSavepoint = "vpdm_copy_ahead";

// A question during the run sent ahead needs its answer now: the run is
// exact up to here when every insert sent so far went in; then what it held
// is given out and it goes on row by row. Otherwise the question stays
// unasked, since the run is done again.
bool question_during_run_ahead()
{
    (void)esql_send_ahead_settle();
    if (esql_send_ahead_failed())
        return false;
    esql_send_ahead(false);
    mess_hold_end(true);
    return true;
}

// On a server every insert costs a round trip. So the stages run first with
// their inserts sent ahead (esql_send_ahead) and what they report held
// back: when every insert went in, the run is the one a run row by row
// makes, and what it held is given out. When one failed (a duplicate
// among them), the run is undone as a failed copy is (its rows rolled back
// to where it began, its files through the journal, its log lines and
// messages dropped) and done again row by row, which acts on every
// insert's result where it comes.
[[nodiscard]] Rc run_sent_ahead(CopyStages &stages)
{
    if (!g_send_ahead || std::strcmp(esql_engine_name(), "pg") != 0 || !stages.log.file || mess_holding() ||
        FRB_SetGet() != nullptr)
        return stages.run();
    const short state = FSQL_GetTransState();
    if (FSQL_Savepoint(ESQL_SAVEPOINT_SET, kAheadSavepoint) != RC_OK)
        return stages.run();
    const int depth = esql_savepoint_depth();
    Row before = cbom::copy_row(stages.work);
    std::fflush(stages.log.file);
    const long log_at = std::ftell(stages.log.file);
    if (!before || log_at < 0) {
        (void)FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, kAheadSavepoint);
        return stages.run();
    }
    mess_hold_begin(question_during_run_ahead);
    esql_send_ahead(true);
    Rc rc = stages.run();
    (void)esql_send_ahead_settle();
    esql_send_ahead(false);
    const bool failed = esql_send_ahead_failed();
    const bool savepoint_kept = esql_savepoint_depth() >= depth;
    if (!failed) {
        mess_hold_end(true);
        if (savepoint_kept)
            (void)FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, kAheadSavepoint);
        return rc;
    }
    mess_hold_end(false);
    if (FRB_SetGet() != nullptr && FRB_RollBack() != RC_OK)
        return mess_report("E-1036-COMM-FILE_RB_FAILURE", kArea);
    if (savepoint_kept) {
        if (FSQL_Savepoint(ESQL_SAVEPOINT_ROLLBACK, kAheadSavepoint) == RC_OK)
            (void)FSQL_Savepoint(ESQL_SAVEPOINT_RELEASE, kAheadSavepoint);
        FSQL_SetTransState(state);
    }
    std::fflush(stages.log.file);
    if (::ftruncate(::fileno(stages.log.file), log_at) != 0 || std::fseek(stages.log.file, log_at, SEEK_SET) != 0)
        return mess_report("E-0207-COMM-FILE-ERROPEN", kArea, 2, stages.log.name.c_str(), std::strerror(errno));
    for (char **out : {stages.new_key, stages.new_revision})
        if (out) {
            std::free(*out);
            *out = nullptr;
        }
    stages.copy_list.clear();
    MDscFree(stages.work, 1);
    stages.work = before.release();
    return stages.run();
}

} // namespace

void DCBOM_SendInsertsAhead(bool on)
{
    g_send_ahead = on;
}

Rc DCBOM_CopyBom(const MDscEl *params, const MDscEl *setup, const MDscEl *manual_ids, char **new_key,
                 char **new_revision, char **log_name)
{
    TraceScope trace("DCBOM_CopyBom");
    CopyRunScope run;
    // The copy's inserts keep what they learn of the rows from one to the
    // next: the objects it stored and the links below the copied subtrees.
    StoreInsertRun inserts;
    AuthChecksOff auth;
    CopyBomLog log;
    CopyList copy_list;
    DCBOM_LogLine(log, "Start Copy BOM", 0, nullptr, nullptr, nullptr, nullptr, nullptr, log_name);
    // The journal holds what this copy records from here on.
    Set *journal_before = FRB_SetGet();
    const bool had_journal = journal_before != nullptr;

    Rc rc = RC_OK;
    const std::string user = GetCurrentUser() ? cbom::rtrim(GetCurrentUser()) : "";
    const int16_t *type = GetCurrentUserType();
    const int user_type = type ? *type : -1;
    if (user_type < 3) {
        mess_report("E-9041-COPY-BOM-USER_NOT_DESIGNER", kArea);
        DCBOM_LogLine(log, "User %s is not allowed to perform Copy BOM", 1, user.c_str());
        rc = RC_FAILED;
    }
    const std::string target = cbom::text(params, "TRG_PROJECT_ID");
    if (rc == RC_OK && user_type < 7 && !target.empty()) {
        int32_t rows = 0;
        rc = cbom::select_count(
            "SELECT COUNT(*) FROM USER_PROJECT WHERE USER_NAME = &1 AND PROJECT_ID = &2",
            {text_bind("USER_PROJECT", "USER_NAME", user), text_bind("USER_PROJECT", "PROJECT_ID", target)}, rows);
        if (rc == RC_OK && rows == 0)
            rc = RC_NOT_FOUND;
        if (rc != RC_OK) {
            mess_report("E-9046-COPY-BOM-NO_AUTH_TO_PROJ", kArea, 2, user.c_str(), target.c_str());
            DCBOM_LogLine(log, "User %s is not authorized to target project %s", 2, user.c_str(), target.c_str());
        }
    }
    if (rc == RC_OK && setup) {
        rc = store_overrides(setup);
        cbom_setup_forget();
        if (rc != RC_OK)
            DCBOM_LogLine(log, "Copy BOM Setup loading failed", 0);
    }

    MDscEl *work = nullptr;
    if (rc == RC_OK) {
        work = working_params(params).release();
        if (!work)
            rc = mess_report("S-0200-COMM-NOMEMORY", kArea);
        for (const char *name : {"ITEM_KEY", "REVISION"})
            if (rc == RC_OK && cbom::text(work, name).empty())
                rc = mess_report("E-1032-ATTR-EMPTY", kArea, 1, name);
    }
    if (rc == RC_OK) {
        CopyStages stages{work, manual_ids, log, copy_list, new_key, new_revision};
        rc = run_sent_ahead(stages);
    }
    DCBOM_LogLine(log, "End Copy BOM, %s", 1, rc == RC_OK ? "Succeeded." : "Failed.");
    DCBOM_LogLine(log, nullptr, 0);

    if (rc != RC_OK && !had_journal && FRB_SetGet() != nullptr) {
        // Files copied by this run go again; the caller's rollback takes the rows.
        const Rc undone = FRB_RollBack();
        if (undone != RC_OK)
            mess_report("E-1036-COMM-FILE_RB_FAILURE", kArea);
    }
    DCBOM_CopyListFree(copy_list);
    MDscFree(work, 1);
    return rc;
}
