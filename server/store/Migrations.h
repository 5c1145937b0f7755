#pragma once
// The schema, brought up to date at start by the numbered files of a migrations folder ("001_accounts.sql", ...):
// each file runs in one transaction together with the step of the version table, so a failure leaves the database
// at the last whole step. A database newer than every file here is refused, never touched.

#include <filesystem>

#include "server/store/Database.h"

namespace store {

// The migrations folder of this build's source tree.
std::filesystem::path defaultMigrations();

// Applies what the database lacks and answers its version; throws StoreError for a newer database, a gap in the
// numbering or a failing step.
int migrate(Database& db, const std::filesystem::path& folder);

// The version the database is at (0 for a new one).
int schemaVersion(Database& db);

}  // namespace store
