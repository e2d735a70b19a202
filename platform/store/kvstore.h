#pragma once
// Persistent key-value store organised in named boxes. Every write is
// durable when the call returns ("automatic saving").
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orv {

// Records written as one: each key with its new value, nothing to remove it.
using BoxWrites = std::vector<std::pair<std::string, std::optional<std::string>>>;

class KeyValueBox {
public:
    virtual ~KeyValueBox() = default;
    [[nodiscard]] virtual std::optional<std::string> get(const std::string& key) = 0;
    virtual void set(const std::string& key, const std::string& value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void clear() = 0;
    [[nodiscard]] virtual std::vector<std::string> keys() = 0;
    // Every record of `writes`, in their order, as one write: a box kept on
    // disk keeps all of them or none, whatever ends the process (one in
    // memory simply sets them in turn).
    virtual void write(const BoxWrites& writes) {
        for (const auto& [key, value] : writes) {
            if (value)
                set(key, *value);
            else
                remove(key);
        }
    }
};

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // Opens the named box, creating it when absent. The box lives as long
    // as the store.
    virtual KeyValueBox& open(const std::string& boxName) = 0;
    // False while writes are only kept in memory (the file cannot be written):
    // they read back for the rest of the run but are gone after it.
    [[nodiscard]] virtual bool keepsWrites() const { return true; }
};

// Told, once per store, when progress stops being kept on disk, so the player
// can be told.
class StoreNotice {
public:
    virtual ~StoreNotice() = default;
    virtual void progressNotKept() = 0;
};

// The store in the documents directory (SQLite), and one kept in memory
// for tests. `notice` (not owned, may be null) must outlive the store.
std::unique_ptr<KeyValueStore> makeSqliteStore(const std::string& databasePath,
                                               StoreNotice* notice = nullptr);
std::unique_ptr<KeyValueStore> makeMemoryStore();

} // namespace orv
