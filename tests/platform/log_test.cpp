// The log's banners and append-only entries.
#include "engine/platform/log.h"
#include "platform/fake_app.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Drives the log against real files in a temporary folder and matches the whole text with regular
// expressions, so one stray byte fails a test. The closing banner is written when the cLog or the
// application that owns it is destroyed, which is why inner blocks end before the final read. The
// day field accepts a blank or a digit first, as in " 5" or "15".
const std::string OPEN_BANNER = std::string(64, '-') +
                                "\nLog file opened at: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                                "\\d\\d:\\d\\d:\\d\\d \\d{4}\n" +
                                std::string(23, '-') + "\n";
const std::string CLOSE_BANNER =
    std::string(23, '-') + "\nLog file closed cleanly\n" + std::string(64, '-') + "\n";

TEST(Log, BannersAndEntriesInOrder) {
    TempDir dir;
    std::string path = dir.file("log.txt");
    {
        cLog log(path.c_str());
        cLog::printf(&log, "Failed opening texture: %s\n", "tex/x.tex");
        // Neither a null format nor a null log may add a byte or crash.
        cLog::printf(&log, nullptr);
        cLog::printf(nullptr, "nothing %d\n", 1);
    }
    std::string text = read_text(path);
    EXPECT_TRUE(std::regex_match(
        text, std::regex(OPEN_BANNER + "Failed opening texture: tex/x.tex\n" + CLOSE_BANNER)))
        << text;
}

TEST(Log, TwoRunsLeaveTwoOpeningBannersAndTheFileIsNeverTruncated) {
    TempDir dir;
    std::string path = dir.file("log.txt");
    { cLog first(path.c_str()); }
    {
        cLog second(path.c_str());
        cLog::printf(&second, "entry\n");
    }
    std::string text = read_text(path);
    EXPECT_TRUE(std::regex_match(
        text, std::regex(OPEN_BANNER + CLOSE_BANNER + OPEN_BANNER + "entry\n" + CLOSE_BANNER)))
        << text;
}

TEST(Log, ApplicationOpensAndClosesItsLog) {
    TempDir dir;
    std::string path = dir.file("log.txt");
    {
        cFakeApplication app(path.c_str());
        ASSERT_NE(app.log, nullptr);
        cLog::printf(app.log, "middle\n");
        // Read while the application still lives: the entry has already reached the file, without
        // the closing banner.
        EXPECT_TRUE(std::regex_match(read_text(path), std::regex(OPEN_BANNER + "middle\n")));
    }
    EXPECT_TRUE(std::regex_match(read_text(path), std::regex(OPEN_BANNER + "middle\n" + CLOSE_BANNER)));
}

// The folder does not exist, so this passes if each call simply returns.
TEST(Log, UnwritableFileLosesEntriesQuietly) {
    cLog log("/nonexistent-folder/log.txt");
    cLog::printf(&log, "lost\n");
    log.write_time();
    SUCCEED();
}

} // namespace
