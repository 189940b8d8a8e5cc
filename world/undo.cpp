// The one-level undo slot.
#include "world/undo.h"

cUndoAction* g_undo_action = nullptr;

cUndoAction::~cUndoAction() {
    if (owned_target && target) owned_target(target);
}

void set_undo_action(void* target, UndoHandler handler, UndoTargetDeleter delete_target) {
    cUndoAction* a = new cUndoAction;
    a->handler = handler;
    a->target = target;
    a->owned_target = delete_target;
    cUndoAction* old = g_undo_action;
    g_undo_action = a;
    delete old;
}

bool undo_last_action() {
    cUndoAction* a = g_undo_action;
    if (!a) return false;
    // Out of the slot before the handler runs: a handler that registers actions of its own
    // would otherwise delete the action that is running.
    g_undo_action = nullptr;
    a->owned_target = nullptr; // the handler takes the target back
    if (a->handler) a->handler(a->target);
    delete a;
    clear_undo_action(); // whatever the handler registered: no redo
    return true;
}

void clear_undo_action() {
    cUndoAction* a = g_undo_action;
    g_undo_action = nullptr;
    delete a;
}

void drop_undo_for(const void* target) {
    if (g_undo_action && g_undo_action->target == target) {
        g_undo_action->owned_target = nullptr; // the direct call took it back
        clear_undo_action();
    }
}
