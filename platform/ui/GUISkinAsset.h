#pragma once
// Immediate-mode skins as content: content/ui/skins/<Name>.json, loaded as the asset <Name> of type
// GUISkinAsset. File layout:
//
//   {"font": "Main",                                   skin font (optional)
//    "styles": {"button": <style>, "label": <style>},  built-in styles by name; the others keep the
//                                                      built-in look
//    "custom": [{"name": "closeButton", "base": "button", ...<style>}]}   extra named styles, in order
//
//   <style>: "font", "fontSize", "alignment" (a TextAnchor name), "normal" / "hover" / "active"
//            ({"background": texture name, "textColor": colour}), "padding" / "margin" ([left, right,
//            top, bottom]), "fixedWidth", "fixedHeight"; keys left out keep the starting style's values.
//            A custom style starts from "base" (a built-in style of this file or an earlier custom
//            one) or from an empty style.
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Assets.h"
#include "platform/engine/Fields.h"
#include "platform/ui/ImGui.h"

namespace ui::imgui {

class GUISkinAsset : public engine::Asset {
  public:
    // Shared with GUI::SetSkin; styles are values, so a window may copy one and change the copy.
    std::shared_ptr<const GUISkin> skin;

    // Parses a skin file; null with `error` set (naming the key) on bad input.
    static std::unique_ptr<GUISkinAsset> FromJson(std::string_view json, std::string& error);
};

namespace detail {
bool RegisterGUISkinLoader();
}  // namespace detail
inline const bool kGUISkinLoaderRegistered = detail::RegisterGUISkinLoader();

ENGINE_COMPONENT_NAMED(GUISkinAsset, "GUISkin")

}  // namespace ui::imgui
