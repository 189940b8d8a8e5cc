// The one display object.
#include "engine/render/display.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/render/vertex_buffer.h"

// Holds the shared display pointer, null until a display is created.
cDisplay* g_display = nullptr;
