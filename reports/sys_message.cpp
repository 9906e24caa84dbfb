// reports/sys_message.cpp - system messages: numbered, multi-line texts of
// T03_SystemMessage_SE, read once when the global database opens.
#include "reports/rw_state.h"
#include "reports/work_db.h"

#include <algorithm>

namespace mdlAccesDbUtil {

std::string GetSysMessage(int16_t id, long sub_from, long sub_to, const std::string &separator)
{
    const auto &rows = rw().SysMessages;
    const bool second = rw_second_language();
    // The scan starts at (id, 0), or at the first row when there is none.
    auto start = std::find_if(rows.begin(), rows.end(), [id](const auto &r) { return r.id == id && r.sub == 0; });
    if (start == rows.end())
        start = rows.begin();
    std::string result;
    for (auto it = start; it != rows.end(); ++it) {
        if (it->id > id)
            break;
        if (it->id != id)
            continue;
        if (it->sub > sub_to)
            break;
        if (it->sub >= sub_from) {
            // A Null text in the chosen language counts as an empty line.
            const auto &text = second ? it->text_second : it->text;
            result += (text ? *text : std::string()) + separator;
        }
    }
    if (result.empty())
        return rw().CommonMsgText + " " + std::to_string(id);
    return result;
}

} // namespace mdlAccesDbUtil
