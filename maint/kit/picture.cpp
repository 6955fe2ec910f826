// Pictures of input fields and the conversions of typed characters.
#include "maint/kit/picture.h"

#include <cctype>
#include <cstring>

// Turns a picture string into one element for each input position, then tests, converts and aligns
// field characters. The acceptance and host-path tests work on parsed elements, so parsing comes
// first. No state is kept between calls: the caller passes the host-path answer to the acceptance
// test as an argument. When parsing fails, the vector may still hold the positions read before the
// bad character.
bool parse_picture(const char* picture, std::vector<PictureElement>& out) {
    out.clear();
    for (const char* p = picture; *p != '\0'; ++p) {
        PictureElement e;
        switch (*p) {
            case '*':
                e.kind = PictureElement::Printable;
                break;
            case 'W':
                e.kind = PictureElement::PathChar;
                break;
            case '%':
                e.kind = PictureElement::Digit;
                break;
            case '<': {
                const char* close = std::strchr(p + 1, '>');
                // The first '>' closes the set, so a set cannot contain '>' itself; an unclosed or
                // empty one is refused.
                if (!close || close == p + 1)
                    return false;
                e.kind = PictureElement::OneOf;
                e.allowed.assign(p + 1, close);
                // The loop's ++p then steps over the '>': "<YN>*" gives two positions.
                p = close;
                break;
            }
            default:
                return false;
        }
        out.push_back(e);
    }
    return !out.empty();
}

bool picture_accepts(const PictureElement& element, char ch, bool host_path) {
    unsigned char c = static_cast<unsigned char>(ch);
    switch (element.kind) {
        case PictureElement::Printable:
            // Every character of the code page but the two that show as
            // blanks, 00h and FFh.
            return c != 0x00 && c != 0xFF;
        case PictureElement::PathChar:
            // This also keeps 00h from strchr below, which would match it with the string's
            // terminator.
            if (c < 0x20 || c == 0x7F)
                return false;
            // Characters DOS refuses in a path name; a host name takes them.
            return host_path || std::strchr(";,=+<>|/[]\"", ch) == nullptr;
        case PictureElement::Digit:
            return ch == ' ' || std::isdigit(c);
        case PictureElement::OneOf:
            return c != 0 && element.allowed.find(ch) != std::string::npos;
    }
    return false;
}

bool picture_holds_host_path(const std::vector<PictureElement>& picture, std::string_view text) {
    return !picture.empty() && picture[0].kind == PictureElement::PathChar && !text.empty() &&
           text[0] == '/';
}

char convert_char(Conversion conversion, char ch) {
    // Not std::toupper, whose answer for bytes beyond ASCII is the locale's.
    if (conversion == Conversion::Upper && ch >= 'a' && ch <= 'z')
        return static_cast<char>(ch - 'a' + 'A');
    return ch;
}

std::string right_justify_number(const std::string& text, size_t width) {
    std::string digits;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits.push_back(c);
    size_t first = digits.find_first_not_of('0');
    digits = first == std::string::npos ? "0" : digits.substr(first);
    // Dropping the high digits keeps the padding count below from wrapping: "12345" at width 3
    // gives "345", "0 42" at width 5 gives "   42".
    if (digits.size() > width)
        digits = digits.substr(digits.size() - width);
    return std::string(width - digits.size(), ' ') + digits;
}
