// The key table of Parvelin's menu, and what is read off it.
#include "shell/menu_keys.h"

namespace {

// The lines that two or three rows share.
constexpr KeyHelpLine kMoveHelp{"Up, Down, Space", "move the highlight"};
constexpr KeyHelpLine kPagesHelp{"PgUp, PgDn", "previous, next page"};
constexpr KeyHelpLine kEndsHelp{"Home, End", "first, last page"};

// Enter, Space, Ctrl-L and the digits count by their character whatever the
// scan code; Esc only by its whole code (Ctrl+[ has its character too, and
// is no key of the menu). A digit past the page's entries starts nothing.
constexpr MenuKey kMenuKeys[] = {
    {.keys = by_code(keys::Up), .action = MenuAction::Up, .help = kMoveHelp},
    {.keys = by_code(keys::Down), .action = MenuAction::Down, .help = kMoveHelp},
    {.keys = by_char(' '), .action = MenuAction::Down, .help = kMoveHelp},
    {.keys = by_code(keys::PgUp), .action = MenuAction::PreviousPage, .help = kPagesHelp},
    {.keys = by_code(keys::PgDn), .action = MenuAction::NextPage, .help = kPagesHelp},
    {.keys = by_code(keys::Home), .action = MenuAction::FirstPage, .help = kEndsHelp},
    {.keys = by_code(keys::End), .action = MenuAction::LastPage, .help = kEndsHelp},
    {.keys = by_char(kEnterChar),
     .action = MenuAction::StartSelected,
     .help = {"Enter", "start the highlighted program"}},
    {.keys = by_chars('1', '9'),
     .action = MenuAction::StartNumbered,
     .help = {"1 to 5", "start that program"}},
    {.keys = by_code(keys::Ins),
     .action = MenuAction::Maintenance,
     .right = &Settings::Allow::maintenance,
     .refused = MenuAction::ChangesTurnedOff,
     .help = {"Ins", "change this menu"}},
    {.keys = by_code(keys::F10),
     .action = MenuAction::PrintOrderForm,
     .right = &Settings::Allow::order_form,
     .help = {"F10", "print the order form"},
     .label = {.text = "F10 = Print Order Form", .column = 1}},
    {.keys = by_char(kCtrlLChar), .action = MenuAction::Repaint, .help = kRepaintKeyHelp},
    {.keys = by_code(keys::Esc),
     .action = MenuAction::Leave,
     .right = &Settings::Allow::leave,
     .help = {"Esc", "leave"}},
    {.keys = by_code(keys::F1),
     .action = MenuAction::Help,
     .help = kHelpKeyHelp,
     .label = {.text = "F1 = Help", .column = 70, .hint = true}},
};

}  // namespace

std::span<const MenuKey> menu_keys() {
    return kMenuKeys;
}

bool menu_key_allowed(const MenuKey& key, const Settings::Allow& allow) {
    return key.right == nullptr || allow.*key.right;
}

MenuAction menu_action(KeyCode key, const Settings::Allow& allow) {
    const MenuKey* row = key_row(kMenuKeys, key);
    if (row == nullptr)
        return MenuAction::None;
    return menu_key_allowed(*row, allow) ? row->action : row->refused;
}

std::vector<KeyHelpLine> menu_help_lines(const Settings::Allow& allow) {
    std::vector<KeyHelpLine> lines;
    for (const MenuKey& key : kMenuKeys)
        if (menu_key_allowed(key, allow))
            add_help_line(lines, key.help);
    return lines;
}
