// tools/erp_extract.h - the extract of items and their part lists to the ERP.
//
// For each item of the list the extract walks the product structure down
// from the item, sends every item reached once per target ERP project, sends
// the part-list links of every item (or one leaf record for an item without
// children), logs the outcome per item revision and project in BOM_HISTORY
// and marks transferred items with TRANS_VESK 2. Connectivity 0 writes the
// interface tables of this database (ZXDPR410, ZXDPR520, ZXDPR620, ZXDPR761,
// ZXLST761), connectivity 1 sends records through the export library.
//
// Mode 1 commits every record and goes on after failures; mode 2 leaves the
// commit to the caller while the run succeeds and, at the first failure,
// rolls everything back but the failure's BOM_HISTORY row. Items of the ERP
// (IN_HOUSE 1) are never sent.
//
// Target projects: names separated by the character 28; "STANDARD" and the
// empty text stand for the blank project. The link class and the unit
// effectivity table derived from it must be tables of the schema.
#pragma once

#include "core/result.h"
#include "tools/erp_log.h"

#include <cstdint>
#include <string>
#include <vector>

struct Array;
struct MDscEl;

inline constexpr char ERP_PROJECT_SEPARATOR = '\x1c';

// 1, or the code of the failure that ended the run (2: an ERP item of the list).
[[nodiscard]] Rc DCOM_Extract_Exec(Array *items, short levels, const char *projects, int32_t date, short mode,
                                   const char *link_class, const char *owner, short connectivity);

// The key of a log record from a source row: ITEM_KEY, REVISION, and
// PROJECT as the target project.
void DCOM_PrepearLogMDsc(const MDscEl *source, ErpLogRecord &log);
// One BOM_HISTORY write (tools/erp_log.h): status of the item (which 1), of
// its part list (which 2) or both (3). commit: commit the write. 1 or the
// write's failure.
Rc DCOM_LogTranfer(const ErpLogRecord &log, short status, short which, bool commit);
// The same where the transfer's own result stands whatever the log row gives
// (a write that fails is reported by the store).
void log_transfer(const ErpLogRecord &log, short status, short which, bool commit);
// 1, or 3 with W-0043-MULTIPLE_REVISIONS when ZXDPR410 holds another revision
// of the item for the project.
[[nodiscard]] Rc DCOM_check_revision_sequence(const std::string &item_key, const std::string &revision,
                                              const std::string &project);
// The link effectivity mode of the project that owns the item.
[[nodiscard]] Rc get_item_project_effe_mode(int32_t *mode, const char *item_key);
// Splits a target project text ("STANDARD" becomes the blank project "").
std::vector<std::string> erp_split_projects(const char *projects);
