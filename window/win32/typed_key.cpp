#include "typed_key.h"

namespace tarnwick {

std::optional<std::int16_t> typedCharacterCode(const KeyMessage& key) {
    switch (key.message) {
    case WM_CHAR:
        // A unit past 0x7fff (a surrogate, say) reads as negative: the filter's rule.
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(key.wParam));
    case WM_KEYDOWN:
        if (key.controlDown && !key.altDown && key.wParam >= 'A' && key.wParam <= 'Z')
            return static_cast<std::int16_t>(key.wParam - 'A' + 1);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

} // namespace tarnwick
