/*
 * Keeps each box as a sorted map in memory, so records read back until the store is destroyed and
 * none reach a disk. The store owns its boxes and hands out references to them; opening a name
 * again gives the same box with its records.
 */
#include "platform/store/kvstore.h"

#include <map>

namespace orv {
namespace {

class MemoryBox final : public KeyValueBox {
public:
    std::optional<std::string> get(const std::string& key) override {
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    void set(const std::string& key, const std::string& value) override { values_[key] = value; }
    void remove(const std::string& key) override { values_.erase(key); }
    void clear() override { values_.clear(); }
    std::vector<std::string> keys() override {
        std::vector<std::string> out;
        out.reserve(values_.size());
        // The map's order makes the keys come out sorted, whatever order they were set in.
        for (const auto& kv : values_)
            out.push_back(kv.first);
        return out;
    }

private:
    std::map<std::string, std::string> values_;
};

class MemoryStore final : public KeyValueStore {
public:
    KeyValueBox& open(const std::string& boxName) override {
        auto& slot = boxes_[boxName];
        // A new name starts with a null slot.
        if (!slot) slot = std::make_unique<MemoryBox>();
        return *slot;
    }

private:
    std::map<std::string, std::unique_ptr<MemoryBox>> boxes_;
};

} // namespace

std::unique_ptr<KeyValueStore> makeMemoryStore() {
    return std::make_unique<MemoryStore>();
}

} // namespace orv
