// api/modify/api_keptdescr.cpp - the descriptors kept by shape (see api_keptdescr.h).
#include "api/modify/api_keptdescr.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "core/mdsc.h"
#include "core/rescache_derived.h"
#include "core/result.h"
#include "core/mdsc_builder.h"
#include "core/types.h"

namespace api {

struct KeptDescrEntry {
    // What one element was made with, and what it must still be when the
    // descriptor comes back.
    struct Made {
        const char *name;
        int8_t type;
        int16_t length;
        short asked_type; // as the shape gave them
        short asked_length;
    };
    MDscEl *d = nullptr;
    std::vector<Made> made;
    bool lent = false;
    bool keep = true;

    KeptDescrEntry() = default;
    KeptDescrEntry(const KeptDescrEntry &) = delete;
    KeptDescrEntry &operator=(const KeptDescrEntry &) = delete;
    ~KeptDescrEntry() { MDscFree(d, 1); }
};

namespace {

// Few shapes are in use at once: an insert's working copy and its link row.
constexpr std::size_t kKeptShapes = 8;

// The kept descriptors, the one used last first.
std::vector<std::shared_ptr<KeptDescrEntry>> &kept()
{
    static RsrcRecent<std::shared_ptr<KeptDescrEntry>> r;
    return r.values();
}

bool same_shape(const KeptDescrEntry &e, const DescrShape &shape)
{
    if (e.lent || !e.keep || e.made.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const KeptDescrEntry::Made &m = e.made[i];
        const DescrShapeEl &s = shape.data()[i];
        // The names made are in normal form: a name that is not matches none.
        if (m.asked_type != s.type || m.asked_length != s.length || std::strcmp(m.name, s.name) != 0)
            return false;
    }
    return true;
}

// The descriptor still has the layout it was made with: its names block,
// types and lengths, and no value it does not own alone.
bool intact(const KeptDescrEntry &e)
{
    const MDscEl *d = e.d;
    const std::size_t n = e.made.size();
    for (std::size_t i = 0; i < n; ++i) {
        const KeptDescrEntry::Made &m = e.made[i];
        const uint32_t flags = (i == 0 ? MDSC_NAMES_BLOCK : 0) | (d[i].value != nullptr ? MDSC_VALUE_OWNED : 0);
        if (d[i].name != m.name || d[i].type != m.type || d[i].length != m.length || d[i].flags != flags)
            return false;
    }
    return d[n].name == nullptr;
}

// Every value of the kept descriptor as a new one has it before its values
// are set: a zeroed buffer of its capacity or, where the shape sets none,
// no buffer.
void clear_values(KeptDescrEntry &e, const DescrShape &shape)
{
    MDscEl *d = e.d;
    for (std::size_t i = 0; i < shape.size(); ++i) {
        MDscEl &el = d[i];
        if (el.value == nullptr)
            continue;
        if (shape.data()[i].has_value)
            std::memset(el.value, 0, static_cast<std::size_t>(std::max(mdsc_value_capacity(el), 1)));
        else
            DescrBuilder(d).free_value_n(static_cast<short>(i));
    }
}

} // namespace

KeptDescr::~KeptDescr()
{
    give_back();
}

Rc KeptDescr::borrow(const DescrShape &shape)
{
    give_back();
    if (shape.size() == 0)
        return RC_OK;
    std::vector<std::shared_ptr<KeptDescrEntry>> &list = kept();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (same_shape(**it, shape)) {
            std::rotate(list.begin(), it, it + 1);
            entry_ = list.front();
            entry_->lent = true;
            clear_values(*entry_, shape);
            return RC_OK;
        }
    auto e = std::make_shared<KeptDescrEntry>();
    std::vector<const char *> names;
    std::vector<short> types, lengths;
    names.reserve(shape.size());
    types.reserve(shape.size());
    lengths.reserve(shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i) {
        const DescrShapeEl &s = shape.data()[i];
        names.push_back(s.name);
        types.push_back(s.type);
        lengths.push_back(s.length);
    }
    if (MDscCreate(&e->d, MDSC_NAMES_IN_BLOCK, MDSC_VALUES_NONE, nullptr, static_cast<short>(shape.size()),
                   names.data(), types.data(), lengths.data()) != RC_OK)
        return RC_FAILED;
    e->lent = true;
    // Only a descriptor of exactly the shape's elements is kept.
    e->keep = shape.size() <= 256 && MDscCount(e->d) == static_cast<short>(shape.size());
    if (e->keep) {
        e->made.reserve(shape.size());
        for (std::size_t i = 0; i < shape.size(); ++i)
            e->made.push_back(
                {e->d[i].name, e->d[i].type, e->d[i].length, shape.data()[i].type, shape.data()[i].length});
        if (list.size() >= kKeptShapes)
            list.pop_back();
        list.insert(list.begin(), e);
    }
    entry_ = std::move(e);
    return RC_OK;
}

Rc set_text_value(MDscEl *d, short i, const char *text)
{
    MDscEl *el = d != nullptr && i >= 0 ? &d[i] : nullptr;
    if (el == nullptr || text == nullptr || el->type != KDT_STR_TYPE || el->value == nullptr || el->value == text)
        return MDscSetValueN(d, i, 0, text);
    // What MDscSetValueN's copy into the element's own buffer writes.
    const int n = utf8_fit(text, el->length);
    std::memcpy(el->value, text, static_cast<std::size_t>(n));
    static_cast<char *>(el->value)[n] = '\0';
    return RC_OK;
}

void KeptDescr::adopt(MDscEl *d)
{
    give_back();
    if (d == nullptr)
        return;
    entry_ = std::make_shared<KeptDescrEntry>();
    entry_->d = d;
    entry_->lent = true;
    entry_->keep = false;
}

MDscEl *KeptDescr::get() const
{
    return entry_ != nullptr ? entry_->d : nullptr;
}

void KeptDescr::discard()
{
    if (entry_ != nullptr)
        entry_->keep = false;
}

void KeptDescr::give_back()
{
    if (entry_ == nullptr)
        return;
    KeptDescrEntry &e = *entry_;
    e.lent = false;
    if (!e.keep || !intact(e)) {
        e.keep = false;
        std::vector<std::shared_ptr<KeptDescrEntry>> &list = kept();
        list.erase(std::remove(list.begin(), list.end(), entry_), list.end());
    }
    entry_.reset();
}

} // namespace api
