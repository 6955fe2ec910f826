// One line of the audit log: the event's name, then its fields as
// key=value, separated by blanks. A value stands as it is when it is a
// plain word; otherwise, and for free texts always, it is in double quotes,
// with \" and \\ inside them, and every control character and every byte
// that is no UTF-8 as \xNN, so a line stays one line of harmless UTF-8
// whatever a user put in a name or a path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class AuditLine {
  public:
    explicit AuditLine(std::string_view event);

    // A name or a path (UTF-8): as it is when it holds only printable ASCII
    // other than blank, quote and backslash and is not empty, else quoted.
    AuditLine& word(std::string_view key, std::string_view value);
    // A free text (an entry's name, arguments, a reason, a command): quoted.
    AuditLine& text(std::string_view key, std::string_view value);
    AuditLine& number(std::string_view key, int64_t value);
    // A duration as seconds with one decimal, rounded: "12.4".
    AuditLine& seconds(std::string_view key, int64_t nanoseconds);

    const std::string& str() const { return line_; }

  private:
    void add(std::string_view key, const std::string& value);

    std::string line_;
};

// The text cut to at most max_bytes, never inside a UTF-8 character.
std::string_view audit_line_cut(std::string_view text, size_t max_bytes);
