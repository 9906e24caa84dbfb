// workflow/router/wf_context_rows.h - the stored context parameters of an
// order's thread read as rows, for the router's context and the context
// methods alike.
#pragma once

#include "core/result.h"

#include <string>
#include <vector>

struct Array;

// Adds to rows the context parameters of the thread and of the whole EO
// ("EO_GLOBAL") in cls, ordered by PARAM_NAME: a row of text elements named
// by fields (the columns read). None found is 1.
[[nodiscard]] Rc WFR_AddContextRows(const std::string &cls, const std::vector<std::string> &fields,
                                    const std::string &eo, const std::string &route, const std::string &thread,
                                    Array *rows);
