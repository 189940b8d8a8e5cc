// The line loop of the table readers (included by table_reader.h).
#pragma once

#include "engine/platform/bin_file.h"
#include "sim/sim_services.h"

template <class Fn> i32 for_each_table_line(cBinFile* file, Fn fn) {
    char line[TABLE_LINE_MAX + 1];
    i32 lines = 0;
    for (;;) {
        sim_pump_messages();
        if (file->get_one_line(line, sizeof line) <= 0) break;
        ++lines;
        fn(static_cast<const char*>(line));
    }
    return lines;
}
