// mess_capture.h moved to testsupport/mess_capture.h, the home of the tests' shared support.
#pragma once

#include "testsupport/mess_capture.h"
