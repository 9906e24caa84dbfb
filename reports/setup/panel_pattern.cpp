// reports/setup/panel_pattern.cpp - the table-driven fill and save of the
// report setup panels.
#include "reports/setup/panel_pattern.h"

#include "reports/caches.h"
#include "reports/connect_db.h"
#include "reports/rw_list.h"
#include "reports/rw_state.h"
#include "reports/setup/fill_save.h"
#include "reports/sys_util.h"
#include "reports/work_db.h"

#include <charconv>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

namespace {

// Runs a panel from its table: a fill reads the setup row once and lets each step set its control,
// and a save collects the controls' values and writes them in one call. rw_register_panel puts
// both into a panel slot as callbacks over one shared copy of the table. The criteria hooks are
// shared by all panels and looked up at each fill or save, so they may be set before or after the
// panels are registered.
RwPanelCriteriaHooks &criteria_hooks()
{
    static RwPanelCriteriaHooks h;
    return h;
}

// Accepts text only when the whole of it, once trimmed, is a number: " 12 " gives 12, while "12a",
// an empty text and a number too large for long give no value.
std::optional<long> whole_number(const std::string &text)
{
    const std::string t = rw_trim(text);
    long value = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    if (ec != std::errc() || end != t.data() + t.size() || t.empty())
        return std::nullopt;
    return value;
}

// A missing list throws instead of being skipped, as the panel's table and the window must agree
// on the controls.
RwListView &panel_list(RwPanelView &view, const PanelField &field)
{
    RwListView *list = view.list(field.control, field.index);
    if (list == nullptr)
        throw std::runtime_error("The window has no list " + field.control + "(" +
                                 std::to_string(field.index) + ")");
    return *list;
}

// The result points into `panel.fill`, so it is valid only while the table lives and its steps
// stay unchanged. The first step with the column wins.
const PanelField *field_of(const PanelTable &panel, const std::string &column)
{
    for (const PanelStep &step : panel.fill)
        if (rw_iequals(step.field.column, column))
            return &step.field;
    return nullptr;
}

RwValue saved_value(RwPanelView &view, const PanelField &field)
{
    switch (field.kind) {
    case PanelFieldKind::Text:
    case PanelFieldKind::Requester:
        return view.text(field.control, field.index);
    case PanelFieldKind::List:
    case PanelFieldKind::Language:
        // A position of -1 is stored as "-1", which rw_panel_choose later restores as no choice.
        return std::to_string(static_cast<int16_t>(view.list_index(field.control, field.index)));
    case PanelFieldKind::YesNo:
    case PanelFieldKind::State:
        return std::string(view.checked(field.control, field.index) ? "1" : "0");
    case PanelFieldKind::Criteria:
        break;
    }
    // A criteria box has no value of its own for the setup row.
    return std::nullopt;
}

} // namespace

RwValue rw_panel_stored(const RwSetupRowValues &row, const std::string &column)
{
    // The row's keys are upper-cased, so the column is too. A missing column and a stored Null
    // look the same to the caller.
    const auto it = row.find(rw_upper(column));
    return it == row.end() ? RwValue() : it->second;
}

// The null value applies to Null alone: an empty text is false even when Null would be true. "-1"
// and "2" are true, "0" is false.
bool rw_panel_flag(const RwValue &value, bool null_value)
{
    if (!value)
        return null_value;
    if (const auto n = whole_number(*value))
        return *n != 0;
    const std::string t = rw_upper(rw_trim(*value));
    return t == "TRUE" || t == "YES";
}

void rw_panel_choose(RwListView &list, const RwValue &position, int null_position)
{
    // The null position goes through the same checks as a stored one. In a list of 5 entries, "7"
    // and "abc" both select entry 0, while "-1" clears the choice; an empty list gets -1.
    std::optional<long> p = position ? whole_number(*position) : std::optional<long>(null_position);
    if (p && *p == -1) {
        list.select(-1);
        return;
    }
    if (!p || *p < 0 || *p >= list.count())
        p = list.count() > 0 ? 0 : -1;
    list.select(static_cast<int>(*p));
}

void rw_panel_fill_field(PanelFill &fill, const PanelField &field)
{
    const RwValue value = rw_panel_stored(fill.row, field.column);
    switch (field.kind) {
    case PanelFieldKind::Text:
        fill.view.set_text(field.control, field.index, value ? *value : field.null_text);
        break;
    case PanelFieldKind::Requester:
        // With `set_yn` false the box is emptied even when a requester is stored.
        fill.view.set_text(field.control, field.index, fill.set_yn && value ? *value : "");
        break;
    case PanelFieldKind::List:
    case PanelFieldKind::Language: {
        RwListView &list = panel_list(fill.view, field);
        // The list must be filled before a position is chosen, because the range check uses its
        // count.
        mdlAccesDbUtil::FillComboList(&list, field.combo_list);
        int null_position = 0;
        if (field.kind == PanelFieldKind::Language) {
            const auto it = rw().GlobalDefaults.find("DV_SETUPLANGUAGE");
            const RwValue general = it == rw().GlobalDefaults.end() ? RwValue() : it->second;
            // The general language counts only when the panel's own is Null; a general value that
            // is missing or no number gives entry 0.
            null_position = static_cast<int>(general ? whole_number(*general).value_or(0) : 0);
        }
        rw_panel_choose(list, value, null_position);
        break;
    }
    case PanelFieldKind::YesNo:
    case PanelFieldKind::State:
        fill.view.set_checked(field.control, field.index, rw_panel_flag(value, field.null_checked));
        break;
    case PanelFieldKind::Criteria:
        break; // a step of its own in the fill
    }
}

void rw_panel_fill_forced_off(PanelFill &fill, const PanelField &field, bool off)
{
    bool on = rw_panel_flag(rw_panel_stored(fill.row, field.column), field.null_checked);
    if (off) {
        // Saving reads the check mark, so a box forced off is also stored as "0", even where "1"
        // stood before.
        on = false;
        fill.view.set_enabled(field.control, field.index, false);
    }
    fill.view.set_checked(field.control, field.index, on);
}

void rw_panel_fill_effectivity(PanelFill &fill, const PanelField &field)
{
    rw_panel_fill_forced_off(fill, field, clsProjectDataOps::GetProjEffect() == -1);
}

PanelTable rw_panel_saving_what_it_fills(std::vector<PanelStep> fill)
{
    // The steps are moved into the panel first, so the loop must read `panel.fill` and not the
    // emptied parameter.
    PanelTable panel{std::move(fill), {}};
    for (const PanelStep &step : panel.fill)
        if (!step.field.column.empty())
            panel.save.push_back(step.field.column);
    return panel;
}

bool rw_panel_fill(const PanelTable &panel, RwPanelView &view, frmStartState &state, bool set_yn)
{
    RwWorkDb *db = rw().LocalDb.get();
    RwSetupRowValues row;
    // Shown only when there is no database; a failed read puts its own text here.
    std::string error = "The local report database is not open";
    if (db == nullptr || !rw_read_setup_row(*db, &row, &error)) {
        mdlSysUtil::ShowMsg(rw_error_text(0, error));
        return false;
    }
    PanelFill fill{view, state, row, set_yn};
    for (const PanelStep &step : panel.fill) {
        // A step's own rule comes first, even for a criteria field. Steps run in table order, so a
        // later rule may build on controls filled earlier.
        if (step.run)
            step.run(fill, step.field);
        else if (step.field.kind != PanelFieldKind::Criteria)
            rw_panel_fill_field(fill, step.field);
        else if (criteria_hooks().fill && !criteria_hooks().fill(view, step.field))
            return false; // its failure has been shown
    }
    return true;
}

bool rw_panel_save(const PanelTable &panel, RwPanelView &view)
{
    RwSetupValues values;
    for (const std::string &column : panel.save) {
        const PanelField *field = field_of(panel, column);
        // All values are collected before the write, so a column without a field throws with
        // nothing stored.
        if (field == nullptr)
            throw std::logic_error("No field saves " + column);
        values.emplace_back(column, saved_value(view, *field));
    }
    std::vector<PanelField> criteria;
    for (const PanelStep &step : panel.fill)
        if (step.field.kind == PanelFieldKind::Criteria)
            criteria.push_back(step.field);
    RwWorkDb *db = rw().LocalDb.get();
    long number = 0;
    std::string error = "The local report database is not open";
    // The criteria hook takes over the whole write, setup values included, but only for a panel
    // with a criteria box and with the hook set; otherwise the setup row is written alone.
    const bool saved = db != nullptr && (criteria.empty() || !criteria_hooks().save
                                             ? rw_write_setup_row(*db, values, &number, &error)
                                             : criteria_hooks().save(*db, values, criteria, &number, &error));
    if (!saved) {
        mdlSysUtil::ShowMsg(rw_error_text(number, error));
        return false;
    }
    return true;
}

void rw_set_panel_criteria_hooks(RwPanelCriteriaHooks hooks)
{
    criteria_hooks() = std::move(hooks);
}

void rw_register_panel(int kind, int tab, const PanelTable &panel)
{
    // Both callbacks own the copy together, so the caller's table may be a temporary.
    auto shared = std::make_shared<const PanelTable>(panel);
    RwSetupPanel &slot = rw_setup_panel(kind, tab);
    slot.fill = [shared](RwPanelView &view, frmStartState &state, bool set_yn) {
        return rw_panel_fill(*shared, view, state, set_yn);
    };
    slot.save = [shared](RwPanelView &view) { return rw_panel_save(*shared, view); };
}
