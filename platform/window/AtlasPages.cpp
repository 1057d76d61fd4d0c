/*
 * Turns an "atlas/sprite" name into a texture, a uv rectangle and a pixel size. Sprite looks the
 * name up in the atlas asset and asks Page for its texture, which Page decodes at first use and
 * keeps in pages_.
 */
#include "platform/window/AtlasPages.h"

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/ui/Widget.h"

namespace window {

engine::Texture2D* AtlasPages::Page(const std::string& atlas, const std::string& file) {
    auto it = pages_.find(atlas);
    // A stored null counts as a hit, so a page that failed is neither read nor logged again;
    // `file` matters only on an atlas's first call.
    if (it != pages_.end()) return it->second.get();
    std::unique_ptr<engine::Texture2D> page;
    std::string error = "no texture named";
    if (auto png = file.empty() ? std::nullopt : engine::Assets::ReadContentFile("ui/atlases/" + file)) {
        page = std::make_unique<engine::Texture2D>();
        if (!page->LoadImage(*png, &error)) page.reset();
    } else if (!file.empty()) {
        error = "ui/atlases/" + file + " not found";
    }
    if (!page) engine::LogWarning("Window: atlas " + atlas + " has no page: " + error);
    return (pages_[atlas] = std::move(page)).get();
}

std::optional<AtlasPages::Found> AtlasPages::Sprite(const std::string& name) {
    const std::size_t slash = name.find('/');
    if (slash == std::string::npos) return std::nullopt;
    auto* atlas = engine::Assets::Load<ui::UIAtlas>(name.substr(0, slash));
    const ui::UIAtlas::Sprite* s = atlas ? atlas->Find(name.substr(slash + 1)) : nullptr;
    engine::Texture2D* page = s ? Page(name.substr(0, slash), atlas->texture) : nullptr;
    if (!page) return std::nullopt;
    // Atlas rectangles count rows from the page's top.
    const float pw = static_cast<float>(page->Width()), ph = static_cast<float>(page->Height());
    // Flips y: on a page 256 high, a sprite at y 0 with height 64 gets v = 1 - 64/256 = 0.75, the
    // top quarter.
    return Found{page,
                 engine::Rect(s->rect.x / pw, 1 - (s->rect.y + s->rect.height) / ph, s->rect.width / pw,
                              s->rect.height / ph),
                 {s->rect.width, s->rect.height}};
}

}  // namespace window
