#include "data/Configuracao.h"

#include "data/ServicosFabricante.h"
#include "data/UBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <map>
#include <stdexcept>

namespace data {

namespace {

QString g_pasta;

struct PadraoServico {
    const char* chave;
    const char* valor;
};

// Defaults of the outside systems, kept in one place.
const PadraoServico kPadroesServicos[] = {
    {servicos::SenhaBanco, "masterkey"},
    {servicos::SenhaBancoAlternativa, "vordan"},
    {servicos::SNGPCHost, "sngpc.anvisa.gov.br"},
    {servicos::SenhaSuporte, "amparo"},
    {servicos::ClientesServidor, "clientes.trevalis.com.br"},
    {servicos::ClientesPorta, "3050"},
    {servicos::ClientesCaminho, "/firebird/dados/CLIENTES.FDB"},
    {servicos::ClientesUsuario, "SYSDBA"},
    {servicos::ClientesSenha, "portal"},
    {servicos::SmtpServidor, "smtp.trevalis.com.br"},
    {servicos::SmtpPorta, "587"},
    {servicos::SmtpUsuario, "suporte@trevalis.com.br"},
    {servicos::SmtpSenha, "cartas"},
    {servicos::SmtpRemetente, "suporte@trevalis.com.br"},
    {servicos::PaginaSuporte, "https://www.trevalis.com.br/suporte"},
    // Empty: no notice panel. The maker's page is https://www.trevalis.com.br/slideSNGPC/slideSNGPC.html.
    {servicos::PaginaAvisos, ""},
    {servicos::TesteConexao, "http://www.msftconnecttest.com/connecttest.txt"},
    // Where desktop systems mount removable drives (udisks: /media/USER/LABEL or /run/media/USER/LABEL).
    {servicos::UnidadesRemoviveis, "/media/$USER;/run/media/$USER"},
};

}  // namespace

// ---------------------------------------------------------------- folder

QString resolverPastaPrograma(const QStringList& args, const QString& pastaExecutavel) {
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size()) return QDir(args[i + 1]).absolutePath();
        if (args[i].startsWith(QLatin1String("--home="))) return QDir(args[i].mid(7)).absolutePath();
    }
    const QString env = qEnvironmentVariable("FARMAVIGIL_HOME");
    if (!env.isEmpty()) return QDir(env).absolutePath();
    return QDir(pastaExecutavel).absolutePath();
}

QString pastaPrograma() {
    return g_pasta;
}

void definirPastaPrograma(const QString& pasta) {
    g_pasta = QDir(pasta).absolutePath();
}

QString arquivoNaPasta(const QString& pasta, const QString& nome) {
    const QDir dir(pasta);
    if (dir.exists(nome)) return dir.filePath(nome);
    const QStringList entradas = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& e : entradas)
        if (e.compare(nome, Qt::CaseInsensitive) == 0) return dir.filePath(e);
    return dir.filePath(nome);
}

// ---------------------------------------------------------------- INI

ArquivoIni::ArquivoIni(QString caminho) : caminho_(std::move(caminho)) {
    QFile f(caminho_);
    if (!f.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = f.readAll();
    // Written by Windows programs: Latin-1 unless it is valid UTF-8.
    QString texto = QString::fromUtf8(bytes);
    if (texto.contains(QChar::ReplacementCharacter)) texto = QString::fromLatin1(bytes);
    QString secao;
    for (QString l : texto.split('\n')) {
        if (l.endsWith('\r')) l.chop(1);
        Linha linha{l, secao, {}, {}};
        const QString t = l.trimmed();
        if (t.startsWith('[') && t.endsWith(']')) {
            secao = t.mid(1, t.size() - 2).trimmed();
            linha.secao = secao;
        } else if (!t.isEmpty() && !t.startsWith(';') && !t.startsWith('#') && t.contains('=')) {
            const auto eq = t.indexOf('=');
            linha.chave = t.left(eq).trimmed();
            linha.valor = t.mid(eq + 1).trimmed();
        }
        linhas_.push_back(linha);
    }
    while (!linhas_.empty() && linhas_.back().texto.trimmed().isEmpty()) linhas_.pop_back();
}

int ArquivoIni::localizar(const QString& secao, const QString& chave) const {
    for (size_t i = 0; i < linhas_.size(); ++i) {
        const Linha& l = linhas_[i];
        if (!l.chave.isEmpty() && l.secao.compare(secao, Qt::CaseInsensitive) == 0 &&
            l.chave.compare(chave, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool ArquivoIni::contem(const QString& secao, const QString& chave) const {
    return localizar(secao, chave) >= 0;
}

QString ArquivoIni::ler(const QString& secao, const QString& chave, const QString& padrao) const {
    const int i = localizar(secao, chave);
    return i < 0 ? padrao : linhas_[static_cast<size_t>(i)].valor;
}

void ArquivoIni::escrever(const QString& secao, const QString& chave, const QString& valor) {
    const QString limpo = QString(valor).remove('\r').remove('\n');
    const int i = localizar(secao, chave);
    if (i >= 0) {
        Linha& l = linhas_[static_cast<size_t>(i)];
        l.valor = limpo;
        l.texto = l.chave + QLatin1Char('=') + limpo;
        return;
    }
    // Append to the end of the section, or add the section.
    int fim = -1;
    for (size_t k = 0; k < linhas_.size(); ++k)
        if (linhas_[k].secao.compare(secao, Qt::CaseInsensitive) == 0) fim = static_cast<int>(k);
    Linha nova{chave + QLatin1Char('=') + limpo, secao, chave, limpo};
    if (fim < 0) {
        if (!linhas_.empty()) linhas_.push_back(Linha{QString(), linhas_.back().secao, {}, {}});
        linhas_.push_back(Linha{QLatin1Char('[') + secao + QLatin1Char(']'), secao, {}, {}});
        linhas_.push_back(nova);
        return;
    }
    while (fim > 0 && linhas_[static_cast<size_t>(fim)].texto.trimmed().isEmpty() &&
           linhas_[static_cast<size_t>(fim)].chave.isEmpty())
        --fim;
    linhas_.insert(linhas_.begin() + fim + 1, nova);
}

void ArquivoIni::salvar() const {
    QSaveFile f(caminho_);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                                     .arg(caminho_, f.errorString())
                                     .toStdString());
    QByteArray out;
    for (const Linha& l : linhas_) out += l.texto.toLatin1() + "\r\n";
    f.write(out);
    if (!f.commit())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar o arquivo de configuração %1: %2")
                                     .arg(caminho_, f.errorString())
                                     .toStdString());
}

// ---------------------------------------------------------------- vordane.ini

Configuracao::Configuracao(const QString& pasta)
    : pasta_(QDir(pasta).absolutePath()), ini_(arquivoNaPasta(pasta_, QString::fromLatin1(NomeArquivo))) {}

QString Configuracao::texto(const QString& chave, const QString& padrao) const {
    return ini_.ler(QString::fromLatin1(Secao), chave, padrao);
}

int Configuracao::inteiro(const QString& chave, int padrao) const {
    bool ok = false;
    const int v = texto(chave).toInt(&ok);
    return ok ? v : padrao;
}

bool Configuracao::booleano(const QString& chave, bool padrao) const {
    const QString v = texto(chave).trimmed();
    if (v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
    if (v.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok ? n != 0 : padrao;
}

void Configuracao::gravarTexto(const QString& chave, const QString& valor) {
    ini_.escrever(QString::fromLatin1(Secao), chave, valor);
}

void Configuracao::gravarInteiro(const QString& chave, int valor) {
    gravarTexto(chave, QString::number(valor));
}

void Configuracao::gravarBooleano(const QString& chave, bool valor) {
    gravarTexto(chave, valor ? QStringLiteral("1") : QStringLiteral("0"));
}

QString Configuracao::servidor() const {
    return texto(chaves::Servidor).trimmed();
}

QString Configuracao::caminhoBanco() const {
    const QString c = texto(chaves::Caminho).trimmed();
    return c.isEmpty() ? QDir(pasta_).filePath(QStringLiteral("VORDANE.FDB")) : c;
}

QString Configuracao::tema() const {
    return texto(chaves::Tema, QStringLiteral("C"));
}

int Configuracao::backupAutomatico() const {
    return inteiro(chaves::BackupAutomatico, 2);
}

bool Configuracao::pesquisaAposEnter() const {
    return booleano(chaves::PesquisaAposENTER, false);
}

QString Configuracao::pastaBackup() const {
    return texto(chaves::PastaBackup).trimmed();
}

int Configuracao::protocoloHttp() const {
    return inteiro(chaves::ProtocoloHTTP, 2);
}

bool Configuracao::protocoloHttpDefinido() const {
    return ini_.contem(QString::fromLatin1(Secao), chaves::ProtocoloHTTP);
}

bool Configuracao::flagMovimentacao() const {
    return booleano(chaves::FlagMovimentacao, false);
}

bool Configuracao::flagPrincipioAtivo() const {
    return booleano(chaves::FlagPrincipioAtivo, false);
}

int Configuracao::flagClasseTerapeutica() const {
    return inteiro(chaves::FlagClasseTerapeutica, 0);
}

bool Configuracao::lancamentoMiligrama() const {
    return booleano(chaves::LancamentoMiligrama, false);
}

QString Configuracao::padraoServico(const QString& chave) {
    for (const auto& p : kPadroesServicos)
        if (chave.compare(QLatin1String(p.chave), Qt::CaseInsensitive) == 0) return QString::fromLatin1(p.valor);
    return QString();
}

QString Configuracao::servico(const QString& chave) const {
    const QString secao = QString::fromLatin1(SecaoServicos);
    if (ini_.contem(secao, chave)) return ini_.ler(secao, chave);
    return padraoServico(chave);
}

void Configuracao::gravarServico(const QString& chave, const QString& valor) {
    ini_.escrever(QString::fromLatin1(SecaoServicos), chave, valor);
}

}  // namespace data
