// F1 in Kestravo: the screens that name their keys (the main menu, the entry
// form, the number forms, the one-key questions, the colour editor's menu
// and its save question), the lines of each, and the box that shows them
// over the screen.
#pragma once

#include <vector>

#include "common/keys_help.h"
#include "maint/kestravo.h"
#include "maint/kit/prompt.h"

// The screens with a keys box of their own.
enum class HelpScreen {
    MainMenu,
    EntryForm,
    NumberForm,  // the pickers' numbers, an insert's position, the colour editor's number
    Question,
    ColourMenu,  // the colour editor's bar
    PickList,    // the colour editor's save question
};

// The lines of the screen's keys; Esc's line only while Esc is on.
std::vector<KeyHelpLine> screen_help_lines(HelpScreen screen, bool escape_enabled);

// Has F1 show the keys box of the screen reading keys, until any key, which
// is thrown away; the screen and the cursor come back exactly.
void screen_help_install(Kestravo& k);

// Names the screen whose keys F1 shows for the guard's lifetime.
class ScreenHelp {
  public:
    ScreenHelp(Kit& kit, HelpScreen screen) : topic_(kit, static_cast<int>(screen)) {}

  private:
    HelpTopic topic_;
};
