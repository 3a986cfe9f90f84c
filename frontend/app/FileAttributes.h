#pragma once

#include <QString>

// Why an open file or folder is marked so that it cannot be replaced or
// removed, nor (a folder) have an entry replaced or removed: "marked
// immutable" (chattr +i) or "marked append-only" (+a). Empty when it is not,
// or when that cannot be told.
QString AttributeProblem(int fd);
