/*
 * Keeps preferences in an ordered map in memory and passes changes on to an optional backend.
 * Reads use the map alone, so a new value shows at once, even inside an open batch. The typed
 * setters share one path, which writes through or queues until the outermost batch ends or the
 * store closes.
 */
#include "engine/PrefsStore.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

PrefsStore::PrefsStore(PrefEntries entries, std::unique_ptr<PrefsBackend> backend)
    : backend_(std::move(backend)) {
    // For a repeated key the last entry wins. Filling the map directly, not through `Set`, keeps
    // loaded values from being written back.
    for (auto& [key, value] : entries)
        values_.insert_or_assign(std::move(key), std::move(value));
}

PrefsStore::~PrefsStore() {
    Close();
}

const PrefValue* PrefsStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool PrefsStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

int PrefsStore::GetInt(std::string_view key) const {
    const PrefValue* value = Find(key);
    // `get_if` converts nothing: a saved float 2.5 read as an int gives 0, not 2.
    const int* v = value ? std::get_if<int>(value) : nullptr;
    return v ? *v : 0;
}

float PrefsStore::GetFloat(std::string_view key) const {
    const PrefValue* value = Find(key);
    const float* v = value ? std::get_if<float>(value) : nullptr;
    return v ? *v : 0.0f;
}

std::string PrefsStore::GetString(std::string_view key) const {
    const PrefValue* value = Find(key);
    const std::string* v = value ? std::get_if<std::string>(value) : nullptr;
    return v ? *v : std::string();
}

float PrefsStore::GetFloatWithin(std::string_view key, float low, float high,
                                 float fallback) const {
    const float value = GetFloat(key);
    // A missing key arrives here as 0, so it passes for [0, 5] but warns and falls back for [1,
    // 5].
    if (std::isfinite(value) && value >= low && value <= high)
        return value;
    Log::Warning("Prefs: saved '{}' = {} is outside [{}, {}]; using {}", Log::Clip(key), value, low,
                 high, fallback);
    return fallback;
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Set(key, value);
}
void PrefsStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

void PrefsStore::Set(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end())
        it = values_.emplace(std::string(key), PrefValue{}).first;
    it->second = std::move(value);
    if (!backend_)
        return;
    if (batchDepth_ > 0) {
        // Repeated keys are not merged; they stay in call order, so the latest value comes last in
        // the group.
        batch_.emplace_back(it->first, it->second);
        return;
    }
    backend_->Write(it->first, it->second);
    if (handOverHook_)
        handOverHook_();
}

void PrefsStore::BeginBatch() {
    ++batchDepth_;
}

void PrefsStore::EndBatch() {
    if (--batchDepth_ == 0)
        HandOverBatch();
}

void PrefsStore::HandOverBatch() {
    // The queue fills only when there is a backend, so past this check `backend_` is not null.
    if (batch_.empty())
        return;
    backend_->WriteGroup(batch_);
    batch_.clear();
    if (handOverHook_)
        handOverHook_();
}

PrefEntries PrefsStore::Entries() const {
    return PrefEntries(values_.begin(), values_.end());
}

bool PrefsStore::Close() {
    if (!backend_)
        return true;
    // A batch still open at a close is whole as far as it went.
    HandOverBatch();
    return backend_->Close();
}

void PrefsStore::CommitDue() {
    if (backend_)
        backend_->CommitDue();
}

namespace {
PrefsStore*& CurrentStore() {
    static PrefsStore* current = nullptr;
    return current;
}
}  // namespace

PrefsStore& Prefs::store() {
    static PrefsStore fallback;
    PrefsStore* current = CurrentStore();
    return current ? *current : fallback;
}

void Prefs::Use(PrefsStore* store) {
    // Only the pointer is kept: the store must outlive its time as the current one.
    CurrentStore() = store;
}

}  // namespace engine
