#pragma once
// A private X display (Xvfb, software GL) per test, a runtime with the UI system and a small window on it.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "platform/window/Window.h"

namespace wintest {

// Starts Xvfb on a display number of its own choosing (-displayfd) and stops it.
class VirtualDisplay {
  public:
    bool Start(std::string* error) {
        int fds[2];
        if (pipe(fds) != 0) return Fail(error, "pipe");
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return Fail(error, "Xvfb did not start");
        setenv("DISPLAY", (":" + number).c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        return true;
    }
    ~VirtualDisplay() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

  private:
    static bool Fail(std::string* error, const char* why) {
        *error = why;
        return false;
    }
    pid_t pid_ = -1;
};

// SDL and the GL vendor library unload the X11 and GL libraries when the window closes; the leak checker
// then can't name (nor suppress) what those system libraries leaked. Keeping them loaded lets it.
inline void KeepSystemLibrariesLoaded() {
    for (const char* lib : {"libX11.so.6", "libXext.so.6", "libXcursor.so.1", "libXi.so.6", "libXrandr.so.2",
                            "libGL.so.1", "libGLX.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libdbus-1.so.3",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

// The mean colour (0..255 per channel) of a square of pixels centred at (x, y), origin lower left.
inline engine::Color Mean(const engine::Texture2D& image, int x, int y, int half = 2) {
    float r = 0, g = 0, b = 0;
    int n = 0;
    for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
            engine::Color32 p = image.GetPixel(x + dx, y + dy);
            r += p.r, g += p.g, b += p.b, ++n;
        }
    return {r / n, g / n, b / n, 255};
}

class WindowWorld : public ::testing::Test {
  protected:
    static constexpr int kWidth = 320, kHeight = 240;

    void SetUp() override {
        std::string error;
        ASSERT_TRUE(display.Start(&error)) << error;
        KeepSystemLibrariesLoaded();
        content = std::filesystem::temp_directory_path() / ("drovask-window-" + std::to_string(getpid()));
        std::filesystem::create_directories(content);
        engine::Input::Reset();
        engine::Screen::Reset();
        engine::RuntimeOptions options;
        options.memoryPrefs = true;
        options.contentRoot = content;
        rt = std::make_unique<engine::Runtime>(options);
        ui::UISystem::Install(*rt);
        engine::RenderSettings::Reset();
        window::WindowOptions wo;
        wo.width = kWidth;
        wo.height = kHeight;
        wo.audio = false;
        win = window::Window::Open(*rt, wo, &error);
        ASSERT_TRUE(win) << error;
    }
    void TearDown() override {
        win.reset();
        rt.reset();
        std::error_code ec;
        std::filesystem::remove_all(content, ec);
    }

    void Step() {
        win->PumpEvents();
        rt->Step(0.02);
    }

    engine::Camera* MakeCamera(engine::Vector3 position, engine::Color background = engine::Color::Black()) {
        engine::GameObject* go = engine::GameObject::Create("Camera");
        go->SetTag("MainCamera");
        go->GetTransform()->SetPosition(position);
        auto* cam = go->AddComponent<engine::Camera>();
        cam->backgroundColor = background;
        return cam;
    }

    engine::MeshRenderer* MakeMesh(const std::string& mesh, engine::Color color, engine::Vector3 position = {}) {
        engine::GameObject* go = engine::GameObject::Create(mesh);
        go->GetTransform()->SetPosition(position);
        auto* r = go->AddComponent<engine::MeshRenderer>();
        r->mesh = mesh;
        engine::Material* m = engine::Material::Create("Standard");
        m->SetMainColor(color);
        r->SetSharedMaterial(m);
        return r;
    }

    VirtualDisplay display;
    std::filesystem::path content;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<window::Window> win;
};

}  // namespace wintest
