// javabridge/jb_settings.cpp - reading JavaVpdmApi.ini.
#include "javabridge/jb_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace jb {

namespace {

std::string stripped(const std::string &text)
{
    const std::size_t b = text.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return std::string();
    const std::size_t e = text.find_last_not_of(" \t\r");
    return text.substr(b, e - b + 1);
}

} // namespace

std::optional<std::string> setting(const std::string &section, const std::string &key, std::string *why)
{
    const char *dir = std::getenv("VPDM_DIR");
    std::string path = dir != nullptr && *dir != '\0' ? dir : ".";
    if (path.back() != '/')
        path += '/';
    path += "JavaVpdmApi.ini";
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) {
        if (why != nullptr)
            *why = path + " is missing";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        if (why != nullptr)
            *why = path + " is refused: it must be a regular file that only its owner can write";
        return std::nullopt;
    }
    std::ifstream in(path);
    std::string line, current;
    while (std::getline(in, line)) {
        line = stripped(line);
        if (line.empty() || line[0] == ';' || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            current = stripped(line.substr(1, line.size() - 2));
            continue;
        }
        const std::size_t eq = line.find('=');
        if (current == section && eq != std::string::npos && stripped(line.substr(0, eq)) == key)
            return stripped(line.substr(eq + 1));
    }
    if (why != nullptr)
        *why = path + " names no " + key + " in [" + section + "]";
    return std::nullopt;
}

} // namespace jb
