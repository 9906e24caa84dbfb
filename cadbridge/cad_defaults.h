// cadbridge/cad_defaults.h - what one long operation keeps of the class
// catalogue while it creates many objects.
#pragma once

#include "core/noncopyable.h"
#include <string>

namespace cad {

// While one lives (the outermost of nested ones counts), the default
// descriptors of documents, datasets and items are built from each class's
// attribute rows and first revision as read the first time, and
// first_revision_of answers from what it read. An operation that creates
// many objects in one call holds one for the call; the catalogue does not
// change under it, since the bridge runs on one thread and changes no class.
class DefaultsMemo : NonCopyable {
public:
    DefaultsMemo();
    ~DefaultsMemo();

private:
    bool outermost_;
};

// The first revision of a class (PRL_SysIDGetStartSec of "REVISION"),
// blanks removed: 1 and not empty, 3 when empty, else the API library's
// result.
int first_revision_of(const char *class_name, std::string &out);

} // namespace cad
