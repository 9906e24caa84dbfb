// vpdmecho - the demo tool "ECHO": prints each argument on a line of its own
// between "[" and "]", so that an argument holding blanks shows as one. With
// VPDM_ECHO_FILE set the lines are appended to that file as well; with
// VPDM_ECHO_CONTENTS set too, an argument that names a regular file is
// followed there by the file's lines, each after "| " (a tool's interface
// file is gone once the tool has run).
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

namespace {

void copy_contents(std::FILE *to, const char *path)
{
    struct stat st {};
    if (::stat(path, &st) != 0 || !S_ISREG(st.st_mode))
        return;
    std::FILE *from = std::fopen(path, "r");
    if (from == nullptr)
        return;
    char line[1024];
    while (std::fgets(line, sizeof line, from) != nullptr)
        std::fprintf(to, "| %s", line);
    std::fclose(from);
}

} // namespace

int main(int argc, char **argv)
{
    std::FILE *copy = nullptr;
    if (const char *path = std::getenv("VPDM_ECHO_FILE"); path != nullptr && *path != '\0')
        copy = std::fopen(path, "a");
    const char *contents = std::getenv("VPDM_ECHO_CONTENTS");
    const bool with_contents = contents != nullptr && *contents != '\0';
    for (int i = 1; i < argc; ++i) {
        std::printf("[%s]\n", argv[i]);
        if (copy != nullptr) {
            std::fprintf(copy, "[%s]\n", argv[i]);
            if (with_contents)
                copy_contents(copy, argv[i]);
        }
    }
    if (copy != nullptr)
        std::fclose(copy);
    return 0;
}
