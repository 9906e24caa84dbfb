// ltb_fuzz.cpp - libFuzzer target for the local-table reader.
//
// An input is a catalogue ("total.lst") and the data of its tables, parted
// by the first NUL byte: the catalogue's lines name tables, data files
// (t.ltb, u.ltb), record lengths, counts and columns of any type and length;
// the same data stands in both files. Every table of the catalogue is then
// read whole, counted and searched on its first two columns with a key made
// of the data's first bytes. A crash or a sanitizer finding is a fault; a
// refused catalogue is not.
#include "core/ltb.h"
#include "core/mdsc.h"
#include "core/result.h"
#include "core/tests/fuzz/fuzz_quiet.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    fuzz_silence();
    const char *text = reinterpret_cast<const char *>(data);
    const char *nul = static_cast<const char *>(std::memchr(text, '\0', size));
    const size_t list_size = nul ? static_cast<size_t>(nul - text) : size;
    const std::string &dir = fuzz_folder();
    fuzz_write(dir + "total.lst", text, list_size);
    const char *rows = nul ? nul + 1 : text + size;
    const size_t rows_size = static_cast<size_t>(text + size - rows);
    fuzz_write(dir + "t.ltb", rows, rows_size);
    fuzz_write(dir + "u.ltb", rows, rows_size);

    if (LTB_connect(dir.c_str()) == RC_OK) {
        // The key: the data's first bytes, in room for a value of any column
        // (a caller's value holds its column's whole width).
        static unsigned char key[32770];
        std::memset(key, 0, sizeof key);
        std::memcpy(key, rows, rows_size < sizeof key ? rows_size : sizeof key);
        for (const char *table : {"T", "U"}) {
            const short length = LTB_record_length(table);
            if (length <= 0)
                continue;
            for (const char *column : {"A", "V"}) {
                QueryDescrEl cond[2] = {};
                std::snprintf(cond[0].table, sizeof cond[0].table, "%s", table);
                std::snprintf(cond[0].column, sizeof cond[0].column, "%s", column);
                cond[0].value = key;
                int32_t count = 0;
                (void)LTB_count(table, cond, &count);
                std::vector<unsigned char> out(static_cast<size_t>(length) * 4 + 16);
                short n = 0;
                (void)LTB_select_to_buffer(table, cond, out.data(), &n, 4);
            }
            void *all = nullptr;
            short n = 0;
            if (LTB_load_table_into_buffer(table, nullptr, &all, &n, 0) == RC_OK)
                std::free(all);
        }
    }
    (void)LTB_disconnect();
    fuzz_drop_messages();
    return 0;
}
