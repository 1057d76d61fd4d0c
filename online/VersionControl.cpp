/*
 * Fetches the store page once at start, cuts the published version out of its markup and compares
 * it with the running one. Both sides pass through Normalised, so blanks and letter case cannot
 * cause a mismatch. A missing service, an empty URL, a failed request or a page without the marker
 * ends the check quietly, with the pop-up untouched.
 */
#include "online/VersionControl.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "foundation/SoundController.h"
#include "platform/engine/Application.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/WebRequest.h"

namespace {
constexpr std::string_view kMarker = "itemprop=\"softwareVersion\">";
}

std::string VersionControl::Normalised(const std::string& version) {
    std::string out;
    // " 1.2B" becomes "1.2b". The cast to unsigned char matters because tolower is undefined for
    // negative values, which bytes above 0x7F can be.
    for (char c : version)
        if (c != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> VersionControl::StoreVersion(const std::string& page) {
    auto at = page.find(kMarker);
    if (at == std::string::npos) return std::nullopt;
    // The version is what lies between the marker's end and the next "</div>", so the marker's own
    // length is skipped.
    auto from = at + kMarker.size();
    auto end = page.find("</div>", from);
    if (end == std::string::npos) return std::nullopt;
    return Normalised(page.substr(from, end - from));
}

void VersionControl::Start() { StartCoroutine(CheckVersion()); }

engine::Routine VersionControl::CheckVersion() {
    sdk::Services* services = sdk::Services::Instance();
    if (!services) co_return;
    std::string url = services->Os().StorePageUrl(engine::Application::Identifier());
    if (url.empty()) co_return;
    request_ = sdk::WebRequest::Get(url);
    request_->Send();
    while (!request_->IsDone()) co_await engine::NextFrame();
    if (request_->IsNetworkError() || request_->IsHttpError()) co_return;
    auto store = StoreVersion(request_->Text());
    if (!store) co_return;
    // Any difference counts, not only a higher store version.
    if (*store != Normalised(engine::Application::Version()) && updatePopUp) updatePopUp->SetActive(true);
}

void VersionControl::UpdateGame() {
    if (SoundController* s = SoundController::Static.get()) s->PlayClickSound();
    if (sdk::Services* services = sdk::Services::Instance())
        services->Os().OpenStorePage(engine::Application::Identifier());
}
