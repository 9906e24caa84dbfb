// javabridge/jb_ole.cpp - the ERP bridge: the natives of ZUV_Gateway.Ole
// over an automation backend (vesk_automation.h) in place of the ERP's OLE
// automation server.
//
// One wrapper per process (VESKObj): the backend object for the version's
// program id ("Vesk.Application" for version 5, else "Vesk4.Application",
// first with ".<name>", then without), loaded from the library that
// JavaVpdmApi.ini names for it. What the original showed in a message box is
// one line on the standard error, "<caption>: <text>".
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "ZUV_Gateway_Ole.h"
#include "core/noncopyable.h"
#include "javabridge/jb_env.h"
#include "javabridge/jb_ole.h"
#include "javabridge/jb_settings.h"
#include "javabridge/vesk_automation.h"

namespace jb {

namespace {

constexpr const char *kDllFail = "E-8005-COMM-DLL_FUNC_FAIL";
constexpr int kBufferWidth = 255;

void message_box(const std::string &caption, const std::string &text)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
}

std::string automation_error(int32_t error)
{
    char text[48];
    std::snprintf(text, sizeof text, "Unknown error 0x%0lX", static_cast<unsigned long>(static_cast<uint32_t>(error)));
    return text;
}

// The dispatch ids of the automation interface by version.
struct Dispids {
    int32_t parse, value, call, error, quit;
};

Dispids dispids(int32_t version)
{
    if (version == 5)
        return {8, 3, 4, 2, 7};
    return {5, 4, 2, 3, 6};
}

class VeskObj : NonCopyable {
public:
    VeskObj(int32_t version, std::string name) : version_(version), name_(std::move(name)) {}
    ~VeskObj()
    {
        if (object_ != nullptr && created_)
            object_->ops->release(object_);
        if (library_ != nullptr)
            dlclose(library_);
    }

    // createInstance: false (shown) when no backend answers the program id.
    bool create_instance()
    {
        const std::string base = version_ == 5 ? "Vesk.Application" : "Vesk4.Application";
        std::string why;
        std::string id = base + "." + name_;
        std::optional<std::string> library = name_.empty() ? std::nullopt : setting("Automation", id, &why);
        if (!library) {
            id = base;
            library = setting("Automation", id, &why);
        }
        if (!library) {
            message_box("createInstance", "Invalid class string (" + why + ")");
            return false;
        }
        if (library->empty() || (*library)[0] != '/') {
            message_box("createInstance", "the backend of " + id + " must be named by an absolute path");
            return false;
        }
        library_ = dlopen(library->c_str(), RTLD_NOW | RTLD_LOCAL);
        if (library_ == nullptr) {
            const char *e = dlerror();
            message_box("createInstance", std::string("Class not registered (") + (e != nullptr ? e : "") + ")");
            return false;
        }
        auto create = reinterpret_cast<VeskAutomationCreate>(dlsym(library_, VESK_AUTOMATION_FACTORY));
        object_ = create != nullptr ? create(id.c_str()) : nullptr;
        if (object_ == nullptr || object_->ops == nullptr) {
            object_ = nullptr;
            message_box("createInstance", "Class not registered (" + *library + " made no object for " + id + ")");
            return false;
        }
        created_ = true;
        return true;
    }
    bool has_object() const { return object_ != nullptr; }

    // parseExecFunction: the code, or nullopt after an automation error (shown).
    std::optional<int32_t> parse_exec(const std::string &library, const std::string &call)
    {
        const char *argv[] = {library.c_str(), call.c_str()};
        int32_t code = 0;
        const int32_t error = object_->ops->invoke(object_, dispids(version_).parse, 2, argv, &code);
        if (error != 0) {
            message_box("parseExecFunction", automation_error(error));
            return std::nullopt;
        }
        return code;
    }
    // A text property (getReturnValue, getReturnCall); nullopt after an error (shown).
    std::optional<std::string> text(int32_t dispid, const char *operation)
    {
        const char *value = nullptr;
        const int32_t error = object_->ops->get_text(object_, dispid, &value);
        if (error != 0) {
            message_box(operation, automation_error(error));
            return std::nullopt;
        }
        return std::string(value != nullptr ? value : "");
    }
    int32_t version() const { return version_; }

private:
    int32_t version_;
    std::string name_;
    void *library_ = nullptr;
    VeskAutomation *object_ = nullptr;
    bool created_ = false;
};

std::unique_ptr<VeskObj> &wrapper()
{
    static std::unique_ptr<VeskObj> w;
    return w;
}

// The decimal number a text begins with (after blanks); 0 when none.
int32_t leading_number(const std::string &text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

constexpr std::size_t npos = std::string::npos;

// The end of the argument of a call text that begins at p, before limit: a
// quoted argument ends after its closing quote (a backslash escapes the
// character after it), another at the next comma or at limit; npos when a
// quote stays open.
std::size_t argument_end(const std::string &text, std::size_t p, std::size_t limit)
{
    if (p < limit && text[p] == '"') {
        for (++p; p < limit; ++p) {
            if (text[p] == '\\')
                ++p;
            else if (text[p] == '"')
                return p + 1;
        }
        return npos;
    }
    const std::size_t comma = text.find(',', p);
    return comma == npos || comma > limit ? limit : comma;
}

// The number of arguments in text[from, limit); 0 when they cannot be told
// apart.
std::size_t argument_count(const std::string &text, std::size_t from, std::size_t limit)
{
    std::size_t n = 0;
    for (std::size_t p = from;;) {
        const std::size_t end = argument_end(text, p, limit);
        if (end == npos)
            return 0;
        ++n;
        if (end == limit)
            return n;
        if (text[end] != ',')
            return 0;
        p = end + 1;
    }
}

// Where the buffer argument opens (its comma) in a call whose arguments
// were changed: after as many arguments as went out, each read as above;
// npos when they do not lead to a buffer argument of at most width
// characters before close.
std::size_t opener_after_arguments(const std::string &call, std::size_t open, std::size_t close, std::size_t count,
                                   std::size_t width)
{
    std::size_t p = open + 1, end = npos;
    for (std::size_t k = 0; k < count; ++k) {
        end = argument_end(call, p, close);
        if (end == npos || end >= close || call[end] != ',')
            return npos;
        p = end + 1;
    }
    if (end == npos || call.compare(end, 2, ",\"") != 0 || end + 1 >= close || close - end - 2 > width)
        return npos;
    return end;
}

} // namespace

ReturnedCall split_returned_call(const std::string &call, const std::string &sent)
{
    ReturnedCall out;
    const std::size_t open = call.find('(');
    // The buffer argument: the closing quote and parenthesis at the end, the
    // comma and quote that open it at most 255 characters before. Where the
    // function left its arguments as they went out, the buffer follows them
    // (quoted arguments hold commas and quotes too); otherwise the first such
    // pair from 255 characters before, so that commas and quotes inside the
    // message stay in it.
    std::size_t end = call.find_last_not_of(" \t\r\n");
    if (open != std::string::npos && end != std::string::npos && end >= 1 && call[end] == ')' &&
        call[end - 1] == '"' && end - 1 > open) {
        const std::size_t close = end - 1;
        const std::size_t width = static_cast<std::size_t>(kBufferWidth);
        const std::size_t sent_opener = sent.rfind(",\"");
        if (sent_opener != std::string::npos && sent_opener > open && sent_opener + 1 < close &&
            close - sent_opener - 2 <= width && call.compare(0, sent_opener + 2, sent, 0, sent_opener + 2) == 0) {
            out.arguments = call.substr(open + 1, sent_opener - open - 1);
            out.message = call.substr(sent_opener + 2, close - sent_opener - 2);
            out.found = true;
            return out;
        }
        // Arguments the function changed: as many as went out, quoted ones
        // whole, then the buffer.
        const std::size_t sent_open = sent.find('(');
        if (sent_opener != npos && sent_open != npos && sent_open < sent_opener) {
            const std::size_t count = argument_count(sent, sent_open + 1, sent_opener);
            const std::size_t at = count > 0 ? opener_after_arguments(call, open, close, count, width) : npos;
            if (at != npos) {
                out.arguments = call.substr(open + 1, at - open - 1);
                out.message = call.substr(at + 2, close - at - 2);
                out.found = true;
                return out;
            }
        }
        // A message of the full width opens 257 characters before the close.
        std::size_t from = close > width + 2 ? close - width - 2 : 0;
        if (from < open + 1)
            from = open + 1;
        const std::size_t opener = call.find(",\"", from);
        if (opener != std::string::npos && opener + 1 < close) {
            out.arguments = call.substr(open + 1, opener - open - 1);
            out.message = call.substr(opener + 2, close - opener - 2);
            out.found = true;
            return out;
        }
    }
    // No buffer argument: the plain reading, which may give a partial text.
    const std::size_t comma = call.find_last_of(',');
    if (open != std::string::npos && comma != std::string::npos && comma > open)
        out.arguments = call.substr(open + 1, comma - open - 1);
    const std::size_t last = call.find_last_of('"');
    const std::size_t before = last != std::string::npos && last > 0 ? call.find_last_of('"', last - 1) : std::string::npos;
    if (before != std::string::npos)
        out.message = call.substr(before + 1, last - before - 1);
    return out;
}

} // namespace jb

using namespace jb;

namespace {

int initialize(int32_t version, const std::string &name)
{
    wrapper() = std::make_unique<VeskObj>(version, name);
    // Nothing to initialise in place of OLE for the thread.
    return wrapper()->create_instance() && wrapper()->has_object() ? 1 : 3;
}

int generic(JNIEnv *env, const std::string &library, const std::string &function, const std::string &arguments,
            jobject result)
{
    const std::string call = function + "(" + arguments + ",\"" + std::string(kBufferWidth, ' ') + "\")";
    VeskObj *w = wrapper().get();
    int32_t code = 1;
    if (w != nullptr && w->has_object())
        code = w->parse_exec(library, call).value_or(1); // an automation error fails the call
    int rc = 1;
    std::optional<std::string> err, ret;
    if (code != 0) {
        rc = 3;
        err = kDllFail;
    } else {
        const Dispids ids = dispids(w->version());
        if (std::optional<std::string> value = w->text(ids.value, "getReturnValue"))
            code = leading_number(*value);
        else
            message_box("getReturnValue", call);
        const std::optional<std::string> returned = w->text(ids.call, "getReturnCall");
        // After an automation error the returned call is the text that
        // getReturnCall leaves for it.
        const ReturnedCall parts = split_returned_call(returned.value_or("\"_com_error getReturnCall\""), call);
        if (code != 0) {
            rc = 3;
            err = returned ? parts.message : std::to_string(code) + " : " + parts.message;
        } else {
            ret = parts.arguments;
        }
        if (!returned)
            message_box(code != 0 ? *err : *ret, call);
    }
    // A result object without these fields is left as it is: the code says it all.
    if (err)
        set_string_field(env, result, "ErrMsgBuf", err->c_str());
    if (ret)
        set_string_field(env, result, "ReturnBuf", ret->c_str());
    set_int_field(env, result, "ReturnVal", code);
    return rc;
}

} // namespace

extern "C" {

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Ole_initialize_1vesk_1interface(JNIEnv *env, jclass, jint version,
                                                                          jstring name)
{
    return guarded(env, jshort(3), [&] { return jshort(initialize(version, text_or_empty(env, name))); });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Ole_end_1vesk_1interface(JNIEnv *env, jclass)
{
    return guarded(env, jshort(3), [] {
        wrapper().reset();
        return jshort(1);
    });
}

JNIEXPORT jshort JNICALL Java_ZUV_1Gateway_Ole_generic_1func(JNIEnv *env, jclass, jstring library, jstring function,
                                                            jstring arguments, jobject result)
{
    return guarded(env, jshort(3), [&] {
        return jshort(generic(env, text_or_empty(env, library), text_or_empty(env, function),
                              text_or_empty(env, arguments), result));
    });
}

} // extern "C"
