// Recording a selection: what this start found, and the record made of it.
#pragma once

#include "selection.h"

#include <vector>

namespace tarnwick::fontcache {

// Whether this start may record: no selection in use, and what it depends on
// taken at the start.
bool canRecord();

// Records the selection for `fonts` as this start found the system: the
// files, their farm, the farms no program holds removed, then the record.
// Safe on any thread; true when recorded.
bool recordSelection(const std::vector<FontRequest>& fonts);

} // namespace tarnwick::fontcache
