// Command-line splitting.
#include "engine/platform/command_line.h"

namespace {
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
} // namespace

void split_command_line(char* line, int* argc, char** argv) {
    int words = 0;
    char* p = line;
    while (p && *p) {
        while (*p && is_blank(*p)) ++p;
        if (!*p) break;
        if (words == COMMAND_LINE_SLOTS - 1) break; // keep the last slot for the null entry
        argv[words++] = p;
        while (*p && !is_blank(*p)) ++p;
        if (*p) *p++ = '\0';
    }
    argv[words] = nullptr;
    *argc = words + 1;
}
