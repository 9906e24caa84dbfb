// cadbridge/cad_keyquery.cpp - the query of one object for the vault
// operations (cad_keyquery.h).
#include "cadbridge/cad_keyquery.h"

#include <cstring>
#include <vector>

namespace cad {

// All four calls run however far run got, so after an early failure some of them are handed
// members that are still null.
KeyQuery::~KeyQuery()
{
    PRL_QueryClose(&result_);
    PRL_FreeQBLSelectSet(&select_);
    PRL_FreeQBLCondArr(&conditions_);
    PRL_FreeQBLControlSet(&control_);
}

// Each step creates into a member without freeing what it held before, so one KeyQuery object
// serves one run.
int KeyQuery::run(const char *class_name, const Values &values)
{
    int rc = PRL_CreateQBLSelectSet(&select_);
    if (rc != 1) {
        failed_ = QueryStep::Select;
        return rc;
    }
    if ((rc = Set_Slct_tableNameStr(select_, cstr(class_name))) != 1) {
        failed_ = QueryStep::Table;
        return rc;
    }
    if ((rc = Set_Slct_tableAliasStr(select_, "TRG")) != 1) {
        failed_ = QueryStep::Alias;
        return rc;
    }
    std::vector<CadCondition> list;
    for (const auto &[name, value] : values) {
        if (!exact_value(value)) {
            debug("The value (%s) of (%s) is a pattern: no object is queried by it\n", value.c_str(), name);
            failed_ = QueryStep::Conditions;
            return 3;
        }
        // The conditions only point into values, which must outlive the descriptor call below. A
        // key and a revision become "key_attr = K" and "AND REVISION = R".
        list.push_back({list.empty() ? "" : "AND ", name, "=", value.c_str()});
    }
    // The row of null pointers ends the list, as no count is passed along.
    list.push_back({nullptr, nullptr, nullptr, nullptr});
    if ((rc = CAD_CreateConditionsDescriptor(select_, &conditions_, list.data())) != 1) {
        failed_ = QueryStep::Conditions;
        return rc;
    }
    if ((rc = CAD_CreateControlDescriptor(&control_, nullptr)) != 1) {
        failed_ = QueryStep::Control;
        return rc;
    }
    // Set before the call, so failed() names Query both when the run itself fails and when it
    // succeeds.
    failed_ = QueryStep::Query;
    return PRL_QueryByData(select_, control_, &result_);
}

void KeyQuery::log_failure(const StepLines &lines) const
{
    const char *line = lines[static_cast<std::size_t>(failed_)];
    if (line != nullptr)
        debug("%s", line);
}

bool plain_query_name(const char *text)
{
    return text != nullptr && *text != '\0' && std::strlen(text) < kField && std::strpbrk(text, " \t'\"") == nullptr;
}

bool exact_value(std::string_view text) { return text.find_first_of("*?") == std::string_view::npos; }

// Each special character gains one backslash: a*b? becomes a\*b\?, and text without any comes back
// unchanged.
std::string literal_value(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '*' || c == '?' || c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out;
}

int record_operation(const char *class_name, const char *key_attr, const char *key, const char *revision,
                     int (*operation)(QBLSelectSet *, ApiQueryHandle, short), const RecordLines &lines)
{
    // The null test comes first because the length and pattern tests read the text.
    const auto given = [](const char *t) {
        return t != nullptr && *t != '\0' && std::strlen(t) < kField && exact_value(t);
    };
    if (!plain_query_name(class_name) || !plain_query_name(key_attr) || !given(key) || !given(revision)) {
        warn("Error ! Unable to Check-Out document - invalid Doc_Key or Doc_revision.\n");
        debug("%s", lines.invalid);
        return 3;
    }
    KeyQuery q;
    int rc = q.run(class_name, {{key_attr, key}, {"REVISION", revision}});
    if (rc == 1) {
        PRL_MsgClearIntBuffer();
        // The operation works on the query's own select set and result, so q must stay alive until
        // it returns.
        rc = operation(q.select(), q.result(), 1);
        if (rc != 1)
            debug("%s", lines.failed);
    } else if (rc != 5) {
        // Finding nothing is no failed step, so 5 writes no debug line, though the API messages
        // are still shown below.
        q.log_failure(lines.query);
    }
    if (rc != 1)
        CAD_MsgDisplay();
    return rc;
}

// False until run has reached the control step and created the set.
bool KeyQuery::sql_report() const { return control_ != nullptr && Get_Ctrl_sql_report_flg(control_) != 0; }

} // namespace cad
