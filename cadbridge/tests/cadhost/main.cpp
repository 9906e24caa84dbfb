// cadhost - the test CAD host: plays a CAD add-in for libcadbridge.so.
//
//   cadhost [-l library] [script]      (script from standard input when none)
//   cadhost [-l library] -L            (the exports it binds, one a line)
//   cadhost [-l library] --checkout|--checkin VENDOR FILE
//                                      (the desktop client's CAD tools, session_tool.cpp)
//
// Loads the library with dlopen, binds every export of the bridge by name
// (a missing one ends the host with 2), registers its error, question and
// track callbacks, and runs the script: one call a line, printed with its
// result and outputs. See README.md for the script's form.
#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cadbridge/cadbridge.h"

#include "cadbridge/tests/cadhost/host.h"

namespace {

using namespace cadhost;


// Renders a record as one line of name=value pairs so a script's output can be compared as text.
// The link pointers print as words instead of addresses, which would differ from run to run.
std::string record_text(const CadDocRecord &r, const CadDocRecord *dummy)
{
    // Null is tested first, so a caller that passes no dummy gets only "null" or "set". With the
    // dummy given, "kept" means the pointer still holds the address planted before the call, so
    // the export left that field alone.
    auto ptr = [dummy](const void *p) { return p == nullptr ? std::string("null") : p == dummy ? "kept" : "set"; };
    std::ostringstream o;
    o << "key=" << quoted(r.key) << " name=" << quoted(r.name) << " revision=" << quoted(r.revision)
      << " link_revision=" << quoted(r.link_revision) << " work_revision=" << quoted(r.work_revision)
      << " spare_text=" << quoted(r.spare_text) << " approve_date=" << quoted(r.approve_date)
      << " project=" << quoted(r.project) << " status=" << r.status << " app_format_type=" << r.app_format_type
      << " doc_type=" << r.doc_type << " child_links=" << ptr(r.child_links) << " parent_links=" << ptr(r.parent_links)
      << " logical_links=" << ptr(r.logical_links) << " dset_links=" << ptr(r.dset_links)
      << " item_links=" << ptr(r.item_links) << " child_count=" << r.child_count
      << " parent_count=" << r.parent_count << " dset_count=" << r.dset_count
      << " logical_count=" << r.logical_count << " checkout_mark=" << r.checkout_mark << " eo_mark=" << r.eo_mark;
    return o.str();
}

// Splits one block of fixed-width rows into quoted texts: row k starts at lines + k * line_length.
// Both display callbacks use it and differ only in the leading word.
void show_lines(const char *who, const char *lines, int line_length, int total)
{
    std::cout << who << ' ' << line_length << ' ' << total << ':';
    // The test on line_length keeps a width of zero from looping forever, and a tail shorter than
    // a row is dropped: width 80 and total 200 print the rows at 0 and 80, since 160 + 80 exceeds
    // 200. strnlen stops at the row's end when a text fills its whole width without a terminator,
    // and the std::string copy supplies the one that quoted needs.
    for (int at = 0; line_length > 0 && at + line_length <= total; at += line_length)
        std::cout << ' ' << quoted(std::string(lines + at, strnlen(lines + at, line_length)).c_str());
    std::cout << std::endl;
}

void host_error_display(const char *lines, int line_length, int total) { show_lines("error-display", lines, line_length, total); }

// Stands in for a user's reply: it prints the question and hands back g_answer, which is
// CAD_ANSWER_NO until the script changes it with @answer. The reply has to be set before the call
// that asks.
void host_question_display(const char *lines, int line_length, int total, int32_t *answer)
{
    show_lines("question-display", lines, line_length, total);
    if (answer != nullptr)
        *answer = g_answer;
}

// A null text prints as NULL through quoted, so a script can tell it from an empty one, which
// prints as two quotes.
void host_track(int code, const char *text, const char *text2)
{
    std::cout << "track " << code << ' ' << quoted(text) << ' ' << quoted(text2) << std::endl;
}

using Run = std::function<void(Host &, const Args &)>;

// Calls of one export: a text-and-size output, its result printed with it.
using SizedOut = Status (*)(char *, int);
using VendorSizedOut = Status (*)(const char *, char *, int);

// Builds the table from export name to the function that runs it. The keys are also the list main
// binds, so adding an entry makes that export mandatory at start. Building it needs no symbols
// yet, because each runner here looks its export up through bound when it is called. The cast in
// bound is unchecked, so the signature written in a runner must match the export's real one.
Calls calls()
{
    Calls c;
    // The helpers hold the table by reference and are used only while it is being built. The
    // runners they store copy just the name pointer, which stays valid because the names are
    // string literals.
    auto sized = [&c](const char *name) {
        c[name] = [name](Host &, const Args &a) {
            // Argument 0 is the first token after the export's name, which main has already
            // removed. The buffer has at least one byte, while the script's size reaches the
            // export unchanged: a size of 0 gives one byte of room and passes 0. A "~" in the
            // printed result shows that the export left the buffer untouched.
            Buffer b(a.tok(0), a.n(1));
            const Status rc = bound<SizedOut>(name)(b.get(), a.n(1));
            print(name, num(rc), {b.show()});
        };
    };
    auto vendor_sized = [&c](const char *name) {
        c[name] = [name](Host &, const Args &a) {
            Buffer b(a.tok(1), a.n(2));
            const Status rc = bound<VendorSizedOut>(name)(a.s(0), b.get(), a.n(2));
            print(name, num(rc), {b.show()});
        };
    };
    auto text_int = [&c](const char *name) { // int f(const char *)
        c[name] = [name](Host &, const Args &a) { print(name, num(bound<int (*)(const char *)>(name)(a.s(0)))); };
    };
    auto two_texts = [&c](const char *name) { // int f(const char *, const char *)
        c[name] = [name](Host &, const Args &a) {
            print(name, num(bound<int (*)(const char *, const char *)>(name)(a.s(0), a.s(1))));
        };
    };
    // With no result to show, the word "done" tells the script's reader that the call came back.
    auto nothing = [&c](const char *name) { // void f(void)
        c[name] = [name](Host &, const Args &) {
            bound<void (*)()>(name)();
            print(name, "done");
        };
    };
    auto text_result = [&c](const char *name) { // const char *f(void)
        c[name] = [name](Host &, const Args &) { print(name, quoted(bound<const char *(*)()>(name)())); };
    };
    auto text_in_text_out = [&c](const char *name) { // const char *f(const char *)
        c[name] = [name](Host &, const Args &a) { print(name, quoted(bound<const char *(*)(const char *)>(name)(a.s(0)))); };
    };
    // A script writes NULL to pass a null pointer in place of the address; any other token, or
    // none, passes the address of a local.
    auto open_file = [&c](const char *name) { // Status f(FILE **)
        c[name] = [name](Host &h, const Args &a) {
            FILE *f = nullptr;
            const Status rc = bound<Status (*)(FILE **)>(name)(a.tok(0).null ? nullptr : &f);
            if (f != nullptr) {
                // The stream of an earlier open is closed only once a new one has arrived, so a
                // failed open leaves the earlier file in place for the calls that read it.
                if (h.file != nullptr)
                    std::fclose(h.file);
                h.file = f;
            }
            print(name, num(rc), {f != nullptr ? "file" : "nofile"});
        };
    };
    // The copy has exactly the text's length plus its terminator, so it suits exports that keep or
    // shorten the text, not ones that lengthen it. "ab.1" gets 5 bytes. concat_version_char has
    // its own runner with spare room for that reason.
    auto in_place = [&c](const char *name) { // Status f(char *) on a copy of the text
        c[name] = [name](Host &, const Args &a) {
            std::vector<char> t(a.s(0) ? std::strlen(a.s(0)) + 1 : 1, '\0');
            // The vector was sized as strlen + 1, so copying t.size() bytes brings the terminator
            // along.
            if (a.s(0))
                std::memcpy(t.data(), a.s(0), t.size());
            const int rc = bound<int (*)(char *)>(name)(a.s(0) ? t.data() : nullptr);
            print(name, num(rc), {a.s(0) ? quoted(t.data()) : "NULL"});
        };
    };
    auto void_in_place = [&c](const char *name) { // void f(char *)
        c[name] = [name](Host &, const Args &a) {
            std::string t = a.s(0) ? a.s(0) : "";
            bound<void (*)(char *)>(name)(a.s(0) ? t.data() : nullptr);
            // Printing through c_str stops at the first terminator, so a text the export has
            // shortened shows correctly although t keeps its old size.
            print(name, a.s(0) ? quoted(t.c_str()) : "NULL");
        };
    };

    // Debug log, environment, folders and files.
    c["CAD_PrintDebug"] = [](Host &, const Args &a) {
        // The fixed "%s" keeps percent signs in the script's text from being read as conversions
        // of this variadic call. A null text is replaced by an empty one because passing null for
        // %s is undefined.
        bound<void (*)(const char *, ...)>("CAD_PrintDebug")("%s", a.s(0) ? a.s(0) : "");
        print("CAD_PrintDebug", "done");
    };
    c["CAD_SetDebugInfo"] = [](Host &, const Args &a) {
        bound<void (*)(int32_t, const char *)>("CAD_SetDebugInfo")(a.n(0), a.s(1));
        print("CAD_SetDebugInfo", "done");
    };
    c["SwitchDebugAllwaysOn"] = [](Host &, const Args &a) {
        bound<void (*)(short)>("SwitchDebugAllwaysOn")(static_cast<short>(a.n(0)));
        print("SwitchDebugAllwaysOn", "done");
    };
    c["CAD_GetEnvVar"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), a.n(2));
        const Status rc = bound<Status (*)(const char *, char *, int)>("CAD_GetEnvVar")(a.s(0), b.get(), a.n(2));
        print("CAD_GetEnvVar", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_GetZuvDir", "CAD_GetZuvMessagesDir", "CAD_GetZuvWrkDir", "CAD_GetZuvExeDir",
                          "CAD_GetZuvName", "CAD_GetErrMsgFileName", "CAD_GetConfigFileName", "CAD_GetLogFileName"})
        sized(n);
    for (const char *n : {"CAD_GetInitFile", "CAD_GetIntegrationDir", "CAD_GetSessionDir", "CAD_GetInterfaceFileName",
                          "CAD_GetStructRepFileName", "CAD_GetUserName", "CAD_GetPassword", "CAD_GetProjectId"})
        vendor_sized(n);
    c["CAD_GetEnvFromInitFile"] = [](Host &, const Args &a) {
        // The export takes no size, so the host decides the room, here 256 bytes. The other
        // runners with a fixed Buffer size follow the same pattern.
        Buffer b(a.tok(2), 256);
        const Status rc = bound<Status (*)(const char *, const char *, char *)>("CAD_GetEnvFromInitFile")(
            a.s(0), a.s(1), b.get());
        print("CAD_GetEnvFromInitFile", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_OpenErrMsgFile", "CAD_OpenConfigFile", "CAD_OpenMsgFile"})
        open_file(n);
    c["CAD_OpenInterfaceFile"] = [](Host &h, const Args &a) {
        FILE *f = nullptr;
        const Status rc =
            bound<Status (*)(const char *, FILE **)>("CAD_OpenInterfaceFile")(a.s(0), a.tok(1).null ? nullptr : &f);
        if (f != nullptr)
            h.file = f;
        print("CAD_OpenInterfaceFile", num(rc), {f != nullptr ? "file" : "nofile"});
    };
    c["CAD_OpenStructRepFile"] = [](Host &h, const Args &a) {
        FILE *f = nullptr;
        // The middle token only chooses between a null pointer and a real one, so a script has to
        // put a placeholder such as - there before the third argument.
        const Status rc = bound<Status (*)(const char *, FILE **, const char *)>("CAD_OpenStructRepFile")(
            a.s(0), a.tok(1).null ? nullptr : &f, a.s(2));
        if (f != nullptr)
            h.file = f;
        print("CAD_OpenStructRepFile", num(rc), {f != nullptr ? "file" : "nofile"});
    };
    c["CAD_CloseFile"] = [](Host &h, const Args &a) {
        bound<void (*)(FILE *)>("CAD_CloseFile")(a.tok(0).null ? nullptr : h.file);
        // The slot is cleared after the stream has been handed over, so neither a later call nor
        // the fclose at the end of main uses it again. With the token NULL the export gets a null
        // pointer and the host's own file stays open.
        if (!a.tok(0).null)
            h.file = nullptr;
        print("CAD_CloseFile", "done");
    };
    c["CAD_TrimNewLineChar"] = [](Host &, const Args &a) {
        std::string t = a.s(0) ? a.s(0) : "";
        // The returned pointer may lie inside t, so it is printed while t still exists.
        const char *r = bound<char *(*)(char *)>("CAD_TrimNewLineChar")(a.s(0) ? t.data() : nullptr);
        print("CAD_TrimNewLineChar", quoted(r));
    };
    c["CAD_GetLineBeginingWith"] = [](Host &h, const Args &a) {
        Buffer b(a.tok(2), a.n(3));
        // Reads from the stream that an earlier open call left in the host. The result prints as
        // "out" or NULL because the address itself means nothing to a script; the text found comes
        // from the buffer.
        const char *r = bound<char *(*)(const char *, FILE *, char *, int)>("CAD_GetLineBeginingWith")(
            a.s(0), a.tok(1).null ? nullptr : h.file, b.get(), a.n(3));
        print("CAD_GetLineBeginingWith", r == nullptr ? "NULL" : "out", {b.show()});
    };
    c["CAD_ParseLine"] = [](Host &, const Args &a) {
        // The export takes a writable line, so it works on a copy and the script's token stays as
        // it was.
        std::string line = a.s(0) ? a.s(0) : "";
        Buffer b(a.tok(2), 256);
        const Status rc = bound<Status (*)(char *, const char *, char *)>("CAD_ParseLine")(
            a.s(0) ? line.data() : nullptr, a.s(1), b.get());
        print("CAD_ParseLine", num(rc), {b.show()});
    };

    // Paths and file services.
    c["CAD_ConcatPathParts"] = [](Host &, const Args &a) {
        Buffer b(a.tok(0), a.n(3));
        const char *r = bound<char *(*)(char *, const char *, const char *, int)>("CAD_ConcatPathParts")(
            b.get(), a.s(1), a.s(2), a.n(3));
        // Prints the text behind the returned pointer, not the buffer, so this line shows what a
        // caller using the result would see.
        print("CAD_ConcatPathParts", r == nullptr ? "NULL" : quoted(r));
    };
    c["CAD_CreateStdPath"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), a.n(2));
        const Status rc = bound<Status (*)(const char *, char *, int)>("CAD_CreateStdPath")(a.s(0), b.get(), a.n(2));
        print("CAD_CreateStdPath", num(rc), {b.show()});
    };
    for (const char *n : {"CAD_ComparePaths", "CAD_OsFileCompare", "CAD_OsCopyFile", "CAD_OsMoveFile", "equal_dir",
                          "copy_one_file", "purge_dir"})
        two_texts(n);
    for (const char *n : {"CAD_OsDeleteFile", "CAD_OsFileExists", "CAD_OsFileRWPermision", "prt_or_asm",
                          "rem_one_file", "login_to_db", "CAD_WriteToMsgFile", "CAD_WarnUser",
                          "CAD_CreateMapFile", "CAD_DeleteMapFile"})
        text_int(n);
    c["CAD_OsNTPlatform"] = [](Host &, const Args &) { print("CAD_OsNTPlatform", num(bound<int (*)()>("CAD_OsNTPlatform")())); };
    c["CAD_OsDirSeperator"] = [](Host &, const Args &) {
        // A single char has no terminator, so it is wrapped in a two-byte text for quoted. A
        // backslash then prints escaped, as two characters between the quotes.
        const char sep[2] = {bound<char (*)()>("CAD_OsDirSeperator")(), '\0'};
        print("CAD_OsDirSeperator", quoted(sep));
    };

    // Session.
    c["CAD_OpenIntegration"] = [](Host &, const Args &a) { print("CAD_OpenIntegration", num(bound<Status (*)(const char *, const char *)>("CAD_OpenIntegration")(a.s(0), a.s(1)))); };
    for (const char *n : {"CAD_Connect", "cad_db_connect"})
        c[n] = [n](Host &, const Args &a) {
            const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *, int32_t, short,
                                               const char *)>(n)(a.s(0), a.s(1), a.s(2), a.s(3), a.n(4),
                                                                 static_cast<short>(a.n(5)), a.s(6));
            print(n, num(rc));
        };
    c["connect_to_database"] = [](Host &, const Args &a) {
        const Status rc = bound<Status (*)(const char *, const char *, const char *, short, const char *)>(
            "connect_to_database")(a.s(0), a.s(1), a.s(2), static_cast<short>(a.n(3)), a.s(4));
        print("connect_to_database", num(rc));
    };
    for (const char *n : {"CAD_StopMessaging", "CAD_MsgDisplay", "CAD_IssueErrorMessage", "CAD_EndLoggingMode",
                          "GetMessageFromBuffer"})
        nothing(n);
    // An add-in closes its results before it ends the session.
    for (const char *n : {"CAD_CloseIntegration", "CAD_Disconnect", "disconnect_from_db"})
        c[n] = [n](Host &h, const Args &) {
            // PRL_QueryClose belongs to the API library and is found through the bridge's handle,
            // because dlsym also searches a library's dependencies. It is therefore absent from
            // this table and from the -L list. The close must come before the export ends the
            // session to which the result belongs.
            api<void (*)(ApiQueryHandle *)>("PRL_QueryClose")(&h.query);
            bound<void (*)()>(n)();
            print(n, "done");
        };
    c["set_lib_globals"] = [](Host &, const Args &a) {
        const Status rc = bound<Status (*)(const char *, const char *, const char *, int32_t, int32_t)>(
            "set_lib_globals")(a.s(0), a.s(1), a.s(2), a.n(3), a.n(4));
        print("set_lib_globals", num(rc));
    };
    for (const char *n : {"CAD_GetUser", "CAD_GetProject_ID", "GetSysDate", "GetSysTime", "CAD_GetErrorMessage",
                          "CAD_ClearErrorMessage", "CAD_GetMsgFile"})
        text_result(n);
    for (const char *n : {"CAD_Commit", "CAD_RollBack", "CAD_GetMessagingMethod", "CAD_StartLoggingMode"})
        c[n] = [n](Host &, const Args &) { print(n, num(bound<int (*)()>(n)())); };
    for (const char *n : {"CAD_CheckSessionStatus", "check_session_status"})
        c[n] = [n](Host &, const Args &a) {
            // Five bytes hold a status text of at most four characters and its terminator.
            Buffer b(a.tok(2), 5);
            const Status rc = bound<Status (*)(const char *, const char *, char *)>(n)(a.s(0), a.s(1), b.get());
            print(n, num(rc), {b.show()});
        };
    c["get_session_dir"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), 260);
        const int rc = bound<Status (*)(const char *, char *)>("get_session_dir")(a.s(0), b.get());
        print("get_session_dir", num(rc), {b.show()});
    };
    c["GetDbName"] = [](Host &, const Args &a) {
        Buffer b(a.tok(0), 256);
        const int rc = bound<Status (*)(char *)>("GetDbName")(b.get());
        print("GetDbName", num(rc), {b.show()});
    };
    c["CAD_GetFormatAndValueId"] = [](Host &, const Args &a) {
        Buffer f(a.tok(1), 256), v(a.tok(2), 256);
        const Status rc = bound<Status (*)(const char *, char *, char *)>("CAD_GetFormatAndValueId")(a.s(0), f.get(), v.get());
        print("CAD_GetFormatAndValueId", num(rc), {f.show(), v.show()});
    };

    // Interface files.
    c["CAD_GetParamFromInterfaceFile"] = [](Host &, const Args &a) {
        Buffer b(a.tok(3), a.n(4));
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *, int)>(
            "CAD_GetParamFromInterfaceFile")(a.s(0), a.s(1), a.s(2), b.get(), a.n(4));
        print("CAD_GetParamFromInterfaceFile", num(rc), {b.show()});
    };
    c["get_param_from_interfacefile"] = [](Host &, const Args &a) {
        Buffer b(a.tok(3), 256);
        const Status rc = bound<Status (*)(const char *, const char *, const char *, char *)>(
            "get_param_from_interfacefile")(a.s(0), a.s(1), a.s(2), b.get());
        print("get_param_from_interfacefile", num(rc), {b.show()});
    };
    c["get_intrf_connection_data"] = [](Host &, const Args &a) {
        Buffer u(a.tok(1), 256), p(a.tok(2), 256), j(a.tok(3), 256);
        const Status rc = bound<Status (*)(const char *, char *, char *, char *)>("get_intrf_connection_data")(
            a.s(0), u.get(), p.get(), j.get());
        print("get_intrf_connection_data", num(rc), {u.show(), p.show(), j.show()});
    };
    c["GetParamFromInterfaceFile"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), 256);
        const Status rc = bound<Status (*)(const char *, const char *, char *)>("GetParamFromInterfaceFile")(
            a.s(0), a.s(1), b.get());
        print("GetParamFromInterfaceFile", num(rc), {b.show()});
    };
    c["GetUser"] = [](Host &, const Args &a) {
        Buffer u(a.tok(1), 256), p(a.tok(2), 256);
        const Status rc = bound<Status (*)(const char *, char *, char *)>("GetUser")(a.s(0), u.get(), p.get());
        print("GetUser", num(rc), {u.show(), p.show()});
    };
    c["FindAttribute"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), 256);
        // The script's fourth argument is passed on as the size, while the buffer has 256 bytes
        // whatever that argument says, so scripts have to keep it within 256.
        const Status rc = bound<Status (*)(const char *, const char *, char *, short)>("FindAttribute")(
            a.s(0), a.s(1), b.get(), static_cast<short>(a.n(3)));
        print("FindAttribute", num(rc), {b.show()});
    };

    // Messages and logs.
    c["CAD_SetMessagingMethod"] = [](Host &, const Args &a) { print("CAD_SetMessagingMethod", num(bound<int (*)(int)>("CAD_SetMessagingMethod")(a.n(0)))); };
    c["CAD_StartMessaging"] = [](Host &, const Args &a) { print("CAD_StartMessaging", num(bound<Status (*)(int, const char *)>("CAD_StartMessaging")(a.n(0), a.s(1)))); };
    for (const char *n : {"CAD_SetLogFile"})
        c[n] = [n](Host &, const Args &a) { print(n, bound<FILE *(*)(const char *)>(n)(a.s(0)) ? "file" : "nofile"); };
    c["CAD_GetLogFile"] = [](Host &, const Args &) { print("CAD_GetLogFile", bound<FILE *(*)()>("CAD_GetLogFile")() ? "file" : "nofile"); };
    for (const char *n : {"CAD_MsgFile", "CAD_SetMsgFile", "CAD_AddErrorMessage"})
        text_in_text_out(n);
    c["CAD_AskUser"] = [](Host &, const Args &a) {
        // The -1 makes an unwritten answer visible: it is what prints when the script passes NULL
        // or the export leaves the variable alone.
        int32_t answer = -1;
        const Status rc = bound<Status (*)(const char *, int32_t *)>("CAD_AskUser")(a.s(0), a.tok(1).null ? nullptr : &answer);
        print("CAD_AskUser", num(rc), {num(answer)});
    };
    c["CAD_MsgDisplayEx"] = [](Host &, const Args &a) {
        bound<void (*)(int)>("CAD_MsgDisplayEx")(a.n(0));
        print("CAD_MsgDisplayEx", "done");
    };
    c["CAD_GetErrMsg"] = [](Host &, const Args &a) { print("CAD_GetErrMsg", quoted(bound<const char *(*)(int32_t)>("CAD_GetErrMsg")(a.n(0)))); };
    c["CAD_IssueMessage"] = [](Host &, const Args &a) {
        bound<void (*)(const char *)>("CAD_IssueMessage")(a.s(0));
        print("CAD_IssueMessage", "done");
    };
    // Nothing is printed after this call, so a script gets no result line for it, whether or not
    // it returns.
    c["CAD_Terminate"] = [](Host &, const Args &a) { bound<void (*)(const char *)>("CAD_Terminate")(a.s(0)); };
    c["CAD_Set_ErrorDisplay"] = [](Host &, const Args &a) {
        // NULL takes the host's callback out and any other token, or none, puts it back. The
        // returned pointer prints as "host" whenever it is not null, since its address would vary
        // between runs. The two setters below work alike.
        const auto r = bound<CadErrorDisplay (*)(CadErrorDisplay)>("CAD_Set_ErrorDisplay")(a.tok(0).null ? nullptr : host_error_display);
        print("CAD_Set_ErrorDisplay", r ? "host" : "NULL");
    };
    c["CAD_Set_QuestionDisplay"] = [](Host &, const Args &a) {
        const auto r = bound<CadQuestionDisplay (*)(CadQuestionDisplay)>("CAD_Set_QuestionDisplay")(a.tok(0).null ? nullptr : host_question_display);
        print("CAD_Set_QuestionDisplay", r ? "host" : "NULL");
    };
    c["CAD_SetCallBack"] = [](Host &, const Args &a) {
        const auto r = bound<CadTrackCallback (*)(CadTrackCallback)>("CAD_SetCallBack")(a.tok(0).null ? nullptr : host_track);
        print("CAD_SetCallBack", r ? "host" : "NULL");
    };
    c["CAD_GetLoggingMode"] = [](Host &, const Args &a) {
        short mode = -1;
        const short *r = bound<short *(*)(short *)>("CAD_GetLoggingMode")(a.tok(0).null ? nullptr : &mode);
        // The value is read through the returned pointer, not from mode, so the line also shows a
        // mode when the export was given a null argument but returned a pointer.
        print("CAD_GetLoggingMode", r ? num(*r) : "NULL");
    };
    c["PutMessage"] = [](Host &, const Args &a) {
        bound<void (*)(const char *, int32_t)>("PutMessage")(a.s(0), a.n(1));
        print("PutMessage", "done");
    };
    c["update_disp_msg"] = [](Host &h, const Args &a) {
        // The buffer is created at the first call and kept in the host, so later calls add to the
        // same text. It has to come from the malloc family because main releases it with free, and
        // calloc's zeroes make it an empty string for the strcat below.
        if (h.display.text == nullptr) {
            h.display.text = static_cast<char *>(std::calloc(1024, 1));
            h.display.blocks = 1;
        }
        const Status rc = bound<Status (*)(DispMsgBuffer *, const char *)>("update_disp_msg")(
            a.tok(0).null ? nullptr : &h.display, a.s(1));
        // The host appends the text itself, and only after the export has returned 1. Two accepted
        // calls with "ab" and "cd" leave "abcd", so the next call meets a fuller buffer.
        if (rc == 1 && a.s(1) != nullptr && !a.tok(0).null)
            std::strcat(h.display.text, a.s(1));
        print("update_disp_msg", num(rc), {num(h.display.blocks)});
    };

    // Versioned names and text helpers.
    c["revname"] = [](Host &, const Args &a) {
        std::string t = a.s(0) ? a.s(0) : "";
        print("revname", quoted(bound<const char *(*)(char *)>("revname")(a.s(0) ? t.data() : nullptr)));
    };
    c["get_next_revision"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), 256);
        const int rc = bound<Status (*)(const char *, char *)>("get_next_revision")(a.s(0), b.get());
        print("get_next_revision", num(rc), {b.show()});
    };
    c["get_version_num"] = [](Host &, const Args &a) {
        // A printed -77 means that the export did not write the number, for instance because the
        // script passed NULL.
        int v = -77;
        const Status rc = bound<Status (*)(const char *, int *)>("get_version_num")(a.s(0), a.tok(1).null ? nullptr : &v);
        print("get_version_num", num(rc), {num(v)});
    };
    for (const char *n : {"rem_version_num", "rem_version_char"})
        in_place(n);
    c["get_next_version_file"] = [](Host &, const Args &a) {
        Buffer b(a.tok(2), 256);
        const Status rc = bound<Status (*)(const char *, const char *, char *)>("get_next_version_file")(a.s(0), a.s(1), b.get());
        print("get_next_version_file", num(rc), {b.show()});
    };
    c["get_version_char"] = [](Host &, const Args &a) {
        Buffer b(a.tok(1), 256);
        const int rc = bound<Status (*)(const char *, char *)>("get_version_char")(a.s(0), b.get());
        print("get_version_char", num(rc), {b.show()});
    };
    c["concat_version_char"] = [](Host &, const Args &a) {
        // This export lengthens its text in place, so it gets 260 bytes instead of a tight copy.
        // strncpy fills at most 259 of them, and the zero from the vector's construction remains
        // as the terminator.
        std::vector<char> t(260, '\0');
        if (a.s(0))
            std::strncpy(t.data(), a.s(0), 259);
        const Status rc = bound<Status (*)(char *, const char *)>("concat_version_char")(a.s(0) ? t.data() : nullptr, a.s(1));
        print("concat_version_char", num(rc), {quoted(t.data())});
    };
    for (const char *n : {"CAD_GetLastDset", "get_last_dset"})
        c[n] = [n](Host &, const Args &a) {
            Buffer b(a.tok(2), 256);
            const int rc = bound<Status (*)(const char *, const char *, char *)>(n)(a.s(0), a.s(1), b.get());
            print(n, num(rc), {b.show()});
        };
    c["rem_blank"] = [](Host &, const Args &a) {
        std::string t = a.s(0) ? a.s(0) : "";
        const char *r = bound<char *(*)(char *, int)>("rem_blank")(a.s(0) ? t.data() : nullptr, a.n(1));
        print("rem_blank", quoted(r));
    };
    for (const char *n : {"to_low", "to_upper"})
        void_in_place(n);

    // Session environment and purge.
    c["CAD_SetEnvironmentVariables"] = [](Host &, const Args &a) {
        const Status rc = bound<Status (*)(const char *)>("CAD_SetEnvironmentVariables")(a.s(0));
        // The library runs in the host's process, so what it sets in the environment can be read
        // back here with getenv. A variable that is not set prints as NULL, an empty one as two
        // quotes.
        print("CAD_SetEnvironmentVariables", num(rc),
              {quoted(std::getenv("CAD_FORMAT_NAME")), quoted(std::getenv("CAD_SESSION_DIR")),
               quoted(std::getenv("VPDM_CAD_DIR"))});
    };
    c["purge_dir_file"] = [](Host &h, const Args &a) {
        // The table and its count live in the host and are not reset here, so a second call starts
        // with the entries of the first. The count's address is passed even when the script asks
        // for a null table. The table has 64 places.
        const Status rc = bound<Status (*)(const char *, PurgeEntry *, int *, const char *)>("purge_dir_file")(
            a.s(0), a.tok(1).null ? nullptr : h.table, &h.entries, a.s(2));
        std::vector<std::string> outs;
        for (int i = 0; i < h.entries; ++i)
            outs.push_back(std::string(h.table[i].name) + ":" + num(h.table[i].version));
        print("purge_dir_file", num(rc), outs);
    };

    // Records.
    for (const char *n : {"CAD_InitiateDoc", "initiate_doc"})
        c[n] = [n](Host &h, const Args &a) {
            // Filling the record with a visible letter makes a number or text that the export does
            // not set stand out in the output. The pointers are then given known values, because a
            // pattern of letters is no usable address.
            std::memset(&h.record, 'x', sizeof h.record);
            // This address is what record_text reports as "kept". The other links start as null,
            // so of the links only child_links can show that an existing pointer was left alone.
            h.record.child_links = &h.dummy_links;
            h.record.parent_links = h.record.logical_links = nullptr;
            h.record.dset_links = nullptr;
            h.record.item_links = nullptr;
            bound<void (*)(CadDocRecord *)>(n)(a.tok(0).null ? nullptr : &h.record);
            print(n, "done", {a.tok(0).null ? "NULL" : record_text(h.record, &h.dummy_links)});
            // Zeroing removes the address of dummy_links, which is part of Host and not on the
            // heap, before main passes the record to the freeing exports at the end.
            std::memset(&h.record, 0, sizeof h.record); // holds no lists of the bridge's
        };
    c["allocate_doc"] = [](Host &h, const Args &a) {
        // The starting value is just an address to compare with, not a real record. It lets the
        // output tell three cases apart: the export set null, left the pointer untouched, or
        // stored a new block.
        CadDocRecord *records = reinterpret_cast<CadDocRecord *>(&h);
        const Status rc = bound<Status (*)(CadDocRecord **, int32_t)>("allocate_doc")(a.tok(1).null ? nullptr : &records, a.n(0));
        std::vector<std::string> outs{records == nullptr ? "null" : records == reinterpret_cast<CadDocRecord *>(&h) ? "untouched" : "block"};
        // The records are read only after a result of 1 and up to the count the script asked for.
        // They are printed without a dummy, so their links show as "null" or "set".
        for (int i = 0; rc == 1 && records != nullptr && i < a.n(0); ++i)
            outs.push_back("[" + record_text(records[i], nullptr) + "]");
        if (rc == 1)
            std::free(records);
        print("allocate_doc", num(rc), outs);
    };

    // Revision map file.
    c["CAD_QueryMapFile"] = [](Host &, const Args &a) {
        Buffer k(a.tok(2), 256), r(a.tok(3), 256);
        const Status rc = bound<Status (*)(const char *, const char *, char *, char *)>("CAD_QueryMapFile")(
            a.s(0), a.s(1), k.get(), r.get());
        print("CAD_QueryMapFile", num(rc), {k.show(), r.show()});
    };
    c["CAD_DeleteFromMapFile"] = [](Host &, const Args &a) {
        print("CAD_DeleteFromMapFile", num(bound<Status (*)(const char *, const char *)>("CAD_DeleteFromMapFile")(a.s(0), a.s(1))));
    };
    c["CAD_UpdateMapFile"] = [](Host &, const Args &a) {
        const Status rc = bound<Status (*)(const char *, const char *, const char *, const char *)>(
            "CAD_UpdateMapFile")(a.s(0), a.s(1), a.s(2), a.s(3));
        print("CAD_UpdateMapFile", num(rc));
    };
    c["CAD_EncodeDsetName"] = [](Host &, const Args &a) {
        // Leaves room for both texts, two more characters and the terminator: "abc" and "de" give
        // 3 + 2 + 3 = 8 bytes. Since the buffer has exactly that size, a longer encoding would not
        // fit.
        const std::size_t room = (a.s(0) ? std::strlen(a.s(0)) : 0) + (a.s(1) ? std::strlen(a.s(1)) : 0) + 3;
        Buffer b(a.tok(2), static_cast<int>(room));
        const Status rc = bound<Status (*)(const char *, const char *, char *)>("CAD_EncodeDsetName")(a.s(0), a.s(1), b.get());
        print("CAD_EncodeDsetName", num(rc), {b.show()});
    };
    c["CAD_DecodeDsetName"] = [](Host &, const Args &a) {
        // A NULL token turns into an empty text here, so this runner never passes a null pointer.
        // Each copy is only as long as its token, so a script has to supply tokens long enough for
        // whatever the export writes into them.
        std::string x = a.s(0) ? a.s(0) : "", y = a.s(1) ? a.s(1) : "", z = a.s(2) ? a.s(2) : "";
        const Status rc = bound<Status (*)(char *, char *, char *)>("CAD_DecodeDsetName")(x.data(), y.data(), z.data());
        print("CAD_DecodeDsetName", num(rc), {quoted(x.c_str()), quoted(y.c_str()), quoted(z.c_str())});
    };
    // The groups of the other source files add to the same table. A name assigned twice keeps the
    // later runner, so the order matters only for such a name.
    add_identification_calls(c);
    add_struct_calls(c);
    add_tree_calls(c);
    add_create_calls(c);
    add_link_calls(c);
    add_list_calls(c);
    add_item_calls(c);
    add_object_calls(c);
    add_service_calls(c);
    add_vault_calls(c);
    add_item_service_calls(c);
    add_itemdoc_calls(c);
    add_refdes_calls(c);
    add_logical_calls(c);
    add_treelock_calls(c);
    add_save_calls(c);
    return c;
}

// Host commands: the files and environment the CAD side prepares.
bool host_command(const Args &a, Host &h)
{
    // main passes only lines with at least one token, so index 0 exists. The command word is still
    // in the list here, so arguments count from 1, while export runners count from 0.
    const std::string &cmd = a.t[0].text;
    // An absent or NULL argument becomes an empty string, because building a std::string from a
    // null pointer is undefined.
    auto path = [&a](std::size_t i) { return std::string(a.s(i) ? a.s(i) : ""); };
    if (cmd == "@env") {
        // A missing value sets the variable to an empty text, which is not the same as removing it
        // with @unsetenv. The last argument makes setenv replace an existing value.
        setenv(a.s(1), a.s(2) ? a.s(2) : "", 1);
    } else if (cmd == "@unsetenv") {
        unsetenv(a.s(1));
    } else if (cmd == "@write" || cmd == "@append") {
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the chmod that follows. That order lets a script write a file and make
        // it unreadable in one command. The mode is read as octal, so 644 means rw-r--r--, and
        // without one the file gets 0600.
        std::ofstream(path(1), cmd == "@write" ? std::ios::binary | std::ios::trunc : std::ios::binary | std::ios::app)
            << path(2);
        ::chmod(path(1).c_str(), a.t.size() > 3 ? static_cast<mode_t>(std::strtol(a.s(3), nullptr, 8)) : 0600);
    } else if (cmd == "@chmod") {
        ::chmod(path(2).c_str(), static_cast<mode_t>(std::strtol(a.s(1), nullptr, 8)));
    } else if (cmd == "@symlink") {
        (void)::symlink(path(1).c_str(), path(2).c_str());
    } else if (cmd == "@mkdir") {
        ::mkdir(path(1).c_str(), 0700);
    } else if (cmd == "@cat") {
        std::ifstream in(path(1), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // The test is on the input stream, not on s: copying an empty file sets the fail state on
        // s only, so an empty file prints as an empty text and just a failed open prints
        // <missing>. The output ends at the file's first zero byte.
        std::cout << "@cat " << (in ? quoted(s.str().c_str()) : "<missing>") << std::endl;
    } else if (cmd == "@show") {
        // Each @show replaces the earlier list. After "@show A,B" rows_of prints a row as [a|b],
        // and an empty argument leaves rows without attributes.
        h.show.clear();
        std::stringstream names(path(1));
        for (std::string n; std::getline(names, n, ',');)
            h.show.push_back(n);
    } else if (cmd == "@fsize") {
        // A disk that holds no more: writes past the size fail (EFBIG).
        std::signal(SIGXFSZ, SIG_IGN);
        const rlim_t bytes = static_cast<rlim_t>(std::strtoull(path(1).c_str(), nullptr, 10));
        // Soft and hard limit are lowered together, so a process without privileges can lower the
        // size again later but not raise it. The limit holds for the whole process, including
        // standard output when that goes to a file.
        struct rlimit limit {bytes, bytes};
        (void)::setrlimit(RLIMIT_FSIZE, &limit);
    } else if (cmd == "@user") {
        // The rest of the script runs as that user and group (from root).
        const auto id = static_cast<uid_t>(std::strtoul(path(1).c_str(), nullptr, 10));
        // The group has to change first, because after setuid the process no longer has the right
        // to do it. When the host does not run as root the command does nothing and prints
        // nothing, and after a refusal the script goes on.
        if (::getuid() == 0 && (::setgid(static_cast<gid_t>(id)) != 0 || ::setuid(id) != 0))
            std::cout << "@user refused" << std::endl;
    } else if (cmd == "@answer") {
        g_answer = a.n(1);
    } else if (cmd == "@setup") {
        print_setup_value(a.s(1), a.s(2));
    } else {
        // main reports the unknown command and counts it towards the exit status.
        return false;
    }
    return true;
}

} // namespace

// Ends with 2 when the library, an export or the script cannot be had, with the tool's own status
// in tool mode, and otherwise with 1 if a script line named something unknown. Failing results of
// exports do not change the status; they are only printed.
int main(int argc, char **argv)
{
    std::string library = "libcadbridge.so", script, tool, tool_vendor, tool_file;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        // An option that lacks its values matches no option branch and is taken as the script's
        // name. For "cadhost --checkout V F" argc is 4 and i is 1, so 1 + 2 < 4 holds and both
        // values are there.
        if (std::strcmp(argv[i], "-l") == 0 && i + 1 < argc)
            library = argv[++i];
        else if ((std::strcmp(argv[i], "--checkout") == 0 || std::strcmp(argv[i], "--checkin") == 0) && i + 2 < argc) {
            // Skipping the two dashes turns "--checkout" into "checkout", the form
            // run_session_tool takes.
            tool = argv[i] + 2;
            tool_vendor = argv[++i];
            tool_file = argv[++i];
        }
        else if (std::strcmp(argv[i], "-L") == 0)
            list = true;
        else
            script = argv[i];
    }
    // The CAD side's own installation folder (its init file, integration
    // folder and saved connection) when the desktop client starts the host.
    if (const char *cad_dir = std::getenv("VPDM_CAD_DIR"); !tool.empty() && cad_dir != nullptr && *cad_dir != '\0')
        setenv("VPDM_DIR", cad_dir, 1);
    // The environment is settled before this point, so the library's start-up code already sees
    // the final VPDM_DIR. RTLD_NOW makes an unresolved function fail here instead of in the middle
    // of a script. RTLD_LOCAL keeps the library's symbols out of the global scope, which is why
    // lookups go through the handle.
    void *lib = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    g_library = lib;
    if (lib == nullptr) {
        std::cerr << "cadhost: " << ::dlerror() << std::endl;
        return 2;
    }
    const std::map<std::string, Run> table = calls();
    for (const auto &[name, run] : table) {
        // The whole table is bound before anything runs, so a missing export is found at start
        // even if the script never calls it. The map is sorted, so -L prints the names in order.
        void *s = ::dlsym(lib, name.c_str());
        if (s == nullptr) {
            std::cerr << "cadhost: the library has no export " << name << std::endl;
            return 2;
        }
        // bound reads this map with at, which throws for an unknown name. Exports that main itself
        // calls, such as the freeing ones at the end, therefore need an entry in the table too.
        g_symbols[name] = s;
        if (list)
            std::cout << name << '\n';
    }
    if (list)
        return 0;
    // The callbacks go in before the tool or the script starts, so messages raised by the first
    // call are already printed. A script can take them out again with the token NULL.
    bound<CadErrorDisplay (*)(CadErrorDisplay)>("CAD_Set_ErrorDisplay")(host_error_display);
    bound<CadQuestionDisplay (*)(CadQuestionDisplay)>("CAD_Set_QuestionDisplay")(host_question_display);
    bound<CadTrackCallback (*)(CadTrackCallback)>("CAD_SetCallBack")(host_track);
    if (!tool.empty())
        return run_session_tool(tool, tool_vendor, tool_file);

    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::cerr << "cadhost: cannot read " << script << std::endl;
            return 2;
        }
    }
    std::istream &in = script.empty() ? std::cin : file;
    Host host;
    std::string line;
    int bad = 0;
    while (std::getline(in, line)) {
        Args a{tokens_of(line)};
        // An empty quoted first token is no problem for text[0], which yields the terminator on an
        // empty std::string. Such a line then ends up as an unknown export.
        if (a.t.empty() || a.t[0].text[0] == '#')
            continue;
        if (a.t[0].text[0] == '@') {
            if (!host_command(a, host)) {
                std::cout << "cadhost: unknown command " << a.t[0].text << std::endl;
                ++bad;
            }
            continue;
        }
        const auto it = table.find(a.t[0].text);
        if (it == table.end()) {
            std::cout << "cadhost: unknown export " << a.t[0].text << std::endl;
            ++bad;
            continue;
        }
        // Removing the name makes the first argument index 0 for the runner: "CAD_UpdateMapFile V
        // F K R" arrives as V, F, K, R at 0 to 3.
        a.t.erase(a.t.begin());
        it->second(host, a);
    }
    if (host.file != nullptr)
        std::fclose(host.file);
    // The cleanup runs while the library is still loaded, since it needs its functions. Lists that
    // the bridge built go back to the bridge's own freeing exports, not to free.
    api<void (*)(ApiQueryHandle *)>("PRL_QueryClose")(&host.query);
    bound<void (*)(CadDocRecord *)>("CAD_FreeDocLinks")(&host.record);
    bound<void (*)(CadDocRecord *)>("CAD_FreeDocItemLinks")(&host.record);
    bound<void (*)(CadFormatList)>("CAD_FreeDocTypes")(host.types);
    bound<void (*)(CadDsetFormats)>("CAD_FreeDsetFormats")(host.formats);
    // This text came from calloc in the update_disp_msg runner. If that never ran the pointer is
    // null, which free ignores.
    std::free(host.display.text);
    return bad == 0 ? 0 : 1;
}
