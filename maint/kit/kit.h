// The text-window kit of the maintenance program: the value types its
// operations speak in (rectangles, attributes, window styles, menu items),
// one state record for its windows, menus, pushed keys and forms, the video
// set-up with the monochrome attribute mapping, and the kit's whole-screen
// clear. The operations themselves live in window.h, menu.h, prompt.h,
// form.h and pick_list.h.
#pragma once

#include <cctype>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/screen_cells.h"
#include "platform/machine.h"
#include "platform/terminal/key_codes.h"

// A run of screen rows or columns, from first to last, both included.
struct Span {
    int first = 0;
    int last = 0;
};

// A rectangle of the screen, its rows and its columns: the corners of a
// window, absolute and included.
struct Rect {
    Span rows{};
    Span cols{};
};

// A screen attribute: the background colour in the high nibble (bit 7
// blinks), the foreground in the low nibble, in the PC's colour order.
struct Attr {
    uint8_t byte = 0;
    friend bool operator==(Attr, Attr) = default;
};

// The border of a window: single or double lines, the two mixtures, half
// blocks, or none (then the whole window is inside).
enum class Border { Single, Double, DoubleVertical, DoubleHorizontal, HalfBlock, None };

// How a window looks: its border and the attributes of border and inside.
struct WindowStyle {
    // One attribute for the border and the inside.
    constexpr WindowStyle(Border b, Attr attr) : border(b), border_attr(attr), text_attr(attr) {}
    // An attribute for the border and another for the inside.
    constexpr WindowStyle(Border b, Attr border_a, Attr text_a)
        : border(b), border_attr(border_a), text_attr(text_a) {}
    Border border;
    Attr border_attr;
    Attr text_attr;
};

// The handle of a window, given by open_window and hide_window.
struct WindowHandle {
    int id = 0;
    friend bool operator==(WindowHandle, WindowHandle) = default;
};

// One item of a bar menu: the window-relative place of its bar, its text
// and hot character, the tag that names it, and the action that choosing it
// runs; an item without action ends the menu with its tag. A global key
// runs the action from any key read of the kit.
struct MenuItem {
    int row = 0;
    int col = 0;
    std::string text{};
    char hot = 0;
    int tag = 0;
    bool selectable = true;
    std::function<void()> action{};
    KeyCode global_key = 0;
};

// How a defined menu runs: the tag of the item its bar starts on, whether
// Up and Down move the bar, the bar's width (cut to the window's inside) and
// where the text starts in it, and the attributes of the items' text, their
// hot letters, the items that cannot be chosen, and the bar.
struct MenuSetup {
    int initial_tag = 0;
    bool vertical = true;
    int bar_width = 0;
    int text_offset = 0;
    Attr text_attr{};
    Attr hot_attr{};
    Attr unselectable_attr{};
    Attr bar_attr{};
};

// Where a title stands on the top border.
enum class TitlePlace { Left, Centre, Right };
// The border row a border text stands on.
enum class Edge { Top, Bottom };

// The conversion of the characters typed into a field: none, to upper
// case, or a numeric field (its digits kept at its right end).
enum class Conversion { None, Upper, Numeric };

// A character in upper case, as hot keys, answers and list letters compare.
inline int upper(int c) {
    return std::toupper(static_cast<unsigned char>(c));
}

// One window: its corners, look, cursor, shadow and the cells it covers.
struct KitWindow {
    WindowHandle handle;
    Rect area;
    Border border = Border::Single;
    uint8_t border_attr = 0;             // already mapped for the screen
    uint8_t text_attr = 0;               // already mapped for the screen
    int cursor_row = 0, cursor_col = 0;  // window-relative
    bool has_title = false;
    bool has_shadow = false;
    uint8_t shadow_attr = 0;
    std::vector<Cell> under;         // the screen under the window rectangle
    std::vector<Cell> shadow_under;  // the screen under the shadow cells
    std::vector<Cell> contents;      // the window's own cells while hidden
};

// A menu definition, from menu_begin until its root menu's run ends.
struct KitMenu {
    Rect area;
    WindowStyle style{Border::Single, Attr{}};
    std::function<void()> open_hook;
    std::vector<MenuItem> items;
    bool complete = false;
    MenuSetup setup;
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

// Checks a field's working text (the field's width of characters), which it
// may replace with another, for example a name with the path it was found
// at: 0 accepts, N > 0 refuses with the cursor on position N (1 = first).
using FieldCheck = std::function<int(std::string& text)>;

// One input field of a form.
struct KitField {
    int row = 0, col = 0;  // window-relative first position
    char* buffer = nullptr;
    std::vector<PictureElement> picture;
    int width = 0;
    Conversion conversion = Conversion::None;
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
    // Called by the key read with each key: runs the action of a menu item
    // whose global key it is, true if one ran. The menus set it when one is
    // defined; none, no key is global.
    bool (*run_global_key)(Kit& kit, KeyCode key) = nullptr;
    std::unique_ptr<KitForm> form;
    // F1 at a key read shows the help of the screen reading keys: show_help
    // is called with the innermost of help_topics (none named, or the
    // innermost kNoHelpTopic: F1 is a key like any other).
    std::function<void(int topic)> show_help;
    std::vector<int> help_topics;
    // The cursor stands at the start of a menu's or pick list's bar, where
    // a screen reader follows it, instead of being hidden.
    bool cursor_on_bar = false;
};

// Prepares a kit over the machine's keyboard and the video state.
void kit_init(Kit& kit, Machine& machine, VideoState& video);

// Finds the display: rows, columns and the monochrome mapping of mode 7.
void detect_video(Kit& kit);
// The whole screen (the rows and columns found) becomes blanks in the
// attribute; the cursor goes to row 0, column 0. Windows stay open.
void clear_screen(Kit& kit, Attr attr);

// The attribute as the screen shows it: mapped to monochrome in mode 7.
uint8_t kit_map_attr(const Kit& kit, Attr attr);
// Foreground and background swapped, blink and intensity kept.
uint8_t kit_reverse_attr(uint8_t attr);
// The bar attribute of a menu or list: on a monochrome screen the reverse of
// the mapped text attribute.
uint8_t kit_bar_attr(const Kit& kit, Attr bar_attr, Attr text_attr);

// The screen cell at (row, column), or null outside the screen found.
Cell* kit_screen_cell(Kit& kit, int row, int col);
// Writes one cell when it lies on the screen.
void kit_put_cell(Kit& kit, int row, int col, uint8_t ch, uint8_t attr);

// Cursor shapes: the underline of overwrite, the block of insert, hidden.
void kit_cursor_underline(Kit& kit);
void kit_cursor_block(Kit& kit);
void kit_cursor_hidden(Kit& kit);
// The cursor while a menu or pick list waits for a key: hidden, or shown
// where the bar was drawn when the cursor stands on the bar.
void kit_cursor_at_bar(Kit& kit);
