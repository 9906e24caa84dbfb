// fsql_fixture.h moved to testsupport/fsql_fixture.h, the home of the tests' shared support.
#pragma once

#include "testsupport/fsql_fixture.h"
