#pragma once
// The answer of a rule that refuses a record: the field to focus and the message to show.

#include <QString>

struct Recusa {
    QString campo;     // the field at fault (a column name, or the object name of its widget)
    QString mensagem;  // shown as is
    bool operator==(const Recusa&) const = default;
};
