// cadbridge/cad_keyquery.cpp - the query of one object for the vault
// operations (cad_keyquery.h).
#include "cadbridge/cad_keyquery.h"

#include <vector>

namespace cad {

KeyQuery::~KeyQuery()
{
    PRL_QueryClose(&result_);
    PRL_FreeQBLSelectSet(&select_);
    PRL_FreeQBLCondArr(&conditions_);
    PRL_FreeQBLControlSet(&control_);
}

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
    for (const auto &[name, value] : values)
        list.push_back({list.empty() ? "" : "AND ", name, "=", value.c_str()});
    list.push_back({nullptr, nullptr, nullptr, nullptr});
    if ((rc = CAD_CreateConditionsDescriptor(select_, &conditions_, list.data())) != 1) {
        failed_ = QueryStep::Conditions;
        return rc;
    }
    if ((rc = CAD_CreateControlDescriptor(&control_, nullptr)) != 1) {
        failed_ = QueryStep::Control;
        return rc;
    }
    failed_ = QueryStep::Query;
    return PRL_QueryByData(select_, control_, &result_);
}

void KeyQuery::log_failure(const StepLines &lines) const
{
    const char *line = lines[static_cast<std::size_t>(failed_)];
    if (line != nullptr)
        debug("%s", line);
}

bool KeyQuery::sql_report() const { return control_ != nullptr && Get_Ctrl_sql_report_flg(control_) != 0; }

} // namespace cad
