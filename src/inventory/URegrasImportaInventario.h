#pragma once
// Reading ANVISA's SNGPC portal for the inventory import: the company and role lists, the
// receipt page, the inventory-view page (dates, classes and units) and the inventory page
// (medicine and raw-material rows). Pure functions over the text the browser returns; the shapes
// of the portal's pages they rely on are described next to each function.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace inventory {

namespace mensagens {
inline constexpr auto TituloImportacao = "Importação do Inventário da Anvisa";
// The quotation is left open, as the users know it.
inline constexpr auto AvisoImportacao =
    "A T E N Ç Ã O !!! O sistema irá iniciar a importação do inventário da ANVISA. Esse processo pode ser demorado "
    "e só será concluído quando aparecer a mensagem \"INVENTÁRIO IMPORTADO COM SUCESSO!!!";
inline constexpr auto LocalizandoSite = "Localizando o site da ANVISA...";
inline constexpr auto SiteInacessivel =
    "Não foi possível acessar o site da ANVISA!!! Verifique a conexão com a internet "
    "e tente novamente.";
inline constexpr auto SelecionandoEmpresa = "Selecionando a empresa...";
inline constexpr auto ErroJson = "Erro ao processar JSON: ";
inline constexpr auto VerificandoStatus = "Verificando o Status de Transmissão...";
inline constexpr auto VerificandoData = "Verificando a data do último Arquivo";
inline constexpr auto InventarioNaoConfirmadoPortal = "INVENTÁRIO NÃO FOI CONFIRMADO!!!";
inline constexpr auto ArquivoAguardandoValidacao =
    "Não pode ser feita a importação pois existe um arquivo XML aguardando validação!!!";
inline constexpr auto ArquivoEnviadoEm = "Arquivo enviado em: ";
inline constexpr auto LocalizandoInventario = "Localizando Inventário...";
inline constexpr auto IniciandoImportacao = "Iniciando Importação...";
inline constexpr auto ImportadoComSucesso = "INVENTÁRIO IMPORTADO COM SUCESSO!!!";
inline constexpr auto FalhaConfirmacao = "FALHA AO CONFIRMAR O INVENTÁRIO!!!";
}  // namespace mensagens

// "O CNPJ <cnpj> não está associado ao responsável técnico atual - <email>."
QString MensagemCnpjNaoAssociado(const QString& cnpj, const QString& email);
// "O usuário do email <email> não está cadastrado com RESPONSÁVEL TÉCNICO."
QString MensagemSemResponsavelTecnico(const QString& email);
// The pending-file refusal with the file's date and time on a second line.
QString MensagemArquivoParado(const QString& dataHora);
// A portal message as shown: line breaks and double quotes taken out.
QString LimparMensagemPortal(const QString& texto);

// Leading zeros removed ("00123" -> "123"; only zeros give an empty text).
QString TiraZeroEsquerda(const QString& texto);

// An option of a select of the portal.
struct OpcaoPortal {
    QString valor;
    QString texto;
};
enum class ListaOpcoes { NaoLista, ErroJson, Lista };
struct LeituraOpcoes {
    ListaOpcoes situacao = ListaOpcoes::NaoLista;
    std::vector<OpcaoPortal> opcoes;
    QString erro;  // the parser's text, for ErroJson
};
// The value of the options script: a JSON text of an array of {"value", "text"} objects, or null
// when the select is not on the page. Text that does not open an array is NaoLista.
LeituraOpcoes LerOpcoes(const QVariant& retorno);
// The value of the last option whose text holds the CNPJ's digits; empty when none does.
QString EscolherEmpresa(const std::vector<OpcaoPortal>& opcoes, const QString& cnpj);
// The value of the last option whose text names the technical role ("TÉCNICO" or "TECNICO");
// empty when none does.
QString EscolherPerfilTecnico(const std::vector<OpcaoPortal>& opcoes);

// A file awaiting validation on the receipt page. In the page's text, with every space, tab and
// line break taken out, such a file reads "DD/MM/YYYYHH:MMNÃONÃO" (sent at, validation done,
// accepted). With several such files, the latest.
struct ArquivoParado {
    QDate data;
    QString dataHora;  // "DD/MM/YYYY - HH:MM"
};
std::optional<ArquivoParado> LerArquivoParado(const QString& textoRecibo);

// The inventory-view page's text: "Data de confirmação do inventário: DD/MM/YYYY" and "Data final
// do último período informado: DD/MM/YYYY", each on a line of its own.
inline constexpr auto FraseConfirmacao = "Data de confirmação do inventário:";
inline constexpr auto FraseUltimoPeriodo = "Data final do último período informado:";
struct DatasPortal {
    bool temConfirmacao = false;  // the phrase of the confirmation date is on the page
    QDate confirmacao;
    QDate ultimoPeriodo;
    // The later of the two dates read; invalid when neither was.
    QDate dataInventario() const;
};
DatasPortal LerDatasPortal(const QString& texto);

// The lines of an HTML text as the import keeps them: tabs become spaces, CR LF and LF end lines.
QStringList LinhasHtml(const QString& html);
// The same lines joined with CR LF, as written to the working files.
QString TextoArquivo(const QStringList& linhas);

// The value of a table cell on one line of HTML: the text after `help">`, else after `: ">`,
// else after `">`, else after the first `>`, up to the following `</`; basic entities decoded.
QString CapturaValordoHTML(const QString& linha);
// A medicine's quantity cell: the text between the first ">" and "</td>".
QString QuantidadeDaCelula(const QString& linha);

// A quantity as the portal shows it (decimal comma, no grouping), kept to four decimals.
std::optional<fb::Decimal> LerQuantidade(const QString& texto);

// One row of the inventory page.
struct ItemPortal {
    QString tipo;   // "M" or "I"
    int linha = 0;  // index of the row's first line
    // Medicine: the arguments of abrePopUpMedicamento(name, laboratory, presentation,
    // registration, batch); raw material: the cells of the four following lines.
    QString nome;
    QString laboratorio;
    QString apresentacao;
    QString registro;  // digits only
    QString dcb;
    QString lote;
    QString quantidade;  // as read
};
// The rows of the inventory page: a line holding ";abrePopUpMedicamento(" (any case) opens a
// medicine whose quantity cell is four lines below; one holding ";abrePopUpInsumo" opens a raw
// material whose DCB, name, batch and quantity cells are the four following lines.
std::vector<ItemPortal> LerItensInventario(const QStringList& linhas);

// Class and unit for inventory rows, from the inventory-view page.
struct ClassePortal {
    bool insumo = false;
    QString chave;    // medicine: registration digits; raw material: the code as listed
    QString classe;   // "C" or "A"
    QString unidade;  // medicine: "Cx" or "Fr"; raw material: empty
};
// Lines holding "abrePopUpMedicamento" split at "','": piece 3 the registration, piece 4 the
// pharmaceutical form ("COMPRIMIDO": "Cx", else "Fr"), piece 5 the class ("CONTROLADO": "C", else
// "A"). Lines holding "abrePopUpInsumo": piece 3 the code, piece 4 the class.
std::vector<ClassePortal> LerClasses(const QStringList& linhas);

// The log lines of the import.
QString LinhaLogMedicamento(const ItemPortal& item, const QString& unidade);
QString LinhaLogInsumo(const ItemPortal& item, const fb::Decimal& quantidade);

}  // namespace inventory
