#pragma once
// Pieces shared by the exclusion windows: their base (title, "Excluir" button, the first search
// and the steps of a deletion), a list over a vector of records (a hidden last column keeps each
// row's index, so sorting by a title never loses the record), the search box and the failure
// message of a deletion.

#include "data/fb/Firebird.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class GridModel;
class QLineEdit;
class QPushButton;

namespace data {
class TDatacliente;
struct Sessao;
}  // namespace data

namespace movements {

class ListaExclusao : public QTableView {
    Q_OBJECT
public:
    // `nomes` and `titulos` of the visible columns; `decimais` by column name.
    ListaExclusao(QWidget* pai, const QString& nome, const QStringList& nomes, const QStringList& titulos);
    GridModel* modelo() const { return modelo_; }
    void setDecimais(const QString& coluna, int decimais);
    // Rows in record order (one value per visible column); selects the row of record `manter`
    // when it is still there, else the first one.
    void mostrar(const QList<QVariantList>& linhas, int manter = -1);
    // Index of the record of the current row, -1 when the list is empty.
    int indiceAtual() const;

signals:
    void linhaMudou();

private:
    GridModel* modelo_;
    int colunaIndice_;
};

// A search box: Enter searches, and so does clearing it.
QLineEdit* CaixaPesquisa(QWidget* pai, const std::function<void()>& pesquisar);

// "Falha na operação!!! Anote a mensagem abaixo e envie para a Trevalis System: " + CR LF + text.
QString MensagemFalhaExclusao(const QString& erro);

inline const char* const MensagemNadaAExcluir = "Não há itens para serem excluidos!!!";

class TJanelaExclusao : public QDialog {
    Q_OBJECT
public:
    QPushButton* btnExcluir = nullptr;

    virtual void Pesquisar() = 0;
    virtual void BtnExcluirClick() = 0;

protected:
    TJanelaExclusao(QWidget* pai, data::TDatacliente& dm, const data::Sessao& sessao, const QString& nome,
                    const QString& titulo);
    QPushButton* criarBotaoExcluir(const QString& legenda);
    // Size, title and keys of the finished window, then the first search.
    void concluir(int largura, int altura);
    // Records read by `ler`; none when the database fails (the failure is shown).
    template <typename F>
    auto carregar(F&& ler) -> decltype(ler()) {
        try {
            return ler();
        } catch (const fb::Error& e) {
            erroBanco(e);
        }
        return {};
    }
    // "Nothing to delete" when `indice` is outside `total`; true when it is inside.
    bool haItem(int indice, size_t total);
    // Asks `pergunta`; Yes runs `excluir`, searches again and reports `sucesso`; a failing deletion
    // is reported with MensagemFalhaExclusao.
    void confirmarExclusao(const QString& pergunta, const std::function<void()>& excluir, const QString& sucesso);
    void erroBanco(const fb::Error& e);

    data::TDatacliente& dm_;
    const data::Sessao& sessao_;
    const QString titulo_;
};

// The index in `registros` of the record with `sequencial`, -1 when absent; and the sequencial of
// the record of a list's current row, -1 when none. Keeps the current invoice across a search.
template <typename T>
int IndiceDoSequencial(const std::vector<T>& registros, int sequencial) {
    for (size_t i = 0; sequencial >= 0 && i < registros.size(); ++i)
        if (registros[i].sequencial == sequencial) return static_cast<int>(i);
    return -1;
}
template <typename T>
int SequencialAtual(const ListaExclusao* lista, const std::vector<T>& registros) {
    const int i = lista->indiceAtual();
    return i >= 0 && i < static_cast<int>(registros.size()) ? registros[static_cast<size_t>(i)].sequencial : -1;
}

// An exclusion window of invoices and their items: deleting takes one item of the current invoice,
// and a new search keeps that invoice current.
template <typename Nota, typename Item>
class TJanelaExclusaoItens : public TJanelaExclusao {
public:
    ListaExclusao* gradeNotas = nullptr;
    ListaExclusao* gradeItens = nullptr;

    void Pesquisar() override {
        const int manter = SequencialAtual(gradeNotas, notas_);
        notas_.clear();
        notas_ = carregar([this] { return pesquisarNotas(); });
        QList<QVariantList> linhas;
        for (const Nota& n : notas_) linhas.append(linhaNota(n));
        gradeNotas->mostrar(linhas, IndiceDoSequencial(notas_, manter));
    }

protected:
    using TJanelaExclusao::TJanelaExclusao;
    virtual std::vector<Nota> pesquisarNotas() = 0;
    virtual QVariantList linhaNota(const Nota& n) const = 0;
    virtual std::vector<Item> itensDaNota(int sequencial) = 0;
    virtual QVariantList linhaItem(const Item& i) const = 0;

    // Both lists (the items' quantity with six decimals); the items follow the current invoice.
    void criarListas(const QStringList& nomesNotas, const QStringList& titulosNotas, const QStringList& nomesItens,
                     const QStringList& titulosItens) {
        gradeNotas = new ListaExclusao(this, QStringLiteral("gradeNotas"), nomesNotas, titulosNotas);
        gradeItens = new ListaExclusao(this, QStringLiteral("gradeItens"), nomesItens, titulosItens);
        gradeItens->setDecimais(QStringLiteral("QUANTIDADE"), 6);
        connect(gradeNotas, &ListaExclusao::linhaMudou, this, [this] { mostrarItens(); });
    }
    void mostrarItens() {
        itens_.clear();
        const int i = gradeNotas->indiceAtual();
        if (i >= 0 && i < static_cast<int>(notas_.size()))
            itens_ = carregar([&] { return itensDaNota(notas_[static_cast<size_t>(i)].sequencial); });
        QList<QVariantList> linhas;
        for (const Item& it : itens_) linhas.append(linhaItem(it));
        gradeItens->mostrar(linhas);
    }
    // The item of the current row; nothing (and it is said) when there is none.
    std::optional<Item> itemAtual() {
        const int i = gradeItens->indiceAtual();
        if (!haItem(notas_.empty() ? -1 : i, itens_.size())) return std::nullopt;
        return itens_[static_cast<size_t>(i)];
    }

    std::vector<Nota> notas_;
    std::vector<Item> itens_;
};

}  // namespace movements
