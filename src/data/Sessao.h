#pragma once
// What every function window needs of the logged-in session. The main window builds it after the
// login and passes it, with the data module, to the windows it opens.

#include <QString>
#include <QStringList>

namespace data {

struct Sessao {
    int codigoUsuario = 0;            // FUNCIONARIOS.CODIGO
    QString nomeUsuario;              // FUNCIONARIOS.NOME
    QStringList permissoes;           // FUNCIONARIOS columns whose value is "Y"
    bool bancoCompartilhado = false;  // PADRAO.MODULO = "DROVANTIS"
    bool pesquisaAposEnter = false;   // vordane.ini PesquisaAposENTER
    QString usuarioAnvisa;            // PADRAO.EMAILEMPRESA
    QString senhaAnvisa;              // first 8 characters of PADRAO.SENHAANVISA, trimmed
    QString cnpj;                     // PADRAO.CGC as stored

    bool tem(const char* coluna) const { return permissoes.contains(QLatin1String(coluna)); }
};

}  // namespace data
