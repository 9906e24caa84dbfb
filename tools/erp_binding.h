// tools/erp_binding.h - the binding to the ERP's export library.
//
// One library handle per process (platform/erp/erp_lib.h names the file).
// DLL_initialize_vesk_interface loads it when needed, opens the ERP session
// and checks the ERP company against the setup value VESK_COMPANY (an empty
// value takes the ERP's, stored in its SYS_CONFIG row); DLL_end_vesk_interface
// closes the session and frees the library.
//
// Interface records come from DLL_PARAM: one text element per row of the
// object, in ORDER_NO order, LENGTH characters long, starting with DEF_VAL
// when USES_DEFAULT is 1. The library reads and writes them by name and
// leaves its error text in RETURN_CODE; failures other than 1 and 5 are
// reported here (E-0004-CONNECTIVITY-ERR for error kind 1, else
// E-8004-COMM-DLL_FUNC_FAIL). Without a loaded library the execute calls do
// nothing and give 1 (the extract's table mode needs no ERP); every caller
// that depends on the ERP checks the initialise first.
//
// Process-wide, one thread. Results: 1, 5 (nothing to deliver / no rows), 3.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>

struct MDscEl;
struct Array;

[[nodiscard]] Rc DLL_initialize_vesk_interface();
Rc DLL_end_vesk_interface();
// lib_name: 31 bytes, func_name: 61 bytes (either may be null).
[[nodiscard]] Rc MDscCreateByObj(const char *object, char *lib_name, char *func_name, MDscEl **record);
[[nodiscard]] Rc DLL_Execute_MDsc_Func(const char *func_name, const char *lib_name, MDscEl *record);
[[nodiscard]] Rc DLL_Execute_Arr_Func(const char *func_name, const char *lib_name, Array *records);
// Always 1: a log line the ERP cannot take is no failure of the import.
Rc DLL_WriteInterfaceLog(short code, const char *text1, const char *text2, const char *text3);
// The same log line, for the import's callers.
void erp_write_log(short code, const char *text1, const char *text2, const char *text3);
// Whether the library is loaded.
bool DLL_vesk_loaded();

namespace erp {

// An interface record of one object with its function and library names.
struct Record {
    MDscEl *d = nullptr;
    char lib[31] = {};
    char func[61] = {};
    Record() = default;
    Record(const Record &) = delete;
    Record &operator=(const Record &) = delete;
    ~Record();
    // Builds the record of the object; 1, 5 (no DLL_PARAM rows) or 3.
    [[nodiscard]] Rc build(const char *object);
    // Runs the object's function on the record.
    Rc run();
    // Field access by name: "" when absent; set gives 5 when absent.
    std::string get(const char *name) const;
    Rc set(const char *name, const std::string &value);
    bool has(const char *name) const;
    void clear_values();
    // Empties every field but the one named (the ERP's answer field).
    void clear_values_but(const char *keep);
};

} // namespace erp
