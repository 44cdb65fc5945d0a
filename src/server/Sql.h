#pragma once
// The small SQL surface both storage engines share: a transaction that runs statements with
// positional parameters ($1, $2, ...) and hands rows back as text.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qv::server {

using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string>;
using SqlRow = std::vector<std::optional<std::string>>;

class SqlTx {
  public:
    virtual ~SqlTx() = default;
    virtual std::vector<SqlRow> Query(const std::string& sql, const std::vector<SqlValue>& params) = 0;
    // Rows changed.
    virtual int64_t Exec(const std::string& sql, const std::vector<SqlValue>& params) = 0;
};

class SqlDatabase {
  public:
    virtual ~SqlDatabase() = default;
    // Runs `body` in one transaction and commits it; a thrown exception rolls it back. A lost
    // connection throws StorageUnavailable.
    virtual void Transact(const std::function<void(SqlTx&)>& body) = 0;
    // The row lock that serialises writes to one account ("" where the whole database is locked).
    virtual std::string ForUpdate() const = 0;
};

}  // namespace qv::server
