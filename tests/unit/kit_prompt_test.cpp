// The kit's key read and one-key prompts: the pushed-key queue, wait_key
// and ask_key with its echo, default and Esc.
#include "maint/kit/prompt.h"
#include "maint/kit/window.h"
#include "tests/unit/kit_fixture.h"

namespace {

using KitPromptTest = KitTest;

TEST_F(KitPromptTest, PushedKeysComeFirstOldestFirst) {
    // This key is typed before either push and still comes out last.
    fm.console.type({'k'});
    push_key(kit, 0x1950);
    push_key(kit, 0x1E41);
    EXPECT_EQ(kit_read_key(kit), 0x1950);
    EXPECT_EQ(kit_read_key(kit), 0x1E41);
    EXPECT_EQ(kit_read_key(kit), 'k');
}

TEST_F(KitPromptTest, ClearPushedKeysLeavesTypedKeys) {
    push_key(kit, 'p');
    fm.console.type({'t'});
    clear_pushed_keys(kit);
    EXPECT_TRUE(kit.pushed_keys.empty());
    EXPECT_EQ(kit_read_key(kit), 't');
}

TEST_F(KitPromptTest, WaitKeyDiscardsTypedAheadKeysButTakesAQueuedKey) {
    fm.console.type({'x', 'y'});
    push_key(kit, 'q');
    // The pushed key is the answer, yet 'x' and 'y' are gone as well: typed keys are thrown away
    // even when the queue can answer.
    EXPECT_EQ(wait_key(kit), 'q');
    EXPECT_TRUE(fm.console.script.empty());
    // Without a queued key it waits for a key typed later.
    fm.console.type({'a'});
    // The 'a' is already waiting and is discarded. The 'b' arrives five seconds later on the test
    // clock, so it outlives the discard.
    fm.console.type_at(fm.clock.seconds + 5, 'b');
    EXPECT_EQ(wait_key(kit), 'b');
}

// A default_char of 0 means that there is no default, and an empty result stands for Esc.
struct AskCase {
    const char* name;
    std::vector<KeyCode> keys;
    bool escape_enabled;
    char default_char;
    std::optional<char> result;
};

TEST_F(KitPromptTest, AskKeyAcceptsValidLettersTheDefaultAndEsc) {
    // The low byte of 0x1769 is 'i'. That code and a bare 'i' both give 'I', since answers come
    // back in upper case.
    const AskCase cases[] = {
        {"lower-case valid letter", {0x1769 /* i */}, true, 'A', 'I'},
        {"upper-case valid letter", {0x1749 /* I */}, true, 'A', 'I'},
        {"Enter gives the default", {keys::Enter}, true, 'A', 'A'},
        {"lower-case default is given in upper case", {keys::Enter}, true, 'a', 'A'},
        {"Esc gives none", {keys::Esc}, true, 'A', std::nullopt},
        {"Esc ignored while switched off", {keys::Esc, 'a'}, false, 'A', 'A'},
        {"other keys ignored", {'x', '1', keys::F1, keys::Up, ' ', 'i'}, true, 'A', 'I'},
        {"Enter without default ignored", {keys::Enter, 'a'}, true, 0, 'A'},
    };
    for (const AskCase& c : cases) {
        SCOPED_TRACE(c.name);
        open_window(kit, {.rows = {1, 5}, .cols = {1, 36}}, {Border::Double, Attr{0x1E}});
        print_in_window(kit, 1, 1, "[I]nsert or [A]ppend new page? A", Attr{0x1E});
        // The echo goes where the cursor stands, so it is put on the default letter. The prompt's
        // 32 characters start in inside column 1, which places its last 'A' in column 32, screen
        // column 34.
        move_window_cursor(kit, 1, 32);
        kit.escape_enabled = c.escape_enabled;
        for (KeyCode k : c.keys)
            fm.console.type({k});
        EXPECT_EQ(ask_key(kit, "IA", c.default_char), c.result);
        EXPECT_TRUE(fm.console.script.empty());
        // The answer is echoed over the default in the window's attribute and
        // the cursor steps on; Esc echoes nothing.
        EXPECT_EQ(cell(3, 34), (Cell{static_cast<uint8_t>(c.result.value_or('A')), 0x1E}));
        // The screen cursor and the window's own cursor must step together. The inside begins at
        // screen column 2, so screen column 35 is window column 33.
        EXPECT_EQ(display().cursor_col, c.result ? 35 : 34);
        EXPECT_EQ(active_window(kit)->cursor_col, c.result ? 33 : 32);
        close_window(kit);
    }
}

TEST_F(KitPromptTest, AskKeyWithNoWindowReturnsZeroAtOnce) {
    fm.console.type({'a'});
    EXPECT_EQ(ask_key(kit, "A", 'A'), std::nullopt);
    // The 'a' would have been a valid answer, but without a window no key is read.
    EXPECT_EQ(fm.console.script.size(), 1u);
}

}  // namespace
