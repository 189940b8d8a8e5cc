// The end-to-end tests' event record.
#include "screens/event_record.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
// While the handle is null both record functions return at once, so callers need no check of their
// own.
std::FILE* s_record = nullptr; // not reset: open for the whole run
} // namespace

void open_event_record() {
    if (s_record) return;
    // A failed fopen leaves the handle null: recording stays off and a later call tries again.
    if (const char* path = std::getenv("QV_EVENT_LOG")) s_record = std::fopen(path, "a");
}

bool event_record_open() {
    return s_record != nullptr;
}

void record_event(uintptr_t target, unsigned message, intptr_t p1, intptr_t p2) {
    if (!s_record) return;
    std::fprintf(s_record, "%" PRIuPTR " %u %" PRIdPTR " %" PRIdPTR "\n", target, message, p1, p2);
    // Without the flush, buffered lines would be lost if the program crashed.
    std::fflush(s_record);
}

void record_note(const char* format, ...) {
    if (!s_record) return;
    va_list args;
    va_start(args, format);
    std::vfprintf(s_record, format, args);
    va_end(args);
    std::fputc('\n', s_record);
    std::fflush(s_record);
}
