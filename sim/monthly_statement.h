// One month's financial statement: the spending by kind, the income, the cash, value and rating
// at the month's end, and the profit; the mall keeps them newest first.
#pragma once

#include "engine/platform/types.h"

class cBinFile;

class cMonthlyStatement {
  public:
    cMonthlyStatement(i32 month, i32 year);
    // A statement from a game-state file; the rating is read from version 1210 on. A read
    // failure leaves the fields read so far and is logged; failed() tells the reader.
    cMonthlyStatement(cBinFile* file, i32 version);
    virtual ~cMonthlyStatement() = default;
    cMonthlyStatement(const cMonthlyStatement&) = delete;
    cMonthlyStatement& operator=(const cMonthlyStatement&) = delete;

    // The failed writes.
    u32 save(cBinFile* file) const;
    bool failed() const { return m_failed; }
    // Everything spent this month: the fields construction to loan interest.
    i32 spending() const;

    i32 construction = 0;
    i32 upkeep = 0;
    i32 wages = 0;
    i32 marketing = 0;
    i32 events = 0;
    i32 research = 0;
    i32 other = 0;
    i32 loan_interest = 0; // the interest paid with the month's repayments
    i32 rent = 0;
    i32 sales = 0;
    i32 cash = 0;
    i32 value = 0;
    i32 rating = 0;
    i32 profit = 0; // rent + sales - spending()
    i32 month = 0;
    i32 year = 0;
    cMonthlyStatement* next = nullptr;
    cMonthlyStatement* prev = nullptr;

  private:
    bool m_failed = false;
};
