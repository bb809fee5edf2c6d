/*
 * Keeps the program's users in the FUNCIONARIOS table: reading and saving rows, counting
 * administrators, testing expiry and handling passwords. A password is stored either as a salted
 * PBKDF2-SHA256 string built with OpenSSL or, in a database shared with DROVANTIS, as plain text.
 * SenhaConfere accepts both forms. Every function takes the TDatacliente to use; GravarUsuario
 * writes inside its own transaction.
 */
#include "app/UUsuarios.h"

#include "data/GravaRegistro.h"
#include "data/UDatacliente.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <QByteArray>
#include <stdexcept>

namespace app {

namespace {

const QString kPrefixo = QStringLiteral("$pbkdf2-sha256$");
constexpr int kIteracoes = 100000;
constexpr int kTamanhoSal = 16;
constexpr int kTamanhoHash = 32;

// Derives kTamanhoHash bytes with HMAC-SHA256. A failure reported by OpenSSL throws
// std::runtime_error instead of returning the zero-filled buffer.
QByteArray pbkdf2(const QByteArray& senha, const QByteArray& sal, int iteracoes) {
    QByteArray saida(kTamanhoHash, '\0');
    if (PKCS5_PBKDF2_HMAC(senha.constData(), static_cast<int>(senha.size()),
                          reinterpret_cast<const unsigned char*>(sal.constData()), static_cast<int>(sal.size()),
                          iteracoes, EVP_sha256(), kTamanhoHash, reinterpret_cast<unsigned char*>(saida.data())) != 1)
        throw std::runtime_error("PBKDF2 falhou");
    return saida;
}

// Delphi's zero date stands for "no expiry".
bool dataZero(const QDateTime& d) {
    // An invalid date-time also counts as no expiry. 30/12/1899 is day zero of the Delphi date
    // type, so any date up to it is treated as unset.
    return !d.isValid() || d.date() <= QDate(1899, 12, 30);
}

}  // namespace

const std::vector<Permissao>& permissoes() {
    // This order fixes the check boxes and also the columns that LerUsuario reads and
    // GravarUsuario writes.
    static const std::vector<Permissao> lista = {
        {"ADMINISTRADOR", "Administrador"},
        {"CADASTRO", "Cadastros"},
        {"MOVIMENTACAO", "Movimentações (Medic. e Insumos)"},
        {"EXCLUSAO", "Correções"},
        {"XML", "Geração do Arquivo XML (ANVISA)"},
        {"RELATORIOS", "Relatórios"},
    };
    return lista;
}

QString HashSenha(const QString& senha) {
    // Each call draws a fresh random 16-byte salt, so hashing the same password twice gives
    // different strings.
    QByteArray sal(kTamanhoSal, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kTamanhoSal) != 1)
        throw std::runtime_error("Gerador aleatório indisponível");
    const QByteArray h = pbkdf2(senha.toUtf8(), sal, kIteracoes);
    // Layout: prefix, iteration count, salt and hash, joined by '$'. The 16-byte salt becomes 24
    // Base64 characters and the 32-byte hash becomes 44, for 91 characters in all.
    return kPrefixo + QString::number(kIteracoes) + QLatin1Char('$') + QString::fromLatin1(sal.toBase64()) +
           QLatin1Char('$') + QString::fromLatin1(h.toBase64());
}

bool EhHashSenha(const QString& armazenada) {
    // The prefix holds two '$' and the separators add two more; Base64 never uses '$'. So exactly
    // four marks a hash, and any other count makes the text be compared as a plain password.
    return armazenada.startsWith(kPrefixo) && armazenada.count(QLatin1Char('$')) == 4;
}

bool SenhaConfere(const QVariant& armazenada, const QString& digitada) {
    // A null variant becomes an empty string, so null and empty stored passwords behave alike.
    const QString s = armazenada.isNull() ? QString() : armazenada.toString();
    if (s.isEmpty()) return digitada.isEmpty();
    if (!EhHashSenha(s)) return s == digitada;
    // After the prefix, the text splits into iterations, salt and hash. value() yields empty
    // strings for missing parts, which then fail the checks below.
    const QStringList partes = s.mid(kPrefixo.size()).split(QLatin1Char('$'));
    bool ok = false;
    const int iteracoes = partes.value(0).toInt(&ok);
    // The iteration count is read from the stored text, so a hash saved with a different count
    // still verifies.
    if (!ok || iteracoes <= 0) return false;
    const QByteArray sal = QByteArray::fromBase64(partes.value(1).toLatin1());
    const QByteArray esperado = QByteArray::fromBase64(partes.value(2).toLatin1());
    // Undecodable Base64, or a hash of another length, is treated as a mismatch rather than an
    // error.
    if (sal.isEmpty() || esperado.size() != kTamanhoHash) return false;
    const QByteArray h = pbkdf2(digitada.toUtf8(), sal, iteracoes);
    // CRYPTO_memcmp compares all 32 bytes in a time that does not depend on where they differ.
    return CRYPTO_memcmp(h.constData(), esperado.constData(), kTamanhoHash) == 0;
}

QVariant SenhaParaGravar(const QString& senha, bool bancoCompartilhado) {
    // An invalid QVariant makes SENHA be written as NULL.
    if (senha.isEmpty()) return QVariant();
    return bancoCompartilhado ? senha : HashSenha(senha);
}

bool BancoCompartilhado(data::TDatacliente& dm) {
    // Only the first PADRAO row is read, and blanks around MODULO are trimmed before the
    // comparison.
    return dm.ConsultarValor(QStringLiteral("SELECT FIRST 1 MODULO FROM PADRAO")).toString().trimmed() ==
           QLatin1String("DROVANTIS");
}

std::optional<Usuario> LerUsuario(data::TDatacliente& dm, int codigo) {
    const auto linhas = dm.Consultar(QStringLiteral("SELECT * FROM FUNCIONARIOS WHERE CODIGO = :CODIGO"),
                                     {{QStringLiteral("CODIGO"), codigo}});
    // An unknown code yields nullopt rather than an empty Usuario.
    if (linhas.empty()) return std::nullopt;
    const fb::Row& r = linhas.front();
    Usuario u;
    u.codigo = codigo;
    u.nome = r.value(QStringLiteral("NOME")).toString();
    u.senha = r.value(QStringLiteral("SENHA"));
    const QDateTime exp = r.value(QStringLiteral("EXPIRACAO")).toDateTime();
    // The zero date and invalid values leave expiracao invalid, the form that means no expiry.
    if (!dataZero(exp)) u.expiracao = exp;
    for (const Permissao& p : permissoes())
        if (r.value(QLatin1String(p.coluna)).toString() == QLatin1String("Y")) u.permissoes << QLatin1String(p.coluna);
    return u;
}

bool ExistemUsuarios(data::TDatacliente& dm) {
    return !dm.Consultar(QStringLiteral("SELECT FIRST 1 CODIGO FROM FUNCIONARIOS")).empty();
}

int OutrosAdministradores(data::TDatacliente& dm, const QVariant& codigo) {
    // An invalid or null code counts every administrator. Otherwise the user's own row is
    // excluded, which gives how many remain if this user loses the permission.
    const bool semCodigo = !codigo.isValid() || codigo.isNull();
    const QVariant n =
        semCodigo ? dm.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS WHERE ADMINISTRADOR = 'Y'"))
                  : dm.ConsultarValor(QStringLiteral("SELECT COUNT(*) FROM FUNCIONARIOS "
                                                     "WHERE ADMINISTRADOR = 'Y' AND CODIGO <> :CODIGO"),
                                      {{QStringLiteral("CODIGO"), codigo}});
    // A null count is read as zero.
    return n.isNull() ? 0 : n.toInt();
}

bool UsuarioExpirado(const QDateTime& expiracao, const QDateTime& agora) {
    // Expiry starts at the stored instant itself: agora equal to expiracao already counts as
    // expired.
    return !dataZero(expiracao) && agora >= expiracao;
}

QList<QVariantList> PesquisarUsuarios(data::TDatacliente& dm, const QString& filtro) {
    // The search is applied to the shared TBFuncionarios cursor itself. Its condition stays until
    // ListarTodosUsuarios removes it.
    data::Consulta& c = dm.cursor(QStringLiteral("TBFuncionarios"));
    dm.SearchRegister(c, QStringLiteral("NOME"), filtro);
    QList<QVariantList> linhas;
    for (const fb::Row& r : c.linhas())
        linhas << QVariantList{r.value(QStringLiteral("CODIGO")), r.value(QStringLiteral("NOME"))};
    return linhas;
}

int GravarUsuario(data::TDatacliente& dm, const Usuario& u, bool inclusao, const QString& novaSenha) {
    const bool compartilhado = BancoCompartilhado(dm);
    // A new row takes its code from the TBFuncionarios key generator; an update keeps the user's
    // own code.
    const int codigo = inclusao ? dm.ChaveNovoRegistro(QStringLiteral("TBFuncionarios")).toInt() : u.codigo;
    QVariantMap campos{{QStringLiteral("CODIGO"), codigo}, {QStringLiteral("NOME"), u.nome}};
    for (const Permissao& p : permissoes())
        campos.insert(QLatin1String(p.coluna), u.tem(p.coluna) ? QStringLiteral("Y") : QStringLiteral("N"));
    // An empty novaSenha leaves SENHA out of the field map, so an update keeps the stored
    // password.
    if (!novaSenha.isEmpty()) campos.insert(QStringLiteral("SENHA"), SenhaParaGravar(novaSenha, compartilhado));
    dm.GarantirConexao();
    fb::Transaction t(dm.IBVordane());
    const qint64 n = data::GravarRegistro(t, QStringLiteral("FUNCIONARIOS"), campos, {QStringLiteral("CODIGO")},
                                          inclusao ? data::Gravacao::Incluir : data::Gravacao::Alterar);
    // Any row count other than one, for an insert or an update, rolls the transaction back and
    // throws an fb::Error naming the code.
    if (n != 1) {
        t.rollback();
        throw fb::Error(QStringLiteral("O usuário %1 não existe mais.").arg(codigo));
    }
    t.commit();
    // FazBackup is set only after a successful commit.
    dm.FazBackup = true;
    return codigo;
}

void ExcluirUsuario(data::TDatacliente& dm, int codigo) {
    // Deletes without checking administrators; that rule is in ValidarExclusaoUsuario.
    dm.Executar(QStringLiteral("DELETE FROM FUNCIONARIOS WHERE CODIGO = :CODIGO"),
                {{QStringLiteral("CODIGO"), codigo}});
}

void ListarTodosUsuarios(data::TDatacliente& dm) {
    dm.ConfiguraPesquisa(dm.cursor(QStringLiteral("TBFuncionarios")));
}

int CriarAdministrador(data::TDatacliente& dm, const QString& nome, const QString& senha) {
    Usuario u;
    u.nome = nome;
    // Grants every permission, ADMINISTRADOR included, and saves in inclusion mode so a new key is
    // generated.
    for (const Permissao& p : permissoes()) u.permissoes << QLatin1String(p.coluna);
    return GravarUsuario(dm, u, true, senha);
}

void GravarSenha(data::TDatacliente& dm, int codigo, const QString& senha) {
    // Unlike GravarUsuario, an empty password here writes NULL and clears the stored one.
    dm.Executar(QStringLiteral("UPDATE FUNCIONARIOS SET SENHA = :SENHA WHERE CODIGO = :CODIGO"),
                {{QStringLiteral("SENHA"), SenhaParaGravar(senha, BancoCompartilhado(dm))},
                 {QStringLiteral("CODIGO"), codigo}});
}

}  // namespace app
