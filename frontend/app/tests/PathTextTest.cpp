#include "PathText.h"

#include "AppTestSupport.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

// A name whose bytes are not UTF-8 text comes with U+FFFD in their place and
// names nothing; a name that holds U+FFFD itself, or one that cannot be
// looked at, is not taken for one.
TEST(PathText, TellsANameThatIsNotTextFromOneThatHoldsTheReplacementCharacter)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray root = QFile::encodeName(dir.path());
    const QByteArray latin1 = root + "/caf\xE9";
    // Qt cannot remove a name that is not text: the test does.
    const auto removeLatin1 = qScopeGuard([&] { ::rmdir(latin1.constData()); });
    ASSERT_EQ(::mkdir(latin1.constData(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/real\xEF\xBF\xBD").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/closed").constData(), 0755), 0);
    ASSERT_EQ(::mkdir((root + "/closed/x\xEF\xBF\xBD").constData(), 0755), 0);
    ASSERT_EQ(::chmod(root.constData(), 0755), 0);
    const struct {
        const char* what;
        QByteArray path;
        bool notText;
    } cases[] = {
        {"plain", root + "/p.kld", false},
        {"a Latin-1 folder", latin1 + "/p.kld", true},
        {"a Latin-1 file", root + "/p\xE9.kld", true},
        {"a folder named with U+FFFD", root + "/real\xEF\xBF\xBD/p.kld", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HoldsNameNotText(QFile::decodeName(c.path)), c.notText);
    }
    // A folder this user may not search hides its names: that is not the
    // name's fault, and the open or save that follows says what is wrong.
    ASSERT_EQ(::chmod((root + "/closed").constData(), 0700), 0);
    const QString hidden = QFile::decodeName(root + "/closed/x\xEF\xBF\xBD/p.kld");
    EXPECT_TRUE(AsOrdinaryUser([&] { return !HoldsNameNotText(hidden); }));
}
