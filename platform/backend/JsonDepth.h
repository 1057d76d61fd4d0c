#pragma once
// A bound on the nesting of JSON text from outside, checked before any parse or recursive walk.
#include <string_view>

namespace backend {

// Deepest nesting of arrays and objects accepted in a JSON body.
inline constexpr int kMaxJsonDepth = 64;

// True when `text` never opens more than `maxDepth` arrays or objects inside each other (strings skipped).
// Says nothing else about whether the text is valid JSON.
bool JsonDepthWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

}  // namespace backend
