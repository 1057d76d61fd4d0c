#pragma once
// Static helper functions shared by the game: parsing, dates, JSON copies, compression, list helpers, small maths.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
class Transform;
struct Matrix4x4;
struct Vector3;
struct Quaternion;
struct Color;
struct Color32;
struct Vector2;
}  // namespace engine
namespace ui::canvas {
class RectTransform;
class Graphic;
class Image;
class Canvas;
}  // namespace ui::canvas
namespace rt {
class Client;
}
namespace engine {
class AudioSource;
class Camera;
class Texture2D;
}
namespace ui::tween {
class Tween;
}

// Name table of an enumeration, for TryParse / ParseEnum. Specialise with
//   static constexpr std::array<std::pair<std::string_view, E>, N> names = {...};
template <class E>
struct EnumNames;

class Extension {
public:
    // Civil date and time without a zone (the Kind the callers keep), seconds resolution.
    using DateTime = std::chrono::local_seconds;

    // ---- text and numbers ----
    // Decimal integer; a text that does not parse logs "Can't parse this string: <text>" and gives 0.
    static int ToInt(std::string_view text);
    // Float; throws std::invalid_argument when the text does not parse.
    static float ToFloat(std::string_view text);
    // Indented JSON (two spaces per level); invalid UTF-8 in texts becomes U+FFFD.
    static std::string SerializeObject(const nlohmann::json& value);
    template <class T>
    static std::string SerializeObject(const T& value) { return SerializeObject(nlohmann::json(value)); }
    template <class T>
    static T DeepCopyObjectWithJson(const T& value) {
        return nlohmann::json::parse(nlohmann::json(value).dump()).template get<T>();
    }
    // Copies array[start, start+length) (the rest when length is absent); the copy shares nothing.
    template <class T>
    static std::vector<T> SubArrayDeepClone(const std::vector<T>& array, std::size_t start,
                                            std::optional<std::size_t> length = std::nullopt) {
        if (start > array.size()) throw std::out_of_range("SubArrayDeepClone: start beyond the array");
        std::size_t n = length ? *length : array.size() - start;
        if (start + n > array.size()) throw std::out_of_range("SubArrayDeepClone: slice beyond the array");
        std::vector<T> slice(array.begin() + static_cast<std::ptrdiff_t>(start),
                             array.begin() + static_cast<std::ptrdiff_t>(start + n));
        return DeepCopyObjectWithJson(slice);
    }
    // Exact, case-sensitive value name; otherwise result = 0 and false.
    template <class E>
    static bool TryParse(const std::optional<std::string>& text, E& result) {
        if (text) {
            for (const auto& [name, value] : EnumNames<E>::names) {
                if (name == *text) {
                    result = value;
                    return true;
                }
            }
        }
        result = static_cast<E>(0);
        return false;
    }
    // Value name ignoring case; throws std::invalid_argument for a name that is no value.
    template <class E>
    static E ParseEnum(std::string_view text) {
        for (const auto& [name, value] : EnumNames<E>::names) {
            if (EqualsIgnoreCase(name, text)) return value;
        }
        throw std::invalid_argument("Requested value '" + std::string(text) + "' was not found.");
    }
    // "dd.MM.yyyy HH:mm:ss"; throws std::invalid_argument on any other text.
    static DateTime ConvertStringToDateTime(std::string_view text);
    static std::string ConvertDateTimeToString(DateTime value);
    // One character of "_abcdefghijklmnopqrstuvwxyz1234567890", uniformly.
    static std::string GetRandomLetter(std::mt19937& random);
    static constexpr std::string_view kRandomLetters = "_abcdefghijklmnopqrstuvwxyz1234567890";
    static bool IsValidJson(const std::optional<std::string>& text);
    template <class T>
    static bool IsValidJson(const std::optional<std::string>& text) {
        if (!IsValidJson(text)) return false;
        try {
            (void)nlohmann::json::parse(*text).template get<T>();
            return true;
        } catch (const std::exception& e) {
            LogText(e.what());
            return false;
        }
    }

    static std::string FloatToDecimalString(float value);
    // "##,#": thousands grouped by commas, no digit forced (0 is ""), a minus sign kept.
    static std::string MoneyFormat(long long value);
    // "0.00": two decimals, rounded half away from zero.
    static std::string FixedTwoFormat(float value);
    // The shortest decimal form with at most 7 significant digits ("2.5", "1000", "0.1").
    static std::string ShortNumber(float value);
    static std::string SecondsToMinuteFormat(int seconds);
    // Throws std::invalid_argument("Not converting to bool!") for a text with neither word.
    static bool ParseBool(const std::optional<std::string>& text);
    static bool ContainsAny(std::string_view text, const std::vector<std::string>& parts);
    static char CharToLower(char c);
    static std::vector<std::vector<std::string>> ParseCSVFile(std::string_view text, char delimiter);
    static std::string CalculateMD5Hash(std::string_view text);
    static std::string CompressString(std::string_view text);
    // Throws std::invalid_argument for text that is not a compressed string.
    static std::string DecompressString(std::string_view compressed);

    // ---- dates ----
    static int ConvertDateTimeToTimestamp(DateTime value);
    static DateTime ConvertTimestampToDateTime(float seconds);
    // The local wall-clock time as "dd/MM/yyyy HH:mm:ss", and that text read back (nullopt when it does
    // not have that shape or names no real date).
    static std::string LocalNowSlashed();
    static std::string ToSlashed(DateTime value);
    static std::optional<DateTime> ParseSlashed(std::string_view text);
    // The local wall-clock time in 100 ns ticks since 0001-01-01 00:00:00.
    static std::int64_t LocalTicks();
    static constexpr std::int64_t kTicksPerSecond = 10'000'000;
    static constexpr std::int64_t kTicksAtUnixEpoch = 621'355'968'000'000'000;

    // ---- collections ----
    template <class C>
    static bool HaveIndex(const C* collection, int index) {
        return collection && !collection->empty() && index >= 0 && static_cast<std::size_t>(index) < collection->size();
    }
    template <class C>
        requires(!std::is_pointer_v<C>)
    static bool HaveIndex(const C& collection, int index) { return HaveIndex(&collection, index); }
    // Matches elements pairwise, removing matched ones from both lists.
    template <class T>
    static bool CompareLists(std::vector<T>& a, std::vector<T>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = a.size(); i-- > 0;) {
            auto it = std::find(b.begin(), b.end(), a[i]);
            if (it == b.end()) return false;
            b.erase(it);
            a.erase(a.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return true;
    }
    template <class T>
    static std::vector<T> ShiftElement(const std::vector<T>& list, int oldIndex, int newIndex) {
        if (oldIndex == newIndex) return list;
        std::vector<T> result(list);
        T moved = result.at(static_cast<std::size_t>(oldIndex));
        result.erase(result.begin() + oldIndex);
        result.insert(result.begin() + newIndex, std::move(moved));
        return result;
    }
    template <class T>
    static void SwapValue(T& a, T& b) { std::swap(a, b); }
    static void PrintList(const std::vector<std::string>& list);

    // ---- maths ----
    enum class RemapType { f1 = 1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
                           f13, f14, f15, f16, f17, f18, f19, f20, f21, f22, f23, f24 };
    static float Remap(float value, float min1, float max1, float min2, float max2);
    static float Remap(RemapType type, float value, float min1, float max1, float min2, float max2);
    static float EaseIn(float t) { return t * t * t; }
    static float EaseOut(float t) { return 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t); }
    static int GCD(int a, int b);
    static std::array<float, 2> Rotate(std::array<float, 2> v, float degrees);

    // ---- files ----
    static std::optional<std::filesystem::path> FindFile(std::string_view nameWithoutExtension,
                                                         const std::filesystem::path& directory);
    // Breadth first; the pattern is a file-name glob with '*' and '?'.
    static std::vector<std::filesystem::path> GetFilesRecursively(const std::filesystem::path& path,
                                                                  std::string_view searchPattern);

    static bool EqualsIgnoreCase(std::string_view a, std::string_view b);

    // ---- user interface, scene objects and the device ----
    static void SetAnchorPosX(ui::canvas::RectTransform* rect, float x);
    static void SetAnchorPosY(ui::canvas::RectTransform* rect, float y);
    static void SetSizeDeltaX(ui::canvas::RectTransform* rect, float x);
    static void SetSizeDeltaY(ui::canvas::RectTransform* rect, float y);
    static void SetPivotPosX(ui::canvas::RectTransform* rect, float x);
    static void SetPivotPosY(ui::canvas::RectTransform* rect, float y);
    static void SetAlpha(ui::canvas::Graphic* graphic, float alpha);
    static void SetColorA(ui::canvas::Image* image, float alpha);
    static engine::Color SetColorA(engine::Color color, float alpha);
    static engine::Color32 SetColorA(engine::Color32 color, std::uint8_t alpha);
    // The position of `from` in `to`'s local rectangle space.
    static engine::Vector2 SwitchToRectTransform(ui::canvas::RectTransform* from, ui::canvas::RectTransform* to);
    static ui::canvas::Canvas* GetCanvas(engine::Transform* transform);
    static void SetLayer(engine::GameObject* go, int layer, bool includeChildren);
    static void DestroyAllChildren(engine::Transform* transform);
    static engine::Matrix4x4 MatrixLerp(const engine::Matrix4x4& from, const engine::Matrix4x4& to, float t);
    static float Distance(const engine::Vector3& a, const engine::Vector3& b);
    static engine::Quaternion ToQuaternion(const engine::Vector3& eulerDegrees);
    // A texture of the size with every pixel set to the colour, uploaded.
    static std::unique_ptr<engine::Texture2D> CreateColorFilledTexture(int width, int height, const engine::Color& color);
    // Tweens the source's volume to `endValue`, independent of the time scale.
    static std::shared_ptr<ui::tween::Tween> DoVolume(engine::AudioSource* source, float endValue, float duration);
    // Tweens the camera's projection from its current one to `target`, independent of the time scale.
    static std::shared_ptr<ui::tween::Tween> DoMatrix(engine::Camera* camera, const engine::Matrix4x4& target,
                                                      float duration);
    // True unless the device reports no internet reachability.
    static bool CheckNet();
    static void Quit();
    // This installation's device identifier (made once, kept in the data folder).
    static std::string DeviceID();
    // Sets the player's custom property "Team_" through the realtime client.
    static void SetPlayerTeam(rt::Client& client, int actorNumber, int team);

private:
    static void LogText(std::string_view text);
};
