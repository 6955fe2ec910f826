// The message box of the field checks.
#include "maint/check_message_box.h"

#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "maint/palette.h"

// Opens a window over whatever the caller shows, blocks until a key arrives and closes it again,
// so a check can report its refusal and return straight away.
void show_check_message(Kestravo& k, const CheckMessage& message) {
    Kit& kit = k.kit;
    open_window(kit, message.area, {Border::Single, kMessageAttr});
    window_shadow(kit, kShadowAttr);
    border_text(kit, message.press_text, Edge::Bottom, message.press_offset, kPressKeyAttr);
    print_in_window(kit, 1, 1, message.line1, kMessageAttr);
    // Null leaves the second row blank.
    if (message.line2)
        print_in_window(kit, 2, 1, message.line2, kMessageAttr);
    wait_key(kit);
    close_window(kit);
}
