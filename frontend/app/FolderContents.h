#pragma once

// Removing what a folder holds through a handle on it, never by a path looked
// up again: whatever is later put under the folder's name, only the entries
// of the folder that was opened and checked go.

// Removes every entry of the open folder `folder`: files and links by name in
// that folder, sub-folders opened without following a link and emptied the
// same way. 0, or the errno of the first entry that could not be removed.
int RemoveContents(int folder);
