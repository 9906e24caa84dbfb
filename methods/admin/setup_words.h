// methods/admin/setup_words.h - the words of a coded setup preference in its
// combo box.
//
// "SetupPrefWords" is a loader of FillCBox (its option FUNCTION): the values
// of the field's user-defined type, as the standard loader gives them,
// after a first blank entry that stands for "not set" (the field's empty
// value, stored as an empty preference value).
#pragma once

#include "core/result.h"
#include "meta/methods/meth_ctx.h"

[[nodiscard]] Rc SETUP_PrefWordsLoad(MethCtx *ctx);
// Registers the loader under its script name.
[[nodiscard]] Rc SETUP_RegisterLoaders();
