#include "page_exports.h"

namespace tarnwick::page {
char16_t textBuffer[kTextCapacity];
} // namespace tarnwick::page

TARNWICK_EXPORT(textBuffer) char16_t* textBuffer() {
    return tarnwick::page::textBuffer;
}
TARNWICK_EXPORT(textCapacity) std::size_t textCapacity() {
    return tarnwick::page::kTextCapacity;
}
