#pragma once
// The pharmacy's own data: the single PADRAO row with the company data and the SNGPC credentials.

#include <QString>
#include <QVariant>
#include <vector>

namespace data {
class TDatacliente;
}

namespace app {

struct Empresa {
    QVariant codigo;  // PADRAO.CODIGO; null while there is no row
    QString razaoSocial;
    QString nome;
    QString endereco;
    QString bairro;
    QString cidade;
    QString estado;
    QString cep;       // with its punctuation, 99999-999
    QString cgc;       // stored formatted, 99.999.999/9999-99
    QString telefone;  // with its punctuation, (99)9999-9999 or (99)99999-9999
    QString emailEmpresa;
    QString cpfResponsavel;  // stored as its 11 digits
    QString senhaAnvisa;
    QString numeroReceitaBranca;  // digits, or empty (null)
};

// The edited columns, in the order of the window, and the member of each.
struct CampoEmpresa {
    const char* coluna;
    QString Empresa::*membro;
};
const std::vector<CampoEmpresa>& camposEmpresa();

Empresa LerEmpresa(data::TDatacliente& dm);
// Saves the edited columns in one transaction (a new row, with its key from GEN_PADRAO_ID, when
// there is none), with CGC formatted, the CPF as digits, CEP and phone with their punctuation.
// Returns the row's key. Raises the engine's error.
QVariant GravarEmpresa(data::TDatacliente& dm, const Empresa& e);
// NUMERORECEITABRANCA of the row `codigo` (an empty text stores null).
void GravarNumeroReceitaBranca(data::TDatacliente& dm, const QVariant& codigo, const QString& numero);

// What the SNGPC web-service calls use, read from PADRAO and VALIDACAOANVISA.
struct CredenciaisSNGPC {
    QString usuario;     // PADRAO.EMAILEMPRESA
    QString senha;       // first 8 characters of PADRAO.SENHAANVISA, trimmed
    QString cnpj;        // PADRAO.CGC as stored
    QString hashPadrao;  // PADRAO.ULTIMOHASH
    QString hashEnvio;   // VALIDACAOANVISA.HASH
};
CredenciaisSNGPC LerCredenciais(data::TDatacliente& dm);

}  // namespace app
