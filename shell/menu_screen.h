// The menu screen: attributes from the colour words, the full redraw, the
// clock, the page, the highlight, the boxes over the menu and the hardware
// cursor.
#pragma once

#include "common/text_box.h"
#include "shell/shell_state.h"

// The row that every screen of the shell leaves blank, which a terminal one
// row short leaves out.
inline constexpr int kShellSpareRow = 1;

// Fills the attributes from the colour words (8-bit arithmetic).
void build_attributes(ShellState& s);
// Reads the date and time and paints the whole menu screen; places the
// cursor as the menu has it.
void redraw_menu_screen(ShellState& s);
// Clears the screen and paints the date, title, clock, page label and bottom line.
void draw_menu_header(ShellState& s);
// Paints the clock label of the time last read, on the settings' clock.
void draw_menu_clock(ShellState& s);
// Paints the page number, the entry lines and the highlight.
void draw_menu_page(ShellState& s);
// Marks the selected line.
void highlight_selection(ShellState& s);
// Takes the mark off the selected line.
void unhighlight_selection(ShellState& s);
// The cursor at the menu: hidden, or at the start of the highlighted line
// when the settings put it on the selection (where a screen reader reads).
void place_menu_cursor(ShellState& s);
// Draws the box over the screen; when the settings put the cursor on the
// selection, it stands at the first character of the box's text instead,
// where a screen reader reads.
void show_box(ShellState& s, const TextBox& box);
// Turns the hardware cursor off.
void hide_cursor(ShellState& s);
// Shows a cursor of two scan lines at the foot of the cell.
void show_cursor(ShellState& s);
