#pragma once

#include <QString>

// A name on the file system is bytes; keldor holds paths as text. A name
// whose bytes are not UTF-8 text (a folder named in Latin-1, say) comes to
// keldor with U+FFFD in their place, and that text names no file any more:
// it cannot be opened, saved or run under it.

// True when a name on `path` holds U+FFFD that stands for bytes that are not
// UTF-8 text: the path up to that name, encoded again, names nothing (ENOENT).
// A name that really holds U+FFFD is found under its encoding; one that
// cannot be looked at (a folder that may not be searched) is left for the
// open or save to report.
bool HoldsNameNotText(const QString& path);

// What the messages say of such a path.
QString NameNotTextReason();
