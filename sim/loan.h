// A loan of the mall: principal, yearly rate, the simple interest owed so far and the day it was
// taken; interest is added on each anniversary and paid with the principal on repayment.
#pragma once

#include "sim/game_date.h"

class cBinFile;

class cLoan {
  public:
    // Dated today; a loan taken on 29 February is dated 28 February so that it has an
    // anniversary every year.
    cLoan(i32 amount, f32 rate);
    // A loan from a game-state file; failed reads latch in the file's error flag and keep the
    // values read so far (a read date that is no calendar day is replaced by today's).
    cLoan(cBinFile* file, i32 version);
    virtual ~cLoan() = default;
    cLoan(const cLoan&) = delete;
    cLoan& operator=(const cLoan&) = delete;

    void set_begin_date(const GameDate* date);
    // On the anniversary (month and day of the current date, any year): interest owed +=
    // amount x rate, truncated; answers what it added (0 on other days).
    i32 accrue_interest();
    // The failed writes.
    u32 save(cBinFile* file) const;
    // Principal and interest owed.
    i32 debt() const { return amount + interest_owed; }

    i32 amount = 0;
    f32 rate = 0.1f;
    i32 interest_owed = 0;
    GameDate begin_date;
    cLoan* next = nullptr;
    cLoan* prev = nullptr;
};
