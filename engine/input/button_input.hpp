// Held state of a set of buttons (keys, mouse buttons, gamepad buttons) together with the presses and releases of
// the current frame. The input systems forget the frame's presses and releases before they apply new input.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

namespace engine {

enum class ButtonState { Pressed, Released };

template <class T>
class ButtonInput {
public:
    // Holds `input`; it is just pressed when it was not held already.
    void press(T input) {
        if (contains(pressed_, input))
            return;
        pressed_.push_back(input);
        add(just_pressed_, input);
    }
    // Lets go of `input`; it is just released when it was held.
    void release(T input) {
        auto it = std::find(pressed_.begin(), pressed_.end(), input);
        if (it == pressed_.end())
            return;
        pressed_.erase(it);
        add(just_released_, input);
    }
    void release_all() {
        for (const T& input : pressed_)
            add(just_released_, input);
        pressed_.clear();
    }

    bool pressed(T input) const { return contains(pressed_, input); }
    bool any_pressed(std::initializer_list<T> inputs) const { return any_of(pressed_, inputs); }
    bool all_pressed(std::initializer_list<T> inputs) const {
        return std::all_of(inputs.begin(), inputs.end(), [&](const T& i) { return contains(pressed_, i); });
    }
    bool just_pressed(T input) const { return contains(just_pressed_, input); }
    bool any_just_pressed(std::initializer_list<T> inputs) const { return any_of(just_pressed_, inputs); }
    bool just_released(T input) const { return contains(just_released_, input); }
    bool any_just_released(std::initializer_list<T> inputs) const { return any_of(just_released_, inputs); }

    // Forgets the presses and releases of the frame; held buttons stay held.
    void clear() {
        just_pressed_.clear();
        just_released_.clear();
    }

    // In the order they were pressed.
    const std::vector<T>& get_pressed() const { return pressed_; }
    const std::vector<T>& get_just_pressed() const { return just_pressed_; }
    const std::vector<T>& get_just_released() const { return just_released_; }

private:
    static bool contains(const std::vector<T>& set, const T& input) {
        return std::find(set.begin(), set.end(), input) != set.end();
    }
    static bool any_of(const std::vector<T>& set, std::initializer_list<T> inputs) {
        return std::any_of(inputs.begin(), inputs.end(), [&](const T& i) { return contains(set, i); });
    }
    static void add(std::vector<T>& set, const T& input) {
        if (!contains(set, input))
            set.push_back(input);
    }

    std::vector<T> pressed_;
    std::vector<T> just_pressed_;
    std::vector<T> just_released_;
};

}  // namespace engine
