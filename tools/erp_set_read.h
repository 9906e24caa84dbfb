// tools/erp_set_read.h - the reading step of an extract run at once: the rows of the
// run's selects kept in the Arrays they fill, read through descriptors bound
// to one row at a time, fields by name or position.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <unordered_map>
#include <unordered_set>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/convert.h"
#include "core/dates.h"
#include "core/mdsc.h"
#include "core/mess.h"
#include "core/result.h"
#include "core/settings.h"
#include "core/trace.h"
#include "core/types.h"
#include "db/fsql_arraysel.h"
#include "db/fsql_copy.h"
#include "db/fsql_cursor.h"
#include "db/fsql_ddl.h"
#include "db/fsql_lists.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/objdesc.h"
#include "db/schema_catalog.h"
#include "db/session.h"
#include "db/store_util.h"
#include "meta/catalogue/catalogue.h"
#include "meta/catalogue/classattr.h"
#include "meta/catalogue/defaults.h"
#include "meta/catalogue/udtp.h"
#include "meta/methods/meth_auth.h"
#include "platform/esql/esql.h"
#include "tools/erp_extract_run.h"
#include "tools/erp_set_common.h"

namespace erp::at_once {

using cbom::number_bind;
using cbom::text_bind;

inline std::string t(const MDscEl *row, const char *name)
{
    return cbom::text(row, name);
}

// The rows of the run's selects, kept in the Arrays the selects fill; a row
// is read through a descriptor bound to it (no copy of its values).
struct RowRef {
    const Array *array = nullptr;
    char *row = nullptr;
};

// The statement layer's value list of binds followed by keys of one column,
// as cbom::BoundValues builds it (text values in rooms of at least 301 bytes,
// the column named per element), the keys' elements copied from one.
class KeyMarkers {
public:
    KeyMarkers(const std::vector<Bind> &binds, const char *table, const char *column,
               const std::vector<std::string> &keys, size_t at, size_t n)
        : numbers_(binds.size())
    {
        size_t room = 0;
        std::vector<size_t> places;
        for (const Bind &b : binds)
            if (b.is_text)
                places.push_back(std::exchange(room, room + std::max<size_t>(b.text.size() + 1, 301)));
        size_t key_room = 301;
        for (size_t i = 0; i < n; ++i)
            key_room = std::max(key_room, keys[std::min(at + i, keys.size() - 1)].size() + 1);
        texts_.assign(room + n * key_room, '\0');
        markers_.resize(binds.size() + n + 1);
        std::memset(static_cast<void *>(markers_.data()), 0, markers_.size() * sizeof(QueryDescrEl));
        size_t text = 0;
        for (size_t i = 0; i < binds.size(); ++i) {
            sql_list_name(markers_[i], binds[i].table.c_str(), binds[i].column.c_str());
            if (binds[i].is_text) {
                char *place = texts_.data() + places[text++];
                std::memcpy(place, binds[i].text.data(), binds[i].text.size());
                markers_[i].value = place;
            } else {
                numbers_[i] = binds[i].number;
                markers_[i].value = &numbers_[i];
            }
        }
        QueryDescrEl key{};
        sql_list_name(key, table, column);
        for (size_t i = 0; i < n; ++i) {
            const std::string &k = keys[std::min(at + i, keys.size() - 1)];
            char *place = texts_.data() + room + i * key_room;
            std::memcpy(place, k.data(), k.size());
            QueryDescrEl &el = markers_[binds.size() + i];
            el = key;
            el.value = place;
        }
    }
    KeyMarkers(const KeyMarkers &) = delete;
    KeyMarkers &operator=(const KeyMarkers &) = delete;
    QueryDescrEl *markers() { return markers_.data(); }

private:
    std::vector<char> texts_;
    std::vector<int32_t> numbers_;
    std::vector<QueryDescrEl> markers_;
};

class Reader {
public:
    // Rows of a select over a list of keys, chunk by chunk: head holds the
    // markers &1..&n of binds, the keys follow as "IN (...)", then tail. The
    // last key fills a short chunk, so that the chunks run few texts.
    void select_in(const std::string &head, const std::vector<Bind> &binds, const char *table, const char *column,
                   const std::vector<std::string> &keys, const std::string &tail, std::vector<RowRef> &out)
    {
        // Chunks of 10, 100 or kChunk keys: few texts, little filling.
        std::map<size_t, std::string> texts;
        for (size_t at = 0; at < keys.size();) {
            const size_t left = keys.size() - at;
            const size_t n = left <= 10 ? 10 : left <= 100 ? 100 : kChunk;
            std::string &text = texts[n];
            if (text.empty()) {
                text = head + " IN (";
                for (size_t i = 0; i < n; ++i)
                    text += (i ? ",&" : "&") + std::to_string(binds.size() + i + 1);
                text += ")" + tail;
            }
            KeyMarkers values(binds, table, column, keys, at, n);
            run(text, values.markers(), out);
            at += n;
        }
    }

    void select(const std::string &text, const std::vector<Bind> &binds, std::vector<RowRef> &out)
    {
        cbom::BoundValues values(binds);
        run(text, values.markers(), out);
    }

private:
    void run(const std::string &text, QueryDescrEl *markers, std::vector<RowRef> &out)
    {
        Array *a = nullptr;
        const Rc rc = ArraySelect(text.c_str(), markers, OPEN_FLEXIBLE, &a, 0, 64, 0, nullptr, 0);
        if (a)
            arrays_.emplace_back(a);
        if (rc == RC_NOT_FOUND || (rc == RC_OK && (!a || a->row_count == 0)))
            return;
        if (rc != RC_OK || ArrayInternalType(a) == 3)
            give_up();
        for (ArrayRow r = ArrayGetNextRow(a, nullptr); r; r = ArrayGetNextRow(a, r))
            out.push_back({a, r});
    }

private:
    struct Free {
        void operator()(Array *a) const
        {
            ArrayMDscToBase(a);
            ArrayFree(a, 1);
        }
    };
    std::vector<std::unique_ptr<Array, Free>> arrays_;
};

// A descriptor of a select's row layout bound to one of its rows at a time;
// fields by position.
class View {
public:
    const MDscEl *bind(const RowRef &r)
    {
        if (r.array != layout_) {
            layout_ = r.array;
            els_.clear();
            for (const MDscEl *e = r.array->descr; e && e->name; ++e) {
                MDscEl el = *e;
                el.flags &= MDSC_PRECISION_MASK;
                els_.push_back(el);
            }
            els_.push_back(MDscEl{});
        }
        const MDscEl *e = r.array->descr;
        for (size_t i = 0; i + 1 < els_.size(); ++i)
            els_[i].value = r.row + reinterpret_cast<uintptr_t>(e[i].value);
        return els_.data();
    }
    // The position of a field in the bound layout (-1 absent).
    short index(const char *name) const
    {
        short i = -1;
        MDscFindValue(els_.data(), name, &i);
        return i;
    }

private:
    const Array *layout_ = nullptr;
    std::vector<MDscEl> els_;
};

// Fields by position, read as cbom::text and cbom::number read them.
inline std::string text_of(const MDscEl *d, short i)
{
    if (i < 0)
        return std::string();
    const MDscEl &el = d[i];
    if (!el.value)
        return std::string();
    if (el.type == KDT_STR_TYPE || el.type == KDT_SQL_TYPE) {
        const char *v = static_cast<const char *>(el.value);
        size_t n = std::strlen(v);
        while (n > 0 && v[n - 1] == ' ')
            --n;
        return std::string(v, n);
    }
    return cbom::text_at(d, i);
}
inline int32_t number_of(const MDscEl *d, short i)
{
    if (i < 0)
        return 0;
    const MDscEl &el = d[i];
    if (!el.value || type_is_text(el.type))
        return cbom::number_at(d, i);
    // Integers as the conversion to a long gives them: empty ones 0.
    if (el.type == KDT_SHORT_TYPE || el.type == KDT_DB_ID_TYPE) {
        int16_t v = 0;
        std::memcpy(&v, el.value, sizeof v);
        return IfEmpty(el.type, el.value) ? 0 : v;
    }
    if (el.type == KDT_LONG_TYPE || el.type == KDT_OBJECT_ID_TYPE) {
        int32_t v = 0;
        std::memcpy(&v, el.value, sizeof v);
        return IfEmpty(el.type, el.value) ? 0 : v;
    }
    int32_t v = 0;
    short st = 0;
    if (FBAS_Conv_Value(el.value, el.type, el.length, 0, &v, KDT_LONG_TYPE, 4, &st) != RC_OK || st == -1)
        return 0;
    return v;
}
inline bool empty_of(const MDscEl *d, short i)
{
    return i < 0 || MDscIfEmptyEl(d, i) != 0;
}

} // namespace erp::at_once
