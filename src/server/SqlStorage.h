/*
 * Lets callers open a SQLite or PostgreSQL database, then hand its ownership to a Storage built on
 * it.
 */
#pragma once
#include <memory>

#include "server/Sql.h"
#include "server/Storage.h"

namespace qv::server {

std::unique_ptr<SqlDatabase> OpenSqlite(const std::string& file);
std::unique_ptr<SqlDatabase> OpenPostgres(const std::string& conninfo, int connections);
std::unique_ptr<Storage> MakeSqlStorage(std::unique_ptr<SqlDatabase> db);

}  // namespace qv::server
