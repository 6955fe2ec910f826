// The message box of the field checks.
#include "maint/check_message_box.h"

#include "maint/kit/prompt.h"
#include "maint/kit/window.h"

void show_check_message(Kestravo& k, int srow, int scol, int erow, int ecol, const char* press_text,
                        int offset, const char* line1, const char* line2) {
    Kit& kit = k.kit;
    open_window(kit, srow, scol, erow, ecol, kBorderSingle, 0x4F, 0x4F);
    window_shadow(kit, 0x08);
    border_text(kit, press_text, 1, offset, 0xC0);
    print_in_window(kit, 1, 1, 0x4F, line1);
    if (line2)
        print_in_window(kit, 2, 1, 0x4F, line2);
    wait_key(kit);
    close_window(kit);
}
