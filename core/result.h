// core/result.h - the result codes of the suite, as a type.
//
// Every function of the suite returns an Rc, and a function that fails reports
// its failure once through the message reporter and returns RC_FAILED; its
// callers pass RC_FAILED up without reporting again. Which codes a function
// can return is said at its declaration. The numbers are fixed (stored in
// logs, compared by callers and peers): an exported C function hands out
// rc_number(rc), and a number that comes back from outside becomes a result
// through rc_from_number. A result nobody looks at is a compile error.
#pragma once

#include <iosfwd>

enum class [[nodiscard]] Rc : short{
    db_error = 0,  // a database error the SQL layer logged (the transaction rolled back)
    ok = 1,        // done, found
    refused = 2,   // refused (an update of referenced attributes); "no check applies";
                   // an input/output error of text record files
    failed = 3,    // failed, already reported
    duplicate = 4, // duplicate key
    not_found = 5, // not found, no row, end of data
    locked = 6,    // lock or deadlock, after the rollback
    conflict = 7,  // modification conflict found by the counter check
};

inline constexpr Rc RC_DB_ERROR = Rc::db_error;
inline constexpr Rc RC_OK = Rc::ok;
inline constexpr Rc RC_REFUSED = Rc::refused;
inline constexpr Rc RC_FAILED = Rc::failed;
inline constexpr Rc RC_DUPLICATE = Rc::duplicate;
inline constexpr Rc RC_NOT_FOUND = Rc::not_found;
inline constexpr Rc RC_LOCKED = Rc::locked;
inline constexpr Rc RC_CONFLICT = Rc::conflict;

// What reporting a failure gives: RC_FAILED, so that `return mess_report(...);`
// passes the failure up. A caller that reports and goes on drops it freely.
struct Reported {
    constexpr operator Rc() const noexcept { return RC_FAILED; }
};

// The fixed number of a result, for an exported C function, a log line or a peer.
[[nodiscard]] constexpr short rc_number(Rc rc) noexcept
{
    return static_cast<short>(rc);
}

// A result from its fixed number (a peer's answer, a stored status).
[[nodiscard]] constexpr Rc rc_from_number(int number) noexcept
{
    return static_cast<Rc>(number);
}

// Written to a stream a result is its number, as log lines have always shown it.
template <class Char, class Traits>
std::basic_ostream<Char, Traits> &operator<<(std::basic_ostream<Char, Traits> &os, Rc rc)
{
    return os << rc_number(rc);
}
