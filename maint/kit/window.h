// Windows of the kit: bordered rectangles on the cell screen that remember
// what they cover, with titles, border texts, shadows, a cursor, and a
// hidden stack to take them off the screen and bring them back.
#pragma once

#include <optional>

#include "maint/kit/kit.h"

// Opens a window over the rectangle and makes it active; its handle, none
// when the corners or the border are refused (then nothing is drawn).
std::optional<WindowHandle> open_window(Kit& kit, Rect area, WindowStyle style);
// Closes the active window, putting back what it covered; false when no
// window is open.
bool close_window(Kit& kit);
// Writes a text at a window-relative place, cut at the window's inside;
// true when all of it was written, false when it was cut or nothing could
// be (no window, a place outside it).
bool print_in_window(Kit& kit, int row, int col, const char* text, Attr attr);
// Moves the active window's cursor and the screen cursor; false for a place
// outside the window or no window.
bool move_window_cursor(Kit& kit, int row, int col);
// Puts a title on the top border, cut between the corners; false when no
// window is open.
bool window_title(Kit& kit, const char* text, TitlePlace place, Attr attr);
// Writes a text on a border row, from `offset` columns right of the left
// corner; false, with nothing written, when it would pass the right corner,
// the window has no border or no window is open.
bool border_text(Kit& kit, const char* text, Edge edge, int offset, Attr attr);
// Gives the active window a shadow in the attribute; false when no window
// is open.
bool window_shadow(Kit& kit, Attr attr);
// Takes the active window off the screen onto the hidden stack; its handle,
// none when no window is open.
std::optional<WindowHandle> hide_window(Kit& kit);
// Brings the hidden window back as the active one; false when no hidden
// window has the handle.
bool unhide_window(Kit& kit, WindowHandle handle);

// The active window, or null when none is open.
KitWindow* active_window(Kit& kit);
// 1 for a bordered window, 0 for one without border.
int window_border_width(const KitWindow& w);
// The same for a window of the border, before it is open.
int window_border_width(Border border);
// Number of rows and columns inside the window.
int window_inside_rows(const KitWindow& w);
int window_inside_cols(const KitWindow& w);
// Number of columns inside a window over the rectangle with the border.
int window_inside_cols(Rect area, Border border);
// The screen row and column of a window-relative place.
int window_screen_row(const KitWindow& w, int row);
int window_screen_col(const KitWindow& w, int col);
// Places the screen cursor on the window's cursor.
void window_show_cursor(Kit& kit, const KitWindow& w);
