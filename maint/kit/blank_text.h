// The blank-text test used by the forms and the field checks.
#pragma once

// 1 when every character of the text is white space or the text is empty.
int is_blank(const char* text);
