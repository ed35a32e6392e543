#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "gaming/client/GameClient.h"
#include "support/TaskWorkers.h"

namespace hubtest {

// A hub that built nothing but its containers, its player record and its
// options, keeping its files in a folder of its own.
class TestHub : public gaming::client::GameClient {
public:
    explicit TestHub(std::filesystem::path dir) : GameClient(std::move(dir)) {}
    using GameClient::getCreateUserProperties;
    using GameClient::installReportContext;
    using GameClient::loadNotes;
    using GameClient::loadUserProperties;
    using GameClient::setAuthProcessor;
    using GameClient::setFileServerURL;
    using GameClient::setLobbyWindow;
    using GameClient::setMaxOpenGames;
    using GameClient::setStartArgs;
    using GameClient::setUserFromProperties;
    using GameClient::wireWindowMgr;
};

// A fresh folder, removed at the end.
class TempDir {
public:
    explicit TempDir(const std::string& name)
        : path(std::filesystem::temp_directory_path() /
               ("gc_hub_" + std::to_string(::getpid()) + "_" + name)) {
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
};

// Enters a folder for the scope: the hub looks for the updater in the
// current folder.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const std::filesystem::path& dir) : old(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~CurrentDirectory() { std::filesystem::current_path(old); }
    std::filesystem::path old;
};

}  // namespace hubtest
