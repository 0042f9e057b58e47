#pragma once
// Prefs: the persistent key-value store of the game (ints, floats and texts under UTF-8 keys).
//
// One store per process, in "prefs.sqlite3" inside the folder given to Open, table
// prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value) with type 0 int, 1 float, 2 text.
// - Reads come from an in-memory copy loaded at Open; writes change the copy and mark the key dirty.
// - Save() commits every dirty key (and pending deletes) in one transaction. The file is in WAL mode
//   with synchronous=NORMAL (set on every open): a saved value survives a crash of the process.
// - A value written but not saved is committed at a clean exit: by Close(), or, when the program
//   ends normally without Close, by an exit hook. A crash loses only what was never saved.
// - Reading a key stored with another type gives the caller's default (HasKey is still true).
// - Before Open (and after Close) the store lives in memory only: writes are kept, and applied on
//   top of the file at the next Open; a warning is logged once per such period.
// - A file that is not a readable store (garbage, corruption, a foreign schema) is renamed to
//   "prefs.sqlite3.corrupt-<UTC stamp>", logged as an error, and a fresh store is started. A file
//   that is merely inaccessible (locked by another process, no permission) is left alone: the
//   store then runs in memory for this session and says so in the log.
// Only the main thread uses the store; calls are still serialised, so the exit hook is safe.
#include <filesystem>
#include <string>

namespace engine
{
class Prefs
{
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    // Opens or creates folder/prefs.sqlite3 (creating folder). An open store is closed first.
    static void Open(const std::filesystem::path& folder);
    // Commits dirty keys and closes the file; the in-memory copy is dropped (also when no store
    // was open: changes kept in memory then are discarded).
    static void Close();
    static bool IsOpen();
    // The file of the current (or last opened) store; empty before the first Open.
    static std::filesystem::path Path();

    static int GetInt(const std::string& key, int def = 0);
    static float GetFloat(const std::string& key, float def = 0);
    static std::string GetString(const std::string& key, const std::string& def = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();

    // Commits all changes since the last Save in one transaction. False when nothing could be
    // written (no store open, or the write failed: the changes stay pending and are retried).
    static bool Save();
};
} // namespace engine
