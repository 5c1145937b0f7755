#pragma once
// A thin owner of one SQLite connection. Every value reaches SQL as a bound parameter: statements are fixed texts
// of this program, never built from outside input.
//
// Errors throw `StoreError`; the web handlers catch it at their edge and answer with a failure reply.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace store {

struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Value = std::variant<std::nullptr_t, std::int64_t, std::string>;

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Binds the parameters 1..n in order.
    Statement& bind(std::initializer_list<Value> values);
    Statement& bindBlob(int index, const std::vector<std::uint8_t>& bytes);
    // Answers whether a row is ready.
    bool step();
    void reset();

    std::int64_t integer(int column) const;
    std::string text(int column) const;
    bool isNull(int column) const;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
};

class Database {
public:
    // Opens or creates the file; waits up to 5 s on a lock held by another connection.
    explicit Database(const std::filesystem::path& file);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs fixed SQL text (several statements), no parameters.
    void exec(std::string_view sql);
    // Runs one statement with parameters and answers the number of rows it changed.
    int run(std::string_view sql, std::initializer_list<Value> values = {});
    // The first column of the first row, if any.
    std::optional<std::int64_t> integer(std::string_view sql, std::initializer_list<Value> values = {});
    std::optional<std::string> text(std::string_view sql, std::initializer_list<Value> values = {});
    Statement prepare(std::string_view sql) { return Statement(db_, sql); }
    std::int64_t lastInsertId() const;

    // Runs `fn` in one transaction, rolled back when it throws.
    template <typename Fn>
    auto transaction(Fn&& fn) {
        exec("BEGIN IMMEDIATE");
        try {
            if constexpr (std::is_void_v<decltype(fn())>) {
                fn();
                exec("COMMIT");
            } else {
                auto result = fn();
                exec("COMMIT");
                return result;
            }
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
    }

    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace store
