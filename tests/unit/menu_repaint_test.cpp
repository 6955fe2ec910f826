// Ctrl-L at Parvelin's menu, against the fakes: it asks the console for a
// full repaint and changes nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/unit/shell_fixture.h"

namespace {

constexpr KeyCode kCtrlL = keys::CtrlL;

using MenuRepaint = ShellFixture;

TEST_F(MenuRepaint, CtrlLRepaintsTheWholeScreenAndChangesNothingElse) {
    set_file(numbered_entries(2));
    fm.console.type({keys::Down, kCtrlL});
    std::string before;
    int repaints_before = -1;
    fm.console.on_take = [&](KeyCode k) {
        if (k != kCtrlL)
            return;
        before = screen_dump(d);
        repaints_before = fm.console.repaints;
    };
    EXPECT_EQ(run(), -1) << "the script runs out with the shell still going";
    EXPECT_EQ(repaints_before, 0) << "no other key asks for it";
    EXPECT_EQ(fm.console.repaints, 1);
    EXPECT_EQ(screen_dump(d), before);
    EXPECT_EQ(s.selection, 1);
    EXPECT_TRUE(fm.dos.runs.empty());
}

}  // namespace
