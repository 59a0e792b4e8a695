// Host calls under a failure policy · the scripted host.

#include "platform/services/native_host.hpp"

#include <algorithm>
#include <array>

#include "platform/core/log.hpp"

namespace platform {

// Calling under a failure policy ----------------------------------------------------------------

std::string_view defaultHostLogSuffix(std::size_t argumentCount) {
    // Indexed by the number of arguments, so the order of the entries matters and the array size
    // sets the limit checked below.
    static constexpr std::array<std::string_view, 4> suffixes = {
        "()没有实现",
        "(String GameObjectName)没有实现",
        "(String GameObjectName,String Method)没有实现",
        "(String GameObjectName,String Method,String CallbackValue)没有实现",
    };
    if (argumentCount >= suffixes.size())
        throw std::invalid_argument("a host call takes at most 3 arguments, not " +
                                    std::to_string(argumentCount));
    return suffixes[argumentCount];
}

void callHost(NativeHost& host, Log& log, HostPolicy policy, std::string_view method,
              std::initializer_list<std::string_view> args,
              std::optional<std::string_view> logSuffix) {
    // Checked before the try block, so a wrong count throws under every policy and the host is not
    // called. It also means defaultHostLogSuffix cannot throw for the count while a failure is
    // being handled.
    if (args.size() > 3)
        throw std::invalid_argument("host method \"" + std::string(method) +
                                    "\": at most 3 arguments, got " + std::to_string(args.size()));
    try {
        // The span points into the initializer list without copying, so a host that keeps
        // arguments after the call must copy them, as ScriptedNativeHost does.
        host.call(method, std::span<const std::string_view>(args.begin(), args.size()));
    } catch (const HostCallError&) {
        switch (policy) {
            case HostPolicy::Propagating:
                // Rethrows the exception being handled, so its message and its exact type reach
                // the caller.
                throw;
            case HostPolicy::Silent:
                return;
            case HostPolicy::Logged: {
                std::string line = "接口：";
                line += method;
                // A suffix that is given but empty still replaces the default one.
                line += logSuffix ? *logSuffix : defaultHostLogSuffix(args.size());
                log.info(line);
                return;
            }
        }
    }
}

// The scripted host -------------------------------------------------------------------------------

void ScriptedNativeHost::call(std::string_view method, std::span<const std::string_view> args) {
    // The record is added before the outcome is known, so a call that throws below stays in the
    // list with succeeded false.
    Call& c = calls_.emplace_back();
    c.method = std::string(method);
    c.args.assign(args.begin(), args.end());
    c.succeeded = implements(method);
    if (!c.succeeded) throw HostCallError("host method \"" + c.method + "\" is not implemented");
}

void ScriptedNativeHost::setImplemented(std::string_view method, bool implemented) {
    overrides_[std::string(method)] = implemented;
}

void ScriptedNativeHost::setAllImplemented(bool implemented) {
    allImplemented_ = implemented;
    // Without this, earlier per-method settings would still win over the new default in
    // implements().
    overrides_.clear();
}

bool ScriptedNativeHost::implements(std::string_view method) const {
    auto it = overrides_.find(std::string(method));
    // A setting for the method itself comes first; allImplemented_ decides only for names without
    // one.
    return it == overrides_.end() ? allImplemented_ : it->second;
}

void ScriptedNativeHost::answer(MessageQueue& queue, std::string objectName, std::string method,
                                std::optional<std::string> value) {
    // Only queues the message: it is not recorded in calls_, and nothing checks that the method
    // was called before.
    queue.queueMessage(std::move(objectName), std::move(method), std::move(value));
}

std::vector<std::string> ScriptedNativeHost::methods() const {
    std::vector<std::string> out;
    out.reserve(calls_.size());
    for (const Call& c : calls_) out.push_back(c.method);
    return out;
}

std::size_t ScriptedNativeHost::countOf(std::string_view method) const {
    // Counts failed calls as well, since call() records them under the same name.
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [method](const Call& c) { return c.method == method; }));
}

}  // namespace platform
