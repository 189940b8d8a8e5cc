// Moved to tests/support/; kept so that existing tests keep their include.
#pragma once

#include "support/fake_app.h"
