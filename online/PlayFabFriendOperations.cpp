// The friend operations of the backend facade: each looks the other player up by display name, runs the
// server function and reads its result text for the success word or an error word.
#include <utility>
#include <vector>

#include "online/PlayFabManager.h"
#include "platform/engine/Log.h"

namespace {

struct Word {
    const char* text;
    ServerErrorCode code;
};

enum class Field { OwnId, OtherId, OtherName };

struct FriendFunction {
    const char* name;
    const char* firstField;
    Field first;
    const char* secondField;
    Field second;
    bool logsLookupFailure;
    bool logsUnknownResult;
    // Tested in this order after "Successful"; "PlayerMaxFriendsReached" before the word it contains.
    std::vector<Word> errors;
};

const FriendFunction kAdd{"addFriend", "senderID", Field::OwnId, "friendID", Field::OtherId, false, false,
                          {{"NotGetted", ServerErrorCode::NotGetted},
                           {"AlreadyMyFriend", ServerErrorCode::AlreadyMyFriend},
                           {"AlreadyFriendRequest", ServerErrorCode::AlreadyFriendRequest},
                           {"NotUpdated", ServerErrorCode::NotUpdated},
                           {"PlayerMaxFriendsReached", ServerErrorCode::PlayerMaxFriendsReached},
                           {"MaxFriendsReached", ServerErrorCode::MaxFriendsReached}}};
const FriendFunction kAccept{"acceptFriendRequest", "senderID", Field::OtherId, "receiverID", Field::OwnId, true, true,
                             {{"NotGetted", ServerErrorCode::NotGetted},
                              {"NotUpdated", ServerErrorCode::NotUpdated},
                              {"AlreadyMyFriend", ServerErrorCode::AlreadyMyFriend},
                              {"NotSentFriendRequestToMe", ServerErrorCode::NotSentFriendRequestToMe},
                              {"PlayerMaxFriendsReached", ServerErrorCode::PlayerMaxFriendsReached},
                              {"MaxFriendsReached", ServerErrorCode::MaxFriendsReached}}};
const FriendFunction kDeny{"denyFriendRequest", "senderName", Field::OtherName, "receiverID", Field::OwnId, true, false,
                           {{"NotGetted", ServerErrorCode::NotGetted}, {"NotUpdated", ServerErrorCode::NotUpdated}}};
const FriendFunction kRemove{"removeFriend", "removerID", Field::OwnId, "friendID", Field::OtherId, true, false,
                             {{"NotGetted", ServerErrorCode::NotGetted},
                              {"NotUpdated", ServerErrorCode::NotUpdated},
                              {"PlayerIsNotFriend", ServerErrorCode::PlayerIsNotFriend}}};

nlohmann::ordered_json ErrorJson(const ServerError& e) {
    nlohmann::ordered_json j;
    j["errorString"] = e.errorString();
    j["playfabErrorCode"] = e.playfabErrorCode() ? nlohmann::ordered_json(*e.playfabErrorCode()) : nullptr;
    j["serverErrorCode"] = e.serverErrorCode()
                               ? nlohmann::ordered_json(static_cast<std::int32_t>(*e.serverErrorCode()))
                               : nullptr;
    return j;
}

std::string ResultText(const nlohmann::json& answer) {
    if (!answer.is_object() || !answer.contains("functionResult")) return {};
    const auto& r = answer["functionResult"];
    if (r.is_null()) return {};
    if (r.is_string()) return r.get<std::string>();
    return r.dump();
}

void Run(const FriendFunction& fn, const std::string& otherName, PlayFabManager::IdCompletion completion) {
    PlayFabManager::GetPlayerIDByDisplayName(otherName, [&fn, otherName, completion](
                                                            bool found, const PlayFabManager::ErrorOpt& lookupError,
                                                            const std::string& id) {
        if (!found) {
            if (fn.logsLookupFailure && lookupError) engine::LogError(ErrorJson(*lookupError).dump());
            if (completion) completion(false, lookupError, "");
            return;
        }
        auto value = [&](Field f) {
            switch (f) {
            case Field::OwnId: return PlayFabManager::playfabID;
            case Field::OtherId: return id;
            default: return otherName;
            }
        };
        nlohmann::json parameter = {{fn.firstField, value(fn.first)}, {fn.secondField, value(fn.second)}};
        PlayFabBackend* backend = PlayFabManager::Backend();
        auto answer = [&fn, id, completion](bool ok, const backend::Error& error, const nlohmann::json& result) {
            if (!ok) {
                auto e = PlayFabManager::Failure(error);
                if (completion) completion(false, e, id);
                return;
            }
            engine::Log(result.dump(2));
            std::string text = ResultText(result);
            if (text.find("Successful") != std::string::npos) {
                if (completion) completion(true, std::nullopt, id);
                return;
            }
            for (const auto& w : fn.errors) {
                if (text.find(w.text) != std::string::npos) {
                    if (completion) completion(false, ServerError::Create(w.code), id);
                    return;
                }
            }
            if (fn.logsUnknownResult) engine::LogError(text);
            if (completion) completion(false, ServerError::Create(1), id);
        };
        if (!backend) {
            backend::Error e;
            e.code = 2;
            e.name = backend::ErrorName(2);
            e.message = "no backend client";
            return answer(false, e, nlohmann::json::object());
        }
        backend->ExecuteFunction(fn.name, parameter, true, answer);
    });
}

}  // namespace

void PlayFabManager::SendFriendRequest(const std::string& friendName, IdCompletion completion) {
    Run(kAdd, friendName, std::move(completion));
}
void PlayFabManager::AcceptFriendRequest(const std::string& senderName, IdCompletion completion) {
    Run(kAccept, senderName, std::move(completion));
}
void PlayFabManager::DenyFriendRequest(const std::string& senderName, IdCompletion completion) {
    Run(kDeny, senderName, std::move(completion));
}
void PlayFabManager::RemoveFriend(const std::string& friendName, IdCompletion completion) {
    Run(kRemove, friendName, std::move(completion));
}
