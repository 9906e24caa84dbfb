// reports/rw_list.h - a combo box or list as the reports logic sees it.
//
// The program wraps its Qt widgets in it, the script caller and the tests
// use RwMemoryList. Item data are 32-bit integers; indexes count from 0; a
// selection of -1 is none.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class RwListView {
public:
    virtual ~RwListView() = default;
    virtual void clear() = 0;
    virtual int count() const = 0;
    // Appends an entry (item data 0).
    virtual void add(const std::string &text) = 0;
    virtual std::string text(int index) const = 0;
    virtual int32_t data(int index) const = 0;
    virtual void set_data(int index, int32_t data) = 0;
    virtual int selected() const = 0;
    virtual void select(int index) = 0;
};

class RwMemoryList final : public RwListView {
public:
    struct Entry {
        std::string text;
        int32_t data = 0;
    };
    void clear() override
    {
        entries.clear();
        current = -1;
    }
    int count() const override { return static_cast<int>(entries.size()); }
    void add(const std::string &text) override { entries.push_back({text, 0}); }
    std::string text(int index) const override { return entries.at(static_cast<std::size_t>(index)).text; }
    int32_t data(int index) const override { return entries.at(static_cast<std::size_t>(index)).data; }
    void set_data(int index, int32_t d) override { entries.at(static_cast<std::size_t>(index)).data = d; }
    int selected() const override { return current; }
    void select(int index) override { current = index; }

    std::vector<Entry> entries;
    int current = -1;
};
