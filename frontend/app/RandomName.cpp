/*
 * Builds and recognizes names made of a prefix, exactly kRandomNameLength characters from
 * kLetters, and a suffix. IsRandomName accepts exactly what RandomName can produce, so the two
 * must share kLetters and the length.
 */
#include "RandomName.h"

#include <QRandomGenerator>

#include <algorithm>

namespace {

// Changing this set also changes which names already on disk IsRandomName accepts.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

QByteArray RandomName(std::string_view prefix, std::string_view suffix)
{
    QByteArray random(kRandomNameLength, Qt::Uninitialized);
    for (char& c : random)
        c = kLetters[QRandomGenerator::global()->bounded(int(kLetters.size()))];
    return QByteArray(prefix.data(), qsizetype(prefix.size())) + random
           + QByteArray(suffix.data(), qsizetype(suffix.size()));
}

bool IsRandomName(std::string_view text, std::string_view prefix, std::string_view suffix)
{
    // The length test comes first, so the substr below always has kRandomNameLength characters to
    // take.
    if (text.size() != prefix.size() + kRandomNameLength + suffix.size() || !text.starts_with(prefix)
        || !text.ends_with(suffix))
        return false;
    const std::string_view random = text.substr(prefix.size(), kRandomNameLength);
    return std::all_of(random.begin(), random.end(),
                       [](char c) { return kLetters.find(c) != std::string_view::npos; });
}
