// The diagnostic record of the end-to-end tests (QV_EVENT_LOG=<file>): every event a bare loop
// takes from the application's ring as "target message param1 param2", and notes of what the
// screens did ("menu 502", "notice Not implemented yet."), one line each, flushed at once.
#pragma once

#include <cstdint>

// Opens the record named by QV_EVENT_LOG (appending); nothing when it is not set.
void open_event_record();
bool event_record_open();
void record_event(uintptr_t target, unsigned message, intptr_t p1, intptr_t p2);
// A line of text; nothing while no record is open.
void record_note(const char* format, ...) __attribute__((format(printf, 1, 2)));
