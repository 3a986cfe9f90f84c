#include "ShownPath.h"

#include "VisibleText.h"

#include <QDir>

QString ShownPath(const QString& path)
{
    // kdcalc and kdfilelist show the bytes of a name: so does this, on the
    // path's UTF-8 form, for one form in every message.
    const QByteArray native = QDir::toNativeSeparators(path).toUtf8();
    return QString::fromStdString(kd::visibleText(native.toStdString()));
}
