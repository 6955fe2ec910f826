// The order form sent to the printer by F10.
#pragma once

#include "shell/shell_state.h"

// The form's lines; an empty text ends the table.
extern const char* const order_form[64];

// Prints the whole order form.
void print_order_form(ShellState& s);
// Sends one byte; a line feed goes out as carriage return and line feed.
void printer_put_char(ShellState& s, uint8_t c);
// Sends the text's bytes, without its terminating zero.
void printer_put_text(ShellState& s, const char* text);
// Sends the text with every printable character struck `strikes` times,
// then its terminating zero.
void printer_put_overstruck(ShellState& s, const char* text, int strikes);
