// The simulation reaches the money door of the world through this name.
#pragma once

#include "world/ledger.h"
