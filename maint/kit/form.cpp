// Data-entry forms: defining fields on a window, the key loop of read_form
// with its field tests, and read_line.
#include "maint/kit/form.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/key_rows.h"
#include "maint/kit/blank_text.h"
#include "maint/kit/picture.h"
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"

namespace {

// What a key does in a form.
enum class FormAction {
    None,
    Character,
    NextField,
    PreviousField,
    Enter,
    Complete,
    Up,
    Down,
    FirstField,
    LastField,
    Left,
    Right,
    Home,
    End,
    WordLeft,
    WordRight,
    ToggleInsert,
    Delete,
    Backspace,
    DeleteWordLeft,
    DeleteWordRight,
    ClearToEnd,
    ClearRest,
    Restore,
    Escape,
};

constexpr KeyHelpLine kFieldsHelp{"Tab, Shift-Tab", "next, previous field"};
constexpr KeyHelpLine kWordsHelp{"Ctrl-Left/Right", "previous, next word"};
constexpr KeyHelpLine kDeleteHelp{"Del, Backspace", "delete at, left of cursor"};
constexpr KeyHelpLine kClearHelp{"Ctrl-U, Ctrl-Y", "clear to end of field, form"};

// The editing keys of a form, in the order of their F1 lines. What Esc
// does is the screen's to say.
constexpr KeyRow<FormAction> kFormKeys[] = {
    {by_code(keys::Tab), FormAction::NextField, kFieldsHelp},
    {by_code(keys::ShiftTab), FormAction::PreviousField, kFieldsHelp},
    {by_code(keys::Enter), FormAction::Enter, {"Enter", "next field, or finish"}},
    {by_code(keys::CtrlEnter), FormAction::Complete, {"Ctrl-Enter/Ctrl-J", "finish the form"}},
    {by_code(keys::Up), FormAction::Up},
    {by_code(keys::Down), FormAction::Down},
    {by_code(keys::CtrlHome), FormAction::FirstField},
    {by_code(keys::CtrlEnd), FormAction::LastField},
    {by_code(keys::Left), FormAction::Left},
    {by_code(keys::Right), FormAction::Right},
    {by_code(keys::Home), FormAction::Home},
    {by_code(keys::End), FormAction::End},
    {by_code(keys::Ins), FormAction::ToggleInsert, {"Ins", "insert or overwrite"}},
    {by_code(keys::Del), FormAction::Delete, kDeleteHelp},
    {by_code(keys::Backspace), FormAction::Backspace, kDeleteHelp},
    {by_code(keys::CtrlLeft), FormAction::WordLeft, kWordsHelp},
    {by_code(keys::CtrlRight), FormAction::WordRight, kWordsHelp},
    {by_code(keys::CtrlBackspace), FormAction::DeleteWordLeft},
    {by_code(keys::CtrlT), FormAction::DeleteWordRight},
    {by_code(keys::CtrlU), FormAction::ClearToEnd, kClearHelp},
    {by_code(keys::CtrlY), FormAction::ClearRest, kClearHelp},
    {by_code(keys::CtrlR), FormAction::Restore, {"Ctrl-R", "undo the field's changes"}},
    {by_code(keys::Esc), FormAction::Escape},
};

// The action of a key: the table first, then its character.
FormAction form_action(KeyCode key) {
    if (const KeyRow<FormAction>* row = key_row(kFormKeys, key))
        return row->action;
    uint8_t ch = key_char(key);
    // A character typed beyond ASCII has no key of its own and comes with
    // scan code 0, whatever its byte: § (15h) is a character, no Ctrl-U.
    if ((ch >= 0x20 && ch <= 0x7E) || (key_scan(key) == 0 && ch != 0))
        return FormAction::Character;
    if (ch == kEnterChar)
        return FormAction::Enter;
    if (ch == kEscChar)
        return FormAction::Escape;
    if (ch == kBackspaceChar)
        return FormAction::Backspace;
    return FormAction::None;
}

// What a key does in read_line.
enum class LineAction { None, Type, Erase, Take, Escape };

// The keys of read_line, which reads numbers in this program, all by their
// character. What Esc does is the screen's to say.
constexpr KeyRow<LineAction> kLineKeys[] = {
    {by_chars(0x20, 0x7E), LineAction::Type, {"0 to 9", "type the number"}},
    {by_char(kBackspaceChar), LineAction::Erase, {"Backspace", "erase a digit"}},
    {by_char(kEnterChar), LineAction::Take, {"Enter", "take the number"}},
    {by_char(kEscChar), LineAction::Escape},
};

// The open window with the handle, or null.
KitWindow* find_open_window(Kit& kit, WindowHandle handle) {
    for (auto& w : kit.windows)
        if (w->handle == handle)
            return w.get();
    return nullptr;
}

// Writes a field's working text in the attribute, cut at the window's inside.
void draw_field(Kit& kit, const KitWindow& w, const KitField& f, uint8_t attr) {
    int cols = window_inside_cols(w);
    for (int i = 0; i < f.width && f.col + i < cols; ++i)
        kit_put_cell(kit, window_screen_row(w, f.row), window_screen_col(w, f.col + i),
                     static_cast<uint8_t>(f.working[static_cast<size_t>(i)]), attr);
}

// The position just after the last non-blank character; 0 for a blank text.
int text_end(const std::string& text) {
    size_t last = text.find_last_not_of(' ');
    return last == std::string::npos ? 0 : static_cast<int>(last) + 1;
}

// Where the word before `pos` starts: back over blanks, then over the word.
int word_start_before(const std::string& text, int pos) {
    while (pos > 0 && text[static_cast<size_t>(pos - 1)] == ' ')
        --pos;
    while (pos > 0 && text[static_cast<size_t>(pos - 1)] != ' ')
        --pos;
    return pos;
}

// Where the word after the one at `pos` starts: over the rest of this word,
// then over blanks; the text's length when no word follows.
int next_word_start(const std::string& text, int pos) {
    const int length = static_cast<int>(text.size());
    while (pos < length && text[static_cast<size_t>(pos)] != ' ')
        ++pos;
    while (pos < length && text[static_cast<size_t>(pos)] == ' ')
        ++pos;
    return pos;
}

// Removes `count` characters at `at`, filling blanks in at the end.
void erase_chars(std::string& text, int at, int count) {
    if (count <= 0)
        return;
    text.erase(static_cast<size_t>(at), static_cast<size_t>(count));
    text.append(static_cast<size_t>(count), ' ');
}

// The editing of one form by read_form.
class FormEditor {
  public:
    FormEditor(Kit& kit, KitForm& form, KitWindow& window)
        : kit_(kit), form_(form), window_(window) {}

    // Runs the key loop; true when completed, false when abandoned.
    bool run() {
        kit_cursor_underline(kit_);
        draw(field_, form_.active_attr);
        place_cursor();
        for (;;) {
            KeyCode key = kit_read_key(kit_);
            std::optional<bool> result = act(key);
            if (result)
                return *result;
            place_cursor();
        }
    }

  private:
    KitField& field(int i) { return form_.fields[static_cast<size_t>(i)]; }
    KitField& current() { return field(field_); }
    int last() const { return static_cast<int>(form_.fields.size()) - 1; }

    void draw(int i, uint8_t attr) { draw_field(kit_, window_, field(i), attr); }

    // Puts the screen cursor on the cursor's position, in the shape of the
    // mode: a block in insert mode, an underline in overwrite mode.
    void place_cursor() {
        KitField& f = current();
        int col = std::min(f.col + pos_, window_inside_cols(window_) - 1);
        bios_set_cursor_position(*kit_.video->display, window_screen_row(window_, f.row),
                                 window_screen_col(window_, col));
        if (insert_)
            kit_cursor_block(kit_);
        else
            kit_cursor_underline(kit_);
    }

    // Tests a field before it is left: 0 accepted, else the 1-based position
    // where the cursor goes.
    int test(int i) {
        KitField& f = field(i);
        if (f.conversion == Conversion::Numeric) {
            f.working = right_justify_number(f.working, static_cast<size_t>(f.width));
            draw(i, form_.active_attr);
        }
        if (!is_blank(f.working.c_str())) {
            const bool host_path = picture_holds_host_path(f.picture, f.working);
            for (int k = 0; k < f.width; ++k) {
                char ch = f.working[static_cast<size_t>(k)];
                if (ch != ' ' && !picture_accepts(f.picture[static_cast<size_t>(k)], ch, host_path))
                    return k + 1;
            }
        }
        if (f.check) {
            const std::string before = f.working;
            int n = f.check(f.working);
            if (f.working != before) {
                f.working.resize(static_cast<size_t>(f.width), ' ');
                draw(i, form_.active_attr);
            }
            if (n > 0)
                return n > f.width ? 1 : n;
        }
        return 0;
    }

    // Leaves the current field for field `to` at position `at`, after the
    // current field passes its test; false when it was refused.
    bool go_to(int to, int at) {
        if (to != field_) {
            int refused = test(field_);
            if (refused) {
                pos_ = refused - 1;
                return false;
            }
            draw(field_, form_.normal_attr);
            field_ = to;
            draw(field_, form_.active_attr);
        }
        pos_ = std::clamp(at, 0, current().width - 1);
        return true;
    }

    // Completes the form when the current field passes its test: true, else
    // none (the form goes on).
    std::optional<bool> complete() {
        int refused = test(field_);
        if (refused) {
            pos_ = refused - 1;
            return std::nullopt;
        }
        for (int i = 0; i <= last(); ++i) {
            KitField& f = field(i);
            if (f.conversion == Conversion::Numeric)
                f.working = right_justify_number(f.working, static_cast<size_t>(f.width));
            std::memcpy(f.buffer, f.working.data(), static_cast<size_t>(f.width));
            f.buffer[f.width] = '\0';
            draw(i, form_.normal_attr);
        }
        return true;
    }

    // Puts every field's text back from its buffer: false.
    bool abandon() {
        for (int i = 0; i <= last(); ++i) {
            KitField& f = field(i);
            f.working.assign(f.buffer, static_cast<size_t>(f.width));
            draw(i, form_.normal_attr);
        }
        return false;
    }

    // The nearest field on a row above (step -1) or below (step +1), or -1.
    int nearest_field(int step) {
        int row = current().row;
        int col = current().col + pos_;
        int best = -1;
        int best_row_gap = 0, best_col_gap = 0;
        for (int i = 0; i <= last(); ++i) {
            KitField& f = field(i);
            int row_gap = (f.row - row) * step;
            if (row_gap <= 0)
                continue;
            int col_gap = col < f.col              ? f.col - col
                          : col >= f.col + f.width ? col - (f.col + f.width - 1)
                                                   : 0;
            if (best < 0 || row_gap < best_row_gap ||
                (row_gap == best_row_gap && col_gap < best_col_gap)) {
                best = i;
                best_row_gap = row_gap;
                best_col_gap = col_gap;
            }
        }
        return best;
    }

    // Writes a typed character at the cursor and advances. In a host path
    // (the field's text begins with '/' once the character is in) it is
    // kept as typed.
    void type(char typed) {
        KitField& f = current();
        const bool host_path = picture_holds_host_path(
            f.picture, pos_ == 0 ? std::string_view(&typed, 1) : std::string_view(f.working));
        char ch = host_path ? typed : convert_char(f.conversion, typed);
        if (ch != ' ' && !picture_accepts(f.picture[static_cast<size_t>(pos_)], ch, host_path))
            return;
        if (insert_) {
            f.working.insert(static_cast<size_t>(pos_), 1, ch);
            f.working.resize(static_cast<size_t>(f.width));
        } else {
            f.working[static_cast<size_t>(pos_)] = ch;
        }
        draw(field_, form_.active_attr);
        if (pos_ < f.width - 1)
            ++pos_;
        else if (field_ < last())
            go_to(field_ + 1, 0);
    }

    // Erases the character at `at`: shifted out in insert mode, blanked in
    // overwrite mode.
    void erase_at(int at) {
        KitField& f = current();
        if (insert_)
            erase_chars(f.working, at, 1);
        else
            f.working[static_cast<size_t>(at)] = ' ';
        pos_ = at;
        draw(field_, form_.active_attr);
    }

    // Acts on one key: the form's result, or none to go on.
    std::optional<bool> act(KeyCode key) {
        switch (form_action(key)) {
            case FormAction::Character:
                return character(static_cast<char>(key_char(key)));
            case FormAction::NextField:
                return next_field();
            case FormAction::PreviousField:
                return previous_field();
            case FormAction::Enter:
                return enter();
            case FormAction::Complete:
                return complete();
            case FormAction::Up:
                return nearest_field_to(-1);
            case FormAction::Down:
                return nearest_field_to(+1);
            case FormAction::FirstField:
                return first_field();
            case FormAction::LastField:
                return last_field();
            case FormAction::Left:
                return left();
            case FormAction::Right:
                return right();
            case FormAction::Home:
                return home();
            case FormAction::End:
                return end();
            case FormAction::WordLeft:
                return word_left();
            case FormAction::WordRight:
                return word_right();
            case FormAction::ToggleInsert:
                return toggle_insert();
            case FormAction::Delete:
                return delete_char();
            case FormAction::Backspace:
                return backspace();
            case FormAction::DeleteWordLeft:
                return delete_word_left();
            case FormAction::DeleteWordRight:
                return delete_word_right();
            case FormAction::ClearToEnd:
                return clear_to_end();
            case FormAction::ClearRest:
                return clear_rest();
            case FormAction::Restore:
                return restore();
            case FormAction::Escape:
                return escape();
            case FormAction::None:
                break;
        }
        return std::nullopt;
    }

    // The actions: each returns the form's result, or none to go on.

    // A typed character; '.' in a numeric field keeps the digits before the
    // cursor, right-justified, and blanks the rest.
    std::optional<bool> character(char ch) {
        KitField& f = current();
        if (ch != '.' || f.conversion != Conversion::Numeric) {
            type(ch);
            return std::nullopt;
        }
        f.working = right_justify_number(f.working.substr(0, static_cast<size_t>(pos_)),
                                         static_cast<size_t>(f.width));
        pos_ = f.width - 1;
        draw(field_, form_.active_attr);
        return std::nullopt;
    }

    // Tab: the next field, after the last the first.
    std::optional<bool> next_field() {
        go_to(field_ < last() ? field_ + 1 : 0, 0);
        return std::nullopt;
    }

    // Shift-Tab: the previous field, before the first the last.
    std::optional<bool> previous_field() {
        go_to(field_ > 0 ? field_ - 1 : last(), 0);
        return std::nullopt;
    }

    // Enter: the next field, or the form completed in the last one. In a
    // numeric field it first blanks the field from the cursor on, unless
    // the cursor is on the first position.
    std::optional<bool> enter() {
        KitField& f = current();
        if (f.conversion == Conversion::Numeric && pos_ > 0) {
            std::fill(f.working.begin() + pos_, f.working.end(), ' ');
            draw(field_, form_.active_attr);
        }
        if (field_ == last())
            return complete();
        go_to(field_ + 1, 0);
        return std::nullopt;
    }

    // Up and Down: the nearest field on a row above (step -1) or below.
    std::optional<bool> nearest_field_to(int step) {
        int to = nearest_field(step);
        if (to >= 0)
            go_to(to, current().col + pos_ - field(to).col);
        return std::nullopt;
    }

    // Ctrl-Home: the first position of the first field.
    std::optional<bool> first_field() {
        go_to(0, 0);
        return std::nullopt;
    }

    // Ctrl-End: the last position of the last field.
    std::optional<bool> last_field() {
        go_to(last(), field(last()).width - 1);
        return std::nullopt;
    }

    // Left: one position back, none before the first.
    std::optional<bool> left() {
        if (pos_ > 0)
            --pos_;
        return std::nullopt;
    }

    // Right: one position on, past the last to the next field.
    std::optional<bool> right() {
        if (pos_ < current().width - 1)
            ++pos_;
        else if (field_ < last())
            go_to(field_ + 1, 0);
        return std::nullopt;
    }

    // Home: the first position.
    std::optional<bool> home() {
        pos_ = 0;
        return std::nullopt;
    }

    // End: just after the text, or the last position for a blank or full
    // field or when the cursor is already there.
    std::optional<bool> end() {
        const int width = current().width;
        const int after = text_end(current().working);
        pos_ = after == 0 || after >= width || after == pos_ ? width - 1 : after;
        return std::nullopt;
    }

    // Ctrl-Left: the start of the word before the cursor.
    std::optional<bool> word_left() {
        pos_ = word_start_before(current().working, pos_);
        return std::nullopt;
    }

    // Ctrl-Right: the start of the next word, if there is one.
    std::optional<bool> word_right() {
        int next = next_word_start(current().working, pos_);
        if (next < current().width)
            pos_ = next;
        return std::nullopt;
    }

    // Ins: insert and overwrite mode in turn.
    std::optional<bool> toggle_insert() {
        insert_ = !insert_;
        return std::nullopt;
    }

    // Del: the character at the cursor goes, the rest moves left.
    std::optional<bool> delete_char() {
        erase_chars(current().working, pos_, 1);
        draw(field_, form_.active_attr);
        return std::nullopt;
    }

    // Backspace: erases left of the cursor; at the start of a field it goes
    // on at the end of the previous field's text.
    std::optional<bool> backspace() {
        if (pos_ > 0) {
            erase_at(pos_ - 1);
        } else if (field_ > 0) {
            int after = text_end(field(field_ - 1).working);
            if (go_to(field_ - 1, after > 0 ? after - 1 : 0) && after > 0)
                erase_at(after - 1);
        }
        return std::nullopt;
    }

    // Ctrl-Backspace: the word left of the cursor goes.
    std::optional<bool> delete_word_left() {
        std::string& text = current().working;
        int start = word_start_before(text, pos_);
        erase_chars(text, start, pos_ - start);
        pos_ = start;
        draw(field_, form_.active_attr);
        return std::nullopt;
    }

    // Ctrl-T: the word right of the cursor goes, with the blanks after it.
    std::optional<bool> delete_word_right() {
        std::string& text = current().working;
        erase_chars(text, pos_, next_word_start(text, pos_) - pos_);
        draw(field_, form_.active_attr);
        return std::nullopt;
    }

    // Ctrl-U: the field blank from the cursor to its end.
    std::optional<bool> clear_to_end() {
        std::fill(current().working.begin() + pos_, current().working.end(), ' ');
        draw(field_, form_.active_attr);
        return std::nullopt;
    }

    // Ctrl-Y: as Ctrl-U, and every later field blank.
    std::optional<bool> clear_rest() {
        clear_to_end();
        for (int i = field_ + 1; i <= last(); ++i) {
            std::fill(field(i).working.begin(), field(i).working.end(), ' ');
            draw(i, form_.normal_attr);
        }
        return std::nullopt;
    }

    // Ctrl-R: the field's text as it was when the form began.
    std::optional<bool> restore() {
        KitField& f = current();
        f.working.assign(f.buffer, static_cast<size_t>(f.width));
        pos_ = 0;
        draw(field_, form_.active_attr);
        return std::nullopt;
    }

    // Esc: the form abandoned, while Esc is on.
    std::optional<bool> escape() {
        if (kit_.escape_enabled)
            return abandon();
        return std::nullopt;
    }

    Kit& kit_;
    KitForm& form_;
    KitWindow& window_;
    int field_ = 0;
    int pos_ = 0;
    bool insert_ = false;
};

}  // namespace

bool form_begin(Kit& kit, Attr normal_attr, Attr active_attr) {
    KitWindow* w = active_window(kit);
    if (!w)
        return false;
    auto form = std::make_unique<KitForm>();
    form->window_handle = w->handle;
    form->normal_attr = kit_map_attr(kit, normal_attr);
    form->active_attr = kit_map_attr(kit, active_attr);
    kit.form = std::move(form);
    return true;
}

bool define_field(Kit& kit, int row, int col, char* buffer, const char* picture,
                  Conversion conversion, FieldCheck check) {
    if (!kit.form)
        return false;
    KitWindow* w = find_open_window(kit, kit.form->window_handle);
    if (!w)
        return false;
    if (row < 0 || row >= window_inside_rows(*w) || col < 0 || col >= window_inside_cols(*w))
        return false;
    KitField f;
    if (!parse_picture(picture, f.picture))
        return false;
    f.row = row;
    f.col = col;
    f.buffer = buffer;
    f.width = static_cast<int>(f.picture.size());
    f.conversion = conversion;
    f.check = std::move(check);
    // The buffer itself is blank-padded or cut to the field's width.
    size_t length = std::min(std::strlen(buffer), static_cast<size_t>(f.width));
    std::memset(buffer + length, ' ', static_cast<size_t>(f.width) - length);
    buffer[f.width] = '\0';
    f.working.assign(buffer, static_cast<size_t>(f.width));
    kit.form->fields.push_back(std::move(f));
    draw_field(kit, *w, kit.form->fields.back(), kit.form->normal_attr);
    return true;
}

std::vector<KeyHelpLine> form_key_help() {
    return key_help_lines(kFormKeys);
}

std::vector<KeyHelpLine> read_line_key_help() {
    return key_help_lines(kLineKeys);
}

bool read_form(Kit& kit) {
    std::unique_ptr<KitForm> form = std::move(kit.form);
    KitWindow* w = form ? find_open_window(kit, form->window_handle) : nullptr;
    if (!form || !w || form->fields.empty())
        return false;
    return FormEditor(kit, *form, *w).run();
}

std::optional<std::string> read_line(Kit& kit, const char* picture) {
    KitWindow* w = active_window(kit);
    if (!w)
        return std::nullopt;
    std::vector<PictureElement> elements;
    if (!parse_picture(picture, elements))
        return std::nullopt;
    const size_t width = elements.size();
    int row = w->cursor_row;
    int start = w->cursor_col;
    int last_col = window_inside_cols(*w) - 1;
    std::string typed;
    auto typed_end = [&] { return start + static_cast<int>(typed.size()); };
    auto show = [&] {
        w->cursor_col = std::min(typed_end(), last_col);
        window_show_cursor(kit, *w);
    };
    kit_cursor_underline(kit);
    show();
    for (;;) {
        const KeyCode key = kit_read_key(kit);
        const uint8_t ch = key_char(key);
        switch (key_row_action(kLineKeys, key, LineAction::None)) {
            case LineAction::Take:
                return typed;
            case LineAction::Escape:
                if (kit.escape_enabled)
                    return std::nullopt;
                break;
            case LineAction::Erase:
                if (typed.empty())
                    break;
                typed.pop_back();
                if (typed_end() <= last_col)
                    kit_put_cell(kit, window_screen_row(*w, row),
                                 window_screen_col(*w, typed_end()), ' ', w->text_attr);
                show();
                break;
            case LineAction::Type:
                if (typed.size() >= width ||
                    !picture_accepts(elements[typed.size()], static_cast<char>(ch)))
                    break;
                if (typed_end() <= last_col)
                    kit_put_cell(kit, window_screen_row(*w, row),
                                 window_screen_col(*w, typed_end()), ch, w->text_attr);
                typed.push_back(static_cast<char>(ch));
                show();
                break;
            case LineAction::None:
                break;
        }
    }
}
