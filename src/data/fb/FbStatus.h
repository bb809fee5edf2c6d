#pragma once
// Inside the access layer only: the engine's status turned into fb::Error.

#include "data/fb/Firebird.h"

#include <firebird/Interface.h>

namespace fb::detail {

Error erroDoStatus(const Firebird::FbException& e);

}  // namespace fb::detail
