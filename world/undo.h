// The one-level undo of construction: the last building or demolition registers a handler and
// its target; 'U' runs it once. Registering replaces whatever was pending.
//
// Lifetime: an action owns a target object it took out of the game (a removed object, a
// backup record) and deletes it when it is dropped without running; it borrows a target it put
// into the game. Integer targets (floor * 100000 + amount) own nothing.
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
// Integer targets.
inline void* undo_int_target(i32 floor, i32 amount) {
    return reinterpret_cast<void*>(static_cast<intptr_t>(floor) * 100000 + amount);
}
inline i32 undo_int_value(void* target) {
    return static_cast<i32>(reinterpret_cast<intptr_t>(target));
}
