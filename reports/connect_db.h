// reports/connect_db.h - the product database: configuration, data source,
// connection and template folder (connect_db.cpp), single-row look-ups
// (lookups.cpp), and combo and selection-list filling (lists.cpp).
//
// The connection is the one esql connection of the process. A data source
// is a section of the user's data-source file (reports/rw_settings.h): it
// connects to "Database@Server" (PostgreSQL), or to "Database" alone (an
// SQLite file) when it names no server. Connecting reports 40059 for a
// source the file lacks and 40002 when the engine refuses the connection.
#pragma once

#include "reports/rw_list.h"
#include "reports/rw_rows.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

inline constexpr long kRwErrDataSource = 40000;
inline constexpr long kRwErrDriver = 40002;
inline constexpr long kRwErrNoSource = 40059;

// The program's own data source.
inline constexpr const char *kRwOwnDsn = "VeskZUV_REPORTS";

struct CheckRecord {
    std::string eo_id;
    int16_t time = 0;
    int32_t date = 0;
};

// Code table of a combo box: entry i is {code, text} of combo entry i.
using RwCodeTable = std::vector<std::array<std::string, 2>>;

namespace mdlConnectDbUtil {

bool ReadConfigFile();
bool CheckDataSource();
void FindDataSource();
bool ConnectZuvDb();
bool FindTemplateFolder();

std::string GetDbValue(const std::string &key_value, const std::string &key_column, const std::string &result_column,
                       const std::string &table, const std::string &second_key_value = "",
                       const std::string &second_key_column = "", const std::string &second_result_column = "",
                       std::string *second_result = nullptr);
bool GetItemDetails(const std::string &key, const std::string &revision, std::string *effectivity_text,
                    std::string *status_date_text, bool with_project = false, std::string *project_id = nullptr);
bool GetRevisionAtDate(const std::string &key, const std::string &revision, std::string *effective_revision,
                       const std::string &date, std::string *date_text);
bool AddObjectDetails(int16_t kind, const std::string &key, const std::string &revision);
// The fields of interface-file object n of a kind (0 ITEM .. 3 FOLDER) that
// the tool which wrote the file left out (a name, a status ...), from the
// product database; the fields the file gives stay as they are.
void CompleteObjectDetails(int16_t kind, int16_t n);
void GetCheckRecord(const std::string &key, const std::string &revision, bool item, CheckRecord *record);
// Mode "D": the date as "yyyy-MM-dd", nullopt when no date. Any other mode:
// the date in the short date format, "" when no date.
RwValue ZuvTextToDate(const std::string &digits, const std::string &mode = "D");
std::string FormatZuvDate(const RwValue &value);

void FillComboFromSql(RwCodeTable *table, RwListView *combo, const std::string &sql, bool clear = true,
                      const std::optional<std::string> &preselect = std::nullopt, bool show_code = true,
                      const std::vector<std::string> &values = {});
// nullopt (Empty) when nothing is selected.
RwValue GetComboArrayValue(const RwCodeTable &table, const RwListView &combo, int16_t column);
void FillSelectLists(RwListView *available, RwListView *chosen, const std::vector<std::string> &current_choice,
                     long chosen_count, int16_t all_chosen, int32_t source, const std::string &sql, bool with_ids,
                     const std::string &leading, std::optional<bool> none_chosen = std::nullopt,
                     const std::vector<std::string> &values = {});

} // namespace mdlConnectDbUtil

namespace clsProjectDataOps {
int16_t GetProjEffect();
void LoadProjData();
} // namespace clsProjectDataOps

// Closes the product database connection (mdlAccesDbUtil::CloseAll).
void rw_zuv_close();
// The failure of the last procedure that passes its errors to its caller
// (while ErrorTrapping is off): the standard error text; "" when none.
const std::string &rw_last_error();
void rw_set_last_error(const std::string &text);
// A date in the system's short date format.
std::string rw_short_date(int year, int month, int day);
