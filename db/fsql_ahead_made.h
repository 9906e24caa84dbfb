// db/fsql_ahead_made.h - what a select read ahead is made into, shown for
// a comparison of a statement made from a kept plan with one made afresh.
#pragma once

#include <string>

#include "db/fsql_describe.h"

// The select made as FSQL_ReadAheadSelects makes it (`from_plans`: a kept
// plan of its shape refilled where one is held, the plan kept otherwise;
// else made afresh, nothing kept), shown as the result, the rewritten text
// and each input column's type, length, NULL-ness and data bytes. A text
// that cannot be made shows only its failure.
std::string fsql_ahead_made(const FsqlReadAheadSelect &select, bool from_plans);
