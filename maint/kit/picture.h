// The picture language of the input fields: what each input position
// accepts, and the conversions applied to typed characters.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "maint/kit/kit.h"

// Reads a picture into its input positions; false when it is malformed or
// has no input position.
bool parse_picture(const char* picture, std::vector<PictureElement>& out);
// True when the position accepts the character. In a host path a path
// position also takes the characters DOS refuses in a name.
bool picture_accepts(const PictureElement& element, char ch, bool host_path = false);
// True when a field of the picture holds a host path: its first position
// takes path characters and its text begins with '/'. Such a field keeps
// what is typed as it is typed, without its conversion.
bool picture_holds_host_path(const std::vector<PictureElement>& picture, std::string_view text);
// The typed character after the field's conversion; upper case is ASCII's
// alone.
char convert_char(Conversion conversion, char ch);
// A numeric field's digits moved to its right end, leading zeros blank, an
// empty field "0".
std::string right_justify_number(const std::string& text, size_t width);
