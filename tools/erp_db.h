// tools/erp_db.h - the statements of the ERP interface: bound values only.
//
// Selects read through the row helpers of the product structures
// (product/copybom_db.h); other statements run here with the same kind of
// bound values. A statement's end is the caller's: nothing commits here.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"
#include "product/copybom_db.h"

struct MDscEl;

namespace erp {

using cbom::Bind;
using cbom::Row;

// Runs a statement that returns no rows; values "&1", "&2" ... in the order
// of binds. 1, 5 no row touched, 4 duplicate, 6 lock (rolled back), 0 or 3.
Rc exec(const std::string &text, const std::vector<Bind> &binds);
// The same with values taken from descriptor elements (their own types).
[[nodiscard]] Rc exec_typed(const std::string &text, const std::vector<const MDscEl *> &values);
// A whole record of a table (every column, values empty); null on failure.
Row table_record(const char *table);
// Cuts trailing blanks.
std::string rtrim(const std::string &s);
// Commits or rolls back the run's transaction.
// Commits the pending work: 1, or 3 when the commit fails (nothing of it is
// stored then).
[[nodiscard]] Rc commit();
// The same for a run that fails already: what it wrote is kept when it can
// be, and a failed commit (reported) changes nothing of the run's result.
void commit_after_failure();
void rollback();

} // namespace erp
