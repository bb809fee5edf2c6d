/*
 * Pure rules of the entry screen. They convert unit captions and class codes, and choose the class
 * offered for a registration. ValidarLancamento turns the fields of a launch into a pending
 * ItemEntrada or the first refusal. The kinds "M", "I" and "T" take different check paths, and
 * duplicates are found against the pending list passed in. ValidarNota checks the invoice header
 * and the list before saving.
 */
#include "movements/URegrasEntradas.h"

#include "common/Texto.h"

#include <cmath>

namespace movements {

// Matching ignores case and surrounding spaces. Unknown text is returned trimmed.
QString CodigoUnidade(const QString& texto) {
    const QString t = texto.trimmed().toLower();
    if (t == QLatin1String("caixa")) return QStringLiteral("Cx");
    if (t == QLatin1String("frasco")) return QStringLiteral("Fr");
    if (t == QLatin1String("grama") || t == QLatin1String("gramas")) return QStringLiteral("Gr");
    if (t == QLatin1String("mililitro")) return QStringLiteral("Ml");
    if (t == QLatin1String("unidade")) return QStringLiteral("Un");
    return texto.trimmed();
}

QString NomeClasse(const QString& codigo) {
    if (codigo == QLatin1String("A")) return QStringLiteral("Antimicrobiano");
    if (codigo == QLatin1String("C")) return QStringLiteral("Controlado");
    return codigo;
}

// The value is truncated toward zero: 2.9 gives 2 and -2.9 gives -2.
double TruncarQuantidade(double q) {
    return std::trunc(q);
}

QString ClasseParaRegistro(const QString& classeRegistrada, const QString& registroDigitos,
                           const std::vector<ItemEntrada>& pendentes) {
    // A recorded class of A or C wins. Any other value falls back to the pending rows.
    if (classeRegistrada == QLatin1String("A") || classeRegistrada == QLatin1String("C")) return classeRegistrada;
    if (registroDigitos.isEmpty()) return QString();
    // The first pending row with the same registration decides: "A" stays "A", and anything else,
    // including empty, becomes "C".
    for (const auto& p : pendentes)
        if (p.RegistroMS == registroDigitos)
            return p.ClasseTerapeutica == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("C");
    return QString();
}

namespace {

// Field names are ASCII, while the messages hold accented UTF-8 text.
Recusa recusa(const char* campo, const char* mensagem) {
    return Recusa{QString::fromLatin1(campo), QString::fromUtf8(mensagem)};
}

}  // namespace

ResultadoLancamento ValidarLancamento(const LancamentoItem& l, const std::vector<ItemEntrada>& pendentes) {
    ResultadoLancamento r;
    if (!l.temSelecao) {
        r.recusa = recusa("Grade", "Não há nenhum item selecionado!!!");
        return r;
    }
    const bool medicamento = l.tipo == QLatin1String("M");
    const bool transformacao = l.tipo == QLatin1String("T");
    // For "I" the typed value is kept as it is, the padded DCB.
    QString registro = l.registroDigitado;
    if (medicamento) {
        // For "M" only the digits are kept. The checks then run as empty, first digit, length, so
        // "2" gets the first-digit message.
        registro = ExtraiNumero(l.registroDigitado);
        if (registro.isEmpty())
            r.recusa = recusa("EdtRegistro", "O registro MS não pode estar em branco!!!");
        else if (!registro.startsWith(QLatin1Char('1')))
            r.recusa = recusa("EdtRegistro", "O registro MS obrigatoriamente tem que começar com o número 1(um)!!!");
        else if (registro.size() != 13)
            r.recusa = recusa("EdtRegistro", "O registro MS obrigatoriamente tem que ter 13 dígitos!!!");
        if (r.recusa) return r;
    }
    if (!l.vencimentoValido) {
        r.recusa = recusa("EdtVencimento", "Data Inválida!!!");
        return r;
    }
    if (!transformacao) {
        // For "M" and "I" the quantity must lie above 0.001 and at most 999.9. Exactly 0.001 is
        // refused, and the negated comparison refuses NaN.
        if (l.lote.trimmed().isEmpty())
            r.recusa = recusa("EdtLote", "O Número do lote não pode estar em branco!!!");
        else if (!(l.quantidade > 0.001))
            r.recusa = recusa("EdtQuantidade", "A Quantidade não pode ser nula ou negativa!!!");
        else if (l.quantidade > 999.9)
            r.recusa = recusa("EdtQuantidade", "A quantidade máxima permitida pela ANVISA é 999.9!!!");
        else if (l.classe.isEmpty())
            r.recusa = recusa("CmbClasse", "A classe terapêutica deve ser informada!!!");
        if (r.recusa) return r;
    } else {
        if (!(l.packs > 0.001))
            r.recusa = recusa("EdtQtdMedic", "A Quantidade não pode ser nula ou negativa!!!");
        else if (!(l.packs - l.estoqueLinha < 0.001))
            r.recusa = recusa("EdtQtdMedic", "Quantidade não disponível neste lote do medicamentos!!!");
        else if (l.packs > l.estoqueNaData + 0.0000005)
            r.recusa = Recusa{QStringLiteral("EdtQtdMedic"),
                              QStringLiteral("Estoque não disponível em %1!!!").arg(l.dataRecebimentoTexto)};
        else if (!(l.quantidade > 0.000001))
            r.recusa = recusa("EdtQtdInsumo", "A Quantidade não pode ser nula ou negativa!!!");
        if (r.recusa) return r;
        // A transformation takes its registration from the selected stock row, not from the typed
        // field.
        registro = ExtraiNumero(l.registroLinha);
    }
    // A transformation's batch is the selected stock row's, so its duplicates are found by that batch.
    const QString lote = transformacao ? l.loteLinha : l.lote.trimmed().toUpper();
    const ItemEntrada* outraClasse = nullptr;
    for (const auto& p : pendentes) {
        // A duplicate needs the same kind, code, registration and batch. It is reported before any
        // class conflict, wherever it falls in the list.
        if (p.Tipo == l.tipo && p.CodigoProduto == l.codigo && p.RegistroMS == registro && p.Lote == lote) {
            r.recusa = recusa("EdtLote", "Já foi feito um lançamento para este lote!!!");
            return r;
        }
        // Only medicines are checked for a conflicting class, and the first pending row of the
        // same registration with a different class is the one reported.
        if (medicamento && !outraClasse && p.RegistroMS == registro && p.ClasseTerapeutica != l.classe)
            outraClasse = &p;
    }
    if (outraClasse) {
        // The message shows the typed registration, mask included, and not its digits.
        r.recusa = Recusa{QStringLiteral("CmbClasse"),
                          QStringLiteral("O registro MS de número %1 já foi lançado com a classe terapêutica %2!!!")
                              .arg(l.registroDigitado, NomeClasse(outraClasse->ClasseTerapeutica))};
        return r;
    }
    ItemEntrada& it = r.item;
    it.Tipo = l.tipo;
    it.CodigoProduto = l.codigo;
    it.RegistroMS = registro;
    it.Produto = l.produto;
    // Typed batches are stored trimmed and upper-cased: " ab12 " becomes "AB12".
    it.Lote = lote;
    it.Vencimento = l.vencimento;
    // Medicine quantities are stored as whole packs, so 2.7 becomes 2; the other kinds keep their
    // decimals.
    it.Quantidade = medicamento ? TruncarQuantidade(l.quantidade) : l.quantidade;
    it.UnidadeMedida = l.unidade;
    it.ClasseTerapeutica = l.classe;
    if (transformacao) {
        // The medicine packs used by a transformation are stored whole as well.
        it.QuantMedicTransf = TruncarQuantidade(l.packs);
        it.UnidMedicTransf = l.unidadePacks;
    }
    return r;
}

std::optional<Recusa> ValidarNota(const CabecalhoEntrada& cab, const std::vector<ItemEntrada>& pendentes,
                                  const QDate& hoje, const QDate& dataMinima) {
    auto r = [](const char* campo, const char* m) { return std::optional<Recusa>(recusa(campo, m)); };
    if (pendentes.empty()) return r("Grade", "Não foi lançado nenhum item na nota!!!");
    if (!cab.DataNota.isValid()) return r("EdtDataNota", "Data da nota inválida!!!");
    if (!cab.DataRecebimento.isValid()) return r("EdtDataRecebimento", "Data do recebimento inválida!!!");
    if (cab.DataNota > hoje) return r("EdtDataNota", "A data da nota não pode ser maior que a data atual!!!");
    if (cab.DataRecebimento > hoje)
        return r("EdtDataRecebimento", "A data do recebimento não pode ser maior que a data atual!!!");
    // An invalid dataMinima turns this check off. A receipt on the minimum date itself passes.
    if (dataMinima.isValid() && cab.DataRecebimento < dataMinima)
        return r("EdtDataRecebimento",
                 "A data do recebimento tem que ser maior que o período final do último envio do XML!!!");
    // An invoice dated on the receipt day passes.
    if (cab.DataNota > cab.DataRecebimento)
        return r("EdtDataNota", "A data do nota não pode ser maior que a data do recebimento!!!");
    const QString numero = cab.NumeroNota.trimmed();
    if (numero.isEmpty()) return r("EdtNumeroNota", "O número da nota não pode estar em branco!!!");
    bool ok = false;
    // Leading zeros pass. Signs are refused explicitly, and a number too large for a long long
    // fails the parse.
    numero.toLongLong(&ok);
    if (!ok || numero.startsWith(QLatin1Char('-')) || numero.startsWith(QLatin1Char('+')))
        return r("EdtNumeroNota", "A nota só deve conter números!!!");
    // Only the presence of digits is checked here, not whether the CNPJ is valid.
    if (ExtraiNumero(cab.CnpjFornecedor).isEmpty())
        return r("BtnFornecedor", "É obrigatório o preenchimento do CNPJ do fornecedor!!!");
    return std::nullopt;
}

}  // namespace movements
