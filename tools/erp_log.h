// tools/erp_log.h - the key of one BOM_HISTORY row of the ERP extract: the
// item revision and target project whose transfer it records.
#pragma once

#include <cstdint>
#include <string>

struct ErpLogRecord {
    std::string item_key, revision, to_project;
    int32_t checked_date = 0;
    int16_t checked_time = -1; // HHMM; -1 now
};
