/*
 * Keeps the player's money and the staff levels in the store and shows them on the wallet and the
 * staff panel. Awake writes the first-start values, then Start draws the money and begins the
 * routine that recreates the hired staff. A purchase goes from a click handler through Buy, which
 * takes the money, to RaiseLevel, which adds the level and redraws the panel. Money and levels are
 * read from the store at each use, so no member copy can fall behind.
 */
#include "economy/SaveManager.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "economy/MoneyAmount.h"
#include "economy/SavedCounter.h"
#include "engine/Log.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"
#include "presentation/MultiHaptic.h"

namespace shopfloor {

engine::Ref<SaveManager> SaveManager::instance;
const std::array<std::string, 9> SaveManager::symbol = {"",   "K",  "M",  "B", "T",
                                                        "aa", "ab", "ac", "ad"};

namespace {

constexpr const char* kMoney = "Money";
// Staff levels and the number hired stop here: the panel shows "-Max-".
constexpr int kTopLevel = 5;

// Whole-number conversion as the short-number format needs it: floor, held
// inside the 32-bit range.
int FloorToInt(float value) {
    // Compared as double, which holds both int limits exactly; a float would round 2147483647 up
    // to 2147483648.
    const double floored = std::floor(static_cast<double>(value));
    if (floored >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (floored <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(floored);
}

// At most seven significant digits, no trailing zeros, no grouping.
std::string GeneralFloat(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    return buffer;
}

std::string LevelText(int level, const std::string& below) {
    return level < kTopLevel ? below : "-Max-";
}

}  // namespace

void SaveManager::Awake() {
    instance = this;
    // The "Level" key marks a store that was set up before, so the starting 200 is not given
    // again. The staff keys have their own check and are filled in even when "Level" already
    // exists.
    if (!engine::Prefs::HasKey("Level")) {
        engine::Prefs::SetInt("Level", 1);
        engine::Prefs::SetString(kMoney, "200");
    }
    if (!engine::Prefs::HasKey("helpernum")) {
        engine::Prefs::SetInt("helpernum", 0);
        engine::Prefs::SetInt("helperspeed", 1);
        engine::Prefs::SetInt("helpercarry", 1);
    }
    // Without a camera offset there is no depth to keep, and writing one
    // would pin a later scene's camera to it.
    if (!offsets)
        return;
    if (engine::Prefs::HasKey("zz")) {
        offsets->m_Offset = {
            0, 0, engine::Prefs::GetFloatWithin("zz", zzMin, zzMax, offsets->m_Offset.z)};
    } else {
        engine::Prefs::SetFloat("zz", offsets->m_Offset.z);
    }
}

void SaveManager::Start() {
    UpdateMoneyText();
    StartRoutine(开始游戏产出已有员工());
}

std::int64_t SaveManager::MyMoney() const {
    return ReadMoney(kMoney);
}

bool SaveManager::HaveMoney() const {
    // An unreadable amount counts as an empty wallet.
    return MoneyText(kMoney) != "0" && MoneyReadable(kMoney);
}

void SaveManager::UpdateMoney(std::int64_t num) {
    // With 200 in the wallet, -200 passes and leaves 0, while -350 would give -150 and changes
    // nothing. An unreadable wallet counts as 0, so a spend never replaces its text.
    if (num < 0 && SaturatingAdd(MyMoney(), num) < 0)
        return;
    // An unreadable amount is kept as it is until a real change replaces it.
    if (num != 0 || MoneyReadable(kMoney))
        WriteMoney(kMoney, SaturatingAdd(MyMoney(), num));
    UpdateMoneyText();
}

void SaveManager::UpdateMoneyText() {
    if (moneyText)
        moneyText->text = NumDispose(MyMoney(), 1);
}

std::string SaveManager::NumDispose(std::int64_t num, int digit) {
    float f = static_cast<float>(num);
    std::size_t i = 0;
    // 1234567 is divided twice to 1.234567 with i = 2, which one decimal place turns into "1.2M".
    // Amounts below 1000, negative ones included, stay undivided. The largest 64-bit amount takes
    // six divisions and ends at "ab", inside the table.
    if (num >= 1000) {
        do {
            f /= 1000.0f;
            ++i;
        } while (f >= 1000.0f);
    }
    if (i < symbol.size())
        return GeneralFloat(Round(f, digit)) + symbol[i];
    engine::Log::Error("超出单位表中的最大单位");
    return std::to_string(num);
}

std::string SaveManager::PriceText(std::int64_t num, int digit) {
    // Appended, not "$" + ...: GCC 12 at -O3 warns falsely about the inlined prepend.
    std::string price = "$";
    price += NumDispose(num, digit);
    return price;
}

float SaveManager::Round(float value, int digits) {
    const float a = std::pow(10.0f, static_cast<float>(digits));
    // For 1.25 and one digit, 12.5 + 0.5 floors to 13 and gives 1.3.
    return static_cast<float>(FloorToInt(0.5f + value * a)) / a;
}

namespace {

struct StaffRow {
    const char* key;
    std::int64_t SaveManager::*cashbase;
};

}  // namespace

std::optional<std::int64_t> SaveManager::NextPrice(StaffPurchase what) const {
    // Indexed by the value of StaffPurchase, so the rows must keep the order of that enum.
    static constexpr StaffRow rows[] = {{"helpernum", &SaveManager::cashbase1},
                                        {"helperspeed", &SaveManager::cashbase2},
                                        {"helpercarry", &SaveManager::cashbase3}};
    const StaffRow& row = rows[static_cast<int>(what)];
    const int level = engine::Prefs::GetInt(row.key);
    // A level the panel shows as "-Max-" is not for sale.
    if (level >= kTopLevel)
        return std::nullopt;
    // The base times the level being bought: the first hire costs 800 * 1, the third 800 * 3 =
    // 2400, and speed from level 1 to 2 costs 350 * 2 = 700.
    return SaturatingMultiply(this->*row.cashbase, level + 1LL);
}

bool SaveManager::Buy(StaffPurchase what) {
    const std::optional<std::int64_t> price = NextPrice(what);
    // UpdateMoney ignores a spend it cannot cover without telling the caller, so the wallet must
    // be checked before true is returned.
    if (!price || MyMoney() < *price)
        return false;
    UpdateMoney(-*price);
    return true;
}

void SaveManager::HR_点击雇佣() {
    {
        // The price and what it bought are saved in one commit.
        engine::Prefs::Batch purchase;
        if (!Buy(StaffPurchase::hire))
            return;
        // Must follow Buy, which prices from the current level: raised first, the first hire would
        // cost 1600 instead of 800.
        SetHelperNum();
    }
    SpawnHelper();
}

void SaveManager::SpawnHelper() {
    engine::GameObject* member = scene().Instantiate(helper);
    if (member && heplerSpawn)
        member->transform().SetPosition(heplerSpawn->position());
}

void SaveManager::HR_点击升级速度() {
    engine::Prefs::Batch purchase;
    if (Buy(StaffPurchase::speed))
        SetHelperSpeed();
}

void SaveManager::HR_点击升级搬运() {
    engine::Prefs::Batch purchase;
    if (Buy(StaffPurchase::carry))
        SetHelperCarry();
}

void SaveManager::RaiseLevel(const char* key) {
    MultiHaptic::HapTic(2);
    AddToCounter(key, 1);
    UpdateHrPanel();
}

void SaveManager::SetHelperNum() {
    RaiseLevel("helpernum");
}
void SaveManager::SetHelperSpeed() {
    RaiseLevel("helperspeed");
}
void SaveManager::SetHelperCarry() {
    RaiseLevel("helpercarry");
}

void SaveManager::ShowPrice(engine::Text* text, std::int64_t cashbase, const char* key) const {
    if (!text)
        return;
    // The same formula as in NextPrice; change both together, or the panel shows a price that Buy
    // does not charge. The 64-bit 1 keeps the sum from overflowing int.
    const std::int64_t price = SaturatingMultiply(cashbase, engine::Prefs::GetInt(key) + 1LL);
    text->text = NumDispose(price, 1);
    text->color = MyMoney() < price ? engine::Color::Red() : engine::Color::Black();
}

void SaveManager::UpdateHrPanel() {
    const int hired = engine::Prefs::GetInt("helpernum");
    // Three hired show "3/5" and five show "-Max-"; the "/5" is written out, so it must change
    // along with kTopLevel.
    if (helperNumText)
        helperNumText->text = LevelText(hired, std::to_string(hired) + "/5");
    const int speed = engine::Prefs::GetInt("helperspeed");
    if (helperSpeedText)
        helperSpeedText->text = LevelText(speed, "Level " + std::to_string(speed));
    const int carry = engine::Prefs::GetInt("helpercarry");
    if (helperCarryText)
        helperCarryText->text = LevelText(carry, "Level " + std::to_string(carry));
    ShowPrice(helperNumUpText.get(), cashbase1, "helpernum");
    ShowPrice(helperSpeedUpText.get(), cashbase2, "helperspeed");
    ShowPrice(helperCarryUpText.get(), cashbase3, "helpercarry");
}

engine::Routine SaveManager::开始游戏产出已有员工() {
    for (int i = 0; i < engine::Prefs::GetInt("helpernum"); ++i) {
        SpawnHelper();
        // Spaces the helpers out: five of them appear over about 0.4 s.
        co_await engine::Wait(0.1f);
    }
}

}  // namespace shopfloor
