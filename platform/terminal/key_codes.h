// PC key codes: BIOS scan code in the high byte, character in the low byte
// (0 for keys without a character).
#pragma once

#include <cstdint>

using KeyCode = uint16_t;

inline constexpr uint8_t key_char(KeyCode k) {
    return static_cast<uint8_t>(k & 0xFF);
}
inline constexpr uint8_t key_scan(KeyCode k) {
    return static_cast<uint8_t>(k >> 8);
}

namespace keys {
inline constexpr KeyCode Enter = 0x1C0D;
inline constexpr KeyCode CtrlEnter = 0x1C0A;
inline constexpr KeyCode Esc = 0x011B;
inline constexpr KeyCode Tab = 0x0F09;
inline constexpr KeyCode ShiftTab = 0x0F00;
inline constexpr KeyCode Backspace = 0x0E08;
inline constexpr KeyCode CtrlBackspace = 0x0E7F;
inline constexpr KeyCode Space = 0x3920;
inline constexpr KeyCode Up = 0x4800;
inline constexpr KeyCode Down = 0x5000;
inline constexpr KeyCode Left = 0x4B00;
inline constexpr KeyCode Right = 0x4D00;
inline constexpr KeyCode Home = 0x4700;
inline constexpr KeyCode End = 0x4F00;
inline constexpr KeyCode PgUp = 0x4900;
inline constexpr KeyCode PgDn = 0x5100;
inline constexpr KeyCode Ins = 0x5200;
inline constexpr KeyCode Del = 0x5300;
inline constexpr KeyCode CtrlHome = 0x7700;
inline constexpr KeyCode CtrlEnd = 0x7500;
inline constexpr KeyCode CtrlLeft = 0x7300;
inline constexpr KeyCode CtrlRight = 0x7400;
inline constexpr KeyCode CtrlPgUp = 0x8400;
inline constexpr KeyCode CtrlPgDn = 0x7600;
inline constexpr KeyCode CtrlT = 0x1414;
inline constexpr KeyCode CtrlU = 0x1615;
inline constexpr KeyCode CtrlY = 0x1519;
inline constexpr KeyCode CtrlR = 0x1312;
inline constexpr KeyCode CtrlL = 0x260C;
inline constexpr KeyCode F1 = 0x3B00;
inline constexpr KeyCode F2 = 0x3C00;
inline constexpr KeyCode F3 = 0x3D00;
inline constexpr KeyCode F4 = 0x3E00;
inline constexpr KeyCode F5 = 0x3F00;
inline constexpr KeyCode F6 = 0x4000;
inline constexpr KeyCode F7 = 0x4100;
inline constexpr KeyCode F8 = 0x4200;
inline constexpr KeyCode F9 = 0x4300;
inline constexpr KeyCode F10 = 0x4400;
}  // namespace keys

// The characters of keys that the programs act on by their character,
// whatever their scan code (so the keypad's Enter is Enter too).
inline constexpr uint8_t kEnterChar = key_char(keys::Enter);
inline constexpr uint8_t kEscChar = key_char(keys::Esc);
inline constexpr uint8_t kBackspaceChar = key_char(keys::Backspace);
inline constexpr uint8_t kCtrlLChar = key_char(keys::CtrlL);
