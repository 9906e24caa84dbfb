// programs/readdb/readdb_unload.cpp - unloading a table or a query into a
// data file, the parameters of $SELECT, and the overwrite question.
//
// An unload changes nothing in the database: one cursor is open for the
// statement, and no transaction is committed or rolled back. The data file
// appears under its name only when complete (temporary file, sync, rename).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/privfile.h"
#include "core/result.h"
#include "db/fsql_cursor.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"
#include "core/mdsc_owner.h"
#include "core/strutil.h"

// RC_OK means overwrite. Without an operator, or after an earlier "all", the answer is yes without
// reading input, and it is still printed so that the output shows what was decided.
Rc qst_display_reply(const std::string &question)
{
    RunState &rs = ldr_state();
    ldr_console(ldr_fmt("\n\n%s\n", question.c_str()));
    ldr_console("Please answer yes, no or all (y/n/a) : ");
    if (!ldr_online() || rs.all_answer) {
        ldr_console("yes\n");
        return RC_OK;
    }
    while (true) {
        char buf[256];
        if (std::fgets(buf, sizeof buf, stdin) == nullptr)
            return RC_FAILED; // end of input: no overwrite
        // Only the first character counts. A bare Enter means no, as does the end of input;
        // anything unknown, a leading blank included, asks again. "all" is remembered in the run
        // state and so covers later statements too.
        char c = buf[0];
        if (c == 'y' || c == 'Y')
            return RC_OK;
        if (c == 'n' || c == 'N' || c == '\n' || c == '\0')
            return RC_FAILED;
        if (c == 'a' || c == 'A') {
            rs.all_answer = 1;
            return RC_OK;
        }
        ldr_console("Please answer yes, no or all (y/n/a) : ");
    }
}

// Turns the $SELECT parameters into typed values for the cursor. Groups are separated by ':' and
// need exactly four comma-separated parts, with the table first, the field second and the value
// last. "item,qty,x,5" gives one parameter with the type and length of ITEM.QTY and the value 5.
// An unknown table or field is refused as a syntax error.
short build_dyn_query(Statement &st, const std::string &params)
{
    std::vector<FieldSpec> specs;
    std::vector<std::string> values;
    std::vector<std::pair<std::string, std::string>> names;
    for (const std::string &p : ldr_split(params, ':')) {
        std::vector<std::string> parts = ldr_split(p, ',');
        if (parts.size() != 4) {
            put_message(LDR_ERR, "Syntax error in $select (dyn_query)\n");
            return LDR_ERR;
        }
        std::string table = str_uppered(parts[0]), field = str_uppered(parts[1]);
        std::vector<FieldSpec> fields;
        if (ldr_table_fields(table, TRANS_WITH_ID, fields) != RC_OK) {
            put_message(LDR_ERR, "Syntax error in $select (dyn_query)\n");
            return LDR_ERR;
        }
        bool found = false;
        for (const FieldSpec &f : fields)
            if (f.name == field) {
                FieldSpec s = f;
                // The descriptor names are numbered P1, P2 and so on, because the same field, or
                // fields of one name from two tables, may be given more than once.
                s.name = ldr_fmt("P%zu", specs.size() + 1);
                specs.push_back(s);
                found = true;
            }
        if (!found) {
            put_message(LDR_ERR, "Syntax error in $select (dyn_query)\n");
            return LDR_ERR;
        }
        values.push_back(parts[3]);
        names.emplace_back(table, field);
    }
    // These arrays hold pointers into the strings of specs, so they are filled only once specs is
    // complete; a later push_back could move the strings and leave the pointers dangling.
    std::vector<const char *> n;
    std::vector<short> t, l;
    for (const FieldSpec &f : specs) {
        n.push_back(f.name.c_str());
        t.push_back(f.type);
        l.push_back(f.length);
    }
    void *block = nullptr;
    if (MDscCreate(&st.param_dsc, MDSC_NAMES_EACH, 1, &block, static_cast<short>(n.size()), n.data(), t.data(),
                   l.data()) != RC_OK) {
        put_message(LDR_NOMEM, "Internal error : insufficient memory");
        return LDR_NOMEM;
    }
    st.select_params.clear();
    for (size_t i = 0; i < specs.size(); ++i) {
        // The value arrives as text and is stored under the type taken from the table field, so
        // text that cannot be stored that way ends the statement here, before a cursor is opened.
        if (MDscSetValueTypeN(st.param_dsc, static_cast<short>(i), KDT_STR_TYPE, 0, values[i].c_str()) != RC_OK) {
            put_message(LDR_ERR, "internal error in MDsc : query_desc\n");
            return LDR_ERR;
        }
        QueryDescrEl el{};
        sql_list_name(el, names[i].first.c_str(), names[i].second.c_str());
        el.typed = 1;
        // The element points into st.param_dsc and does not copy the value, so the descriptor must
        // stay in place for as long as select_params is used.
        el.value = &st.param_dsc[i];
        st.select_params.push_back(el);
    }
    // An empty element closes the list: open_cursor gets only a pointer to the first element and
    // no count.
    st.select_params.push_back(QueryDescrEl{});
    return LDR_OK;
}

// Copies each row from the fetch buffer into the record, calculates, filters and writes it. A
// refused overwrite and a real failure both return LDR_ERR; declined is what tells them apart.
short ldr_unload(Statement &st, bool &declined)
{
    RunState &rs = ldr_state();
    declined = false;
    rs.processed = 0;
    struct stat sb;
    // The question comes before the cursor and the output file are opened, so a refusal has
    // nothing to undo.
    if (::stat(st.file.c_str(), &sb) == 0) {
        if (qst_display_reply(ldr_fmt("Warning file : %s exists , do you want to overwrite it ?", st.file.c_str())) !=
            RC_OK) {
            declined = true;
            return LDR_ERR;
        }
    }
    mark_fields(st, 0);

    // The fetch descriptor: the table fields mapped to a file column, or the
    // query's columns.
    MDscOwner fetch;
    std::string query;
    // Maps each fetched column back to its field in st.rec. With fields 0, 2 and 3 written to the
    // file, targets is {0, 2, 3} and fetched column 1 goes to field 2.
    std::vector<short> targets;
    {
        std::vector<const char *> names;
        std::vector<short> types, lengths;
        std::string cols;
        for (short i = 0; i < st.n_table_fields; ++i) {
            const TransFieldDesc &tr = st.tr[static_cast<size_t>(i)];
            bool mapped = tr.file_index != FILE_NOT_READ && tr.file_index != FILE_LEFT_OUT;
            // For a query no field may be skipped, even one not written to the file, since the
            // query text fixes the number and order of the fetched columns.
            if (!st.is_select && !mapped)
                continue;
            names.push_back(st.rec[i].name);
            types.push_back(st.rec[i].type);
            lengths.push_back(st.rec[i].length);
            targets.push_back(i);
            cols += ldr_column(st, i) + " , ";
        }
        if (st.is_select) {
            query = st.query;
        } else {
            if (cols.empty()) {
                put_message(LDR_ERR, "Error : no field of the table is written to the file\n");
                return LDR_ERR;
            }
            // Drops the last separator, which is three characters long: "A , B , " becomes "A ,
            // B".
            cols.resize(cols.size() - 3);
            query = "SELECT " + cols + " FROM " + rs.tables.front().name;
        }
        void *block = nullptr;
        if (MDscCreate(&fetch.d, MDSC_NAMES_EACH, 0, &block, static_cast<short>(names.size()), names.data(),
                       types.data(), lengths.data()) != RC_OK) {
            put_message(LDR_ERR, "Internal error : MDscCreateMDsc \n");
            return LDR_ERR;
        }
    }
    short n = static_cast<short>(targets.size());
    std::vector<SelListEl> sel = ldr_sel_list(fetch.d, n);
    short align = 0;
    // The first call, without a buffer, only measures the row; the second ties the descriptor's
    // values to the buffer. row must not be resized after that, or fetch.d would point to freed
    // memory.
    int32_t length = MDscValuesLayout(fetch.d, nullptr, &align);
    std::vector<char> row(static_cast<size_t>(length) + 16);
    MDscValuesLayout(fetch.d, row.data(), &align);

    // Written under a temporary name beside the target and renamed over it
    // once complete: a killed or failed unload leaves no partial file under
    // the final name. A FIFO or device named as the file is written in place.
    std::string temp;
    // Once this succeeds, every way out must pass private_commit or private_discard below, so the
    // loop leaves by break and not by return.
    FILE *data = private_output_open(st.file, temp);
    if (data == nullptr) {
        put_message(
            LDR_ERR,
            ldr_fmt("File to be unloaded not found : %s\nSystem message: %s\n", st.file.c_str(), std::strerror(errno)));
        return LDR_ERR;
    }
    SqlCursorOwner cursor;
    cursor.free_sqlda = true;
    short r = rc_number(open_cursor(query.c_str(), sel.data(),
                                    st.select_params.empty() ? nullptr : st.select_params.data(), 1, &cursor.c));
    while (r == LDR_OK) {
        r = rc_number(exec_fetch(row.data(), static_cast<short>(length), cursor.c));
        if (r != LDR_OK)
            break;
        for (short k = 0; k < n; ++k) {
            MDscEl &to = st.rec[targets[static_cast<size_t>(k)]];
            // The size is that of the target, which fits because the fetch descriptor was built
            // from the type and length of this same field.
            std::memcpy(to.value, fetch.d[k].value, static_cast<size_t>(mdsc_value_capacity(to)));
        }
        r = calculate(st);
        if (r != LDR_OK)
            break;
        // The record filter: the generated SELECT has no WHERE clause, so rows are dropped here,
        // after calculate has set the result. With $OPER_EXPR='QTY > 0' a row with QTY -3 gives 0
        // and is neither written nor counted. r is still LDR_OK, so the loop goes on to the next
        // row.
        if (*static_cast<int16_t *>(st.rec[st.zresult].value) == 0)
            continue;
        r = fill_file_desc(st);
        if (r == LDR_OK)
            r = write_to_file(data, st);
        if (r != LDR_OK)
            break;
        rs.processed++;
        ldr_progress(ldr_fmt("\rUnloading into file %s - %ld records", st.file.c_str(), rs.processed));
    }
    // Running out of rows is the normal end of the loop, so an empty table is a success with 0
    // records processed.
    if (r == LDR_NOTFOUND)
        r = LDR_OK;
    if (r != LDR_OK) {
        private_discard(data, temp);
    } else if (!private_commit(data, temp, st.file)) {
        put_message(LDR_ERR, "Error writing data to file");
        r = LDR_ERR;
    }
    return r;
}
