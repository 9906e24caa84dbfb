// meth_descr.h - method descriptors read from ZZ_METHODS with ZZ_SUBMETHODS or
// ZZ_MTHD_FUNC, cached per process by METHOD_ID (cut to 15 characters, blanks
// squeezed) in the resource cache (methods type) until METH_Free /
// METH_FreeAll / free_buffers, or until the cache drops its least recently
// used entry. A descriptor is stored only when completely read. A borrowed
// descriptor is valid until the next load: copy what must outlive it.
#pragma once

#include "core/result.h"

#include <cstdint>
#include <string>
#include <vector>

struct SubMethodEntry {
    std::string son_method_id;
    std::string alias;
    std::string condition;
    std::string options;
    int16_t parent_return_code;
};

struct MethFunction {
    std::string class_id;      // squeezed, upper case; "*" or empty: any class
    std::string function_name; // trailing blanks cut
    std::string cond_name;
    int16_t order_no;
    int16_t nowait_flag;
    int16_t external_flag;
    std::string options;
};

struct Array;

struct MethDescr {
    std::string method_id;
    int16_t group_sign;
    int16_t int_grp_err_sign;
    int16_t unified;
    std::vector<SubMethodEntry> submethods; // composite when not empty
    std::vector<MethFunction> functions;
};

// The cached descriptor (borrowed until freed). load flag bit 0: commit
// before and after a read. 1, or 3 (E-0111-COMM-METHOD_NOT_FOUND,
// E-0108-COMM-INV_METH_DESCR, or the SQL layer's report).
[[nodiscard]] Rc METH_GetAccess(const char *method_id, const MethDescr **descr, short load_flag);
// Reads the rows of descr.method_id (the key) into descr; size: the bytes it
// holds. load flag bit 0: commit before and after. 1 or 3 as above.
[[nodiscard]] Rc METH_ReadDB(MethDescr &descr, short load_flag, int32_t *size);
void METH_Free(const char *method_id);
void METH_FreeAll();
// An Array (COND_NAME, text of 9) of the condition names of the method's
// function rows; no row gives an empty Array. Commits afterwards in every
// case. 1, or 3 (reported by the SQL layer).
[[nodiscard]] Rc METH_LoadCondNames(Array **out, const char *method_id);
// The cache key of a method id.
std::string meth_key(const char *method_id);
