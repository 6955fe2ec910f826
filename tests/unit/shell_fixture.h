// Parvelin over the fake machine for the shell's unit tests: a menu list
// file and a run of the whole shell from its start, or the menu of a list
// drawn as the shell draws it for the parts the shell calls, and the cells
// of the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/menu_list.h"
#include "shell/main_loop.h"
#include "shell/menu_screen.h"
#include "shell/shell_state.h"
#include "tests/unit/fake_machine.h"

// The colour words of the tests' menus. Their attributes: background 10h,
// item 1Eh, selected 4Fh, title 1Bh, time and date 1Ah, page 1Ch.
inline constexpr ColourWords kShellTestColours{1, 14, 15, 4, 11, 10, 12};

// One page of `count` entries named "Entry 1", "Entry 2" ..., each
// C:\X.EXE, in the tests' colours.
inline MenuList numbered_entries(int count) {
    MenuList list{};
    list.colours = kShellTestColours;
    list.page_count = 1;
    list.entry_count[0] = static_cast<int16_t>(count);
    for (int i = 0; i < count; ++i) {
        MenuEntry& e = list.entries[0][i];
        e = blank_entry;
        const std::string name = "Entry " + std::to_string(i + 1);
        std::memcpy(e.name, name.data(), name.size());
        std::memcpy(e.program_path, "C:\\X.EXE", 8);
    }
    return list;
}

class ShellFixture : public ::testing::Test {
  protected:
    // Tests that let time pass say how much.
    ShellFixture() { fm.console.max_wait_seconds = 0; }

    // Writes the menu list file that the shell loads at its start.
    void set_file(const MenuList& list) {
        fm.files.files[fm.machine.menu_list_path] = encode_menu_list(list);
    }
    // Runs the shell from its start over the scripted keys; its exit status,
    // or -1 when the script ran out with the shell still going.
    int run() {
        try {
            run_shell(s, fm.machine);
        } catch (const ProgramEnded& e) {
            return e.status;
        } catch (const ScriptExhausted&) {
        }
        return -1;
    }
    // Puts the menu of the list in s.list on the screen as the shell shows
    // it, on the page and line given, without the shell's start-up.
    void show_menu(int page = 0, int selection = 0) {
        s.machine = &fm.machine;
        init_video(s.video, d);
        build_attributes(s);
        s.shown_page = static_cast<int16_t>(page);
        s.selection = static_cast<int16_t>(selection);
        redraw_menu_screen(s);
    }
    std::string text(int r, int c, int n) { return screen_text(d, r, c, n); }
    uint8_t attr(int r, int c) { return screen_attr(d, r, c); }

    FakeMachine fm;
    ShellState s;
    DisplayMemory& d = fm.machine.display;
};
