// The colour editor of "Change colors": the colour menu over a miniature of
// the shell's screen, the palette at the foot of the screen, the choice of
// one colour word by its number with a confirmation, and the save question.
#pragma once

#include <cstdint>
#include <iterator>

#include "common/menu_list.h"
#include "common/screen_cells.h"
#include "maint/kestravo.h"

// Number of colour words, in the order of ColourWords.
inline constexpr int kColourWordCount = static_cast<int>(std::size(kColourWordFields));
// Tag of the colour menu's first colour item; tag - 10 is the word's index.
inline constexpr int kFirstColourTag = 10;
// Tag of "Exit color menu".
inline constexpr int kExitColourTag = 17;

// The colours of a monochrome screen, chosen by the numbers 1, 2 and 3.
inline constexpr int16_t mono_palette[3] = {0, 7, 15};

// The editor's state while it runs: the program it edits for, and the copy
// of the seven words that the preview and every choice use.
struct ColourEditor {
    Kestravo& k;
    ColourWords working_colours;
};

// The colour word at the index (0 to 6, the ColourWords order).
int16_t& colour_word(ColourWords& colours, int index);
// How many colours the word offers: on a monochrome screen 2 for the two
// background words and 3 for the foregrounds, on a colour screen 8 and 16.
int colour_choice_count(bool monochrome, int index);
// The number shown as the word's current choice, always 1 to the count on a
// colour screen (on a monochrome one 1, 2 or 3).
int current_colour_choice(bool monochrome, int count, int16_t value);

// Paints the miniature shell screen in rows 0-14, columns 45-79 from the
// working colours and page 1 of the menu list.
void draw_colour_preview(ColourEditor& e);
// The monochrome palette (count 2 or 3) on rows 21 to 24.
void draw_mono_palette(VideoState& video, int count);
// The colour palette of count bars on rows 21 to 24: bar k in colour k.
void draw_colour_palette(VideoState& video, int count);
// Blanks the palette rows (black on black).
void erase_palette(VideoState& video);

// Action of the seven colour items: the word of current_menu_tag chosen by
// number, shown at once in the preview, kept on confirmation.
void choose_colour(ColourEditor& e);
// Action of "Exit color menu": the save question, then the colour menu ends
// unless the question was left with Esc.
void leave_colour_menu(ColourEditor& e);
