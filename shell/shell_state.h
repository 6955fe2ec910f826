// Parvelin's state: the settings in force with the notices of settings files
// that have faults, how it was started, the session's start and end, the
// menu list, the colours painted with, the page and line on the screen, and
// the clock readings of the idle loop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/audit_log.h"
#include "common/menu_list.h"
#include "common/screen_cells.h"
#include "common/settings.h"
#include "platform/machine.h"

// Attribute bytes built from the colour words.
struct ShellAttributes {
    uint8_t background;
    uint8_t item;
    uint8_t selected;
    uint8_t title;
    uint8_t time_date;
    uint8_t page;
};

// A settings file with faults, as its box names it: the file's path, its
// first fault with the file's own name in front ("settings.toml:3:12: ..."),
// and the line under them.
struct SettingsFaultNotice {
    std::string path;
    std::string first_fault;
    std::string last_line = "Run parvelin --show-settings for all faults.";
};

struct ShellState {
    Machine* machine = nullptr;
    Settings settings;
    // The settings files with faults, the system file's first, then the
    // confinement the kernel cannot give, each shown in a box once over the
    // first screen.
    std::vector<SettingsFaultNotice> settings_notices;
    // Started as a login shell (argv[0] begins with '-').
    bool login_shell = false;
    // When the session started (clock nanoseconds), and why the shell ends
    // itself, for the audit log: a menu list that cannot be read unless
    // the shell says otherwise.
    int64_t session_start_ns = 0;
    SessionEndReason end_reason = SessionEndReason::Error;
    VideoState video;
    MenuList list{};
    ShellAttributes attrs{};
    int16_t shown_page = 0;
    int16_t selection = 0;
    int32_t last_key_time = 0;
    int32_t last_second = 0;
    int16_t shown_day = 0;
    Date date{};
    TimeOfDay time{};
};

// The maker's notice on the bottom line.
inline constexpr const char* kMakerNotice = "(C) Copyright 1990 Orbanet";
