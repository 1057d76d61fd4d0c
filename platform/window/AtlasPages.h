#pragma once
// The pixels of the atlases' pages (content/ui/atlases/<file>, PNG), read once per atlas; shared by the 2D
// layers and the sprites drawn in the world.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/render/Texture.h"

namespace window {

class AtlasPages {
  public:
    // The page of atlas `atlas` (asset name) stored in `file`; null when it can't be read (logged once).
    engine::Texture2D* Page(const std::string& atlas, const std::string& file);

    // A sprite named "atlas/sprite": its page and where it lies there (uv, rows from the bottom) and its size
    // in pixels; nullopt when the atlas, the sprite or the page is missing.
    struct Found {
        engine::Texture2D* page;
        engine::Rect uv;
        engine::Vector2 pixels;
    };
    std::optional<Found> Sprite(const std::string& atlasSlashSprite);

  private:
    std::map<std::string, std::unique_ptr<engine::Texture2D>> pages_;
};

}  // namespace window
