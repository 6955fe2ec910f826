// The kit's key read with its queue of pushed keys, and the one-key prompts
// built on it.
#pragma once

#include <optional>

#include "maint/kit/kit.h"

// Appends a key to the pushed-key queue.
void push_key(Kit& kit, KeyCode key);
// Empties the pushed-key queue; typed keys stay.
void clear_pushed_keys(Kit& kit);
// The next key: pushed keys first, then the keyboard. Keys that are a menu
// item's global key run its action and are not returned.
KeyCode kit_read_key(Kit& kit);
// Discards typed-ahead keys, then waits for one key; returns its character.
uint8_t wait_key(Kit& kit);
// Waits for one of the valid characters (either case), Enter for the
// default (when there is one), or Esc; echoes the answer at the window's
// cursor. The answer in upper case; none for Esc, or at once when no window
// is open.
std::optional<char> ask_key(Kit& kit, const char* valid, char default_char);
