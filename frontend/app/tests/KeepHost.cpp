// Makes a run folder in the temporary folder with one file in it and keeps
// it, as a run whose results could not be put in place does; prints the kept
// folder's path, or an empty line when it was not kept. A test preloads a
// library into it that makes the file system refuse what some refuse.

#include "RunFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RunFolder dir;
    QString error;
    if (!dir.Make(error)) {
        std::fprintf(stderr, "KeepHost: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    QFile file(QDir(dir.Path()).filePath(QStringLiteral("run.klp")));
    if (!file.open(QIODevice::WriteOnly) || file.write(" 1 1\n") != 5)
        return 1;
    file.close();
    std::printf("%s\n", dir.Keep().toLocal8Bit().constData());
    return 0;
}
