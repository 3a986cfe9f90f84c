#pragma once

// What a folder holds, listed and removed through a handle on it, never by a
// path looked up again: whatever is later put under the folder's name, only
// the entries of the folder that was opened and checked are seen or go.

#include <functional>

// Calls `visit` with the name of each entry of the open folder `folder`
// (not "." and ".."), through a listing of its own: the handle's offset is
// left alone. 0, or the errno of a listing that could not be made.
int ForEachEntry(int folder, const std::function<void(const char* name)>& visit);

// Removes every entry of the open folder `folder`: files and links by name in
// that folder, sub-folders opened without following a link and emptied the
// same way. 0, or the errno of the first entry that could not be removed.
int RemoveContents(int folder);
