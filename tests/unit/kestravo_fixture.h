// Kestravo over the fake machine for its unit tests: a menu list file to
// start from, the screen set up as at start, and a run to its end.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "maint/kestravo.h"
#include "maint/kit/kit.h"
#include "maint/start_up.h"
#include "tests/unit/fake_machine.h"

class KestravoTest : public ::testing::Test {
  protected:
    // The screen and the kit as the start-up leaves them, with Kestravo's
    // spare row, which every screen of a test must then leave blank.
    void start_screen() {
        init_video(k.video, fm.machine.display);
        detect_video(k.kit);
        clear_screen(k.kit, Attr{7});
        fm.console.fit.spare_row = kKestravoSpareRow;
    }
    // Runs Kestravo until it ends; its exit status.
    int run() {
        try {
            run_kestravo(k);
        } catch (const ProgramEnded& e) {
            return e.status;
        }
        return -1;
    }
    // An entry with the texts as given, not padded.
    static MenuEntry entry(const char* name, const char* path, const char* directory,
                           const char* tail = "", char start_from = 'D') {
        MenuEntry e{};
        e.start_from = start_from;
        std::strcpy(e.name, name);
        std::strcpy(e.program_path, path);
        std::strcpy(e.data_directory, directory);
        std::strcpy(e.command_tail, tail);
        return e;
    }
    // Writes the menu list file with pages of the given entry counts.
    void write_file(std::vector<int> counts) {
        MenuList list{};
        list.colours = kDefaultColours;
        list.page_count = static_cast<int16_t>(counts.size());
        for (size_t p = 0; p < counts.size(); ++p) {
            list.entry_count[p] = static_cast<int16_t>(counts[p]);
            for (int e = 0; e < counts[p]; ++e) {
                std::string name = "Page" + std::to_string(p + 1) + "Entry" + std::to_string(e + 1);
                list.entries[p][e] = entry(name.c_str(), "C:\\X.EXE", "C:\\");
            }
        }
        fm.files.files[fm.machine.menu_list_path] = encode_menu_list(list);
    }
    std::vector<uint8_t>& file() { return fm.files.files[fm.machine.menu_list_path]; }
    bool has_file() { return fm.files.files.count(fm.machine.menu_list_path) > 0; }
    MenuList read_file() {
        MenuList list{};
        decode_menu_list(file().data(), file().size(), list);
        return list;
    }
    DisplayMemory& display() { return fm.machine.display; }
    std::string text(int row, int col, int len) { return screen_text(display(), row, col, len); }
    uint8_t attr(int row, int col) { return screen_attr(display(), row, col); }
    std::vector<Cell> snapshot() {
        return std::vector<Cell>(display().cells, display().cells + kScreenCells);
    }
    // Types keys that arrive a second later, after every key typed so far:
    // keys that a message box's wait_key does not throw away.
    void type_later(std::initializer_list<KeyCode> keys) {
        for (KeyCode key : keys)
            fm.console.type_at(fm.clock.seconds + 1, key);
    }
    // Types each character of the text as a key.
    void type_text(const char* s) {
        for (; *s; ++s)
            fm.console.type({static_cast<KeyCode>(static_cast<uint8_t>(*s))});
    }

    FakeMachine fm;
    Kestravo k{fm.machine};
};
