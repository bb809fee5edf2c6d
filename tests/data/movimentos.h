#pragma once
// Movements stored as the movement windows store them: the stored procedures inside one
// transaction per movement, and the DELETE statements of the exclusion windows.

#include "data/fb/Firebird.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace dbtest {

struct Item {
    QString tipo;  // "M", "I", "T"
    QString codigo;
    QString registro;
    QString lote;
    QString quantidade;               // decimal point
    QString porUnidade = QString();   // outputs of "I"/"T": QUANTUNIDADEINSUMO; entries of "T": packs consumed
};

class Movimentos {
public:
    // Sets the session marker on the attachment.
    explicit Movimentos(fb::Attachment& att);

    fb::Attachment& att() { return att_; }
    QDate hoje() const { return hoje_; }

    // Each returns the SEQUENCIAL of the item (entries, losses) or of the header (outputs, transfers).
    int entrada(const Item& item, QChar origem = QLatin1Char('C'));
    int saida(const std::vector<Item>& itens);
    int perda(const Item& item);
    int transferencia(const std::vector<Item>& itens);
    std::vector<int> itensTransferencia(int cabecalho);

    // Inventory rows recorded through PROC_GRAVAINVENTARIO (which rebuilds the stock).
    void gravarInventario(const std::vector<Item>& linhas);

    // The exclusion windows' statements.
    void excluirItemEntrada(int sequencial);
    void excluirReceita(int sequencial);
    void excluirItemTransferencia(int sequencial);
    void excluirPerda(int sequencial);
    // A transfer header (its items go with it).
    void excluirTransferencia(int sequencial);

    // Balance of a stock row in millionths; nullopt when the row does not exist.
    std::optional<qint64> saldo(const QString& tabela, const QString& codigo, const QString& registro,
                                const QString& lote);

private:
    fb::Attachment& att_;
    QDate hoje_;
};

// "12.5" -> 12500000 (millionths).
qint64 micro(const QString& decimal);

}  // namespace dbtest
