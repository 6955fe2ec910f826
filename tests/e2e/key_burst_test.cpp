// Keys that come faster than the programs draw, in the real programs: a
// burst typed at once and a long paste end, in Parvelin's menu and in
// Kestravo's main menu, on the screen that the same keys typed one at a time
// give, with far fewer bytes sent than one update a key.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/menu_fixture.h"
#include "tests/e2e/pty_screen.h"

namespace e2e {
namespace {

// A program, the text that says its menu is up, and the number of items
// its Down goes round.
struct MenuProgram {
    const char* what;
    const std::string& path;
    Position ready_at;
    const char* ready_text;
    int items;
};

const MenuProgram kParvelin{"Parvelin's menu", kParvelinPath, {4, 30}, "Entry 1", 5};
const MenuProgram kKestravo{"Kestravo's main menu", kKestravoPath, {8, 4}, "Add program", 6};

// The screen without the clock, and the cursor.
struct Moment {
    std::vector<std::string> picture;
    CursorState cursor;
    bool operator==(const Moment& o) const {
        return picture == o.picture && cursor.visible == o.cursor.visible &&
               (!cursor.visible || (cursor.row == o.cursor.row && cursor.col == o.cursor.col));
    }
};

Moment moment(PtyScreen& s) {
    return {menu_picture(s), s.cursor()};
}

class KeyBurst : public ::testing::Test {
  protected:
    TempHome home;
    std::optional<PtyScreen> screen;
    PtyScreen& s() { return *screen; }

    // Starts the program over a page of five entries and waits for its menu.
    void start(const MenuProgram& p) {
        FixturePage page;
        for (int i = 1; i <= 5; ++i)
            page.push_back({"Entry " + std::to_string(i), "Z:\\BIN\\TRUE"});
        home.write_menu(menu_file_bytes({1, 14, 15, 4, 11, 10, 12}, {page}));
        screen.emplace(home.options_for(p.path));
        ASSERT_TRUE(s().wait_for_text(p.ready_at.row, p.ready_at.col, p.ready_text));
        ASSERT_TRUE(s().wait_quiet(Millis(200)));
    }

    // Types the keys one at a time, each once the screen has shown the one
    // before; the bytes the program sent for them.
    std::size_t type_one_at_a_time(std::string_view key, int times) {
        const std::size_t before = s().bytes_received();
        for (int i = 0; i < times; ++i) {
            const Moment was = moment(s());
            s().send(key);
            EXPECT_TRUE(s().wait_until([&] { return !(moment(s()) == was); }, "the key shown"));
        }
        return s().bytes_received() - before;
    }

    // Sends `count` Downs in one write and waits until the screen is `want`
    // and the program has stopped writing; the bytes it sent meanwhile.
    std::size_t burst_of_downs(int count, const Moment& want) {
        std::string keys;
        for (int i = 0; i < count; ++i)
            keys += key::Down;
        const std::size_t before = s().bytes_received();
        s().send(keys);
        EXPECT_TRUE(s().wait_until([&] { return moment(s()) == want; }, "the screen of the end",
                                   Millis(60000)))
            << differences(want.picture, moment(s()).picture);
        EXPECT_TRUE(s().wait_quiet(Millis(300)));
        return s().bytes_received() - before;
    }
};

TEST_F(KeyBurst, ABurstAndAPasteEndOnTheScreenOfTheSameKeysTypedOneAtATime) {
    for (const MenuProgram* p : {&kParvelin, &kKestravo}) {
        for (int count : {1004, 20004}) {
            // Down goes round the items, so the count's remainder is where it
            // ends: never where it began, where a program that dropped every
            // key would end too.
            if (count % p->items == 0)
                ++count;
            const int steps = count % p->items;
            SCOPED_TRACE(testing::Message() << p->what << ", " << count << " Downs");
            start(*p);
            const Moment first = moment(s());
            const std::size_t per_key = type_one_at_a_time(key::Down, steps) / steps;
            const Moment want = moment(s());
            type_one_at_a_time(key::Up, steps);
            ASSERT_TRUE(s().wait_until([&] { return moment(s()) == first; }, "back at the start"));

            const std::size_t sent = burst_of_downs(count, want);
            EXPECT_TRUE(moment(s()) == want) << differences(want.picture, moment(s()).picture);
            // The screen is sent once the keys are read, and now and then
            // meanwhile, never once a key.
            EXPECT_LT(sent, per_key * static_cast<std::size_t>(count) / 10)
                << per_key << " bytes a key typed alone";
            EXPECT_TRUE(s().running());
            screen.reset();
        }
    }
}

}  // namespace
}  // namespace e2e
