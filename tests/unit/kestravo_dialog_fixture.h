// Kestravo's dialogs over the fake machine: a menu list file loaded as at
// start, a window standing in for the main menu, keys scripted in stages
// around the waits of message boxes, and the screens seen along the way.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "common/menu_list_load.h"
#include "maint/kit/window.h"
#include "tests/unit/kestravo_fixture.h"

// In a key script: the keys after it are typed a second later, so the
// wait of a message box or a failed save does not throw them away.
inline constexpr KeyCode kLater = 0;

class KestravoDialogTest : public KestravoTest {
  protected:
    // Loads the file of pages with the entry counts and opens the main
    // menu's window, as when the menu runs a dialog.
    void load(const std::vector<int>& counts) {
        fm.files.files.clear();
        k.list = MenuList{};
        k.kit = Kit{};
        kit_init(k.kit, fm.machine, k.video);
        write_file(counts);
        load_menu_list(fm.machine, k.video, k.list, LoadMode::Maintenance);
        start_screen();
        open_window(k.kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}});
        menu_screen = snapshot();
        list_before = k.list;
        file_before = file();
        writes_before = fm.files.writes;
        fm.audit_on();
        fm.log.lines.clear();
        screens.clear();
        cursors.clear();
    }
    // Types the keys; kLater makes the keys after it arrive a second later.
    void script(const std::vector<KeyCode>& keys) {
        int32_t at = fm.clock.seconds;
        for (KeyCode key : keys) {
            if (key == kLater)
                ++at;
            else
                fm.console.type_at(at, key);
        }
    }
    // Keeps the screen and the cursor as each key is taken: the screen the
    // key was typed at.
    void watch() {
        fm.console.on_take = [this](KeyCode) {
            screens.push_back(snapshot());
            cursors.push_back({display().cursor_row, display().cursor_col});
        };
    }
    // The text of a screen seen while waiting for key i.
    std::string seen(size_t i, int row, int col, int len) {
        std::string s;
        for (int c = col; c < col + len; ++c)
            s.push_back(static_cast<char>(screens.at(i)[row * kScreenCols + c].ch));
        return s;
    }
    uint8_t seen_attr(size_t i, int row, int col) {
        return screens.at(i)[row * kScreenCols + col].attr;
    }
    // The name of an entry without its trailing blanks.
    static std::string name_of(const MenuEntry& e) {
        std::string s = e.name;
        return s.substr(0, s.find_last_not_of(' ') + 1);
    }
    // The names of the page's entries in use.
    std::vector<std::string> names(int page) {
        std::vector<std::string> out;
        for (int e = 0; e < k.list.entry_count[page]; ++e)
            out.push_back(name_of(k.list.entries[page][e]));
        return out;
    }
    bool same_entry(const MenuEntry& a, const MenuEntry& b) {
        return std::memcmp(&a, &b, sizeof a) == 0;
    }
    // Every byte of the model as it was loaded, the slots out of use too.
    bool list_unchanged() {
        return std::memcmp(&k.list, &list_before,
                           offsetof(MenuList, entries) + sizeof list_before.entries) == 0;
    }
    bool written() { return fm.files.writes != writes_before; }
    // The file was written `writes` times, the last time with the whole list,
    // each time with its line in the audit log; or, with no write, the list
    // and the file are exactly as they were.
    void expect_saved(int writes) {
        EXPECT_EQ(fm.files.writes, writes_before + writes);
        // The audit log has each completed change.
        EXPECT_EQ(fm.log.lines, std::vector<std::string>(
                                    static_cast<size_t>(writes),
                                    "saved user=alice file=" + fm.machine.menu_list_save_path));
        if (writes > 0) {
            EXPECT_EQ(file(), encode_menu_list(k.list));
        } else {
            EXPECT_TRUE(list_unchanged());
            EXPECT_EQ(file(), file_before);
        }
    }

    struct CursorAt {
        int row, col;
        bool operator==(const CursorAt&) const = default;
    };
    std::vector<Cell> menu_screen;
    MenuList list_before{};
    std::vector<uint8_t> file_before;
    int writes_before = 0;
    std::vector<std::vector<Cell>> screens;
    std::vector<CursorAt> cursors;
};
