// The shop's layout file on arbitrary bytes: any text gives a layout or one
// line naming the file and what is wrong, never a crash or an exception.
#include "FuzzInput.h"
#include "shop/scene/ShopLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fuzzing::InputFolder folder;
    shopfloor::shop::LoadShopLayout(folder.Write("shop.json", data, size));
    return 0;
}
