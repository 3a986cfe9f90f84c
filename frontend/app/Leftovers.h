#pragma once

// What runs that no longer go on left behind (a killed front end, a power
// cut): the run folders under the temporary folder and the staged copies
// beside a project. Each is held locked by its run while that goes on, so
// an entry that can be locked belongs to no run.

#include <functional>

// What a leftover is: a run folder (emptied through its handle, then removed
// by name as an empty folder), or a staged copy (a regular file).
enum class LeftoverKind { StagedCopy, RunFolder };

struct LeftoverForm {
    // True when `name` has the exact form of what a run makes.
    std::function<bool(const char* name)> named;
    LeftoverKind kind = LeftoverKind::StagedCopy;
    // True while something besides its run may still use the open entry
    // (the analysis program in a run folder); optional.
    std::function<bool(int fd)> inUse;
};

// Removes the entries of the open folder `parent` that have the form, are of
// this user, are held locked by no run, are not in use, and are still the
// entries that were checked: whatever is put under a name meanwhile, only the
// checked entry's contents go. An entry whose lock cannot be told stays.
// `checked`, when given, is called with each name once it is checked and
// before anything of it is removed.
void RemoveLeftovers(int parent, const LeftoverForm& form,
                     const std::function<void(const char* name)>& checked = {});
