// The one-level undo of construction: the last building or demolition registers a handler and
// its target; 'U' runs it once. Registering replaces whatever was pending.
//
// Lifetime: an action owns a target object it took out of the game (a removed object, a
// backup record) and deletes it when it is dropped without running; it borrows a target it put
// into the game. Integer targets (a floor and an amount) own nothing.
#pragma once

#include "engine/platform/types.h"

using UndoHandler = i32 (*)(void* target);
using UndoTargetDeleter = void (*)(void* target);

class cUndoAction {
  public:
    cUndoAction() = default;
    // Deletes an owned target that was never given back.
    virtual ~cUndoAction();
    cUndoAction(const cUndoAction&) = delete;
    cUndoAction& operator=(const cUndoAction&) = delete;

    UndoHandler handler = nullptr;
    void* target = nullptr;
    cUndoAction* next = nullptr;              // never set: the undo is one level deep
    UndoTargetDeleter owned_target = nullptr; // set: the action owns the target
};

extern cUndoAction* g_undo_action; // reset by clear_undo_action

// A new pending action; the one pending before is dropped. With delete_target the action owns
// the target and frees it with that function unless the handler runs.
void set_undo_action(void* target, UndoHandler handler, UndoTargetDeleter delete_target = nullptr);
// Runs the pending action once; false when none is pending. Whatever is pending once the
// handler returns (its own registrations included) is dropped: there is no redo.
bool undo_last_action();
// Drops the pending action (end of a game, a new mall).
void clear_undo_action();
// Drops the pending action when its target is `target` (a handler called directly).
void drop_undo_for(const void* target);
// Integer targets: the floor in the upper half of the pointer's bits and the amount in the lower
// half, so that no amount reaches the floor.
static_assert(sizeof(intptr_t) >= 8, "an integer undo target holds two 32-bit numbers");
inline void* undo_int_target(i32 floor, i32 amount) {
    const u64 bits = (static_cast<u64>(static_cast<u32>(floor)) << 32) | static_cast<u32>(amount);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
}
inline i32 undo_int_floor(const void* target) {
    return static_cast<i32>(static_cast<u32>(static_cast<u64>(reinterpret_cast<uintptr_t>(target)) >> 32));
}
inline i32 undo_int_amount(const void* target) {
    return static_cast<i32>(static_cast<u32>(reinterpret_cast<uintptr_t>(target)));
}
// floor * 100000 + amount, the one number the target used to be; exact while the amount is
// below 100000 and the sum fits (read the parts for anything else).
inline i32 undo_int_value(const void* target) {
    return static_cast<i32>(static_cast<i64>(undo_int_floor(target)) * 100000 + undo_int_amount(target));
}
