// The platform library's record of calls upward, empty until the libraries above fill it.
#include "engine/platform/platform_services.h"

PlatformServices g_platform_services = {};
