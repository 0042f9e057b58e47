#pragma once
// Reads the store's file behind the game's back, through a second connection: a row there has
// been flushed; a row only in memory has not.
#include <sqlite3.h>

#include <optional>
#include <string>

#include "engine/store/Prefs.h"

struct FileRow
{
    int type = -1; // 0 int, 1 float, 2 text
    std::string value;
};

inline std::optional<FileRow> ReadFileRow(const std::string& key)
{
    sqlite3* db = nullptr;
    std::optional<FileRow> row;
    if (sqlite3_open_v2(engine::Prefs::Path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT type, CAST(value AS TEXT) FROM prefs WHERE key = ?1", -1, &stmt,
                               nullptr) == SQLITE_OK)
        {
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(stmt) == SQLITE_ROW)
            {
                const unsigned char* text = sqlite3_column_text(stmt, 1);
                row = FileRow{sqlite3_column_int(stmt, 0), text ? reinterpret_cast<const char*>(text) : ""};
            }
            sqlite3_finalize(stmt);
        }
    }
    sqlite3_close(db);
    return row;
}
