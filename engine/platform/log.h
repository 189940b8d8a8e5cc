// The program's log file: every entry appends to the file and closes it again, so the log
// survives a crash up to its last line. The file grows across runs; it is never truncated.
#pragma once

#include <cstdarg>
#include <string>

class cLog {
  public:
    // Appends the opening banner (dashes, the local date and time, dashes).
    explicit cLog(const char* name);
    // Appends the closing banner.
    ~cLog();
    cLog(const cLog&) = delete;
    cLog& operator=(const cLog&) = delete;

    // Appends the local date and time in asctime form ("Fri Dec 18 19:25:18 2026\n").
    void write_time();
    // Appends the formatted text as it stands (callers end their lines themselves). A null log or
    // a null format writes nothing; an entry that cannot be appended is lost without notice.
    static void printf(cLog* log, const char* format, ...) __attribute__((format(printf, 2, 3)));
    void vprintf(const char* format, va_list args);

    const char* name() const { return name_.c_str(); }

  private:
    std::string name_;
};
