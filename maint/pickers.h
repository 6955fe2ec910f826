// The page and program pickers of the dialogs: a number asked in a one-field
// form, the page's list drawn at the right of the screen, a marker on the
// chosen program, and the field checks that keep the numbers within the list.
#pragma once

#include "maint/kestravo.h"

// Room for the longest picker prompt, "Delete from which page?", and its NUL.
inline constexpr int kPickerPromptSize = 24;

// Asks which page, after the verb in the prompt buffer: 1 to page_count, or
// -1 for Esc. The buffer (kPickerPromptSize bytes) gets the question appended.
int choose_page(Kestravo& k, char* prompt);
// Asks which program of page current_page (0-based), after the verb in the
// prompt buffer: 1 to that page's count, or -1 for Esc.
int choose_program(Kestravo& k, char* prompt);
// Blanks the list area and draws the page's entries in it, numbered from 1
// on rows 2, 4, ... 10.
void list_page_entries(Kestravo& k, int page);
// Marks (on) or unmarks (off) entry current_entry (counted from 1) of page
// current_page in the list.
void mark_entry(Kestravo& k, bool on);
// Field check of the page number: refuses a page the list does not hold.
int check_page_number(Kestravo& k, const char* text);
// Field check of the program number: refuses a program that page
// current_page does not hold.
int check_program_number(Kestravo& k, const char* text);
