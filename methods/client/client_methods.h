// methods/client/client_methods.h - registration of the log-in, project, frame and
// password methods that the client's frames name.
#pragma once

// Registers the handlers into table A of the method engine. 1 or 3.
[[nodiscard]] short GMTH_RegisterClientMethods();
