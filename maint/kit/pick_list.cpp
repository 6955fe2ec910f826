// The pick list: layout, bar movement, first-letter search and the choice.
#include "maint/kit/pick_list.h"

#include <algorithm>

#include "common/key_rows.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"

namespace {

// What a key does in a pick list.
enum class PickAction {
    None,
    Previous,
    Next,
    First,
    Last,
    Choose,
    Escape,
    Letter,
};

constexpr KeyHelpLine kPreviousHelp{"Up, Left", "previous item"};
constexpr KeyHelpLine kNextHelp{"Down, Right", "next item"};
constexpr KeyHelpLine kEndsHelp{"Home, End", "first, last item"};

// The keys of a pick list: the moving keys by their code, Enter and Esc by
// their character; any other character is searched among the texts' first
// letters. What Esc and the letters do is the screen's to say.
constexpr KeyRow<PickAction> kPickKeys[] = {
    {by_code(keys::Up), PickAction::Previous, kPreviousHelp},
    {by_code(keys::Left), PickAction::Previous, kPreviousHelp},
    {by_code(keys::Down), PickAction::Next, kNextHelp},
    {by_code(keys::Right), PickAction::Next, kNextHelp},
    {by_code(keys::Home), PickAction::First, kEndsHelp},
    {by_code(keys::End), PickAction::Last, kEndsHelp},
    {by_char(kEnterChar), PickAction::Choose, {"Enter", "choose the item"}},
    {by_char(kEscChar), PickAction::Escape},
    {by_chars(0x01, 0xFF), PickAction::Letter},
};

// The open list: its texts, window and bar.
struct OpenList {
    const std::vector<std::string>& texts;
    int count = 0;
    int width = 0;  // of the longest text, the width of every bar
    int top = 0;
    int bar = 0;
    uint8_t text_attr = 0;
    uint8_t bar_attr = 0;
};

// Draws the items in view, the bar's item in the bar attribute.
void draw_items(Kit& kit, const KitWindow& w, const OpenList& list) {
    int rows = window_inside_rows(w);
    for (int r = 0; r < rows && list.top + r < list.count; ++r) {
        int i = list.top + r;
        const std::string& text = list.texts[static_cast<size_t>(i)];
        int length = static_cast<int>(text.size());
        uint8_t attr = i == list.bar ? list.bar_attr : list.text_attr;
        for (int c = 0; c < list.width; ++c)
            kit_put_cell(kit, window_screen_row(w, r), window_screen_col(w, c),
                         c < length ? static_cast<uint8_t>(text[static_cast<size_t>(c)]) : ' ',
                         attr);
    }
    bios_set_cursor_position(*kit.video->display, window_screen_row(w, list.bar - list.top),
                             window_screen_col(w, 0));
}

// Moves the bar, scrolling so that it stays in view.
void move_bar(OpenList& list, int to, int rows) {
    list.bar = std::clamp(to, 0, list.count - 1);
    if (list.bar < list.top)
        list.top = list.bar;
    if (list.bar >= list.top + rows)
        list.top = list.bar - rows + 1;
}

// The next item after the bar, round to the one before it, whose first
// character matches; -1 when none.
int find_first_letter(const OpenList& list, uint8_t ch) {
    for (int k = 1; k < list.count; ++k) {
        int i = (list.bar + k) % list.count;
        const std::string& text = list.texts[static_cast<size_t>(i)];
        if (!text.empty() && upper(text[0]) == upper(ch))
            return i;
    }
    return -1;
}

}  // namespace

std::vector<KeyHelpLine> pick_list_key_help() {
    return key_help_lines(kPickKeys);
}

std::optional<int> pick_list(Kit& kit, const PickList& pick) {
    OpenList list{pick.texts};
    list.count = static_cast<int>(pick.texts.size());
    list.text_attr = kit_map_attr(kit, pick.style.text_attr);
    list.bar_attr = kit_bar_attr(kit, pick.bar_attr, pick.style.text_attr);
    for (const std::string& text : pick.texts)
        list.width = std::max(list.width, static_cast<int>(text.size()));
    if (window_inside_cols(pick.area, pick.style.border) < list.width || list.count == 0)
        return std::nullopt;
    if (!open_window(kit, pick.area, pick.style))
        return std::nullopt;
    KitWindow& w = *active_window(kit);
    int rows = std::max(window_inside_rows(w), 1);
    move_bar(list, pick.initial < 0 || pick.initial >= list.count ? 0 : pick.initial, rows);
    for (;;) {
        draw_items(kit, w, list);
        kit_cursor_at_bar(kit);
        KeyCode key = kit_read_key(kit);
        switch (key_row_action(kPickKeys, key, PickAction::None)) {
            case PickAction::Choose:
                close_window(kit);
                return list.bar;
            case PickAction::Escape:
                if (kit.escape_enabled) {
                    close_window(kit);
                    return std::nullopt;
                }
                break;
            case PickAction::Previous:
                move_bar(list, list.bar - 1, rows);
                break;
            case PickAction::Next:
                move_bar(list, list.bar + 1, rows);
                break;
            case PickAction::First:
                move_bar(list, 0, rows);
                break;
            case PickAction::Last:
                move_bar(list, list.count - 1, rows);
                break;
            case PickAction::Letter: {
                int found = find_first_letter(list, key_char(key));
                if (found >= 0)
                    move_bar(list, found, rows);
                break;
            }
            case PickAction::None:
                break;
        }
    }
}
