// recfile_fuzz.cpp - libFuzzer target for the record-file reader.
//
// The first byte picks the layout (0, 1 or 2); the rest is the file. Every
// record is read until the end or an error, into a descriptor made by the
// reader and into one of fixed fields, with and without a title field, and
// the file is searched for a key. A crash or a sanitizer finding is a fault.
#include "core/mdsc.h"
#include "core/recfile.h"
#include "core/tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > 16384)
        return 0;
    fuzz_silence();
    FLST_SwitchFileFormat(static_cast<short>(data[0] % 3));
    const std::string path = fuzz_folder() + "records.txt";
    fuzz_write(path, reinterpret_cast<const char *>(data) + 1, size - 1);

    for (const char *title_name : {static_cast<const char *>(nullptr), "TITLE"}) {
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            MDscEl *d = nullptr;
            char title[16];
            for (int i = 0; i < 200 && FLST_GetString(f, &d, title_name, title, sizeof title) == RC_OK; ++i) {
            }
            MDscFree(d, 1);
            std::fclose(f);
        }
    }
    // Into a descriptor of fixed fields, values cut to their width.
    const char *names[] = {"NAME", "QTY", "TITLE"};
    const short types[] = {KDT_STR_TYPE, KDT_LONG_TYPE, KDT_STR_TYPE};
    const short lengths[] = {8, 4, 12};
    MDscEl *fixed = nullptr;
    if (MDscCreate(&fixed, 0, 0, nullptr, 3, names, types, lengths) == RC_OK) {
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            char title[16];
            for (int i = 0; i < 200 && FLST_GetString(f, &fixed, "TITLE", title, sizeof title) == RC_OK; ++i) {
            }
            std::fclose(f);
        }
        MDscEl *found = nullptr;
        (void)MDscSetValueTypeN(fixed, 0, KDT_STR_TYPE, 0, "a");
        (void)FLST_FindRecord(path.c_str(), &found, "TITLE", "*", fixed);
        MDscFree(found, 1);
        MDscFree(fixed, 1);
    }
    FLST_FreeBufferIO();
    fuzz_drop_messages();
    return 0;
}
