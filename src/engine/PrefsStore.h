#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

/// One saved value: a 32-bit int, a 32-bit float or a text.
using PrefValue = std::variant<int, float, std::string>;
using PrefEntries = std::vector<std::pair<std::string, PrefValue>>;

/// Where a store's writes go to last beyond the run. The store calls it on
/// the frame thread; an implementation must not block there.
class PrefsBackend {
public:
    virtual ~PrefsBackend() = default;
    /// Remembers that `key` now holds `value`; made durable later.
    virtual void Write(const std::string& key, const PrefValue& value) = 0;
    /// Makes every write so far durable before returning (clean exit).
    virtual void Close() = 0;
    /// Commits the writes whose time has come, for a backend with no thread
    /// of its own to do so (a build without threads calls it from a timer).
    virtual void CommitDue() {}
};

/// The key-value preference store. Reads come from memory; writes change
/// memory at once and are handed to the backend, if there is one.
class PrefsStore {
public:
    /// An in-memory store (tests, and the fallback when nothing else is set).
    PrefsStore() = default;
    /// A store that starts with `entries` and persists through `backend`.
    PrefsStore(PrefEntries entries, std::unique_ptr<PrefsBackend> backend);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    bool HasKey(std::string_view key) const;
    /// The int under `key`; 0 when the key is missing or holds another type.
    int GetInt(std::string_view key) const;
    /// The float under `key`; 0 when the key is missing or holds another type.
    float GetFloat(std::string_view key) const;
    /// The text under `key`; empty when the key is missing or holds another type.
    std::string GetString(std::string_view key) const;
    /// The float under `key` when it is finite and within [low, high]; else
    /// `fallback`, with one warning naming the key. For saved values the game
    /// cannot survive out of range, such as a place or a camera depth.
    float GetFloatWithin(std::string_view key, float low, float high, float fallback) const;

    /// Each set replaces the key's value and, if it differs, its type.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    /// Every key with its value, sorted by key.
    PrefEntries Entries() const;
    /// Flushes the backend; the store stays readable and writable in memory.
    void Close();
    /// Lets a backend without a thread of its own commit what is due.
    void CommitDue();

private:
    void Set(std::string_view key, PrefValue value);
    const PrefValue* Find(std::string_view key) const;

    std::map<std::string, PrefValue, std::less<>> values_;
    std::unique_ptr<PrefsBackend> backend_;
};

/// The store the running game reads and writes, reached from anywhere as the
/// game's preference calls are. Until `Use` is called it is an in-memory store.
class Prefs {
public:
    static PrefsStore& store();
    /// Makes `store` the current one; null returns to the built-in memory store.
    static void Use(PrefsStore* store);

    static bool HasKey(std::string_view key) { return store().HasKey(key); }
    static int GetInt(std::string_view key) { return store().GetInt(key); }
    static float GetFloat(std::string_view key) { return store().GetFloat(key); }
    static std::string GetString(std::string_view key) { return store().GetString(key); }
    static float GetFloatWithin(std::string_view key, float low, float high, float fallback) {
        return store().GetFloatWithin(key, low, high, fallback);
    }
    static void SetInt(std::string_view key, int value) { store().SetInt(key, value); }
    static void SetFloat(std::string_view key, float value) { store().SetFloat(key, value); }
    static void SetString(std::string_view key, std::string_view value) {
        store().SetString(key, value);
    }
};

}  // namespace engine
