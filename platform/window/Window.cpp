/*
 * Device events reach the engine by one path: PumpEvents drains the SDL queue into a map of
 * touches and the engine's input state, then publishes the touch list once. Scripted input joins
 * that path, because the Post methods only queue SDL events for the next PumpEvents. Touch phases
 * advance one step per PumpEvents, so it has to run once a frame. Open builds the context, font
 * and drawers in order of need, and a failed step leaves the cleanup to the destructor, which
 * checks what exists before taking it down. Frame ends and screen captures both draw through
 * DrawFrame.
 */
#include "platform/window/Window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/Cursor.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/ui/Controls.h"
#include "platform/ui/TextMetrics.h"
#include "platform/window/DesktopControls.h"
#include "platform/window/Font.h"
#include "platform/window/SceneDrawer.h"
#include "platform/window/UiDrawer.h"

namespace window {
namespace {

// Keys other than letters, digits and F1-F12, both ways.
constexpr std::pair<SDL_Keycode, engine::KeyCode> kKeys[] = {
    {SDLK_SPACE, engine::KeyCode::Space},         {SDLK_RETURN, engine::KeyCode::Return},
    {SDLK_KP_ENTER, engine::KeyCode::Return},     {SDLK_ESCAPE, engine::KeyCode::Escape},
    {SDLK_BACKSPACE, engine::KeyCode::Backspace}, {SDLK_TAB, engine::KeyCode::Tab},
    {SDLK_LSHIFT, engine::KeyCode::LeftShift},    {SDLK_RSHIFT, engine::KeyCode::RightShift},
    {SDLK_LCTRL, engine::KeyCode::LeftControl},   {SDLK_RCTRL, engine::KeyCode::RightControl},
    {SDLK_LALT, engine::KeyCode::LeftAlt},        {SDLK_UP, engine::KeyCode::UpArrow},
    {SDLK_DOWN, engine::KeyCode::DownArrow},      {SDLK_LEFT, engine::KeyCode::LeftArrow},
    {SDLK_RIGHT, engine::KeyCode::RightArrow},
};

// Letters, digits and function keys map by offset, which relies on both enums keeping these ranges
// contiguous: SDLK_c lies 2 past SDLK_a, so it becomes KeyCode::A + 2. The rest go through the
// table, and None makes PumpEvents drop the event.
engine::KeyCode MapKey(SDL_Keycode k) {
    using engine::KeyCode;
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    for (const auto& [sdl, key] : kKeys)
        if (sdl == k) return key;
    return KeyCode::None;
}

// The inverse of MapKey, for PostKey. Where two SDL keys share an engine key the first table entry
// wins, so Return gives SDLK_RETURN and not the keypad's Enter.
SDL_Keycode UnmapKey(engine::KeyCode k) {
    using engine::KeyCode;
    const int i = static_cast<int>(k);
    if (k >= KeyCode::A && k <= KeyCode::Z) return SDLK_a + (i - static_cast<int>(KeyCode::A));
    if (k >= KeyCode::Alpha0 && k <= KeyCode::Alpha9) return SDLK_0 + (i - static_cast<int>(KeyCode::Alpha0));
    if (k >= KeyCode::F1 && k <= KeyCode::F12) return SDLK_F1 + (i - static_cast<int>(KeyCode::F1));
    for (const auto& [sdl, key] : kKeys)
        if (key == k) return sdl;
    return SDLK_UNKNOWN;
}

// SDL numbers the middle button before the right one, while the engine's order is left 0, right 1,
// middle 2. Other buttons give -1, which PumpEvents skips.
int MouseButton(Uint8 b) {
    return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1;
}

// The mouse is touch 0 while its left button is held; real fingers take the next free ids.
constexpr int kMouseTouch = 0;
// The touch device that posted fingers (an input script) come from.
constexpr SDL_TouchID kPostedTouchDevice = 0x44524F56;

}  // namespace

struct Window::Impl {
    // Null once the runtime has shut down, so check it before use.
    engine::Runtime* runtime = nullptr;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Font> font;
    std::unique_ptr<SceneDrawer> scene;
    std::unique_ptr<UiDrawer> ui;
    std::map<int, engine::Touch> touches;       // by engine finger id
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;  // SDL device and finger to engine finger id
    std::map<int, engine::Vector2> posted;      // posted fingers down, by the poster's id
    std::vector<int> pendingEnds;               // ends that arrived in the frame their touch began
    // Set while the window itself reports its size through Screen::SetResolution, so that the
    // resolution listener doesn't answer by resizing the window.
    bool applyingSize = false;
    // Shared with the resolution listener, which can outlive the window; the destructor nulls the
    // pointer inside it.
    std::shared_ptr<Impl*> alive;
    bool shownCursor = true;
    std::unique_ptr<DesktopControls> desktop;  // keys and mouse standing in for fingers
    engine::CursorLockMode lock = engine::CursorLockMode::None;

    // The lowest id from 1 up that no touch holds: with touches 0, 1 and 3 it gives 2. An ended
    // touch keeps its id until the next PumpEvents erases it, so a new finger can't take the id in
    // the frame that reports the end.
    int FreeFingerId() const {
        int id = kMouseTouch + 1;
        while (touches.count(id)) ++id;
        return id;
    }
    // An entry still held under this id is overwritten.
    void Press(int id, engine::Vector2 pos) {
        engine::Touch t;
        t.fingerId = id;
        t.phase = engine::TouchPhase::Began;
        t.position = pos;
        touches[id] = t;
    }
    // Several motion events in one PumpEvents add up in the delta, so steps of 3 and 4 pixels
    // report 7. An unknown id is ignored, which lets mouse motion call this with no button held.
    void Move(int id, engine::Vector2 pos) {
        auto it = touches.find(id);
        if (it == touches.end()) return;
        it->second.deltaPosition = it->second.deltaPosition + (pos - it->second.position);
        it->second.position = pos;
        // A touch that began this frame stays Began, or the game would never see its start.
        if (it->second.phase != engine::TouchPhase::Began) it->second.phase = engine::TouchPhase::Moved;
    }
    // The touch first moves to its last position, so the final step is part of its delta.
    void Release(int id, engine::Vector2 pos, bool cancel) {
        auto it = touches.find(id);
        if (it == touches.end()) return;
        Move(id, pos);
        if (it->second.phase == engine::TouchPhase::Began) {
            // A touch has one phase per frame, so an end that comes in the frame of the start
            // waits for the next PumpEvents. A cancelled id is stored as -id - 1 to keep id 0
            // distinct: 0 becomes -1 and 2 becomes -3.
            pendingEnds.push_back(cancel ? -id - 1 : id);
            return;
        }
        it->second.phase = cancel ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
    }
    // SDL counts y down from the top, the engine up from the bottom: on a screen 720 high, 20
    // becomes 700.
    engine::Vector2 FromWindow(float x, float y) const {
        return {x, static_cast<float>(engine::Screen::Height()) - y};
    }
};

// Only the environment is read, no connection is tried. A variable set to an empty string counts
// as unset.
bool Window::DisplayPresent() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

std::unique_ptr<Window> Window::Open(engine::Runtime& rt, const WindowOptions& o, std::string* error) {
    auto fail = [&](const std::string& why) -> std::unique_ptr<Window> {
        if (error) *error = why;
        return nullptr;
    };
    if (o.width <= 0 || o.height <= 0) return fail("the window size must be positive");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return fail(std::string("no video: ") + SDL_GetError());
    // From here on the destructor balances the SDL_InitSubSystem above, so a later failure only
    // has to return.
    std::unique_ptr<Window> w(new Window());
    w->impl_ = std::make_unique<Impl>();
    Impl& m = *w->impl_;
    m.runtime = &rt;
    // SDL uses these attributes when it creates the window and the context, so they have to be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // what the cameras over the 2D layers drew
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    m.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height,
                                flags);
    if (!m.window) return fail(std::string("can't create the window: ") + SDL_GetError());
    m.context = SDL_GL_CreateContext(m.window);
    if (!m.context) return fail(std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(m.window, m.context);
    // Swapping doesn't wait for the display's refresh, so nothing here paces the frame rate.
    SDL_GL_SetSwapInterval(0);

    std::string why;
    m.font = Font::Open(o.fontFamily, &why);
    if (!m.font) return fail(why);
    m.scene = std::make_unique<SceneDrawer>();
    if (!m.scene->Init(&why)) return fail("3D shader: " + why);
    m.ui = std::make_unique<UiDrawer>();
    if (!m.ui->Init(m.font.get(), &why)) return fail("2D shader: " + why);

    // Desktop controls use the same Press, Move and Release as real fingers, with ids that can't
    // collide with the mouse's touch 0. The lambdas keep a raw Impl pointer, so the controls must
    // not outlive it.
    Impl* impl = &m;
    m.desktop = std::make_unique<DesktopControls>(DesktopControls::Fingers{
        [impl](engine::Vector2 p) {
            const int id = impl->FreeFingerId();
            impl->Press(id, p);
            return id;
        },
        [impl](int id, engine::Vector2 p) { impl->Move(id, p); },
        [impl](int id, engine::Vector2 p) { impl->Release(id, p, false); }});

    ui::SetTextMeasurer(m.font.get());
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(m.window, &dw, &dh);
    m.applyingSize = true;
    engine::Screen::SetResolution(dw, dh, false);
    m.applyingSize = false;
    // Screen listeners stay registered; this one goes quiet once the window is closed.
    m.alive = std::make_shared<Impl*>(w->impl_.get());
    // A windowed size asked for resizes the window. Full screen at a render size of the game's own (what a
    // phone is asked for) leaves a desktop window as it is: the screen keeps reporting the window's size, so the
    // frame fills the window.
    engine::Screen::OnResolutionChanged([alive = m.alive](int width, int height, bool full) {
        Impl* impl = *alive;
        if (!impl || impl->applyingSize || !impl->window) return;
        if (!full) {
            SDL_SetWindowSize(impl->window, width, height);
            return;
        }
        // The window's real size replaces the one asked for. The flag makes the listener return at
        // once if this nested call reaches it again.
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(impl->window, &w, &h);
        impl->applyingSize = true;
        engine::Screen::SetResolution(w, h, false);
        impl->applyingSize = false;
    });
    Window* self = w.get();
    // The hook holds a raw pointer to the window, so the destructor has to clear it.
    engine::ScreenCapture::SetHook([self]() { return self->Capture(); });
    SDL_StartTextInput();

    // A sound failure is only logged: Open goes on, and Audio() then returns null.
    if (o.audio) {
        w->audio_ = AudioDevice::Open(&why);
        if (w->audio_)
            rt.AddSystem(w->audio_.get());
        else
            engine::LogWarning("Window: no sound: " + why);
    }
    // Registered after the drawers exist, because OnEndOfFrame draws with them.
    rt.AddSystem(w.get());
    engine::Log("Window: " + std::to_string(dw) + "x" + std::to_string(dh) + ", OpenGL " +
                reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", font " + m.font->File());
    return w;
}

Window::~Window() {
    if (!impl_) return;
    Impl& m = *impl_;
    m.desktop.reset();
    // OnShutdown has already cleared the pointer if the runtime went first; the comparison also
    // skips a runtime that is no longer the current one.
    if (m.runtime && engine::Runtime::Current() == m.runtime) {
        m.runtime->RemoveSystem(this);
        if (audio_) m.runtime->RemoveSystem(audio_.get());
    }
    // Destroyed only after its removal above, so the runtime isn't left with a dangling system.
    audio_.reset();
    // A measurer installed by someone else in the meantime stays in place.
    if (ui::GetTextMeasurer() == m.font.get()) ui::SetTextMeasurer(nullptr);
    engine::ScreenCapture::SetHook(nullptr);
    if (m.alive) *m.alive = nullptr;
    if (m.context) {
        // GL objects have to be deleted while their context is current, so the drawers go before
        // it. The font object itself lives until impl_ is destroyed and gives up only its texture
        // here.
        SDL_GL_MakeCurrent(m.window, m.context);
        m.ui.reset();
        m.scene.reset();
        if (m.font) m.font->ReleaseTexture();
        SDL_GL_DeleteContext(m.context);
    }
    if (m.window) {
        SDL_StopTextInput();
        SDL_DestroyWindow(m.window);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::OnShutdown(engine::Runtime& rt) {
    if (&rt == impl_->runtime) impl_->runtime = nullptr;
}

// In framebuffer pixels rather than window units, as the drawers and glReadPixels need.
int Window::Width() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::Height() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

// A tap whose press and release arrive in one call shows as Began now, as Ended after the next
// call, and is gone after the third.
void Window::PumpEvents() {
    Impl& m = *impl_;
    // Last frame's ends leave the list; the rest stand still until they move.
    for (auto it = m.touches.begin(); it != m.touches.end();) {
        if (it->second.phase == engine::TouchPhase::Ended || it->second.phase == engine::TouchPhase::Canceled) {
            it = m.touches.erase(it);
        } else {
            it->second.phase = engine::TouchPhase::Stationary;
            it->second.deltaPosition = {0, 0};
            ++it;
        }
    }
    // This must follow the loop above, which would otherwise erase these touches before the game
    // saw them end. The exchange empties the list, so ends recorded by the events below wait for
    // the next call.
    for (int e : std::exchange(m.pendingEnds, {})) {
        const int id = e < 0 ? -e - 1 : e;
        if (auto it = m.touches.find(id); it != m.touches.end())
            it->second.phase = e < 0 ? engine::TouchPhase::Canceled : engine::TouchPhase::Ended;
    }

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        switch (ev.type) {
            case SDL_QUIT:
                engine::Application::Quit();
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
                        SDL_GL_GetDrawableSize(m.window, &w, &h);
                        m.applyingSize = true;
                        // SDL_WINDOW_FULLSCREEN_DESKTOP includes the plain full-screen bit, so a
                        // nonzero result covers both full-screen modes.
                        engine::Screen::SetResolution(
                            w, h, (SDL_GetWindowFlags(m.window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0);
                        m.applyingSize = false;
                        break;
                    }
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        if (m.runtime) m.runtime->SendApplicationFocus(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The desktop controls let go before the runtime hears of the lost focus.
                        m.desktop->Release();
                        if (m.runtime) m.runtime->SendApplicationFocus(false);
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED:
                        if (m.runtime) m.runtime->SendApplicationPause(true);
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                        if (m.runtime) m.runtime->SendApplicationPause(false);
                        break;
                    default:
                        break;
                }
                break;
            case SDL_MOUSEMOTION: {
                // SDL also makes mouse events out of touches. They are skipped, since the finger
                // events below already carry them and a finger would count twice.
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                // Motion claimed by the desktop controls changes neither the mouse position nor
                // touch 0.
                if (m.desktop->Motion(static_cast<float>(ev.motion.xrel), static_cast<float>(ev.motion.yrel))) break;
                const engine::Vector2 p = m.FromWindow(static_cast<float>(ev.motion.x), static_cast<float>(ev.motion.y));
                engine::Input::SetMousePosition({p.x, p.y, 0});
                m.Move(kMouseTouch, p);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                const int b = MouseButton(ev.button.button);
                if (b < 0) break;
                const bool down = ev.type == SDL_MOUSEBUTTONDOWN;
                const engine::Vector2 p = m.FromWindow(static_cast<float>(ev.button.x), static_cast<float>(ev.button.y));
                // The engine's mouse state is updated even for a button that the desktop controls
                // then claim; only the touch is held back.
                engine::Input::SetMousePosition({p.x, p.y, 0});
                engine::Input::SetMouseButton(b, down);
                if (m.desktop->Button(b, down, p)) break;  // a control, not a touch
                if (b == 0) {
                    if (down)
                        m.Press(kMouseTouch, p);
                    else
                        m.Release(kMouseTouch, p, false);
                }
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives finger positions as fractions of the window, so they are scaled to
                // pixels before y is flipped.
                const engine::Vector2 p =
                    m.FromWindow(ev.tfinger.x * static_cast<float>(engine::Screen::Width()),
                                 ev.tfinger.y * static_cast<float>(engine::Screen::Height()));
                if (ev.type == SDL_FINGERDOWN) {
                    const int id = m.FreeFingerId();
                    // Keyed by device and finger together, because two devices may use the same
                    // finger id.
                    m.fingers[{ev.tfinger.touchId, ev.tfinger.fingerId}] = id;
                    m.Press(id, p);
                    break;
                }
                auto f = m.fingers.find({ev.tfinger.touchId, ev.tfinger.fingerId});
                // Motion or a lift without a known press is dropped.
                if (f == m.fingers.end()) break;
                if (ev.type == SDL_FINGERMOTION) {
                    m.Move(f->second, p);
                } else {
                    m.Release(f->second, p, false);
                    // Only the SDL mapping goes now; the touch stays in the list until its end has
                    // been published.
                    m.fingers.erase(f);
                }
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const engine::KeyCode k = MapKey(ev.key.keysym.sym);
                if (k == engine::KeyCode::None) break;
                engine::Input::SetKey(k, ev.type == SDL_KEYDOWN);
                // Auto-repeat reaches the engine's key state but not the desktop controls, which
                // see one press per key held.
                if (!ev.key.repeat) m.desktop->Key(k, ev.type == SDL_KEYDOWN);
                break;
            }
            case SDL_TEXTINPUT:
                if (ui::UIInput* input = ui::UIInput::Selection()) input->Insert(ev.text.text);
                break;
            default:
                break;
        }
    }
    // Runs before the list is built, so touches that the controls start or move here are published
    // in the same frame.
    m.desktop->Update();
    std::vector<engine::Touch> list;
    for (const auto& [id, t] : m.touches) list.push_back(t);
    engine::Input::SetTouches(std::move(list));

    const bool visible = engine::Cursor::Visible();
    const engine::CursorLockMode lock = engine::Cursor::LockState();
    // SDL is called only when the state differs from what was last applied, as this runs every
    // frame.
    if (visible != m.shownCursor) {
        SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
        m.shownCursor = visible;
    }
    if (lock != m.lock) {
        // Relative motion is for the locked cursor only, while any mode other than None keeps the
        // pointer inside the window.
        SDL_SetRelativeMouseMode(lock == engine::CursorLockMode::Locked ? SDL_TRUE : SDL_FALSE);
        SDL_SetWindowGrab(m.window, lock == engine::CursorLockMode::None ? SDL_FALSE : SDL_TRUE);
        m.lock = lock;
    }
}

// ---- input posted by a program (an input script): queued as device events, read by PumpEvents ----

void Window::PostTouches(const std::vector<engine::Touch>& frame) {
    Impl& m = *impl_;
    // At least 1, because the positions are divided by these sizes.
    const float w = static_cast<float>(std::max(1, engine::Screen::Width()));
    const float h = static_cast<float>(std::max(1, engine::Screen::Height()));
    auto push = [&](Uint32 type, int id, engine::Vector2 p) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.timestamp = SDL_GetTicks();
        ev.tfinger.touchId = kPostedTouchDevice;
        ev.tfinger.fingerId = id;
        // Undoes the conversion in PumpEvents: at height 720, a y of 180 is sent as 0.75, read as
        // 540 from the top and flipped back to 180.
        ev.tfinger.x = p.x / w;
        ev.tfinger.y = 1 - p.y / h;
        ev.tfinger.pressure = 1;
        ev.tfinger.windowID = SDL_GetWindowID(m.window);
        SDL_PushEvent(&ev);
    };
    // Collects the fingers still down after this frame and becomes the new posted list. Ended ones
    // stay out of it, and the last loop passes over them because they are named in the frame and
    // already lifted.
    std::map<int, engine::Vector2> seen;
    for (const engine::Touch& t : frame) {
        const bool down = m.posted.count(t.fingerId) != 0;
        // A finger first seen in its ending phase still goes down before it is lifted, so a tap
        // posted in one frame isn't lost.
        if (!down) push(SDL_FINGERDOWN, t.fingerId, t.position);
        if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
            push(SDL_FINGERUP, t.fingerId, t.position);
            continue;
        }
        if (down && m.posted[t.fingerId] != t.position) push(SDL_FINGERMOTION, t.fingerId, t.position);
        seen[t.fingerId] = t.position;
    }
    // Fingers left out of the frame are lifted where they were.
    for (const auto& [id, p] : m.posted)
        if (!seen.count(id) && std::none_of(frame.begin(), frame.end(), [id](const auto& t) { return t.fingerId == id; }))
            push(SDL_FINGERUP, id, p);
    m.posted = std::move(seen);
}

// A key that UnmapKey doesn't know is dropped. No text event comes with the key, so typing needs
// PostText as well.
void Window::PostKey(engine::KeyCode key, bool down) {
    const SDL_Keycode sym = UnmapKey(key);
    if (sym == SDLK_UNKNOWN) return;
    SDL_Event ev{};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    ev.key.windowID = SDL_GetWindowID(impl_->window);
    SDL_PushEvent(&ev);
}

void Window::PostText(const std::string& text) {
    // An event holds a short piece; cut between UTF-8 sequences.
    constexpr std::size_t kPiece = sizeof(SDL_TextInputEvent::text) - 1;
    for (std::size_t at = 0; at < text.size();) {
        // If a two-byte character starts at byte 30 of a long text, the full piece of 31 would
        // split it; the loop below steps back to 30 and the character opens the next piece.
        std::size_t n = std::min(kPiece, text.size() - at);
        while (n > 0 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) --n;
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        ev.text.windowID = SDL_GetWindowID(impl_->window);
        std::memcpy(ev.text.text, text.data() + at, n);
        SDL_PushEvent(&ev);
        at += n;
    }
}

// The order of the calls is the layering: the 3D view, the 2D layers over it, then what the scene
// draws on top of both.
void Window::DrawFrame() {
    Impl& m = *impl_;
    SDL_GL_MakeCurrent(m.window, m.context);
    const int w = Width(), h = Height();
    m.scene->Draw(w, h);
    m.ui->Draw(w, h);
    m.scene->DrawOverUi(w, h);
}

void Window::OnEndOfFrame(engine::Runtime&) {
    DrawFrame();
    SDL_GL_SwapWindow(impl_->window);
}

// Draws afresh instead of reading the last frame, because the back buffer's contents are undefined
// after a swap. It doesn't swap, so the capture itself isn't shown.
std::unique_ptr<engine::Texture2D> Window::Capture() {
    DrawFrame();
    const int w = Width(), h = Height();
    std::vector<engine::Color32> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    auto t = std::make_unique<engine::Texture2D>(w, h);
    // Blending can leave any alpha in the framebuffer; the picture is made opaque.
    for (auto& p : pixels) p.a = 255;
    t->SetPixels32(std::move(pixels));
    return t;
}

}  // namespace window
