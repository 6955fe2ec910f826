// The attributes of Kestravo's screens and windows, one name for each use,
// so that every dialog draws the same thing in the same colours.
#pragma once

#include "maint/kit/kit.h"

// Light grey on black: the cleared screen, the pickers' list of a page, the
// palette's numbers.
inline constexpr Attr kScreenAttr{0x07};
// White on black: the chosen program in the pickers' list.
inline constexpr Attr kMarkedAttr{0x0F};
// Black on black: the palette rows once erased.
inline constexpr Attr kErasedAttr{0x00};

// Yellow on blue: the prompt windows, the pickers, the entry form and the
// colour editor's "Which color?" and save question.
inline constexpr Attr kPromptAttr{0x1E};
// Black on light grey: the field being edited, and the save question's bar.
inline constexpr Attr kActiveFieldAttr{0x70};
// Blue on green: the one-key questions.
inline constexpr Attr kQuestionAttr{0x21};

// Bright white on red: the message boxes, and the warning word DELETE.
inline constexpr Attr kMessageAttr{0x4F};
// Black on red, blinking: "Press any key to continue" on a message box.
inline constexpr Attr kPressKeyAttr{0xC0};
// Dark grey on black: the shadow of a message box.
inline constexpr Attr kShadowAttr{0x08};

// The bar menus: black on cyan for the window and the items, red on cyan
// for the hot letters, light grey on cyan for items that cannot be chosen,
// bright white on red for the bar and bright white on cyan for the title.
inline constexpr Attr kMenuAttr{0x30};
inline constexpr Attr kMenuHotAttr{0x34};
inline constexpr Attr kMenuUnselectableAttr{0x37};
inline constexpr Attr kMenuBarAttr{0x4F};
inline constexpr Attr kMenuTitleAttr{0x3F};
