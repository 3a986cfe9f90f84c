/*
 * Tells whether a path holding U+FFFD names nothing. Each prefix ending at a name that holds
 * U+FFFD is encoded again and looked at with lstat. The first ENOENT decides; any other result
 * moves the search to the next U+FFFD after that name.
 */
#include "PathText.h"

#include <QDir>
#include <QFile>

#include <cerrno>

#include <sys/stat.h>

bool HoldsNameNotText(const QString& path)
{
    constexpr QChar kReplacement = QChar::ReplacementCharacter;
    if (!path.contains(kReplacement))
        return false;
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    for (qsizetype at = absolute.indexOf(kReplacement); at >= 0;) {
        qsizetype end = absolute.indexOf(u'/', at);
        if (end < 0)
            end = absolute.size();
        struct stat st {};
        // lstat does not follow a final symbolic link, so a dangling link still counts as a name
        // that exists; errors other than ENOENT are left for the open or save.
        if (::lstat(QFile::encodeName(absolute.left(end)).constData(), &st) != 0 && errno == ENOENT)
            return true;
        at = absolute.indexOf(kReplacement, end);
    }
    return false;
}

QString NameNotTextReason()
{
    return QStringLiteral("a name on its path is not UTF-8 text and cannot be used");
}
