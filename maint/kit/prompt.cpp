// The kit's key read, the pushed-key queue and the one-key prompts.
#include "maint/kit/prompt.h"

#include "common/key_rows.h"
#include "maint/kit/window.h"

namespace {

// What a key does at a one-key prompt.
enum class AskAction { None, Letter, Default, Escape };

// The keys of ask_key, by their character. What Esc does is the screen's
// to say.
constexpr KeyRow<AskAction> kAskKeys[] = {
    {by_chars(0x20, 0xFF), AskAction::Letter, {"Letter asked", "give that answer"}},
    {by_char(kEnterChar), AskAction::Default, {"Enter", "the answer shown"}},
    {by_char(kEscChar), AskAction::Escape},
};

// Shows the help of the innermost topic named; false when there is none.
bool show_help(Kit& kit) {
    if (!kit.show_help || kit.help_topics.empty() || kit.help_topics.back() == kNoHelpTopic)
        return false;
    kit.show_help(kit.help_topics.back());
    return true;
}

}  // namespace

void push_key(Kit& kit, KeyCode key) {
    kit.pushed_keys.push_back(key);
}

void clear_pushed_keys(Kit& kit) {
    kit.pushed_keys.clear();
}

KeyCode kit_read_key(Kit& kit) {
    for (;;) {
        KeyCode key;
        if (!kit.pushed_keys.empty()) {
            key = kit.pushed_keys.front();
            kit.pushed_keys.pop_front();
        } else {
            key = read_key(*kit.machine->console);
        }
        // Ctrl-L by its whole key code: a typed ♀ carries the same byte with
        // scan code 0, and is a character.
        if (key == keys::CtrlL) {
            kit.machine->console->repaint_screen();
            continue;
        }
        if (key == keys::F1 && show_help(kit))
            continue;
        if (kit.run_global_key == nullptr || !kit.run_global_key(kit, key))
            return key;
    }
}

uint8_t wait_key(Kit& kit) {
    // Any key ends the wait: F1 as well.
    HelpTopic none(kit, kNoHelpTopic);
    discard_typed_ahead(*kit.machine->console);
    return key_char(kit_read_key(kit));
}

std::vector<KeyHelpLine> ask_key_help() {
    return key_help_lines(kAskKeys);
}

std::optional<char> ask_key(Kit& kit, const char* valid, char default_char) {
    KitWindow* w = active_window(kit);
    if (!w)
        return std::nullopt;
    kit_cursor_underline(kit);
    window_show_cursor(kit, *w);
    int answer = 0;
    while (answer == 0) {
        const KeyCode key = kit_read_key(kit);
        switch (key_row_action(kAskKeys, key, AskAction::None)) {
            case AskAction::Escape:
                if (kit.escape_enabled)
                    return std::nullopt;
                break;
            case AskAction::Default:
                answer = upper(default_char);
                break;
            case AskAction::Letter:
                for (const char* v = valid; *v != '\0'; ++v)
                    if (upper(*v) == upper(key_char(key)))
                        answer = upper(key_char(key));
                break;
            case AskAction::None:
                break;
        }
    }
    // Echo the answer where the cursor waits, and step the cursor on.
    w = active_window(kit);
    kit_put_cell(kit, window_screen_row(*w, w->cursor_row), window_screen_col(*w, w->cursor_col),
                 static_cast<uint8_t>(answer), w->text_attr);
    if (w->cursor_col + 1 < window_inside_cols(*w))
        ++w->cursor_col;
    window_show_cursor(kit, *w);
    return static_cast<char>(answer);
}
