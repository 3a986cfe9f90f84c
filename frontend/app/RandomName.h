#pragma once

// The random part of the names a run gives what it makes: its folder, the
// folder kept after a failed placing and the staged copies of its results.
// A name of the program's is told from a user's look-alike by its exact form:
// a known prefix, then exactly kRandomNameLength letters and digits.

#include <QByteArray>

#include <string_view>

inline constexpr int kRandomNameLength = 12;

// kRandomNameLength letters and digits drawn at random.
QByteArray RandomName();

// True when text is prefix followed by a random part and then suffix.
bool IsRandomName(std::string_view text, std::string_view prefix, std::string_view suffix = {});
