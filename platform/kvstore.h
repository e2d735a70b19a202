#pragma once
// Persistent key-value store organised in named boxes. Every write is
// durable when the call returns ("automatic saving").
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace orv {

class KeyValueBox {
public:
    virtual ~KeyValueBox() = default;
    [[nodiscard]] virtual std::optional<std::string> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void clear() = 0;
    [[nodiscard]] virtual std::vector<std::string> keys() = 0;
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // Opens the named box, creating it when absent. The box lives as long
    // as the store.
    virtual KeyValueBox& open(const std::string& boxName) = 0;
};

// The store in the documents directory (SQLite), and one kept in memory
// for tests.
std::unique_ptr<KeyValueStore> makeSqliteStore(const std::string& databasePath);
std::unique_ptr<KeyValueStore> makeMemoryStore();

} // namespace orv
