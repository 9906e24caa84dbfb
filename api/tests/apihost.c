/* apihost.c - a host program of the library for the tests: built from the
 * header and -lvpdmapi only, as a daemon, a Java VM or a CAD host loads it.
 *
 *   apihost DATABASE question   connects, asks the common question over one
 *                               collected line and prints "answer=N"; then
 *                               prints what its own standard input still
 *                               holds ("stdin=TEXT", read within a second)
 *   apihost DATABASE notify     connects and shows a notification through
 *                               the GUI set's routine
 *
 * Both print "qt=0" or "qt=1" after connecting and before disconnecting:
 * whether a Qt library is mapped into the process.
 *
 * Exit status: 0 done, 1 no connection, 2 usage.
 */
#include <poll.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "vpdmapi.h"

static int qt_loaded(void)
{
    FILE *maps = fopen("/proc/self/maps", "r");
    char line[4096];
    int found = 0;
    if (maps == NULL)
        return -1;
    while (!found && fgets(line, sizeof line, maps) != NULL)
        found = strstr(line, "/libQt") != NULL;
    fclose(maps);
    return found;
}

/* What standard input holds now, without waiting for more than a second. */
static void print_stdin(void)
{
    struct pollfd in = {STDIN_FILENO, POLLIN, 0};
    char text[64] = "";
    if (poll(&in, 1, 1000) == 1 && (in.revents & POLLIN)) {
        const ssize_t n = read(STDIN_FILENO, text, sizeof text - 1);
        text[n > 0 ? n : 0] = '\0';
        text[strcspn(text, "\r\n")] = '\0';
    }
    printf("stdin=%s\n", text);
}

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    if (PRL_Connect(argv[1], "apihost") != 1)
        return 1;
    printf("qt=%d\n", qt_loaded());
    if (strcmp(argv[2], "question") == 0) {
        int32_t answer = -1;
        PRL_MsgPutIntoBuffer("Proceed?");
        PRL_MsgCommonQuestion(&answer);
        printf("answer=%d\n", (int)answer);
        fflush(stdout);
        print_stdin();
    } else if (strcmp(argv[2], "notify") == 0) {
        MessBufferLine line = "I-0001  Notified";
        DCOM_Uif_DisplayNotification(&line, 1);
    }
    printf("qt=%d\n", qt_loaded());
    PRL_Disconnect();
    PRL_EndPrlAPISession();
    return 0;
}

/* Under the leak checker: the font library keeps its caches for the life of
 * the process. */
const char *__lsan_default_suppressions(void)
{
    return "leak:libfontconfig\n";
}
