// The thick line of sight from anchor a to end point e on a grid (the tiles of a floor or the
// sub-cells of a tile): a Bresenham walk whose every step, and the cells beside it where it steps
// sideways, must pass the probe blocked(x, z, dir). The tile grid probes wider round a sideways
// step (the cell past it along the major axis, and two cells back), since its waypoints are
// random points anywhere in their tiles; inside a tile the step's own cell is probed both ways.
#pragma once

#include "sim/route_search.h"

template <class Blocked>
bool thick_line_clear(i32 ax, i32 az, i32 ex, i32 ez, bool tile_grid, Blocked&& blocked) {
    const i32 ddx = 2 * (ex > ax ? ex - ax : ax - ex), ddz = 2 * (ez > az ? ez - az : az - ez);
    const i32 sx = ex >= ax ? 1 : -1, sz = ez >= az ? 1 : -1;
    const i32 xdir = sx > 0 ? 1 : 3, zdir = sz > 0 ? 2 : 0, diag = diagonal_of(sx, sz);
    // u runs along the major axis (z when ddx < ddz, else x), v along the minor one.
    const bool z_major = ddx < ddz;
    const i32 dmajor = z_major ? ddz : ddx, dminor = z_major ? ddx : ddz;
    const i32 su = z_major ? sz : sx, sv = z_major ? sx : sz;
    const i32 udir = z_major ? zdir : xdir, vdir = z_major ? xdir : zdir;
    const i32 ua = z_major ? az : ax;
    i32 u = ua, v = z_major ? ax : az;
    const auto at = [&](i32 pu, i32 pv, i32 dir) {
        return z_major ? blocked(pv, pu, dir) : blocked(pu, pv, dir);
    };
    i32 err = dmajor / 2;
    for (i32 n = dmajor / 2; n > 0; --n) {
        u += su;
        if (at(u, v, udir)) return false;
        err += dminor;
        if (err < dmajor) continue;
        if (tile_grid) {
            if (at(u + su, v, udir)) return false;
            v += sv;
            for (i32 k = 1; k <= 2; ++k) {
                const i32 qu = u - k * su;
                if (at(qu, v, qu == ua || qu <= 0 ? vdir : diag)) return false;
            }
            if (at(u, v, diag)) return false;
        } else {
            v += sv;
            if (at(u - su, v, vdir) || at(u, v, diag) || at(u, v, xdir) || at(u, v, zdir)) return false;
        }
        err -= dmajor;
    }
    return true;
}
