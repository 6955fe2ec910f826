// The page and program pickers of the dialogs: a number asked in a one-field
// form, the page's list drawn at the right of the screen, a marker on the
// chosen program, and the field checks that keep the numbers within the list.
#pragma once

#include <optional>
#include <string_view>

#include "maint/kestravo.h"

// Asks which page, after the verb ("Add to", "Delete from", "Modify from"):
// the index of the page chosen (counted from 0), or none for Esc.
std::optional<int> choose_page(Kestravo& k, std::string_view verb);
// Asks which program of the page (an index counted from 0), after the verb
// ("Delete", "Modify"): the index of the entry chosen, or none for Esc.
std::optional<int> choose_program(Kestravo& k, int page, std::string_view verb);
// Blanks the list area and draws the page's entries in it, numbered from 1
// on rows 2, 4, ... 10.
void list_page_entries(Kestravo& k, int page);
// Marks (on) or unmarks (off) an entry of the page in the list, both
// indexes counted from 0.
void mark_entry(Kestravo& k, int page, int entry, bool on);
// Field check of the page number: refuses a page the list does not hold.
int check_page_number(Kestravo& k, const char* text);
// Field check of the program number: refuses a program the page (counted
// from 0) does not hold.
int check_program_number(Kestravo& k, int page, const char* text);
