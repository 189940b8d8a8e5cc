// The month's figures that the month end collects and pays.
#pragma once

#include "engine/platform/types.h"

class cMap;

// The stores' and specials' share of the month's sales, truncated per unit, their month
// counters reset.
i32 sum_monthly_sales();
// The rent of the stores and specials.
i32 sum_monthly_rent();
i32 monthly_wages();
// The upkeep of the built area of the map: tile weights in 25ths of a dollar, less the
// technology reductions, never below 0.
i32 monthly_upkeep(const cMap* map);
i32 monthly_upkeep();
// The weight of one tile kind in 25ths of a dollar.
i32 upkeep_weight(u16 kind);
