// refused_rows.h - a trigger that makes the database refuse inserting or
// deleting the rows of a table that meet a condition, so that a test sees
// how the bridge handles one failing write among others. The trigger is made
// on a session of its own (both engines).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "testsupport/other_session.h"

namespace cadtest {

// event: "INSERT" or "DELETE"; condition: SQL over the row (ROW.<column>).
inline void refuse_rows(const ScratchDatabase &db, const std::string &table, const std::string &event,
                        std::string condition)
{
    const std::string row = event == "INSERT" ? "NEW." : "OLD.";
    for (std::size_t at; (at = condition.find("ROW.")) != std::string::npos;)
        condition.replace(at, 4, row);
    const std::string name = "refuse_" + table + "_" + event;
    OtherSession other(db);
    ASSERT_TRUE(other.ok());
    if (db.is_pg()) {
        ASSERT_TRUE(other.exec("CREATE FUNCTION " + name + "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE "
                               "EXCEPTION 'refused'; END $$"));
        ASSERT_TRUE(other.exec("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + table +
                               " FOR EACH ROW WHEN (" + condition + ") EXECUTE FUNCTION " + name + "()"));
    } else {
        ASSERT_TRUE(other.exec("CREATE TRIGGER " + name + " BEFORE " + event + " ON " + table + " WHEN " + condition +
                               " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
}

} // namespace cadtest
