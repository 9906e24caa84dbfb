/* apidemo.c - a small program of the VPDM API library.
 *
 *   apidemo DATABASE USER [PROJECT]
 *
 * Connects to DATABASE (a connect text without password, for example
 * "demo" or "user/@demo@server"), logs in as USER with the password taken
 * from the environment variable VPDM_PASSWORD (never from the command line),
 * builds two rows of attributes, collects them in a result, walks it, prints
 * the messages the library collected, logs out and disconnects.
 *
 * Exit status: 0 done, 1 no connection, 2 log-in refused, 3 other failures.
 *
 * Build: cc apidemo.c -lvpdmapi
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "vpdmapi.h"

static void print_messages(void)
{
    short entry = 0;
    int32_t total = 0;
    PRL_MsgGetBufferLength(&entry, &total);
    if (total <= 0 || entry <= 0)
        return;
    char *lines = malloc((size_t)total);
    if (lines == NULL)
        return;
    PRL_MsgGetBuffer(lines, total, &entry, &total);
    printf("messages:\n");
    for (int32_t at = 0; at + entry <= total; at += entry) {
        const char *line = lines + at;
        if (line[0] != '\0')
            printf("  %.*s\n", entry - 1, line);
    }
    free(lines);
}

static int add_row(ApiQueryHandle *result, const char *key, const char *title)
{
    ApiDescrHandle row;
    PRL_DescrInit(&row);
    int rc = PRL_DescrAddAttr(&row, "ITEM_KEY", key);
    if (rc == 1)
        rc = PRL_DescrAddAttr(&row, "TITLE", title);
    if (rc == 1)
        rc = PRL_QueryAddRow(result, row);
    if (row != NULL)
        PRL_DescrFree(&row);
    return rc;
}

int main(int argc, char **argv)
{
    if (argc < 3) {
        fprintf(stderr, "usage: %s DATABASE USER [PROJECT]  (password in VPDM_PASSWORD)\n", argv[0]);
        return 3;
    }
    printf("%s %s, library %s\n", PRL_ProductNameGet(), PRL_ProductVersionGet(), PRL_APIVersionGet());

    int rc = PRL_Connect(argv[1], "apidemo");
    if (rc != 1) {
        print_messages();
        fprintf(stderr, "connect failed: %d\n", rc);
        return 1;
    }
    const char *password = getenv("VPDM_PASSWORD");
    rc = PRL_Login(argv[2], password != NULL ? password : "", argc > 3 ? argv[3] : NULL);
    if (rc != 1) {
        print_messages();
        fprintf(stderr, "log-in failed: %d\n", rc);
        PRL_Disconnect();
        return 2;
    }

    char user[64];
    int32_t needed = 0;
    PRL_GetCurrentUser(user, (int32_t)sizeof user, &needed);
    printf("logged in as %s (type %d)\n", user, PRL_GetCurrentUserType());

    ApiQueryHandle result = NULL;
    int status = 0;
    if (add_row(&result, "P-100", "Bracket") != 1 || add_row(&result, "P-200", "Mounting plate, long") != 1)
        status = 3;
    int32_t count = 0;
    if (status == 0 && PRL_QueryGetCount(result, &count) == 1)
        printf("%d rows\n", (int)count);
    for (ApiDescrHandle row = status == 0 ? PRL_GoFirst(result) : NULL; row != NULL; row = PRL_GoNext(result)) {
        char key[32], title[64];
        PRL_DescrGetAttr(row, "ITEM_KEY", key, (short)sizeof key, NULL);
        PRL_DescrGetAttr(row, "TITLE", title, (short)sizeof title, NULL);
        printf("  %s  %s\n", key, title);
    }
    PRL_QueryClose(&result);

    PRL_MsgPutIntoBuffer("apidemo done.");
    print_messages();
    PRL_Logout();
    PRL_Disconnect();
    return status;
}
