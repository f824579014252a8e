#include "platform/net/ServerAddress.h"

#include <algorithm>
#include <cctype>

namespace net {

engine::Result<ServerAddress> ServerAddress::parse(const std::string& url) {
    const std::string scheme = "http://";
    if (url.rfind(scheme, 0) != 0) {
        return engine::Error{"server address \"" + url + "\" must start with http://"};
    }
    auto rest = url.substr(scheme.size());
    if (!rest.empty() && rest.back() == '/') {
        rest.pop_back();
    }
    if (rest.find('/') != std::string::npos) {
        return engine::Error{"server address \"" + url + "\" must not have a path"};
    }
    // Without a colon, substr(0, npos) takes the whole text as host and the port becomes 80.
    auto colon = rest.rfind(':');
    ServerAddress address{rest.substr(0, colon),
                          colon == std::string::npos ? "80" : rest.substr(colon + 1)};
    // The length limit keeps stoi below from overflowing; it runs only once the digits are
    // confirmed, so 70000 reaches the range test and is refused.
    bool digits = !address.port.empty() && address.port.size() <= 5 &&
                  std::all_of(address.port.begin(), address.port.end(),
                              [](unsigned char c) { return std::isdigit(c); });
    if (address.host.empty() || !digits || std::stoi(address.port) > 65535) {
        return engine::Error{"server address \"" + url + "\" needs a host and a port"};
    }
    return address;
}

} // namespace net
