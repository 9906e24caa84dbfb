// obj_fixture.h moved to testsupport/obj_fixture.h, the home of the tests' shared support.
#pragma once

#include "testsupport/obj_fixture.h"
