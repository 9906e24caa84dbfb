// core/result.h - the result codes of the suite, by name.
//
// Every function of the suite returns one of these (as a short), and a
// function that fails reports its failure once through the message reporter
// and returns RC_FAILED; its callers pass RC_FAILED up without reporting
// again. Which codes a function can return is said at its declaration; the
// numbers are fixed (stored in logs, compared by callers and peers), so the
// names are only names.
#pragma once

enum ResultCode : short {
    RC_DB_ERROR = 0,  // a database error the SQL layer logged (the transaction rolled back)
    RC_OK = 1,        // done, found
    RC_REFUSED = 2,   // refused (an update of referenced attributes); "no check applies";
                      // an input/output error of text record files
    RC_FAILED = 3,    // failed, already reported
    RC_DUPLICATE = 4, // duplicate key
    RC_NOT_FOUND = 5, // not found, no row, end of data
    RC_LOCKED = 6,    // lock or deadlock, after the rollback
    RC_CONFLICT = 7,  // modification conflict found by the counter check
};
