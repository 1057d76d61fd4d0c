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
#include "platform/engine/render/PostEffect.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Renderer.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/Widget.h"
#include "platform/window/Window.h"
#include "tests/platform/window/VirtualDisplay.h"

namespace wintest {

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
        // The cases state their ambient light as one colour from every side.
        engine::RenderSettings::SetAmbientMode(engine::AmbientMode::Flat);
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
