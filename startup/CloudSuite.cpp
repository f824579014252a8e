/*
 * Counts a missing reachability client as offline; detaching only clears the pointers and deletes
 * no client.
 */
#include "startup/CloudSuite.h"

#include "platform/services/Reachability.h"

namespace startup {

bool CloudSuite::online() {
    return reachability && reachability->reachable();
}

void CloudSuite::detach_all() {
    database = nullptr;
    remote_config = nullptr;
    reachability = nullptr;
    auth = nullptr;
}

} // namespace startup
