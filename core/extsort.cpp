// extsort.cpp - external merge sort of text lines (prl_sort).
//
// Phases of a call:
//   parse texts -> (check | merge | sort runs -> merge runs) -> remove temporaries
// Invariants:
//   (1) Everything of a call (options, keys, buffers, temporary files) lives in
//       one SortCall object, so a call never sees the options of an earlier one.
//   (2) Lines are never copied while sorting: line records point into the read
//       buffer; the line feed of a line is not part of it.
//   (3) Memory stays bounded: the sort buffer (at most 32767 bytes) and its line
//       table while sorting, five merge buffers of 16384 bytes (or of the sort
//       buffer's size, when larger, for our own runs) while merging.
//       The line table grows as needed, so buffers full of short lines sort.
//   (4) Sorting is stable: lines that compare equal keep their input order, and
//       in a merge the file given first wins a tie.
//   (5) Every temporary file created is listed until it is removed; on every
//       exit the remaining ones are removed.
// Files are read and written through plain descriptors with our own buffers.
#include "core/extsort.h"
#include "core/result.h"

#include "core/mess.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kSortBufferMax = 32767;
constexpr int kMergeBuffer = 16384;
constexpr int kMergeFanIn = 5;
constexpr size_t kWriteBuffer = 65536;
constexpr const char *kVersion = "prl_sort 2.0";

// A failure already reported; unwinds to prl_sort, which cleans up.
struct SortFailure {};

void sort_report(const char *code, const char *a1 = nullptr, const char *a2 = nullptr, const char *a3 = nullptr)
{
    // The count comes from the last argument that is not null, so arguments must be filled from
    // the left.
    int n = a3 ? 3 : a2 ? 2 : a1 ? 1 : 0;
    mess_report(code, "", n, a1, a2, a3);
}

[[noreturn]] void sort_fail(const char *code, const char *a1 = nullptr, const char *a2 = nullptr,
                            const char *a3 = nullptr)
{
    // The report comes before the throw because the exception carries no text. Unwinding closes
    // the open descriptors, and run then removes the temporary files.
    sort_report(code, a1, a2, a3);
    throw SortFailure{};
}

enum class Table { None, NonPrinting, NonDictionary };

// Field numbers count the fields to skip, and -1 means no limit on that side. "+1 -2" skips one
// field to find the start and two to find the end, so the key is the second field.
struct SortKey {
    int start_field = -1;
    int start_offset = 0;
    bool skip_start_blanks = false;
    int end_field = -1;
    int end_offset = 0;
    bool skip_end_blanks = false;
    Table ignore = Table::None;
    bool fold = false;
    bool numeric = false;
    bool month = false;
    bool reverse = false;
    // Set by any modifier letter of the key itself. Such a key takes none of the defaults, not
    // even those it leaves unset.
    bool any_modifier = false;
};

// The pointers are borrowed from a reader's buffer or a caller's string, so a record is valid only
// until that storage is refilled or changed.
struct LineRec {
    const char *text;
    size_t length;
    const char *key_start; // first key, computed once
    const char *key_limit;
};

// Classes of the 256 byte values.
struct CharClasses {
    bool blank[256];
    bool digit[256];
    bool nonprinting[256];
    bool nondictionary[256];
    unsigned char fold[256];

    CharClasses()
    {
        for (int c = 0; c < 256; ++c) {
            bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            bool dig = c >= '0' && c <= '9';
            // Classes are fixed by byte value and do not depend on the locale. Bytes from 128 up
            // are neither letters nor punctuation, so both ignore tables skip them, while a tab is
            // skipped by the nonprinting table only.
            bool punct = c > 32 && c < 127 && !letter && !dig;
            blank[c] = c == ' ' || c == '\t';
            digit[c] = dig;
            nonprinting[c] = !(letter || dig || punct || c == ' ');
            nondictionary[c] = !(letter || dig || c == ' ' || c == '\t');
            fold[c] =
                (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : static_cast<unsigned char>(c);
        }
    }
};

const CharClasses &classes()
{
    static const CharClasses table;
    return table;
}

// Sequence number of temporary names, process-wide as the names are.
unsigned temp_sequence = 0;

std::string errno_text(int err)
{
    return std::strerror(err);
}

// Buffered writer on a descriptor; the standard output is only flushed.
class Writer {
public:
    Writer() : buffer_(kWriteBuffer) {}
    ~Writer()
    {
        // Nothing is flushed here: on the normal path close() must be called, or buffered lines
        // are lost. This branch serves unwinding after a failure.
        if (fd_ > 1)
            ::close(fd_);
    }
    void open_fd(int fd) { fd_ = fd; }
    void put_line(const char *text, size_t length)
    {
        // The extra 1 is the line feed. In an empty buffer of 65536 bytes a line of 65535 bytes
        // still fits; one of 65536 bytes is written straight through after the flush.
        if (length + 1 > buffer_.size() - used_) {
            flush();
            if (length + 1 > buffer_.size()) {
                write_all(text, length);
                write_all("\n", 1);
                return;
            }
        }
        std::memcpy(buffer_.data() + used_, text, length);
        used_ += length;
        buffer_[used_++] = '\n';
    }
    void put_bytes(const char *data, size_t length)
    {
        // Flushing first keeps the output in order when lines are already waiting in the buffer.
        flush();
        write_all(data, length);
    }
    void flush()
    {
        if (used_) {
            write_all(buffer_.data(), used_);
            used_ = 0;
        }
    }
    void close()
    {
        flush();
        int fd = fd_;
        // The descriptor is forgotten before it is closed, so the destructor does not close it
        // again when sort_fail throws.
        fd_ = -1;
        if (fd > 1 && ::close(fd) != 0)
            sort_fail("S-0253-SORT-CLOSE", errno_text(errno).c_str());
    }

private:
    void write_all(const char *data, size_t length)
    {
        // write may take only part of the data, so the loop goes on with the rest and retries
        // after a signal.
        while (length) {
            ssize_t n = ::write(fd_, data, length);
            if (n < 0 && errno == EINTR)
                continue;
            // A result of 0 would loop for ever, so it counts as a failure; as errno says nothing
            // then, a full device is reported.
            if (n <= 0)
                sort_fail("S-0254-SORT-WRITE", errno_text(n < 0 ? errno : ENOSPC).c_str());
            data += n;
            length -= static_cast<size_t>(n);
        }
    }
    std::vector<char> buffer_;
    size_t used_ = 0;
    int fd_ = -1;
};

class SortCall;

// One input read in buffer-fulls of whole lines.
class LineReader {
public:
    LineReader(SortCall &call, size_t size) : call_(call), buffer_(size + 1), size_(size) {}
    ~LineReader() { close(); }
    void open(const std::string &name);
    void close()
    {
        // Descriptor 0 is left open because "-" reads the process's standard input, which the
        // reader does not own.
        if (fd_ > 0)
            ::close(fd_);
        fd_ = -1;
    }
    // Reads the next buffer-full and splits it into lines; false at the end.
    bool next_block();
    // The end is noticed only by a read that returns 0. Input that exactly fills the buffer is
    // therefore not yet at its end, and the following next_block returns false.
    bool at_end() const { return eof_ && carry_ == 0; }
    // The records point into buffer_, and each next_block replaces them.
    std::vector<LineRec> lines;
    const std::string &name() const { return name_; }

private:
    SortCall &call_;
    std::vector<char> buffer_;
    size_t size_;
    size_t used_ = 0;
    size_t carry_start_ = 0; // start of the incomplete last line
    size_t carry_ = 0;       // its length
    bool eof_ = false;
    int fd_ = -1;
    std::string name_;
};

class SortCall {
public:
    Rc run(int count, const char *const texts[]);

    LineRec make_line(const char *text, size_t length) const
    {
        // Without keys the key range is the whole line. With keys the first one is located here
        // once, since sorting compares a line many times; keys_ must therefore be settled before
        // lines are read.
        LineRec r{text, length, text, text + length};
        if (!keys_.empty()) {
            r.key_start = key_begin(r, keys_[0]);
            r.key_limit = key_limit(r, keys_[0]);
        }
        return r;
    }
    int compare(const LineRec &a, const LineRec &b) const;

private:
    bool parse(int count, const char *const texts[]);
    bool parse_letters(int count, const char *const texts[], int &i);
    void settle_default_keys();
    void check_files();
    void sort_files(Writer &out);
    // The list is taken by value because each pass replaces it with the names of the merged files.
    void merge_files(std::vector<std::string> files, Writer &out, size_t buffer);
    void merge_group(const std::vector<std::string> &files, Writer &out, size_t buffer);
    std::string new_temp(Writer &w);
    void remove_temp(const std::string &name);
    void remove_all_temps();
    void open_output(Writer &out);

    const char *skip_fields(const char *p, const char *lim, int n, bool step_last) const;
    const char *skip_blanks(const char *p, const char *lim) const;
    const char *key_begin(const LineRec &line, const SortKey &key) const;
    const char *key_limit(const LineRec &line, const SortKey &key) const;
    int key_compare(const LineRec &a, const LineRec &b) const;
    int number_compare(const char *a, const char *alim, const char *b, const char *blim) const;
    int fraction_compare(const char *a, const char *alim, const char *b, const char *blim) const;
    int month_of(const char *s, const char *lim) const;

    const CharClasses &cls_ = classes();
    std::vector<SortKey> keys_;
    SortKey defaults_;
    bool check_ = false;
    bool merge_only_ = false;
    bool unique_ = false;
    bool reverse_ = false;
    // -1 means no separator, and fields are then divided by blanks. Real separators are stored as
    // 0 to 255, so they cannot collide with it.
    int separator_ = -1;
    int sort_buffer_ = kSortBufferMax;
    std::string output_ = "-";
    std::string temp_dir_;
    std::vector<std::string> inputs_;
    std::list<std::string> temps_; // newest first

    friend class LineReader;
};

void LineReader::open(const std::string &name)
{
    name_ = name;
    // A reader starts each file without leftovers: a carried tail would otherwise be joined to the
    // first line of the new file.
    used_ = carry_start_ = carry_ = 0;
    eof_ = false;
    if (name == "-") {
        fd_ = 0;
        return;
    }
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        sort_fail("S-0252-SORT-CANNOT_OPEN", name.c_str(), "r", errno_text(errno).c_str());
}

bool LineReader::next_block()
{
    // The old records go first, because the move below overwrites the bytes they point to. With a
    // size of 8, the input "ab\ncd\nefg\n" first gives "ab" and "cd" and carries "ef" (start 6,
    // length 2); the next call moves "ef" to the front, reads "g\n" and gives "efg".
    lines.clear();
    // Carry the incomplete last line to the front.
    if (carry_ && carry_start_)
        std::memmove(buffer_.data(), buffer_.data() + carry_start_, carry_);
    used_ = carry_;
    carry_ = carry_start_ = 0;
    // Pipes and terminals may deliver less than asked, so reading goes on until the buffer is full
    // or the input ends.
    while (!eof_ && used_ < size_) {
        ssize_t n = ::read(fd_, buffer_.data() + used_, size_ - used_);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            sort_fail("S-0256-SORT-READ", errno_text(errno).c_str());
        if (n == 0)
            eof_ = true;
        used_ += static_cast<size_t>(n);
    }
    if (used_ == 0)
        return false;
    char *base = buffer_.data();
    char *last_lf = static_cast<char *>(memrchr(base, '\n', used_));
    // complete counts the bytes up to and including the last line feed; what follows is an
    // unfinished line.
    size_t complete = last_lf ? static_cast<size_t>(last_lf - base) + 1 : 0;
    if (complete < used_) {
        if (eof_ && used_ < size_) {
            base[used_++] = '\n'; // a last line without line feed gets one
            complete = used_;
        } else if (complete == 0) {
            // A full buffer without a line feed cannot be split. A line and its line feed must fit
            // together, so a buffer of 8 bytes takes lines of up to 7.
            sort_fail("S-0255-SORT-LONG_LINE");
        } else {
            carry_start_ = complete;
            carry_ = used_ - complete;
        }
    }
    // Thirty bytes per line is only a starting guess; the table grows when lines are shorter.
    lines.reserve(complete / 30 + 1);
    char *p = base;
    char *end = base + complete;
    while (p < end) {
        // The search cannot fail, because the range ends with a line feed.
        char *lf = static_cast<char *>(std::memchr(p, '\n', static_cast<size_t>(end - p)));
        *lf = '\0';
        lines.push_back(call_.make_line(p, static_cast<size_t>(lf - p)));
        p = lf + 1;
    }
    return true;
}

// ---- options and keys -------------------------------------------------------

bool apply_modifier(char c, SortKey &key, bool at_end)
{
    switch (c) {
    case 'b':
        (at_end ? key.skip_end_blanks : key.skip_start_blanks) = true;
        break;
    case 'd':
        // d and i share one field, so the later letter wins.
        key.ignore = Table::NonDictionary;
        break;
    case 'f':
        key.fold = true;
        break;
    case 'i':
        key.ignore = Table::NonPrinting;
        break;
    case 'M':
        key.month = true;
        // Month and numeric keys skip blanks on both sides, whichever end the letter was given
        // with.
        key.skip_start_blanks = key.skip_end_blanks = true;
        break;
    case 'n':
        key.numeric = true;
        key.skip_start_blanks = key.skip_end_blanks = true;
        break;
    case 'r':
        key.reverse = true;
        break;
    default:
        return false;
    }
    key.any_modifier = true;
    return true;
}

// Reads "N[.M]" at s; returns the position after it.
const char *read_position(const char *s, int &field, int &offset)
{
    // Both numbers are capped at 1000000, so long digit strings cannot overflow, and a missing
    // number counts as 0. "2.3b" gives field 2 and offset 3 and returns the position of "b".
    long f = 0, o = 0;
    while (*s >= '0' && *s <= '9') {
        f = std::min(f * 10 + (*s - '0'), 1000000L);
        ++s;
    }
    if (*s == '.') {
        ++s;
        while (*s >= '0' && *s <= '9') {
            o = std::min(o * 10 + (*s - '0'), 1000000L);
            ++s;
        }
    }
    field = static_cast<int>(f);
    offset = static_cast<int>(o);
    return s;
}

// "+N[.M]letters": where a key starts, and its modifiers. False (reported) on a bad modifier.
bool read_key_start(const char *t, SortKey &key)
{
    const char *s = read_position(t + 1, key.start_field, key.start_offset);
    // Starting at field 0, offset 0 is the line start, so it is stored as the "no start" value and
    // key_begin skips no fields.
    if (key.start_field == 0 && key.start_offset == 0)
        key.start_field = -1;
    for (; *s; ++s)
        if (!apply_modifier(*s, key, false)) {
            sort_report("S-0259-SORT-SPECIFICATION", t);
            return false;
        }
    return true;
}

// "-N[.M]letters": where the key being built ends, and its modifiers. False (reported) on a bad
// modifier.
bool read_key_end(const char *t, SortKey &key)
{
    const char *s = read_position(t + 1, key.end_field, key.end_offset);
    for (; *s; ++s)
        if (!apply_modifier(*s, key, true)) {
            sort_report("S-0259-SORT-SPECIFICATION", t);
            return false;
        }
    return true;
}

// A text of option letters at texts[i]; a letter's value is the rest of the text or the next
// text (i then moves on). False when a letter was wrong or missed its value.
bool SortCall::parse_letters(int count, const char *const texts[], int &i)
{
    bool ok = true;
    const char *t = texts[i];
    for (const char *s = t + 1; *s; ++s) {
        char c = *s;
        // "-oout" takes "out" from the same text, while "-o" followed by "out" takes the next text
        // and advances the caller's index past it.
        auto value = [&](const char *&out) -> bool {
            if (s[1]) {
                out = s + 1;
            } else if (i + 1 < count && texts[i + 1]) {
                out = texts[++i];
            } else {
                sort_report("S-0260-SORT-MISS_ARG");
                ok = false;
                return false;
            }
            return true;
        };
        const char *v = nullptr;
        bool rest_taken = false;
        switch (c) {
        case 'b':
            defaults_.skip_start_blanks = defaults_.skip_end_blanks = true;
            break;
        case 'c':
            check_ = true;
            break;
        case 'm':
            merge_only_ = true;
            break;
        case 'r':
            // The flag and the default modifier do different work: without a key of its own, -r
            // makes a reversed whole-line key, and the flag then reverses the byte comparison
            // compare makes when keys tie.
            reverse_ = true;
            defaults_.reverse = true;
            break;
        case 'u':
            unique_ = true;
            break;
        case 'o':
            if (value(v))
                output_ = v;
            // The value used up the rest of the text, so reading must stop here, or the letters of
            // a file name would be taken as options.
            rest_taken = true;
            break;
        case 'T':
            if (value(v))
                temp_dir_ = v;
            rest_taken = true;
            break;
        case 'S':
            if (value(v)) {
                char *endp = nullptr;
                errno = 0;
                long n = std::strtol(v, &endp, 10);
                // errno catches overflow, endp == v a value without digits, and *endp trailing
                // characters. A refused size is reported, ok stays as it was, and the sort goes on
                // with the size set before.
                if (errno || endp == v || *endp || n < 1 || n > kSortBufferMax)
                    sort_report("S-0260-SORT-MISS_ARG");
                else
                    sort_buffer_ = static_cast<int>(n);
            }
            rest_taken = true;
            break;
        case 't':
            if (s[1]) {
                // "-t:r" sets the separator ":" and then reads "r" as an option of its own.
                separator_ = static_cast<unsigned char>(s[1]);
                ++s; // the letters after the separator are read on
            } else if (i + 1 < count && texts[i + 1]) {
                separator_ = static_cast<unsigned char>(texts[++i][0]);
            } else {
                sort_report("S-0260-SORT-MISS_ARG");
                ok = false;
            }
            break;
        case 'V':
            // The version is only reported; the remaining options and the sort itself still run.
            sort_report("S-0261-SORT-VERSION", kVersion);
            break;
        default:
            // The other key modifiers (d f i M n) given alone set the
            // default key as they set a key of their own.
            if (apply_modifier(c, defaults_, false))
                break;
            // The rest of the text is dropped after a wrong letter, so one bad text gives one
            // usage report.
            sort_report("S-0258-SORT-USAGE");
            ok = false;
            rest_taken = true;
            break;
        }
        if (rest_taken)
            break;
    }
    return ok;
}

// Keys without modifiers of their own take the default ones; default modifiers without a key
// make one key of the whole line.
void SortCall::settle_default_keys()
{
    // skip_end_blanks needs no test of its own, because the letters b, n and M set it together
    // with skip_start_blanks.
    bool any_default = defaults_.ignore != Table::None || defaults_.fold || defaults_.skip_start_blanks ||
        defaults_.month || defaults_.numeric || defaults_.reverse;
    for (SortKey &k : keys_)
        if (!k.any_modifier) {
            k.ignore = defaults_.ignore;
            k.fold = defaults_.fold;
            k.skip_start_blanks = defaults_.skip_start_blanks;
            k.skip_end_blanks = defaults_.skip_end_blanks;
            k.month = defaults_.month;
            k.numeric = defaults_.numeric;
            k.reverse = defaults_.reverse;
        }
    if (keys_.empty() && any_default) {
        // With "-n" alone this makes one numeric key over the whole line, so compare needs no
        // separate path for default modifiers.
        SortKey k = defaults_;
        k.start_field = k.end_field = -1;
        keys_.push_back(k);
    }
}

bool SortCall::parse(int count, const char *const texts[])
{
    bool ok = true;
    std::unique_ptr<SortKey> building;
    // A key stays pending after "+N" because a "-N" may follow to end it. The next "+N" or the end
    // of the options also closes it, and it then runs to the end of the line.
    auto finish_key = [&] {
        if (building) {
            keys_.push_back(*building);
            building.reset();
        }
    };
    // texts[0] is skipped, as in a program's argument list.
    int i = 1;
    for (; i < count; ++i) {
        const char *t = texts[i];
        if (!t)
            break;
        if (t[0] == '+') {
            finish_key();
            if (!(t[1] >= '0' && t[1] <= '9')) {
                sort_report("S-0259-SORT-SPECIFICATION", t);
                // Parsing goes on after an error so that further mistakes are reported in the same
                // call; the false result stops the sort afterwards.
                ok = false;
                continue;
            }
            building = std::make_unique<SortKey>();
            if (!read_key_start(t, *building))
                ok = false;
            continue;
        }
        // The first text that is no option, or a lone "-" for standard input, ends the options;
        // everything after it is an input name.
        if (t[0] != '-' || t[1] == '\0')
            break;
        if (t[1] >= '0' && t[1] <= '9') {
            if (!building) {
                sort_report("S-0258-SORT-USAGE");
                ok = false;
                continue;
            }
            if (!read_key_end(t, *building))
                ok = false;
            finish_key();
            continue;
        }
        if (!parse_letters(count, texts, i))
            ok = false;
    }
    finish_key();
    for (; i < count && texts[i]; ++i)
        inputs_.emplace_back(texts[i]);
    if (inputs_.empty())
        inputs_.emplace_back("-");
    // Defaults are settled last because an option may follow the key it affects: in "+1 -2 -n" the
    // key is stored before n is read.
    settle_default_keys();
    return ok;
}

// ---- comparison ------------------------------------------------------------

// Moves p past n fields. With a separator a field ends at it and the
// separator is stepped over, after the last field only when step_last asks;
// without one a field is its leading blanks and the non-blanks after them.
const char *SortCall::skip_fields(const char *p, const char *lim, int n, bool step_last) const
{
    // In "a:b:c" with separator ":", n = 1 with step_last stops at "b", and n = 2 without it stops
    // at the second ":", so "+1 -2" covers "b". Inside the loop n is already the number of fields
    // left, which makes it 0 for the last one.
    if (separator_ >= 0) {
        while (p < lim && n--) {
            while (p < lim && static_cast<unsigned char>(*p) != separator_)
                ++p;
            if (p < lim && (n || step_last))
                ++p;
        }
    } else {
        // A field takes its leading blanks with it: skipping one field of "ab cd" stops before the
        // blank, so a key starting there begins with it unless b is given.
        while (p < lim && n--) {
            p = skip_blanks(p, lim);
            while (p < lim && !cls_.blank[static_cast<unsigned char>(*p)])
                ++p;
        }
    }
    return p;
}

const char *SortCall::skip_blanks(const char *p, const char *lim) const
{
    while (p < lim && cls_.blank[static_cast<unsigned char>(*p)])
        ++p;
    return p;
}

const char *SortCall::key_begin(const LineRec &line, const SortKey &key) const
{
    const char *p = line.text;
    const char *lim = p + line.length;
    if (key.start_field >= 0)
        p = skip_fields(p, lim, key.start_field, true);
    // Blanks are skipped before the offset is applied, so with b the offset counts from the first
    // non-blank character.
    if (key.skip_start_blanks)
        p = skip_blanks(p, lim);
    // An offset past the line's end gives an empty key at the end. Comparing the distance first
    // avoids forming a pointer beyond the line.
    if (key.start_field >= 0)
        p = (lim - p >= key.start_offset) ? p + key.start_offset : lim;
    return p;
}

const char *SortCall::key_limit(const LineRec &line, const SortKey &key) const
{
    const char *p = line.text;
    const char *lim = p + line.length;
    if (key.end_field < 0)
        return lim;
    // The separator is stepped over only when an offset reaches into the next field. For "a:b:cd",
    // "-2.1" steps to "c" and adds 1, so the key ends just after "c".
    p = skip_fields(p, lim, key.end_field, key.end_offset != 0);
    if (key.skip_end_blanks)
        p = skip_blanks(p, lim);
    return (lim - p >= key.end_offset) ? p + key.end_offset : lim;
}

int SortCall::fraction_compare(const char *a, const char *alim, const char *b, const char *blim) const
{
    // Past the limit the lambda gives 0, which is not a digit, so the loops below stop without
    // bounds checks of their own.
    auto at = [](const char *p, const char *lim) { return p < lim ? static_cast<unsigned char>(*p) : 0; };
    int ta = at(a, alim), tb = at(b, blim);
    if (ta == '.' && tb == '.') {
        // The equal digits after the two points are skipped, stopping at the first difference or
        // non-digit. For .5 and .25 that is "5" against "2", giving 3.
        do {
            ta = at(++a, alim);
            tb = at(++b, blim);
        } while (ta == tb && cls_.digit[ta]);
        if (cls_.digit[ta] && cls_.digit[tb])
            return ta - tb;
        if (cls_.digit[ta]) {
            // Trailing zeros add nothing: .50 against .5 runs out of digits and gives 0, while .51
            // against .5 still has a "1" and gives 1.
            while (ta == '0')
                ta = at(++a, alim);
            return cls_.digit[ta] ? 1 : 0;
        }
        if (cls_.digit[tb]) {
            while (tb == '0')
                tb = at(++b, blim);
            return cls_.digit[tb] ? -1 : 0;
        }
        return 0;
    }
    // Only a has a fraction, so it is larger only if a digit other than 0 follows: 7.00 equals 7,
    // and 7.01 is greater.
    if (ta == '.') {
        do
            ta = at(++a, alim);
        while (ta == '0');
        return cls_.digit[ta] ? 1 : 0;
    }
    if (tb == '.') {
        do
            tb = at(++b, blim);
        while (tb == '0');
        return cls_.digit[tb] ? -1 : 0;
    }
    return 0;
}

int SortCall::number_compare(const char *a, const char *alim, const char *b, const char *blim) const
{
    auto at = [](const char *p, const char *lim) { return p < lim ? static_cast<unsigned char>(*p) : 0; };
    int ta = at(a, alim), tb = at(b, blim);
    while (cls_.blank[ta])
        ta = at(++a, alim);
    while (cls_.blank[tb])
        tb = at(++b, blim);

    int sign = 1;
    if (ta == '-') {
        ta = at(++a, alim);
        // When the signs differ and both sides go on with a digit, the sign decides: -3 against 2
        // gives -1 without a look at the sizes.
        if (tb != '-')
            return (cls_.digit[ta] && cls_.digit[tb]) ? -1 : 0;
        tb = at(++b, blim);
        // Both numbers are negative, so their sizes are compared and the result is turned round:
        // -5 against -3 gives a negative result.
        sign = -1;
    } else if (tb == '-') {
        tb = at(++b, blim);
        return (cls_.digit[ta] && cls_.digit[tb]) ? 1 : 0;
    }
    // Leading zeros must go before digits are counted, or 007 would seem longer than 12.
    while (ta == '0')
        ta = at(++a, alim);
    while (tb == '0')
        tb = at(++b, blim);
    while (ta == tb && cls_.digit[ta]) {
        ta = at(++a, alim);
        tb = at(++b, blim);
    }
    // The whole-number parts are equal here and at least one side is at its point: 12.5 against
    // 12.25 is decided by the fractions.
    if ((ta == '.' && !cls_.digit[tb]) || (tb == '.' && !cls_.digit[ta]))
        return sign * fraction_compare(a, alim, b, blim);
    // With the common digits gone, the number with more digits left is larger: 123 against 45
    // counts 3 and 2 and gives 1.
    int loga = 0, logb = 0;
    if (cls_.digit[ta])
        for (loga = 1; cls_.digit[at(++a, alim)]; ++loga) {
        }
    if (cls_.digit[tb])
        for (logb = 1; cls_.digit[at(++b, blim)]; ++logb) {
        }
    if (loga != logb)
        return sign * (loga - logb);
    // Neither side has digits left, so the numbers are equal whatever text follows: "12abc" ties
    // with "12xyz".
    if (!loga)
        return 0;
    // ta and tb still hold the first digits that differed, although the pointers moved on while
    // counting. 129 against 135 compares "2" with "3" and gives -1.
    return sign * (ta - tb);
}

int SortCall::month_of(const char *s, const char *lim) const
{
    // The binary search below needs this table in alphabetical order, not calendar order.
    static const struct {
        const char *name;
        int number;
    } months[] = {{"apr", 4}, {"aug", 8}, {"dec", 12}, {"feb", 2},  {"jan", 1},  {"jul", 7},
                  {"jun", 6}, {"mar", 3}, {"may", 5},  {"nov", 11}, {"oct", 10}, {"sep", 9}};
    while (s < lim && cls_.blank[static_cast<unsigned char>(*s)])
        ++s;
    // Text too short for a month gives 0, as does an unknown name, so such lines sort before
    // January.
    if (lim - s < 3)
        return 0;
    char m[4];
    for (int k = 0; k < 3; ++k)
        m[k] = static_cast<char>(cls_.fold[static_cast<unsigned char>(s[k])]);
    m[3] = '\0';
    int lo = 0, hi = 11;
    while (lo <= hi) {
        // "March" is cut and folded to "mar"; the search visits jul, may, jun and mar and returns
        // 3.
        int mid = (lo + hi) / 2;
        int d = std::strcmp(m, months[mid].name);
        if (d == 0)
            return months[mid].number;
        if (d < 0)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    return 0;
}

int SortCall::key_compare(const LineRec &a, const LineRec &b) const
{
    for (size_t k = 0; k < keys_.size(); ++k) {
        const SortKey &key = keys_[k];
        const char *ta, *la, *tb, *lb;
        // The first key was located when the record was made; later keys are needed only after a
        // tie and are located on demand.
        if (k == 0) {
            ta = a.key_start, la = a.key_limit, tb = b.key_start, lb = b.key_limit;
        } else {
            ta = key_begin(a, key), la = key_limit(a, key);
            tb = key_begin(b, key), lb = key_limit(b, key);
        }
        // A key may end before it starts, as in "+2 -1". It is then treated as empty, which keeps
        // the lengths below from going negative.
        if (la < ta)
            la = ta;
        if (lb < tb)
            lb = tb;
        int diff = 0;
        // Numeric takes precedence over month, and both bypass the ignore tables and folding.
        if (key.numeric) {
            diff = number_compare(ta, la, tb, lb);
        } else if (key.month) {
            diff = month_of(ta, la) - month_of(tb, lb);
        } else {
            const bool *ignore = key.ignore == Table::NonPrinting ? cls_.nonprinting
                : key.ignore == Table::NonDictionary              ? cls_.nondictionary
                                                                  : nullptr;
            long lena = la - ta, lenb = lb - tb;
            if (ignore || key.fold) {
                const unsigned char *fold = key.fold ? cls_.fold : nullptr;
                auto tr = [fold](char c) {
                    unsigned char u = static_cast<unsigned char>(c);
                    return static_cast<int>(static_cast<signed char>(fold ? fold[u] : u));
                };
                while (ta < la && tb < lb) {
                    // A skipped character moves only its own side on, so the next characters that
                    // count are compared even when they stand at different places.
                    if (ignore && ignore[static_cast<unsigned char>(*ta)]) {
                        ++ta;
                    } else if (ignore && ignore[static_cast<unsigned char>(*tb)]) {
                        ++tb;
                    } else if (tr(*ta) != tr(*tb)) {
                        diff = tr(*ta) - tr(*tb);
                        break;
                    } else {
                        ++ta, ++tb;
                    }
                }
            } else if (lena && lenb) {
                diff = std::memcmp(ta, tb, static_cast<size_t>(std::min(lena, lenb)));
            }
            // The lengths are the raw ones, skipped characters included. With d, "a-b" and "ab"
            // match in what counts, but 3 against 2 puts "ab" first.
            if (!diff)
                diff = lena < lenb ? -1 : lena > lenb ? 1 : 0;
        }
        // The first key that differs decides, and r reverses that key alone.
        if (diff)
            return key.reverse ? -diff : diff;
    }
    return 0;
}

int SortCall::compare(const LineRec &a, const LineRec &b) const
{
    int diff;
    if (!keys_.empty()) {
        diff = key_compare(a, b);
        // With -u a tie of the keys makes two lines duplicates even if the rest differs, so the
        // whole-line comparison must not run.
        if (diff || unique_)
            return diff;
        size_t m = std::min(a.length, b.length);
        diff = m ? std::memcmp(a.text, b.text, m) : 0;
        if (!diff)
            diff = a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
    } else {
        size_t m = std::min(a.length, b.length);
        if (m == 0) {
            diff = a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
        } else {
            // The first byte is compared as a signed value, so a line starting with a byte of 128
            // or more comes before one starting with a letter; memcmp compares the rest unsigned.
            diff = static_cast<signed char>(a.text[0]) - static_cast<signed char>(b.text[0]);
            if (!diff)
                diff = std::memcmp(a.text, b.text, m);
            if (!diff)
                diff = a.length < b.length ? -1 : a.length > b.length ? 1 : 0;
        }
    }
    return reverse_ ? -diff : diff;
}

// ---- temporary files -------------------------------------------------------

std::string SortCall::new_temp(Writer &w)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        // Process 6699 with sequence number 1 gives "sort1a2b.001". The number rises with each
        // attempt, so a name that is taken is not tried again.
        std::snprintf(name, sizeof name, "sort%4.4x.%3.3x", static_cast<unsigned>(getpid()), ++temp_sequence);
        std::string path = temp_dir_;
        if (!path.empty() && path.back() != '/')
            path += '/';
        path += name;
        // O_EXCL refuses an existing file, so a temporary never overwrites one, and mode 0600
        // keeps the copied lines to the user.
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            temps_.push_front(path);
            w.open_fd(fd);
            return path;
        }
        // Only a name that is taken is worth another attempt; a missing directory or a full disk
        // would fail for the next name too.
        if (errno != EEXIST)
            sort_fail("S-0252-SORT-CANNOT_OPEN", path.c_str(), "w", errno_text(errno).c_str());
    }
    sort_fail("S-0252-SORT-CANNOT_OPEN", temp_dir_.c_str(), "w", errno_text(EEXIST).c_str());
}

void SortCall::remove_temp(const std::string &name)
{
    auto it = std::find(temps_.begin(), temps_.end(), name);
    if (it == temps_.end())
        return; // the caller's own file: never removed
    ::unlink(name.c_str());
    temps_.erase(it);
}

void SortCall::remove_all_temps()
{
    for (const std::string &name : temps_)
        ::unlink(name.c_str());
    temps_.clear();
}

// ---- phases ----------------------------------------------------------------

void SortCall::open_output(Writer &out)
{
    if (output_ == "-") {
        out.open_fd(1);
        return;
    }
    // An output that is also an input is copied aside first.
    auto same = std::find(inputs_.begin(), inputs_.end(), output_);
    // Opening the output below truncates it, which would destroy an input of the same name before
    // it was read.
    if (same != inputs_.end()) {
        int in = ::open(output_.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0)
            sort_fail("S-0252-SORT-CANNOT_OPEN", output_.c_str(), "r", errno_text(errno).c_str());
        Writer copy;
        std::string temp;
        try {
            temp = new_temp(copy);
            std::vector<char> block(8192);
            for (;;) {
                ssize_t n = ::read(in, block.data(), block.size());
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0)
                    sort_fail("S-0256-SORT-READ");
                if (n == 0)
                    break;
                copy.put_bytes(block.data(), static_cast<size_t>(n));
            }
            // Closing flushes the copy and reports late write errors while the original is still
            // intact; a failure here leaves the file as it was.
            copy.close();
        } catch (...) {
            ::close(in);
            throw;
        }
        ::close(in);
        for (std::string &name : inputs_)
            if (name == output_)
                name = temp;
    }
    int fd = ::open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        sort_fail("S-0252-SORT-CANNOT_OPEN", output_.c_str(), "w", errno_text(errno).c_str());
    out.open_fd(fd);
}

void SortCall::check_files()
{
    for (const std::string &name : inputs_) {
        LineReader reader(*this, kMergeBuffer);
        reader.open(name);
        // The last line is held as a copy, because the next block overwrites the buffer it came
        // from.
        std::string previous;
        bool have_previous = false;
        bool disorder = false;
        while (!disorder && reader.next_block()) {
            for (const LineRec &line : reader.lines) {
                if (have_previous) {
                    // The record is rebuilt for each comparison, since assigning to previous may
                    // move its storage.
                    LineRec prev = make_line(previous.data(), previous.size());
                    int c = compare(prev, line);
                    // With -u the order must be strict, so two equal neighbours also count as
                    // disorder.
                    if (c > 0 || (unique_ && c == 0)) {
                        disorder = true;
                        break;
                    }
                }
                previous.assign(line.text, line.length);
                have_previous = true;
            }
        }
        if (disorder)
            sort_report("S-0257-SORT-DISORDER", name.c_str());
    }
}

void SortCall::sort_files(Writer &out)
{
    std::vector<std::string> runs;
    // Strictly less, so stable_sort sees equal lines as equivalent and leaves them in input order.
    auto less = [this](const LineRec &a, const LineRec &b) { return compare(a, b) < 0; };
    for (size_t f = 0; f < inputs_.size(); ++f) {
        LineReader reader(*this, static_cast<size_t>(sort_buffer_));
        reader.open(inputs_[f]);
        while (reader.next_block()) {
            std::stable_sort(reader.lines.begin(), reader.lines.end(), less);
            // When the whole input fits one block, its sorted lines go straight to the output.
            // Input that exactly fills the buffer is not known to be finished yet, so it takes the
            // way through a temporary run.
            bool straight = f + 1 == inputs_.size() && reader.at_end() && runs.empty();
            Writer temp;
            Writer &target = straight ? out : temp;
            if (!straight)
                runs.push_back(new_temp(temp));
            const auto &lines = reader.lines;
            for (size_t k = 0; k < lines.size(); ++k) {
                // Dropping a line that equals its successor keeps the last of a group of equals,
                // the same choice merge_group makes across runs.
                if (unique_ && k + 1 < lines.size() && compare(lines[k], lines[k + 1]) == 0)
                    continue;
                target.put_line(lines[k].text, lines[k].length);
            }
            // The run must be flushed and closed before merging reads it back.
            if (!straight)
                temp.close();
        }
    }
    // Runs hold lines that fitted the sort buffer, so their merge buffers are
    // never smaller than it: a line accepted while sorting is never refused
    // while merging.
    if (!runs.empty())
        merge_files(runs, out, std::max<size_t>(kMergeBuffer, static_cast<size_t>(sort_buffer_)));
}

void SortCall::merge_files(std::vector<std::string> files, Writer &out, size_t buffer)
{
    // Twelve files are merged in groups of 5, 5 and 2 into three, which the final merge writes
    // out. Groups keep the list order, so ties are still won by the earlier file.
    while (files.size() > static_cast<size_t>(kMergeFanIn)) {
        std::vector<std::string> next;
        for (size_t start = 0; start < files.size(); start += kMergeFanIn) {
            std::vector<std::string> group(files.begin() + static_cast<long>(start),
                                           files.begin() +
                                               static_cast<long>(std::min(files.size(), start + kMergeFanIn)));
            Writer temp;
            next.push_back(new_temp(temp));
            merge_group(group, temp, buffer);
            temp.close();
            // The sources go only after the merged file has closed without error, which limits the
            // disk space in use; remove_temp leaves the caller's inputs alone.
            for (const std::string &name : group)
                remove_temp(name);
        }
        files = std::move(next);
    }
    merge_group(files, out, buffer);
    for (const std::string &name : files)
        remove_temp(name);
}

void SortCall::merge_group(const std::vector<std::string> &files, Writer &out, size_t buffer)
{
    struct Input {
        // Held by pointer, because a LineReader must stay where it is while its Input is moved
        // into the vector.
        std::unique_ptr<LineReader> reader;
        size_t index = 0;
        size_t position = 0; // place in the caller's list, for ties
    };
    std::vector<Input> inputs;
    for (size_t k = 0; k < files.size(); ++k) {
        Input in;
        in.reader = std::make_unique<LineReader>(*this, buffer);
        in.reader->open(files[k]);
        in.position = k;
        if (!in.reader->next_block())
            continue; // an empty file is dropped
        inputs.push_back(std::move(in));
    }
    auto current = [&](size_t k) -> const LineRec & { return inputs[k].reader->lines[inputs[k].index]; };
    // order[0] holds the least current line; ties go to the earlier file.
    std::vector<size_t> order;
    auto place = [&](size_t k) {
        size_t at = 0;
        while (at < order.size()) {
            int c = compare(current(k), current(order[at]));
            // An equal line goes before one from a later file and behind one from an earlier file,
            // which keeps the merge stable.
            if (c < 0 || (c == 0 && inputs[order[at]].position > inputs[k].position))
                break;
            ++at;
        }
        order.insert(order.begin() + static_cast<long>(at), k);
    };
    for (size_t k = 0; k < inputs.size(); ++k)
        place(k);

    std::string kept;
    bool have_kept = false;
    LineRec kept_line{};
    while (!order.empty()) {
        size_t k = order.front();
        // The input leaves the order while its line is handled and is placed again with its next
        // line, so order lists just the inputs that still have one.
        order.erase(order.begin());
        const LineRec &line = current(k);
        if (unique_) {
            // The held line is written once a different one arrives. The comparison must come
            // before the assign, which overwrites the text kept_line points to.
            if (have_kept && compare(kept_line, line) != 0)
                out.put_line(kept.data(), kept.size());
            kept.assign(line.text, line.length);
            kept_line = make_line(kept.data(), kept.size());
            have_kept = true;
        } else {
            out.put_line(line.text, line.length);
        }
        Input &in = inputs[k];
        if (++in.index >= in.reader->lines.size()) {
            in.index = 0;
            // The index was reset because a new block starts its table afresh. An exhausted input
            // is closed and not placed again, which ends the outer loop once the last one is done.
            if (!in.reader->next_block()) {
                in.reader->close();
                continue;
            }
        }
        place(k);
    }
    // The last group of equal lines has no successor to push it out, so it is written here.
    if (have_kept)
        out.put_line(kept.data(), kept.size());
}

Rc SortCall::run(int count, const char *const texts[])
{
    const char *tmp = std::getenv("TMP");
    // An empty TMP counts as unset. This is set before parsing, so -T replaces it.
    temp_dir_ = (tmp && *tmp) ? tmp : ".";
    try {
        if (!parse(count, texts))
            return RC_FAILED;
        if (check_) {
            check_files();
            // A check opens no output and tells its findings through reports; the result is
            // RC_REFUSED whether or not disorder was found.
            return RC_REFUSED;
        }
        // Declared inside the try block, so that a failure closes the output before the handlers
        // run.
        Writer out;
        open_output(out);
        if (merge_only_)
            merge_files(inputs_, out, kMergeBuffer);
        else
            sort_files(out);
        // Closing inside the try block turns a late write error into a failed result.
        out.close();
    } catch (const SortFailure &) {
        remove_all_temps();
        return RC_FAILED;
    } catch (const std::bad_alloc &) {
        sort_report("S-0251-SORT-NO_MEMORY");
        remove_all_temps();
        return RC_FAILED;
    }
    remove_all_temps();
    return RC_OK;
}

} // namespace

Rc prl_sort(int count, const char *const texts[])
{
    try {
        SortCall call;
        return call.run(count, texts);
    } catch (...) {
        sort_report("S-0251-SORT-NO_MEMORY");
        return RC_FAILED;
    }
}
