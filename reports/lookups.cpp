// reports/lookups.cpp - single values and small records of the product
// database, and the system's integer dates as dates and texts.
#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/intf_file.h"
#include "reports/product_query.h"
#include "reports/rw_state.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include "platform/esql/esql.h"

#include <QDate>
#include <QLocale>
#include <QString>

namespace {

// Reads single values and records of the product database by key and turns its digit dates into
// texts. Most readers go through look_up, which shows a database error at once; object_fields
// leaves the error in the last-error text and LoadProjData falls back to a default.
// AddObjectDetails and CompleteObjectDetails both take their values from object_fields and write
// them to numbered interface-file records, whose counters live in the shared state. Dates pass
// through ZuvTextToDate, which gives ISO text for calculation or the system's short format for
// display.
constexpr const char *kOpenEnd = "2147483647";

// Runs a look-up; on failure shows the standard error text and gives false.
bool look_up(const std::string &sql, const std::vector<std::string> &values, RwRows *rows)
{
    // The row limit is 1, so callers look at rows[0] only, after checking that there is one.
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 1, rows) == 0)
        return true;
    mdlSysUtil::ShowMsg(rw_zuv_error_text());
    return false;
}

// Null or an unreadable text gives an invalid QDate, which callers test with isValid().
QDate iso_date(const RwValue &v)
{
    return v ? QDate::fromString(QString::fromStdString(*v), "yyyy-MM-dd") : QDate();
}

std::string short_date(const QDate &d)
{
    return QLocale::system().toString(d, QLocale::ShortFormat).toStdString();
}

// Year first and fixed width, so comparing two such texts as strings compares the dates.
std::string today_digits()
{
    return QDate::currentDate().toString("yyyyMMdd").toStdString();
}

} // namespace

std::string rw_short_date(int year, int month, int day)
{
    return short_date(QDate(year, month, day));
}

namespace mdlConnectDbUtil {

// Mode "D", in either case, gives yyyy-MM-dd, or Null when the digits are no date. Every other
// mode gives the system's short date, or an empty text when they are no date.
RwValue ZuvTextToDate(const std::string &digits, const std::string &mode)
{
    const bool date_mode = rw_upper(mode) == "D";
    if (digits.size() < 2)
        return date_mode ? RwValue() : RwValue(std::string());
    // The year is the first four characters, the month the next two, the day the last two:
    // "20240315" becomes "2024/03/15". The open end "2147483647" becomes "2147/48/47", which is no
    // valid date and so ends in the empty result.
    const std::string text = digits.substr(0, 4) + "/" + (digits.size() > 4 ? digits.substr(4, 2) : "") + "/" +
                             digits.substr(digits.size() - 2);
    const QDate d = QDate::fromString(QString::fromStdString(text), "yyyy/MM/dd");
    if (!d.isValid())
        return date_mode ? RwValue() : RwValue(std::string());
    if (date_mode)
        return d.toString("yyyy-MM-dd").toStdString();
    return short_date(d);
}

std::string FormatZuvDate(const RwValue &value)
{
    if (!value)
        return {};
    const std::string v = rw_trim(*value);
    // The two extreme integers mark open limits and must be caught before the digits are cut into
    // date parts.
    if (v == "-2147483647")
        return {};
    if (v == kOpenEnd)
        return "Forever";
    // substr throws when it starts beyond the end, so a text that is too short gives empty parts
    // instead.
    auto part = [&v](std::size_t from, std::size_t n) { return from < v.size() ? v.substr(from, n) : std::string(); };
    std::string dashed;
    QDate d;
    if (v.size() == 6) {
        dashed = part(0, 2) + "-" + part(2, 2) + "-" + part(4, 2);
        d = QDate::fromString(QString::fromStdString(dashed), "yy-MM-dd");
    } else {
        dashed = part(0, 4) + "-" + part(4, 2) + "-" + part(6, 2);
        d = QDate::fromString(QString::fromStdString(dashed), "yyyy-MM-dd");
    }
    // Digits that form no date are still shown, with dashes: "20241350" gives "2024-13-50".
    return d.isValid() ? short_date(d) : dashed;
}

std::string GetDbValue(const std::string &key_value, const std::string &key_column, const std::string &result_column,
                       const std::string &table, const std::string &second_key_value,
                       const std::string &second_key_column, const std::string &second_result_column,
                       std::string *second_result)
{
    // Table and column names cannot be bound as parameters and are joined into the SQL, so each
    // must pass as an identifier first. The key values are bound.
    for (const std::string *name : {&key_column, &result_column, &table})
        if (!esql_valid_identifier(*name)) {
            mdlSysUtil::ShowMsg(rw_error_text(-201, "invalid name " + *name));
            return {};
        }
    // An empty second name means that the part is not wanted, so only names that are given are
    // checked.
    if ((!second_key_column.empty() && !esql_valid_identifier(second_key_column)) ||
        (!second_result_column.empty() && !esql_valid_identifier(second_result_column))) {
        mdlSysUtil::ShowMsg(rw_error_text(-201, "invalid name"));
        return {};
    }
    std::string sql = "SELECT " + result_column;
    if (!second_result_column.empty())
        sql += ", " + second_result_column;
    sql += " FROM " + table + " WHERE " + key_column + " = ?";
    std::vector<std::string> values{key_value};
    if (!second_key_column.empty()) {
        sql += " AND " + second_key_column + " = ?";
        values.push_back(second_key_value);
    }
    RwRows rows;
    // A database error and a missing row both return an empty text; only the error is shown.
    if (!look_up(sql, values, &rows) || rows.empty())
        return {};
    // The second result is written only for a value that is not Null, so the caller's earlier
    // content survives otherwise.
    if (!second_result_column.empty() && rows.rows[0][1] && second_result != nullptr)
        *second_result = *rows.rows[0][1];
    return rw_text(rows.rows[0][0]);
}

// Gives the date to show for a revision's effectivity and the date of its status. The two texts
// are set to an empty status date and today's date before the first query, so they hold these
// defaults when it returns false there. A failure of the project query also returns false and
// leaves them.
bool GetItemDetails(const std::string &key, const std::string &revision, std::string *effectivity_text,
                    std::string *status_date_text, bool with_project, std::string *project_id)
{
    const QDate today = QDate::currentDate();
    *status_date_text = "";
    *effectivity_text = short_date(today);
    const std::string now = today_digits();
    RwRows rows;
    if (!look_up("SELECT DATE_EFF_FROM, DATE_EFF_THRU, STATUS, DATE_APPROVAL, CREATE_DATE FROM ITEM"
                 " WHERE ITEM_KEY = ? AND REVISION = ?",
                 {key, revision}, &rows))
        return false;
    if (rows.empty())
        return false;
    const auto &row = rows.rows[0];
    // The owning project, read apart: an item without one still has its dates.
    if (with_project && project_id != nullptr) {
        RwRows owner;
        if (!look_up("SELECT PROJECT_ID FROM ITEM_PROJECT WHERE ITEM_KEY = ? AND ZZ_OWNER = 1", {key}, &owner))
            return false;
        *project_id = owner.empty() ? std::string() : rw_text(owner.rows[0][0]);
    }
    const std::string from = rw_trim(rw_text(row[0])), thru = rw_trim(rw_text(row[1]));
    // Status "7" selects the approval date; any other status shows the creation date.
    const bool approved = rw_trim(rw_text(row[2])) == "7";
    *status_date_text = rw_text(ZuvTextToDate(rw_trim(rw_text(approved ? row[3] : row[4])), "S"));
    // The window includes its first day and excludes its last. The limits are compared as text,
    // and the open end "2147483647" sorts after "20240315" because its third character is larger.
    // Equal limits make an empty window, for which today is shown too.
    if ((from <= now && now < thru) || from == thru) {
        *effectivity_text = short_date(today);
    } else if (thru <= now) {
        // The window has ended. As thru is excluded, the last effective day is the one before:
        // 20240401 gives 31 March 2024.
        const QDate end = iso_date(ZuvTextToDate(thru, "D"));
        *effectivity_text = end.isValid() ? short_date(end.addDays(-1)) : std::string();
    } else {
        // The window lies ahead, so its first day is shown; a start at the open end, or one that
        // is no date, falls back to today.
        const QDate start = iso_date(ZuvTextToDate(from, "D"));
        *effectivity_text = from == kOpenEnd || !start.isValid() ? short_date(today) : short_date(start);
    }
    return true;
}

// Returns true only when the given revision itself is effective on the date. False with a filled
// effective_revision names another revision that is, and false with an empty one means that none
// was found. After a bad date or a failed query effective_revision keeps its earlier content, so a
// caller should clear it beforehand to tell these cases apart.
bool GetRevisionAtDate(const std::string &key, const std::string &revision, std::string *effective_revision,
                       const std::string &date, std::string *date_text)
{
    *date_text = date;
    long d = 0;
    if (!rw_date_digits(date, &d)) {
        mdlSysUtil::ShowMsg(rw_error_text(13, "Type mismatch"));
        return false;
    }
    // The limits work as in GetItemDetails, from included and thru excluded. Only the number made
    // from the date is joined into the SQL, not the typed text.
    const std::string window =
        " AND DATE_EFF_FROM <= " + std::to_string(d) + " AND DATE_EFF_THRU > " + std::to_string(d);
    RwRows rows;
    if (!look_up("SELECT REVISION FROM ITEM WHERE ITEM_KEY = ? AND REVISION = ?" + window, {key, revision}, &rows))
        return false;
    if (!rows.empty()) {
        *effective_revision = revision;
        return true;
    }
    if (!look_up("SELECT REVISION FROM ITEM WHERE ITEM_KEY = ?" + window, {key}, &rows))
        return false;
    if (!rows.empty()) {
        *effective_revision = rw_trim(rw_text(rows.rows[0][0]));
    } else {
        effective_revision->clear();
        // With no revision effective, date_text is overwritten with the effectivity text of the
        // requested revision, so it may no longer show the date asked for.
        std::string status_date;
        (void)GetItemDetails(key, revision, date_text, &status_date);
    }
    return false;
}

namespace {

// The interface-file fields of one object as the product database holds
// them; false when the object is not there (a database error is left in
// rw_last_error()).
using ObjectFields = std::vector<std::pair<const char *, std::string>>;
// The first switch fixes the column order and the second reads the row by position, so a change to
// a SELECT must be matched in the field list of the same kind. The status is column 1 in each of
// the four queries, which lets it be looked up once for all kinds.
bool object_fields(int16_t kind, const std::string &key, const std::string &revision, ObjectFields *fields)
{
    std::string sql;
    std::vector<std::string> values{key, revision};
    switch (kind) {
    case 0:
        sql = "SELECT ITEM_NAME, STATUS, DATE_APPROVAL, CREATE_DATE FROM ITEM WHERE ITEM_KEY = ? AND REVISION = ?";
        break;
    case 1:
        sql = "SELECT DOC_NAME, STATUS, DATE_APPROVAL, CREATE_DATE FROM DOC WHERE DOC_KEY = ? AND REVISION = ?";
        break;
    case 2:
        sql = "SELECT DESCRIPTION, STATUS, CREATE_DATE, PROJECT_ID FROM EO WHERE EO_ID = ?";
        // An EO is found by its ID alone; the revision is dropped so that the values match the
        // single "?".
        values.pop_back();
        break;
    default:
        sql = "SELECT FOLDER_NAME, STATUS, DATE_APPROVAL, CREATE_DATE, FOLDER_TYPE FROM FOLDER"
              " WHERE FOLDER_KEY = ? AND REVISION = ?";
        break;
    }
    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql(sql), values, 1, &rows) != 0) {
        // The error is stored, not shown, so the caller can decide; mdlAddObject::AddObject shows
        // it after undoing its changes.
        rw_set_last_error(rw_zuv_error_text());
        return false;
    }
    if (rows.empty())
        return false;
    const auto &row = rows.rows[0];
    auto date_text = [](const RwValue &v) { return rw_text(ZuvTextToDate(rw_trim(rw_text(v)), "S")); };
    const std::string status =
        rw_trim(mdlAccesDbUtil::GetUdcShortDescr(kind == 2 ? "UNCH_EO_STATUS" : "UNCH_STATUS", row[1]));
    switch (kind) {
    case 0:
        *fields = {{"ITEM_KEY", key}, {"ITEM_NAME", rw_trim(rw_text(row[0]))}, {"REVISION", revision},
                   {"STATUS_SDSC", status}, {"DATE_APPROVAL", date_text(row[2])}, {"CREATE_DATE", date_text(row[3])}};
        break;
    case 1:
        *fields = {{"DOC_KEY", key}, {"DOC_NAME", rw_text(row[0])}, {"REVISION", revision},
                   {"STATUS_SDSC", status}, {"DATE_APPROVAL", date_text(row[2])}, {"CREATE_DATE", date_text(row[3])}};
        break;
    case 2:
        *fields = {{"EO_ID", key}, {"DESCRIPTION", rw_trim(rw_text(row[0]))}, {"STATUS_SDSC", status},
                   {"CREATE_DATE", date_text(row[2])}, {"PROJECT_ID", rw_trim(rw_text(row[3]))}};
        break;
    default:
        *fields = {{"FOLDER_KEY", key}, {"FOLDER_NAME", rw_trim(rw_text(row[0]))}, {"REVISION", revision},
                   {"STATUS_SDSC", status},
                   {"FOLDER_TYPE_SDSC", rw_trim(mdlAccesDbUtil::GetUdcShortDescr("FOLDER_TYPE", row[4]))}};
        break;
    }
    return true;
}

// Indexed by kind, in the same order as the cases of object_fields.
constexpr const char *kRecords[] = {"ITEM", "DOC", "EO", "FOLDER"};

} // namespace

// Adds one object as the next numbered record of its kind. A failure of the read comes before the
// first write, but an exception later on can leave entries behind; mdlAddObject::AddObject wraps
// this call to put them back.
bool AddObjectDetails(int16_t kind, const std::string &key_in, const std::string &revision_in)
{
    if (kind < 0 || kind > 3)
        return false;
    const std::string key = rw_trim(key_in), revision = rw_trim(revision_in);
    ObjectFields fields;
    if (!object_fields(kind, key, revision, &fields))
        return false;
    const std::string record = kRecords[kind];
    // The RELATION entry of a kind is written once, while its value is still empty, ahead of the
    // first numbered record.
    if (mdlIntfFileUtil::GetIntfValue(record, "").empty())
        mdlIntfFileUtil::PutIntfValue(record, "", "RELATION=" + record);
    RwState &s = rw();
    // A reference, so the increment at the end changes the counter in the shared state.
    int16_t &count = kind == 0 ? s.IntfItemCount : kind == 1 ? s.IntfDocCount : kind == 2 ? s.IntfEoCount : s.IntfFolderCount;
    // Records are numbered from 1: with a count of 2, the next item is "ITEM3".
    const std::string name = record + std::to_string(count + 1);
    if (kind == 0)
        (void)mdlIntfFileUtil::AddItemEntries(name);
    else if (kind == 1)
        (void)mdlIntfFileUtil::AddDocProjectEntry(name);
    for (const auto &[field, value] : fields)
        mdlIntfFileUtil::PutIntfValue(name, field, value);
    // Counted only after every field is written, so the counter does not include a record cut
    // short by an exception.
    ++count;
    return true;
}

// Fills the gaps of record n, counted from 1, from the database. It identifies the object by the
// key and revision already in the record, and does nothing when the key is empty or the object is
// not found.
void CompleteObjectDetails(int16_t kind, int16_t n)
{
    if (kind < 0 || kind > 3 || n < 1)
        return;
    const std::string name = kRecords[kind] + std::to_string(n);
    const char *key_field = kind == 0 ? "ITEM_KEY" : kind == 1 ? "DOC_KEY" : kind == 2 ? "EO_ID" : "FOLDER_KEY";
    const std::string key = rw_trim(mdlIntfFileUtil::GetIntfValue(name, key_field));
    if (key.empty())
        return;
    ObjectFields fields;
    if (!object_fields(kind, key, rw_trim(mdlIntfFileUtil::GetIntfValue(name, "REVISION")), &fields))
        return;
    // Only empty fields are filled, so values already in the interface file win over those of the
    // database, and empty database values are not written.
    for (const auto &[field, value] : fields)
        if (mdlIntfFileUtil::GetIntfValue(name, field).empty() && !value.empty())
            mdlIntfFileUtil::PutIntfValue(name, field, value);
}

// Changes only the members for which a value was read. After an error, without a row or for a Null
// column they keep their content, so the caller sets the defaults beforehand.
void GetCheckRecord(const std::string &key, const std::string &revision, bool item, CheckRecord *record)
{
    const std::string sql = item ? "SELECT EO_ID, CHECKED_TIME, CHECKED_DATE FROM CHECK_ITEM"
                                   " WHERE ITEM_KEY_TO = ? AND REVISION_TO = ? AND CHECK_TYPE = 0"
                                 : "SELECT EO_ID, CHECKED_TIME, CHECKED_DATE FROM CHECK_DOC"
                                   " WHERE DOC_KEY_TO = ? AND REVISION_TO = ? AND CHECK_TYPE = 0";
    RwRows rows;
    if (!look_up(sql, {key, revision}, &rows) || rows.empty())
        return;
    const auto &row = rows.rows[0];
    if (row[0])
        record->eo_id = rw_trim(*row[0]);
    if (row[1])
        record->time = static_cast<int16_t>(std::atoi(row[1]->c_str()));
    if (row[2])
        record->date = static_cast<int32_t>(std::atol(row[2]->c_str()));
}

} // namespace mdlConnectDbUtil

namespace clsProjectDataOps {

void LoadProjData()
{
    clsProjectData &p = rw().ProjectData;
    if (p.ProjDataLoaded)
        return;
    // Set before the query, so a missing connection, a failed read or an absent setting is not
    // tried again while the flag stays set; the mode is then -1.
    p.ProjDataLoaded = true;
    p.EffectMode = -1;
    if (!rw().ZuvConnection)
        return;
    RwRows rows;
    if (rw_zuv_query(mdlSysUtil::PrepareSql("SELECT PREF_VALUE FROM PROJ_CONFIG WHERE PROJECT_ID = ? AND PREF_NAME = ?"),
                     {rw().IntfProjectId, "EFFE_MODE"}, 1, &rows) != 0 ||
        rows.empty() || !rows.rows[0][0])
        return;
    char *end = nullptr;
    const std::string text = rw_trim(*rows.rows[0][0]);
    const long v = std::strtol(text.c_str(), &end, 10);
    // The text must be a number to its end and fit 16 bits: "3x" and "40000" both leave -1.
    if (end != nullptr && *end == '\0' && v >= -32768 && v <= 32767)
        p.EffectMode = static_cast<int16_t>(v);
}

// The first call does the read, later calls return the stored mode.
int16_t GetProjEffect()
{
    LoadProjData();
    return rw().ProjectData.EffectMode;
}

} // namespace clsProjectDataOps
