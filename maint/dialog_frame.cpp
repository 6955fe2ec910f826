// The frame of a main-menu dialog: hide the menu, clear, run, clear, unhide.
#include "maint/dialog_frame.h"

#include "maint/kit/window.h"

int begin_dialog_frame(Kestravo& k, bool clear) {
    int hidden = hide_window(k.kit);
    if (clear)
        clear_screen(k.kit, 0x07);
    return hidden;
}

void end_dialog_frame(Kestravo& k, int hidden) {
    clear_screen(k.kit, 0x07);
    // The hide's result is 0 after a successful hide, which names the most
    // recently hidden window: the main menu's.
    unhide_window(k.kit, hidden);
}
