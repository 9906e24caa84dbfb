// mbc/mbc_editor_methods.h - the registration of the rule-editing script
// methods (rule rows, rule objects and affected parents, affected-object
// lists).
#pragma once

#include "core/result.h"

[[nodiscard]] Rc TOP_RegisterEditorMethods();
