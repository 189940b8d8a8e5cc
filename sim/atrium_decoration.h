// The atriums of the mall while a special event runs.
#pragma once

#include "engine/platform/types.h"

class cMall;

// Every atrium of the mall shows the atrium-catalogue entry with that id as its decoration.
void decorate_atriums(cMall& mall, i32 decoration);
// Every atrium shows its own centrepiece again.
void restore_atrium_centrepieces(cMall& mall);
