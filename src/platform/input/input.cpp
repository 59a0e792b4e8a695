#include "platform/input/input.hpp"

#include <algorithm>

namespace platform {

namespace {

/// Names in the order of the enumeration.
constexpr std::array<std::string_view, kKeyCount> kKeyNames = {
    "A", "B", "C", "D",      "E",     "F",      "G",  "H",    "I",    "J",     "K",
    "L", "M", "N", "O",      "P",     "Q",      "R",  "S",    "T",    "U",     "V",
    "W", "X", "Y", "Z",      "0",     "1",      "2",  "3",    "4",    "5",     "6",
    "7", "8", "9", "Escape", "Space", "Return", "Up", "Down", "Left", "Right",
};

constexpr std::array<EnumEntry, kKeyCount> kKeyEntries = [] {
    std::array<EnumEntry, kKeyCount> out{};
    for (std::size_t i = 0; i < kKeyCount; ++i) out[i] = {static_cast<int>(i), kKeyNames[i].data()};
    return out;
}();

}  // namespace

std::span<const EnumEntry> enumEntries(Key) { return kKeyEntries; }

std::optional<Key> keyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kKeyNames.size(); ++i)
        if (kKeyNames[i] == name) return static_cast<Key>(i);
    return std::nullopt;
}

std::string_view keyName(Key key) {
    const auto i = static_cast<std::size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : std::string_view("?");
}

/// Made by its runtime (Runtime::module); it keeps no reference to it.
Input::Input(Runtime&) {}

Input::~Input() = default;

const Touch* Input::findTouch(int id) const {
    for (const Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

Touch* Input::touch(int id) {
    for (Touch& t : touches_)
        if (t.id == id) return &t;
    return nullptr;
}

int Input::unusedTouchId() const {
    auto used = [this](int id) {
        if (findTouch(id)) return true;
        return std::any_of(queued_.begin(), queued_.end(), [id](const Event& e) {
            return e.kind == EventKind::TouchBegin && e.id == id;
        });
    };
    int id = 0;
    while (used(id)) ++id;
    return id;
}

void Input::run(Runtime&) {
    // Last frame's changes are over: ended touches leave, the others hold still until moved.
    for (KeyState& k : keys_) k.pressed = k.released = k.keyboardChanged = false;
    pointer_.pressed = pointer_.released = false;
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (Touch& t : touches_) t.phase = TouchPhase::Stationary;

    if (!queued_.empty()) {
        applying_.swap(queued_);  // queued_ is now empty, with the capacity applying_ had
        std::size_t i = 0;
        while (i < applying_.size() && apply(applying_[i])) ++i;
        queued_.insert(queued_.end(), applying_.begin() + static_cast<std::ptrdiff_t>(i),
                       applying_.end());
        applying_.clear();
    }
    // What a reader sees: the keyboard and the on-screen holds together.
    for (KeyState& k : keys_) {
        const bool now = k.keyboard || k.holds > 0;
        if (now == k.held) continue;
        k.held = now;
        (now ? k.pressed : k.released) = true;
    }
}

bool Input::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::KeyDown: {
            KeyState& k = keys_[index(e.key)];
            if (k.keyboardChanged && !k.keyboard) return false;  // it went up in this frame
            if (!k.keyboard) k.keyboard = k.keyboardChanged = true;
            return true;
        }
        case EventKind::KeyUp: {
            KeyState& k = keys_[index(e.key)];
            if (k.keyboardChanged && k.keyboard) return false;  // it went down in this frame
            if (k.keyboard) {
                k.keyboard = false;
                k.keyboardChanged = true;
            }
            return true;
        }
        case EventKind::TouchBegin: {
            if (Touch* t = touch(e.id)) {
                // A new touch under an id still in use: the old one must end first.
                if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended) return false;
                t->phase = TouchPhase::Ended;
                return false;
            }
            touches_.push_back({e.id, TouchPhase::Began, e.position, e.mirrorsPointer});
            return true;
        }
        case EventKind::TouchMove: {
            Touch* t = touch(e.id);
            if (!t) return true;  // a move of a touch that never began is dropped
            if (t->phase == TouchPhase::Ended) return false;
            t->position = e.position;
            if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
            return true;
        }
        case EventKind::TouchEnd: {
            Touch* t = touch(e.id);
            if (!t) return true;
            if (t->phase == TouchPhase::Began || t->phase == TouchPhase::Ended) return false;
            t->position = e.position;
            t->phase = TouchPhase::Ended;
            return true;
        }
        case EventKind::PointerDown:
            if (pointer_.released) return false;
            pointer_.position = e.position;
            if (!pointer_.held) pointer_.held = pointer_.pressed = true;
            return true;
        case EventKind::PointerMove:
            pointer_.position = e.position;
            return true;
        case EventKind::PointerClick:
            // Needs a frame of its own: not after another press or release of this frame.
            if (pointer_.pressed || pointer_.released) return false;
            pointer_.position = e.position;
            if (pointer_.held) {
                // Held down since an earlier frame: the click is where it is let go.
                pointer_.held = false;
                pointer_.released = true;
                return true;
            }
            pointer_.pressed = pointer_.released = true;
            return true;
        case EventKind::PointerUp:
            if (pointer_.pressed) return false;
            pointer_.position = e.position;
            if (pointer_.held) {
                pointer_.held = false;
                pointer_.released = true;
            }
            return true;
    }
    return true;
}

}  // namespace platform
