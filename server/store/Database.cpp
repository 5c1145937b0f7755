/*
 * Wraps SQLite's C calls so that destructors release the connection and its compiled statements,
 * and failures of opening, preparing, binding and stepping surface as StoreError. Database owns
 * the connection; its one-shot helpers compile a Statement, bind the values, step it and drop it.
 * A Statement keeps the bare connection pointer, so it must not outlive its Database. The order of
 * use is bind, step, then read the columns of the row just reached.
 */
#include "server/store/Database.h"

#include <sqlite3.h>

namespace store {

namespace {

[[noreturn]] void fail(sqlite3* db, std::string_view what) {
    throw StoreError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

}  // namespace

// The length is passed along, so the view needs no terminating NUL. Only the first statement in
// the text is compiled; scripts of several go through Database::exec.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
        fail(db_, "prepare");
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

Statement& Statement::bind(std::initializer_list<Value> values) {
    // SQLite numbers parameters from 1, while the columns read back are numbered from 0.
    int index = 1;
    for (const Value& v : values) {
        int rc = SQLITE_OK;
        if (std::holds_alternative<std::nullptr_t>(v))
            rc = sqlite3_bind_null(stmt_, index);
        else if (const auto* n = std::get_if<std::int64_t>(&v))
            rc = sqlite3_bind_int64(stmt_, index, *n);
        else {
            const auto& s = std::get<std::string>(v);
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the temporaries in the caller's
            // list may be gone before the first step.
            rc = sqlite3_bind_text(stmt_, index, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK) fail(db_, "bind");
        ++index;
    }
    return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<std::uint8_t>& bytes) {
    if (sqlite3_bind_blob(stmt_, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        fail(db_, "bind");
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, "step");
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // A reset alone keeps the old bindings; clearing them makes a parameter that is not bound
    // again NULL instead of a leftover value.
    sqlite3_clear_bindings(stmt_);
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

std::string Statement::text(int column) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The byte count is asked after the text, so it measures the UTF-8 form, and text with a NUL
    // inside keeps its full length. The copy is needed because SQLite's pointer dies with the next
    // step.
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
}

// Tells NULL from the 0 or empty text that the readers give for it. Ask before reading the value,
// since a conversion leaves the column's type undefined.
bool Statement::isNull(int column) const {
    return sqlite3_column_type(stmt_, column) == SQLITE_NULL;
}

Database::Database(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // The message belongs to the handle, so it is copied before the close. SQLite can hand out
        // a handle even when opening fails, and this destructor does not run after a throwing
        // constructor.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw StoreError("cannot open " + file.string() + ": " + reason);
    }
    sqlite3_busy_timeout(db_, 5000);
    // Foreign keys are enforced per connection and the switch is ignored inside a transaction, so
    // it is set here, before any begins.
    exec("PRAGMA foreign_keys = ON; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;");
}

Database::~Database() {
    sqlite3_close(db_);
}

void Database::exec(std::string_view sql) {
    const std::string text(sql);
    char* message = nullptr;
    if (sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        const std::string reason = message ? message : "unknown";
        sqlite3_free(message);
        throw StoreError("exec: " + reason);
    }
}

int Database::run(std::string_view sql, std::initializer_list<Value> values) {
    Statement s(db_, sql);
    s.bind(values);
    // Stepping to the end completes the statement; rows it may produce are dropped.
    while (s.step()) {
    }
    return sqlite3_changes(db_);
}

std::optional<std::int64_t> Database::integer(std::string_view sql, std::initializer_list<Value> values) {
    Statement s(db_, sql);
    s.bind(values);
    // No row and a NULL in the first column both answer nullopt, as with MAX over an empty table.
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.integer(0);
}

std::optional<std::string> Database::text(std::string_view sql, std::initializer_list<Value> values) {
    Statement s(db_, sql);
    s.bind(values);
    if (!s.step() || s.isNull(0)) return std::nullopt;
    return s.text(0);
}

std::int64_t Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

}  // namespace store
