#include "RecordFile.h"

#include "FileFailureLine.h"
#include "OutputFiles.h"
#include "RecordError.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kd {

OutputChannel::~OutputChannel()
{
    if (m_file)
        std::fclose(m_file);
}

void OutputChannel::open(const std::string& path)
{
    close();
    const int fd = openOutputFile(path);
    m_file = ::fdopen(fd, "w");
    if (!m_file) {
        const int error = errno;
        ::close(fd);
        throw RecordError(cannotOpenForWritingText(path, std::strerror(error)));
    }
    m_path = path;
    m_error = 0;
}

void OutputChannel::close()
{
    if (!m_file)
        return;
    std::FILE* file = m_file;
    m_file = nullptr;
    const bool failed = std::ferror(file) != 0;
    if (std::fclose(file) != 0 && m_error == 0)
        m_error = errno;
    if (failed || m_error != 0)
        throw RecordError(cannotWriteText(m_path, m_error != 0 ? std::strerror(m_error) : std::string()));
}

void OutputChannel::line(const std::string& text)
{
    if (!m_file) {
        m_memory.push_back(text);
        return;
    }
    if ((std::fwrite(text.data(), 1, text.size(), m_file) != text.size() || std::fputc('\n', m_file) == EOF) &&
        m_error == 0)
        m_error = errno;
}

void OutputChannel::flush()
{
    if (m_file && std::fflush(m_file) != 0 && m_error == 0)
        m_error = errno;
}

void consoleLine(const std::string& text)
{
    const std::string shown = visibleText(text);
    std::fwrite(shown.data(), 1, shown.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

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
