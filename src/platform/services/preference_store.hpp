#pragma once
// The preference store: integers by key. The game never asks it to flush; the runtime calls
// commitFrame() at the end of every frame, which makes whatever the frame wrote durable.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;
    [[nodiscard]] virtual bool hasKey(std::string_view key) const = 0;
    /// The value under `key`, or `fallback` when the key is absent.
    [[nodiscard]] virtual int getInt(std::string_view key, int fallback = 0) const = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    /// Every key that holds a value, in no particular order.
    [[nodiscard]] virtual std::vector<std::string> keys() const = 0;
    /// Makes the values written since the last commit durable (at most one commit; none when
    /// nothing was written).
    virtual void commitFrame() = 0;
};

/// A store that lives in memory only (tests, and a runtime that was given no store).
class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool hasKey(std::string_view key) const override { return values_.count(std::string(key)) != 0; }
    int getInt(std::string_view key, int fallback) const override {
        auto it = values_.find(std::string(key));
        return it == values_.end() ? fallback : it->second;
    }
    void setInt(std::string_view key, int value) override { values_[std::string(key)] = value; }
    std::vector<std::string> keys() const override {
        std::vector<std::string> out;
        for (const auto& [k, v] : values_) out.push_back(k);
        return out;
    }
    void commitFrame() override {}

private:
    std::unordered_map<std::string, int> values_;
};

}  // namespace platform
