// What the page's two modules share: how they name what they import from the
// page (module "form1") and export to it, and the buffer in which a text
// crosses between the page and a module, as UTF-16 code units.
#pragma once

#include <cstddef>

#define TARNWICK_IMPORT(name) __attribute__((import_module("form1"), import_name(#name)))
#define TARNWICK_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace tarnwick::page {

// Room for a pasted entry cut to the box's limit, an edit that holds a little
// more, or the browser's list of languages.
inline constexpr std::size_t kTextCapacity = 64;
extern char16_t textBuffer[kTextCapacity];

} // namespace tarnwick::page
