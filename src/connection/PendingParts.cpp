#include "connection/PendingParts.h"

namespace connection {}  // namespace connection
