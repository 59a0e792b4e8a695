#pragma once
// The native host: the Android-side part of the app, reached by calling a void method by name
// with 0 to 3 string arguments. Nothing is returned or awaited. The host answers only through
// named-method messages to scene objects (a MessageQueue, which the runtime is), delivered
// before a frame.
//
// Sections: the host seam · calling it under a failure policy · the scripted host for tests and
// headless runs.

#include <initializer_list>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class Log;

/// Where the host's answers go: a named-method message for the active object of a name,
/// delivered at the start of the next frame. The runtime is one.
class MessageQueue {
public:
    virtual ~MessageQueue() = default;
    virtual void queueMessage(std::string objectName, std::string method,
                              std::optional<std::string> value) = 0;
};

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

// Calling under a failure policy ----------------------------------------------------------------

/// What a caller does when its host call fails. Only HostCallError is covered by a policy;
/// anything else a host throws goes on to the caller whatever the policy.
enum class HostPolicy {
    Propagating,  ///< the HostCallError goes on to the caller
    Silent,       ///< dropped, nothing is logged
    Logged,       ///< dropped after one information line "接口：" + method + suffix
};

/// The suffix of the Logged policy for calls with `argumentCount` arguments (0 to 3), e.g.
/// "(String GameObjectName)没有实现" for one. Throws std::invalid_argument above 3.
[[nodiscard]] std::string_view defaultHostLogSuffix(std::size_t argumentCount);

/// Calls `method` on `host` with 0 to 3 arguments, applying `policy` when the call fails; the
/// Logged line goes to `log`. `logSuffix` replaces the suffix of the argument form in that line.
/// More than 3 arguments is a programming error: std::invalid_argument, and no call is made.
void callHost(NativeHost& host, Log& log, HostPolicy policy, std::string_view method,
              std::initializer_list<std::string_view> args = {},
              std::optional<std::string_view> logSuffix = std::nullopt);

// The scripted host -------------------------------------------------------------------------------

/// A host whose set of methods is chosen by the test or scenario. It records every call, the
/// failed ones too, and answers when told to, the way the device host does: by a named-method
/// message queued for the next frame.
class ScriptedNativeHost final : public NativeHost {
public:
    struct Call {
        std::string method;
        std::vector<std::string> args;
        bool succeeded = false;  ///< false when the method was not implemented (the call threw)
    };

    /// Records the call; throws HostCallError when the method is not implemented.
    void call(std::string_view method, std::span<const std::string_view> args) override;

    /// Whether `method` exists on this host. Every method exists until told otherwise.
    void setImplemented(std::string_view method, bool implemented);
    /// Sets every method at once and forgets earlier per-method settings; later setImplemented
    /// calls override it for their method.
    void setAllImplemented(bool implemented);
    [[nodiscard]] bool implements(std::string_view method) const;

    /// The host's answer: asks the active object `objectName` of the runtime behind `queue` to
    /// run `method` with `value`, delivered at the start of the next frame.
    void answer(MessageQueue& queue, std::string objectName, std::string method,
                std::optional<std::string> value = std::nullopt);

    /// Every call in order, failed ones included.
    [[nodiscard]] const std::vector<Call>& calls() const { return calls_; }
    /// The method names of the calls in order (failed ones included).
    [[nodiscard]] std::vector<std::string> methods() const;
    [[nodiscard]] std::size_t countOf(std::string_view method) const;
    void clearCalls() { calls_.clear(); }

private:
    bool allImplemented_ = true;
    std::unordered_map<std::string, bool> overrides_;
    std::vector<Call> calls_;
};

}  // namespace platform
