// The simulation's upward service record, empty until the game or a test fills it.
#include "sim/sim_services.h"

SimServices g_sim_services{};
