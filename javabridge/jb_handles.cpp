// javabridge/jb_handles.cpp - the id table: slots with a generation each.
//
// An id is (generation << kSlotBits) | (slot + 1): a slot freed and taken
// again gets the next generation, so an id that was dropped names nothing
// until its generation comes round again (2^11 reuses of that slot).
#include "javabridge/jb_handles.h"

#include <unordered_map>
#include <vector>

namespace jb {

namespace {

constexpr int kSlotBits = 20;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kGenerations = 1u << (31 - kSlotBits);

struct Slot {
    bool alive = false;
    Kind kind = Kind::Descr;
    uint32_t generation = 0;
    void *pointer = nullptr;
    int32_t partner = 0; // a result's row id, a row's result id
};

struct Table {
    std::vector<Slot> slots;
    std::vector<uint32_t> free;
    std::unordered_map<void *, int32_t> query_ids;

    Slot *find(int32_t id)
    {
        if (id <= 0)
            return nullptr;
        const uint32_t u = static_cast<uint32_t>(id);
        const uint32_t slot = (u & kSlotMask) - 1;
        if ((u & kSlotMask) == 0 || slot >= slots.size())
            return nullptr;
        Slot &s = slots[slot];
        return s.alive && s.generation == (u >> kSlotBits) ? &s : nullptr;
    }

    // A new id, 0 when every slot is taken.
    int32_t take(Kind kind, void *pointer)
    {
        uint32_t slot = 0;
        if (!free.empty()) {
            slot = free.back();
            free.pop_back();
        } else if (slots.size() < kSlotMask) {
            slot = static_cast<uint32_t>(slots.size());
            slots.emplace_back();
        } else {
            return 0;
        }
        Slot &s = slots[slot];
        s.alive = true;
        s.kind = kind;
        s.pointer = pointer;
        s.partner = 0;
        // The slot part is at least 1 (never id 0); the generation keeps it below 2^31.
        return static_cast<int32_t>((s.generation << kSlotBits) | (slot + 1));
    }

    void drop(int32_t id)
    {
        if (Slot *s = find(id))
            drop(s, id);
    }

    // Drops the live slot s that id names.
    void drop(Slot *s, int32_t id)
    {
        s->alive = false;
        s->pointer = nullptr;
        s->generation = (s->generation + 1) % kGenerations;
        free.push_back((static_cast<uint32_t>(id) & kSlotMask) - 1);
    }
};

Table &table()
{
    static Table t;
    return t;
}

} // namespace

Resolved resolve(int32_t id)
{
    const Slot *s = table().find(id);
    if (s == nullptr)
        return {};
    return {s->kind, true, s->pointer};
}

ApiDescrHandle descr_of(int32_t id)
{
    const Slot *s = table().find(id);
    return s != nullptr && s->kind != Kind::Query ? static_cast<ApiDescrHandle>(s->pointer) : nullptr;
}

ApiQueryHandle query_of(int32_t id)
{
    const Slot *s = table().find(id);
    return s != nullptr && s->kind == Kind::Query ? static_cast<ApiQueryHandle>(s->pointer) : nullptr;
}

int32_t add_descr(ApiDescrHandle d)
{
    return table().take(Kind::Descr, d);
}

void move_descr(int32_t id, ApiDescrHandle d)
{
    if (d == nullptr) {
        drop_descr(id);
        return;
    }
    Slot *s = table().find(id);
    if (s != nullptr && s->kind == Kind::Descr)
        s->pointer = d;
}

void drop_descr(int32_t id)
{
    Table &t = table();
    Slot *s = t.find(id);
    if (s != nullptr && s->kind == Kind::Descr)
        t.drop(s, id);
}

int32_t add_query(ApiQueryHandle q)
{
    Table &t = table();
    auto known = t.query_ids.find(q);
    if (known != t.query_ids.end())
        return known->second;
    const int32_t id = t.take(Kind::Query, q);
    const int32_t row = id != 0 ? t.take(Kind::Row, nullptr) : 0;
    if (row == 0) {
        t.drop(id);
        return 0;
    }
    t.find(id)->partner = row;
    t.find(row)->partner = id;
    t.query_ids.emplace(q, id);
    return id;
}

void drop_query(int32_t id)
{
    Table &t = table();
    Slot *s = t.find(id);
    if (s == nullptr || s->kind != Kind::Query)
        return;
    t.query_ids.erase(s->pointer);
    const int32_t row = s->partner;
    t.drop(row);
    t.drop(id);
}

int32_t set_row(int32_t query_id, ApiDescrHandle row)
{
    Table &t = table();
    Slot *s = t.find(query_id);
    if (s == nullptr || s->kind != Kind::Query)
        return 0;
    const int32_t row_id = s->partner;
    t.find(row_id)->pointer = row;
    return row != nullptr ? row_id : 0;
}

} // namespace jb
