// Feeds arbitrary bytes to the message decoder; whatever decodes must encode and decode to the same op.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/realtime/Wire.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto d = rt::wire::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!d) return 0;
    auto again = rt::wire::Decode(rt::wire::Encode(d->op, d->message));
    if (!again || again->op != d->op) std::abort();
    return 0;
}
