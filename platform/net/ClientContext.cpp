/*
 * Pairs the given HTTP client and data folder with the main-thread queue of the engine current at
 * the call.
 */
#include "platform/net/ClientContext.h"

#include "platform/engine/Engine.h"

namespace net {

ClientContext ClientContext::for_current_engine(std::shared_ptr<HttpClient> http,
                                                std::filesystem::path data_dir) {
    return {std::move(http), engine::Engine::current().main_queue(), std::move(data_dir)};
}

} // namespace net
