#include "app/desktop/desktop_host.hpp"

namespace app {

void DesktopHost::call(std::string_view method, std::span<const std::string_view> args) {
    Call c{std::string(method), {}};
    for (std::string_view a : args) c.args.emplace_back(a);
    calls_.push_back(std::move(c));
    throw platform::HostCallError("no host activity for \"" + std::string(method) + "\"");
}

}  // namespace app
