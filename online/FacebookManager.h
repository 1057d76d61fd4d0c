#pragma once
// The social-network wrapper, so far its screenshot share: the frame is captured with the HUD's share items in
// place of its end-of-match buttons and posted to the logged-in user's photos.
#include <string>

#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Texture.h"

class FacebookManager : public engine::Behaviour {
public:
    static inline engine::Ref<FacebookManager> Instance;
    // The signed-in player's profile picture; null until it has been loaded.
    engine::Ref<engine::Texture2D> ProfilePic;

    void ScreenShot();

    void Awake() override { Instance = this; }
    static void Describe(engine::TypeBuilder& t) { t.Method("ScreenShot", &FacebookManager::ScreenShot); }

private:
    engine::Routine ScrenShotAl();
};
ENGINE_COMPONENT(FacebookManager)
