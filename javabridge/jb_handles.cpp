// javabridge/jb_handles.cpp - the id table.
#include "javabridge/jb_handles.h"

#include <unordered_map>

namespace jb {

namespace {

struct Entry {
    Kind kind;
    void *pointer;
    int32_t partner; // a result's row id, a row's result id
};

struct Table {
    std::unordered_map<int32_t, Entry> by_id;
    std::unordered_map<void *, int32_t> query_ids;
    int32_t next = 0;

    int32_t fresh()
    {
        do {
            next = next == INT32_MAX ? 1 : next + 1;
        } while (by_id.count(next) != 0);
        return next;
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
    Table &t = table();
    auto it = t.by_id.find(id);
    if (id == 0 || it == t.by_id.end())
        return {};
    return {it->second.kind, true, it->second.pointer};
}

ApiDescrHandle descr_of(int32_t id)
{
    const Resolved r = resolve(id);
    return r.known && r.kind != Kind::Query ? static_cast<ApiDescrHandle>(r.pointer) : nullptr;
}

ApiQueryHandle query_of(int32_t id)
{
    const Resolved r = resolve(id);
    return r.known && r.kind == Kind::Query ? static_cast<ApiQueryHandle>(r.pointer) : nullptr;
}

int32_t add_descr(ApiDescrHandle d)
{
    Table &t = table();
    const int32_t id = t.fresh();
    t.by_id.emplace(id, Entry{Kind::Descr, d, 0});
    return id;
}

void move_descr(int32_t id, ApiDescrHandle d)
{
    if (d == nullptr) {
        drop_descr(id);
        return;
    }
    auto it = table().by_id.find(id);
    if (it != table().by_id.end() && it->second.kind == Kind::Descr)
        it->second.pointer = d;
}

void drop_descr(int32_t id)
{
    auto it = table().by_id.find(id);
    if (it != table().by_id.end() && it->second.kind == Kind::Descr)
        table().by_id.erase(it);
}

int32_t add_query(ApiQueryHandle q)
{
    Table &t = table();
    auto known = t.query_ids.find(q);
    if (known != t.query_ids.end())
        return known->second;
    const int32_t id = t.fresh();
    t.by_id.emplace(id, Entry{Kind::Query, q, 0});
    const int32_t row = t.fresh();
    t.by_id.emplace(row, Entry{Kind::Row, nullptr, id});
    t.by_id[id].partner = row;
    t.query_ids.emplace(q, id);
    return id;
}

void drop_query(int32_t id)
{
    Table &t = table();
    auto it = t.by_id.find(id);
    if (it == t.by_id.end() || it->second.kind != Kind::Query)
        return;
    t.query_ids.erase(it->second.pointer);
    t.by_id.erase(it->second.partner);
    t.by_id.erase(it);
}

int32_t set_row(int32_t query_id, ApiDescrHandle row)
{
    Table &t = table();
    auto it = t.by_id.find(query_id);
    if (it == t.by_id.end() || it->second.kind != Kind::Query)
        return 0;
    Entry &r = t.by_id[it->second.partner];
    r.pointer = row;
    return row != nullptr ? it->second.partner : 0;
}

std::size_t live_ids()
{
    return table().by_id.size();
}

} // namespace jb
