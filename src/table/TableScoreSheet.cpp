#include "table/Table.h"

namespace table {

// FIXME: the rows of the score sheet come with the score sheet.
void Table::showScoreRows(const std::vector<ScoreRowValues>&) {}

}  // namespace table
