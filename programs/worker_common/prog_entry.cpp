// prog_entry.cpp - the shared program entry and its command-line splitter.
#include "programs/worker_common/prog_entry.h"
#include "core/result.h"

#include <unistd.h>

#include <cstdio>
#include <limits.h>

std::string prog_module_path(const char *argv0)
{
    char buf[PATH_MAX + 1];
    const ssize_t n = ::readlink("/proc/self/exe", buf, PATH_MAX);
    if (n > 0)
        return std::string(buf, static_cast<std::size_t>(n));
    return argv0 != nullptr ? argv0 : "";
}

std::string prog_join_args(int argc, char **argv)
{
    std::string text;
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            text += ' ';
        text += argv[i] != nullptr ? argv[i] : "";
    }
    return text;
}

Rc prog_split_command_line(const std::string &module, const std::string &text, std::vector<std::string> &words)
{
    words.assign(1, module);
    std::size_t i = 0;
    int count = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size())
            break;
        const std::size_t start = i;
        while (i < text.size() && text[i] != ' ')
            ++i;
        if (++count > PROG_MAX_WORDS) {
            words.assign(1, module);
            return RC_FAILED;
        }
        words.push_back(text.substr(start, i - start));
    }
    return RC_OK;
}

int prog_entry(int argc, char **argv, ProgMain main_routine, const char *usage_format)
{
    const std::string module = prog_module_path(argc > 0 ? argv[0] : nullptr);
    std::vector<std::string> words;
    if (prog_split_command_line(module, prog_join_args(argc, argv), words) != RC_OK) {
        std::printf(usage_format, module.c_str());
        std::printf("\n");
        return rc_number(RC_FAILED);
    }
    std::vector<char *> vec;
    vec.reserve(words.size() + 1);
    for (std::string &w : words)
        vec.push_back(w.data());
    vec.push_back(nullptr);
    return main_routine(static_cast<int>(words.size()), vec.data());
}
