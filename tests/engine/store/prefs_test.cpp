/*
 * Exercises the static Prefs store on a real SQLite file in a temporary folder. Values go in
 * through the setters, live in memory until Save, Close, another Open or a clean exit commits
 * them, and are read back both through Prefs and through a separate SQLite connection. Since the
 * store is one per process, the fixture closes it around each test, and kills and exits are played
 * out in forked children whose file the parent then opens. The later tests damage or block the
 * file before Open and check what becomes of it.
 */
#include "engine/store/Prefs.h"

#include "engine/core/Debug.h"
#include "tests/support/support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;
using engine::Prefs;

namespace
{
// A table row without its key. The type is 0 for int, 1 for float and 2 for text, and the value is
// in SQLite's text form, so a stored float 0.5 compares equal to Row{1, "0.5"}.
struct Row
{
    int type;
    std::string value; // as text
    bool operator==(const Row&) const = default;
};

// Reads the file the way an outside tool would, with its own read-only connection.
std::map<std::string, Row> FileRows(const fs::path& file)
{
    std::map<std::string, Row> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
    {
        // A failed open usually still hands back a handle, which has to be closed as well.
        sqlite3_close(db);
        ADD_FAILURE() << "cannot open " << file;
        return rows;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK)
    {
        while (sqlite3_step(stmt) == SQLITE_ROW)
        {
            // Null here means an SQL NULL, which becomes an empty string. The text is fetched
            // before its byte count is asked for, so the count is that of the text form, and
            // building the string by length keeps zero bytes inside it.
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = {
                sqlite3_column_int(stmt, 1),
                value != nullptr ? std::string(value, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)))
                                 : std::string()};
        }
    }
    else
    {
        ADD_FAILURE() << sqlite3_errmsg(db);
    }
    // The statement goes first: sqlite3_close refuses while one is still open. After a failed
    // prepare it is null, and finalizing null does nothing.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// Runs body in a forked child; returns the wait status.
int InChild(const std::function<void()>& body)
{
    // Output still buffered would be copied into the child and printed a second time if the child
    // flushes at its exit.
    std::fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0)
    {
        body();
        _exit(99); // body is expected to end the process itself
    }
    int status = 0;
    // Blocks until the child is gone, so the caller opens the file only after the child's
    // connection and locks have ended.
    waitpid(pid, &status, 0);
    return status;
}

// A file that is missing or cannot be opened reads as an empty string with no error, so a caller
// that depends on the content checks the size itself.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, and binary mode keeps the bytes as given.
void WriteFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// "prefs.sqlite3.corrupt-YYYYMMDD-HHMMSSZ"
bool IsStampedAsideName(const std::string& name)
{
    const std::string prefix = "prefs.sqlite3.corrupt-";
    // A 'd' stands for one digit and the other characters for themselves. The length must match
    // exactly, 22 of prefix plus 16 of stamp, so a name with anything appended after the Z is
    // refused.
    const std::string shape = "dddddddd-ddddddZ";
    if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0)
        return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
    {
        char c = name[prefix.size() + i];
        // The cast matters: isdigit is undefined for a negative char other than EOF, which a byte
        // above 127 can be.
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return false;
    }
    return true;
}

// Matches on the prefix alone, so it also finds names that carry more than the stamp. The
// directory is walked in no particular order, so callers must not rely on which entry comes first.
std::vector<fs::path> AsideFiles(const fs::path& dir)
{
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
    {
        if (entry.path().filename().string().rfind("prefs.sqlite3.corrupt-", 0) == 0)
            found.push_back(entry.path());
    }
    return found;
}

class PrefsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Prefs::Close(); // also forgets what an earlier test left in memory while closed
        dir_ = testsupport::MakeTempDir("prefs");
    }
    void TearDown() override
    {
        // Close comes before the removal, so that the store no longer holds files in the folder.
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        Prefs::Close();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Close commits what is pending, so a value found after this proves nothing about Save. Tests
    // of Save itself check its result, look at the file or kill the process.
    void Reopen()
    {
        Prefs::Close();
        Prefs::Open(dir_);
        ASSERT_TRUE(Prefs::IsOpen());
    }

    fs::path File() const { return dir_ / "prefs.sqlite3"; }
    // killSpanUs must not be zero, as the random delay is taken modulo it. An empty afterKill is
    // skipped.
    void KillSessionsWhileSaving(int rounds, useconds_t pauseUs, useconds_t killFromUs, useconds_t killSpanUs,
                                 const std::function<void(int)>& afterKill = {});

    fs::path dir_;
};

// Neither folder of the nested path exists beforehand, so Open has to create both.
TEST_F(PrefsTest, OpenCreatesTheFileInTheFolder)
{
    fs::path nested = dir_ / "a" / "b";
    Prefs::Open(nested);
    EXPECT_TRUE(Prefs::IsOpen());
    EXPECT_EQ(Prefs::Path(), nested / "prefs.sqlite3");
    EXPECT_TRUE(fs::exists(nested / "prefs.sqlite3"));
}

// Every type, edge values and awkward keys survive a save and a reopen unchanged.
TEST_F(PrefsTest, ValuesOfEachTypeRoundTrip)
{
    struct Case
    {
        std::string key;
        int type; // 0 int, 1 float, 2 text
        int i;
        float f;
        std::string s;
    };
    // The Coin text is 2^53 + 1, which a double cannot hold, so it would change if it ever passed
    // through a number. 1e-40f is a subnormal float and -3.4e38f lies near the type's limit. The
    // empty string must stay a present value, the empty key is a key like the others, and the
    // quotes and SQL fragments would break a statement that pasted them into its text.
    const std::vector<Case> cases = {
        {"Diamond", 0, 250, 0, ""},
        {"neg", 0, -17, 0, ""},
        {"max", 0, INT_MAX, 0, ""},
        {"min", 0, INT_MIN, 0, ""},
        {"LifeVal", 1, 0, 0.1f, ""},
        {"tiny", 1, 0, 1e-40f, ""},
        {"big", 1, 0, -3.4e38f, ""},
        {"Coin", 2, 0, 0, "9007199254740993"},
        {"CurrMap", 2, 0, 0, "Desert"},
        {"empty", 2, 0, 0, ""},
        {"nul inside", 2, 0, 0, std::string("a\0b", 3)},
        {"LevelType_补给", 0, 1, 0, ""},
        {"涡轮part炮管", 0, -1, 0, ""},
        {"中文值", 2, 0, 0, "坦克大战 ✓"},
        {"", 0, 5, 0, ""},
        {"it's \"quoted\"", 2, 0, 0, "'; DROP TABLE prefs; --"},
        {"'); DELETE FROM prefs; --", 0, 3, 0, ""},
        {std::string(2000, 'k'), 2, 0, 0, std::string(100000, 'v')},
    };
    Prefs::Open(dir_);
    for (const Case& c : cases)
    {
        if (c.type == 0)
            Prefs::SetInt(c.key, c.i);
        else if (c.type == 1)
            Prefs::SetFloat(c.key, c.f);
        else
            Prefs::SetString(c.key, c.s);
    }
    // The defaults passed here, 12345 and "default", equal none of the stored values, so a getter
    // that falls back to its default fails the comparison.
    auto check = [&](const char* when)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(when) + " key " + c.key.substr(0, 40));
            EXPECT_TRUE(Prefs::HasKey(c.key));
            if (c.type == 0)
                EXPECT_EQ(Prefs::GetInt(c.key, 12345), c.i);
            else if (c.type == 1)
                EXPECT_EQ(Prefs::GetFloat(c.key, 12345), c.f);
            else
                EXPECT_EQ(Prefs::GetString(c.key, "default"), c.s);
        }
    };
    check("in memory");
    ASSERT_TRUE(Prefs::Save());
    Reopen();
    check("after reopen");
    // The map holds one entry per distinct key, so equal sizes mean that no two keys were merged
    // and none was dropped.
    EXPECT_EQ(FileRows(File()).size(), cases.size());
}

// A read with another type, or of an absent key, gives the caller's default.
TEST_F(PrefsTest, TypeMismatchAndAbsentKeysGiveTheDefault)
{
    Prefs::Open(dir_);
    Prefs::SetInt("i", 5);
    Prefs::SetFloat("f", 2.5f);
    Prefs::SetString("s", "7");
    // The first pass reads what the setters left in memory; its closing save and reopen make the
    // second pass read types that came back from the file.
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
        EXPECT_EQ(Prefs::GetFloat("i", -1.5f), -1.5f);
        EXPECT_EQ(Prefs::GetString("i", "d"), "d");
        // A float is not cut down to an int: 2.5 gives the default -2, not 2.
        EXPECT_EQ(Prefs::GetInt("f", -2), -2);
        EXPECT_EQ(Prefs::GetString("f", "d"), "d");
        EXPECT_EQ(Prefs::GetInt("s", -3), -3); // a numeric text is still text
        EXPECT_EQ(Prefs::GetFloat("s", 9.0f), 9.0f);
        EXPECT_TRUE(Prefs::HasKey("i") && Prefs::HasKey("f") && Prefs::HasKey("s"));
        EXPECT_FALSE(Prefs::HasKey("absent"));
        EXPECT_EQ(Prefs::GetInt("absent"), 0);
        EXPECT_EQ(Prefs::GetInt("absent", 20), 20);
        EXPECT_EQ(Prefs::GetFloat("absent"), 0.0f);
        EXPECT_EQ(Prefs::GetString("absent"), "");
        EXPECT_EQ(Prefs::GetString("absent", "Desert"), "Desert");
        Prefs::Save();
        Reopen();
    }
}

// The int is saved first, so the second save has to change an existing row, type along with value:
// {0, "1"} becomes {2, "x"}.
TEST_F(PrefsTest, WritingAnotherTypeReplacesTheValue)
{
    Prefs::Open(dir_);
    Prefs::SetInt("k", 1);
    Prefs::Save();
    Prefs::SetString("k", "x");
    Prefs::Save();
    Reopen();
    EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    EXPECT_EQ(Prefs::GetString("k"), "x");
    EXPECT_EQ(FileRows(File()).at("k"), (Row{2, "x"}));
}

// The file holds only what was saved; Save puts every pending change in at once.
TEST_F(PrefsTest, WritesReachTheFileOnlyOnSave)
{
    Prefs::Open(dir_);
    Prefs::SetInt("a", 1);
    Prefs::SetFloat("b", 0.5f);
    Prefs::SetString("c", "three");
    // An empty result also shows that Open has already made the table, since FileRows reports a
    // failure when its query cannot be prepared.
    EXPECT_TRUE(FileRows(File()).empty());
    ASSERT_TRUE(Prefs::Save());
    auto rows = FileRows(File());
    EXPECT_EQ(rows, (std::map<std::string, Row>{{"a", {0, "1"}}, {"b", {1, "0.5"}}, {"c", {2, "three"}}}));

    Prefs::SetInt("a", 2);
    Prefs::DeleteKey("c");
    // The new value of "a" and the removal of "c" are both pending, so the file still shows the
    // three rows of the first save.
    EXPECT_EQ(FileRows(File()), rows);
    ASSERT_TRUE(Prefs::Save());
    EXPECT_EQ(FileRows(File()), (std::map<std::string, Row>{{"a", {0, "2"}}, {"b", {1, "0.5"}}}));
    EXPECT_TRUE(Prefs::Save()); // nothing pending is fine
}

TEST_F(PrefsTest, DeleteKeyAndDeleteAllArePersistedAtTheNextSave)
{
    Prefs::Open(dir_);
    Prefs::SetInt("Guide_TankMerge", 1);
    Prefs::SetInt("frag3", 4);
    Prefs::SetString("CurrMap", "Desert");
    Prefs::Save();

    Prefs::DeleteKey("frag3");
    // Deleting a key that does not exist is harmless and does not disturb the deletion before it.
    Prefs::DeleteKey("never-there");
    EXPECT_FALSE(Prefs::HasKey("frag3"));
    EXPECT_EQ(Prefs::GetInt("frag3", -7), -7);
    Prefs::Save();
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("frag3"));
    EXPECT_TRUE(Prefs::HasKey("Guide_TankMerge"));

    // The order of pending changes counts: the clearing takes the rows saved earlier, and the
    // write that follows it stays. That leaves "after" as the one row in the file.
    Prefs::DeleteAll();
    EXPECT_FALSE(Prefs::HasKey("Guide_TankMerge"));
    Prefs::SetInt("after", 1); // a write after DeleteAll survives it
    Prefs::Save();
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("Guide_TankMerge"));
    EXPECT_FALSE(Prefs::HasKey("CurrMap"));
    EXPECT_EQ(Prefs::GetInt("after"), 1);
    EXPECT_EQ(FileRows(File()).size(), 1u);
}

// SIGKILL cannot be caught and runs no exit hooks, so what the parent finds can only come from the
// Save.
TEST_F(PrefsTest, SavedValueSurvivesSigkill)
{
    int status = InChild(
        [&]
        {
            Prefs::Open(dir_);
            Prefs::SetInt("Diamond", 42);
            Prefs::SetString("Coin", "9007199254740993");
            Prefs::SetInt("中文键", 7);
            // A failed Save ends the child by an ordinary exit, which the WIFSIGNALED check below
            // reports instead of a lost value.
            if (!Prefs::Save())
                _exit(3);
            Prefs::SetInt("unsaved", 1);
            // This deletion is still pending when the process dies, so the parent must find 42
            // again.
            Prefs::DeleteKey("Diamond");
            kill(getpid(), SIGKILL);
        });
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    Prefs::Open(dir_);
    EXPECT_EQ(Prefs::GetInt("Diamond"), 42);
    EXPECT_EQ(Prefs::GetString("Coin"), "9007199254740993");
    EXPECT_EQ(Prefs::GetInt("中文键"), 7);
    EXPECT_FALSE(Prefs::HasKey("unsaved")); // never saved, and the process did not exit cleanly
}

// Sessions that save again and again (pausing pauseUs after each save), each killed at a random
// moment between killFromUs and killFromUs + killSpanUs: each reopening must find a sound file
// holding at least every value the session had saved. afterKill sees the file as the kill left it
// and the number of saves the session made.
void PrefsTest::KillSessionsWhileSaving(int rounds, useconds_t pauseUs, useconds_t killFromUs, useconds_t killSpanUs,
                                        const std::function<void(int)>& afterKill)
{
    // A fixed seed repeats the same delays in each run, though where in a save a kill lands still
    // varies with the machine's timing.
    std::srand(12345);
    // The highest count known to be stored; each session starts from it and must not end below it.
    int lastSeen = 0;
    for (int round = 0; round < rounds; ++round)
    {
        // Carries the number of each finished save to the parent. What was written stays readable
        // after the writer is killed.
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid == 0)
        {
            close(fds[0]);
            Prefs::Open(dir_);
            // Goes on from the stored count, so the numbers rise across sessions and a lost save
            // shows as a smaller count.
            for (int n = Prefs::GetInt("count", 0) + 1;; ++n)
            {
                Prefs::SetInt("count", n);
                // Derived from the count in 64 bits, so the two can be checked against each other:
                // 3 gives 3000000021, already beyond a 32-bit int. A save stored by halves would
                // leave a pair that does not match.
                Prefs::SetString("Coin", std::to_string(int64_t{n} * 1000000007));
                // Cycles through 17 keys with lengths from 0 to 299, so rows are rewritten in
                // changing sizes: save 20 puts 20 characters in note3, save 317 puts 17 in note11.
                Prefs::SetString("note" + std::to_string(n % 17), std::string(static_cast<size_t>(n % 300), 'x'));
                if (!Prefs::Save())
                    _exit(3);
                // Sent only after Save has returned true. A kill between the two leaves a stored
                // save unreported, which is why the stored count may be higher than the reported
                // one but never lower.
                if (write(fds[1], &n, sizeof n) != sizeof n)
                    _exit(4);
                if (pauseUs > 0)
                    usleep(pauseUs);
            }
        }
        // The parent must drop its copy of the write end, or the read loop below would wait
        // forever instead of seeing the end of the pipe.
        close(fds[1]);
        // The end of the span is excluded: 10000 and 40000 give a delay from 10 ms to just under
        // 50 ms.
        usleep(static_cast<useconds_t>(killFromUs + static_cast<useconds_t>(std::rand()) % killSpanUs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << " status " << status;
        const int before = lastSeen;
        int n = 0;
        while (read(fds[0], &n, sizeof n) == sizeof n)
            lastSeen = std::max(lastSeen, n);
        close(fds[0]);
        // Has to run before anything opens the database, since recovery and the last close change
        // or remove the log. With 40 stored before the session and 55 as the last report, it is
        // given 15.
        if (afterKill)
            afterKill(lastSeen - before);

        sqlite3* db = nullptr;
        // Opened for writing, so that this connection can recover the log the killed process left.
        // A sound database answers the integrity check with the single row "ok".
        ASSERT_EQ(sqlite3_open_v2(File().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "ok") << "round " << round;
        sqlite3_finalize(stmt);
        sqlite3_close(db);

        Prefs::Open(dir_);
        const int stored = Prefs::GetInt("count", 0);
        EXPECT_GE(stored, lastSeen) << "a reported save was lost in round " << round;
        EXPECT_EQ(Prefs::GetString("Coin", "0"), std::to_string(int64_t{stored} * 1000000007))
            << "values saved together are read together";
        Prefs::Close();
        // Takes the stored count, not the reported one, so that an unreported save is not counted
        // for the next session.
        lastSeen = stored;
    }
    // Guards against a run that proves nothing, with the kills landing before the sessions had
    // saved: the total must exceed one save per round.
    EXPECT_GT(lastSeen, rounds) << "the sessions saved between the kills";
}

// Twelve sessions save without a pause and live less than 50 ms, so kills tend to land in the
// middle of a save.
TEST_F(PrefsTest, KilledAtRandomMomentsWhileSavingTheStoreStaysWholeAndKeepsEverySave)
{
    KillSessionsWhileSaving(12, 0, 10000, 40000);
}

TEST_F(PrefsTest, KilledWhileTheLogStartsOverTheStoreKeepsEverySave)
{
    // At a game's pace the checkpoint thread catches up with the log, and the log starts over (by a
    // commit of that thread); kills land before, during and after. The log's header counts its
    // starts: a closed store removes the log, so each session's count is its own.
    int startsOver = 0;
    // Four sessions pause half a millisecond after each save and live between 0.8 and 1.6 seconds,
    // long enough for the log to start over.
    KillSessionsWhileSaving(4, 500, 800000, 800000,
                            [&](int)
                            {
                                std::string header = ReadFile(File().string() + "-wal").substr(0, 16);
                                ASSERT_EQ(header.size(), 16u);
                                // Bytes 12 to 15 hold the count, highest byte first: 0, 0, 1, 2
                                // reads as 258. Without the casts a byte above 127 could turn
                                // negative and spoil the other bits. The counts of the sessions
                                // are added up.
                                startsOver += (static_cast<unsigned char>(header[12]) << 24) |
                                              (static_cast<unsigned char>(header[13]) << 16) |
                                              (static_cast<unsigned char>(header[14]) << 8) |
                                              static_cast<unsigned char>(header[15]);
                            });
    EXPECT_GT(startsOver, 0) << "the log never started over: nothing here was tested";
}

// std::exit runs the registered exit handlers and static destructors, and the commit has to happen
// there.
TEST_F(PrefsTest, UnsavedValueIsCommittedAtACleanExit)
{
    int status = InChild(
        [&]
        {
            Prefs::Open(dir_);
            Prefs::SetInt("SoundEnable", 0);
            Prefs::SetString("名字", "坦克");
            std::exit(0); // no Save, no Close
        });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    Prefs::Open(dir_);
    EXPECT_TRUE(Prefs::HasKey("SoundEnable"));
    // The default is 1, so the stored 0 cannot be mistaken for a missing value.
    EXPECT_EQ(Prefs::GetInt("SoundEnable", 1), 0);
    EXPECT_EQ(Prefs::GetString("名字"), "坦克");
}

// The control case of the one above: an exit that skips the exit hooks commits nothing.
TEST_F(PrefsTest, UnsavedValueIsLostWhenTheExitIsNotClean)
{
    int status = InChild(
        [&]
        {
            Prefs::Open(dir_);
            Prefs::SetInt("SoundEnable", 0);
            _exit(0);
        });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    Prefs::Open(dir_);
    EXPECT_FALSE(Prefs::HasKey("SoundEnable"));
}

// The file has the value although Save was never called, while the closed store answers with
// defaults until the file is opened again.
TEST_F(PrefsTest, CloseCommitsAndDropsTheMemoryCopy)
{
    Prefs::Open(dir_);
    Prefs::SetInt("k", 3);
    Prefs::Close();
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_EQ(FileRows(File()).at("k"), (Row{0, "3"}));
    {
        LogCapture log;
        EXPECT_FALSE(Prefs::HasKey("k"));
        EXPECT_EQ(Prefs::GetInt("k", -1), -1);
    }
    Prefs::Open(dir_);
    EXPECT_EQ(Prefs::GetInt("k"), 3);
}

// Opening another folder commits the pending changes to the store that was open, then starts from
// the new file alone. "first" and "second" each stay in their own file, in both directions.
TEST_F(PrefsTest, ReopenCommitsThePreviousStore)
{
    fs::path other = dir_ / "other";
    Prefs::Open(dir_);
    Prefs::SetInt("first", 1);
    Prefs::Open(other);
    EXPECT_EQ(Prefs::Path(), other / "prefs.sqlite3");
    EXPECT_FALSE(Prefs::HasKey("first"));
    Prefs::SetInt("second", 2);
    Prefs::Open(dir_);
    EXPECT_EQ(Prefs::GetInt("first"), 1);
    EXPECT_FALSE(Prefs::HasKey("second"));
    EXPECT_EQ(FileRows(other / "prefs.sqlite3").at("second"), (Row{0, "2"}));
}

// Used before Open: one warning, values in memory, then replayed on top of the file at Open.
TEST_F(PrefsTest, ChangesBeforeOpenAreKeptAndReplayedOnTheFile)
{
    // The file starts with a, b and c. The replay must overwrite a, remove b, leave c as it was
    // and add d.
    Prefs::Open(dir_);
    Prefs::SetInt("a", 1);
    Prefs::SetInt("b", 2);
    Prefs::SetInt("c", 3);
    Prefs::Close();

    LogCapture log;
    Prefs::SetInt("a", 10);
    Prefs::DeleteKey("b");
    Prefs::SetString("d", "new");
    EXPECT_EQ(Prefs::GetInt("a"), 10);
    // With no file to write to, Save reports failure but keeps the changes for the coming Open.
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count("no store is open"), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no store is open"));

    Prefs::Open(dir_);
    EXPECT_EQ(Prefs::GetInt("a"), 10);
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetInt("c"), 3);
    EXPECT_EQ(Prefs::GetString("d"), "new");
    Prefs::Save();
    Reopen();
    EXPECT_EQ(Prefs::GetInt("a"), 10);
    EXPECT_FALSE(Prefs::HasKey("b"));
    EXPECT_EQ(Prefs::GetString("d"), "new");
    EXPECT_EQ(log.Count("no store is open"), 1);
}

// The clearing is remembered like other changes made while closed, and in order: at Open it
// removes "old" from the file, then "kept" is written.
TEST_F(PrefsTest, DeleteAllBeforeOpenClearsTheFileAtOpen)
{
    Prefs::Open(dir_);
    Prefs::SetInt("old", 1);
    Prefs::Close();
    Prefs::DeleteAll();
    Prefs::SetInt("kept", 2);
    Prefs::Open(dir_);
    EXPECT_FALSE(Prefs::HasKey("old"));
    EXPECT_EQ(Prefs::GetInt("kept"), 2);
    Prefs::Close();
    EXPECT_EQ(FileRows(File()), (std::map<std::string, Row>{{"kept", {0, "2"}}}));
}

// A file that is not a readable store is moved aside under a stamped name and a fresh store starts.
TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndAFreshStoreStarts)
{
    // A way of spoiling the store: damage gets the file's path in an empty folder and leaves an
    // unusable file there with no store open.
    struct Case
    {
        const char* name;
        std::function<void(const fs::path& file)> damage;
    };
    const Case cases[] = {
        {"garbage bytes",
         [](const fs::path& file)
         {
             std::string junk;
             // A fixed pattern that begins 7, 138, 13, so the file lacks the header SQLite looks
             // for.
             for (int i = 0; i < 4096; ++i)
                 junk += static_cast<char>((i * 131 + 7) & 0xff);
             WriteFile(file, junk);
             WriteFile(file.string() + "-wal", "stale wal"); // must not confuse the fresh store
         }},
        {"text file", [](const fs::path& file) { WriteFile(file, "Coin=20\nEnergy=20\n"); }},
        {"damaged pages",
         [](const fs::path& file)
         {
             // Builds a real store of at least 80000 bytes of values; Close brings them into the
             // main file, where the damage is then done.
             Prefs::Open(file.parent_path());
             for (int i = 0; i < 400; ++i)
                 Prefs::SetString("key" + std::to_string(i), std::string(200, 'x'));
             Prefs::Close();
             std::string bytes = ReadFile(file);
             ASSERT_GT(bytes.size(), 4096u * 8);
             // Overwrites bytes 8192 to 24575 and leaves the start intact, so the file still looks
             // like a database and the damage lies deeper. The size check above makes sure this
             // range is inside the file.
             for (std::size_t i = 4096 * 2; i < 4096 * 6; ++i)
                 bytes[i] = static_cast<char>(0xA5);
             WriteFile(file, bytes);
         }},
        {"foreign schema",
         [](const fs::path& file)
         {
             // A sound SQLite file whose prefs table has no type column: being a database is not
             // enough to count as a readable store.
             sqlite3* db = nullptr;
             sqlite3_open(file.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE prefs(key TEXT, value TEXT); INSERT INTO prefs VALUES('a','1');",
                          nullptr, nullptr, nullptr);
             sqlite3_close(db);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Prefs::Close();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.damage(File());
        // Taken before Open moves the file, for comparison with the copy set aside.
        const std::string damaged = ReadFile(File());

        LogCapture log;
        Prefs::Open(dir_);
        ASSERT_TRUE(Prefs::IsOpen());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "is not a readable store")) << c.name;
        EXPECT_TRUE(log.Contains("moved it to prefs.sqlite3.corrupt-"));

        auto aside = AsideFiles(dir_);
        std::vector<std::string> names;
        for (const auto& p : aside)
            names.push_back(p.filename().string());
        ASSERT_FALSE(aside.empty());
        // Other files with the same prefix may lie beside the moved store, so the one with the
        // exact stamped name is picked for the comparison.
        auto main = std::find_if(names.begin(), names.end(), IsStampedAsideName);
        ASSERT_NE(main, names.end());
        EXPECT_EQ(ReadFile(dir_ / *main), damaged); // kept for inspection, not overwritten

        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_FALSE(Prefs::HasKey("key1"));
        Prefs::SetInt("fresh", 1);
        ASSERT_TRUE(Prefs::Save());
        Reopen();
        EXPECT_EQ(Prefs::GetInt("fresh"), 1);
        EXPECT_EQ(AsideFiles(dir_).size(), aside.size()); // the fresh store is healthy
    }
}

// The stamp counts whole seconds, so two quick rounds usually want the same name. Two files at the
// end mean the second did not replace the first.
TEST_F(PrefsTest, SecondDamageOnTheSameSecondGetsItsOwnName)
{
    for (int round = 0; round < 2; ++round)
    {
        Prefs::Close();
        WriteFile(File(), std::string(1024, 'z') + std::to_string(round));
        Prefs::Open(dir_);
        ASSERT_TRUE(Prefs::IsOpen());
    }
    EXPECT_EQ(AsideFiles(dir_).size(), 2u);
}

// A file that cannot be reached is not damaged: it is left alone and the session runs in memory.
TEST_F(PrefsTest, InaccessibleFileIsLeftAloneAndTheStoreRunsInMemory)
{
    fs::create_directories(File()); // a folder where the file should be
    LogCapture log;
    Prefs::Open(dir_);
    EXPECT_FALSE(Prefs::IsOpen());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot open"));
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_TRUE(AsideFiles(dir_).empty());

    // The values are usable for the session, but Save has to say that nothing was stored.
    Prefs::SetInt("k", 4);
    EXPECT_EQ(Prefs::GetInt("k"), 4);
    EXPECT_FALSE(Prefs::Save());
}

// The file is an ordinary SQLite database with the documented table, readable by the stock tool.
TEST_F(PrefsTest, FileIsReadableBySqliteCommandLineTool)
{
    if (!fs::exists("/usr/bin/sqlite3"))
        GTEST_SKIP() << "/usr/bin/sqlite3 is not installed";
    Prefs::Open(dir_);
    Prefs::SetInt("Energy", 20);
    Prefs::SetFloat("LifeVal", 0.5f);
    Prefs::SetString("Coin", "20");
    Prefs::SetInt("Tank_used_lv_1", 3);
    Prefs::SetString("中文", "值");
    Prefs::Close();

    auto run = [&](const std::string& sql)
    {
        std::string quoted = "'";
        // Quotes the path for the shell: a single quote inside it closes the string, adds an
        // escaped quote and opens it again, so a'b becomes 'a'\''b'. The SQL goes in double
        // quotes, so it must not contain a double quote, a dollar sign or a backquote.
        for (char ch : File().string())
            quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
        quoted += "'";
        std::string command = "/usr/bin/sqlite3 -batch " + quoted + " \"" + sql + "\" 2>&1";
        std::string out;
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr)
            return std::string("popen failed");
        char buffer[512];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            out += buffer;
        // Zero means the tool ended normally. Its error output is merged into out, so the message
        // shows on a failure.
        EXPECT_EQ(pclose(pipe), 0) << out;
        return out;
    };
    EXPECT_EQ(run(".schema"), "CREATE TABLE prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);\n");
    EXPECT_EQ(run("PRAGMA table_info(prefs);"), "0|key|TEXT|0||1\n"
                                                "1|type|INTEGER|1||0\n"
                                                "2|value||0||0\n");
    // The journal mode is kept in the file itself, so the tool sees it after the store has closed.
    EXPECT_EQ(run("PRAGMA journal_mode;"), "wal\n");
    // Checks that the type column agrees with how the value is really stored: Coin and Energy both
    // print 20, and only the type and typeof columns tell the text from the integer.
    EXPECT_EQ(run("SELECT key, type, typeof(value), value FROM prefs ORDER BY key;"),
              "Coin|2|text|20\n"
              "Energy|0|integer|20\n"
              "LifeVal|1|real|0.5\n"
              "Tank_used_lv_1|0|integer|3\n"
              "中文|2|text|值\n");
    EXPECT_EQ(run("PRAGMA integrity_check;"), "ok\n");
}
} // namespace
