// The game state's checksum for the screens' tests: for now the soak's (tools/soak/soak.h),
// whose checks file is compiled into the test; once the simulation library carries it under the
// same name, this include is the line that changes.
#pragma once

#include "tools/soak/soak.h"
