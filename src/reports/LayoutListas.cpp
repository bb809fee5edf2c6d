// Layouts of the listing reports (buyers, expiry, stock, movements, batch movement).
#include "reports/LayoutRelatorios.h"
#include "reports/engine/Listagem.h"

namespace reports {

namespace {

QString num(const fb::Decimal& d, int casas) {
    return Numero(fb::toVariant(d), casas);
}
// Reads a column by name. A missing or null value gives an empty string, a date is formatted with
// Data, and anything else is converted to a trimmed string.
QString cel(const fb::Row& r, const char* coluna) {
    const QVariant v = r.value(QString::fromLatin1(coluna));
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::QDate) return Data(v.toDate());
    return v.toString().trimmed();
}
// Passes the raw column value to Numero with the given decimal places.
QString qtd(const fb::Row& r, const char* coluna, int casas) {
    return Numero(r.value(QString::fromLatin1(coluna)), casas);
}
const auto D = Qt::AlignRight;

}  // namespace

// Maps a document-type code to its description after trimming, so " 2" matches "2". An unknown
// code returns an empty string, which leaves only the surrounding spaces in the buyer text.
QString TextoDocumento(const QString& codigo) {
    static const std::pair<const char*, const char*> textos[] = {{"1", "Carteira de Registro Profissional"},
                                                                 {"2", "Carteira de Identidade"},
                                                                 {"4", "Pedido de Autorização de Trabalho"},
                                                                 {"5", "Certidão de Nascimento"},
                                                                 {"6", "Certidão de Casamento"},
                                                                 {"7", "Certificado de Reservista"},
                                                                 {"13", "Passaporte"},
                                                                 {"50", "Carteira de Trabalho e Prev. Social"},
                                                                 {"62", "Cadastro Nacional de Pessoa Jurídica"}};
    for (const auto& [c, t] : textos)
        if (codigo.trimmed() == QLatin1String(c)) return QString::fromUtf8(t);
    return {};
}

// Codes 1 to 5 select the text in table order, so "4" gives the fourth entry. toInt gives 0 for
// text that is not a number, which like any other value outside 1..5 yields an empty string.
QString TextoReceituario(const QString& codigo) {
    static const char* const textos[] = {
        "Receita de Controle Especial em 2 vias (Receita Branca)", "Notificação de Receita B (Notificação Azul)",
        "Notificação de Receita Especial (Notificação Branca)", "Notificação de Receita A (Notificação Amarela)",
        "Receita Antimicrobiano em 2 vias"};
    const int n = codigo.trimmed().toInt();
    return n >= 1 && n <= 5 ? QString::fromUtf8(textos[n - 1]) : QString();
}

// The footer counts the input rows.
Relatorio MontarCompradores(const std::vector<LinhaComprador>& linhas, const QDateTime& agora) {
    auto l = std::make_shared<Listagem>();
    l->titulo = QStringLiteral("RELATÓRIO DE COMPRADORES");
    l->impressao = agora;
    l->colunas = {{QStringLiteral("Código"), 1, D}, {QStringLiteral("Nome"), 6}, {QStringLiteral("Nascimento"), 1.5}};
    for (const auto& c : linhas) l->linhas.push_back({QString::number(c.codigo), c.nome, Data(c.nascimento)});
    l->rodape = QStringLiteral("Total de Clientes: %1").arg(linhas.size());
    return MontarListagem(l);
}

Relatorio MontarVencimentos(const std::vector<LinhaVencimento>& linhas, const OpcoesVencimento& o,
                            const QDateTime& agora) {
    // Only tipo 'I' means inputs; any other value lists medicines, with the MS registration column
    // and three-decimal quantities instead of six.
    const bool med = o.tipo != QLatin1Char('I');
    auto l = std::make_shared<Listagem>();
    l->titulo = med ? QStringLiteral("RELATÓRIO DE VENCIMENTO DE MEDICAMENTOS")
                    : QStringLiteral("RELATÓRIO DE VENCIMENTO DE INSUMOS");
    l->impressao = agora;
    l->cabecalho << QStringLiteral("Período: ") + Data(o.de) + QStringLiteral(" até ") + Data(o.ate);
    if (med)
        l->colunas = {{QStringLiteral("Registro MS"), 1.6},
                      {QStringLiteral("Medicamento"), 5},
                      {QStringLiteral("Lote"), 1.4},
                      {QStringLiteral("Quant."), 1.2, D},
                      {QStringLiteral("Vencimento"), 1.3}};
    else
        l->colunas = {{QStringLiteral("DCB"), 1.2},
                      {QStringLiteral("Insumo"), 5},
                      {QStringLiteral("Lote"), 1.4},
                      {QStringLiteral("Quantidade"), 1.4, D},
                      {QStringLiteral("Vencimento"), 1.3}};
    for (const auto& v : linhas)
        l->linhas.push_back({v.codigo, v.produto, v.lote, num(v.quantidade, med ? 3 : 6), Data(v.vencimento)});
    l->rodape = (med ? QStringLiteral("Total de Medicamentos: ") : QStringLiteral("Total de Insumos: ")) +
                QString::number(linhas.size());
    return MontarListagem(l);
}

// With o.data set, the report shows stock on that date: the header names the date, quantities use
// six decimals, and the footer sums them. Without it, medicines use three decimals and the footer
// counts products.
Relatorio MontarEstoque(const std::vector<LinhaEstoque>& linhas, const OpcoesEstoque& o, const QDateTime& agora) {
    const bool med = o.tipo != QLatin1Char('I');
    auto l = std::make_shared<Listagem>();
    l->titulo = QStringLiteral("RELATÓRIO DE ESTOQUE - SNGPC ANVISA");
    l->impressao = agora;
    if (o.data)
        l->cabecalho << (med ? QStringLiteral("Estoque de Medicamentos na data de ")
                             : QStringLiteral("Estoque de Insumos na data de ")) +
                            Data(*o.data);
    else
        l->cabecalho << (med ? QStringLiteral("Medicamentos") : QStringLiteral("Insumos"));
    l->colunas = {{QStringLiteral("Código"), 1.6},
                  {QStringLiteral("Produto"), 4},
                  {QStringLiteral("Apresentação"), 3},
                  {QStringLiteral("Lote"), 1.4},
                  {QStringLiteral("Quant."), 1.4, D}};
    // Each quantity is rescaled to six places before its raw value is added to the six-place sum,
    // so 2 and 0.5 total 2.5 even if they arrive at different scales.
    fb::Decimal soma{0, 6};
    for (const auto& v : linhas) {
        l->linhas.push_back({v.codigo, v.produto, v.apresentacao, v.lote, num(v.quantidade, med && !o.data ? 3 : 6)});
        soma.value += v.quantidade.rescaled(6).value;
    }
    l->rodape = o.data ? QStringLiteral("Estoque Total: ") + num(soma, 6)
                       : QStringLiteral("Total de Produtos: %1").arg(linhas.size());
    return MontarListagem(l);
}

// Builds a landscape movement listing whose columns and rows depend on o.movimento. For entries
// and sales each row also pushes a descriptive group text; losses and transfers push none but get
// a count footer instead.
Relatorio MontarMovimentacao(const DadosMovimentacao& d, const OpcoesMovimentacao& o, const QDateTime& agora) {
    const bool insumo = o.tipo == QLatin1Char('I');
    auto l = std::make_shared<Listagem>();
    l->titulo = d.titulo;
    l->impressao = agora;
    l->orientacao = QPageLayout::Landscape;
    l->cabecalho << QStringLiteral("Período: De ") + Data(o.de) + QStringLiteral(" até ") + Data(o.ate);
    // For inputs the code column is the DCB and the presentation column shows the unit.
    const QString registro = insumo ? QStringLiteral("DCB") : QStringLiteral("Registro MS");
    const QString apres = insumo ? QStringLiteral("Unidade") : QStringLiteral("Apresentação");
    // Class "C" reads as Controlados and "A" as Antibióticos; any other value leaves the cell
    // empty.
    auto classe = [](const fb::Row& r) {
        const QString c = cel(r, "CLASSE");
        return c == QLatin1String("C")   ? QStringLiteral("Controlados")
               : c == QLatin1String("A") ? QStringLiteral("Antibióticos")
                                         : QString();
    };
    switch (o.movimento) {
        case Movimento::Entradas: {
            // Tipo 'T' adds the consumed and total quantities before Classe, and the row cells are
            // pushed in that same order.
            const bool transf = o.tipo == QLatin1Char('T');
            l->colunas = {{QStringLiteral("Seq."), 0.7, D},      {QStringLiteral("Data\nNota"), 1.1},
                          {QStringLiteral("Data\nReceb."), 1.1}, {QStringLiteral("CNPJ"), 1.7},
                          {QStringLiteral("Nota"), 1},           {registro, 1.5},
                          {QStringLiteral("Produto"), 3},        {apres, 2.2},
                          {QStringLiteral("Lote"), 1.2},         {QStringLiteral("Quant."), 1.2, D}};
            if (transf)
                l->colunas.insert(l->colunas.end(),
                                  {{QStringLiteral("Quant.\nMedic."), 1, D}, {QStringLiteral("Total"), 1.2, D}});
            l->colunas.push_back({QStringLiteral("Classe"), 1.2});
            for (const fb::Row& r : d.linhas) {
                QStringList c{cel(r, "GRUPO"),          cel(r, "DATANOTA"),     cel(r, "DATARECEBIMENTO"),
                              cel(r, "CNPJFORNECEDOR"), cel(r, "NUMERONOTA"),   cel(r, "REGISTRO"),
                              cel(r, "PRODUTO"),        cel(r, "APRESENTACAO"), cel(r, "LOTE"),
                              qtd(r, "QUANTIDADE", 3)};
                if (transf) c << qtd(r, "CONSUMIDO", 3) << qtd(r, "TOTAL", 3);
                c << classe(r);
                l->linhas.push_back(c);
                // Every non-transfer entry row pushes one group line in step with its row:
                // sequence, origin and note number.
                if (!transf)
                    l->grupos << QStringLiteral("Entrada %1 - %2 - Nota: %3")
                                     .arg(cel(r, "GRUPO"), cel(r, "ORIGEM"), cel(r, "NUMERONOTA"));
            }
            break;
        }
        case Movimento::Saidas: {
            l->colunas = {{registro, 1.5},
                          {QStringLiteral("Produto"), 3.4},
                          {apres, 2.4},
                          {QStringLiteral("Lote"), 1.2},
                          {QStringLiteral("Quant."), 1, D},
                          {QStringLiteral("Classe"), 1.2}};
            // Position 5 is where Classe sits, so Total Disp. goes just before it, matching the
            // row order of quantity, total, then class.
            if (insumo) l->colunas.insert(l->colunas.begin() + 5, {QStringLiteral("Total Disp."), 1.2, D});
            for (const fb::Row& r : d.linhas) {
                QStringList c{cel(r, "REGISTRO"), cel(r, "PRODUTO"), cel(r, "APRESENTACAO"), cel(r, "LOTE"),
                              qtd(r, "QUANTIDADE", 3)};
                if (insumo) c << qtd(r, "TOTAL", 6);
                c << classe(r);
                l->linhas.push_back(c);
                const QString idade = cel(r, "IDADEPACIENTE");
                // Age unit "A" reads as years and "M" as months, and sex "M" or "F" is spelled
                // out. Other values become empty text.
                const QString unid = cel(r, "UNIDADEIDADEPACIENTE") == QLatin1String("A")   ? QStringLiteral("Ano(s)")
                                     : cel(r, "UNIDADEIDADEPACIENTE") == QLatin1String("M") ? QStringLiteral("Mes(es)")
                                                                                            : QString();
                const QString sexo = cel(r, "SEXOPACIENTE") == QLatin1String("M")   ? QStringLiteral("Masculino")
                                     : cel(r, "SEXOPACIENTE") == QLatin1String("F") ? QStringLiteral("Feminino")
                                                                                    : QString();
                // The sale's description has receipt number, dates, notification, prescriber and
                // buyer, then the patient only when a name exists, then prescription type and use,
                // all joined by " - ".
                QStringList g;
                g << QStringLiteral("Receita %1").arg(cel(r, "GRUPO"))
                  << QStringLiteral("Presc.: ") + cel(r, "DATAPRESCRICAO")
                  << QStringLiteral("Venda: ") + cel(r, "DATAVENDA")
                  << QStringLiteral("Notif.: ") + cel(r, "NUMERONOTIFICACAO")
                  << cel(r, "NOMEPRESCRITOR") + QLatin1Char(' ') + cel(r, "CONSELHOPROFISSIONAL") + QLatin1Char(' ') +
                         cel(r, "REGPROFISSIONAL") + QLatin1Char('/') + cel(r, "UFCONSELHO")
                  << QStringLiteral("Comprador: ") + cel(r, "NOMECOMPRADOR") + QLatin1Char(' ') +
                         TextoDocumento(cel(r, "TIPODOCUMENTO")) + QLatin1Char(' ') + cel(r, "ORGAOEXPEDIDOR") +
                         QLatin1Char(' ') + cel(r, "NUMERODOCUMENTO");
                if (!cel(r, "NOMEPACIENTE").isEmpty())
                    g << QStringLiteral("Paciente: ") + cel(r, "NOMEPACIENTE") + QLatin1Char(' ') + idade +
                             QLatin1Char(' ') + unid + QLatin1Char(' ') + sexo;
                // Only TIPODEUSO "2" is veterinary; any other value, including empty, reads as
                // human use.
                g << TextoReceituario(cel(r, "TIPORECEITUARIO"))
                  << (cel(r, "TIPODEUSO") == QLatin1String("2") ? QStringLiteral("Veterinário")
                                                                : QStringLiteral("Humano"));
                l->grupos << g.join(QStringLiteral(" - "));
            }
            break;
        }
        case Movimento::Perdas:
            l->colunas = {{QStringLiteral("Data"), 1.1},    {registro, 1.5},
                          {QStringLiteral("Produto"), 3.4}, {apres, 2.4},
                          {QStringLiteral("Lote"), 1.2},    {QStringLiteral("Quant."), 1.2, D},
                          {QStringLiteral("Motivo"), 2.6}};
            // Loss quantities use six decimals for inputs and three for medicines, and the reason
            // code goes through TextoMotivoPerda.
            for (const fb::Row& r : d.linhas)
                l->linhas.push_back({cel(r, "DATAPERDA"), cel(r, "REGISTRO"), cel(r, "PRODUTO"), cel(r, "APRESENTACAO"),
                                     cel(r, "LOTE"), qtd(r, "QUANTIDADE", insumo ? 6 : 3),
                                     TextoMotivoPerda(cel(r, "MOTIVO"))});
            l->rodape = QStringLiteral("Total de Perdas: %1").arg(d.linhas.size());
            break;
        case Movimento::Transferencias:
            l->colunas = {{QStringLiteral("Data"), 1.1},         {QStringLiteral("Nota"), 1},
                          {QStringLiteral("CNPJ Destino"), 1.7}, {registro, 1.5},
                          {QStringLiteral("Produto"), 3.2},      {apres, 2.2},
                          {QStringLiteral("Lote"), 1.2},         {QStringLiteral("Quant."), 1.2, D}};
            for (const fb::Row& r : d.linhas)
                l->linhas.push_back({cel(r, "DATATRANSFERENCIA"), cel(r, "NUMERONOTA"), cel(r, "CNPJDESTINO"),
                                     cel(r, "REGISTRO"), cel(r, "PRODUTO"), cel(r, "APRESENTACAO"), cel(r, "LOTE"),
                                     qtd(r, "QUANTIDADE", insumo ? 6 : 3)});
            l->rodape = QStringLiteral("Total de Transferências: %1").arg(d.linhas.size());
            break;
    }
    return MontarListagem(l);
}

// Lists one batch's movements under its description, with the quantity and the running balance to
// six decimals and a count in the footer.
Relatorio MontarMovimentoLote(const DadosMovimentoLote& d, const QDateTime& agora) {
    auto l = std::make_shared<Listagem>();
    l->titulo = QStringLiteral("RELATÓRIO DE MOVIMENTAÇÃO DE LOTES");
    l->impressao = agora;
    l->cabecalho << d.descricao;
    l->colunas = {{QStringLiteral("Data"), 1.2},
                  {QStringLiteral("Descrição"), 5},
                  {QStringLiteral("Quantidade"), 1.6, D},
                  {QStringLiteral("Saldo"), 1.6, D}};
    for (const auto& m : d.linhas)
        l->linhas.push_back({Data(m.data), m.descricao, num(m.quantidade, 6), num(m.saldo, 6)});
    l->rodape = QStringLiteral("Total de Movimentações: %1").arg(d.linhas.size());
    return MontarListagem(l);
}

}  // namespace reports
