#pragma once
// The game's window: an SDL2 window with an OpenGL 3.3 core context. Before each frame PumpEvents feeds the
// engine's input (mouse as touch 0 and mouse buttons, real touches, keys, text for the focused toolkit
// input), screen size, focus and pause, and applies the cursor's visibility and lock. At the end of each
// frame it draws the 3D view, then the 2D layers, and shows the frame. While open, the toolkit measures text
// with the window's font and screen captures read the real framebuffer.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Input.h"

#include "platform/engine/Runtime.h"
#include "platform/engine/render/Texture.h"
#include "platform/window/AudioDevice.h"

namespace window {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    std::string title = "Drovask";
    std::string fontFamily = "DejaVu Sans";
    bool audio = true;  // open a sound device too (no sound is not an error)
    bool hidden = false;
};

class Window : public engine::EngineSystem {
  public:
    // Whether a display can be reached (X11 or Wayland).
    static bool DisplayPresent();
    // Opens the window and registers it with the runtime; null with a reason.
    static std::unique_ptr<Window> Open(engine::Runtime& rt, const WindowOptions& options, std::string* error);
    ~Window() override;

    // Reads pending window events into the engine (call before each frame).
    void PumpEvents();
    // Input from a program standing in for the player (an input script), queued as device events so the
    // next PumpEvents reads it exactly as it reads the player's. PostTouches takes the program's fingers for
    // the coming frame (by its own ids): new ones go down, moved ones move, ended or missing ones lift.
    void PostTouches(const std::vector<engine::Touch>& frame);
    void PostKey(engine::KeyCode key, bool down);
    // Text typed into the focused toolkit input.
    void PostText(const std::string& text);
    int Priority() const override { return 1000; }
    void OnEndOfFrame(engine::Runtime& rt) override;
    void OnShutdown(engine::Runtime& rt) override;

    // Draws the current state into the back buffer and reads it (rows bottom to top).
    std::unique_ptr<engine::Texture2D> Capture();
    int Width() const;
    int Height() const;
    AudioDevice* Audio() const { return audio_.get(); }

  private:
    Window() = default;
    void DrawFrame();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::unique_ptr<AudioDevice> audio_;
};

}  // namespace window
