#include "ShownPath.h"

#include <QDir>

QString ShownPath(const QString& path)
{
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    const QString native = QDir::toNativeSeparators(path);
    QString shown;
    shown.reserve(native.size());
    for (const QChar c : native) {
        const char16_t code = c.unicode();
        if (code >= 0x20 && code != 0x7F && (code < 0x80 || code > 0x9F)) {
            shown += c;
            continue;
        }
        shown += QLatin1String("\\x");
        shown += QLatin1Char(kHexDigits[code >> 4]);
        shown += QLatin1Char(kHexDigits[code & 0xF]);
    }
    return shown;
}
