// The key table of Parvelin's menu and the actions of keys by their
// character.
#include "shell/menu_keys.h"

#include <cstdint>
#include <optional>

#include "platform/terminal/key_actions.h"

namespace {

// The keys of the menu that only their whole key code tells.
constexpr KeyAction<MenuAction> kMenuKeys[] = {
    {keys::Esc, MenuAction::Leave},          {keys::Up, MenuAction::Up},
    {keys::Down, MenuAction::Down},          {keys::Home, MenuAction::FirstPage},
    {keys::End, MenuAction::LastPage},       {keys::PgUp, MenuAction::PreviousPage},
    {keys::PgDn, MenuAction::NextPage},      {keys::Ins, MenuAction::Maintenance},
    {keys::F10, MenuAction::PrintOrderForm}, {keys::F1, MenuAction::Help},
};

}  // namespace

MenuAction menu_action(KeyCode key) {
    if (std::optional<MenuAction> action = key_action(kMenuKeys, key))
        return *action;
    // These count by their character whatever the scan code. Esc's
    // character with another scan code (Ctrl+[) is no key of the menu.
    const uint8_t ch = key_char(key);
    if (ch == kEnterChar)
        return MenuAction::StartSelected;
    if (ch == kCtrlLChar)
        return MenuAction::Repaint;
    if (ch == ' ')
        return MenuAction::Down;
    if (ch >= '1' && ch <= '9')
        return MenuAction::StartNumbered;
    return MenuAction::None;
}
