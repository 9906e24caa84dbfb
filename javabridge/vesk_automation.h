/* vesk_automation.h - the automation backend of the ERP bridge (Ole natives).
 *
 * There is no OLE on Linux: the ERP's automation server is played by a
 * plug-in shared library that JavaVpdmApi.ini names per program id (section
 * [Automation], keys "Vesk.Application", "Vesk4.Application", each with or
 * without ".<name>"). The bridge loads it with dlopen and calls its one
 * plain C factory, which makes an object answering method calls and
 * property reads by dispatch id, as the automation interface would.
 *
 * Every operation returns 0 when the call was carried, else an automation
 * error number (the bridge shows it and fails the call).
 */
#ifndef VESK_AUTOMATION_H
#define VESK_AUTOMATION_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VeskAutomation VeskAutomation;

typedef struct VeskAutomationOps {
    /* A method: its texts as arguments, its 32-bit result. */
    int32_t (*invoke)(VeskAutomation *self, int32_t dispid, int32_t argc, const char *const *argv, int32_t *result);
    /* A text property: *text points at the object's own text, valid until
     * the next call on the object. */
    int32_t (*get_text)(VeskAutomation *self, int32_t dispid, const char **text);
    /* A number property. */
    int32_t (*get_number)(VeskAutomation *self, int32_t dispid, int32_t *value);
    /* Releases the object. */
    void (*release)(VeskAutomation *self);
} VeskAutomationOps;

struct VeskAutomation {
    const VeskAutomationOps *ops;
};

/* The factory every backend exports: the object for the program id, or NULL. */
#define VESK_AUTOMATION_FACTORY "vesk_automation_create"
typedef VeskAutomation *(*VeskAutomationCreate)(const char *program_id);

#ifdef __cplusplus
}
#endif

#endif /* VESK_AUTOMATION_H */
