#pragma once
// Listeners that write down what the platform tells them, listening from
// their making to their end.
#include "platform/stage/keys.h"
#include "platform/system/phone.h"

#include <string>
#include <vector>

namespace orv::testing {

struct KeyLog final : KeyListener {
    std::vector<std::string> keys;
    KeyLog() { addKeyListener(*this); }
    KeyLog(const KeyLog&) = delete;
    KeyLog& operator=(const KeyLog&) = delete;
    ~KeyLog() { removeKeyListener(*this); }
    void keyPressed(const std::string& key) override { keys.push_back(key); }
};

struct SystemEventLog final : SystemEventListener {
    std::vector<std::string> events;
    SystemEventLog() { addSystemEventListener(*this); }
    SystemEventLog(const SystemEventLog&) = delete;
    SystemEventLog& operator=(const SystemEventLog&) = delete;
    ~SystemEventLog() { removeSystemEventListener(*this); }
    void systemEvent(const std::string& type) override { events.push_back(type); }
};

} // namespace orv::testing
