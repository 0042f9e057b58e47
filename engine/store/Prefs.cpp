#include "engine/store/Prefs.h"

#include "engine/core/Debug.h"

#include <sqlite3.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>
#include <variant>

namespace engine
{
namespace
{
// The variant index is the type column: 0 int, 1 float, 2 text.
using Value = std::variant<int, float, std::string>;
using ValueMap = std::unordered_map<std::string, Value>;

constexpr int kBusyTimeoutMs = 1000;
constexpr int kBusyStepUs = 50;
// WAL pages after which the checkpointer copies the log back into the file (SQLite's own default).
constexpr int kCheckpointPages = 1000;

bool Exec(sqlite3* db, const char* sql, int& rc);
bool QueryText(sqlite3* db, const char* sql, std::string& out, int& rc);

// Copies the write-ahead log back into the database file on a thread of its own, over a second
// connection. SQLite would otherwise run that checkpoint, with its disk syncs, inside the commit
// that crosses the threshold: one save in a thousand stalling the main thread for milliseconds.
// A passive checkpoint never blocks the writer, and WAL keeps every commit safe until it is
// copied, so a kill at any moment loses nothing. Started on the first request, not at Open.
struct Checkpointer
{
    std::mutex mutex;
    std::condition_variable wake;
    bool requested = false;
    bool stopping = false;
    std::thread* thread = nullptr; // heap-held: a forked child leaks it instead of joining a ghost
    pid_t owner = 0;
    std::filesystem::path path;

    void Request(const std::filesystem::path& file)
    {
        std::lock_guard lock(mutex);
        if (thread != nullptr && owner != getpid())
            thread = nullptr; // inherited through fork: that thread does not run here
        if (thread == nullptr)
        {
            path = file;
            stopping = false;
            owner = getpid();
            thread = new std::thread([this] { Run(); });
        }
        requested = true;
        wake.notify_one();
    }

    // Waits for a running checkpoint to end; the connection closing after this does the last one.
    void Stop()
    {
        std::thread* running = nullptr;
        {
            std::lock_guard lock(mutex);
            if (thread != nullptr && owner == getpid())
                running = thread;
            thread = nullptr;
            stopping = true;
            requested = false;
            wake.notify_one();
        }
        if (running != nullptr)
        {
            running->join();
            delete running;
        }
    }

    void Run()
    {
        sqlite3* db = nullptr;
        std::filesystem::path file;
        {
            std::lock_guard lock(mutex);
            file = path;
        }
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        {
            sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
            sqlite3_wal_autocheckpoint(db, 0);
        }
        std::unique_lock lock(mutex);
        for (;;)
        {
            wake.wait(lock, [this] { return requested || stopping; });
            if (stopping)
                break;
            requested = false;
            lock.unlock();
            int logPages = 0;
            int copied = 0;
            int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied);
            if (rc == SQLITE_OK && logPages > 0 && copied == logPages)
                StartLogOver(db);
            lock.lock();
        }
        lock.unlock();
        sqlite3_close(db);
    }

    // Once the whole log is in the file, the next commit starts the log over from its beginning, and
    // the first write of a fresh log syncs the log's header to disk before any page goes in (a power
    // cut must not mix pages of the old and the new log). Made here, by a commit that changes
    // nothing, that sync keeps off the game's next save. This connection never waits for the lock:
    // when the game is saving right now, its save starts the log over as before.
    static void StartLogOver(sqlite3* db)
    {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        std::string version;
        int rc = SQLITE_OK;
        bool ok = QueryText(db, "PRAGMA user_version", version, rc) &&
                  Exec(db, ("PRAGMA user_version=" + version).c_str(), rc) && Exec(db, "COMMIT", rc);
        if (!ok)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
};

enum Statement
{
    kBegin,
    kCommit,
    kRollback,
    kClear,
    kUpsert,
    kErase,
    kStatementCount,
};

constexpr const char* kStatementSql[kStatementCount] = {
    "BEGIN IMMEDIATE",
    "COMMIT",
    "ROLLBACK",
    "DELETE FROM prefs",
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value",
    "DELETE FROM prefs WHERE key = ?1",
};

struct Store
{
    std::mutex mutex;
    ValueMap values;
    std::unordered_set<std::string> dirty; // keys to write (or delete, when absent from values)
    bool clearPending = false;             // DeleteAll since the last commit
    sqlite3* db = nullptr;
    sqlite3_stmt* statements[kStatementCount] = {};
    std::filesystem::path path;
    bool warnedClosed = false;
    bool exitHookInstalled = false;
    bool checkpointDue = false; // set by the WAL hook during a commit, acted on after it
    Checkpointer checkpointer;
};

// Never destroyed: the exit hook runs after static destructors may have started.
Store& TheStore()
{
    static Store* store = new Store();
    return *store;
}

enum class OpenResult
{
    Ok,
    Damaged,     // the file is there but is not a store we can read: move it aside
    Unavailable, // the file cannot be reached (locked, permissions): leave it alone
};

OpenResult Classify(int rc)
{
    switch (rc & 0xff)
    {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR: // a foreign schema: missing columns, no primary key on key
        return OpenResult::Damaged;
    default:
        return OpenResult::Unavailable;
    }
}

void FinalizeAll(Store& s)
{
    for (auto*& stmt : s.statements)
    {
        sqlite3_finalize(stmt);
        stmt = nullptr;
    }
}

void CloseDb(Store& s)
{
    // The checkpointer goes first: closing the last connection checkpoints the whole log into the
    // file and removes it.
    s.checkpointer.Stop();
    s.checkpointDue = false;
    FinalizeAll(s);
    if (s.db != nullptr)
        sqlite3_close(s.db);
    s.db = nullptr;
}

bool Exec(sqlite3* db, const char* sql, int& rc)
{
    rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    return rc == SQLITE_OK;
}

// Runs a statement that returns one text row (a pragma) and gives that text.
bool QueryText(sqlite3* db, const char* sql, std::string& out, int& rc)
{
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return false;
    rc = sqlite3_step(stmt);
    bool ok = rc == SQLITE_ROW;
    if (ok)
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        out = text != nullptr ? text : "";
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return ok;
}

bool LoadAllRows(sqlite3* db, ValueMap& out, int& rc)
{
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
    if (rc != SQLITE_OK)
        return false;
    int skipped = 0;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (keyText == nullptr)
        {
            ++skipped;
            continue;
        }
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
        switch (sqlite3_column_int(stmt, 1))
        {
        case 0:
        {
            sqlite3_int64 n = sqlite3_column_int64(stmt, 2);
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            {
                ++skipped;
                break;
            }
            out.insert_or_assign(std::move(key), Value(std::in_place_index<0>, static_cast<int>(n)));
            break;
        }
        case 1:
        {
            double d = sqlite3_column_double(stmt, 2);
            if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
            {
                ++skipped;
                break;
            }
            out.insert_or_assign(std::move(key), Value(std::in_place_index<1>, static_cast<float>(d)));
            break;
        }
        case 2:
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            std::string value;
            if (text != nullptr)
                value.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
            out.insert_or_assign(std::move(key), Value(std::in_place_index<2>, std::move(value)));
            break;
        }
        default:
            ++skipped;
            break;
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return false;
    rc = SQLITE_OK;
    if (skipped > 0)
        Debug::LogWarning("Prefs: skipped " + std::to_string(skipped) + " rows the store cannot hold");
    return true;
}

// An existing prefs table must be exactly ours: key (the primary key), type, value.
bool SchemaFits(sqlite3* db, std::string& why, int& rc)
{
    sqlite3_stmt* stmt = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &stmt,
                            nullptr);
    if (rc != SQLITE_OK)
        return false;
    std::string columns;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
    {
        const auto* name = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        columns +=
            std::string(name != nullptr ? name : "") + (sqlite3_column_int(stmt, 1) != 0 ? "*" : "") + " ";
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        return false;
    rc = SQLITE_OK;
    if (columns.empty() || columns == "key* type value ")
        return true;
    why = "table prefs has the columns " + columns.substr(0, columns.size() - 1);
    return false;
}

// Opens path as a store: WAL, synchronous=NORMAL, schema, integrity, all rows into loaded.
OpenResult OpenDb(Store& s, const std::filesystem::path& path, ValueMap& loaded, std::string& why)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code)
    {
        why = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        FinalizeAll(s);
        sqlite3_close(db);
        return Classify(code);
    };
    if (rc != SQLITE_OK)
        return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    // Waits in short steps: the checkpoint thread holds the write lock only for one small commit,
    // and SQLite's own timeout would sleep a whole millisecond at the first retry.
    sqlite3_busy_handler(
        db,
        [](void*, int tries)
        {
            if (tries * kBusyStepUs >= kBusyTimeoutMs * 1000)
                return 0;
            usleep(kBusyStepUs);
            return 1;
        },
        nullptr);

    // Look before writing anything: a file we end up moving aside stays as we found it.
    if (!Exec(db, "PRAGMA synchronous=NORMAL", rc))
        return fail(rc);
    std::string check;
    if (!QueryText(db, "PRAGMA quick_check", check, rc))
        return fail(rc);
    if (check != "ok")
    {
        for (char& ch : check)
            ch = ch == '\n' ? ' ' : ch;
        why = "integrity check: " + check.substr(0, 200);
        sqlite3_close(db);
        return OpenResult::Damaged;
    }
    if (!SchemaFits(db, why, rc))
    {
        if (rc != SQLITE_OK)
            return fail(rc);
        sqlite3_close(db);
        return OpenResult::Damaged;
    }

    std::string mode;
    if (!QueryText(db, "PRAGMA journal_mode=WAL", mode, rc))
        return fail(rc);
    if (mode != "wal")
        Debug::LogWarning("Prefs: " + path.string() + " could not use WAL (journal mode " + mode + ")");
    if (!Exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value)", rc))
        return fail(rc);
    for (int i = 0; i < kStatementCount; ++i)
    {
        rc = sqlite3_prepare_v3(db, kStatementSql[i], -1, SQLITE_PREPARE_PERSISTENT, &s.statements[i],
                                nullptr);
        if (rc != SQLITE_OK)
            return fail(rc);
    }
    if (!LoadAllRows(db, loaded, rc))
        return fail(rc);
    // The store checkpoints on its own thread (see Checkpointer); this hook replaces SQLite's
    // automatic checkpoint and only notes that one is due.
    sqlite3_wal_autocheckpoint(db, 0);
    sqlite3_wal_hook(
        db,
        [](void* arg, sqlite3*, const char*, int pages)
        {
            if (pages >= kCheckpointPages)
                static_cast<Store*>(arg)->checkpointDue = true;
            return SQLITE_OK;
        },
        &s);
    s.db = db;
    return OpenResult::Ok;
}

std::string UtcStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof(buffer), "%Y%m%d-%H%M%SZ", &utc);
    return buffer;
}

// Renames the store file (and the journal files SQLite would replay into a fresh one) out of the
// way. Returns the new name, or empty when the file could not be moved.
std::filesystem::path MoveAside(const std::filesystem::path& path, std::string& why)
{
    namespace fs = std::filesystem;
    const std::string base = path.string() + ".corrupt-" + UtcStamp();
    fs::path aside = base;
    std::error_code ec;
    for (int n = 2; fs::exists(aside, ec) || fs::exists(aside.string() + "-wal", ec); ++n)
        aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec)
    {
        why = ec.message();
        return {};
    }
    for (const char* suffix : {"-wal", "-journal"})
    {
        fs::path journal = path.string() + suffix;
        if (fs::exists(journal, ec))
            fs::rename(journal, aside.string() + suffix, ec);
    }
    fs::remove(path.string() + "-shm", ec);
    return aside;
}

bool BindKey(sqlite3_stmt* stmt, const std::string& key)
{
    return sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) == SQLITE_OK;
}

bool StepOnce(sqlite3_stmt* stmt, int& rc)
{
    rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
}

bool WriteKey(Store& s, const std::string& key, int& rc)
{
    auto it = s.values.find(key);
    if (it == s.values.end())
    {
        sqlite3_stmt* erase = s.statements[kErase];
        if (!BindKey(erase, key))
        {
            rc = SQLITE_TOOBIG;
            return false;
        }
        return StepOnce(erase, rc);
    }
    sqlite3_stmt* upsert = s.statements[kUpsert];
    const Value& value = it->second;
    bool bound =
        BindKey(upsert, key) && sqlite3_bind_int(upsert, 2, static_cast<int>(value.index())) == SQLITE_OK;
    if (bound)
    {
        if (const int* i = std::get_if<0>(&value))
            bound = sqlite3_bind_int(upsert, 3, *i) == SQLITE_OK;
        else if (const float* f = std::get_if<1>(&value))
            bound = sqlite3_bind_double(upsert, 3, *f) == SQLITE_OK;
        else
        {
            const std::string& text = std::get<2>(value);
            bound = sqlite3_bind_text(upsert, 3, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) ==
                    SQLITE_OK;
        }
    }
    if (!bound)
    {
        sqlite3_reset(upsert);
        sqlite3_clear_bindings(upsert);
        rc = SQLITE_TOOBIG;
        return false;
    }
    return StepOnce(upsert, rc);
}

// Writes every pending change in one transaction. On failure nothing is written and the changes
// stay pending. why gets the reason.
bool Commit(Store& s, std::string& why)
{
    if (s.db == nullptr)
    {
        why = "no store is open";
        return false;
    }
    if (!s.clearPending && s.dirty.empty())
        return true;
    int rc = SQLITE_OK;
    bool ok = StepOnce(s.statements[kBegin], rc);
    bool began = ok;
    if (ok && s.clearPending)
        ok = StepOnce(s.statements[kClear], rc);
    for (auto it = s.dirty.begin(); ok && it != s.dirty.end(); ++it)
        ok = WriteKey(s, *it, rc);
    if (ok)
        ok = StepOnce(s.statements[kCommit], rc);
    if (!ok)
    {
        why = sqlite3_errstr(rc);
        if (began)
        {
            int ignored = SQLITE_OK;
            StepOnce(s.statements[kRollback], ignored);
        }
        return false;
    }
    s.dirty.clear();
    s.clearPending = false;
    return true;
}

// A normal exit (return from main, exit()) commits what was never saved. The log may already be
// torn down at this point, so failures go straight to stderr.
void CommitAtExit()
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (s.db == nullptr)
        return;
    std::string why;
    if (!Commit(s, why))
        std::fprintf(stderr, "Error: Prefs: could not commit %s at exit: %s\n", s.path.c_str(), why.c_str());
    CloseDb(s);
    s.warnedClosed = true; // late users (static destructors) must not log into a torn-down log
}

void WarnIfClosed(Store& s)
{
    if (s.db != nullptr || s.warnedClosed)
        return;
    s.warnedClosed = true;
    Debug::LogWarning("Prefs: no store is open; values are kept in memory only until Open");
}

void CloseLocked(Store& s)
{
    if (s.db == nullptr)
        return;
    std::string why;
    if (!Commit(s, why))
        Debug::LogError("Prefs: could not commit " + s.path.string() + " on close: " + why);
    CloseDb(s);
    s.values.clear();
    s.dirty.clear();
    s.clearPending = false;
    s.warnedClosed = false;
}

void SetValue(const std::string& key, Value value)
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    WarnIfClosed(s);
    s.values.insert_or_assign(key, std::move(value));
    s.dirty.insert(key);
}

// The value of key when it is stored with type index I, else null.
template <std::size_t I> const std::variant_alternative_t<I, Value>* Find(Store& s, const std::string& key)
{
    WarnIfClosed(s);
    auto it = s.values.find(key);
    return it == s.values.end() ? nullptr : std::get_if<I>(&it->second);
}
} // namespace

void Prefs::Open(const std::filesystem::path& folder)
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    if (!s.exitHookInstalled)
        s.exitHookInstalled = std::atexit(&CommitAtExit) == 0;

    s.path = folder / kFileName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec)
    {
        Debug::LogError("Prefs: cannot create " + folder.string() + " (" + ec.message() +
                        "); values are kept in memory only");
        s.warnedClosed = true;
        return;
    }

    ValueMap loaded;
    std::string why;
    OpenResult result = OpenDb(s, s.path, loaded, why);
    if (result == OpenResult::Damaged)
    {
        std::string moveWhy;
        std::filesystem::path aside = MoveAside(s.path, moveWhy);
        if (aside.empty())
        {
            Debug::LogError("Prefs: " + s.path.string() + " is not a readable store (" + why +
                            ") and cannot be moved aside (" + moveWhy + "); values are kept in memory only");
            s.warnedClosed = true;
            return;
        }
        Debug::LogError("Prefs: " + s.path.string() + " is not a readable store (" + why + "); moved it to " +
                        aside.filename().string() + " and started a fresh store");
        loaded.clear();
        result = OpenDb(s, s.path, loaded, why);
    }
    if (result != OpenResult::Ok)
    {
        Debug::LogError("Prefs: cannot open " + s.path.string() + " (" + why +
                        "); values are kept in memory only");
        s.warnedClosed = true;
        return;
    }

    // Changes made while no store was open are newer than the file: replay them on top of it.
    if (s.clearPending)
        loaded.clear();
    for (const std::string& key : s.dirty)
    {
        auto it = s.values.find(key);
        if (it != s.values.end())
            loaded.insert_or_assign(key, std::move(it->second));
        else
            loaded.erase(key);
    }
    s.values = std::move(loaded);
    s.warnedClosed = false;
}

void Prefs::Close()
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    CloseLocked(s);
    // With no store open there is nowhere to commit to: what was kept in memory goes too.
    s.values.clear();
    s.dirty.clear();
    s.clearPending = false;
    s.warnedClosed = false;
}

bool Prefs::IsOpen()
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.db != nullptr;
}

std::filesystem::path Prefs::Path()
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return s.path;
}

int Prefs::GetInt(const std::string& key, int def)
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const int* value = Find<0>(s, key);
    return value != nullptr ? *value : def;
}

float Prefs::GetFloat(const std::string& key, float def)
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const float* value = Find<1>(s, key);
    return value != nullptr ? *value : def;
}

std::string Prefs::GetString(const std::string& key, const std::string& def)
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    const std::string* value = Find<2>(s, key);
    return value != nullptr ? *value : def;
}

void Prefs::SetInt(const std::string& key, int value)
{
    SetValue(key, Value(std::in_place_index<0>, value));
}

void Prefs::SetFloat(const std::string& key, float value)
{
    SetValue(key, Value(std::in_place_index<1>, value));
}

void Prefs::SetString(const std::string& key, const std::string& value)
{
    SetValue(key, Value(std::in_place_index<2>, value));
}

bool Prefs::HasKey(const std::string& key)
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    WarnIfClosed(s);
    return s.values.count(key) > 0;
}

void Prefs::DeleteKey(const std::string& key)
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    WarnIfClosed(s);
    // Recorded even when absent from memory: before Open the key may still be in the file.
    s.values.erase(key);
    s.dirty.insert(key);
}

void Prefs::DeleteAll()
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    WarnIfClosed(s);
    s.values.clear();
    s.dirty.clear();
    s.clearPending = true;
}

bool Prefs::Save()
{
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (s.db == nullptr)
    {
        WarnIfClosed(s);
        return false;
    }
    std::string why;
    if (Commit(s, why))
    {
        if (s.checkpointDue)
        {
            s.checkpointDue = false;
            s.checkpointer.Request(s.path);
        }
        return true;
    }
    Debug::LogError("Prefs: could not save " + s.path.string() + ": " + why);
    return false;
}
} // namespace engine
