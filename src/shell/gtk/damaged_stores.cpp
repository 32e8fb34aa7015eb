#include "shell/gtk/damaged_stores.h"

#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "shell/gtk/file_placement.h"

namespace shell::gtk {

namespace {

enum class StoreState { Sound, Damaged, Unknown };

struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

// Only what SQLite calls damage: a busy or unreadable store is left alone.
StoreState state_of_failure(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB ? StoreState::Damaged
                                                                 : StoreState::Unknown;
}

StoreState check(const std::filesystem::path& store) {
    sqlite3* raw_database = nullptr;
    // Read and write, as the engine opens it, so that a journal left by an
    // interrupted write is rolled back first, as it would be then.
    const int opened =
        sqlite3_open_v2(store.c_str(), &raw_database, SQLITE_OPEN_READWRITE, nullptr);
    const std::unique_ptr<sqlite3, DatabaseCloser> database(raw_database);
    if (opened != SQLITE_OK) return state_of_failure(opened);
    sqlite3_stmt* raw_statement = nullptr;
    const int prepared =
        sqlite3_prepare_v2(database.get(), "PRAGMA quick_check(1)", -1, &raw_statement, nullptr);
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(raw_statement);
    if (prepared != SQLITE_OK) return state_of_failure(prepared);
    const int stepped = sqlite3_step(statement.get());
    if (stepped != SQLITE_ROW) return state_of_failure(stepped);
    const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
    return verdict != nullptr && std::string_view(verdict) == "ok" ? StoreState::Sound
                                                                   : StoreState::Damaged;
}

std::string dated_name(const std::string& name) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return name + ".damaged-" + stamp;
}

void set_aside(const std::filesystem::path& store) {
    const std::string name = store.filename().string();
    const auto aside = place_without_replacing(store, store.parent_path(), dated_name(name));
    if (!aside) {
        std::fprintf(stderr, "the damaged store %s could not be set aside: %s\n", store.c_str(),
                     aside.error().text.c_str());
        return;
    }
    // What SQLite keeps beside a store belongs to that store alone.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::filesystem::path beside = store.string() + suffix;
        std::error_code ignored;
        if (std::filesystem::exists(beside, ignored)) {
            std::filesystem::rename(beside, aside->string() + suffix, ignored);
        }
    }
    std::fprintf(stderr, "the store %s was damaged: set aside as %s, a new one begins\n",
                 store.c_str(), aside->filename().c_str());
}

}  // namespace

void set_aside_damaged_stores(const std::filesystem::path& data_folder,
                              const std::filesystem::path& cache_folder) {
    std::vector<std::filesystem::path> stores = {data_folder / "cookies.sqlite",
                                                 cache_folder / "hsts-storage.sqlite"};
    // A page's databases, one store per origin and name; the engine gives a
    // page whose store it cannot open only errors, start after start.
    std::error_code error;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             data_folder / "databases" / "indexeddb", error)) {
        if (entry.path().filename() == "IndexedDB.sqlite3") stores.push_back(entry.path());
    }
    for (const auto& store : stores) {
        std::error_code status_error;
        if (std::filesystem::symlink_status(store, status_error).type() !=
            std::filesystem::file_type::regular) {
            continue;
        }
        if (check(store) == StoreState::Damaged) set_aside(store);
    }
}

}  // namespace shell::gtk
