// Windows of the kit: bordered rectangles on the cell screen that remember
// what they cover, with titles, border texts, shadows, a cursor, and a
// hidden stack to take them off the screen and bring them back.
#pragma once

#include "maint/kit/kit.h"

// Opens a window and makes it active; returns its handle, 0 when refused.
int open_window(Kit& kit, int srow, int scol, int erow, int ecol, int border_type, int border_attr,
                int text_attr);
// Closes the active window, putting back what it covered.
int close_window(Kit& kit);
// Writes a text at a window-relative place, cut at the window's inside.
int print_in_window(Kit& kit, int row, int col, int attr, const char* text);
// Moves the active window's cursor and the screen cursor.
int move_window_cursor(Kit& kit, int row, int col);
// Puts a title on the top border: position 1 left, 2 centred, else right.
int window_title(Kit& kit, const char* text, int position, int attr);
// Writes a text on the top (edge 0) or bottom border row from an offset.
int border_text(Kit& kit, const char* text, int edge, int offset, int attr);
// Gives the active window a shadow in the attribute.
int window_shadow(Kit& kit, int attr);
// Takes the active window off the screen onto the hidden stack.
int hide_window(Kit& kit);
// Brings a hidden window back (handle 0: the most recently hidden).
int unhide_window(Kit& kit, int handle);

// The active window, or null when none is open.
KitWindow* active_window(Kit& kit);
// 1 for a bordered window, 0 for one without border.
int window_border_width(const KitWindow& w);
// Number of rows and columns inside the window.
int window_inside_rows(const KitWindow& w);
int window_inside_cols(const KitWindow& w);
// Places the screen cursor on the window's cursor.
void window_show_cursor(Kit& kit, const KitWindow& w);
