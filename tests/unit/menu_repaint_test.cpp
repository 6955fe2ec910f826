// Ctrl-L at Parvelin's menu, against the fakes: it asks the console for a
// full repaint and changes nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/menu_list.h"
#include "shell/main_loop.h"
#include "tests/unit/fake_machine.h"

namespace {

constexpr KeyCode kCtrlL = 0x260C;

// One page of two entries.
MenuList two_entries() {
    MenuList list{};
    list.colours = ColourWords{1, 14, 15, 4, 11, 10, 12};
    list.page_count = 1;
    list.entry_count[0] = 2;
    for (int i = 0; i < 2; ++i) {
        MenuEntry& e = list.entries[0][i];
        e = blank_entry;
        const std::string name = "Entry " + std::to_string(i + 1);
        std::memcpy(e.name, name.data(), name.size());
        std::memcpy(e.program_path, "C:\\X.EXE", 8);
    }
    return list;
}

TEST(MenuRepaint, CtrlLRepaintsTheWholeScreenAndChangesNothingElse) {
    FakeMachine fm;
    fm.files.files[fm.machine.menu_list_path] = encode_menu_list(two_entries());
    fm.console.max_wait_seconds = 0;
    fm.console.type({keys::Down, kCtrlL});
    std::string before;
    int repaints_before = -1;
    fm.console.on_take = [&](KeyCode k) {
        if (k != kCtrlL)
            return;
        before = screen_dump(fm.machine.display);
        repaints_before = fm.console.repaints;
    };
    ShellState s;
    EXPECT_THROW(run_shell(s, fm.machine), ScriptExhausted);
    EXPECT_EQ(repaints_before, 0) << "no other key asks for it";
    EXPECT_EQ(fm.console.repaints, 1);
    EXPECT_EQ(screen_dump(fm.machine.display), before);
    EXPECT_EQ(s.selection, 1);
    EXPECT_TRUE(fm.dos.runs.empty());
}

}  // namespace
