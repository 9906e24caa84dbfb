// db/schema_tool.cpp — console, log and procedure files of the schema tools.
#include "db/schema_tool.h"
#include "core/privfile.h"

#include <dirent.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <memory>

#include "core/strutil.h"

// Gives the schema tools their console and log output, their line input and their access to the
// procedure files. One static state object is shared by the whole run; the log functions read the
// file name from it on each call, so it must be set before the log is reset or written. Procedure
// files are found whatever the case of their names, and their text is then cut down to one
// engine's section.
SchemaToolState &SCHEMA_ToolState()
{
    static SchemaToolState state;
    return state;
}

void SCHEMA_Print(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A prompt has no newline at its end, so without the flush it could stay in the buffer while
    // the program waits for input.
    std::fflush(stdout);
}

bool SCHEMA_NameTooLong(const std::string &name, size_t limit, const char *what)
{
    if (name.size() <= limit)
        return false;
    std::printf("The %s is longer than %zu characters.\n", what, limit);
    std::fflush(stdout);
    return true;
}

bool SCHEMA_ReadLine(std::string &line)
{
    line.clear();
    int c;
    while ((c = std::getchar()) != EOF) {
        if (c == '\n')
            return true;
        line += static_cast<char>(c);
    }
    // A last line that ends without a newline still counts; false means the input ended with
    // nothing read.
    return !line.empty();
}

std::string SCHEMA_PromptLine(const char *prompt)
{
    SCHEMA_Print(prompt);
    std::string line;
    SCHEMA_ReadLine(line);
    // Also removes the carriage return that a line with CRLF ending leaves behind.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r' || line.back() == '\n'))
        line.pop_back();
    return line;
}

bool SCHEMA_IsYes(std::string_view answer)
{
    return !answer.empty() && (answer[0] == 'y' || answer[0] == 'Y');
}

bool SCHEMA_EqualsIgnoringCase(const std::string &a, const std::string &b)
{
    return str_icmp(a.c_str(), b.c_str()) == 0;
}

namespace {

bool logSwitchedOff()
{
    const std::string &name = SCHEMA_ToolState().logFile;
    // An empty name or one starting with a dash, such as "-", means no log.
    return name.empty() || name[0] == '-';
}

} // namespace

void SCHEMA_LogReset()
{
    if (!logSwitchedOff())
        std::remove(SCHEMA_ToolState().logFile.c_str());
}

void SCHEMA_LogAppend(std::string_view entry)
{
    if (logSwitchedOff())
        return;
    std::FILE *file = private_fopen(SCHEMA_ToolState().logFile.c_str(), "a");
    if (file == nullptr)
        return;
    std::fwrite(entry.data(), 1, entry.size(), file);
    std::fclose(file);
}

std::string SCHEMA_FindFileIgnoringCase(std::string_view name, const std::string &folder)
{
    const std::string prefix = folder.empty() ? std::string() : folder + "/";
    // The exact spelling is tried first, which saves reading the directory in the usual case.
    if (access((prefix + std::string(name)).c_str(), R_OK) == 0)
        return prefix + std::string(name);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(opendir(folder.empty() ? "." : folder.c_str()), closedir);
    if (!dir)
        return {};
    while (const dirent *entry = readdir(dir.get())) {
        const std::string path = prefix + entry->d_name;
        // An unreadable match is passed over, so another spelling of the name can still be found.
        if (SCHEMA_EqualsIgnoringCase(entry->d_name, std::string(name)) && access(path.c_str(), R_OK) == 0)
            return path;
    }
    return {};
}

bool SCHEMA_ProcedureFilesPresent()
{
    if (!SCHEMA_FindFileIgnoringCase("Time.pro").empty() && !SCHEMA_FindFileIgnoringCase("Upper.pro").empty())
        return true;
    SCHEMA_Print(
        "Cannot find the files: Time.pro or Upper.pro. \n You should run the create from the bin directory of VeskZUV");
    return false;
}

std::string SCHEMA_ProcedureSection(std::string_view fileText, std::string_view engine)
{
    static constexpr std::string_view marker = "-- engine:";
    std::string section;
    bool inSection = false;
    size_t pos = 0;
    while (pos < fileText.size()) {
        size_t end = fileText.find('\n', pos);
        if (end == std::string_view::npos)
            end = fileText.size();
        std::string_view line = fileText.substr(pos, end - pos);
        // Steps over the newline. For "ab\ncd" the second line starts at 3 and ends at 5, and
        // position 6 then ends the loop.
        pos = end + 1;
        if (line.substr(0, marker.size()) == marker) {
            std::string_view name = line.substr(marker.size());
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
                name.remove_prefix(1);
            while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
                name.remove_suffix(1);
            // Each marker line switches copying on or off, so text before the first marker is
            // dropped and several sections for one engine are joined.
            inSection = SCHEMA_EqualsIgnoringCase(std::string(name), std::string(engine));
            continue;
        }
        if (!inSection || line.substr(0, 2) == "--")
            continue;
        section.append(line);
        section += '\n';
    }
    // Trimming both ends turns a section of blank lines into an empty text, which the caller takes
    // as nothing to send.
    while (!section.empty() && std::isspace(static_cast<unsigned char>(section.back())))
        section.pop_back();
    size_t first = 0;
    while (first < section.size() && std::isspace(static_cast<unsigned char>(section[first])))
        ++first;
    return section.substr(first);
}

std::string SCHEMA_ErrorText(long code, std::string_view message)
{
    std::string text = "Error No. " + std::to_string(code) + "\n";
    text.append(message);
    text += '\n';
    return text;
}
