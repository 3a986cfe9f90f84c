/*
 * Reads the analysis program's input files line by line and turns their records into numbers. Both
 * open calls end in the same checks. nextLine is the only reader of characters and keeps the line
 * limit and count; readText and readValues build on it. FreeRecord converts a token only when
 * integer or real asks, through parseInteger and parseReal, and parseResultLine reads fixed
 * columns.
 */
#include "FreeFormatReader.h"

#include "FileFailureLine.h"
#include "HeldDescriptor.h"
#include "RecordError.h"
#include "VisibleText.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kd {

FreeFormatReader::~FreeFormatReader()
{
    if (m_file)
        std::fclose(m_file);
}

void FreeFormatReader::open(const std::string& path)
{
    // Only a regular file is read: a device or a FIFO could be read without
    // end or block for ever. O_NONBLOCK lets the open of a FIFO return at once.
    HeldDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    // errno is taken at once, before close() or any other call can change it.
    const int error = errno;
    if (!file.isOpen()) {
        // A failed open leaves the reader closed rather than still reading an earlier file.
        close();
        m_openProblem = std::strerror(error);
        throw RecordError(cannotOpenForReadingText(path, m_openProblem));
    }
    open(std::move(file), path);
}

void FreeFormatReader::open(HeldDescriptor file, const std::string& path)
{
    // The checks run in order: status, regular file, clearing O_NONBLOCK so later reads wait as
    // usual, then the stream. `file` gives up the descriptor only once fdopen has taken it.
    close();
    m_openProblem.clear();
    struct stat st {};
    if (::fstat(file.get(), &st) != 0)
        m_openProblem = std::strerror(errno);
    else if (!S_ISREG(st.st_mode))
        m_openProblem = kNotRegularReason;
    else if (::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) != 0)
        m_openProblem = std::strerror(errno);
    else if ((m_file = ::fdopen(file.get(), "r")))
        file.release();  // the stream closes it now
    else
        m_openProblem = std::strerror(errno);
    if (!m_openProblem.empty())
        throw RecordError(cannotOpenForReadingText(path, m_openProblem));
    m_path = path;
    m_lineNumber = 0;
}

void FreeFormatReader::close()
{
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
}

int FreeFormatReader::rewind()
{
    if (!m_file)
        return EBADF;
    if (std::fseek(m_file, 0, SEEK_SET) != 0)
        return errno;
    std::clearerr(m_file);
    m_lineNumber = 0;
    return 0;
}

bool FreeFormatReader::nextLine(std::string& line, const std::string& recordName)
{
    line.clear();
    if (!m_file)
        return false;
    // The first read tells the end of the file (false) from an empty line (true): for "a\n\n" the
    // calls give "a", "", then false.
    int c = std::fgetc(m_file);
    if (c == EOF)
        return false;
    const auto tooLong = [&] {
        throw RecordError("CANNOT READ RECORD " + (recordName.empty() ? std::to_string(m_lineNumber + 1) : recordName) +
                          " OF FILE " + m_path + ": LINE " + std::to_string(m_lineNumber + 1) + " IS LONGER THAN " +
                          std::to_string(kMaxLineLength) + " CHARACTERS");
    };
    // With limit L, L characters and then CRLF reach L+1 in the loop; the CR is dropped and the
    // line is kept. L+1 characters before an LF fail the check after the loop, and a longer line
    // fails inside it.
    while (c != EOF && c != '\n') {
        // One character beyond the limit is held for the CR of a CRLF end.
        if (line.size() > kMaxLineLength)
            tooLong();
        line += static_cast<char>(c);
        c = std::fgetc(m_file);
    }
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (line.size() > kMaxLineLength)
        tooLong();
    // Only lines read in full are counted, so m_lineNumber + 1 in messages is the line being read.
    ++m_lineNumber;
    return true;
}

std::string FreeFormatReader::readText(const std::string& recordName)
{
    std::string line;
    if (!nextLine(line, recordName))
        throw RecordError("CANNOT READ RECORD " + recordName + " OF FILE " + m_path + ": END OF FILE");
    return line;
}

FreeRecord FreeFormatReader::readValues(int count, const std::string& recordName)
{
    std::vector<std::string> tokens;
    std::string line;
    // Tokens are gathered over as many lines as needed, and blank lines add none. With count 3,
    // the lines "1 2" and "3 4 5" give 1, 2 and 3; the resize drops 4 and 5.
    while (static_cast<int>(tokens.size()) < count) {
        if (!nextLine(line, recordName))
            throw RecordError("CANNOT READ RECORD " + recordName + " OF FILE " + m_path + ": END OF FILE");
        for (auto& t : splitValues(line))
            tokens.push_back(std::move(t));
    }
    tokens.resize(static_cast<std::size_t>(count));
    return FreeRecord(std::move(tokens), recordName, m_path);
}

std::vector<std::string> splitValues(const std::string& line)
{
    std::vector<std::string> out;
    std::string current;
    // Runs of separators make no empty value: "1,,2" gives two tokens.
    for (char c : line) {
        if (c == ' ' || c == '\t' || c == ',') {
            if (!current.empty())
                out.push_back(std::move(current));
            current.clear();
        } else {
            current += c;
        }
    }
    if (!current.empty())
        out.push_back(std::move(current));
    return out;
}

// The + is stripped because from_chars reads only a minus sign itself, so "+-5" is refused here.
// An out-of-range value or trailing characters such as "12a" give false.
bool parseInteger(const std::string& text, int& value)
{
    std::size_t start = 0;
    if (!text.empty() && text[0] == '+')
        start = 1;
    if (start >= text.size())
        return false;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    if (start == 1 && *first == '-')
        return false;
    const auto res = std::from_chars(first, last, value);
    return res.ec == std::errc() && res.ptr == last;
}

// A copy is built for from_chars without the + and with e for D: "+1.5D+03" becomes "1.5e+03",
// which is 1500. Digits on either side of the point count, so ".5" and "5." pass the pattern while
// "." and "1e" fail.
bool parseReal(const std::string& text, double& value)
{
    // sign? (digits [. digits*] | . digits) ([EeDd] sign? digits)?
    std::string s;
    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-')
            s += '-';
        ++i;
    }
    std::size_t mantissaDigits = 0;
    while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
        s += text[i++];
        ++mantissaDigits;
    }
    if (i < n && text[i] == '.') {
        s += text[i++];
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            s += text[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
        s += 'e';
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-'))
            s += text[i++];
        std::size_t expDigits = 0;
        while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
            s += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    if (i != n)
        return false;
    // Values beyond the range of a double (overflow or underflow) are refused.
    const auto res = std::from_chars(s.data(), s.data() + s.size(), value);
    return res.ec == std::errc() && res.ptr == s.data() + s.size() && std::isfinite(value);
}

void FreeRecord::fail(int index, const std::string& valueName, const char* what) const
{
    throw RecordError("CANNOT READ RECORD " + m_recordName + " OF FILE " + m_path + ": " + valueName + " = \"" +
                      visibleText(m_tokens[static_cast<std::size_t>(index)]) + "\" IS NOT " + what);
}

int FreeRecord::integer(int index, const std::string& valueName) const
{
    int value = 0;
    if (!parseInteger(m_tokens[static_cast<std::size_t>(index)], value))
        fail(index, valueName, "AN INTEGER");
    return value;
}

double FreeRecord::real(int index, const std::string& valueName) const
{
    double value = 0.0;
    if (!parseReal(m_tokens[static_cast<std::size_t>(index)], value))
        fail(index, valueName, "A FINITE NUMBER");
    return value;
}

// Frequency is columns 0 to 7 and columns 8 to 13 are skipped; value k starts at 14 + 13k, so
// value 1 starts at 27. count must not exceed the four entries of values.
ResultLineValues parseResultLine(const std::string& line, int count, const std::string& path)
{
    ResultLineValues out;
    auto field = [&](std::size_t start, std::size_t width, double& value) {
        // substr stops at the line end, so a cut-off field reads what is there; inner blanks are
        // removed, so "1. 5" reads as 1.5.
        const std::string text = start < line.size() ? line.substr(start, width) : std::string();
        std::string trimmed;
        for (char c : text)
            if (c != ' ')
                trimmed += c;
        if (trimmed.empty()) {
            value = 0.0;
            return;
        }
        if (!parseReal(trimmed, value))
            throw RecordError("CANNOT READ RESULT LINE OF FILE " + path + ": \"" + visibleText(line) + "\"");
    };
    field(0, 8, out.frequency);
    for (int k = 0; k < count; ++k)
        field(14 + 13 * static_cast<std::size_t>(k), 13, out.values[k]);
    return out;
}

} // namespace kd
