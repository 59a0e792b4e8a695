#pragma once
// The native host: the Android-side part of the app, reached by calling a void method by name
// with 0 to 3 string arguments. Nothing is returned or awaited. The host answers only through
// named-method messages to scene objects (Runtime::queueMessage), delivered before a frame.

#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace platform {

/// A host call that failed: no host activity, method missing, not on Android.
class HostCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NativeHost {
public:
    virtual ~NativeHost() = default;
    /// Calls the method; throws HostCallError when the call fails.
    virtual void call(std::string_view method, std::span<const std::string_view> args) = 0;
};

/// No host at all (off Android): every call fails.
class NoNativeHost final : public NativeHost {
public:
    void call(std::string_view method, std::span<const std::string_view>) override {
        throw HostCallError("no host activity for \"" + std::string(method) + "\"");
    }
};

}  // namespace platform
