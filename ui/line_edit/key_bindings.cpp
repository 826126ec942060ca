#include "key_bindings.h"

#include <QKeyEvent>
#include <QMetaEnum>
#include <algorithm>
#include <utility>
#include <vector>

namespace figcalc::ui {
namespace {

// Every single-key binding of every standard key, by the key combination it is pressed with,
// sorted by that combination. Bindings of several keys in a row can never match one key event.
using Bindings = std::vector<std::pair<int, StandardKeys::Set>>;
constexpr auto kByKey = [](const Bindings::value_type& entry, int key) {
    return entry.first < key;
};

Bindings ReadBindings() {
    Bindings bindings;
    const QMetaEnum standardKeys = QMetaEnum::fromType<QKeySequence::StandardKey>();
    for (int index = 0; index < standardKeys.keyCount(); ++index) {
        const int value = standardKeys.value(index);
        if (value <= 0 || static_cast<std::size_t>(value) >= StandardKeys::Set().size()) continue;
        for (const QKeySequence& binding :
             QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(value))) {
            if (binding.count() != 1) continue;
            const int pressed = binding[0].toCombined();
            auto at = std::lower_bound(bindings.begin(), bindings.end(), pressed, kByKey);
            if (at == bindings.end() || at->first != pressed)
                at = bindings.insert(at, {pressed, {}});
            at->second.set(static_cast<std::size_t>(value));
        }
    }
    return bindings;
}

}  // namespace

StandardKeys StandardKeys::Of(const QKeyEvent& event) {
    static const Bindings bindings = ReadBindings();
    // As QKeyEvent::matches: the keypad and group switch modifiers make no difference.
    const int pressed =
        (event.modifiers().toInt() | event.key()) & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const auto at = std::lower_bound(bindings.begin(), bindings.end(), pressed, kByKey);
    return StandardKeys(at != bindings.end() && at->first == pressed ? at->second : Set());
}

}  // namespace figcalc::ui
