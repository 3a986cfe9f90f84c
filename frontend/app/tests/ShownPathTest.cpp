#include "ShownPath.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char16_t* path;
    const char* shown;
};

class ShownPathTest : public ::testing::TestWithParam<Case> {};

TEST_P(ShownPathTest, ShowsControlsAsHexAndLettersAsThemselves)
{
    EXPECT_EQ(ShownPath(QString::fromUtf16(GetParam().path)), QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ShownPathTest,
    ::testing::Values(Case{u"/tmp/run", "/tmp/run"},
                      // An escape sequence, a line end, a tab, DEL.
                      Case{u"/tmp/a\x1b[31mb", "/tmp/a\\x1B[31mb"}, Case{u"/a\nb\tc\x7f", "/a\\x0Ab\\x09c\\x7F"},
                      // The C1 controls, a terminal's CSI (U+009B) among them, at either end:
                      // each byte of their UTF-8 form, as kdcalc shows them.
                      Case{u"\x9b" "2J/x\x80", "\\xC2\\x9B2J/x\\xC2\\x80"}, Case{u"/x\x9f", "/x\\xC2\\x9F"},
                      // Letters next to the controls' range stay letters.
                      Case{u"/t\u00e9st/\u00fc/\u00a0/\u6f22\u5b57/\u011b",
                           "/t\u00e9st/\u00fc/\u00a0/\u6f22\u5b57/\u011b"}));

} // namespace
