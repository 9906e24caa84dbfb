// reports/setup/select_choice.cpp - the selection dialog's OK.
#include "reports/setup/select_choice.h"

#include "reports/setup/criteria.h"
#include "reports/sys_util.h"

#include <map>

namespace {

// The message of an empty choice of a catalogue criterion; "" for none.
std::string empty_choice_message(const std::string &code)
{
    static const std::map<std::string, std::string> messages{
        {"P_D", "Project"},        {"P_I", "Project"},        {"S_D", "Status"},  {"S_I", "Status"},
        {"T_D", "Document Type"},  {"T_I", "Item Type"},      {"L_D", "Classification"},
        {"L_I", "Classification"}, {"K_D", "Keyword"},        {"K_I", "Keyword"},
    };
    const auto m = messages.find(code);
    return m == messages.end() ? std::string() : "You must select at least one " + m->second + "!";
}

void warn(const std::string &text)
{
    mdlSysUtil::ShowMsg(text, std::nullopt, std::string("W"));
}

} // namespace

RwSelectOk rw_select_ok(RwPanelView &view, const std::string &code,
                        const std::vector<std::pair<std::string, int32_t>> &chosen, bool available_empty)
{
    const RwListCode *c = rw_list_code(code);
    RwSelection *state = c != nullptr ? rw_criterion_of(c->group, c->main) : nullptr;
    if (state == nullptr)
        return RwSelectOk::Closed;
    if (chosen.empty()) {
        if (c->in_order) {
            state->none = true;
            state->all = false;
            state->count = -1;
            return RwSelectOk::Closed;
        }
        // An empty choice of an EO criterion stays open without a message.
        if (const std::string m = empty_choice_message(code); !m.empty())
            warn(m);
        return RwSelectOk::Refused;
    }
    if (const int most = rw_max_columns(code); most > 0 && static_cast<int>(chosen.size()) > most) {
        warn("You can't select more then " + std::to_string(most) + " optional columns!");
        return RwSelectOk::Refused;
    }
    if (!c->in_order && available_empty) {
        state->all = true;
        view.set_text(c->box, c->box_index, "All");
        return RwSelectOk::Closed;
    }
    // Entries chosen: neither flag stands (a none flag left from the stored
    // rows would tell the report to use none of the entries the box shows).
    state->all = false;
    state->none = false;
    state->entries.clear();
    for (const auto &[text, id] : chosen)
        state->entries.emplace_back(text, c->with_ids ? id : 0);
    state->count = static_cast<int16_t>(chosen.size());
    view.set_text(c->box, c->box_index, rw_criterion_text(*state));
    return RwSelectOk::Closed;
}
