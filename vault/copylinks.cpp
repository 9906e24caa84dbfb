// vault/copylinks.cpp - the copy-link setup and the copy of links to a new
// revision.
#include "vault/copylinks.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc_edit.h"
#include "core/mess.h"
#include "core/rescache.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/sqllists.h"
#include "core/strutil.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/from_meta.h"
#include "db/fsql_cursor.h"
#include "db/fsql_describe.h"
#include "db/fsql_text.h"
#include "db/fsql_ddl.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objupd.h"
#include "db/schema_catalog.h"
#include "db/setup.h"
#include "meta/catalogue/metarec.h"
#include "meta/methods/meth_auth.h"
#include "meta/objects/classcopy.h"
#include "platform/esql/esql.h"
#include "vault/areas.h"
#include "vault/checkout.h"
#include "vault/cocommon.h"
#include "vault/copylinks_ahead.h"
#include "vault/dsetfile.h"
#include "vault/dsetrows.h"
#include "vault/linktargets.h"
#include "vault/newrevs.h"
#include "vault/rbjournal.h"
#include "vault/rollback.h"
#include "vault/relateddocs.h"
#include "vault/vaultctx.h"
#include "vault/vaultset.h"
#include "core/mdsc_builder.h"

namespace {

Array *g_links = nullptr;

// Drops the kept copy-link setups (see SetupRows below).
void forget_setup_rows();

// The attribute of IDENT_LINKS that names the setup value: its reference to
// PROJ_CONFIG when the metadata declares one, else LINK_TYPE.
std::string setup_name_attr()
{
    ClassRefRec *refs = nullptr;
    short n = 0;
    if (referenced_classes("IDENT_LINKS", &refs, &n) == RC_OK)
        for (short i = 0; i < n; ++i)
            if (str_rtrimmed(refs[i].CLASS_REFERENCE) == "PROJ_CONFIG")
                return str_rtrimmed(refs[i].ATTR_NAME);
    return "LINK_TYPE";
}

// Whether a row of the link definitions may be one of the class: false only
// when its CLASS_ID, a text, is another class, so the row need not be copied
// to be passed over.
bool row_of_class(Array *links, int32_t row, const std::string &cls)
{
    if (links->row_file != 0)
        return true; // rows of a file are read one at a time, by the copy
    short at = -1;
    const void *value = ArrayFindValue(links, row, "CLASS_ID", &at);
    if (at < 0 || value == nullptr || !type_is_text(ArrayGetMDsc(links)[at].type))
        return true;
    return str_rtrimmed(static_cast<const char *>(value)) == cls;
}

bool is_eo_class(const std::string &cls)
{
    return cls == "EO" || cls == "EO_ROUTE_LINE";
}

// The setup value of a link type for the class (0 when not set).
[[nodiscard]] Rc setup_short(const char *name, const char *cls, short *value)
{
    *value = 0;
    const Rc rc = STUP_GetValue(name, value, KDT_SHORT_TYPE, 2, cls);
    if (rc == RC_NOT_FOUND) {
        *value = 0;
        return RC_OK;
    }
    return rc;
}

// The session leaves the transaction to the caller, checks no rights, logs no transaction and
// keeps no first insert of a library session.
bool bulk_session_fits(short end_mode)
{
    const ProcSettings *s = settings_get();
    return !(end_mode != TRANS_END_NO_ROLLBACK || Chk_Auth_Req() != 0 || FSQL_GetUpdTrnsLog() != 0 ||
             (!s->interactive && s->library_mode && !s->last_inserted));
}

// The new values and the partial key: non-empty values of attributes; the new ones texts
// without special characters.
bool bulk_values_fit(const MDscEl *partial, const MDscEl *fresh)
{
    for (const MDscEl *d : {partial, fresh})
        for (short i = 0; d && d[i].name; ++i) {
            if (!d[i].value || IfEmpty(d[i].type, d[i].value) || !esql_valid_identifier(d[i].name))
                return false;
            if (d == fresh) {
                if (d[i].type != KDT_STR_TYPE)
                    return false;
                if (std::strpbrk(static_cast<const char *>(d[i].value), "&\"'\\?%*") != nullptr)
                    return false;
            }
        }
    return true;
}

// No identifier of the class has an index table, and its main one is not symmetric.
bool bulk_identifiers_fit(const std::string &cls)
{
    ClassIdentRec *ids = nullptr;
    short nids = 0;
    if (get_identifiers(cls.c_str(), &ids, &nids) == RC_FAILED)
        return false;
    for (short i = 0; ids && i < nids; ++i) {
        IdentRec *ident = nullptr;
        if (get_ident(ids[i].IDENTIFIER_ID, &ident) == RC_FAILED)
            return false;
        if (ident && !str_rtrimmed(ident->INDEX_TABLE).empty())
            return false;
    }
    IdentRec *main_ident = nullptr;
    const Rc m = get_main_ident(cls.c_str(), &main_ident);
    return !(m == RC_FAILED || (m == RC_OK && main_ident->LINK_TYPE == LINK_TYPE_SYMMETRIC));
}

// Every unique index holds ZZ_ID or all the new values.
bool bulk_indexes_fit(const SchemaTable &table, const MDscEl *fresh)
{
    for (const SchemaIndex &index : table.indexes) {
        if (!index.unique)
            continue;
        bool has_id = false;
        short held = 0;
        for (const char *c : index.columns) {
            has_id = has_id || std::strcmp(c, "ZZ_ID") == 0;
            held = static_cast<short>(held + (co::has(fresh, c) ? 1 : 0));
        }
        if (!has_id && held != MDscCount(fresh))
            return false;
    }
    return true;
}

// The columns of the store's insert: the class's full record, when no attribute has a default,
// a code type, an effectivity role or is mandatory without a new value.
bool bulk_columns(const std::string &cls, const MDscEl *partial, const MDscEl *fresh, std::vector<std::string> &columns)
{
    MDscOwner record;
    if (co::full_record(cls.c_str(), record) != RC_OK || !record.d)
        return false;
    std::vector<char> buffer(4096);
    for (short i = 0; record.d[i].name; ++i) {
        const std::string name = str_rtrimmed(record.d[i].name);
        if (!esql_valid_identifier(name))
            return false;
        columns.push_back(name);
        if (name == "ZZ_ID" || name == "DB_ZZ_ID" || name == "ZZ_COUNTER")
            continue;
        ClassAttr *a = nullptr;
        if (name == "ZZ_SYSTIME" || name == "STATUS" ||
            get_attr_descriptor(cls.c_str(), name.c_str(), &a, 0) != RC_OK || !a ||
            !str_rtrimmed(a->UDTP_REFERENCE).empty() || (a->MANDATORY && !co::has(fresh, name.c_str())))
            return false;
        short inherited = 0;
        std::fill(buffer.begin(), buffer.end(), 0);
        if (get_default(cls.c_str(), record.d[i].name, record.d[i].type, record.d[i].length, 0, &inherited,
                        buffer.data()) == RC_OK)
            return false;
    }
    for (const MDscEl *d : {partial, fresh})
        for (short i = 0; d && d[i].name; ++i)
            if (std::find(columns.begin(), columns.end(), d[i].name) == columns.end())
                return false;
    return !(std::find(columns.begin(), columns.end(), "ZZ_ID") == columns.end() ||
             std::find(columns.begin(), columns.end(), "DB_ZZ_ID") == columns.end());
}

// The bound values of one statement on the link class, each marked &N in its text.
struct LinkBinds {
    const std::string &cls;
    std::vector<QueryDescrEl> values;

    std::string bind(const MDscEl *el)
    {
        QueryDescrEl v{};
        std::snprintf(v.table, sizeof v.table, "%s", cls.c_str());
        std::snprintf(v.column, sizeof v.column, "%s", el->name);
        v.typed = 1;
        v.value = const_cast<MDscEl *>(el);
        values.push_back(v);
        std::string marker(1, '&');
        marker += std::to_string(values.size());
        return marker;
    }

    std::string condition(const MDscEl *d)
    {
        std::string c;
        for (short i = 0; d[i].name; ++i) {
            if (!c.empty())
                c += " AND ";
            c += d[i].name;
            c += " = ";
            c += bind(&d[i]);
        }
        return c;
    }
};

// What one select finds of the links: the new revision's own (fresh) and the
// old ones to copy, with the range of the old ones' identities.
struct OldLinks {
    long count = 0;
    int32_t low = 0, high = 0;       // ZZ_ID
    int32_t db_low = 0, db_high = 0; // DB_ZZ_ID

    // The identities follow each other without a gap and share one DB_ZZ_ID,
    // so ZZ_ID alone orders them and the k-th of them is low + k.
    [[nodiscard]] bool consecutive() const
    {
        return count > 0 && db_low == db_high && int64_t{high} - low + 1 == count;
    }
};

// The links the new revision holds already and those to copy, counted by one select: the new
// revision's by a scalar subquery, the old ones with the range of their identities by the
// aggregates over their rows alone (each select finds its rows by one condition, no OR, and no
// row is tested twice). The text, its values bound in `b` and ended.
std::string count_links_text(LinkBinds &b, const MDscEl *partial, const MDscEl *fresh)
{
    std::string text = "SELECT (SELECT COUNT(*) FROM ";
    text += b.cls;
    text += " WHERE ";
    text += b.condition(fresh);
    text += "), COUNT(*)";
    for (const char *range : {"MIN(", "MAX("})
        for (const char *column : {"ZZ_ID", "DB_ZZ_ID"}) {
            text += ", COALESCE(";
            text += range;
            text += column;
            text += "), 0)";
        }
    text += " FROM ";
    text += b.cls;
    text += " WHERE ";
    text += b.condition(partial);
    b.values.push_back(QueryDescrEl{});
    return text;
}

// The count itself: false when the select fails or the new revision holds links already.
bool count_links(LinkBinds &b, const MDscEl *partial, const MDscEl *fresh, OldLinks &old)
{
    const std::string text = count_links_text(b, partial, fresh);
    constexpr int kColumns = 6;
    SelListEl sel[kColumns + 1] = {};
    for (int k = 0; k < kColumns; ++k) {
        std::snprintf(sel[k].table, sizeof sel[k].table, "%s", "CONST_NAME");
        std::snprintf(sel[k].column, sizeof sel[k].column, "%s", "I4");
    }
    int32_t found[kColumns] = {};
    short rows = 0;
    if (FSQL_select_to_buffer(text.c_str(), sel, b.values.data(), found, &rows, 0, 1) != RC_OK || rows != 1 ||
        found[0] != 0)
        return false;
    b.values.clear();
    old.count = found[1];
    old.low = found[2];
    old.db_low = found[3];
    old.high = found[4];
    old.db_high = found[5];
    return true;
}

// The new object ids as an expression over the old rows' order: when the new ids follow each
// other, the old row's own id moved by one bound offset (old ids that follow each other too; the
// cheaper statement, without a sort) or one bound first id plus the row number, else a CASE of
// each. The bound value is *first, so it must outlive the statement.
[[nodiscard]] Rc new_ids_expression(const OldLinks &old, LinkBinds &b, int32_t *first, int16_t *db_id,
                                    std::string &zz_id)
{
    std::vector<int32_t> fresh_ids;
    Rc rc = FSQL_NewObjIDs(static_cast<int32_t>(old.count), fresh_ids, db_id);
    if (rc != RC_OK)
        return rc;
    if (fresh_ids.size() != static_cast<std::size_t>(old.count))
        return RC_FAILED;
    bool block = true;
    for (std::size_t k = 0; k < fresh_ids.size(); ++k)
        block = block && fresh_ids[k] == fresh_ids[0] + static_cast<int32_t>(k);
    const std::string order = "ROW_NUMBER() OVER (ORDER BY ZZ_ID, DB_ZZ_ID)";
    if (block) {
        const int64_t offset = int64_t{fresh_ids[0]} - old.low;
        const bool shifted = old.consecutive() && offset >= INT32_MIN && offset <= INT32_MAX;
        *first = shifted ? static_cast<int32_t>(offset) : fresh_ids[0] - 1;
        QueryDescrEl v{};
        std::snprintf(v.table, sizeof v.table, "%s", "CONST_NAME");
        std::snprintf(v.column, sizeof v.column, "%s", "I4");
        v.value = first;
        b.values.push_back(v);
        const std::string marker = "&" + std::to_string(b.values.size());
        zz_id = shifted ? "ZZ_ID + " + marker : marker + " + " + order;
    } else {
        zz_id = "CASE " + order;
        for (std::size_t k = 0; k < fresh_ids.size(); ++k)
            zz_id += " WHEN " + std::to_string(k + 1) + " THEN " + std::to_string(fresh_ids[k]);
        zz_id += " END";
    }
    return RC_OK;
}

// INSERT ... SELECT of the old rows with the new ids and values.
std::string bulk_insert_text(LinkBinds &b, const std::vector<std::string> &columns, const std::string &zz_id,
                             int16_t db_id, const MDscEl *partial, const MDscEl *fresh)
{
    std::string names, selected;
    for (const std::string &c : columns) {
        if (!names.empty())
            names += ", ";
        names += c;
        std::string e = c;
        if (c == "ZZ_ID")
            e = zz_id;
        else if (c == "DB_ZZ_ID")
            e = std::to_string(db_id);
        else if (c == "ZZ_COUNTER")
            e = "0";
        else if (co::has(fresh, c.c_str())) {
            short at = -1;
            MDscFindValue(fresh, c.c_str(), &at);
            e = b.bind(&fresh[at]);
        }
        if (!selected.empty())
            selected += ", ";
        selected += e;
    }
    std::string where;
    for (short i = 0; partial[i].name; ++i)
        where += std::string(i ? " AND " : " WHERE ") + partial[i].name + " = " + b.bind(&partial[i]);
    b.values.push_back(QueryDescrEl{});
    return "INSERT INTO " + b.cls + " (" + names + ") SELECT " + selected + " FROM " + b.cls + where;
}


// The last class whose bulk copy reached its count, with the names of the
// partial key and the new values it was given and the metadata's discard
// count then: its count may be read ahead for the same names (whatever
// else the copy tests before counting depends on the class and the names
// alone, or is tested again there). A count read ahead that the copy does
// not open is only left unused.
struct BulkFit {
    std::string cls, names;
    uint64_t discards = 0;
    bool held = false;
};

BulkFit g_bulk_fit;

std::string bulk_names(const MDscEl *partial, const MDscEl *fresh)
{
    std::string names;
    for (const MDscEl *d : {partial, fresh}) {
        for (short i = 0; d && d[i].name; ++i) {
            names += d[i].name;
            names += ',';
        }
        names += ';';
    }
    return names;
}

// The links of the old revision copied to the new one by one
// INSERT ... SELECT, in place of the object store's insert of each row
// (CLASS_CopyRefsByPartialKey), when nothing that insert does to a row
// could come out differently: the end mode leaves the transaction to the
// caller (2) with authorisation checks off, no transaction log, no first
// insert of a library session to keep; the link class is a table of the
// schema with neither subclasses nor a superclass, its identifiers have no
// index tables and no mirror rows, and its attributes have no defaults, no
// code types, no ZZ_SYSTIME or STATUS (no effectivity check), and none is
// mandatory but those the new values fill; the new values are non-empty
// texts without special characters, every unique index holds them all (or
// ZZ_ID), and no link of the new revision exists yet, so no row can be a
// duplicate. Each copied row gets the next new object id (in ZZ_ID order
// of the old rows), DB_ZZ_ID of the session and ZZ_COUNTER 0, as the
// store's insert gives it. *done false: nothing was written, the caller
// copies row by row.
[[nodiscard]] Rc bulk_copy_links(const char *link_class, const MDscEl *partial, const MDscEl *fresh, short end_mode,
                                 bool *done)
{
    *done = false;
    if (!bulk_session_fits(end_mode))
        return RC_OK;
    const uint64_t discards = RsrcDiscardCount();
    const std::string cls = str_rtrimmed(link_class);
    const SchemaTable *table = SCHEMA_FindTable(cls);
    if (!table || !esql_valid_identifier(cls) || test_class_hierarchy(cls.c_str(), 0) != 0 ||
        test_class_hierarchy(cls.c_str(), 1) != 0)
        return RC_OK;
    if (!bulk_values_fit(partial, fresh) || !bulk_identifiers_fit(cls) || !bulk_indexes_fit(*table, fresh))
        return RC_OK;
    std::vector<std::string> columns;
    if (!bulk_columns(cls, partial, fresh, columns))
        return RC_OK;
    if (RsrcDiscardCount() == discards)
        g_bulk_fit = BulkFit{cls, bulk_names(partial, fresh), discards, true};
    OldLinks old;
    LinkBinds binds{cls, {}};
    if (!count_links(binds, partial, fresh, old))
        return RC_OK;
    *done = true;
    if (old.count == 0)
        return RC_OK;

    int32_t first = 0;
    int16_t db_id = 0;
    std::string zz_id;
    Rc rc = new_ids_expression(old, binds, &first, &db_id, zz_id);
    if (rc != RC_OK)
        return rc;
    const std::string text = bulk_insert_text(binds, columns, zz_id, db_id, partial, fresh);
    for (long k = 0; k < old.count; ++k)
        display_notification("N-0004-COMM-ADD", "TRNS");
    return FSQL_exec_immediately(text.c_str(), binds.values.data());
}

// The count OBJECT_CopyLinks opens first for the arguments, as a select to
// read ahead; false when it would open none or its select cannot be told
// without reading or reporting anything (see below). `last`: the row is a
// bulk copy's, which writes as soon as its count finds links, so no count
// after it is read ahead with it (set whether or not its count is told).
bool count_select_ahead(const CopyLinksArgs &a, FsqlReadAheadSelect &out, bool &last);

// A copy of a link row referring to the new object (and new target).
[[nodiscard]] Rc repoint(const char *link_class, const MDscEl *row, const co::MemberRef &m_obj, const MDscEl *new_obj,
                         const co::MemberRef *m_target, const MDscEl *new_target, MDscOwner &out)
{
    out.reset();
    if (MDscCreateMDsc(out.out(), 0, 1, nullptr, row) != RC_OK || MDscCopyValues(out.d, row, 0) != RC_OK)
        return RC_FAILED;
    MDscOwner r;
    if (co::ref_values(link_class, m_obj, new_obj, r) != RC_OK || MDscCopyValues(out.d, r.d, 0) != RC_OK)
        return RC_FAILED;
    if (m_target && new_target) {
        if (co::ref_values(link_class, *m_target, new_target, r) != RC_OK || MDscCopyValues(out.d, r.d, 0) != RC_OK)
            return RC_FAILED;
    }
    return RC_OK;
}

// The targets of one member after the set's bookkeeping: copy the link rows
// of each to the new object (step "copy to the new revision").
[[nodiscard]] Rc copy_to_new(const CopyLinksArgs &a, Array *link_list, const co::MemberRef &m_obj,
                             const co::MemberRef &t)
{
    co::ArrayHold targets;
    Rc rc = GetArrayOfTargets(link_list, a.link_class, t.alias.c_str(), 0, a.params, &targets.a, 0, nullptr, a.eo,
                              a.end_mode);
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < targets.rows(); ++i) {
        MDscOwner target;
        if (co::row_copy(targets.a, i, target) != RC_OK)
            return RC_FAILED;
        co::ArrayHold extra;
        short n = 0;
        rc = LinkGetAdditionalToKey(a.link_class, a.old_record, m_obj.alias.c_str(), target.d, t.alias.c_str(),
                                    &extra.a, &n);
        if (rc != RC_OK)
            return rc;
        if (!extra.a) {
            rc = OBJECT_CopyLinksInternal(a.old_record, a.new_record, m_obj.alias.c_str(), target.d, nullptr,
                                          t.alias.c_str(), a.link_class, nullptr, 0, a.eo, a.end_mode);
            if (rc != RC_OK)
                return rc;
            continue;
        }
        for (int32_t k = 0; k < extra.rows(); ++k) {
            MDscOwner add;
            if (co::row_copy(extra.a, k, add) != RC_OK)
                return RC_FAILED;
            rc = OBJECT_CopyLinksInternal(a.old_record, a.new_record, m_obj.alias.c_str(), target.d, nullptr,
                                          t.alias.c_str(), a.link_class, add.d, 0, a.eo, a.end_mode);
            if (rc != RC_OK)
                return rc;
        }
    }
    return RC_OK;
}

// Datasets of a document: new rows and files at check-out, moved to the
// release area at check-in.
[[nodiscard]] Rc dataset_cascade(const CopyLinksArgs &a, Array *link_list, const co::MemberRef &m_obj,
                                 const co::MemberRef &t)
{
    co::ArrayHold old_ds;
    Rc rc = GetArrayOfTargets(link_list, a.link_class, t.alias.c_str(), 0, nullptr, &old_ds.a, 0, nullptr, a.eo,
                              a.end_mode);
    if (rc != RC_OK)
        return rc;
    co::ArrayHold new_ds;
    rc = GetArrayOfTargets(link_list, a.link_class, t.alias.c_str(), a.checkout ? 1 : 0, a.params, &new_ds.a, 0,
                           nullptr, a.eo, a.end_mode);
    if (rc != RC_OK)
        return rc;
    const int32_t n = old_ds.rows();
    if (new_ds.rows() != n || link_list->row_count != n)
        return mess_report("S-0205-COMM-CURRROWNOTDEFINED", "GetArrayOfTargets");
    const bool unattended = settings_get()->unattended != 0;
    if (a.checkout) {
        std::vector<short> choice(static_cast<std::size_t>(n), 0);
        if (a.copy_mode == 4 && VAULT_Chk_Question() == 1 && co::session_may_ask()) {
            rc = VAULT_AskDatasets(old_ds.a, "DATASET", 0, choice.data());
            if (rc != RC_OK)
                return rc;
        }
        rc = ArrayInsertToDBbyPos(new_ds.a, old_ds.a, "DATASET", 1, nullptr, a.eo, a.end_mode, choice.data(), 0);
        if (rc != RC_OK)
            return rc;
        co::ArrayHold changed;
        for (int32_t i = 0; i < n; ++i) {
            MDscOwner row, ds, copy;
            if (co::row_copy(link_list, i, row) != RC_OK)
                return RC_FAILED;
            if (co::row_copy(choice[static_cast<std::size_t>(i)] ? old_ds.a : new_ds.a, i, ds) != RC_OK)
                return RC_FAILED;
            if (repoint(a.link_class, row.d, m_obj, a.new_record, &t, ds.d, copy) != RC_OK)
                return RC_FAILED;
            if (!changed.a && co::array_like(copy.d, &changed.a) != RC_OK)
                return RC_FAILED;
            if (ArrayAddRow(changed.a, copy.d, 0) != RC_OK)
                return RC_FAILED;
            if (unattended && !choice[static_cast<std::size_t>(i)]) {
                MDscOwner from;
                if (co::row_copy(old_ds.a, i, from) != RC_OK)
                    return RC_FAILED;
                if ((rc = DAPI_VAULT_SET_Resister_File(a.set, from.d, ds.d, a.end_mode)) != RC_OK)
                    return rc;
            }
        }
        rc = ArrayInsertToDBAll(changed.a, nullptr, a.link_class, 2, nullptr, a.eo, a.end_mode);
        if (rc != RC_OK)
            return rc;
        if (str_rtrimmed(a.link_class) == "DOC_DATASET" && (a.copy_mode == 5 || a.copy_mode == 6)) {
            short child = 0;
            rc = STUP_GetValue("CHILD_LINKS", &child, KDT_SHORT_TYPE, 2, "DOC");
            if (rc != RC_OK)
                return rc;
            if (child == 1 || child == 2)
                return FindRelatedDocs(a.old_record, t.alias.c_str(), a.eo, a.end_mode, 0);
        }
        return RC_OK;
    }
    // Check-in: each dataset's row takes its release area; its file is copied
    // there now and removed from the working area only after the commit, so
    // a crash at any point leaves the row naming a complete file.
    for (int32_t i = 0; i < n; ++i) {
        MDscOwner from, to, update, key;
        if (co::row_copy(old_ds.a, i, from) != RC_OK || co::row_copy(new_ds.a, i, to) != RC_OK)
            return RC_FAILED;
        const bool stored = !co::text(from.d, "STORAGE_ID").empty();
        if (!stored) {
            AreaInfo area;
            if (vault_resolve_area(from.d, area, false, false, a.end_mode, 0) != RC_OK)
                return RC_FAILED;
            if (area.kind == AREA_KIND_RELEASE)
                continue; // released files stay where they are
        }
        if (MDscAddEl(update.out(), 1, "AREA_KEY", KDT_STR_TYPE, 30, 0, nullptr) != RC_OK ||
            co::set_text(update.d, "AREA_KEY", co::text(to.d, "AREA_KEY").c_str()) != RC_OK)
            return RC_FAILED;
        if (a.params && co::has(a.params, "ORIG_AREA_KEY")) {
            if (MDscAddEl(update.out(), 1, "ORIG_AREA_KEY", KDT_STR_TYPE, 30, 0, nullptr) != RC_OK ||
                co::set_text(update.d, "ORIG_AREA_KEY", co::text(from.d, "AREA_KEY").c_str()) != RC_OK)
                return RC_FAILED;
        }
        if (co::ident_of("DATASET", from.d, key) != RC_OK)
            return RC_FAILED;
        {
            AuthChecksOff unchecked;
            rc = ETRN_UpdateObj("DATASET", 0, key.d, update.d, 0, a.end_mode, 1);
        }
        if (rc != RC_OK)
            return rc;
        if (!stored) {
            if ((rc = FRB_JournalNote(to.d, 'P')) != RC_OK)
                return rc;
            if ((rc = ECOM_MDscCopyFile(to.d, from.d, 0, a.end_mode, 0)) != RC_OK)
                return rc;
            if (FRB_SetAdd(nullptr, to.d, from.d, FRB_MODE_COPY) != RC_OK || FRB_RemoveAfterCommit(from.d) != RC_OK)
                return RC_FAILED;
        }
        if (unattended && (rc = DAPI_VAULT_SET_Resister_File(a.set, from.d, to.d, a.end_mode)) != RC_OK)
            return rc;
    }
    return RC_OK;
}

} // namespace

Rc GetLinksArr(Array **out)
{
    *out = nullptr;
    if (!g_links) {
        Array *rows = nullptr;
        const Rc rc = co::select_equal("IDENT_LINKS", nullptr, nullptr, &rows, TRANS_END_NO_ROLLBACK);
        if (rc == RC_NOT_FOUND) {
            MDscOwner layout;
            if (co::full_record("IDENT_LINKS", layout) != RC_OK || co::array_like(layout.d, &rows) != RC_OK)
                return RC_FAILED;
        } else if (rc != RC_OK) {
            return rc;
        }
        g_links = rows;
    }
    *out = g_links;
    return RC_OK;
}

void FreeLinksArr()
{
    forget_setup_rows();
    if (!g_links)
        return;
    ArrayMDscToBase(g_links);
    ArrayFree(g_links, 1);
    g_links = nullptr;
}

Rc CopyLinks_GetSetUpAuth(const char *cls, short *value)
{
    *value = 0;
    return STUP_GetValue("AUTH_TO_CHANGE_COPY_LINKS", value, KDT_SHORT_TYPE, 2, cls);
}

Rc Vault_DefineNewSetUpLinks(const char *, Array *setup)
{
    return setup && setup->row_count > 0 ? RC_OK : RC_FAILED;
}

namespace {

// The copy-link setup of a class for one direction as it was read: each
// cached row of the class in the link cache's layout with SETUP_VALUE added
// (the value named by the row, "_IN" added for a check-in), and that value.
// Kept while what it was read from stands: the link cache (FreeLinksArr
// drops it), the setup store (STUP_ChangeCount) and the class metadata that
// names the setup value's attribute (RsrcDiscardCount). A read that failed
// is not kept, so that the next call reads (and reports) again.
struct SetupRows {
    Array *links = nullptr;
    uint64_t setup_at = 0;
    uint64_t discards_at = 0;
    MDscOwner layout;
    std::vector<MDscOwner> rows;
    std::vector<short> values;
};

std::map<std::string, SetupRows> &kept_setup_rows()
{
    static std::map<std::string, SetupRows> kept;
    return kept;
}

void forget_setup_rows()
{
    kept_setup_rows().clear();
}

// The setup rows of the class read from the link cache, in its order; a
// failing read of a setup value ends the read with its result.
[[nodiscard]] Rc read_setup_rows(Array *links, const std::string &klass, short checkout, SetupRows &out)
{
    out.links = links;
    out.layout.reset();
    out.rows.clear();
    out.values.clear();
    if (MDscCreateMDsc(out.layout.out(), 0, 0, nullptr, ArrayGetMDsc(links)) != RC_OK ||
        MDscAddEl(out.layout.out(), 1, "SETUP_VALUE", KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK)
        return RC_FAILED;
    const std::string name_attr = setup_name_attr();
    for (int32_t i = 0; i < links->row_count; ++i) {
        if (!row_of_class(links, i, klass))
            continue;
        MDscOwner row;
        if (co::row_copy(links, i, row) != RC_OK)
            return RC_FAILED;
        if (co::text(row.d, "CLASS_ID") != klass)
            continue;
        std::string name = co::text(row.d, name_attr.c_str());
        if (!checkout)
            name += "_IN";
        short value = 0;
        if (const Rc rc = setup_short(name.c_str(), klass.c_str(), &value); rc != RC_OK)
            return rc;
        MDscOwner copy;
        if (MDscCreateMDsc(copy.out(), 0, 1, nullptr, out.layout.d) != RC_OK)
            return RC_FAILED;
        MDscSetEmptyAll(copy.d);
        DescrBuilder(copy.d).copy(row.d, 0);
        if (co::set_short(copy.d, "SETUP_VALUE", value) != RC_OK)
            return RC_FAILED;
        out.rows.push_back(std::move(copy));
        out.values.push_back(value);
    }
    return RC_OK;
}

// The setup rows of the class: the kept ones while they hold, else read
// (into scratch when they cannot be kept).
[[nodiscard]] Rc setup_rows(Array *links, const std::string &klass, short checkout, SetupRows &scratch,
                            const SetupRows *&out)
{
    std::map<std::string, SetupRows> &kept = kept_setup_rows();
    const std::string key = klass + (checkout ? "\n1" : "\n0");
    if (const auto it = kept.find(key); it != kept.end()) {
        const SetupRows &held = it->second;
        if (held.links == links && held.setup_at == STUP_ChangeCount() && held.discards_at == RsrcDiscardCount()) {
            out = &held;
            return RC_OK;
        }
        kept.erase(it);
    }
    const uint64_t discards = RsrcDiscardCount();
    if (const Rc rc = read_setup_rows(links, klass, checkout, scratch); rc != RC_OK)
        return rc;
    out = &scratch;
    if (RsrcDiscardCount() != discards)
        return RC_OK;
    // Taken after the reads, which load the store on its first use.
    scratch.setup_at = STUP_ChangeCount();
    scratch.discards_at = discards;
    if (kept.size() >= 64)
        kept.clear();
    out = &kept.insert_or_assign(key, std::move(scratch)).first->second;
    return RC_OK;
}

} // namespace

namespace {

// The arguments OBJECT_CopyLinks takes for a row of the copy-link setup, when
// they are known before the row's turn: not for a document's datasets (their
// copy mode and target parameters are read in its turn) nor for a row that
// copies nothing.
bool row_args(Array *setup, int32_t row, MDscOwner &kept, CopyLinksArgs &args)
{
    if (co::row_copy(setup, row, kept) != RC_OK)
        return false;
    const std::string link_class = co::text(kept.d, "LINK_CLASS"), alias = co::text(kept.d, "ALIAS_IN_LINK");
    const std::string link_type = co::text(kept.d, "LINK_TYPE");
    if (link_class == "DOC_DATASET")
        return false;
    args.copy_mode = args.mass ? 1 : co::get_short(kept.d, "SETUP_VALUE", 0);
    const bool skipped = alias == "M2" && link_type.rfind("LOGICAL_LINK", 0) == 0;
    return !skipped && (args.copy_mode != 0 || args.checkout || args.mass);
}

// The counts that the setup's rows from `first` on open one after the other
// (each row's first statement, with no statement between them unless a row
// finds links), read ahead together: those of the rows up to the first whose
// count cannot be told ahead, or up to a bulk copy's count (which writes
// when it finds links). When they reach the last row, the caller's selects
// after the copy (Vault_TakeSelectsAfterCopy) go with them. The row from
// which to try again: the next one when fewer than two could be told
// (nothing sent), the one after the bulk copy's row the counts reached,
// else none (the setup's row count).
int32_t read_counts_ahead(Array *setup, int32_t first, Set *set, const MDscEl *old_record, const MDscEl *new_record,
                          short checkout, short mass, const char *eo, short major, short end_mode)
{
    std::vector<FsqlReadAheadSelect> ahead;
    bool at_bulk = false;
    int32_t i = first;
    for (; i < setup->row_count; ++i) {
        MDscOwner row;
        CopyLinksArgs args;
        args.set = set;
        args.old_record = old_record;
        args.new_record = new_record;
        args.checkout = checkout;
        args.mass = mass;
        args.eo = eo;
        args.major = major;
        args.end_mode = end_mode;
        if (!row_args(setup, i, row, args))
            break;
        const std::string link_class = co::text(row.d, "LINK_CLASS"), alias = co::text(row.d, "ALIAS_IN_LINK");
        args.link_class = link_class.c_str();
        args.obj_alias = alias.c_str();
        FsqlReadAheadSelect count;
        if (!count_select_ahead(args, count, at_bulk))
            break;
        ahead.push_back(std::move(count));
        if (at_bulk)
            break;
    }
    if (ahead.size() < 2)
        return first + 1;
    if (i == setup->row_count)
        Vault_TakeSelectsAfterCopy(new_record, ahead);
    FSQL_ReadAheadSelects(ahead);
    return at_bulk ? i + 1 : setup->row_count;
}

} // namespace

Rc Vault_SetUp_ObjectCopyLinks(const char *cls, short may_change, short checkout, Array **out, short)
{
    TraceScope trace("Vault_SetUp_ObjectCopyLinks");
    *out = nullptr;
    Array *links = nullptr;
    Rc rc = GetLinksArr(&links);
    if (rc != RC_OK)
        return rc;
    const std::string klass = str_rtrimmed(cls);
    SetupRows scratch;
    const SetupRows *rows = nullptr;
    if ((rc = setup_rows(links, klass, checkout, scratch, rows)) != RC_OK)
        return rc;
    co::ArrayHold setup;
    if (co::array_like(rows->layout.d, &setup.a) != RC_OK)
        return RC_FAILED;
    for (const MDscOwner &row : rows->rows)
        if (ArrayAddRow(setup.a, row.d, 1) != RC_OK)
            return RC_FAILED;
    if (may_change == 1 && !settings_get()->unattended && setup.rows() > 0) {
        rc = Vault_DefineNewSetUpLinks(klass.c_str(), setup.a);
        if (rc != RC_OK)
            return rc;
    }
    *out = setup.release();
    return RC_OK;
}

Rc Vault_CopyLinks(Set *set, const char *cls, const MDscEl *old_record, const MDscEl *new_record, short checkout,
                   short mass, const char *eo, short major, short end_mode)
{
    TraceScope trace("Vault_CopyLinks");
    const std::string klass = str_rtrimmed(cls);
    short may_change = 0;
    if (!mass) {
        short auth = 0;
        const Rc rc = CopyLinks_GetSetUpAuth(klass.c_str(), &auth);
        if (rc != RC_OK)
            return rc;
        may_change = (auth == 1 && checkout) ? 1 : 0;
    }
    co::ArrayHold setup;
    Rc rc = Vault_SetUp_ObjectCopyLinks(klass.c_str(), may_change, checkout, &setup.a, end_mode);
    co::progress(eo, "Vault_CopyLinks:", rc == RC_OK ? "get setup param" : "Problem with setup", klass.c_str());
    if (rc != RC_OK)
        return rc;
    if (setup.rows() == 0)
        return RC_FAILED;
    const MDscEl *layout = ArrayGetMDsc(setup.a);
    if (!co::has(layout, "LINK_TYPE")) {
        co::progress(eo, "Vault_CopyLinks:", "Problem with link_type");
        return RC_FAILED;
    }
    if (!co::has(layout, "LINK_CLASS") || !co::has(layout, "ALIAS_IN_LINK") || !co::has(layout, "SETUP_VALUE"))
        return RC_FAILED;
    const std::string old_rev = co::text(old_record, "REVISION"), new_rev = co::text(new_record, "REVISION");
    // The row from which the counts are read ahead next (none on an engine
    // that reads nothing ahead).
    int32_t ahead_from = Vault_ReadsCountsAhead() && FSQL_ReadsAhead() ? 0 : setup.rows();
    for (int32_t i = 0; i < setup.rows() && rc == RC_OK; ++i) {
        MDscOwner row;
        if (co::row_copy(setup.a, i, row) != RC_OK)
            return RC_FAILED;
        const std::string link_class = co::text(row.d, "LINK_CLASS"), alias = co::text(row.d, "ALIAS_IN_LINK");
        const std::string link_type = co::text(row.d, "LINK_TYPE");
        co::progress(eo, "link class:", link_class.c_str());
        short mode = co::get_short(row.d, "SETUP_VALUE", 0);
        if (mass) {
            mode = 1;
        } else if (link_class == "DOC_DATASET" && co::has(old_record, "DOC_TYPE")) {
            const std::string type = std::to_string(co::get_short(old_record, "DOC_TYPE", 0));
            rc = STUP_GetValue("RELATED_FILE", &mode, KDT_SHORT_TYPE, 2, type.c_str());
            if (rc != RC_OK)
                return rc;
        }
        MDscOwner params;
        rc = GetSpecailTargetParameters(link_class.c_str(), alias.c_str(), checkout, 0, params.out(), eo,
                                        co::text(old_record, "DOC_KEY").c_str(),
                                        co::text(old_record, "DOC_NAME").c_str());
        if (rc != RC_OK)
            return rc;
        display_notification("N-0028-TRNS-COPY-LINKS", "COPY_LINKS", 3, link_type.c_str(), old_rev.c_str(),
                             new_rev.c_str());
        const bool skipped = alias == "M2" && link_type.rfind("LOGICAL_LINK", 0) == 0;
        if (i >= ahead_from)
            ahead_from = read_counts_ahead(setup.a, i, set, old_record, new_record, checkout, mass, eo, major,
                                           end_mode);
        if (!skipped && (mode != 0 || checkout || mass)) {
            CopyLinksArgs args;
            args.set = set;
            args.old_record = old_record;
            args.new_record = new_record;
            args.obj_alias = alias.c_str();
            args.link_class = link_class.c_str();
            args.copy_mode = mode;
            args.link_type = link_type.c_str();
            args.params = params.d;
            args.checkout = checkout;
            args.mass = mass;
            args.eo = eo;
            args.major = major;
            args.end_mode = end_mode;
            rc = OBJECT_CopyLinks(args);
        }
        display_notification("N-0029-TRNS-COPY-LINKS", "COPY_LINKS", 3, link_type.c_str(), old_rev.c_str(),
                             new_rev.c_str());
        co::progress(eo, "COPY LINKS COMPLETE ", link_type.c_str());
    }
    return rc;
}

namespace {

// The link's member for the object (by its alias) and the members at the other end.
[[nodiscard]] Rc link_ends(const CopyLinksArgs &a, const std::vector<co::MemberRef> &members,
                           const co::MemberRef *&m_obj, std::vector<const co::MemberRef *> &targets)
{
    for (const co::MemberRef &m : members) {
        if (m.alias == str_rtrimmed(a.obj_alias))
            m_obj = &m;
        else
            targets.push_back(&m);
    }
    if (!m_obj)
        return mess_report("S-0029-INV_LINK_CLASS", "Copy Links", 1, a.link_class);
    const std::string obj_cls = m_obj->cls;
    if (!co::holds_ident(obj_cls.c_str(), a.old_record) || !co::holds_ident(obj_cls.c_str(), a.new_record))
        return mess_report("S-0259-COMM-IDENT_IS_ABSENT", "Method CHECK", 2, "REVISION", obj_cls.c_str());
    return RC_OK;
}

// A check-out copying links that refer to the other end by key only (no REVISION, no EO) copies
// them by partial key.
bool by_partial_key(const CopyLinksArgs &a, const std::vector<const co::MemberRef *> &targets)
{
    if (!(a.checkout && a.copy_mode == 1 && !targets.empty()))
        return false;
    bool with_rev = false;
    std::string last_cls;
    for (const co::MemberRef *t : targets) {
        last_cls = t->cls;
        if (t->has("REVISION")) {
            with_rev = true;
            break;
        }
    }
    return !with_rev && !is_eo_class(last_cls);
}

// The values of a count read ahead and the list that names them.
struct CountValues {
    MDscOwner where;
    std::vector<QueryDescrEl> list;
};

bool bulk_count_ahead(const CopyLinksArgs &a, const co::MemberRef &m_obj, FsqlReadAheadSelect &out);

// Told only from the link members a run keeps (a class not read yet is left
// to its own turn, which reports what its reading reports), and only for the
// rows that reach the count with nothing run before it.
bool count_select_ahead(const CopyLinksArgs &a, FsqlReadAheadSelect &out, bool &last)
{
    last = false;
    std::vector<co::MemberRef> members;
    if (!co::kept_link_members(a.link_class, members))
        return false;
    const co::MemberRef *m_obj = nullptr;
    std::vector<const co::MemberRef *> targets;
    for (const co::MemberRef &m : members) {
        if (m.alias == str_rtrimmed(a.obj_alias))
            m_obj = &m;
        else
            targets.push_back(&m);
    }
    if (!m_obj || !co::holds_ident(m_obj->cls.c_str(), a.old_record) ||
        !co::holds_ident(m_obj->cls.c_str(), a.new_record))
        return false;
    if (by_partial_key(a, targets)) {
        last = true;
        return bulk_count_ahead(a, *m_obj, out);
    }
    if ((m_obj->obj_attrs.size() < 2 || !m_obj->has("REVISION")) &&
        !(str_rtrimmed(a.link_class) == "ITEM_PS_DEF" && co::get_short(a.old_record, "ITEM_TYPE", -1) == 0))
        return false;
    auto held = std::make_shared<CountValues>();
    if (co::ref_values(a.link_class, *m_obj, a.old_record, held->where) != RC_OK || !fsql::valid_identifier(a.link_class))
        return false;
    // The text and values as META_GetCount makes them.
    std::string text = std::string("SELECT count(*) FROM ") + a.link_class;
    for (short i = 0; held->where.d && held->where.d[i].name; ++i) {
        const MDscEl &el = held->where.d[i];
        if (!fsql::valid_identifier(el.name))
            return false;
        text += held->list.empty() ? " WHERE " : " AND ";
        text += el.name;
        text += "=&" + std::to_string(held->list.size() + 1);
        QueryDescrEl v{};
        std::snprintf(v.table, sizeof v.table, "%s", "CONST_NAME");
        std::snprintf(v.column, sizeof v.column, "%s", el.name);
        v.typed = 1;
        v.value = const_cast<MDscEl *>(&el);
        held->list.push_back(v);
    }
    held->list.push_back(QueryDescrEl{});
    out.text = std::move(text);
    out.values = held->list.data();
    out.owner = std::move(held);
    return true;
}

// The values of a bulk copy's count read ahead and the list that names them.
struct BulkCountValues {
    std::string cls;
    MDscOwner partial, fresh;
    std::vector<QueryDescrEl> list;
};

// The count a bulk copy by partial key opens first, as bulk_copy_links
// makes it, once a copy of the class with the same names reached it (see
// BulkFit); false when the copy would not reach it or nothing can tell.
bool bulk_count_ahead(const CopyLinksArgs &a, const co::MemberRef &m_obj, FsqlReadAheadSelect &out)
{
    auto held = std::make_shared<BulkCountValues>();
    held->cls = str_rtrimmed(a.link_class);
    {
        AuthChecksOff unchecked; // as copy_by_partial_key counts
        if (!bulk_session_fits(a.end_mode))
            return false;
    }
    if (!g_bulk_fit.held || g_bulk_fit.cls != held->cls || g_bulk_fit.discards != RsrcDiscardCount() ||
        co::ref_values(a.link_class, m_obj, a.old_record, held->partial) != RC_OK ||
        co::ref_values(a.link_class, m_obj, a.new_record, held->fresh) != RC_OK ||
        g_bulk_fit.names != bulk_names(held->partial.d, held->fresh.d) ||
        !bulk_values_fit(held->partial.d, held->fresh.d))
        return false;
    LinkBinds binds{held->cls, {}};
    out.text = count_links_text(binds, held->partial.d, held->fresh.d);
    held->list = std::move(binds.values);
    out.values = held->list.data();
    out.owner = std::move(held);
    return true;
}

// Bulk copy by partial key; the links' own references follow as they would.
[[nodiscard]] Rc copy_by_partial_key(const CopyLinksArgs &a, const co::MemberRef &m_obj)
{
    MDscOwner partial, fresh;
    if (co::ref_values(a.link_class, m_obj, a.old_record, partial) != RC_OK ||
        co::ref_values(a.link_class, m_obj, a.new_record, fresh) != RC_OK)
        return RC_FAILED;
    AuthChecksOff unchecked;
    bool copied = false;
    Rc rc = bulk_copy_links(a.link_class, partial.d, fresh.d, a.end_mode, &copied);
    if (rc != RC_OK)
        return rc;
    // Copied in bulk: the links' own references follow as they would.
    rc = CLASS_CopyRefsByPartialKey(a.link_class, partial.d, fresh.d, copied ? 0 : 1, 1, a.end_mode);
    return (rc == RC_OK || rc == RC_DUPLICATE || rc == RC_NOT_FOUND) ? RC_OK : rc;
}

// The setup value of the link type for the first target's class (0 when not set up): the check-out
// setup of its class (Vault_SetUp_ObjectCopyLinks), read without making its list.
[[nodiscard]] Rc target_setup_value(const std::string &link_class, const co::MemberRef &target, short &other)
{
    Array *links = nullptr;
    Rc rc = GetLinksArr(&links);
    if (rc != RC_OK)
        return rc == RC_FAILED ? RC_OK : rc;
    SetupRows scratch;
    const SetupRows *rows = nullptr;
    rc = setup_rows(links, str_rtrimmed(target.cls.c_str()), 1, scratch, rows);
    if (rc != RC_OK)
        return rc == RC_FAILED ? RC_OK : rc;
    for (size_t i = 0; i < rows->rows.size(); ++i)
        if (co::text(rows->rows[i].d, "LINK_CLASS") == link_class &&
            co::text(rows->rows[i].d, "ALIAS_IN_LINK") == target.alias)
            other = rows->values[i];
    return RC_OK;
}

// One processed target: the link to its old revision deleted, then copied to its new one with
// each set of additional key values.
[[nodiscard]] Rc relink_target(const CopyLinksArgs &a, const co::MemberRef &m_obj, const co::MemberRef &t,
                               const MDscEl *old_target, const MDscEl *new_target)
{
    MDscOwner join, obj_ref, tgt_ref;
    if (co::ref_values(a.link_class, m_obj, a.old_record, obj_ref) != RC_OK ||
        co::ref_values(a.link_class, t, new_target, tgt_ref) != RC_OK ||
        co::union_of(obj_ref.d, tgt_ref.d, join) != RC_OK)
        return RC_FAILED;
    Rc rc;
    {
        AuthChecksOff unchecked;
        rc = ETRN_DeleteGroup(a.link_class, 1, join.d, 2, a.end_mode, 0, 1);
    }
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return rc;
    co::ArrayHold extra;
    short n = 0;
    rc = LinkGetAdditionalToKey(a.link_class, a.old_record, m_obj.alias.c_str(), old_target, t.alias.c_str(), &extra.a,
                                &n);
    if (rc != RC_OK)
        return rc;
    for (int32_t k = 0; k < (extra.a ? extra.rows() : 1); ++k) {
        MDscOwner add;
        if (extra.a && co::row_copy(extra.a, k, add) != RC_OK)
            return RC_FAILED;
        rc = OBJECT_CopyLinksInternal(a.old_record, a.new_record, m_obj.alias.c_str(), old_target, new_target,
                                      t.alias.c_str(), a.link_class, add.d, 0, a.eo, a.end_mode);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Links to one target the run itself processed are re-pointed to its new revision.
[[nodiscard]] Rc repoint_processed(const CopyLinksArgs &a, Array *list, const co::MemberRef &m_obj,
                                   const co::MemberRef &t)
{
    co::ArrayHold found, replaced;
    Rc rc = GetArrayOfTargets(list, a.link_class, t.alias.c_str(), 0, a.params, &found.a, 0, nullptr, a.eo,
                              a.end_mode);
    if (rc != RC_OK)
        return rc;
    rc = VAULT_GetProcessesTargets(a.set, a.checkout, a.link_class, t.alias.c_str(), list, found.a, &replaced.a,
                                   a.end_mode);
    if (rc != RC_OK)
        return rc;
    if (!(a.checkout || a.mass) || replaced.rows() == 0)
        return RC_OK;
    co::ArrayHold news;
    if (co::array_like(ArrayGetMDsc(replaced.a), &news.a) != RC_OK)
        return RC_FAILED;
    for (int32_t i = 0; i < replaced.rows(); ++i) {
        MDscOwner r;
        if (co::row_copy(replaced.a, i, r) != RC_OK || ArrayAddRow(news.a, r.d, 0) != RC_OK)
            return RC_FAILED;
    }
    rc = a.mass ? MBC_GetNewRevs(news.a, t.cls.c_str(), a.end_mode) : GetNewRevs(news.a, t.cls.c_str(), a.end_mode);
    if (rc != RC_OK)
        return rc;
    for (int32_t i = 0; i < replaced.rows(); ++i) {
        MDscOwner old_t, new_t;
        if (co::row_copy(replaced.a, i, old_t) != RC_OK || co::row_copy(news.a, i, new_t) != RC_OK)
            return RC_FAILED;
        rc = relink_target(a, m_obj, t, old_t.d, new_t.d);
        if (rc != RC_OK)
            return rc;
    }
    return RC_OK;
}

// Cascade to the objects at one other end: datasets by their own rule, others checked out or in.
[[nodiscard]] Rc cascade_target(const CopyLinksArgs &a, Array *list, const co::MemberRef &m_obj,
                                const co::MemberRef &t)
{
    if (t.cls == "DATASET")
        return dataset_cascade(a, list, m_obj, t);
    co::ArrayHold found;
    Rc rc = GetArrayOfTargets(list, a.link_class, t.alias.c_str(), 0, nullptr, &found.a, 1, nullptr, a.eo, a.end_mode);
    if (rc != RC_OK)
        return rc;
    short not_filled = 0;
    if (a.checkout) {
        if ((rc = PruneArrayOfTargets(t.cls.c_str(), found.a)) != RC_OK)
            return rc;
        display_notification("N-0030-VAULT-CHECK-OUT", "VAULT", 1, t.cls.c_str());
        rc = VAULT_CopyOneByOne(a.old_record, a.new_record, found.a, m_obj.alias.c_str(), t.alias.c_str(), a.link_class,
                                t.cls.c_str(), 1, a.eo, a.end_mode);
        if (rc == RC_OK && found.rows() > 0)
            rc = OBJECT_CheckOut(a.set, t.cls.c_str(), found.a, a.eo, &not_filled, a.major, 1, a.end_mode);
    } else {
        display_notification("N-0031-VAULT-CHECK-OUT", "VAULT", 1, t.cls.c_str());
        rc = VAULT_CopyOneByOne(a.old_record, a.new_record, found.a, m_obj.alias.c_str(), t.alias.c_str(), a.link_class,
                                t.cls.c_str(), 0, a.eo, a.end_mode);
        if (rc == RC_OK && found.rows() > 0)
            rc = OBJECT_CheckIn(a.set, t.cls.c_str(), found.a, a.eo, &not_filled, 1, a.end_mode);
    }
    return rc;
}

} // namespace

Rc OBJECT_CopyLinks(const CopyLinksArgs &a)
{
    TraceScope trace("OBJECT_CopyLinks");
    std::vector<co::MemberRef> members;
    if (co::link_members(a.link_class, members) != RC_OK)
        return RC_FAILED;
    const co::MemberRef *m_obj = nullptr;
    std::vector<const co::MemberRef *> targets;
    if (const Rc rc = link_ends(a, members, m_obj, targets); rc != RC_OK)
        return rc;
    const std::string link_class = str_rtrimmed(a.link_class);

    if (by_partial_key(a, targets))
        return copy_by_partial_key(a, *m_obj);
    // A link that refers to the object by key only stays where it is.
    if (m_obj->obj_attrs.size() < 2 || !m_obj->has("REVISION")) {
        if (!(link_class == "ITEM_PS_DEF" && co::get_short(a.old_record, "ITEM_TYPE", -1) == 0))
            return RC_OK;
    }
    MDscOwner where;
    if (co::ref_values(a.link_class, *m_obj, a.old_record, where) != RC_OK)
        return RC_FAILED;
    long count = 0;
    if (META_GetCount(a.link_class, where.d, &count, 0, 0) != RC_OK)
        return RC_FAILED;
    if (a.checkout) {
        short other = 0;
        if (!targets.empty())
            if (const Rc rc = target_setup_value(link_class, *targets[0], other); rc != RC_OK)
                return rc;
        if (count == 0 || (a.copy_mode == 0 && other == 0 && !a.mass)) {
            co::progress(a.eo, "no entities found", a.link_class, "src:", co::text(a.old_record, "REVISION").c_str());
            return RC_OK;
        }
    } else if (count == 0) {
        return RC_OK;
    }
    co::ArrayHold list;
    Rc rc = co::select_equal_if_any(a.link_class, where.d, nullptr, &list.a, a.end_mode);
    if (rc != RC_OK || list.rows() == 0)
        return rc;

    if (a.set)
        for (const co::MemberRef *t : targets)
            if ((rc = repoint_processed(a, list.a, *m_obj, *t)) != RC_OK)
                return rc;
    if (list.rows() == 0)
        return RC_OK;

    // Cascade to the objects at the other end.
    if (a.copy_mode >= 3 && a.copy_mode <= 6) {
        for (const co::MemberRef *t : targets)
            if ((rc = cascade_target(a, list.a, *m_obj, *t)) != RC_OK)
                return rc;
        return RC_OK;
    }
    // Copy to the new revision.
    if (a.checkout && (a.copy_mode == 1 || a.copy_mode == 2)) {
        for (const co::MemberRef *t : targets)
            if ((rc = copy_to_new(a, list.a, *m_obj, *t)) != RC_OK)
                return rc;
    }
    return RC_OK;
}

Rc OBJECT_CopyLinksInternal(const MDscEl *old_obj, const MDscEl *new_obj, const char *obj_alias, const MDscEl *target,
                            const MDscEl *new_target, const char *target_alias, const char *link_class,
                            const MDscEl *additional, short, const char *eo, short end_mode)
{
    TraceScope trace("OBJECT_CopyLinksInternal");
    AuthChecksOff unchecked;
    const std::string talias = str_rtrimmed(target_alias ? target_alias : "");
    if (talias.find(',') != std::string::npos || talias.find(' ') != std::string::npos)
        return RC_FAILED;
    co::MemberRef m_obj, m_t;
    if (co::link_member(link_class, obj_alias, m_obj) != RC_OK || co::link_member(link_class, talias.c_str(), m_t) != RC_OK)
        return RC_FAILED;
    for (auto [d, cls] : {std::pair{old_obj, &m_obj.cls}, std::pair{new_obj, &m_obj.cls}, std::pair{target, &m_t.cls},
                          std::pair{new_target, &m_t.cls}}) {
        if (!d)
            continue;
        MDscOwner probe;
        if (co::ident_of(cls->c_str(), d, probe) != RC_OK)
            return RC_FAILED;
    }
    MDscOwner r_old, r_t, where, cond;
    if (co::ref_values(link_class, m_obj, old_obj, r_old) != RC_OK || co::ref_values(link_class, m_t, target, r_t) != RC_OK)
        return RC_FAILED;
    const bool to_eo = is_eo_class(m_t.cls);
    if (to_eo) {
        const std::string first = r_t.d && r_t.d[0].name ? co::text(r_t.d, r_t.d[0].name) : "";
        if (!eo || !*eo || first != eo)
            return RC_OK;
    }
    if (co::union_of(r_old.d, r_t.d, where) != RC_OK || co::union_of(where.d, additional, cond) != RC_OK)
        return RC_FAILED;
    co::ArrayHold rows;
    Rc rc = co::select_equal_if_any(link_class, cond.d, nullptr, &rows.a, end_mode);
    if (rc != RC_OK || rows.rows() == 0)
        return rc;
    for (int32_t i = 0; i < rows.rows(); ++i) {
        MDscOwner row, copy;
        if (co::row_copy(rows.a, i, row) != RC_OK)
            return RC_FAILED;
        co::progress(eo, "Copy Link", link_class, row.d[0].name ? co::text(row.d, row.d[0].name).c_str() : "",
                     row.d[1].name ? co::text(row.d, row.d[1].name).c_str() : "",
                     row.d[1].name && row.d[2].name ? co::text(row.d, row.d[2].name).c_str() : "");
        if (repoint(link_class, row.d, m_obj, new_obj, new_target ? &m_t : nullptr, new_target, copy) != RC_OK)
            return RC_FAILED;
        rc = CLASS_CopyWithReferences(link_class, link_class, row.d, copy.d, 1, 1, end_mode);
        if (rc != RC_OK && rc != RC_DUPLICATE)
            return rc;
        if (m_t.cls == "EO_ROUTE_LINE" && co::get_short(target, "RETURN_CODE", 0) == -999) {
            MDscOwner key;
            if (co::ident_of(link_class, row.d, key) != RC_OK)
                return RC_FAILED;
            rc = ETRN_DeleteObj(link_class, 1, key.d, 2, end_mode, 0);
            if (rc != RC_OK && rc != RC_NOT_FOUND)
                return rc;
        }
    }
    return RC_OK;
}
