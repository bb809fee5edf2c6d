#pragma once

#include <QString>

// Modulo-11 check digits. Both accept the digits alone or the text typed with its mask.
bool CnpjValido(const QString& cnpj);
bool CpfValido(const QString& cpf);

// Empty when valid, otherwise the message to show.
QString ValidaCnpj(const QString& cnpj);
QString ValidaCpf(const QString& cpf);
