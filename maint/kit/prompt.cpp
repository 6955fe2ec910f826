// The kit's key read, the pushed-key queue and the one-key prompts.
#include "maint/kit/prompt.h"

#include <cctype>
#include <cstring>
#include <new>

#include "maint/kit/menu.h"
#include "maint/kit/window.h"

namespace {

constexpr uint8_t kEnterChar = 0x0D;
constexpr uint8_t kEscChar = 0x1B;

int upper(int c) {
    return std::toupper(static_cast<unsigned char>(c));
}

}  // namespace

int push_key(Kit& kit, KeyCode key) {
    try {
        kit.pushed_keys.push_back(key);
    } catch (const std::bad_alloc&) {
        kit.status = kStatusQueueFull;
        return 1;
    }
    kit.status = kStatusOk;
    return 0;
}

void clear_pushed_keys(Kit& kit) {
    kit.pushed_keys.clear();
    kit.status = kStatusOk;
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
        if (!menu_run_global_key(kit, key))
            return key;
    }
}

int wait_key(Kit& kit) {
    discard_typed_ahead(*kit.machine->console);
    return key_char(kit_read_key(kit));
}

int ask_key(Kit& kit, const char* valid, int default_char) {
    KitWindow* w = active_window(kit);
    if (!w) {
        kit.status = kStatusNoWindow;
        return 0;
    }
    kit_cursor_underline(kit);
    window_show_cursor(kit, *w);
    int answer = 0;
    while (answer == 0) {
        uint8_t ch = key_char(kit_read_key(kit));
        if (ch == kEscChar && kit.escape_enabled) {
            kit.status = kStatusOk;
            return 0;
        }
        if (ch == kEnterChar && default_char != 0) {
            answer = upper(default_char);
            break;
        }
        if (ch == 0)
            continue;
        for (const char* v = valid; *v != '\0'; ++v)
            if (upper(*v) == upper(ch))
                answer = upper(ch);
    }
    // Echo the answer where the cursor waits, and step the cursor on.
    w = active_window(kit);
    int b = window_border_width(*w);
    kit_put_cell(kit, w->srow + b + w->cursor_row, w->scol + b + w->cursor_col,
                 static_cast<uint8_t>(answer), w->text_attr);
    if (w->cursor_col + 1 < window_inside_cols(*w))
        ++w->cursor_col;
    window_show_cursor(kit, *w);
    kit.status = kStatusOk;
    return answer;
}
