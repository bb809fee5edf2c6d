/*
 * Pure checks behind the correction dialogs. They map class codes to captions and back, compute
 * the first correctable date from the last file sent, and validate a new registro MS, a class
 * change and an inventory row. They also parse quantities typed in the Brazilian format into
 * fb::Decimal. Each validator returns the first failing Recusa, with its field name and message,
 * or nullopt.
 */
#include "movements/URegrasCorrecoes.h"

#include <QRegularExpression>

namespace movements {

QString ClasseComoTexto(const QString& classe) {
    if (classe == QLatin1String("A")) return QStringLiteral("ANTIMICROBIANO");
    if (classe == QLatin1String("C")) return QStringLiteral("CONTROLADO");
    return classe;
}

QString ClasseDoTexto(const QString& texto) {
    // Any first letter is upper-cased, not only A or C: " controlado " gives "C".
    return texto.trimmed().isEmpty() ? QString() : texto.trimmed().left(1).toUpper();
}

QDate DataLimiteCorrecao(const std::optional<UltimoEnvio>& ultimo, const QDate& dataInventario) {
    if (ultimo) {
        // A last file with status "R" reopens its whole period. Any other status opens from the
        // day after that period's end.
        if (ultimo->status == QLatin1String("R")) return ultimo->inicio;
        return ultimo->fim.addDays(1);
    }
    // An invalid inventory date falls back to the fixed zero date.
    return dataInventario.isValid() ? dataInventario : QDate(1899, 12, 30);
}

std::optional<Recusa> ValidarNovoRegistroMS(const QString& novoDigitos, const QString& classeSelecionada,
                                            const std::optional<QString>& classeDoNovo) {
    // The pattern is static, so it is compiled once.
    static const QRegularExpression treze(QStringLiteral("^[0-9]{13}$"));
    const QString campo = QStringLiteral("edtNovoRegistro");
    // The checks run in order, so "2123" gets the 13-digit message before the leading-digit one.
    if (!treze.match(novoDigitos).hasMatch())
        return Recusa{campo, QStringLiteral("O registro MS deve ter obrigatoriamente 13 dígitos!!!")};
    if (!novoDigitos.startsWith(QLatin1Char('1')))
        return Recusa{campo, QStringLiteral("O registro MS deve sempre começar com o número 1 (um)!!!")};
    // Classes are compared trimmed. A new registration with no class row passes.
    if (classeDoNovo && classeDoNovo->trimmed() != classeSelecionada.trimmed())
        return Recusa{QString(), QStringLiteral("O registro MS ") + novoDigitos +
                                     QStringLiteral(" já está cadastrado como ") +
                                     ClasseComoTexto(classeDoNovo->trimmed()) + QStringLiteral("!!!")};
    return std::nullopt;
}

std::optional<Recusa> ValidarAlteracaoClasse(bool listaVazia, const QString& classeEscolhida) {
    if (listaVazia)
        return Recusa{QStringLiteral("edtPesquisa"),
                      QStringLiteral("Não existe nenhum registro MS com este número!!!")};
    // The chosen text is reduced to its first letter, so a blank choice is refused.
    if (ClasseDoTexto(classeEscolhida).isEmpty())
        return Recusa{QStringLiteral("cbClasse"), QStringLiteral("Selecione a classe terapêutica do medicamento!!!")};
    return std::nullopt;
}

std::optional<Recusa> ValidarLinhaInventario(const QString& lote, const std::optional<fb::Decimal>& quantidade) {
    // The batch is trimmed first, so spaces alone count as blank.
    if (lote.trimmed().isEmpty())
        return Recusa{QStringLiteral("edtLote"), QStringLiteral("O número do lote não pode estar em branco!!!")};
    // Below 0.001, compared exactly at the quantity's own scale.
    if (!quantidade || quantidade->rescaled(6).value < 1000)
        return Recusa{QStringLiteral("edtQuantidade"), QStringLiteral("A quantidade não pode ser nula ou negativa!!!")};
    return std::nullopt;
}

std::optional<fb::Decimal> LerQuantidade(const QString& texto, int escala) {
    // The Brazilian form of the user interface: dots only between groups of thousands.
    static const QRegularExpression formato(QStringLiteral("^(-?)(\\d{1,3}(?:\\.\\d{3})+|\\d+)(?:,(\\d*))?$"));
    // The pattern allows an optional minus, then either digits grouped by dots in threes or plain
    // digits, then an optional comma with digits. "1.234,5" at scale 3 gives 1234.5, while "12.34"
    // does not match.
    const QRegularExpressionMatch m = formato.match(texto.trimmed());
    // More decimals than the scale give nullopt: "1,2345" at scale 3 is refused rather than
    // rounded.
    if (!m.hasMatch() || m.captured(3).size() > escala) return std::nullopt;
    bool ok = false;
    const fb::Decimal d =
        fb::Decimal::fromString(m.captured(1) + m.captured(2).remove(QLatin1Char('.')) + QLatin1Char('.') +
                                    (m.captured(3).isEmpty() ? QStringLiteral("0") : m.captured(3)),
                                &ok);
    if (!ok) return std::nullopt;
    return d.rescaled(escala);
}

}  // namespace movements
