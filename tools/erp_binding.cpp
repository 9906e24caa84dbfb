// tools/erp_binding.cpp - the binding to the ERP's export library.
#include "core/result.h"
#include "core/strutil.h"
#include "tools/erp_binding.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_trans.h"
#include "db/setup.h"
#include "platform/erp/erp_lib.h"
#include "platform/erp/vpdm_exp.h"
#include "tools/erp_db.h"
#include "core/mdsc_builder.h"

namespace {

// Loads the ERP's export library at run time and passes records to its entry points as lists of
// named text fields. The handle g_lib is the shared state: DLL_initialize_vesk_interface sets it,
// DLL_end_vesk_interface clears it, and while it is null the execute functions return RC_OK
// without doing anything. A record's layout comes from the DLL_PARAM table through
// MDscCreateByObj; erp::Record owns such a record and wraps the cycle of build, set, run and get.
// The library's answers come back in the fields of the same record.
void *g_lib = nullptr;
constexpr const char *kLibTitle = "vpdm_exp";

// The size counts the terminating null, so longer values are cut to size - 1 characters; a null
// out means the caller does not want the name.
void copy_name(char *out, size_t size, const std::string &value)
{
    if (out)
        std::snprintf(out, size, "%s", erp::rtrim(value).c_str());
}

// The record's text elements as the library sees them (values in place).
std::vector<VpdmExpField> fields_of(MDscEl *record)
{
    // The entries point into the record's own buffers, so what the library writes is in the record
    // without copying back. The record must outlive the list.
    std::vector<VpdmExpField> fields;
    for (short i = 0; record && record[i].name; ++i)
        if (type_is_text(record[i].type) && record[i].value)
            fields.push_back({record[i].name, static_cast<char *>(record[i].value), record[i].length});
    return fields;
}

// Gives an empty string when the record has no RETURN_CODE or the field is not text, so a failure
// can be reported either way.
std::string return_code(const MDscEl *record)
{
    short idx = -1;
    const void *v = MDscFindValue(record, "RETURN_CODE", &idx);
    if (idx < 0 || !v || !type_is_text(record[idx].type))
        return std::string();
    return erp::rtrim(static_cast<const char *>(v));
}

// Reports a failed call: the error text in five lines of 80 characters.
void report_failure(const char *func_name, long kind, const std::string &text)
{
    std::string lines[5];
    // A text of 170 characters gives two lines of 80, one of 10 and two empty ones; characters
    // past 400 are dropped.
    for (int i = 0; i < 5; ++i)
        if (text.size() > static_cast<size_t>(i * 80))
            lines[i] = text.substr(static_cast<size_t>(i * 80), 80);
    if (kind == 1) {
        mess_report("E-0004-CONNECTIVITY-ERR", "DLL_Execute_MDsc_Func", 5, lines[0].c_str(), lines[1].c_str(),
                    lines[2].c_str(), lines[3].c_str(), lines[4].c_str());
        return;
    }
    // The kind takes the first of the five message arguments here, which leaves room for only four
    // lines, or 320 characters, of the text.
    const std::string k = std::to_string(kind);
    mess_report("E-8004-COMM-DLL_FUNC_FAIL", func_name ? func_name : "", 5, k.c_str(), lines[0].c_str(),
                lines[1].c_str(), lines[2].c_str(), lines[3].c_str());
}

// Reads the ERP's company and compares it with the setup value.
[[nodiscard]] Rc check_company()
{
    // The record built here is used twice: its COMPANY field gives the size for reading the setup
    // value, and running it then fetches the ERP's company.
    erp::Record rec;
    Rc rc = rec.build("VESK_COMPANY");
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? mess_report("E-0360-COMM-INCOR_FLD", "DLL_initialize_vesk_interface", 1, "COMPANY")
                                  : RC_FAILED;
    short idx = -1;
    MDscFindValue(rec.d, "COMPANY", &idx);
    if (idx < 0)
        return mess_report("E-0360-COMM-INCOR_FLD", "DLL_initialize_vesk_interface", 1, "COMPANY");
    std::vector<char> mine(static_cast<size_t>(rec.d[idx].length) + 2, '\0');
    // A value that cannot be read counts as empty, which leads to the branch below that stores the
    // ERP's company as the setup value.
    if (STUP_GetValue("VESK_COMPANY", mine.data(), KDT_STR_TYPE, static_cast<short>(rec.d[idx].length + 1), nullptr) !=
        RC_OK)
        mine[0] = '\0';
    const std::string setup = erp::rtrim(mine.data());
    if ((rc = rec.run()) != RC_OK)
        return rc;
    const std::string theirs = rec.get("COMPANY");
    // A company already set up is only compared, with trailing blanks cut on both sides; a
    // difference is reported and the setup stays as it is.
    if (!setup.empty()) {
        if (setup != theirs)
            return mess_report("E-0003-CONNECTIVITY-ERR", "DLL_initialize_vesk_interface", 2, setup.c_str(),
                               theirs.c_str());
        return RC_OK;
    }
    rc = erp::exec("UPDATE SYS_CONFIG SET CLASS_ID = &1, PREF_VALUE = &2 WHERE PREF_NAME = &3",
                   {cbom::text_bind("SYS_CONFIG", "CLASS_ID", "*"), cbom::text_bind("SYS_CONFIG", "PREF_VALUE", theirs),
                    cbom::text_bind("SYS_CONFIG", "PREF_NAME", "VESK_COMPANY")});
    // RC_NOT_FOUND means that SYS_CONFIG has no VESK_COMPANY row to update; no row is inserted,
    // and the missing setup is reported.
    if (rc == RC_NOT_FOUND) {
        erp::rollback();
        return mess_report("E-0236-COMM-NO_SETUP_DEFINED", "DLL_initialize_vesk_interface", 1, "VESK_COMPANY");
    }
    if (rc != RC_OK) {
        erp::rollback();
        return RC_FAILED;
    }
    // The commit's result is kept across STUP_Free, so a failed commit still reaches the caller.
    const Rc committed = erp::commit();
    STUP_Free();
    return committed;
}

// The loaded library's entry point of that name, or null after
// E-8002-COMM-DLL_FUNC_FAIL naming the caller and the function it was for.
template <typename Fn>
Fn entry_point(const char *symbol, const char *caller, const char *func_name)
{
    // Needs g_lib to be set. The cast is unchecked, so Fn must match the signature the library
    // exports under this symbol. A missing symbol is reported here, and callers only have to
    // return their failure.
    auto f = reinterpret_cast<Fn>(erp_lib_symbol(g_lib, symbol));
    if (!f)
        mess_report("E-8002-COMM-DLL_FUNC_FAIL", caller, 2, func_name ? func_name : "", kLibTitle);
    return f;
}

} // namespace

bool DLL_vesk_loaded()
{
    return g_lib != nullptr;
}

Rc DLL_initialize_vesk_interface()
{
    TraceScope trace("DLL_initialize_vesk_interface");
    // An open library is reused, but its init function and the company check run again on each
    // call. If one of them fails the handle stays open, and DLL_end_vesk_interface is what closes
    // it.
    if (!g_lib) {
        std::string why;
        g_lib = erp_lib_open(erp_lib_name(), why);
        if (!g_lib)
            return mess_report("E-8006-COMM-DLL_LOAD_FAIL", "DLL_initialize_vesk_interface", 2, kLibTitle, why.c_str());
    }
    auto init = entry_point<VpdmExpInitFn>("initialize_vesk_interface", "DLL_initialize_vesk_interface",
                                           "initialize_vesk_interface");
    if (!init)
        return RC_FAILED;
    Rc rc = rc_from_number(init());
    if (rc == RC_OK)
        rc = check_company();
    return rc;
}

Rc DLL_end_vesk_interface()
{
    TraceScope trace("DLL_end_vesk_interface");
    if (!g_lib)
        return RC_OK;
    Rc rc = RC_OK;
    auto end = entry_point<VpdmExpEndFn>("end_vesk_interface", "DLL_end_vesk_interface", "end_vesk_interface");
    if (!end)
        rc = RC_FAILED;
    else
        rc = rc_from_number(end());
    // The library is closed even when its end function is missing or fails, so rc reports that
    // failure while the interface is unloaded all the same. Function pointers taken from the
    // handle must not be used after this.
    erp_lib_close(g_lib);
    g_lib = nullptr;
    return rc;
}

// Turns the DLL_PARAM rows of an object into one text field each, in ORDER_NO order. The record
// stays null unless the whole build succeeds; on success the caller owns it and frees it with
// MDscFree, as erp::Record does. An object without rows gives RC_NOT_FOUND, which check_company
// reports differently from other failures.
Rc MDscCreateByObj(const char *object, char *lib_name, char *func_name, MDscEl **record)
{
    TraceScope trace("MDscCreateByObj");
    if (!record)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "MDscCreateByObj");
    *record = nullptr;
    std::vector<cbom::Row> rows;
    Rc rc = cbom::select_rows("SELECT LIB_NAME, FUNC_NAME, FIELD_NAME, LENGTH, USES_DEFAULT, DEF_VAL FROM DLL_PARAM "
                              "WHERE OBJECT = &1 ORDER BY ORDER_NO",
                              {cbom::text_bind("DLL_PARAM", "OBJECT", object ? object : "")}, rows);
    if (rc != RC_OK)
        return rc == RC_NOT_FOUND ? RC_NOT_FOUND : RC_FAILED;
    // The first row names the library and function for the whole object. The caller's buffers must
    // hold 31 and 61 bytes, as the sizes are fixed here.
    copy_name(lib_name, 31, cbom::text(rows[0].get(), "LIB_NAME"));
    copy_name(func_name, 61, cbom::text(rows[0].get(), "FUNC_NAME"));
    std::vector<std::string> names;
    std::vector<short> types, lengths;
    for (const cbom::Row &r : rows) {
        const std::string field = str_uppered(cbom::text(r.get(), "FIELD_NAME"));
        const int32_t length = cbom::number(r.get(), "LENGTH");
        // The upper limit also keeps the cast to short below from overflowing.
        if (field.empty() || length < 1 || length > 4000)
            return mess_report("E-8008-COMM-DLL_PARAM_FIELD", "MDscCreateByObj", 3, object, field.c_str(),
                               std::to_string(length).c_str());
        names.push_back(field);
        types.push_back(KDT_STR_TYPE);
        lengths.push_back(static_cast<short>(length));
    }
    // The pointers are taken only after names is complete, since a growing vector moves its
    // strings and would leave earlier pointers dangling.
    std::vector<const char *> name_ptrs;
    for (const std::string &n : names)
        name_ptrs.push_back(n.c_str());
    MDscEl *d = nullptr;
    if (MDscCreate(&d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, static_cast<short>(names.size()),
                   name_ptrs.data(), types.data(), lengths.data()) != RC_OK ||
        !d) {
        MDscFree(d, 1);
        return RC_FAILED;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string value;
        // Fields without USES_DEFAULT start empty. A default is cut to the field: "ABCDEF" in a
        // field of length 4 becomes "ABCD".
        if (cbom::number(rows[i].get(), "USES_DEFAULT") == 1)
            value = cbom::text(rows[i].get(), "DEF_VAL").substr(0, static_cast<size_t>(lengths[i]));
        char *buffer = static_cast<char *>(d[i].value);
        // Clearing length + 1 bytes also sets the terminating null, which the memcpy of at most
        // length bytes leaves in place.
        std::memset(buffer, 0, static_cast<size_t>(lengths[i]) + 1);
        std::memcpy(buffer, value.data(), value.size());
    }
    *record = d;
    return RC_OK;
}

Rc DLL_Execute_MDsc_Func(const char *func_name, const char *lib_name, MDscEl *record)
{
    TraceScope trace("DLL_Execute_MDsc_Func");
    // Without a loaded library the call counts as a success and the record stays unchanged, so a
    // caller that needs an answer has to ask DLL_vesk_loaded first.
    if (!g_lib)
        return RC_OK;
    auto generic = entry_point<VpdmExpGenericFn>("generic_func", "DLL_Execute_MDsc_Func", func_name);
    if (!generic)
        return RC_FAILED;
    std::vector<VpdmExpField> fields = fields_of(record);
    VpdmExpRecord rec{static_cast<int>(fields.size()), fields.data()};
    long kind = 0;
    const int rc = generic(func_name ? func_name : "", lib_name ? lib_name : "", &rec, &kind);
    // Results 1 and 5 go back without a message. Any other result is reported with the text in
    // RETURN_CODE, read after the call because the library may have filled it in; 0 then becomes
    // RC_FAILED.
    if (rc == 1 || rc == 5)
        return rc_from_number(rc);
    report_failure(func_name, kind, return_code(record));
    return rc == 0 ? RC_FAILED : rc_from_number(rc);
}

Rc DLL_Execute_Arr_Func(const char *func_name, const char *lib_name, Array *records)
{
    TraceScope trace("DLL_Execute_Arr_Func");
    if (!g_lib)
        return RC_OK;
    auto generic = entry_point<VpdmExpArrayFn>("arr_generic_func", "DLL_Execute_Arr_Func", func_name);
    if (!generic)
        return RC_FAILED;
    // A null array counts as zero rows, and the library is still called, with an empty list.
    const int32_t n = records ? records->row_count : 0;
    // Every row bound in turn: its fields are copied out and back.
    std::vector<std::vector<std::string>> values(static_cast<size_t>(n));
    // One buffer per row and text field. The descriptor shows one row at a time, while the library
    // gets all rows in a single call, so each row needs storage of its own that lasts until the
    // copy back.
    std::vector<std::vector<std::vector<char>>> buffers(static_cast<size_t>(n));
    std::vector<std::vector<VpdmExpField>> fields(static_cast<size_t>(n));
    std::vector<VpdmExpRecord> rows(static_cast<size_t>(n));
    for (int32_t r = 0; r < n; ++r) {
        if (ArrayMDscToRow(records, r) != RC_OK)
            return RC_FAILED;
        MDscEl *d = ArrayGetMDsc(records);
        for (short i = 0; d && d[i].name; ++i)
            if (type_is_text(d[i].type) && d[i].value) {
                buffers[r].emplace_back(static_cast<size_t>(d[i].length) + 1, '\0');
                std::snprintf(buffers[r].back().data(), buffers[r].back().size(), "%s",
                              static_cast<const char *>(d[i].value));
            }
        // This pass visits the fields under the same test as the one before, so b counts text
        // fields only: with the columns text, number, text, fields 0 and 2 take buffers 0 and 1.
        size_t b = 0;
        for (short i = 0; d && d[i].name; ++i)
            if (type_is_text(d[i].type) && d[i].value)
                fields[r].push_back({d[i].name, buffers[r][b++].data(), d[i].length});
        // The pointer is taken after the last push_back on fields[r], which could otherwise move
        // the entries.
        rows[r] = VpdmExpRecord{static_cast<int>(fields[r].size()), fields[r].data()};
        ArrayMDscToBase(records);
    }
    if (records)
        ArrayMDscToBase(records);
    VpdmExpRecords all{static_cast<int>(n), rows.data()};
    long kind = 0;
    const int rc = generic(func_name ? func_name : "", lib_name ? lib_name : "", &all, &kind);
    // The copy back happens whatever rc says, because the error text of a failed call comes back
    // in the rows too. It must pick the fields by the same test as the copy out, or values would
    // land in the wrong columns.
    for (int32_t r = 0; r < n; ++r) {
        if (ArrayMDscToRow(records, r) != RC_OK)
            break;
        MDscEl *d = ArrayGetMDsc(records);
        size_t b = 0;
        for (short i = 0; d && d[i].name; ++i)
            if (type_is_text(d[i].type) && d[i].value)
                DescrBuilder(d).set_n(i, 0, buffers[r][b++].data());
        ArrayMDscToBase(records);
    }
    std::string text;
    // Only the first row's RETURN_CODE goes into the failure message; with no rows the text stays
    // empty.
    if (n > 0 && ArrayMDscToRow(records, 0) == RC_OK)
        text = return_code(ArrayGetMDsc(records));
    if (records)
        ArrayMDscToBase(records);
    // Unlike the single-record call, only 1 passes without a message here; 5 is reported before it
    // is converted.
    if (rc == 1)
        return RC_OK;
    report_failure(func_name, kind, text);
    return rc == 0 ? RC_FAILED : rc_from_number(rc);
}

void erp_write_log(short code, const char *text1, const char *text2, const char *text3)
{
    TraceScope trace("DLL_WriteInterfaceLog");
    erp::Record rec;
    // Logging is best effort: if the record cannot be built, or lacks one of the five fields set
    // below, the entry is dropped and the caller is not told.
    if (rec.build("VESK_LOG") != RC_OK)
        return;
    if (rec.set("CODE", std::to_string(code)) != RC_OK || rec.set("STR1", text1 ? text1 : "") != RC_OK ||
        rec.set("STR2", text2 ? text2 : "") != RC_OK || rec.set("STR3", text3 ? text3 : "") != RC_OK ||
        rec.set("RETURN_CODE", "") != RC_OK)
        return;
    (void)rec.run(); // the ERP's answer to its own log is not waited on
}

Rc DLL_WriteInterfaceLog(short code, const char *text1, const char *text2, const char *text3)
{
    // RC_OK comes back whether or not the entry reached the ERP.
    erp_write_log(code, text1, text2, text3);
    return RC_OK;
}

namespace erp {

Record::~Record()
{
    MDscFree(d, 1);
}

Rc Record::build(const char *object)
{
    // Frees the record of an earlier build, so one Record can be built again for another object;
    // pointers into the old fields become invalid.
    MDscFree(d, 1);
    d = nullptr;
    return MDscCreateByObj(object, lib, func, &d);
}

Rc Record::run()
{
    // Needs a successful build first, which fills func, lib and d; the answers are then read with
    // get().
    return DLL_Execute_MDsc_Func(func, lib, d);
}

bool Record::has(const char *name) const
{
    short idx = -1;
    MDscFindValue(d, name, &idx);
    return idx >= 0;
}

std::string Record::get(const char *name) const
{
    // A missing field leaves idx at -1, and it gives the same empty string as a blank one; has()
    // tells the two apart.
    short idx = -1;
    const void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || !v || !type_is_text(d[idx].type))
        return std::string();
    return rtrim(static_cast<const char *>(v));
}

Rc Record::set(const char *name, const std::string &value)
{
    short idx = -1;
    void *v = MDscFindValue(d, name, &idx);
    if (idx < 0 || !v || !type_is_text(d[idx].type))
        return RC_NOT_FOUND;
    // A value that is too long is cut without an error: "ABCDEF" in a field of length 4 stores
    // "ABCD" and returns RC_OK.
    const size_t n = std::min(value.size(), static_cast<size_t>(d[idx].length));
    // Clears the whole field first, so that "AB" written over "WXYZ" does not leave "ABYZ".
    std::memset(v, 0, static_cast<size_t>(d[idx].length) + 1);
    std::memcpy(v, value.data(), n);
    return RC_OK;
}

// Empties the text values but keeps the layout, so the record can be filled and run again without
// reading DLL_PARAM; fields of other types keep their values.
void Record::clear_values()
{
    for (short i = 0; d && d[i].name; ++i)
        if (type_is_text(d[i].type) && d[i].value)
            std::memset(d[i].value, 0, static_cast<size_t>(d[i].length) + 1);
}

// The name must match exactly, including case. MDscCreateByObj stores field names in upper case,
// so a keep in lower case would match nothing and every text field would be cleared.
void Record::clear_values_but(const char *keep)
{
    for (short i = 0; d && d[i].name; ++i)
        if (type_is_text(d[i].type) && d[i].value && std::strcmp(d[i].name, keep) != 0)
            std::memset(d[i].value, 0, static_cast<size_t>(d[i].length) + 1);
}

} // namespace erp
