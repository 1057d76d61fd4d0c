// Feeds arbitrary packets to the room server's handlers, as a client in a room would send them.
#include <cstdint>

#include "platform/engine/Log.h"
#include "platform/realtime/RoomServer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::SetLogToStderr(false);
        return true;
    }();
    (void)quiet;
    rt::RoomServer::FuzzOnePacket(data, size);
    return 0;
}
