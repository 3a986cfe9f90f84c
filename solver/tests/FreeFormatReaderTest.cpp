/*
 * Tests the free-format reader on files written to the temporary directory. parseReal and
 * parseInteger get accepted and refused spellings. Records are read across line ends. Conversion
 * errors name the record and the value. Result lines are parsed, and a line that cannot be read is
 * quoted in the error with its control bytes escaped.
 */
#include "FreeFormatReader.h"
#include "RecordError.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace kd;

namespace {

// Writes the given text byte for byte into the temporary directory and removes the file when
// destroyed. The object's address in the name keeps apart the files of TempFile objects that are
// alive at the same time.
class TempFile {
public:
    explicit TempFile(const std::string& content)
    {
        m_path = (std::filesystem::temp_directory_path() /
                  ("kd_reader_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".txt"))
                     .string();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before a reader opens it.
        std::ofstream(m_path, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(m_path.c_str()); }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace

TEST(FreeFormatReader, NumberSyntax)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Accepted forms have an optional sign, digits with an optional point and an E or D exponent,
    // so 2.5d3 gives 2500. Refused forms include a missing mantissa or exponent digit, trailing
    // text, inf, nan, hex, a comma decimal and the out-of-range 1e400.
    const Case reals[] = {
        {"1", true, 1.0},          {"-2.5", true, -2.5},     {"+.5", true, 0.5},   {"3.", true, 3.0},
        {"1E-5", true, 1e-5},      {"1.2345679E8", true, 1.2345679e8},             {"0.100E+01", true, 1.0},
        {"2.5d3", true, 2500.0},   {"", false, 0},           {".", false, 0},      {"e5", false, 0},
        {"1e", false, 0},          {"1.5x", false, 0},       {"inf", false, 0},    {"nan", false, 0},
        {"0x1p3", false, 0},       {"1e400", false, 0},      {"--1", false, 0},    {"1,5", false, 0},
    };
    for (const auto& c : reals) {
        SCOPED_TRACE(c.text);
        double v = 0.0;
        EXPECT_EQ(parseReal(c.text, v), c.ok);
        // The value is compared only on success; what a refused parse leaves in v is not checked.
        if (c.ok)
            EXPECT_EQ(v, c.value);
    }
    struct ICase {
        const char* text;
        bool ok;
        int value;
    };
    // Integers refuse a point, an exponent, a doubled sign and a value beyond int, such as
    // 99999999999.
    const ICase ints[] = {{"20", true, 20}, {"+3", true, 3}, {"-7", true, -7}, {"2.0", false, 0},
                          {"1e2", false, 0}, {"+-1", false, 0}, {"99999999999", false, 0}, {"", false, 0}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.text);
        int v = 0;
        EXPECT_EQ(parseInteger(c.text, v), c.ok);
        if (c.ok)
            EXPECT_EQ(v, c.value);
    }
}

TEST(FreeFormatReader, RecordsStartOnNewLinesAndSpanLines)
{
    // CRLF and LF mixed; extra values on a line are discarded; a read continues
    // over blank lines and line ends until it has its values.
    TempFile file("Title line  \r\n2 9 9\r\n1,2.5\n\n  3\r\n4 5\nlast");
    FreeFormatReader reader;
    reader.open(file.path());
    // The trailing blanks of a text record are kept; only the CRLF line end is dropped.
    EXPECT_EQ(reader.readText("TITLE"), "Title line  ");
    EXPECT_EQ(reader.readValues(1, "UNITS").integer(0, "IUNITS"), 2);
    // "1,2.5" gives A and B, because a comma separates values as a blank does. The empty line is
    // passed over, and "  3" supplies C.
    const auto rec = reader.readValues(3, "LAYER 1");
    EXPECT_EQ(rec.integer(0, "A"), 1);
    EXPECT_EQ(rec.real(1, "B"), 2.5);
    EXPECT_EQ(rec.real(2, "C"), 3.0);
    EXPECT_EQ(reader.readValues(1, "NEXT").integer(0, "D"), 4);  // starts on a new line: "5" is gone
    EXPECT_EQ(reader.readText("LAST"), "last");
    try {
        reader.readValues(1, "FREQUENCIES");
        FAIL() << "expected end of file";
    } catch (const RecordError& e) {
        EXPECT_NE(std::string(e.what()).find("FREQUENCIES"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("END OF FILE"), std::string::npos);
    }
}

TEST(FreeFormatReader, BadValueNamesRecordAndValue)
{
    TempFile file("1 abc\n");
    FreeFormatReader reader;
    reader.open(file.path());
    // readValues succeeds on "abc". The field is only refused when real() converts it, and the
    // message quotes the value after its name.
    const auto rec = reader.readValues(2, "PILE");
    try {
        rec.real(1, "EP");
        FAIL();
    } catch (const RecordError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("PILE"), std::string::npos);
        EXPECT_NE(what.find("EP = \"abc\""), std::string::npos);
    }
}

TEST(FreeFormatReader, MissingFileCannotBeOpened)
{
    FreeFormatReader reader;
    EXPECT_THROW(reader.open("/nonexistent/dir/project.kld"), RecordError);
}

TEST(FreeFormatReader, ResultLineFields)
{
    // Three values are asked for after the frequency; for example, 0.30000E-02 reads as 0.003.
    const auto full = parseResultLine("  12.500        0.10000E+01 -0.20000E+01  0.30000E-02", 3, "f");
    EXPECT_EQ(full.frequency, 12.5);
    EXPECT_EQ(full.values[0], 1.0);
    EXPECT_EQ(full.values[1], -2.0);
    EXPECT_EQ(full.values[2], 0.003);
    // A value missing at the end of the line reads as 0.
    const auto shorter = parseResultLine("   0.000        0.10000E+01 -0.20000E+01", 3, "f");
    EXPECT_EQ(shorter.values[2], 0.0);
    // A frequency field of asterisks cannot be read, so the whole line throws.
    EXPECT_THROW(parseResultLine("********        0.10000E+01", 1, "f"), RecordError);
}

TEST(FreeFormatReader, ResultLineThatCannotBeReadIsQuotedWithControlCharactersShown)
{
    // A one-byte string holding NUL, because a "\0" inside a string literal would end the C string
    // when it is concatenated.
    const std::string nul(1, '\0');
    struct Case {
        const char* name;
        std::string line;
        const char* quoted;
    };
    // Each case pairs a line with its quoted form in the message. C0 controls, DEL and well-formed
    // two-byte C1 sequences become \xHH per byte. Outside a well-formed sequence, a lone byte from
    // 0x80 to 0x9F is escaped while other high bytes pass. Well-formed multibyte letters pass
    // whole.
    const Case cases[] = {
        {"escape in the frequency", "  1.000\x1b      0.10000E+01", "  1.000\\x1B      0.10000E+01"},
        {"NUL in a value", "   1.000        0.10" + nul + "00E+01", "   1.000        0.10\\x0000E+01"},
        {"DEL at the end of a value", "   1.000        0.1000E+01\x7f", "   1.000        0.1000E+01\\x7F"},
        {"C1 control at the end of the line", "   1.000        0.1000E+01\xc2\x9b",
         "   1.000        0.1000E+01\\xC2\\x9B"},
        {"C1 control as a single byte", "   1.000        0.1000E+01\x9b", "   1.000        0.1000E+01\\x9B"},
        // Not a well-formed sequence: each byte on its own, a lone lead byte as it is.
        {"lead byte cut off at the end", "   1.000        0.1000E+01\xc2", "   1.000        0.1000E+01\xc2"},
        {"overlong form of a C1 control", "   1.000        0.1000E+01\xe0\x82\x9b",
         "   1.000        0.1000E+01\xe0\\x82\\x9B"},
        // Letters pass whole, though a byte of \xc4\x9b lies in the C1 range.
        {"letters", "   1.000        0.1000E+0\xc3\xa9\xc3\xbc\xc4\x9b\xe6\xbc\xa2\xe5\xad\x97",
         "   1.000        0.1000E+0\xc3\xa9\xc3\xbc\xc4\x9b\xe6\xbc\xa2\xe5\xad\x97"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Every line here must fail to read; reaching the next line is counted as a failure.
            parseResultLine(c.line, 1, "STSNGKHH.CBM");
            ADD_FAILURE() << "read";
        } catch (const RecordError& e) {
            // The message carries the file name given to parseResultLine and the whole line in
            // quotes.
            EXPECT_EQ(std::string(e.what()),
                      std::string("CANNOT READ RESULT LINE OF FILE STSNGKHH.CBM: \"") + c.quoted + "\"");
        }
    }
}
