// Recording a selection: what this start found, and the record made of it.
#pragma once

#include "selection.h"

#include <string>
#include <vector>

namespace tarnwick::fontcache {

// Whether this start may record: no selection in use, and a cache folder to
// record in.
bool canRecord();

// Removes from the cache folder what a program stopped while replacing the
// record left, and what earlier versions kept there. Safe on any thread.
void tidyCacheFolder();

// Records the selection for `fonts` and `toolkit` (toolkitDescription()) as
// this start found the system, unless something it depends on changed since
// the start. Safe on any thread; true when recorded.
bool recordSelection(const std::vector<FontRequest>& fonts, const std::string& toolkit);

} // namespace tarnwick::fontcache
