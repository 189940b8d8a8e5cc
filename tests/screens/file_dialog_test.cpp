// The file dialog on a scratch folder: completing typed paths (whole names kept, '\' taken as
// '/'), the caller's filter, the listings exactly as on disk, the accept rules (a folder gone
// into, a wildcard becoming the filter, the extension added or tried, the not-found notice, an
// over-long filter refused), the lists' choices, and whole runs typed at the keyboard with the
// replace question.
#include "screen_fixture.h"
#include "gui/dispatch.h"
#include "gui/list_box.h"
#include "screens/file_dialog.h"
#include "support/services_guard.h"
#include "support/world_fixture.h"
#include "world/world_services.h"

#include "strings/windowmess_ids.h"

namespace {

namespace fs = std::filesystem;

// Fixture that builds a small scratch tree and drives FileDialogProc by hand, without a modal
// loop, so a test can look at `dialog->result` and the lists after each message. The folder,
// filter and mode are globals shared with the dialog; a test that changes them between dialogs
// must set them again itself.
class FileDialogTest : public ScreenTest {
  protected:
    // Order matters: win.res has to be in place before the messages are loaded, and the guard
    // takes g_world_services before install_world_fakes replaces its entries. The log is cleared
    // last, so a test counts only its own notices.
    void SetUp() override {
        ScreenTest::SetUp();
        copy_data("win.res");
        free_window_messages();
        load_window_messages();
        guard = std::make_unique<cServicesGuard<WorldServices>>(g_world_services);
        install_world_fakes();
        g_world_log = WorldServiceLog{};
        root = dir.path / "games";
        // The names cover both cases of the extension, a file the filter leaves out and a name
        // with two dots. Each subfolder holds one differently named save, so a listing shows which
        // folder was read.
        for (const char* f : {"games/Game1.sav", "games/b.SAV", "games/note.txt", "games/my.game.sav",
                              "games/SAVES/inner.sav", "games/Other/x.sav"})
            write(f, "x");
        g_file_dialog_dir = root.string();
        g_file_dialog_filter = "*.sav";
        g_file_dialog_mode = FILE_DIALOG_LOAD;
    }
    // Deletes the dialog a test left open, also after a failed ASSERT; a test that deletes its own
    // must set the pointer to null, or it would be freed twice. The guard is reset by hand because
    // as a member it would outlive ScreenTest::TearDown.
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        guard.reset();
        g_file_dialog_dir.clear();
        free_window_messages();
        ScreenTest::TearDown();
    }
    // The mode is set before the dialog is built and initialised. The old pointer is overwritten
    // without a delete, so a test opening several must delete each first. A failed ASSERT here
    // leaves only this helper, not the calling test.
    void open(i32 mode) {
        g_file_dialog_mode = mode;
        dialog = new_file_dialog(nullptr);
        ASSERT_TRUE(FileDialogProc(dialog, GWM_INIT, 0, 0));
    }
    // Stands in for Enter in the name field. The outcome is read from `dialog->result`: 1 when the
    // name was accepted, GUI_LOOP_RUNNING while the dialog stays open.
    void accept(const char* typed) {
        dialog->set_text(FILE_DIALOG_NAME, typed);
        ASSERT_TRUE(FileDialogProc(dialog, GWM_SELECT, FILE_DIALOG_NAME, 0));
    }
    // A list the dialog does not have gives an empty result, the same as a list without rows.
    std::vector<std::string> rows(i32 id) {
        std::vector<std::string> out;
        cListBox* box = dialog->list(id);
        for (i32 i = 0; box && i < box->item_count; ++i) out.push_back(box->item_text(i));
        return out;
    }
    // Compares case and all, and answers -1 when the text is absent, so check the result before
    // using it as a row.
    i32 row_of(i32 id, const std::string& text) {
        const auto r = rows(id);
        const auto it = std::find(r.begin(), r.end(), text);
        return it == r.end() ? -1 : static_cast<i32>(it - r.begin());
    }
    // A missing message becomes "" because a std::string must not be built from null. Two missing
    // texts would then compare equal, so one test also checks that its notice is not empty.
    static std::string text_of(i32 id) {
        const char* t = window_message_text(static_cast<u32>(id));
        return t ? t : "";
    }

    fs::path root;
    std::unique_ptr<cServicesGuard<WorldServices>> guard;
    cDialog* dialog = nullptr;
};

TEST_F(FileDialogTest, CompletingTypedPathsKeepsWholeNames) {
    const struct {
        const char* typed;
        bool check_directory;
        const char* text;
        // Carries no trailing slash, except for the root itself, where "/game1" gives "/".
        const char* dir;
        const char* name;
        bool wildcard;
    } cases[] = {
        {"SAVES", true, "SAVES/*.sav", "SAVES", "*.sav", true},
        {"SAVES", false, "SAVES", "", "SAVES", false},
        {"SAVES\\", false, "SAVES/*.sav", "SAVES", "*.sav", true},
        {"my.game.sav", true, "my.game.sav", "", "my.game.sav", false},
        {"a\\b/c.sav", true, "a/b/c.sav", "a/b", "c.sav", false},
        {"/game1", true, "/game1", "/", "game1", false},
        {"*.txt", true, "*.txt", "", "*.txt", true},
        {"ga?e", true, "ga?e", "", "ga?e", true},
        {"", true, "", "", "", false},
    };
    for (const auto& c : cases) {
        const FileDialogPath p = file_dialog_complete_path(c.typed, c.check_directory);
        EXPECT_EQ(p.text, c.text) << c.typed;
        EXPECT_EQ(p.dir, c.dir) << c.typed;
        EXPECT_EQ(p.name, c.name) << c.typed;
        EXPECT_EQ(p.has_wildcard, c.wildcard) << c.typed;
    }
}

// The filter is '*' plus everything from the first dot, so my.game.sav gives *.game.sav, and a
// name without a dot gives *.*. A long one is cut to 15 characters here, whereas one typed into
// the dialog is refused.
TEST_F(FileDialogTest, TheCallersFilter) {
    const struct {
        const char* given;
        const char* filter;
    } cases[] = {{"*.sav", "*.sav"},
                 {"game.sav", "*.sav"},
                 {"game", "*.*"},
                 {"my.game.sav", "*.game.sav"},
                 {"*.a_very_long_extension", "*.a_very_long_e"}};
    for (const auto& c : cases) EXPECT_EQ(file_dialog_filter_of(c.given), c.filter) << c.given;
}

// The order ignores case: b.SAV comes before Game1.sav, though 'G' sorts before 'b' by character
// code. The filter ignores case too, as *.sav finds b.SAV. The second argument picks files (true)
// or folders (false).
TEST_F(FileDialogTest, ListingsShowTheNamesAsOnDisk) {
    EXPECT_EQ(file_dialog_list_dir("*.sav", true),
              (std::vector<std::string>{"b.SAV", "Game1.sav", "my.game.sav"}));
    EXPECT_EQ(file_dialog_list_dir("*.*", true),
              (std::vector<std::string>{"b.SAV", "Game1.sav", "my.game.sav", "note.txt"}));
    EXPECT_EQ(file_dialog_list_dir("*.*", false), (std::vector<std::string>{"..", "Other", "SAVES"}));
    g_file_dialog_dir = "/";
    // What the root holds differs between machines, so only the absence of the dot entries is
    // checked.
    const auto top = file_dialog_list_dir("*.*", false);
    EXPECT_EQ(std::count(top.begin(), top.end(), ".."), 0) << "nothing above the root";
    EXPECT_EQ(std::count(top.begin(), top.end(), "."), 0);
    g_file_dialog_dir = (root / "Other").string();
    EXPECT_EQ(file_dialog_list_dir("*.txt", true), std::vector<std::string>{});
    // A folder without subfolders still offers the way up.
    EXPECT_EQ(file_dialog_list_dir("*.*", false), std::vector<std::string>{".."});
}

TEST_F(FileDialogTest, TypingAFolderGoesIntoItAndAWildcardBecomesTheFilter) {
    open(FILE_DIALOG_LOAD);
    EXPECT_EQ(rows(FILE_DIALOG_FILES), (std::vector<std::string>{"b.SAV", "Game1.sav", "my.game.sav"}));
    accept("SAVES");
    EXPECT_EQ(g_file_dialog_dir, (root / "SAVES").string());
    EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), "*.sav");
    EXPECT_EQ(rows(FILE_DIALOG_FILES), std::vector<std::string>{"inner.sav"});
    EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING);
    // The step up is resolved, not appended: the folder must equal the root's own text, not end in
    // "SAVES/..".
    accept("..\\");
    EXPECT_EQ(g_file_dialog_dir, root.string());
    accept("*.txt");
    EXPECT_EQ(g_file_dialog_filter, "*.txt");
    EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), "*.txt");
    EXPECT_EQ(rows(FILE_DIALOG_FILES), std::vector<std::string>{"note.txt"});
    // Longer than a filter may be: refused with a notice, the filter as it was.
    accept("*abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(g_file_dialog_filter, "*.txt");
    // An ASSERT, since the next lines index the first entry.
    ASSERT_EQ(g_world_log.box_texts.size(), 1u);
    EXPECT_EQ(g_world_log.box_texts[0], text_of(WINMSG_FILTER_TOO_LONG));
    EXPECT_FALSE(g_world_log.box_texts[0].empty());
    EXPECT_EQ(g_world_log.boxes, std::vector<i32>{-1});
}

TEST_F(FileDialogTest, LoadingFindsTheNameAsTypedOrWithTheExtension) {
    const struct {
        const char* typed;
        const char* found; // null: not found
        // Folder the dialog should end up in, relative to the root; empty means it did not move.
        const char* folder;
    } cases[] = {
        {"Game1", "Game1.sav", ""},
        {"Game1.sav", "Game1.sav", ""},
        {"my.game.sav", "my.game.sav", ""}, // the whole name, not one cut after its first '.'
        {"SAVES/inner", "inner.sav", "SAVES"},
        {"game1", nullptr, ""}, // names are matched exactly
        {"missing", nullptr, ""},
        {"nowhere/x.sav", nullptr, ""},
    };
    for (const auto& c : cases) {
        // An earlier round may have moved into SAVES, and every typed name is relative to this
        // folder.
        g_file_dialog_dir = root.string();
        g_file_dialog_filter = "*.sav";
        g_world_log = WorldServiceLog{};
        open(FILE_DIALOG_LOAD);
        accept(c.typed);
        // The empty folder is handled apart because `root / ""` would end in a separator and not
        // match.
        EXPECT_EQ(g_file_dialog_dir, (c.folder[0] ? root / c.folder : root).string()) << c.typed;
        if (c.found) {
            EXPECT_EQ(dialog->result, 1) << c.typed;
            EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), c.found) << c.typed;
            EXPECT_TRUE(g_world_log.box_texts.empty()) << c.typed;
        } else {
            EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING) << c.typed;
            ASSERT_EQ(g_world_log.box_texts.size(), 1u) << c.typed;
            EXPECT_EQ(g_world_log.box_texts[0], text_of(WINMSG_FILE_NOT_FOUND)) << c.typed;
        }
        delete dialog;
        dialog = nullptr;
    }
}

// Any dot counts as an extension, so my.new.game stays as typed while game2 becomes game2.sav.
// Game1.sav exists already and is accepted without a box: the replace question is not asked at
// this level, only in whole runs.
TEST_F(FileDialogTest, SavingAddsTheExtensionOnlyToANameWithout) {
    const struct {
        const char* typed;
        const char* name;
    } cases[] = {{"game2", "game2.sav"}, {"my.new.game", "my.new.game"}, {"Game1", "Game1.sav"}};
    for (const auto& c : cases) {
        open(FILE_DIALOG_SAVE);
        accept(c.typed);
        EXPECT_EQ(dialog->result, 1) << c.typed;
        EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), c.name) << c.typed;
        delete dialog;
        dialog = nullptr;
    }
    EXPECT_FALSE(fs::exists(root / "game2.sav")) << "the test file is removed again";
    // Trying whether the name can be written must not remove a save that was there before.
    EXPECT_TRUE(fs::exists(root / "Game1.sav"));
    EXPECT_TRUE(g_world_log.box_texts.empty());
    // A name that cannot be made keeps the dialog open, without a notice.
    open(FILE_DIALOG_SAVE);
    // note.txt is a file, so nothing can be created beneath it.
    accept("note.txt/inside");
    EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING);
    EXPECT_TRUE(g_world_log.box_texts.empty());
}

TEST_F(FileDialogTest, TheListsChoicesFillTheNameAndChangeTheFolder) {
    open(FILE_DIALOG_LOAD);
    // Has to run before the hotkeys are read. The table is indexed by letter from 'A', so 'D' is
    // slot 3.
    dialog->prepare_controls();
    EXPECT_EQ(dialog->hotkeys['F' - 'A'], dialog->get_child(FILE_DIALOG_NAME));
    EXPECT_EQ(dialog->hotkeys['L' - 'A'], dialog->get_child(FILE_DIALOG_FILES));
    EXPECT_EQ(dialog->hotkeys['D' - 'A'], dialog->get_child(FILE_DIALOG_FOLDERS));
    const i32 other = row_of(FILE_DIALOG_FOLDERS, "Other");
    // Stops here if the row is missing, as -1 would otherwise be sent to the dialog as a row.
    ASSERT_GE(other, 0);
    // GWM_CHANGED, moving the selection, only fills the name field; GWM_SELECT acts on it,
    // entering a folder or accepting a file. Both lists are checked for this difference.
    FileDialogProc(dialog, GWM_CHANGED, FILE_DIALOG_FOLDERS, other);
    EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), "Other/*.sav");
    FileDialogProc(dialog, GWM_SELECT, FILE_DIALOG_FOLDERS, other);
    EXPECT_EQ(g_file_dialog_dir, (root / "Other").string());
    EXPECT_EQ(rows(FILE_DIALOG_FILES), std::vector<std::string>{"x.sav"});
    EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), "*.sav");
    FileDialogProc(dialog, GWM_SELECT, FILE_DIALOG_FOLDERS, row_of(FILE_DIALOG_FOLDERS, ".."));
    EXPECT_EQ(g_file_dialog_dir, root.string());
    const i32 b = row_of(FILE_DIALOG_FILES, "b.SAV");
    FileDialogProc(dialog, GWM_CHANGED, FILE_DIALOG_FILES, b);
    EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), "b.SAV");
    EXPECT_EQ(dialog->result, GUI_LOOP_RUNNING);
    FileDialogProc(dialog, GWM_SELECT, FILE_DIALOG_FILES, b);
    EXPECT_EQ(dialog->result, 1);
    EXPECT_EQ(dialog->text(FILE_DIALOG_NAME), "b.SAV");
}

// Whole runs: the keyboard is in the name field from the start, so typing and Enter act.
TEST_F(FileDialogTest, ARunTypedAtTheKeyboardAnswersTheAbsolutePathAndAsksBeforeReplacing) {
    const fs::path cwd = fs::current_path();
    // Queues the whole text and Enter ahead of time, because run_file_dialog does not return until
    // the dialog closes. The cast through u8 keeps a character above 127 from turning into a huge
    // sign-extended value.
    auto type = [this](const std::string& s) {
        for (char ch : s) app->script_key(2, static_cast<u8>(ch));
        app->script_key(28, 13);
    };
    const struct {
        const char* typed;
        i32 mode;
        i32 answer; // of the replace question
        bool result;
        const char* path;
        bool asked;
    } cases[] = {
        {"game2", FILE_DIALOG_SAVE, 1, true, "game2.sav", false},
        {"Game1", FILE_DIALOG_SAVE, 1, true, "Game1.sav", true},
        {"Game1", FILE_DIALOG_SAVE, 0, false, "Game1.sav", true},
        {"SAVES/inner", FILE_DIALOG_LOAD, 1, true, "SAVES/inner.sav", false},
    };
    for (const auto& c : cases) {
        g_file_dialog_dir = root.string();
        g_world_log = WorldServiceLog{};
        // Set after the log is replaced, which would otherwise wipe the answer.
        g_world_log.answer = c.answer;
        type(c.typed);
        // Fresh each round, so a path left from the round before cannot satisfy the check.
        std::string out;
        EXPECT_EQ(run_file_dialog(nullptr, "*.sav", &out, c.mode), c.result) << c.typed;
        // Every queued key must have been used. The clear that follows keeps leftovers of a failed
        // round out of the next.
        EXPECT_TRUE(app->script.empty()) << c.typed;
        app->script.clear();
        // The path is filled in even when the replace question is answered with 0 and the run
        // returns false.
        EXPECT_EQ(out, (root / c.path).string()) << c.typed;
        // Only saving over an existing file asks: Game1.sav does, the new game2.sav and the loaded
        // SAVES/inner.sav do not.
        EXPECT_EQ(g_world_log.box_kinds.size(), c.asked ? 1u : 0u) << c.typed;
        if (c.asked && !g_world_log.box_texts.empty()) {
            // The question has to name the full path of the file about to be replaced.
            EXPECT_NE(g_world_log.box_texts[0].find(out), std::string::npos) << g_world_log.box_texts[0];
        }
    }
    EXPECT_EQ(fs::current_path(), cwd) << "the working directory, where the data lies, stays";
    // Esc cancels.
    app->script_key(1, 27);
    std::string out;
    EXPECT_FALSE(run_file_dialog(nullptr, "*.sav", &out, FILE_DIALOG_LOAD));
}

} // namespace
