// vpdmecho - the demo tool "ECHO": prints each argument on a line of its own
// between "[" and "]", so that an argument holding blanks shows as one. With
// VPDM_ECHO_FILE set the lines are appended to that file as well.
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    std::FILE *copy = nullptr;
    if (const char *path = std::getenv("VPDM_ECHO_FILE"); path != nullptr && *path != '\0')
        copy = std::fopen(path, "a");
    for (int i = 1; i < argc; ++i) {
        std::printf("[%s]\n", argv[i]);
        if (copy != nullptr)
            std::fprintf(copy, "[%s]\n", argv[i]);
    }
    if (copy != nullptr)
        std::fclose(copy);
    return 0;
}
