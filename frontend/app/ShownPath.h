#pragma once

#include <QString>

// A path as a message shows it: native separators, and every control
// character as kd::visibleText shows the path's UTF-8 bytes (VisibleText.h):
// below U+0020 and DEL as \xNN, U+0080 to U+009F as the two escapes of their
// UTF-8 form (U+009B as \xC2\x9B), as kdcalc and kdfilelist show them, so that
// a name holding one never reaches a terminal or a message raw. Letters stay.
QString ShownPath(const QString& path);
