// methods/admin/class_titles_meth.h - a list whose rows hold a class id shows
// the class by its title in a column of its own.
//
// Script method "AdmClassTitles": for each row of the target list, the
// column named by the option TO gets the title of the class whose id is in
// the column named by FROM (the dictionary's title, else the id itself). The
// id stays in its column, so what the list stores or saves is untouched; TO
// is for display only. Options missing or naming no column of the list:
// S-0026-COMM-NOOPTIONS.
#pragma once

#include <cstdint>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc ADM_ClassTitles(MethCtx *ctx, uint16_t group);
