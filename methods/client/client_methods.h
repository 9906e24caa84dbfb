// methods/client/client_methods.h - registration of the log-in, project, frame and
// password methods that the client's frames name.
#pragma once

#include "core/result.h"

// Registers the handlers into table A of the method engine. 1 or 3.
[[nodiscard]] Rc GMTH_RegisterClientMethods();
