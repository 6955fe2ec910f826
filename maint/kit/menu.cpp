// Bar menus: definitions, drawing of items and bar, the key loop with hot
// keys and actions, and the tag of the running action.
#include "maint/kit/menu.h"

#include <algorithm>

#include "common/key_rows.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"

namespace {

// What a key does in a menu.
enum class MenuAction {
    None,
    Up,
    Down,
    First,
    Last,
    Choose,
    Escape,
    HotKey,
};

constexpr KeyHelpLine kMoveHelp{"Up, Down", "move the bar"};
constexpr KeyHelpLine kEndsHelp{"Home, End", "first, last item"};

// The keys of a menu: the moving keys by their code, Enter and Esc by their
// character; any other character is searched among the hot keys. What Esc
// and the hot keys do is the screen's to say.
constexpr KeyRow<MenuAction> kMenuKeys[] = {
    {by_code(keys::Up), MenuAction::Up, kMoveHelp},
    {by_code(keys::Down), MenuAction::Down, kMoveHelp},
    {by_code(keys::Home), MenuAction::First, kEndsHelp},
    {by_code(keys::End), MenuAction::Last, kEndsHelp},
    {by_char(kEnterChar), MenuAction::Choose, {"Enter", "choose the item"}},
    {by_char(kEscChar), MenuAction::Escape},
    {by_chars(0x01, 0xFF), MenuAction::HotKey},
};

// The menu being defined, or null.
KitMenu* menu_in_definition(Kit& kit) {
    if (kit.menus.empty() || kit.menus.back()->complete)
        return nullptr;
    return kit.menus.back().get();
}

// Draws one item's bar, selected (all in the bar attribute) or not (the
// first cell showing the hot character in the hot-letter attribute).
void draw_item(Kit& kit, const KitMenu& m, int index, bool selected) {
    const MenuItem& item = m.items[static_cast<size_t>(index)];
    int b = window_border_width(m.style.border);
    int row = m.area.rows.first + b + item.row;
    int col = m.area.cols.first + b + item.col;
    int last_col = m.area.cols.last - b;
    int length = static_cast<int>(item.text.size());
    bool hot_drawn = false;
    for (int i = 0; i < m.setup.bar_width && col + i <= last_col; ++i) {
        int t = i - m.setup.text_offset;
        uint8_t ch =
            t >= 0 && t < length ? static_cast<uint8_t>(item.text[static_cast<size_t>(t)]) : ' ';
        uint8_t attr = m.text_attr;
        if (selected) {
            attr = m.bar_attr;
        } else if (!item.selectable) {
            attr = m.unselectable_attr;
        } else if (!hot_drawn && ch == static_cast<uint8_t>(item.hot)) {
            attr = m.hot_attr;
            hot_drawn = true;
        }
        kit_put_cell(kit, row, col + i, ch, attr);
    }
    bios_set_cursor_position(*kit.video->display, row, col);
}

// The first (step +1) or last (step -1) selectable item, or -1.
int end_item(const KitMenu& m, int step) {
    int n = static_cast<int>(m.items.size());
    for (int k = 0; k < n; ++k) {
        int i = step > 0 ? k : n - 1 - k;
        if (m.items[static_cast<size_t>(i)].selectable)
            return i;
    }
    return -1;
}

// The next selectable item from `from` in the direction, wrapping round.
int step_item(const KitMenu& m, int from, int step) {
    int n = static_cast<int>(m.items.size());
    for (int k = 1; k <= n; ++k) {
        int i = ((from + step * k) % n + n) % n;
        if (m.items[static_cast<size_t>(i)].selectable)
            return i;
    }
    return from;
}

// The selectable item whose hot character matches, searched from the item
// after the bar round to the bar's own item; -1 when none.
int find_hot_item(const KitMenu& m, int bar, uint8_t ch) {
    int n = static_cast<int>(m.items.size());
    for (int k = 1; k <= n; ++k) {
        int i = (bar + k) % n;
        const MenuItem& item = m.items[static_cast<size_t>(i)];
        if (item.selectable && item.hot != 0 && upper(item.hot) == upper(ch))
            return i;
    }
    return -1;
}

// The item on which the bar starts: the one with the initial tag, else the
// first selectable one.
int start_item(const KitMenu& m) {
    for (size_t i = 0; i < m.items.size(); ++i)
        if (m.items[i].tag == m.setup.initial_tag && m.items[i].selectable)
            return static_cast<int>(i);
    return end_item(m, +1);
}

// Moves the bar from its item to another one.
void move_bar(Kit& kit, KitMenu& m, int to) {
    if (to == m.current)
        return;
    draw_item(kit, m, m.current, false);
    m.current = to;
    draw_item(kit, m, m.current, true);
}

// Runs an item of the menu's action, with its tag known to current_menu_tag
// and its menu to leave_menu.
void run_action(Kit& kit, KitMenu& m, const MenuItem& item) {
    kit.actions.push_back(KitAction{&m, item.tag});
    std::function<void()> action = item.action;
    action();
    kit.actions.pop_back();
}

// Frees a root menu's definition.
void free_menu(Kit& kit, KitMenu* m) {
    auto it = std::find_if(kit.menus.begin(), kit.menus.end(),
                           [m](const std::unique_ptr<KitMenu>& p) { return p.get() == m; });
    if (it != kit.menus.end())
        kit.menus.erase(it);
}

// Ends a running menu as Esc does: the bar's item drawn unselected, the
// window closed and the definition freed.
void leave_run(Kit& kit, KitMenu* m) {
    draw_item(kit, *m, m->current, false);
    close_window(kit);
    free_menu(kit, m);
}

// The item a key chooses, after moving the bar as the key asks; -1 when
// it chooses none.
int act_on_key(Kit& kit, KitMenu& m, MenuAction action, uint8_t ch) {
    switch (action) {
        case MenuAction::Up:
        case MenuAction::Down:
            if (m.setup.vertical)
                move_bar(kit, m, step_item(m, m.current, action == MenuAction::Up ? -1 : +1));
            return -1;
        case MenuAction::First:
            move_bar(kit, m, end_item(m, +1));
            return -1;
        case MenuAction::Last:
            move_bar(kit, m, end_item(m, -1));
            return -1;
        case MenuAction::Choose:
            return m.current;
        case MenuAction::HotKey: {
            int hot = find_hot_item(m, m.current, ch);
            if (hot >= 0)
                move_bar(kit, m, hot);
            return hot;
        }
        case MenuAction::Escape:
        case MenuAction::None:
            break;
    }
    return -1;
}

// Runs the action of a menu item whose global key this is, the latest
// menu's first; true if one ran. The key read calls it with every key.
bool run_global_key(Kit& kit, KeyCode key) {
    if (key == 0)
        return false;
    for (auto it = kit.menus.rbegin(); it != kit.menus.rend(); ++it) {
        for (const MenuItem& item : (*it)->items) {
            if (item.global_key == key && item.action) {
                run_action(kit, **it, item);
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::vector<KeyHelpLine> menu_key_help() {
    return key_help_lines(kMenuKeys);
}

bool menu_begin(Kit& kit, Rect area, WindowStyle style, std::function<void()> open_hook) {
    // Menus nested inside another menu's definition are not supported.
    if (menu_in_definition(kit))
        return false;
    auto m = std::make_unique<KitMenu>();
    m->area = area;
    m->style = style;
    m->open_hook = std::move(open_hook);
    kit.menus.push_back(std::move(m));
    kit.run_global_key = run_global_key;
    return true;
}

bool menu_item(Kit& kit, MenuItem item) {
    KitMenu* m = menu_in_definition(kit);
    if (!m)
        return false;
    m->items.push_back(std::move(item));
    return true;
}

bool menu_end(Kit& kit, const MenuSetup& setup) {
    KitMenu* m = menu_in_definition(kit);
    if (!m)
        return false;
    bool tag_found = std::any_of(m->items.begin(), m->items.end(),
                                 [&](const MenuItem& i) { return i.tag == setup.initial_tag; });
    if (!tag_found) {
        kit.menus.pop_back();
        return false;
    }
    int inside = window_inside_cols(m->area, m->style.border);
    m->setup = setup;
    m->setup.bar_width = std::min(setup.bar_width, inside);
    m->text_attr = kit_map_attr(kit, setup.text_attr);
    m->hot_attr = kit_map_attr(kit, setup.hot_attr);
    m->unselectable_attr = kit_map_attr(kit, setup.unselectable_attr);
    m->bar_attr = kit_bar_attr(kit, setup.bar_attr, setup.text_attr);
    m->complete = true;
    return true;
}

std::optional<int> menu_run(Kit& kit) {
    if (kit.menus.empty() || !kit.menus.back()->complete || kit.menus.back()->running)
        return std::nullopt;
    KitMenu* m = kit.menus.back().get();
    if (!open_window(kit, m->area, m->style)) {
        free_menu(kit, m);
        return std::nullopt;
    }
    m->running = true;
    if (m->open_hook)
        m->open_hook();
    for (size_t i = 0; i < m->items.size(); ++i)
        draw_item(kit, *m, static_cast<int>(i), false);
    m->current = start_item(*m);
    if (m->current < 0) {
        close_window(kit);
        free_menu(kit, m);
        return std::nullopt;
    }
    draw_item(kit, *m, m->current, true);
    for (;;) {
        if (m->leaving) {
            leave_run(kit, m);
            return std::nullopt;
        }
        kit_cursor_at_bar(kit);
        KeyCode key = kit_read_key(kit);
        MenuAction action = key_row_action(kMenuKeys, key, MenuAction::None);
        if (action == MenuAction::Escape && kit.escape_enabled) {
            leave_run(kit, m);
            return std::nullopt;
        }
        int chosen = act_on_key(kit, *m, action, key_char(key));
        if (chosen < 0)
            continue;
        const MenuItem& item = m->items[static_cast<size_t>(chosen)];
        draw_item(kit, *m, chosen, true);
        if (!item.action) {
            int tag = item.tag;
            close_window(kit);
            free_menu(kit, m);
            return tag;
        }
        run_action(kit, *m, item);
        draw_item(kit, *m, m->current, true);
    }
}

std::optional<int> current_menu_tag(Kit& kit) {
    if (kit.actions.empty())
        return std::nullopt;
    return kit.actions.back().tag;
}

void leave_menu(Kit& kit) {
    if (!kit.actions.empty())
        kit.actions.back().menu->leaving = true;
}
