// The kit's key read with its queue of pushed keys, the one-key prompts
// built on it, and the guard that switches Esc off while it lives.
#pragma once

#include <optional>
#include <vector>

#include "common/keys_help.h"
#include "maint/kit/kit.h"

// Appends a key to the pushed-key queue.
void push_key(Kit& kit, KeyCode key);
// Empties the pushed-key queue; typed keys stay.
void clear_pushed_keys(Kit& kit);
// The next key: pushed keys first, then the keyboard. Keys that are a menu
// item's global key run its action and are not returned; so are Ctrl-L,
// which has the whole screen repainted, and F1 while a help topic is named,
// which shows its help.
KeyCode kit_read_key(Kit& kit);

// The topic of no help: F1 is read as a key.
inline constexpr int kNoHelpTopic = -1;

// Names the help topic of the screen that reads keys for its lifetime.
class HelpTopic {
  public:
    HelpTopic(Kit& kit, int topic) : kit_(kit) { kit.help_topics.push_back(topic); }
    ~HelpTopic() { kit_.help_topics.pop_back(); }
    HelpTopic(const HelpTopic&) = delete;
    HelpTopic& operator=(const HelpTopic&) = delete;

  private:
    Kit& kit_;
};
// Switches Esc off (escape_enabled) for its lifetime and puts the switch
// back as it was.
class EscapeOff {
  public:
    explicit EscapeOff(Kit& kit) : kit_(kit), was_(kit.escape_enabled) {
        kit.escape_enabled = false;
    }
    ~EscapeOff() { kit_.escape_enabled = was_; }
    EscapeOff(const EscapeOff&) = delete;
    EscapeOff& operator=(const EscapeOff&) = delete;

  private:
    Kit& kit_;
    bool was_;
};

// Discards typed-ahead keys, then waits for one key, F1 too; returns its
// character.
uint8_t wait_key(Kit& kit);
// Waits for one of the valid characters (either case), Enter for the
// default (when there is one), or Esc; echoes the answer at the window's
// cursor. The answer in upper case; none for Esc, or at once when no window
// is open.
std::optional<char> ask_key(Kit& kit, const char* valid, char default_char);
// The F1 lines of ask_key's keys (not Esc, whose meaning the screen names).
std::vector<KeyHelpLine> ask_key_help();
