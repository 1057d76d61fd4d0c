#include "online/FacebookManager.h"

#include "hud/HudControl.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/Texture.h"
#include "platform/sdk/Services.h"

namespace {
void ShowShareItems(bool on) {
    auto* hud = HudControl::Static.get();
    if (!hud) return;
    if (hud->facebookShareItems) hud->facebookShareItems->SetActive(on);
    if (hud->butonlarEnd) hud->butonlarEnd->SetActive(!on);
}
}  // namespace

void FacebookManager::ScreenShot() { StartCoroutine(ScrenShotAl()); }

engine::Routine FacebookManager::ScrenShotAl() {
    ShowShareItems(true);
    co_await engine::EndOfFrame();
    auto shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    auto png = shot->EncodeToPNG();
    if (auto* services = sdk::Services::Instance()) {
        sdk::SocialForm form;
        form.file = sdk::SocialForm::File{"image", "Screenshot.png", "image/png", std::string(png.begin(), png.end())};
        services->Social().API("me/photos", sdk::HttpMethod::POST, [](const sdk::SocialResult&) {}, form);
    } else {
        engine::LogWarning("screenshot not shared: no social network");
    }
    ShowShareItems(false);
}
