#ifndef HELDKEYS_H
#define HELDKEYS_H

struct KeyBindings;

// Whether the keys of a navigation command are held now. Each test reads the key state at
// the moment it is called (FWIsKeyDown, so a command bound to F1 is also active while the
// right mouse button is held); the preview asks anew at every step of a drag.
bool IsPanKeyDown(const KeyBindings& bindings);
bool IsPanHKeyDown(const KeyBindings& bindings);
bool IsPanVKeyDown(const KeyBindings& bindings);
bool IsZoomKeyDown(const KeyBindings& bindings);
bool IsRotateKeyDown(const KeyBindings& bindings);

#endif
