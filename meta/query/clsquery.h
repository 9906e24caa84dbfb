// meta/query/clsquery.h - the class statement: chosen attributes of one class
// under the alias "TRG", with its query authorisation, an extra condition and
// an ORDER BY over the chosen attributes of the class's default order.
#pragma once

#include "core/result.h"
#include "meta/query/dqur_types.h"

struct MDscEl;

// attrs: element names are the attributes (none: "*"). statement is
// malloc'ed (free), sel is calloc'ed (free), values a value list
// (DQUR_FreeQueryDescr). extra comes from metadata only.
[[nodiscard]] Rc DCOM_Build_Query_Statement(const char *cls, const char *extra, const MDscEl *attrs, char **statement,
                                            QueryDescrEl **values, SelColumn **sel);
