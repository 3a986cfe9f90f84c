/*
 * Reads a handle's inode flags with FS_IOC_GETFLAGS and reports immutable before append-only. An
 * ioctl failure gives the empty answer.
 */
#include "FileAttributes.h"

#include <linux/fs.h>
#include <sys/ioctl.h>

QString AttributeProblem(int fd)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return QString();
    if (flags & FS_IMMUTABLE_FL)
        return QStringLiteral("marked immutable");
    if (flags & FS_APPEND_FL)
        return QStringLiteral("marked append-only");
    return QString();
}
