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
// answer, for a backend that does not answer in time).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "javabridge/vesk_automation.h"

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

struct Fake : VeskAutomation {
    std::string last_call;
    std::string text;
    bool version5 = true; // learnt from the parse call's dispatch id (8; 5 for version 4)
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
    // Version 5 reads the value at 3 and the call at 4; version 4 at 4 and 2.
    const int32_t value_id = f->version5 ? 3 : 4, call_id = f->version5 ? 4 : 2;
    if (dispid == value_id || dispid == call_id) {
        if (dispid == value_id) {
            f->text = value != s.end() ? value->second : "0";
        } else if (call != s.end()) {
            f->text = call->second;
        } else {
            // The call received, the message in its buffer argument.
            f->text = f->last_call;
            const std::size_t open = f->text.rfind(",\"");
            if (open != std::string::npos)
                f->text = f->text.substr(0, open + 2) + (message != s.end() ? message->second : "") + "\")";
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
