// readdb_job_fuzz.cpp - libFuzzer target for the loader's job-file reader.
//
// The input is a job file: its statements are read one by one until the end
// (or a refusal), each is split into its items, and the directives the run
// looks up are read from it. A crash or a sanitizer finding is a fault; a
// refused statement is not.
#include "core/result.h"
#include "core/tests/fuzz/fuzz_quiet.h"
#include "programs/readdb/readdb.h"
#include "programs/readdb/readdb_items.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 8192)
        return 0;
    fuzz_silence();
    FILE *job = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (job == nullptr)
        return 0;
    ldr_reset_reader();
    std::string statement;
    for (int i = 0; i < 64; ++i) {
        bool found = false;
        const short r = get_next_record(job, statement, found);
        if (r != LDR_OK || !found)
            break;
        std::vector<JobItem> items;
        std::string error;
        (void)ldr_split_items(statement, items, error);
        std::string value;
        for (const char *directive : {"$TABLE", "$FILE", "$OPER_DEFAULT", "$SELECT", "$FORMAT", "$TRANSACTION"})
            get_directive_value(statement, directive, value, 80);
        ldr_squeeze(statement);
        ldr_words(statement);
    }
    std::fclose(job);
    fuzz_drop_messages();
    return 0;
}
