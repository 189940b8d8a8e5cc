// Monthly statements and their game-state record.
#include "sim/monthly_statement.h"

#include "engine/platform/application.h"
#include "engine/platform/bin_file.h"
#include "engine/platform/log.h"

// Moves one month's figures to and from a game-state file as a fixed run of 32-bit values; the
// reading constructor and save list the fields in the same order and must change together.
cMonthlyStatement::cMonthlyStatement(i32 month_, i32 year_) : month(month_), year(year_) {}

cMonthlyStatement::cMonthlyStatement(cBinFile* file, i32 version) {
    i32* order[] = {&month, &year,          &construction, &upkeep, &wages, &marketing, &events, &research,
                    &other, &loan_interest, &rent,         &sales,  &cash,  &value,     &profit};
    for (i32* f : order)
        if (file->read_dword(f) != 4) m_failed = true;
    // Older records end before the rating; reading on would eat into whatever follows.
    if (version >= 1210 && file->read_dword(&rating) != 4) m_failed = true;
    if (m_failed) cLog::printf(g_app ? g_app->log : nullptr, "ERROR loading monthly financial statement!\n");
}

i32 cMonthlyStatement::spending() const {
    // Rent and sales are income and stay out; profit is taken against this sum.
    return construction + upkeep + wages + marketing + events + research + other + loan_interest;
}

u32 cMonthlyStatement::save(cBinFile* file) const {
    const i32 order[] = {month, year,          construction, upkeep, wages, marketing, events, research,
                         other, loan_interest, rent,         sales,  cash,  value,     profit, rating};
    u32 failed = 0;
    for (i32 v : order)
        if (file->write_dword(v) != 4) ++failed;
    return failed;
}
