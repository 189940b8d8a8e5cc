// Loans: dating, anniversaries and the game-state record.
#include "sim/loan.h"

#include "engine/platform/bin_file.h"

#include <cmath>
#include <cstring>

namespace {
// Creates, ages and stores loans. A new loan takes the current date, moved off 29 February, and
// each anniversary adds interest to what is owed. Saving writes six dwords (amount, rate bits,
// interest, month, day, year), and the loading constructor must read them in the same order.
GameDate loan_date(const GameDate& d) {
    GameDate out = date_only(d);
    if (out.month == 2 && out.day == 29) out.day = 28;
    return out;
}
} // namespace

cLoan::cLoan(i32 amount_, f32 rate_) : amount(amount_), rate(rate_), begin_date(loan_date(*g_date)) {}

cLoan::cLoan(cBinFile* file, i32 /*version*/) : begin_date(loan_date(*g_date)) {
    i32 v[6] = {0, 0, 0, 0, 0, 0};
    for (i32& x : v) file->read_dword(&x);
    amount = v[0];
    std::memcpy(&rate, &v[1], sizeof rate);
    // Infinity or NaN would make the conversion to an integer in accrue_interest undefined.
    if (!std::isfinite(rate)) rate = 0.1f;
    interest_owed = v[2];
    GameDate d{v[3], v[4], v[5], 0};
    if (is_valid_date(d)) begin_date = loan_date(d);
}

void cLoan::set_begin_date(const GameDate* date) {
    if (date) begin_date = *date;
}

i32 cLoan::accrue_interest() {
    if (!same_day_of_year(begin_date, *g_date)) return 0;
    // Interest is taken on the principal alone: 1000 at 0.1 adds 100 each time, so two
    // anniversaries owe 200.
    i32 add = static_cast<i32>(static_cast<f32>(amount) * rate);
    interest_owed += add;
    return add;
}

u32 cLoan::save(cBinFile* file) const {
    u32 failed = 0;
    auto put = [&](u32 v) {
        // A failed write is counted and the remaining fields are still tried, so the result runs
        // from 0 to 6.
        if (file->write_dword(v) != 4) ++failed;
    };
    put(static_cast<u32>(amount));
    u32 bits;
    std::memcpy(&bits, &rate, sizeof bits);
    put(bits);
    put(static_cast<u32>(interest_owed));
    put(static_cast<u32>(begin_date.month));
    put(static_cast<u32>(begin_date.day));
    put(static_cast<u32>(begin_date.year));
    return failed;
}
