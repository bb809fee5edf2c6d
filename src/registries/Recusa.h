#pragma once
// The answer of a rule that refuses: the field to focus and the message to show.

#include <QString>

namespace registries {

struct Recusa {
    QString campo;
    QString mensagem;
    bool operator==(const Recusa&) const = default;
};

}  // namespace registries
