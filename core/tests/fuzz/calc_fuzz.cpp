// calc_fuzz.cpp - libFuzzer target for the calculator's scanner and parser.
//
// Every input is run through both passes: the preparing pass alone, then the
// evaluating pass over a descriptor with elements of several types (some
// without value). A crash, a sanitizer finding or a leak is a fault; a failed
// pass is not. ERR and QUESTION are silenced, so the run shows nothing.
#include "core/calc.h"
#include "core/mdsc.h"
#include "core/types.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

MDscEl *make_descriptor()
{
    const char *names[] = {"A", "B", "S", "V", "D", "N", "RESULT", "I.X"};
    const short types[] = {KDT_LONG_TYPE,   KDT_SHORT_TYPE, KDT_STR_TYPE,    KDT_VARCHAR_TYPE,
                           KDT_DOUBLE_TYPE, KDT_LONG_TYPE,  KDT_DOUBLE_TYPE, KDT_STR_TYPE};
    const short lengths[] = {4, 2, 20, 20, 8, 4, 8, 10};
    MDscEl *d = nullptr;
    if (MDscCreate(&d, 0, 0, nullptr, 8, names, types, lengths) != RC_OK)
        return nullptr;
    (void)MDscSetValueTypeN(d, 0, KDT_STR_TYPE, 0, "3");
    (void)MDscSetValueTypeN(d, 1, KDT_STR_TYPE, 0, "-2");
    (void)MDscSetValueTypeN(d, 2, KDT_STR_TYPE, 0, "abc");
    (void)MDscSetValueTypeN(d, 3, KDT_STR_TYPE, 0, "vc");
    (void)MDscSetValueTypeN(d, 4, KDT_STR_TYPE, 0, "2.5");
    (void)MDscSetValueTypeN(d, 7, KDT_STR_TYPE, 0, "x");
    return d;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 4096)
        return 0;
    const std::string text(reinterpret_cast<const char *>(data), size);
    CALC_SetErr(0);
    MDscEl *variables = nullptr, *work = nullptr;
    CALC_CreateMDsc(text.c_str(), &variables, &work);
    MDscFree(variables, 1);
    MDscFree(work, 1);
    MDscEl *d = make_descriptor();
    if (d) {
        CALC_Compute(text.c_str(), d);
        MDscFree(d, 1);
    }
    char error[128];
    CALC_GetErr(error);
    return 0;
}
