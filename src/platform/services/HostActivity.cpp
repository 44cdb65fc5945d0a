/*
 * Sends a host's reply into the scene, its text wrapped as a one-element JSON argument array.
 */
#include "platform/services/HostActivity.h"

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace qv {

void SendHostReply(Engine& engine, const std::string& objectName, const std::string& method,
                   const std::string& value) {
    engine.SendMessage(objectName, method, Json::array({value}));
}

}  // namespace qv
