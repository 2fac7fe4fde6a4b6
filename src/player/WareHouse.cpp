/*
 * Keeps a pile of boxes that grows on a timer and shrinks from the top. Init has to supply the
 * save string first, because the key of the stored count is built from it. Restoring adds boxes
 * without counting them again, since the store already holds their number.
 */
#include "player/WareHouse.h"

#include <algorithm>

#include "economy/SavedCounter.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"

namespace shopfloor {

void WareHouse::Init(const std::string& saves) {
    savestr = saves;
    if (!engine::Prefs::HasKey(SavedCountKey()))
        engine::Prefs::SetInt(SavedCountKey(), 0);
    LoadLastData();
}

void WareHouse::LoadLastData() {
    StartRoutine(PutItemOnGround(engine::Prefs::GetInt(SavedCountKey()), false, 0));
}

void WareHouse::Update() {
    // Time also gathers while the pile is full, so after a long wait the next Update refills a
    // freed place at once.
    curspawntime += scene().time.deltaTime;
    if (curspawntime >= spawntime && curItemCount < maxItemCarry) {
        curspawntime = 0;
        StartRoutine(PutItemOnGround(1, true, 0.08f));
    }
}

engine::Routine WareHouse::PutItemOnGround(int itmNum, bool savenow, float t) {
    for (int i = 0; i < itmNum; ++i) {
        engine::GameObject* box = scene().Instantiate(foodTemplate, putpos.get());
        if (box)
            box->transform().SetLocalEulerAngles({0, 0, 0});
        // The cell is claimed before the wait below, so routines running side by side get
        // different cells.
        const int n = curItemCount;
        curItemCount = n + 1;
        if (savenow)
            AutoSaveData(SavedCountKey(), 1);
        if (box)
            box->transform().SetLocalPosition(CellPosition(n));
        itms.emplace_back(box);
        co_await engine::Wait(t);
    }
}

glm::vec3 WareHouse::CellPosition(int n) const {
    // A zero-wide grid would divide by zero; it lays out as one box wide.
    const int columns = std::max(1, x);
    const int rows = std::max(1, y);
    // With x = 4 and y = 8, n = 37 gives column 1, row 9 % 8 = 1 and layer 37 / 32 = 1; the
    // default spacing turns that into (0, 0.6, 0.45).
    const int c = n % columns;
    const int r = (n / columns) % rows;
    const int l = n / (columns * rows);
    return {长 * static_cast<float>(c - 1), 高 * static_cast<float>(l), 宽 * static_cast<float>(r)};
}

engine::GameObject* WareHouse::PlayerCollectItm() {
    if (curItemCount <= 0 || itms.empty())
        return nullptr;
    engine::GameObject* box = itms.back().get();
    itms.pop_back();
    curItemCount -= 1;
    AutoSaveData(SavedCountKey(), -1);
    return box;
}

void WareHouse::AutoSaveData(const std::string& str, int num) const {
    AddToCounter(str, num);
}

}  // namespace shopfloor
