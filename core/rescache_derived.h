// core/rescache_derived.h - what a caller derives from metadata entries of
// the resource cache, kept by a key of its own.
//
// What is kept holds while no entry of the cache was discarded
// (RsrcDiscardCount): the first look-up after a discard finds nothing. The
// number of keys is bounded; the set is emptied when full. Values stay where
// they are until then (a caller that keeps using one across calls that may
// discard holds it through a shared pointer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/rescache.h"

template <class Value>
class RsrcDerived {
public:
    explicit RsrcDerived(std::size_t max_keys) : max_keys_(max_keys) {}

    Value *find(const std::string &key)
    {
        forget_stale();
        auto it = values_.find(key);
        return it == values_.end() ? nullptr : &it->second;
    }
    Value &keep(std::string key, Value value)
    {
        forget_stale();
        if (values_.size() >= max_keys_)
            values_.clear();
        return values_.insert_or_assign(std::move(key), std::move(value)).first->second;
    }

private:
    void forget_stale()
    {
        if (discards_ == RsrcDiscardCount())
            return;
        values_.clear();
        discards_ = RsrcDiscardCount();
    }

    std::size_t max_keys_;
    std::unordered_map<std::string, Value> values_;
    uint64_t discards_ = 0;
};

// A short list of what a caller derived from metadata entries, in the order
// the caller keeps it; the first use after an entry of the cache was
// discarded finds it empty.
template <class Value>
class RsrcRecent {
public:
    std::vector<Value> &values()
    {
        if (discards_ != RsrcDiscardCount()) {
            values_.clear();
            discards_ = RsrcDiscardCount();
        }
        return values_;
    }

private:
    std::vector<Value> values_;
    uint64_t discards_ = 0;
};
