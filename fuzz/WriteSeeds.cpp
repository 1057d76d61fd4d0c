// Writes one file per sample message into the given folders (the seed corpus of the fuzz targets).
#include <filesystem>
#include <fstream>
#include <iostream>

#include "platform/realtime/Wire.h"

using namespace rt;
using namespace rt::wire;

// Builds the samples once in memory, then writes the same bytes to each folder named on the
// command line, one file per sample. Without a folder it prints the usage, writes nothing and
// returns 2.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: fuzz_write_seeds <folder>...\n";
        return 2;
    }
    // These options are shared by the create, join_or_create and joined samples, so a change here
    // alters three files.
    RoomOptions o;
    o.maxPlayers = 10;
    o.customRoomProperties = {{"MapName", Value("Ice Town")}, {"RT", Value(210.f)}};
    // Both names are keys of customRoomProperties above; rename them together.
    o.customRoomPropertiesForLobby = {"MapName", "RT"};
    // Each name becomes a file name, so it must be unique: a later duplicate would overwrite the
    // earlier file. Encode gets true for stream_event, room_list and joined, and false for the
    // others.
    std::vector<std::pair<std::string, std::string>> seeds = {
        {"hello", Encode(Hello{kProtocolVersion, "1.45", "eu", "ayla", "ayla", ""}, false)},
        {"join_lobby", Encode(JoinLobby{}, false)},
        {"create", Encode(CreateRoom{"Room 1", o, {{"Team", Value(1)}}}, false)},
        {"join", Encode(JoinRoom{"Room 1", {}}, false)},
        {"join_or_create", Encode(JoinOrCreateRoom{"", o, {}}, false)},
        {"join_random", Encode(JoinRandomRoom{{{"MapName", Value("Ice Town")}}, 10, {}}, false)},
        {"leave", Encode(LeaveRoom{true}, false)},
        {"set_props", Encode(SetProperties{0, {{"GameStatus", Value(1)}, {"WinningPlayer", Value()}}, 0}, false)},
        {"set_player_props", Encode(SetProperties{1, {{"Kills", Value(3)}}, 0}, false)},
        {"flags", Encode(SetRoomFlags{false, true, 12}, false)},
        {"rpc", Encode(Rpc{1001, "DamageRemote", RpcTarget::All, 0,
                           {Value(std::vector<std::int32_t>{120, 0, 1, 1}), Value(2), Value(Vector3{1, 2, 3})}, 0, 0},
                       false)},
        {"rpc_buffered", Encode(Rpc{500, "Remote_SendInfoToOthers", RpcTarget::AllBuffered, 0, {Value(500001)}, 0, 0}, false)},
        {"rpc_player", Encode(Rpc{100, "PlayerKicked", RpcTarget::Player, 2, {}, 0, 0}, false)},
        {"instantiate", Encode(Instantiate{"Player", {1001, 1002}, {1, 2, 3}, {}, {Value("x")}, false, 0, 0}, false)},
        {"instantiate_room", Encode(Instantiate{"Bot_A", {500}, {}, {}, {}, true, 0, 0}, false)},
        {"destroy", Encode(Destroy{1001, 0}, false)},
        {"stream", Encode(Stream{12.5, {{1001, {Value(Vector3{1, 2, 3}), Value(Vector3{0, 0, 100}), Value(4), Value(true),
                                               Value(1), Value(900), Value(50)}}},
                                 0},
                          false)},
        {"stream_delta", [] {
             StreamPacker packer;
             // The result of this first call is dropped; the sample encodes the second call, made
             // on the same packer for the same id, 1001.
             packer.Pack(1001, {Value(Vector3{1, 2, 3}), Value(Quaternion{}), Value(4)});
             // Against the first call, x goes from 1 to 1.5 and the last value from 4 to 5, while
             // y and z stay 2 and 3.
             return Encode(Stream{12.55, {packer.Pack(1001, {Value(Vector3{1.5f, 2, 3}), Value(Quaternion{0, 1, 0, 0}), Value(5)})}, 0},
                           false);
         }()},
        {"stream_event", Encode(StreamBatch{{{2, 12.5, {{2001, {Value(Vector3{1, 2, 3}), Value(true)}}}},
                                             {3, 12.52, {{3001, {Value(7)}}, {3002, {}}}}}},
                                true)},
        {"set_master", Encode(SetMaster{2}, false)},
        {"ping", Encode(Ping{3.25}, false)},
        {"friends", Encode(FindFriends{{"ayla", "bora"}}, false)},
        {"nick", Encode(SetNickName{"cem"}, false)},
        {"room_list", Encode(RoomList{true, {RoomInfo{"Room 1", 2, 10, true, true, false, {{"RT", Value(150)}}}}}, true)},
        {"joined", Encode(Joined{"Room 1", 2, false, o, {PlayerInfo{1, "ayla", "ayla", {}}}, 1, 5.0}, true)},
        {"values", Encode(Rpc{1, "m", RpcTarget::Others, 0,
                              {Value(), Value(1.5), Value(std::vector<float>{1, 2}), Value(Quaternion{}), Value(PlayerRef{3})},
                              0, 0},
                          false)},
    };
    for (int i = 1; i < argc; ++i) {
        // Creates missing parents too and accepts a folder that exists, so the program can be run
        // again on the same folders.
        std::filesystem::create_directories(argv[i]);
        for (const auto& [name, bytes] : seeds) {
            // Binary mode keeps newline bytes as they are on platforms that translate text.
            // Opening truncates, so a rerun replaces a sample's file but leaves files with other
            // names.
            std::ofstream out(std::filesystem::path(argv[i]) / name, std::ios::binary);
            // The length is passed because encoded bytes may include zeros, at which a C-string
            // write would stop.
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
    }
    return 0;
}
