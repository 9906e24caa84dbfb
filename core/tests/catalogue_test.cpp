// catalogue_test.cpp - every message code the sources report has a text.
//
// Walks the source folders under VPDM_SOURCE_DIR (tests excluded) for string
// literals shaped like message codes ("E-0207-COMM-FILE-ERROPEN") and looks
// each up in the catalogue of its class: N codes in "notific.txt", Q codes in
// "question.txt", the others in "errors.txt".
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Comments out of the way, so that a code named in a comment does not count:
// each line comment (up to its line's end) and each closed block comment
// becomes one blank. A scan, not a regular expression: the library's regex
// matcher recurses once a character, which a long block comment overflows.
std::string strip_comments(const std::string &src)
{
    std::string out;
    out.reserve(src.size());
    std::size_t at = 0;
    while (at < src.size()) {
        if (src.compare(at, 2, "//") == 0) {
            at = std::min(src.find('\n', at), src.size());
            out += ' ';
            continue;
        }
        if (src.compare(at, 2, "/*") == 0) {
            const std::size_t close = src.find("*/", at + 2);
            if (close != std::string::npos) {
                at = close + 2;
                out += ' ';
                continue;
            }
        }
        out += src[at++];
    }
    return out;
}

std::set<std::string> catalogue_codes(const fs::path &file)
{
    std::set<std::string> codes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '@')
            continue;
        std::string code = line.substr(1);
        while (!code.empty() && (code.back() == ' ' || code.back() == '\r'))
            code.pop_back();
        codes.insert(code);
    }
    return codes;
}

bool skipped_folder(const fs::path &p)
{
    const std::string name = p.filename().string();
    return name == "tests" || name == "data" || name == "scripts" || name.rfind("build", 0) == 0 ||
        (!name.empty() && name[0] == '.');
}

TEST(Catalogues, EveryReportedCodeHasAText)
{
    const char *src = std::getenv("VPDM_SOURCE_DIR");
    ASSERT_NE(src, nullptr);
    const fs::path root(src);
    const fs::path messages = root / "data" / "messages";
    const std::map<char, std::set<std::string>> catalogues = {
        {'N', catalogue_codes(messages / "notific.txt")},
        {'Q', catalogue_codes(messages / "question.txt")},
        {'E', catalogue_codes(messages / "errors.txt")},
    };
    static const std::regex code_literal(R"re("([SEWINQ]-[0-9]{4}-[A-Za-z0-9_]+(?:-[A-Za-z0-9_]+)*)")re");

    std::map<std::string, std::string> missing; // code -> first file
    std::size_t files = 0;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        if (it->is_directory() && skipped_folder(it->path())) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string ext = it->path().extension().string();
        if (!it->is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".c"))
            continue;
        ++files;
        const std::string text = strip_comments(read_file(it->path()));
        for (std::sregex_iterator m(text.begin(), text.end(), code_literal), end; m != end; ++m) {
            const std::string code = (*m)[1];
            const char kind = (code[0] == 'N' || code[0] == 'Q') ? code[0] : 'E';
            if (!catalogues.at(kind).count(code))
                missing.emplace(code, fs::relative(it->path(), root).string());
        }
    }
    EXPECT_GT(files, 0u);
    std::string list;
    for (const auto &[code, file] : missing)
        list += "  " + code + " (" + file + ")\n";
    EXPECT_TRUE(missing.empty()) << "codes without a catalogue text:\n" << list;
}

} // namespace
