// Taking and repaying the mall's loans (the mall information screen's buttons).
#pragma once

#include "engine/platform/types.h"

class cMall;
class cLoan;

inline constexpr i32 LOAN_AMOUNT = 1000;
inline constexpr f32 LOAN_RATE = 0.1f;

// Principal and interest owed of every loan.
i32 total_debt(const cMall& mall);
// A loan of 1000 at 0.1, its money in the cash, while the debt does not exceed the mall's
// value; null when the bank refuses.
cLoan* take_loan(cMall& mall);
// Pays principal and interest (the interest is the month's loan interest; the principal is
// financing) and deletes the loan.
void repay_loan(cMall& mall, cLoan* loan);
