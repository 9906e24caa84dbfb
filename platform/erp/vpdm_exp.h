/* platform/erp/vpdm_exp.h - what crosses between the suite and the ERP's
 * export library ("libvpdm_exp.so" unless the installation names another).
 *
 * A record is a plain array of named text fields. Each field's value is a
 * NUL-terminated text in a buffer of capacity + 1 bytes that the suite owns;
 * the library reads and writes the fields by name, never writes more than
 * capacity characters, and leaves an error text in the field RETURN_CODE
 * when the record has one.
 *
 * Entry points, looked up by name:
 *   int initialize_vesk_interface(void)   1: the ERP session is open
 *   int end_vesk_interface(void)
 *   int generic_func(const char *function, const char *library,
 *                    VpdmExpRecord *record, long *error_kind)
 *   int arr_generic_func(const char *function, const char *library,
 *                        VpdmExpRecords *records, long *error_kind)
 * The function and library names are those of the record's DLL_PARAM rows:
 * the ERP-side function the export library is to run. Results: 1 success,
 * 5 nothing to deliver, anything else a failure with *error_kind set
 * (1: the ERP could not be reached).
 */
#ifndef VPDM_EXP_H
#define VPDM_EXP_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct VpdmExpField {
    const char *name; /* upper case, no trailing blanks */
    char *value;      /* NUL-terminated, capacity + 1 bytes */
    int capacity;     /* characters the value may hold */
} VpdmExpField;

typedef struct VpdmExpRecord {
    int count;
    VpdmExpField *fields;
} VpdmExpRecord;

typedef struct VpdmExpRecords {
    int count;
    VpdmExpRecord *rows;
} VpdmExpRecords;

typedef int (*VpdmExpInitFn)(void);
typedef int (*VpdmExpEndFn)(void);
typedef int (*VpdmExpGenericFn)(const char *function, const char *library, VpdmExpRecord *record, long *error_kind);
typedef int (*VpdmExpArrayFn)(const char *function, const char *library, VpdmExpRecords *records, long *error_kind);

#ifdef __cplusplus
}
#endif

#endif
