// The frame of a main-menu dialog: hide the menu, clear, run, clear, unhide.
#include "maint/dialog_frame.h"

#include "maint/kit/window.h"
#include "maint/palette.h"

std::optional<WindowHandle> begin_dialog_frame(Kestravo& k, bool clear) {
    std::optional<WindowHandle> hidden = hide_window(k.kit);
    if (clear)
        clear_screen(k.kit, kScreenAttr);
    return hidden;
}

void end_dialog_frame(Kestravo& k, std::optional<WindowHandle> hidden) {
    clear_screen(k.kit, kScreenAttr);
    if (hidden)
        unhide_window(k.kit, *hidden);
}
