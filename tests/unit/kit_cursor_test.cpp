// The kit's cursor for screen readers: with cursor_on_bar, a menu and a pick
// list show the cursor at the start of the bar's item and move it with the
// bar; without, they hide it.
#include "maint/kit/menu.h"
#include "maint/kit/pick_list.h"
#include "tests/unit/kit_fixture.h"

namespace {

class KitCursorTest : public KitTest {
  protected:
    // The cursor at each key read, as "row,col shown" or "hidden".
    void watch() {
        fm.console.on_take = [this](KeyCode) {
            const DisplayMemory& d = display();
            seen.push_back((d.cursor_start & kCursorHiddenBit)
                               ? std::string("hidden")
                               : std::to_string(d.cursor_row) + "," + std::to_string(d.cursor_col) +
                                     " shown");
        };
    }
    void run_menu() {
        menu_begin(kit, {.rows = {7, 14}, .cols = {2, 21}}, {Border::Single, Attr{0x30}}, nullptr);
        for (int i = 0; i < 3; ++i)
            menu_item(kit, {.row = i, .text = "Item", .hot = static_cast<char>('A' + i), .tag = i});
        menu_end(kit, {.initial_tag = 0, .vertical = true, .bar_width = 19, .text_offset = 1});
        menu_run(kit);
    }
    std::vector<std::string> seen;
};

TEST_F(KitCursorTest, MenusAndPickListsPutTheCursorOnTheBarWhenAsked) {
    watch();
    fm.console.type({keys::Down, keys::Down, keys::Up, keys::Esc});
    run_menu();
    EXPECT_EQ(seen, (std::vector<std::string>{"hidden", "hidden", "hidden", "hidden"}));

    kit.cursor_on_bar = true;
    seen.clear();
    fm.console.type({keys::Down, keys::Down, keys::Up, keys::Esc});
    run_menu();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"8,3 shown", "9,3 shown", "10,3 shown", "9,3 shown"}));

    seen.clear();
    fm.console.type({keys::Down, keys::Enter});
    pick_list(kit, {.area = {.rows = {5, 8}, .cols = {15, 36}},
                    .style = {Border::Single, Attr{0x1E}},
                    .bar_attr = Attr{0x70},
                    .texts = {" Save changes ", " Don't save changes "}});
    EXPECT_EQ(seen, (std::vector<std::string>{"6,16 shown", "7,16 shown"}));
}

}  // namespace
