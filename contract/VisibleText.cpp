#include "VisibleText.h"

namespace kd {

namespace {

// The length of the well-formed UTF-8 sequence that starts at text[i] (the
// Unicode standard's table of well-formed byte sequences: no overlong form,
// no surrogate, nothing beyond U+10FFFF); 0 when none starts there.
std::size_t utf8SequenceLength(const std::string& text, std::size_t i)
{
    const auto byte = [&text](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() - i < length || byte(i + 1) < low || byte(i + 1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    return length;
}

void appendEscaped(std::string& shown, unsigned char byte)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += kHexDigits[byte >> 4];
    shown += kHexDigits[byte & 0xF];
}

} // namespace

std::string visibleText(const std::string& text)
{
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = byte < 0x80 ? 1 : utf8SequenceLength(text, i);
        if (length > 1) {
            // A letter passes whole; a C1 control (U+0080..U+009F, C2 80..C2 9F)
            // is shown byte by byte.
            const bool control = byte == 0xC2 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
            for (std::size_t k = 0; k < length; ++k) {
                if (control)
                    appendEscaped(shown, static_cast<unsigned char>(text[i + k]));
                else
                    shown += text[i + k];
            }
            i += length;
            continue;
        }
        // An ASCII byte, or one outside any well-formed sequence: a C0 control,
        // DEL or a lone byte of the C1 range is shown; any other passes as it is.
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F))
            appendEscaped(shown, byte);
        else
            shown += text[i];
        ++i;
    }
    return shown;
}

} // namespace kd
