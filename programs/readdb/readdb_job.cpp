// programs/readdb/readdb_job.cpp - reading job-file statements and preparing
// one statement (create_desc) into its record descriptor, field tables and
// settings.
//
// Preparation runs set_work_ctrl, create_table_desc, get_file_format,
// get_oper_mode and create_trans_file_desc in this order and stops at the
// first step whose result does not let the statement go on (err_ok). The
// record descriptor holds the table (or query) fields, then the virtual
// fields, then the Short "zresult" of the record filter.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "core/result.h"
#include "core/strutil.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"

namespace {

// Turns job-file text into prepared Statement objects. get_next_record cuts the file at unquoted
// ";" and keeps the unread rest of a line in the two variables below, so one line may hold several
// statements. create_desc then splits a statement into items, gathers them into groups headed by
// "$" directives, and lets each step pick its group and fill the same Statement. The steps also
// read and change the run state from ldr_state(), such as its table list, levels and run mode.
// ldr_settle_transaction has to run before create_desc, because the table lookup uses the
// transaction type it sets.
std::string g_line; // rest of the last line read, kept across calls
// False makes get_next_record read from the file; true makes it go on scanning g_line first.
bool g_line_valid = false;

// One directive with the plain items that follow it up to the next directive. In "A, $X=1, B, C"
// the group with directive 0 holds A, and the group headed by $X holds B and C.
struct Group {
    short directive = 0; // reserved code of the directive, 0 for items before any
    JobItem head;
    std::vector<JobItem> items;
};

// False for an empty text and for a sign, so a caller may pass an accepted text straight to atol.
bool all_digits(const std::string &s)
{
    if (s.empty())
        return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// Hands the result back so that a caller can log a message and return its severity in one
// expression.
short report(short result, const std::string &text)
{
    put_message(result, text);
    return result;
}

void check_abort()
{
    if (ldr_state().abort_flag)
        ldr_abort_run();
}

// When a directive is repeated, the first one counts. create_table_desc does not use this for
// directive 101, which may occur several times, and walks the groups itself.
const Group *first_group(const std::vector<Group> &groups, short directive)
{
    for (const Group &g : groups)
        if (g.directive == directive)
            return &g;
    return nullptr;
}

// ---- $WORK_CTRL ------------------------------------------------------------
[[nodiscard]] short set_work_ctrl(const std::vector<Group> &groups)
{
    short r = LDR_OK;
    if (const Group *g = first_group(groups, 111)) {
        // The value has to be three reserved words joined by ":", in the order of the levels array
        // below: abort, error, print.
        std::vector<std::string> words = ldr_split(g->head.value, ':');
        if (words.size() != 3) {
            r = report(LDR_ERR, "Error in in '$work_ctrl' statement\n");
        } else {
            RunState &rs = ldr_state();
            short *levels[3] = {&rs.abort_level, &rs.error_level, &rs.print_level};
            for (int i = 0; i < 3; ++i) {
                // An unknown word leaves its level as it was, while the other words still take
                // effect. With a bad second word, the abort and print levels are set and the
                // result is LDR_WARN.
                short code = reserved(words[i].c_str());
                if (code == 0)
                    r = LDR_WARN;
                else
                    *levels[i] = code;
            }
            if (r != LDR_OK)
                put_message(r,
                            ldr_fmt("Failure in '$work_ctrl' directive - %s , %s , %s \n", words[0].c_str(),
                                    words[1].c_str(), words[2].c_str()));
        }
    }
    check_abort();
    return r;
}

// ---- tables, virtual fields, renames ---------------------------------------
// The types a virtual field may be declared with: the reserved word, the
// field's type and length. STRn is a text of n characters (2499 at most).
struct VirtualType {
    short word, type, length;
};
constexpr VirtualType kVirtualTypes[] = {{116, 3, 2}, {117, 6, 4}, {118, 7, 4}, {119, 10, 8}, {115, 1, 80}};

// Appends one virtual field to st.specs. An unknown type gives a warning and adds nothing, so the
// fields declared after it move up by one number.
[[nodiscard]] short add_virtual(Statement &st, const JobItem &item)
{
    std::string type = str_uppered(item.value);
    FieldSpec f;
    f.name = str_uppered(item.name);
    const short word = reserved(type.c_str());
    const auto *known = std::find_if(std::begin(kVirtualTypes), std::end(kVirtualTypes),
                                     [word](const VirtualType &v) { return v.word == word; });
    if (known != std::end(kVirtualTypes)) {
        f.type = known->type;
        f.length = known->length;
    } else if (type.size() > 3 && type.compare(0, 3, "STR") == 0 && all_digits(type.substr(3))) {
        f.type = 1;
        f.length = static_cast<short>(std::atoi(type.c_str() + 3));
        // A length out of range is replaced, not refused: STR40 gives 40, while STR0 and STR3000
        // both give 2499.
        if (f.length <= 0 || f.length > 2499)
            f.length = 2499;
    } else {
        return report(LDR_WARN,
                      ldr_fmt("Syntax error in expression : (virtual) %s = %s\n", item.name.c_str(), item.value.c_str()));
    }
    st.specs.push_back(f);
    return LDR_OK;
}

// Collects all fields in st.specs first and builds the record descriptor from them at the end, so
// the numbers used by $rename, the table entries and the descriptor agree.
[[nodiscard]] short create_table_desc(Statement &st, const std::vector<Group> &groups)
{
    RunState &rs = ldr_state();
    short r = LDR_OK;
    // In other run modes a select directive is not looked at here, and the statement then needs a
    // table directive.
    const Group *select = rs.run_mode == RUN_UNLOAD ? first_group(groups, 112) : nullptr;
    if (select != nullptr) {
        std::string value = select->head.value;
        // Text before the first "$" is the query and text after it the parameters. With a second
        // "$" the parameters are dropped, but the query is still cut at the first.
        size_t dollar = value.find('$');
        std::string query = value.substr(0, dollar);
        std::string params;
        if (dollar != std::string::npos) {
            params = value.substr(dollar + 1);
            if (params.find('$') != std::string::npos)
                params.clear(); // taken only with exactly one "$"
        }
        st.is_select = true;
        st.query = ldr_trim(query);
        if (st.query.empty())
            return report(LDR_ERR, "Syntax error in $select directive\n");
        if (ldr_describe_select(st.query, st.specs) != RC_OK)
            return report(LDR_ERR, "Internal error in MDscCreateSelect\n");
        // A query gets one table entry without a name that spans all its columns, so it can be
        // walked like a table.
        rs.tables.push_back(LoadTableEntry{});
        rs.tables.back().first_field = 0;
        rs.tables.back().field_count = static_cast<long>(st.specs.size());
        if (!ldr_trim(params).empty() && build_dyn_query(st, params) != LDR_OK)
            return LDR_ERR;
    } else {
        int tables = 0;
        for (const Group &g : groups) {
            if (g.directive != 101)
                continue;
            ++tables;
            std::string name = str_uppered(g.head.value);
            if (rs.run_mode == RUN_UNLOAD && tables > 1)
                return report(LDR_ERR,
                              "Error only ONE $table statement allowed for unload\n  Use $select statement for  "
                              "unload more then one table\n");
            // The list belongs to the run state and is only appended to here, so entries already
            // in it count towards the 20.
            if (rs.tables.size() >= 20)
                return report(LDR_ERR, "Error too many tables in the job definition\n");
            std::vector<FieldSpec> fields;
            if (name.empty() || ldr_table_fields(name, st.trans_type, fields) != RC_OK)
                return report(LDR_ERR,
                              ldr_fmt("Internal error : MDscCreateDB error on table : %s \n", g.head.value.c_str()));
            LoadTableEntry e;
            e.name = name;
            // Has to be taken before the fields are appended. For tables of 5 and 3 fields, the
            // second entry gets first_field 5 and field_count 3.
            e.first_field = static_cast<long>(st.specs.size());
            e.field_count = static_cast<long>(fields.size());
            rs.tables.push_back(e);
            st.keys.push_back(ldr_table_keys(name, st.trans_type));
            for (FieldSpec &f : fields) {
                // A load may fill several tables, so the prefix keeps equal column names apart: ID
                // in T1 and T2 becomes T1:ID and T2:ID and passes the check for identical names.
                if (rs.run_mode == RUN_LOAD)
                    f.name = name + ":" + f.name;
                st.specs.push_back(f);
            }
        }
        if (tables == 0)
            return report(LDR_ERR, "Table name is not defined in the job definition\n");
    }
    // Taken before the virtual fields are added, so that an index below n_table_fields means a
    // real table or query column; $updt_cond relies on that.
    st.n_table_fields = static_cast<short>(st.specs.size());
    // The bare column names are saved before $rename changes st.specs, which lets ldr_column still
    // return the original name.
    for (const FieldSpec &f : st.specs)
        st.columns.push_back(ldr_field_part(f.name.c_str()));

    if (const Group *g = first_group(groups, 114)) {
        for (const JobItem &item : g->items) {
            short v = add_virtual(st, item);
            // A rejected virtual field does not stop the others; the last result that is not
            // LDR_OK is kept.
            if (v != LDR_OK)
                r = v;
        }
    }
    if (first_group(groups, 126) != nullptr)
        st.check = true;

    if (const Group *g = first_group(groups, 102)) {
        // Takes "number name" pairs joined by ":". "2 A:5 B" renames fields 2 and 5, counted from
        // 1 over table and virtual fields together.
        for (const std::string &pair : ldr_split(g->head.value, ':')) {
            std::vector<std::string> w = ldr_words(pair);
            // A pair that does not have two words ends the list without a message, and the renames
            // before it stay.
            if (w.size() != 2)
                break;
            if (!all_digits(w[0]))
                return report(LDR_ERR, "Error in $rename statement\n");
            long n = std::atol(w[0].c_str());
            if (n < 1 || n > static_cast<long>(st.specs.size()))
                return report(LDR_MAJOR,
                              ldr_fmt("Error in rename : non-existent field  number of attribute - %ld\n", n));
            st.specs[static_cast<size_t>(n - 1)].name = str_uppered(w[1]);
        }
    }
    // Runs after the renames so that $rename can settle a clash. The message counts from 1, the
    // way $rename expects its numbers.
    for (size_t i = 0; i < st.specs.size(); ++i)
        for (size_t k = i + 1; k < st.specs.size(); ++k)
            if (st.specs[i].name == st.specs[k].name)
                return report(LDR_ERR,
                              ldr_fmt("Error identical names : %s appear in field numbers %zu and %zu\n Use "
                                      "$rename to rename\n",
                                      st.specs[i].name.c_str(), i + 1, k + 1));

    // ZRESULT is not counted here, although it is part of the descriptor.
    st.n_fields = static_cast<short>(st.specs.size());
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    for (const FieldSpec &f : st.specs) {
        // These pointers refer to strings inside st.specs, so st.specs must not be changed between
        // this loop and MDscCreate.
        names.push_back(f.name.c_str());
        types.push_back(f.type);
        lengths.push_back(f.length);
    }
    // Has to come last: its index then equals n_fields. With 7 table fields and 2 virtual ones,
    // n_fields is 9 and ZRESULT is element 9.
    names.push_back("ZRESULT");
    types.push_back(3);
    lengths.push_back(2);
    void *block = nullptr;
    if (MDscCreate(&st.rec, MDSC_NAMES_EACH, 1, &block, static_cast<short>(names.size()), names.data(), types.data(),
                   lengths.data()) != RC_OK)
        return report(LDR_NOMEM, "Internal error : insufficient memory");
    // MDscCreate is given names, types and lengths but no precision, so that is packed into the
    // flags afterwards; the mask keeps it from spilling into other bits.
    for (short i = 0; i < st.n_fields; ++i)
        if (st.specs[static_cast<size_t>(i)].precision > 0)
            st.rec[i].flags |=
                (static_cast<uint32_t>(st.specs[static_cast<size_t>(i)].precision) << MDSC_PRECISION_SHIFT) &
                MDSC_PRECISION_MASK;
    st.zresult = st.n_fields;
    check_abort();
    return r;
}

// ---- data file and format --------------------------------------------------
[[nodiscard]] short get_file_format(Statement &st, const std::vector<Group> &groups)
{
    short r = LDR_OK;
    if (const Group *g = first_group(groups, 103))
        st.file = g->head.value.substr(0, 255);
    // tables.front() is valid here because create_table_desc succeeds without a query only after
    // adding a table.
    if (st.file.empty())
        st.file = st.is_select ? std::string("select.dmp") : ldr_state().tables.front().name + ".dmp";
    st.format = 'N';
    if (const Group *g = first_group(groups, 104)) {
        // The first character decides and its case matters, so "n" or an empty value gives the
        // warning and format N.
        char c = g->head.value.empty() ? ' ' : g->head.value[0];
        if (c == 'N' || c == 'S' || c == 'F') {
            st.format = c;
        } else {
            r = report(LDR_WARN, ldr_fmt("Error , unknown format : %c , using default format - N\n", c));
        }
    }
    // This is the default by format; create_trans_file_desc may still override it from directive
    // 122.
    st.mode_only = st.format != 'N';
    return r;
}

// Parses "start $end" (blank after "$" allowed); rest receives what follows.
[[nodiscard]] short parse_fixed(const std::string &text, long &start, long &end, std::string &rest, bool &has_end)
{
    // "10 $ 19 X" gives start 10, end 19 and rest "X". A lone "10" is accepted too, with has_end
    // false and end and rest left untouched, so the caller must test has_end before using end.
    has_end = false;
    size_t blank = text.find(' ');
    std::string first = text.substr(0, blank);
    if (!all_digits(first))
        return LDR_MAJOR;
    start = std::atol(first.c_str());
    if (blank == std::string::npos)
        return LDR_OK;
    std::string after = ldr_trim(text.substr(blank + 1));
    if (after.empty() || after[0] != '$')
        return LDR_MAJOR;
    after = ldr_trim(after.substr(1));
    if (after.empty() || !std::isdigit(static_cast<unsigned char>(after[0])))
        return LDR_MAJOR;
    size_t i = 0;
    // The end is the leading run of digits, so a modifier may follow it without a blank.
    while (i < after.size() && std::isdigit(static_cast<unsigned char>(after[i])))
        ++i;
    end = std::atol(after.substr(0, i).c_str());
    rest = ldr_trim(after.substr(i));
    has_end = true;
    return LDR_OK;
}

// ---- operations -------------------------------------------------------------
[[nodiscard]] short get_oper_mode(Statement &st, const std::vector<Group> &groups)
{
    short r = LDR_OK;
    const Group *col = first_group(groups, 106);
    const Group *def = first_group(groups, 105);
    st.oper_default = OP_ADD;
    if (def != nullptr) {
        short code = reserved(str_uppered(def->head.value).c_str());
        // Relies on the operation codes forming one unbroken range from OP_ADD to OP_DEL.
        if (code >= OP_ADD && code <= OP_DEL) {
            st.oper_default = code;
            // Deleting is run as a load. The descriptor is already built at this point, so the
            // switch reaches just the code that reads run_mode later.
            if (code == OP_DEL)
                ldr_state().run_mode = RUN_LOAD;
        } else {
            r = report(LDR_WARN, "Error in $oper_default statement\n Default mode ADD  used");
        }
    } else if (col != nullptr) {
        // With an operation column and no default directive, -1 marks that there is no default
        // operation.
        st.oper_default = -1;
    }
    if (col != nullptr) {
        // The operation column is described in the extra last element of st.ff, which create_desc
        // allocates beyond the fields just before this call.
        FileFieldDesc &op = st.ff.back();
        std::string value = col->head.value;
        std::string codes;
        if (st.format == 'F') {
            long start = 0, end = 0;
            bool has_end = false;
            std::string rest;
            if (parse_fixed(value, start, end, rest, has_end) != LDR_OK || !has_end)
                return report(LDR_MAJOR,
                              ldr_fmt("Length of field must be specified for FIXED format : %s\n", value.c_str()));
            op.position = start;
            // Both ends belong to the field: "10 $ 12" gives position 10 and length 3.
            op.length = end - start + 1;
            codes = rest;
        } else {
            // The first word names the column, by number for format S and by name for N, and the
            // rest holds the codes. For S, "7 A:B:C:D" means column 7 with those four codes.
            std::vector<std::string> w = ldr_words(value);
            if (w.empty())
                return report(LDR_MAJOR, ldr_fmt("Syntax error in : %s\n", value.c_str()));
            if (st.format == 'S')
                op.column_number = std::atol(w[0].c_str());
            else
                op.column_name = str_uppered(w[0]);
            size_t blank = value.find(' ');
            codes = blank == std::string::npos ? "" : ldr_trim(value.substr(blank + 1));
        }
        std::vector<std::string> c = ldr_split(codes, ':');
        // Exactly four codes are needed. Otherwise there is a warning and has_oper_column is not
        // set, though the column's place is already stored.
        if (c.size() != 4) {
            r = report(LDR_WARN, "Operation abbreviation error\n");
        } else {
            for (int i = 0; i < 4; ++i)
                st.oper_codes[i] = c[static_cast<size_t>(i)].substr(0, 19);
            st.has_oper_column = true;
        }
    }
    if (const Group *g = first_group(groups, 107)) {
        std::string expr = g->head.value.substr(0, 245);
        // An empty expression leaves st.expr as it was.
        if (!expr.empty())
            st.expr.swap(expr);
    }
    return r;
}

// ---- field tables -----------------------------------------------------------
[[nodiscard]] short parse_modifiers(Statement &st, long field, const std::string &text)
{
    short r = LDR_OK;
    TransFieldDesc &tr = st.tr[static_cast<size_t>(field)];
    // Three forms are told apart: "$name=argument", three words that locate a code table, and a
    // single reserved word. Modifiers are stored in the order written, and after most errors the
    // next one is still read.
    for (const std::string &m : ldr_split(text, ':')) {
        if (m.empty())
            continue;
        std::vector<std::string> w = ldr_words(m);
        ModifierEl el;
        if (m[0] == '$') {
            size_t eq = m.find('=');
            if (eq == std::string::npos) {
                r = report(LDR_MAJOR, ldr_fmt("Syntax error in modifier : %s\n", m.c_str()));
                continue;
            }
            short code = reserved(ldr_trim(m.substr(1, eq - 1)).c_str());
            // A reserved word that takes no argument here is passed over without a message.
            if (code != MOD_DATE && code != MOD_FLOAT && code != MOD_CASE)
                continue;
            el.code = code;
            el.arg = ldr_trim(m.substr(eq + 1));
            tr.modifiers.push_back(el);
        } else if (w.size() == 3) {
            // A field can have one code table; a second is reported and skipped. tr.coding, set
            // below, is what marks the first.
            if (tr.coding) {
                r = report(LDR_MAJOR, ldr_fmt("Syntax error in modifier : %s\n", m.c_str()));
                continue;
            }
            short lr = LoadCodeTable(w[0], w[1], w[2], el.coding);
            // Unlike a syntax error, a table that fails to load ends the list at once.
            if (lr != LDR_OK)
                return lr;
            el.code = MOD_CODING;
            tr.coding = el.coding;
            tr.modifiers.push_back(el);
        } else if (w.size() == 1) {
            short code = reserved(w[0].c_str());
            if (code == 0) {
                r = report(LDR_WARN, ldr_fmt("Error in modify function : %s\n", m.c_str()));
                continue;
            }
            // A word that is reserved but is none of these is ignored, while an unknown word gives
            // the warning above.
            if (code == MOD_REVERSE || code == MOD_HEX || code == MOD_CODED || code == MOD_NONPRINT ||
                code == MOD_HEB) {
                el.code = code;
                tr.modifiers.push_back(el);
            }
        } else {
            r = report(LDR_MAJOR, ldr_fmt("Syntax error in modifier : %s\n", m.c_str()));
        }
    }
    return r;
}

[[nodiscard]] short column_definition(Statement &st, const JobItem &item)
{
    short field = ldr_find_field(st, item.name);
    // ldr_find_field can also return ZRESULT, whose index is n_fields, so the upper bound keeps it
    // out of the column list.
    if (field < 0 || field >= st.n_fields)
        return report(LDR_MAJOR, ldr_fmt("Error : invalid field name - %s\n", item.name.c_str()));
    TransFieldDesc &tr = st.tr[static_cast<size_t>(field)];
    FileFieldDesc &ff = st.ff[static_cast<size_t>(field)];
    std::string value = item.value;
    // A value starting with "@" means the field is not taken from the file; the rest of the value,
    // modifiers included, is not read.
    if (!value.empty() && value[0] == '@') {
        tr.file_index = FILE_NOT_READ;
        return LDR_OK;
    }
    // A field with a default was set to FILE_NOT_READ earlier, and listing it here must not undo
    // that. Its modifiers are still parsed.
    if (!tr.has_default)
        tr.file_index = field;
    std::string modifiers;
    if (st.format == 'N') {
        // The "=" decides what the first word is: "F = COL X" reads column COL with modifier X,
        // while "F X" keeps the preset column and takes X as a modifier.
        if (item.equals && !value.empty()) {
            size_t blank = value.find(' ');
            ff.column_name = str_uppered(value.substr(0, blank));
            if (blank != std::string::npos)
                modifiers = value.substr(blank + 1);
        } else {
            modifiers = value;
        }
    } else if (st.format == 'S') {
        size_t blank = value.find(' ');
        std::string first = value.substr(0, blank);
        // A leading number is a column number with or without "="; any other text is taken whole
        // as modifiers.
        if (all_digits(first)) {
            ff.column_number = std::atol(first.c_str());
            if (blank != std::string::npos)
                modifiers = value.substr(blank + 1);
        } else {
            modifiers = value;
        }
    } else {
        if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0]))) {
            long start = 0, end = 0;
            bool has_end = false;
            std::string rest;
            if (parse_fixed(value, start, end, rest, has_end) != LDR_OK)
                return report(LDR_MAJOR, ldr_fmt("Error in length definition : %s\n", value.c_str()));
            // A start without an end leaves the preset position and length alone.
            if (has_end) {
                // Equal ends are allowed and give a length of 1; "5 $ 9" gives position 5 and
                // length 5.
                if (end < start)
                    return report(LDR_MAJOR, ldr_fmt("Error in file column identifier : %s\n", value.c_str()));
                ff.position = start;
                ff.length = end - start + 1;
            }
            modifiers = rest;
        } else {
            modifiers = value;
        }
    }
    return parse_modifiers(st, field, modifiers);
}

// Depends on the earlier steps: the fields, st.format, and the operation column left in st.ff.
// Defaults have to be handled before the column list, because column_definition checks
// has_default.
[[nodiscard]] short create_trans_file_desc(Statement &st, const std::vector<Group> &groups)
{
    short r = LDR_OK;
    if (const Group *g = first_group(groups, 122)) {
        short code = reserved(str_uppered(g->head.value).c_str());
        if (code == 123)
            st.mode_only = true;
        else if (code == 124)
            st.mode_only = false;
    }
    // get_oper_mode has already filled the last element, so it is saved across
    // init_trans_file_desc and put back afterwards.
    FileFieldDesc op = st.ff.empty() ? FileFieldDesc{} : st.ff.back();
    init_trans_file_desc(st);
    st.ff.back() = op;

    if (!st.mode_only) {
        if (const Group *g = first_group(groups, 125)) {
            for (const JobItem &item : g->items) {
                short field = ldr_find_field(st, item.name);
                if (field < 0 || field >= st.n_fields) {
                    r = report(LDR_MAJOR, ldr_fmt("Error : invalid field name - %s\n", item.name.c_str()));
                    continue;
                }
                st.tr[static_cast<size_t>(field)].file_index = FILE_NOT_READ;
                // A field left out takes no column in the file, so each later field moves one
                // column down. If fields 1 to 4 are in columns 1 to 4, leaving out field 2 puts
                // field 3 in column 2 and field 4 in column 3.
                if (st.format == 'S')
                    for (short k = static_cast<short>(field + 1); k < st.n_fields; ++k)
                        st.ff[static_cast<size_t>(k)].column_number--;
            }
        }
    }
    if (const Group *g = first_group(groups, 110)) {
        for (const JobItem &item : g->items) {
            short field = ldr_find_field(st, item.name);
            if (field < 0 || field >= st.n_fields) {
                r = report(LDR_MAJOR, ldr_fmt("Error in default description : %s \n", item.name.c_str()));
                continue;
            }
            TransFieldDesc &tr = st.tr[static_cast<size_t>(field)];
            tr.has_default = 1;
            tr.default_text = item.value;
            // A text starting with "#" gets type 6 and any other, the empty one included, type 1;
            // the "#" stays in default_text.
            tr.default_type = (!item.value.empty() && item.value[0] == '#') ? 6 : 1;
            tr.file_index = FILE_NOT_READ;
        }
    }
    if (!err_ok(r))
        return r;
    // The column list: the first group that does not follow $DEFAULT, $VIRTUAL, $EXCEPT or $UPDT_COND.
    for (const Group &g : groups) {
        if (g.directive == 110 || g.directive == 114 || g.directive == 125 || g.directive == 109)
            continue;
        // A directive without items cannot hold the list, so the search goes on. In "$TABLE=T, A,
        // B" the list is found in the group of $TABLE itself.
        if (g.items.empty())
            continue;
        for (const JobItem &item : g.items) {
            short c = column_definition(st, item);
            if (c != LDR_OK)
                r = c;
            // Tolerated results let the list go on; the first one that err_ok refuses ends it.
            if (!err_ok(r))
                return r;
        }
        // Later groups are not read as column lists, even if they have items.
        break;
    }
    if (const Group *g = first_group(groups, 109)) {
        st.force = reserved(str_uppered(g->head.value).c_str()) == 113;
        for (const JobItem &item : g->items) {
            // A quoted attribute such as 'ID' arrives with an empty name and ID as its value, so
            // the value stands in.
            short field = ldr_find_field(st, item.name.empty() ? item.value : item.name);
            // Virtual fields are refused here, as the bound is the count of table fields.
            if (field < 0 || field >= st.n_table_fields)
                return report(LDR_MAJOR,
                              ldr_fmt("Error in $updt_cond , invalid attribute name : %s\n", item.name.c_str()));
            st.cond_list.push_back(field);
        }
    }
    check_abort();
    return r;
}

} // namespace

// The statement owns both descriptors, so pointers into st.rec must not outlive it.
Statement::~Statement()
{
    MDscFree(rec, 1);
    MDscFree(param_dsc, 1);
}

// Has to be called before a different job file is read, or the rest of the old line would start
// its first statement.
void ldr_reset_reader()
{
    g_line.clear();
    g_line_valid = false;
}

// Gathers lines until an unquoted ";". The end of the file gives LDR_OK with found false, even
// when text without a ";" was gathered, so the caller has to test found and not just the result.
short get_next_record(FILE *job, std::string &statement, bool &found)
{
    statement.clear();
    found = false;
    // Kept across lines so that a quoted value may span them. Starting at false in each call is
    // right because a statement ends only outside quotes.
    bool quoted = false;
    char buf[512];
    while (true) {
        if (!g_line_valid) {
            bool have = false;
            while (std::fgets(buf, 511, job) != nullptr) {
                if (buf[0] == '#') {
                    // A comment line is skipped whole, however long.
                    while (std::strchr(buf, '\n') == nullptr && std::fgets(buf, 511, job) != nullptr) {
                    }
                    continue;
                }
                have = true;
                break;
            }
            if (!have) {
                // The file ended inside a quoted value; the reader is reset so that nothing
                // carries over to the next call.
                if (quoted) {
                    ldr_console("Invalid number of the character \" ' \"\n");
                    ldr_reset_reader();
                    return LDR_ERR;
                }
                return LDR_OK;
            }
            // A line end acts as a blank; the cut between two pieces of one
            // long line does not (it would split a word or a value).
            bool line_end = std::strchr(buf, '\n') != nullptr || std::feof(job);
            g_line = line_end ? ldr_squeeze(buf) + " " : std::string(buf);
            g_line_valid = true;
        }
        size_t i = 0;
        for (; i < g_line.size(); ++i) {
            if (g_line[i] == '\'')
                quoted = !quoted;
            else if (g_line[i] == ';' && !quoted)
                break;
        }
        if (i < g_line.size()) {
            statement += g_line.substr(0, i);
            // For a line "A;B;" the first call returns A and leaves "B;", which the next call
            // scans without touching the file.
            g_line = g_line.substr(i + 1);
            // A rest of blanks is dropped here, so the next call begins with a fresh line.
            g_line_valid = !ldr_trim(g_line).empty();
            statement = ldr_squeeze(statement);
            if (statement.size() > 32767)
                statement.resize(32767);
            found = true;
            return LDR_OK;
        }
        statement += g_line;
        g_line_valid = false;
    }
}

// Looks one directive up in the raw text, before any splitting into items. Returns 0 when the
// directive and a later "=" are found, even if the value is empty, and 1 otherwise.
short get_directive_value(const std::string &text, const char *directive, std::string &value, size_t size)
{
    value.clear();
    // The search ignores case, but the value is copied from text so that its own case survives.
    std::string upper = str_uppered(text);
    size_t p = upper.find(str_uppered(directive));
    if (p == std::string::npos)
        return 1;
    size_t eq = text.find('=', p);
    if (eq == std::string::npos)
        return 1;
    bool in_quote = false;
    // size counts room for a terminator, so 80 allows at most 79 characters.
    for (size_t i = eq + 1; i < text.size() && value.size() + 1 < size; ++i) {
        char c = text[i];
        // These characters end the value inside quotes as well, because they are tested before the
        // quote.
        if (c == ',' || c == ';' || c == '\n')
            break;
        if (c == '\'') {
            if (in_quote)
                break;
            in_quote = true;
            continue;
        }
        // Blanks outside quotes are dropped, not treated as an end: "= A B" gives "AB" and "= 'A
        // B'" gives "A B".
        if (c == ' ' && !in_quote)
            continue;
        value += c;
    }
    return 0;
}

void ldr_settle_transaction(Statement &st)
{
    std::string value;
    // The return code can be ignored: a missing directive leaves value empty, which falls through
    // to TRANS_OBJECT.
    get_directive_value(st.text, "$TRANSACTION", value, 80);
    if (str_icmp_trimmed(value.c_str(), "WITH_ID") == 0)
        st.trans_type = TRANS_WITH_ID;
    else if (str_icmp_trimmed(value.c_str(), "SYSTEM") == 0)
        st.trans_type = TRANS_SYSTEM;
    else
        st.trans_type = TRANS_OBJECT;
    st.str_dates = st.text.find("$NO_STR_DATE") == std::string::npos;
}

std::string ldr_field_part(const char *name)
{
    const char *colon = std::strchr(name, ':');
    return colon != nullptr ? std::string(colon + 1) : std::string(name);
}

std::string ldr_column(const Statement &st, long i)
{
    // st.columns covers the table or query fields by their names before $rename. For virtual
    // fields and ZRESULT the name comes from the descriptor, so i must be a valid index there.
    if (i >= 0 && i < static_cast<long>(st.columns.size()))
        return st.columns[static_cast<size_t>(i)];
    return ldr_field_part(st.rec[i].name);
}

// Returns the index in st.rec or -1, also when no descriptor exists yet. The result may be ZRESULT
// or a virtual field, so callers check the range they need.
short ldr_find_field(const Statement &st, const std::string &wanted)
{
    std::string name = str_uppered(ldr_trim(wanted));
    if (name.empty() || st.rec == nullptr)
        return -1;
    // An exact match is tried over the whole descriptor first, so that a looser match on an
    // earlier field cannot win. The list ends at an entry with a null name.
    for (short i = 0; st.rec[i].name != nullptr; ++i)
        if (name == st.rec[i].name)
            return i;
    std::string field = ldr_field_part(name.c_str());
    bool has_table = name.find(':') != std::string::npos;
    for (short i = 0; st.rec[i].name != nullptr; ++i) {
        bool el_table = std::strchr(st.rec[i].name, ':') != nullptr;
        // The second pass pairs a name with a table and one without. "ID" finds the first of T1:ID
        // and T2:ID, but T2:ID is not matched to T1:ID.
        if (has_table == el_table)
            continue;
        if (field == ldr_field_part(st.rec[i].name))
            return i;
    }
    return -1;
}

short create_desc(Statement &st)
{
    std::vector<JobItem> items;
    std::string error;
    if (ldr_split_items(st.text, items, error) != RC_OK)
        return report(LDR_MAJOR, error);
    std::vector<Group> groups;
    // Receives the items written before any directive, so groups.back() is valid from the first
    // item on.
    groups.emplace_back();
    for (const JobItem &item : items) {
        if (!item.name.empty() && item.name[0] == '$') {
            short code = reserved(item.name.c_str());
            // Directives have codes from 101 up; a "$" word with a lower code stops the statement
            // before any step has run.
            if (code < 101)
                return report(LDR_MAJOR, ldr_fmt("Syntax error in : %s\n", item.name.c_str()));
            if (code == 109 && !item.value.empty() && item.value[0] == '$' &&
                reserved(str_uppered(item.value).c_str()) == 0)
                return report(LDR_MAJOR, ldr_fmt("Syntax error in : %s\n", item.value.c_str()));
            Group g;
            g.directive = code;
            g.head = item;
            groups.push_back(g);
        } else {
            groups.back().items.push_back(item);
        }
    }
    // A single element for now, because the number of fields is not known until create_table_desc
    // has run.
    st.ff.assign(1, FileFieldDesc{});
    short r = set_work_ctrl(groups);
    if (err_ok(r))
        r = create_table_desc(st, groups);
    if (err_ok(r))
        r = get_file_format(st, groups);
    if (err_ok(r)) {
        // One element per field and a last one for the operation column; it has to be sized before
        // get_oper_mode writes to st.ff.back().
        st.ff.assign(static_cast<size_t>(st.n_fields) + 1, FileFieldDesc{});
        r = get_oper_mode(st, groups);
    }
    if (err_ok(r))
        r = create_trans_file_desc(st, groups);
    check_abort();
    // A result that err_ok tolerates is turned into LDR_OK, so the caller sees warnings only as
    // messages.
    return err_ok(r) ? LDR_OK : r;
}
