#pragma once
// Reader of NF-e files (layout 4.00 of the NF-e standard): the header fields and the medicine
// batches the entry import needs. libxml2 with no DTD, no entity expansion and no network; the
// file size is bounded.

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

namespace movements {

inline constexpr auto NamespaceNFe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr qint64 TamanhoMaximoNFe = 32 * 1024 * 1024;

struct LoteNFe {
    QString nLote;
    double qLote = 0;
    QDate dVal;  // invalid when absent
};

struct ItemNFe {
    int nItem = 0;
    QString cEAN;
    QString xProd;
    bool temMed = false;
    QString cProdANVISA;  // of the first med group
    std::vector<LoteNFe> rastros;
};

struct NotaNFe {
    QDate dhEmi;  // invalid when absent or unreadable
    QString nNF;
    QString cnpjEmitente;  // digits
    QString xNome;
    QString xFant;
    QString cnpjDestinatario;  // digits; empty when the recipient has a CPF
    QString cpfDestinatario;   // digits
    std::vector<ItemNFe> itens;
};

// What was read, and the reason the reading stopped (empty when the whole file was read).
struct LeituraNFe {
    NotaNFe nota;
    QString erro;
    bool cabecalhoLido = false;  // the header is complete (the items may still have failed)
    bool ok() const { return erro.isEmpty(); }
};

LeituraNFe LerNFe(const QByteArray& conteudo);
LeituraNFe LerArquivoNFe(const QString& caminho);

// True for an item the import turns into rows: a bar code that is neither empty nor "SEM GTIN",
// a med group and at least one batch.
bool ItemImportavel(const ItemNFe& item);

}  // namespace movements
