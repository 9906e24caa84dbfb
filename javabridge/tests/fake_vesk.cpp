// javabridge/tests/fake_vesk.cpp - an automation backend for the tests of
// the ERP bridge (libfakevesk.so): it records every call and answers what a
// script file says.
//
// VESK_FAKE_LOG names the record file: one line per call, "invoke <dispid>
// <argument>|<argument>..." or "get <dispid>". VESK_FAKE_SCRIPT names a file
// of KEY=VALUE lines, read at every call: code (the parse result, default 0),
// value (the return value, default "0"), message (put into the call's buffer
// argument, default empty), call (the return call as it is; default the call
// received with the message in its buffer), delay_ms (a wait before every
// answer, for a backend that does not answer in time), fail_get (a property
// dispatch id whose read fails with an automation error).
//
// With VPDM_TEST_ERP_DB set the fake forwards every transfer to the test
// ERP: it loads the export library (VPDM_ERP_LIB, else "libvpdm_exp.so"),
// opens its session when it is made and ends it when released, and hands
// each parsed call "<function>(\"key\",\"revision\",\"name\",...)" of
// library L on as the record ITEM_KEY, REVISION, ITEM_NAME to its
// generic_func(function, L). The ERP's answer becomes the return value ("0"
// for its success 1, else its result) and its RETURN_CODE text the message;
// the script's code, call and delay_ms still apply.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "javabridge/vesk_automation.h"
#include "platform/erp/erp_lib.h"
#include "platform/erp/vpdm_exp.h"

namespace {

std::map<std::string, std::string> script()
{
    std::map<std::string, std::string> out;
    const char *path = std::getenv("VESK_FAKE_SCRIPT");
    std::ifstream in(path != nullptr ? path : "");
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos)
            out[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return out;
}

void record(const std::string &line)
{
    if (const char *path = std::getenv("VESK_FAKE_LOG")) {
        if (FILE *f = std::fopen(path, "a")) {
            std::fprintf(f, "%s\n", line.c_str());
            std::fclose(f);
        }
    }
}

void wait_as_scripted(const std::map<std::string, std::string> &s)
{
    auto it = s.find("delay_ms");
    if (it != s.end())
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(it->second.c_str())));
}

// The test ERP behind the fake: the export library and its session.
struct Forward {
    void *handle = nullptr;
    VpdmExpGenericFn generic = nullptr;
    bool answered = false; // the last parsed call went to the ERP
    std::string value, message;

    Forward()
    {
        if (std::getenv("VPDM_TEST_ERP_DB") == nullptr)
            return;
        std::string error;
        handle = erp_lib_open(erp_lib_name(), error);
        if (handle == nullptr) {
            record("forward: " + error);
            return;
        }
        generic = reinterpret_cast<VpdmExpGenericFn>(erp_lib_symbol(handle, "generic_func"));
        auto init = reinterpret_cast<VpdmExpInitFn>(erp_lib_symbol(handle, "initialize_vesk_interface"));
        if (init != nullptr && init() != 1)
            record("forward: the test ERP refused its session");
    }
    ~Forward()
    {
        if (handle == nullptr)
            return;
        if (auto end = reinterpret_cast<VpdmExpEndFn>(erp_lib_symbol(handle, "end_vesk_interface")))
            (void)end();
        erp_lib_close(handle);
    }
    Forward(const Forward &) = delete;
    Forward &operator=(const Forward &) = delete;

    // The quoted arguments of "<function>(\"a\",\"b\",...)", in order.
    static std::vector<std::string> quoted_arguments(const std::string &call)
    {
        std::vector<std::string> out;
        std::size_t at = call.find('(');
        while (at != std::string::npos) {
            const std::size_t open = call.find('"', at);
            const std::size_t close = open == std::string::npos ? open : call.find('"', open + 1);
            if (close == std::string::npos)
                break;
            out.push_back(call.substr(open + 1, close - open - 1));
            at = close + 1;
        }
        return out;
    }

    void transfer(const std::string &library, const std::string &call)
    {
        answered = false;
        if (generic == nullptr)
            return;
        const std::size_t paren = call.find('(');
        const std::string function = call.substr(0, paren);
        const std::vector<std::string> args = quoted_arguments(call);
        const char *names[] = {"ITEM_KEY", "REVISION", "ITEM_NAME", "RETURN_CODE"};
        constexpr int kCapacity = 255;
        std::vector<std::vector<char>> buffers;
        std::vector<VpdmExpField> fields;
        for (std::size_t i = 0; i < std::size(names); ++i) {
            std::vector<char> b(kCapacity + 1, '\0');
            if (i + 1 < std::size(names) && i < args.size())
                args[i].copy(b.data(), kCapacity);
            buffers.push_back(std::move(b));
        }
        for (std::size_t i = 0; i < std::size(names); ++i)
            fields.push_back({names[i], buffers[i].data(), kCapacity});
        VpdmExpRecord rec{static_cast<int>(fields.size()), fields.data()};
        long kind = 0;
        const int result = generic(function.c_str(), library.c_str(), &rec, &kind);
        value = result == 1 ? "0" : std::to_string(result);
        message = result == 1 ? "" : buffers.back().data();
        answered = true;
        record("forward " + function + " " + std::to_string(result));
    }
};

struct Fake : VeskAutomation {
    std::string last_call;
    std::string text;
    bool version5 = true; // learnt from the parse call's dispatch id (8; 5 for version 4)
    Forward erp;
};

int32_t invoke(VeskAutomation *self, int32_t dispid, int32_t argc, const char *const *argv, int32_t *result)
{
    auto *f = static_cast<Fake *>(self);
    std::string line = "invoke " + std::to_string(dispid) + " ";
    for (int32_t i = 0; i < argc; ++i)
        line += std::string(i > 0 ? "|" : "") + argv[i];
    record(line);
    const auto s = script();
    wait_as_scripted(s);
    if (argc == 2) {
        f->last_call = argv[1];
        f->version5 = dispid == 8;
        f->erp.transfer(argv[0], argv[1]);
    }
    auto code = s.find("code");
    *result = code != s.end() ? std::atoi(code->second.c_str()) : 0;
    return 0;
}

int32_t get_text(VeskAutomation *self, int32_t dispid, const char **text)
{
    auto *f = static_cast<Fake *>(self);
    record("get " + std::to_string(dispid));
    const auto s = script();
    auto value = s.find("value");
    auto call = s.find("call");
    auto message = s.find("message");
    if (auto fail = s.find("fail_get"); fail != s.end() && std::atoi(fail->second.c_str()) == dispid)
        return static_cast<int32_t>(0x80020009u);
    const bool forwarded = f->erp.answered;
    // Version 5 reads the value at 3 and the call at 4; version 4 at 4 and 2.
    const int32_t value_id = f->version5 ? 3 : 4, call_id = f->version5 ? 4 : 2;
    if (dispid == value_id || dispid == call_id) {
        if (dispid == value_id) {
            f->text = forwarded ? f->erp.value : value != s.end() ? value->second : "0";
        } else if (call != s.end()) {
            f->text = call->second;
        } else {
            // The call received, the message in its buffer argument.
            f->text = f->last_call;
            const std::size_t open = f->text.rfind(",\"");
            if (open != std::string::npos)
                f->text = f->text.substr(0, open + 2) +
                    (forwarded ? f->erp.message : message != s.end() ? message->second : "") + "\")";
        }
    } else {
        f->text.clear();
    }
    *text = f->text.c_str();
    return 0;
}

int32_t get_number(VeskAutomation *, int32_t dispid, int32_t *value)
{
    record("get " + std::to_string(dispid));
    *value = 0;
    return 0;
}

void release(VeskAutomation *self)
{
    record("release");
    delete static_cast<Fake *>(self);
}

const VeskAutomationOps kOps = {invoke, get_text, get_number, release};

} // namespace

extern "C" __attribute__((visibility("default"))) VeskAutomation *vesk_automation_create(const char *program_id)
{
    record(std::string("create ") + program_id);
    auto *f = new Fake;
    f->ops = &kOps;
    return f;
}
