// Data-entry forms of the kit: fields on the active window, each with a
// picture, a conversion and a check, edited together by read_form; and
// read_line, a one-line input at the window's cursor.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/keys_help.h"
#include "maint/kit/kit.h"

// Begins a new form on the active window, its fields drawn in the normal
// attribute and the one being edited in the active one; false when no
// window is open.
bool form_begin(Kit& kit, Attr normal_attr, Attr active_attr);
// Adds a field to the form begun last and draws it; the buffer (width + 1
// bytes) is blank-padded or cut to the field's width at once. False, with
// nothing changed, for a place outside the window, a malformed picture, or
// no form begun.
bool define_field(Kit& kit, int row, int col, char* buffer, const char* picture,
                  Conversion conversion, FieldCheck check);
// Edits the form's fields: true when completed, false when abandoned with
// Esc (or when there is no form to edit).
bool read_form(Kit& kit);
// Reads a new text at the window's cursor: the typed text on Enter, none on
// Esc (or when no window is open or the picture is malformed).
std::optional<std::string> read_line(Kit& kit, const char* picture);

// The F1 lines of a form's editing keys and of read_line's keys (not Esc,
// whose meaning the screen names).
std::vector<KeyHelpLine> form_key_help();
std::vector<KeyHelpLine> read_line_key_help();
