#pragma once
// The registries use the common refusal of the rule rooms.

#include "common/Recusa.h"

namespace registries {
using ::Recusa;
}  // namespace registries
