#pragma once
#include <functional>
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
    /// Remembers writes that belong together: they become durable in one
    /// commit, or not at all.
    virtual void WriteGroup(const PrefEntries& group) = 0;
    /// Makes every write so far durable before returning (clean exit);
    /// false when some of them could not be saved.
    virtual bool Close() = 0;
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

    /// The value under `key` as it is held, of whichever type; null when missing.
    const PrefValue* Find(std::string_view key) const;
    /// Every key with its value, sorted by key.
    PrefEntries Entries() const;
    /// Flushes the backend; the store stays readable and writable in memory.
    /// False when some writes could not be saved (the disk stays full or broken).
    bool Close();
    /// Lets a backend without a thread of its own commit what is due.
    void CommitDue();

    /// Between the two, writes change memory at once but reach the backend
    /// together at the end, as one group (see `Prefs::Batch`). Nested pairs
    /// hand over at the outermost end.
    void BeginBatch();
    void EndBatch();
    /// Called after each hand-over to the backend: a write outside a batch,
    /// or a batch's end. Tests make the backend commit there, so that they
    /// see every state the disk can ever hold.
    void OnHandOver(std::function<void()> hook) { handOverHook_ = std::move(hook); }

private:
    void Set(std::string_view key, PrefValue value);
    void HandOverBatch();

    std::map<std::string, PrefValue, std::less<>> values_;
    std::unique_ptr<PrefsBackend> backend_;
    int batchDepth_ = 0;
    PrefEntries batch_;
    std::function<void()> handOverHook_;
};

/// The store the running game reads and writes, reached from anywhere as the
/// game's preference calls are. Until `Use` is called it is an in-memory store.
class Prefs {
public:
    /// Writes that belong together (money taken from the wallet and put into
    /// a zone) for as long as it lives: whatever moment the store commits,
    /// the disk holds all of them or none.
    class Batch {
    public:
        Batch() : store_(store()) { store_.BeginBatch(); }
        ~Batch() { store_.EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        PrefsStore& store_;
    };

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
