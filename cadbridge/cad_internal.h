// cadbridge/cad_internal.h - what the bridge's files share: the process-wide
// CadBridgeState, the export marker, the debug scope of an export and the
// small text helpers.
//
// Invariants:
//  (1) The current user and project change only after a successful log-in
//      (read back from the API session), never from a caller's argument alone.
//  (2) No debug line holds a password, scrambled or not.
//  (3) No failure of the bridge's own ends the process: the messaging falls
//      back to method 1 and the operation returns 3 (cad_messaging_failed).
#pragma once

#include <cstring>

#include <cstdio>
#include <string>
#include <unordered_map>
#include <string_view>
#include <vector>

#include "cadbridge/cadbridge.h"
#include "core/noncopyable.h"

#define CADBRIDGE_EXPORT extern "C" __attribute__((visibility("default")))

namespace cad {

inline constexpr char kSep = '/';
inline constexpr std::size_t kMaxPath = 259; // characters of a path
inline constexpr std::size_t kMaxLine = 255; // characters of a file line
inline constexpr std::size_t kField = 256;   // bytes of a caller's key or name buffer

struct State {
    std::string user;    // current user of the open session
    std::string project; // current project of the open session
    bool bridge_connection = false;
    int session_on = 0;
    int debug = 0;
    std::string debug_path = "VPDMCAD.log";
    bool debug_saved = false;
    int debug_saved_value = 0;
    // Messaging.
    int method = CAD_MSG_DEFAULT;
    FILE *log_file = nullptr;
    std::string msg_file;
    short msg_append = 0;
    std::string error_text;
    int display = 1;
    CadErrorDisplay error_display = nullptr;
    CadQuestionDisplay question_display = nullptr;
    CadTrackCallback track = nullptr;
    short logging = 0;
    FILE *track_file = nullptr;
};

State &state();

// Writes an entry to the debug log when the switch is on.
void debug(const char *format, ...) __attribute__((format(printf, 1, 2)));

// The "Enter" and "Exit" lines of an export.
class Scope : NonCopyable {
public:
    explicit Scope(const char *name) : name_(name) { debug("Enter %s\n", name_); }
    int exit(int rc) const
    {
        debug("Exit %s (%d)\n", name_, rc);
        return rc;
    }

private:
    const char *name_;
};

// Hands take each run of line between separator characters, in order,
// while more() holds.
template <class More, class Take>
void for_each_word(std::string_view line, std::string_view separators, More more, Take take)
{
    std::size_t i = 0;
    while (i < line.size() && more()) {
        while (i < line.size() && separators.find(line[i]) != std::string_view::npos)
            ++i;
        const std::size_t start = i;
        while (i < line.size() && separators.find(line[i]) == std::string_view::npos)
            ++i;
        if (i > start)
            take(line.substr(start, i - start));
    }
}

// An item call (key, revision) between its input and exit lines in the
// debug log; the call's status.
template <class Call> int logged_item_call(const char *name, const char *key, const char *revision, Call call)
{
    debug("%s Input:Item_key=%s Item_revision=%s\n", name, key != nullptr ? key : "",
          revision != nullptr ? revision : "");
    const int rc = call(key, revision);
    debug("%s Exit: return code = %d\n", name, rc);
    return rc;
}

// Removes a work file whose removal nobody waits on: one already gone, or
// that cannot go (logged), is left as it is.
void remove_work_file(const std::string &path);
// Removes a file of a folder being cleared (rem_one_file, which logs its
// result): a file that stays is no failure of the clearing.
void remove_listed_file(const char *path);
// Changes a file's mode where a failure leaves the file usable as it is:
// the failure goes to the debug log.
void change_mode(const char *path, unsigned mode);
void change_mode(int fd, unsigned mode, const char *path);
// Makes a folder that later work finds missing and reports itself: a
// failure goes to the debug log.
void make_folder(const char *path, unsigned mode);
// Cuts a version number off a file name in place (rem_version_num) where the
// name is taken as it is either way: a name refused stays as it was, logged
// there.
void cut_version_num(char *name);
// The user who holds the lock of a dataset revision (CAD_GetLockUser): empty
// when it is not locked or the lock cannot be read.
std::string lock_holder(const char *key, const char *revision);
// Copies text into out when it fits with its terminator into size.
bool copy_out(std::string_view text, char *out, int size);
// The same where the text is known to fit, or a text too long leaves out as it was.
void copy_when_fits(std::string_view text, char *out, int size);
// A caller's text, or "" for NULL.
inline std::string_view text_of(const char *text) { return text != nullptr ? std::string_view(text) : std::string_view(); }
// A caller's text for printing, "" for NULL.
inline const char *cstr(const char *text) { return text != nullptr ? text : ""; }
// Copies text into a caller's field of capacity bytes (at least 1), cut to fit,
// always terminated.
inline void put_field(char *field, std::size_t capacity, std::string_view text)
{
    const std::size_t n = text.size() < capacity ? text.size() : capacity - 1;
    if (n > 0) // an empty view may hold no data pointer at all
        std::memcpy(field, text.data(), n);
    field[n] = '\0';
}
bool starts_with(std::string_view text, std::string_view prefix);
bool equal_nocase(std::string_view a, std::string_view b);
std::string rtrim(std::string_view text);
// Removes one trailing line feed or carriage return.
void trim_line_end(std::string &line);

// A line of a text file read whole; false at the end. A line longer than
// kMaxLine characters comes back with long_line set: readers never match it.
bool read_line(FILE *file, std::string &line, bool &long_line);

// The folder of an environment variable; false when it is not set.
bool env_folder(const char *name, std::string &out);
// The session directory of a vendor, "/"-terminated; false (logged) when it
// cannot be formed.
bool session_dir(const char *vendor, std::string &out);
// The path of the vendor's interface file.
bool interface_file_name(const char *vendor, std::string &out);
// Opens an interface file for reading when it is private to the caller
// (regular file, no link, owned by the caller, mode without group and other
// bits); NULL otherwise, the reason in the debug log.
FILE *open_private_file(const std::string &path);

// A dataset name that may be used as a local file name: not empty, no "/",
// not "." or "..", no control character.
bool plain_file_name(std::string_view name);

// Whether a file name matches a name pattern of the CAD side, where only "*"
// and "?" are wildcards (a bracket or a backslash is part of the name) and a
// leading dot is matched only by a dot.
bool name_matches(std::string_view pattern, const char *name);

// Delivers a track event to the add-in's callback and the track log.
void track_event(int code, const char *text, const char *text2);

// The init file of a CAD system opened for reading; NULL (logged) when it
// cannot be formed or opened.
FILE *open_init_file(const char *vendor);
// A key's first non-empty value in the "[ENVIRONMENTS]" section of an open
// init file (out: 256 bytes): 1 found, 5 not defined.
Status env_from_file(FILE *init_file, const char *key, char *out);
// A line that opens one of the init file's five sections (case ignored).
bool is_section_header(std::string_view line);

// Empties the API library's message buffer when it holds anything (emptying
// it restarts the library's reporting, which costs a look-up a good share).
void clear_api_messages();
// Whether the API library's message buffer holds anything to show.
bool api_has_messages();

// Rolls the session's work back after a failure already shown (CAD_RollBack):
// the rollback's own failure is the API library's to report.
void rollback_after_failure();

// Shows a text by the current method (CAD_WarnUser). A failure of the
// messaging itself is logged and shown where it happens; the callers go on.
void warn(const char *text);
void warn(const std::string &text);
// A question put to the user (CAD_AskUser): the answer, No when nothing was
// asked or the question could not be put.
int32_t ask_user(const std::string &question);
// The messaging itself failed: method 1, the text issued there, 3.
Status messaging_failed(const std::string &reason);
// The same where the caller goes on: method 1, the text issued there.
void fall_back_to_default(const std::string &reason);
// The message file's path kept for the message-file method; false, nothing
// changed, for a null path or one too long (that one reported by the
// messaging falling back to method 1).
bool set_msg_file(const char *path);

// The session's user (out) when the argument names it or nothing; false,
// logged, when it names another user or no session is open.
bool session_user(const char *who, const char *user, std::string &out);

// CAD_LockDataset (without a document) of a dataset that the caller created
// in its open transaction: no one can hold it yet, so the lock is inserted
// without reading the holder first; a lock row of that key all the same (the
// unique index refuses the insert) is answered as a lock held, as there.
Status lock_new_dataset(const char *key, const char *revision, const char *user, short commit);

// CAD_LinkDocToItem where the caller has just made the item or the document:
// an object just made is linked to nothing yet, so the document's links are
// not read for it first.
Status link_new_doc_item(const char *doc_key, const char *doc_revision, const char *item_key,
                         const char *item_revision, short mode);

} // namespace cad

namespace cad {

// The text of a caller's record field of N bytes, read no further than the
// field even when the caller left it unterminated.
template <std::size_t N> std::string field_text(const char (&field)[N]) { return std::string(field, strnlen(field, N)); }

// Whether a caller's record field of N bytes holds its terminator.
template <std::size_t N> bool ends_inside(const char (&field)[N]) { return std::memchr(field, '\0', N) != nullptr; }
// Whether every text field of a caller's document record ends inside the
// field; a record filled past a field's end is refused, its texts unread.
bool doc_record_terminated(const CadDocRecord &record);
// The same for each record of a chain linked through parent_links.
bool doc_chain_terminated(const CadDocRecord *chain);
// Copies source into a new temporary file beside destination (its name in
// tmp), synced when asked; false, with nothing left behind, when any step
// failed. The caller renames or removes the file.
bool copy_to_temp(const char *source, const char *destination, std::string &tmp, bool sync);
// CAD_GetDocAreas; with area_paths, the path of each area (a dataset without
// an original area) is read once and kept there for the next documents.
Status doc_areas(CadDocRecord *doc, std::unordered_map<std::string, std::string> *area_paths);

// While one lives (the outermost of nested ones counts), CAD_GetAreaNameByKey
// answers an area it read before for the same node from what it read (the
// folder's existence is still tested each time). An operation that asks for
// the same few areas for many files holds one for the call; it changes no
// AREA row meanwhile.
class AreaMemo : NonCopyable {
public:
    AreaMemo();
    ~AreaMemo();

private:
    bool outermost_;
};

// Files written unsynced and made durable together: each file's write-back
// starts when it is added (it stays open until the batch is synced or goes),
// and sync waits for every file added and every folder named.
class FileBatch : NonCopyable {
public:
    FileBatch() = default;
    ~FileBatch();
    // false when the file cannot be opened.
    bool add(const std::string &path);
    void add_folder(const std::string &folder);
    // true when everything added is durable; the batch is empty then.
    bool sync();

private:
    bool one_file_system() const;
    std::vector<int> files_;
    std::vector<std::string> folders_;
};

} // namespace cad
