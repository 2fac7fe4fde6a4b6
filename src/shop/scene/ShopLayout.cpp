/*
 * Turns JSON text into a checked `ShopLayout`, or into one line naming the file and the field at
 * fault. The small readers at the top each check one value and throw `BadField` with its path;
 * `ReadLayout` strings them together, and `ParseShopLayout` turns whatever they throw into a
 * `LayoutLoad`. Parsing runs first with a `FieldTracker` listening, since repeated keys and
 * oversized numbers have to be caught while the text is still being read. `LoadShopLayout` puts
 * the file checks in front of this, and `ShippedLayout` keeps one loaded result for the rest of
 * the run.
 */
#include "shop/scene/ShopLayout.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

namespace shopfloor::shop {
namespace {

using nlohmann::json;

/// Why the file cannot be played: the field's path in the file and what is wrong with it.
struct BadField {
    std::string field;
    std::string problem;
};

// An empty path stands for the top level, so its keys carry no leading dot: "floor" there, then
// "floor.size" one level down.
std::string Inside(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// Indexes count from 0, as in the file's lists: the second register's zone is
// "registers[1].unlock".
std::string At(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// The result points into `object`, so the parsed tree must outlive it. On a value that is not an
// object `find` also comes back empty, which would read as "is missing"; callers run `Object`
// first to get the right message.
const json& Member(const json& object, const std::string& path, const char* key) {
    const auto found = object.find(key);
    if (found == object.end())
        throw BadField{Inside(path, key), "is missing"};
    return *found;
}

const json& Object(const json& value, const std::string& field) {
    if (!value.is_object())
        throw BadField{field, "must be an object"};
    return value;
}

// The size is checked before any entry is read, so an overlong list is reported as a whole and not
// by a fault in one of its entries.
const json& List(const json& value, const std::string& field, std::size_t most) {
    if (!value.is_array())
        throw BadField{field, "must be a list"};
    if (value.size() > most) {
        throw BadField{field, "must hold at most " + std::to_string(most) + " entries (it holds " +
                                  std::to_string(value.size()) + ")"};
    }
    return value;
}

float Number(const json& value, const std::string& field) {
    if (!value.is_number())
        throw BadField{field, "must be a number"};
    // The range is tested on the double, before narrowing, so the cast to float below cannot
    // overflow. Both ends, -1000000 and 1000000, are accepted.
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > 1e6)
        throw BadField{field, "must be a number between -1000000 and 1000000"};
    return static_cast<float>(number);
}

std::int64_t Whole(const json& value, const std::string& field, std::int64_t atLeast) {
    // A number written with a fraction or an exponent, such as 5.0, is stored as floating point
    // and refused here, even when its value is whole.
    if (!value.is_number_integer())
        throw BadField{field, "must be a whole number"};
    // The parser keeps non-negative integers as unsigned 64-bit values. Without this test
    // 9223372036854775808, one past the signed maximum, would turn negative in the conversion
    // below and be reported as too small.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() >
            static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        throw BadField{field, "is too large"};
    const std::int64_t number = value.get<std::int64_t>();
    if (number < atLeast) {
        throw BadField{field, "must be at least " + std::to_string(atLeast) + " (it is " +
                                  std::to_string(number) + ")"};
    }
    return number;
}

// The upper bound is tested while the number still has 64 bits, so the cast to int cannot lose
// anything.
int Count(const json& value, const std::string& field, int atLeast) {
    const std::int64_t number = Whole(value, field, atLeast);
    if (number > 100000)
        throw BadField{field, "must be at most 100000"};
    return static_cast<int>(number);
}

std::string Text(const json& value, const std::string& field) {
    // The type test must come first: `get<std::string>` throws the library's own error on any
    // other type, and that error would not name the field.
    if (!value.is_string() || value.get<std::string>().empty())
        throw BadField{field, "must be a non-empty text"};
    return value.get<std::string>();
}

glm::vec3 Point(const json& value, const std::string& field) {
    if (!value.is_array() || value.size() != 3)
        throw BadField{field, "must be a list of three numbers [x, y, z]"};
    return {Number(value[0], At(field, 0)), Number(value[1], At(field, 1)),
            Number(value[2], At(field, 2))};
}

DeviceKind Kind(const json& value, const std::string& field) {
    const std::string name = value.is_string() ? value.get<std::string>() : "";
    // The condition asks whether a kind was found, not which one, so a kind whose underlying value
    // is 0 passes as well.
    if (const std::optional<DeviceKind> kind = KindFromName(name))
        return *kind;
    throw BadField{field, "must be \"iphone\", \"ipad\" or \"mac\""};
}

/// Reads the layout field by field; each reader knows the path of what it reads.
class Reader {
public:
    explicit Reader(glm::vec3 floorSize) : floorSize_(floorSize) {}

    // Half the floor's size is the limit because the floor is centred on the origin: on a 30 by 40
    // floor x runs from -15 to 15 and z from -20 to 20, edges included. The height, y, is not
    // tested.
    glm::vec3 FloorPoint(const json& object, const std::string& path, const char* key) const {
        const std::string field = Inside(path, key);
        const glm::vec3 point = Point(Member(object, path, key), field);
        if (std::abs(point.x) > floorSize_.x / 2 || std::abs(point.z) > floorSize_.z / 2)
            throw BadField{field, "lies outside the walls"};
        return point;
    }

    /// The zone in `value`, lying at `position`.
    UnlockPlace Zone(const json& value, const std::string& path, glm::vec3 position) {
        const json& zone = Object(value, path);
        UnlockPlace place;
        place.savestr = UniqueSaveString(zone, path, "unlock zone");
        place.position = position;
        place.解锁次数 = Count(Member(zone, path, "解锁次数"), Inside(path, "解锁次数"), 1);
        // The number of steps is the least price, so each step can cost at least 1. With 解锁次数 at
        // 10, a `needVale` of 5 is refused as "must be at least 10 (it is 5)". This is why the
        // steps are read before the price.
        place.needVale =
            Whole(Member(zone, path, "needVale"), Inside(path, "needVale"), place.解锁次数);
        return place;
    }

    PilePlace Pile(const json& value, const std::string& path) {
        const json& pile = Object(value, path);
        PilePlace place;
        place.type = Kind(Member(pile, path, "type"), Inside(path, "type"));
        place.savestr = Text(Member(pile, path, "savestr"), Inside(path, "savestr"));
        // `insert` reports false when the string is already in the set, so the test and the record
        // are one step. The later pile of the two is the one named in the error.
        if (!pileSaves_.insert(place.savestr).second)
            throw BadField{Inside(path, "savestr"), "is the save string of another stock pile"};
        place.position = FloorPoint(pile, path, "position");
        place.maxItemCarry =
            Count(Member(pile, path, "maxItemCarry"), Inside(path, "maxItemCarry"), 0);
        place.x = Count(Member(pile, path, "x"), Inside(path, "x"), 1);
        place.y = Count(Member(pile, path, "y"), Inside(path, "y"), 1);
        return place;
    }

private:
    // Desk zones and register zones both come through here and share one set, so a register's zone
    // cannot reuse a desk's save string.
    std::string UniqueSaveString(const json& zone, const std::string& path, const char* what) {
        std::string savestr = Text(Member(zone, path, "savestr"), Inside(path, "savestr"));
        if (!zoneSaves_.insert(savestr).second)
            throw BadField{Inside(path, "savestr"),
                           std::string("is the save string of another ") + what};
        return savestr;
    }

    glm::vec3 floorSize_;
    // These sets fill up as the file is read, so one `Reader` must serve a whole layout, and a new
    // layout needs a new `Reader`.
    std::set<std::string> zoneSaves_;
    std::set<std::string> pileSaves_;
};

glm::vec3 FloorSize(const json& root) {
    const json& floor = Object(Member(root, "", "floor"), "floor");
    const glm::vec3 size = Point(Member(floor, "floor", "size"), "floor.size");
    // Width and depth need at least 1, while the thickness only has to be above 0, so a thin slab
    // such as 0.2 is accepted.
    if (size.x < 1 || size.y <= 0 || size.z < 1)
        throw BadField{"floor.size", "must be at least 1 wide, above 0 thick and at least 1 deep"};
    return size;
}

std::vector<WallPiece> Walls(const json& root) {
    std::vector<WallPiece> walls;
    const json& list = List(Member(root, "", "walls"), "walls", LayoutLimits::kWalls);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string path = At("walls", i);
        const json& wall = Object(list[i], path);
        WallPiece piece;
        piece.name = Text(Member(wall, path, "name"), Inside(path, "name"));
        piece.center = Point(Member(wall, path, "center"), Inside(path, "center"));
        piece.size = Point(Member(wall, path, "size"), Inside(path, "size"));
        if (piece.size.x <= 0 || piece.size.y <= 0 || piece.size.z <= 0)
            throw BadField{Inside(path, "size"), "must be above 0 on every axis"};
        walls.push_back(std::move(piece));
    }
    return walls;
}

ShopLayout ReadLayout(const json& root) {
    // Called for its check alone. Keys that no reader asks for are ignored.
    Object(root, "the top level");
    ShopLayout layout;
    // The floor comes first because the `Reader` measures every later floor point against its
    // size.
    layout.floorSize = FloorSize(root);
    Reader read(layout.floorSize);
    layout.walls = Walls(root);
    const json& player = Object(Member(root, "", "player"), "player");
    layout.playerStart = read.FloorPoint(player, "player", "start");
    layout.gao = Count(Member(player, "player", "gao"), "player.gao", 1);
    layout.entrance = read.FloorPoint(root, "", "entrance");
    layout.exit = read.FloorPoint(root, "", "exit");
    layout.moneyPile = read.FloorPoint(root, "", "moneyPile");
    layout.staffZone = read.FloorPoint(root, "", "staffZone");

    // Piles must be read before desks: each desk is checked below against the kinds of the piles
    // already in the layout.
    const json& piles = List(Member(root, "", "piles"), "piles", LayoutLimits::kPiles);
    for (std::size_t i = 0; i < piles.size(); ++i)
        layout.piles.push_back(read.Pile(piles[i], At("piles", i)));

    const json& desks = List(Member(root, "", "desks"), "desks", LayoutLimits::kDesks);
    for (std::size_t i = 0; i < desks.size(); ++i) {
        const std::string path = At("desks", i);
        DeskPlace desk;
        // `Object` checks the entry here, before the first `Member` call on it, so an entry that
        // is no object is reported as such and not as lacking a type.
        desk.type = Kind(Member(Object(desks[i], path), path, "type"), Inside(path, "type"));
        desk.zone = read.Zone(desks[i], path, read.FloorPoint(desks[i], path, "position"));
        // One pile of the desk's kind is enough, and several desks may rely on the same pile.
        bool stocked = false;
        for (const PilePlace& pile : layout.piles)
            stocked = stocked || pile.type == desk.type;
        if (!stocked)
            throw BadField{Inside(path, "type"), "has no stock pile of its kind"};
        layout.desks.push_back(std::move(desk));
    }

    const json& registers =
        List(Member(root, "", "registers"), "registers", LayoutLimits::kRegisters);
    if (registers.empty())
        throw BadField{"registers", "must hold at least one cash register"};
    for (std::size_t i = 0; i < registers.size(); ++i) {
        const std::string path = At("registers", i);
        const json& entry = Object(registers[i], path);
        RegisterPlace place;
        place.position = read.FloorPoint(entry, path, "position");
        place.queuePlaces =
            Count(Member(entry, path, "queuePlaces"), Inside(path, "queuePlaces"), 1);
        // A register that is bought is built where its zone lies.
        if (const auto zone = entry.find("unlock"); zone != entry.end())
            place.zone = read.Zone(*zone, Inside(path, "unlock"), place.position);
        layout.registers.push_back(std::move(place));
    }
    return layout;
}

/// Follows the parser through the file: the path of the value it reads, and
/// the keys of each object open around it, so that a key given twice is
/// refused and a number the parser cannot hold is named by its field.
class FieldTracker {
public:
    // Called by the parser at each step. For `{"floor":{"size":[30,0.2,1e400]}}` the two numbers
    // before the last move the list's index to 2, so when the parser stops at 1e400 `Where` gives
    // "floor.size[2]".
    bool operator()(int, json::parse_event_t event, const json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
            case json::parse_event_t::array_start:
                // `Where()` runs before the push, so it still speaks for the surrounding container
                // and gives the path of the one now opening.
                open_.push_back({event == json::parse_event_t::array_start, Where(), {}, {}, 0});
                break;
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                // The closed container was itself a value of the one around it, so after the pop
                // the outer index moves on, just as after a plain value.
                open_.pop_back();
                Next();
                break;
            case json::parse_event_t::key: {
                Open& object = open_.back();
                // The key is stored before the duplicate test because `Where()` builds the error's
                // path from it.
                object.key = parsed.get<std::string>();
                if (!object.keys.insert(object.key).second)
                    throw BadField{Where(), "is given twice"};
                break;
            }
            case json::parse_event_t::value:
                Next();
                break;
        }
        // Returning false would make the parser drop the value from the result.
        return true;
    }

    /// The field being read; empty before the first value.
    std::string Where() const {
        if (open_.empty())
            return {};
        const Open& inner = open_.back();
        return inner.array ? At(inner.path, inner.next) : Inside(inner.path, inner.key);
    }

private:
    // One container still open. `keys` and `key` serve objects; `next`, the index of the entry
    // being read, serves lists.
    struct Open {
        bool array;
        std::string path;
        std::set<std::string> keys;
        std::string key;
        std::size_t next;
    };

    // Does nothing inside an object, where the next key event sets the place instead.
    void Next() {
        if (!open_.empty() && open_.back().array)
            ++open_.back().next;
    }

    std::vector<Open> open_;
};

}  // namespace

LayoutLoad ParseShopLayout(std::string_view text, const std::string& fileName) {
    json root;
    FieldTracker tracker;
    try {
        // The parser copies its callback; the reference wrapper makes the copies share this one
        // tracker, so the handler below can still ask it where parsing stopped.
        root = json::parse(text, std::ref(tracker));
    } catch (const BadField& bad) {
        return {std::nullopt, fileName + ": \"" + bad.field + "\" " + bad.problem};
    } catch (const json::out_of_range& error) {
        // A number beyond what a double holds (1e400), named by its field.
        return {std::nullopt, fileName + ": \"" + tracker.Where() + "\" holds " + error.what()};
    } catch (const json::exception& error) {
        return {std::nullopt, fileName + ": not a JSON file (" + error.what() + ")"};
    }
    try {
        return {ReadLayout(root), ""};
    } catch (const BadField& bad) {
        return {std::nullopt, fileName + ": \"" + bad.field + "\" " + bad.problem};
    } catch (const std::exception& error) {
        return {std::nullopt, fileName + ": cannot be read (" + error.what() + ")"};
    }
}

LayoutLoad LoadShopLayout(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::error_code error;
    // The overload with an error code does not throw; a failed lookup gives a status that counts
    // as not existing and ends in the line below.
    const std::filesystem::file_status status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status))
        return {std::nullopt, name + ": cannot be read"};
    // A pipe would block the start and a device might never end.
    if (!std::filesystem::is_regular_file(status))
        return {std::nullopt, name + ": is not a regular file (a folder, a pipe or a device)"};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {std::nullopt, name + ": cannot be read"};
    // One byte more than the limit tells a file that grew past it since.
    std::string text(LayoutLimits::kFileBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // A file shorter than the buffer ends the read with the end-of-file and fail bits set, which
    // is the normal case, so only `bad()` counts as a failure here.
    if (in.bad())
        return {std::nullopt, name + ": cannot be read (the disk failed to read it)"};
    // Cuts the buffer to the bytes really read; the zero bytes left over would otherwise reach the
    // parser as part of the text.
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > LayoutLimits::kFileBytes) {
        return {std::nullopt, name + ": is larger than " +
                                  std::to_string(LayoutLimits::kFileBytes >> 20) +
                                  " MiB, far more than a shop's layout"};
    }
    return ParseShopLayout(text, name);
}

// Order decides: the first candidate that is a regular file wins. Its content is not looked at, so
// a broken file beside the program is not passed over for the installed one.
std::optional<std::filesystem::path> FindLayoutFile(const std::filesystem::path& programFolder) {
    const std::filesystem::path candidates[] = {
        programFolder / "assets" / "shop.json",
        programFolder / ".." / "share" / "shopfloor" / "shop.json",
        std::filesystem::path(SHOPFLOOR_SOURCE_ASSETS) / "shop.json",
    };
    for (const std::filesystem::path& candidate : candidates) {
        std::error_code error;
        // With an error code a missing or unreachable path simply counts as no file, and the
        // search goes on.
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate;
    }
    return std::nullopt;
}

const ShopLayout& ShippedLayout() {
    // A static local is initialised on the first call only, even with several threads calling, and
    // the returned reference stays valid until the program exits.
    static const ShopLayout shipped = [] {
        LayoutLoad load =
            LoadShopLayout(std::filesystem::path(SHOPFLOOR_SOURCE_ASSETS) / "shop.json");
        if (!load.layout) {
            std::fprintf(stderr, "shopfloor: %s\n", load.error.c_str());
            std::abort();
        }
        return std::move(*load.layout);
    }();
    return shipped;
}

}  // namespace shopfloor::shop
