// programs/readdb/readdb_load.cpp - loading a data file into the statement's
// tables: the transfer loop, the operation of each record, the statements
// built for each table, the counters and the commit policy.
//
// One transaction is open at any time. It is committed whenever a table's
// inserted, modified and deleted counters together reach a multiple of the
// largest transaction, and at the normal end of the load; a load that ends
// with an error rolls back to the last commit point, and the counters shown
// are then the committed ones.
//
// A modify always has a condition: a statement whose condition would be empty
// is refused rather than rewriting every row of the table.
#include <cerrno>
#include <cstring>
#include <ctime>

#include "core/console.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/strutil.h"
#include "db/fsql_cursor.h"
#include "db/fsql_trans.h"
#include "platform/esql/esql.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"

namespace {

const char *kKeyQuestion[] = {
    " WARNING : TABLE KEYS ARE GOING TO BE CHANGED ",
    "----------------------------------------------",
    " You are trying to force updating of table keys ",
    " If this is accidental , answer - NO and Readdb will terminate ",
    " Then correct the description file and run Readdb again ",
    " If it was your intention to update table keys , answer YES ",
};

bool is_key(const Statement &st, size_t table, const std::string &field)
{
    for (const std::string &k : st.keys[table])
        if (k == field)
            return true;
    return false;
}

bool in_cond_list(const Statement &st, long field)
{
    for (short c : st.cond_list)
        if (c == field)
            return true;
    return false;
}

// Console yes/no question of the key warning: 1 yes, 3 otherwise.
[[nodiscard]] short ask_keys()
{
    std::string text = "\n\n";
    for (const char *line : kKeyQuestion)
        text += ldr_fmt("%-80s", line);
    ldr_console(text);
    while (true) {
        ldr_console("Please answer yes or no (y/n) : ");
        char buf[256];
        if (std::fgets(buf, sizeof buf, stdin) == nullptr)
            return LDR_ERR;
        if (buf[0] == 'y' || buf[0] == 'Y')
            return LDR_OK;
        if (buf[0] == 'n' || buf[0] == 'N' || buf[0] == '\n' || buf[0] == '\0')
            return LDR_ERR;
    }
}

QueryDescrEl param_of(const Statement &st, const std::string &table, long field)
{
    QueryDescrEl el{};
    sql_list_name(el, table.c_str(), ldr_column(st, field).c_str());
    el.typed = 1;
    el.value = const_cast<MDscEl *>(&st.rec[field]);
    return el;
}

// Splits the table's fields into condition and assignment lists; 1, or 3
// when the record is not to be applied to this table.
[[nodiscard]] short build_where_set_lst(Statement &st, size_t table, short oper, std::vector<long> &where,
                                        std::vector<long> &set)
{
    const LoadTableEntry &t = ldr_state().tables[table];
    bool key_missing = false;
    for (long i = t.first_field; i < t.first_field + t.field_count; ++i) {
        const TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
        bool takes_part = oper == OP_DEL || tr.file_index != FILE_LEFT_OUT;
        std::string field = ldr_column(st, i);
        bool key = is_key(st, table, field);
        if (!st.force) {
            if (!takes_part) {
                if (key)
                    key_missing = true;
                continue;
            }
            if (key || in_cond_list(st, i))
                where.push_back(i);
            else
                set.push_back(i);
        } else {
            if (in_cond_list(st, i)) {
                where.push_back(i);
                continue;
            }
            if (key && !st.force_asked) {
                st.force_asked = true;
                if (ldr_online() && ask_keys() != LDR_OK)
                    ldr_abort_run();
            }
            if (takes_part)
                set.push_back(i);
        }
    }
    if (key_missing && !st.key_warned) {
        st.key_warned = true;
        put_message(LDR_WARN, "Warning : some of table keys not defined in update condition\n");
        return LDR_ERR;
    }
    return LDR_OK;
}

// Builds the statement of one table; 1 or 3.
[[nodiscard]] short prepare_sql(short oper, Statement &st, size_t table, std::string &text,
                                std::vector<QueryDescrEl> &params, bool &has_assignments)
{
    const LoadTableEntry &t = ldr_state().tables[table];
    text.clear();
    params.clear();
    has_assignments = true;
    if (oper == OP_ADD) {
        std::string cols, vals;
        int n = 0;
        for (long i = t.first_field; i < t.first_field + t.field_count; ++i) {
            cols += ldr_column(st, i) + ",";
            vals += ldr_fmt("&%d,", ++n);
            params.push_back(param_of(st, t.name, i));
        }
        if (n == 0)
            return LDR_ERR;
        cols.back() = ')';
        vals.back() = ')';
        text = "INSERT INTO " + t.name + " (" + cols + " VALUES (" + vals;
    } else {
        std::vector<long> where, set;
        if (build_where_set_lst(st, table, oper, where, set) != LDR_OK)
            return LDR_ERR;
        if (where.empty()) {
            put_message(LDR_WARN,
                        ldr_fmt("Error : no condition field for table %s , record not applied\n", t.name.c_str()));
            return LDR_ERR;
        }
        int n = 0;
        std::string cond;
        for (long i : where) {
            cond += ldr_fmt("%s = &%d AND ", ldr_column(st, i).c_str(), ++n);
            params.push_back(param_of(st, t.name, i));
        }
        cond.resize(cond.size() - 5);
        if (oper == OP_DEL) {
            text = "DELETE FROM " + t.name + " WHERE " + cond;
        } else {
            std::string assign;
            has_assignments = !set.empty();
            if (set.empty()) {
                assign = ldr_fmt("%s = &1", ldr_column(st, where.front()).c_str());
            } else {
                for (long i : set) {
                    assign += ldr_fmt("%s = &%d , ", ldr_column(st, i).c_str(), ++n);
                    params.push_back(param_of(st, t.name, i));
                }
                assign.resize(assign.size() - 3);
            }
            text = "UPDATE " + t.name + " SET " + assign + " WHERE " + cond;
        }
    }
    params.push_back(QueryDescrEl{});
    return LDR_OK;
}

void dump_record(Statement &st, const char *heading, const std::string &table)
{
    RunState &rs = ldr_state();
    if (!rs.prn_mes && !rs.message_pending)
        return;
    put_message(LDR_REPORT, heading);
    pr_rec(LDR_REPORT, table, st);
    rs.message_pending = false;
}

[[nodiscard]] short into_tables(Statement &st)
{
    RunState &rs = ldr_state();
    short r = LDR_OK;
    short oper = st.current_oper;
    for (size_t k = 0; k < rs.tables.size() && err_ok(r); ++k) {
        LoadTableEntry &t = rs.tables[k];
        std::string text;
        std::vector<QueryDescrEl> params;
        bool has_assignments = true;
        short done_as = oper;
        if (oper == OP_ADD || oper == OP_AMD) {
            if (st.insert_text.size() <= k) {
                st.insert_text.resize(rs.tables.size());
                st.insert_params.resize(rs.tables.size());
            }
            r = LDR_OK;
            if (st.insert_text[k].empty())
                r = prepare_sql(OP_ADD, st, k, st.insert_text[k], st.insert_params[k], has_assignments);
            if (r == LDR_OK)
                r = rc_number(exec_immediately(st.insert_text[k].c_str(), st.insert_params[k].data(), st.trans_type));
            if (r == LDR_OK) {
                t.inserted++;
                dump_record(st, "\nInserting :\n", t.name);
                ldr_progress(
                    ldr_fmt("\r Inserting into table %s , %ld records              ", t.name.c_str(), t.inserted));
            }
        }
        if (oper == OP_MOD || (oper == OP_AMD && r == LDR_DUP)) {
            done_as = OP_MOD;
            mark_fields(st, 0);
            r = prepare_sql(OP_MOD, st, k, text, params, has_assignments);
            if (r == LDR_OK && !(oper == OP_AMD && !has_assignments))
                r = rc_number(exec_immediately(text.c_str(), params.data(), st.trans_type));
            mark_fields(st, 1);
            if (r == LDR_OK) {
                t.modified++;
                dump_record(st, "\nModifying :\n", t.name);
                ldr_progress(
                    ldr_fmt("\r Modifying in table %s , %ld records                ", t.name.c_str(), t.modified));
            }
        }
        if (oper == OP_DEL) {
            r = prepare_sql(OP_DEL, st, k, text, params, has_assignments);
            if (r == LDR_OK)
                r = rc_number(exec_immediately(text.c_str(), params.data(), st.trans_type));
            if (r == LDR_OK) {
                t.deleted++;
                if (rs.prn_mes) {
                    put_message(LDR_REPORT, "\nDeleting :\n");
                    pr_rec(LDR_REPORT, t.name, st);
                }
                ldr_progress(
                    ldr_fmt("\r Deleting from table %s , %ld records                ", t.name.c_str(), t.deleted));
            }
        }
        if (r == LDR_ERR) {
            // The record goes no further; the statement will not end OK.
            t.errors++;
            st.refused++;
            r = LDR_WARN;
        }
        if (r != LDR_OK) {
            bool no_feed = r == LDR_DUP || (r == LDR_NOTFOUND && done_as != OP_ADD);
            ldr_batch_log(ldr_fmt("File: %s, Line: %ld", st.file.c_str(), rs.line_no) + (no_feed ? "" : "\n"));
        }
        if (r == LDR_DUP) {
            t.duplicated++;
            put_message(LDR_DUP, "\nError Duplicate key for record :\n");
            pr_rec(LDR_DUP, t.name, st);
            put_message(LDR_DUP, "\n");
        } else if (r == LDR_NOTFOUND && done_as != OP_ADD) {
            t.not_found++;
            put_message(LDR_NOTFOUND, "\nError record not found :\n");
            pr_rec(LDR_NOTFOUND, t.name, st);
            put_message(LDR_NOTFOUND, "\n");
        }
        if (r == LDR_OK)
            r = ldr_commit_point(t);
    }
    return r;
}

std::string time_stamp()
{
    std::time_t now = std::time(nullptr);
    char buf[32] = {};
    ctime_r(&now, buf);
    return buf;
}

} // namespace

short ldr_commit_point(LoadTableEntry &t)
{
    RunState &rs = ldr_state();
    long total = t.inserted + t.modified + t.deleted;
    if (rs.max_trans <= 0 || total % rs.max_trans != 0)
        return LDR_OK;
    t.committed_inserted = t.inserted;
    t.committed_modified = t.modified;
    t.committed_deleted = t.deleted;
    return rc_number(trans_commit());
}

short get_oper(Statement &st)
{
    if (st.has_oper_column) {
        const std::string &v = st.ff.back().value;
        for (int i = 0; i < 4; ++i)
            if (v == st.oper_codes[i])
                return static_cast<short>(OP_ADD + i);
    }
    return st.oper_default;
}

short ldr_load(Statement &st)
{
    RunState &rs = ldr_state();
    FILE *data = ldr_open_input(st.file);
    if (data == nullptr) {
        put_message(
            LDR_ERR,
            ldr_fmt("File to be loaded not found : %s\nSystem message:%s\n", st.file.c_str(), std::strerror(errno)));
        return LDR_ERR;
    }
    rs.line_no = 0;
    ldr_batch_begin(st);
    std::string heading = ldr_fmt("*** Reading from file %s ***\n\n", st.file.c_str());
    ldr_console(heading);
    ldr_report_file(heading);
    long read = 0;
    short r = LDR_OK;
    while (err_ok(r)) {
        r = file_to_tab_desc(data, st);
        if (r == LDR_REJECT) {
            ++read;
            if (st.current_oper != -1) {
                ++st.refused; // refused by conversion: the load does not end OK
                for (LoadTableEntry &t : rs.tables)
                    t.errors++;
            }
            r = LDR_OK;
            continue;
        }
        if (r != LDR_OK)
            break;
        ++read;
        int16_t holds = 1;
        if (st.zresult >= 0 && st.rec[st.zresult].value != nullptr)
            holds = *static_cast<int16_t *>(st.rec[st.zresult].value);
        if (holds == 0)
            continue;
        r = ldr_draw_identities(st);
        if (r != LDR_OK)
            break;
        if (ldr_batch_takes(st)) {
            r = ldr_batch_add(st, into_tables);
        } else {
            r = ldr_batch_flush(st, into_tables);
            if (err_ok(r))
                r = into_tables(st);
        }
    }
    if (r == LDR_END) {
        short f = ldr_batch_flush(st, into_tables);
        if (!err_ok(f) && !rs.abort_flag)
            r = f;
    }
    // An abort, wherever it came from (the last batch's replay included),
    // rolls back to the last commit point.
    if ((r == LDR_END || r == LDR_OK) && !rs.abort_flag) {
        Rc c = trans_commit();
        r = c == RC_OK ? LDR_OK : rc_number(c);
    } else {
        for (LoadTableEntry &t : rs.tables) {
            t.inserted = t.committed_inserted;
            t.deleted = t.committed_deleted;
            t.modified = t.committed_modified;
        }
        rollback_after_failure();
    }
    if (rs.abort_flag) {
        std::fclose(data);
        ldr_abort_run();
    }
    std::string summary = ldr_fmt("\n Read from file %s %ld records \n", st.file.c_str(), read);
    ldr_console(summary);
    ldr_report_file(summary);
    ldr_batch_log(time_stamp() + ldr_fmt("Read from file %s %ld records \n", st.file.c_str(), read));
    for (const LoadTableEntry &t : rs.tables) {
        std::string s = ldr_fmt(" Inserted into table %s , %ld records\n", t.name.c_str(), t.inserted);
        s += (st.force && t.modified != 0) ? std::string(" The records were modified\n")
                                           : ldr_fmt(" Modified     %ld records\n", t.modified);
        s += (st.force && t.deleted != 0) ? std::string(" The records were deleted\n")
                                          : ldr_fmt(" Deleted      %ld records\n", t.deleted);
        s += ldr_fmt(" Duplicated   %ld records\n", t.duplicated);
        s += ldr_fmt(" Not found    %ld records\n", t.not_found);
        s += ldr_fmt(" Errors found %ld records\n\n", t.errors);
        ldr_console(s);
        ldr_report_file(s);
        ldr_batch_log(s);
    }
    rs.processed = rs.tables.empty() ? 0 : rs.tables.back().inserted;
    std::fclose(data);
    // What was stored stays committed, but a load that had records refused
    // does not end OK.
    if (r == LDR_OK && st.refused > 0)
        r = LDR_WARN;
    return r;
}

short ldr_delete_all(const std::string &statement_text)
{
    std::string table;
    get_directive_value(statement_text, "$table", table, 40);
    table = str_uppered(table);
    short r;
    if (!esql_valid_identifier(table)) {
        put_message(LDR_ERR, ldr_fmt("Error in table name : %s\n", table.c_str()));
        r = LDR_ERR;
    } else {
        r = rc_number(FSQL_exec_immediately(("DELETE FROM " + table).c_str(), nullptr));
        if (r == LDR_NOTFOUND)
            r = LDR_OK; // the table was empty already
        if (r == LDR_OK)
            r = rc_number(trans_commit());
        else
            rollback_after_failure();
    }
    ldr_console(ldr_fmt("\n\n Data Deleted from Table %s ", table.c_str()));
    return r;
}

short perform_transfer(Statement &st)
{
    bool declined = false;
    if (ldr_state().run_mode == RUN_LOAD)
        return ldr_load(st);
    return ldr_unload(st, declined);
}
