#pragma once
// The data of every report: each function reads its rows, groups and totals in one read-only
// transaction and returns them; the layouts (LayoutRelatorios.h) only paint them.

#include "data/fb/Firebird.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <stdexcept>
#include <vector>

namespace data {
class TDatacliente;
}

namespace reports {

// A refusal of a report's options, with the message the window shows.
struct RecusaRelatorio : std::runtime_error {
    explicit RecusaRelatorio(const QString& m) : std::runtime_error(m.toStdString()), mensagem(m) {}
    QString mensagem;
};

// --- common data --------------------------------------------------------------------------

// The pharmacy's settings row (PADRAO) as the report headers use it.
struct Empresa {
    QString razaoSocial, nome, endereco, bairro, cidade, estado, cgc, telefone, fax;
    QString numeroLicenca, numeroCrf, bmpoRegiao, nomeResponsavel, secretariaSaude, vigilanciaSanitaria, portariaBspo;
    // ENDERECO " - " BAIRRO " - " CIDADE " - " ESTADO
    QString enderecoCompleto() const;
};
Empresa LerEmpresa(data::TDatacliente& dm);
// Saves the header fields edited on the balance and monthly report windows.
void GravarCabecalho(data::TDatacliente& dm, const Empresa& e);

// True once an inventory is recorded (a GRAVACAOINVENTARIO row exists).
bool InventarioRegistrado(data::TDatacliente& dm);

inline const QStringList kListas = {"A1", "A2", "A3", "B1", "B2", "C1", "C2", "C3", "C4", "C5", "D1"};

// The LISTARELATORIOSANVISA row of a report: the lists checked (the others are "XX").
QStringList ListasPadrao(const QString& relatorio);  // BSPO, BMPO, RMNRA, RMNRB
// Reads the report's list row, creating it with the defaults when it is missing.
QStringList LerListas(data::TDatacliente& dm, const QString& relatorio);
void GravarListas(data::TDatacliente& dm, const QString& relatorio, const QStringList& marcadas);

// Period of a year: trimestre 1..4, or 0 for the whole year.
struct Periodo {
    QDate inicio, fim;
};
Periodo PeriodoTrimestre(int ano, int trimestre);
Periodo PeriodoMes(int ano, int mes);
QString NomeMes(int mes);

// --- BSPO and BMPO ------------------------------------------------------------------------

struct LinhaBSPO {
    QString dcb, insumo, unidade;
    fb::Decimal estoqueInicial, entrada, venda, transformacao, saidaPsico, saidaNaoPsico, perda, estoqueFinal;
};
// A movement line of the acquisitions, sales and observations pages.
struct LinhaMovimentoBalanco {
    QDate data;
    QString dcb, nome, produto, apresentacao, unidade, empresa, cnpj, nota, motivo;
    fb::Decimal quantidade;
};
struct DadosBSPO {
    Periodo periodo;
    std::vector<LinhaBSPO> balanco;
    std::vector<LinhaMovimentoBalanco> aquisicoes, vendas, perdas;
};
DadosBSPO LerBSPO(data::TDatacliente& dm, const Periodo& p);

struct LinhaBMPO {
    QString dcb, insumo, produto, apresentacao;
    fb::Decimal estoqueInicial, entrada, saida, perda, estoqueFinal;
};
struct DadosBMPO {
    Periodo periodo;
    std::vector<LinhaBMPO> balanco;
    std::vector<LinhaMovimentoBalanco> aquisicoes;
};
DadosBMPO LerBMPO(data::TDatacliente& dm, const Periodo& p);

QString TextoMotivoPerda(const QString& codigo);  // "1".."9" of the balances

// --- RMNRA and RMNRB ----------------------------------------------------------------------

struct LinhaRMNR {
    QString dcb, insumo, produto, apresentacao, notificacao, prescritor, registro;
    QDate prescricao;
    fb::Decimal prescrita, dispensada;
};
// `relatorio` "RMNRA" or "RMNRB".
std::vector<LinhaRMNR> LerRMNR(data::TDatacliente& dm, const QString& relatorio, const Periodo& mes);

// --- electronic book ----------------------------------------------------------------------

struct OpcoesLivro {
    QDate de, ate;
    QChar tipo = QLatin1Char('M');            // M or I
    QChar classeExcluida = QLatin1Char('T');  // T all, A controlled only, C antimicrobials only
    bool lotes = false;
    bool paginaPorProduto = false;
};
struct LinhaLivro {
    QDate data;
    QString codigo, produto, descricao, lote;
    fb::Decimal entrada, saida, perda, estoque;
};
// The book's lines (a year holds about 190,000) kept compactly: each product's code and label
// once, the line texts in one UTF-8 buffer, the quantities as integers of six decimals.
class LinhasLivro {
public:
    size_t size() const { return linhas_.size(); }
    bool empty() const { return linhas_.empty(); }
    void push_back(const LinhaLivro& l);
    // Frees what was reserved beyond the lines.
    void compactar();
    // A line as a value.
    LinhaLivro operator[](size_t i) const;
    const QString& codigo(size_t i) const { return produtos_[linhas_[i].produto].codigo; }
    const QString& produto(size_t i) const { return produtos_[linhas_[i].produto].rotulo; }

    class const_iterator {
    public:
        const_iterator(const LinhasLivro& v, size_t i) : v_(&v), i_(i) {}
        LinhaLivro operator*() const { return (*v_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator!=(const const_iterator& o) const { return i_ != o.i_; }

    private:
        const LinhasLivro* v_;
        size_t i_;
    };
    const_iterator begin() const { return {*this, 0}; }
    const_iterator end() const { return {*this, linhas_.size()}; }

private:
    struct Produto {
        QString codigo, rotulo;
    };
    struct Linha {
        qint64 entrada, saida, perda, estoque;  // scale 6
        qint64 dia;                             // Julian day
        quint32 produto;                        // index in produtos_
        quint32 bloco, descricao;               // block of textos_ and offset in it; the batch follows
        quint16 tamDescricao, tamLote;
    };
    // Lines and texts in blocks of a fixed size: growing never copies (nor holds twice) what is
    // already stored.
    static constexpr qsizetype kTamBloco = 1 << 20;
    std::vector<Produto> produtos_;
    std::deque<Linha> linhas_;
    std::vector<QByteArray> textos_;
};
LinhasLivro LerLivro(data::TDatacliente& dm, const OpcoesLivro& o);

// --- movements ----------------------------------------------------------------------------

enum class Movimento { Entradas, Saidas, Perdas, Transferencias };
struct OpcoesMovimentacao {
    QDate de, ate;
    Movimento movimento = Movimento::Entradas;
    QChar tipo = QLatin1Char('M');            // M, I, T
    QChar classeExcluida = QLatin1Char('T');  // T, A, C as in the book
    std::optional<QString> numero;            // only this invoice / notification
};
// The rows of the chosen combination, columns named as in the queries; throws RecusaRelatorio.
struct DadosMovimentacao {
    QString titulo;
    std::vector<fb::Row> linhas;
};
DadosMovimentacao LerMovimentacao(data::TDatacliente& dm, const OpcoesMovimentacao& o);

// --- stock --------------------------------------------------------------------------------

struct OpcoesEstoque {
    QChar tipo = QLatin1Char('M');
    std::optional<QDate> data;        // absent: current stock
    QChar classe = QLatin1Char('T');  // C controlled, A antimicrobials, T all (the class kept)
};
struct LinhaEstoque {
    QString codigo, produto, apresentacao, lote;
    fb::Decimal quantidade;
};
// Throws RecusaRelatorio with the inventory-date message.
std::vector<LinhaEstoque> LerEstoque(data::TDatacliente& dm, const OpcoesEstoque& o);
inline const char* const MensagemEstoqueAntesInventario =
    "Estoque zero!!! Nesta data você ainda não tinha confirmado o inventário!!!";

// --- expiry of batches --------------------------------------------------------------------

enum class OrdemVencimento { Codigo, Produto, Vencimento };
struct OpcoesVencimento {
    QChar tipo = QLatin1Char('M');
    QDate de, ate;
    OrdemVencimento ordem = OrdemVencimento::Codigo;
    bool semZerados = false;
};
struct LinhaVencimento {
    QString codigo, produto, lote;
    fb::Decimal quantidade;
    QDate vencimento;
};
std::vector<LinhaVencimento> LerVencimentos(data::TDatacliente& dm, const OpcoesVencimento& o);

// --- buyers -------------------------------------------------------------------------------

struct LinhaComprador {
    int codigo = 0;
    QString nome;
    QDate nascimento;
};
std::vector<LinhaComprador> LerCompradores(data::TDatacliente& dm, bool porNome);

// --- batch movement (registries) ---------------------------------------------------------

struct DadosMovimentoLote {
    QString descricao;  // product (and presentation) " - LOTE: " batch
    struct Linha {
        QDate data;
        QString descricao;
        fb::Decimal quantidade, saldo;
    };
    std::vector<Linha> linhas;
};
// tipo 'M' (medicine, registration as given; empty matches any) or 'I' (raw material).
DadosMovimentoLote LerMovimentoLote(data::TDatacliente& dm, QChar tipo, const QString& produto, const QString& lote,
                                    const QString& registro = QString());

}  // namespace reports
