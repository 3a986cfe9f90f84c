#pragma once

#include <QString>

// A path as a message shows it: native separators, and every control
// character (below U+0020, DEL and U+0080 to U+009F) as \xNN, so that a name
// holding one never reaches a terminal or a message raw. Letters stay.
QString ShownPath(const QString& path);
