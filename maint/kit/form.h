// Data-entry forms of the kit: fields on the active window, each with a
// picture, a conversion and a check, edited together by read_form; and
// read_line, a one-line input at the window's cursor.
#pragma once

#include "maint/kit/kit.h"

// Begins a new form on the active window.
int form_begin(Kit& kit, int normal_attr, int active_attr);
// Adds a field to the form begun last and draws it; the buffer (width + 1
// bytes) is blank-padded or cut to the field's width at once.
int define_field(Kit& kit, int row, int col, char* buffer, const char* picture, int conversion,
                 FieldCheck check);
// Edits the form's fields until completed (0) or abandoned with Esc (1).
int read_form(Kit& kit);
// Reads a new text into the buffer at the window's cursor: 0 on Enter, 1 on
// Esc.
int read_line(Kit& kit, char* buffer, const char* picture);
