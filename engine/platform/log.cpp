// The append-only log file with its opening and closing banners.
#include "engine/platform/log.h"

#include <cstdio>
#include <ctime>

namespace {
// Each piece of text goes through vprintf, which opens the file by name, appends and closes it
// again for that one call. The constructor and destructor write their banners in several such
// calls, so text that something else appends to the same file can land inside a banner.
const char DASHES_64[] = "----------------------------------------------------------------\n";
const char DASHES_23[] = "-----------------------\n";

// asctime's form, but through the re-entrant, bounded calls.
void format_local_time(char (&out)[64]) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local) || std::strftime(out, sizeof out, "%a %b %e %H:%M:%S %Y\n", &local) == 0)
        std::snprintf(out, sizeof out, "(unknown time)\n");
}
} // namespace

cLog::cLog(const char* name) : name_(name ? name : "") {
    printf(this, "%s", DASHES_64);
    printf(this, "Log file opened at: ");
    write_time();
    printf(this, "%s", DASHES_23);
}

cLog::~cLog() {
    printf(this, "%s", DASHES_23);
    printf(this, "Log file closed cleanly\n");
    printf(this, "%s", DASHES_64);
}

void cLog::write_time() {
    char text[64];
    format_local_time(text);
    printf(this, "%s", text);
}

void cLog::printf(cLog* log, const char* format, ...) {
    if (!log || !format) return;
    va_list args;
    va_start(args, format);
    log->vprintf(format, args);
    va_end(args);
}

void cLog::vprintf(const char* format, va_list args) {
    if (!format) return;
    // Mode a+ creates the file when it is absent and places writes at its end.
    std::FILE* f = std::fopen(name_.c_str(), "a+");
    if (!f) return;
    std::vfprintf(f, format, args);
    std::fclose(f);
}
