// product/effe_record.cpp - value copies between a class's record and other
// descriptors through an index of the record's names (see effe_record.h).
#include "product/effe_record.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/mdsc.h"
#include "core/mdsc_edit.h"
#include "core/settings.h"
#include "db/element_names.h"

namespace {

// A class's record layout as the copies by name meet it. While names are
// compared as they stand, a name in the form the look-up compares as it is
// (not empty, no small letter, no trailing blank) and met once in the
// record is found at its one place. When every name of the record is such
// (plain), a copy by name between the record and another descriptor finds
// each element through the index of the record's names, and a row in the
// record's layout is copied element by element in order: each element
// then gets what the look-up by name gives it. Kept by the class and the
// record's names.
struct RecordNames {
    std::string cls;
    ElementNames names;
    std::string block;                                  // the names, each ended by its zero
    std::unordered_map<std::string_view, short> places; // into block
    bool plain = false;
};

bool name_in_normal_form(const char *name)
{
    bool normal = name[0] != '\0';
    for (const char *c = name; normal && *c; ++c)
        normal = !(*c >= 'a' && *c <= 'z') && !(*c == ' ' && c[1] == '\0');
    return normal;
}

const RecordNames &record_names(const std::string &cls, const MDscEl *record)
{
    static std::vector<std::unique_ptr<RecordNames>> kept; // most recent first
    for (const std::unique_ptr<RecordNames> &r : kept)
        if (r->cls == cls && r->names.same(record))
            return *r;
    auto r = std::make_unique<RecordNames>();
    r->cls = cls;
    r->names = ElementNames::of(record);
    std::vector<std::size_t> offsets;
    r->plain = true;
    for (short i = 0; record[i].name; ++i) {
        r->plain = r->plain && name_in_normal_form(record[i].name);
        offsets.push_back(r->block.size());
        r->block.append(record[i].name).push_back('\0');
    }
    for (std::size_t i = 0; r->plain && i < offsets.size(); ++i)
        r->plain = r->places.emplace(std::string_view(r->block.data() + offsets[i]), static_cast<short>(i)).second;
    if (!r->plain)
        r->places.clear();
    if (kept.size() == 8)
        kept.pop_back();
    kept.insert(kept.begin(), std::move(r));
    return *kept[0];
}

// The record's names when copies may go through them, else null. Asked
// again at each copy (a nested check may put others in their place).
const RecordNames *plain_record(const std::string &cls, const MDscEl *record)
{
    const ProcSettings *st = settings_get();
    if (st->complex_names_exact != 0 || st->complex_names_loose != 0)
        return nullptr;
    const RecordNames &r = record_names(cls, record);
    return r.plain ? &r : nullptr;
}

} // namespace

namespace effe {

// Copies a stored row's values into the class's record, as MDscCopyValues
// does. whole: the row has the record's layout (whole_record).
Rc copy_stored_into_record(const std::string &cls, MDscEl *record, const MDscEl *stored, bool whole)
{
    if (whole && record && stored && plain_record(cls, record))
        return MDscCopyValuesByOrder(record, stored, 0);
    return MDscCopyValues(record, stored, 0);
}

// Copies values into the class's record, as MDscCopyValues does: each
// record element, in order, from the first element of its name in source.
Rc copy_into_record(const std::string &cls, MDscEl *record, const MDscEl *source)
{
    const RecordNames *r = record && source ? plain_record(cls, record) : nullptr;
    if (!r)
        return MDscCopyValues(record, source, 0);
    std::vector<short> from(r->places.size(), -1);
    for (short j = 0; source[j].name; ++j) {
        const auto at = r->places.find(source[j].name);
        if (at != r->places.end() && from[static_cast<std::size_t>(at->second)] < 0)
            from[static_cast<std::size_t>(at->second)] = j;
    }
    return MDscCopyValuesBySrcPos(record, source, 0, from.data(), static_cast<short>(from.size()));
}

// Copies the class's record's values into target, as MDscCopyValues does:
// each target element, in order, from the record's element of its name.
Rc copy_from_record(const std::string &cls, MDscEl *target, const MDscEl *record)
{
    const RecordNames *r = target && record ? plain_record(cls, record) : nullptr;
    if (!r)
        return MDscCopyValues(target, record, 0);
    std::vector<short> from;
    for (short i = 0; target[i].name; ++i) {
        short s = -1;
        if (!name_in_normal_form(target[i].name))
            MDscFindValue(record, target[i].name, &s);
        else if (const auto at = r->places.find(target[i].name); at != r->places.end())
            s = at->second;
        from.push_back(s);
    }
    if (from.empty())
        return RC_OK;
    return MDscCopyValuesBySrcPos(target, record, 0, from.data(), static_cast<short>(from.size()));
}

} // namespace effe
