#pragma once
// Compact JSON of player-data records with short member names.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

class JsonConverterForPlayerData {
public:
    static const std::vector<std::pair<std::string, std::string>>& replaces();

    static std::string SerializeObject(const nlohmann::ordered_json& obj);
    template <class T>
    static std::string SerializeObject(const T& obj) { return SerializeObject(nlohmann::ordered_json(obj)); }

    // Throws nlohmann::json::exception for text that is not JSON of T.
    template <class T>
    static T DeserializeObject(std::string_view jsonStr) {
        return nlohmann::ordered_json::parse(Lengthen(jsonStr)).template get<T>();
    }

    static std::string Lengthen(std::string_view jsonStr);
};
