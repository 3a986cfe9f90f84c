#pragma once

// The random part of the names a run gives what it makes: its folder, the
// folder kept after a failed placing and the staged copies of its results.
// A name of the program's is told from a user's look-alike by its exact form:
// a known prefix, then exactly kRandomNameLength letters and digits.

#include <QByteArray>

#include <string_view>

inline constexpr int kRandomNameLength = 12;

// prefix, then kRandomNameLength letters and digits drawn at random, then
// suffix: a name that IsRandomName(name, prefix, suffix) takes.
QByteArray RandomName(std::string_view prefix, std::string_view suffix = {});

// True when text is prefix followed by a random part and then suffix.
bool IsRandomName(std::string_view text, std::string_view prefix, std::string_view suffix = {});
