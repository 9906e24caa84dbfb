// readdb_record_fuzz.cpp - libFuzzer target for the loader's record parsers.
//
// The input is a data file: every line is split as a record of format N
// (NAME='value',...) and of format S ('value','value',...), and the whole
// file is read as a coding table. A crash or a sanitizer finding is a fault;
// an unreadable line is not.
#include "core/tests/fuzz/fuzz_quiet.h"
#include "programs/readdb/readdb.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    fuzz_silence();
    const std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<std::pair<std::string, std::string>> pairs;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        ldr_split_line(line, true, pairs);
        ldr_split_line(line, false, pairs);
        start = end + 1;
    }
    const std::string path = fuzz_folder() + "codes.txt";
    fuzz_write(path, text.data(), text.size());
    std::shared_ptr<CodeTable> table;
    (void)LoadCodeTable(path, "OLD", "NEW", table);
    fuzz_drop_messages();
    return 0;
}
