// The picture language of the input fields: what each input position
// accepts, and the conversions applied to typed characters.
#pragma once

#include <string>
#include <vector>

#include "maint/kit/kit.h"

// Reads a picture into its input positions; false when it is malformed or
// has no input position.
bool parse_picture(const char* picture, std::vector<PictureElement>& out);
// True when the position accepts the character.
bool picture_accepts(const PictureElement& element, char ch);
// The typed character after the field's conversion.
char convert_char(Conversion conversion, char ch);
// A numeric field's digits moved to its right end, leading zeros blank, an
// empty field "0".
std::string right_justify_number(const std::string& text, size_t width);
