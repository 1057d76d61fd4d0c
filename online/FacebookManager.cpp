/*
 * Talks to the social network for the rest of the game: login state, the player's profile and
 * score, the friend count and the sharing calls. InitFB starts the SDK, SetInit carries on when it
 * is ready, and GetProfile sends requests whose answers arrive later, in no fixed order, and fill
 * the fields that FBscript polls. Friend answers go through ArkadasSistemiReset to the screen's
 * hook and set the first referral goal in PlayerPrefs. While the SDK services are absent, nothing
 * is sent.
 */
#include "online/FacebookManager.h"

#include "hud/HudControl.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/sdk/Services.h"

namespace {

sdk::SocialNetwork* Social() {
    auto* services = sdk::Services::Instance();
    return services ? &services->Social() : nullptr;
}

// An answer's field as text: strings as they are, other values in JSON.
std::optional<std::string> Text(const nlohmann::json& dict, const char* key) {
    // On a value that is not an object find gives end(), so the result is simply empty. The number
    // 42 becomes "42", a string stays without quotes, and null counts as missing.
    auto it = dict.find(key);
    if (it == dict.end() || it->is_null()) return std::nullopt;
    return it->is_string() ? it->get<std::string>() : it->dump();
}

void LogPostResult(const sdk::SocialResult& r) {
    if (r.cancelled) return engine::Log("Share Cancelled");
    if (!r.error.empty()) return engine::LogError("Error on share!");
    if (!r.rawResult.empty()) engine::Log("Success on share");
}

void ShowShareItems(bool on) {
    auto* hud = HudControl::Static.get();
    if (!hud) return;
    if (hud->facebookShareItems) hud->facebookShareItems->SetActive(on);
    if (hud->butonlarEnd) hud->butonlarEnd->SetActive(!on);
}

constexpr const char* kShareTitle = "Drovask";
constexpr const char* kShareDescription = "Online shooter battles with friends";
constexpr const char* kSharePicture = "https://drovask.example/share.png";
constexpr const char* kObjectType = "drovask:game";
constexpr const char* kObjectLink = "https://drovask.example/game";
constexpr const char* kAchievementUrl = "https://drovask.example/achievement";

}  // namespace

void FacebookManager::Describe(engine::TypeBuilder& t) {
    t.Method("ScreenShot", &FacebookManager::ScreenShot);
    t.Method("InitFB", &FacebookManager::InitFB);
}

FacebookManager* FacebookManager::Instance() {
    // The new component's Awake sets _instance, which the return below relies on.
    if (!_instance.get()) engine::GameObject::Create(kObjectName)->AddComponent<FacebookManager>();
    return _instance.get();
}

void FacebookManager::Awake() {
    _instance = this;
    engine::DontDestroyOnLoad(GetGameObject());
}

void FacebookManager::InitFB() {
    auto* social = Social();
    if (!social) return;
    // A first call only starts the SDK and leaves the rest to SetInit. Once the SDK is up, a call
    // just refreshes the login flag and does not fetch the profile.
    if (!social->IsInitialized()) {
        engine::Ref<FacebookManager> self = this;
        social->Init([self] { if (self) self->SetInit(); }, &FacebookManager::OnHideGame);
        return;
    }
    social->ActivateApp();
    IsLoggedIn = social->IsLoggedIn();
}

void FacebookManager::SetInit() {
    auto* social = Social();
    if (!social) return;
    if (social->IsInitialized()) social->ActivateApp();
    if (social->IsLoggedIn()) {
        social->ActivateApp();
        GetProfile();
    }
    IsLoggedIn = social->IsLoggedIn();
}

// Time stands still while the game is hidden and is set to normal speed when it is shown again.
void FacebookManager::OnHideGame(bool isGameShown) { engine::Time::SetScale(isGameShown ? 1.0f : 0.0f); }

void FacebookManager::GetProfile() {
    auto* social = Social();
    if (!social) return;
    engine::Ref<FacebookManager> self = this;
    social->API("/me?fields=name", sdk::HttpMethod::GET, [self](const sdk::SocialResult& r) {
        if (!r.error.empty()) return engine::LogError(r.error);
        // A missing name is stored as empty text, not left unset, so FBscript's wait for it still
        // ends.
        if (self) self->ProfileName = Text(r.resultDictionary, "name").value_or("");
    });
    social->API("/me?fields=id", sdk::HttpMethod::GET, [self](const sdk::SocialResult& r) {
        if (!r.error.empty()) return engine::LogError(r.error);
        if (self) self->userFacebookID = Text(r.resultDictionary, "id").value_or("");
    });
    social->API("/me/picture?type=square&height=128&width=128", sdk::HttpMethod::GET, [self](const sdk::SocialResult& r) {
        if (!self || !r.texture) return;
        // Decoded into a new texture first, so unreadable bytes leave the old picture in place.
        auto picture = std::make_unique<engine::Texture2D>();
        std::string why;
        if (!picture->LoadImage(r.texture->bytes, &why)) return engine::LogError("profile picture unreadable: " + why);
        picture->Apply();
        // picture_ owns the texture and ProfilePic only refers to it; the move frees the former
        // texture, so ProfilePic must be renewed right after.
        self->picture_ = std::move(picture);
        self->ProfilePic = self->picture_.get();
    });
    // GetScore picks its entry by appID, so the id has to be known first. It is shared by the
    // class, and once fetched, later calls skip this request.
    if (appID) {
        GetScore();
    } else {
        social->API("app", sdk::HttpMethod::GET, [self](const sdk::SocialResult& r) {
            if (!r.error.empty() || r.cancelled) return engine::LogError("Failed to Get Current App ID! You can try again!");
            appID = Text(r.resultDictionary, "id").value_or("");
            if (self) self->GetScore();
        });
    }
    social->GetAppLink([self](const sdk::AppLinkResult& r) {
        if (self) self->AppLinkURL = r.url.empty() ? kDefaultAppLink : r.url;
    });
}

void FacebookManager::GetScore() {
    auto* social = Social();
    if (!social) return;
    engine::Ref<FacebookManager> self = this;
    social->API("me/scores?fields=application,score", sdk::HttpMethod::GET, [self](const sdk::SocialResult& r) {
        if (!r.error.empty() || r.cancelled) return engine::LogError("Failed to Get Current App Score! You can try again!");
        if (!self) return;
        auto data = r.resultDictionary.find("data");
        if (data == r.resultDictionary.end() || !data->is_array()) return;
        // Only an entry whose application id equals appID counts, and malformed entries are passed
        // over. With no match, scoreText stays as it was.
        for (const auto& entry : *data) {
            if (!entry.is_object()) continue;
            auto app = entry.find("application");
            if (app == entry.end() || !app->is_object()) continue;
            if (Text(*app, "id") != appID) continue;
            self->scoreText = Text(entry, "score");
            return;
        }
    });
}

void FacebookManager::GetFriendsPlayingTheGame() {
    auto* social = Social();
    if (!social || !IsLoggedIn) return;
    social->API("/me/friends", sdk::HttpMethod::GET, [](const sdk::SocialResult& r) {
        // Parsing without exceptions turns a broken answer into a value that is not an object, so
        // it leaves the friend count and the goal untouched.
        auto answer = nlohmann::json::parse(r.rawResult, nullptr, false);
        if (!answer.is_object()) return;
        auto data = answer.find("data");
        if (data == answer.end() || !data->is_array()) return;
        ArkadasSistemiReset(static_cast<int>(data->size()));
    });
}

// The count goes to the screen every time there is one, but the goal is written here only once: if
// 5 friends are seen first, it becomes 5 + 3 = 8, and later answers leave it to
// FBscript::Get150Coins. The 3 has to match FBscript::kFriendsPerReward, on which the icon count
// relies.
void FacebookManager::ArkadasSistemiReset(int friendCount) {
    if (SetScreenFriendCount) SetScreenFriendCount(friendCount);
    if (engine::PlayerPrefs::GetInt("FriendSystemRun", 0) == 1) return;
    engine::PlayerPrefs::SetInt("FriendCount", friendCount);
    engine::PlayerPrefs::SetInt("HedefFriendCount", friendCount + 3);
    engine::PlayerPrefs::SetInt("FriendSystemRun", 1);
}

void FacebookManager::Share() {
    if (auto* social = Social())
        social->FeedShare("", AppLinkURL, kShareTitle, "Check out this game", kShareDescription, kSharePicture, "",
                          [](const sdk::ShareResult& r) { LogPostResult(r); });
}

void FacebookManager::ShareViaGraph() {
    auto* social = Social();
    if (!social) return;
    sdk::SocialForm form;
    form.fields = {{kObjectType, kObjectLink}, {"fb:explicitly_shared", "true"}, {"message", "Super Oyun"}};
    social->API("me/objects", sdk::HttpMethod::POST, [](const sdk::SocialResult&) {}, form);
}

void FacebookManager::GiveAchievement() {
    auto* social = Social();
    if (!social) return;
    sdk::SocialForm form;
    form.fields = {{"achievement", kAchievementUrl}};
    social->API("/me/achievements", sdk::HttpMethod::POST, [](const sdk::SocialResult& r) { LogPostResult(r); }, form);
}

void FacebookManager::ShareWithUsers() {
    if (auto* social = Social())
        social->AppRequest("asdasdsadsadsa", {}, {}, {}, std::nullopt, "", "AS:DKASDLKAS:DK", {});
}

void FacebookManager::ScreenShot() { StartCoroutine(ScrenShotAl()); }

engine::Routine FacebookManager::ScrenShotAl() {
    ShowShareItems(true);
    // The share items must be on and the buttons off in the picture, so the capture waits until a
    // frame has been drawn that way.
    co_await engine::EndOfFrame();
    auto shot = engine::ScreenCapture::CaptureScreenshotAsTexture();
    auto png = shot->EncodeToPNG();
    if (auto* social = Social()) {
        sdk::SocialForm form;
        form.file = sdk::SocialForm::File{"image", "Screenshot.png", "image/png", std::string(png.begin(), png.end())};
        social->API("me/photos", sdk::HttpMethod::POST, [](const sdk::SocialResult&) {}, form);
    } else {
        engine::LogWarning("screenshot not shared: no social network");
    }
    // Reached with or without a social network, so the buttons come back even when nothing was
    // shared.
    ShowShareItems(false);
}
