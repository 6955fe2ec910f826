// Texts of the host (file paths, the system's words for a failure), which
// are UTF-8, as bytes of the PC's screen, and the menu's texts as the host
// takes them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The text as screen bytes: each UTF-8 character that code page 437 holds
// becomes its byte; control characters, anything else and each byte that is
// no valid UTF-8 (an overlong form among them) become '?'.
std::string host_text_screen_bytes(const std::string& text);

// The text as screen bytes, at most width cells; a longer one keeps its end
// after "...".
std::string host_text_keeping_end(const std::string& text, size_t width);

// "PATH: REASON" as screen bytes, at most width cells; a longer line keeps
// its end, where the file's name and the reason are, after "...".
std::string host_text_path_and_reason(const std::string& path, const std::string& reason,
                                      size_t width);

// Code page 437 text as the host takes it: each byte from 80h to FFh as the
// UTF-8 of its glyph; every byte below 80h, control bytes and tabs among
// them, as it is, so an ASCII text stays the same.
std::string host_text_from_screen_bytes(std::string_view bytes);
