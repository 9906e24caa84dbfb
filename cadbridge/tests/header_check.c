/* header_check.c - cadbridge.h compiled as C11: its record layouts are
 * checked by its static assertions at compile time. */
#include "cadbridge/cadbridge.h"

int cadbridge_header_check(void);
int cadbridge_header_check(void)
{
    CadDocRecord doc;
    doc.eo_mark = 0;
    return (int)sizeof doc + (int)sizeof(CadDsetRecord) + (int)sizeof(CadItemRecord);
}
