// product/treefile.cpp - multi-level explosion into a tree file and its load
// into a frame object's rows (see treefile.h for the file layouts).
#include "product/treefile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/array.h"
#include "core/entity.h"
#include "core/errlog.h"
#include "core/files.h"
#include "core/mdsc.h"
#include "core/mdsc_derive.h"
#include "core/mdsc_edit.h"
#include "core/mdsc_owner.h"
#include "core/mess.h"
#include "core/mess_level.h"
#include "core/result.h"
#include "core/set.h"
#include "core/settings.h"
#include "core/strutil.h"
#include "core/tmpname.h"
#include "core/types.h"
#include "core/trace.h"
#include "db/clsel.h"
#include "db/fsql_cursor.h"
#include "db/fsql_mdsc.h"
#include "db/fsql_sqlda.h"
#include "db/fsql_text.h"
#include "db/fsql_trans.h"
#include "db/schema_catalog.h"
#include "db/schema_server.h"
#include "db/setup.h"
#include "gui/currobj.h"
#include "gui/frame.h"
#include "meta/catalogue/classattr.h"
#include "meta/query/linkdescr.h"
#include "methods/from_product.h"
#include "product/tree_util.h"

namespace {

constexpr const char *kAreaBuild = "TREE Creating";
constexpr const char *kAreaTrees = "Trees";

// The walk state of the one build that runs at a time.
struct WalkState {
    short limit = 0;
    short deepest = 0;
    int32_t count = 0;
    bool loop_reported = false;
};
WalkState g_walk;
int64_t g_sons_budget = TREE_SONS_CACHE_BYTES;

struct FileCloser {
    void operator()(FILE *f) const
    {
        if (f)
            std::fclose(f);
    }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The tree file stream's buffer: the one build's own, kept from one build
// to the next (the stream would allocate and free one a build, after asking
// the file system for its block size), of the usual size.
constexpr std::size_t kStreamBuffer = 4096;
char *stream_buffer()
{
    static char buffer[kStreamBuffer];
    return buffer;
}

// The tree file is written over in place and cut at its end when closed,
// not opened by truncation: the file system writes a file truncated to
// nothing out to disk at its close, which a build would wait for at its
// next open. The bytes left are those written, as after a truncation.
FILE *open_rewritten(const char *path)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT, 0666);
    if (fd < 0)
        return nullptr;
    FILE *f = ::fdopen(fd, "wb");
    if (!f) {
        const int why = errno;
        ::close(fd);
        errno = why;
        return nullptr;
    }
    (void)std::setvbuf(f, stream_buffer(), _IOFBF, kStreamBuffer);
    return f;
}

// Flushes the file, cuts what lies beyond its end from an earlier content
// and closes it; 0, else nonzero with errno set.
int close_rewritten(FILE *f)
{
    int rc = std::fflush(f);
    if (rc == 0) {
        const off_t end = ::ftello(f);
        struct stat st {};
        if (end < 0 || ::fstat(::fileno(f), &st) != 0 || (st.st_size > end && ::ftruncate(::fileno(f), end) != 0))
            rc = -1;
    }
    const int why = errno;
    if (std::fclose(f) != 0)
        return -1;
    errno = why;
    return rc;
}

// Keys whose sons one batched statement reads, on a database server (where
// every statement is a round trip; the embedded engine reads a key at a time
// as fast): the keys as rows of a VALUES list, numbered, each joined
// LATERAL to the level SELECT, whose rows are numbered in their own order;
// the result comes sorted by both numbers, so every key gets its rows as its
// own SELECT gives them. The list is typed by a first row that takes the key
// columns' types and never matches. One size only, so the statement is
// prepared once per build; a short batch repeats its last key and the rows
// of the repeats are dropped.
constexpr int kBatchKeys = 64;
// A read-ahead goes on while the kept sons take less than this share of
// their budget (in quarters): the rest is room for the walk.
constexpr int64_t kReadAheadQuarters = 3;
constexpr const char *kBatchTag = "TREE_BATCH_NO";
constexpr const char *kBatchRowNo = "TREE_RN";

struct MDscFreer {
    void operator()(MDscEl *d) const { MDscFree(d, 1); }
};
using MDscPtr = std::unique_ptr<MDscEl, MDscFreer>;

// A key waiting for its sons to be read ahead: its bytes and its values.
struct AheadKey {
    std::string key;
    MDscPtr values;     // the son-key elements, copied
    int depth_left = 1; // levels of sons the walk still needs below it
};

// The sons of a key as read: the values blocks of the level rows' layout,
// one after another, in the order the level SELECT gave them.
struct SonRows {
    std::vector<char> blocks;
    int32_t count = 0;
};

// Son lists are made and let go a hundred times in a small build: the
// ones let go are kept (with the room of their blocks, when small) for the
// next lists, of this build or the next, up to a few dozen kilobytes.
constexpr std::size_t kSpareRows = 128;
constexpr std::size_t kSpareRowsRoom = 2048;
std::vector<SonRows *> &spare_rows()
{
    static struct Spares {
        std::vector<SonRows *> list;
        ~Spares()
        {
            for (SonRows *r : list)
                delete r;
        }
    } spares;
    return spares.list;
}

// An empty son list.
SonRows *take_rows()
{
    std::vector<SonRows *> &spares = spare_rows();
    if (spares.empty())
        return new SonRows;
    SonRows *rows = spares.back();
    spares.pop_back();
    return rows;
}

void free_rows(SonRows *rows)
{
    if (!rows)
        return;
    std::vector<SonRows *> &spares = spare_rows();
    if (spares.size() >= kSpareRows || rows->blocks.capacity() > kSpareRowsRoom) {
        delete rows;
        return;
    }
    rows->blocks.clear();
    rows->count = 0;
    spares.push_back(rows);
}

struct RowsFreer {
    void operator()(SonRows *rows) const { free_rows(rows); }
};
using RowsPtr = std::unique_ptr<SonRows, RowsFreer>;

// A level of the path being walked: its rows and the row at hand.
struct PathLevel {
    const SonRows *rows;
    int32_t at;
    short level;
};

// A kept son list and what it counts against the budget. A shared
// sub-assembly's list is walked once for every place it is used in: the
// kept lists of its rows' sons, found once (by the read-ahead as it queues
// them, else by the walk), are noted by row, valid while no kept list has
// been let go since (the walk's count of those). A read-ahead marks the
// keys it queues as waiting, so that a son met again is neither queued
// twice nor looked up again; none is left waiting when it ends.
struct CachedSons {
    SonRows *rows = nullptr; // null: the key has no sons
    int64_t bytes = 0;
    std::vector<CachedSons *> row_sons; // by row; null: not looked up yet
    uint64_t row_sons_as_of = 0;        // the count of lists let go when noted
    const std::string *key = nullptr;   // the cache's own copy
    bool waiting = false;               // queued for a read-ahead, not read yet
    uint64_t kept_as = 0;               // its place in the order of keeping; 0: not kept
    uint64_t key_hash = 0;              // the hash of key (SonsCache::hash)
};

// The kept son lists by son key: the entries live in blocks that stay
// until the build ends (an entry let go is taken again for a later key),
// found through a table of open addressing over the keys' hashes. An
// entry's address stays valid for the whole build, so a pointer to one
// that was let go still reads as an entry (never kept, or kept later).
class SonsCache {
public:
    SonsCache() : slots_(kFirstSlots, nullptr) {}
    SonsCache(const SonsCache &) = delete;
    SonsCache &operator=(const SonsCache &) = delete;
    ~SonsCache()
    {
        for (std::size_t i = 0; i < made_; ++i) {
            const Entry &e = blocks_[i / kBlock][i % kBlock];
            if (e.live)
                delete e.sons.rows;
        }
    }

    // The key's bytes mixed eight at a time.
    static uint64_t hash(const std::string &key)
    {
        const char *at = key.data();
        std::size_t left = key.size();
        uint64_t h = 0x9e3779b97f4a7c15ull ^ left;
        for (; left >= 8; at += 8, left -= 8) {
            uint64_t word;
            std::memcpy(&word, at, 8);
            h = (h ^ word) * 0xff51afd7ed558ccdull;
            h ^= h >> 32;
        }
        if (left > 0) {
            uint64_t word = 0;
            for (std::size_t i = 0; i < left; ++i)
                word |= static_cast<uint64_t>(static_cast<unsigned char>(at[i])) << (8 * i);
            h = (h ^ word) * 0xc4ceb9fe1a85ec53ull;
        }
        return h ^ (h >> 29);
    }

    // The entry of key (whose hash is h), null when there is none.
    CachedSons *find(const std::string &key, uint64_t h) const
    {
        for (std::size_t i = h & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            Entry *e = slots_[i];
            if (!e)
                return nullptr;
            if (e != gone() && e->hash == h && e->key == key)
                return &e->sons;
        }
    }
    CachedSons *find(const std::string &key) const { return find(key, hash(key)); }
    bool contains(const std::string &key) const { return find(key) != nullptr; }

    // The entry of key, made (empty, with its own copy of the key) when
    // there is none; the flag tells whether it was made.
    std::pair<CachedSons *, bool> try_emplace(const std::string &key) { return try_emplace(key, hash(key)); }
    std::pair<CachedSons *, bool> try_emplace(const std::string &key, uint64_t h)
    {
        std::size_t first_gone = kNone;
        std::size_t i = h & (slots_.size() - 1);
        for (;; i = (i + 1) & (slots_.size() - 1)) {
            Entry *e = slots_[i];
            if (!e)
                break;
            if (e == gone()) {
                if (first_gone == kNone)
                    first_gone = i;
            } else if (e->hash == h && e->key == key) {
                return {&e->sons, false};
            }
        }
        Entry *e;
        if (!free_.empty()) {
            e = free_.back();
            free_.pop_back();
        } else {
            if (made_ / kBlock == blocks_.size())
                blocks_.push_back(std::make_unique<Entry[]>(kBlock));
            e = &blocks_[made_ / kBlock][made_ % kBlock];
            ++made_;
        }
        e->key = key;
        e->hash = h;
        e->live = true;
        empty_keeping_room(e->sons);
        e->sons.key = &e->key;
        e->sons.key_hash = h;
        if (first_gone != kNone) {
            slots_[first_gone] = e;
            --gone_;
        } else {
            slots_[i] = e;
        }
        ++used_;
        if ((used_ + gone_) * 2 > slots_.size())
            rehash();
        return {&e->sons, true};
    }

    // Empties the cache (freeing the kept rows) for the next build, which
    // takes the same room again: a few blocks of entries and the table, as
    // a small build needs them, are kept.
    void clear()
    {
        for (std::size_t i = 0; i < made_; ++i) {
            Entry &e = blocks_[i / kBlock][i % kBlock];
            if (e.live)
                free_rows(e.sons.rows);
            empty_keeping_room(e.sons);
            e.live = false;
        }
        made_ = 0;
        free_.clear();
        used_ = 0;
        gone_ = 0;
        if (blocks_.size() > kKeptBlocks)
            blocks_.resize(kKeptBlocks);
        if (slots_.size() > kKeptSlots)
            std::vector<Entry *>(kFirstSlots, nullptr).swap(slots_);
        else
            std::fill(slots_.begin(), slots_.end(), nullptr);
    }

    // Lets the entry go (its rows are the caller's to free).
    void erase(CachedSons *sons)
    {
        Entry *e = nullptr;
        for (std::size_t i = sons->key_hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] && &slots_[i]->sons == sons) {
                e = slots_[i];
                slots_[i] = gone();
                break;
            }
        }
        --used_;
        ++gone_;
        e->live = false;
        e->sons = CachedSons{};
        free_.push_back(e);
    }

private:
    struct Entry {
        CachedSons sons;
        std::string key;
        uint64_t hash = 0;
        bool live = false;
    };
    static constexpr std::size_t kFirstSlots = 256; // a power of two
    static constexpr std::size_t kBlock = 128;      // entries made at a time
    static constexpr std::size_t kKeptBlocks = 2;   // blocks kept from one build to the next
    static constexpr std::size_t kKeptSlots = 4096; // the largest table kept so
    static constexpr std::size_t kNotedRoom = 64;   // noted sons an entry keeps room for
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    // Empties an entry for its next key; the room of its noted sons, when
    // small, stays for the next list noted there.
    static void empty_keeping_room(CachedSons &sons)
    {
        std::vector<CachedSons *> room;
        if (sons.row_sons.capacity() <= kNotedRoom) {
            room = std::move(sons.row_sons);
            room.clear();
        }
        sons = CachedSons{};
        sons.row_sons = std::move(room);
    }

    static Entry *gone()
    {
        static Entry marker;
        return &marker;
    }
    // Twice the room, or the same when mostly let-go places fill it.
    void rehash()
    {
        std::vector<Entry *> old(used_ * 4 > slots_.size() ? slots_.size() * 2 : slots_.size(), nullptr);
        old.swap(slots_);
        for (Entry *e : old) {
            if (!e || e == gone())
                continue;
            std::size_t i = e->hash & (slots_.size() - 1);
            while (slots_[i])
                i = (i + 1) & (slots_.size() - 1);
            slots_[i] = e;
        }
        gone_ = 0;
    }

    std::vector<std::unique_ptr<Entry[]>> blocks_;
    std::size_t made_ = 0; // entries made so far, in blocks_ in turn
    std::vector<Entry *> free_;
    std::vector<Entry *> slots_;
    std::size_t used_ = 0; // places holding an entry
    std::size_t gone_ = 0; // places of entries let go
};

// The son keys of the nodes above the one being expanded, top first: a key
// joins when the walk descends below its node and leaves when it returns,
// so the last to join leaves first. A path is a few levels deep: looked
// through in turn.
class PathKeys {
public:
    using Keys = std::vector<std::pair<uint64_t, std::string>>; // with their hashes
    explicit PathKeys(Keys &keys) : keys_(keys) {}
    std::size_t count(const std::string &key) const { return count(key, SonsCache::hash(key)); }
    std::size_t count(const std::string &key, uint64_t hash) const
    {
        for (const auto &[h, k] : keys_)
            if (h == hash && k == key)
                return 1;
        return 0;
    }
    void push(std::string key)
    {
        const uint64_t hash = SonsCache::hash(key);
        push(std::move(key), hash);
    }
    void push(std::string key, uint64_t hash) { keys_.emplace_back(hash, std::move(key)); }
    void pop() { keys_.pop_back(); }

private:
    Keys &keys_;
};

// The kept son lists in the order they were kept, each with its place in
// that order: taken from the front, added at the back. The places taken
// stay at the start of the list until they are half of it.
class KeptOrder {
public:
    using Item = std::pair<CachedSons *, uint64_t>;
    explicit KeptOrder(std::vector<Item> &items) : items_(items) {}
    std::size_t size() const { return items_.size() - head_; }
    const Item &front() const { return items_[head_]; }
    void pop_front()
    {
        if (++head_ == items_.size()) {
            items_.clear();
            head_ = 0;
        } else if (head_ >= 1024 && head_ * 2 >= items_.size()) {
            items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
            head_ = 0;
        }
    }
    void emplace_back(CachedSons *sons, uint64_t as) { items_.emplace_back(sons, as); }

private:
    std::vector<Item> &items_;
    std::size_t head_ = 0;
};

// The growable lists of the one build that runs at a time, kept with their
// room from one build to the next (a build made and grew them anew every
// time, some of them past the allocator's small sizes): each is empty when
// a build starts and when it ends, and one grown beyond kKeptListBytes is
// let go at the end.
constexpr std::size_t kKeptListBytes = 64 * 1024;
struct BuildLists {
    std::vector<const void *> start_values;
    std::vector<QueryDescrEl> markers;
    PathKeys::Keys path_keys;
    std::vector<PathLevel> levels;
    std::vector<KeptOrder::Item> kept_order;
    std::vector<char> one_scratch;
    std::vector<std::ptrdiff_t> view_offsets;

    template <class T> static void empty(std::vector<T> &v)
    {
        if (v.capacity() * sizeof(T) > kKeptListBytes)
            std::vector<T>().swap(v);
        else
            v.clear();
    }
    void empty_all()
    {
        empty(start_values);
        empty(markers);
        empty(path_keys);
        empty(levels);
        empty(kept_order);
        empty(one_scratch);
        empty(view_offsets);
    }
};

BuildLists &build_lists()
{
    static BuildLists lists;
    return lists;
}

// The cache of the one build that runs at a time.
SonsCache &build_cache()
{
    static SonsCache cache;
    return cache;
}

// The block the records of the one build that runs at a time are gathered
// in before they are written, kept from one build to the next.
constexpr std::size_t kRecordBlock = 64 * 1024;
std::vector<char> &record_block()
{
    static std::vector<char> block;
    return block;
}

// One build: what the recursion shares.
struct Walk {
    // The build's growable lists (empty when the build starts and ends).
    BuildLists &lists = build_lists();
    const char *text;
    QueryDescrEl *markers;                  // private copy
    short marker_count = 0;                 // entries of the copy
    std::vector<const void *> &start_values = lists.start_values; // the caller's starting values, by marker
    const short *positions;
    short key_count;
    FILE *file;
    // Records not yet written to the file (the first out_used bytes).
    std::vector<char> &out = record_block();
    std::size_t out_used = 0;
    const char *path;
    MDscEl *record = nullptr; // tree record descriptor, owned until handed out
    int32_t record_size = 0;
    PathKeys on_path{lists.path_keys}; // son keys of the nodes above the one being expanded
    std::vector<PathLevel> &levels = lists.levels; // the levels of the path, top first
    // Sons of the keys read so far (a shared sub-assembly is selected once
    // per build), within the sons budget; the oldest that is not on
    // the path goes first when room is needed.
    SonsCache &cache = build_cache(); // emptied when the build ends
    // The kept lists in the order they were kept, each with its place in
    // that order (an entry let go or kept again since no longer has it).
    KeptOrder cache_order{lists.kept_order};
    uint64_t kept_count = 0;
    int64_t cache_bytes = 0;
    int64_t cache_budget = g_sons_budget;
    uint64_t let_go = 0; // kept lists let go so far
    // The batched read (off when the level SELECT cannot be batched or a
    // batch failed: the walk then reads one key at a time).
    bool batched = false;
    std::string batch_text;
    MDscPtr batch_row;  // the tag, then the layout, with one values block
    MDscPtr batch_view; // the layout, its values in batch_row's block
    SelListEl *batch_sel = nullptr;
    // A level row of the layout with one values block (the single-key
    // read's fetched row, the batched read's row made over), its size, and
    // the single-key read's select list.
    MDscPtr one_row;
    SelListEl *one_sel = nullptr;
    std::size_t one_row_size = 0;
    std::vector<char> &one_scratch = lists.one_scratch; // the single-key read's rows as they are fetched
    FsqlOpenRef one_open; // its select's open as the slot keeps it
    // The layout's elements over a row of a SonRows (bound by row_view):
    // its values at the offsets of the values block.
    MDscPtr view;
    std::vector<std::ptrdiff_t> &view_offsets = lists.view_offsets;
    // A row's values go into the record's block at the same offsets (the
    // record's elements begin with the layout's): copied in place, as the
    // descriptor copy does, when every element matches; else through it.
    bool copy_in_place = false;
    Walk() { lists.empty_all(); }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;
    ~Walk()
    {
        cache.clear();
        lists.empty_all();
        for (MDscPtr *d : {&batch_view, &view})
            if (*d)
                for (MDscEl *e = d->get(); e->name; ++e)
                    e->value = nullptr;
        std::free(batch_sel);
        std::free(one_sel);
    }
};

// The son key of the element row d (bound to a row) as bytes.
std::string row_key(const Walk &w, const MDscEl *d)
{
    // Key texts (the usual son key) gathered in place and made a string
    // once: each text without its trailing blanks, as tree_append_value_key
    // gives it; any other value, or a longer key, through it.
    char gathered[96];
    std::size_t used = 0;
    short i = 0;
    for (; i < w.key_count; ++i) {
        const MDscEl &el = d[w.positions[i]];
        if (!el.value || (el.type != KDT_STR_TYPE && el.type != KDT_SQL_TYPE))
            break;
        const char *value = static_cast<const char *>(el.value);
        std::size_t n = std::strlen(value);
        while (n >= 8 && std::memcmp(value + n - 8, "        ", 8) == 0)
            n -= 8;
        while (n > 0 && value[n - 1] == ' ')
            --n;
        if (used + n + 1 > sizeof gathered)
            break;
        std::memcpy(gathered + used, value, n);
        used += n;
        gathered[used++] = '\x1f';
    }
    std::string key(gathered, used);
    for (; i < w.key_count; ++i) {
        tree_append_value_key(key, d[w.positions[i]]);
        key += '\x1f';
    }
    return key;
}

// The son key of the record, for the path test.
std::string record_key(const Walk &w)
{
    return row_key(w, w.record);
}

// Writes the records gathered so far to the file. A failure is reported
// (and logged) when report is set, else only returned (the build failed
// already: what it wrote goes to the file as far as it can).
[[nodiscard]] Rc flush_records(Walk &w, bool report = true)
{
    const std::size_t used = w.out_used;
    w.out_used = 0;
    if (used == 0 || std::fwrite(w.out.data(), used, 1, w.file) == 1)
        return RC_OK;
    if (!report)
        return RC_FAILED;
    const char *why = std::strerror(errno);
    errlog_write(why);
    return mess_report("E-0207-COMM-FILE-ERROPEN", kAreaBuild, 2, w.path, why);
}

// Adds the record to the file: gathered, and written a block at a time.
[[nodiscard]] Rc write_record(Walk &w)
{
    const auto size = static_cast<std::size_t>(w.record_size);
    if (w.out_used + size > w.out.size()) {
        if (flush_records(w) != RC_OK)
            return RC_FAILED;
        if (size > w.out.size())
            w.out.resize(std::max(size, kRecordBlock));
    }
    std::memcpy(w.out.data() + w.out_used, w.record[0].value, size);
    w.out_used += size;
    ++g_walk.count;
    return RC_OK;
}

void notify_processing(const Walk &w)
{
    if (settings_get()->notifications_on != 1)
        return; // nothing would be shown
    std::string first = w.key_count > 0 ? tree_value_text(w.record[w.positions[0]]) : "";
    display_notification("N-0106-COMM-PROCCESSING", kAreaBuild, 1, first.c_str());
}

// Binds marker i to son-key element i of the record.
void point_markers(Walk &w)
{
    for (short i = 0; i < w.key_count; ++i) {
        MDscEl &el = w.record[w.positions[i]];
        w.markers[i].value = w.markers[i].typed ? static_cast<void *>(&el) : el.value;
    }
}

[[nodiscard]] Rc tree_root_create(Walk &w)
{
    std::memset(w.record[0].value, 0, static_cast<size_t>(w.record_size));
    MDscSetEmptyAll(w.record);
    for (short i = 0; i < w.key_count; ++i) {
        const void *v = w.start_values[static_cast<size_t>(i)];
        if (!v)
            continue;
        if (w.markers[i].typed)
            v = static_cast<const MDscEl *>(v)->value;
        if (v && MDscSetValueN(w.record, w.positions[i], 0, v) != RC_OK)
            return RC_FAILED;
    }
    const short level = 0;
    return MDscSetValue(w.record, TREE_LEVEL_NAME, 0, &level) == RC_OK ? RC_OK : RC_FAILED;
}

[[nodiscard]] Rc make_record(Walk &w, const MDscEl *row_layout)
{
    MDscOwner rec;
    if (MDscCreateMDsc(&rec.d, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, row_layout) != RC_OK ||
        MDscAddEl(&rec.d, 1, TREE_LEVEL_NAME, KDT_SHORT_TYPE, 2, 0, nullptr) != RC_OK ||
        MDscAllocValuesBlock(rec.d, &w.record_size) != RC_OK)
        return mess_report("S-0200-COMM-NOMEMORY", kAreaBuild);
    for (short i = 0; i < w.key_count; ++i)
        if (w.positions[i] < 0 || w.positions[i] >= MDscCount(rec.d) - 1)
            return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaBuild);
    w.record = rec.release();
    return RC_OK;
}


// The level row layout's working row, its size and the view over kept rows,
// made once a build from the layout of the root's rows.
[[nodiscard]] Rc make_level_rows(Walk &w, const MDscEl *layout)
{
    MDscEl *row = nullptr, *view = nullptr;
    const bool ok = MDscCreateMDsc(&row, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, layout) == RC_OK;
    w.one_row.reset(row);
    if (!ok || MDscCreateMDsc(&view, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, layout) != RC_OK) {
        MDscFree(view, 1);
        return mess_report("S-0200-COMM-NOMEMORY", kAreaBuild);
    }
    w.view.reset(view);
    w.one_row_size = static_cast<std::size_t>(MDscValuesLayout(row, nullptr, nullptr));
    const char *block = static_cast<const char *>(row[0].value);
    for (short i = 0; row[i].name; ++i)
        w.view_offsets.push_back(static_cast<const char *>(row[i].value) - block);
    return RC_OK;
}

// The view bound to row r of rows; valid until it is bound again.
const MDscEl *row_view(const Walk &w, const SonRows *rows, int32_t r)
{
    const char *block = rows->blocks.data() + static_cast<std::size_t>(r) * w.one_row_size;
    MDscEl *v = w.view.get();
    for (std::size_t i = 0; i < w.view_offsets.size(); ++i)
        v[i].value = const_cast<char *>(block + w.view_offsets[i]);
    return v;
}

// Notes whether a row's elements lie in the record's block at the offsets
// of the rows' blocks, with their types and lengths.
void plan_record_copy(Walk &w)
{
    const MDscEl *rec = w.record;
    const MDscEl *row = w.one_row.get();
    const char *rec_block = static_cast<const char *>(rec[0].value);
    bool same = true;
    for (std::size_t i = 0; same && i < w.view_offsets.size(); ++i)
        same = rec[i].name && rec[i].type == row[i].type && rec[i].length == row[i].length &&
               static_cast<const char *>(rec[i].value) - rec_block == w.view_offsets[i];
    w.copy_in_place = same;
}

// Copies row r of rows into the record, element by element as
// MDscCopyValuesByOrder copies between elements of one type and length: a
// text up to its end (at most its length, never half a character) and its
// terminator, a varchar by its length, any other value whole.
[[nodiscard]] Rc copy_row_to_record(Walk &w, const SonRows *rows, int32_t r)
{
    if (!w.copy_in_place)
        return MDscCopyValuesByOrder(w.record, row_view(w, rows, r), 0) == RC_OK ? RC_OK : RC_FAILED;
    const char *src_block = rows->blocks.data() + static_cast<std::size_t>(r) * w.one_row_size;
    for (std::size_t i = 0; i < w.view_offsets.size(); ++i) {
        const MDscEl &el = w.record[i];
        const char *src = src_block + w.view_offsets[i];
        char *dst = static_cast<char *>(el.value);
        const int cap = mdsc_value_capacity(el);
        if (el.type == KDT_VARCHAR_TYPE) {
            varchar_set(dst, cap, get_short_unaligned(src), varchar_text(src));
        } else if (type_is_text(el.type)) {
            // A text that ends within its length is copied whole; only one
            // that fills it may have to be cut at a character's start.
            const auto length = static_cast<std::size_t>(std::max<short>(el.length, 0));
            std::size_t n = strnlen(src, length);
            if (n == length && src[n] != '\0')
                n = static_cast<std::size_t>(utf8_fit(src, el.length));
            std::memmove(dst, src, static_cast<std::size_t>(n));
            dst[n] = '\0';
        } else {
            std::memmove(dst, src, static_cast<std::size_t>(cap));
        }
    }
    return RC_OK;
}

// Appends the values block of the working row to rows (made when null).
void append_row(const Walk &w, SonRows *&rows)
{
    if (!rows)
        rows = take_rows();
    const char *block = static_cast<const char *>(w.one_row.get()[0].value);
    rows->blocks.insert(rows->blocks.end(), block, block + w.one_row_size);
    ++rows->count;
}

// Keeps the sons of a key within the budget, making room by letting go the
// oldest kept lists that are not on the path. Null when the key's sons are
// kept already or these do not fit (the caller keeps the rows), else the
// kept list.
CachedSons *keep_sons(Walk &w, const std::string &key, uint64_t hash, SonRows *rows, int64_t bytes)
{
    const auto [kept, fresh] = w.cache.try_emplace(key, hash);
    if (!fresh && !kept->waiting)
        return nullptr;
    for (std::size_t tries = w.cache_order.size(); w.cache_bytes + bytes > w.cache_budget && tries > 0;
         --tries) {
        const auto [oldest, as] = w.cache_order.front();
        w.cache_order.pop_front();
        if (oldest->kept_as != as)
            continue; // let go already
        if (w.on_path.count(*oldest->key, oldest->key_hash)) {
            w.cache_order.emplace_back(oldest, as); // its rows are being walked
            continue;
        }
        w.cache_bytes -= oldest->bytes;
        free_rows(oldest->rows);
        w.cache.erase(oldest);
        ++w.let_go;
    }
    if (w.cache_bytes + bytes > w.cache_budget) {
        if (kept->waiting)
            ++w.let_go; // lists read ahead may have noted it
        w.cache.erase(kept);
        return nullptr;
    }
    w.cache_bytes += bytes;
    kept->rows = rows;
    kept->bytes = bytes;
    kept->waiting = false;
    kept->kept_as = ++w.kept_count;
    w.cache_order.emplace_back(kept, kept->kept_as);
    return kept;
}

// The kept list of the son of row r of the kept list sons, as noted; null
// when not noted (or no longer sure).
CachedSons *noted_son(const Walk &w, const CachedSons *sons, int32_t r)
{
    if (!sons || sons->row_sons_as_of != w.let_go || static_cast<std::size_t>(r) >= sons->row_sons.size())
        return nullptr;
    return sons->row_sons[static_cast<std::size_t>(r)];
}

void note_son(const Walk &w, CachedSons *sons, int32_t r, CachedSons *son)
{
    if (!sons || !son || !sons->rows)
        return;
    if (sons->row_sons_as_of != w.let_go) {
        sons->row_sons.clear(); // a list noted here may be gone
        sons->row_sons_as_of = w.let_go;
    }
    if (sons->row_sons.empty())
        sons->row_sons.resize(static_cast<std::size_t>(sons->rows->count), nullptr);
    sons->row_sons[static_cast<std::size_t>(r)] = son;
}

int64_t sons_bytes(const std::string &key, const SonRows *rows)
{
    return rows ? static_cast<int64_t>(rows->blocks.capacity()) + 256 : static_cast<int64_t>(key.size()) + 64;
}

// The son-key values of the element row d (bound to a row) and their bytes.
bool copy_key(const Walk &w, const MDscEl *d, AheadKey *out)
{
    MDscEl *values = nullptr;
    for (short i = 0; i < w.key_count; ++i) {
        const MDscEl &el = d[w.positions[i]];
        if (MDscAddEl(&values, 1, el.name, el.type, el.length, 0, el.value) != RC_OK) {
            MDscFree(values, 1);
            return false;
        }
    }
    out->values.reset(values);
    out->key.clear();
    for (short i = 0; i < w.key_count; ++i) {
        tree_append_value_key(out->key, values[i]);
        out->key += '\x1f';
    }
    return true;
}

// Prepares the batched read (above). False when the engine reads a key at a
// time or the SELECT's markers do not allow it.
bool prepare_batch(Walk &w, const MDscEl *layout)
{
    if (w.key_count < 1 || SCHEMA_ServerEngine() != "pg")
        return false;
    std::vector<fsql::Marker> markers;
    const std::string text = w.text;
    if (fsql::list_markers(text, markers) != fsql::SectionResult::ok)
        return false;
    bool has_key = false;
    for (const fsql::Marker &m : markers)
        has_key = has_key || (m.numbered && m.number >= 1 && m.number <= w.key_count);
    if (!has_key)
        return false;
    // The typing row: the key columns the markers name, from their tables.
    std::string out = "SELECT V.N " + std::string(kBatchTag) + ", TREE_B.* FROM (VALUES (0";
    std::string names = "N";
    for (short i = 0; i < w.key_count; ++i) {
        const QueryDescrEl &m = w.markers[i];
        if (m.typed || !m.table[0] || !m.column[0] || !SCHEMA_FindTable(m.table))
            return false;
        out += std::string(", (SELECT MAX(T0.") + m.column + ") FROM " + m.table + " T0 WHERE 1=0)";
        names += ", K" + std::to_string(i + 1);
    }
    out += ")";
    for (int k = 0; k < kBatchKeys; ++k) {
        out += ", (" + std::to_string(k + 1);
        for (short i = 0; i < w.key_count; ++i)
            out += ", &" + std::to_string(w.marker_count + k * w.key_count + i + 1);
        out += ")";
    }
    out += ") V(" + names + ") CROSS JOIN LATERAL (SELECT TREE_S.*, ROW_NUMBER() OVER () " + kBatchRowNo + " FROM (";
    std::size_t done = 0;
    for (const fsql::Marker &m : markers) {
        if (!m.numbered || m.number < 1 || m.number > w.key_count)
            continue;
        out.append(text, done, m.pos - done);
        out += "V.K" + std::to_string(m.number);
        done = m.pos + m.len;
    }
    out.append(text, done, std::string::npos);
    out += ") TREE_S) TREE_B ORDER BY " + std::string(kBatchTag) + ", " + kBatchRowNo;

    MDscEl *tag = nullptr, *row_no = nullptr, *head = nullptr, *full = nullptr, *row = nullptr,
           *view = nullptr;
    bool ok = MDscAddEl(&tag, 1, kBatchTag, KDT_LONG_TYPE, 4, 0, nullptr) == RC_OK;
    MDscPtr tag_owner(tag);
    ok = ok && MDscAddEl(&row_no, 1, kBatchRowNo, KDT_LONG_TYPE, 4, 0, nullptr) == RC_OK;
    MDscPtr row_no_owner(row_no);
    ok = ok && MDscCreateMDscUnion(&head, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, tag, layout) == RC_OK;
    MDscPtr head_owner(head);
    ok = ok && MDscCreateMDscUnion(&full, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, head, row_no) == RC_OK;
    MDscPtr full_owner(full);
    ok = ok && MDscCreateMDsc(&row, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, full) == RC_OK;
    w.batch_row.reset(row);
    ok = ok && MDscCreateMDsc(&view, MDSC_NAMES_EACH, MDSC_VALUES_NONE, nullptr, layout) == RC_OK;
    w.batch_view.reset(view);
    ok = ok && create_dyn_sel_list(full, &w.batch_sel) == RC_OK;
    if (!ok)
        return false;
    for (short i = 0; view[i].name; ++i)
        view[i].value = row[i + 1].value;
    w.batch_text = std::move(out);
    return true;
}

// Reads the sons of up to kBatchKeys keys in one statement: sons[k] gets the
// rows of keys[k] (null when it has none). 1, or 3 (nothing reported: the
// caller reads one key at a time instead).
[[nodiscard]] short read_batch(Walk &w, const std::vector<AheadKey *> &keys, std::vector<SonRows *> &sons)
{
    const int n = static_cast<int>(keys.size());
    std::vector<QueryDescrEl> values(static_cast<std::size_t>(w.marker_count + kBatchKeys * w.key_count + 1));
    for (short i = 0; i < w.marker_count; ++i)
        values[static_cast<std::size_t>(i)] = w.markers[i];
    // The places of a short batch take a blank key (zero for a number): an
    // index probe that finds nothing, and its rows would be dropped anyway.
    static char blank[512] = {};
    for (int k = 0; k < kBatchKeys; ++k) {
        MDscEl *kv = k < n ? keys[static_cast<std::size_t>(k)]->values.get() : nullptr;
        for (short i = 0; i < w.key_count; ++i) {
            QueryDescrEl e = w.markers[i];
            e.value = kv ? kv[i].value : blank;
            values[static_cast<std::size_t>(w.marker_count + k * w.key_count + i)] = e;
        }
    }
    sons.assign(static_cast<std::size_t>(n), nullptr);
    auto drop = [&] {
        for (SonRows *&a : sons) {
            free_rows(a);
            a = nullptr;
        }
        return static_cast<short>(3);
    };
    // A batch the engine refuses is no error of the walk: it goes on a key
    // at a time, so its message stays in the buffer.
    MessLevel quiet("SEWI", "");
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_base(w.batch_text.c_str(), w.batch_sel, values.data(), 17, &cursor, OPEN_FLEXIBLE, 1);
    MDscEl *row = w.batch_row.get();
    while (rc == RC_OK) {
        rc = exec_fetch(row[0].value, 0, cursor);
        if (rc != RC_OK)
            break;
        const int k = *static_cast<const int32_t *>(row[0].value) - 1;
        if (k < 0 || k >= n)
            continue; // a repeat of the last key
        // The row's values, laid out as the level rows' block.
        if (MDscCopyValuesByOrder(w.one_row.get(), w.batch_view.get(), 0) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        append_row(w, sons[static_cast<std::size_t>(k)]);
    }
    if (cursor)
        close_cursor(&cursor);
    quiet.leave();
    if (rc != RC_NOT_FOUND)
        return drop();
    for (SonRows *a : sons)
        if (a)
            a->blocks.shrink_to_fit();
    return 1;
}

// Reads ahead from a key whose sons are not kept: the key and the keys the
// walk expands after it, then breadth first the sons of what was read,
// kBatchKeys keys a statement, until the kept sons fill three quarters of
// their budget or the depth limit is reached. Each son read is looked up
// once: a son kept or waiting already (a shared sub-assembly) is not queued
// again, and a kept list notes its rows' sons as it is kept. The sons of
// first are kept, or handed out in *first_rows when they do not fit the
// budget. 1, 5 (first has no sons), or 3 (batching is then off for the
// build and nothing was read for first).
[[nodiscard]] Rc read_ahead(Walk &w, AheadKey first, std::vector<AheadKey> siblings, SonRows **first_rows)
{
    *first_rows = nullptr;
    std::deque<AheadKey> waiting;
    // Queues a key not kept nor waiting yet; its entry waits for its sons.
    auto queue = [&](AheadKey &k) {
        const auto [entry, fresh] = w.cache.try_emplace(k.key);
        if (fresh) {
            entry->waiting = true;
            waiting.push_back(std::move(k));
        }
    };
    // A key still waiting when the read-ahead ends leaves the cache; a list
    // read ahead may have noted it.
    auto unwait = [&w](const AheadKey &k) {
        if (CachedSons *it = w.cache.find(k.key); it && it->waiting) {
            w.cache.erase(it);
            ++w.let_go;
        }
    };
    const std::string first_key = first.key;
    queue(first);
    for (AheadKey &k : siblings)
        queue(k);
    int read = 0;
    bool first_read = false;
    Rc first_rc = RC_NOT_FOUND;
    while (!waiting.empty() && (read == 0 || w.cache_bytes < w.cache_budget / 4 * kReadAheadQuarters)) {
        std::vector<AheadKey> batch;
        while (!waiting.empty() && static_cast<int>(batch.size()) < kBatchKeys) {
            batch.push_back(std::move(waiting.front()));
            waiting.pop_front();
        }
        std::vector<AheadKey *> keys;
        for (AheadKey &k : batch)
            keys.push_back(&k);
        std::vector<SonRows *> sons;
        if (read_batch(w, keys, sons) != 1) {
            w.batched = false;
            for (const AheadKey &k : batch)
                unwait(k);
            for (const AheadKey &k : waiting)
                unwait(k);
            return first_read ? first_rc : RC_FAILED;
        }
        read += static_cast<int>(batch.size());
        for (std::size_t i = 0; i < batch.size(); ++i) {
            AheadKey &k = batch[i];
            SonRows *rows = sons[i];
            // Their sons wait in turn (breadth first), while depth is left.
            std::vector<CachedSons *> row_sons;
            if (rows && k.depth_left > 1) {
                row_sons.assign(static_cast<std::size_t>(rows->count), nullptr);
                for (int32_t r = 0; r < rows->count; ++r) {
                    const MDscEl *row = row_view(w, rows, r);
                    AheadKey next;
                    next.key = row_key(w, row);
                    next.depth_left = k.depth_left - 1;
                    const auto [entry, fresh] = w.cache.try_emplace(next.key);
                    if (!fresh) {
                        row_sons[static_cast<std::size_t>(r)] = entry;
                    } else if (copy_key(w, row, &next)) {
                        entry->waiting = true;
                        row_sons[static_cast<std::size_t>(r)] = entry;
                        waiting.push_back(std::move(next));
                    } else {
                        w.cache.erase(entry);
                    }
                }
            }
            const bool is_first = k.key == first_key;
            if (is_first) {
                first_read = true;
                first_rc = rows ? RC_OK : RC_NOT_FOUND;
            }
            const uint64_t as_of = w.let_go;
            if (CachedSons *kept = keep_sons(w, k.key, SonsCache::hash(k.key), rows, sons_bytes(k.key, rows))) {
                if (!row_sons.empty()) {
                    kept->row_sons = std::move(row_sons);
                    kept->row_sons_as_of = as_of; // none noted if a list went for room
                }
            } else if (is_first) {
                *first_rows = rows;
            } else {
                free_rows(rows);
            }
        }
    }
    for (const AheadKey &k : waiting)
        unwait(k);
    return first_rc;
}

// The sons of one key (the markers point at it) from the level SELECT, each
// fetched row's values block appended as it is read. The select list is
// made once a build. 1 with *out, 5 (no sons, *out null), or 3.
[[nodiscard]] Rc read_one(Walk &w, SonRows **out)
{
    *out = nullptr;
    if (!w.one_sel && create_dyn_sel_list(w.one_row.get(), &w.one_sel) != RC_OK)
        return RC_FAILED;
    // The rows are fetched straight into the build's scratch blocks and
    // copied out once at the end, into blocks of their exact size.
    // The scratch only grows; used is what this key's rows take of it.
    std::vector<char> &scratch = w.one_scratch;
    std::size_t used = 0;
    int32_t count = 0;
    SqlCursor *cursor = nullptr;
    Rc rc = open_cursor_base(w.text, w.one_sel, w.markers, 17, &cursor, OPEN_FLEXIBLE, 1, &w.one_open);
    // Room for the cursor's whole record, which the row's block holds;
    // what the record leaves of the block is zero, as in a new block.
    const auto record =
        rc == RC_OK ? static_cast<std::size_t>(std::max<short>(FSQL_CursorRecordLength(cursor), 0)) : 0;
    const std::size_t room = std::max(w.one_row_size, record);
    while (rc == RC_OK) {
        if (scratch.size() < used + room)
            scratch.resize(used + room);
        rc = exec_fetch(scratch.data() + used, 0, cursor);
        if (rc != RC_OK)
            break;
        if (record < w.one_row_size)
            std::memset(scratch.data() + used + record, 0, w.one_row_size - record);
        used += w.one_row_size;
        ++count;
    }
    if (cursor)
        close_cursor(&cursor);
    if (rc != RC_NOT_FOUND)
        return RC_FAILED;
    if (count == 0)
        return RC_NOT_FOUND;
    *out = take_rows();
    (*out)->blocks.assign(scratch.begin(), scratch.begin() + static_cast<std::ptrdiff_t>(used));
    (*out)->count = count;
    return RC_OK;
}

// The sons of the node whose son key is `key` (the markers point at it),
// which are not kept yet: read ahead in batches together with what the walk
// will need next, else (batching off) from the SELECT for this key alone;
// kept while the budget lasts (*kept: the kept list, else null).
[[nodiscard]] Rc level_sons(Walk &w, const std::string &key, uint64_t hash, const SonRows **rows,
                            RowsPtr &own, std::vector<AheadKey> siblings, int depth_left,
                            CachedSons **kept)
{
    *kept = nullptr;
    if (w.batched) {
        AheadKey first;
        first.depth_left = depth_left;
        if (copy_key(w, w.record, &first)) {
            first.key = key;
            SonRows *handed = nullptr;
            const Rc rc = read_ahead(w, std::move(first), std::move(siblings), &handed);
            if (rc != RC_FAILED) {
                if (CachedSons *hit = w.cache.find(key, hash)) {
                    *kept = hit;
                    *rows = hit->rows;
                    return hit->rows ? RC_OK : RC_NOT_FOUND;
                }
                own.reset(handed);
                *rows = own.get();
                return own ? RC_OK : RC_NOT_FOUND;
            }
        }
    }
    SonRows *read = nullptr;
    const Rc rc = read_one(w, &read);
    if (rc != RC_OK && rc != RC_NOT_FOUND)
        return RC_FAILED;
    own.reset(read);
    *rows = read;
    *kept = keep_sons(w, key, hash, read, sons_bytes(key, read));
    if (*kept)
        (void)own.release(); // the walk's cache frees it from now on
    return rc;
}

// The son keys the walk expands next, deepest level of the path first (the
// rows after the one at hand on each level), up to two batches of them:
// read ahead together with the key the walk needs now.
std::vector<AheadKey> waiting_keys(const Walk &w)
{
    std::vector<AheadKey> out;
    for (auto l = w.levels.rbegin(); l != w.levels.rend() && out.size() < 2 * kBatchKeys; ++l) {
        const int depth_left = g_walk.limit == 0 ? 1 << 20 : g_walk.limit - l->level - 1;
        if (depth_left < 1 || !l->rows)
            continue;
        for (int32_t r = l->at + 1; r < l->rows->count && out.size() < 2 * kBatchKeys; ++r) {
            AheadKey k;
            k.depth_left = depth_left;
            const bool copied = copy_key(w, row_view(w, l->rows, r), &k);
            if (copied && !w.on_path.count(k.key) && !w.cache.contains(k.key))
                out.push_back(std::move(k));
        }
    }
    return out;
}

// Writes the sons of the node whose son key is `key` and, depth first, what
// lies below them. *kept: the kept list of key's sons when the caller knows
// it (null: looked up here), and on return the one the walk used (null when
// they were not kept).
[[nodiscard]] Rc one_level_sons(Walk &w, bool root, short level, const std::string &key, uint64_t hash,
                                CachedSons **kept)
{
    TraceScope trace("one_level_sons");
    RowsPtr own;
    const SonRows *rows_array = nullptr;
    CachedSons *sons = *kept;
    Rc rc;
    bool root_written = false;
    if (!root) {
        if (!sons)
            sons = w.cache.find(key, hash);
        const int depth_left = g_walk.limit == 0 ? 1 << 20 : g_walk.limit - level - 1;
        if (sons) {
            rows_array = sons->rows; // null: the key has no sons
            rc = rows_array ? RC_OK : RC_NOT_FOUND;
        } else {
            rc = level_sons(w, key, hash, &rows_array, own, w.batched ? waiting_keys(w) : std::vector<AheadKey>{},
                            depth_left, &sons);
        }
        *kept = sons;
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return RC_FAILED;
    } else {
        // The root's select is described: its layout is the level rows' and,
        // with the level, the tree record's. Its rows are read as every
        // level's are, into the level rows' blocks.
        MDscOwner layout;
        if (MDscCreateSelect(&layout.d, 0, 0, nullptr, w.text) != RC_OK)
            return RC_FAILED;
        if (!layout.d)
            return mess_report("S-0200-COMM-NOMEMORY", kAreaBuild);
        if (make_level_rows(w, layout.d) != RC_OK)
            return RC_FAILED;
        SonRows *read = nullptr;
        rc = read_one(w, &read);
        if (rc != RC_OK && rc != RC_NOT_FOUND)
            return RC_FAILED;
        own.reset(read);
        if (make_record(w, layout.d) != RC_OK || tree_root_create(w) != RC_OK)
            return RC_FAILED;
        plan_record_copy(w);
        w.batched = prepare_batch(w, layout.d);
        rows_array = read;
        notify_processing(w);
        if (write_record(w) != RC_OK)
            return RC_FAILED;
        w.on_path.push(record_key(w));
        root_written = true;
    }
    const int32_t rows = rows_array ? rows_array->count : 0;
    if (rows > 0 || root_written) {
        ++level;
        if (g_walk.limit == 0 || level < g_walk.limit) {
            const short level_el = static_cast<short>(MDscCount(w.record) - 1);
            // This level joins the path while its rows are walked.
            struct LevelOnPath {
                std::vector<PathLevel> &levels;
                ~LevelOnPath() { levels.pop_back(); }
            } path_level{w.levels};
            w.levels.push_back({rows_array, -1, level});
            for (int32_t r = 0; r < rows; ++r) {
                // The next row's noted son is asked for next: fetched while
                // this row is written.
                if (const CachedSons *next = noted_son(w, sons, r + 1))
                    __builtin_prefetch(next);
                if (copy_row_to_record(w, rows_array, r) != RC_OK)
                    return RC_FAILED;
                // The level: the record's own short, in its values block.
                std::memcpy(w.record[level_el].value, &level, sizeof level);
                notify_processing(w);
                if (write_record(w) != RC_OK)
                    return RC_FAILED;
                if (g_walk.limit != 0 && level >= g_walk.limit - 1)
                    continue;
                CachedSons *son = noted_son(w, sons, r);
                if (son && !son->rows && !son->waiting && !w.on_path.count(*son->key, son->key_hash)) {
                    // Known to have no sons: the walk below it ends at once.
                    TraceScope leaf("one_level_sons");
                    if (level >= g_walk.deepest)
                        g_walk.deepest = level;
                    continue;
                }
                std::string son_key = record_key(w);
                const uint64_t son_hash = SonsCache::hash(son_key);
                if (w.on_path.count(son_key, son_hash)) {
                    if (!g_walk.loop_reported) {
                        g_walk.loop_reported = true;
                        std::string shown = tree_value_text(w.record[w.positions[0]]);
                        mess_report("W-3095-COMM-TREE_LOOP", kAreaBuild, 1, shown.c_str());
                    }
                    continue;
                }
                point_markers(w);
                w.on_path.push(son_key, son_hash);
                w.levels.back().at = r;
                rc = one_level_sons(w, false, level, son_key, son_hash, &son);
                note_son(w, sons, r, son);
                w.on_path.pop();
                if (rc != RC_OK)
                    return rc;
            }
        }
    }
    if (level >= g_walk.deepest)
        g_walk.deepest = level;
    return RC_OK;
}

// Attribute index of the son alias's first key column and the whole run of
// key columns (one reference group).
[[nodiscard]] Rc son_key_columns(const char *link_class, const char *son_alias, const MDscEl *aliases,
                                 std::vector<std::string> &columns)
{
    // The link row itself has no key to follow to a next level.
    if (tree_same_name(son_alias, "LNK"))
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees);
    LinkDescr *ld = nullptr;
    short count = 0;
    Rc rc = DQUR_CreateLinkDescriptor(link_class, aliases, son_alias, &ld, &count);
    std::unique_ptr<LinkDescr[]> owner(ld);
    if (rc != RC_OK)
        return RC_FAILED;
    short el = -1;
    if (DQUR_GetElNoByBasicAlias(ld, count, son_alias, &el) != RC_OK)
        return RC_FAILED;
    ClassStructure *cs = nullptr;
    if (get_class_structure(link_class, &cs) != RC_OK || !cs)
        return RC_FAILED;
    const short k = ld[el].attr_index;
    if (k < 0 || k >= cs->count)
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees);
    const short group = cs->attrs[k].ATTR_REF_GROUP;
    for (short i = k; i < cs->count; ++i) {
        if (i > k && (group == 0 || cs->attrs[i].ATTR_REF_GROUP != group))
            break;
        columns.push_back(str_rtrimmed(cs->attrs[i].ATTR_NAME));
        if (group == 0)
            break;
    }
    return RC_OK;
}

[[nodiscard]] short read_depth_limit(const char *link_class)
{
    short levels = 0;
    if (STUP_GetValue("TREE_LEVELS_NUM", &levels, KDT_SHORT_TYPE, 2, link_class) == RC_OK && levels > 0)
        return levels;
    DataObj *cfg = FRM_CurrObjGet(nullptr, "BASE_CONFIG", 0);
    if (cfg && cfg->kind == OBJ_ENTITY) {
        short idx = -1;
        const void *v = MDscFindValue(static_cast<Entity *>(cfg)->descr, "LEVELS_REPORTED", &idx);
        if (v && idx >= 0) {
            const MDscEl &el = static_cast<Entity *>(cfg)->descr[idx];
            if (!IfEmpty(el.type, v)) {
                short n = tree_value_short(el);
                if (n > 0)
                    return n;
            }
        }
    }
    return TREE_DEFAULT_LEVELS;
}

[[nodiscard]] Rc open_temp(char *path)
{
    char name[TMPNAME_MAX] = "";
    if (!FBAS_tmpnam(name))
        return RC_FAILED;
    std::snprintf(path, 260, "%.259s", name);
    return RC_OK;
}

// What a build takes from its link class, son alias, SELECT text, aliases
// and select list before the walk: the text with its classes substituted
// and the son-key positions. The last build's is kept for the next build of
// the same arguments (compared by content) while the class metadata and the
// table descriptions it was made from stay, that is while the description
// generation has not moved (every reset of the class metadata moves it),
// and is not used while the call trail goes to the error log (the steps it
// saves write their lines there).
struct KeptSetup {
    bool valid = false;
    unsigned long generation = 0;
    std::string link_class;
    std::string son_alias;
    std::string select_text;
    std::string aliases; // each element: name, type, length and value text
    std::string sel;     // each entry up to the first without an attribute: alias and attribute
    std::string text;
    std::vector<short> positions; // ended by -1
    // The forms of a call's aliases and select list, made here with the
    // room of the last call's to be compared with the kept ones.
    std::string aliases_now;
    std::string sel_now;
};

KeptSetup &kept_setup()
{
    static KeptSetup kept;
    return kept;
}

// Whether the call trail is written to the error log (mode Y).
bool trail_written()
{
    return trace_get_mode() == 2;
}

// The aliases as the build reads them: every element's name and value text,
// with its type and length, into out.
void aliases_form(const MDscEl *aliases, std::string &out)
{
    out.assign(1, aliases ? '\1' : '\0');
    for (const MDscEl *a = aliases; a && a->name; ++a) {
        out += a->name;
        out += '\0';
        out.append(reinterpret_cast<const char *>(&a->type), sizeof a->type);
        out.append(reinterpret_cast<const char *>(&a->length), sizeof a->length);
        if (a->value) {
            out += '\1';
            out += static_cast<const char *>(a->value);
        }
        out += '\0';
    }
}

// The select list as the build reads it: alias and attribute of every entry
// up to the first without an attribute, into out.
void sel_form(const SelColumn *sel, std::string &out)
{
    out.assign(1, sel ? '\1' : '\0');
    for (short i = 0; sel && sel[i].attribute[0]; ++i) {
        out.append(sel[i].alias, strnlen(sel[i].alias, sizeof sel[i].alias));
        out += '\0';
        out.append(sel[i].attribute, strnlen(sel[i].attribute, sizeof sel[i].attribute));
        out += '\0';
    }
}

} // namespace

int32_t DCOM_TreeRecordCount()
{
    return g_walk.count;
}

int64_t DCOM_TreeSonsBudget(int64_t bytes)
{
    const int64_t before = g_sons_budget;
    g_sons_budget = bytes;
    return before;
}

Rc DCOM_CreateTreeFile(const char *select_text, QueryDescrEl *markers, const short *positions, const char *tree_path,
                       MDscEl **record, short *depth_limit)
{
    TraceScope trace("DCOM_CreateTreeFile");
    g_walk = WalkState{};
    g_walk.limit = depth_limit ? *depth_limit : 0;
    if (g_walk.limit < 0)
        g_walk.limit = 0;
    if (*record) {
        MDscFree(*record, 1);
        *record = nullptr;
    }
    Walk w;
    w.text = select_text;
    w.positions = positions;
    w.path = tree_path;
    short n = 0;
    while (positions && positions[n] >= 0)
        ++n;
    w.key_count = n;
    std::vector<QueryDescrEl> &copy = w.lists.markers;
    for (QueryDescrEl *m = markers; m && m->table[0]; ++m)
        copy.push_back(*m);
    if (static_cast<short>(copy.size()) < n)
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaBuild);
    for (short i = 0; i < n; ++i)
        w.start_values.push_back(copy[static_cast<size_t>(i)].value);
    w.marker_count = static_cast<short>(copy.size());
    copy.push_back(QueryDescrEl{});
    w.markers = copy.data();

    FilePtr file(open_rewritten(tree_path));
    if (!file) {
        const char *why = std::strerror(errno);
        errlog_write(why);
        return mess_report("E-0207-COMM-FILE-ERROPEN", kAreaBuild, 2, tree_path, why);
    }
    w.file = file.get();
    CachedSons *no_sons = nullptr;
    Rc rc = one_level_sons(w, true, 0, std::string(), 0, &no_sons);
    const Rc flushed = flush_records(w, rc == RC_OK);
    if (rc == RC_OK)
        rc = flushed;
    if (close_rewritten(file.release()) != 0 && rc == RC_OK)
        rc = mess_report("E-0207-COMM-FILE-ERROPEN", kAreaBuild, 2, tree_path, std::strerror(errno));
    *record = w.record;
    if (depth_limit && (g_walk.limit == 0 || g_walk.deepest < g_walk.limit))
        *depth_limit = static_cast<short>(g_walk.deepest + 1);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc DCOM_SelectTreeFile(const char *link_class, const char *son_alias, const char *select_text, SelColumn *sel,
                       QueryDescrEl *markers, const MDscEl *aliases, int /*unused*/, MDscEl **record,
                       const char *tree_path, short depth_limit)
{
    TraceScope trace("DCOM_SelectTreeFile");
    KeptSetup &kept = kept_setup();
    const unsigned long generation = fsql_description_generation();
    const bool keepable = link_class && son_alias && select_text && !trail_written();
    if (keepable) {
        aliases_form(aliases, kept.aliases_now);
        sel_form(sel, kept.sel_now);
        if (kept.valid && kept.generation == generation && kept.link_class == link_class &&
            kept.son_alias == son_alias && kept.select_text == select_text && kept.aliases == kept.aliases_now &&
            kept.sel == kept.sel_now) {
            const std::string text = kept.text;
            const std::vector<short> positions = kept.positions;
            short limit = depth_limit;
            return DCOM_CreateTreeFile(text.c_str(), markers, positions.data(), tree_path, record, &limit);
        }
    }
    kept.valid = false;
    char *text = nullptr;
    if (ClassesSubstitution(select_text, &text, aliases) != RC_OK) {
        std::free(text);
        return RC_FAILED;
    }
    std::unique_ptr<char, decltype(&std::free)> text_owner(text, &std::free);
    std::vector<std::string> columns;
    if (son_key_columns(link_class, son_alias, aliases, columns) != RC_OK)
        return RC_FAILED;
    std::string link_alias;
    for (const MDscEl *a = aliases; a && a->name; ++a) {
        if (a->value && str_rtrimmed(static_cast<const char *>(a->value)) == str_rtrimmed(link_class)) {
            link_alias = a->name;
            break;
        }
    }
    if (link_alias.empty())
        return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees);
    std::vector<short> positions;
    for (const std::string &col : columns) {
        short found = -1;
        for (short i = 0; sel && sel[i].attribute[0]; ++i) {
            if (tree_same_name(sel[i].alias, link_alias.c_str()) && tree_same_name(sel[i].attribute, col.c_str())) {
                found = i;
                break;
            }
        }
        if (found < 0)
            return mess_report("E-3053-COMM-SONRFRNCE_NOT_IN_FRO", kAreaTrees);
        positions.push_back(found);
    }
    positions.push_back(-1);
    if (keepable) {
        kept.generation = generation;
        kept.link_class = link_class;
        kept.son_alias = son_alias;
        kept.select_text = select_text;
        kept.aliases = kept.aliases_now;
        kept.sel = kept.sel_now;
        kept.text = text;
        kept.positions = positions;
        kept.valid = true;
    }
    short limit = depth_limit;
    return DCOM_CreateTreeFile(text, markers, positions.data(), tree_path, record, &limit);
}

Rc DCOM_LoadTree(const char *link_class, const char *son_alias, const char *select_text, SelColumn *sel,
                 QueryDescrEl *markers, const MDscEl *aliases, int unused, Array **target, int32_t batch,
                 int32_t growth, short shrink, void *buffer, int32_t capacity, const short *target_positions,
                 char *spill_path)
{
    TraceScope trace("DCOM_LoadTree");
    if (spill_path)
        spill_path[0] = '\0';
    const short limit = read_depth_limit(link_class);
    char tree_path[260] = "";
    if (open_temp(tree_path) != RC_OK)
        return RC_FAILED;
    struct Remove {
        const char *p;
        ~Remove() { std::remove(p); }
    } remove_tree{tree_path};

    MDscOwner record;
    if (DCOM_SelectTreeFile(link_class, son_alias, select_text, sel, markers, aliases, unused, &record.d, tree_path,
                            limit) != RC_OK)
        return RC_FAILED;
    FilePtr in(FBAS_OpenFile(tree_path, "rb"));
    if (!in)
        return RC_FAILED;
    // The builder handed the descriptor back with its values block.
    const int32_t record_size = MDscValuesLayout(record.d, nullptr, nullptr);
    if (!record.d || !record.d[0].value)
        return mess_report("S-0200-COMM-NOMEMORY", kAreaTrees);

    bool grows = false;
    bool by_position = true;
    int32_t len = capacity;
    int32_t start = 0;
    Array *arr = *target;
    if (arr && ArrayGetMDsc(arr)) {
        grows = ArrayInternalType(arr) == 2;
        len = tree_array_rows(arr);
        start = arr->row_count;
        by_position = target_positions != nullptr;
    } else {
        grows = buffer == nullptr && len > 0;
        if (grows && batch > 0 && batch < len && shrink)
            len = batch;
        if (ArrayCreateAdv(target, record.d, 0, 1, buffer, len, 0) != RC_OK)
            return RC_FAILED;
        arr = *target;
        target_positions = nullptr;
    }
    MDscOwner work;
    if (MDscCreateMDsc(&work.d, MDSC_NAMES_EACH, MDSC_VALUES_IN_BLOCK, nullptr, ArrayGetMDsc(arr)) != RC_OK)
        return RC_FAILED;
    if (growth == 0 && batch > 0)
        batch = std::min(batch, len - start);
    if (growth == 0 && batch <= 0 && len - start > 0)
        batch = len - start;

    const short record_count = MDscCount(record.d);
    auto read_next = [&]() {
        return std::fread(record.d[0].value, static_cast<size_t>(record_size), 1, in.get()) == 1;
    };
    bool have = read_next(); // the root is not loaded
    have = read_next();
    FilePtr spill;
    Rc rc = RC_OK;
    int32_t in_batch = 0;
    while (have && rc == RC_OK) {
        MDscSetEmptyAll(work.d);
        if (target_positions) {
            for (short i = 0; i < record_count - 1 && rc == RC_OK; ++i)
                if (target_positions[i] >= 0)
                    rc = tree_copy_element(work.d, target_positions[i], record.d[i]);
        } else if (by_position) {
            rc = MDscCopyValuesByOrder(work.d, record.d, 0) == RC_OK ? RC_OK : RC_FAILED;
        } else {
            rc = MDscCopyValues(work.d, record.d, 0) == RC_OK ? RC_OK : RC_FAILED;
        }
        if (rc != RC_OK)
            break;
        if (grows && growth > 0 && arr->free_rows == nullptr &&
            ArraySizeChange(arr, arr->row_count + growth) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        if (ArrayAddRow(arr, work.d, 1) != RC_OK) {
            rc = RC_FAILED;
            break;
        }
        ++in_batch;
        have = read_next();
        if (have && batch > 0 && in_batch >= batch) {
            if (!spill) {
                char name[260] = "";
                if (open_temp(name) != RC_OK) {
                    rc = RC_FAILED;
                    break;
                }
                if (spill_path)
                    std::snprintf(spill_path, 260, "%s", name);
                spill.reset(FBAS_OpenFile(name, "wb"));
                if (!spill) {
                    rc = RC_FAILED;
                    break;
                }
            }
            rc = tree_spill_rows(arr, spill.get(), spill_path ? spill_path : "");
            if (rc != RC_OK)
                break;
            ArrayFreeValues(arr);
            in_batch = 0;
        }
    }
    in.reset();
    spill.reset();
    if (rc == RC_OK && grows && shrink && arr->row_count > 0 && tree_array_rows(arr) > arr->row_count)
        (void)ArraySizeChange(arr, arr->row_count);
    return rc == RC_OK ? RC_OK : RC_FAILED;
}

Rc DCOM_SaveTreeFileName(const char *spill_path, Set *cld, FrmObject *object)
{
    TraceScope trace("DCOM_SaveTreeFileName");
    if (!cld || !object || !spill_path)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "TREES");
    DataObj *found = SetGetAddressByName(cld, "TREES");
    if (!found) {
        MDsc empty = nullptr;
        Entity *e = EntityCreate("TREES", &empty, 1);
        if (!e || SetAddEl(cld, e, 1) != RC_OK)
            return RC_FAILED;
        found = SetGetAddressByName(cld, "TREES");
    }
    if (!found || found->kind != OBJ_ENTITY)
        return mess_report("S-0249-COMM-PROGRAM_ERROR", "TREES");
    Entity *trees = static_cast<Entity *>(found);
    const std::string name = str_rtrimmed(object->id);
    const short len = static_cast<short>(std::max<size_t>(std::strlen(spill_path), 1));
    MDscOwner fresh;
    bool replaced = false;
    for (const MDscEl *el = trees->descr; el && el->name; ++el) {
        Rc rc;
        if (name == el->name) {
            rc = MDscAddEl(&fresh.d, 1, el->name, KDT_STR_TYPE, len, 0, spill_path);
            replaced = true;
        } else {
            rc = MDscAddEl(&fresh.d, 1, el->name, el->type, el->length, 0, el->value);
        }
        if (rc != RC_OK)
            return RC_FAILED;
    }
    if (!replaced && MDscAddEl(&fresh.d, 1, name.c_str(), KDT_STR_TYPE, len, 0, spill_path) != RC_OK)
        return RC_FAILED;
    return EntityMDscChange(trees, fresh.release(), 1) == RC_OK ? RC_OK : RC_FAILED;
}
