/*
 * Validates CNPJ and CPF numbers by their two modulo-11 check digits. The text is reduced to its
 * digits, with only dots, slashes, hyphens and spaces allowed as punctuation; then the length is
 * checked, and confere rebuilds each check digit from a weighted sum of the digits before it and
 * compares it with the typed one. The boolean forms only test that the message is empty.
 */
#include "common/Cnpj.h"

#include <QList>

namespace {

// The digits of a document typed with or without its punctuation; empty when anything else is present.
QString digitosDocumento(const QString& texto) {
    QString digitos;
    for (const QChar c : texto) {
        if (c >= u'0' && c <= u'9')
            digitos.append(c);
        else if (c != u'.' && c != u'/' && c != u'-' && c != u' ')
            return {};
    }
    return digitos;
}

// Uses the first pesos.size() digits; a remainder of 0 or 1 gives digit 0, otherwise 11 minus it:
// sum 100 leaves 1 and gives 0, sum 105 leaves 6 and gives 5.
int digitoVerificador(const QString& digitos, const QList<int>& pesos) {
    int soma = 0;
    for (qsizetype i = 0; i < pesos.size(); ++i) soma += digitos.at(i).digitValue() * pesos.at(i);
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Refuses repeated-digit numbers such as 11111111111, whose check digits would match; needs a
// non-empty string, which the length checks guarantee.
bool todosIguais(const QString& digitos) {
    return digitos.count(digitos.front()) == digitos.size();
}

// n is the number of weights for the first check digit, so the check digits sit at n and n+1 (12
// and 13 for CNPJ, 9 and 10 for CPF); the second weight list is one longer and so includes the
// first check digit.
bool confere(const QString& digitos, const QList<int>& pesos1, const QList<int>& pesos2) {
    const qsizetype n = pesos1.size();
    return !todosIguais(digitos) && digitos.at(n).digitValue() == digitoVerificador(digitos, pesos1) &&
           digitos.at(n + 1).digitValue() == digitoVerificador(digitos, pesos2);
}

const QList<int> pesosCnpj1{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const QList<int> pesosCnpj2{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2};
const QList<int> pesosCpf1{10, 9, 8, 7, 6, 5, 4, 3, 2};
const QList<int> pesosCpf2{11, 10, 9, 8, 7, 6, 5, 4, 3, 2};

}  // namespace

QString ValidaCnpj(const QString& cnpj) {
    const QString digitos = digitosDocumento(cnpj);
    // The length is checked first so confere never reads past the end of the digits.
    if (digitos.size() != 14) return QStringLiteral("CNPJ deve ter 14 dígitos. (Apenas números)");
    if (!confere(digitos, pesosCnpj1, pesosCnpj2)) return QStringLiteral("CNPJ inválido.");
    return {};
}

QString ValidaCpf(const QString& cpf) {
    const QString digitos = digitosDocumento(cpf);
    if (digitos.size() != 11) return QStringLiteral("CPF deve ter 11 dígitos. (Apenas números)");
    if (!confere(digitos, pesosCpf1, pesosCpf2)) return QStringLiteral("CPF inválido.");
    return {};
}

bool CnpjValido(const QString& cnpj) {
    return ValidaCnpj(cnpj).isEmpty();
}

bool CpfValido(const QString& cpf) {
    return ValidaCpf(cpf).isEmpty();
}
