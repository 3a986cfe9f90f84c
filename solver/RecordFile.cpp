/*
 * OutputChannel owns a stdio stream made from the descriptor that openOutputFile returns. It keeps
 * the errno of the first failed write and reports it only when the channel is closed. Lines
 * written while no file is open are kept in memory. consoleLine writes each line to standard
 * output in its visible form and flushes it.
 */
#include "RecordFile.h"

#include "FileFailureLine.h"
#include "OutputFiles.h"
#include "RecordError.h"
#include "VisibleText.h"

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
    // A channel bound to another file is closed first, so that file's write failures are thrown
    // before the new file is opened.
    close();
    const int fd = openOutputFile(path);
    m_file = ::fdopen(fd, "w");
    // No stream owns the descriptor here, so it is closed before the error is thrown.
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
    // Cleared before anything can throw, so the destructor or a second close never closes this
    // stream again.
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
    // A failed write does not throw here; only the first errno is kept, and close reports it.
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

} // namespace kd
