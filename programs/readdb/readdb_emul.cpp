// programs/readdb/readdb_emul.cpp - where the loader's change statements go,
// and the field lists, keys and query descriptions it reads from the database.
//
// A statement's transaction type decides the executor: SYSTEM sends the text
// to the SQL layer as it is (a new row's empty identity pair having been
// drawn beforehand, ldr_draw_identities); the other two types hand it to the object store
// (EMUL_Insert, EMUL_Update, EMUL_Delete), which gives new rows their system
// identifiers, defaults, identifier index rows, reference checks and the
// transaction log. Field lists and keys of a class come from the class
// metadata (its attributes; the keys of its first identifier). A table that
// is no class has no place in the object store: it is described by the
// database, and its changes go through the SQL layer (ldr_plain_*),
// which draws ZZ_ID and DB_ZZ_ID from the identity source for a new row of
// a table that carries them.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_cursor.h"
#include "db/fsql_ddl.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_trans.h"
#include "db/objdel.h"
#include "db/objins.h"
#include "db/objupd.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "platform/esql/esql.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"

namespace {

bool is_identity_column(const std::string &name)
{
    return name == "ZZ_ID" || name == "DB_ZZ_ID";
}

void specs_of(const SQLDA *d, std::vector<FieldSpec> &out, bool skip_identity)
{
    for (int i = 0; i < d->sqld; ++i) {
        FieldSpec f;
        f.name = str_uppered(ldr_trim(d->sqlvar[i].sqlname != nullptr ? d->sqlvar[i].sqlname : ""));
        if (skip_identity && is_identity_column(f.name))
            continue;
        MDscTypeLenDB(d->sqlvar[i].sqltype, d->sqlvar[i].sqllen, &f.type, &f.length);
        out.push_back(f);
    }
}

// ---- plain tables: changes through the SQL layer -----------------------------
// Inserts a row of a plain table with new system identifiers when the table
// carries them and the statement does not.
[[nodiscard]] Rc ldr_plain_insert(const std::string &cls, const char *text, const QueryDescrEl *params)
{
    SQLDA *d = FSQL_GetDescription(cls.c_str());
    if (d == nullptr)
        return RC_FAILED;
    bool has_identity = false;
    for (int i = 0; i < d->sqld; ++i)
        if (d->sqlvar[i].sqlname != nullptr && std::strcmp(d->sqlvar[i].sqlname, "ZZ_ID") == 0)
            has_identity = true;
    std::string upper = str_uppered(text);
    if (!has_identity || upper.find("ZZ_ID") != std::string::npos)
        return FSQL_exec_immediately(text, params);

    std::vector<QueryDescrEl> list;
    for (const QueryDescrEl *p = params; p != nullptr && p->table[0] != '\0'; ++p)
        list.push_back(*p);
    ObjectId id{};
    Rc r = FSQL_NewObjID(&id);
    if (r != RC_OK)
        return r;
    if (id.DB_ZZ_ID < 0)
        return RC_FAILED; // no database number: reported by the identity source
    MDscEl ids[3] = {};
    ids[0].name = const_cast<char *>("ZZ_ID");
    ids[0].type = KDT_LONG_TYPE;
    ids[0].length = 4;
    ids[0].value = &id.ZZ_ID;
    ids[1].name = const_cast<char *>("DB_ZZ_ID");
    ids[1].type = KDT_SHORT_TYPE;
    ids[1].length = 2;
    ids[1].value = &id.DB_ZZ_ID;
    std::string s = text;
    size_t close_cols = s.find(')');
    size_t close_vals = s.rfind(')');
    if (close_cols == std::string::npos || close_vals == close_cols)
        return FSQL_exec_immediately(text, params);
    size_t n = list.size();
    s.insert(close_vals, ldr_fmt(",&%zu,&%zu", n + 1, n + 2));
    s.insert(close_cols, ",ZZ_ID,DB_ZZ_ID");
    for (int k = 0; k < 2; ++k) {
        QueryDescrEl el{};
        sql_list_name(el, cls.c_str(), ids[k].name);
        el.typed = 1;
        el.value = &ids[k];
        list.push_back(el);
    }
    list.push_back(QueryDescrEl{});
    return FSQL_exec_immediately(s.c_str(), list.data());
}

[[nodiscard]] Rc ldr_plain_change(const char *text, const QueryDescrEl *params)
{
    return FSQL_exec_immediately(text, params);
}

} // namespace

Rc EMUL_GetClassName(const char *text, const char *keyword, std::string &cls)
{
    cls.clear();
    const char *p = str_istr(text, keyword);
    if (p != nullptr) {
        p += std::strlen(keyword);
        while (*p == ' ')
            ++p;
        while ((std::isalnum(static_cast<unsigned char>(*p)) || *p == '_') && cls.size() < 32)
            cls += *p++;
    }
    if (cls.empty())
        return mess_report("S-0041-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
    cls = str_uppered(cls);
    return RC_OK;
}

namespace {

// The object store's results in the loader's terms: a refusal (2) or a
// modify conflict (7) is an error of the record.
[[nodiscard]] Rc store_result(Rc r)
{
    return (r == RC_REFUSED || r == RC_CONFLICT) ? RC_FAILED : r;
}

bool is_class_name(const std::string &cls)
{
    return get_class(cls.c_str(), nullptr) == RC_OK;
}

} // namespace

// A descriptor with one field per parameter, named by the parameter's field,
// typed and valued as the record element it points at.
Rc EMUL_MDscCreateByQuery(MDscEl **out, const QueryDescrEl *params, const std::vector<int> &which)
{
    *out = nullptr;
    std::vector<std::string> names;
    std::vector<const char *> name_ptrs;
    std::vector<short> types, lengths;
    for (int n : which) {
        const QueryDescrEl &p = params[n];
        const auto *el = static_cast<const MDscEl *>(p.value);
        if (!p.typed || el == nullptr)
            return mess_report("S-0041-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
        names.push_back(str_uppered(p.column));
        types.push_back(el->type);
        lengths.push_back(el->length);
    }
    for (const std::string &n : names)
        name_ptrs.push_back(n.c_str());
    void *block = nullptr;
    if (MDscCreate(out, MDSC_NAMES_EACH, 1, &block, static_cast<short>(names.size()), name_ptrs.data(), types.data(),
                   lengths.data()) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", "Objects_Control");
    for (size_t i = 0; i < which.size(); ++i) {
        const auto *el = static_cast<const MDscEl *>(params[which[i]].value);
        std::memcpy((*out)[i].value, el->value, static_cast<size_t>(mdsc_value_capacity(*el)));
        (*out)[i].flags |= el->flags & MDSC_PRECISION_MASK;
    }
    return RC_OK;
}

namespace {

int param_count(const QueryDescrEl *params)
{
    int n = 0;
    while (params != nullptr && params[n].table[0] != '\0')
        ++n;
    return n;
}

// A descriptor of every parameter of the statement.
[[nodiscard]] Rc every_param(const QueryDescrEl *params, MDscOwner &out)
{
    std::vector<int> all;
    for (int i = 0; i < param_count(params); ++i)
        all.push_back(i);
    return EMUL_MDscCreateByQuery(&out.d, params, all);
}

[[nodiscard]] Rc EMUL_Insert(const char *, const std::string &cls, const QueryDescrEl *params)
{
    MDscOwner values;
    if (every_param(params, values) != RC_OK)
        return RC_FAILED;
    return store_result(ETRN_InsertObj(cls.c_str(), values.d, 0, TRANS_END_NO_ROLLBACK, 0, 1, 1));
}

[[nodiscard]] Rc EMUL_Delete(const char *, const std::string &cls, const QueryDescrEl *params)
{
    MDscOwner condition;
    if (every_param(params, condition) != RC_OK)
        return RC_FAILED;
    return store_result(
        ETRN_DeleteGroup(cls.c_str(), 1, condition.d, DEL_REF_CASCADE_ALL, TRANS_END_NO_ROLLBACK, 0, 1));
}

[[nodiscard]] Rc EMUL_Update(const char *text, const std::string &cls, const QueryDescrEl *params)
{
    int count = param_count(params);
    if (count == 0)
        return mess_report("S-0041-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
    const char *where = str_istr(text, "WHERE ");
    std::vector<int> set, cond;
    if (where == nullptr) {
        for (int i = 0; i < count; ++i)
            set.push_back(i);
    } else {
        for (const char *p = text; *p != '\0'; ++p) {
            if (*p != '&' || !std::isdigit(static_cast<unsigned char>(p[1])))
                continue;
            int n = std::atoi(p + 1);
            if (n < 1 || n > count)
                return mess_report("S-0041-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
            (p < where ? set : cond).push_back(n - 1);
        }
    }
    if (set.empty())
        return mess_report("S-0041-TRANS-SYNTAX_ERROR", "Dynamic_SQL");
    MDscOwner values, condition;
    if (EMUL_MDscCreateByQuery(&values.d, params, set) != RC_OK)
        return RC_FAILED;
    if (!cond.empty() && EMUL_MDscCreateByQuery(&condition.d, params, cond) != RC_OK)
        return RC_FAILED;
    return store_result(
        ETRN_UpdateObj(cls.c_str(), 1, condition.d, values.d, UPD_REF_DELETE, TRANS_END_NO_ROLLBACK, 0));
}

} // namespace

Rc exec_immediately(const char *text, const QueryDescrEl *params, short trans_type)
{
    if (trans_type == TRANS_SYSTEM)
        return FSQL_exec_immediately(text, params);
    std::string copy = str_uppered(ldr_squeeze(text));
    std::string cls;
    const char *keyword = copy.rfind("INSERT ", 0) == 0 ? "INTO "
        : copy.rfind("UPDATE ", 0) == 0                 ? "UPDATE "
        : copy.rfind("DELETE ", 0) == 0                 ? "FROM "
                                                        : nullptr;
    if (keyword == nullptr)
        return FSQL_exec_immediately(text, params);
    if (EMUL_GetClassName(copy.c_str(), keyword, cls) != RC_OK)
        return RC_FAILED;
    bool object = is_class_name(cls);
    if (copy[0] == 'I')
        return object ? EMUL_Insert(text, cls, params) : ldr_plain_insert(cls, text, params);
    if (copy[0] == 'U')
        return object ? EMUL_Update(text, cls, params) : ldr_plain_change(text, params);
    return object ? EMUL_Delete(text, cls, params) : ldr_plain_change(text, params);
}

namespace {

bool is_class(const std::string &table)
{
    return get_class(table.c_str(), nullptr) == RC_OK;
}

// The attributes of a class in ATTR_NO order, with the identity pair first
// when the record carries it.
[[nodiscard]] Rc class_fields(const std::string &cls, short trans_type, std::vector<FieldSpec> &out)
{
    ClassStructure *structure = nullptr;
    if (get_class_structure(cls.c_str(), &structure) != RC_OK || structure == nullptr)
        return RC_FAILED;
    if (trans_type == TRANS_WITH_ID) {
        out.push_back(FieldSpec{"ZZ_ID", KDT_LONG_TYPE, 4, 0});
        out.push_back(FieldSpec{"DB_ZZ_ID", KDT_SHORT_TYPE, 2, 0});
    }
    for (int16_t i = 0; i < structure->count; ++i) {
        const ClassAttr &a = structure->attrs[i];
        FieldSpec f;
        f.name = str_uppered(ldr_trim(a.ATTR_NAME));
        if (is_identity_column(f.name))
            continue;
        f.type = a.ATTR_TYPE;
        f.length = type_is_text(a.ATTR_TYPE) ? a.VALUE_LEN : type_length(a.ATTR_TYPE, 0);
        f.precision = a.AFTER_POINT > 0 && a.AFTER_POINT < 16 ? a.AFTER_POINT : 0;
        out.push_back(f);
    }
    return out.empty() ? RC_FAILED : RC_OK;
}

// Key attributes of the class's first identifier.
std::vector<std::string> class_keys(const std::string &cls)
{
    ClassIdentRec *idents = nullptr;
    int16_t n = 0;
    if (get_identifiers(cls.c_str(), &idents, &n) != RC_OK || n < 1)
        return {};
    KeyInIdRec *keys = nullptr;
    int16_t k = 0;
    if (get_keys_in_id(idents[0].IDENTIFIER_ID, &keys, &k) != RC_OK)
        return {};
    std::vector<std::string> out;
    for (int16_t i = 0; i < k; ++i)
        out.push_back(str_uppered(ldr_trim(keys[i].ATTR_NAME)));
    return out;
}

} // namespace

// A plain load (SYSTEM) takes the identity pair as the table has it; a new
// row whose record leaves ZZ_ID empty would otherwise be stored with the
// empty Long, so it gets a drawn identity (ZZ_ID and DB_ZZ_ID) instead. A
// record that carries its own ZZ_ID keeps it. Run once per record, before the
// record's inserts are sent or kept for a batch.
short ldr_draw_identities(Statement &st)
{
    if (st.trans_type != TRANS_SYSTEM || (st.current_oper != OP_ADD && st.current_oper != OP_AMD))
        return LDR_OK;
    const std::vector<LoadTableEntry> &tables = ldr_state().tables;
    if (st.identity_fields.size() != tables.size()) {
        st.identity_fields.clear();
        for (const LoadTableEntry &t : tables) {
            long zz = -1, db = -1;
            for (long i = t.first_field; i < t.first_field + t.field_count; ++i) {
                std::string column = ldr_column(st, i);
                if (str_icmp(column.c_str(), "ZZ_ID") == 0)
                    zz = i;
                else if (str_icmp(column.c_str(), "DB_ZZ_ID") == 0)
                    db = i;
            }
            st.identity_fields.emplace_back(zz, db);
        }
    }
    for (const auto &[zz, db] : st.identity_fields) {
        if (zz < 0 || db < 0 || MDscIfEmptyEl(st.rec, zz) == 0)
            continue;
        ObjectId id{};
        Rc r = FSQL_NewObjID(&id);
        if (r != RC_OK)
            return rc_number(r);
        if (id.DB_ZZ_ID < 0)
            return LDR_ERR; // no database number: reported by the identity source
        if (MDscSetValueTypeN(st.rec, static_cast<short>(zz), KDT_LONG_TYPE, 0, &id.ZZ_ID) != RC_OK ||
            MDscSetValueTypeN(st.rec, static_cast<short>(db), KDT_SHORT_TYPE, 0, &id.DB_ZZ_ID) != RC_OK) {
            put_message(LDR_MAJOR, ldr_fmt("Error in setting value to table descriptor field : %s\n", st.rec[zz].name));
            return LDR_MAJOR;
        }
    }
    return LDR_OK;
}

Rc ldr_table_fields(const std::string &table, short trans_type, std::vector<FieldSpec> &out)
{
    out.clear();
    if (!esql_valid_identifier(table))
        return RC_FAILED;
    if (trans_type != TRANS_SYSTEM && is_class(table))
        return class_fields(table, trans_type, out);
    SQLDA *d = FSQL_GetDescription(table.c_str());
    if (d == nullptr)
        return RC_FAILED;
    specs_of(d, out, trans_type == TRANS_OBJECT);
    return out.empty() ? RC_FAILED : RC_OK;
}

std::vector<std::string> ldr_table_keys(const std::string &table, short trans_type)
{
    if (trans_type != TRANS_SYSTEM && is_class(table))
        return class_keys(table);
    std::vector<EsqlIndexInfo> indexes;
    if (!esql_valid_identifier(table) || esql_table_indexes(table.c_str(), &indexes) != 0)
        return {};
    for (const EsqlIndexInfo &ix : indexes) {
        if (!ix.unique)
            continue;
        bool identity = !ix.columns.empty();
        for (const std::string &c : ix.columns)
            identity &= is_identity_column(c);
        if (identity && trans_type != TRANS_SYSTEM)
            continue;
        return ix.columns;
    }
    return {};
}

Rc ldr_describe_select(const std::string &query, std::vector<FieldSpec> &out)
{
    out.clear();
    SQLDA *d = nullptr;
    Rc r = describe_select(query.c_str(), &d);
    if (r != RC_OK || d == nullptr)
        return r == RC_OK ? RC_FAILED : r;
    specs_of(d, out, false);
    FSQL_FreeSQLDA(d);
    return out.empty() ? RC_FAILED : RC_OK;
}

std::vector<SelListEl> ldr_sel_list(const MDscEl *dsc, short n)
{
    std::vector<SelListEl> list;
    for (short i = 0; i < n; ++i) {
        SelListEl el{};
        std::snprintf(el.table, sizeof el.table, "%s", FSQL_CONST_NAME);
        switch (dsc[i].type) {
        case KDT_SHORT_TYPE:
        case KDT_DB_ID_TYPE:
        case KDT_TIME_TYPE:
            std::snprintf(el.column, sizeof el.column, "I2");
            break;
        case KDT_LONG_TYPE:
        case KDT_OBJECT_ID_TYPE:
        case KDT_DATE_TYPE:
        case KDT_TIME_STAMP_TYPE:
            std::snprintf(el.column, sizeof el.column, "I4");
            break;
        case KDT_FLOAT_TYPE:
            std::snprintf(el.column, sizeof el.column, "F4");
            break;
        case KDT_DOUBLE_TYPE:
        case KDT_CURRENCY_TYPE:
        case KDT_ANGLE_TYPE:
            std::snprintf(el.column, sizeof el.column, "F8");
            break;
        default:
            std::snprintf(el.column, sizeof el.column, "C%d", dsc[i].length > 0 ? dsc[i].length : 1);
        }
        list.push_back(el);
    }
    list.push_back(SelListEl{});
    return list;
}
