#pragma once

namespace services {

// Whether the game's outside services can be reached right now. The answer is the last one
// known; asking never waits for the network.
class Reachability {
public:
    virtual ~Reachability() = default;
    virtual bool reachable() const = 0;
};

} // namespace services
