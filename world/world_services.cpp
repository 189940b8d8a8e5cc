// The world's services record: every member null until the libraries above fill it.
#include "world/world_services.h"

WorldServices g_world_services = {};
