// methods/admin/clsdflt_choose.h - the choices of the class-defaults frame: the
// class whose defaults are edited, and an attribute of it that has no
// default yet.
//
// Offered classes: every class of the catalogue not named in ZZ_DFLT_TABLE
// that has an attribute outside "ZZ_..." that is no key of any of its
// identifiers. Offered attributes: those of the class but the keys of its
// first identifier, "ZZ_..." and DB_ZZ_ID, and those the list already has.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

// The classes that can take attribute defaults, in CLASS_ID order; 1, 3.
[[nodiscard]] Rc CLSD_ClassesWithDefaults(std::vector<std::string> &classes);
// Lets the user choose one of them: 1 with the class and its title, 5 none chosen, 3.
[[nodiscard]] Rc CLSD_ChooseClass(MethCtx *ctx, std::string &cls, std::string &title);

// Script method "AddAttrDefault".
[[nodiscard]] Rc METH_AddAttrDefault(MethCtx *ctx, uint16_t group);
