#pragma once

// Text as a message shows it, in one form for kdcalc's console, kdfilelist
// and keldor's messages.

#include <string>

namespace kd {

// `text` with each control character shown as \xNN (two upper-case
// hexadecimal digits), for a message that quotes a name or text read from a
// file: nothing in it can move the cursor or clear the screen where the
// message is shown, and a NUL cannot cut the message short. The control
// characters are the bytes below 0x20, DEL, the C1 controls U+0080..U+009F
// written in UTF-8 (each of their two bytes shown) and a byte 0x80..0x9F
// outside a well-formed UTF-8 sequence. A letter in UTF-8 passes whole; any
// other byte passes as it is.
std::string visibleText(const std::string& text);

} // namespace kd
