// platform/esql/esql_pg_statements.h — the PostgreSQL engine's prepared
// statements kept for reuse on one connection.
//
// A statement the layers above are done with stays prepared on the server
// and is handed out again for the same text: the next prepare of that text
// then costs no round trip of its own (the engine decides when a statement
// kept must be prepared again with its run). The cache holds at
// most kMaxKept statements (the least recently given back go first) and at
// most kMaxSameText of one text (cursors of one text may be open together).
// Whatever it lets go of, the caller deallocates on the server.
#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/esql/esql.h"
#include "platform/esql/esql_dialect.h"

// A statement prepared on the server, with what its prepare learnt.
struct PgKeptStatement {
    std::string name;
    EsqlTranslation tr;
    std::vector<EsqlColumnInfo> columns;
    std::vector<unsigned> types;
    bool is_select = false;
    uint64_t transaction = 0; // the transaction it was last prepared in (0: none)
};

class PgStatementCache {
public:
    static constexpr size_t kMaxKept = 256, kMaxSameText = 4;

    // The statement of this text given back last, taken out of the cache.
    std::optional<PgKeptStatement> take(const std::string &text)
    {
        auto found = by_text_.find(text);
        if (found == by_text_.end())
            return std::nullopt;
        const auto at = found->second.back();
        found->second.pop_back();
        if (found->second.empty())
            by_text_.erase(found);
        PgKeptStatement k = std::move(at->statement);
        kept_.erase(at);
        return k;
    }

    // Keeps a statement; the names of the statements to deallocate: this
    // one when its text has enough kept, or those it pushed out.
    std::vector<std::string> give(const std::string &text, PgKeptStatement k)
    {
        std::vector<std::string> freed;
        auto &same = by_text_[text];
        if (same.size() >= kMaxSameText) {
            freed.push_back(std::move(k.name));
            return freed;
        }
        kept_.push_front(Entry{text, std::move(k)});
        same.push_back(kept_.begin());
        while (kept_.size() > kMaxKept) {
            const auto oldest = std::prev(kept_.end());
            auto &of_text = by_text_[oldest->text];
            std::erase(of_text, oldest);
            if (of_text.empty())
                by_text_.erase(oldest->text);
            freed.push_back(std::move(oldest->statement.name));
            kept_.erase(oldest);
        }
        return freed;
    }

    // Empties the cache; the names of the statements it held.
    std::vector<std::string> clear()
    {
        std::vector<std::string> freed;
        for (Entry &e : kept_)
            freed.push_back(std::move(e.statement.name));
        kept_.clear();
        by_text_.clear();
        return freed;
    }

    size_t size() const { return kept_.size(); }

private:
    struct Entry {
        std::string text;
        PgKeptStatement statement;
    };
    std::list<Entry> kept_; // given back last first
    std::unordered_map<std::string, std::vector<std::list<Entry>::iterator>> by_text_;
};
