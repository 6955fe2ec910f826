// A failing save in each dialog: the save's message waits for its key, the
// change stays in memory, the old file stays whole, and the dialog goes on.
#include <functional>

#include "maint/dialogs.h"
#include "tests/unit/kestravo_dialog_fixture.h"

namespace {

// Runs four dialogs against two failing write statuses, each pair from a newly loaded list. A case
// row gives the pages to load, the keys to type and the names expected in memory. The fixture's
// watch records the screen at each key, so the message is checked by key number after the dialog
// has returned. Memory, file and audit log are compared last.
const KeyCode CE = keys::CtrlEnter;
const KeyCode Enter = keys::Enter;

using Names = std::vector<std::string>;

class KestravoDialogSaveFailureTest : public KestravoDialogTest {};

struct SaveFailureCase {
    const char* name;
    std::function<void(Kestravo&)> dialog;
    std::vector<int> pages;
    std::vector<KeyCode> keys;  // kLater stands before the key the message takes
    // Counts from 0 and leaves out kLater, which is no key: in the Add program row S is key 5 and
    // the Space after kLater is key 6.
    size_t message_at;          // index of that key among the keys taken
    std::vector<Names> after;   // the pages in memory afterwards
};

struct Failure {
    WriteStatus status;
    int column;
    const char* message;
};

TEST_F(KestravoDialogSaveFailureTest, TheChangeStaysInMemoryAndTheOldFileWhole) {
    const SaveFailureCase cases[] = {
        {"Add program",
         add_program,
         {1},
         {Enter, Enter, 'a', 'N', CE, 'S', kLater, keys::Space, Enter},
         6,
         {{"Page1Entry1", "N"}}},
        {"Delete program",
         delete_program,
         {2},
         {Enter, Enter, Enter, Enter, 'y', kLater, keys::Space, Enter},
         5,
         {{"Page1Entry2"}}},
        {"Modify program",
         modify_program,
         {2},
         {Enter, Enter, Enter, Enter, 'N', keys::CtrlU, CE, 'S', kLater, keys::Space, Enter},
         8,
         {{"N", "Page1Entry2"}}},
        {"Add page",
         add_page,
         {1},
         {'a', 'N', CE, 'S', kLater, keys::Space},
         4,
         {{"Page1Entry1"}, {"N"}}},
    };
    const Failure failures[] = {
        {WriteStatus::CannotCreate, 32, "Cannot open file."},
        {WriteStatus::WriteFailed, 33, "File read error."},
    };
    for (const SaveFailureCase& c : cases) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(c.name) + ": " + f.message);
            load(c.pages);
            // Set after load, so the fixture has its file and list in place before writes begin to
            // fail.
            fm.files.write_status_override = f.status;
            watch();
            script(c.keys);
            c.dialog(k);
            EXPECT_TRUE(fm.console.script.empty());
            EXPECT_EQ(snapshot(), menu_screen);
            // seen reads screens with at(), which throws past the end; stopping here gives a plain
            // failure when the message's key was never taken.
            ASSERT_GT(screens.size(), c.message_at);
            const std::string message = f.message;
            EXPECT_EQ(seen(c.message_at, 12, f.column, static_cast<int>(message.size())), message);
            EXPECT_EQ(seen(c.message_at, 13, 32, 26), "Press any key to continue.");
            std::vector<Names> pages;
            for (int p = 0; p < k.list.page_count; ++p)
                pages.push_back(names(p));
            EXPECT_EQ(pages, c.after);
            EXPECT_EQ(file(), file_before);
            EXPECT_TRUE(fm.log.lines.empty()) << "a save that failed is no change";
            // load does not reset the override, so the next pass would start with it still in
            // force.
            fm.files.write_status_override = WriteStatus::Ok;
        }
    }
}

}  // namespace
