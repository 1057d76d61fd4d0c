/*
 * Keeps the requested cursor visibility and lock mode in two process-wide variables, which start
 * visible and unlocked and return to that state on Reset.
 */
#include "platform/engine/Cursor.h"

namespace engine {
namespace {
bool g_visible = true;
CursorLockMode g_lock = CursorLockMode::None;
}  // namespace

bool Cursor::Visible() {
    return g_visible;
}
void Cursor::SetVisible(bool visible) {
    g_visible = visible;
}
CursorLockMode Cursor::LockState() {
    return g_lock;
}
void Cursor::SetLockState(CursorLockMode mode) {
    g_lock = mode;
}
void Cursor::Reset() {
    g_visible = true;
    g_lock = CursorLockMode::None;
}

}  // namespace engine
