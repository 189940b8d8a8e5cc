// Loans of the game state: the daily anniversaries, taking and repaying.
#include "sim/loan.h"
#include "sim/loans.h"
#include "world/ledger.h"
#include "world/mall.h"

// Keeps the mall's loan list and its money in agreement: anniversaries raise only the debt, while
// cash moves when a loan is taken or repaid.
i32 cMall::accrue_loan_interest() {
    i32 sum = 0;
    for (cLoan* l = loans; l; l = l->next) sum += l->accrue_interest();
    return sum;
}

i32 total_debt(const cMall& mall) {
    i64 debt = 0;
    for (const cLoan* l = mall.loans; l; l = l->next) debt += l->debt();
    // Summed in 64 bits and capped, so a huge debt cannot wrap negative and pass the check in
    // take_loan.
    return debt > INT32_MAX ? INT32_MAX : static_cast<i32>(debt);
}

cLoan* take_loan(cMall& mall) {
    // Tests the debt before the new loan, so debt equal to value is still accepted.
    if (total_debt(mall) > mall.value) return nullptr;
    auto* loan = new cLoan(LOAN_AMOUNT, LOAN_RATE);
    mall.add_loan(loan);
    credit(mall, LOAN_AMOUNT, MONEY_BORROWED);
    return loan;
}

void repay_loan(cMall& mall, cLoan* loan) {
    if (!loan) return;
    mall.remove_loan(loan);
    charge(mall, loan->amount, MONEY_PRINCIPAL_REPAID);
    charge(mall, loan->interest_owed, MONEY_LOAN_INTEREST);
    delete loan;
}
