// cadbridge/cad_revmap.h - what one long operation keeps of the revision map
// file while it looks up and adds many entries.
#pragma once
#include "core/noncopyable.h"

namespace cad {

// While one lives (the outermost of nested ones counts), look-ups of the
// revision map file answer from the entries read once, as long as the file
// stays as it was read or as the bridge's own appends left it; a structure
// save holds one for the call.
class MapFileMemo : NonCopyable {
public:
    MapFileMemo();
    ~MapFileMemo();

private:
    bool outermost_;
};

} // namespace cad
