/*
 * Returns the template's name, or a static empty string without data.
 */
#include "engine/Prefab.h"

namespace engine {

const std::string& Prefab::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

}  // namespace engine
