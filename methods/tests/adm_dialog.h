// adm_dialog.h - an answering choose-from-list dialog for the administration
// tests: it remembers what it was offered (the preset rows, the title, the
// selection mode, the class it would list) and answers with rows of the
// preset picked by number, or with rows given outright, or with nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/types.h"
#include "methods/common/gen_util.h"
#include "methods/select/sellist.h"

namespace admtest {

using TextRow = std::map<std::string, std::string>;

struct Answer {
    std::vector<TextRow> rows; // these rows (text columns)
    std::vector<int> pick;     // and rows of the preset
};

struct DialogScript {
    std::vector<int> pick;          // rows of the preset to answer with
    std::vector<TextRow> rows;      // or these rows (text columns)
    std::vector<Answer> by_call;    // when given: the answer of each call in turn
    std::vector<TextRow> offered;   // what the preset held
    std::vector<std::string> titles; // one per call
    int calls = 0;
    int32_t mode = -1;
    std::string cls;
};

inline DialogScript &dialog_script()
{
    static DialogScript s;
    return s;
}

inline Array *answering_dialog(const char *, const char *, int32_t mode, Array *preset, MDscEl *, MDscEl *, MDscEl *,
                               const char *cls, short, const char *, const char *title, const char *, MethCtx *, short,
                               short *result)
{
    DialogScript &s = dialog_script();
    ++s.calls;
    s.mode = mode;
    s.cls = cls != nullptr ? cls : "";
    s.titles.push_back(title != nullptr ? title : "");
    s.offered.clear();
    for (int32_t i = 0; preset != nullptr && i < preset->row_count; ++i) {
        (void)ArrayMDscToRow(preset, i);
        TextRow r;
        for (short e = 0; preset->descr[e].name != nullptr; ++e)
            r[preset->descr[e].name] = gen::text_value(preset->descr, preset->descr[e].name);
        ArrayMDscToBase(preset);
        s.offered.push_back(std::move(r));
    }
    std::vector<TextRow> answer = s.rows;
    std::vector<int> pick = s.pick;
    if (!s.by_call.empty()) {
        const std::size_t n = static_cast<std::size_t>(s.calls - 1);
        answer = n < s.by_call.size() ? s.by_call[n].rows : std::vector<TextRow>{};
        pick = n < s.by_call.size() ? s.by_call[n].pick : std::vector<int>{};
    }
    for (int p : pick)
        if (p >= 0 && p < static_cast<int>(s.offered.size()))
            answer.push_back(s.offered[static_cast<std::size_t>(p)]);
    *result = answer.empty() ? 3 : 1;
    if (answer.empty())
        return nullptr;
    MDscEl *layout = nullptr;
    for (const auto &[name, value] : answer[0])
        (void)MDscAddEl(&layout, 1, name.c_str(), KDT_STR_TYPE, 81, 0, "");
    Array *a = nullptr;
    (void)ArrayCreateAdv(&a, layout, 1, 1, nullptr, 0, 0);
    for (const TextRow &r : answer) {
        MDscEl *row = nullptr;
        for (const auto &[name, value] : r)
            (void)MDscAddEl(&row, 1, name.c_str(), KDT_STR_TYPE, static_cast<short>(value.size() + 1), 0,
                            value.c_str());
        (void)ArrayAddRow(a, row, 0);
        MDscFree(row, 1);
    }
    return a;
}

// Installs the answering dialog for the scope of a test.
struct AnsweringDialog {
    SelDialog saved;
    AnsweringDialog() : saved(sel_dialog())
    {
        dialog_script() = {};
        sel_dialog() = &answering_dialog;
    }
    ~AnsweringDialog() { sel_dialog() = saved; }
};

} // namespace admtest
