// cadbridge/cad_structrep.cpp - the structure report "cad_struct.rep" that a
// CAD add-in writes into the session directory, and its parse into a
// ParsedStructRep: sizing, the full parse, the tree parse, file lines,
// reference designations and the release.
//
// Both passes read the report whole and refuse it (3, the line number in the
// debug log) when a line holds more than 255 characters. Records already read
// are found through hash indexes of this parse (the first record read wins,
// as a search in order would find it). The bridge's own question starts at
// No, so that with questions switched off the parse is refused.
#include "cadbridge/cad_structrep.h"
#include "cadbridge/cad_save.h"

#include <dirent.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cadbridge/cad_attrlist.h"
#include "cadbridge/cad_internal.h"

namespace cad {

namespace {

constexpr std::size_t kTagMax = 5;

// Memory for the records of a parse. The record arrays and designation
// lists of a large report take tens of megabytes; taken from the C library
// and given back each time, every parse faulted in and cleared them afresh
// (most of a parse's time). Blocks are mapped from the system instead and,
// when a parse is released, kept for the next parse of the session, with
// the extent that was written noted: a block handed out cleared is cleared
// only over that extent, and pages never written cost nothing. What is kept
// is bounded, and given back when the session closes.
class RecordMemory {
public:
    // A block of at least bytes, all zero when zero is set; null when out
    // of memory. dirty receives the extent that may hold old data.
    void *take(std::size_t bytes, bool zero, std::size_t &size, std::size_t &dirty)
    {
        size = round_up(std::max<std::size_t>(bytes, 1));
        std::size_t best = kept_.size();
        for (std::size_t i = 0; i < kept_.size(); ++i)
            if (kept_[i].size >= size && (best == kept_.size() || kept_[i].size < kept_[best].size))
                best = i;
        if (best < kept_.size()) {
            const Kept k = kept_[best];
            kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(best));
            held_ -= k.size;
            size = k.size;
            dirty = k.dirty;
            if (zero && dirty > 0) {
                std::memset(k.block, 0, dirty);
                dirty = 0;
            }
            return k.block;
        }
        void *block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        dirty = 0;
        return block == MAP_FAILED ? nullptr : block;
    }
    // A block back, written over its first dirty bytes: kept while the
    // bound allows, else unmapped.
    void give(void *block, std::size_t size, std::size_t dirty)
    {
        if (block == nullptr)
            return;
        if (size > kKeepBytes || kept_.size() >= kKeepBlocks) {
            ::munmap(block, size);
            return;
        }
        while (held_ + size > kKeepBytes) {
            ::munmap(kept_.front().block, kept_.front().size);
            held_ -= kept_.front().size;
            kept_.erase(kept_.begin());
        }
        kept_.push_back({block, size, std::min(dirty, size)});
        held_ += size;
    }
    void drop()
    {
        for (const Kept &k : kept_)
            ::munmap(k.block, k.size);
        kept_.clear();
        held_ = 0;
    }

private:
    static constexpr std::size_t kKeepBytes = std::size_t{96} << 20;
    static constexpr std::size_t kKeepBlocks = 8;
    static std::size_t round_up(std::size_t bytes)
    {
        static const std::size_t page = static_cast<std::size_t>(std::max(::sysconf(_SC_PAGESIZE), 4096L));
        return (bytes + page - 1) / page * page;
    }
    struct Kept {
        void *block;
        std::size_t size, dirty;
    };
    std::vector<Kept> kept_;
    std::size_t held_ = 0;
};

RecordMemory &record_memory()
{
    static RecordMemory memory;
    return memory;
}

// What the bridge keeps of an array that CAD_AllocateParseStruct handed
// out: its capacity, so that the exports never write past it; its block;
// how far its records were written (the highest index written, plus one);
// and, on the relation array, the block of the designation lists that the
// parse stored on its relations.
struct ArrayInfo {
    int32_t capacity = 0;
    std::size_t record = 0, size = 0, dirty = 0;
    int32_t written = 0;
    void *designations = nullptr;
    std::size_t designation_size = 0, designation_used = 0, designation_dirty = 0;
    void wrote(int32_t index) { written = std::max(written, index + 1); }
};

std::unordered_map<const void *, ArrayInfo> &arrays()
{
    static std::unordered_map<const void *, ArrayInfo> map;
    return map;
}

ArrayInfo *info_of(const void *array)
{
    if (array == nullptr)
        return nullptr;
    const auto it = arrays().find(array);
    return it != arrays().end() ? &it->second : nullptr;
}

// A zero-filled array of count records, noted; null when out of memory.
void *zeroed_array(int32_t count, std::size_t record)
{
    ArrayInfo info;
    void *array = record_memory().take(static_cast<std::size_t>(count) * record, true, info.size, info.dirty);
    if (array == nullptr)
        return nullptr;
    info.capacity = count;
    info.record = record;
    arrays()[array] = info;
    return array;
}

// An array back to the record memory, with the designation block of its
// relations; count is the number of records in use.
void release_array(void *array, int32_t count)
{
    const auto it = arrays().find(array);
    if (it == arrays().end()) {
        std::free(array);
        return;
    }
    const ArrayInfo &info = it->second;
    const auto used = static_cast<std::size_t>(std::clamp(std::max(count, info.written), 0, info.capacity));
    record_memory().give(array, info.size, std::max(info.dirty, used * info.record));
    record_memory().give(info.designations, info.designation_size,
                         std::max(info.designation_dirty, info.designation_used));
    arrays().erase(it);
}

bool is_file_tag(std::string_view tag) { return tag == "P" || tag == "PO" || tag == "PC" || tag == "POC"; }

// The report of a vendor read whole and cut into lines (without their line
// ends); 3 when it has no path, cannot be read or holds a line that is too
// long.
struct Report {
    std::string path;
    std::unique_ptr<char[]> text; // the file's bytes and a NUL
    std::size_t size = 0;
    std::vector<std::string_view> lines;
};

// The bytes of an open file into text, read at the file's size at once (and
// more should it have grown meanwhile), followed by a NUL; false when the
// file cannot be read. The buffer is not cleared first: every byte of it
// that is used is read.
bool read_bytes(FILE *file, std::unique_ptr<char[]> &text, std::size_t &size)
{
    struct stat st {};
    std::size_t room = ::fstat(::fileno(file), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1
                                                                            : 65536;
    text.reset(new (std::nothrow) char[room]);
    size = 0;
    for (;;) {
        if (text == nullptr)
            return false;
        if (size + 1 >= room) {
            std::unique_ptr<char[]> more(new (std::nothrow) char[room * 2]);
            if (more != nullptr)
                std::memcpy(more.get(), text.get(), size);
            text = std::move(more);
            room *= 2;
            continue;
        }
        const std::size_t n = std::fread(text.get() + size, 1, room - 1 - size, file);
        size += n;
        if (n == 0)
            break;
    }
    text[size] = '\0';
    return std::ferror(file) == 0;
}

Status read_report(const char *vendor, Report &report, const char *who)
{
    char path[260];
    if (CAD_GetStructRepFileName(vendor, path, sizeof path) != 1) {
        debug("%s Error: can not get path to cad_struct.rep\n", who);
        return 3;
    }
    report.path = path;
    FILE *file = std::fopen(path, "rb");
    if (file == nullptr) {
        debug("can not open file %s\n", path);
        return 3;
    }
    const bool read = read_bytes(file, report.text, report.size);
    std::fclose(file);
    if (!read) {
        debug("can not read file %s\n", path);
        return 3;
    }
    // Each line ends in a NUL in the text (in place of its line end), so
    // that it can be handed on as a C text without a copy. One pass: the
    // lines are not counted first.
    report.lines.reserve(report.size / 32 + 1);
    char *at = report.text.get();
    char *const end = at + report.size;
    while (at < end) {
        char *stop = static_cast<char *>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (stop == nullptr)
            stop = end;
        *stop = '\0';
        std::string_view line(at, static_cast<std::size_t>(stop - at));
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
            stop[-1] = '\0';
        }
        at = stop + 1;
        if (line.size() > kMaxLine) {
            debug("%s Error: line %zu of %s holds %zu characters (at most %zu)\n", who, report.lines.size() + 1,
                  path, line.size(), kMaxLine);
            return 3;
        }
        report.lines.push_back(line);
    }
    return 1;
}

// The first fields of a line, views into it: "*", tab and the line end
// separate; runs of them count as one. No reader looks past the fourth.
struct Fields {
    std::array<std::string_view, 4> at;
    std::size_t count = 0;
    std::string_view operator[](std::size_t i) const { return at[i]; }
    std::size_t size() const { return count; }
};

Fields fields_of(std::string_view line)
{
    Fields out;
    if (line.find('\t') == std::string_view::npos) {
        // Only "*" separates: each field runs to the next one.
        std::size_t i = 0;
        while (i < line.size() && out.count < out.at.size()) {
            const std::size_t star = std::min(line.find('*', i), line.size());
            if (star > i)
                out.at[out.count++] = line.substr(i, star - i);
            i = star + 1;
        }
        return out;
    }
    cad::for_each_word(
        line, "*\t", [&out] { return out.count < out.at.size(); },
        [&out](std::string_view word) { out.at[out.count++] = word; });
    return out;
}

// Positions of the records of one parse by a hash of their key: open
// addressing over a table sized once for the records the arrays can hold,
// so that finding and adding allocate nothing per line. The caller compares
// the keys; the first record added under a key is the one found.
class RecordIndex {
public:
    explicit RecordIndex(int32_t capacity)
    {
        std::size_t n = 16;
        while (n < 2 * static_cast<std::size_t>(std::max(capacity, 0)))
            n *= 2;
        slots_.assign(n, Slot{});
    }
    template <class Same> int32_t find(std::uint64_t hash, Same same) const
    {
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            const Slot &s = slots_[i];
            if (s.record < 0)
                return -1;
            if (s.hash == hash && same(s.record))
                return s.record;
        }
    }
    void add(std::uint64_t hash, int32_t record)
    {
        std::size_t i = hash & (slots_.size() - 1);
        while (slots_[i].record >= 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = Slot{hash, record};
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        int32_t record = -1;
    };
    std::vector<Slot> slots_;
};

// FNV-1a over texts, case folded or kept.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
std::uint64_t hash_more(std::uint64_t h, std::string_view text, bool fold)
{
    for (const char c : text) {
        h ^= static_cast<unsigned char>(fold ? std::tolower(static_cast<unsigned char>(c)) : c);
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t relation_hash(std::string_view parent, std::string_view tag, std::string_view child)
{
    std::uint64_t h = hash_more(kHashStart, parent, false);
    h = hash_more(h ^ 0xff, tag, false);
    return hash_more(h ^ 0xfe, child, false);
}

// Whether files exist, for the many file lines of a report that name files
// of a few folders: each folder is listed once, and only a name the listing
// cannot settle (a link, an entry of unknown kind, a folder that cannot be
// listed or searched, or one too large to list for the few names the report
// has left) is asked of the file system itself, as CAD_OsFileExists would.
class FolderIndex {
public:
    // asks is how many more files the caller may ask about (an upper
    // bound): a folder is listed only when that costs less than asking for
    // each of them.
    bool exists(const char *path, std::int64_t asks)
    {
        const char *slash = std::strrchr(path, kSep);
        const std::string_view name = slash != nullptr ? std::string_view(slash + 1) : std::string_view();
        if (slash == nullptr || slash == path || name.empty() || name == "." || name == "..")
            return CAD_OsFileExists(path) == 1;
        const Folder &f = folder(std::string_view(path, static_cast<std::size_t>(slash - path)), asks);
        const int kind = f.listed ? f.names.kind(name) : Names::kOther;
        return kind == Names::kPlain || (kind == Names::kOther && CAD_OsFileExists(path) == 1);
    }

private:
    // Looked up by views, without a key made for each question.
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // The entries of a folder in one text, each ended by a NUL, found
    // through an open-addressing table of their offsets (with the kind in
    // the lowest bit): no allocation per entry, as a folder may hold
    // thousands.
    class Names {
    public:
        static constexpr int kAbsent = 0, kPlain = 1, kOther = 2;
        // False when the text would outgrow what the offsets can address.
        bool add(const char *name, bool other)
        {
            if (text_.size() + std::strlen(name) >= (std::uint32_t{1} << 31) - 1)
                return false;
            offsets_.push_back(static_cast<std::uint32_t>(text_.size()) << 1 | (other ? 1u : 0u));
            text_.append(name).push_back('\0');
            return true;
        }
        void index()
        {
            std::size_t n = 16;
            while (n < 2 * offsets_.size())
                n *= 2;
            slots_.assign(n, kEmpty);
            for (const std::uint32_t o : offsets_) {
                std::size_t i = std::hash<std::string_view>{}(at(o)) & (n - 1);
                while (slots_[i] != kEmpty)
                    i = (i + 1) & (n - 1);
                slots_[i] = o;
            }
            offsets_.clear();
            offsets_.shrink_to_fit();
        }
        // kPlain: an entry that is no link; kOther: a link or an entry of
        // unknown kind; kAbsent: none of that name.
        int kind(std::string_view name) const
        {
            if (slots_.empty())
                return kAbsent;
            for (std::size_t i = std::hash<std::string_view>{}(name) & (slots_.size() - 1);;
                 i = (i + 1) & (slots_.size() - 1)) {
                const std::uint32_t o = slots_[i];
                if (o == kEmpty)
                    return kAbsent;
                if (at(o) == name)
                    return (o & 1u) != 0 ? kOther : kPlain;
            }
        }

    private:
        static constexpr std::uint32_t kEmpty = ~std::uint32_t{0};
        std::string_view at(std::uint32_t o) const { return std::string_view(text_.c_str() + (o >> 1)); }
        std::string text_;
        std::vector<std::uint32_t> offsets_, slots_;
    };
    struct Folder {
        bool listed = false;
        Names names;
    };
    // The folder's listing; the last one asked for answers again at once, as
    // the files of a report come folder by folder.
    Folder &folder(std::string_view dir, std::int64_t asks)
    {
        if (last_ != nullptr && last_->first == dir)
            return last_->second;
        if (const auto at = folders_.find(dir); at != folders_.end()) {
            last_ = &*at;
            return at->second;
        }
        auto &entry = *folders_.emplace(std::string(dir), Folder{}).first;
        last_ = &entry;
        Folder &f = entry.second;
        if (::access(entry.first.c_str(), X_OK) != 0)
            return f;
        // A listing reads every entry of the folder, a question one name:
        // with few names to come from a large folder, each is asked for.
        // The folder's size gives its number of entries closely enough
        // (some 24 bytes each); a question costs about four entries read.
        struct stat st {};
        if (::stat(entry.first.c_str(), &st) == 0 && asks * 4 * 24 < st.st_size)
            return f;
        DIR *d = ::opendir(entry.first.c_str());
        if (d == nullptr)
            return f;
        bool whole = true;
        while (const dirent *e = ::readdir(d))
            whole = whole && f.names.add(e->d_name, e->d_type == DT_LNK || e->d_type == DT_UNKNOWN);
        ::closedir(d);
        f.names.index();
        f.listed = whole;
        return f;
    }
    std::unordered_map<std::string, Folder, ViewHash, std::equal_to<>> folders_;
    std::pair<const std::string, Folder> *last_ = nullptr;
};

// The working state of one parse.
struct Parse {
    const char *vendor = nullptr;
    ParsedStructRep *parsed = nullptr;
    ArrayInfo *file_info = nullptr;
    ArrayInfo *relation_info = nullptr;
    int32_t relation_capacity = 0;
    int32_t files = 0;
    int32_t relations = 0;
    RecordIndex file_index{0};     // name, case ignored
    RecordIndex relation_index{0}; // parent, tag, child
    FolderIndex folders;
    // The designations read, stored on their relations once the reading
    // ends, when each relation's number of them is known: each list is
    // then allocated once at its size instead of growing line by line.
    struct Designation {
        int32_t relation;
        std::string_view text; // in the report's text
    };
    std::vector<Designation> designations;
};

// One file line into the next free entry (the export CAD_FillPathArray);
// index, when given, replaces the search of the entries read before, and
// folders the question of the file system for each file.
Status fill_path(const char *vendor, std::string_view name, std::string_view path, std::string_view tag,
                 int32_t &count, ParsedStructRep &parsed, ArrayInfo *info,
                 RecordIndex *index, FolderIndex *folders = nullptr)
{
    const int32_t capacity = info != nullptr ? info->capacity : 0;
    auto exists = [folders, capacity, &count](const char *file) {
        return folders != nullptr ? folders->exists(file, std::int64_t{capacity} - count)
                                  : CAD_OsFileExists(file) == 1;
    };
    const std::uint64_t hash = index != nullptr ? hash_more(kHashStart, name, true) : 0;
    bool found = false;
    if (index != nullptr) {
        found = index->find(hash, [&](int32_t i) { return equal_nocase(parsed.files[i].name, name); }) >= 0;
    } else {
        for (int32_t i = 0; i < count && !found; ++i)
            found = equal_nocase(parsed.files[i].name, name);
    }
    if (found) {
        debug("CAD_FillPathArray: the path (%.*s*%.*s*%.*s) has been found already\n", static_cast<int>(name.size()),
              name.data(), static_cast<int>(path.size()), path.data(), static_cast<int>(tag.size()), tag.data());
        return 1;
    }
    if (count < 0 || count >= capacity || name.size() > kField || path.size() >= sizeof parsed.files->dir ||
        tag.size() >= sizeof parsed.files->tag) {
        debug("CAD_FillPathArray Error: no room for the file (%.*s)\n", static_cast<int>(name.size()), name.data());
        return 3;
    }
    StructFileEntry &e = parsed.files[count];
    // An entry past those ever written is still zero from the sizing.
    if (count < info->written)
        std::memset(&e, 0, sizeof e);
    info->wrote(count);
    put_field(e.name, sizeof e.name, name);
    put_field(e.dir, sizeof e.dir, path);
    put_field(e.tag, sizeof e.tag, tag);
    e.toSave = tag == "PC" || tag == "POC" || equal_nocase(text_of(vendor), "PE") || equal_nocase(text_of(vendor), "SW");
    if (!exists(e.dir)) {
        if (tag == "PO" || tag == "POC") {
            e.toSave = 0;
            put_field(e.skipReason, sizeof e.skipReason, "File does not exist.");
        } else {
            char bare[sizeof e.dir];
            std::memcpy(bare, e.dir, sizeof bare);
            if (rem_version_num(bare) != 1 || !exists(bare)) {
                const std::string text = "Error ! The file (" + std::string(e.dir) + ") is not accessible.\n";
                debug("%s", text.c_str());
                warn(text);
                std::memset(&e, 0, sizeof e);
                return 3;
            }
            std::memcpy(e.dir, bare, sizeof bare);
        }
    }
    char *slash = std::strrchr(e.dir, kSep);
    if (slash == nullptr) {
        debug("CAD_FillPathArray Error: errornous path (%s)\n", e.dir);
        std::memset(&e, 0, sizeof e);
        return 3;
    }
    put_field(e.fileName, sizeof e.fileName, slash + 1);
    while (slash > e.dir && slash[-1] == kSep)
        --slash;
    *slash = '\0';
    if (index != nullptr)
        index->add(hash, count);
    ++count;
    return 1;
}

// A designation list with what the bridge keeps of it: the entries
// allocated so far, the bound they may grow to (the capacity the caller
// gave) and whether the block or its entries lie in the designation memory
// of the parse (released with the relation array) rather than on their own.
// Every list on a relation is made here; the list is the block's first
// member, so the list's address is the block's and freeing the list frees
// the block.
constexpr int32_t kPooledBlock = 1, kPooledEntries = 2;
struct RefDesBlock {
    RefDesList list;
    int32_t held;
    int32_t capacity;
    int32_t pooled;
};
static_assert(std::is_standard_layout_v<RefDesBlock>);

RefDesBlock &block_of(RefDesList *list) { return *reinterpret_cast<RefDesBlock *>(list); }

// Room for entry at in the list, up to the list's capacity. False when out
// of memory. An entry takes 1,285 bytes and most pairs have a few, so a short
// list grows by the one entry needed (the memory a report's designations
// take is most of what its parse touches) and a long one by doubling.
// Entries are written whole when used, so the new ones are not cleared.
bool rd_room(RefDesBlock &b, int32_t at)
{
    if (at < b.held)
        return true;
    constexpr int32_t kShort = 8;
    const int32_t grown = std::min(b.capacity, at < kShort ? at + 1 : std::max(at + 1, b.held * 2));
    const std::size_t bytes = static_cast<std::size_t>(grown) * sizeof(RefDesEntry);
    RefDesEntry *entries = nullptr;
    if ((b.pooled & kPooledEntries) != 0) {
        // Entries of the parse's memory move out to a list of their own.
        entries = static_cast<RefDesEntry *>(std::malloc(bytes));
        if (entries == nullptr)
            return false;
        if (b.held > 0)
            std::memcpy(entries, b.list.entries, static_cast<std::size_t>(b.held) * sizeof(RefDesEntry));
        b.pooled &= ~kPooledEntries;
    } else {
        entries = static_cast<RefDesEntry *>(std::realloc(b.list.entries, bytes));
    }
    if (entries == nullptr)
        return false;
    b.list.entries = entries;
    b.held = grown;
    return true;
}

// The side of a designation text and the text without its side prefix;
// false (the whole text kept, no side) for a text that starts with neither.
bool split_side(std::string_view &text, std::string_view &side)
{
    if (starts_with(text, "U_") || starts_with(text, "D_")) {
        side = text[0] == 'U' ? "0" : "1";
        text.remove_prefix(2);
        return true;
    }
    side = std::string_view();
    return false;
}

// Shows the user a designation text that starts with no side prefix.
void check_side(std::string_view text)
{
    std::string_view side;
    if (!split_side(text, side))
        warn("Error ! A wrong format of a reference designation string.\n");
}

// Every field of the entry written as a whole text, so it needs no clearing.
void fill_rd_entry(RefDesEntry &e, std::string_view text)
{
    std::string_view side;
    split_side(text, side);
    put_field(e.load, sizeof e.load, "1");
    put_field(e.quantity, sizeof e.quantity, "1");
    put_field(e.side, sizeof e.side, side);
    const std::size_t amp = text.find('&');
    put_field(e.designator, sizeof e.designator, text.substr(0, amp));
    put_field(e.number, sizeof e.number, amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1));
}

// The relation's designation list, made on first use with room for
// capacity entries of which held are allocated; null when out of memory or
// without room.
RefDesBlock *rd_block(StructRelation &relation, int32_t capacity, int32_t held)
{
    if (relation.refDes != nullptr)
        return &block_of(relation.refDes);
    if (capacity <= 0)
        return nullptr;
    auto *b = static_cast<RefDesBlock *>(std::calloc(1, sizeof(RefDesBlock)));
    if (b == nullptr)
        return nullptr;
    b->capacity = capacity;
    relation.refDes = &b->list;
    if (held > 0 && !rd_room(*b, std::min(held, capacity) - 1))
        return nullptr;
    return b;
}

// One reference designation on a relation (the export CAD_SetRDInfo).
Status set_rd_info(StructRelation &relation, std::string_view text, int32_t capacity)
{
    RefDesBlock *made = rd_block(relation, capacity, 0);
    if (made == nullptr)
        return 3;
    RefDesBlock &b = *made;
    const int32_t at = relation.quantity;
    if (at < 0 || at >= b.capacity) {
        debug("CAD_SetRDInfo Error: no room for designation %d\n", at + 1);
        return 3;
    }
    if (!rd_room(b, at))
        return 3;
    // Entries skipped over (a quantity raised by the caller) read as empty.
    const int32_t count = std::max(b.list.count, 0);
    if (at > count)
        std::memset(b.list.entries + count, 0, static_cast<std::size_t>(at - count) * sizeof(RefDesEntry));
    b.list.count = at + 1;
    check_side(text);
    fill_rd_entry(b.list.entries[at], text);
    return 1;
}

// One attribute line on the newest file entry or relation.
Status add_attribute(Parse &p, std::string_view text, bool last_was_file)
{
    const std::size_t colons = text.find("::");
    if (colons == std::string_view::npos)
        return 1;
    // The parts of the line as C texts, in buffers of the line's length.
    char class_name[kMaxLine + 1], name[kMaxLine + 1], value[kMaxLine + 1];
    put_field(class_name, sizeof class_name, text.substr(0, colons));
    const int kind = attr_class_kind(class_name);
    if (kind == 99)
        return 1;
    const std::string_view rest = text.substr(colons + 2);
    const std::size_t eq = rest.find('=');
    if (eq == std::string_view::npos)
        return 1;
    AttrNode **lists[3] = {nullptr, nullptr, nullptr};
    if (last_was_file && p.files > 0) {
        StructFileEntry &e = p.parsed->files[p.files - 1];
        lists[0] = &e.docAttrs, lists[1] = &e.dsetAttrs, lists[2] = &e.itemAttrs;
    } else if (!last_was_file && p.relations > 0) {
        StructRelation &r = p.parsed->relations[p.relations - 1];
        lists[0] = &r.docAttrs, lists[1] = &r.dsetAttrs, lists[2] = &r.itemAttrs;
    } else {
        return 1;
    }
    put_field(name, sizeof name, rest.substr(0, eq));
    put_field(value, sizeof value, rest.substr(eq + 1));
    return attr_list_append(lists[kind], name, value);
}

// One relation line: a new relation or one more of an earlier one.
Status add_relation(Parse &p, const Fields &f, bool designations, int32_t lines)
{
    const std::string_view parent = f[0], child = f[1], tag = f[2];
    if (tag.size() > kTagMax || parent.size() > kField || child.size() > kField) {
        debug("CAD_ParseStructFile Error: the relation (%.*s*%.*s*%.*s) does not fit\n", static_cast<int>(parent.size()),
              parent.data(), static_cast<int>(child.size()), child.data(), static_cast<int>(tag.size()), tag.data());
        return 3;
    }
    const bool rd = designations && tag == "RD";
    const std::uint64_t hash = relation_hash(parent, tag, child);
    int32_t at = p.relation_index.find(hash, [&](int32_t i) {
        const StructRelation &r = p.parsed->relations[i];
        return parent == r.parent && tag == r.tag && child == r.child;
    });
    if (at < 0) {
        if (p.relations >= p.relation_capacity)
            return 3;
        at = p.relations++;
        StructRelation &r = p.parsed->relations[at];
        if (at < p.relation_info->written)
            std::memset(&r, 0, sizeof r);
        p.relation_info->wrote(at);
        put_field(r.parent, sizeof r.parent, parent);
        put_field(r.tag, sizeof r.tag, tag);
        put_field(r.child, sizeof r.child, child);
        p.relation_index.add(hash, at);
    }
    StructRelation &r = p.parsed->relations[at];
    if (rd) {
        if (r.quantity < 0 || r.quantity >= lines) {
            debug("CAD_SetRDInfo Error: no room for designation %d\n", r.quantity + 1);
            return 3;
        }
        check_side(f[3]);
        p.designations.push_back({at, f[3]});
    }
    ++r.quantity;
    return 1;
}

// The lists of the relations that have designations and no list yet, in
// one block of the record memory noted on the relation array, each with
// room for its designations; nothing when the block cannot be had (the
// lists are then made one by one).
void pool_designation_lists(Parse &p, const std::vector<int32_t> &counts, int32_t lines)
{
    ArrayInfo *info = p.relation_info;
    if (info == nullptr || info->designations != nullptr || lines <= 0)
        return;
    std::size_t lists = 0, entries = 0;
    for (int32_t i = 0; i < p.relations; ++i)
        if (counts[static_cast<std::size_t>(i)] > 0 && p.parsed->relations[i].refDes == nullptr) {
            ++lists;
            entries += static_cast<std::size_t>(std::min(counts[static_cast<std::size_t>(i)], lines));
        }
    if (lists == 0)
        return;
    const std::size_t bytes = lists * sizeof(RefDesBlock) + entries * sizeof(RefDesEntry);
    std::size_t size = 0, dirty = 0;
    void *memory = record_memory().take(bytes, false, size, dirty);
    if (memory == nullptr)
        return;
    info->designations = memory;
    info->designation_size = size;
    info->designation_dirty = dirty;
    info->designation_used = bytes;
    auto *block = static_cast<RefDesBlock *>(memory);
    auto *entry = reinterpret_cast<RefDesEntry *>(block + lists);
    for (int32_t i = 0; i < p.relations; ++i) {
        StructRelation &r = p.parsed->relations[i];
        const int32_t n = std::min(counts[static_cast<std::size_t>(i)], lines);
        if (n <= 0 || r.refDes != nullptr)
            continue;
        *block = RefDesBlock{{0, entry}, n, lines, kPooledBlock | kPooledEntries};
        r.refDes = &block->list;
        ++block;
        entry += n;
    }
}

// The designations read into their relations' lists, in the order of their
// lines: the n-th of a relation fills its entry n-1. 3 when out of memory.
Status store_designations(Parse &p, int32_t lines)
{
    if (p.designations.empty())
        return 1;
    std::vector<int32_t> counts(static_cast<std::size_t>(p.relations), 0);
    for (const Parse::Designation &d : p.designations)
        ++counts[static_cast<std::size_t>(d.relation)];
    pool_designation_lists(p, counts, lines);
    Status rc = 1;
    for (const Parse::Designation &d : p.designations) {
        StructRelation &r = p.parsed->relations[d.relation];
        RefDesBlock *b = rd_block(r, lines, counts[static_cast<std::size_t>(d.relation)]);
        const int32_t at = b != nullptr ? std::max(b->list.count, 0) : -1;
        if (b == nullptr || at >= b->capacity || !rd_room(*b, at)) {
            rc = 3;
            continue;
        }
        fill_rd_entry(b->list.entries[at], d.text);
        b->list.count = at + 1;
    }
    p.designations.clear();
    return rc;
}

// Reads the lines of the report into the arrays, the designations aside.
Status read_lines(Parse &p, const Report &report, bool tree)
{
    bool last_was_file = false;
    const int32_t lines = static_cast<int32_t>(report.lines.size());
    for (std::string_view line : report.lines) {
        if (!tree)
            track_event(0, line.data(), nullptr); // NUL-terminated in the report's text
        const Fields f = fields_of(line);
        if (f.size() < 3)
            continue;
        const std::string_view tag = f[2];
        if (is_file_tag(tag)) {
            const Status rc = fill_path(p.vendor, f[0], f[1], tag, p.files, *p.parsed, p.file_info, &p.file_index,
                                        &p.folders);
            if (rc != 1)
                return rc;
            last_was_file = true;
        } else if (tag == "AT") {
            if (!tree && add_attribute(p, f[1], last_was_file) != 1)
                return 3;
        } else {
            if (!tree && tag == "RD" && f.size() < 4)
                continue;
            if (add_relation(p, f, !tree, lines) != 1)
                return 3;
            last_was_file = false;
        }
    }
    return 1;
}

// Reads the lines of the report into the arrays; a parse that fails keeps
// the designations of the lines read before.
Status read_records(Parse &p, const Report &report, bool tree)
{
    const Status rc = read_lines(p, report, tree);
    const Status stored = store_designations(p, static_cast<int32_t>(report.lines.size()));
    return rc != 1 ? rc : stored;
}

// Names compared with case ignored, looked up by views of the records.
struct NocaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return static_cast<std::size_t>(hash_more(kHashStart, s, true)); }
};
struct NocaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const { return equal_nocase(a, b); }
};
using NocaseNames = std::unordered_set<std::string, NocaseHash, NocaseEqual>;

// The children of the relations with the tag: the names a search of the
// relations for that tag and child (ignoring case) finds.
NocaseNames children_of(const ParsedStructRep &parsed, const char *tag)
{
    NocaseNames names;
    for (int32_t i = 0; i < parsed.relationCount; ++i)
        if (std::strcmp(parsed.relations[i].tag, tag) == 0)
            names.emplace(parsed.relations[i].child);
    return names;
}

bool holds(const NocaseNames &names, std::string_view name) { return names.find(name) != names.end(); }

// What the format and type look-ups of one parse answered, by the file
// extension they go by: they read only the CAD's format and type records,
// which do not change during a parse, so a name of an extension asked about
// before is answered again without a look-up. Only answers that let the
// parse go on are kept (a failure ends it). With the debug log on, every
// look-up is made, as each logs its own lines.
class ExtensionFacts {
public:
    ExtensionFacts(const char *vendor, const CadDsetFormats &formats, int32_t type_count,
                   const CadFormatRecord *types)
        : vendor_(vendor), formats_(formats), type_count_(type_count), types_(types), on_(state().debug == 0)
    {
    }
    // CAD_GetOtherFormat and CAD_GetNeutralFormat of the name into value_id.
    Status other_format(const char *name, char *value_id) { return format(name, value_id, false); }
    Status neutral_format(const char *name, char *value_id) { return format(name, value_id, true); }
    // CAD_IsPrtorAsm of the name.
    bool part_or_assembly(const char *name)
    {
        Facts *f = facts_of(name);
        if (f == nullptr || f->part_or_assembly < 0) {
            const bool yes = CAD_IsPrtorAsm(vendor_, name, type_count_, types_) == 1;
            if (f != nullptr)
                f->part_or_assembly = yes ? 1 : 0;
            return yes;
        }
        return f->part_or_assembly == 1;
    }

private:
    struct Answer {
        Status rc = 0; // 0: not asked yet
        std::string value_id;
    };
    struct Facts {
        Answer other, neutral;
        int part_or_assembly = -1;
    };
    Status format(const char *name, char *value_id, bool neutral)
    {
        Facts *f = facts_of(name);
        Answer *a = f != nullptr ? (neutral ? &f->neutral : &f->other) : nullptr;
        if (a != nullptr && a->rc != 0) {
            if (a->rc == 1)
                std::memcpy(value_id, a->value_id.c_str(), a->value_id.size() + 1);
            return a->rc;
        }
        // The look-ups cut a version number off the name they are given.
        char copy[kField + 1];
        put_field(copy, sizeof copy, name);
        const Status rc = neutral ? CAD_GetNeutralFormat(copy, formats_, value_id)
                                  : CAD_GetOtherFormat(copy, formats_, value_id);
        if (a != nullptr && (rc == 1 || (rc == 5 && !neutral))) {
            a->rc = rc;
            if (rc == 1)
                a->value_id = value_id;
        }
        return rc;
    }
    // The facts of the name's extension (as CAD_GetFileExtension finds it,
    // after a version number is cut off); null when they are not kept.
    Facts *facts_of(const char *name)
    {
        const std::size_t n = std::strlen(name);
        if (!on_ || n > kMaxLine)
            return nullptr;
        char copy[kMaxLine + 1];
        std::memcpy(copy, name, n + 1);
        cut_version_num(copy);
        const char *dot = std::strrchr(copy, '.');
        if (dot == nullptr)
            return nullptr;
        const std::string_view ext(dot + 1);
        if (last_ != nullptr && last_ext_ == ext)
            return last_;
        const auto at = by_extension_.find(ext);
        Facts &f = at != by_extension_.end() ? at->second : by_extension_[std::string(ext)];
        last_ext_ = ext;
        last_ = &f;
        return &f;
    }
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    const char *vendor_;
    const CadDsetFormats &formats_;
    int32_t type_count_;
    const CadFormatRecord *types_;
    bool on_;
    std::unordered_map<std::string, Facts, ViewHash, std::equal_to<>> by_extension_;
    std::string last_ext_;
    Facts *last_ = nullptr;
};

// The dataset formats of the file entries (steps shared by both parses).
Status fill_formats(ParsedStructRep &parsed, const CadDsetFormats &formats, bool tree, ExtensionFacts &facts)
{
    Status rc = 1;
    const NocaseNames neutral = children_of(parsed, "SN");
    for (int32_t i = 0; i < parsed.fileCount; ++i) {
        StructFileEntry &e = parsed.files[i];
        e.docRec = nullptr;
        if (!holds(neutral, e.name)) {
            rc = facts.other_format(e.name, e.format);
            if (rc == 5) {
                if (formats.cad_format == nullptr)
                    return 3;
                std::memcpy(e.format, formats.cad_format->value_id, sizeof e.format);
                rc = 1;
            }
            if (rc == 3)
                return 3;
        } else if (e.toSave) {
            rc = facts.neutral_format(e.name, e.format);
            if (rc != 1)
                return rc;
        } else if (!tree) {
            rc = 1;
        }
    }
    return rc;
}

// Suppressed links without a file line: listed in the debug log and asked
// about (No unless the user says Yes).
Status check_suppressed(const ParsedStructRep &parsed)
{
    State &s = state();
    bool listed = false;
    for (int32_t i = 0; i < parsed.relationCount; ++i) {
        const StructRelation &r = parsed.relations[i];
        if (std::strcmp(r.tag, "SU") != 0)
            continue;
        bool has_path = false;
        for (int32_t j = 0; j < parsed.fileCount && !has_path; ++j)
            has_path = equal_nocase(parsed.files[j].name, r.child);
        if (has_path)
            continue;
        const int saved = s.debug;
        s.debug = 1;
        if (!listed) {
            debug("No path was found for the following suppressed link files:\n");
            debug("%-32s%-15s\n\n", "File Name", "Doc ID");
        }
        debug("%-32s%-15s\n\n", r.child, "UNKNOWN");
        s.debug = saved;
        listed = true;
    }
    if (!listed)
        return 1;
    const int32_t answer = ask_user("No path was found for some of the suppressed linked files (Listed in "
                                    "VPDMCAD.log) :\n\nDo you want to continue?\n");
    return answer == CAD_ANSWER_YES ? 1 : 3;
}

void list_records(const ParsedStructRep &parsed, const std::string &path)
{
    if (state().debug == 0)
        return;
    debug("\n%s rels:\n", path.c_str());
    for (int32_t i = 0; i < parsed.relationCount; ++i) {
        const StructRelation &r = parsed.relations[i];
        debug("\t%s   %s   %s\tquantity (%d)\n", r.parent, r.child, r.tag, r.quantity);
    }
    debug("\n%s paths:\n", path.c_str());
    for (int32_t i = 0; i < parsed.fileCount; ++i) {
        const StructFileEntry &e = parsed.files[i];
        debug("\t%s   %s   %s  format id(%s)\n", e.fileName, e.dir, e.tag, e.format);
    }
}

Parse start_parse(const char *vendor, ParsedStructRep *parsed)
{
    Parse p;
    p.vendor = vendor;
    p.parsed = parsed;
    parsed->relationCount = 0;
    parsed->fileCount = 0;
    p.file_info = info_of(parsed->files);
    p.relation_info = info_of(parsed->relations);
    p.relation_capacity = p.relation_info != nullptr ? p.relation_info->capacity : 0;
    p.file_index = RecordIndex(p.file_info != nullptr ? p.file_info->capacity : 0);
    p.relation_index = RecordIndex(p.relation_capacity);
    return p;
}

} // namespace

void release_parse_memory() { record_memory().drop(); }

int attr_class_kind(const char *class_name)
{
    const std::string_view c = text_of(class_name);
    if (equal_nocase(c, "DOC"))
        return 0;
    if (equal_nocase(c, "DATASET"))
        return 1;
    if (equal_nocase(c, "ITEM"))
        return 2;
    return 99;
}

Status parse_struct_for_tree(const char *vendor, ParsedStructRep *parsed, CadDsetFormats formats)
{
    debug("Enter Parsing...\n");
    Status rc = 3;
    Report report;
    if (parsed != nullptr && read_report(vendor, report, "Parsing") == 1) {
        Parse p = start_parse(vendor, parsed);
        rc = read_records(p, report, true);
        parsed->fileCount = p.files;
        parsed->relationCount = p.relations;
        ExtensionFacts facts(vendor, formats, 0, nullptr);
        if (rc == 1)
            rc = fill_formats(*parsed, formats, true, facts);
    }
    debug("Exit Parsing (%d) \n", rc);
    return rc;
}

} // namespace cad

CADBRIDGE_EXPORT Status CAD_AllocateParseStruct(const char *vendor, ParsedStructRep *parsed)
{
    const cad::Scope scope("CAD_AllocateParseStruct");
    if (parsed == nullptr)
        return scope.exit(3);
    cad::Report report;
    if (cad::read_report(vendor, report, "CAD_AllocateParseStruct") != 1)
        return scope.exit(3);
    int32_t files = 0, relations = 0;
    std::size_t number = 0;
    for (std::string_view line : report.lines) {
        ++number;
        const std::size_t star = line.rfind('*');
        if (star == std::string_view::npos) {
            cad::debug("CAD_AllocateParseStruct Error: line %zu has no \"*\"\n", number);
            return scope.exit(3);
        }
        const std::string_view tag = line.substr(star + 1);
        if (cad::is_file_tag(tag))
            ++files;
        else if (tag != "AT")
            ++relations;
    }
    parsed->relations = nullptr;
    parsed->files = nullptr;
    parsed->relationCount = 0;
    parsed->fileCount = 0;
    if (relations > 0) {
        parsed->relations = static_cast<StructRelation *>(cad::zeroed_array(relations, sizeof(StructRelation)));
        if (parsed->relations == nullptr)
            return scope.exit(3);
    }
    if (files > 0) {
        parsed->files = static_cast<StructFileEntry *>(cad::zeroed_array(files, sizeof(StructFileEntry)));
        if (parsed->files == nullptr) {
            cad::release_array(parsed->relations, 0);
            parsed->relations = nullptr;
            return scope.exit(3);
        }
    }
    return scope.exit(1);
}

CADBRIDGE_EXPORT Status CAD_ParseStructFile(const char *vendor, ParsedStructRep *parsed, CadDsetFormats formats,
                                            int32_t type_count, const CadFormatRecord *types)
{
    const cad::Scope scope("CAD_ParseStructFile");
    if (parsed == nullptr)
        return scope.exit(3);
    parsed->relationCount = 0;
    parsed->fileCount = 0;
    char session[256];
    if (CAD_GetSessionDir(vendor, session, sizeof session) != 1) {
        cad::debug("\nCan not get path to cad_struct.rep");
        return scope.exit(3);
    }
    cad::Report report;
    if (cad::read_report(vendor, report, "CAD_ParseStructFile") != 1)
        return scope.exit(3);
    if (report.lines.empty())
        return scope.exit(1);
    cad::Parse p = cad::start_parse(vendor, parsed);
    Status rc = cad::read_records(p, report, false);
    parsed->fileCount = p.files;
    parsed->relationCount = p.relations;
    if (rc != 1)
        return scope.exit(rc);
    std::string session_dir = session;
    while (session_dir.size() > 1 && session_dir.back() == cad::kSep)
        session_dir.pop_back();
    // The files of a report come folder by folder: a folder compared just
    // before answers again without a second comparison.
    const char *last_dir = nullptr;
    int32_t last_same = 0;
    for (int32_t i = 0; i < parsed->fileCount; ++i) {
        StructFileEntry &e = parsed->files[i];
        if (last_dir == nullptr || std::strcmp(last_dir, e.dir) != 0) {
            last_dir = e.dir;
            last_same = CAD_ComparePaths(session_dir.c_str(), e.dir) == 1;
        }
        e.inSessionDir = last_same;
    }
    cad::ExtensionFacts facts(vendor, formats, type_count, types);
    rc = cad::fill_formats(*parsed, formats, false, facts);
    if (rc != 1)
        return scope.exit(rc);
    // CAD_IsItemize and CAD_IsGeneric, with the generics (children of "SF"
    // relations) looked up once for the whole report.
    const cad::NocaseNames generics = cad::children_of(*parsed, "SF");
    auto generic = [&generics](const char *name) { return cad::holds(generics, name); };
    auto itemize = [&](const char *name) {
        return facts.part_or_assembly(name) && !generic(name);
    };
    const bool se = std::strcmp(cad::cstr(vendor), "SE") == 0;
    for (int32_t i = 0; i < parsed->relationCount; ++i) {
        StructRelation &r = parsed->relations[i];
        if (std::strcmp(r.tag, "H") == 0)
            r.structural = 1;
        else if (std::strcmp(r.tag, "RD") == 0)
            r.structural = itemize(se ? r.parent : r.child);
        else
            r.structural = 0;
    }
    for (int32_t i = 0; i < parsed->fileCount; ++i)
        parsed->files[i].itemize = itemize(parsed->files[i].name);
    rc = 1;
    if (std::strcmp(cad::cstr(vendor), "PE") == 0) {
        for (int32_t i = 0; i < parsed->fileCount; ++i)
            parsed->files[i].generic = generic(parsed->files[i].name);
        for (int32_t i = 0; i < parsed->relationCount; ++i)
            parsed->relations[i].familyInstance = CAD_IsFamTblPrt(vendor, parsed->relations[i].child, parsed) == 1;
        rc = cad::check_suppressed(*parsed);
    }
    cad::list_records(*parsed, report.path);
    return scope.exit(rc);
}

CADBRIDGE_EXPORT void CAD_FreeParseStruct(ParsedStructRep *parsed, CadDsetFormats formats)
{
    if (parsed == nullptr)
        return;
    // The records the save made for children without a file go with the
    // report, whether the save driver or an add-in ran the phases.
    cad::free_relation_records(*parsed);
    if (parsed->files != nullptr) {
        for (int32_t i = 0; i < parsed->fileCount; ++i) {
            StructFileEntry &e = parsed->files[i];
            std::free(e.dsetRec);
            e.dsetRec = nullptr;
            cad::attr_list_free(&e.docAttrs);
            cad::attr_list_free(&e.dsetAttrs);
            cad::attr_list_free(&e.itemAttrs);
            if (CAD_IsNeutralFormat(e.format, formats) != 1) {
                std::free(e.docRec);
                std::free(e.itemRec);
                e.docRec = nullptr;
                e.itemRec = nullptr;
            }
        }
        cad::release_array(parsed->files, parsed->fileCount);
        parsed->files = nullptr;
    }
    if (parsed->relations != nullptr) {
        for (int32_t i = 0; i < parsed->relationCount; ++i) {
            StructRelation &r = parsed->relations[i];
            cad::attr_list_free(&r.docAttrs);
            cad::attr_list_free(&r.dsetAttrs);
            cad::attr_list_free(&r.itemAttrs);
            if (r.refDes != nullptr) {
                cad::RefDesBlock &b = cad::block_of(r.refDes);
                if ((b.pooled & cad::kPooledEntries) == 0)
                    std::free(b.list.entries);
                if ((b.pooled & cad::kPooledBlock) == 0)
                    std::free(&b);
                r.refDes = nullptr;
            }
        }
        cad::release_array(parsed->relations, parsed->relationCount);
        parsed->relations = nullptr;
    }
    parsed->fileCount = 0;
    parsed->relationCount = 0;
}

CADBRIDGE_EXPORT Status CAD_FillPathArray(const char *vendor, const char *name, const char *path, const char *tag,
                                          int32_t *file_count, ParsedStructRep *parsed)
{
    if (name == nullptr || path == nullptr || tag == nullptr || file_count == nullptr || parsed == nullptr)
        return 3;
    return cad::fill_path(vendor, name, path, tag, *file_count, *parsed, cad::info_of(parsed->files), nullptr);
}

CADBRIDGE_EXPORT Status CAD_SetRDInfo(const char *parent, const char *child, const char *rd_text,
                                      int32_t relation_index, ParsedStructRep *parsed, int32_t capacity)
{
    (void)parent;
    (void)child;
    cad::ArrayInfo *info = parsed != nullptr ? cad::info_of(parsed->relations) : nullptr;
    if (rd_text == nullptr || info == nullptr || relation_index < 0 || relation_index >= info->capacity)
        return 3;
    info->wrote(relation_index);
    return cad::set_rd_info(parsed->relations[relation_index], rd_text, capacity);
}
