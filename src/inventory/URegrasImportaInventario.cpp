/*
 * Parses the text and HTML fetched from ANVISA's portal into plain values. This covers option
 * lists returned as JSON, the confirmation and last-period dates, any file still awaiting
 * validation, and the inventory and class rows with their quantities. It also builds the messages
 * and log lines shown to the user. Every parser here is a pure function of its input strings, so
 * none of them touches the database or keeps state between calls. The HTML readers work line by
 * line on the output of `LinhasHtml` and find each value by its position relative to a line that
 * holds a known JavaScript call.
 */
#include "inventory/URegrasImportaInventario.h"

#include "common/Texto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

namespace inventory {

namespace {

QString decodificarEntidades(QString s) {
    s.replace(QLatin1String("&nbsp;"), QLatin1String(" "));
    s.replace(QLatin1String("&lt;"), QLatin1String("<"));
    s.replace(QLatin1String("&gt;"), QLatin1String(">"));
    s.replace(QLatin1String("&quot;"), QLatin1String("\""));
    s.replace(QLatin1String("&#39;"), QLatin1String("'"));
    // `&amp;` is replaced last, so "&amp;lt;" becomes the text "&lt;" and not "<". Each entity is
    // decoded only once.
    s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return s;
}

// DD/MM/YYYY at `inicio`; invalid when it does not read as a date.
QDate dataEm(const QString& texto, qsizetype inicio) {
    // The full ten characters must fit inside the text, or the result is an invalid date.
    if (inicio < 0 || inicio + 10 > texto.size()) return {};
    return QDate::fromString(texto.mid(inicio, 10), QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

QString MensagemCnpjNaoAssociado(const QString& cnpj, const QString& email) {
    return QStringLiteral("O CNPJ ") + cnpj + QStringLiteral(" não está associado ao responsável técnico atual - ") +
           email + QStringLiteral(".");
}

QString MensagemSemResponsavelTecnico(const QString& email) {
    return QStringLiteral("O usuário do email ") + email +
           QStringLiteral(" não está cadastrado com RESPONSÁVEL TÉCNICO.");
}

QString MensagemArquivoParado(const QString& dataHora) {
    return QString::fromUtf8(mensagens::ArquivoAguardandoValidacao) + QStringLiteral("\r\n") +
           QString::fromUtf8(mensagens::ArquivoEnviadoEm) + dataHora;
}

QString LimparMensagemPortal(const QString& texto) {
    QString s = texto;
    // Quotes are removed and line breaks become spaces. `simplified` then collapses runs of spaces
    // and trims the ends.
    s.remove(QLatin1Char('"'));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s.simplified();
}

QString TiraZeroEsquerda(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto.at(i) == QLatin1Char('0')) ++i;
    return texto.mid(i);
}

LeituraOpcoes LerOpcoes(const QVariant& retorno) {
    LeituraOpcoes r;
    // Only a string value whose trimmed text starts with '[' is parsed. Anything else returns the
    // default result untouched.
    const QString texto = retorno.typeId() == QMetaType::QString ? retorno.toString().trimmed() : QString();
    if (!texto.startsWith(QLatin1Char('['))) return r;
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isArray()) {
        r.situacao = ListaOpcoes::ErroJson;
        r.erro = erro.error != QJsonParseError::NoError ? erro.errorString() : QStringLiteral("not an array");
        return r;
    }
    r.situacao = ListaOpcoes::Lista;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        const QJsonValue valor = o.value(QStringLiteral("value"));
        // A non-string "value", such as the number 12, is converted through `QVariant` to "12". An
        // element that is not an object yields empty value and text.
        r.opcoes.push_back({valor.isString() ? valor.toString() : valor.toVariant().toString(),
                            o.value(QStringLiteral("text")).toString()});
    }
    return r;
}

QString EscolherEmpresa(const std::vector<OpcaoPortal>& opcoes, const QString& cnpj) {
    // A CNPJ with no digits matches nothing. Otherwise the last option whose text contains the
    // digits wins.
    const QString digitos = ExtraiNumero(cnpj);
    QString valor;
    if (digitos.isEmpty()) return valor;
    for (const OpcaoPortal& o : opcoes)
        if (o.texto.contains(digitos)) valor = o.valor;
    return valor;
}

QString EscolherPerfilTecnico(const std::vector<OpcaoPortal>& opcoes) {
    QString valor;
    for (const OpcaoPortal& o : opcoes) {
        const QString t = o.texto.toUpper();
        // Both spellings, with and without the accent, are accepted on the upper-cased text. When
        // several options match, the last one wins.
        if (t.contains(QStringLiteral("TÉCNICO")) || t.contains(QLatin1String("TECNICO"))) valor = o.valor;
    }
    return valor;
}

std::optional<ArquivoParado> LerArquivoParado(const QString& textoRecibo) {
    QString t = textoRecibo;
    // All whitespace, including non-breaking spaces, is removed. The date and the five characters
    // after it therefore sit directly before the marker.
    t.remove(QRegularExpression(QStringLiteral("[\\s\\x{00A0}]")));
    // Every file awaiting validation counts: the latest one decides.
    std::optional<ArquivoParado> r;
    const QString marca = QStringLiteral("NÃONÃO");
    for (qsizetype pos = t.indexOf(marca); pos >= 0; pos = t.indexOf(marca, pos + marca.size())) {
        // A marker with fewer than 15 characters before it cannot carry a date and is skipped.
        if (pos < 15) continue;
        const QString antes = t.mid(pos - 15, 15);
        const QDate data = dataEm(antes, 0);
        // A later date replaces the current one. With an equal date, the first one found is kept.
        if (!data.isValid() || (r && data <= r->data)) continue;
        // The 15 characters are shown as the ten-character date, " - ", and the remaining five
        // characters.
        r = ArquivoParado{data, antes.left(10) + QStringLiteral(" - ") + antes.mid(10)};
    }
    return r;
}

QDate DatasPortal::dataInventario() const {
    // With one date invalid, the other is returned as it stands. With both invalid, the result is
    // an invalid date.
    if (!confirmacao.isValid()) return ultimoPeriodo;
    if (!ultimoPeriodo.isValid()) return confirmacao;
    return std::max(confirmacao, ultimoPeriodo);
}

DatasPortal LerDatasPortal(const QString& texto) {
    DatasPortal d;
    const QString confirmacao = QString::fromUtf8(FraseConfirmacao);
    const QString periodo = QString::fromUtf8(FraseUltimoPeriodo);
    // `temConfirmacao` is true whenever the phrase appears, even if no readable date follows it.
    d.temConfirmacao = texto.contains(confirmacao);
    for (const QString& linha : texto.split(QLatin1Char('\n'))) {
        qsizetype p = linha.indexOf(confirmacao);
        if (p >= 0) {
            // The date is expected one character after the phrase. On every line, a later valid
            // date overwrites an earlier one, so the last one found wins.
            const QDate data = dataEm(linha, p + confirmacao.size() + 1);
            if (data.isValid()) d.confirmacao = data;
        }
        p = linha.indexOf(periodo);
        if (p >= 0) {
            const QDate data = dataEm(linha, p + periodo.size() + 1);
            if (data.isValid()) d.ultimoPeriodo = data;
        }
    }
    return d;
}

QStringList LinhasHtml(const QString& html) {
    QString s = html;
    s.replace(QLatin1Char('\t'), QLatin1Char(' '));
    s.remove(QLatin1Char('\r'));
    return s.split(QLatin1Char('\n'));
}

QString TextoArquivo(const QStringList& linhas) {
    return linhas.join(QStringLiteral("\r\n"));
}

QString CapturaValordoHTML(const QString& linha) {
    qsizetype inicio = -1;
    // The markers are tried in this order, and the first one present wins even if another appears
    // earlier in the line. For `<td class="help">X</td>`, the first marker matches and the result
    // is "X".
    for (const char* marca : {"help\">", ": \">", "\">", ">"}) {
        const QString m = QLatin1String(marca);
        const qsizetype p = linha.indexOf(m);
        if (p >= 0) {
            inicio = p + m.size();
            break;
        }
    }
    if (inicio < 0) return QString();
    qsizetype fim = linha.indexOf(QLatin1String("</"), inicio);
    // With no closing tag, the value runs to the end of the line.
    if (fim < 0) fim = linha.size();
    return decodificarEntidades(linha.mid(inicio, fim - inicio)).trimmed();
}

QString QuantidadeDaCelula(const QString& linha) {
    const qsizetype inicio = linha.indexOf(QLatin1Char('>'));
    if (inicio < 0) return QString();
    // The cell ends at a case-insensitive "</td>", or at the end of the line when there is none.
    qsizetype fim = linha.indexOf(QLatin1String("</td>"), inicio + 1, Qt::CaseInsensitive);
    if (fim < 0) fim = linha.size();
    return decodificarEntidades(linha.mid(inicio + 1, fim - inicio - 1)).trimmed();
}

std::optional<fb::Decimal> LerQuantidade(const QString& texto) {
    // Only digits with an optional comma and decimals are accepted, up to twelve digits before the
    // comma. A dot, a sign or a thousands separator makes the result `nullopt`.
    static const QRegularExpression numero(QStringLiteral("^\\d{1,12}(,\\d+)?$"));
    const QString t = texto.trimmed();
    if (!numero.match(t).hasMatch()) return std::nullopt;
    // Exact decimal arithmetic: the fifth decimal decides the rounding (half away from zero) to four.
    QString ponto = t;
    ponto.replace(QLatin1Char(','), QLatin1Char('.'));
    const qsizetype virgula = ponto.indexOf(QLatin1Char('.'));
    // Decimals beyond the fifth are cut before rounding. For example, "12,345678" becomes
    // "12.34567" and then rounds to 12.3457.
    if (virgula >= 0 && ponto.size() - virgula - 1 > 5) ponto.truncate(virgula + 6);
    bool ok = false;
    const fb::Decimal d = fb::Decimal::fromString(ponto, &ok);
    if (!ok) return std::nullopt;
    return d.rescaled(4);
}

std::vector<ItemPortal> LerItensInventario(const QStringList& linhas) {
    std::vector<ItemPortal> itens;
    const auto n = linhas.size();
    qsizetype i = 0;
    while (i < n) {
        const QString baixa = linhas.at(i).toLower();
        // The marker is searched in lower case, so the call is found whatever its capitalisation.
        if (baixa.contains(QLatin1String(";abrepopupmedicamento"))) {
            const QString& linha = linhas.at(i);
            const qsizetype abre =
                linha.indexOf(QLatin1Char('('), baixa.indexOf(QLatin1String(";abrepopupmedicamento")));
            const qsizetype fecha = linha.indexOf(QLatin1String(");\""), abre + 1);
            const QString args =
                abre < 0 ? QString() : linha.mid(abre + 1, (fecha < 0 ? linha.size() : fecha) - abre - 1);
            // The call's arguments are split on "','" and every remaining quote is removed.
            // Missing parts read as empty through `value`.
            QStringList partes = args.split(QStringLiteral("','"));
            for (QString& p : partes) p = decodificarEntidades(p.remove(QLatin1Char('\'')));
            ItemPortal m;
            m.tipo = QStringLiteral("M");
            m.linha = static_cast<int>(i);
            m.nome = partes.value(0).toUpper();
            m.laboratorio = partes.value(1).toUpper();
            m.apresentacao = partes.value(2).toUpper();
            m.registro = ExtraiNumero(partes.value(3));
            m.lote = partes.value(4).trimmed();
            // The quantity cell is four lines below the call. A row is five lines long, so the
            // scan jumps past it.
            m.quantidade = i + 4 < n ? QuantidadeDaCelula(linhas.at(i + 4)) : QString();
            itens.push_back(m);
            i += 5;
        } else if (baixa.contains(QLatin1String(";abrepopupinsumo"))) {
            ItemPortal s;
            s.tipo = QStringLiteral("I");
            s.linha = static_cast<int>(i);
            // For a raw material, the DCB, name, batch and quantity are on the four lines after
            // the call, each read with `CapturaValordoHTML`.
            s.dcb = i + 1 < n ? CapturaValordoHTML(linhas.at(i + 1)) : QString();
            s.nome = i + 2 < n ? CapturaValordoHTML(linhas.at(i + 2)).toUpper() : QString();
            s.lote = i + 3 < n ? CapturaValordoHTML(linhas.at(i + 3)) : QString();
            s.quantidade = i + 4 < n ? CapturaValordoHTML(linhas.at(i + 4)) : QString();
            itens.push_back(s);
            i += 5;
        } else {
            ++i;
        }
    }
    return itens;
}

std::vector<ClassePortal> LerClasses(const QStringList& linhas) {
    std::vector<ClassePortal> r;
    for (const QString& linha : linhas) {
        const QStringList p = linha.split(QStringLiteral("','"));
        // Unlike `LerItensInventario`, the call names are matched case-sensitively here.
        if (linha.contains(QLatin1String("abrePopUpMedicamento"))) {
            if (p.size() < 4) continue;
            // Part 3 holds the registration. A "CONTROLADO" in part 5 gives class "C", and
            // anything else gives "A". A "COMPRIMIDO" in part 4 gives unit "Cx", and anything else
            // gives "Fr".
            r.push_back(
                {false, ExtraiNumero(p.at(3)),
                 p.value(5).contains(QLatin1String("CONTROLADO")) ? QStringLiteral("C") : QStringLiteral("A"),
                 p.value(4).contains(QLatin1String("COMPRIMIDO")) ? QStringLiteral("Cx") : QStringLiteral("Fr")});
        } else if (linha.contains(QLatin1String("abrePopUpInsumo"))) {
            if (p.size() < 4) continue;
            // For a raw material, the DCB is part 3 as trimmed, the class comes from part 4, and
            // the unit is left empty.
            r.push_back({true, p.at(3).trimmed(),
                         p.value(4).contains(QLatin1String("CONTROLADO")) ? QStringLiteral("C") : QStringLiteral("A"),
                         QString()});
        }
    }
    return r;
}

QString LinhaLogMedicamento(const ItemPortal& item, const QString& unidade) {
    return item.registro + QStringLiteral(" - ") + item.nome + QLatin1Char(' ') + item.apresentacao +
           QStringLiteral(" >>> ") + item.lote + QStringLiteral(" = ") + item.quantidade + QLatin1Char(' ') + unidade;
}

QString LinhaLogInsumo(const ItemPortal& item, const fb::Decimal& quantidade) {
    // The quantity is shown with three decimals, and the decimal point is replaced by a comma.
    return item.dcb + QStringLiteral(" - ") + item.nome + QStringLiteral(" >>> ") + item.lote + QStringLiteral(" = ") +
           quantidade.rescaled(3).toString().replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace inventory
