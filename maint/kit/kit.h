// The text-window kit of the maintenance program: one state record for its
// windows, menus, pushed keys and forms, the video set-up with the
// monochrome attribute mapping, and the kit's whole-screen clear. The operations themselves live in
// window.h, menu.h, prompt.h, form.h and pick_list.h.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/screen_cells.h"
#include "platform/key_codes.h"
#include "platform/machine.h"

// The handle of a window, given by open_window and hide_window.
struct WindowHandle {
    int id = 0;
    friend bool operator==(WindowHandle, WindowHandle) = default;
};

// Border types of open_window.
inline constexpr int kBorderSingle = 0;
inline constexpr int kBorderDouble = 1;
inline constexpr int kBorderDoubleVertical = 2;
inline constexpr int kBorderDoubleHorizontal = 3;
inline constexpr int kBorderHalfBlock = 4;
inline constexpr int kBorderNone = 5;

// Menu type bit of menu_end: Up and Down move the bar.
inline constexpr int kMenuVertical = 0x02;

// Menu item flag: the item is shown but cannot be chosen.
inline constexpr int kItemNotSelectable = 0x02;

// One window: its corners (absolute, inclusive), look, cursor, title, shadow
// and the cells it covers.
struct KitWindow {
    WindowHandle handle;
    int srow = 0, scol = 0, erow = 0, ecol = 0;
    int border_type = 0;
    uint8_t border_attr = 0;             // already mapped for the screen
    uint8_t text_attr = 0;               // already mapped for the screen
    int cursor_row = 0, cursor_col = 0;  // window-relative
    std::string title;
    int title_position = 0;
    uint8_t title_attr = 0;
    bool has_title = false;
    bool has_shadow = false;
    uint8_t shadow_attr = 0;
    std::vector<Cell> under;         // the screen under the window rectangle
    std::vector<Cell> shadow_under;  // the screen under the shadow cells
    std::vector<Cell> contents;      // the window's own cells while hidden
};

// One item of a bar menu.
struct KitMenuItem {
    int row = 0, col = 0;  // window-relative place of the item's bar
    std::string text;
    char hot = 0;
    int tag = 0;
    int flags = 0;
    std::function<void()> action;
    KeyCode global_key = 0;
};

// A menu definition, from menu_begin until its root menu's run ends.
struct KitMenu {
    int srow = 0, scol = 0, erow = 0, ecol = 0;
    int border_type = 0;
    uint8_t border_attr = 0, window_attr = 0;  // as given
    std::function<void()> open_hook;
    std::vector<KitMenuItem> items;
    bool complete = false;
    int initial_tag = 0;
    int type = 0;
    int bar_width = 0;
    int text_offset = 0;
    uint8_t text_attr = 0, hot_attr = 0, unselectable_attr = 0, bar_attr = 0;  // mapped
    int current = -1;  // item under the bar while the menu runs
    bool running = false;
    bool leaving = false;  // an action asked the menu to end when it returns
};

// An item's action while it runs: its menu and the item's tag.
struct KitAction {
    KitMenu* menu = nullptr;
    int tag = 0;
};

// One position of a picture.
struct PictureElement {
    enum Kind { Printable, PathChar, Digit, OneOf } kind = Printable;
    std::string allowed;  // for OneOf
};

// Checks a field's working text: 0 accepts, N > 0 refuses with the cursor
// on position N (1 = first).
using FieldCheck = std::function<int(const char*)>;

// One input field of a form.
struct KitField {
    int row = 0, col = 0;  // window-relative first position
    char* buffer = nullptr;
    std::vector<PictureElement> picture;
    int width = 0;
    int conversion = 0;
    FieldCheck check;
    std::string working;  // the text being edited, width characters
};

// A form being built by form_begin and define_field.
struct KitForm {
    WindowHandle window_handle;
    uint8_t normal_attr = 0, active_attr = 0;  // mapped
    std::vector<KitField> fields;
};

// The whole state of the kit.
struct Kit {
    Machine* machine = nullptr;
    VideoState* video = nullptr;
    int rows = kScreenRows;
    int cols = kScreenCols;
    bool mono_mapping = false;
    // While on, Esc ends ask_key, read_line, pick_list, read_form and menus.
    bool escape_enabled = true;
    std::deque<KeyCode> pushed_keys;
    std::vector<std::unique_ptr<KitWindow>> windows;  // open, active last
    std::vector<std::unique_ptr<KitWindow>> hidden;   // most recently hidden last
    int windows_opened = 0;
    std::vector<std::unique_ptr<KitMenu>> menus;  // root menus, latest last
    std::vector<KitAction> actions;               // the actions running, innermost last
    std::unique_ptr<KitForm> form;
};

// Prepares a kit over the machine's keyboard and the video state.
void kit_init(Kit& kit, Machine& machine, VideoState& video);

// Finds the display: rows, columns and the monochrome mapping of mode 7.
void detect_video(Kit& kit);
// The whole screen (the rows and columns found) becomes blanks in the
// attribute; the cursor goes to row 0, column 0. Windows stay open.
void clear_screen(Kit& kit, int attr);

// The attribute as the screen shows it: mapped to monochrome in mode 7.
uint8_t kit_map_attr(const Kit& kit, int attr);
// Foreground and background swapped, blink and intensity kept.
uint8_t kit_reverse_attr(uint8_t attr);
// The bar attribute of a menu or list: on a monochrome screen the reverse of
// the mapped text attribute.
uint8_t kit_bar_attr(const Kit& kit, int bar_attr, int text_attr);

// The screen cell at (row, column), or null outside the screen found.
Cell* kit_screen_cell(Kit& kit, int row, int col);
// Writes one cell when it lies on the screen.
void kit_put_cell(Kit& kit, int row, int col, uint8_t ch, uint8_t attr);

// Cursor shapes: the underline of overwrite, the block of insert, hidden.
void kit_cursor_underline(Kit& kit);
void kit_cursor_block(Kit& kit);
void kit_cursor_hidden(Kit& kit);
